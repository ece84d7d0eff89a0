#!/usr/bin/env bash
# The real program on a virtual X display over a scanned folder of photos
# with capture dates: the grid shows their thumbnails, and after the picture
# is made the tile's image field holds the photo, not the card's colour.
set -euo pipefail
trap 'echo "failed at line $LINENO"' ERR
programm=$1
bench=$2
source "$(dirname "$0")/../../hilfen/umgebung.sh"
source "$(dirname "$0")/../../hilfen/bildschirm.sh"
werkzeuge_da Xvfb xdotool convert import exiftool

fotos=$tmp/fotos
fotos_machen "$fotos" 3 1200x900
"$bench" quelle "$fotos" >/dev/null
"$bench" scan | grep -q '"neu":3' || { echo "the scan did not find the 3 photos"; exit 1; }

bildschirm_starten

programm_starten LANG=C.UTF-8 LANGUAGE=de

# The first tile's image field, inside the grid right of the 200 px left list.
# A photo has hundreds of colours; the card or a placeholder a handful.
farben=0
for _ in $(seq 150); do
  import -window "$fenster" "$tmp/fenster.png"
  farben=$(convert "$tmp/fenster.png" -crop 120x80+240+150 +repage -format %k info:)
  [ "$farben" -gt 500 ] && break
  sleep 0.2
done
[ "$farben" -gt 500 ] || { echo "no thumbnail in the first tile ($farben colours)"; exit 1; }
echo ok
