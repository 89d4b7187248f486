#pragma once
// The time system ("Time System") owns the root of the program's clock tree:
// the system master clock, which real time advances once per frame, and its
// child the application clock, whose step is the real step times the
// application time scale, bounded to [0, 0.05] s. Every game clock hangs
// below the application clock, so a stall reaches the game as one short step
// and game time never runs backwards. Read the master clock only where real
// time matters.
//
// Its update position is the lowest, so it runs last in a frame: every other
// update sees the clocks as they stood at the end of the previous frame.
//
// The platform class supplies the real time (GetRealTimeSeconds); only
// differences of two readings are used.
#include "core/SubsystemImplementation.h"

#include <string>

class Clock;

class PlatformTimeSystem : public SubsystemImplementation
{
public:
    ~PlatformTimeSystem() override;

    void Startup() override;
    void ThreadedLoadAfterStartup() override {}
    void PrepareForShutdown() override {}
    void Shutdown() override;
    void Update() override;

    virtual double GetRealTimeSeconds() const = 0;

    Clock* GetApplicationClock() const { return m_applicationClock; }
    Clock* GetSystemMasterClock() const { return m_systemMasterClock; }

    // Moves the application time scale the given number of rungs along the
    // debug ladder 0, 0.02, 0.2, 1, 2, 4, 8 (positive is faster).
    void OnDebugApplicationTimescaleAdjust(int steps) const;

    // The line that "LogFrameTimes" writes each frame (on the verbose
    // channel) for the master clock's time and last step.
    static std::string FormatFrameTimes(double timeSeconds, double stepSeconds);

    static constexpr double APPLICATION_MAXIMUM_DELTA_SECONDS = 0.05;

private:
    Clock* m_systemMasterClock = nullptr;
    Clock* m_applicationClock = nullptr;
    double m_lastRealTimeSeconds = 0.0;
};

// "ApplicationTimescale [scale]": reports the application time scale, or sets
// it to a finite value of 0 or more. May run on the loading thread.
void Command_ApplicationTimescale(const std::string& arguments);
