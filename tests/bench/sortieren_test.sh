#!/usr/bin/env bash
# zv-bench plan on a real folder: one JSON line per entry, then the summary;
# zv-bench ausfuehren moves the files; marks are set, listed and deleted.
set -euo pipefail
bench=$1
source "$(dirname "$0")/../hilfen/umgebung.sh"
mkdir -p "$tmp/q"
"$bench" init >/dev/null
printf 'a' >"$tmp/q/IMG_1.JPG"; printf 'r' >"$tmp/q/IMG_1.CR2"; printf 'bb' >"$tmp/q/IMG_2.JPG"
touch -d @1600000000 "$tmp/q/IMG_1.JPG" "$tmp/q/IMG_2.JPG"
sqlite3 "$db" "INSERT INTO files(path,size,mtime,kind,taken_at,date_source) VALUES
  ('$tmp/q/IMG_2.JPG',2,1600000000,'image','2023-06-01T08:00:00','exif'),
  ('$tmp/q/IMG_1.JPG',1,1600000000,'image','2023-05-17T14:03:22','exif')"
ziel="$tmp/home/Pictures/Bilder sortiert"

out=$("$bench" plan "$ziel" --umbenennen)
echo "$out"
[ "$(wc -l <<<"$out")" = 3 ] || { echo "expected two entries and a summary"; exit 1; }
grep -q "\"alt\":\"$tmp/q/IMG_1.JPG\",\"begleiter\":\[\[\"$tmp/q/IMG_1.CR2\",\"$ziel/2023-05/2023-05-17_14-03-22.CR2\"\]\]" <<<"$(sed -n 1p <<<"$out")"
grep -q '"eintraege":2' <<<"$out"
grep -q '"plan_sekunden":' <<<"$out"
out=$("$bench" plan "$ziel" --ids 1)
[ "$(wc -l <<<"$out")" = 2 ] || { echo "expected one entry and a summary"; exit 1; }
grep -q "\"neu\":\"$ziel/2023-06/IMG_2.JPG\"" <<<"$out"
[ ! -e "$ziel" ] || { echo "the plan made a folder"; exit 1; }
if "$bench" plan 2>/dev/null; then echo "missing target accepted"; exit 1; fi

out=$("$bench" ausfuehren "$ziel")
echo "$out"
grep -q '"ergebnis":{"fehler":\[\],"ok":2}' <<<"$out"
grep -q '"batch":1' <<<"$out"
grep -q '"fortschritt":2' <<<"$out"
grep -q '"dateien_pro_s":' <<<"$out"
[ -f "$ziel/2023-05/IMG_1.JPG" ]
[ -f "$ziel/2023-05/IMG_1.CR2" ]
[ ! -e "$tmp/q/IMG_1.JPG" ]
[ "$(sqlite3 "$db" "SELECT count(*) FROM actions WHERE batch_id=1")" = 3 ]

# Outputs go through variables: grep -q on a pipe could end the writer early.
out=$("$bench" vormerken 1); grep -q '"vorgemerkt":1' <<<"$out"
out=$("$bench" vorgemerkt); grep -q "\"id\":1,\"kind\":\"image\",\"path\":\"$ziel/2023-06/IMG_2.JPG\"" <<<"$out"
out=$("$bench" vorgemerkt video); grep -q '"anzahl":0' <<<"$out"
out=$("$bench" loeschen --endgueltig)
echo "$out"
grep -q '"ok":1' <<<"$out"
grep -q '"papierkorb":false' <<<"$out"
[ ! -e "$ziel/2023-06/IMG_2.JPG" ]
echo ok
