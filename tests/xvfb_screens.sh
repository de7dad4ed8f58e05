#!/usr/bin/env bash
# The real editor on the screens organisers carry: high-DPI scale factors and
# small laptop screens. On each, the whole layout must lie on the screen, and
# a right click at a device pixel must add the e-cube of the whole centimetre
# under it, also at the map's last row and column.
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../scripts/xvfb-common"
xvfb_test_setup xdotool
failures=0
fail() { echo "FAIL ($screen at $scale): $*"; failures=$((failures + 1)); }

# The sand's bounding box on a screenshot: width height left top.
sand_box() {
    convert "$1" -alpha off -fill black +opaque 'rgb(255,190,105)' -fill white -opaque 'rgb(255,190,105)' \
        -format '%@' info: | tr 'x+' '  '
}

# One screen: its size in device pixels and Qt's scale factor.
check_screen() {
    screen=$1 scale=$2
    local width=${screen%x*} height=${screen#*x}
    rm -rf "$work/terkepszerkeszto"
    # A second try when the first server or editor does not come up: on a
    # busy machine Xvfb may not survive its start.
    local attempt started=
    for attempt in 1 2; do
        start_xvfb "${screen}x24" || continue
        QT_SCALE_FACTOR=$scale start_editor "$program" && { started=1; break; }
        stop_editor_and_xvfb
    done
    if [ -z "$started" ]; then
        fail "no window: $(cat "$work/editor.log")"
        return
    fi
    local window=$editor_window
    # As maximised, with no window manager: the window takes the screen.
    xdotool windowmove "$window" 0 0 windowsize "$window" "$width" "$height"
    sleep 1
    import -window root "$work/shot.png" 2>/dev/null

    local map_w map_h map_l map_t zoom
    read -r map_w map_h map_l map_t < <(sand_box "$work/shot.png")
    # The zoom step the map is shown at, from its size on the screen.
    zoom=$(awk -v w="$map_w" -v s="$scale" 'BEGIN {
        n = split("0.5 0.67 0.75 0.8 0.9 1 1.25 1.5 2", steps, " "); best = 0; err = 1e9
        for (i = 1; i <= n; i++) { d = w - 800 * steps[i] * s; if (d < 0) d = -d; if (d < err) { err = d; best = steps[i] } }
        if (err > 2) best = "none"; print best }')
    if [ "$zoom" = none ] || [ "$map_w" != "$map_h" ]; then
        fail "the map shows as ${map_w}x${map_h}, at no zoom step"
        stop_editor_and_xvfb
        return
    fi
    # The whole layout, map, read-outs, hints, buttons and grid, on the screen.
    if ! awk -v z="$zoom" -v s="$scale" -v W="$width" -v H="$height" \
        'BEGIN { exit !(int(1145 * z + 0.5) * s <= W + 1 && int(841 * z + 0.5) * s <= H + 1) }'; then
        fail "the layout at ${zoom} does not fit ${screen}"
    fi
    echo "$screen at $scale: the map is shown at zoom $zoom, ${map_w} x ${map_h} device pixels at $map_l,$map_t"

    # Right clicks at device pixels: for each cell asked for, the pixel in
    # or just before it whose position in map centimetres has the largest
    # fraction (rounding would give the next centimetre), and the map's
    # very last pixel. The map's left and top in Qt's pixels are its place
    # in the layout.
    local origin n=0 cell column row x y want_x want_y
    origin=$(awk -v z="$zoom" 'BEGIN { print int(15 * z + 0.5) }')
    for cell in "400 200" "123 456" "0 0" "last last"; do
        read -r column row <<<"$cell"
        read -r x want_x < <(pick "$origin" "$column" "$zoom" "$scale")
        read -r y want_y < <(pick "$origin" "$row" "$zoom" "$scale")
        xdotool mousemove "$x" "$y" sleep 0.2 click 3
        n=$((n + 1))
        local expected="\"e-kocka $n\",\"$want_x\",\"$((800 - want_y))\""
        for i in $(seq 1 40); do
            grep -qF "$expected" "$work"/terkepszerkeszto/recovery-*.json 2>/dev/null && break
            sleep 0.1
        done
        grep -qF "$expected" "$work"/terkepszerkeszto/recovery-*.json 2>/dev/null \
            || fail "a right click at device pixel $x,$y did not add $expected: $(head -c 200 "$work"/terkepszerkeszto/recovery-*.json 2>/dev/null)"
    done
    # The first row's object, e-kocka 1 at X 400, Y 600, is the current row's:
    # framed in its own colour on the screen, 4 map pixels off its 4 cm box.
    sleep 0.3
    import -window root "$work/placed.png" 2>/dev/null
    local frame expected_frame
    frame=$(convert "$work/placed.png" -alpha off -fill black +opaque 'rgb(0,120,255)' -fill white \
        -opaque 'rgb(0,120,255)' -format '%@' info: | tr 'x+' '  ')
    expected_frame=$(awk -v o="$origin" -v z="$zoom" -v s="$scale" \
        'BEGIN { printf "%d %d %d %d", (o + 394 * z) * s, (o + 406 * z) * s, (o + 194 * z) * s, (o + 206 * z) * s }')
    if ! awk -v f="$frame" -v e="$expected_frame" 'BEGIN {
            split(f, a, " "); split(e, b, " ")
            w = a[1]; h = a[2]; l = a[3]; t = a[4]
            ok = w > 4 && h > 4
            ok = ok && (l - b[1]) ^ 2 <= 9 && (l + w - b[2]) ^ 2 <= 9 && (t - b[3]) ^ 2 <= 9 && (t + h - b[4]) ^ 2 <= 9
            exit !ok }'; then
        fail "the current row's frame shows at ${frame:-nowhere}, not at $expected_frame (left right top bottom)"
    fi
    # What the organiser sees now, for anyone who runs this with the variable set.
    [ -n "${TERKEP_SCREENSHOTS:-}" ] && import -window root "$TERKEP_SCREENSHOTS/screen-$screen-$scale-placed.png" 2>/dev/null
    stop_editor_and_xvfb
}

# The device pixel to click for map cell c (or "last": the map's last pixel)
# and the cell it must land on: map origin o in Qt's pixels, zoom z, scale s.
pick() {
    awk -v o="$1" -v c="$2" -v z="$3" -v s="$4" 'BEGIN {
        if (c == "last") {
            d = (o + 800 * z) * s; e = int(d); if (e == d) e--
            print e, int((e / s - o) / z); exit
        }
        best = -1
        for (t = c; t >= 0 && best < 0; t--) {
            for (e = int((o + t * z) * s); e <= (o + (t + 1) * z) * s; e++) {
                p = (e / s - o) / z; f = p - int(p)
                if (int(p) == t && f >= 0.5 && f > bestf) { best = e; bestf = f; cell = t }
            }
        }
        if (best < 0) { best = int((o + (c + 0.5) * z) * s); cell = int((best / s - o) / z) }
        print best, cell
    }'
}

stop_editor_and_xvfb() {
    kill -9 "$editor_pid" 2>/dev/null
    wait "$editor_pid" 2>/dev/null
    editor_pid=
    stop_xvfb
}

check_screen 2560x1700 1.25
check_screen 2560x1700 1.5
check_screen 2400x1800 2
check_screen 1366x700 1
check_screen 1920x1040 1.5
[ "$failures" -eq 0 ] || exit 1
echo "every screen shows the whole layout, and every click lands on its centimetre"
