#include "core/FireUnlessMemoryRunsOut.h"

#include "core/LogSystem.h"

void TellEventDroppedForMemory(const char* eventName) noexcept
{
    // Without memory the log still tells the line, on the standard error.
    theLog->Printf(Rgba::RED, "ERROR: The event '%s' was dropped: there is not enough memory for it.\n", eventName);
}
