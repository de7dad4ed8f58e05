#!/usr/bin/env bash
# What bash completes for terkep, from the completion script as installed.
set -u
script=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && touch map.bin track.csv
failed=0
# complete WORDS... : what completing the last word offers.
check() {
    local expected=$1
    shift
    local got
    got=$(bash --norc -c '
        source "$0"
        COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _terkep
        printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' "$script" "$@")
    if [ "$got" != "$expected" ]; then
        echo "FAIL: terkep ${*:2}: '$got', not '$expected'"
        failed=1
    fi
}
check "sheet show " terkep s
check "check " terkep ch
check "--help --help-all " terkep --he
check "--delimiter --format --help --help-all --version -d -f -h -v " terkep show -
check "csv json jsonl text tsv " terkep show --format ''
check "csv json jsonl tsv " terkep import -f ''
check "--format=json --format=jsonl " terkep show --format=js
check "json text " terkep check --format ''
check "occupancy " terkep render -f oc
check "--help --help-all --version -h -v " terkep -
check "a3 a4 " terkep sheet --paper ''
check "100 20 25 30 40 50 75 " terkep sheet --scale-ratio ''
check "--scale " terkep render --sc
check "--strict " terkep check --st
check "map.bin " terkep show m
check "track.csv " terkep import ''
check "map.bin " terkep import track.csv ''
check "map.bin " terkep check map.bin ''
check "render " terkep help r
exit $failed
