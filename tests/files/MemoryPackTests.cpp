/*
 * Checks how a memory pack travels from a module on the disc into the file system. Registering
 * reads the module list Zarel3.sel first, then links MemPack.rso against it, runs it and registers
 * the pack it exports; AddMemoryPackIfPresent mounts what was registered. The disc, the linker and
 * the registered buffer are state shared by the whole program, so the fixture resets them around
 * each test. A mounted pack has to be gone from the file system before unregistering frees its
 * bytes, so Shutdown comes first.
 */
#include "FileTestSupport.h"

#include "files/PackFileWriter.h"
#include "platform/host/DVD.h"
#include "platform/host/HostDisc.h"
#include "platform/host/HostModuleFile.h"
#include "platform/host/RSO.h"
#include "platform/wii/MemoryPackModule.h"
#include "platform/wii/WiiFileSystem.h"

#include <gtest/gtest.h>

using namespace FileTestSupport;

namespace
{
// A pack with a single entry, used as the payload of a module.
std::string PackOf(const std::string& path, const std::string& bytes)
{
    PackFileWriter writer;
    writer.AddFile(path, bytes);
    return *writer.Write();
}

// The first argument, true, marks the file as a module list; the symbols are what the list offers
// to a module's imports. Without symbols the file is 24 bytes long.
std::string ModuleList(const std::vector<std::string>& symbols = {})
{
    return HostModuleFile::Write(true, 0, {}, symbols, "");
}

// Exports come before imports here but after them in HostModuleFile::Write. The data block size is
// written as given, so a test can claim a size the file does not have.
std::string Module(const std::string& pack, const std::vector<std::string>& exports = {"GetMemoryPack"},
                   const std::vector<std::string>& imports = {}, uint32_t dataBlockSize = 64)
{
    return HostModuleFile::Write(false, dataBlockSize, imports, exports, pack);
}

// A temporary folder as the disc, a fresh linker, and no pack registered.
class MemoryPackTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        // A fresh linker also starts the prolog and epilog counts at zero, which the tests compare
        // with exact numbers.
        HostRSOReset();
        PlatformFileSystem::ForgetMemoryPackBuffer();
        HostDisc::Get().ResetTestHooks();
        // Comes after the reset so that reading is recorded for this test.
        HostDisc::Get().RecordReads(true);
        UseDisc();
    }

    void TearDown() override
    {
        // The order matters: the file system lets go of a mounted pack before the next call frees
        // the bytes under it.
        theFileSystem->Shutdown();
        UnregisterMemoryPackData();
        PlatformFileSystem::ForgetMemoryPackBuffer();
        HostDisc::Get().ResetTestHooks();
        // HostDisc is one shared object, and m_disc is about to be deleted, so the default folder
        // is put back.
        HostDisc::Get().SetRootFolder(HostDisc::GetDefaultRootFolder());
        FileSystemTest::TearDown();
    }

    // Tests call this again once their files are written, so that the disc is set with those files
    // in place.
    void UseDisc() { HostDisc::Get().SetRootFolder(m_disc.Path()); }

    // Registers with the debug output captured.
    bool Register(std::string* debugOutput = nullptr)
    {
        // The output is taken whether or not the caller asked for it, which keeps the expected
        // error lines out of the test's own output.
        LogCapture output;
        const bool result = RegisterMemoryPackData();
        const std::string text = output.Take();
        if (debugOutput)
            *debugOutput = text;
        return result;
    }

    TempFolder m_disc;
};
}

TEST_F(MemoryPackTest, WithoutTheModuleListTheModuleIsNeverRead)
{
    // The module alone is good, but without Zarel3.sel registering gives up before any read and
    // without a message.
    m_disc.Write("MemPack.rso", Module(PackOf("a.txt", "a")));
    UseDisc();
    std::string output;
    EXPECT_FALSE(Register(&output));
    EXPECT_TRUE(HostDisc::Get().GetReadLog().empty());
    EXPECT_EQ(output, "");
    EXPECT_FALSE(theFileSystem->AddMemoryPackIfPresent());
    // Unregistering after a failed registration is allowed, and TearDown does it once more.
    UnregisterMemoryPackData();
}

TEST_F(MemoryPackTest, APackInTheModuleAnswersUnderEveryRootFirst)
{
    m_disc.Write("Zarel3.sel", ModuleList());
    m_disc.Write("MemPack.rso", Module(PackOf("Config/Default.cfg", "from memory")));
    UseDisc();
    std::string output;
    EXPECT_TRUE(Register(&output));
    // Reads are made in units of 32 bytes, so the 24-byte list comes back as 32.
    EXPECT_NE(output.find("DVDReadAsync returned a code 32 while reading file of length 24\n"), std::string::npos)
        << output;
    // The module has already finished when registering returns, yet the pack it handed over must
    // stay readable afterwards.
    EXPECT_EQ(HostRSOGetPrologRuns(), 1);
    EXPECT_EQ(HostRSOGetEpilogRuns(), 1);

    // The folder holds the same file and is mounted before the pack, so "from memory" shows that
    // the pack goes first regardless of mounting order. This test gives the other two roots no
    // tree of their own.
    auto* loose = new FakeTree("GameDataPath", "");
    loose->Add("config/default.cfg", "from the folder");
    theFileSystem->AddFileTree("GameDataPath", loose);
    EXPECT_TRUE(theFileSystem->AddMemoryPackIfPresent());
    for (const char* root : {"GameDataPath", "GamePath", "UserDataPath"}) {
        SCOPED_TRACE(root);
        std::string buffer;
        unsigned int size = 0;
        theFileSystem->ReadIntoBuffer(QuilPath(root, "config/default.cfg"), buffer, size);
        EXPECT_EQ(buffer, "from memory");
    }
}

