# Sourced by the shell tests: a temporary folder that goes when the script
# ends, a private home folder in it (named $heim if set, else "home") with the
# data home where the desktop puts it, and $db, where the catalogue lies there.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/${heim:-home}" XDG_DATA_HOME="$tmp/${heim:-home}/.local/share"
mkdir -p "$HOME"
db="$XDG_DATA_HOME/Zentavio/Photo Organizer/index.db"
