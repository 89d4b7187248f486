/*
 * Turns input events into edits of one command line, runs that line and draws it under the log.
 * ProcessInputEvent decides whether the console takes an event, then sends characters to
 * InsertCharacter and keys to ProcessKey, whose cases edit the line, browse the history, scroll or
 * complete a word. Edits by hand end the completion cycle first and then call
 * OnCommandLineChanged, which works out the word bounds that the cycling completion reads. Render
 * changes none of this state; it follows the log's print position, which the scrolling keys and
 * the wheel move.
 */
#include "console/DevConsoleSystem.h"

#include "console/CommandSubsystem.h"
#include "console/GameVarBool.h"
#include "console/GameVarStreamableType.h"
#include "core/AABB2.h"
#include "core/EngineGameVars.h"
#include "core/LogSystem.h"
#include "files/ParseBuffer.h"
#include "graphics/FontBitmap.h"
#include "graphics/FontSystem.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "input/InputChannel.h"
#include "input/InputEvent.h"
#include "input/InputSubsystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <vector>

template <>
void SubsystemBase<DevConsoleSystem>::SetDependencies()
{
    // Startup registers a callback with the input system, which therefore has to be up first. The
    // others are needed only once events or frames arrive.
    AddStartupRequirement(theInputSystem);
    AddUseRequirement(theCommandSystem);
    AddUseRequirement(theRenderer);
    AddUseRequirement(theFontSystem);
    AddUseRequirement(theGameRenderWindow);
}

namespace
{
// Read afresh at each use, so a new value counts from the next key. A lower depth shortens the
// history only when the next line is added to it.
GameVarUnsigned gv_commandHistoryDepth("CommandHistoryDepth", 20, GameVar::ARCHIVE);
GameVarInt gv_consoleMouseWheelScrollIncrement("ConsoleMouseWheelScrollIncrement", 4, GameVar::ARCHIVE);
GameVarInt gv_consoleKeyboardScrollStepSize("ConsoleKeyboardScrollStepSize", 8, GameVar::ARCHIVE);
GameVarBool gv_useUnixTabCompletion("UseUnixTabCompletion", false, GameVar::ARCHIVE);

// The most the cursor is ever put at, however long the line.
constexpr unsigned int MAXIMUM_CURSOR_POSITION = 99999;

const Rgba CONSOLE_ECHO_COLOUR(255, 220, 0, 255);
const Rgba CONSOLE_BACKGROUND_COLOUR(16, 24, 40, 216);
// In pixels of the picture.
constexpr float CONSOLE_TEXT_SIZE = 16.0f;
constexpr float CONSOLE_MARGIN = 6.0f;

// Uses the comparison of the case-insensitive strings, so completion ignores case just as the
// names of game variables do.
bool IsSameLetterIgnoringCase(char first, char second)
{
    return BasicCaseInsensitiveCharTraits<char>::eq(first, second);
}

// The spelling comes from the first text: "SoundOn" and "soundOff" give "SoundO".
std::string FindCommonLettersBetween(const std::string& first, const std::string& second)
{
    std::size_t length = 0;
    while (length < first.size() && length < second.size() && IsSameLetterIgnoringCase(first[length], second[length]))
        ++length;
    return first.substr(0, length);
}

std::string FindCommonLettersBetween(const std::vector<std::string>& texts)
{
    if (texts.empty())
        return {};
    std::string common = texts.front();
    // Each round can only shorten the common start, so an empty one ends the search early.
    for (std::size_t i = 1; i < texts.size() && !common.empty(); ++i)
        common = FindCommonLettersBetween(common, texts[i]);
    return common;
}

void PrintTabCompletionOption(const std::string& option)
{
    theLog->Printf(Rgba::LIGHTGREY, "  %s\n", option.c_str());
}

// A missing channel reads zero.
int ReadInputValue(InputDescription input)
{
    const std::shared_ptr<InputChannel>& channel =
        theInputSystem->GetInputChannel(input, PlatformInputSystem::DEVICEID_UNKNOWN);
    return channel ? channel->GetValue() : 0;
}

// Strips blanks only, not tabs: "exec  " gives "exec", and a text of nothing but blanks gives an
// empty string.
std::string WithoutTrailingSpaces(const std::string& text)
{
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}
}

