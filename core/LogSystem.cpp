/*
 * Formats a printed text once, then hands it on in a fixed order: LogChars offers it to the file,
 * and only for an enabled channel do DebugPrint and PrintLines pass it to the debug output, the
 * event and the ring. The file opens from within the first LogChars that finds its conditions met.
 * m_fileMutex guards the file and its repeat folder, m_bufferMutex the ring's lines and the debug
 * output's folder. Both folders hold repeats back, so WriteHeldBack has to run before the log goes
 * away.
 */
#include "core/LogSystem.h"

#include "console/ConfigFileLoader.h"
#include "console/GameVar.h"
#include "console/GameVarBool.h"
#include "console/GameVarManagerSubsystem.h"
#include "console/QuilCommand.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "files/FileSystem.h"
#include "files/QuilFileText.h"

#include <cstdio>
#include <cstring>
#include <new>

ImplicitSingleton<LogSystem> theLog;

namespace
{
constexpr std::size_t LINE_BUFFER_SIZE = 2048;
const char* const FILE_FAILURE_MESSAGE = "LogSystem : Failed to open log file, giving up on file logging.";

void DefaultDebugPrint(const std::string& text, const Rgba&)
{
    std::string line(text);
    if (line.empty() || line.back() != '\n')
        line += '\n';
    DebugPrintf("CONSOLE: %s", line.c_str());
}

bool IsDeveloperMode()
{
    // A null variable, or one that is not a GameVarBool, fails the cast and counts as developer
    // mode off.
    auto* developer = dynamic_cast<GameVarBool*>(theGameVarManager->FindGameVar("Developer"));
    return developer && developer->Get();
}

// Only once the game-variable manager runs (so never during static
// initialisation, when the holders below may not be constructed yet) are
// the conditions of file logging worth asking.
bool CanOpenLogFile()
{
    return GameVar::s_isGameVarManagerReady && theConfigFileLoader.IsReady() && IsDeveloperMode() &&
           theFileSystem.IsReady();
}
}

LogSystem::LogSystem()
    : m_enabledChannels(~static_cast<uint32_t>(VERBOSE_CHANNEL)),
      m_debugOutput(DefaultDebugPrint),
      m_logFile(std::make_unique<QuilFileText>())
{
    ClearLog();
    m_echoCommand = std::make_unique<QuilCommand>(
        "Echo", [this](const std::string& arguments) { EchoCommand(arguments); }, InternalCommand::Completion(),
        "Print a message to the console", "Echo <message>");
    m_clearCommand = std::make_unique<QuilCommand>(
        "Clear", [this](const std::string&) { ClearCommand(); }, InternalCommand::Completion(),
        "Clear the console buffer", "");
}

LogSystem::~LogSystem()
{
    // Before Close, as the file's count is written only while the file is open.
    WriteHeldBack();
    m_logFile->Close();
    // The commands' callbacks hold this log. They go here because, left to the order of the
    // members, they would outlive both mutexes.
    m_echoCommand.reset();
    m_clearCommand.reset();
}

void LogSystem::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrintf(DEFAULT_CHANNEL, Rgba::LIGHTGREY, format, args);
    va_end(args);
}

void LogSystem::Printf(const Rgba& colour, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrintf(DEFAULT_CHANNEL, colour, format, args);
    va_end(args);
}

void LogSystem::Printf(unsigned long channel, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrintf(channel, Rgba::LIGHTGREY, format, args);
    va_end(args);
}

void LogSystem::VPrintf(unsigned long channel, const Rgba& colour, const char* format, va_list args)
{
    char buffer[LINE_BUFFER_SIZE];
    vsnprintf(buffer, sizeof buffer, format, args);
    buffer[LINE_BUFFER_SIZE - 1] = '\0';

    if (colour == Rgba::RED)
        ++m_redLineCount;
    // With the memory full a line is still told, straight to the standard
    // error and kept nowhere: a line that cannot be kept must not end what
    // it reports on (a picture left out for want of memory).
    try {
        LogChars(buffer);
        if (!IsShown(channel))
            return;
        DebugPrint(buffer, colour);
        PrintLines(buffer, colour);
    } catch (const std::bad_alloc&) {
        const std::size_t length = std::strlen(buffer);
        DebugPrintf("CONSOLE: %s%s", buffer, length > 0 && buffer[length - 1] == '\n' ? "" : "\n");
    }
}

// The text "a\n\nb" gives the lines a, an empty one and b; "a\n" gives a alone, and an empty text
// gives no line.
void LogSystem::PrintLines(const char* text, const Rgba& colour)
{
    while (*text) {
        const char* lineFeed = std::strchr(text, '\n');
        if (!lineFeed) {
            PrintLine(text, std::strlen(text), colour);
            return;
        }
        PrintLine(text, static_cast<unsigned long>(lineFeed - text), colour);
        text = lineFeed + 1;
    }
}

