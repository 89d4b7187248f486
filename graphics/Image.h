#pragma once
#include "files/QuilPath.h"
#include "graphics/ImageData.h"

#include <string>

// An ImageData with the pixel operations the loaders and textures need. The
// path only names the image in messages.
class Image : public ImageData
{
public:
    explicit Image(const ImageData& data);

    const QuilPath& GetPath() const { return m_path; }

    void FlipPixelDataVertically();
    // Output byte i of every pixel takes the input byte at the position where
    // the i-th letter of first stands in second: ("bgr", "rgb") turns 1, 2, 3
    // into 3, 2, 1.
    void Swizzle(const std::string& first, const std::string& second);
    void AddAlphaChannel();
    void ReplaceAlphaWithImageData(const ImageData& alphaImage, const QuilPath& alphaPath);

private:
    QuilPath m_path;
};
