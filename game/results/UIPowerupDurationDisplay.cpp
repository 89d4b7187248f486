/*
 * Shows the running power-ups as a row of timed rings, driven by events. A new power-up claims a
 * free indicator, later tick events find that indicator by name and set its remaining time, and a
 * time of 0 or less makes it free again. Nothing here counts the time down: Update only advances
 * the catch effects and the blink, so a ring moves only when a tick arrives. Drawing uses the
 * opacity worked out by the last Update and the ring angle worked out by the last push or tick.
 */
#include "game/results/UIPowerupDurationDisplay.h"

#include "animation/EffectEmitter.h"
#include "core/Clock.h"
#include "core/EventSystem.h"
#include "core/FactoryRegistrator.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "core/Vector4.h"
#include "files/ParseBuffer.h"
#include "files/QuilPath.h"
#include "game/flow/TheGame.h"
#include "game/powerups/PowerupRule.h"
#include "game/powerups/Powerups.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "ui/GameUI.h"

#include <algorithm>
#include <cmath>

namespace
{
UIWidget* UIPowerupDurationDisplayFactoryFunc() { return new UIPowerupDurationDisplay; }
FactoryRegistrator<UIWidget> s_powerupDurationDisplayRegistrator(UIPowerupDurationDisplay::NAME,
                                                                  UIPowerupDurationDisplayFactoryFunc);

// The art is drawn for this ring radius.
constexpr float ART_RING_RADIUS = 24.0f;
// Seconds before the end at which blinking starts; the rates below are in blinks per second.
constexpr double BLINK_TIME = 3.0;
constexpr double MIN_BLINK_RATE = 1.0;
constexpr double MAX_BLINK_RATE = 5.0;
constexpr float RING_START_DEGREES = -90.0f;
const char* const CATCH_EFFECT = "Hud_Powerup_Caught";

void PlayCatchEffect(EffectEmitter& emitter, const Rgba& tint)
{
    NamedParams params;
    params.SetParam("Tint", tint);
    emitter.PlayEffect(CATCH_EFFECT, &params);
}
}

// Copies the texture pointers, radius and angles, so attributes parsed after this do not reach the
// indicator. The art scales with the radius: the default of 16 gives 16 / 24, about 0.67, and an
// icon offset of about 3.3 instead of 5.
UIPowerupDurationDisplay::PowerupCountdownIndicator::PowerupCountdownIndicator(
    const Vector2& position, const IndicatorInitializationData& data)
    : m_backgroundTexture(data.m_backgroundTexture), m_ringTexture(data.m_ringTexture),
      m_overlayTexture(data.m_overlayTexture),
      m_effectEmitter(std::make_unique<EffectEmitter>(Vector2(0.0f, 0.0f), 0.0)), m_ringRadius(data.m_ringRadius),
      m_levelStartAngles(data.m_levelStartAngles), m_position(position)
{
    const float scale = m_ringRadius / ART_RING_RADIUS;
    m_scale = Vector2(scale, scale);
    m_iconOffset = Vector2(0.0f, 5.0f * scale);
    m_effectEmitter->SetPosition(m_position);
}

// Defined here, where EffectEmitter is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
UIPowerupDurationDisplay::PowerupCountdownIndicator::~PowerupCountdownIndicator() = default;

// Overwrites whatever the indicator showed before, so the caller must pick a free one. The opacity
// is not touched here; the next Update sets it from the new time.
void UIPowerupDurationDisplay::PowerupCountdownIndicator::PushNewPowerup(const std::string& name, int level,
                                                                         double duration, const Texture* icon,
                                                                         const Rgba& tint)
{
    m_powerupName = name;
    // The level indexes the start angles when the ring is computed, so it is forced into their
    // range: with four angles, 7 becomes 3 and -1 becomes 0.
    m_level = std::clamp(level, 0, static_cast<int>(m_levelStartAngles.size()) - 1);
    m_iconTexture = icon;
    m_timeRemaining = duration;
    m_duration = duration;
    // Phase 0 is full opacity, so an indicator used before does not start its next blink halfway
    // through the old one.
    m_blinkPhase = 0.0;
    PlayCatchEffect(*m_effectEmitter, tint);
    // Needs the duration, time and level set above; with the full time left the ring opens at its
    // level's whole start angle.
    UpdateRingAngle();
}

