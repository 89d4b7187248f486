/*
 * Reads one command of a UI animation from script text and carries it out on a screen or one of
 * its widgets. The timed constructor picks the type from a keyword and fills the fields that type
 * uses; ParseMove and ParseOverAndSpeed read the clauses that several commands share.
 * ExecuteAtTime turns a clock time into a fraction of the command's span and sets the state for
 * that fraction, while ExecuteAtInit applies the to-fields at once, as m_initFlags selects. Both
 * get positions from CalcAnimEndPoint. A command that IsMissingItsWidget reports must be dropped
 * before it is run, since execution uses m_widget unchecked.
 */
#include "ui/UIAnimCommand.h"

#include "console/CommandSubsystem.h"
#include "core/AssertionFailure.h"
#include "core/Interpolate.h"
#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "files/ParseBuffer.h"
#include "files/SyntaxErrorException.h"
#include "ui/GameUI.h"
#include "ui/UIAnimation.h"
#include "ui/UIScreen.h"
#include "ui/UIWidget.h"

#include <algorithm>

UIAnimCommand::UIAnimCommand(UIScreen* screen) : m_screen(screen) {}

// Clauses are read strictly in script order: widget name, from, to, over, parameters. A command
// whose widget comes back null is still read to its end, so that the buffer stands at the next
// entry when the caller drops it.
UIAnimCommand::UIAnimCommand(UIScreen* screen, const UIAnimation& animation, ParseBuffer& buffer) : m_screen(screen)
{
    // A written 250 is stored as 0.25.
    m_startTime = buffer.ParseDouble() * 0.001;
    buffer.ParseExpectedToken(std::string("ms"));
    const int line = buffer.GetLineNum();
    const std::string word = buffer.ParseWord();
    // Keywords match without regard to case, so "movewidget" selects the same branch as
    // "moveWidget".
    const auto is = [&word](const char* name) { return stricmp(word, name) == 0; };
    if (is("consoleCommand")) {
        m_type = UIAC_CONSOLE_COMMAND;
        m_consoleCommand = buffer.ParseWord();
        // The place is stored as text now because the command runs later, without the buffer.
        m_consoleCommandPlace = DescribePlace(line, buffer);
    } else if (is("moveWidget")) {
        m_type = UIAC_MOVE_WIDGET;
        m_widget = ParseWidgetName(animation, buffer, "moveWidget");
        ParseMove(animation, buffer);
        ParseOverAndSpeed(animation, buffer, "moveWidget");
    } else if (is("sizeWidget")) {
        m_type = UIAC_SIZE_WIDGET;
        m_widget = ParseWidgetName(animation, buffer, "sizeWidget");
        buffer.ParseExpectedToken(std::string("from"));
        m_fromSize = buffer.ParseVector2();
        buffer.ParseExpectedToken(std::string("to"));
        m_toSize = buffer.ParseVector2();
        ParseOverAndSpeed(animation, buffer, "sizeWidget");
    } else if (is("rotateWidget")) {
        m_type = UIAC_ROTATE_WIDGET;
        m_widget = ParseWidgetName(animation, buffer, "rotateWidget");
        buffer.ParseExpectedToken(std::string("from"));
        m_fromRotation = buffer.ParseFloat();
        buffer.ParseExpectedToken(std::string("to"));
        m_toRotation = buffer.ParseFloat();
        ParseOverAndSpeed(animation, buffer, "rotateWidget");
    } else if (is("teleportWidget")) {
        // A teleport has no "over" clause, so m_duration stays 0 and the jump happens in a single
        // step.
        m_type = UIAC_TELEPORT_WIDGET;
        m_widget = ParseWidgetName(animation, buffer, "teleportWidget");
        buffer.ParseExpectedToken(std::string("to"));
        m_toSpec = GetAnimMoveSpecForName(buffer.ParseWord(), *m_screen, animation, buffer);
        m_toPosition = buffer.ParseVector2();
    } else if (is("moveScreen")) {
        m_type = UIAC_MOVE_SCREEN;
        ParseMove(animation, buffer);
        ParseOverAndSpeed(animation, buffer, "moveScreen");
    } else if (is("colorScreen") || is("colorWidget")) {
        // The two color commands differ only in the widget name: for colorScreen m_widget stays
        // null, which IsMissingItsWidget accepts for that type.
        const bool isWidget = is("colorWidget");
        m_type = isWidget ? UIAC_COLOR_WIDGET : UIAC_COLOR_SCREEN;
        if (isWidget)
            m_widget = ParseWidgetName(animation, buffer, "colorWidget");
        buffer.ParseExpectedToken(std::string("from"));
        m_fromColor = buffer.ParseRgbaBytes();
        buffer.ParseExpectedToken(std::string("to"));
        m_toColor = buffer.ParseRgbaBytes();
        ParseOverAndSpeed(animation, buffer, isWidget ? "colorWidget" : "colorScreen");
    } else if (is("scaleWidgetText")) {
        m_type = UIAC_SCALE_WIDGET_TEXT;
        m_widget = ParseWidgetName(animation, buffer, "scaleWidgetText");
        buffer.ParseExpectedToken(std::string("from"));
        m_fromTextScale = buffer.ParseFloat();
        buffer.ParseExpectedToken(std::string("to"));
        m_toTextScale = buffer.ParseFloat();
        ParseOverAndSpeed(animation, buffer, "scaleWidgetText");
    } else if (is("showWidget") || is("hideWidget")) {
        const bool isShow = is("showWidget");
        m_type = isShow ? UIAC_SHOW_WIDGET : UIAC_HIDE_WIDGET;
        m_widget = ParseWidgetName(animation, buffer, isShow ? "showWidget" : "hideWidget");
    } else {
        QUIL_FAIL("UIAnimCommand",
                  "In screen \"%s\" unknown animation action \"%s\" in animation \"%s\" (line %d of '%s')",
                  ParseBuffer::QuoteForMessage(m_screen->GetName()).c_str(), ParseBuffer::QuoteForMessage(word).c_str(),
                  ParseBuffer::QuoteForMessage(animation.GetName()).c_str(), line, buffer.GetName().c_str());
    }
}

