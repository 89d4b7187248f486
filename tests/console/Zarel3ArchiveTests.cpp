#include "tests/ProgramRun.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

using namespace ConsoleTestSupport;

namespace
{
// The program itself, headless, over a save folder of the test's.
ProgramRun RunZarel3(const TempFolder& save, const std::string& arguments)
{
    return RunShellCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_SAVE_DIR='" + save.Path().string() + "' '" +
                           QUIL_ZAREL3_PATH + "' " + arguments);
}

TEST(Zarel3Archive, QuitWritesTheArchiveAndTheNextRunReadsItBack)
{
    TempFolder save;
    const ProgramRun first = RunZarel3(save, "-DetailLevel 0.5 -Quit");
    EXPECT_NE(first.output.find("Executing QUIT command..."), std::string::npos) << first.output;
    const std::string archive = save.Read("GameVars.txt");
    EXPECT_NE(archive.find("DetailLevel 0.5\n"), std::string::npos) << archive;
    EXPECT_EQ(archive.find("Developer"), std::string::npos) << archive;

    const ProgramRun second = RunZarel3(save, "-Quit");
    EXPECT_NE(second.output.find("DetailLevel 0.5 Default 1 (No description)"), std::string::npos) << second.output;
    EXPECT_EQ(save.Read("GameVars.txt"), archive);
}

TEST(Zarel3Archive, ADamagedArchiveStillStartsTheProgram)
{
    TempFolder save;
    save.Write("GameVars.txt", "DetailLevel 0.75\nNoSuchVariable 2\nShowFPS \"unclosed\nDetailLevel ( x\n");
    const ProgramRun run = RunZarel3(save, "-Quit");
    EXPECT_NE(run.output.find("ERROR: Unknown command \"NoSuchVariable\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Illegal EOF found inside quoted string."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Finished starting up"), std::string::npos) << run.output;
    EXPECT_NE(save.Read("GameVars.txt").find("DetailLevel 0.75\n"), std::string::npos);
}
}
