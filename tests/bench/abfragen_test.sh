#!/usr/bin/env bash
# The query commands of zv-bench on a generated catalogue: their results agree
# with each other the way the month list, the grid and the folder overview must.
set -euo pipefail
bench=$1
source "$(dirname "$0")/../hilfen/umgebung.sh"
unset XDG_DATA_HOME

out=$("$bench" fuellen 3000)
[ "$(jq .zeilen <<<"$out")" = 3000 ] || { echo "fuellen: $out"; exit 1; }
ziel=$(jq -r .ziel_wurzel <<<"$out")
mkdir -p "$ziel/Leer"

monate=$("$bench" monate)
erster=$(jq -r '.monate[0].monat' <<<"$monate")
n=$(jq '.monate[0].anzahl' <<<"$monate")
[ "$(jq -r '.monate[-1].monat' <<<"$monate")" = unklar ] || { echo "unklar not last: $monate"; exit 1; }
d=$("$bench" dateien "$erster")
[ "$(jq .anzahl <<<"$d")" = "$n" ] || { echo "dateien $erster: $(jq .anzahl <<<"$d") != $n"; exit 1; }
jq -e '[.dateien[].taken_at] == ([.dateien[].taken_at] | sort)' <<<"$d" >/dev/null

summe=$("$bench" monate --ordner "$ziel" | jq '[.monate[].anzahl] | add')
o=$("$bench" ordner "$ziel")
[ "$(jq .gesamt <<<"$o")" = "$summe" ] || { echo "ordner gesamt $(jq .gesamt <<<"$o") != $summe"; exit 1; }
jq -e '.unter | map(select(.name == "Leer" and .anzahl == 0)) | length == 1' <<<"$o" >/dev/null
mapfile -t schluessel < <("$bench" monate --ordner "$ziel" | jq -r '.monate[].monat')
alle=$("$bench" dateien "${schluessel[@]}" --ordner "$ziel" --nur-direkt)
[ "$(jq .anzahl <<<"$alle")" = "$(jq .lose <<<"$o")" ] || { echo "nur-direkt $(jq .anzahl <<<"$alle") != lose $(jq .lose <<<"$o")"; exit 1; }
jq -e '.abfrage_sekunden >= 0' <<<"$o" >/dev/null

# The window's reads agree with the month list and the catalogue.
f=$("$bench" fenster)
ohne_quelle=$(sqlite3 "$(jq -r .db <<<"$("$bench" init)")" "SELECT COUNT(*) FROM files WHERE source_id IS NULL")
[ "$(jq '[.quellen[]] | add + '"$ohne_quelle" <<<"$f")" = 3000 ] || { echo "fenster quellen: $f"; exit 1; }
[ "$(jq .unsortiert <<<"$f")" -ge "$(jq '[.monate[].anzahl] | add' <<<"$monate")" ] || { echo "fenster unsortiert: $f"; exit 1; }
jq -e '.pruefsummen >= 0 and .pruefsummen <= .unsortiert' <<<"$f" >/dev/null

# One rebuild of the browse view: the all entry shows as many files as the months count.
r=$("$bench" neuaufbau --mal 1)
jq -e '.anzahl == .summe and .neuaufbau_sekunden >= .dateien_sekunden' <<<"$r" >/dev/null || { echo "neuaufbau: $r"; exit 1; }
r=$("$bench" neuaufbau "$erster" --mal 1)
[ "$(jq .anzahl <<<"$r")" = "$n" ] || { echo "neuaufbau $erster: $r"; exit 1; }

if "$bench" monate --art bild 2>/dev/null; then echo "bad kind accepted"; exit 1; fi
if "$bench" dateien 2>/dev/null; then echo "dateien without month accepted"; exit 1; fi
echo ok
