#!/usr/bin/env bash
# The whole population of the largest workbooks a spreadsheet holds: `ledgerlint-cli FILE --all-rows
# --out DIR` on 1,048,575 data rows, written by xlsxwriter in constant-memory mode (inline strings)
# and, where Gnumeric's ssconvert is installed, by ssconvert from the same rows as CSV (shared
# strings). Their worksheet parts expand to about 370 and 430 MB, far past the 32 MiB a part held
# whole may take. The files are written into DATA_DIR the first time (xlsxwriter about a minute,
# ssconvert about four and 1.2 GB of memory).
# Usage: bench/xlsx_whole_population.sh [DATA_DIR] [RUNS]
# Prints medians of wall time and peak RSS (GNU time) per file.
set -euo pipefail
cd "$(dirname "$0")/.."
data=${1:-${LEDGERLINT_BENCH_DATA:?give DATA_DIR or set LEDGERLINT_BENCH_DATA}}
runs=${2:-3}
cli=${CLI:-build/cli/ledgerlint-cli}
python=${XLSXWRITER_PYTHON:-/usr/bin/python3}
rows=1048575
[ -f "$data/gl_1m_cm.xlsx" ] ||
  "$python" bench/yardstick/gen_xlsx.py --rows $rows --constant-memory --allow-oversize --out "$data/gl_1m_cm.xlsx" 2>/dev/null
files=(gl_1m_cm.xlsx)
if command -v ssconvert >/dev/null; then
  [ -f "$data/gl_1m.csv" ] || "$python" bench/yardstick/gen_gl.py --rows $rows --out "$data/gl_1m.csv"
  [ -f "$data/gl_1m_gnumeric.xlsx" ] || ssconvert "$data/gl_1m.csv" "$data/gl_1m_gnumeric.xlsx" 2>/dev/null
  files+=(gl_1m_gnumeric.xlsx)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((i = 1; i <= runs; i++)); do
  for file in "${files[@]}"; do
    /usr/bin/time -f "%e %M" -a -o "$work/$file" "$cli" "$data/$file" --all-rows --out "$work/out" >/dev/null
  done
done
python3 - "$work" "$data" "${files[@]}" <<'PY'
import os, statistics, sys
work, data, files = sys.argv[1], sys.argv[2], sys.argv[3:]
for file in files:
    rows = [line.split() for line in open(os.path.join(work, file)) if line.strip()]
    times = [float(r[0]) for r in rows]
    peak = statistics.median(int(r[1]) / 1024 for r in rows)
    size = os.path.getsize(os.path.join(data, file)) / 1048576
    print(f"{file}: {size:.1f} MiB, {len(rows)} runs: median {statistics.median(times):.2f} s "
          f"(min {min(times):.2f}, max {max(times):.2f}), peak RSS {peak:.0f} MiB")
PY
