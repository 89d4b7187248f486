#include "core/AssertionFailure.h"

#include "core/Application.h"
#include "core/DataFileMemory.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <thread>

namespace
{
// Static initialisers run on the main thread.
const std::thread::id s_mainThreadId = std::this_thread::get_id();
}

// Weak, so that a fuzz target can put its own report in its place
// (fuzz/FuzzFatalReport.h); the program has no other.
__attribute__((weak)) void AssertionFailure(int line, const char* sourceName, const char* buildTag,
                                            const char* expression, const char* format, ...)
{
    // Atomic, so that two threads failing at once cannot both report.
    static std::atomic<bool> assertionInProgress = false;
    if (assertionInProgress.exchange(true))
        return;

    char message[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    message[sizeof message - 1] = '\0';

    std::cerr << "ASSERTION FAILURE:" << std::endl
              << sourceName << "(" << line << "):  (" << buildTag << ")" << std::endl
              << "Expression was: ( " << expression << ")" << std::endl
              << std::endl
              << "   " << message << std::endl;

    // The shutdown sequence belongs to the main thread: run from a worker it
    // would tear subsystems down under the main thread's feet. A worker only
    // reports and ends the process (the log is flushed after every text).
    // So does a report of memory run out on any thread: the shutdown would
    // need memory, and would write the settings over.
    if (std::this_thread::get_id() != s_mainThreadId || DataFileMemory::IsEndingTheGame()) {
        std::fflush(nullptr);
        std::_Exit(1);
    }

    if (theApplication) {
        theApplication->RequestShutdown(false);
        theApplication->CheckForShutdownRequest();
    }
    std::exit(1);
}
