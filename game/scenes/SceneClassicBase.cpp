/*
 * Runs the course of a level for the modes built on trains and a shooter: setup, play, the won or
 * lost transition, and the end of a stage. Each step first lets SceneWithTrains do its part, then
 * updates the method of the current state, and last settles the scorpion and clears emptied train
 * entries. During play that method tests for the win and the loss, reloads the shooter, and spawns
 * trains and map shootables. Event handlers work beside it, turning matches and shot jars or
 * scarabs into points, power-ups and treasure. Derived modes decide when the level is won, what a
 * new train is and how long the setup and the win last.
 */
#include "game/scenes/SceneClassicBase.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSystem.h"
#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/powerups/PowerupEffectDurationDisplay.h"
#include "game/powerups/Powerups.h"
#include "game/powerups/Treasures.h"
#include "game/results/EndOfStageCanopicJarManager.h"
#include "game/results/StatsManager.h"
#include "game/scenery/CanopicJar.h"
#include "game/scenery/GoldenScarab.h"
#include "game/scenery/MapShootable.h"
#include "game/scenery/Scorpion.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/Map.h"
#include "game/shooter/ClassicShooterAmmoSelectionStrategy.h"
#include "game/shooter/DummyProjectile.h"
#include "game/shooter/Shooter.h"
#include "game/shooter/ShooterAmmo.h"
#include "game/shooter/ShooterTargetingIndicator.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackSection.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"
#include "sound/SoundSystem2D.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

namespace
{
// A countdown of no time, or less, would bring a shootable every step.
void RefuseNoTimeBetweenMapShootables(const float& seconds)
{
    // Written as a test for the good case, so that a value that is not a number fails it as well
    // and is refused along with 0 and negatives.
    if (seconds > 0.0f)
        return;
    std::ostringstream message;
    message << "The seconds between two map shootables must be more than 0, not " << seconds
            << "; the value is kept.";
    throw GameVar::ValidationException(message.str(), "Validation");
}

// Every jar of a stage is made once while a level loads and named at every
// jar spawn: a count without bound ran the heap out before play began.
// Ten times the game's own four.
constexpr int MOST_CANOPIC_JARS = 40;

void RefuseMoreJarsThanTheBound(const int& count)
{
    // Only the upper end is bounded. A count of 0 or less passes and simply yields no jar names,
    // which SpawnCanopicJar treats as nothing left to spawn.
    if (count <= MOST_CANOPIC_JARS)
        return;
    throw GameVar::ValidationException("A stage has at most " + std::to_string(MOST_CANOPIC_JARS) + " jars, not " +
                                           std::to_string(count) + "; the value is kept.",
                                       "Validation");
}
}

