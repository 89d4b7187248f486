/*
 * Checks the engine's own game variables: their defaults, which of them are archived, their report
 * texts and the version string. The last test checks that change events stay silent until the
 * configuration file loader has started. It sets variables and starts subsystems in a child
 * process, so the values that the other tests read are left alone.
 */
#include "console/CommandSubsystem.h"
#include "console/ConfigFileLoader.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/EngineGameVars.h"
#include "core/EventSystem.h"
#include "core/SubsystemManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
TEST(EngineGameVars, DefaultsAndArchiveFlags)
{
    EXPECT_EQ(gv_detailLevel.Get(), 1.0f);
    EXPECT_FALSE(gv_developer.Get());
    EXPECT_FALSE(gv_showFPS.Get());
    EXPECT_TRUE(gv_ReportMemoryUsage.Get());
    EXPECT_TRUE(gv_detailLevel.IsArchived());
    EXPECT_FALSE(gv_developer.IsArchived());
    EXPECT_FALSE(gv_showFPS.IsArchived());
    EXPECT_FALSE(gv_ReportMemoryUsage.IsArchived());
    EXPECT_EQ(gv_detailLevel.GetReport(), "DetailLevel 1 Default 1 (No description)");
    // This report ends in a single blank with no description after it, unlike the other two.
    EXPECT_EQ(gv_developer.GetReport(), "Developer false ");
    EXPECT_EQ(gv_ReportMemoryUsage.GetReport(), "ReportMemoryUsage true (No description)");
}

TEST(EngineGameVars, VersionText)
{
    EXPECT_EQ(GetBuildNumber(), 5);
    // The whole string has to match. The day may begin with a blank, the way __DATE__ pads days
    // below ten.
    EXPECT_THAT(GetVersionString(),
                ::testing::MatchesRegex("Zarel 3: .+ \\(Build #5\\) [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}, "
                                        "[0-9]{2}:[0-9]{2}:[0-9]{2}"));
}

// The change events wait for the configuration file loader, like every
// game variable's change function. Start-up happens once per process, hence
// the child process.
void SetSwitchesBeforeAndAfterTheLoader()
{
    int developerChanges = 0;
    int showFPSChanges = 0;
    theEventSystem->Register("DeveloperChanged", [&developerChanges](const NamedParams&) { ++developerChanges; });
    theEventSystem->Register("ShowFPSChanged", [&showFPSChanges](const NamedParams&) { ++showFPSChanges; });
    // These three calls come before the start-up and must raise no event; exit code 2 tells the
    // parent that one came too early.
    gv_developer.Set(true);
    gv_developer.Set(false);
    gv_showFPS.SetFromString("1");
    if (developerChanges != 0 || showFPSChanges != 0)
        std::_Exit(2);

    // Nothing is written, but keep the file system away from the user's own
    // save folder all the same.
    const std::string folder = (std::filesystem::temp_directory_path() / "quil-engine-vars-test").string();
    // Set before the systems are created, so that start-up already finds the folder.
    setenv("QUIL_SAVE_DIR", folder.c_str(), 1);
    theSubsystemManager.RequestSubsystems({&theConfigFileLoader});
    theSubsystemManager.CreateSystems();
    theSubsystemManager.StartUpSystems();
    // The variable was last set to false above, yet by the end exactly one event must have been
    // counted for it.
    gv_developer.Set(false);
    theCommandSystem->ExecuteCommand("ShowFPS", "false");
    // Leaves at once, without running static destructors or exit handlers. Code 3 means that the
    // counts are wrong, so the parent can tell it from an early event.
    std::_Exit(developerChanges == 1 && showFPSChanges == 1 ? 0 : 3);
}

TEST(EngineGameVars, ChangeEventsFireOnceTheLoaderIsReady)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The empty pattern accepts any output; only the exit code decides.
    EXPECT_EXIT(SetSwitchesBeforeAndAfterTheLoader(), testing::ExitedWithCode(0), "");
}
}
