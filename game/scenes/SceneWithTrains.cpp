/*
 * Runs the part of a level that has trains on a track: it moves shots, finds what each strikes,
 * joins or removes trains, and drives the aim marker and the danger warnings. Load has to follow
 * construction, since it fetches the track and creates the marker that the frame step uses. Shots
 * and the aim line share the same hit searches, which take a time budget in seconds and shrink it
 * to the moment of contact, so the order of the searches decides which hit wins. The scene owns
 * its trains through raw pointers; loops that drop trains null the slots and compact the list
 * afterwards. Danger warnings go through events that this scene both fires and handles.
 */
#include "game/scenes/SceneWithTrains.h"

#include "console/CommandSubsystem.h"
#include "console/GameVarStreamableType.h"
#include "core/AssertionFailure.h"
#include "core/Collision2d.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/QuilException.h"
#include "core/Random.h"
#include "core/StringUtils.h"
#include "game/powerups/Powerups.h"
#include "game/results/StatsManager.h"
#include "game/scenery/Pyramid.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/Map.h"
#include "game/shooter/BallProjectile.h"
#include "game/shooter/ColorReplacerProjectile.h"
#include "game/shooter/DummyProjectile.h"
#include "game/shooter/Shooter.h"
#include "game/shooter/ShooterAmmo.h"
#include "game/shooter/ShooterTargetingIndicator.h"
#include "game/tracks/GameObjectCollideable.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackBlocker.h"
#include "game/tracks/TrackReflector.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackSwitch.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/SpecificTrainBuildingStrategy.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"
#include "sound/SoundSystem2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

// Applied again at each bounce, so it compounds: at the default of 3, a shot moving at 800 goes on
// at 2400 and then 7200.
GameVarFloat gv_reflectorProjectileSpeedMultiplier("ReflectorProjectileSpeedMultiplier", 3.0f, GameVar::ARCHIVE,
                                                   "(No description)");

namespace
{
float DotProduct(const Vector2& a, const Vector2& b)
{
    return a.x * b.x + a.y * b.y;
}

// Set by the console command and consumed by the next frame step. The command touches no scene, so
// it holds no pointer that could outlive one.
bool s_destroyAllTrains = false;

// Made once: the destructor stops the heartbeat without needing memory.
const std::string WARNING_HEARTBEAT_SOUND = "WarningHeartbeat";

// Facing reflectors could turn the aim line back on itself for ever.
constexpr int MAX_AIM_LEGS = 16;
// Points straight up the screen, as y grows downwards. The budget below is in seconds like a
// shot's, so one leg can reach 800 * 800 = 640000 units, far past the 800 by 600 region.
const Vector2 AIM_VELOCITY(0.0f, -800.0f);
constexpr float AIM_BUDGET = 800.0f;

void Command_DestroyAllTrains(const std::string&)
{
    s_destroyAllTrains = true;
}

// Removes only the emptied slots; whoever nulled a slot has already deleted its train. The
// remaining trains keep their order, which DestroyAllPiecesMatching depends on when it takes the
// first few.
void DeleteNullTrains(std::vector<Train*>& trains)
{
    trains.erase(std::remove(trains.begin(), trains.end(), nullptr), trains.end());
}
}

SceneWithTrains::SceneWithTrains(const LevelData& levelData, const GameCampaignBehavior& campaignBehavior)
    : Scene(levelData, campaignBehavior)
{
    // Loads the blocker's animation and effect with the level.
    delete new TrackBlocker(nullptr, nullptr);
    Powerups::PreLoad(levelData.GetAvailableGamePieceFlavors(), *this);
    using Handler = void (SceneWithTrains::*)(const NamedParams&);
    const std::pair<const char*, Handler> handlers[] = {
        {"OnChainReactionMatch", &SceneWithTrains::OnChainReactionMatch},
        {"OnDangerZoneOccupied", &SceneWithTrains::OnDangerZoneOccupied},
        {"OnDangerZoneClear", &SceneWithTrains::OnDangerZoneClear},
        {"OnGameLostBegin", &SceneWithTrains::OnGameLostBegin},
    };
    // The handler is copied into each lambda because the table is a local that is gone by the time
    // an event fires.
    for (const auto& [name, handler] : handlers)
        theEventSystem->Register(name, EventSlot(*this, [this, handler = handler](const NamedParams& params) {
                                     (this->*handler)(params);
                                 }));
    RegisterPowerupEffectEvents();
    theCommandSystem->RegisterCommand("DestroyTrains", Command_DestroyAllTrains, "Destroy all trains.", "");
}

