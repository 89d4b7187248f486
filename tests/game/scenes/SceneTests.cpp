#include "animation/EffectSystem.h"
#include "console/CommandSubsystem.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/LocalizedString.h"
#include "files/LocalizedStringTable.h"
#include "game/flow/GameCampaignBehavior.h"
#include "graphics/FontSystem.h"
#include "game/powerups/Powerups.h"
#include "game/results/StatsManager.h"
#include "game/scenery/FloatingGameText.h"
#include "game/scenes/Map.h"
#include "game/shooter/BallProjectile.h"
#include "game/shooter/ClassicShooterAmmoSelectionStrategy.h"
#include "game/shooter/DummyProjectile.h"
#include "game/shooter/LightningBoltProjectile.h"
#include "game/shooter/Shooter.h"
#include "game/shooter/ShooterController.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/shooter/AmmoStrategyTestSupport.h"
#include "tests/game/scenes/SceneTestScene.h"
#include "tests/game/scenes/SceneTestSupport.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"
#include "tests/input/InputTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using SceneTestSupport::Journal;
using SceneTestSupport::RecordingCollideable;
using SceneTestSupport::TestLevelData;
using SceneTestSupport::TestScene;
using ShooterTestSupport::JournalAmmo;

namespace
{
// Narrows by cutting each unit down to one char, which keeps ASCII text intact; other characters
// would come out changed, so compare such texts with a string that went through here too.
std::string Text(const UnicodeString& text)
{
    std::string narrow;
    for (unsigned short unit : text)
        narrow += static_cast<char>(unit);
    return narrow;
}

// A loaded test scene over a map folder of the fixture's own (a straight
// track, the given placeables), with the statistics and the power-up
// registry; the campaign is "Adventure" on Easy unless a test changes it.
class SceneTest : public ShooterTestSupport::ShooterStoreFixture
{
protected:
    // The base fixture comes first because the writes and registries below build on it. A derived
    // fixture has to call this before it adds files of its own.
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        Load(ShooterTestSupport::ShooterBlock("Scarab"));
        thePowerups.DoCreate();
        theFontSystem.Create();
        theFontSystem->Startup();
        WriteMap("");
    }

    void TearDown() override
    {
        // The scene goes while the font system and the power-up registry still exist; the rest is
        // then undone in the reverse order of SetUp.
        m_scene.reset();
        theFontSystem->Shutdown();
        theFontSystem.DoDestroy();
        thePowerups.DoDestroy();
        ShooterStoreFixture::TearDown();
    }

    // Rewrites the map's files in place. A scene reads them when it loads, so a changed list of
    // placeables shows only in a scene made afterwards.
    void WriteMap(const std::string& placeables)
    {
        for (const char* name : {"BACK_01", "BACK_01_fgmask", "BACK_01_bgmask"})
            m_data.Write(std::string("maps/Test01/") + name + ".tpl", TextureTestSupport::MakeTextureFile(4, 4, 0, 0, 0));
        m_data.Write("maps/Test01/path.zr3trk", TrackTestSupport::Chain({100.0f}));
        m_data.Write("maps/Test01/Placeables.txt", placeables);
        m_data.Write("levels/Test.lvl", "MapPath maps/Test01\n");
    }

    // Loaded, and stepped once as the viewport does.
    TestScene& MakeScene(int difficulty = GameDifficulty::EASY, bool isStepped = true)
    {
        // The old scene has to go before the next two lines replace the level data and the
        // campaign it was built from. It also keeps two scenes from answering the same event.
        m_scene.reset();
        m_levelData = std::make_unique<TestLevelData>(SceneTestSupport::Data("levels/Test.lvl"));
        m_campaign = std::make_unique<GameCampaignBehavior>("Adventure", GameDifficulty(difficulty));
        m_scene = std::make_unique<TestScene>(*m_levelData, *m_campaign, m_journal);
        m_scene->Load(*m_levelData);
        // A step of no length lets the scene do its first-step work without moving the clock.
        if (isStepped)
            Step(0.0);
        // Drops what loading and the first step wrote, so each test starts from an empty journal.
        Take();
        return *m_scene;
    }

    void Step(double seconds = 1.0 / 60.0)
    {
        // The scene is given the start and the end of the step as absolute times, not the length,
        // so m_time must be moved on by the same amount afterwards.
        m_scene->AdvanceTime(m_time, m_time + seconds);
        m_time += seconds;
    }

    // The floating texts the scene holds, as their lines joined by "|".
    std::vector<std::string> FloatingTexts() const
    {
        // A text created by an event is still waiting until the next step, so call Step() before
        // this. Objects of other kinds are passed over. A text with the lines "800" and "2x" would
        // come back as "800|2x".
        std::vector<std::string> texts;
        for (const GameObject* object : m_scene->GetGameObjects())
            if (const auto* text = dynamic_cast<const FloatingGameText*>(object)) {
                std::string joined;
                for (const UnicodeString& line : text->GetLines())
                    joined += (joined.empty() ? "" : "|") + Text(line);
                texts.push_back(joined);
            }
        return texts;
    }

    // The scene is declared after the level data and the campaign, so it is destroyed before both
    // of them.
    std::unique_ptr<TestLevelData> m_levelData;
    std::unique_ptr<GameCampaignBehavior> m_campaign;
    std::unique_ptr<TestScene> m_scene;
    // Runs on through a whole test: MakeScene() does not set it back, so a second scene starts at
    // a later time than the first.
    double m_time = 0.0;
};

// Records the named events' bags.
class BagRecorder : public EventTrackable
{
public:
    explicit BagRecorder(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            theEventSystem->Register(name, EventSlot(*this, [this](const NamedParams& params) {
                                         // Stores a copy, because the bag belongs to whoever fires
                                         // the event and may be gone or changed when the test
                                         // looks.
                                         m_bags.push_back(params);
                                     }));
    }
    // All names share this one list in the order of firing, and the name itself is not kept. A
    // test that listens to several events must know their order or find the name inside the bag.
    std::vector<NamedParams> m_bags;
};

