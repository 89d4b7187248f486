/*
 * Hands the drawing of a widget's body to whoever handles a named event. Parsing stores the event
 * name, and each body draw fires it with the widget's current colour and corner.
 */
#include "game/results/UIWidgetGameDrawCallback.h"

#include "core/EventSystem.h"
#include "core/FactoryRegistrator.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "files/ParseBuffer.h"

namespace
{
UIWidget* UIWidgetGameDrawCallbackFactoryFunc()
{
    return new UIWidgetGameDrawCallback;
}

FactoryRegistrator<UIWidget> s_gameDrawCallbackRegistrator(UIWidgetGameDrawCallback::NAME,
                                                           UIWidgetGameDrawCallbackFactoryFunc);
}

UIWidgetGameDrawCallback::~UIWidgetGameDrawCallback() = default;

// The keyword matches in any letter case; all others go to the base class, which reads the common
// settings.
void UIWidgetGameDrawCallback::ParseParameter(const std::string& keyword, ParseBuffer& buffer)
{
    if (stricmp(keyword, "EventToFireOnDraw") == 0)
        m_eventToFireOnDraw = buffer.ParseWord();
    else
        UIWidget::ParseParameter(keyword, buffer);
}

void UIWidgetGameDrawCallback::DrawBody(UIWidgetState) const
{
    NamedParams params;
    params.SetParam("Tint", GetColorCurrent());
    params.SetParam("Position", GetMinsCurrent());
    // The parameters are a local, so a handler must copy what it wants to keep.
    theEventSystem->Fire(m_eventToFireOnDraw, &params);
}
