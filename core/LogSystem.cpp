#include "core/LogSystem.h"

#include <cstdarg>
#include <cstdio>

ImplicitSingleton<LogSystem> theLog;

void LogSystem::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrintf(DEFAULT_CHANNEL, Rgba::LIGHTGREY, format, args);
    va_end(args);
}

void LogSystem::Printf(const Rgba& colour, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrintf(DEFAULT_CHANNEL, colour, format, args);
    va_end(args);
}

void LogSystem::Printf(unsigned long channel, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrintf(channel, Rgba::LIGHTGREY, format, args);
    va_end(args);
}

void LogSystem::VPrintf(unsigned long channel, const Rgba&, const char* format, va_list args)
{
    if (!(channel & m_enabledChannels))
        return;
    char buffer[2048];
    vsnprintf(buffer, sizeof buffer, format, args);
    fprintf(stderr, "CONSOLE: %s", buffer);
}
