/*
 * Turns input codes into console commands by way of three maps: name to code, code to name, and
 * code to bind. The bind commands and the lines of the saved file both arrive at Command_Bind,
 * which parses them and passes the result to CreateBind. ProcessInputEvent reads the same table
 * through FindConsoleCommandFromInput and hands the string to the command system. The name maps
 * have to be built before the first bind is made, because CreateBind refuses a name it cannot
 * find.
 */
#include "console/BindSystem.h"

#include "console/CommandSubsystem.h"
#include "console/ConfigFileLoader.h"
#include "console/SyntaxErrorReport.h"
#include "core/EngineGameVars.h"
#include "core/LogSystem.h"
#include "files/ParseBuffer.h"
#include "files/QuilFileText.h"
#include "files/QuilPath.h"
#include "files/SyntaxErrorException.h"
#include "input/InputEvent.h"

#include <exception>
#include <new>

template <>
void SubsystemBase<BindSystem>::SetDependencies()
{
    // The saved binds are console lines and a bound string is executed by the command system, so
    // neither would work without it.
    AddStartupRequirement(theCommandSystem);
    AddOptionalStartupRequirement(theConfigFileLoader);
}

namespace
{
// Shared by the keeper that runs the file and by the save at shutdown, so both work on the same
// file.
const QuilPath BIND_SAVE_FILE("UserDataPath", BasicPath<>("Binds.cfg"));

// One row per name. A code may appear in several rows, but a name should appear once, without
// regard to case, since only its first row would count.
struct InputNameEntry
{
    InputDescription code;
    const char* name;
};

// In ascending order of code, a code's names side by side. Code 82 (keypad 9,
// which the keyboard delivers) is named too, so that every keypad key binds.
const InputNameEntry INPUT_NAME_TABLE[] = {
    {1, "MouseX"}, {2, "MouseY"}, {3, "MouseZ"}, {4, "MouseWheel"},
    {5, "MouseButton0"}, {5, "MouseButtonLeft"}, {6, "MouseButton1"}, {6, "MouseButtonRight"},
    {7, "MouseButton2"}, {7, "MouseButtonMiddle"}, {8, "MouseButton3"}, {9, "MouseButton4"},
    {10, "MouseButton5"}, {11, "MouseButton6"}, {12, "MouseButton7"},
    {13, "~"}, {13, "`"}, {13, "Tilde"}, {14, "Esc"}, {14, "Escape"},
    {15, "1"}, {16, "2"}, {17, "3"}, {18, "4"}, {19, "5"}, {20, "6"}, {21, "7"}, {22, "8"}, {23, "9"},
    {24, "0"}, {25, "-"}, {26, "="}, {27, "Back"}, {28, "Tab"},
    {29, "Q"}, {30, "W"}, {31, "E"}, {32, "R"}, {33, "T"}, {34, "Y"}, {35, "U"}, {36, "I"}, {37, "O"},
    {38, "P"}, {39, "["}, {40, "]"}, {41, "Return"}, {41, "Enter"},
    {42, "A"}, {43, "S"}, {44, "D"}, {45, "F"}, {46, "G"}, {47, "H"}, {48, "J"}, {49, "K"}, {50, "L"},
    {51, ";"}, {52, "'"}, {53, "\\"},
    {54, "Z"}, {55, "X"}, {56, "C"}, {57, "V"}, {58, "B"}, {59, "N"}, {60, "M"},
    {61, ","}, {62, "."}, {63, "/"}, {64, "Space"}, {65, "Caps"}, {65, "CapsLock"},
    {66, "F1"}, {67, "F2"}, {68, "F3"}, {69, "F4"}, {70, "F5"}, {71, "F6"}, {72, "F7"}, {73, "F8"},
    {74, "F9"}, {75, "F10"}, {76, "F11"}, {77, "F12"},
    {78, "Num"}, {78, "NumLock"}, {79, "Scroll"}, {79, "ScrollLock"},
    {80, "Numpad7"}, {81, "Numpad8"}, {82, "Numpad9"}, {83, "Numpad*"}, {84, "Numpad-"}, {85, "Numpad4"},
    {86, "Numpad5"}, {87, "Numpad6"}, {88, "Numpad+"}, {89, "Numpad1"}, {90, "Numpad2"}, {91, "Numpad3"},
    {92, "Numpad0"}, {93, "Numpad."}, {94, "NumpadEnter"}, {95, "Numpad/"},
    {96, "Up"}, {97, "Left"}, {98, "Right"}, {99, "Down"}, {100, "Pause"}, {101, "Home"}, {102, "End"},
    {103, "PageUp"}, {104, "PageDown"}, {105, "Insert"}, {106, "Delete"}, {107, "Shift"},
    {108, "Control"}, {108, "Ctrl"}, {109, "Alt"},
    {110, "DPadUp"}, {111, "DPadDown"}, {112, "DPadLeft"}, {113, "DPadRight"},
    {114, "FrontLeftTop"}, {114, "LeftShoulder"}, {115, "FrontLeftBottom"}, {115, "LeftTrigger"},
    {116, "FrontRightTop"}, {116, "RightShoulder"}, {117, "FrontRightBottom"}, {117, "RightTrigger"},
    {118, "ButtonLeftThumb"}, {119, "ButtonRightThumb"},
    {120, "LeftStickXAxis"}, {121, "LeftStickYAxis"}, {122, "RightStickXAxis"}, {123, "RightStickYAxis"},
    {124, "GamepadButton0"}, {124, "GamepadButtonX"},
    {125, "GamepadButton1"}, {125, "GamepadButtonY"}, {125, "GamepadButtonSquare"},
    {126, "GamepadButton2"}, {126, "GamepadButtonA"}, {126, "GamepadButtonTriangle"},
    {127, "GamepadButton3"}, {127, "GamepadButtonB"}, {127, "GamepadButtonCircle"},
    {130, "GamepadButtonSelect"}, {130, "GamepadButtonBack"}, {131, "GamepadButtonStart"},
};

void BindUsage()
{
    theLog->Printf("Usage:");
    theLog->Printf(">> bind [?] <inputStringDescription> <consoleCommand>");
    theLog->Printf(">>>> where <inputStringDescription> is a string describing the input key, i.e. 'A', "
                   "'LeftMouseButton'");
    theLog->Printf(">>>> where <consoleCommand> is a valid console command with as many args as you want, or empty "
                   "to clear the binding");
    theLog->Printf(">>>> use '?' to query the value of a binding");
}

// The length is checked first so that the comparison cannot read past the end of a shorter name.
// An empty prefix matches every name.
bool BeginsWithIgnoringCase(const BasicCaseInsensitiveString<>& name, const std::string& prefix)
{
    return name.size() >= prefix.size() &&
           BasicCaseInsensitiveCharTraits<char>::compare(name.data(), prefix.data(), prefix.size()) == 0;
}
}

