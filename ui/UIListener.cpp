/*
 * Looks up an action by its trigger and runs its command by firing an event. The first match ends
 * the search.
 */
#include "ui/UIListener.h"

#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"

UIListener::~UIListener() = default;

bool UIListener::ExecuteActionIfPresent(const std::string& trigger) const
{
    for (const UIAction& action : m_actions) {
        if (stricmp(action.GetTrigger(), trigger) != 0)
            continue;
        // The command may destroy this listener: only copies are used below.
        const std::string name = m_name;
        const std::string actionTrigger = action.GetTrigger();
        const std::string command = action.GetCommand();
        NamedParams params;
        params.SetParam("CommandString", command);
        theEventSystem->Fire("WidgetExecuteCommand", &params);
        theLog->Printf(LogSystem::VERBOSE_CHANNEL, "GameUI: UIListener '%s' executing action '%s': '%s'", name.c_str(),
                       actionTrigger.c_str(), command.c_str());
        // Returns without another look at the loop: if the command destroyed the listener, the
        // list being walked is gone as well.
        return true;
    }
    return false;
}
