#include "StorageTestSupport.h"

#include "files/LocalizedString.h"
#include "files/PackFileWriter.h"
#include "files/QuilFileText.h"
#include "platform/host/DVD.h"
#include "platform/host/HostFolders.h"
#include "platform/wii/WiiFileSystem.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace FileTestSupport;
using namespace StorageTestSupport;

namespace
{
std::string Pack(const std::string& name, const std::string& bytes)
{
    PackFileWriter writer;
    writer.AddFile(name, bytes);
    return *writer.Write();
}

std::string ReadRepositoryFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// A disc with the repository's string table in its "data" folder, packs in
// its root and a language folder and packs in "Locales", and the console
// file system started over it and a fresh save folder.
class ConsoleFileSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_disc.Write("data/locale/strings/English.txt",
                     ReadRepositoryFile(HostFolders::GetDataFolder() / "locale" / "strings" / "English.txt"));
        for (const char* picture : {"banner/saveBanner.tpl", "banner/saveIcon.tpl"})
            m_disc.Write(picture, ReadRepositoryFile(HostDisc::GetDefaultRootFolder() / picture));
        m_disc.Write("data/Level.txt", "data");
        m_disc.Write("data/Only.txt", "data only");
        m_disc.Write("Locales/English/Level.txt", "language folder");
        m_disc.Write("Locales/English/Folder.txt", "language folder");
        m_disc.Write("Locales/EnglishPatch.qpk", Pack("Level.txt", "language pack"));
        m_disc.Write("Locales/French.qpk", Pack("French.txt", "french"));
        m_disc.Write("root.qpk", Pack("Root.txt", "root pack"));
        m_disc.Write("X.QPK", Pack("Upper.txt", "capital extension"));
        m_disc.Write("a.qpk.bak", Pack("Bak.txt", "further extension"));
        setenv("QUIL_DISC_DIR", m_disc.Path().c_str(), 1);
        StartFileSystem();
    }

    void TearDown() override
    {
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
        unsetenv("QUIL_DISC_DIR");
    }

    static void StartFileSystem()
    {
        theFileSystem.DoCreate();
        theFileSystem->PreStartup();
        theFileSystem->Startup();
    }

    static std::string Read(const std::string& root, const std::string& path)
    {
        std::string bytes;
        unsigned int size = 0;
        theFileSystem->ReadIntoBuffer(QuilPath(root, path), bytes, size);
        return bytes;
    }

    static WiiFileSystem& FileSystem() { return static_cast<WiiFileSystem&>(*theFileSystem); }

    // A notice the player can play on after: up from the first frame for
    // ten seconds of 60 Hz frames, then taken back.
    void ExpectTakenBackInTime(const Application::Error* error)
    {
        ASSERT_EQ(m_application.GetErrorFromList(), error);
        const std::string text = error->m_message.GetStringVersion();
        const ErrorFrames shown = RunFramesWhileAnErrorShows(*theFileSystem, m_application, NTSC_FRAME_SECONDS);
        EXPECT_EQ(shown.text, text);
        EXPECT_EQ(shown.frames, NTSC_NOTICE_FRAMES);
        EXPECT_EQ(m_application.GetErrorFromList(), nullptr);
    }

    TestApplication m_application;
    StorageFolders m_folders;
    TempFolder m_disc;
};

TEST_F(ConsoleFileSystemTest, GameDataComesFromTheLanguageThenThePacksThenTheDataFolder)
{
    EXPECT_EQ(LocalizedString("#WII_DISC_01").GetStringVersion(), "Please insert the game disc.");
    EXPECT_EQ(Read("GameDataPath", "Level.txt"), "language pack");
    EXPECT_EQ(Read("GameDataPath", "Folder.txt"), "language folder");
    EXPECT_EQ(Read("GameDataPath", "Root.txt"), "root pack");
    EXPECT_EQ(Read("GameDataPath", "Only.txt"), "data only");
    EXPECT_EQ(Read("GamePath", "data/Only.txt"), "data only");
    for (const char* missing : {"Upper.txt", "Bak.txt", "French.txt"})
        EXPECT_FALSE(theFileSystem->DoesFileExist(QuilPath("GameDataPath", missing))) << missing;
}

