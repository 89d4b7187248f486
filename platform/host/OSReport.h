#pragma once

// The console's debug output: here the standard error stream, written and
// flushed at once, so a line is never lost when the program ends.
void OSReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
