/*
 * Keeps the stack of UI screens and dialogs, from reading their definitions to animating, drawing
 * and feeding them input. PushDialog, PopDialog and GotoScreen record what is wanted in the push
 * list, the pop count and the transition screen, go as far as they can at once, and leave the rest
 * to a state machine that Update drives. The registry owns the screens; the stacks, the push list
 * and the ghost pool hold plain pointers into it and are changed under m_registryMutex. Worker
 * loads, counted under m_loadingMutex, must end before screens are replaced or deleted.
 */
#include "ui/GameUI.h"

#include "animation/AnimSystem.h"
#include "animation/EffectSystem.h"
#include "console/CommandBudget.h"
#include "console/CommandSubsystem.h"
#include "core/AssertionFailure.h"
#include "core/Clock.h"
#include "core/DataFileMemory.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/LogSystem.h"
#include "core/MutexLock.h"
#include "core/StringUtils.h"
#include "core/TimeSystem.h"
#include "console/GameVarBool.h"
#include "core/EngineGameVars.h"
#include "core/ThreadImplementation.h"
#include "core/ThreadRunnable.h"
#include "core/ThreadSystem.h"
#include "files/FileSystem.h"
#include "files/GameDataParser.h"
#include "files/ParseFile.h"
#include "files/ParseBuffer.h"
#include "files/SyntaxErrorException.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "input/InputDescription.h"
#include "input/InputEvent.h"
#include "input/InputChannel.h"
#include "input/InputSubsystem.h"
#include "animation/AnimSequence.h"
#include "graphics/CursorSubsystem.h"
#include "graphics/GameRenderWindow.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/TextureManager.h"
#include "files/LocalizedString.h"
#include "ui/UIAnimation.h"
#include "ui/UIScreen.h"
#include "ui/UIStyleManager.h"
#include "ui/UIWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <set>
#include <sstream>
#include <utility>

template <>
void SubsystemBase<GameUI>::SetDependencies()
{
    AddStartupRequirement(theCommandSystem);
    AddStartupRequirement(theAnimSystem);
    AddStartupRequirement(theEffectSystem);
    AddStartupRequirement(theTimeSystem);
    // Not a startup requirement like the four above, so the code here asks IsReady before it
    // touches the window.
    AddUseRequirement(theGameRenderWindow);
}

Subsystem<GameUI> theGameUI("UI System", UPDATE_QUEUE_SERVICES);

namespace
{
// Tells whether the next step may go on without waiting for this screen. That is so with no
// screen, with no animation, or from the hand-off time on, which may come before the end: with a
// hand-off at 0.3 in an animation that ends at 0.5, the next screen starts at 0.3 while this one
// plays on.
bool IsReadyToHandOff(const UIScreen* screen)
{
    if (!screen)
        return true;
    const UIAnimation* animation = screen->GetCurrentAnimation();
    return !animation || screen->GetAnimationTime() >= animation->GetHandoffTime();
}

// Strictly past the end, so a ghost whose time is exactly the end time stays one update more. A
// screen without an animation counts as finished. Unlike IsReadyToHandOff, this needs a screen
// that is not null.
bool IsFinished(const UIScreen* screen)
{
    const UIAnimation* animation = screen->GetCurrentAnimation();
    return !animation || screen->GetAnimationTime() > animation->GetEndTime();
}

const char* NameOrNull(const UIScreen* screen)
{
    return screen ? screen->GetName().c_str() : "NULL";
}

// The first two blank-separated words, whole however long; a missing word
// is empty.
std::pair<std::string, std::string> SplitTwoWords(const std::string& text)
{
    std::istringstream stream(text);
    std::pair<std::string, std::string> words;
    stream >> words.first >> words.second;
    return words;
}
}

// The rows added here are the changes of state the UI relies on. None leads from Pushing to
// Popping or to Transitioning, which is why StartPendingTransition goes by way of Idle. Code that
// fires an event must know which state it may be in, and a new path needs its own row.
GameUI::GameUI()
    : m_lastInputDevice(PlatformInputSystem::DEVICEID_UNKNOWN), m_stateMachine(STATE_IDLE, "GameUI")
{
    m_stateMachine.setStateName(STATE_IDLE, "Idle");
    m_stateMachine.setStateName(STATE_POPPING, "Popping");
    m_stateMachine.setStateName(STATE_PUSHING, "Pushing");
    m_stateMachine.setStateName(STATE_TRANSITIONING, "Transitioning");
    m_stateMachine.setEventName(EVENT_PUSHING, "Pushing");
    m_stateMachine.setEventName(EVENT_POPPING, "Popping");
    m_stateMachine.setEventName(EVENT_IDLE, "Idle");
    m_stateMachine.addUpdateMethod(STATE_POPPING, &GameUI::PoppingUpdate);
    m_stateMachine.addUpdateMethod(STATE_PUSHING, &GameUI::PushingUpdate);
    m_stateMachine.addUpdateMethod(STATE_TRANSITIONING, &GameUI::TransitioningUpdate);
    m_stateMachine.addEventMethod(EVENT_POPPING, STATE_IDLE, STATE_POPPING, nullptr);
    // Both ways into Transitioning call TransitioningBegin, so the transition screen's
    // in-animation starts once, on entry, and TransitioningUpdate has only to wait for it.
    m_stateMachine.addEventMethod(EVENT_TRANSITION, STATE_POPPING, STATE_TRANSITIONING, &GameUI::TransitioningBegin);
    m_stateMachine.addEventMethod(EVENT_TRANSITION, STATE_IDLE, STATE_TRANSITIONING, &GameUI::TransitioningBegin);
    m_stateMachine.addEventMethod(EVENT_PUSHING, STATE_POPPING, STATE_PUSHING, nullptr);
    m_stateMachine.addEventMethod(EVENT_PUSHING, STATE_TRANSITIONING, STATE_PUSHING, nullptr);
    m_stateMachine.addEventMethod(EVENT_PUSHING, STATE_IDLE, STATE_PUSHING, nullptr);
    m_stateMachine.addEventMethod(EVENT_IDLE, STATE_TRANSITIONING, STATE_IDLE, nullptr);
    m_stateMachine.addEventMethod(EVENT_IDLE, STATE_PUSHING, STATE_IDLE, nullptr);
    m_stateMachine.addEventMethod(EVENT_IDLE, STATE_POPPING, STATE_IDLE, nullptr);
    m_stateMachine.enableLogging(true);
}

// Turns on the overlay of DebugDrawUI. ProcessInputEvent flips it on the U key for developers,
// when the current screen has not taken the key.
GameVarBool gv_debugUI("DebugUI", false, GameVar::DONT_ARCHIVE);

namespace
{
constexpr uint32_t RESOURCE_GROUP_CHANNEL = 2;
// Pointer nearer than this to a widget's lower-right corner resizes it.
constexpr float EDIT_RESIZE_REACH = 4.0f;
// Dragging the corner past the widget's other side would give a size of zero or less;
// UpdateEditMode stops at this instead.
constexpr float EDIT_MIN_WIDGET_SIZE = 16.0f;
constexpr float EDIT_STRIP_HEIGHT = 32.0f;
constexpr float OVERLAY_TEXT_SIZE = 16.0f;
constexpr float DEBUG_LINES_X = 580.0f;

bool IsPress(const InputEvent& event, InputDescription code)
{
    return event.IsType(InputEvent::PRESSED) && event.GetData() == code;
}

bool IsControlHeld()
{
    if (!theInputSystem.IsReady())
        return false;
    // No device may have the key at all.
    const std::shared_ptr<InputChannel> channel =
        theInputSystem->GetInputChannel(KeyControl, PlatformInputSystem::DEVICEID_UNKNOWN);
    return channel && channel->GetValue() != 0;
}

float Snap(float value, int grid)
{
    // Adds a half and cuts off the fraction, which rounds a value of zero or more to the nearest
    // grid line. With a grid of 8, 13 gives 0.5 + 1.625 = 2.125, so 2 and then 16; 11 gives 1.875,
    // so 1 and then 8.
    return std::trunc(0.5f + value / static_cast<float>(grid)) * static_cast<float>(grid);
}
constexpr unsigned int LOADING_START_SLEEP_MS = 15;
constexpr unsigned int LOADING_WAIT_SLEEP_MS = 1;
}

