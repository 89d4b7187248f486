#pragma once
#include "core/ImplicitSingleton.h"
#include "core/Rgba.h"

// The engine's one log. Every text goes through theLog->Printf; a text
// without a channel goes on channel 0x1 in light grey.
class LogSystem
{
public:
    static constexpr unsigned long DEFAULT_CHANNEL = 0x1;
    static constexpr unsigned long VERBOSE_CHANNEL = 0x40000000;

    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Printf(const Rgba& colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void Printf(unsigned long channel, const char* format, ...) __attribute__((format(printf, 3, 4)));

private:
    void VPrintf(unsigned long channel, const Rgba& colour, const char* format, va_list args);

    unsigned long m_enabledChannels = ~VERBOSE_CHANNEL;
};

extern ImplicitSingleton<LogSystem> theLog;