Subsystem<BindSystem> theBindSystem("Bind System", UPDATE_QUEUE_SERVICES);

// The three commands share one handler and one completion and differ only in the flags they pass.
// Their lambdas hold this object's address, which is one reason it must not be copied.
BindSystem::BindSystem()
    : m_bindCommand(
          "bind",
          [this](const std::string& arguments) { Command_Bind(arguments, FLAG_ARCHIVE, FLAG_ALWAYS_ACTIVE); },
          [this](const std::string& text) { return BindCustomTabCompletion(text); },
          "Bind a key to a console command (archives to bind file).", ""),
      m_bindUnarchiveCommand(
          "bindunarchive",
          [this](const std::string& arguments) { Command_Bind(arguments, FLAG_DONT_ARCHIVE, FLAG_ALWAYS_ACTIVE); },
          [this](const std::string& text) { return BindCustomTabCompletion(text); },
          "Bind a key to a console command (does not archive to bind file).", ""),
      m_bindDevCommand(
          "binddev",
          [this](const std::string& arguments) { Command_Bind(arguments, FLAG_DONT_ARCHIVE, FLAG_DEVELOPER_ONLY); },
          [this](const std::string& text) { return BindCustomTabCompletion(text); },
          "Bind a key to a console command that only works when in developer mode (does not archive to bind "
          "file).",
          ""),
      m_bindFile(BIND_SAVE_FILE)
{
}

BindSystem::~BindSystem() = default;

void BindSystem::Startup()
{
    // Has to come before the bind file runs, or each name in that file would be unknown and its
    // bind refused.
    BuildInputDescriptionStringLookupTable();
}

void BindSystem::ThreadedLoadAfterStartup()
{
    m_bindFile.Run();
}

