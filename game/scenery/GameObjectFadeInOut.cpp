/*
 * Runs a picture's fade through a five-state machine. FadeIn and FadeOut only send events; Update
 * advances the alpha and sends the events that end each fade, and DrawWithColor turns the alpha
 * reached into the drawn colour. Because Update alone moves the alpha, drawing does not change the
 * fade.
 */
#include "game/scenery/GameObjectFadeInOut.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSystem.h"
#include "console/GameVarStreamableType.h"
#include "core/Rgba.h"
#include "files/QuilPath.h"
#include "game/scenery/FadeSpeed.h"
#include "graphics/PlatformRenderer.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

namespace
{
GameVarFloat gv_EndOfStageCanopicJarMissedFadeInTime("EndOfStageCanopicJarMissedFadeInTime", 0.3f,
                                                     GameVar::ARCHIVE);
GameVarFloat gv_EndOfStageCanopicJarMissedFadeOutTime("EndOfStageCanopicJarMissedFadeOutTime", 0.3f,
                                                      GameVar::ARCHIVE);
}

GameObjectFadeInOut::GameObjectFadeInOut(const std::string& name, const std::string& animationName,
                                         const Vector2& position)
    : m_name(name), m_position(position), m_stateMachine(HIDDEN)
{
    m_animation = theAnimSystem->Play(animationName, nullptr);
    // With no animation of that name, the name is taken as an image path under the game data and
    // made into a one-frame animation; the second Play runs only if that worked.
    if (!m_animation &&
        theAnimSystem->CreateSingleFrameAnim(QuilPath("GameDataPath", animationName),
                                             AnimSystem::LOAD_WITH_REGISTRATION,
                                             theTextureManager->GetDefaultTextureConfiguration(), true))
        m_animation = theAnimSystem->Play(animationName, nullptr);
    // Made again as each level loads: the frames join that load's
    // registration, or its commit would let them go.
    if (m_animation)
        m_animation->MarkRegistered();

    m_stateMachine.addEntryMethod(FADE_IN, &GameObjectFadeInOut::EnterFadeIn);
    m_stateMachine.addUpdateMethod(FADE_IN, &GameObjectFadeInOut::UpdateFadeIn);
    m_stateMachine.addEntryMethod(FADE_OUT, &GameObjectFadeInOut::EnterFadeOut);
    m_stateMachine.addUpdateMethod(FADE_OUT, &GameObjectFadeInOut::UpdateFadeOut);
    // HIDDEN, SHOWN and DONE have no update method, so only an event moves the object on from
    // HIDDEN or SHOWN, and DONE has no way out.
    m_stateMachine.addEventMethod(StartFadingIn, HIDDEN, FADE_IN, nullptr);
    m_stateMachine.addEventMethod(FadedIn, FADE_IN, SHOWN, nullptr);
    m_stateMachine.addEventMethod(StartFadingOut, FADE_IN, FADE_OUT, nullptr);
    m_stateMachine.addEventMethod(StartFadingOut, SHOWN, FADE_OUT, nullptr);
    m_stateMachine.addEventMethod(FadedOut, FADE_OUT, DONE, nullptr);
}

GameObjectFadeInOut::~GameObjectFadeInOut()
{
    theAnimSystem->DestroyInstance(m_animation);
}

void GameObjectFadeInOut::Update(double deltaSeconds)
{
    // The state methods take no arguments, so the step reaches them through this member and must
    // be set before the machine runs.
    m_step = deltaSeconds;
    m_stateMachine.update(this);
}

bool GameObjectFadeInOut::CanGameProgress() const
{
    // A hidden object holds the game until its owner calls FadeIn and the fade completes, or
    // FadeOut cuts it short.
    return GetState() != HIDDEN && GetState() != FADE_IN;
}

void GameObjectFadeInOut::FadeIn()
{
    m_stateMachine.event(StartFadingIn, this);
}

void GameObjectFadeInOut::FadeOut()
{
    m_stateMachine.event(StartFadingOut, this);
}

void GameObjectFadeInOut::DrawWithColor(const Rgba& colour) const
{
    // A picture whose image could not be read has no size: nothing to show.
    const Texture* texture = m_animation ? m_animation->GetTexture() : nullptr;
    // A missing texture also counts as size zero, so the return below guards the dereference in
    // the draw call.
    const Vector2 size = texture ? texture->GetSize() : Vector2::ZERO;
    if (size == Vector2::ZERO)
        return;
    Rgba faded = colour;
    // Half faded, 255 * 0.5 = 127.5 is cut to 127.
    if (colour.a == 255)
        faded.a = static_cast<uint8_t>(255.0 * m_alphaFraction);
    theRenderer->DrawTexturedRectCentered2d(*texture, m_position, size, 0.0f, Vector2(1.0f, 1.0f), faded);
}

void GameObjectFadeInOut::EnterFadeIn()
{
    m_alphaFraction = 0.0;
    // The time is read on entry, so a changed variable affects the next fade, not the running one.
    // At 0.3 s the speed is about 3.33 per second, and a step of 0.03 s adds 0.1.
    m_fadeSpeed = static_cast<float>(FadeSpeedFor(gv_EndOfStageCanopicJarMissedFadeInTime.Get()));
}

void GameObjectFadeInOut::UpdateFadeIn()
{
    m_alphaFraction = IsInstantFade(m_fadeSpeed) ? 1.0 : m_alphaFraction + m_fadeSpeed * m_step;
    if (m_alphaFraction >= 1.0) {
        m_alphaFraction = 1.0;
        m_stateMachine.event(FadedIn, this);
    }
}

void GameObjectFadeInOut::EnterFadeOut()
{
    // The alpha is not reset here. A fade-out begun at alpha 0.5 with a time of 0.3 s therefore
    // ends after 0.15 s.
    m_fadeSpeed = static_cast<float>(FadeSpeedFor(gv_EndOfStageCanopicJarMissedFadeOutTime.Get()));
}

void GameObjectFadeInOut::UpdateFadeOut()
{
    m_alphaFraction = IsInstantFade(m_fadeSpeed) ? 0.0 : m_alphaFraction - m_fadeSpeed * m_step;
    if (m_alphaFraction <= 0.0) {
        m_alphaFraction = 0.0;
        // Reaching DONE makes ShouldDestroy true.
        m_stateMachine.event(FadedOut, this);
    }
}