TEST_F(SceneTest, AStepRunsItsPartsInOrderAndObjectsJoinAtTheNextStep)
{
    TestScene& scene = MakeScene();
    auto* dying = new RecordingCollideable("dying", m_journal);
    auto* first = new RecordingCollideable("first", m_journal);
    scene.AddGameObject(*dying);
    scene.AddGameObjectCollideable(*first);
    // Both objects join here; until then they are neither updated nor deleted by a step.
    Step();
    // The one added during this step waits for the next.
    first->m_onUpdate = [&] {
        // Added while the scene is walking its objects. The next journal must therefore have no
        // "late update" line, and the one after it must.
        scene.AddGameObject(*new RecordingCollideable("late", m_journal));
        first->m_onUpdate = nullptr;
    };
    dying->m_isDead = true;
    Take();
    Step();
    // The dead object is removed before updates begin: its deletion is the first line and it gets
    // no update of its own.
    EXPECT_EQ(Take(), (Journal{"dying deleted", "first update", "mode step with 0 projectiles"}));
    Step();
    // "late" joined after "first" but is updated before it, because plain game objects are walked
    // ahead of collideables.
    EXPECT_EQ(Take(), (Journal{"late update", "first update", "mode step with 0 projectiles"}));
    // Collideables are kept apart from this list, so "late" is the one entry: "dying" is deleted
    // and "first" is not counted here.
    EXPECT_EQ(scene.GetGameObjects().size(), 1u);
}

TEST_F(SceneTest, TheLevelClockRunsOnlyAfterStart)
{
    TestScene& scene = MakeScene();
    BagRecorder reflectors({"SpawnReflectors"});
    Step(0.05);
    // Before Start() a step sets the time step but adds nothing to the level's clock.
    EXPECT_EQ(scene.GetSecondsElapsed(), 0.0);
    EXPECT_DOUBLE_EQ(scene.GetTimeStep(), 0.05);
    scene.Start();
    // The reflectors are asked for once, by Start() itself and not by a later step.
    EXPECT_EQ(reflectors.m_bags.size(), 1u);
    EXPECT_EQ(Take().back(), "begin");
    Step(0.25);
    Step(0.25);
    // Two steps of 0.25 make 0.5; the 0.05 stepped before Start() is not included.
    EXPECT_DOUBLE_EQ(scene.GetSecondsElapsed(), 0.5);
}

TEST_F(SceneTest, CatchesAndProjectileHitsFollowTheTracesAnswers)
{
    // The shooter's answer counts below 1.0, also at or below 0.0.
    const struct
    {
        float answer;
        bool caught;
    } catches[] = {{-1.0f, true}, {0.0f, true}, {0.5f, true}, {1.0f, false}};
    for (const auto& test : catches) {
        // A new scene for each row, so that the collideable of the row before cannot add lines to
        // the count.
        TestScene& scene = MakeScene();
        auto* catchable = new RecordingCollideable("catchable", m_journal);
        catchable->m_shooterAnswer = test.answer;
        scene.AddGameObjectCollideable(*catchable);
        Step();
        const Journal journal = Take();
        // Counts one line instead of comparing the whole journal, since updates and the mode's
        // step are written there as well.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "catchable caught"), test.caught ? 1 : 0) << test.answer;
    }

    // A projectile 30 units below a disc's centre at 800 units a second up
    // touches it part-way through a step of a sixtieth; one already
    // overlapping (fraction 0.0) or too far away does not count.
    const struct
    {
        float distanceBelow;
        bool hit;
    } shots[] = {{30.0f, true}, {0.0f, false}, {100.0f, false}};
    for (const auto& test : shots) {
        TestScene& scene = MakeScene();
        scene.AddGameObjectCollideable(*new RecordingCollideable("target", m_journal));
        Step();
        auto* shot = new JournalAmmo("shot", m_journal);
        // y grows downwards, so adding the distance puts the shot below the target and a velocity
        // of -800 carries it up. One step covers 800 / 60, about 13.3 units: from 30 it gets to
        // about 16.7 from the centre, from 100 only to about 86.7.
        shot->SetPosition(Vector2(100, 100 + test.distanceBelow));
        shot->SetVelocity(Vector2(0, -800));
        scene.TakeOwnershipOfProjectile(*shot);
        Take();
        Step();
        const Journal journal = Take();
        if (test.hit)
            EXPECT_EQ(journal, (Journal{"target update", "target offered a projectile", "shot deleted",
                                        "mode step with 0 projectiles"}));
        else
            EXPECT_EQ(journal.back(), "mode step with 1 projectiles") << test.distanceBelow;
    }
}

TEST_F(SceneTest, OnlyTheFirstCollideableThatTakesAProjectileReceivesIt)
{
    TestScene& scene = MakeScene();
    auto* refuses = new RecordingCollideable("refuses", m_journal);
    // A refusal must not use up the shot: this one is offered it, declines, and the search goes on
    // to the next collideable.
    refuses->m_takesProjectiles = false;
    scene.AddGameObjectCollideable(*refuses);
    scene.AddGameObjectCollideable(*new RecordingCollideable("takes", m_journal));
    // Stands in the same place as the other two, so it would be hit as well if the search did not
    // stop at the first taker. Its missing "offered" line is the point of the test.
    scene.AddGameObjectCollideable(*new RecordingCollideable("behind", m_journal));
    Step();
    auto* shot = new JournalAmmo("shot", m_journal);
    shot->SetPosition(Vector2(100, 130));
    shot->SetVelocity(Vector2(0, -800));
    scene.TakeOwnershipOfProjectile(*shot);
    Take();
    Step();
    // The base never moves a projectile: the mode does, in its step.
    EXPECT_EQ(Take(), (Journal{"refuses update", "takes update", "behind update", "refuses offered a projectile", "takes offered a projectile", "shot deleted",
                               "mode step with 0 projectiles"}));
}

