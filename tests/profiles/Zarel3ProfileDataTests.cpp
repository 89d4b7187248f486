/*
 * Checks what the Zarel3 profile stores, how it merges a stored record and how it answers the
 * events of the options screen. Payload spells out the expected bytes field by field; the tests
 * compare them with BuildRecord or send them through ReadRecord, which takes the path of scan,
 * factory, Initialize and read. The fixture puts its own window, sound system and message box in
 * place before the profile is created, because the reset values come from them. Option changes go
 * through events to the pending options, and become the finalized ones on Confirm or, for a new
 * display, on approval.
 */
#include "tests/profiles/ProfileTestSupport.h"
#include "tests/ui/UITestSupport.h"

#include "core/EngineGameVars.h"
#include "core/Factory.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "platform/host/HostFolderTree.h"
#include "profiles/ProfileChunk.h"
#include "profiles/Zarel3ProfileData.h"
#include "sound/SoundSystem2D.h"
#include "ui/UIWidget.h"

#include <bit>
#include <limits>
#include <memory>
#include <utility>

namespace
{
using namespace ProfileTestSupport;
using Entries = std::vector<std::pair<std::string, bool>>;

// A window that takes every change of size and mode.
class ResizableWindow : public GameRenderWindow
{
public:
    unsigned int GetWidth() const override { return m_width; }
    unsigned int GetHeight() const override { return m_height; }
    bool IsFullscreen() const override { return m_fullScreen; }
    void ConvertScreenCoordsToClientCoords(int, int, int*, int*) override {}
    void ConvertClientCoordsToScreenCoords(int, int, int*, int*) override {}
    void NotifyOfWindowMove(int, int) override {}
    void SendToForeground() override {}
    void* GetWindowHandle() const override { return nullptr; }
    // Takes the values as given and counts the call, even one that changes nothing, so a test can
    // tell a display that was merely stored from one that was applied.
    void ChangeResolution(int width, int height, bool fullScreen) override
    {
        m_width = static_cast<unsigned int>(width);
        m_height = static_cast<unsigned int>(height);
        m_fullScreen = fullScreen;
        ++m_changes;
    }
    void Update() override {}

    unsigned int m_width = 640;
    unsigned int m_height = 480;
    bool m_fullScreen = false;
    int m_changes = 0;

protected:
    void PlatformStartup() override {}
    void PlatformShutdown() override {}
};

// A four-byte count, then the text without a terminator: "red" takes 4 + 3 = 7 bytes.
std::string Str(const std::string& text)
{
    return Big32(static_cast<uint32_t>(text.size())) + text;
}

// A count of entries, then for each its key and one flag byte, so "red" takes 8 bytes here.
// Entries go out in the order given; to match a written record they must already be sorted by key.
std::string Table(const Entries& entries)
{
    std::string bytes = Big32(static_cast<uint32_t>(entries.size()));
    for (const auto& [key, value] : entries)
        bytes += Str(key) + std::string(1, value ? 1 : 0);
    return bytes;
}

// Like Table but without flag bytes, and the order matters: owned names are kept in the order they
// were gained, not sorted.
std::string ProfileNames(const std::vector<std::string>& names)
{
    std::string bytes = Big32(static_cast<uint32_t>(names.size()));
    for (const std::string& name : names)
        bytes += Str(name);
    return bytes;
}

// Stores the bits of the float as a four-byte integer, so 1.0f becomes 0x3F800000. No rounding
// takes place, and values such as infinity pass through unchanged.
std::string Float(float value)
{
    return Big32(std::bit_cast<uint32_t>(value));
}

// A payload written field by field; the defaults are a new profile's in a
// run that met no other key, with a 640 x 480 window and a sound system
// without a kit (its volumes read 0).
struct Payload
{
    // Keys stand in sorted order, as the profile writes them; a test that adds a key must keep
    // that order before it compares.
    Entries howToPlay{{"classic", false},         {"endless", false},  {"puzzle", false},   {"radirazeroridur", false},
                      {"rororuruvezuzu", false}, {"survival", false}, {"zivadiduv", false}};
    Entries colors{{"blue", true}, {"green", true}, {"red", true}, {"yellow", true}};
    Entries maps{{"maps/geb/", true}};
    // 22 bytes, which tests patch by offset: effects volume at 0, music volume at 4, full screen
    // at 8, high detail at 9, width at 10, height at 14 and safe-region zoom at 18. A field added
    // or moved here shifts those offsets.
    std::string options = Float(0.0f) + Float(0.0f) + std::string(1, 0) + std::string(1, 1) + Big32(640) + Big32(480) +
                          Float(1.0f);
    std::string ballSet = "normal";
    std::string shooter = "normal";
    std::vector<std::string> ballSets{"normal"};
    std::vector<std::string> shooters{"normal"};
    // The last three bytes of the payload: the wild ball, colour replacer and reflector help
    // flags, in that order.
    std::string flags = std::string(3, 0);

