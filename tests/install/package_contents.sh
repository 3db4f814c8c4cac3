#!/usr/bin/env bash
# The Debian package holds the installed tree under /usr, depends on the libraries the program
# links and only recommends the recorder's FFmpeg libraries; its stripped program still carries
# the music and plays.
set -euo pipefail
root=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

deb=$("$root/scripts/make-deb" "$build" "$work")
[ "$(basename "$deb")" = "orv_$("$build/orv" --version | cut -d' ' -f2)_$(dpkg --print-architecture).deb" ] ||
    fail "the package is named $(basename "$deb")"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort >"$work/files"
cat >"$work/expected" <<'FILES'
/usr/bin/orv
/usr/lib/orv/orv-recorder.so
/usr/share/applications/orv.desktop
/usr/share/bash-completion/completions/orv
/usr/share/doc/orv/README.md
/usr/share/doc/orv/copyright
/usr/share/icons/hicolor/scalable/apps/orv.svg
/usr/share/man/man6/orv.6.gz
/usr/share/orv/kalimbra.ns
/usr/share/orv/web/audio-worklet.js
/usr/share/orv/web/icon.svg
/usr/share/orv/web/index.html
/usr/share/orv/web/orv.data
/usr/share/orv/web/orv.js
/usr/share/orv/web/orv.wasm
/usr/share/orv/web/page.js
/usr/share/orv/web/still.png
FILES
diff "$work/expected" "$work/files" || fail "the package holds other files than these"

depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
for needed in libc6 libstdc++6 libsdl2-2.0-0 zlib1g; do
    grep -qF ", $needed (>= " <<<", $depends" || fail "Depends lacks $needed: $depends"
done
for recommended in libavcodec libavformat libavutil; do
    grep -qE "(^|, )$recommended[0-9]+ \(>= " <<<"$recommends" || fail "Recommends lacks $recommended: $recommends"
    ! grep -q "$recommended" <<<"$depends" || fail "Depends names $recommended: $depends"
done
dpkg-deb -f "$deb" Installed-Size | grep -qE '^[0-9]+$' || fail "no Installed-Size"

dpkg-deb -x "$deb" "$work/root"
zcat "$work/root/usr/share/man/man6/orv.6.gz" | grep -q '^\.TH ORV 6' || fail "the manual page is not one"
# Stripped, the program holds no debugging data but still its music.
! readelf -S "$work/root/usr/bin/orv" | grep -q '\.debug_' || fail "the program is not stripped"
cmp -s <(tail -c 300000 "$build/orv") <(tail -c 300000 "$work/root/usr/bin/orv") ||
    fail "the packaged program's music differs from the build's"
cd "$work"
"$work/root/usr/bin/orv" --sound gus --headless --deterministic --seconds 1 >"$work/out" 2>&1 ||
    fail "the packaged program failed: $(tail -3 "$work/out")"
grep -q "thank you for watching" "$work/out" || fail "the packaged program did not play: $(tail -3 "$work/out")"
echo "the package holds the installed tree, with its dependencies from the libraries it links"
