/*
 * Checks the save storage from both ends: the tests write and read through a WiiNANDFileTree and
 * the files it opens, and look at the host folder under it for what really arrived. A write takes
 * effect when the file is closed or destroyed, and a save also makes the banner if there is none.
 * Failures are ordered through HostNAND's test hooks just before the call that should meet them.
 * Cases that end the program, or that change its state for the rest of the run, go through
 * EXPECT_EXIT, which runs them in a child process.
 */
#include "StorageTestSupport.h"

#include "core/HeapManagerTable.h"
#include "core/WiiHeapManager.h"
#include "platform/host/TPLFile.h"
#include "platform/wii/WiiFileSystem.h"
#include "platform/wii/WiiNANDFileTree.h"
#include "platform/wii/WiiNANDQuilFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>

using namespace FileTestSupport;
using namespace StorageTestSupport;

namespace
{
// The title's home folder as a writable tree, as "UserDataPath" mounts it.
class StorageTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        // By now m_folders has started the storage on a fresh folder, as members are constructed
        // before SetUp runs. The tree comes last because a writable one makes its folders in the
        // storage at construction.
        FileSystemTest::SetUp();
        m_tree = std::make_unique<WiiNANDFileTree>("UserDataPath", NativePath(HostNAND::HOME_FOLDER), true);
    }

    std::unique_ptr<PlatformQuilFile> Open(const std::string& name, std::ios_base::openmode mode)
    {
        // The caller owns the file. When the storage has no such file to read, the result is not
        // null but a file that is not open, so tests ask IsOpen.
        return std::unique_ptr<PlatformQuilFile>(
            m_tree->OpenFile(QuilPath("UserDataPath", name), BasicPath<>(name), mode | std::ios::binary));
    }

    void Save(const std::string& name, const std::string& bytes)
    {
        // Tells nothing of a failure, so tests can also use it for writes that are meant to fail
        // and then look at the folder.
        auto file = Open(name, std::ios::out);
        file->Write(bytes.data(), long(bytes.size()));
        file->Close();
    }

    static std::string Contents(PlatformQuilFile& file)
    {
        // Sized by the whole file, so the file must be newly opened, with its position at the
        // start; bytes a short read leaves out stay zero.
        std::string bytes(size_t(std::streamoff(file.GetSize())), '\0');
        file.Read(bytes.data(), long(bytes.size()));
        return bytes;
    }

    WiiFileSystem& FileSystem() { return static_cast<WiiFileSystem&>(*theFileSystem); }
    std::string ErrorText() { return FileSystem().GetNANDErrorMessage().GetStringVersion(); }

    StorageFolders m_folders;
    std::unique_ptr<WiiNANDFileTree> m_tree;
};

using StorageDeathTest = StorageTest;

TEST_F(StorageTest, AMissingFileIsNotOpenForReadingAndWritingCreatesIt)
{
    EXPECT_FALSE(Open("GameVars.txt", std::ios::in)->IsOpen());
    EXPECT_FALSE(m_tree->DoesFileExist(BasicPath<>("GameVars.txt")));

    auto file = Open("GameVars.txt", std::ios::out);
    EXPECT_TRUE(file->IsOpen());
    EXPECT_FALSE(FileSystem().GetIsWriting());
    file->Write("Volume 3\n", 9);
    file->Close();
    EXPECT_FALSE(FileSystem().GetIsWriting());
    EXPECT_EQ(m_folders.Save().Read("GameVars.txt"), "Volume 3\n");

    auto again = Open("GameVars.txt", std::ios::in);
    ASSERT_TRUE(again->IsOpen());
    EXPECT_EQ(Contents(*again), "Volume 3\n");

    // Input and output together overwrite the old bytes from the start.
    auto both = Open("GameVars.txt", std::ios::in | std::ios::out);
    // "Mute" takes the place of "Volu", the first four of nine bytes, and "me 3\n" stays. There is
    // no Close here: destroying the file commits it.
    both->Write("Mute", 4);
    both.reset();
    EXPECT_EQ(m_folders.Save().Read("GameVars.txt"), "Muteme 3\n");

    // Opened for output and never written: an empty file.
    Open("Empty.txt", std::ios::out).reset();
    EXPECT_TRUE(m_tree->DoesFileExist(BasicPath<>("Empty.txt")));
    EXPECT_EQ(m_folders.Save().Read("Empty.txt"), "");
}

