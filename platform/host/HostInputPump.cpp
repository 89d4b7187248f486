/*
 * Each pump either plays the input script or takes in the window's events; the choice falls at the
 * first pump and holds for the run.
 */
#include "platform/host/HostInputPump.h"

#include "graphics/CursorSubsystem.h"
#include "platform/host/HostInputScript.h"
#include "platform/host/HostResetAndPower.h"
#include "platform/host/HostSDLInput.h"
#include "platform/host/HostTimeBase.h"

#include <cstdlib>
#include <memory>

namespace
{
// Where a reset left the script, for the run the reset starts.
constexpr const char* PROGRESS_VARIABLE = "QUIL_INPUT_SCRIPT_PROGRESS";

// Null when no script was named; made at the first pump.
std::unique_ptr<HostInputScript> ReadScriptFromEnvironment()
{
    const char* path = std::getenv("QUIL_INPUT_SCRIPT");
    if (!path || !*path)
        return nullptr;
    // Kept even if the load fails: the script is then empty, but its presence still shuts out the
    // window's input.
    auto script = std::make_unique<HostInputScript>();
    if (script->LoadFile(path)) {
        if (const char* progress = std::getenv(PROGRESS_VARIABLE))
            script->Resume(progress);
    }
    // Cleared once read, so that stale progress is not passed on; the handover below writes it
    // afresh.
    unsetenv(PROGRESS_VARIABLE);
    // The bare pointer stays good when the unique_ptr moves to Pump's static, as the script itself
    // does not move.
    HostResetAndPower::Get().SetRestartHandover([script = script.get()] {
        setenv(PROGRESS_VARIABLE, script->GetProgress(HostTimeBase::GetTicks()).c_str(), 1);
    });
    return script;
}

HostInputPump::ScriptHook g_scriptHook = nullptr;
}

void HostInputPump::SetScriptHook(ScriptHook hook)
{
    g_scriptHook = hook;
}

void HostInputPump::Pump()
{
    static const std::unique_ptr<HostInputScript> s_script = ReadScriptFromEnvironment();
    HostSDLInput::TakeEvents(!s_script);
    if (!s_script) {
        HostSDLInput::HoldMouseWhileCursorHidden(theCursorSystem.IsReady() && !theCursorSystem->IsCursorShown());
        return;
    }
    const int64_t ticks = HostTimeBase::GetTicks();
    if (g_scriptHook)
        g_scriptHook(*s_script, ticks);
    s_script->Advance(ticks);
}
