/*
 * Checks how the game's UI registry is built from definition files, asked for screens and emptied
 * again, and what it logs when files or screens are wanting. The fixture tests write small
 * definition files into the test's data folder, call the build on the global game UI, then compare
 * screen names, widgets and coloured log lines with exact expectations. Files must be written
 * before the build that is to read them. The last test instead runs the whole game as a separate
 * process and judges it by its exit status and output.
 */
#include "tests/ProgramRun.h"
#include "tests/ui/UITestSupport.h"

#include "ui/UIWidget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <unistd.h>

using namespace UITestSupport;

namespace
{
using Names = std::vector<std::string>;

class GameUITest : public UITest
{
protected:
    // Four distinct screens come out of these files: MainMenu, InputBox, Options and A. The rest
    // are traps: a second Play widget, a second main menu differing only in case, a file in a
    // subfolder with another extension, and a .doc file that must be skipped.
    void WriteFixtureRoot()
    {
        m_data.Write("UIScreenLayout.txt", "screen MainMenu\n"
                                           "{\n"
                                           "  defaultWidget Play\n"
                                           "  widget Button Play { }\n"
                                           "  widget Label Title { }\n"
                                           "  widget Button Play { }\n"
                                           "}\n"
                                           "screen InputBox { }\n");
        m_data.Write("UIScreens/b.txt", "Screen mainmenu { widget Button Intruder { } }\n"
                                        "screen Options { }\n");
        m_data.Write("UIScreens/sub/a.uiscreen", "screen A { }\n");
        m_data.Write("UIScreens/readme.doc", "screen Doc { }\n");
    }
};

TEST_F(GameUITest, EveryDefinitionFileIsReadAndTheFirstDefinitionOfANameWins)
{
    WriteFixtureRoot();
    ColouredLog log;
    theGameUI->BuildUIScreens();

    // The names come back sorted, not in the order the files were read, which would put MainMenu
    // first.
    EXPECT_EQ(theGameUI->GetScreenNames(), (Names{"A", "InputBox", "MainMenu", "Options"}));
    UIScreen* menu = theGameUI->GetScreenForName("mainmenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetName(), "MainMenu");
    Names widgets;
    for (const auto& widget : menu->GetWidgets())
        widgets.push_back(widget->GetName());
    // A duplicate widget is reported but kept, so the list has both Plays in file order, while the
    // default widget and lookup by name settle on the first.
    EXPECT_EQ(widgets, (Names{"Play", "Title", "Play"}));
    EXPECT_EQ(menu->GetDefaultWidget(), menu->GetWidgets()[0].get());
    EXPECT_EQ(menu->GetWidgetByName("PLAY"), menu->GetWidgets()[0].get());
    EXPECT_EQ(theGameUI->GetScreenForName("Doc"), nullptr);

    // Only the repeated widget earns a red line; the second main menu in b.txt is dropped without
    // one.
    EXPECT_EQ(log.In(Rgba::RED), (Names{"While loading screen MainMenu, found duplicate widget name: Play"}));
    EXPECT_EQ(log.In(Rgba::GREEN), (Names{"Parsing UI File 'UIScreenLayout.txt'...\n",
                                          "Parsing UI File 'UIScreens/b.txt'...\n",
                                          "Parsing UI File 'UIScreens/sub/a.uiscreen'...\n"}));
}

TEST_F(GameUITest, DeletingTheScreensForgetsThemAndNoDataGivesAnEmptyUI)
{
    WriteFixtureRoot();
    theGameUI->BuildUIScreens();
    theGameUI->DeleteScreens();
    EXPECT_EQ(theGameUI->GetScreenForName("MainMenu"), nullptr);
    EXPECT_TRUE(theGameUI->GetScreenNames().empty());

    // Both sources have to go before the second build, or it would find screens again.
    std::filesystem::remove_all(m_data.Path() / "UIScreens");
    std::filesystem::remove(m_data.Path() / "UIScreenLayout.txt");
    theGameUI->BuildUIScreens();
    EXPECT_TRUE(theGameUI->GetScreenNames().empty());
}

// A file that gives no screen is named at the build, and again when a
// screen no file gave is asked for, since that is when the player sees
// nothing happen.
TEST_F(GameUITest, FilesThatGiveNoScreenAreNamedAndSoIsAScreenAskedForThatNoneGave)
{
    m_data.Write("UIScreenLayout.txt", "screen MainMenu { }\n");
    // Kept without its newline because the later lines continue it with the list of files that
    // gave no screen.
    const std::string noScreen = "ERROR: There is no screen 'Options' to show: no UI file defines it.";
    {
        // The inner scope ends this log before the second one starts.
        ColouredLog log;
        theGameUI->BuildUIScreens();
        theGameUI->GotoScreen("Options", "", {}, true);
        EXPECT_EQ(log.In(Rgba::RED), (Names{noScreen + "\n"}));
    }
    m_data.Write("UIScreens/Empty.txt", "// nothing yet\n");
    // 3,000,000 bytes is above the limit of 2,097,152 (2 * 1024 * 1024), so the file is refused
    // for its size.
    m_data.WriteOfSize("UIScreens/Big.txt", 3'000'000);
    ColouredLog log;
    theGameUI->BuildUIScreens();
    theGameUI->GotoScreen("Options", "", {}, true);
    theGameUI->PushDialog("Options");
    theGameUI->GotoScreen("MainMenu", "Doors", {}, true);
    const std::string gaveNone = " UI files that gave no screen: 'UIScreens/Big.txt' (it holds 3000000 bytes, more "
                                 "than the 2097152 a text file may hold), 'UIScreens/Empty.txt' (it holds none).\n";
    const Names red = log.In(Rgba::RED);
    // The last five red lines are two from the build, then one for each of the three requests, in
    // call order.
    EXPECT_EQ(Names(red.end() - 5, red.end()),
              (Names{"ERROR: UI file 'UIScreens/Big.txt' gave no screen: it holds 3000000 bytes, more than the "
                     "2097152 a text file may hold.\n",
                     "ERROR: UI file 'UIScreens/Empty.txt' gave no screen: it holds none.\n", noScreen + gaveNone,
                     noScreen + gaveNone,
                     "ERROR: There is no screen 'Doors' to show: no UI file defines it." + gaveNone}));
    // The missing second name is reported, yet MainMenu itself is still shown.
    EXPECT_EQ(theGameUI->GetScreenOnActiveStack(0), theGameUI->GetScreenForName("MainMenu"));
}

// A mod's hundreds of files that give no screen: the line of a missing
// screen names as many as it tells, in order, and counts the rest.
TEST_F(GameUITest, AMissingScreensLineNamesTheFirstFilesWithoutScreensAndCountsTheRest)
{
    constexpr int FILES = 300;
    m_data.Write("UIScreenLayout.txt", "screen MainMenu { }\n");
    // Counting from 1000 keeps every number four digits long (1000 to 1299), so sorting by name
    // gives the same order as counting.
    for (int i = 0; i < FILES; ++i)
        m_data.Write("UIScreens/Empty" + std::to_string(1000 + i) + ".txt", "// nothing yet\n");
    theGameUI->BuildUIScreens();
    // Logging starts after the build, so its own complaints about the 300 files stay out and one
    // red line is left.
    ColouredLog log;
    theGameUI->GotoScreen("Options", "", {}, true);

    const Names red = log.In(Rgba::RED);
    ASSERT_EQ(red.size(), 1u);
    const std::string& line = red[0];
    std::string told;
    int named = 0;
    // Counts the names from the line itself, so the test doesn't fix how many are told. Only the
    // first four carry their reason. If 10 were named, the line would have to end in "and 290
    // more."; a gap or a wrong order fails the comparison of the whole line.
    for (; line.find("'UIScreens/Empty" + std::to_string(1000 + named) + ".txt'") != std::string::npos; ++named)
        told += (told.empty() ? "" : ", ") + ("'UIScreens/Empty" + std::to_string(1000 + named) + ".txt'") +
                (named < 4 ? " (it holds none)" : "");
    EXPECT_GT(named, 4);
    EXPECT_EQ(line, "ERROR: There is no screen 'Options' to show: no UI file defines it. UI files that gave no screen: " +
                        told + " and " + std::to_string(FILES - named) + " more.\n");
}

// The loading thread builds while the main thread asks: the main thread sees
// no UI or the whole UI, never a half-built registry.
TEST_F(GameUITest, ABuildOnAnotherThreadIsSeenWholeOrNotAtAll)
{
    WriteFixtureRoot();
    std::atomic<bool> done = false;
    std::thread loader([&done] {
        theGameUI->ThreadedLoadAfterStartup();
        done = true;
    });
    // The counts seen, each once: a busy machine polls millions of times.
    std::set<size_t> seen;
    // The loader may finish before the first poll and leave the set empty, so the full count is
    // checked again after the join.
    while (!done)
        seen.insert(theGameUI->GetScreenNames().size());
    loader.join();
    // 4 is the whole fixture: the second main menu adds no name.
    for (size_t count : seen)
        EXPECT_TRUE(count == 0 || count == 4) << count;
    EXPECT_EQ(theGameUI->GetScreenNames().size(), 4u);
}

TEST(GameUIProgramTest, TheGameReadsTheShippedUIAndEndsCleanly)
{
    // The process id keeps test runs going on at the same time from sharing a script.
    const std::filesystem::path script =
        std::filesystem::temp_directory_path() / ("quil-ui-" + std::to_string(getpid()) + ".txt");
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the game starts.
    std::ofstream(script) << "5.0 close\n";
    // If the game hangs, timeout ends it after 120 seconds with a nonzero status, which fails the
    // check below.
    const ProgramRun run = RunShellCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 "
                                           "QUIL_INPUT_SCRIPT='" +
                                           script.string() + "' timeout 120 '" QUIL_ZAREL3_PATH "'");
    std::filesystem::remove(script);
    EXPECT_EQ(run.status, 0) << run.output;
    // Shows that the UI was really loaded and logged; without it, the searches for absent messages
    // below would pass on empty output.
    EXPECT_NE(run.output.find("Parsing UI File 'UIScreenLayout.txt'..."), std::string::npos) << run.output;
    // Every picture and style the shipped screens name is there.
    EXPECT_EQ(run.output.find("unkown"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Unknown style"), std::string::npos) << run.output;
}
}
