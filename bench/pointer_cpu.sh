#!/usr/bin/env bash
# The CPU a pointer sweep over the map costs the editor and the X server,
# beside an empty Qt 6 window sent the same moves in the same run. The
# editor runs under Xvfb with a 198-entry map file loaded through its own
# open dialog; the moves come through XTest, paced.
#
#   bench/pointer_cpu.sh [EDITOR] [MOVES] [PER-SECOND] [ROUNDS]
#
# POINTER_ZOOM=0.8 (or another zoom step below 1) gives the editor's window
# just the room that step needs, so the map is shown, and swept, zoomed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
editor=${1:-$root/build/app/terkepszerkeszto}
moves=${2:-2000}
rate=${3:-1000}
rounds=${4:-5}
empty=$root/build/bench/qt_empty_window
xmoves=$root/build/bench/xmoves

"$root/scripts/setup" test xdotool >/dev/null
cmake --build "$root/build" --target qt_empty_window xmoves makemap >/dev/null

. "$root/scripts/xvfb-common"
work=$(mktemp -d)
editor_pid=
empty_pid=
trap 'for p in $editor_pid $empty_pid; do kill "$p" 2>/dev/null; done; stop_xvfb; rm -rf "$work"' EXIT
"$root/build/tests/makemap" "$work/map.bin"
start_xvfb 1280x1024x24

# CPU time of every thread of a process so far, in microseconds.
cpu_us() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%d", sum / 1000 }'; }

sweep() { "$xmoves" "$moves" "$rate" "$map_left" "$map_top" "$map_size"; }

measure() { # window pid: sets program_ms and server_ms
    local before_p before_x
    xdotool windowraise "$1"
    sleep 0.3
    # A first sweep, not counted, for what a window does once it is on top.
    sweep
    sleep 0.3
    before_p=$(cpu_us "$2"); before_x=$(cpu_us "$xvfb_pid")
    sweep
    sleep 0.5 # let the last moves be handled
    program_ms=$(( ($(cpu_us "$2") - before_p) / 1000 ))
    server_ms=$(( ($(cpu_us "$xvfb_pid") - before_x) / 1000 ))
}

# Both programs stay up, one window over the other at the same place; each
# round sweeps the one on top, then the other, so that both see the machine
# as it is at that moment.
QT_QPA_PLATFORM=xcb "$empty" >/dev/null 2>&1 &
empty_pid=$!
empty_window=$(xdotool search --sync --pid "$empty_pid" --name '^empty$' | head -n 1)
xdotool windowmove "$empty_window" 0 0

start_editor "$editor" || { echo "pointer_cpu.sh: the editor shows no window" >&2; exit 1; }
place_editor
zoom=${POINTER_ZOOM:-1}
if [ "$zoom" != 1 ]; then
    scaled() { awk -v v="$1" -v z="$zoom" -v up="${2:-}" 'BEGIN { w = v * z; r = int(w + 0.5); if (up && r < w) r++; print r }'; }
    xdotool windowsize "$editor_window" "$(scaled "$client_width")" "$(scaled "$client_height")"
    map_left=$(scaled "$map_left"); map_top=$(scaled "$map_top"); map_size=$(scaled "$map_size" up)
    load_button_x=$(scaled "$load_button_x"); load_button_y=$(scaled "$load_button_y")
fi
xdotool windowraise "$editor_window"
sleep 1
xdotool mousemove "$load_button_x" "$load_button_y" click 1
sleep 1
xdotool type --delay 5 "$work/map.bin"
xdotool key Return
sleep 1
# Figures for an empty map would flatter the editor: its e-cubes must show
# (smoothed into the sand when zoomed).
if [ "${POINTER_ZOOM:-1}" = 1 ]; then cube='#808080'; else cube='#[0-9A-F]{6}'; fi
cube_pixels=$(import -window root -crop "${map_size}x${map_size}+${map_left}+${map_top}" +repage txt:- \
              | grep -v -i 'FFBE69' | grep -ciE "$cube" || true)
if [ "$cube_pixels" -lt $(awk -v z="${POINTER_ZOOM:-1}" 'BEGIN { print int(500 * z * z) }') ]; then
    echo "pointer_cpu.sh: the map file did not load ($cube_pixels e-cube pixels on the map)" >&2
    exit 1
fi
# The fonts, glyphs and read-out sizes a sweep needs once.
sweep

printf '%5s  %23s  %23s  %s\n' round "program ms (editor/empty)" "X server ms (editor/empty)" ratios
ratios=()
for round in $(seq 1 "$rounds"); do
    measure "$empty_window" "$empty_pid"; empty_p=$program_ms; empty_x=$server_ms
    measure "$editor_window" "$editor_pid"
    line=$(awk -v r="$round" -v p="$program_ms" -v ep="$empty_p" -v x="$server_ms" -v ex="$empty_x" 'BEGIN {
        printf "%5d  %11d / %-11d  %11d / %-11d  %.2f %.2f", r, p, ep, x, ex, (ep ? p / ep : 0), (ex ? x / ex : 0) }')
    echo "$line"
    ratios+=("$(echo "$line" | awk '{ print $(NF-1), $NF }')")
done
median() { printf '%s\n' "${ratios[@]}" | awk -v c="$1" '{ print $c }' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "median editor / empty window for $moves moves: program $(median 1), X server $(median 2)"

