#pragma once
// The cursor system: the custom cursors defined in "CustomCursors.txt", the
// one that is current, and whether the game wants the cursor shown. The
// renderer draws the current cursor at the pointer at the end of every frame
// (it keeps no position of its own); the platform class decides what
// showing the platform's own cursor means.
//
// The cursors are made once, on the subsystem loading thread, and live
// until Shutdown. The main thread may already draw while they are made, and
// selects and shows them; like the console's, the map and the current
// cursor have no lock.
#include "core/BasicCaseInsensitiveString.h"
#include "core/SubsystemImplementation.h"
#include "graphics/Cursor.h"

#include <map>
#include <string>

class PlatformCursorSystem : public SubsystemImplementation
{
public:
    static constexpr const char* CURSOR_FILE_NAME = "CustomCursors.txt";

    PlatformCursorSystem() = default;
    ~PlatformCursorSystem() override;
    PlatformCursorSystem(const PlatformCursorSystem&) = delete;
    PlatformCursorSystem& operator=(const PlatformCursorSystem&) = delete;

    void Startup() override {}
    // Reads the cursor file; it must exist. Past the memory the game has
    // for it, the rest of it is left out, named with its line.
    void ThreadedLoadAfterStartup() override;
    void PrepareForShutdown() override {}
    // Deletes every cursor; none is current afterwards.
    void Shutdown() override;
    void Update() override {}

    // An empty name means no custom cursor. An unknown name is logged and
    // changes nothing (false). Names match without regard to case.
    virtual bool UseCustomCursor(const std::string& name);
    // A name already defined keeps its first cursor; a cursor without a
    // picture is not kept. Both are warnings in the log.
    virtual void AddCustomCursor(const Cursor::Info& info);

    // A current custom cursor keeps the platform's own cursor off.
    void ShowCursor(bool show);

    bool IsCursorShown() const { return m_isCursorShown; }
    // Whether the renderer draws a current custom cursor; a platform may
    // also withhold it while its pointer is elsewhere.
    virtual bool ShouldDrawCustomCursor() const { return m_drawCustomCursor; }
    Cursor* GetCurrentCursor() const { return m_currentCursor; }
    const BasicCaseInsensitiveString<>& GetCurrentCursorName() const { return m_currentCursorName; }

protected:
    virtual void PlatformShowCursor(bool show) = 0;

private:
    bool m_isCursorShown = true;
    bool m_drawCustomCursor = true;
    BasicCaseInsensitiveString<> m_currentCursorName;
    Cursor* m_currentCursor = nullptr;
    std::map<BasicCaseInsensitiveString<>, Cursor*> m_customCursors;
};
