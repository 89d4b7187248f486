/*
 * Checks the text rules of BasicPath, QuilPath and NativePath as plain values, then how a
 * HostFolderTree holds names to its own folder. The value tests need no files; where a comparison
 * should warn, a LogCapture opened just before it catches the text. The confinement tests build a
 * real folder with links inside it, mount it once for reading and once for writing, and expect a
 * refusal as false, null or -1. They look at the disk afterwards too, since a refusing answer
 * alone does not show that nothing was touched.
 */
#include "FileTestSupport.h"

#include "files/NativePath.h"
#include "files/QuilPath.h"
#include "platform/host/HostFolderTree.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace FileTestSupport;

TEST(BasicPathTest, GroomsSeparatorsAndNothingElse)
{
    // Backslashes become slashes before runs are folded, so "a/\/b" holds one run and gives "a/b";
    // slashes at both ends go. Spaces and dot segments stay as they are, which leaves ".." to be
    // refused by the folder tree.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"/", ""},
        {"\\", ""},
        {"data\\levels\\a.lvl", "data/levels/a.lvl"},
        {"//a///b//", "a/b"},
        {"a/\\/b", "a/b"},
        {" A b /c", " A b /c"},
        {"./a/../b", "./a/../b"},
    };
    for (const auto& [text, groomed] : cases) {
        EXPECT_EQ(BasicPath<>(text).GetAsString(), groomed) << text;
        EXPECT_EQ(BasicPath<>::GroomSlashes(text), groomed) << text;
    }
}

TEST(BasicPathTest, Parts)
{
    struct Case
    {
        const char* path;
        const char* directory;
        const char* fileName;
        const char* extension;
        const char* withoutExtension;
    };
    // The extension is what follows the last dot of the file name, so "a.d/b" has none.
    // GetWithoutExtension cuts at the last dot of the whole text, so the same path becomes "a".
    const Case cases[] = {
        {"a/b/c.txt", "a/b", "c.txt", "txt", "a/b/c"},
        {"c.txt", "", "c.txt", "txt", "c"},
        {"", "", "", "", ""},
        {"a/b.tar.gz", "a", "b.tar.gz", "gz", "a/b.tar"},
        {"a/b", "a", "b", "", "a/b"},
        {"a/b.", "a", "b.", "", "a/b"},
        {"b.", "", "b.", "", "b"},
        {"a.d/b", "a.d", "b", "", "a"},
        {"a/.cfg", "a", ".cfg", "cfg", "a"},
    };
    for (const Case& c : cases) {
        const BasicPath<> path(c.path);
        EXPECT_EQ(path.GetDirectoryPart().GetAsString(), c.directory) << c.path;
        EXPECT_EQ(path.GetFileNamePart(), c.fileName) << c.path;
        EXPECT_EQ(path.GetExtension(), c.extension) << c.path;
        EXPECT_EQ(path.GetWithoutExtension().GetAsString(), c.withoutExtension) << c.path;
    }
    EXPECT_EQ(QuilPath("GameDataPath", "levels/x.lvl").GetFileNameWithoutExtension(), "x");
    EXPECT_EQ(QuilPath("GameDataPath", "a.d/b").GetFileNameWithoutExtension(), "a");
}

TEST(BasicPathTest, Joins)
{
    EXPECT_EQ((BasicPath<>("a") / BasicPath<>("b")).GetAsString(), "a/b");
    EXPECT_EQ((BasicPath<>() / BasicPath<>("b")).GetAsString(), "b");
    EXPECT_EQ((BasicPath<>("a") / BasicPath<>()).GetAsString(), "a");
    // Plus adds no separator, and its right side is groomed before it is added: "/b" loses its
    // slash and gives "ab", not "a/b".
    EXPECT_EQ((BasicPath<>("a") + "/b").GetAsString(), "ab");
    EXPECT_EQ((BasicPath<>("a") + "b/c/").GetAsString(), "ab/c");
    EXPECT_EQ((BasicPath<>("tex") + "_alpha").GetAsString(), "tex_alpha");

    QuilPath path("GameDataPath", "levels");
    path /= BasicPath<>("x.lvl");
    EXPECT_EQ(path.GetStringVersion(), "levels/x.lvl");
    EXPECT_EQ((path.GetDirectoryPart() / BasicPath<>("y")).GetStringVersion(), "levels/y");
    EXPECT_EQ(path.GetWithoutExtension().GetBasePath(), "GameDataPath");
    EXPECT_EQ((QuilPath("GamePath", "a") + ".cfg").GetStringVersion(), "a.cfg");
}

