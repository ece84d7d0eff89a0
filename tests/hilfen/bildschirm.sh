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
  exec 3>"$tmp/display"
  Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
  xvfb=$!
  pid=
  trap 'kill $pid $xvfb 2>/dev/null || true; rm -rf "$tmp"' EXIT
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -1 "$tmp/display")
  unset QT_QPA_PLATFORM
}
