#pragma once
#include "core/MemoryRegion.h"

#include <cstddef>
#include <string_view>

// What the game's data files take of the heaps, so that memory running out
// can be told as what it is: a modder's thirty screens that filled the
// memory, not the small file read after them. A Scope lives while a thread
// reads one file (a definition file, a picture, a sound); the bytes that
// thread takes from the heaps and gives back meanwhile count toward the
// file (the latest scope made, while several live). When a scope ends, its
// file joins the few that kept the most of each region, and its folder adds
// it to what its files kept together. When a heap has no
// room, the thread's file and region are noted, and whoever must end the
// game for it tells them with the files that took the most.
//
// A mod's file (one that the game's data set does not hold as it is: see
// PlatformFileSystem::IsModFile) is read under the mods' part of each
// region (WiiHeapManager::KeepFromMods): when the mods' files have filled
// it, the file is refused as in a full region, and the report names the
// mods' files that keep the most, so the game's own files always find their
// memory and are never the ones blamed.
//
// Nothing here allocates from the heaps: it is called by them, and it
// reports when they are full. Names are kept cut to a fixed length.
class DataFileMemory
{
public:
    class Scope
    {
    public:
        // An unrecorded scope counts toward no file in the reports, only
        // toward the mods' part when it is a mod's (a list's entry of one of
        // a mod's files).
        Scope(std::string_view fileName, bool isModFile, bool isRecorded = true);
        bool IsModFile() const { return m_isModFile; }
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        friend class DataFileMemory;

        // Longer than any path the data's folders and packs give a file.
        static constexpr std::size_t NAME_SIZE = 256;
        char m_name[NAME_SIZE];
        long m_bytes[2] = {0, 0};
        Scope* m_outer;
        Scope* m_inner = nullptr;
        bool m_isOuterSameFile;
        bool m_isModFile;
        bool m_isRecorded;
        // Whether the mods' part has refused the file, and what it had taken
        // of both regions together when it first did.
        bool m_isRefused = false;
        long m_refusedAt = 0;
        // The thread's count of run-outs when a heap last refused this
        // file; 0 until then.
        unsigned int m_runOut = 0;
    };

    // Enough for Describe to name each file whole, and short enough for the
    // line or report that tells it (2047 characters at most).
    static constexpr std::size_t DESCRIPTION_SIZE = 1536;

    // Whether the file this thread reads now is a mod's.
    static bool IsReadingModFile();
    // Whether a mod's file that the mods' part has refused once may still
    // take the bytes: its reading stops at the refusal, and what its reader
    // then takes to name it (REPORT_BYTES at most) is given past the part.
    static bool MayTakeToReport(unsigned long bytes);
    static constexpr long REPORT_BYTES = 16 * 1024;

    // The heap managers' notes, each on the thread that asked.
    static void NoteTaken(Wii::MemoryRegion region, unsigned long bytes);
    static void NoteGiven(Wii::MemoryRegion region, unsigned long bytes);
    static void NoteRunOut(Wii::MemoryRegion region, unsigned long size);
    // A mod's file refused because the mods' files keep all of their part
    // of the blocks, with what they keep of their part of the small objects.
    static void NoteModPartFull(Wii::MemoryRegion region, unsigned long size, long blocksPart, long smallTaken,
                                long smallPart);

    // How often a heap had no room for this thread: a step that compares the
    // count before and after knows whether memory ran out within it.
    static unsigned int GetRunOutsOnThisThread();

    // "The game's data filled the memory: MEM1 had no room for 3670018
    // bytes while 'Ranks.txt' was read (it held 2051 KiB when refused); the
    // files that took the most of MEM1 (...): ..." for the last time memory
    // ran out on this thread; when a mod's file was refused, "The mods'
    // files filled their part of the memory ..." with the mods' files and
    // folders that keep the most. The files and folders are told as they
    // were when the heap refused: each file with what it kept, and the file
    // refused with what it held then, the figure the text gives it (it has
    // let go of it since, or is read still).
    static void Describe(char* text, std::size_t size);

    // Why the last refusal on this thread left its file out, for the one
    // line that names the file: "the mods' part of MEM2 is full: the mods'
    // files keep all of the 25600 KiB of it that the game leaves them" when
    // the mods' part refused it, and true; else the reader's own words for
    // memory running out, and false.
    static bool TellWhyRefused(char* text, std::size_t size,
                               const char* otherwise = "there is not enough memory for it");
    // Enough for any of those.
    static constexpr std::size_t WHY_SIZE = 192;

    // Ends the game over memory that ran out on this thread: the engine's
    // report: what could not be done, and on the next line the description
    // above.
    // Nothing is shut down and nothing is saved: a shutdown needs memory,
    // and the files in the save folder stay as they were.
    [[noreturn]] static void EndTheGame(int line, const char* sourceName, const char* what);
    // True once EndTheGame has begun: the report then ends the process as it
    // would on a worker thread.
    static bool IsEndingTheGame();

    // Forgets the files noted so far, for tests.
    static void Forget();
};
