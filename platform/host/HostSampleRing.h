#pragma once
#include <atomic>
#include <cstddef>
#include <vector>

// A ring of interleaved stereo float frames between one writing and one
// reading thread, without locks or allocation after it is made. A write
// that does not fit is cut short; a read takes what there is.
class HostSampleRing
{
public:
    explicit HostSampleRing(size_t frames) : m_samples((frames + 1) * 2), m_capacity(frames + 1) {}

    size_t Write(const float* stereo, size_t frames)
    {
        const size_t tail = m_tail.load(std::memory_order_relaxed);
        const size_t head = m_head.load(std::memory_order_acquire);
        const size_t room = (head + m_capacity - tail - 1) % m_capacity;
        const size_t count = frames < room ? frames : room;
        for (size_t i = 0; i < count; ++i) {
            const size_t at = (tail + i) % m_capacity;
            m_samples[at * 2] = stereo[i * 2];
            m_samples[at * 2 + 1] = stereo[i * 2 + 1];
        }
        m_tail.store((tail + count) % m_capacity, std::memory_order_release);
        return count;
    }

    size_t Read(float* stereo, size_t frames)
    {
        const size_t head = m_head.load(std::memory_order_relaxed);
        const size_t tail = m_tail.load(std::memory_order_acquire);
        const size_t available = (tail + m_capacity - head) % m_capacity;
        const size_t count = frames < available ? frames : available;
        for (size_t i = 0; i < count; ++i) {
            const size_t at = (head + i) % m_capacity;
            stereo[i * 2] = m_samples[at * 2];
            stereo[i * 2 + 1] = m_samples[at * 2 + 1];
        }
        m_head.store((head + count) % m_capacity, std::memory_order_release);
        return count;
    }

private:
    std::vector<float> m_samples;
    size_t m_capacity;
    std::atomic<size_t> m_head{0};
    std::atomic<size_t> m_tail{0};
};
