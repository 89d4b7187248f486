/*
 * Turns events into highlighting requests while an instance lives. Its start and each refresh
 * event fire BeginHighlightOfPotentialMatches, while a replaced ball is passed on as
 * HighlightPotentialMatches with its flavour. Two file-wide counters tie the instances together:
 * one finds the last to go, the other limits forwarding until an Update sets it back to 0.
 */
#include "game/powerups/PowerupEffectMatchHighlighter.h"

#include "core/EventSystem.h"
#include "core/FireUnlessMemoryRunsOut.h"
#include "core/NamedParams.h"
#include "game/trains/GamePieceFlavor.h"

namespace
{
int s_numMatchEffectsActive = 0;
// Outlives the highlighters: a new one passes nothing on until the step
// in which the last one passed something on is over.
int s_numEventsFired = 0;
}

PowerupEffectMatchHighlighter::PowerupEffectMatchHighlighter(float duration)
    : PowerupEffect("MatchHighlighter", duration), m_timeLeft(duration)
{
    theEventSystem->Register("OnPrimaryAmmoReplaced",
                             EventSlot(this, &PowerupEffectMatchHighlighter::OnPrimaryAmmoReplaced));
    theEventSystem->Register("RefreshPotentialMatchHighlighting",
                             EventSlot(this, &PowerupEffectMatchHighlighter::OnRefreshMatchHighlighting));
    theEventSystem->Fire("BeginHighlightOfPotentialMatches", nullptr);
    // Counted last: if a call above throws, no destructor runs to take the count back.
    ++s_numMatchEffectsActive;
}

PowerupEffectMatchHighlighter::~PowerupEffectMatchHighlighter()
{
    // With two instances alive, the first to go lowers the count to 1 and leaves the highlighting
    // on.
    if (--s_numMatchEffectsActive == 0)
        FireUnlessMemoryRunsOut("ClearMatchHighlighting",
                                [](const char* event) { theEventSystem->Fire(event, nullptr); });
}

void PowerupEffectMatchHighlighter::Update(double deltaSeconds)
{
    m_timeLeft -= deltaSeconds;
    s_numEventsFired = 0;
}

void PowerupEffectMatchHighlighter::OnPrimaryAmmoReplaced(const NamedParams& params)
{
    // With two instances registered, the first to hear of a new ball raises the counter to 1 and
    // the second returns here.
    if (s_numEventsFired != 0)
        return;
    GamePieceFlavor flavor;
    params.GetParam("Flavor", &flavor);
    NamedParams highlight;
    highlight.SetParam("Flavor", flavor);
    theEventSystem->Fire("HighlightPotentialMatches", &highlight);
    ++s_numEventsFired;
}

void PowerupEffectMatchHighlighter::OnRefreshMatchHighlighting(const NamedParams&)
{
    theEventSystem->Fire("BeginHighlightOfPotentialMatches", nullptr);
}
