// Converts PNG pictures into the console's texture files, from which the
// game's textures load:
//
//   imagetool [--format FORMAT] [--split-alpha [--alpha-format FORMAT]] input.png output.tpl
//
// FORMAT is RGBA8, RGB565, RGB5A3, I8, IA8 or CMPR. Without --format a grey
// picture becomes I8, grey with alpha IA8, and colour RGBA8. With
// --split-alpha a picture with an alpha channel gives its alpha to the
// companion texture named after the output with "_alpha" appended (I8 unless
// told), and the colour texture is written opaque: the renderer takes a
// texture's alpha from the companion. An opaque picture gets no companion.
//
// convert-tree.sh beside this file converts a whole folder of pictures.
#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSavePNG.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLWriter.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
struct Options
{
    const TPLFormatInfo* format = nullptr;
    const TPLFormatInfo* alphaFormat = nullptr;
    bool splitAlpha = false;
    std::string input;
    std::string output;
};

int Usage()
{
    std::fprintf(stderr, "usage: imagetool [--format FORMAT] [--split-alpha [--alpha-format FORMAT]] "
                         "input.png output.tpl\n"
                         "FORMAT: RGBA8, RGB565, RGB5A3, I8, IA8 or CMPR\n");
    return 2;
}

const TPLFormatInfo* WritableFormat(const char* name)
{
    const TPLFormatInfo* info = FindTPLFormatInfo(name);
    if (!info || !info->writable) {
        std::fprintf(stderr, "imagetool: '%s' is not a format this tool writes\n", name);
        return nullptr;
    }
    return info;
}

bool ParseArguments(int argc, char** argv, Options& options)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--format" || argument == "--alpha-format") && i + 1 < argc) {
            const TPLFormatInfo* info = WritableFormat(argv[++i]);
            if (!info)
                return false;
            (argument == "--format" ? options.format : options.alphaFormat) = info;
        } else if (argument == "--split-alpha") {
            options.splitAlpha = true;
        } else if (argument.rfind("--", 0) == 0) {
            return false;
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() != 2)
        return false;
    options.input = files[0];
    options.output = files[1];
    return true;
}

// Four bytes per pixel whatever the picture's type; grey fills all three
// colour channels, a missing alpha is opaque.
std::vector<uint8_t> ToRGBA(const ImageData& image)
{
    const unsigned bytesPerPixel = image.GetBytesPerPixel();
    const bool grey = image.GetDataType() == IMAGE_DATA_GRAY || image.GetDataType() == IMAGE_DATA_GRAY_ALPHA;
    const bool alpha = image.GetDataType() == IMAGE_DATA_GRAY_ALPHA || image.GetDataType() == IMAGE_DATA_RGBA;
    std::vector<uint8_t> rgba(size_t(image.GetPixelCount()) * 4);
    for (size_t i = 0; i < image.GetPixelCount(); ++i) {
        const uint8_t* p = image.GetPixels() + i * bytesPerPixel;
        rgba[4 * i] = p[0];
        rgba[4 * i + 1] = grey ? p[0] : p[1];
        rgba[4 * i + 2] = grey ? p[0] : p[2];
        rgba[4 * i + 3] = alpha ? p[bytesPerPixel - 1] : 255;
    }
    return rgba;
}

const TPLFormatInfo* DefaultFormat(ImageDataType type)
{
    switch (type) {
    case IMAGE_DATA_GRAY: return FindTPLFormatInfo(TPL_FORMAT_I8);
    case IMAGE_DATA_GRAY_ALPHA: return FindTPLFormatInfo(TPL_FORMAT_IA8);
    default: return FindTPLFormatInfo(TPL_FORMAT_RGBA8);
    }
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "imagetool: cannot write '%s'\n", path.c_str());
        return false;
    }
    return true;
}

std::string AlphaCompanionPath(const std::string& output)
{
    const size_t dot = output.rfind('.');
    const size_t slash = output.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return output + "_alpha";
    return output.substr(0, dot) + "_alpha" + output.substr(dot);
}
}

int main(int argc, char** argv)
{
    Options options;
    if (!ParseArguments(argc, argv, options))
        return Usage();

    std::ifstream file(options.input, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "imagetool: cannot read '%s'\n", options.input.c_str());
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ImageData image;
    if (!ImageDataLoadSavePNG::Decode(bytes, options.input, image)) {
        std::fprintf(stderr, "imagetool: '%s' is not a PNG picture this tool can read\n", options.input.c_str());
        return 1;
    }

    std::vector<uint8_t> rgba = ToRGBA(image);
    const TPLFormatInfo* format = options.format ? options.format : DefaultFormat(image.GetDataType());
    const bool hasAlpha = image.GetDataType() == IMAGE_DATA_RGBA || image.GetDataType() == IMAGE_DATA_GRAY_ALPHA;
    if (options.splitAlpha && hasAlpha) {
        const std::vector<uint8_t> alpha = TPLWriter::SplitAlpha(rgba);
        const TPLFormatInfo* alphaFormat =
            options.alphaFormat ? options.alphaFormat : FindTPLFormatInfo(TPL_FORMAT_I8);
        const std::string alphaPath = AlphaCompanionPath(options.output);
        if (!WriteFile(alphaPath, TPLWriter::Write(*alphaFormat, alpha.data(), image.GetWidth(), image.GetHeight())))
            return 1;
    }
    if (!WriteFile(options.output, TPLWriter::Write(*format, rgba.data(), image.GetWidth(), image.GetHeight())))
        return 1;
    return 0;
}
