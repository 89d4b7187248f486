/*
 * Load places the trains, hidden and at a standstill, and fills the shot queue; Begin then starts
 * a state machine that DoAdvanceTime updates after the base scene has taken its step. Setup
 * reveals the balls, Playing feeds the shooter and watches the trains and shots, and the two won
 * states hold the result back until CanGameProgress allows it. Shots leave the queue through
 * GetNextAmmo, which the ammo selection strategy calls. Load must come before Begin, because the
 * playing state uses the queue without testing it for null.
 */
#include "game/scenes/ScenePuzzle.h"

#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/powerups/Treasures.h"
#include "game/scenery/EffectEndOfLevel01.h"
#include "game/scenes/PuzzleLevelData.h"
#include "game/shooter/PuzzleAmmoQueue.h"
#include "game/shooter/PuzzleShooterAmmoSelectionStrategy.h"
#include "game/shooter/Shooter.h"
#include "game/tracks/GameObjectCollideable.h"
#include "game/tracks/Track.h"
#include "game/trains/PuzzleTrainBuildingStrategy.h"
#include "game/trains/Train.h"

#include <algorithm>

namespace
{
GameVarDouble gv_puzzleMinSecondsBetweenLoads("PuzzleMinSecondsBetweenLoads", 0.5, GameVar::ARCHIVE,
                                              "(No description)");
GameVarFloat gv_puzzleModeMinSecondsBeforeShowingBall("PuzzleModeMinSecondsBeforeShowingBall", 0.5f,
                                                      GameVar::ARCHIVE, "(No description)");
// This upper limit is also the length of the setup, so raising it postpones the start of play.
GameVarFloat gv_puzzleModeMaxSecondsBeforeShowingBall("PuzzleModeMaxSecondsBeforeShowingBall", 2.0f,
                                                      GameVar::ARCHIVE, "(No description)");

constexpr int PUZZLE_TREASURES_PER_TRAIN = 5;
constexpr int PUZZLE_COINS_PER_TRAIN = 3;
constexpr float PUZZLE_END_EFFECT_SECONDS = 2.0f;
} // namespace

ScenePuzzle::ScenePuzzle(const PuzzleLevelData& levelData, const GameCampaignBehavior& campaignBehavior)
    : SceneWithTrains(levelData, campaignBehavior), m_levelData(levelData), m_stateMachine(Idle)
{
    // The lambda reads m_ammoQueue when it is called, so the strategy can be made here although
    // the queue is created in Load; until then it yields null.
    m_ammoSelectionStrategy = new PuzzleShooterAmmoSelectionStrategy([this] { return GetNextAmmo(); });

    m_stateMachine.addEntryMethod(Setup, &ScenePuzzle::EnterSetup);
    m_stateMachine.addUpdateMethod(Setup, &ScenePuzzle::AdvanceTimeSetup);
    m_stateMachine.addUpdateMethod(Playing, &ScenePuzzle::AdvanceTimePlaying);
    m_stateMachine.addUpdateMethod(WonTransition, &ScenePuzzle::AdvanceTimeWonTransition);
    m_stateMachine.addEntryMethod(Won, &ScenePuzzle::EnterStateWon);
    m_stateMachine.addUpdateMethod(Won, &ScenePuzzle::WonUpdate);
    m_stateMachine.addEventMethod(Start, Idle, Setup, nullptr);
    m_stateMachine.addEventMethod(SetupFinished, Setup, Playing, nullptr);
    m_stateMachine.addEventMethod(NoTrainsLeft, Playing, WonTransition, nullptr);
    m_stateMachine.addEventMethod(WonTransitionFinished, WonTransition, Won, nullptr);
    // The report of a loss hangs on this transition, which starts in Playing alone, so a miss and
    // an empty queue cannot each report one.
    m_stateMachine.addEventMethod(Lose, Playing, Lost, &ScenePuzzle::OnGameLost);

    theEventSystem->Register("OnShotMiss",
                             EventSlot(*this, [this](const NamedParams& params) { OnShotMiss(params); }));
}

ScenePuzzle::~ScenePuzzle() { delete m_ammoSelectionStrategy; }

void ScenePuzzle::Load(const LevelData& levelData)
{
    SceneWithTrains::Load(levelData);
    // Every cleared train drops coins, in any campaign: one made and deleted
    // here loads their pictures with the level.
    delete theTreasures.SpawnAnkhCoin(Vector2::ZERO);
    m_ammoQueue = new PuzzleAmmoQueue(m_levelData.GetAmmo());
    AddGameObject(*m_ammoQueue);
    for (int i = 0; i < m_levelData.GetNumTrains(); ++i) {
        const PuzzleTrainBuildingStrategy strategy(m_levelData.GetTrainConstructionData(i));
        // A train on a section the map lacks is reported and left out.
        if (!strategy.IsValidForTrack(GetTrack()))
            continue;
        Train* train = new Train(GetTrack(), strategy);
        m_trains.push_back(train);
        train->HideAllPieces();
    }
    // Nothing in this class raises the modifier again, so the trains stand still for the whole
    // level.
    GetTrack().SetSpeedModifier(0.0f);
}