Subsystem<DevConsoleSystem> theDevConsole("Developer Console System", UPDATE_QUEUE_SERVICES);

DevConsoleSystem::DevConsoleSystem() = default;

DevConsoleSystem::~DevConsoleSystem() = default;

void DevConsoleSystem::Startup()
{
    theInputSystem->RegisterHandlerCallback([this](const InputEvent& event) { return ProcessInputEvent(event); },
                                            nullptr);
}

// Returns true when the console has taken the event. While closed it looks only at a press of the
// tilde key; releases and repeats of that key pass through.
bool DevConsoleSystem::ProcessInputEvent(const InputEvent& event)
{
    const int input = event.GetData();
    if (!m_isOpen) {
        if (!event.IsType(InputEvent::PRESSED) || input != KeyTilde)
            return false;
        // The remote has Shift and Control channels of its own, never held: the
        // keyboard's count all the same.
        const bool shiftAndControl =
            theInputSystem->IsInputHeldOnAnyDevice(KeyShift) && theInputSystem->IsInputHeldOnAnyDevice(KeyControl);
        if (shiftAndControl || gv_developer.Get())
            m_isOpen = true;
        // Taken either way: the key that may open the console never reaches the game.
        return true;
    }

    // Text comes from character events, not from key presses. Only the low byte is kept, and
    // InsertCharacter drops whatever is not printable ASCII.
    if (event.IsType(InputEvent::CHARACTER)) {
        InsertCharacter(static_cast<char>(input & 0xFF));
        return true;
    }
    // The event names the wheel, but the amount is read from the MouseZ channel. A value of 1 with
    // the default increment of 4 moves the print position by -4, towards older lines.
    if (input == MouseWheel && (event.IsType(InputEvent::PRESSED) || event.IsType(InputEvent::RELEASED)))
        theLog->MoveLogPrintPosition(-ReadInputValue(MouseZ) * gv_consoleMouseWheelScrollIncrement.Get());
    // Repeats count as presses, so a held Backspace or arrow key keeps working. Releases do
    // nothing here.
    if (event.IsType(InputEvent::PRESSED) || event.IsType(InputEvent::REPEATED))
        ProcessKey(input);
    return true;
}

void DevConsoleSystem::ProcessKey(int input)
{
    switch (input) {
    case KeyTilde:
        // Closing keeps the line, the cursor and the place in the history, so all three are there
        // when the console opens again.
        m_isOpen = false;
        break;
    case KeyEscape:
        // Escape works in two steps: it empties a line that holds anything, and closes the console
        // only when the line is already empty.
        if (m_commandLine.empty()) {
            m_isOpen = false;
            break;
        }
        m_commandLine.clear();
        m_cursorPosition = 0;
        m_historyIndex = -1;
        EndCompletionCycle();
        OnCommandLineChanged();
        break;
    case KeyBack:
        BackspaceInCommandLine();
        break;
    case KeyTab:
        // A blank line has no word to complete. The check also ensures that
        // PerformUnixLikeTabCompletion, when reached by key, can look at the line's last
        // character.
        if (m_commandLine.find_first_not_of(' ') == std::string::npos)
            break;
        if (gv_useUnixTabCompletion.Get())
            PerformUnixLikeTabCompletion();
        else
            PerformQuilTabCompletion();
        break;
    case KeyReturn:
        EnterInCommandLine();
        break;
    case KeyUp:
        ShowOlderHistoryLine();
        break;
    case KeyLeft:
        // The position is unsigned, so stepping left from 0 would wrap to a huge value.
        if (m_cursorPosition > 0)
            --m_cursorPosition;
        // Moving the cursor ends the cycle without working out the word bounds again;
        // PerformQuilTabCompletion resets the fragment's end itself for this case.
        EndCompletionCycle();
        break;
    case KeyRight:
        if (m_cursorPosition < m_commandLine.size())
            ++m_cursorPosition;
        EndCompletionCycle();
        break;
    case KeyDown:
        ShowNewerHistoryLine();
        break;
    case KeyHome:
        m_cursorPosition = 0;
        EndCompletionCycle();
        break;
    case KeyEnd:
        PutCursorAtEndOfLine();
        EndCompletionCycle();
        break;
    case KeyPageUp:
        theLog->MoveLogPrintPosition(-gv_consoleKeyboardScrollStepSize.Get());
        break;
    case KeyPageDown:
        theLog->MoveLogPrintPosition(gv_consoleKeyboardScrollStepSize.Get());
        break;
    case KeyDelete:
        DeleteInCommandLine();
        break;
    default:
        break;
    }
}

