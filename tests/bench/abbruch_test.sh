#!/usr/bin/env bash
# kill -9 during a sort run (moving and copying, on the same drive and onto
# another one) and during a deletion into the trash. After the next start
# every file lies in one place that the catalogue and the log name, no
# temporary copy is left, no row stands for a trashed file, no information
# file in the trash lacks its file, and undo brings every file back.
# Two kinds of kill: at a moment of a long run (once some files have arrived),
# and through strace right before the k-th rename, removal or write of a short
# run, k = 1, 2, … until the run ends unkilled, which reaches every disk step.
# Prints the counts; fails when one of them is not 0.
set -uo pipefail
bench=$1
source "$(dirname "$0")/../hilfen/umgebung.sh"
q="$tmp/quelle"
ziel_hier="$tmp/ziel"
korb="$XDG_DATA_HOME/Trash"

# A second drive for moves that copy, where mounting is allowed.
ext="$tmp/ext"
mkdir -p "$ext"
if mount -t tmpfs -o size=64m tmpfs "$ext" 2>/dev/null; then
    trap 'umount "$ext"; rm -rf "$tmp"' EXIT
    ziele=("$ziel_hier" "$ext/ziel")
else
    echo "no tmpfs mount here: moves onto another drive left out"
    ziele=("$ziel_hier")
fi
strace_da=0
strace -f -qq -o /dev/null -e trace=none true 2>/dev/null && strace_da=1
[ "$strace_da" = 1 ] || echo "strace cannot trace here: the step-by-step kills are left out"

kills=0 verloren=0 ausserhalb=0 ohne_datei=0 katalog=0 reste=0 nicht_zurueck=0 korb_zeilen=0 infos=0

