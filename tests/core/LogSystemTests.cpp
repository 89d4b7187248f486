/*
 * Prints through the one shared log object and compares what arrives at standard error, in the
 * "Log" event and in the line buffer. The fixture clears the log, registers a handler that records
 * events and starts capturing standard error before a test's own code runs, then undoes this in
 * its destructor. A test prints first and calls StopCapture afterwards, since a capture can be
 * read once. Because the log object outlives the tests, each begins with a clear, and the later
 * ones work on the buffer directly to check scrolling, wrapping, threads and the folding of
 * repeats.
 */
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Watches every sink but the file: the debug output (standard error), the
// "Log" event and the line buffer, starting from a cleared log.
class LogSystemTest : public testing::Test
{
protected:
    LogSystemTest()
    {
        // Cleared before the handler and the capture are in place, so nothing the clear sends out
        // is recorded as the test's own.
        theLog->ClearLog();
        m_connection = theEventSystem->Register("Log", [this](const NamedParams& params) {
            std::string text;
            params.GetParam("Text", &text);
            Rgba colour;
            params.GetParam("Color", &colour);
            m_events.push_back(text);
            m_eventColours.push_back(colour);
        });
        testing::internal::CaptureStderr();
    }

    ~LogSystemTest() override
    {
        // GoogleTest allows one capture of standard error at a time: one left running would abort
        // the next test's constructor.
        StopCapture();
        // The handler holds a pointer to this fixture, so it has to go before the members it
        // appends to are destroyed.
        m_connection.Disconnect();
        theLog->ClearLog();
    }

    // Ends the capture on the first call and keeps its text; later calls return the same text,
    // without anything printed in between.
    const std::string& StopCapture()
    {
        if (m_capturing) {
            m_stderr = testing::internal::GetCapturedStderr();
            m_capturing = false;
        }
        return m_stderr;
    }

    // The buffer's texts without slot 0, where a clear leaves its empty line: after "a\nb\n" three
    // lines are held and two returned. This holds only until the ring wraps, when slot 0 takes a
    // newer line.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (int i = 1; i < theLog->GetLinesHeld(); ++i)
            lines.push_back(theLog->GetLine(i).m_text);
        return lines;
    }

    EventConnection m_connection;
    std::vector<std::string> m_events;
    std::vector<Rgba> m_eventColours;
    std::string m_stderr;
    // True from the start because the constructor's body always begins a capture.
    bool m_capturing = true;
};
}

TEST_F(LogSystemTest, DefaultChannelReachesEverySinkInLightGrey)
{
    theLog->Printf("value %d\n", 42);
    EXPECT_EQ(StopCapture(), "CONSOLE: value 42\n");
    // The event keeps the line feed that ended the text, while the buffer's line drops it.
    EXPECT_EQ(m_events, std::vector<std::string>{"value 42\n"});
    EXPECT_EQ(m_eventColours.at(0), Rgba::LIGHTGREY);
    EXPECT_EQ(Lines(), std::vector<std::string>{"value 42"});
    EXPECT_EQ(theLog->GetLine(1).m_colour, Rgba::LIGHTGREY);
}

TEST_F(LogSystemTest, ColourFormUsesTheColourEverywhere)
{
    theLog->Printf(Rgba::RED, "bad %s", "data");
    // The text had no line feed of its own; the debug output ends the line anyway, and does not
    // double one that is there.
    EXPECT_EQ(StopCapture(), "CONSOLE: bad data\n");
    EXPECT_EQ(m_eventColours.at(0), Rgba::RED);
    EXPECT_EQ(theLog->GetLine(1).m_colour, Rgba::RED);
    EXPECT_EQ(theLog->GetLine(1).m_text, "bad data");
}

// A long run shows it went without an error by the count of red lines: only
// red counts, not its neighbours.
TEST_F(LogSystemTest, RedLinesAreCounted)
{
    // Compared as a difference, since earlier tests may already have logged red lines.
    const unsigned long before = theLog->GetRedLineCount();
    theLog->Printf(Rgba::RED, "first\n");
    theLog->Printf(Rgba::LIGHTRED, "not red\n");
    theLog->Printf(Rgba::DARKRED, "nor this\n");
    theLog->Printf("grey\n");
    theLog->Printf(Rgba::RED, "second\n");
    StopCapture();
    EXPECT_EQ(theLog->GetRedLineCount() - before, 2u);
}

