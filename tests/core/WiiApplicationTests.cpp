/*
 * Drives the Wii application's main loop, frame step and input handling against fakes, and checks
 * the order of what they cause. The fixture installs its sound, file system, renderer and HOME
 * menu behind the global holders, and the fakes, event handlers and ending hook write into one
 * shared journal. The ending hook throws, which is how a test gets back out of a main loop that
 * would otherwise end the process. Much of the state touched is global or static, so SetUp must
 * install it before the application is used and TearDown must take it back before the members are
 * destroyed.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/FileSystem.h"
#include "graphics/RendererSubsystem.h"
#include "input/InputDescription.h"
#include "input/InputEvent.h"
#include "graphics/VideoSubsystem.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/HBM.h"
#include "platform/host/HostRemote.h"
#include "platform/host/HostResetAndPower.h"
#include "platform/host/HostTimeBase.h"
#include "platform/host/SoftwareGX.h"
#include "platform/host/VideoInterface.h"
#include "platform/wii/QGXRenderer.h"
#include "platform/wii/WiiApplication.h"
#include "platform/wii/WiiFileSystem.h"
#include "platform/wii/WiiHomeMenu.h"
#include "sound/SoundSystem2D.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Puts an implementation behind a holder for code that reaches it through
// the holder; null takes it away again (the caller owns it).
template <class Holder, class Implementation>
struct HolderAccess : Holder
{
    static void Install(Holder& holder, Implementation* implementation)
    {
        // Naming the member through the derived class gets past its protected access, yet the
        // resulting pointer to member belongs to the class that declares it. It can therefore be
        // applied to a plain holder, and no HolderAccess object is ever made.
        holder.*(&HolderAccess::m_implementation) = implementation;
    }
};

// What the fakes saw, in order. The renderer's reset shows as the graphics
// library's aborted frame, noted before the next entry.
class Journal : public std::vector<std::string>
{
public:
    explicit Journal(GXRecorder& recorder) : m_recorder(recorder) {}
    void Note(const std::string& entry)
    {
        // The reset must go in first: the recorder only tells that a frame was aborted, so its
        // place in the journal comes from being noted ahead of whatever happens next.
        NoteRendererReset();
        push_back(entry);
    }
    void NoteRendererReset()
    {
        // Several aborted frames since the last note still give a single entry.
        if (m_recorder.CountCalls("AbortFrame") > 0)
            push_back("renderer reset");
        // Clearing keeps the same abort from being noted again with the next entry. It drops the
        // other recorded calls too.
        m_recorder.Clear();
    }

private:
    GXRecorder& m_recorder;
};

using Entries = std::vector<std::string>;

// PauseAll, UnpauseAll and StopAll only note their names; they do not call the base class.
class RecordingSound : public SoundSystem2D
{
public:
    explicit RecordingSound(Journal& journal) : m_journal(journal) {}
    void PauseAll() override { m_journal.Note("PauseAll"); }
    void UnpauseAll() override { m_journal.Note("UnpauseAll"); }
    void StopAll() override { m_journal.Note("StopAll"); }

private:
    Journal& m_journal;
};

// A menu that notes its showing and closes at its first step.
class ClosingHomeMenu : public HBMLibrary
{
public:
    explicit ClosingHomeMenu(Journal& journal) : m_journal(journal) {}
    void Create(const HBMMenuData&) override {}
    void CreateSound(const void*, void*, uint32_t) override {}
    void Init() override {}
    void SetAdjustFlag(bool) override {}
    void UpdateSound() override {}
    int Calc(const HBMControllerData&) override
    {
        m_journal.Note("HOME menu");
        return HBM_CHOICE_CLOSE;
    }
    int GetSelectBtnNum() const override { return HBM_CHOICE_CLOSE; }
    void Draw() override {}
    void Delete() override {}
    void DeleteSound() override {}
    void StartBlackOut() override {}

private:
    Journal& m_journal;
};

// Writing for the first few questions, idle afterwards.
class WritingFileSystem : public WiiFileSystem
{
public:
    bool GetIsWriting() override
    {
        // Counted from one, so writingQuestions = 3 answers true to questions 1 to 3 and false to
        // the fourth.
        ++questions;
        // Turns an endless wait into a failed test. RunUntilTheProgramEnds catches ProgramEnded
        // alone, so this exception passes through it.
        if (questions > 100)
            throw std::runtime_error("the main loop never ended");
        return questions <= writingQuestions;
    }

    int writingQuestions = 0;
    int questions = 0;
};

// The using declarations make the platform steps callable from the tests, which run them directly.
class TestWiiApplication : public WiiApplication
{
public:
    using WiiApplication::PlatformRunFrame;
    using WiiApplication::PlatformRunMainLoop;
    using WiiApplication::PlatformStartup;
    bool IsHomeMenuAllowed() const { return m_allowHomeMenuDisplay; }
    static void ClearButtonRequests()
    {
        // Both flags are static, so a request left by one test would still stand for the next
        // test's new application object.
        m_resetRequested = false;
        m_shutdownRequested = false;
    }
};

// Thrown by the ending hook: the process would end here.
struct ProgramEnded
{
    HostResetAndPower::Ending ending;
};

class WiiApplicationTest : public ::testing::Test
{
protected:
    // The menu draws on the video system's device; it is prepared once, as in the game.
    static void SetUpTestSuite()
    {
        HostTimeBase::SetVirtualTime(true);
        theVideoSystem.Create();
        theVideoSystem.Startup();
        static bool s_isMenuPrepared = false;
        // exchange returns the old value: false on the first call, which prepares the menu, and
        // true on later ones, as when the suite is repeated within one process.
        if (!std::exchange(s_isMenuPrepared, true))
            theWiiHomeMenu.StartupHomeMenu();
    }
    static void TearDownTestSuite()
    {
        theVideoSystem.Shutdown();
        theVideoSystem.DoDestroy();
        // Threads of later tests run in real time.
        HostTimeBase::SetVirtualTime(false);
    }

    void SetUp() override
    {
        HostRemote::Get().Reset();
        HBMSetLibrary(&menu);
        TestWiiApplication::ClearButtonRequests();
        HolderAccess<Subsystem<SoundSystem2D>, SoundSystem2D>::Install(theSoundSystem2D, &sound);
        HolderAccess<FileSystem, PlatformFileSystem>::Install(theFileSystem, &fileSystem);
        HolderAccess<RendererSubsystem, PlatformRenderer>::Install(theRenderer, &renderer);
        theGX->SetRecorder(&recorder);
        // The journal entry is made before the throw, so the ending stands last in the list a test
        // compares.
        HostResetAndPower::Get().SetEndingHook([this](HostResetAndPower::Ending ending) {
            journal.Note(ending == HostResetAndPower::Ending::RESTART ? "restart" : "power off");
            throw ProgramEnded{ending};
        });
        for (const char* event : {"OnPauseGame", "OnUnpauseGame"}) {
            m_connections.push_back(theEventSystem->Register(event, [this](const NamedParams& params) {
                std::string name;
                params.GetParam("EventName", &name);
                journal.Note(name);
            }));
        }
    }
    void TearDown() override
    {
        // The handlers capture this fixture, so they must be gone before it is destroyed; an event
        // sent later would reach a dead journal.
        for (const EventConnection& connection : m_connections)
            connection.Disconnect();
        HostResetAndPower::Get().SetEndingHook(nullptr);
        HBMSetLibrary(nullptr);
        theGX->SetRecorder(nullptr);
        // The fakes are members of the fixture, so the global holders must not keep pointing at
        // them.
        HolderAccess<RendererSubsystem, PlatformRenderer>::Install(theRenderer, nullptr);
        HolderAccess<FileSystem, PlatformFileSystem>::Install(theFileSystem, nullptr);
        HolderAccess<Subsystem<SoundSystem2D>, SoundSystem2D>::Install(theSoundSystem2D, nullptr);
        TestWiiApplication::ClearButtonRequests();
        WiiHomeMenu::m_resetCalled = false;
        WiiHomeMenu::m_powerCalled = false;
    }

    // Runs the main loop until it ends the program.
    HostResetAndPower::Ending RunUntilTheProgramEnds()
    {
        try {
            application.PlatformRunMainLoop();
        } catch (const ProgramEnded& ended) {
            return ended.ending;
        }
        // Reached only if the loop returns normally. The value below is one no test here expects,
        // so the caller's comparison fails as well.
        ADD_FAILURE() << "the main loop returned";
        return HostResetAndPower::Ending::RETURN_TO_MENU;
    }

    bool Home(InputEvent::Type type)
    {
        const bool taken = application.ProcessInputEvent(InputEvent(type, WiiRemoteHome, 0));
        // A reset after the last journal entry has no later note to bring it in, so it is
        // collected here.
        journal.NoteRendererReset();
        return taken;
    }

    // Order matters: the journal refers to the recorder and the fakes refer to the journal, so
    // each is built after what it uses and destroyed before it.
    GXRecorder recorder;
    Journal journal{recorder};
    RecordingSound sound{journal};
    ClosingHomeMenu menu{journal};
    WritingFileSystem fileSystem;
    QGXRenderer renderer;
    TestWiiApplication application;

private:
    std::vector<EventConnection> m_connections;
};

TEST_F(WiiApplicationTest, AResetDuringASaveWaitsForTheFirstIdlePassThenRestartsWithoutSaving)
{
    fileSystem.writingQuestions = 3;
    Wii::ResetCallback();
    EXPECT_TRUE(WiiHomeMenu::m_resetCalled);
    // Read before the loop starts, so the difference at the end counts just the loop's own
    // retraces.
    const unsigned int retraces = VIGetRetraceCount();

    EXPECT_EQ(RunUntilTheProgramEnds(), HostResetAndPower::Ending::RESTART);
    // Three answers of "writing" and the first idle one; the loop asks no further before it
    // restarts.
    EXPECT_EQ(fileSystem.questions, 4);
    EXPECT_EQ(static_cast<const Entries&>(journal), (Entries{"StopAll", "restart"}));
    EXPECT_TRUE(application.IsShutdownRequested());
    EXPECT_EQ(VIGetRetraceCount(), retraces + 1) << "the picture is blanked with one retrace";
}

TEST_F(WiiApplicationTest, ResetAndPowerTogetherRestartOnly)
{
    // Power is requested first, so the restart below does not come from the order of the requests.
    // With writingQuestions at 0, the first question already finds the file system idle.
    Wii::PowerCallback();
    Wii::ResetCallback();
    EXPECT_EQ(RunUntilTheProgramEnds(), HostResetAndPower::Ending::RESTART);
    EXPECT_EQ(static_cast<const Entries&>(journal), (Entries{"StopAll", "restart"}));
}

TEST_F(WiiApplicationTest, PowerAloneWaitsForTheSaveThenPowersOff)
{
    fileSystem.writingQuestions = 2;
    Wii::PowerCallback();
    EXPECT_TRUE(WiiHomeMenu::m_powerCalled);
    EXPECT_EQ(RunUntilTheProgramEnds(), HostResetAndPower::Ending::POWER_OFF);
    EXPECT_EQ(fileSystem.questions, 3);
    EXPECT_EQ(static_cast<const Entries&>(journal), (Entries{"StopAll", "power off"}));
}

TEST_F(WiiApplicationTest, HomeWhileNotAllowedIsTakenAndDoesNothingMore)
{
    application.PlatformStartup();
    ASSERT_FALSE(application.IsHomeMenuAllowed());
    EXPECT_TRUE(Home(InputEvent::PRESSED));
    EXPECT_TRUE(Home(InputEvent::RELEASED));
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty journal.
    EXPECT_TRUE(journal.empty()) << journal.front();
}

TEST_F(WiiApplicationTest, HomeWhenAllowedPausesRunsTheMenuResetsTheRendererAndResumes)
{
    application.AllowHomeMenuDisplay(true);
    EXPECT_TRUE(Home(InputEvent::PRESSED));
    // The fixture listens for OnUnpauseGame as well, so this exact list also shows that closing
    // the menu does not send it.
    EXPECT_EQ(static_cast<const Entries&>(journal),
              (Entries{"PauseAll", "OnPauseGame", "HOME menu", "renderer reset", "UnpauseAll"}));

    // The menu never read the press, so its release is the menu's; the next press opens it again.
    journal.clear();
    EXPECT_TRUE(Home(InputEvent::RELEASED));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(Home(InputEvent::PRESSED));
    EXPECT_EQ(journal.size(), 5u);
}

TEST_F(WiiApplicationTest, OtherInputIsDeclined)
{
    // Allowed on purpose, so a refusal below is due to the button and not to the menu being
    // forbidden.
    application.AllowHomeMenuDisplay(true);
    for (int code : {int(WiiRemoteA), int(KeyHome), int(WiiRemotePlus)})
        EXPECT_FALSE(application.ProcessInputEvent(InputEvent(InputEvent::PRESSED, code, 0))) << code;
    EXPECT_TRUE(journal.empty());
}

TEST_F(WiiApplicationTest, AnErrorThatForcesTheSpecialScreensAllowsHomeUntilTheGameSaysOtherwise)
{
    Application::Error plain(UnicodeString("plain"));
    Application::Error special(UnicodeString("special"));
    special.SetForceSpecialScreensDisplay(true);

    // The plain error is added first and so hides the special one until it is removed.
    application.AddErrorToList(&plain);
    application.AddErrorToList(&special);
    application.PlatformRunFrame();
    EXPECT_FALSE(application.IsHomeMenuAllowed()) << "only the oldest error counts";

    application.RemoveErrorFromList(&plain);
    application.PlatformRunFrame();
    EXPECT_TRUE(application.IsHomeMenuAllowed());

    application.RemoveErrorFromList(&special);
    application.PlatformRunFrame();
    EXPECT_TRUE(application.IsHomeMenuAllowed()) << "stays allowed after the error";
    // No error is left in the list to allow the menu again, so the game's refusal outlasts the
    // next frame.
    application.AllowHomeMenuDisplay(false);
    application.PlatformRunFrame();
    EXPECT_FALSE(application.IsHomeMenuAllowed());
}
}
