/*
 * Checks how game files are read from a disc that is played by a folder on the host: through the
 * DVD calls, through a single WiiDVDFileTree, and through theFileSystem with packs mounted over
 * the data. SetUp writes a few files to a temporary folder and puts it in as the disc; HostDisc,
 * one object shared by the tests, records, fails or observes the reads. The disc keeps a folder as
 * it was when first asked about, so a file written after that is found only once SetRootFolder has
 * been called again.
 */
#include "FileTestSupport.h"

#include "core/HeapManagerTable.h"
#include "core/WiiHeapManager.h"
#include "files/PackFile.h"
#include "files/PackFileWriter.h"
#include "platform/host/DVD.h"
#include "platform/host/HostDisc.h"
#include "platform/wii/WiiDVDFileTree.h"
#include "platform/wii/WiiDVDQuilFile.h"
#include "platform/wii/WiiFileSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <optional>
#include <string>

using namespace FileTestSupport;

namespace
{
// Since 7 and 26 share no factor, each run of 26 bytes holds every letter once, and i / 26 shifts
// the next run by one: byte 0 is 'a', byte 1 is 'h', byte 26 is 'b'. The text repeats only after
// 26 * 26 = 676 bytes, so bytes delivered from the wrong refill show up: byte 1024 is 'f' where
// byte 0 is 'a'.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return bytes;
}

// Reduces the disc's log to (offset, length) pairs in the order of the reads, so that a test can
// compare it with literals. It stays empty unless recording is on, and ClearReadLog starts it
// afresh.
std::vector<std::pair<int32_t, int32_t>> Reads()
{
    std::vector<std::pair<int32_t, int32_t>> reads;
    for (const HostDisc::ReadRecord& record : HostDisc::Get().GetReadLog())
        reads.emplace_back(record.offset, record.length);
    return reads;
}

// A temporary folder as the disc, with the file system (for its loading
// flag) and a tree over the disc's "data" folder.
class DiscTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        m_disc.Write("data/big.bin", Pattern(5000));
        m_disc.Write("data/thousand.bin", Pattern(1000));
        m_disc.Write("data/empty.bin", "");
        m_disc.Write("data/Levels/One.lvl", "level one");
        m_disc.Write("data/Levels/Two.lvl", "level two");
        m_disc.Write("data/Levels/Deep/x.txt", "x");
        m_disc.Write("secret.txt", "outside the data folder");
        // The files are written before the folder becomes the disc, so that whatever the disc
        // lists from here on includes them.
        HostDisc::Get().SetRootFolder(m_disc.Path());
        // The reset also switches recording off, so RecordReads has to come after it; the other
        // way round, Reads() would be empty in every test.
        HostDisc::Get().ResetTestHooks();
        HostDisc::Get().RecordReads(true);
    }

    void TearDown() override
    {
        // HostDisc outlives the test. Without this, a forced failure or a root folder that belongs
        // to this test's temporary files would carry over to the next one.
        HostDisc::Get().ResetTestHooks();
        HostDisc::Get().SetRootFolder(HostDisc::GetDefaultRootFolder());
        FileSystemTest::TearDown();
    }

    // Asks the tree itself, without going through theFileSystem, and takes ownership of the file.
    // The path goes in twice, as a QuilPath with its root and as the path relative to the tree. A
    // name that is not on the disc gives null, which several tests rely on.
    std::unique_ptr<PlatformQuilFile> Open(const std::string& path)
    {
        return std::unique_ptr<PlatformQuilFile>(
            m_data.OpenFile(QuilPath("GameDataPath", path), BasicPath<>(path), std::ios::in | std::ios::binary));
    }

    TempFolder m_disc;
    // Not registered with theFileSystem: tests that need its lookup, its listing or its packs add
    // trees of their own on the same disc.
    WiiDVDFileTree m_data{"GameDataPath", NativePath("data")};
};
}

TEST_F(DiscTest, ReadsAcrossRefillsAtTheAlignedOffsets)
{
    auto file = Open("big.bin");
    ASSERT_TRUE(file && file->IsOpen());
    EXPECT_EQ(static_cast<std::streamoff>(file->GetSize()), 5000);
    EXPECT_TRUE(Reads().empty()) << "opening reads nothing";

    std::string bytes(5000, '\0');
    EXPECT_EQ(file->Read(bytes.data(), 5000).gcount(), 5000);
    EXPECT_EQ(bytes, Pattern(5000));
    using Reads_ = std::vector<std::pair<int32_t, int32_t>>;
    // Refills are 1024 bytes long and the last is cut to what is left, rounded up to a multiple of
    // 32: 5000 - 4096 = 904 becomes 29 * 32 = 928. The 24 bytes beyond the end must not reach the
    // caller, which is why gcount is 5000 above.
    EXPECT_EQ(Reads(), (Reads_{{0, 1024}, {1024, 1024}, {2048, 1024}, {3072, 1024}, {4096, 928}}));

    char extra = 0;
    EXPECT_EQ(file->Read(&extra, 1).gcount(), 0);
    EXPECT_TRUE(file->GetStream().eof());
}