TEST_F(SceneTest, DrawingLeavesOutReflectionsWithoutThemAndTheShooterWhenHidden)
{
    // Each row names the passes that should leave a line. "Reflections 0" in the map takes away
    // the reflection pass, and hiding the shooter takes away "after sorted"; the object itself is
    // drawn in every row.
    const struct
    {
        const char* placeables;
        const char* hideShooter;
        Journal drawn;
    } cases[] = {
        {"", "false", {"reflection drawn", "object drawn", "after sorted"}},
        {"Reflections 0\n", "false", {"object drawn", "after sorted"}},
        {"", "true", {"reflection drawn", "object drawn"}},
    };
    for (const auto& test : cases) {
        WriteMap(test.placeables);
        TestScene& scene = MakeScene();
        auto* object = new RecordingCollideable("object", m_journal);
        object->m_pass = RENDER_PASS_MIDGROUND_BELOW_BALLS;
        scene.AddGameObjectCollideable(*object);
        Step();
        // No step follows, so this one has not joined and must not show up among the drawn lines.
        scene.AddGameObjectCollideable(*new RecordingCollideable("pending", m_journal));
        Take();
        ShooterTestSupport::SetGameVar("DebugHideShooter", test.hideShooter == std::string("true") ? 1.0f : 0.0f);
        scene.Draw();
        // The variable is global, so it is put back before the check; otherwise the next scene
        // would be drawn without its shooter.
        ShooterTestSupport::SetGameVar("DebugHideShooter", 0.0f);
        EXPECT_EQ(Take(), test.drawn) << test.placeables << test.hideShooter;
    }
}

TEST_F(SceneTest, PendingObjectsDieWithTheScene)
{
    TestScene& scene = MakeScene();
    scene.AddGameObject(*new RecordingCollideable("live", m_journal));
    Step();
    scene.AddGameObject(*new RecordingCollideable("pending", m_journal));
    scene.AddGameObjectCollideable(*new RecordingCollideable("pending collideable", m_journal));
    Take();
    // The scene owns objects from the moment they are handed over, waiting or not. Without that,
    // the two pending ones would leak and their "deleted" lines would be missing.
    m_scene.reset();
    EXPECT_EQ(Take(), (Journal{"live deleted", "pending deleted", "pending collideable deleted"}));
}

// The power-ups' colour comes from the mode's strategy: here the Classic
// one, which with no train on the track takes the level's colours.
TEST_F(SceneTest, ARandomFlavorIsTheStrategysOrNoneWithoutOne)
{
    for (const char* name : {"BallRoll_red", "BallRoll_blue", "BallRoll_green", "BallRoll_wild"})
        AddRollingAnim(name);
    m_data.Write("ThreeColours.txt", AmmoStrategyTestSupport::FLAVORS);
    GamePieceFlavor::LoadFlavors("ThreeColours.txt");
    TestScene& scene = MakeScene();
    // With no strategy set, the scene hands back an invalid flavor instead of failing, so callers
    // have to check IsValid().
    EXPECT_FALSE(scene.GenerateRandomFlavor().IsValid());

    AmmoStrategyTestSupport::TestLevel level;
    // A single colour makes the random choice predictable. The empty list of trains leaves the
    // strategy with nothing but the level's colours to pick from.
    level.m_flavors = {"blue"};
    const std::vector<Train*> trains;
    scene.SetAmmoSelectionStrategy(std::make_unique<ClassicShooterAmmoSelectionStrategy>(trains, level));
    const GamePieceFlavor flavor = scene.GenerateRandomFlavor();
    ASSERT_TRUE(flavor.IsValid());
    EXPECT_EQ(flavor.GetName(), "blue");
    // The scene owns the strategy built over the local trains and level, so it is dropped while
    // both exist and before the flavors are unloaded.
    m_scene.reset();
    GamePieceFlavor::UnloadForTesting();
}

TEST_F(SceneTest, PointsAreWorkedOutInSinglePrecisionAndShownWithTheirCombo)
{
    const std::string combo = Text(LocalizedString("#xCombo"));
    const std::string reflect = Text(LocalizedString("#xReflectBonus"));
    // The bonus is added before the factors: (300 + 100) x 2 = 800. A combo of 0 or 1 multiplies
    // by one and gets no line of its own. One reflector gives a factor of 3 and two give 6, so the
    // hard row is 33 x 3 x 2 x 6 = 1188. A difficulty of -1 scores 0 but still shows its text.
    const struct
    {
        int difficulty;
        int points, combo, bonus, reflectors;
        int score;
        std::string text;
    } cases[] = {
        {GameDifficulty::EASY, 300, 0, 100, 0, 400, "400"},
        {GameDifficulty::EASY, 300, 1, 0, 0, 300, "300"},
        {GameDifficulty::EASY, 300, 2, 100, 0, 800, "800|2" + combo},
        // The reflector factor comes after the difficulty's: 100 x 1.5 x 3.
        {GameDifficulty::MEDIUM, 100, 1, 0, 1, 450, "450|3" + reflect},
        {GameDifficulty::HARD, 33, 3, 0, 2, 1188, Text(LocalizedString(1188, "%d")) + "|3" + combo + "|6" + reflect},
        {-1, 300, 2, 0, 0, 0, "0|2" + combo},
    };
    for (const auto& test : cases) {
        TestScene& scene = MakeScene(test.difficulty);
        // Listens from after the scene is made, so the two bags come from AddPoints() alone: the
        // score first, the display text second.
        BagRecorder scores({"AddToLevelScore", "UIDisplayScore"});
        scene.AddPoints(test.points, test.combo, test.bonus, Vector2(50, 60), Rgba::RED, true, test.reflectors);
        Step();
        ASSERT_EQ(scores.m_bags.size(), 2u);
        // Starts at a value no row expects, so a missing parameter cannot pass for the row that
        // scores 0.
        int score = -1;
        scores.m_bags[0].GetParam("Score", &score);
        EXPECT_EQ(score, test.score) << test.text;
        EXPECT_EQ(FloatingTexts(), std::vector<std::string>{test.text});
        LocalizedString shown;
        scores.m_bags[1].GetParam("Text", &shown);
        // The display shows the total the statistics hold for the campaign, not the points of this
        // one award.
        EXPECT_EQ(Text(shown), Text(LocalizedString(theStats->GetScore("Adventure"), "%d")));
    }
}

