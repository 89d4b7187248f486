#pragma once
// What the campaign tests share: a data folder of Puzzle levels written by
// the test (each names its map), the stats and sound holders the campaigns
// reach, and a recorder of the events they fire.
#include "core/EventSystem.h"
#include "core/EventTrackable.h"
#include "core/NamedParams.h"
#include "core/ThreadSystem.h"
#include "files/LocalizedString.h"
#include "platform/host/HostFolderTree.h"
#include "profiles/ProfileSystem.h"
#include "game/results/StatsManager.h"
#include "sound/SoundSystem2D.h"
#include "tests/files/FileTestSupport.h"
#include "tests/game/scenes/SceneTestSupport.h"
#include "tests/input/InputTestSupport.h"

#include <string>
#include <thread>
#include <vector>

namespace CampaignTestSupport
{
// Runs a level build on a thread of its own, as the level-loading thread
// does, and gives its answer.
template <class Build> bool OnLoadingThread(Build build)
{
    bool isBuilt = false;
    std::thread loading([&] { isBuilt = build(); });
    loading.join();
    return isBuilt;
}

// Each event as "Name key=value ...", the parameters a campaign or a
// level-select manager sends, in a fixed order.
class CampaignEventRecorder : public EventTrackable
{
public:
    explicit CampaignEventRecorder(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            theEventSystem->Register(name, EventSlot(*this, [this](const NamedParams& params) { Record(params); }));
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> events;
        events.swap(m_events);
        return events;
    }

private:
    void Record(const NamedParams& params)
    {
        std::string line;
        params.GetParam("EventName", &line);
        for (const char* key : {"Campaign", "Mode", "Name", "MapName", "Text", "LevelName", "Params"}) {
            std::string text;
            LocalizedString localized;
            if (params.GetParam(key, &text) == NamedParams::PARAM_FOUND)
                line += std::string(" ") + key + "=" + text;
            else if (params.GetParam(key, &localized) == NamedParams::PARAM_FOUND)
                line += std::string(" ") + key + "=" + localized.GetStringVersion();
        }
        for (const char* key : {"StageNum", "LevelNum"}) {
            unsigned int number = 0;
            if (params.GetParam(key, &number) == NamedParams::PARAM_FOUND)
                line += std::string(" ") + key + "=" + std::to_string(number);
        }
        const Texture* texture = nullptr;
        if (params.GetParam("Texture", &texture) == NamedParams::PARAM_FOUND)
            line += texture ? " Texture" : " NoTexture";
        m_events.push_back(line);
    }

    std::vector<std::string> m_events;
};

class CampaignTest : public SceneTestSupport::SceneDataTest
{
protected:
    void SetUp() override
    {
        SceneDataTest::SetUp();
        theStats.DoCreate();
        theStats->Startup();
        theStats->Reset();
        theSoundSystem2D.DoCreate();
    }

    void TearDown() override
    {
        theSoundSystem2D.DoDestroy();
        theStats->Shutdown();
        theStats.DoDestroy();
        SceneDataTest::TearDown();
    }

    // A Puzzle level on the map maps/<map>.
    void WriteLevel(const std::string& name, const std::string& map, const std::string& extra = "")
    {
        m_data.Write("levels/Puzzle/" + name + ".lvl", "MapPath maps/" + map + "\n" + extra);
    }

    // The stage file of the campaign: each stage a list of level lines.
    void WriteStages(const std::string& campaign, const std::vector<std::vector<std::string>>& stages)
    {
        std::string text;
        for (const std::vector<std::string>& lines : stages) {
            text += "Stage\n{\n";
            for (const std::string& line : lines)
                text += "    " + line + "\n";
            text += "}\n";
        }
        m_data.Write("levels/" + campaign + "Stages.txt", text);
    }
};
// What the level-loading thread reaches beyond the campaign: a profile to
// save into, the thread system that tells its thread from the main one and
// queues the UI's events, and the input system the controller reads.
struct LoaderSystems
{
    void Start()
    {
        theFileSystem->AddFileTree("ProfileDataPath", new HostFolderTree("ProfileDataPath", m_profiles.Path(), true));
        theProfileSystem.DoCreate();
        theProfileSystem->Startup();
        theThreadSystem.DoCreate();
        theThreadSystem->Startup();
        InputTestSupport::InputHolderAccess::Install(&m_input);
    }

    void Stop()
    {
        InputTestSupport::InputHolderAccess::Install(nullptr);
        theThreadSystem->PrepareForShutdown();
        theThreadSystem.DoDestroy();
        theProfileSystem->Shutdown();
        theProfileSystem.DoDestroy();
    }

    FileTestSupport::TempFolder m_profiles;
    InputTestSupport::TestInputSystem m_input;
};
} // namespace CampaignTestSupport
