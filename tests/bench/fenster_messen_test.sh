#!/usr/bin/env bash
# bench/fenster_messen.py on a tiny catalogue, one build against itself: every
# kind of figure is there for both, and no run failed.
set -euo pipefail
build=$1
source "$(dirname "$0")/../hilfen/umgebung.sh"
code=0
out=$(/usr/bin/python3 "$(dirname "$0")/../../bench/fenster_messen.py" "$build" "$build" --kurz --arbeit "$tmp/arbeit") ||
  code=$?
echo "$out"
[ "$code" = 0 ] || { echo "the driver ended with $code"; exit 1; }
for messung in start taste suche klick speicher thumbs; do
  for build in alt neu; do
    grep -q "\"messung\": \"$messung\".*\"build\": \"$build\"" <<<"$out" ||
      { echo "no $messung figure for $build"; exit 1; }
  done
done
if grep -q '"messung": "fehler"' <<<"$out"; then echo "a run failed"; exit 1; fi
# Each key of the term, the ten clicks of the sequence and the emptied field, for both.
[ "$(grep -c '"messung": "taste"' <<<"$out")" = 18 ] || { echo "keys missing"; exit 1; }
[ "$(grep -c '"messung": "klick"' <<<"$out")" = 22 ] || { echo "clicks missing"; exit 1; }
[ "$(grep -c '"vollstaendig": true' <<<"$out")" = 2 ] || { echo "not every thumbnail was made"; exit 1; }
grep -q '^| 1,500 | neu |' <<<"$out" || { echo "no summary"; exit 1; }
echo ok
