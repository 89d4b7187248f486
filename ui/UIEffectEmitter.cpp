/*
 * Drives one particle emitter on behalf of a widget. Keywords in the widget's block set the
 * effect's name and time scale and tie named events to the start, stop and kill handlers, which
 * act on the emitter directly. Update then places and steps the emitter, and DrawBody draws the
 * result.
 */
#include "ui/UIEffectEmitter.h"

#include "animation/EffectEmitter.h"
#include "core/Clock.h"
#include "core/EventSystem.h"
#include "core/FactoryRegistrator.h"
#include "core/StringUtils.h"
#include "core/TimeSystem.h"
#include "files/ParseBuffer.h"
#include "ui/GameUI.h"

namespace
{
UIWidget* UIEffectEmitterFactoryFunc() { return new UIEffectEmitter; }
FactoryRegistrator<UIWidget> s_effectEmitterRegistrator(UIEffectEmitter::NAME, UIEffectEmitterFactoryFunc);
}

UIEffectEmitter::UIEffectEmitter() : m_emitter(std::make_unique<EffectEmitter>(Vector2(0.0f, 0.0f), 0.0)) {}

// Defined here, where EffectEmitter is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
UIEffectEmitter::~UIEffectEmitter() = default;

// EffectName has to come before StartOn in the block, because StartOn plays at once with the name
// read so far.
void UIEffectEmitter::ParseParameter(const std::string& keyword, ParseBuffer& buffer)
{
    const auto is = [&keyword](const char* word) { return stricmp(keyword, word) == 0; };
    if (is("EffectName"))
        m_effectName = buffer.ParseWord();
    else if (is("EffectRateMultiplier"))
        m_emitter->SetTimeScale(buffer.ParseDouble());
    else if (is("StartOn"))
        m_emitter->PlayEffect(m_effectName, nullptr);
    else if (is("EventToStartEffectsOn"))
        theEventSystem->Register(buffer.ParseWord(), EventSlot(this, &UIEffectEmitter::StartEmittingEffects));
    else if (is("EventToStopEffectsOn"))
        theEventSystem->Register(buffer.ParseWord(), EventSlot(this, &UIEffectEmitter::StopEmittingEffects));
    else if (is("EventToKillEffectsOn"))
        theEventSystem->Register(buffer.ParseWord(), EventSlot(this, &UIEffectEmitter::KillEmittingEffects));
    else
        UIWidget::ParseParameter(keyword, buffer);
}

void UIEffectEmitter::StartEmittingEffects(const NamedParams&)
{
    if (theGameUI->IsScreenVisible(GetParent()) && !m_effectName.empty())
        m_emitter->PlayEffect(m_effectName, nullptr);
}

void UIEffectEmitter::StopEmittingEffects(const NamedParams&)
{
    m_emitter->StopEmitting();
}

void UIEffectEmitter::KillEmittingEffects(const NamedParams&)
{
    m_emitter->DestroyAllEffects();
}

void UIEffectEmitter::Update()
{
    // Placed before it is stepped, so the step runs with this frame's position.
    m_emitter->SetPosition(GetMinsCurrent());
    m_emitter->AdvanceTime(theTimeSystem->GetApplicationClock()->GetLastDeltaSeconds());
}

void UIEffectEmitter::DrawBody(UIWidgetState) const
{
    m_emitter->DrawVisibleAspects();
}
