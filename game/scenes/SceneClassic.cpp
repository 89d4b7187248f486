/*
 * Plays the Classic mode: a set number of trains is spawned one by one, and the level counts as
 * won when none is left to come or in play. The base class runs the main flow and asks the
 * overrides here for the mode's rules, such as when the level is won, how a train is built and
 * what setup waits for. Once the base starts the win, a second state machine steps through it,
 * updated after the base in each step. Values stored when the last train dies feed the turbo
 * snake, and a flag tells the base that the win has played out.
 */
#include "game/scenes/SceneClassic.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "files/LocalizedString.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/flow/GameDifficulty.h"
#include "game/powerups/Treasures.h"
#include "game/scenery/EffectEndOfLevel01.h"
#include "game/scenes/ClassicLevelData.h"
#include "game/scenes/Map.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackTracer.h"
#include "game/trains/ClassicTrainBuildingStrategy.h"
#include "game/trains/Train.h"
#include "game/trains/TurboSnake.h"
#include "sound/SoundSystem2D.h"

namespace
{
constexpr float END_EFFECT_SECONDS = 2.0f;

void FireNumTrainsRemaining(int count)
{
    // Sent through the main thread because the constructor, which runs on the level-loading
    // thread, pushes the first count this way too.
    NamedParams params;
    params.SetParam("Text", LocalizedString(count, "%d"));
    theEventSystem->FireOnMainThread("UIDisplayNumTrainsRemaining", &params);
}
} // namespace

SceneClassic::SceneClassic(const ClassicLevelData& levelData, const GameCampaignBehavior& campaignBehavior)
    : SceneClassicBase(levelData, campaignBehavior),
      m_levelData(levelData),
      m_winningStateMachine(CatchingGems, "<<Not Set>>")
{
    // Adventure takes the level's plain count; every other campaign asks for the count at its own
    // difficulty. The comparison ignores case.
    if (stricmp(campaignBehavior.GetName(), "Adventure") == 0)
        m_numTrainsLeftToSpawn = levelData.GetNumTrainsToSpawn();
    else
        m_numTrainsLeftToSpawn = levelData.GetNumTrainsToSpawn(campaignBehavior.GetDifficulty());

    // The single event Advance drives the whole chain, and the state it arrives in decides the
    // next one. That is why both catching states can share one update method.
    WinningMachine& machine = m_winningStateMachine;
    machine.addUpdateMethod(CatchingGems, &SceneClassic::AdvanceTimeWonCatchGems);
    machine.addUpdateMethod(TurboSnakeRunning, &SceneClassic::AdvanceTimeWonTurboSnake);
    machine.addUpdateMethod(CatchingTurboSnakeRewards, &SceneClassic::AdvanceTimeWonCatchGems);
    machine.addEntryMethod(WinningDone, &SceneClassic::WinningDoneEnter);
    machine.addUpdateMethod(WinningDone, &SceneClassic::WinningDoneUpdate);
    machine.addEventMethod(Advance, CatchingGems, TurboSnakeRunning, &SceneClassic::OnEnteringTurboSnakeState);
    machine.addEventMethod(Advance, TurboSnakeRunning, CatchingTurboSnakeRewards,
                           &SceneClassic::OnLeavingTurboSnakeState);
    machine.addEventMethod(Advance, CatchingTurboSnakeRewards, WinningDone, nullptr);

    PushNumTrainsLeftToUI();
}

SceneClassic::~SceneClassic() = default;

void SceneClassic::Load(const LevelData& levelData)
{
    SceneClassicBase::Load(levelData);
    Track& track = GetMap().GetTrack();
    track.SetTrackSectionStartingOrder(m_levelData.GetStartingTrackSectionSpawnOrder());
    // A snake with no gems is made and dropped at once, as the base does with its jars, so that
    // its images load now and not in the middle of the win.
    delete new TurboSnake(m_turboSnakeStart, m_lastTrainHeadPos, 0, *this, track,
                          GetCampaign().ShouldSpawnAnkhCoins(), m_levelData.GetAllowableTreasureFlavors());
    UnlockMap();
}

void SceneClassic::Begin()
{
    SceneClassicBase::Begin();
    GetMap().GetTrack().SetDifficultySpeedMultiplier(
        GetCampaign().GetDifficulty().GetTrainSpeedMultiplierForCurrentDifficulty());
}

void SceneClassic::DoAdvanceTime(double previousSeconds, double currentSeconds)
{
    SceneClassicBase::DoAdvanceTime(previousSeconds, currentSeconds);
    // The base can start the win during its own update, and the winning machine then runs in the
    // same step. The finished flag set from here is read by the base one step later.
    if (m_isWinning)
        m_winningStateMachine.update(this);
}

