/*
 * Checks how cursors are defined, selected and shown, without drawing a frame. CursorFileTest
 * copies a cursor file into the game-data folder, runs ThreadedLoadAfterStartup on it, and judges
 * the result by the log and by what UseCustomCursor then finds. CursorSelectionTest adds cursors
 * by hand and follows UseCustomCursor and ShowCursor, both on a system that records its platform
 * calls and on the console's, which falls back to a crosshair. The cursors draw on the texture,
 * animation and time systems, so the fixtures shut the cursor systems down before those.
 */
#include "tests/animation/AnimTestSupport.h"
#include "tests/files/FileTestSupport.h"
#include "tests/graphics/FontTestSupport.h"

#include "animation/AnimInstance.h"
#include "console/CommandSubsystem.h"
#include "core/TimeSystem.h"
#include "graphics/Cursor.h"
#include "graphics/CursorSubsystem.h"
#include "graphics/Texture.h"
#include "platform/wii/WiiCursorSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Remembers what it asked of the platform instead of showing anything.
class RecordingCursorSystem : public PlatformCursorSystem
{
public:
    // One entry for each call, in order and with repeats, so a test can check how often the
    // platform was asked as well as what for.
    std::vector<bool> platformShows;

protected:
    void PlatformShowCursor(bool show) override { platformShows.push_back(show); }
};

// The pointer position stays at the default of Cursor::Info; the tests that use this helper look
// at names and selection only.
Cursor::Info MakeCursorInfo(const std::string& name, const std::string& fileName, bool isAnimation = false)
{
    Cursor::Info info;
    info.m_name = name;
    info.m_fileName = fileName;
    info.m_isAnimation = isAnimation;
    return info;
}

// The game data of the texture and animation tests, with two cursor
// pictures, the animation "BusySpin" and a chosen cursor file. Animation
// cursors play on the application clock, so the time system runs too.
class CursorFileTest : public AnimTestSupport::AnimTest
{
protected:
    void SetUp() override
    {
        AnimTest::SetUp();
        // The command system is made but not started: the time system only
        // files its command there, and the process-wide registries stay open
        // for the other tests.
        theCommandSystem.DoCreate();
        theTimeSystem.DoCreate();
        theTimeSystem->Startup();
        WriteTexture("cursors/cross", 32, 16);
        WriteTexture("cursors/other", 8, 8);
        WriteNumberedFrames("cursors/busy", 2);
        // Must be registered before a cursor file is loaded: a cursor whose sequence is not
        // defined by then is skipped with a warning.
        ASSERT_TRUE(theAnimSystem->AddAnimSequence(MakeInfo("BusySpin", {{"cursors/busy", false}}, 24.0f, true)));
    }
    void TearDown() override
    {
        // The cursors go first, while the texture and animation systems they use still stand. The
        // time system goes before the command system that holds its command.
        cursors.Shutdown();
        AnimTest::TearDown();
        theTimeSystem->Shutdown();
        theTimeSystem.DoDestroy();
        theCommandSystem.DoDestroy();
    }

    // Loads the fixture as the game's cursor file; the log it wrote.
    std::string Load(const std::string& fixture)
    {
        m_data.Write(PlatformCursorSystem::CURSOR_FILE_NAME,
                     FontTestSupport::ReadBytes(QUIL_TEST_DATA_DIR "/cursors/" + fixture));
        // The capture begins just before the load, so the returned text holds nothing from the
        // set-up.
        FileTestSupport::LogCapture log;
        cursors.ThreadedLoadAfterStartup();
        return log.Take();
    }

    // The path of the picture the current cursor shows now, or an empty string if it has no
    // texture. There must be a current cursor, so the tests ASSERT on UseCustomCursor first.
    std::string CurrentTextureName()
    {
        const Texture* texture = cursors.GetCurrentCursor()->GetTexture();
        return texture ? texture->GetColourPath().GetStringVersion() : "";
    }

    RecordingCursorSystem cursors;
};

