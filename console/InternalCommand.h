#pragma once
#include <functional>
#include <string>
#include <vector>

// The record of one console command: its name, help and usage texts, the
// handler that receives the rest of a command string, and the function that
// offers completions for what was typed after the name. The name keeps the
// spelling it was declared with, for display; lookups ignore its case.
class InternalCommand
{
public:
    using Handler = std::function<void(const std::string&)>;
    using Completion = std::function<std::vector<std::string>(const std::string&)>;

    explicit InternalCommand(const std::string& name);
    InternalCommand(const std::string& name, Handler handler, Completion tabCompletion, const std::string& help,
                    const std::string& usage);

    // Replaces the handler and both texts; empty values clear them. The tab
    // completion stays.
    void Register(Handler handler, const std::string& help, const std::string& usage);
    void SetTabCompletion(Completion tabCompletion) { m_tabCompletion = std::move(tabCompletion); }

    const std::string& GetName() const { return m_name; }
    const Handler& GetHandler() const { return m_handler; }
    const Completion& GetTabCompletion() const { return m_tabCompletion; }

    // Without a handler nothing happens.
    void Execute(const std::string& arguments) const;
    void PrintHelp() const;
    void PrintHelpWithUsage() const;
    std::vector<std::string> HandleCustomTabCompletion(const std::string& text) const;

private:
    std::string m_name;
    std::string m_help;
    std::string m_usage;
    Handler m_handler;
    Completion m_tabCompletion;
};
