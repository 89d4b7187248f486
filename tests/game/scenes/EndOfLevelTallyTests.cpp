#include "console/GameVarManagerSubsystem.h"
#include "console/GameVarString.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/LocalizedString.h"
#include "files/LocalizedStringTable.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/results/EndOfLevelStatsManager.h"
#include "game/results/RankInfo.h"
#include "game/results/StatsManager.h"
#include "game/scenes/RadirazeRorIdurLevelData.h"
#include "tests/game/scenes/PuzzleSceneTestSupport.h"
#include "tests/game/scenes/SceneTestScene.h"
#include "ui/GameUI.h"
#include "ui/UIScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using TallyEntries = std::vector<std::string>;

const char* const TALLY_DIALOGS[] = {"NewRank",
                                     "EndOfLevelAdventureFinal",
                                     "EndOfLevelAdventureClassic",
                                     "EndOfLevelAdventureSurvival",
                                     "EndOfLevelAdventureOnslaught",
                                     "EndOfLevelAdventureRadirazeRorIdur",
                                     "EndOfLevelAdventurePuzzle",
                                     "EndOfLevelFreePlayClassic",
                                     "EndOfLevelFreePlaySurvival",
                                     "EndOfLevelFreePlayOnslaught",
                                     "EndOfLevelFreePlayRadirazeRorIdur",
                                     "EndOfLevelPuzzleCampaign",
                                     "EndOfLevelBonus"};

const char* const TALLY_LINES[] = {
    "UISetCoinsValue",        "UISetCoinsPointsPer",    "UISetCoinsScore",        "UISetTreasuresValue",
    "UISetTreasuresScore",    "UISetShotsFiredValue",   "UISetAccuracyValue",     "UISetAccuracyPointsPer",
    "UISetAccuracyScore",     "UISetCombosValue",       "UISetCombosPointsPer",   "UISetCombosScore",
    "UISetChainsValue",       "UISetChainsPointsPer",   "UISetChainsScore",       "UISetScarabsValue",
    "UISetScarabsPointsPer",  "UISetScarabsScore",      "UISetTimeValue",         "UISetTimeScore",
    "UISetBallsValue",        "UISetBallsScore",        "UISetGotAllJars",        "UISetJarsDesc",
    "UISetTotalJars",         "UISetLevelScore",        "UISetScoreWithoutLevel", "UISetTotalScore",
    "UISetTotalCoins",        "AddToLevelScore",        "RankIncreased",          "UIShowNewItemsUnlocked",
    "UIHideNewItemsUnlocked", "UIShowBonusLevelButton", "UIHideBonusLevelButton"};

std::string TallyNarrow(const UnicodeString& text)
{
    return std::string(text.begin(), text.end());
}

// Every event of the tally as "<name>" or "<name>=<Text|Score>".
class TallyJournal : public EventTrackable
{
public:
    TallyJournal()
    {
        for (const char* name : TALLY_LINES)
            theEventSystem->Register(name,
                                     EventSlot(*this, [this, name = std::string(name)](const NamedParams& params) {
                                         LocalizedString localized;
                                         std::string text;
                                         int score = 0;
                                         if (params.GetParam("Text", &localized) == NamedParams::PARAM_FOUND)
                                             m_entries.push_back(name + "=" + TallyNarrow(localized));
                                         else if (params.GetParam("Text", &text) == NamedParams::PARAM_FOUND)
                                             m_entries.push_back(name + "=" + text);
                                         else if (params.GetParam("Score", &score) == NamedParams::PARAM_FOUND)
                                             m_entries.push_back(name + "=" + std::to_string(score));
                                         else
                                             m_entries.push_back(name);
                                     }));
    }
    TallyEntries Take()
    {
        TallyEntries taken;
        taken.swap(m_entries);
        return taken;
    }
    // The text of the last firing of the event; empty if it never fired.
    static std::string Last(const TallyEntries& entries, const std::string& name)
    {
        std::string found;
        for (const std::string& entry : entries)
            if (entry.rfind(name + "=", 0) == 0)
                found = entry.substr(name.size() + 1);
        return found;
    }
    static TallyEntries Named(const TallyEntries& entries, const std::string& name)
    {
        TallyEntries found;
        for (const std::string& entry : entries)
            if (entry == name || entry.rfind(name + "=", 0) == 0)
                found.push_back(entry);
        return found;
    }

private:
    TallyEntries m_entries;
};