TEST_F(CursorFileTest, TextureAndAnimationCursorsAreFoundWithoutRegardToCase)
{
    Load("Defined.txt");

    ASSERT_TRUE(cursors.UseCustomCursor("Crosshair"));
    EXPECT_EQ(CurrentTextureName(), "cursors/cross");
    EXPECT_EQ(cursors.GetCurrentCursor()->GetPointerPosition(), Vector2(0.5f, 0.5f));
    // The size SetUp wrote for this picture. The placeholder is 128 x 128, so this also proves
    // that the real file was read.
    EXPECT_EQ(cursors.GetCurrentCursor()->GetTexture()->GetSize(), Vector2(32.0f, 16.0f));
    // Drawn on any frame, so never unloaded by a registration batch.
    EXPECT_TRUE(cursors.GetCurrentCursor()->GetTexture()->IsAlwaysLoad());

    ASSERT_TRUE(cursors.UseCustomCursor("BUSY"));
    // An animation cursor gives the frame it is on as its texture; before any Update that is the
    // first one.
    EXPECT_EQ(CurrentTextureName(), "cursors/busy0001");
    EXPECT_EQ(cursors.GetCurrentCursor()->GetPointerPosition(), Vector2(0.25f, 1.0f));
    EXPECT_TRUE(cursors.GetCurrentCursor()->GetTexture()->IsAlwaysLoad());
    // It plays on the animation system's clock like any other instance.
    theAnimSystem->Update();
    EXPECT_NE(cursors.GetCurrentCursor()->GetTexture(), nullptr);

    // A picture that cannot be read keeps its cursor, drawn as the placeholder.
    ASSERT_TRUE(cursors.UseCustomCursor("missing"));
    Texture& placeholder = *cursors.GetCurrentCursor()->GetTexture();
    EXPECT_EQ(cursors.GetCurrentCursor()->GetPointerPosition(), Vector2(0.0f, 0.0f));
    // Loaded by hand so that the size can be read. 128 x 128 fits neither picture of the fixture,
    // which are 32 x 16 and 8 x 8.
    placeholder.Load();
    EXPECT_EQ(placeholder.GetSize(), Vector2(128.0f, 128.0f));
}

TEST_F(CursorFileTest, DuplicatesAndUndefinedSequencesAreWarnedAboutAndLeftOut)
{
    const std::string log = Load("Defined.txt");

    // The second definition differs from "Crosshair" only in case and still counts as a duplicate.
    // The first one wins, as the picture checked below shows.
    EXPECT_NE(log.find("WARNING: Cursor 'crosshair' has already been defined."), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: Could not load cursor texture or animation 'NoSuchSequence' for cursor 'Ghost', "
                       "skipping cursor."),
              std::string::npos)
        << log;
    ASSERT_TRUE(cursors.UseCustomCursor("Crosshair"));
    EXPECT_EQ(CurrentTextureName(), "cursors/cross");
    // A skipped cursor leaves no entry behind, so its name is as unknown as one that was never in
    // the file.
    EXPECT_FALSE(cursors.UseCustomCursor("Ghost"));
}

TEST_F(CursorFileTest, ThePictureKeyReadLastDecidesTheKind)
{
    Load("Defined.txt");
    // The two names must end up as different kinds: this one as the plain picture, the next as the
    // first frame of "BusySpin".
    ASSERT_TRUE(cursors.UseCustomCursor("TextureLast"));
    EXPECT_EQ(CurrentTextureName(), "cursors/other");
    ASSERT_TRUE(cursors.UseCustomCursor("AnimationLast"));
    EXPECT_EQ(CurrentTextureName(), "cursors/busy0001");
}

TEST_F(CursorFileTest, BlocksWithoutNameOrPictureAreReportedWithTheirPlaceAndSkipped)
{
    const std::string log = Load("Skipped.txt");

    // Each at the line of its block's opening brace.
    for (const char* expected :
         {"line number 7 in file 'CustomCursors.txt'", "Required key 'name' has not been set!",
          "line number 8 in file 'CustomCursors.txt' on key 'Cursor': \nNames cannot be empty.",
          "line number 14 in file 'CustomCursors.txt' on key 'Cursor': \n"
          "No filename specified for cursor 'NoPicture', skipping cursor."})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    // This block has a name, so its absence can be checked by lookup; the blocks without one can
    // only be seen in the log.
    EXPECT_FALSE(cursors.UseCustomCursor("NoPicture"));
    // A skipped block does not end the read or cost the file its good cursors, unlike the unknown
    // key in the next test.
    EXPECT_TRUE(cursors.UseCustomCursor("Survivor"));
}