// The trains are held as raw pointers, so they must be deleted here. Both sounds are stopped as
// well, since the sound system outlives the scene and would otherwise keep playing them.
SceneWithTrains::~SceneWithTrains()
{
    for (Train* train : m_trains)
        delete train;
    m_trains.clear();
    m_targetingIndicator.reset();
    StopTrainSpawnSound();
    theSoundSystem2D->Stop(WARNING_HEARTBEAT_SOUND);
}

// The base class loads first because the track is taken from its map. The track pointer is
// borrowed from that map and must not be deleted here.
void SceneWithTrains::Load(const LevelData& levelData)
{
    Scene::Load(levelData);
    m_track = &GetMap().GetTrack();
    m_targetingIndicator = std::make_unique<ShooterTargetingIndicator>(GetShooter());
    const std::vector<TrackSection*>& starts = m_track->GetStartingTrackSectionList();
    // The preload below calls back() on this list, which is undefined on an empty vector, so a map
    // without a start ends the load with an error.
    if (starts.empty())
    {
        const std::string file = levelData.GetPathToMapFolder().GetTextForm();
        theLog->Printf(Rgba::RED, "The track of map '%s' has no starting section.", file.c_str());
        throw QuilException("The track of map '" + file + "' has no starting section.", "Level error");
    }
    // Makes a ball of every flavour the level shows once, so its images load
    // with the level.
    const SpecificTrainBuildingStrategy strategy(levelData.GetAvailableGamePieceFlavors(), starts.back()->GetName());
    // A local that never joins m_trains: it is destroyed on return, and only the loading it causes
    // is wanted.
    Train preload(*m_track, strategy);
}

bool SceneWithTrains::DoesHaveReflectors() const
{
    return m_track != nullptr && !m_track->GetTrackReflectors().empty();
}

// One piece of each train is its pusher, so a train of 4 pieces holds 3 balls and a match of 3
// finishes it. The question must be asked while the matched balls are still in the train, because
// afterwards the count no longer agrees.
bool SceneWithTrains::IsLastMatch(int numPiecesMatched) const
{
    return !AreMoreTrainsSpawning() && m_trains.size() == 1 &&
           numPiecesMatched == static_cast<int>(m_trains.front()->GetPieces().size()) - 1;
}

bool SceneWithTrains::RollsLargeCollapseReward(int numPiecesMatched)
{
    // Capping at 7 lets longer matches share the top chance. That chance is certain, since the
    // remainder drawn below is at most 999. Matches under 5 return without drawing a random
    // number.
    const int count = std::min(numPiecesMatched, 7);
    // Thousandths.
    int chance = 0;
    if (count == 5)
        chance = 500;
    else if (count == 6)
        chance = 750;
    else if (count == 7)
        chance = 1000;
    else
        return false;
    return static_cast<int>(Random::Next() % 1000) <= chance;
}

// Leaves out one piece per train, the pusher, which is not a ball.
int SceneWithTrains::GetTotalTrainBallCount() const
{
    int count = 0;
    for (const Train* train : m_trains)
        count += static_cast<int>(train->GetPieces().size()) - 1;
    return count;
}

bool SceneWithTrains::CanHoldTrainOf(int balls) const
{
    // Subtracting from the limit rather than adding to the request keeps a very large request from
    // overflowing. If the limit is already exceeded, the right side is negative and even a request
    // for 0 is refused.
    return balls <= MOST_BALLS_IN_PLAY - GetTotalTrainBallCount();
}