void DevConsoleSystem::InsertCharacter(char character)
{
    // The console key's own characters never reach the line.
    if (character < ' ' || character > '~' || character == '`' || character == '~')
        return;
    if (m_commandLine.size() >= MAXIMUM_LINE_LENGTH) {
        if (!m_hasReportedFullLine)
            theLog->Printf(Rgba::YELLOW, "The console's line holds at most %u characters; the rest typed was dropped.\n",
                           MAXIMUM_LINE_LENGTH);
        m_hasReportedFullLine = true;
        return;
    }
    ClampCursorToLine();
    m_commandLine.insert(m_cursorPosition, 1, character);
    ++m_cursorPosition;
    EndCompletionCycle();
    OnCommandLineChanged();
}

// The string's insert and erase throw std::out_of_range for a position past the end, so the
// methods that edit at the cursor call this first.
void DevConsoleSystem::ClampCursorToLine()
{
    m_cursorPosition = std::min<unsigned int>(m_cursorPosition, m_commandLine.size());
}

// Removes the character before the cursor: "abc" with the cursor at 2 becomes "ac" with the cursor
// at 1. DeleteInCommandLine would remove the "c" instead and leave the cursor at 2.
void DevConsoleSystem::BackspaceInCommandLine()
{
    ClampCursorToLine();
    if (m_cursorPosition == 0 || m_commandLine.empty())
        return;
    m_commandLine.erase(m_cursorPosition - 1, 1);
    --m_cursorPosition;
    EndCompletionCycle();
    OnCommandLineChanged();
}

void DevConsoleSystem::DeleteInCommandLine()
{
    ClampCursorToLine();
    if (m_cursorPosition >= m_commandLine.size())
        return;
    m_commandLine.erase(m_cursorPosition, 1);
    EndCompletionCycle();
    OnCommandLineChanged();
}

void DevConsoleSystem::PutCursorAtEndOfLine()
{
    m_cursorPosition = std::min<unsigned int>(MAXIMUM_CURSOR_POSITION, m_commandLine.size());
}

// With three entries, the first Up shows entry 2, the next ones 1 and 0, and further ones stay at
// 0. The recalled entry replaces whatever was being typed, which is not kept. Editing a recalled
// line leaves the index alone, so Up goes on from the same place.
void DevConsoleSystem::ShowOlderHistoryLine()
{
    if (m_commandHistory.empty())
        return;
    if (m_historyIndex == -1)
        m_historyIndex = static_cast<int>(m_commandHistory.size()) - 1;
    else if (m_historyIndex > 0)
        --m_historyIndex;
    m_commandLine = m_commandHistory[m_historyIndex];
    PutCursorAtEndOfLine();
    EndCompletionCycle();
    OnCommandLineChanged();
}

void DevConsoleSystem::ShowNewerHistoryLine()
{
    if (m_commandHistory.empty() || m_historyIndex == -1)
        return;
    // Going down past the newest entry ends the browsing with an empty line.
    if (m_historyIndex >= static_cast<int>(m_commandHistory.size()) - 1) {
        m_commandLine.clear();
        m_cursorPosition = 0;
        m_historyIndex = -1;
    } else {
        ++m_historyIndex;
        m_commandLine = m_commandHistory[m_historyIndex];
        PutCursorAtEndOfLine();
    }
    EndCompletionCycle();
    OnCommandLineChanged();
}

