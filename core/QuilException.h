#pragma once
#include <exception>
#include <string>

// Bad data the program can survive. Handlers add context in front of the
// message with SetMessage and call Show(), which logs it in red and rethrows.
class QuilException : public std::exception
{
public:
    QuilException(const std::string& message, const std::string& title);
    ~QuilException() override;

    const char* what() const noexcept override;
    virtual void raise() const;
    virtual void Show() const;

    const std::string& GetMessage() const { return m_message; }
    void SetMessage(const std::string& message) { m_message = message; }
    const std::string& GetTitle() const { return m_title; }
    void LogToConsole() const;

private:
    std::string m_message;
    std::string m_title;
};
