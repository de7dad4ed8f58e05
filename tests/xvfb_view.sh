#!/usr/bin/env bash
# The ground centre's display in a real X server with no window manager, on
# a 1920 x 1080 screen: --full-screen makes it cover the screen, the map
# larger than 800 pixels, the read-outs on the screen; its keys work with no
# click before them; while it shows, the X server's screen saver is held
# off, and once it has gone, it runs again.
set -u
program=$1
sample=$2
saverstate=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../scripts/xvfb-common"
xvfb_test_setup xdotool import convert
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The server keeps its settings when its last client goes: the screen
# saver's time below outlives the display.
start_xvfb 1920x1080x24 -noreset || exit 1
size() { xdotool getwindowgeometry --shell "$editor_window" | awk -F= '/WIDTH/ { w = $2 } /HEIGHT/ { h = $2 } END { print w "x" h }'; }
# Without --full-screen, and with the pointer away from the window: with no
# window manager nobody gives it the keyboard but the window itself.
xdotool mousemove 1910 1070
start_editor "$program" --view "$sample" || { echo "no window:"; cat "$work/editor.log"; exit 1; }
sleep 1.5
xdotool key F11
sleep 1.5
[ "$(size)" = 1920x1080 ] || fail "F11 with no click before it left the window at $(size)"
kill -9 "$editor_pid" 2>/dev/null
wait "$editor_pid" 2>/dev/null
start_editor "$program" --view --full-screen "$sample" || { echo "no window:"; cat "$work/editor.log"; exit 1; }
sleep 1.5
[ "$(size)" = 1920x1080 ] || fail "started full screen at $(size)"
# Idle for longer than the screen saver's time: it stays off.
"$saverstate" timeout 1 >/dev/null
sleep 2
[ "$("$saverstate")" = off ] || fail "the screen saver is $("$saverstate") while the display shows"
# The map's width on the screen: the sand's bounding box.
map_width() {
    import -window root "$work/now.png" 2>/dev/null
    convert "$work/now.png" -alpha off -fill black +opaque 'rgb(255,190,105)' -fill white -opaque 'rgb(255,190,105)' \
        -format '%w' -trim info: 2>/dev/null
}
import -window root "$work/shot.png" 2>/dev/null
filled=$(map_width)
# Keys as a keyboard gives them, to whatever has the focus: nobody clicked.
xdotool key ctrl+minus
sleep 1
smaller=$(map_width)
[ "$smaller" -lt "$filled" ] || fail "Ctrl+- with no click before it left the map at $smaller pixels, not below $filled"
xdotool key ctrl+0
sleep 1
[ "$(map_width)" = "$filled" ] || fail "Ctrl+0 did not fill the screen again: $(map_width), not $filled"
# The sand's bounding box: the map, zoomed to fit the screen.
read -r map_w map_h map_l map_t < <(convert "$work/shot.png" -alpha off -fill black +opaque 'rgb(255,190,105)' \
    -fill white -opaque 'rgb(255,190,105)' -format '%@' info: | tr 'x+' '  ')
[ "$map_w" -gt 800 ] && [ "$map_w" = "$map_h" ] || fail "the map shows as ${map_w}x${map_h}"
# The read-outs' row lies below the map, and on the screen.
[ $((map_t + map_h + 30)) -le 1080 ] || fail "no room for the read-outs below the map at $map_t + $map_h"
grep -q "Qt:\|QXcb" "$work/editor.log" && cat "$work/editor.log"
kill -9 "$editor_pid" 2>/dev/null
wait "$editor_pid" 2>/dev/null
# Gone, even killed, the display holds nothing: the server lets a closed
# client's hold go, and the idle screen saves itself.
sleep 2
[ "$("$saverstate")" = on ] || fail "the screen saver is $("$saverstate") once the display has gone"
stop_xvfb

# A smaller wall screen: the map still fills it, past any zoom step's size.
start_xvfb 1600x1000x24 || exit 1
start_editor "$program" --view --full-screen "$sample" || { echo "no window:"; cat "$work/editor.log"; exit 1; }
sleep 1.5
import -window root "$work/small.png" 2>/dev/null
read -r small_w small_h _ < <(convert "$work/small.png" -alpha off -fill black +opaque 'rgb(255,190,105)' \
    -fill white -opaque 'rgb(255,190,105)' -format '%@' info: | tr 'x+' '  ')
[ "$small_w" -gt 880 ] && [ "$small_w" = "$small_h" ] || fail "on 1600 x 1000 the map shows as ${small_w}x${small_h}"
[ "$failures" -eq 0 ] || exit 1
echo "full screen at ${map_w}x${map_h}, and at ${small_w}x${small_h} on 1600 x 1000"
