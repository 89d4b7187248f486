/*
 * Reads the custom cursors from their text file into a map that owns them, and keeps a bare
 * pointer to the one in use. The parser is given this object, and AddCustomCursor builds a cursor
 * and stores it under its name. Selecting a cursor and showing or hiding it both end in
 * ShowCursor, which decides whether the platform's own cursor appears.
 */
#include "graphics/PlatformCursorSystem.h"

#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "core/QuilException.h"
#include "files/QuilPath.h"
#include "graphics/CursorAnimation.h"
#include "graphics/CursorFileParser.h"
#include "graphics/CursorTexture.h"

#include <memory>
#include <new>

PlatformCursorSystem::~PlatformCursorSystem()
{
    // During destruction this runs the Shutdown of this class, not an override further down. A
    // second run is harmless because the map is already empty.
    Shutdown();
}

void PlatformCursorSystem::ThreadedLoadAfterStartup()
{
    theLog->Printf(LogSystem::VERBOSE_CHANNEL, "Loading custom cursors...\n");
    try {
        CursorFileParser(*this).ParseFile(QuilPath("GameDataPath", CURSOR_FILE_NAME));
    } catch (const QuilException&) {
        // Logged with its place by the parser (memory running out as well);
        // the cursors read before the error stay defined.
    } catch (const std::bad_alloc&) {
        char why[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(why, sizeof why);
        theLog->Printf(Rgba::RED, "ERROR: '%s' is too big for the game: %s; the cursors read before stay defined.\n",
                       CURSOR_FILE_NAME, why);
    }
}

void PlatformCursorSystem::Shutdown()
{
    // The current pointer only borrows from the map, so it is cleared before the cursors are
    // deleted.
    m_currentCursor = nullptr;
    m_currentCursorName.clear();
    for (auto& [name, cursor] : m_customCursors)
        delete cursor;
    m_customCursors.clear();
}

bool PlatformCursorSystem::UseCustomCursor(const std::string& name)
{
    if (name.empty()) {
        m_currentCursor = nullptr;
        m_currentCursorName.clear();
    } else {
        const auto found = m_customCursors.find(name);
        if (found == m_customCursors.end()) {
            theLog->Printf(Rgba::RED, "Trying to use custom cursor '%s' when no cursor exists by that name.\n",
                           name.c_str());
            return false;
        }
        m_currentCursor = found->second;
        // Copied from the map's key, so the name keeps the spelling of the definition, whatever
        // case the caller used.
        m_currentCursorName = found->first;
    }
    // The choice of cursor affects whether the platform's own one shows, so the last wish is
    // applied again.
    ShowCursor(m_isCursorShown);
    return true;
}

void PlatformCursorSystem::AddCustomCursor(const Cursor::Info& info)
{
    if (m_customCursors.count(info.m_name)) {
        theLog->Printf(Rgba::YELLOW, "WARNING: Cursor '%s' has already been defined.\n", info.m_name.c_str());
        return;
    }
    std::unique_ptr<Cursor> cursor;
    if (info.m_isAnimation)
        cursor = std::make_unique<CursorAnimation>(info.m_fileName, info.m_pointerPosition);
    else
        cursor = std::make_unique<CursorTexture>(QuilPath("GameDataPath", info.m_fileName), info.m_pointerPosition);
    // Returning here frees the rejected cursor through its unique_ptr.
    if (!cursor->GetTexture()) {
        theLog->Printf(Rgba::YELLOW,
                       "WARNING: Could not load cursor texture or animation '%s' for cursor '%s', skipping cursor.\n",
                       info.m_fileName.c_str(), info.m_name.c_str());
        return;
    }
    // Taken over only once the table has its place: memory may run out there.
    Cursor*& slot = m_customCursors[info.m_name];
    slot = cursor.release();
}

void PlatformCursorSystem::ShowCursor(bool show)
{
    m_isCursorShown = show;
    // The wish is stored unchanged above; only the platform is told otherwise. With show true and
    // a custom cursor current, it receives false, and IsCursorShown still answers true.
    PlatformShowCursor(show && !(m_drawCustomCursor && m_currentCursor));
}
