// Memory that runs out while the game's data is read, on whatever thread:
// the game ends with the engine's report naming the file read then and the
// files and folders that took the most of the memory, never through
// terminate, and without the shutdown that would write the settings. The
// second region's heap is asked directly, so the sanitizer build (whose
// objects come from the system's allocator) runs out the same way.
#include "core/DataFileMemory.h"
#include "core/HeapManagerTable.h"
#include "core/QuilException.h"
#include "core/Subsystem.h"
#include "core/SubsystemLoadingThread.h"
#include "core/SubsystemManager.h"
#include "core/ThreadRunnable.h"
#include "core/ThreadSystem.h"
#include "core/WiiHeapManager.h"
#include "platform/wii/WiiThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <regex>
#include <string>
#include <vector>

// Named: the folder's tests are compiled in batches, and their unnamed
// namespaces meet.
namespace DataFileMemoryTests
{
// A modder's two screens keep 64 KiB of the second region each; the sound
// definitions read after them find no room.
void FillThenRunOut()
{
    for (const char* screen : {"UIScreens/Extra01.txt", "UIScreens/Extra02.txt"}) {
        const DataFileMemory::Scope scope(screen, false);
        Wii::g_heapManagers[Wii::MEM2]->AllocateBlock(64 * 1024 - 64);
    }
    const DataFileMemory::Scope scope("GameSounds.txt", false);
    Wii::g_heapManagers[Wii::MEM2]->FailRequestsOfAtLeast(1024 * 1024);
    Wii::g_heapManagers[Wii::MEM2]->AllocateBlock(1024 * 1024);
}

const char* const REPORT =
    "\nThe game's data filled the memory: MEM2 had no room for 1048576 bytes while 'GameSounds.txt' was read \\(it "
    "held 0 KiB when refused\\); the files that took the most of MEM2 \\(what each kept, or held when refused\\): "
    "'UIScreens/Extra0[12].txt' \\(64 KiB\\), "
    "'UIScreens/Extra0[12].txt' \\(64 KiB\\); the folders whose files took the most: 'UIScreens/' \\(2 files, 128 "
    "KiB\\)\\.\n$";

std::function<void()> g_load;

class LoadingImplementation : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override { g_load(); }
    void Shutdown() override {}
    void Update() override {}
};

Subsystem<LoadingImplementation> g_sounds("Sounds", UPDATE_QUEUE_SERVICES);

void LoadOnTheSubsystemLoadingThread()
{
    theSubsystemManager.RequestSubsystems({&theThreadSystem, &g_sounds});
    theSubsystemManager.CreateSystems();
    theSubsystemManager.StartUpSystems();
    SubsystemLoadingThread({&g_sounds}).Run();
}

class FunctionRunnable : public ThreadRunnable
{
public:
    explicit FunctionRunnable(std::function<void()> work) : m_work(std::move(work)) {}
    void Run() override { m_work(); }

private:
    std::function<void()> m_work;
};

void LoadOnAWorkerThread()
{
    FunctionRunnable runnable(FillThenRunOut);
    WiiThread thread(&runnable, "GameUILoadingThread");
    thread.Start();
    thread.DoWaitForTermination();
}

// A file refused after two others kept their memory, that lets go of most
// of what it held: the report gives it what it held when refused, in its
// text, its list and its folder alike, as the memory stood then.
TEST(DataFileMemory, TheFileRefusedCountsWithWhatItHeldThenInTheTextTheListAndTheFolder)
{
    DataFileMemory::Forget();
    Wii::WiiHeapManager& heap = *Wii::g_heapManagers[Wii::MEM2];
    std::vector<void*> kept;
    for (const char* screen : {"UIScreens/Extra01.txt", "UIScreens/Extra02.txt"}) {
        const DataFileMemory::Scope scope(screen, false);
        kept.push_back(heap.AllocateBlock(64 * 1024 - 64));
    }
    {
        const DataFileMemory::Scope scope("UIScreens/Big.txt", false);
        kept.push_back(heap.AllocateBlock(8 * 1024 - 64));
        void* given = heap.AllocateBlock(24 * 1024 - 64);
        heap.FailRequestsOfAtLeast(1024 * 1024);
        EXPECT_THROW(heap.AllocateBlock(1024 * 1024), std::bad_alloc);
        heap.FailRequestsOfAtLeast(0);
        heap.DeallocateBlock(given);
    }
    char description[DataFileMemory::DESCRIPTION_SIZE];
    DataFileMemory::Describe(description, sizeof description);
    EXPECT_TRUE(std::regex_match(
        description,
        std::regex("The game's data filled the memory: MEM2 had no room for 1048576 bytes while 'UIScreens/Big.txt' "
                   "was read \\(it held 32 KiB when refused\\); the files that took the most of MEM2 \\(what each "
                   "kept, or held when refused\\): 'UIScreens/Extra0[12].txt' \\(64 KiB\\), "
                   "'UIScreens/Extra0[12].txt' \\(64 KiB\\), 'UIScreens/Big.txt' \\(32 KiB\\); the folders whose "
                   "files took the most: 'UIScreens/' \\(3 files, 160 KiB\\)")))
        << description;
    for (void* block : kept)
        heap.DeallocateBlock(block);
    DataFileMemory::Forget();
}

