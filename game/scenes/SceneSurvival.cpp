/*
 * Runs a level against a clock while the trains' speed climbs with each step. Begin holds the
 * started flag down, the setup puts up a track tracer, and the tracer's end raises the flag and
 * moves the base's state machine on. Each step shows the clock, rings the last seconds when there
 * is a timer and sets the track's speed, while the overrides for spawning and winning answer the
 * base's questions. A win passes through AdvanceWinning, whose two flags tell when the sequence is
 * over.
 */
#include "game/scenes/SceneSurvival.h"

#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/LocalizedString.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/flow/GameDifficulty.h"
#include "game/powerups/Treasures.h"
#include "game/results/DisplayTime.h"
#include "game/scenery/EffectSandstorm.h"
#include "game/scenery/GameObjectSurvivalText.h"
#include "game/scenes/SurvivalLevelData.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackTracer.h"
#include "game/trains/SurvivalTrainBuildingStrategy.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"
#include "sound/SoundSystem2D.h"
#include "ui/GameUI.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Place, life, height and colour of the number RingBellIfDue shows with each bell.
GameVarVector2 gv_survivalEndTextFontCenterPos("SurvivalEndTextFontCenterPos", Vector2(400.0f, 300.0f),
                                               GameVar::ARCHIVE, "(No description)");
GameVarDouble gv_survivalEndTextLifeTime("SurvivalEndTextLifeTime", 0.75, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_survivalEndTextFontHeight("SurvivalEndTextFontHeight", 228.0f, GameVar::ARCHIVE, "(No description)");
GameVarRgba gv_survivalEndTextFontStartColor("SurvivalEndTextFontStartColor", Rgba(246, 186, 82, 240),
                                             GameVar::DONT_ARCHIVE, "(No description)");

// A train's tail nearer the start than this keeps every new train back.
constexpr float MIN_TAIL_DISTANCE_FROM_START = 150.0f;
constexpr float SANDSTORM_SECONDS = 2.0f;
} // namespace

SceneSurvival::SceneSurvival(const SurvivalLevelData& levelData, const GameCampaignBehavior& campaignBehavior)
    : SceneClassicBase(levelData, campaignBehavior), m_levelData(levelData)
{
}

void SceneSurvival::Load(const LevelData& levelData)
{
    SceneClassicBase::Load(levelData);
    UnlockMap();
}

bool SceneSurvival::UsesTimer() const { return GetCampaign().ShouldUseSurvivalTimer(); }

std::string SceneSurvival::GetSceneTypeName() const { return UsesTimer() ? "Survival" : "Endless"; }

std::string SceneSurvival::GetIntroPlaqueScreenName() const
{
    return UsesTimer() ? "Survival_LevelIntro" : "Endless_LevelIntro";
}

void SceneSurvival::Begin()
{
    SceneClassicBase::Begin();
    // Comes after the base's Begin, so the flag is down whatever that call did with it;
    // AdvanceTimeSetup raises it once the tracer is done.
    SetHasStarted(false);
    // The same product DoAdvanceTime sets on each step, with the speed factor at its starting 1.
    GetTrack().SetDifficultySpeedMultiplier(
        GetCampaign().GetDifficulty().GetTrainSpeedMultiplierForCurrentSurvivalDifficulty());
}

void SceneSurvival::EnterStateSetup()
{
    // The pointer is kept so that AdvanceTimeSetup can ask the tracer whether it is done.
    m_trackTracer = new TrackTracer(&GetTrack());
    AddGameObject(*m_trackTracer);
    theEventSystem->Fire("PlayGodEffect", nullptr);
    theGameUI->PlayAnimation("Survival_Hud", "ShowTimer");
}

void SceneSurvival::AdvanceTimeSetup()
{
    // The null test also turns away a call made after the pointer is cleared, so one tracer
    // completes the setup once.
    if (!m_trackTracer || !m_trackTracer->IsDone())
        return;
    m_trackTracer->SetShouldDestroy();
    // Dropped along with the request to destroy the tracer, so no later step reads an object that
    // may be gone.
    m_trackTracer = nullptr;
    SetHasStarted(true);
    m_sceneStateMachine.event(SetupComplete, this);
}

float SceneSurvival::GetRemainingSeconds() const
{
    // With a win time of 90 and 30.5 seconds played this gives 59.5 with the timer and 30.5
    // without; at 95 seconds the timer gives 0, not -5.
    const float elapsed = static_cast<float>(GetSecondsElapsed());
    if (!UsesTimer())
        return elapsed;
    return std::max(0.0f, m_levelData.GetWinTimeSeconds() - elapsed);
}

void SceneSurvival::DoAdvanceTime(double previousSeconds, double currentSeconds)
{
    if (GetSceneState() == WonTransition)
        AdvanceWinning();
    SceneClassicBase::DoAdvanceTime(previousSeconds, currentSeconds);
    NamedParams params;
    // A win time past what the clock can show shows the most it can.
    const double shown = std::min<double>(GetRemainingSeconds(), std::numeric_limits<unsigned int>::max());
    // The cast drops the fraction, so 59.5 shows as 59. The cap is taken in double because float
    // would round the largest unsigned int up to a value the cast cannot hold.
    params.SetParam("Text", GetDisplayTime(static_cast<unsigned int>(shown)));
    theEventSystem->Fire("UIDisplaySurvivalTimer", &params);
    if (UsesTimer())
        RingBellIfDue();
    const GameDifficulty difficulty = GetCampaign().GetDifficulty();
    // Grows by real time, not by trains: an increase of 0.01 per second brings the factor from 1
    // to 1.6 after a minute, and a difficulty multiplier of 0.5 then gives the track 0.8.
    m_speedFactor += static_cast<float>(currentSeconds - previousSeconds) * difficulty.GetTrainSpeedIncreasePerSecond();
    GetTrack().SetDifficultySpeedMultiplier(m_speedFactor *
                                            difficulty.GetTrainSpeedMultiplierForCurrentSurvivalDifficulty());
}

