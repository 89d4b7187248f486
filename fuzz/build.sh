#!/usr/bin/env bash
# Builds every fuzz target (fuzz/Fuzz<Name>.cpp becomes fuzz_<name>) with
# clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer: they
# are part of the sanitizer build (scripts/build sanitize), which compiles
# the engine once for them and for the sanitized tests.
#   fuzz/build.sh [build-dir]          (default: build-fuzz)
# QUIL_FUZZ_JOBS limits the parallel jobs. fuzz/run.sh runs them all; one at
# a time, for example:
#   build-fuzz/fuzz_png -close_fd_mask=2 -max_total_time=600 corpus-png tests/data/images
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
QUIL_SANITIZE_BUILD_DIR="$(realpath -m "${1:-$root/build-fuzz}")" QUIL_BUILD_JOBS="${QUIL_FUZZ_JOBS:-$(nproc)}" \
    "$root/scripts/build" sanitize fuzz_targets
