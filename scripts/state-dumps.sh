#!/bin/sh
# Plays every stage with the autoplay bot for fixed seeds and writes one state dump per run, so a
# refactoring can be checked for unchanged behaviour: run it before and after, then `diff -r` the two
# folders.  The account id is drawn fresh for every data folder, so it is blanked out of the dumps.
# Usage: scripts/state-dumps.sh OUT_DIR [SECONDS] [BINARY]
set -eu
out=${1:?usage: scripts/state-dumps.sh OUT_DIR [SECONDS] [BINARY]}
seconds=${2:-120}
bin=${3:-build/emberfield}
mkdir -p "$out"
stages=$(ls assets/Data/Stage | sed -n 's/^\(Stage[0-9]*\)\.json$/\1/p')
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
pids=""
for stage in $stages; do
  for seed in 3 7; do
    dir="$scratch/$stage-$seed"
    mkdir -p "$dir"
    "$bin" --headless --autoplay --stage "$stage" --seed "$seed" --seconds "$seconds" \
      --data-dir "$dir" --dump-state "$out/$stage-seed$seed.json" >"$out/$stage-seed$seed.log" 2>&1 &
    pids="$pids $!"
  done
done
status=0
for pid in $pids; do wait "$pid" || status=1; done
for f in "$out"/*.json; do
  sed -i 's/"qxid": "[^"]*"/"qxid": "(new for each data folder)"/' "$f"
done
echo "state dumps in $out"
exit $status
