/*
 * Checks how theFileSystem chooses among the file trees registered under a root, and how it lists,
 * writes and removes files through them. The lookup tests use fake trees whose files hold the
 * tree's own name, so the text read back tells which tree answered. The host tests put real
 * folders behind the same calls. Refusals are checked by their result and by the line they leave
 * in the log.
 */
#include "FileTestSupport.h"

#include "files/QuilFileText.h"
#include "platform/host/HostFolderTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace FileTestSupport;

namespace
{
// Gives "(none)" when no tree opens the file, which no fake tree is named, so a refusal cannot be
// mistaken for an answer. Opening for output works too: a fake tree's file can be read back even
// then, which shows where the write would have gone.
std::string OpenAndRead(const QuilPath& path, std::ios_base::openmode mode = std::ios::in)
{
    std::unique_ptr<PlatformQuilFile> file(theFileSystem->OpenFile(path, mode));
    if (!file)
        return "(none)";
    std::string bytes(static_cast<size_t>(static_cast<std::streamoff>(file->GetSize())), '\0');
    file->Read(bytes.data(), static_cast<long>(bytes.size()));
    return bytes;
}

// Writes each path as "Root:/path" in the order of the set, so a test can compare a whole listing,
// its order included, with plain strings.
std::vector<std::string> Names(const std::set<QuilPath>& paths)
{
    std::vector<std::string> names;
    for (const QuilPath& path : paths)
        names.push_back(path.GetTextForm());
    return names;
}
}

TEST(FileSystemHolderTest, IsDeclaredAtPositionFourWithoutRequirements)
{
    // The dot asks the holder and the arrow, used elsewhere, the file system behind it. This test
    // has no fixture because the holder can answer without a file system being set up.
    EXPECT_EQ(theFileSystem.GetSubsystemName(), "FileSystem");
    EXPECT_EQ(theFileSystem.GetUpdateQueuePosition(), UPDATE_QUEUE_SERVICES);
    EXPECT_TRUE(theFileSystem.GetStartupRequirements().empty());
    EXPECT_TRUE(theFileSystem.GetOptionalStartupRequirements().empty());
    EXPECT_TRUE(theFileSystem.GetUseRequirements().empty());
}

using FileSystemLookupTest = FileSystemTest;

TEST_F(FileSystemLookupTest, TreesAreAskedSharedFirstThenNewestFirst)
{
    auto* a = new FakeTree("GameDataPath", "A");
    // The root is spelt differently on purpose: names of roots are matched without regard to case,
    // so this tree joins the first under one root and, being newer, is asked before it.
    auto* b = new FakeTree("gamedatapath", "B");
    auto* shared = new FakeTree("", "S");
    a->Add("x.txt");
    b->Add("x.txt");
    a->Add("only-a.txt");
    a->Add("both.txt");
    shared->Add("both.txt");
    theFileSystem->AddFileTree("GameDataPath", a);
    theFileSystem->AddFileTree("gamedatapath", b);
    theFileSystem->AddFileTree("", shared);

    EXPECT_EQ(OpenAndRead(QuilPath("GameDataPath", "x.txt")), "B");
    EXPECT_EQ(OpenAndRead(QuilPath("GAMEDATAPATH", "only-a.txt")), "A");
    // Both A and the shared tree hold this file, and the shared one, registered under the empty
    // root, wins. It answers for GamePath as well, a root with no tree of its own.
    EXPECT_EQ(OpenAndRead(QuilPath("GameDataPath", "both.txt")), "S");
    EXPECT_EQ(OpenAndRead(QuilPath("GamePath", "both.txt")), "S");
    EXPECT_EQ(OpenAndRead(QuilPath("GameDataPath", "none.txt")), "(none)");
    EXPECT_TRUE(theFileSystem->DoesFileExist(QuilPath("GameDataPath", "only-a.txt")));
    EXPECT_FALSE(theFileSystem->DoesFileExist(QuilPath("GamePath", "only-a.txt")));

    std::string buffer;
    unsigned int size = 99;
    EXPECT_EQ(theFileSystem->ReadIntoBuffer(QuilPath("GameDataPath", "x.txt"), buffer, size), 0);
    EXPECT_EQ(buffer, "B");
    // Unlike a single disc tree, which gives -1, the file system gives 0 for a missing file too;
    // the caller has to look at the size.
    EXPECT_EQ(theFileSystem->ReadIntoBuffer(QuilPath("GameDataPath", "none.txt"), buffer, size), 0);
    EXPECT_EQ(size, 0u);

    // The root's own trees only.
    EXPECT_EQ(theFileSystem->GetTimeFileModified(QuilPath("GamePath", "both.txt")), 0);
    EXPECT_EQ(theFileSystem->GetTimeFileModified(QuilPath("GameDataPath", "x.txt")), 42);
    NativePath real;
    theFileSystem->GetRealFileNameWithStartAndSize(QuilPath("GameDataPath", "both.txt"), &real, nullptr, nullptr);
    EXPECT_EQ(real.GetAsString(), "A");
}

