/*
 * Checks that initializing the extended-editor constants unit adds its string table to the shared
 * resource strings repository, with the expected entry count and two sample texts. It also checks
 * that the table is gone once the unit list goes out of scope. EntryText finds the product by key,
 * then the entry by name.
 */
#include "controls/edit/cxExtEditConsts.h"

#include <gtest/gtest.h>

using namespace cx;

namespace {

// Returns nullptr when either the product or the named entry is missing. Otherwise it casts the
// object stored beside the name to the string record.
const TResStringRec* EntryText(const QString& product, const char* name)
{
    TdxResourceStringsRepository& repository = ResourceStringsRepositoryInstance();
    const int index = repository.ProductIndex(product);
    if (index < 0) return nullptr;
    const platform::TStringList& entries = repository.ProductAt(index)->StringEntries();
    const int at = entries.IndexOf(QString::fromLatin1(name));
    return at < 0 ? nullptr : static_cast<const TResStringRec*>(entries.Objects(at));
}

// The extended editors' texts come and go with their unit, under their own key; the item-count
// message keeps its no-break space.
TEST(ExtEditStringsTest, TheTableIsRegisteredUnderItsKeyAndLeavesAtFinalization)
{
    {
        platform::TUnitInitList units({cxExtEditConstsUnit()});
        units.InitializeAll();
        TdxResourceStringsRepository& repository = ResourceStringsRepositoryInstance();
        const int index = repository.ProductIndex(cxExtEditProductKey);
        ASSERT_GE(index, 0);
        EXPECT_EQ(repository.ProductAt(index)->StringEntries().Count(), 41);
        const TResStringRec* shell = EntryText(cxExtEditProductKey, "scxSEditRepositoryShellComboBoxItem");
        ASSERT_NE(shell, nullptr);
        // Only the text before the first '|' is compared.
        EXPECT_EQ(QString::fromUtf8(shell->Text).section(QLatin1Char('|'), 0, 0), QStringLiteral("ShellComboBox"));
        const TResStringRec* count = EntryText(cxExtEditProductKey, "cxSCheckControlIncorrectItemCount");
        ASSERT_NE(count, nullptr);
        EXPECT_TRUE(QString::fromUtf8(count->Text).startsWith(QStringLiteral("The number") + QChar(0x00A0) + QStringLiteral("of items")));
    }
    // The unit list was destroyed at the closing brace, so the product lookup is expected to fail.
    EXPECT_LT(ResourceStringsRepositoryInstance().ProductIndex(cxExtEditProductKey), 0);
}

}  // namespace