    std::string Bytes() const
    {
        // This order is the record's format. The owned shooters and the flags must stay last,
        // because the damage tests find the shooter count by stepping back from the end.
        return Table(howToPlay) + Table(colors) + Table(maps) + options + Str(ballSet) + Str(shooter) +
               ProfileNames(ballSets) + ProfileNames(shooters) + flags;
    }
};

class Zarel3ProfileDataTest : public ProfileTest
{
protected:
    // The order matters: the layout must be in place before the screens are built, and the window,
    // sound system and detail level before ResetProfile, which takes its option values from them.
    void SetUp() override
    {
        ProfileTest::SetUp();
        // The options screen under the message box that asks to keep a display.
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_ui.Path(), false));
        m_ui.Write("UIScreenLayout.txt", "screen Options { }\n"
                                         "screen MessageBox {\n"
                                         "  widget Label DisplayText { }\n"
                                         "  widget Button Ok { }\n"
                                         "  widget Button Cancel { }\n"
                                         "  widget Timer EventTimer { }\n"
                                         "}\n");
        UITestSupport::StartUI();
        theGameUI->BuildUIScreens();
        theGameUI->GotoScreen("Options", "", {}, true);
        Frame();
        // The holder is given the address of a fixture member, so TearDown has to take it out
        // again before the fixture is destroyed.
        UITestSupport::HolderAccess<GameRenderWindowSubsystem, GameRenderWindow>::Install(theGameRenderWindow,
                                                                                          &m_window);
        UITestSupport::HolderAccess<Subsystem<SoundSystem2D>, SoundSystem2D>::Install(theSoundSystem2D, &m_sound);
        // High detail is what the default payload expects, the byte 1 at offset 9 of its options.
        gv_detailLevel.Set(1.0f);
        theZarel3ProfileData.DoCreate();
        theZarel3ProfileData->Startup();
        theZarel3ProfileData->ResetProfile();
    }
    // Undoes SetUp in reverse: the profile goes first, while the window and sound system it uses
    // are still installed, and the holders are emptied before those members die.
    void TearDown() override
    {
        theZarel3ProfileData.DoDestroy();
        UITestSupport::HolderAccess<Subsystem<SoundSystem2D>, SoundSystem2D>::Install(theSoundSystem2D, nullptr);
        UITestSupport::HolderAccess<GameRenderWindowSubsystem, GameRenderWindow>::Install(theGameRenderWindow, nullptr);
        UITestSupport::StopUI();
        ProfileTest::TearDown();
    }

    // One step of 0.1 seconds on the UI clock, followed by the update that acts on it.
    static void Frame()
    {
        theGameUI->GetUIClock()->AdvanceTime(0.1);
        theGameUI->Update();
    }
    static std::string Shows(const std::string& name)
    {
        return theGameUI->GetScreenForName("MessageBox")->GetWidgetByName(name)->GetText().GetStringVersion();
    }

    FileTestSupport::TempFolder m_ui;

    // The chunk reads the payload as the profile system hands it a record.
    static void ReadRecord(const std::string& payload)
    {
        // A whole profile file in miniature: a count of one chunk, then the record under the
        // profile's own chunk name with version 1.
        const std::string bytes = Big32(1) + Record(Zarel3ProfileData::PROFILEDATA_NAME, 1, payload);
        ProfileSystem::ChunkHeaders headers;
        // A failed ASSERT leaves this helper but not the test that called it, so later checks in
        // the test still run and may fail as well.
        ASSERT_EQ(ProfileSystem::ScanChunkHeaders("Player1", bytes, headers), ProfileSystem::SCAN_WHOLE);
        const auto& [name, header] = *headers.begin();
        const std::unique_ptr<ProfileChunk> chunk(Factory<ProfileChunk>::Create(name));
        ASSERT_NE(chunk, nullptr);
        EXPECT_EQ(chunk->GetVersionNumber(), 1u);
        // Runs before the read so that whatever the payload lacks, or holds damaged, is left at
        // its reset value.
        chunk->Initialize(*theZarel3ProfileData);
        ProfileSystem::ReadChunkRecord("Player1", bytes, name, header, *chunk, *theZarel3ProfileData);
    }
    // The parameters are taken by value, so a caller can fire the same set again whatever a
    // handler does to it.
    static void Fire(const std::string& name, NamedParams params = NamedParams())
    {
        theEventSystem->Fire(name, &params);
    }
    static std::string Written() { return theZarel3ProfileData->BuildRecord(); }

    ResizableWindow m_window;
    // Never started, so it has no kit and its volumes read 0, as the default options expect.
    SoundSystem2D m_sound;
};

