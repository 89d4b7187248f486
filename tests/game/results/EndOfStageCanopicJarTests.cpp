#include "game/results/EndOfStageCanopicJar.h"
#include "game/results/EndOfStageCanopicJarManager.h"

#include "animation/AnimInstance.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Rgba.h"
#include "core/TimeSystem.h"
#include "files/QuilPath.h"
#include "game/scenery/GameObjectFadeInOut.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/results/HudWidgetTestSupport.h"
#include "tests/game/scenery/ShootableTestSupport.h"
#include "tests/graphics/RecordingRenderer.h"
#include "tests/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double JAR_STEP = 0.05;
const std::vector<std::string> STAGE_JARS = {"CanopicJar01", "CanopicJar02", "CanopicJar03", "CanopicJar04"};

// The HUD's jar slots at x = 600 + 40 i (40 x 40, centre 20 in), the
// end-of-stage slots' corners at x = 100 + 150 i, y = 200.
const char* const JAR_SCREENS = "screen Base { }\n"
                                "screen Hud {\n"
                                "  widget Label CanopicJarCaught1 { mins 600 0 size 40 40 }\n"
                                "  widget Label CanopicJarCaught2 { mins 640 0 size 40 40 }\n"
                                "  widget Label CanopicJarCaught3 { mins 680 0 size 40 40 }\n"
                                "  widget Label CanopicJarCaught4 { mins 720 0 size 40 40 }\n"
                                "}\n"
                                "screen EndOfStage {\n"
                                "  widget Label CanopicJar01Marker { mins 100 200 size 60 80 }\n"
                                "  widget Label CanopicJar02Marker { mins 250 200 size 60 80 }\n"
                                "  widget Label CanopicJar03Marker { mins 400 200 size 60 80 }\n"
                                "  widget Label CanopicJar04Marker { mins 550 200 size 60 80 }\n"
                                "  animation In {\n"
                                "    at 0 ms colorScreen from (255, 255, 255, 0) to (255, 255, 255, 255) over 300 ms "
                                "speed=Linear\n"
                                "    animHandoffTime 300\n"
                                "  }\n"
                                "}\n"
                                "screen Other {\n"
                                "  animation In {\n"
                                "    at 0 ms colorScreen from (255, 255, 255, 0) to (255, 255, 255, 255) over 300 ms "
                                "speed=Linear\n"
                                "    animHandoffTime 300\n"
                                "  }\n"
                                "}\n";

Vector2 HudCentre(int index) { return Vector2(620.0f + 40.0f * index, 20.0f); }
Vector2 MarkerCorner(int index) { return Vector2(100.0f + 150.0f * index, 200.0f); }

