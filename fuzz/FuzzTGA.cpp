// libFuzzer target: the TGA decoder over untrusted bytes.
#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSaveTGA.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// Each input gets a stream and an image of its own, so one run's bytes cannot colour the next, and
// Decode's return ends it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    ImageData image;
    ImageDataLoadSaveTGA::Decode(stream, "fuzz.tga", image);
    return 0;
}
