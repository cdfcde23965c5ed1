#!/usr/bin/env bash
# Builds the link-engine fuzzer and the trace-parser fuzzer with libFuzzer,
# ASan and UBSan (clang needed).
#   bash fuzz/build_link.sh [BUILD_DIR]   then   BUILD_DIR/link_fuzz -max_total_time=180
#                                         and    BUILD_DIR/fuzz_trace -max_total_time=180 BUILD_DIR/corpus-trace
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-fuzz}"
mkdir -p "$out"
flags="$(pkg-config --cflags Qt6Core Qt6SerialPort) -fPIC -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -DVL_PRIVATE_LIBDIR=\"lib/vl6200\""
libs="$(pkg-config --libs Qt6Core)"
srcs=("$root"/src/link/ModComm.cpp "$root"/src/link/Frames.cpp "$root"/src/link/ModCommFun.cpp
      "$root"/src/document/*.cpp)
clang++ $flags -I"$root/src" "$root/fuzz/link_fuzz.cpp" "${srcs[@]}" $libs -o "$out/link_fuzz"
clang++ $flags -I"$root/src" "$root/fuzz/fuzz_trace.cpp" "$root"/src/link/TraceFormat.cpp \
    "$root"/src/document/FileAccess.cpp $libs -o "$out/fuzz_trace"

# Seed: the line kinds as a recording writes them.
mkdir -p "$out/corpus-trace"
if [ ! -f "$out/corpus-trace/seed" ]; then
    cat > "$out/corpus-trace/seed" <<'EOF'
{"k":"trace","format":1,"program":"vl6200-cli","version":"2.0.0","operation":"read","started":"2024-01-01T00:00:00Z"}
{"k":"open","t":0,"device":"","port":5,"line":"9600,N,8,1","handshaking":0,"ok":true,"reason":""}
{"k":"state","t":35,"operation":"read","state":1,"name":"HandshakeSent"}
{"k":"tx","t":41,"bytes":"50 52 4F 47 52 41 4D"}
{"k":"rx","t":9210,"bytes":"5A 4D 06"}
{"k":"timeout","t":9300,"state":2,"name":"Identify"}
{"k":"question","t":9400,"text":"Retry?","buttons":"RetryCancel"}
{"k":"answer","t":9500,"answer":"Retry"}
{"k":"message","t":9600,"text":"Done \u00e9"}
{"k":"port-error","t":9700,"reason":"gone"}
{"k":"close","t":9800}
{"k":"end","t":9900,"ok":false}
EOF
fi
echo "built $out/link_fuzz $out/fuzz_trace"
