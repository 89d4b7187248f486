/*
 * Checks how a log folds repeated runs of lines: the first hundred rounds of a short cycle are
 * written in full, and further whole rounds are replaced by one line giving their count. Each case
 * feeds its texts through a fresh folder and compares what the writer callback received.
 */
#include "core/LogRepeatFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Texts = std::vector<std::string>;

Texts Times(const Texts& texts, int times)
{
    Texts repeated;
    for (int i = 0; i < times; ++i)
        repeated.insert(repeated.end(), texts.begin(), texts.end());
    return repeated;
}

// Taking the left side by value lets chained sums extend one temporary without altering a named
// operand such as trains.
Texts operator+(Texts first, const Texts& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// What reaches the file from the texts, the log then closed.
Texts Folded(const Texts& texts)
{
    Texts written;
    const LogRepeatFolder::Writer write = [&written](const std::string& text) { written.push_back(text); };
    LogRepeatFolder folder;
    for (const std::string& text : texts)
        folder.Add(text, write);
    // Without this, a run still being counted when the texts end, as in the case that closes with
    // 102 A's, would lack its count line.
    folder.Flush(write);
    return written;
}

TEST(LogRepeatFolderTest, ACycleRepeatedAHundredTimesInARowIsCountedFromThenOn)
{
    const Texts trains{"Creating a train.", "Creating a train.", "Destroying a train.", "Destroying a train."};
    const Texts nine{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // Only whole rounds count: 120 rounds of A, B, C plus A, B give 100 written rounds, a note of
    // 20, then the unfinished A, B. A broken cycle starts again from zero.
    const struct
    {
        const char* name;
        Texts texts;
        Texts written;
    } cases[] = {
        {"one line, then another", Times({"A"}, 150) + Texts{"X"},
         Times({"A"}, 100) + Texts{"(The line above came 50 more times.)", "X"}},
        {"two roads' trains made and destroyed", Times(trains, 150) + Texts{"X"},
         Times(trains, 100) + Texts{"(The 4 lines above came 50 more times.)", "X"}},
        {"a repeat left unfinished at the close", Times({"A", "B", "C"}, 120) + Texts{"A", "B"},
         Times({"A", "B", "C"}, 100) + Texts{"(The 3 lines above came 20 more times.)", "A", "B"}},
        {"a cycle broken, then come again", Times({"A"}, 101) + Texts{"X"} + Times({"A"}, 102),
         Times({"A"}, 100) + Texts{"(The line above came 1 more time.)", "X"} + Times({"A"}, 100) +
             Texts{"(The line above came 2 more times.)"}},
        {"a hundred repeats and a begun one", Times({"A", "B", "C"}, 100) + Texts{"A", "X"},
         Times({"A", "B", "C"}, 100) + Texts{"A", "X"}},
        {"fewer than a hundred repeats", Times({"A", "B"}, 99) + Texts{"X"}, Times({"A", "B"}, 99) + Texts{"X"}},
        {"a cycle longer than eight texts", Times(nine, 120), Times(nine, 120)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Folded(c.texts), c.written) << c.name;
}
} // namespace
