/*
 * Runs a level decided by one win train: it is won when that train is shot down to fewer than two
 * pieces, and lost when the train outgrows its route or runs off the end. Other trains keep
 * spawning on their own sections, first at high speed to fill the track, then at normal speed once
 * play begins. DoAdvanceTime moves the base scene and then updates the state machine, whose checks
 * set m_endEvent and lead both outcomes through GameOver. That state's exit deletes the trains and
 * reports the result. m_winTrain points at a train that m_trains also holds, so merging, removal
 * and both endings have to keep the two in step.
 */
#include "game/scenes/SceneRadirazeRorIdur.h"

#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "game/powerups/PowerupEffectDurationDisplay.h"
#include "game/powerups/Powerups.h"
#include "game/powerups/Treasures.h"
#include "game/scenery/EffectSandstorm.h"
#include "game/scenes/RadirazeRorIdurLevelData.h"
#include "game/shooter/RaziShooterAmmoSelectionStrategy.h"
#include "game/shooter/ShooterTargetingIndicator.h"
#include "game/tracks/GameObjectCollideable.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackSection.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/RaziTrainBuildingStrategy.h"
#include "game/trains/SpecificTrainBuildingStrategy.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace
{
GameVarFloat gv_timeBetweenShotsToBeConsideredActivelyPlaying("TimeBetweenShotsToBeConsideredActivelyPlaying", 13.0f,
                                                              GameVar::ARCHIVE, "(No description)");
// The speed modifier lost per second at the end of the intro: from 10 down to 1 at the default of
// 9 takes one second.
GameVarFloat gv_ctnIntroSlowdownRate("CTNIntroSlowdownRate", 9.0f, GameVar::ARCHIVE, "(No description)");

constexpr float RAZI_INTRO_SPEED_MODIFIER = 10.0f;
constexpr int RAZI_WIN_TREASURES = 8;
constexpr float RAZI_GAME_OVER_SANDSTORM_SECONDS = 2.0f;

// The sections from the first along the next links, each once: a route that
// runs back into itself ends where it would repeat one.
std::vector<const TrackSection*> RaziRouteFrom(const TrackSection* first)
{
    std::vector<const TrackSection*> route;
    // A null first section gives an empty route, so callers can pass a failed lookup straight in.
    // Sections linked A, B, C and back to B give A, B, C.
    for (const TrackSection* section = first;
         section != nullptr && std::find(route.begin(), route.end(), section) == route.end();
         section = section->GetNextTrackSection())
        route.push_back(section);
    return route;
}
} // namespace

SceneRadirazeRorIdur::SceneRadirazeRorIdur(const RadirazeRorIdurLevelData& levelData,
                                           const GameCampaignBehavior& campaignBehavior)
    : SceneWithTrains(levelData, campaignBehavior), m_levelData(levelData), m_stateMachine(Idle)
{
    m_ammoSelectionStrategy = new RaziShooterAmmoSelectionStrategy(m_trains, levelData);

    m_stateMachine.addUpdateMethod(Idle, &SceneRadirazeRorIdur::CheckForWinCondition);
    m_stateMachine.addUpdateMethod(GettingReady, &SceneRadirazeRorIdur::GettingReadyUpdate);
    m_stateMachine.addUpdateMethod(Playing, &SceneRadirazeRorIdur::PlayingUpdate);
    m_stateMachine.addUpdateMethod(WaitingForFallingCatchables,
                                   &SceneRadirazeRorIdur::WaitingForFallingCatchablesUpdate);
    m_stateMachine.addEntryMethod(GameOver, &SceneRadirazeRorIdur::GameOverEnter);
    m_stateMachine.addUpdateMethod(GameOver, &SceneRadirazeRorIdur::GameOverUpdate);
    m_stateMachine.addExitMethod(GameOver, &SceneRadirazeRorIdur::GameOverExit);

    m_stateMachine.addEventMethod(Start, Idle, GettingReady, nullptr);
    m_stateMachine.addEventMethod(Ready, GettingReady, Playing, nullptr);
    // A win goes through a waiting state so that its treasures can be caught, while a loss goes
    // straight to GameOver. From there m_endEvent picks which of the two reports is sent.
    m_stateMachine.addEventMethod(WinTrainCleared, Playing, WaitingForFallingCatchables, nullptr);
    m_stateMachine.addEventMethod(CatchablesLanded, WaitingForFallingCatchables, GameOver, nullptr);
    m_stateMachine.addEventMethod(WinTrainLost, Playing, GameOver, nullptr);
    m_stateMachine.addEventMethod(ReportWon, GameOver, Won, nullptr);
    m_stateMachine.addEventMethod(ReportLost, GameOver, Lost, nullptr);

    RegisterEvents();
}

