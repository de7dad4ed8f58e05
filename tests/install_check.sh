#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a Debian user
# gets: the installed tree and nothing more, a valid desktop entry, the
# installed programs running with the checkout out of reach, and the .deb
# with its contents and dependencies.
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d /tmp/terkep-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

expected='bin/terkep
bin/terkepszerkeszto
share/applications/terkepszerkeszto.desktop
share/bash-completion/completions/terkep
share/doc/terkepszerkeszto/README.md
share/icons/hicolor/256x256/apps/terkepszerkeszto.png
share/man/man1/terkep.1.gz
share/man/man1/terkepszerkeszto.1.gz'

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
actual=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || fail "installed tree differs:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
desktop-file-validate "$prefix/share/applications/terkepszerkeszto.desktop" || fail "desktop entry"
for page in terkep terkepszerkeszto; do
    gzip -t "$prefix/share/man/man1/$page.1.gz" || fail "manual page $page"
done
grep -q '^Exec=terkepszerkeszto %f$' "$prefix/share/applications/terkepszerkeszto.desktop" || fail "the desktop entry passes no file"
for program in "$prefix"/bin/*; do
    ! grep -qF "$source" "$program" || fail "$program names the checkout"
done

# The programs with the checkout hidden under an empty folder.
cp "$source/tests/fixtures/known.bin" "$work/"
mkdir -p "$work/tests" "$work/scripts"
cp "$source/tests/xvfb_window.sh" "$work/tests/"
cp "$source/scripts/xvfb-common" "$work/scripts/"
cat >"$work/installed.sh" <<INSIDE
set -u
# The build folder first: it may lie inside the checkout.
for folder in "$build" "$source"; do mount -t tmpfs tmpfs "\$folder" || exit 3; done
[ -z "\$(ls -A "$source")" ] || exit 3
version=\$("$prefix/bin/terkep" --version) || { echo "terkep --version failed"; exit 1; }
[ "\$version" = "terkep 1.0" ] || { echo "terkep --version: \$version"; exit 1; }
env -u QT_QPA_PLATFORM -u DISPLAY "$prefix/bin/terkep" render "$work/known.bin" "$work/map.png" || { echo "terkep render failed"; exit 1; }
[ "\$(identify -format %wx%h "$work/map.png")" = 800x800 ] || { echo "terkep render: no 800 x 800 picture"; exit 1; }
"$work/tests/xvfb_window.sh" "$prefix/bin/terkepszerkeszto" || { echo "the installed editor shows no map"; exit 1; }
INSIDE
if [ "$(id -u)" -eq 0 ]; then hide=(unshare --mount --propagation private); else hide=(unshare --map-root-user --mount); fi
"${hide[@]}" bash "$work/installed.sh"
case $? in
    0) ;;
    3) echo "NOTE: the checkout could not be hidden here; the programs ran beside it"
       bash -c "$(sed '2,4d' "$work/installed.sh")" || fail "installed programs" ;;
    *) fail "installed programs" ;;
esac

# The package, built from the same build.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/deb/terkepszerkeszto_1.0_*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
    fail "no terkepszerkeszto_1.0_<arch>.deb"
else
    contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort)
    [ "$contents" = "$expected" ] || fail "package contents differ:"$'\n'"$(diff <(echo "$expected") <(echo "$contents"))"
    depends=$(dpkg-deb -f "$deb" Depends)
    for needed in libqt6core6 libqt6gui6 libqt6widgets6 libc6 qt6-qpa-plugins fonts-liberation2; do
        [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
    done
    for field in Maintainer Section Description; do
        [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "no $field field"
    done
    [ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 2 ] || fail "no long description"
    echo "package: $(basename "$deb")"
    echo "Depends: $depends"
fi
exit $failed
