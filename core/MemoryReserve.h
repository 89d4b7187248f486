#pragma once
// The part of the first memory region that the readers of one kind of data
// the game can go without (the animation sets, the effects, the menus, the
// fonts, the cursors) leave free: while a reader holds it, its requests that
// would leave less free fail as in a full region (std::bad_alloc), so that
// the file being read is the one named and left out, and the data read
// after it (the game's own files of the kinds read later among them) and
// the game's play still have their memory. Another thread's requests are
// not held to it. Builds whose global operator new is not the region's (the
// sanitizers') have no region to fill and hold no reader to it.
class MemoryReserve
{
public:
    explicit constexpr MemoryReserve(long bytes) : m_bytes(bytes) {}

    // Held on the reading thread for as long as the data is read.
    class Holding
    {
    public:
        explicit Holding(const MemoryReserve& reserve);
        ~Holding();
        Holding(const Holding&) = delete;
        Holding& operator=(const Holding&) = delete;

    private:
        long m_outerCeiling;
    };

private:
    long m_bytes;
};
