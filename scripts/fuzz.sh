#!/usr/bin/env bash
# Builds the date-reader fuzz target with clang into build-fuzz/ and runs it.
# Usage: scripts/fuzz.sh [SECONDS] [CORPUS_DIR]   (default 300 s, build-fuzz/korpus)
set -euo pipefail
wurzel=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing" >&2; exit 1; }
"$wurzel/scripts/pakete.sh"
cmake -S "$wurzel" -B "$wurzel/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZV_FUZZ_SANITIZE=ON -DZV_TESTS=OFF >/dev/null
cmake --build "$wurzel/build-fuzz" --target datum_fuzz
korpus=${2:-$wurzel/build-fuzz/korpus}
mkdir -p "$korpus"
exec "$wurzel/build-fuzz/fuzz/datum_fuzz" -max_total_time="${1:-300}" -max_len=65536 -rss_limit_mb=4096 "$korpus"
