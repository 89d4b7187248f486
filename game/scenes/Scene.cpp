/*
 * Runs the play of one level: it owns the shooter, the map, the shots in flight and the objects
 * that fall or float, steps and draws them, and turns game events into new objects, effects and
 * points. A scene must be constructed and loaded before AdvanceTime and Draw may run; Start then
 * sets its clock going. Objects added during play wait in pending lists until the next step and
 * are deleted once they report themselves finished. Event handlers reach the scene through a
 * shared gate that the first step or draw opens and the destructor closes.
 */
#include "game/scenes/Scene.h"

#include "animation/EffectEmitter.h"
#include "console/CommandSubsystem.h"
#include "console/GameVarBool.h"
#include "console/GameVarManagerSubsystem.h"
#include "console/GameVarStreamableType.h"
#include "core/AssertionFailure.h"
#include "core/ClampedInt.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "files/LocalizedString.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/flow/TheGame.h"
#include "game/powerups/FallingCatchableAnkhCoin.h"
#include "game/powerups/FallingCatchable.h"
#include "game/powerups/PowerupEffect.h"
#include "game/powerups/PowerupRule.h"
#include "game/powerups/Powerups.h"
#include "game/powerups/Treasures.h"
#include "game/results/StatsManager.h"
#include "game/scenery/FloatingGameText.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/Map.h"
#include "game/shooter/BallProjectile.h"
#include "game/shooter/ColorCloudProjectile.h"
#include "game/shooter/FireballProjectile.h"
#include "game/shooter/Shooter.h"
#include "game/shooter/ShooterAmmo.h"
#include "game/shooter/ShooterAmmoSelectionStrategy.h"
#include "game/shooter/ShooterController.h"
#include "game/tracks/GameObjectCollideable.h"
#include "game/tracks/RenderQueue.h"
#include "game/tracks/Track.h"
#include "game/trains/GamePieceFlavor.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/TextureManager.h"

#include <algorithm>
#include <mutex>

namespace
{
constexpr const char* SCENE_SOURCE = "Scene";

// Hides what DoDrawAfterSorted draws along with the shooter; updating and collisions go on as
// usual.
GameVarBool gv_debugHideShooter("DebugHideShooter", false, GameVar::DONT_ARCHIVE, "(No description)");
// Applied once per reflector by multiplication with the count, not as a power: at 3.0 one
// reflector gives a factor of 3 and two give 6.
GameVarFloat gv_reflectorBonusMultiplier("ReflectorBonusMultiplier", 3.0f, GameVar::ARCHIVE, "(No description)");
// The number of attempts made at each SpawnTreasure event; zero or less spawns nothing.
GameVarInt gv_numGemsToSpawnOnDestroyedPowerups("NumGemsToSpawnOnDestroyedPowerups", 3, GameVar::ARCHIVE,
                                                "(No description)");

// Flipped by the console; never reset by a scene.
bool s_isDebugPathOn = false;
bool s_isDrawCollisionOn = false;

// Where the next achievement text starts, for the whole run of the program.
constexpr float FIRST_ACHIEVEMENT_TEXT_Y = 280.0f;
float s_achievementTextY = FIRST_ACHIEVEMENT_TEXT_Y;

void Command_DebugPath(const std::string&)
{
    s_isDebugPathOn = !s_isDebugPathOn;
}

void Command_DebugDrawCollision(const std::string&)
{
    s_isDrawCollisionOn = !s_isDrawCollisionOn;
}

// The name is passed on as typed. SpawnPowerupAt is where an unknown one gets reported.
void Command_SpawnPowerup(const std::string& argument)
{
    NamedParams params;
    params.SetParam("Position", Vector2(400.0f, 300.0f));
    params.SetParam("Name", argument);
    theEventSystem->Fire("SpawnPowerup", &params);
}

void Command_GivePowerup(const std::string& argument)
{
    NamedParams params;
    params.SetParam("Name", argument);
    theEventSystem->Fire("GivePowerup", &params);
}

std::vector<std::string> CompletePowerupName(const std::string& text)
{
    return thePowerups->BuildListOfMatchingPowerupsFromPartialName(text);
}

// Called by each scene's constructor, so the same names are registered again with every scene. The
// callbacks are free functions that hold no scene pointer and work through events and globals, so
// they do not dangle when a scene goes.
void RegisterCommands()
{
    theCommandSystem->RegisterCommand("DebugPath", Command_DebugPath, "Toggle debug path info.", "");
    theCommandSystem->RegisterCommand("DrawCollision", Command_DebugDrawCollision, "Toggle drawing game collision.",
                                      "");
    theCommandSystem->RegisterCommand("SpawnPowerup", Command_SpawnPowerup,
                                      "Spawn a powerup of a given name in the middle of the screen.", "");
    theCommandSystem->RegisterCommand("GivePowerup", Command_GivePowerup,
                                      "Spawn a powerup of a given name on top of the shooter", "");
    theCommandSystem->SetCustomTabCompletionHandler("SpawnPowerup", CompletePowerupName);
    theCommandSystem->SetCustomTabCompletionHandler("GivePowerup", CompletePowerupName);
}

// A parameter the handler cannot do without: when it is missing (or of
// another type) the event is ignored with a warning instead of acting on a
// value nobody gave.
template <class T>
bool GetRequiredParam(const NamedParams& params, const char* eventName, const char* paramName, T& value)
{
    if (params.GetParam(paramName, &value) == NamedParams::PARAM_FOUND)
        return true;
    theLog->Printf(Rgba::ORANGE, "Event '%s' without its parameter '%s' ignored.", eventName, paramName);
    return false;
}

// Set by the power-up registry; until then a caught coin is worth the default.
int GetAnkhCoinPointValue()
{
    auto* variable = dynamic_cast<GameVarInt*>(theGameVarManager->FindGameVar("AnkhCounPointValue"));
    // The cast also gives null for a variable that exists with another type, so that case ends in
    // 250 too.
    return variable ? variable->Get() : 250;
}

// The list is emptied as well because it can be used again: EmptyShooterAndShotsInFlight runs this
// on the shots, and a pointer left behind would be deleted a second time later.
template <class T>
void DeleteAll(std::vector<T*>& objects)
{
    for (T* object : objects)
        delete object;
    objects.clear();
}

template <class T>
void RemoveNulls(std::vector<T*>& objects)
{
    objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
}

// Dead entries are set to null first and erased together afterwards, so nothing is erased while
// the loop walks the list and the survivors keep their order: A, dead, C becomes A, null, C and
// then A, C.
template <class T>
void DeleteDead(std::vector<T*>& objects)
{
    for (T*& object : objects) {
        if (object && object->ShouldDestroy()) {
            delete object;
            object = nullptr;
        }
    }
    RemoveNulls(objects);
}

// Ownership moves with the pointers. Clearing the pending list keeps each object in one list only,
// which the destructor relies on when it deletes both.
template <class T>
void JoinPending(std::vector<T*>& live, std::vector<T*>& pending)
{
    live.insert(live.end(), pending.begin(), pending.end());
    pending.clear();
}
} // namespace

