#!/usr/bin/env bash
# The tree `make install` makes, installed into a temporary DESTDIR and then moved, runs from
# anywhere: it finds its pictures in share/orv/ and its recorder in lib/orv/ relative to itself,
# after the current directory and the folder beside the program; with the pictures nowhere it
# ends with one line and a non-zero status.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

DESTDIR=$work/dest cmake --install "$build" --prefix /opt/orv >"$work/install.log" ||
    fail "install failed (the web page comes from make web): $(tail -3 "$work/install.log")"
mv "$work/dest/opt/orv" "$work/moved"
tree=$work/moved
for file in bin/orv lib/orv/orv-recorder.so share/orv/kalimbra.ns \
    share/orv/web/index.html share/orv/web/page.js share/orv/web/audio-worklet.js \
    share/orv/web/orv.js share/orv/web/orv.wasm share/orv/web/orv.data \
    share/orv/web/still.png share/orv/web/icon.svg \
    share/man/man6/orv.6 share/bash-completion/completions/orv share/applications/orv.desktop \
    share/icons/hicolor/scalable/apps/orv.svg share/doc/orv/README.md; do
    [ -s "$tree/$file" ] || fail "the installed tree has no $file"
done
desktop-file-validate "$tree/share/applications/orv.desktop"
grep -qx "Exec=orv --sound gus" "$tree/share/applications/orv.desktop" || fail "the menu entry runs something else"

# A headless second of the show with sound and a screenshot, and a recording, from an empty folder.
mkdir "$work/run" && cd "$work/run"
"$tree/bin/orv" --sound gus --headless --deterministic --seconds 1 --wav one.wav \
    --screenshot-at 0.9 >/dev/null 2>"$work/err" || fail "the installed program failed: $(cat "$work/err")"
[ -s orv-00000.900.png ] || fail "no screenshot"
rms=$(sox one.wav -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
awk -v rms="$rms" 'BEGIN {exit !(rms > 0.001)}' || fail "the installed program played silence (RMS $rms)"
"$tree/bin/orv" --sound gus --seconds 0.5 --record one.mp4 >/dev/null 2>"$work/err" ||
    fail "the installed recorder failed: $(cat "$work/err")"
[ -s one.mp4 ] || fail "no recording"

# A file that is not the show's pictures is read from wherever comes first, and reported.
printf 'not a resource file' >"$work/junk.ns"
# (in the current directory under its own name, beside the program under its path).
for first in "$work/run:file kalimbra.ns is too short" "$tree/bin:$tree/bin/kalimbra.ns is too short"; do
    folder=${first%%:*} says=${first#*:}
    cp "$work/junk.ns" "$folder/kalimbra.ns"
    if "$tree/bin/orv" --sound none --headless --seconds 1 >/dev/null 2>"$work/err"; then
        fail "a broken kalimbra.ns in $folder was passed over"
    fi
    grep -qF "$says" "$work/err" || fail "for $folder the error says: $(cat "$work/err")"
    rm "$folder/kalimbra.ns"
done

# With the pictures nowhere: one line on standard error and a failing status.
rm "$tree/share/orv/kalimbra.ns"
status=0
"$tree/bin/orv" --sound none --headless --seconds 1 >/dev/null 2>"$work/err" || status=$?
[ "$status" -ne 0 ] || fail "a run without its pictures succeeded"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "not one line: $(cat "$work/err")"
grep -q "kalimbra.ns is not in the current directory, nor at $tree/bin/kalimbra.ns, nor at $tree/share/orv/kalimbra.ns" \
    "$work/err" || fail "the message does not say where it looked: $(cat "$work/err")"
echo "the installed tree runs from anywhere and finds its files relative to itself"