TEST_F(SceneTest, RewardEventsScoreWithoutTextAndAMissingParameterIgnoresTheEvent)
{
    MakeScene();
    BagRecorder scores({"AddToLevelScore"});
    LogRecorder log;
    // Builds a bag from the given pieces, so a test can leave out either the numbers or the
    // position and see which one the scene misses.
    const auto fire = [](const char* event, std::vector<std::pair<std::string, int>> ints, bool withPosition) {
        NamedParams params;
        for (const auto& [name, value] : ints)
            params.SetParam(name, value);
        if (withPosition)
            params.SetParam("Position", Vector2(10, 20));
        theEventSystem->Fire(event, &params);
    };
    fire("OnCatchTreasure", {{"Points", 50}}, true);
    // Carries no points because the scene sets the award itself: it is the 250 in the list below.
    fire("OnCatchAnkhCoin", {}, true);
    Step();
    // Checked before AddToPoints is fired, since that event does put up a text.
    EXPECT_TRUE(FloatingTexts().empty());
    fire("AddToPoints", {{"Points", 70}}, true);
    // This call and the two after it each lack one needed parameter. None may add a score, and
    // each must leave one warning.
    fire("AddToPoints", {{"Points", 70}}, false);
    fire("AddToPoints", {}, true);
    fire("OnCatchTreasure", {}, true);
    Step();
    EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"70"});
    std::vector<int> awarded;
    for (const NamedParams& bag : scores.m_bags) {
        int score = 0;
        bag.GetParam("Score", &score);
        awarded.push_back(score);
    }
    EXPECT_EQ(awarded, (std::vector<int>{50, 250, 70}));
    std::vector<std::string> warnings;
    // Other messages may be in the log too, so only those saying "ignored" are kept, in the order
    // they were logged.
    for (const LogEntry& entry : log.Take())
        if (entry.text.find("ignored") != std::string::npos)
            warnings.push_back(entry.text);
    EXPECT_EQ(warnings, (std::vector<std::string>{"Event 'AddToPoints' without its parameter 'Position' ignored.",
                                                  "Event 'AddToPoints' without its parameter 'Points' ignored.",
                                                  "Event 'OnCatchTreasure' without its parameter 'Points' ignored."}));
}

TEST_F(SceneTest, TheSceneAnswersEventsFromItsFirstStepOrFrameOn)
{
    // Lives through all three scenes, so the counts add up: 0 after the unstepped one, 1 after the
    // stepped one and 2 after the one that was drawn.
    BagRecorder scores({"AddToLevelScore"});
    NamedParams params;
    params.SetParam("Points", 10);
    params.SetParam("Position", Vector2(1, 2));
    for (bool isStepped : {false, true}) {
        MakeScene(GameDifficulty::EASY, isStepped);
        theEventSystem->Fire("AddToPoints", &params);
        EXPECT_EQ(scores.m_bags.size(), isStepped ? 1u : 0u);
    }
    // This destroys the stepped scene. If it still answered, the event below would be counted
    // twice and the total would be 3.
    MakeScene(GameDifficulty::EASY, false);
    // Drawing alone, without any step, is enough to make the scene start answering.
    m_scene->Draw();
    theEventSystem->Fire("AddToPoints", &params);
    EXPECT_EQ(scores.m_bags.size(), 2u);
}

TEST_F(SceneTest, AchievementTextsCycleThreeHeightsForTheWholeRun)
{
    std::vector<float> heights;
    // Three texts in each of two scenes, so the step from the third to the fourth height crosses
    // from one scene to the next. Starting at 300, for example, the run is 300, 320, 280, 300,
    // 320, 280.
    for (int scene = 0; scene < 2; ++scene) {
        MakeScene();
        for (int i = 0; i < 3; ++i) {
            NamedParams params;
            params.SetParam("Name", std::string("#Achievement"));
            theEventSystem->Fire("AchievementUnlocked", &params);
        }
        Step();
        for (const GameObject* object : m_scene->GetGameObjects())
            heights.push_back(dynamic_cast<const FloatingGameText&>(*object).GetStartPosition().y);
    }
    ASSERT_EQ(heights.size(), 6u);
    // Whatever height this run had reached, each text starts 20 lower than
    // the last, back at 280 after 320, across scenes.
    for (std::size_t i = 1; i < heights.size(); ++i)
        EXPECT_EQ(heights[i], heights[i - 1] == 320.0f ? 280.0f : heights[i - 1] + 20.0f) << i;
}

