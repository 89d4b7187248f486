/*
 * Writes placeables files into the test's file store, parses them against a forked track and a
 * table of named points, and checks the log, the objects built and the map-wide settings. The
 * tests tell three outcomes apart. A bad value or unknown key is logged and reading goes on;
 * broken structure or too many placeables throws SyntaxErrorException and leaves no placeables; a
 * file that is absent or cannot be read makes Parse return false with the defaults in place. After
 * a successful Parse through the fixture, the fixture owns the placeables.
 */
#include "files/QuilPath.h"
#include "files/SyntaxErrorException.h"
#include "game/scenery/Mushroom.h"
#include "game/scenery/PlaceablesParser.h"
#include "game/scenery/Pyramid.h"
#include "game/scenery/ScriptedPlaceable.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenery/PlaceableTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using TrackTestSupport::Sections;
using TrackTestSupport::Verts;

namespace
{
// Also part of the expected messages, which name the file by this path.
const char* const FILE_NAME = "maps/test/Placeables.txt";

// A fork: the junction J splits into the legs L0 and L1, which run on into
// the end sections E0 and E1.
const std::string FORK = Verts({"0 0 0", "100 0 0", "200 50 0", "200 -50 0", "300 50 0", "300 -50 0"}) +
                         Sections({{"J", "0 1"}, {"L0", "1 2"}, {"L1", "1 3"}, {"E0", "2 4"}, {"E1", "3 5"}});

// Provides what the texts refer to: a track switch with legs L0 and L1, the point "Oasis", and the
// two animations a working mushroom names.
class PlaceablesParserTest : public PlaceableTestSupport::PlaceableTest
{
protected:
    void SetUp() override
    {
        PlaceableTest::SetUp();
        Build(FORK);
        // The spelling matters: "Oasis" is found and "oasis" is not.
        m_namedPoints["Oasis"] = Vector2(100, 200);
        AddSprite("grow", 8, 8);
        AddSprite("crumble", 8, 8);
    }

    void TearDown() override
    {
        // The placeables go while the track and the animations of the base fixture are still
        // there.
        m_placeables.clear();
        PlaceableTest::TearDown();
    }

    // Parses the text as the map's file and takes its placeables.
    PlaceablesParser& Parse(const std::string& text)
    {
        m_data.Write(FILE_NAME, text);
        // A fresh parser each time. It replaces the previous one, so a reference returned by an
        // earlier call is no longer valid.
        m_parser = std::make_unique<PlaceablesParser>(*m_track, m_namedPoints);
        EXPECT_TRUE(m_parser->Parse(QuilPath("GameDataPath", FILE_NAME)));
        // Ownership passes to m_placeables here, so the list may be taken over once per parse. The
        // parser goes on listing the same pointers, and they are stale as soon as m_placeables is
        // cleared. New ones are appended, so an index matches the order of the file only while the
        // vector was empty beforehand.
        for (GameObjectCollideable* placeable : m_parser->GetPlaceables())
            m_placeables.emplace_back(static_cast<Placeable*>(placeable));
        return *m_parser;
    }

    // These two build the entries the recorder is expected to hold, with the file suffix shared by
    // the parser's messages. An orange message is recorded under the colour "other".
    static LogEntry Red(const std::string& text) { return {"red", text + " In file '" + FILE_NAME + "'."}; }
    static LogEntry Orange(const std::string& text) { return {"other", text + " In file '" + FILE_NAME + "'."}; }

    std::map<std::string, Vector2> m_namedPoints;
    std::unique_ptr<PlaceablesParser> m_parser;
    std::vector<std::unique_ptr<Placeable>> m_placeables;
};
}

