/*
 * Counts up elapsed time on each Update and shows what is left of the time-out as localised text.
 * When nothing is left it runs the command, then either starts the next period or stops.
 */
#include "ui/UITimer.h"

#include "console/CommandSubsystem.h"
#include "core/ClampedInt.h"
#include "core/Clock.h"
#include "core/FactoryRegistrator.h"
#include "core/StringUtils.h"
#include "core/TimeSystem.h"
#include "files/LocalizedString.h"
#include "files/ParseBuffer.h"

namespace
{
UIWidget* UITimerFactoryFunc() { return new UITimer; }
FactoryRegistrator<UIWidget> s_timerRegistrator(UITimer::NAME, UITimerFactoryFunc);
}

void UITimer::ParseParameter(const std::string& keyword, ParseBuffer& buffer)
{
    const auto is = [&keyword](const char* word) { return stricmp(keyword, word) == 0; };
    if (is("TimeOut"))
        m_timeOutSeconds = buffer.ParseDouble();
    else if (is("TimeOutCommand"))
        m_timeOutCommand = buffer.ParseWord();
    else if (is("Repeat"))
        m_repeat = true;
    else if (is("CounterLabel"))
        m_counterLabel = buffer.ParseWord();
    else
        UIWidget::ParseParameter(keyword, buffer);
}

void UITimer::SetTimeOut(double seconds)
{
    m_timeOutSeconds = seconds;
    m_elapsedSeconds = 0.0;
    m_isRunning = true;
}

void UITimer::Update()
{
    if (!m_isRunning)
        return;
    m_elapsedSeconds += theTimeSystem->GetApplicationClock()->GetLastDeltaSeconds();
    double remaining = m_timeOutSeconds - m_elapsedSeconds;
    // Clamping to exactly 0.0 is what lets the comparison below detect the end, and it keeps a
    // long frame from showing a negative count.
    if (remaining < 0.0)
        remaining = 0.0;
    LocalizedString text;
    text.LocalizeAndSet(m_counterLabel + " ");
    text += LocalizedString(ClampedInt(remaining), "%d");
    text.LocalizeAndSet(" #seconds");
    SetText(static_cast<const UnicodeString&>(text));
    if (remaining != 0.0)
        return;
    if (!m_timeOutCommand.empty())
        theCommandSystem->ExecuteActionString(m_timeOutCommand, std::string());
    // The next period starts from zero: a 10 second timer that reached 10.02 does not carry the
    // 0.02 over.
    if (m_repeat)
        m_elapsedSeconds = 0.0;
    else
        m_isRunning = false;
}
