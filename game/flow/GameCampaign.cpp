#include "game/flow/GameCampaign.h"

#include "animation/AnimSystem.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/flow/GameCampaignLevelSelection.h"
#include "game/flow/GameCampaignStageProgression.h"
#include "game/flow/GameEventList.h"
#include "game/flow/StageData.h"
#include "game/flow/StagesParser.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/Scene.h"
#include "game/scenes/SceneViewport.h"
#include "game/shooter/ShooterController.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "sound/SoundSystem2D.h"

#include <algorithm>
#include <utility>

namespace
{
enum class CampaignType
{
    STAGE_PROGRESSION,
    LEVEL_SELECTION,
};

struct CampaignEntry
{
    const char* name;
    CampaignType type;
    // The localisation key of a free-play campaign's name.
    const char* displayName;
};

constexpr CampaignEntry CAMPAIGNS[] = {
    {"adventure", CampaignType::STAGE_PROGRESSION, ""},
    {"puzzle", CampaignType::STAGE_PROGRESSION, ""},
    {"classic", CampaignType::LEVEL_SELECTION, "#FPClassic"},
    {"survival", CampaignType::LEVEL_SELECTION, "#FPEndless"},
    {"radirazeroridur", CampaignType::LEVEL_SELECTION, "#FPRadirazeRorIdur"},
    {"zivadiduv", CampaignType::LEVEL_SELECTION, "#FPOnslaught"},
};

constexpr uint32_t LEVEL_TEXTURE_CHANNEL = 1;
const char* const THUMBNAIL_NAME = "thumb_back_01";

// Each regular level of each stage, with its stage and level index.
template <class Visit> void ForEachLevel(const std::vector<std::unique_ptr<StageData>>& stages, Visit visit)
{
    for (unsigned int stage = 0; stage < stages.size(); ++stage)
        for (unsigned int level = 0; level < stages[stage]->GetNumLevels(); ++level)
            visit(stage, level, stages[stage]->GetLevelData(level));
}
} // namespace

std::unique_ptr<GameCampaign> GameCampaign::Create(const std::string& name, const std::string& difficulty)
{
    const auto entry =
        std::find_if(std::begin(CAMPAIGNS), std::end(CAMPAIGNS),
                     [&name](const CampaignEntry& candidate) { return stricmp(name, candidate.name) == 0; });
    if (entry == std::end(CAMPAIGNS))
        return nullptr;
    const std::string stageFilePath = "levels/" + name + "Stages.txt";
    std::unique_ptr<GameCampaign> campaign;
    if (entry->type == CampaignType::STAGE_PROGRESSION)
        campaign = std::make_unique<GameCampaignStageProgression>(name, stageFilePath, entry->displayName);
    else
        campaign = std::make_unique<GameCampaignLevelSelection>(name, stageFilePath, entry->displayName);
    if (!difficulty.empty())
        campaign->SetDifficultyLevel(difficulty);
    return campaign;
}

GameCampaign::GameCampaign(const std::string& name, const std::string& stageFilePath, const std::string& displayName)
    : m_behavior(GameCampaignBehavior::CreateBehavior(name, "")), m_name(name), m_displayName(displayName),
      m_stageFilePath(stageFilePath)
{
    StagesParser(m_stages).Parse(m_stageFilePath);
    PopulateLevelList();
}

GameCampaign::~GameCampaign() = default;

std::string GameCampaign::GetStageTransitionTextureNameRoot(unsigned int) const { return std::string(); }
std::string GameCampaign::GetStageTitle(unsigned int) const { return std::string(); }
std::string GameCampaign::GetStageStory(unsigned int) const { return std::string(); }

void GameCampaign::Begin()
{
    if (m_sceneViewport)
        m_sceneViewport->Begin();
}

void GameCampaign::AdvanceTime(double previousSeconds, double currentSeconds)
{
    if (m_sceneViewport)
        m_sceneViewport->AdvanceTime(previousSeconds, currentSeconds);
}

void GameCampaign::Draw() const
{
    if (m_sceneViewport)
        m_sceneViewport->Draw();
}

void GameCampaign::BeginEndOfStage() { theEventSystem->Fire("BeginEndOfStage", nullptr); }

void GameCampaign::PushLevelNameToUI(const std::string& text) const
{
    NamedParams params;
    params.SetParam<std::string>("Text", text);
    theEventSystem->FireOnMainThread("UIDisplayLevelName", &params);
}

void GameCampaign::SetDifficultyLevel(const std::string& difficulty)
{
    m_behavior->SetDifficulty(difficulty);
    m_difficultyLevelName = m_behavior->GetDifficulty().GetLevelName();
}