TEST_F(StorageTest, ClosingTwiceCommitsOnceAndReadingNever)
{
    Save("a.txt", "old");
    // Save has just made a commit of its own; clearing the hooks sets its safe open back to zero
    // before counting starts.
    HostNAND::Get().ResetTestHooks();

    auto reader = Open("a.txt", std::ios::in);
    reader->Close();
    reader.reset();
    EXPECT_EQ(HostNAND::Get().GetCallCount(HostNAND::CALL_SAFE_OPEN), 0);

    auto writer = Open("a.txt", std::ios::out);
    writer->Write("new", 3);
    writer->Close();
    writer->Close();
    // Destroying a file commits it if it is still open, so after the two Close calls this must add
    // no further safe open.
    writer.reset();
    EXPECT_EQ(HostNAND::Get().GetCallCount(HostNAND::CALL_SAFE_OPEN), 1);
    EXPECT_EQ(m_folders.Save().Read("a.txt"), "new");
}

TEST_F(StorageTest, ACommitCutShortBeforeTheRenameLeavesTheOldFile)
{
    Save("Profile1.sav", "old save");
    // Ordered after the first save, which has to reach the folder, and used up by the commit in
    // Close.
    HostNAND::Get().FailNextRename();
    LogCapture log;
    auto file = Open("Profile1.sav", std::ios::out);
    file->Write("new save", 8);
    file->Close();
    EXPECT_NE(log.Take().find("Couldn't close '" + (m_folders.Save().Path() / "Profile1.sav").string() + "' after writing"),
              std::string::npos);
    EXPECT_TRUE(file->GetStream().bad()) << "the writer learns that the save failed";
    EXPECT_FALSE(FileSystem().GetIsWriting());
    EXPECT_EQ(m_folders.Save().Read("Profile1.sav"), "old save");

    // The temporary is gone, and the next commit goes through.
    std::set<BasicPath<>> files;
    m_tree->GetDirectoryContents(BasicPath<>(""), nullptr, &files);
    EXPECT_EQ(files, (std::set<BasicPath<>>{BasicPath<>("Profile1.sav"), BasicPath<>("banner.bin")}));
    // Counted on the host, where a temporary left beside the save would be a fourth entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folders.Save().Path()), fs::directory_iterator()), 3)
        << "the save, the banner and the storage's /tmp folder";
    Save("Profile1.sav", "new save");
    EXPECT_EQ(m_folders.Save().Read("Profile1.sav"), "new save");
}

// The storage makes a new file before its first safe write: a program that
// dies before that write ends leaves no file, empty or cut, on the host nor
// for the next start.
TEST_F(StorageTest, ANewFileAppearsWholeOrNotAtAll)
{
    Save("Old.sav", "kept");
    HostNAND::Get().FailNextRename();
    LogCapture log;
    Save("New.sav", "never in place");
    // Two views differ until the first write ends: the host has no file, while the storage already
    // lists one of no bytes.
    EXPECT_FALSE(fs::exists(m_folders.Save().Path() / "New.sav"));
    std::set<BasicPath<>> files;
    m_tree->GetDirectoryContents(BasicPath<>(""), nullptr, &files);
    EXPECT_TRUE(files.count(BasicPath<>("New.sav"))) << "made, and empty until written";
    EXPECT_EQ(Contents(*Open("New.sav", std::ios::in)), "");

    // Starting the storage again stands for the next run of the program; a file made but never
    // written is forgotten.
    NANDInit();
    EXPECT_FALSE(m_tree->DoesFileExist(BasicPath<>("New.sav")));
    EXPECT_EQ(m_folders.Save().Read("Old.sav"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folders.Save().Path()), fs::directory_iterator()), 3)
        << "the old save, the banner and the storage's /tmp folder: no note is left";

    Save("New.sav", "in place");
    NANDInit();
    EXPECT_EQ(m_folders.Save().Read("New.sav"), "in place");
}

