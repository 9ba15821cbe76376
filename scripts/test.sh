#!/usr/bin/env bash
# Sets up what is missing, builds with AddressSanitizer and UBSan, runs the whole test
# suite, runs every fuzz target for a short fixed time, then builds and runs each
# benchmark once briefly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh ci
build=${CALVENOR_BUILD_DIR:-$root/build-ci}

export QT_QPA_PLATFORM=offscreen
export CALVENOR_SOUND=sim
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
rm -rf "$build/fuzz-seeds"
mkdir -p "$build/fuzz-seeds"
(cd "$build" && ctest -j "$(nproc)" --output-on-failure --timeout 600)

# Fuzzing: every target for the same fixed time, in parallel, from the committed
# corpus plus the seeds the tests wrote.
fuzz_seconds=${CALVENOR_FUZZ_SECONDS:-20}
pids=()
names=()
for exe in "$build"/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  work="$build/fuzz-work/$name"
  rm -rf "$work"; mkdir -p "$work"
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  [ -d "$build/fuzz-seeds/$name" ] && cp -r "$build/fuzz-seeds/$name/." "$work/" 2>/dev/null || true
  "$exe" "$work" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=0 >"$build/fuzz-work/$name.log" 2>&1 &
  pids+=($!); names+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: ok"
  else
    echo "fuzz ${names[$i]}: FAILED"; tail -n 60 "$build/fuzz-work/${names[$i]}.log"; failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1

# Benchmarks: built optimised and run once, briefly.
bash scripts/build.sh bench
for exe in "${CALVENOR_BENCH_DIR:-$root/build-bench}"/bench/bench_*; do
  [ -x "$exe" ] || continue
  echo "== $(basename "$exe")"
  CALVENOR_BENCH_QUICK=1 "$exe"
done
echo "all tests, fuzz targets and benchmarks ran"
