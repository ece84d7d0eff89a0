# Sourced by the shell tests of the real program, after umgebung.sh.
# werkzeuge_da NAME...: stops the test when a program it needs is missing.
# bildschirm_starten: a virtual X display of its own for this test, ended with
# the program in $pid when the script ends.
# fotos_machen FOLDER COUNT SIZE: COUNT photos IMG_0001.jpg … of SIZE
# (e.g. 600x400), each a different picture, all taken 14.07.2023 09:16.
# programm_starten VAR=VALUE...: "$programm" with that environment in the
# background ($pid, output appended to $tmp/programm.log) until its first
# window shows ($fenster).
werkzeuge_da() {
  for werkzeug in "$@"; do
    command -v "$werkzeug" >/dev/null || { echo "$werkzeug is missing (debian-pakete.txt)"; exit 1; }
  done
}

fotos_machen() {
  mkdir -p "$1"
  for i in $(seq "$2"); do
    convert -size "$3" -seed "$i" plasma:fractal "$1/IMG_000$i.jpg"
  done
  exiftool -q -overwrite_original '-DateTimeOriginal=2023:07:14 09:16:00' "$1"/IMG_000*.jpg
}

bildschirm_starten() {
  pid=
  xvfb=
  trap 'kill $pid $xvfb 2>/dev/null || true; rm -rf "$tmp"' EXIT
  unset QT_QPA_PLATFORM
  # Under a full parallel test run a display can be gone again before the
  # first client connects: start another until one answers.
  for _ in 1 2 3; do
    : >"$tmp/display"
    # No reset when the probe below disconnects as the last client: the
    # program would otherwise connect to a server in the middle of its reset.
    Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp -noreset 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(head -1 "$tmp/display")
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    kill $xvfb 2>/dev/null || true
  done
  echo "no virtual display"; cat "$tmp/xvfb.log"; exit 1
}

programm_starten() {
  local versuch start
  for versuch in 1 2 3; do
    touch "$tmp/programm.log"
    start=$(wc -l <"$tmp/programm.log")
    env "$@" "$programm" >>"$tmp/programm.log" 2>&1 &
    pid=$!
    fenster=
    for _ in $(seq 300); do
      fenster=$(xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null | head -1) || true
      [ -n "$fenster" ] && return 0
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    # A display that went away is the test machine's fault, not the
    # program's: start another one and the program again.
    if ! kill -0 "$pid" 2>/dev/null &&
      tail -n +"$((start + 1))" "$tmp/programm.log" | grep -q 'could not connect to display'; then
      echo "display $DISPLAY was gone (attempt $versuch); Xvfb: $(kill -0 "$xvfb" 2>/dev/null && echo running || echo ended)"
      cat "$tmp/xvfb.log"
      kill "$xvfb" 2>/dev/null || true
      bildschirm_starten
      continue
    fi
    break
  done
  echo "no window"
  cat "$tmp/programm.log"
  echo "Xvfb on $DISPLAY: $(kill -0 "$xvfb" 2>/dev/null && echo running || echo ended)"
  cat "$tmp/xvfb.log"
  exit 1
}
