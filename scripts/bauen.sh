#!/usr/bin/env bash
# Configures and builds into build/ (shared by the start and test commands).
set -euo pipefail
wurzel=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$wurzel/scripts/pakete.sh"
cmake -S "$wurzel" -B "$wurzel/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$wurzel/build" --parallel "$(nproc)"