GameVarInt gv_goldenScarabPointValue("GoldenScarabPointValue", 500, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_minTimeBeforeSpawningAnotherMapShootable("MinTimeBeforeSpawningAnotherMapShootable", 20.0f,
                                                         GameVar::ARCHIVE, "(No description)",
                                                         RefuseNoTimeBetweenMapShootables);
GameVarFloat gv_maxTimeBeforeSpawningAnotherMapShootable("MaxTimeBeforeSpawningAnotherMapShootable", 25.0f,
                                                         GameVar::ARCHIVE, "(No description)",
                                                         RefuseNoTimeBetweenMapShootables);
GameVarInt gv_numCanopicJarAnims("NumCanopicJarAnims", 4, GameVar::ARCHIVE, "(No description)",
                                 RefuseMoreJarsThanTheBound);
GameVarInt gv_canopicJarPointValue("CanopicJarPointValue", 1000, GameVar::ARCHIVE, "(No description)");

namespace
{
const char* const GOLDEN_SCARAB_ANIM = "golden_scarab_01_idle";
// The jar count that unlocks a stage's bonus level.
constexpr unsigned int JARS_FOR_BONUS_LEVEL = 4;
// Preloaded with the level: the most balls a scorpion power-up gives.
constexpr int PRELOAD_SCORPION_BALLS = 10;
const Vector2 SPAWN_PROBE_VELOCITY(0.0f, 800.0f);
constexpr float SPAWN_PROBE_RADIUS = 16.0f;

// Serves jars and golden scarabs alike: both carry the same name, and the animation is what
// differs. If no animation instance comes back, the data is still returned, with that field null.
Placeable::Data MakeShootableData(const std::string& animation, const Vector2& position)
{
    Placeable::Data data;
    data.m_name = "CanopicJar";
    data.m_animInstance = theAnimSystem->Play(animation, nullptr);
    // Made while the level registers what it draws, a shootable's frames
    // load with the level; its size is read from them at once, and a frame
    // read but not registered would stay in memory unused.
    if (data.m_animInstance)
        data.m_animInstance->MarkRegistered();
    data.m_position = position;
    return data;
}
} // namespace

// The time since the last spawn starts at the largest float, so the wait between trains cannot
// delay the first one. The won and lost events are accepted from Playing alone, so once one
// outcome has begun the other can no longer start.
SceneClassicBase::SceneClassicBase(const LevelData& levelData, const GameCampaignBehavior& campaignBehavior)
    : SceneWithTrains(levelData, campaignBehavior),
      m_secondsSinceLastTrainSpawn(std::numeric_limits<float>::max()),
      m_levelData(levelData),
      m_sceneStateMachine(Initial, "<<Not Set>>")
{
    m_ammoSelectionStrategy = new ClassicShooterAmmoSelectionStrategy(m_trains, levelData);
    AddGameObject(*new PowerupEffectDurationDisplay);

    SceneMachine& machine = m_sceneStateMachine;
    machine.addEntryMethod(Setup, &SceneClassicBase::EnterStateSetup);
    machine.addUpdateMethod(Setup, &SceneClassicBase::AdvanceTimeSetup);
    machine.addUpdateMethod(Playing, &SceneClassicBase::AdvanceTimePlaying);
    machine.addUpdateMethod(LostTransition, &SceneClassicBase::AdvanceTimeLostTransition);
    machine.addUpdateMethod(WonTransition, &SceneClassicBase::AdvanceTimeWonTransition);
    machine.addEntryMethod(EndOfStage, &SceneClassicBase::EnterEndOfStage);
    machine.addUpdateMethod(EndOfStage, &SceneClassicBase::AdvanceTimeEndOfStage);

    machine.addEventMethod(StartSetup, Initial, Setup, nullptr);
    machine.addEventMethod(SetupComplete, Setup, Playing, nullptr);
    machine.addEventMethod(GameWon, Playing, WonTransition, &SceneClassicBase::OnGameWon);
    machine.addEventMethod(WonTransitionComplete, WonTransition, Won, &SceneClassicBase::OnGameWonFinished);
    machine.addEventMethod(GameLost, Playing, LostTransition, &SceneClassicBase::OnGameLost);
    machine.addEventMethod(LostTransitionComplete, LostTransition, Lost, &SceneClassicBase::OnGameLostFinished);
    // No handler is needed on this path, because OnGameWon has already stopped the sound and
    // emptied the shooter. The path from Playing below has to do both itself.
    machine.addEventMethod(BeginEndOfStage, Won, EndOfStage, nullptr);
    machine.addEventMethod(BeginEndOfStage, Playing, EndOfStage, &SceneClassicBase::OnLeavePlayForEndOfStage);
    machine.addEventMethod(EndOfStageComplete, EndOfStage, Initial, nullptr);

    RegisterEvents();
    // Nothing has been spawned yet; the call is made for its countdown, which sets the wait before
    // the first shootable.
    MapShootableSpawned();
}

SceneClassicBase::~SceneClassicBase()
{
    // Cleared as well as deleted, because the pointer belongs to the Scene part, whose destructor
    // still runs after this one and must not find a dangling strategy.
    delete m_ammoSelectionStrategy;
    m_ammoSelectionStrategy = nullptr;
}

void SceneClassicBase::Load(const LevelData& levelData)
{
    // Has to come first: the track used further down belongs to the map that this call builds.
    SceneWithTrains::Load(levelData);
    // What the level may make later is made and dropped now, so its images
    // load with the level.
    if (GetCampaign().ShouldSpawnCanopicJars())
    {
        for (const std::string& name : GetAvailableCanopicJarsForSpawn({}))
            delete new CanopicJar(MakeShootableData(name, Vector2::ZERO));
        delete new GoldenScarab(MakeShootableData(GOLDEN_SCARAB_ANIM, Vector2::ZERO));
    }
    Track& track = GetMap().GetTrack();
    // The trial scorpion needs an ending section to stand on, and taking the front of an empty
    // list is undefined, so a track without one skips it.
    if (!track.GetEndingTrackSections().empty())
        delete new Scorpion(PRELOAD_SCORPION_BALLS, TrackPos(track.GetEndingTrackSections().front()), track);
    delete new EndOfStageCanopicJarManager({}, {});
}

Vector2 SceneClassicBase::GetAimingPosition() const
{
    const ShooterTargetingIndicator* indicator = GetTargetingIndicator();
    // A negative x stands for having no target, whether there is no indicator or the indicator
    // itself gives such a position. The aim then goes to y 0 straight in line with the shooter:
    // for a shooter at x 400 the result is (400, 0).
    const Vector2 target = indicator ? indicator->GetFirstTargetPosition() : Vector2(-1.0f, -1.0f);
    if (target.x < 0.0f)
        return Vector2(GetShooterPosition().x, 0.0f);
    return target;
}

std::vector<std::string> SceneClassicBase::GetAvailableCanopicJarsForSpawn(const std::vector<std::string>& excluded) const
{
    std::vector<std::string> names;
    // The names count from 1 and serve as animation names too. With a count of 4 and
    // "CanopicJar02" excluded, the result is CanopicJar01, CanopicJar03 and CanopicJar04. An empty
    // exclusion list gives the whole set, as the preload and the end of a stage need.
    for (int i = 1; i <= gv_numCanopicJarAnims.Get(); ++i)
    {
        std::string name = "CanopicJar0" + std::to_string(i);
        if (std::find(excluded.begin(), excluded.end(), name) == excluded.end())
            names.push_back(std::move(name));
    }
    return names;
}

void SceneClassicBase::Begin()
{
    m_sceneStateMachine.event(StartSetup, this);
}

// By default setup ends at its first update. A mode with something to show before play overrides
// this and sends SetupComplete itself.
void SceneClassicBase::AdvanceTimeSetup()
{
    m_sceneStateMachine.event(SetupComplete, this);
}

void SceneClassicBase::DoAdvanceTime(double previousSeconds, double currentSeconds)
{
    // The trains are advanced before the state's update, so the tests for win, loss and spawning
    // see this step's positions.
    SceneWithTrains::DoAdvanceTime(previousSeconds, currentSeconds);
    // The countdown waits for the scene to have started, but does not depend on the state being
    // Playing.
    if (HasStarted())
        m_secondsUntilNextMapShootable -= GetTimeStep();
    // With no shot in flight the reload wait is cancelled, so a shot that has landed does not hold
    // up the next one.
    if (GetProjectiles().empty())
        GetShooter().SetSecondsUntilReload(0.0);
    m_sceneStateMachine.update(this);
    // Also true when there are no trains at all, so the event is fired on each such step, not once
    // per train leaving.
    if (AreAllHeadsBeforeStart())
        theEventSystem->Fire("OnAllTrainsOffStart", nullptr);
    CheckForScorpionTrainCollision();
}

void SceneClassicBase::DoDrawAfterSorted() const
{
    SceneWithTrains::DoDrawAfterSorted();
    DrawSpeedShotEffect();
}

bool SceneClassicBase::AreAllHeadsBeforeStart() const
{
    return std::all_of(m_trains.begin(), m_trains.end(),
                       [](const Train* train) { return train->GetHeadPieceTrackPos().IsOffStart(); });
}

void SceneClassicBase::AdvanceTimePlaying()
{
    if (HasWon())
    {
        // Both outcomes return at once. Their handlers have just emptied the shooter, and carrying
        // on would load it again and could spawn another train.
        m_sceneStateMachine.event(GameWon, this);
        return;
    }
    for (const Train* train : m_trains)
    {
        // A train past the end does not lose the level while it is still resolving; the test is
        // simply made again on the next step.
        if (train->GetHeadPieceTrackPos().IsOffEnd() && !train->IsResolving())
        {
            m_sceneStateMachine.event(GameLost, this);
            return;
        }
    }
    // Balls of colours no longer allowed go first, so that the places they free are filled in the
    // same step.
    CheckForInvalidShooterAmmo();
    LoadShooter(false);

    m_secondsSinceLastTrainSpawn += GetTimeStep();
    // The spawn sound is cut more than one second after the latest spawn. A spawn before that sets
    // the time back to 0, so the sound then runs on for another second.
    if (m_secondsSinceLastTrainSpawn > 1.0 && m_isTrainSpawnSoundPlaying)
    {
        StopTrainSpawnSound();
        m_isTrainSpawnSoundPlaying = false;
    }
    if (ShouldSpawnNewTrain())
    {
        SpawnTrain();
        PlayTrainSpawnSound();
        m_isTrainSpawnSoundPlaying = true;
        m_secondsSinceLastTrainSpawn = 0.0;
    }
    SpawnMapShootables();
}

bool SceneClassicBase::ShouldSpawnNewTrain() const
{
    // A single tail on a spawn-restrictive section holds the next train back. A tail that is on no
    // section does not count.
    for (const Train* train : m_trains)
    {
        const TrackSection* section = train->GetTailPieceTrackPos().GetTrackSection();
        if (section != nullptr && section->IsSpawnRestrictive())
            return false;
    }
    if (GetMap().GetTrack().IsInReverse())
        return false;
    // The minimum wait applies only while a train is in play. With a minimum of 30 seconds and 12
    // passed, an empty track gets its train now, while one with a train on it waits.
    if (!(m_secondsSinceLastTrainSpawn > GetMinSecondsBeforeTrainCanSpawn() || m_trains.empty()))
        return false;
    return AreMoreTrainsSpawning();
}

void SceneClassicBase::AdvanceTimeLostTransition()
{
    // The loss is announced only when the tail of every train has run off the end; with no trains
    // left the test passes at once.
    const bool allGone = std::all_of(m_trains.begin(), m_trains.end(),
                                     [](const Train* train) { return train->GetTailPieceTrackPos().IsOffEnd(); });
    if (allGone)
        m_sceneStateMachine.event(LostTransitionComplete, this);
}

void SceneClassicBase::AdvanceTimeWonTransition()
{
    if (!IsFinishedWinning())
        return;
    // Classic wins with no train left, so this matters to a mode that can win with some still in
    // play. The list is cleared before the event so that its handler meets no deleted train.
    for (Train* train : m_trains)
        delete train;
    m_trains.clear();
    m_sceneStateMachine.event(WonTransitionComplete, this);
}

void SceneClassicBase::EnterEndOfStage()
{
    AddGameObject(*new EndOfStageCanopicJarManager(GetAvailableCanopicJarsForSpawn({}),
                                                   theStats->GetCanopicJarsCollectedForCurrentStage()));
}

void SceneClassicBase::AdvanceTimeEndOfStage()
{
    // The jar display was added as a game object, and the stage moves on once nothing holds the
    // level back.
    if (!CanGameProgress())
        return;
    theEventSystem->Fire("AdvanceLevel", nullptr);
    // Leaving the state at once keeps AdvanceLevel from being fired again on the next step, since
    // Initial has no update method.
    m_sceneStateMachine.event(EndOfStageComplete, this);
}

// A stage can end in the middle of play (the developer console's
// NextLevel on its last level): the shooter empties as on a win, so that
// clicks on the end-of-stage screens and the pyramid fire nothing.
void SceneClassicBase::OnLeavePlayForEndOfStage()
{
    StopTrainSpawnSound();
    EmptyShooterAndShotsInFlight();
}

void SceneClassicBase::OnGameWon()
{
    StopTrainSpawnSound();
    EmptyShooterAndShotsInFlight();
    theEventSystem->Fire("OnGameWonBegin", nullptr);
    // The mode's hook comes last, when the shooter is empty and the win has been made known.
    OnStartWinning();
}

void SceneClassicBase::OnGameWonFinished()
{
    // The qualifier is needed: inside this class the bare name GameWon is the state machine's
    // event, which hides the base method. The same holds for GameLost.
    Scene::GameWon(m_levelData);
}

void SceneClassicBase::OnGameLost()
{
    EmptyShooterAndShotsInFlight();
    // The spawn sound is played again for the time the trains take to run out. OnGameLostFinished
    // stops it; the flag is cleared because the one-second cut belongs to play alone.
    PlayTrainSpawnSound();
    m_isTrainSpawnSoundPlaying = false;
    theEventSystem->Fire("OnGameLostBegin", nullptr);
    OnStartLosing();
}

void SceneClassicBase::OnGameLostFinished()
{
    StopTrainSpawnSound();
    Scene::GameLost(m_levelData);
}

void SceneClassicBase::OnTrainDestroyed(const Vector2& position, float progress)
{
    theSoundSystem2D->Play("CollapseBonusScarab");
    // The number of gems depends on how far along the track the train was destroyed, and all of
    // them start from the same position.
    const int gems = GetNumGemsFromTrackDistancePercentage(progress);
    for (int i = 0; i < gems; ++i)
        AddCatchable(theTreasures.SpawnTreasure(position, GetValidTreasureList()));
}

// Lets callers pass on a spawner's result untested; null adds nothing. Otherwise the scene becomes
// the owner.
void SceneClassicBase::AddCatchable(GameObjectCollideable* catchable)
{
    if (catchable != nullptr)
        AddGameObjectCollideable(*catchable);
}

void SceneClassicBase::RegisterEvents()
{
    using Handler = void (SceneClassicBase::*)(const NamedParams&);
    const std::pair<const char*, Handler> handlers[] = {
        {"OnChainReactionMatch", &SceneClassicBase::OnChainReactionMatch},
        {"OnShotNoMatch", &SceneClassicBase::OnShotNoMatch},
        {"OnCatchPowerupScorpion", &SceneClassicBase::OnCatchPowerupScorpion},
        {"OnShotCanopicJar", &SceneClassicBase::OnShotCanopicJar},
        {"OnShotGoldenScarab", &SceneClassicBase::OnShotGoldenScarab},
        {"CanopicJarHUDReceived", &SceneClassicBase::OnCanopicJarHUDReceived},
        {"BeginEndOfStage", &SceneClassicBase::OnReachedEndOfStage},
    };
    // The handler is copied into the lambda under its own name because a structured binding cannot
    // be captured directly in C++17, and because the table is gone once this method returns.
    for (const auto& [name, handler] : handlers)
        theEventSystem->Register(name, EventSlot(*this, [this, handler = handler](const NamedParams& params) {
                                     (this->*handler)(params);
                                 }));
}

void SceneClassicBase::OnChainReactionMatch(const NamedParams& params)
{
    int numPieces = 0;
    GamePieceFlavor flavor;
    Vector2 position;
    params.GetParam("NumPieces", &numPieces);
    params.GetParam("Flavor", &flavor);
    params.GetParam("Position", &position);

    ++m_consecutiveMatches;
    // Counts matches since the last shot without one, in rounds of three. Matches 1, 2 and 3 light
    // one indicator each, and the third gives 3 % 3 = 0 and so the power-up; match 4 gives 1
    // again, which clears the indicators and begins a new round.
    switch (m_consecutiveMatches % 3)
    {
    case 1:
        theEventSystem->Fire("UIDisplayNoChainIndicators", nullptr);
        theEventSystem->Fire("UIDisplayChainIndicator1", nullptr);
        theSoundSystem2D->Play("MatchOne");
        break;
    case 2:
        theEventSystem->Fire("UIDisplayChainIndicator2", nullptr);
        theSoundSystem2D->Play("MatchTwo");
        break;
    default:
        theEventSystem->Fire("UIDisplayChainIndicator3", nullptr);
        theSoundSystem2D->Play("MatchThree");
        // The third match still gets its indicator and sound when it is the last one, but no
        // power-up.
        if (!IsLastMatch(numPieces))
            AddCatchable(thePowerups->SpawnPowerupCatchable(*this, flavor, position, IsDangerZoneOccupied(), nullptr));
        break;
    }
    // Done for each match, whatever its place in the round, so one match can bring both a power-up
    // and treasure.
    EvaluateTreasureSpawnConditions(numPieces, position);
}

void SceneClassicBase::OnShotNoMatch(const NamedParams&)
{
    m_consecutiveMatches = 0;
    theEventSystem->Fire("UIDisplayNoChainIndicators", nullptr);
}

void SceneClassicBase::OnReachedEndOfStage(const NamedParams&)
{
    m_sceneStateMachine.event(BeginEndOfStage, this);
}

void SceneClassicBase::SpawnMapShootables()
{
    // Also protects GetMapShootableSpawnSpot, which takes a remainder by the number of spawn
    // points and would divide by zero without one.
    if (GetMap().GetCanopicJarSpawnPoints().empty() || !GetCampaign().ShouldSpawnCanopicJars())
        return;
    // A level that has not yet shown a shootable gets its chance when a single train is left and
    // none is to come: the countdown is then passed over.
    const bool isOnLastTrain = !m_hasSpawnedMapShootable && !AreMoreTrainsSpawning() && m_trains.size() == 1;
    if (m_secondsUntilNextMapShootable > 0.0 && !isOnLastTrain)
        return;
    // The countdown is left as it is here, so once it has run out the next shootable comes as soon
    // as there is room.
    if (GetNumMapShootablesInPlay() >= MOST_MAP_SHOOTABLES_IN_PLAY)
        return;
    if (!m_noCanopicJarLeftToSpawn)
        SpawnCanopicJar();
    else
        SpawnGoldenScarab();
}

int SceneClassicBase::GetNumMapShootablesInPlay() const
{
    const auto isShootable = [](const GameObjectCollideable* collideable) {
        return dynamic_cast<const MapShootable*>(collideable) != nullptr;
    };
    // Counts the live list alone. One spawned in the last step has joined it by the time of the
    // next count, since waiting objects join before any update.
    return static_cast<int>(std::count_if(GetCollideables().begin(), GetCollideables().end(), isShootable));
}

void SceneClassicBase::MapShootableSpawned()
{
    const float least = gv_minTimeBeforeSpawningAnotherMapShootable.Get();
    const float most = gv_maxTimeBeforeSpawningAnotherMapShootable.Get();
    // With 20 and 25 seconds and a random value of 0.5 the wait is 20 + 5 * 0.5 = 22.5. The two
    // settings are checked singly, not against each other; if the first is the larger, the result
    // still falls between them.
    m_secondsUntilNextMapShootable = least + (most - least) * RandomFloat();
}

void SceneClassicBase::SpawnCanopicJar()
{
    const std::vector<std::string> collected = theStats->GetCanopicJarsCollectedForCurrentStage();
    const std::vector<std::string> available = GetAvailableCanopicJarsForSpawn(collected);
    // The second test covers a negative count, which the cast turns into a huge number that the
    // first test can never reach.
    if (collected.size() >= static_cast<unsigned int>(gv_numCanopicJarAnims.Get()) || available.empty())
    {
        // Nothing is spawned and the countdown is not reset. If it has run out, a golden scarab
        // can follow on the next step; if the last-train rule led here, that rule is now off and
        // the scarab waits for the countdown.
        m_noCanopicJarLeftToSpawn = true;
        m_hasSpawnedMapShootable = true;
        return;
    }
    const std::string& name = available[Random::Next() % available.size()];
    AddGameObjectCollideable(*new CanopicJar(MakeShootableData(name, GetMapShootableSpawnSpot())));
    m_hasSpawnedMapShootable = true;
    MapShootableSpawned();
}

void SceneClassicBase::SpawnGoldenScarab()
{
    AddGameObjectCollideable(*new GoldenScarab(MakeShootableData(GOLDEN_SCARAB_ANIM, GetMapShootableSpawnSpot())));
    MapShootableSpawned();
}

Vector2 SceneClassicBase::GetMapShootableSpawnSpot() const
{
    const std::vector<Vector2>& points = GetMap().GetCanopicJarSpawnPoints();
    std::vector<Vector2> abovePlay;
    // Each spawn point sends a probe along y and is preferred if the probe would hit a train. If 2
    // of 5 points do, the choice is between those 2; if none does, it is among all 5. The budget
    // is made anew for each point because the call receives its address and may change it.
    for (const Vector2& point : points)
    {
        const DummyProjectile probe(point, SPAWN_PROBE_VELOCITY, SPAWN_PROBE_RADIUS);
        float budget = 1.0f;
        if (FindFirstTrainHit(&probe, &budget).m_train != nullptr)
            abovePlay.push_back(point);
    }
    const std::vector<Vector2>& choice = abovePlay.empty() ? points : abovePlay;
    return choice[Random::Next() % choice.size()];
}

void SceneClassicBase::OnShotCanopicJar(const NamedParams& params)
{
    Vector2 position;
    params.GetParam("Position", &position);
    AddPoints(gv_canopicJarPointValue.Get(), 1, 0, position, Rgba::YELLOW, true, 0);
    // One jar shot ends the jars for this level, and later spawns are golden scarabs.
    m_noCanopicJarLeftToSpawn = true;
    // Tested for equality, so a stage count beyond the fourth jar does not start the effect again.
    if (theStats->GetNumCanopicJarsCollectedForCurrentStage() == JARS_FOR_BONUS_LEVEL)
        theEventSystem->Fire("UIStartBonusLevelUnlockedEffect", nullptr);
    AddCatchable(thePowerups->SpawnPowerupCatchable(*this, GenerateRandomFlavor(), position, IsDangerZoneOccupied(),
                                                    nullptr));
}

void SceneClassicBase::OnShotGoldenScarab(const NamedParams& params)
{
    Vector2 position;
    params.GetParam("Position", &position);
    AddPoints(gv_goldenScarabPointValue.Get(), 1, 0, position, Rgba::YELLOW, true, 0);
    const int coins = GetCampaign().GetDifficulty().GetGoldenScarabSpawnCoinsForDifficulty();
    for (int i = 0; i < coins; ++i)
        AddCatchable(theTreasures.SpawnAnkhCoin(position));
}

void SceneClassicBase::OnCanopicJarHUDReceived(const NamedParams&)
{
    if (theStats->GetNumCanopicJarsCollectedForCurrentStage() == static_cast<unsigned int>(gv_numCanopicJarAnims.Get()))
        theSoundSystem2D->Play("UnlockedBonusLevel");
}

void SceneClassicBase::EvaluateTreasureSpawnConditions(int numPieces, const Vector2& position)
{
    if (RollsLargeCollapseReward(numPieces))
        DoSpawnLargeCollapseReward(position);
}

void SceneClassicBase::OnCatchPowerupScorpion(const NamedParams& params)
{
    int numBalls = 0;
    params.GetParam("NumBalls", &numBalls);
    // One scorpion runs at a time. A power-up caught while one is out, or with no train in play,
    // has no effect.
    if (m_scorpion != nullptr || m_trains.empty())
        return;
    // Picks the train whose head has the least track left to the end, among those with a clear
    // path to it. With lengths of 900, 350 and 500, where the one at 350 is blocked, the train at
    // 500 is taken.
    const Train* nearest = nullptr;
    float nearestLength = std::numeric_limits<float>::max();
    for (const Train* train : m_trains)
    {
        if (!train->DoesHaveClearPathToEndSections())
            continue;
        const float length = train->GetHeadPieceTrackPos().GetLengthToEnd();
        if (nearest == nullptr || length < nearestLength)
        {
            nearest = train;
            nearestLength = length;
        }
    }
    if (nearest == nullptr)
    {
        theLog->Printf(Rgba::RED, "Trying to send a scorpion powerup but all trains are blocked to the exit?");
        return;
    }
    m_scorpion = new Scorpion(numBalls, nearest->GetTailPieceTrackPos(), GetMap().GetTrack());
    AddGameObject(*m_scorpion);
}

void SceneClassicBase::CheckForScorpionTrainCollision()
{
    if (m_scorpion != nullptr)
    {
        if (m_scorpion->GetTrackPos().IsOffStart())
        {
            // The scorpion is owned by the scene's objects, so it is told to finish and only the
            // pointer is dropped. A null pointer is also what allows the next scorpion power-up.
            m_scorpion->SetFinished();
            m_scorpion = nullptr;
        }
        else
        {
            for (Train* train : m_trains)
            {
                if (train == nullptr)
                    continue;
                train->HandleScorpion(*m_scorpion);
                // The count belongs to the scorpion and runs on from train to train, so trains
                // later in the list are spared once the limit is met. The break is required, as
                // the pointer is null from here on.
                if (m_scorpion->GetNumBallsDestroyed() >= m_scorpion->GetMaxBallsToDestroy())
                {
                    m_scorpion->SetFinished();
                    m_scorpion = nullptr;
                    break;
                }
            }
        }
    }
    // Runs with or without a scorpion, and after the loop, since erasing inside it would
    // invalidate the walk. The other loops over the trains read entries without a null test, so no
    // null may outlast the step.
    m_trains.erase(std::remove(m_trains.begin(), m_trains.end(), nullptr), m_trains.end());
}
