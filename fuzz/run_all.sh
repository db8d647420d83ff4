#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# each fuzz/<name>_fuzz.cpp for SECONDS seconds on a copy of its seeds in fuzz/corpus/<name>/.
# Exits non-zero when any target crashes, hangs or leaks; the input that did it is kept in
# BUILD_DIR/artifacts/<name>_fuzz/.
# Usage: fuzz/run_all.sh SECONDS [BUILD_DIR]   (BUILD_DIR defaults to build-fuzz)
set -euo pipefail
seconds=${1:?usage: fuzz/run_all.sh SECONDS [BUILD_DIR]}
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${2:-$root/build-fuzz}
# A single input taking longer than this counts as a hang.
per_input_timeout=10

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DLEDGERLINT_WITH_FUZZ=ON -DLEDGERLINT_WITH_QT=OFF -DLEDGERLINT_WITH_TESTS=OFF -DLEDGERLINT_WITH_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_targets -j 2

failed=()
for source in "$here"/*_fuzz.cpp; do
  target=$(basename "$source" .cpp)
  seeds="$here/corpus/${target%_fuzz}"
  work=$(mktemp -d)
  if [ -d "$seeds" ]; then cp -R "$seeds"/. "$work"/; fi
  artifacts="$build/artifacts/$target"
  mkdir -p "$artifacts"
  log="$build/artifacts/$target.log"
  echo "== $target: ${seconds}s on $(find "$work" -type f | wc -l) seeds"
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout="$per_input_timeout" \
       -artifact_prefix="$artifacts/" -print_final_stats=1 "$work" >"$log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
  else
    echo "!! $target failed; the end of its log ($log):"
    tail -n 60 "$log"
    failed+=("$target")
  fi
  rm -rf "$work"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
echo "fuzzing: every target ran ${seconds}s without a fault"
