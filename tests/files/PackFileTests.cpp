/*
 * Checks the reading of packs, from a file through PackFile and from memory through
 * MemoryPackFile, with packs made by PackFileWriter. Initialize reads the dictionary and logs any
 * damage, so a test that expects a message starts its LogCapture before that; lookups, listings
 * and reads then work on the resulting index. The damage tests patch or cut the bytes of a good
 * pack. They rely on its layout: the version at offset 8, the dictionary's offset at 12, and a
 * dictionary with its entry count 9 bytes in and the entries from byte 13.
 */
#include "FileTestSupport.h"

#include "core/Random.h"
#include "files/MemoryPackFile.h"
#include "files/PackFile.h"
#include "files/PackFileWriter.h"
#include "platform/host/HostFolderTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace FileTestSupport;

namespace
{
using Files = std::vector<std::pair<std::string, std::string>>;

// Entries are written in the order given, and two spellings of one path are both written, which
// the tests on later entries rely on.
std::string MakePack(const Files& files)
{
    PackFileWriter writer;
    for (const auto& [path, bytes] : files)
        writer.AddFile(path, bytes);
    return *writer.Write();
}

// Numbers in a pack are big-endian. The cast to unsigned char keeps a byte of 0x80 or more from
// being sign-extended into the higher bits.
uint32_t ReadU32(const std::string& pack, size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(pack[offset + i]);
    return value;
}

// The counterpart of ReadU32, used to patch one field: the shifts are 24, 16, 8 and 0, so the
// value 1 is written as 00 00 00 01. The length of the pack stays the same.
void WriteU32(std::string& pack, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        pack[offset + i] = static_cast<char>(value >> (24 - 8 * i));
}

// The buffer and size start with values no test expects, so a read that leaves them alone is
// noticed. A failed read gives "(not here)", which keeps it apart from an empty file.
std::string ReadWhole(FileTree& tree, const std::string& path, unsigned int* sizeOut = nullptr)
{
    std::string buffer = "stale";
    unsigned int size = 12345;
    const int result = tree.ReadIntoBuffer(QuilPath("GameDataPath", path), buffer, size);
    if (sizeOut)
        *sizeOut = size;
    return result == 0 ? buffer : "(not here)";
}

// Reads through an opened file instead of a buffer. The caller owns the file that OpenFile
// returns; null, for a folder or an unknown name, becomes "(none)".
std::string OpenAndRead(FileTree& tree, const std::string& path)
{
    std::unique_ptr<PlatformQuilFile> file(tree.OpenFile(QuilPath("GameDataPath", path), path, std::ios::in));
    if (!file)
        return "(none)";
    std::string bytes(static_cast<size_t>(static_cast<std::streamoff>(file->GetSize())), '\0');
    file->Read(bytes.data(), static_cast<long>(bytes.size()));
    return bytes;
}

// Returns the names as plain strings, so a comparison also checks the upper and lower case in
// which the pack lists them.
std::set<std::string> List(FileTree& tree, const std::string& directory, bool folders)
{
    std::set<BasicPath<>> directories;
    std::set<BasicPath<>> files;
    tree.GetDirectoryContents(directory, &directories, &files);
    std::set<std::string> names;
    for (const BasicPath<>& name : folders ? directories : files)
        names.insert(name.GetAsString());
    return names;
}

// A pack held by a host folder mounted under "GameDataPath", opened the way
// the file system mounts packs.
class PackFileTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_folder.Path(), false));
    }

    // Writes the pack into the mounted folder and opens it through its GameDataPath name. The pack
    // is not added to theFileSystem, so a test speaks to it directly.
    std::unique_ptr<PackFile> Mount(const std::string& bytes, const std::string& name = "test.qpk")
    {
        m_folder.Write(name, bytes);
        auto pack = std::make_unique<PackFile>("GameDataPath", QuilPath("GameDataPath", name));
        // The dictionary is read here, not in the constructor.
        pack->Initialize();
        return pack;
    }

    TempFolder m_folder;
};

// Covers both kinds of slash, nested folders, an empty file and a file at the top. The readme
// comes last, which the test that cuts a pack file short depends on.
const Files GOOD_FILES = {
    {"Sound\\Music\\Theme.ogg", "theme bytes"},
    {"levels/One.lvl", "level one"},
    {"empty.txt", ""},
    {"readme.txt", "read me"},
};
}