SceneRadirazeRorIdur::~SceneRadirazeRorIdur()
{
    delete m_ammoSelectionStrategy;
    m_ammoSelectionStrategy = nullptr;
}

void SceneRadirazeRorIdur::RegisterEvents()
{
    using Handler = void (SceneRadirazeRorIdur::*)(const NamedParams&);
    const std::pair<const char*, Handler> handlers[] = {
        {"OnChainReactionMatch", &SceneRadirazeRorIdur::OnChainReactionMatch},
        {"OnShotNoMatch", &SceneRadirazeRorIdur::OnShotNoMatch},
        {"OnShot", &SceneRadirazeRorIdur::OnShot},
    };
    for (const auto& [name, handler] : handlers)
        theEventSystem->Register(name, EventSlot(*this, [this, handler = handler](const NamedParams& params) {
                                     (this->*handler)(params);
                                 }));
}

void SceneRadirazeRorIdur::Load(const LevelData& levelData)
{
    SceneWithTrains::Load(levelData);
    Track& track = GetTrack();
    // A travelling train's speed is set on its named section alone, whereas the win train's speed
    // is set on every section its route leads through.
    for (const RadirazeRorIdurLevelData::TrainTravelTrack& trainTrack : m_levelData.GetTrainTracks())
        track.SetTrackSectionConstantSpeed(trainTrack.m_trackSection, trainTrack.m_speed);
    const RadirazeRorIdurLevelData::WinTrain& winTrain = m_levelData.GetWinTrain();
    for (const TrackSection* section : RaziRouteFrom(track.GetTrackSectionByName(winTrain.m_trackSection)))
        track.SetTrackSectionConstantSpeed(section->GetName(), winTrain.m_speed);
    track.SetSpeedModifier(RAZI_INTRO_SPEED_MODIFIER);
    AddGameObject(*new PowerupEffectDurationDisplay());
    // This comes after the base Load, since the strategy is checked against the finished track.
    BuildWinTrain();
}

void SceneRadirazeRorIdur::BuildWinTrain()
{
    const RadirazeRorIdurLevelData::WinTrain& winTrain = m_levelData.GetWinTrain();
    SpecificTrainBuildingStrategy strategy(winTrain.m_flavors, winTrain.m_trackSection);
    // Without its section, or without a ball to clear, the level can only be
    // lost: it is, as soon as play begins.
    if (!strategy.IsValidForTrack(GetTrack()) || winTrain.m_flavors.empty()) {
        theLog->Printf(Rgba::RED, "Error %s, the win train cannot be built on track section '%s'.",
                       m_levelData.GetLevelFile().GetTextForm().c_str(), winTrain.m_trackSection.c_str());
        // With m_winTrain still null, this flag is what makes CheckForLoseCondition end the level
        // in the first playing step.
        m_isWinTrainGone = true;
        return;
    }
    // The strategy has to be marked before the train is constructed from it.
    strategy.SetTrainAsFinal(true);
    m_winTrain = new Train(GetTrack(), strategy);
    // The train is deleted through m_trains; m_winTrain is a second pointer to it and must be
    // cleared or redirected whenever that train goes.
    m_trains.push_back(m_winTrain);
}

void SceneRadirazeRorIdur::Begin()
{
    // The sound runs through the whole intro; GettingReadyUpdate stops it when play begins.
    PlayTrainSpawnSound();
    m_stateMachine.event(Start, this);
}

void SceneRadirazeRorIdur::DoAdvanceTime(double previousSeconds, double currentSeconds)
{
    SceneWithTrains::DoAdvanceTime(previousSeconds, currentSeconds);
    // Stored before the update, because GettingReadyUpdate scales its slowdown by the length of
    // this step.
    m_lastStepSeconds = currentSeconds - previousSeconds;
    m_stateMachine.update(this);
}