TEST_F(StorageTest, NamesLongerThanTwelveCharactersAreRefused)
{
    uint8_t type = 0;
    // Not found means that a name of exactly 12 characters was accepted and looked up; one of 13
    // never gets that far.
    EXPECT_EQ(NANDGetType(StorageFolders::Home("TwelveChars1").c_str(), &type), NAND_RESULT_NOT_FOUND);
    EXPECT_EQ(NANDGetType(StorageFolders::Home("ThirteenChars").c_str(), &type), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDCreate(StorageFolders::Home("ThirteenChars").c_str(), 0x3D, 0), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDGetType("/title/../../etc", &type), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDGetType("/shared2/x", &type), NAND_RESULT_ACCESS_DENIED);
    // A name a player's file gives (an include) is asked about through the
    // tree: one the storage cannot hold is no file or folder there.
    m_folders.Save().Write("PlayersFile13", "x");
    // The first name has 13 characters and is really on the host; the second is too long below a
    // folder. The tree has to refuse them itself, because NAND_RESULT_INVALID from the storage
    // ends the program.
    for (const std::string& name : {std::string("PlayersFile13"), "a/" + std::string(70, 'b')}) {
        LogCapture refused;
        EXPECT_FALSE(m_tree->DoesFileExist(BasicPath<>(name))) << name;
        EXPECT_FALSE(m_tree->DoesDirectoryExist(BasicPath<>(name))) << name;
        EXPECT_NE(refused.Take().find("'" + name + "' is no name the save storage can hold"), std::string::npos);
    }

    LogCapture log;
    auto file = Open("ThirteenChars", std::ios::out);
    file->Write("x", 1);
    file->Close();
    EXPECT_NE(log.Take().find("Couldn't open '/title/"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_folders.Save().Path() / "ThirteenChars"));
}

TEST_F(StorageTest, AFileTooLargeToHaveBeenSavedIsRefusedUnreadNamingItInTheSaveFolder)
{
    // Put straight into the host folder, past the storage. The limit is 1048576 bytes, so this
    // file is one over; the expected text spells out both numbers and has to follow any change of
    // MAXIMUM_READ_SIZE.
    m_folders.Save().Write("big.txt", std::string(WiiNANDQuilFile::MAXIMUM_READ_SIZE + 1, 'x'));
    Save("fits.txt", std::string(1000, 'y'));
    LogCapture log;
    EXPECT_FALSE(Open("big.txt", std::ios::in)->IsOpen());
    EXPECT_TRUE(Open("fits.txt", std::ios::in)->IsOpen());
    EXPECT_NE(log.Take().find("ERROR: '" + (m_folders.Save().Path() / "big.txt").string() +
                              "' was not read: it holds 1048577 bytes, more than the 1048576 a saved file may hold."),
              std::string::npos);
}

TEST_F(StorageTest, BusyAndOutOfMemoryAreTriedAgainOtherCodesAreAnswers)
{
    Save("a.txt", "a");
    const std::pair<int32_t, bool> cases[] = {
        {NAND_RESULT_BUSY, true},          {NAND_RESULT_OUT_OF_MEMORY, true}, {NAND_RESULT_ACCESS_DENIED, false},
        {NAND_RESULT_NOT_FOUND, false},    {NAND_RESULT_EXISTS, false},       {NAND_RESULT_NO_MORE_BLOCKS, false},
        {NAND_RESULT_NO_MORE_INODES, false}, {NAND_RESULT_NOT_EMPTY, false},
    };
    for (const auto& [result, retried] : cases) {
        // A code that is not retried uses up one of its two forced results; without this the other
        // would spill into the next case.
        HostNAND::Get().ResetTestHooks();
        // Two calls get the forced code. A retried one reaches the real answer on call 3, so the
        // file is found; any other is taken as the answer after call 1, and the file counts as
        // missing.
        HostNAND::Get().ForceResult(HostNAND::CALL_GET_TYPE, result, 2);
        EXPECT_EQ(m_tree->DoesFileExist(BasicPath<>("a.txt")), retried) << result;
        EXPECT_EQ(HostNAND::Get().GetCallCount(HostNAND::CALL_GET_TYPE), retried ? 3 : 1) << result;
    }
    // Codes for damaged data are not answered with false: they come out as an exception, which the
    // caller can catch.
    for (const int32_t damaged : {NAND_RESULT_CORRUPT, NAND_RESULT_UNCORRECTABLE, NAND_RESULT_AUTHENTICATION}) {
        HostNAND::Get().ResetTestHooks();
        HostNAND::Get().ForceResult(HostNAND::CALL_GET_TYPE, damaged);
        try {
            m_tree->DoesFileExist(BasicPath<>("a.txt"));
            ADD_FAILURE() << damaged << " did not throw";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Fatal Wii NAND error");
        }
    }
}

