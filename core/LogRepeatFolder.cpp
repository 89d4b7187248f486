/*
 * Passes texts through to a writer while watching for a cycle at the end of the remembered ones.
 * Once FindCycle reports one, Add compares each new text with the one a cycle back, and the first
 * that differs makes Flush settle the count before that text is written.
 */
#include "core/LogRepeatFolder.h"

#include "core/StringUtils.h"

void LogRepeatFolder::Add(const std::string& text, const Writer& write)
{
    if (m_cycleTexts > 0) {
        if (text == m_written[m_written.size() - static_cast<std::size_t>(m_cycleTexts)]) {
            ++m_textsOnCycle;
            // Two repeats were written when the cycle was found.
            if (m_textsOnCycle <= (MOST_WRITTEN_REPEATS - 2) * m_cycleTexts)
                write(text);
            Remember(text);
            return;
        }
        Flush(write);
    }
    write(text);
    Remember(text);
    m_cycleTexts = FindCycle();
}

void LogRepeatFolder::Flush(const Writer& write)
{
    const int cycle = m_cycleTexts;
    // With no cycle this is 0, so the return below comes before the division. For a cycle of 4
    // with 402 texts on it, 402 - 392 leaves 10: 2 whole repeats and 2 texts over.
    const long counted = m_textsOnCycle - (MOST_WRITTEN_REPEATS - 2) * cycle;
    m_cycleTexts = 0;
    m_textsOnCycle = 0;
    if (counted <= 0)
        return;
    const long times = counted / cycle;
    const char* const plural = times == 1 ? "" : "s";
    std::string note;
    if (cycle == 1)
        Sprintf(note, "(The line above came %ld more time%s.)", times, plural);
    else
        Sprintf(note, "(The %d lines above came %ld more time%s.)", cycle, times, plural);
    if (times > 0)
        write(note);
    // The texts of a repeat begun but not finished, the latest remembered.
    for (std::size_t i = m_written.size() - static_cast<std::size_t>(counted % cycle); i < m_written.size(); ++i)
        write(m_written[i]);
}

void LogRepeatFolder::Remember(const std::string& text)
{
    m_written.push_back(text);
    if (m_written.size() > 2 * MOST_CYCLE_TEXTS)
        m_written.pop_front();
}

int LogRepeatFolder::FindCycle() const
{
    const int written = static_cast<int>(m_written.size());
    // Longest first: after B A A B A A both 3 and 1 fit, and only 3 expects the B that comes next.
    for (int cycle = MOST_CYCLE_TEXTS; cycle > 0; --cycle) {
        if (2 * cycle > written)
            continue;
        bool repeats = true;
        for (int i = written - cycle; i < written && repeats; ++i)
            repeats = m_written[static_cast<std::size_t>(i)] == m_written[static_cast<std::size_t>(i - cycle)];
        if (repeats)
            return cycle;
    }
    return 0;
}
