#include "console/GameVarStreamableType.h"

#include "files/SyntaxErrorException.h"

#include <sstream>

namespace
{
template <class T>
bool Extract(std::istringstream& stream, T& value)
{
    return static_cast<bool>(stream >> value);
}

// These raise SyntaxErrorException on text that does not read.
bool Extract(std::istringstream& stream, Vector2& value)
{
    value.SetFromStream(stream);
    return true;
}

bool Extract(std::istringstream& stream, Rgba& value)
{
    value.SetFromStream(stream);
    return true;
}

template <class T>
std::string Write(const T& value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}
}

template <class T>
GameVarStreamableType<T>::GameVarStreamableType(const BasicCaseInsensitiveString<>& name, const T& value,
                                                ArchiveFlag archiveFlag, const std::string& description)
    : GameVar(name, archiveFlag, description, {}), m_value(value), m_default(value)
{
}

template <class T>
std::string GameVarStreamableType<T>::GetReport()
{
    return GetName().GetAsString() + " " + ToString() + " Default " + DefaultToString() + " " + GetDescription();
}

template <class T>
void GameVarStreamableType<T>::SetFromString(const std::string& text)
{
    std::istringstream stream(text);
    try {
        // Read into a temporary, then validate, then store: text that does
        // not read never reaches the validator or the value.
        T value = m_value;
        if (!Extract(stream, value))
            return;
        if (m_validator)
            m_validator(value);
        m_value = value;
    } catch (SyntaxErrorException& e) {
        e.SetMessage("Syntax error setting gamevar '" + GetName().GetAsString() + "':\n" + e.GetMessage());
        e.Show();
    } catch (GameVar::ValidationException& e) {
        e.SetMessage("Validation error setting gamevar '" + GetName().GetAsString() + "':\n" + e.GetMessage());
        e.Show();
    }
}

template <class T>
std::string GameVarStreamableType<T>::ToString()
{
    return Write<T>(m_value);
}

template <class T>
std::string GameVarStreamableType<T>::DefaultToString()
{
    return Write(m_default);
}

template class GameVarStreamableType<int>;
template class GameVarStreamableType<unsigned int>;
template class GameVarStreamableType<float>;
template class GameVarStreamableType<double>;
template class GameVarStreamableType<Vector2>;
template class GameVarStreamableType<Rgba>;
