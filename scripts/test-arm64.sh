#!/usr/bin/env bash
# Runs the arm64 package's programs under qemu-aarch64-static, as unpacked
# from the .deb, and compares what they make with this machine's own build,
# byte for byte: documents, summaries, JSON and CSV round trips, a write into
# and a read from this machine's radio simulator over a pseudo-terminal. Then
# starts the arm64 application offscreen and saves its first frame.
# Usage: test-arm64.sh [vl6200_VERSION_arm64.deb]   (default: the newest in build-arm64/)
#   AMD64_BIN  this machine's vl6200-cli and vl6200-radio-sim (default build/stage/bin)
#   SHOT       the first frame's picture (default docs/guide/arm64-first-frame.png)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/common.sh"
me=$(basename "$0")
fail() { echo "$me: $*" >&2; exit 1; }

deb=${1:-$(ls -t "$root"/build-arm64/vl6200_*_arm64.deb 2>/dev/null | head -n 1 || true)}
[[ -f $deb ]] || fail "no arm64 package; build it with: bash scripts/package.sh --arch arm64"
amd=${AMD64_BIN:-$root/build/stage/bin}
[[ -x $amd/vl6200-cli && -x $amd/vl6200-radio-sim ]] ||
  fail "no vl6200-cli and vl6200-radio-sim in $amd; build them with: cmake --build build -j2 --target vl6200-cli vl6200-radio-sim (or set AMD64_BIN)"
qemu=$(command -v qemu-aarch64-static) || fail "qemu-aarch64-static is missing; install it with: bash scripts/install-deps.sh cross-arm64"
shot=$(realpath -m "${SHOT:-$root/docs/guide/arm64-first-frame.png}")

w=$(mktemp -d)
sim_pid=
trap '[[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null; rm -rf "$w"' EXIT
start=$SECONDS

# arm64: the package as installed, in a prefix of its own (it finds its
# files as ../share/vl6200 and keeps its settings in the home's ~/.config).
dpkg-deb -x "$deb" "$w/arm64-root"
# amd64: an unpacked copy of the build with the default settings, so that
# neither side reads settings someone changed.
mkdir -p "$w/amd64-base/bin" "$w/amd64-base/language"
cp "$amd/vl6200-cli" "$amd/vl6200-radio-sim" "$w/amd64-base/bin/"
cp -r "$amd/Init" "$amd/PIC" "$w/amd64-base/bin/"
cp "$root/resources/Version.ini" "$w/amd64-base/"
cp "$root/resources/mysetup.ini" "$w/amd64-base/language/"

# side SIDE PROGRAM ARGS...: one program of one side, in that side's home.
side() {
  local s=$1 prog=$2
  shift 2
  local home=$w/home-$s
  mkdir -p "$home"
  if [[ $s == arm64 ]]; then
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" LANG=C.UTF-8 \
      "$qemu" "$w/arm64-root/usr/bin/$prog" "$@"
  else
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" LANG=C.UTF-8 \
      "$w/amd64-base/bin/$prog" "$@"
  fi
}
# both NAME ARGS...: vl6200-cli on each side, {} standing for the side's folder;
# stdout goes to <side>/NAME.out.
both() {
  local name=$1 s
  shift
  for s in amd64 arm64; do
    mkdir -p "$w/$s"
    side "$s" vl6200-cli "${@//\{\}/$w/$s}" >"$w/$s/$name.out" 2>"$w/$s/$name.err" ||
      fail "$s vl6200-cli $name failed: $(cat "$w/$s/$name.err")"
  done
}
# same FILE...: each file, relative to a side's folder, is equal on both sides.
same() {
  local f
  for f in "$@"; do
    cmp "$w/amd64/$f" "$w/arm64/$f" >"$w/cmp.txt" 2>&1 || fail "arm64 and amd64 differ: $f: $(cat "$w/cmp.txt")"
    echo "  same: $f ($(stat -c %s "$w/arm64/$f") bytes)"
  done
}