TEST_F(ConsoleFileSystemTest, SavesGoToTheHomeFolderAndItsProfiles)
{
    for (const char* root : {"UserDataPath", "ProfileDataPath", "Logs"}) {
        QuilFileText file(QuilPath(root, "f.txt"), std::ios::out);
        EXPECT_TRUE(file.IsOpen()) << root;
        file << root;
    }
    EXPECT_EQ(m_folders.Save().Read("f.txt"), "UserDataPath");
    EXPECT_EQ(m_folders.Save().Read("Profiles/f.txt"), "ProfileDataPath");
    EXPECT_EQ(m_folders.Save().Read("Logs/f.txt"), "Logs");
    EXPECT_EQ(m_folders.Save().Read("banner.bin").size(), 61600u) << "made after the first save";
    EXPECT_EQ(theFileSystem->GetFirstWritableFileTree(QuilPath("GameDataPath", "x")), nullptr);
    EXPECT_TRUE(FileSystem().GetIsSavingAllowed());
    EXPECT_EQ(m_application.GetErrorFromList(), nullptr);
}

TEST_F(ConsoleFileSystemTest, DiscErrorsComeAndGoWithTheDrive)
{
    FileSystem().Update();
    EXPECT_EQ(m_application.GetErrorFromList(), nullptr);

    const std::pair<int32_t, const char*> cases[] = {
        {DVD_STATE_NO_DISK, "Please insert the game disc."},
        {DVD_STATE_FATAL_ERROR, "A disc error has occurred."},
        {DVD_STATE_RETRY, "The disc could not be read."},
        {DVD_STATE_WRONG_DISK, "This disc cannot be used with this game."},
    };
    for (const auto& [status, text] : cases) {
        HostDisc::Get().ForceDriveStatus(status);
        testing::internal::CaptureStderr();
        FileSystem().Update();
        FileSystem().Update();
        const std::string debugOutput = testing::internal::GetCapturedStderr();
        const Application::Error* error = m_application.GetErrorFromList();
        ASSERT_NE(error, nullptr) << status;
        EXPECT_EQ(error->m_message.GetStringVersion().rfind(text, 0), 0u) << status;
        EXPECT_TRUE(error->m_forceDisplay);
        EXPECT_FALSE(error->m_disableInput);
        EXPECT_NE(debugOutput.find("DVDGetDriveStatus() = " + std::to_string(status)), std::string::npos);
        m_application.RemoveErrorFromList(const_cast<Application::Error*>(error));
        EXPECT_EQ(m_application.GetErrorFromList(), nullptr) << "one error per status, not one per frame";
        m_application.AddErrorToList(const_cast<Application::Error*>(error));
    }
    for (const int32_t status : {int32_t(DVD_STATE_END), int32_t(DVD_STATE_BUSY), int32_t(DVD_STATE_COVER_OPEN), 12}) {
        HostDisc::Get().ForceDriveStatus(status);
        FileSystem().Update();
        EXPECT_EQ(m_application.GetErrorFromList(), nullptr) << status;
        HostDisc::Get().ForceDriveStatus(DVD_STATE_NO_DISK);
        FileSystem().Update();
    }
    HostDisc::Get().ResetTestHooks();
    FileSystem().Update();
    EXPECT_EQ(m_application.GetErrorFromList(), nullptr);
}

