#pragma once
#include "core/BasicCaseInsensitiveString.h"

#include <functional>
#include <map>
#include <string>

// A register, one per base class T, of creation functions by name, so that
// code can make an object of a concrete class from a name found in data.
// Concrete classes register through static FactoryRegistrator objects; the
// map is made on first use, so registrators may run in any order of static
// initialisation. Names compare without regard to ASCII case; a second
// registration of a name replaces the first. Registration happens only during
// static initialisation; afterwards the map is only read, from any thread.
template <class T>
class Factory
{
public:
    using CreationFunction = std::function<T*()>;
    using FactoryMap = std::map<BasicCaseInsensitiveString<char>, CreationFunction>;

    Factory() = delete;

    static void Register(const std::string& name, CreationFunction creationFunction)
    {
        // operator[] keeps the spelling of the first registration as the key.
        GetFactoryMap()[BasicCaseInsensitiveString<char>(name)] = std::move(creationFunction);
    }

    static bool IsValidName(const std::string& name)
    {
        const FactoryMap& map = GetFactoryMap();
        return map.find(BasicCaseInsensitiveString<char>(name)) != map.end();
    }

    // A new object owned by the caller, or null for a name nobody registered.
    static T* Create(const std::string& name)
    {
        const FactoryMap& map = GetFactoryMap();
        const auto it = map.find(BasicCaseInsensitiveString<char>(name));
        if (it == map.end())
            return nullptr;
        return it->second();
    }

    static FactoryMap& GetFactoryMap()
    {
        static FactoryMap s_factoryMap;
        return s_factoryMap;
    }
};