void TallyFire(const char* event, const char* param, unsigned int value, int times = 1)
{
    for (int i = 0; i < times; ++i) {
        NamedParams params;
        params.SetParam(param, value);
        theEventSystem->Fire(event, &params);
    }
}

void TallyFire(const char* event, int times = 1)
{
    for (int i = 0; i < times; ++i)
        theEventSystem->Fire(event, nullptr);
}

// A puzzle scene of the Medium campaign "Puzzle" (×1.5) over a UI whose
// result dialogs are plain screens, ready as soon as they are pushed.
class EndOfLevelTallyTest : public SceneTestSupport::PuzzleSceneTest
{
protected:
    void SetUp() override
    {
        PuzzleSceneTest::SetUp();
        m_data.Write("locale/strings/English.txt", "#ThousandDelimiter \",\"\n");
        DropStringTable();
        std::string layout = "screen Playing\n{\n}\n";
        for (const char* name : TALLY_DIALOGS)
            layout += std::string("screen ") + name + "\n{\n}\n";
        m_data.Write("UIScreenLayout.txt", layout);
        theGameUI.DoCreate();
        theGameUI->Startup();
        theGameUI->BuildUIScreens();
        theGameUI->GotoScreen("Playing", "", {}, true);
        TallyUIFrame();
        LoadLevel("Ammo { red red red red }\nTrain { TrackSegment A "
                  "TrackSegmentOffset 300 FlavorList { red blue } }\n");
        m_tally = std::make_unique<EndOfLevelStatsManager>();
    }

    void TearDown() override
    {
        m_tally.reset();
        m_otherScene.reset();
        m_otherLevel.reset();
        theGameUI->PrepareForShutdown();
        theGameUI->Shutdown();
        theGameUI.DoDestroy();
        PuzzleSceneTest::TearDown();
        DropStringTable();
    }

    static void DropStringTable()
    {
        delete LocalizedStringTable::s_localeStringTable;
        LocalizedStringTable::s_localeStringTable = nullptr;
    }

    static void TallyUIFrame()
    {
        theGameUI->GetUIClock()->AdvanceTime(1.0 / 60.0);
        theGameUI->Update();
    }

    static std::string TopScreen()
    {
        TallyUIFrame();
        std::string top;
        for (int i = 0; const UIScreen* screen = theGameUI->GetScreenOnActiveStack(i); ++i)
            top = screen->GetName();
        return top;
    }

    // The level's play: 1 coin, a run of 1 match, a chain of 1, 3 shots
    // with 1 miss, 1 scarab, 5 balls worth 1000 points, and the coin's and
    // scarab's points as the scene awards them.
    static void PlayALevel()
    {
        TallyFire("OnCatchAnkhCoin");
        TallyFire("NumMatchesInARow", "NumMatches", 1u);
        TallyFire("OnChainReactionMatch", "NumChainReactions", 1u);
        TallyFire("OnShot", 3);
        TallyFire("OnShotAccuracyMiss");
        TallyFire("OnShotGoldenScarab");
        TallyFire("OnDestroyedBall", 5);
        NamedParams params;
        for (int points : {1000, 375, 750}) {
            params.SetParam("Score", points);
            theEventSystem->Fire("AddToLevelScore", &params);
        }
    }

