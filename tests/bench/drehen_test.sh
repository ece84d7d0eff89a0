#!/usr/bin/env bash
# zv-bench drehen and streifen on a real catalogue.
set -euo pipefail
bench=$1
source "$(dirname "$0")/../hilfen/umgebung.sh"
mkdir -p "$tmp/q"
"$bench" init >/dev/null
# A JPEG with nothing but start of image, a scan and end of image.
printf '\xff\xd8\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00\x12\x34\xff\xd9' >"$tmp/q/a.jpg"
printf 'GIF89a' >"$tmp/q/b.gif"
sqlite3 "$db" "INSERT INTO files(id,path,size,mtime,kind,width,height) VALUES
  (1,'$tmp/q/a.jpg',16,0,'image',4,3), (2,'$tmp/q/b.gif',6,0,'image',1,1)"

out=$("$bench" drehen 90 1 2)
echo "$out"
grep -q '"ok":1' <<<"$out"
grep -q '"fehler":\["b.gif: Drehen geht nur bei JPG, PNG, BMP und TIFF"\]' <<<"$out"
grep -q '"dateien_pro_sekunde":' <<<"$out"
[ "$(stat -c %s "$tmp/q/a.jpg")" = 52 ] || { echo "the EXIF segment was not inserted"; exit 1; }
[ "$(sqlite3 "$db" "SELECT width || 'x' || height || ' ' || op FROM files, actions WHERE files.id=1")" = "3x4 rotate:90" ]

out=$("$bench" streifen 1)
echo "$out"
grep -q '"streifen":null' <<<"$out"
if "$bench" drehen 90 2>/dev/null; then echo "missing ids accepted"; exit 1; fi
echo ok
