#!/usr/bin/env bash
# A killed editor's work is taken over in the next one's real window, and the
# window manager's first close request then asks about saving, as it should.
set -u
program=$1
editorprocess=$2
wmclose=$3
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../scripts/xvfb-common"
xvfb_test_setup xdotool

# The program's own boxes are titled with its name.
box() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$editor_pid" --name kepszerkeszto 2>/dev/null); do
        [ "$(xdotool getwindowname "$w")" = terkepszerkeszto ] && { echo "$w"; return 0; }
    done
    return 1
}
wait_box() {
    local i
    for i in $(seq 1 100); do
        box && return 0
        sleep 0.1
    done
    return 1
}
# Clicks the button whose centre lies this far from the box's right and
# bottom edges.
click_in_box() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + WIDTH - $2)) $((Y + HEIGHT - $3)) click 1
}

# Work typed into a row, then the editor killed as a crash would end it; its
# row is still being typed (a name, no position yet).
XDG_DATA_HOME=$work QT_QPA_PLATFORM=offscreen "$editorprocess" type "szikla 9" >"$work/typist.out" &
typist_pid=$!
extra_pids=$typist_pid
for i in $(seq 1 100); do grep -q '^ready ' "$work/typist.out" && break; sleep 0.1; done
grep -q '^ready ' "$work/typist.out" || { echo "the typing editor never kept its work"; exit 1; }
kill -9 "$typist_pid"
wait "$typist_pid" 2>/dev/null
typist_pid=
extra_pids=
left=$(sed -n 's/^ready //p' "$work/typist.out")

start_xvfb 1280x1024x24 || exit 1
start_editor "$program" || { echo "no window:"; cat "$work/editor.log"; exit 1; }
offer=$(wait_box) || { echo "the left work was not offered"; exit 1; }
click_in_box "$offer" 137 24 # Yes
for i in $(seq 1 50); do box >/dev/null || break; sleep 0.1; done
if other=$(box); then
    import -window root "$work/shot.png" 2>/dev/null
    echo "a box stays open after the offer was taken ($other)"
    exit 1
fi

"$wmclose" "$editor_window" || { echo "the close request could not be sent"; exit 1; }
question=$(wait_box) || { echo "the first close request was ignored"; exit 1; }
click_in_box "$question" 138 24 # No (of Yes, No, Cancel): close without saving
for i in $(seq 1 50); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$editor_pid" 2>/dev/null; then
    echo "the editor is still running after No"
    exit 1
fi
wait "$editor_pid"
status=$?
editor_pid=
[ "$status" -eq 0 ] || { echo "the editor ended with $status:"; cat "$work/editor.log"; exit 1; }
# Closed without saving, the work it took over is given up.
[ ! -e "$left" ] || { echo "the recovery file $left is still there"; exit 1; }
echo "the first close asked, and No closed the window"