// A mask of 0 or of 0x40000000 alone shows nothing, but 0x40000000 does not silence other bits:
// 0x40000001 is shown.
TEST_F(LogSystemTest, ChannelMasksDecideWhichSinksGetALine)
{
    struct Case
    {
        unsigned long channel;
        bool shown;
    };
    const Case cases[] = {
        {0x40000000, false}, {0, false}, {0x1, true}, {0x50, true}, {0x204, true}, {0x40000001, true},
    };
    for (const Case& c : cases) {
        theLog->ClearLog();
        m_events.clear();
        // Drops what was captured so far and starts afresh, so the output read below belongs to
        // this case alone.
        testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        theLog->Printf(c.channel, "channel text\n");
        const std::string output = testing::internal::GetCapturedStderr();
        // Restarted at once so that m_capturing stays true to the facts for the destructor.
        testing::internal::CaptureStderr();
        EXPECT_EQ(output.empty(), !c.shown) << std::hex << c.channel;
        EXPECT_EQ(m_events.size(), c.shown ? 1u : 0u) << std::hex << c.channel;
        EXPECT_EQ(theLog->GetLinesHeld(), c.shown ? 2 : 1) << std::hex << c.channel;
    }
}

// A line feed ends a line and does not begin another: "only\n" gives one line, "\n\n" two empty
// ones and "" none.
TEST_F(LogSystemTest, TextIsSplitIntoLinesAtLineFeeds)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one\ntwo", {"one", "two"}},
        {"only\n", {"only"}},
        {"\n\n", {"", ""}},
        {"", {}},
        {"a\n\nb\n", {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        theLog->ClearLog();
        theLog->Printf("%s", c.text);
        EXPECT_EQ(Lines(), c.lines) << c.text;
    }
}

TEST_F(LogSystemTest, EmptyTextStillReachesDebugOutputAndEvent)
{
    theLog->Printf("%s", "");
    EXPECT_EQ(StopCapture(), "CONSOLE: \n");
    EXPECT_EQ(m_events, std::vector<std::string>{""});
    EXPECT_EQ(theLog->GetLinesHeld(), 1);
}

// "CONSOLE: " takes 9 of the 2047 bytes, which leaves 2038 letters and no room for the closing
// line feed.
TEST_F(LogSystemTest, TextIsCutAt2047BytesBeforeItGoesAnywhere)
{
    const std::string longText(3000, 'z');
    theLog->Printf("%s", longText.c_str());
    // The debug output formats "CONSOLE: " in front within the same limit.
    EXPECT_EQ(StopCapture(), "CONSOLE: " + std::string(2047 - 9, 'z'));
    EXPECT_EQ(m_events.at(0).size(), 2047u);
    EXPECT_EQ(Lines(), std::vector<std::string>{std::string(2047, 'z')});
}

TEST_F(LogSystemTest, ClearLeavesOneEmptyLightGreyLineAndFiresLogCleared)
{
    int cleared = 0;
    EventConnection connection = theEventSystem->Register("LogCleared", [&](const NamedParams&) { ++cleared; });
    theLog->Printf("a\nb\n");
    theLog->ClearLog();
    // The handler writes to a local by reference, and the fixture's destructor clears the log
    // again after that local is gone.
    connection.Disconnect();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(theLog->GetLinesHeld(), 1);
    EXPECT_EQ(theLog->m_printPosition, 0);
    EXPECT_EQ(theLog->GetHighestPrintLineNumber(), 0);
    EXPECT_EQ(theLog->GetLine(0).m_text, "");
    EXPECT_EQ(theLog->GetLine(0).m_colour, Rgba::LIGHTGREY);
}

TEST_F(LogSystemTest, MovingThePrintPositionIsClamped)
{
    theLog->Printf("1\n2\n3\n");
    // The view follows the newest line: slot 0 is the empty one, so three lines put it at 3.
    EXPECT_EQ(theLog->m_printPosition, 3);
    theLog->MoveLogPrintPosition(-1000);
    EXPECT_EQ(theLog->m_printPosition, 0);
    theLog->MoveLogPrintPosition(1000);
    EXPECT_EQ(theLog->m_printPosition, theLog->GetHighestPrintLineNumber());
    EXPECT_EQ(theLog->m_printPosition, 3);
}

TEST_F(LogSystemTest, EchoLogsItsArgumentsAsOneLine)
{
    theLog->EchoCommand("word");
    EXPECT_EQ(Lines(), std::vector<std::string>{"word"});
    EXPECT_EQ(StopCapture(), "CONSOLE: word\n");
    theLog->ClearCommand();
    EXPECT_EQ(theLog->GetLinesHeld(), 1);
}

