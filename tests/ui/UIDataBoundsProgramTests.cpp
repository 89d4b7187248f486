// The program over UI data that multiplies its work or memory: the title's
// In animation running a doubling alias a hundred times at once, a title of
// 50,000 labels, a style file of 10,000 styles, an animation of 3,000
// commands, 1,100 screens. Each comes to the title as it always does, with
// one red line naming what was left out and where. And menus, effects and
// animations a mod adds past the memory the game has for them.
#include "console/CommandBudget.h"
#include "tests/GameRun.h"
#include "tests/graphics/GoldenImage.h"
#include "ui/GameUI.h"
#include "ui/UIAnimation.h"
#include "ui/UIScreen.h"
#include "ui/UIStyleManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

// Named: the folder's tests are compiled in batches, and their unnamed
// namespaces meet.
namespace UIDataBoundsProgram
{
namespace fs = std::filesystem;

std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Numbered copies of a line: "%" stands for the number.
std::string Numbered(const std::string& line, int times)
{
    std::string lines;
    const size_t at = line.find('%');
    for (int i = 0; i < times; ++i)
        lines += line.substr(0, at) + std::to_string(i) + line.substr(at + 1) + "\n";
    return lines;
}

std::string Read(const fs::path& file)
{
    return ReadWholeFile(file);
}

// Puts text in the file after the first line that holds `after`, or before
// it when `before` is set; returns the line number the text starts on.
int Insert(const fs::path& file, const std::string& marker, const std::string& text, bool before = false)
{
    std::string content = Read(file);
    size_t at = content.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    at = before ? content.rfind('\n', at) + 1 : content.find('\n', at) + 1;
    content.insert(at, text);
    std::ofstream(file, std::ios::binary) << content;
    return 1 + static_cast<int>(std::count(content.begin(), content.begin() + static_cast<long>(at), '\n'));
}

const std::string LIMIT = std::to_string(CommandBudget::LIMIT);

struct Case
{
    const char* name;
    // Changes the copy of the game data; returns the report, in which
    // "DATA" stands for the data folder.
    std::function<std::string(const fs::path& data)> change;
};

const Case CASES[] = {
    // Thirty aliases, each running the next one twice, defined (not run) by
    // the game's default file, and a hundred lines of the title's In
    // animation running the first at once: 2^30 commands each.
    {"DoublingAliasAHundredTimesInTheTitlesIn",
     [](const fs::path& data) {
         std::string chain = "Alias a30 \"BonusPerComboCollapse 750\"\n";
         for (int i = 29; i >= 0; --i)
             chain += "Alias a" + std::to_string(i) + " \"a" + std::to_string(i + 1) + ";a" +
                      std::to_string(i + 1) + "\"\n";
         std::ofstream(data / "Default.cfg", std::ios::app) << chain;
         const int line = Insert(data / "UIScreenLayout.txt", "animHandoffTime 1000",
                                 Repeated("\t\tat 0 ms consoleCommand \"a0\"\n", 100), true);
         return "ERROR: line " + std::to_string(line) +
                " of 'UIScreenLayout.txt': the aliases, Conditional branches and command files run "
                "from the frame's UI actions ran more than " +
                LIMIT +
                " commands in all (do they run one another over and over?); the rest of the frame's UI actions "
                "was not run.";
     }},
    {"FiftyThousandLabelsOnTheTitle",
     [](const fs::path& data) {
         // After the title's own six widgets.
         const int line = Insert(data / "UIScreenLayout.txt", "defaultWidget Start",
                                 Numbered("\twidget Label L% { }", 50'000), true);
         return "ERROR: Screen \"MainMenuIntro\" has more than " + std::to_string(UIScreen::MAX_WIDGETS) +
                " widgets: the one on line " + std::to_string(line + static_cast<int>(UIScreen::MAX_WIDGETS) - 6) +
                " of 'UIScreenLayout.txt' and those after it are left out.";
     }},
    {"TenThousandStyles",
     [](const fs::path& data) {
         const int line = Insert(data / "UIStyles.txt", "WidgetStyle Button",
                                 Numbered("WidgetStyle S% { Normal { TextSize 12 } Highlighted : Normal { } }", 10'000),
                                 true);
         return "ERROR: Line " + std::to_string(line + static_cast<int>(UIStyleManager::MAX_STYLES)) +
                " of 'UIStyles.txt': a style file holds at most " +
                std::to_string(UIStyleManager::MAX_STYLES) + " styles; the rest of it was not read.";
     }},
    {"AnimationOfThreeThousandCommands",
     [](const fs::path& data) {
         const int line = Insert(data / "UIScreenLayout.txt", "animHandoffTime 1000",
                                 Repeated("\t\tat 2000 ms showWidget Start\n", 3'000), true);
         // The In animation's own ten come first.
         return "ERROR: Animation \"In\" of screen \"MainMenuIntro\" has more than " +
                std::to_string(UIAnimation::MAX_COMMANDS) + " commands: the one on line " +
                std::to_string(line + static_cast<int>(UIAnimation::MAX_COMMANDS) - 10) +
                " of 'UIScreenLayout.txt' and those after it are left out.";
     }},
    {"AThousandAndHundredScreens",
     [](const fs::path& data) {
         std::ofstream(data / "UIScreens" / "Zz.txt") << Numbered("screen Extra% { }", 1'100);
         // The game's own come first.
         return "ERROR: The UI files define more than " + std::to_string(GameUI::MAX_SCREENS) + " screens: screen";
     }},
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class UIDataBoundsProgramTest : public testing::TestWithParam<Case>
{
};

struct ChangedRun
{
    std::string log;
    std::string report;
};

// The game from its title to a Quit on a copy of its disc that `change`
// changes, checked for what every such run shows: no fault, the title
// drawn.
ChangedRun RunOnChangedDisc(const std::function<std::string(const fs::path& data)>& change)
{
    GameRunFolder folder("uibounds");
    const fs::path disc = folder.Path() / "disc";
    fs::create_directories(disc);
    for (const char* part : {"data", "banner"})
        fs::copy(fs::path(QUIL_SOURCE_DIR) / part, disc / part, fs::copy_options::recursive);
    const std::string report = change(disc / "data");

    const ProgramRun run =
        folder.RunFromTitle(ConsoleCommand(2.0, "Quit"), "60", "-Developer 1", "QUIL_DISC_DIR='" + disc.string() + "' ");
    const std::string shown = run.output.substr(0, 20000);
    EXPECT_EQ(run.status, 0) << shown;
    EXPECT_EQ(run.output.find("ASSERTION FAILURE"), std::string::npos) << shown;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << shown;
    EXPECT_EQ(run.output.find("AddressSanitizer"), std::string::npos) << shown;
    const std::string log = folder.Log();
    ExpectInOrder(log, {"GameUI: pushing screen MainMenuIntro", "> Quit"});
    EXPECT_LT(GoldenImage::BlackShare(folder.FrameFromTitle(60)), 0.05);
    return {log, report};
}

TEST_P(UIDataBoundsProgramTest, TheTitleComesWithOneReport)
{
    const ChangedRun run = RunOnChangedDisc(GetParam().change);
    EXPECT_EQ(CountOf(run.log, run.report), 1u) << run.report << "\n" << run.log.substr(0, 20000);
}

INSTANTIATE_TEST_SUITE_P(Data, UIDataBoundsProgramTest, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Files a mod adds that together take more of the first region than the
// game leaves mods, each under every bound; those that do not fit are named
// as too big, and none of the game's own files is.
struct FillingCase
{
    const char* name;
    // Writes the files; returns the start of the red line naming the one
    // left out.
    std::function<std::string(const fs::path& data)> fill;
};

const FillingCase FILLING_CASES[] = {
    {"SixtyFourScreensOfAThousandLabels",
     [](const fs::path& data) {
         for (int i = 0; i < 64; ++i)
             std::ofstream(data / "UIScreens" / ("Mod" + std::to_string(100 + i) + ".txt"))
                 << "screen Mod" << i << "\n{\n" << Numbered("\twidget Label L% { }", 1'000) << "}\n";
         return "ERROR: UI file 'UIScreens/Mod1";
     }},
    {"FourThousandEffects",
     [](const fs::path& data) {
         const std::string effect = Read(data / "effects" / "end_level_01.effect");
         for (int i = 0; i < 4'096; ++i)
             std::ofstream(data / "effects" / ("Mod" + std::to_string(10'000 + i) + ".effect")) << effect;
         return "ERROR: Effect file 'effects/Mod1";
     }},
    {"TwoHundredFiftySixAnimationSetsOfAHundredSequences",
     [](const fs::path& data) {
         for (int i = 0; i < 256; ++i)
             std::ofstream(data / "anims" / ("Mod" + std::to_string(100 + i) + ".animset"))
                 << Numbered("Sequence { name Mod" + std::to_string(i) +
                                 "_% fileName gfx/balls/normal/red/roll playbackRate 24 }",
                             100);
         return "ERROR: The animation set 'anims/Mod";
     }},
};

void PrintTo(const FillingCase& c, std::ostream* out)
{
    *out << c.name;
}

class UIDataFillingProgramTest : public testing::TestWithParam<FillingCase>
{
};

TEST_P(UIDataFillingProgramTest, TheOneThatDoesNotFitIsNamedAndTheTitleComes)
{
    const ChangedRun run = RunOnChangedDisc(GetParam().fill);
    // The sanitizers' allocator serves the program from the host's memory,
    // with no region to fill: there the files all load.
#if QUIL_REPLACE_GLOBAL_NEW
    EXPECT_NE(run.log.find(run.report), std::string::npos) << run.report << "\n" << run.log.substr(0, 20000);
    EXPECT_NE(run.log.find("too big for the game"), std::string::npos) << run.log.substr(0, 20000);
#endif
    // The file a report names first is the mod's (a parser's report names
    // it on the line before its reason).
    std::istringstream lines(run.log);
    std::string before;
    for (std::string line; std::getline(lines, line); before = line) {
        if (line.find("too big for the game") == std::string::npos)
            continue;
        const std::string& named = line.find('\'') == std::string::npos ? before : line;
        const std::size_t name = named.find('\'');
        ASSERT_NE(name, std::string::npos) << line;
        EXPECT_NE(named.substr(name, named.find('\'', name + 1) - name).find("/Mod"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Data, UIDataFillingProgramTest, testing::ValuesIn(FILLING_CASES),
                         [](const testing::TestParamInfo<FillingCase>& info) { return std::string(info.param.name); });
}