TEST_F(Zarel3ProfileDataTest, ANewProfileWritesItsPayloadByteForByte)
{
    const std::string written = Written();
    // 105 bytes of how-to-play modes, 42 of colours, 18 of maps, 22 of options, 10 each for the
    // current ball set and shooter, 14 each for the owned lists and 3 flags make 238. Checking the
    // size first makes a lost or added field easy to spot.
    EXPECT_EQ(written.size(), 238u);
    EXPECT_EQ(written, Payload().Bytes());
    EXPECT_EQ(theZarel3ProfileData->GetUnlockedMapList(), std::vector<std::string>{"maps/geb/"});
}

TEST_F(Zarel3ProfileDataTest, AStoredRecordMergesIntoTheResetValues)
{
    Payload stored;
    stored.howToPlay.emplace_back("bonus", true);
    stored.maps.emplace_back("Maps/Nile/", true);
    // A current shooter missing from the stored owned list, in mixed case: it is lower-cased and
    // joins the owned list as "redo".
    stored.shooter = "ReDo";
    // An empty name does not replace the current ball set, which stays "normal".
    stored.ballSet = "";
    stored.ballSets = {"normal", "Gold"};
    // "Normal" adds no second entry beside the "normal" of the reset, so case is ignored when
    // owned names are merged from a record. Adding them through the game compares exactly, as a
    // later test shows.
    stored.shooters = {"Normal", "Gold"};
    stored.options = Float(0.25f) + Float(0.75f) + std::string(1, 1) + std::string(1, 0) + Big32(1024) + Big32(768) +
                     Float(0.3f);
    // The length is given because the text holds a zero byte; without it the string would end
    // after the first flag.
    stored.flags = std::string("\1\0\1", 3);
    ReadRecord(stored.Bytes());

    const Zarel3ProfileData& data = *theZarel3ProfileData;
    EXPECT_EQ(data.GetOwnedBallSetList(), (std::vector<std::string>{"normal", "Gold"}));
    EXPECT_EQ(data.GetOwnedShooterList(), (std::vector<std::string>{"normal", "Gold", "redo"}));
    EXPECT_EQ(data.GetCurrentBallSet(), "normal");
    EXPECT_EQ(data.GetCurrentShooter(), "redo");
    EXPECT_EQ(data.GetUnlockedMapList(), (std::vector<std::string>{"maps/geb/", "maps/nile/"}));
    EXPECT_TRUE(data.HasViewedWildBallPuzzleHelp());
    EXPECT_FALSE(data.HasViewedColorReplacerPuzzleHelp());
    EXPECT_TRUE(data.HasViewedReflectorHelp());
    EXPECT_EQ(gv_detailLevel.Get(), 0.0f);
    EXPECT_FLOAT_EQ(gv_SafeRegionZoomParam.Get(), 0.3f);
    // The stored display only presets the screen.
    EXPECT_EQ(m_window.m_changes, 0);
    EXPECT_EQ(data.GetPendingOptions().width, 1024u);

    // Keys met stay through a reset, false; an unknown mode keeps its value.
    theZarel3ProfileData->ResetProfile();
    Payload reset;
    reset.howToPlay.emplace_back("bonus", true);
    // "bonus" was appended last but is written first, before "classic". The new map needs no
    // sorting, as "maps/nile/" already follows "maps/geb/".
    std::sort(reset.howToPlay.begin(), reset.howToPlay.end());
    reset.maps.emplace_back("maps/nile/", false);
    reset.options[9] = 0;  // the detail the read put in force
    EXPECT_EQ(Written(), reset.Bytes());
}

