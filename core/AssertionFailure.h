#pragma once
#include <cstdlib>

// Reports a failed check on the standard error stream, shuts the application
// down and ends the program with exit code 1. Returns only when a report is
// already in progress (an assertion failing inside that shutdown).
void AssertionFailure(int line, const char* sourceName, const char* buildTag,
                      const char* expression, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// The call-site pattern: report, and end with -1 should the report return.
#define QUIL_ASSERT(condition, sourceName, ...)                                          \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            AssertionFailure(__LINE__, sourceName, "ALL BUILDS", #condition, __VA_ARGS__); \
            std::exit(-1);                                                                \
        }                                                                                 \
    } while (0)

// The same for a failure with no expression to show.
#define QUIL_FAIL(sourceName, ...)                                               \
    do {                                                                          \
        AssertionFailure(__LINE__, sourceName, "ALL BUILDS", "", __VA_ARGS__);   \
        std::exit(-1);                                                            \
    } while (0)