// Registers the images of a resource group's screens on the worker thread.
class GameUI::GameUILoadingThread : public ThreadRunnable
{
public:
    // Takes the list by value, so a later change to the resource groups does not reach a running
    // load. The screens themselves are not owned: they must outlive Run, which is why
    // WaitForLoading comes before screens are retired or deleted.
    explicit GameUILoadingThread(std::vector<UIScreen*> screens) : m_screens(std::move(screens)) {}

    void Run() override
    {
        // The sequences are gathered and marked between the begin and the end of one registration,
        // so a whole group goes through as a single batch on its channel.
        theTextureManager->BeginRegistration(RESOURCE_GROUP_CHANNEL);
        std::vector<AnimSequence*> sequences;
        for (const UIScreen* screen : m_screens)
            screen->GetListOfAnimations(sequences);
        for (const AnimSequence* sequence : sequences)
            sequence->MarkRegistered();
        theTextureManager->EndRegistration();
    }

private:
    std::vector<UIScreen*> m_screens;
};

// Also right after Shutdown and PrepareForShutdown have run: with m_loadingMutex gone
// WaitForLoading returns at once, the registries are empty, and the clock pointer is null, so
// nothing is freed twice.
GameUI::~GameUI()
{
    WaitForLoading();
    DeleteScreens();
    delete m_uiClock;
}

void GameUI::Startup()
{
    m_uiClock = new Clock(theTimeSystem->GetApplicationClock());
    // IsLoadingDone, ChangeToResourceGroup and DoneLoading use this mutex without a check, so they
    // may be called only between Startup and Shutdown. WaitForLoading alone takes its absence to
    // mean that nothing can be loading.
    m_loadingMutex = std::make_unique<Mutex>();
    RegisterEvents();
}

void GameUI::RegisterEvents()
{
    static const struct
    {
        const char* name;
        void (*handler)(const std::string&);
        const char* help;
    } s_commands[] = {
        {"SelectWidget", Command_SelectWidget,
         "Select a widget on the current screen; usage is: SelectWidget <widgetName>"},
        {"PushDialog", Command_PushDialog,
         "Push a dialog screen open over the current screen; usage is: PushDialog <screenName>"},
        {"PopDialog", Command_PopDialog,
         "Pop one or more dialogs off the active screen stack; usage is: PopDialog <numberOfScreensToPop>"},
        {"GotoScreen", Command_GotoScreen,
         "Transition to another screen; usage is: GotoScreen <newScreenName> [<transitionScreenName>]"},
        {"GotoScreenNoOuts", Command_GotoScreenNoOuts,
         "Transition to another screen without playing out anims; usage is: GotoScreen <newScreenName> "
         "[<transitionScreenName>]"},
        {"PlayUIAnim", Command_PlayUIAnim, "Play a UI animation; usage is: PlayUIAnim <animName> [<screenName>]"},
        {"NewWidgetName", Command_NewWidgetName,
         "Set the name for the next new widget; usage is: NewWidgetName <widgetName>"},
        {"ShowScreenStack", Command_ShowScreenStack, "Prints the screen stack to the console."},
        {"SetScreenInAnim", Command_SetScreenInAnim,
         "Sets the desired screen's next \"In\" anim; usage is: SetScreenInAnim <screenName> <AnimName>"},
        {"SetScreenOutAnim", Command_SetScreenOutAnim,
         "Sets the desired screen's next \"Out\" anim; usage is: SetScreenOutAnim <screenName> <AnimName>"},
        {"Event", Command_FireEvent, "Fires an event on the command system with no parameters"},
        {"SaveScreenStack", Command_SaveScreenStack,
         "Saves the current screen stack in the UI to be transitioned to later"},
        {"TransitionToSavedScreenStack", Command_TransitionToSavedScreenStack,
         "Transitions to the previously saved screen stack with the given transition screen"},
        {"ClearScreenStackBelow", Command_ClearScreenStackBelow, "Clear the screen stack blow a given screen"},
    };
    if (theCommandSystem.DoesExist()) {
        for (const auto& command : s_commands)
            theCommandSystem->RegisterCommand(command.name, command.handler, command.help, "");
    }
    // Lets whoever fires this event have a console command run, with the command's text in the
    // CommandString parameter, which ExecuteCommandString hands on.
    theEventSystem->Register("WidgetExecuteCommand", EventSlot(this, &GameUI::ExecuteCommandString));
}

void GameUI::ExecuteCommandString(const NamedParams& params)
{
    std::string command;
    params.GetParam("CommandString", &command);
    if (theCommandSystem.DoesExist())
        theCommandSystem->ExecuteActionString(command, std::string());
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
    WaitForLoading();
    DeleteScreens();
    // Goes last, since DoneLoading locks it when a load ends; after WaitForLoading no counted load
    // is left to do so.
    m_loadingMutex.reset();
}

// Reads all UI files into a new registry and puts it in place of the old one, so it serves the
// first load and a reload alike. The stack that was showing is noted by name, because its pointers
// belong to the old screens, and is shown again from the new ones at the end. Names that no longer
// exist are logged by FindScreenToShow and passed over.
void GameUI::BuildUIScreens()
{
    WaitForLoading();
    std::vector<std::string> stackNames;
    {
        MutexLock lock(m_registryMutex);
        for (const UIScreen* screen : m_activeStack)
            stackNames.push_back(screen->GetName());
    }
    ScreenRegistry built;
    m_areScreensCut = false;
    const QuilPath folder("GameDataPath", "UIScreens");
    std::set<QuilPath> files =
        theFileSystem->GetFileList(folder, ".*\\.txt", true, PlatformFileSystem::SEARCH_FILES);
    // The set drops a path found by both searches and keeps the files in its own order, which
    // decides who wins when two files define the same screen.
    files.merge(theFileSystem->GetFileList(folder, ".*\\.uiscreen", true, PlatformFileSystem::SEARCH_FILES));
    FilesWithoutScreens filesWithoutScreens;
    // The list is walked where it is: its mods' entries are held in the
    // mods' part, and a copy would hold them in the game's.
    auto parse = [&](const QuilPath& path) {
        const std::string why = ParseUIFile(path, built);
        if (why.empty())
            return;
        // Its screens are missing: the buttons that lead to them will do
        // nothing, so the file is named now and again when one is asked for.
        theLog->Printf(Rgba::RED, "ERROR: UI file '%s' gave no screen: %s.\n", path.GetStringVersion().c_str(),
                       why.c_str());
        filesWithoutScreens.Add(path, why);
    };
    // Read before the folder because the first definition of a name is kept: a screen defined here
    // cannot be replaced by one from the UIScreens folder.
    parse(QuilPath("GameDataPath", "UIScreenLayout.txt"));
    for (const QuilPath& path : files)
        parse(path);
    // Runs once every file has been read but before the swap below, so GetScreenForName cannot
    // find the new screens yet while they are being finished.
    for (const auto& [name, screen] : built)
        screen->PostInit();

    // Must come before the swap: it empties m_screens, so that built ends up empty, and it clears
    // the stacks and lists that point at the old screens.
    RetireScreens();
    {
        MutexLock lock(m_registryMutex);
        m_screens.swap(built);
        m_filesWithoutScreens = std::move(filesWithoutScreens);
    }
    // Has to follow the swap, since ReadResourceGroups looks its screens up in m_screens.
    if (m_shouldUseResourceGroups && theFileSystem->DoesFileExist(QuilPath("GameDataPath", "ResourceGroups.txt")))
        ReadResourceGroups();
    // Goes from the bottom of the old stack to its top. For a stack of Main and Options,
    // GotoScreen starts Main afresh and PushDialog puts Options over it. If Main has an
    // in-animation to wait for, Options stays in the push list and PushingUpdate brings it up
    // later.
    for (size_t i = 0; i < stackNames.size(); ++i) {
        if (i == 0)
            GotoScreen(stackNames[i], "", {}, true);
        else
            PushDialog(stackNames[i]);
    }
}

