#!/usr/bin/env bash
# Builds the sanitizer build and runs the test suite only (no fuzzing, no benchmarks), with
# the same environment as the full test command. Extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" ci
build=${CALVENOR_BUILD_DIR:-$root/build-ci}
export QT_QPA_PLATFORM=offscreen
export CALVENOR_SOUND=sim
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/fuzz-seeds"
cd "$build" && ctest -j "${CALVENOR_JOBS:-$(nproc)}" --output-on-failure --timeout 600 "$@"