TEST_F(Zarel3ProfileDataTest, ADamagedPayloadKeepsTheDefaults)
{
    const std::string whole = Payload().Bytes();
    std::vector<std::string> damaged;
    // Nothing at all, a cut within the first count, a cut among the how-to-play entries, and a
    // payload that lacks just its final flag byte.
    for (std::size_t length : {std::size_t(0), std::size_t(3), std::size_t(50), whole.size() - 1})
        damaged.push_back(whole.substr(0, length));
    // The count of the first table becomes 0xFFFFFFFF while the entries behind it stay whole.
    damaged.push_back(Big32(0xFFFFFFFF) + whole.substr(4));
    Payload hugeKey;
    hugeKey.colors = {{std::string(3, 'a'), true}};
    std::string bytes = hugeKey.Bytes();
    // Str("aaa") finds the key together with its length, and the four bytes replaced are that
    // length. The key then claims 0x7FFFFFFF bytes where three follow.
    damaged.push_back(bytes.replace(bytes.find(Str("aaa")), 4, Big32(0x7FFFFFFF)));
    Payload hugeOwned;
    hugeOwned.shooters = {};
    bytes = hugeOwned.Bytes();
    // With no shooters the payload ends in a count of four bytes and three flags, hence the 7. The
    // new tail claims 0x7FFFFFFF names with three bytes left, too few even for the length of one.
    damaged.push_back(bytes.substr(0, bytes.size() - 7) + Big32(0x7FFFFFFF) + std::string(3, 1));

    for (const std::string& payload : damaged) {
        SCOPED_TRACE(payload.size());
        // Makes the map a key the profile has met before the damaged read. The read must neither
        // drop it nor leave it unlocked.
        Fire("OnPlayedMap", [] {
            NamedParams params;
            params.SetParam<std::string>("MapId", "maps/damaged/");
            return params;
        }());
        ReadRecord(payload);
        Payload defaults;
        // Goes in front because "maps/damaged/" sorts before "maps/geb/".
        defaults.maps.insert(defaults.maps.begin(), {"maps/damaged/", false});
        EXPECT_EQ(Written(), defaults.Bytes());
    }

    // A negative owned count reads nothing but is no damage.
    Payload negative;
    negative.shooters = {};
    // Only the reflector flag is set, so seeing it true proves that the reader passed the count
    // and was still aligned on the flags.
    negative.flags = std::string("\0\0\1", 3);
    bytes = negative.Bytes();
    // Puts 0xFFFFFFFF, which is -1 as a signed number, in place of the count of 0 that stands
    // before the three flags.
    ReadRecord(bytes.replace(bytes.size() - 7, 4, Big32(0xFFFFFFFF)));
    EXPECT_TRUE(theZarel3ProfileData->HasViewedReflectorHelp());
    EXPECT_EQ(theZarel3ProfileData->GetOwnedShooterList(), std::vector<std::string>{"normal"});
}

