#pragma once
#include <cstdio>

// Writes the engine's memory figures every thousand retraces, so that a long
// headless run shows whether memory grows. Chosen by the environment:
//     QUIL_HEAP_STATS=<file>
// One line per thousandth retrace: the retrace number; for the first region,
// then the second, the bytes held in its main heap, that heap's peak, the
// bytes held in its small heap and that heap's peak; the process's resident
// memory in KiB (which also counts what the C libraries take with malloc);
// the number of red lines logged so far; then for each region what the mods'
// files keep now of its main and of its small heap, and the most the game
// kept of each apart from them (blocks with their headers, as the mods' part
// counts them, the small heap's own block aside), so that the game's peaks
// read the same with mods as without. A file that cannot be opened is
// reported on the standard error stream and nothing is written. With
// QUIL_HEAP_TRACE as well, each sample also writes the live blocks
// (HostHeapTrace).
class HostHeapStatistics
{
public:
    static constexpr unsigned int RETRACES_PER_SAMPLE = 1000;

    HostHeapStatistics();
    ~HostHeapStatistics();
    HostHeapStatistics(const HostHeapStatistics&) = delete;
    HostHeapStatistics& operator=(const HostHeapStatistics&) = delete;

    void OnRetrace(unsigned int retrace);

private:
    static long ResidentKibibytes();

    std::FILE* m_file = nullptr;
};
