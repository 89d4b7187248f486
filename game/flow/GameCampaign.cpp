/*
 * Runs a campaign from its stage file to the level on screen. Create picks the kind of campaign by
 * name, and the constructor parses the stages and lists their levels; the level list, unlock
 * tables and thumbnails all come from one walk over those stages, which holds mods' levels to
 * their own memory. BuildLevel makes a scene inside a viewport, which Begin, AdvanceTime and Draw
 * then drive and without which they do nothing. Reloaded stages are set aside, and freed only once
 * the viewport built before them is gone.
 */
#include "game/flow/GameCampaign.h"

#include "animation/AnimSystem.h"
#include "core/DataFileMemory.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/ReserveForMods.h"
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
#include <cstddef>
#include <limits>
#include <new>
#include <utility>

namespace
{
// Decides which subclass Create constructs.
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
    // Both indices count from 0, and the order is fixed: stage by stage, each stage's levels in
    // turn. ForEachLevelInItsPart relies on it for which mods' level counts as the first left out.
    for (unsigned int stage = 0; stage < stages.size(); ++stage)
        for (unsigned int level = 0; level < stages[stage]->GetNumLevels(); ++level)
            visit(stage, level, stages[stage]->GetLevelData(level));
}

// Each regular level as ForEachLevel gives it, a mod's level within the
// mods' part of the memory (LevelData::IsModsLevel): what the visit makes of
// it is theirs. A mod's level the part refuses, or one past the most the
// table has room for, is left out of what the visit makes, and so are the
// mods' levels after it: the first is named with why, the rest counted, in
// one red line.
template <class Visit>
void ForEachLevelInItsPart(const std::vector<std::unique_ptr<StageData>>& stages, const std::string& stageFile,
                           const char* table, Visit visit,
                           std::size_t roomForMods = std::numeric_limits<std::size_t>::max())
{
    // This pointer and the text of why are set together at the first refusal and are read only
    // when leftOut is above 0.
    const LevelData* firstLeftOut = nullptr;
    std::size_t leftOut = 0;
    char why[DataFileMemory::WHY_SIZE];
    ForEachLevel(stages, [&](unsigned int stage, unsigned int level, const LevelData& data) {
        // The game's own levels are visited whatever happened to a mods' level before them, and a
        // bad_alloc from one goes on to the caller.
        if (!data.IsModsLevel()) {
            visit(stage, level, data);
            return;
        }
        // After one refusal later mods' levels are not tried, even if a smaller one would fit.
        // What is made is therefore an unbroken run from the first mods' level on.
        if (leftOut > 0) {
            ++leftOut;
            return;
        }
        if (roomForMods > 0) {
            try {
                const DataFileMemory::Scope scope(data.GetLevelFile().GetStringVersion(), true, false);
                visit(stage, level, data);
                // Counted down only after the visit succeeded. With room for 3 and 5 mods' levels,
                // the fourth is refused untried and the fifth only counted, so the line names the
                // fourth and speaks of 1 after it.
                --roomForMods;
                return;
            } catch (const std::bad_alloc&) {
            }
        }
        // Reached by two ways: no room was left, or the visit ran out of memory and the empty
        // handler fell through to here. The scope has closed by now.
        DataFileMemory::TellWhyRefused(why, sizeof why);
        firstLeftOut = &data;
        leftOut = 1;
    });
    if (leftOut == 1)
        theLog->Printf(Rgba::RED, "Error: the mods' level %s of %s is left out of %s: %s.\n",
                       firstLeftOut->GetLevelFile().GetStringVersion().c_str(), stageFile.c_str(), table, why);
    else if (leftOut > 1)
        theLog->Printf(Rgba::RED, "Error: the mods' level %s of %s and the %zu after it are left out of %s: %s.\n",
                       firstLeftOut->GetLevelFile().GetStringVersion().c_str(), stageFile.c_str(), leftOut - 1,
                       table, why);
}
} // namespace

// Returns null for a name not in the table. Otherwise the campaign comes back with its stages
// parsed and its level list filled.
std::unique_ptr<GameCampaign> GameCampaign::Create(const std::string& name, const std::string& difficulty)
{
    const auto entry =
        std::find_if(std::begin(CAMPAIGNS), std::end(CAMPAIGNS),
                     [&name](const CampaignEntry& candidate) { return stricmp(name, candidate.name) == 0; });
    if (entry == std::end(CAMPAIGNS))
        return nullptr;
    // The path and the campaign's own name keep the caller's spelling, not the table's: "classic"
    // reads levels/classicStages.txt, "Classic" asks for levels/ClassicStages.txt.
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
    // Parsing has to come first, because the level list is made from m_stages.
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
    // The name is read back from the behaviour, so what is stored is the level in force and not
    // the text that was passed in.
    m_difficultyLevelName = m_behavior->GetDifficulty().GetLevelName();
}

// Replaces the current level. True means the scene is loaded and handed to the controller, with
// the registration opened here still open on return; both failing ways close it first and leave
// the campaign without a viewport.
bool GameCampaign::BuildLevel(ShooterController& controller, const LevelData& level, int stage, int levelIndex,
                              bool isAtLastLevelOfStage, bool isAtEndOfGame)
{
    // The old scene goes before the new one is made. This also frees the retired stages, so the
    // level passed in must belong to the current ones.
    DeleteSceneViewport();
    BeginRegistration();
    std::unique_ptr<Scene> scene;
    try {
        // CreateScene hands over a raw pointer that is owned from here on. Null means the mode has
        // no scene, which is dealt with after the try block.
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
        // The early return must close the bracket, or textures, sounds and animations would go on
        // registering after the failed build.
        EndRegistration();
        return false;
    }
    controller.SetScene(m_sceneViewport->GetScene());
    return true;
}

