#!/usr/bin/env bash
# The ground centre's display in a real X server with no window manager, on
# a 1920 x 1080 screen: F11 makes it cover the screen, the map larger than
# 800 pixels, the read-outs on the screen.
set -u
program=$1
sample=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../scripts/xvfb-common"
xvfb_test_setup xdotool import convert
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

start_xvfb 1920x1080x24 || exit 1
start_editor "$program" --view "$sample" || { echo "no window:"; cat "$work/editor.log"; exit 1; }
sleep 1
xdotool windowfocus --sync "$editor_window" 2>/dev/null || true
xdotool key --window "$editor_window" F11
sleep 1.5
read -r width height < <(xdotool getwindowgeometry --shell "$editor_window" | awk -F= '/WIDTH/ { w = $2 } /HEIGHT/ { h = $2 } END { print w, h }')
[ "$width" = 1920 ] && [ "$height" = 1080 ] || fail "full screen is ${width}x${height}"
import -window root "$work/shot.png" 2>/dev/null
# The sand's bounding box: the map, zoomed to fit the screen.
read -r map_w map_h map_l map_t < <(convert "$work/shot.png" -alpha off -fill black +opaque 'rgb(255,190,105)' \
    -fill white -opaque 'rgb(255,190,105)' -format '%@' info: | tr 'x+' '  ')
[ "$map_w" -gt 800 ] && [ "$map_w" = "$map_h" ] || fail "the map shows as ${map_w}x${map_h}"
# The read-outs' row lies below the map, and on the screen.
[ $((map_t + map_h + 30)) -le 1080 ] || fail "no room for the read-outs below the map at $map_t + $map_h"
grep -q "Qt:\|QXcb" "$work/editor.log" && cat "$work/editor.log"
[ "$failures" -eq 0 ] || exit 1
echo "full screen at ${map_w}x${map_h}"
