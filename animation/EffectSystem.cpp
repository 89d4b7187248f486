#include "animation/EffectSystem.h"

#include "animation/AnimSystem.h"
#include "animation/EffectDefinition.h"
#include "animation/EffectEmitter.h"
#include "console/CommandSubsystem.h"
#include "console/GameVarBool.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "core/ThreadSystem.h"
#include "files/FileSystem.h"
#include "files/ParseFile.h"
#include "graphics/FontSystem.h"
#include "graphics/RendererSubsystem.h"
#include "input/InputSubsystem.h"

#include <mutex>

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
        // Syntax errors come back as exceptions, so that one broken file is
        // reported with its place and the others still load.
        ParseFile file(path, ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
        if (!file.IsValid()) {
            // Named now: played later, it would only be an unknown name.
            if (!file.GetReadFailure().empty())
                theLog->Printf(Rgba::RED,
                               "ERROR: Effect file '%s' could not be read: %s; the effect '%s' is missing.\n",
                               path.GetStringVersion().c_str(), file.GetReadFailure().c_str(),
                               path.GetFileNameWithoutExtension().c_str());
            continue;
        }
        definitions.push_back(std::make_unique<EffectDefinition>(path.GetFileNameWithoutExtension(), file));
    }
    return definitions;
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
    m_emitters.push_back(emitter);
}

void EffectSystem::UnregisterEmitter(EffectEmitter* emitter)
{
    MutexLock lock(m_emitterMutex);
    m_emitters.remove(emitter);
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
