// The program over files whose commands multiply without end: aliases that
// each run the next one twice, command files that each run the next one
// twice, a settings file that runs a command file sixty thousand times. Run
// from a file of the game's data or the player's, from the program's
// command line, the console or a bound key, each stops at the commands one
// run may start, with one report naming the file's line or the command; the
// title comes as it always does; a file of the player's is kept as it was
// before the game writes it anew; and standard error stays small.
#include "console/CommandBudget.h"
#include "tests/GameRun.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Named: the folder's tests are compiled in batches, and their unnamed
// namespaces meet.
namespace CommandBudgetProgram
{
namespace fs = std::filesystem;

const std::string LIMIT = std::to_string(CommandBudget::LIMIT);

std::string FileReport(int line, const std::string& file)
{
    return "ERROR: line " + std::to_string(line) + " of '" + file +
           "': the aliases, Conditional branches and command files run from the file ran more than " + LIMIT +
           " commands in all (do they run one another over and over?); the rest of the file was not run.";
}

std::string RunReport(const std::string& run)
{
    return "ERROR: " + run + ": the aliases, Conditional branches and command files run from it ran more than " +
           LIMIT + " commands in all (do they run one another over and over?); the rest of it was not run.";
}

// Thirty aliases, each running the next one twice, and the line that runs
// the first: 2^30 commands.
std::string AliasChain(bool isRun)
{
    std::string text = "Alias a30 \"BonusPerComboCollapse 750\"\n";
    for (int i = 29; i >= 0; --i)
        text += "Alias a" + std::to_string(i) + " \"a" + std::to_string(i + 1) + ";a" + std::to_string(i + 1) + "\"\n";
    return isRun ? text + "a0\n" : text;
}

// Command files of the game data, each running the next one twice.
void WriteExecChain(const fs::path& data)
{
    for (int i = 0; i < 30; ++i) {
        const std::string next = "exec E" + std::to_string(i + 1) + "\n";
        std::ofstream(data / ("E" + std::to_string(i) + ".cfg")) << next << next;
    }
    std::ofstream(data / "E30.cfg") << "BonusPerComboCollapse 750\n";
}

std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

struct Case
{
    const char* name;
    // The files of the player's save folder, by name.
    std::vector<std::pair<std::string, std::string>> saveFiles;
    // Writes into the copy of the game data.
    std::function<void(const fs::path& data)> data;
    const char* options;
    // What the player does once the title is up (times from the title).
    std::string script;
    // "DATA" and "SAVE" stand for the folders.
    std::string report;
    // The player's file kept as "<name>.bad" before it is written anew.
    const char* keptFile;
};

const Case CASES[] = {
    {"AliasChainInTheSettings", {{"GameVars.txt", AliasChain(true)}}, {}, "", "",
     FileReport(32, "SAVE/GameVars.txt"), "GameVars.txt"},
    {"AliasChainAloneInTheBindings", {{"Binds.cfg", AliasChain(true)}}, {}, "", "",
     FileReport(32, "SAVE/Binds.cfg"), "Binds.cfg"},
    {"ExecChainInTheDefaultFile", {},
     [](const fs::path& data) {
         WriteExecChain(data);
         std::ofstream(data / "Default.cfg") << "exec E0\nexec E0\n";
     },
     "", "", FileReport(1, "DATA/Default.cfg"), nullptr},
    {"SettingsRunningTheExecChain", {{"GameVars.txt", "DetailLevel 0.5\nexec E0\nShowFPS true\n"}}, WriteExecChain,
     "", "", FileReport(2, "SAVE/GameVars.txt"), "GameVars.txt"},
    // Each line starts "Default.cfg" and its one command.
    {"SettingsRunningTheDefaultFile60000Times", {{"GameVars.txt", Repeated("exec Default\n", 60'000)}}, {}, "", "",
     FileReport(CommandBudget::LIMIT / 2 + 1, "SAVE/GameVars.txt"), "GameVars.txt"},
    {"ExecChainOnTheCommandLine", {}, WriteExecChain, "-exec E0", "", RunReport("the command line"), nullptr},
    {"ExecChainTypedAtTheConsole", {}, WriteExecChain, "", ConsoleCommand(1.0, "exec E0"), RunReport("\"exec E0\""),
     nullptr},
    // F3 pressed.
    {"AliasChainOnABoundKey", {{"GameVars.txt", AliasChain(false)}, {"Binds.cfg", "bind F3 \"a0\"\n"}}, {}, "",
     "1.0 key press 68\n1.1 key release 68\n", RunReport("\"a0\""), nullptr},
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

std::string Expand(std::string text, const fs::path& data, const fs::path& save)
{
    for (const auto& [word, folder] : {std::pair<std::string, fs::path>{"DATA", data}, {"SAVE", save}})
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            text.replace(at, word.size(), folder.string());
    return text;
}

class CommandBudgetProgramTest : public testing::TestWithParam<Case>
{
};

TEST_P(CommandBudgetProgramTest, TheTitleComesWithOneReportAndThePlayersFileIsKept)
{
    const Case& c = GetParam();
    GameRunFolder folder("budget");
    const fs::path disc = folder.Path() / "disc";
    fs::create_directories(disc);
    for (const char* part : {"data", "banner"})
        fs::copy(fs::path(QUIL_SOURCE_DIR) / part, disc / part, fs::copy_options::recursive);
    if (c.data)
        c.data(disc / "data");
    fs::create_directories(folder.Save());
    for (const auto& [name, text] : c.saveFiles)
        std::ofstream(folder.Save() / name, std::ios::binary) << text;

    // Quit writes the settings and the bindings anew.
    const ProgramRun run =
        folder.RunFromTitle(c.script + ConsoleCommand(3.0, "Quit"), "60", std::string("-Developer 1 ") + c.options,
                            "QUIL_DISC_DIR='" + disc.string() + "' ");
    const std::string shown = run.output.substr(0, 20000);
    EXPECT_EQ(run.status, 0) << shown;
    EXPECT_EQ(run.output.find("ASSERTION FAILURE"), std::string::npos) << shown;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << shown;
    EXPECT_EQ(run.output.find("AddressSanitizer"), std::string::npos) << shown;

    const std::string report = Expand(c.report, disc / "data", folder.Save());
    EXPECT_EQ(CountOf(run.output, report), 1u) << report << "\n" << shown;
    // The commands run before the limit, each reporting its variable, fold
    // as the log file's do: a start writes some 10 KB.
    EXPECT_LT(run.output.size(), 40'000u) << shown;
    const std::string log = folder.Log();
    // The start-up files run before the title, the rest after it.
    ExpectInOrder(log, {report, "> Quit"});
    ExpectInOrder(log, {"GameUI: pushing screen MainMenuIntro", "> Quit"});
    EXPECT_LT(GoldenImage::BlackShare(folder.FrameFromTitle(60)), 0.05);

    for (const auto& [name, text] : c.saveFiles) {
        const fs::path bad = folder.Save() / fs::path(name).replace_extension(".bad");
        if (c.keptFile && name == c.keptFile)
            EXPECT_EQ(ReadWholeFile(bad), text) << name;
        else
            EXPECT_FALSE(fs::exists(bad)) << name;
    }
    if (c.keptFile && std::string(c.keptFile) == "GameVars.txt") {
        EXPECT_NE(ReadWholeFile(folder.Save() / "GameVars.txt").find("BonusPerComboCollapse 750\n"),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, CommandBudgetProgramTest, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
}
