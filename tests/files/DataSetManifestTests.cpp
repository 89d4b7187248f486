#include "files/DataSetManifest.h"

#include <gtest/gtest.h>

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