// Shared by the scene's handlers: closed while the scene is built on the
// loading thread and from the start of its destruction, which takes the
// mutex and so waits for a handler running on the main thread.
struct Scene::EventGate
{
    // Recursive, so that a handler may fire an event that comes back to this scene on the same
    // thread without blocking itself.
    std::recursive_mutex mutex;
    // Read and written only with the mutex held.
    bool isOpen = false;
};

// Handlers are registered before the shooter exists. That works because the gate is still closed:
// an event arriving now is dropped instead of reaching a null shooter. The map and both emitters
// stay null until Load.
Scene::Scene(const LevelData& levelData, const GameCampaignBehavior& campaignBehavior)
    : m_levelData(levelData), m_campaignBehavior(campaignBehavior), m_eventGate(std::make_shared<EventGate>()),
      m_renderQueue(std::make_unique<RenderQueue>())
{
    theLog->Printf(LogSystem::VERBOSE_CHANNEL, "Creating a scene (campaign: %s, mode %s)",
                   m_campaignBehavior.GetName().c_str(), m_levelData.GetModeName());
    m_levelMusic = m_levelData.PickLevelMusic();
    RegisterEvents();
    m_shooter = std::make_unique<Shooter>();
    PreLoadLevelData(m_levelData);
    RegisterCommands();
}

// Makes one of each reward the level can drop and deletes it at once, so
// its pictures load with the level.
void Scene::PreLoadLevelData(const LevelData& levelData)
{
    // Where no treasure could be made, deleting the null result does nothing.
    for (const std::string& name : levelData.GetAvailableTreasureFlavors())
        delete theTreasures.SpawnSpecificTreasure(Vector2::ZERO, name);
    if (m_campaignBehavior.ShouldSpawnAnkhCoins())
        delete new FallingCatchableAnkhCoin(Vector2::ZERO, Vector2::ZERO);
}

