#pragma once
#include <cstddef>

// A range of host address space standing in for one of the console's memory
// regions. The host commits pages as they are first touched (huge pages of
// 2 MiB where it can), so a large arena costs only about what is used.
// Whoever takes memory from the arena moves its low end up. Destroying the
// arena gives the range back to the host.
class MemoryArena
{
public:
    explicit MemoryArena(std::size_t size);
    ~MemoryArena();
    MemoryArena(const MemoryArena&) = delete;
    MemoryArena& operator=(const MemoryArena&) = delete;

    void* GetLo() const { return m_lo; }
    void* GetHi() const { return m_hi; }
    void SetLo(void* lo);

private:
    char* m_base;
    std::size_t m_size;
    char* m_lo;
    char* m_hi;
};
