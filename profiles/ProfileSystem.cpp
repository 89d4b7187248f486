/*
 * Moves per-player data between the running subsystems and profile files, by way of a byte string
 * in memory. Loading has two stages: the file is read and its records are indexed by subsystem
 * name, then each chunk is given a copy of its own record. While the game starts, subsystem events
 * drive the second stage; afterwards LoadProfile drives it over every subsystem. Saving collects
 * all the records first and only then opens the file. Profiles that were not read in full are
 * remembered across loads, and WriteProfile consults that memory before it replaces a file.
 */
#include "profiles/ProfileSystem.h"

#include "core/ByteOrder.h"
#include "core/EventSystem.h"
#include "core/Factory.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/QuilException.h"
#include "core/SubsystemBaseParent.h"
#include "core/SubsystemManager.h"
#include "files/FileSystem.h"
#include "files/MemoryQuilFile.h"
#include "files/QuilFileBinary.h"
#include "platform/wii/WiiFileSystem.h"
#include "profiles/ProfileChunk.h"
#include "profiles/ProfileManager.h"
#include "profiles/ProfileUIMediator.h"
#include "ui/GameUI.h"

#include <istream>
#include <new>

template <>
void SubsystemBase<ProfileSystem>::SetDependencies()
{
    // Startup reads the profile list and the selected profile, so storage has to be up first; the
    // game UI is not touched until later.
    AddStartupRequirement(theFileSystem);
    AddUseRequirement(theGameUI);
}

Subsystem<ProfileSystem> theProfileSystem("The Profile System", UPDATE_QUEUE_SERVICES);

namespace
{
// Four bytes, most significant first: 1 becomes 00 00 00 01.
std::string Big32(uint32_t value)
{
    std::string bytes(4, '\0');
    ByteOrder::WriteBig32(bytes.data(), value);
    return bytes;
}

// Does no bounds check: the caller must have made sure that four bytes stand at this offset.
uint32_t ReadBig32At(const std::string& bytes, uint64_t at)
{
    return ByteOrder::ReadBig32(reinterpret_cast<const unsigned char*>(bytes.data() + at));
}

void ReportDamage(const std::string& profileName, uint64_t at, const std::string& what)
{
    theLog->Printf(Rgba::YELLOW, "Profile '%s' is damaged at byte %llu: %s\n", profileName.c_str(),
                   static_cast<unsigned long long>(at), what.c_str());
}

// Storage that did not take the file: the player is told on the screen,
// who would otherwise play on believing the progress kept.
void TellOfFailedSave()
{
    if (auto* fileSystem = dynamic_cast<WiiFileSystem*>(theFileSystem.operator->()))
        fileSystem->NoteFailedSave();
}

// The result may be empty, and callers must test it. A chunk lives for one operation only: what it
// reads goes into the subsystem's implementation, so nothing may be kept in the chunk between a
// load and a save.
std::unique_ptr<ProfileChunk> CreateChunk(const std::string& subsystemName)
{
    return std::unique_ptr<ProfileChunk>(Factory<ProfileChunk>::Create(subsystemName));
}
}

// The constructor and destructor are defined here because the header only forward-declares the
// manager and the mediator, and unique_ptr needs the complete types to destroy them.
ProfileSystem::ProfileSystem() = default;
ProfileSystem::~ProfileSystem() = default;

std::string ProfileSystem::GetProfileFileName(const std::string& profileName)
{
    return profileName + "." + PROFILE_FILE_EXT;
}

QuilPath ProfileSystem::GetProfilePath(const std::string& profileName)
{
    return QuilPath("ProfileDataPath", BasicPath<>(GetProfileFileName(profileName)));
}

bool ProfileSystem::IsSavingAllowed()
{
    // On a file system of another type the cast gives null, and saving counts as allowed.
    const auto* fileSystem = dynamic_cast<const WiiFileSystem*>(theFileSystem.operator->());
    return !fileSystem || fileSystem->GetIsSavingAllowed();
}