Scene::~Scene()
{
    {
        const std::lock_guard<std::recursive_mutex> lock(m_eventGate->mutex);
        // From here an event is dropped before it touches the scene, so no handler can add to the
        // lists while they are being deleted below.
        m_eventGate->isOpen = false;
    }
    theLog->Printf(LogSystem::VERBOSE_CHANNEL, "Destroying scene.");
    DeleteAll(m_gameObjects);
    DeleteAll(m_collideables);
    DeleteAll(m_projectiles);
    // Objects added in the last step never joined: they are the scene's too.
    DeleteAll(m_pendingGameObjects);
    // JoinPending empties these lists whenever it fills the live ones, so nothing here was already
    // deleted above.
    DeleteAll(m_pendingCollideables);
    m_map.reset();
    m_effectEmitter.reset();
    m_inheritedEffectsEmitter.reset();
    m_shooter.reset();
}

// Has to run before the first AdvanceTime or Draw, since both use the emitters and the map without
// testing them for null.
void Scene::Load(const LevelData& levelData)
{
    m_effectEmitter = std::make_unique<EffectEmitter>(Vector2::ZERO, 0.0);
    m_inheritedEffectsEmitter = std::make_unique<EffectEmitter>(Vector2::ZERO, 0.0);
    // Registered now so that the speed-shot aimer's image loads with the level.
    theTextureManager->GetTextureForName(QuilPath("GameDataPath", "gfx/powerups/effects/speedShotAimer"), nullptr,
                                         true);
    m_map = std::make_unique<Map>(levelData, m_collideables);
}

// Steps may already have run before this call, but they add nothing to the elapsed time, so a
// level's length counts from here. The reflectors are asked for before the mode's own Begin.
void Scene::Start()
{
    m_hasStarted = true;
    m_secondsElapsed = 0.0;
    theEventSystem->Fire("SpawnReflectors", nullptr);
    Begin();
}

// Called by both AdvanceTime and Draw, so whichever comes first opens the gate. Events that came
// earlier are lost, not kept for later.
void Scene::BeginAnsweringEvents() const
{
    // Spares the lock on every later step and frame.
    if (m_isAnsweringEvents)
        return;
    const std::lock_guard<std::recursive_mutex> lock(m_eventGate->mutex);
    m_eventGate->isOpen = true;
    m_isAnsweringEvents = true;
}

// The order matters. The dead of the last step go first, then waiting objects join, and only then
// are the lists walked. Whatever an Update adds goes to the pending lists, so the vectors do not
// grow under these loops, and the new object gets its first update in the next step.
void Scene::AdvanceTime(double previousSeconds, double currentSeconds)
{
    BeginAnsweringEvents();
    CheckForDeadGameObjects();
    // A step from 10.0 to 10.25 seconds gives 0.25, which everything below is advanced by.
    m_timeStep = currentSeconds - previousSeconds;
    if (m_hasStarted)
        m_secondsElapsed += m_timeStep;
    JoinPending(m_gameObjects, m_pendingGameObjects);
    JoinPending(m_collideables, m_pendingCollideables);
    for (GameObject* object : m_gameObjects)
        object->Update(m_timeStep);
    for (GameObjectCollideable* collideable : m_collideables)
        collideable->Update(m_timeStep);
    m_shooter->Update(m_timeStep);
    // Comes after the updates, so hits are tested with the state this step has produced.
    CheckGameObjectCollideablesCollision(m_timeStep);
    DoAdvanceTime(previousSeconds, currentSeconds);
    m_inheritedEffectsEmitter->AdvanceTime(m_timeStep);
    m_effectEmitter->AdvanceTime(m_timeStep);
}

void Scene::CheckForDeadGameObjects()
{
    DeleteDead(m_gameObjects);
    DeleteDead(m_collideables);
    DeleteDead(m_projectiles);
}

// Tests each collideable against the shooter and then against each shot still in flight. The
// shooter counts as touched at any trace result below 1, while a shot needs a result strictly
// between 0 and 1.
void Scene::CheckGameObjectCollideablesCollision(double deltaSeconds)
{
    const float step = static_cast<float>(deltaSeconds);
    for (GameObjectCollideable* collideable : m_collideables) {
        if (collideable->TraceCollisionWith(m_shooter->GetBounds(), step) < 1.0f)
            collideable->OnShooterCollision();
        for (ShooterAmmo*& projectile : m_projectiles) {
            // Already used up by an earlier collideable in this same pass.
            if (!projectile)
                continue;
            const GameObjectCollideable::Disc disc(projectile->GetPosition(), projectile->GetRadius());
            const float t = collideable->TraceCollisionWith(disc, projectile->GetVelocity(), step);
            // The collideable is asked last, only for a trace that counts as a hit, and may
            // refuse; the shot then flies on and can still hit another one.
            if (t <= 0.0f || t >= 1.0f || !collideable->OnShooterProjectileStartCollision(*projectile))
                continue;
            // Must come before the delete, because the event's values are read from the shot.
            OnProjectileHit(*projectile);
            delete projectile;
            // Only nulled here, so the loop's iterators stay valid; one shot is therefore spent on
            // at most one collideable. The gaps are closed after both loops.
            projectile = nullptr;
        }
    }
    RemoveNulls(m_projectiles);
}

