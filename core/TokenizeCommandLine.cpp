#include "core/TokenizeCommandLine.h"

std::vector<std::string> TokenizeCommandLine(int argc, const char** argv)
{
    std::vector<std::string> result;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (!word.empty() && word[0] == '-') {
            result.push_back(word.substr(1));
            result.emplace_back();
        } else if (!result.empty()) {
            std::string& arguments = result.back();
            if (!arguments.empty())
                arguments += ' ';
            arguments += word;
        }
    }
    return result;
}