TEST_F(LogSystemTest, TheRingWrapsAtItsWriteHeadWhateverTheView)
{
    // The empty line sits in slot 0, so these additions fill the remaining slots exactly, each
    // text equal to its slot's number.
    const int maximum = LogSystem::MAXIMUM_LINES;
    for (int i = 1; i < maximum; ++i)
        theLog->AddLineToBuffer(LogSystemLine{Rgba::WHITE, std::to_string(i)});
    EXPECT_EQ(theLog->GetLinesHeld(), maximum);
    EXPECT_EQ(theLog->m_printPosition, maximum - 1);

    theLog->AddLineToBuffer(LogSystemLine{Rgba::WHITE, "first overwrite"});
    EXPECT_EQ(theLog->GetLinesHeld(), maximum);
    EXPECT_EQ(theLog->m_printPosition, 0);
    // The highest line number counts on past the last slot, while the view's position goes back to
    // 0 with the write.
    EXPECT_EQ(theLog->GetHighestPrintLineNumber(), maximum);
    EXPECT_EQ(theLog->GetLine(0).m_text, "first overwrite");

    // A view scrolled past the held range (the line count keeps growing) must
    // not decide where the next line goes.
    theLog->MoveLogPrintPosition(maximum + 10);
    // Clamped to the highest line number, which is one past the last slot; GetLine still answers
    // with the last slot's text.
    EXPECT_EQ(theLog->m_printPosition, maximum);
    EXPECT_EQ(theLog->GetLine(theLog->m_printPosition).m_text, std::to_string(maximum - 1));
    theLog->AddLineToBuffer(LogSystemLine{Rgba::WHITE, "second overwrite"});
    EXPECT_EQ(theLog->GetLine(1).m_text, "second overwrite");
    EXPECT_EQ(theLog->m_printPosition, 1);

    // Nor may a view scrolled back make a newer line overwrite a recent one.
    theLog->MoveLogPrintPosition(-500);
    theLog->AddLineToBuffer(LogSystemLine{Rgba::WHITE, "third overwrite"});
    EXPECT_EQ(theLog->GetLine(2).m_text, "third overwrite");
    // Slot 3 is next to be overwritten and still holds its text from the first round.
    EXPECT_EQ(theLog->GetLine(3).m_text, "3");
    EXPECT_EQ(theLog->GetLinesHeld(), maximum);
    EXPECT_EQ(theLog->GetHighestPrintLineNumber(), maximum + 2);
}

TEST_F(LogSystemTest, ConcurrentLoggingNeverTearsALine)
{
    // Two lines a call make 4 * 300 * 2 = 2400, which must fit in the ring beside the empty line,
    // or Lines would miss some.
    constexpr int THREADS = 4;
    constexpr int LINES = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < LINES; ++i)
                theLog->Printf("thread %d line %d %s\nsecond half %d %d\n", t, i, std::string(100, 'a' + t).c_str(),
                               t, i);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    StopCapture();

    // Threads interleave freely, so the lines are compared as a set. Each text is unique, so equal
    // sizes also rule out lost or doubled lines.
    std::set<std::string> expected;
    for (int t = 0; t < THREADS; ++t) {
        for (int i = 0; i < LINES; ++i) {
            expected.insert("thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
                            std::string(100, static_cast<char>('a' + t)));
            expected.insert("second half " + std::to_string(t) + " " + std::to_string(i));
        }
    }
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(lines.size(), expected.size());
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), expected);
    // One event for each call, not for each line. The handler appends without a lock, so this
    // relies on the log delivering events one at a time.
    EXPECT_EQ(m_events.size(), static_cast<size_t>(THREADS * LINES));
    for (const std::string& event : m_events)
        EXPECT_EQ(event.back(), '\n');
}

// Standard error folds a cycle repeated a hundred times in a row as the log
// file does, and tells the count when another text comes or the program
// ends; the "Log" event and the line buffer get every text.
TEST_F(LogSystemTest, TheDebugOutputFoldsRepeatsAsTheLogFileDoes)
{
    for (int i = 0; i < 250; ++i)
        theLog->Printf("again\n");
    theLog->Printf("after\n");
    // 250 texts are 125 cycles of "one" and "two": 100 are written and 25 counted.
    for (int i = 0; i < 250; ++i)
        theLog->Printf(i % 2 ? "two\n" : "one\n");
    theLog->Printf(Rgba::RED, "one\n");
    // Has to come before the capture is read: the last count and the unfinished cycle's "one" are
    // still held back.
    theLog->WriteHeldBack();

    std::string expected;
    for (int i = 0; i < LogRepeatFolder::MOST_WRITTEN_REPEATS; ++i)
        expected += "CONSOLE: again\n";
    expected += "CONSOLE: (The line above came 150 more times.)\nCONSOLE: after\n";
    for (int i = 0; i < LogRepeatFolder::MOST_WRITTEN_REPEATS; ++i)
        expected += "CONSOLE: one\nCONSOLE: two\n";
    // A repeat begun but not finished is written out after the count.
    expected += "CONSOLE: (The 2 lines above came 25 more times.)\nCONSOLE: one\n";
    EXPECT_EQ(StopCapture(), expected);
    // 250 + 1 + 250 + 1 calls, none of them folded here.
    EXPECT_EQ(m_events.size(), 502u);
    EXPECT_EQ(Lines().size(), 502u);
    EXPECT_EQ(m_eventColours.back(), Rgba::RED);
}
