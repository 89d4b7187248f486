#include "game/scenes/SceneRororuruVezuzu.h"

#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "files/LocalizedString.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/flow/GameDifficulty.h"
#include "game/powerups/FallingCatchable.h"
#include "game/powerups/Treasures.h"
#include "game/results/StatsManager.h"
#include "game/scenery/EffectSandstorm.h"
#include "game/scenes/RororuruVezuzuLevelData.h"
#include "game/shooter/RororuruVezuzuAmmoSelectionStrategy.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackPos.h"
#include "game/trains/RororuruVezuzuTrainBuildingStrategy.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"
#include "game/trains/TrainPusherThatHovers.h"
#include "ui/GameUI.h"

#include <algorithm>

namespace
{
GameVarInt gv_rororuruVezuzuMaxTreasuresPerTrain("RororuruVezuzuMaxTreasuresPerTrain", 10, GameVar::ARCHIVE,
                                                 "(No description)");

constexpr float RV_SANDSTORM_SECONDS = 2.0f;

// From low to high by the random source's share of its range, in float.
float RandomBetween(float low, float high)
{
    return low + (high - low) * static_cast<float>(Random::Next()) / static_cast<float>(Random::MAX);
}
} // namespace

SceneRororuruVezuzu::SceneRororuruVezuzu(const RororuruVezuzuLevelData& levelData,
                                         const GameCampaignBehavior& campaignBehavior)
    : SceneWithTrains(levelData, campaignBehavior), m_levelData(levelData), m_stateMachine(Idle)
{
    m_ammoSelectionStrategy = new RororuruVezuzuAmmoSelectionStrategy(m_trains, levelData);
    m_stateMachine.addUpdateMethod(Playing, &SceneRororuruVezuzu::PlayingUpdate);
    m_stateMachine.addEventMethod(Start, Idle, Playing, nullptr);
    m_stateMachine.addEventMethod(Finish, Playing, Finished, &SceneRororuruVezuzu::OnFinished);
}

SceneRororuruVezuzu::~SceneRororuruVezuzu() { delete m_ammoSelectionStrategy; }

void SceneRororuruVezuzu::Load(const LevelData& levelData)
{
    SceneWithTrains::Load(levelData);
    // No train exists before play; its pusher's images must still load
    // with the level's.
    const TrainPusherThatHovers preload;
}

void SceneRororuruVezuzu::Begin()
{
    GetTrack().SetDifficultySpeedMultiplier(GetCampaign().GetDifficulty().GetTrainSpeedMultiplierForCurrentDifficulty());
    // The caravans roll off the end, however long the chains they have
    // merged into: the level ends only once the last tail has left.
    GetTrack().SetHoldsSpeedBeyondTheEnd(true);
    m_stateMachine.event(Start, this);
    theGameUI->PlayAnimation("RororuruVezuzu_Hud", "ShowTimer");
}

void SceneRororuruVezuzu::DoAdvanceTime(double previousSeconds, double currentSeconds)
{
    SceneWithTrains::DoAdvanceTime(previousSeconds, currentSeconds);
    PushTimerToUI();
    m_stateMachine.update(this);
}

bool SceneRororuruVezuzu::AreMoreTrainsSpawning() const
{
    return GetSecondsElapsed() < m_levelData.GetLevelLengthSeconds();
}

void SceneRororuruVezuzu::PlayingUpdate()
{
    const double elapsed = GetSecondsElapsed();
    const double length = m_levelData.GetLevelLengthSeconds();
    // The sandstorm holds progress back, so the end comes a step at a time:
    // the fanfare with the storm, then, once it has blown over, the win.
    if (elapsed > length && m_trains.empty() && CanGameProgress()) {
        if (m_isFinishing) {
            m_stateMachine.event(Finish, this);
            return;
        }
        GameWonFanfareBegin(m_levelData);
        AddGameObject(*new EffectSandstorm(RV_SANDSTORM_SECONDS));
        m_isFinishing = true;
        return;
    }

    CheckForInvalidShooterAmmo();
    LoadShooter(false);
    RemoveTrainsOffTheEnd();
    m_secondsSinceLastSpawn += GetTimeStep();
    // Intervals of 0 with no cap on the trains make one every step; the
    // trains the game cannot hold wait until others have gone.
    if (m_hasNothingToSpawn || m_secondsSinceLastSpawn <= m_nextSpawnInterval ||
        static_cast<int>(m_trains.size()) >= m_levelData.GetMaxAllowedTrains() || elapsed >= length ||
        !CanHoldTrainOf(RororuruVezuzuTrainBuildingStrategy::NUM_BALLS))
        return;
    if (!SpawnTrain())
        return;
    if (static_cast<int>(m_trains.size()) < m_levelData.GetMinDesiredTrains())
        m_nextSpawnInterval = m_levelData.GetBuildUpSpawnInterval();
    else
        m_nextSpawnInterval = RandomBetween(static_cast<float>(m_levelData.GetShortestSpawnInterval()),
                                            static_cast<float>(m_levelData.GetLongestSpawnInterval()));
}