TEST_F(CursorFileTest, AnyOtherErrorEndsTheReadAndKeepsTheCursorsBeforeIt)
{
    const std::string log = Load("Broken.txt");

    EXPECT_NE(log.find("Unknown key 'picture'"), std::string::npos) << log;
    EXPECT_NE(log.find("in file 'CustomCursors.txt' on key 'picture'"), std::string::npos) << log;
    // What was read before the fault stays usable. "Third" being unknown shows that the reader
    // does not pick up again after the faulty block.
    EXPECT_TRUE(cursors.UseCustomCursor("First"));
    EXPECT_FALSE(cursors.UseCustomCursor("Second"));
    EXPECT_FALSE(cursors.UseCustomCursor("Third"));
}

TEST_F(CursorFileTest, TheGamesDataDefinesTheCrosshairAndTheEditCursorsCentredOnThePointer)
{
    const char* const names[] = {"Crosshair", "UIEDIT_Move", "UIEDIT_Scale"};
    for (const char* name : names) {
        // The crosshair is one of the game's pictures, the others the editor's.
        const std::string path = std::string(name == std::string("Crosshair") ? "gfx/cursors/" : "cursors/") + name +
                                 ".tpl";
        m_data.Write(path, FontTestSupport::ReadBytes(std::string(QUIL_SOURCE_DIR "/data/") + path));
    }
    m_data.Write(PlatformCursorSystem::CURSOR_FILE_NAME,
                 FontTestSupport::ReadBytes(QUIL_SOURCE_DIR "/data/CustomCursors.txt"));
    FileTestSupport::LogCapture log;
    cursors.ThreadedLoadAfterStartup();
    // Duplicates and undefined sequences are logged as warnings, so the game's own file must cause
    // none at all.
    EXPECT_EQ(log.Take().find("WARNING"), std::string::npos);

    for (const char* name : names) {
        ASSERT_TRUE(cursors.UseCustomCursor(name)) << name;
        EXPECT_EQ(cursors.GetCurrentCursor()->GetPointerPosition(), Vector2(0.5f, 0.5f));
        Texture& picture = *cursors.GetCurrentCursor()->GetTexture();
        // UseCustomCursor succeeds even for a picture that cannot be read, so the image is loaded
        // explicitly to prove that the file is good.
        ASSERT_TRUE(picture.LoadTextureImage()) << name;
        EXPECT_EQ(picture.GetSize(), Vector2(32.0f, 32.0f));
    }
}

TEST_F(CursorFileTest, AMissingCursorFileIsAFaultOfTheData)
{
    // In this style the child process runs the test again from the start instead of going on from
    // a fork, which matters if the process has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // SetUp writes no cursor file and Load is not called, so the read finds nothing. The process
    // must end with the file's name in its message.
    EXPECT_DEATH(cursors.ThreadedLoadAfterStartup(), "CustomCursors.txt");
}

// Selection and showing, over cursors added directly.
class CursorSelectionTest : public TextureTestSupport::TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        WriteTexture("cross", 4, 4);
        WriteTexture("arrow", 4, 4);
    }
    void TearDown() override
    {
        cursors.Shutdown();
        wii.Shutdown();
        TextureTest::TearDown();
    }

    // Two separate systems: this one shows the shared behaviour and the platform calls, the one
    // below the console's fallback to the crosshair.
    RecordingCursorSystem cursors;
    WiiCursorSystem wii;
};

TEST_F(CursorSelectionTest, UnknownNamesFailAndChangeNothing)
{
    FileTestSupport::LogCapture log;
    EXPECT_FALSE(cursors.UseCustomCursor("Arrow"));
    cursors.AddCustomCursor(MakeCursorInfo("Arrow", "arrow"));
    ASSERT_TRUE(cursors.UseCustomCursor("Arrow"));
    EXPECT_FALSE(cursors.UseCustomCursor("Pointer"));
    // The capture also covers the failed lookup of "Arrow" above, so the message is matched with
    // the name 'Pointer' in it.
    EXPECT_NE(log.Take().find("Trying to use custom cursor 'Pointer' when no cursor exists by that name."),
              std::string::npos);
    // The failed call neither cleared nor replaced the cursor chosen before it.
    EXPECT_EQ(cursors.GetCurrentCursorName().GetAsString(), "Arrow");
    ASSERT_NE(cursors.GetCurrentCursor(), nullptr);
}