TEST_F(StorageDeathTest, ProgrammingErrorsAndUnknownCodesEndTheProgram)
{
    // NAND_RESULT_FATAL has the same text as the damaged codes above, but ends the program with 1
    // where they throw.
    const std::pair<int32_t, const char*> cases[] = {
        {NAND_RESULT_INVALID, "Invalid function call to Wii NAND"},
        {NAND_RESULT_TOO_MANY_OPEN_FILES, "Too many open Wii NAND files"},
        {NAND_RESULT_STILL_OPEN, "Wii NAND file is still open"},
        {NAND_RESULT_FATAL, "Fatal Wii NAND error"},
        {-7, "Unknown Wii NAND error"},
    };
    for (const auto& [result, message] : cases) {
        EXPECT_EXIT(
            {
                HostNAND::Get().ForceResult(HostNAND::CALL_GET_TYPE, result);
                m_tree->DoesFileExist(BasicPath<>("a.txt"));
            },
            testing::ExitedWithCode(1), message);
    }
    WiiNANDFileTree readOnly("UserDataPath", NativePath(HostNAND::HOME_FOLDER), false);
    EXPECT_EXIT(readOnly.OpenFile(QuilPath("UserDataPath", "a"), BasicPath<>("a"), std::ios::out),
                testing::ExitedWithCode(1), "WiiNANDFileTree : Cannot write file " + StorageFolders::Home("a"));
    EXPECT_EXIT(m_tree->GetNativePath(), testing::ExitedWithCode(1), "Cannot get native paths on a NAND tree");
}

TEST_F(StorageTest, FoldersAreListedMadeAndRemoved)
{
    Save("GameVars.txt", "x");
    EXPECT_TRUE(m_tree->MakeSingleDirectory(BasicPath<>("Profiles")));
    std::set<BasicPath<>> folders;
    std::set<BasicPath<>> files;
    m_tree->GetDirectoryContents(BasicPath<>(""), &folders, &files);
    EXPECT_EQ(folders, std::set<BasicPath<>>{BasicPath<>("Profiles")});
    EXPECT_EQ(files, (std::set<BasicPath<>>{BasicPath<>("GameVars.txt"), BasicPath<>("banner.bin")}));

    LogCapture log;
    // Making a folder that exists gives false without a word in the log, as the exact text below
    // shows.
    EXPECT_FALSE(m_tree->MakeSingleDirectory(BasicPath<>("Profiles")));
    m_tree->GetDirectoryContents(BasicPath<>("Nowhere"), &folders, &files);
    // A file where a folder is looked for (a player's doing) holds nothing.
    m_tree->GetDirectoryContents(BasicPath<>("GameVars.txt"), &folders, &files);
    // The sets still hold the first listing; the two failed listings must neither add to the
    // folders nor clear them.
    EXPECT_EQ(folders, std::set<BasicPath<>>{BasicPath<>("Profiles")});
    EXPECT_FALSE(m_tree->RemoveFile(BasicPath<>("Profiles")));
    Save("Profiles/p.sav", "p");
    EXPECT_FALSE(m_tree->RemoveEmptyDirectory(BasicPath<>("Profiles")));
    EXPECT_TRUE(m_tree->RemoveFile(BasicPath<>("Profiles/p.sav")));
    EXPECT_TRUE(m_tree->RemoveEmptyDirectory(BasicPath<>("Profiles")));
    // Named as they are found on this computer.
    const std::string home = m_folders.Save().Path().string();
    // Compared whole, so any other line printed since the capture began fails the test. RemoveFile
    // announces the removal before it finds that "Profiles" is a folder, hence two lines for that
    // call.
    EXPECT_EQ(log.Take(),
              "CONSOLE: WiiNANDFileTree : Tried to get contents of nonexistent directory: " + home + "/Nowhere\n" +
                  "CONSOLE: ERROR: '" + home + "/GameVars.txt' is not a folder; nothing in it is read.\n" +
                  "CONSOLE: Removing file '" + home + "/Profiles' from nand memory\n" +
                  "CONSOLE: WiiNANDFileTree : Tried to RemoveFile() on non-file " + home + "/Profiles\n" +
                  "CONSOLE: WiiNANDFileTree : Tried to RemoveEmptyDirectory() on non-empty " + home + "/Profiles\n" +
                  "CONSOLE: Removing file '" + home + "/Profiles/p.sav' from nand memory\n");
    EXPECT_FALSE(m_tree->DoesDirectoryExist(BasicPath<>("Profiles")));
}