TEST_F(SceneTest, TheEndOfLevelBagsCarryTheSecondsUnsignedThenSigned)
{
    TestScene& scene = MakeScene();
    scene.Start();
    Step(2.75);
    // Made after Start(), so it holds just the events of the three calls below: one for the
    // fanfare and two each for winning and losing.
    BagRecorder bags({"GameWonBeginFanfare", "OnGameWon", "OnGameLostEnd", "LevelOver"});
    scene.GameWonFanfareBegin(*m_levelData);
    scene.GameWon(*m_levelData);
    scene.GameLost(*m_levelData);
    ASSERT_EQ(bags.m_bags.size(), 5u);
    // The second value is what "WonGame" should hold. "LevelOver" follows both endings, so it
    // appears once with each.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"GameWonBeginFanfare", true}, {"OnGameWon", true}, {"LevelOver", true}, {"OnGameLostEnd", false},
        {"LevelOver", false}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const NamedParams& bag = bags.m_bags[i];
        std::string event, campaign, mode;
        // Starts as the opposite of what is expected, so a bag without "WonGame" fails the check.
        bool won = !expected[i].second;
        double time = 0.0;
        bag.GetParam("EventName", &event);
        bag.GetParam("WonGame", &won);
        bag.GetParam("Campaign", &campaign);
        bag.GetParam("Mode", &mode);
        bag.GetParam("Time", &time);
        EXPECT_EQ(event, expected[i].first);
        EXPECT_EQ(won, expected[i].second) << event;
        EXPECT_EQ(campaign, "Adventure");
        EXPECT_EQ(mode, "Test");
        EXPECT_DOUBLE_EQ(time, 2.75);
        // The type is part of the contract: "LevelOver" holds an int and the others an unsigned
        // int. Reading with the wrong one gives PARAM_WRONG_TYPE and no conversion, so a listener
        // has to ask for the exact type.
        const bool isSigned = event == "LevelOver";
        EXPECT_EQ(bag.GetParam<unsigned int>("SecondsLasted", nullptr),
                  isSigned ? NamedParams::PARAM_WRONG_TYPE : NamedParams::PARAM_FOUND)
            << event;
        int seconds = 0;
        EXPECT_EQ(bag.GetParam("SecondsLasted", &seconds),
                  isSigned ? NamedParams::PARAM_FOUND : NamedParams::PARAM_WRONG_TYPE)
            << event;
    }
}

TEST_F(SceneTest, TheConsoleCommandsFirePowerupsAndSwitchDrawingForGood)
{
    MakeScene();
    BagRecorder spawns({"SpawnPowerup", "GivePowerup"});
    LogRecorder log;
    // The semicolon separates two commands, while the blank inside "Big Bolt" belongs to the name,
    // as the check of the second bag shows.
    theCommandSystem->ExecuteCommandString("SpawnPowerup Fireball; GivePowerup Big Bolt");
    ASSERT_EQ(spawns.m_bags.size(), 2u);
    Vector2 position;
    std::string name;
    EXPECT_EQ(spawns.m_bags[0].GetParam("Position", &position), NamedParams::PARAM_FOUND);
    EXPECT_EQ(position, Vector2(400, 300));
    spawns.m_bags[0].GetParam("Name", &name);
    EXPECT_EQ(name, "Fireball");
    // A null destination asks only for the status. GivePowerup sends no position, unlike
    // SpawnPowerup, which sends (400, 300).
    EXPECT_EQ(spawns.m_bags[1].GetParam<Vector2>("Position", nullptr), NamedParams::PARAM_NOT_FOUND);
    spawns.m_bags[1].GetParam("Name", &name);
    EXPECT_EQ(name, "Big Bolt");
    std::vector<std::string> red;
    for (const LogEntry& entry : log.Take())
        if (entry.colour == "red" && entry.text.find("powerup") != std::string::npos)
            red.push_back(entry.text);
    // The command fires its event even for an unknown name; the complaint comes as a red line in
    // the log. "Fireball" is known and causes none.
    EXPECT_EQ(red, std::vector<std::string>{"No powerup exists by the name Big Bolt."});

    // The switches are static and may have been left either way, so the test compares with the
    // starting state and not with off.
    const bool debugPath = Scene::IsDebugPathOn();
    const bool drawCollision = Scene::IsDrawCollisionOn();
    theCommandSystem->ExecuteCommandString("DebugPath; DrawCollision");
    EXPECT_NE(Scene::IsDebugPathOn(), debugPath);
    EXPECT_NE(Scene::IsDrawCollisionOn(), drawCollision);
    // Draws once with both switches flipped, so that their drawing code runs against a loaded
    // scene.
    m_scene->Draw();
    m_scene.reset();
    // The switches outlive the level; the commands stay registered.
    theCommandSystem->ExecuteCommandString("DebugPath; DrawCollision");
    EXPECT_EQ(Scene::IsDebugPathOn(), debugPath);
    EXPECT_EQ(Scene::IsDrawCollisionOn(), drawCollision);
    log.Take();
    theCommandSystem->ExecuteCommandString("SpawnPowerup Fireball");
    // The recorder hears the event although no scene exists, which shows that the command itself
    // fires it.
    EXPECT_EQ(spawns.m_bags.size(), 3u);
    // No scene answers it.
    EXPECT_TRUE(log.Take().empty());

    const struct
    {
        const char* name;
        const char* help;
    } commands[] = {
        {"DebugPath", "Toggle debug path info."},
        {"DrawCollision", "Toggle drawing game collision."},
        {"SpawnPowerup", "Spawn a powerup of a given name in the middle of the screen."},
        {"GivePowerup", "Spawn a powerup of a given name on top of the shooter"},
    };
    for (const auto& command : commands) {
        InternalCommand* found = theCommandSystem->FindInternalCommand(command.name);
        ASSERT_NE(found, nullptr) << command.name;
        found->PrintHelp();
        const std::vector<LogEntry> printed = log.Take();
        ASSERT_FALSE(printed.empty()) << command.name;
        EXPECT_NE(printed.back().text.find(command.help), std::string::npos) << printed.back().text;
    }
    // Completion ignores the case of what was typed and offers the name in lower case.
    EXPECT_EQ(theCommandSystem->HandleCustomTabCompletion("SpawnPowerup", "Fi"), std::vector<std::string>{"fireball"});
}