class JarTest : public ShootableTestSupport::JournalTest<HudWidgetTestSupport::HudWidgetTest>
{
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        // Two frames at ten a second: a jar comes back to its first frame a
        // tenth of a second after its second began.
        for (const std::string& name : STAGE_JARS) {
            WriteTexture("anims/" + name + "/" + name + "001", 48, 64);
            WriteTexture("anims/" + name + "/" + name + "002", 48, 64);
            theAnimSystem->AddAnimSequence(MakeInfo(name, {{"anims/" + name + "/" + name, false}}, 10.0f, true));
        }
        WriteTexture("gfx/CanopicJar/canopic_jar_missed", 40, 60);
        for (const char* effect : {"Canopic_explode", "CanopicJarEndOfStageBonus"})
            m_data.Write(std::string("effects/") + effect + ".effect",
                         FontTestSupport::ReadBytes(QUIL_SOURCE_DIR "/data/effects/" + std::string(effect) +
                                                    ".effect"));
        theEffectSystem->LoadEffectDefinitions(QuilPath("GameDataPath", "effects/"),
                                               "(Canopic_explode|CanopicJarEndOfStageBonus)\\.effect");
        for (const char* particle : {"glow", "spark", "star", "smoke", "ring"})
            WriteTexture(std::string("gfx/particles/") + particle, 16, 16);
        Watch({"PlayEffect", "UIResetCanopicJar01", "UIResetCanopicJar02", "UIResetCanopicJar03",
               "UIResetCanopicJar04", "BeginGoToBonus", "StopAllEffects"});
    }

    void TearDown() override
    {
        m_manager.reset();
        JournalTest::TearDown();
    }

    // Base, the HUD and the end-of-stage screen on the stack, as at the end
    // of a stage; pushed and settled unless the UI is to stay busy.
    void ShowEndOfStage(bool settle = true)
    {
        m_data.Write("UIScreenLayout.txt", JAR_SCREENS);
        theGameUI->BuildUIScreens();
        GoTo("Base");
        theGameUI->PushDialog("Hud");
        theGameUI->PushDialog("EndOfStage");
        if (settle)
            SettleUI();
    }

    static void SettleUI()
    {
        for (int i = 0; i < 5; ++i) {
            theGameUI->GetUIClock()->AdvanceTime(0.1);
            theGameUI->Update();
        }
    }

    void Make(const std::vector<std::string>& collected)
    {
        m_manager = std::make_unique<EndOfStageCanopicJarManager>(STAGE_JARS, collected);
        Take();
    }

    // One frame of the sequence: the application clock and its animations,
    // then the display. The journal notes the step's number.
    void Step()
    {
        ++m_step;
        theTimeSystem->GetApplicationClock()->AdvanceTime(JAR_STEP);
        theAnimSystem->Update();
        const size_t before = m_journal.size();
        m_manager->Update(JAR_STEP);
        for (size_t i = before; i < m_journal.size(); ++i)
            m_journal[i] = std::to_string(m_step) + " " + m_journal[i];
    }

    // Steps until the display lets the game progress; the step it did.
    int RunToEnd(int limit = 400)
    {
        while (!m_manager->CanGameProgress() && m_step < limit)
            Step();
        return m_step;
    }

    // The step at which the journal first holds the entry.
    static int StepOf(const ShootableTestSupport::Journal& journal, const std::string& entry, int occurrence = 1)
    {
        for (const std::string& line : journal) {
            const size_t space = line.find(' ');
            if (line.compare(space + 1, std::string::npos, entry) == 0 && --occurrence == 0)
                return std::stoi(line.substr(0, space));
        }
        ADD_FAILURE() << "no " << entry;
        return -1;
    }

    static std::vector<std::string> WithoutSteps(const ShootableTestSupport::Journal& journal)
    {
        std::vector<std::string> entries;
        for (const std::string& line : journal)
            entries.push_back(line.substr(line.find(' ') + 1));
        return entries;
    }

    std::unique_ptr<EndOfStageCanopicJarManager> m_manager;
    int m_step = 0;
};

TEST_F(JarTest, ConstructionStopsTheEffectsAndMakesTheMissedJarImage)
{
    EndOfStageCanopicJarManager discarded({}, {});
    EXPECT_EQ(Take(), (ShootableTestSupport::Journal{"event StopAllEffects at (0,0)"}));
    EXPECT_NE(theAnimSystem->PickSequence("gfx/CanopicJar/canopic_jar_missed"), nullptr);
    EXPECT_FALSE(discarded.CanGameProgress());
    EXPECT_FALSE(discarded.ShouldDestroy());
}