TEST_F(DiscTest, AThousandByteFileIsOneRefillAndAnEmptyFileNone)
{
    auto file = Open("thousand.bin");
    std::string bytes(1200, '\0');
    EXPECT_EQ(file->Read(bytes.data(), 1200).gcount(), 1000);
    EXPECT_EQ(bytes.substr(0, 1000), Pattern(1000));
    // 1000 bytes round up to 32 * 32 = 1024, exactly one full refill, so the request for 1200
    // bytes stops at the file's end and not at the buffer's.
    EXPECT_EQ(Reads().front(), std::make_pair(0, 1024));

    HostDisc::Get().ClearReadLog();
    auto empty = Open("empty.bin");
    ASSERT_TRUE(empty && empty->IsOpen());
    EXPECT_EQ(static_cast<std::streamoff>(empty->GetSize()), 0);
    char byte = 0;
    EXPECT_EQ(empty->Read(&byte, 1).gcount(), 0);
    EXPECT_TRUE(empty->GetStream().eof());

    // The buffer and size start with values that a call leaving them alone would not change, so
    // the checks below prove that an empty file clears both. It also counts as success, 0, while a
    // missing file gives -1.
    std::string buffer = "old";
    unsigned int size = 7;
    EXPECT_EQ(m_data.ReadIntoBuffer(QuilPath("GameDataPath", "empty.bin"), buffer, size), 0);
    EXPECT_EQ(buffer, "");
    EXPECT_EQ(size, 0u);
}

TEST_F(DiscTest, SeeksWithinAndPastTheEnd)
{
    const std::string pattern = Pattern(5000);
    auto file = Open("big.bin");
    std::iostream& stream = file->GetStream();
    char byte = 0;

    // The seek itself fetches the data: the log is checked before anything is read. The read
    // starts at 1024, below the place asked for, and the stream skips the 2 bytes between, so that
    // the next byte is number 1026 and tellg then says 1027.
    stream.seekg(1026);
    EXPECT_EQ(Reads().back(), std::make_pair(1024, 1024));
    stream.read(&byte, 1);
    EXPECT_EQ(byte, pattern[1026]);
    EXPECT_EQ(static_cast<std::streamoff>(stream.tellg()), 1027);

    stream.seekg(-10, std::ios_base::end);
    std::string tail(10, '\0');
    stream.read(tail.data(), 10);
    EXPECT_EQ(tail, pattern.substr(4990));

    // Seeking from the start and then from the current place adds up to 3 + 2 = 5, which needs the
    // second seek to count from where the first one ended and not from where the buffer begins.
    stream.clear();
    stream.seekg(3, std::ios_base::beg);
    stream.seekg(2, std::ios_base::cur);
    stream.read(&byte, 1);
    EXPECT_EQ(byte, pattern[5]);

    // Past the end clamps to the size; the bytes still buffered from before
    // must not come out.
    stream.seekg(999999);
    EXPECT_EQ(static_cast<std::streamoff>(stream.tellg()), 5000);
    EXPECT_EQ(stream.read(&byte, 1).gcount(), 0);
    EXPECT_TRUE(stream.eof());

    // The failed read left the stream's fail bit set, and seekg does nothing on a failed stream,
    // so it has to be cleared first. From 5000 the first seek goes to 4950; the second would land
    // far below zero and is held at 0.
    stream.clear();
    stream.seekg(-50, std::ios_base::cur);
    stream.seekg(-100000, std::ios_base::cur);
    EXPECT_EQ(static_cast<std::streamoff>(stream.tellg()), 0);
    stream.read(&byte, 1);
    EXPECT_EQ(byte, pattern[0]);
}

TEST_F(DiscTest, ReadsWholeFilesAndSaysWhereTheyAre)
{
    std::string buffer = "something longer than the file";
    unsigned int size = 0;
    EXPECT_EQ(m_data.ReadIntoBuffer(QuilPath("GameDataPath", "levels/one.LVL"), buffer, size), 0);
    EXPECT_EQ(buffer, "level one");
    EXPECT_EQ(size, 9u);
    // A missing file must also reset the size, which still holds the 9 of the file before; a
    // caller that looks only at the size then sees nothing to use.
    EXPECT_EQ(m_data.ReadIntoBuffer(QuilPath("GameDataPath", "missing.txt"), buffer, size), -1);
    EXPECT_EQ(size, 0u);

    NativePath native;
    unsigned long start = 7;
    unsigned long length = 0;
    // The real name is the tree's own folder joined with the path, and the start is 0 because the
    // file stands alone on the disc; a file within a pack has another start. Each of the outputs
    // may be null, as the second call shows, and an unknown name sets the length to 0.
    m_data.GetRealFileNameWithStartAndSize(BasicPath<>("Levels/One.lvl"), &native, &start, &length);
    EXPECT_EQ(native.GetAsString(), "data/Levels/One.lvl");
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(length, 9u);
    m_data.GetRealFileNameWithStartAndSize(BasicPath<>("missing"), nullptr, nullptr, &length);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(m_data.GetTimeFileModified(BasicPath<>("big.bin")), 0);
    EXPECT_FALSE(m_data.IsWritable());
}

