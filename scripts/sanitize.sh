#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and UBSan, then the bounded
# fuzz runs of the file readers (clang's libFuzzer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
# Leaks fail a test like any other fault (LeakSanitizer runs at each test's
# exit; the fuzz targets check every input that leaves memory behind).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

build="$root/build/asan"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVD_SANITIZE=ON -DKVD_TESTS=ON
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 1200

fuzz="$root/build/fuzz"
cmake -S "$root" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVD_FUZZ=ON \
      -DCMAKE_CXX_COMPILER=clang++
cmake --build "$fuzz" -j"$(nproc)"
seconds=${KVD_FUZZ_SECONDS:-45}
shopt -s nullglob
for t in "$fuzz"/fuzz/fuzz_*; do
  [ -x "$t" ] || continue
  name=$(basename "$t")
  corpus="$fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=("$root/fuzz/seeds/$name")
  [ -d "${seeds[0]}" ] || seeds=()
  echo "fuzzing $name for ${seconds}s"
  "$t" -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=2048 "$corpus" "${seeds[@]}" \
      > "$fuzz/$name.log" 2>&1 || { tail -n 60 "$fuzz/$name.log"; exit 1; }
  tail -n 2 "$fuzz/$name.log"
done