    void Show(const std::string& campaign, const std::string& mode, unsigned int seconds = 45,
              const Scene* scene = nullptr)
    {
        NamedParams params;
        params.SetParam("Campaign", campaign);
        params.SetParam("Mode", mode);
        params.SetParam("SecondsLasted", seconds);
        m_tally->ShowStats(params, scene ? scene : m_scene.get());
    }

    // A scene of a test mode over a Radiraze ror Idur level with the bonus time.
    const Scene& MakeRadirazeScene(int bonusTime)
    {
        m_data.Write("levels/Razi.lvl", "MapPath maps/Test01\nBonusTime " + std::to_string(bonusTime) + "\n");
        m_otherLevel = std::make_unique<RadirazeRorIdurLevelData>(SceneTestSupport::Data("levels/Razi.lvl"));
        m_otherScene = std::make_unique<SceneTestSupport::TestScene>(*m_otherLevel, *m_campaign, m_journal);
        return *m_otherScene;
    }

    TallyJournal m_tallyJournal;
    std::unique_ptr<EndOfLevelStatsManager> m_tally;
    std::unique_ptr<LevelData> m_otherLevel;
    std::unique_ptr<Scene> m_otherScene;
    SceneTestSupport::Journal m_journal;
};

TEST_F(EndOfLevelTallyTest, TheBonusesAreTheDifficultysMultipleAndTheLinesAddUpToTheLevelScore)
{
    PlayALevel();
    m_tallyJournal.Take();
    Show("FreePlay", "Classic");
    const TallyEntries fired = m_tallyJournal.Take();

    EXPECT_EQ(TallyJournal::Named(fired, "AddToLevelScore"),
              (TallyEntries{"AddToLevelScore=1125", "AddToLevelScore=2250", "AddToLevelScore=1452"}));
    const std::pair<const char*, const char*> lines[] = {
        {"UISetCombosPointsPer", " x 1,125"},
        {"UISetCombosScore", "1,125"},
        {"UISetChainsPointsPer", " x 2,250"},
        {"UISetChainsScore", "2,250"},
        {"UISetAccuracyValue", "66%"},
        {"UISetAccuracyPointsPer", " x 22"},
        {"UISetAccuracyScore", "1,452"},
        {"UISetCoinsPointsPer", " x 375"},
        {"UISetCoinsScore", "375"},
        {"UISetScarabsPointsPer", " x 750"},
        {"UISetScarabsScore", "750"},
        {"UISetShotsFiredValue", "3"},
        {"UISetBallsValue", "5"},
        {"UISetTimeScore", "0"},
        {"UISetLevelScore", "0"},
        {"UISetScoreWithoutLevel", "0"},
    };
    for (const auto& [event, text] : lines)
        EXPECT_EQ(TallyJournal::Last(fired, event), text) << event;
    // The bonuses joined the level score; the balls keep what the other
    // lines leave: their own 1000.
    EXPECT_EQ(theStats->GetScoreInLevel(), 2125u + 1125 + 2250 + 1452);
    EXPECT_EQ(TallyJournal::Last(fired, "UISetBallsScore"), "1,000");
    EXPECT_TRUE(m_tally->IsGameWon());
    EXPECT_EQ(TopScreen(), "EndOfLevelFreePlayClassic");
}

TEST_F(EndOfLevelTallyTest, EachModeFiresItsBonusesEvenAtZero)
{
    const Scene& razi = MakeRadirazeScene(60);
    struct Case
    {
        const char* mode;
        const Scene* scene;
        unsigned int seconds;
        TallyEntries bonuses;
    };
    const Case cases[] = {
        {"Classic", nullptr, 45, {"AddToLevelScore=0", "AddToLevelScore=0", "AddToLevelScore=0"}},
        {"Puzzle", nullptr, 45, {"AddToLevelScore=0", "AddToLevelScore=0"}},
        {"RadirazeRorIdur",
         &razi,
         45,
         {"AddToLevelScore=0", "AddToLevelScore=0", "AddToLevelScore=0", "AddToLevelScore=1125"}},
        {"RadirazeRorIdur",
         &razi,
         60,
         {"AddToLevelScore=0", "AddToLevelScore=0", "AddToLevelScore=0", "AddToLevelScore=0"}},
    };
    for (const Case& test : cases) {
        m_tally = std::make_unique<EndOfLevelStatsManager>();
        m_tallyJournal.Take();
        Show("FreePlay", test.mode, test.seconds, test.scene);
        EXPECT_EQ(TallyJournal::Named(m_tallyJournal.Take(), "AddToLevelScore"), test.bonuses)
            << test.mode << " " << test.seconds;
    }
}

