/*
 * Turns a syntax error thrown by the buffer into a red log entry and an empty optional.
 */
#include "console/SyntaxErrorReport.h"

#include "core/LogSystem.h"
#include "files/ParseBuffer.h"
#include "files/SyntaxErrorException.h"

void LogSyntaxErrorReport(ParseBuffer& buffer, const std::string& message)
{
    theLog->Printf(Rgba::RED, "%s\n", buffer.DescribeSyntaxError(message).c_str());
}

std::optional<std::vector<std::string>> ReadArgumentWords(const std::string& text, int count)
{
    // Declared outside the try block, because the handler still needs the buffer to describe the
    // error.
    ParseBuffer buffer(text, "unnamed", ParseBuffer::REPORT_EXCEPTION);
    std::vector<std::string> words;
    try {
        for (int i = 0; i < count; ++i)
            words.push_back(buffer.ParseWord());
    } catch (const SyntaxErrorException& e) {
        LogSyntaxErrorReport(buffer, e.GetMessage());
        return std::nullopt;
    }
    return words;
}
