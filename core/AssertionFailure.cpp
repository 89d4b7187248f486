#include "core/AssertionFailure.h"

#include "core/Application.h"

#include <cstdarg>
#include <cstdio>
#include <iostream>

void AssertionFailure(int line, const char* sourceName, const char* buildTag,
                      const char* expression, const char* format, ...)
{
    static bool assertionInProgress = false;
    if (assertionInProgress)
        return;
    assertionInProgress = true;

    char message[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);

    std::cerr << "ASSERTION FAILURE:" << std::endl
              << sourceName << "(" << line << "):  (" << buildTag << ")" << std::endl
              << "Expression was: ( " << expression << ")" << std::endl
              << std::endl
              << "   " << message << std::endl;

    if (theApplication) {
        theApplication->RequestShutdown(false);
        theApplication->CheckForShutdownRequest();
    }
    std::exit(1);
}
