#pragma once
// The UI fixture: a fresh game-data folder under the file system, the time
// system's holder (not started, so the UI clock is a root clock the tests
// advance by hand) and the UI subsystem started. Also a record of the log
// with colours, of the command strings the UI fires, and a renderer that
// notes the fills and blend modes it is asked for.
#include "core/Clock.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Rgba.h"
#include "core/TimeSystem.h"
#include "files/FileSystem.h"
#include "files/ParseBuffer.h"
#include "graphics/PlatformRenderer.h"
#include "graphics/RendererSubsystem.h"
#include "platform/host/HostFolderTree.h"
#include "tests/files/FileTestSupport.h"
#include "ui/GameUI.h"
#include "ui/UIScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace UITestSupport
{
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

// A screen from the text of its block, "screen" and the name included.
inline std::unique_ptr<UIScreen> ParseScreen(const std::string& text)
{
    ParseBuffer buffer(text, "test.txt", ParseBuffer::REPORT_EXCEPTION);
    buffer.ParseWord();
    const std::string name = buffer.ParseWord();
    return std::make_unique<UIScreen>(name, buffer);
}

// The UI subsystem started over the time system's holder.
inline void StartUI()
{
    theTimeSystem.DoCreate();
    theGameUI.DoCreate();
    theGameUI->Startup();
}

inline void StopUI()
{
    theGameUI->PrepareForShutdown();
    theGameUI->Shutdown();
    theGameUI.DoDestroy();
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

// Notes the filled and textured rectangles and the blend factors; draws
// nothing.
class FillRecorder : public PlatformRenderer
{
public:
    struct Fill
    {
        Vector2 mins;
        Vector2 maxs;
        Rgba colour;
    };

    std::vector<Fill> fills;
    // The texture coordinates of each textured rectangle.
    std::vector<std::pair<Vector2, Vector2>> texCoords;
    std::vector<std::pair<BlendFactor, BlendFactor>> blends;

    using PlatformRenderer::DrawAABB2d;
    using PlatformRenderer::DrawTexturedRect2d;
    void DrawAABB2d(const Vector2& mins, const Vector2& maxs, const Rgba& colour, bool filled) override
    {
        if (filled)
            fills.push_back({mins, maxs, colour});
    }
    void SetBlendMode(BlendFactor source, BlendFactor destination) override { blends.emplace_back(source, destination); }

    void DrawTexturedRect2d(const Texture&, const Vector2&, const Vector2&, const Vector2& texCoordMins,
                            const Vector2& texCoordMaxs, float, const Vector2&, const Rgba&) override
    {
        texCoords.emplace_back(texCoordMins, texCoordMaxs);
    }
    void DrawTexturedTriangle2d(const Texture&, const Vector2&, const Vector2&, const Vector2&, const Vector2&,
                                const Vector2&, const Vector2&, const Rgba&, Rgba) override {}
    void DrawTexturedTriangle3d(const Texture&, const Vector3&, const Vector2&, const Vector3&, const Vector2&,
                                const Vector3&, const Vector2&, const Rgba&) override {}
    void ChangeResolution(int, int, bool) override {}
    void ClearScreen(const Rgba&) override {}
    void TranslateCoordinateSystem3d(const Vector3&) override {}
    void RotateCoordinateSystem3d(float, const Vector3&) override {}
    void ApplyPerspectiveToCoordinateSystem3d(float, float, float, float, float, float) override {}
    void ScaleCoordinateSystem3d(const Vector3&, const Vector3&) override {}
    Vector3 ApplyCoordinateSystemTransformToPoint(const Vector3& point) override { return point; }
    void SetCurrentTexture(const Texture*, bool) override {}
    void DrawVector2d(const Vector2&, const Vector2&, const Rgba&, const Rgba&, float) override {}
    void DrawCircle2d(const Vector2&, float, const Rgba&, int) override {}
    void DrawGradientCircle2d(const Vector2&, float, const Rgba&, const Rgba&, int) override {}
    void DrawTexturedArc2d(const Texture&, const Vector2&, float, float, float, const Rgba&, int) override {}
    void DrawPoint(const Vector2&, float, const Rgba&) override {}
    void DrawPoints(const Vector2*, int, float, const Rgba&) override {}
    void DrawLines(const Vector2*, int, int, const Rgba&) override {}
    Texture* CreateTexture(const QuilPath&, const QuilPath&, const TextureConfiguration&) override { return nullptr; }
    Texture* CreateTexture(const QuilPath&, const TextureConfiguration&) override { return nullptr; }
    Texture* CreateTexture(const Image&, const TextureConfiguration&) override { return nullptr; }

protected:
    IntVector2 GetWindowSize() const override { return IntVector2(640, 480); }
    void PlatformStartup() override {}
    void PlatformShutdown() override {}
    void PlatformBeginRenderFrame() override {}
    void PlatformEndRenderFrame() override {}
    void PlatformSetViewport(const IntVector2&, const IntVector2&) override {}
    void PlatformSetCoordinateSystem2d(float, float, float, float) override {}
    void PlatformSetScissor(const IntVector2&, const IntVector2&) override {}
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
}
