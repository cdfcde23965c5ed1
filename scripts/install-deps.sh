#!/usr/bin/env bash
# Installs the Debian packages one purpose needs (as root, or through sudo):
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

# The line to run by hand, whoever runs it: the same packages, no extras.
by_hand="apt-get install --no-install-recommends ${missing[*]}"
has_terminal() { { : >/dev/tty; } 2>/dev/null; }
if [[ $(id -u) == 0 ]]; then
  as_root=()
elif ! command -v sudo >/dev/null; then
  echo "$me: missing packages (${missing[*]}); installing them needs root, and sudo is not installed: ask an administrator to run, as root:" >&2
  echo "  $by_hand" >&2
  exit 1
elif ! sudo -n true 2>/dev/null && ! has_terminal; then
  echo "$me: missing packages (${missing[*]}); sudo needs a terminal to ask for your password: run the same command in a terminal, or ask an administrator to run:" >&2
  echo "  sudo $by_hand" >&2
  exit 1
elif sudo -v; then
  as_root=(sudo)
  echo "$me: installing through sudo what $why needs: ${missing[*]}"
else
  echo "$me: missing packages (${missing[*]}); sudo refused: ask an administrator to run:" >&2
  echo "  sudo $by_hand" >&2
  exit 1
fi
# apt's and dpkg's chatter goes to a log, shown only when a step fails; its
# "Get:", "Unpacking" and "Setting up" lines become a progress line at every
# tenth of the way. (apt's status descriptor is no help here: with it, apt
# sends dpkg's output past the log, and a maintainer script's echo failed
# with an I/O error that left the package unconfigured.)
log=$(mktemp --suffix=.log)
progress() {
  local line total=0 got=0 steps=0 phase="" last="" pct tenth shown=-1
  while IFS= read -r line; do
    case $line in
      *" newly installed,"*) [[ $line =~ ([0-9]+)\ newly\ installed ]] && total=${BASH_REMATCH[1]}; continue ;;
      Get:*) phase=downloading; got=$((got + 1)); pct=$((total ? 100 * got / total : 0)) ;;
      "Unpacking "* | "Setting up "*) phase=installing; steps=$((steps + 1)); pct=$((total ? 50 * steps / total : 0)) ;;
      *) continue ;;
    esac
    ((total)) || continue
    [[ $phase == "$last" ]] || shown=-1
    last=$phase
    tenth=$((pct > 100 ? 10 : pct / 10))
    if ((tenth > shown)); then
      echo "$me: $phase $((tenth * 10))%"
      shown=$tenth
    fi
  done
}
step() {
  echo "$me: $1"
  shift
  : >"$log"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "$@" >>"$log" 2>&1 </dev/null &
  local pid=$!
  tail -n +1 -s 0.5 -f --pid="$pid" "$log" 2>/dev/null | progress
  if ! wait "$pid"; then
    # The first error names the package that failed; the end, what apt gave up on.
    grep -m 5 -E '^(E: |dpkg: error)|failed' "$log" >&2 || true
    tail -n 20 "$log" >&2
    echo "$me: failed: $*" >&2
    echo "$me: apt's whole output is kept in $log" >&2
    exit 1
  fi
}
# The :arm64 packages come from the arm64 lists, which apt reads only once
# dpkg knows the architecture.
if [[ $purpose == cross-arm64 ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  step "adding the arm64 architecture" dpkg --add-architecture arm64
fi
step "updating the package lists" apt-get update -q
step "installing ${missing[*]} (${#missing[@]} packages and what they need; a few minutes on a new system)" \
  apt-get install -y -q --no-install-recommends -o Dpkg::Use-Pty=0 "${missing[@]}"
rm -f "$log"
