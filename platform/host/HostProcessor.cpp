#include "platform/host/HostProcessor.h"

bool HostProcessor::HasAvx2()
{
    // The processor's description is read before the first question, which
    // may come before the runtime library has read it itself.
    static const bool s_hasAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return s_hasAvx2;
}
