#!/usr/bin/env bash
# The program's start moves an old per-user data folder before the crash log
# creates the new one, and then keeps the log open.
set -euo pipefail
programm=$1
source "$(dirname "$0")/../hilfen/umgebung.sh"
mkdir -p "$XDG_DATA_HOME/Morvellan-Produkt"
echo alt >"$XDG_DATA_HOME/Morvellan-Produkt/alt.txt"
# The program now opens its window and waits for the user: it is stopped once
# the catalogue exists, which comes after the move and the crash log.
QT_QPA_PLATFORM=offscreen "$programm" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
for _ in $(seq 300); do [ -f "$db" ] && break; sleep 0.1; done
neu="$XDG_DATA_HOME/Zentavio/Photo Organizer"
[ -f "$db" ] || { echo "the program never opened its catalogue"; exit 1; }
[ -f "$neu/alt.txt" ] || { echo "the old folder was not moved"; exit 1; }
[ ! -e "$XDG_DATA_HOME/Morvellan-Produkt" ] || { echo "the old folder is still there"; exit 1; }
[ -f "$neu/absturz.log" ] || { echo "no crash log"; exit 1; }
echo ok
