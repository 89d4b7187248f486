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
// aside again), F11 there and back, Alt+Return there and back in play, and
// in a second pause. After each, the mouse is swept far to the right and far
// to the left. Every wait is on the game's progress: its log, the frames it
// dumps (one every 10), or the window's size (each wait gives up after
// 300 s, naming what it waited for). A click on a screen waits until the
// screen takes input: the last change of the UI's state after its push is
// to idle. Prints "frame LABEL FILE" for the frame after each sweep and for
// the main menu with the mouse at (600, 300), gone out of the window from
// there, and back in elsewhere;
// "cursor LABEL N" for the visible pixels of the X server's cursor over the
// window (its image read through XFixes); "size LABEL WxH" for the window's
// size after each switch. On the main menu a move and a click in one
// instant (one xdotool command, the click sent right after the move) go
// from Adventure onto Free Play and back, three times, and from outside the
// window onto Free Play; "opened LABEL SCREEN" names the screen each opened
// (the Pyramid or the free-play level select), from which Escape or Back
// returns to the main menu.
const char* const s_playScript = R"SH(
log="$folder/save/Logs/application.log"
# Polls the shell condition $2 until it holds.
wait_until() { await "$1" 300 "$2"; }
wait_for() { wait_until "$1" "grep -q '$1' '$2' 2>/dev/null"; }
dumped() { ls "$folder/frames" | wc -l; }
wait_frames() { local n=$(( $(dumped) + $1 )); wait_until "frames" '[ $(dumped) -ge $n ]'; }
# Screen $1 pushed $2 times (once by default), and the UI idle since.
ready() {
    awk -v push="pushing screen $1\$" -v n="${2:-1}" \
        '$0 ~ push { pushes++; state = "" } pushes >= n && /STATEMACHINE: GameUI / { state = $NF }
         END { exit !(pushes >= n && state == "Idle") }' "$log"
}
wait_ready() { wait_until "$1 taking input" "ready $1 $2"; }
click() { xdotool mousemove --window $w $1 $2; wait_frames 1; xdotool click 1; }
# The newest frame file may still be being written (and is cut short if the
# game ends meanwhile): a frame is named once the one after it has begun.
written() { ls "$folder/frames" | tail -2 | head -1; }
# One xdotool for the 50 moves, of 2,000 pixels in all: each differs from
# the one before, as SDL drops a raw motion that repeats the last one in the
# same millisecond. The location asked for last comes back once the server
# has taken them all.
sweep() {
    xdotool $(for i in $(seq 25); do echo "mousemove_relative -- $(($1 - 1)) 0 mousemove_relative -- $(($1 + 1)) 0"; done) \
        getmouselocation >/dev/null
    wait_frames 3
    echo "frame $2 $(written)"
}
shot() { wait_frames 3; echo "frame $1 $(written)"; }
geometry() { xdotool getwindowgeometry $w | sed -n 's/.*Geometry: //p'; }
# Presses the key $1 and prints the window's size once it has changed (or
# as it is 300 frames on) and the game has drawn two frames more.
switch() {
    local before=$(geometry) n=$(( $(dumped) + 30 ))
    xdotool key $1
    wait_until "a new size" '[ "$(geometry)" != "$before" ] || [ $(dumped) -ge $n ]'
    wait_frames 2
    echo "size $2 $(geometry)"
}
count() { grep -c "$1" "$log"; }
wait_count() { local text="$1" least=$2; wait_until "$1" '[ $(count "$text") -ge $least ]'; }
# A move to the window's point X Y and a click, in one instant.
click_on_move() {
    set -- $(xdotool getwindowgeometry $w | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p') $1 $2
    xdotool mousemove $(($1 + $3)) $(($2 + $4)) click 1
}
opened() { grep -c 'pushing screen \(Pyramid\|FreeplayLevelSelect\)$' "$log"; }
menu_click_on_move() {
    local n=$(opened) m=$(count 'pushing screen MainMenu$') screen
    click_on_move $2 $3
    wait_until "something opened by $1" '[ $(opened) -gt $n ]'
    screen=$(grep -o 'pushing screen \(Pyramid\|FreeplayLevelSelect\)$' "$log" | tail -1 | cut -d' ' -f3)
    echo "opened $1 $screen"
    wait_ready $screen $(count "pushing screen $screen\$")
    if [ "$screen" = Pyramid ]; then xdotool key Escape; else click 318 416; fi
    wait_ready MainMenu $((m + 1))
}
cursor() {
    echo "cursor $1 $(python3 -c '
import ctypes
class Image(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort), ("serial", ctypes.c_ulong),
                ("pixels", ctypes.POINTER(ctypes.c_ulong))]
x11 = ctypes.CDLL("libX11.so.6")
xfixes = ctypes.CDLL("libXfixes.so.3")
x11.XOpenDisplay.restype = ctypes.c_void_p
xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(Image)
image = xfixes.XFixesGetCursorImage(x11.XOpenDisplay(None)).contents
print(sum(1 for i in range(image.width * image.height) if image.pixels[i] >> 24 & 255))
')"
}
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy QUIL_SAVE_DIR="$folder/save" QUIL_DUMP_FRAMES="$folder/frames:$(seq -s, 10 10 100000)" \
    "$game" -Developer 1 > "$folder/out" 2>&1 &
