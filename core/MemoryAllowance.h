#pragma once
// The memory of the first region that one kind of data the game can go
// without (the menus, the effects, the animations, the fonts, the cursors)
// may take, all its files together. While a reader spends it,
// the reader's requests past it fail as in a full region (std::bad_alloc), so
// that the file being read is the one named and left out; the rest of the
// region stays for the data the game cannot go without, which is read after,
// and for the game's play. Another thread's requests are not held to it.
// Builds whose global operator new is not the region's (the sanitizers') have
// no region to share and hold no reader to it.
class MemoryAllowance
{
public:
    explicit MemoryAllowance(long bytes) : m_leftBytes(bytes) {}

    // Held on the reading thread for as long as the kind's data is read;
    // what the region gained meanwhile is taken off the allowance.
    class Spending
    {
    public:
        explicit Spending(MemoryAllowance& allowance);
        ~Spending();
        Spending(const Spending&) = delete;
        Spending& operator=(const Spending&) = delete;

    private:
        MemoryAllowance& m_allowance;
        long m_startBytes;
        long m_outerCeiling;
    };

private:
    long m_leftBytes;
};
