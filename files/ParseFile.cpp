#include "files/ParseFile.h"

#include "core/AssertionFailure.h"
#include "core/LogSystem.h"
#include "files/FileSystem.h"
#include "files/SyntaxErrorException.h"

#include <algorithm>
#include <map>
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
// The bytes of every file read for the outermost one so far, its own
// included, comments and all: its expanded text is never longer. Files that include each
// other twice over double the text at each level, so only a bound on the
// whole expansion keeps a few small files from taking the heap.
thread_local int64_t s_expandedBytes = 0;
// Once one include has passed the bound, no later one is read: each would
// cost a file's opening and a report, thousands of times over.
thread_local bool s_isBoundPassed = false;
// The includes already expanded in full for the outermost file, with the
// bytes read for each (its own includes' among them). A file included again
// gives the same text and is not read again: opening a file costs far more
// than copying its text, and files that include each other twice over would
// open thousands before the bound stops them. It counts again as it was read.
struct ExpandedInclude
{
    std::string text;
    int64_t bytesRead;
};
thread_local std::map<QuilPath, ExpandedInclude> s_expandedIncludes;

// Counts that many more bytes of text unless they would pass the limit.
bool FitsTheBound(int64_t size, int64_t limit)
{
    if (s_isBoundPassed || size > limit - s_expandedBytes) {
        s_isBoundPassed = true;
        return false;
    }
    s_expandedBytes += size;
    return true;
}

class ExpansionScope
{
public:
    explicit ExpansionScope(const QuilPath& path)
    {
        if (s_filesBeingExpanded.empty())
            s_expandedIncludes.clear();
        s_filesBeingExpanded.push_back(path);
    }
    ~ExpansionScope()
    {
        s_filesBeingExpanded.pop_back();
        if (s_filesBeingExpanded.empty())
            s_expandedIncludes.clear();
    }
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

ParseFile::ParseFile(const QuilPath& path, ReportingType reportingType, PreprocessorMode mode, SizeLimit limit,
                     FailedInclude failedInclude)
    : ParseBuffer(path.GetStringVersion(), reportingType),
      m_memoryScope(path.GetStringVersion(), theFileSystem->IsModFile(path)), m_path(path), m_limit(limit),
      m_failedInclude(failedInclude)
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
        const int line = GetLineNumForReport();
        if (m_failedInclude == FailedInclude::STOPS_THE_LOAD) {
            theLog->Printf(Rgba::RED, "Syntax error on line %d of '%s': %s", line, GetNameForMessages().c_str(),
                           error.GetMessage().c_str());
            std::string message = error.GetMessage();
            if (!message.empty() && message.back() == '.')
                message.pop_back();
            StopTheLoad("line " + std::to_string(line) + ": " + message);
            return;
        }
        // Only a file that reports by exception gets here; its reader sees
        // nothing of the file but the error, so it names file and line.
        error.SetMessage("Syntax error occured on line number " + std::to_string(line) + " in file '" + GetName() +
                         "': \n" + error.GetMessage());
        error.Show();
    } catch (const std::bad_alloc&) {
        char why[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(why, sizeof why, "there is not enough memory to read it");
        StopTheLoad(std::string("it is too big for the game: ") + why);
        // A mod's file is named by its reader, with what the game goes
        // without: a line here would tell the modder twice.
        m_isModFileLeftOut = IsModFile();
        if (!m_isModFileLeftOut)
            theLog->Printf(Rgba::RED, "ERROR: '%s' could not be read: %s.\n", GetNameForMessages().c_str(),
                           m_readFailure.c_str());
        return;
    }
    if (!success && m_failedInclude == FailedInclude::STOPS_THE_LOAD) {
        theLog->Printf(Rgba::RED, "Failed to include file %s while parsing. (line %d of %s)", failedName.c_str(),
                       m_failedIncludeLine, GetNameForMessages().c_str());
        // Why, unless it is simply not there.
        StopTheLoad("line " + std::to_string(m_failedIncludeLine) + ": Failed to include file " + failedName +
                    " while parsing" + (m_failedIncludeProblem.empty() ? "" : ": " + m_failedIncludeProblem));
        return;
    }
    QUIL_ASSERT(success, "ParseFile", "Failed to include file %s while parsing. (line %d of %s)",
                failedName.c_str(), m_failedIncludeLine, GetNameForMessages().c_str());
}

std::string ParseFile::DescribeExpansionBound() const
{
    return "with it the text would be more than the " + std::to_string(m_limit.bytes) + " bytes " + m_limit.kind +
           " may hold, and no later include is read";
}

void ParseFile::StopTheLoad(const std::string& why)
{
    m_readFailure = why;
    ClearBuffer();
    m_wasReadInFull = false;
}

