#pragma once
// A named script of a screen, read from "animation Name { ... }": init
// commands put the screen and its widgets into a start state at once; timed
// commands ("at N ms ...") run as the screen's clock advances, most of them
// over a duration. Widgets an animation names must be declared above it in
// the screen block. Reading errors the script cannot go on from end the
// program with a report naming the screen, the animation and the line.
#include "ui/UIAnimCommand.h"

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ParseBuffer;
class UIScreen;

class UIAnimation
{
public:
    // Timed and init commands together; those past it are read and left
    // out, with one red line. The game's largest animation has 13.
    static constexpr std::size_t MAX_COMMANDS = 1'000;

    // Orders timed commands by start time; equal start times stay in file
    // order.
    struct UIAnimCommandLessThan
    {
        bool operator()(const std::unique_ptr<UIAnimCommand>& first,
                        const std::unique_ptr<UIAnimCommand>& second) const
        {
            return first->m_startTime < second->m_startTime;
        }
    };
    using TimedCommands = std::multiset<std::unique_ptr<UIAnimCommand>, UIAnimCommandLessThan>;

    // The buffer stands after the keyword "animation".
    UIAnimation(UIScreen* screen, ParseBuffer& buffer);
    ~UIAnimation();
    UIAnimation(const UIAnimation&) = delete;
    UIAnimation& operator=(const UIAnimation&) = delete;

    const std::string& GetName() const { return m_name; }
    double GetEndTime() const { return m_endTime; }
    // When the screen may hand over to the next one.
    double GetHandoffTime() const { return m_handoffTime; }
    bool ShouldResetWidgetsAtStart() const { return !m_doNotResetWidgetsAtStart; }
    const TimedCommands& GetTimedCommands() const { return m_timedCommands; }
    const std::vector<std::unique_ptr<UIAnimCommand>>& GetInitCommands() const { return m_initCommands; }

    // Resets the screen's widgets unless told not to, then runs the init
    // commands in file order. Timed commands wait for the first advance.
    void RunInitialization();
    // Runs, at t1, every timed command whose span [start, end] meets
    // [t0, t1): one without duration runs once, one with a duration runs in
    // every step it overlaps and last at its end.
    void ExecuteCommandsInTimePeriod(double t0, double t1);

private:
    void ParseInitCommand(ParseBuffer& buffer);
    // False, the first time with the report, once the animation holds
    // MAX_COMMANDS; line is the new command's.
    bool HasRoomForCommand(const ParseBuffer& buffer, int line);

    UIScreen* m_screen;
    std::string m_name;
    TimedCommands m_timedCommands;
    std::vector<std::unique_ptr<UIAnimCommand>> m_initCommands;
    double m_endTime = 0.0;
    double m_handoffTime = -1.0;
    bool m_doNotResetWidgetsAtStart = false;
    bool m_isCut = false;
};
