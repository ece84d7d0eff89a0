#!/usr/bin/env bash
# zv-bench thumbs: made once into the data folder, then found there.
set -euo pipefail
bench=$1
source "$(dirname "$0")/../hilfen/umgebung.sh"
mkdir -p "$tmp/q"
ffmpeg -v error -f lavfi -i testsrc=size=640x480 -frames:v 1 "$tmp/q/a.jpg"
printf 'kein Bild' >"$tmp/q/b.jpg"

out=$("$bench" thumbs "$tmp/q/a.jpg" "$tmp/q/b.jpg" --threads 2)
echo "$out"
grep -q '"gemacht":1,' <<<"$out"
grep -q '"fehler":1,' <<<"$out"
grep -q '"thumbs_pro_s":' <<<"$out"
[ "$(find "$XDG_DATA_HOME" -path '*/thumbs/*' -name '*.jpg' | wc -l)" = 1 ]

out=$("$bench" thumbs "$tmp/q/a.jpg")
echo "$out"
grep -q '"gemacht":0,' <<<"$out"
grep -q '"vorhanden":1}' <<<"$out"
if "$bench" thumbs --threads 0 "$tmp/q/a.jpg" 2>/dev/null; then echo "zero threads accepted"; exit 1; fi
echo ok
