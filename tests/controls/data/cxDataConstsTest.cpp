/*
 * Checks that initializing the data-constants unit registers its resource strings in the shared
 * repository under the data controller product key. Each entry is tied to the address of its
 * string variable, and finalizing the unit removes the product again.
 */
#include "controls/data/cxDataConsts.h"

#include "DataTestSupport.h"

#include <gtest/gtest.h>

using namespace cx;

namespace {

TEST(cxDataConsts, UnitRegistersTheStringsUnderItsProductKey)
{
    platform::TUnitInitList units({cxDataConstsUnit()});
    units.InitializeAll();
    TdxResourceStringsRepository& repository = ResourceStringsRepositoryInstance();
    const int index = repository.ProductIndex(cxDataControllerProductKey);
    ASSERT_GE(index, 0);
    const platform::TStringList& entries = repository.ProductAt(index)->StringEntries();
    EXPECT_EQ(entries.Count(), 14);
    const int read = entries.IndexOf("cxSDataReadError");
    ASSERT_GE(read, 0);
    EXPECT_EQ(entries.Objects(read), &cxSDataReadError);
    units.FinalizeAll();
    EXPECT_EQ(repository.ProductIndex(cxDataControllerProductKey), -1);
}

}  // namespace