TEST_F(SceneTest, DebugPathTwiceRestoresTheDrawing)
{
    TestScene& scene = MakeScene();
    // Clears the recorder before drawing, so each count covers one frame alone and two counts can
    // be compared.
    const auto drawn = [&] {
        m_recorder.Clear();
        scene.Draw();
        return m_recorder.GetPrimitives().size();
    };
    const std::size_t before = drawn();
    theCommandSystem->ExecuteCommandString("DebugPath");
    EXPECT_NE(drawn(), before);
    theCommandSystem->ExecuteCommandString("DebugPath");
    EXPECT_EQ(drawn(), before);
}

TEST_F(SceneTest, ASceneBuiltOnAWorkerThreadRegistersWhileTheMainThreadFiresAndRuns)
{
    // Set up by hand and not through MakeScene(), because the worker builds its own scenes and
    // m_scene is to stay empty. Both objects must outlive the thread.
    m_levelData = std::make_unique<TestLevelData>(SceneTestSupport::Data("levels/Test.lvl"));
    m_campaign = std::make_unique<GameCampaignBehavior>("Adventure", GameDifficulty(0));
    std::atomic<bool> done{false};
    // The worker gets a journal of its own, which the main thread reads only after join(); sharing
    // m_journal would have both threads touching one vector.
    Journal workerJournal;
    std::thread worker([&] {
        // Each scene is built and destroyed at once, so registering and unregistering both overlap
        // with the events fired below.
        for (int i = 0; i < 40; ++i)
            TestScene scene(*m_levelData, *m_campaign, workerJournal);
        done = true;
    });
    int rounds = 0;
    // Goes on until the worker is finished, but for at least 10 rounds in case it finishes before
    // the loop starts.
    while (!done || rounds < 10) {
        NamedParams params;
        params.SetParam("EffectName", std::string("nothing"));
        theEventSystem->Fire("DestroyEffect", &params);
        theEventSystem->Fire("StopAllEffects", nullptr);
        // Given twice, so every round leaves the static switch as it found it.
        theCommandSystem->ExecuteCommandString("DebugPath; DebugPath");
        ++rounds;
    }
    worker.join();
    // The worker's scenes are neither loaded nor stepped, so nothing may have been written.
    EXPECT_TRUE(workerJournal.empty());
}

TEST_F(SceneTest, TheControllerGivenTheSceneFiresAndSwapsItsShooter)
{
    WriteMap("");
    TestScene& scene = MakeScene();
    InputTestSupport::TestInputSystem input;
    // The holder keeps a pointer to a local object, so it has to be set back to null before the
    // test returns.
    InputTestSupport::InputHolderAccess::Install(&input);
    ShooterController controller;
    controller.SetScene(scene);
    Shooter& shooter = scene.GetShooter();
    auto* first = new DummyProjectile(Vector2::ZERO, Vector2::ZERO, 16.0f);
    auto* second = new DummyProjectile(Vector2::ZERO, Vector2::ZERO, 16.0f);
    shooter.LoadAmmo(*first);
    shooter.LoadAmmo(*second);

    controller.DoSwap();
    // The first ball loaded takes the primary place and the next one the secondary, so one swap
    // brings "second" to the front.
    EXPECT_EQ(shooter.GetPrimaryAmmo(), second);
    controller.DoShoot();
    // The place is empty straight after the shot; nothing moves up within DoShoot() itself.
    EXPECT_EQ(shooter.GetPrimaryAmmo(), nullptr);
    // The projectile passes from the shooter to the scene, which is why the test does not delete
    // it.
    EXPECT_EQ(scene.GetProjectiles(), std::vector<ShooterAmmo*>{second});
    EXPECT_EQ(second->GetPosition(), shooter.GetPosition());
    EXPECT_EQ(second->GetVelocity(), Vector2(0, -800));
    InputTestSupport::InputHolderAccess::Install(nullptr);
}

// The pointer moves and the shot is fired in one poll, before the frame's
// update: the shot goes from where the pointer now is, and the update
// after it does not move the shooter a second time. The next poll's move
// moves it as before.
TEST_F(SceneTest, AShotFiredOnTheMoveGoesFromWhereThePointerNowIs)
{
    WriteMap("");
    TestScene& scene = MakeScene();
    m_cursor.ShowCursor(false);
    InputTestSupport::TestInputSystem input;
    auto& mouse = *new InputTestSupport::ScriptedDevice;
    input.Add(&mouse);
    mouse.SetInputChannelSupportFor(MouseX);
    InputTestSupport::InputHolderAccess::Install(&input);
    ShooterController controller;
    controller.SetScene(scene);
    Shooter& shooter = scene.GetShooter();
    auto* shot = new DummyProjectile(Vector2::ZERO, Vector2::ZERO, 16.0f);
    shooter.LoadAmmo(*shot);
    const float start = shooter.GetPosition().x;
    // Each poll starts where the last one left the pointer.
    const auto poll = [&mouse](int from, int to) {
        // The movement is the difference between the two values: 300 to 350 is 50 to the right and
        // 350 to 330 is 20 to the left.
        mouse.SetInputChannelValue(MouseX, from);
        mouse.SetInputChannelValue(MouseX, to);
    };

    poll(300, 350);
    controller.DoShoot();
    // No Update() has run yet, so the shot itself must have taken in the pointer's 50 units first.
    EXPECT_EQ(shot->GetPosition().x, start + 50.0f);
    controller.Update(1.0 / 60.0);
    // Still 50 and not 100: the movement used by the shot must not be applied again.
    EXPECT_EQ(shooter.GetPosition().x, start + 50.0f);
    poll(350, 330);
    controller.Update(1.0 / 60.0);
    // 50 from the first poll less 20 from the second leaves 30.
    EXPECT_EQ(shooter.GetPosition().x, start + 30.0f);
    InputTestSupport::InputHolderAccess::Install(nullptr);
}
}

