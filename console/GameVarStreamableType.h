#pragma once
#include "console/GameVar.h"
#include "core/Rgba.h"
#include "core/Vector2.h"

// A variable of a type read from and written to text streams: int, unsigned
// int, float, double, Vector2 and Rgba (instantiated in the .cpp only). It
// keeps its default for the report. Setting it from text reads the leading
// value; text that does not read as the type, or whose value does not fit
// it, is refused with a red line naming the variable and the text, and a
// value the validation function refuses is reported too: either way the
// value stays as it was. Setting from text runs no change
// function; Set does.
template <class T>
class GameVarStreamableType : public GameVar
{
public:
    using Validator = std::function<void(const T&)>;

    GameVarStreamableType(const BasicCaseInsensitiveString<>& name, const T& value,
                          ArchiveFlag archiveFlag = DONT_ARCHIVE,
                          const std::string& description = "(No description)", Validator validator = {});

    T Get()
    {
        OnGet();
        return m_value;
    }
    void Set(const T& value)
    {
        m_value = value;
        OnSet();
    }
    const T& GetDefault() const { return m_default; }
    void SetValidator(Validator validator) { m_validator = std::move(validator); }

    // Name, blank, value, " Default ", default, blank, description.
    std::string GetReport() override;
    void SetFromString(const std::string& text) override;
    std::string ToString() override;
    virtual std::string DefaultToString();

private:
    std::atomic<T> m_value;
    const T m_default;
    Validator m_validator;
};

extern template class GameVarStreamableType<int>;
extern template class GameVarStreamableType<unsigned int>;
extern template class GameVarStreamableType<float>;
extern template class GameVarStreamableType<double>;
extern template class GameVarStreamableType<Vector2>;
extern template class GameVarStreamableType<Rgba>;

using GameVarInt = GameVarStreamableType<int>;
using GameVarUnsigned = GameVarStreamableType<unsigned int>;
using GameVarFloat = GameVarStreamableType<float>;
using GameVarDouble = GameVarStreamableType<double>;
using GameVarVector2 = GameVarStreamableType<Vector2>;
using GameVarRgba = GameVarStreamableType<Rgba>;
