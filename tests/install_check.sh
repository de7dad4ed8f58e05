#!/usr/bin/env bash
# Builds the package as scripts/package builds it and checks it as a Debian
# maintainer would: its contents, lintian, hardening-check, the desktop
# entry and the AppStream metadata; then unpacks it into a scratch root and
# runs both programs from there with the checkout out of reach (the editor
# under Xvfb, with the sample map as its argument).
set -u
source=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/terkep-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

deb=$("$source/scripts/package" 2>"$work/package.log" | tail -n 1)
if [ ! -f "$deb" ]; then
    cat "$work/package.log"
    echo "FAIL: scripts/package made no package"
    exit 1
fi
echo "package: $(basename "$deb")"
root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"

# What a user of the package needs is there; later additions are welcome.
for file in usr/bin/terkep usr/bin/terkepszerkeszto \
            usr/share/applications/terkepszerkeszto.desktop \
            usr/share/icons/hicolor/256x256/apps/terkepszerkeszto.png \
            usr/share/metainfo/example.marsjaroverseny.terkepszerkeszto.metainfo.xml \
            usr/share/man/man1/terkep.1.gz usr/share/man/man1/terkepszerkeszto.1.gz \
            usr/share/bash-completion/completions/terkep \
            usr/share/doc/terkepszerkeszto/copyright usr/share/doc/terkepszerkeszto/changelog.gz \
            usr/share/doc/terkepszerkeszto/examples/map.bin; do
    [ -f "$root/$file" ] || fail "the package has no $file"
done
stray=$(cd "$root" && find . ! -type d | grep -v -e '^\./usr/bin/' -e '^\./usr/share/')
[ -z "$stray" ] || fail "files outside /usr/bin and /usr/share: $stray"

# Debian's own checks.
lintian --display-info --pedantic --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1
grep -v 'running with root privileges' "$work/lintian.txt"
! grep -q '^[EW]: ' "$work/lintian.txt" || fail "lintian reports errors or warnings"
# Debian 12's C library starts every program without the control-flow
# protection note, so no program built on it passes that one check.
hardening-check --nocfprotection "$root"/usr/bin/* || fail "hardening-check"
desktop-file-validate "$root/usr/share/applications/terkepszerkeszto.desktop" || fail "desktop entry"
grep -q '^Exec=terkepszerkeszto %f$' "$root/usr/share/applications/terkepszerkeszto.desktop" \
    || fail "the desktop entry passes no file"
appstreamcli validate --no-net "$root/usr/share/metainfo/"*.metainfo.xml || fail "AppStream metadata"
for page in "$root"/usr/share/man/man1/*.1.gz; do
    # The pages are UTF-8 (ő, ű): rendered in a UTF-8 locale, whatever the caller's is.
    [ -z "$(LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)" ] || fail "manual page $(basename "$page") has warnings"
done
zcat "$root/usr/share/doc/terkepszerkeszto/changelog.gz" | head -n 1 | grep -q '^terkepszerkeszto (1\.0) ' \
    || fail "the changelog does not begin with this version"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libc6 qt6-qpa-plugins fonts-liberation2; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done
[[ $(dpkg-deb -f "$deb" Recommends) == *qt6-translations-l10n* ]] || fail "the translations are not recommended"
echo "Depends: $depends"

# The programs from the scratch root, with the checkout hidden under an empty folder.
mkdir -p "$work/tests" "$work/scripts"
cp "$source/tests/xvfb_window.sh" "$work/tests/"
cp "$source/scripts/xvfb-common" "$work/scripts/"
sample=$root/usr/share/doc/terkepszerkeszto/examples/map.bin
cat >"$work/installed.sh" <<INSIDE
set -u
for folder in "$source/build" "$source/build-package" "$source"; do
    [ -d "\$folder" ] && { mount -t tmpfs tmpfs "\$folder" || exit 3; }
done
[ -z "\$(ls -A "$source")" ] || exit 3
terkep=$root/usr/bin/terkep
version=\$("\$terkep" --version) || { echo "terkep --version failed"; exit 1; }
[ "\$version" = "terkep 1.0" ] || { echo "terkep --version: \$version"; exit 1; }
report=\$("\$terkep" check --strict "$sample") || { echo "the sample map has warnings: \$report"; exit 1; }
[ "\$report" = "$sample: 12 rocks, 20 e-cubes, 0 warnings" ] || { echo "the sample map: \$report"; exit 1; }
env -u DISPLAY QT_QPA_PLATFORM=xcb "\$terkep" render "$sample" "$work/map.png" || { echo "terkep render failed"; exit 1; }
[ "\$(identify -format %wx%h "$work/map.png")" = 800x800 ] || { echo "terkep render: no 800 x 800 picture"; exit 1; }
"$work/tests/xvfb_window.sh" "$root/usr/bin/terkepszerkeszto" "$sample" || { echo "the installed editor shows no map"; exit 1; }
INSIDE
if [ "$(id -u)" -eq 0 ]; then hide=(unshare --mount --propagation private); else hide=(unshare --map-root-user --mount); fi
"${hide[@]}" bash "$work/installed.sh"
case $? in
    0) ;;
    3) echo "NOTE: the checkout could not be hidden here; the programs ran beside it"
       bash -c "$(sed '2,5d' "$work/installed.sh")" || fail "installed programs" ;;
    *) fail "installed programs" ;;
esac
exit $failed
