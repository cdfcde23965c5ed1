#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
. "$root/scripts/common.sh"
# It says itself why it stopped.
"$root/scripts/install-deps.sh" tests || exit $?
run_as_caller "$build" "$@"
check_build_owner "$build"
# Warnings fail this build; extra arguments go to cmake.
"$root/scripts/build.sh" -DVL_WERROR=ON "$@" || exit $?  # it names the failed step itself
export QT_QPA_PLATFORM=offscreen
# A minimal system names no locale; the test programs run in UTF-8 as the
# product's programs choose for themselves (a test checks those without one).
[[ -n ${LC_ALL:-}${LC_CTYPE:-}${LANG:-} ]] || export LANG=C.UTF-8
cd "$build"
ctest --output-on-failure -j2 --timeout 600
