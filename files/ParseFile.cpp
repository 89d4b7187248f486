#include "files/ParseFile.h"

#include "core/AssertionFailure.h"
#include "core/LogSystem.h"
#include "files/FileSystem.h"
#include "files/SyntaxErrorException.h"

#include <algorithm>
#include <vector>

namespace
{
const char* const DIRECTIVE = "#include";
const char* const BYTE_ORDER_MARK = "\xEF\xBB\xBF";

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

ParseFile::ParseFile(const QuilPath& path, ReportingType reportingType, PreprocessorMode mode)
    : ParseBuffer(path.GetStringVersion(), reportingType), m_path(path)
{
    if (!theFileSystem->DoesFileExist(path))
        return;
    m_file.Open(path, std::ios::in);
    LoadFileIntoBufferAndClose(mode);
}

ParseFile::~ParseFile() = default;

void ParseFile::LoadFileIntoBufferAndClose(PreprocessorMode mode)
{
    if (!m_file.IsOpen())
        return;
    std::string text = m_file.ReadIntoString();
    m_file.Close();
    if (text.compare(0, 3, BYTE_ORDER_MARK) == 0)
        text.erase(0, 3);
    SetBuffer(text);
    if (mode != PREPROCESS_INCLUDES)
        return;

    std::string failedName;
    bool success = false;
    try {
        success = ProcessIncludes(&failedName);
    } catch (SyntaxErrorException& error) {
        // Only a file that reports by exception gets here; its reader sees
        // nothing of the file but the error, so it names file and line.
        error.SetMessage("Syntax error occured on line number " + std::to_string(GetLineNum()) + " in file '" +
                         GetName() + "': \n" + error.GetMessage());
        error.Show();
    }
    QUIL_ASSERT(success, "ParseFile", "Failed to include file %s while parsing.", failedName.c_str());
}

bool ParseFile::ProcessIncludes(std::string* failedName)
{
    if (!IsValid())
        return false;
    const QuilPath directory = m_path.GetDirectoryPart();
    StripComments();
    Rewind();
    const ExpansionScope scope(m_path);

    for (int position = AdvanceUntil(DIRECTIVE); position != -1; position = AdvanceUntil(DIRECTIVE)) {
        const int lengthToName = GetLengthToToken("\"\r\n");
        // The name must open on the directive's own line; otherwise the span
        // to replace would end somewhere inside the following lines.
        if (GetLengthToToken("\"") != lengthToName)
            SyntaxError("Couldn't find expected token-word \"\"\".");
        ParseExpectedToken(std::string(DIRECTIVE));
        const std::string name = ParseQuotedString(false);
        // Each quote in the name was written as backslash and quote.
        const int writtenNameLength = static_cast<int>(name.size() + std::count(name.begin(), name.end(), '"'));

        const QuilPath includePath = directory / BasicPath<>(name);
        if (WouldRecurse(includePath)) {
            theLog->Printf(Rgba::RED, "Include of file '%s' in file '%s' forms a cycle or nests deeper than %d files.",
                           name.c_str(), GetName().c_str(), static_cast<int>(MAXIMUM_INCLUDE_DEPTH));
        } else {
            const ParseFile included(includePath, REPORT_FATAL, PREPROCESS_INCLUDES);
            if (included.IsValid()) {
                InsertBuffer(included, position, lengthToName + writtenNameLength + 2);
                continue;
            }
            theLog->Printf(Rgba::RED, "Could not find included file '%s' in file '%s'.", name.c_str(),
                           GetName().c_str());
        }
        if (failedName)
            *failedName = name;
        return false;
    }
    Rewind();
    return true;
}