void ProfileSystem::Startup()
{
    // The order matters: the mediator works on the manager, the selected name comes from the
    // manager's list, and the handler is registered last so that the first request already finds
    // the records indexed.
    m_profileManager = std::make_unique<ProfileManager>(QuilPath("ProfileDataPath", BasicPath<>("")));
    m_profileUIMediator = std::make_unique<ProfileUIMediator>(*m_profileManager);
    ReadProfileChunkHeaders(GetSelectedProfileName());
    // Bound to this object, so a request after shutdown finds no handler.
    theEventSystem->Register("OnSubsystemStartupProfileRequested",
                             EventSlot(*this, [this](const NamedParams& params) { ReadSubsystemChunkEvent(params); }));
}

void ProfileSystem::PostThreadedLoadAfterStartup()
{
    // Must come before the flag is cleared: unread records are noted against the profile only
    // while it is open. The swap below releases the buffer, which clear() need not do.
    ReportUnreadChunks();
    m_isProfileOpen = false;
    std::string().swap(m_profileBytes);
    m_isStartupLoadingFinished = true;
}

void ProfileSystem::ReportUnreadChunks()
{
    bool isAnyUnread = false;
    for (const auto& [name, header] : m_chunkHeaders) {
        if (!header.hasBeenRead) {
            theLog->Printf(Rgba::YELLOW, "Chunk data found for subsystem '%s' which was not read.\n", name.c_str());
            isAnyUnread = true;
        }
    }
    // The next save would drop those records.
    if (isAnyUnread && m_isProfileOpen)
        NoteProfileReadInPart();
}

UnreadFileKeeper& ProfileSystem::GetKeeper(const std::string& profileName) const
{
    // try_emplace leaves an existing entry alone, so noting the same profile twice in a session
    // goes to the same keeper.
    return m_unreadProfiles.try_emplace(profileName, GetProfilePath(profileName), "").first->second;
}

void ProfileSystem::NoteProfileReadInPart()
{
    GetKeeper(m_openProfileName).NoteReadInPart();
}

void ProfileSystem::NoteProfileNotRead(const std::string& profileName)
{
    GetKeeper(profileName).NoteNotRead();
}

void ProfileSystem::PrepareForShutdown()
{
    // The mediator goes first because it uses the manager. From here on the selected name reads as
    // empty.
    m_profileUIMediator.reset();
    m_profileManager.reset();
}

void ProfileSystem::Shutdown()
{
    m_isProfileOpen = false;
    std::string().swap(m_profileBytes);
}

const std::string& ProfileSystem::GetSelectedProfileName() const
{
    static const std::string s_none;
    return m_profileManager ? m_profileManager->GetSelectedProfileName() : s_none;
}

bool ProfileSystem::InitializeProfile()
{
    // The defaults are set even when saving is off, so a false result does not mean that the
    // subsystems kept their old data.
    InitializeProfileChunks();
    if (!IsSavingAllowed())
        return false;
    return WriteProfile(GetSelectedProfileName());
}

bool ProfileSystem::LoadProfile()
{
    const bool ok = ReadProfileChunkHeaders(GetSelectedProfileName());
    // During start-up only the index is made here; each subsystem's chunk is read when its own
    // request event arrives.
    if (!m_isStartupLoadingFinished)
        return ok;
    for (SubsystemBaseParent* holder : theSubsystemManager.GetAllSubsystems()) {
        // Defaults go in before the read, so a subsystem with no record in this profile does not
        // keep the previous profile's data.
        InitializeProfileChunk(holder->GetSubsystemName());
        if (ok)
            ReadSubsystemChunk(holder->GetSubsystemName());
    }
    if (ok)
        ReportUnreadChunks();
    return ok;
}

bool ProfileSystem::SaveProfile()
{
    if (!IsSavingAllowed())
        return false;
    return WriteProfile(GetSelectedProfileName());
}