// A train is gone once its tail, the pusher, has left the track; it earns
// nothing.
void SceneRororuruVezuzu::RemoveTrainsOffTheEnd()
{
    const auto isOffTheEnd = [](Train* train) {
        if (!train->GetTailPiece()->GetTrackPos().IsOffEnd())
            return false;
        delete train;
        return true;
    };
    m_trains.erase(std::remove_if(m_trains.begin(), m_trains.end(), isOffTheEnd), m_trains.end());
}

bool SceneRororuruVezuzu::SpawnTrain()
{
    if (m_startSectionPool.empty()) {
        const std::vector<TrackSection*>& starts = GetTrack().GetStartingTrackSectionList();
        m_startSectionPool.assign(starts.begin(), starts.end());
    }
    const GameDifficulty difficulty = GetCampaign().GetDifficulty();
    RororuruVezuzuLevelData::TrainConstructionData data = m_levelData.GetTrainConstructionData(difficulty);
    // A train without balls would vanish at once and pay out as if cleared;
    // without a section there is nowhere to put it.
    if (m_startSectionPool.empty() || data.m_flavors.empty()) {
        theLog->Printf(Rgba::RED, "Level %s sends no trains at difficulty %s: it has no %s.",
                       m_levelData.GetName().c_str(), difficulty.GetLevelName().c_str(),
                       m_startSectionPool.empty() ? "starting track section" : "ball flavors");
        m_hasNothingToSpawn = true;
        return false;
    }
    const auto drawn = m_startSectionPool.begin() + Random::Next() % static_cast<int>(m_startSectionPool.size());
    data.m_startSection = *drawn;
    m_startSectionPool.erase(drawn);
    const RororuruVezuzuTrainBuildingStrategy strategy(data);
    Train* train = new Train(GetTrack(), strategy);
    train->SetSpeedScale(RandomBetween(data.m_minSpeedScale, data.m_maxSpeedScale));
    m_trains.push_back(train);
    m_secondsSinceLastSpawn = 0.0;
    return true;
}

void SceneRororuruVezuzu::OnTrainDestroyed(const Vector2& position, float)
{
    const int treasures = std::min(static_cast<int>(theStats->GetNumShotMatchesInARow()),
                                   gv_rororuruVezuzuMaxTreasuresPerTrain.Get());
    for (int i = 0; i < treasures; ++i)
        if (FallingCatchable* treasure = theTreasures.SpawnTreasure(position, m_levelData.GetAllowableTreasureFlavors()))
            AddGameObjectCollideable(*treasure);
    // The count still holds the train being destroyed.
    if (static_cast<int>(m_trains.size()) <= m_levelData.GetMinDesiredTrains())
        m_nextSpawnInterval = 0.0;
}

void SceneRororuruVezuzu::OnFinished() { GameWon(m_levelData); }

void SceneRororuruVezuzu::PushTimerToUI() const
{
    const float length = m_levelData.GetLevelLengthSeconds();
    // Capped at the length first, so a negative length shows 0.
    const float remaining = std::max(0.0f, std::min(length - static_cast<float>(GetSecondsElapsed()), length));
    NamedParams params;
    params.SetParam("Text", LocalizedString(static_cast<double>(remaining), "%.1f"));
    theEventSystem->Fire("UIDisplayRororuruVezuzuTimer", &params);
}
