// The game left running: an attract-style script loads a level of each mode
// in turn from the developer console, plays it, restarts it, plays on and
// ends the game, level after level, in virtual time. The heaps, sampled every
// thousand frames at the menus between two levels, do not grow from level to
// level once a level of every mode has been met; nothing is logged in red;
// the program ends normally.
//
// The run is 10,000 frames with a level every 1,000 frames; scripts/soak
// makes the long run through QUIL_SOAK_FRAMES and QUIL_SOAK_LEVEL_FRAMES.
#include "tests/ProgramRun.h"
#include "tests/core/ModKindTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// One retrace in seconds, at 60 Hz.
constexpr double SOAK_FRAME_SECONDS = 1001.0 / 60000.0;
// The first level is loaded once the title has long settled.
constexpr int SOAK_FIRST_LEVEL_FRAME = 1000;
constexpr int SOAK_FRAMES_PER_SAMPLE = 1000;

struct SoakLevel
{
    const char* level;
    const char* mode;
};

constexpr SoakLevel SOAK_LEVELS[] = {{"Level00", "Classic"},       {"Level01", "Puzzle"},
                                     {"Level01", "Survival"},      {"Level01", "Zivadiduv"},
                                     {"Level01", "RadirazeRorIdur"}, {"Level01", "RororuruVezuzu"}};

