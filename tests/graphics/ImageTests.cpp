/*
 * Tests the pixel container, the operations on it and the loaders behind it, from memory up to
 * files. The first tests build small images by hand and compare the bytes after each operation;
 * operations on a wrong type must end the process with a message. The later ones look loaders up
 * in the factory by extension and run them on files reached through two named file trees, one over
 * the fixtures and one over a temporary folder for saving.
 */
#include "ImageTestSupport.h"

#include "core/Factory.h"
#include "files/FileSystem.h"
#include "files/QuilFileBinary.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSave.h"
#include "graphics/ImageDataLoadSaveTPL.h"
#include "platform/host/HostFolderTree.h"
#include "tests/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ImageTestSupport;

namespace
{
using Pixels = std::vector<uint8_t>;

TEST(ImageDataTest, DefaultHoldsNothing)
{
    ImageData image;
    EXPECT_EQ(image.GetDataType(), IMAGE_DATA_NONE);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetByteCount(), 0u);
    EXPECT_EQ(image.GetBytesPerPixel(), 0);
}

TEST(ImageDataTest, InitGrowingKeepsOldBytesAndZeroesNewOnes)
{
    ImageData image = Make(IMAGE_DATA_GRAY, 2, 1, {7, 9});
    // A second Init on the same object raises the buffer from 2 to 4 bytes. The old bytes stay at
    // the front and are not spread over the new pixels: 7 and 9 together become the first
    // grey-alpha pair.
    image.Init(4, IMAGE_DATA_GRAY_ALPHA, 2, 1);
    EXPECT_EQ(Bytes(image), (Pixels{7, 9, 0, 0}));
    EXPECT_EQ(image.GetDataType(), IMAGE_DATA_GRAY_ALPHA);
    EXPECT_EQ(image.GetBytesPerPixel(), 2);
}

TEST(ImageDataTest, SwapExchangesAllFieldsWithoutCopying)
{
    ImageData a = Make(IMAGE_DATA_RGB, 1, 1, {1, 2, 3});
    ImageData b = Make(IMAGE_DATA_GRAY, 2, 2, {4, 5, 6, 7});
    // Taken before the swap: finding the same address in b afterwards shows that the buffers
    // changed hands and were not copied.
    const uint8_t* aPixels = a.GetPixels();
    a.Swap(b);
    EXPECT_EQ(b.GetPixels(), aPixels);
    EXPECT_EQ(a.GetDataType(), IMAGE_DATA_GRAY);
    EXPECT_EQ(a.GetWidth(), 2);
    EXPECT_EQ(Bytes(b), (Pixels{1, 2, 3}));
    EXPECT_EQ(b.GetHeight(), 1);
}

TEST(ImageTest, AddAlphaChannelAppendsOpaqueAlpha)
{
    Image rgb(Make(IMAGE_DATA_RGB, 2, 1, {1, 2, 3, 4, 5, 6}));
    rgb.AddAlphaChannel();
    EXPECT_EQ(rgb.GetDataType(), IMAGE_DATA_RGBA);
    EXPECT_EQ(Bytes(rgb), (Pixels{1, 2, 3, 255, 4, 5, 6, 255}));

    Image grey(Make(IMAGE_DATA_GRAY, 2, 1, {8, 9}));
    grey.AddAlphaChannel();
    EXPECT_EQ(grey.GetDataType(), IMAGE_DATA_GRAY_ALPHA);
    EXPECT_EQ(Bytes(grey), (Pixels{8, 255, 9, 255}));

    // An image that already has alpha must come through unchanged, without a fifth byte per pixel.
    Image rgba(Make(IMAGE_DATA_RGBA, 1, 1, {1, 2, 3, 4}));
    rgba.AddAlphaChannel();
    EXPECT_EQ(Bytes(rgba), (Pixels{1, 2, 3, 4}));
}

