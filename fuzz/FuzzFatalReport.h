#pragma once
// Included by exactly one file of a target whose readers end the program
// with the engine's report on a damaged file of the game's data: that is
// what they are meant to do, so here the report is an exception the target
// catches, and the next input runs. Any other way out (an uncaught
// exception, a sanitizer report, a hang) is still a finding.
#include "core/AssertionFailure.h"
#include "core/QuilException.h"

#include <cstdarg>

namespace FuzzSupport
{
struct FatalReport
{
};

// Runs one read; the engine's report on bad data, or the exception a reader
// refuses it with, ends it.
template <class Read>
void Try(Read read)
{
    try {
        read();
    } catch (const QuilException&) {
    } catch (const FatalReport&) {
    }
}
}

void AssertionFailure(int, const char*, const char*, const char*, const char*, ...)
{
    throw FuzzSupport::FatalReport();
}
