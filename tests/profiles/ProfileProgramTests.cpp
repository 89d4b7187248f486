#include "tests/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace
{
namespace fs = std::filesystem;

std::map<std::string, std::string> Contents(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadWholeFile(entry.path());
    return files;
}

class ProfileProgramTest : public testing::Test
{
protected:
    // The game until the script closes its window, late enough for the
    // loading thread to finish on a busy machine: the profiles are made in
    // the first frame after it.
    ProgramRun Run() const { return m_run.RunFromTitle("10 close\n", "", ""); }
    fs::path Profiles() const { return m_run.Save() / "Profiles"; }

    GameRunFolder m_run{"profiles"};
};

TEST_F(ProfileProgramTest, TheFirstRunMakesFourProfilesAndADamagedOneChangesNothing)
{
    const ProgramRun first = Run();
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(ReadWholeFile(Profiles() / "Profiles.dat"), "Player1\nPlayer1\nPlayer2\nPlayer3\nPlayer4\n");
    for (const char* name : {"Player1.prf", "Player2.prf", "Player3.prf", "Player4.prf"}) {
        const std::string bytes = ReadWholeFile(Profiles() / name);
        EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\0\1", 4)) << name;
        EXPECT_EQ(bytes, ReadWholeFile(Profiles() / "Player1.prf")) << name;
        // The game's own record: version 1, a new profile's 238 bytes.
        const std::string record = std::string("\0\0\0\x13", 4) + "Zarel3 Profile Data";
        const std::size_t at = bytes.find(record);
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_EQ(bytes.substr(at + record.size(), 8), std::string("\0\0\0\1\0\0\0\xEE", 8)) << name;
        // The statistics' record: name, version 2 and the 206 bytes of a new profile.
        const std::string stats = std::string("\0\0\0\x0C", 4) + "Stats system" + std::string("\0\0\0\2\0\0\0\xCE", 8);
        EXPECT_NE(bytes.find(stats), std::string::npos) << name;
    }

    // Read back whole: every chunk takes its record without a complaint.
    const auto saved = Contents(m_run.Save());
    const ProgramRun again = Run();
    ASSERT_EQ(again.status, 0) << again.output;
    for (const char* complaint : {"Profile '", ", chunk ", "Chunk data found", "asked for profile chunk"})
        EXPECT_EQ(again.output.find(complaint), std::string::npos) << complaint << "\n" << again.output;
    EXPECT_EQ(Contents(m_run.Save()), saved);

    fs::resize_file(Profiles() / "Player1.prf", 30);
    const auto before = Contents(m_run.Save());
    const ProgramRun second = Run();
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("Profile 'Player1' is damaged"), std::string::npos) << second.output;
    EXPECT_EQ(Contents(m_run.Save()), before);
}
}
