/*
 * Moves a virtual tick counter by chosen amounts and checks what the time system makes of it: the
 * real step on the master clock, the scaled and bounded step on the application clock, and the
 * console commands that act on them. The console subsystems live for the whole suite, while the
 * time system is created and destroyed around each fixture test. The last tests cover the host
 * time base itself, two of them by running the whole program with environment settings and reading
 * its output.
 */
#include "console/CommandSubsystem.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/Clock.h"
#include "core/TimeSystem.h"
#include "platform/host/HostTimeBase.h"
#include "tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// The time system over the host's virtual time base, whose ticks the tests
// move by exact amounts: an injected real clock.
class TimeSystemTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite. The command system has to be up before any
    // SetUp, because the time system names it as a startup requirement.
    static void SetUpTestSuite()
    {
        HostTimeBase::SetVirtualTime(true);
        // The casts give both list elements the same pointer type, which the braced list needs for
        // its type to be deduced.
        for (SubsystemBaseParent* holder : {static_cast<SubsystemBaseParent*>(&theGameVarManager),
                                            static_cast<SubsystemBaseParent*>(&theCommandSystem)}) {
            holder->Create();
            holder->Startup();
        }
    }

    static void TearDownTestSuite()
    {
        // Takes the holders down in the reverse of the order in which they were started.
        for (SubsystemBaseParent* holder : {static_cast<SubsystemBaseParent*>(&theCommandSystem),
                                            static_cast<SubsystemBaseParent*>(&theGameVarManager)}) {
            holder->Shutdown();
            holder->DoDestroy();
        }
        HostTimeBase::SetVirtualTime(false);
    }

    void SetUp() override
    {
        theTimeSystem.Create();
        theTimeSystem.Startup();
    }

    void TearDown() override
    {
        // Switches the setting off again after LogFrameTimesLine, while the command system can
        // still carry out the command.
        Command("LogFrameTimes", "false");
        theTimeSystem.Shutdown();
        theTimeSystem.DoDestroy();
    }

    static Clock& Master() { return *theTimeSystem->GetSystemMasterClock(); }
    static Clock& Application() { return *theTimeSystem->GetApplicationClock(); }

    // Plays one frame: the ticks move first, then Update reads them. Seconds are rounded to whole
    // ticks, so 0.016 s at 60.75 MHz is 972000 ticks. A negative argument moves the time base
    // back.
    static void Frame(double realSeconds)
    {
        HostTimeBase::AdvanceVirtualTicks(std::llround(realSeconds * HostTimeBase::TICKS_PER_SECOND));
        theTimeSystem.Update();
    }

    // Runs a command and returns what it logged.
    static std::string Command(const std::string& name, const std::string& arguments)
    {
        ::testing::internal::CaptureStderr();
        theCommandSystem->ExecuteCommand(name, arguments);
        return ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(TimeSystemTest, StartupBoundsTheApplicationClockUnderTheMaster)
{
    EXPECT_EQ(Application().GetParentClock(), &Master());
    EXPECT_EQ(Master().GetParentClock(), nullptr);
    EXPECT_EQ(Master().GetTimescale(), 1.0);
    EXPECT_EQ(Application().GetTimescale(), 1.0);
    EXPECT_EQ(theTimeSystem.GetSubsystemName(), "Time System");
    EXPECT_EQ(theTimeSystem.GetUpdateQueuePosition(), 0);
    ASSERT_EQ(theTimeSystem.GetStartupRequirements().size(), 1u);
    EXPECT_EQ(theTimeSystem.GetStartupRequirements()[0], &theCommandSystem);
}

TEST_F(TimeSystemTest, RealStepsAdvanceBothClocks)
{
    // 100 steps of 0.016 s add up to 1.6 s. The sums get a wider tolerance than the single step
    // because rounding errors add up.
    for (int i = 0; i < 100; ++i)
        Frame(0.016);
    EXPECT_NEAR(Application().GetLastDeltaSeconds(), 0.016, 1e-12);
    EXPECT_NEAR(Application().GetCurrentTimeSeconds(), 1.6, 1e-9);
    EXPECT_NEAR(Master().GetCurrentTimeSeconds(), 1.6, 1e-9);
}

TEST_F(TimeSystemTest, StallReachesTheGameAsOneShortStep)
{
    // The master clock takes the whole 2 seconds, but the application clock takes at most 0.05 s
    // per frame. The second check is exact because the result is the limit itself and not a
    // computed product.
    Frame(2.0);
    EXPECT_NEAR(Master().GetLastDeltaSeconds(), 2.0, 1e-12);
    EXPECT_EQ(Application().GetLastDeltaSeconds(), 0.05);
}

TEST_F(TimeSystemTest, TimeBaseGoingBackwardsNeverRunsGameTimeBackwards)
{
    // The master clock follows the time base backwards, while the application step is held at 0.
    // This is the first frame after startup, so the application time is still 0.
    Frame(-1.0);
    EXPECT_NEAR(Master().GetLastDeltaSeconds(), -1.0, 1e-12);
    EXPECT_EQ(Application().GetLastDeltaSeconds(), 0.0);
    EXPECT_EQ(Application().GetCurrentTimeSeconds(), 0.0);
}

TEST_F(TimeSystemTest, ApplicationTimescaleCommand)
{
    EXPECT_EQ(Command("ApplicationTimescale", "0.5"), "CONSOLE: Setting ApplicationTimescale to 0.5x normal speed\n");
    Frame(0.016);
    EXPECT_NEAR(Application().GetLastDeltaSeconds(), 0.008, 1e-12);
    EXPECT_EQ(Command("ApplicationTimescale", ""), "CONSOLE: ApplicationTimescale is currently 0.5x normal speed\n");

    // A negative scale is refused without any output, and the earlier 0.5 stays.
    EXPECT_EQ(Command("ApplicationTimescale", "-2"), "");
    EXPECT_EQ(Application().GetTimescale(), 0.5);

    // Text that isn't a number reads as 0, which is an accepted scale and stops the application
    // clock.
    EXPECT_EQ(Command("ApplicationTimescale", "fast"), "CONSOLE: Setting ApplicationTimescale to 0x normal speed\n");
    EXPECT_EQ(Application().GetTimescale(), 0.0);

    // Four times 1/60 s is about 0.067 s, although the real step is only 0.017 s. Getting 0.05
    // shows that the limit applies after scaling.
    Command("ApplicationTimescale", "4");
    for (int i = 0; i < 3; ++i) {
        Frame(1.0 / 60);
        EXPECT_EQ(Application().GetLastDeltaSeconds(), 0.05);
    }
}

// An infinite scale times a real step of 0 would be NaN in every clock.
TEST_F(TimeSystemTest, ApplicationTimescaleTakesFiniteValuesOnly)
{
    Command("ApplicationTimescale", "2");
    // 1e999 is too large for a double and so counts as infinite like the spelled-out forms. Each
    // of these is refused silently and the scale stays at 2.
    for (const char* text : {"inf", "INFINITY", "1e999", "nan", "-inf"}) {
        EXPECT_EQ(Command("ApplicationTimescale", text), "") << text;
        EXPECT_EQ(Application().GetTimescale(), 2.0) << text;
    }
    // A zero step comes first, since it is the one that would turn an infinite scale into NaN. The
    // next step is 0.01 s times 2, so 0.02 s.
    Frame(0.0);
    Frame(0.01);
    EXPECT_NEAR(Application().GetLastDeltaSeconds(), 0.02, 1e-12);
    EXPECT_TRUE(std::isfinite(Application().GetCurrentTimeSeconds()));
}

TEST_F(TimeSystemTest, LogFrameTimesLine)
{
    EXPECT_EQ(PlatformTimeSystem::FormatFrameTimes(12.5, 0.0165),
              "Frame start time = 12.50 sec, frame length = 16.50 ms (60.61 fps)\n");
    // A frame of 0.5 ms would be 2000 fps, but the rate shown stops at 1000. The 2-second frame
    // below would be 0.5 fps and shows 1. The frame length is printed unbounded in both.
    EXPECT_EQ(PlatformTimeSystem::FormatFrameTimes(1.0, 0.0005),
              "Frame start time = 1.00 sec, frame length = 0.50 ms (1000.00 fps)\n");
    EXPECT_EQ(PlatformTimeSystem::FormatFrameTimes(3.0, 2.0),
              "Frame start time = 3.00 sec, frame length = 2000.00 ms (1.00 fps)\n");

    // The variable is a console setting; the line goes to the verbose
    // channel, which only the developer log file records.
    EXPECT_EQ(Command("LogFrameTimes", "1").find("ERROR"), std::string::npos);
    ::testing::internal::CaptureStderr();
    // With the setting on, the frame writes its line, yet nothing may reach stderr.
    Frame(0.0165);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(TimeSystemTest, DebugLadder)
{
    struct Case
    {
        double from;
        int steps;
        double expected;
    };
    // A step goes to the next rung in its direction, even from a value between rungs: 3 goes up to
    // 4 or down to 2. Several steps climb one rung each, so 1 by 3 passes 2 and 4 to reach 8. The
    // ends are 0 and 8, where further steps stay, and 10 comes back to 8 either way. Zero steps
    // leave an in-between value such as 0.5 alone.
    const Case cases[] = {
        {1.0, 1, 2.0},   {1.0, -1, 0.2},  {8.0, 1, 8.0},   {0.0, -1, 0.0},  {0.5, 1, 1.0},
        {0.5, -1, 0.2},  {0.01, -1, 0.0}, {0.01, 1, 0.02}, {10.0, -1, 8.0}, {10.0, 1, 8.0},
        {0.5, 0, 0.5},   {1.0, 3, 8.0},   {1.0, -9, 0.0},  {3.0, 1, 4.0},   {3.0, -1, 2.0},
    };
    for (const Case& c : cases) {
        Application().SetTimescale(c.from);
        theTimeSystem->OnDebugApplicationTimescaleAdjust(c.steps);
        EXPECT_EQ(Application().GetTimescale(), c.expected) << "from " << c.from << " by " << c.steps;
    }
}

TEST_F(TimeSystemTest, ShutdownLeavesClocksBelowTheApplicationClockAsRoots)
{
    // A child of the application clock that outlives it. Shutdown must detach it, or it would keep
    // a pointer to a destroyed parent; the time it has gathered stays.
    Clock game(&Application());
    Frame(0.02);
    theTimeSystem.Shutdown();
    EXPECT_EQ(game.GetParentClock(), nullptr);
    EXPECT_NEAR(game.GetCurrentTimeSeconds(), 0.02, 1e-12);
    // The command outlives the clocks and must not reach them.
    EXPECT_EQ(Command("ApplicationTimescale", "3"), "");
    // TearDown shuts the system down once more, so it is started again first.
    theTimeSystem->Startup();
}

TEST(TimeSystemDeathTest, MasterClockTimescaleMustStayOne)
{
    // The subsystems are created inside the tested statement, so only the child process is changed
    // by them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            theCommandSystem.Create();
            theCommandSystem.Startup();
            theTimeSystem.Create();
            theTimeSystem.Startup();
            theTimeSystem->GetSystemMasterClock()->SetTimescale(2.0);
            theTimeSystem.Update();
        },
        ::testing::ExitedWithCode(1),
        "System Master Clock had its timescale changed; this is not permitted!");
}

