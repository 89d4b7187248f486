/*
 * Moves text up and down inside a clipped box, with the position set by events or by a timed run
 * on the screen's clock. ParseParameter ties the handlers to the event names given in the widget's
 * block. During a timed run, Update turns clock time into a fraction. If a scroll event is named,
 * it fires that event instead of storing the fraction, and the value returns through
 * OnScrollRequested and SetScrollPos like one from outside. DrawBody works out the text's height
 * from the stored position.
 */
#include "ui/UIScrollingWidget.h"

#include "core/ClampedInt.h"
#include "core/Clock.h"
#include "core/EventSystem.h"
#include "core/FactoryRegistrator.h"
#include "core/IntVector2.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "files/ParseBuffer.h"
#include "graphics/RendererSubsystem.h"
#include "ui/GameUI.h"
#include "ui/UIScreen.h"

#include <cstdlib>

namespace
{
UIWidget* UIScrollingWidgetFactoryFunc() { return new UIScrollingWidget; }
FactoryRegistrator<UIWidget> s_scrollingWidgetRegistrator(UIScrollingWidget::NAME, UIScrollingWidgetFactoryFunc);

float ParseNumberParam(const NamedParams& params)
{
    std::string text;
    params.GetParam("Params", &text);
    return static_cast<float>(std::atof(text.c_str()));
}

IntVector2 ToPixels(const Vector2& point)
{
    const Vector2 pixels = theGameUI->ConvertVirtualCoordinatesToPixelCoordinates(point);
    return IntVector2(ClampedInt(pixels.x + 0.5), ClampedInt(pixels.y + 0.5));
}
}

UIScrollingWidget::UIScrollingWidget()
{
    SetTextVerticalAlignment(VALIGN_TOP);
}

void UIScrollingWidget::ParseParameter(const std::string& keyword, ParseBuffer& buffer)
{
    const auto is = [&keyword](const char* word) { return stricmp(keyword, word) == 0; };
    if (is("eventToScrollOn")) {
        m_eventToScrollOn = buffer.ParseWord();
        theEventSystem->Register(m_eventToScrollOn, EventSlot(this, &UIScrollingWidget::OnScrollRequested));
    } else if (is("eventToStartAutoScrollOn")) {
        theEventSystem->Register(buffer.ParseWord(), EventSlot(this, &UIScrollingWidget::OnStartAutoScrollRequested));
    } else if (is("eventToStopAutoScrollOn")) {
        theEventSystem->Register(buffer.ParseWord(), EventSlot(this, &UIScrollingWidget::OnStopAutoScrollRequested));
    } else {
        UIWidget::ParseParameter(keyword, buffer);
        // The text always hangs from the top so that position 0 shows its start.
        SetTextVerticalAlignment(VALIGN_TOP);
    }
}

float UIScrollingWidget::GetScreenTime() const
{
    // With no parent or no clock the time stays 0, so an auto-scroll then holds its position.
    const Clock* clock = GetParent() ? GetParent()->GetScreenClock() : nullptr;
    return clock ? static_cast<float>(clock->GetCurrentTimeSeconds()) : 0.0f;
}

void UIScrollingWidget::OnScrollRequested(const NamedParams& params)
{
    if (IsDisabled())
        return;
    float value = ParseNumberParam(params);
    params.GetParam("Value", &value);
    // Stays false when the request does not carry the flag, so such a request ends a running
    // auto-scroll. Update sends true to keep its own run going.
    bool isAutoScrolling = false;
    params.GetParam("IsAutoScrolling", &isAutoScrolling);
    SetScrollPos(value, isAutoScrolling);
}

void UIScrollingWidget::SetScrollPos(float position, bool isAutoScrolling)
{
    m_scrollPos = position;
    if (m_isAutoScrolling)
        m_isAutoScrolling = isAutoScrolling;
}

void UIScrollingWidget::OnStartAutoScrollRequested(const NamedParams& params)
{
    if (IsDisabled())
        return;
    const float duration = ParseNumberParam(params);
    m_isAutoScrolling = true;
    // The start is dated back so that the run goes on from where the text stands: at position 0.25
    // with 40 seconds it lies 10 seconds ago, and the first fraction is 10 / 40 = 0.25.
    m_autoScrollStartTime = GetScreenTime() - m_scrollPos * duration;
    m_autoScrollEndTime = m_autoScrollStartTime + duration;
}

void UIScrollingWidget::OnStopAutoScrollRequested(const NamedParams&)
{
    m_isAutoScrolling = false;
}

void UIScrollingWidget::Update()
{
    // Disabling ends the run for good: enabling the widget again does not resume it, and
    // "AutoScrollExit" is not run.
    if (IsDisabled())
        m_isAutoScrolling = false;
    if (!m_isAutoScrolling)
        return;
    const float now = GetScreenTime();
    const float duration = m_autoScrollEndTime - m_autoScrollStartTime;
    // A scroll of no length would divide by zero: it ends at the first
    // update past its start.
    float fraction = 1.0f;
    if (duration != 0.0f)
        fraction = (now - m_autoScrollStartTime) / duration;
    else if (now <= m_autoScrollStartTime)
        return;
    if (m_eventToScrollOn.empty()) {
        m_scrollPos = fraction > 1.0f ? 1.0f : (fraction >= 0.0f ? fraction : 0.0f);
    } else {
        NamedParams params;
        params.SetParam<float>("Value", fraction);
        params.SetParam<bool>("IsAutoScrolling", true);
        theEventSystem->Fire(m_eventToScrollOn, &params);
    }
    if (fraction >= 1.0f) {
        // Cleared before the action runs, so that an action which starts the scroll again is not
        // undone here.
        m_isAutoScrolling = false;
        ExecuteActionIfPresent("AutoScrollExit");
    }
}

void UIScrollingWidget::DrawBody(UIWidgetState state) const
{
    const UnicodeString& text = GetText();
    if (text.empty())
        return;
    const IntVector2 a = ToPixels(GetMinsCurrent());
    const IntVector2 b = ToPixels(GetMinsCurrent() + GetSize());
    theRenderer->SetScissor(a, IntVector2(b.x - a.x, b.y - a.y));
    const AABB2 bounds = GetBounds();
    const float top = bounds.mins.y + GetTextOffset().y;
    const float height = GetTextSize(text).y;
    const float last = top + GetSize().y - height;
    // Text taller than the box slides between two heights: with a box of 100 and text of 300, last
    // is top - 200, and position 0.5 gives top - 100. Text that fits stays at the top whatever the
    // position.
    const float y = last < top ? last * m_scrollPos + top * (1.0f - m_scrollPos) : top;
    DrawStyledText(text, Vector2(bounds.mins.x, y), state, 0.0f);
    theRenderer->ResetScissor();
}
