#!/usr/bin/env bash
# zv-bench texte lists every key once with its three texts, as the lookup gives them:
# the 310 and the program's own keys after them.
set -euo pipefail
bench=$1
source "$(dirname "$0")/../hilfen/umgebung.sh"

"$bench" texte >"$tmp/aus"
zeilen=$(grep -c '^{"de":' "$tmp/aus")
[ "$zeilen" = 318 ] || { echo "key lines: $zeilen"; exit 1; }
eindeutig=$(grep '^{"de":' "$tmp/aus" | sed 's/^{"de":\("[^"]*"\).*/\1/' | sort -u | wc -l)
[ "$eindeutig" = 318 ] || { echo "distinct keys: $eindeutig"; exit 1; }
grep -qxF '{"de":"Datum unklar","en":"Date unknown","es":"Fecha desconocida"}' "$tmp/aus"
grep -qxF '{"de":"Scan: ","en":"Scan: ","es":"Escaneo: "}' "$tmp/aus"
grep -qxF '{"de":"{pfad}\n\naus der Liste entfernen?\nDie Dateien selbst bleiben unberührt.","en":"{pfad}\n\nRemove from the list?\nThe files themselves stay untouched.","es":"{pfad}\n\n¿Quitar de la lista?\nLos archivos en sí no se tocan."}' "$tmp/aus"
tail -n 1 "$tmp/aus" | grep -q '"anzahl":318'
tail -n 1 "$tmp/aus" | grep -q '"befehl":"texte"'
if "$bench" texte zuviel 2>/dev/null; then echo "extra argument accepted"; exit 1; fi
echo ok
