#!/usr/bin/env bash
# Installs the Debian packages of debian-pakete.txt that are missing.
# As root it runs apt-get; otherwise it prints the line to run and fails.
set -euo pipefail
wurzel=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mapfile -t pakete < <(grep -v '^\s*#' "$wurzel/debian-pakete.txt" | grep -v '^\s*$')
fehlen=()
for p in "${pakete[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || fehlen+=("$p")
done
[ ${#fehlen[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages. Install them as root with:" >&2
  echo "  apt-get update && apt-get install -y ${fehlen[*]}" >&2
  exit 1
fi
echo "Installing: ${fehlen[*]}"
apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${fehlen[@]}"
