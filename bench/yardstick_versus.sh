#!/usr/bin/env bash
# Whole process on one CSV journal: `ledgerlint-cli FILE --out DIR` against the same tests written
# in SQL for DuckDB (bench/yardstick/duckdb_tests.mjs) and in pandas (bench/yardstick/pandas_tests.py),
# run alternately, so that the load of the machine falls on all alike. Prints the medians of wall
# time, CPU time (user + system) and peak RSS for each, the medians of the run-by-run wall ratios
# against ledgerlint-cli, and the tested and flagged counts each one printed, as a check that they
# ran the same tests.
# Usage: bench/yardstick_versus.sh [--runs N] [--tools cli,duckdb,pandas] FILE [-- CLI_OPTION...]
# Options after `--` go to ledgerlint-cli alone. --tools leaves some out: pandas takes minutes on
# millions of rows, and ledgerlint-cli refuses files over its limits. Needs node (`npm ci` in
# bench/node is run when DuckDB is missing), Debian's python3-pandas and GNU time.
# Environment: CLI (default build/cli/ledgerlint-cli), PANDAS_PYTHON (default /usr/bin/python3).
set -euo pipefail
usage() { echo "usage: $0 [--runs N] [--tools cli,duckdb,pandas] FILE [-- CLI_OPTION...]" >&2; exit 2; }
runs=5
tools=cli,duckdb,pandas
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) [ $# -ge 2 ] || usage; runs=$2; shift 2 ;;
    --tools) [ $# -ge 2 ] || usage; tools=$2; shift 2 ;;
    --) usage ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || usage
input=$(realpath "$1")
shift
if [ $# -gt 0 ]; then
  [ "$1" = "--" ] || usage
  shift
fi
cli_options=("$@")
cd "$(dirname "$0")/.."
# shellcheck source=bench/process_timing.sh
. bench/process_timing.sh
cli=${CLI:-build/cli/ledgerlint-cli}
python=${PANDAS_PYTHON:-/usr/bin/python3}
IFS=, read -r -a chosen <<< "$tools"
for tool in "${chosen[@]}"; do
  case "$tool" in cli | duckdb | pandas) ;; *) usage ;; esac
done
if [[ ",$tools," == *,duckdb,* ]] && [ ! -d bench/node/node_modules/@duckdb/node-api ]; then
  (cd bench/node && npm ci --no-audit --no-fund > /dev/null)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # TOOL: one timed run, its standard output kept in $work/TOOL.out
  rm -rf "$work/out"
  export TIMED_STDOUT="$work/$1.out"
  case "$1" in
    cli) timed "$work/cli.txt" "$cli" "$input" --out "$work/out" "${cli_options[@]}" ;;
    duckdb) timed "$work/duckdb.txt" node bench/yardstick/duckdb_tests.mjs "$input" "$work/out.csv" ;;
    pandas) timed "$work/pandas.txt" "$python" bench/yardstick/pandas_tests.py "$input" "$work/out.csv" ;;
  esac
}
counts() {  # TOOL -> "tested flagged" as its last run printed them
  if [ "$1" = cli ]; then
    awk '/^ *Entries tested:/ {t = $3} /^ *Flagged:/ {f = $2} END {print t, f}' "$work/cli.out"
  else
    tail -n 1 "$work/$1.out" | tr ' ' '\n' | awk -F= '$1 == "tested" {t = $2} $1 == "flagged" {f = $2} END {print t, f}'
  fi
}

for tool in "${chosen[@]}"; do : > "$work/$tool.txt"; done
for _ in $(seq "$runs"); do
  for tool in "${chosen[@]}"; do run "$tool"; done
done

size=$(stat -c %s "$input")
echo "$(basename "$input"): $(awk -v s="$size" 'BEGIN {printf "%.1f", s / 1048576}') MiB, $runs alternating runs each, medians"
printf '%-16s %8s %8s %13s %10s %10s\n' "" "wall s" "CPU s" "peak RSS MiB" tested flagged
for tool in "${chosen[@]}"; do
  cpu=$(cut -d' ' -f1 "$work/$tool.txt" | median)
  wall=$(cut -d' ' -f2 "$work/$tool.txt" | median)
  peak=$(cut -d' ' -f3 "$work/$tool.txt" | median | awk '{printf "%.1f", $1 / 1024}')
  read -r tested flagged <<< "$(counts "$tool")"
  name=$tool
  [ "$tool" = cli ] && name=ledgerlint-cli
  printf '%-16s %8.3f %8.3f %13s %10s %10s\n' "$name" "$wall" "$cpu" "$peak" "${tested:-?}" "${flagged:-?}"
done
ratio() {  # SLOWER FASTER -> the median of the run-by-run wall ratios
  paste -d' ' "$work/$1.txt" "$work/$2.txt" | awk '$5 > 0 {print $2 / $5}' | median | awk '{printf "%.2f", $1}'
}
if [[ ",$tools," == *,cli,* ]]; then
  for tool in duckdb pandas; do
    if [[ ",$tools," == *,$tool,* ]]; then
      echo "$tool wall / ledgerlint-cli wall, run by run: $(ratio "$tool" cli)"
    fi
  done
elif [[ ",$tools," == *,duckdb,* && ",$tools," == *,pandas,* ]]; then
  echo "pandas wall / duckdb wall, run by run: $(ratio pandas duckdb)"
fi
