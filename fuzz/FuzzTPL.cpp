// libFuzzer target: the texture file loader, then the decoding of every
// level of every texture that the reader accepted, as the renderer does.
#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSaveTPL.h"
#include "platform/host/TPLFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageData image;
    if (!ImageDataLoadSaveTPL::LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz.tpl",
                                             image))
        return 0;
    TPLFile file;
    if (!file.Bind(image.GetPixels(), image.GetByteCount()))
        __builtin_trap();  // the loader accepted what the reader refuses
    std::vector<uint8_t> rgba;
    for (unsigned index = 0; index < file.GetTextureCount(); ++index)
        for (unsigned level = 0; level < file.Get(index)->levelCount; ++level) {
            uint32_t width = 0;
            uint32_t height = 0;
            file.DecodeLevel(index, level, rgba, width, height);
        }
    return 0;
}