TEST_F(EndOfLevelTallyTest, TheDialogFollowsTheCampaignAndTheMode)
{
    struct Case
    {
        const char* campaign;
        const char* mode;
        const char* dialog;
    };
    const Case cases[] = {
        {"Adventure", "Classic", "EndOfLevelAdventureClassic"},
        {"adventure", "Survival", "EndOfLevelAdventureSurvival"},
        {"Adventure", "Zivadiduv", "EndOfLevelAdventureOnslaught"},
        {"Adventure", "Puzzle", "EndOfLevelAdventurePuzzle"},
        {"Adventure", "RororuruVezuzu", "EndOfLevelBonus"},
        {"FreePlay", "Classic", "EndOfLevelFreePlayClassic"},
        {"Survival", "Survival", "EndOfLevelFreePlaySurvival"},
        {"FreePlay", "Zivadiduv", "EndOfLevelFreePlayOnslaught"},
        {"Puzzle", "Puzzle", "EndOfLevelPuzzleCampaign"},
        {"FreePlay", "RororuruVezuzu", "EndOfLevelBonus"},
    };
    for (const Case& test : cases) {
        m_tally = std::make_unique<EndOfLevelStatsManager>();
        Show(test.campaign, test.mode);
        EXPECT_EQ(TopScreen(), test.dialog) << test.campaign << " " << test.mode;
        theGameUI->PopDialog(1);
        TallyUIFrame();
    }
    m_tally = std::make_unique<EndOfLevelStatsManager>();
    const Scene& razi = MakeRadirazeScene(0);
    Show("FreePlay", "RadirazeRorIdur", 45, &razi);
    EXPECT_EQ(TopScreen(), "EndOfLevelFreePlayRadirazeRorIdur");
}

