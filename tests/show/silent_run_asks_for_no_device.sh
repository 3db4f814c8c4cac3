#!/usr/bin/env bash
# A run with no sound card answered asks the host for no audio device, so a machine without one
# hears nothing of it; a run with a card asks, and says so when there is none.
set -euo pipefail
orv=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
export SDL_AUDIODRIVER=no-such-driver
"$orv" --headless --sound none --seconds 1 >/dev/null 2>"$err"
[ ! -s "$err" ] || { echo "--sound none said: $(cat "$err")"; exit 1; }
"$orv" --headless --sound gus --seconds 1 >/dev/null 2>"$err"
grep -q "no sound output" "$err" || { echo "--sound gus without a device said: $(cat "$err")"; exit 1; }
echo "a silent run opens no audio device"