std::string UIAnimCommand::DescribePlace(int line, const ParseBuffer& buffer)
{
    return "line " + std::to_string(line) + " of '" + buffer.GetName() + "'";
}

// Returns null only when the screen has left widgets out, since the name may belong to one of
// those. With a complete widget list an unknown name is a script error and ends in QUIL_FAIL.
UIWidget* UIAnimCommand::ParseWidgetName(const UIAnimation& animation, ParseBuffer& buffer,
                                         const std::string& commandWord) const
{
    const std::string name = buffer.ParseWord();
    UIWidget* widget = m_screen->GetWidgetByName(name);
    if (widget || m_screen->HasWidgetsLeftOut())
        return widget;
    const std::string quotedName = ParseBuffer::QuoteForMessage(name);
    const std::string screenName = ParseBuffer::QuoteForMessage(m_screen->GetName());
    // An unknown widget in moveWidget gets a red log line and a message of its own; the other
    // commands share the general message below.
    if (commandWord == "moveWidget") {
        theLog->Printf(Rgba::RED, "Failure to load widget - %s in group %s ", quotedName.c_str(), screenName.c_str());
        QUIL_FAIL("UIAnimCommand", "Failed to load widget \"%s\" in UI screen \"%s\", on %s\n", quotedName.c_str(),
                  screenName.c_str(), buffer.DescribeLastWordPlace().c_str());
    }
    QUIL_FAIL("UIAnimCommand",
              "In screen \"%s\", animation \"%s\" refers to widget \"%s\" in a \"%s\" command (%s); no such "
              "widget has been defined for that screen!\n(Widgets must be declared before animations... did you do "
              "this?)",
              screenName.c_str(), ParseBuffer::QuoteForMessage(animation.GetName()).c_str(), quotedName.c_str(),
              commandWord.c_str(), buffer.DescribeLastWordPlace().c_str());
}

// Reads the from and to clauses of moveWidget and moveScreen. Each end has its own spec, so a move
// can start relative to the default position and end at an absolute one.
void UIAnimCommand::ParseMove(const UIAnimation& animation, ParseBuffer& buffer)
{
    buffer.ParseExpectedToken(std::string("from"));
    m_fromSpec = GetAnimMoveSpecForName(buffer.ParseWord(), *m_screen, animation, buffer);
    m_fromPosition = buffer.ParseVector2();
    buffer.ParseExpectedToken(std::string("to"));
    m_toSpec = GetAnimMoveSpecForName(buffer.ParseWord(), *m_screen, animation, buffer);
    m_toPosition = buffer.ParseVector2();
}

