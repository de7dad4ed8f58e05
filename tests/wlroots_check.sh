#!/usr/bin/env bash
# The display and the editor natively on wlroots compositors, which refuse
# to run as root: run as the calling user, or by root as nobody. Each on
# the headless backend with the pixman renderer and a 1280 x 720 output,
# screenshots by grim, keys by wtype, the pointer by the tests' wlpointer.
# - under cage, the kiosk: --view --full-screen fills the output without a
#   title bar (cage nested in a headless sway, whose screenshots show every
#   frame: cage's own headless output gives only its first); swayidle's
#   timeout does not fire while the display is shown, and does once it has
#   closed.
# - under sway: F11, Ctrl+- and Ctrl+0 on the display; the pointer shows the
#   crosshair, which hides after 3 s; in the editor, Shift+Tab, the arrows
#   and Enter place a rock, and Ctrl+S saves it into the file.
set -u
program=$1
terkep=$2
pointer=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wayland-common"

for tool in cage sway swayidle wtype grim convert setpriv; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: needs $tool (scripts/setup test installs it)"
        exit 77
    fi
done

them=()
if [ "$(id -u)" -eq 0 ]; then
    them=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    if ! "${them[@]}" test -x "$program" -a -x "$pointer"; then
        echo "SKIPPED: nobody cannot reach the build here; tests/as_user.sh runs this as nobody"
        exit 77
    fi
fi

