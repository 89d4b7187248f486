#pragma once
// The UI subsystem: every screen of the UI by name, read from
// "UIScreenLayout.txt" and then from every ".txt" or ".uiscreen" file under
// "UIScreens" (subfolders included, in path order). The first definition of
// a screen name wins; later ones are skipped without a message.
//
// Threads: the first build runs on the subsystem loading thread while the
// main thread already calls in. A build therefore fills a registry of its
// own and publishes it whole under the registry lock; until then every
// main-thread call sees an empty UI. Later rebuilds run on the main thread.
#include "core/AABB2.h"
#include "core/BasicCaseInsensitiveString.h"
#include "core/EventTrackable.h"
#include "core/Mutex.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Clock;
class ParseBuffer;
class QuilPath;
class UIScreen;

class GameUI : public SubsystemImplementation, public EventTrackable
{
public:
    using ScreenRegistry = std::map<BasicCaseInsensitiveString<char>, std::unique_ptr<UIScreen>>;

    GameUI();
    ~GameUI() override;
    GameUI(const GameUI&) = delete;
    GameUI& operator=(const GameUI&) = delete;

    // Makes the UI clock, a child of the application clock that every
    // screen runs on, and the loading mutex.
    void Startup() override;
    void ThreadedLoadAfterStartup() override;
    // No screen may be updated after it: the UI clock goes.
    void PrepareForShutdown() override;
    void Shutdown() override;
    void Update() override {}

    void BuildUIScreens();
    // Deletes every screen and forgets every reference to them.
    void DeleteScreens();

    // Without regard to ASCII case; null for a name no screen has.
    UIScreen* GetScreenForName(const std::string& name) const;
    // Every screen's name in registry order (ASCII case ignored).
    std::vector<std::string> GetScreenNames() const;

    Clock* GetUIClock() const { return m_uiClock; }
    // In the edit mode every widget drawn with a fitted frame is outlined.
    bool IsInEditMode() const { return m_isInEditMode; }
    void SetEditMode(bool isInEditMode) { m_isInEditMode = isInEditMode; }
    // The whole screen in the UI's virtual coordinates.
    AABB2 GetVirtualScreenBounds() const;

    UIScreen* GetScreenAtTopOfActiveStack() const;
    // True when the top screen plays no animation or has reached its
    // animation's hand-off time.
    bool IsScreenAtTopOfActiveStackReadyToHandOff() const;
    // The top screen while it is ready to hand off, else null; only it
    // takes input.
    UIScreen* GetCurrentReadyScreen() const;

private:
    // Missing files contribute nothing; a syntax error ends the program with
    // a report naming the file and line.
    void ParseUIFile(const QuilPath& path, ScreenRegistry& registry);
    void ParseRootUIBlock(const std::string& blockType, ParseBuffer& buffer, ScreenRegistry& registry);

    ScreenRegistry m_screens;
    std::vector<UIScreen*> m_activeStack;
    Clock* m_uiClock = nullptr;
    bool m_isInEditMode = false;
    std::unique_ptr<Mutex> m_loadingMutex;
    // Guards the registry and the stack against the loading thread's publish.
    mutable Mutex m_registryMutex;
};

extern Subsystem<GameUI> theGameUI;
