/*
 * Keeps the widget styles in one static map and fills it from a style file. LoadUIStyles empties
 * the map, opens the file and hands it to LoadUIStylesFromBuffer, which adds or reloads one entry
 * per block. Widgets then ask for a style by name and get a new instance built on the map's entry,
 * so the map must be filled before widgets are built and must not be cleared under them.
 */
#include "ui/UIStyleManager.h"

#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "files/FileSystem.h"
#include "files/ParseFile.h"
#include "files/QuilPath.h"
#include "ui/UIWidgetStyleInstance.h"

#include <new>

std::map<BasicCaseInsensitiveString<>, UIWidgetStyle> UIStyleManager::s_widgetStyles;

void UIStyleManager::LoadUIStyles(const std::string& fileName)
{
    // Cleared before the file is opened, so a file that is not valid leaves an empty table rather
    // than the old one.
    s_widgetStyles.clear();
    const QuilPath path("GameDataPath", fileName);
    try {
        ParseFile file(path, ParseBuffer::REPORT_FATAL, ParseFile::PREPROCESS_INCLUDES);
        // A mod's file whose text the memory refused is named below, as one
        // refused while its styles are read.
        if (file.IsModFileLeftOut())
            throw std::bad_alloc();
        if (file.IsValid())
            LoadUIStylesFromBuffer(file);
    } catch (const std::bad_alloc&) {
        // Memory can run out halfway through a block; clearing drops the half-read style with the
        // complete ones, so lookups find either the whole file or nothing.
        s_widgetStyles.clear();
        char why[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(why, sizeof why);
        theLog->Printf(Rgba::RED, "ERROR: '%s' is too big for the game: %s; the menus are drawn without its styles.\n",
                       theFileSystem->GetNameForMessages(path).c_str(), why);
    }
}

void UIStyleManager::LoadUIStylesFromBuffer(ParseBuffer& buffer)
{
    static const char* const s_stateNames[] = {"Normal", "Highlighted", "Selected", "Disabled", "Depressed"};
    std::size_t count = 0;
    while (!buffer.IsAtEndOfFile(ParseBuffer::SKIP_WHITESPACE)) {
        // Counts blocks, not map entries, so a repeated name uses up a place too. Block 1001 stops
        // the read and the 1000 before it stay.
        if (++count > MAX_STYLES) {
            theLog->Printf(Rgba::RED,
                           "ERROR: Line %d of '%s': a style file holds at most %zu styles; the rest of it was not "
                           "read.\n",
                           buffer.GetLineNum(), buffer.GetName().c_str(), MAX_STYLES);
            return;
        }
        if (stricmp(buffer.ParseWord(), "WidgetStyle") != 0)
            buffer.SyntaxError("Couldn't find expected token-word \"a valid style type keyword\".");
        const std::string name = buffer.ParseWord();
        // operator[] creates the entry or finds the one of the same name, so a second block loads
        // on top of what the first one set.
        UIWidgetStyle& style = s_widgetStyles[BasicCaseInsensitiveString<>(name)];
        style.LoadFromBuffer(buffer);
        // Checked once the whole block is read, since a state may name a parent that is defined
        // further down. The result indexes s_stateNames, which must keep the order of the widget
        // states.
        const int loopingState = style.FindStateInParentLoop();
        if (loopingState >= 0)
            buffer.SyntaxError("Style '" + name + "': the parent states of state '" + s_stateNames[loopingState] +
                               "' lead back to it.");
        style.SetName(name);
    }
}

UIWidgetStyleInstance* UIStyleManager::GetStyleInstanceByName(const std::string& name)
{
    UIWidgetStyle* style = GetStyleByName(name);
    return style ? new UIWidgetStyleInstance(*style) : nullptr;
}

UIWidgetStyle* UIStyleManager::GetStyleByName(const std::string& name)
{
    const auto found = s_widgetStyles.find(BasicCaseInsensitiveString<>(name));
    return found == s_widgetStyles.end() ? nullptr : &found->second;
}