void GameCampaign::DeleteSceneViewport()
{
    // The viewport and its scene go first, while the stage data they may have been built from
    // still exists; only then are the retired lists emptied.
    m_sceneViewport.reset();
    m_retiredStages.clear();
    m_retiredLevels.clear();
}

// Needs a viewport, so call it only after BuildLevel has returned true. The caller's params are
// added to and stay changed afterwards.
void GameCampaign::NewLevel(const LevelData& level, NamedParams& params)
{
    params.SetParam<std::string>("Campaign", m_name);
    params.SetParam<std::string>("Mode", level.GetModeName());
    params.SetParam<std::string>("Name", level.GetName());
    params.SetParam<std::string>("MapName", m_sceneViewport->GetScene().GetMapNameID());
    theEventSystem->Fire(GAME_EVENT_NEW_LEVEL, &params);
    // Set after the new-level event has fired, so this text is meant for the UI event alone. The
    // "#" marks a localisation key, as in the campaign table.
    params.SetParam<std::string>("Text", std::string("#") + level.GetModeName());
    theEventSystem->FireOnMainThread("UIDisplayModeName", &params);
}

void GameCampaign::LevelComplete(const LevelData* level)
{
    // With no level or no viewport there is no map to name, and no event is fired.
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
    // A first walk only counts, so that the list can be reserved before it is filled: 60 levels of
    // which 4 are mods' ask for 56 and 4. The room granted then limits the second walk.
    std::size_t levels = 0;
    std::size_t mods = 0;
    ForEachLevel(m_stages, [&](unsigned int, unsigned int, const LevelData& level) {
        ++levels;
        mods += level.IsModsLevel() ? 1 : 0;
    });
    auto list = std::make_shared<LevelList>();
    const std::size_t room = ReserveForMods(*list, levels - mods, mods, m_stageFilePath);
    ForEachLevelInItsPart(
        m_stages, m_stageFilePath, "the level list",
        [&list](unsigned int, unsigned int, const LevelData& level) { AddLevelToStringPairList(*list, level); },
        room);
    // The new list is put in place only when filled; anyone still sharing the former one keeps it
    // unchanged.
    m_levelList = std::move(list);
}

void GameCampaign::AddLevelToStringPairList(LevelList& list, const LevelData& level)
{
    // The text is localised once, here, so the entry keeps the wording of the language in use when
    // the list was made.
    LocalizedString displayName;
    displayName.LocalizeAndSet(level.GetDisplayName());
    list.emplace_back(level.GetName(), std::move(displayName));
}

// Opens the bracket around a level's loading. Each call needs one EndRegistration or
// AbandonRegistration, which close the three systems in the reverse order.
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

// Differs from EndRegistration only in the texture manager, which is told to drop the registration
// instead of completing it.
void GameCampaign::AbandonRegistration()
{
    theAnimSystem->EndRegistration();
    theSoundSystem2D->m_isRegistering = false;
    theTextureManager->AbandonRegistration();
}

void GameCampaign::ReloadStages()
{
    // Moving the pointers keeps the old level data at the same addresses, so a scene still in play
    // can go on using it until DeleteSceneViewport.
    for (std::unique_ptr<StageData>& stage : m_stages)
        m_retiredStages.push_back(std::move(stage));
    // The vector now holds only null pointers, which ForEachLevel would dereference, so they are
    // cleared before the parser fills it.
    m_stages.clear();
    StagesParser(m_stages).Parse(m_stageFilePath);
}

// Each level visited gets an entry, true or false; a mods' level left out for want of memory has
// none, so a missing name has to be expected.
GameCampaign::UnlockTable GameCampaign::GetLevelListUpTo(unsigned int stageLimit, unsigned int levelLimit) const
{
    UnlockTable table;
    ForEachLevelInItsPart(m_stages, m_stageFilePath, "the unlocked levels",
                          [&](unsigned int stage, unsigned int level, const LevelData& data) {
                              // Both limits are inclusive and count from 0: limits of 0 and 0
                              // unlock just the first level of the first stage. Levels of the same
                              // name share an entry, and the last one visited decides it.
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
        // Takes off one closing slash at most, and an empty path stays empty. The parameter is a
        // copy, so the profile's own text is untouched.
        if (!path.empty() && path.back() == '/')
            path.pop_back();
        return path;
    };
    UnlockTable table;
    ForEachLevelInItsPart(m_stages, m_stageFilePath, "the unlocked levels",
                          [&](unsigned int, unsigned int, const LevelData& data) {
                              const std::string map = folder(data.GetPathToMapFolder().GetStringVersion());
                              table[data.GetName()] =
                                  std::any_of(unlockedMaps.begin(), unlockedMaps.end(),
                                              [&](const std::string& name) { return stricmp(map, folder(name)) == 0; });
                          });
    return table;
}

std::map<std::string, const Texture*> GameCampaign::GetLevelThumbnails() const
{
    std::map<std::string, const Texture*> thumbnails;
    // Kept loaded: the level-select screen is still drawn under the doors
    // while the chosen level's pictures replace the menus'.
    ForEachLevelInItsPart(m_stages, m_stageFilePath, "the thumbnails",
                          [&thumbnails](unsigned int, unsigned int, const LevelData& data) {
                              Texture* thumbnail = theTextureManager->GetTextureForName(
                                  data.GetPathToMapFolder() / BasicPath<>(THUMBNAIL_NAME), nullptr, true);
                              if (thumbnail)
                                  thumbnail->SetToAlwaysLoad();
                              // A level whose texture could not be had is still entered, with
                              // null, so test the pointer before drawing it.
                              thumbnails[data.GetName()] = thumbnail;
                          });
    return thumbnails;
}
