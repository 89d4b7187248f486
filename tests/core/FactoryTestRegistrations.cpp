// Registrations that no code in the test program references: the factory
// tests check that they are present all the same.
#include "core/FactoryRegistrator.h"

#include "FactoryTestTypes.h"

namespace
{
FactoryTestProduct* FactoryTestOtherFileProductFactoryFunc()
{
    return new FactoryTestOtherFileProduct;
}
FactoryRegistrator<FactoryTestProduct> FactoryTestOtherFileProductRegistrator("OtherFile",
                                                                              FactoryTestOtherFileProductFactoryFunc);
}
