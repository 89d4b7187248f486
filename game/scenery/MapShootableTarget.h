#pragma once
// What the canopic jar and the golden scarab share: one design that differs
// only in names, sounds, effects and one disc offset. Both spawn with a sound
// and an effect, carry two collision discs from the start (so they can be hit
// and stop the aiming line even while invisible), show a lasting effect while
// visible, and break once when shot, telling the scene by event.
#include "game/scenery/MapShootable.h"

#include <string>

template <class T>
class GameVarStreamableType;

// The timings of both kinds, in seconds.
extern GameVarStreamableType<float> gv_canopicJarSpawnWaitTimeUntilFadingIn;
extern GameVarStreamableType<float> gv_canopicJarMinTimeLasts;
extern GameVarStreamableType<float> gv_canopicJarMaxTimeLasts;
extern GameVarStreamableType<float> gv_canopicJarFadeInTime;
extern GameVarStreamableType<float> gv_canopicJarFadeOutTime;

class MapShootableTarget : public MapShootable
{
public:
    struct Kind
    {
        const char* m_spawnSound;
        const char* m_spawnEffect;
        Vector2 m_upperDiscOffset;
        Vector2 m_lowerDiscOffset;
        const char* m_persistentEffect;
        const char* m_shotEvent;
        // The shot event names the animation, which tells the jars apart.
        bool m_shotEventHasName;
        const char* m_explosionEffect;
        const char* m_explosionSound;
    };

    bool ShouldBlockTargetingIndicator() const override { return true; }
    bool OnShooterProjectileStartCollision(const ShooterAmmo&) override { return OnShot(); }
    bool OnLightningBoltColumnCollide() override { return OnShot(); }
    bool OnFireballBlastRadiusCollide() override { return OnShot(); }

    // Whether the hit counts: only the first one before the end of the
    // fade-out does.
    bool OnShot();

protected:
    MapShootableTarget(const Placeable::Data& data, const Kind& kind);

    float GetSpawnInTime() const override;
    // Drawn afresh each time the target becomes fully visible.
    float GetTimeBeforeFadingOut() const override;
    float GetFadeInTime() const override;
    float GetFadeOutTime() const override;
    void OnStartFadingIn() override;
    void OnStartFadingOut() override;

private:
    const Kind& m_kind;
};
