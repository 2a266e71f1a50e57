#include "controls/data/cxDataAliases.h"

#include "DataTestSupport.h"

#include <gtest/gtest.h>

using namespace cx;
using platform::Variant;

namespace {

TEST(cxDataAliases, StringTypesAreTheTextTypes)
{
    EXPECT_TRUE(IsStringType(TcxStringValueType::Instance()));
    EXPECT_TRUE(IsStringType(TcxWideStringValueType::Instance()));
    EXPECT_FALSE(IsStringType(TcxIntegerValueType::Instance()));
    EXPECT_FALSE(IsStringType(TcxValueType::Instance()));
    EXPECT_FALSE(IsStringType(nullptr));
}

TEST(cxDataAliases, NormalizeValueConvertsToTheTypesKind)
{
    Variant value("12");
    EXPECT_TRUE(NormalizeValue(TcxIntegerValueType::Instance(), value));
    EXPECT_EQ(value.VarType(), platform::varInteger);
    EXPECT_EQ(value.ToInt(), 12);

    Variant text("twelve");
    EXPECT_FALSE(NormalizeValue(TcxIntegerValueType::Instance(), text));
    EXPECT_EQ(text.ToString(), "twelve");  // left as it was

    Variant null = Variant::Null();
    EXPECT_TRUE(NormalizeValue(TcxIntegerValueType::Instance(), null));
    EXPECT_TRUE(null.IsNull());
}

}  // namespace