TEST_F(FileSystemLookupTest, WritesGoOnlyToTheRootsWritableTrees)
{
    auto* writable = new FakeTree("UserDataPath", "W", true);
    auto* readOnly = new FakeTree("UserDataPath", "R");
    readOnly->Add("same.txt");
    theFileSystem->AddFileTree("UserDataPath", writable);
    // Added after the writable tree, so reading finds R first. Writing has to pass over it and
    // reach W, which does not hold the file yet.
    theFileSystem->AddFileTree("UserDataPath", readOnly);
    theFileSystem->AddFileTree("", new FakeTree("", "S", true));

    EXPECT_EQ(OpenAndRead(QuilPath("UserDataPath", "same.txt")), "R");
    EXPECT_EQ(OpenAndRead(QuilPath("UserDataPath", "same.txt"), std::ios::out), "W");
    EXPECT_EQ(theFileSystem->GetFirstWritableFileTree(QuilPath("UserDataPath", "x")), writable);

    theFileSystem->AddFileTree("GameDataPath", new FakeTree("GameDataPath", "D"));
    LogCapture log;
    // The shared tree S is writable, but it does not stand in for a root whose own trees are all
    // read-only; the write is refused and logged.
    EXPECT_EQ(OpenAndRead(QuilPath("GameDataPath", "x.txt"), std::ios::out), "(none)");
    EXPECT_FALSE(theFileSystem->RemoveFile(QuilPath("GameDataPath", "x.txt")));
    EXPECT_FALSE(theFileSystem->RemoveEmptyDirectory(QuilPath("GameDataPath", "d")));
    const std::string lines = log.Take();
    EXPECT_NE(lines.find("While trying to open file 'GameDataPath:/x.txt' for writing, could not find writable file tree."),
              std::string::npos);
    EXPECT_NE(lines.find("While trying to remove file 'GameDataPath:/x.txt', could not find writable file tree."),
              std::string::npos);
    EXPECT_NE(lines.find("While trying to remove empty directory 'GameDataPath:/d', could not find writable file tree."),
              std::string::npos);
}

TEST_F(FileSystemLookupTest, MakeDirectoryWalksEveryComponentOnWritableTreesOnly)
{
    FakeTree readOnly("UserDataPath", "R");
    // Refused before the first component is tried, as the empty list of made folders shows.
    EXPECT_FALSE(readOnly.MakeDirectory(BasicPath<>("a/b")));
    EXPECT_TRUE(readOnly.m_madeFolders.empty());

    auto* tree = new FakeTree("UserDataPath", "W", true);
    theFileSystem->AddFileTree("UserDataPath", tree);
    // The fake tree fails to make "fail": only the last step's result counts.
    EXPECT_TRUE(theFileSystem->MakeDirectory(QuilPath("UserDataPath", "fail/b")));
    EXPECT_FALSE(theFileSystem->MakeDirectory(QuilPath("UserDataPath", "fail")));
    // The empty component between the two slashes is skipped, so only "a" and "a/b" are made. An
    // empty path still makes one call, with an empty name, which is the last entry of the list
    // below.
    EXPECT_TRUE(tree->MakeDirectory(BasicPath<>("a//b")));
    EXPECT_TRUE(tree->MakeDirectory(BasicPath<>()));
    EXPECT_EQ(tree->m_madeFolders, (std::vector<std::string>{"fail", "fail/b", "fail", "a", "a/b", ""}));

    LogCapture log;
    EXPECT_FALSE(theFileSystem->MakeDirectory(QuilPath("GamePath", "a")));
    EXPECT_NE(log.Take().find("While trying to make directory 'GamePath:/a', could not find writable file tree."),
              std::string::npos);
}

class FileSystemHostTest : public FileSystemTest
{
protected:
    TempFolder m_data;
    TempFolder m_save;
};

TEST_F(FileSystemHostTest, OutputOpenMakesTheMissingFolders)
{
    theFileSystem->AddFileTree("UserDataPath", new HostFolderTree("UserDataPath", m_save.Path(), true));
    QuilFileText file(QuilPath("UserDataPath", "a/b/c.txt"), std::ios::out);
    ASSERT_TRUE(file.IsOpen());
    file << "saved";
    // Closed before the folder is read back, so that text still held in a buffer is on the host by
    // then and the file is free to be removed.
    file.Close();
    EXPECT_TRUE(fs::is_directory(m_save.Path() / "a" / "b"));
    EXPECT_EQ(m_save.Read("a/b/c.txt"), "saved");
    // The order matters: the folder can be removed only after the file in it is gone.
    EXPECT_TRUE(theFileSystem->RemoveFile(QuilPath("UserDataPath", "a/b/c.txt")));
    EXPECT_TRUE(theFileSystem->RemoveEmptyDirectory(QuilPath("UserDataPath", "a/b")));
    EXPECT_FALSE(fs::exists(m_save.Path() / "a" / "b"));
}

