#include "files/ParseFile.h"

#include "core/AssertionFailure.h"
#include "core/LogSystem.h"
#include "files/FileSystem.h"
#include "files/SyntaxErrorException.h"

#include <algorithm>
#include <new>
#include <vector>

namespace
{
const char* const DIRECTIVE = "#include";
const char* const BYTE_ORDER_MARK = "\xEF\xBB\xBF";
const char* const NOT_FOUND = "it was not found";

// Trees do not resolve "." or "..", but a folder link can make the same file
// reachable under ever longer names; the depth limit ends that too.
constexpr std::size_t MAXIMUM_INCLUDE_DEPTH = 64;

// The files whose includes this thread is expanding, outermost first. Loading
// threads parse files at the same time, each with its own chain.
thread_local std::vector<QuilPath> s_filesBeingExpanded;

class ExpansionScope
{
public:
    explicit ExpansionScope(const QuilPath& path) { s_filesBeingExpanded.push_back(path); }
    ~ExpansionScope() { s_filesBeingExpanded.pop_back(); }
    ExpansionScope(const ExpansionScope&) = delete;
    ExpansionScope& operator=(const ExpansionScope&) = delete;
};

bool WouldRecurse(const QuilPath& path)
{
    if (s_filesBeingExpanded.size() >= MAXIMUM_INCLUDE_DEPTH)
        return true;
    return std::any_of(s_filesBeingExpanded.begin(), s_filesBeingExpanded.end(), [&path](const QuilPath& open) {
        return open.GetBasePath() == path.GetBasePath() && open.GetStringVersion() == path.GetStringVersion();
    });
}
}

ParseFile::ParseFile(const QuilPath& path, ReportingType reportingType, PreprocessorMode mode, SizeLimit limit)
    : ParseBuffer(path.GetStringVersion(), reportingType), m_path(path), m_limit(limit)
{
    if (!theFileSystem->DoesFileExist(path))
        return;
    m_file.Open(path, std::ios::in);
    // The tree that failed to open it has said why.
    if (!m_file.IsOpen()) {
        m_wasReadInFull = false;
        m_readFailure = "it could not be opened";
    }
    LoadFileIntoBufferAndClose(mode);
}

ParseFile::~ParseFile() = default;

std::string ParseFile::GetNameForMessages() const
{
    return theFileSystem->GetNameForMessages(m_path);
}

void ParseFile::LoadFileIntoBufferAndClose(PreprocessorMode mode)
{
    if (!m_file.IsOpen())
        return;
    std::string failedName;
    bool success = false;
    try {
        std::string text;
        const bool isRead = ReadText(text);
        m_file.Close();
        if (!isRead) {
            m_wasReadInFull = false;
            return;
        }
        if (text.compare(0, 3, BYTE_ORDER_MARK) == 0)
            text.erase(0, 3);
        CutAtNul(text);
        SetBuffer(text);
        if (mode != PREPROCESS_INCLUDES)
            return;
        success = ProcessIncludes(&failedName);
    } catch (SyntaxErrorException& error) {
        // Only a file that reports by exception gets here; its reader sees
        // nothing of the file but the error, so it names file and line.
        error.SetMessage("Syntax error occured on line number " + std::to_string(GetLineNumForReport()) +
                         " in file '" + GetName() + "': \n" + error.GetMessage());
        error.Show();
    } catch (const std::bad_alloc&) {
        m_readFailure = "there is not enough memory for it";
        theLog->Printf(Rgba::RED, "ERROR: '%s' could not be read: %s.\n", GetNameForMessages().c_str(),
                       m_readFailure.c_str());
        ClearBuffer();
        m_wasReadInFull = false;
        return;
    }
    QUIL_ASSERT(success, "ParseFile", "Failed to include file %s while parsing. (line %d of %s)",
                failedName.c_str(), m_failedIncludeLine, GetNameForMessages().c_str());
}

bool ParseFile::ReadText(std::string& text)
{
    const int64_t size = m_file.GetSize();
    if (size > m_limit.bytes) {
        m_readFailure = "it holds " + std::to_string(size) + " bytes, more than the " +
                        std::to_string(m_limit.bytes) + " " + m_limit.kind + " may hold";
        theLog->Printf(Rgba::RED, "ERROR: '%s' was not read: %s.\n", GetNameForMessages().c_str(),
                       m_readFailure.c_str());
        return false;
    }
    // A short read has been logged and gives no text.
    m_file.ReadIntoString(text);
    if (size <= 0 || !text.empty())
        return true;
    m_readFailure = "it could not be read";
    return false;
}

