#pragma once
#include "graphics/ImageDataLoadSave.h"

#include <string>

// The console's texture files. Nothing is decoded: the image data holds the
// whole file as it lies on disc (IMAGE_DATA_TPL) with the size of its first
// texture, and the renderer binds its own copy. The file is checked whole
// before it is accepted, so a bad file is refused here and the texture gets
// its placeholder.
class ImageDataLoadSaveTPL : public ImageDataLoadSave
{
public:
    bool LoadFile(QuilFileBinary& file, ImageData& out) override;
    bool LoadFile(const QuilPath& path, ImageData& out) override;
    bool SaveFile(QuilFileBinary& file, const ImageData& image) override;

    // name only labels the message of a refused file.
    static bool LoadFromBytes(const std::string& bytes, const std::string& name, ImageData& out);
};