int SoakSetting(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

class SoakScript
{
public:
    // Levels of `levelFrames` frames each (a multiple of the sampling
    // period, so that every level ends on a sample) from the first level's
    // frame to `frames`.
    SoakScript(int frames, int levelFrames)
    {
        Line(3.0, "press 2");
        Line(3.05, "release 2");
        int shot = 0;
        for (int start = SOAK_FIRST_LEVEL_FRAME, level = 0; start + levelFrames <= frames;
             start += levelFrames, ++level) {
            const double begin = start * SOAK_FRAME_SECONDS;
            const double end = (start + levelFrames) * SOAK_FRAME_SECONDS;
            const SoakLevel& played = SOAK_LEVELS[level % std::size(SOAK_LEVELS)];
            Console(begin, std::string("Load ") + played.level + " " + played.mode + " easy");
            // The how-to-play's OK and any further help.
            Press(begin + 3.0, 0.0, 0.48);
            Press(begin + 4.5, 0.0, 0.48);
            const double half = (end - begin - 7.5) / 2.0;
            double time = begin + 5.5;
            for (; time < begin + 4.5 + half; time += 0.7, ++shot)
                Press(time, -0.65 + 0.108 * (shot % 12), -0.24);
            Console(time, "Restart");
            time += 2.5;
            Press(time, 0.0, 0.48);
            for (time += 1.0; time < end - 3.0; time += 0.7, ++shot)
                Press(time, 0.65 - 0.108 * (shot % 12), -0.3);
            Console(end - 2.5, "EndGame");
            // The console's ring of lines fills by design; emptied, it
            // leaves the heaps to what the levels hold.
            Console(end - 1.2, "Clear");
            m_levels.push_back(start + levelFrames);
        }
        Line((frames + 10) * SOAK_FRAME_SECONDS, "close");
    }

    std::string GetText() const { return m_text.str(); }
    // The frames at which each level has ended and the menus show.
    const std::vector<int>& GetLevelEnds() const { return m_levels; }

private:
    void Line(double time, const std::string& action)
    {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%.3f ", time);
        m_text << stamp << action << "\n";
    }

    void Press(double time, double x, double y)
    {
        char pointer[64];
        std::snprintf(pointer, sizeof pointer, "pointer %.2f %.2f", x, y);
        Line(time, pointer);
        Line(time + 0.2, "press A");
        Line(time + 0.3, "release A");
    }

    void Console(double time, const std::string& command)
    {
        Line(time, "key press 13");
        Line(time + 0.05, "key release 13");
        Line(time + 0.2, "text " + command);
        Line(time + 0.4, "key press 41");
        Line(time + 0.45, "key release 41");
        Line(time + 0.6, "key press 13");
        Line(time + 0.65, "key release 13");
    }

    std::ostringstream m_text;
    std::vector<int> m_levels;
};

// One line of the heap statistics the host writes.
struct SoakSample
{
    long frame = 0;
    long heaps[2][4] = {};  // per region: main, main peak, small, small peak
    long residentKib = 0;
    long redLines = 0;

    long Held(int region) const { return heaps[region][0] + heaps[region][2]; }
};

std::vector<SoakSample> ReadSoakSamples(const fs::path& file)
{
    std::vector<SoakSample> samples;
    std::ifstream stream(file);
    std::string line;
    while (std::getline(stream, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        SoakSample sample;
        fields >> sample.frame;
        for (auto& region : sample.heaps)
            for (long& value : region)
                fields >> value;
        fields >> sample.residentKib >> sample.redLines;
        if (fields)
            samples.push_back(sample);
    }
    return samples;
}

TEST(SoakScript, LevelsFollowEachOtherAndEndOnASample)
{
    const SoakScript script(10000, 1000);
    EXPECT_EQ(script.GetLevelEnds(), (std::vector<int>{2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000}));
    const std::string text = script.GetText();
    for (const SoakLevel& level : SOAK_LEVELS)
        EXPECT_NE(text.find(std::string("Load ") + level.level + " " + level.mode + " easy"), std::string::npos)
            << level.mode;
    EXPECT_NE(text.find("167.000 close"), std::string::npos);
}

class SoakTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("quil-soak-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
};

TEST_F(SoakTest, LevelAfterLevelTheHeapsStayFlatAndNothingIsLoggedInRed)
{
    const int frames = SoakSetting("QUIL_SOAK_FRAMES", 10000);
    const int levelFrames = SoakSetting("QUIL_SOAK_LEVEL_FRAMES", 1000);
    ASSERT_EQ(levelFrames % SOAK_FRAMES_PER_SAMPLE, 0);
    const SoakScript script(frames, levelFrames);
    // A first round of every mode, then levels to compare with it.
    ASSERT_GT(script.GetLevelEnds().size(), std::size(SOAK_LEVELS));
    std::ofstream(m_folder / "script.txt") << script.GetText();

    const fs::path statistics = m_folder / "heap.txt";
    const fs::path kinds = m_folder / "read-kinds.txt";
    const ProgramRun run = RunShellCommand(
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_SAVE_DIR='" +
        (m_folder / "save").string() + "' QUIL_INPUT_SCRIPT='" + (m_folder / "script.txt").string() +
        "' QUIL_HEAP_STATS='" + statistics.string() + "' QUIL_READ_KINDS='" + kinds.string() +
        "' timeout 3000 '" QUIL_ZAREL3_PATH "' -Developer 1 >/dev/null");
    EXPECT_EQ(run.status, 0) << run.output;
    // Every mode's levels read only kinds of file the kinds test measures.
    EXPECT_TRUE(fs::exists(kinds));
    for (const std::string& kind : ModKindTable::KindsNoRowHolds(kinds))
        ADD_FAILURE() << "a kind of file no row of tests/core/ModKindTable.h holds was read: " << kind;

    const std::vector<SoakSample> samples = ReadSoakSamples(statistics);
    ASSERT_EQ(samples.size(), static_cast<size_t>(frames / SOAK_FRAMES_PER_SAMPLE));
    EXPECT_EQ(samples.back().redLines, 0);

    std::ifstream logFile(m_folder / "save" / "Logs" / "application.log");
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    const auto count = [&log](const std::string& text) {
        size_t found = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++found;
        return found;
    };
    const size_t levels = script.GetLevelEnds().size();
    // Each level played twice (loaded, then restarted) and left for the menus.
    EXPECT_EQ(count("SceneViewport EVENT: StartPlaying"), 2 * levels);
    EXPECT_EQ(count("GameState EVENT: EndGameRequested OLD: Playing NEW: LoadingMenus"), levels);

    // At the menus after the first level the heaps hold what the game keeps
    // for good, and caches that fill as the game first meets each file: the
    // disc's answers to the names looked up on it, and the textures made on
    // first need with the names their images were found under. Both are
    // bounded by the files on the disc, and full once a level of every mode
    // has been played; so are the software GX's few kept shadings of large
    // layers (a record a row each), which a map whose ground shows through
    // widely fills one more of (some 550 KB for the whole picture; which
    // level of the round first needs it depends on where its caravans are
    // when it is drawn): within SLACK of the first level throughout, and
    // after that first round no more than a few scraps (signal slots that
    // are cleaned up lazily, the console's blocks of history) from level to
    // level.
    constexpr long SLACK = 640 * 1024;
    constexpr long SCRAPS = 8 * 1024;
    const auto atFrame = [&samples](int frame) { return samples.at(frame / SOAK_FRAMES_PER_SAMPLE - 1); };
    const std::vector<int>& ends = script.GetLevelEnds();
    const SoakSample& first = atFrame(ends.front());
    for (int end : ends)
        for (int region = 0; region < 2; ++region)
            EXPECT_LE(atFrame(end).Held(region), first.Held(region) + SLACK)
                << "MEM" << region + 1 << " after the level ending at frame " << end;
    const SoakSample& round = atFrame(ends[std::size(SOAK_LEVELS) - 1]);
    for (size_t level = std::size(SOAK_LEVELS); level < ends.size(); ++level)
        for (int region = 0; region < 2; ++region)
            EXPECT_NEAR(atFrame(ends[level]).Held(region), round.Held(region), SCRAPS)
                << "MEM" << region + 1 << " after the level ending at frame " << ends[level]
                << ", against the first round of modes";

    // The figures: the first, middle and last sample at the menus.
    for (int end : {ends.front(), ends[ends.size() / 2], ends.back()}) {
        const SoakSample& sample = atFrame(end);
        std::cout << "frame " << sample.frame;
        for (int region = 0; region < 2; ++region)
            std::cout << "  MEM" << region + 1 << " main " << sample.heaps[region][0] << " (peak "
                      << sample.heaps[region][1] << ") small " << sample.heaps[region][2] << " (peak "
                      << sample.heaps[region][3] << ")";
        std::cout << "  resident " << sample.residentKib << " KiB\n";
    }
}
}