TEST_F(StorageTest, AWritableTreeMakesItsMissingFolders)
{
    // Constructing the tree is all it takes: the three levels below the home folder are made in
    // one go.
    WiiNANDFileTree deep("ProfileDataPath", NativePath(std::string(HostNAND::HOME_FOLDER) + "/Profiles/Slot1/Extra"),
                         true);
    EXPECT_TRUE(fs::is_directory(m_folders.Save().Path() / "Profiles" / "Slot1" / "Extra"));
}

TEST_F(StorageTest, TheBannerIsBuiltFromTheDiscPictures)
{
    // The banner takes its title and subtitle from the running application's description, so one
    // has to be there first.
    TestApplication application;
    EXPECT_FALSE(WiiNANDQuilFile::DoesBannerExist(false, nullptr));
    // A creation that never finished left its temporary behind.
    ASSERT_EQ(NANDCreate("/tmp/banner.bin", 0x30, 0), NAND_RESULT_OK);
    ASSERT_TRUE(WiiNANDQuilFile::CreateBanner());

    const std::string banner = m_folders.Save().Read("banner.bin");
    // The eight icon frames fill the end of the file: 24736 + 8 x 4608 = 61600.
    ASSERT_EQ(banner.size(), 61600u);
    EXPECT_EQ(banner.substr(0, 4), "WIBN");
    EXPECT_EQ(banner.substr(4, 4), std::string("\0\0\0\x10", 4));
    EXPECT_EQ(banner.substr(8, 2), "\xAA\xAA");
    EXPECT_EQ(banner.substr(10, 22), std::string(22, '\0'));
    // Text is stored as two bytes a character, high byte first. "Zarel 3" takes 14 of the 64 bytes
    // of its field, and the other 50 are zero.
    std::string title;
    for (char c : std::string("Zarel 3"))
        title += std::string(1, '\0') + c;
    EXPECT_EQ(banner.substr(32, 64), title + std::string(64 - title.size(), '\0'));
    EXPECT_EQ(banner.substr(96, 20), std::string("\0B\0r\0i\0n\0d\0l\0e\0c\0a\0p", 20));

    std::ifstream iconStream(HostDisc::GetDefaultRootFolder() / "banner" / "saveIcon.tpl", std::ios::binary);
    const std::string icons((std::istreambuf_iterator<char>(iconStream)), std::istreambuf_iterator<char>());
    TPLFile iconFile;
    ASSERT_TRUE(iconFile.Bind(icons.data(), icons.size()));
    for (unsigned frame = 0; frame < 8; ++frame)
        EXPECT_EQ(banner.substr(24736 + 4608 * frame, 4608),
                  std::string(reinterpret_cast<const char*>(iconFile.Get(frame)->data), 4608))
            << frame;
    EXPECT_TRUE(WiiNANDQuilFile::DoesBannerExist(false, nullptr));
    uint8_t type = 0;
    EXPECT_EQ(NANDGetType("/tmp/banner.bin", &type), NAND_RESULT_NOT_FOUND);
}

