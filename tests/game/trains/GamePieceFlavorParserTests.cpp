/*
 * Writes small ball-set files as text, loads them, and checks through the static lookups of
 * GamePieceFlavor what the parser kept, or through LoadError what it refused. FLAVORS and Set
 * build the text line by line, so the positions in the expected error messages depend on their
 * layout. Parsed sets are static state shared by the tests, and a test that loads more than once
 * has to unload in between. The last two tests also rewrite the animation set and register it
 * again before loading, because flavours are checked against the registered animations.
 */
#include "BallSetTestSupport.h"

#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace BallSetTestSupport;
using ConsoleTestSupport::LogRecorder;

namespace
{
const std::string FLAVORS = "AvailableFlavors { red blue wild }\n";

// A set block of the required keys, with a red flavour of that tint.
std::string Set(const std::string& name, const std::string& tint, int points = 0, const std::string& extra = "")
{
    return "Set \"" + name + "\"\n{\n  DisplayName " + name + "\n  Description d\n  Cost 1\n  PointsRequired " +
           std::to_string(points) + "\n" + extra + "  Flavor red { Tint " + tint +
           " BallRollAnim BallRoll_red }\n}\n";
}

using GamePieceFlavorParserTest = BallSetTest;

TEST_F(GamePieceFlavorParserTest, TheSetWhoseNameSortsFirstStartsInUse)
{
    // Alpha comes last in the file but first by name, so its tint 3 3 3 shows that file order does
    // not choose the starting set. All three sets ask for 0 points, hence three unlocked at score
    // 0.
    Load(FLAVORS + Set("Zeta", "1 1 1 255") + Set("normal", "2 2 2 255") + Set("Alpha", "3 3 3 255"));
    EXPECT_EQ(GamePieceFlavor::GetSpecificFlavor("red").GetTint(), Rgba(3, 3, 3));
    EXPECT_EQ(GamePieceFlavor::GetNumberOfUnlockedBallSetsAtScore(0), 3);
}

TEST_F(GamePieceFlavorParserTest, NamesGivenAgainKeepTheFirstSilently)
{
    // Recording starts before the load, so the empty text at the end covers both the parsing and
    // the later change of set.
    LogRecorder log;
    Load(FLAVORS + "AvailableFlavors { RED purple }\n" + Set("Normal", "1 1 1 255") + Set("NORMAL", "2 2 2 255") +
         Set("other", "3 3 3 255", 0, "  Flavor RED { Tint 4 4 4 255 BallRollAnim BallRoll_red }\n"));
    // Normal and NORMAL count as one name, so with "other" there are two sets, not three. Red
    // keeps 1 1 1 from the first block and not 2 2 2 from the second.
    EXPECT_EQ(GamePieceFlavor::GetNumberOfUnlockedBallSetsAtScore(0), 2);
    EXPECT_EQ(GamePieceFlavor::GetSpecificFlavor("red").GetTint(), Rgba(1, 1, 1));
    // The set "other" lists RED with tint 4 4 4 from extra before its usual red with 3 3 3. Making
    // it current shows that the first of two flavours with one name wins inside a set too.
    NamedParams params;
    params.SetParam("Params", "other");
    theEventSystem->Fire("ChangeBallSet", &params);
    EXPECT_EQ(GamePieceFlavor::GetSpecificFlavor("red").GetTint(), Rgba(4, 4, 4));
    EXPECT_EQ(log.TakeText(), "");
}

TEST_F(GamePieceFlavorParserTest, WildIsTheNameNotTheLook)
{
    // The looks are swapped on purpose: wild gets an ordinary tint, while purple gets plain white.
    // If the parser judged by tint, the two IsWild answers below would be reversed.
    Load("AvailableFlavors { wild Purple }\n"
         "Set \"s\" { DisplayName a Description b Cost 0 PointsRequired 0 SetSoundsPostfix _S\n"
         "  Flavor WiLd { Tint 1 2 3 255 BallRollAnim BallRoll_wild }\n"
         "  Flavor purple { Tint 255 255 255 255 BallRollAnim BallRoll_blue } }\n");
    EXPECT_TRUE(GamePieceFlavor::GetSpecificFlavor("wild").IsWild());
    EXPECT_EQ(GamePieceFlavor::GetSpecificFlavor("wild").GetName(), "wild");
    EXPECT_FALSE(GamePieceFlavor::GetSpecificFlavor("purple").IsWild());
    EXPECT_EQ(GamePieceFlavor::GetCurrentSetSoundPostfix(), "_S");
}

TEST_F(GamePieceFlavorParserTest, BrokenFilesRaiseTheReadersErrorWithItsPlace)
{
    // The message is a part to search for, not the whole error, so a case can leave out the text
    // around it.
    struct Case
    {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {Set("normal", "1 1 1 255") + FLAVORS,
         "Validation error occured on line number 7 in file 'GamePieceFlavors.txt' on key 'Flavor': \n"
         "Error while parsing ball set description, unknown flavor 'red' found."},
        {FLAVORS + Set("normal", "1 1 1 255", 0, "  Flavor blue { Tint 1 1 1 255 BallRollAnim BallRoll_Orange }\n"),
         "Validation error occured on line number 8 in file 'GamePieceFlavors.txt' on key 'BallRollAnim': \n"
         "Could not find ball roll anim name 'BallRoll_Orange'."},
        {FLAVORS + "Set \"normal\" { DisplayName a Description b PointsRequired 0 "
                   "Flavor red { Tint 1 1 1 255 BallRollAnim BallRoll_red } }\n",
         "Required key 'cost' has not been set!"},
        {FLAVORS, "Required key 'Set' has not been set!"},
        {FLAVORS + Set("normal", "1 1 1 255", 0, "  Flavor blue { Tint 1 1 1 255 }\n"),
         "on key 'Flavor': \nRequirement check failure error occured on line number 9 in file "
         "'GamePieceFlavors.txt': \nRequired key 'ballrollanim' has not been set!"},
        {FLAVORS + Set("normal", "1 1 1 255", 0, "  Weight 3\n"), "Unknown key 'Weight' with value '3'."},
        {"AvailableFlavors { red blue\n", "on key 'AvailableFlavors'"},
    };
    // An error has to reach both the caller and the log, and must leave no flavour to look up,
    // even where the red flavour had been read before the fault.
    for (const Case& c : cases) {
        LogRecorder log;
        const std::string message = LoadError(c.text);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.text << "\ngave: " << message;
        EXPECT_NE(log.TakeText().find(c.message), std::string::npos) << c.text;
        EXPECT_FALSE(GamePieceFlavor::GetSpecificFlavor("red").IsValid()) << c.text;
        // Clears the static sets, so the next case cannot pass or fail on what this one left.
        GamePieceFlavor::UnloadForTesting();
    }
}

// An animation set cut short leaves out sequences a flavour names: the
// report names the set as well as the flavour's line.
TEST_F(GamePieceFlavorParserTest, ARollAnimMissingFromASetCutShortNamesTheSet)
{
    // The block has no closing brace, so the reader reaches the end of the file inside the
    // sequence. RegisterAnims has to run after the write, since the flavour check looks at
    // registered animations and not at the file.
    m_data.Write("anims/Balls.animset", "Sequence\n{\n  name BallRoll_Orange\n  fileName balls/roll\n");
    theAnimSystem->RegisterAnims();
    LogRecorder log;
    const std::string message = LoadError(
        FLAVORS + Set("normal", "1 1 1 255", 0, "  Flavor blue { Tint 1 1 1 255 BallRollAnim BallRoll_Orange }\n"));
    // The same unknown name in the table of broken files ends the sentence right after the name.
    // Here a colon and the reason follow, which tells the two causes apart.
    EXPECT_NE(message.find("on key 'BallRollAnim': \nCould not find ball roll anim name 'BallRoll_Orange': the "
                           "animation set 'anims/Balls.animset' was not read in full (its error is logged above)."),
              std::string::npos)
        << message;
}

// A sequence of the game's set left with no frame: the report names the
// set and the folder its frames were looked for in.
TEST_F(GamePieceFlavorParserTest, ARollAnimWithoutAFrameNamesItsSetAndItsFramesFolder)
{
    // This block is complete, but no file matches balls/gone. The report splits that path into the
    // folder 'balls/' and the file name start 'gone'.
    m_data.Write("anims/Balls.animset", "Sequence { name BallRoll_Orange fileName balls/gone }\n");
    theAnimSystem->RegisterAnims();
    LogRecorder log;
    const std::string message = LoadError(
        FLAVORS + Set("normal", "1 1 1 255", 0, "  Flavor blue { Tint 1 1 1 255 BallRollAnim BallRoll_Orange }\n"));
    EXPECT_NE(message.find("on key 'BallRollAnim': \nCould not find ball roll anim name 'BallRoll_Orange': its "
                           "sequence in 'anims/Balls.animset' has no frame: no file in 'balls/' starts with 'gone'; "
                           "the animation set 'anims/Balls.animset' was not read in full (its error is logged "
                           "above)."),
              std::string::npos)
        << message;
}
}