TEST_F(MemoryPackTest, OnlyAPackOfMoreThanOneByteIsRegistered)
{
    m_disc.Write("Zarel3.sel", ModuleList());
    // Only the size decides: two 'p' bytes are no valid pack, yet they are registered and mounted.
    // Register itself succeeds at all three sizes, because the module ran.
    for (const auto& [size, registered] : {std::pair{0, false}, {1, false}, {2, true}}) {
        SCOPED_TRACE(size);
        m_disc.Write("MemPack.rso", Module(std::string(static_cast<size_t>(size), 'p')));
        UseDisc();
        PlatformFileSystem::ForgetMemoryPackBuffer();
        EXPECT_TRUE(Register());
        EXPECT_EQ(theFileSystem->AddMemoryPackIfPresent(), registered);
        // Same order as in TearDown, since the 2-byte pack is mounted at this point.
        theFileSystem->Shutdown();
        UnregisterMemoryPackData();
    }
}

TEST_F(MemoryPackTest, AModuleWithoutTheExportReportsBothLines)
{
    m_disc.Write("Zarel3.sel", ModuleList());
    m_disc.Write("MemPack.rso", Module(PackOf("a.txt", "a"), {}));
    UseDisc();
    std::string output;
    // Registering still reports success here: the module linked and ran to its epilog, it just had
    // no pack to give.
    EXPECT_TRUE(Register(&output));
    // The spelling is the one that is printed. The second search starts at this position, so the
    // two lines must also appear in this order.
    const size_t symbol = output.find("\nUnabled to find symbol\n");
    ASSERT_NE(symbol, std::string::npos) << output;
    EXPECT_NE(output.find("Unresolved function\n", symbol), std::string::npos) << output;
    EXPECT_EQ(HostRSOGetEpilogRuns(), 1);
    EXPECT_FALSE(theFileSystem->AddMemoryPackIfPresent());
}

TEST_F(MemoryPackTest, AModuleWithUnresolvedImportsNeverRuns)
{
    // The list offers OSReport but not Missing. One import left open is enough to refuse the
    // module before its prolog.
    m_disc.Write("Zarel3.sel", ModuleList({"OSReport"}));
    m_disc.Write("MemPack.rso", Module(PackOf("a.txt", "a"), {"GetMemoryPack"}, {"OSReport", "Missing"}));
    UseDisc();
    EXPECT_FALSE(Register());
    EXPECT_EQ(HostRSOGetPrologRuns(), 0);
    EXPECT_EQ(HostRSOGetEpilogRuns(), 0);
    EXPECT_FALSE(theFileSystem->AddMemoryPackIfPresent());
    // Called twice to show that repeating it with nothing registered does no harm.
    UnregisterMemoryPackData();
    UnregisterMemoryPackData();

    // Only the list changes. The failed attempt must leave nothing in the linker that would block
    // the same module.
    m_disc.Write("Zarel3.sel", ModuleList({"OSReport", "Missing"}));
    UseDisc();
    EXPECT_TRUE(Register()) << "the same module links once the list offers every import";
}

