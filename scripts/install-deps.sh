#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the application need.
set -euo pipefail
pkgs=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
      qt6-qpa-plugins fonts-wqy-microhei
      qt6-multimedia-dev sox)  # audio of the roger-beep preview; sox measures its WAV in the tests
pkgs+=(libreoffice-calc-nogui)  # the CSV test saves an exported channel list through a real spreadsheet program
pkgs+=("$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
