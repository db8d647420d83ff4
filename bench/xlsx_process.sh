#!/usr/bin/env bash
# Whole-process benchmark for workbooks: `ledgerlint-cli FILE --out DIR` (read the first worksheet,
# analyse, write both CSV files and the report) against openpyxl in read-only mode and SheetJS
# (the npm package xlsx, sheet_to_json with header: 1) reading the same worksheet into rows. The
# three run alternately in the same session, so that the load of the machine falls on all alike.
# Usage: bench/xlsx_process.sh [DATA_DIR] [RUNS] [FILE...]
# DATA_DIR is what bench/yardstick/gen_data.sh wrote (default $LEDGERLINT_BENCH_DATA); FILEs default
# to gl_200k.xlsx and gl_130k.xlsx. Needs python3-openpyxl, node, `npm ci` in bench/node and GNU time.
# Prints medians of wall time and peak RSS per reader, and the speed and memory ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
data=${1:-${LEDGERLINT_BENCH_DATA:?give DATA_DIR or set LEDGERLINT_BENCH_DATA}}
runs=${2:-7}
shift $(($# < 2 ? $# : 2))
files=("$@")
[ ${#files[@]} -gt 0 ] || files=(gl_200k.xlsx gl_130k.xlsx)
cli=${CLI:-build/cli/ledgerlint-cli}
python=${OPENPYXL_PYTHON:-/usr/bin/python3}
[ -d bench/node/node_modules/xlsx ] || (cd bench/node && npm ci --no-audit --no-fund >/dev/null)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for file in "${files[@]}"; do
  input="$data/$file"
  for ((i = 1; i <= runs; i++)); do
    /usr/bin/time -f "%e %M" -a -o "$work/$file.cli" "$cli" "$input" --out "$work/out" >/dev/null
    /usr/bin/time -f "%e %M" -a -o "$work/$file.openpyxl" "$python" bench/openpyxl_read.py "$input" >/dev/null
    /usr/bin/time -f "%e %M" -a -o "$work/$file.sheetjs" node bench/node/read_sheetjs.js "$input" >/dev/null
  done
done

python3 - "$work" "$data" "$runs" "${files[@]}" <<'PY'
import os, statistics, sys
work, data, runs, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
def read(name):
    rows = [line.split() for line in open(os.path.join(work, name)) if line.strip()]
    return statistics.median(float(r[0]) for r in rows), statistics.median(int(r[1]) / 1024 for r in rows), \
        min(float(r[0]) for r in rows), max(float(r[0]) for r in rows)
for file in files:
    size = os.path.getsize(os.path.join(data, file)) / 1048576
    print(f"{file}: {size:.1f} MiB, {runs} alternating runs each")
    print(f"  {'':16}{'median s':>10}{'min s':>8}{'max s':>8}{'peak RSS MiB':>14}")
    results = {name: read(f"{file}.{key}") for name, key in
               (("ledgerlint-cli", "cli"), ("openpyxl", "openpyxl"), ("SheetJS", "sheetjs"))}
    for name, (t, m, lo, hi) in results.items():
        print(f"  {name:16}{t:10.3f}{lo:8.3f}{hi:8.3f}{m:14.1f}")
    ours_t, ours_m = results["ledgerlint-cli"][:2]
    for name in ("openpyxl", "SheetJS"):
        t, m = results[name][:2]
        print(f"  {name} / ledgerlint-cli: {t / ours_t:.1f}x the time, {m / ours_m:.1f}x the peak memory")
PY
