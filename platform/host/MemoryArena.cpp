#include "platform/host/MemoryArena.h"

#include "core/AssertionFailure.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

MemoryArena::MemoryArena(std::size_t size) : m_size(size)
{
    void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) {
        // Arenas are taken before any heap exists, often before main: nothing
        // can be reported through the engine, and nothing could run without them.
        std::fprintf(stderr, "MemoryArena: cannot reserve %zu bytes: %s\n", size, std::strerror(errno));
        std::_Exit(EXIT_FAILURE);
    }
    // Backed by huge pages where the host offers them: the heaps fill the
    // arenas from their ends, and a first touch of each 4 KiB page costs
    // a fault of its own (some 20 us on a virtual machine), which made a
    // third of the start's processor time. A hint only: without it the
    // pages come as before.
    madvise(base, size, MADV_HUGEPAGE);
    m_base = static_cast<char*>(base);
    m_lo = m_base;
    m_hi = m_base + size;
}

MemoryArena::~MemoryArena()
{
    munmap(m_base, m_size);
}

void MemoryArena::SetLo(void* lo)
{
    char* address = static_cast<char*>(lo);
    QUIL_ASSERT(address >= m_base && address <= m_hi, "MemoryArena",
                "The arena's low end %p is outside the arena %p to %p", lo, static_cast<void*>(m_base),
                static_cast<void*>(m_hi));
    m_lo = address;
}