bool ProfileSystem::WriteProfile(const std::string& profileName) const
{
    if (!ProfileManager::IsValidProfileName(profileName))
        return false;
    const QuilPath path = GetProfilePath(profileName);
    const auto unread = m_unreadProfiles.find(profileName);
    // Only a profile noted as not fully read has an entry here. If its old file cannot be dealt
    // with first, the save is given up and that file is left as it is.
    if (unread != m_unreadProfiles.end() && !unread->second.PrepareToWrite())
        return false;
    std::string bytes = Big32(PROFILE_FILE_VERSION);
    // All records are built before the file is opened. A chunk that throws therefore ends the save
    // while the old file is still untouched, and no partial profile is written.
    try {
        for (SubsystemBaseParent* holder : theSubsystemManager.GetAllSubsystems())
            WriteSubsystemChunk(holder->GetSubsystemName(), path, bytes);
    } catch (const QuilException& error) {
        theLog->Printf(Rgba::RED, "Profile '%s' was not saved: %s\n", profileName.c_str(), error.GetMessage().c_str());
        return false;
    }

    QuilFileBinary file(path, std::ios_base::out);
    if (!file.IsOpen()) {
        theLog->Printf(Rgba::RED, "Profile '%s' was not saved: its file did not open for writing.\n",
                       profileName.c_str());
        TellOfFailedSave();
        return false;
    }
    file.Write(bytes.data(), static_cast<unsigned int>(bytes.size()));
    file.Close();
    // Tested after Close, so that an error raised while closing counts as a failed save too.
    if (file.GetStream().fail()) {
        theLog->Printf(Rgba::RED, "Profile '%s' was not saved: writing its file failed.\n", profileName.c_str());
        TellOfFailedSave();
        return false;
    }
    return true;
}

void ProfileSystem::WriteSubsystemChunk(const std::string& subsystemName, const QuilPath& path,
                                        std::string& bytes) const
{
    SubsystemImplementation* implementation = theSubsystemManager.GetSubsystemByName(subsystemName);
    const std::unique_ptr<ProfileChunk> chunk = CreateChunk(subsystemName);
    if (!implementation || !chunk)
        return;
    // The payload goes to memory first because its size stands before it in the record and is
    // known only once the chunk has written. The raw pointer is handed to the file object and used
    // here only while that object lives.
    auto* payloadFile = new MemoryQuilFile(path, std::ios_base::out | std::ios_base::binary);
    QuilFileBinary file(payloadFile);
    chunk->Write(*implementation, file);
    // Checked before anything is appended, so a failed chunk leaves no half record. WriteProfile
    // catches the exception and abandons the whole save.
    if (file.GetStream().fail())
        throw QuilException("chunk '" + subsystemName + "' could not be written", "Profile");
    const std::string payload = payloadFile->GetBytes();
    bytes += Big32(static_cast<uint32_t>(subsystemName.size()));
    bytes += subsystemName;
    bytes += Big32(chunk->GetVersionNumber());
    bytes += Big32(static_cast<uint32_t>(payload.size()));
    bytes += payload;
}

void ProfileSystem::OnGameStart()
{
    m_profileUIMediator->OnGameStart();
}

void ProfileSystem::OpenProfileForRead(const std::string& profileName)
{
    // The previous profile is dropped before any early return, so a name that cannot be opened
    // never leaves another profile's bytes marked as open.
    m_isProfileOpen = false;
    std::string().swap(m_profileBytes);
    if (!ProfileManager::IsValidProfileName(profileName))
        return;
    const QuilPath path = GetProfilePath(profileName);
    QuilFileBinary file(path, std::ios_base::in);
    if (!file.IsOpen()) {
        // There but unreadable (storage reported why): never written over.
        if (theFileSystem->DoesFileExist(path))
            NoteProfileNotRead(profileName);
        return;
    }
    file.ReadIntoString(m_profileBytes);
    m_openProfileName = profileName;
    m_isProfileOpen = true;
}

