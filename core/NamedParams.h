#pragma once
// The parameter bag: named values of any type, the payload of every named
// event and of effect plays. A writer stores a value under a name with
// SetParam<T>; a reader gets it back only with GetParam<T> of exactly the
// stored type (int is not unsigned int, Texture* is not const Texture*).
// Names compare without regard to ASCII case and keep the spelling they were
// first stored with. Pointers are held as pointers, never owned; class values
// (strings, vectors, records, nested bags) are held as full copies. Entries
// are never removed. A bag has no lock: one thread uses it at a time.
#include "core/BasicCaseInsensitiveString.h"

#include <any>
#include <map>
#include <string>
#include <type_traits>

class NamedParams
{
public:
    // Results of GetParam, tested in this order.
    enum Result
    {
        PARAM_FOUND = 0,
        PARAM_NOT_FOUND = 1,
        PARAM_WRONG_TYPE = 2,
        PARAMS_EMPTY = 3,
    };

    NamedParams() = default;
    NamedParams(const NamedParams& other) = default;
    // Copy first, then swap: the source may live inside this very bag (a
    // nested bag read back into its parent), so nothing is destroyed before
    // the copy is complete.
    NamedParams& operator=(const NamedParams& other);
    ~NamedParams() = default;

    // Stores a copy under the name, replacing whatever value (of any type) it
    // had. The old value is destroyed only once the new one is installed.
    template <class T>
    void SetParam(const std::string& name, T value)
    {
        static_assert(!std::is_same_v<T, char*> && !std::is_same_v<T, const char*>,
                      "text is stored as a std::string through the text form");
        std::any held(std::move(value));
        m_params[BasicCaseInsensitiveString<char>(name)].swap(held);
    }

    // Stores the text as a std::string; it reads back as std::string or
    // through the const char** form.
    void SetParam(const std::string& name, const char* text);

    // Copies the value into *output (when not null) only on PARAM_FOUND;
    // otherwise neither the output nor the bag changes.
    template <class T>
    int GetParam(const std::string& name, T* output) const
    {
        const T* held = nullptr;
        const int result = Find<T>(name, held);
        if (result == PARAM_FOUND && output)
            *output = *held;
        return result;
    }

    // Hands out the characters of a stored std::string. The pointer is valid
    // until the entry gets a new value or the bag is assigned over or destroyed.
    int GetParam(const std::string& name, const char** output) const;

    bool IsEmpty() const { return m_params.empty(); }
    std::size_t GetParamCount() const { return m_params.size(); }

private:
    template <class T>
    int Find(const std::string& name, const T*& held) const
    {
        if (m_params.empty())
            return PARAMS_EMPTY;
        const auto it = m_params.find(BasicCaseInsensitiveString<char>(name));
        if (it == m_params.end())
            return PARAM_NOT_FOUND;
        held = std::any_cast<T>(&it->second);
        return held ? PARAM_FOUND : PARAM_WRONG_TYPE;
    }

    std::map<BasicCaseInsensitiveString<char>, std::any> m_params;
};
