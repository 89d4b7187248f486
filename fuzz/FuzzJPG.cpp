// libFuzzer target: the JPEG decoder over untrusted bytes.
#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSaveJPG.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageData image;
    ImageDataLoadSaveJPG::Decode(std::string(reinterpret_cast<const char*>(data), size), "fuzz.jpg", image);
    return 0;
}
