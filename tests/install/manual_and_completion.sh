#!/usr/bin/env bash
# The manual page and the bash completion say what --help says: every option with its value in
# the page, which troff renders without a warning, and the completion offers the options, the
# words an option takes, files and folders.
set -euo pipefail
orv=$1 manual=$2 completion=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

warnings=$(groff -man -ww -z "$manual" 2>&1)
[ -z "$warnings" ] || fail "troff warns: $warnings"
groff -man -Tascii -P-cbou "$manual" 2>/dev/null | sed 's/^ *//' >"$work/page"
"$orv" --help | grep -oE '^  --[a-z-]+( [^ ]+)?' | sed 's/^  //' >"$work/options"
[ "$(wc -l <"$work/options")" -gt 20 ] || fail "--help lists few options: $(cat "$work/options")"
while read -r option; do
    # A tag narrower than the indent has its text on the same line.
    awk -v tag="$option" 'index($0, tag) == 1 && substr($0, length(tag) + 1, 1) ~ /^( |)$/ {found = 1}
                          END {exit !found}' "$work/page" ||
        fail "the manual page has no entry '$option'"
done <"$work/options"

mkdir -p "$work/files/shots" && touch "$work/files/song.s3m"
cd "$work/files"
complete_line() { # WORDS...: what completing the last word offers, sorted, on one line
    bash -c 'source "$0"; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _orv 2>/dev/null
             printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd" "' "$completion" "$@"
}
while IFS='|' read -r words offered; do
    read -ra argv <<<"$words"
    [ "${words: -1}" = " " ] && argv+=("")
    got=$(complete_line "${argv[@]}")
    [ "$got" = "$offered" ] || fail "completing '$words' offers '$got', not '$offered'"
done <<'CASES'
orv --so|--sound
orv --sb-|--sb-card --sb-irq --sb-port
orv --sound |gus none sb sbpro
orv --filter c|crt
orv --fps |unlimited
orv --seconds |
orv --render-module s|shots song.s3m
orv --screenshot-dir |shots
orv --headless --gus-card |gus none
CASES
echo "the manual page and the completion follow the option table"