// Tells the rest of the game about a hit whose effect covers an area. A shot that is neither a
// colour cloud nor a fireball fires nothing here.
void Scene::OnProjectileHit(const ShooterAmmo& projectile)
{
    NamedParams params;
    if (const auto* cloud = dynamic_cast<const ColorCloudProjectile*>(&projectile)) {
        params.SetParam("Radius", cloud->GetEffectRadius());
        params.SetParam("Origin", cloud->GetPosition());
        params.SetParam("Flavor", cloud->GetFlavor());
        theEventSystem->Fire("OnPowerupColorCloudHit", &params);
    } else if (const auto* fireball = dynamic_cast<const FireballProjectile*>(&projectile)) {
        params.SetParam("Radius", fireball->GetExplosionRadius());
        params.SetParam("Origin", fireball->GetPosition());
        params.SetParam("Level", fireball->GetLevel());
        theEventSystem->Fire("OnPowerupFireballHit", &params);
    }
}

// Everything sortable is queued, sorted and rendered first. What follows is painted directly on
// top in call order: debug path, shooter, effects, collision outlines and finally the side panels.
void Scene::Draw() const
{
    BeginAnsweringEvents();
    RenderQueue& queue = *m_renderQueue;
    m_map->Draw(queue);
    DoDrawSorted(queue);
    for (const GameObject* object : m_gameObjects)
        object->EnqueueDraw(queue);
    for (const GameObjectCollideable* collideable : m_collideables)
        collideable->EnqueueDraw(queue);
    for (const ShooterAmmo* projectile : m_projectiles)
        projectile->EnqueueDraw(queue);
    // Dropped before the sort and the render, so a map without reflections spends nothing on that
    // pass.
    if (!m_map->HasReflections())
        queue.RemovePass(RENDER_PASS_REFLECTIONS);
    RemoveDebugStuffFromQueue(queue);
    queue.Sort();
    queue.Render();
    // The queue object lives as long as the scene, so without this the next frame would draw this
    // frame's entries again.
    queue.Clear();

    if (s_isDebugPathOn) {
        m_map->GetTrack().DebugDraw();
        m_map->DebugDraw();
    }
    if (!gv_debugHideShooter.Get()) {
        DoDrawAfterSorted();
        m_shooter->Draw();
    }
    m_inheritedEffectsEmitter->DrawVisibleAspects();
    m_effectEmitter->DrawVisibleAspects();
    if (s_isDrawCollisionOn) {
        for (const GameObjectCollideable* collideable : m_collideables)
            collideable->DrawCollision();
        m_shooter->DrawCollision();
    }
    // The side panels cover whatever was drawn outside the gameplay region.
    if (theGame.IsReady())
        theGame->DisplayDoorsIfWidescreen();
}

Vector2 Scene::GetAimingPosition() const
{
    return GetShooterPosition();
}

// Fills the shooter until it takes no more or the strategy has nothing to give; with loadOne it
// stops after a single piece. The mode must have set a strategy before this is called.
void Scene::LoadShooter(bool loadOne)
{
    QUIL_ASSERT(m_ammoSelectionStrategy, SCENE_SOURCE, "The mode set no ammo selection strategy.");
    while (m_shooter->IsReadyToLoad()) {
        const ShooterAmmo* primary = m_shooter->GetPrimaryAmmo();
        // Copied to a local so that its address can be handed over below. It is looked up afresh
        // on every round, as the primary may have changed with the last load.
        const GamePieceFlavor flavor = primary ? primary->GetFlavor() : GamePieceFlavor();
        // Null tells the strategy that no primary ammo is loaded, which the default flavor alone
        // could not show.
        ShooterAmmo* ammo = m_ammoSelectionStrategy->GenerateAmmo(primary ? &flavor : nullptr);
        if (!ammo)
            return;
        m_shooter->LoadAmmo(*ammo);
        if (loadOne)
            return;
    }
}

void Scene::UnloadShooter()
{
    m_shooter->DestroySecondaryAmmo();
    m_shooter->DestroyPrimaryAmmo();
}

void Scene::EmptyShooterAndShotsInFlight()
{
    UnloadShooter();
    DeleteAll(m_projectiles);
}