// An option out of its range would keep itself through every save (a zoom
// that is not a number draws nothing at every start): it takes its reset
// value, with one warning naming the file, and the rest is kept.
TEST_F(Zarel3ProfileDataTest, AnOptionOutOfItsRangeTakesItsResetValueAndTheRestIsKept)
{
    Payload stored;
    // Every number differs from its reset value, so a field wrongly reset along with the damaged
    // one would show in the written bytes.
    stored.options = Float(0.25f) + Float(0.75f) + std::string(1, 0) + std::string(1, 0) + Big32(1024) +
                     Big32(768) + Float(0.3f);
    stored.shooter = "gold";
    stored.shooters = {"normal", "gold"};
    // The reset's: a sound system without a kit, a 640 x 480 window, high
    // detail and the whole picture.
    const std::string reset = Payload().options;
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        std::size_t at;
        std::string bytes;
        const char* warning;
    } cases[] = {
        {18, Big32(0x7FC00000), "safe-region zoom nan is not from 0 to 1; using 1"},
        {18, Float(inf), "safe-region zoom inf is not from 0 to 1; using 1"},
        {18, Float(1e30f), "safe-region zoom 1e+30 is not from 0 to 1; using 1"},
        {18, Float(-5.0f), "safe-region zoom -5 is not from 0 to 1; using 1"},
        {0, Float(-inf), "sound effects volume -inf is infinite; using 0"},
        {4, Float(inf), "music volume inf is infinite; using 0"},
        {4, Big32(0x7FC00000), "music volume nan is not a number; using 0"},
        {10, Big32(0), "display width 0 is not from 1 to 16384; using 640"},
        {14, Big32(0xFFFFFFFF), "display height 4294967295 is not from 1 to 16384; using 480"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        UITestSupport::ColouredLog log;
        // Starts from high detail so that the stored 0 has to come out of the record; a read that
        // gave up would leave 1.
        gv_detailLevel.Set(1.0f);
        Payload damaged = stored;
        // The replacement is as long as the field, so the other offsets hold and the rest of the
        // payload stays aligned.
        damaged.options.replace(c.at, c.bytes.size(), c.bytes);
        ReadRecord(damaged.Bytes());
        const std::string warning = "Profile Player1.prf, chunk Zarel3 Profile Data: the " + std::string(c.warning);
        // The whole list is compared, so a second warning or a warning about another field fails
        // the test too.
        EXPECT_EQ(log.In(Rgba::YELLOW), std::vector<std::string>{warning + ".\n"});
        Payload expected = stored;
        // Takes the same bytes from the reset options: for the case at offset 10 that is the width
        // 640, while the height keeps its stored 768.
        expected.options.replace(c.at, c.bytes.size(), reset.substr(c.at, c.bytes.size()));
        EXPECT_EQ(Written(), expected.Bytes());
        EXPECT_FLOAT_EQ(gv_SafeRegionZoomParam.Get(), c.at == 18 ? 1.0f : 0.3f);
    }

    // A flag is true for any byte but 0, as every flag of the record is
    // (full screen follows the window, whatever the profile kept); a volume
    // past [0, 1] is a number like any other.
    UITestSupport::ColouredLog log;
    // Low detail this time, so the 1 expected below can come only from the 0xFF in the record.
    gv_detailLevel.Set(0.0f);
    Payload flags = stored;
    // Full screen becomes 2 and high detail 0xFF, two bytes that are neither 0 nor 1.
    flags.options.replace(8, 2, "\x02\xFF");
    flags.options.replace(0, 8, Float(2.0f) + Float(-0.5f));
    ReadRecord(flags.Bytes());
    EXPECT_EQ(log.In(Rgba::YELLOW), std::vector<std::string>{});
    EXPECT_FLOAT_EQ(gv_detailLevel.Get(), 1.0f);
    Payload expected = flags;
    // The flags are written back in plain form: full screen 0, as the window is not full screen,
    // and detail 1 in place of 0xFF. The explicit length keeps the leading zero byte.
    expected.options.replace(8, 2, std::string("\0\x01", 2));
    EXPECT_EQ(Written(), expected.Bytes());
}

