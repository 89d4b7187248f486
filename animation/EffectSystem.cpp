#include "animation/EffectSystem.h"

#include "animation/AnimSystem.h"
#include "animation/EffectComponentDefinition.h"
#include "animation/EffectDefinition.h"
#include "animation/EffectEmitter.h"
#include "console/CommandSubsystem.h"
#include "console/GameVarBool.h"
#include "core/BasicCaseInsensitiveString.h"
#include "core/DataFileMemory.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "core/ThreadSystem.h"
#include "files/FileSystem.h"
#include "files/ParseFile.h"
#include "graphics/FontSystem.h"
#include "graphics/RendererSubsystem.h"
#include "input/InputSubsystem.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <new>

namespace
{
// Where one effect plays another as a sub-effect: the definition played, by
// its index in the list, and the line of the player's file that names it.
struct SubEffectLink
{
    std::size_t m_played;
    int m_line;
};

// For each definition, the effects it plays inside itself that are loaded,
// each found as a play finds it: the first of its name in path order.
std::vector<std::vector<SubEffectLink>> FindSubEffectLinks(
    const std::vector<std::unique_ptr<EffectDefinition>>& definitions)
{
    std::map<BasicCaseInsensitiveString<>, std::size_t> indexByName;
    for (std::size_t i = 0; i < definitions.size(); ++i)
        indexByName.emplace(BasicCaseInsensitiveString<>(definitions[i]->GetName()), i);
    std::vector<std::vector<SubEffectLink>> links(definitions.size());
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        for (const std::unique_ptr<EffectComponentDefinition>& component : definitions[i]->GetComponents()) {
            for (const EffectComponentDefinition::PlayedEffect& played : component->GetPlayedEffects()) {
                const auto found = indexByName.find(BasicCaseInsensitiveString<>(played.m_effectName));
                if (found != indexByName.end())
                    links[i].push_back({found->second, played.m_line});
            }
        }
    }
    return links;
}

std::string DescribeSubEffectLink(const EffectDefinition& player, const SubEffectLink& link,
                                  const std::vector<std::unique_ptr<EffectDefinition>>& definitions)
{
    std::string text;
    Sprintf(text, "%s (line %d) plays '%s'", player.GetFileName().c_str(), link.m_line,
            definitions[link.m_played]->GetName().c_str());
    return text;
}
}

template <>
void SubsystemBase<EffectSystem>::SetDependencies()
{
    AddStartupRequirement(theCommandSystem);
    AddUseRequirement(theThreadSystem);
    AddUseRequirement(theAnimSystem);
    AddUseRequirement(theRenderer);
    AddUseRequirement(theInputSystem);
    AddUseRequirement(theFontSystem);
}

Subsystem<EffectSystem> theEffectSystem("Effect System", UPDATE_QUEUE_SERVICES);
GameVarBool gv_DebugEffects("DebugEffects", false, GameVar::DONT_ARCHIVE, "(No description)");

EffectSystem::EffectSystem() : m_effectsPath("GameDataPath", "effects/"), m_fileNamePattern(".+\\.effect") {}

EffectSystem::~EffectSystem() = default;

void EffectSystem::Startup()
{
    theCommandSystem->RegisterCommand(
        "ReloadEffects", [](const std::string& arguments) { theEffectSystem->Command_ReloadEffects(arguments); },
        "Reloads all effects files (effects/*.effect)", "");
}

void EffectSystem::ThreadedLoadAfterStartup()
{
    theLog->Printf(LogSystem::VERBOSE_CHANNEL, "Loading effects system...");
    LoadEffectDefinitions(m_effectsPath, m_fileNamePattern);
}

void EffectSystem::Shutdown()
{
    std::unique_lock lock(m_definitionsMutex);
    DestroyEveryPlayingEffect();
    m_effectDefinitions.clear();
}

unsigned EffectSystem::LoadEffectDefinitions(const QuilPath& folder, const std::string& fileNamePattern)
{
    DefinitionList definitions = ReadEffectDefinitions(folder, fileNamePattern);
    std::unique_lock lock(m_definitionsMutex);
    for (std::unique_ptr<EffectDefinition>& definition : definitions)
        m_effectDefinitions.push_back(std::move(definition));
    return static_cast<unsigned>(definitions.size());
}