TEST_F(CursorSelectionTest, ThePlatformCursorIsAskedForOnlyWhileShownWithoutACustomCursor)
{
    cursors.AddCustomCursor(MakeCursorInfo("Arrow", "arrow"));

    cursors.ShowCursor(true);
    cursors.ShowCursor(false);
    ASSERT_TRUE(cursors.UseCustomCursor("arrow"));
    cursors.ShowCursor(true);
    ASSERT_TRUE(cursors.UseCustomCursor(""));
    // One entry for each call above, true only when shown with no custom cursor: shown gives true,
    // hidden false, "arrow" chosen while hidden false, shown with "arrow" false, and cleared while
    // still shown true.
    EXPECT_EQ(cursors.platformShows, (std::vector<bool>{true, false, false, false, true}));
    EXPECT_EQ(cursors.GetCurrentCursor(), nullptr);
    EXPECT_TRUE(cursors.GetCurrentCursorName().empty());
    EXPECT_TRUE(cursors.IsCursorShown());
}

TEST_F(CursorSelectionTest, ShutdownForgetsEveryCursor)
{
    cursors.AddCustomCursor(MakeCursorInfo("Arrow", "arrow"));
    ASSERT_TRUE(cursors.UseCustomCursor("Arrow"));
    cursors.Shutdown();
    EXPECT_EQ(cursors.GetCurrentCursor(), nullptr);
    // Shutdown drops the definitions too, not just the selection, so the cursor would have to be
    // added again.
    EXPECT_FALSE(cursors.UseCustomCursor("Arrow"));
}

TEST_F(CursorSelectionTest, OnTheConsoleShowingWithoutACursorSelectsTheCrosshair)
{
    wii.AddCustomCursor(MakeCursorInfo("Crosshair", "cross"));
    wii.AddCustomCursor(MakeCursorInfo("Arrow", "arrow"));

    // Nothing is selected yet, so showing picks the cursor named "Crosshair"; the name decides,
    // not the picture file or the order of adding.
    wii.ShowCursor(true);
    EXPECT_EQ(wii.GetCurrentCursorName().GetAsString(), "Crosshair");
    ASSERT_TRUE(wii.UseCustomCursor("Arrow"));
    // Hiding only stops the drawing; showing again keeps the cursor.
    wii.ShowCursor(false);
    wii.ShowCursor(true);
    EXPECT_EQ(wii.GetCurrentCursorName().GetAsString(), "Arrow");
    // Clearing the cursor while it is shown falls back to the crosshair...
    ASSERT_TRUE(wii.UseCustomCursor(""));
    EXPECT_EQ(wii.GetCurrentCursorName().GetAsString(), "Crosshair");
    // ...and while it is hidden leaves none.
    wii.ShowCursor(false);
    // The empty name succeeds here too, but the fallback waits until the cursor is shown.
    ASSERT_TRUE(wii.UseCustomCursor(""));
    EXPECT_EQ(wii.GetCurrentCursor(), nullptr);
}

TEST_F(CursorSelectionTest, WithoutACrosshairShowingLogsEachTimeAndSelectsNothing)
{
    FileTestSupport::LogCapture log;
    wii.ShowCursor(true);
    wii.ShowCursor(true);
    const std::string text = log.Take();
    const std::string line = "Trying to use custom cursor 'Crosshair' when no cursor exists by that name.";
    const size_t first = text.find(line);
    ASSERT_NE(first, std::string::npos);
    // The search goes on one character past the first hit, so it needs a second message; a warning
    // logged only once would fail here.
    EXPECT_NE(text.find(line, first + 1), std::string::npos);
    EXPECT_EQ(wii.GetCurrentCursor(), nullptr);
}

TEST(CursorSubsystemTest, TheHolderMakesTheConsolesCursorSystem)
{
    theCursorSystem.DoCreate();
    // The &* turns what the holder gives into a plain pointer, and dynamic_cast makes that null if
    // the object is of another type.
    EXPECT_NE(dynamic_cast<WiiCursorSystem*>(&*theCursorSystem), nullptr);
    EXPECT_TRUE(theCursorSystem.GetStartupRequirements().empty());
    theCursorSystem.DoDestroy();
}
}
