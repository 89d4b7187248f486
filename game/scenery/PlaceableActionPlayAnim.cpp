/*
 * Borrows the placeable's animation for a while. Begin stores the sequence shown, Update counts
 * the time down and gives it back, and the stored pointer doubles as the completion mark.
 */
#include "game/scenery/PlaceableActionPlayAnim.h"

#include "animation/AnimSequence.h"
#include "game/scenery/Placeable.h"

PlaceableActionPlayAnim::PlaceableActionPlayAnim(Placeable& placeable, const AnimSequence& sequence,
                                                 float maximumSecondsToPlay)
    : PlaceableAction(placeable), m_sequence(sequence), m_maximumSecondsToPlay(maximumSecondsToPlay)
{
}

void PlaceableActionPlayAnim::Begin()
{
    // Must be read before the switch, which replaces it.
    m_previousSequence = m_placeable.GetAnimSequence();
    m_placeable.SetAnimSequence(&m_sequence);
    // When negative, 30 frames at a rate of 15 allow 2 seconds.
    if (m_maximumSecondsToPlay < 0.0f)
        m_remainingSeconds = m_sequence.GetFrameCount() / m_sequence.GetPlaybackRate();
    else
        m_remainingSeconds = m_maximumSecondsToPlay;
}

void PlaceableActionPlayAnim::Update(double deltaSeconds)
{
    m_remainingSeconds -= deltaSeconds;
    if (m_placeable.IsAnimFinishedPlaying() || m_remainingSeconds <= 0.0) {
        m_placeable.SetAnimSequence(m_previousSequence);
        m_previousSequence = nullptr;
    }
}