# N files with rows over twelve months; with companions, IMG_2, IMG_9, … get a RAW one.
anlegen() {
    local n=$1 begleiter=$2 i
    rm -rf "$q" "$ziel_hier" "$ext/ziel" "$korb" "$(dirname "$db")"
    "$bench" init >/dev/null
    mkdir -p "$q"
    {
        echo "BEGIN;"
        for ((i = 1; i <= n; i++)); do
            printf 'inhalt %d' "$i" >"$q/IMG_$i.jpg"
            [ "$begleiter" = 1 ] && ((i % 7 == 2)) && printf 'raw %d' "$i" >"$q/IMG_$i.CR2"
            printf "INSERT INTO files(path,size,mtime,kind,taken_at,date_source) VALUES('%s',%d,1600000000,'image','2023-%02d-17T14:03:22','exif');\n" \
                "$q/IMG_$i.jpg" "$(stat -c %s "$q/IMG_$i.jpg")" $((i % 12 + 1))
        done
        echo "COMMIT;"
    } >"$tmp/zeilen.sql"
    touch -d @1600000000 "$q"/*
    sqlite3 "$db" <"$tmp/zeilen.sql"
    find "$q" -type f -printf '%f\n' | sort >"$tmp/vorher"
}

# Waits until `bedingung` holds or the process has ended, at most 10 s.
warten_bis() {
    local pid=$1 bedingung=$2 i
    for ((i = 0; i < 5000; i++)); do
        eval "$bedingung" && return
        kill -0 "$pid" 2>/dev/null || return
        sleep 0.002
    done
}

zaehlen() { grep -c . || true; }

# After the next start: the disk, the log and the catalogue agree.
pruefen_sortiert() {
    local ziel=$1 kopieren=$2
    "$bench" init >/dev/null
    reste=$((reste + $(find "$tmp" -name '*.zv-kopie-*' | zaehlen)))
    find "$q" "$ziel" -type f ! -name '*.zv-kopie-*' -printf '%f\n' 2>/dev/null | sort >"$tmp/jetzt"
    if [ "$kopieren" = 1 ]; then
        find "$q" -type f -printf '%f\n' | sort | diff -q "$tmp/vorher" - >/dev/null || verloren=$((verloren + 1))
    else
        # Each file once: none lost, none doubled.
        verloren=$((verloren + $(comm -3 "$tmp/vorher" <(uniq "$tmp/jetzt") | zaehlen) + $(uniq -d "$tmp/jetzt" | zaehlen)))
    fi
    find "$ziel" -type f ! -name '*.zv-kopie-*' 2>/dev/null | sort >"$tmp/im_ziel"
    sqlite3 "$db" "SELECT new_path FROM actions WHERE undone=0 AND op IN ('move','copy')" | sort >"$tmp/im_log"
    ausserhalb=$((ausserhalb + $(comm -23 "$tmp/im_ziel" "$tmp/im_log" | zaehlen)))
    ohne_datei=$((ohne_datei + $(comm -13 "$tmp/im_ziel" "$tmp/im_log" | zaehlen)))
    # Every row names where its file lies.
    katalog=$((katalog + $(sqlite3 "$db" "SELECT path FROM files" | while IFS= read -r p; do [ -f "$p" ] || echo "$p"; done | zaehlen)))
}

alles_zurueck() {
    local ziel=$1 r out
    for ((r = 0; r < 10; r++)); do
        out=$("$bench" rueckgaengig)
        grep -q '"letzte_aktion":null' <<<"$out" && break
    done
    nicht_zurueck=$((nicht_zurueck + $(comm -23 "$tmp/vorher" <(find "$q" -type f -printf '%f\n' | sort) | zaehlen)))
    nicht_zurueck=$((nicht_zurueck + $(find "$ziel" -type f 2>/dev/null | zaehlen)))
}

pruefen_geloescht() {
    "$bench" init >/dev/null
    find "$korb/files" -type f -printf '%f\n' 2>/dev/null | sort >"$tmp/im_korb"
    sqlite3 "$db" "SELECT path FROM files" | sed 's|.*/||' | sort >"$tmp/zeilen"
    korb_zeilen=$((korb_zeilen + $(comm -12 "$tmp/zeilen" "$tmp/im_korb" | zaehlen)))
    verloren=$((verloren + $(comm -23 "$tmp/vorher" <(sort -u "$tmp/im_korb" <(find "$q" -type f -printf '%f\n')) | zaehlen)))
    for info in "$korb"/info/*.trashinfo; do
        [ -e "$info" ] || continue
        name=$(basename "$info" .trashinfo)
        [ -e "$korb/files/$name" ] || infos=$((infos + 1))
    done
}

# Kills at moments of long runs: right after the start, then once k files
# have arrived in the target (or the trash).
for ziel in "${ziele[@]}"; do
    for kopieren in 0 1; do
        [ "$ziel" != "$ziel_hier" ] && [ "$kopieren" = 1 ] && continue
        arg=(); [ "$kopieren" = 1 ] && arg=(--kopieren)
        for k in 0 3 25 80; do
            anlegen 150 1
            "$bench" ausfuehren "$ziel" "${arg[@]}" >/dev/null 2>&1 &
            pid=$!
            [ "$k" = 0 ] || warten_bis "$pid" "[ \$(find '$ziel' -type f 2>/dev/null | wc -l) -ge $k ]"
            kill -9 "$pid" 2>/dev/null && kills=$((kills + 1))
            wait "$pid" 2>/dev/null
            pruefen_sortiert "$ziel" "$kopieren"
            alles_zurueck "$ziel"
        done
    done
done
for k in 0 2 15 60; do
    anlegen 100 0
    "$bench" vormerken $(seq 1 100) >/dev/null
    "$bench" loeschen >/dev/null 2>&1 &
    pid=$!
    [ "$k" = 0 ] || warten_bis "$pid" "[ \$(find '$korb/files' -type f 2>/dev/null | wc -l) -ge $k ]"
    kill -9 "$pid" 2>/dev/null && kills=$((kills + 1))
    wait "$pid" 2>/dev/null
    pruefen_geloescht
done

# Step by step through strace, on a short run: killed right before the k-th
# rename (a file moved or copied into place, or into the trash), removal
# (the commit point of the catalogue's journal, a source after its copy) or
# plain write (a trashed file's information), k = 1, 2, … until the run ends.
schritte=0
stueckweise() {
    local aufruf=$1 k rc
    shift
    for ((k = 1; k <= 100; k++)); do
        vorbereiten
        # The status through fd 3: the shell's note of the kill goes nowhere.
        rc=$({ strace -f -qq -o /dev/null -e trace="$aufruf" -e inject="$aufruf":signal=SIGKILL:when="$k" \
            "$bench" "$@"; echo $? >&3; } 3>&1 >/dev/null 2>&1)
        nachsehen
        [ "$rc" = 137 ] || break
        kills=$((kills + 1)) schritte=$((schritte + 1))
    done
}
if [ "$strace_da" = 1 ]; then
    for ziel in "${ziele[@]}"; do
        for kopieren in 0 1; do
            [ "$ziel" != "$ziel_hier" ] && [ "$kopieren" = 1 ] && continue
            arg=(); [ "$kopieren" = 1 ] && arg=(--kopieren)
            vorbereiten() { anlegen 3 1; }
            nachsehen() { pruefen_sortiert "$ziel" "$kopieren"; alles_zurueck "$ziel"; }
            for aufruf in renameat2 unlink; do stueckweise "$aufruf" ausfuehren "$ziel" "${arg[@]}"; done
        done
    done
    vorbereiten() { anlegen 2 0; "$bench" vormerken 1 2 >/dev/null; }
    nachsehen() { pruefen_geloescht; }
    for aufruf in renameat2 write; do stueckweise "$aufruf" loeschen; done
fi

echo "kills=$kills (step by step $schritte) lost_or_twice=$verloren outside_log=$ausserhalb log_without_file=$ohne_datei" \
    "rows_not_at_file=$katalog leftover_copies=$reste not_back_after_undo=$nicht_zurueck" \
    "rows_for_trashed=$korb_zeilen orphan_trashinfo=$infos"
[ $((verloren + ausserhalb + ohne_datei + katalog + reste + nicht_zurueck + korb_zeilen + infos)) = 0 ] || exit 1
echo ok
