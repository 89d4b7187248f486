#!/usr/bin/env bash
# Builds every fuzz target (fuzz/Fuzz<Name>.cpp becomes fuzz_<name>) with
# clang, libFuzzer and AddressSanitizer, apart from the ordinary build:
#   fuzz/build.sh [build-dir]          (default: build-fuzz)
# QUIL_FUZZ_JOBS limits the parallel jobs. fuzz/run.sh runs them all; one at
# a time, for example:
#   build-fuzz/fuzz_png -close_fd_mask=2 -max_total_time=600 corpus-png tests/data/images
# The engine is compiled with coverage instrumentation and archived, so each
# target links only the objects it reaches.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-fuzz}")"
jobs="${QUIL_FUZZ_JOBS:-$(nproc)}"
# Line tables are enough for the stack traces of a finding.
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -gline-tables-only -O1"

# The build type's own optimisation and debug flags would come after these
# and override them: it keeps only NDEBUG.
cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO=-DNDEBUG -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-DNDEBUG \
    -DQUIL_REPLACE_GLOBAL_NEW=OFF -DQUIL_BUILD_BENCHMARKS=OFF >/dev/null
# Objects that do not compile (another part of the tree being mid-change)
# are skipped; a target that needs one fails at link time.
ninja -C "$build" -j "$jobs" -k 0 quil_engine >/dev/null || true

rm -f "$build/libquil_fuzz.a"
find "$build/CMakeFiles/quil_engine.dir" -name '*.o' ! -name 'Main.cpp.o' -print0 |
    xargs -0 ar rcs "$build/libquil_fuzz.a"

# The targets are compiled and linked side by side.
linker=""
if command -v ld.lld >/dev/null; then linker="-fuse-ld=lld"; fi
libs="$(pkg-config --libs sdl2 vorbisfile vorbis ogg openal libpng zlib) -ljpeg -lboost_regex -lpthread -latomic"
build_target() {
    local source="$1" target name
    target="$(basename "$source" .cpp)"
    name="fuzz_$(echo "${target#Fuzz}" | tr 'A-Z' 'a-z')"
    # shellcheck disable=SC2086
    # A target that does not link fails the build (xargs passes the failure on).
    clang++ -std=c++20 $flags $linker -fsanitize=fuzzer -DSDL_MAIN_HANDLED -DQUIL_SOURCE_DIR="\"$root\"" -I"$root" \
        "$source" "$build/libquil_fuzz.a" $libs -o "$build/$name" || return 1
    echo "built $build/$name"
}
export -f build_target
export root build flags linker libs
# shellcheck disable=SC2016 # the child shell expands it
printf '%s\0' "$root"/fuzz/Fuzz*.cpp | xargs -0 -n 1 -P "$jobs" bash -c 'build_target "$1"' _
