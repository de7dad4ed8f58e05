#!/usr/bin/env bash
# Both modes natively on Wayland, in a headless weston: the editor with
# QT_QPA_PLATFORM=wayland, the display as a Wayland-only session starts it
# (no DISPLAY, the platform left to the program). From weston's own
# screenshots: the sand and a rock show, and a file rewritten by another
# program is shown in its new version.
set -u
program=$1
terkep=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../scripts/xvfb-common"
. "$here/wayland-common"

for tool in weston weston-screenshooter convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: needs $tool (scripts/setup test installs it)"
        exit 77
    fi
done
if ! ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1; then
    echo "SKIPPED: needs Qt's Wayland plugin, qt6-wayland (scripts/setup test installs it)"
    exit 77
fi

work=$(mktemp -d)
weston_pid=
editor_pid=
cleanup() {
    [ -n "$editor_pid" ] && kill -9 "$editor_pid" 2>/dev/null
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# weston's runtime folder is this test's own; mktemp makes it 0700, as
# Wayland wants.
export XDG_RUNTIME_DIR=$work
export WAYLAND_DISPLAY=wayland-check
unset DISPLAY QT_QPA_PLATFORM
# The pixman renderer: the headless backend's GL path never gives a frame
# to the screenshooter. --debug lets the screenshooter in.
weston --backend=headless-backend.so --use-pixman --debug --idle-time=0 \
    --socket="$WAYLAND_DISPLAY" --width=1600 --height=1200 --log="$work/weston.log" >/dev/null 2>&1 &
weston_pid=$!
for _ in $(seq 1 100); do
    [ -S "$work/$WAYLAND_DISPLAY" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
done
if ! [ -S "$work/$WAYLAND_DISPLAY" ] || ! kill -0 "$weston_pid" 2>/dev/null; then
    echo "SKIPPED: weston's headless backend did not start here:"
    tail -n 5 "$work/weston.log" 2>/dev/null
    exit 77
fi

# One screenshot of the whole output, as $work/shot.png.
shoot() {
    rm -f "$work"/shots/*.png
    mkdir -p "$work/shots"
    (cd "$work/shots" && timeout 10 weston-screenshooter >/dev/null 2>&1)
    local file
    file=$(ls "$work"/shots/*.png 2>/dev/null | head -n 1)
    [ -n "$file" ] && mv "$file" "$work/shot.png"
}

# Screen coordinates of map point (x, y), counted from the bottom left, in
# the last screenshot.
screen_x() { awk -v l="$map_l" -v w="$map_w" -v x="$1" 'BEGIN { printf "%d", l + (x + 0.5) * w / 800 }'; }
screen_y() { awk -v t="$map_t" -v h="$map_h" -v y="$1" 'BEGIN { printf "%d", t + (800 - y + 0.5) * h / 800 }'; }
is_sand() {
    [ "$(pixel "$work/shot.png" "$(screen_x "$1")" "$(screen_y "$2")")" = "srgb(255,190,105)" ]
}
# Ink within 3 map centimetres of (x, y): a pixel dark in all three channels,
# as the rock's outline is and neither the sand nor a change mark.
has_ink() {
    local d=$(( (3 * map_w + 799) / 800 ))
    local darkest
    darkest=$(convert "$work/shot.png" -alpha off \
        -crop "$((2 * d + 1))x$((2 * d + 1))+$(($(screen_x "$1") - d))+$(($(screen_y "$2") - d))" \
        -fx 'max(r,max(g,b))' -format '%[fx:int(255*minima)]' info:)
    [ "$darkest" -lt 90 ]
}

# A rock of diameter d: its top edge has ink, its centre is sand.
rock_shows() {
    has_ink "$1" $(($2 + $3 / 2)) && is_sand "$1" "$2"
}

write_map() {
    printf 'name,x,y,r\n%s\n' "$2" > "$work/table.csv"
    "$terkep" import "$work/table.csv" "$1" >"$work/import.log" 2>&1 \
        || { echo "terkep import failed:"; cat "$work/import.log"; exit 1; }
}

check_mode() {
    local mode=$1
    shift
    write_map "$work/map.bin" "szikla 1,400,400,50"
    XDG_DATA_HOME=$work "$@" "$work/map.bin" >"$work/editor.log" 2>&1 &
    editor_pid=$!
    if ! wait_for_map; then
        fail "$mode: the map never showed"
        cat "$work/editor.log"
        kill -9 "$editor_pid" 2>/dev/null
        wait "$editor_pid" 2>/dev/null
        editor_pid=
        return
    fi
    rock_shows 400 400 50 || fail "$mode: no rock at 400, 400 (map at ${map_w}x${map_h}+${map_l}+${map_t})"
    # Another program writes the next version: the rock moves.
    write_map "$work/map.bin" "szikla 1,200,600,50"
    local i moved=0
    for i in $(seq 1 20); do
        sleep 0.5
        shoot && read -r map_w map_h map_l map_t < <(sand_box "$work/shot.png") || continue
        if rock_shows 200 600 50 && ! has_ink 400 425; then moved=1; break; fi
    done
    if [ $moved -eq 1 ]; then
        echo "$mode: shown at ${map_w}x${map_h}, the new version followed"
    else
        fail "$mode: the rewritten file was not shown"
    fi
    kill "$editor_pid" 2>/dev/null
    wait "$editor_pid" 2>/dev/null
    editor_pid=
}

check_mode editor env QT_QPA_PLATFORM=wayland "$program"
check_mode display "$program" --view --full-screen
[ "$failures" -eq 0 ]