void BindSystem::Shutdown()
{
    m_bindFile.Run();
    // The keeper decides whether the file may be written; when it says no, the file on disk is
    // left alone.
    if (m_bindFile.PrepareToWrite())
        SaveBinds(BIND_SAVE_FILE);
}

// Builds the forward map from the table and then the reverse map from the forward one. For code 5
// the walk meets "MouseButton0" and then "MouseButtonLeft", so the second overwrites the first and
// is the name that gets saved. Both maps are cleared first, so a repeated call starts afresh.
void BindSystem::BuildInputDescriptionStringLookupTable()
{
    MutexLock lock(m_tablesMutex);
    m_inputDescriptionsByName.clear();
    m_inputNamesByDescription.clear();
    for (const InputNameEntry& entry : INPUT_NAME_TABLE)
        m_inputDescriptionsByName.emplace(entry.name, entry.code);
    // The walk in key order leaves each code under the name that sorts last.
    for (const auto& [name, code] : m_inputDescriptionsByName)
        m_inputNamesByDescription[code] = name.GetAsString();
}

InputDescription BindSystem::FindInputDescription(const std::string& inputName) const
{
    MutexLock lock(m_tablesMutex);
    const auto found = m_inputDescriptionsByName.find(inputName);
    return found == m_inputDescriptionsByName.end() ? UNKNOWN_INPUT_DESCRIPTION : found->second;
}

// Handles three forms: no arguments prints the usage, "? A" prints the bind of A, and a name
// followed by a command makes a bind. Both A "say hi" and A say hi bind the command say hi, and A
// "" clears the bind.
void BindSystem::Command_Bind(const std::string& arguments, Flags archiveFlag, Flags developerFlag)
{
    // A typing error in a console line must not end the program: it is
    // reported and no bind changes.
    ParseBuffer buffer(arguments, "unnamed", ParseBuffer::REPORT_EXCEPTION);
    std::string inputName;
    std::string command;
    try {
        if (buffer.AdvanceToNextToken() == '\0') {
            BindUsage();
            return;
        }
        const std::string word = buffer.ParseWord();
        if (word == "?") {
            const std::string queried = buffer.ParseWord();
            PrintBind(queried);
            return;
        }
        inputName = word;
        // The quoted form is the one SaveBinds writes; the unquoted form spares a user at the
        // console the quotes.
        if (buffer.AdvanceToNextToken() == '"')
            command = buffer.ParseQuotedString(false);
        else
            command = buffer.ParseStringToEndOfLine();
    } catch (const SyntaxErrorException& e) {
        LogSyntaxErrorReport(buffer, e.GetMessage());
        return;
    }
    // Stands after the try block, so it is reached only once both the name and the command have
    // been parsed.
    CreateBind(inputName, command, archiveFlag, developerFlag);
}

void BindSystem::CreateBind(const std::string& inputName, const std::string& command, Flags archiveFlag,
                            Flags developerFlag)
{
    // The lookup takes the tables lock itself, so it is done before this method takes the lock for
    // the change.
    const InputDescription input = FindInputDescription(inputName);
    if (input == UNKNOWN_INPUT_DESCRIPTION) {
        theLog->Printf(Rgba::RED, "Unknown input description '%s', unable to create binding.", inputName.c_str());
        return;
    }
    MutexLock lock(m_tablesMutex);
    if (command.empty()) {
        // Erasing instead of storing an empty string keeps every stored command non-empty, which
        // lets callers read an empty result as "no bind". Clearing an input without a bind does
        // nothing.
        m_binds.erase(input);
        return;
    }
    // Replaces the whole earlier bind, flags included. After "bind A x", a "bindunarchive A y"
    // leaves A with y alone, and nothing is saved for A.
    m_binds[input] = Bind{command, archiveFlag == FLAG_ARCHIVE, developerFlag == FLAG_DEVELOPER_ONLY};
}

std::string BindSystem::FindConsoleCommandFromInput(InputDescription input) const
{
    // A copy is taken under the lock, so the entry may be changed or erased by another thread once
    // the lock is released.
    Bind bind;
    {
        MutexLock lock(m_tablesMutex);
        const auto found = m_binds.find(input);
        if (found == m_binds.end())
            return {};
        bind = found->second;
    }
    // With developer mode off such a bind reads as absent, so ProcessInputEvent lets the key pass
    // on to later handlers. The mode is checked at each lookup, so switching it takes effect at
    // once.
    if (bind.m_developerOnly && !gv_developer.Get())
        return {};
    return bind.m_command;
}

