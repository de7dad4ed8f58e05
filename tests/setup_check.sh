#!/usr/bin/env bash
# scripts/setup for a normal user on a machine without sudo: one line that
# says what to install as root, and exit status 1.
set -u
root=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# A PATH with what setup uses and no sudo.
mkdir "$work/bin"
for tool in bash env id dpkg-query grep; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
run=(env PATH="$work/bin")
[ "$(id -u)" -ne 0 ] || run=(setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups "${run[@]}")
# A copy, which nobody can read wherever the checkout is.
cp "$root/scripts/setup" "$work/setup"
"${run[@]}" bash "$work/setup" run no-such-package-terkep >"$work/out" 2>"$work/err"
status=$?
failed=0
[ $status -eq 1 ] || { echo "FAIL: exit status $status, not 1"; failed=1; }
[ "$(wc -l <"$work/err")" -eq 1 ] || { echo "FAIL: not one line:"; cat "$work/err"; failed=1; }
grep -q 'as root, run: apt-get install no-such-package-terkep$' "$work/err" \
    || { echo "FAIL: the line does not say what to install:"; cat "$work/err"; failed=1; }
[ ! -s "$work/out" ] || { echo "FAIL: it printed:"; cat "$work/out"; failed=1; }
[ $failed -eq 1 ] || echo "setup without sudo: $(cat "$work/err")"
exit $failed
