# shellcheck shell=bash
# Timing of whole processes, shared by the bench scripts that race programs run by run.
# Sourced, not run. Needs GNU time (/usr/bin/time, Debian's package time).

# timed LOG COMMAND...: runs COMMAND with its output sent to $TIMED_STDOUT (default /dev/null) and
# adds "cpu wall peak" to LOG: CPU seconds (user + system), wall seconds, peak RSS in KiB.
timed() {
  local log=$1 times
  shift
  times=$(mktemp)
  /usr/bin/time -f '%U %S %e %M' -o "$times" "$@" > "${TIMED_STDOUT:-/dev/null}"
  awk '{printf "%.3f %.3f %d\n", $1 + $2, $3, $4}' "$times" >> "$log"
  rm -f "$times"
}

# median: the median of the numbers on standard input, one a line.
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
