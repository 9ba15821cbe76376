#!/usr/bin/env bash
# Sets up what is missing, builds Calvenor optimised and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" release
exec "${CALVENOR_BUILD_DIR:-$root/build}/src/app/calvenor" "$@"