p=$!
wait_for "Startup complete" "$folder/out"
wait_until "the game's window" 'w=$(timeout 10 xdotool search --onlyvisible --name "^Zarel 3$" | head -1); [ -n "$w" ]'
wait_until "the window's activation" 'timeout 10 xdotool windowactivate --sync $w'
# The start's pictures end at a click once the first has been up a second.
xdotool mousemove --window $w 318 300
wait_until "the start's end" 'grep -q "EVENT: StartScreensShown" "$log" || { wait_frames 1; xdotool click 1; false; }'
wait_ready MainMenuIntro
xdotool click 1
wait_ready MainMenu
xdotool mousemove --window $w 600 300
shot menu-in
cursor menu
xdotool mousemove 1010 700
shot menu-out
xdotool mousemove --window $w 40 300
shot menu-elsewhere
for round in 1 2 3; do
    xdotool mousemove --window $w 320 141
    wait_frames 2
    menu_click_on_move onto-free-play-$round 320 240
    xdotool mousemove --window $w 320 240
    wait_frames 2
    menu_click_on_move onto-adventure-$round 320 141
done
xdotool mousemove 1010 700
wait_frames 2
menu_click_on_move into-window-onto-free-play 320 240
click 318 171
wait_ready PuzzleLevelSelect
click 201 216
wait_ready HowToPlayPuzzle
xdotool mousemove --window $w 600 100
wait_frames 1
cursor dialog
click 318 336
wait_ready IntroduceReflector
click 318 336
wait_for "popping screen IntroduceReflector" "$log"
wait_frames 2
sweep 40 help-right
sweep -40 help-left
cursor play
xdotool key p
wait_ready Paused
xdotool mousemove --window $w 630 300
wait_frames 1
cursor pause
click 318 224
wait_for "popping screen Paused" "$log"
wait_frames 2
sweep 40 pause-right
sweep -40 pause-left
switch F11 full
sweep 40 full-right
sweep -40 full-left
switch F11 window
sweep 40 window-right
sweep -40 window-left
switch alt+Return alt-full
sweep 40 alt-full-right
sweep -40 alt-full-left
switch alt+Return alt-window
sweep 40 alt-window-right
sweep -40 alt-window-left
echo "screens after the pause: $(sed -n '/popping screen Paused/,$p' "$log" | grep -c 'pushing screen')"
xdotool key p
wait_ready Paused 2
switch alt+Return pause-full
switch alt+Return pause-window
echo "pauses left in the pause: $(count 'popping screen Paused')"
xdotool mousemove --window $w 630 300
wait_frames 1
click 318 224
wait_count "popping screen Paused" 2
wait_frames 2
sweep 40 alt-pause-right
sweep -40 alt-pause-left
echo "pauses: $(count 'pushing screen Paused')"
echo "shots: $(count 'Playing effect "Ball_shoot"')"
)SH";

// Pixels that differ between two frames within the box [x0, x1) x [y0, y1).
size_t ChangedInBox(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int x0, int x1, int y0,
                    int y1)
{
    size_t changed = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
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

// One run of the script above, shared by the tests below (a run takes a
// minute; CMakeLists.txt makes the suite one entry), with what it printed; the frames it named are read when asked
// for, a few at a time, since the test program's heap is the console's.
class PointerWindow : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_missing = RealWindow::MissingTool();
        if (!s_missing.empty())
            return;
        const std::filesystem::path& folder = Folder();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "frames");
        std::filesystem::create_directories(folder / "save");
        const std::string script = folder / "play.sh";
        // Under the time the suite's one entry is given (CMakeLists.txt).
        constexpr int SCRIPT_SECONDS = 840;
        std::ofstream(script) << "folder='" << folder.string() << "'\ngame='" << QUIL_ZAREL3_PATH << "'\n"
                              << RealWindow::BoundedWaits(SCRIPT_SECONDS) << RealWindow::StartServer(folder / "display")
                              << s_playScript;
        s_output = RunShellCommand("sh '" + script + "'").output;
        std::istringstream lines(s_output);
        std::string word, label, value;
        while (lines >> word) {
            if (word == "frame" && lines >> label >> value)
                s_frameFiles[label] = folder / "frames" / value;
            else if (word == "cursor" && lines >> label >> value)
                s_cursors[label] = value;
            else if (word == "size" && lines >> label >> value)
                s_sizes[label] = value;
        }
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(Folder()); }
    void SetUp() override
    {
        if (!s_missing.empty())
            GTEST_SKIP() << s_missing << " is not installed (scripts/setup installs it)";
    }

    static const std::filesystem::path& Folder()
    {
        static const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("zarel3-pointer-" + std::to_string(getpid()));
        return folder;
    }
    static bool Printed(const std::string& line) { return s_output.find(line + "\n") != std::string::npos; }
    // The frame printed with the label (640 x 480 RGB), or nothing.
    static std::vector<uint8_t> Frame(const std::string& label)
    {
        const auto found = s_frameFiles.find(label);
        if (found == s_frameFiles.end())
            return {};
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgb = GoldenImage::ReadRgb(found->second.string(), width, height);
        return width == 640 && height == 480 ? rgb : std::vector<uint8_t>();
    }

    static inline std::string s_missing;
    static inline std::string s_output;
    static inline std::map<std::string, std::filesystem::path> s_frameFiles;
    static inline std::map<std::string, std::string> s_cursors, s_sizes;
};

