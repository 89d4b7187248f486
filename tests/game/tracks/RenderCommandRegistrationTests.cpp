/*
 * Runs the render console commands end to end in a child process: the game registers them, command
 * strings flip the switches, and a small queue shows what a frame would still draw. The console
 * has to be started before the game registers, because the commands are looked up and run through
 * theCommandSystem. Checks gathers the outcomes, and the exit code is what the test in the parent
 * process sees.
 */
#include "console/CommandSubsystem.h"
#include "game/flow/TheGame.h"
#include "game/tracks/RenderQueue.h"
#include "game/tracks/SceneRenderPass.h"
#include "game/tracks/Track.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

using namespace ConsoleTestSupport;

namespace
{
// Counts its draws in the caller's int, so the count outlives the queue and its commands, which
// last for one frame.
class PassFourCommand : public RenderQueue::RenderCommand
{
public:
    explicit PassFourCommand(int& drawn) : m_drawn(drawn) {}
    void Draw() const override { ++m_drawn; }
    SceneRenderPass GetPass() const override { return RENDER_PASS_MIDGROUND_BELOW_BALLS; }
    float GetDepth() const override { return 0.0f; }

private:
    int& m_drawn;
};

// The game registers its render commands with their help texts; typed at the
// console they switch what the next frame draws.
void RunRenderCommandsFromTheConsole()
{
    Checks checks;
    TempFolder data;
    TempFolder save;
    TestApplication application({});
    StartConsole(data, save);
    TheGame game;
    game.RegisterCommands();

    LogRecorder log;
    for (const char* name : {"TogglePass", "ToggleGroup", "TogglePathSections"}) {
        const InternalCommand* command = theCommandSystem->FindInternalCommand(name);
        checks.True(command != nullptr, std::string(name) + " is registered");
        if (command)
            command->PrintHelpWithUsage();
    }
    checks.Equal(log.TakeText(),
                 "  TogglePass  -  Turns a render pass on or off, just type 'TogglePass' with no args for list of all "
                 "passes and their states.\n"
                 "  ToggleGroup  -  Turns a render group on or off, just type 'ToggleGroup' with no args for list of "
                 "all groups and their states.\n"
                 "  TogglePathSections  -  Toggles the drawing of debug path sections (but not names)\n",
                 "help texts, no usage");

    int drawn = 0;
    const auto frame = [&drawn] {
        RenderQueue queue;
        queue.Enqueue<PassFourCommand>(drawn);
        RemoveDebugStuffFromQueue(queue);
        queue.Render();
        queue.Clear();
    };
    // Typed in lower case, yet it must reach the command registered as TogglePass.
    theCommandSystem->ExecuteCommandString("togglepass MidgroundBelowBalls");
    frame();
    checks.Equal(drawn, 0, "the pass switched off from the console");
    theCommandSystem->ExecuteCommandString("TogglePass AllOn");
    frame();
    checks.Equal(drawn, 1, "all passes back on");
    theCommandSystem->ExecuteCommandString("ToggleGroup");
    checks.Contains(log.TakeText(), ">>>>Pieces:    On", "the group list");

    // Read first, so the check holds whatever state the flag starts in.
    const bool drawPathSections = g_drawPathSections;
    theCommandSystem->ExecuteCommandString("TogglePathSections");
    checks.Equal(g_drawPathSections, !drawPathSections, "the path sections' drawing flipped");

    theSubsystemManager.ShutDownSystems();
    checks.Exit();
}
}

TEST(RenderCommands, RegisteredByTheGameAndRunFromTheConsole)
{
    // The threadsafe style starts the test binary afresh for the child, so the switches and
    // subsystems changed there don't touch the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunRenderCommandsFromTheConsole(), testing::ExitedWithCode(0), "");
}
