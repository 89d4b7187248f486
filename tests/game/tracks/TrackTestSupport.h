#pragma once
// Tracks for tests: the animation fixture (a fresh game-data folder, file
// system, renderer, texture manager, animation system) plus the effect
// system, the fixture files of tests/data mounted under the same root, and
// helpers that write a track file (and its gameplay data) and build it.
#include "animation/EffectSystem.h"
#include "console/CommandSubsystem.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/TimeSystem.h"
#include "core/EventSystem.h"
#include "core/EventTrackable.h"
#include "core/NamedParams.h"
#include "core/Vector2.h"
#include "files/FileSystem.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackParser.h"
#include "game/tracks/TrackPos.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackSwitchLocker.h"
#include "platform/host/HostFolderTree.h"
#include "tests/animation/AnimTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace TrackTestSupport
{
inline std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

inline std::string Point(const Vector2& point)
{
    return "(" + Number(point.x) + "," + Number(point.y) + ")";
}

// Records the named events as "<name> <parameter>" while it lives; the
// parameter is "TrackSectionName", "Name" or "EffectName" with "Position".
class EventRecorder : public EventTrackable
{
public:
    explicit EventRecorder(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            theEventSystem->Register(name, EventSlot(*this, [this, name](const NamedParams& params) {
                                         std::string text;
                                         params.GetParam("TrackSectionName", &text);
                                         params.GetParam("Name", &text);
                                         params.GetParam("EffectName", &text);
                                         Vector2 position;
                                         if (params.GetParam("Position", &position) == NamedParams::PARAM_FOUND)
                                             text += " at " + Point(position);
                                         std::string fired;
                                         params.GetParam("EventName", &fired);
                                         m_events.push_back(fired + " " + text);
                                     }));
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> events;
        events.swap(m_events);
        return events;
    }

private:
    std::vector<std::string> m_events;
};

// Holds switches by its identity only, as a mushroom or the scorpion does.
class Locker : public TrackSwitchLocker
{
};

// Animations without a clock of their own run on the application's; the
// time system needs the command system, which starts once per program.
class ClockEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        for (SubsystemBaseParent* holder : Services()) {
            holder->Create();
            holder->Startup();
        }
    }
    void TearDown() override
    {
        const std::vector<SubsystemBaseParent*> services = Services();
        for (auto holder = services.rbegin(); holder != services.rend(); ++holder) {
            (*holder)->Shutdown();
            (*holder)->DoDestroy();
        }
    }

private:
    static std::vector<SubsystemBaseParent*> Services()
    {
        return {&theGameVarManager, &theCommandSystem, &theTimeSystem};
    }
};

inline testing::Environment* const g_clockEnvironment = testing::AddGlobalTestEnvironment(new ClockEnvironment);

class TrackTest : public AnimTestSupport::AnimTest
{
protected:
    void SetUp() override
    {
        AnimTest::SetUp();
        theFileSystem->AddFileTree("GameDataPath",
                                   new HostFolderTree("GameDataPath", QUIL_TEST_DATA_DIR, false));
        theEffectSystem.DoCreate();
    }

    void TearDown() override
    {
        m_track.reset();
        theEffectSystem->Shutdown();
        theEffectSystem.DoDestroy();
        AnimTest::TearDown();
    }

    // Writes "<name>.zr3trk" (and, when given, its gameplay data) and builds
    // the track from it.
    Track& Build(const std::string& track, const std::string& gameplayData = "",
                 Track::CreationMode mode = Track::CREATION_MODE_NORMAL, const std::string& name = "path")
    {
        m_data.Write(name + ".zr3trk", track);
        if (!gameplayData.empty())
            m_data.Write(name + "GamePlayData.txt", gameplayData);
        m_track.reset();
        TrackParser parser(TextureTestSupport::Data(name + ".zr3trk"));
        m_track = std::make_unique<Track>(parser, mode);
        return *m_track;
    }

    TrackSection& Section(const std::string& name)
    {
        TrackSection* section = m_track->GetTrackSectionByName(name);
        EXPECT_NE(section, nullptr) << name;
        return *section;
    }

    // A place the given distance into the section.
    TrackPos At(const std::string& section, float offset)
    {
        TrackPos pos(&Section(section));
        pos.MoveAlongSection(offset);
        return pos;
    }

    std::unique_ptr<Track> m_track;
};

// Block-form text: vertices given as "x y z" triples (y as in the file),
// sections as a name and vertex indices.
inline std::string Verts(const std::vector<std::string>& verts)
{
    std::string text = "Verts\n{\n";
    for (const std::string& vert : verts)
        text += "    Vert " + vert + "\n";
    return text + "}\n";
}

inline std::string Sections(const std::vector<std::pair<std::string, std::string>>& sections)
{
    std::string text = "Sections\n{\n";
    for (const auto& [name, indices] : sections)
        text += "    \"" + name + "\" { " + indices + " }\n";
    return text + "}\n";
}

// Sections named A, B, C, ... of the given lengths, end to start along the
// x axis at height 0.
inline std::string Chain(const std::vector<float>& lengths)
{
    std::vector<std::string> verts{"0 0 0"};
    std::vector<std::pair<std::string, std::string>> sections;
    float x = 0.0f;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        x += lengths[i];
        verts.push_back(Number(x) + " 0 0");
        const std::string name(1, static_cast<char>('A' + i));
        sections.push_back({name, std::to_string(i) + " " + std::to_string(i + 1)});
    }
    return Verts(verts) + Sections(sections);
}
}
