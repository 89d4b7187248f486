/*
 * Text becomes a value in three steps: Extract reads it, the optional validator may reject it, and
 * then it is stored. Overloads of Extract and WhatItTakes, picked by the value's type, supply the
 * reading and the wording of a refusal. The number overloads return false on failure, while those
 * for Vector2 and Rgba throw, so SetFromString handles both.
 */
#include "console/GameVarStreamableType.h"

#include "core/LogSystem.h"
#include "files/SyntaxErrorException.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include <sstream>

namespace
{
// Numbers are read wide and then checked, so that a value that does not fit
// the type ("-5" for an unsigned, "1e999") is refused instead of wrapping
// or being cut to the type's limit; "nan" and "inf" never read.
template <class Wide, class T>
bool ExtractInRange(std::istringstream& stream, T& value)
{
    Wide wide{};
    // Digits too long even for the wide type fail here already, as does "1e999" for a double. Text
    // after the number stays unread: "12abc" gives 12.
    if (!(stream >> wide))
        return false;
    // Floating types need their own test because numeric_limits::min() is their smallest positive
    // normal value, not their lowest; comparing with it would refuse 0 and negative numbers. The
    // magnitude is compared instead: "1e39" is finite as a double but too large for a float.
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(wide) || std::fabs(wide) > static_cast<Wide>(std::numeric_limits<T>::max()))
            return false;
    } else if (wide < static_cast<Wide>(std::numeric_limits<T>::min()) ||
               wide > static_cast<Wide>(std::numeric_limits<T>::max())) {
        return false;
    }
    value = static_cast<T>(wide);
    return true;
}

bool Extract(std::istringstream& stream, int& value)
{
    return ExtractInRange<long long>(stream, value);
}

bool Extract(std::istringstream& stream, unsigned int& value)
{
    // The wide type has to be signed. "-5" then stays -5 and fails the check against 0; read
    // straight into an unsigned int it would wrap to 4294967291.
    return ExtractInRange<long long>(stream, value);
}

bool Extract(std::istringstream& stream, float& value)
{
    return ExtractInRange<double>(stream, value);
}

bool Extract(std::istringstream& stream, double& value)
{
    return ExtractInRange<double>(stream, value);
}

// The parameter has no name because its type alone selects the overload.
const char* WhatItTakes(int)
{
    return "a whole number from -2147483648 to 2147483647";
}

const char* WhatItTakes(unsigned int)
{
    return "a whole number from 0 to 4294967295";
}

const char* WhatItTakes(float)
{
    return "a number no larger than 3.40282e+38";
}

const char* WhatItTakes(double)
{
    return "a number no larger than 1.79769e+308";
}

const char* WhatItTakes(const Vector2&)
{
    return "two numbers";
}

const char* WhatItTakes(const Rgba&)
{
    return "a colour";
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

// The starting value also becomes the default shown in the report, and it does not pass through
// the validator.
template <class T>
GameVarStreamableType<T>::GameVarStreamableType(const BasicCaseInsensitiveString<>& name, const T& value,
                                                ArchiveFlag archiveFlag, const std::string& description,
                                                Validator validator)
    : GameVar(name, archiveFlag, description, {}), m_value(value), m_default(value), m_validator(std::move(validator))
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
        if (!Extract(stream, value)) {
            theLog->Printf(Rgba::RED, "ERROR: Game variable '%s' refused '%s': it takes %s.\n",
                           GetName().GetAsString().c_str(), text.c_str(), WhatItTakes(value));
            return;
        }
        // A validator returns nothing, so it refuses by throwing ValidationException, which skips
        // the store below.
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
    // Naming T turns the atomic into a plain value with a single load; deduction would pass the
    // atomic itself to Write.
    return Write<T>(m_value);
}

template <class T>
std::string GameVarStreamableType<T>::DefaultToString()
{
    return Write(m_default);
}

// The header declares these instantiations extern, so the code for them must be generated here.
// Another type needs a line in both places and its own Extract and WhatItTakes overloads.
template class GameVarStreamableType<int>;
template class GameVarStreamableType<unsigned int>;
template class GameVarStreamableType<float>;
template class GameVarStreamableType<double>;
template class GameVarStreamableType<Vector2>;
template class GameVarStreamableType<Rgba>;
