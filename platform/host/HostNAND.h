#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

// The internal storage of this PC. The title's home folder is the save
// folder (HostFolders::GetSaveFolder, read again at each NANDInit); the
// storage's "/tmp" is a hidden folder inside it, so that a move from there
// is a rename on one file system. The folders above the home folder can be
// tested but not changed; every other name is refused.
//
// Host entries that are no storage names (longer than 12 characters, such
// as the temporaries of safe writes and the "/tmp" folder) are not listed
// and cannot be reached.
//
// A file that NANDCreate makes is only a hidden note (CreationNote) until
// its first write ends and puts it in place; until then the storage shows
// it as an empty file. Init forgets the notes a program that died left, so
// that a new file appears whole or not at all.
//
// Tests make the storage misbehave: force the next results of any call,
// force the answer of the space check, make the rename that ends a safe
// write fail (as if the program died before it), and count the calls.
class HostNAND
{
public:
    enum Call
    {
        CALL_GET_TYPE,
        CALL_CREATE_DIR,
        CALL_READ_DIR,
        CALL_CREATE,
        CALL_DELETE,
        CALL_MOVE,
        CALL_OPEN,
        CALL_CLOSE,
        CALL_READ,
        CALL_WRITE,
        CALL_GET_LENGTH,
        CALL_SAFE_OPEN,
        CALL_SAFE_CLOSE,
        CALL_SAFE_CANCEL,
        CALL_CHECK,
    };

    static constexpr const char* HOME_FOLDER = "/title/00010000/5a524c33/data";
    static constexpr const char* TEMPORARY_FOLDER_NAME = ".storage-tmp-area";
    static constexpr const char* CREATION_NOTE_SUFFIX = ".being-created";

    static HostNAND& Get();
    HostNAND();

    // Takes the save folder from the environment again and makes it, with
    // the "/tmp" folder, if missing; forgets the creations left unfinished.
    void Init();
    std::filesystem::path GetSaveFolder() const;

    // What a storage name stands for on the host.
    struct Location
    {
        int32_t result = 0;  // NAND_RESULT_OK, or why the name is refused
        bool isAncestor = false;  // a folder above the home folder
        std::filesystem::path hostPath;
    };
    Location Resolve(const char* path) const;

    // The forced result of this call, if any was queued; counts the call.
    std::optional<int32_t> TakeForcedResult(Call call);
    std::optional<uint32_t> GetForcedCheckAnswer() const;
    // True once after FailNextRename.
    bool TakeRenameFailure();

    // Test hooks; ResetTestHooks undoes them all and clears the counts.
    void ForceResult(Call call, int32_t result, int times = 1);
    void ForceCheckAnswer(uint32_t answer);
    void FailNextRename();
    int GetCallCount(Call call) const;
    void ResetTestHooks();

    static bool IsStorageName(const std::string& name);
    // Hidden from listings, as the temporaries of safe writes are.
    static std::filesystem::path CreationNote(const std::filesystem::path& file);
    // The result code for a failed host call.
    static int32_t ResultFromErrno(int error);

private:
    static void ForgetUnfinishedCreations(const std::filesystem::path& folder);

    std::filesystem::path m_saveFolder;
    mutable std::mutex m_mutex;
    std::map<Call, std::deque<int32_t>> m_forcedResults;
    std::map<Call, int> m_callCounts;
    std::optional<uint32_t> m_forcedCheckAnswer;
    bool m_failNextRename = false;
};