TEST_F(PlaceablesParserTest, ReadsEveryEntryAndReportsEachProblemWithItsLine)
{
    LogRecorder log;
    const PlaceablesParser& parser = Parse("Placeable\n"                              // 1
                                           "{\n"                                      // 2
                                           "    name Dune\n"                          // 3
                                           "    depth 5\n"                            // 4
                                           "}\n"                                      // 5
                                           "Placeable\n"                              // 6
                                           "{\n"                                      // 7
                                           "    name Palm\n"                          // 8
                                           "    parent inFront dune\n"                // 9
                                           "}\n"                                      // 10
                                           "Placeable\n"                              // 11
                                           "{\n"                                      // 12
                                           "    name Rock\n"                          // 13
                                           "    parent behind Dune\n"                 // 14
                                           "    depth 2\n"                            // 15
                                           "}\n"                                      // 16
                                           "Placeable\n"                              // 17
                                           "{\n"                                      // 18
                                           "}\n"                                      // 19
                                           "Placeable\n"                              // 20
                                           "{\n"                                      // 21
                                           "    pos \"Oasis\"\n"                      // 22
                                           "    HighDetailOnly drawLayer midgroundBalls\n" // 23
                                           "    blendMode Add\n"                      // 24
                                           "}\n"                                      // 25
                                           "Placeable\n"                              // 26
                                           "{\n"                                      // 27
                                           "    name pyramid_tip\n"                   // 28
                                           "    trackSectionLink L1\n"                // 29
                                           "    Actions\n"                            // 30
                                           "    {\n"                                  // 31
                                           "    }\n"                                  // 32
                                           "}\n"                                      // 33
                                           "Placeable\n"                              // 34
                                           "{\n"                                      // 35
                                           "    name PYRAMID_TIP\n"                   // 36
                                           "    trackSectionLink L0\n"                // 37
                                           "    name Tip\n"                           // 38
                                           "}\n"                                      // 39
                                           "Placeable\n"                              // 40
                                           "{\n"                                      // 41
                                           "    name Cap\n"                           // 42
                                           "    MushroomData { growingAnimation grow breakingAnimation crumble row 2 }\n"
                                           "    trackSectionLink L0\n"                // 44
                                           "}\n"                                      // 45
                                           "Placeable\n"                              // 46
                                           "{\n"                                      // 47
                                           "    pos \"oasis\"\n"                      // 48
                                           "    blendMode Screen\n"                   // 49
                                           "    drawLayer Nowhere\n"                  // 50
                                           "    bogus 1 2 3\n"                        // 51
                                           "    parent inFront Later\n"               // 52
                                           "    trackSectionLink J\n"                 // 53
                                           "    trackSectionLink Nowhere\n"           // 54
                                           "    name mushroom\n"                      // 55
                                           "    TextureParameters { tile on spin 3\n" // 56
                                           "    }\n"                                  // 57
                                           "}\n"                                      // 58
                                           "Placeable { name Later }\n"               // 59
                                           "CanopicJarSpawnPoints { pos \"Oasis\" pos (5, 6) nope }\n" // 60
                                           "Water 10 20 30 40\n"                      // 61
                                           "Reflections 0\n"                          // 62
                                           "Mystery { a b }\n");                      // 63
    EXPECT_EQ(log.Take(),
              (std::vector<LogEntry>{
                  Red("No name specified for placeable, assigning name 'Placeable0'."),
                  Red("No name specified for placeable, assigning name 'Placeable1'."),
                  Red("Error line 48, could not find named point 'oasis'."),
                  Red("Error line 49, unknown blend mode 'Screen' for placeable '', using Normal."),
                  Red("Error line 50, invalid draw layer 'Nowhere' for placeable ''."),
                  Red("Error line 51, unexpected key 'bogus' found for parseable."),
                  Red("Error line 52, could not find parent 'Later' for parseable ''."),
                  Red("Error line 54, there are two trackSectionLinks for placeable '', overriding with new one."),
                  Orange("Error line 56, unexpected key 'spin' found in texture parameters block for parseable."),
                  Red("Error line 54, mushroom 'mushroom' is linked to 'Nowhere', which is no leg of a track switch; "
                      "it will never block."),
                  Red("Error line 46, mushroom 'mushroom' names the animation '', which does not exist."),
                  Red("Error line 46, mushroom 'mushroom' names the animation '', which does not exist."),
                  Orange("Error line 60, unexpected key nope found for parseable."),
                  Orange("Error line 63: Unexpected token Mystery while parsing Placeables map file."),
              }));

    // An ASSERT, because the checks below index into the list by position in the file.
    ASSERT_EQ(m_placeables.size(), 10u);
    const auto data = [this](std::size_t index) { return m_placeables.at(index)->GetData(); };
    const std::vector<std::string> names{"Dune", "Palm", "Rock", "Placeable0", "Placeable1", "pyramid_tip",
                                         "Tip", "Cap", "mushroom", "Later"};
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(data(i).m_name, names[i]);

    // "inFront" puts the child one nearer than its parent, any other mode one
    // further; a later "depth" wins.
    EXPECT_EQ(data(1).m_parent, m_placeables[0].get());
    // Dune's depth is 5, so "inFront" gives 5 - 1 = 4. "behind" would give Rock 5 + 1 = 6, but the
    // "depth 2" after it replaces that.
    EXPECT_FLOAT_EQ(data(1).m_depth, 4.0f);
    EXPECT_EQ(data(2).m_parent, m_placeables[0].get());
    EXPECT_FLOAT_EQ(data(2).m_depth, 2.0f);

    EXPECT_EQ(data(4).m_position, Vector2(100, 200));
    // The flag takes no value, so the key "drawLayer" can follow it on the same line.
    EXPECT_TRUE(data(4).m_isHighDetailOnly);
    EXPECT_EQ(data(4).m_drawLayer, RENDER_PASS_MIDGROUND_BALLS);
    EXPECT_EQ(data(4).m_destinationBlend, BLEND_ONE);

    // A pyramid's name with "Actions" makes a scripted placeable; the flag
    // outlives a rename.
    EXPECT_NE(dynamic_cast<ScriptedPlaceable*>(m_placeables[5].get()), nullptr);
    // It bears a pyramid's name, but the Actions block takes precedence.
    EXPECT_EQ(dynamic_cast<Pyramid*>(m_placeables[5].get()), nullptr);
    // The block was called PYRAMID_TIP first, in capitals, and then renamed to Tip. The first name
    // settled the type, and the second is the one kept.
    const Pyramid* tip = dynamic_cast<Pyramid*>(m_placeables[6].get());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetLinkedSection(), &Section("L0"));

    // The name says nothing of a mushroom here; the MushroomData block is what makes it one. It
    // can block because L0 is a leg of the switch and both of its animations exist.
    const Mushroom* cap = dynamic_cast<Mushroom*>(m_placeables[7].get());
    ASSERT_NE(cap, nullptr);
    EXPECT_FALSE(cap->IsInert());
    EXPECT_EQ(cap->GetRow(), 2);

    // Every bad value was left out; the mushroom with no switch is inert.
    EXPECT_EQ(data(8).m_position, Vector2(0, 0));
    // The unknown mode 'Screen' falls back to the normal blend, and the unknown layer leaves the
    // placeable on the default one.
    EXPECT_EQ(data(8).m_destinationBlend, BLEND_INV_SRC_ALPHA);
    EXPECT_EQ(data(8).m_drawLayer, NUM_NAMED_RENDER_PASSES);
    EXPECT_EQ(data(8).m_parent, nullptr);
    // Read before the unknown key 'spin', whose message costs the block nothing else.
    EXPECT_TRUE(data(8).m_textureParameters.m_tile);
    // Made a mushroom by its name alone. The second link, 'Nowhere', replaced J, and with no
    // switch leg to belong to the mushroom stays inert.
    const Mushroom* inert = dynamic_cast<Mushroom*>(m_placeables[8].get());
    ASSERT_NE(inert, nullptr);
    EXPECT_TRUE(inert->IsInert());

    // A point may be given by name or by coordinates, and the stray key after the two does not
    // disturb them.
    EXPECT_EQ(parser.GetCanopicJarSpawnPoints(), (std::vector<Vector2>{Vector2(100, 200), Vector2(5, 6)}));
    EXPECT_EQ(parser.GetWaterColor(), Rgba(10, 20, 30, 40));
    // Reflections are on unless the file says otherwise, so this value can only come from the
    // "Reflections 0" line.
    EXPECT_FALSE(parser.GetHasReflections());
}

