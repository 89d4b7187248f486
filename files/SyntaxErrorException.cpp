/*
 * Hands the message to QuilException with the fixed text "Syntax Error".
 */
#include "files/SyntaxErrorException.h"

SyntaxErrorException::SyntaxErrorException(const std::string& message)
    : QuilException(message, "Syntax Error")
{
}

SyntaxErrorException::~SyntaxErrorException() = default;