int SceneWithTrains::GetNumGemsFromTrackDistancePercentage(float fraction) const
{
    int gems = 0;
    for (float reached = 0.0f; reached < fraction; reached += 0.2f)
        ++gems;
    return gems;
}

void SceneWithTrains::PlayTrainSpawnSound()
{
    // The name is kept because the current set may change before the sound is stopped; rebuilding
    // it then could name a different sound.
    m_trainSpawnSound = "SpheresRoll" + GamePieceFlavor::GetCurrentSetSoundPostfix();
    theSoundSystem2D->Play(m_trainSpawnSound);
}

void SceneWithTrains::StopTrainSpawnSound() const
{
    if (!m_trainSpawnSound.empty())
        theSoundSystem2D->Stop(m_trainSpawnSound);
}

// Turns the shot by exactly 90 degrees, whatever the mirror's true angle. With a mirror whose
// extent.x is positive, a shot going up at (0, -800) becomes (800, 0), a clockwise turn to the
// right, and one going right at (800, 0) becomes (0, -800). Only the sign of extent.x is read, so
// swapping the segment's two ends reverses the turn. The position is left alone.
bool SceneWithTrains::ProcessAmmoReflectorHit(ShooterAmmo& ammo, const TrackReflector& reflector)
{
    const Vector2 v = ammo.GetVelocity();
    const bool isVertical = std::fabs(v.x) <= std::fabs(v.y);
    const bool isExtentRight = reflector.GetLineSegment().extent.x > 0.0f;
    // Both turns keep the speed; which one depends on the mirror's slant.
    const bool turnsClockwise = isExtentRight == isVertical;
    ammo.SetVelocity(turnsClockwise ? Vector2(-v.y, v.x) : Vector2(v.y, -v.x));
    return turnsClockwise;
}

// Shots move first and so are tested against the trains as the last frame left them. The aim line
// is traced after the trains have moved, so it meets their new positions. Empty trains are dropped
// before the collision pass so that a lone pusher is not merged first.
void SceneWithTrains::DoAdvanceTime(double previousSeconds, double currentSeconds)
{
    const double deltaSeconds = currentSeconds - previousSeconds;
    MoveProjectiles(deltaSeconds);
    for (Train* train : m_trains)
    {
        train->Move(static_cast<float>(deltaSeconds));
        if (train->ShouldCrush())
            train->DoCrush(*this);
    }
    if (m_track != nullptr)
    {
        for (TrackReflector* reflector : m_track->GetTrackReflectors())
            reflector->Update(deltaSeconds);
        for (TrackSwitch* trackSwitch : m_track->GetTrackSwitches())
            trackSwitch->Update(deltaSeconds);
    }
    if (m_targetingIndicator)
    {
        UpdateTargetingIndicator();
        m_targetingIndicator->Update(deltaSeconds);
    }
    // The command's work waits until here, outside the loop over the trains, and clearing the flag
    // makes one command act once.
    if (s_destroyAllTrains)
    {
        // The radius reaches the whole gameplay region.
        DestroyAllPiecesAroundPointRadius(Vector2(400.0f, 300.0f), 1600.0f);
        s_destroyAllTrains = false;
    }
    CheckForEmptyTrains();
    CheckForTrainCollisions();
    CheckForDangerZoneOccupation();
    CheckForPyramidWarningEffect();
}

void SceneWithTrains::DoDrawSorted(RenderQueue& queue) const
{
    for (const Train* train : m_trains)
        train->Draw(queue, Vector2::ZERO);
}

void SceneWithTrains::DoDrawAfterSorted() const
{
    if (m_targetingIndicator)
        m_targetingIndicator->Draw();
}

