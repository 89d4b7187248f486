#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Splits a command line into options. The result has even length: option
// name, argument text, option name, argument text, in the order of the line.
// An option is "-", a name up to the next whitespace, and argument pieces up
// to the next unquoted hyphen, joined by single blanks; quoted pieces lose
// their quotes. A malformed line is a fatal assertion report.
std::vector<std::string> TokenizeCommandLine(const char* line);

// The longest joined command line the program takes: far more than any
// real one, small enough that its options fit the first memory region
// several times over.
constexpr size_t MAXIMUM_COMMAND_LINE_LENGTH = 64 * 1024;

// Joins the program's arguments (the program path skipped) with blanks and
// splits the result as above; the grouping of separate arguments is lost.
// A line longer than MAXIMUM_COMMAND_LINE_LENGTH is refused whole, with a
// red log line: no options.
std::vector<std::string> TokenizeCommandLine(int argc, const char** argv);