bool ParseFile::ReadText(std::string& text)
{
    const int64_t size = m_file.GetSize();
    m_bytesRead = std::max<int64_t>(size, 0);
    if (size > m_limit.bytes) {
        m_readFailure = "it holds " + std::to_string(size) + " bytes, more than the " +
                        std::to_string(m_limit.bytes) + " " + m_limit.kind + " may hold";
        theLog->Printf(Rgba::RED, "ERROR: '%s' was not read: %s.\n", GetNameForMessages().c_str(),
                       m_readFailure.c_str());
        return false;
    }
    // An include: the file that holds it reports the refusal with its line.
    if (!s_filesBeingExpanded.empty() && !FitsTheBound(size, m_limit.bytes)) {
        m_readFailure = DescribeExpansionBound();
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
    if (s_filesBeingExpanded.empty()) {
        // Comments count: the bound is on what is read, not what is kept.
        s_expandedBytes = std::max(m_bytesRead, static_cast<int64_t>(GetText().size()));
        s_isBoundPassed = false;
    }
    const int64_t bytesBefore = s_expandedBytes;
    StripComments();
    Rewind();
    const ExpansionScope scope(m_path);
    const bool isPlayersFile = IsPlayersFile();
    // An include's own failures reach this file as an include not loaded,
    // unless they end the program.
    const ReportingType includedReporting = isPlayersFile ? GetReportingType()
                                            : m_failedInclude == FailedInclude::STOPS_THE_LOAD ? REPORT_EXCEPTION
                                                                                               : REPORT_FATAL;
    // The expanded text is built beside the file's own, which the search
    // goes on in: each include is copied once, and lines are the file's own.
    std::string expanded;
    std::size_t copied = 0;

    for (int position = AdvanceUntil(DIRECTIVE); position != -1; position = AdvanceUntil(DIRECTIVE)) {
        const int line = GetLineNumForReport();
        const std::string_view text = GetText();
        expanded.append(text.substr(copied, static_cast<std::size_t>(position) - copied));
        copied = static_cast<std::size_t>(position);
        std::string name;
        try {
            const int lengthToName = GetLengthToToken("\"\r\n");
            // The name must open on the directive's own line; otherwise the
            // span to replace would end somewhere inside the following lines.
            if (GetLengthToToken("\"") != lengthToName)
                SyntaxError("Couldn't find expected token-word \"\"\".");
            ParseExpectedToken(std::string(DIRECTIVE));
            name = ParseQuotedString(false);
            // Each quote in the name was written as backslash and quote.
            copied += static_cast<std::size_t>(lengthToName) + name.size() +
                      static_cast<std::size_t>(std::count(name.begin(), name.end(), '"')) + 2;
        } catch (const SyntaxErrorException& error) {
            if (!isPlayersFile)
                throw;
            theLog->Printf(Rgba::RED, "Syntax error on line %d of '%s': %s The include was skipped.\n", line,
                           GetNameForMessages().c_str(), error.GetMessage().c_str());
            m_wasReadInFull = false;
            copied = std::min(text.find('\n', copied), text.size());
            MoveTo(copied);
            continue;
        }

        // The first include refused for the bound was reported; a data file's
        // load ended there.
        if (s_isBoundPassed) {
            m_wasReadInFull = false;
            continue;
        }
        std::string problem = CheckIncludeName(name, isPlayersFile);
        // An include refused for one of its own includes says so itself.
        bool isNestedFailure = false;
        if (problem.empty()) {
            const QuilPath includePath = directory / BasicPath<>(name);
            const auto done = s_expandedIncludes.find(includePath);
            if (WouldRecurse(includePath)) {
                problem = "it forms a cycle or nests deeper than " + std::to_string(MAXIMUM_INCLUDE_DEPTH) + " files";
            } else if (done != s_expandedIncludes.end()) {
                if (FitsTheBound(done->second.bytesRead, m_limit.bytes)) {
                    expanded.append(done->second.text);
                    continue;
                }
                problem = DescribeExpansionBound();
            } else {
                const int64_t bytesBefore = s_expandedBytes;
                const ParseFile included(includePath, includedReporting, PREPROCESS_INCLUDES, m_limit,
                                         m_failedInclude);
                if (included.IsValid()) {
                    const std::string_view text = included.GetText();
                    if (included.WasReadInFull())
                        s_expandedIncludes.emplace(includePath,
                                                   ExpandedInclude{std::string(text), s_expandedBytes - bytesBefore});
                    else
                        m_wasReadInFull = false;
                    expanded.append(text);
                    continue;
                }
                problem = included.GetReadFailure();
                isNestedFailure = included.m_failedIncludeLine != 0;
                if (problem.empty())
                    problem = theFileSystem->DescribeNoFile(includePath);
                if (problem.empty())
                    problem = NOT_FOUND;
            }
        }
        if (isPlayersFile) {
            theLog->Printf(Rgba::RED, "ERROR: Line %d of '%s': the include of '%s' was skipped: %s.\n", line,
                           GetNameForMessages().c_str(), name.c_str(), problem.c_str());
            m_wasReadInFull = false;
            continue;
        }
        if (problem == NOT_FOUND)
            theLog->Printf(Rgba::RED, "Could not find included file '%s' in file '%s'.", name.c_str(),
                           GetName().c_str());
        else
            theLog->Printf(Rgba::RED, "Include of file '%s' in file '%s' was refused on line %d: %s.", name.c_str(),
                           GetName().c_str(), line, problem.c_str());
        m_failedIncludeLine = line;
        m_includedBytes = s_expandedBytes - bytesBefore;
        m_failedIncludeProblem = problem == NOT_FOUND || isNestedFailure ? std::string() : problem;
        if (failedName)
            *failedName = name;
        return false;
    }
    if (copied > 0) {
        expanded.append(GetText().substr(copied));
        SetBuffer(expanded);
    }
    m_includedBytes = s_expandedBytes - bytesBefore;
    Rewind();
    return true;
}