EffectSystem::DefinitionList EffectSystem::ReadEffectDefinitions(const QuilPath& folder,
                                                                 const std::string& fileNamePattern) const
{
    DefinitionList definitions;
    for (const QuilPath& path :
         theFileSystem->GetFileList(folder, fileNamePattern, true, PlatformFileSystem::SEARCH_FILES)) {
        // Named now: played later, it would only be an unknown name.
        std::string readFailure;
        // The file is read within: a mod's file refused memory anywhere in
        // its reading has let go of all it took when it is named.
        try {
            // Syntax errors come back as exceptions, so that one broken file
            // is reported with its place and the others still load.
            ParseFile file(path, ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
            readFailure = file.GetReadFailure();
            if (file.IsValid())
                definitions.push_back(std::make_unique<EffectDefinition>(path.GetFileNameWithoutExtension(), file));
        } catch (const std::bad_alloc&) {
            char why[DataFileMemory::WHY_SIZE];
            DataFileMemory::TellWhyRefused(why, sizeof why);
            readFailure = std::string("it is too big for the game: ") + why;
        }
        if (!readFailure.empty())
            theLog->Printf(Rgba::RED, "ERROR: Effect file '%s' could not be read: %s; the effect '%s' is missing.\n",
                           path.GetStringVersion().c_str(), readFailure.c_str(),
                           path.GetFileNameWithoutExtension().c_str());
    }
    RefuseEndlessSubEffects(definitions);
    return definitions;
}

void EffectSystem::RefuseEndlessSubEffects(DefinitionList& definitions)
{
    // A depth-first walk along the sub-effect links, without recursion (the
    // files may chain as long as the folder is). A link back to an effect on
    // the walk's path closes a ring: every effect of the ring is refused,
    // which leaves no ring among the others. An effect is measured once the
    // walk leaves it: its depth is the longest chain of sub-effects below it
    // through effects not refused, and one nesting them deeper than the
    // bound is refused too.
    const std::vector<std::vector<SubEffectLink>> links = FindSubEffectLinks(definitions);
    enum class Walk { NOT_SEEN, ON_PATH, DONE };
    std::vector<Walk> walk(definitions.size(), Walk::NOT_SEEN);
    std::vector<bool> isRefused(definitions.size(), false);
    std::vector<std::size_t> depth(definitions.size(), 0);
    struct Step
    {
        std::size_t m_effect;
        std::size_t m_nextLink;
    };
    std::vector<Step> path;
    for (std::size_t root = 0; root < definitions.size(); ++root) {
        if (walk[root] != Walk::NOT_SEEN)
            continue;
        walk[root] = Walk::ON_PATH;
        path.push_back({root, 0});
        while (!path.empty()) {
            Step& step = path.back();
            if (step.m_nextLink < links[step.m_effect].size()) {
                const SubEffectLink& link = links[step.m_effect][step.m_nextLink++];
                if (walk[link.m_played] == Walk::NOT_SEEN) {
                    walk[link.m_played] = Walk::ON_PATH;
                    path.push_back({link.m_played, 0});
                } else if (walk[link.m_played] == Walk::ON_PATH) {
                    std::string ring;
                    auto from = std::find_if(path.begin(), path.end(),
                                             [&link](const Step& s) { return s.m_effect == link.m_played; });
                    for (auto on = from; on != path.end(); ++on) {
                        const std::size_t effect = on->m_effect;
                        // The link the walk took out of this effect, or the
                        // one that closes the ring.
                        const SubEffectLink& taken = links[effect][on->m_nextLink - 1];
                        ring += (ring.empty() ? "" : ", ") +
                                DescribeSubEffectLink(*definitions[effect], taken, definitions);
                        isRefused[effect] = true;
                    }
                    theLog->Printf(Rgba::RED,
                                   "ERROR: Effects play each other as sub-effects without end: %s. These effect files "
                                   "will not be loaded; playing these effects will do nothing.\n",
                                   ring.c_str());
                }
                continue;
            }
            const std::size_t effect = step.m_effect;
            path.pop_back();
            walk[effect] = Walk::DONE;
            if (isRefused[effect])
                continue;
            const SubEffectLink* deepest = nullptr;
            for (const SubEffectLink& link : links[effect]) {
                if (!isRefused[link.m_played] && (!deepest || depth[link.m_played] > depth[deepest->m_played]))
                    deepest = &link;
            }
            depth[effect] = deepest ? depth[deepest->m_played] + 1 : 0;
            if (depth[effect] > MAX_SUB_EFFECT_DEPTH) {
                isRefused[effect] = true;
                theLog->Printf(Rgba::RED,
                               "ERROR: Effect file %s nests sub-effects more than %d deep (%s, and so on). This "
                               "effect file will not be loaded; playing this effect will do nothing.\n",
                               definitions[effect]->GetFileName().c_str(), static_cast<int>(MAX_SUB_EFFECT_DEPTH),
                               DescribeSubEffectLink(*definitions[effect], *deepest, definitions).c_str());
            }
        }
    }
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        if (isRefused[i])
            definitions[i]->DropComponents();
    }
}

EffectDefinition* EffectSystem::GetEffectByName(const std::string& name) const
{
    for (const std::unique_ptr<EffectDefinition>& definition : m_effectDefinitions) {
        if (stricmp(definition->GetName(), name) == 0)
            return definition.get();
    }
    return nullptr;
}

std::shared_lock<std::shared_mutex> EffectSystem::LockDefinitionsForPlay() const
{
    return std::shared_lock(m_definitionsMutex);
}

void EffectSystem::RegisterEmitter(EffectEmitter* emitter)
{
    MutexLock lock(m_emitterMutex);
    m_emitterPlaces.emplace(emitter, m_emitters.insert(m_emitters.end(), emitter));
}

void EffectSystem::UnregisterEmitter(EffectEmitter* emitter)
{
    MutexLock lock(m_emitterMutex);
    const auto place = m_emitterPlaces.find(emitter);
    if (place == m_emitterPlaces.end())
        return;
    m_emitters.erase(place->second);
    m_emitterPlaces.erase(place);
}

void EffectSystem::Command_ReloadEffects(const std::string&)
{
    theEventSystem->Fire("CookAssets", nullptr);
    // The files are read before the lock is taken, so a play on another
    // thread waits only for the exchange, and never finds the list empty.
    DefinitionList replaced = ReadEffectDefinitions(m_effectsPath, m_fileNamePattern);
    {
        std::unique_lock lock(m_definitionsMutex);
        DestroyEveryPlayingEffect();
        m_effectDefinitions.swap(replaced);
    }
}

void EffectSystem::DestroyEveryPlayingEffect()
{
    // Playing effects point into the definitions, which go next.
    MutexLock lock(m_emitterMutex);
    for (EffectEmitter* emitter : m_emitters)
        emitter->DestroyAllEffects();
}