// Moves each shot up to its first contact, or through the whole frame if it meets nothing. The
// list owns the shots, and nothing called from this loop may add to or remove from it, or the
// iterator would become invalid.
void SceneWithTrains::MoveProjectiles(double deltaSeconds)
{
    std::vector<ShooterAmmo*>& projectiles = GetProjectilesInFlight();
    for (auto it = projectiles.begin(); it != projectiles.end();)
    {
        ShooterAmmo* projectile = *it;
        float budget = static_cast<float>(deltaSeconds);
        // The order matters: the train search cuts the budget to its contact, so a reflector is
        // then found only if it is struck earlier. If a train is met 0.01 s into a 0.02 s frame,
        // only the first 0.01 s is searched for mirrors. That is why a found reflector overrides
        // the train hit below.
        const TrainCollisionInfo trainHit = FindFirstTrainHit(projectile, &budget);
        TrackReflector* reflector = FindFirstReflectorHit(projectile, &budget);
        // Brings the shot exactly to the contact point, so the bounce, the effect and the
        // insertion into a train all use that position. After a bounce, the journey continues in
        // the next frame.
        projectile->Update(budget);
        bool isFinished = false;
        if (reflector != nullptr)
        {
            reflector->OnHit();
            ProcessAmmoReflectorHit(*projectile, *reflector);
            projectile->IncrementNumReflectorsHit();
            projectile->SetVelocity(projectile->GetVelocity() * gv_reflectorProjectileSpeedMultiplier.Get());
            NamedParams variables;
            variables.SetParam("Tint", projectile->GetTint());
            NamedParams params;
            params.SetParam("Position", projectile->GetPosition());
            params.SetParam("EffectName", std::string("Reflector_hit"));
            params.SetParam("EffectVariables", variables);
            theEventSystem->Fire("PlayEffect", &params);
        }
        else if (trainHit.m_train != nullptr)
        {
            ProcessAmmoTrainHit(projectile, trainHit);
            isFinished = true;
        }
        if (isFinished || projectile->ShouldDestroy())
        {
            // The shot is freed right after a train hit has been handled, so no handler may keep a
            // pointer to it.
            delete projectile;
            it = projectiles.erase(it);
        }
        else
            ++it;
    }
}

SceneWithTrains::TrainCollisionInfo SceneWithTrains::FindFirstTrainHit(const ShooterAmmo* ammo, float* budget) const
{
    // The budget shrinks with each hit, so a later train answers only when
    // struck strictly earlier.
    TrainCollisionInfo info;
    for (Train* train : m_trains)
    {
        if (const TrainPiece* piece = train->TestCollision(ammo, budget))
            info = TrainCollisionInfo{train, piece};
    }
    return info;
}

// Returns the nearest mirror the disc is approaching and scales the budget to that contact;
// without a hit the budget is unchanged. Every trace uses the budget as it was on entry, which
// keeps the fractions comparable, and a fraction of 1 counts as no hit.
TrackReflector* SceneWithTrains::FindFirstReflectorHit(const ShooterAmmo* ammo, float* budget) const
{
    if (m_track == nullptr)
        return nullptr;
    float best = 1.0f;
    TrackReflector* found = nullptr;
    const Vector2 position = ammo->GetPosition();
    const Vector2 velocity = ammo->GetVelocity();
    for (TrackReflector* reflector : m_track->GetTrackReflectors())
    {
        const LineSegment2 segment = reflector->GetLineSegment();
        const float fraction =
            TraceMovingDiscAndLineSegmentCollide2d(position, velocity * *budget, ammo->GetRadius(), segment);
        if (fraction >= best)
            continue;
        Vector2 direction = segment.extent;
        const float length = direction.CalcLength();
        // A segment of zero length keeps a zero direction instead of dividing by zero; the
        // perpendicular is then the whole offset from its start.
        if (length > 0.0f)
            direction = direction / length;
        // The perpendicular points from the mirror's line to the disc, so its dot product with the
        // velocity is negative on approach. For a level mirror at y = 100 and a disc at y = 110, a
        // velocity of (0, -800) gives 10 * -800 = -8000 and counts, while (0, 800) gives 8000 and
        // is skipped.
        const Vector2 offset = position - segment.start;
        const Vector2 perpendicular = offset - direction * DotProduct(offset, direction);
        // A shot leaving the line it just bounced off passes.
        if (DotProduct(perpendicular, velocity) <= 0.0f)
        {
            best = fraction;
            found = reflector;
        }
    }
    if (best < 1.0f)
        *budget *= best;
    return found;
}