void DevConsoleSystem::EnterInCommandLine()
{
    if (m_commandLine.find_first_not_of(' ') == std::string::npos) {
        m_isOpen = false;
        return;
    }
    // Only a repeat of the newest entry is left out; an older duplicate is stored again.
    if (m_commandHistory.empty() || m_commandHistory.back() != m_commandLine) {
        m_commandHistory.push_back(m_commandLine);
        // A loop, because the depth may have been lowered since the last entry: going from 20 to 5
        // removes 16 entries at once. A depth of 0 leaves the history empty.
        while (m_commandHistory.size() > gv_commandHistoryDepth.Get())
            m_commandHistory.pop_front();
    }
    // Removing entries from the front shifts the others, so an old index would no longer name the
    // same line.
    m_historyIndex = -1;

    // The line is copied and cleared before the command runs, so the console is ready for new
    // input even if the command throws.
    const std::string entered = m_commandLine;
    m_commandLine.clear();
    m_cursorPosition = 0;
    EndCompletionCycle();
    OnCommandLineChanged();

    theLog->Printf(CONSOLE_ECHO_COLOUR, "> %s\n", entered.c_str());
    // Someone who had scrolled back is brought down to the newest line, so that the echo is in
    // view.
    const int newest = theLog->GetHighestPrintLineNumber();
    if (theLog->m_printPosition < newest)
        theLog->MoveLogPrintPosition(newest - theLog->m_printPosition);
    // The command system passes on what a command raises; a typed line must
    // not take the game down with it.
    try {
        // std::bad_alloc derives from std::exception, so its handler has to come first to be
        // reached at all.
        theCommandSystem->ExecuteCommandString(entered);
    } catch (const std::bad_alloc&) {
        theLog->Printf(Rgba::RED, "ERROR: '%s' failed: there is not enough memory for it.\n", entered.c_str());
    } catch (const std::exception& e) {
        theLog->Printf(Rgba::RED, "ERROR: '%s' failed: %s\n", entered.c_str(), e.what());
    }
}

// Works out the bounds of the last word, leaving out trailing blanks: for "exec def " the word
// starts at 5, and both the line's end and the fragment's end are 8. The fragment is the part the
// user typed. It is shorter than the word only while a cycle has put a candidate in its place.
// This reads the cycle's anchor, so a caller that ends the cycle must do so first.
void DevConsoleSystem::OnCommandLineChanged()
{
    if (m_commandLine.empty())
        m_hasReportedFullLine = false;
    const std::string trimmed = WithoutTrailingSpaces(m_commandLine);
    const std::size_t lastSpace = trimmed.rfind(' ');
    m_completionWordStart = lastSpace == std::string::npos ? 0 : static_cast<unsigned int>(lastSpace + 1);
    m_completionLineEnd = static_cast<unsigned int>(trimmed.size());
    m_completionFragmentEnd = m_completionLineEnd;
    if (IsCompletionCycleRunning() && m_completionCycleAnchor < m_completionLineEnd)
        m_completionFragmentEnd = m_completionCycleAnchor;
}

