#pragma once
#include <functional>
#include <string>
#include <vector>

// One console command as the command system holds it.
struct InternalCommand
{
    using Handler = std::function<void(const std::string&)>;
    using Completion = std::function<std::vector<std::string>(const std::string&)>;

    std::string m_name;
    Handler m_handler;
    Completion m_completion;
    std::string m_help;
    std::string m_usage;
};
