/*
 * Reads an animation block into two lists of commands and runs them against the screen. The
 * constructor sorts entries into timed and init commands, drops those without their widget or past
 * the limit, and then derives the end and handoff times from the timed commands it kept.
 * RunInitialization applies the init commands at once and is meant to come before the first call
 * of ExecuteCommandsInTimePeriod. That call is made with consecutive time steps, each beginning
 * where the last one ended, so that no command is passed over.
 */
#include "ui/UIAnimation.h"

#include "core/AssertionFailure.h"
#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "files/ParseBuffer.h"
#include "ui/UIScreen.h"
#include "ui/UIWidget.h"

#include <algorithm>

UIAnimation::UIAnimation(UIScreen* screen, ParseBuffer& buffer) : m_screen(screen)
{
    // The name has to be read first: the commands below receive this half-built animation and use
    // its name in their error messages.
    m_name = buffer.ParseWord();
    buffer.ParseExpectedToken('{');
    // Also stops at the end of the file, so an unclosed block reaches the check for "}" after the
    // loop.
    while (!buffer.IsAtEndOfFile() && buffer.AdvanceToNextToken() != '}') {
        const std::string word = buffer.ParseWord();
        const int line = buffer.GetLineNum();
        if (stricmp(word, "at") == 0) {
            auto command = std::make_unique<UIAnimCommand>(m_screen, *this, buffer);
            // The widget test comes first, so a timed command without its widget neither takes up
            // room nor sets off the report about the limit.
            if (!command->IsMissingItsWidget() && HasRoomForCommand(buffer, line))
                m_timedCommands.insert(std::move(command));
        } else if (stricmp(word, "init") == 0) {
            // Room is checked before reading because ParseInitCommand appends the command itself.
            // With 999 commands held, a check afterwards would count 1000 and reject the last one
            // allowed.
            const bool hasRoom = HasRoomForCommand(buffer, line);
            ParseInitCommand(buffer);
            // The back element is the command just read, as ParseInitCommand either appends one or
            // fails.
            if (!hasRoom || m_initCommands.back()->IsMissingItsWidget())
                m_initCommands.pop_back();
        } else if (stricmp(word, "animHandoffTime") == 0) {
            m_handoffTime = buffer.ParseDouble() * 0.001;
        } else if (stricmp(word, "doNotResetWidgetsAtStart") == 0) {
            m_doNotResetWidgetsAtStart = true;
        } else {
            QUIL_FAIL("UIAnimation",
                      "Parse error in UI definition file; unknown UI animation attribute \"%s\" in animation \"%s\", "
                      "on %s\n",
                      ParseBuffer::QuoteForMessage(word).c_str(), ParseBuffer::QuoteForMessage(m_name).c_str(),
                      buffer.DescribeLastWordPlace().c_str());
        }
    }
    buffer.ParseExpectedToken('}');
    // The set is ordered by start, so its last command need not end last: one from 0 to 2 seconds
    // outlasts one from 1 to 1.5.
    for (const std::unique_ptr<UIAnimCommand>& command : m_timedCommands)
        m_endTime = std::max(m_endTime, command->GetEndTime());
    // The value -1.0 stands for no written handoff time. The default lies one millisecond past the
    // end: an end of 2.0 gives 2.001. A command without duration at 2.0 runs only in a step that
    // goes beyond 2.0, and this default leaves room for that.
    if (m_handoffTime == -1.0)
        m_handoffTime = m_endTime + 0.001;
}

UIAnimation::~UIAnimation() = default;

bool UIAnimation::HasRoomForCommand(const ParseBuffer& buffer, int line)
{
    // Both lists share one limit: 600 timed and 400 init commands fill it.
    if (m_timedCommands.size() + m_initCommands.size() < MAX_COMMANDS)
        return true;
    if (!m_isCut)
        theLog->Printf(Rgba::RED,
                       "ERROR: Animation \"%s\" of screen \"%s\" has more than %zu commands: the one on %s and "
                       "those after it are left out.\n",
                       ParseBuffer::QuoteForMessage(m_name).c_str(),
                       ParseBuffer::QuoteForMessage(m_screen->GetName()).c_str(), MAX_COMMANDS,
                       UIAnimCommand::DescribePlace(line, buffer).c_str());
    // Keeps the report to one line per animation, however many commands follow.
    m_isCut = true;
    return false;
}