// A save folder, or its Profiles folder, in which no file can be made (a
// read-only folder on this PC) is told on the screen as a full storage is;
// the saves are still read and never written.
TEST_F(ConsoleFileSystemTest, ASaveFolderThatCannotBeWrittenIsShownAndSavingIsOff)
{
    EXPECT_EQ(m_application.GetErrorFromList(), nullptr);
    EXPECT_TRUE(FileSystem().GetIsSavingAllowed());
    m_folders.Save().Write("Profiles/Player1.prf", "kept");
    const struct
    {
        std::vector<int32_t> creates;  // the results of the tries to make a file
        const char* folder;
    } cases[] = {
        {{NAND_RESULT_ACCESS_DENIED}, ""},
        {{NAND_RESULT_OK, NAND_RESULT_ACCESS_DENIED}, "/Profiles"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
        for (int32_t result : c.creates)
            HostNAND::Get().ForceResult(HostNAND::CALL_CREATE, result);
        LogCapture log;
        StartFileSystem();
        EXPECT_NE(log.Take().find("ERROR: No file can be made in the save folder '" +
                                  m_folders.Save().Path().string() + c.folder + "': nothing is saved this session."),
                  std::string::npos);
        const Application::Error* error = m_application.GetErrorFromList();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->m_message.GetStringVersion().rfind("The game's save folder cannot be written to", 0), 0u);
        EXPECT_NE(error->m_message.GetStringVersion().find("your progress will not be saved"), std::string::npos);
        EXPECT_TRUE(error->m_forceSpecialScreensDisplay);
        EXPECT_FALSE(FileSystem().GetIsSavingAllowed());
        QuilFileText kept(QuilPath("ProfileDataPath", "Player1.prf"), std::ios::in);
        std::string text;
        EXPECT_TRUE(kept.IsOpen() && std::getline(kept.GetStream(), text) && text == "kept") << text;
        EXPECT_FALSE(QuilFileText(QuilPath("ProfileDataPath", "f.txt"), std::ios::out).IsOpen());
        EXPECT_FALSE(QuilFileText(QuilPath("UserDataPath", "f.txt"), std::ios::out).IsOpen());
        // Told once: the notice goes after a while and the game plays on,
        // still without saving.
        ExpectTakenBackInTime(error);
        EXPECT_FALSE(FileSystem().GetIsSavingAllowed());
        HostNAND::Get().ResetTestHooks();
    }
}

