#!/usr/bin/env bash
# Builds the Debian package (build/vl6200_<version>_<arch>.deb, or in $BUILD_DIR)
# and checks it with lintian. Extra arguments go to cmake.
#   package.sh --arch arm64 [ARGS...]  cross-builds the arm64 package in
#   build-arm64/ (or $BUILD_DIR): the programs only, no tests
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
args=("$@")
. "$root/scripts/common.sh"
deps=package
cross=()
if [[ ${1:-} == --arch ]]; then
  if [[ ${2:-} != arm64 ]]; then
    echo "package.sh: --arch takes arm64 (without --arch the package is for this machine)" >&2
    exit 2
  fi
  shift 2
  export BUILD_DIR="${BUILD_DIR:-$root/build-arm64}"
  deps=cross-arm64
  # What the package holds, and nothing that CPack's install step would build
  # besides (benchmarks, the guide's picture tools).
  cross=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" -DVL_BUILD_TESTS=OFF
         -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON)
  export BUILD_TARGETS="vl6200 vl6200-cli vl6200-radio-sim vl_docs"
fi
build="${BUILD_DIR:-$root/build}"
# It says itself why it stopped.
"$root/scripts/install-deps.sh" "$deps" || exit $?
run_as_caller "$build" ${args[@]+"${args[@]}"}
check_build_owner "$build"
"$root/scripts/build.sh" ${cross[@]+"${cross[@]}"} "$@" || exit $?  # it names the failed step itself
cd "$build"
# CPack's progress goes to a log, shown only when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cpack -G DEB >"$log" 2>&1; then
  cat "$log" >&2
  echo "package.sh: cpack failed" >&2
  exit 1
fi
deb=$(ls -t vl6200_*.deb | head -n 1)
echo "package.sh: $build/$deb"
# Information tags are shown too (the README says which remain); a warning or
# an error fails the script.
lintian --display-info --fail-on error,warning "$deb"
