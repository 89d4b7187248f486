/*
 * Checks how effect files become definitions and what happens to them on a reload. The first tests
 * load the fixture folder and look at the parsed definitions and the red log text; the later ones
 * play effects and reload underneath them, on one thread and then on two. The rule behind the
 * reload tests is that a definition must outlive the sparks made from it, so a reload has to end
 * the playing effects before it replaces the definitions. The last two tests run in child
 * processes, one because of a start-up that can happen once, the other because it ends the
 * process.
 */
#include "EffectTestSupport.h"

#include "console/CommandSubsystem.h"
#include "core/EventSystem.h"
#include "core/Rgba.h"
#include "files/LocalizedString.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace EffectTestSupport;
using ConsoleTestSupport::LogRecorder;

namespace
{
// Taking the log empties it, so a test that looks for several messages must call this once and
// search the saved text. Entries of other colours are dropped.
std::string RedText(LogRecorder& log)
{
    std::string text;
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        if (entry.colour == "red")
            text += entry.text + "\n";
    return text;
}

std::vector<std::string> ComponentNames(const EffectDefinition& definition)
{
    std::vector<std::string> names;
    for (const auto& component : definition.GetComponents())
        names.push_back(component->GetName());
    return names;
}

using EffectFileTest = EffectTest;

TEST_F(EffectFileTest, TheGrammarGivesVersionVariablesAndComponentsInFileOrder)
{
    // The pattern selects files by extension. The count includes refused files: Sparkle,
    // Unversioned, Empty, the two twins and the eight refused ones make 13.
    EXPECT_EQ(theEffectSystem->LoadEffectDefinitions(QuilPath("GameDataPath", "effects/"), ".+\\.effect"), 13u);

    const EffectDefinition* sparkle = theEffectSystem->GetEffectByName("sPARKLE");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->GetName(), "Sparkle");
    EXPECT_EQ(sparkle->GetVersionNumber(), 2);
    // Keywords and kind words in any case.
    EXPECT_EQ(ComponentNames(*sparkle), (std::vector<std::string>{"core", "trail"}));
    // Compares addresses: a component must refer to the very definition that is kept, not to a
    // temporary one used while parsing.
    EXPECT_EQ(&sparkle->GetComponents()[1]->GetEffectDefinition(), sparkle);
    Rgba tint;
    EXPECT_EQ(sparkle->GetVariables().GetParam("Tint", &tint), NamedParams::PARAM_FOUND);
    EXPECT_EQ(tint, Rgba(255, 128, 0, 200));
    LocalizedString plain;
    EXPECT_EQ(sparkle->GetVariables().GetParam("plain", &plain), NamedParams::PARAM_FOUND);
    EXPECT_EQ(plain, LocalizedString("Hello"));

    const EffectDefinition* unversioned = theEffectSystem->GetEffectByName("Unversioned");
    ASSERT_NE(unversioned, nullptr);
    // Version 1 still loads with its components; it merely draws a warning, which the next test
    // looks for.
    EXPECT_EQ(unversioned->GetVersionNumber(), 1);
    EXPECT_EQ(ComponentNames(*unversioned), std::vector<std::string>{"only"});

    // Text after the definition block is never read.
    ASSERT_NE(theEffectSystem->GetEffectByName("Empty"), nullptr);
    EXPECT_TRUE(theEffectSystem->GetEffectByName("Empty")->GetComponents().empty());

    // Same name in two folders: both load, the first in path order answers.
    EXPECT_EQ(ComponentNames(*theEffectSystem->GetEffectByName("twin")), std::vector<std::string>{"first"});
    // An unknown or empty name gives null here without a placeholder, so callers have to check.
    EXPECT_EQ(theEffectSystem->GetEffectByName("NotAnEffect"), nullptr);
    EXPECT_EQ(theEffectSystem->GetEffectByName(""), nullptr);
}

