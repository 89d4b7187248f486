#pragma once
#include "ui/UIWidget.h"

#include <string>

// A countdown showing the whole seconds left after its label, which runs a
// command string when the time is up, once or every period. Only
// SetTimeOut starts it: a timer read from a screen file stays stopped and
// shows its defined text until code sets it going.
class UITimer : public UIWidget
{
public:
    static constexpr const char* NAME = "Timer";

    std::string GetWidgetTypeString() const override { return NAME; }
    bool IsSelectable() const override { return false; }
    // Advances a running countdown by the application clock's last step.
    void Update() override;
    void ParseParameter(const std::string& keyword, ParseBuffer& buffer) override;

    // Restarts the countdown from the full time.
    void SetTimeOut(double seconds);
    void SetTimeOutCommand(const std::string& command) { m_timeOutCommand = command; }
    // May hold localisation keys.
    void SetCounterLabelText(const std::string& label) { m_counterLabel = label; }
    void Stop() { m_isRunning = false; }
    bool IsRunning() const { return m_isRunning; }

private:
    bool m_repeat = false;
    std::string m_timeOutCommand;
    double m_timeOutSeconds = 0.0;
    double m_elapsedSeconds = 0.0;
    bool m_isRunning = false;
    std::string m_counterLabel;
};
