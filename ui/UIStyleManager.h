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

#include <map>
#include <string>

class ParseBuffer;
class UIWidgetStyleInstance;

class UIStyleManager
{
public:
    // Empties the table and reads the file; a missing file leaves it empty.
    static void LoadUIStyles(const std::string& fileName);
    // Adds every style block of the buffer to the table. A parent chain
    // that loops is the syntax error naming the style and the state.
    static void LoadUIStylesFromBuffer(ParseBuffer& buffer);
    static void ClearUIStyles() { s_widgetStyles.clear(); }
    // A new instance, owned by the caller, or null for an unknown name.
    static UIWidgetStyleInstance* GetStyleInstanceByName(const std::string& name);
    static UIWidgetStyle* GetStyleByName(const std::string& name);

private:
    static std::map<BasicCaseInsensitiveString<>, UIWidgetStyle> s_widgetStyles;
};