// Replays the effect only. The longer time of a renewed power-up reaches the ring through a later
// tick.
void UIPowerupDurationDisplay::PowerupCountdownIndicator::RenewPowerup(const Rgba& tint)
{
    PlayCatchEffect(*m_effectEmitter, tint);
}

// The duration from the push stays the full measure, so a time above it gives an angle larger than
// the start angle.
void UIPowerupDurationDisplay::PowerupCountdownIndicator::SetCurrentPowerupTime(double seconds)
{
    m_timeRemaining = seconds;
    UpdateRingAngle();
}

void UIPowerupDurationDisplay::PowerupCountdownIndicator::UpdateRingAngle()
{
    // A push of no time leaves nothing to sweep.
    if (m_ringTexture && m_duration > 0.0)
        m_ringAngle = m_timeRemaining / m_duration * m_levelStartAngles[m_level];
}

void UIPowerupDurationDisplay::PowerupCountdownIndicator::Update(double deltaSeconds)
{
    // Runs for inactive indicators too, so a catch effect can play on after its power-up has
    // ended.
    m_effectEmitter->AdvanceTime(deltaSeconds);
    if (m_timeRemaining >= BLINK_TIME) {
        m_tint.a = 255;
    } else if (m_timeRemaining <= 0.0) {
        m_tint.a = 0;
    } else {
        // From full opacity, faster as the end nears.
        const double rate = std::clamp(BLINK_TIME / m_timeRemaining, MIN_BLINK_RATE, MAX_BLINK_RATE);
        // The phase is summed step by step because the rate changes: multiplying the current rate
        // by the elapsed time would make the opacity jump. With 1.5 seconds left the rate is 2
        // blinks a second, and from 0.6 seconds down it stays at 5.
        m_blinkPhase += rate * deltaSeconds;
        // The cosine is mapped from -1..1 to 0..1 before scaling, so the result fits the byte:
        // phase 0 gives 255, phase 0.25 about 127 and phase 0.5 gives 0.
        m_tint.a = static_cast<unsigned char>(255.0 * (0.5 + 0.5 * std::cos(2.0 * M_PI * m_blinkPhase)));
    }
}

void UIPowerupDurationDisplay::PowerupCountdownIndicator::Draw(const Vector2& origin) const
{
    if (!IsActive())
        return;
    // The position is relative to the widget, so the origin is added at each draw and the rings
    // follow a moving screen.
    const Vector2 centre = m_position + origin;
    const auto drawCentred = [this](const Texture* texture, const Vector2& at) {
        if (texture)
            theRenderer->DrawTexturedRectCentered2d(*texture, at, texture->GetSize(), 0.0f, m_scale, m_tint);
    };
    drawCentred(m_backgroundTexture, centre);
    // The arc takes its size from the radius itself, while the other textures are scaled from
    // their own size. The sweep is negated, so it runs towards smaller angles from the start at
    // -90 degrees.
    if (m_ringTexture)
        theRenderer->DrawTexturedArc2d(*m_ringTexture, centre + m_iconOffset, m_ringRadius, RING_START_DEGREES,
                                       -static_cast<float>(m_ringAngle), m_tint, -1);
    drawCentred(m_iconTexture, centre + m_iconOffset);
    drawCentred(m_overlayTexture, centre);
}

void UIPowerupDurationDisplay::PowerupCountdownIndicator::PlaceEffect(const Vector2& origin)
{
    m_effectEmitter->SetPosition(m_position + m_iconOffset + origin);
}

// The origin is unused because the emitter already holds its final position; PlaceEffect has to
// run first whenever the widget moves.
void UIPowerupDurationDisplay::PowerupCountdownIndicator::DrawEffect(const Vector2&) const
{
    m_effectEmitter->DrawVisibleAspects();
}