void ScenePuzzle::Begin() { m_stateMachine.event(Start, this); }

void ScenePuzzle::DoAdvanceTime(double previousSeconds, double currentSeconds)
{
    SceneWithTrains::DoAdvanceTime(previousSeconds, currentSeconds);
    // This counts in every state, setup included. With the defaults, two seconds of setup exceed
    // the 0.5 needed, so the first load comes in the first playing step and the second just over
    // half a second later.
    m_secondsSinceLastLoad += currentSeconds - previousSeconds;
    m_stateMachine.update(this);
}

ShooterAmmo* ScenePuzzle::GetNextAmmo() { return m_ammoQueue ? m_ammoQueue->GetNextAmmo() : nullptr; }

int ScenePuzzle::GetFullFlavorQueueSize() const { return static_cast<int>(m_levelData.GetAmmo().size()); }

int ScenePuzzle::GetRemainingFlavorQueueSize() const
{
    // Shots already handed to the shooter no longer count: with ten in the level and two loaded
    // this gives 8, while GetFullFlavorQueueSize stays at 10.
    return m_ammoQueue ? static_cast<int>(m_ammoQueue->GetSize()) : 0;
}

bool ScenePuzzle::IsWildBallUsed() const { return m_ammoQueue && m_ammoQueue->GetContainsWildBall(); }

bool ScenePuzzle::IsColorReplacerUsed() const { return m_ammoQueue && m_ammoQueue->GetContainsColorReplacer(); }

void ScenePuzzle::EnterSetup()
{
    for (Train* train : m_trains)
        train->ShowPiecesRandomlyWithEffect("Puzzle_balls_appear", gv_puzzleModeMinSecondsBeforeShowingBall.Get(),
                                            gv_puzzleModeMaxSecondsBeforeShowingBall.Get());
}

void ScenePuzzle::AdvanceTimeSetup()
{
    // Play waits for the longest delay given to EnterSetup, so that no ball is still hidden when
    // the first shot can be fired.
    if (GetSecondsElapsed() < gv_puzzleModeMaxSecondsBeforeShowingBall.Get())
        return;
    m_stateMachine.event(SetupFinished, this);
    SetSecondsElapsed(0.0);
}

void ScenePuzzle::AdvanceTimePlaying()
{
    // The first two shots come a little apart, the rest as soon as the
    // shooter takes them; a request counts whether or not it loaded.
    if (m_numShooterLoads >= 2 || m_secondsSinceLastLoad > gv_puzzleMinSecondsBetweenLoads.Get()) {
        LoadShooter(true);
        ++m_numShooterLoads;
        m_secondsSinceLastLoad = 0.0;
    }
    // The win is tested first and returns, so a last shot that clears the last train wins even
    // with no ammunition left.
    if (m_trains.empty()) {
        m_stateMachine.event(NoTrainsLeft, this);
        return;
    }
    if (IsOutOfAmmo())
        m_stateMachine.event(Lose, this);
}

bool ScenePuzzle::IsOutOfAmmo() const
{
    const Shooter& shooter = GetShooter();
    // An empty shooter and queue are not enough: a ball in flight may still hit, and a resolving
    // train may still clear itself, so the loss waits for both.
    return !shooter.GetPrimaryAmmo() && !shooter.GetSecondaryAmmo() && m_ammoQueue->IsQueueEmpty() &&
           GetProjectiles().empty() &&
           std::none_of(m_trains.begin(), m_trains.end(), [](const Train* train) { return train->IsResolving(); });
}

void ScenePuzzle::AdvanceTimeWonTransition()
{
    // The last train has just dropped its rewards in OnTrainDestroyed; the fanfare waits until the
    // base scene lets the game go on.
    if (CanGameProgress())
        m_stateMachine.event(WonTransitionFinished, this);
}

void ScenePuzzle::EnterStateWon()
{
    GameWonFanfareBegin(m_levelData);
    AddGameObject(*new EffectEndOfLevel01(PUZZLE_END_EFFECT_SECONDS));
}

void ScenePuzzle::WonUpdate()
{
    // Won keeps being updated after the report, so the flag is what limits GameWon to one call.
    if (!CanGameProgress() || m_hasReportedWin)
        return;
    GameWon(m_levelData);
    m_hasReportedWin = true;
}

void ScenePuzzle::OnGameLost() { GameLost(m_levelData); }

void ScenePuzzle::OnShotMiss(const NamedParams&) { m_stateMachine.event(Lose, this); }

void ScenePuzzle::OnTrainDestroyed(const Vector2& position, float)
{
    // A treasure that comes back null is skipped, so a destroyed train gives up to five treasures,
    // plus three coins.
    for (int i = 0; i < PUZZLE_TREASURES_PER_TRAIN; ++i)
        if (GameObjectCollideable* treasure =
                theTreasures.SpawnTreasure(position, m_levelData.GetAvailableTreasureFlavors()))
            AddGameObjectCollideable(*treasure);
    for (int i = 0; i < PUZZLE_COINS_PER_TRAIN; ++i)
        AddGameObjectCollideable(*theTreasures.SpawnAnkhCoin(position));
}
