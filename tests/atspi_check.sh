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
dbus-run-session -- bash -c '
    # A process group of its own, so that the accessibility bus it starts
    # ends with it.
    XDG_RUNTIME_DIR=$work setsid "$launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
    launcher_pid=$!
    sleep 1
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work XDG_DATA_HOME=$work \
        "$program" >"$work/editor.log" 2>&1 &
    editor=$!
    /usr/bin/python3 "$here/atspi_probe.py"
    status=$?
    kill -9 "$editor" 2>/dev/null
    kill -TERM -- -"$launcher_pid" 2>/dev/null
    exit $status
' 2>&1 | grep -v "^dbus-daemon\|SpiRegistry"
exit "${PIPESTATUS[0]}"
