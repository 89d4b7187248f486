#pragma once
#include "graphics/ImageDataLoadSave.h"

#include <iosfwd>
#include <string>

// PNG files through libpng. The codec works on memory and streams so that it
// can be exercised without a file system; the file operations wrap it.
class ImageDataLoadSavePNG : public ImageDataLoadSave
{
public:
    using ImageDataLoadSave::LoadFile;
    bool LoadFile(QuilFileBinary& file, ImageData& out) override;
    bool SaveFile(QuilFileBinary& file, const ImageData& image) override;

    // name only labels the messages. Every image arrives as 8-bit grey, grey
    // and alpha, RGB or RGBA, top row first.
    static bool Decode(const std::string& bytes, const std::string& name, ImageData& out);
    static bool Encode(const ImageData& image, const std::string& name, std::ostream& stream);
};
