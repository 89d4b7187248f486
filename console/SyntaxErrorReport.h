#pragma once
#include <optional>
#include <string>
#include <vector>

class ParseBuffer;

// Command strings, command-line arguments and archive lines are typed or
// written by people: a quote left open in one of them must not end the
// program, as the tokenizer's fatal report would. Readers of such text use
// REPORT_EXCEPTION and hand the error here, which logs the tokenizer's own
// report in red (line, buffer name, message, where it happened and the
// line) and lets the caller skip the rest of that text. It reads nothing
// more, so a line too long to read gives its report all the same.
void LogSyntaxErrorReport(ParseBuffer& buffer, const std::string& message);

// The first count words of an argument text (ParseWord: a run of non-blank
// characters, or a quoted string without its quotes; missing words are
// empty), read by a buffer named "unnamed". A syntax error is reported as
// above and gives no words.
std::optional<std::vector<std::string>> ReadArgumentWords(const std::string& text, int count);
