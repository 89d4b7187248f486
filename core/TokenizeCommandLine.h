#pragma once
#include <string>
#include <vector>

// Splits a command line into options. The result has even length: option
// name, argument text, option name, argument text, in the order of the line.
// An option is "-", a name up to the next whitespace, and argument pieces up
// to the next unquoted hyphen, joined by single blanks; quoted pieces lose
// their quotes. A malformed line is a fatal assertion report.
std::vector<std::string> TokenizeCommandLine(const char* line);

// Joins the program's arguments (the program path skipped) with blanks and
// splits the result as above; the grouping of separate arguments is lost.
std::vector<std::string> TokenizeCommandLine(int argc, const char** argv);
