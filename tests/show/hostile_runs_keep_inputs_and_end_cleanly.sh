#!/usr/bin/env bash
# The program run as a careless or hostile user runs it: outputs that name an input or each
# other, closed standard descriptors, links and pipes in the files' places, nohup, signals during
# a module's rendering and the run-up to --start, a file-size limit and too little memory. Every
# run ends with a clear status and at most its one line, never destroys an input and never leaves
# a partial file behind.
set -euo pipefail
# Job control: without it the shell starts background commands with Ctrl-C ignored, and a signal
# ignored at start stays ignored in orv.
set -m
orv=$1
build=$(dirname "$orv")
dir=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$dir"' EXIT
fail() { echo "$*"; exit 1; }
frames() { ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
               -of csv=p=0 "$1" 2>/dev/null || echo 0; }
# A WAV whose header says how much sound follows it.
whole_wav() {
    [ -f "$1" ] && [ "$(head -c 4 "$1")" = RIFF ] &&
        [ "$(od -An -tu4 -j40 -N4 "$1" | tr -d ' ')" = $(($(stat -c %s "$1") - 44)) ]
}
no_parts() { ! ls "$dir"/work/*.part "$dir"/bin/*.part >/dev/null 2>&1; }
wait_for_part() {
    for _ in $(seq 600); do
        ls "$1".*.part >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "no partial file for $1 appeared"
}

# The program with its resource file and recorder module beside it, run from a folder of its own
# that holds its own copy of the resource file and a module to render.
mkdir "$dir/bin" "$dir/work"
cp "$orv" "$build/kalimbra.ns" "$build/orv-recorder.so" "$dir/bin/"
cp "$build/kalimbra.ns" "$build/orv-music.s3m" "$dir/work/"
cd "$dir/work"
prog=../bin/orv
sums() { md5sum ../bin/* kalimbra.ns orv-music.s3m; }
before=$(sums)

# Outputs that are inputs, or one another: refused before anything runs, in one line.
echo "an old recording" >same.mp4
while IFS= read -r args; do
    status=0
    # shellcheck disable=SC2086
    eval "$prog --headless --deterministic --seconds 1 $args" >/dev/null 2>err || status=$?
    [ "$status" = 1 ] && [ "$(wc -l <err)" = 1 ] || fail "$args: status $status, $(cat err)"
    [ "$(sums)" = "$before" ] || fail "$args changed an input"
    [ "$(cat same.mp4)" = "an old recording" ] || fail "$args changed the old output"
    no_parts || fail "$args left a partial file"
done <<'EOF'
--sound gus --wav kalimbra.ns
--sound gus --wav ../bin/kalimbra.ns
--sound gus --wav ../bin/orv
--sound gus --record ../bin/orv-recorder.so
--sound gus --record same.mp4 --wav same.mp4
--sound gus --record same.mp4 --wav ./same.mp4
--render-module orv-music.s3m --sound sb --wav orv-music.s3m
--sound gus --wav /dev/stdout 1<>kalimbra.ns
EOF

# Standard output as the target: written through to the file it is, and the link stays a link.
"$prog" --headless --deterministic --sound gus --seconds 1 --wav /dev/stdout >through.wav 2>/dev/null ||
    fail "--wav /dev/stdout into a file failed"
whole_wav through.wav || fail "--wav /dev/stdout did not leave a whole WAV in the file"
[ -L /dev/stdout ] || fail "/dev/stdout is no longer a link"

# --help and --version whose text cannot be written fail.
for option in --help --version; do
    status=0
    "$prog" $option >/dev/full 2>/dev/null || status=$?
    [ "$status" = 1 ] || fail "$option into a full disk ends with $status"
done

# Standard output and error closed: the menu, progress and warnings do not land in the outputs.
"$prog" --sound gus --seconds 2 --record closed.mp4 >&- 2>/dev/null || fail "a recording with stdout closed failed"
[ "$(frames closed.mp4)" -gt 100 ] || fail "the recording with stdout closed does not play"
"$prog" --headless --deterministic --sound gus --seconds 1 --wav closed.wav >&- 2>&- ||
    fail "a WAV with stdout and stderr closed failed"
whole_wav closed.wav || fail "the WAV with stdout and stderr closed is not whole"

# A pipe in the resource file's place is refused at once rather than waited on.
mkdir pipe && mkfifo pipe/kalimbra.ns
status=0
(cd pipe && timeout 20 ../"$prog" --headless --deterministic --sound none --seconds 1 >/dev/null 2>../err) ||
    status=$?
[ "$status" = 1 ] && grep -q "not a regular file" err || fail "a pipe as resource file: status $status"

# nohup: the hang-up it ignores stays ignored, and the recording runs to its end.
nohup "$prog" --sound gus --seconds 6 --record nohup.mp4 >/dev/null 2>&1 &
pid=$!
wait_for_part nohup.mp4
kill -HUP $pid
status=0
wait $pid || status=$?
[ "$status" = 0 ] && [ "$(frames nohup.mp4)" -gt 400 ] || fail "nohup and SIGHUP: status $status"

# Signals during --render-module and during the run-up to --start end the run as they end a
# show: the file is completed, the status is 128 + the signal.
# Half an hour of music renders in well under a second: the signal goes as soon as the partial
# file is there.
for signal in INT TERM; do
    "$prog" --render-module orv-music.s3m --sound gus --seconds 1800 --wav "render-$signal.wav" \
        >/dev/null 2>&1 &
    pid=$!
    until compgen -G "render-$signal.wav.*.part" >/dev/null; do :; done
    kill -"$signal" $pid
    status=0
    wait $pid || status=$?
    [ "$status" = $((128 + $(kill -l $signal))) ] || fail "SIG$signal while rendering ends with $status"
    whole_wav "render-$signal.wav" || fail "the render stopped by SIG$signal is not a whole WAV"
done
"$prog" --sound gus --start 200 --record start.mp4 >/dev/null 2>&1 &
pid=$!
sleep 1
kill -TERM $pid
status=0
wait $pid || status=$?
[ "$status" = 143 ] || fail "SIGTERM during the run-up to --start ends with $status"

# A file-size limit: the write fails with its reason, the run fails, nothing is left behind.
status=0
(ulimit -f 2000 && "$prog" --headless --deterministic --sound gus --seconds 30 --wav limit.wav \
    >/dev/null 2>err) || status=$?
[ "$status" = 1 ] && grep -q "File too large" err && [ ! -e limit.wav ] ||
    fail "a file-size limit: status $status, $(cat err)"

# Too little memory for a recording, at several limits: one line and status 1, or success;
# never a crash, never a partial file. A sanitized build's shadow memory alone passes the limits.
limits="230000 250000 270000 400000 600000"
[ -z "${ORV_SANITIZED:-}" ] || limits=
for limit in $limits; do
    status=0
    (ulimit -v $limit && "$prog" --sound gus --seconds 2 --record memory.mp4 >/dev/null 2>err) ||
        status=$?
    [ "$status" = 0 ] || { [ "$status" = 1 ] && grep -q "^orv: " err; } ||
        fail "ulimit -v $limit: status $status, $(cat err)"
    no_parts || fail "ulimit -v $limit left a partial file"
done

[ "$(sums)" = "$before" ] || fail "an input was changed"
no_parts || fail "a partial file was left"
echo "hostile runs keep every input, end with their status and leave nothing behind"