TEST_F(MemoryPackTest, BrokenFilesAndFailedReadsRegisterNothing)
{
    struct Case
    {
        const char* name;
        std::string list;
        std::string module;
        // The number of reads, counted from the next one, that end with the drive state in
        // failure.
        int failedReads;
        int32_t failure;
    };
    const std::string good = Module(PackOf("a.txt", "a"));
    // An empty module string means that no module file is written. The size 0xFFFFFFE0 is the
    // largest multiple of 32 below 4 GiB, and the next case lies one 32-byte step over the limit.
    const Case cases[] = {
        {"module list refused", "QSEL but not one", good, 0, 0},
        {"module missing", ModuleList(), "", 0, 0},
        {"module cut short", ModuleList(), good.substr(0, good.size() - 3), 0, 0},
        {"module list given as module", ModuleList(), ModuleList(), 0, 0},
        // Refused before anything is allocated for the block.
        {"data block of 4 GiB", ModuleList(), Module(PackOf("a.txt", "a"), {"GetMemoryPack"}, {}, 0xFFFFFFE0u), 0, 0},
        {"data block over the limit", ModuleList(),
         Module(PackOf("a.txt", "a"), {"GetMemoryPack"}, {}, HostModuleFile::MAXIMUM_DATA_BLOCK_SIZE + 32), 0, 0},
        {"fatal error", ModuleList(), good, 1, DVD_STATE_FATAL_ERROR},
        {"no disc", ModuleList(), good, 1, DVD_STATE_NO_DISK},
        {"wrong disc", ModuleList(), good, 2, DVD_STATE_WRONG_DISK},
        {"retry", ModuleList(), good, 1, DVD_STATE_RETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that "module missing" cannot find the module of the case
        // before it.
        TempFolder disc;
        disc.Write("Zarel3.sel", c.list);
        if (!c.module.empty())
            disc.Write("MemPack.rso", c.module);
        HostDisc::Get().SetRootFolder(disc.Path());
        HostDisc::Get().FailNextReads(c.failedReads, c.failure);
        EXPECT_FALSE(Register());
        EXPECT_FALSE(theFileSystem->AddMemoryPackIfPresent());
        UnregisterMemoryPackData();
        // Clears what a half-finished case may have left in the linker.
        HostRSOReset();
    }
}

TEST_F(MemoryPackTest, ReadsWholeUnitsAndWaitsOutABusyDrive)
{
    // 24 bytes of list and 9 zeros make 33, one more than a whole unit, so the read grows to 64.
    // The zeros must not disturb the list.
    m_disc.Write("Zarel3.sel", ModuleList() + std::string(9, '\0'));
    m_disc.Write("MemPack.rso", Module(PackOf("a.txt", "a")));
    UseDisc();
    // The drive answers busy for five polls, so the loader has to wait for the read to finish.
    HostDisc::Get().SetAsyncBusyPolls(5);
    EXPECT_TRUE(Register());
    // Asserted, not expected, because front() on an empty log is undefined.
    ASSERT_FALSE(HostDisc::Get().GetReadLog().empty());
    EXPECT_EQ(HostDisc::Get().GetReadLog().front().length, 64) << "a 33-byte file is read as 64 bytes";
    EXPECT_TRUE(theFileSystem->AddMemoryPackIfPresent());
}

TEST_F(MemoryPackTest, UnregisteringWithdrawsThePackAndANullBufferIsIgnored)
{
    // A null buffer counts as no pack even with a positive size.
    PlatformFileSystem::RegisterMemoryPackBuffer(nullptr, 100);
    EXPECT_FALSE(theFileSystem->AddMemoryPackIfPresent());

    m_disc.Write("Zarel3.sel", ModuleList());
    m_disc.Write("MemPack.rso", Module(PackOf("a.txt", "a")));
    UseDisc();
    EXPECT_TRUE(Register());
    UnregisterMemoryPackData();
    EXPECT_FALSE(theFileSystem->AddMemoryPackIfPresent()) << "the freed bytes are never mounted";
}

TEST_F(MemoryPackTest, TheFileSystemRetriesTheMemoryPackOnItsLoadingThread)
{
    // ThreadedLoadAfterStartup belongs to WiiFileSystem, so the cast relies on the fixture having
    // created one. The test calls it directly, which makes the order of events fixed.
    auto* fileSystem = static_cast<WiiFileSystem*>(theFileSystem.operator->());
    const std::string pack = PackOf("late.txt", "late");
    fileSystem->ThreadedLoadAfterStartup();
    EXPECT_FALSE(theFileSystem->DoesFileExist(QuilPath("GameDataPath", "late.txt")));
    PlatformFileSystem::RegisterMemoryPackBuffer(reinterpret_cast<const unsigned char*>(pack.data()),
                                                 static_cast<int>(pack.size()));
    // The call made before the pack was registered must not stop this one from mounting it, and
    // the second call must not mount it again.
    fileSystem->ThreadedLoadAfterStartup();
    fileSystem->ThreadedLoadAfterStartup();
    EXPECT_TRUE(theFileSystem->DoesFileExist(QuilPath("GameDataPath", "late.txt")));
    EXPECT_EQ(theFileSystem->FindFileTreeList(QuilPath("", "x"))->size(), 1u) << "mounted once";
}

TEST(ConsoleFileSystemFlagsTest, FlagsAndTheStorageErrorTextWorkBeforeStartup)
{
    // A plain object on the stack, never started up: the flags and the error text must not depend
    // on it.
    WiiFileSystem fileSystem;
    EXPECT_FALSE(fileSystem.GetIsLoading());
    EXPECT_FALSE(fileSystem.GetIsWriting());
    EXPECT_TRUE(fileSystem.GetIsSavingAllowed());
    EXPECT_TRUE(fileSystem.GetNANDErrorMessage().empty());

    fileSystem.SetIsWriting(true);
    fileSystem.SetIsLoading(true);
    EXPECT_TRUE(fileSystem.GetIsWriting());
    EXPECT_TRUE(fileSystem.GetIsLoading());
    fileSystem.SetIsWriting(false);
    EXPECT_FALSE(fileSystem.GetIsWriting());

    LocalizedString message;
    message += 'N';
    message += 'o';
    fileSystem.SetNANDErrorMessage(message);
    EXPECT_EQ(fileSystem.GetNANDErrorMessage(), message);
}