TEST_F(PackFileTest, FindsEntriesInAnyCaseWithEitherSlash)
{
    auto pack = Mount(MakePack(GOOD_FILES));
    // Besides case and backslashes, the third spelling has a leading, a doubled and a trailing
    // slash, and all of them are ignored.
    for (const char* path : {"sound/music/theme.ogg", "SOUND\\MUSIC\\THEME.OGG", "/Sound//Music/Theme.ogg/"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(pack->DoesFileExist(BasicPath<>(path)));
        EXPECT_FALSE(pack->DoesDirectoryExist(BasicPath<>(path)));
        EXPECT_EQ(OpenAndRead(*pack, BasicPath<>(path).GetAsString()), "theme bytes");
    }
    EXPECT_TRUE(pack->DoesDirectoryExist(BasicPath<>("sound")));
    EXPECT_TRUE(pack->DoesDirectoryExist(BasicPath<>("SOUND/MUSIC")));
    // The empty path can be listed, but it does not count as an existing folder.
    EXPECT_FALSE(pack->DoesDirectoryExist(BasicPath<>()));
    EXPECT_FALSE(pack->DoesFileExist(BasicPath<>("sound/music")));
    EXPECT_FALSE(pack->DoesFileExist(BasicPath<>("missing.txt")));

    // Listings keep the spelling the pack was written with, although lookups ignore case.
    EXPECT_EQ(List(*pack, "", true), (std::set<std::string>{"Sound", "levels"}));
    EXPECT_EQ(List(*pack, "", false), (std::set<std::string>{"empty.txt", "readme.txt"}));
    EXPECT_EQ(List(*pack, "sound", true), (std::set<std::string>{"Music"}));
    EXPECT_EQ(List(*pack, "sound/music", false), (std::set<std::string>{"Theme.ogg"}));
    EXPECT_TRUE(List(*pack, "nowhere", false).empty());

    std::set<BasicPath<>> files;
    // Either output set may be left out; here the folders are passed as null.
    pack->GetDirectoryContents(BasicPath<>(), nullptr, &files);
    EXPECT_EQ(files.size(), 2u);
}

TEST_F(PackFileTest, ReadsFilesWholeAndRefusesFoldersAndMissingNames)
{
    auto pack = Mount(MakePack(GOOD_FILES));
    unsigned int size = 0;
    EXPECT_EQ(ReadWhole(*pack, "LEVELS/one.lvl", &size), "level one");
    EXPECT_EQ(size, 9u);

    // A size-0 entry is a file: empty, not missing.
    EXPECT_EQ(ReadWhole(*pack, "empty.txt", &size), "");
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(OpenAndRead(*pack, "empty.txt"), "");

    // A folder, an unknown name and the empty path are refused alike: -1 from the buffer read and
    // no file from OpenFile.
    for (const char* path : {"levels", "missing.txt", ""}) {
        SCOPED_TRACE(path);
        std::string buffer;
        EXPECT_EQ(pack->ReadIntoBuffer(QuilPath("GameDataPath", path), buffer, size), -1);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(OpenAndRead(*pack, path), "(none)");
    }
    // A pack read from a file has no bytes in memory to hand out, so even an existing entry gives
    // an empty result.
    EXPECT_EQ(pack->GetMemoryFile(BasicPath<>("readme.txt")), "");
    // Packs are read-only, and their entries carry no time, which is reported as 0.
    EXPECT_FALSE(pack->RemoveFile(BasicPath<>("readme.txt")));
    EXPECT_FALSE(pack->MakeSingleDirectory(BasicPath<>("new")));
    EXPECT_FALSE(pack->IsWritable());
    EXPECT_EQ(pack->GetTimeFileModified(BasicPath<>("readme.txt")), 0);
}

TEST_F(PackFileTest, IndexesPathsAsTheFormatSays)
{
    // The entries are ordered on purpose: "p/q/r" makes p/q a folder before the entry "p/q"
    // arrives, while "s/t" is a file before "s/t/u" needs it as a folder.
    auto pack = Mount(MakePack({{"/a//b.txt", "b"},
                                {"Data/X.txt", "first"},
                                {"data/x.TXT", "second"},
                                {"p/q/r", "r"},
                                {"p/q", "q as a file"},
                                {"s/t", "t"},
                                {"s/t/u", "u"}}));
    EXPECT_EQ(List(*pack, "a", false), (std::set<std::string>{"b.txt"}));
    EXPECT_EQ(ReadWhole(*pack, "a/b.txt"), "b");

    // Two spellings name one file: the later entry's bytes, the first key.
    EXPECT_EQ(ReadWhole(*pack, "DATA/X.TXT"), "second");
    EXPECT_EQ(List(*pack, "data", false), (std::set<std::string>{"X.txt"}));
    EXPECT_EQ(List(*pack, "", true), (std::set<std::string>{"Data", "a", "p", "s"}));

    // A file entry after a folder of the same name turns it into a file, and
    // the folder's contents stay listed; the other way round, it stays a file.
    for (const char* path : {"p/q", "s/t"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(pack->DoesFileExist(BasicPath<>(path)));
        EXPECT_FALSE(pack->DoesDirectoryExist(BasicPath<>(path)));
    }
    EXPECT_EQ(List(*pack, "p/q", false), (std::set<std::string>{"r"}));
    EXPECT_EQ(List(*pack, "s/t", false), (std::set<std::string>{"u"}));
    EXPECT_EQ(ReadWhole(*pack, "p/q"), "q as a file");
}

TEST_F(PackFileTest, IgnoredBytesMayHoldAnythingButOnlyVersionZeroIsRead)
{
    std::string pack = MakePack(GOOD_FILES);
    const uint32_t dictionary = ReadU32(pack, 12);
    // Three stretches may hold anything: the first 8 bytes, the 9 before the entry count, and the
    // last 7 after the entries.
    for (size_t i = 0; i < 8; ++i)
        pack[i] = static_cast<char>(0xA0 + i);
    for (size_t i = 0; i < 9; ++i)
        pack[dictionary + i] = static_cast<char>(0xFF);
    for (size_t i = pack.size() - 7; i < pack.size(); ++i)
        pack[i] = 'z';
    EXPECT_EQ(ReadWhole(*Mount(pack, "noisy.qpk"), "readme.txt"), "read me");

    // Offset 8 holds the version. The rest of the pack is still good, so the version alone must
    // make it read as empty.
    WriteU32(pack, 8, 1);
    LogCapture log;
    auto versionOne = Mount(pack, "v1.qpk");
    const std::string logged = log.Take();
    const std::string report = "v1.qpk' is damaged: its version is 1, and only version 0 is read.";
    EXPECT_NE(logged.find(report), std::string::npos) << logged;
    // The first and the last match being the same means that the line was logged exactly once.
    EXPECT_EQ(logged.find(report), logged.rfind(report)) << logged;
    EXPECT_FALSE(versionOne->DoesFileExist(BasicPath<>("readme.txt")));
    EXPECT_FALSE(versionOne->DoesDirectoryExist(BasicPath<>("sound")));
    EXPECT_TRUE(List(*versionOne, "", false).empty());
}

TEST_F(PackFileTest, GivesTheNativeFileAndPlaceOfAnEntry)
{
    const std::string bytes = MakePack(GOOD_FILES);
    auto pack = Mount(bytes);
    const std::string native = (m_folder.Path() / "test.qpk").string();
    EXPECT_EQ(pack->GetNativePath().GetAsString(), NativePath(native).GetAsString());

    NativePath file;
    unsigned long start = 0;
    unsigned long size = 0;
    // Start and size refer to the pack file itself, so cutting that range out of its bytes gives
    // the entry's content.
    pack->GetRealFileNameWithStartAndSize(BasicPath<>("levels/one.lvl"), &file, &start, &size);
    EXPECT_EQ(file.GetAsString(), NativePath(native).GetAsString());
    EXPECT_EQ(bytes.substr(start, size), "level one");

    NativePath untouched("untouched");
    size = 99;
    // Null is accepted for an output that is not wanted. The 99 must be replaced by 7, the length
    // of "read me".
    pack->GetRealFileNameWithStartAndSize(BasicPath<>("readme.txt"), &untouched, nullptr, &size);
    EXPECT_EQ(size, 7u);
    // The name and size still hold the results of the call before, which is how the checks see
    // that nothing was written.
    pack->GetRealFileNameWithStartAndSize(BasicPath<>("levels"), &untouched, &start, &size);
    EXPECT_EQ(untouched.GetAsString(), NativePath(native).GetAsString());
    EXPECT_EQ(size, 7u) << "a folder writes nothing";
}

TEST_F(PackFileTest, FileSystemMountsPacksInPathOrderAndAnswersThroughThem)
{
    m_folder.Write("a.qpk", MakePack({{"x.txt", "from a"}, {"only-a.txt", "a"}}));
    m_folder.Write("b.qpk", MakePack({{"X.TXT", "from b"}}));
    m_folder.Write("c.QPK", MakePack({{"x.txt", "from c"}}));
    m_folder.Write("d.qpk.old", MakePack({{"x.txt", "from d"}}));
    // The expression must match the whole name and minds the case, so c.QPK and d.qpk.old are not
    // mounted.
    theFileSystem->AddPackFiles("Packs", QuilPath("GameDataPath", ""), ".*\\.qpk");

    std::string buffer;
    unsigned int size = 0;
    // Of the two mounted packs, b comes later in path order and answers first. The root is found
    // as "packs" although it was mounted as "Packs".
    theFileSystem->ReadIntoBuffer(QuilPath("packs", "x.txt"), buffer, size);
    EXPECT_EQ(buffer, "from b");
    EXPECT_TRUE(theFileSystem->DoesFileExist(QuilPath("Packs", "only-a.txt")));
    const std::set<QuilPath> listed = theFileSystem->GetFileList(QuilPath("Packs", ""), ".*", false,
                                                                 PlatformFileSystem::SEARCH_FILES);
    EXPECT_EQ(listed.size(), 3u) << "x.txt from a, X.TXT from b, only-a.txt";
}

TEST_F(PackFileTest, APackThatCannotBeOpenedIsLoggedAndEmpty)
{
    LogCapture log;
    // The pack is still mounted, but it has no entries, so lookups simply find nothing.
    theFileSystem->AddPackFile("GameDataPath", QuilPath("GameDataPath", "missing.qpk"));
    EXPECT_NE(log.Take().find("PackFile: could not open 'GameDataPath:/missing.qpk'"), std::string::npos);
    EXPECT_FALSE(theFileSystem->DoesFileExist(QuilPath("GameDataPath", "readme.txt")));
}

TEST(MemoryPackFileTest, ServesAPackInMemoryAndNothingWithoutOne)
{
    const std::string bytes = MakePack(GOOD_FILES);
    MemoryPackFile pack(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    pack.Initialize();
    // The base path is empty, unlike that of a pack file, which is mounted under a named root.
    EXPECT_EQ(pack.GetBasePathName(), "");
    EXPECT_EQ(ReadWhole(pack, "Readme.TXT"), "read me");
    EXPECT_EQ(OpenAndRead(pack, "sound/music/theme.ogg"), "theme bytes");
    EXPECT_EQ(pack.GetMemoryFile(BasicPath<>("levels/one.lvl")), "level one");
    EXPECT_EQ(pack.GetMemoryFile(BasicPath<>("levels")), "");
    // A pack in memory has no native file, so both outputs must keep what they held.
    NativePath file("untouched");
    unsigned long size = 5;
    pack.GetRealFileNameWithStartAndSize(BasicPath<>("readme.txt"), &file, nullptr, &size);
    EXPECT_EQ(file.GetAsString(), "untouched");
    EXPECT_EQ(size, 5u);

    // Null data, a size of zero and a negative size all mean that there is no pack, and each call
    // below must still work on the empty index.
    for (auto [data, count] : {std::pair<const unsigned char*, int>{nullptr, 100},
                               {reinterpret_cast<const unsigned char*>(bytes.data()), 0},
                               {reinterpret_cast<const unsigned char*>(bytes.data()), -5}}) {
        MemoryPackFile none(data, count);
        none.Initialize();
        EXPECT_FALSE(none.DoesFileExist(BasicPath<>("readme.txt")));
        EXPECT_TRUE(List(none, "", false).empty());
        EXPECT_EQ(ReadWhole(none, "readme.txt"), "(not here)");
        EXPECT_EQ(none.GetMemoryFile(BasicPath<>("readme.txt")), "");
    }
}

// Damaged packs: every offset, length and count is checked against the
// pack's size, the first violation ends the dictionary with a red line, and
// the entries before it stay.
TEST(DamagedPackTest, EachViolationStopsTheDictionaryAndKeepsEarlierEntries)
{
    const std::string good = MakePack({{"one.txt", "1"}, {"two.txt", "22"}, {"three.txt", "333"}});
    const uint32_t dictionary = ReadU32(good, 12);
    // 9 ignored bytes and the 4-byte count come before the first entry.
    const size_t firstEntry = dictionary + 13;
    // An entry is a 4-byte path length, the path, and 4 bytes each for start and size. "one.txt"
    // has 7 characters, so the second entry begins 19 bytes after the first.
    const size_t secondEntry = firstEntry + 4 + 7 + 8;
    struct Case
    {
        const char* name;
        size_t offset;
        uint32_t value;
        const char* message;
        int kept;
    };
    // With a count in the billions, the three real entries are read and the fourth would have to
    // come from the 7 bytes after them, too few for an entry. With the start at 0xFFFFFFFF and 2
    // bytes of content, a 32-bit sum would wrap round to 1 and seem to fit, so the check must hold
    // without such a sum.
    const Case cases[] = {
        {"dictionary offset past the end", 12, 0xFFFFFFF0u, "its dictionary at offset 4294967280", 0},
        {"entry count in the billions", dictionary + 9, 0xFFFFFFFFu, "entry 4 ('') is cut short", 3},
        {"path length past the end", secondEntry, 0x7FFFFFFFu, "entry 2 has a path that runs past the end", 1},
        {"start past the end", secondEntry + 4 + 7, 0xFFFFFFFFu, "entry 2 ('two.txt') names 2 bytes", 1},
        {"size past the end", secondEntry + 4 + 7 + 4, 0xFFFFFFFFu, "entry 2 ('two.txt') names 4294967295", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        WriteU32(bytes, c.offset, c.value);
        LogCapture log;
        MemoryPackFile pack(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        pack.Initialize();
        const std::string logged = log.Take();
        EXPECT_NE(logged.find("PackFile: the memory pack is damaged: "), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.message), std::string::npos) << logged;
        // All three files lie at the top, so listing the top folder counts the entries that were
        // kept.
        EXPECT_EQ(static_cast<int>(List(pack, "", false).size()), c.kept);
        if (c.kept > 0) {
            EXPECT_EQ(ReadWhole(pack, "one.txt"), "1");
        }
    }
}

// A dictionary that would fill the first memory region stops at the limits
// and keeps the entries before them.
TEST(DamagedPackTest, EntriesAndPathBytesStopAtTheirLimits)
{
    Files many;
    // The bound is included, so this makes one entry more than allowed: 16385.
    for (uint32_t i = 0; i <= PackFile::MAXIMUM_ENTRIES; ++i)
        many.emplace_back(std::to_string(i), "");
    // Leaves 8 bytes of the 1048576 that paths may take together. The 14 bytes of "later/name.txt"
    // then go past it by 6.
    const std::string longPath(PackFile::MAXIMUM_PATH_BYTES - 8, 'p');
    std::string deepPath;
    // Only 8,000 bytes of path, well within the path limit, so it is the depth of 4,000 against 64
    // that stops it.
    for (int i = 0; i < 4000; ++i)
        deepPath += "a/";
    // Each folder is keyed by its whole path: 60 folders of 10,000 bytes
    // are 600,000 bytes of path and 18 MB of keys.
    std::string widePath;
    // 60 folders are within the depth of 64, and the path's length is within the path limit. Only
    // the sum over the folders, 10,000 times 1 + 2 + ... + 60, about 18.3 million, is too large.
    for (int i = 0; i < 60; ++i)
        widePath += std::string(10000, 'f') + "/";
    const struct
    {
        const char* name;
        std::string pack;
        const char* message;
        size_t kept;
    } cases[] = {
        {"one entry too many", MakePack(many), "holds 16385 entries, more than the 16384 a pack may hold",
         PackFile::MAXIMUM_ENTRIES},
        {"paths too long together", MakePack({{longPath, "1"}, {"later/name.txt", "2"}}),
         "entry 2 has a path of 14 bytes, past the 1048576 the paths of a pack may hold together", 1},
        {"a file 4,000 folders deep", MakePack({{"top.txt", "1"}, {deepPath + "deep.txt", "2"}}),
         "lies 4000 folders deep, past the 64 a pack may nest", 1},
        {"folders whose paths fill the bytes", MakePack({{"top.txt", "1"}, {widePath + "wide.txt", "2"}}),
         "has folders whose paths take 18", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        MemoryPackFile pack(reinterpret_cast<const unsigned char*>(c.pack.data()), static_cast<int>(c.pack.size()));
        pack.Initialize();
        EXPECT_NE(log.Take().find(c.message), std::string::npos);
        EXPECT_EQ(List(pack, "", false).size(), c.kept);
    }
}

TEST(DamagedPackTest, APackCutAtEveryOffsetKeepsItsWholeEntries)
{
    const Files files = {{"a.txt", "alpha"}, {"dir/b.txt", "bravo!"}, {"c.txt", ""}, {"dir/sub/d.txt", "delta"}};
    const std::string good = MakePack(files);
    const size_t dictionary = ReadU32(good, 12);
    // The uncut pack is left out. Losing only some of the 7 bytes after the entries is reported as
    // damage too, although no entry is lost.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::string bytes = good.substr(0, cut);
        LogCapture log;
        MemoryPackFile pack(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        pack.Initialize();
        // No bytes at all is no pack, not a damaged one.
        EXPECT_EQ(log.Take().find("is damaged") != std::string::npos, cut > 0);

        // Cut before the dictionary, the entries' bytes are gone too, so no
        // entry fits; inside it, the whole entries before the cut stay.
        size_t expected = 0;
        // Follows the end of each entry as the dictionary is laid out: 12 bytes of numbers plus
        // the path. "a.txt" adds 17 to the 13 bytes before the entries, so a cut at 30 or more
        // past the dictionary's start keeps it.
        size_t end = dictionary + 13;
        for (const auto& [path, content] : files) {
            end += 12 + path.size();
            if (cut >= dictionary && end <= cut)
                ++expected;
        }
        size_t found = 0;
        for (const auto& [path, content] : files) {
            if (pack.DoesFileExist(BasicPath<>(path))) {
                ++found;
                // An entry that survives must still have its full content, since the contents lie
                // before the dictionary.
                EXPECT_EQ(ReadWhole(pack, path), content);
            }
        }
        EXPECT_EQ(found, expected);
    }
}

TEST_F(PackFileTest, AFileBackedPackCutShortKeepsItsWholeEntriesToo)
{
    const std::string good = MakePack(GOOD_FILES);
    // 11 ends inside the version, and 40 bytes from the end falls within the entry for empty.txt.
    // At 7 from the end the entries are complete and only ignored bytes are gone. Here even an
    // empty file is reported, unlike empty bytes in memory.
    for (size_t cut : {size_t{0}, size_t{11}, good.size() - 40, good.size() - 7, good.size() - 1}) {
        SCOPED_TRACE(cut);
        LogCapture log;
        auto pack = Mount(good.substr(0, cut), "cut" + std::to_string(cut) + ".qpk");
        EXPECT_NE(log.Take().find("PackFile: 'GameDataPath:/cut"), std::string::npos);
        // From this cut on, the last entry, the readme, is whole.
        if (cut >= good.size() - 7) {
            EXPECT_EQ(ReadWhole(*pack, "readme.txt"), "read me");
        }
    }
}

TEST(DamagedPackTest, RandomByteFlipsNeverReadOutsideThePack)
{
    const std::string good = MakePack(GOOD_FILES);
    // A fixed seed gives the same flips on each run, so a failing round can be repeated.
    Random::Seed(1234);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = good;
        const int flips = 1 + Random::Next() % 4;
        for (int i = 0; i < flips; ++i) {
            const size_t at = static_cast<size_t>(Random::Next()) % bytes.size();
            // Flips a single bit; with one to four flips a round, most of the pack stays valid,
            // and reading gets past the header.
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << (Random::Next() % 8)));
        }
        LogCapture log;
        MemoryPackFile pack(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        pack.Initialize();
        // Damage is expected here, so the messages are dropped.
        log.Take();

        // Whatever survived reads within the pack's bytes.
        std::vector<BasicPath<>> pending{BasicPath<>()};
        // Visits the folders from a stack that starts with the top one. Each listed folder is
        // pushed with its full path, so entries at any depth are read.
        while (!pending.empty()) {
            const BasicPath<> folder = pending.back();
            pending.pop_back();
            std::set<BasicPath<>> directories;
            std::set<BasicPath<>> files;
            pack.GetDirectoryContents(folder, &directories, &files);
            for (const BasicPath<>& name : files) {
                unsigned int size = 0;
                // A listed file must also be readable: "(not here)" has 10 characters and would
                // not agree with the size of 0 that a refused read reports.
                const std::string content = ReadWhole(pack, (folder / name).GetAsString(), &size);
                EXPECT_LE(size, bytes.size());
                EXPECT_EQ(content.size(), size);
            }
            for (const BasicPath<>& name : directories)
                pending.push_back(folder / name);
        }
    }
}
