#include "console/SyntaxErrorReport.h"

#include "core/LogSystem.h"
#include "files/ParseBuffer.h"
#include "files/SyntaxErrorException.h"

void LogSyntaxErrorReport(ParseBuffer& buffer, const std::string& text, const std::string& message)
{
    // The same steps as the fatal report: the line number is taken first
    // (which skips whitespace), then the rest of that line from there.
    const int line = buffer.GetLineNumForReport();
    std::string occurredAt;
    std::string lineWas;
    {
        occurredAt = buffer.ParseStringToToken("\n", ParseBuffer::DONT_SKIP_WHITESPACE);
        std::size_t start = 0;
        for (int i = 1; i < line && start != std::string::npos; ++i) {
            start = text.find('\n', start);
            if (start != std::string::npos)
                ++start;
        }
        if (start != std::string::npos)
            lineWas = text.substr(start, text.find_first_of(std::string("\n\0", 2), start) - start);
    }
    theLog->Printf(Rgba::RED,
                   "Syntax error on line %d of buffer \"%s\":\n\nERROR: %s\n\nOCCURRED AT: \"%s\"\n\nLINE WAS: \"%s\"\n",
                   line, buffer.GetName().c_str(), message.c_str(), occurredAt.c_str(), lineWas.c_str());
}

std::optional<std::vector<std::string>> ReadArgumentWords(const std::string& text, int count)
{
    ParseBuffer buffer(text, "unnamed", ParseBuffer::REPORT_EXCEPTION);
    std::vector<std::string> words;
    try {
        for (int i = 0; i < count; ++i)
            words.push_back(buffer.ParseWord());
    } catch (const SyntaxErrorException& e) {
        LogSyntaxErrorReport(buffer, text, e.GetMessage());
        return std::nullopt;
    }
    return words;
}
