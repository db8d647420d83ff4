#!/usr/bin/env bash
# Two builds of ledgerlint-cli raced on one input, alternating run by run, each writing its outputs
# (`--out`); prints the medians of CPU time (user + system), wall time and peak RSS for each, and
# the median of the pair-by-pair CPU ratio. Checks first that both write the same files.
# Usage: bench/cli_versus.sh BEFORE_CLI AFTER_CLI RUNS ARGUMENTS...    e.g. ... 9 DIR/gl_200k.csv
set -euo pipefail
[ $# -ge 4 ] || { echo "usage: $0 BEFORE_CLI AFTER_CLI RUNS ARGUMENTS..." >&2; exit 2; }
before=$1 after=$2 runs=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/process_timing.sh
. "$(dirname "$0")/process_timing.sh"

"$before" "$@" --out "$work/check-before" > /dev/null
"$after" "$@" --out "$work/check-after" > /dev/null
diff -r "$work/check-before" "$work/check-after" > /dev/null || echo "note: the two builds write different files"

measure() {  # LOG CLI ARGUMENTS...
  rm -rf "$work/out"
  timed "$@" --out "$work/out"
}
: > "$work/before.txt"
: > "$work/after.txt"
for _ in $(seq "$runs"); do
  measure "$work/before.txt" "$before" "$@"
  measure "$work/after.txt" "$after" "$@"
done
for side in before after; do
  cpu=$(cut -d' ' -f1 "$work/$side.txt" | median)
  wall=$(cut -d' ' -f2 "$work/$side.txt" | median)
  peak=$(cut -d' ' -f3 "$work/$side.txt" | median | awk '{printf "%.1f", $1 / 1024}')
  echo "$side: CPU ${cpu} s, wall ${wall} s, peak ${peak} MiB (median of $runs)"
done
ratio=$(paste -d' ' "$work/before.txt" "$work/after.txt" | awk '$1 > 0 {print $4 / $1}' | median)
echo "after / before CPU, pair by pair: $ratio"
