#include "files/DataSetManifest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A file is the game's own only at the size the list gives it, its path
// matched as the disc matches it.
TEST(DataSetManifest, HoldsAFileAtItsListedSizeOnly)
{
    DataSetManifest manifest;
    ASSERT_EQ(manifest.Read("572 AnimDefs.txt\n1234 UIScreens/Hud.txt\n\n9 gfx/a b.tpl\n"), "");
    struct Case
    {
        const char* path;
        std::uint64_t size;
        bool isHeld;
    };
    const Case cases[] = {
        {"AnimDefs.txt", 572, true},       {"uiscreens/HUD.TXT", 1234, true}, {"gfx/a b.tpl", 9, true},
        {"AnimDefs.txt", 573, false},      {"UIScreens/Extra.txt", 1234, false},
        {"UIScreens", 1234, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manifest.Holds(c.path, c.size), c.isHeld) << c.path << " " << c.size;
}

// A texture file's line gives its pixel size between its size and its path;
// the lines without one read as before.
TEST(DataSetManifest, ATextureFilesLineGivesItsPixelSize)
{
    DataSetManifest manifest;
    ASSERT_EQ(manifest.Read("4160 32x32 gfx/roll00.tpl\n153664 640x480 maps/a b.tpl\n572 AnimDefs.txt\n"), "");
    EXPECT_TRUE(manifest.Holds("GFX/roll00.tpl", 4160));
    EXPECT_TRUE(manifest.Holds("maps/a b.tpl", 153664));
    EXPECT_TRUE(manifest.Holds("AnimDefs.txt", 572));
    const std::optional<DataSetManifest::Picture> roll = manifest.FindPicture("gfx/ROLL00.tpl");
    ASSERT_TRUE(roll);
    EXPECT_EQ(roll->m_bytes, 4160u);
    EXPECT_EQ(roll->m_width, 32);
    EXPECT_EQ(roll->m_height, 32);
    EXPECT_EQ(manifest.FindPicture("maps/a b.tpl")->m_width, 640);
    EXPECT_FALSE(manifest.FindPicture("AnimDefs.txt"));
    EXPECT_FALSE(manifest.FindPicture("gfx/roll01.tpl"));
    for (const char* text : {"572 AnimDefs.txt\n12 4x4 \n", "572 AnimDefs.txt\n12 4x4  a.tpl\n"}) {
        DataSetManifest damaged;
        EXPECT_EQ(damaged.Read(text), "line 2 is not a size in bytes, a pixel size and a path") << text;
        EXPECT_TRUE(damaged.IsEmpty()) << text;
    }
}

// A damaged list tells no file as the game's, and says where it is damaged.
TEST(DataSetManifest, ALineThatIsNotASizeAndAPathLeavesTheListEmpty)
{
    for (const char* text : {"572 AnimDefs.txt\nAnimDefs.txt 572\n", "572 AnimDefs.txt\n12\n",
                             "572 AnimDefs.txt\n-3 Ranks.txt\n", "572 AnimDefs.txt\n12  \n"}) {
        DataSetManifest manifest;
        EXPECT_EQ(manifest.Read(text), "line 2 is not a size in bytes and a path") << text;
        EXPECT_TRUE(manifest.IsEmpty()) << text;
        EXPECT_FALSE(manifest.Holds("AnimDefs.txt", 572)) << text;
    }
}
}

namespace
{
// A list longer than the game's could be is read in the game's memory: it
// is refused whole, its length named.
TEST(DataSetManifest, AListOfMoreFilesThanTheGamesCouldNameIsRefused)
{
    std::string text;
    for (std::size_t i = 0; i <= DataSetManifest::MOST_FILES; ++i)
        text += "1 f" + std::to_string(i) + ".txt\n";
    DataSetManifest manifest;
    EXPECT_EQ(manifest.Read(text), "it has 4097 lines, more than the 4096 files a list of the game's may name");
    EXPECT_TRUE(manifest.IsEmpty());
    text.erase(text.rfind("1 f"));
    EXPECT_EQ(manifest.Read(text), "");
    EXPECT_TRUE(manifest.Holds("f4095.txt", 1));
}
}
