// Inputs too big for the first memory region are refused with one report
// and the program goes on; nothing ends in an uncaught allocation failure.
// Run in the release build, whose operator new serves from that region.
#include "core/TokenizeCommandLine.h"
#include "platform/host/HostInputScript.h"
#include "tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
}

TEST(OversizedInput, IsRefusedWithOneReportAndTheProgramRunsOn)
{
    char folder[] = "/tmp/zarel3-oversized-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::filesystem::path saves = std::filesystem::path(folder) / "saves";
    const std::filesystem::path huge = std::filesystem::path(folder) / "huge.txt";
    const std::filesystem::path log = std::filesystem::path(folder) / "log";
    {
        std::ofstream script(huge);
        for (int line = 0; line < 500000; ++line)
            script << "0 close\n";
    }

    const struct
    {
        const char* what;
        std::string environment;
        std::string arguments;
        std::string report;
    } cases[] = {
        // The shell makes the arguments: one argument to "sh -c" may not
        // hold them all.
        {"50,000 options", "", "$(yes -- '-Developer 0' | head -n 50000)",
         "The command line is 649999 bytes long, more than the " + std::to_string(MAXIMUM_COMMAND_LINE_LENGTH) +
             " it may be; none of its 100000 arguments is used."},
        {"a 4 MB input script", "QUIL_INPUT_SCRIPT='" + huge.string() + "'", "",
         "Input script " + huge.string() + " is 4000000 bytes, more than the " +
             std::to_string(HostInputScript::MAXIMUM_SIZE) + " an input script may hold; it is not played"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Once the main loop runs and the report is out, the power button
        // ends the program (status 0); one killed after 20 s shows 137.
        const ProgramRun run = RunShellCommand(
            ": > '" + log.string() + "'\n"
            "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_SAVE_DIR='" + saves.string() +
            "' " + c.environment + " '" + QUIL_ZAREL3_PATH + "' " + c.arguments + " > '" + log.string() +
            "' 2>&1 & p=$!\n"
            "for i in $(seq 200); do grep -q 'Startup complete' '" + log.string() + "' && grep -qF '" + c.report +
            "' '" + log.string() + "' && break; sleep 0.05; done\n"
            "kill -TERM $p; ( sleep 20; kill -KILL $p ) >/dev/null 2>&1 & watchdog=$!\n"
            "wait $p; status=$?; kill $watchdog 2>/dev/null\n"
            "cat '" + log.string() + "'; echo status=$status");
        EXPECT_EQ(CountOf(run.output, c.report), 1u) << run.output.substr(0, 4000);
        EXPECT_NE(run.output.find("status=0"), std::string::npos) << run.output.substr(run.output.size() - 2000);
        EXPECT_EQ(run.output.find("bad_alloc"), std::string::npos);
    }
    std::filesystem::remove_all(folder);
}