// A banner is whole when it is of the right length: one whose header this
// game would not write is only logged, at the start-up check, for a damaged
// banner keeps every save out of reach until the player deletes it.
TEST_F(StorageTest, ABannerOfAnotherLengthIsDamagedAndAnOddHeaderIsLogged)
{
    TestApplication application;
    ASSERT_TRUE(WiiNANDQuilFile::CreateBanner());
    const std::string made = m_folders.Save().Read("banner.bin");
    const auto changed = [&made](size_t at, char byte) {
        std::string banner = made;
        banner[at] = byte;
        return banner;
    };
    // Of the changed bytes, 7 ends the flags, 95 (32 + 2 x 31 + 1) is the last of the title field,
    // and 136 (96 + 2 x 20) lies past the ten characters of the subtitle. Text after a title's end
    // is odd, while an all-zero title is not. Byte 200 belongs to the picture, which the header
    // check leaves alone.
    const struct
    {
        const char* what;
        std::string banner;
        bool isWhole;
        bool isOdd;
    } cases[] = {
        {"as made", made, true, false},
        {"another picture", changed(200, '\x5A'), true, false},
        {"no title", made.substr(0, 32) + std::string(64, '\0') + made.substr(96), true, false},
        {"cut by a byte", made.substr(0, made.size() - 1), false, false},
        {"a byte longer", made + "b", false, false},
        {"random bytes", RandomBytes(made.size(), 7), true, true},
        {"another signature", changed(3, 'M'), true, true},
        {"other flags", changed(7, '\x11'), true, true},
        {"another icon speed", changed(9, '\xAB'), true, true},
        {"a reserved byte", changed(20, '\x01'), true, true},
        {"a title unit after its end", changed(32 + 2 * 31 + 1, 'x'), true, true},
        {"a subtitle unit after its end", changed(96 + 2 * 20, 'x'), true, true},
    };
    const std::string odd = "The save banner '" + (m_folders.Save().Path() / "banner.bin").string() +
                            "' has a header this game does not write; the saves are used all the same.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_folders.Save().Write("banner.bin", c.banner);
        // The file system keeps the last error, so the one from the case before is cleared.
        FileSystem().SetNANDErrorMessage(LocalizedString());
        // Starts as true to show that the call writes it. Asked with false, the check tells only
        // whether the banner is whole: even a wrong length sets no damage, error or log.
        bool damaged = true;
        LogCapture quiet;
        EXPECT_EQ(WiiNANDQuilFile::DoesBannerExist(false, &damaged), c.isWhole);
        EXPECT_EQ(quiet.Take().find("save banner"), std::string::npos);
        EXPECT_FALSE(damaged);
        EXPECT_EQ(ErrorText(), "");
        LogCapture told;
        // Asked with true, the same check also logs an odd header, and reports a wrong length as
        // damage with an error text.
        EXPECT_EQ(WiiNANDQuilFile::DoesBannerExist(true, &damaged), c.isWhole);
        EXPECT_EQ(told.Take().find(odd) != std::string::npos, c.isOdd);
        EXPECT_EQ(damaged, !c.isWhole);
        EXPECT_EQ(ErrorText(), c.isWhole ? "" : "#WII_NAND_07");
        if (c.isWhole) {
            EXPECT_TRUE(WiiNANDQuilFile::CreateBanner());
            EXPECT_TRUE(m_folders.Save().Read("banner.bin") == c.banner) << "a whole banner is not made again";
        }
    }
    // The file is good again, so the forced read results alone decide: a failed authentication
    // counts as damage, a busy storage does not.
    m_folders.Save().Write("banner.bin", made);
    bool damaged = true;
    HostNAND::Get().ForceResult(HostNAND::CALL_READ, NAND_RESULT_AUTHENTICATION);
    EXPECT_FALSE(WiiNANDQuilFile::DoesBannerExist(true, &damaged));
    EXPECT_TRUE(damaged);
    HostNAND::Get().ForceResult(HostNAND::CALL_READ, NAND_RESULT_BUSY);
    EXPECT_TRUE(WiiNANDQuilFile::DoesBannerExist(true, &damaged)) << "a read that fails says nothing of the file";
    EXPECT_FALSE(damaged);
}

