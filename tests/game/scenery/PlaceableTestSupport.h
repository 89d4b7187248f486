#pragma once
// Placeables for tests: the track fixture (files, textures, animations,
// effects, tracks) plus sprites of chosen pixel sizes, placeables built from
// a few fields, a random source forced to one value, and the quads a draw
// left with the GX recorder, mapped through the matrix loaded for each.
#include "animation/AnimInstance.h"
#include "animation/AnimSystem.h"
#include "core/Random.h"
#include "game/scenery/Placeable.h"
#include "graphics/RendererSubsystem.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/SoftwareGX.h"
#include "tests/game/tracks/TrackTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace PlaceableTestSupport
{
// One quad as it lands on the screen: corners after the position matrix,
// and the vertex colour.
struct DrawnQuad
{
    std::array<Vector2, 4> corners;
    GXColor colour;
};

class PlaceableTest : public TrackTestSupport::TrackTest
{
protected:
    void TearDown() override
    {
        Random::SetSourceForTesting(nullptr);
        TrackTest::TearDown();
    }

    // Every later draw gives this value.
    static void ForceRandom(int value)
    {
        Random::SetSourceForTesting([value] { return value; });
    }

    // A sequence of frames of one pixel size under "anims/<name>".
    const AnimSequence& AddSprite(const std::string& name, uint16_t width, uint16_t height, int frames = 1,
                                  float rate = 24.0f, bool looping = false)
    {
        for (int i = 1; i <= frames; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%04d", i);
            WriteTexture("anims/" + name + number, width, height);
        }
        theAnimSystem->AddAnimSequence(MakeInfo(name, {{"anims/" + name, false}}, rate, looping));
        return *theAnimSystem->PickSequence(name);
    }

    static Placeable::Data WithAnim(const std::string& name)
    {
        Placeable::Data data;
        data.m_animInstance = theAnimSystem->Play(name, nullptr);
        return data;
    }

    // The quads drawn by the call, in order.
    static std::vector<DrawnQuad> Drawn(const std::function<void()>& draw)
    {
        GXRecorder recorder;
        theGX->SetRecorder(&recorder);
        draw();
        theGX->SetRecorder(nullptr);
        std::vector<std::vector<double>> matrices;
        std::vector<double> current{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
        for (const GXRecorder::Call& call : recorder.GetCalls()) {
            if (call.name == "LoadPosMtxImm")
                current = call.args;
            else if (call.name == "Begin")
                matrices.push_back(current);
        }
        std::vector<DrawnQuad> quads;
        const std::vector<GXRecorder::Primitive>& primitives = recorder.GetPrimitives();
        for (std::size_t i = 0; i < primitives.size(); ++i) {
            if (primitives[i].type != GXPrimitive::Quads)
                continue;
            const std::vector<double>& m = matrices.at(i);
            DrawnQuad quad;
            for (std::size_t corner = 0; corner < 4; ++corner) {
                const GXRecorder::Vertex& v = primitives[i].vertices.at(corner);
                quad.corners[corner] = Vector2(static_cast<float>(m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3]),
                                               static_cast<float>(m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7]));
            }
            quad.colour = primitives[i].vertices.at(0).colour0;
            quads.push_back(quad);
        }
        return quads;
    }
};

inline void ExpectSameQuads(const std::vector<DrawnQuad>& actual, const std::vector<DrawnQuad>& expected,
                            const std::string& label)
{
    ASSERT_FALSE(expected.empty()) << label;
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (std::size_t i = 0; i < actual.size(); ++i)
        for (std::size_t corner = 0; corner < 4; ++corner) {
            EXPECT_NEAR(actual[i].corners[corner].x, expected[i].corners[corner].x, 1e-3f) << label;
            EXPECT_NEAR(actual[i].corners[corner].y, expected[i].corners[corner].y, 1e-3f) << label;
        }
}
}
