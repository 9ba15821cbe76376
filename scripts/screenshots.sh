#!/usr/bin/env bash
# Pictures of the main windows for the README. Builds the road test program optimised, walks
# it on a virtual X display (Xvfb) with the simulated sound card, and keeps the windows it
# passes as PNG files in docs/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
dir=${CALVENOR_SHOTS_BUILD_DIR:-$root/build-shots}
jobs=${CALVENOR_JOBS:-$(nproc)}
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCALVENOR_TESTS=ON >/dev/null
cmake --build "$dir" -j "$jobs" --target test_road
mkdir -p "$root/docs"
# A screen larger than the main window, so that nothing is cut; a fresh settings folder, so
# that the road starts as a new user's does.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=xcb CALVENOR_SOUND=sim \
  CALVENOR_SCREENSHOTS="$root/docs" \
  xvfb-run -a -s "-screen 0 1400x1000x24" "$dir/tests/test_road" --gtest_brief=1
ls "$root/docs"/*.png
