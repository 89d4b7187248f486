#pragma once
#include "core/ThreadRunnable.h"

#include <vector>

class SubsystemBaseParent;

// The subsystem loading thread's job: after start-up, every subsystem loads
// its data here while the main loop already runs frames. Three passes in
// creation order (pre, load, post); the post pass sets each subsystem's done
// flag, so no subsystem reports done before every one has loaded. A stop
// requested through the thread system ends the job before the next step.
class SubsystemLoadingThread : public ThreadRunnable
{
public:
    explicit SubsystemLoadingThread(std::vector<SubsystemBaseParent*> subsystems);

    void Run() override;

private:
    std::vector<SubsystemBaseParent*> m_subsystems;
};
