#pragma once
// The abstract base of every level in play. Each mode derives its scene; the
// mode's level data makes it and the scene viewport drives it: Start when
// play begins, AdvanceTime once a step, Draw once a frame.
//
// The scene owns the map (track and placeables), the shooter, the
// projectiles in flight, every other game object and collideable of the
// level, and two effect emitters. New objects always wait in pending lists
// and join the live lists at the start of the next step, before any update,
// so no live list grows while it is walked; only live objects are updated,
// drawn and collision-tested. The scene keeps no score: every award goes to
// the statistics as "AddToLevelScore" and is read back for the HUD.
//
// Threads: the constructor and Load run on the level-loading thread, where
// the scene registers its event handlers and console commands (both
// registers lock for themselves); everything else runs on the main thread,
// which does not touch the scene before loading has finished. Its handlers
// answer from the scene's first step or frame on the main thread, when it is
// whole, until its destruction begins, which waits for a handler under way;
// events fired at it before then are not answered.
#include "core/EventTrackable.h"
#include "core/Rgba.h"
#include "core/UnicodeString.h"
#include "core/Vector2.h"

#include <memory>
#include <string>
#include <vector>

class EffectEmitter;
class GameCampaignBehavior;
class GameObject;
class GameObjectCollideable;
class GamePieceFlavor;
class LevelData;
class Map;
class NamedParams;
class RenderQueue;
class Shooter;
class ShooterAmmo;
class ShooterController;
class ShooterAmmoSelectionStrategy;

class Scene : public EventTrackable
{
public:
    Scene(const LevelData& levelData, const GameCampaignBehavior& campaignBehavior);
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A mode's Load calls this first. A level whose map cannot be built
    // raises a QuilException naming the path.
    virtual void Load(const LevelData& levelData);
    void Start();
    void AdvanceTime(double previousSeconds, double currentSeconds);
    void Draw() const;

    virtual bool DoesHaveReflectors() const { return false; }
    virtual std::string GetSceneTypeName() const = 0;
    virtual std::string GetHudScreenName() const = 0;
    virtual std::string GetIntroPlaqueScreenName() const = 0;
    // The speed-shot aimer's target; only the scenes that draw the aimer
    // give one, so the shooter's own position stands in.
    virtual Vector2 GetAimingPosition() const;

    void TakeOwnershipOfProjectile(ShooterAmmo& projectile);
    void AddGameObject(GameObject& object);
    void AddGameObjectCollideable(GameObjectCollideable& collideable);
    void OnProjectileHit(const ShooterAmmo& projectile);
    // Fills the shooter's free places with the mode's choice, each choice
    // knowing the loaded shot's colour; with true at most one. A strategy
    // that has nothing to give ends the filling.
    void LoadShooter(bool loadOne);
    void UnloadShooter();
    // Play is over, or left before the level is: nothing is left to fire
    // and no shot in flight lands.
    void EmptyShooterAndShotsInFlight();
    // Drops the loaded balls of colours the level no longer allows; power-up
    // shots stay.
    void CheckForInvalidShooterAmmo();
    // False while a live object, or a collideable live or waiting to join,
    // holds the level back.
    bool CanGameProgress() const;
    Vector2 GetShooterPosition() const;
    // The primary's tint, else the secondary's, else all channels 0.
    Rgba GetPrimaryAmmoTint() const;
    // The beam from the shooter to the aiming position while the shot speed
    // is raised; for the scenes that aim it.
    void DrawSpeedShotEffect() const;

    // A colour worth giving now, for the power-ups to take: the mode's
    // choice, or the invalid flavour when the scene has no ammo strategy.
    GamePieceFlavor GenerateRandomFlavor() const;

    // Hands the controller this scene's shooter.
    void RegisterController(ShooterController& controller);

    // Scoring (see the callers' table of what they pass).
    void AddPoints(int points, int combo, int bonusPoints, const Vector2& textPosition, Rgba textTint, bool showText,
                   int reflectorsHit);
    void PushScoreToUI() const;
    void AddFloatingText(const Vector2& position, const UnicodeString& text, Rgba tint);
    // Localised first: a leading "#" makes a key of the string table.
    void AddFloatingText(const Vector2& position, const std::string& text, Rgba tint);