// Reads the required "over N ms" and then the optional parameters, of which "speed" is the only
// one taken. Without it m_speed keeps its linear default.
void UIAnimCommand::ParseOverAndSpeed(const UIAnimation& animation, ParseBuffer& buffer,
                                      const std::string& commandWord)
{
    buffer.ParseExpectedToken(std::string("over"));
    m_duration = buffer.ParseDouble() * 0.001;
    buffer.ParseExpectedToken(std::string("ms"));
    // Taken from the outer buffer before the parameters are read: they are parsed from a separate
    // buffer that holds just their text and cannot tell the line in the file.
    const int line = buffer.GetLineNum();
    ReadParameters(buffer, *m_screen, animation, commandWord,
                   [this, &animation, line](const std::string& name, ParseBuffer& parameters) {
                       // False makes ReadParameters throw its "Unknown parameter" error.
                       if (stricmp(name, "speed") != 0)
                           return false;
                       parameters.ParseExpectedToken('=');
                       const std::string shape = parameters.ParseWord();
                       try {
                           m_speed = GetParametricShapeByName(shape);
                       } catch (const SyntaxErrorException&) {
                           // Passed on unchanged so that ReadParameters can catch it and add the
                           // screen, animation and command names. Other errors lack that route and
                           // get their context in the next handler.
                           throw;
                       } catch (const QuilException& error) {
                           QUIL_FAIL("UIAnimCommand", "In screen \"%s\", animation \"%s\" (line %d): %s",
                                     ParseBuffer::QuoteForMessage(m_screen->GetName()).c_str(),
                                     ParseBuffer::QuoteForMessage(animation.GetName()).c_str(), line,
                                     ParseBuffer::QuoteForMessage(error.what()).c_str());
                       }
                       return true;
                   });
}

// Cuts the parameter text out of the buffer and hands it to readParameter one name at a time. The
// callback must consume everything that belongs to its name, such as "=" and the value; otherwise
// the loop would take the leftover for the next parameter's name.
void UIAnimCommand::ReadParameters(ParseBuffer& buffer, const UIScreen& screen, const UIAnimation& animation,
                                   const std::string& commandName, const ParameterReader& readParameter)
{
    const std::string text = buffer.ParseStringToToken("}\n", ParseBuffer::SKIP_WHITESPACE);
    // No parameters is valid: the command keeps its defaults.
    if (text.empty())
        return;
    // Errors in this buffer have to arrive as exceptions, or the catch below could not add its
    // prefix.
    ParseBuffer parameters(text, buffer.GetName(), ParseBuffer::REPORT_EXCEPTION);
    try {
        while (!parameters.IsAtEndOfFile(ParseBuffer::SKIP_WHITESPACE)) {
            const std::string name = parameters.ParseAlphaNumericUnderscore();
            if (!readParameter(name, parameters))
                throw SyntaxErrorException("Unknown parameter: " + name);
        }
    } catch (const SyntaxErrorException& error) {
        throw SyntaxErrorException("Parse error in screen \"" + screen.GetName() + "\", anim \"" +
                                   animation.GetName() + "\", " + commandName + " command:\n" + error.what());
    }
}

UIAnimMoveSpec UIAnimCommand::GetAnimMoveSpecForName(const std::string& word, const UIScreen& screen,
                                                     const UIAnimation& animation, ParseBuffer& buffer)
{
    // The six words are three relativities in two units, matched without regard to case. The
    // "screen" prefix changes only the units: "relative" adds virtual units to the base,
    // "screenRelative" adds a fraction of the screen size.
    static const struct
    {
        const char* word;
        UIAnimMoveSpec spec;
    } s_specs[] = {
        {"absolute", {UIAnimMoveSpec::UIAMR_ABSOLUTE, UIAnimMoveSpec::UIAMU_VIRTUAL}},
        {"relative", {UIAnimMoveSpec::UIAMR_RELATIVE, UIAnimMoveSpec::UIAMU_VIRTUAL}},
        {"current", {UIAnimMoveSpec::UIAMR_FROM_CURRENT, UIAnimMoveSpec::UIAMU_VIRTUAL}},
        {"screenAbsolute", {UIAnimMoveSpec::UIAMR_ABSOLUTE, UIAnimMoveSpec::UIAMU_SCREEN_FRACTION}},
        {"screenRelative", {UIAnimMoveSpec::UIAMR_RELATIVE, UIAnimMoveSpec::UIAMU_SCREEN_FRACTION}},
        {"screenCurrent", {UIAnimMoveSpec::UIAMR_FROM_CURRENT, UIAnimMoveSpec::UIAMU_SCREEN_FRACTION}},
    };
    for (const auto& entry : s_specs) {
        if (stricmp(word, entry.word) == 0)
            return entry.spec;
    }
    QUIL_FAIL("UIAnimCommand",
              "In screen \"%s\", animation \"%s\", encountered unknown movement relative type \"%s\" (line %d);\n "
              "valid types are: \"relative\", \"parent\", \"current\", and \"absolute\"",
              ParseBuffer::QuoteForMessage(screen.GetName()).c_str(),
              ParseBuffer::QuoteForMessage(animation.GetName()).c_str(), ParseBuffer::QuoteForMessage(word).c_str(),
              buffer.GetLineNum());
}

