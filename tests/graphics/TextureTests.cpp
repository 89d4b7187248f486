/*
 * Tests a single texture's life: finding and reading its files, handing the images to the
 * platform, falling back to a placeholder, and unloading. Most tests use RecordingTexture, which
 * keeps copies of the images it is given, so the pixels and the number of uploads can be checked
 * without a device. LoadTextureImage or a size query reads the image and leaves it pending; Load
 * then uploads it, reading first if needed. The textures enter themselves in the manager's
 * register when made, so the fixture's manager must exist before them.
 */
#include "ImageTestSupport.h"
#include "TextureTestSupport.h"

#include "core/HeapManagerTable.h"
#include "core/WiiHeapManager.h"
#include "files/DataSetManifest.h"
#include "graphics/ImageData.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

using namespace TextureTestSupport;
using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using ConsoleTestSupport::Red;

namespace
{
// Makes recording textures directly, where the manager's own lookup would give the renderer's
// kind.
class TextureFilesTest : public TextureTest
{
protected:
    // The new texture is in the register as soon as it is made, so each one in a test needs a name
    // not yet taken. Without an alpha name the path stays empty, and a file named after the colour
    // path with "_alpha" may still be found when the image is read.
    RecordingTexture* Make(const std::string& colour, const std::string& alpha = "")
    {
        return new RecordingTexture(Data(colour), alpha.empty() ? QuilPath() : Data(alpha), TextureConfiguration());
    }
};

TEST(TextureConfigurationTest, ClampedBothWaysWithoutMipmapsByDefault)
{
    TextureConfiguration configuration;
    EXPECT_TRUE(configuration.IsClampedVertical());
    EXPECT_TRUE(configuration.IsClampedHorizontal());
    EXPECT_FALSE(configuration.UseMipmaps());
    configuration.SetIsClamped(false);
    EXPECT_FALSE(configuration.IsClampedVertical());
    EXPECT_FALSE(configuration.IsClampedHorizontal());
    // Setting one direction must leave the other as it was.
    configuration.SetIsClampedVertical(true);
    EXPECT_TRUE(configuration.IsClampedVertical());
    EXPECT_FALSE(configuration.IsClampedHorizontal());
}

TEST_F(TextureFilesTest, PlaceholderIsACheckerboardInAMagentaFrame)
{
    RecordingTexture* texture = Make("gfx/missing");
    // Asking for the size does not make the placeholder, so a texture without a file measures 0
    // until Load.
    EXPECT_EQ(texture->GetWidth(), 0);
    EXPECT_EQ(texture->GetSize(), Vector2(0, 0));

    LogRecorder log;
    EXPECT_TRUE(texture->Load());
    EXPECT_EQ(log.Take(), (std::vector<LogEntry>{Red("WARNING: Could not load image for texture 'gfx/missing'\n")}));
    EXPECT_EQ(texture->GetWidth(), 128);
    EXPECT_EQ(texture->GetHeight(), 128);
    // 128 x 128 pixels of four bytes each are 65536 bytes.
    EXPECT_EQ(texture->GetVidMemBytes(), 65536u);
    EXPECT_EQ(texture->GetLoadedColourPath(), Data("gfx/missing"));
    // The placeholder comes from no file, so the time stays 0 and the loaded path stays the one
    // asked for.
    EXPECT_EQ(texture->GetFileTime(), 0u);

    const ImageData& image = texture->m_uploaded;
    ASSERT_EQ(image.GetDataType(), IMAGE_DATA_RGBA);
    ASSERT_EQ(image.GetByteCount(), 65536u);
    ASSERT_EQ(image.GetWidth(), 128);
    using Pixel = std::array<int, 4>;
    const Pixel magenta{255, 0, 255, 255}, white{255, 255, 255, 255}, blue{0, 0, 255, 255};
    // The frame is two pixels wide. Inside it the squares grow away from the top left: one pixel
    // at (2, 2), two at (8, 8), four at x = 16 and sixteen from 64 on. A square is white when its
    // column and row numbers add up to an even number: (80, 64) gives 5 + 4 = 9, so blue, and (79,
    // 79) gives 4 + 4 = 8, so white.
    const struct
    {
        int x, y;
        Pixel expected;
    } cases[] = {
        {0, 0, magenta},  {1, 1, magenta},  {127, 127, magenta}, {126, 50, magenta}, {50, 126, magenta},
        {2, 2, white},    {3, 2, blue},     {7, 7, white},       {8, 8, white},      {9, 8, white},
        {10, 8, blue},    {16, 2, white},   {20, 2, blue},       {64, 64, white},    {80, 64, blue},
        {79, 79, white},  {125, 100, blue}, {96, 3, white},      {112, 3, blue},
    };
    for (const auto& c : cases) {
        // Rows follow each other without gaps, four bytes a pixel; (127, 127) starts at byte
        // 65532, the last pixel of the image.
        const uint8_t* pixel = image.GetPixels() + (c.y * 128 + c.x) * 4;
        EXPECT_EQ((Pixel{pixel[0], pixel[1], pixel[2], pixel[3]}), c.expected) << "pixel " << c.x << ", " << c.y;
    }
}

// The line says why: the modder's picture is of a kind this platform never
// reads in a texture's place.
TEST_F(TextureFilesTest, OnlyTextureFilesLoadSoAPictureFileGivesThePlaceholder)
{
    for (const char* extension : {"png", "jpg", "tga"}) {
        const std::string name = std::string("gfx/photo_") + extension;
        // The same PNG bytes go under all three extensions, as the message depends on the file's
        // name.
        m_data.Write(name + "." + extension, ImageTestSupport::ReadFixture("rgb8.png"));
        RecordingTexture* texture = Make(name);
        // Reading alone reports failure and leaves the size at 0; only Load puts the placeholder
        // in.
        EXPECT_FALSE(texture->LoadTextureImage());
        EXPECT_EQ(texture->GetWidth(), 0);
        LogRecorder log;
        texture->Load();
        EXPECT_EQ(log.Take(), (std::vector<LogEntry>{Red("WARNING: Could not load image for texture '" + name + "': '" +
                                                         name + "." + extension +
                                                         "' is not a texture file: this platform reads only texture "
                                                         "files ('.tpl'), made with tools/imagetool\n")}));
        EXPECT_EQ(texture->m_uploaded.GetDataType(), IMAGE_DATA_RGBA);
        EXPECT_EQ(texture->GetWidth(), 128);
    }
}

TEST_F(TextureFilesTest, AnAlphaImageBesideTheColourImageIsKeptSeparately)
{
    WriteTexture("gfx/ball", 8, 4);
    WriteTexture("gfx/ball_alpha", 8, 4, 0, 128, 0);
    RecordingTexture* ball = Make("gfx/ball");
    // The alpha file is looked for when the image is read, so until then the name is the colour
    // path alone.
    EXPECT_EQ(ball->GetName(), Data("gfx/ball"));

    EXPECT_EQ(ball->GetWidth(), 8);
    EXPECT_EQ(ball->GetHeight(), 4);
    EXPECT_TRUE(ball->HasPendingImage());
    EXPECT_EQ(ball->GetName().GetStringVersion(), "gfx/ball*gfx/ball_alpha");
    // The register keeps the name the texture was made under, so later lookups by "gfx/ball" still
    // find it although its own name has grown.
    EXPECT_EQ(theTextureManager->GetNameForTexture(ball).GetStringVersion(), "gfx/ball");
    EXPECT_EQ(ball->GetLoadedColourPath().GetStringVersion(), "gfx/ball.tpl");
    EXPECT_NE(ball->GetFileTime(), 0u);

    EXPECT_TRUE(ball->Load());
    EXPECT_FALSE(ball->HasPendingImage());
    EXPECT_EQ(ball->m_uploaded.GetDataType(), IMAGE_DATA_TPL);
    EXPECT_EQ(ball->m_uploadedAlpha.GetDataType(), IMAGE_DATA_TPL);
    // The alpha image is passed on as the whole texture file, not merged into the colour image, so
    // its size equals the file's.
    EXPECT_EQ(ball->m_uploadedAlpha.GetByteCount(), MakeTextureFile(8, 4, 0, 128, 0).size());
}

TEST_F(TextureFilesTest, AnAlphaPathWithoutAFileIsDropped)
{
    WriteTexture("gfx/plain", 4, 4);
    RecordingTexture* plain = Make("gfx/plain");
    RecordingTexture* named = Make("gfx/other", "gfx/nothing_here");
    // Written after the texture is made, which shows that files are looked for when the image is
    // read.
    WriteTexture("gfx/other", 4, 4);
    for (RecordingTexture* texture : {plain, named}) {
        EXPECT_TRUE(texture->LoadTextureImage());
        EXPECT_TRUE(texture->GetAlphaPath().IsEmpty());
        EXPECT_EQ(texture->GetName(), texture->GetColourPath());
        texture->Load();
        EXPECT_TRUE(texture->m_uploadedAlpha.IsEmpty());
    }
    // Dropping the alpha path changes the texture's own name but not its register entry.
    EXPECT_EQ(theTextureManager->GetNameForTexture(named).GetStringVersion(), "gfx/other*gfx/nothing_here");
}

#if QUIL_REPLACE_GLOBAL_NEW
// A texture's picture is a mod's as the file it reads is (the texture file
// before a picture of another kind beside it): only then does its pending
// image count in the mods' part of the memory.
TEST_F(TextureFilesTest, APictureIsAModsAsTheFileItReadsIs)
{
    for (const char* name : {"gfx/own", "gfx/replaced", "gfx/added", "gfx/besidePicture", "gfx/overPicture"})
        WriteTexture(name, 8, 4);
    const std::string picture = ImageTestSupport::ReadFixture("rgb8.png");
    for (const char* name : {"gfx/besidePicture.png", "gfx/overPicture.png"})
        m_data.Write(name, picture);
    // All five texture files have the same dimensions and format, so one size fits them all.
    const std::string size = std::to_string(MakeTextureFile(8, 4, 255, 255, 255).size());
    // Each line gives a size and a path. "own" matches its line, "replaced" is listed with 1 byte
    // and so differs, and "added" has no line. "besidePicture" has its texture file listed, so the
    // unlisted PNG beside it does not matter; "overPicture" has only the PNG listed, so its
    // texture file counts as a mod's.
    m_data.Write(DataSetManifest::FILE_NAME, size + " gfx/own.tpl\n1 gfx/replaced.tpl\n" + size +
                                                 " gfx/besidePicture.tpl\n" + std::to_string(picture.size()) +
                                                 " gfx/overPicture.png\n");
    // SetUp keeps no pointer to its own tree, so a second one over the same folder is made to be
    // named as the manifest's tree, once the manifest is written.
    auto* listed = new HostFolderTree("GameDataPath", m_data.Path(), false);
    theFileSystem->AddFileTree("GameDataPath", listed);
    theFileSystem->SetManifestTree(listed);

    const struct
    {
        const char* name;
        bool isMod;
    } cases[] = {{"gfx/own", false},
                 {"gfx/replaced", true},
                 {"gfx/added", true},
                 {"gfx/besidePicture", false},
                 {"gfx/overPicture", true}};
    Wii::WiiHeapManager& mem1 = *Wii::g_heapManagers[Wii::MEM1];
    for (const auto& c : cases) {
        RecordingTexture* texture = Make(c.name);
        // Taken after the texture is made, so the difference comes from reading the image, which
        // is still pending when the bytes are compared.
        const long before = mem1.GetModBytes();
        ASSERT_TRUE(texture->LoadTextureImage()) << c.name;
        EXPECT_EQ(mem1.GetModBytes() > before, c.isMod) << c.name;
    }
}
#endif

TEST_F(TextureFilesTest, LoadAndUnloadDoNothingTwice)
{
    WriteTexture("gfx/tile", 16, 8);
    RecordingTexture* texture = Make("gfx/tile");
    // Nothing is loaded yet, so the platform's destroy must not be called.
    texture->Unload();
    EXPECT_EQ(texture->m_destroyCount, 0);
    EXPECT_TRUE(texture->Load());
    // With the file gone, a second Load that read again would upload the placeholder; the upload
    // count of 1 shows it did nothing.
    std::filesystem::remove(m_data.Path() / "gfx/tile.tpl");
    EXPECT_TRUE(texture->Load());
    EXPECT_EQ(texture->m_uploadCount, 1);

    texture->Unload();
    texture->Unload();
    EXPECT_EQ(texture->m_destroyCount, 1);
    EXPECT_EQ(texture->GetVidMemBytes(), 0u);
    // The size outlives the device texture, so it is not read again.
    EXPECT_EQ(texture->GetWidth(), 16);
    // The width came from memory, so asking for it left no image waiting.
    EXPECT_FALSE(texture->HasPendingImage());
}

TEST_F(TextureFilesTest, RegistrationDecidesWhatTheCommitHalvesDo)
{
    // A texture is kept or loaded when it has the always-load mark or at least one channel; with
    // neither, the unloading half drops it and the loading half passes it by.
    const struct
    {
        bool alwaysLoad;
        uint32_t channels;
        bool loadedAfterUnload;  // starting loaded
        bool loadedAfterLoad;    // starting unloaded
    } cases[] = {
        {false, 0, false, false},
        {false, 2, true, true},
        {true, 0, true, true},
        {true, 1, true, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        RecordingTexture* loaded = Make("gfx/loaded" + std::to_string(index));
        RecordingTexture* unloaded = Make("gfx/unloaded" + std::to_string(index++));
        loaded->Load();
        for (RecordingTexture* texture : {loaded, unloaded}) {
            if (c.alwaysLoad)
                texture->SetToAlwaysLoad();
            // Adding 0 sets no bit, so those rows stay without a claim.
            texture->AddRegistrationChannels(c.channels);
        }
        loaded->UnloadBasedOnRegistration();
        unloaded->LoadBasedOnRegistration();
        EXPECT_EQ(loaded->IsLoaded(), c.loadedAfterUnload) << c.alwaysLoad << " " << c.channels;
        EXPECT_EQ(unloaded->IsLoaded(), c.loadedAfterLoad) << c.alwaysLoad << " " << c.channels;
    }
    // 3 is channels 1 and 2 together; taking 1 away must leave 2.
    RecordingTexture* texture = Make("gfx/masked");
    texture->AddRegistrationChannels(3);
    texture->Unregister(1);
    EXPECT_EQ(texture->GetRegistrationChannels(), 2u);
}

TEST_F(TextureFilesTest, DestroyingATextureTakesItOutOfTheRegister)
{
    RecordingTexture* texture = Make("gfx/short_lived");
    EXPECT_EQ(theTextureManager->GetNameForTexture(texture), Data("gfx/short_lived"));
    delete texture;
    // The pointer is only a key by now and must not be read through; its entry went with the
    // texture.
    EXPECT_EQ(&theTextureManager->GetNameForTexture(texture), &TextureManager::UNKNOWN_TEXTURE_PATH);
    // The name is free again, so this lookup makes a new texture. A leftover entry would hand back
    // the deleted one.
    EXPECT_EQ(theTextureManager->GetTextureForName(Data("gfx/short_lived"), nullptr, false)->GetName(),
              Data("gfx/short_lived"));
}
} // namespace