TEST(HostTimeBase, VirtualTimeMovesOneVideoFrameAtEachRetrace)
{
    HostTimeBase::SetVirtualTime(true);
    // 60.75 MHz times 1001/60000 is 1013512.5 ticks, and the half is rounded up.
    const int64_t ntscFrame = HostTimeBase::GetVirtualFrameTicks();
    EXPECT_EQ(ntscFrame, 1013513);  // 1001/60000 s at 60.75 MHz, rounded
    const int64_t start = HostTimeBase::GetTicks();
    HostTimeBase::OnRetrace();
    EXPECT_EQ(HostTimeBase::GetTicks() - start, ntscFrame);

    // A new period counts from the next retrace on: 1/50 s adds 1215000 ticks. Setting the period
    // back moves no ticks by itself, and it leaves the shared state as other tests expect it.
    HostTimeBase::SetVideoFramePeriod(1.0 / 50.0);
    HostTimeBase::OnRetrace();
    EXPECT_EQ(HostTimeBase::GetTicks() - start, ntscFrame + HostTimeBase::TICKS_PER_SECOND / 50);
    HostTimeBase::SetVideoFramePeriod(1001.0 / 60000.0);
    EXPECT_EQ(HostTimeBase::GetTicks() - start, ntscFrame + HostTimeBase::TICKS_PER_SECOND / 50);

    // Real time ignores the retrace and never goes backwards.
    HostTimeBase::SetVirtualTime(false);
    const int64_t real = HostTimeBase::GetTicks();
    HostTimeBase::OnRetrace();
    EXPECT_GE(HostTimeBase::GetTicks(), real);
}
}