// Each jar shows its HUD slot's disappearance when it is spawned, waits half
// a second before it leaves (the HUD hides its copy then), and the next jar
// starts once the previous one is more than 0.3 s into its one-second
// flight. Every jar rests at its slot's corner at full size on its first
// frame; then the bonus plays and the game waits 4 s more.
TEST_F(JarTest, AllFourJarsFlyInTurnThenTheBonusPlays)
{
    ShowEndOfStage();
    Make({"CanopicJar03", "CanopicJar01", "CanopicJar04", "CanopicJar02"});
    const int end = RunToEnd();
    const ShootableTestSupport::Journal journal = Take();

    // A jar lands a little over a second after it leaves the HUD, by which
    // time the next ones are on their way.
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i) {
        expected.push_back("event PlayEffect Canopic_HUD_disappear at " + TrackTestSupport::Point(HudCentre(i)));
        expected.push_back("event UIReset" + STAGE_JARS[i] + " at (0,0)");
    }
    expected.push_back("event BeginGoToBonus at (0,0)");
    expected.push_back("sound UnlockedBonusLevel");
    std::vector<std::string> withoutLandings;
    for (const std::string& entry : WithoutSteps(journal))
        if (entry != "sound ShooterReload")
            withoutLandings.push_back(entry);
    EXPECT_EQ(withoutLandings, expected);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR((StepOf(journal, "sound ShooterReload", i + 1) -
                     StepOf(journal, "event UIReset" + STAGE_JARS[i] + " at (0,0)")) *
                        JAR_STEP,
                    1.1, 2 * JAR_STEP + 1e-9)
            << i;
    EXPECT_LT(StepOf(journal, "sound ShooterReload", 4), StepOf(journal, "event BeginGoToBonus at (0,0)") + 1);

    int spawned = StepOf(journal, "event PlayEffect Canopic_HUD_disappear at " +
                                      TrackTestSupport::Point(HudCentre(0)));
    EXPECT_EQ(spawned, 1);
    for (int i = 0; i < 4; ++i) {
        const int moved = StepOf(journal, "event UIReset" + STAGE_JARS[i] + " at (0,0)");
        EXPECT_NEAR((moved - spawned) * JAR_STEP, 0.5, JAR_STEP + 1e-9) << i;
        if (i < 3) {
            const int next = StepOf(journal, "event PlayEffect Canopic_HUD_disappear at " +
                                                 TrackTestSupport::Point(HudCentre(i + 1)));
            EXPECT_NEAR((next - moved) * JAR_STEP, 0.35, JAR_STEP + 1e-9) << i;
            spawned = next;
        }
    }
    // The bonus effect draws through its own event, the jars through theirs.
    UITestSupport::RecordingScope scope;
    theEventSystem->Fire("EndOfStageCanopicJarDraw", nullptr);
    EXPECT_EQ(scope.renderer.rects.size(), 4u);
    scope.renderer.rects.clear();
    theEventSystem->Fire("EndOfStageCanopicJarEffectDraw", nullptr);
    EXPECT_FALSE(scope.renderer.rects.empty());

    const int bonus = StepOf(journal, "event BeginGoToBonus at (0,0)");
    EXPECT_NEAR((end - bonus) * JAR_STEP, 4.0, JAR_STEP + 1e-9);
    EXPECT_EQ(m_manager->GetState(), EndOfStageCanopicJarManager::PlayEndEffect);

    ASSERT_EQ(m_manager->GetJars().size(), 4u);
    EXPECT_TRUE(m_manager->GetMissedJarMarkers().empty());
    for (int i = 0; i < 4; ++i) {
        const EndOfStageCanopicJar& jar = *m_manager->GetJars()[i];
        EXPECT_EQ(jar.GetName(), STAGE_JARS[i]);
        EXPECT_EQ(jar.GetPosition(), MarkerCorner(i));
        EXPECT_EQ(jar.GetScale(), 1.0f);
        EXPECT_EQ(jar.GetState(), EndOfStageCanopicJar::Done);
        EXPECT_FALSE(jar.GetAnimation()->IsPlaying());
        EXPECT_EQ(jar.GetAnimation()->GetSequence()->GetFrame(jar.GetAnimation()->GetTime()), 0u);
    }
}