// A notice the player can play on after stands ten seconds from the first
// frame that shows it, whatever the frames' length: the TV's 60 or 50 Hz, a
// machine that falls behind them, or frames shown faster.
TEST_F(ConsoleFileSystemTest, ANoticeStandsTenSecondsAtAnyFrameRate)
{
    const struct
    {
        const char* what;
        double frameSeconds;
        int frames;
    } cases[] = {
        {"60 Hz", NTSC_FRAME_SECONDS, NTSC_NOTICE_FRAMES},
        {"50 Hz", 1.0 / 50.0, 500},
        {"30 frames a second", 1.0 / 30.0, 300},
        {"150 frames a second", 1.0 / 150.0, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
        StartFileSystem();
        FileSystem().NoteFailedSave();
        const ErrorFrames shown = RunFramesWhileAnErrorShows(*theFileSystem, m_application, c.frameSeconds);
        EXPECT_EQ(shown.text.rfind("Your progress could not be saved", 0), 0u) << shown.text;
        EXPECT_EQ(shown.frames, c.frames);
    }
}

// A save folder that could not be made (a file in its place) or reached (a
// link to itself) is said to be so, not to be full; the player plays on
// once the notice has been up a while, and nothing is read or saved.
TEST_F(ConsoleFileSystemTest, ASaveFolderThatCannotBeMadeOrReachedIsSaidSo)
{
    const fs::path loop = m_folders.Save().Path() / "loop";
    fs::create_symlink(loop, loop);
    const fs::path file = m_folders.Save().Path() / "file";
    std::ofstream(file) << "not a folder";
    for (const fs::path& folder : {loop, file / "save", file}) {
        SCOPED_TRACE(folder);
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
        setenv("QUIL_SAVE_DIR", folder.c_str(), 1);
        LogCapture log;
        StartFileSystem();
        setenv("QUIL_SAVE_DIR", m_folders.Save().Path().c_str(), 1);
        EXPECT_NE(log.Take().find("ERROR: The save folder '" + folder.string() +
                                  "' could not be made or reached: nothing is read from or saved to it this session."),
                  std::string::npos);
        const Application::Error* error = m_application.GetErrorFromList();
        ASSERT_NE(error, nullptr);
        const std::string text = error->m_message.GetStringVersion();
        EXPECT_EQ(text.rfind("The game's save folder could not be made or reached", 0), 0u) << text;
        EXPECT_NE(text.find("You can play on, but your progress will not be saved."), std::string::npos) << text;
        EXPECT_FALSE(FileSystem().GetIsSavingAllowed());
        EXPECT_FALSE(QuilFileText(QuilPath("UserDataPath", "f.txt"), std::ios::out).IsOpen());
        ExpectTakenBackInTime(error);
    }
    EXPECT_EQ(ReadRepositoryFile(file), "not a folder");
    theFileSystem->Shutdown();
    theFileSystem.DoDestroy();
    StartFileSystem();
}

TEST_F(ConsoleFileSystemTest, ADamagedBannerKeepsTheSaveFoldersUnmounted)
{
    // A banner of the wrong length is damaged; random bytes of the right one
    // are not (see the storage tests).
    for (const std::string& banner : {std::string(61599, 'b')}) {
        SCOPED_TRACE(banner.size());
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
        m_folders.Save().Write("banner.bin", banner);
        LogCapture log;
        StartFileSystem();
        EXPECT_NE(log.Take().find("ERROR: The save banner '" + (m_folders.Save().Path() / "banner.bin").string() +
                                  "' is damaged"),
                  std::string::npos);
        const Application::Error* error = m_application.GetErrorFromList();
        ASSERT_NE(error, nullptr);
        // A player on a PC is told which file to delete, and where.
        EXPECT_EQ(error->m_message.GetStringVersion().rfind("The save data of this game is damaged", 0), 0u);
        EXPECT_NE(error->m_message.GetStringVersion().find("delete the file banner.bin in the game's save folder"),
                  std::string::npos);
        EXPECT_TRUE(error->m_forceSpecialScreensDisplay);
        EXPECT_FALSE(error->m_forceDisplay);
        EXPECT_FALSE(QuilFileText(QuilPath("UserDataPath", "f.txt"), std::ios::out).IsOpen());
        EXPECT_FALSE(QuilFileText(QuilPath("ProfileDataPath", "f.txt"), std::ios::out).IsOpen());
        EXPECT_TRUE(FileSystem().GetIsSavingAllowed());
        // The saves fail on the unmounted folders: the banner's notice, not
        // a failed save's that would go, stays for the run.
        const std::string text = error->m_message.GetStringVersion();
        FileSystem().NoteFailedSave();
        const ErrorFrames shown = RunFramesWhileAnErrorShows(*theFileSystem, m_application, NTSC_FRAME_SECONDS, 1200);
        EXPECT_EQ(shown.text, text);
        EXPECT_EQ(shown.frames, 1200);
        EXPECT_EQ(m_application.GetErrorFromList(), error);
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
        EXPECT_EQ(m_application.GetErrorFromList(), nullptr) << "the file system takes its error back";
        StartFileSystem();
    }
}

// The failed space check switches writing off for the run: a child process.
void RunOutOfSpace()
{
    ChildChecks checks;
    TestApplication application;
    StorageFolders folders;
    TempFolder disc;
    disc.Write("data/locale/strings/English.txt",
               "#WII_NAND_02 \"Free %d blocks, 100%% sure.\"\n#WII_NAND_10 \"Play on.\"\n");
    setenv("QUIL_DISC_DIR", disc.Path().c_str(), 1);
    HostNAND::Get().ForceCheckAnswer(NAND_CHECK_HOME_BLOCKS_SHORT | NAND_CHECK_HOME_INODES_SHORT);
    WiiFileSystem::SetFSBlockAndInodeUsage(5, 6);
    theFileSystem.DoCreate();
    theFileSystem->PreStartup();
    theFileSystem->Startup();
    const Application::Error* error = application.GetErrorFromList();
    checks.True(error && error->m_message.GetStringVersion() == "Free 2 blocks, 100%% sure.\n\nPlay on.",
                "the text shows the blocks needed: " + (error ? error->m_message.GetStringVersion() : ""));
    auto* fileSystem = static_cast<WiiFileSystem*>(&*theFileSystem);
    checks.True(!fileSystem->GetIsSavingAllowed(), "saving is off");
    checks.True(!QuilFileText(QuilPath("UserDataPath", "f.txt"), std::ios::out).IsOpen(), "no user folder");
    // The text has the player play on, which the notice then lets them do.
    const ErrorFrames shown = RunFramesWhileAnErrorShows(*theFileSystem, application, NTSC_FRAME_SECONDS);
    checks.True(shown.frames == NTSC_NOTICE_FRAMES,
                "the notice stands ten seconds: " + std::to_string(shown.frames) + " frames");
    checks.True(application.GetErrorFromList() == nullptr, "the notice is taken back");
    theFileSystem->Shutdown();
    theFileSystem.DoDestroy();
    unsetenv("QUIL_DISC_DIR");
    checks.Exit();
}

TEST(ConsoleFileSystemDeathTest, NoRoomShowsTheBlocksNeededAndSwitchesSavingOff)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunOutOfSpace(), testing::ExitedWithCode(0), "");
}
}
