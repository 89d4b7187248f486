#include "platform/host/HostInputPump.h"

#include "platform/host/HostInputScript.h"
#include "platform/host/HostSDLInput.h"
#include "platform/host/HostTimeBase.h"

#include <cstdlib>
#include <memory>

namespace
{
// Null when no script was named; made at the first pump.
std::unique_ptr<HostInputScript> ReadScriptFromEnvironment()
{
    const char* path = std::getenv("QUIL_INPUT_SCRIPT");
    if (!path || !*path)
        return nullptr;
    auto script = std::make_unique<HostInputScript>();
    script->LoadFile(path);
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
    if (!s_script)
        return;
    const int64_t ticks = HostTimeBase::GetTicks();
    if (g_scriptHook)
        g_scriptHook(*s_script, ticks);
    s_script->Advance(ticks);
}
