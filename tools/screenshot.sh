#!/usr/bin/env bash
# Starts the application under a virtual X server and saves a screenshot of
# its main window (background, tree, toolbar and the channel window).
# Usage: tools/screenshot.sh [OUT.png]      (BUILD_DIR selects the build, default ./build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="${1:-$build/screenshot.png}"

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xwd >/dev/null || need+=(x11-apps)
[[ -x /usr/bin/convert ]] || need+=(imagemagick)
if ((${#need[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
[[ -x "$build/stage/bin/vl6200" ]] || BUILD_DIR="$build" "$root/scripts/build.sh"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1400x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=""
config="$(mktemp -d)"
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$config"
}
trap cleanup EXIT
for _ in $(seq 50); do [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break; sleep 0.1; done

# A private settings store with room for the background around the child window.
mkdir -p "$config/VL_6200"
printf '[Settings]\nMainLeft=0\nMainTop=0\nMainWidth=19500\nMainHeight=13500\n' >"$config/VL_6200/VL_6200.conf"
DISPLAY="$display" XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=xcb "$build/stage/bin/vl6200" >/dev/null 2>&1 &
app_pid=$!
sleep "${SCREENSHOT_DELAY:-4}"
kill -0 "$app_pid" || { echo "screenshot.sh: the application did not stay up" >&2; exit 1; }

# No window manager: the window sits on the black root; trimming leaves the window.
xwd -root -silent -display "$display" | /usr/bin/convert xwd:- -trim +repage "$out"
echo "$out"
