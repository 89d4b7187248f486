#pragma once
#include "FileTestSupport.h"

#include "core/Application.h"
#include "files/LocalizedStringTable.h"
#include "files/PlatformFileSystem.h"
#include "platform/host/HostDisc.h"
#include "platform/host/HostNAND.h"
#include "platform/host/HostTimeBase.h"
#include "platform/host/NAND.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace StorageTestSupport
{
using FileTestSupport::TempFolder;

// An application that runs nothing; it holds the game description that the
// save banner shows and the list of errors the file system reports.
class TestApplication : public Application
{
public:
    TestApplication()
    {
        SetGameDescription("Zarel 3", "Brindlecap", "1.0", 1);
        theApplication = this;
    }
    ~TestApplication() override { theApplication = nullptr; }

protected:
    bool PlatformStartup() override { return true; }
    int PlatformRunMainLoop() override { return 0; }
    void PlatformRunFrame() override {}
};

// Internal storage over a fresh save folder, its test hooks undone before
// and after, and the disc back at its default (the repository, which holds
// the banner pictures) afterwards.
class StorageFolders
{
public:
    StorageFolders()
    {
        if (const char* previous = getenv("QUIL_SAVE_DIR"))
            m_previousSaveFolder = previous;
        setenv("QUIL_SAVE_DIR", m_save.Path().c_str(), 1);
        NANDInit();
        HostNAND::Get().ResetTestHooks();
    }
    ~StorageFolders()
    {
        HostNAND::Get().ResetTestHooks();
        HostDisc::Get().ResetTestHooks();
        HostDisc::Get().SetRootFolder(HostDisc::GetDefaultRootFolder());
        delete LocalizedStringTable::s_localeStringTable;
        LocalizedStringTable::s_localeStringTable = nullptr;
        if (m_previousSaveFolder.empty())
            unsetenv("QUIL_SAVE_DIR");
        else
            setenv("QUIL_SAVE_DIR", m_previousSaveFolder.c_str(), 1);
    }
    StorageFolders(const StorageFolders&) = delete;
    StorageFolders& operator=(const StorageFolders&) = delete;

    const TempFolder& Save() const { return m_save; }
    static std::string Home(const std::string& name) { return std::string(HostNAND::HOME_FOLDER) + "/" + name; }

private:
    TempFolder m_save;
    std::string m_previousSaveFolder;
};

// Bytes of no meaning, the same for the same seed.
inline std::string RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// The 60 Hz TV's frame, and the frames the storage notices stand on it.
constexpr double NTSC_FRAME_SECONDS = 1001.0 / 60000.0;
constexpr int NTSC_NOTICE_FRAMES = 600;

// What the frames of the game show of the application's errors, in virtual
// time: the text of the first error listed, and how many frames in a row
// list one, from the first frame that does. Each frame is the file system's
// update (the game's other subsystems list none), then the time base moved
// on by one frame of `frameSeconds`. At most `limit` frames run.
struct ErrorFrames
{
    std::string text;
    int frames = 0;
};

inline ErrorFrames RunFramesWhileAnErrorShows(PlatformFileSystem& fileSystem, Application& application,
                                              double frameSeconds, int limit = 4000)
{
    const bool wasVirtual = HostTimeBase::IsVirtualTime();
    HostTimeBase::SetVirtualTime(true);
    const auto step = static_cast<int64_t>(std::llround(frameSeconds * HostTimeBase::TICKS_PER_SECOND));
    ErrorFrames shown;
    for (int frame = 0; frame < limit; ++frame) {
        fileSystem.Update();
        const Application::Error* error = application.GetErrorFromList();
        if (!error && shown.frames > 0)
            break;
        if (error && shown.frames++ == 0)
            shown.text = error->m_message.GetStringVersion();
        HostTimeBase::AdvanceVirtualTicks(step);
    }
    HostTimeBase::SetVirtualTime(wasVirtual);
    return shown;
}

// Checks in a child process (whose statics the parent never sees): a failed
// check is printed and the child ends with 1, otherwise with 0.
class ChildChecks
{
public:
    void True(bool condition, const std::string& what)
    {
        if (!condition) {
            std::fprintf(stderr, "CHECK FAILED: %s\n", what.c_str());
            m_failed = true;
        }
    }
    [[noreturn]] void Exit() const { std::exit(m_failed ? 1 : 0); }

private:
    bool m_failed = false;
};
}
