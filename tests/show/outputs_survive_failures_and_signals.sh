#!/usr/bin/env bash
# What the program leaves on disk and how it ends when a run fails, is stopped by a signal or is
# killed: outputs appear only complete, a failed run leaves what was there, a stopped recording
# plays, a killed one plays up to its last fragment.
set -euo pipefail
# Job control: without it the shell starts background commands with Ctrl-C ignored, and a signal
# ignored at start stays ignored in orv.
set -m
orv=$1
dir=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$dir"' EXIT
fail() { echo "$*"; exit 1; }
frames() { ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
               -of csv=p=0 "$1" 2>/dev/null || echo 0; }
# The partial file a run writes beside its target, named by the run.
part_of() { compgen -G "$1.*.part" | head -1; }
# Waits up to a minute for the partial file of a target to reach a size.
wait_for_size() {
    for _ in $(seq 600); do
        part=$(part_of "$1") && [ -n "$part" ] && [ "$(stat -c %s "$part")" -ge "$2" ] && return 0
        sleep 0.1
    done
    fail "the partial file of $1 never reached $2 bytes"
}

# A copy of the program with no resource file anywhere it looks: start-up fails.
mkdir "$dir/bare"
cp "$orv" "$dir/bare/orv"
(
    cd "$dir/bare"
    echo "old recording" >keep.mp4
    echo "old sound" >keep.wav
    status=0
    ./orv --sound gus --record keep.mp4 --wav keep.wav >/dev/null 2>err || status=$?
    [ "$status" = 1 ] || fail "a failed start-up ends with $status"
    [ "$(wc -l <err)" = 1 ] || fail "a failed start-up says: $(cat err)"
    [ "$(cat keep.mp4)" = "old recording" ] && [ "$(cat keep.wav)" = "old sound" ] ||
        fail "a failed run changed the outputs"
    ! ls ./*.part >/dev/null 2>&1 || fail "a failed run left a partial file"
)

# SIGTERM and SIGHUP during a recording: the file is completed and put in place.
for signal in TERM HUP; do
    "$orv" --sound gus --record "$dir/$signal.mp4" >/dev/null 2>"$dir/err" &
    pid=$!
    wait_for_size "$dir/$signal.mp4" 100000
    kill -"$signal" $pid
    status=0
    wait $pid || status=$?
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" = "$expected" ] || fail "SIG$signal during a recording ends with $status"
    [ -z "$(part_of "$dir/$signal.mp4")" ] || fail "SIG$signal left the partial file"
    [ "$(frames "$dir/$signal.mp4")" -gt 140 ] || fail "the recording stopped by SIG$signal does not play"
done

# A closed pipe on standard output.
"$orv" --sound gus --seconds 20 --record "$dir/pipe.mp4" 2>/dev/null | true || true
[ -f "$dir/pipe.mp4" ] && [ "$(frames "$dir/pipe.mp4")" -gt 0 ] || fail "SIGPIPE left no playable recording"

# SIGKILL cannot be caught: the partial file beside the target plays up to its last fragment.
"$orv" --sound gus --record "$dir/killed.mp4" >/dev/null 2>&1 &
pid=$!
wait_for_size "$dir/killed.mp4" 300000
kill -9 $pid
wait $pid || true
[ "$(frames "$(part_of "$dir/killed.mp4")")" -gt 0 ] || fail "the killed recording does not play"

# Ctrl-C while the menu waits for a key ends the program at once.
sleep 60 | env -u ULTRASND "$orv" --headless >"$dir/menu" 2>/dev/null &
pid=$!
for _ in $(seq 300); do grep -q "What soundcard" "$dir/menu" && break; sleep 0.1; done
kill -INT $pid
status=0
wait $pid || status=$?
[ "$status" = 130 ] || fail "Ctrl-C at the menu ends with $status"
grep -q $'\r' "$dir/menu" && fail "the menu written to a file has DOS line ends"

# An UltraSound looked for where the card is not plays in silence: it is said, once.
ULTRASND=220,1,1,11,11 "$orv" --headless --deterministic --seconds 1 >/dev/null 2>"$dir/err" ||
    fail "the unheard UltraSound run failed"
[ "$(grep -c "without sound" "$dir/err")" = 1 ] || fail "the unheard UltraSound is not named once"

# The screenshot folder is made before the show, a file in its place refused before it starts.
"$orv" --headless --deterministic --sound gus --seconds 1 --screenshot-at 0.5 \
    --screenshot-dir "$dir/shots/new" >/dev/null 2>&1 || fail "the new screenshot folder run failed"
[ -f "$dir/shots/new/orv-00000.500.png" ] || fail "no screenshot in the new folder"
touch "$dir/shots/file"
status=0
"$orv" --headless --deterministic --sound gus --seconds 1 --screenshot-at 0.5 \
    --screenshot-dir "$dir/shots/file" >"$dir/out" 2>"$dir/err" || status=$?
[ "$status" = 1 ] && [ "$(wc -l <"$dir/err")" = 1 ] && [ ! -s "$dir/out" ] ||
    fail "a file as the screenshot folder: status $status, $(cat "$dir/err")"

echo "failed runs keep the old outputs; stopped and killed recordings play"
