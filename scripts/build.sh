#!/usr/bin/env bash
# Configures and builds Calvenor.  Usage: scripts/build.sh [release|ci|bench]
#   release  optimised program in build/          (default)
#   ci       clang with AddressSanitizer, UBSan and the fuzz targets in build-ci/
#   bench    optimised benchmark programs in build-bench/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
jobs=${CALVENOR_JOBS:-$(nproc)}
case "$kind" in
  release)
    dir=${CALVENOR_BUILD_DIR:-$root/build}
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCALVENOR_TESTS=OFF >/dev/null
    ;;
  ci)
    dir=${CALVENOR_BUILD_DIR:-$root/build-ci}
    CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None \
      -DCMAKE_CXX_FLAGS="-O1 -g" -DCMAKE_C_FLAGS="-O1 -g" \
      -DCALVENOR_SANITIZE=ON -DCALVENOR_FUZZ=ON >/dev/null
    ;;
  bench)
    dir=${CALVENOR_BENCH_DIR:-$root/build-bench}
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCALVENOR_TESTS=OFF \
      -DCALVENOR_BENCH=ON >/dev/null
    ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
cmake --build "$dir" -j "$jobs"
