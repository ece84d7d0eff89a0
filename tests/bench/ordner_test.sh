#!/usr/bin/env bash
# zv-bench folder operations on a real folder: the catalogue follows a rename
# and a move, a folder with a file is never deleted.
set -euo pipefail
bench=$1
source "$(dirname "$0")/../hilfen/umgebung.sh"
"$bench" init >/dev/null
z="$tmp/ziel"
mkdir -p "$z/Urlaub/Tag 1" "$z/Archiv" "$z/leer/a/b"
printf 'a' >"$z/Urlaub/Tag 1/a.jpg"
sqlite3 "$db" "INSERT INTO files(path,size,mtime,kind) VALUES ('$z/Urlaub/Tag 1/a.jpg',1,0,'image')"

out=$("$bench" ordner-umbenennen "$z/Urlaub" "Reise 2023")
grep -q "\"pfad\":\"$z/Reise 2023\"" <<<"$out"
[ -f "$z/Reise 2023/Tag 1/a.jpg" ]
[ "$(sqlite3 "$db" 'SELECT path FROM files')" = "$z/Reise 2023/Tag 1/a.jpg" ]
if "$bench" ordner-umbenennen "$z/Reise 2023" "a/b" 2>/dev/null; then echo "a path taken as a name"; exit 1; fi
if "$bench" ordner-umbenennen "$z/Reise 2023" "Archiv" >/dev/null; then echo "renamed onto a folder"; exit 1; fi

out=$("$bench" ordner-verschieben "$z/Reise 2023" "$z/Archiv")
grep -q "\"pfad\":\"$z/Archiv/Reise 2023\"" <<<"$out"
[ "$(sqlite3 "$db" 'SELECT path FROM files')" = "$z/Archiv/Reise 2023/Tag 1/a.jpg" ]
out=$("$bench" ordner-verschieben "$z/Archiv" "$z/Archiv/Reise 2023" || true)
grep -q 'in sich selbst' <<<"$out"

out=$("$bench" ordner-loeschen "$z/Archiv" || true)
grep -q '"fehler":"Ordner ist nicht leer"' <<<"$out"
[ -f "$z/Archiv/Reise 2023/Tag 1/a.jpg" ]
out=$("$bench" ordner-loeschen "$z/leer")
grep -q '"dateien":0' <<<"$out"
[ ! -e "$z/leer" ]
echo ok
