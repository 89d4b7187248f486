/*
 * Checks how a placeable's script block is read and then played. The fixture's Scripted builds a
 * placeable, puts the text through ParseBuffer and PlaceableActionsParser, and hands the placeable
 * back. The tests then step it with Update, fire events at it through theEventSystem, and look at
 * its position, rotation, sequence or the PlayEffect events it sends out. Complaints about bad
 * text are compared with the recorded log, line numbers included. The last test builds placeables
 * on a second thread while the first one fires events.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/ParseBuffer.h"
#include "files/SyntaxErrorException.h"
#include "game/flow/GameEventList.h"
#include "game/scenery/PlaceableActionsParser.h"
#include "game/scenery/ScriptedPlaceable.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenery/PlaceableTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using TrackTestSupport::EventRecorder;

namespace
{
// Names the buffer's text in messages; Red and Orange append the same name, so the expected
// entries follow it.
const char* const SCRIPTED_FILE_NAME = "maps/Oasis/Placeables.txt";

// Placeables made through Scripted live until TearDown, so in a test that makes several the
// earlier ones are still there while the later ones run.
class ScriptedPlaceableTest : public PlaceableTestSupport::PlaceableTest
{
protected:
    void SetUp() override
    {
        PlaceableTest::SetUp();
        // Two sections of 100 units in a row: "A" runs from x 0 to 100 and "B" from 100 to 200.
        // Dock therefore lies where they meet.
        Build(TrackTestSupport::Chain({100, 100}));
        m_namedPoints["Dock"] = Vector2(100, 0);
    }

    void TearDown() override
    {
        // The placeables go before the base class takes down what it set up, because their event
        // handlers end with them.
        m_placeables.clear();
        PlaceableTest::TearDown();
    }

    // A placeable linked to section "A", scripted by the block; what stands
    // after the block is left in the buffer.
    ScriptedPlaceable& Scripted(const std::string& block, std::string* rest = nullptr)
    {
        Placeable::Data data;
        data.m_trackSectionLink = "A";
        // The list owns the placeable before any text is read, so one whose script throws is still
        // cleaned up in TearDown. Holding it by pointer keeps returned references good when the
        // vector grows.
        m_placeables.push_back(std::make_unique<ScriptedPlaceable>(data, std::vector<GameObjectCollideable::Disc>(), ""));
        ParseBuffer buffer(block, SCRIPTED_FILE_NAME, ParseBuffer::REPORT_EXCEPTION);
        // The constructor does all the reading; the temporary parser is gone after this line and
        // only the placeable keeps the script.
        PlaceableActionsParser(buffer, *m_track, m_namedPoints, *m_placeables.back());
        // Reads the one word after the block, which shows that the parser stopped exactly at the
        // closing brace.
        if (rest)
            *rest = buffer.ParseWord();
        return *m_placeables.back();
    }

    // Fires an event that names a track section. A linked placeable answers only if the section is
    // its own, whatever the case of the letters.
    static void FireSectionEvent(const char* name, const char* section)
    {
        NamedParams params;
        params.SetParam("TrackSectionName", std::string(section));
        theEventSystem->Fire(name, &params);
    }

    static LogEntry Red(const std::string& text) { return {"red", text + " In file '" + SCRIPTED_FILE_NAME + "'."}; }
    // Warnings that are not red reach the recorder under the colour "other".
    static LogEntry Orange(const std::string& text) { return {"other", text + " In file '" + SCRIPTED_FILE_NAME + "'."}; }

    std::map<std::string, Vector2> m_namedPoints;
    std::vector<std::unique_ptr<ScriptedPlaceable>> m_placeables;
};
}

TEST(GameEventList, ScriptsMayListenOnlyToTheListedGameEvents)
{
    // Case does not matter, but the whole name must match: "OnShotMatc" below, one letter short,
    // is refused.
    for (const char* name : {"OnShotMatch", "onshotmatch", "ONSHOTMATCH", "OnTrainEnterReverse", "OnBallExitReverse",
                             "NewPowerupUnlocked", "OnCatchPowerupMatchHiglighter"})
        EXPECT_TRUE(IsGameEvent(name)) << name;
    for (const char* name : {"", "NewLevel", "OnShotAccuracyMiss", "OnTrainExitReverse", "OnShotMatc", "OnGameWonBegin"})
        EXPECT_FALSE(IsGameEvent(name)) << name;

    // Scripts may also use OnShotStartCollide, and any name that begins with OnCatchPowerupColor,
    // with whatever follows it or nothing. The prefix must be complete, so "OnCatchPowerupColo"
    // fails.
    for (const char* name : {"OnShotStartCollide", "onshotstartcollide", "OnCatchPowerupColor",
                             "oncatchpowerupcolorRainbow", "OnGameWon"})
        EXPECT_TRUE(IsValidScriptedPlaceableEventName(name)) << name;
    // Main is no event name; the parser knows it apart from these, as the next test shows.
    for (const char* name : {"OnCatchPowerupColo", "Main", "OnShot", ""})
        EXPECT_FALSE(IsValidScriptedPlaceableEventName(name)) << name;
}

TEST_F(ScriptedPlaceableTest, MainBlocksRunSideBySideAndAnUnknownEventBlockIsSkippedWhole)
{
    LogRecorder log;
    std::string rest;
    ScriptedPlaceable& placeable = Scripted("{\n"
                                            "    Main\n"
                                            "    {\n"
                                            "        Translate destination=\"Dock\" travelTime=1\n"
                                            "    }\n"
                                            "    OnSomethingElse\n"
                                            "    {\n"
                                            "        Wait time=1 { nested }\n"
                                            "    }\n"
                                            "    main\n"
                                            "    {\n"
                                            "        Rotate degrees=90 degreesPerSecond=90\n"
                                            "    }\n"
                                            "}\n"
                                            "NextKey\n",
                                            &rest);
    EXPECT_EQ(rest, "NextKey");
    // The unknown block costs a single message. Its nested braces are skipped in pairs, otherwise
    // the second main block and NextKey would not be found.
    EXPECT_EQ(log.Take(), (std::vector<LogEntry>{Red("Error line 6, unexpected parseable action token OnSomethingElse.")}));
    // Half a second covers half of each action: 50 of the 100 units to Dock, and 45 degrees at 90
    // a second. Run one after the other, the blocks could not both be halfway.
    placeable.Update(0.5);
    EXPECT_NEAR(placeable.GetPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(placeable.GetRotationDegrees(), 45.0f, 1e-3f);
}

TEST_F(ScriptedPlaceableTest, ProblemsAreLoggedWithTheirLineAndReadingGoesOn)
{
    struct Case
    {
        const char* list;
        std::vector<LogEntry> log;
    };
    const Case cases[] = {
        {"Wait minTime=3 maxTime=1",
         {Orange("Error line 3, in placeable action wait, min wait time is more than max wait time.  Swapping them.")}},
        {"Wait time=0", {Orange("Error line 3, in placeable action wait, no min or max time specified.")}},
        {"Wait\nWait time=2",
         {Red("Error line 4, in placeable 'Wait' action, unkown key found Wait time."),
          Orange("Error line 4, in placeable action wait, no min or max time specified.")}},
        {"Wait time=1 colour=red", {Red("Error line 3, in placeable 'Wait' action, unkown key found colour.")}},
        {"Jump height=3\nWait time=1", {Red("Error line 3, unexpected parseable action token Jump.")}},
        {"WalkPath path=Nowhere dir=backward",
         {Red("Error line 3, in placeable action walkpath, no path found named Nowhere.")}},
        {"WalkPath dir=backward speed=2",
         {Red("Error line 3, in placeable 'WalkPath' action, unkown key found speed."),
          Red("Error line 3, in placeable action walkpath, no path given.")}},
        {"Rotate type=sideways degrees=10",
         {Red("Error line 3, in placeable rotate action, unkown type of rotation sideways."),
          Red("Error line 3, unexpected parseable action token degrees=10.")}},
        {"Rotate minDegrees=20 maxDegrees=10 speed=1",
         {Red("Error line 3, in placeable rotate action, unkown key found speed."),
          Orange("Error line 3, in placeable action rotation, min rotation is more than max rotation.  Swapping "
                 "them.")}},
        {"Translate destination=\"Nowhere\" pace=1",
         {Red("Error line 3, could not find named point Nowhere."),
          Red("Error line 3, in placeable 'Translate' action, unkown key found pace.")}},
        {"PlayAnim name=Missing loops=2",
         {Red("Error line 3, in placeable 'PlayAnim' name, unkown sequence found Missing."),
          Red("Error line 3, in placeable 'PlayAnim' action, unkown key found loops.")}},
        {"PlayAnim maxSecondsToPlay=2",
         {Red("Error line 3, in placeable 'PlayAnim' action, no sequence name given.")}},
        {"PlayEffect volume=2",
         {Red("Error line 3, in placeable 'PlayEffect' action, unkown key found volume."),
          Red("Error line 3, in placeable 'PlayEffect' action, no effect name specified.")}},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each case keeps one case's messages out of the next.
        LogRecorder log;
        Scripted(std::string("{\nMain {\n") + c.list + "\n}\n}\n");
        EXPECT_EQ(log.Take(), c.log) << c.list;
    }
}

TEST_F(ScriptedPlaceableTest, MalformedTextEndsTheReading)
{
    // In turn: a key without its equals sign, a time that is no number, a Main without its opening
    // brace, and a closing brace on the line of an action's parameters. Scripts meant to load end
    // that line first.
    for (const char* block : {"{ Main { Wait time 2\n}\n}\n", "{ Main { Wait time=soon\n}\n}\n", "{ Main Wait }",
                              "{ Main { Wait time=2 }\n}\n"})
        EXPECT_THROW(Scripted(block), SyntaxErrorException) << block;
}

TEST_F(ScriptedPlaceableTest, CounterclockwiseTurnsAreNegatedAfterTheSwap)
{
    // A forced 0 picks the low end of the range and 32767 the high end. With 10 to 20 degrees that
    // gives -10 and -20. Negating before the swap would order the range as -20 to -10 and turn the
    // two results round.
    for (const auto& [random, expected] : {std::pair{0, -10.0f}, std::pair{32767, -20.0f}}) {
        ForceRandom(random);
        for (const char* rotate : {"Rotate type=counterclockwise minDegrees=10 maxDegrees=20 degreesPerSecond=1000",
                                   "Rotate minDegrees=20 maxDegrees=10 type=counterclockwise degreesPerSecond=1000"}) {
            ScriptedPlaceable& placeable = Scripted(std::string("{\nMain\n{\n") + rotate + "\n}\n}\n");
            // At 1000 degrees a second, one second is ample for either turn to finish.
            placeable.Update(1.0);
            EXPECT_EQ(placeable.GetRotationDegrees(), expected) << rotate << " at " << random;
        }
    }
}

TEST_F(ScriptedPlaceableTest, ReadActionsKeepTheirSettings)
{
    // Makes each range give its minimum, so the wait of 1 to 3 seconds lasts exactly 1.
    ForceRandom(0);
    const AnimSequence& wave = AddSprite("Wave", 2, 2, 4, 8.0f);
    EventRecorder effects({"PlayEffect"});

    // The swapped wait lasts one second, so the effect fires in the second
    // step of half a second.
    ScriptedPlaceable& waiter = Scripted("{\nMain\n{\nWait minTime=3 maxTime=1\nPlayEffect name=Splash\n}\n}\n");
    waiter.Update(0.5);
    EXPECT_TRUE(effects.Take().empty());
    waiter.Update(0.5);
    EXPECT_EQ(effects.Take(), (std::vector<std::string>{"PlayEffect Splash at (0,0)"}));

    // The last name given wins, even when it is unknown: it clears the sequence found before it.
    // The sequence is set on reading, without an Update.
    EXPECT_EQ(Scripted("{ Main {\nPlayAnim name=Wave name=Missing\n}\n}").GetAnimSequence(), nullptr);
    EXPECT_EQ(Scripted("{ Main {\nPlayAnim name=Missing name=Wave\n}\n}").GetAnimSequence(), &wave);

    // Walks begin on the path when read; a backward one at its section's end.
    EXPECT_EQ(Scripted("{ Main {\nWalkPath path=b\n}\n}").GetPosition(), Vector2(100, 0));
    // Section "B" ends at x 200. Path names and directions are read without regard to case.
    EXPECT_EQ(Scripted("{ Main {\nWalkPath path=b dir=BACKWARD\n}\n}").GetPosition(), Vector2(200, 0));
}

TEST_F(ScriptedPlaceableTest, EventsStartTheirListsOneAfterAnother)
{
    EventRecorder effects({"PlayEffect"});
    ScriptedPlaceable& placeable = Scripted("{\n"
                                            "OnCatchPowerupColorBomb {\nPlayEffect name=Boom\n}\n"
                                            "OnBallEnter {\nPlayEffect name=Enter\n}\n"
                                            "onballenter {\nPlayEffect name=Again\n}\n"
                                            "OnShotStartCollide {\nWait time=1\nPlayEffect name=Hit\n}\n"
                                            "}\n");
    // Without a Main block nothing runs until an event comes.
    placeable.Update(1.0);
    EXPECT_TRUE(effects.Take().empty());

    // The first event plays its list at once, before any Update. The second finds that list still
    // current and waits; the next Update, even of no time at all, moves on to it.
    theEventSystem->Fire("OnCatchPowerupColorBomb", nullptr);
    theEventSystem->Fire("ONCATCHPOWERUPCOLORBOMB", nullptr);
    EXPECT_EQ(effects.Take(), (std::vector<std::string>{"PlayEffect Boom at (0,0)"}));
    placeable.Update(0.0);
    EXPECT_EQ(effects.Take(), (std::vector<std::string>{"PlayEffect Boom at (0,0)"}));
    placeable.Update(0.0);
    EXPECT_TRUE(effects.Take().empty());

    FireSectionEvent("OnBallEnter", "B");
    EXPECT_TRUE(effects.Take().empty());
    // Both OnBallEnter blocks answer the one event, in the order they were written: Enter at once,
    // Again with the Update.
    FireSectionEvent("OnBallEnter", "a");
    placeable.Update(0.0);
    EXPECT_EQ(effects.Take(), (std::vector<std::string>{"PlayEffect Enter at (0,0)", "PlayEffect Again at (0,0)"}));
    placeable.Update(0.0);

    // Shots start their list through the collision, not by name.
    theEventSystem->Fire("OnShotStartCollide", nullptr);
    // A full second would outlast the list's wait, so the silence shows that the list never
    // started.
    placeable.Update(1.0);
    EXPECT_TRUE(effects.Take().empty());
    alignas(std::max_align_t) const unsigned char shot[64] = {};  // never looked at
    EXPECT_FALSE(placeable.OnShooterProjectileStartCollision(*reinterpret_cast<const ShooterAmmo*>(shot)));
    theEventSystem->Fire("OnCatchPowerupColorBomb", nullptr);  // waits behind the shot's list
    placeable.Update(1.0);
    EXPECT_EQ(effects.Take(), (std::vector<std::string>{"PlayEffect Hit at (0,0)"}));
    placeable.Update(0.0);
    EXPECT_EQ(effects.Take(), (std::vector<std::string>{"PlayEffect Boom at (0,0)"}));

    // A placeable without a link hears no section event; it ends its handlers.
    Placeable::Data unlinked;
    // Made by hand, as Scripted would link it to "A", and owned here so that it can be destroyed
    // in the middle of the test.
    auto loose = std::make_unique<ScriptedPlaceable>(unlinked, std::vector<GameObjectCollideable::Disc>(), "");
    ParseBuffer buffer("{ OnBallEnter {\nPlayEffect name=Loose\n}\n}", SCRIPTED_FILE_NAME, ParseBuffer::REPORT_EXCEPTION);
    PlaceableActionsParser(buffer, *m_track, m_namedPoints, *loose);
    FireSectionEvent("OnBallEnter", "A");
    theEventSystem->Fire("OnBallEnter", nullptr);
    EXPECT_EQ(effects.Take(), (std::vector<std::string>{"PlayEffect Loose at (0,0)"}));
    loose.reset();
    // A handler left registered could still be called for the destroyed placeable.
    theEventSystem->Fire("OnBallEnter", nullptr);
    EXPECT_TRUE(effects.Take().empty());
}

// The scene loading thread builds and scripts placeables while the main
// thread fires the events they register for; run under ThreadSanitizer.
TEST_F(ScriptedPlaceableTest, ScriptingOnTheLoadingThreadWhileEventsFireIsSafe)
{
    // Only the loader touches this list until the join; the main thread reaches the placeables
    // solely through the events it fires.
    std::vector<std::unique_ptr<ScriptedPlaceable>> loaded;
    std::atomic<bool> done = false;
    std::thread loader([&] {
        for (int i = 0; i < 200; ++i) {
            Placeable::Data data;
            data.m_trackSectionLink = "A";
            loaded.push_back(std::make_unique<ScriptedPlaceable>(data, std::vector<GameObjectCollideable::Disc>(), ""));
            ParseBuffer buffer("{\n"
                               "Main {\nTranslate destination=\"Dock\" travelTime=1\n}\n"
                               "OnShotMatch {\nRotate degrees=5 degreesPerSecond=100\n}\n"
                               "OnShotMatch {\nTranslate destination=(5,5)\n}\n"
                               "OnCatchPowerupColorBomb {\nWait time=1\n}\n"
                               "}\n",
                               SCRIPTED_FILE_NAME, ParseBuffer::REPORT_EXCEPTION);
            PlaceableActionsParser(buffer, *m_track, m_namedPoints, *loaded.back());
        }
        done = true;
    });
    int fired = 0;
    // Goes on for as long as the loader works, and fires at least ten rounds even if the loader is
    // done early.
    while (!done || fired < 10) {
        theEventSystem->Fire("OnShotMatch", nullptr);
        FireSectionEvent("OnCatchPowerupColorBomb", "a");
        ++fired;
    }
    loader.join();
    // Three half-second steps outlast the one-second Translate to Dock, at x 100.
    for (int step = 0; step < 3; ++step)
        for (const std::unique_ptr<ScriptedPlaceable>& placeable : loaded)
            placeable->Update(0.5);
    EXPECT_EQ(loaded.size(), 200u);
    EXPECT_NEAR(loaded.back()->GetPosition().x, 100.0f, 1e-3f);
}
