#!/bin/sh
# Builds the document fuzz targets with libFuzzer, ASan and UBSan:
# the data-file reader, our channel CSV import and the CHIRP reader.
#   fuzz/build.sh            -> build-fuzz/fuzz_datafile, fuzz_csv, fuzz_chirp
#   build-fuzz/fuzz_datafile -max_total_time=180 build-fuzz/corpus
#   build-fuzz/fuzz_csv      -max_total_time=180 build-fuzz/corpus-csv
#   build-fuzz/fuzz_chirp    -max_total_time=180 build-fuzz/corpus-chirp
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

mkdir -p "$out/corpus" "$out/corpus-csv" "$out/corpus-chirp" "$out/obj"
# The folder definition CMake gives the sources; its value does not matter here.
flags="-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -DVL_PRIVATE_LIBDIR=\"lib/vl6200\""
# The document sources are compiled once, one at a time, and linked into each target.
objs=""
for src in "$root"/src/document/*.cpp; do
    obj="$out/obj/$(basename "$src" .cpp).o"
    # shellcheck disable=SC2046,SC2086
    clang++ $flags -c -I"$root/src" $(pkg-config --cflags Qt6Core) "$src" -o "$obj"
    objs="$objs $obj"
done
for target in fuzz_datafile fuzz_csv fuzz_chirp; do
    # shellcheck disable=SC2046,SC2086
    clang++ $flags -I"$root/src" $(pkg-config --cflags Qt6Core) \
        "$here/$target.cpp" $objs \
        $(pkg-config --libs Qt6Core) -o "$out/$target"
done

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
# Seeds for the CSV readers: an export of a new document where a build tree
# has the command-line tool, and a few rows written by hand.
if [ ! -f "$out/corpus-csv/rows" ]; then
    printf 'Bank,Group,Channel,RxMHz,TxMHz\r\nHAM,A,1,28.3000,28.4000\r\nHF,MEM,99,27.0850,\r\n"HAM",B,2,"29.6000",\r\n' \
        > "$out/corpus-csv/rows"
    tmp=$(mktemp -d)
    for cli in "$root"/build*/stage/bin/vl6200-cli; do
        [ -x "$cli" ] || continue
        if "$cli" new "$tmp/s.dat" 2>/dev/null && "$cli" csv-export "$tmp/s.dat" -o "$tmp/s.csv" 2>/dev/null; then
            cp "$tmp/s.csv" "$out/corpus-csv/export"
            if "$cli" csv-export "$tmp/s.dat" -o "$tmp/c.csv" --format chirp 2>/dev/null; then
                { printf '\005'; cat "$tmp/c.csv"; } > "$out/corpus-chirp/export"
            fi
            break
        fi
    done
    rm -rf "$tmp"
fi
if [ ! -f "$out/corpus-chirp/rows" ]; then
    # First byte: bank and group for rows without a place (here HAM, an ordinary group).
    { printf '\005'
      printf 'Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,Skip,Comment\r\n'
      printf '1,Simplex,28.400000,,0.000000,,88.5,88.5,023,NN,FM,,\r\n'
      printf '2,Rpt,29.620000,-,0.100000,Tone,107.2,88.5,023,NN,FM,,\r\n'
      printf '3,Dcs,29.640000,+,0.100000,DTCS,88.5,88.5,411,RN,AM,S,HAM A 5\r\n'
    } > "$out/corpus-chirp/rows"
fi
echo "built $out/fuzz_datafile $out/fuzz_csv $out/fuzz_chirp"
