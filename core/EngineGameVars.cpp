/*
 * Defines the engine's game variables, two of which announce their changes as events, and
 * assembles the version text.
 */
#include "core/EngineGameVars.h"

#include "core/EventSystem.h"
#include "core/StringUtils.h"

namespace
{
const int BUILD_NUMBER = 5;

void OnDeveloperChanged()
{
    // No parameters are passed, so handlers receive just the event's name and read the variable
    // itself for its new value.
    theEventSystem->Fire("DeveloperChanged", nullptr);
}

void OnShowFPSChanged()
{
    theEventSystem->Fire("ShowFPSChanged", nullptr);
}
}

GameVarFloat gv_detailLevel("DetailLevel", 1.0f, GameVar::ARCHIVE, "(No description)");
GameVarBool gv_developer("Developer", false, GameVar::DONT_ARCHIVE, "", OnDeveloperChanged);
GameVarBool gv_showFPS("ShowFPS", false, GameVar::DONT_ARCHIVE, "", OnShowFPSChanged);
GameVarBool gv_ReportMemoryUsage("ReportMemoryUsage", true, GameVar::DONT_ARCHIVE, "(No description)");

const char* GAME_VERSION_STRING_PREFIX = "Zarel 3: Linux Port";

int GetBuildNumber()
{
    return BUILD_NUMBER;
}

std::string GetVersionString()
{
    std::string version;
    // The date and time are fixed when this source file is compiled, so rebuilding other files
    // alone leaves them unchanged.
    Sprintf(version, "%s (Build #%d) %s, %s", GAME_VERSION_STRING_PREFIX, BUILD_NUMBER, __DATE__, __TIME__);
    return version;
}