TEST(BasicPathTest, OrdersByExactBytes)
{
    EXPECT_LT(BasicPath<>("B"), BasicPath<>("a"));
    EXPECT_LT(BasicPath<>("a"), BasicPath<>("ab"));
    EXPECT_NE(BasicPath<>("a"), BasicPath<>("A"));
}

TEST(QuilPathTest, EmptinessLooksAtTheRelativeTextOnly)
{
    EXPECT_TRUE(QuilPath().IsEmpty());
    EXPECT_TRUE(QuilPath("GameDataPath", "").IsEmpty());
    EXPECT_FALSE(QuilPath("", "x").IsEmpty());
}

TEST(QuilPathTest, EqualityIgnoresCaseAndLogsAMismatch)
{
    const QuilPath upper("GameDataPath", "A/B");
    const QuilPath lower("gamedatapath", "a/b");
    LogCapture log;
    EXPECT_TRUE(upper == lower);
    const std::string line = log.Take();
    EXPECT_NE(line.find("QuilPath: Compared two path names that matched case insensitive but not case sensitive: "
                        "\"A/B\" == \"a/b\"?"),
              std::string::npos)
        << line;

    LogCapture second;
    EXPECT_FALSE(upper != lower);
    EXPECT_NE(second.Take().find("\"A/B\" == \"a/b\"?"), std::string::npos);

    LogCapture quiet;
    // The silent cases: a difference of case in the root alone, and texts that differ in case or
    // length but belong to unequal paths anyway.
    EXPECT_TRUE(QuilPath("GameDataPath", "a/b") == QuilPath("GAMEDATAPATH", "a/b"));
    EXPECT_FALSE(QuilPath("GamePath", "A") == QuilPath("GameDataPath", "a"));
    EXPECT_FALSE(QuilPath("GameDataPath", "a") == QuilPath("GameDataPath", "ab"));
    EXPECT_EQ(quiet.Take().find("QuilPath:"), std::string::npos);
}

TEST(QuilPathTest, OrderingIsExactForPathsAndCaseBlindForRoots)
{
    EXPECT_TRUE(QuilPath("GameDataPath", "B") < QuilPath("GameDataPath", "a"));
    EXPECT_FALSE(QuilPath("GameDataPath", "a") < QuilPath("GameDataPath", "B"));
    EXPECT_FALSE(QuilPath("GameDataPath", "x") < QuilPath("gamedatapath", "x"));
    EXPECT_FALSE(QuilPath("gamedatapath", "x") < QuilPath("GameDataPath", "x"));
    // The root decides first: "GameD" sorts before "GameP", so "z" comes before "a" here.
    EXPECT_TRUE(QuilPath("GameDataPath", "z") < QuilPath("GamePath", "a"));

    // Sets go by operator<, for which "R" and "r" are one root but "a" and "A" are two names, so
    // three paths leave two. Operator== would call all three equal, so a set may hold paths that
    // compare equal.
    const std::set<QuilPath> set{QuilPath("R", "a"), QuilPath("R", "A"), QuilPath("r", "a")};
    EXPECT_EQ(set.size(), 2u);
}

TEST(QuilPathTest, TextForm)
{
    std::ostringstream text;
    text << QuilPath("GameDataPath", "levels/x.lvl") << ' ' << QuilPath("GameDataPath", "");
    EXPECT_EQ(text.str(), "GameDataPath:/levels/x.lvl GameDataPath:/");
}

TEST(NativePathTest, GroomsAndJoins)
{
    EXPECT_EQ(NativePath("/title/data/").GetAsString(), "title/data");
    EXPECT_EQ(NativePath(BasicPath<>("a\\b")).GetAsString(), "a/b");
    EXPECT_EQ((NativePath("a") / NativePath("b")).GetAsString(), "a/b");
    EXPECT_EQ((NativePath() / NativePath("/b/")).GetAsString(), "b");
}

