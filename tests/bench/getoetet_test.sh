#!/usr/bin/env bash
# A zv-bench killed with -9 while ffprobe or ffmpeg works for it takes that
# program with it: nothing of it runs on.
set -euo pipefail
bench=$1
source "$(dirname "$0")/../hilfen/umgebung.sh"
mkdir -p "$tmp/bin" "$tmp/q"
printf 'x' >"$tmp/q/clip.mp4"
# Stand-ins found first on the PATH: they note their process id and wait.
for werkzeug in ffprobe ffmpeg; do
  printf '#!/bin/sh\necho $$ >"%s/%s.pid"\nexec sleep 300\n' "$tmp" "$werkzeug" >"$tmp/bin/$werkzeug"
  chmod +x "$tmp/bin/$werkzeug"
done

# A process that is gone or only waits to be reaped.
lebt() { [ -e "/proc/$1" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null; }

for fall in "ffprobe datum" "ffmpeg thumbs"; do
  set -- $fall
  werkzeug=$1 befehl=$2
  PATH="$tmp/bin:$PATH" "$bench" "$befehl" "$tmp/q/clip.mp4" >/dev/null 2>&1 &
  bench_pid=$!
  for _ in $(seq 1200); do [ -s "$tmp/$werkzeug.pid" ] && break; sleep 0.05; done
  [ -s "$tmp/$werkzeug.pid" ] || { echo "$werkzeug never started"; exit 1; }
  kind=$(cat "$tmp/$werkzeug.pid")
  kill -9 "$bench_pid"
  wait "$bench_pid" 2>/dev/null || true
  for _ in $(seq 200); do lebt "$kind" || break; sleep 0.05; done
  if lebt "$kind"; then
    kill -9 "$kind"
    echo "$werkzeug ($kind) outlived the killed zv-bench $befehl"
    exit 1
  fi
done
echo ok
