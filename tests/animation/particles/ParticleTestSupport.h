#pragma once
// Particle effects for tests: the effect system of the effect tests plus the
// renderer, texture manager, animation system and font system that particle
// effects draw with, a 16 x 16 picture "gfx/dot" and the engine font in the
// game-data folder, effect texts read straight into definitions, and the
// random source forced to a value a test chooses.
#include "tests/animation/EffectTestSupport.h"

#include "animation/AnimSystem.h"
#include "animation/ParticleEffectDefinition.h"
#include "animation/ParticleEffectInstance.h"
#include "core/Random.h"
#include "graphics/FontSystem.h"
#include "graphics/TextureManager.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace ParticleTestSupport
{
inline std::string ReadSourceFile(const std::string& relative)
{
    std::ifstream file(std::string(QUIL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class ParticleTest : public EffectTestSupport::EffectTest
{
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        for (const char* file : {"Engine_Common.fontdef", "Engine_Common0.tpl"})
            m_data.Write(std::string("locale/fonts/") + file, ReadSourceFile(std::string("data/locale/fonts/") + file));
        m_data.Write("gfx/dot.tpl", TextureTestSupport::MakeTextureFile(16, 16, 255, 200, 100));
        theRenderer.DoCreate();
        theRenderer->Startup();
        theTextureManager.DoCreate();
        theAnimSystem.DoCreate();
        theFontSystem.DoCreate();
        Random::SetSourceForTesting([this] { return m_random; });
    }

    void TearDown() override
    {
        Random::SetSourceForTesting({});
        theFontSystem->Shutdown();
        theFontSystem.DoDestroy();
        theAnimSystem->Shutdown();
        theAnimSystem.DoDestroy();
        theTextureManager->Shutdown();
        theTextureManager.DoDestroy();
        theRenderer.DoDestroy();
        EffectTest::TearDown();
    }

    // The effect file's text read as the effect system reads it; a file that
    // fails is kept without components, as there.
    std::unique_ptr<EffectDefinition> Define(const std::string& name, const std::string& text)
    {
        const std::string path = "particles/" + name + ".effect";
        m_data.Write(path, text);
        ParseFile file(QuilPath("GameDataPath", path), ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
        return std::make_unique<EffectDefinition>(name, file);
    }

    // A version 2 effect of one particle component whose block is given.
    std::unique_ptr<EffectDefinition> DefineBlock(const std::string& block, const std::string& variables = "")
    {
        return Define("Block" + std::to_string(++m_blocks), "Version 2\nVariables {" + variables +
                                                                "}\nEffectDefinition {\nEffectComponent "
                                                                "ParticleEffect \"block\"\n" +
                                                                block + "\n}\n");
    }

    static const ParticleEffectDefinition* Component(const EffectDefinition& definition)
    {
        if (definition.GetComponents().size() != 1)
            return nullptr;
        return dynamic_cast<const ParticleEffectDefinition*>(definition.GetComponents()[0].get());
    }

    static std::unique_ptr<ParticleEffectInstance> Play(const ParticleEffectDefinition& definition,
                                                        EffectEmitter& emitter, const NamedParams* params = nullptr)
    {
        return std::unique_ptr<ParticleEffectInstance>(
            static_cast<ParticleEffectInstance*>(definition.CreateComponentInstance(&emitter, params)));
    }

    // What every draw of the random source returns.
    int m_random = 0;
    ConsoleTestSupport::LogRecorder m_log;

private:
    int m_blocks = 0;
};

// The red lines logged since the last call, joined.
inline std::string RedText(ConsoleTestSupport::LogRecorder& log)
{
    std::string text;
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        if (entry.colour == "red")
            text += entry.text + "\n";
    return text;
}
}