TEST_F(FileSystemHostTest, ListingMatchesWholeFileNames)
{
    for (const char* name : {"a.txt", "b.TXT", "Thumbs.db", "thumbs.db", "d/c.txt", "d/e/f.txt"})
        m_data.Write(name, "x");
    theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_data.Path(), false));
    const QuilPath root("GameDataPath", "");
    using Names_ = std::vector<std::string>;

    // The pattern is case-sensitive, so b.TXT is left out, although names are looked up on the
    // disc in any case.
    EXPECT_EQ(Names(theFileSystem->GetFileList(root, ".*\\.txt", false, PlatformFileSystem::SEARCH_FILES)),
              (Names_{"GameDataPath:/a.txt"}));
    EXPECT_EQ(Names(theFileSystem->GetFileList(root, ".*\\.txt", true, PlatformFileSystem::SEARCH_FILES)),
              (Names_{"GameDataPath:/a.txt", "GameDataPath:/d/c.txt", "GameDataPath:/d/e/f.txt"}));
    // The pattern has to match the whole file name and never sees the folder: "d/c.txt" is tested
    // as "c.txt", and the "db" within "thumbs.db" is not enough. Hence nothing is found.
    EXPECT_EQ(Names(theFileSystem->GetFileList(root, "d.*", true, PlatformFileSystem::SEARCH_FILES)), Names_{});
    EXPECT_EQ(Names(theFileSystem->GetFileList(root, ".*", true, PlatformFileSystem::SEARCH_DIRECTORIES)),
              (Names_{"GameDataPath:/d", "GameDataPath:/d/e"}));
    // Thumbs.db matches the pattern and is still left out, while thumbs.db is listed: the
    // exception holds for that exact spelling only.
    EXPECT_EQ(Names(theFileSystem->GetFileList(root, ".*\\.db", false, PlatformFileSystem::SEARCH_FILES_AND_DIRECTORIES)),
              (Names_{"GameDataPath:/thumbs.db"}));
    EXPECT_EQ(Names(theFileSystem->GetFileList(QuilPath("GameDataPath", "d"), ".*", false,
                                               PlatformFileSystem::SEARCH_FILES)),
              (Names_{"GameDataPath:/d/c.txt"}));
}

TEST_F(FileSystemHostTest, ListingReportsAMissingRootAndABadPattern)
{
    m_data.Write("shared.txt", "x");
    theFileSystem->AddFileTree("", new HostFolderTree("", m_data.Path(), false));
    LogCapture log;
    // The root has no tree of its own, so the shared tree alone answers, and its file is listed
    // under the shared tree's empty root, not under the root that was asked for.
    EXPECT_EQ(Names(theFileSystem->GetFileList(QuilPath("Nowhere", ""), ".*", false, PlatformFileSystem::SEARCH_FILES)),
              (std::vector<std::string>{":/shared.txt"}));
    // A lone "(" is not a valid regular expression. The call must turn that into an empty list and
    // a line in the log instead of letting an exception out.
    EXPECT_TRUE(theFileSystem->GetFileList(QuilPath("", ""), "(", false, PlatformFileSystem::SEARCH_FILES).empty());
    const std::string lines = log.Take();
    EXPECT_NE(lines.find("Could not GetFileList on empty base path"), std::string::npos);
    EXPECT_NE(lines.find("Could not list files matching '('"), std::string::npos);
}

TEST_F(FileSystemHostTest, FilesBeginningWithTakeTypedTextLiterally)
{
    for (const char* name : {"default.cfg", "demo.cfg", "de.txt", "(x.cfg", "sub/deep.cfg"})
        m_data.Write(name, "x");
    theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_data.Path(), false));
    const QuilPath root("GameDataPath", "");
    // The ending is given without its dot. de.txt fails on the ending, and sub/deep.cfg is left
    // out because subfolders are not searched; the results are bare names without root or folder.
    EXPECT_EQ(theFileSystem->GetListOfFilesBeginningWith("de", "cfg", root),
              (std::list<std::string>{"default.cfg", "demo.cfg"}));
    EXPECT_EQ(theFileSystem->GetListOfFilesBeginningWith("(", "cfg", root), (std::list<std::string>{"(x.cfg"}));
    // Taken as a pattern, ".*" would match every .cfg file here; taken literally, it matches none,
    // since no name begins with those two characters.
    EXPECT_TRUE(theFileSystem->GetListOfFilesBeginningWith(".*", "cfg", root).empty());
    EXPECT_TRUE(theFileSystem->GetListOfFilesBeginningWith("", "cfg", QuilPath("Nowhere", "")).empty());
}
