#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the application need
# (as root, or through sudo). Extra arguments are more packages to install.
set -euo pipefail
pkgs=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
      qt6-qpa-plugins fonts-wqy-microhei
      qt6-multimedia-dev sox)  # audio of the roger-beep preview; sox measures its WAV in the tests
pkgs+=(poppler-utils)  # pdftotext and pdfinfo read the channel sheet PDF in the tests
pkgs+=(libreoffice-calc-nogui)  # the CSV test saves an exported channel list through a real spreadsheet program
pkgs+=("$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

me=$(basename "$0")
if [[ $(id -u) == 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null && sudo -v; then
  as_root=(sudo)
  echo "$me: installing through sudo what building, testing and running the programmer needs: ${missing[*]}"
else
  echo "$me: missing packages (${missing[*]}); installing them needs root or sudo: run it as root, or ask for sudo rights" >&2
  exit 1
fi
# apt's and dpkg's chatter goes to a log, shown only when a step fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
step() {
  echo "$me: $1"
  shift
  if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "$@" >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "$me: failed: $*" >&2
    exit 1
  fi
}
step "updating the package lists" apt-get update -q
step "installing ${missing[*]}" apt-get install -y -q --no-install-recommends -o Dpkg::Use-Pty=0 "${missing[@]}"
