// The program itself over save folders and data copies that a player, or a
// hostile file, could have damaged. These run the release program: its
// operator new is the engine's own, whose first region is the one a big
// file would exhaust.
#include "tests/ProgramRun.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace ConsoleTestSupport;

namespace
{
namespace fs = std::filesystem;

// A disc of the repository's data; its "Default.cfg" quits once the
// loading thread has read it, after the start-up has gone through. A run
// that does not get there is powered off by its input script.
class Disc
{
public:
    Disc()
    {
        for (const char* folder : {"data", "banner"})
            fs::copy(fs::path(QUIL_SOURCE_DIR) / folder, m_folder.Path() / folder, fs::copy_options::recursive);
        m_folder.Write("data/Default.cfg", "Quit\n");
        m_folder.Write("close.txt", "30.0 close\n");
    }
    const TempFolder& Folder() const { return m_folder; }
    fs::path DataFolder() const { return m_folder.Path() / "data"; }

private:
    TempFolder m_folder;
};

ProgramRun RunZarel3(const TempFolder& save, const Disc& disc, const std::string& arguments)
{
    return RunShellCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_SAVE_DIR='" +
                           save.Path().string() + "' QUIL_DISC_DIR='" + disc.Folder().Path().string() +
                           "' QUIL_INPUT_SCRIPT='" + (disc.Folder().Path() / "close.txt").string() + "' '" +
                           QUIL_ZAREL3_PATH + "' " + arguments);
}

std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

const char* const PLAYER_VALUES = "DetailLevel 0.5\nShowFPS true\n";