void GameUI::DeleteScreens()
{
    WaitForLoading();
    // Taken whole, not retired: the destructor deletes the screens, and
    // retiring them would grow the retired list.
    ScreenRegistry screens;
    std::vector<ScreenRegistry> retired;
    {
        MutexLock lock(m_registryMutex);
        ForgetScreens();
        screens.swap(m_screens);
        retired.swap(m_retiredScreens);
    }
    // Outside the lock: the widgets' destructors may fire events whose
    // handlers call back into the UI. The older screens go first.
    retired.clear();
    screens.clear();
}

// Fills m_resourceGroups from the file. The first group of a name is kept and later ones are
// ignored, as is a group that lists no screens; names that match no screen are left out without a
// message.
void GameUI::ReadResourceGroups()
{
    GameDataParser parser(QuilPath("GameDataPath", "ResourceGroups.txt"));
    parser.AddRequiredHandler("Group", [this](ParseBuffer& buffer) {
        const std::string name = buffer.ParseWord();
        std::vector<std::string> screenNames;
        GameDataParser(buffer).AddRequiredValue("Screens", &screenNames).ParseBlock();
        if (m_resourceGroups.contains(name) || screenNames.empty())
            return;
        // A screen named again adds nothing to load: each is listed once,
        // so a group never grows past the screens there are.
        std::vector<UIScreen*>& group = m_resourceGroups[name];
        std::set<UIScreen*> listed;
        for (const std::string& screenName : screenNames) {
            UIScreen* screen = GetScreenForName(screenName);
            if (screen && listed.insert(screen).second)
                group.push_back(screen);
        }
    });
    parser.ParseToEndOfFile();
}

// Starts a worker that registers the images of the named group, and returns while it may still be
// running; IsLoadingDone tells when it has finished. The name is compared with the current one
// without regard to case. A name that has no group starts a load with an empty list, which ends
// like any other.
void GameUI::ChangeToResourceGroup(const std::string& name)
{
    if (stricmp(m_currentResourceGroup.c_str(), name.c_str()) == 0) {
        theLog->Printf("Resource group '%s' is current. Cancelling change...\n", name.c_str());
        return;
    }
    unsigned int loadNumber = 0;
    {
        // The load is counted before its thread starts, so WaitForLoading cannot see a count of
        // zero while a thread is about to use the screens. The number lets DoneLoading tell this
        // load from an earlier one that is still running.
        MutexLock lock(*m_loadingMutex);
        m_isLoadingDone = false;
        loadNumber = ++m_latestLoad;
        ++m_runningLoads;
    }
    theThreadSystem->StartAndManage(std::make_unique<GameUILoadingThread>(m_resourceGroups[name]), Thread::Normal,
                                    [this, loadNumber] { DoneLoading(loadNumber); }, "GameUILoadingThread");
    // The caller pauses here on every change of group. The mutex is free by now, so a short load
    // can finish meanwhile.
    theThreadSystem->GetImplementation()->Sleep(LOADING_START_SLEEP_MS);
    m_currentResourceGroup = name;
}

bool GameUI::IsLoadingDone() const
{
    MutexLock lock(*m_loadingMutex);
    return m_isLoadingDone;
}

std::vector<UIScreen*> GameUI::GetResourceGroup(const std::string& name) const
{
    const auto found = m_resourceGroups.find(name);
    return found == m_resourceGroups.end() ? std::vector<UIScreen*>() : found->second;
}

// Called when a load's thread is done. Each load lowers the count, but only the latest sets the
// flag: if load 2 starts while load 1 runs, the end of load 1 leaves m_isLoadingDone false, and it
// turns true when load 2 ends.
void GameUI::DoneLoading(unsigned int loadNumber)
{
    MutexLock lock(*m_loadingMutex);
    --m_runningLoads;
    if (loadNumber == m_latestLoad)
        m_isLoadingDone = true;
}

// Blocks until no load is running, asking again after each short sleep. Never call it from a
// loading thread or with m_loadingMutex held: the count could then not reach zero.
void GameUI::WaitForLoading() const
{
    if (!m_loadingMutex)
        return;
    for (;;) {
        {
            // Held only for the look at the count. Sleeping with it held would keep DoneLoading
            // out, and with it the change this loop waits for.
            MutexLock lock(*m_loadingMutex);
            if (m_runningLoads == 0)
                return;
        }
        theThreadSystem->GetImplementation()->Sleep(LOADING_WAIT_SLEEP_MS);
    }
}

// Sets the present screens aside instead of deleting them. A rebuild may come while a caller
// further up still uses one of them, so they stay alive until the next Update empties the retired
// list.
void GameUI::RetireScreens()
{
    MutexLock lock(m_registryMutex);
    m_retiredScreens.push_back(std::move(m_screens));
    m_screens.clear();
    ForgetScreens();
}

// Drops every pointer into the registry. It takes no lock of its own: RetireScreens and
// DeleteScreens call it with m_registryMutex held. A new member that holds screen pointers must be
// cleared here too, or it would outlive its screens.
void GameUI::ForgetScreens()
{
    m_resourceGroups.clear();
    m_activeStack.clear();
    m_pushList.clear();
    m_ghostPool.clear();
    m_transitionScreen = nullptr;
    m_isTransitionPending = false;
    m_savedStack.clear();
    m_restoreSavedStack = false;
}