// Reads one init entry and appends it to m_initCommands, even when its widget is null; the
// constructor relies on this and removes unwanted ones afterwards.
void UIAnimation::ParseInitCommand(ParseBuffer& buffer)
{
    const int line = buffer.GetLineNum();
    const std::string kind = buffer.ParseContiguousString();
    auto command = std::make_unique<UIAnimCommand>(m_screen);
    UIAnimCommand& init = *command;
    if (stricmp(kind, "widget") == 0) {
        init.m_type = UIAnimCommand::UIAC_INIT_WIDGET;
        const std::string widgetName = buffer.ParseWord();
        init.m_widget = m_screen->GetWidgetByName(widgetName);
        // A null widget is accepted if the screen left some out. The parameters are still read, to
        // move the buffer past them.
        if (!init.m_widget && !m_screen->HasWidgetsLeftOut())
            QUIL_FAIL("UIAnimation",
                      "In screen \"%s\", animation \"%s\" refers to widget \"%s\" in an \"init\" command (line %d of "
                      "'%s'); no such widget has been defined for that screen!\n(Widgets must be declared before "
                      "animations... did you do this?)",
                      ParseBuffer::QuoteForMessage(m_screen->GetName()).c_str(),
                      ParseBuffer::QuoteForMessage(m_name).c_str(), ParseBuffer::QuoteForMessage(widgetName).c_str(),
                      line, buffer.GetName().c_str());
        // Parameters may come in any order and number. Each sets its value and its flag, so a
        // repeated one overwrites the earlier value, and of "show" and "hide" the last one written
        // counts.
        UIAnimCommand::ReadParameters(
            buffer, *m_screen, *this, "initWidget", [&](const std::string& name, ParseBuffer& parameters) {
                const auto is = [&name](const char* word) { return stricmp(name, word) == 0; };
                if (is("show") || is("hide")) {
                    init.m_hide = is("hide");
                    init.m_initFlags |= UIAnimCommand::INIT_VISIBILITY;
                    return true;
                }
                // Unknown names are turned away before "=" is expected, so the error names the
                // parameter and not a missing sign. A new parameter needs an entry here as well as
                // a branch below.
                if (!is("position") && !is("color") && !is("fontSizeScale") && !is("size") && !is("rotation"))
                    return false;
                parameters.ParseExpectedToken('=');
                if (is("position")) {
                    // The outer buffer is passed for the line number in the error message; the
                    // word itself comes from the parameter text.
                    init.m_toSpec = UIAnimCommand::GetAnimMoveSpecForName(parameters.ParseWord(), *m_screen, *this,
                                                                          buffer);
                    init.m_toPosition = parameters.ParseVector2();
                    init.m_initFlags |= UIAnimCommand::INIT_POSITION;
                } else if (is("color")) {
                    init.m_toColor = parameters.ParseRgbaBytes();
                    init.m_initFlags |= UIAnimCommand::INIT_COLOR;
                } else if (is("fontSizeScale")) {
                    init.m_toTextScale = parameters.ParseFloat();
                    init.m_initFlags |= UIAnimCommand::INIT_FONT_SCALE;
                } else if (is("size")) {
                    init.m_toSize = parameters.ParseVector2();
                    init.m_initFlags |= UIAnimCommand::INIT_SIZE;
                } else {
                    init.m_toRotation = parameters.ParseFloat();
                    init.m_initFlags |= UIAnimCommand::INIT_ROTATION;
                }
                return true;
            });
    } else if (stricmp(kind, "screen") == 0) {
        init.m_type = UIAnimCommand::UIAC_INIT_SCREEN;
        // Only position and color are taken for a screen. ExecuteAtInit depends on this: the other
        // flags would make it use m_widget, which is null here.
        UIAnimCommand::ReadParameters(
            buffer, *m_screen, *this, "initScreen", [&](const std::string& name, ParseBuffer& parameters) {
                if (stricmp(name, "position") == 0) {
                    parameters.ParseExpectedToken('=');
                    init.m_toSpec = UIAnimCommand::GetAnimMoveSpecForName(parameters.ParseWord(), *m_screen, *this,
                                                                          buffer);
                    init.m_toPosition = parameters.ParseVector2();
                    init.m_initFlags |= UIAnimCommand::INIT_POSITION;
                    return true;
                }
                if (stricmp(name, "color") == 0) {
                    parameters.ParseExpectedToken('=');
                    init.m_toColor = parameters.ParseRgbaBytes();
                    init.m_initFlags |= UIAnimCommand::INIT_COLOR;
                    return true;
                }
                return false;
            });
    } else if (stricmp(kind, "consoleCommand") == 0) {
        init.m_type = UIAnimCommand::UIAC_CONSOLE_COMMAND;
        init.m_consoleCommand = buffer.ParseWord();
        init.m_consoleCommandPlace = UIAnimCommand::DescribePlace(line, buffer);
    } else {
        QUIL_FAIL("UIAnimation",
                  "Syntax Error: in screen \"%s\", anim \"%s\", line %d of '%s': unknown init command type \"%s\"",
                  ParseBuffer::QuoteForMessage(m_screen->GetName()).c_str(),
                  ParseBuffer::QuoteForMessage(m_name).c_str(), line, buffer.GetName().c_str(),
                  ParseBuffer::QuoteForMessage(kind).c_str());
    }
    m_initCommands.push_back(std::move(command));
}

void UIAnimation::RunInitialization()
{
    // The reset has to come before the init commands, or it would undo what they set.
    if (!m_doNotResetWidgetsAtStart)
        m_screen->ResetAllWidgets();
    for (const std::unique_ptr<UIAnimCommand>& command : m_initCommands)
        command->ExecuteAtInit();
}

// Commands run in order of start time, so when two that overlap set the same property of a widget,
// the one that starts later decides the result.
void UIAnimation::ExecuteCommandsInTimePeriod(double t0, double t1)
{
    for (const std::unique_ptr<UIAnimCommand>& command : m_timedCommands) {
        const double end = command->m_duration == 0.0 ? command->m_startTime : command->GetEndTime();
        // The start is compared strictly and the end is not. A command at 1.0 without duration is
        // skipped in the step from 0.9 to 1.0, runs in the step from 1.0 to 1.1 and not after it.
        // One that ends at 1.5 still runs in a step from 1.4 to 1.6, where ExecuteAtTime holds it
        // at its end state.
        if (end >= t0 && command->m_startTime < t1)
            command->ExecuteAtTime(t1);
    }
}
