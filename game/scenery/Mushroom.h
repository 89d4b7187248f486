#pragma once
// A blocker that sits on one leg of a track switch. While it stands it holds
// the switch with the gate turned to the other leg, so trains are routed
// away from it; a shot, a lightning bolt's column or a fireball's blast
// breaks it, the switch is let go and the gate goes back to the mushroom's
// leg once no train holds it. A broken mushroom may grow again. The scene
// chooses which mushroom grows (by row and weight) and learns of each break
// through "OnBreakMushroom".
//
//     Spore --Grow--> Growing --animation ends--> Blocker --Break--> Breaking
//       Broken <--animation ends-- Breaking;   Broken --Grow--> Growing
//
// A mushroom whose link names no section with a switch is inert: it never
// grows, blocks or regrows, and only plays its effects and sounds when asked.
// A missing growing or breaking animation counts as finished at once.
// Built on the scene loading thread; updated, drawn and broken on the main
// thread.
#include "animation/EffectEmitter.h"
#include "game/scenery/Placeable.h"
#include "game/tracks/TrackSwitchLocker.h"
#include "statemachine/StateMachine.h"

#include <string>
#include <vector>

class AnimInstance;
class Texture;
class Track;
class TrackSection;
class TrackSwitch;

class Mushroom : public Placeable, public TrackSwitchLocker
{
public:
    enum MushroomStates
    {
        Spore = 0,
        Blocker = 1,
        Breaking = 2,
        Broken = 3,
        Growing = 4,
    };

    enum MushroomEvents
    {
        SkipGrowth = 0,
        BeginGrowth = 1,
        EndGrowth = 2,
        // Has no transition.
        NoTransition = 3,
        BeginBreak = 4,
        EndBreak = 5,
    };

    struct MushroomData
    {
        // Under "GameDataPath", without extension.
        std::string m_fullMushroomTexture;
        std::string m_breakingAnimation;
        std::string m_brokenMushroomTexture;
        std::string m_growingAnimation;
        int m_row = 0;
        // Set and read by the scene only.
        int m_weight = 0;
    };

    // Prepares the linked section's switch: gate, ideal and start leg on the
    // mushroom's own leg, and no toggling when its last holder leaves.
    Mushroom(const Placeable::Data& data, const MushroomData& mushroomData,
             std::vector<GameObjectCollideable::Disc> discs, Track& track, const std::string& effectName);
    ~Mushroom() override;

    // Each plays its effect and sound whatever the state; the state changes
    // only from Spore or Broken (Grow) and from Blocker (Break).
    void Grow();
    void Break();
    // In Spore or Broken, and no locker at all holds the switch.
    bool CanRegrow() const;

    bool IsInert() const { return m_switch == nullptr; }
    MushroomStates GetState() const { return m_stateMachine.m_currentState; }
    int GetRow() const { return m_mushroomData.m_row; }
    void SetWeight(int weight) { m_mushroomData.m_weight = weight; }
    int GetWeight() const { return m_mushroomData.m_weight; }

    bool ShouldBlockTargetingIndicator() const override { return m_isBlocking; }
    // A standing mushroom is broken by the hit, which counts; any other
    // lets it pass.
    bool OnShooterProjectileStartCollision(const ShooterAmmo& projectile) override;
    bool OnLightningBoltColumnCollide() override;
    bool OnFireballBlastRadiusCollide() override;

    // The animation's frame while one plays, else the state's texture, at
    // its own size; then the placeable's effect and the mushroom's own.
    void Draw() const override;

protected:
    void DoUpdate(double deltaSeconds) override;

private:
    bool BreakIfStanding();
    bool HoldsSwitch() const;
    void PlayBreakEffects();

    void StartGrowing();
    void GrowingUpdate();
    void StartBlocking();
    void BlockerUpdate();
    void StartBreaking();
    void BreakingUpdate();
    void StartBeingBroken();
    void DestroyAnimation();
    bool IsAnimationFinished() const;

    StateMachine<Mushroom, MushroomStates, 5, MushroomEvents, 6> m_stateMachine;
    MushroomData m_mushroomData;
    // All three null for an inert mushroom.
    TrackSection* m_ownSection = nullptr;
    TrackSection* m_otherLeg = nullptr;
    TrackSwitch* m_switch = nullptr;
    AnimInstance* m_animation = nullptr;
    Texture* m_fullTexture = nullptr;
    Texture* m_brokenTexture = nullptr;
    Texture* m_currentTexture = nullptr;
    bool m_isBlocking = false;
    bool m_isOccupied = false;
    EffectEmitter m_emitter;
};
