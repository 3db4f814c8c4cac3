#!/usr/bin/env bash
# The window's controls, typed on a private X server's keyboard: pause, seek forward and back,
# step and jump to the next segment, with an F12 screenshot after each. Every one must be the
# very picture that a headless run's screenshot at the same show time takes. Keys wait in order
# and the pause comes first, so the machine's speed changes only when the pause falls.
set -euo pipefail
orv=$1
command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
    { echo "no Xvfb or xdotool: skipped"; exit 77; }
dir=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb"; rm -rf "$dir"' EXIT
mkdir "$dir/window" "$dir/headless"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$dir/display")"

"$orv" --sound gus --deterministic --scale 1 --start 40 --screenshot-dir "$dir/window" \
    >/dev/null 2>"$dir/log" &
show=$!
xdotool search --sync --name '^orv$' >/dev/null
xdotool mousemove 640 512
xdotool key --delay 50 space F12 Right Right F12 Left F12 period period F12 Next F12 \
    Prior Prior F12
# The six screenshots are written while paused; then Escape ends the show.
for _ in $(seq 600); do [ "$(grep -c '^orv: screenshot' "$dir/log")" -ge 6 ] && break; sleep 0.1; done
xdotool key Escape
wait "$show"

mapfile -t times < <(sed -n 's/^orv: screenshot .* at \([0-9.]*\) s$/\1/p' "$dir/log")
[ "${#times[@]}" -eq 6 ] || { echo "the window wrote ${#times[@]} screenshots, not 6"; cat "$dir/log"; exit 1; }
echo "window screenshots at ${times[*]} s"
list=$(IFS=,; echo "${times[*]}")
last=$(printf '%s\n' "${times[@]}" | sort -g | tail -n1)
"$orv" --headless --deterministic --sound gus --seconds "$(awk -v t="$last" 'BEGIN { print t + 1 }')" \
    --screenshot-at "$list" --screenshot-dir "$dir/headless" >/dev/null 2>&1
for shot in "$dir"/window/*.png; do
    name=$(basename "$shot")
    cmp -s "$shot" "$dir/headless/$name" ||
        { echo "$name from the window differs from the headless screenshot"; exit 1; }
done
echo "every screenshot from the window is the headless run's picture at that time"
