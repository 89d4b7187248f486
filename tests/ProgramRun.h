#pragma once
// Runs a shell command and keeps its exit status and everything it printed
// (standard error included); the tests use it to run the built program.
#include <cstdio>
#include <exception>
#include <string>
#include <sys/wait.h>

struct ProgramRun
{
    int status = -1;
    std::string output;
};

inline ProgramRun RunShellCommand(const std::string& command)
{
    ProgramRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// An input script with every timed line moved on by the seconds given
// (to the millisecond); comments and blank lines stay as they are.
inline std::string MoveScriptTimes(const std::string& script, double seconds)
{
    std::string moved;
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string::npos)
            end = script.size();
        const std::string line = script.substr(start, end - start);
        size_t used = 0;
        double time = 0.0;
        try {
            time = std::stod(line, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used > 0) {
            char shifted[32];
            std::snprintf(shifted, sizeof shifted, "%.3f", time + seconds);
            moved += shifted + line.substr(used) + "\n";
        } else {
            moved += line + "\n";
        }
        start = end + 1;
    }
    return moved;
}

// The game's way to its title: a press that ends the start screen after its
// first second, the splash screen, the cross-fade into the loading screen
// and the loading screen's fade over the title. Scripts and frame numbers
// written from the title on are moved past it with these. The press comes
// late enough for a loading thread slowed by a busy machine to have begun
// the start screen a second before it, so that every run takes the press.
namespace Boot
{
constexpr double SECONDS = 12.0;
constexpr int FRAMES = 720;  // at 60 frames a second

// The press that ends the start screen, then every timed line moved on.
inline std::string Skip(const std::string& script)
{
    return "3.0 press 2\n3.05 release 2\n" + MoveScriptTimes(script, SECONDS);
}

// A comma-separated list of frame numbers, each moved on.
inline std::string Frames(const std::string& list)
{
    std::string moved;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        if (!moved.empty())
            moved += ",";
        moved += std::to_string(std::stoi(list.substr(start, end - start)) + FRAMES);
        start = end + 1;
    }
    return moved;
}
}