// Reads one file and adds its screens to the registry. Returns an empty string when that went
// well, and otherwise the reason, for the log. A file whose screens were all defined before still
// counts as read well, since its blocks are counted and not its new screens.
std::string GameUI::ParseUIFile(const QuilPath& path, ScreenRegistry& registry)
{
    // Compared again at the end, so that a refusal of memory is noticed even if it showed itself
    // only as a file that could not be read, and not as bad_alloc.
    const unsigned int runOutsBefore = DataFileMemory::GetRunOutsOnThisThread();
    int line = 0;
    std::string why;
    bool isTooBig = false;
    // The file is read within: a file refused memory anywhere in its
    // reading has let go of all it took when it is named.
    try {
        ParseFile file(path, ParseBuffer::REPORT_FATAL, ParseFile::PREPROCESS_INCLUDES);
        theLog->Printf(Rgba::GREEN, "Parsing UI File '%s'...\n", path.GetStringVersion().c_str());
        if (!file.IsValid()) {
            why = file.GetReadFailure();
        } else {
            int blocks = 0;
            // Kept only when the whole file could be read.
            ScreenRegistry fileScreens;
            try {
                for (; !file.IsAtEndOfFile(ParseBuffer::SKIP_WHITESPACE); ++blocks)
                    ParseRootUIBlock(file.ParseWord(), file, file.IsModFile(), registry, fileScreens);
            } catch (const SyntaxErrorException& error) {
                QUIL_FAIL("GameUI", "Syntax error on line %d of UI definition file \"%s\":\n%s", file.GetLineNum(),
                          path.GetStringVersion().c_str(), error.what());
            } catch (const std::bad_alloc&) {
                // Noted here because the file object is gone by the time the outer handler builds
                // its message. A line of 0 there means that memory ran out before any block was
                // being read, and no place is named.
                line = file.GetLineNum();
                throw;
            }
            // Reached only when the reading did not run out of memory, so such a file leaves none
            // of its screens behind. ParseRootUIBlock has checked each name against the registry,
            // so every entry moves over.
            registry.merge(fileScreens);
            return blocks == 0 ? "it holds none" : "";
        }
    } catch (const std::bad_alloc&) {
        char refused[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(refused, sizeof refused);
        why = std::string("it is too big for the game: ") + refused +
              (line > 0 ? " (at its line " + std::to_string(line) + ")" : std::string());
        isTooBig = true;
    }
    // The game's own screens (its title, a level's tally, every screen its
    // flow pushes) come from the game's own UI files: without one of them
    // the player would be stranded on a screen that is not there.
    if (DataFileMemory::GetRunOutsOnThisThread() != runOutsBefore && theFileSystem->IsGameFile(path)) {
        const std::string what = "The UI file '" + path.GetStringVersion() +
                                 "', which the game cannot go without, gave no screen: " + why + ".";
        DataFileMemory::EndTheGame(__LINE__, "GameUI", what.c_str());
    }
    if (!isTooBig)
        return why;
    // The files read before it may be what took the memory (a mod's
    // screens, before the game's own): the refusal says which did.
    char filled[DataFileMemory::DESCRIPTION_SIZE];
    DataFileMemory::Describe(filled, sizeof filled);
    return why + ". " + filled;
}

// Reads one block at the file's outermost level, which has to be a screen. Each way out for a
// screen consumes its whole block, by parsing or by skipping it, so that the caller's loop finds
// the next block's type as the next word.
void GameUI::ParseRootUIBlock(const std::string& blockType, ParseBuffer& buffer, bool isModFile,
                              const ScreenRegistry& registry, ScreenRegistry& fileScreens)
{
    if (stricmp(blockType, "screen") != 0)
        QUIL_FAIL("GameUI", "Parse error in UI definition file; unknown file-scope block type \"%s\", on %s\n",
                  ParseBuffer::QuoteForMessage(blockType).c_str(), buffer.DescribeLastWordPlace().c_str());
    const std::string name = buffer.ParseWord();
    const BasicCaseInsensitiveString<char> key(name);
    // The first definition wins, whether it came from an earlier file or from this one. Keys
    // ignore case, so "Options" and "OPTIONS" are the same screen.
    if (registry.count(key) != 0 || fileScreens.count(key) != 0) {
        buffer.SkipPastBlock();
        return;
    }
    // Only mod files are held to the limit; the game's own screens are taken even beyond it. Both
    // registries are counted, because this file's screens are not merged yet.
    if (isModFile && registry.size() + fileScreens.size() >= MAX_SCREENS) {
        // Logged once for each build: BuildUIScreens resets the flag, and later screens over the
        // limit are skipped in silence.
        if (!m_areScreensCut)
            theLog->Printf(Rgba::RED,
                           "ERROR: The UI files define more than %zu screens: screen \"%s\" on %s and those after "
                           "it are left out.\n",
                           MAX_SCREENS, ParseBuffer::QuoteForMessage(name).c_str(),
                           buffer.DescribeLastWordPlace().c_str());
        m_areScreensCut = true;
        buffer.SkipPastBlock();
        return;
    }
    // The right side is evaluated first, so a constructor that throws leaves no empty entry under
    // the key.
    fileScreens[key] = std::make_unique<UIScreen>(name, buffer);
}

// Builds the list that FindScreenToShow adds to its error. The first four files are listed with
// their reasons and the next by name only, until one would not fit in MOST_TOLD.
void GameUI::FilesWithoutScreens::Add(const QuilPath& path, const std::string& why)
{
    ++m_count;
    // Once one file has been left out, all later ones are only counted, even if a short name would
    // still fit. If the seventh and eighth of eight files are left out, m_untold is 2 and the
    // message ends in "and 2 more".
    if (m_untold > 0) {
        ++m_untold;
        return;
    }
    // Why for the first few; a mod's thousand files are named only.
    constexpr std::size_t FILES_TOLD_WHY = 4;
    const std::string file =
        "'" + path.GetStringVersion() + "'" + (m_count <= FILES_TOLD_WHY ? " (" + why + ")" : "");
    if (m_told.size() + file.size() > MOST_TOLD) {
        m_untold = 1;
        return;
    }
    m_told += (m_told.empty() ? " UI files that gave no screen: " : ", ") + file;
}

// The lookup for screens that are about to be shown: like GetScreenForName, but a missing one is
// logged together with the files that failed, since one of those may have been meant to define it.
UIScreen* GameUI::FindScreenToShow(const std::string& name) const
{
    if (UIScreen* screen = GetScreenForName(name))
        return screen;
    std::string files;
    {
        MutexLock lock(m_registryMutex);
        files = m_filesWithoutScreens.m_told;
        if (m_filesWithoutScreens.m_untold > 0)
            files += " and " + std::to_string(m_filesWithoutScreens.m_untold) + " more";
    }
    theLog->Printf(Rgba::RED, "ERROR: There is no screen '%s' to show: no UI file defines it.%s%s\n",
                   ParseBuffer::QuoteForMessage(name).c_str(), files.c_str(), files.empty() ? "" : ".");
    return nullptr;
}

// The result belongs to the registry. After a rebuild it lives only until the next Update, so
// callers should keep the name and not the pointer.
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

UIScreen* GameUI::GetScreenOnActiveStack(int index) const
{
    MutexLock lock(m_registryMutex);
    // Index 0 is the bottom of the stack. A null for an index out of range is what ends the loop
    // in Command_ShowScreenStack.
    return index >= 0 && index < static_cast<int>(m_activeStack.size()) ? m_activeStack[index] : nullptr;
}

bool GameUI::IsScreenAtTopOfActiveStackReadyToHandOff() const
{
    return IsReadyToHandOff(GetScreenAtTopOfActiveStack());
}

// The screen that may take input and edits: the top of the stack, but only in the Idle state and
// once its animation has reached the hand-off. During a pop, a push or a transition the answer is
// null.
UIScreen* GameUI::GetCurrentReadyScreen() const
{
    if (GetState() != STATE_IDLE)
        return nullptr;
    UIScreen* top = GetScreenAtTopOfActiveStack();
    return top && IsReadyToHandOff(top) ? top : nullptr;
}

std::vector<UIScreen*> GameUI::GetSetOfVisibleScreens() const
{
    std::vector<UIScreen*> visible;
    AppendVisibleScreens(visible);
    return visible;
}

// Appends in drawing order, with later ones drawn over earlier ones: the stack from the bottom up,
// then the ghosts, then the transition screen over everything.
void GameUI::AppendVisibleScreens(std::vector<UIScreen*>& visible) const
{
    MutexLock lock(m_registryMutex);
    for (UIScreen* screen : m_activeStack) {
        if (screen->IsVisible())
            visible.push_back(screen);
    }
    // Backwards, because the screen that was highest leaves first. Popping C and then B from A, B,
    // C makes the pool C, B; walked from its end it gives B, C, so C is still drawn over B.
    for (auto ghost = m_ghostPool.rbegin(); ghost != m_ghostPool.rend(); ++ghost) {
        if ((*ghost)->IsVisible())
            visible.push_back(*ghost);
    }
    if (m_transitionScreen && m_transitionScreen->IsVisible())
        visible.push_back(m_transitionScreen);
}

// Lends out the kept buffer so that the visible screens can be listed again and again without a
// new allocation. It is moved out, not shared: a nested call finds an empty one and makes its own.
// AppendVisibleScreens locks m_registryMutex again, so that mutex must allow the same thread to
// lock it twice.
std::vector<UIScreen*> GameUI::TakeVisibleScreens() const
{
    MutexLock lock(m_registryMutex);
    std::vector<UIScreen*> visible = std::exchange(m_visibleScreensBuffer, {});
    visible.clear();
    AppendVisibleScreens(visible);
    return visible;
}

void GameUI::ReturnVisibleScreens(std::vector<UIScreen*>&& visible) const
{
    MutexLock lock(m_registryMutex);
    // Keeps whichever buffer has more room, since a nested call may have returned one already.
    if (visible.capacity() > m_visibleScreensBuffer.capacity())
        m_visibleScreensBuffer = std::move(visible);
}

bool GameUI::IsScreenVisible(const UIScreen* screen) const
{
    MutexLock lock(m_registryMutex);
    const auto isVisible = [screen](const UIScreen* candidate) { return candidate == screen && candidate->IsVisible(); };
    if (std::any_of(m_activeStack.begin(), m_activeStack.end(), isVisible) ||
        std::any_of(m_ghostPool.begin(), m_ghostPool.end(), isVisible) ||
        (m_transitionScreen && isVisible(m_transitionScreen)))
        return true;
    // A screen that waits in the push list counts as visible, although it is not drawn yet.
    return std::find(m_pushList.begin(), m_pushList.end(), screen) != m_pushList.end();
}

// Takes screens off the stack as far as their animations allow, and returns when one has not
// reached its hand-off. With A, B, C and two pops, C plays its out-animation first; at its
// hand-off it leaves and B starts; when B has left, A remains and gets no out-animation.
// PoppingUpdate calls this again until the count is zero.
void GameUI::RunPopStep()
{
    while (m_pendingPopCount > 0) {
        if (m_activeStack.empty()) {
            m_pendingPopCount = 0;
            return;
        }
        UIScreen* top = m_activeStack.back();
        if (!IsReadyToHandOff(top))
            return;
        theLog->Printf(LogSystem::VERBOSE_CHANNEL, "GameUI: popping screen %s", top->GetName().c_str());
        {
            MutexLock lock(m_registryMutex);
            m_activeStack.pop_back();
            // Into the room made when it came.
            if (top->GetCurrentAnimation())
                m_ghostPool.push_back(top);
        }
        --m_pendingPopCount;
        if (m_pendingPopCount > 0 && !m_activeStack.empty())
            StartOutAnimation(*m_activeStack.back());
    }
}

// Begins the pops counted in m_pendingPopCount, which the caller sets first. Animations of the
// screens to be removed are stopped, so that no old in-animation delays a hand-off; then the top
// one starts to leave. A count of zero does nothing.
void GameUI::PreparePop(unsigned int count)
{
    const size_t n = std::min<size_t>(count, m_activeStack.size());
    for (size_t i = 0; i < n; ++i) {
        UIScreen* screen = m_activeStack[m_activeStack.size() - 1 - i];
        if (screen->GetCurrentAnimation()) {
            theLog->Printf(Rgba::YELLOW,
                           "Popped dialog '%s' had an animation while being removed by popping or gotoscreen",
                           screen->GetName().c_str());
            screen->StopAnimation();
        }
    }
    if (count > 0 && !m_activeStack.empty()) {
        StartOutAnimation(*m_activeStack.back());
        RunPopStep();
    }
}

// Lets a pop go on even when memory is short. A screen without an animation is ready to hand off
// at once, so stopping it makes the screen vanish where it would otherwise have animated away. Any
// exception other than bad_alloc ends the program, because of noexcept.
void GameUI::StartOutAnimation(UIScreen& screen) noexcept
{
    try {
        screen.StartOutAnimation();
    } catch (const std::bad_alloc&) {
        screen.StopAnimation();
        theLog->Printf(Rgba::RED,
                       "ERROR: Screen '%s' leaves without its out-animation: there is not enough memory for it.\n",
                       screen.GetName().c_str());
    }
}

// Called when a screen joins one of the lists, so that the later push_back into the ghost pool, in
// the middle of a pop or a transition, need not allocate. Every screen on the lists could become a
// ghost, and the one added is for the transition screen. The callers hold m_registryMutex.
void GameUI::KeepRoomForGhosts()
{
    m_ghostPool.reserve(m_ghostPool.size() + m_activeStack.size() + m_pushList.size() + m_savedStack.size() + 1);
}

// Moves screens from the push list to the stack until one has an in-animation to wait for. Returns
// true if there is something left to wait for, which callers turn into EVENT_PUSHING. The callback
// of a screen that stops the loop is run by PushingUpdate once it is ready.
bool GameUI::ActivatePushList()
{
    while (!m_pushList.empty()) {
        UIScreen* screen = m_pushList.front();
        {
            MutexLock lock(m_registryMutex);
            m_pushList.pop_front();
        }
        screen->SelectDefaultWidget();
        screen->SetPointerButtonHeldAsItCameUp(m_isPointerButtonHeld);
        screen->StartInAnimation();
        theLog->Printf(LogSystem::VERBOSE_CHANNEL, "GameUI: pushing screen %s", screen->GetName().c_str());
        {
            MutexLock lock(m_registryMutex);
            m_activeStack.push_back(screen);
        }
        if (!IsReadyToHandOff(screen))
            break;
        // May itself push or pop screens, so it runs without the lock and the loop looks at the
        // push list afresh afterwards.
        screen->ExecuteCallbackIfPresent();
    }
    return !m_pushList.empty() || !IsScreenAtTopOfActiveStackReadyToHandOff();
}

// Puts a screen over the present one. The request is dropped while a transition screen is set,
// since the transition will clear the stack. The callback runs when the screen has come up to its
// hand-off, not when it is closed.
void GameUI::PushDialog(const std::string& name, const DoneCallback& callback)
{
    UIScreen* screen = FindScreenToShow(name);
    if (!screen || m_transitionScreen)
        return;
    {
        MutexLock lock(m_registryMutex);
        m_pushList.push_back(screen);
        KeepRoomForGhosts();
    }
    screen->StopAnimation();
    screen->SetDoneCallback(callback);
    // In the other states the push only waits in the list: the update of each state calls
    // ActivatePushList when its own work is over.
    if (GetState() != STATE_IDLE)
        return;
    if (ActivatePushList())
        Fire(EVENT_PUSHING);
}

// Closes the topmost screens, at most as many as there are. Dialogs still waiting in the push list
// are dropped.
void GameUI::PopDialog(unsigned int count)
{
    const unsigned int n = static_cast<unsigned int>(std::min<size_t>(count, m_activeStack.size()));
    if (n == 0)
        return;
    m_pendingPopCount = n;
    {
        MutexLock lock(m_registryMutex);
        m_pushList.clear();
    }
    PreparePop(n);
    // If no screen had an out-animation to wait for, PreparePop has removed them all and the UI
    // can be idle already; otherwise PoppingUpdate does the rest.
    Fire(m_pendingPopCount == 0 ? EVENT_IDLE : EVENT_POPPING);
}

// An unknown target is logged and nothing else happens, as the overload below returns on null. An
// unknown transition is logged too, but the change goes ahead without it.
void GameUI::GotoScreen(const std::string& target, const std::string& transition, const DoneCallback& callback,
                        bool popAll)
{
    GotoScreen(FindScreenToShow(target), transition.empty() ? nullptr : FindScreenToShow(transition), callback,
               popAll);
}

// Replaces whatever was waiting with this target. The order is pops, then the transition if there
// is one, then the push of the target; each part is skipped if there is nothing to do, and a part
// that must wait is finished by the state machine. With popAll false no screen plays an
// out-animation.
void GameUI::GotoScreen(UIScreen* target, UIScreen* transition, const DoneCallback& callback, bool popAll)
{
    if (!target)
        return;
    theLog->Printf(LogSystem::VERBOSE_CHANNEL, "GameUI: going to screen '%s' with transition screen '%s'",
                   target->GetName().c_str(), NameOrNull(transition));
    m_pendingPopCount = popAll ? static_cast<unsigned int>(m_activeStack.size()) : 0;
    {
        MutexLock lock(m_registryMutex);
        m_pushList.clear();
        m_pushList.push_back(target);
        m_transitionScreen = transition;
        KeepRoomForGhosts();
    }
    if (transition) {
        transition->SetVisible(false);
        // With a transition the callback belongs to it and runs in TransitioningUpdate as the
        // stack is exchanged. Without one it is called at the end of this method, even if the pops
        // are still playing.
        transition->SetDoneCallback(callback);
        // A transition cannot start while pushing; it starts when the push
        // ends, or a later push would be dropped for ever.
        m_isTransitionPending = GetState() == STATE_PUSHING;
    }
    PreparePop(m_pendingPopCount);
    if (m_pendingPopCount > 0)
        Fire(EVENT_POPPING);
    else if (m_transitionScreen)
        Fire(EVENT_TRANSITION);
    else if (ActivatePushList())
        Fire(EVENT_PUSHING);
    if (!transition && callback)
        callback();
}

void GameUI::TransitioningBegin()
{
    if (m_transitionScreen)
        m_transitionScreen->StartInAnimation();
}

// Once the transition screen has reached its hand-off, the old stack is dropped behind it, and
// either the saved stack or the push list takes its place.
void GameUI::TransitioningUpdate()
{
    if (!IsReadyToHandOff(m_transitionScreen))
        return;
    UIScreen* transition = m_transitionScreen;
    {
        MutexLock lock(m_registryMutex);
        m_activeStack.clear();
        if (transition) {
            // The transition screen goes on as a ghost, so it is drawn over the new screens while
            // it leaves. It moves to the pool and out of m_transitionScreen under one lock, so no
            // other thread finds it in both places or in neither.
            transition->StartOutAnimation();
            if (transition->GetCurrentAnimation())
                m_ghostPool.push_back(transition);
        }
        m_transitionScreen = nullptr;
    }
    if (transition)
        transition->ExecuteCallbackIfPresent();
    // The saved screens return without in-animations, and the saved stack is used up by this.
    if (m_restoreSavedStack && !m_savedStack.empty()) {
        {
            MutexLock lock(m_registryMutex);
            m_activeStack = m_savedStack;
            m_savedStack.clear();
        }
        m_restoreSavedStack = false;
        Fire(EVENT_IDLE);
        return;
    }
    Fire(ActivatePushList() ? EVENT_PUSHING : EVENT_IDLE);
}

void GameUI::PoppingUpdate()
{
    RunPopStep();
    if (m_pendingPopCount > 0)
        return;
    // The transition goes before the push list; TransitioningUpdate activates the list when the
    // transition has handed off.
    if (m_transitionScreen)
        Fire(EVENT_TRANSITION);
    else
        Fire(ActivatePushList() ? EVENT_PUSHING : EVENT_IDLE);
}

// Waits for the newest screen to come up, runs its callback, then starts a transition asked for
// meanwhile or brings up the next dialog in the list.
void GameUI::PushingUpdate()
{
    if (!IsScreenAtTopOfActiveStackReadyToHandOff())
        return;
    if (UIScreen* top = GetScreenAtTopOfActiveStack())
        top->ExecuteCallbackIfPresent();
    if (m_isTransitionPending) {
        StartPendingTransition();
        return;
    }
    if (!ActivatePushList())
        Fire(EVENT_IDLE);
}

// Fires Idle first because neither Popping nor Transitioning can be entered from Pushing.
void GameUI::StartPendingTransition()
{
    m_isTransitionPending = false;
    theLog->Printf(Rgba::YELLOW, "GameUI: starting transition screen '%s', which was asked for while pushing",
                   NameOrNull(m_transitionScreen));
    Fire(EVENT_IDLE);
    // The pops asked for with it have begun already; popping goes on to the
    // transition.
    if (m_transitionScreen)
        Fire(m_pendingPopCount > 0 ? EVENT_POPPING : EVENT_TRANSITION);
}

// Keeps the named screen and those above it. With A, B, C, D and the name C, the stack becomes C,
// D. An unknown name, or a screen that is not on the stack, changes nothing.
void GameUI::ClearScreenStackBelow(const std::string& name)
{
    const UIScreen* screen = GetScreenForName(name);
    MutexLock lock(m_registryMutex);
    const auto lowest = std::find(m_activeStack.begin(), m_activeStack.end(), screen);
    if (!screen || lowest == m_activeStack.end())
        return;
    m_activeStack.erase(m_activeStack.begin(), lowest);
    // Pops asked for earlier may now outnumber the screens: a count of 3 becomes 2 in the example
    // above.
    m_pendingPopCount = std::min<unsigned int>(m_pendingPopCount, static_cast<unsigned int>(m_activeStack.size()));
}

// A name that matches no screen, an empty one included, means the current ready screen. If none is
// ready, nothing plays.
void GameUI::PlayAnimation(const std::string& screenName, const std::string& animationName)
{
    UIScreen* screen = GetScreenForName(screenName);
    if (!screen)
        screen = GetCurrentReadyScreen();
    if (screen)
        screen->StartAnimation(animationName);
}

void GameUI::SaveScreenStack()
{
    MutexLock lock(m_registryMutex);
    m_savedStack = m_activeStack;
    // The saved screens may come back onto the stack on top of what is there now, so room is kept
    // for them as possible ghosts too.
    KeepRoomForGhosts();
}

// Brings back what SaveScreenStack kept, which works once for each save. Without a known
// transition screen the stacks are exchanged on the spot and no state changes; with one,
// m_restoreSavedStack tells TransitioningUpdate to do it at the hand-off.
void GameUI::TransitionToSavedScreenStack(const std::string& transitionName)
{
    UIScreen* transition = GetScreenForName(transitionName);
    {
        MutexLock lock(m_registryMutex);
        m_pushList.clear();
        m_pendingPopCount = 0;
        m_transitionScreen = transition;
        KeepRoomForGhosts();
        if (!transition) {
            m_activeStack = m_savedStack;
            m_savedStack.clear();
            m_restoreSavedStack = false;
            return;
        }
    }
    m_restoreSavedStack = true;
    transition->SetVisible(false);
    transition->SetDoneCallback({});
    Fire(EVENT_TRANSITION);
}

// The order matters: screen times advance first, so the ghost check and the state machine judge
// hand-offs by this update's time. The list of visible screens is then made again, because the
// state machine may have added or removed some.
void GameUI::Update()
{
    // The commands of every action this update runs are one run.
    CommandBudget actions;
    actions.OpenActions();
    std::vector<ScreenRegistry> retired;
    {
        MutexLock lock(m_registryMutex);
        retired.swap(m_retiredScreens);
    }
    // Deletes the screens of earlier rebuilds, outside the lock because widget destructors may
    // call back into the UI.
    retired.clear();
    if (theGameRenderWindow.IsReady())
        theGameRenderWindow->RestoreViewport();
    std::vector<UIScreen*> visible = TakeVisibleScreens();
    for (UIScreen* screen : visible)
        screen->AdvanceTime();
    {
        MutexLock lock(m_registryMutex);
        std::erase_if(m_ghostPool, IsFinished);
    }
    m_stateMachine.update(this);
    visible.clear();
    AppendVisibleScreens(visible);
    for (UIScreen* screen : visible)
        screen->Update();
    ReturnVisibleScreens(std::move(visible));
    if (GetCurrentReadyScreen())
        UpdateEditMode();
}

// Returns true if the event was used. Edit mode sees it first, then the current screen, and last
// the debug key, so a screen that wants U keeps it.
bool GameUI::ProcessInputEvent(const InputEvent& event)
{
    CommandBudget actions;
    actions.OpenActions();
    UIScreen* ready = GetCurrentReadyScreen();
    m_lastInputDevice = event.GetDeviceId();
    // Tracked before anyone can take the event; otherwise a release that edit mode or a screen
    // used up would leave the button held for ever.
    if (event.GetData() == MouseButton0) {
        if (event.IsType(InputEvent::PRESSED))
            m_isPointerButtonHeld = true;
        else if (event.IsType(InputEvent::RELEASED))
            m_isPointerButtonHeld = false;
    }
    if (gv_developer.Get()) {
        if (m_isInEditMode && ProcessEditModeInputEvent(event))
            return true;
        if (IsPress(event, KeyScrollLock)) {
            m_isInEditMode = !m_isInEditMode;
            if (m_isInEditMode)
                EditSetTool(EDIT_TOOL_NONE);
            return true;
        }
    }
    if (ready && ready->ProcessInputEvent(event))
        return true;
    if (gv_developer.Get() && IsPress(event, KeyU)) {
        gv_debugUI.Set(!gv_debugUI.Get());
        return true;
    }
    return false;
}

bool GameUI::ProcessEditModeInputEvent(const InputEvent& event)
{
    // The grid doubles or halves and stays between MIN_GRID_SIZE and MAX_GRID_SIZE.
    if (IsPress(event, KeyNumpadPlus)) {
        m_gridSize = std::min(m_gridSize * 2, MAX_GRID_SIZE);
        return true;
    }
    if (IsPress(event, KeyMinus)) {
        m_gridSize = std::max(m_gridSize / 2, MIN_GRID_SIZE);
        return true;
    }
    if (IsPress(event, KeyG) && IsControlHeld()) {
        m_isGridSnapOn = !m_isGridSnapOn;
        return true;
    }
    // Taken so that the screen's own S key stays out of the way.
    if (IsPress(event, KeyS) && IsControlHeld())
        return true;
    const UIScreen* ready = GetCurrentReadyScreen();
    const UIWidget* widget = ready ? ready->GetSelectedWidget() : nullptr;
    if (!widget || !IsPress(event, MouseButtonLeft))
        return false;
    // A press on the move grabs with the tool of where the pointer is now.
    ChooseEditTool(*widget);
    if (m_editTool == EDIT_TOOL_MOVE) {
        // The distance from the pointer to the widget's origin, kept so the widget does not jump
        // to the pointer. Grabbing a widget at (100, 50) with the pointer at (110, 60) stores
        // (-10, -10); moving the pointer to (150, 60) then puts the widget at (140, 50).
        m_editGrabOffset = widget->GetMinsCurrent() - GetVirtualMousePos();
    } else if (m_editTool == EDIT_TOOL_RESIZE && theGameRenderWindow.IsReady() && theInputSystem.IsReady()) {
        const IntVector2 client =
            theGameRenderWindow->ConvertVirtualCoordsToClientCoords(widget->GetMinsCurrent() + widget->GetSize());
        int x = 0;
        int y = 0;
        theGameRenderWindow->ConvertClientCoordsToScreenCoords(client.x, client.y, &x, &y);
        theInputSystem->ForceSetInputChannelValue(MouseX, x);
        theInputSystem->ForceSetInputChannelValue(MouseY, y);
    }
    return true;
}

// Carries a drag on while the button is held, with the tool chosen at the press. While it is not
// held the tool is chosen anew each time, so the cursor shows what a press would do.
void GameUI::UpdateEditMode()
{
    const UIScreen* ready = GetCurrentReadyScreen();
    UIWidget* widget = ready ? ready->GetSelectedWidget() : nullptr;
    if (!m_isInEditMode || !widget) {
        EditSetTool(EDIT_TOOL_NONE);
        return;
    }
    if (!m_isPointerButtonHeld) {
        ChooseEditTool(*widget);
        return;
    }
    // Snapping applies to the pointer and not to the widget: with a grab offset of -10 and a grid
    // of 8, a pointer at 150 snaps to 152 and the widget lands at 142.
    Vector2 pointer = GetVirtualMousePos();
    if (m_isGridSnapOn)
        pointer = Vector2(Snap(pointer.x, m_gridSize), Snap(pointer.y, m_gridSize));
    if (m_editTool == EDIT_TOOL_MOVE) {
        widget->SetMinsDefault(pointer + m_editGrabOffset);
        widget->SetMins(pointer + m_editGrabOffset);
    } else if (m_editTool == EDIT_TOOL_RESIZE) {
        const Vector2 mins = widget->GetMinsCurrent();
        widget->SetSize(Vector2(std::max(EDIT_MIN_WIDGET_SIZE, pointer.x - mins.x),
                                std::max(EDIT_MIN_WIDGET_SIZE, pointer.y - mins.y)));
    }
}

void GameUI::ChooseEditTool(const UIWidget& widget)
{
    const Vector2 corner = widget.GetMinsCurrent() + widget.GetSize();
    // The distance must be under the reach: from a corner at (200, 100), a pointer at (202, 102)
    // is about 2.8 away and resizes, while one at (204, 100) is exactly 4 away and moves.
    EditSetTool((GetVirtualMousePos() - corner).CalcLength() < EDIT_RESIZE_REACH ? EDIT_TOOL_RESIZE : EDIT_TOOL_MOVE);
}

void GameUI::EditSetTool(EditTool_t tool)
{
    if (tool == m_editTool)
        return;
    m_editTool = tool;
    // Indexed by the tool's value, so a tool added to EditTool_t needs an entry at the same
    // position.
    static const char* const s_cursors[] = {"", "UIEDIT_Move", "UIEDIT_Scale"};
    if (theCursorSystem.IsReady())
        theCursorSystem->UseCustomCursor(s_cursors[tool]);
}

// Needs a renderer and a ready screen, which it does not check itself; DrawUI does before calling.
void GameUI::EditDrawOverlay() const
{
    const AABB2 bounds = GetVirtualScreenBounds();
    theRenderer->DrawAABB2d(Vector2(bounds.mins.x, bounds.maxs.y),
                            Vector2(bounds.maxs.x, bounds.maxs.y - EDIT_STRIP_HEIGHT),
                            Rgba::BLACK * Rgba(255, 255, 255, 192), true);
    GetCurrentReadyScreen()->EditDrawHelp(Vector2(bounds.mins.x + 10.0f, bounds.maxs.y - 20.0f));
    const LocalizedString status = LocalizedSPrintf(
        "UI EDIT MODE | [Ctrl-G] Toggle grid snap (%s) | [+] [-] Change grid size (%d) | [Ctrl-S] Save ALL "
        "screens%s | ",
        m_isGridSnapOn ? "On" : "Off", m_gridSize, "");
    theRenderer->XYPrintString(Vector2(bounds.mins.x + 10.0f, bounds.maxs.y - 40.0f), status, Rgba::RED,
                               OVERLAY_TEXT_SIZE, 0.0f);
}

void GameUI::DebugDrawUI() const
{
    const Vector2 pointer = GetVirtualMousePos();
    theRenderer->DrawCircle2d(pointer, 5.0f, Rgba::WHITE, -1);
    theRenderer->DrawCircle2d(pointer, 10.0f, Rgba::BLACK, -1);
    theRenderer->DrawCircle2d(pointer, 20.0f, Rgba::WHITE, -1);
    theRenderer->DrawCircle2d(pointer, 40.0f, Rgba::BLACK, -1);
    if (const UIScreen* ready = GetCurrentReadyScreen())
        ready->DebugPrintStatus();
    const auto line = [](float y, const LocalizedString& text) {
        theRenderer->XYPrintString(Vector2(DEBUG_LINES_X, y), text, Rgba::YELLOW, OVERLAY_TEXT_SIZE, 0.0f);
    };
    // Held for all the lines below, so the sizes and names shown belong to the same moment.
    MutexLock lock(m_registryMutex);
    line(440.0f, LocalizedSPrintf("Ghost Pool size: %d", static_cast<int>(m_ghostPool.size())));
    line(460.0f, LocalizedSPrintf("Transition screen: %s",
                                  m_transitionScreen ? m_transitionScreen->GetName().c_str() : "(none)"));
    line(480.0f, LocalizedSPrintf("Active stack size: %d", static_cast<int>(m_activeStack.size())));
    if (!m_activeStack.empty())
        line(500.0f, LocalizedSPrintf("Top active screen: %s", m_activeStack.back()->GetName().c_str()));
    line(520.0f, LocalizedSPrintf("Push list size: %d", static_cast<int>(m_pushList.size())));
    if (!m_pushList.empty())
        line(540.0f, LocalizedSPrintf("Push list head: %s", m_pushList.front()->GetName().c_str()));
}

void GameUI::DrawUI() const
{
    // Widgets may have actions for their drawing.
    CommandBudget actions;
    actions.OpenActions();
    if (theGameRenderWindow.IsReady())
        theGameRenderWindow->RestoreViewport();
    // True during any pop, push or transition, when no screen counts as the one taking input.
    const bool noHighlight = GetState() != STATE_IDLE;
    std::vector<UIScreen*> visible = TakeVisibleScreens();
    for (const UIScreen* screen : visible)
        screen->Draw(noHighlight);
    ReturnVisibleScreens(std::move(visible));
    if (theRenderer.DoesExist()) {
        if (m_isInEditMode && GetCurrentReadyScreen())
            EditDrawOverlay();
        if (gv_debugUI.Get())
            DebugDrawUI();
    }
    // Fired whether or not there is a renderer, after screens and overlays are drawn.
    theEventSystem->Fire("UIFinishedDrawing", nullptr);
}

Vector2 GameUI::GetVirtualMousePos() const
{
    if (!theInputSystem.IsReady())
        return Vector2(-1.0e9f, -1.0e9f);
    return ConvertPixelCoordinatesToVirtualCoordinates(theInputSystem->GetVector2FromInputChannels(MouseX, MouseY));
}

Vector2 GameUI::ConvertPixelCoordinatesToVirtualCoordinates(const Vector2& pixel) const
{
    if (!theGameRenderWindow.IsReady())
        return pixel;
    // Fractions of a pixel are cut off, so converting there and back may not give exactly the same
    // point. Without a window, both conversions return their input unchanged.
    return theGameRenderWindow->ConvertClientCoordsToVirtualCoords(
        IntVector2(static_cast<int>(pixel.x), static_cast<int>(pixel.y)));
}

Vector2 GameUI::ConvertVirtualCoordinatesToPixelCoordinates(const Vector2& point) const
{
    if (!theGameRenderWindow.IsReady())
        return point;
    const IntVector2 pixel = theGameRenderWindow->ConvertVirtualCoordsToClientCoords(point);
    return Vector2(static_cast<float>(pixel.x), static_cast<float>(pixel.y));
}

void GameUI::Command_SelectWidget(const std::string& argument)
{
    if (!theGameUI.DoesExist())
        return;
    UIScreen* ready = theGameUI->GetCurrentReadyScreen();
    if (ready && !argument.empty())
        ready->SetSelectedWidget(argument);
}

void GameUI::Command_PushDialog(const std::string& argument)
{
    if (theGameUI.DoesExist())
        theGameUI->PushDialog(argument);
}

void GameUI::Command_PopDialog(const std::string& argument)
{
    // No argument means one screen; text that does not start with a number becomes 0, and
    // PopDialog then does nothing.
    if (theGameUI.DoesExist())
        theGameUI->PopDialog(argument.empty() ? 1u : static_cast<unsigned int>(std::atoi(argument.c_str())));
}

void GameUI::Command_GotoScreen(const std::string& argument)
{
    if (!theGameUI.DoesExist())
        return;
    const auto [target, transition] = SplitTwoWords(argument);
    theGameUI->GotoScreen(target, transition, {}, true);
}

void GameUI::Command_GotoScreenNoOuts(const std::string& argument)
{
    if (!theGameUI.DoesExist())
        return;
    const auto [target, transition] = SplitTwoWords(argument);
    // Passing false leaves the pop count at zero, so no out-animation plays; with a transition
    // screen the old stack is simply cleared at its hand-off.
    theGameUI->GotoScreen(target, transition, {}, false);
}

void GameUI::Command_PlayUIAnim(const std::string& argument)
{
    if (!theGameUI.DoesExist())
        return;
    // The animation comes first here, unlike in the SetScreen commands, because the screen may be
    // left out.
    const auto [animation, screen] = SplitTwoWords(argument);
    theGameUI->PlayAnimation(screen, animation);
}

void GameUI::Command_NewWidgetName(const std::string& argument)
{
    if (theGameUI.DoesExist())
        theGameUI->m_newWidgetName = argument;
}

void GameUI::Command_ShowScreenStack(const std::string&)
{
    if (!theGameUI.DoesExist())
        return;
    for (int i = 0; const UIScreen* screen = theGameUI->GetScreenOnActiveStack(i); ++i)
        theLog->Printf(Rgba::YELLOW, ">>>%s", screen->GetName().c_str());
}

void GameUI::Command_SetScreenInAnim(const std::string& argument)
{
    if (!theGameUI.DoesExist())
        return;
    const auto [screenName, animation] = SplitTwoWords(argument);
    if (UIScreen* screen = theGameUI->GetScreenForName(screenName))
        screen->SetInAnimName(animation);
    else
        theLog->Printf(Rgba::RED, "ERROR: No screen %s found", screenName.c_str());
}

void GameUI::Command_SetScreenOutAnim(const std::string& argument)
{
    if (!theGameUI.DoesExist())
        return;
    const auto [screenName, animation] = SplitTwoWords(argument);
    if (UIScreen* screen = theGameUI->GetScreenForName(screenName))
        screen->SetOutAnimName(animation);
    else
        theLog->Printf(Rgba::RED, "ERROR: No screen %s found", screenName.c_str());
}

// The first word names the event and the rest of the line goes along as one string: "LevelWon 3
// stars" fires LevelWon with Params set to "3 stars". With nothing after the name, Params is not
// set at all. Unlike the other commands it does not need the UI to exist.
void GameUI::Command_FireEvent(const std::string& argument)
{
    ParseBuffer buffer(argument, "unnamed", ParseBuffer::REPORT_FATAL);
    std::string name = "unnamed";
    if (!buffer.IsAtEndOfFile(ParseBuffer::SKIP_WHITESPACE))
        name = buffer.ParseWord();
    std::string rest;
    if (!buffer.IsAtEndOfFile(ParseBuffer::SKIP_WHITESPACE)) {
        buffer.AdvanceToNextToken();
        rest = buffer.ParseStringToEndOfLine();
    }
    NamedParams params;
    if (!rest.empty())
        params.SetParam<std::string>("Params", rest);
    theEventSystem->Fire(name, &params);
}

void GameUI::Command_SaveScreenStack(const std::string&)
{
    if (theGameUI.DoesExist())
        theGameUI->SaveScreenStack();
}

void GameUI::Command_TransitionToSavedScreenStack(const std::string& argument)
{
    if (theGameUI.DoesExist())
        theGameUI->TransitionToSavedScreenStack(argument);
}

void GameUI::Command_ClearScreenStackBelow(const std::string& argument)
{
    if (theGameUI.DoesExist())
        theGameUI->ClearScreenStackBelow(argument);
}
