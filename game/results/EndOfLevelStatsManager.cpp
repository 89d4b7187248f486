/*
 * Works out the score lines of a finished level, sends them to the UI as text events and chooses
 * the result dialog. ShowStats drives it: it settles campaign and mode, GetInitialDisplayStats
 * fills the members, UpdateDisplayedStats fires them, and PushDialogForGameType follows at once
 * or, after a rank rise, on "NewRankOK". Later the two tally events start timers with which
 * AdvanceTime raises the shown scores and fires the lines again. Order matters: bonuses are sent
 * to the level score before it is read back, and the balls line is what remains of it.
 */
#include "game/results/EndOfLevelStatsManager.h"

#include "console/GameVarManagerSubsystem.h"
#include "console/GameVarStreamableType.h"
#include "console/GameVarString.h"
#include "core/AssertionFailure.h"
#include "core/ClampedInt.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "files/LocalizedString.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/results/DisplayTime.h"
#include "game/results/StatsManager.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/RadirazeRorIdurLevelData.h"
#include "game/scenes/Scene.h"
#include "game/scenes/ScenePuzzle.h"
#include "game/shooter/ShooterStore.h"
#include "game/trains/GamePieceFlavor.h"
#include "ui/GameUI.h"

#include <utility>

namespace
{
const char* const TALLY_NO_DESCRIPTION = "(No description)";
// Compared with the level's name in PushDialogForGameType, without regard to case, to pick the
// final adventure dialog.
GameVarString gv_lastAdventureLevelName("LastAdventureLevelName", "A_11_7", GameVar::ARCHIVE, TALLY_NO_DESCRIPTION);
// This and the three amounts below are base values; PointsPer scales them by the difficulty's
// score multiplier before use.
GameVarFloat gv_bonusPerComboCollapse("BonusPerComboCollapse", 750.0f, GameVar::ARCHIVE, TALLY_NO_DESCRIPTION);
GameVarFloat gv_bonusPerChainedCollapse("BonusPerChainedCollapse", 1500.0f, GameVar::ARCHIVE, TALLY_NO_DESCRIPTION);
GameVarFloat gv_bonusPerAccuracyPercent("BonusPerAccuracyPercent", 15.0f, GameVar::ARCHIVE, TALLY_NO_DESCRIPTION);
GameVarFloat gv_bonusPerSecondUnderBonusTime("BonusPerSecondUnderBonusTime", 50.0f, GameVar::ARCHIVE,
                                             TALLY_NO_DESCRIPTION);

constexpr double TALLY_SECONDS = 0.5;
constexpr unsigned int TALLY_ALL_JARS = 4;

// The level stats read here, by their index in the level table.
enum TallyLevelStat
{
    // These values are passed to GetTempLevelStat as they are, so they must follow the order of
    // its table. Index 8 is not read here, hence the gap.
    TALLY_SCORE = 0,
    TALLY_COINS = 1,
    TALLY_SHOTS = 2,
    TALLY_MISSES = 3,
    TALLY_BALLS = 4,
    TALLY_TREASURES = 5,
    TALLY_TREASURE_POINTS = 6,
    TALLY_LONGEST_CHAIN = 7,
    TALLY_LONGEST_COMBO = 9,
    TALLY_SCARABS = 10,
};
// The adventure and puzzle campaign tables have layouts of their own, so the score sits at another
// index than in the level table.
constexpr int TALLY_ADVENTURE_SCORE = 4;
constexpr int TALLY_PUZZLE_SCORE = 2;

// Variables of other subsystems, looked up by name; until its owner
// registers one, the value it is registered with stands in, as it does for
// the scene's own awards.
int TallyIntVariable(const char* name, int fallback)
{
    // The cast gives null both for a name that is not found and for a variable of another type, so
    // either case uses the fallback.
    auto* variable = dynamic_cast<GameVarInt*>(theGameVarManager->FindGameVar(name));
    return variable ? variable->Get() : fallback;
}

// Multiplier times a value in single precision, truncated toward zero.
int PointsPer(float multiplier, float value)
{
    // A multiplier of 1.25 and a value of 15 make 18.75, which becomes 18. The cut is made per
    // unit, before multiplying by the count, so the shown factor times the shown value equals the
    // line's score.
    return ClampedInt(multiplier * value);
}

void FireText(const char* event, NamedParams& params, const LocalizedString& text)
{
    params.SetParam("Text", text);
    theEventSystem->Fire(event, &params);
}

void FireText(const char* event, NamedParams& params, const std::string& text)
{
    params.SetParam("Text", text);
    theEventSystem->Fire(event, &params);
}

LocalizedString NumberText(unsigned int value)
{
    return LocalizedString(value, "%u");
}

LocalizedString PointsPerText(int value)
{
    LocalizedString text(" x ");
    text += NumberText(static_cast<unsigned int>(value));
    return text;
}

LocalizedString LabelledNumberText(const char* label, unsigned int value)
{
    LocalizedString text(label);
    text += NumberText(value);
    return text;
}
} // namespace

