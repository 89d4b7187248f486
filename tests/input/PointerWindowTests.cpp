#include "tests/ProgramRun.h"
#include "tests/RealWindow.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The game in a window of a virtual X server, played with xdotool as a
// player's hand plays it: the title, the puzzles' first level, its two help
// pages (the mouse moved aside over the first), the pause (the mouse moved
// aside again) and F11 there and back. After each, the mouse is swept far
// to the right and far to the left. Every wait is on the game's progress:
// its log, or the frames it dumps, one every 30 (each wait gives up after
// 300 s); a click waits for 60 frames first, so that the screen it is meant
// for has come in, however slowly the game runs. Prints "frame LABEL FILE" for the frame after each sweep.
const char* const s_playScript = R"SH(
log="$folder/save/Logs/application.log"
fail() { echo "failed: $1"; kill $p; exit 1; }
wait_for() { i=0; until grep -q "$1" "$2" 2>/dev/null; do i=$((i+1)); [ $i -gt 3000 ] && fail "waiting for $1"; sleep 0.1; done; }
dumped() { ls "$folder/frames" | wc -l; }
wait_frames() { n=$(( $(dumped) + $1 )); i=0; until [ $(dumped) -ge $n ]; do i=$((i+1)); [ $i -gt 3000 ] && fail "no frames"; sleep 0.1; done; }
click() { wait_frames 2; xdotool mousemove --window $w $1 $2; wait_frames 1; xdotool click 1; }
sweep() { for i in $(seq 50); do xdotool mousemove_relative -- $1 0; done; wait_frames 2; echo "frame $2 $(ls "$folder/frames" | tail -1)"; }
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy QUIL_SAVE_DIR="$folder/save" QUIL_DUMP_FRAMES="$folder/frames:$(seq -s, 30 30 100000)" \
    "$game" -Developer 1 > "$folder/out" 2>&1 &
p=$!
trap 'kill $p $wm $x 2>/dev/null' EXIT
wait_for "Startup complete" "$folder/out"
w=$(timeout 300 xdotool search --sync --name 'Zarel 3' | head -1)
xdotool windowactivate --sync $w
wait_frames 3
click 318 300
wait_for "pushing screen MainMenuIntro" "$log"
wait_frames 3
xdotool click 1
wait_for "pushing screen MainMenu$" "$log"
click 318 171
wait_for "pushing screen PuzzleLevelSelect" "$log"
click 201 216
wait_for "pushing screen HowToPlayPuzzle" "$log"
wait_frames 2
xdotool mousemove --window $w 600 100
wait_frames 1
click 318 336
wait_for "pushing screen IntroduceReflector" "$log"
wait_frames 2
click 318 336
wait_for "popping screen IntroduceReflector" "$log"
wait_frames 2
sweep 40 help-right
sweep -40 help-left
xdotool key p
wait_for "pushing screen Paused" "$log"
wait_frames 2
xdotool mousemove --window $w 630 300
wait_frames 1
click 318 224
wait_for "popping screen Paused" "$log"
wait_frames 2
sweep 40 pause-right
sweep -40 pause-left
xdotool key F11
wait_frames 2
sweep 40 full-right
sweep -40 full-left
xdotool key F11
wait_frames 2
sweep 40 window-right
sweep -40 window-left
echo "screens after the pause: $(sed -n '/popping screen Paused/,$p' "$log" | grep -c 'pushing screen')"
)SH";

// Pixels that differ between two frames in the shooter's band (the rows
// from 440 down) within the columns [from, to).
size_t ChangedInShootersBand(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int from, int to)
{
    size_t changed = 0;
    for (int y = 440; y < 480; ++y) {
        for (int x = from; x < to; ++x) {
            const size_t i = (static_cast<size_t>(y) * width + x) * 3;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(a[i + c] - b[i + c]) > 48) {
                    ++changed;
                    break;
                }
            }
        }
    }
    return changed;
}

// In a window the mouse is held while the pointer is hidden in play: after a
// help page and after the pause, with the mouse moved aside meanwhile, and
// after F11 there and back, the shooter is swept from one end of its track
// to the other: the frames after the two sweeps differ at both ends of the
// shooter's band (a shooter that stopped short changes nothing at an edge).
// No click is made in play, and no dialog comes up.
TEST(PointerWindow, TheShooterSweepsFromEndToEndAfterHelpPausesAndFullScreen)
{
    if (const std::string missing = RealWindow::MissingTool(); !missing.empty())
        GTEST_SKIP() << missing << " is not installed (scripts/setup installs it)";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("zarel3-pointer-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "frames");
    std::filesystem::create_directories(folder / "save");
    const std::string script = folder / "play.sh";
    std::ofstream(script) << "folder='" << folder.string() << "'\ngame='" << QUIL_ZAREL3_PATH << "'\n"
                          << RealWindow::StartServer(folder / "display") << s_playScript;
    const ProgramRun run = RunShellCommand("sh '" + script + "'");

    std::map<std::string, std::vector<uint8_t>> frames;
    int width = 0;
    int height = 0;
    std::istringstream lines(run.output);
    std::string word, label, file;
    while (lines >> word) {
        if (word == "frame" && lines >> label >> file)
            frames[label] = GoldenImage::ReadRgb((folder / "frames" / file).string(), width, height);
    }
    for (const char* stage : {"help", "pause", "full", "window"}) {
        SCOPED_TRACE(stage);
        const std::vector<uint8_t>& right = frames[std::string(stage) + "-right"];
        const std::vector<uint8_t>& left = frames[std::string(stage) + "-left"];
        ASSERT_EQ(width, 640) << run.output;
        ASSERT_EQ(right.size(), left.size()) << run.output;
        ASSERT_FALSE(right.empty()) << run.output;
        EXPECT_GT(ChangedInShootersBand(right, left, width, 0, 20), 150u);
        EXPECT_GT(ChangedInShootersBand(right, left, width, 620, 640), 150u);
    }
    EXPECT_NE(run.output.find("screens after the pause: 0"), std::string::npos) << run.output;
    std::filesystem::remove_all(folder);
}
}
