/*
 * Keeps the blockers' state in file-wide variables, which each new effect refills. The instance
 * made while no other lives hears of each destroyed ball, lowers the count, sets the blink rate
 * near the end and marks itself for destruction at zero. The existence flag is claimed through
 * GetPermissionToCreateTrackBlocker and released when the last instance goes.
 */
#include "game/powerups/PowerupEffectTrainBlocker.h"

#include "core/EventSystem.h"
#include "core/FireUnlessMemoryRunsOut.h"
#include "core/NamedParams.h"

#include <limits>

namespace
{
int s_numTrainBlockerEffectsActive = 0;
int s_numBallsLeftToDestroy = 0;
int s_totalBallsToDestroyForLevel = 0;
bool s_doesBlockerExist = false;

// Below this many balls left the blockers blink, faster as fewer are left.
constexpr int TRAIN_BLOCKER_BLINK_BELOW = 10;
}

PowerupEffectTrainBlocker::PowerupEffectTrainBlocker(int numBalls) : PowerupEffect("TrainBlocker", 0.0f)
{
    s_numBallsLeftToDestroy = numBalls;
    s_totalBallsToDestroyForLevel = numBalls;
    theEventSystem->Fire("TrainBlockerStopBlinking", nullptr);
    // A second instance has refilled the counts above by now. It must not register too, or each
    // ball would be counted twice.
    if (s_numTrainBlockerEffectsActive++ != 0) {
        m_shouldDestroy = true;
        return;
    }
    theEventSystem->Register("OnPowerupTrainBlockerDestroyedBall",
                             EventSlot(this, &PowerupEffectTrainBlocker::OnTrainBlockerDestroyedBall));
}

PowerupEffectTrainBlocker::~PowerupEffectTrainBlocker()
{
    if (--s_numTrainBlockerEffectsActive == 0) {
        FireUnlessMemoryRunsOut("OnPowerupTrainBlockerExpire",
                                [](const char* event) { theEventSystem->Fire(event, nullptr); });
        s_doesBlockerExist = false;
    }
}

void PowerupEffectTrainBlocker::OnTrainBlockerDestroyedBall(const NamedParams&)
{
    // A count the rules started at the int's bottom stays there, not wraps.
    if (s_numBallsLeftToDestroy > std::numeric_limits<int>::min())
        --s_numBallsLeftToDestroy;
    const int left = s_numBallsLeftToDestroy;
    if (left == 0) {
        m_shouldDestroy = true;
        return;
    }
    if (left >= TRAIN_BLOCKER_BLINK_BELOW)
        return;
    NamedParams params;
    // With 9 left the blockers show for 0.3 and hide for 0.9; with 4 left, for 0.2 and 0.4.
    params.SetParam("BlinkOnTime", left > 5 ? 0.3 : left / 20.0);
    params.SetParam("BlinkOffTime", left / 10.0);
    theEventSystem->Fire("SetTrainBlockerBlinkRate", &params);
}

bool PowerupEffectTrainBlocker::GetPermissionToCreateTrackBlocker()
{
    if (s_doesBlockerExist)
        return false;
    s_doesBlockerExist = true;
    return true;
}

bool PowerupEffectTrainBlocker::IsTrackBlocked()
{
    return s_doesBlockerExist;
}

bool PowerupEffectTrainBlocker::ShouldAllowNewPowerupSpawn()
{
    // After a start at 20 the answer is false until the first destroyed ball makes the count 19.
    return !(s_doesBlockerExist && s_totalBallsToDestroyForLevel == s_numBallsLeftToDestroy);
}
