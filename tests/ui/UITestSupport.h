#pragma once
// The UI fixture: a fresh game-data folder under the file system, the time
// system's holder (not started, so the UI clock is a root clock the tests
// advance by hand) and the UI subsystem started. Also a record of the log
// with colours and of the command strings the UI fires.
#include "animation/AnimSystem.h"
#include "console/CommandSubsystem.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/Clock.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Rgba.h"
#include "core/TimeSystem.h"
#include "files/FileSystem.h"
#include "files/ParseBuffer.h"
#include "graphics/PlatformRenderer.h"
#include "graphics/RendererSubsystem.h"
#include "input/InputDescription.h"
#include "input/InputEvent.h"
#include "platform/host/HostFolderTree.h"
#include "tests/files/FileTestSupport.h"
#include "tests/graphics/FontTestSupport.h"
#include "tests/graphics/RecordingRenderer.h"
#include "tests/input/InputTestSupport.h"
#include "ui/GameUI.h"
#include "ui/UIScreen.h"
#include "ui/UIStyleManager.h"
#include "ui/UIWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace UITestSupport
{
// A press of the button or key CODE, as the input system hands it on.
inline InputEvent Press(int code)
{
    return InputEvent(InputEvent::PRESSED, code, 0);
}

// A pointer the test moves, behind the input system's holder while it
// lives. Without a render window its pixels are the UI's coordinates.
class TestPointer
{
public:
    TestPointer() : m_device(*new InputTestSupport::ScriptedDevice)
    {
        m_system.Add(&m_device);
        m_device.SetInputChannelSupportFor(MouseX);
        m_device.SetInputChannelSupportFor(MouseY);
        InputTestSupport::InputHolderAccess::Install(&m_system);
        theInputSystem.StartupComplete();
    }
    ~TestPointer() { InputTestSupport::InputHolderAccess::Install(nullptr); }
    TestPointer(const TestPointer&) = delete;
    TestPointer& operator=(const TestPointer&) = delete;

    // As a poll moves it: nothing follows it until the UI's next update.
    void PointAt(int x, int y)
    {
        m_device.SetInputChannelValue(MouseX, x);
        m_device.SetInputChannelValue(MouseY, y);
    }

private:
    // Owns the device.
    InputTestSupport::TestInputSystem m_system;
    InputTestSupport::ScriptedDevice& m_device;
};

struct ColouredLine
{
    Rgba colour;
    std::string text;
};

// Every Printf from construction to destruction, on any thread.
class ColouredLog
{
public:
    ColouredLog()
    {
        m_connection = theEventSystem->Register("Log", [this](const NamedParams& params) {
            ColouredLine line;
            params.GetParam("Text", &line.text);
            params.GetParam("Color", &line.colour);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
        });
    }
    ~ColouredLog() { m_connection.Disconnect(); }
    ColouredLog(const ColouredLog&) = delete;
    ColouredLog& operator=(const ColouredLog&) = delete;

    // The texts printed in that colour, in order.
    std::vector<std::string> In(const Rgba& colour)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> texts;
        for (const ColouredLine& line : m_lines) {
            if (line.colour == colour)
                texts.push_back(line.text);
        }
        return texts;
    }

private:
    EventConnection m_connection;
    std::mutex m_mutex;
    std::vector<ColouredLine> m_lines;
};

// The "CommandString" of every "WidgetExecuteCommand" fired meanwhile.
class FiredCommands
{
public:
    FiredCommands()
    {
        m_connection = theEventSystem->Register("WidgetExecuteCommand", [this](const NamedParams& params) {
            std::string command = "<none>";
            params.GetParam("CommandString", &command);
            commands.push_back(command);
        });
    }
    ~FiredCommands() { m_connection.Disconnect(); }
    FiredCommands(const FiredCommands&) = delete;
    FiredCommands& operator=(const FiredCommands&) = delete;

    std::vector<std::string> commands;

private:
    EventConnection m_connection;
};

// The commands a widget's "enter" action fires; a hidden button's none.
inline std::vector<std::string> Press(UIWidget& widget)
{
    FiredCommands fired;
    widget.OnExecuteActionRequested(NamedParams());
    return fired.commands;
}