// The types listed here work without a widget; every other type counts as missing when m_widget is
// null. A new type that needs no widget must be added to the list, or the reader would drop its
// commands.
bool UIAnimCommand::IsMissingItsWidget() const
{
    switch (m_type) {
    case UIAC_CONSOLE_COMMAND:
    case UIAC_MOVE_SCREEN:
    case UIAC_COLOR_SCREEN:
    case UIAC_INIT_SCREEN: return false;
    default: return !m_widget;
    }
}

// Applies each property whose flag is set, using the to-fields as the start state. With a null
// m_widget, position and color go to the screen. The remaining properties exist only on widgets,
// and the init reader sets their flags only for widget commands.
void UIAnimCommand::ExecuteAtInit()
{
    // The time does not matter to a console command. Its m_initFlags are 0, so nothing below
    // applies to it.
    if (m_type == UIAC_CONSOLE_COMMAND)
        ExecuteAtTime(0.0);
    if (m_initFlags & INIT_POSITION) {
        if (m_widget)
            m_widget->SetMins(CalcAnimEndPoint(m_toSpec, m_toPosition, m_widget->GetMinsDefault()));
        else
            m_screen->SetOffset(CalcAnimEndPoint(m_toSpec, m_toPosition, m_screen->GetDefaultOffset()));
    }
    if (m_initFlags & INIT_VISIBILITY)
        m_widget->Hide(m_hide);
    if (m_initFlags & INIT_COLOR) {
        if (m_widget)
            m_widget->SetColor(m_toColor);
        else
            m_screen->SetColor(m_toColor);
    }
    if (m_initFlags & INIT_FONT_SCALE)
        m_widget->SetFontSizeScale(m_toTextScale);
    if (m_initFlags & INIT_SIZE)
        m_widget->SetSize(m_toSize);
    if (m_initFlags & INIT_ROTATION)
        m_widget->SetRotationDegrees(m_toRotation);
}