// Once for each whole second the time left falls below, from 10 down to 0.
void SceneSurvival::RingBellIfDue()
{
    const float remaining = GetRemainingSeconds();
    // The mark starts at 11, so 10.98 seconds left rings, shows 10 and lowers the mark to 10; 9.99
    // is next. At 0.5 the mark becomes 0, which the time left cannot fall below, so the bell ends
    // there. A long step from 10.2 to 8.2 rings once, for 8.
    if (remaining >= m_lastBellSecond || m_lastBellSecond < 0.0)
        return;
    m_lastBellSecond = std::floor(remaining);
    theSoundSystem2D->Play("TimerBell");
    AddGameObject(*new GameObjectSurvivalText(LocalizedString(static_cast<int>(remaining), "%d"),
                                              gv_survivalEndTextFontCenterPos.Get(),
                                              gv_survivalEndTextFontStartColor.Get(), gv_survivalEndTextLifeTime.Get(),
                                              gv_survivalEndTextFontHeight.Get()));
}

bool SceneSurvival::ShouldSpawnNewTrain() const
{
    if (GetTrack().IsInReverse())
        return false;
    // Stays at the largest float when there are no trains, so an empty track passes the distance
    // test.
    float nearestTail = std::numeric_limits<float>::max();
    for (const Train* train : m_trains)
        nearestTail = std::min(nearestTail, train->GetTailPiece()->GetTrackPos().GetLengthToStart());
    if (nearestTail < MIN_TAIL_DISTANCE_FROM_START)
        return false;
    // Comes after the reverse and distance tests, so even an overdue train waits for them. A limit
    // of 0 or less turns forcing off and leaves the choice to the base.
    const float forceAfter = m_levelData.GetMaxSecondsUntilForceTrainToSpawn();
    if (forceAfter > 0.0f && m_secondsSinceLastTrainSpawn >= forceAfter)
        return true;
    return SceneClassicBase::ShouldSpawnNewTrain();
}

void SceneSurvival::SpawnTrain()
{
    // Counted before the train is built, so the strategy sees 1 for the first train.
    ++m_numTrainsSpawned;
    const SurvivalLevelData::TrainConstructionData data =
        m_levelData.GetTrainConstructionData(GetCampaign().GetDifficulty());
    const SurvivalTrainBuildingStrategy strategy(data, m_numTrainsSpawned, GetSecondsElapsed());
    m_trains.push_back(new Train(GetTrack(), strategy));
}

double SceneSurvival::GetMinSecondsBeforeTrainCanSpawn() const
{
    return m_levelData.GetMinSecondsBeforeNextTrainCanSpawn();
}

const std::vector<std::string>& SceneSurvival::GetValidTreasureList() const
{
    return m_levelData.GetAllowableTreasureFlavors();
}

void SceneSurvival::DoSpawnLargeCollapseReward(const Vector2& position)
{
    AddCatchable(GetCampaign().ShouldSpawnAnkhCoins() ? theTreasures.SpawnAnkhCoin(position)
                                                      : theTreasures.SpawnTreasure(position, GetValidTreasureList()));
}

void SceneSurvival::OnTrainDestroyed(const Vector2& position, float progress)
{
    // Trains destroyed while the win still waits for the fanfare get the base's handling; later
    // ones do not.
    if (!m_hasBegunWinFanfare)
        SceneClassicBase::OnTrainDestroyed(position, progress);
}

bool SceneSurvival::HasWon() const
{
    return UsesTimer() && GetSecondsElapsed() >= m_levelData.GetWinTimeSeconds();
}

void SceneSurvival::OnStartWinning() { StopTrainSpawnSound(); }

void SceneSurvival::OnStartLosing() { SetHasStarted(false); }

// Two phases: the fanfare and a sandstorm once nothing holds the game back,
// then the end once the sandstorm and what it dropped are gone.
void SceneSurvival::AdvanceWinning()
{
    // Tried again on each step of the won transition until the game can progress; the flag then
    // keeps the fanfare and the sandstorm from starting twice.
    if (!m_hasBegunWinFanfare) {
        m_hasBegunWinFanfare = CanGameProgress();
        if (!m_hasBegunWinFanfare)
            return;
        theEventSystem->Fire("OnPowerupTrainBlockerExpire", nullptr);
        GameWonFanfareBegin(m_levelData);
        AddGameObject(*new EffectSandstorm(SANDSTORM_SECONDS));
        // Leaves the second test to a later step, when the sandstorm is in the scene and can hold
        // progress back.
        return;
    }
    // Once set, the flag stays set, even if something holds the game back again.
    if (!m_isFinishedWinning)
        m_isFinishedWinning = CanGameProgress();
}
