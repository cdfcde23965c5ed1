#!/usr/bin/env bash
# Builds the Debian package (build/vl6200_<version>_<arch>.deb, or in $BUILD_DIR)
# and checks it with lintian. Extra arguments go to cmake.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
. "$root/scripts/common.sh"
# It says itself why it stopped.
"$root/scripts/install-deps.sh" package || exit $?
run_as_caller "$build" "$@"
check_build_owner "$build"
"$root/scripts/build.sh" "$@"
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
