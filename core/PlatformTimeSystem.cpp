#include "core/PlatformTimeSystem.h"

#include "console/CommandSubsystem.h"
#include "console/GameVarBool.h"
#include "core/AssertionFailure.h"
#include "core/Clock.h"
#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "core/TimeSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
const double DEBUG_TIMESCALE_LADDER[] = {0.0, 0.02, 0.2, 1.0, 2.0, 4.0, 8.0};
constexpr int DEBUG_TIMESCALE_RUNGS = 7;

// One verbose log line per frame with the master clock's time and step.
GameVarBool gv_LogFrameTimes("LogFrameTimes", false);

Clock* ApplicationClock()
{
    return theTimeSystem.DoesExist() ? theTimeSystem->GetApplicationClock() : nullptr;
}
}

PlatformTimeSystem::~PlatformTimeSystem() = default;

void PlatformTimeSystem::Startup()
{
    m_systemMasterClock = new Clock(nullptr);
    m_applicationClock = new Clock(m_systemMasterClock);
    m_applicationClock->SetMinimumDeltaSeconds(0.0);
    m_applicationClock->SetMaximumDeltaSeconds(APPLICATION_MAXIMUM_DELTA_SECONDS);
    m_lastRealTimeSeconds = GetRealTimeSeconds();

    theCommandSystem->RegisterCommand(
        "ApplicationTimescale", Command_ApplicationTimescale,
        "Set the global timescale multiplier for the application; usage is: ApplicationTimescale <timeSpeedMultiplier>",
        "");
}

void PlatformTimeSystem::Update()
{
    QUIL_ASSERT(m_systemMasterClock->GetTimescale() == 1.0, "PlatformTimeSystem",
                "PlatformTimeSystem::Update() - System Master Clock had its timescale changed; this is not permitted!");

    const double now = GetRealTimeSeconds();
    m_systemMasterClock->AdvanceTime(now - m_lastRealTimeSeconds);
    m_lastRealTimeSeconds = now;

    if (gv_LogFrameTimes.Get()) {
        const std::string line = FormatFrameTimes(m_systemMasterClock->GetCurrentTimeSeconds(),
                                                  m_systemMasterClock->GetLastDeltaSeconds());
        theLog->Printf(LogSystem::VERBOSE_CHANNEL, "%s", line.c_str());
    }
}

std::string PlatformTimeSystem::FormatFrameTimes(double timeSeconds, double stepSeconds)
{
    // The rate shown stays between 1 and 1000 fps, whatever the step.
    std::string line;
    Sprintf(line, "Frame start time = %.2f sec, frame length = %.2f ms (%.2f fps)\n", timeSeconds,
            stepSeconds * 1000.0, 1.0 / std::clamp(stepSeconds, 0.001, 1.0));
    return line;
}

// Deleting the master clock first makes the application clock a root, and
// deleting that makes any clock still below it a root in turn.
void PlatformTimeSystem::Shutdown()
{
    delete m_systemMasterClock;
    m_systemMasterClock = nullptr;
    delete m_applicationClock;
    m_applicationClock = nullptr;
}

void PlatformTimeSystem::OnDebugApplicationTimescaleAdjust(int steps) const
{
    if (steps == 0)
        return;
    const double timescale = m_applicationClock->GetTimescale();
    for (int rung = 0; rung < DEBUG_TIMESCALE_RUNGS; ++rung) {
        const double value = DEBUG_TIMESCALE_LADDER[rung];
        int target;
        if (timescale == value)
            target = rung + steps;
        else if (value > timescale)
            // Between two rungs: one step up lands on this rung, one step
            // down on the rung below the scale.
            target = steps < 0 ? rung + steps : rung - 1 + steps;
        else
            continue;
        target = std::clamp(target, 0, DEBUG_TIMESCALE_RUNGS - 1);
        m_applicationClock->SetTimescale(DEBUG_TIMESCALE_LADDER[target]);
        return;
    }
    m_applicationClock->SetTimescale(DEBUG_TIMESCALE_LADDER[DEBUG_TIMESCALE_RUNGS - 1]);
}

void Command_ApplicationTimescale(const std::string& arguments)
{
    Clock* clock = ApplicationClock();
    if (!clock)
        return;
    if (arguments.empty()) {
        theLog->Printf("ApplicationTimescale is currently %gx normal speed\n", clock->GetTimescale());
        return;
    }
    // Text that is no number reads as 0 and stops the game's time. An
    // infinite scale would turn a real step of 0 into NaN and poison every
    // clock below, so only finite scales are taken; like a negative one, any
    // other is ignored.
    const double timescale = std::atof(arguments.c_str());
    if (!(timescale >= 0.0) || !std::isfinite(timescale))
        return;
    clock->SetTimescale(timescale);
    theLog->Printf("Setting ApplicationTimescale to %gx normal speed\n", timescale);
}
