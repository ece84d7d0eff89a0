#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
wurzel=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$wurzel/scripts/bauen.sh"
export QT_QPA_PLATFORM=offscreen
cd "$wurzel/build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
