#!/usr/bin/env bash
# Runs the test suite of a build once more as a user without root (nobody),
# as a newcomer with a normal account runs it, and checks that the run left
# nothing in its temporary folder. Root starts it:
#   tests/as_user.sh CHECKOUT
# The checkout stays as it is: in a private mount namespace, a folder above
# it that nobody may not enter is covered by an open one holding only the
# checkout, and ctest's own records go to a scratch folder.
set -euo pipefail
root=$(cd "$1" && pwd)
user=nobody
group=$(id -gn "$user")
[ "$(id -u)" -eq 0 ] || { echo "tests/as_user.sh: run as root: it becomes $user"; exit 1; }
command -v setpriv >/dev/null && command -v unshare >/dev/null \
    || { echo "tests/as_user.sh: setpriv and unshare (util-linux) are needed"; exit 1; }

work=$(mktemp -d /tmp/terkep-as-user.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/tmp" "$work/home" "$work/testing" "$work/runtime"
chown "$user:$group" "$work/tmp" "$work/home" "$work/testing" "$work/runtime"
chmod 700 "$work/runtime"

as_user() { setpriv --reuid="$user" --regid="$group" --clear-groups --reset-env -- "$@"; }
# The highest folder on the way to the checkout that the user cannot pass.
closed=
folder=$root
while [ "$folder" != / ]; do
    as_user test -x "$folder" || closed=$folder
    folder=$(dirname "$folder")
done

cat >"$work/inside.sh" <<INSIDE
set -eu
if [ -n "$closed" ]; then
    mkdir "$work/checkout"
    mount --bind "$root" "$work/checkout"
    mount -t tmpfs -o mode=755 tmpfs "$closed"
    mkdir -p "$root"
    mount --move "$work/checkout" "$root"
fi
mkdir -p "$root/build/Testing"
mount --bind "$work/testing" "$root/build/Testing"
exec setpriv --reuid="$user" --regid="$group" --clear-groups --reset-env -- \
    env PATH="$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" LANG=C.UTF-8 \
    ctest --test-dir "$root/build" --output-on-failure --parallel "$(nproc)" --label-exclude package
INSIDE
status=0
unshare --mount --propagation private bash "$work/inside.sh" || status=$?
left=$(cd "$work/tmp" && find . -mindepth 1 -maxdepth 1 | sort)
if [ -n "$left" ]; then
    echo "FAIL: the run as $user left in its temporary folder:"
    echo "$left"
    [ $status -ne 0 ] || status=1
fi
exit $status
