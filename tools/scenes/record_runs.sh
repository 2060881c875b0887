#!/usr/bin/env bash
# Records a seeded, scripted headless run of each level scene: the log, the saved
# record and screenshots. Run it before and after a change to scene data and
# compare the two folders with `diff -r`: a change that keeps the picture and the
# behaviour of every scene leaves them byte-identical.
#
#   tools/scenes/record_runs.sh build-rel/game /tmp/before
#   ... change the data ...
#   tools/scenes/record_runs.sh build-rel/game /tmp/after && diff -r /tmp/before /tmp/after
#
# ASSETS=DIR runs the game on another assets folder (such as `git archive` of an
# earlier commit's assets/), so that the same build compares old and new data.
set -euo pipefail
game=$(realpath "$1")
out=$2
shift 2
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=(Level0 OpenWorld LevelTest)
cd "$(dirname "$0")/../.."
mkdir -p "$out"
out=$(realpath "$out")
# The same data folder path every time, so that nothing in the log differs by it.
work=/tmp/record_runs_data
shotdir=/tmp/record_runs_shots
script=$out/input.txt
{
    for f in $(seq 300 150 2700); do echo "$f key down Return"; echo "$((f + 2)) key up Return"; done
    echo "250 key down Left Shift"
    echo "400 key down A"
    echo "520 key up A"
    echo "600 key down Space"
    echo "700 key down D"
    echo "900 key up D"
    echo "1300 key down W"
    echo "1360 key up W"
    echo "2000 key down Escape"
    echo "2004 key up Escape"
    echo "2100 key down Escape"
    echo "2104 key up Escape"
} | sort -s -n -k1,1 > "$script"
for s in "${scenes[@]}"; do
    rm -rf "$work" "$shotdir" "$out/$s"
    mkdir -p "$out/$s" "$shotdir"
    shots=()
    for f in 200 330 640 1000 1500 2050 2400 2990; do shots+=(--screenshot "$f:$shotdir/frame$f.png"); done
    "$game" --headless --seed 11 --window 1280x720 --data-dir "$work" --scene "$s" --frames 3000 \
        --input "$script" --log "$out/$s/game.log" "${shots[@]}" ${ASSETS:+--set "assets=$(realpath "$ASSETS")"} > "$out/$s/stderr.txt" 2>&1 || echo "$s: exit $?" >> "$out/$s/stderr.txt"
    mv "$shotdir"/*.png "$out/$s/"
    cp -r "$work" "$out/$s/data"
done
rm -rf "$work" "$shotdir"
