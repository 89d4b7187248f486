#include "files/FileSystem.h"
#include "game/flow/StageData.h"
#include "game/flow/StagesParser.h"
#include "game/scenes/LevelData.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;

namespace
{
class CampaignDataTest : public SceneTestSupport::SceneDataTest
{
protected:
    std::string DataFolder() const override { return QUIL_SOURCE_DIR "/data"; }

    // Every "...Stages.txt" of the game's levels folder.
    std::vector<std::string> StageFiles() const
    {
        std::vector<std::string> names;
        for (const QuilPath& file : theFileSystem->GetFileList(QuilPath("GameDataPath", "levels"), ".*Stages\\.txt",
                                                               false, PlatformFileSystem::SEARCH_FILES))
            names.push_back(file.GetStringVersion());
        return names;
    }
};

TEST_F(CampaignDataTest, EveryStageFileReadsCleanly)
{
    const std::vector<std::string> files = StageFiles();
    EXPECT_GE(files.size(), 3u);
    for (const std::string& file : files) {
        LogRecorder log;
        std::vector<std::unique_ptr<StageData>> stages;
        EXPECT_TRUE(StagesParser(stages).Parse(file)) << file;
        EXPECT_FALSE(stages.empty()) << file;
        for (const LogEntry& entry : log.Take())
            EXPECT_NE(entry.colour, "red") << file << ": " << entry.text;
        for (const std::unique_ptr<StageData>& stage : stages)
            for (unsigned int level = 0; level < stage->GetNumLevels(); ++level)
                EXPECT_NE(stage->GetLevelData(level).GetDisplayName(), stage->GetLevelData(level).GetName())
                    << file << ": a level without its display name";
    }
}
} // namespace
