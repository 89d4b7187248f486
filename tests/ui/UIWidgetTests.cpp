#include "tests/animation/AnimTestSupport.h"
#include "tests/ui/UITestSupport.h"

#include "console/CommandSubsystem.h"
#include "console/GameVarManagerSubsystem.h"
#include "ui/UIWidget.h"

#include <gtest/gtest.h>

using namespace UITestSupport;

namespace
{
// Widgets with images: the texture fixture, the animation system, the time
// system (images play on the application clock) and the UI. The command
// system, which the time system needs, starts once for the suite.
class WidgetTextureTest : public AnimTestSupport::AnimTest
{
protected:
    static void SetUpTestSuite()
    {
        for (SubsystemBaseParent* holder : {static_cast<SubsystemBaseParent*>(&theGameVarManager),
                                            static_cast<SubsystemBaseParent*>(&theCommandSystem)}) {
            holder->Create();
            holder->Startup();
        }
    }

    static void TearDownTestSuite()
    {
        for (SubsystemBaseParent* holder : {static_cast<SubsystemBaseParent*>(&theCommandSystem),
                                            static_cast<SubsystemBaseParent*>(&theGameVarManager)}) {
            holder->Shutdown();
            holder->DoDestroy();
        }
    }

    void SetUp() override
    {
        AnimTest::SetUp();
        theTimeSystem.Create();
        theTimeSystem.Startup();
        theGameUI.DoCreate();
        theGameUI->Startup();
    }

    void TearDown() override
    {
        theGameUI->PrepareForShutdown();
        theGameUI->Shutdown();
        theGameUI.DoDestroy();
        theTimeSystem.Shutdown();
        theTimeSystem.DoDestroy();
        AnimTest::TearDown();
    }
};

// An image keeps its pixel size unless coordinates are given.
TEST_F(WidgetTextureTest, ATextureIsDrawnAtItsPixelSizeOrWithTheGivenCoordinates)
{
    WriteTexture("images/tile", 50, 10);
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget Button Own { size 100 20 texture \"images/tile\" }\n"
                                    "  widget Label Given { size 100 20 textureTile \"images/tile\" texCoordsForMaxs 0.5 0.5 }\n"
                                    "}");
    std::vector<AnimSequence*> sequences;
    screen->GetListOfAnimations(sequences);
    ASSERT_EQ(sequences.size(), 2u);
    EXPECT_EQ(sequences[0], sequences[1]);

    PlatformRenderer* console = theRenderer.operator->();
    FillRecorder renderer;
    RendererHolder::Install(theRenderer, &renderer);
    screen->Draw(false);
    RendererHolder::Install(theRenderer, console);

    EXPECT_TRUE(renderer.fills.empty());
    ASSERT_EQ(renderer.texCoords.size(), 2u);
    EXPECT_EQ(renderer.texCoords[0], std::make_pair(Vector2(0, 0), Vector2(2, 2)));
    EXPECT_EQ(renderer.texCoords[1], std::make_pair(Vector2(0, 0), Vector2(0.5f, 0.5f)));
}
}