TEST_F(PlaceablesParserTest, KeysAfterTheActionsBlockReachNothing)
{
    LogRecorder log;
    Parse("Placeable\n"
          "{\n"
          "    Actions\n"
          "    {\n"
          "    }\n"
          "    depth 3\n"
          "}\n"
          "Placeable\n"
          "{\n"
          "    parent inFront Placeable0\n"
          "}\n");
    // The complaint about the order comes first, as it is raised while the block is still being
    // read; the name is made up when the block ends.
    EXPECT_EQ(log.Take(), (std::vector<LogEntry>{
                              Red("The Actions block must come last, move all key/values from depth down above the "
                                  "Actions block."),
                              Red("No name specified for placeable, assigning name 'Placeable0'."),
                              Red("No name specified for placeable, assigning name 'Placeable1'."),
                          }));
    ASSERT_EQ(m_placeables.size(), 2u);
    // The "depth 3" below the Actions block is not applied, so the depth keeps its default of 0.
    EXPECT_FLOAT_EQ(m_placeables[0]->GetDrawDepth(), 0.0f);
    // The scripted placeable got its name in time for a later parent.
    EXPECT_EQ(m_placeables[1]->GetData().m_parent, m_placeables[0].get());
    // One nearer than the parent's 0. Had the parent's "depth 3" counted, this would be 2.
    EXPECT_FLOAT_EQ(m_placeables[1]->GetDrawDepth(), -1.0f);

    // A block-valued key there has its block skipped, then wants another.
    m_data.Write(FILE_NAME, "Placeable\n"
                            "{\n"
                            "    Actions { }\n"
                            "    TextureParameters { scale 2 }\n"
                            "}\n");
    // Built directly rather than through the helper, which expects Parse to succeed and then takes
    // the placeables over.
    PlaceablesParser parser(*m_track, m_namedPoints);
    EXPECT_THROW(parser.Parse(QuilPath("GameDataPath", FILE_NAME)), SyntaxErrorException);
}

