#!/usr/bin/env bash
# The real program on a virtual X display over a registered folder of 12
# photos, 3 of them byte-identical copies: its first scan and the checksum
# pass after it run by themselves, so the catalogue ends with a checksum for
# each copy pair and an image hash for every photo.
set -euo pipefail
trap 'echo "failed at line $LINENO"' ERR
programm=$1
bench=$2
source "$(dirname "$0")/../../hilfen/umgebung.sh"
source "$(dirname "$0")/../../hilfen/bildschirm.sh"
werkzeuge_da Xvfb xdotool convert exiftool sqlite3

fotos=$tmp/fotos
fotos_machen "$fotos" 9 600x400
for i in 1 4 7; do cp -p "$fotos/IMG_000$i.jpg" "$fotos/Kopie_000$i.jpg"; done
"$bench" quelle "$fotos" >/dev/null

bildschirm_starten

programm_starten LANG=C.UTF-8 LANGUAGE=de
stand=
for _ in $(seq 300); do
  [ -f "$db" ] && stand=$(sqlite3 "$db" "SELECT count(*), count(phash), count(sha256) FROM files" 2>/dev/null || true)
  [ "$stand" = "12|12|6" ] && break
  sleep 0.1
done
[ "$stand" = "12|12|6" ] || { echo "catalogue: rows|phash|sha256 = $stand"; cat "$tmp/programm.log"; exit 1; }
paare=$(sqlite3 "$db" "SELECT count(*) FROM (SELECT sha256 FROM files WHERE sha256 IS NOT NULL GROUP BY sha256 HAVING count(*) = 2)")
[ "$paare" = 3 ] || { echo "$paare checksum pairs instead of 3"; exit 1; }
echo ok