// A screen from the text of its block, "screen" and the name included.
inline std::unique_ptr<UIScreen> ParseScreen(const std::string& text)
{
    ParseBuffer buffer(text, "test.txt", ParseBuffer::REPORT_EXCEPTION);
    buffer.ParseWord();
    const std::string name = buffer.ParseWord();
    return std::make_unique<UIScreen>(name, buffer);
}

// The UI subsystem started over the time system's holder. A test program
// whose environment keeps the time system for the whole run keeps it: only
// a holder made here is destroyed here.
inline bool g_uiMadeTheClock = false;

inline void StartUI()
{
    g_uiMadeTheClock = !theTimeSystem.DoesExist();
    if (g_uiMadeTheClock)
        theTimeSystem.DoCreate();
    theGameUI.DoCreate();
    theGameUI->Startup();
}

inline void StopUI()
{
    theGameUI->PrepareForShutdown();
    theGameUI->Shutdown();
    theGameUI.DoDestroy();
    if (g_uiMadeTheClock)
        theTimeSystem.DoDestroy();
}

class UITest : public testing::Test
{
protected:
    void SetUp() override
    {
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_data.Path(), false));
        StartUI();
    }

    void TearDown() override
    {
        StopUI();
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
    }

    // One step of the UI clock, as a frame would make it.
    static void Step(UIScreen& screen, double seconds)
    {
        theGameUI->GetUIClock()->AdvanceTime(seconds);
        screen.AdvanceTime();
    }

    FileTestSupport::TempFolder m_data;
};

// Widgets that draw: the fixture fonts and textures, the animation system,
// the time system (images play on the application clock), the UI and a
// style table read from the test's text.
class WidgetTest : public FontTestSupport::FontTest
{
protected:
    // Commands register only until the first start-up is over, so the
    // command system starts once for the program and stays.
    static void SetUpTestSuite()
    {
        if (theCommandSystem.DoesExist())
            return;
        for (SubsystemBaseParent* holder : {static_cast<SubsystemBaseParent*>(&theGameVarManager),
                                            static_cast<SubsystemBaseParent*>(&theCommandSystem)}) {
            holder->Create();
            holder->Startup();
        }
    }

    void SetUp() override
    {
        FontTest::SetUp();
        theAnimSystem.DoCreate();
        theAnimSystem.SetDoneWithThreadedLoad(true);
        m_madeTheClock = !theTimeSystem.DoesExist();
        if (m_madeTheClock) {
            theTimeSystem.Create();
            theTimeSystem.Startup();
        }
        theGameUI.DoCreate();
        theGameUI->Startup();
    }

    void TearDown() override
    {
        UIStyleManager::ClearUIStyles();
        theGameUI->PrepareForShutdown();
        theGameUI->Shutdown();
        theGameUI.DoDestroy();
        if (m_madeTheClock) {
            theTimeSystem.Shutdown();
            theTimeSystem.DoDestroy();
        }
        theAnimSystem->Shutdown();
        theAnimSystem.DoDestroy();
        FontTest::TearDown();
    }

    static void LoadStyles(const std::string& text)
    {
        ParseBuffer buffer(text, "styles.txt", ParseBuffer::REPORT_EXCEPTION);
        UIStyleManager::LoadUIStylesFromBuffer(buffer);
    }

private:
    // False where the program's environment keeps the time system.
    bool m_madeTheClock = false;
};

// Puts an implementation of the test's own behind a holder; null takes it
// away again.
template <class Holder, class Implementation>
struct HolderAccess : Holder
{
    static void Install(Holder& holder, Implementation* implementation)
    {
        holder.*(&HolderAccess::m_implementation) = implementation;
    }
};
using RendererHolder = HolderAccess<RendererSubsystem, PlatformRenderer>;

// Draws with a recording renderer in place of the holder's own.
class RecordingScope
{
public:
    RecordingScope() : m_own(theRenderer.operator->()) { RendererHolder::Install(theRenderer, &renderer); }
    ~RecordingScope() { RendererHolder::Install(theRenderer, m_own); }
    RecordingScope(const RecordingScope&) = delete;
    RecordingScope& operator=(const RecordingScope&) = delete;

    RecordingRenderer renderer;

private:
    PlatformRenderer* m_own;
};
}
