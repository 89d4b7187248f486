/*
 * Counts, per thread, the work that a run of commands starts, and ends the run past LIMIT with one
 * log line. Objects nest: the one opened while no other is alive on the thread resets the shared
 * state and may name the run, and later ones only join it. Callers draw through Spend, and the
 * spent mark stays set until the next outermost object opens.
 */
#include "console/CommandBudget.h"

#include "core/LogSystem.h"

namespace
{
// A command is named by its start: one typed at the console holds at most
// 1,024 characters, one of the program's command line up to 64 KiB.
constexpr std::size_t MOST_NAMED_CHARACTERS = 80;

thread_local int t_runsOpen = 0;
thread_local long t_spent = 0;
thread_local bool t_isSpent = false;
// "line 32 of 'GameVars.txt'" or the command, and what the report calls
// the run.
thread_local std::string t_place;
thread_local const char* t_subject = "it";
thread_local bool t_isActions = false;

std::string Quoted(const std::string& command)
{
    // A command of exactly 80 characters is shown whole; one of 81 loses its last and gains the
    // dots.
    const bool isCut = command.size() > MOST_NAMED_CHARACTERS;
    return '"' + command.substr(0, MOST_NAMED_CHARACTERS) + (isCut ? "...\"" : "\"");
}
}

CommandBudget::CommandBudget() : m_isOutermost(t_runsOpen == 0)
{
    ++t_runsOpen;
    if (m_isOutermost) {
        t_spent = 0;
        t_isSpent = false;
        t_isActions = false;
        t_place.clear();
    }
}

CommandBudget::~CommandBudget()
{
    --t_runsOpen;
}

void CommandBudget::NameCommand(const std::string& command)
{
    if (!m_isOutermost)
        return;
    t_place = Quoted(command);
    t_subject = "it";
}

void CommandBudget::NameRun(const std::string& name)
{
    if (!m_isOutermost)
        return;
    t_place = name;
    t_subject = "it";
}

void CommandBudget::NameFileLine(int line, const std::string& file)
{
    if (!m_isOutermost)
        return;
    t_place = "line " + std::to_string(line) + " of '" + file + "'";
    t_subject = "the file";
}

void CommandBudget::OpenActions()
{
    if (m_isOutermost)
        t_isActions = true;
}

bool CommandBudget::NameAction(const std::string& command, const std::string& fileLine)
{
    // With one run open, only the frame's own object is alive. An action fired from inside a
    // command sees two or more and gets false, so it is counted.
    if (!t_isActions || t_runsOpen != 1)
        return false;
    t_place = fileLine.empty() ? Quoted(command) : fileLine;
    t_subject = "the frame's UI actions";
    return true;
}

bool CommandBudget::Spend(long pieces)
{
    if (t_isSpent)
        return false;
    t_spent += pieces;
    // A total of exactly 10,000 still passes. The next piece sets the mark, and the early return
    // above then keeps the report to one.
    if (t_spent <= LIMIT)
        return true;
    t_isSpent = true;
    theLog->Printf(Rgba::RED,
                   "ERROR: %s: the aliases, Conditional branches and command files run from %s ran more than %ld "
                   "commands in all (do they run one another over and over?); the rest of %s was not run.\n",
                   t_place.c_str(), t_subject, LIMIT, t_subject);
    return false;
}

bool CommandBudget::IsSpent()
{
    return t_isSpent;
}
