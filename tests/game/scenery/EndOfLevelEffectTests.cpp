/*
 * Checks the two effects that close a level by writing down the events they fire as lines of text.
 * Both start their visual effect from the constructor, count their lifetime down in Update and
 * hold the game up; the sandstorm also clears the field of balls at every update. The window,
 * renderer and video system are set up once for all the tests, while the event connections are
 * made and cut for each one.
 */
#include "SceneryTestSupport.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/scenery/EffectEndOfLevel01.h"
#include "game/scenery/EffectSandstorm.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/VideoSubsystem.h"
#include "platform/host/HostTimeBase.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace SceneryTestSupport;

namespace
{
// The game's window with its gameplay region of 800 x 600, over the video
// system and the renderer; the two events the effects fire, written down
// as text.
class EndOfLevelEffectTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        HostTimeBase::SetVirtualTime(true);
        theVideoSystem.Create();
        theVideoSystem.Startup();
        theRenderer.Create();
        theRenderer.Startup();
        theGameRenderWindow.DoCreate();
        // The gameplay region is narrower than the window. The expected positions follow from the
        // region's 800 x 600, not from the 1067 of the window.
        theGameRenderWindow->SetupViewport(Vector2(800, 600), Vector2(1067, 600));
    }
    // Taken down in the reverse order of creation.
    static void TearDownTestSuite()
    {
        theGameRenderWindow.DoDestroy();
        theRenderer.Shutdown();
        theRenderer.DoDestroy();
        theVideoSystem.Shutdown();
        theVideoSystem.DoDestroy();
    }

    void SetUp() override
    {
        m_connections.push_back(theEventSystem->Register("PlayEffect", [this](const NamedParams& params) {
            std::string name;
            // A value no effect would send, so a missing parameter shows up as "( -1, -1 )" in the
            // text.
            Vector2 position(-1, -1);
            params.GetParam("EffectName", &name);
            params.GetParam("Position", &position);
            std::ostringstream text;
            text << "PlayEffect " << name << " " << position;
            m_fired.push_back(text.str());
        }));
        m_connections.push_back(theEventSystem->Register("DestroyBallsInRect", [this](const NamedParams& params) {
            Vector2 mins(-1, -1), maxs(-1, -1);
            std::string effect;
            // Starts as true, so the 0 expected at the end of the line proves that the effect
            // itself sent false.
            bool report = true;
            params.GetParam("RectMins", &mins);
            params.GetParam("RectMaxs", &maxs);
            params.GetParam("DestroyEffect", &effect);
            params.GetParam("ShouldReportToStats", &report);
            std::ostringstream text;
            text << "DestroyBallsInRect " << mins << " " << maxs << " " << effect << " " << report;
            m_fired.push_back(text.str());
        }));
    }

    void TearDown() override
    {
        // The handlers hold a pointer to this fixture, while the event system outlives it, so they
        // must be cut off before the next test.
        for (const EventConnection& connection : m_connections)
            connection.Disconnect();
    }

    std::vector<std::string> TakeFired()
    {
        std::vector<std::string> fired;
        // Swapping leaves the list empty, so each check sees what was fired since the previous
        // one.
        fired.swap(m_fired);
        return fired;
    }

    std::vector<EventConnection> m_connections;
    std::vector<std::string> m_fired;
};

// The whole gameplay region, with the balls not reported to the statistics.
const std::string CLEAR_THE_FIELD = "DestroyBallsInRect ( 0, 0 ) ( 800, 600 ) cloudstorm_ball_burst 0";

TEST_F(EndOfLevelEffectTest, ASandstormClearsTheFieldInEveryUpdateOfItsLifeTheLastIncluded)
{
    EffectSandstorm storm(2.0f);
    EXPECT_EQ(TakeFired(), std::vector<std::string>{"PlayEffect CloudStorm ( 400, 600 )"});
    // Eight steps of 0.25 make up the lifetime of 2 exactly. The checks come before each update,
    // so the storm is still alive going into the eighth, which must clear the field as well.
    for (int update = 1; update <= 8; ++update) {
        EXPECT_FALSE(storm.ShouldDestroy()) << update;
        EXPECT_FALSE(storm.CanGameProgress()) << update;
        storm.Update(0.25);
        EXPECT_EQ(TakeFired(), std::vector<std::string>{CLEAR_THE_FIELD}) << update;
    }
    EXPECT_TRUE(storm.ShouldDestroy());
    // Still holds the game after its time is up.
    EXPECT_FALSE(storm.CanGameProgress());
}

TEST_F(EndOfLevelEffectTest, ASandstormWithoutLifetimeStillStartsAndClearsWhileItIsUpdated)
{
    EffectSandstorm storm(0.0f);
    EXPECT_TRUE(storm.ShouldDestroy());
    // Clearing does not depend on the time left: both updates fire although the storm was due for
    // removal from the start.
    storm.Update(0.25);
    storm.Update(0.25);
    EXPECT_EQ(TakeFired(),
              (std::vector<std::string>{"PlayEffect CloudStorm ( 400, 600 )", CLEAR_THE_FIELD, CLEAR_THE_FIELD}));
}

TEST_F(EndOfLevelEffectTest, TheEndOfLevelEffectPlaysInTheMiddleOfTheFieldAndHoldsTheGameForItsLifetime)
{
    EffectEndOfLevel01 effect(2.0f);
    EXPECT_EQ(TakeFired(), std::vector<std::string>{"PlayEffect end_level_01 ( 400, 300 )"});
    // 1.5 of the 2 seconds leaves it alive, and the 0.5 below ends it exactly on its lifetime.
    effect.Update(1.5);
    EXPECT_FALSE(effect.ShouldDestroy());
    EXPECT_FALSE(effect.CanGameProgress());
    effect.Update(0.5);
    EXPECT_TRUE(effect.ShouldDestroy());
    EXPECT_FALSE(effect.CanGameProgress());
    // Unlike the sandstorm, its updates fire nothing.
    EXPECT_TRUE(TakeFired().empty());
}
}
