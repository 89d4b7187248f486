#pragma once
// Keeps the log file and the debug output (standard error) from growing
// without bound on texts that come round again and again: a cycle of at
// most MOST_CYCLE_TEXTS texts (a train made and destroyed every frame on
// each of two roads is a cycle of four) written MOST_WRITTEN_REPEATS times
// in a row is from then on counted, not written. When another text comes,
// or the log closes, the count is written as one line, followed by the
// texts of a repeat that was begun but not finished, so that nothing logged
// is lost. A game that logs a cycle now and then writes it as it always
// did.
#include <deque>
#include <functional>
#include <string>

class LogRepeatFolder
{
public:
    static constexpr int MOST_CYCLE_TEXTS = 8;
    static constexpr long MOST_WRITTEN_REPEATS = 100;

    using Writer = std::function<void(const std::string&)>;

    // Hands the writer what the text adds to the file: nothing while the
    // text goes on a cycle that is being counted.
    void Add(const std::string& text, const Writer& write);
    // Hands the writer the count of a cycle being counted, and ends it.
    void Flush(const Writer& write);

private:
    void Remember(const std::string& text);
    // The longest cycle the latest texts written repeat twice; 0 if none.
    int FindCycle() const;

    // The latest texts, oldest first, whether written or counted: the text
    // a cycle expects next is the one m_cycleTexts back.
    std::deque<std::string> m_written;
    int m_cycleTexts = 0;
    // Texts that went on the cycle since it was found.
    long m_textsOnCycle = 0;
};
