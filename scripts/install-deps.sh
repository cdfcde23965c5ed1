#!/usr/bin/env bash
# Installs the Debian 12 packages one purpose needs (as root, or through sudo):
#   install-deps.sh app [PKG...]      building and running the programs
#   install-deps.sh tests [PKG...]    that, and the tools the tests drive
#   install-deps.sh package [PKG...]  that, and what builds and checks the .deb
#   install-deps.sh cross-arm64 [PKG...]  that, and what cross-builds and runs the arm64 .deb
# Extra arguments are more packages to install.
set -euo pipefail
me=$(basename "$0")
trap 'rc=$?; echo "$me: stopped: \"$BASH_COMMAND\" failed (exit $rc, line $LINENO)" >&2; exit $rc' ERR

app=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
     qt6-qpa-plugins fonts-wqy-microhei
     qt6-multimedia-dev)  # audio of the roger-beep preview
tests=(sox               # measures the roger-beep WAV
       poppler-utils     # pdftotext and pdfinfo read the channel sheet PDF
       libreoffice-calc-nogui   # saves an exported channel list through a real spreadsheet program
       desktop-file-utils appstream shared-mime-info libglib2.0-bin)  # check the installed desktop files
package=(dpkg-dev file lintian)  # dpkg-shlibdeps computes the package's Depends; lintian checks it
# The arm64 compilers and Qt beside the amd64 Qt tools (moc, rcc run on the
# build machine); qemu runs the arm64 programs in scripts/test-arm64.sh.
cross_arm64=(crossbuild-essential-arm64 qt6-base-dev:arm64 qt6-serialport-dev:arm64
             qt6-multimedia-dev:arm64 libgl-dev:arm64 qemu-user-static)

purpose=${1:-}
case $purpose in
  app) pkgs=("${app[@]}"); why="building and running the programmer" ;;
  tests) pkgs=("${app[@]}" "${tests[@]}"); why="building and testing the programmer" ;;
  package) pkgs=("${app[@]}" "${package[@]}"); why="building and checking the programmer's package" ;;
  cross-arm64) pkgs=("${app[@]}" "${package[@]}" "${cross_arm64[@]}"); why="building the programmer's arm64 package" ;;
  *) echo "usage: $me app|tests|package|cross-arm64 [PACKAGE...]" >&2; exit 2 ;;
esac
shift
pkgs+=("$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

has_terminal() { { : >/dev/tty; } 2>/dev/null; }
if [[ $(id -u) == 0 ]]; then
  as_root=()
elif ! command -v sudo >/dev/null; then
  echo "$me: missing packages (${missing[*]}); installing them needs root or sudo, and sudo is not installed: run it as root" >&2
  exit 1
elif ! sudo -n true 2>/dev/null && ! has_terminal; then
  echo "$me: missing packages (${missing[*]}); sudo needs a terminal to ask for your password: run this once in a terminal, or install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
elif sudo -v; then
  as_root=(sudo)
  echo "$me: installing through sudo what $why needs: ${missing[*]}"
else
  echo "$me: missing packages (${missing[*]}); sudo refused: run it as root, or ask for sudo rights" >&2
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
# The :arm64 packages come from the arm64 lists, which apt reads only once
# dpkg knows the architecture.
if [[ $purpose == cross-arm64 ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  step "adding the arm64 architecture" dpkg --add-architecture arm64
fi
step "updating the package lists" apt-get update -q
step "installing ${missing[*]}" apt-get install -y -q --no-install-recommends -o Dpkg::Use-Pty=0 "${missing[@]}"