void LogSystem::LogChars(const char* text)
{
    if (m_isFileLoggingOff)
        return;
    MutexLock lock(m_fileMutex);

    if (!m_logFile->IsOpen() && CanOpenLogFile()) {
        // Anything logged while the file opens comes back here and is dropped.
        m_isFileLoggingOff = true;
        m_logFile->Open(QuilPath("Logs", "application.log"), std::ios::out);
        // A failed open leaves the flag set, so no later text tries the file again.
        m_isFileLoggingOff = !m_logFile->IsOpen();
        if (m_isFileLoggingOff) {
            LogChars(FILE_FAILURE_MESSAGE);
            if (IsShown(DEFAULT_CHANNEL)) {
                DebugPrint(FILE_FAILURE_MESSAGE, Rgba::LIGHTGREY);
                PrintLines(FILE_FAILURE_MESSAGE, Rgba::LIGHTGREY);
            }
            return;
        }
    }

    if (m_logFile->IsOpen())
        m_repeatFolder.Add(text, [this](const std::string& line) { WriteToFile(line); });
}

void LogSystem::WriteHeldBack()
{
    {
        MutexLock lock(m_fileMutex);
        if (m_logFile->IsOpen())
            m_repeatFolder.Flush([this](const std::string& line) { WriteToFile(line); });
    }
    // The block above gives up the file lock first. The folder keeps texts without their colours,
    // hence the fixed grey.
    MutexLock lock(m_bufferMutex);
    m_debugRepeatFolder.Flush([this](const std::string& text) { m_debugOutput(text, Rgba::LIGHTGREY); });
}

void LogSystem::WriteToFile(const std::string& text)
{
    std::ostream& stream = m_logFile->GetStream();
    stream << text;
    // The folder's count notes come without a line break, so it is added here.
    if (text.empty() || text.back() != '\n')
        stream << '\n';
    stream.flush();
}

// Only the debug output is folded: the event fires for counted texts too. Repeats are matched by
// text alone, and a count is handed over in the colour of the text that ended the cycle. The
// parameters are a local bag, so a handler must copy what it wants to keep.
void LogSystem::DebugPrint(const char* text, const Rgba& colour)
{
    MutexLock lock(m_bufferMutex);
    const std::string line(text);
    m_debugRepeatFolder.Add(line, [this, &colour](const std::string& shown) { m_debugOutput(shown, colour); });
    NamedParams params;
    params.SetParam<std::string>("Text", line);
    params.SetParam<Rgba>("Color", colour);
    theEventSystem->Fire("Log", &params);
}

void LogSystem::PrintLine(const char* text, unsigned long length, const Rgba& colour)
{
    AddHeldLine(HeldLine{colour, SystemString(text, length)});
}

void LogSystem::AddLineToBuffer(const LogSystemLine& line)
{
    AddHeldLine(HeldLine{line.m_colour, SystemString(line.m_text)});
}

// The ring has two phases. While it fills, the line is appended and the print position moves on by
// one, so a scrolled view keeps its distance from the newest line. Once it is full, the line
// replaces the oldest, just after the write head (65535 is followed by 0), and the print position
// jumps to it.
void LogSystem::AddHeldLine(HeldLine&& held)
{
    MutexLock lock(m_bufferMutex);
    if (m_linesHeld < MAXIMUM_LINES) {
        // Appended before the counts move, so that a push_back that throws leaves them in step
        // with m_lines.
        m_lines.push_back(std::move(held));
        m_writeHead = m_linesHeld;
        ++m_linesHeld;
        ++m_printPosition;
        ++m_printLineCount;
        return;
    }
    m_writeHead = m_writeHead + 1 == MAXIMUM_LINES ? 0 : m_writeHead + 1;
    m_lines[m_writeHead] = std::move(held);
    m_printPosition = m_writeHead;
    ++m_printLineCount;
}

void LogSystem::ClearLog()
{
    {
        MutexLock lock(m_bufferMutex);
        m_lines.clear();
        // One blank line stays, since GetLine clamps its index to m_linesHeld - 1, which would be
        // -1 for an empty ring.
        m_lines.push_back(HeldLine{Rgba::LIGHTGREY, SystemString()});
        m_linesHeld = 1;
        m_writeHead = 0;
        m_printPosition = 0;
        m_printLineCount = 1;
    }
    theEventSystem->Fire("LogCleared", nullptr);
}

void LogSystem::MoveLogPrintPosition(int lines)
{
    const int highest = GetHighestPrintLineNumber();
    int position = m_printPosition + lines;
    if (position > highest)
        position = highest;
    else if (position < 0)
        position = 0;
    m_printPosition = position;
}

int LogSystem::GetLinesHeld() const
{
    MutexLock lock(m_bufferMutex);
    return m_linesHeld;
}

LogSystemLine LogSystem::GetLine(int index)
{
    // Held until the copy is made, since another thread may overwrite the entry.
    MutexLock lock(m_bufferMutex);
    if (index < 0)
        index = 0;
    if (index >= m_linesHeld)
        index = m_linesHeld - 1;
    const HeldLine& held = m_lines[static_cast<std::size_t>(index)];
    return LogSystemLine{held.m_colour, std::string(held.m_text)};
}

void LogSystem::EchoCommand(const std::string& arguments)
{
    // Passed as an argument, not as the format, so a percent sign in the message prints as it is.
    Printf("%s\n", arguments.c_str());
}

void LogSystem::ClearCommand()
{
    ClearLog();
}