EndOfLevelStatsManager::EndOfLevelStatsManager()
{
    RegisterEvents();
}

void EndOfLevelStatsManager::RegisterEvents()
{
    auto on = [this](const char* name, auto handler) {
        // The slot's lambda copies the handler, because the parameter is gone once this helper
        // returns, while the event may fire much later.
        theEventSystem->Register(name, EventSlot(*this, [this, handler](const NamedParams&) { handler(*this); }));
    };
    on("TallyLevelScore", [](EndOfLevelStatsManager& self) {
        // Starting the timer from zero means that a repeated event replays the count from the
        // beginning.
        self.m_tallyingLevelScore = true;
        self.m_levelTallyTime = 0.0;
    });
    on("TallyTotalScore", [](EndOfLevelStatsManager& self) {
        self.m_tallyingTotalScore = true;
        self.m_totalTallyTime = 0.0;
    });
    // Second half of the rank-up path: ShowStats pushed "NewRank" instead of the result dialog,
    // which follows here.
    on("NewRankOK", [](EndOfLevelStatsManager& self) { self.PushDialogForGameType(); });
    // Only recorded here; CheckForNewUnlock reads it when the level ends.
    on("NewPowerupUnlocked", [](EndOfLevelStatsManager& self) { self.m_newPowerupUnlocked = true; });
}

void EndOfLevelStatsManager::ShowStats(const NamedParams& params, const Scene* scene)
{
    m_scene = scene;
    // A bag without the campaign or the mode is answered from the scene,
    // which is where the ending events take them from.
    std::string campaign = m_scene->GetCampaignName();
    params.GetParam("Campaign", &campaign);
    // The campaign is matched without regard to case, whereas DetermineGameMode needs the exact
    // spelling of the mode.
    m_isAdventure = stricmp(campaign, "Adventure") == 0;
    std::string mode = m_scene->GetLevelData().GetModeName();
    params.GetParam("Mode", &mode);
    DetermineGameMode(mode);
    unsigned int seconds = 0;
    if (params.GetParam("SecondsLasted", &seconds) == NamedParams::PARAM_FOUND)
        m_secondsLasted = seconds;

    GetInitialDisplayStats();
    // The shown level and total scores are still 0 in this first round of events; they rise once
    // the tally events arrive.
    UpdateDisplayedStats();
    // Checked after GetInitialDisplayStats, which has by then fired the level's bonuses.
    if (theStats->CheckForRankIncrease()) {
        theStats->UpdateRankDisplays();
        theEventSystem->Fire("RankIncreased", nullptr);
        theGameUI->PushDialog("NewRank");
    } else {
        PushDialogForGameType();
    }
    m_isGameWon = true;
}

void EndOfLevelStatsManager::DetermineGameMode(const std::string& modeName)
{
    // The position in this list becomes the GameMode value, so the names must stay in the order of
    // the enum.
    const char* const names[] = {"Classic", "Survival", "Zivadiduv", "RadirazeRorIdur", "Puzzle", "RororuruVezuzu"};
    for (int mode = Classic; mode <= RororuruVezuzu; ++mode) {
        if (modeName == names[mode]) {
            m_gameMode = static_cast<GameMode>(mode);
            return;
        }
    }
    QUIL_FAIL("EndOfLevelStatsManager.cpp", "Unknown Game mode: %s", modeName.c_str());
}