// A file cut off in its second block: the reading ends in the error, and
// the placeable already built goes with it, since no one takes it.
TEST_F(PlaceablesParserTest, AFileCutShortKeepsNoPlaceableOfItsOwn)
{
    // Palm's block is complete and has been read by the time the text breaks off inside Dune's
    // position.
    m_data.Write(FILE_NAME, "Placeable\n{\n    name Palm\n}\nPlaceable\n{\n    name Dune\n    pos (40,");
    PlaceablesParser parser(*m_track, m_namedPoints);
    EXPECT_THROW(parser.Parse(QuilPath("GameDataPath", FILE_NAME)), SyntaxErrorException);
    // A caller that catches the error finds an empty list and not half a map.
    EXPECT_TRUE(parser.GetPlaceables().empty());
}

// A file that is there but cannot be read leaves the map without scenery
// as a missing one does, but says so, naming the file.
TEST_F(PlaceablesParserTest, AFileThatCannotBeReadLeavesTheDefaultsAndIsNamed)
{
    // 3,000,000 bytes is over the limit of 2,097,152 that the message quotes, so the content never
    // comes to be parsed.
    m_data.WriteOfSize(FILE_NAME, 3'000'000);
    LogRecorder log;
    PlaceablesParser parser(*m_track, m_namedPoints);
    // Reported by the return value and the log, not by an exception, so loading the map can go on.
    EXPECT_FALSE(parser.Parse(QuilPath("GameDataPath", FILE_NAME)));
    EXPECT_TRUE(parser.GetPlaceables().empty());
    const std::vector<LogEntry> entries = log.Take();
    // Guards the call to back() below, which must not be made on an empty vector.
    ASSERT_FALSE(entries.empty());
    // Compares the last entry alone, so other messages may come before it. Red() is not used
    // because this message names the file in its own words and ends in a newline.
    EXPECT_EQ(entries.back(),
              (LogEntry{"red", "ERROR: Placeables file 'maps/test/Placeables.txt' could not be read: it holds 3000000 "
                               "bytes, more than the 2097152 a text file may hold; the map has no placeables.\n"}));
}

TEST_F(PlaceablesParserTest, AMissingFileLeavesTheDefaults)
{
    PlaceablesParser parser(*m_track, m_namedPoints);
    // Nothing was written under this path.
    EXPECT_FALSE(parser.Parse(QuilPath("GameDataPath", "maps/none/Placeables.txt")));
    EXPECT_TRUE(parser.GetPlaceables().empty());
    EXPECT_TRUE(parser.GetCanopicJarSpawnPoints().empty());
    // With no file the water colour is all zeros and reflections are on, the values a map keeps if
    // it sets neither.
    EXPECT_EQ(parser.GetWaterColor(), Rgba(0, 0, 0, 0));
    EXPECT_TRUE(parser.GetHasReflections());
}

// Every placeable is drawn from the first heap in every frame: a map of
// more than the game holds is refused at the first one too many, naming the
// file and its line, rather than running the heap out in play.
TEST_F(PlaceablesParserTest, AMapOfMorePlaceablesThanTheGameHoldsIsRefusedAtTheFirstOneTooMany)
{
    // One block to a line, so the number of a placeable is also its line number. Each gets a name
    // of its own, which keeps the parser from making one up and logging it thousands of times.
    std::string text;
    for (std::size_t i = 0; i < PlaceablesParser::MOST_PLACEABLES; ++i)
        text += "Placeable { name p" + std::to_string(i) + " }\n";
    // Exactly the limit is still accepted; this is the lower side of the boundary.
    EXPECT_EQ(Parse(text).GetPlaceables().size(), PlaceablesParser::MOST_PLACEABLES);
    // Frees the first map's placeables before the second set is built, so the two never exist
    // together.
    m_placeables.clear();

    m_data.Write(FILE_NAME, text + "Placeable { name more }\n");
    PlaceablesParser parser(*m_track, m_namedPoints);
    // Caught by hand instead of with EXPECT_THROW because the message is checked too. The
    // ADD_FAILURE is reached only if Parse returns without throwing.
    try {
        parser.Parse(QuilPath("GameDataPath", FILE_NAME));
        ADD_FAILURE() << "not refused";
    } catch (const SyntaxErrorException& error) {
        EXPECT_EQ(error.GetMessage(), "Error in placeables file 'maps/test/Placeables.txt' on line 16385: the map is "
                                      "too big for the game: it has more than the 16384 placeables a map may have.");
    }
    // The 16384 placeables read before the refusal are dropped as well, not handed out as a
    // shortened map.
    EXPECT_TRUE(parser.GetPlaceables().empty());
}
