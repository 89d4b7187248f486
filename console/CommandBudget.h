#pragma once
// Bounds the work that one run of commands may start. A run is a command
// string from outside any command (a line typed at the console, a bound
// key's, a UI action's), the program's command line, or a command file run
// from outside any command (a start-up file, as a whole). What the run was
// given is bounded by its size; what it starts is bounded here, all of it
// together, as an included file's bytes count with the file that includes
// it: the command strings of aliases and of Conditional, and the files that
// "exec" runs with their lines, nested ones included. The nesting limit
// bounds only depth: aliases that each run the next one twice, thirty deep,
// stay under it and would run 2^30 commands.
//
// What counts is each piece of such a command string (an empty one too),
// each such file (opening one costs more than a command), and each whole
// KiB of such a string's text or of the bytes read for such a file (its
// comments and includes with it), since reading and splitting text costs in
// its bytes. The game's own files, its settings and a bind file that binds
// every input start nothing, its menus' actions a few commands:
// LIMIT is far above that.
//
// The UI's actions of one frame are one run too: the commands of the
// screens' animations, widget actions and timers that one update, one
// drawing or one input event of the UI runs. Each action's own command
// string is the run's own, as a file's line is (the menus' actions spend
// nothing); what they start counts together, so a hundred actions of one
// screen that each start a doubling alias start 10,000 commands in all, not
// a hundred times that.
//
// Past the limit nothing more runs until the run ends, and one red line
// names the run (a file's line, or the command) and why. Each thread has its
// budget: the start-up files run on the loading thread while the console
// runs on the main one.
#include <cstddef>
#include <string>

class CommandBudget
{
public:
    static constexpr long LIMIT = 10'000;

    // Opens a run, or joins the one open on this thread.
    CommandBudget();
    ~CommandBudget();
    CommandBudget(const CommandBudget&) = delete;
    CommandBudget& operator=(const CommandBudget&) = delete;

    bool IsOutermost() const { return m_isOutermost; }
    // What the report names if the run passes the limit: a command string
    // (quoted, by its start), a run of another kind ("the command line"), or
    // the line of a file now being run. Only the outermost run's name
    // counts; a file names each line as it comes.
    void NameCommand(const std::string& command);
    void NameRun(const std::string& name);
    void NameFileLine(int line, const std::string& file);
    // Makes the run this opened the UI's actions of a frame.
    void OpenActions();

    // Before a UI action runs its command string: true when it is the open
    // run's own (the run is the UI's actions and no command of theirs is
    // running), and then it names the run's place: the action's file line
    // ("line 3 of 'file'") where it has one, or else its command.
    static bool NameAction(const std::string& command, const std::string& fileLine);

    // Draws on the budget; false once it is spent, the first time with the
    // report.
    static bool Spend(long pieces);
    static bool SpendOnText(std::size_t bytes) { return Spend(static_cast<long>(bytes / 1024)); }
    static bool IsSpent();

private:
    bool m_isOutermost;
};