TEST_F(StorageTest, AFailedMoveOrBadPicturesGiveNoBanner)
{
    TestApplication application;
    // The move is the step that puts the finished temporary in place; when it fails, CreateBanner
    // has to take the temporary away again.
    HostNAND::Get().ForceResult(HostNAND::CALL_MOVE, NAND_RESULT_NO_MORE_INODES);
    EXPECT_FALSE(WiiNANDQuilFile::CreateBanner());
    uint8_t type = 0;
    EXPECT_EQ(NANDGetType("/tmp/banner.bin", &type), NAND_RESULT_NOT_FOUND);
    EXPECT_FALSE(WiiNANDQuilFile::DoesBannerExist(false, nullptr));

    // A disc whose icon file holds too few frames, or none at all.
    TempFolder disc;
    fs::create_directories(disc.Path() / "banner");
    fs::copy_file(HostDisc::GetDefaultRootFolder() / "banner" / "saveBanner.tpl",
                  disc.Path() / "banner" / "saveBanner.tpl");
    // The banner picture under the icon's name: a readable texture file whose first texture is not
    // 4608 bytes.
    fs::copy_file(HostDisc::GetDefaultRootFolder() / "banner" / "saveBanner.tpl",
                  disc.Path() / "banner" / "saveIcon.tpl");
    HostDisc::Get().SetRootFolder(disc.Path());
    LogCapture log;
    EXPECT_FALSE(WiiNANDQuilFile::CreateBanner());
    fs::remove(disc.Path() / "banner" / "saveIcon.tpl");
    HostDisc::Get().SetRootFolder(disc.Path());
    EXPECT_FALSE(WiiNANDQuilFile::CreateBanner());
    const std::string printed = log.Take();
    EXPECT_NE(printed.find("'/banner/saveIcon.tpl' needs 8 textures of 4608 bytes each; texture 0 has another size"),
              std::string::npos);
    EXPECT_NE(printed.find("'/banner/saveIcon.tpl' could not be read from the disc"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_folders.Save().Path() / "banner.bin"));
}

// A banner picture the game cannot use (larger than a banner picture may
// be, or, where the heap serves operator new, too big for the memory left)
// is named once however many saves try the banner again, and every save
// stands.
TEST_F(StorageTest, ABannerPictureTooBigForTheGameIsNamedOnceAndTheSavesStand)
{
    TestApplication application;
    TempFolder disc;
    fs::create_directories(disc.Path() / "banner");
    for (const char* picture : {"saveBanner.tpl", "saveIcon.tpl"})
        fs::copy_file(HostDisc::GetDefaultRootFolder() / "banner" / picture, disc.Path() / "banner" / picture);
    HostDisc::Get().SetRootFolder(disc.Path());
    struct Case
    {
        const char* what;
        uintmax_t pictureSize;  // of saveBanner.tpl, its bytes past the shipped ones zero; 0: as shipped
        unsigned long failedRequestSize;  // the first region's heap has no block this large; 0 for none
        const char* said;
    };
    std::vector<Case> cases = {
        {"a picture over the bound", 64 * 1024 + 1, 0,
         "ERROR: The save banner picture '/banner/saveBanner.tpl' was not read: it holds 65537 bytes, more than "
         "the 65536 a banner picture may hold."},
    };
#if QUIL_REPLACE_GLOBAL_NEW
    // Only where operator new draws on the game's heaps can a refused request reach the reading of
    // the picture; here requests of 20 * 1024 = 20480 bytes or more are refused.
    cases.push_back({"memory running out", 0, 20 * 1024,
                     "ERROR: The save banner picture '/banner/saveBanner.tpl' is too big for the game: there is not "
                     "enough memory to read it."});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path picture = disc.Path() / "banner" / "saveBanner.tpl";
        // A fresh copy for each case, because the one before may have resized the picture.
        fs::copy_file(HostDisc::GetDefaultRootFolder() / "banner" / "saveBanner.tpl", picture,
                      fs::copy_options::overwrite_existing);
        if (c.pictureSize != 0)
            fs::resize_file(picture, c.pictureSize);
        LogCapture log;
        // With no banner made, the second save tries for it again, which is where a repeated
        // message would show.
        for (const std::string text : {"first", "second"}) {
            // The heap is held back only around the save; the 0 after it lifts the limit again
            // before the checks allocate anything.
            Wii::g_heapManagers[Wii::MEM1]->FailRequestsOfAtLeast(c.failedRequestSize);
            auto file = Open("GameVars.txt", std::ios::out);
            file->Write(text.data(), long(text.size()));
            file->Close();
            Wii::g_heapManagers[Wii::MEM1]->FailRequestsOfAtLeast(0);
            EXPECT_FALSE(file->GetStream().bad());
            EXPECT_EQ(m_folders.Save().Read("GameVars.txt"), text);
        }
        const std::string said = log.Take();
        const std::size_t first = said.find(c.said);
        EXPECT_NE(first, std::string::npos) << said;
        EXPECT_EQ(said.find(c.said, first + 1), std::string::npos) << "told once\n" << said;
        EXPECT_EQ(said.find("bad_alloc"), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(m_folders.Save().Path() / "banner.bin"));
    }
}