const std::vector<std::string>& SceneClassic::GetValidTreasureList() const
{
    return m_levelData.GetAllowableTreasureFlavors();
}

void SceneClassic::PushNumTrainsLeftToUI() const
{
    FireNumTrainsRemaining(m_numTrainsLeftToSpawn);
}

bool SceneClassic::HasWon() const
{
    return !AreMoreTrainsSpawning() && m_trains.empty();
}

double SceneClassic::GetMinSecondsBeforeTrainCanSpawn() const
{
    return m_levelData.GetMinSecondsBeforeNextTrainCanSpawn();
}

void SceneClassic::SpawnTrain()
{
    ClassicTrainBuildingStrategy strategy(m_levelData.GetTrainConstructionData(GetCampaign().GetDifficulty()));
    // Tested before the count drops: with 3 trains to come the test sees 3, 2 and 1, so the third
    // train is marked final.
    if (m_numTrainsLeftToSpawn == 1)
        strategy.SetTrainAsFinal(true);
    m_trains.push_back(new Train(GetMap().GetTrack(), strategy));
    --m_numTrainsLeftToSpawn;
    FireNumTrainsRemaining(m_numTrainsLeftToSpawn);
}

void SceneClassic::OnLastTrainDestroyed(Train& train)
{
    float fraction = 0.0f;
    // The train fills in both positions and the fraction. OnEnteringTurboSnakeState builds the
    // snake from what is stored here, so this must have run before the machine leaves
    // CatchingGems.
    train.OnLastTrainDestroyed(m_lastTrainHeadPos, m_turboSnakeStart, fraction);
    m_numTurboSnakeGems = GetNumGemsFromTrackDistancePercentage(fraction);
}

void SceneClassic::DoSpawnLargeCollapseReward(const Vector2& position)
{
    AddCatchable(GetCampaign().ShouldSpawnAnkhCoins()
                     ? theTreasures.SpawnAnkhCoin(position)
                     : theTreasures.SpawnTreasure(position, m_levelData.GetAllowableTreasureFlavors()));
}

void SceneClassic::EnterStateSetup()
{
    m_trackTracer = new TrackTracer(&GetMap().GetTrack());
    AddGameObject(*m_trackTracer);
}

void SceneClassic::AdvanceTimeSetup()
{
    if (m_trackTracer == nullptr || !m_trackTracer->IsDone())
        return;
    // The scene's object list owns the tracer, so it is marked for removal instead of deleted, and
    // the pointer is cleared so that nothing here reaches it afterwards.
    m_trackTracer->SetShouldDestroy();
    m_trackTracer = nullptr;
    m_sceneStateMachine.event(SetupComplete, this);
}

void SceneClassic::AdvanceTimeWonCatchGems()
{
    if (CanGameProgress())
        m_winningStateMachine.event(Advance, this);
}

void SceneClassic::AdvanceTimeWonTurboSnake()
{
    if (m_turboSnake != nullptr && m_turboSnake->HasReachedEnd())
        m_winningStateMachine.event(Advance, this);
}

void SceneClassic::OnEnteringTurboSnakeState()
{
    theSoundSystem2D->Play("ScorpionMove");
    theEventSystem->Fire("OnPowerupTrainBlockerExpire", nullptr);
    m_turboSnake = new TurboSnake(m_turboSnakeStart, m_lastTrainHeadPos, m_numTurboSnakeGems, *this,
                                  GetMap().GetTrack(), GetCampaign().ShouldSpawnAnkhCoins(),
                                  m_levelData.GetAllowableTreasureFlavors());
    AddGameObject(*m_turboSnake);
}

void SceneClassic::OnLeavingTurboSnakeState()
{
    m_turboSnake->SetShouldDestroy();
    m_turboSnake = nullptr;
    theSoundSystem2D->Stop("ScorpionMove");
}

void SceneClassic::WinningDoneEnter()
{
    GameWonFanfareBegin(m_levelData);
    AddGameObject(*new EffectEndOfLevel01(END_EFFECT_SECONDS));
}

void SceneClassic::WinningDoneUpdate()
{
    // m_isWinning stays set, so this is still called after the finish. The second flag makes the
    // signal a single one, even if a derived mode clears m_isFinishedWinning.
    if (CanGameProgress() && !m_hasFinishedWinning)
    {
        m_isFinishedWinning = true;
        m_hasFinishedWinning = true;
    }
}
