#pragma once
// Helpers of the texture tests: a game-data folder that tests fill with
// texture files, a writable "Logs" folder, the file system, renderer and
// texture manager holders made for each test, and a texture that records
// what it was asked to upload.
#include "files/FileSystem.h"
#include "graphics/ImageData.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "platform/host/HostFolderTree.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLWriter.h"
#include "tests/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TextureTestSupport
{
// A texture file of one RGBA8 texture, every pixel the given colour.
inline std::string MakeTextureFile(uint16_t width, uint16_t height, uint8_t r, uint8_t g, uint8_t b,
                                   uint8_t a = 255)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {r, g, b, a});
    return TPLWriter::Write(*FindTPLFormatInfo(TPL_FORMAT_RGBA8), rgba.data(), width, height);
}

inline QuilPath Data(const std::string& name) { return QuilPath("GameDataPath", name); }

// Keeps copies of the images handed to it instead of building anything.
class RecordingTexture : public Texture
{
public:
    using Texture::Texture;

    bool IsValid() const override { return true; }
    bool IsLoaded() const override { return m_isLoaded; }
    bool CreatePlatformTexture(ImageData& image, ImageData* alphaImage, const TextureConfiguration&) override
    {
        m_uploaded = image;
        m_uploadedAlpha = alphaImage ? *alphaImage : ImageData();
        m_isLoaded = true;
        ++m_uploadCount;
        return true;
    }
    void DestroyPlatformTexture() override
    {
        m_isLoaded = false;
        ++m_destroyCount;
    }
    bool CreateStandInTexture(ImageData* alphaImage, const TextureConfiguration&) override
    {
        m_uploaded = ImageData();
        m_uploadedAlpha = alphaImage ? *alphaImage : ImageData();
        m_isStandIn = true;
        m_isLoaded = true;
        return true;
    }

    ImageData m_uploaded;
    bool m_isStandIn = false;
    ImageData m_uploadedAlpha;
    int m_uploadCount = 0;
    int m_destroyCount = 0;

private:
    bool m_isLoaded = false;
};

// The file system over a fresh game-data folder and "Logs" folder, the
// console's renderer (not started: textures need none of its device state)
// and the texture manager.
class TextureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_data.Path(), false));
        theFileSystem->AddFileTree("Logs", new HostFolderTree("Logs", m_logs.Path(), true));
        theRenderer.DoCreate();
        theTextureManager.DoCreate();
    }

    void TearDown() override
    {
        theTextureManager->Shutdown();
        theTextureManager.DoDestroy();
        theRenderer.DoDestroy();
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
    }

    void WriteTexture(const std::string& name, uint16_t width, uint16_t height, uint8_t r = 255, uint8_t g = 255,
                      uint8_t b = 255, uint8_t a = 255)
    {
        m_data.Write(name + ".tpl", MakeTextureFile(width, height, r, g, b, a));
    }

    FileTestSupport::TempFolder m_data;
    FileTestSupport::TempFolder m_logs;
};
}
