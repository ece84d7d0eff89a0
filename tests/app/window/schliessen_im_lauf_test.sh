#!/usr/bin/env bash
# The real program on a virtual X display moves many photos onto a RAM disk,
# another file system, where each one is copied, checked and deleted. The
# window manager's close of the window during that run is put off: the
# progress dialog shows the notice, the run goes to its end, then the program
# exits by itself with every photo in the topic folder, byte for byte. The
# close goes to the main window (which the dialog blocks) or, with "dialog"
# as the fourth argument, to the progress dialog itself.
# Runs in a mount namespace of its own (unshare), so the RAM disk goes with it.
set -euo pipefail
trap 'echo "failed at line $LINENO"' ERR
programm=$1
bench=$2
schliessen=$3
an=${4:-fenster}
here=$(dirname "$0")
source "$here/../../hilfen/umgebung.sh"
source "$here/../../hilfen/bildschirm.sh"
werkzeuge_da Xvfb xdotool convert import exiftool sqlite3 dbus-daemon /usr/bin/python3 sha256sum

n=400
quelle=$tmp/fotos
ziel=$tmp/ziel
mkdir -p "$quelle" "$ziel"
# Above the size below which the scan takes a picture for an icon.
convert -size 640x480 -seed 7 plasma:fractal -quality 92 "$tmp/vorlage.jpg"
exiftool -q -overwrite_original '-DateTimeOriginal=2023:07:14 09:16:00' "$tmp/vorlage.jpg"
# Each a different file: a number after the picture's end marker.
for i in $(seq -w "$n"); do { cat "$tmp/vorlage.jpg"; printf '%s' "$i"; } >"$quelle/IMG_$i.jpg"; done
(cd "$quelle" && sha256sum -- * | sort) >"$tmp/vorher"
mount -t tmpfs -o size=256m zv-ziel "$ziel"
trap 'umount "$ziel"; rm -rf "$tmp"' EXIT
mkdir "$ziel/Urlaub"

"$bench" quelle "$quelle" >/dev/null
"$bench" scan | grep -q "\"neu\":$n" || { echo "the scan did not find the $n photos"; exit 1; }
sqlite3 "$db" "INSERT OR REPLACE INTO settings VALUES ('ziel_wurzel', json_quote('$ziel')),
  ('tour_gesehen', 'true'), ('update_pruefen', 'false')"

bildschirm_starten
# The accessibility bridge reports over the session bus: a private one, ended with the test.
read -r bus bus_pid < <(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 | paste -s -d ' ')
export DBUS_SESSION_BUS_ADDRESS=$bus
trap 'kill $pid $xvfb $bus_pid 2>/dev/null || true; umount "$ziel" 2>/dev/null || true; rm -rf "$tmp"' EXIT

programm_starten LANG=C.UTF-8 LANGUAGE=de QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
read -r breite hoehe < <(xdotool getwindowgeometry --shell "$fenster" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -s -d ' ')

# Wait for the first tile's photo (see programm_test.sh), then select every tile.
farben=0
for _ in $(seq 300); do
  import -window "$fenster" "$tmp/fenster.png"
  farben=$(convert "$tmp/fenster.png" -crop 120x80+240+150 +repage -format %k info:)
  [ "$farben" -gt 500 ] && break
  sleep 0.2
done
[ "$farben" -gt 500 ] || { echo "no thumbnail in the first tile ($farben colours)"; exit 1; }
xdotool mousemove --window "$fenster" 300 190 click 1
xdotool key --clearmodifiers ctrl+a
# The topic folder: the first row of the target tree, reached by key from its empty part.
xdotool mousemove --window "$fenster" $((breite - 140)) $((hoehe - 170)) click 1
xdotool key Down
# The accent-coloured button in the bottom right corner of window $1, clicked.
akzent_klicken() {
  local w h stelle
  read -r w h < <(xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -s -d ' ')
  import -window "$1" "$tmp/knopf.png"
  stelle=$(convert "$tmp/knopf.png" -crop 400x120+$((w - 400))+$((h - 120)) +repage txt:- |
    grep -i '#F2A541' | head -1 | cut -d: -f1) || true
  [ -n "$stelle" ] || return 1
  xdotool mousemove --window "$1" $((w - 400 + ${stelle%,*} + 6)) $((h - 120 + ${stelle#*,} + 4)) click 1
}
# As soon as it is drawn (the move button: once enabled).
akzent_warten() {
  for _ in $(seq 50); do
    akzent_klicken "$1" && return 0
    sleep 0.1
  done
  return 1
}
akzent_warten "$fenster" || { echo "no enabled move button"; exit 1; }

# Another visible window of the program than the main one: a dialog over it.
dialog() { xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null | grep -vx "$fenster" | head -1; }

# The dry run: its own accent button starts the run.
vorschau=
for _ in $(seq 100); do
  vorschau=$(dialog) || true
  [ -n "$vorschau" ] && break
  sleep 0.1
done
[ -n "$vorschau" ] || { echo "no dry run"; exit 1; }
akzent_warten "$vorschau" || { echo "no button in the dry run"; exit 1; }

# The run's progress dialog shows after 400 ms; then the window manager's close.
lauf=
for _ in $(seq 100); do
  lauf=$(dialog) || true
  [ -n "$lauf" ] && [ "$lauf" != "$vorschau" ] && break
  lauf=
  sleep 0.1
done
[ -n "$lauf" ] || { echo "no progress dialog"; exit 1; }
[ "$(find "$quelle" -name 'IMG_*' | wc -l)" -gt 0 ] || { echo "the run ended before the close was sent"; exit 1; }
if [ "$an" = dialog ]; then "$schliessen" "$lauf"; else "$schliessen" "$fenster"; fi
/usr/bin/python3 "$here/../../hilfen/atspi_text.py" "$pid" "Zentavio schließt sich, sobald alles an seinem Platz ist" 20 ||
  { echo "no notice in the progress dialog"; exit 1; }
[ "$(find "$quelle" -name 'IMG_*' | wc -l)" -gt 0 ] || { echo "the run ended before the notice was seen"; exit 1; }

# The run's end closes the window, and with the last window the program.
for _ in $(seq 1200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "the program did not end after the run"; exit 1; fi
wait "$pid" || { echo "the program exited with $?"; cat "$tmp/programm.log"; exit 1; }
pid=

# Every photo in the topic folder, byte for byte, and nothing left behind.
[ "$(find "$quelle" -type f | wc -l)" = 0 ] || { echo "left in the source: $(ls "$quelle" | head)"; exit 1; }
(cd "$ziel/Urlaub" && find . -type f -name 'IMG_*' -exec sha256sum -- {} + | sed 's| \./.*/| |; s| \./| |' | sort) >"$tmp/nachher"
diff <(cut -d' ' -f1 "$tmp/vorher") <(cut -d' ' -f1 "$tmp/nachher") >/dev/null ||
  { echo "the topic folder does not hold the $n photos"; exit 1; }
im_katalog=$(sqlite3 "$db" "SELECT count(*) FROM files WHERE path LIKE '$ziel/Urlaub/%'")
[ "$im_katalog" = "$n" ] || { echo "catalogue: $im_katalog of $n rows in the topic folder"; exit 1; }
echo ok
