#include "tests/GameRun.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

std::string Big32(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

uint32_t ReadBig32(const std::string& bytes, std::size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 | static_cast<uint8_t>(bytes[at + 3]);
}

// Past the table of names and flags at `at`.
std::size_t TableEnd(const std::string& bytes, std::size_t at)
{
    const uint32_t count = ReadBig32(bytes, at);
    at += 4;
    for (uint32_t i = 0; i < count; ++i)
        at += 4 + ReadBig32(bytes, at) + 1;
    return at;
}

// Where the options block of the game's own record lies in a profile file:
// after the record's header and its three tables of names and flags.
std::size_t OptionsAt(const std::string& bytes)
{
    const std::string name = "Zarel3 Profile Data";
    std::size_t at = bytes.find(Big32(static_cast<uint32_t>(name.size())) + name) + 4 + name.size() + 8;
    for (int table = 0; table < 3; ++table)
        at = TableEnd(bytes, at);
    return at;
}

// The profile with the payload of one record changed.
template <class Change>
std::string WithPayload(const std::string& profile, const std::string& chunk, Change change)
{
    std::string changed = profile.substr(0, 4);
    for (std::size_t at = 4; at < profile.size();) {
        const uint32_t nameLength = ReadBig32(profile, at);
        const uint32_t size = ReadBig32(profile, at + 8 + nameLength);
        std::string payload = profile.substr(at + 12 + nameLength, size);
        if (profile.compare(at + 4, nameLength, chunk) == 0)
            payload = change(payload);
        changed += profile.substr(at, 8 + nameLength) + Big32(static_cast<uint32_t>(payload.size())) + payload;
        at += 12 + nameLength + size;
    }
    return changed;
}

// `count` names of `length` bytes, each with a flag when `flags`.
std::string ManyNames(uint32_t count, uint32_t length, bool flags)
{
    std::string names = Big32(count);
    for (uint32_t i = 0; i < count; ++i)
        names += Big32(length) + std::string(length, 'n') + (flags ? "\1" : "");
    return names;
}

// Lists longer than a player's, within the bound of a saved file's size:
// the statistics of 40,000 maps, 80,000 colours seen, 100,000 ball sets.
std::string WithManyMaps(const std::string& played)
{
    return WithPayload(played, "Stats system", [](const std::string&) {
        std::string stats = Big32(10) + "NOSAVEGAME" + Big32(0) + Big32(0) + Big32(0) + Big32(0) + Big32(0);
        stats += Big32(40000);
        for (int i = 0; i < 40000; ++i)
            stats += Big32(6) + "M" + std::to_string(10000 + i) + Big32(0);
        return stats;
    });
}

std::string WithManyColours(const std::string& played)
{
    return WithPayload(played, "Zarel3 Profile Data", [](const std::string& payload) {
        const std::size_t colours = TableEnd(payload, 0);
        return payload.substr(0, colours) + ManyNames(80000, 7, true) +
               payload.substr(TableEnd(payload, colours));
    });
}

std::string WithManyBallSets(const std::string& played)
{
    return WithPayload(played, "Zarel3 Profile Data", [](const std::string& payload) {
        // The options' 22 bytes and the current ball set's and shooter's names.
        std::size_t at = TableEnd(payload, TableEnd(payload, TableEnd(payload, 0))) + 22;
        for (int name = 0; name < 2; ++name)
            at += 4 + ReadBig32(payload, at);
        std::size_t owned = at + 4;
        for (uint32_t i = 0, count = ReadBig32(payload, at); i < count; ++i)
            owned += 4 + ReadBig32(payload, owned);
        return payload.substr(0, at) + ManyNames(100000, 5, false) + payload.substr(owned);
    });
}

// The share of a dumped frame's pixels that are not black.
double LitShare(const std::string& png)
{
    int width = 0, height = 0;
    const std::vector<uint8_t> rgb = GoldenImage::ReadRgb(png, width, height);
    std::size_t lit = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        lit += rgb[i] > 16 || rgb[i + 1] > 16 || rgb[i + 2] > 16;
    return rgb.empty() ? 0.0 : static_cast<double>(lit) / static_cast<double>(rgb.size() / 3);
}

constexpr int LEVEL01_FRAME = 450;

const std::vector<std::string> PLAYERS = {"Player1", "Player2", "Player3", "Player4"};
const char* const FULL_LIST = "Player1\nPlayer1\nPlayer2\nPlayer3\nPlayer4\n";

// Four profiles that have played a level (copies of one), Player1 selected.
class PlayedProfilesTest : public ProfileProgramTest
{
protected:
    void SetUp() override
    {
        const ProgramRun first = PlayALevel();
        ASSERT_EQ(first.status, 0) << first.output;
        m_played = ReadWholeFile(Profiles() / "Player1.prf");
        ASSERT_EQ(m_played.substr(0, 4), Big32(1));
    }

    void PutPlayedProfiles() const
    {
        fs::remove_all(Profiles());
        fs::create_directories(Profiles());
        for (const std::string& name : PLAYERS)
            std::ofstream(Profiles() / (name + ".prf"), std::ios::binary) << m_played;
        std::ofstream(Profiles() / "Profiles.dat", std::ios::binary) << FULL_LIST;
    }
    // Level00 loaded from the console (the game saves the profile once it
    // is built, within a second), then the window closed. Virtual time waits
    // for the loading, so the second's margin holds on any machine; every
    // further second of play costs the sanitized run most of a second.
    ProgramRun PlayALevel() const
    {
        return m_run.RunFromTitle(ConsoleCommand(3.0, "Load Level00 Classic easy") + "6.0 close\n", "");
    }
    // Level01 loaded from the console, as a player reaches it, with a frame
    // of it dumped.
    ProgramRun PlayLevel01() const
    {
        return m_run.RunFromTitle(ConsoleCommand(3.0, "Load Level01 Classic easy") + "8.5 close\n",
                                  std::to_string(LEVEL01_FRAME));
    }
    void ExpectPlayed(const std::string& name) const
    {
        EXPECT_TRUE(ReadWholeFile(Profiles() / (name + ".prf")) == m_played) << name;
        EXPECT_FALSE(fs::exists(Profiles() / (name + ".bad"))) << name;
    }

    std::string m_played;
};

// A selected profile the game could not read in full is kept as
// "Player1.bad" before the level's save writes it; the others stay as
// they were.
TEST_F(PlayedProfilesTest, AProfileNotReadInFullIsKeptAndTheOthersAreUntouched)
{
    const struct
    {
        const char* name;
        std::string bytes;
        const char* said = "";  // the refusal, beside the line of the copy kept
    } cases[] = {
        {"cut short", m_played.substr(0, 30)},
        {"another version", Big32(2) + m_played.substr(4)},
        {"a newer version", Big32(0xFFFFFFFF) + m_played.substr(4)},
        {"a record of a newer game", m_played + Big32(6) + "Trophy" + Big32(1) + Big32(2) + "ok"},
        {"the statistics of 40,000 maps", WithManyMaps(m_played),
         "chunk 'Stats system' could not be read: it lists 40000 maps, more than the 1000 a profile may hold"},
        {"80,000 colours seen", WithManyColours(m_played),
         "The record of Zarel3 Profile Data holds a table of 80000 entries at byte"},
        {"100,000 ball sets owned", WithManyBallSets(m_played),
         "The record of Zarel3 Profile Data holds a list of names of 100000 entries at byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutPlayedProfiles();
        std::ofstream(Profiles() / "Player1.prf", std::ios::binary) << c.bytes;
        const ProgramRun run = PlayALevel();
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(CountOf(run.output, "Player1.prf' was not read in full; it is kept as '"), 1u) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.said;
        EXPECT_TRUE(ReadWholeFile(Profiles() / "Player1.bad") == c.bytes);
        EXPECT_EQ(ReadWholeFile(Profiles() / "Player1.prf").substr(0, 4), Big32(1));
        for (size_t i = 1; i < PLAYERS.size(); ++i)
            ExpectPlayed(PLAYERS[i]);
        EXPECT_EQ(ReadWholeFile(Profiles() / "Profiles.dat"), FULL_LIST);
    }
}

// A list of profiles the game could not read loses none of them: they are
// listed again from their files, the first is played on with its own data
// (as with the list whole), and no profile file is made anew.
TEST_F(PlayedProfilesTest, ADamagedListLosesNoProfile)
{
    PutPlayedProfiles();
    const ProgramRun whole = PlayALevel();
    ASSERT_EQ(whole.status, 0) << whole.output;
    const std::string replayed = ReadWholeFile(Profiles() / "Player1.prf");
    ASSERT_NE(replayed, m_played);

    std::string random;
    for (unsigned int i = 0, x = 11; i < 500; ++i, x = x * 1103515245 + 12345)
        random += static_cast<char>(x >> 16);
    const struct
    {
        const char* name;
        std::string list;  // "(folder)", "(huge)": a folder, a file larger than storage reads
        bool isKept;     // as Profiles.bad
        bool isWritten;  // with the list made again
    } cases[] = {
        {"empty", "", false, true},
        {"blank", "\n \n\t\n", false, true},
        {"random bytes", random, true, true},
        {"cut inside its last name", "Player1\nPlayer1\nPlay", true, true},
        {"huge", "(huge)", false, false},
        {"a folder", "(folder)", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutPlayedProfiles();
        const fs::path list = Profiles() / "Profiles.dat";
        fs::remove(list);
        if (c.list == "(folder)") {
            fs::create_directory(list);
        } else {
            std::ofstream file(list, std::ios::binary);
            file << c.list;
            const std::string piece(64 * 1024, 'x');
            for (int i = 0; c.list == "(huge)" && i <= 64; ++i)
                file << piece;
        }
        const ProgramRun run = PlayALevel();
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("the profiles are listed again from their files: Player1, Player2, Player3, "
                                  "Player4."),
                  std::string::npos)
            << run.output;
        EXPECT_TRUE(ReadWholeFile(Profiles() / "Player1.prf") == replayed);
        EXPECT_FALSE(fs::exists(Profiles() / "Player1.bad"));
        for (size_t i = 1; i < PLAYERS.size(); ++i)
            ExpectPlayed(PLAYERS[i]);
        EXPECT_EQ(fs::exists(Profiles() / "Profiles.bad"), c.isKept);
        if (c.isKept) {
            EXPECT_TRUE(ReadWholeFile(Profiles() / "Profiles.bad") == c.list);
        }
        if (c.isWritten) {
            EXPECT_EQ(ReadWholeFile(list), FULL_LIST);
        }
    }
}

// A banner of the right length whose header this game would not write
// keeps no save out of reach: the selected profile is read and saved as
// with the game's own banner, which is left as it is, and the odd header is
// only logged.
TEST_F(PlayedProfilesTest, ABannerWithAGarbledHeaderKeepsTheSaves)
{
    PutPlayedProfiles();
    const ProgramRun whole = PlayALevel();
    ASSERT_EQ(whole.status, 0) << whole.output;
    const std::string replayed = ReadWholeFile(Profiles() / "Player1.prf");
    ASSERT_NE(replayed, m_played);

    std::string garbled = ReadWholeFile(m_run.Save() / "banner.bin");
    ASSERT_EQ(garbled.size(), 61600u);
    for (std::size_t at = 0; at < 160; ++at)
        garbled[at] = static_cast<char>(at * 37 + 11);
    PutPlayedProfiles();
    std::ofstream(m_run.Save() / "banner.bin", std::ios::binary) << garbled;
    const ProgramRun run = PlayALevel();
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(CountOf(run.output, "has a header this game does not write; the saves are used all the same."), 1u)
        << run.output;
    EXPECT_EQ(run.output.find("is damaged"), std::string::npos) << run.output;
    EXPECT_TRUE(ReadWholeFile(Profiles() / "Player1.prf") == replayed);
    for (size_t i = 1; i < PLAYERS.size(); ++i)
        ExpectPlayed(PLAYERS[i]);
    EXPECT_TRUE(ReadWholeFile(m_run.Save() / "banner.bin") == garbled);
}

// A save that storage does not take (here its temporary cannot be made,
// as on a full storage) is told on the screen over the level it was made
// for, for ten seconds: 600 frames from the one after the level's loading;
// the old file stays whole.
TEST_F(PlayedProfilesTest, AFailedSaveIsToldOnTheScreen)
{
    PutPlayedProfiles();
    fs::create_directory(Profiles() / ".Player1.prf.safe-write");
    constexpr int FIRST = 209;
    constexpr int LAST = FIRST + 599;
    const ProgramRun run =
        m_run.RunFromTitle(ConsoleCommand(3.0, "Load Level01 Classic easy") + "14.0 close\n",
                           std::to_string(FIRST - 1) + "," + std::to_string(FIRST) + "," + std::to_string(LEVEL01_FRAME) +
                               "," + std::to_string(LAST) + "," + std::to_string(LAST + 1));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Profile 'Player1' was not saved: writing its file failed."), std::string::npos)
        << run.output;
    // White text on black over the level; the loading before it and the
    // level after it fill the picture.
    for (const int frame : {FIRST, LEVEL01_FRAME, LAST}) {
        const double lit = LitShare(m_run.FrameFromTitle(frame));
        EXPECT_GT(lit, 0.01) << frame;
        EXPECT_LT(lit, 0.3) << frame;
    }
    for (const int frame : {FIRST - 1, LAST + 1})
        EXPECT_GT(LitShare(m_run.FrameFromTitle(frame)), 0.9) << frame;
    EXPECT_TRUE(ReadWholeFile(Profiles() / "Player1.prf") == m_played);
}

// With nothing selected (a list the game writes itself when the selected
// profile could not be loaded) or the selected profile's file gone, a new
// adventure from the menus and "Load" from the console play on Player1.
TEST_F(PlayedProfilesTest, WithoutASelectedProfileToReadPlayGoesOnWithOne)
{
    const std::string adventure = "1.0 press A\n1.1 release A\n"                       // the title
                                  "3.0 pointer 0 -0.412\n3.5 press A\n3.6 release A\n"  // Adventure
                                  "5.0 pointer 0 0.871\n5.5 press A\n5.6 release A\n"   // New adventure
                                  "6.5 pointer 0 -0.221\n7.0 press A\n7.1 release A\n"  // Easy
                                  "12.0 pointer 0 0.637\n12.5 press A\n12.6 release A\n" + // the story
                                  ConsoleCommand(16.0, "Load") + "20.0 close\n";
    const struct
    {
        const char* name;
        const char* list;
        bool hasPlayer1File;
    } cases[] = {
        {"nothing selected", "NOPROFILESELECTED\nPlayer1\nPlayer2\nPlayer3\nPlayer4\n", true},
        {"the selected profile's file gone", FULL_LIST, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutPlayedProfiles();
        std::ofstream(Profiles() / "Profiles.dat", std::ios::binary) << c.list;
        if (!c.hasPlayer1File)
            fs::remove(Profiles() / "Player1.prf");
        const ProgramRun run = m_run.RunFromTitle(adventure, "");
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string log = m_run.Log();
        ExpectInOrder(log, {"GameUI: pushing screen difficultyAdventure",
                            "GameState EVENT: SceneLoadCompleted OLD: Wait NEW: Playing", "> Load",
                            "GameState EVENT: NewGameRequested OLD: Playing NEW: LoadingScene"});
        EXPECT_EQ(ReadWholeFile(Profiles() / "Profiles.dat"), FULL_LIST);
        const std::string player1 = ReadWholeFile(Profiles() / "Player1.prf");
        EXPECT_EQ(player1.substr(0, 4), Big32(1));
        EXPECT_NE(player1, m_played);
        for (size_t i = 1; i < PLAYERS.size(); ++i)
            ExpectPlayed(PLAYERS[i]);
    }
}

// An option of the selected profile out of its range, met as a player
// meets it: the level is drawn, one warning per option names the file, and
// the profile is saved as if the option had been whole (a played profile
// holds each option's default), with no copy kept.
TEST_F(PlayedProfilesTest, AnOptionOutOfRangeIsWarnedAndNeitherThePictureNorTheProfileIsLost)
{
    PutPlayedProfiles();
    const ProgramRun whole = PlayLevel01();
    ASSERT_EQ(whole.status, 0) << whole.output;
    EXPECT_GT(LitShare(m_run.FrameFromTitle(LEVEL01_FRAME)), 0.9);
    const std::string replayed = ReadWholeFile(Profiles() / "Player1.prf");

    const std::string zoomNaN = Big32(0x7FC00000);
    const std::string zoomHuge = Big32(0x7149F2CA);    // 1e30
    const std::string zoomNegative = Big32(0xC0A00000);  // -5
    // Neither volume a number, the display 0 x 4294967295.
    const std::string flags = m_played.substr(OptionsAt(m_played) + 8, 2);
    const std::string others = Big32(0x7FC00000) + Big32(0xFF800000) + flags + Big32(0) + Big32(0xFFFFFFFF);
    const struct
    {
        std::size_t at;  // in the options block
        std::string bytes;
        std::vector<std::string> warnings;
    } cases[] = {
        {18, zoomNaN, {"safe-region zoom nan is not from 0 to 1; using 1."}},
        {18, zoomHuge, {"safe-region zoom 1e+30 is not from 0 to 1; using 1."}},
        {18, zoomNegative, {"safe-region zoom -5 is not from 0 to 1; using 1."}},
        {0,
         others,
         {"sound effects volume nan is not a number; using 1.", "music volume -inf is infinite; using 1.",
          "display width 0 is not from 1 to 16384; using 640.",
          "display height 4294967295 is not from 1 to 16384; using 480."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warnings.front());
        PutPlayedProfiles();
        std::string damaged = m_played;
        damaged.replace(OptionsAt(damaged) + c.at, c.bytes.size(), c.bytes);
        std::ofstream(Profiles() / "Player1.prf", std::ios::binary) << damaged;
        const ProgramRun run = PlayLevel01();
        ASSERT_EQ(run.status, 0) << run.output;
        // The sanitizer build's reports, such as a zoom not a number made a size.
        EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("AddressSanitizer"), std::string::npos) << run.output;
        for (const std::string& warning : c.warnings)
            EXPECT_EQ(CountOf(run.output, "Profile Player1.prf, chunk Zarel3 Profile Data: the " + warning), 1u)
                << warning << "\n" << run.output;
        EXPECT_GT(LitShare(m_run.FrameFromTitle(LEVEL01_FRAME)), 0.9);
        EXPECT_TRUE(ReadWholeFile(Profiles() / "Player1.prf") == replayed);
        EXPECT_FALSE(fs::exists(Profiles() / "Player1.bad"));
    }
}

// A power-up rules file that could not be read, met as a player meets it:
// the levels the player bought are saved as they were read, and the game
// plays on. The disc is a copy of the game data.
TEST_F(PlayedProfilesTest, PowerupRulesThatCouldNotBeReadCostNoBoughtLevel)
{
    const fs::path disc = m_run.Path() / "disc";
    fs::create_directories(disc);
    for (const char* folder : {"data", "banner"})
        fs::copy(fs::path(QUIL_SOURCE_DIR) / folder, disc / folder, fs::copy_options::recursive);
    const fs::path rulesPath = disc / "data" / "PowerupRules.txt";
    const std::string rules = ReadWholeFile(rulesPath);

    // Every power-up bought to its second level.
    const std::string header = Big32(8) + "Powerups" + Big32(1) + Big32(64);
    const std::size_t levelsAt = m_played.find(header) + header.size();
    ASSERT_NE(levelsAt, std::string::npos + header.size());
    std::string bought = m_played;
    std::string levels;
    for (int i = 0; i < 16; ++i)
        levels += Big32(1);
    bought.replace(levelsAt, levels.size(), levels);

    std::string random;
    for (unsigned int i = 0, x = 7; i < 3000; ++i, x = x * 1103515245 + 12345)
        random += static_cast<char>(x >> 16);
    const struct
    {
        const char* name;
        std::string file;  // "(missing)": none
        const char* report;
    } cases[] = {
        {"whole", rules, ""},
        {"missing", "(missing)", "The power-up rules file 'PowerupRules.txt' is missing"},
        {"empty", "", "The power-up rules file 'PowerupRules.txt' gives no power-up its levels"},
        {"cut", rules.substr(0, rules.size() / 3), "PowerupRules.txt"},
        {"random", random, "PowerupRules.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutPlayedProfiles();
        std::ofstream(Profiles() / "Player1.prf", std::ios::binary) << bought;
        fs::remove(rulesPath);
        if (c.file != "(missing)")
            std::ofstream(rulesPath, std::ios::binary) << c.file;
        const ProgramRun run = m_run.RunFromTitle(ConsoleCommand(3.0, "Load Level01 Classic easy") + "8.5 close\n",
                                                  std::to_string(LEVEL01_FRAME), "-Developer 1",
                                                  "QUIL_DISC_DIR='" + disc.string() + "' ");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(c.report), std::string::npos) << run.output;
        EXPECT_GT(LitShare(m_run.FrameFromTitle(LEVEL01_FRAME)), 0.9);
        const std::string saved = ReadWholeFile(Profiles() / "Player1.prf");
        ASSERT_NE(saved.find(header), std::string::npos);
        EXPECT_TRUE(saved.substr(saved.find(header) + header.size(), levels.size()) == levels);
        EXPECT_NE(saved, bought);
        EXPECT_FALSE(fs::exists(Profiles() / "Player1.bad"));
    }
}

// A file where the profiles' folder should be: no profile can be made or
// saved. The player is told on the screen, as with a full storage, and the
// game runs on; the file is left as it was.
TEST_F(ProfileProgramTest, AProfilesFolderThatCannotBeWrittenIsShownOnTheScreen)
{
    fs::create_directories(m_run.Save());
    std::ofstream(Profiles()) << "not a folder";
    const ProgramRun run = m_run.RunFromTitle("1.0 close\n", std::to_string(300 - Boot::FRAMES) + ",0");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(CountOf(run.output, "ERROR: No file can be made in the save folder '" + Profiles().string() +
                                      "': nothing is saved this session."),
              1u)
        << run.output;
    // White text on black while the game starts, then taken back: the
    // title shows and the player plays on.
    const double lit = LitShare(m_run.Frame(300));
    EXPECT_GT(lit, 0.01);
    EXPECT_LT(lit, 0.3);
    EXPECT_GT(LitShare(m_run.FrameFromTitle(0)), 0.3);
    EXPECT_EQ(ReadWholeFile(Profiles()), "not a folder");
}
}
