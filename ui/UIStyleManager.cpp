#include "ui/UIStyleManager.h"

#include "core/StringUtils.h"
#include "files/ParseFile.h"
#include "files/QuilPath.h"
#include "ui/UIWidgetStyleInstance.h"

std::map<BasicCaseInsensitiveString<>, UIWidgetStyle> UIStyleManager::s_widgetStyles;

void UIStyleManager::LoadUIStyles(const std::string& fileName)
{
    s_widgetStyles.clear();
    ParseFile file(QuilPath("GameDataPath", fileName), ParseBuffer::REPORT_FATAL, ParseFile::PREPROCESS_INCLUDES);
    if (file.IsValid())
        LoadUIStylesFromBuffer(file);
}

void UIStyleManager::LoadUIStylesFromBuffer(ParseBuffer& buffer)
{
    static const char* const s_stateNames[] = {"Normal", "Highlighted", "Selected", "Disabled", "Depressed"};
    while (!buffer.IsAtEndOfFile(ParseBuffer::SKIP_WHITESPACE)) {
        if (stricmp(buffer.ParseWord(), "WidgetStyle") != 0)
            buffer.SyntaxError("Couldn't find expected token-word \"a valid style type keyword\".");
        const std::string name = buffer.ParseWord();
        UIWidgetStyle& style = s_widgetStyles[BasicCaseInsensitiveString<>(name)];
        style.LoadFromBuffer(buffer);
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
