#pragma once
// The ball-set fixture: a game-data folder with one picture that every roll
// animation of the fixtures uses, the statistics and the profile data made
// and started, and the flavour registry emptied after each test.
#include "core/QuilException.h"
#include "game/results/StatsManager.h"
#include "game/trains/GamePieceFlavor.h"
#include "profiles/Zarel3ProfileData.h"
#include "tests/animation/AnimTestSupport.h"

#include <fstream>
#include <iterator>
#include <string>

namespace BallSetTestSupport
{
inline std::string ReadFixture(const std::string& name)
{
    std::ifstream stream(std::string(QUIL_TEST_DATA_DIR) + "/balls/" + name);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

class BallSetTest : public AnimTestSupport::AnimTest
{
protected:
    void SetUp() override
    {
        AnimTest::SetUp();
        WriteFrames({"balls/roll0001.tpl"});
        for (const char* name : {"BallRoll_red", "BallRoll_blue", "BallRoll_wild", "GemRoll_red", "GemRoll_blue",
                                 "GemRoll_wild"})
            theAnimSystem->AddAnimSequence(MakeInfo(name, {{"balls/roll", false}}));
        theStats.DoCreate();
        theStats->Startup();
        theStats->Reset();
        theZarel3ProfileData.DoCreate();
        theZarel3ProfileData->Startup();
    }

    void TearDown() override
    {
        GamePieceFlavor::UnloadForTesting();
        theZarel3ProfileData->Shutdown();
        theZarel3ProfileData.DoDestroy();
        theStats->Shutdown();
        theStats.DoDestroy();
        AnimTest::TearDown();
    }

    void Load(const std::string& text)
    {
        m_data.Write("GamePieceFlavors.txt", text);
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
    }

    void LoadFixture() { Load(ReadFixture("GamePieceFlavors.txt")); }

    // The message of the error the load raised; "" when it loaded.
    std::string LoadError(const std::string& text)
    {
        try {
            Load(text);
        } catch (const QuilException& error) {
            return error.GetMessage();
        }
        return "";
    }
};
}
