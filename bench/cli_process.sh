#!/usr/bin/env bash
# Whole-process benchmark: `ledgerlint-cli FILE --out DIR` (read, analyse, write both CSV files and
# the report) against the pandas script an auditor would write, run alternately in the same session.
# Usage: bench/cli_process.sh [DATA_DIR] [RUNS] [FILE]
# DATA_DIR is what bench/yardstick/gen_data.sh wrote (default $LEDGERLINT_BENCH_DATA); FILE defaults
# to gl_200k.csv. Prints medians of wall time and peak RSS and the speed and memory ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
data=${1:-${LEDGERLINT_BENCH_DATA:?give DATA_DIR or set LEDGERLINT_BENCH_DATA}}
runs=${2:-7}
file=${3:-gl_200k.csv}
cli=${CLI:-build/cli/ledgerlint-cli}
python=${PANDAS_PYTHON:-/usr/bin/python3}
input="$data/$file"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for ((i = 1; i <= runs; i++)); do
  /usr/bin/time -f "%e %M" -a -o "$work/cli.times" "$cli" "$input" --out "$work/out" >/dev/null
  /usr/bin/time -f "%e %M" -a -o "$work/pandas.times" "$python" bench/yardstick/pandas_tests.py \
    "$input" "$work/pandas.csv" >/dev/null
done

python3 - "$work" "$input" "$runs" <<'PY'
import os, statistics, sys
work, path, runs = sys.argv[1], sys.argv[2], sys.argv[3]
def read(name):
    rows = [line.split() for line in open(os.path.join(work, name + ".times")) if line.strip()]
    return [float(r[0]) for r in rows], [int(r[1]) / 1024 for r in rows]
size = os.path.getsize(path) / 1048576
cli_t, cli_m = read("cli")
pd_t, pd_m = read("pandas")
print(f"input {os.path.basename(path)}: {size:.1f} MiB, {runs} alternating runs each")
print(f"{'':14}{'median s':>10}{'min s':>8}{'max s':>8}{'peak RSS MiB':>14}")
for name, t, m in (("ledgerlint-cli", cli_t, cli_m), ("pandas", pd_t, pd_m)):
    print(f"{name:14}{statistics.median(t):10.3f}{min(t):8.3f}{max(t):8.3f}{statistics.median(m):14.1f}")
print(f"speed ratio (pandas / ledgerlint-cli, medians): {statistics.median(pd_t) / statistics.median(cli_t):.1f}x")
print(f"peak RSS / file size: {statistics.median(cli_m) / size:.2f}")
PY