TEST(DataFileMemoryDeathTest, MemoryRunOutOnAnyThreadEndsTheGameNamingTheFileAndWhatFilledIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* what;
        std::function<void()> run;
        std::string said;
    };
    const Case cases[] = {
        {"a worker thread", LoadOnAWorkerThread, "   The thread \"GameUILoadingThread\" could not go on:"},
        {"the subsystem loading thread",
         [] {
             g_load = FillThenRunOut;
             LoadOnTheSubsystemLoadingThread();
         },
         "   The subsystem \"Sounds\" could not load its data:"},
        // A reader that tells memory run out as an error of its file.
        {"the subsystem loading thread after a reader's error",
         [] {
             g_load = [] {
                 try {
                     FillThenRunOut();
                 } catch (const std::bad_alloc&) {
                     throw QuilException("Sound definitions stopped", "Validation Error");
                 }
             };
             LoadOnTheSubsystemLoadingThread();
         },
         "   The subsystem \"Sounds\" could not load its data:\nSound definitions stopped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(c.run(), testing::ExitedWithCode(1), "\n\n" + c.said + REPORT);
    }
}
}

namespace DataFileMemoryTests
{
// The line that names a file left out says why in words a modder can act
// on: the mods' part full, or the memory, and never a part holding more
// than itself (what a refused file took to be named comes past the part).
TEST(DataFileMemory, ARefusalSaysWhetherTheModsPartWasFullAndNeverGivesThePartMoreThanItHolds)
{
    DataFileMemory::Forget();
    char why[DataFileMemory::WHY_SIZE];
    char description[DataFileMemory::DESCRIPTION_SIZE];
    {
        const DataFileMemory::Scope scope("effects/AMod1.effect", true);
        DataFileMemory::NoteModPartFull(Wii::MEM1, 4096, 10240 * 1024, 4097 * 1024 + 12, 4096 * 1024);
        EXPECT_TRUE(DataFileMemory::TellWhyRefused(why, sizeof why, "there is not enough memory to read it"));
        DataFileMemory::Describe(description, sizeof description);
    }
    EXPECT_STREQ(why, "the mods' part of MEM1 is full: the mods' files keep all of the 10240 KiB of it that the game "
                      "leaves them");
    EXPECT_EQ(std::string(description).rfind("The mods' files filled the 10240 KiB of blocks of MEM1 that the game "
                                             "leaves them (with 4096 of its 4096 KiB of small objects)",
                                             0),
              0u)
        << description;
    {
        const DataFileMemory::Scope scope("GameSounds.txt", false);
        DataFileMemory::NoteRunOut(Wii::MEM2, 1024);
        EXPECT_FALSE(DataFileMemory::TellWhyRefused(why, sizeof why));
        EXPECT_STREQ(why, "there is not enough memory for it");
        // Else in the reader's own words.
        DataFileMemory::TellWhyRefused(why, sizeof why, "there is not enough memory to read it");
    }
    EXPECT_STREQ(why, "there is not enough memory to read it");
    DataFileMemory::Forget();
}
}

namespace DataFileMemoryTests
{
// A mod's file refused by its part may take what naming it needs, and no
// more, whichever region refused it and whichever the naming takes from.
TEST(DataFileMemory, AFileRefusedInEitherRegionTakesOnlyWhatNamingItNeeds)
{
    for (const Wii::MemoryRegion refusedIn : {Wii::MEM1, Wii::MEM2}) {
        DataFileMemory::Forget();
        const DataFileMemory::Scope scope("gfx/AMod.tpl", true);
        DataFileMemory::NoteTaken(Wii::MEM2, 300 * 1024);
        EXPECT_FALSE(DataFileMemory::MayTakeToReport(64));
        DataFileMemory::NoteModPartFull(refusedIn, 4096, 36 * 1024 * 1024, 0, 1024 * 1024);
        EXPECT_TRUE(DataFileMemory::MayTakeToReport(DataFileMemory::REPORT_BYTES)) << refusedIn;
        DataFileMemory::NoteTaken(Wii::MEM1, DataFileMemory::REPORT_BYTES - 1024);
        EXPECT_TRUE(DataFileMemory::MayTakeToReport(1024)) << refusedIn;
        EXPECT_FALSE(DataFileMemory::MayTakeToReport(1025)) << refusedIn;
        EXPECT_FALSE(DataFileMemory::MayTakeToReport(1024 * 1024)) << refusedIn;
    }
    DataFileMemory::Forget();
}
}