// Completes the last word, wherever the cursor stands, and steps through the candidates on
// repeated Tabs. Say "so" matches "sound" and "source": the first Tab sets the anchor to 2, writes
// "sound " and lists both. OnCommandLineChanged then puts the fragment's end back at 2, so the
// next Tab searches for "so" again, finds "sound" on the line and writes "source ". A third Tab
// wraps round to "sound ".
void DevConsoleSystem::PerformQuilTabCompletion()
{
    if (!IsCompletionCycleRunning())
        m_completionFragmentEnd = m_completionLineEnd;
    if (m_completionWordStart == 0 && m_completionFragmentEnd == m_completionWordStart)
        return;

    const std::string lastWord = m_commandLine.substr(m_completionWordStart, m_completionLineEnd - m_completionWordStart);
    const std::string fragment =
        m_commandLine.substr(m_completionWordStart, m_completionFragmentEnd - m_completionWordStart);
    // The head stops at the fragment's end, so a candidate inserted by an earlier Tab does not
    // narrow the search.
    const std::string head = m_commandLine.substr(0, m_completionFragmentEnd);

    ParseBuffer headBuffer(head, "unnamed", ParseBuffer::REPORT_EXCEPTION);
    const std::string commandName = headBuffer.ParseContiguousString();
    // True for "exec ", where the trimmed end is 4 and the size 5: the word is finished and an
    // argument is wanted. While a candidate stands in for the fragment the two ends differ, so the
    // blank added after it does not count.
    const bool hasTrailingSpace =
        m_completionLineEnd == m_completionFragmentEnd && m_completionLineEnd != m_commandLine.size();

    std::vector<std::string> candidates;
    // "exec de" asks the command "exec" to complete "de", while "ex" is matched against the known
    // command names.
    if (m_completionWordStart != 0 || hasTrailingSpace) {
        const std::string argumentText =
            WithoutTrailingSpaces(headBuffer.ParseStringToToken("", ParseBuffer::SKIP_WHITESPACE));
        candidates = theCommandSystem->HandleCustomTabCompletion(commandName, argumentText);
    } else {
        candidates = theCommandSystem->BuildMatchingCommandList(fragment);
    }

    if (candidates.empty()) {
        EndCompletionCycle();
        return;
    }
    const std::string lineStart = m_commandLine.substr(0, m_completionWordStart);
    if (candidates.size() == 1) {
        m_commandLine = lineStart + candidates.front() + " ";
        EndCompletionCycle();
        PutCursorAtEndOfLine();
    } else if (!IsCompletionCycleRunning()) {
        // Taken before the line changes, since PutCursorAtEndOfLine moves the cursor behind the
        // inserted candidate.
        m_completionCycleAnchor = m_cursorPosition;
        // After a trailing blank the candidate is added as a new word; otherwise it replaces the
        // fragment.
        if (!hasTrailingSpace)
            m_commandLine.resize(m_completionWordStart);
        m_commandLine += candidates.front() + " ";
        PutCursorAtEndOfLine();
        theLog->Printf(Rgba::WHITE,
                       "Can TAB-complete the command-fragment \"%s\" to any of the %d following commands and/or game "
                       "variable names:\n",
                       lastWord.c_str(), static_cast<int>(candidates.size()));
        for (const std::string& candidate : candidates)
            PrintTabCompletionOption(candidate);
    } else {
        const auto current = std::find_if(candidates.begin(), candidates.end(), [&](const std::string& candidate) {
            return BasicCaseInsensitiveString<>(candidate) == BasicCaseInsensitiveString<>(lastWord);
        });
        // If the word on the line is no longer among the candidates, the line stays as it is.
        if (current != candidates.end()) {
            const auto next = current + 1 == candidates.end() ? candidates.begin() : current + 1;
            m_commandLine = lineStart + *next + " ";
            PutCursorAtEndOfLine();
        }
    }
    OnCommandLineChanged();
}

// Extends the last word by the letters that all candidates share. With "exec" and "exit" as
// candidates, "e" becomes "ex"; another Tab adds nothing and lists both. A single candidate is
// written out whole, with no blank after it.
void DevConsoleSystem::PerformUnixLikeTabCompletion()
{
    ParseBuffer lineBuffer(m_commandLine, "unnamed", ParseBuffer::REPORT_EXCEPTION);
    const std::string commandName = lineBuffer.ParseContiguousString();
    std::vector<std::string> candidates;
    // Nothing after the first word and no blank behind it means that the command's name is still
    // being typed; "exec " already asks for arguments.
    if (lineBuffer.AdvanceToNextToken() == '\0' && m_commandLine.back() != ' ') {
        candidates = theCommandSystem->BuildMatchingCommandList(commandName);
    } else {
        const std::string argumentText = lineBuffer.ParseStringToToken("", ParseBuffer::SKIP_WHITESPACE);
        candidates = theCommandSystem->HandleCustomTabCompletion(commandName, argumentText);
    }
    if (candidates.empty())
        return;

    const std::string common = FindCommonLettersBetween(candidates);
    const std::size_t previousLength = m_commandLine.size();
    // Everything up to and including the last blank is kept, and only the word after it is
    // replaced.
    const std::size_t lastSpace = m_commandLine.rfind(' ');
    if (lastSpace != std::string::npos)
        m_commandLine = m_commandLine.substr(0, lastSpace + 1) + common;
    else
        m_commandLine = common;
    // An unchanged length means that the shared letters were already there, so the choices are
    // shown instead.
    if (candidates.size() >= 2 && m_commandLine.size() == previousLength) {
        theLog->Printf(Rgba::WHITE, "TAB-Complete:");
        for (const std::string& candidate : candidates)
            PrintTabCompletionOption(candidate);
    }
    PutCursorAtEndOfLine();
}

