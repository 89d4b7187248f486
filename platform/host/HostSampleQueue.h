#pragma once
#include <cstddef>
#include <mutex>
#include <vector>

// Interleaved stereo float frames passed from the audio callback to the
// thread that writes them out, in order, with none dropped: the queue grows
// for as long as the writer is late (a busy machine), so the callback never
// waits for a file. The lock is held only to append or to swap the queue
// out, and the two vectors trade places, so once the queue has reached its
// size nothing more is allocated.
class HostSampleQueue
{
public:
    void Write(const float* stereo, size_t frames)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.insert(m_pending.end(), stereo, stereo + frames * 2);
    }

    // Everything written since the last take, in order; `stereo` is
    // replaced.
    void Take(std::vector<float>& stereo)
    {
        stereo.clear();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.swap(stereo);
    }

private:
    std::mutex m_mutex;
    std::vector<float> m_pending;
};