// The test program has the engine's operator new too: a big file is
// written a piece at a time.
void WriteLongLine(const fs::path& path, const std::string& after)
{
    std::ofstream file(path, std::ios::binary);
    const std::string piece(100'000, 'x');
    for (int i = 0; i < 100; ++i)
        file << piece;
    file << "\n" << after;
}

TEST(DamagedSettings, EachDamageIsReportedWithFileAndLineAndNoValueIsLost)
{
    std::string deepChain;
    for (int i = 0; i < 70; ++i)
        deepChain += "d" + std::to_string(i) + ".txt:#include \"d" + std::to_string(i + 1) + ".txt\"\n";
    // Each file under 40 bytes includes the next twice: 2^31 copies of the last.
    std::string doubling;
    for (int i = 0; i < 30; ++i) {
        const std::string next = "#include \"B" + std::to_string(i + 1) + ".txt\"";
        doubling += "B" + std::to_string(i) + ".txt:" + next + next + "\n";
    }
    doubling += "B30.txt:DetailLevel 0.5\n";
    const char* const SKIPPED = "ERROR: Line 1 of '";
    const struct
    {
        const char* name;
        std::string archive;  // GameVars.txt, before the player's values
        std::string otherFiles;  // "name:content" lines, written into the save folder
        const char* reportStart;
        const char* reportFile;  // in the save folder, or none
        const char* reportEnd;
        bool isReadInFull;
    } cases[] = {
        {"missing include", "#include \"missing.txt\"\n", "", SKIPPED, "GameVars.txt",
         "': the include of 'missing.txt' was skipped: it was not found.", false},
        {"itself", "#include \"GameVars.txt\"\n", "", SKIPPED, "GameVars.txt",
         "': the include of 'GameVars.txt' was skipped: it forms a cycle", false},
        {"a cycle", "#include \"a.txt\"\n", "a.txt:#include \"b.txt\"\nb.txt:#include \"a.txt\"\n", SKIPPED, "b.txt",
         "': the include of 'a.txt' was skipped: it forms a cycle", false},
        {"deeper than 64", "#include \"d0.txt\"\n", deepChain, SKIPPED, "d62.txt",
         "': the include of 'd63.txt' was skipped: it forms a cycle or nests deeper than 64 files.", false},
        {"doubling 30 deep", "#include \"B0.txt\" #include \"B0.txt\"\n", doubling, SKIPPED, "B14.txt",
         "': the include of 'B15.txt' was skipped: with it the text would be more than the 2097152 bytes a text "
         "file may hold, and no later include is read.",
         false},
        {"nested missing", "#include \"a.txt\"\n", "a.txt:#include \"gone.txt\"\n", SKIPPED, "a.txt",
         "': the include of 'gone.txt' was skipped: it was not found.", false},
        {"climbing", "#include \"../outside.txt\"\n", "", SKIPPED, "GameVars.txt",
         "': the include of '../outside.txt' was skipped: a name with \"..\" would leave the folder", false},
        {"a name storage cannot hold", "#include \"abcdefghijklm.txt\"\n", "abcdefghijklm.txt:DetailLevel 0.5\n",
         SKIPPED, "GameVars.txt", "': the include of 'abcdefghijklm.txt' was skipped: it was not found.", false},
        {"absolute", "#include \"/etc/hostname\"\n", "", SKIPPED, "GameVars.txt",
         "': the include of '/etc/hostname' was skipped: an absolute name cannot be included.", false},
        {"no name", "\n#include outside.txt\n", "", "Syntax error on line 2 of '", "GameVars.txt",
         "': Couldn't find expected token-word", false},
        {"NUL byte", std::string("\n\nx\0y\n", 7), "", "Syntax error on line 3 of '", "GameVars.txt",
         "': a NUL byte", false},
        // Storage refuses it unread, so no copy can be kept: it is not written.
        {"10 MB line", "(long line)", "", "ERROR: '", "GameVars.txt",
         "' was not read in full at start, and could not be kept as 'GameVars.bad'; it was not written", false},
        {"out of range", "RenderMinWidth -5\nRenderMinHeight abc\nDetailLevel 1e999\n", "",
         "ERROR: Game variable 'RenderMinWidth' refused '-5': it takes a whole number", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder save;
        const Disc disc;
        const bool isLong = c.archive == "(long line)";
        const std::string archive = isLong ? std::string() : c.archive + PLAYER_VALUES;
        if (isLong)
            WriteLongLine(save.Path() / "GameVars.txt", PLAYER_VALUES);
        else
            save.Write("GameVars.txt", archive);
        for (std::size_t start = 0; start < c.otherFiles.size();) {
            const std::size_t end = c.otherFiles.find('\n', start);
            const std::string entry = c.otherFiles.substr(start, end - start);
            save.Write(entry.substr(0, entry.find(':')), entry.substr(entry.find(':') + 1) + "\n");
            start = end + 1;
        }
        const ProgramRun run = RunZarel3(save, disc, "");
        const std::string report = std::string(c.reportStart) +
                                   (*c.reportFile ? (save.Path() / c.reportFile).string() : "") + c.reportEnd;
        // The loading thread's "Quit" may come before the main thread calls
        // the start-up complete, which ends with status 1.
        EXPECT_NE(run.output.find("Finished starting up"), std::string::npos) << run.output;
        EXPECT_TRUE(run.status == 0 || run.status == 1) << run.output;
        EXPECT_EQ(CountOf(run.output, report), 1u) << report << "\n" << run.output.substr(0, 20000);

        if (isLong) {
            EXPECT_EQ(fs::file_size(save.Path() / "GameVars.txt"), 10'000'001u + std::strlen(PLAYER_VALUES));
            continue;
        }
        const std::string written = save.Read("GameVars.txt");
        if (c.isReadInFull)
            EXPECT_FALSE(fs::exists(save.Path() / "GameVars.bad"));
        else
            EXPECT_TRUE(save.Read("GameVars.bad") == archive || written == archive);
        EXPECT_TRUE(written.find("DetailLevel 0.5\n") != std::string::npos || written == archive ||
                    save.Read("GameVars.bad") == archive)
            << written.substr(0, 2000);
    }
}

TEST(DamagedSettings, ABindFileNotReadInFullIsKeptBeforeItIsWritten)
{
    TempFolder save;
    const Disc disc;
    const std::string binds = std::string("bind F3 \"Help\"\nbind F4 \"x\0\"\n", 29);
    save.Write("Binds.cfg", binds);
    const ProgramRun run = RunZarel3(save, disc, "");
    EXPECT_TRUE(run.status == 0 || run.status == 1) << run.output;
    EXPECT_EQ(CountOf(run.output, "Syntax error on line 2 of '" + (save.Path() / "Binds.cfg").string() + "': a NUL byte"),
              1u)
        << run.output;
    EXPECT_EQ(save.Read("Binds.bad"), binds);
    EXPECT_EQ(save.Read("Binds.cfg"), "bind F3 \"Help\"\n");
}

// Each text file far over the size limit is refused unread, once, with a red
// line naming it; nothing aborts. A file of the disc that the program cannot
// do without then ends it with the engine's report (status 1).
TEST(DamagedSettings, BigFilesAreRefusedBeforeTheyAreRead)
{
    const struct
    {
        const char* file;  // "save/..." or "data/..."
        const char* limit;
    } cases[] = {
        {"save/GameVars.txt", "1048576 a saved file may hold"},
        {"save/Binds.cfg", "1048576 a saved file may hold"},
        {"data/Default.cfg", "2097152 a text file may hold"},
        {"data/CustomCursors.txt", "2097152 a text file may hold"},
        {"data/AnimDefs.txt", "2097152 a text file may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder save;
        const Disc disc;
        const std::string file = c.file;
        const fs::path path = file.rfind("save/", 0) == 0 ? save.Path() / file.substr(5) : disc.Folder().Path() / file;
        // Quit once the loading thread has read the bind file, which comes
        // after the other files here; the bind file's own case is powered
        // off by the script.
        disc.Folder().Write("data/Default.cfg", "");
        save.Write("Binds.cfg", "Quit\n");
        WriteLongLine(path, "");
        const ProgramRun run = RunZarel3(save, disc, "");
        EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << run.output.substr(0, 20000);
        EXPECT_EQ(run.output.find("terminate called"), std::string::npos);
        EXPECT_EQ(run.output.find("bad_alloc"), std::string::npos);
        EXPECT_EQ(CountOf(run.output, "'" + path.lexically_normal().string() + "' was not read: it holds 10000001 bytes, "
                                      "more than the " + c.limit + "."),
                  1u)
            << run.output.substr(0, 20000);
    }
}

TEST(DamagedEngineData, IsReportedWithTheFileOrFolderItLookedFor)
{
    {
        TempFolder save;
        const Disc disc;
        fs::remove_all(disc.DataFolder());
        const ProgramRun run = RunZarel3(save, disc, "-Quit");
        EXPECT_EQ(CountOf(run.output, "ERROR: The game data folder '" + disc.DataFolder().string() + "' was not found"),
                  1u)
            << run.output;
    }
    for (const char* fontDefinition : {"", "Font {\n FontChar"}) {
        TempFolder save;
        const Disc disc;
        std::ofstream(disc.DataFolder() / "locale/fonts/Engine_Common.fontdef") << fontDefinition;
        const ProgramRun run = RunZarel3(save, disc, "-Quit");
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("The engine font could not be loaded from the game data folder '" +
                                  disc.DataFolder().string() + "'.\nSyntax error occured on line number " +
                                  (*fontDefinition ? "2" : "1") + " in file 'locale/fonts/Engine_Common.fontdef'"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("terminate called"), std::string::npos);
    }
}
}
