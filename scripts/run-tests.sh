#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
. "$root/scripts/common.sh"
"$root/scripts/install-deps.sh" tests
run_as_caller "$build" "$@"
check_build_owner "$build"
# Warnings fail this build; extra arguments go to cmake.
"$root/scripts/build.sh" -DVL_WERROR=ON "$@"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j2 --timeout 600
