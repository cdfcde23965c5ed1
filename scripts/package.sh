#!/usr/bin/env bash
# Builds the Debian package (build/vl6200_<version>_<arch>.deb, or in $BUILD_DIR)
# and checks it with lintian. Extra arguments go to cmake.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
. "$root/scripts/common.sh"
"$root/scripts/install-deps.sh" package
run_as_caller "$build" "$@"
check_build_owner "$build"
"$root/scripts/build.sh" "$@"
cd "$build"
cpack -G DEB >/dev/null
deb=$(ls -t vl6200_*.deb | head -n 1)
echo "package.sh: $build/$deb"
# Information tags are shown too (the README says which remain); a warning or
# an error fails the script.
lintian --display-info --fail-on error,warning "$deb"
