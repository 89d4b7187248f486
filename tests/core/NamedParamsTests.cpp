/*
 * Checks a bag of named values: what storing, reading, replacing and copying do, and which result
 * code a read gives. A parameterized test runs a table of small reads against a bag that is empty
 * or holds one int, and the separate tests after it cover exact types, name folding, text and
 * nested bags. Every test builds its own bags, so none depends on another or on the order they run
 * in.
 */
#include "core/NamedParams.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
// Empty because only its address is stored and compared; the tests need a pointer type of their
// own, not a working texture.
struct FakeTexture
{
};

// What GetParam<T> returns for a name and a type, and whether the output
// variable kept its earlier value.
struct ResultCase
{
    const char* label;
    // True puts the int 5 under "Count". False leaves the bag empty, which has a result of its
    // own: a missing name gives 3 there, but 1 once something is stored.
    bool storeSomething;
    const char* askedName;
    // The unsigned branch expects the output to stay 77, so it suits only rows whose read fails.
    bool askUnsigned;
    // Plain numbers, so the table pins the values of the codes: 0 found, 1 no such name, 2 another
    // type, 3 empty bag.
    int expectedResult;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ResultCase; without it a failure would show the raw bytes of the row.
void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << c.label;
}

class NamedParamsResultCodes : public ::testing::TestWithParam<ResultCase>
{
};

TEST_P(NamedParamsResultCodes, ReportsAndLeavesTheOutputAloneOnFailure)
{
    const ResultCase& c = GetParam();
    NamedParams params;
    if (c.storeSomething)
        params.SetParam("Count", 5);

    if (c.askUnsigned) {
        // 77 differs from the stored 5, so a write on failure would show.
        unsigned int output = 77;
        EXPECT_EQ(params.GetParam<unsigned int>(c.askedName, &output), c.expectedResult);
        EXPECT_EQ(output, 77u);
        // A null output asks only for the result, which must be the same as with a variable to
        // fill.
        EXPECT_EQ(params.GetParam<unsigned int>(c.askedName, nullptr), c.expectedResult);
    } else {
        int output = 77;
        EXPECT_EQ(params.GetParam<int>(c.askedName, &output), c.expectedResult);
        EXPECT_EQ(output, c.expectedResult == NamedParams::PARAM_FOUND ? 5 : 77);
        EXPECT_EQ(params.GetParam<int>(c.askedName, nullptr), c.expectedResult);
    }
}

// The labels become parts of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, NamedParamsResultCodes,
    ::testing::Values(ResultCase{"EmptyBag", false, "Count", false, 3},
                      ResultCase{"EmptyBagEmptyName", false, "", false, 3},
                      ResultCase{"MissingName", true, "Other", false, 1},
                      ResultCase{"LongerNameWithStoredPrefix", true, "CountMore", false, 1},
                      ResultCase{"IntReadAsUnsigned", true, "Count", true, 2},
                      ResultCase{"Found", true, "Count", false, 0},
                      ResultCase{"FoundInOtherCase", true, "cOUNT", false, 0}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.label); });

TEST(NamedParams, ExactTypesOnly)
{
    FakeTexture texture;
    NamedParams params;
    params.SetParam<FakeTexture*>("Mutable", &texture);
    // The type is spelled out because deduction from &texture would give the pointer to non-const.
    params.SetParam<const FakeTexture*>("Const", &texture);
    params.SetParam("Float", 2.0f);

    const FakeTexture* constOutput = nullptr;
    FakeTexture* output = nullptr;
    double asDouble = 0.0;
    // Neither adding const, nor dropping it, nor widening float to double is done on a read,
    // although C++ itself would allow the first and the last.
    EXPECT_EQ(params.GetParam("Mutable", &constOutput), NamedParams::PARAM_WRONG_TYPE);
    EXPECT_EQ(params.GetParam("Const", &output), NamedParams::PARAM_WRONG_TYPE);
    EXPECT_EQ(params.GetParam("Float", &asDouble), NamedParams::PARAM_WRONG_TYPE);
    EXPECT_EQ(params.GetParam("Mutable", &output), NamedParams::PARAM_FOUND);
    EXPECT_EQ(output, &texture);
}

TEST(NamedParams, BytesFromHexEightyDoNotFold)
{
    NamedParams params;
    // 0xE9 and 0xC9 differ by 0x20, just as 'a' and 'A' do, so folding that reached past ASCII
    // would wrongly match the last name.
    params.SetParam("Caf\xE9", 1);
    EXPECT_EQ(params.GetParam<int>("CAF\xE9", nullptr), NamedParams::PARAM_FOUND);
    EXPECT_EQ(params.GetParam<int>("Caf\xC9", nullptr), NamedParams::PARAM_NOT_FOUND);
}

