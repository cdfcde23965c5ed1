#!/bin/sh
# Builds the data-file fuzz target with libFuzzer, ASan and UBSan.
#   fuzz/build.sh            -> build-fuzz/fuzz_datafile
#   build-fuzz/fuzz_datafile -max_total_time=180 build-fuzz/corpus
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${OUT_DIR:-$root/build-fuzz}

if ! command -v clang++ >/dev/null 2>&1; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update
    $sudo apt-get install -y clang
fi

mkdir -p "$out/corpus"
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/src" $(pkg-config --cflags Qt6Core) \
    "$here/fuzz_datafile.cpp" "$root"/src/document/*.cpp \
    $(pkg-config --libs Qt6Core) -o "$out/fuzz_datafile"

# Seed: a real pair produced by the command-line tool of any build tree.
if [ ! -f "$out/corpus/seed" ]; then
    tmp=$(mktemp -d)
    for cli in "$root"/build*/stage/bin/vl6200-cli; do
        [ -x "$cli" ] || continue
        if "$cli" new "$tmp/s.dat" 2>/dev/null; then
            { printf '\012'; cat "$tmp/s.dat" "$tmp/s.fre"; } > "$out/corpus/seed"
            break
        fi
    done
    rm -rf "$tmp"
fi
echo "built $out/fuzz_datafile"
