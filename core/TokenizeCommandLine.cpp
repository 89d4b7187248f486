/*
 * Turns a command line into a flat list of name and argument pairs, read through a ParseBuffer.
 * The outer loop takes one option per round: it checks the hyphen, reads the name, then gathers
 * argument pieces up to the next hyphen or the end, which it leaves for the following round. The
 * argc version measures the arguments, then refuses them or joins them for the other version, so
 * both split by the same rules.
 */
#include "core/TokenizeCommandLine.h"

#include "core/AssertionFailure.h"
#include "core/LogSystem.h"
#include "files/ParseBuffer.h"

#include <cctype>
#include <cstring>

namespace
{
const char* const WHITESPACE = " \t\n\r\v\f";

void AppendPiece(std::string& arguments, const std::string& piece)
{
    // An empty quoted piece still adds the blank: after "a" it gives "a ", but as the first piece
    // it adds nothing.
    if (!arguments.empty())
        arguments += ' ';
    arguments += piece;
}
}

std::vector<std::string> TokenizeCommandLine(const char* line)
{
    std::vector<std::string> options;
    if (!line || !*line)
        return options;

    ParseBuffer buffer(line, "unnamed", ParseBuffer::REPORT_FATAL);
    for (;;) {
        {
            const unsigned char token = static_cast<unsigned char>(buffer.AdvanceToNextToken());
            // Tested before the hyphen check, since blanks after the last option lead here with no
            // hyphen to find.
            if (buffer.IsAtEndOfFile(ParseBuffer::DONT_SKIP_WHITESPACE))
                return options;
            QUIL_ASSERT(token == '-', "TokenizeCommandLine",
                        "Command line arguments \"%s\" invalid; each command must begin with a hypen ('-') "
                        "character.",
                        line);
            buffer.ParseExpectedToken('-');
        }

        const std::string name = buffer.ParseStringToToken(WHITESPACE, ParseBuffer::DONT_SKIP_WHITESPACE);
        {
            // The character after the hyphen: the name's first, or the whitespace that ended an empty name.
            const bool atEnd = buffer.IsAtEndOfFile(ParseBuffer::DONT_SKIP_WHITESPACE);
            // Unsigned because std::isspace is undefined for negative values other than EOF.
            const unsigned char token = !name.empty() ? static_cast<unsigned char>(name[0]) : (atEnd ? '\0' : ' ');
            QUIL_ASSERT(!std::isspace( token ), "TokenizeCommandLine",
                        "Command line arguments \"%s\" invalid; commands must begin with a hypen ('-') character, "
                        "with no whitespace directly following the hyphen (e.g. \"-command\", not \"- command\").",
                        line);
            QUIL_ASSERT(token != '\"', "TokenizeCommandLine",
                        "Command line arguments \"%s\" invalid; commands must begin with a hypen ('-') character, "
                        "and command names may not be in quotes (e.g. -command, not -\"command\").",
                        line);
        }

        std::string arguments;
        for (;;) {
            buffer.AdvanceToNextToken();
            // An unquoted hyphen inside a word also ends the piece: "-map a-b" gives "map", "a",
            // "b", "".
            const std::string piece = buffer.ParseStringToToken(" \"-", ParseBuffer::DONT_SKIP_WHITESPACE);
            if (!piece.empty())
                AppendPiece(arguments, piece);
            const char next = buffer.AdvanceToNextToken();
            if (next == '-' || next == '\0')
                break;
            if (next == '"')
                AppendPiece(arguments, buffer.ParseQuotedString(false));
        }
        options.push_back(name);
        options.push_back(arguments);
    }
}

std::vector<std::string> TokenizeCommandLine(int argc, const char** argv)
{
    size_t length = 0;
    // Counts the joining blanks too: "-a" and "bc" give 2 + 1 + 2 = 5.
    for (int i = 1; i < argc; ++i)
        length += std::strlen(argv[i]) + (i > 1 ? 1 : 0);
    // Checked before the join, so an oversized line is never built.
    if (length > MAXIMUM_COMMAND_LINE_LENGTH) {
        theLog->Printf(Rgba::RED,
                       "The command line is %zu bytes long, more than the %zu it may be; none of its %d "
                       "arguments is used.\n",
                       length, MAXIMUM_COMMAND_LINE_LENGTH, argc - 1);
        return {};
    }
    std::string line;
    line.reserve(length);
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return TokenizeCommandLine(line.c_str());
}
