// The scene's answers to the power-ups that act on every train at once. The
// power-up objects send their parameters with the event; an event that
// lacks one is ignored with a yellow line rather than acted on with a guess.
#include "core/AABB2.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "game/powerups/PowerupEffectTrainBlocker.h"
#include "game/scenes/SceneWithTrains.h"
#include "game/shooter/Shooter.h"
#include "game/tracks/GameObjectCollideable.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackBlocker.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/Train.h"
#include "sound/SoundSystem2D.h"

#include <algorithm>
#include <string>
#include <utility>

namespace
{
// The sandstorm's rectangle and the lightning column end at these bounds, so a change here moves
// what both of them can reach.
constexpr float REGION_WIDTH = 800.0f;
constexpr float REGION_HEIGHT = 600.0f;

// Any answer but PARAM_FOUND counts as missing. Callers chain their reads with ||, so the first
// missing parameter ends the reading and an event prints at most one yellow line.
template <class T>
bool ReadPowerupParam(const NamedParams& params, const char* eventName, const char* paramName, T& value)
{
    if (params.GetParam(paramName, &value) == NamedParams::PARAM_FOUND)
        return true;
    theLog->Printf(Rgba::YELLOW, "Power-up event '%s' without its parameter '%s' ignored.", eventName, paramName);
    return false;
}

// Turns a count sent with an event into one that can bound a loop over the list. The clamp to 0
// must come before the cast: a negative count cast to size_t would be huge, and the minimum would
// then choose every train. With three trains, 5 gives 3, 2 gives 2 and -1 gives 0.
std::size_t FirstTrains(const std::vector<Train*>& trains, int count)
{
    return std::min(trains.size(), static_cast<std::size_t>(std::max(count, 0)));
}
} // namespace

// Ties event names to handlers through one table. The handlers share a signature, even those that
// ignore their parameters, so that a single pointer type fits them all; a new power-up event needs
// only a new row.
void SceneWithTrains::RegisterPowerupEffectEvents()
{
    using Handler = void (SceneWithTrains::*)(const NamedParams&);
    const std::pair<const char*, Handler> handlers[] = {
        {"OnPowerupFireballHit", &SceneWithTrains::OnPowerupFireballHit},
        {"OnShootLightningBolt", &SceneWithTrains::OnShootPowerupLightningBolt},
        {"OnPowerupColorCloudHit", &SceneWithTrains::OnPowerupColorCloudHit},
        {"OnCatchPowerupColorBomb", &SceneWithTrains::OnCatchPowerupColorBomb},
        {"OnCatchPowerupColorSort", &SceneWithTrains::OnCatchPowerupColorSort},
        {"OnPowerupSandstormUpdate", &SceneWithTrains::OnPowerupSandstormUpdate},
        {"DestroyBallsInRect", &SceneWithTrains::DestroyBallsInRect},
        {"OnCatchPowerupTrainBlocker", &SceneWithTrains::OnCatchPowerupTrainBlocker},
        {"OnPowerupTrainBlockerExpire", &SceneWithTrains::OnPowerupTrainBlockerExpire},
    };
    // The table is local to this call, so each slot keeps its own copy of the member pointer; a
    // reference into the table would dangle once the events fire.
    for (const auto& [name, handler] : handlers)
        theEventSystem->Register(name, EventSlot(*this, [this, handler = handler](const NamedParams& params) {
                                     (this->*handler)(params);
                                 }));
}

// Reads all three parameters before it acts, so an incomplete event neither sounds nor destroys
// anything. Balls are destroyed first, then the effect is fired, then the other collideables
// within the same radius are told of the blast.
void SceneWithTrains::OnPowerupFireballHit(const NamedParams& params)
{
    const char* const EVENT = "OnPowerupFireballHit";
    Vector2 origin;
    float radius = 0.0f;
    int level = 0;
    if (!ReadPowerupParam(params, EVENT, "Origin", origin) || !ReadPowerupParam(params, EVENT, "Radius", radius) ||
        !ReadPowerupParam(params, EVENT, "Level", level))
        return;
    theSoundSystem2D->Play("CollapseFireball");
    DestroyAllPiecesAroundPointRadius(origin, radius);
    NamedParams effect;
    effect.SetParam("Position", origin);
    // The level counts from 0 and the effect names from 1: level 0 plays
    // "Fireball_explodeLevel01".
    effect.SetParam("EffectName", "Fireball_explodeLevel0" + std::to_string(level + 1));
    theEventSystem->Fire("PlayEffect", &effect);
    // The blast does not move: it touches what lies within its radius now.
    const GameObjectCollideable::Disc blast(origin, radius);
    // The trace is shared with moving shapes and answers with a share of the step; below 1 means a
    // contact within it.
    const float step = static_cast<float>(GetTimeStep());
    for (GameObjectCollideable* collideable : GetCollideables())
        if (collideable->TraceCollisionWith(blast, Vector2::ZERO, step) < 1.0f)
            collideable->OnFireballBlastRadiusCollide();
}

