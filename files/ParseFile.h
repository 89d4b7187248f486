#pragma once
#include "files/ParseBuffer.h"
#include "files/QuilFileText.h"
#include "files/QuilPath.h"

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
// A missing include (or one that would include a file already being
// expanded) stops the load through the assertion report; a half-expanded
// text is never handed on.
class ParseFile : public ParseBuffer
{
public:
    enum PreprocessorMode
    {
        PREPROCESS_NONE = 0,
        PREPROCESS_INCLUDES = 1,
    };

    // A file that does not exist leaves the buffer not valid, silently: the
    // caller decides what that means.
    ParseFile(const QuilPath& path, ReportingType reportingType, PreprocessorMode mode);
    ~ParseFile() override;

    const QuilPath& GetFileNameWithPath() const { return m_path; }

    void LoadFileIntoBufferAndClose(PreprocessorMode mode);
    // False for a buffer that is not valid, or at the first include that
    // cannot be loaded, whose name as written goes to failedName.
    bool ProcessIncludes(std::string* failedName);

private:
    QuilPath m_path;
    QuilFileText m_file;
};