void SceneRadirazeRorIdur::DoDrawAfterSorted() const
{
    SceneWithTrains::DoDrawAfterSorted();
    DrawSpeedShotEffect();
}

Vector2 SceneRadirazeRorIdur::GetAimingPosition() const
{
    const ShooterTargetingIndicator* indicator = GetTargetingIndicator();
    const Vector2 target = indicator ? indicator->GetFirstTargetPosition() : Vector2(-1.0f, -1.0f);
    if (target.x < 0.0f)
        return Vector2(GetShooterPosition().x, 0.0f);
    return target;
}

void SceneRadirazeRorIdur::OnTrainMerged(const Train& absorbed, Train& absorber)
{
    // When the win train is swallowed, the train that took it in becomes the one to clear;
    // otherwise the pointer would still name the absorbed train. If the win train is the absorber,
    // the pointer is already right.
    if (&absorbed == m_winTrain)
        m_winTrain = &absorber;
}

float SceneRadirazeRorIdur::FindClosestTrainDistanceToStartOnTrackSection(const std::string& sectionName) const
{
    // With no train on the section the result stays at the largest float, which SpawnTrains reads
    // as plenty of room. The head piece decides which section a train counts for, but the distance
    // is measured at the front of its piece list.
    float closest = std::numeric_limits<float>::max();
    for (const Train* train : m_trains) {
        const TrackSection* section = train->GetHeadPieceTrackPos().GetTrackSection();
        if (section != nullptr && stricmp(section->GetName(), sectionName) == 0)
            closest = std::min(closest, train->GetPieces().front()->GetTrackPos().GetLengthToStart());
    }
    return closest;
}

bool SceneRadirazeRorIdur::HasAtLeastOneTrainReachedTrackEndOnTrackSection(const std::string& sectionName) const
{
    return std::any_of(m_trains.begin(), m_trains.end(), [&sectionName](const Train* train) {
        const TrackPos head = train->GetHeadPieceTrackPos();
        return head.GetTrackSection() != nullptr && stricmp(head.GetTrackSection()->GetName(), sectionName) == 0 &&
               head.IsOffEnd();
    });
}

bool SceneRadirazeRorIdur::IsLastMatch(const Train& train, int numPiecesMatched) const
{
    // True for a match that leaves a single piece, which is what CheckForWinCondition counts as
    // cleared: 3 matched in a win train of 4 pieces, but not 3 in one of 10. The cast keeps the
    // comparison signed.
    return &train == m_winTrain && numPiecesMatched == static_cast<int>(train.GetPieces().size()) - 1;
}

void SceneRadirazeRorIdur::SpawnTrains()
{
    for (const RadirazeRorIdurLevelData::TrainTravelTrack& trainTrack : m_levelData.GetTrainTracks()) {
        const float distance = FindClosestTrainDistanceToStartOnTrackSection(trainTrack.m_trackSection);
        // With a spawn length of 200, a nearest train at 150 holds the next one back and one at
        // 200 lets it come. The test against zero matters when the spawn length is 0: the newest
        // train must still have moved past the start.
        if (!(distance > 0.0f && distance >= trainTrack.m_lengthWhenNextTrainSpawns))
            continue;
        // A track whose next train comes as soon as the last has moved
        // makes one every step; the trains the game cannot hold wait until
        // others have left the track.
        if (!CanHoldTrainOf(trainTrack.m_numSpheresToSpawnWith))
            continue;
        if (GetTrack().GetTrackSectionByName(trainTrack.m_trackSection) == nullptr) {
            theLog->Printf(Rgba::RED, "Error finding track section %s when spawning trains.",
                           trainTrack.m_trackSection.c_str());
            continue;
        }
        // Built anew for each train, so that it gets the active play time as it stands at this
        // spawn.
        const RaziTrainBuildingStrategy strategy(trainTrack, m_levelData.GetGamePieceFlavors(), m_activePlayTime);
        m_trains.push_back(new Train(GetTrack(), strategy));
    }
}

