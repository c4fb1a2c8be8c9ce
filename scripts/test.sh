#!/usr/bin/env bash
# Builds everything from nothing and runs every test: the native unit tests
# (once with AddressSanitizer and UndefinedBehaviorSanitizer, once with
# ThreadSanitizer), a few seconds of each fuzz target, then the Windows
# build's unit and end-to-end tests under Wine in a virtual display, cut off
# from the network in a private namespace where fake services stand in at the
# program's own https addresses (as root).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/setup.sh" || exit 1

jobs=$(nproc)
results=()
failed=0
step() {
  local name=$1
  shift
  echo "==> $name"
  if "$@"; then
    results+=("PASS  $name")
  else
    results+=("FAIL  $name")
    failed=1
  fi
}
build() {
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null && cmake --build "$dir" --parallel "$jobs"
}

step "native build (ASan+UBSan)" build build/native -DVIRTAK_SANITIZE=address,undefined
if [ $failed -eq 0 ]; then
  step "native tests" ctest --test-dir build/native --output-on-failure --timeout 600
fi
step "native build (TSan)" build build/tsan -DVIRTAK_SANITIZE=thread
if [ "${results[-1]}" = "PASS  native build (TSan)" ]; then
  step "native tests (TSan)" ctest --test-dir build/tsan --output-on-failure --timeout 600
fi
step "fuzz targets (5 s each)" scripts/fuzz.sh 5
# Figures only: the benchmark never fails on them.
step "benchmark (native release)" bash -c "cmake -S '$root' -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVIRTAK_SANITIZE= >/dev/null && cmake --build build/release --parallel $jobs --target search_bench \
  && build/release/bin/search_bench"
step "windows build" build build/windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake"
if [ "${results[-1]}" = "PASS  windows build" ]; then
  step "windows tests (Wine)" scripts/wine-session.sh build/windows/wineprefix \
    ctest --test-dir build/windows --output-on-failure --timeout 900
fi

echo
echo "==== summary ===="
printf '%s\n' "${results[@]}"
if [ $failed -ne 0 ]; then
  echo "SOME TESTS FAILED"
  exit 1
fi
echo "ALL TESTS PASSED"