TEST(NamedParams, AnotherValueOfAnotherTypeReplacesAndKeepsTheFirstSpelling)
{
    NamedParams params;
    params.SetParam("Value", 1);
    params.SetParam("VALUE", 2.0f);
    float output = 0.0f;
    EXPECT_EQ(params.GetParam<int>("value", nullptr), NamedParams::PARAM_WRONG_TYPE);
    EXPECT_EQ(params.GetParam("Value", &output), NamedParams::PARAM_FOUND);
    EXPECT_EQ(output, 2.0f);
    EXPECT_EQ(params.GetParamCount(), 1u);
}

TEST(NamedParams, TextFormsStoreAStdString)
{
    NamedParams params;
    params.SetParam("Text", "hello");
    params.SetParam("", "empty name");

    std::string copy;
    const char* characters = nullptr;
    EXPECT_EQ(params.GetParam("Text", &copy), NamedParams::PARAM_FOUND);
    EXPECT_EQ(copy, "hello");
    EXPECT_EQ(params.GetParam("text", &characters), NamedParams::PARAM_FOUND);
    EXPECT_STREQ(characters, "hello");
    EXPECT_EQ(params.GetParam("", &characters), NamedParams::PARAM_FOUND);
    EXPECT_STREQ(characters, "empty name");

    params.SetParam("Number", 3);
    // A failed read leaves the pointer from the read before, and its text must still be readable
    // after another entry was added.
    EXPECT_EQ(params.GetParam("Number", &characters), NamedParams::PARAM_WRONG_TYPE);
    EXPECT_STREQ(characters, "empty name");
}

TEST(NamedParams, CopiesAreDeepAndIndependent)
{
    NamedParams inner;
    inner.SetParam("Depth", 2);
    NamedParams source;
    source.SetParam("Inner", inner);
    source.SetParam("List", std::vector<std::string>{"a", "b"});

    NamedParams copy(source);
    NamedParams innerCopy;
    ASSERT_EQ(copy.GetParam("Inner", &innerCopy), NamedParams::PARAM_FOUND);
    // Changes the nested bag two copies away from the source: Depth becomes 9 here and must still
    // read 2 there.
    innerCopy.SetParam("Depth", 9);
    copy.SetParam("Inner", innerCopy);
    copy.SetParam("List", std::vector<std::string>{"c"});

    NamedParams readBack;
    int depth = 0;
    std::vector<std::string> list;
    ASSERT_EQ(source.GetParam("Inner", &readBack), NamedParams::PARAM_FOUND);
    EXPECT_EQ(readBack.GetParam("Depth", &depth), NamedParams::PARAM_FOUND);
    EXPECT_EQ(depth, 2);
    ASSERT_EQ(source.GetParam("List", &list), NamedParams::PARAM_FOUND);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));

    NamedParams assigned;
    assigned.SetParam("Old", 1);
    assigned = source;
    EXPECT_EQ(assigned.GetParam<int>("Old", nullptr), NamedParams::PARAM_NOT_FOUND);
    // The reference makes the next line assign the bag to itself; Inner and List must both survive
    // it.
    const NamedParams& same = assigned;
    assigned = same;
    EXPECT_EQ(assigned.GetParamCount(), 2u);
}

TEST(NamedParams, ReadingANestedBagReplacesEveryEntryOfTheOutput)
{
    NamedParams inner;
    inner.SetParam("Depth", 2);
    NamedParams outer;
    outer.SetParam("Inner", inner);

    NamedParams output;
    // An entry the nested bag lacks, to tell replacing from merging: it must be gone after the
    // read.
    output.SetParam("Stale", true);
    ASSERT_EQ(outer.GetParam("Inner", &output), NamedParams::PARAM_FOUND);
    EXPECT_EQ(output.GetParam<bool>("Stale", nullptr), NamedParams::PARAM_NOT_FOUND);
    EXPECT_EQ(output.GetParam<int>("Depth", nullptr), NamedParams::PARAM_FOUND);
}

TEST(NamedParams, ReadingANestedBagIntoItsOwnParentKeepsTheSource)
{
    NamedParams inner;
    inner.SetParam("Depth", 2);
    inner.SetParam("Name", "inner");
    NamedParams outer;
    outer.SetParam("Inner", inner);
    outer.SetParam("Other", 1);

    // The output owns the very entry being read, so clearing it before copying would destroy the
    // source. Afterwards the bag holds just Depth and Name, a count of 2, where merging would have
    // left 4.
    ASSERT_EQ(outer.GetParam("Inner", &outer), NamedParams::PARAM_FOUND);
    int depth = 0;
    std::string name;
    EXPECT_EQ(outer.GetParamCount(), 2u);
    EXPECT_EQ(outer.GetParam("Depth", &depth), NamedParams::PARAM_FOUND);
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(outer.GetParam("Name", &name), NamedParams::PARAM_FOUND);
    EXPECT_EQ(name, "inner");
    EXPECT_EQ(outer.GetParam<int>("Other", nullptr), NamedParams::PARAM_NOT_FOUND);
}
}
