#!/usr/bin/env bash
# The app/ libraries stand in layers: none links one above it, so their links
# form no loop, and the start-up (zv_app_start) is the top that nothing links.
set -euo pipefail
wurzel=$1
kanten=$(find "$wurzel/app" -name CMakeLists.txt -print0 | sort -z | xargs -0 cat |
  perl -0777 -ne 'while (/target_link_libraries\(\s*(zv_app_\w+)([^)]*)\)/g) {
    my $von = $1; print "$von $_\n" for $2 =~ /\bzv_app_\w+/g }')
fehler=0
[ -n "$kanten" ] || { echo "no links between app/ libraries found"; exit 1; }
grep -P ' zv_app_start$' <<<"$kanten" | sed 's|^\(\S*\) .*|\1 links zv_app_start, the top|' | grep . && fehler=1
tsort <<<"$kanten" >/dev/null 2>&1 || { echo "the app/ libraries link in a loop:"; tsort <<<"$kanten" 2>&1 >/dev/null || true; fehler=1; }
[ "$fehler" = 0 ] && echo "ok: $(wc -l <<<"$kanten") links between app/ libraries"
exit "$fehler"
