#!/usr/bin/env bash
# The real program on a virtual X display: its window title in the language of
# the setting or the desktop, the dark title-bar property, the icon, and the crash path
# (a catalogue that cannot be opened shows the crash dialog and ends with 1).
set -euo pipefail
trap 'echo "failed at line $LINENO"' ERR
programm=$1
source "$(dirname "$0")/../../hilfen/umgebung.sh"
source "$(dirname "$0")/../../hilfen/bildschirm.sh"
werkzeuge_da Xvfb xdotool xprop sqlite3

bildschirm_starten

# Runs the command until it succeeds, for up to 5 s: a property set while the
# window maps can reach the X server a moment after the window shows.
bald() {
  for _ in $(seq 50); do "$@" && return 0; sleep 0.1; done
  "$@"
}
eigenschaft_hat() { xprop -id "$fenster" "$1" | grep -qF "$2"; }

# The window's title and its dark title-bar property, then the program stops.
pruefen() {
  local titel=$1
  shift
  programm_starten "$@"
  bald eigenschaft_hat _NET_WM_NAME "= \"$titel\"" ||
    { echo "title: $(xprop -id "$fenster" _NET_WM_NAME), expected $titel"; exit 1; }
  bald eigenschaft_hat _GTK_THEME_VARIANT '= "dark"' ||
    { echo "no dark title bar: $(xprop -id "$fenster" _GTK_THEME_VARIANT)"; exit 1; }
  # The icon beside the program was found and read.
  bald eigenschaft_hat _NET_WM_ICON 'Icon (32 x 32)' || { echo "no window icon"; exit 1; }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

pruefen "Zentavio Vazaderevudar" LANG=C.UTF-8 LANGUAGE=de
[ -f "$db" ] || { echo "no catalogue"; exit 1; }
pruefen "Zentavio Photo Organizer" LANG=C.UTF-8 LANGUAGE=en
pruefen "Zentavio Photo Organizer" LANG=C.UTF-8 LANGUAGE=fr
sqlite3 "$db" "INSERT OR REPLACE INTO settings(key, value) VALUES('sprache', '\"es\"')"
pruefen "Zentavio Organizador de fotos" LANG=C.UTF-8 LANGUAGE=de

# The crash path: the catalogue's place is taken by a folder.
daten=$(dirname "$db")
rm -rf "$daten"
mkdir -p "$db"
programm_starten LANG=C.UTF-8 LANGUAGE=de
bald eigenschaft_hat _NET_WM_NAME '= "Zentavio Photo Organizer"' || { echo "no crash dialog"; exit 1; }
# Without a window manager the dialog may take the key only once it has the focus.
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  xdotool key --window "$fenster" Return 2>/dev/null || true
  sleep 0.2
done
status=0
wait "$pid" || status=$?
pid=
[ "$status" = 1 ] || { echo "exit code $status, expected 1"; exit 1; }
eintraege=$(grep -c '^===== ' "$daten/absturz.log" || true)
[ "$eintraege" = 1 ] || { echo "$eintraege log entries, expected 1"; cat "$daten/absturz.log"; exit 1; }
grep -q '^===== .* · Version 1\.0\.5 · ' "$daten/absturz.log" || { echo "the entry names no version"; cat "$daten/absturz.log"; exit 1; }
grep -q 'KatalogFehler' "$daten/absturz.log" || { echo "the entry does not name the error"; exit 1; }
echo ok
