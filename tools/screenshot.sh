#!/usr/bin/env bash
# Starts the application under a virtual X server and saves a screenshot of
# the screen (background, tree, toolbar and the channel window).
# Usage: tools/screenshot.sh [OUT.png]      (BUILD_DIR selects the build, default ./build)
#   SCREEN=WxH       screen size (default 1400x1000)
#   SCALE=N          QT_SCALE_FACTOR of the application (default 1)
#   WM=1             under a window manager (openbox) with a fresh settings store,
#                    so the first-start placement and the frame are seen
#   MAXIMISE_CHILD=1 the channel window maximised inside the main window
# Usage: tools/screenshot.sh --guide [DIR]  (default docs/guide)
#   the user guide's pictures: each editor window and the port dialog on a
#   1366x768 screen, drawn off screen with a sample channel list
# Usage: tools/screenshot.sh --write [DIR]  (default $BUILD_DIR/write-shots)
#   the windows of a write (base question, write question, review, Backups),
#   drawn off screen; SCREEN=WxH and SCALE=N as above
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

if [[ "${1:-}" == --guide ]]; then
  out="$(realpath -m "${2:-$root/docs/guide}")"
  [[ -x "$build/tools/vl6200-guide-shots" && -x "$build/stage/bin/vl6200-cli" ]] || BUILD_DIR="$build" "$root/scripts/build.sh"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/config"
  "$build/stage/bin/vl6200-cli" new "$work/new.dat" >/dev/null
  "$build/stage/bin/vl6200-cli" csv-import "$root/tools/guide/sample-channels.csv" "$work/new.dat" -o "$work/sample.dat" >/dev/null
  HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" \
    QT_QPA_PLATFORM="offscreen:configfile=$root/tests/app/screen-1366x768.json" \
    "$build/tools/vl6200-guide-shots" "$build/stage/bin" "$work/sample.dat" "$out"
  exit
fi
if [[ "${1:-}" == --write ]]; then
  out="$(realpath -m "${2:-$build/write-shots}")"
  [[ -x "$build/tools/vl6200-write-shots" ]] || cmake --build "$build" -j2 --target vl6200-write-shots
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  screen="${SCREEN:-1400x1000}"
  printf '{ "screens": [ { "name": "Shot", "x": 0, "y": 0, "width": %d, "height": %d, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }\n' \
    "${screen%x*}" "${screen#*x}" >"$work/screen.json"
  HOME="$work" XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work" XDG_RUNTIME_DIR="$work" QT_SCALE_FACTOR="${SCALE:-1}" \
    QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json" "$build/tools/vl6200-write-shots" "$out"
  exit
fi
out="${1:-$build/screenshot.png}"
screen="${SCREEN:-1400x1000}"

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xwd >/dev/null || need+=(x11-apps)
[[ -x /usr/bin/convert ]] || need+=(imagemagick)
command -v xdotool >/dev/null || need+=(xdotool)
[[ "${WM:-0}" == 1 ]] && ! command -v openbox >/dev/null && need+=(openbox)
if ((${#need[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
[[ -x "$build/stage/bin/vl6200" ]] || BUILD_DIR="$build" "$root/scripts/build.sh"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=""
wm_pid=""
config="$(mktemp -d)"
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$config"
}
trap cleanup EXIT
for _ in $(seq 50); do [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break; sleep 0.1; done

mkdir -p "$config/VL_6200"
if [[ "${WM:-0}" == 1 ]]; then
  DISPLAY="$display" openbox >/dev/null 2>&1 &
  wm_pid=$!
  sleep 1
else
  # No window manager: room for the background around the child window.
  printf '[Settings]\nMainLeft=0\nMainTop=0\nMainWidth=19500\nMainHeight=13500\n' >"$config/VL_6200/VL_6200.conf"
fi
DISPLAY="$display" XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="${SCALE:-1}" \
  "$build/stage/bin/vl6200" >/dev/null 2>&1 &
app_pid=$!
sleep "${SCREENSHOT_DELAY:-4}"
kill -0 "$app_pid" || { echo "screenshot.sh: the application did not stay up" >&2; exit 1; }

if [[ "${MAXIMISE_CHILD:-0}" == 1 ]]; then
  # Double-clicking a title bar maximises: first the main window's (the
  # window manager's), then the channel window's. Sub-windows are no X
  # windows, so the points are given on the screen (MDI_TITLE_X/Y).
  DISPLAY="$display" xdotool mousemove 300 8 click --repeat 2 1
  sleep 1
  DISPLAY="$display" xdotool mousemove "${MDI_TITLE_X:-600}" "${MDI_TITLE_Y:-90}" click --repeat 2 1
  sleep 1
fi

DISPLAY="$display" xwd -root -silent | /usr/bin/convert xwd:- "$out"
echo "$out"
