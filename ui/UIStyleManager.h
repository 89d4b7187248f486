#pragma once
// The table of widget styles, read from one style file under
// "GameDataPath". Names ignore ASCII case: two blocks whose names differ
// only in case load into one style, which keeps the later spelling.
//
// Style instances refer to the table's styles: after a reload every widget
// must be rebuilt before it draws again. The table has no lock; it is
// written only by a load and read while widgets are built, on that thread.
#include "core/BasicCaseInsensitiveString.h"
#include "ui/UIWidgetStyle.h"

#include <cstddef>
#include <map>
#include <string>

class ParseBuffer;
class UIWidgetStyleInstance;

class UIStyleManager
{
public:
    // Styles past it are not read, with one red line naming the line: each
    // takes its share of the memory the game has for everything. The game
    // has 15.
    static constexpr std::size_t MAX_STYLES = 1'000;

    // Empties the table and reads the file; a missing file leaves it empty,
    // as does one too big for the memory the game has (said in red).
    static void LoadUIStyles(const std::string& fileName);
    // Adds every style block of the buffer to the table, up to MAX_STYLES.
    // A parent chain that loops is the syntax error naming the style and
    // the state.
    static void LoadUIStylesFromBuffer(ParseBuffer& buffer);
    static void ClearUIStyles() { s_widgetStyles.clear(); }
    // A new instance, owned by the caller, or null for an unknown name.
    static UIWidgetStyleInstance* GetStyleInstanceByName(const std::string& name);
    static UIWidgetStyle* GetStyleByName(const std::string& name);

private:
    static std::map<BasicCaseInsensitiveString<>, UIWidgetStyle> s_widgetStyles;
};
