#pragma once
#include <string>

class ImageData;
class QuilFileBinary;
class QuilPath;

// The interface every image reader and writer fulfils. Loaders are found by
// file extension through Factory<ImageDataLoadSave>, hold no state, and are
// made fresh for each load. Decoders treat every file as untrusted: a
// truncated or inconsistent file is refused with a red log line naming it,
// never read past its end.
class ImageDataLoadSave
{
public:
    virtual ~ImageDataLoadSave() = default;

    virtual bool LoadFile(QuilFileBinary& file, ImageData& out) = 0;
    // Loading by path; on this platform only texture files are read this way.
    virtual bool LoadFile(const QuilPath& path, ImageData& out);
    virtual bool SaveFile(QuilFileBinary& file, const ImageData& image) = 0;

    bool Load(const QuilPath& path, ImageData& out);
};

// Reads base + "." + extension with the loader registered for the extension
// (compared without regard to case). False when none is registered.
bool LoadImageData(ImageData& out, const QuilPath& base, const std::string& extension);
