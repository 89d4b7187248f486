#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

using namespace ConsoleTestSupport;

namespace
{
struct ProgramRun
{
    int status;
    std::string output;
};

// The program itself, headless, over a save folder of the test's.
ProgramRun RunZarel3(const TempFolder& save, const std::string& arguments)
{
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_SAVE_DIR='" + save.Path().string() +
                                "' '" + QUIL_ZAREL3_PATH + "' " + arguments + " 2>&1";
    ProgramRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    std::size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, count);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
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
