/*
 * Turns a console texture file into image data without decoding it. Both loading overloads gather
 * the bytes of the file and pass them to LoadFromBytes, which checks them, takes the size from the
 * first texture's header and hands the byte copy to the image. Saving is not supported and fails.
 */
#include "graphics/ImageDataLoadSaveTPL.h"

#include "core/AssertionFailure.h"
#include "core/FactoryRegistrator.h"
#include "core/LogSystem.h"
#include "files/FileSystem.h"
#include "files/QuilFile.h"
#include "files/QuilFileBinary.h"
#include "graphics/ImageData.h"
#include "platform/host/TPLFile.h"

#include <cstring>

namespace
{
ImageDataLoadSave* CreateTPLLoader() { return new ImageDataLoadSaveTPL; }
FactoryRegistrator<ImageDataLoadSave> g_tplRegistrator("tpl", CreateTPLLoader);
}

// The image is touched only after the checks have passed, so a refused file leaves it as it was.
// Empty input is refused without a message; the other refusals are logged under the given name.
bool ImageDataLoadSaveTPL::LoadFromBytes(const std::string& bytes, const std::string& name, ImageData& out)
{
    if (bytes.empty())
        return false;
    ImageData::PixelArray copy(bytes.begin(), bytes.end());
    TPLFile file;
    if (!file.Bind(copy.data(), copy.size())) {
        theLog->Printf(Rgba::RED, "ImageDataLoadSaveTPL : '%s' is not a usable texture file: %s\n", name.c_str(),
                       file.GetError().c_str());
        return false;
    }
    // The texture is decoded to four bytes a texel when first drawn.
    const TPLTextureHeader* texture = file.Get(0);
    // Widened to 64 bits before multiplying: 40000 by 40000 texels need 6,400,000,000 bytes, which
    // would wrap in 32 bits and could slip under the limit.
    const uint64_t decodedBytes = uint64_t(texture->width) * texture->height * 4;
    if (decodedBytes > ImageData::MAX_BYTE_COUNT) {
        theLog->Printf(Rgba::RED,
                       "ImageDataLoadSaveTPL : '%s' is too large (%u by %u pixels): decoded it would take %llu "
                       "bytes, more than the %u a picture may\n",
                       name.c_str(), unsigned(texture->width), unsigned(texture->height),
                       static_cast<unsigned long long>(decodedBytes), ImageData::MAX_BYTE_COUNT);
        return false;
    }
    out.Init(0, IMAGE_DATA_TPL, texture->width, texture->height);
    out.TakePixels(copy);
    return true;
}

bool ImageDataLoadSaveTPL::LoadFile(const QuilPath& path, ImageData& out)
{
    std::string bytes;
    unsigned int size = 0;
    theFileSystem->ReadIntoBuffer(path, bytes, size);
    if (size == 0)
        return false;
    // LoadFromBytes takes the length from the string, so it is set to the count the read reported.
    bytes.resize(size);
    return LoadFromBytes(bytes, path.GetStringVersion(), out);
}

bool ImageDataLoadSaveTPL::LoadFile(QuilFileBinary& file, ImageData& out)
{
    return LoadFromBytes(file.ReadIntoString(), file.GetPath().GetStringVersion(), out);
}

bool ImageDataLoadSaveTPL::SaveFile(QuilFileBinary&, const ImageData&)
{
    QUIL_FAIL("ImageDataLoadSaveTPL", "Cannot save TPL files!");
    return false;
}
