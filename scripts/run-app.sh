#!/usr/bin/env bash
# Installs what is missing, builds the application (not the tests) and starts it.
# It needs a graphical session; without one: xvfb-run -a scripts/run-app.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
. "$root/scripts/common.sh"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run-app.sh: no graphical session (DISPLAY/WAYLAND_DISPLAY unset); run it in a desktop session or under a virtual display: xvfb-run -a bash $0 (xvfb-run is in the package xvfb: sudo apt-get install --no-install-recommends xvfb xauth)" >&2
  exit 2
fi
# It says itself why it stopped.
"$root/scripts/install-deps.sh" app || exit $?
run_as_caller "$build" "$@"
check_build_owner "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
if grep -q '^VL_BUILD_GUI:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake --build "$build" -j2 --target vl6200
  exec "$build/stage/bin/vl6200" "$@"
fi
# A build without the GUI still has the command-line tool.
cmake --build "$build" -j2 --target vl6200-cli
exec "$build/stage/bin/vl6200-cli" --help
