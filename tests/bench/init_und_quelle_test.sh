#!/usr/bin/env bash
# zv-bench places the catalogue exactly as the program does, also under a
# home folder with a non-ASCII name.
set -euo pipefail
bench=$1
heim=Jürgen
source "$(dirname "$0")/../hilfen/umgebung.sh"
unset XDG_DATA_HOME

out=$("$bench" init)
echo "$out"
db="$HOME/.local/share/Zentavio/Photo Organizer/index.db"
[ -f "$db" ] || { echo "no catalogue at $db"; exit 1; }
grep -q '"befehl":"init"' <<<"$out"
grep -q '"sekunden":' <<<"$out"

tables=$(sqlite3 "$db" "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name)")
[ "$tables" = "actions files files_ansicht files_je_ordner files_je_ordner_offen files_je_ordner_raus files_je_ordner_rein files_je_ordner_um files_taken files_vorgemerkt imports pending settings sources" ] || { echo "schema: $tables"; exit 1; }
# The indexes and triggers use built-in SQL only: any SQLite client can still write the catalogue.
sqlite3 "$db" "INSERT INTO files (path, size, mtime, kind, taken_at, date_source) VALUES ('/x/a.jpg', 1, 0, 'image', '2020-01-01T00:00:00', 'exif'); DELETE FROM files"
value=$(sqlite3 "$db" "SELECT value FROM settings WHERE key = 'ziel_wurzel'")
[ "$value" = "\"$tmp/J\\u00fcrgen/Pictures/Bilder sortiert\"" ] || { echo "ziel_wurzel: $value"; exit 1; }

out=$("$bench" quelle "$tmp/Quelle/" --ohne-unterordner)
echo "$out"
grep -q "\"path\":\"$tmp/Quelle\",\"recursive\":0" <<<"$out"
if "$bench" gibtsnicht 2>/dev/null; then echo "unknown command accepted"; exit 1; fi
echo ok
