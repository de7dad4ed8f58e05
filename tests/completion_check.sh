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
check "--help " terkep --he
check "--delimiter --format --help --version -d -f -h -v " terkep show -
check "csv json jsonl text tsv " terkep show --format ''
check "csv json jsonl tsv " terkep import -f ''
check "--format=json --format=jsonl " terkep show --format=js
check "json text " terkep check --format ''
check "occupancy " terkep render -f oc
check "--help --version -h -v " terkep -
check "a3 a4 " terkep sheet --paper ''
check "100 20 25 30 40 50 75 " terkep sheet --scale-ratio ''
check "--scale " terkep render --sc
check "--strict " terkep check --st
check "map.bin " terkep show m
check "track.csv " terkep import ''
check "map.bin " terkep import track.csv ''
check "map.bin " terkep check map.bin ''
check "render " terkep help r

# zsh and fish, where they are installed, from their scripts beside it.
folder=$(dirname "$script")
if command -v zsh >/dev/null; then
    zsh -n "$folder/terkep.zsh-completion" || { echo "FAIL: zsh: the script does not parse"; failed=1; }
    mkdir "$work/zsh" && cp "$folder/terkep.zsh-completion" "$work/zsh/_terkep"
    # compinit finds it by its #compdef line, as in Debian's vendor-completions.
    registered=$(HOME=$work zsh -f -c 'fpath=("$1" $fpath); autoload -U compinit; compinit -u -d "$2/zcompdump"
                                       print -r -- ${_comps[terkep]}' zsh "$work/zsh" "$work")
    [ "$registered" = _terkep ] || { echo "FAIL: zsh: compinit gives terkep '$registered'"; failed=1; }
else
    echo "NOTE: zsh is not installed; its completion is not checked"
fi
if command -v fish >/dev/null; then
    # complete -C: what fish offers for a command line, one candidate a line.
    fishes() {
        HOME=$work XDG_CONFIG_HOME=$work/fish-config XDG_DATA_HOME=$work/fish-data \
            fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$folder/terkep.fish-completion" "$1" \
            2>"$work/fish.err" | cut -f 1 | LC_ALL=C sort | tr '\n' ' '
    }
    fish_check() {
        local got
        got=$(fishes "$2")
        [ ! -s "$work/fish.err" ] || { echo "FAIL: fish: terkep ${2#terkep }:"; cat "$work/fish.err"; failed=1; }
        [ "$got" = "$1" ] || { echo "FAIL: fish: terkep ${2#terkep }: '$got', not '$1'"; failed=1; }
    }
    fish_check "check help import render sheet show " "terkep "
    fish_check "csv json jsonl text tsv " "terkep show --format "
    fish_check "a3 a4 " "terkep sheet --paper "
    fish_check "map.bin " "terkep show m"
    fish_check ", ; tab | " "terkep import -d "
else
    echo "NOTE: fish is not installed; its completion is not checked"
fi
exit $failed