// Every refused file is reported in red with its file (and line, where the
// fault has one), keeps its name and has no components; the others still load.
TEST_F(EffectFileTest, RefusedFilesAreReportedAndKeptWithoutComponents)
{
    // Goes into the temporary folder, which shares the path name with the fixture folder, so the
    // same load meets it. At 3000000 bytes it is over the limit of 2097152.
    m_data.WriteOfSize("effects/Huge.effect", 3'000'000);
    LogRecorder log;
    theEffectSystem->ThreadedLoadAfterStartup();
    const std::string red = RedText(log);
    // One that cannot be read at all is named, not just missing when played.
    EXPECT_NE(red.find("ERROR: Effect file 'effects/Huge.effect' could not be read: it holds 3000000 bytes, more "
                       "than the 2097152 a text file may hold; the effect 'Huge' is missing."),
              std::string::npos)
        << red;
    // A file that could not be read leaves no definition at all. The refused files below were
    // read, so they do leave one, though an empty one.
    EXPECT_EQ(theEffectSystem->GetEffectByName("Huge"), nullptr);

    const struct
    {
        const char* name;
        const char* message;
    } cases[] = {
        {"Ancient",
         "Failed to load effect file \"GameDataPath:/effects/Ancient.effect\"; this file is of an older version "
         "(Version 0) which is no longer supported.\nEffect files prior to Version 1 will not load.\nThis build "
         "supports effect files up to Version 2.\n\nThis effect file will not be loaded; playing this effect will do "
         "nothing."},
        {"Future",
         "Failed to load effect file \"GameDataPath:/effects/Future.effect\"; this file is of a newer version "
         "(Version 3) than the one supported by this build!\nThis build supports effect files up to Version 2.\n\n"
         "This effect file will not be loaded; playing this effect will do nothing."},
        {"NoDefinition",
         "Failed to load effect file \"GameDataPath:/effects/NoDefinition.effect\"; effect files must have an "
         "\"EffectDefinition\" block\n(even an empty one) in order to be valid."},
        {"BadBlock", "Parse error in effects/BadBlock.effect, line 5: unknown effect definition block type \"Emitter\""},
        {"BadKind", "Parse error in effects/BadKind.effect, line 5: unknown EffectComponent type \"Lightning\""},
        {"BadVariable", "Parse error in effects/BadVariable.effect, line 5: bad variable declaration \"&Speed\""},
        {"BrokenSyntax", "Syntax error at the end of \"effects/BrokenSyntax.effect\": Couldn't find expected '}'"},
        {"BadSpark", "A spark's life must not be negative."},
    };
    // The messages are searched for in the whole red text, so the order in which the files load
    // does not matter. The one for BadSpark is thrown by the constructor of TestSparkDefinition,
    // which shows that an error raised inside a component is also caught and logged, and leaves
    // the definition without components.
    for (const auto& c : cases) {
        EXPECT_NE(red.find(c.message), std::string::npos) << c.name << " in:\n" << red;
        const EffectDefinition* definition = theEffectSystem->GetEffectByName(c.name);
        ASSERT_NE(definition, nullptr) << c.name;
        EXPECT_TRUE(definition->GetComponents().empty()) << c.name;
    }
    EXPECT_NE(red.find("%%% EffectsSystem %%% Warning: effect \"Unversioned\" was loaded, but it uses an obsolete "
                       "effect file format (Version 1; latest is Version 2)."),
              std::string::npos);
    // A file of the latest version must not draw the warning about obsolete formats, nor any other
    // red text with its quoted name.
    EXPECT_EQ(red.find("\"Sparkle\""), std::string::npos);
    EXPECT_NE(theEffectSystem->GetEffectByName("Sparkle"), nullptr);
}

TEST_F(EffectFileTest, AReloadEndsEveryPlayingEffectAndReadsTheFolderAgain)
{
    theEffectSystem->ThreadedLoadAfterStartup();
    EffectEmitter first(Vector2(0, 0), 0.0);
    EffectEmitter second(Vector2(0, 0), 0.0);
    first.PlayEffect("Sparkle", nullptr);
    second.PlayEffect("Unversioned", nullptr);
    int cooked = 0;
    // The handler counts in a local variable, so the reload can be seen to raise the event exactly
    // once.
    EventConnection connection =
        theEventSystem->Register("CookAssets", [&cooked](const NamedParams&) { ++cooked; });
    m_data.Write("effects/Late.effect", "Version 2\nEffectDefinition { EffectComponent TestSpark \"late\" { life 1 } }");
    TakeCalls();

    theEffectSystem->Command_ReloadEffects("ignored words");
    // Disconnected before the second reload further down, which therefore does not count.
    connection.Disconnect();
    EXPECT_EQ(cooked, 1);
    EXPECT_EQ(first.GetEffectCount(), 0u);
    EXPECT_EQ(second.GetEffectCount(), 0u);
    // The effects go emitter by emitter, in the order the emitters were made. Recording a delete
    // reads the spark's definition, so the definitions must still exist at this point.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"core delete", "trail delete", "only delete"}));
    ASSERT_NE(theEffectSystem->GetEffectByName("Late"), nullptr);
    // Sparkle was read again, not kept twice.
    EXPECT_EQ(theEffectSystem->GetEffectByName("Sparkle")->GetComponents().size(), 2u);

    // The emitters stay registered and usable.
    second.PlayEffect("late", nullptr);
    EXPECT_EQ(second.GetEffectCount(), 1u);
    {
        // This emitter is destroyed while its effect is playing. It must leave the register then,
        // or the next reload would reach for an object that no longer exists.
        EffectEmitter gone(Vector2(0, 0), 0.0);
        gone.PlayEffect("Late", nullptr);
    }
    theEffectSystem->Command_ReloadEffects("");
    EXPECT_EQ(second.GetEffectCount(), 0u);
}