// Throws out loaded balls whose flavor the strategy no longer accepts. Other kinds of ammo stay
// whatever their flavor. A strategy must be set whenever a ball is loaded.
void Scene::CheckForInvalidShooterAmmo()
{
    const auto isInvalidBall = [this](const ShooterAmmo* ammo) {
        // An empty slot gives null, the cast of null is null again, and so the loops below end
        // there.
        return dynamic_cast<const BallProjectile*>(ammo) && !m_ammoSelectionStrategy->IsValidFlavor(ammo->GetFlavor());
    };
    // Looks again after each removal, so it stops only at an accepted ball, another kind of ammo
    // or an empty slot.
    while (isInvalidBall(m_shooter->GetPrimaryAmmo()))
        m_shooter->DestroyPrimaryAmmo();
    while (isInvalidBall(m_shooter->GetSecondaryAmmo()))
        m_shooter->DestroySecondaryAmmo();
}

// One object that objects is enough to hold the game back, and an empty list never does.
// Collideables still waiting to join are asked too, so one added during this step counts at once.
bool Scene::CanGameProgress() const
{
    const auto canProgress = [](const auto* object) { return object->CanGameProgress(); };
    return std::all_of(m_collideables.begin(), m_collideables.end(), canProgress) &&
           std::all_of(m_pendingCollideables.begin(), m_pendingCollideables.end(), canProgress) &&
           std::all_of(m_gameObjects.begin(), m_gameObjects.end(), canProgress);
}

Vector2 Scene::GetShooterPosition() const
{
    return m_shooter->GetPosition();
}

// Falls back from the primary to the secondary ammo, and with both slots empty to a colour with
// zero alpha.
Rgba Scene::GetPrimaryAmmoTint() const
{
    if (const ShooterAmmo* primary = m_shooter->GetPrimaryAmmo())
        return primary->GetTint();
    if (const ShooterAmmo* secondary = m_shooter->GetSecondaryAmmo())
        return secondary->GetTint();
    return Rgba(0, 0, 0, 0);
}

void Scene::DrawSpeedShotEffect() const
{
    // A modifier of exactly 1 is normal speed and draws nothing.
    if (m_shooter->GetSpeedModifier() <= 1.0f)
        return;
    // Registered by Load; drawing only looks it up.
    const Texture* aimer =
        theTextureManager->GetTextureForName(QuilPath("GameDataPath", "gfx/powerups/effects/speedShotAimer"), nullptr,
                                             false);
    if (!aimer)
        return;
    const Vector2 aim = GetAimingPosition();
    const Vector2 shooter = GetShooterPosition();
    // The picture is stretched between the aim and the shooter, 32 to each side: with the aim at
    // (400, 100) and the shooter at (400, 560) the corners are (368, 100) and (432, 560).
    theRenderer->DrawTexturedRect2d(*aimer, Vector2(aim.x - 32.0f, aim.y), Vector2(shooter.x + 32.0f, shooter.y), 0.0f,
                                    Vector2(1.0f, 1.0f), GetPrimaryAmmoTint());
}

// The scene deletes the shot from now on. It joins the live list directly, without a pending
// stage, so this must not be called while the collision pass is walking that list.
void Scene::TakeOwnershipOfProjectile(ShooterAmmo& projectile)
{
    m_projectiles.push_back(&projectile);
}

void Scene::RegisterController(ShooterController& controller)
{
    controller.SetShooter(*m_shooter);
}

// Before a mode has set its strategy the answer is a default flavor, not a failure.
GamePieceFlavor Scene::GenerateRandomFlavor() const
{
    return m_ammoSelectionStrategy ? m_ammoSelectionStrategy->GenerateRandomFlavor() : GamePieceFlavor();
}

// Takes ownership despite the reference, so the object must come from new. It is neither updated
// nor drawn until the next AdvanceTime has moved it to the live list.
void Scene::AddGameObject(GameObject& object)
{
    m_pendingGameObjects.push_back(&object);
}

// The same rules hold as for AddGameObject: made with new, owned by the scene, live from the next
// step.
void Scene::AddGameObjectCollideable(GameObjectCollideable& collideable)
{
    m_pendingCollideables.push_back(&collideable);
}

const std::string& Scene::GetMapNameID() const
{
    QUIL_ASSERT(m_map, SCENE_SOURCE, "The scene has no map before it is loaded.");
    return m_map->GetId();
}

const std::string& Scene::GetCampaignName() const
{
    return m_campaignBehavior.GetName();
}

std::string Scene::GetDifficultyName() const
{
    return GameDifficulty::GetNameFromDifficulty(m_campaignBehavior.GetDifficulty());
}

bool Scene::IsDebugPathOn()
{
    return s_isDebugPathOn;
}

bool Scene::IsDrawCollisionOn()
{
    return s_isDrawCollisionOn;
}