// The renewal event has a fixed name and is registered here; the other events are registered while
// parsing, under the names the attributes give.
UIPowerupDurationDisplay::UIPowerupDurationDisplay()
{
    theEventSystem->Register("RenewPowerupEffect", EventSlot(this, &UIPowerupDurationDisplay::RenewPowerupEffect));
}

UIPowerupDurationDisplay::~UIPowerupDurationDisplay() = default;

const Texture* UIPowerupDurationDisplay::LoadIndicatorTexture(ParseBuffer& buffer) const
{
    // A screen's resource group registers its widgets' animations only, so
    // these plain textures stay loaded, as the power-up icons they ring do.
    Texture* texture =
        theTextureManager->GetTextureForName(QuilPath("GameDataPath", buffer.ParseWord()), nullptr, true);
    if (texture)
        texture->SetToAlwaysLoad();
    return texture;
}

// Attributes only fill the shared indicator data and positions or register events. The indicators
// are made from that data once the block is complete.
void UIPowerupDurationDisplay::ParseParameter(const std::string& keyword, ParseBuffer& buffer)
{
    const auto is = [&keyword](const char* word) { return stricmp(keyword, word) == 0; };
    if (is("EventToUpdatePowerupsOn")) {
        theEventSystem->Register(buffer.ParseWord(),
                                 EventSlot(this, &UIPowerupDurationDisplay::GetPowerupEffectTickData));
    } else if (is("EventToAddNewPowerupOn")) {
        theEventSystem->Register(buffer.ParseWord(), EventSlot(this, &UIPowerupDurationDisplay::GetNewPowerupEffect));
    } else if (is("EventToClearOn")) {
        theEventSystem->Register(buffer.ParseWord(),
                                 EventSlot(this, &UIPowerupDurationDisplay::OnClearPowerupEffectsRequested));
    } else if (is("IndicatorBackgroundTexture")) {
        m_indicatorData.m_backgroundTexture = LoadIndicatorTexture(buffer);
    } else if (is("IndicatorRingTexture")) {
        m_indicatorData.m_ringTexture = LoadIndicatorTexture(buffer);
    } else if (is("IndicatorOverlayTexture")) {
        m_indicatorData.m_overlayTexture = LoadIndicatorTexture(buffer);
    } else if (is("RingRadius")) {
        m_indicatorData.m_ringRadius = buffer.ParseFloat();
    } else if (is("StartPosition")) {
        m_startPosition = buffer.ParseVector2();
    } else if (is("DeltaPosition")) {
        m_deltaPosition = buffer.ParseVector2();
    } else if (is("LevelStartAngles")) {
        // Always stores four angles, which keeps the list from being empty; the clamp in
        // PushNewPowerup relies on that.
        const Vector4 angles = buffer.ParseVector4();
        m_indicatorData.m_levelStartAngles = {angles.x, angles.y, angles.z, angles.w};
    } else {
        UIWidget::ParseParameter(keyword, buffer);
    }
}

// The base parse comes first, since it feeds ParseParameter. Positions step evenly from the start:
// a start of (10, 20) and a delta of (40, 0) put the third indicator at (90, 20).
void UIPowerupDurationDisplay::LoadFromParseBuffer(ParseBuffer& buffer)
{
    UIWidget::LoadFromParseBuffer(buffer);
    for (int i = 0; i < NUM_INDICATORS; ++i)
        m_indicators.push_back(std::make_unique<PowerupCountdownIndicator>(
            m_startPosition + m_deltaPosition * static_cast<float>(i), m_indicatorData));
}

void UIPowerupDurationDisplay::Update()
{
    const double step = theGame->GetGameClock().GetLastDeltaSeconds();
    // The catch effects follow the widget when its screen moves it.
    const Vector2 origin = GetMinsCurrent();
    for (const std::unique_ptr<PowerupCountdownIndicator>& indicator : m_indicators) {
        indicator->PlaceEffect(origin);
        indicator->Update(step);
    }
}