// In a window the mouse is held while the pointer is hidden in play: after a
// help page and after the pause, with the mouse moved aside meanwhile, after
// F11 there and back, after Alt+Return there and back in play, and after it
// there and back in a second pause, the shooter is swept from one end of its
// track to the other: the frames after the two sweeps differ at both ends
// of the shooter's band (the rows from 440 down; a shooter that stopped
// short changes nothing at an edge). Every switch took; no key of them
// paused the game, resumed it or shot, and no other screen came up.
TEST_F(PointerWindow, TheShooterSweepsFromEndToEndAfterHelpPausesAndFullScreen)
{
    for (const char* stage : {"help", "pause", "full", "window", "alt-full", "alt-window", "alt-pause"}) {
        SCOPED_TRACE(stage);
        const std::vector<uint8_t> right = Frame(std::string(stage) + "-right");
        const std::vector<uint8_t> left = Frame(std::string(stage) + "-left");
        ASSERT_FALSE(right.empty() || left.empty()) << s_output;
        EXPECT_GT(ChangedInBox(right, left, 640, 0, 20, 440, 480), 150u);
        EXPECT_GT(ChangedInBox(right, left, 640, 620, 640, 440, 480), 150u);
    }
    // The screen's whole 1024 x 768, then the picture's size.
    EXPECT_EQ(s_sizes, (std::map<std::string, std::string>{{"full", "1024x768"},
                                                           {"window", "640x480"},
                                                           {"alt-full", "1024x768"},
                                                           {"alt-window", "640x480"},
                                                           {"pause-full", "1024x768"},
                                                           {"pause-window", "640x480"}}))
        << s_output;
    EXPECT_TRUE(Printed("screens after the pause: 0")) << s_output;
    EXPECT_TRUE(Printed("pauses left in the pause: 1")) << s_output;
    EXPECT_TRUE(Printed("pauses: 2")) << s_output;
    EXPECT_TRUE(Printed("shots: 0")) << s_output;
}

// A click made while the pointer moves presses the button under the
// pointer, not the one it left: on the main menu, Adventure's centre is at
// (320, 141) in the window and Free Play's at (320, 240).
TEST_F(PointerWindow, AMoveAndAClickInOneInstantPressTheButtonUnderThePointer)
{
    for (const char* round : {"1", "2", "3"}) {
        EXPECT_TRUE(Printed(std::string("opened onto-free-play-") + round + " FreeplayLevelSelect")) << s_output;
        EXPECT_TRUE(Printed(std::string("opened onto-adventure-") + round + " Pyramid")) << s_output;
    }
    EXPECT_TRUE(Printed("opened into-window-onto-free-play FreeplayLevelSelect")) << s_output;
}

// One pointer at a time: over the main menu, a help page, play and the
// pause the X server's cursor has no visible pixel over the window (the
// game draws its crosshair, or hides the pointer in play); and the
// crosshair drawn at (600, 300) is gone from there once the mouse has left
// the window from that spot: around it, the frame then is the one with the
// mouse back elsewhere.
TEST_F(PointerWindow, TheSystemsCursorIsHiddenOverTheWindowAndTheCrosshairLeavesWithTheMouse)
{
    EXPECT_EQ(s_cursors, (std::map<std::string, std::string>{{"menu", "0"}, {"dialog", "0"}, {"play", "0"}, {"pause", "0"}}))
        << s_output;
    const std::vector<uint8_t> in = Frame("menu-in");
    const std::vector<uint8_t> elsewhere = Frame("menu-elsewhere");
    const std::vector<uint8_t> out = Frame("menu-out");
    ASSERT_FALSE(in.empty() || elsewhere.empty() || out.empty()) << s_output;
    EXPECT_GT(ChangedInBox(in, elsewhere, 640, 584, 616, 284, 316), 40u) << s_output;
    EXPECT_EQ(ChangedInBox(out, elsewhere, 640, 584, 616, 284, 316), 0u) << s_output;
}
}
