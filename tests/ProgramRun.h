#pragma once
// Runs a shell command and keeps its exit status and everything it printed
// (standard error included); the tests use it to run the built program.
#include <cstdio>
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