void UIPowerupDurationDisplay::DrawBody(UIWidgetState) const
{
    const Vector2 origin = GetMinsCurrent();
    for (const std::unique_ptr<PowerupCountdownIndicator>& indicator : m_indicators)
        indicator->Draw(origin);
    // A second pass, so that a neighbour's ring cannot cover an effect. It includes inactive
    // indicators, whose effects may still be running.
    for (const std::unique_ptr<PowerupCountdownIndicator>& indicator : m_indicators)
        indicator->DrawEffect(origin);
}

// The size check makes this return -1 before the widget is loaded, when there are no indicators
// yet. With 2 and 1 busy the answer is 3.
int UIPowerupDurationDisplay::GetIndicatorToUseForNewPowerup() const
{
    static const int s_fillOrder[] = {2, 1, 3, 0, 4};
    for (const int index : s_fillOrder) {
        if (index < static_cast<int>(m_indicators.size()) && !m_indicators[index]->IsActive())
            return index;
    }
    return -1;
}

UIPowerupDurationDisplay::PowerupCountdownIndicator*
UIPowerupDurationDisplay::FindActiveIndicator(const std::string& name) const
{
    for (const std::unique_ptr<PowerupCountdownIndicator>& indicator : m_indicators) {
        // The name stays in place after the time runs out, so without the activity test an ended
        // power-up would still be found and revived by a late tick.
        if (indicator->IsActive() && stricmp(indicator->GetPowerupName(), name) == 0)
            return indicator.get();
    }
    return nullptr;
}

// A push is dropped, not kept for later, when the screen is hidden, the record is missing or all
// indicators are busy.
void UIPowerupDurationDisplay::GetNewPowerupEffect(const NamedParams& params)
{
    if (!theGameUI->IsScreenVisible(GetParent()))
        return;
    NewPowerupData data;
    // Without its record a push would claim an indicator with nothing in it.
    if (params.GetParam("NewData", &data) != NamedParams::PARAM_FOUND)
        return;
    const int index = GetIndicatorToUseForNewPowerup();
    if (index < 0)
        return;
    // Placed before the push because the push starts the effect at once, and the widget may have
    // moved since the last Update.
    m_indicators[index]->PlaceEffect(GetMinsCurrent());
    m_indicators[index]->PushNewPowerup(data.m_powerupName, data.m_level, data.m_duration, data.m_icon,
                                        data.m_tint);
}

void UIPowerupDurationDisplay::GetPowerupEffectTickData(const NamedParams& params)
{
    if (!theGameUI->IsScreenVisible(GetParent()))
        return;
    // If the record is missing the name stays empty, and since an active indicator has a name,
    // nothing matches and the event is ignored.
    ExistingPowerupTickData data;
    params.GetParam("UpdateData", &data);
    if (PowerupCountdownIndicator* indicator = FindActiveIndicator(data.m_powerupName))
        indicator->SetCurrentPowerupTime(data.m_timeRemaining);
}

void UIPowerupDurationDisplay::RenewPowerupEffect(const NamedParams& params)
{
    if (!theGameUI->IsScreenVisible(GetParent()))
        return;
    std::string name;
    params.GetParam("Name", &name);
    PowerupCountdownIndicator* indicator = FindActiveIndicator(name);
    if (!indicator)
        return;
    // A name no rule carries has no colour: the effect plays white.
    const PowerupRule* rule = Powerups::GetPowerupRuleByName(name);
    indicator->PlaceEffect(GetMinsCurrent());
    indicator->RenewPowerup(rule ? rule->GetAssociatedFlavor().GetTint() : Rgba::WHITE);
}

// Leaves names and running catch effects alone; a time of 0 is enough to make an indicator
// invisible and free.
void UIPowerupDurationDisplay::OnClearPowerupEffectsRequested(const NamedParams&)
{
    for (const std::unique_ptr<PowerupCountdownIndicator>& indicator : m_indicators)
        indicator->SetCurrentPowerupTime(0.0);
}
