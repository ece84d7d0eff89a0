#!/usr/bin/env bash
# The program's start moves an old per-user data folder before the crash log
# creates the new one, and then keeps the log open.
set -euo pipefail
programm=$1
source "$(dirname "$0")/../hilfen/umgebung.sh"
mkdir -p "$XDG_DATA_HOME/Morvellan-Produkt"
echo alt >"$XDG_DATA_HOME/Morvellan-Produkt/alt.txt"
"$programm" >/dev/null
neu="$XDG_DATA_HOME/Zentavio/Photo Organizer"
[ -f "$neu/alt.txt" ] || { echo "the old folder was not moved"; exit 1; }
[ ! -e "$XDG_DATA_HOME/Morvellan-Produkt" ] || { echo "the old folder is still there"; exit 1; }
[ -f "$neu/absturz.log" ] || { echo "no crash log"; exit 1; }
echo ok