void SceneRadirazeRorIdur::RemoveTrainsOffTheEnd()
{
    for (Train*& train : m_trains) {
        // This tests the front of the piece list, not the head piece, so a train is not removed
        // merely because its head has passed the end.
        if (!train->GetPieces().front()->GetTrackPos().IsOffEnd())
            continue;
        if (train == m_winTrain) {
            // The flag tells CheckForLoseCondition, later in the same step, that the train was
            // lost and not cleared; a null pointer alone would not say which.
            m_winTrain = nullptr;
            m_isWinTrainGone = true;
        }
        delete train;
        // Deleted trains leave a null in their slot and are erased together after the loop, so the
        // vector does not shift while it is walked: A, B, C with B gone becomes A, null, C and
        // then A, C.
        train = nullptr;
    }
    m_trains.erase(std::remove(m_trains.begin(), m_trains.end(), nullptr), m_trains.end());
}

void SceneRadirazeRorIdur::GettingReadyUpdate()
{
    SpawnTrains();
    CheckForWinCondition();
    const std::vector<RadirazeRorIdurLevelData::TrainTravelTrack>& trainTracks = m_levelData.GetTrainTracks();
    // The fast intro lasts until a train's head has run the full length of one of the travel
    // sections. This class removes trains from the track in PlayingUpdate, not here, so the one
    // that arrived can keep the test true during the slowdown.
    const bool hasReachedEnd = std::any_of(trainTracks.begin(), trainTracks.end(), [this](const auto& trainTrack) {
        return HasAtLeastOneTrainReachedTrackEndOnTrackSection(trainTrack.m_trackSection);
    });
    if (!hasReachedEnd)
        return;
    Track& track = GetTrack();
    const float modifier =
        track.GetSpeedModifier() - static_cast<float>(m_lastStepSeconds) * gv_ctnIntroSlowdownRate.Get();
    // Steps of 0.1 seconds at the default rate take off 0.9 each: 10, 9.1, 8.2 and so on. A step
    // that would land at or below 1, such as 1.9 to 1.0, sets exactly 1 and starts play, so the
    // track never runs slower than normal.
    if (modifier > 1.0f) {
        track.SetSpeedModifier(modifier);
        return;
    }
    track.SetSpeedModifier(1.0f);
    m_stateMachine.event(Ready, this);
    StopTrainSpawnSound();
}

void SceneRadirazeRorIdur::PlayingUpdate()
{
    LoadShooter(false);
    SpawnTrains();
    // Removal comes before both checks, since it clears m_winTrain if that train was deleted; the
    // checks would otherwise use a dead pointer. The win is tested before the loss, and a win
    // leaves nothing for the loss check to act on.
    RemoveTrainsOffTheEnd();
    CheckForWinCondition();
    CheckForLoseCondition();
}

void SceneRadirazeRorIdur::SpawnTreasure(const Vector2& position)
{
    if (GameObjectCollideable* treasure =
            theTreasures.SpawnTreasure(position, m_levelData.GetAvailableTreasureFlavors()))
        AddGameObjectCollideable(*treasure);
}

void SceneRadirazeRorIdur::CheckForWinCondition()
{
    if (m_winTrain == nullptr || m_winTrain->GetPieces().size() >= 2)
        return;
    // The position is read before m_winTrain is cleared, as the treasures drop from where the
    // train's head was.
    const Vector2 position = m_winTrain->GetHeadPiece()->GetPos();
    for (int i = 0; i < RAZI_WIN_TREASURES; ++i)
        SpawnTreasure(position);
    // Clearing the pointer keeps the win from being found again, and as m_isWinTrainGone is still
    // false, the loss check that follows returns too. The train itself stays in m_trains until
    // GameOverExit.
    m_winTrain = nullptr;
    m_endEvent = ReportWon;
    m_stateMachine.event(WinTrainCleared, this);
    theEventSystem->Fire("OnGameWonBegin", nullptr);
    theEventSystem->Fire("RadirazeRorIdurLevelBeaten", nullptr);
    UnloadShooter();
}

void SceneRadirazeRorIdur::CheckForLoseCondition()
{
    if (m_winTrain != nullptr) {
        // While balls are still being inserted the verdict waits for a later step.
        if (m_winTrain->AreAnyBallsInserting())
            return;
        // Room is the full length of the head's section and of those after it, including the part
        // already travelled. With sections of 300 and 200 a train of 499 plays on and one of 500
        // loses; once the head enters the second section the limit drops to 200. A head on no
        // section leaves no room, which loses.
        float room = 0.0f;
        for (const TrackSection* section : RaziRouteFrom(m_winTrain->GetHeadPieceTrackPos().GetTrackSection()))
            room += section->GetLength();
        if (m_winTrain->GetLengthOfAllPieces() < room)
            return;
    } else if (!m_isWinTrainGone) {
        return;
    }
    m_winTrain = nullptr;
    // Resetting the flag along with the pointer makes this check return from now on, so the loss
    // is announced once.
    m_isWinTrainGone = false;
    m_endEvent = ReportLost;
    theEventSystem->Fire("OnGameLostBegin", nullptr);
    m_stateMachine.event(WinTrainLost, this);
    UnloadShooter();
}

