#pragma once
#include "core/Factory.h"

// One registration in Factory<T>, made by a static object in the anonymous
// namespace of the registering source file:
//
//     namespace
//     {
//     UIWidget* UIButtonFactoryFunc() { return new UIButton; }
//     FactoryRegistrator<UIWidget> UIButtonRegistrator("Button", UIButtonFactoryFunc);
//     }
//
// The registration lasts until the factory map is destroyed at exit.
template <class T>
class FactoryRegistrator
{
public:
    FactoryRegistrator(const std::string& name, typename Factory<T>::CreationFunction creationFunction)
    {
        Factory<T>::Register(name, std::move(creationFunction));
    }
};
