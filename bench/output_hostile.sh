#!/usr/bin/env bash
# Inputs of at most 20 MiB that flag a great deal, each run by `ledgerlint-cli FILE --out DIR`
# under /usr/bin/time -v: peak resident set, CPU time (user + system), wall time and the outcome.
# Every run is capped at 6 GiB of address space, so that a runaway one ends with the out-of-memory
# sentence instead of taking the machine. Prints a Markdown table.
# Usage: bench/output_hostile.sh [RUNS]      CLI=path/to/ledgerlint-cli to race another build
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${CLI:-build/cli/ledgerlint-cli}
runs=${1:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys, zipfile
work = sys.argv[1]
limit = 20 * 1024 * 1024

def text(name, header, line, count):
    data = (header + "".join(line(i) for i in range(count))).encode()
    assert len(data) <= limit, name
    open(f"{work}/{name}", "wb").write(data)

def lines_up_to(name, header, line, rows):
    out, size, i = [header], len(header), 0
    while i < rows:
        next_line = line(i)
        if size + len(next_line) > limit:
            break
        out.append(next_line)
        size += len(next_line)
        i += 1
    open(f"{work}/{name}", "wb").write("".join(out).encode())

# The parts of a one-sheet workbook; `strings` are the shared strings, `rows` the sheet's rows.
def workbook(name, rows, strings=()):
    ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    pkg = "http://schemas.openxmlformats.org/package/2006/relationships"
    parts = {
        "[Content_Types].xml": '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/></Types>',
        "_rels/.rels": f'<Relationships xmlns="{pkg}"><Relationship Id="rId1" Type="{rel}/officeDocument" '
        'Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml": f'<workbook xmlns="{ns}" xmlns:r="{rel}"><sheets><sheet name="Sheet1" sheetId="1" '
        'r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": f'<Relationships xmlns="{pkg}"><Relationship Id="rId1" '
        f'Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" '
        f'Type="{rel}/sharedStrings" Target="sharedStrings.xml"/></Relationships>',
        "xl/sharedStrings.xml": f'<sst xmlns="{ns}">' + "".join(f"<si><t>{s}</t></si>" for s in strings) + "</sst>",
        "xl/worksheets/sheet1.xml": f'<worksheet xmlns="{ns}"><sheetData>' + "".join(rows) + "</sheetData></worksheet>",
    }
    with zipfile.ZipFile(f"{work}/{name}", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for part, content in parts.items():
            z.writestr(part, content)
    assert len(open(f"{work}/{name}", "rb").read()) <= limit, name

entry = lambda i: f"JE-1,2026-10-03,6100,{100 + i % 997}.{i % 100:02d},payroll plug\n"
for lines in (15000, 20000, 40000):
    text(f"01 one entry of {lines} lines on a Saturday, each with a sensitive word.csv",
         "entry,date,account,amount,description\n", entry, lines)

def inline(ref, value):
    return f'<c r="{ref}" t="inlineStr"><is><t>{value}</t></is></c>'
workbook("02 one flagged description of 30 MB, plug and slashes.xlsx",
         ['<row r="1">' + inline("A1", "amount") + inline("B1", "description") + "</row>",
          '<row r="2"><c r="A2"><v>5000</v></c>' + inline("B2", "plug " + "/" * 30_000_000) + "</row>"])

lines_up_to("03 every line five signals.csv", "entry,date,account,amount,description,user\n",
            lambda i: f"JE-{i},2026-10-03,6100 Rent,5000,Manual plug for the month end close of the ledger,"
                      f"clerk_{i:06d}\n", 200_000)
lines_up_to("04 200000 lines, six signals each (limit 20000).csv", "entry,date,account,amount,description,user\n",
            lambda i: f"JE-{i},2026-10-03,6100,19000,plug {'x' * 55},u{i}\n", 200_000)
lines_up_to("05 six signals, 70-byte posters (limit 20000).csv", "entry,date,account,amount,description,user\n",
            lambda i: f"JE-{i},2026-10-03,6100,19000,plug,u{i:07d}{'y' * 62}\n", 200_000)

# 199,000 rows that repeat one shared description and name a poster each from shared strings: the
# workbook's cell texts reach the reader's limit of 64 MiB from a file of 4 MB.
posters = [f"u{r:07d}" + "y" * 140 for r in range(199_000)]
strings = ["amount", "description", "user", "date", "plug " + "x" * 150, "2026-10-03"] + posters
rows = ['<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>'
        '<c r="D1" t="s"><v>3</v></c></row>']
rows += [f'<row r="{r}"><c r="A{r}"><v>5000</v></c><c r="B{r}" t="s"><v>4</v></c><c r="C{r}" t="s"><v>{r + 4}</v>'
         f'</c><c r="D{r}" t="s"><v>5</v></c></row>' for r in range(2, 199_002)]
workbook("06 shared strings to 64 MiB, every row five signals.xlsx", rows, strings)
PY

echo "| Input | File | Peak RSS | CPU | Wall | Outcome |"
echo "|---|---:|---:|---:|---:|---|"
for file in "$work"/0*; do
  name=$(basename "$file")
  limit=()
  case "$name" in *"limit 20000"*) limit=(--threshold 20000) ;; esac
  peaks=(); cpus=(); walls=()
  for _ in $(seq "$runs"); do
    rm -rf "$work/out"
    set +e
    (ulimit -v 6291456; exec /usr/bin/time -v -o "$work/time.txt" "$cli" "$file" "${limit[@]}" --out "$work/out") \
      > "$work/stdout.txt" 2> "$work/stderr.txt"
    status=$?
    set -e
    peaks+=("$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")")
    cpus+=("$(awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {print u + s}' "$work/time.txt")")
    walls+=("$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' "$work/time.txt")")
  done
  median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
  peak=$(median "${peaks[@]}" | awk '{printf "%.0f MiB", $1 / 1024}')
  cpu=$(median "${cpus[@]}" | awk '{printf "%.2f s", $1}')
  wall=$(median "${walls[@]}" | awk '{printf "%.2f s", $1}')
  size=$(stat -c %s "$file" | awk '{printf($1 < 1048576 ? "%.0f KiB" : "%.1f MiB", $1 < 1048576 ? $1 / 1024 : $1 / 1048576)}')
  if [ "$status" = 0 ]; then
    outcome="$(grep -m1 '^  Flagged:' "$work/stdout.txt" | sed 's/^ *//'), report $(stat -c %s "$work/out/ledgerlint-report.html" | awk '{printf "%.1f MB", $1 / 1e6}')"
  else
    outcome="exit $status: \"$(head -n 1 "$work/stderr.txt")\""
  fi
  echo "| ${name#* } | $size | $peak | $cpu | $wall | $outcome |"
done
