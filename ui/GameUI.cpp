#include "ui/GameUI.h"

#include "animation/AnimSystem.h"
#include "animation/EffectSystem.h"
#include "console/CommandSubsystem.h"
#include "core/AssertionFailure.h"
#include "core/Clock.h"
#include "core/LogSystem.h"
#include "core/MutexLock.h"
#include "core/StringUtils.h"
#include "core/TimeSystem.h"
#include "files/FileSystem.h"
#include "files/ParseFile.h"
#include "files/SyntaxErrorException.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "ui/UIAnimation.h"
#include "ui/UIScreen.h"
#include "ui/UIStyleManager.h"

template <>
void SubsystemBase<GameUI>::SetDependencies()
{
    AddStartupRequirement(theCommandSystem);
    AddStartupRequirement(theAnimSystem);
    AddStartupRequirement(theEffectSystem);
    AddStartupRequirement(theTimeSystem);
    AddUseRequirement(theGameRenderWindow);
}

Subsystem<GameUI> theGameUI("UI System", UPDATE_QUEUE_SERVICES);

GameUI::GameUI() = default;

GameUI::~GameUI()
{
    DeleteScreens();
    delete m_uiClock;
}

void GameUI::Startup()
{
    m_uiClock = new Clock(theTimeSystem->GetApplicationClock());
    m_loadingMutex = std::make_unique<Mutex>();
}

void GameUI::ThreadedLoadAfterStartup()
{
    theLog->Printf(LogSystem::VERBOSE_CHANNEL, "Loading UI Styles...");
    UIStyleManager::LoadUIStyles("UIStyles.txt");
    theLog->Printf(LogSystem::VERBOSE_CHANNEL, "Building UI screens...");
    BuildUIScreens();
}

void GameUI::PrepareForShutdown()
{
    delete m_uiClock;
    m_uiClock = nullptr;
}

void GameUI::Shutdown()
{
    DeleteScreens();
    m_loadingMutex.reset();
}

void GameUI::BuildUIScreens()
{
    ScreenRegistry built;
    ParseUIFile(QuilPath("GameDataPath", "UIScreenLayout.txt"), built);
    const QuilPath folder("GameDataPath", "UIScreens");
    std::set<QuilPath> files =
        theFileSystem->GetFileList(folder, ".*\\.txt", true, PlatformFileSystem::SEARCH_FILES);
    files.merge(theFileSystem->GetFileList(folder, ".*\\.uiscreen", true, PlatformFileSystem::SEARCH_FILES));
    for (const QuilPath& path : files)
        ParseUIFile(path, built);
    for (const auto& [name, screen] : built)
        screen->PostInit();

    ScreenRegistry old;
    {
        MutexLock lock(m_registryMutex);
        old.swap(m_screens);
        m_screens.swap(built);
        m_activeStack.clear();
    }
    // The old screens go outside the lock: their widgets' destructors may
    // fire events whose handlers call back into the UI.
    old.clear();
}

void GameUI::DeleteScreens()
{
    ScreenRegistry old;
    {
        MutexLock lock(m_registryMutex);
        old.swap(m_screens);
        m_activeStack.clear();
    }
}

void GameUI::ParseUIFile(const QuilPath& path, ScreenRegistry& registry)
{
    ParseFile file(path, ParseBuffer::REPORT_FATAL, ParseFile::PREPROCESS_INCLUDES);
    theLog->Printf(Rgba::GREEN, "Parsing UI File '%s'...\n", path.GetStringVersion().c_str());
    if (!file.IsValid())
        return;
    try {
        while (!file.IsAtEndOfFile(ParseBuffer::SKIP_WHITESPACE))
            ParseRootUIBlock(file.ParseWord(), file, registry);
    } catch (const SyntaxErrorException& error) {
        QUIL_FAIL("GameUI", "Syntax error on line %d of UI definition file \"%s\":\n%s", file.GetLineNum(),
                  path.GetStringVersion().c_str(), error.what());
    }
}

void GameUI::ParseRootUIBlock(const std::string& blockType, ParseBuffer& buffer, ScreenRegistry& registry)
{
    if (stricmp(blockType, "screen") != 0)
        QUIL_FAIL("GameUI", "Parse error in UI definition file; unknown file-scope block type \"%s\"\n",
                  blockType.c_str());
    const std::string name = buffer.ParseWord();
    const auto found = registry.find(BasicCaseInsensitiveString<char>(name));
    if (found != registry.end() && found->second) {
        buffer.SkipPastBlock();
        return;
    }
    registry[BasicCaseInsensitiveString<char>(name)] = std::make_unique<UIScreen>(name, buffer);
}

UIScreen* GameUI::GetScreenForName(const std::string& name) const
{
    MutexLock lock(m_registryMutex);
    const auto found = m_screens.find(BasicCaseInsensitiveString<char>(name));
    return found == m_screens.end() ? nullptr : found->second.get();
}

std::vector<std::string> GameUI::GetScreenNames() const
{
    MutexLock lock(m_registryMutex);
    std::vector<std::string> names;
    for (const auto& [name, screen] : m_screens)
        names.push_back(screen->GetName());
    return names;
}

AABB2 GameUI::GetVirtualScreenBounds() const
{
    if (!theGameRenderWindow.IsReady())
        return AABB2();
    return theGameRenderWindow->GetViewportBounds();
}

UIScreen* GameUI::GetScreenAtTopOfActiveStack() const
{
    MutexLock lock(m_registryMutex);
    return m_activeStack.empty() ? nullptr : m_activeStack.back();
}

bool GameUI::IsScreenAtTopOfActiveStackReadyToHandOff() const
{
    const UIScreen* top = GetScreenAtTopOfActiveStack();
    if (!top)
        return false;
    const UIAnimation* animation = top->GetCurrentAnimation();
    return !animation || top->GetAnimationTime() >= animation->GetHandoffTime();
}

UIScreen* GameUI::GetCurrentReadyScreen() const
{
    return IsScreenAtTopOfActiveStackReadyToHandOff() ? GetScreenAtTopOfActiveStack() : nullptr;
}