TEST(HostTimeBase, AVirtualTimeSettingOtherThanZeroOrOneIsRefused)
{
    // A writable array, because mkdtemp replaces the X characters in place with the name it picks.
    char saves[] = "/tmp/zarel3-time-XXXXXX";
    ASSERT_TRUE(mkdtemp(saves));
    // The dummy SDL drivers let the program run without a display or a sound device.
    const ProgramRun run = RunShellCommand(
        std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=abc QUIL_SAVE_DIR='") + saves +
        "' '" + QUIL_ZAREL3_PATH + "' -Quit");
    // Removed before the checks, so the directory is gone even when one of them fails.
    std::filesystem::remove_all(saves);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Host settings: ignoring QUIL_VIRTUAL_TIME=\"abc\" (not a value it takes); keeping "
                              "the default"),
              std::string::npos)
        << run.output;
}

TEST(HostTimeBase, ARandomSeedThatIsNotAPlainDecimalNumberIsRefused)
{
    struct Case
    {
        const char* setting;
        bool isRefused;
    };
    // 4294967295 is the largest unsigned 32-bit value and is accepted; one more is refused. So are
    // a sign and trailing letters, which a lenient number parser would let through.
    const Case cases[] = {{"4294967295", false}, {"-3", true}, {"12x", true}, {"4294967296", true}};
    for (const Case& c : cases) {
        char saves[] = "/tmp/zarel3-seed-XXXXXX";
        ASSERT_TRUE(mkdtemp(saves));
        const ProgramRun run = RunShellCommand(
            std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_RANDOM_SEED='") +
            c.setting + "' QUIL_SAVE_DIR='" + saves + "' '" + QUIL_ZAREL3_PATH + "' -Quit");
        std::filesystem::remove_all(saves);
        // The status is 1 for the accepted seed as well, so it says nothing about refusal. Only
        // the message checked below tells the cases apart.
        EXPECT_EQ(run.status, 1) << c.setting << "\n" << run.output;
        const std::string refusal = std::string("Host settings: ignoring QUIL_RANDOM_SEED=\"") + c.setting +
                                    "\" (not a value it takes); keeping the default";
        EXPECT_EQ(run.output.find(refusal) != std::string::npos, c.isRefused) << c.setting << "\n" << run.output;
    }
}