// Sets the state that belongs to the given time, computed from the command's own fields and not
// from the previous step, so steps may be skipped or repeated without the result drifting. Init
// widget and init screen commands do not belong here and end in the default case.
void UIAnimCommand::ExecuteAtTime(double time)
{
    // The fraction of the span that has passed, held within 0 and 1. With a start of 0.5 and a
    // duration of 0.2, time 0.6 gives 0.5 and time 1.0 gives 1. A zero duration gives 1 directly,
    // which avoids the division and selects the end state.
    const float t = m_duration > 0.0 ? static_cast<float>(std::clamp((time - m_startTime) / m_duration, 0.0, 1.0))
                                     : 1.0f;
    switch (m_type) {
    case UIAC_CONSOLE_COMMAND:
        theCommandSystem->ExecuteActionString(m_consoleCommand, m_consoleCommandPlace);
        break;
    case UIAC_MOVE_WIDGET: {
        // Both ends count from the default position, not the current one, so repeated steps do not
        // add up. With a default x of 100 and a relative move from 0 to 50, a linear half-way step
        // sets 125.
        const Vector2& base = m_widget->GetMinsDefault();
        m_widget->SetMins(InterpolateVector2(m_interpolationType, CalcAnimEndPoint(m_fromSpec, m_fromPosition, base),
                                             CalcAnimEndPoint(m_toSpec, m_toPosition, base), t, m_speed));
        break;
    }
    case UIAC_ROTATE_WIDGET:
        // Rotation and size interpolate linearly whatever m_interpolationType holds; only m_speed
        // shapes them.
        m_widget->SetRotationDegrees(
            InterpolateScalar(INTERPOLATION_TYPE_LINEAR, m_fromRotation, m_toRotation, t, m_speed));
        break;
    case UIAC_SIZE_WIDGET:
        m_widget->SetSize(InterpolateVector2(INTERPOLATION_TYPE_LINEAR, m_fromSize, m_toSize, t, m_speed));
        break;
    case UIAC_TELEPORT_WIDGET:
        m_widget->SetMins(CalcAnimEndPoint(m_toSpec, m_toPosition, m_widget->GetMinsDefault()));
        break;
    case UIAC_COLOR_WIDGET:
        m_widget->SetColor(InterpolateRgba(m_interpolationType, m_fromColor, m_toColor, t, m_speed));
        break;
    case UIAC_SCALE_WIDGET_TEXT:
        m_widget->SetFontSizeScale(InterpolateScalar(m_interpolationType, m_fromTextScale, m_toTextScale, t, m_speed));
        break;
    case UIAC_MOVE_SCREEN: {
        // The offset is kept relative to the virtual screen's lower corner.
        const Vector2 corner = theGameUI->GetVirtualScreenBounds().mins;
        // Adding the corner puts the base into virtual screen coordinates, where absolute
        // positions are meant, and it is taken off again before the offset is stored. With a
        // corner x of -50 and a default offset of 10 the base is -40: relative 20 gives -20 and is
        // stored as 30, while absolute 0 is stored as 50.
        const Vector2 base = m_screen->GetDefaultOffset() + corner;
        // The same fraction as t, but both times become float before the division, so the last
        // bits can differ from t.
        const float singleT =
            m_duration > 0.0
                ? std::clamp(static_cast<float>(time - m_startTime) / static_cast<float>(m_duration), 0.0f, 1.0f)
                : 1.0f;
        m_screen->SetOffset(InterpolateVector2(m_interpolationType, CalcAnimEndPoint(m_fromSpec, m_fromPosition, base),
                                               CalcAnimEndPoint(m_toSpec, m_toPosition, base), singleT, m_speed) -
                            corner);
        break;
    }
    case UIAC_COLOR_SCREEN:
        m_screen->SetColor(InterpolateRgba(m_interpolationType, m_fromColor, m_toColor, t, m_speed));
        break;
    case UIAC_SHOW_WIDGET:
        m_widget->Hide(false);
        break;
    case UIAC_HIDE_WIDGET:
        m_widget->Hide(true);
        break;
    default:
        QUIL_FAIL("UIAnimCommand", "UIAnimCommand::ExecuteAtTime() - unknown UIAnimCommand type #%d",
                  static_cast<int>(m_type));
    }
}

// Turns a written position into virtual coordinates. The base is used only for relative specs; the
// caller passes the default position of the widget or screen.
Vector2 UIAnimCommand::CalcAnimEndPoint(const UIAnimMoveSpec& spec, const Vector2& position,
                                        const Vector2& base) const
{
    Vector2 value = position;
    // Units are converted before the base is added, so the base itself is never scaled. On a
    // virtual screen of 1600 by 900, the fractions 0.25 and 0.5 become 400 and 450; relative to a
    // base of (10, 20) that yields (410, 470).
    if (spec.m_units == UIAnimMoveSpec::UIAMU_SCREEN_FRACTION) {
        const Vector2 screenSize = theGameUI->GetVirtualScreenBounds().CalcSize();
        value = Vector2(position.x * screenSize.x, position.y * screenSize.y);
    }
    switch (spec.m_relativity) {
    case UIAnimMoveSpec::UIAMR_ABSOLUTE:
        return value;
    case UIAnimMoveSpec::UIAMR_RELATIVE:
        return base + value;
    case UIAnimMoveSpec::UIAMR_FROM_CURRENT:
        QUIL_FAIL("UIAnimCommand", "GetReferencePoint() - UIAMR_FROM_CURRENT not yet implemented!");
    default:
        QUIL_FAIL("UIAnimCommand", "GetReferencePoint() - m_moveFromRelativity was unknown type #%d!",
                  static_cast<int>(spec.m_relativity));
    }
}
