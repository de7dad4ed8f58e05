#!/usr/bin/env bash
# The CPU a pointer sweep over the map costs the editor and the X server,
# beside an empty Qt 6 window sent the same moves in the same run. The
# editor runs under Xvfb with a 198-entry map file loaded through its own
# open dialog; the moves come through XTest, paced.
#
#   bench/pointer_cpu.sh [EDITOR] [MOVES] [PER-SECOND]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
editor=${1:-$root/build/app/terkepszerkeszto}
moves=${2:-2000}
rate=${3:-1000}
empty=$root/build/bench/qt_empty_window

sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
need=()
command -v xdotool >/dev/null || need+=(xdotool)
dpkg-query -W -f='${Status}' libxtst-dev 2>/dev/null | grep -q 'install ok installed' || need+=(libxtst-dev)
if [ ${#need[@]} -gt 0 ]; then
    "${sudo[@]}" apt-get install -y -q "${need[@]}" >/dev/null || { "${sudo[@]}" apt-get update -q >/dev/null && "${sudo[@]}" apt-get install -y -q "${need[@]}" >/dev/null; }
fi
[ -x "$empty" ] || cmake --build "$root/build" --target qt_empty_window >/dev/null

. "$root/scripts/xvfb-common"
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
g++ -O2 -o "$work/xmoves" "$root/bench/xmoves.cpp" -lXtst -lX11
python3 - "$work/map.bin" <<'PY'
import struct, sys
with open(sys.argv[1], "wb") as f:
    for i in range(198):
        rock = i % 3 != 0
        t = i % 99 + 1 if rock else 101 + i % 99
        f.write(struct.pack("<4H", t, (i * 37) % 800, (i * 91) % 800 + 1, 10 + (i * 7) % 61 if rock else 4))
PY
start_xvfb 1280x1024x24

# CPU time of every thread of a process so far, in microseconds.
cpu_us() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%d", sum / 1000 }'; }

measure() { # name pid
    local before_p before_x after_p after_x
    # A first sweep, not counted, for what a program does once: caches, fonts, glyphs.
    "$work/xmoves" "$moves" "$rate" 15 15 800
    sleep 0.5
    before_p=$(cpu_us "$2"); before_x=$(cpu_us "$xvfb_pid")
    "$work/xmoves" "$moves" "$rate" 15 15 800
    sleep 0.5 # let the last moves be handled
    after_p=$(cpu_us "$2"); after_x=$(cpu_us "$xvfb_pid")
    program_ms=$(( (after_p - before_p) / 1000 ))
    server_ms=$(( (after_x - before_x) / 1000 ))
    printf '%-14s program %5d ms CPU, X server %5d ms CPU for %d moves\n' "$1" "$program_ms" "$server_ms" "$moves"
}

# The empty window, in the editor's place.
QT_QPA_PLATFORM=xcb "$empty" >/dev/null 2>&1 &
pid=$!
window=$(xdotool search --sync --pid "$pid" --name '^empty$' | head -n 1)
xdotool windowmove "$window" 0 0
measure "empty window" "$pid"
empty_p=$program_ms; empty_x=$server_ms
kill "$pid"; wait "$pid" 2>/dev/null || true

# The editor with the map file loaded by its own dialog.
QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work "$editor" >/dev/null 2>&1 &
pid=$!
window=$(xdotool search --sync --pid "$pid" --name 'Ver. 1.0' | head -n 1)
xdotool windowmove "$window" 0 0 windowsize "$window" 1145 841
sleep 1
xdotool mousemove 890 32 click 1 # Betöltés
sleep 1
xdotool type --delay 5 "$work/map.bin"
xdotool key Return
sleep 1
measure "editor" "$pid"

awk -v p="$program_ms" -v ep="$empty_p" -v x="$server_ms" -v ex="$empty_x" 'BEGIN {
    printf "editor / empty window: program %.2f, X server %.2f\n", (ep ? p / ep : 0), (ex ? x / ex : 0) }'
