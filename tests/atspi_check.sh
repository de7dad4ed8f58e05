#!/usr/bin/env bash
# What a screen reader hears: the editor in a real X server, on a private
# session bus with the AT-SPI bus, walked and listened to with the screen
# readers' own library while real keys drive it.
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../scripts/xvfb-common"
xvfb_test_setup xdotool dbus-run-session
launcher=/usr/libexec/at-spi-bus-launcher
if [ ! -x "$launcher" ] || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "SKIPPED: needs at-spi2-core and python3-pyatspi (scripts/setup test installs them)"
    exit 77
fi
start_xvfb 1280x1024x24 || exit 1
export program here work launcher
# probe MODE: the editor, fresh, on a private session bus with the AT-SPI
# bus, and the probe listening.
probe() {
    dbus-run-session -- bash -c '
        # A process group of its own, so that the accessibility bus it starts
        # ends with it.
        XDG_RUNTIME_DIR=$work setsid "$launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
        launcher_pid=$!
        sleep 1
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work XDG_DATA_HOME=$work/data-$1 \
            "$program" >"$work/editor.log" 2>&1 &
        editor=$!
        /usr/bin/python3 "$here/atspi_probe.py" "$1"
        status=$?
        kill -9 "$editor" 2>/dev/null
        kill -TERM -- -"$launcher_pid" 2>/dev/null
        exit $status
    ' probe "$1" 2>&1 | grep -v "^dbus-daemon\|SpiRegistry"
    return "${PIPESTATUS[0]}"
}
failed=0
# Under a window manager, as a desktop runs it: openbox, which gives the
# window its activation back when a box closes.
if command -v openbox >/dev/null; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    extra_pids="$extra_pids $!"
    sleep 0.5
    echo "-- under openbox"
else
    echo "NOTE: openbox is not installed; the whole walk runs with no window manager"
fi
probe all || failed=1
if command -v openbox >/dev/null; then
    kill $extra_pids 2>/dev/null
    wait $extra_pids 2>/dev/null
    extra_pids=
    echo "-- with no window manager"
    probe placement || failed=1
fi
exit $failed
