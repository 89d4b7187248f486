// libFuzzer target: the input script reader, then every action it accepted
// played onto the stand-in remote and keyboard.
#include "platform/host/HostInputScript.h"
#include "platform/host/HostKeyboard.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HostInputScript script;
    script.LoadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    script.Advance(0);
    script.Advance(INT64_MAX / 2);
    if (!script.IsFinished())
        __builtin_trap();  // an accepted action never played
    // The input system takes the typed keys each frame.
    HostKeyboard::Get().TakeEvents();
    return 0;
}
