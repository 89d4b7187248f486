/*
 * Tests how console commands are registered, first on InternalCommand objects held directly, then
 * through QuilCommand handles that tie a command to their own lifetime. The handle tests start and
 * shut down the whole console, so each runs in a child process that the parent judges by its exit
 * code and error output. Order matters there: handles made before StartConsole are queued, those
 * made after it register at once, and those made after ShutDownSystems are refused.
 */
#include "console/InternalCommand.h"
#include "console/QuilCommand.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ConsoleTestSupport;

namespace
{
TEST(InternalCommand, HelpLinesFollowTheirTexts)
{
    // An empty text drops its own line and leaves the other alone: with no help but a usage,
    // PrintHelp logs nothing and PrintHelpWithUsage logs the usage line by itself.
    const struct
    {
        std::string help;
        std::string usage;
        std::vector<LogEntry> help_only;
        std::vector<LogEntry> with_usage;
    } rows[] = {
        {"Do it", "Name <x>", {White("  Name  -  Do it\n")}, {White("  Name  -  Do it\n"), White("      Name <x>\n")}},
        {"Do it", "", {White("  Name  -  Do it\n")}, {White("  Name  -  Do it\n")}},
        {"", "Name <x>", {}, {White("      Name <x>\n")}},
        {"", "", {}, {}},
    };
    LogRecorder log;
    for (const auto& row : rows) {
        const InternalCommand command("Name", {}, {}, row.help, row.usage);
        command.PrintHelp();
        EXPECT_EQ(log.Take(), row.help_only) << row.help << "/" << row.usage;
        command.PrintHelpWithUsage();
        EXPECT_EQ(log.Take(), row.with_usage) << row.help << "/" << row.usage;
    }
}

TEST(InternalCommand, RegisterReplacesHandlerAndTextsButKeepsTheCompletion)
{
    int calls = 0;
    InternalCommand command(
        "Name", [&calls](const std::string&) { ++calls; },
        [](const std::string& typed) { return std::vector<std::string>{typed + "!"}; }, "help", "usage");
    command.Execute("x");
    EXPECT_EQ(calls, 1);
    // Register takes no completion, so the old one stays. The handler is now empty, and running
    // the command must do nothing: calls stays at 1.
    command.Register({}, "", "");
    command.Execute("x");
    EXPECT_EQ(calls, 1);
    LogRecorder log;
    command.PrintHelpWithUsage();
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(command.HandleCustomTabCompletion("a"), std::vector<std::string>{"a!"});
    EXPECT_TRUE(InternalCommand("Bare").HandleCustomTabCompletion("a").empty());
}

// Handles declared before the command system starts queue their commands;
// the first of a name wins; a handle destroyed early takes its command along;
// after the shutdown, destroying a handle touches nothing.
void RunRegistrationLifecycle()
{
    // Results are gathered here because this runs in a child process, where the parent sees
    // nothing but the exit code. Exit therefore has to be the last step.
    Checks checks;
    std::string ran;
    auto first = std::make_unique<QuilCommand>("TestEarly", [&ran](const std::string&) { ran += "first"; },
                                               InternalCommand::Completion(), "", "");
    auto second = std::make_unique<QuilCommand>("TESTEARLY", [&ran](const std::string&) { ran += "second"; },
                                                InternalCommand::Completion(), "", "");
    checks.True(first->GetCommand() != nullptr, "the first of a name is queued");
    checks.True(second->GetCommand() == nullptr, "the second of a name is not");
    // Destroying the refused handle must leave the command of the first in the queue; that "first"
    // is run below shows it.
    second.reset();
    auto dropped = std::make_unique<QuilCommand>("TestDropped", [&ran](const std::string&) { ran += "dropped"; },
                                                 InternalCommand::Completion(), "", "");
    dropped.reset();

    TempFolder data;
    TempFolder save;
    TestApplication application({});
    StartConsole(data, save);
    // Had the dropped handle left its command in the queue, ran would end as "firstdropped".
    theCommandSystem->ExecuteCommand("testEarly", "");
    theCommandSystem->ExecuteCommand("TestDropped", "");
    checks.Equal(ran, "first", "the queued command runs; the dropped one is gone");

    const QuilCommand late("TestEARLY", {}, {}, "", "");
    checks.True(late.GetCommand() == nullptr, "a registered name is taken");
    {
        const QuilCommand scoped("TestScoped", {}, {}, "", "");
        checks.True(theCommandSystem->FindInternalCommand("testscoped") == scoped.GetCommand(),
                    "registered at once after start-up");
    }
    checks.True(theCommandSystem->FindInternalCommand("TestScoped") == nullptr, "removed with its handle");

    theSubsystemManager.ShutDownSystems();
    first.reset();
    checks.Exit();
}

TEST(QuilCommand, RegistrationFollowsTheCommandSystemsLife)
{
    // The threadsafe style starts the test program anew for the child, so its registration queue
    // is still open even if other tests have already started a console in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunRegistrationLifecycle(), testing::ExitedWithCode(0), "");
}

void DeclareAfterShutdown()
{
    TempFolder data;
    TempFolder save;
    TestApplication application({});
    StartConsole(data, save);
    theSubsystemManager.ShutDownSystems();
    // The declaration itself must end the process with code 1; if it returned, the child would not
    // exit as expected and the test would fail.
    const QuilCommand tooLate("TestTooLate", {}, {}, "", "");
}

TEST(QuilCommand, DeclaringAfterTheQueueClosedIsAnAssertion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DeclareAfterShutdown(), testing::ExitedWithCode(1),
                "Trying to register a global command 'TestTooLate' after registration is over.");
}
}
