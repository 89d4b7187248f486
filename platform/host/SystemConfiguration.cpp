/*
 * Answers the system-settings calls by reading the shared HostSystemConfig on each call and
 * turning its flags into the integer codes the header declares.
 */
#include "platform/host/SystemConfiguration.h"

#include "platform/host/HostSystemConfig.h"

void SCInit()
{
    HostSystemConfig::Get();
}

int SCCheckStatus()
{
    return SC_STATUS_READY;
}

unsigned int SCGetProgressiveMode()
{
    return HostSystemConfig::Get().IsProgressiveOn() ? 1 : 0;
}

unsigned int SCGetAspectRatio()
{
    return HostSystemConfig::Get().IsWidescreen() ? SC_ASPECT_RATIO_16x9 : SC_ASPECT_RATIO_4x3;
}

unsigned int SCGetLanguage()
{
    return HostSystemConfig::Get().GetLanguage();
}
