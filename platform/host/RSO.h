#pragma once
#include <cstdint>

// Host stand-in for the console's module linker. A module is the bytes of a
// HostModuleFile read whole into memory; linking checks them against the
// number of bytes loaded (the console trusts the module's own header) and
// resolves its imports against the program's module list and the exports of
// the modules already linked.

// The first bytes of a loaded module.
struct RSOObjectHeader;
using RSOFunction = void (*)();
// The one export with code behind it.
using RSOGetMemoryPackFunction = void (*)(unsigned char** bytes, uint32_t* size);

// Accepts the program's module list ("QSEL"); it stays the caller's.
bool RSOListInit(const void* list, uint32_t size);
bool RSOLinkList(RSOObjectHeader* module, void* dataBlock, uint32_t size);
bool RSOUnLinkList(RSOObjectHeader* module);
bool RSOIsImportSymbolResolvedAll(const RSOObjectHeader* module);
// The export's address, or 0 when the module has none of that name.
uintptr_t RSOFindExportSymbolAddr(RSOObjectHeader* module, const char* name);

// True when the loaded bytes are a whole module whose header can be
// trusted; the console takes its header on trust, this PC checks it first.
bool RSOCheckModule(const RSOObjectHeader* module, uint32_t size);
// The header's data block size, read from a loaded module of at least 32
// bytes, before it is linked.
uint32_t RSOGetDataBlockSize(const RSOObjectHeader* module);
// Of a linked module: the data block as linked (null without one), and its
// prolog and epilog.
void* RSOGetDataBlock(const RSOObjectHeader* module);
RSOFunction RSOGetProlog(const RSOObjectHeader* module);
RSOFunction RSOGetEpilog(const RSOObjectHeader* module);

// Test hooks: how often prologs and epilogs ran, and a linker back to its
// state at start (no module list, nothing linked, counts at 0).
int HostRSOGetPrologRuns();
int HostRSOGetEpilogRuns();
void HostRSOReset();
