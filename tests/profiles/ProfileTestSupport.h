#pragma once
#include "tests/files/StorageTestSupport.h"

#include "core/ByteOrder.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"
#include "core/SubsystemManager.h"
#include "core/UnicodeString.h"
#include "files/LocalizedString.h"
#include "files/QuilFileBinary.h"
#include "platform/wii/WiiNANDFileTree.h"
#include "profiles/ProfileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

namespace ProfileTestSupport
{
// The text a string-table key gives.
inline std::string Local(const std::string& key)
{
    LocalizedString text;
    text.LocalizeAndSet(key);
    return UnicodeString(text).GetStringVersion();
}

// A subsystem with one text of profile data and counts of what its chunk did.
class TextData : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}

    std::string m_text = "constructed";
    int m_writes = 0;
    int m_reads = 0;
};
class AlphaData : public TextData
{
};
class BetaData : public TextData
{
};

// "Alpha" at version 1, "Beta" at version 2 (defined with their chunks).
extern Subsystem<AlphaData> g_alpha;
extern Subsystem<BetaData> g_beta;

inline std::string Big32(uint32_t value)
{
    std::string bytes(4, '\0');
    ByteOrder::WriteBig32(bytes.data(), value);
    return bytes;
}

inline std::string Record(const std::string& name, uint32_t version, const std::string& payload)
{
    return Big32(static_cast<uint32_t>(name.size())) + name + Big32(version) +
           Big32(static_cast<uint32_t>(payload.size())) + payload;
}

// A test chunk's payload: the text as a counted string, nothing when empty.
inline std::string Text(const std::string& text)
{
    return text.empty() ? std::string() : Big32(static_cast<uint32_t>(text.size())) + text;
}

inline std::string File(const std::string& alpha, const std::string& beta)
{
    return Big32(1) + Record("Alpha", 1, Text(alpha)) + Record("Beta", 2, Text(beta));
}

// Internal storage with "ProfileDataPath" on its "Profiles" folder, the two
// test subsystems created, and the profile system made on demand.
class ProfileTest : public FileTestSupport::FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        theFileSystem->AddFileTree(
            "ProfileDataPath",
            new WiiNANDFileTree("ProfileDataPath", NativePath(std::string(HostNAND::HOME_FOLDER) + "/Profiles"), true));
        theSubsystemManager.RequestSubsystems({&g_alpha, &g_beta});
        theSubsystemManager.CreateSystems();
    }
    void TearDown() override
    {
        if (theProfileSystem.DoesExist()) {
            theProfileSystem->PrepareForShutdown();
            theProfileSystem->Shutdown();
            theProfileSystem.DoDestroy();
        }
        theSubsystemManager.DestroySystems();
        FileSystemTest::TearDown();
    }

    void Start() { theProfileSystem.DoCreate(), theProfileSystem->Startup(); }
    static void RequestChunks()
    {
        g_alpha->LoadProfileData();
        g_beta->LoadProfileData();
    }
    static void FinishLoading() { theProfileSystem->PostThreadedLoadAfterStartup(); }
    // Started, every chunk asked for and loading finished, as in a run.
    void StartAndLoad()
    {
        Start();
        RequestChunks();
        FinishLoading();
    }

    void Put(const std::string& name, const std::string& bytes) const { m_folders.Save().Write("Profiles/" + name, bytes); }
    // A file larger than storage reads, written a piece at a time: the test
    // program's memory is the engine's first region.
    void PutLarger(const std::string& name, const std::string& start) const
    {
        Put(name, start);
        std::ofstream file(m_folders.Save().Path() / "Profiles" / name, std::ios::binary | std::ios::app);
        const std::string piece(64 * 1024, 'x');
        for (int i = 0; i <= 64; ++i)
            file << piece;
    }
    uintmax_t SizeOf(const std::string& name) const
    {
        return std::filesystem::file_size(m_folders.Save().Path() / "Profiles" / name);
    }
    std::string Saved(const std::string& name) const { return m_folders.Save().Read("Profiles/" + name); }
    bool Exists(const std::string& name) const
    {
        return std::filesystem::exists(m_folders.Save().Path() / "Profiles" / name);
    }

    StorageTestSupport::StorageFolders m_folders;
};

// The names of the given events as they are fired, for one test.
class EventRecorder : public EventTrackable
{
public:
    explicit EventRecorder(const std::vector<std::string>& eventNames)
    {
        for (const std::string& name : eventNames)
            theEventSystem->Register(name, EventSlot(*this, [this, name](const NamedParams& params) {
                                         m_fired.push_back(name);
                                         m_last[name] = params;
                                     }));
    }

    std::vector<std::string> m_fired;
    std::map<std::string, NamedParams> m_last;
};

inline std::string GetText(const NamedParams& params, const std::string& name)
{
    std::string text;
    params.GetParam(name, &text);
    return text;
}
}
