#pragma once
#include "core/QuilException.h"

// Malformed text found by the token reader; the message is the reader's bare
// message, without line or buffer name.
class SyntaxErrorException : public QuilException
{
public:
    explicit SyntaxErrorException(const std::string& message);
    ~SyntaxErrorException() override;
};
