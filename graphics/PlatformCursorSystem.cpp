#include "graphics/PlatformCursorSystem.h"

#include "core/LogSystem.h"
#include "core/QuilException.h"
#include "files/QuilPath.h"
#include "graphics/CursorAnimation.h"
#include "graphics/CursorFileParser.h"
#include "graphics/CursorTexture.h"

PlatformCursorSystem::~PlatformCursorSystem()
{
    Shutdown();
}

void PlatformCursorSystem::ThreadedLoadAfterStartup()
{
    theLog->Printf(LogSystem::VERBOSE_CHANNEL, "Loading custom cursors...\n");
    try {
        CursorFileParser(*this).ParseFile(QuilPath("GameDataPath", CURSOR_FILE_NAME));
    } catch (const QuilException&) {
        // Logged with its place by the parser; the cursors read before the
        // error stay defined.
    }
}

void PlatformCursorSystem::Shutdown()
{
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
        m_currentCursorName = found->first;
    }
    ShowCursor(m_isCursorShown);
    return true;
}

void PlatformCursorSystem::AddCustomCursor(const Cursor::Info& info)
{
    if (m_customCursors.count(info.m_name)) {
        theLog->Printf(Rgba::YELLOW, "WARNING: Cursor '%s' has already been defined.\n", info.m_name.c_str());
        return;
    }
    Cursor* cursor = nullptr;
    if (info.m_isAnimation)
        cursor = new CursorAnimation(info.m_fileName, info.m_pointerPosition);
    else
        cursor = new CursorTexture(QuilPath("GameDataPath", info.m_fileName), info.m_pointerPosition);
    if (!cursor->GetTexture()) {
        delete cursor;
        theLog->Printf(Rgba::YELLOW,
                       "WARNING: Could not load cursor texture or animation '%s' for cursor '%s', skipping cursor.\n",
                       info.m_fileName.c_str(), info.m_name.c_str());
        return;
    }
    m_customCursors[info.m_name] = cursor;
}

void PlatformCursorSystem::ShowCursor(bool show)
{
    m_isCursorShown = show;
    PlatformShowCursor(show && !(m_drawCustomCursor && m_currentCursor));
}