bool ProfileSystem::ReadProfileChunkHeaders(const std::string& profileName)
{
    ScanResult scan = SCAN_OF_ANOTHER_VERSION;
    try {
        OpenProfileForRead(profileName);
        m_chunkHeaders.clear();
        if (!m_isProfileOpen)
            return false;
        scan = ScanChunkHeaders(profileName, m_profileBytes, m_chunkHeaders);
    } catch (const std::bad_alloc&) {
        // The file's bytes and the index are both built inside the try, so either may run out of
        // memory. Whatever was gathered is released, and the load ends as if the profile could not
        // be opened.
        theLog->Printf(Rgba::RED, "Profile '%s' could not be read: it is too big for the game: there is not enough "
                                  "memory to read it.\n",
                       profileName.c_str());
        m_isProfileOpen = false;
        std::string().swap(m_profileBytes);
        m_chunkHeaders.clear();
        NoteProfileNotRead(profileName);
        return false;
    }
    // A damaged file still counts as loaded, since the records before the damage can be used. One
    // of another version does not, but both are noted before any later save.
    if (scan != SCAN_WHOLE)
        NoteProfileReadInPart();
    return scan != SCAN_OF_ANOTHER_VERSION;
}

ProfileSystem::ScanResult ProfileSystem::ScanChunkHeaders(const std::string& profileName, const std::string& bytes,
                                                          ChunkHeaders& headers)
{
    if (bytes.size() < 4) {
        ReportDamage(profileName, 0, "the file version is cut short");
        return SCAN_OF_ANOTHER_VERSION;
    }
    const uint32_t version = ReadBig32At(bytes, 0);
    if (version != PROFILE_FILE_VERSION) {
        theLog->Printf(Rgba::YELLOW, "Tried to read profile '%s' which is version '%u', current version is '%u'.\n",
                       profileName.c_str(), version, PROFILE_FILE_VERSION);
        return SCAN_OF_ANOTHER_VERSION;
    }
    uint64_t at = 4;
    // Ends the scan and leaves the headers found so far in the map.
    const auto damaged = [&](uint64_t record, const std::string& what) {
        ReportDamage(profileName, record, what);
        return SCAN_DAMAGED;
    };
    ScanResult result = SCAN_WHOLE;
    while (at < bytes.size()) {
        const uint64_t record = at;
        // Each check compares against the bytes that remain, not against a sum. The offset never
        // passes the end, so the subtraction cannot wrap, and a huge length from the file is
        // refused before it is used.
        if (bytes.size() - at < 4)
            return damaged(record, "a chunk name's length is cut short");
        const uint32_t nameLength = ReadBig32At(bytes, at);
        at += 4;
        if (nameLength == 0)
            return damaged(record, "a chunk has an empty name");
        if (nameLength > bytes.size() - at)
            return damaged(record, "a chunk name runs past the end of the file");
        const std::string name = bytes.substr(at, nameLength);
        at += nameLength;
        if (bytes.size() - at < 8)
            return damaged(record, "the version or size of chunk '" + name + "' is cut short");
        ChunkHeader header;
        header.version = ReadBig32At(bytes, at);
        header.size = ReadBig32At(bytes, at + 4);
        at += 8;
        if (header.size > bytes.size() - at)
            return damaged(record, "the data of chunk '" + name + "' runs past the end of the file");
        // For a first record named "Abc", the record starts at 4, the name at 8, the version at
        // 11, the size at 15 and the payload at 19. With a size of 10 the next record starts at
        // 29.
        header.position = at;
        at += header.size;
        // A name already in the map passes even when the map is full, so it is reported as a
        // duplicate and not as one record too many.
        if (headers.size() == MAXIMUM_RECORDS && !headers.contains(name))
            return damaged(record, "it holds more than " + std::to_string(MAXIMUM_RECORDS) + " records");
        // emplace does not replace, so the first record stays. The lengths are still sound, so the
        // scan goes on, but the result is no longer whole.
        if (!headers.emplace(name, header).second) {
            theLog->Printf(Rgba::YELLOW, "Duplicate profile chunk data for subsystem '%s' in profile '%s'\n",
                           name.c_str(), profileName.c_str());
            result = SCAN_DAMAGED;
        }
    }
    return result;
}

