#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
wurzel=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$wurzel/scripts/bauen.sh"
exec "$wurzel/build/app/zentavio" "$@"
