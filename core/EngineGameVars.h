#pragma once
// The engine core's own game variables and the program's version text.
//   "DetailLevel"        float, 1.0, archived: the game's overall detail
//   "Developer"          bool, false: the developer switch that bindings, the
//                        developer console and the log consult; a change
//                        fires "DeveloperChanged"
//   "ShowFPS"            bool, false; a change fires "ShowFPSChanged"
//   "ReportMemoryUsage"  bool, true
// Like every game variable, the change events fire only once the
// configuration file loader has started.
#include "console/GameVarBool.h"
#include "console/GameVarStreamableType.h"

#include <string>

extern GameVarFloat gv_detailLevel;
extern GameVarBool gv_developer;
extern GameVarBool gv_showFPS;
extern GameVarBool gv_ReportMemoryUsage;

// "Zarel 3: " and the build label.
extern const char* GAME_VERSION_STRING_PREFIX;

int GetBuildNumber();
// The prefix, "(Build #5)", and the date and time of compilation:
// "Zarel 3: <label> (Build #5) Mmm dd yyyy, hh:mm:ss".
std::string GetVersionString();
