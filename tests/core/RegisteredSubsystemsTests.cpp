/*
 * Holds the order in which the game's registered subsystems are created, updated and shut down to
 * two written tables. One test asks the manager in this process; the other runs the whole game
 * with "-Quit" and reads the order back from its output. Both compare with the same creation
 * table, so a subsystem that is added or moved has to be entered in both tables and in the count
 * the second test looks for.
 */
#include "core/SubsystemBaseParent.h"
#include "core/SubsystemManager.h"
#include "core/ThreadSystem.h"
#include "tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Names = std::vector<std::string>;

// The registered subsystems in creation order.
const char* const CREATION_NAMES[] = {
    "TheThreadSystem", "GameVarManager", "CommandSystem", "FileSystem", "GameVar/Command .cfg file loader",
    "The Profile System", "Video System", "Input System", "Renderer System", "Texture System", "Animation System",
    "Effect System", "Time System", "FmodExSoundSystem", "UI System", "Cursor System", "Bind System",
    "Developer Console System", "Font System", "SoundSystem2D", "GameRenderWindow", "TheGame", "Stats system",
    "Powerups", "Zarel3 Profile Data",
};

// The same subsystems in each frame's update order.
const char* const UPDATE_NAMES[] = {
    "GameRenderWindow", "Renderer System", "Video System", "TheGame", "Font System", "The Profile System",
    "FileSystem", "Zarel3 Profile Data", "CommandSystem", "Texture System", "Animation System", "Effect System",
    "GameVar/Command .cfg file loader", "FmodExSoundSystem", "UI System", "Powerups", "Bind System",
    "Developer Console System", "Stats system", "SoundSystem2D", "GameVarManager", "TheThreadSystem",
    "Cursor System", "Input System", "Time System",
};

// Vectors rather than the arrays, so that one EXPECT_EQ compares length, names and order together
// and prints both lists when they differ.
const Names CREATION_ORDER(std::begin(CREATION_NAMES), std::end(CREATION_NAMES));
const Names UPDATE_ORDER(std::begin(UPDATE_NAMES), std::end(UPDATE_NAMES));

Names NamesOf(const std::vector<SubsystemBaseParent*>& holders)
{
    Names names;
    for (const SubsystemBaseParent* holder : holders)
        names.push_back(holder->GetSubsystemName());
    return names;
}

TEST(RegisteredSubsystems, CreationAndUpdateOrdersAreTheTables)
{
    // The registration is handed over once in a process, so a further test here that asked for it
    // again would get an empty queue.
    theSubsystemManager.RequestAutoRegisteredSubsystems();
    EXPECT_EQ(NamesOf(theSubsystemManager.GetAllSubsystems()), CREATION_ORDER);
    theSubsystemManager.CreateSystems();
    // Read after CreateSystems and before any startup: the update order is already settled by
    // then.
    EXPECT_EQ(NamesOf(theSubsystemManager.GetUpdateList()), UPDATE_ORDER);
    theSubsystemManager.DestroySystems();

    // Without the game's registration only the thread system takes part.
    theSubsystemManager.RequestSubsystems({&theThreadSystem});
    EXPECT_EQ(NamesOf(theSubsystemManager.GetAllSubsystems()), Names{"TheThreadSystem"});
    theSubsystemManager.DestroySystems();
}

ProgramRun RunTheGame(const std::string& arguments)
{
    // A save folder of its own: "Quit" archives the game variables there.
    char saveFolder[] = "/tmp/zarel3-registered-XXXXXX";
    // mkdtemp writes the name it chose over the X's, so saveFolder has to be a writable array.
    if (!mkdtemp(saveFolder))
        return {-1, "mkdtemp failed"};
    const ProgramRun run = RunShellCommand(std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_SAVE_DIR='") +
                                           saveFolder + "' '" + QUIL_ZAREL3_PATH + "' " + arguments);
    std::filesystem::remove_all(saveFolder);
    return run;
}

TEST(RegisteredSubsystems, QuitStartsAllTwentyFiveInOrderAndJoinsTheLoadingThread)
{
    const ProgramRun run = RunTheGame("-Quit");
    EXPECT_EQ(run.status, 1) << run.output;

    Names started;
    const std::string marker = "Starting up subsystem '";
    // Each name runs from behind the marker to the next quote: "Starting up subsystem 'TheGame'"
    // gives "TheGame".
    for (std::size_t at = run.output.find(marker); at != std::string::npos; at = run.output.find(marker, at + 1)) {
        const std::size_t begin = at + marker.size();
        started.push_back(run.output.substr(begin, run.output.find('\'', begin) - begin));
    }
    EXPECT_EQ(started, CREATION_ORDER) << run.output;
    EXPECT_NE(run.output.find("Finished starting up 25 requested subsystems."), std::string::npos) << run.output;

    // The thread system prepares for shutdown last and shuts down last.
    const std::string last = "Shutting down subsystem 'TheThreadSystem'";
    const std::size_t lastShutdown = run.output.rfind("Shutting down subsystem '");
    // Must end the test here: compare() throws when it is given npos as a position.
    ASSERT_NE(lastShutdown, std::string::npos) << run.output;
    EXPECT_EQ(run.output.compare(lastShutdown, last.size(), last), 0) << run.output;
}
}
