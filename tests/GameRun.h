#pragma once
// The game run whole, headless and in virtual time, on a folder of the
// test's own: its save folder (profiles, settings, the log), its input
// script and the frames it dumps.
#include "tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

inline std::string ReadWholeFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// Each line found after the one before it.
inline void ExpectInOrder(const std::string& text, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = text.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << text;
        if (found != std::string::npos)
            at = found;
    }
}

inline size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The screens a log says were pushed, in order, each followed by a space.
inline std::string PushedScreens(const std::string& log)
{
    const std::string pushing = "pushing screen ";
    std::string pushed;
    for (size_t at = log.find(pushing); at != std::string::npos; at = log.find(pushing, at + 1)) {
        const size_t name = at + pushing.size();
        pushed += log.substr(name, log.find('\n', name) - name) + " ";
    }
    return pushed;
}

// Input-script lines that open the developer console at a time, type the
// command and run it, and close the console.
inline std::string ConsoleCommand(double at, const std::string& command)
{
    char lines[256];
    std::snprintf(lines, sizeof lines,
                  "%.2f key press 13\n%.2f key release 13\n%.2f text %s\n%.2f key press 41\n"
                  "%.2f key release 41\n%.2f key press 13\n%.2f key release 13\n",
                  at, at + 0.05, at + 0.2, command.c_str(), at + 0.4, at + 0.45, at + 0.6, at + 0.65);
    return lines;
}

class GameRunFolder
{
public:
    // Named after the kind of run, the process and the running test, so
    // that tests run side by side never share one.
    explicit GameRunFolder(const std::string& kind)
        : m_path(std::filesystem::temp_directory_path() / ("quil-" + kind + "-" + std::to_string(getpid()) + "-" +
                                                           TestName()))
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~GameRunFolder() { std::filesystem::remove_all(m_path); }
    GameRunFolder(const GameRunFolder&) = delete;
    GameRunFolder& operator=(const GameRunFolder&) = delete;

    // A script file whose times count from the program's start, with the
    // listed frames dumped into an emptied frames folder. The options
    // follow the program's name; `environment` adds "NAME='value' " pairs.
    ProgramRun Run(const std::string& scriptPath, const std::string& frames,
                   const std::string& options = "-Developer 1", const std::string& environment = "",
                   int timeoutSeconds = 200) const
    {
        std::filesystem::remove_all(m_path / "frames");
        std::filesystem::create_directories(m_path / "frames");
        return RunShellCommand(environment +
                               "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_SAVE_DIR='" +
                               Save().string() + "' QUIL_INPUT_SCRIPT='" + scriptPath + "' QUIL_DUMP_FRAMES='" +
                               (m_path / "frames").string() + ":" + frames + "' timeout " +
                               std::to_string(timeoutSeconds) + " '" QUIL_ZAREL3_PATH "' " + options);
    }

    // A script's text whose times, like the frame numbers, count from the
    // title (Boot).
    ProgramRun RunFromTitle(const std::string& script, const std::string& frames,
                            const std::string& options = "-Developer 1", const std::string& environment = "") const
    {
        std::ofstream(m_path / "script.txt") << Boot::Skip(script);
        return Run((m_path / "script.txt").string(), Boot::Frames(frames), options, environment);
    }

    // A dumped frame, numbered from the program's start.
    std::string Frame(int number) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", number);
        return (m_path / "frames" / name).string();
    }
    std::string FrameFromTitle(int number) const { return Frame(number + Boot::FRAMES); }

    std::string Log() const { return ReadWholeFile(Save() / "Logs" / "application.log"); }
    std::filesystem::path Save() const { return m_path / "save"; }
    const std::filesystem::path& Path() const { return m_path; }

private:
    // A parameterised test's name holds a slash.
    static std::string TestName()
    {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        return name;
    }

    std::filesystem::path m_path;
};