std::string BindSystem::FindInputDescriptionStringFromInputDescription(InputDescription input) const
{
    MutexLock lock(m_tablesMutex);
    const auto found = m_inputNamesByDescription.find(input);
    return found == m_inputNamesByDescription.end() ? std::string() : found->second;
}

// Prints nothing for an unknown name, an unbound input or a developer bind that is switched off,
// since all three give an empty command.
void BindSystem::PrintBind(const std::string& inputName) const
{
    const std::string command = FindConsoleCommandFromInput(FindInputDescription(inputName));
    if (!command.empty())
        theLog->Printf(">> %s", command.c_str());
}

bool BindSystem::SaveBinds(const QuilPath& path) const
{
    // The file is written from a snapshot, so input events on another thread need not wait for the
    // disk.
    std::map<InputDescription, Bind> binds;
    {
        MutexLock lock(m_tablesMutex);
        binds = m_binds;
    }
    // Having nothing to save counts as success. If there are binds but none is archived, the file
    // is still opened and gets no lines.
    if (binds.empty())
        return true;

    QuilFileText file(path, std::ios::out);
    if (!file.IsOpen())
        return false;
    for (const auto& [input, bind] : binds) {
        if (!bind.m_archive)
            continue;
        // Not empty for binds made through CreateBind, which accepts only codes found by name.
        const std::string name = FindInputDescriptionStringFromInputDescription(input);
        // The line is read back as a quoted word, which ends at the first
        // double quote: such a command would come back cut short.
        if (bind.m_command.find('"') != std::string::npos) {
            theLog->Printf(Rgba::RED,
                           "ERROR: The bind of '%s' was not saved to '%s': its command holds a double quote and "
                           "would not read back as it is.\n",
                           name.c_str(), path.GetTextForm().c_str());
            continue;
        }
        // A bind made with "bind mousebutton0 fire" is written as bind MouseButtonLeft "fire": the
        // name is the canonical one, whatever the user typed.
        file << (bind.m_developerOnly ? "binddev " : "bind ") << name << " \"" << bind.m_command << "\""
             << QuilFile::endl;
    }
    // The flush result is kept apart from the state after the close, and success needs both to be
    // good.
    const bool written = static_cast<bool>(file.GetStream().flush());
    // Closing commits the file; a failed commit leaves the stream bad.
    file.Close();
    return written && static_cast<bool>(file.GetStream());
}

// Returns true when the event is taken. The release of a bound key is not taken, so later handlers
// still see it.
bool BindSystem::ProcessInputEvent(const InputEvent& event)
{
    if (!event.IsType(InputEvent::PRESSED) && !event.IsType(InputEvent::REPEATED))
        return false;
    const std::string command = FindConsoleCommandFromInput(event.GetData());
    if (command.empty())
        return false;
    // The command system passes on what a command raises; a bound key must
    // not take the game down with it.
    try {
        // The string is a local copy and no lock is held, so the command may rebind or clear the
        // very key that started it.
        theCommandSystem->ExecuteCommandString(command);
    } catch (const std::bad_alloc&) {
        // This handler has to stand before the next one, because std::bad_alloc is itself a
        // std::exception and would be caught there.
        theLog->Printf(Rgba::RED, "ERROR: The bound command '%s' failed: there is not enough memory for it.\n",
                       command.c_str());
    } catch (const std::exception& e) {
        theLog->Printf(Rgba::RED, "ERROR: The bound command '%s' failed: %s\n", command.c_str(), e.what());
    }
    // The event counts as taken even when its command failed, so a later handler does not act on
    // the same key press.
    return true;
}

// Completes the input name only: once the text holds a space the user is typing the command, and
// nothing is offered. For "mousew" the one result is "MouseWheel", in the spelling of the table.
std::vector<std::string> BindSystem::BindCustomTabCompletion(const std::string& argumentText) const
{
    if (argumentText.find(' ') != std::string::npos)
        return {};
    std::vector<std::string> names;
    MutexLock lock(m_tablesMutex);
    // Walks the forward map, so aliases of one code are offered as separate names, in the map's
    // sorted order.
    for (const auto& entry : m_inputDescriptionsByName)
        if (BeginsWithIgnoringCase(entry.first, argumentText))
            names.push_back(entry.first.GetAsString());
    return names;
}