// The markers fade in one after another (0.3 s each); breaking starts on the
// update after the last marker was made, while it still fades in, and each
// marker collapses 0.3 s after the one before; the failure sound comes with
// the last and the game waits 3 s more.
TEST_F(JarTest, NoJarCollectedFadesInFourMarkersThenCollapsesThem)
{
    ShowEndOfStage();
    Make({});
    std::vector<int> spawnSteps;
    while (m_manager->GetState() == EndOfStageCanopicJarManager::MoveJars && m_step < 100) {
        const size_t before = m_manager->GetMissedJarMarkers().size();
        Step();
        if (m_manager->GetMissedJarMarkers().size() > before)
            spawnSteps.push_back(m_step);
    }
    ASSERT_EQ(spawnSteps.size(), 4u);
    EXPECT_EQ(spawnSteps[0], 1);
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR((spawnSteps[i] - spawnSteps[i - 1]) * JAR_STEP, 0.35, JAR_STEP + 1e-9) << i;
    EXPECT_EQ(m_step, spawnSteps[3] + 1);
    EXPECT_EQ(m_manager->GetState(), EndOfStageCanopicJarManager::BreakJars);
    const std::vector<GameObjectFadeInOut*>& markers = m_manager->GetMissedJarMarkers();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(markers[i]->GetName(), STAGE_JARS[i]);
    EXPECT_EQ(markers[0]->GetState(), GameObjectFadeInOut::FADE_OUT);
    EXPECT_EQ(markers[3]->GetState(), GameObjectFadeInOut::FADE_IN);

    const int end = RunToEnd();
    const ShootableTestSupport::Journal journal = Take();
    EXPECT_EQ(WithoutSteps(journal), (std::vector<std::string>{"sound CollapseScarab", "sound CollapseScarab",
                                                               "sound CollapseScarab", "sound CollapseScarab",
                                                               "sound BonusChestFail"}));
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR((StepOf(journal, "sound CollapseScarab", i + 1) - StepOf(journal, "sound CollapseScarab", i)) *
                        JAR_STEP,
                    0.3, JAR_STEP + 1e-9);
    EXPECT_EQ(StepOf(journal, "sound BonusChestFail"), StepOf(journal, "sound CollapseScarab", 4));
    EXPECT_NEAR((end - StepOf(journal, "sound BonusChestFail")) * JAR_STEP, 3.0, JAR_STEP + 1e-9);
    for (const GameObjectFadeInOut* marker : markers)
        EXPECT_EQ(marker->GetState(), GameObjectFadeInOut::DONE);
}

