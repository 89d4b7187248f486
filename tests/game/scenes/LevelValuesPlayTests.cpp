#include "console/GameVar.h"
#include "console/GameVarManagerSubsystem.h"
#include "game/flow/CreateLevelData.h"
#include "game/scenes/SceneWithTrains.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"
#include "platform/host/HostFolderTree.h"
#include "tests/GameRun.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/files/FileTestSupport.h"
#include "tests/game/scenes/DataPlayTestSupport.h"
#include "ui/GameUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numeric>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The game's own data, with damaged copies of its levels in a folder of
// their own, under the root "Damaged".
class LevelValuesPlayTest : public SceneTestSupport::DataPlayFixture
{
protected:
    LevelValuesPlayTest() : DataPlayFixture(11) {}

    void SetUp() override
    {
        DataPlayFixture::SetUp();
        theGameUI.DoCreate();
        theGameUI->Startup();
        theFileSystem->AddFileTree("Damaged", new HostFolderTree("Damaged", m_damaged.Path().string(), false));
    }

    void TearDown() override
    {
        m_scene.reset();
        theGameUI->PrepareForShutdown();
        theGameUI->Shutdown();
        theGameUI.DoDestroy();
        DataPlayFixture::TearDown();
    }

    // The mode's Level01 as the game ships it.
    static std::string ShippedLevel(const std::string& mode)
    {
        return ReadWholeFile(std::filesystem::path(QUIL_SOURCE_DIR) / "data/levels" / mode / "Level01.lvl");
    }

    // The text as the mode's Level01; null when it is refused.
    Scene* LoadDamaged(const std::string& mode, const std::string& text)
    {
        m_scene.reset();
        m_damaged.Write("levels/" + mode + "/Level01.lvl", text);
        m_levelData = CreateLevelData(QuilPath("Damaged", "levels"), mode, "Level01.lvl");
        if (!m_levelData || m_levelData->GetName().empty())
            return nullptr;
        theTextureManager->BeginRegistration(1);
        m_scene.reset(m_levelData->CreateScene(m_campaign));
        m_scene->Load(*m_levelData);
        theTextureManager->EndRegistration();
        theTextureManager->CommitRegistration();
        m_scene->Start();
        m_time = 0.0;
        return m_scene.get();
    }

    void Play(Scene& scene, int steps)
    {
        for (int i = 0; i < steps; ++i, m_time += STEP)
            scene.AdvanceTime(m_time, m_time + STEP);
    }

    FileTestSupport::TempFolder m_damaged;
    ConsoleTestSupport::LogRecorder m_log;
};

// Each number of each mode's first level, alone, at sizes no level needs:
// the level plays its first seconds (a treasure caravan a billion units a
// second fast went round its ring millions of times a step and never came
// back), or, for a train of more balls than the game holds, is refused
// naming its line.
TEST_F(LevelValuesPlayTest, EveryNumberOfALevelAtAnySizePlaysOnOrIsRefused)
{
    const std::regex number(R"((\n[ \t]*)([A-Za-z]+)([ \t]+)(-?[0-9.]+))");
    for (const char* mode : {"classic", "puzzle", "survival", "zivadiduv", "rororuruvezuzu", "radirazeroridur"}) {
        const std::string text = ShippedLevel(mode);
        int played = 0;
        for (auto at = std::sregex_iterator(text.begin(), text.end(), number); at != std::sregex_iterator(); ++at) {
            const std::smatch& found = *at;
            const std::string key = found[2];
            for (const char* value : {"1000000000", "2147483648", "-2147483649"}) {
                SCOPED_TRACE(std::string(mode) + ": " + key + " " + value);
                std::string damaged = text;
                damaged.replace(static_cast<std::size_t>(found.position(4)), found.length(4), value);
                Scene* scene = LoadDamaged(mode, damaged);
                if (scene == nullptr) {
                    EXPECT_EQ(key, "NumSpheresToSpawnWith");
                    EXPECT_NE(m_levelData->GetRefusal().find("is more balls than the game holds"), std::string::npos)
                        << m_levelData->GetRefusal();
                    continue;
                }
                Play(*scene, 120);
                ++played;
            }
        }
        EXPECT_GT(played, 0) << mode;
        m_log.Take();
    }
}

