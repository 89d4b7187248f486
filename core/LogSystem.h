#pragma once
// The engine's one log, reached through theLog (made on first use, so static
// initialisers and every thread may write to it). One Printf sends its text
//  - to the log file "application.log" under the root "Logs", once developer
//    mode is on and the file system and config loader are ready: every text,
//    whatever its channel, but a cycle of texts repeated a hundred times in a
//    row is counted from then on rather than written (LogRepeatFolder);
//  - if the call's channel mask shares a bit with the enabled channels (all
//    but the verbose channel 0x40000000): to the debug output (standard
//    error), whose repeats are folded as the file's are, to the event "Log"
//    (parameters "Text" and "Color"), and, split at line feeds, to a ring of
//    at most 65536 coloured lines. The ring lives in the C library's heap:
//    65536 lines of up to 2047 bytes are more than the game's first region
//    holds, and the lines of ten thousand refused files of a mod must not
//    take the memory the game's play needs.
// Text is cut at 2047 bytes. Locks: the file lock, then the buffer lock, one
// after the other; the debug output and "Log" handlers run under the buffer
// lock, which is recursive, so they may log on the same thread.
#include "core/ImplicitSingleton.h"
#include "core/LogRepeatFolder.h"
#include "core/LogSystemLine.h"
#include "core/Mutex.h"
#include "core/Rgba.h"
#include "platform/host/SystemAllocator.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QuilCommand;
class QuilFileText;

class LogSystem
{
public:
    static constexpr unsigned long DEFAULT_CHANNEL = 0x1;
    static constexpr unsigned long VERBOSE_CHANNEL = 0x40000000;
    static constexpr int MAXIMUM_LINES = 65536;

    using DebugOutputFunction = std::function<void(const std::string&, const Rgba&)>;

    LogSystem();
    ~LogSystem();
    LogSystem(const LogSystem&) = delete;
    LogSystem& operator=(const LogSystem&) = delete;

    // Channel 0x1 in light grey.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Channel 0x1 in the given colour.
    void Printf(const Rgba& colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The given channel mask in light grey.
    void Printf(unsigned long channel, const char* format, ...) __attribute__((format(printf, 3, 4)));

    void LogChars(const char* text);
    // Writes to the file and the debug output the count of repeats each
    // holds back: the program calls it before it ends without destroying
    // the log.
    void WriteHeldBack();
    void DebugPrint(const char* text, const Rgba& colour);
    void PrintLine(const char* text, unsigned long length, const Rgba& colour);
    void AddLineToBuffer(const LogSystemLine& line);
    void ClearLog();

    int GetHighestPrintLineNumber() const { return m_printLineCount - 1; }
    // Moves the view by lines (negative towards older ones), clamped to
    // 0 .. GetHighestPrintLineNumber().
    void MoveLogPrintPosition(int lines);

    // Every red line logged since the start, whatever its channel: a long
    // run that logged none went without an error.
    unsigned long GetRedLineCount() const { return m_redLineCount; }

    int GetLinesHeld() const;
    // A copy of the line at an index of the ring, the index clamped to the
    // lines held; the print position is such an index.
    LogSystemLine GetLine(int index);

    void EchoCommand(const std::string& arguments);
    void ClearCommand();

    // The index of the newest line, or of the line the console scrolled to.
    // Written by the console without a lock, hence atomic.
    std::atomic<int> m_printPosition = 0;

private:
    struct HeldLine
    {
        Rgba m_colour;
        SystemString m_text;
    };

    void AddHeldLine(HeldLine&& held);
    void VPrintf(unsigned long channel, const Rgba& colour, const char* format, va_list args);
    void PrintLines(const char* text, const Rgba& colour);
    // Under the file lock, to the open file.
    void WriteToFile(const std::string& text);
    bool IsShown(unsigned long channel) const { return (channel & m_enabledChannels) != 0; }

    uint32_t m_enabledChannels;
    std::vector<HeldLine, SystemAllocator<HeldLine>> m_lines;
    int m_linesHeld = 0;
    // Where the newest line was written: the ring advances from here, never
    // from the print position, which the console may have scrolled.
    int m_writeHead = 0;
    std::atomic<int> m_printLineCount = 0;
    DebugOutputFunction m_debugOutput;
    std::unique_ptr<QuilFileText> m_logFile;
    LogRepeatFolder m_repeatFolder;
    // Under the buffer lock, as the debug output is.
    LogRepeatFolder m_debugRepeatFolder;
    std::atomic<bool> m_isFileLoggingOff = false;
    std::atomic<unsigned long> m_redLineCount = 0;
    std::unique_ptr<QuilCommand> m_echoCommand;
    std::unique_ptr<QuilCommand> m_clearCommand;
    mutable Mutex m_bufferMutex;
    Mutex m_fileMutex;
};

extern ImplicitSingleton<LogSystem> theLog;