// Breaking goes in stage order whatever the order of collection: the third
// slot's marker collapses between the second and the fourth jar.
TEST_F(JarTest, ThreeOfFourBreakInStageOrder)
{
    ShowEndOfStage();
    Make({"CanopicJar04", "CanopicJar01", "CanopicJar02"});
    while (m_manager->GetState() == EndOfStageCanopicJarManager::MoveJars && m_step < 200)
        Step();
    ASSERT_EQ(m_manager->GetState(), EndOfStageCanopicJarManager::BreakJars);
    const int entered = m_step;
    // The first jar's explosion is drawn after the two jars left and the
    // marker, in its own colours.
    Step();
    {
        UITestSupport::RecordingScope scope;
        NamedParams tinted;
        tinted.SetParam("Tint", Rgba(10, 20, 30, 255));
        theEventSystem->Fire("EndOfStageCanopicJarDraw", &tinted);
        ASSERT_GT(scope.renderer.rects.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(scope.renderer.rects[i].colour, Rgba(10, 20, 30, 255)) << i;
        for (size_t i = 3; i < scope.renderer.rects.size(); ++i)
            EXPECT_NE(scope.renderer.rects[i].colour, Rgba(10, 20, 30, 255)) << i;
    }
    const int end = RunToEnd();
    ShootableTestSupport::Journal journal = Take();
    std::vector<std::string> breaking;
    for (const std::string& line : journal)
        if (std::stoi(line) >= entered && line.find("ShooterReload") == std::string::npos)
            breaking.push_back(line);
    EXPECT_EQ(WithoutSteps(breaking),
              (std::vector<std::string>{"sound CanopicJarExplode", "sound CanopicJarExplode", "sound CollapseScarab",
                                        "sound CanopicJarExplode", "sound BonusChestFail"}));
    EXPECT_EQ(StepOf(breaking, "sound CanopicJarExplode"), entered);
    // 0.3 s apart; a timer counted down by 0.05 s steps may need a seventh.
    const int second = StepOf(breaking, "sound CanopicJarExplode", 2);
    const int third = StepOf(breaking, "sound CollapseScarab");
    const int last = StepOf(breaking, "sound CanopicJarExplode", 3);
    for (const int gap : {second - entered, third - second, last - third})
        EXPECT_NEAR(gap * JAR_STEP, 0.3, JAR_STEP + 1e-9);
    EXPECT_EQ(StepOf(breaking, "sound BonusChestFail"), last);
    EXPECT_NEAR((end - StepOf(breaking, "sound BonusChestFail")) * JAR_STEP, 3.0, JAR_STEP + 1e-9);
    EXPECT_TRUE(m_manager->GetJars().empty());
    ASSERT_EQ(m_manager->GetMissedJarMarkers().size(), 1u);
    EXPECT_EQ(m_manager->GetMissedJarMarkers()[0]->GetName(), "CanopicJar03");
    for (const std::string& entry : WithoutSteps(journal))
        EXPECT_NE(entry, "event BeginGoToBonus at (0,0)");
}

// Nothing spawns while the UI moves; once every slot is filled, a
// transition still holds back the end of the moving state.
TEST_F(JarTest, ABusyUIHoldsEverythingBack)
{
    ShowEndOfStage(false);
    ASSERT_EQ(theGameUI->GetCurrentReadyScreen(), nullptr);
    Make({});
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(m_manager->GetMissedJarMarkers().empty());

    SettleUI();
    while (m_manager->GetMissedJarMarkers().size() < 4 && m_step < 200)
        Step();
    theGameUI->PushDialog("Other");
    ASSERT_EQ(theGameUI->GetCurrentReadyScreen(), nullptr);
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(m_manager->GetState(), EndOfStageCanopicJarManager::MoveJars);
    EXPECT_TRUE(Take().empty());

    SettleUI();
    Step();
    EXPECT_EQ(m_manager->GetState(), EndOfStageCanopicJarManager::BreakJars);
}

// Jars and markers take the draw event's tint, white without one; a jar
// waiting to leave the HUD is not drawn yet.
TEST_F(JarTest, DrawingTakesTheTint)
{
    ShowEndOfStage();
    Make({"CanopicJar01"});
    Step();
    UITestSupport::RecordingScope scope;
    NamedParams tinted;
    tinted.SetParam("Tint", Rgba(10, 20, 30, 255));
    theEventSystem->Fire("EndOfStageCanopicJarDraw", &tinted);
    EXPECT_TRUE(scope.renderer.rects.empty());

    while (m_manager->GetMissedJarMarkers().size() < 1)
        Step();
    while (m_manager->GetMissedJarMarkers()[0]->GetState() != GameObjectFadeInOut::SHOWN)
        Step();
    theEventSystem->Fire("EndOfStageCanopicJarDraw", &tinted);
    // The flying jar first, at its size, then the shown markers; a marker
    // fading in has the fade's alpha.
    ASSERT_GE(scope.renderer.rects.size(), 2u);
    EXPECT_EQ(scope.renderer.rects[0].maxs - scope.renderer.rects[0].mins, Vector2(48.0f, 64.0f));
    EXPECT_EQ(scope.renderer.rects[0].colour, Rgba(10, 20, 30, 255));
    EXPECT_EQ(scope.renderer.rects[1].maxs - scope.renderer.rects[1].mins, Vector2(40.0f, 60.0f));
    EXPECT_EQ(scope.renderer.rects[1].colour, Rgba(10, 20, 30, 255));
    const size_t drawn = scope.renderer.rects.size();

    scope.renderer.rects.clear();
    NamedParams untinted;
    untinted.SetParam("Tint", std::string("red"));
    theEventSystem->Fire("EndOfStageCanopicJarDraw", &untinted);
    ASSERT_EQ(scope.renderer.rects.size(), drawn);
    EXPECT_EQ(scope.renderer.rects[0].colour, Rgba::WHITE);
    EXPECT_EQ(scope.renderer.rects[1].colour, Rgba::WHITE);
}

// A HUD or an end-of-stage screen without the slot's widget, or a stack
// too short to hold the HUD, costs that jar its flight, reported once.
TEST_F(JarTest, AMissingSlotSkipsTheFlightReportedOnce)
{
    m_data.Write("UIScreenLayout.txt", JAR_SCREENS);
    theGameUI->BuildUIScreens();
    GoTo("EndOfStage");
    ConsoleTestSupport::LogRecorder log;
    Make({"CanopicJar01", "CanopicJar02"});
    RunToEnd();
    EXPECT_TRUE(m_manager->GetJars().empty());
    EXPECT_EQ(m_manager->GetMissedJarMarkers().size(), 2u);
    int reports = 0;
    for (const auto& entry : log.Take())
        reports += entry.text.find("CanopicJarCaught1") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(m_manager->CanGameProgress());
}
}