// A file's length is told without opening it, as opening it tells it; a
// folder and an unknown entry have none.
TEST_F(DiscTest, TellsAFilesLengthAsOpeningItDoes)
{
    HostDisc& disc = HostDisc::Get();
    const int32_t big = DVDConvertPathToEntrynum("data/BIG.bin");
    EXPECT_EQ(disc.GetFileLength(big), 5000);
    DVDFileInfo info;
    ASSERT_TRUE(DVDFastOpen(big, &info));
    EXPECT_EQ(info.length, 5000u);
    DVDClose(&info);
    EXPECT_EQ(disc.GetFileLength(DVDConvertPathToEntrynum("data/empty.bin")), 0);
    EXPECT_EQ(disc.GetFileLength(DVDConvertPathToEntrynum("data/Levels")), -1);
    // -1 is also what DVDConvertPathToEntrynum gives for an unknown name, so its result can be
    // passed straight on without a check.
    EXPECT_EQ(disc.GetFileLength(-1), -1);
}

// A file of the game's data, or of the disc beside it, is its own only as
// the list made with the data holds it (from the data folder), at its size
// as the file system finds it now (a mod's pack over the data replaces it);
// files of other roots are nobody's mod.
TEST_F(DiscTest, TellsTheGamesOwnFilesFromModsByTheirListedSizes)
{
    PackFileWriter writer;
    writer.AddFile("Levels/Two.lvl", "level two, longer");
    m_disc.Write("mod.qpk", *writer.Write());
    // Each line is a size and a path from the data folder. The 999 for thousand.bin is wrong on
    // purpose, as the file has 1000 bytes. Levels/Two.lvl is listed at the 9 bytes it has on the
    // disc, but the pack's copy has 17 and is the one found. Levels/Gone.lvl is listed and exists
    // nowhere.
    m_disc.Write("data/Manifest.txt", "5000 big.bin\n999 thousand.bin\n0 empty.bin\n9 levels/one.lvl\n"
                                      "9 Levels/Two.lvl\n9 Levels/Gone.lvl\n3 ../splash/one.tpl\n");
    m_disc.Write("splash/one.tpl", "one");
    // Putting the disc in again makes the pack, the list and the splash folder part of it,
    // whatever was listed before.
    HostDisc::Get().SetRootFolder(m_disc.Path());
    auto* data = new WiiDVDFileTree("GameDataPath", NativePath("data"));
    theFileSystem->AddFileTree("GameDataPath", data);
    theFileSystem->SetManifestTree(data);
    theFileSystem->AddFileTree("GamePath", new WiiDVDFileTree("GamePath", NativePath()));
    theFileSystem->AddPackFiles("GameDataPath", QuilPath("GamePath", ""), ".*\\.qpk");

    struct Case
    {
        const char* root;
        const char* path;
        bool isMod;
    };
    // big.bin, Levels/ONE.lvl, empty.bin and splash/One.tpl match their listed sizes, the names
    // without regard to case. A wrong size, a replaced file, a listed file that is gone and an
    // unlisted one all count as a mod's. "Logs" is neither of the two roots the list covers, so
    // its answer is false even for a name that is not listed.
    const Case cases[] = {
        {"GameDataPath", "big.bin", false},         {"GameDataPath", "Levels/ONE.lvl", false},
        {"GameDataPath", "empty.bin", false},       {"GameDataPath", "thousand.bin", true},
        {"GameDataPath", "Levels/Two.lvl", true},   {"GameDataPath", "Levels/Gone.lvl", true},
        {"GameDataPath", "Levels/Deep/x.txt", true}, {"GamePath", "splash/One.tpl", false},
        {"GamePath", "secret.txt", true},            {"Logs", "secret.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(theFileSystem->IsModFile(QuilPath(c.root, c.path)), c.isMod) << c.root << " " << c.path;
}

TEST_F(DiscTest, ListsFoldersAndLooksNamesUpWithoutCase)
{
    std::set<BasicPath<>> folders;
    std::set<BasicPath<>> files;
    // The folder is found in any case, but the names come out as they are spelt on the disc and
    // relative to the folder that was asked about.
    m_data.GetDirectoryContents(BasicPath<>("LEVELS"), &folders, &files);
    EXPECT_EQ(folders, (std::set<BasicPath<>>{BasicPath<>("Deep")}));
    EXPECT_EQ(files, (std::set<BasicPath<>>{BasicPath<>("One.lvl"), BasicPath<>("Two.lvl")}));

    std::set<BasicPath<>> none;
    // A file, or a folder that does not exist, adds nothing to the sets and is no error; either
    // set may also be null when the caller does not want it.
    m_data.GetDirectoryContents(BasicPath<>("levels/one.lvl"), &none, &none);
    m_data.GetDirectoryContents(BasicPath<>("nowhere"), &none, &none);
    m_data.GetDirectoryContents(BasicPath<>("levels"), nullptr, nullptr);
    EXPECT_TRUE(none.empty());

    EXPECT_TRUE(m_data.DoesFileExist(BasicPath<>("levels/deep/X.TXT")));
    EXPECT_TRUE(m_data.DoesDirectoryExist(BasicPath<>("Levels/DEEP")));
    // The empty path is the tree's own folder, so it exists although it has no name to look up.
    EXPECT_TRUE(m_data.DoesDirectoryExist(BasicPath<>()));
    EXPECT_FALSE(m_data.DoesDirectoryExist(BasicPath<>("levels/one.lvl")));
    EXPECT_EQ(DVDConvertPathToEntrynum("/DATA/big.bin"), DVDConvertPathToEntrynum("data/BIG.BIN"));

    theFileSystem->AddFileTree("GameDataPath", new WiiDVDFileTree("GameDataPath", NativePath("data")));
    const std::set<QuilPath> listed = theFileSystem->GetFileList(QuilPath("GameDataPath", "levels"), ".*\\.lvl",
                                                                 false, PlatformFileSystem::SEARCH_FILES);
    EXPECT_EQ(listed.size(), 2u);
}

TEST_F(DiscTest, NamesNeverLeaveTheDisc)
{
    TempFolder outside;
    outside.Write("elsewhere.txt", "not on the disc");
    std::filesystem::create_directory_symlink(outside.Path(), m_disc.Path() / "data" / "link");

    // Names with "." or ".." are refused and not resolved: "./big.bin" would stay within the data
    // folder and still is not found. The link is refused for where it leads, since its target lies
    // outside the disc's root.
    for (const char* name : {"../secret.txt", "levels/../../secret.txt", "./big.bin", "link/elsewhere.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(m_data.DoesFileExist(BasicPath<>(name)));
        EXPECT_EQ(Open(name), nullptr);
    }
    // A full path of the host is read as a name from the disc's root, so it finds nothing even
    // though the file exists on the host.
    EXPECT_EQ(DVDConvertPathToEntrynum((outside.Path() / "elsewhere.txt").c_str()), -1);
    // An absolute disc name starts at the disc's root.
    EXPECT_GE(DVDConvertPathToEntrynum("/secret.txt"), 0);

    std::set<BasicPath<>> folders;
    m_data.GetDirectoryContents(BasicPath<>(), &folders, nullptr);
    EXPECT_EQ(folders.count(BasicPath<>("link")), 0u);
}

#if QUIL_REPLACE_GLOBAL_NEW
// The disc's table of files is not the game's memory: a folder of many
// names is listed whole while the first region refuses every large request,
// and takes nothing of the region that stays.
TEST_F(DiscTest, AFolderOfManyNamesIsListedOutsideTheGamesMemory)
{
    constexpr int NAMES = 3000;
    for (int i = 0; i < NAMES; ++i)
        m_disc.Write("data/Many/f" + std::to_string(i) + ".txt", std::to_string(i));
    HostDisc::Get().SetRootFolder(m_disc.Path());
    // Taken after the files are written and the disc is put in, so that the comparison below
    // covers the lookup alone.
    const long before = Wii::g_heapManagers[Wii::MEM1]->GetStatistics().m_mainBytes;
    Wii::g_heapManagers[Wii::MEM1]->FailRequestsOfAtLeast(32 * 1024);
    // The first question about the folder is what makes the disc list it, so it has to be asked
    // while the region refuses large requests. Moved before or after the two limits, it would
    // prove nothing.
    EXPECT_GE(DVDConvertPathToEntrynum("data/Many/f0.txt"), 0);
    Wii::g_heapManagers[Wii::MEM1]->FailRequestsOfAtLeast(0);
    EXPECT_EQ(Wii::g_heapManagers[Wii::MEM1]->GetStatistics().m_mainBytes, before);
    for (int i = 0; i < NAMES; i += 7)
        EXPECT_GE(DVDConvertPathToEntrynum(("data/Many/f" + std::to_string(i) + ".txt").c_str()), 0) << i;
    const int32_t many = DVDConvertPathToEntrynum("data/Many");
    // The children are numbered from 0, so 2999 is the last of the 3000 and 3000 gives -1: no name
    // was lost and none was listed twice.
    EXPECT_GE(HostDisc::Get().GetChild(many, NAMES - 1), 0);
    EXPECT_EQ(HostDisc::Get().GetChild(many, NAMES), -1);
}
#endif

TEST_F(DiscTest, ASpellingInAnotherCaseFindsTheFirstInByteOrderAndLinksOnTheDiscAreFollowed)
{
    // Three names that differ only in case can exist together only where the host's file names are
    // case-sensitive; elsewhere they would be a single file.
    for (const char* name : {"data/case/readme", "data/case/README", "data/case/ReadMe"})
        m_disc.Write(name, name);
    std::filesystem::create_directory_symlink(m_disc.Path() / "data" / "Levels", m_disc.Path() / "data" / "alias");
    HostDisc::Get().SetRootFolder(m_disc.Path());

    const auto nameOf = [](const char* path) {
        const int32_t entry = DVDConvertPathToEntrynum(path);
        return entry < 0 ? std::string("(none)") : std::string(HostDisc::Get().GetName(entry));
    };
    EXPECT_EQ(nameOf("data/CASE/ReadMe"), "ReadMe");
    // No file is spelt readMe, so the first in byte order answers. Capitals sort before small
    // letters, which puts README before ReadMe and ReadMe before readme. The question is asked
    // twice because the answer must not depend on an earlier lookup.
    EXPECT_EQ(nameOf("data/case/readMe"), "README");
    EXPECT_EQ(nameOf("data/case/readMe"), "README");
    EXPECT_EQ(nameOf("data/case/readme/"), "readme");
    EXPECT_EQ(nameOf("data/case/readmee"), "(none)");
    EXPECT_EQ(nameOf("data/case/readme/more"), "(none)");
    // A link whose target is on the disc leads to the very same entry as the real folder, not to a
    // copy with another number.
    EXPECT_EQ(DVDConvertPathToEntrynum("data/ALIAS/one.lvl"), DVDConvertPathToEntrynum("data/Levels/One.lvl"));
    // Slashes with no name between them mean the root, which is entry 0; code that tests an entry
    // for being found must therefore compare with >= 0.
    EXPECT_EQ(DVDConvertPathToEntrynum("//"), 0);
}

// Each way the trees ask for a name (is it a file, a folder, its size,
// opening it) finds what the disc finds: the name as spelt, or else the
// first in byte order that differs from it only in the case of ASCII
// letters. Only letters fold: punctuation 32 apart from another ('@' and
// '`', '[' and '{') and the bytes of other letters ('\xc3\x89' and
// '\xc3\xa9') stay apart. The folder holds many names alike but for their
// case and length around these.
TEST_F(DiscTest, EveryWayOfAskingFindsANameAsTheDiscMatchesIt)
{
    // These files are found without another SetRootFolder because nothing has asked about the data
    // folder yet. Each file holds its own name, so the bytes read tell which of the similar names
    // was opened.
    for (const char* name : {"frame.png", "FRAME.png", "Frame.png", "a@b", "x[1]", "caf\xc3\xa9", "Sub/inner.txt"})
        m_disc.Write(std::string("data/Case/") + name, std::filesystem::path(name).filename().string());
    // Adds fRaMe0.png to fRaMe299.png and frame.pn0 to frame.pn299. That makes frame.pn299 the
    // last of its kind and frame.pn300 a near miss, while frame.pn and frame.pngg are a letter
    // shorter or longer than names that exist.
    for (int i = 0; i < 300; ++i) {
        for (const std::string& name : {"fRaMe" + std::to_string(i) + ".png", "frame.pn" + std::to_string(i)})
            m_disc.Write("data/Case/" + name, name);
    }

    struct Case
    {
        const char* asked;
        const char* found; // null: not on the disc
        bool isFolder;
    };
    const Case cases[] = {
        {"frame.png", "frame.png", false},
        {"Frame.png", "Frame.png", false},
        {"FRAME.png", "FRAME.png", false},
        {"frame.PNG", "FRAME.png", false},
        {"fRAME.pNG", "FRAME.png", false},
        {"FRAME7.PNG", "fRaMe7.png", false},
        {"FRAME.PN299", "frame.pn299", false},
        {"frame.pn300", nullptr, false},
        {"frame.pn", nullptr, false},
        {"frame.pngg", nullptr, false},
        {"frame.tpl", nullptr, false},
        {"A@B", "a@b", false},
        {"a`b", nullptr, false},
        {"X[1]", "x[1]", false},
        {"x{1}", nullptr, false},
        {"CAF\xc3\xa9", "caf\xc3\xa9", false},
        {"caf\xc3\x89", nullptr, false},
        {"sub", "Sub", true},
        {"SUB/INNER.TXT", "inner.txt", false},
        {"nowhere/inner.txt", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // The tree is asked for "case" and the disc for "CASE", while the folder is spelt "Case",
        // so the case of the folder is folded on both ways as well as that of the name.
        const BasicPath<> path(std::string("case/") + c.asked);
        const int32_t entry = DVDConvertPathToEntrynum((std::string("data/CASE/") + c.asked).c_str());
        EXPECT_EQ(entry < 0 ? std::string("(none)") : std::string(HostDisc::Get().GetName(entry)),
                  c.found ? c.found : "(none)");
        EXPECT_EQ(m_data.DoesFileExist(path), c.found && !c.isFolder);
        EXPECT_EQ(m_data.DoesDirectoryExist(path), c.found && c.isFolder);
        // A folder has no file size, just like a name that is not there, so both end here; what
        // follows reads the file and needs one to exist.
        if (!c.found || c.isFolder) {
            EXPECT_EQ(m_data.FindFileSize(path), std::nullopt);
            if (!c.found) {
                EXPECT_EQ(Open(path.GetAsString()), nullptr);
            }
            continue;
        }
        // Each file holds its own name.
        const std::string file = c.found;
        EXPECT_EQ(m_data.FindFileSize(path), file.size());
        const auto opened = Open(path.GetAsString());
        ASSERT_NE(opened, nullptr);
        std::string bytes(file.size(), '\0');
        opened->Read(bytes.data(), static_cast<long>(bytes.size()));
        EXPECT_EQ(bytes, file);
    }
}

// The disc never changes while it is in: a file or folder added after its
// folder was first asked about is not on it until the disc is put in again.
TEST_F(DiscTest, WhatIsAddedToAListedFolderIsFoundOnlyOnTheNextDisc)
{
    // This lookup is needed for the test: it makes the disc list the folder before Three.lvl
    // exists. Without it the file would be listed along with the others and found at once.
    EXPECT_FALSE(m_data.DoesFileExist(BasicPath<>("levels/three.lvl")));
    m_disc.Write("data/Levels/Three.lvl", "level three");
    m_disc.Write("data/Later/One.lvl", "later");
    for (const char* name : {"levels/three.lvl", "Levels/Three.lvl", "later/one.lvl"})
        EXPECT_FALSE(m_data.DoesFileExist(BasicPath<>(name))) << name;

    HostDisc::Get().SetRootFolder(m_disc.Path());
    for (const char* name : {"levels/three.lvl", "Levels/Three.lvl", "later/one.lvl"})
        EXPECT_TRUE(m_data.DoesFileExist(BasicPath<>(name))) << name;
}

// The file system's loading lists every folder of the data folder, at any
// depth, so that no frame of the main thread lists one, however many files
// a mod put in it: what is added afterwards is on no folder of it, and what
// was there is found whatever its case.
TEST_F(DiscTest, TheFileSystemsLoadingListsEveryFolderOfTheData)
{
    m_disc.Write("data/Levels/Deep/Deeper/y.txt", "y");
    // Deeper has to be on the disc before the loading runs, as it is the folder that shows the
    // listing going below the second level.
    HostDisc::Get().SetRootFolder(m_disc.Path());
    static_cast<WiiFileSystem&>(*theFileSystem).ThreadedLoadAfterStartup();

    for (const char* name : {"big2.bin", "Levels/Three.lvl", "Levels/Deep/z.txt", "Levels/Deep/Deeper/z.txt"})
        m_disc.Write(std::string("data/") + name, "added");
    // None of these folders was asked about by the test itself, so only the loading can have
    // listed them. Had it left one out, the lookup here would list it now and find the added file.
    for (const char* name : {"BIG2.bin", "levels/three.lvl", "levels/deep/z.txt", "levels/deep/deeper/z.txt"})
        EXPECT_FALSE(m_data.DoesFileExist(BasicPath<>(name))) << name;
    for (const char* name : {"BIG.bin", "levels/one.lvl", "levels/deep/X.txt", "levels/deep/deeper/Y.txt"})
        EXPECT_TRUE(m_data.DoesFileExist(BasicPath<>(name))) << name;
}

TEST_F(DiscTest, AFailedReadIsEndOfFileAndAWholeReadReportsIt)
{
    // Opening reads nothing, so the one failure waits for the first refill even though it is set
    // before the file is opened.
    HostDisc::Get().FailNextReads(1, DVD_STATE_FATAL_ERROR);
    auto file = Open("thousand.bin");
    char byte = 0;
    EXPECT_EQ(file->Read(&byte, 1).gcount(), 0);
    EXPECT_TRUE(file->GetStream().fail());

    HostDisc::Get().FailNextReads(1, DVD_STATE_FATAL_ERROR);
    LogCapture log;
    std::string buffer;
    unsigned int size = 99;
    // The result is 0 although the read failed, since the file was found; only the size of 0 and
    // the line in the log tell the caller that the bytes are missing.
    EXPECT_EQ(m_data.ReadIntoBuffer(QuilPath("GameDataPath", "big.bin"), buffer, size), 0);
    EXPECT_EQ(size, 0u);
    EXPECT_NE(log.Take().find("Could not read all of 'GameDataPath:/big.bin' from the disc."), std::string::npos);
}

TEST_F(DiscTest, EveryRefillRaisesTheLoadingFlag)
{
    auto* fileSystem = static_cast<WiiFileSystem*>(theFileSystem.operator->());
    int readsWhileLoading = 0;
    // The observer runs as part of each read, so it sees the flag as it stands at that moment. The
    // 5000 bytes take five refills, hence five reads with the flag up, and it must be down again
    // after the last.
    HostDisc::Get().SetReadObserver([&](const HostDisc::ReadRecord&) {
        readsWhileLoading += fileSystem->GetIsLoading() ? 1 : 0;
    });
    std::string buffer;
    unsigned int size = 0;
    m_data.ReadIntoBuffer(QuilPath("GameDataPath", "big.bin"), buffer, size);
    EXPECT_EQ(readsWhileLoading, 5);
    EXPECT_FALSE(fileSystem->GetIsLoading());
}

TEST_F(DiscTest, PacksOnTheDiscMountThroughTheDiscTree)
{
    PackFileWriter writer;
    writer.AddFile("packed/Inside.txt", "from the pack");
    m_disc.Write("game.qpk", *writer.Write());
    HostDisc::Get().SetRootFolder(m_disc.Path());
    theFileSystem->AddFileTree("GamePath", new WiiDVDFileTree("GamePath", NativePath()));
    theFileSystem->AddPackFiles("GameDataPath", QuilPath("GamePath", ""), ".*\\.qpk");

    std::string buffer;
    unsigned int size = 0;
    theFileSystem->ReadIntoBuffer(QuilPath("GameDataPath", "PACKED/inside.txt"), buffer, size);
    EXPECT_EQ(buffer, "from the pack");
    NativePath native;
    unsigned long start = 0;
    theFileSystem->GetRealFileNameWithStartAndSize(QuilPath("GameDataPath", "packed/inside.txt"), &native, &start,
                                                   nullptr);
    EXPECT_EQ(native.GetAsString(), "game.qpk");
    // The pack's header takes 16 bytes and its first file follows at once. The name given is that
    // of the pack, so a caller must use the start to find the file within it.
    EXPECT_EQ(start, 16u);
}

// Every read of a long session must deliver its bytes, and a pack may hold
// as many entries as its 32-bit count allows: neither may depend on a record
// of reads that only tests want.
TEST_F(DiscTest, UnrecordedReadsNeverRunOutAndAHugePackIsWhole)
{
    // Undoes the recording that SetUp switched on; this test is about reads made with no log kept.
    HostDisc::Get().ResetTestHooks();
    DVDFileInfo fileInfo;
    ASSERT_TRUE(DVDOpen("data/thousand.bin", &fileInfo));
    auto* buffer = static_cast<char*>(::operator new(32, std::align_val_t{32}));
    const std::string pattern = Pattern(1000);
    int wrong = 0;
    for (int read = 0; read < 300000; ++read) {
        // The offsets run from 0 to 30 * 32 = 960, so the last read ends at 992 and stays within
        // the 1000 bytes, and each keeps to the disc's units. Errors are counted, not checked one
        // by one, to give a single message instead of up to 300000.
        const int32_t offset = (read % 31) * 32;
        if (DVDReadPrio(&fileInfo, buffer, 32, offset, 2) != 32 || pattern.compare(offset, 32, buffer, 32) != 0)
            ++wrong;
    }
    ::operator delete(buffer, std::align_val_t{32});
    DVDClose(&fileInfo);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(Reads().empty()) << "reads are recorded only when a test asks";

    // Written here rather than by the pack writer, which holds every file
    // in memory at once. Entry i names the bytes of the number i in the
    // digits at the pack's start; as many entries as a pack may hold.
    constexpr uint32_t ENTRIES = PackFile::MAXIMUM_ENTRIES;
    std::string digits;
    std::string dictionary(9, '\0');
    const auto appendU32 = [&dictionary](uint32_t value) {
        // Writes the highest byte first: 16 becomes 00 00 00 10 in hexadecimal. The cast keeps
        // just the lowest eight bits of each shifted value.
        for (int shift = 24; shift >= 0; shift -= 8)
            dictionary += static_cast<char>(value >> shift);
    };
    appendU32(ENTRIES);
    for (uint32_t i = 0; i < ENTRIES; ++i) {
        const std::string name = "many/" + std::to_string(i) + ".txt";
        appendU32(static_cast<uint32_t>(name.size()));
        dictionary += name;
        // Must come before the digits are appended, as it is the place where they will begin,
        // counted from the pack's start with its 16-byte header. Entry 10 follows the ten digits 0
        // to 9, so it starts at 26 and is 2 bytes long.
        appendU32(static_cast<uint32_t>(16 + digits.size()));
        appendU32(static_cast<uint32_t>(std::to_string(i).size()));
        digits += std::to_string(i);
    }
    dictionary.append(7, '\0');
    std::string header(12, '\0');
    // Known only once all digits are in place, because the dictionary comes after them. These four
    // bytes complete the 12 above to the header of 16 that the entries' offsets count on.
    const uint32_t dictionaryOffset = static_cast<uint32_t>(16 + digits.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        header += static_cast<char>(dictionaryOffset >> shift);
    m_disc.Write("many.qpk", header + digits + dictionary);
    HostDisc::Get().SetRootFolder(m_disc.Path());
    theFileSystem->AddFileTree("GamePath", new WiiDVDFileTree("GamePath", NativePath()));
    LogCapture log;
    theFileSystem->AddPackFiles("GameDataPath", QuilPath("GamePath", ""), ".*\\.qpk");
    EXPECT_EQ(log.Take(), "");
    // The first, middle and last entries stand for the whole: a dictionary cut short would lose
    // the last, and an offset gone wrong along the way would give other digits.
    for (uint32_t i : {0u, ENTRIES / 2, ENTRIES - 1}) {
        std::string bytes;
        unsigned int size = 0;
        theFileSystem->ReadIntoBuffer(QuilPath("GameDataPath", "many/" + std::to_string(i) + ".txt"), bytes, size);
        EXPECT_EQ(bytes, std::to_string(i));
    }
}

TEST_F(DiscTest, TheDriveStatusCanBeForced)
{
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    HostDisc::Get().ForceDriveStatus(DVD_STATE_NO_DISK);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_NO_DISK);
    HostDisc::Get().ResetTestHooks();
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
}

using DiscDeathTest = DiscTest;

TEST_F(DiscDeathTest, WritingToTheDiscEndsTheProgram)
{
    // EXPECT_EXIT runs its statement in a child process, so the exit does not end the test run and
    // the disc is unchanged for the next check. The message is a regular expression, hence the
    // escaped brackets below.
    EXPECT_EXIT(m_data.OpenFile(QuilPath("GameDataPath", "big.bin"), BasicPath<>("big.bin"), std::ios::out),
                testing::ExitedWithCode(1), "WiiDVDFileTree : Cannot write file data/big.bin");
    EXPECT_EXIT(Open("big.bin")->Write("x", 1), testing::ExitedWithCode(1),
                "WiiDVDQuilFile : Cannot write to DVD file");
    EXPECT_EXIT(m_data.RemoveFile(BasicPath<>("big.bin")), testing::ExitedWithCode(1),
                "WiiDVDFileTree : Cannot RemoveFile\\( \"big.bin\" \\) on a Wii DVD");
    EXPECT_EXIT(m_data.RemoveEmptyDirectory(BasicPath<>("levels")), testing::ExitedWithCode(1),
                "WiiDVDFileTree : Cannot RemoveEmptyDirectory\\( \"levels\" \\) on a Wii DVD");
    EXPECT_EXIT(m_data.MakeSingleDirectory(BasicPath<>("new")), testing::ExitedWithCode(1),
                "WiiDVDFileTree : Cannot MakeSingleDirectory\\( \"new\" \\) on a Wii DVD");
}

TEST_F(DiscDeathTest, TheDiscRefusesReadsThatBreakItsRules)
{
    DVDFileInfo fileInfo;
    ASSERT_TRUE(DVDOpen("data/big.bin", &fileInfo));
    auto* buffer = static_cast<char*>(::operator new(2048, std::align_val_t{32}));
    // A read may end at the file's size rounded up to 32, which is 5024 for 5000 bytes, and 4096 +
    // 928 reaches just that. The result counts the padding too: 928, not the 904 bytes that belong
    // to the file.
    EXPECT_EQ(DVDReadPrio(&fileInfo, buffer, 928, 4096, 2), 928) << "the last unit may pass the end";
    EXPECT_EXIT(DVDReadPrio(&fileInfo, buffer + 4, 32, 0, 2), testing::ExitedWithCode(1), "not 32-byte aligned");
    EXPECT_EXIT(DVDReadPrio(&fileInfo, buffer, 33, 0, 2), testing::ExitedWithCode(1), "not a multiple of 32");
    EXPECT_EXIT(DVDReadPrio(&fileInfo, buffer, 32, 2, 2), testing::ExitedWithCode(1), "not a multiple of 4");
    // 960 is a multiple of 32 and the offset is valid, so only the end is at fault: 4096 + 960 =
    // 5056 lies beyond 5024. The three calls above likewise break one rule each.
    EXPECT_EXIT(DVDReadPrio(&fileInfo, buffer, 960, 4096, 2), testing::ExitedWithCode(1), "runs past the end");
    DVDClose(&fileInfo);
    ::operator delete(buffer, std::align_val_t{32});
}
