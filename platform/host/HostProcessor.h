#pragma once
// What the processor the host runs on offers beyond the instruction set the
// build assumes (SSE2), so that the hottest loops can take wider vectors
// where they exist and give the same bytes either way.
class HostProcessor
{
public:
    // Asked once; safe from static initialisers.
    static bool HasAvx2();
};

// The same, for the hottest loops of every file that asks: a plain flag.
inline const bool g_hasAvx2 = HostProcessor::HasAvx2();