// Works out one award, sends it to the level score, optionally shows it as floating text and
// refreshes the score display. For 100 points, 20 bonus points, a combo of 3 and a difficulty
// multiplier of 1.5 the base is 3 * 120 = 360 and the total 540; two reflectors at 3.0 each make
// it 3240.
void Scene::AddPoints(int points, int combo, int bonusPoints, const Vector2& textPosition, Rgba textTint,
                      bool showText, int reflectorsHit)
{
    // Zero means no combo; left as it is, it would wipe out the points.
    if (combo == 0)
        combo = 1;
    const float multiplier = m_campaignBehavior.GetDifficulty().GetScoreMultiplierForCurrentDifficulty();
    // Multipliers from the game variables may take the points past what
    // an int holds: they stop at its ends.
    const double basePoints = static_cast<double>(combo) * (static_cast<double>(points) + bonusPoints);
    int total = ClampedInt(multiplier * static_cast<float>(basePoints));
    const float reflectBonus = static_cast<float>(reflectorsHit) * gv_reflectorBonusMultiplier.Get();
    // With no reflector hit the bonus is 0, and multiplying by it would erase the award.
    if (reflectorsHit > 0)
        total = ClampedInt(static_cast<float>(total) * reflectBonus);

    NamedParams params;
    params.SetParam("Score", total);
    // Has to precede PushScoreToUI at the end, which reads the score back from the statistics and
    // not from this total.
    theEventSystem->Fire("AddToLevelScore", &params);

    if (showText) {
        // Up to three lines: the total, the combo when above 1, and the reflector factor when one
        // was hit. Combo and factor are already contained in the total.
        LocalizedString text(total, "%d");
        if (combo > 1) {
            text += '\n';
            text += LocalizedString(combo, "%d");
            text += LocalizedString("#xCombo");
        }
        if (reflectorsHit > 0) {
            text += '\n';
            text += LocalizedString(ClampedInt(reflectBonus), "%d");
            text += LocalizedString("#xReflectBonus");
        }
        AddFloatingText(textPosition, text, textTint);
    }
    PushScoreToUI();
}

// Sends the campaign's whole score, not the last award, and has the event fired on the main
// thread.
void Scene::PushScoreToUI() const
{
    NamedParams params;
    params.SetParam("Text", LocalizedString(theStats->GetScore(m_campaignBehavior.GetName()), "%d"));
    theEventSystem->FireOnMainThread("UIDisplayScore", &params);
}

void Scene::AddFloatingText(const Vector2& position, const UnicodeString& text, Rgba tint)
{
    // The text belongs to the scene from here and shows after the next step.
    AddGameObject(*new FloatingGameText(position, text, tint));
}

void Scene::AddFloatingText(const Vector2& position, const std::string& text, Rgba tint)
{
    AddFloatingText(position, LocalizedString(text), tint);
}

// Builds the facts about the finished level once and fires them under the given name, then again
// as LevelOver if asked. The fanfare call leaves that second event out, so LevelOver comes only
// with the actual win or loss.
void Scene::FireEndOfLevelEvents(bool wonGame, const char* firstEvent, bool thenLevelOver) const
{
    NamedParams params;
    params.SetParam("WonGame", wonGame);
    params.SetParam("Campaign", m_campaignBehavior.GetName());
    params.SetParam("Mode", m_levelData.GetModeName());
    params.SetParam("Time", m_secondsElapsed);
    // Whole seconds, with the fraction cut off: 75.9 becomes 75.
    params.SetParam("SecondsLasted", static_cast<unsigned int>(m_secondsElapsed));
    theEventSystem->Fire(firstEvent, &params);
    if (!thenLevelOver)
        return;
    // The same number again, but stored as a signed int. Parameters are looked up by type as well
    // as by name, so a listener asking for the other type would not find it.
    params.SetParam("SecondsLasted", static_cast<int>(m_secondsElapsed));
    theEventSystem->Fire("LevelOver", &params);
}

void Scene::GameWonFanfareBegin(const LevelData&) const
{
    FireEndOfLevelEvents(true, "GameWonBeginFanfare", false);
}

void Scene::GameWon(const LevelData&) const
{
    FireEndOfLevelEvents(true, "OnGameWon", true);
}

void Scene::GameLost(const LevelData&) const
{
    FireEndOfLevelEvents(false, "OnGameLostEnd", true);
}

// Needs a loaded map once the campaign unlocks maps, because the event carries the map's id.
void Scene::UnlockMap()
{
    if (!m_campaignBehavior.ShouldUnlockMaps())
        return;
    NamedParams params;
    params.SetParam("MapId", GetMapNameID());
    theEventSystem->Fire("OnPlayedMap", &params);
}

