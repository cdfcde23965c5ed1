#!/usr/bin/env bash
# Builds the link-engine fuzzer with libFuzzer, ASan and UBSan (clang needed).
#   bash fuzz/build_link.sh [BUILD_DIR]   then   BUILD_DIR/link_fuzz -max_total_time=180
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-fuzz}"
mkdir -p "$out"
flags="$(pkg-config --cflags Qt6Core Qt6SerialPort) -fPIC -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined"
libs="$(pkg-config --libs Qt6Core)"
srcs=("$root"/src/link/ModComm.cpp "$root"/src/link/Frames.cpp "$root"/src/link/ModCommFun.cpp
      "$root"/src/document/*.cpp)
clang++ $flags -I"$root/src" "$root/fuzz/link_fuzz.cpp" "${srcs[@]}" $libs -o "$out/link_fuzz"
echo "built $out/link_fuzz"
