/*
 * Samples both heap managers, the resident memory and the red line count at each thousandth
 * retrace, and appends them as one line of the statistics file. The constructor opens the file and
 * writes the column names, whose order OnRetrace must follow. Without a file no sample is taken,
 * and so no live blocks are written either.
 */
#include "platform/host/HostHeapStatistics.h"

#include "core/HeapManagerTable.h"
#include "core/LogSystem.h"
#include "core/WiiHeapManager.h"
#include "platform/host/HostHeapTrace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

HostHeapStatistics::HostHeapStatistics()
{
    const char* path = std::getenv("QUIL_HEAP_STATS");
    if (!path || !*path)
        return;
    m_file = std::fopen(path, "w");
    if (!m_file)
        std::fprintf(stderr, "Host settings: QUIL_HEAP_STATS=\"%s\" cannot be written (%s); no heap statistics.\n",
                     path, std::strerror(errno));
    else
        std::fprintf(m_file, "# retrace mem1_main mem1_main_peak mem1_small mem1_small_peak mem2_main "
                             "mem2_main_peak mem2_small mem2_small_peak resident_kib red_lines mem1_mods_main "
                             "mem1_mods_small mem1_game_main_peak mem1_game_small_peak mem2_mods_main "
                             "mem2_mods_small mem2_game_main_peak mem2_game_small_peak\n");
}

HostHeapStatistics::~HostHeapStatistics()
{
    if (m_file)
        std::fclose(m_file);
}

long HostHeapStatistics::ResidentKibibytes()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    // The first two figures of statm are the total and the resident size, both in pages. A figure
    // that cannot be read becomes -1, which the sample shows as it is.
    long size = 0, resident = -1;
    if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2)
        resident = -1;
    std::fclose(statm);
    // With pages of 4096 bytes each counts 4 KiB, so 1000 pages give 4000.
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void HostHeapStatistics::OnRetrace(unsigned int retrace)
{
    if (!m_file || retrace % RETRACES_PER_SAMPLE != 0)
        return;
    const Wii::WiiHeapManager::Statistics heaps[] = {Wii::g_heapManagers[Wii::MEM1]->GetStatistics(),
                                                     Wii::g_heapManagers[Wii::MEM2]->GetStatistics()};
    std::fprintf(m_file, "%u", retrace);
    for (const Wii::WiiHeapManager::Statistics& heap : heaps)
        std::fprintf(m_file, " %ld %ld %ld %ld", heap.m_mainBytes, heap.m_mainPeak, heap.m_smallBytes,
                     heap.m_smallPeak);
    std::fprintf(m_file, " %ld %lu", ResidentKibibytes(), theLog->GetRedLineCount());
    // A second pass over the same snapshots, because the columns for the mods and the game's peaks
    // stand after the resident size and the red lines.
    for (const Wii::WiiHeapManager::Statistics& heap : heaps)
        std::fprintf(m_file, " %ld %ld %ld %ld", heap.m_modMainBytes, heap.m_modSmallBytes, heap.m_gameMainPeak,
                     heap.m_gameSmallPeak);
    std::fputc('\n', m_file);
    // A run that is stopped keeps the samples it took.
    std::fflush(m_file);
    // Written in the same call as the line above, so the block list and the figures describe the
    // same retrace.
    if (HostHeapTrace::IsOn() && !HostHeapTrace::WriteLiveBlocks(retrace))
        std::fprintf(stderr, "Host settings: QUIL_HEAP_TRACE: the live blocks at retrace %u cannot be written.\n",
                     retrace);
}