TEST(ImageTest, ReplaceAlphaTakesTheGreyValues)
{
    Image rgba(Make(IMAGE_DATA_RGBA, 2, 1, {1, 2, 3, 255, 4, 5, 6, 255}));
    // Grey byte n goes to the alpha of pixel n: 10 lands at byte 3 and 20 at byte 7, and the
    // colour bytes stay.
    rgba.ReplaceAlphaWithImageData(Make(IMAGE_DATA_GRAY, 2, 1, {10, 20}), QuilPath());
    EXPECT_EQ(Bytes(rgba), (Pixels{1, 2, 3, 10, 4, 5, 6, 20}));

    // With two bytes per pixel the alpha sits at bytes 1 and 3.
    Image greyAlpha(Make(IMAGE_DATA_GRAY_ALPHA, 2, 1, {1, 2, 3, 4}));
    greyAlpha.ReplaceAlphaWithImageData(Make(IMAGE_DATA_GRAY, 2, 1, {30, 40}), QuilPath());
    EXPECT_EQ(Bytes(greyAlpha), (Pixels{1, 30, 3, 40}));
}

TEST(ImageTest, ReplaceAlphaCopiesOnlyWhatBothImagesHold)
{
    // A larger alpha image must not write past the colour image.
    Image small(Make(IMAGE_DATA_RGBA, 1, 1, {1, 2, 3, 4}));
    // One pixel meets nine grey values, and just the first is used.
    small.ReplaceAlphaWithImageData(Make(IMAGE_DATA_GRAY, 3, 3, {9, 9, 9, 9, 9, 9, 9, 9, 9}), QuilPath());
    EXPECT_EQ(Bytes(small), (Pixels{1, 2, 3, 9}));

    // A smaller one leaves the remaining pixels their alpha.
    Image large(Make(IMAGE_DATA_RGBA, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
    large.ReplaceAlphaWithImageData(Make(IMAGE_DATA_GRAY, 1, 1, {50}), QuilPath());
    EXPECT_EQ(Bytes(large), (Pixels{1, 2, 3, 50, 5, 6, 7, 8}));

    ImageData emptyGrey;
    // Init gives the empty image the grey type, where a default one has IMAGE_DATA_NONE. The call
    // thus tests a size of zero and not the type check.
    emptyGrey.Init(0, IMAGE_DATA_GRAY, 0, 0);
    large.ReplaceAlphaWithImageData(emptyGrey, QuilPath());
    EXPECT_EQ(Bytes(large), (Pixels{1, 2, 3, 50, 5, 6, 7, 8}));
}

TEST(ImageTest, SwizzleReordersEveryPixel)
{
    struct Case
    {
        ImageDataType type;
        const char* first;
        const char* second;
        Pixels in;
        Pixels out;
    };
    // Each case exchanges bytes 0 and 2 of every pixel, and the RGBA cases keep byte 3 as it is.
    // The longer inputs hold two pixels, to show that the change goes on past the first.
    const Case cases[] = {
        {IMAGE_DATA_RGB, "bgr", "rgb", {1, 2, 3}, {3, 2, 1}},
        {IMAGE_DATA_RGBA, "bgra", "rgba", {1, 2, 3, 4}, {3, 2, 1, 4}},
        {IMAGE_DATA_RGBA, "rgba", "bgra", {1, 2, 3, 4, 5, 6, 7, 8}, {3, 2, 1, 4, 7, 6, 5, 8}},
        {IMAGE_DATA_RGB, "rgb", "bgr", {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
    };
    for (const Case& c : cases) {
        // The table has just RGB and RGBA, so anything but RGB counts as four bytes. Eight bytes
        // of RGBA make one row of two pixels.
        const unsigned bytesPerPixel = c.type == IMAGE_DATA_RGB ? 3 : 4;
        Image image(Make(c.type, uint16_t(c.in.size() / bytesPerPixel), 1, c.in));
        image.Swizzle(c.first, c.second);
        EXPECT_EQ(Bytes(image), c.out) << c.first << " from " << c.second;
    }
}

TEST(ImageTest, FlipSwapsRowsAndKeepsTheMiddle)
{
    Image column(Make(IMAGE_DATA_GRAY, 1, 3, {1, 2, 3}));
    column.FlipPixelDataVertically();
    EXPECT_EQ(Bytes(column), (Pixels{3, 2, 1}));

    Image single(Make(IMAGE_DATA_GRAY, 1, 1, {5}));
    single.FlipPixelDataVertically();
    EXPECT_EQ(Bytes(single), (Pixels{5}));

    // Rows of 2 x 3 bytes move as a whole: the order of the pixels within a row, and of the bytes
    // within a pixel, must not change.
    Image rows(Make(IMAGE_DATA_RGB, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    rows.FlipPixelDataVertically();
    EXPECT_EQ(Bytes(rows), (Pixels{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
}

TEST(ImageDeathTest, OperationsReportImagesOfTheWrongType)
{
    Image tpl(Make(IMAGE_DATA_TPL, 1, 1, {1, 2, 3, 4}));
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. The
    // child must leave with status 1 and print the text on stderr.
    EXPECT_EXIT(tpl.AddAlphaChannel(), testing::ExitedWithCode(1), "Invalid pixel format");

    Image rgb(Make(IMAGE_DATA_RGB, 1, 1, {1, 2, 3}));
    EXPECT_EXIT(rgb.ReplaceAlphaWithImageData(Make(IMAGE_DATA_GRAY, 1, 1, {1}), QuilPath()),
                testing::ExitedWithCode(1), "that has no alpha channel");

    Image rgba(Make(IMAGE_DATA_RGBA, 1, 1, {1, 2, 3, 4}));
    // The grey type is required of the alpha image even where the target has an alpha channel. The
    // path passed in is a default one, and the message shows 'Unknown' in its place.
    EXPECT_EXIT(rgba.ReplaceAlphaWithImageData(Make(IMAGE_DATA_RGB, 1, 1, {1, 2, 3}), QuilPath()),
                testing::ExitedWithCode(1), "Unsupported pixel format in alphaImage 'Unknown'");
}

TEST(ImageLoaderRegistryTest, EveryFormatIsRegisteredWithoutRegardToCase)
{
    // The mixed spellings are deliberate: the lookup must ignore case, or an extension in capitals
    // would find no loader.
    for (const char* name : {"jpg", "PNG", "Tga", "TPL"})
        EXPECT_TRUE(Factory<ImageDataLoadSave>::IsValidName(name)) << name;
    EXPECT_FALSE(Factory<ImageDataLoadSave>::IsValidName("bmp"));
}

// Gives each test a file system with two roots, "GameDataPath" over the fixtures and
// "UserDataPath" over a temporary folder. The paths built in the tests must use these same names.
class ImageFilesTest : public FileTestSupport::FileSystemTest
{
protected:
    void SetUp() override
    {
        // The override replaces the base set-up, so that has to be called here, before the trees
        // are added.
        FileSystemTest::SetUp();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", FixtureFolder(), false));
        theFileSystem->AddFileTree("UserDataPath", new HostFolderTree("UserDataPath", m_save.Path(), true));
    }

    static QuilPath Data(const char* name) { return QuilPath("GameDataPath", name); }

    // googletest makes a new fixture object for each test, so files saved by one test do not show
    // up in another.
    FileTestSupport::TempFolder m_save;
};

TEST_F(ImageFilesTest, OnlyTextureFilesLoadByPath)
{
    ImageData image;
    // The path carries no extension; the loader is picked by the separate argument, and the file
    // read is rgba8.tpl.
    EXPECT_TRUE(LoadImageData(image, Data("rgba8"), "tpl"));
    EXPECT_EQ(image.GetDataType(), IMAGE_DATA_TPL);
    EXPECT_EQ(image.GetWidth(), 10);
    EXPECT_EQ(image.GetHeight(), 6);
    // The image holds as many bytes as the whole file, not 10 x 6 pixels of some fixed size.
    EXPECT_EQ(Bytes(image).size(), ReadFixture("rgba8.tpl").size());

    ImageData other;
    // PNG has a registered loader and the fixture exists, yet loading by path refuses it. The next
    // two calls fail for an unregistered extension and for an absent file.
    EXPECT_FALSE(LoadImageData(other, Data("rgb8"), "png"));
    EXPECT_FALSE(LoadImageData(other, Data("rgb8"), "bmp"));
    EXPECT_FALSE(LoadImageData(other, Data("missing"), "tpl"));
    // Three failed loads in a row must leave the image untouched.
    EXPECT_TRUE(other.IsEmpty());
}

TEST_F(ImageFilesTest, EachLoaderReadsAnOpenFile)
{
    const struct
    {
        const char* extension;
        const char* file;
        ImageDataType type;
    } cases[] = {
        {"png", "rgb8.png", IMAGE_DATA_RGB},
        {"jpg", "gray.jpg", IMAGE_DATA_GRAY},
        {"tga", "rle24.tga", IMAGE_DATA_RGB},
        {"tpl", "i8.tpl", IMAGE_DATA_TPL},
    };
    for (const auto& c : cases) {
        // The factory hands out a new loader that the caller has to delete, hence the unique_ptr.
        // Unlike LoadImageData, LoadFile takes a file that is already open, and here PNG, JPG and
        // TGA do load.
        const std::unique_ptr<ImageDataLoadSave> loader(Factory<ImageDataLoadSave>::Create(c.extension));
        QuilFileBinary file(Data(c.file), std::ios::in | std::ios::binary);
        ASSERT_TRUE(file.IsOpen()) << c.file;
        ImageData image;
        EXPECT_TRUE(loader->LoadFile(file, image)) << c.file;
        EXPECT_EQ(image.GetDataType(), c.type) << c.file;
    }
}

TEST_F(ImageFilesTest, SavedFilesReadBack)
{
    const ImageData original = Make(IMAGE_DATA_RGB, 2, 1, {1, 2, 3, 4, 5, 6});
    for (const char* extension : {"png", "tga", "jpg"}) {
        const QuilPath path("UserDataPath", std::string("saved.") + extension);
        const std::unique_ptr<ImageDataLoadSave> loader(Factory<ImageDataLoadSave>::Create(extension));
        {
            // The inner block ends the life of the writing file before the same path is opened for
            // reading, so the reader does not meet a file still being written.
            QuilFileBinary file(path, std::ios::out | std::ios::binary | std::ios::trunc);
            ASSERT_TRUE(file.IsOpen());
            EXPECT_TRUE(loader->SaveFile(file, original)) << extension;
        }
        QuilFileBinary file(path, std::ios::in | std::ios::binary);
        ImageData decoded;
        EXPECT_TRUE(loader->LoadFile(file, decoded)) << extension;
        // Only width and type are compared, because the JPG pass does not keep exact bytes.
        EXPECT_EQ(decoded.GetWidth(), 2) << extension;
        EXPECT_EQ(decoded.GetDataType(), IMAGE_DATA_RGB) << extension;
    }
}

// Adds nothing but the name: googletest runs suites ending in DeathTest ahead of the others, and
// the inherited set-up still applies.
class ImageFilesDeathTest : public ImageFilesTest
{
};

TEST_F(ImageFilesDeathTest, SavingATextureFileIsAProgrammingError)
{
    // Opened for reading, so the fixture on disk is not truncated by this test.
    QuilFileBinary file(Data("i8.tpl"), std::ios::in | std::ios::binary);
    ImageDataLoadSaveTPL loader;
    // Saving a texture ends the process with status 1, where the PNG encoder returns false for an
    // image it cannot write.
    EXPECT_EXIT(loader.SaveFile(file, ImageData()), testing::ExitedWithCode(1), "Cannot save TPL files!");
}
}
