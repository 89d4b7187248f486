/*
 * Holds the fixed table of event names open to scenery scripts and answers whether a given name is
 * in it. The one function walks the table from the top and stops at the first entry that matches,
 * so the answer depends on nothing but the name and the table. Nothing here registers or fires an
 * event.
 */
#include "game/flow/GameEventList.h"

#include "core/StringUtils.h"

namespace
{
// Names are compared whole, so "onballenter" finds "OnBallEnter" but "OnBall" finds nothing. An
// event the game fires stays closed to scripts until its name stands here, spelled as the scripts
// write it. The order of the entries has no meaning.
const char* const GAME_EVENT_LIST[] = {
    "OnBallEnter",
    "OnBallExit",
    "OnBallEnterReverse",
    "OnBallExitReverse",
    "OnTrainEnter",
    "OnTrainExit",
    "OnTrainEnterReverse",
    "OnAllTrainsOffStart",
    "OnDangerZoneOccupied",
    "OnDangerZoneClear",
    "OnGameLostBegin",
    "OnGameLostEnd",
    "OnGameWon",
    "OnShotMatch",
    "OnShotNoMatch",
    "OnShotMiss",
    "OnDestroyedBall",
    "OnBreakMushroom",
    "OnCatchAnkhCoin",
    "OnCatchPowerup",
    "OnCatchPowerupColorBomb",
    "OnCatchPowerupSandstorm",
    "OnCatchPowerupColorCloud",
    "OnCatchPowerupColorSort",
    "OnCatchPowerupColorReplacer",
    "OnCatchPowerupFireball",
    "OnCatchPowerupLightningBolt",
    "OnCatchPowerupWild",
    "OnCatchPowerupMatchHiglighter",
    "OnCatchPowerupReflector",
    "OnCatchPowerupNet",
    "OnCatchPowerupScorpion",
    "OnCatchPowerupReverse",
    "OnCatchPowerupStop",
    "OnCatchPowerupSlow",
    "OnCatchPowerupSpeedShot",
    "OnCatchPowerupTrainBlocker",
    "OnPowerupTrainBlockerExpire",
    "OnPowerupTrainBlockerDestroyedBall",
    "TrainBlockerStopBlinking",
    "SetTrainBlockerBlinkRate",
    "OnPowerupSandstormUpdate",
    "OnShootLightningBolt",
    "HighlightPotentialMatches",
    "ClearMatchHighlighting",
    "OnPrimaryAmmoReplaced",
    "OnProjectileHitReflector",
    "OnPowerupColorCloudHit",
    "SetShooterNetEffect",
    "OnPyramidReachedTop",
    "SpawnPyramidPowerup",
    "OnGoodPyramidHit",
    "OnPowerupEffectTimeChange",
    "RefreshPotentialMatchHighlighting",
    "OnTrainCreated",
    "PlayMusicTrack",
    "StopMusic",
    "ChangeMusicVolume",
    "ChangeSoundEffectsVolume",
    "OkDisplaySettings",
    "CancelDisplaySettings",
    "OnPlayedMap",
    "ConfirmOptions",
    "RevertOptions",
    "PickFullScreen",
    "PickWindowed",
    "HideContinueGameButton",
    "ShowContinueGameButton",
    "SetRankText",
    "PlayGodEffect",
    "RenewPowerupEffect",
    "NewPowerupUnlocked",
};
}

bool IsGameEvent(const std::string& name)
{
    // Short enough to search in order; an index would not pay.
    for (const char* event : GAME_EVENT_LIST)
        if (stricmp(name, event) == 0)
            return true;
    // An empty name ends here too, since no entry is an empty string.
    return false;
}