namespace
{
TEST_F(SceneTest, ALightningBoltStrikesAtOnceAndIsGoneAtTheNextStepWithoutAMiss)
{
    TestScene& scene = MakeScene();
    std::vector<std::string> effects;
    float boltWidth = 0.0f;
    int misses = 0;
    // The handlers write to the locals above by reference, so the connections are kept in order to
    // be cut before those locals go.
    const EventConnection connections[] = {
        theEventSystem->Register("PlayEffect",
                                 [&](const NamedParams& params) {
                                     std::string name;
                                     params.GetParam("EffectName", &name);
                                     effects.push_back(name);
                                 }),
        theEventSystem->Register("OnShootLightningBolt",
                                 [&](const NamedParams& params) { params.GetParam("BoltWidth", &boltWidth); }),
        theEventSystem->Register("OnShotMiss", [&](const NamedParams&) { ++misses; }),
    };
    auto* bolt = new LightningBoltProjectile(30.0f, 2);
    bolt->SetVelocity(Vector2(0, -800));
    bolt->ShootFrom(Vector2(100, 500), scene);
    // ShootFrom() plays the effect and sends the width before it returns. The 2 given to the
    // constructor leads to the effect name ending in 03.
    EXPECT_EQ(effects, std::vector<std::string>{"Lightning_mainLevel03"});
    EXPECT_FLOAT_EQ(boltWidth, 30.0f);
    // The bolt has already struck but stays in the scene's list until the next step removes it.
    EXPECT_EQ(scene.GetProjectiles().size(), 1u);
    Step();
    EXPECT_TRUE(scene.GetProjectiles().empty());
    // Leaving the list must not be taken for a shot that hit nothing.
    EXPECT_EQ(misses, 0);
    // Without this, later events would call handlers whose captured variables no longer exist.
    for (const EventConnection& connection : connections)
        connection.Disconnect();
}

// Hands out balls of the listed colours in turn, then nothing; writes down
// the colour each request was told of; allows only the listed colours.
class SceneListStrategy : public ShooterAmmoSelectionStrategy
{
public:
    SceneListStrategy(std::vector<std::string> colours, std::vector<std::string> valid, Journal& journal)
        : m_colours(std::move(colours)), m_valid(std::move(valid)), m_journal(journal)
    {
    }

    ShooterAmmo* GenerateAmmo(const GamePieceFlavor* previous) const override
    {
        // Written before the list is checked, so a request that gets nothing is recorded as well.
        // A null previous means no ball was loaded yet.
        m_journal.push_back(std::string("asked after ") + (previous ? previous->GetName() : "nothing"));
        if (m_next >= m_colours.size())
            return nullptr;
        // The caller takes over the new ball. Each call moves m_next on, so a colour is handed out
        // once per entry in the list.
        return new BallProjectile(GamePieceFlavor::GetSpecificFlavor(m_colours[m_next++]));
    }
    bool IsValidFlavor(const GamePieceFlavor& flavor) const override
    {
        return std::find(m_valid.begin(), m_valid.end(), flavor.GetName()) != m_valid.end();
    }
    GamePieceFlavor GenerateRandomFlavor() const override { return GamePieceFlavor(); }

private:
    std::vector<std::string> m_colours;
    std::vector<std::string> m_valid;
    Journal& m_journal;
    // Mutable because GenerateAmmo() is const in the interface, yet each call has to move on to
    // the next colour.
    mutable std::size_t m_next = 0;
};

// Holds the level back.
class SceneHoldingCollideable : public RecordingCollideable
{
public:
    using RecordingCollideable::RecordingCollideable;
    bool CanGameProgress() const override { return false; }
};

// Adds the loaded colours and a scripted ammo strategy to the scene fixture, so tests can say
// exactly which balls the shooter is given.
class SceneShooterTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        for (const char* name : {"BallRoll_red", "BallRoll_blue", "BallRoll_green", "BallRoll_wild"})
            AddRollingAnim(name);
        m_data.Write("ThreeColours.txt", AmmoStrategyTestSupport::FLAVORS);
        GamePieceFlavor::LoadFlavors("ThreeColours.txt");
    }

    void TearDown() override
    {
        // The scene's balls refer to flavors, so it goes before they are unloaded. The reset in
        // the base TearDown() then finds nothing left to do.
        m_scene.reset();
        GamePieceFlavor::UnloadForTesting();
        SceneTest::TearDown();
    }

    // Green is not allowed unless a test says so, which makes it the colour to use for balls that
    // should be dropped.
    TestScene& MakeSceneWith(std::vector<std::string> colours, std::vector<std::string> valid = {"red", "blue"})
    {
        TestScene& scene = MakeScene();
        // Set after MakeScene() has done its first step, so that step cannot take a colour from
        // the list.
        scene.SetAmmoSelectionStrategy(
            std::make_unique<SceneListStrategy>(std::move(colours), std::move(valid), m_journal));
        return scene;
    }

    // The loaded ammo's colours, primary first; "shot" for a non-ball.
    std::vector<std::string> Loaded() const
    {
        std::vector<std::string> names;
        // An empty place is left out, so a single name does not tell which of the two places holds
        // it.
        for (const ShooterAmmo* ammo : {m_scene->GetShooter().GetPrimaryAmmo(), m_scene->GetShooter().GetSecondaryAmmo()})
            if (ammo)
                names.push_back(dynamic_cast<const BallProjectile*>(ammo) ? ammo->GetFlavor().GetName() : "shot");
        return names;
    }
};

