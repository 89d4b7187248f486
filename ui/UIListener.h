#pragma once
// Every screen and widget is a listener: a name and the actions its data
// gave it. Running an action fires "WidgetExecuteCommand" with the command
// in "CommandString"; the UI runs it as a console command line before the
// fire returns, so the command may delete the very listener that ran it.
#include "core/EventTrackable.h"
#include "ui/UIAction.h"

#include <string>
#include <vector>

class UIListener : public EventTrackable
{
public:
    UIListener() = default;
    virtual ~UIListener();

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::vector<UIAction>& GetActions() const { return m_actions; }

    // Runs the first action whose trigger matches without regard to ASCII
    // case; false when there is none. Touches no member after the command ran.
    bool ExecuteActionIfPresent(const std::string& trigger) const;

protected:
    std::string m_name;
    std::vector<UIAction> m_actions;
};
