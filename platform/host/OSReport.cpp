/*
 * Formats printf-style messages straight to standard error and flushes the stream.
 */
#include "platform/host/OSReport.h"

#include <cstdarg>
#include <cstdio>

void OSReport(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}
