#pragma once
// Train pieces for tests: the mover fixture plus the ball sets of the
// fixture file (rolling animations of 32-pixel frames, so a ball's radius is
// 16), the hovering pusher's animation, the glow's texture, and the random source held at 0 so that every new
// animation starts at its first frame.
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "game/results/StatsManager.h"
#include "game/trains/GamePieceFlavor.h"
#include "profiles/Zarel3ProfileData.h"
#include "tests/game/tracks/MoverTestSupport.h"
#include "tests/game/trains/BallSetTestSupport.h"

#include <string>

namespace PieceTestSupport
{
class PieceTest : public MoverTestSupport::MoverTest
{
protected:
    void SetUp() override
    {
        MoverTest::SetUp();
        Random::SetSourceForTesting([] { return 0; });
        theStats.DoCreate();
        theStats->Startup();
        theStats->Reset();
        theZarel3ProfileData.DoCreate();
        theZarel3ProfileData->Startup();
        for (const char* name :
             {"BallRoll_red", "BallRoll_blue", "BallRoll_wild", "GemRoll_red", "GemRoll_blue", "GemRoll_wild"})
            AddRollingAnim(name, 4, 32);
        AddRollingAnim("PusherHover", 4, 64);
        WriteTexture("gfx/powerups/effects/ballhighlight", 48, 48);
        m_data.Write("GamePieceFlavors.txt", BallSetTestSupport::ReadFixture("GamePieceFlavors.txt"));
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
    }

    void TearDown() override
    {
        GamePieceFlavor::UnloadForTesting();
        theZarel3ProfileData->Shutdown();
        theZarel3ProfileData.DoDestroy();
        theStats->Shutdown();
        theStats.DoDestroy();
        Random::SetSourceForTesting(nullptr);
        MoverTest::TearDown();
    }

    static GamePieceFlavor Flavor(const std::string& name) { return GamePieceFlavor::GetSpecificFlavor(name); }

    static void ChangeBallSet(const std::string& name)
    {
        NamedParams params;
        params.SetParam("Params", name);
        theEventSystem->Fire("ChangeBallSet", &params);
    }
};
}
