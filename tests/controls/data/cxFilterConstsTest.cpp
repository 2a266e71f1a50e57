/*
 * Checks the filter string constants. Initializing the unit registers 50 string entries under the
 * filter product key, each entry's object pointing at its own string record, and finalizing
 * removes the product again. Texts come from the default loader until a hook is installed, and
 * passing nullptr brings the default texts back.
 */
#include "controls/data/cxFilterConsts.h"

#include "DataTestSupport.h"

#include <gtest/gtest.h>

using namespace cx;

namespace {

TEST(cxFilterConsts, UnitRegistersTheFiftyStringsUnderItsProductKey)
{
    platform::TUnitInitList units({cxFilterConstsUnit()});
    units.InitializeAll();
    TdxResourceStringsRepository& repository = ResourceStringsRepositoryInstance();
    const int index = repository.ProductIndex(cxFilterProductKey);
    ASSERT_GE(index, 0);
    const platform::TStringList& entries = repository.ProductAt(index)->StringEntries();
    EXPECT_EQ(entries.Count(), 50);
    const int future = entries.IndexOf("cxSFilterOperatorFuture");
    ASSERT_GE(future, 0);
    EXPECT_EQ(entries.Objects(future), &cxSFilterOperatorFuture);
    units.FinalizeAll();
    EXPECT_EQ(repository.ProductIndex(cxFilterProductKey), -1);
}

TEST(cxFilterConsts, TextsGoThroughTheInstalledProvider)
{
    EXPECT_EQ(FilterResourceText(cxSFilterOperatorIsNull), "is blank");
    // The hook receives the string record and wraps its identifier in angle brackets, which shows
    // the loader going through it.
    SetFilterStringLoaderHook([](const TResStringRec& s) { return QStringLiteral("<%1>").arg(QString::fromLatin1(s.Identifier)); });
    EXPECT_EQ(LoadFilterString(cxSFilterBoxAllCaption), "<cxSFilterBoxAllCaption>");
    SetFilterStringLoaderHook(nullptr);
    EXPECT_EQ(FilterResourceText(cxSFilterBoxAllCaption), "(All)");
}

}  // namespace