echo "$me: arm64 vl6200-cli under qemu against $amd/vl6200-cli"
both new new {}/new.dat
same new.dat new.fre
both show-new show {}/new.dat
same show-new.out
both csv-import csv-import "$root/tools/guide/sample-channels.csv" {}/new.dat -o {}/plan.dat
same plan.dat plan.fre
both show show {}/plan.dat
same show.out
both export export {}/plan.dat -o {}/plan.json
same plan.json
both import import {}/plan.json {}/back.dat
same back.dat back.fre
cmp -s "$w/arm64/back.dat" "$w/arm64/plan.dat" && cmp -s "$w/arm64/back.fre" "$w/arm64/plan.fre" ||
  fail "arm64: export and import do not give back the document"
both csv-export csv-export {}/plan.dat -o {}/plan.csv
both chirp-export csv-export {}/plan.dat -o {}/chirp.csv --format chirp
same plan.csv chirp.csv
both csv-again csv-import {}/plan.csv {}/new.dat -o {}/again.dat
both chirp-import csv-import {}/chirp.csv {}/new.dat -o {}/chirp.dat
same again.dat again.fre chirp.dat chirp.fre
cli_done=$SECONDS

# run_sim OUT ARGS...: this machine's simulator on a fresh pseudo-terminal;
# its device path goes to $dev.
run_sim() {
  local out=$1 i
  shift
  "$w/amd64-base/bin/vl6200-radio-sim" --exit-after-end "$@" >"$out" 2>"$out.err" &
  sim_pid=$!
  for ((i = 0; i < 300; i++)); do
    dev=$(head -n 1 "$out")
    [[ -n $dev ]] && return 0
    kill -0 "$sim_pid" 2>/dev/null || fail "the simulator stopped: $(cat "$out.err")"
    sleep 0.1
  done
  fail "the simulator printed no device in 30 s"
}
end_sim() {
  wait "$sim_pid" || fail "the simulator ended with $?: $(cat "$1.err")"
  sim_pid=
}

echo "$me: a write and a read against this machine's simulator"
for s in amd64 arm64; do
  run_sim "$w/$s/sim-write.txt" --save "$w/$s/written.raw"
  side "$s" vl6200-cli write --device "$dev" "$w/$s/plan.dat" --blind --yes --no-backup >"$w/$s/write.out" 2>&1 ||
    fail "$s write failed: $(cat "$w/$s/write.out")"
  end_sim "$w/$s/sim-write.txt"
done
same written.raw
for s in amd64 arm64; do
  run_sim "$w/$s/sim-read.txt" --image "$w/amd64/written.raw"
  side "$s" vl6200-cli read --device "$dev" -o "$w/$s/read.dat" --image "$w/$s/read.raw" --yes --no-backup \
    >"$w/$s/read.out" 2>&1 || fail "$s read failed: $(cat "$w/$s/read.out")"
  end_sim "$w/$s/sim-read.txt"
done
same read.dat read.fre read.raw
link_done=$SECONDS

echo "$me: the arm64 application's first frame, offscreen"
mkdir -p "$(dirname "$shot")"
rm -f "$shot"
# VL_STARTUP_MARK makes the application save the frame and end at once.
gui_start=$(date +%s%N)
VL_STARTUP_MARK=1 VL_STARTUP_SHOT="$shot" XDG_RUNTIME_DIR="$w" \
  QT_QPA_PLATFORM="offscreen:configfile=$root/tests/app/screen-1366x768.json" \
  side arm64 vl6200 >"$w/gui.out" 2>"$w/gui.err" </dev/null ||
  fail "the arm64 application failed: $(cat "$w/gui.err")"
gui_ms=$((($(date +%s%N) - gui_start) / 1000000))
mark=$(grep -o 'rss_kb=.*' "$w/gui.out") || fail "the arm64 application showed no frame: $(cat "$w/gui.out" "$w/gui.err")"
[[ -s $shot ]] || fail "the arm64 application saved no picture"
echo "  first frame after ${gui_ms} ms under qemu ($mark): $shot"
echo "$me: ok in $((SECONDS - start)) s (command-line tool $((cli_done - start)) s, link $((link_done - cli_done)) s, application $((SECONDS - link_done)) s)"
