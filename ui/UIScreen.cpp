#include "ui/UIScreen.h"

#include "core/AssertionFailure.h"
#include "core/Clock.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "core/TimeSystem.h"
#include "files/ParseBuffer.h"
#include "graphics/CursorSubsystem.h"
#include "ui/GameUI.h"
#include "ui/UIAnimation.h"
#include "ui/UIWidget.h"

UIScreen::UIScreen(const std::string& name, ParseBuffer& buffer) : m_clock(theGameUI->GetUIClock())
{
    InitFromBuffer(name, buffer);
}

UIScreen::~UIScreen()
{
    m_animations.clear();
    m_widgets.clear();
    m_selectedWidget = nullptr;
    m_highlightedWidget = nullptr;
    m_defaultWidget = nullptr;
    m_currentAnimation = nullptr;
}

void UIScreen::InitFromBuffer(const std::string& name, ParseBuffer& buffer)
{
    m_name = name;
    std::string defaultWidgetName;
    buffer.ParseExpectedToken('{');
    while (buffer.AdvanceToNextToken() != '}') {
        const std::string keyword = buffer.ParseWord();
        const auto is = [&keyword](const char* word) { return stricmp(keyword, word) == 0; };
        if (is("widget")) {
            std::unique_ptr<UIWidget> widget(UIWidget::ParseWidgetBlock(buffer));
            if (GetWidgetByName(widget->GetName()))
                theLog->Printf(Rgba::RED, "While loading screen %s, found duplicate widget name: %s", m_name.c_str(),
                               widget->GetName().c_str());
            widget->SetParent(this);
            m_widgets.push_back(std::move(widget));
        } else if (is("defaultWidget")) {
            defaultWidgetName = buffer.ParseWord();
        } else if (is("onaction")) {
            m_actions.emplace_back(buffer);
        } else if (is("animation")) {
            m_animations.push_back(std::make_unique<UIAnimation>(this, buffer));
        } else if (is("OnlyDrawIfCurrentReadyScreen")) {
            m_onlyDrawIfCurrentReadyScreen = true;
        } else if (is("UseApplicationClock")) {
            m_clock = theTimeSystem->GetApplicationClock();
        } else if (is("ForceMouseCursor")) {
            m_forcedCursor = buffer.ParseWord();
        } else {
            // Also the end of the text before the closing brace, with an
            // empty keyword.
            QUIL_FAIL("UIScreen", "Parse error in UI definition file; unknown keyword \"%s\" in screen definition\n",
                      keyword.c_str());
        }
    }
    buffer.ParseExpectedToken('}');
    if (!defaultWidgetName.empty())
        m_defaultWidget = GetWidgetByName(defaultWidgetName);
}

UIWidget* UIScreen::GetWidgetByName(const std::string& name) const
{
    for (const std::unique_ptr<UIWidget>& widget : m_widgets) {
        if (stricmp(widget->GetName(), name) == 0)
            return widget.get();
    }
    return nullptr;
}

void UIScreen::PostInit()
{
    for (const std::unique_ptr<UIWidget>& widget : m_widgets)
        widget->PostInit();
}

void UIScreen::ResetAllWidgets()
{
    for (const std::unique_ptr<UIWidget>& widget : m_widgets)
        widget->ResetToDefaults();
}

void UIScreen::GetListOfAnimations(std::vector<AnimSequence*>& sequences) const
{
    for (const std::unique_ptr<UIWidget>& widget : m_widgets)
        widget->GetListOfAnimations(sequences);
}

void UIScreen::Update()
{
    for (const std::unique_ptr<UIWidget>& widget : m_widgets)
        widget->Update();
}

void UIScreen::Draw(bool noHighlight) const
{
    const bool isCurrent = theGameUI->GetCurrentReadyScreen() == this;
    if (!isCurrent && m_onlyDrawIfCurrentReadyScreen)
        return;
    if (isCurrent && !m_forcedCursor.empty() && theCursorSystem.IsReady()) {
        // The cursor is not given back when the screen stops being current.
        if (stricmp(m_forcedCursor, "Hidden") == 0)
            theCursorSystem->ShowCursor(false);
        else if (stricmp(m_forcedCursor, "System") == 0)
            theCursorSystem->ShowCursor(true);
    }
    const bool mayHighlight = !noHighlight && isCurrent;
    for (const std::unique_ptr<UIWidget>& widget : m_widgets) {
        UIWidgetState state = UI_WIDGET_STATE_NORMAL;
        if (mayHighlight && widget.get() == m_highlightedWidget)
            state = m_isPointerButtonHeld ? UI_WIDGET_STATE_DEPRESSED : UI_WIDGET_STATE_HIGHLIGHTED;
        widget->Draw(state);
    }
}

UIAnimation* UIScreen::FindAnimation(const std::string& name) const
{
    for (const std::unique_ptr<UIAnimation>& animation : m_animations) {
        if (stricmp(animation->GetName(), name) == 0)
            return animation.get();
    }
    return nullptr;
}

void UIScreen::SetInAnimName(const std::string& name)
{
    SetAnimName(name, "in", m_inAnimName);
}

void UIScreen::SetOutAnimName(const std::string& name)
{
    SetAnimName(name, "out", m_outAnimName);
}

void UIScreen::SetAnimName(const std::string& name, const char* which, std::string& chosen)
{
    if (FindAnimation(name)) {
        chosen = name;
        return;
    }
    chosen.clear();
    theLog->Printf(Rgba::YELLOW, "Trying to set %s anim name for screen %s to %s, anim not found", which,
                   m_name.c_str(), name.c_str());
}

void UIScreen::ExecuteCallbackIfPresent()
{
    if (!m_doneCallback)
        return;
    // Emptied first: the callback may set a new one.
    const std::function<void()> callback = std::move(m_doneCallback);
    m_doneCallback = nullptr;
    callback();
}

bool UIScreen::StartAnimation(const std::string& name)
{
    m_isVisible = true;
    UIAnimation* animation = FindAnimation(name);
    if (!animation)
        return false;
    m_currentAnimation = animation;
    m_animationTime = 0.0;
    animation->RunInitialization();
    return true;
}

bool UIScreen::StartInAnimation()
{
    theEventSystem->Fire("ShowScreen" + m_name, nullptr);
    return StartAnimation(m_inAnimName);
}

bool UIScreen::StartOutAnimation()
{
    return StartAnimation(m_outAnimName);
}

void UIScreen::AdvanceTime()
{
    const double step = m_clock ? m_clock->GetLastDeltaSeconds() : 0.0;
    if (step == 0.0)
        return;
    for (const std::unique_ptr<UIWidget>& widget : m_widgets)
        widget->UpdateStyleAnimations(step);
    if (!m_currentAnimation)
        return;
    const double t0 = m_animationTime;
    const double t1 = t0 + step;
    m_animationTime = t1;
    m_currentAnimation->ExecuteCommandsInTimePeriod(t0, t1);
    if (m_currentAnimation && t1 > m_currentAnimation->GetEndTime())
        m_currentAnimation = nullptr;
}
