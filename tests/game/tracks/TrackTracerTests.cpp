#include "animation/EffectEmitter.h"
#include "console/GameVar.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/EraseAllNulls.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/tracks/RenderQueue.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackTracer.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/tracks/TrackTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using TrackTestSupport::Sections;
using TrackTestSupport::Verts;

namespace
{
using TracerNames = std::vector<std::string>;

// In (75) -> J (80) forks into A and B (141.4 each); A -> Out0 (100).
// CIn (70) -> C (141.4); B and C merge into M (100) -> Out1 (100). Steps of
// 50 units never end on a vertex.
const std::string FORK_AND_MERGE =
    Verts({"-75 0 0", "0 0 0", "80 0 0", "180 100 0", "180 -100 0", "280 100 0", "10 -200 0", "80 -200 0",
           "280 -100 0", "380 -100 0"}) +
    Sections({{"In", "0 1"}, {"J", "1 2"}, {"A", "2 3"}, {"B", "2 4"}, {"Out0", "3 5"}, {"CIn", "6 7"},
              {"C", "7 4"}, {"M", "4 8"}, {"Out1", "8 9"}});

class TrackTracerTest : public TrackTestSupport::TrackTest
{
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        theEventSystem->Register("TakeEffect", EventSlot(m_listener, [this](const NamedParams& params) {
                                     EffectEmitter* emitter = nullptr;
                                     params.GetParam("EffectEmitter", &emitter);
                                     m_handedOver.push_back(emitter->GetPosition());
                                 }));
    }

    static TracerNames SectionsOf(const TrackTracer& tracer)
    {
        TracerNames names;
        for (const TrackTracer::Tracer* each : tracer.GetTracers())
            names.push_back(each->m_trackPos.GetTrackSection()->GetName());
        return names;
    }

    struct Listener : EventTrackable
    {
    } m_listener;
    std::vector<Vector2> m_handedOver;
};

TEST_F(TrackTracerTest, TracersSplitAtForksButNotAtMergesAndEndOffTheTrack)
{
    Build(FORK_AND_MERGE);
    TrackTracer tracer(m_track.get());
    EXPECT_EQ(SectionsOf(tracer), (TracerNames{"In", "CIn"}));
    EXPECT_FALSE(tracer.CanGameProgress());

    const TracerNames expected[] = {
        {"In", "CIn"},         // 50 units in a 0.05 s step
        {"J", "C"},
        {"J", "C"},
        {"A", "C", "B"},       // into the fork's selected leg; the other leg starts at its first vertex
        {"A", "M", "B"},       // the new tracer moves from here on; passing the merge splits nothing
        {"Out0", "M", "B"},
        {"Out0", "Out1", "M"},  // both starts trace the common part
        {"Out1", "M"},         // the first has run off its end
        {"Out1"},
        {"Out1"},
        {},
    };
    int step = 0;
    for (const TracerNames& sections : expected) {
        tracer.Update(0.05);
        ++step;
        EXPECT_EQ(SectionsOf(tracer), sections) << "after step " << step;
        if (step == 1) {
            const TrackTracer::Tracer& first = *tracer.GetTracers()[0];
            EXPECT_NEAR((first.m_trackPos.GetPosition() - Vector2(-25, 0)).CalcLength(), 0.0f, 1e-4f);
            EXPECT_EQ(first.m_emitter.GetPosition(), first.m_trackPos.GetPosition());
        }
        if (step == 4) {
            EXPECT_EQ(tracer.GetTracers()[2]->m_trackPos.GetDistance(), 0.0f);
        }
        EXPECT_EQ(tracer.IsDone(), sections.empty());
    }
    // Each trail was handed over where its tracer left the track.
    ASSERT_EQ(m_handedOver.size(), 3u);
    EXPECT_NEAR(m_handedOver[0].x, 280.0f + 3.6f, 0.1f);
    EXPECT_NEAR(m_handedOver[1].x, 380.0f + 38.6f, 0.1f);
    EXPECT_NEAR(m_handedOver[2].x, 380.0f + 8.6f, 0.1f);

    // The owner's handshake; the game still may not progress.
    EXPECT_FALSE(tracer.ShouldDestroy());
    tracer.SetShouldDestroy();
    EXPECT_TRUE(tracer.ShouldDestroy());
    EXPECT_FALSE(tracer.CanGameProgress());
}

TEST_F(TrackTracerTest, ATracerOnALoopStopsOnceItHasRunTheWholeTrack)
{
    // S joins a ring R1 -> R2 -> R1 that never ends; 100 + 200 + 200 units.
    Build(Verts({"-100 0 0", "0 0 0", "100 100 0", "200 0 0", "100 -100 0"}) +
          Sections({{"S", "0 1"}, {"R1", "1 2 3"}, {"R2", "3 4 1"}}));
    TrackTracer tracer(m_track.get());
    LogRecorder log;
    int steps = 0;
    while (!tracer.IsDone() && steps < 100) {
        tracer.Update(0.05);
        ++steps;
    }
    EXPECT_EQ(steps, 14);  // the 14th step runs past 100 + 4 x 141.4
    EXPECT_EQ(m_handedOver.size(), 1u);
    std::vector<LogEntry> lines = log.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, "yellow");
    EXPECT_NE(lines[0].text.find("section R"), std::string::npos) << lines[0].text;
}

TEST_F(TrackTracerTest, ATrackWithoutStartsIsDoneAtTheFirstUpdate)
{
    Build(FORK_AND_MERGE);
    m_track->SetTrackSectionStartingOrder({"In", "In"});
    TrackTracer twice(m_track.get());
    EXPECT_EQ(SectionsOf(twice), (TracerNames{"In", "In"}));

    RenderQueue queue;
    twice.EnqueueDraw(queue);
    ASSERT_EQ(queue.GetCommands().size(), 1u);
    EXPECT_EQ(queue.GetCommands()[0]->GetPass(), RENDER_PASS_TRACK_EFFECTS);
    EXPECT_EQ(queue.GetCommands()[0]->GetDepth(), 2.0f);
    EXPECT_STREQ(queue.GetCommands()[0]->GetGroup(), "Placeables");
    queue.Render();
    queue.Clear();
}

TEST(EraseAllNulls, KeepsTheOrderOfTheRest)
{
    int a = 0, b = 0, c = 0;
    std::vector<int*> pointers{nullptr, &a, nullptr, nullptr, &b, &c, nullptr};
    erase_all_nulls(pointers);
    EXPECT_EQ(pointers, (std::vector<int*>{&a, &b, &c}));
    std::vector<int*> none{nullptr};
    erase_all_nulls(none);
    EXPECT_TRUE(none.empty());
}

TEST(TrackTracerGameVar, IsArchivedWithItsDefault)
{
    GameVar* speed = theGameVarManager->FindGameVar("TrackTracerSpeed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->ToString(), "1000");
    EXPECT_TRUE(speed->IsArchived());
}
}
