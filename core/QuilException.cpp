/*
 * Implements an exception that holds a message and can log it.
 */
#include "core/QuilException.h"

#include "core/LogSystem.h"

QuilException::QuilException(const std::string& message, const std::string& title)
    : m_message(message), m_title(title)
{
}

QuilException::~QuilException() = default;

const char* QuilException::what() const noexcept
{
    return m_message.c_str();
}

void QuilException::raise() const
{
    throw QuilException(*this);
}

void QuilException::Show() const
{
    LogToConsole();
    // A bare throw needs an exception being handled, so call Show() only from a handler; elsewhere
    // it terminates the program.
    throw;
}

void QuilException::LogToConsole() const
{
    theLog->Printf(Rgba::RED, "%s", m_message.c_str());
}