void SceneRadirazeRorIdur::WaitingForFallingCatchablesUpdate()
{
    if (CanGameProgress())
        m_stateMachine.event(CatchablesLanded, this);
}

void SceneRadirazeRorIdur::GameOverEnter()
{
    GameWonFanfareBegin(m_levelData);
    AddGameObject(*new EffectSandstorm(RAZI_GAME_OVER_SANDSTORM_SECONDS));
    // Both outcomes enter here, so the trains halt under the sandstorm whether the level was won
    // or lost.
    GetTrack().SetSpeedModifier(0.0f);
}

void SceneRadirazeRorIdur::GameOverUpdate()
{
    if (CanGameProgress())
        m_stateMachine.event(m_endEvent, this);
}

void SceneRadirazeRorIdur::GameOverExit()
{
    // The trains go before the result is reported, and the list is emptied so that it holds no
    // deleted ones. Both endings have already cleared m_winTrain.
    for (Train* train : m_trains)
        delete train;
    m_trains.clear();
    if (m_endEvent == ReportLost)
        GameLost(m_levelData);
    else
        GameWon(m_levelData);
}

void SceneRadirazeRorIdur::OnChainReactionMatch(const NamedParams& params)
{
    unsigned int numChainReactions = 0;
    int numPieces = 0;
    GamePieceFlavor flavor;
    Vector2 position;
    Train* train = nullptr;
    params.GetParam("NumChainReactions", &numChainReactions);
    params.GetParam("NumPieces", &numPieces);
    params.GetParam("Flavor", &flavor);
    params.GetParam("Position", &position);
    params.GetParam("Train", &train);

    ++m_chainMatchCount;
    // The count runs in cycles of three: matches 1, 2 and 3 light one indicator each, and match 4
    // clears them and starts again at the first. Every third match in a row also earns a powerup.
    switch (m_chainMatchCount % 3) {
    case 1:
        theEventSystem->Fire("UIDisplayNoChainIndicators", nullptr);
        theEventSystem->Fire("UIDisplayChainIndicator1", nullptr);
        break;
    case 2:
        theEventSystem->Fire("UIDisplayChainIndicator2", nullptr);
        break;
    default:
        theEventSystem->Fire("UIDisplayChainIndicator3", nullptr);
        // The match that finishes the win train drops no powerup, as the level is about to end. An
        // event that names no train is treated as an ordinary match.
        if (train == nullptr || !IsLastMatch(*train, numPieces))
            if (GameObjectCollideable* powerup = thePowerups->SpawnPowerupCatchable(
                    *this, flavor, position, IsDangerZoneOccupied(), &m_levelData.GetAvailablePowerups()))
                AddGameObjectCollideable(*powerup);
        break;
    }
    EvaluateTreasureSpawnConditions(numPieces, position);
}

void SceneRadirazeRorIdur::EvaluateTreasureSpawnConditions(int numPieces, const Vector2& position)
{
    // The roll depends on the size of the match, not on the chain count, and it can still yield
    // nothing if no treasure is made.
    if (RollsLargeCollapseReward(numPieces))
        SpawnTreasure(position);
}

void SceneRadirazeRorIdur::OnShotNoMatch(const NamedParams&)
{
    // A miss restarts the cycle: after two matches and a miss, the next match lights the first
    // indicator, and the powerup is three matches away again.
    m_chainMatchCount = 0;
    theEventSystem->Fire("UIDisplayNoChainIndicators", nullptr);
}

void SceneRadirazeRorIdur::OnShot(const NamedParams&)
{
    const double gap = GetSecondsElapsed() - m_lastShotTime;
    m_activePlayTime += std::max(gap, static_cast<double>(gv_timeBetweenShotsToBeConsideredActivelyPlaying.Get()));
    m_lastShotTime = GetSecondsElapsed();
}