void Scene::RegisterEvents()
{
    using Handler = void (Scene::*)(const NamedParams&);
    const auto add = [this](const char* name, Handler handler) {
        // Each handler holds its own share of the gate, so the mutex and the flag outlive the
        // scene for a call that is still under way or arrives late.
        const std::shared_ptr<EventGate> gate = m_eventGate;
        theEventSystem->Register(name, EventSlot(*this, [gate, this, handler](const NamedParams& params) {
                                     const std::lock_guard<std::recursive_mutex> lock(gate->mutex);
                                     // Tested under the lock before the scene pointer is used; the
                                     // lock is then kept for the whole handler, which is what
                                     // makes the destructor wait.
                                     if (gate->isOpen)
                                         (this->*handler)(params);
                                 }));
    };
    add("DisplayFloatingText", &Scene::DisplayFloatingText);
    add("PlayEffect", &Scene::PlayEffect);
    add("PlayShooterCatchEffect", &Scene::PlayShooterCatchEffect);
    add("DestroyEffect", &Scene::DestroyEffect);
    add("TakeEffect", &Scene::TakeOwnershipOfEffects);
    add("SpawnPowerup", &Scene::SpawnPowerup);
    add("SpawnTreasure", &Scene::SpawnTreasure);
    add("GivePowerup", &Scene::GivePowerup);
    add("OnCatchPowerup", &Scene::OnCatchPowerup);
    add("OnCatchTreasure", &Scene::OnCatchTreasure);
    add("OnCatchAnkhCoin", &Scene::OnCatchAnkhCoin);
    add("AddToPoints", &Scene::AddPointsEvent);
    add("AchievementUnlocked", &Scene::AchievementReached);
    add("StopAllEffects", &Scene::StopPlayingEffects);
}

// Only the position is required. The tint starts as white for events that bring none.
void Scene::DisplayFloatingText(const NamedParams& params)
{
    Vector2 position;
    if (!GetRequiredParam(params, "DisplayFloatingText", "Position", position))
        return;
    Rgba tint = Rgba::WHITE;
    params.GetParam("Tint", &tint);
    std::string text;
    UnicodeString unicodeText;
    LocalizedString localizedText;
    // A lookup succeeds only for the type that was stored, so the three kinds of text are tried in
    // turn. When none matches, nothing is shown.
    if (params.GetParam("Text", &text) == NamedParams::PARAM_FOUND)
        AddFloatingText(position, text, tint);
    else if (params.GetParam("Text", &unicodeText) == NamedParams::PARAM_FOUND)
        AddFloatingText(position, unicodeText, tint);
    else if (params.GetParam("Text", &localizedText) == NamedParams::PARAM_FOUND)
        AddFloatingText(position, localizedText, tint);
}

// Ignored until Load has made the emitter. Unlike the position, the name and the variables are
// optional and are passed on as they stand.
void Scene::PlayEffect(const NamedParams& params)
{
    Vector2 position;
    if (!m_effectEmitter || !GetRequiredParam(params, "PlayEffect", "Position", position))
        return;
    std::string name;
    NamedParams variables;
    params.GetParam("EffectName", &name);
    params.GetParam("EffectVariables", &variables);
    // Set before playing, since all effects of the scene share this one emitter.
    m_effectEmitter->SetPosition(position);
    m_effectEmitter->PlayEffect(name, &variables);
}

void Scene::PlayShooterCatchEffect(const NamedParams& params)
{
    Vector2 position;
    if (!m_effectEmitter || !GetRequiredParam(params, "PlayShooterCatchEffect", "Position", position))
        return;
    std::string name;
    NamedParams variables;
    params.GetParam("EffectName", &name);
    params.GetParam("EffectVariables", &variables);
    // Takes the catch's x but the shooter's height: a catch at (120, 540) with the shooter at y
    // 560 plays at (120, 560).
    m_effectEmitter->SetPosition(Vector2(position.x, m_shooter->GetPosition().y));
    m_effectEmitter->PlayEffect(name, &variables);
}

void Scene::DestroyEffect(const NamedParams& params)
{
    if (!m_effectEmitter)
        return;
    std::string name;
    params.GetParam("EffectName", &name);
    m_effectEmitter->DestroyEffectsByName(name);
}

// The effects go to a second emitter, apart from the one PlayEffect moves around, so they are not
// affected by its changes of position or by StopAllEffects.
void Scene::TakeOwnershipOfEffects(const NamedParams& params)
{
    EffectEmitter* emitter = nullptr;
    params.GetParam("EffectEmitter", &emitter);
    if (!m_inheritedEffectsEmitter || !emitter)
        return;
    m_inheritedEffectsEmitter->TakeOwnershipOfEffectsFromEmitter(*emitter);
}