// Serves the aim line only; shots in flight do not use it. Unlike the reflector search, it shrinks
// the budget at each hit, so every later trace covers just the time left and the last object found
// is the nearest.
GameObjectCollideable* SceneWithTrains::FindFirstCollideableHit(const ShooterAmmo* ammo, float* budget) const
{
    GameObjectCollideable* found = nullptr;
    const GameObjectCollideable::Disc probe(ammo->GetPosition(), ammo->GetRadius());
    for (GameObjectCollideable* collideable : GetCollideables())
    {
        if (!collideable->ShouldBlockTargetingIndicator())
            continue;
        const float fraction = collideable->TraceCollisionWith(probe, ammo->GetVelocity(), *budget);
        if (fraction < 1.0f)
        {
            *budget *= fraction;
            found = collideable;
        }
    }
    return found;
}

// Balls join the train and colour replacers recolour across all trains; any other ammo is passed
// to OnProjectileHit. The caller deletes the ammo afterwards.
void SceneWithTrains::ProcessAmmoTrainHit(const ShooterAmmo* ammo, const TrainCollisionInfo& info)
{
    if (const auto* ball = dynamic_cast<const BallProjectile*>(ammo))
    {
        info.m_train->InsertBallFromProjectile(ball, info.m_piece);
        return;
    }
    if (const auto* replacer = dynamic_cast<const ColorReplacerProjectile*>(ammo))
    {
        // A pusher has no colour: the ball in front of it gives one.
        const TrainPiece* target = info.m_piece;
        if (!target->GetFlavor().IsValid())
            target = info.m_train->FindNextPiece(target);
        theSoundSystem2D->Play("CollapseColorReplacer");
        if (target == nullptr)
            return;
        // Held by value because the struck ball is itself among those converted in the loop; a
        // reference into it could change midway and leave later trains unmatched.
        const GamePieceFlavor from = target->GetFlavor();
        for (Train* train : m_trains)
            train->ConvertAllPiecesOfColor(from, replacer->GetFlavor());
        return;
    }
    OnProjectileHit(*ammo);
}

// Follows a probe from the shooter through successive mirrors and puts the marker where the line
// ends. The bounce marks are rebuilt from nothing on each call, and when no end is found the
// marker goes to (-1, -1), while any bounce marks already added stay.
void SceneWithTrains::UpdateTargetingIndicator()
{
    m_targetingIndicator->m_bounceIndicators.clear();
    const Shooter& shooter = GetShooter();
    // The primary ammo sets the probe's radius and whether it bounces; the secondary stands in
    // only when there is no primary.
    const ShooterAmmo* ammo = shooter.GetPrimaryAmmo() ? shooter.GetPrimaryAmmo() : shooter.GetSecondaryAmmo();
    const Vector2 hidden(-1.0f, -1.0f);
    if (ammo == nullptr)
    {
        m_targetingIndicator->SetPosition(hidden);
        return;
    }
    DummyProjectile probe(shooter.GetPosition(), AIM_VELOCITY, ammo->GetRadius());
    for (int leg = 0; leg < MAX_AIM_LEGS; ++leg)
    {
        float budget = AIM_BUDGET;
        // Each search gets the budget left by the one before it, so the last one to find something
        // has the nearest hit: a collideable beats a reflector, which beats a train. The tests
        // below follow that precedence.
        const TrainCollisionInfo trainHit = FindFirstTrainHit(&probe, &budget);
        // A piece at a negative track distance gets no marker, yet it has already shortened the
        // budget, so nothing beyond it is found on this leg.
        const bool isBall = trainHit.m_piece != nullptr && trainHit.m_piece->GetTrackPos().GetDistance() >= 0.0f;
        TrackReflector* reflector = FindFirstReflectorHit(&probe, &budget);
        GameObjectCollideable* collideable = FindFirstCollideableHit(&probe, &budget);
        if (!isBall && reflector == nullptr && collideable == nullptr)
        {
            m_targetingIndicator->SetPosition(hidden);
            return;
        }
        probe.Update(budget);
        const Vector2 contact = probe.GetPosition();
        const Vector2 v = probe.GetVelocity();
        // Converts radians to degrees and adds 90 so that straight up is 0: (0, -800) gives -90 +
        // 90 = 0, and (800, 0) gives 90.
        const float degrees = std::atan2(v.y, v.x) * 57.29578f + 90.0f;
        if (collideable == nullptr && reflector != nullptr && ammo->DoesBounceOffReflectors())
        {
            const bool turnsClockwise = ProcessAmmoReflectorHit(probe, *reflector);
            reflector->SetHighlighted(true);
            m_targetingIndicator->AddBounceIndicator(contact, degrees, turnsClockwise);
            continue;
        }
        if (collideable == nullptr && reflector == nullptr)
        {
            // Trains are drawn at the scale of their place on the track, so the marker and its
            // small upward shift follow it: at scale 0.5 the marker sits 1 unit above the contact
            // instead of 2.
            const float scale = trainHit.m_piece->GetTrackPos().GetScale();
            m_targetingIndicator->SetPosition(contact - Vector2(0.0f, 2.0f * scale));
            m_targetingIndicator->m_indicatorScale = scale;
        }
        else
        {
            m_targetingIndicator->SetPosition(contact - Vector2(0.0f, 2.0f));
            m_targetingIndicator->m_indicatorScale = 1.0f;
        }
        m_targetingIndicator->SetRotation(degrees);
        return;
    }
    m_targetingIndicator->SetPosition(hidden);
}

