#!/usr/bin/env bash
# End to end on a real folder: sort into a topic folder, rename that folder,
# undo; every file is back at its old path and the catalogue agrees.
set -euo pipefail
bench=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share"
mkdir -p "$HOME" "$tmp/q/sub"
"$bench" init >/dev/null
db="$XDG_DATA_HOME/Zentavio/Photo Organizer/index.db"
ziel="$tmp/home/Pictures/Bilder sortiert"
printf 'a' >"$tmp/q/IMG_1.JPG"; printf 'r' >"$tmp/q/IMG_1.CR2"; printf 'bb' >"$tmp/q/sub/IMG_2.JPG"
touch -d @1600000000 "$tmp/q/IMG_1.JPG" "$tmp/q/sub/IMG_2.JPG"
sqlite3 "$db" "INSERT INTO files(path,size,mtime,kind,taken_at,date_source) VALUES
  ('$tmp/q/IMG_1.JPG',1,1600000000,'image','2023-05-17T14:03:22','exif'),
  ('$tmp/q/sub/IMG_2.JPG',2,1600000000,'image','2023-06-01T08:00:00','exif')"

out=$("$bench" ausfuehren "$ziel/Urlaub" --monate)
grep -q '"ok":2' <<<"$out"
[ -f "$ziel/Urlaub/2023-05/IMG_1.CR2" ] && [ -f "$ziel/Urlaub/2023-06/IMG_2.JPG" ]
out=$("$bench" ordner-umbenennen "$ziel/Urlaub" "Reise")
grep -q "\"pfad\":\"$ziel/Reise\"" <<<"$out"

out=$("$bench" rueckgaengig)
echo "$out"
grep -q '"anzahl":2,"batch_id":1,"op":"move"' <<<"$(sed -n 1p <<<"$out")"
grep -q '"fehler":\[\],"ok":2' <<<"$(sed -n 2p <<<"$out")"
[ "$(cat "$tmp/q/IMG_1.JPG")$(cat "$tmp/q/IMG_1.CR2")$(cat "$tmp/q/sub/IMG_2.JPG")" = "arbb" ]
# The emptied month folders go, the renamed topic folder stays, the old name is not made again.
[ -d "$ziel/Reise" ] && [ -z "$(ls -A "$ziel/Reise")" ] && [ ! -e "$ziel/Urlaub" ]
[ "$(sqlite3 "$db" "SELECT path||' '||status FROM files ORDER BY id")" = "$tmp/q/IMG_1.JPG neu
$tmp/q/sub/IMG_2.JPG neu" ]
[ "$(sqlite3 "$db" "SELECT count(*) FROM actions WHERE undone=0")" = 0 ]

out=$("$bench" rueckgaengig)
grep -q '"letzte_aktion":null' <<<"$out" && grep -q '"fehler":\[\],"ok":0' <<<"$out"
echo ok
