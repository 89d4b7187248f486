/*
 * Assigns a bag by way of a full copy, and lets text go in and out as plain characters although it
 * is held as a std::string.
 */
#include "core/NamedParams.h"

NamedParams& NamedParams::operator=(const NamedParams& other)
{
    if (this != &other) {
        NamedParams copy(other);
        m_params.swap(copy.m_params);
    }
    return *this;
}

void NamedParams::SetParam(const std::string& name, const char* text)
{
    // The text must not be null, as a std::string is built from it.
    SetParam<std::string>(name, std::string(text));
}

int NamedParams::GetParam(const std::string& name, const char** output) const
{
    const std::string* held = nullptr;
    const int result = Find<std::string>(name, held);
    if (result == PARAM_FOUND && output)
        *output = held->c_str();
    return result;
}
