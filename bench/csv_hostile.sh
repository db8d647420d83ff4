#!/usr/bin/env bash
# Hostile delimited files of at most 20 MiB, each read by `ledgerlint-cli FILE --out DIR` under
# /usr/bin/time -v: peak resident set, CPU time (user + system) and the outcome (the exit status
# and the sentence, or the number of data rows read). Prints a Markdown table.
# Usage: bench/csv_hostile.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${CLI:-build/cli/ledgerlint-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
limit = 20971520
def write(name, data):
    assert len(data) <= limit, name
    open(f"{work}/{name}", "wb").write(data)
write("01 header of 20 million commas then a name and one data row.csv", b"," * 20_000_000 + b"name\n1\n")
write("02 a, repeated 10 million times.csv", b"a," * 10_000_000)
write("03 a data row of 10 million cells.csv", b"amount\n" + b"1," * 10_000_000)
header = b"amount," + ",".join(f"c{i}" for i in range(1, 16384)).encode() + b"\n"
row = b"1" + b"," * 16383 + b"x\n"
write("04 16384 columns and rows filled to the last one.csv", header + row * ((limit - len(header)) // len(row)))
write("05 a quote never closed over 20 MiB.csv", b'amount\n1,"' + b"x,\n" * ((limit - 11) // 3))
cell = b'"1","a"\n'
write("06 200000 rows of quoted cells.csv", b"amount,memo\n" + cell * 200_000)
write("07 20 million blank lines.csv", b"amount\n" + b"\n" * 20_000_000 + b"1\n")
write("08 UTF-16 with 20 MiB of CJK text.csv", b"\xff\xfe" + "amount\n1,".encode("utf-16-le") + "\u6f22".encode("utf-16-le") * ((limit - 20) // 2))
write("09 ISO-8859-1 with one cell of 20 MiB.csv", b"amount\n1,\xe9" + b"\xe9" * (limit - 11))
write("10 200000 rows of 100 semicolons.csv", b"a;b\n" + (b"1;" + b";" * 98 + b"x\n") * 200_000)
line = b"a," * 999 + b"a\r"
write("11 carriage returns alone ending lines of 1000 cells.csv", line * (limit // len(line)))
row = b"1," * 16383 + b"1\n"
write("12 16384 columns and every cell filled.csv", header + row * ((limit - len(header)) // len(row)))
row = b"1,1,1,1,," * 3276 + b"1,1,1,1\n"
write("13 16384 columns with four cells in five filled.csv", header + row * ((limit - len(header)) // len(row)))
PY

echo "| Delimited file | File | Peak RSS | CPU | Outcome |"
echo "|---|---:|---:|---:|---|"
for file in "$work"/*.csv; do
  name=$(basename "$file" .csv)
  rm -rf "$work/out"
  set +e
  /usr/bin/time -v -o "$work/time.txt" "$cli" "$file" --out "$work/out" > "$work/stdout.txt" 2> "$work/stderr.txt"
  status=$?
  set -e
  peak=$(awk -F': ' '/Maximum resident set size/ {printf "%.0f MiB", $2 / 1024}' "$work/time.txt")
  cpu=$(awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {printf "%.2f s", u + s}' "$work/time.txt")
  size=$(stat -c %s "$file" | awk '{printf "%.1f MiB", $1 / 1048576}')
  if [ "$status" = 0 ]; then
    outcome="read: $(head -n 1 "$work/stdout.txt" | sed 's/^File: [^,]*, //')"
  else
    outcome="exit $status: \"$(head -n 1 "$work/stderr.txt")\""
  fi
  echo "| ${name#* } | $size | $peak | $cpu | $outcome |"
done
