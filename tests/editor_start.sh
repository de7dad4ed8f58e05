#!/usr/bin/env bash
# Starts the built editor as a user or a file manager would: with --help and
# --version and no display at all, with wrong command lines, and in a real
# X server with a map file, a missing file and a FIFO as its argument.
set -u
program=$1
fixtures=$2
here=$(cd "$(dirname "$0")" && pwd)
failed=0
fail() { echo "FAIL: $*"; failed=1; }

nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@"; }
out=$(nodisplay --version 2>&1); status=$?
[ $status -eq 0 ] && [ "$out" = "terkepszerkeszto 1.0" ] || fail "--version: $status, $out"
out=$(nodisplay --help 2>&1); status=$?
[ $status -eq 0 ] && [[ $out == *"[FILE]"* ]] && [[ $out == *"--view"* ]] || fail "--help: $status, $out"
# No display at all: one line that says so, not Qt's abort.
out=$(nodisplay "$fixtures/known.bin" 2>&1); status=$?
[ $status -eq 1 ] && [ "$out" = "terkepszerkeszto: needs a graphical session, and neither DISPLAY nor WAYLAND_DISPLAY is set" ] \
    || fail "no display: $status, $out"
# A session whose displays cannot be used: one line naming what was tried, never an abort.
runtime=$(mktemp -d)
out=$(env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-gone XDG_RUNTIME_DIR=$runtime \
      "$program" "$fixtures/known.bin" 2>&1); status=$?
rmdir "$runtime"
[ $status -eq 1 ] && [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] \
    && [[ $out == "terkepszerkeszto: no usable display: tried Wayland at WAYLAND_DISPLAY=wayland-gone ("* ]] \
    || fail "a Wayland session with no usable compositor: $status, $out"
out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:99999 "$program" "$fixtures/known.bin" 2>&1); status=$?
[ $status -eq 1 ] && [ "$out" = "terkepszerkeszto: no usable display: tried X11 at DISPLAY=:99999 (no X server answers)" ] \
    || fail "an X display nobody serves: $status, $out"
for wrong in "--bogus" "a.bin b.bin" "--view"; do
    # shellcheck disable=SC2086
    out=$(nodisplay $wrong 2>&1); status=$?
    [ $status -eq 2 ] && [[ $out == *"Usage: terkepszerkeszto [--view] [FILE]"* ]] || fail "$wrong: $status, $out"
done
out=$(nodisplay --view 2>&1)
[[ $out == *"--view needs the map file to show"* ]] || fail "--view alone: $out"

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "SKIPPED: the real-window part needs Xvfb and xdotool (scripts/setup test installs them)"
    [ $failed -eq 0 ] && exit 77 || exit 1
fi
. "$here/../scripts/xvfb-common"
work=$(mktemp -d)
editor_pid=
cleanup() { [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null; stop_xvfb; rm -rf "$work"; }
trap cleanup EXIT
start_xvfb 1280x1024x24 || exit 1

start() {
    start_editor "$program" "$1" && return 0
    # On a busy machine the X server itself may not survive: a new one, once.
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "NOTE: the X server ended; starting another"
        stop_xvfb
        start_xvfb 1280x1024x24 && start_editor "$program" "$1" && return 0
    fi
    fail "$1: no window"
    cat "$work/editor.log"
    return 1
}
# Waits for the error box, captioned with the program's name. xdotool matches
# names loosely, and Qt keeps an unmapped window of that name too, so the
# visible ones are compared here. Waited for up to ten seconds (a busy
# machine), or as many tenths as asked.
error_box() {
    local w
    for _ in $(seq 1 "${1:-100}"); do
        for w in $(xdotool search --onlyvisible --pid "$editor_pid" --name 'kepszerkeszto' 2>/dev/null); do
            [ "$(xdotool getwindowname "$w")" = terkepszerkeszto ] && return 0
        done
        sleep 0.1
    done
    return 1
}
stop() { kill "$editor_pid" 2>/dev/null; wait "$editor_pid" 2>/dev/null; editor_pid=; }

# The map file opens: the rock of known.bin at (250, 500), 30 cm wide, has
# the left end of its circle at map point (235, 500).
if start "$fixtures/known.bin"; then
    place_editor
    rock_x=$(map_screen_x 235) rock_y=$(map_screen_y 500)
    shown=
    for _ in $(seq 1 30); do
        sleep 0.2
        import -window root "$work/shot.png" 2>/dev/null || continue
        shown=$(convert "$work/shot.png" -format "%[pixel:p{$rock_x,$rock_y}]" info:)
        [ "$shown" = black ] || [ "$shown" = "srgb(0,0,0)" ] && break
    done
    [ "$shown" = black ] || [ "$shown" = "srgb(0,0,0)" ] || fail "known.bin: the rock is not drawn ($shown)"
    error_box 30 && fail "known.bin: an error box"
    stop
fi
# A missing file and a FIFO: the error box, and the window goes on.
mkfifo "$work/fifo.bin"
for argument in "$work/missing.bin" "$work/fifo.bin"; do
    if start "$argument"; then
        error_box || fail "$argument: no error box"
        kill -0 "$editor_pid" 2>/dev/null || fail "$argument: the editor ended"
        stop
    fi
done

# The desktop's display action, started from a menu with no file: the open
# dialog, in Hungarian; Escape quits with status 0, a chosen file is shown.
action=$(sed -n '/^\[Desktop Action megjelenites\]/,/^\[/s/^Exec=terkepszerkeszto //p' \
         "$here/../resources/example.marsjaroverseny.terkepszerkeszto.desktop")
read -r -a action <<<"${action% %f}"
ask() {
    QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work XDG_DATA_HOME=$work XDG_CONFIG_HOME=$work \
        "$program" "${action[@]}" >"$work/ask.log" 2>&1 &
    editor_pid=$!
    dialog=
    for _ in $(seq 1 100); do
        dialog=$(xdotool search --onlyvisible --pid "$editor_pid" --name 'Megnyitás' 2>/dev/null | head -n 1)
        [ -n "$dialog" ] && break
        kill -0 "$editor_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$dialog" ] || { fail "the display action: no open dialog ($(cat "$work/ask.log"))"; stop; return 1; }
    sleep 0.3
    xdotool windowfocus --sync "$dialog" 2>/dev/null
}
ended() {
    for _ in $(seq 1 50); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$editor_pid" 2>/dev/null; then stop; return 1; fi
    wait "$editor_pid"; local status=$?; editor_pid=; return $status
}
if ask; then
    xdotool key --window "$dialog" Escape
    ended; status=$?
    [ $status -eq 0 ] || fail "the display action: Cancel gave status $status"
fi
if ask; then
    xdotool type --window "$dialog" "$fixtures/known.bin"
    xdotool key --window "$dialog" Return
    shown=
    for _ in $(seq 1 50); do
        shown=$(xdotool search --onlyvisible --pid "$editor_pid" --name 'known.bin' 2>/dev/null | head -n 1)
        [ -n "$shown" ] && break
        sleep 0.1
    done
    [ -n "$shown" ] || fail "the display action: the chosen file is not shown"
    stop
fi
exit $failed
