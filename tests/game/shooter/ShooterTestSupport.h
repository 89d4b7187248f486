#pragma once
// The shooter fixture: the animation fixture (animations run on the
// application clock of the tracks' environment) with a started renderer whose
// graphics calls are recorded, an 800 x 600 gameplay region, a cursor system
// and a sound system of the test's own, and an ammo kind that journals what
// the shooter asks of it.
#include "animation/AnimSystem.h"
#include "console/GameVar.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/EventSystem.h"
#include "core/EventTrackable.h"
#include "core/NamedParams.h"
#include "game/shooter/ShooterAmmo.h"
#include "graphics/CursorSubsystem.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/PlatformCursorSystem.h"
#include "graphics/RendererSubsystem.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/SoftwareGX.h"
#include "sound/SoundSystem2D.h"
#include "tests/animation/AnimTestSupport.h"
#include "tests/game/tracks/TrackTestSupport.h"
#include "tests/graphics/FixedRenderWindow.h"
#include "tests/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ShooterTestSupport
{
using Journal = std::vector<std::string>;

using TrackTestSupport::Point;

inline void SetGameVar(const std::string& name, float value)
{
    GameVar* variable = theGameVarManager->FindGameVar(name);
    ASSERT_NE(variable, nullptr) << name;
    variable->SetFromString(std::to_string(value));
}

using FixedRenderWindow = GraphicsTestSupport::FixedRenderWindow;

class TestCursorSystem : public PlatformCursorSystem
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}

protected:
    void PlatformShowCursor(bool) override {}
};

// Notes each sound it is asked to play in the shared journal.
class JournalSound : public SoundSystem2D
{
public:
    explicit JournalSound(Journal& journal) : m_journal(journal) {}
    bool Play(const std::string& name) override
    {
        m_journal.push_back("sound " + name);
        return true;
    }

private:
    Journal& m_journal;
};

// Journals every call the shooter makes on it as "<name> <call>"; its
// flavour is the one given (invalid by default) and its tint is red.
class JournalAmmo : public ShooterAmmo
{
public:
    JournalAmmo(const std::string& name, Journal& journal, const GamePieceFlavor& flavor = GamePieceFlavor(),
                const std::string& anim = "")
        : ShooterAmmo(anim), m_name(name), m_journal(journal), m_flavor(flavor)
    {
        m_radius = 16.0f;
    }
    ~JournalAmmo() override { m_journal.push_back(m_name + " deleted"); }

    void Update(double) override { m_journal.push_back(m_name + " update"); }
    void OnMoveToPrimary() override { m_journal.push_back(m_name + " primary"); }
    void OnMoveToSecondary() override { m_journal.push_back(m_name + " secondary"); }
    void ShootFrom(const Vector2& position, Scene&) override
    {
        m_position = position;
        m_journal.push_back(m_name + " shot from " + Point(position) + " at " + Point(m_velocity));
    }
    Rgba GetTint() const override { return Rgba(255, 0, 0); }
    std::string GetLaunchSound() const override { return "Launch" + m_name; }
    GamePieceFlavor GetFlavor() const override { return m_flavor; }

    void SetPosition(const Vector2& position) { m_position = position; }
    int GetNumReflectorsHit() const { return m_numReflectorsHit; }

private:
    std::string m_name;
    Journal& m_journal;
    GamePieceFlavor m_flavor;
};

// A loaded shot of a given tint that notes every time it is asked for its
// reticle ("reticle <direction>", "params"); with a reticle of its own it
// names the wild ball's effects.
class ReticleAmmo : public ShooterAmmo
{
public:
    ReticleAmmo(const Rgba& tint, Journal& journal, bool hasOwnReticle = false)
        : m_tint(tint), m_journal(journal), m_hasOwnReticle(hasOwnReticle)
    {
        m_radius = 16.0f;
    }

    void Update(double) override {}
    void ShootFrom(const Vector2&, Scene&) override {}
    Rgba GetTint() const override { return m_tint; }
    std::string GetLaunchSound() const override { return ""; }
    const char* GetCustomReticleEffectNameForDirection(ReticleDirection direction) const override
    {
        m_journal.push_back("reticle " + std::to_string(direction));
        if (!m_hasOwnReticle)
            return nullptr;
        static const char* const NAMES[] = {"reticle_wild", "reticle_wild_left", "reticle_wild_right"};
        return NAMES[direction];
    }
    void GetCustomReticleEffectParams(NamedParams&) const override { m_journal.push_back("params"); }

private:
    Rgba m_tint;
    Journal& m_journal;
    bool m_hasOwnReticle;
};

// Journals the named events as "event <name>", with the name of a
// "Flavor" parameter when there is one.
class EventJournal : public EventTrackable
{
public:
    EventJournal(Journal& journal, const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            theEventSystem->Register(name, EventSlot(*this, [&journal, name](const NamedParams& params) {
                                         std::string entry = "event " + name;
                                         GamePieceFlavor flavor;
                                         if (params.GetParam("Flavor", &flavor) == NamedParams::PARAM_FOUND)
                                             entry += " " + (flavor.IsValid() ? flavor.GetName() : "none");
                                         journal.push_back(entry);
                                     }));
    }
};

class ShooterFixture : public AnimTestSupport::AnimTest
{
protected:
    void SetUp() override
    {
        AnimTest::SetUp();
        theRenderer->Startup();
        UITestSupport::HolderAccess<GameRenderWindowSubsystem, GameRenderWindow>::Install(theGameRenderWindow,
                                                                                          &m_window);
        m_window.m_ready = true;
        m_window.SetupViewport(Vector2(800, 600), Vector2(1067, 600));
        UITestSupport::HolderAccess<CursorSubsystem, PlatformCursorSystem>::Install(theCursorSystem, &m_cursor);
        UITestSupport::HolderAccess<Subsystem<SoundSystem2D>, SoundSystem2D>::Install(theSoundSystem2D, &m_sound);
        theGX->SetRecorder(&m_recorder);
    }

    void TearDown() override
    {
        theGX->SetRecorder(nullptr);
        UITestSupport::HolderAccess<Subsystem<SoundSystem2D>, SoundSystem2D>::Install(theSoundSystem2D, nullptr);
        UITestSupport::HolderAccess<CursorSubsystem, PlatformCursorSystem>::Install(theCursorSystem, nullptr);
        UITestSupport::HolderAccess<GameRenderWindowSubsystem, GameRenderWindow>::Install(theGameRenderWindow,
                                                                                          nullptr);
        theRenderer->Shutdown();
        AnimTest::TearDown();
    }

    Journal Take()
    {
        Journal taken;
        taken.swap(m_journal);
        return taken;
    }

    // The textured quads drawn since the recorder was last cleared, each as
    // its box "(minx,miny)-(maxx,maxy)".
    std::vector<std::string> DrawnQuads() const
    {
        std::vector<std::string> quads;
        for (const GXRecorder::Primitive& primitive : m_recorder.GetPrimitives()) {
            if (primitive.type != GXPrimitive::Quads)
                continue;
            const GXRecorder::Vertex& first = primitive.vertices[0];  // (max x, min y)
            const GXRecorder::Vertex& third = primitive.vertices[2];  // (min x, max y)
            quads.push_back(Point(Vector2(third.x, first.y)) + "-" + Point(Vector2(first.x, third.y)));
        }
        return quads;
    }

    Journal m_journal;
    FixedRenderWindow m_window;
    TestCursorSystem m_cursor;
    JournalSound m_sound{m_journal};
    GXRecorder m_recorder;
};
}
