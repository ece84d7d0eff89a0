#!/usr/bin/env bash
# zv-bench-drehen: turning a selection through the window's functions and undoing it.
set -euo pipefail
out=$(QT_QPA_PLATFORM=offscreen "$1" 3 --kb 60)
echo "$out"
grep -q '"status":"3 gedreht"' <<<"$out" || { echo "not every file was turned"; exit 1; }
grep -q '"rueckgaengig_status":"3 zurückgeholt"' <<<"$out" || { echo "the undo did not bring all three back"; exit 1; }
echo ok