void ProfileSystem::ReadSubsystemChunkEvent(const NamedParams& params)
{
    std::string subsystemName;
    if (params.GetParam("Name", &subsystemName) != NamedParams::PARAM_FOUND)
        return;
    const std::string& profileName = GetSelectedProfileName();
    // Logged before the start-up test, so a late request against a closed profile is still
    // reported.
    if (!profileName.empty() && !m_isProfileOpen)
        theLog->Printf(Rgba::RED,
                       "Subsystem '%s' asked for profile chunk (current profile is '%s'), but the file is not open "
                       "for reading.\n",
                       subsystemName.c_str(), profileName.c_str());
    // Once running, the subsystems hold a profile's data: a late request
    // must not reset them.
    if (m_isStartupLoadingFinished)
        return;
    // Without a profile to read, a subsystem starts from a new profile's
    // defaults rather than from nothing.
    InitializeProfileChunk(subsystemName);
    if (!profileName.empty() && m_isProfileOpen)
        ReadSubsystemChunk(subsystemName);
}

void ProfileSystem::InitializeProfileChunk(const std::string& subsystemName)
{
    SubsystemImplementation* implementation = theSubsystemManager.GetSubsystemByName(subsystemName);
    const std::unique_ptr<ProfileChunk> chunk = CreateChunk(subsystemName);
    if (implementation && chunk)
        chunk->Initialize(*implementation);
}

void ProfileSystem::InitializeProfileChunks()
{
    for (SubsystemBaseParent* holder : theSubsystemManager.GetAllSubsystems())
        InitializeProfileChunk(holder->GetSubsystemName());
}

void ProfileSystem::ReadSubsystemChunk(const std::string& subsystemName)
{
    SubsystemImplementation* implementation = theSubsystemManager.GetSubsystemByName(subsystemName);
    const std::unique_ptr<ProfileChunk> chunk = CreateChunk(subsystemName);
    if (!implementation || !chunk)
        return;
    const auto found = m_chunkHeaders.find(subsystemName);
    if (found == m_chunkHeaders.end())
        return;
    ChunkHeader& header = found->second;
    // Set before the version test: a skipped record gets its own warning and must not be listed as
    // unread as well.
    header.hasBeenRead = true;
    if (header.version != chunk->GetVersionNumber()) {
        theLog->Printf(Rgba::YELLOW,
                       "Profile '%s' had old version of profile data for subsystem profile chunk '%s', skipping "
                       "read.\n",
                       m_openProfileName.c_str(), subsystemName.c_str());
        NoteProfileReadInPart();
        return;
    }
    if (!ReadChunkRecord(m_openProfileName, m_profileBytes, subsystemName, header, *chunk, *implementation))
        NoteProfileReadInPart();
}

bool ProfileSystem::ReadChunkRecord(const std::string& profileName, const std::string& bytes,
                                    const std::string& chunkName, const ChunkHeader& header, ProfileChunk& chunk,
                                    SubsystemImplementation& implementation)
{
    // The chunk sees its record alone, standing at the payload, so the size
    // field is where a reader expects it and a read cannot stray into the
    // next record.
    const uint64_t record = header.position - 12 - chunkName.size();
    const uint64_t payloadOffset = header.position - record;
    std::string problem;
    try {
        QuilFileBinary file(new MemoryQuilFile(GetProfilePath(profileName), std::ios_base::in | std::ios_base::binary,
                                               bytes.substr(record, payloadOffset + header.size)));
        file.SeekG(static_cast<int64_t>(payloadOffset), std::ios_base::beg);
        chunk.Read(implementation, file);
        // The copy ends with the payload, so reading too far fails the stream. Reading less than
        // the payload is not an error.
        if (file.GetStream().fail())
            problem = "chunk '" + chunkName + "' reads past its record";
    } catch (const QuilException& error) {
        problem = "chunk '" + chunkName + "' could not be read: " + error.GetMessage();
    } catch (const std::bad_alloc&) {
        problem = "chunk '" + chunkName + "' could not be read: it is too big for the game: there is not enough "
                  "memory to read it";
    }
    if (problem.empty())
        return true;
    ReportDamage(profileName, header.position, problem);
    // The chunk may have stored some values before it failed; the defaults replace that mixture.
    chunk.Initialize(implementation);
    return false;
}