TEST_F(Zarel3ProfileDataTest, NewColoursAreAnnouncedOncePerColour)
{
    // The event is fired once for a list, not once for each name in it, and a name given twice in
    // one list counts once. The cases share one profile and run in order; a reset does not clear
    // the names met, so they cannot be reordered freely.
    const std::vector<std::pair<std::vector<std::string>, int>> cases = {
        {{"red", "teal", "Purple"}, 1}, {{"x", "x"}, 1}, {{"orange", "Teal"}, 0}};
    for (const auto& [colors, announcements] : cases) {
        theZarel3ProfileData->ResetProfile();
        // Created after the reset, so that events fired by the reset itself are not counted.
        EventRecorder recorder({"NewPowerupUnlocked"});
        NamedParams params;
        params.SetParam("FlavorList", colors);
        Fire("OnTrainCreated", params);
        EXPECT_EQ(recorder.m_fired.size(), static_cast<std::size_t>(announcements)) << colors.front();
    }
    EventRecorder recorder({"NewPowerupUnlocked", "ResetPowerupUpgradeScreen"});
    // Without a "FlavorList" there is nothing to compare, and no event follows.
    Fire("OnTrainCreated");
    EXPECT_TRUE(recorder.m_fired.empty());
    theZarel3ProfileData->ResetHasSeenColor();
    EXPECT_EQ(recorder.m_fired, std::vector<std::string>{"ResetPowerupUpgradeScreen"});
}

TEST_F(Zarel3ProfileDataTest, HowToPlayIsSeenOnceAndUnknownModesCountAsSeen)
{
    Zarel3ProfileData& data = *theZarel3ProfileData;
    // Modes are looked up without regard to case: asked as "Classic", marked as "classic" and
    // found as "CLASSIC".
    EXPECT_FALSE(data.HasViewedHowToPlay("Classic"));
    data.OnHasViewedHowToPlay("classic");
    EXPECT_TRUE(data.HasViewedHowToPlay("CLASSIC"));
    // Compared with the record after the unknown mode is marked, to show that "Bowling" is not
    // added to the table.
    const std::string before = Written();
    EXPECT_TRUE(data.HasViewedHowToPlay("Bowling"));
    data.OnHasViewedHowToPlay("Bowling");
    EXPECT_EQ(Written(), before);
    Fire("OnViewedReflectorHelp");
    EXPECT_TRUE(data.HasViewedReflectorHelp());
}

TEST_F(Zarel3ProfileDataTest, BallSetsAndShootersCompareBytesExactly)
{
    Zarel3ProfileData& data = *theZarel3ProfileData;
    // Already owned from the reset, so nothing is added; "Normal" differs in one byte and becomes
    // an entry of its own.
    data.AddBallSet("normal");
    data.AddBallSet("Normal");
    NamedParams params;
    params.SetParam<std::string>("Params", "Gold");
    Fire("ChangeShooter", params);
    // The second time the shooter is already owned, so "Gold" is listed once. The owned list keeps
    // its spelling while the current shooter is held as "gold".
    Fire("ChangeShooter", params);
    EXPECT_EQ(data.GetOwnedBallSetList(), (std::vector<std::string>{"normal", "Normal"}));
    EXPECT_EQ(data.GetOwnedShooterList(), (std::vector<std::string>{"normal", "Gold"}));
    EXPECT_EQ(data.GetCurrentShooter(), "gold");
}

TEST_F(Zarel3ProfileDataTest, ConfirmingWithoutADisplayChangeEndsTheScreen)
{
    EventRecorder recorder({"OnFinishedWithOptionsScreen", "OpenMessageBox"});
    Fire("PickLowDetail");
    NamedParams volume;
    // An int, not a float, so the event is ignored and the pending music volume stays 0.
    volume.SetParam("Value", 1);
    Fire("ChangeMusicVolume", volume);
    Fire("ConfirmOptions");
    // The recorder also listens for "OpenMessageBox", so this proves that no question was asked:
    // the size and mode of the window did not change.
    EXPECT_EQ(recorder.m_fired, std::vector<std::string>{"OnFinishedWithOptionsScreen"});
    EXPECT_EQ(theZarel3ProfileData->GetPendingOptions().musicVolume, 0.0f);
    EXPECT_EQ(gv_detailLevel.Get(), 0.0f);
    EXPECT_FALSE(theZarel3ProfileData->GetFinalizedOptions().highDetail);
}

