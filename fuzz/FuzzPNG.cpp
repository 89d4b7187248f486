// libFuzzer target: the PNG decoder over untrusted bytes.
#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSavePNG.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageData image;
    ImageDataLoadSavePNG::Decode(std::string(reinterpret_cast<const char*>(data), size), "fuzz.png", image);
    return 0;
}