// Numbers that make a train every step: a Radiraze ror Idur road whose next
// caravan comes as soon as the last has moved, and Rororuru Vezuzu caravans
// with intervals of 0 and no cap on their count. The trains the game cannot
// hold are not made, and the level plays on within the game's heap (it ran
// out of it seconds into play).
TEST_F(LevelValuesPlayTest, TrainsThatComeEveryStepStayWithinTheBallsTheGameHolds)
{
    const struct
    {
        const char* mode;
        std::vector<std::pair<const char*, const char*>> replaced;
    } cases[] = {
        {"radirazeroridur",
         {{R"(NumSpheresToSpawnWith \d+)", "NumSpheresToSpawnWith 20"},
          {R"(LengthWhenNextTrainSpawns \d+)", "LengthWhenNextTrainSpawns 0"}}},
        {"rororuruvezuzu",
         {{R"(MaxAllowedTrains \d+)", "MaxAllowedTrains 100000"},
          {R"(MinDesiredTrains \d+)", "MinDesiredTrains 100000"},
          {R"(BuildUpSpawnInterval [\d.]+)", "BuildUpSpawnInterval 0"}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.mode);
        std::string text = ShippedLevel(test.mode);
        for (const auto& [pattern, value] : test.replaced)
            text = std::regex_replace(text, std::regex(pattern), value);
        Scene* scene = LoadDamaged(test.mode, text);
        ASSERT_NE(scene, nullptr);
        auto& trains = dynamic_cast<SceneWithTrains&>(*scene);
        int most = 0;
        for (int second = 0; second < 60; ++second) {
            Play(trains, 60);
            most = std::max(most, trains.GetTotalTrainBallCount());
        }
        EXPECT_LE(most, SceneWithTrains::MOST_BALLS_IN_PLAY);
        EXPECT_GT(most, SceneWithTrains::MOST_BALLS_IN_PLAY - 40);
        m_log.Take();
    }
}

// Puzzle trains stand on the track from the start, each as long as its list:
// one train, or all of them together, of more balls than the game holds is
// refused with the line of the list that passes the bound (one of 15,000 ran
// the game out of its heap); up to the bound, the level plays.
TEST_F(LevelValuesPlayTest, PuzzleTrainsOfMoreBallsThanTheGameHoldsAreRefusedWithTheirLine)
{
    const struct
    {
        std::vector<int> trains;
        const char* refusal;
    } cases[] = {
        {{15000}, "line 5: A train of 15000 balls is more balls than the game holds in play: at most 4000."},
        {{4000}, ""},
        {{2000, 2000}, ""},
        {{2000, 2001}, "line 10: The trains' 4001 balls together are more balls than the game holds in play: at most "
                       "4000."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trains.size() == 1 ? c.trains[0] : c.trains[1]);
        std::string text = "MapPath maps/geb\n";
        const char* const segments[] = {"NorthIn", "SouthIn"};
        for (std::size_t train = 0; train < c.trains.size(); ++train) {
            text += std::string("Train\n{\nTrackSegment ") + segments[train] + "\nFlavorList {";
            for (int ball = 0; ball < c.trains[train]; ++ball)
                text += " red";
            text += " }\n}\n";
        }
        text += "Ammo { red }\n";
        ASSERT_LT(text.size(), 64u * 1024u);
        Scene* scene = LoadDamaged("puzzle", text);
        if (*c.refusal) {
            EXPECT_EQ(scene, nullptr);
            EXPECT_EQ(m_levelData->GetRefusal(),
                      "The level file 'levels/puzzle/Level01.lvl' could not be read: " + std::string(c.refusal));
        } else {
            ASSERT_NE(scene, nullptr) << m_levelData->GetRefusal();
            Play(*scene, 120);
            EXPECT_EQ(dynamic_cast<SceneWithTrains&>(*scene).GetTotalTrainBallCount(),
                      std::accumulate(c.trains.begin(), c.trains.end(), 0));
        }
        for (auto& e : m_log.Take()) std::printf("LOG %s\n", e.text.c_str());
    }
}
// Speeds at the top of the float's range from every source a player or a
// modder can write: a level file (the treasure caravan's ring, a road), the
// difficulty's speed multipliers and a Survival level's speed-up per second
// (game variables, with those of a lost level's race as large). Every train
// runs as at the largest speed a float holds (or stands, for a speed below
// 0), and every place, speed, turn and colour stays a number (a caravan
// 1e38 units a second fast came out as no number once the intro's tenfold
// speed was put on it). A track's gameplay data bounds its speeds: there
// such a speed is refused with its file and line.
TEST_F(LevelValuesPlayTest, SpeedsAtTheTopOfTheFloatKeepEveryPlaceANumber)
{
    const struct
    {
        const char* mode;
        // A line of the level file, or of the data file named.
        const char* file;
        const char* line;
        const char* variable;
        const char* refusal;
    } sources[] = {
        {"radirazeroridur", "", "    Speed 16", "", ""},
        {"radirazeroridur", "", "    Speed 42", "", ""},
        {"classic", "", "", "EasyTrainSpeedMultiplier", ""},
        {"survival", "", "", "EasySurvivalTrainSpeedMultiplier", ""},
        {"survival", "", "", "EasySurvivalTrainSpeedIncreasePerSecond", ""},
        {"classic", "maps/geb/pathGamePlayData.txt", "StartSpeed NorthApproach 1200", "",
         "line number 8 in file 'maps/geb/pathGamePlayData.txt' on key 'StartSpeed'"},
    };
    const std::string top[] = {"1" + std::string(38, '0'), "34" + std::string(37, '0'), "-34" + std::string(37, '0')};
    const auto setVariable = [](const std::string& name, const std::string& value) {
        GameVar* variable = theGameVarManager->FindGameVar(name);
        EXPECT_NE(variable, nullptr) << name;
        const std::string old = variable ? variable->ToString() : "";
        if (variable)
            variable->SetFromString(value);
        return old;
    };
    std::vector<std::pair<std::string, std::string>> raceDefaults;
    for (const char* name : {"TrainHighAcceleration", "LosingTargetVelocity"})
        raceDefaults.emplace_back(name, setVariable(name, top[1]));
    FileTestSupport::TempFolder overlay;
    theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", overlay.Path().string(), false));
    for (const auto& source : sources) {
        for (const std::string& speed : top) {
            SCOPED_TRACE(std::string(source.mode) + ": " + source.line + source.variable + " as " + speed);
            std::string level = ShippedLevel(source.mode);
            std::string variableDefault;
            if (*source.variable) {
                variableDefault = setVariable(source.variable, speed);
            } else {
                const std::filesystem::path file = std::filesystem::path(QUIL_SOURCE_DIR) / "data" / source.file;
                std::string& text = *source.file ? (variableDefault = ReadWholeFile(file)) : level;
                const std::string line = source.line;
                const std::size_t at = text.find(line);
                ASSERT_NE(at, std::string::npos);
                text.replace(at + line.rfind(' ') + 1, line.size() - line.rfind(' ') - 1, speed);
                if (*source.file)
                    overlay.Write(source.file, text);
            }
            try {
                Scene* scene = LoadDamaged(source.mode, level);
                ASSERT_NE(scene, nullptr);
                EXPECT_STREQ(source.refusal, "");
                float fastest = 0.0f;
                for (int step = 0; step < 600; ++step) {
                    Play(*scene, 1);
                    for (const Train* train : dynamic_cast<SceneWithTrains&>(*scene).GetTrains()) {
                        for (const TrainPiece* piece : train->GetPieces()) {
                            const TrackPos& pos = piece->GetTrackPos();
                            ASSERT_TRUE(std::isfinite(pos.GetDistance()) && std::isfinite(pos.GetSpeed()) &&
                                        std::isfinite(piece->GetPos().x) && std::isfinite(piece->GetPos().y) &&
                                        std::isfinite(piece->GetVelocity()) &&
                                        std::isfinite(piece->GetDrawRotation()))
                                << "step " << step << ": " << pos.GetDistance() << " into its segment at "
                                << piece->GetVelocity() << " a second";
                            piece->GetTint(false);
                            fastest = std::max(fastest, std::fabs(piece->GetVelocity()));
                        }
                    }
                }
                if (speed[0] != '-') {
                    EXPECT_GT(fastest, 1e37f);
                }
            } catch (const QuilException& e) {
                EXPECT_NE(*source.refusal, '\0') << e.GetMessage();
                EXPECT_NE(e.GetMessage().find(source.refusal), std::string::npos) << e.GetMessage();
            }
            if (*source.variable)
                setVariable(source.variable, variableDefault);
            m_log.Take();
        }
        if (*source.file)
            std::filesystem::remove(overlay.Path() / source.file);
    }
    for (const auto& [name, value] : raceDefaults)
        setVariable(name, value);
}
} // namespace
