/*
 * Turns what an emitter does to its effects into text that tests can compare. The parser builds a
 * TestSparkDefinition for a TestSpark block, each play makes a TestSparkInstance from it, and the
 * instance writes its calls to one global list that EffectTest::TakeCalls empties. Instances refer
 * back to their definition for name and life, so definitions must outlive them while calls are
 * recorded. The globals last for the whole process, so SetUp resets them for each test.
 */
#pragma once
// Effects for tests: a component kind "TestSpark" that records every call it
// gets, and the effect system over the fixture files of tests/data/effects
// plus a fresh game-data folder that a test may add files to.
//
// A TestSpark block is a quoted name and "{ life <seconds> [loop] }". A
// spark finishes once it has lived its life, at once when it stops emitting,
// and never while it loops.
#include "animation/EffectComponentDefinition.h"
#include "animation/EffectComponentInstance.h"
#include "animation/EffectDefinition.h"
#include "animation/EffectEmitter.h"
#include "animation/EffectSystem.h"
#include "core/NamedParams.h"
#include "files/FileSystem.h"
#include "files/GameDataParser.h"
#include "files/ParseFile.h"
#include "graphics/RendererSubsystem.h"
#include "platform/host/HostFolderTree.h"
#include "tests/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace EffectTestSupport
{
// "<component> <call> <details>" for every call of every spark, in order,
// while recording is on.
inline std::vector<std::string> g_sparkCalls;
// Atomic because sparks on another thread read it. The list itself has no lock, so recording has
// to be off when several threads use sparks.
inline std::atomic<bool> g_recordSparkCalls = true;
// Steps taken by sparks whose definition had been deleted.
inline std::atomic<int> g_sparkStepsOnDeadDefinitions = 0;

// %g keeps six significant digits and drops trailing zeros, so 0.15 * 2 reads "0.3" and 1.0 reads
// "1", and rounding errors do not upset the comparisons.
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

class TestSparkDefinition : public EffectComponentDefinition
{
public:
    // The name is read in the base initialiser, before the body, which matches the order in the
    // file: "core" { life 1 loop }.
    TestSparkDefinition(EffectDefinition& owner, ParseFile& file)
        : EffectComponentDefinition(file.ParseQuotedString(false), owner)
    {
        file.ParseExpectedToken('{');
        file.ParseExpectedToken("life");
        m_life = file.ParseDouble();
        if (m_life < 0.0)
            throw GameDataParser::ValidationError("A spark's life must not be negative.");
        // This looks at the next token without using it up, since "loop" or the closing brace is
        // still parsed below.
        if (file.AdvanceToNextToken() != '}') {
            file.ParseExpectedToken("loop");
            m_isLooping = true;
        }
        file.ParseExpectedToken('}');
    }

    ~TestSparkDefinition() override { m_isAlive = false; }

    EffectComponentInstance* CreateComponentInstance(EffectEmitter* emitter, const NamedParams* params) const override;

    double m_life = 0.0;
    bool m_isLooping = false;
    bool m_isAlive = true;
};

class TestSparkInstance : public EffectComponentInstance
{
public:
    // The loop flag is copied, so stopping one spark leaves the shared definition and its other
    // sparks alone. Without parameters or a Tag the call reads plain "create".
    TestSparkInstance(const TestSparkDefinition& definition, EffectEmitter* emitter, const NamedParams* params)
        : m_definition(definition), m_emitter(emitter), m_isLooping(definition.m_isLooping)
    {
        std::string tag;
        if (params)
            params->GetParam("Tag", &tag);
        Record("create" + (tag.empty() ? "" : " " + tag));
    }
    ~TestSparkInstance() override { Record("delete"); }

    bool AdvanceTime(EffectEmitter* emitter, double seconds) override
    {
        m_time += seconds;
        if (!m_definition.m_isAlive)
            ++g_sparkStepsOnDeadDefinitions;
        Record("advance " + Number(seconds) + (emitter == m_emitter ? "" : " on a stranger"));
        // True means finished. The small tolerance lets steps such as 0.3 + 0.3 + 0.4 count as a
        // full 1 s even if their sum falls a rounding error short. Looping overrides both other
        // conditions.
        return (!m_isEmitting || m_time >= m_definition.m_life - 1e-9) && !m_isLooping;
    }
    void DrawVisibleAspects() const override
    {
        Record("draw");
        // Most tests run without a renderer. Where there is one, this leaves a blend mode behind
        // that the emitter has to put right.
        if (theRenderer.DoesExist())
            theRenderer->SetBlendMode(BLEND_SRC_ALPHA, BLEND_ONE);
    }
    void OnEmitterMove(const Vector2& oldPosition, const Vector2& newPosition) override
    {
        Record("move " + Point(oldPosition) + ">" + Point(newPosition));
    }
    void OnEmitterRotate(double oldRadians, double newRadians) override
    {
        Record("rotate " + Number(oldRadians) + ">" + Number(newRadians));
    }
    void StopLoopingEffect() override
    {
        m_isLooping = false;
        Record("stop looping");
    }
    void OnEmitterHandOver(EffectEmitter* newEmitter) override
    {
        m_emitter = newEmitter;
        Record("hand over");
    }

private:
    void Record(const std::string& call) const
    {
        if (g_recordSparkCalls)
            g_sparkCalls.push_back(m_definition.GetName() + " " + call);
    }

    const TestSparkDefinition& m_definition;
    EffectEmitter* m_emitter;
    bool m_isLooping;
};

// Defined down here because it needs the complete TestSparkInstance.
inline EffectComponentInstance* TestSparkDefinition::CreateComponentInstance(EffectEmitter* emitter,
                                                                             const NamedParams* params) const
{
    return new TestSparkInstance(*this, emitter, params);
}

class EffectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Registered before any file is loaded, as a block of an unknown kind makes its file
        // refused.
        EffectDefinition::RegisterComponentKind("TestSpark", [](EffectDefinition& owner, ParseFile& file) {
            return new TestSparkDefinition(owner, file);
        });
        g_sparkCalls.clear();
        g_recordSparkCalls = true;
        g_sparkStepsOnDeadDefinitions = 0;
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", QUIL_TEST_DATA_DIR, false));
        // A second tree under the same path name: files a test writes are found along with the
        // fixture files.
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_data.Path(), false));
        theEffectSystem.DoCreate();
    }

    void TearDown() override
    {
        // Taken down in reverse order of creation. A test's emitters are locals, so they are gone
        // before the effect system is.
        theEffectSystem->Shutdown();
        theEffectSystem.DoDestroy();
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
    }

    // The calls recorded since the last take.
    static std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        // The swap leaves the list empty, so the next take holds just what happened in between.
        calls.swap(g_sparkCalls);
        return calls;
    }

    FileTestSupport::TempFolder m_data;
};
}