void DevConsoleSystem::Render() const
{
    // These three are used through their pointers below, so nothing is drawn until all of them are
    // ready.
    if (!m_isOpen || !theRenderer.IsReady() || !theFontSystem.IsReady() || !theGameRenderWindow.IsReady())
        return;
    const FontBitmap& font = *theFontSystem->GetEngineFont();
    const Vector2 picture = theGameRenderWindow->GetSizeFloat();
    // Whatever view the frame used before, the console is laid out in pixels over the whole
    // picture.
    theRenderer->ResetViewportAndScissor();
    theRenderer->SetCoordinateSystem2d(AABB2(0.0f, 0.0f, picture.x, picture.y));
    // Rounded down to a whole pixel: a picture 721 high gives a panel of 360.
    const float panelBottom = std::floor(picture.y * 0.5f);
    theRenderer->DrawAABB2d(Vector2(0.0f, 0.0f), Vector2(picture.x, panelBottom), CONSOLE_BACKGROUND_COLOUR, true);

    // Laid out from the panel's bottom upwards: with the panel ending at 360, the command line
    // starts at 338 and the log's lowest row ends at 332.
    const float commandTop = panelBottom - CONSOLE_MARGIN - CONSOLE_TEXT_SIZE;
    theRenderer->XYPrintString(Vector2(CONSOLE_MARGIN, commandTop), UnicodeString("> " + m_commandLine), font,
                               Rgba::WHITE, CONSOLE_TEXT_SIZE, 0.0f);
    const std::size_t cursor = std::min<std::size_t>(m_cursorPosition, m_commandLine.size());
    // The prompt is measured along with the text, so the cursor lands behind the same characters
    // that were drawn.
    const UnicodeString beforeCursor("> " + m_commandLine.substr(0, cursor));
    const float cursorLeft = CONSOLE_MARGIN + font.CalcStringRenderSize(beforeCursor, CONSOLE_TEXT_SIZE).x;
    // The cursor is an underline 8 pixels wide and 2 high, at the bottom of the text row.
    theRenderer->DrawAABB2d(Vector2(cursorLeft, commandTop + CONSOLE_TEXT_SIZE - 2.0f),
                            Vector2(cursorLeft + CONSOLE_TEXT_SIZE * 0.5f, commandTop + CONSOLE_TEXT_SIZE),
                            Rgba::WHITE, true);

    // The line at the print position lowest, older ones above it; the ring
    // of lines wraps once it is full. A line wider than the picture goes on
    // over as many rows as it needs. Above the newest, only whole lines
    // show: one that would reach above the picture's top is left for Page
    // Up.
    const float textWidth = picture.x - 2.0f * CONSOLE_MARGIN;
    const int held = theLog->GetLinesHeld();
    int index = theLog->m_printPosition;
    int shown = 0;
    // Each held line is drawn at most once, even when the ring wraps. From 332, rows of 16 leave
    // space for 20 single-row lines; the next would start at -4 and ends the loop.
    for (float bottom = commandTop - CONSOLE_MARGIN; bottom > 0.0f && shown < held; ++shown, --index) {
        if (index < 0) {
            // Until the ring is full there is nothing older behind slot 0.
            if (held < LogSystem::MAXIMUM_LINES)
                break;
            // In a full ring the line before slot 0 is in the last slot, so -1 becomes
            // MAXIMUM_LINES - 1.
            index += LogSystem::MAXIMUM_LINES;
        }
        const LogSystemLine line = theLog->GetLine(index);
        const UnicodeString text(line.m_text);
        // At least one row, so an empty line still takes up space and the loop keeps moving
        // upwards.
        const float height =
            std::max(CONSOLE_TEXT_SIZE, font.CalcStringWordWrappedHeight(text, textWidth, CONSOLE_TEXT_SIZE));
        const float top = bottom - height;
        // The first line is drawn even when it is too tall, since otherwise a very long one would
        // leave the log area empty.
        if (top < 0.0f && shown > 0)
            break;
        theRenderer->PrintStringWordWrapped(AABB2(CONSOLE_MARGIN, top, CONSOLE_MARGIN + textWidth, bottom), text,
                                            line.m_colour, CONSOLE_TEXT_SIZE, font, HALIGN_LEFT,
                                            VALIGN_TOP);
        bottom = top;
    }
}