// Strikes a column centred on the shooter's present x, as the event carries only the width. Balls
// and collideables add to one count, and the shot is a miss only if both came to nothing.
void SceneWithTrains::OnShootPowerupLightningBolt(const NamedParams& params)
{
    float width = 0.0f;
    if (!ReadPowerupParam(params, "OnShootLightningBolt", "BoltWidth", width))
        return;
    const Vector2 shooter = GetShooter().GetPosition();
    int struck = DestroyAllPiecesInColumn(shooter, width);
    // The same centre and width as for the balls, over the full height: a shooter at x 400 with a
    // width of 40 gives a column from 380 to 420.
    const AABB2 column(Vector2(shooter.x - width / 2.0f, 0.0f), Vector2(shooter.x + width / 2.0f, REGION_HEIGHT));
    const float step = static_cast<float>(GetTimeStep());
    // The order of the two tests matters: only a collideable the column touches is told of the
    // strike, and its own answer decides whether it counts as struck.
    for (GameObjectCollideable* collideable : GetCollideables())
        if (collideable->TraceCollisionWith(column, step) < 1.0f && collideable->OnLightningBoltColumnCollide())
            ++struck;
    if (struck == 0)
        theEventSystem->Fire("OnShotAccuracyMiss", nullptr);
}

// Recolours the balls around the origin and destroys none, then plays the burst in the colour's
// tint.
void SceneWithTrains::OnPowerupColorCloudHit(const NamedParams& params)
{
    const char* const EVENT = "OnPowerupColorCloudHit";
    float radius = 0.0f;
    Vector2 origin;
    GamePieceFlavor flavor;
    if (!ReadPowerupParam(params, EVENT, "Radius", radius) || !ReadPowerupParam(params, EVENT, "Origin", origin) ||
        !ReadPowerupParam(params, EVENT, "Flavor", flavor))
        return;
    theSoundSystem2D->Play("CollapseColorCloud");
    ConvertAllPiecesAroundPointRadius(flavor, origin, radius);
    NamedParams variables;
    // The tint travels in a parameter set of its own, nested in the effect's set under
    // "EffectVariables".
    variables.SetParam("tint", flavor.GetTint());
    NamedParams effect;
    effect.SetParam("EffectName", std::string("Color_Cloud_Explode"));
    effect.SetParam("Position", origin);
    effect.SetParam("EffectVariables", variables);
    theEventSystem->Fire("PlayEffect", &effect);
}

// The count goes on just as it was sent; unlike the colour sort, this handler does not clamp it
// with FirstTrains.
void SceneWithTrains::OnCatchPowerupColorBomb(const NamedParams& params)
{
    GamePieceFlavor flavor;
    int numTrains = 0;
    if (!ReadPowerupParam(params, "OnCatchPowerupColorBomb", "Flavor", flavor) ||
        !ReadPowerupParam(params, "OnCatchPowerupColorBomb", "NumTrainsToEffect", numTrains))
        return;
    DestroyAllPiecesMatching(flavor, numTrains);
}

// Sorts each chosen train within itself, from the front of the list; balls are not moved between
// trains by this loop.
void SceneWithTrains::OnCatchPowerupColorSort(const NamedParams& params)
{
    int numTrains = 0;
    if (!ReadPowerupParam(params, "OnCatchPowerupColorSort", "NumTrainsToEffect", numTrains))
        return;
    const std::size_t count = FirstTrains(m_trains, numTrains);
    for (std::size_t i = 0; i < count; ++i)
        m_trains[i]->SortAllPiecesByFlavor();
}

// Destroys every ball from the storm's top edge down to the bottom of the region, over its full
// width. It runs on each update event, and the report is fired even when nothing was destroyed.
void SceneWithTrains::OnPowerupSandstormUpdate(const NamedParams& params)
{
    float top = 0.0f;
    if (!ReadPowerupParam(params, "OnPowerupSandstormUpdate", "TopPosition", top))
        return;
    // Must be counted before the destruction, since the balls destroyed below would be missing
    // from the total.
    const int before = GetTotalTrainBallCount();
    const int destroyed =
        DestroyAllPiecesInRectWithEffect(Vector2(0.0f, top), Vector2(REGION_WIDTH, REGION_HEIGHT), "sandstorm_ball_burst",
                                         true);
    NamedParams report;
    report.SetParam("NumBallsBeforeDestruction", before);
    report.SetParam("NumBallsDestroyed", destroyed);
    theEventSystem->Fire("SandstormDestroyedBalls", &report);
}

// The rectangle is required, while the effect and the choice of reporting are optional.
void SceneWithTrains::DestroyBallsInRect(const NamedParams& params)
{
    Vector2 mins;
    Vector2 maxs;
    if (!ReadPowerupParam(params, "DestroyBallsInRect", "RectMins", mins) ||
        !ReadPowerupParam(params, "DestroyBallsInRect", "RectMaxs", maxs))
        return;
    // These two are read without ReadPowerupParam, so their absence prints no line. The
    // destruction is then reported to the statistics unless the event turns that off.
    std::string effectName;
    bool shouldReportToStats = true;
    params.GetParam("DestroyEffect", &effectName);
    params.GetParam("ShouldReportToStats", &shouldReportToStats);
    DestroyAllPiecesInRectWithEffect(mins, maxs, effectName, shouldReportToStats);
}

// Closes the track's exits and stands one blocker on each ending section. Without a track or
// without permission nothing changes.
void SceneWithTrains::OnCatchPowerupTrainBlocker(const NamedParams&)
{
    if (m_track == nullptr || !PowerupEffectTrainBlocker::GetPermissionToCreateTrackBlocker())
        return;
    m_track->BlockExits();
    // Each blocker gets the address of the scene's own list, so it sees trains that come or go
    // after it was made.
    for (const TrackSection* section : m_track->GetEndingTrackSections())
        AddGameObject(*new TrackBlocker(section, &m_trains));
}

// Only reopens the exits; the blocker objects are not touched here. Before Load there is no track,
// and the event does nothing.
void SceneWithTrains::OnPowerupTrainBlockerExpire(const NamedParams&)
{
    if (m_track != nullptr)
        m_track->UnblockExits();
}
