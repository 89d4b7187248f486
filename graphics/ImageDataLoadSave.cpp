/*
 * Picks an image loader by file extension and reads a picture by path; a loader that does not
 * override loading by path reports failure from here.
 */
#include "graphics/ImageDataLoadSave.h"

#include "core/Factory.h"
#include "files/QuilPath.h"

#include <memory>

bool ImageDataLoadSave::LoadFile(const QuilPath&, ImageData&) { return false; }

bool ImageDataLoadSave::Load(const QuilPath& path, ImageData& out) { return LoadFile(path, out); }

bool LoadImageData(ImageData& out, const QuilPath& base, const std::string& extension)
{
    const std::unique_ptr<ImageDataLoadSave> loader(Factory<ImageDataLoadSave>::Create(extension));
    if (!loader)
        return false;
    return loader->Load(base + ("." + extension), out);
}
