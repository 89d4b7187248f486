#pragma once
#include "graphics/ImageDataLoadSave.h"

#include <iosfwd>
#include <string>

// JPEG files through libjpeg, with source and destination managers of our
// own over memory and a stream. The codec can be exercised without a file
// system; the file operations wrap it.
class ImageDataLoadSaveJPG : public ImageDataLoadSave
{
public:
    using ImageDataLoadSave::LoadFile;
    bool LoadFile(QuilFileBinary& file, ImageData& out) override;
    bool SaveFile(QuilFileBinary& file, const ImageData& image) override;

    // One component reads as grey, three as RGB. name only labels messages.
    static bool Decode(const std::string& bytes, const std::string& name, ImageData& out);
    // Writes through a 4096-byte buffer, so the stream sees writes of at
    // most that size.
    static bool Encode(const ImageData& image, const std::string& name, std::ostream& stream);
};