work=$(mktemp -d)
[ ${#them[@]} -gt 0 ] && chown nobody:nogroup "$work"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    # What the compositors started themselves names the test's folder.
    pkill -f -- "$work" 2>/dev/null
    wait 2>/dev/null
    [ -n "${WLROOTS_KEEP:-}" ] && cp "$work"/*.log "$WLROOTS_KEEP/" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Everything below runs as them, in a runtime folder of its own: run waits
# for the command, spawn starts it with its output in log $1 and keeps its
# process (the command's own, so that a kill reaches it).
as_them() {
    envs=("${them[@]}" env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8
          WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
          ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY})
}
run() { as_them; "${envs[@]}" "$@"; }
spawn() {
    local log=$1
    shift
    as_them
    "${envs[@]}" "$@" >"$log" 2>&1 &
    pids+=($!)
}

# A headless sway with configuration $1; sets WAYLAND_DISPLAY to its socket.
start_sway() {
    rm -rf "$work/run"
    run mkdir -m 700 "$work/run"
    printf 'output HEADLESS-1 mode 1280x720\ndefault_border none\n%s\n' "$1" >"$work/sway.conf"
    chmod a+r "$work/sway.conf"
    unset WAYLAND_DISPLAY
    spawn "$work/sway.log" sway -c "$work/sway.conf"
    local i
    for i in $(seq 1 50); do
        WAYLAND_DISPLAY=$(ls "$work/run" 2>/dev/null | grep -m1 '^wayland-[0-9]*$')
        [ -n "$WAYLAND_DISPLAY" ] && break
        sleep 0.1
    done
    if [ -z "$WAYLAND_DISPLAY" ]; then
        echo "SKIPPED: sway's headless backend did not start here:"
        tail -n 5 "$work/sway.log"
        exit 77
    fi
    export WAYLAND_DISPLAY
}
# Ends the stage: the processes started, and what they started in turn.
stop_sway() {
    # cage aborts when it is stopped, which is no news of the test's.
    { kill "${pids[@]}"; pkill -f -- "$work"; wait; } 2>/dev/null
    for _ in $(seq 1 50); do
        pgrep -f -- "$work" >/dev/null || break
        sleep 0.1
    done
    pids=()
}

# WLROOTS_KEEP names a folder that keeps every screenshot, for a look.
shoot() {
    rm -f "$work/shot.png"
    run grim "$work/shot.png" 2>/dev/null || return 1
    [ -n "${WLROOTS_KEEP:-}" ] && cp "$work/shot.png" "$WLROOTS_KEEP/$(date +%s%N).png"
    return 0
}

# Keys, after a pause in which the program binds the new keyboard.
keys() { run wtype -s 700 "$@"; }

printf 'name,x,y,r\nszikla 1,100,100,20\nszikla 2,400,400,30\ne-kocka 1,600,200,4\n' >"$work/table.csv"
"$terkep" import "$work/table.csv" "$work/map.bin" >/dev/null || { echo "terkep import failed"; exit 1; }
chmod a+rw "$work/map.bin"

# cage, nested in sway, for the screenshots.
start_sway "exec env WLR_BACKENDS=wayland cage -- $program --view --full-screen $work/map.bin >$work/cage.log 2>&1"
if wait_for_map; then
    # No title bar above the map, and the window reaches the output's far
    # corner, where cage's black would show.
    [ "$map_t" -le 20 ] || fail "cage: the map starts ${map_t} px down: a title bar above it"
    [ "$map_h" -ge $((720 * 85 / 100)) ] || fail "cage: the map is ${map_h} px high of 720"
    [ "$(pixel "$work/shot.png" 1276 716)" != "srgb(0,0,0)" ] || fail "cage: the window does not fill the output"
    echo "cage: the map at ${map_w}x${map_h}+${map_l}+${map_t} on 1280x720"
else
    fail "cage: the map never showed"
    cat "$work/cage.log"
fi
stop_sway

# cage on the headless backend itself, with swayidle on its socket (nested,
# cage's idle timer ran out whatever the display held). The display runs
# under a shell that outlives it, so that cage stays once it has closed.
rm -rf "$work/run" "$work/FIRED" "$work/display.pid"
run mkdir -m 700 "$work/run"
unset WAYLAND_DISPLAY
spawn "$work/cage-idle.log" cage -- sh -c "$program --view --full-screen $work/map.bin & echo \$! >$work/display.pid; wait; sleep 60"
for _ in $(seq 1 50); do
    [ -s "$work/display.pid" ] && ls "$work/run" | grep -q '^wayland-[0-9]*$' && break
    sleep 0.1
done
if ! [ -s "$work/display.pid" ]; then
    fail "cage did not start the display"
    cat "$work/cage-idle.log"
else
    # Shown, and its hold taken.
    sleep 3
    WAYLAND_DISPLAY=$(ls "$work/run" | grep -m1 '^wayland-[0-9]*$') \
        spawn "$work/swayidle.log" swayidle -w timeout 3 "touch $work/FIRED"
    sleep 10
    if [ -e "$work/FIRED" ]; then
        fail "cage went idle within 10 s while the display was shown"
    else
        kill "$(cat "$work/display.pid")"
        for _ in $(seq 1 50); do
            [ -e "$work/FIRED" ] && break
            sleep 0.1
        done
        if [ -e "$work/FIRED" ]; then
            echo "cage: awake while the display was shown, idle within 5 s once it closed"
        else
            fail "cage did not go idle within 5 s after the display closed: the test cannot tell"
        fi
    fi
fi
stop_sway

# sway, the display floating at its own size first.
start_sway 'for_window [app_id=".*"] floating enable'
spawn "$work/display.log" env QT_QPA_PLATFORM=wayland "$program" --view "$work/map.bin"
if ! wait_for_map; then
    fail "sway: the display's map never showed"
    cat "$work/display.log"
else
    windowed=$map_h
    keys -k F11
    wait_for_map
    full=$map_h
    [ "$full" -ge $((720 * 85 / 100)) ] && [ "$full" -gt "$windowed" ] \
        || fail "sway: F11 gave a map of $full px (windowed: $windowed)"
    # Two steps down from the filling zoom.
    keys -M ctrl -k minus -m ctrl -s 300 -M ctrl -k minus -m ctrl
    wait_for_map
    smaller=$map_h
    [ "$smaller" -lt $((full * 97 / 100)) ] || fail "sway: Ctrl+- twice left the map at $smaller px (was $full)"
    keys -M ctrl -k 0 -m ctrl
    wait_for_map
    [ $((map_h - full)) -le 2 ] && [ $((full - map_h)) -le 2 ] || fail "sway: Ctrl+0 gave $map_h px (full: $full)"
    echo "sway: windowed $windowed px, F11 $full, Ctrl+- $smaller, Ctrl+0 $map_h"
    # The pointer over the map's left third: the crosshair's vertical line
    # runs through it, far above and below; three seconds on, it is gone.
    px=$((map_l + map_w / 3)) py=$((map_t + map_h / 2))
    spawn "$work/pointer.log" "$pointer" "$px" "$py" 1280 720 6000
    sleep 1.3
    shoot
    above=$(pixel "$work/shot.png" "$px" $((map_t + map_h / 8)))
    [ "$above" = "srgb(255,0,0)" ] || fail "sway: no crosshair through the pointer at $px, $py ($above)"
    sleep 4
    shoot
    above=$(pixel "$work/shot.png" "$px" $((map_t + map_h / 8)))
    [ "$above" = "srgb(255,190,105)" ] || fail "sway: the crosshair did not hide after 3 s ($above)"
    echo "sway: the crosshair followed the pointer and hid"
fi
stop_sway

# The editor under sway: a rock placed by keys and saved.
start_sway ''
cp "$work/map.bin" "$work/edit.bin"
chmod a+rw "$work/edit.bin"
spawn "$work/editor.log" env QT_QPA_PLATFORM=wayland "$program" "$work/edit.bin"
if ! wait_for_map; then
    fail "sway: the editor's map never showed"
    cat "$work/editor.log"
else
    # To the map, three centimetres right, a rock; its diameter; then Ctrl+S
    # and the dialog's Enter on the file it offers.
    keys -M shift -k Tab -m shift -s 300 -k Right -k Right -k Right -s 300 -k Return -s 1500 \
        25 -k Return -s 800 -M ctrl -k s -m ctrl -s 1500 -k Return -s 1000
    if "$terkep" show "$work/edit.bin" | grep -Eq '^szikla 3 +[0-9]+ +[0-9]+ +25$'; then
        echo "sway: the editor placed and saved a rock by keys"
    else
        fail "sway: the rock placed by keys is not in the file:"
        "$terkep" show "$work/edit.bin"
        cat "$work/editor.log"
    fi
fi
stop_sway
[ "$failures" -eq 0 ]
