#!/usr/bin/env bash
# zv-bench pruef fills the catalogue's digests and hashes; zv-bench phash
# hashes single files and marks the broken ones.
set -euo pipefail
bench=$1
source "$(dirname "$0")/../hilfen/umgebung.sh"
mkdir -p "$tmp/q"
"$bench" init >/dev/null
ffmpeg -loglevel error -f lavfi -i testsrc=size=640x480 -frames:v 1 "$tmp/q/bild.jpg"
cp "$tmp/q/bild.jpg" "$tmp/q/kopie.jpg"
head -c 5000 /dev/urandom >"$tmp/q/kaputt.jpg"
groesse=$(stat -c %s "$tmp/q/bild.jpg")
sqlite3 "$db" "INSERT INTO files(path,size,mtime,kind) VALUES
  ('$tmp/q/bild.jpg',$groesse,0,'image'), ('$tmp/q/kopie.jpg',$groesse,0,'image'),
  ('$tmp/q/kaputt.jpg',5000,0,'image')"

out=$("$bench" pruef --threads 2)
echo "$out"
grep -q '"abgeschlossen":true' <<<"$out"
grep -q '"dateien":5' <<<"$out"
grep -q '"bilder":3' <<<"$out"
grep -q '"threads":2' <<<"$out"
sha=$(sha256sum "$tmp/q/bild.jpg" | cut -d' ' -f1)
[ "$(sqlite3 "$db" "SELECT count(*) FROM files WHERE sha256='$sha'")" = 2 ] || { echo "digests"; exit 1; }
[ "$(sqlite3 "$db" "SELECT phash FROM files WHERE path LIKE '%kaputt.jpg'")" = "-" ] || { echo "broken image"; exit 1; }
ph=$(sqlite3 "$db" "SELECT phash FROM files WHERE path LIKE '%bild.jpg'")
[[ "$ph" =~ ^[0-9a-f]{16}$ ]] || { echo "phash $ph"; exit 1; }

out=$("$bench" phash "$tmp/q/bild.jpg" "$tmp/q/kaputt.jpg")
echo "$out"
grep -q "\"datei\":\"$tmp/q/bild.jpg\",\"phash\":\"$ph\"" <<<"$out"
grep -q '"phash":"-"' <<<"$out"
grep -q '"fehlgeschlagen":1' <<<"$out"
grep -q '"bilder_pro_s":' <<<"$out"
# On a pool the lines keep the order of the arguments and the values of one worker.
dateien=("$tmp/q/kaputt.jpg" "$tmp/q/bild.jpg" "$tmp/q/kopie.jpg" "$tmp/q/bild.jpg" "$tmp/q/kaputt.jpg")
eins=$("$bench" phash --threads 1 "${dateien[@]}" | grep '"datei"')
viele=$("$bench" phash --threads 4 "${dateien[@]}" | grep '"datei"')
[ "$eins" = "$viele" ] || { echo "pool order"; exit 1; }
[ "$(jq -r .datei <<<"$viele" | tr '\n' ' ')" = "${dateien[*]} " ] || { echo "argument order"; exit 1; }
if "$bench" phash --threads 0 "$tmp/q/bild.jpg" 2>/dev/null; then echo "phash without threads accepted"; exit 1; fi
if "$bench" pruef --threads 0 2>/dev/null; then echo "no threads accepted"; exit 1; fi
echo ok