// A loading thread plays effects on the emitters of the objects it builds
// while the main thread may reload the files.
TEST_F(EffectFileTest, PlaysOnAnotherThreadAndReloadsExcludeEachOther)
{
    theEffectSystem->ThreadedLoadAfterStartup();
    LogRecorder log;
    // Neither thread records: an emitter's instances may outlive their
    // definitions once it has left the register, as long as nothing reads them.
    g_recordSparkCalls = false;
    std::atomic<bool> stop = false;
    std::atomic<int> checkRequested = 0;
    std::atomic<int> checkDone = 0;
    std::atomic<int> plays = 0;
    // Keeps making emitters and playing up to 20 effects on each, so reloads fall between plays as
    // well as around the making and destroying of emitters.
    std::thread loader([&] {
        while (!stop) {
            EffectEmitter emitter(Vector2(0, 0), 0.0);
            for (int i = 0; i < 20 && !stop; ++i) {
                emitter.PlayEffect("Sparkle", nullptr);
                ++plays;
                // While the main thread waits for the answer, every playing
                // spark checks that its definition is alive.
                const int round = checkRequested;
                // The two numbers differ while the main thread waits, and it starts no further
                // reload until checkDone catches up. The step below therefore runs with no reload
                // under way.
                if (round != checkDone) {
                    emitter.AdvanceTime(0.01);
                    checkDone = round;
                }
            }
        }
    });
    constexpr int ROUNDS = 40;
    // Each round reloads first and asks for the check afterwards, so the sparks are examined after
    // the definitions have been replaced. The next round waits for the answer.
    for (int round = 1; round <= ROUNDS; ++round) {
        theEffectSystem->Command_ReloadEffects("");
        checkRequested = round;
        while (checkDone != round)
            std::this_thread::yield();
    }
    // Set after the last answer has come in, and the thread is joined before its results are read.
    stop = true;
    loader.join();

    // Each of the 40 answers follows a play of its own, so a higher number means that the loader
    // also played between the checks.
    EXPECT_GT(plays, ROUNDS);
    EXPECT_EQ(g_sparkStepsOnDeadDefinitions, 0);
    // A play must not see the moment in a reload when the definitions are gone. Other red text,
    // such as the warning about Version 1, is expected.
    EXPECT_EQ(RedText(log).find("Unknown effect definition"), std::string::npos);
}

// The command system starts once per process, so this runs in a child.
TEST_F(EffectFileTest, StartupRegistersTheReloadCommand)
{
    // The threadsafe style runs the test program afresh for the child, so no threads or state of
    // the parent are carried over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [] {
        // Failed expectations in a child do not reach the parent, so the outcome is collected here
        // and passed on as the exit code.
        ConsoleTestSupport::Checks checks;
        theCommandSystem.DoCreate();
        theCommandSystem->Startup();
        theEffectSystem->Startup();
        checks.True(theCommandSystem->FindInternalCommand("reloadeffects") != nullptr, "the command");
        EffectEmitter emitter(Vector2(0, 0), 0.0);
        theEffectSystem->ThreadedLoadAfterStartup();
        emitter.PlayEffect("Sparkle", nullptr);
        // Written in another case than the name looked up above; the command has to be found all
        // the same and end the effect playing.
        theCommandSystem->ExecuteCommandString("ReloadEffects");
        checks.Equal(emitter.GetEffectCount(), 0u, "effects after the command");
        checks.True(theEffectSystem->GetEffectByName("Sparkle") != nullptr, "Sparkle after the command");
        checks.Exit();
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

// A plain TEST, because the fixture would create the effect system whose absence is being tested.
TEST(EffectEmitterDeathTest, AnEmitterNeedsTheEffectSystem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(EffectEmitter(Vector2(0, 0), 0.0), testing::ExitedWithCode(1),
                "An effect emitter was made before the effect system exists.");
}
}
