/*
 * Tests the Wii HOME menu from start-up through its frames to closing or ending the program, using
 * the host's disc, remote, video and settings. The suite brings the video up once; for a test, the
 * fixture registers a menu library, a GX recorder, a log listener and a hook that throws when the
 * program would end. A test calls StartupHomeMenu, scripts the frames and calls Show, which runs
 * the menu's loop. Earlier tests use a library that records calls, later ones the host's own menu.
 * Devices, settings and the reset and power flags are shared, so changes must be undone.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/VideoSubsystem.h"
#include "input/InputDescription.h"
#include "input/InputEvent.h"
#include "platform/host/DVD.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/HBM.h"
#include "platform/host/HostDisc.h"
#include "platform/host/HostHomeMenu.h"
#include "platform/host/HostKeyboard.h"
#include "platform/host/HostRemote.h"
#include "platform/host/HostResetAndPower.h"
#include "platform/host/HostSystemConfig.h"
#include "platform/host/HostTimeBase.h"
#include "platform/host/SoftwareGX.h"
#include "platform/host/SystemConfiguration.h"
#include "platform/host/VideoInterface.h"
#include "platform/host/WPAD.h"
#include "platform/wii/QGXRenderer.h"
#include "platform/wii/WiiHomeMenu.h"
#include "platform/wii/WiiInputSystem.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Ending = HostResetAndPower::Ending;
using Calls = std::vector<std::string>;

// Notes every call; each step answers with the next scripted result (the
// menu runs while none is left).
class RecordingLibrary : public HBMLibrary
{
public:
    void Create(const HBMMenuData& menuData) override
    {
        calls.push_back("Create");
        data = menuData;
    }
    void CreateSound(const void*, void*, uint32_t size) override
    {
        calls.push_back("CreateSound");
        soundBufferSize = size;
    }
    void Init() override { calls.push_back("Init"); }
    void SetAdjustFlag(bool on) override { calls.push_back(on ? "SetAdjustFlag on" : "SetAdjustFlag off"); }
    void UpdateSound() override { calls.push_back("UpdateSound"); }
    // Notes the call and the controllers before running onCalc, so the hook can look at this
    // frame's input or set flags while the frame is still being worked out. Only then is the next
    // result taken, which means a hook may also add one.
    int Calc(const HBMControllerData& controllers) override
    {
        calls.push_back("Calc");
        controllersSeen = controllers;
        if (onCalc)
            onCalc();
        // An empty script never closes the menu. A test that leaves it empty needs something else
        // to end the loop, such as the power flag.
        if (results.empty())
            return HBM_CHOICE_NONE;
        const int result = results.front();
        results.pop_front();
        return result;
    }
    int GetSelectBtnNum() const override { return selected; }
    void Draw() override { calls.push_back("Draw"); }
    void Delete() override { calls.push_back("Delete"); }
    void DeleteSound() override { calls.push_back("DeleteSound"); }
    void StartBlackOut() override { calls.push_back("StartBlackOut"); }

    Calls calls;
    std::deque<int> results;
    // What the library reports as chosen, kept apart from what Calc returns. A test of the other
    // endings has to set both.
    int selected = HBM_CHOICE_CLOSE;
    std::function<void()> onCalc;
    // Copied when Create is called. The pointers in it are copied as they stand, so look through
    // them only while the menu that owns the files is alive.
    HBMMenuData data;
    uint32_t soundBufferSize = 0;
    HBMControllerData controllersSeen;
};

// The host's own menu, with a step of the test's before each of its frames.
class SteppedHostMenu : public HostHomeMenu
{
public:
    // The controllers were read before this call, so a remote change made by steps[n] is first
    // seen by frame n + 1. State asked of the menu within a step is that left by frame n - 1. Once
    // the steps run out the menu goes on by itself.
    int Calc(const HBMControllerData& controllers) override
    {
        if (frame < steps.size())
            steps[frame]();
        ++frame;
        return HostHomeMenu::Calc(controllers);
    }
    // Runs onDrawn after the menu's drawing, so the hook can read the finished pixels. A frame
    // that closes the menu is not drawn and does not get here.
    void Draw() override
    {
        HostHomeMenu::Draw();
        if (onDrawn)
            onDrawn();
    }

    std::vector<std::function<void()>> steps;
    // Counts the calls of Calc, and so also picks the next step. It has to go back to 0 before the
    // same object is shown again, or the new steps are skipped.
    size_t frame = 0;
    std::function<void()> onDrawn;
};

// Thrown by the ending hook and caught in Show. Throwing leaves the menu's loop at the point where
// the program would have ended, and the test goes on.
struct ProgramEnded
{
    Ending ending;
};

// The menu over the video system's device, the console's renderer and the
// remote, reading its files from tests/data/hbm; the program's endings are
// caught.
class WiiHomeMenuTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Set before anything else starts, so that waiting for retraces does not depend on real
        // time.
        HostTimeBase::SetVirtualTime(true);
        // Gives the remote library its allocator and work area.
        WiiInputSystem().Startup();
        // The renderer is created once for the suite. StartVideo and StopVideo only start it up
        // and shut it down, so it outlives a change of video mode.
        theRenderer.Create();
        StartVideo();
    }
    static void TearDownTestSuite()
    {
        StopVideo();
        theRenderer.DoDestroy();
        HostSystemConfig::Get().Reload();
    }
    static void StartVideo()
    {
        theVideoSystem.Create();
        theVideoSystem.Startup();
        theRenderer.Startup();
        theGameRenderWindow.Create();
        theGameRenderWindow.StartupComplete();
    }
    // Takes things down in the reverse order of StartVideo: the window first, then the renderer,
    // then the video system below them.
    static void StopVideo()
    {
        theGameRenderWindow.DoDestroy();
        theRenderer.Shutdown();
        theVideoSystem.Shutdown();
        theVideoSystem.DoDestroy();
    }
    // The video mode follows the console's settings at start-up.
    static void RestartVideo(unsigned int tvFormat, bool widescreen)
    {
        StopVideo();
        HostSystemConfig::Get().SetTvFormat(tvFormat);
        HostSystemConfig::Get().SetWidescreen(widescreen);
        StartVideo();
    }

    void SetUp() override
    {
        HostDisc::Get().SetRootFolder(QUIL_TEST_DATA_DIR "/hbm");
        HostRemote::Get().Reset();
        // The library is registered by address. Tests may assign a new value to it, which keeps
        // the address, but must not replace the object.
        HBMSetLibrary(&library);
        theGX->SetRecorder(&recorder);
        HostResetAndPower::Get().SetEndingHook([](Ending ending) { throw ProgramEnded{ending}; });
        m_logConnection = theEventSystem->Register("Log", [this](const NamedParams& params) {
            std::string text;
            params.GetParam("Text", &text);
            log += text;
        });
    }
    void TearDown() override
    {
        // The listener, the recorder and the library all point into this fixture, so they are let
        // go here, before its members are destroyed.
        m_logConnection.Disconnect();
        HostResetAndPower::Get().SetEndingHook(nullptr);
        theGX->SetRecorder(nullptr);
        HBMSetLibrary(nullptr);
        HostRemote::Get().Reset();
        HostDisc::Get().ResetTestHooks();
        HostDisc::Get().SetRootFolder(HostDisc::GetDefaultRootFolder());
        HostSystemConfig::Get().SetLanguage(SC_LANG_ENGLISH);
        // The flags are static and outlive the menu. One left set would restart or end the menu of
        // the next test.
        WiiHomeMenu::m_resetCalled = false;
        WiiHomeMenu::m_powerCalled = false;
    }

    // Shows the menu until it closes (nothing) or ends the program.
    static std::optional<Ending> Show(WiiHomeMenu& menu)
    {
        try {
            menu.RequestHomeMenu();
        } catch (const ProgramEnded& ended) {
            return ended.ending;
        }
        return std::nullopt;
    }

    // Reads the file's data as a C string, so the data must hold a zero byte. A file that was not
    // loaded gives "(none)", which makes a failed comparison readable.
    static std::string Text(const void* file) { return file ? static_cast<const char*>(file) : "(none)"; }

    RecordingLibrary library;
    GXRecorder recorder;
    std::string log;

private:
    EventConnection m_logConnection;
};

TEST_F(WiiHomeMenuTest, TheLayoutArchiveFollowsTheLanguageAndMissingFilesStayEmptyAndQuiet)
{
    const struct
    {
        unsigned int language;
        const char* archive;
    } cases[] = {
        {SC_LANG_JAPANESE, "JPN"}, {SC_LANG_ENGLISH, "ENG"},      {SC_LANG_GERMAN, "GER"},
        {SC_LANG_SIMP_CHINESE, "CHN"}, {SC_LANG_TRAD_CHINESE, "ENG"}, {10, "ENG"},
    };
    for (const auto& c : cases) {
        HostSystemConfig::Get().SetLanguage(c.language);
        library = RecordingLibrary();
        WiiHomeMenu menu;
        menu.StartupHomeMenu();
        EXPECT_EQ(Text(menu.GetMenuData().layoutArchive), c.archive) << c.language;
        const HBMMenuData& data = library.data;
        EXPECT_EQ(data.language, int(c.language));
        EXPECT_EQ(data.speakerSoundArchive, nullptr);
        EXPECT_EQ(data.messageTable, nullptr);
        EXPECT_EQ(Text(data.configuration), "a menu configuration of 42 bytes, no more\n");
        // The length of the text with its newline, without a terminating zero.
        EXPECT_EQ(data.configurationSize, 42u);
    }
    // The files found missing above must not have been reported. The log is gathered over all the
    // cases, so one look at the end is enough.
    EXPECT_EQ(log.find("HOME menu"), std::string::npos) << log;
}

TEST_F(WiiHomeMenuTest, AFileThatCannotBeReadIsReportedAndLeftEmpty)
{
    // Only one read fails, so this relies on the layout archive being read first. The
    // configuration, read later, must still arrive whole.
    HostDisc::Get().FailNextReads(1, DVD_STATE_FATAL_ERROR);
    HostSystemConfig::Get().SetLanguage(SC_LANG_GERMAN);
    WiiHomeMenu menu;
    menu.StartupHomeMenu();
    EXPECT_EQ(menu.GetMenuData().layoutArchive, nullptr);
    EXPECT_NE(log.find("The HOME menu's file '/hbm/homeBtn_GER.arc' could not be read."), std::string::npos)
        << log;
    EXPECT_EQ(Text(menu.GetMenuData().configuration), "a menu configuration of 42 bytes, no more\n");
}

TEST_F(WiiHomeMenuTest, TheRecordAndTheProjectionFollowTheTvFormatAndTheScreen)
{
    const struct
    {
        unsigned int tvFormat;
        bool widescreen;
        float frameDelta;
        float adjustment;
        // Orthographic, depth 0 to 500.
        float halfWidth;
        float halfHeight;
    } cases[] = {
        {VI_NTSC, false, 2.4f, 1.0f, 304.0f * 640 / 670, 240.0f},
        {VI_NTSC, true, 2.4f, 1.3684210777282715f, 437.0f * 640 / 686, 240.0f},
        {VI_PAL, false, 2.0f, 1.0f, 304.0f * 640 / 670, 264.0f},
        {VI_PAL, true, 2.0f, 1.3684210777282715f, 437.0f * 640 / 686, 264.0f},
    };
    for (const auto& c : cases) {
        RestartVideo(c.tvFormat, c.widescreen);
        library = RecordingLibrary();
        library.results = {HBM_CHOICE_CLOSE};
        WiiHomeMenu menu;
        menu.StartupHomeMenu();
        const HBMMenuData& data = library.data;
        EXPECT_FLOAT_EQ(data.frameDelta, c.frameDelta) << c.tvFormat << c.widescreen;
        EXPECT_EQ(data.horizontalAdjustment, c.adjustment) << c.tvFormat << c.widescreen;
        EXPECT_EQ(data.verticalAdjustment, 1.0f);
        EXPECT_NE(data.workMemory, nullptr);
        EXPECT_EQ(data.workMemorySize, 0x80000u);
        EXPECT_EQ(data.soundCallback(3, 4), 0);
        EXPECT_EQ(library.soundBufferSize, 100096u);

        // Drops what start-up recorded, so that the projections looked at below come from the
        // showing.
        recorder.Clear();
        EXPECT_EQ(Show(menu), std::nullopt);
        const std::vector<GXRecorder::Call> projections = recorder.GetCalls("SetProjection");
        ASSERT_FALSE(projections.empty());
        // The last projection is the menu's own; the coordinate system's reset sets another before
        // it. An orthographic matrix is recorded as scale and offset pairs: m[0] and m[2] are one
        // over half the width and height, and zero in m[1] and m[3] means the view is centred.
        const std::vector<double>& m = projections.back().args;
        EXPECT_FLOAT_EQ(float(m[0]), 1.0f / c.halfWidth) << c.tvFormat << c.widescreen;
        EXPECT_FLOAT_EQ(float(m[2]), 1.0f / c.halfHeight);
        EXPECT_FLOAT_EQ(float(m[4]), -1.0f / 500.0f);
        EXPECT_EQ(m[1], 0.0);
        EXPECT_EQ(m[3], 0.0);
    }
    // The video is shared by the suite, so the mode the other tests expect is put back.
    RestartVideo(VI_NTSC, false);
}

TEST_F(WiiHomeMenuTest, EachFrameSetsUpColourOnlyDrawingAndShowsTwoRetraces)
{
    library.results = {HBM_CHOICE_NONE, HBM_CHOICE_CLOSE};
    WiiHomeMenu menu;
    menu.StartupHomeMenu();
    recorder.Clear();
    const unsigned int retraces = VIGetRetraceCount();
    EXPECT_EQ(Show(menu), std::nullopt);
    // Two frames of two retraces each. The frame that closes the menu is waited for as well,
    // although the library is not asked to draw it.
    EXPECT_EQ(VIGetRetraceCount(), retraces + 4);
    // Create and CreateSound come from StartupHomeMenu, the rest from the showing. The closing
    // frame stops after Calc, without a Draw.
    EXPECT_EQ(library.calls, (Calls{"Create", "CreateSound", "Init", "SetAdjustFlag on", "UpdateSound", "Calc",
                                    "Draw", "UpdateSound", "Calc"}));
    const auto formats = recorder.GetCalls("SetVtxAttrFmt");
    // Two attributes, position and colour, in each of the two frames. With no texture coordinates
    // among them, the drawing is colour only.
    ASSERT_EQ(formats.size(), 4u);
    EXPECT_EQ(formats[0].args, (std::vector<double>{4, double(GXAttr::Position), 0, double(GXCompType::F32), 0}));
    EXPECT_EQ(formats[1].args, (std::vector<double>{4, double(GXAttr::Color0), 0, double(GXCompType::RGB8), 0}));
    EXPECT_EQ(recorder.GetCalls("SetCurrentMtx").back().args, std::vector<double>{3});
    EXPECT_EQ(recorder.GetCalls("SetViewport").back().args, (std::vector<double>{0, 0, 640, 480, 0, 1}));
    // One copy to the display per frame, the closing one included.
    EXPECT_EQ(recorder.CountCalls("CopyDisp"), 2u);
}

TEST_F(WiiHomeMenuTest, RunSavesResetsAndRestoresTheCoordinateSystemOnce)
{
    QGXRenderer& renderer = static_cast<QGXRenderer&>(*theRenderer);
    const size_t depth = renderer.GetCoordinateSystemDepth();
    std::vector<size_t> depthsSeen;
    // Looks at the depth from within a frame, the only time the saved coordinate system is in
    // place.
    library.onCalc = [&] { depthsSeen.push_back(renderer.GetCoordinateSystemDepth()); };
    library.results = {HBM_CHOICE_NONE, HBM_CHOICE_NONE, HBM_CHOICE_CLOSE};
    WiiHomeMenu menu;
    menu.StartupHomeMenu();
    recorder.Clear();
    EXPECT_EQ(Show(menu), std::nullopt);
    // The same depth in all three frames shows that saving happens once per showing. Saving in
    // every frame would give depth + 1, + 2, + 3.
    EXPECT_EQ(depthsSeen, (std::vector<size_t>{depth + 1, depth + 1, depth + 1}));
    EXPECT_EQ(renderer.GetCoordinateSystemDepth(), depth);
    // The reset's projection comes before the menu's own.
    const auto projections = recorder.GetCalls("SetProjection");
    ASSERT_GE(projections.size(), 2u);
    // One over 256 is the scale of a view 512 wide, which tells the reset's projection from the
    // menu's own, whose half width is about 290.4 here.
    EXPECT_FLOAT_EQ(float(projections[0].args[0]), 1.0f / 256.0f);
    EXPECT_FALSE(menu.IsActive());
}

TEST_F(WiiHomeMenuTest, TheChoiceDecidesHowTheMenuEnds)
{
    const struct
    {
        int choice;
        std::optional<Ending> ending;
        Calls lastCalls;
    } cases[] = {
        {HBM_CHOICE_SYSTEM_MENU, Ending::RETURN_TO_MENU, {"Calc", "Delete", "DeleteSound"}},
        {HBM_CHOICE_RESTART, Ending::RESTART, {"Calc", "Delete", "DeleteSound"}},
        {HBM_CHOICE_CLOSE, std::nullopt, {"UpdateSound", "Calc"}},
        {7, std::nullopt, {"UpdateSound", "Calc"}},
    };
    for (const auto& c : cases) {
        library = RecordingLibrary();
        WiiHomeMenu menu;
        menu.StartupHomeMenu();
        library.results = {HBM_CHOICE_NONE, c.choice};
        // Calc's result and the selected button agree, as the test does not ask which of the two
        // the menu goes by.
        library.selected = c.choice;
        EXPECT_EQ(Show(menu), c.ending) << c.choice;
        ASSERT_GE(library.calls.size(), c.lastCalls.size());
        // Compares only the tail of the calls. An ending must delete the library and its sound
        // right after the last Calc, whereas closing must leave both alone.
        EXPECT_EQ(Calls(library.calls.end() - c.lastCalls.size(), library.calls.end()), c.lastCalls) << c.choice;
        if (c.ending) {
            EXPECT_EQ(menu.GetMenuData().workMemory, nullptr) << "everything is freed first";
            continue;
        }
        // Closed: the next showing starts the library again.
        library.calls.clear();
        library.results = {c.choice};
        EXPECT_EQ(Show(menu), std::nullopt);
        // Create and CreateSound are absent: the record and the sound made at start-up are kept
        // while the menu is closed, and only Init is repeated.
        EXPECT_EQ(library.calls, (Calls{"Init", "SetAdjustFlag on", "UpdateSound", "Calc"}));
    }
}

TEST_F(WiiHomeMenuTest, ResetDarkensTheOpenMenuAndRestartsOnceItHasClosed)
{
    WiiHomeMenu menu;
    menu.StartupHomeMenu();
    // Set before the menu is shown, so the loop finds it in its first frame.
    WiiHomeMenu::m_resetCalled = true;
    int frame = 0;
    library.onCalc = [&] {
        // Pressed again in the frame that closes the menu.
        if (++frame == 3)
            WiiHomeMenu::m_resetCalled = true;
    };
    library.results = {HBM_CHOICE_NONE, HBM_CHOICE_NONE, HBM_CHOICE_CLOSE};
    // The library's own choice is still HBM_CHOICE_CLOSE, so the restart can only come from the
    // reset.
    EXPECT_EQ(Show(menu), Ending::RESTART);
    // The second press, in frame 3, must not start the black-out again, as it is already under
    // way.
    EXPECT_EQ(std::count(library.calls.begin(), library.calls.end(), "StartBlackOut"), 1);
    const auto draw = std::find(library.calls.begin(), library.calls.end(), "Draw");
    ASSERT_NE(draw, library.calls.end());
    EXPECT_EQ(*(draw + 1), "StartBlackOut") << "after the first frame is shown";
}

TEST_F(WiiHomeMenuTest, PowerReturnsToTheSystemMenu)
{
    WiiHomeMenu menu;
    menu.StartupHomeMenu();
    // No results are scripted, so the library would keep the menu open for ever and only this flag
    // can end it. The single Calc checked below shows that it does so within the first frame.
    WiiHomeMenu::m_powerCalled = true;
    EXPECT_EQ(Show(menu), Ending::RETURN_TO_MENU);
    EXPECT_EQ(std::count(library.calls.begin(), library.calls.end(), "Calc"), 1);
}

TEST_F(WiiHomeMenuTest, OnlyRemotesThatAnswerTheProbeUsablyTakePart)
{
    const struct
    {
        int32_t probeResult;
        bool takesPart;
    } cases[] = {
        {0, true}, {-1, false}, {-2, true}, {-3, true}, {-4, true}, {-5, false}, {-6, false}, {-7, true}, {-8, false},
    };
    WiiHomeMenu menu;
    menu.StartupHomeMenu();
    HostRemote& remote = HostRemote::Get();
    for (const auto& c : cases) {
        remote.SetProbeResult(c.probeResult);
        remote.SetPointer(0.25f, -0.5f);
        library.results = {HBM_CHOICE_CLOSE};
        // The same menu is shown for all the cases. Each showing closes in its first frame, which
        // leaves it ready for the next.
        Show(menu);
        const HBMRemote& first = library.controllersSeen.remotes[0];
        EXPECT_EQ(first.reading != nullptr, c.takesPart) << c.probeResult;
        if (c.takesPart) {
            EXPECT_EQ(first.x, 0.25f);
            EXPECT_EQ(first.y, -0.5f);
        }
        for (int channel = 1; channel < HBMControllerData::REMOTE_COUNT; ++channel)
            EXPECT_EQ(library.controllersSeen.remotes[channel].reading, nullptr) << "only one remote on the host";
    }

    // A frame without a reading shows an empty one; an invalid pointer keeps the last position.
    remote.SetProbeResult(WPAD_ERR_NONE);
    remote.Press(WPAD_BUTTON_A);
    // A is held down, but the failing read must hide it, so trig is 0 below. The 0.25 expected for
    // x was kept from the earlier showings.
    remote.SetReadsFail(true);
    library.results = {HBM_CHOICE_CLOSE};
    Show(menu);
    const HBMRemote& first = library.controllersSeen.remotes[0];
    ASSERT_NE(first.reading, nullptr);
    EXPECT_EQ(first.reading->trig, 0u);
    EXPECT_EQ(first.x, 0.25f);
}

// The host's own menu, step by step.
class HostMenuTest : public WiiHomeMenuTest
{
protected:
    void SetUp() override
    {
        WiiHomeMenuTest::SetUp();
        // Takes the place of the recording library the base has just registered. The base's
        // TearDown clears the registration for either.
        HBMSetLibrary(&hostMenu);
    }

    // Points the remote at the middle of a button. The menu notices only with its next read, so
    // within a step the hovered button is still the old one.
    void Aim(int button)
    {
        float x, y;
        hostMenu.GetButtonCentre(button, x, y);
        HostRemote::Get().SetPointer(x, y);
    }

    SteppedHostMenu hostMenu;
};

TEST_F(HostMenuTest, ThePointerAimsAndAChooses)
{
    const struct
    {
        int button;
        std::optional<Ending> ending;
    } cases[] = {
        {HBM_CHOICE_SYSTEM_MENU, Ending::RETURN_TO_MENU},
        {HBM_CHOICE_RESTART, Ending::RESTART},
        {HBM_CHOICE_CLOSE, std::nullopt},
    };
    for (const auto& c : cases) {
        WiiHomeMenu menu;
        menu.StartupHomeMenu();
        HostRemote& remote = HostRemote::Get();
        hostMenu.frame = 0;
        // Each step sets what the next frame reads. Off every button, A does nothing.
        hostMenu.steps = {
            [&] { remote.SetPointer(0.0f, 0.8f); remote.Press(WPAD_BUTTON_A); },
            [&] { remote.Release(WPAD_BUTTON_A); Aim(c.button); },
            [&] { EXPECT_EQ(hostMenu.GetHoveredButton(), HBM_CHOICE_NONE); remote.Press(WPAD_BUTTON_A); },
            [&] { EXPECT_EQ(hostMenu.GetHoveredButton(), c.button); },
        };
        EXPECT_EQ(Show(menu), c.ending) << c.button;
        EXPECT_EQ(hostMenu.frame, 4u) << c.button;
        remote.Reset();
    }
}

// The pointer moves from one button onto another and A goes down in the
// same read: A chooses the button moved onto, not the one the pointer left.
TEST_F(HostMenuTest, AMoveAndAPressInOneReadChooseTheButtonMovedOnto)
{
    const struct
    {
        int from, onto;
        std::optional<Ending> ending;
    } cases[] = {
        {HBM_CHOICE_SYSTEM_MENU, HBM_CHOICE_CLOSE, std::nullopt},
        {HBM_CHOICE_CLOSE, HBM_CHOICE_RESTART, Ending::RESTART},
        {HBM_CHOICE_RESTART, HBM_CHOICE_SYSTEM_MENU, Ending::RETURN_TO_MENU},
    };
    for (const auto& c : cases) {
        WiiHomeMenu menu;
        menu.StartupHomeMenu();
        HostRemote& remote = HostRemote::Get();
        hostMenu.frame = 0;
        // Each step sets what the next frame reads.
        hostMenu.steps = {
            [&] { Aim(c.from); },
            [] {},
            [&] {
                EXPECT_EQ(hostMenu.GetHoveredButton(), c.from);
                Aim(c.onto);
                remote.Press(WPAD_BUTTON_A);
            },
        };
        EXPECT_EQ(Show(menu), c.ending) << c.onto;
        EXPECT_EQ(hostMenu.frame, 4u) << c.onto;
        remote.Reset();
    }
}

TEST_F(HostMenuTest, HomeOrBCloseAndOnlyAReleaseTheMenuDidNotReadIsLeftToTake)
{
    const InputEvent homeReleased(InputEvent::RELEASED, WiiRemoteHome, 0);
    HostRemote& remote = HostRemote::Get();
    const struct
    {
        const char* story;
        // Whether HOME is already down when the menu opens, with its press read by the game.
        bool heldAtOpening;
        std::vector<std::function<void()>> steps;
        // Whether the release of the HOME press that opened the menu is still to be handed on
        // after closing. It is not once the menu itself has read that release.
        bool releaseIsPending;
    } cases[] = {
        {"tapped and read by the game, B closes", false, {[&] { remote.Press(WPAD_BUTTON_B); }}, true},
        {"held, let go in the menu, B closes",
         true,
         {[&] { remote.Release(WPAD_BUTTON_HOME); }, [&] { remote.Press(WPAD_BUTTON_B); }},
         false},
        {"held through, B closes", true, {[&] { remote.Press(WPAD_BUTTON_B); }}, true},
        // The press that closes the menu is the menu's, and so is its release.
        {"let go, then HOME pressed again closes",
         true,
         {[&] { remote.Release(WPAD_BUTTON_HOME); }, [&] { remote.Press(WPAD_BUTTON_HOME); }},
         false},
        {"tapped and read by the game, a tap within the menu closes",
         false,
         {[&] { remote.Press(WPAD_BUTTON_HOME); remote.Release(WPAD_BUTTON_HOME); }},
         true},
    };
    for (const auto& c : cases) {
        WiiHomeMenu menu;
        menu.StartupHomeMenu();
        remote.Reset();
        if (c.heldAtOpening) {
            // The game's read took the press.
            remote.Press(WPAD_BUTTON_HOME);
            KPADStatus status;
            // Reading uses up the press, so the menu finds HOME held and not newly pressed.
            // Otherwise the press that opened the menu would also close it.
            remote.Read(status);
        }
        hostMenu.frame = 0;
        hostMenu.steps = c.steps;
        // Gives the menu one frame in the state it was opened in before the case's own steps
        // begin.
        hostMenu.steps.insert(hostMenu.steps.begin(), [] {});
        EXPECT_EQ(Show(menu), std::nullopt) << c.story;
        EXPECT_EQ(menu.TakePendingHomeRelease(homeReleased), c.releaseIsPending) << c.story;
        EXPECT_FALSE(menu.TakePendingHomeRelease(homeReleased)) << c.story << ": taken once";
    }
}

// Keys, buttons and clicks pressed while the menu is open were meant for
// it: the game reads neither them nor their releases once it has closed.
// What the game saw pressed before still lets go.
TEST_F(HostMenuTest, WhatIsPressedInTheMenuNeverReachesTheGame)
{
    using Key = HostKeyboard::KeyEvent;
    HostRemote& remote = HostRemote::Get();
    HostKeyboard& keyboard = HostKeyboard::Get();
    // The keyboard is shared and not reset by the fixture, so events left by earlier tests are
    // dropped first.
    keyboard.TakeEvents();
    KPADStatus game;
    remote.Press(WPAD_BUTTON_HOME | WPAD_BUTTON_UP);
    keyboard.Press(KeyShift);
    // From here on the game has seen HOME, UP and Shift go down, and so it is owed their releases.
    remote.Read(game);
    keyboard.TakeEvents();

    hostMenu.steps = {
        [&] {
            remote.SetPointer(0.0f, 0.8f); // off every button
            remote.Press(WPAD_BUTTON_A);
            keyboard.Press(KeyReturn);
            keyboard.Type("x");
            keyboard.Release(KeyShift);
        },
        [&] { remote.Press(WPAD_BUTTON_B); },
    };
    WiiHomeMenu menu;
    menu.StartupHomeMenu();
    ASSERT_EQ(Show(menu), std::nullopt);

    remote.Read(game);
    // A and B are still down on the remote, but are hidden from the game because they were pressed
    // in the menu.
    EXPECT_EQ(game.hold, uint32_t(WPAD_BUTTON_HOME | WPAD_BUTTON_UP));
    EXPECT_EQ(game.trig | game.release, 0u);
    // Shift was let go in the menu, yet its release still reaches the game, which saw the press.
    // Without it the game would take Shift as held for good. Return and the typed "x" leave
    // nothing.
    EXPECT_EQ(keyboard.TakeEvents(), (std::vector<Key>{{Key::RELEASE, KeyShift}}));
    remote.Release(WPAD_BUTTON_A | WPAD_BUTTON_B | WPAD_BUTTON_HOME | WPAD_BUTTON_UP);
    keyboard.Release(KeyReturn);
    remote.Read(game);
    // A, B and Return go up here too, but a release without a press the game has seen is left out.
    EXPECT_EQ(game.release, uint32_t(WPAD_BUTTON_HOME | WPAD_BUTTON_UP));
    EXPECT_TRUE(keyboard.TakeEvents().empty());

    // Pressed again once the menu has closed, they are the game's.
    remote.Press(WPAD_BUTTON_A);
    keyboard.Press(KeyReturn);
    remote.Read(game);
    EXPECT_EQ(game.trig, uint32_t(WPAD_BUTTON_A));
    EXPECT_EQ(keyboard.TakeEvents(), (std::vector<Key>{{Key::PRESS, KeyReturn}}));
    // Lets the key go and empties the queue, so the shared keyboard starts clean for the next
    // test.
    keyboard.Release(KeyReturn);
    keyboard.TakeEvents();
}

TEST_F(HostMenuTest, TheBlackOutDarkensOverFramesThenRestarts)
{
    const struct
    {
        unsigned int tvFormat;
        size_t frames;
    } cases[] = {{VI_NTSC, 20}, {VI_PAL, 24}};
    for (const auto& c : cases) {
        RestartVideo(c.tvFormat, false);
        WiiHomeMenu menu;
        menu.StartupHomeMenu();
        WiiHomeMenu::m_resetCalled = true;
        std::vector<uint32_t> centres;
        hostMenu.frame = 0;
        hostMenu.onDrawn = [&] { centres.push_back(theGX->GetPixel(320, 240)); };
        EXPECT_EQ(Show(menu), Ending::RESTART);
        // The first frame draws before the reset is seen; the black-out
        // then takes its frames, the last of which is no longer drawn.
        EXPECT_EQ(hostMenu.frame, c.frames + 1) << c.tvFormat;
        ASSERT_EQ(centres.size(), c.frames);
        for (size_t i = 1; i < centres.size(); ++i)
            EXPECT_LT(centres[i] & 0xFF, centres[i - 1] & 0xFF) << c.tvFormat << " frame " << i;
    }
    RestartVideo(VI_NTSC, false);
}

// Gathers the picture row by row from the top, three bytes a pixel in memory order with the fourth
// left out. That makes 640 * 480 * 3 = 921600 bytes, the form handed to the golden image
// comparison.
std::vector<uint8_t> DrawnPicture()
{
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const uint32_t pixel = theGX->GetPixel(x, y);
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&pixel);
            rgb.insert(rgb.end(), bytes, bytes + 3);
        }
    }
    return rgb;
}

TEST_F(HostMenuTest, TheMenuLooksAsCommitted)
{
    const struct
    {
        bool widescreen;
        int hovered;
        const char* golden;
    } cases[] = {{false, HBM_CHOICE_RESTART, "home_menu_4x3"}, {true, HBM_CHOICE_CLOSE, "home_menu_16x9"}};
    for (const auto& c : cases) {
        RestartVideo(VI_NTSC, c.widescreen);
        WiiHomeMenu menu;
        menu.StartupHomeMenu();
        std::vector<uint8_t> picture;
        hostMenu.frame = 0;
        // The aim is read by frame 1, which draws the button as hovered. B is read by frame 2,
        // which closes the menu undrawn.
        hostMenu.steps = {[&] { Aim(c.hovered); }, [] { HostRemote::Get().Press(WPAD_BUTTON_B); }};
        // Each drawn frame overwrites the picture, so the one compared is the last drawn, with the
        // button hovered.
        hostMenu.onDrawn = [&] { picture = DrawnPicture(); };
        EXPECT_EQ(Show(menu), std::nullopt);
        EXPECT_TRUE(GoldenImage::Matches(c.golden, picture, 640, 480));
        HostRemote::Get().Reset();
    }
    RestartVideo(VI_NTSC, false);
}
}
