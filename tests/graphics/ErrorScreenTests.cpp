#include "core/Application.h"
#include "core/EventConnection.h"
#include "core/EventSystem.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/SoftwareGX.h"
#include "platform/wii/QGXRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ErrorScreenRenderer : public QGXRenderer
{
public:
    using QGXRenderer::DisplayErrorMessagesIfAny;
};

class ErrorScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        renderer.Startup();
        theGX->SetRecorder(&recorder);
        for (const char* name : {"OnPauseGame", "OnUnpauseGame"})
            m_connections.push_back(
                theEventSystem->Register(name, [this, name](const NamedParams&) { events.push_back(name); }));
    }
    void TearDown() override
    {
        for (const EventConnection& connection : m_connections)
            connection.Disconnect();
        theGX->SetRecorder(nullptr);
        while (Application::Error* error = theApplication->GetErrorFromList())
            theApplication->RemoveErrorFromList(error);
    }

    // One frame's end: the events it fired and whether it drew the cover.
    bool Frame()
    {
        recorder.Clear();
        renderer.DisplayErrorMessagesIfAny();
        return !recorder.GetPrimitives().empty();
    }

    ErrorScreenRenderer renderer;
    GXRecorder recorder;
    // Outlives TearDown, which takes it off the list.
    Application::Error disc{UnicodeString("The disc could not be read.")};
    std::vector<std::string> events;

private:
    std::vector<EventConnection> m_connections;
};

TEST_F(ErrorScreenTest, PausesEveryFrameWhileAnErrorIsListedAndUnpausesOnceAfter)
{
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(events.empty());

    theApplication->AddErrorToList(&disc);
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(renderer.IsErrorScreenShown());
    EXPECT_EQ(events, (std::vector<std::string>{"OnPauseGame", "OnPauseGame"}));

    theApplication->RemoveErrorFromList(&disc);
    events.clear();
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(renderer.IsErrorScreenShown());
    EXPECT_EQ(events, (std::vector<std::string>{"OnUnpauseGame"}));
}

TEST_F(ErrorScreenTest, TheCoverIsOpaqueBlackOverTheWholePicture)
{
    theApplication->AddErrorToList(&disc);
    ASSERT_TRUE(Frame());
    const GXRecorder::Primitive& cover = recorder.GetPrimitives().back();
    ASSERT_FALSE(cover.vertices.empty());
    float minX = cover.vertices[0].x, maxX = minX, minY = cover.vertices[0].y, maxY = minY;
    for (const GXRecorder::Vertex& vertex : cover.vertices) {
        EXPECT_EQ(vertex.colour0.r, 0);
        EXPECT_EQ(vertex.colour0.a, 255);
        minX = std::min(minX, vertex.x);
        maxX = std::max(maxX, vertex.x);
        minY = std::min(minY, vertex.y);
        maxY = std::max(maxY, vertex.y);
    }
    const IntVector2 window = renderer.GetPhysicalViewportSize();
    EXPECT_LE(minX, 0.0f);
    EXPECT_LE(minY, 0.0f);
    EXPECT_GE(maxX, static_cast<float>(window.x));
    EXPECT_GE(maxY, static_cast<float>(window.y));
}
}
