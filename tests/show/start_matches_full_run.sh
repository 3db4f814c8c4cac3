#!/usr/bin/env bash
# A run that starts at S seconds shows from S on exactly what a run from the beginning shows.
set -euo pipefail
orv=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/full" "$dir/start"
for card in none gus; do
    "$orv" --headless --deterministic --sound "$card" --seconds 62 --screenshot-at 61,61.5 \
        --screenshot-dir "$dir/full" >/dev/null
    "$orv" --headless --deterministic --sound "$card" --seconds 62 --start 60 \
        --screenshot-at 61,61.5 --screenshot-dir "$dir/start" >/dev/null
    for shot in "$dir"/full/*.png; do
        cmp -s "$shot" "$dir/start/$(basename "$shot")" ||
            { echo "with --sound $card, $(basename "$shot") differs after --start"; exit 1; }
    done
done
echo "screenshots after --start are identical to a full run's"