TEST_F(EndOfLevelTallyTest, TheLastAdventureLevelEndsWithTheFinalDialogInAnyCampaignAndShowsTheBonusButton)
{
    auto* last = dynamic_cast<GameVarString*>(theGameVarManager->FindGameVar("LastAdventureLevelName"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Get(), "A_11_7");
    last->SetFromString("pUZZLE");
    Show("FreePlay", "Classic");
    last->SetFromString("A_11_7");
    EXPECT_EQ(TopScreen(), "EndOfLevelAdventureFinal");
    m_tallyJournal.Take();
    TallyFire("TallyLevelScore");
    m_tally->AdvanceTime(0.1);
    EXPECT_EQ(TallyJournal::Named(m_tallyJournal.Take(), "UIHideBonusLevelButton").size(), 1u);
}

TEST_F(EndOfLevelTallyTest, AdventureSurvivalShowsTheBonusButtonOnlyWithAllFourJars)
{
    for (unsigned int jars : {3u, 4u}) {
        std::vector<std::string>& stage =
            theStats->FindOrCreateCanopicJarsCollectedForStage(theStats->GetAdventureCampaignStat(0));
        stage.assign(jars, "CanopicJar");
        m_tally = std::make_unique<EndOfLevelStatsManager>();
        m_tallyJournal.Take();
        Show("Adventure", "Survival");
        const TallyEntries fired = m_tallyJournal.Take();
        EXPECT_EQ(TallyJournal::Named(fired, jars == 4 ? "UIShowBonusLevelButton" : "UIHideBonusLevelButton").size(),
                  1u)
            << jars;
        EXPECT_EQ(TallyJournal::Last(fired, "UISetGotAllJars"), jars == 4 ? "#AllJarsCollected" : " ") << jars;
        theGameUI->PopDialog(1);
        TallyUIFrame();
    }
}

TEST_F(EndOfLevelTallyTest, ARankRiseShowsTheRankDialogAndTheModeDialogOnlyAfterItsOK)
{
    m_data.Write("Ranks.txt", "0 A\n1000 B\n");
    theStats->GetRankInfo().LoadRanks();
    theStats->CheckForRankIncrease();
    NamedParams params;
    params.SetParam("Score", 2000);
    theEventSystem->Fire("AddToScore", &params);
    TallyFire("NewRankOK");
    EXPECT_EQ(TopScreen(), "Playing") << "no dialog before the level's own tally";
    m_tallyJournal.Take();
    Show("FreePlay", "Classic");
    EXPECT_EQ(TallyJournal::Named(m_tallyJournal.Take(), "RankIncreased"), TallyEntries{"RankIncreased"});
    EXPECT_EQ(TopScreen(), "NewRank");
    TallyFire("NewRankOK");
    EXPECT_EQ(TopScreen(), "EndOfLevelFreePlayClassic");
}

TEST_F(EndOfLevelTallyTest, TheTwoTalliesCountUpOverHalfASecondEachOnTheirOwn)
{
    PlayALevel();
    Show("Puzzle", "Puzzle");
    m_tallyJournal.Take();
    m_tally->AdvanceTime(0.25);
    EXPECT_TRUE(m_tallyJournal.Take().empty()) << "no tally, nothing sent";

    const unsigned int levelScore = theStats->GetScoreInLevel();
    TallyFire("TallyLevelScore");
    m_tally->AdvanceTime(0.25);
    TallyEntries fired = m_tallyJournal.Take();
    EXPECT_EQ(std::count_if(fired.begin(), fired.end(), [](const std::string& e) { return e.rfind("UISet", 0) == 0; }),
              29);
    EXPECT_EQ(TallyJournal::Last(fired, "UISetLevelScore"), TallyNarrow(LocalizedString(levelScore / 2, "%u")));
    EXPECT_EQ(TallyJournal::Last(fired, "UISetTotalScore"), TallyNarrow(LocalizedString("#TotalScore ")) + "0");

    TallyFire("TallyTotalScore");
    m_tally->AdvanceTime(0.7);
    fired = m_tallyJournal.Take();
    EXPECT_EQ(TallyJournal::Last(fired, "UISetLevelScore"), TallyNarrow(LocalizedString(levelScore, "%u")));
    EXPECT_EQ(TallyJournal::Last(fired, "UISetTotalScore"),
              TallyNarrow(LocalizedString("#TotalScore ") + LocalizedString(levelScore, "%u")));
    m_tally->AdvanceTime(0.1);
    EXPECT_TRUE(m_tallyJournal.Take().empty()) << "both tallies ended";
}

TEST_F(EndOfLevelTallyTest, PuzzleLeavesTheShootersOwnBallsOutOfTheBallsLine)
{
    StartAndFinishSetup();
    for (int i = 0; i < 120; ++i)
        Step();
    const int used = m_scene->GetFullFlavorQueueSize() - m_scene->GetRemainingFlavorQueueSize();
    ASSERT_GT(used, 0) << "the loaded shooter has taken balls from the queue";
    TallyFire("OnDestroyedBall", 10);
    m_tallyJournal.Take();
    Show("Puzzle", "Puzzle");
    EXPECT_EQ(TallyJournal::Last(m_tallyJournal.Take(), "UISetBallsValue"), std::to_string(10 - used));
}

TEST_F(EndOfLevelTallyTest, AModeNameIsComparedExactlyAndAnUnknownOneIsFatal)
{
    EXPECT_DEATH(Show("FreePlay", "classic"), "Unknown Game mode: classic");
}
} // namespace
