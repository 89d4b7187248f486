// libFuzzer target: the save banner's check at start-up, over a
// "banner.bin" in a save folder of the target's own: the input's bytes, and
// the input written over the start of a banner of the right length (zeros
// after it), so that the input's first bytes are tried as a banner's header
// whatever its length. A banner is taken as whole exactly when it is of the
// banner's length, whatever its header; one not taken must be named damaged.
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

void Check(const std::string& banner)
{
    std::ofstream(g_saveFolder / WiiNANDQuilFile::BANNER_FILE_NAME, std::ios::binary | std::ios::trunc) << banner;
    bool damaged = false;
    const bool whole = WiiNANDQuilFile::DoesBannerExist(true, &damaged);
    if (whole == damaged)
        __builtin_trap();
    if (whole != (banner.size() == NANDBanner::SIZE))
        __builtin_trap();
}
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
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    if (size < NANDBanner::SIZE)
        Check(bytes + std::string(NANDBanner::SIZE - size, '\0'));
    return 0;
}
