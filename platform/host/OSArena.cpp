#include "platform/host/OSArena.h"

#include "platform/host/MemoryArena.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t MIB = 1024 * 1024;

std::size_t ArenaSizeSetting(const char* variable, std::size_t defaultSize)
{
    const char* text = std::getenv(variable);
    if (!text)
        return defaultSize;
    std::size_t size = 0;
    if (!ParseArenaSize(text, size)) {
        // Read before main, under the first allocation: there is no log yet.
        std::fprintf(stderr, "%s: \"%s\" is not a size (a count of bytes, or a count followed by K, M or G)\n",
                     variable, text);
        std::_Exit(EXIT_FAILURE);
    }
    return size;
}

// The arenas live as long as the process: the heaps built in them serve
// allocations until its very end, so they are never destroyed.
MemoryArena& Reserve(unsigned char* storage, const char* variable, std::size_t defaultSize)
{
    return *new (storage) MemoryArena(ArenaSizeSetting(variable, defaultSize));
}

MemoryArena& Mem1Arena()
{
    alignas(MemoryArena) static unsigned char s_storage[sizeof(MemoryArena)];
    static MemoryArena& s_arena = Reserve(s_storage, "QUIL_MEM1_SIZE", 24 * MIB);
    return s_arena;
}

MemoryArena& Mem2Arena()
{
    alignas(MemoryArena) static unsigned char s_storage[sizeof(MemoryArena)];
    static MemoryArena& s_arena = Reserve(s_storage, "QUIL_MEM2_SIZE", 64 * MIB);
    return s_arena;
}

} // namespace

void* OSGetMEM1ArenaLo() { return Mem1Arena().GetLo(); }
void* OSGetMEM1ArenaHi() { return Mem1Arena().GetHi(); }
void OSSetMEM1ArenaLo(void* lo) { Mem1Arena().SetLo(lo); }

void* OSGetMEM2ArenaLo() { return Mem2Arena().GetLo(); }
void* OSGetMEM2ArenaHi() { return Mem2Arena().GetHi(); }
void OSSetMEM2ArenaLo(void* lo) { Mem2Arena().SetLo(lo); }

bool ParseArenaSize(const char* text, std::size_t& size)
{
    char* end = nullptr;
    if (!std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    unsigned long long count = std::strtoull(text, &end, 10);
    unsigned long long unit = 1;
    switch (std::toupper(static_cast<unsigned char>(*end))) {
    case '\0': break;
    case 'K': unit = 1024; ++end; break;
    case 'M': unit = MIB; ++end; break;
    case 'G': unit = 1024 * MIB; ++end; break;
    default: return false;
    }
    // Half the address space at most, so that sums of arena addresses never wrap.
    constexpr unsigned long long LIMIT = SIZE_MAX / 2;
    if (*end != '\0' || count == 0 || count > LIMIT / unit)
        return false;
    size = static_cast<std::size_t>(count * unit);
    return true;
}
