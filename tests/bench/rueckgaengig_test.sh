#!/usr/bin/env bash
# End to end on a real folder: scan, sort into a topic folder of the target
# root, rename that folder, undo; every file is back at its old path and the
# catalogue agrees with the disk.
set -euo pipefail
bench=$1
source "$(dirname "$0")/../hilfen/umgebung.sh"
q="$tmp/Handy Backup"
mkdir -p "$q/sub"
"$bench" init >/dev/null
ziel="$tmp/home/Pictures/Bilder sortiert"
# Photos above the size limit, dated by their names, one only by its file time.
ffmpeg -loglevel error -f lavfi -i testsrc=size=320x240 -frames:v 1 "$tmp/basis.jpg"
bild() { cat "$tmp/basis.jpg" >"$1"; head -c 60000 /dev/zero >>"$1"; printf '%s' "$2" >>"$1"; }
bild "$q/IMG_20230517_140322.jpg" 1; printf 'raw' >"$q/IMG_20230517_140322.CR2"
bild "$q/sub/IMG_20230601_080000.jpg" 2
bild "$q/sub/ohne datum.jpg" 3
find "$q" -type f -printf '%P %s\n' | sort >"$tmp/vorher"
"$bench" quelle "$q" >/dev/null
out=$("$bench" scan)
grep -q '"neu":3' <<<"$out"

out=$("$bench" ausfuehren "$ziel/Urlaub" --monate)
echo "$out"
grep -q '"fehler":\[\],"ok":3' <<<"$out"
[ -f "$ziel/Urlaub/2023-05/IMG_20230517_140322.CR2" ]
[ -f "$ziel/Urlaub/Datum unklar/ohne datum.jpg" ]
out=$("$bench" ordner-umbenennen "$ziel/Urlaub" "Reise")
grep -q "\"pfad\":\"$ziel/Reise\"" <<<"$out"

out=$("$bench" rueckgaengig)
echo "$out"
grep -q '"anzahl":3,"batch_id":1,"op":"move"' <<<"$(sed -n 1p <<<"$out")"
grep -q '"fehler":\[\],"ok":3' <<<"$(sed -n 2p <<<"$out")"
find "$q" -type f -printf '%P %s\n' | sort | diff "$tmp/vorher" -
# Emptied month and unsure-date folders go, the renamed topic folder stays,
# the old name is not made again.
[ -d "$ziel/Reise" ]
[ -z "$(ls -A "$ziel/Reise")" ]
[ ! -e "$ziel/Urlaub" ]
[ "$(sqlite3 "$db" "SELECT count(*) FROM actions WHERE undone=0")" = 0 ]
[ "$(sqlite3 "$db" "SELECT count(*) FROM files WHERE status != 'neu' OR path NOT LIKE '$q/%'")" = 0 ]
sqlite3 "$db" "SELECT path FROM files" | while IFS= read -r p; do [ -f "$p" ] || { echo "row without file: $p"; exit 1; }; done
out=$("$bench" scan)
for w in '"entfernt":0' '"geaendert":0' '"neu":0' '"dateien_im_katalog":3'; do grep -q "$w" <<<"$out" || { echo "$out"; exit 1; }; done

out=$("$bench" rueckgaengig)
grep -q '"letzte_aktion":null' <<<"$out"
grep -q '"fehler":\[\],"ok":0' <<<"$out"
echo ok