// Once the space check has failed, writes are dropped for the rest of the
// run, so each case runs in a child process.
void RunSpaceCheck(uint32_t answer, const char* key)
{
    ChildChecks checks;
    StorageFolders folders;
    theFileSystem.DoCreate();
    HostNAND::Get().ForceCheckAnswer(answer);
    uint32_t blocks = 0;
    uint32_t inodes = 0;
    // The banner's share is 4 blocks and 1 inode on top of what is asked for: 5 + 4 = 9 and 6 + 1
    // = 7.
    checks.True(!WiiNANDQuilFile::IsSpaceAvailableForSaveFilesAndBannerFiles(5, 6, &blocks, &inodes), "no room");
    checks.True(blocks == 9 && inodes == 7, "the banner's block and inode are added");
    const std::string text = static_cast<WiiFileSystem*>(&*theFileSystem)->GetNANDErrorMessage().GetStringVersion();
    checks.True(text == std::string(key) + "\n\n#WII_NAND_10", "the error text is " + text);
    checks.Exit();
}

TEST(StorageSpaceDeathTest, TheAnswerChoosesTheText)
{
    // In this style the child starts the test program anew instead of continuing a copy of this
    // process, so nothing earlier tests left in its statics gets in.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The answer is a set of bits. Bit 1 or 4 gives the first text even when 2 or 8 is set too, as
    // in 3 = 1 + 2 and 15; 2, 8 and 10 = 2 + 8 give the second.
    const std::pair<uint32_t, const char*> cases[] = {
        {1, "#WII_NAND_02"}, {4, "#WII_NAND_02"}, {5, "#WII_NAND_02"}, {3, "#WII_NAND_02"},  {2, "#WII_NAND_03"},
        {8, "#WII_NAND_03"}, {10, "#WII_NAND_03"}, {15, "#WII_NAND_02"},
    };
    for (const auto& [answer, key] : cases)
        EXPECT_EXIT(RunSpaceCheck(answer, key), testing::ExitedWithCode(0), "") << answer;
}

void RunFullStorage()
{
    ChildChecks checks;
    StorageFolders folders;
    theFileSystem.DoCreate();
    WiiNANDFileTree tree("UserDataPath", NativePath(HostNAND::HOME_FOLDER), true);
    // The result is read from the stream after Close, since that is where a failed commit shows.
    const auto save = [&](const std::string& bytes) {
        std::unique_ptr<PlatformQuilFile> file(
            tree.OpenFile(QuilPath("UserDataPath", "s.sav"), BasicPath<>("s.sav"), std::ios::out));
        file->Write(bytes.data(), long(bytes.size()));
        file->Close();
        return !file->GetStream().bad();
    };
    checks.True(save("before"), "a save while there is room");
    HostNAND::Get().ForceCheckAnswer(NAND_CHECK_SYSTEM_BLOCKS_SHORT);
    uint32_t blocks = 0;
    uint32_t inodes = 0;
    // Called for its effect: the failed check makes later writes drop their bytes. The numbers it
    // gives back are not needed.
    WiiNANDQuilFile::IsSpaceAvailableForSaveFilesAndBannerFiles(0, 0, &blocks, &inodes);
    checks.True(!save("after"), "a save that dropped its bytes is refused");
    // The new bytes were dropped, so a commit would have replaced "before" by a file without them.
    checks.True(folders.Save().Read("s.sav") == "before", "the old save is kept");
    theFileSystem.DoDestroy();
    checks.Exit();
}

TEST(StorageSpaceDeathTest, AFileThatDroppedWritesIsNotCommitted)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunFullStorage(), testing::ExitedWithCode(0), "");
}
}