void EndOfLevelStatsManager::GetInitialDisplayStats()
{
    const StatsManager& stats = *theStats;
    const float multiplier = m_scene->GetCampaign().GetDifficulty().GetScoreMultiplierForCurrentDifficulty();
    NamedParams bonus;
    // Sends a bonus to the level score. The bag is shared by the calls, each of which sets "Score"
    // anew.
    auto addToLevelScore = [&bonus](unsigned int score) {
        bonus.SetParam("Score", static_cast<int>(score));
        theEventSystem->Fire("AddToLevelScore", &bonus);
    };

    m_coins = stats.GetTempLevelStat(TALLY_COINS);
    // At a multiplier of 1.5 a coin worth 250 counts 375, so four coins show 1500. No
    // AddToLevelScore is fired for coins, treasures or scarabs: their points count as already in
    // the level score, from which the balls line subtracts them.
    m_coinPointsPer = PointsPer(multiplier, static_cast<float>(TallyIntVariable("AnkhCounPointValue", 250)));
    m_coinsScore = m_coins * m_coinPointsPer;
    m_treasures = stats.GetTempLevelStat(TALLY_TREASURES);
    // Taken as points from the stats, with neither a count nor the multiplier applied.
    m_treasuresScore = stats.GetTempLevelStat(TALLY_TREASURE_POINTS);

    m_combos = stats.GetTempLevelStat(TALLY_LONGEST_COMBO);
    m_comboPointsPer = PointsPer(multiplier, gv_bonusPerComboCollapse.Get());
    m_combosScore = m_combos * m_comboPointsPer;
    addToLevelScore(m_combosScore);

    // A chain count of 0 also makes the chain bonus 0 in this mode.
    m_chains = m_gameMode == RororuruVezuzu ? 0 : stats.GetTempLevelStat(TALLY_LONGEST_CHAIN);
    m_chainPointsPer = PointsPer(multiplier, gv_bonusPerChainedCollapse.Get());
    m_chainsScore = m_chains * m_chainPointsPer;
    addToLevelScore(m_chainsScore);

    m_scarabs = stats.GetTempLevelStat(TALLY_SCARABS);
    m_scarabPointsPer = static_cast<unsigned int>(
        PointsPer(multiplier, static_cast<float>(TallyIntVariable("GoldenScarabPointValue", 500))));
    m_scarabsScore = m_scarabs * m_scarabPointsPer;

    m_jarCaughtInLevel = !stats.GetCanopicJarNameCollectedInLevel().empty();
    m_jarsCollected = static_cast<unsigned int>(stats.GetCanopicJarsCollectedForCurrentStage().size());

    m_shotsFired = stats.GetTempLevelStat(TALLY_SHOTS);
    const unsigned int misses = stats.GetTempLevelStat(TALLY_MISSES);
    // Without a shot the accuracy is 0, which avoids a division by zero. Otherwise the percentage
    // is cut to a whole number: 40 shots with 3 misses give 92.5, so 92.
    m_accuracy = m_shotsFired == 0 ? 0
                                   : static_cast<unsigned int>(static_cast<float>(m_shotsFired - misses) /
                                                               static_cast<float>(m_shotsFired) * 100.0f);
    m_accuracyPointsPer = PointsPer(multiplier, gv_bonusPerAccuracyPercent.Get());
    m_accuracyScore = 0;
    // Puzzle mode still shows its accuracy but earns no points for it.
    if (m_gameMode != Puzzle) {
        m_accuracyScore = m_accuracy * m_accuracyPointsPer;
        addToLevelScore(m_accuracyScore);
    }

    m_timeScore = 0;
    if (m_gameMode == RadirazeRorIdur) {
        m_timePointsPer = PointsPer(multiplier, gv_bonusPerSecondUnderBonusTime.Get());
        const auto* levelData = dynamic_cast<const RadirazeRorIdurLevelData*>(&m_scene->GetLevelData());
        // Level data of another type counts as having no bonus time and so earns nothing.
        const int bonusTime = levelData ? levelData->GetBonusTime() : 0;
        // The first test keeps a negative bonus time from turning into a huge unsigned number, the
        // second keeps the subtraction from wrapping. A bonus time of 120 and 95 seconds played
        // leave 25 seconds, or 1250 points at 50 each.
        if (bonusTime > 0 && m_secondsLasted < static_cast<unsigned int>(bonusTime))
            m_timeScore = m_timePointsPer * (static_cast<unsigned int>(bonusTime) - m_secondsLasted);
        addToLevelScore(m_timeScore);
    }

    // Has to come after the AddToLevelScore events above, so that their bonuses are part of the
    // score read here.
    m_levelScore = stats.GetTempLevelStat(TALLY_SCORE);
    m_displayedLevelScore = 0;
    m_scoreWithoutLevel = 0;
    m_totalScore = 0;
    // In other modes both totals stay 0. Where they apply, the campaign's stat is taken as the
    // score before this level, and the level's score is added on top.
    if (m_isAdventure || m_gameMode == Puzzle) {
        m_scoreWithoutLevel = m_isAdventure ? stats.GetAdventureCampaignStat(TALLY_ADVENTURE_SCORE)
                                            : stats.GetPuzzleCampaignStat(TALLY_PUZZLE_SCORE);
        m_totalScore = m_scoreWithoutLevel + m_levelScore;
    }
    m_displayedTotalScore = 0;
    m_totalAnkhCoins = stats.GetNumAnkhCoins();

    m_balls = stats.GetTempLevelStat(TALLY_BALLS);
    if (m_gameMode == Puzzle) {
        // Takes off the balls already used from the puzzle's queue: with a full queue of 20 and 5
        // remaining, 15 are subtracted.
        if (const auto* puzzle = dynamic_cast<const ScenePuzzle*>(m_scene))
            m_balls -=
                static_cast<unsigned int>(puzzle->GetFullFlavorQueueSize() - puzzle->GetRemainingFlavorQueueSize());
    }
    // The balls line has no count of its own to multiply; it gets whatever the other lines leave.
    // A level score of 10000 with 8880 points in the other lines gives 1120. A new kind of bonus
    // must be subtracted here too, or it would show up as ball points.
    m_ballsScore = m_levelScore - m_coinsScore - m_treasuresScore - m_accuracyScore - m_chainsScore - m_combosScore -
                   m_scarabsScore - m_timeScore;
    // Needs both totals, so it runs after they are set.
    CheckForNewUnlock();
}

