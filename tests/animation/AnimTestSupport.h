#pragma once
// The texture fixture (a fresh game-data folder, the file system, renderer
// and texture manager) plus the animation system, marked done with its
// threaded load as after start-up.
#include "animation/AnimSequence.h"
#include "animation/AnimSystem.h"
#include "graphics/Texture.h"
#include "tests/graphics/TextureTestSupport.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace AnimTestSupport
{
class AnimTest : public TextureTestSupport::TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        theAnimSystem.DoCreate();
        theAnimSystem.SetDoneWithThreadedLoad(true);
    }

    void TearDown() override
    {
        theAnimSystem->Shutdown();
        theAnimSystem.DoDestroy();
        TextureTest::TearDown();
    }

    // Each a one-pixel texture file, named with its extension.
    void WriteFrames(const std::vector<std::string>& files)
    {
        for (const std::string& file : files)
            m_data.Write(file, TextureTestSupport::MakeTextureFile(1, 1, 255, 255, 255));
    }

    // "name0001.tpl" ... for count frames.
    void WriteNumberedFrames(const std::string& name, int count)
    {
        for (int i = 1; i <= count; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%04d", i);
            WriteFrames({name + number + ".tpl"});
        }
    }

    // A looping animation of square frames of the given side, one per
    // second, under the given name.
    void AddRollingAnim(const std::string& name, int frames = 4, uint16_t side = 20)
    {
        for (int i = 1; i <= frames; ++i)
            WriteTexture("anims/" + name + "/" + name + std::to_string(1000 + i).substr(1), side, side);
        theAnimSystem->AddAnimSequence(MakeInfo(name, {{"anims/" + name + "/" + name, false}}, 1.0f, true));
    }

    // Files as (path under the game data, play backwards).
    static AnimSequence::Info MakeInfo(const std::string& name, const std::vector<std::pair<std::string, bool>>& files,
                                       float rate = 24.0f, bool looping = false)
    {
        AnimSequence::Info info;
        info.m_name = name;
        for (const auto& [path, backwards] : files)
            info.m_files.push_back({TextureTestSupport::Data(path), backwards});
        info.m_playbackRate = rate;
        info.m_isLooping = looping;
        return info;
    }

    // The frames' texture names in display order.
    static std::vector<std::string> FrameNames(const AnimSequence& sequence)
    {
        std::vector<std::string> names;
        const double rate = sequence.GetPlaybackRate() > 0.0f ? sequence.GetPlaybackRate() : 1.0;
        for (unsigned i = 0; i < sequence.GetFrameCount(); ++i)
            names.push_back(sequence.GetTexture((i + 0.5) / rate)->GetColourPath().GetStringVersion());
        return names;
    }
};
}
