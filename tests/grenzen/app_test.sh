#!/usr/bin/env bash
# The window reaches the engine through its public headers only: no SQL and
# no `_`-named engine internals anywhere below app/, and engine/index.h names
# public headers only. The phone import keeps its own ledger's SQL, but it
# too reaches the engine through the public headers.
set -euo pipefail
wurzel=$1
app=$wurzel/app
fehler=0
melden() { echo "$1"; fehler=1; }

mapfile -t quellen < <(find "$app" "$wurzel/phone" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) | sort)

# SQL words as statements spell them, and the catalogue's own handles.
sql='\b(SELECT|INSERT\s+(OR\s+\w+\s+)?INTO|UPDATE\s+\w+\s+SET|DELETE\s+FROM|CREATE\s+(TABLE|INDEX|TRIGGER|VIEW)|DROP\s+(TABLE|INDEX|TRIGGER|VIEW)|ALTER\s+TABLE|PRAGMA|BEGIN\s+(IMMEDIATE|TRANSACTION)|COMMIT|ROLLBACK)\b'
griff='\bsqlite3\w*|\bAbfrage\b|\.(abfrage|skript)\s*\('
# Names declared `_`-named in the engine's headers.
mapfile -t intern < <(sed 's|//.*||' "$wurzel"/engine/*.h | grep -oP '(?<![\w"])_[A-Za-z]\w*(?=\s*[({;=,)]|\s*$)' | sort -u)
interne_namen=$(IFS='|'; echo "${intern[*]}")

for f in "${quellen[@]}"; do
  rel=${f#"$wurzel"/}
  if [[ $rel == app/* ]]; then
    grep -nP "$sql" "$f" | sed "s|^|$rel: SQL: |" | grep . && fehler=1
    grep -nP "$griff" "$f" | sed "s|^|$rel: catalogue handle: |" | grep . && fehler=1
  fi
  grep -nP '#\s*include\s*[<"]engine/\w+_intern\.h[>"]' "$f" | sed "s|^|$rel: internal header: |" | grep . && fehler=1
  grep -nP '\bindex::_\w+' "$f" | sed "s|^|$rel: engine internal: |" | grep . && fehler=1
  # Unqualified as well; a member of the window's own (a.b, a->b, Klasse::b) may share a name.
  if [ -n "$interne_namen" ]; then
    grep -nP "(?<![\w.>:])($interne_namen)\s*\(" "$f" | sed "s|^|$rel: engine internal: |" | grep . && fehler=1
  fi
done

index_h=$wurzel/engine/index.h
grep -nP '_intern\.h' "$index_h" | sed 's|^|engine/index.h names an internal header: |' | grep . && fehler=1
while read -r kopf; do
  sed 's|//.*||' "$wurzel/$kopf" | grep -nP '(?<![\w"])_[A-Za-z]\w*' | sed "s|^|$kopf: internal name in a public header: |" | grep . && fehler=1
  grep -nP '#\s*include\s*"engine/' "$wurzel/$kopf" | grep -oP 'engine/\w+\.h' | while read -r innen; do
    grep -qF "\"$innen\"" "$index_h" || echo "$kopf includes $innen, which index.h does not name"
  done | grep . && fehler=1
done < <(grep -oP '(?<=#include ")engine/\w+\.h' "$index_h")

[ "${#quellen[@]}" -gt 0 ] || melden "no sources found below $app"
[ "$fehler" = 0 ] && echo "ok: ${#quellen[@]} files below app/ and phone/"
exit "$fehler"
