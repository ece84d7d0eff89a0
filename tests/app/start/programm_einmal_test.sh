#!/usr/bin/env bash
# The real program on a virtual X display, started a second time on the same
# data folder while the first runs: the second says that the program runs
# already, shows no window of its own and ends without touching the
# catalogue; the first goes on working (a scan asked for by a click reads a
# new photo). The lock that a killed program leaves keeps no later start out.
set -euo pipefail
trap 'echo "failed at line $LINENO"' ERR
programm=$1
bench=$2
source "$(dirname "$0")/../../hilfen/umgebung.sh"
source "$(dirname "$0")/../../hilfen/bildschirm.sh"
source "$(dirname "$0")/../../hilfen/vorlesen.sh"
werkzeuge_da Xvfb xdotool convert exiftool sqlite3 jq md5sum

fotos=$tmp/fotos
fotos_machen "$fotos" 2 600x400
"$bench" quelle "$fotos" >/dev/null
# No tour over the window and no update check: nothing else writes the catalogue.
sqlite3 "$db" "INSERT OR REPLACE INTO settings(key, value) VALUES('tour_gesehen', 'true'), ('update_pruefen', 'false')"
sperre="$(dirname "$db")/index.db.lock"
titel="Zentavio Vazaderevudar"

# Waits up to 30 s until the catalogue query gives the value.
katalog_bald() {
  local stand=
  for _ in $(seq 300); do
    stand=$(sqlite3 "$db" "$1" 2>/dev/null || true)
    [ "$stand" = "$2" ] && return 0
    sleep 0.1
  done
  echo "catalogue: $1 gives $stand, not $2"
  exit 1
}

bildschirm_starten
vorlesen_starten
programm_starten LANG=C.UTF-8 LANGUAGE=de
erster=$pid
weitere=$erster
# The first scan and the checksum pass after it have written all they write.
katalog_bald "SELECT count(*), count(phash) FROM files" "2|2"
[ "$(head -1 "$sperre")" = "$erster" ] || { echo "the lock does not name the first program"; exit 1; }
vorher=$(md5sum <"$db")

LANG=C.UTF-8 LANGUAGE=de "$programm" >>"$tmp/programm.log" 2>&1 &
zweiter=$!
weitere="$erster $zweiter"
vorlesen lesen "$zweiter" alert "$titel" >"$tmp/meldung.json"
zeigt label "$titel läuft schon – bitte im schon geöffneten Fenster weiterarbeiten." "$tmp/meldung.json" ||
  { echo "no message that the program runs:"; cat "$tmp/meldung.json"; exit 1; }
vorlesen fenster "$zweiter" >"$tmp/fenster.json"
[ "$(jq -s 'map(.role) == ["alert"]' "$tmp/fenster.json")" = true ] ||
  { echo "the second start shows more than its message:"; cat "$tmp/fenster.json"; exit 1; }
[ -z "${BILDER:-}" ] || import -window root "$BILDER/zweiter_start.png"
vorlesen klicken "$zweiter" alert "$titel" "push button" "OK"
for _ in $(seq 100); do kill -0 "$zweiter" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$zweiter" || status=$?
[ "$status" = 0 ] || { echo "the second start ended with $status"; exit 1; }
[ "$(md5sum <"$db")" = "$vorher" ] || { echo "the second start changed the catalogue"; exit 1; }
[ "$(head -1 "$sperre")" = "$erster" ] || { echo "the second start took the lock"; exit 1; }

# The first window still works: its scan reads a photo added since.
convert -size 600x400 -seed 9 plasma:fractal "$fotos/IMG_0009.jpg"
exiftool -q -overwrite_original '-DateTimeOriginal=2023:07:14 09:16:00' "$fotos/IMG_0009.jpg"
vorlesen klicken "$erster" frame "$titel" "push button" "Scannen"
katalog_bald "SELECT count(*) FROM files" 3

# Killed, it leaves its lock behind; the next start takes it over.
kill -9 "$erster"
wait "$erster" 2>/dev/null || true
[ -f "$sperre" ] || { echo "no lock left behind by the killed program"; exit 1; }
programm_starten LANG=C.UTF-8 LANGUAGE=de
# The source bar is built anew when the start-up scan ends: read until it stands.
for _ in $(seq 50); do
  vorlesen lesen "$pid" frame "$titel" >"$tmp/neu.json"
  zeigt "push button" Scannen "$tmp/neu.json" && break
  sleep 0.2
done
zeigt "push button" Scannen "$tmp/neu.json" ||
  { echo "no main window after the killed program:"; cat "$tmp/neu.json"; exit 1; }
[ "$(head -1 "$sperre")" = "$pid" ] || { echo "the lock does not name the new program"; exit 1; }
echo ok
