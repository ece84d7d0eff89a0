# Sourced by the shell tests of the real program, after bildschirm.sh.
# vorlesen_starten: a session bus of the test's own, with the accessibility
# bus behind it, and Qt's bridge to it switched on for programs started after.
# vorlesen ARGS...: vorlesen.py (what the program's widgets say, clicks on them).
# zeigt ROLLE NAME DATEI: see below.
# Also ended when the script ends: the processes in $weitere.
weitere=

vorlesen() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/vorlesen.py" "$@"; }

# The bus, and what it started for the accessibility bus (found by the bus
# address in their environment: they leave the bus's process group).
bus_beenden() {
  [ -n "${bus:-}" ] || return 0
  local kinder=() p
  for p in /proc/[0-9]*; do
    [ "${p#/proc/}" = "$$" ] && continue
    { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qxF "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" &&
      kinder+=("${p#/proc/}")
  done
  kill "$bus" "${kinder[@]}" 2>/dev/null || true
}

vorlesen_starten() {
  werkzeuge_da dbus-daemon /usr/bin/python3
  mkdir -p -m 700 "$tmp/lauf"
  export XDG_RUNTIME_DIR=$tmp/lauf
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$tmp/lauf/bus" >"$tmp/bus.log" 2>&1 &
  bus=$!
  for _ in $(seq 100); do [ -S "$tmp/lauf/bus" ] && break; sleep 0.05; done
  [ -S "$tmp/lauf/bus" ] || { echo "no session bus"; cat "$tmp/bus.log"; exit 1; }
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/lauf/bus" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
  trap 'kill $pid $weitere $xvfb 2>/dev/null || true; bus_beenden; rm -rf "$tmp"' EXIT
}

# A display started anew by programm_starten sets its own trap: the bus is
# ended with the rest all the same.
eval "_bildschirm_ohne_bus() $(declare -f bildschirm_starten | tail -n +2)"
bildschirm_starten() {
  _bildschirm_ohne_bus
  if [ -n "${bus:-}" ]; then trap 'kill $pid $weitere $xvfb 2>/dev/null || true; bus_beenden; rm -rf "$tmp"' EXIT; fi
}

# zeigt ROLLE NAME DATEI: whether the lines of `vorlesen lesen` in DATEI name such a widget.
zeigt() { jq -e -s --arg r "$1" --arg n "$2" 'any(.[]; .role == $r and .name == $n)' "$3" >/dev/null; }
