#!/usr/bin/env bash
# zv-bench gruppen lists the catalogue's groups as JSON; gruppen-synth finds
# every planted set of similar hashes.
set -euo pipefail
bench=$1
source "$(dirname "$0")/../hilfen/umgebung.sh"
unset XDG_DATA_HOME

"$bench" init >/dev/null
sha=$(printf 'a%.0s' $(seq 64))
sqlite3 "$db" "INSERT INTO files (path, size, mtime, kind, status, sha256, phash) VALUES
  ('$tmp/Fotos/a.jpg', 10, 1, 'image', 'neu', '$sha', '0000000000000000'),
  ('$tmp/Fotos/Tief/b.jpg', 10, 2, 'image', 'neu', '$sha', NULL),
  ('$tmp/Fotos/c.jpg', 99, 3, 'image', 'neu', NULL, '0000000000000007')"

out=$("$bench" gruppen)
echo "$out"
grep -q '"abstand":3' <<<"$out"
grep -q '"exakt":false' <<<"$out"
grep -q "\"path\":\"$tmp/Fotos/Tief/b.jpg\"" <<<"$out"
out=$("$bench" gruppen --abstand 0 --ordner "$tmp/FOTOS/")
echo "$out"
grep -q '"exakt":true' <<<"$out"
if "$bench" gruppen --art bild 2>/dev/null; then echo "bad kind accepted"; exit 1; fi

out=$("$bench" gruppen-synth 5000 --abstand 6)
echo "$out"
grep -q '"fehler":0' <<<"$out"
if "$bench" gruppen-synth 5000 --abstand 0 2>/dev/null; then echo "threshold 0 accepted"; exit 1; fi
echo ok
