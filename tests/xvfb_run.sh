#!/usr/bin/env bash
# Runs a test program in a real X server instead of the offscreen platform.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v Xvfb >/dev/null; then
    echo "SKIPPED: Xvfb is not installed (scripts/setup test installs it)"
    exit 77
fi
. "$here/../scripts/xvfb-common"
trap stop_xvfb EXIT
start_xvfb 1280x1024x24 || exit 1
QT_QPA_PLATFORM=xcb "$@"
