#pragma once
#include <string>

// A small family made through Factory<FactoryTestProduct> by the factory tests.
class FactoryTestProduct
{
public:
    virtual ~FactoryTestProduct() = default;
    virtual std::string GetKind() const = 0;
};

class FactoryTestOtherFileProduct : public FactoryTestProduct
{
public:
    std::string GetKind() const override { return "OtherFile"; }
};
