#pragma once
#include <cstddef>

// The console operating system's arenas of its two memory regions. Each is
// reserved from the host on first use, with the size its environment variable
// gives, or the console's size when unset:
//   QUIL_MEM1_SIZE  first region,  default 24M
//   QUIL_MEM2_SIZE  second region, default 64M
// A size is a count of bytes, or a count followed by K, M or G (powers of 1024).
// A value that is not a size ends the program with a message naming the variable.

void* OSGetMEM1ArenaLo();
void* OSGetMEM1ArenaHi();
void OSSetMEM1ArenaLo(void* lo);

void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();
void OSSetMEM2ArenaLo(void* lo);

// Reads a size as the arena variables are written; false when the text is not
// one (empty, zero, another suffix, trailing characters, too large).
bool ParseArenaSize(const char* text, std::size_t& size);