TEST_F(SceneShooterTest, LoadingFillsBothPlacesTellingEachChoiceTheLoadedColourOrOnlyOneWhenAsked)
{
    TestScene& scene = MakeSceneWith({"red", "blue", "green"});
    scene.LoadShooter(false);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"red", "blue"}));
    // The second request is told "red", the ball just loaded, and each ball loaded brings its own
    // reload sound.
    EXPECT_EQ(Take(), (Journal{"asked after nothing", "sound ShooterReload", "asked after red", "sound ShooterReload"}));

    scene.UnloadShooter();
    EXPECT_TRUE(Loaded().empty());
    scene.LoadShooter(true);
    // Unloaded balls do not go back to the strategy: red and blue are gone and the next in its
    // list is green.
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"green"}));
    // The strategy has nothing more: loading ends with one place free.
    Take();
    scene.LoadShooter(false);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"green"}));
    // One request that yields nothing ends the loading, with no reload sound and no second try.
    EXPECT_EQ(Take(), (Journal{"asked after green"}));
}

TEST_F(SceneShooterTest, OnlyBallsOfColoursNoLongerAllowedAreDropped)
{
    const struct
    {
        std::vector<std::string> loaded;
        std::vector<std::string> left;
    } cases[] = {
        {{"shot", "green"}, {"shot"}},
        {{"green", "green"}, {}},
        {{"green", "red"}, {"red"}},
        {{"red", "green"}, {"red"}},
        {{"green", "shot"}, {"shot"}},
    };
    for (const auto& test : cases) {
        // The strategy has no balls to give, so whatever is left afterwards was loaded by the test
        // and not refilled.
        TestScene& scene = MakeSceneWith({});
        for (const std::string& name : test.loaded) {
            const GamePieceFlavor green = GamePieceFlavor::GetSpecificFlavor("green");
            // The non-ball is given the forbidden green on purpose: it has to stay, which shows
            // that the kind of ammo counts as well as the colour. The cast gives both branches one
            // common type.
            ShooterAmmo* ammo = name == "shot" ? static_cast<ShooterAmmo*>(new JournalAmmo("shot", m_journal, green))
                                               : new BallProjectile(GamePieceFlavor::GetSpecificFlavor(name));
            scene.GetShooter().LoadAmmo(*ammo);
        }
        scene.CheckForInvalidShooterAmmo();
        EXPECT_EQ(Loaded(), test.left) << test.loaded[0] << " " << test.loaded[1];
    }
}

TEST_F(SceneShooterTest, TheTintIsThePrimarysOrNone)
{
    TestScene& scene = MakeSceneWith({"blue", "red"});
    // With nothing loaded the tint is zero in every channel, alpha included.
    EXPECT_EQ(scene.GetPrimaryAmmoTint(), Rgba(0, 0, 0, 0));
    scene.LoadShooter(false);
    EXPECT_EQ(scene.GetPrimaryAmmoTint(), GamePieceFlavor::GetSpecificFlavor("blue").GetTint());
}

TEST_F(SceneShooterTest, ProgressWaitsOnLiveAndPendingCollideablesAndLiveObjectsOnly)
{
    TestScene& scene = MakeSceneWith({});
    EXPECT_TRUE(scene.CanGameProgress());
    // A waiting game object is not asked until it joins.
    scene.AddGameObject(*new SceneHoldingCollideable("object", m_journal));
    EXPECT_TRUE(scene.CanGameProgress());
    Step();
    EXPECT_FALSE(scene.CanGameProgress());

    // This destroys the first scene, so the reference "scene" must not be used from here on.
    TestScene& other = MakeSceneWith({});
    other.AddGameObjectCollideable(*new SceneHoldingCollideable("collideable", m_journal));
    // No step has run yet: a collideable holds the level back as soon as it is added, unlike the
    // plain object above.
    EXPECT_FALSE(other.CanGameProgress());
    Step();
    EXPECT_FALSE(other.CanGameProgress());
}

TEST_F(SceneShooterTest, TheSpeedShotBeamRunsFromTheShooterToTheAimOnlyAboveNormalSpeed)
{
    WriteTexture("gfx/powerups/effects/speedShotAimer", 8, 8);
    TestScene& scene = MakeSceneWith({"red"});
    scene.LoadShooter(true);
    scene.m_aimingPosition = Vector2(400, 100);
    const Vector2 shooter = scene.GetShooterPosition();
    // At exactly 1.0 nothing may be drawn; the beam needs a modifier above it.
    for (float speed : {1.0f, 1.5f}) {
        NamedParams params;
        params.SetParam("SpeedModifier", speed);
        theEventSystem->Fire("SetShooterSpeedModifier", &params);
        // Leaves only what the next call draws, so the quad of one round cannot show up in the
        // other.
        m_recorder.Clear();
        scene.DrawSpeedShotEffect();
        const std::vector<std::string> expected =
            speed > 1.0f ? std::vector<std::string>{ShooterTestSupport::Point(Vector2(368, 100)) + "-" +
                                                    ShooterTestSupport::Point(shooter + Vector2(32, 0))}
                         : std::vector<std::string>{};
        EXPECT_EQ(DrawnQuads(), expected) << speed;
    }
}

TEST_F(SceneShooterTest, TreasuresThatCannotBeMadeAreSkipped)
{
    TestScene& scene = MakeSceneWith({});
    NamedParams params;
    params.SetParam("Position", Vector2(200, 100));
    theEventSystem->Fire("SpawnTreasure", &params);
    // A treasure that had been made would be waiting until now; the step would let it join, so the
    // empty list below really means none was added.
    Step();
    EXPECT_TRUE(scene.GetCollideables().empty());
}
}
