/*
 * Checks how a failed assertion ends the process and what it prints, then how QuilException
 * carries, copies and rethrows its text. Each death test runs its failing statement in a child
 * process and matches the child's exit code and stderr, so the test program itself lives on. The
 * threadsafe style starts the test program afresh for that child instead of carrying on from a
 * bare fork. The exception tests run in the test process itself, so the one that listens to the
 * log has to unhook its handler again.
 */
#include "core/AssertionFailure.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/QuilException.h"
#include "files/SyntaxErrorException.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{
void FailWithLongMessage()
{
    const std::string longText(3000, 'm');
    QUIL_ASSERT(1 + 1 == 3, "AssertionTests", "%s", longText.c_str());
}
}

TEST(AssertionDeathTest, ReportIsFiveLinesThenShutdownAndExitCodeOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(QUIL_ASSERT(2 + 2 == 5, "Arithmetic", "sum was %d", 4), testing::ExitedWithCode(1),
                "^ASSERTION FAILURE:\nArithmetic\\([0-9]+\\):  \\(ALL BUILDS\\)\nExpression was: \\( 2 \\+ 2 == "
                "5\\)\n\n   sum was 4\n"
                // The application's shutdown ran after the report.
                "(.|\n)*::: Shutdown : Application \\(finished\\)");
}

TEST(AssertionDeathTest, MessageIsCutAt2047Characters)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The line breaks on both sides pin the count: with 2048 characters an m would stand where the
    // pattern wants the line break.
    EXPECT_EXIT(FailWithLongMessage(), testing::ExitedWithCode(1), "\n   m{2047}\n");
}

TEST(AssertionDeathTest, AnAssertionDuringTheReportsShutdownEndsWithMinusOneAndNoSecondReport)
{
    // An exit code of -1 reaches the parent as 255, as only its low eight bits are kept. The
    // closing $ allows nothing after the first shutdown line, so a second report would fail the
    // match.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The shutdown logs; a "Log" handler that fails stands for any check
    // failing while the application shuts down.
    EXPECT_EXIT(
        {
            theEventSystem->Register("Log", [](const NamedParams&) {
                QUIL_ASSERT(false, "ShutdownCode", "second failure");
            });
            QUIL_FAIL("FirstCode", "first failure");
        },
        testing::ExitedWithCode(255),
        "^ASSERTION FAILURE:\nFirstCode[^\n]*\n[^\n]*\n\n   first failure\n"
        "CONSOLE: ::: Shutdown : Application \\(starting\\)\n$");
}

TEST(AssertionDeathTest, AWorkerThreadReportsAndEndsTheProcessWithoutTheShutdown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Were only the worker to end, join would return and the statement would finish alive, which
    // fails the test. The $ straight after the message rules out any shutdown output.
    EXPECT_EXIT(
        {
            std::thread worker([] { QUIL_FAIL("Worker", "failed on a worker"); });
            worker.join();
        },
        testing::ExitedWithCode(1), "^ASSERTION FAILURE:\nWorker[^\n]*\n[^\n]*\n\n   failed on a worker\n$");
}

TEST(QuilException, MessageTitleAndSetMessage)
{
    QuilException error("the message", "The Title");
    EXPECT_STREQ(error.what(), "the message");
    EXPECT_EQ(error.GetMessage(), "the message");
    EXPECT_EQ(error.GetTitle(), "The Title");
    error.SetMessage("context:\n" + error.GetMessage());
    EXPECT_STREQ(error.what(), "context:\nthe message");
    EXPECT_EQ(error.GetTitle(), "The Title");
}

TEST(QuilException, RaiseThrowsAPlainCopy)
{
    const SyntaxErrorException syntax("bad text");
    // The subclass handler has to stand first. Behind the base handler it would never be reached,
    // and a kept type would go unnoticed.
    try {
        syntax.raise();
        FAIL();
    } catch (const SyntaxErrorException&) {
        FAIL() << "a subclass that does not override raise loses its type";
    } catch (const QuilException& copy) {
        EXPECT_EQ(copy.GetMessage(), "bad text");
        EXPECT_EQ(copy.GetTitle(), "Syntax Error");
    }
}

TEST(QuilException, ShowLogsInRedAsLiteralTextAndRethrows)
{
    std::string text;
    Rgba colour;
    EventConnection connection = theEventSystem->Register("Log", [&](const NamedParams& params) {
        params.GetParam("Text", &text);
        params.GetParam("Color", &colour);
    });
    testing::internal::CaptureStderr();
    try {
        try {
            // The percent signs would be taken as conversions if the message were used as a
            // format; the comparison of the logged text below shows that they are not.
            throw QuilException("100% broken %s", "Title");
        } catch (QuilException& error) {
            error.SetMessage("While loading: " + error.GetMessage());
            error.Show();
        }
        FAIL() << "Show must rethrow";
    } catch (const QuilException& passedOn) {
        EXPECT_EQ(passedOn.GetMessage(), "While loading: 100% broken %s");
    }
    testing::internal::GetCapturedStderr();
    // The handler writes to text and colour by reference, so it must be gone before these locals
    // are.
    connection.Disconnect();
    EXPECT_EQ(text, "While loading: 100% broken %s");
    EXPECT_EQ(colour, Rgba::RED);
}
