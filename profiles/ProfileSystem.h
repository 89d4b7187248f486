#pragma once
// Every subsystem's per-player data, one file per profile under
// "ProfileDataPath": a 32-bit file version, then one record per subsystem
// that registered a ProfileChunk under its own name, in the order the
// subsystems were requested (name, chunk version, payload size, payload).
//
// A profile file is outside data. It is read whole, its records are checked
// against the bytes there before anything is taken from them, and each
// chunk reads only its own record: a damaged record ends the scan, a chunk
// that reads past its record goes back to its defaults, and either is logged
// with the byte where the damage lies. A profile is put together in memory
// and reaches storage in one safe write, so a failed save keeps the old file
// whole and reports false.
//
// A profile file that was not read in full (of another version, damaged, a
// chunk skipped, left unread or too big for the memory the game has while it
// is read, or not readable at all) is never written
// over unseen: before its first write it is kept as "<name>.bad" (see
// UnreadFileKeeper). While the subsystems start, each one that asks for its
// chunk starts from a new profile's defaults when no profile can be read,
// so no subsystem is left without profile data.
#include "core/EventTrackable.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"
#include "files/UnreadFileKeeper.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class NamedParams;
class ProfileChunk;
class ProfileManager;
class ProfileUIMediator;
class QuilPath;

class ProfileSystem : public SubsystemImplementation, public EventTrackable
{
public:
    static constexpr const char* PROFILE_FILE_EXT = "prf";
    static constexpr uint32_t PROFILE_FILE_VERSION = 1;
    // A handful of subsystems keep a record each; a file of more is damaged
    // (each record found costs memory until the end of start-up).
    static constexpr size_t MAXIMUM_RECORDS = 64;

    struct ChunkHeader
    {
        uint64_t position = 0;  // of the payload, from the start of the file
        uint32_t size = 0;
        uint32_t version = 0;
        bool hasBeenRead = false;
    };
    using ChunkHeaders = std::map<std::string, ChunkHeader>;

    enum ScanResult
    {
        SCAN_OF_ANOTHER_VERSION,  // nothing was taken from the file
        SCAN_DAMAGED,             // the records before the damage were taken
        SCAN_WHOLE,
    };

    ProfileSystem();
    ~ProfileSystem() override;

    // Reads the list of profiles and the selected profile's records, and
    // starts answering the subsystems' requests for their chunks.
    void Startup() override;
    void ThreadedLoadAfterStartup() override {}
    // Names the records nobody asked for; from now on LoadProfile reads
    // every chunk itself.
    void PostThreadedLoadAfterStartup() override;
    void PrepareForShutdown() override;
    void Shutdown() override;
    void Update() override {}

    // Every chunk's defaults, then the selected profile written with them
    // (false when saving is not allowed).
    bool InitializeProfile();
    // False when the file is missing or of another version; the chunks then
    // hold their defaults.
    bool LoadProfile();
    bool SaveProfile();
    bool WriteProfile(const std::string& profileName) const;
    void OnGameStart();

    static std::string GetProfileFileName(const std::string& profileName);
    static QuilPath GetProfilePath(const std::string& profileName);
    // False when saving is off (storage had no room at start-up).
    static bool IsSavingAllowed();

    // The records of a whole profile file, checked against its length.
    // Damage, duplicates (of which the first is kept) and records past
    // MAXIMUM_RECORDS (the scan ends there) are logged.
    static ScanResult ScanChunkHeaders(const std::string& profileName, const std::string& bytes,
                                       ChunkHeaders& headers);
    // One scanned record read by its chunk; a chunk that fails (memory running
    // out while it reads among the failures) is logged as
    // damage, given its defaults again, and the answer is false.
    static bool ReadChunkRecord(const std::string& profileName, const std::string& bytes, const std::string& chunkName,
                                const ChunkHeader& header, ProfileChunk& chunk, SubsystemImplementation& implementation);

    ProfileManager& GetProfileManager() { return *m_profileManager; }
    ProfileUIMediator& GetProfileUIMediator() { return *m_profileUIMediator; }
    const ChunkHeaders& GetChunkHeaders() const { return m_chunkHeaders; }

private:
    void OpenProfileForRead(const std::string& profileName);
    bool ReadProfileChunkHeaders(const std::string& profileName);
    void ReadSubsystemChunkEvent(const NamedParams& params);
    void InitializeProfileChunk(const std::string& subsystemName);
    void InitializeProfileChunks();
    void ReadSubsystemChunk(const std::string& subsystemName);
    // Names the records of the open profile that no chunk read.
    void ReportUnreadChunks();
    // The open profile will be kept before it is written (see
    // UnreadFileKeeper).
    void NoteProfileReadInPart();
    void NoteProfileNotRead(const std::string& profileName);
    UnreadFileKeeper& GetKeeper(const std::string& profileName) const;
    // Appends the subsystem's record to the file being put together.
    void WriteSubsystemChunk(const std::string& subsystemName, const QuilPath& path, std::string& bytes) const;
    const std::string& GetSelectedProfileName() const;

    ChunkHeaders m_chunkHeaders;
    std::unique_ptr<ProfileManager> m_profileManager;
    std::unique_ptr<ProfileUIMediator> m_profileUIMediator;
    // The profile open for reading, whole.
    bool m_isProfileOpen = false;
    std::string m_openProfileName;
    std::string m_profileBytes;
    bool m_isStartupLoadingFinished = false;
    // The profiles not read in full this session, by file name; a write,
    // const to its callers, keeps the old file first.
    mutable std::map<std::string, UnreadFileKeeper> m_unreadProfiles;
};

extern Subsystem<ProfileSystem> theProfileSystem;