void ParseFile::CutAtNul(std::string& text)
{
    const std::size_t nul = text.find('\0');
    if (nul == std::string::npos)
        return;
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
    theLog->Printf(Rgba::RED, "Syntax error on line %d of '%s': a NUL byte, which no text file holds; the rest of the "
                              "file was not read.\n",
                   line, GetNameForMessages().c_str());
    text.resize(nul);
    m_wasReadInFull = false;
}

bool ParseFile::IsPlayersFile() const
{
    return theFileSystem->IsPlayersFile(m_path);
}

std::string ParseFile::CheckIncludeName(const std::string& name, bool isPlayersFile) const
{
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return "a name with \"..\" would leave the folder of the file";
        start = end + 1;
    }
    // Data files may start a name with a slash (it is dropped); a player's
    // file that does so most likely means a file elsewhere on the computer.
    if (isPlayersFile && !name.empty() && (name.front() == '/' || name.front() == '\\'))
        return "an absolute name cannot be included";
    return std::string();
}

bool ParseFile::ProcessIncludes(std::string* failedName)
{
    if (!IsValid())
        return false;
    const QuilPath directory = m_path.GetDirectoryPart();
    StripComments();
    Rewind();
    const ExpansionScope scope(m_path);
    const bool isPlayersFile = IsPlayersFile();
    const ParseBuffer nothing(std::string(), GetName(), REPORT_EXCEPTION);
    // Lines the splices added, so that messages name the line of the file.
    int splicedLineFeeds = 0;

    for (int position = AdvanceUntil(DIRECTIVE); position != -1; position = AdvanceUntil(DIRECTIVE)) {
        const int line = GetLineNumForReport() - splicedLineFeeds;
        std::string name;
        int spanLength = 0;
        try {
            const int lengthToName = GetLengthToToken("\"\r\n");
            // The name must open on the directive's own line; otherwise the
            // span to replace would end somewhere inside the following lines.
            if (GetLengthToToken("\"") != lengthToName)
                SyntaxError("Couldn't find expected token-word \"\"\".");
            ParseExpectedToken(std::string(DIRECTIVE));
            name = ParseQuotedString(false);
            // Each quote in the name was written as backslash and quote.
            spanLength = lengthToName + static_cast<int>(name.size() + std::count(name.begin(), name.end(), '"')) + 2;
        } catch (const SyntaxErrorException& error) {
            if (!isPlayersFile)
                throw;
            theLog->Printf(Rgba::RED, "Syntax error on line %d of '%s': %s The include was skipped.\n", line,
                           GetNameForMessages().c_str(), error.GetMessage().c_str());
            m_wasReadInFull = false;
            const std::string_view text = GetText();
            const std::size_t lineEnd = std::min(text.find('\n', static_cast<std::size_t>(position)), text.size());
            InsertBuffer(nothing, position, static_cast<int>(lineEnd) - position);
            continue;
        }

        std::string problem = CheckIncludeName(name, isPlayersFile);
        if (problem.empty()) {
            const QuilPath includePath = directory / BasicPath<>(name);
            if (WouldRecurse(includePath)) {
                problem = "it forms a cycle or nests deeper than " + std::to_string(MAXIMUM_INCLUDE_DEPTH) + " files";
            } else {
                const ParseFile included(includePath, isPlayersFile ? GetReportingType() : REPORT_FATAL,
                                         PREPROCESS_INCLUDES, m_limit);
                if (included.IsValid()) {
                    if (!included.WasReadInFull())
                        m_wasReadInFull = false;
                    const std::string_view text = included.GetText();
                    splicedLineFeeds += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
                    InsertBuffer(included, position, spanLength);
                    continue;
                }
                problem = included.WasReadInFull() ? NOT_FOUND : "it could not be read";
            }
        }
        if (isPlayersFile) {
            theLog->Printf(Rgba::RED, "ERROR: Line %d of '%s': the include of '%s' was skipped: %s.\n", line,
                           GetNameForMessages().c_str(), name.c_str(), problem.c_str());
            m_wasReadInFull = false;
            InsertBuffer(nothing, position, spanLength);
            continue;
        }
        if (problem == NOT_FOUND)
            theLog->Printf(Rgba::RED, "Could not find included file '%s' in file '%s'.", name.c_str(),
                           GetName().c_str());
        else
            theLog->Printf(Rgba::RED, "Include of file '%s' in file '%s' was refused: %s.", name.c_str(),
                           GetName().c_str(), problem.c_str());
        m_failedIncludeLine = line;
        if (failedName)
            *failedName = name;
        return false;
    }
    Rewind();
    return true;
}
