#!/usr/bin/env bash
# The manual pages as man shows them: no warnings, and every option in
# terkep's synopsis one that its command takes, written as one word, so that
# a user who copies the synopsis gets a command line terkep reads.
set -u
docs=$1
terkep=$2
command -v man >/dev/null || { echo "SKIPPED: man is not installed (scripts/setup test installs it)"; exit 77; }
export LC_ALL=C.UTF-8 MANWIDTH=200
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for page in "$docs"/terkep.1 "$docs"/terkepszerkeszto.1; do
    warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

synopsis=$(man -l "$docs/terkep.1" 2>/dev/null | grep -E '^ +(show|check|render|sheet|import) ')
[ "$(printf '%s\n' "$synopsis" | wc -l)" -eq 5 ] || fail "the synopsis of terkep.1 does not name its five commands"
while read -r command rest; do
    help=$("$terkep" "$command" --help)
    for option in $(printf '%s\n' "$rest" | grep -oE -- '--[a-z-]+'); do
        printf '%s\n' "$help" | grep -qE -- "(^|[ ,])$option( |$)" || fail "$command: the synopsis gives $option"
    done
    # Each bracketed option stands apart from the next.
    case $rest in *"]["*) fail "$command: options run together in '$rest'" ;; esac
done <<<"$synopsis"
[ "$failures" -eq 0 ] || exit 1
echo "the manual pages hold"