void Scene::SpawnPowerup(const NamedParams& params)
{
    Vector2 position;
    if (!GetRequiredParam(params, "SpawnPowerup", "Position", position))
        return;
    std::string name;
    params.GetParam("Name", &name);
    SpawnPowerupAt(name, position);
}

// A treasure that cannot be made (no flavour of the level's list is known)
// is skipped.
void Scene::SpawnTreasure(const NamedParams& params)
{
    Vector2 position;
    if (!GetRequiredParam(params, "SpawnTreasure", "Position", position))
        return;
    const std::vector<std::string> flavors = m_levelData.GetAvailableTreasureFlavors();
    // All pieces start from the same position. Each attempt stands alone, so one that yields
    // nothing does not stop the others.
    for (int i = 0; i < gv_numGemsToSpawnOnDestroyedPowerups.Get(); ++i)
        if (GameObjectCollideable* treasure = theTreasures.SpawnTreasure(position, flavors))
            AddGameObjectCollideable(*treasure);
}

void Scene::GivePowerup(const NamedParams& params)
{
    std::string name;
    params.GetParam("Name", &name);
    SpawnPowerupAt(name, m_shooter->GetPosition());
}

// A new effect at every catch, whatever effects already run; a rule
// without one gives the shooter its shot instead.
void Scene::OnCatchPowerup(const NamedParams& params)
{
    const PowerupRule* rule = nullptr;
    params.GetParam("Rule", &rule);
    if (!rule)
        return;
    // Asked first, and its result decides: a rule that gives an effect never reaches the shot
    // below.
    if (PowerupEffect* effect = rule->SpawnPowerupEffect()) {
        AddGameObject(*effect);
        return;
    }
    // A rule may have neither, in which case the catch changes nothing here.
    if (ShooterAmmo* ammo = rule->SpawnShooterAmmo())
        m_shooter->ReplacePrimaryAmmo(*ammo);
}

void Scene::OnCatchTreasure(const NamedParams& params)
{
    int points = 0;
    Vector2 position;
    if (!GetRequiredParam(params, "OnCatchTreasure", "Points", points) ||
        !GetRequiredParam(params, "OnCatchTreasure", "Position", position))
        return;
    // Combo 1, no bonus and no reflectors leave just the points times the difficulty multiplier,
    // with no floating text.
    AddPoints(points, 1, 0, position, Rgba::WHITE, false, 0);
}

void Scene::OnCatchAnkhCoin(const NamedParams& params)
{
    Vector2 position;
    if (!GetRequiredParam(params, "OnCatchAnkhCoin", "Position", position))
        return;
    AddPoints(GetAnkhCoinPointValue(), 1, 0, position, Rgba::WHITE, false, 0);
}

// Scores like a caught treasure, but also shows the total at the given position in the event's
// tint.
void Scene::AddPointsEvent(const NamedParams& params)
{
    int points = 0;
    Vector2 position;
    if (!GetRequiredParam(params, "AddToPoints", "Points", points) ||
        !GetRequiredParam(params, "AddToPoints", "Position", position))
        return;
    Rgba tint = Rgba::WHITE;
    params.GetParam("Tint", &tint);
    AddPoints(points, 1, 0, position, tint, true, 0);
}

void Scene::AchievementReached(const NamedParams& params)
{
    std::string name;
    params.GetParam("Name", &name);
    AddFloatingText(Vector2(400.0f, s_achievementTextY), name, Rgba::GOLD);
    // Spreads texts that come close together over three rows: 280, 300, 320, and then 340 is past
    // the limit and starts again at 280.
    s_achievementTextY += 20.0f;
    if (s_achievementTextY >= 330.0f)
        s_achievementTextY = FIRST_ACHIEVEMENT_TEXT_Y;
    if (!m_effectEmitter)
        return;
    m_effectEmitter->SetPosition(theGameRenderWindow->GetGameplayRegionBounds().mins);
    m_effectEmitter->PlayEffect("AchievementUnlocked", nullptr);
}

void Scene::StopPlayingEffects(const NamedParams&)
{
    if (m_effectEmitter)
        m_effectEmitter->StopEmitting();
}

// Shared by the SpawnPowerup and GivePowerup events, which differ only in the position. An unknown
// name is logged in red and adds nothing; a powerup that was made belongs to the scene and goes
// live with the next step.
void Scene::SpawnPowerupAt(const std::string& name, const Vector2& position)
{
    GameObjectCollideable* powerup = thePowerups->SpawnSpecificPowerupCatchable(name, *this, position);
    if (!powerup) {
        theLog->Printf(Rgba::RED, "No powerup exists by the name %s.", name.c_str());
        return;
    }
    AddGameObjectCollideable(*powerup);
}
