// libFuzzer target: the save banner's check at start-up, over a
// "banner.bin" of the input's bytes in a save folder of the target's own. A
// banner taken as whole must be one the game could have written: of the
// banner's length, with its signature; one not taken must be named damaged.
#include "FuzzSupport.h"

#include "files/FileSystem.h"
#include "platform/host/NAND.h"
#include "platform/wii/WiiNANDQuilFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
std::filesystem::path g_saveFolder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_saveFolder = FuzzSupport::MakeFolder("quil-fuzz-banner");
    setenv("QUIL_SAVE_DIR", g_saveFolder.c_str(), 1);
    NANDInit();
    // Where the check leaves its error text.
    theFileSystem.DoCreate();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ofstream(g_saveFolder / WiiNANDQuilFile::BANNER_FILE_NAME, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    bool damaged = false;
    const bool whole = WiiNANDQuilFile::DoesBannerExist(true, &damaged);
    if (whole == damaged)
        __builtin_trap();
    if (whole && (size != NANDBanner::SIZE || std::memcmp(data, NANDBanner::SIGNATURE, 4) != 0))
        __builtin_trap();
    return 0;
}
