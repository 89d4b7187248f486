#pragma once
// What the scene tests share: a level data of a test mode whose parser knows
// the common keys and one word list ("Words"), and a fixture with the file
// system over a fresh data folder (or the game's own), the renderer, texture
// manager, animation and effect systems and the render window's gameplay
// region of 800 x 600.
#include "core/StringUtils.h"
#include "files/DataSetManifest.h"
#include "files/FileSystem.h"
#include "files/ParseBuffer.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/LevelDataParser.h"
#include "game/trains/GamePieceFlavor.h"
#include "platform/host/HostFolderTree.h"
#include "platform/host/HostTimeBase.h"
#include "tests/files/FileTestSupport.h"
#include "tests/game/scenes/LevelSubsystems.h"
#include "tests/game/tracks/TrackTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SceneTestSupport
{
class TestLevelData : public LevelData
{
public:
    explicit TestLevelData(const QuilPath& levelFile);

    const char* GetModeName() const override { return "Test"; }
    std::vector<std::string> GetAvailableGamePieceFlavors() const override { return {}; }
    std::vector<std::string> GetAvailableTreasureFlavors() const override { return {}; }
    Scene* CreateScene(const GameCampaignBehavior&) const override { return nullptr; }

    std::vector<std::string> m_words;
    bool m_wasReadInFull = false;
};

class TestLevelDataParser : public LevelDataParser
{
public:
    explicit TestLevelDataParser(TestLevelData& levelData) : LevelDataParser(levelData), m_data(levelData) {}

protected:
    bool ParseKey(const std::string& key, ParseBuffer& buffer) override
    {
        if (ParseCommonKey(key, buffer))
            return true;
        if (stricmp(key, "Words") == 0)
            return ParseWordListBlock(buffer, m_data.m_words, ALLOWABLE_TREASURE_FLAVORS_MESSAGES);
        return false;
    }

private:
    TestLevelData& m_data;
};

inline TestLevelData::TestLevelData(const QuilPath& levelFile) : LevelData(levelFile)
{
    TestLevelDataParser parser(*this);
    m_wasReadInFull = parser.Parse(levelFile);
}

inline QuilPath Data(const std::string& name) { return QuilPath("GameDataPath", name); }

class SceneDataTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        HostTimeBase::SetVirtualTime(true);
        LevelSubsystems::StartRenderWindow();
    }
    static void TearDownTestSuite() { LevelSubsystems::StopRenderWindow(); }

    void SetUp() override
    {
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", DataFolder(), false));
        LevelSubsystems::StartAnimationsAndEffects();
    }

    void TearDown() override
    {
        LevelSubsystems::StopAnimationsAndEffects();
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
    }

    // The game's own data unless a test writes its own.
    virtual std::string DataFolder() const { return m_data.Path().string(); }

    // The data folder served anew, with the list of the game's own files
    // given (DataSetManifest): the rest are a mod's. The list is read at the
    // first question, which the fixture's start has asked of the old one.
    void ServeWithManifest(const std::string& manifest)
    {
        m_data.Write(DataSetManifest::FILE_NAME, manifest);
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
        theFileSystem.DoCreate();
        auto* listed = new HostFolderTree("GameDataPath", m_data.Path(), false);
        theFileSystem->AddFileTree("GameDataPath", listed);
        theFileSystem->SetManifestTree(listed);
    }

    FileTestSupport::TempFolder m_data;
};

// The game's own data, with its ball set loaded first as in the game: some
// modes' readers check the colours they name.
class GameDataTest : public SceneDataTest
{
protected:
    void SetUp() override
    {
        SceneDataTest::SetUp();
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
    }
    void TearDown() override
    {
        GamePieceFlavor::UnloadForTesting();
        SceneDataTest::TearDown();
    }

    std::string DataFolder() const override { return QUIL_SOURCE_DIR "/data"; }

    // Every "...Stages.txt" of the game's levels folder.
    static std::vector<std::string> StageFiles()
    {
        std::vector<std::string> names;
        for (const QuilPath& file : theFileSystem->GetFileList(QuilPath("GameDataPath", "levels"), ".*Stages\\.txt",
                                                               false, PlatformFileSystem::SEARCH_FILES))
            names.push_back(file.GetStringVersion());
        return names;
    }
};
}
