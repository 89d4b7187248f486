#pragma once
#include "core/DataFileMemory.h"
#include "files/ParseBuffer.h"
#include "files/QuilFileText.h"
#include "files/QuilPath.h"

#include <cstdint>
#include <string>

// A token buffer over a whole file. Every definition file is opened this way.
// The buffer is named after the path's relative text (no root), so syntax
// errors name the file as the data author knows it.
//
// With PREPROCESS_INCLUDES comments are stripped and every
//     #include "name"
// (exact lower-case bytes, the quoted name on the same line) is replaced by
// the text of the named file, itself expanded first. The name is relative to
// the folder of the file holding the directive and stays under its root.
// Directives are found anywhere outside comments, even inside quoted data.
// After expansion the buffer is one combined text: syntax errors name the top
// file and lines of the combined text.
//
// Names that leave the including file's folder ("..") are refused before
// any tree sees them. In a file of the game's data, an include that cannot
// be loaded (missing, refused, a cycle, deeper than 64 files) stops the load
// through the assertion report, naming the file on this computer and the
// line; a half-expanded text is never handed on. A reader that can go on
// without the file (a level's) asks for STOPS_THE_LOAD instead: the same red
// lines, and the buffer is not valid, with the place and the fault as its
// read failure. In a file the player can write (a root with a writable tree:
// the save folder) such an include, or one with an absolute name or a
// malformed directive, is reported with file and line and skipped, and the
// rest of the file is read.
//
// A text file larger than its kind's limit is refused before anything is
// allocated for it; one that cannot be read (a read failure, or memory
// running out while it is read: too big for the game) is reported the same
// way and leaves the buffer not valid, but for a mod's file that the memory
// refused, which its reader names (IsModFileLeftOut). Every byte read for one file's
// includes counts against the same limit, together with every byte of the
// file itself, comments included: the include that would pass it is refused
// as a missing one is. An include that is there but no file (a folder, a
// pipe, a device) is refused saying so, with its line; only one that is not
// there at all is "not found". A NUL byte is reported with file and line,
// and the text ends there.
class ParseFile : public ParseBuffer
{
public:
    static constexpr int64_t MAXIMUM_TEXT_FILE_SIZE = 2 * 1024 * 1024;

    // The most a kind of file may hold, and the kind as a refusal names it.
    struct SizeLimit
    {
        int64_t bytes;
        const char* kind;
    };
    static constexpr SizeLimit TEXT_FILE_LIMIT{MAXIMUM_TEXT_FILE_SIZE, "a text file"};

    enum PreprocessorMode
    {
        PREPROCESS_NONE = 0,
        PREPROCESS_INCLUDES = 1,
    };

    // What an include that cannot be loaded does to a file of the game's
    // data; the includes of a player's file are skipped either way.
    enum class FailedInclude
    {
        ENDS_THE_PROGRAM,
        STOPS_THE_LOAD,
    };

    // A file that does not exist leaves the buffer not valid, silently: the
    // caller decides what that means.
    // A file over the limit is refused unread: a kind whose every file is
    // small (a level) takes a limit of its own, so that a damaged one does
    // not fill the heap a level in play needs.
    ParseFile(const QuilPath& path, ReportingType reportingType, PreprocessorMode mode,
              SizeLimit limit = TEXT_FILE_LIMIT, FailedInclude failedInclude = FailedInclude::ENDS_THE_PROGRAM);
    ~ParseFile() override;

    const QuilPath& GetFileNameWithPath() const { return m_path; }

    void LoadFileIntoBufferAndClose(PreprocessorMode mode);
    // False for a buffer that is not valid, or at the first include that
    // cannot be loaded, whose name as written goes to failedName.
    bool ProcessIncludes(std::string* failedName);
    // What ProcessIncludes read for the includes: every file's bytes as
    // read, comments included, and an include given again by its text.
    int64_t GetIncludedBytes() const { return m_includedBytes; }

    // False when the file exists but not all of it was read: it could not
    // be opened or read, it was too large, it held a NUL byte, or one of its
    // includes was skipped. A reader that writes such a file back must keep
    // the old one first.
    bool WasReadInFull() const { return m_wasReadInFull; }
    // Why a file that exists gave no text ("it holds 3000000 bytes, more
    // than ...", "line 3: Failed to include file x.txt while parsing"), for
    // a reader's own report; empty when it was read or does not exist.
    const std::string& GetReadFailure() const { return m_readFailure; }
    // The file as the player finds it on this computer.
    std::string GetNameForMessages() const;
    // Whether the file is a mod's (PlatformFileSystem::IsModFile).
    bool IsModFile() const { return m_memoryScope.IsModFile(); }
    // A mod's file whose text the memory had no room for (the mods' part
    // full, say): not named here. Its reader names it once, with what the
    // game goes without and the read failure's why.
    bool IsModFileLeftOut() const { return m_isModFileLeftOut; }

private:
    bool ReadText(std::string& text);
    // Why an include was refused for the text its includer would then hold.
    std::string DescribeExpansionBound() const;
    // No text, and why, for the reader to refuse the file with.
    void StopTheLoad(const std::string& why);
    void CutAtNul(std::string& text);
    bool IsPlayersFile() const;
    // The reason a name as written may not be included, or empty.
    std::string CheckIncludeName(const std::string& name, bool isPlayersFile) const;

    // What is built while the file is read counts as the file's.
    DataFileMemory::Scope m_memoryScope;
    QuilPath m_path;
    SizeLimit m_limit;
    FailedInclude m_failedInclude;
    QuilFileText m_file;
    bool m_wasReadInFull = true;
    bool m_isModFileLeftOut = false;
    // The file's size as read, before its comments were stripped.
    int64_t m_bytesRead = 0;
    std::string m_readFailure;
    int m_failedIncludeLine = 0;
    int64_t m_includedBytes = 0;
    // Why that include was refused, for the reader's report; empty when it
    // is not there or one of its own includes failed (its lines say so).
    std::string m_failedIncludeProblem;
};
