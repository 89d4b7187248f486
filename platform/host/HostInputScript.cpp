#include "platform/host/HostInputScript.h"

#include "core/StringUtils.h"
#include "input/InputDescription.h"
#include "platform/host/HostKeyRouter.h"
#include "platform/host/HostKeyboard.h"
#include "platform/host/HostRemote.h"
#include "platform/host/HostSDLInput.h"
#include "platform/host/HostTimeBase.h"
#include "platform/host/OSReport.h"
#include "platform/host/WPAD.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

namespace
{
// Gives 0 for an unknown name, which ParseLine takes as a refusal.
uint32_t GetButtonMask(const std::string& name)
{
    static const struct
    {
        const char* name;
        uint32_t mask;
    } s_buttons[] = {
        {"A", WPAD_BUTTON_A},       {"B", WPAD_BUTTON_B},         {"Up", WPAD_BUTTON_UP},
        {"Down", WPAD_BUTTON_DOWN}, {"Left", WPAD_BUTTON_LEFT},   {"Right", WPAD_BUTTON_RIGHT},
        {"Plus", WPAD_BUTTON_PLUS}, {"Minus", WPAD_BUTTON_MINUS}, {"1", WPAD_BUTTON_1},
        {"2", WPAD_BUTTON_2},       {"Home", WPAD_BUTTON_HOME},   {"Z", WPAD_BUTTON_Z},
        {"C", WPAD_BUTTON_C},
    };
    for (const auto& button : s_buttons) {
        if (stricmp(name, button.name) == 0)
            return button.mask;
    }
    return 0;
}

// Reads a whole word as a number; false for "1x" or an empty word.
template <class T>
bool ReadNumber(const std::string& word, T& value)
{
    std::istringstream stream(word);
    stream >> value;
    // The stream is tested before the peek, because peeking at the end of the word would itself
    // set the fail bit. For "1x" the read succeeds, but the peek finds the "x"; a number too large
    // for T fails the read.
    return !word.empty() && stream && stream.peek() == std::char_traits<char>::eof();
}

// NaN fails both comparisons.
bool IsPointerCoordinate(float value)
{
    return value >= -HostInputScript::MAXIMUM_POINTER && value <= HostInputScript::MAXIMUM_POINTER;
}

// UTF-8 characters: every byte but the continuation bytes starts one.
size_t CountCharacters(const std::string& utf8Text)
{
    // The two bytes C3 A9 make one character: C3 masked gives C0 and counts, A9 masked gives 80
    // and does not.
    return static_cast<size_t>(std::count_if(utf8Text.begin(), utf8Text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

// "in"/"on" → 1, "out"/"off" → 0, anything else -1.
int ReadSwitch(const std::string& word, const char* on, const char* off)
{
    if (stricmp(word, on) == 0)
        return 1;
    if (stricmp(word, off) == 0)
        return 0;
    return -1;
}
}

bool HostInputScript::LoadFile(const std::string& path)
{
    m_name = path;
    // A folder opens, and reads as nothing at all.
    std::error_code folderError;
    if (std::filesystem::is_directory(path, folderError)) {
        Report("Input script " + path + " is a folder, not a file; it is not played");
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Report("Input script " + path + " cannot be read");
        return false;
    }
    const auto refuse = [&](const std::string& size) {
        Report("Input script " + path + " is " + size + " bytes, more than the " + std::to_string(MAXIMUM_SIZE) +
               " an input script may hold; it is not played");
        return false;
    };
    // A regular file is measured first; a pipe (a script fed by another
    // program) can only be read up to the limit.
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        const uintmax_t size = std::filesystem::file_size(path, error);
        // If the size cannot be had, the file is still let through, since the loop below applies
        // the limit too.
        if (!error && size > MAXIMUM_SIZE)
            return refuse(std::to_string(size));
    }
    // The limit keeps a script well inside memory; should memory still run
    // out, the script is reported as unreadable rather than ending the
    // program.
    try {
        std::string text;
        char buffer[4096];
        // The last block is usually short: read then fails, but gcount still tells how many bytes
        // came. A file of 5000 bytes gives 4096, then 904 from a failed read, then 0, which ends
        // the loop.
        while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
            text.append(buffer, static_cast<size_t>(file.gcount()));
            if (text.size() > MAXIMUM_SIZE)
                return refuse("over " + std::to_string(MAXIMUM_SIZE));
        }
        LoadText(text, path);
    } catch (const std::bad_alloc&) {
        // Drops the lines read so far, so that no half script plays, and does so before the report
        // needs memory of its own.
        m_actions.clear();
        m_actions.shrink_to_fit();
        Report("Input script " + path + " cannot be read: not enough memory");
        return false;
    }
    // True even when single lines were refused; those are reported and left out.
    return true;
}

void HostInputScript::LoadText(const std::string& text, const std::string& name)
{
    // Resets what Append and Advance keep, but not m_errors, so earlier reports still count
    // towards the limit. m_startTicks needs no reset, as Advance sets it while m_started is false.
    m_name = name;
    m_actions.clear();
    // A line gives at most one action; the 1 is for a last line without a newline.
    m_actions.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    m_next = 0;
    m_dropped = 0;
    m_started = false;
    m_resumedTicks = 0;
    m_lineNumber = 0;
    m_lastTicks = -1;
    Append(text);
}

void HostInputScript::Append(const std::string& text)
{
    // Let go once they are at least half of those held: each is moved at
    // most once more.
    if (m_next > 0 && m_next * 2 >= m_actions.size()) {
        // With 10 held and 4 applied nothing is let go; with 5 applied, those 5 go, m_dropped
        // grows by 5 and m_next returns to 0. The sum of the two stays the same, which GetProgress
        // relies on.
        m_actions.erase(m_actions.begin(), m_actions.begin() + static_cast<std::ptrdiff_t>(m_next));
        m_dropped += m_next;
        m_next = 0;
    }
    // Each call begins a new line, so a line split over two calls would be read as two. A newline
    // at the very end does not make a further empty line, as start then equals the size.
    for (size_t start = 0; start < text.size();) {
        ++m_lineNumber;
        const size_t end = std::min(text.find('\n', start), text.size());
        Action action;
        const std::string error = ParseLine(text.substr(start, end - start), action);
        // No error with the time still at -1 means a blank or comment line. m_lastTicks moves only
        // for lines that read, so a refused line does not hold back the times after it.
        if (!error.empty())
            Report("Input script " + m_name + ", line " + std::to_string(m_lineNumber) + ": " + error);
        else if (action.ticks >= 0) {
            m_lastTicks = action.ticks;
            m_actions.push_back(std::move(action));
        }
        start = end + 1;
    }
}

// Meaningful only after the first Advance has set m_startTicks. In a resumed run the result
// includes the time played before the restart.
double HostInputScript::GetSeconds(int64_t ticks) const
{
    return static_cast<double>(ticks - m_startTicks) / static_cast<double>(HostTimeBase::TICKS_PER_SECOND);
}

std::string HostInputScript::GetProgress(int64_t ticks) const
{
    // The count of actions played, then the script time in ticks: 5 dropped and 2 applied, 300
    // ticks after the start, give "7 300". Before the first Advance the resumed time is passed on
    // unchanged, so a second restart that early loses nothing.
    return std::to_string(m_dropped + m_next) + " " + std::to_string(m_started ? ticks - m_startTicks : m_resumedTicks);
}

bool HostInputScript::Resume(const std::string& progress)
{
    std::istringstream words(progress);
    size_t next = 0;
    int64_t ticks = 0;
    std::string extra;
    // Nothing is changed until the whole text has passed. A count equal to the number of actions
    // is accepted: that script had finished.
    if (!(words >> next >> ticks) || words >> extra || next > m_actions.size() || ticks < 0) {
        Report("Input script " + m_name + ": the progress \"" + progress +
               "\" handed over by the restart does not read; the script plays from its start");
        return false;
    }
    m_next = next;
    m_resumedTicks = ticks;
    return true;
}

std::string HostInputScript::ParseLine(const std::string& line, Action& action) const
{
    // The comment is cut off before anything else, so typed text cannot contain "#" either.
    const std::string content = line.substr(0, line.find('#'));
    std::istringstream words(content);
    std::string timeWord;
    action.ticks = -1;
    if (!(words >> timeWord))
        return {};
    double seconds = 0.0;
    if (!ReadNumber(timeWord, seconds) || !std::isfinite(seconds) || seconds < 0.0 || seconds > MAXIMUM_SECONDS)
        return "\"" + timeWord + "\" is not a time in seconds";
    // Rounded to the nearest tick, since a time such as 0.1 has no exact binary form. An equal
    // time passes the check below, which lets several actions share one frame.
    const int64_t ticks = std::llround(seconds * HostTimeBase::TICKS_PER_SECOND);
    if (ticks < m_lastTicks)
        return "the time goes back before the previous line's";

    std::string verb, first, second, extra;
    // Words that are missing stay empty, and the three flags rest on that. "press A B" fills
    // second, so oneArgument is false and the line is refused.
    words >> verb >> first >> second >> extra;
    const bool noArgument = first.empty();
    const bool oneArgument = !first.empty() && second.empty();
    const bool twoArguments = !second.empty() && extra.empty();
    if (stricmp(verb, "pointer") == 0) {
        if (oneArgument && stricmp(first, "off") == 0) {
            action.kind = Action::POINTER_OFF;
        } else if (twoArguments && ReadNumber(first, action.x) && ReadNumber(second, action.y) &&
                   IsPointerCoordinate(action.x) && IsPointerCoordinate(action.y)) {
            action.kind = Action::POINTER;
        } else {
            const std::string bound = std::to_string(static_cast<int>(MAXIMUM_POINTER));
            return "pointer takes \"off\" or two numbers from -" + bound + " to " + bound;
        }
    } else if (stricmp(verb, "press") == 0 || stricmp(verb, "release") == 0) {
        action.kind = stricmp(verb, "press") == 0 ? Action::PRESS : Action::RELEASE;
        // A wrong number of arguments and an unknown button both end as 0, so one check covers
        // them.
        action.value = oneArgument ? GetButtonMask(first) : 0;
        if (!action.value)
            return verb + " takes one remote button: A B Up Down Left Right Plus Minus 1 2 Home Z C";
    } else if (stricmp(verb, "nunchuk") == 0 || stricmp(verb, "remote") == 0) {
        const bool nunchuk = stricmp(verb, "nunchuk") == 0;
        const int on = oneArgument ? ReadSwitch(first, nunchuk ? "in" : "on", nunchuk ? "out" : "off") : -1;
        if (on < 0)
            return nunchuk ? "nunchuk takes \"in\" or \"out\"" : "remote takes \"on\" or \"off\"";
        action.kind = nunchuk ? Action::NUNCHUK : Action::REMOTE;
        action.value = static_cast<uint32_t>(on);
    } else if (stricmp(verb, "key") == 0) {
        int code = 0;
        const int press = ReadSwitch(first, "press", "release");
        // The range is tested by key names but the message spells out its numbers, so they must be
        // changed together.
        if (!twoArguments || press < 0 || !ReadNumber(second, code) || code < KeyTilde || code > KeyAlt)
            return "key takes \"press\" or \"release\" and an input code from 13 to 109";
        action.kind = press ? Action::KEY_PRESS : Action::KEY_RELEASE;
        action.value = static_cast<uint32_t>(code);
    } else if (stricmp(verb, "text") == 0) {
        // Taken from the line rather than from the split words, to keep the spaces inside the
        // text. The time before it is a number, so the first match of the verb is the verb itself.
        const size_t start = content.find_first_not_of(" \t", content.find(verb) + verb.size());
        const size_t end = content.find_last_not_of(" \t\r");
        // In "4.0 text" with a carriage return after it, start is 8, the return, and end is 7, the
        // last "t": there is no text.
        if (start == std::string::npos || end < start)
            return "text takes the text to type";
        action.kind = Action::TEXT;
        action.text = content.substr(start, end - start + 1);
        if (CountCharacters(action.text) > HostKeyboard::MAXIMUM_CHARACTERS)
            return "text takes at most " + std::to_string(HostKeyboard::MAXIMUM_CHARACTERS) +
                   " characters, as many as the keyboard takes in a frame";
    } else if (stricmp(verb, "focus") == 0) {
        const int gained = oneArgument ? ReadSwitch(first, "gained", "lost") : -1;
        if (gained < 0)
            return "focus takes \"lost\" or \"gained\"";
        action.kind = Action::FOCUS;
        action.value = static_cast<uint32_t>(gained);
    } else if (stricmp(verb, "close") == 0) {
        if (!noArgument)
            return "close takes nothing";
        action.kind = Action::CLOSE;
    } else {
        return verb.empty() ? "an action must follow the time" : "unknown action \"" + verb + "\"";
    }
    // Set last, so an action that was refused part way keeps -1.
    action.ticks = ticks;
    return {};
}

void HostInputScript::Advance(int64_t ticks)
{
    if (!m_started) {
        m_started = true;
        // Sets the start back by the time already played: at reading 1000 with 300 resumed it is
        // 700, and the script time is 300 at once.
        m_startTicks = ticks - m_resumedTicks;
    }
    // A late call applies every overdue action in order. m_next is already past the action while
    // Apply runs, so progress asked for meanwhile counts it as played. Apply holds a reference
    // into m_actions, so nothing it sets off may append to the script.
    while (m_next < m_actions.size() && m_actions[m_next].ticks <= ticks - m_startTicks)
        Apply(m_actions[m_next++]);
}

void HostInputScript::Apply(const Action& action)
{
    HostRemote& remote = HostRemote::Get();
    switch (action.kind) {
    case Action::POINTER: remote.SetPointer(action.x, action.y); break;
    case Action::POINTER_OFF: remote.SetPointerOffPicture(); break;
    case Action::PRESS: remote.Press(action.value); break;
    case Action::RELEASE: remote.Release(action.value); break;
    case Action::NUNCHUK: remote.SetDeviceType(action.value ? WPAD_DEV_FREESTYLE : WPAD_DEV_CORE); break;
    case Action::REMOTE: remote.SetConnected(action.value != 0); break;
    case Action::KEY_PRESS: {
        // As a real key does: the press, then the character it types.
        HostKeyRouter& router = HostKeyRouter::Get();
        router.Press(static_cast<int>(action.value));
        // A key that types no character gives 0, and then only the press is passed on.
        if (const char typed = router.GetTypedCharacter(static_cast<int>(action.value)))
            HostKeyboard::Get().Type(std::string(1, typed));
        break;
    }
    case Action::KEY_RELEASE: HostKeyRouter::Get().Release(static_cast<int>(action.value)); break;
    case Action::TEXT: HostKeyboard::Get().Type(action.text); break;
    case Action::FOCUS:
        // Without a window the action is reported and passed over; the script goes on.
        if (!HostSDLInput::RequestFocusChange(action.value != 0))
            Report("Input script " + m_name + ": there is no window to focus");
        break;
    case Action::CLOSE:
        if (!HostSDLInput::RequestClose())
            Report("Input script " + m_name + ": there is no window to close");
        break;
    }
}

void HostInputScript::Report(const std::string& message)
{
    if (m_errors.size() > MAXIMUM_REPORTS)
        return;
    // The first 100 messages are kept as they are, the 101st is replaced by the closing note, and
    // the test above then drops the rest.
    m_errors.push_back(m_errors.size() < MAXIMUM_REPORTS
                           ? message
                           : "Input script " + m_name + ": further errors are not reported");
    OSReport("%s\n", m_errors.back().c_str());
}
