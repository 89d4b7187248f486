#pragma once
#include "graphics/ImageDataLoadSave.h"

#include <iosfwd>
#include <string>

// TGA files, true colour and grey, plain or run-length encoded, by our own
// code. Decoding reads from the stream's current position; encoding writes
// there. The codec can be exercised without a file system.
class ImageDataLoadSaveTGA : public ImageDataLoadSave
{
public:
    using ImageDataLoadSave::LoadFile;
    bool LoadFile(QuilFileBinary& file, ImageData& out) override;
    bool SaveFile(QuilFileBinary& file, const ImageData& image) override;

    // name only labels messages.
    static bool Decode(std::istream& stream, const std::string& name, ImageData& out);
    static bool Encode(const ImageData& image, const std::string& name, std::ostream& stream);
};