// A train with a single piece has only its pusher left. Slots are taken by reference so they can
// be nulled, and the list is compacted after the loop, because erasing inside it would invalidate
// the iteration. For the same reason the hooks called here must not add trains.
void SceneWithTrains::CheckForEmptyTrains()
{
    for (Train*& train : m_trains)
    {
        if (train->GetPieces().size() > 1 || !CanDestroyTrain(*train))
            continue;
        float progress = 0.0f;
        const Vector2 headPosition = train->OnDestroyed(progress);
        // Counts live slots rather than using size(), since trains removed earlier in this pass
        // still occupy theirs. With two trains emptied in one frame, the first sees 2 and the
        // second sees 1, so just the second is the last.
        const bool isLast =
            std::count_if(m_trains.begin(), m_trains.end(), [&](const Train* other) { return other != nullptr; }) == 1;
        // Must come before the pusher is released and the train deleted, because the hook is
        // handed the train itself.
        if (isLast && !AreMoreTrainsSpawning())
            OnLastTrainDestroyed(*train);
        // The pusher plays its death out as one of the scene's objects.
        AddGameObject(*train->ReleasePusher());
        // The pusher has been released by now, so it outlives its train. The hook after this gets
        // only the saved position and progress.
        delete train;
        train = nullptr;
        theEventSystem->Fire("TrainDestroyed", nullptr);
        OnTrainDestroyed(headPosition, progress);
    }
    DeleteNullTrains(m_trains);
}

// Tests each pair once. A result of 2 means the later train in the list absorbs the earlier, 1 the
// reverse, and anything else leaves both alone. OnTrainMerged receives the absorbed train first
// and must run before that train is deleted.
void SceneWithTrains::CheckForTrainCollisions()
{
    // The train behind absorbs the one ahead and keeps its own pusher.
    for (std::size_t a = 0; a < m_trains.size(); ++a)
    {
        // The null test comes first because train a may be absorbed either by an earlier pair or
        // inside this very loop; both cases end the inner loop before a is used again.
        for (std::size_t b = a + 1; m_trains[a] != nullptr && b < m_trains.size(); ++b)
        {
            if (m_trains[b] == nullptr)
                continue;
            float overlap = 0.0f;
            const int contact = m_trains[a]->CollideWith(*m_trains[b], overlap);
            if (contact == 2)
            {
                m_trains[b]->Merge(*m_trains[a], overlap < 0.0f);
                OnTrainMerged(*m_trains[a], *m_trains[b]);
                delete m_trains[a];
                m_trains[a] = nullptr;
            }
            else if (contact == 1)
            {
                m_trains[a]->Merge(*m_trains[b], overlap < 0.0f);
                OnTrainMerged(*m_trains[b], *m_trains[a]);
                delete m_trains[b];
                m_trains[b] = nullptr;
                // Once train a has grown, its remaining pairs wait for the next frame.
                break;
            }
        }
    }
    DeleteNullTrains(m_trains);
}