bool GameCampaign::BuildLevel(ShooterController& controller, const LevelData& level, int stage, int levelIndex,
                              bool isAtLastLevelOfStage, bool isAtEndOfGame)
{
    DeleteSceneViewport();
    BeginRegistration();
    std::unique_ptr<Scene> scene;
    try {
        scene.reset(level.CreateScene(*m_behavior));
        if (scene) {
            scene->Load(level);
            m_sceneViewport = std::make_unique<SceneViewport>(std::move(scene), stage, levelIndex,
                                                              isAtLastLevelOfStage, isAtEndOfGame);
        }
    } catch (...) {
        // The half-built scene (the scene's own constructor unwinds what it
        // made of itself) goes before the bracket closes, so the next build
        // starts as this one did. Nothing of it will be shown, so no image
        // is read or kept for the pictures it asked for.
        scene.reset();
        AbandonRegistration();
        throw;
    }
    if (!m_sceneViewport) {
        theLog->Printf(Rgba::RED, "Level %s cannot be played: the %s mode has no scene.", level.GetName().c_str(),
                       level.GetModeName());
        EndRegistration();
        return false;
    }
    controller.SetScene(m_sceneViewport->GetScene());
    return true;
}

void GameCampaign::DeleteSceneViewport()
{
    m_sceneViewport.reset();
    m_retiredStages.clear();
    m_retiredLevels.clear();
}

void GameCampaign::NewLevel(const LevelData& level, NamedParams& params)
{
    params.SetParam<std::string>("Campaign", m_name);
    params.SetParam<std::string>("Mode", level.GetModeName());
    params.SetParam<std::string>("Name", level.GetName());
    params.SetParam<std::string>("MapName", m_sceneViewport->GetScene().GetMapNameID());
    theEventSystem->Fire(GAME_EVENT_NEW_LEVEL, &params);
    params.SetParam<std::string>("Text", std::string("#") + level.GetModeName());
    theEventSystem->FireOnMainThread("UIDisplayModeName", &params);
}

void GameCampaign::LevelComplete(const LevelData* level)
{
    if (!level || !m_sceneViewport)
        return;
    NamedParams params;
    params.SetParam<std::string>("Mode", level->GetModeName());
    params.SetParam<std::string>("Name", level->GetName());
    params.SetParam<std::string>("MapName", m_sceneViewport->GetScene().GetMapNameID());
    theEventSystem->Fire("LevelComplete", &params);
}

void GameCampaign::PopulateLevelList()
{
    m_levelList.clear();
    ForEachLevel(m_stages, [this](unsigned int, unsigned int, const LevelData& level) {
        AddLevelToStringPairList(m_levelList, level);
    });
}

void GameCampaign::AddLevelToStringPairList(LevelList& list, const LevelData& level)
{
    LocalizedString displayName;
    displayName.LocalizeAndSet(level.GetDisplayName());
    list.emplace_back(level.GetName(), displayName);
}

void GameCampaign::BeginRegistration()
{
    theTextureManager->BeginRegistration(LEVEL_TEXTURE_CHANNEL);
    theSoundSystem2D->m_isRegistering = true;
    theAnimSystem->BeginRegistration();
}

void GameCampaign::EndRegistration()
{
    theAnimSystem->EndRegistration();
    theSoundSystem2D->m_isRegistering = false;
    theTextureManager->EndRegistration();
}

void GameCampaign::AbandonRegistration()
{
    theAnimSystem->EndRegistration();
    theSoundSystem2D->m_isRegistering = false;
    theTextureManager->AbandonRegistration();
}

void GameCampaign::ReloadStages()
{
    for (std::unique_ptr<StageData>& stage : m_stages)
        m_retiredStages.push_back(std::move(stage));
    m_stages.clear();
    StagesParser(m_stages).Parse(m_stageFilePath);
}

GameCampaign::UnlockTable GameCampaign::GetLevelListUpTo(unsigned int stageLimit, unsigned int levelLimit) const
{
    UnlockTable table;
    ForEachLevel(m_stages, [&](unsigned int stage, unsigned int level, const LevelData& data) {
        table[data.GetName()] = stage <= stageLimit && level <= levelLimit;
    });
    return table;
}

GameCampaign::UnlockTable GameCampaign::GetLevelListUsingMaps(const std::vector<std::string>& unlockedMaps) const
{
    // The profile keeps folder paths with or without their closing slash
    // ("maps/geb/" from its reset, a scene's map path without): both name
    // one folder.
    const auto folder = [](std::string path) {
        if (!path.empty() && path.back() == '/')
            path.pop_back();
        return path;
    };
    UnlockTable table;
    ForEachLevel(m_stages, [&](unsigned int, unsigned int, const LevelData& data) {
        const std::string map = folder(data.GetPathToMapFolder().GetStringVersion());
        table[data.GetName()] = std::any_of(unlockedMaps.begin(), unlockedMaps.end(), [&](const std::string& name) {
            return stricmp(map, folder(name)) == 0;
        });
    });
    return table;
}

std::map<std::string, const Texture*> GameCampaign::GetLevelThumbnails() const
{
    std::map<std::string, const Texture*> thumbnails;
    // Kept loaded: the level-select screen is still drawn under the doors
    // while the chosen level's pictures replace the menus'.
    ForEachLevel(m_stages, [&thumbnails](unsigned int, unsigned int, const LevelData& data) {
        Texture* thumbnail = theTextureManager->GetTextureForName(
            data.GetPathToMapFolder() / BasicPath<>(THUMBNAIL_NAME), nullptr, true);
        if (thumbnail)
            thumbnail->SetToAlwaysLoad();
        thumbnails[data.GetName()] = thumbnail;
    });
    return thumbnails;
}
