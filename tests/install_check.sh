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
            identify Xvfb xdotool import unshare update-mime-database update-desktop-database xdg-mime mimetype; do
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
            usr/share/zsh/vendor-completions/_terkep usr/share/fish/vendor_completions.d/terkep.fish \
            usr/share/doc/terkep/copyright usr/share/doc/terkep/changelog.gz; do
    contents "$terkep_deb" | grep -qx "$file" || fail "terkep has no $file"
done
desktop=usr/share/applications/example.marsjaroverseny.terkepszerkeszto.desktop
icons=
for size in 16 32 48 64 128 256; do
    icons+=" usr/share/icons/hicolor/${size}x$size/apps/terkepszerkeszto.png"
    icons+=" usr/share/icons/hicolor/${size}x$size/mimetypes/application-x-terkep-map.png"
done
# shellcheck disable=SC2086
for file in usr/bin/terkepszerkeszto $desktop $icons \
            usr/share/icons/hicolor/scalable/apps/terkepszerkeszto.svg \
            usr/share/icons/hicolor/scalable/mimetypes/application-x-terkep-map.svg \
            usr/share/mime/packages/terkepszerkeszto.xml usr/share/thumbnailers/terkep.thumbnailer \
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
desktop-file-validate "$root/$desktop" || fail "desktop entry"
grep -q '^Exec=terkepszerkeszto %f$' "$root/$desktop" || fail "the desktop entry passes no file"
grep -q '^Exec=terkepszerkeszto --view --full-screen --ask-file %f$' "$root/$desktop" \
    || fail "the desktop entry has no display action that asks for a file"
for key in TryExec=terkepszerkeszto StartupNotify=true MimeType=application/x-terkep-map\; 'Keywords=map;'; do
    grep -q "^$key" "$root/$desktop" || fail "the desktop entry has no $key"
done
# The map file's type as a desktop finds it: the MIME database and the
# desktop entries' cache made from the unpacked root alone.
update-mime-database "$root/usr/share/mime" || fail "update-mime-database"
update-desktop-database "$root/usr/share/applications" || fail "update-desktop-database"
mkdir -p "$work/files" "$work/home"
cp "$root/usr/share/doc/terkepszerkeszto/examples/map.bin" "$work/files/map.bin"
cp "$work/files/map.bin" "$work/files/palya.terkep"
mimetypes() {
    HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config XDG_DATA_DIRS=$root/usr/share \
        XDG_CURRENT_DESKTOP=X-Generic xdg-mime "$@"
}
for file in map.bin palya.terkep; do
    type=$(mimetypes query filetype "$work/files/$file")
    [ "$type" = application/x-terkep-map ] || fail "xdg-mime gives $file the type '$type'"
done
opener=$(mimetypes query default application/x-terkep-map)
[ "$opener" = "$(basename "$desktop")" ] || fail "xdg-mime opens a map file with '$opener'"
# The thumbnailer's command, its %s, %i and %o filled in as a file manager
# fills them, gives a picture of the asked size that shows the map's sand.
command=$(sed -n 's/^Exec=//p' "$root/usr/share/thumbnailers/terkep.thumbnailer")
command=${command//%s/128}; command=${command//%i/$work\/files\/map.bin}; command=${command//%o/$work\/thumbnail.png}
# shellcheck disable=SC2086
env -u DISPLAY PATH="$root/usr/bin:$PATH" $command || fail "the thumbnailer: $command"
[ "$(identify -format %m:%wx%h "$work/thumbnail.png" 2>/dev/null)" = PNG:128x128 ] \
    || fail "the thumbnailer gave no 128 x 128 PNG"
sand=$(convert "$work/thumbnail.png" -alpha off -fill black +opaque 'rgb(255,190,105)' -fill white \
       -opaque 'rgb(255,190,105)' -format '%[fx:mean]' info: 2>/dev/null)
awk -v s="${sand:-0}" 'BEGIN { exit !(s > 0.8) }' || fail "the thumbnail shows no map ($sand of it sand)"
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
