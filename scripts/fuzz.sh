#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz) and runs each one for a while,
# first over its corpus in tests/fuzz/corpus/<target>/, printing its
# executions and coverage. Fails on any crash, sanitizer report or time-out;
# the input that caused it is kept in build/fuzz/crashes/<target>/. Inputs
# found along the way go to build/fuzz/found/<target>/ (emptied at each run);
# the repository's corpus is only read.
#
#   scripts/fuzz.sh [seconds-per-target] [target...]    (300 seconds, every target)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=${1:-300}
shift $(($# > 0 ? 1 : 0))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

"$root/scripts/setup.sh" || exit 1
build=build/fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DVIRTAK_FUZZ=ON >/dev/null || exit 1
cmake --build "$build" --parallel "$(nproc)" || exit 1

# The program's threads get a 2 MiB stack on Windows: so do the targets, so
# recursion that would overflow there overflows here.
ulimit -s 2048

failed=0
summary=()
for t in "${targets[@]}"; do
  found=$build/found/$t
  crashes=$build/crashes/$t
  log=$build/logs/$t.log
  rm -rf "$found"
  mkdir -p "$found" "$crashes" "$(dirname "$log")"
  echo "==> fuzz_$t (${seconds} s)"
  # A run ends at the first crash, sanitizer report or input slower than the
  # time-out, with a non-zero status.
  "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$found" "tests/fuzz/corpus/$t" >"$log" 2>&1
  status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(grep -E '^#[0-9]+.* cov: ' "$log" | tail -n 1 | sed -E 's/.* cov: ([0-9]+) ft: ([0-9]+).*/cov \1  ft \2/')
  line=$(printf '%-16s executions %-10s %s' "$t" "${execs:-?}" "${cov:-cov ?}")
  if [ $status -eq 0 ]; then
    summary+=("PASS  $line")
  else
    failed=1
    summary+=("FAIL  $line")
    grep -E 'ERROR|runtime error|broken promise|SUMMARY|Test unit written' "$log" | head -n 8
    echo "(whole log: $log)"
  fi
done

echo
echo "==== fuzz targets (${seconds} s each) ===="
printf '%s\n' "${summary[@]}"
exit $failed
