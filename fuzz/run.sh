#!/usr/bin/env bash
# Builds every fuzz target (fuzz/build.sh) and runs them all at once, each
# over its seed files and then for SECONDS of wall time (default 30), so the
# whole run takes about that long on any number of cores:
#   fuzz/run.sh [SECONDS]
# QUIL_FUZZ_BUILD_DIR names the build folder (default build-fuzz; CI uses its
# sanitizer build, which already holds the targets). Each run starts from
# the seeds alone, so it takes as long every time. An input that crashes a
# target is kept in the build folder's findings/ and fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${QUIL_FUZZ_BUILD_DIR:-$root/build-fuzz}")"
seconds="${1:-30}"
"$root/fuzz/build.sh" "$build"

# The seeds of each target, relative to the checkout: folders (and the
# game's text files, gathered below), and files that are copied into the
# target's corpus.
seeds() {
    case "$1" in
        fuzz_png|fuzz_jpg|fuzz_tga|fuzz_tpl) echo tests/data/images ;;
        fuzz_parser) echo "$game_text" tests/data/anim tests/data/effects tests/data/cursors ;;
        fuzz_commands) echo fuzz/seeds/commands "$game_text" ;;
        fuzz_inputscript) echo fuzz/seeds/inputscript ;;
        fuzz_fontdef) echo tests/data/fonts ;;
        fuzz_packindex) echo fuzz/seeds/packindex ;;
        fuzz_profile) echo fuzz/seeds/profile ;;
        fuzz_level|fuzz_stages) echo data/levels ;;
        fuzz_track) echo fuzz/seeds/track ;;
        fuzz_gameplaydata) echo fuzz/seeds/gameplaydata ;;
        fuzz_placeables) echo fuzz/seeds/placeables ;;
        fuzz_mapinfo) echo fuzz/seeds/mapinfo ;;
        fuzz_ui) echo data/UIScreenLayout.txt data/UIScreens data/UIStyles.txt data/ResourceGroups.txt ;;
        fuzz_effects) echo data/effects data/anims data/CustomCursors.txt tests/data/effects tests/data/cursors ;;
        fuzz_sound) echo fuzz/seeds/sound data/GameSounds.txt data/sound/ui_click.ogg data/sound/coin_catch.ogg data/sound/launch_sphere.ogg data/sound/danger_music.ogg ;;
        fuzz_strings) echo data/locale/strings data/Ranks.txt fuzz/seeds/strings ;;
        fuzz_ballsets) echo data/GamePieceFlavors.txt ;;
        fuzz_treasures) echo data/TreasureFlavors.txt ;;
        fuzz_shooters) echo data/ShooterDefs.txt ;;
        fuzz_poweruprules) echo data/PowerupRules.txt ;;
        fuzz_banner) echo fuzz/seeds/banner ;;
        *) echo "fuzz/run.sh: no seeds named for $1" >&2; exit 2 ;;
    esac
}

# Options of a target's own. Nearly every input of the UI, command, parser,
# level and definition-file targets leaves lines in the log, which would
# have libFuzzer search the heap for leaks after each one (a ninth of the
# speed for the UI, a fifth for commands and the parser, half for levels, a
# tenth for the definition files; the command target's seeds alone took
# most of the whole run on two cores): their leaks are looked for at their
# end.
options() {
    case "$1" in
        fuzz_ui|fuzz_commands|fuzz_parser|fuzz_level) echo -detect_leaks=0 ;;
        fuzz_ballsets|fuzz_treasures|fuzz_shooters|fuzz_poweruprules) echo -detect_leaks=0 ;;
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
# The game's text files, the seeds of the targets that read text: its
# pictures and sounds, nine tenths of its files, say nothing to them.
game_text="$corpora/game-text"
mkdir -p "$game_text"
find data -type f ! -name '*.tpl' ! -name '*.ogg' -exec cp --parents -t "$game_text" {} +
for program in "$build"/fuzz_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    name="$(basename "$program")"
    mkdir -p "$corpora/$name"
    folders=()
    for seed in $(seeds "$name"); do
        if [ -f "$seed" ]; then cp "$seed" "$corpora/$name/"; else folders+=("$seed"); fi
    done
    # shellcheck disable=SC2046 # options are separate words
    "$program" -close_fd_mask=3 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 $(options "$name") \
        -artifact_prefix="$build/findings/$name-" "$corpora/$name" "${folders[@]}" \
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