void EndOfLevelStatsManager::CheckForNewUnlock() const
{
    auto unlockedAt = [](unsigned int score) {
        const int points = static_cast<int>(score);
        return GamePieceFlavor::GetNumberOfUnlockedBallSetsAtScore(points) +
               theShooterStore.GetNumberOfUnlockedShootersAtScore(points);
    };
    // Compares how many ball sets and shooters are unlocked before and after this level: 5 against
    // 6 means something new. Where both totals are 0 the counts match, so only the remembered
    // power-up can show the notice.
    const bool isNew = m_newPowerupUnlocked || unlockedAt(m_scoreWithoutLevel) != unlockedAt(m_totalScore);
    theEventSystem->Fire(isNew ? "UIShowNewItemsUnlocked" : "UIHideNewItemsUnlocked", nullptr);
}

void EndOfLevelStatsManager::UpdateDisplayedStats() const
{
    // In other levels neither event is fired, which leaves the button as it is.
    if ((m_isAdventure && m_gameMode == Survival) || m_isFinalAdventureLevel)
        theEventSystem->Fire(m_jarsCollected == TALLY_ALL_JARS ? "UIShowBonusLevelButton" : "UIHideBonusLevelButton",
                             nullptr);

    // One bag serves all the lines, since FireText sets "Text" again before each event.
    NamedParams params;
    const std::pair<const char*, LocalizedString> lines[] = {
        {"UISetCoinsValue", NumberText(m_coins)},
        {"UISetCoinsPointsPer", PointsPerText(m_coinPointsPer)},
        {"UISetCoinsScore", NumberText(m_coinsScore)},
        {"UISetTreasuresValue", NumberText(m_treasures)},
        {"UISetTreasuresScore", NumberText(m_treasuresScore)},
        {"UISetShotsFiredValue", NumberText(m_shotsFired)},
    };
    for (const auto& [event, text] : lines)
        FireText(event, params, text);
    // Sent apart from the two tables because the percent sign makes it a plain string, while they
    // hold LocalizedString.
    FireText("UISetAccuracyValue", params, std::to_string(m_accuracy) + "%");
    const std::pair<const char*, LocalizedString> moreLines[] = {
        {"UISetAccuracyPointsPer", PointsPerText(m_accuracyPointsPer)},
        {"UISetAccuracyScore", NumberText(m_accuracyScore)},
        {"UISetCombosValue", NumberText(m_combos)},
        {"UISetCombosPointsPer", PointsPerText(m_comboPointsPer)},
        {"UISetCombosScore", NumberText(m_combosScore)},
        {"UISetChainsValue", NumberText(m_chains)},
        {"UISetChainsPointsPer", PointsPerText(m_chainPointsPer)},
        {"UISetChainsScore", NumberText(m_chainsScore)},
        {"UISetScarabsValue", NumberText(m_scarabs)},
        {"UISetScarabsPointsPer", PointsPerText(static_cast<int>(m_scarabPointsPer))},
        {"UISetScarabsScore", NumberText(m_scarabsScore)},
    };
    for (const auto& [event, text] : moreLines)
        FireText(event, params, text);
    FireText("UISetTimeValue", params, GetDisplayTime(m_secondsLasted));
    FireText("UISetTimeScore", params, NumberText(m_timeScore));
    FireText("UISetBallsValue", params, NumberText(m_balls));
    FireText("UISetBallsScore", params, NumberText(m_ballsScore));

    // Both branches set the same three texts and blank the unused ones with a space, so the
    // message of one case does not remain beside the other.
    if (m_jarsCollected != TALLY_ALL_JARS) {
        FireText("UISetGotAllJars", params, std::string(" "));
        FireText("UISetJarsDesc", params, std::string(m_jarCaughtInLevel ? "#JarCaught" : "#JarMissed"));
        FireText("UISetTotalJars", params, "#TotalJars " + std::to_string(m_jarsCollected));
    } else {
        FireText("UISetJarsDesc", params, std::string(" "));
        FireText("UISetTotalJars", params, std::string(" "));
        FireText("UISetGotAllJars", params, std::string("#AllJarsCollected"));
    }

    FireText("UISetLevelScore", params, NumberText(m_displayedLevelScore));
    FireText("UISetScoreWithoutLevel", params, NumberText(m_scoreWithoutLevel));
    FireText("UISetTotalScore", params, LabelledNumberText("#TotalScore ", m_displayedTotalScore));
    FireText("UISetTotalCoins", params, LabelledNumberText("#TotalAnkhCoins ", m_totalAnkhCoins));
}

