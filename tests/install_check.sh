#!/usr/bin/env bash
# Builds the package as scripts/package builds it and checks it as a Debian
# maintainer would: its contents, lintian, hardening-check, the desktop
# entry and the AppStream metadata; then unpacks it into a scratch root and
# runs both programs from there with the checkout out of reach (the editor
# under Xvfb, with the sample map as its argument). It installs nothing and
# writes nothing in the checkout: without a tool it needs it is skipped.
set -u
source=$(cd "$1" && pwd)
for tool in dpkg-buildpackage dpkg-checkbuilddeps dh lintian hardening-check desktop-file-validate appstreamcli \
            identify Xvfb xdotool import unshare; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/setup test installs it)"; exit 77; }
done
(cd "$source" && dpkg-checkbuilddeps) || { echo "SKIPPED: the build dependencies are not installed"; exit 77; }
work=$(mktemp -d /tmp/terkep-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

debs=$("$source/scripts/package" --no-setup "$work/package" 2>"$work/package.log" | tail -n 2)
terkep_deb=$(echo "$debs" | head -n 1)
editor_deb=$(echo "$debs" | tail -n 1)
if [ ! -f "$terkep_deb" ] || [ ! -f "$editor_deb" ]; then
    cat "$work/package.log"
    echo "FAIL: scripts/package made no packages"
    exit 1
fi
out=$(dirname "$editor_deb")
echo "packages: $(cd "$out" && ls ./*.deb | tr '\n' ' ')"
(cd "$out" && sha256sum ./*.deb) >"$work/first.sha256"
root=$work/root
for deb in "$terkep_deb" "$editor_deb"; do dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x $deb"; done

# What a user of each package needs is there; later additions are welcome.
contents() { dpkg-deb -c "$1" | awk '{ print $6 }' | sed 's|^\./||'; }
for file in usr/bin/terkep usr/share/man/man1/terkep.1.gz usr/share/bash-completion/completions/terkep \
            usr/share/doc/terkep/copyright usr/share/doc/terkep/changelog.gz; do
    contents "$terkep_deb" | grep -qx "$file" || fail "terkep has no $file"
done
for file in usr/bin/terkepszerkeszto usr/share/applications/terkepszerkeszto.desktop \
            usr/share/icons/hicolor/48x48/apps/terkepszerkeszto.png \
            usr/share/icons/hicolor/128x128/apps/terkepszerkeszto.png \
            usr/share/icons/hicolor/256x256/apps/terkepszerkeszto.png \
            usr/share/icons/hicolor/scalable/apps/terkepszerkeszto.svg \
            usr/share/metainfo/example.marsjaroverseny.terkepszerkeszto.metainfo.xml \
            usr/share/man/man1/terkepszerkeszto.1.gz \
            usr/share/doc/terkepszerkeszto/copyright usr/share/doc/terkepszerkeszto/changelog.gz \
            usr/share/doc/terkepszerkeszto/README.md.gz usr/share/doc/terkepszerkeszto/docs/screenshot.png \
            usr/share/doc/terkepszerkeszto/examples/map.bin; do
    contents "$editor_deb" | grep -qx "$file" || fail "terkepszerkeszto has no $file"
done
! contents "$editor_deb" | grep -q '^usr/bin/terkep$' || fail "the editor's package holds terkep too"
stray=$(cd "$root" && find . ! -type d | grep -v -e '^\./usr/bin/' -e '^\./usr/share/')
[ -z "$stray" ] || fail "files outside /usr/bin and /usr/share: $stray"
# Every picture the packaged README shows is packaged beside it.
for picture in $(zcat "$root/usr/share/doc/terkepszerkeszto/README.md.gz" | grep -o '](docs/[^)]*)' | sed 's/^](//; s/)$//'); do
    [ -f "$root/usr/share/doc/terkepszerkeszto/$picture" ] || fail "the README shows $picture, which is not packaged"
done

# Debian's own checks, on the source and every binary package.
lintian --display-info --pedantic --tag-display-limit 0 "$out"/*.changes >"$work/lintian.txt" 2>&1
grep -v 'running with root privileges' "$work/lintian.txt"
! grep -q '^[EW]: ' "$work/lintian.txt" || fail "lintian reports errors or warnings"
# Debian 12's C library starts every program without the control-flow
# protection note, so no program built on it passes that one check.
hardening-check --nocfprotection "$root"/usr/bin/* || fail "hardening-check"
desktop-file-validate "$root/usr/share/applications/terkepszerkeszto.desktop" || fail "desktop entry"
grep -q '^Exec=terkepszerkeszto %f$' "$root/usr/share/applications/terkepszerkeszto.desktop" \
    || fail "the desktop entry passes no file"
grep -q '^Exec=terkepszerkeszto --view --full-screen %f$' "$root/usr/share/applications/terkepszerkeszto.desktop" \
    || fail "the desktop entry has no display action"
appstreamcli validate --no-net "$root/usr/share/metainfo/"*.metainfo.xml || fail "AppStream metadata"
for page in "$root"/usr/share/man/man1/*.1.gz; do
    # The pages are UTF-8 (ő, ű): rendered in a UTF-8 locale, whatever the caller's is.
    [ -z "$(LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)" ] || fail "manual page $(basename "$page") has warnings"
done
zcat "$root/usr/share/doc/terkepszerkeszto/changelog.gz" | head -n 1 | grep -q '^terkepszerkeszto (1\.0) ' \
    || fail "the changelog does not begin with this version"
has() { [[ ", $1," == *", $2"[\ ,]* ]]; }
depends=$(dpkg-deb -f "$terkep_deb" Depends)
for needed in libqt6core6 libqt6gui6 libc6 qt6-qpa-plugins fonts-liberation2; do
    has "$depends" "$needed" || fail "terkep's Depends lacks $needed: $depends"
done
! has "$depends" libqt6widgets6 || fail "terkep depends on QtWidgets: $depends"
echo "terkep Depends: $depends"
depends=$(dpkg-deb -f "$editor_deb" Depends)
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libc6 qt6-qpa-plugins fonts-liberation2 qt6-translations-l10n \
    qt6-wayland; do
    has "$depends" "$needed" || fail "terkepszerkeszto's Depends lacks $needed: $depends"
done
recommends=$(dpkg-deb -f "$editor_deb" Recommends)
for wanted in terkep; do
    has "$recommends" "$wanted" || fail "terkepszerkeszto does not recommend $wanted: $recommends"
done
echo "terkepszerkeszto Depends: $depends"

# Built again from the same tree, the packages are the same to the byte.
"$source/scripts/package" --no-setup "$work/package" >/dev/null 2>"$work/package2.log" || { cat "$work/package2.log"; fail "the second build"; }
(cd "$out" && sha256sum ./*.deb) >"$work/second.sha256"
cat "$work/second.sha256"
cmp -s "$work/first.sha256" "$work/second.sha256" || { diff "$work/first.sha256" "$work/second.sha256"; fail "two builds differ"; }

# The programs from the scratch root, with the checkout hidden under an empty folder.
mkdir -p "$work/tests" "$work/scripts"
cp "$source/tests/xvfb_window.sh" "$work/tests/"
cp "$source/scripts/xvfb-common" "$work/scripts/"
mkdir -p "$work/debian-tests" "$work/autopkgtest"
cp "$source/debian/tests/terkep" "$source/debian/tests/editor" "$work/debian-tests/"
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
# The packages' own autopkgtests, on the unpacked root.
PATH=$root/usr/bin:\$PATH TERKEP_SAMPLE=$sample AUTOPKGTEST_TMP=$work/autopkgtest sh "$work/debian-tests/terkep" >"$work/autopkgtest.log" 2>&1 \
    || { cat "$work/autopkgtest.log"; echo "the terkep autopkgtest failed"; exit 1; }
PATH=$root/usr/bin:\$PATH TERKEP_SAMPLE=$sample AUTOPKGTEST_TMP=$work/autopkgtest sh "$work/debian-tests/editor" >>"$work/autopkgtest.log" 2>&1 \
    || { cat "$work/autopkgtest.log"; echo "the editor autopkgtest failed"; exit 1; }
tail -n 1 "$work/autopkgtest.log"
INSIDE
if [ "$(id -u)" -eq 0 ]; then hide=(unshare --mount --propagation private); else hide=(unshare --map-root-user --mount); fi
beside() { bash -c "$(sed '2,5d' "$work/installed.sh")" || fail "installed programs"; }
# A chroot or a container may refuse namespaces: then the checkout stays in
# sight, and the programs run beside it.
if ! refused=$("${hide[@]}" true 2>&1); then
    echo "NOTE: ${hide[*]} is refused here (${refused:-no reason given}); the programs run beside the checkout"
    beside
else
    "${hide[@]}" bash "$work/installed.sh"
    case $? in
        0) ;;
        3) echo "NOTE: the checkout could not be hidden here; the programs ran beside it"
           beside ;;
        *) fail "installed programs" ;;
    esac
fi
exit $failed
