#include "FileTestSupport.h"

#include "files/ParseFile.h"
#include "files/SyntaxErrorException.h"
#include "platform/host/HostFolderTree.h"

#include <gtest/gtest.h>

using namespace FileTestSupport;

namespace
{
class ParseFileTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        FileSystemTest::SetUp();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_data.Path(), false));
    }

    static QuilPath Data(const std::string& name) { return QuilPath("GameDataPath", name); }

    // The whole text of a fresh file, from its first byte.
    static std::string TextOf(ParseBuffer& buffer)
    {
        return buffer.ParseStringToToken(std::string(), ParseBuffer::DONT_SKIP_WHITESPACE);
    }

    std::string Expand(const std::string& name)
    {
        ParseFile file(Data(name), ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
        EXPECT_TRUE(file.IsValid()) << name;
        return TextOf(file);
    }

    TempFolder m_data;
};
}

TEST_F(ParseFileTest, IncludeIsSplicedInPlaceAndShiftsLaterLines)
{
    m_data.Write("data/a.txt", "a\n#include \"b.txt\" x\nc\n");
    m_data.Write("data/b.txt", "B1\nB2");
    EXPECT_EQ(Expand("data/a.txt"), "a\nB1\nB2 x\nc\n");

    ParseFile file(Data("data/a.txt"), ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
    EXPECT_EQ(file.GetName(), "data/a.txt");
    EXPECT_EQ(file.GetFileNameWithPath(), Data("data/a.txt"));
    for (const char* word : {"a", "B1", "B2", "x"})
        EXPECT_EQ(file.ParseWord(), word);
    EXPECT_EQ(file.GetLineNum(), 4);
}

TEST_F(ParseFileTest, ByteOrderMarkIsDroppedInEitherMode)
{
    m_data.Write("bom.txt", "\xEF\xBB\xBF" "abc // note");
    m_data.Write("only-bom.txt", "\xEF\xBB\xBF");

    ParseFile plain(Data("bom.txt"), ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_NONE);
    EXPECT_EQ(TextOf(plain), "abc // note");
    EXPECT_EQ(Expand("bom.txt"), "abc ");

    ParseFile empty(Data("only-bom.txt"), ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
    EXPECT_TRUE(empty.IsValid());
    EXPECT_TRUE(empty.IsAtEndOfFile());
}

TEST_F(ParseFileTest, WhatCountsAsADirective)
{
    m_data.Write("b.txt", "B");
    m_data.Write("sub/c.txt", "C");
    m_data.Write("sub/d.txt", "D#include \"c.txt\"");
    const std::pair<const char*, const char*> cases[] = {
        {"// #include \"b.txt\"\nx", "\nx"},
        {"/* #include \"b.txt\" */x", "x"},
        {"#INCLUDE \"b.txt\"", "#INCLUDE \"b.txt\""},
        {"Text \"say #include \"b.txt\" now\"", "Text \"say B now\""},
        {"#include\t\"b.txt\"", "B"},
        {"[#include \"b.txt\"][#include \"sub/c.txt\"]", "[B][C]"},
        {"#include \"\\sub\\c.txt\"", "C"},
        {"#include \"/sub/c.txt/\"", "C"},
        // The nested include is relative to its own folder.
        {"#include \"sub/d.txt\"!", "DC!"},
        {"#inc", "#inc"},
    };
    for (const auto& [text, expanded] : cases) {
        m_data.Write("top.txt", text);
        EXPECT_EQ(Expand("top.txt"), expanded) << text;
    }
}

TEST_F(ParseFileTest, QuoteWrittenInTheNameEndsTheSpanAtTheTrueClosingQuote)
{
    m_data.Write("q\"b.txt", "Q");
    m_data.Write("top.txt", "#include \"q\\\"b.txt\" tail");
    EXPECT_EQ(Expand("top.txt"), "Q tail");
}

TEST_F(ParseFileTest, MissingFileIsNotValidAndReportsNothing)
{
    LogCapture log;
    ParseFile file(Data("nothing.txt"), ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
    EXPECT_FALSE(file.IsValid());
    EXPECT_EQ(file.GetName(), "nothing.txt");
    EXPECT_EQ(log.Take(), "");
}

TEST_F(ParseFileTest, DirectiveWithoutNameOnItsLineIsASyntaxErrorNamingFileAndLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a\n#include\n\"b.txt\"", "Syntax error occured on line number 2 in file 'top.txt': \n"
                                   "Couldn't find expected token-word \"\"\"."},
        {"#include b.txt", "Syntax error occured on line number 1 in file 'top.txt': \n"
                           "Couldn't find expected token-word \"\"\"."},
        // The line is that of the next token, after the line end.
        {"#include \"b.txt\nx\"", "Syntax error occured on line number 2 in file 'top.txt': \n"
                                  "Illegal EOL found inside quoted string."},
    };
    for (const auto& [text, message] : cases) {
        m_data.Write("top.txt", text);
        LogCapture log;
        try {
            ParseFile file(Data("top.txt"), ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
            ADD_FAILURE() << "no error for " << text;
        } catch (const SyntaxErrorException& error) {
            EXPECT_EQ(error.GetMessage(), message);
        }
        EXPECT_NE(log.Take().find(message), std::string::npos);
    }
}

TEST_F(ParseFileTest, MissingIncludeStopsTheLoadNamingTheInnermostName)
{
    m_data.Write("top.txt", "#include \"missing.txt\"");
    EXPECT_EXIT(Expand("top.txt"), testing::ExitedWithCode(1),
                "Could not find included file 'missing.txt' in file 'top.txt'\\.(.|\n)*"
                "Failed to include file missing.txt while parsing\\.");

    m_data.Write("outer.txt", "x #include \"sub/inner.txt\"");
    m_data.Write("sub/inner.txt", "y\n#include \"gone.txt\"");
    EXPECT_EXIT(Expand("outer.txt"), testing::ExitedWithCode(1),
                "Could not find included file 'gone.txt' in file 'sub/inner.txt'\\.(.|\n)*"
                "Failed to include file gone.txt while parsing\\.");
}

TEST_F(ParseFileTest, IncludeCyclesEndWithARedLineInsteadOfRecursing)
{
    m_data.Write("self.txt", "a #include \"self.txt\"");
    EXPECT_EXIT(Expand("self.txt"), testing::ExitedWithCode(1),
                "Include of file 'self.txt' in file 'self.txt' forms a cycle(.|\n)*"
                "Failed to include file self.txt while parsing\\.");

    m_data.Write("one.txt", "#include \"two.txt\"");
    m_data.Write("two.txt", "#include \"one.txt\"");
    EXPECT_EXIT(Expand("one.txt"), testing::ExitedWithCode(1),
                "Include of file 'one.txt' in file 'two.txt' forms a cycle(.|\n)*"
                "Failed to include file one.txt while parsing\\.");
}

TEST_F(ParseFileTest, TheSameFileMayBeIncludedTwiceWhenItIsNoCycle)
{
    m_data.Write("b.txt", "B");
    m_data.Write("top.txt", "#include \"b.txt\" #include \"b.txt\"");
    EXPECT_EQ(Expand("top.txt"), "B B");
}
