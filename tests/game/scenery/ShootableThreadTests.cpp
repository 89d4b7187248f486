#include "core/EventSystem.h"
#include "game/scenery/CanopicJar.h"
#include "game/scenery/Scorpion.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackSwitch.h"
#include "sound/FmodExSoundSystem.h"
#include "sound/SoundSystem2D.h"
#include "tests/game/scenery/PlaceableTestSupport.h"
#include "tests/game/tracks/MoverTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

using TrackTestSupport::Sections;
using TrackTestSupport::Verts;

namespace
{
// The sound subsystem started for real (on the dummy audio driver) with no
// sounds defined: playing takes its lock and logs the unknown name.
class ShootableThreadTest : public PlaceableTestSupport::PlaceableTest
{
protected:
    void SetUp() override
    {
        PlaceableTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The kit mixes through a loopback device, which needs no playback
        // back end: probing the sound server would only add its threads.
        setenv("ALSOFT_DRIVERS", "null", 1);
        m_data.Write("GameSounds.txt", "");
        theFmodExSoundSystem.DoCreate();
        theFmodExSoundSystem->Startup();
        theSoundSystem2D.DoCreate();
        theSoundSystem2D->Startup();
        theSoundSystem2D->LoadSounds();
        theSoundSystem2D.SetDoneWithThreadedLoad(true);
        theSoundSystem2D->CommitRegistration();
    }

    void TearDown() override
    {
        theSoundSystem2D->Shutdown();
        theSoundSystem2D.DoDestroy();
        theFmodExSoundSystem->Shutdown();
        theFmodExSoundSystem.DoDestroy();
        PlaceableTest::TearDown();
    }
};
}

// The scene's loading thread makes and destroys a jar and a scorpion (sound,
// effects, discs, event subscriptions, switch locks) while the main thread
// updates the sound subsystem and fires the level-over events; run under
// ThreadSanitizer.
TEST_F(ShootableThreadTest, MadeAndDestroyedOnTheLoadingThreadWhileTheMainThreadRuns)
{
    AddSprite("CanopicJar01", 40, 60);
    for (int i = 1; i <= 4; ++i)
        WriteTexture("anims/ScorpionMove" + std::to_string(1000 + i).substr(1), 20, 20);
    theAnimSystem->AddAnimSequence(MakeInfo("ScorpionMove", {{"anims/ScorpionMove", false}}, 1.0f, true));
    Build(Verts({"0 0 0", "100 0 0", "200 100 0", "200 -100 0", "300 100 0"}) +
          Sections({{"In", "0 1"}, {"A", "1 2"}, {"B", "1 3"}, {"Out", "2 4"}}));

    std::atomic<bool> done = false;
    std::thread loader([&] {
        for (int i = 0; i < 100; ++i) {
            Placeable::Data data = WithAnim("CanopicJar01");
            data.m_name = "CanopicJar";
            CanopicJar jar(data);
            TrackPos start(m_track->GetTrackSectionByName("In"));
            Scorpion scorpion(10, start, *m_track);
        }
        done = true;
    });
    int fired = 0;
    while (!done || fired < 10) {
        theSoundSystem2D->Update();
        theEventSystem->Fire(fired % 2 ? "OnGameWonBegin" : "OnGameLostBegin", nullptr);
        ++fired;
    }
    loader.join();
    EXPECT_TRUE(m_track->GetTrackSwitches()[0]->GetLockers().empty());
}
