/*
 * Keeps a registry of linked modules, keyed by the address of their loaded bytes, together with
 * the program's symbol names. RSOListInit must succeed before RSOLinkList accepts a module; after
 * that, imports and exports are looked up by name. Module code is not run from the file: prologs
 * and epilogs are shared counters, and the one export leads to a host function. A single
 * non-recursive mutex guards the registry, so a function that takes it must not be called while it
 * is held.
 */
#include "platform/host/RSO.h"

#include "core/ByteOrder.h"
#include "platform/host/HostModuleFile.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace
{
const char GET_MEMORY_PACK[] = "GetMemoryPack";

struct LinkedModule
{
    HostModuleFile m_file;
    void* m_dataBlock;
};

struct Linker
{
    std::mutex m_mutex;
    // Empty until a module list is accepted; a later list replaces the names of the earlier one.
    std::optional<std::set<std::string>> m_programSymbols;
    std::map<const RSOObjectHeader*, LinkedModule> m_modules;
    int m_prologRuns = 0;
    int m_epilogRuns = 0;
};

Linker& GetLinker()
{
    static Linker linker;
    return linker;
}

bool HasExport(const HostModuleFile& file, const std::string& name)
{
    return std::find(file.m_exports.begin(), file.m_exports.end(), name) != file.m_exports.end();
}

void Prolog()
{
    std::lock_guard lock(GetLinker().m_mutex);
    ++GetLinker().m_prologRuns;
}

void Epilog()
{
    std::lock_guard lock(GetLinker().m_mutex);
    ++GetLinker().m_epilogRuns;
}

// Symbol names are unique among linked modules, so the pack is that of the
// module that exports this function.
void GetMemoryPack(unsigned char** bytes, uint32_t* size)
{
    // When no linked module exports the function, both outputs keep the values the caller gave
    // them.
    Linker& linker = GetLinker();
    std::lock_guard lock(linker.m_mutex);
    for (const auto& [header, module] : linker.m_modules) {
        if (HasExport(module.m_file, GET_MEMORY_PACK)) {
            *bytes = const_cast<unsigned char*>(module.m_file.m_pack);
            *size = module.m_file.m_packSize;
            return;
        }
    }
}

// The caller must hold the linker's mutex, and may use the result only while it does, since
// unlinking destroys the entry.
const LinkedModule* FindLinked(const RSOObjectHeader* module)
{
    const auto found = GetLinker().m_modules.find(module);
    return found == GetLinker().m_modules.end() ? nullptr : &found->second;
}
}

bool RSOListInit(const void* list, uint32_t size)
{
    const auto file = HostModuleFile::Parse(static_cast<const unsigned char*>(list), size);
    if (!file || !file->m_isModuleList)
        return false;
    Linker& linker = GetLinker();
    std::lock_guard lock(linker.m_mutex);
    // The names are copied into the set, so lookups do not depend on the parsed file.
    linker.m_programSymbols.emplace(file->m_exports.begin(), file->m_exports.end());
    return true;
}

bool RSOLinkList(RSOObjectHeader* module, void* dataBlock, uint32_t size)
{
    const auto file = HostModuleFile::Parse(reinterpret_cast<const unsigned char*>(module), size);
    if (!file || file->m_isModuleList)
        return false;
    Linker& linker = GetLinker();
    std::lock_guard lock(linker.m_mutex);
    // Refuses a module when no list was accepted, or when the same address is already linked.
    if (!linker.m_programSymbols || linker.m_modules.count(module))
        return false;
    // All checks come before the insertion, so a refused module leaves the linker unchanged. At
    // most one linked module can export GetMemoryPack at a time.
    for (const std::string& name : file->m_exports) {
        // An export needs code behind it and a name no other module took.
        if (name != GET_MEMORY_PACK)
            return false;
        for (const auto& linked : linker.m_modules) {
            if (HasExport(linked.second.m_file, name))
                return false;
        }
    }
    // A block passed for a module whose header asks for none is dropped, so RSOGetDataBlock
    // returns null for it.
    linker.m_modules.emplace(module, LinkedModule{*file, file->m_dataBlockSize ? dataBlock : nullptr});
    return true;
}

bool RSOUnLinkList(RSOObjectHeader* module)
{
    Linker& linker = GetLinker();
    std::lock_guard lock(linker.m_mutex);
    return linker.m_modules.erase(module) != 0;
}

bool RSOIsImportSymbolResolvedAll(const RSOObjectHeader* module)
{
    Linker& linker = GetLinker();
    std::lock_guard lock(linker.m_mutex);
    const LinkedModule* linked = FindLinked(module);
    if (!linked)
        return false;
    // Worked out afresh on each call, so unlinking another module can turn the answer false. A
    // module's own exports do not satisfy its imports, and one without imports is resolved.
    for (const std::string& name : linked->m_file.m_imports) {
        bool found = linker.m_programSymbols && linker.m_programSymbols->count(name);
        for (const auto& other : linker.m_modules)
            found = found || (&other.second != linked && HasExport(other.second.m_file, name));
        if (!found)
            return false;
    }
    return true;
}

uintptr_t RSOFindExportSymbolAddr(RSOObjectHeader* module, const char* name)
{
    std::lock_guard lock(GetLinker().m_mutex);
    const LinkedModule* linked = FindLinked(module);
    if (!linked || !name || !HasExport(linked->m_file, name))
        return 0;
    // Linking admits no other export name, so one address answers every successful lookup.
    return reinterpret_cast<uintptr_t>(&GetMemoryPack);
}

bool RSOCheckModule(const RSOObjectHeader* module, uint32_t size)
{
    const auto file = HostModuleFile::Parse(reinterpret_cast<const unsigned char*>(module), size);
    return file && !file->m_isModuleList;
}

uint32_t RSOGetDataBlockSize(const RSOObjectHeader* module)
{
    // Bytes 8 to 11 hold the size with the highest byte first: 00 00 01 00 reads as 256.
    return ByteOrder::ReadBig32(reinterpret_cast<const unsigned char*>(module) + 8);
}

void* RSOGetDataBlock(const RSOObjectHeader* module)
{
    std::lock_guard lock(GetLinker().m_mutex);
    const LinkedModule* linked = FindLinked(module);
    return linked ? linked->m_dataBlock : nullptr;
}

// The same function serves any module, linked or not; the argument is not looked at.
RSOFunction RSOGetProlog(const RSOObjectHeader* module)
{
    return &Prolog;
}

RSOFunction RSOGetEpilog(const RSOObjectHeader* module)
{
    return &Epilog;
}

int HostRSOGetPrologRuns()
{
    std::lock_guard lock(GetLinker().m_mutex);
    return GetLinker().m_prologRuns;
}

int HostRSOGetEpilogRuns()
{
    std::lock_guard lock(GetLinker().m_mutex);
    return GetLinker().m_epilogRuns;
}

void HostRSOReset()
{
    Linker& linker = GetLinker();
    std::lock_guard lock(linker.m_mutex);
    linker.m_programSymbols.reset();
    linker.m_modules.clear();
    linker.m_prologRuns = 0;
    linker.m_epilogRuns = 0;
}
