/*
 * Moves a runner along the track on each update and drops rewards on a timer, until the end
 * position is no longer ahead of it. It then bursts into treasures once, and later updates do
 * nothing. Each spawned object is handed to the scene.
 */
#include "game/trains/TurboSnake.h"

#include "console/GameVarStreamableType.h"
#include "game/powerups/Treasures.h"
#include "game/scenes/SceneClassicBase.h"
#include "sound/SoundSystem2D.h"

// Negative, so the snake runs back along the track: at -1000 an update of 0.016 s moves it by -16.
GameVarFloat gv_turboSnakeEndScarabVelocity("TurboSnakeEndScarabVelocity", -1000.0f, GameVar::ARCHIVE,
                                            "(No description)");

namespace
{
constexpr double SECONDS_BETWEEN_DROPS = 0.5;
}

TurboSnake::TurboSnake(const TrackPos& start, const TrackPos& end, int numEndTreasures, SceneClassicBase& scene,
                       Track&, bool dropsAnkhCoins, const std::vector<std::string>& treasureFlavors)
    : TrackMover("TurboSnakeTracer"),
      m_scene(scene),
      m_endPos(end),
      m_dropsAnkhCoins(dropsAnkhCoins),
      m_treasureFlavors(treasureFlavors),
      m_numEndTreasures(numEndTreasures)
{
    SetAnimation("TurboSnakeWalk");
    SetTrackPos(start);
    SetVelocity(gv_turboSnakeEndScarabVelocity.Get());
}

void TurboSnake::Update(double deltaSeconds)
{
    if (m_hasReachedEnd)
        return;
    TrackMover::Update(deltaSeconds);
    TrackPos next = m_trackPos;
    next.Move(static_cast<float>(deltaSeconds * GetVelocity()));
    SetTrackPos(next);

    m_dropTimer += deltaSeconds;
    if (m_dropTimer > SECONDS_BETWEEN_DROPS)
    {
        // Each update drops at most one reward and keeps the rest of the time: 1.2 s drops once
        // and leaves 0.7 for the next update.
        m_dropTimer -= SECONDS_BETWEEN_DROPS;
        DropReward();
    }

    // Tested after the move and the drop, so the update that arrives may still drop a reward
    // first.
    const float ahead = m_endPos.GetLengthFrom(m_trackPos, TrackPos::SEARCH_HINT_AHEAD, TrackPos::SEARCH_RESPECT_SWITCHES);
    if (ahead <= 0.0f || ahead == TrackPos::NOT_FOUND_LENGTH || m_trackPos.GetTrackSection() == nullptr)
        Arrive();
}

void TurboSnake::DropReward()
{
    GameObjectCollideable* reward = m_dropsAnkhCoins ? theTreasures.SpawnAnkhCoin(GetPos())
                                                     : theTreasures.SpawnTreasure(GetPos(), m_treasureFlavors);
    if (reward != nullptr)
        m_scene.AddGameObjectCollideable(*reward);
}

void TurboSnake::Arrive()
{
    m_hasReachedEnd = true;
    theSoundSystem2D->Play("CollapseBonusScarab");
    // The burst draws from the scene's list, not from the flavours used along the way.
    for (int i = 0; i < m_numEndTreasures; ++i)
        if (GameObjectCollideable* treasure = theTreasures.SpawnTreasure(GetPos(), m_scene.GetValidTreasureList()))
            m_scene.AddGameObjectCollideable(*treasure);
}
