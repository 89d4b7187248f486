#pragma once
// Helpers of the console tests: a record of what the log printed, with
// colours; temporary game-data and save folders; an application whose
// command line a test chooses; and the console's subsystems started in this
// process (command system, game variable manager, file system and the
// configuration file loader).
//
// The console's registries are process-wide and can start only once per
// process: tests that go through start-up or shutdown themselves run in a
// child process (EXPECT_EXIT with the "threadsafe" style, which starts the
// test program afresh) and report their failures through Checks.
#include "console/CommandSubsystem.h"
#include "console/ConfigFileLoader.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/Application.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Rgba.h"
#include "core/SubsystemManager.h"
#include "files/FileSystem.h"
#include "tests/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace ConsoleTestSupport
{
using FileTestSupport::TempFolder;

// One Printf: its text and its colour by name ("red", "white", "grey",
// "yellow").
struct LogEntry
{
    std::string colour;
    std::string text;
    bool operator==(const LogEntry&) const = default;
};

inline std::ostream& operator<<(std::ostream& stream, const LogEntry& entry)
{
    return stream << entry.colour << ":\"" << entry.text << "\"";
}

inline LogEntry Red(const std::string& text) { return {"red", text}; }
inline LogEntry White(const std::string& text) { return {"white", text}; }
inline LogEntry Grey(const std::string& text) { return {"grey", text}; }
inline LogEntry Yellow(const std::string& text) { return {"yellow", text}; }

// Records every Printf from its construction to its destruction, on any
// thread, through the log's "Log" event.
class LogRecorder
{
public:
    LogRecorder()
    {
        m_connection = theEventSystem->Register("Log", [this](const NamedParams& params) {
            std::string text;
            Rgba colour;
            params.GetParam("Text", &text);
            params.GetParam("Color", &colour);
            const std::string name = colour == Rgba::RED         ? "red"
                                     : colour == Rgba::WHITE     ? "white"
                                     : colour == Rgba::LIGHTGREY ? "grey"
                                     : colour == Rgba::YELLOW    ? "yellow"
                                                                 : "other";
            std::lock_guard<std::mutex> lock(m_mutex);
            m_entries.push_back({name, text});
        });
    }
    ~LogRecorder() { m_connection.Disconnect(); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<LogEntry> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<LogEntry> entries;
        entries.swap(m_entries);
        return entries;
    }

    // Everything printed, joined.
    std::string TakeText()
    {
        std::string text;
        for (const LogEntry& entry : Take())
            text += entry.text;
        return text;
    }

private:
    EventConnection m_connection;
    std::mutex m_mutex;
    std::vector<LogEntry> m_entries;
};

// An application that runs nothing itself; a test sets its command line
// (option names and argument texts, in pairs) and makes it the program's.
class TestApplication : public Application
{
public:
    explicit TestApplication(std::vector<std::string> commandLine)
    {
        m_commandLine = std::move(commandLine);
        theApplication = this;
    }

protected:
    bool PlatformStartup() override { return true; }
    int PlatformRunMainLoop() override { return 0; }
    void PlatformRunFrame() override {}
};

// The console's subsystems over a game-data and a save folder of the test's
// choosing (the host folders are read from the environment when the file
// system starts). The loader's threaded load is left to the test.
inline void StartConsole(const TempFolder& data, const TempFolder& save)
{
    setenv("QUIL_DATA_DIR", data.Path().c_str(), 1);
    setenv("QUIL_SAVE_DIR", save.Path().c_str(), 1);
    theSubsystemManager.RequestSubsystems({&theConfigFileLoader});
    theSubsystemManager.CreateSystems();
    theSubsystemManager.StartUpSystems();
}

// Failures of a child process: each is written to the standard error
// stream, and Exit ends the child with 1 when there was one, else 0.
class Checks
{
public:
    template <class A, class B>
    void Equal(const A& actual, const B& expected, const std::string& what)
    {
        if (actual == expected)
            return;
        std::ostringstream message;
        message << "CHECK FAILED: " << what << ": got \"" << actual << "\", expected \"" << expected << "\"\n";
        Fail(message.str());
    }
    void True(bool condition, const std::string& what)
    {
        if (!condition)
            Fail("CHECK FAILED: " + what + "\n");
    }
    void Contains(const std::string& text, const std::string& part, const std::string& what)
    {
        if (text.find(part) == std::string::npos)
            Fail("CHECK FAILED: " + what + ": \"" + part + "\" not found in:\n" + text + "\n");
    }
    void Lacks(const std::string& text, const std::string& part, const std::string& what)
    {
        if (text.find(part) != std::string::npos)
            Fail("CHECK FAILED: " + what + ": \"" + part + "\" found in:\n" + text + "\n");
    }
    [[noreturn]] void Exit() const
    {
        std::fflush(stderr);
        std::_Exit(m_failed ? 1 : 0);
    }

private:
    void Fail(const std::string& message)
    {
        m_failed = true;
        std::fputs(message.c_str(), stderr);
    }

    bool m_failed = false;
};
}
