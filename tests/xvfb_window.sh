#!/usr/bin/env bash
# Starts the built editor in a real X server, with the further arguments
# given, and checks from a screenshot that its window shows the sand map.
set -u
program=$1
shift
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../scripts/xvfb-common"
xvfb_test_setup import xdotool

start_xvfb 1280x1024x24 || exit 1
# The X server made here, whatever platform the caller chose for Qt.
# Its recovery file goes to the scratch folder, not to the home folder.
start_editor "$program" "$@" || { echo "no window:"; cat "$work/editor.log"; exit 1; }

# Without a window manager the window keeps its restored size, 696 x 480,
# where the view fits at 50 %: the map's 400 x 400 are an eighth of this screen.
for i in $(seq 1 100); do
    if ! kill -0 "$editor_pid" 2>/dev/null; then
        echo "the editor ended early:"; cat "$work/editor.log"; exit 1
    fi
    import -window root "$work/shot.png" 2>/dev/null || true
    share=$(sand_share "$work/shot.png" 2>/dev/null || echo 0)
    if awk -v s="$share" 'BEGIN { exit !(s > 0.1) }'; then
        echo "sand covers $share of the screen"
        exit 0
    fi
    sleep 0.2
done
echo "no sand map on the screen (share $share)"
exit 1
