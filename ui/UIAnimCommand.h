#pragma once
// One command of a UI animation: a timed "at" entry or an "init" entry. The
// record holds the fields of every kind; the type says which matter.
// Times are written in milliseconds and kept in seconds.
#include "core/InterpolationType.h"
#include "core/ParametricShape.h"
#include "core/Rgba.h"
#include "core/Vector2.h"
#include "ui/UIAnimMoveSpec.h"

#include <cstdint>
#include <functional>
#include <string>

class ParseBuffer;
class UIAnimation;
class UIScreen;
class UIWidget;

class UIAnimCommand
{
public:
    enum Type : int32_t
    {
        UIAC_NONE = 0,
        UIAC_CONSOLE_COMMAND = 1,
        UIAC_MOVE_WIDGET = 2,
        UIAC_ROTATE_WIDGET = 3,
        UIAC_SIZE_WIDGET = 4,
        UIAC_TELEPORT_WIDGET = 5,
        UIAC_COLOR_WIDGET = 6,
        UIAC_SCALE_WIDGET_TEXT = 7,
        UIAC_MOVE_SCREEN = 8,
        UIAC_COLOR_SCREEN = 9,
        UIAC_INIT_WIDGET = 10,
        UIAC_INIT_SCREEN = 11,
        UIAC_SHOW_WIDGET = 12,
        UIAC_HIDE_WIDGET = 13,
    };

    enum InitFlags : uint32_t
    {
        INIT_POSITION = 0x1,
        INIT_VISIBILITY = 0x2,
        INIT_COLOR = 0x4,
        INIT_FONT_SCALE = 0x8,
        INIT_ROTATION = 0x10,
        INIT_SIZE = 0x20,
    };

    // Reads the value of the parameter "name" from the parameter text; false
    // for a name the command does not take.
    using ParameterReader = std::function<bool(const std::string& name, ParseBuffer& parameters)>;

    // An empty command of the screen, for the init reader to fill.
    explicit UIAnimCommand(UIScreen* screen);
    // Reads a timed command; the buffer stands after "at".
    UIAnimCommand(UIScreen* screen, const UIAnimation& animation, ParseBuffer& buffer);

    static UIAnimMoveSpec GetAnimMoveSpecForName(const std::string& word, const UIScreen& screen,
                                                 const UIAnimation& animation, ParseBuffer& buffer);
    // The parameters after a command: the text from the next token to the
    // next "}" or line end, read entry by entry. Errors come back as
    // SyntaxErrorException prefixed with the screen, the animation and the
    // command's name.
    static void ReadParameters(ParseBuffer& buffer, const UIScreen& screen, const UIAnimation& animation,
                               const std::string& commandName, const ParameterReader& readParameter);
    // "line 3 of 'file'", as the command budget names a file's line.
    static std::string DescribePlace(int line, const ParseBuffer& buffer);

    // A command of a widget that was left out of its screen (past
    // UIScreen::MAX_WIDGETS): the reader leaves the command out too.
    bool IsMissingItsWidget() const;

    void ExecuteAtInit();
    void ExecuteAtTime(double time);
    Vector2 CalcAnimEndPoint(const UIAnimMoveSpec& spec, const Vector2& position, const Vector2& base) const;

    // The start plus the duration.
    double GetEndTime() const { return m_startTime + m_duration; }

    Type m_type = UIAC_NONE;
    uint32_t m_initFlags = 0;
    double m_startTime = 0.0;
    double m_duration = 0.0;
    std::string m_consoleCommand;
    // Where the console command was written ("line 3 of 'file'"), for the
    // report of a frame's actions that start too many commands.
    std::string m_consoleCommandPlace;
    UIWidget* m_widget = nullptr;
    UIScreen* m_screen = nullptr;
    UIAnimMoveSpec m_fromSpec;
    UIAnimMoveSpec m_toSpec;
    Vector2 m_fromPosition;
    Vector2 m_toPosition;
    Rgba m_fromColor = Rgba::WHITE;
    Rgba m_toColor = Rgba::WHITE;
    bool m_hide = false;
    InterpolationType m_interpolationType = INTERPOLATION_TYPE_LINEAR;
    ParametricShape m_speed = PARAMETRIC_SHAPE_LINEAR;
    float m_fromTextScale = 1.0f;
    float m_toTextScale = 1.0f;
    Vector2 m_fromSize;
    Vector2 m_toSize;
    float m_fromRotation = 0.0f;
    float m_toRotation = 0.0f;

private:
    UIWidget* ParseWidgetName(const UIAnimation& animation, ParseBuffer& buffer, const std::string& commandWord) const;
    void ParseOverAndSpeed(const UIAnimation& animation, ParseBuffer& buffer, const std::string& commandWord);
    void ParseMove(const UIAnimation& animation, ParseBuffer& buffer);
};