// Names must never reach past a host folder, whatever a data file, a
// command or a save names.
class HostFolderConfinementTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_temp.Write("root/a/inside.txt", "in");
        m_temp.Write("outside/x", "secret");
        // Both links lie inside root and differ in where they lead: "link" goes out to a folder
        // with a real file, "innerlink" to a folder of root.
        fs::create_directory_symlink(m_temp.Path() / "outside", m_temp.Path() / "root" / "link");
        fs::create_directory_symlink(m_temp.Path() / "root" / "a", m_temp.Path() / "root" / "innerlink");
    }

    // Declared first, because the trees take their folder from its path when the fixture is
    // constructed, before SetUp fills it.
    TempFolder m_temp;
    HostFolderTree m_readTree{"GameDataPath", m_temp.Path() / "root", false};
    HostFolderTree m_writeTree{"UserDataPath", m_temp.Path() / "root", true};
};

TEST_F(HostFolderConfinementTest, RefusesNamesThatLeaveTheFolder)
{
    const std::string outside = (m_temp.Path() / "outside" / "x").string();
    // Dot segments are refused as such: "./a/inside.txt" would lead to a file that is there. The
    // last name keeps 14 bytes, the 12 of "a/inside.txt", a zero byte and "x"; code that stopped
    // at the zero byte would find the real file.
    const std::string refused[] = {
        "../outside/x", "a/../../outside/x", "a/../inside.txt", "./a/inside.txt", "link/x", outside,
        std::string("a/inside.txt\0x", 14),
    };
    for (const std::string& name : refused) {
        const BasicPath<> path(name);
        EXPECT_FALSE(m_readTree.DoesFileExist(path)) << name;
        EXPECT_EQ(m_readTree.OpenFile(QuilPath("GameDataPath", path), path, std::ios::in), nullptr) << name;
        std::string buffer;
        unsigned int size = 7;
        EXPECT_EQ(m_readTree.ReadIntoBuffer(QuilPath("GameDataPath", path), buffer, size), -1) << name;
        EXPECT_FALSE(m_writeTree.RemoveFile(path)) << name;
    }
    EXPECT_FALSE(m_readTree.DoesDirectoryExist(BasicPath<>("..")));
    EXPECT_FALSE(m_readTree.DoesDirectoryExist(BasicPath<>("link")));
    EXPECT_TRUE(fs::exists(m_temp.Path() / "outside" / "x"));
}

TEST_F(HostFolderConfinementTest, RefusesWritesThatLeaveTheFolder)
{
    for (const char* name : {"../escaped.txt", "a/../../escaped.txt", "link/escaped.txt"}) {
        const BasicPath<> path(name);
        PlatformQuilFile* file = m_writeTree.OpenFile(QuilPath("UserDataPath", path), path, std::ios::out);
        EXPECT_EQ(file, nullptr) << name;
        delete file;
        EXPECT_FALSE(m_writeTree.MakeSingleDirectory(BasicPath<>(std::string(name) + "_dir"))) << name;
    }
    // The first two names would land beside root and the third in "outside", so both places are
    // looked at.
    EXPECT_FALSE(fs::exists(m_temp.Path() / "escaped.txt"));
    EXPECT_FALSE(fs::exists(m_temp.Path() / "outside" / "escaped.txt"));
    EXPECT_FALSE(m_writeTree.RemoveEmptyDirectory(BasicPath<>("../outside")));
}

TEST_F(HostFolderConfinementTest, NamesInsideTheFolderWork)
{
    EXPECT_TRUE(m_readTree.DoesFileExist(BasicPath<>("a/inside.txt")));
    EXPECT_TRUE(m_readTree.DoesFileExist(BasicPath<>("innerlink/inside.txt")));
    EXPECT_TRUE(m_readTree.DoesDirectoryExist(BasicPath<>()));

    std::set<BasicPath<>> folders;
    std::set<BasicPath<>> files;
    m_readTree.GetDirectoryContents(BasicPath<>(), &folders, &files);
    // A link is kept as long as its target stays in the folder, so "innerlink" is listed and
    // "link" is left out.
    EXPECT_EQ(folders, (std::set<BasicPath<>>{BasicPath<>("a"), BasicPath<>("innerlink")}));
    EXPECT_TRUE(files.empty());
}
