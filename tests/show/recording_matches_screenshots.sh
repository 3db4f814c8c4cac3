#!/usr/bin/env bash
# Records a stretch from the middle of the show and checks the file: two streams, the VGA's frame
# rate, picture and sound of one length, and pictures that are the program's own screenshots of
# the same moments.
set -euo pipefail
orv=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$orv" --sound sb --record "$dir/part.mp4" --start 100 --seconds 105 \
    --screenshot-at 101,103.5 --screenshot-dir "$dir" 2>/dev/null >/dev/null

probe() { ffprobe -v error -select_streams "$1" -show_entries "$2" -of csv=p=0 "$dir/part.mp4"; }
[ "$(probe v stream=codec_name)" = h264 ] || { echo "no H.264 picture"; exit 1; }
[ "$(probe a stream=codec_name,channels)" = "aac,2" ] || { echo "no stereo AAC sound"; exit 1; }
[ "$(probe v stream=avg_frame_rate)" = 125875/1796 ] || { echo "frame rate is not 70.086"; exit 1; }
video=$(probe v stream=duration)
audio=$(probe a stream=duration)
awk -v v="$video" -v a="$audio" 'BEGIN {
    if (v < 4.9 || v > 5.1) { print "picture lasts " v " s, not 5"; exit 1 }
    d = v - a; if (d < 0) d = -d
    if (d > 0.03) { print "picture " v " s and sound " a " s differ"; exit 1 } }'

# Each screenshot against the recorded frames around its moment: the best must be the same
# picture, up to what H.264 and the scaling change. A screenshot waits for the first tick at or
# after its time, so its frame may come up to a tick (33.5 ms) later in the recording. The
# embers at 103.5 s, white hearts on black with fine scanline detail, cost H.264 about 2 dB
# against calmer pictures (27.9 there); a frame a tenth of a second away scores below 19 dB,
# another picture below 8.
for shot in 101 103.5; do
    png=$(ls "$dir"/orv-*"$(printf '%07.3f' "$shot")".png)
    at=$(awk -v s="$shot" 'BEGIN { print s - 100 }')
    best=0
    for offset in -0.015 0 0.015 0.03 0.045; do
        t=$(awk -v a="$at" -v o="$offset" 'BEGIN { print a + o }')
        ffmpeg -v error -y -ss "$t" -i "$dir/part.mp4" -frames:v 1 -vf scale=320:400:flags=area \
            "$dir/frame.png"
        psnr=$(ffmpeg -v info -i "$dir/frame.png" -i "$png" -lavfi psnr -f null - 2>&1 |
            sed -n 's/.*average:\([0-9.inf]*\).*/\1/p')
        [ "$psnr" = inf ] && psnr=99
        best=$(awk -v a="$best" -v b="$psnr" 'BEGIN { print (b > a) ? b : a }')
    done
    awk -v p="$best" -v s="$shot" 'BEGIN {
        if (p < 26) { print "the recording at " s " s is not the screenshot (PSNR " p " dB)"; exit 1 } }'
done
echo "recording: ${video} s picture, ${audio} s sound, frames match the screenshots"
