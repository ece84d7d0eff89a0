#!/usr/bin/env bash
# The real program on a virtual X display, with two photos whose names hold
# tags in a folder whose name does too, both marked for deletion. The drive
# with the folder was pulled, so "In den Papierkorb" fails for both; the
# warning that lists the errors shows every name as it is, one line each, read
# back over the accessibility bus. Nothing is lost.
set -euo pipefail
trap 'echo "failed at line $LINENO"' ERR
programm=$1
bench=$2
source "$(dirname "$0")/../../hilfen/umgebung.sh"
source "$(dirname "$0")/../../hilfen/bildschirm.sh"
source "$(dirname "$0")/../../hilfen/vorlesen.sh"
werkzeuge_da Xvfb xdotool convert exiftool sqlite3 jq

quelle="$tmp/Q <b>q</b> {n} %1"
fotos_machen "$quelle" 2 800x600
mv "$quelle/IMG_0001.jpg" "$quelle/<b>fett.jpg"
mv "$quelle/IMG_0002.jpg" "$quelle/<img src=x>.jpg"
"$bench" quelle "$quelle" >/dev/null
# No tour over the window and no update check: nothing else writes the catalogue.
sqlite3 "$db" "INSERT OR REPLACE INTO settings(key, value) VALUES('tour_gesehen', 'true'), ('update_pruefen', 'false')"
"$bench" scan | grep -q '"neu":2' || { echo "the scan did not find the 2 photos"; exit 1; }
# shellcheck disable=SC2046
"$bench" vormerken $(sqlite3 "$db" "SELECT id FROM files") | grep -q '"vorgemerkt":2'
mv "$quelle" "$tmp/abgezogen"

bildschirm_starten
vorlesen_starten
programm_starten LANG=C.UTF-8 LANGUAGE=de

vorlesen klicken "$pid" frame "Zentavio Vazaderevudar" "push button" "Endgültig löschen …"
vorlesen klicken "$pid" alert "Achtung – endgültig löschen" "push button" "In den Papierkorb"
titel="Nicht alles hat geklappt"
vorlesen lesen "$pid" alert "$titel" >"$tmp/box.json"
erwartet="<b>fett.jpg: Ordner nicht erreichbar: $quelle
<img src=x>.jpg: Ordner nicht erreichbar: $quelle"
zeigt label "$erwartet" "$tmp/box.json" ||
  { echo "the warning did not show the two lines as they are:"; cat "$tmp/box.json"; exit 1; }
[ -z "${BILDER:-}" ] || import -window root "$BILDER/fehlerbox.png"
vorlesen klicken "$pid" alert "$titel" "push button" "OK"

# Both rows and both files are still there.
stand=$(sqlite3 "$db" "SELECT count(*) FROM files WHERE status = 'loeschen'")
[ "$stand" = 2 ] || { echo "$stand marked rows left instead of 2"; exit 1; }
[ -f "$tmp/abgezogen/<b>fett.jpg" ] && [ -f "$tmp/abgezogen/<img src=x>.jpg" ] || { echo "a photo is gone"; exit 1; }
echo ok
