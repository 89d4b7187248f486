#!/usr/bin/env bash
# Builds every fuzz target (fuzz/build.sh) and runs them all at once, each
# over its seed files and then for SECONDS of wall time (default 30), so the
# whole run takes about that long on any number of cores:
#   fuzz/run.sh [SECONDS]
# Each run starts from the seeds alone, so it takes as long every time. An
# input that crashes a target is kept in build-fuzz/findings/ and fails the
# run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
seconds="${1:-30}"
"$root/fuzz/build.sh" "$build"

# The seed folders of each target, relative to the checkout.
seeds() {
    case "$1" in
        fuzz_png|fuzz_jpg|fuzz_tga|fuzz_tpl) echo tests/data/images ;;
        fuzz_parser) echo data tests/data/anim tests/data/effects tests/data/cursors ;;
        fuzz_commands) echo fuzz/seeds/commands data ;;
        fuzz_inputscript) echo fuzz/seeds/inputscript ;;
        fuzz_fontdef) echo tests/data/fonts ;;
        fuzz_packindex) echo fuzz/seeds/packindex ;;
        fuzz_profile) echo fuzz/seeds/profile ;;
        fuzz_level|fuzz_stages) echo data/levels ;;
        fuzz_track) echo fuzz/seeds/track ;;
        fuzz_gameplaydata) echo fuzz/seeds/gameplaydata ;;
        fuzz_placeables) echo fuzz/seeds/placeables ;;
        fuzz_mapinfo) echo fuzz/seeds/mapinfo ;;
        *) echo "fuzz/run.sh: no seeds named for $1" >&2; exit 2 ;;
    esac
}

# Headless, as every test runs; the sound library's null output keeps the
# system's audio libraries (and their own leaks) out of the profile target.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null

mkdir -p "$build/findings" "$build/logs"
corpora="$(mktemp -d)"
trap 'rm -rf "$corpora"' EXIT
names=()
pids=()
cd "$root"
for program in "$build"/fuzz_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    name="$(basename "$program")"
    mkdir -p "$corpora/$name"
    # shellcheck disable=SC2046
    "$program" -close_fd_mask=3 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/findings/$name-" "$corpora/$name" $(seeds "$name") \
        > "$build/logs/$name.log" 2>&1 &
    names+=("$name")
    pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
    if wait "${pids[$i]}"; then
        echo "fuzz: ${names[$i]}: $(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$build/logs/${names[$i]}.log" | tail -1)"
    else
        failed=1
        echo "fuzz: ${names[$i]} FAILED:"
        tail -n 40 "$build/logs/${names[$i]}.log"
    fi
done
exit "$failed"
