#include "platform/wii/MemoryPackModule.h"

#include "files/PlatformFileSystem.h"
#include "platform/host/DVD.h"
#include "platform/host/OSReport.h"
#include "platform/host/RSO.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace
{

using FileLoader = void* (*)(const char* name, uint32_t* size);

void* s_moduleList = nullptr;
RSOObjectHeader* s_module = nullptr;
bool s_hasRegisteredPack = false;

// Null when the heap cannot give it: the file it was for counts as one that
// could not be read.
void* AllocateAligned(uint32_t size)
{
    void* block = ::operator new(size, DVD_BUFFER_ALIGNMENT, std::nothrow);
    if (!block)
        OSReport("Not enough memory for %lu bytes of the memory pack module\n", static_cast<unsigned long>(size));
    return block;
}

void FreeAligned(void* block)
{
    ::operator delete(block, DVD_BUFFER_ALIGNMENT);
}

void DVDReadCallback(int32_t result, DVDFileInfo* fileInfo)
{
    OSReport("DVDReadAsync returned a code %ld while reading file of length %ld\n", static_cast<long>(result),
             static_cast<long>(fileInfo->length));
}

// Stands in for a missing export: reports and leaves the outputs alone.
void error_function(unsigned char**, uint32_t*)
{
    OSReport("Unresolved function\n");
}

// The whole file in a new 32-byte aligned buffer whose length is the file's
// rounded up to 32; size is the file's own length.
void* LoadFileFromDVD(const char* name, uint32_t* size)
{
    if (!name || !size)
        return nullptr;
    DVDFileInfo fileInfo;
    if (!DVDOpen(name, &fileInfo))
        return nullptr;
    const uint32_t length = (fileInfo.length + 31) & ~31u;
    if (length == 0) {
        DVDClose(&fileInfo);
        return nullptr;
    }
    void* buffer = AllocateAligned(length);
    if (!buffer) {
        DVDClose(&fileInfo);
        return nullptr;
    }
    DVDReadAsyncPrio(&fileInfo, buffer, static_cast<int32_t>(length), 0, DVDReadCallback, 2);
    for (;;) {
        switch (DVDGetCommandBlockStatus(&fileInfo.cb)) {
        case DVD_STATE_END:
            DVDClose(&fileInfo);
            *size = fileInfo.length;
            return buffer;
        case DVD_STATE_FATAL_ERROR:
        case DVD_STATE_NO_DISK:
        case DVD_STATE_WRONG_DISK:
        case DVD_STATE_RETRY:
            // A read given up on must never write into the freed buffer.
            DVDCancel(&fileInfo.cb);
            DVDClose(&fileInfo);
            FreeAligned(buffer);
            return nullptr;
        default:
            break;
        }
    }
}

RSOObjectHeader* LoadRso(const char* name, FileLoader loader)
{
    uint32_t size = 0;
    auto* module = static_cast<RSOObjectHeader*>(loader(name, &size));
    if (!module)
        return nullptr;
    // The header's sizes are believed only once the bytes are known to be
    // a whole module.
    if (!RSOCheckModule(module, size)) {
        OSReport("%s is not a whole module\n", name);
        FreeAligned(module);
        return nullptr;
    }
    const uint32_t dataBlockSize = RSOGetDataBlockSize(module);
    void* dataBlock = nullptr;
    if (dataBlockSize != 0) {
        dataBlock = AllocateAligned(dataBlockSize);
        if (!dataBlock) {
            FreeAligned(module);
            return nullptr;
        }
        std::memset(dataBlock, 0, dataBlockSize);
    }
    if (!RSOLinkList(module, dataBlock, size)) {
        if (dataBlock)
            FreeAligned(dataBlock);
        FreeAligned(module);
        return nullptr;
    }
    return module;
}
}

bool RegisterMemoryPackData()
{
    // Only ever called once in a run; a second call starts afresh.
    UnregisterMemoryPackData();
    if (s_moduleList) {
        FreeAligned(s_moduleList);
        s_moduleList = nullptr;
    }

    uint32_t listSize = 0;
    s_moduleList = LoadFileFromDVD("/Zarel3.sel", &listSize);
    if (s_moduleList && !RSOListInit(s_moduleList, listSize)) {
        FreeAligned(s_moduleList);
        s_moduleList = nullptr;
    }
    if (!s_moduleList)
        return false;

    s_module = LoadRso("/MemPack.rso", LoadFileFromDVD);
    if (!s_module)
        return false;
    if (!RSOIsImportSymbolResolvedAll(s_module))
        return false;

    RSOGetProlog(s_module)();
    auto getMemoryPack =
        reinterpret_cast<RSOGetMemoryPackFunction>(RSOFindExportSymbolAddr(s_module, "GetMemoryPack"));
    if (!getMemoryPack) {
        OSReport("\nUnabled to find symbol\n");
        getMemoryPack = error_function;
    }
    unsigned char* bytes = nullptr;
    uint32_t size = 0;
    getMemoryPack(&bytes, &size);
    if (size > 1) {
        PlatformFileSystem::RegisterMemoryPackBuffer(bytes, static_cast<int>(std::min<uint32_t>(size, INT_MAX)));
        s_hasRegisteredPack = bytes != nullptr;
    }
    RSOGetEpilog(s_module)();
    return true;
}

void UnregisterMemoryPackData()
{
    if (!s_module)
        return;
    void* dataBlock = RSOGetDataBlockSize(s_module) != 0 ? RSOGetDataBlock(s_module) : nullptr;
    RSOUnLinkList(s_module);
    if (s_hasRegisteredPack) {
        PlatformFileSystem::ForgetMemoryPackBuffer();
        s_hasRegisteredPack = false;
    }
    if (dataBlock)
        FreeAligned(dataBlock);
    FreeAligned(s_module);
    s_module = nullptr;
}
