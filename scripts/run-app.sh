#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build="${BUILD_DIR:-$root/build}"
if [[ -x "$build/stage/bin/vl6200" ]]; then
  exec "$build/stage/bin/vl6200" "$@"
fi
exec "$build/stage/bin/vl6200-cli" --help