// The picture size changes at once, as the volumes do; Revert brings it
// back with them, so a later Confirm keeps the size in force.
TEST_F(Zarel3ProfileDataTest, RevertBringsBackThePictureSizeAndALaterConfirmKeepsIt)
{
    NamedParams volume;
    volume.SetParam("Value", 0.25f);
    Fire("ChangeMusicVolume", volume);
    gv_SafeRegionZoomParam.Set(0.7f); // as the render window's "-" leaves it
    // The handler copies the zoom now in force into the pending options and takes no step of its
    // own: 0.7 goes in and 0.7 is expected.
    Fire("DecreaseSafeRegionZoomParam");
    EXPECT_FLOAT_EQ(theZarel3ProfileData->GetPendingOptions().safeRegionZoom, 0.7f);

    Fire("RevertOptions");
    EXPECT_FLOAT_EQ(gv_SafeRegionZoomParam.Get(), 1.0f);
    EXPECT_EQ(theZarel3ProfileData->GetPendingOptions().musicVolume, 0.0f);
    // If the revert had left 0.7 in the pending options, this confirm would store it.
    Fire("ConfirmOptions");
    EXPECT_FLOAT_EQ(theZarel3ProfileData->GetFinalizedOptions().safeRegionZoom, 1.0f);
}

TEST_F(Zarel3ProfileDataTest, AnAcceptedDisplayChangeIsRevertedByTheCountdownCommand)
{
    EventRecorder recorder(
        {"PopDialog", "UISetResolutionText", "UISetSelectedResolution", "OnFinishedWithOptionsScreen"});
    // Rejected in turn: an empty text, no numbers, no height, a width of 0 and a letter inside the
    // width. Each still closes the dialog, which gives the five "PopDialog" events.
    for (const char* text : {"", "x", "800", "0x600", "12a4x768"}) {
        NamedParams params;
        params.SetParam<std::string>("String", text);
        Fire("OnSelectedResolution", params);
    }
    EXPECT_EQ(recorder.m_fired, std::vector<std::string>(5, "PopDialog"));
    EXPECT_EQ(theZarel3ProfileData->GetPendingOptions().width, 640u);

    recorder.m_fired.clear();
    NamedParams selected;
    selected.SetParam<std::string>("String", "1024x768");
    Fire("OnSelectedResolution", selected);
    EXPECT_EQ(recorder.m_fired,
              (std::vector<std::string>{"PopDialog", "UISetResolutionText", "UISetSelectedResolution"}));
    // The choice is only pending here; the finalized width stays 640 until the new display is
    // confirmed and approved.
    EXPECT_EQ(theZarel3ProfileData->GetPendingOptions().height, 768u);
    EXPECT_EQ(theZarel3ProfileData->GetFinalizedOptions().width, 640u);

    // Cleared so that the count of "OnFinishedWithOptionsScreen" below covers the confirm and the
    // cancel together.
    recorder.m_fired.clear();
    Fire("ConfirmOptions");
    // The display has already changed when the question appears, so the player judges the new
    // picture. An ASSERT, because the checks that follow read the open message box.
    ASSERT_TRUE(theZarel3ProfileData->IsRevertDialogOpen());
    EXPECT_EQ(m_window.m_width, 1024u);
    EXPECT_EQ(Shows("DisplayText"), Local("#AreYouSureYouWantTheseSettings"));
    EXPECT_EQ(Shows("Ok"), Local("#ApproveDisplaySettings"));
    EXPECT_EQ(Shows("Cancel"), Local("#CancelDisplaySettings"));

    // The countdown's command reverts the display and closes the box.
    Fire("CancelDisplaySettings");
    EXPECT_EQ(m_window.m_width, 640u);
    EXPECT_EQ(m_window.m_height, 480u);
    EXPECT_FALSE(theZarel3ProfileData->IsRevertDialogOpen());
    // One event for confirm and cancel together: the screen must not be ended twice.
    EXPECT_EQ(std::count(recorder.m_fired.begin(), recorder.m_fired.end(), "OnFinishedWithOptionsScreen"), 1);

    // Approved, the new display is the one stored.
    Fire("OnSelectedResolution", selected);
    Fire("ConfirmOptions");
    Fire("OkDisplaySettings");
    EXPECT_EQ(theZarel3ProfileData->GetFinalizedOptions().width, 1024u);
    EXPECT_FALSE(theZarel3ProfileData->IsRevertDialogOpen());
}
}