void EndOfLevelStatsManager::PushDialogForGameType()
{
    // A rank dialog's OK can only follow this level's own tally.
    if (!m_scene)
        return;
    // Tested before the mode table, so the last adventure level gets its own dialog whatever its
    // mode. The flag set here lets later updates fire the bonus button events for it.
    if (stricmp(m_scene->GetLevelData().GetName(), gv_lastAdventureLevelName.Get()) == 0) {
        theGameUI->PushDialog("EndOfLevelAdventureFinal");
        m_isFinalAdventureLevel = true;
        return;
    }
    // By mode: the adventure's dialog, then any other campaign's.
    const char* const dialogs[][2] = {
        {"EndOfLevelAdventureClassic", "EndOfLevelFreePlayClassic"},
        {"EndOfLevelAdventureSurvival", "EndOfLevelFreePlaySurvival"},
        {"EndOfLevelAdventureOnslaught", "EndOfLevelFreePlayOnslaught"},
        {"EndOfLevelAdventureRadirazeRorIdur", "EndOfLevelFreePlayRadirazeRorIdur"},
        {"EndOfLevelAdventurePuzzle", "EndOfLevelPuzzleCampaign"},
        {"EndOfLevelBonus", "EndOfLevelBonus"},
    };
    // The mode is the row index, so the rows must follow the enum's order and DetermineGameMode
    // must have run.
    theGameUI->PushDialog(dialogs[m_gameMode][m_isAdventure ? 0 : 1]);
}

void EndOfLevelStatsManager::AdvanceTime(double seconds)
{
    // Without a running count there is nothing to change, so idle frames fire no UI events.
    if (!m_tallyingLevelScore && !m_tallyingTotalScore)
        return;
    if (m_tallyingLevelScore) {
        m_levelTallyTime += seconds;
        if (m_levelTallyTime < TALLY_SECONDS) {
            // Halfway, at 0.25 of 0.5 seconds, a level score of 10000 shows as 5000. The branch
            // below assigns the exact score, so the count cannot overshoot.
            m_displayedLevelScore = static_cast<unsigned int>(m_levelTallyTime / TALLY_SECONDS * m_levelScore);
        } else {
            m_tallyingLevelScore = false;
            m_displayedLevelScore = m_levelScore;
        }
    }
    if (m_tallyingTotalScore) {
        m_totalTallyTime += seconds;
        double fraction = m_totalTallyTime / TALLY_SECONDS;
        // Capping the fraction keeps a long frame from showing more than the total. At exactly 1.0
        // the full total already shows, and the count stops on the next positive step.
        if (fraction > 1.0) {
            fraction = 1.0;
            m_tallyingTotalScore = false;
        }
        m_displayedTotalScore = static_cast<unsigned int>(m_totalScore * fraction);
    }
    UpdateDisplayedStats();
}
