/*
 * Checks file handles by opening real files in two temporary folders mounted as trees, and by a
 * FakeTree that records the open mode it is handed. Each test writes its bytes to a folder first,
 * opens them through theFileSystem, then compares contents, stream positions or log text. Handles
 * are locals of the test body, so they are gone before TearDown shuts the file system down. The
 * death test at the end builds its file by hand and needs no mounted tree.
 */
#include "FileTestSupport.h"

#include "core/QuilException.h"
#include "core/StringUtils.h"
#include "files/QuilFileBinary.h"
#include "files/QuilFileText.h"
#include "platform/host/HostFolderTree.h"

#include <gtest/gtest.h>

#include <iomanip>

using namespace FileTestSupport;

namespace
{
class QuilFileTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to run first: it creates the implementation that the two mounts below
        // go into.
        FileSystemTest::SetUp();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_data.Path(), false));
        theFileSystem->AddFileTree("UserDataPath", new HostFolderTree("UserDataPath", m_save.Path(), true));
    }

    static QuilPath Data(const char* name) { return QuilPath("GameDataPath", name); }
    static QuilPath User(const char* name) { return QuilPath("UserDataPath", name); }

    // Members of the fixture, so the folders exist before SetUp mounts them and are removed only
    // after TearDown has shut the file system down.
    TempFolder m_data;
    TempFolder m_save;
};
}

TEST_F(QuilFileTest, MissingFileLeavesTheHandleEmpty)
{
    QuilFileText file(Data("missing.txt"), std::ios::in);
    EXPECT_FALSE(file.IsOpen());
    try {
        file.GetPath();
        FAIL() << "GetPath of an empty handle must raise";
    } catch (const QuilException& error) {
        EXPECT_EQ(error.GetMessage(), "QuilFile: Requested file path, but no file path was set.");
        EXPECT_EQ(error.GetTitle(), "Exception");
    }
    // Closing a handle that never opened must be harmless.
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(QuilFile::endl, "\n");
}

TEST_F(QuilFileTest, ReopeningReleasesTheOldFileEvenWhenTheNewOpenFails)
{
    m_data.Write("a.txt", "abc");
    QuilFileText file(Data("a.txt"), std::ios::in);
    ASSERT_TRUE(file.IsOpen());
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    // Close gives up the file but keeps its path; the failed Open further down clears the path
    // too, so GetPath raises again.
    EXPECT_EQ(file.GetPath().GetStringVersion(), "a.txt");
    file.Open(Data("a.txt"), std::ios::in);
    EXPECT_EQ(file.ReadIntoString(), "abc");
    file.Open(Data("nothing"), std::ios::in);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_THROW(file.GetPath(), QuilException);
}

TEST_F(QuilFileTest, TextAndBinaryFormsSetTheBinaryFlag)
{
    // The raw pointer is kept after mounting, to read m_lastOpenMode after each open.
    auto* tree = new FakeTree("GamePath", "T");
    tree->Add("f");
    theFileSystem->AddFileTree("GamePath", tree);

    // The text form strips the binary flag from the mode, in the constructor and in Open alike.
    QuilFileText text(QuilPath("GamePath", "f"), std::ios::in | std::ios::binary);
    EXPECT_EQ(tree->m_lastOpenMode, std::ios::in);
    text.Open(QuilPath("GamePath", "f"), std::ios::in | std::ios::binary);
    EXPECT_EQ(tree->m_lastOpenMode, std::ios::in);

    QuilFileBinary binary(QuilPath("GamePath", "f"), std::ios::in);
    EXPECT_EQ(tree->m_lastOpenMode, std::ios::in | std::ios::binary);
    binary.Open(QuilPath("GamePath", "f"), std::ios::in);
    EXPECT_EQ(tree->m_lastOpenMode, std::ios::in);
}

TEST_F(QuilFileTest, ReadIntoStringReadsTheWholeFileEachTime)
{
    m_data.Write("empty.txt", "");
    // The explicit length keeps the NUL; without it the string would end after "a".
    m_data.Write("abc.txt", std::string("a\0c", 3));
    QuilFileText empty(Data("empty.txt"), std::ios::in);
    EXPECT_EQ(empty.ReadIntoString(), "");

    QuilFileBinary file(Data("abc.txt"), std::ios::in);
    EXPECT_EQ(file.ReadIntoString(), std::string("a\0c", 3));
    char byte;
    file.Read(&byte, 1);
    file.Read(&byte, 5);
    EXPECT_EQ(file.TellG(), std::streampos(-1));
    std::string out = "0123456789";
    // The stream has failed by now, having been asked for more bytes than the file has, yet the
    // whole text must come back. The longer old contents are replaced, not just overwritten in
    // their first three characters.
    file.ReadIntoString(out);
    EXPECT_EQ(out, std::string("a\0c", 3));
}