int SceneWithTrains::DestroyAllPiecesAroundPointRadius(const Vector2& point, float radius)
{
    int count = 0;
    for (Train* train : m_trains)
        count += train->DestroyAllPiecesAroundPointRadius(point, radius);
    return count;
}

int SceneWithTrains::DestroyAllPiecesInColumn(const Vector2& point, float width)
{
    // The column spans the full height of the region, so only point.x matters: x = 300 with a
    // width of 40 covers 280 to 320.
    const AABB2 column(Vector2(point.x - width / 2.0f, 0.0f), Vector2(point.x + width / 2.0f, 600.0f));
    int count = 0;
    for (Train* train : m_trains)
        count += train->DestroyAllPiecesInBox(column);
    return count;
}

void SceneWithTrains::ConvertAllPiecesAroundPointRadius(const GamePieceFlavor& flavor, const Vector2& point,
                                                        float radius)
{
    for (Train* train : m_trains)
        train->ConvertAllPiecesAroundPointRadius(flavor, point, radius);
}

void SceneWithTrains::DestroyAllPiecesMatching(GamePieceFlavor flavor, int numTrains)
{
    // Negative counts become 0 before the cast; otherwise -1 would turn into a huge unsigned
    // number and every train would be hit.
    const std::size_t count = std::min(m_trains.size(), static_cast<std::size_t>(std::max(numTrains, 0)));
    for (std::size_t index = 0; index < count; ++index)
        m_trains[index]->DestroyAllPiecesMatching(flavor);
}

int SceneWithTrains::DestroyAllPiecesInRectWithEffect(const Vector2& mins, const Vector2& maxs, std::string effectName,
                                                      bool shouldReportToStats)
{
    int count = 0;
    for (Train* train : m_trains)
        count += train->DestroyAllPiecesInBoxUsingEffect(AABB2(mins, maxs), effectName, shouldReportToStats);
    return count;
}

void SceneWithTrains::OnChainReactionMatch(const NamedParams& params)
{
    unsigned int numChainReactions = 0;
    int numPieces = 0;
    GamePieceFlavor flavor;
    Vector2 position;
    int numReflectorsHit = 0;
    params.GetParam("NumChainReactions", &numChainReactions);
    params.GetParam("NumPieces", &numPieces);
    params.GetParam("Flavor", &flavor);
    params.GetParam("Position", &position);
    params.GetParam("NumReflectorsHit", &numReflectorsHit);
    // The bonus starts with the third matching shot in a row: 3 gives 100 and 5 gives 300. A match
    // of 4 balls on a run of 5 therefore passes 400 points and a bonus of 300.
    const int inARow = static_cast<int>(theStats->GetNumShotMatchesInARow());
    const int bonus = inARow > 2 ? (inARow - 2) * 100 : 0;
    AddPoints(numPieces * 100, static_cast<int>(numChainReactions), bonus, position + Vector2(0.0f, -16.0f),
              flavor.GetTint(), true, numReflectorsHit);
}

// Looks only at each train's head piece; a head without a track section does not count.
bool SceneWithTrains::IsDangerZoneOccupied() const
{
    return std::any_of(m_trains.begin(), m_trains.end(), [](const Train* train) {
        const TrackSection* section = train->GetHeadPieceTrackPos().GetTrackSection();
        return section != nullptr && section->IsDangerous();
    });
}

