/*
 * Checks the factory of named products and the holder that makes its object on first use. Two
 * registrators at file scope add Button and Label before any test runs, and the tests then create
 * by name and look at the kind they get. The factory's table is shared by the tests, so the one
 * that replaces Label puts the old function back.
 */
#include "core/Factory.h"
#include "core/FactoryRegistrator.h"
#include "core/ImplicitSingleton.h"

#include "FactoryTestTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
class FactoryTestButton : public FactoryTestProduct
{
public:
    std::string GetKind() const override { return "Button"; }
};

class FactoryTestLabel : public FactoryTestProduct
{
public:
    std::string GetKind() const override { return "Label"; }
};

class FactoryTestOtherLabel : public FactoryTestProduct
{
public:
    std::string GetKind() const override { return "OtherLabel"; }
};

FactoryTestProduct* FactoryTestButtonFactoryFunc()
{
    return new FactoryTestButton;
}
FactoryTestProduct* FactoryTestLabelFactoryFunc()
{
    return new FactoryTestLabel;
}
FactoryRegistrator<FactoryTestProduct> FactoryTestButtonRegistrator("Button", FactoryTestButtonFactoryFunc);
FactoryRegistrator<FactoryTestProduct> FactoryTestLabelRegistrator("Label", FactoryTestLabelFactoryFunc);

using Products = Factory<FactoryTestProduct>;

std::string KindMadeBy(const std::string& name)
{
    // The caller owns what Create returns; an unknown name gives null, shown here as a text.
    const std::unique_ptr<FactoryTestProduct> product(Products::Create(name));
    return product ? product->GetKind() : "(null)";
}

TEST(Factory, NamesAreCaseBlind)
{
    for (const char* name : {"Button", "BUTTON", "button", "bUtToN"}) {
        EXPECT_EQ(KindMadeBy(name), "Button") << name;
        EXPECT_TRUE(Products::IsValidName(name)) << name;
    }
}

TEST(Factory, UnknownNameGivesNull)
{
    EXPECT_EQ(Products::Create("Slider"), nullptr);
    EXPECT_FALSE(Products::IsValidName("Slider"));
    // Names are compared whole: one letter fewer or more than "Button" is unknown.
    EXPECT_FALSE(Products::IsValidName("Butto"));
    EXPECT_FALSE(Products::IsValidName("Buttons"));
}

TEST(Factory, SecondRegistrationReplacesTheFirstAndKeepsTheFirstSpelling)
{
    const std::size_t entries = Products::GetFactoryMap().size();
    FactoryRegistrator<FactoryTestProduct> again("LABEL", [] { return new FactoryTestOtherLabel; });
    EXPECT_EQ(KindMadeBy("Label"), "OtherLabel");
    EXPECT_EQ(Products::GetFactoryMap().size(), entries);
    // The lookup finds the entry in any case, but its key keeps the spelling of the first
    // registration.
    EXPECT_EQ(Products::GetFactoryMap().find("label")->first.GetAsString(), "Label");
    // Puts the original function back for the tests that come after.
    Products::Register("Label", FactoryTestLabelFactoryFunc);
}

TEST(Factory, RegistrationInAFileNothingReferencesIsPresent)
{
    EXPECT_EQ(KindMadeBy("otherfile"), "OtherFile");
}

TEST(Factory, EmptyCreationFunctionThrows)
{
    // Null becomes an empty std::function: the name counts as registered, and the failure shows
    // only when Create calls it.
    Products::Register("Empty", nullptr);
    EXPECT_TRUE(Products::IsValidName("Empty"));
    EXPECT_THROW(Products::Create("Empty"), std::bad_function_call);
}

struct Counted
{
    Counted() { ++s_made; }
    ~Counted() { ++s_deleted; }
    // Static, so the counts can be read after the counted object is gone; the fixture resets them
    // before each test.
    static inline int s_made = 0;
    static inline int s_deleted = 0;
};

class ImplicitSingletonTest : public ::testing::Test
{
protected:
    void SetUp() override { Counted::s_made = Counted::s_deleted = 0; }
};

TEST_F(ImplicitSingletonTest, MakesOnFirstUseOnlyAndDeletesAtDestruction)
{
    {
        ImplicitSingleton<Counted> unused;
    }
    EXPECT_EQ(Counted::s_made, 0);
    EXPECT_EQ(Counted::s_deleted, 0);
    {
        ImplicitSingleton<Counted> holder;
        Counted* first = holder.operator->();
        EXPECT_EQ(holder.operator->(), first);
        EXPECT_EQ(&*holder, first);
        EXPECT_EQ(Counted::s_made, 1);
    }
    EXPECT_EQ(Counted::s_deleted, 1);
}
}