TEST_F(QuilFileTest, AShortReadIsReportedNotPadded)
{
    m_data.Write("short.bin", "0123456789");
    QuilFileBinary file(Data("short.bin"), std::ios::in);
    ASSERT_TRUE(file.IsOpen());
    // Cut after opening: the handle still expects 10 bytes and finds 9, as the log line says.
    fs::resize_file(m_data.Path() / "short.bin", 9);

    LogCapture log;
    std::string out = "old";
    file.ReadIntoString(out);
    EXPECT_EQ(out, "");
    EXPECT_EQ(file.ReadIntoString(), "");
    // A short read into memory leaves the handle closed, where ReadIntoString only gives an empty
    // string.
    file.ReadIntoMemory();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_NE(log.Take().find("QuilFile: Could only read 9 of 10 bytes of 'GameDataPath:/short.bin'."),
              std::string::npos);
}

TEST_F(QuilFileTest, ReadIntoMemoryContinuesFromMemory)
{
    m_data.Write("data.bin", "xyz");
    QuilFileBinary file(Data("data.bin"), std::ios::in);
    file.ReadIntoMemory();
    // With the name gone from the folder nothing can be reopened by path, so the bytes read below
    // must come from what the handle holds.
    fs::remove(m_data.Path() / "data.bin");
    EXPECT_TRUE(file.IsOpen());
    // After ReadIntoMemory, Close leaves the handle open and at position 0.
    file.Close();
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.TellG(), std::streampos(0));
    char bytes[3] = {};
    file.Read(bytes, 3);
    EXPECT_EQ(std::string(bytes, 3), "xyz");
    EXPECT_EQ(file.GetPath(), Data("data.bin"));
}

TEST_F(QuilFileTest, BinaryIntegersAndStringsAreBigEndian)
{
    // The literals are split because "\x03abc" would be taken as one long hex escape. The 23 bytes
    // are 258, -2, a length of 3 with its text, a length of 0, and a number with its top bit set.
    m_data.Write("numbers.bin", std::string("\x00\x00\x01\x02" "\xFF\xFF\xFF\xFE" "\x00\x00\x00\x03" "abc"
                                            "\x00\x00\x00\x00" "\x80\x00\x00\x01",
                                            23));
    QuilFileBinary file(Data("numbers.bin"), std::ios::in);
    unsigned int count = 0;
    long negative = 0;
    std::string text;
    // A stored length of 0 leaves the target string as it was.
    std::string unchanged = "xyz";
    unsigned long wide = 0;
    file >> count >> negative >> text >> unchanged >> wide;
    EXPECT_EQ(count, 258u);
    EXPECT_EQ(negative, -2);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(unchanged, "xyz");
    EXPECT_EQ(wide, 0x80000001ul);
    EXPECT_FALSE(file.GetStream().fail());
}

TEST_F(QuilFileTest, WrittenStringsReadBack)
{
    {
        // The inner scope destroys the handle, so the bytes are in the file before it is read
        // back.
        QuilFileBinary out(User("save.bin"), std::ios::out);
        ASSERT_TRUE(out.IsOpen());
        WriteBinary(out.GetStream(), "hello");
        WriteBinary(out.GetStream(), "");
    }
    // A four-byte length comes before each text: 4 + 5 for "hello" and 4 for the empty string make
    // 13.
    EXPECT_EQ(m_save.Read("save.bin"), std::string("\0\0\0\5hello\0\0\0\0", 13));
    QuilFileBinary in(User("save.bin"), std::ios::in);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "hello");
}

TEST_F(QuilFileTest, TextOutput)
{
    {
        QuilFileText out(User("out.txt"), std::ios::out);
        ASSERT_TRUE(out.IsOpen());
        // The width holds for the next output only: 'x' becomes "...x" and "ab" gets no padding.
        out.GetStream() << std::setw(4) << std::setfill('.');
        out << 'x' << "ab" << QuilFile::endl << BasicCaseInsensitiveString<>("Name") << ' '
            << QuilPath("GameDataPath", "a/b") << ' ' << 12u;
    }
    EXPECT_EQ(m_save.Read("out.txt"), "...xab\nName GameDataPath:/a/b 12");
}

TEST(StringStreamQuilFileDeathTest, WritingIsAnAssertion)
{
    StringStreamQuilFile file(QuilPath("GameDataPath", "p.txt"), std::ios::in, "abc");
    EXPECT_EQ(static_cast<std::streamoff>(file.GetSize()), 3);
    // The write runs in a child process, which must exit with code 1 and print the message; the
    // test itself goes on.
    EXPECT_EXIT(file.Write("x", 1), testing::ExitedWithCode(1),
                "StringStreamQuilFile: Attempted to write to file 'p.txt' that is read only.");
}
