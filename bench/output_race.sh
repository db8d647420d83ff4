#!/usr/bin/env bash
# Three runs of ledgerlint-cli writing one folder at once (`--sample --out`, each with its own
# approval limit, so each writes a set of its own), ROUNDS times. Counts the rounds after which
# the folder does not hold exactly one run's set, and the runs that failed.
# Usage: bench/output_race.sh [ROUNDS]      CLI=path/to/ledgerlint-cli to race another build
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${CLI:-build/cli/ledgerlint-cli}
rounds=${1:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
limits=(5000 10000 20000)
# A fixed time of the run, so that a set's report is the same bytes whenever it is written.
when=2026-10-31T12:00:00Z
for limit in "${limits[@]}"; do
  "$cli" --sample --threshold "$limit" --run-time "$when" --out "$work/alone-$limit" > /dev/null
done
mixed=0
failed=0
for _ in $(seq "$rounds"); do
  pids=()
  for limit in "${limits[@]}"; do
    "$cli" --sample --threshold "$limit" --run-time "$when" --out "$work/shared" > /dev/null 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=$((failed + 1)); done
  whole=0
  for limit in "${limits[@]}"; do diff -r "$work/alone-$limit" "$work/shared" > /dev/null && whole=1; done
  [ "$whole" = 1 ] || mixed=$((mixed + 1))
done
echo "$rounds rounds of ${#limits[@]} runs: $mixed mixed sets, $failed failed runs"
