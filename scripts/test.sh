#!/usr/bin/env bash
# Builds everything and runs every test. Under CI (CI=true) every tool a test
# needs is installed and it runs as root: there a skipped test fails the run.
set -euo pipefail
wurzel=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$wurzel/scripts/bauen.sh"
export QT_QPA_PLATFORM=offscreen
cd "$wurzel/build"
ausgabe=$(mktemp)
trap 'rm -f "$ausgabe"' EXIT
ctest --output-on-failure --parallel "$(nproc)" "$@" | tee "$ausgabe"
if [ "${CI:-}" = true ] && grep -qE '\(Skipped\)\s*$' "$ausgabe"; then
  echo "Skipped under CI, where nothing a test needs may be missing:"
  grep -E '\(Skipped\)\s*$' "$ausgabe"
  exit 1
fi