// Fires only when the state changes, because the handlers start and stop music and should not do
// so every frame. The stored state is what the next frame compares with.
void SceneWithTrains::CheckForDangerZoneOccupation()
{
    if (!ShouldWarnWhenOnDangerous())
        return;
    const bool isOccupied = IsDangerZoneOccupied();
    if (isOccupied && !m_isDangerZoneOccupied)
        theEventSystem->Fire("OnDangerZoneOccupied", nullptr);
    else if (!isOccupied && m_isDangerZoneOccupied)
        theEventSystem->Fire("OnDangerZoneClear", nullptr);
    m_isDangerZoneOccupied = isOccupied;
}

// The pyramids' detections are reset and gathered afresh on each call, so a train that has left or
// been destroyed stops counting without any further notice.
void SceneWithTrains::CheckForPyramidWarningEffect()
{
    if (!ShouldWarnWhenOnDangerous())
        return;
    std::vector<Pyramid*> pyramids;
    for (GameObjectCollideable* collideable : GetCollideables())
        if (auto* pyramid = dynamic_cast<Pyramid*>(collideable)) {
            pyramid->ResetTrainsDetectedInDangerZone();
            pyramids.push_back(pyramid);
        }
    // The largest float stands for no train in danger; the speed is left as it is if that value
    // survives the loop.
    float shortest = std::numeric_limits<float>::max();
    for (const Train* train : m_trains)
    {
        const TrackPos head = train->GetHeadPieceTrackPos();
        const TrackSection* section = head.GetTrackSection();
        if (section == nullptr || !section->IsDangerous())
            continue;
        // Next links that close a loop would never reach an end.
        std::vector<const TrackSection*> seen{section};
        while (section->GetNextTrackSection() != nullptr &&
               std::find(seen.begin(), seen.end(), section->GetNextTrackSection()) == seen.end())
        {
            // Walks on to the last section of the path, since a pyramid is matched by the name of
            // the section at the end rather than the one the head is on. The name comparison
            // ignores case.
            section = section->GetNextTrackSection();
            seen.push_back(section);
        }
        shortest = std::min(shortest, head.GetLengthToEnd());
        for (Pyramid* pyramid : pyramids)
            if (stricmp(pyramid->GetLinkedTrackSectionName(), section->GetName().c_str()) == 0)
                pyramid->TrainDetectedInDangerZone();
    }
    // Without a danger length the speed-up has no scale.
    const float dangerLength = m_track->GetMaxLengthFromStartOfDangerTrackToEnd();
    // The heartbeat quickens from normal speed at the start of the danger stretch to double at its
    // end, led by the train closest to the end. With a danger length of 400 and 100 left, the
    // speed is 2 - 0.25 = 1.75.
    if (shortest < std::numeric_limits<float>::max() && shortest >= 0.0f && dangerLength > 0.0f)
        theSoundSystem2D->SetSpeed(WARNING_HEARTBEAT_SOUND, std::clamp(2.0f - shortest / dangerLength, 1.0f, 2.0f));
}

void SceneWithTrains::OnDangerZoneOccupied(const NamedParams&)
{
    NamedParams params;
    params.SetParam("TrackName", std::string("DangerMusic"));
    theEventSystem->Fire("PlayMusicTrack", &params);
    theSoundSystem2D->Play(WARNING_HEARTBEAT_SOUND);
}

// Undoes OnDangerZoneOccupied: the level's own music returns and the heartbeat stops.
void SceneWithTrains::OnDangerZoneClear(const NamedParams&)
{
    NamedParams params;
    params.SetParam("TrackName", GetLevelMusic());
    theEventSystem->Fire("PlayMusicTrack", &params);
    theSoundSystem2D->Stop(WARNING_HEARTBEAT_SOUND);
}

// The stored danger state is left as it is, so while the zone stays occupied no new event fires to
// start the heartbeat again.
void SceneWithTrains::OnGameLostBegin(const NamedParams&)
{
    theSoundSystem2D->Stop(WARNING_HEARTBEAT_SOUND);
}