    // The end-of-level announcements.
    void GameWonFanfareBegin(const LevelData& levelData) const;
    void GameWon(const LevelData& levelData) const;
    void GameLost(const LevelData& levelData) const;
    void UnlockMap();

    const std::string& GetMapNameID() const;
    const Map& GetMap() const { return *m_map; }
    Shooter& GetShooter() const { return *m_shooter; }
    const GameCampaignBehavior& GetCampaign() const { return m_campaignBehavior; }
    const LevelData& GetLevelData() const { return m_levelData; }
    const std::string& GetCampaignName() const;
    std::string GetDifficultyName() const;
    const std::string& GetLevelMusic() const { return m_levelMusic; }
    double GetSecondsElapsed() const { return m_secondsElapsed; }
    double GetTimeStep() const { return m_timeStep; }
    bool HasStarted() const { return m_hasStarted; }

    // The debug switches of the console commands "DebugPath" and
    // "DrawCollision"; they outlive every scene.
    static bool IsDebugPathOn();
    static bool IsDrawCollisionOn();

protected:
    virtual void Begin() = 0;
    virtual void DoAdvanceTime(double previousSeconds, double currentSeconds) = 0;
    virtual void DoDrawSorted(RenderQueue& queue) const = 0;
    virtual void DoDrawAfterSorted() const = 0;

    const std::vector<ShooterAmmo*>& GetProjectiles() const { return m_projectiles; }
    // For the scenes that fly the shots themselves; they delete the ones
    // they take out.
    std::vector<ShooterAmmo*>& GetProjectilesInFlight() { return m_projectiles; }
    const std::vector<GameObjectCollideable*>& GetCollideables() const { return m_collideables; }
    const std::vector<GameObject*>& GetGameObjects() const { return m_gameObjects; }

    // For the modes whose clock starts or restarts after Start.
    void SetSecondsElapsed(double seconds) { m_secondsElapsed = seconds; }
    void SetHasStarted(bool hasStarted) { m_hasStarted = hasStarted; }

    // Set and owned by the mode.
    ShooterAmmoSelectionStrategy* m_ammoSelectionStrategy = nullptr;

private:
    void PreLoadLevelData(const LevelData& levelData);
    void CheckForDeadGameObjects();
    void CheckGameObjectCollideablesCollision(double deltaSeconds);
    void RegisterEvents();
    void BeginAnsweringEvents() const;
    void FireEndOfLevelEvents(bool wonGame, const char* firstEvent, bool thenLevelOver) const;

    void DisplayFloatingText(const NamedParams& params);
    void PlayEffect(const NamedParams& params);
    void PlayShooterCatchEffect(const NamedParams& params);
    void DestroyEffect(const NamedParams& params);
    void TakeOwnershipOfEffects(const NamedParams& params);
    void SpawnPowerup(const NamedParams& params);
    void SpawnTreasure(const NamedParams& params);
    void GivePowerup(const NamedParams& params);
    void OnCatchPowerup(const NamedParams& params);
    void OnCatchTreasure(const NamedParams& params);
    void OnCatchAnkhCoin(const NamedParams& params);
    void AddPointsEvent(const NamedParams& params);
    void AchievementReached(const NamedParams& params);
    void StopPlayingEffects(const NamedParams& params);
    void SpawnPowerupAt(const std::string& name, const Vector2& position);

    std::unique_ptr<Map> m_map;
    const LevelData& m_levelData;
    std::unique_ptr<EffectEmitter> m_effectEmitter;
    std::unique_ptr<EffectEmitter> m_inheritedEffectsEmitter;
    std::unique_ptr<Shooter> m_shooter;
    double m_secondsElapsed = 0.0;
    bool m_hasStarted = false;
    std::string m_levelMusic;
    double m_timeStep = 0.0;
    const GameCampaignBehavior& m_campaignBehavior;
    std::vector<GameObject*> m_gameObjects;
    std::vector<GameObject*> m_pendingGameObjects;
    std::vector<GameObjectCollideable*> m_collideables;
    std::vector<GameObjectCollideable*> m_pendingCollideables;
    std::vector<ShooterAmmo*> m_projectiles;
    struct EventGate;
    std::shared_ptr<EventGate> m_eventGate;
    // One for every frame, so that its storage is used again.
    std::unique_ptr<RenderQueue> m_renderQueue;
    // Main thread only.
    mutable bool m_isAnsweringEvents = false;
};
