#!/usr/bin/env bash
# Pointer-to-pixel latency of the crosshair: the editor, with a 198-entry map
# loaded, beside a plain crosshair widget (bench/plain_crosshair.cpp, the
# latency floor), both under Xvfb at the same place, measured interleaved in
# one run at 50, 8 and 2 ms gaps after each move is shown.
#
#   bench/pointer_latency.sh [EDITOR] [MOVES-PER-ROUND] [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
editor=${1:-$root/build/app/terkepszerkeszto}
moves=${2:-200}
rounds=${3:-3}
plain=$root/build/bench/plain_crosshair
xlatency=$root/build/bench/xlatency

"$root/scripts/setup" test xdotool >/dev/null
cmake --build "$root/build" --target plain_crosshair xlatency makemap >/dev/null

. "$root/scripts/xvfb-common"
xvfb_test_setup xdotool
"$root/build/tests/makemap" "$work/map.bin"
start_xvfb 1280x1024x24

QT_QPA_PLATFORM=xcb "$plain" >/dev/null 2>&1 &
extra_pids=$!
plain_window=$(xdotool search --sync --pid "$extra_pids" --name '^plain$' | head -n 1)
xdotool windowmove "$plain_window" 0 0

start_editor "$editor" "$work/map.bin" || { echo "pointer_latency.sh: the editor shows no window" >&2; exit 1; }
place_editor
sleep 1.5

# Latencies in microseconds of one window, gap ms apart, appended to file.
measure() { # window gap file
    xdotool windowraise "$1"
    sleep 0.3
    "$xlatency" 20 "$2" "$map_left" "$map_top" "$map_size" >/dev/null
    "$xlatency" "$moves" "$2" "$map_left" "$map_top" "$map_size" >>"$3"
}
for round in $(seq 1 "$rounds"); do
    for gap in 50 8 2; do
        measure "$plain_window" "$gap" "$work/plain-$gap"
        measure "$editor_window" "$gap" "$work/editor-$gap"
    done
done

# p50 and p99 in milliseconds of a file of microseconds; a move never shown counts as 500 ms.
percentiles() {
    awk '{ print ($1 < 0 ? 500000 : $1) }' "$1" | sort -n | awk '{ v[NR] = $1 } END {
        printf "%.1f %.1f\n", v[int(NR * 0.5 + 0.5)] / 1000, v[int(NR * 0.99 + 0.5)] / 1000 }'
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg); $((moves * rounds)) moves a gap, interleaved"
printf '%6s  %17s  %17s  %s\n' gap "editor p50 / p99" "plain p50 / p99" "ratios p50 p99"
for gap in 50 8 2; do
    read -r e50 e99 < <(percentiles "$work/editor-$gap")
    read -r p50 p99 < <(percentiles "$work/plain-$gap")
    awk -v g="$gap" -v e50="$e50" -v e99="$e99" -v p50="$p50" -v p99="$p99" 'BEGIN {
        printf "%4d ms  %7.1f / %-7.1f  %7.1f / %-7.1f  %.2f %.2f\n", g, e50, e99, p50, p99,
               (p50 > 0 ? e50 / p50 : 0), (p99 > 0 ? e99 / p99 : 0) }'
done
