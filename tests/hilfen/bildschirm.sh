# Sourced by the shell tests of the real program, after umgebung.sh.
# werkzeuge_da NAME...: stops the test when a program it needs is missing.
# bildschirm_starten: a virtual X display of its own for this test, ended with
# the program in $pid when the script ends.
werkzeuge_da() {
  for werkzeug in "$@"; do
    command -v "$werkzeug" >/dev/null || { echo "$werkzeug is missing (debian-pakete.txt)"; exit 1; }
  done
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
    Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(head -1 "$tmp/display")
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    kill $xvfb 2>/dev/null || true
  done
  echo "no virtual display"; cat "$tmp/xvfb.log"; exit 1
}
