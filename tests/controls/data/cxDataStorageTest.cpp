/*
 * Tests record storage built from value definitions. Singleton value-type classes convert Variants
 * to fixed slots, compare those slots and stream them, and each definition places one such slot in
 * every record buffer. The tests change the layout while records hold values: columns are added,
 * cut or given text slots, record identifiers are switched on or off, and unstored columns are
 * dropped. They also cover negative internal records with their shadow definitions, objects owned
 * by their slots, the raw stream forms, the lookup list and the value-type registry.
 */
#include "controls/data/cxDataStorage.h"

#include "platform/UnitInit.h"

#include "DataTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace cx;
using platform::Currency;
using platform::TMemoryStream;
using platform::Variant;

namespace {

// ---- value types ------------------------------------------------------------------------------------

struct TypeCase {
    const char* name;
    TcxValueTypeClass type;
    const char* caption;
    Variant in;
    // The Variant type the read-back value must have, which can differ from the input's: the Word
    // case puts in an int and expects varWord.
    platform::TVarType kindOut;
    // Expected display text under dot format settings.
    const char* text;
};

class ValueTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ValueTypeTest, StoresReadsAndShowsTheValue)
{
    const TypeCase& c = GetParam();
    // Dot settings are held for the test's scope so the float, currency and date texts can be
    // compared with fixed strings.
    platform::ScopedFormatSettings dot(platform::TFormatSettings::Dot());
    TcxDataStorage storage;
    TcxValueDef* def = storage.ValueDefs().AppendValueDef(c.type);
    storage.AppendEmptyRecord();
    storage.StoreValueAt(0, def, c.in);
    const Variant out = storage.StoredValue(0, def);
    EXPECT_EQ(out.VarType(), c.kindOut);
    // Equality through CompareVariants checks that the value itself survives the slot round trip,
    // not only its type.
    EXPECT_EQ(CompareVariants(out, c.in), 0);
    EXPECT_EQ(storage.StoredDisplayText(0, def), QString::fromUtf8(c.text));
    EXPECT_EQ(c.type->TypeCaption(), QString::fromUtf8(c.caption));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ValueTypeTest,
    ::testing::Values(
        TypeCase{"String", TcxStringValueType::Instance(), "String", Variant("O'Neil"), platform::varString, "O'Neil"},
        TypeCase{"EmptyString", TcxStringValueType::Instance(), "String", Variant(""), platform::varString, ""},
        TypeCase{"WideString", TcxWideStringValueType::Instance(), "WideString", Variant::FromWide("\xC3\xA9t\xC3\xA9"),
                 platform::varOleStr, "\xC3\xA9t\xC3\xA9"},
        TypeCase{"EmptyWideString", TcxWideStringValueType::Instance(), "WideString", Variant::FromWide(""),
                 platform::varOleStr, ""},
        TypeCase{"Smallint", TcxSmallintValueType::Instance(), "Smallint", Variant(-32768), platform::varSmallint, "-32768"},
        TypeCase{"Integer", TcxIntegerValueType::Instance(), "Integer", Variant(std::numeric_limits<int>::min()),
                 platform::varInteger, "-2147483648"},
        TypeCase{"Word", TcxWordValueType::Instance(), "Word", Variant(65535), platform::varWord, "65535"},
        TypeCase{"Boolean", TcxBooleanValueType::Instance(), "Boolean", Variant(true), platform::varBoolean, "True"},
        TypeCase{"BooleanFalse", TcxBooleanValueType::Instance(), "Boolean", Variant(false), platform::varBoolean, "False"},
        TypeCase{"Float", TcxFloatValueType::Instance(), "Float", Variant(2.5), platform::varDouble, "2.5"},
        TypeCase{"Currency", TcxCurrencyValueType::Instance(), "Currency", Variant(Currency::FromScaled(12345)),
                 platform::varCurrency, "1.2345"},
        TypeCase{"DateTime", TcxDateTimeValueType::Instance(), "DateTime", Variant::FromDateTime(45000.5),
                 platform::varDate, "15/03/2023 12:00:00"},
        TypeCase{"LargeInt", TcxLargeIntValueType::Instance(), "LargeInt", Variant(9007199254740993LL),
                 platform::varInt64, "9007199254740993"},
        TypeCase{"FMTBcd", TcxFMTBcdValueType::Instance(), "FMTBcd", Variant("-12.50"), platform::varFMTBcd, "-12.5"},
        TypeCase{"SQLTimeStamp", TcxSQLTimeStampValueType::Instance(), "SQLTimeStamp", Variant::FromDateTime(45000.25),
                 platform::varDate, "15/03/2023 06:00:00"},
        TypeCase{"Variant", TcxVariantValueType::Instance(), "Variant", Variant("x"), platform::varString, "x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueType, ConversionErrorPropagatesAndKeepsTheOldValue)
{
    TcxDataStorage storage;
    TcxValueDef* def = storage.ValueDefs().AppendValueDef(TcxIntegerValueType::Instance());
    storage.AppendEmptyRecord();
    storage.StoreValueAt(0, def, Variant(7));
    // The failed conversion throws before the slot is written, so the old 7 can still be read.
    EXPECT_THROW(storage.StoreValueAt(0, def, Variant("abc")), platform::EVariantError);
    EXPECT_EQ(storage.StoredValue(0, def).ToInt(), 7);
    // 5000000000 is beyond the 32-bit range and raises the overflow error rather than wrapping.
    EXPECT_THROW(storage.StoreValueAt(0, def, Variant(5000000000LL)), platform::EVariantOverflowError);
}

TEST(ValueType, CoerceVariant)
{
    Variant v("12");
    // CoerceVariant converts in place and reports success: "12" becomes an Integer, while "x"
    // fails.
    EXPECT_TRUE(TcxIntegerValueType::Instance()->CoerceVariant(v));
    EXPECT_EQ(v.VarType(), platform::varInteger);
    Variant bad("x");
    EXPECT_FALSE(TcxIntegerValueType::Instance()->CoerceVariant(bad));
    Variant null = Variant::Null();
    // Null passes coercion unchanged, and the Variant type accepts any value without changing its
    // kind.
    EXPECT_TRUE(TcxDateTimeValueType::Instance()->CoerceVariant(null));
    Variant any("x");
    EXPECT_TRUE(TcxVariantValueType::Instance()->CoerceVariant(any));
    EXPECT_EQ(any.VarType(), platform::varString);
}

TEST(ValueType, ClassRelations)
{
    // InheritsFrom follows the value-type class chain: WideString comes from String and Object
    // from Integer, never the reverse.
    EXPECT_TRUE(TcxWideStringValueType::Instance()->InheritsFrom(TcxStringValueType::Instance()));
    EXPECT_TRUE(TcxObjectValueType::Instance()->InheritsFrom(TcxIntegerValueType::Instance()));
    EXPECT_FALSE(TcxIntegerValueType::Instance()->InheritsFrom(TcxObjectValueType::Instance()));
    EXPECT_TRUE(TcxWideStringValueType::Instance()->IsTextType());
    EXPECT_FALSE(TcxVariantValueType::Instance()->IsTextType());
}

// Orders of two values of one type: a before b.
struct OrderCase {
    const char* name;
    TcxValueTypeClass type;
    Variant a, b;
};

class SlotOrderTest : public ::testing::TestWithParam<OrderCase> {};

// Stores a in record 0 and b in record 1, then checks the order both ways and a record against
// itself. It also checks that the raw slot pointers from ValueForCompare order the same way
// through CompareNullable.
TEST_P(SlotOrderTest, FirstBeforeSecond)
{
    const OrderCase& c = GetParam();
    TcxDataStorage storage;
    TcxValueDef* def = storage.ValueDefs().AppendValueDef(c.type);
    storage.ResizeRecordCount(2);
    storage.StoreValueAt(0, def, c.a);
    storage.StoreValueAt(1, def, c.b);
    EXPECT_LT(storage.CompareStoredRecords(0, 1, def), 0);
    EXPECT_GT(storage.CompareStoredRecords(1, 0, def), 0);
    EXPECT_EQ(storage.CompareStoredRecords(1, 1, def), 0);
    const void *x = nullptr, *y = nullptr;
    // ValueForCompare returns true for Null; both values here are set, so it returns false and
    // fills the pointer.
    ASSERT_FALSE(storage.ValueForCompare(0, def, x));
    ASSERT_FALSE(storage.ValueForCompare(1, def, y));
    EXPECT_LT(def->CompareNullable(false, false, x, y), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlotOrderTest,
    ::testing::Values(
        OrderCase{"IntegerWholeRange", TcxIntegerValueType::Instance(), Variant(std::numeric_limits<int>::min()),
                  Variant(std::numeric_limits<int>::max())},
        OrderCase{"SmallintSigned", TcxSmallintValueType::Instance(), Variant(-1), Variant(1)},
        OrderCase{"WordUnsigned", TcxWordValueType::Instance(), Variant(1), Variant(65535)},
        OrderCase{"LargeIntSigned", TcxLargeIntValueType::Instance(), Variant(-5LL), Variant(9007199254740993LL)},
        OrderCase{"LargeIntBeyondDouble", TcxLargeIntValueType::Instance(), Variant(9007199254740992LL),
                  Variant(9007199254740993LL)},
        OrderCase{"BooleanFalseFirst", TcxBooleanValueType::Instance(), Variant(false), Variant(true)},
        OrderCase{"CurrencyScaled", TcxCurrencyValueType::Instance(), Variant(Currency::FromScaled(-1)), Variant(Currency{})},
        OrderCase{"FloatNegative", TcxFloatValueType::Instance(), Variant(-0.5), Variant(0.25)},
        OrderCase{"DateTime", TcxDateTimeValueType::Instance(), Variant::FromDateTime(1.25), Variant::FromDateTime(1.5)},
        OrderCase{"StringOrdinal", TcxStringValueType::Instance(), Variant("B"), Variant("a")},
        OrderCase{"EmptyStringFirst", TcxStringValueType::Instance(), Variant(""), Variant("a")},
        OrderCase{"EmptyWideStringFirst", TcxWideStringValueType::Instance(), Variant::FromWide(""), Variant::FromWide("a")},
        OrderCase{"BcdBeyondDouble", TcxFMTBcdValueType::Instance(), Variant("12345678901234567890.1"),
                  Variant("12345678901234567890.2")},
        OrderCase{"BcdSign", TcxFMTBcdValueType::Instance(), Variant("-3"), Variant("0.001")},
        OrderCase{"SQLTimeStampFields", TcxSQLTimeStampValueType::Instance(), Variant::FromDateTime(45000.25),
                  Variant::FromDateTime(45001)},
        OrderCase{"VariantRule", TcxVariantValueType::Instance(), Variant(1), Variant("2")}),
    [](const auto& info) { return std::string(info.param.name); });

// Null orders before any value, even a negative one, a record with no buffer reads as Null, and
// two Nulls compare equal.
TEST(ValueDef, NullOrdersFirstAndTwoNullsAreEqual)
{
    TcxDataStorage storage;
    TcxValueDef* def = storage.ValueDefs().AppendValueDef(TcxIntegerValueType::Instance());
    storage.ResizeRecordCount(3);  // record 2 never gets a buffer
    storage.StoreValueAt(0, def, Variant(-5));
    storage.StoreValueAt(1, def, Variant::Null());
    EXPECT_GT(storage.CompareStoredRecords(0, 1, def), 0);
    EXPECT_EQ(storage.CompareStoredRecords(1, 2, def), 0);
    EXPECT_LT(storage.CompareStoredRecords(2, 0, def), 0);
    const void* value = nullptr;
    // Record 2 reports Null without an allocated buffer.
    EXPECT_TRUE(storage.ValueForCompare(2, def, value));
    EXPECT_EQ(storage.BufferAt(2), nullptr) << "reading never makes a buffer";
}

// ---- definitions and records ------------------------------------------------------------------------------

class StorageFixture : public ::testing::Test {
protected:
    TcxDataStorage storage;
    // Bound to the storage's definitions, so it must be declared after storage to be initialized
    // after it.
    TcxValueDefs& defs = storage.ValueDefs();
};

// Adding a column after records exist widens their layout without losing the first column's
// values; the new column reads Null until it is set.
TEST_F(StorageFixture, NewColumnReadsNullInExistingRecords)
{
    TcxValueDef* name = defs.AppendValueDef(TcxStringValueType::Instance());
    storage.ResizeRecordCount(3);
    for (int i = 0; i < 3; ++i) storage.StoreValueAt(i, name, Variant(QString("r%1").arg(i)));
    TcxValueDef* amount = defs.AppendValueDef(TcxIntegerValueType::Instance());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(storage.StoredValue(i, amount).IsNull());
        EXPECT_EQ(storage.StoredValue(i, name).ToString(), QString("r%1").arg(i));
    }
    storage.StoreValueAt(1, amount, Variant(42));
    EXPECT_EQ(storage.StoredValue(1, amount).ToInt(), 42);
}

TEST_F(StorageFixture, CuttingAColumnKeepsTheOthers)
{
    TcxValueDef* a = defs.AppendValueDef(TcxIntegerValueType::Instance());
    TcxValueDef* b = defs.AppendValueDef(TcxStringValueType::Instance(), true, nullptr, true);
    TcxValueDef* c = defs.AppendValueDef(TcxFloatValueType::Instance());
    storage.ResizeRecordCount(2);
    storage.StoreValueAt(0, a, Variant(1));
    storage.StoreValueAt(0, b, Variant("one"));
    storage.StoreDisplayText(0, b, "One!");
    storage.StoreValueAt(0, c, Variant(1.5));
    defs.FreeValueDef(b);
    EXPECT_EQ(defs.Count(), 2);
    // 1 + 5 + 9 is the layout expected once b's bytes and its text slot are cut: a leading byte,
    // the Integer slot and the Float slot.
    EXPECT_EQ(defs.RecordSize(), 1 + 5 + 9);
    EXPECT_EQ(storage.StoredValue(0, a).ToInt(), 1);
    EXPECT_EQ(storage.StoredValue(0, c).ToDouble(), 1.5);
    // Record 1 was never written, so c still reads Null there.
    EXPECT_TRUE(storage.StoredValue(1, c).IsNull());
}

// Text slots hold the texts themselves: moving them with their column's bytes keeps them whole.
TEST_F(StorageFixture, TextsMoveWithTheLayout)
{
    TcxValueDef* a = defs.AppendValueDef(TcxIntegerValueType::Instance());
    TcxValueDef* text = defs.AppendValueDef(TcxStringValueType::Instance());
    TcxValueDef* wide = defs.AppendValueDef(TcxWideStringValueType::Instance());
    storage.ResizeRecordCount(3);
    const QString shared = QStringLiteral("shared text");
    for (int r = 0; r < 3; ++r) {
        storage.StoreValueAt(r, a, Variant(r));
        storage.StoreValueAt(r, text, Variant(shared));
        storage.StoreValueAt(r, wide, Variant::FromWide(r == 1 ? QString() : shared + QString::number(r)));
    }
    a->ChangeTextStored(true);  // the bytes before the texts grow
    defs.FreeValueDef(a);       // and go
    // Removing record 0 shifts the others, so the old record 1 with its empty wide text becomes
    // record 0 and the old record 2 becomes record 1.
    storage.RemoveRecordAt(0);
    // Overwriting one record's text must not change another record's copy of the same shared text.
    storage.StoreValueAt(0, text, Variant("changed"));
    EXPECT_EQ(storage.StoredValue(0, text).ToString(), "changed");
    EXPECT_EQ(storage.StoredValue(1, text).ToString(), shared);
    EXPECT_EQ(storage.StoredValue(0, wide).ToString(), "");
    EXPECT_EQ(storage.StoredValue(1, wide).ToString(), shared + "2");
    EXPECT_LT(storage.CompareStoredRecords(0, 1, wide), 0);  // the empty wide text holds none and comes first
}

// With no stored column left, no record has a layout, so every buffer is freed.
TEST_F(StorageFixture, RemovingTheOnlyStoredColumnReleasesEveryBuffer)
{
    TcxValueDef* a = defs.AppendValueDef(TcxIntegerValueType::Instance());
    storage.ResizeRecordCount(2);
    storage.StoreValueAt(0, a, Variant(1));
    defs.FreeValueDef(a);
    EXPECT_EQ(storage.BufferAt(0), nullptr);
    EXPECT_EQ(storage.BufferAt(1), nullptr);
}

// A record's identifier is its identity: taking the last stored column out must not leave every
// record with the same one.
TEST_F(StorageFixture, RemovingTheOnlyStoredColumnKeepsTheIdentifiers)
{
    storage.ChangeKeepsRecordIds(true);
    TcxValueDef* a = defs.AppendValueDef(TcxIntegerValueType::Instance());
    storage.ResizeRecordCount(2);
    storage.StoreValueAt(0, a, Variant(1));
    // With identifiers kept, ResizeRecordCount(2) numbered the records 1 and 2.
    EXPECT_EQ(storage.RecordIdOf(1), 2);
    defs.FreeValueDef(a);
    // The appended record still gets the next number, 3, while no column is stored.
    storage.AppendEmptyRecord();
    EXPECT_EQ(storage.RecordIdOf(0), 1);
    EXPECT_EQ(storage.RecordIdOf(1), 2);
    EXPECT_EQ(storage.RecordIdOf(2), 3);
    // A column added again reads Null in the records that kept their headers.
    TcxValueDef* b = defs.AppendValueDef(TcxIntegerValueType::Instance());
    EXPECT_TRUE(storage.StoredValue(0, b).IsNull());
    storage.StoreValueAt(1, b, Variant(7));
    EXPECT_EQ(storage.StoredValue(1, b).ToInt(), 7);
    // Writing the re-added column leaves record 1's identifier at 2.
    EXPECT_EQ(storage.RecordIdOf(1), 2);
}

TEST_F(StorageFixture, DisplayTextStoredOrDerived)
{
    // The last argument true gives the column its own display-text slot; the second is the stored
    // flag that stored-only mode checks.
    TcxValueDef* stored = defs.AppendValueDef(TcxIntegerValueType::Instance(), true, nullptr, true);
    TcxValueDef* derived = defs.AppendValueDef(TcxIntegerValueType::Instance());
    storage.AppendEmptyRecord();
    storage.StoreValueAt(0, stored, Variant(5));
    storage.StoreValueAt(0, derived, Variant(6));
    // A stored text starts empty and is not derived from the value.
    EXPECT_EQ(storage.StoredDisplayText(0, stored), "");
    storage.StoreDisplayText(0, stored, "five");
    // A column without a text slot ignores the text and formats its value instead.
    storage.StoreDisplayText(0, derived, "ignored");
    EXPECT_EQ(storage.StoredDisplayText(0, stored), "five");
    EXPECT_EQ(storage.StoredDisplayText(0, derived), "6");
    // Expected size: a leading byte, then 1 + 4 for each Integer slot, plus a pointer-sized text
    // slot for the first column.
    EXPECT_EQ(defs.RecordSize(), 1 + (1 + 4 + int(sizeof(void*))) + (1 + 4));
}

TEST_F(StorageFixture, ChangingTheTextFlagOfAPlacedColumnMovesOnlyItsBytes)
{
    TcxValueDef* a = defs.AppendValueDef(TcxIntegerValueType::Instance());
    TcxValueDef* b = defs.AppendValueDef(TcxStringValueType::Instance());
    TcxValueDef* c = defs.AppendValueDef(TcxLargeIntValueType::Instance());
    storage.ResizeRecordCount(2);
    storage.StoreValueAt(0, a, Variant(1));
    storage.StoreValueAt(0, b, Variant("b"));
    storage.StoreValueAt(0, c, Variant(3LL));
    b->ChangeTextStored(true);
    storage.StoreDisplayText(0, b, "shown");
    EXPECT_EQ(storage.StoredDisplayText(0, b), "shown");
    // Opening b's text slot moves b's bytes and resets b's value to Null, while a before it and c
    // after it keep theirs.
    EXPECT_TRUE(storage.StoredValue(0, b).IsNull());
    EXPECT_EQ(storage.StoredValue(0, a).ToInt(), 1);
    EXPECT_EQ(storage.StoredValue(0, c).ToInt64(), 3);
    // Closing the slot again empties the text, and c, shifted back, still reads 3.
    b->ChangeTextStored(false);
    EXPECT_EQ(storage.StoredValue(0, c).ToInt64(), 3);
    EXPECT_EQ(storage.StoredDisplayText(0, b), "");
}

TEST_F(StorageFixture, RecordIdentifiers)
{
    defs.AppendValueDef(TcxIntegerValueType::Instance());
    storage.ChangeKeepsRecordIds(true);
    for (int i = 0; i < 3; ++i) storage.AppendEmptyRecord();
    EXPECT_EQ(storage.RecordIdOf(0), 1);
    EXPECT_EQ(storage.RecordIdOf(2), 3);
    // Identifier 2 is not reused: the next append gets 4, and an insert at the front gets 5.
    storage.RemoveRecordAt(1);
    storage.AppendEmptyRecord();
    EXPECT_EQ(storage.RecordIdOf(2), 4);
    storage.InsertEmptyRecord(0);
    EXPECT_EQ(storage.RecordIdOf(0), 5);
    // RemoveAllRecords restarts the numbering at 1.
    storage.RemoveAllRecords();
    storage.AppendEmptyRecord();
    EXPECT_EQ(storage.RecordIdOf(0), 1);
    // AssignRecordId replaces the generated number.
    storage.AssignRecordId(0, 77);
    EXPECT_EQ(storage.RecordIdOf(0), 77);
}

TEST_F(StorageFixture, SwitchingIdentifiersOnLeavesExistingRecordsAtZero)
{
    TcxValueDef* a = defs.AppendValueDef(TcxIntegerValueType::Instance());
    storage.ResizeRecordCount(2);
    storage.StoreValueAt(0, a, Variant(9));
    EXPECT_EQ(storage.RecordIdOf(0), 0) << "no identifiers kept";
    // Switching identifiers on rebuilds the layout: stored values are lost, and existing records
    // keep identifier 0 even after later writes.
    storage.ChangeKeepsRecordIds(true);
    EXPECT_TRUE(storage.StoredValue(0, a).IsNull()) << "values go with the switch";
    EXPECT_EQ(storage.RecordIdOf(1), 0);
    storage.StoreValueAt(1, a, Variant(4));
    EXPECT_EQ(storage.StoredValue(1, a).ToInt(), 4);
    EXPECT_EQ(storage.RecordIdOf(1), 0);
}

TEST_F(StorageFixture, StoredOnlyModeDropsUnstoredColumnsAndRenumbers)
{
    storage.ChangeKeepsRecordIds(true);
    TcxValueDef* kept = defs.AppendValueDef(TcxIntegerValueType::Instance(), true);
    TcxValueDef* dropped = defs.AppendValueDef(TcxFloatValueType::Instance(), false);
    storage.ResizeRecordCount(2);
    // With identifiers kept the leading part takes 5 bytes, as the sizes show: 5 + Integer 5 +
    // Float 9.
    EXPECT_EQ(defs.RecordSize(), 5 + 5 + 9);
    storage.ChangeStoredOnlyMode(true);
    EXPECT_EQ(defs.RecordSize(), 5 + 5);
    EXPECT_EQ(defs.CountStored(), 1);
    // The switch rebuilds the records and numbers them after the earlier 1 and 2, giving 3 and 4.
    EXPECT_EQ(storage.RecordIdOf(0), 3);
    EXPECT_EQ(storage.RecordIdOf(1), 4);
    storage.StoreValueAt(0, kept, Variant(8));
    // A store into a dropped column is ignored, and the column reads Null.
    storage.StoreValueAt(0, dropped, Variant(2.0));
    EXPECT_TRUE(storage.StoredValue(0, dropped).IsNull());
    EXPECT_EQ(storage.StoredValue(0, kept).ToInt(), 8);
}

TEST_F(StorageFixture, ResizeRecordCount)
{
    storage.ResizeRecordCount(5);
    EXPECT_EQ(storage.RecordCount(), 5);
    storage.ResizeRecordCount(2);
    EXPECT_EQ(storage.RecordCount(), 2);
    // A negative count clamps to zero.
    storage.ResizeRecordCount(-3);
    EXPECT_EQ(storage.RecordCount(), 0);
}

// Internal records take negative indices from -1, and Acquire returns the free index nearest -1.
// After -1 is released it comes back first, and -3 follows while -2 is still held.
TEST_F(StorageFixture, InternalRecordsAreReusedFromMinusOne)
{
    EXPECT_EQ(storage.AcquireInternalRecord(), -1);
    EXPECT_EQ(storage.AcquireInternalRecord(), -2);
    storage.ReleaseInternalRecord(-1);
    EXPECT_EQ(storage.AcquireInternalRecord(), -1);
    EXPECT_EQ(storage.AcquireInternalRecord(), -3);
    int cleared = 0;
    storage.OnInternalRecordsCleared = [&](platform::TObject* sender) {
        EXPECT_EQ(sender, &storage);
        ++cleared;
    };
    // The handler runs once with the storage as sender, and every internal index is free again, so
    // -1 comes next.
    storage.FreeInternalRecords();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(storage.AcquireInternalRecord(), -1);
}

TEST_F(StorageFixture, InternalRecordsUseTheShadowOfAMainColumn)
{
    // An unstored column with a text slot gets a shadow among the internal definitions, linked
    // back to it and keeping text.
    TcxValueDef* a = defs.AppendValueDef(TcxStringValueType::Instance(), false, nullptr, true);
    ASSERT_EQ(storage.InternalValueDefs().Count(), 1);
    TcxInternalValueDef* shadow = storage.InternalValueDefs().FindByLink(a);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->MainValueDef(), a);
    EXPECT_TRUE(shadow->IsTextStored());
    const int internal = storage.AcquireInternalRecord();
    // At a negative index, values and texts go through the main definition, and reading through it
    // or through its shadow gives the same value.
    storage.StoreValueAt(internal, a, Variant("edit"));
    storage.StoreDisplayText(internal, a, "Edit");
    EXPECT_EQ(storage.StoredValue(internal, a).ToString(), "edit");
    EXPECT_EQ(storage.StoredValue(internal, shadow).ToString(), "edit");
    EXPECT_EQ(storage.StoredDisplayText(internal, a), "Edit");
}

TEST_F(StorageFixture, CuttingTheLastColumnKeepsInternalRecordsOwned)
{
    TcxValueDef* a = defs.AppendValueDef(TcxIntegerValueType::Instance());
    const int first = storage.AcquireInternalRecord();
    storage.StoreValueAt(first, a, Variant(1));
    defs.FreeValueDef(a);
    EXPECT_EQ(storage.InternalValueDefs().Count(), 0);
    // The internal record acquired before the column was cut stays owned, so the next index is -2.
    EXPECT_EQ(storage.AcquireInternalRecord(), -2) << "-1 still has its owner";
}

TEST_F(StorageFixture, SwitchingIdentifiersKeepsInternalValues)
{
    TcxValueDef* a = defs.AppendValueDef(TcxLargeIntValueType::Instance());
    const int internal = storage.AcquireInternalRecord();
    storage.StoreValueAt(internal, a, Variant(123456789012LL));
    // Rebuilding the layout for identifiers, in either direction, keeps the internal record's
    // value and its ownership.
    storage.ChangeKeepsRecordIds(true);
    EXPECT_EQ(storage.StoredValue(internal, a).ToInt64(), 123456789012LL);
    storage.ChangeKeepsRecordIds(false);
    EXPECT_EQ(storage.StoredValue(internal, a).ToInt64(), 123456789012LL);
    EXPECT_EQ(storage.AcquireInternalRecord(), -2);
}

TEST_F(StorageFixture, LoadRecordSkipsInternalDefinitionsOfTheReader)
{
    TcxValueDef* a = defs.AppendValueDef(TcxIntegerValueType::Instance(), true, nullptr, true);
    TcxValueDef* b = defs.AppendValueDef(TcxIntegerValueType::Instance());
    struct Reader : TcxValueDefReader {
        TcxValueDef* skip = nullptr;
        // The reader gives 10 for every definition except skip, which it also reports as internal;
        // -1 would show if a skipped definition were read.
        Variant ReadValue(TcxValueDef* def) override { return Variant(def == skip ? -1 : 10); }
        QString ReadDisplayText(TcxValueDef*) override { return "ten"; }
        bool IsInternalValueDef(TcxValueDef* def) override { return def == skip; }
    } reader;
    reader.skip = b;
    storage.AppendEmptyRecord();
    storage.LoadRecord(0, reader);
    EXPECT_EQ(storage.StoredValue(0, a).ToInt(), 10);
    EXPECT_EQ(storage.StoredDisplayText(0, a), "ten");
    // LoadRecord leaves b alone because the reader calls it internal, so b stays Null.
    EXPECT_TRUE(storage.StoredValue(0, b).IsNull());
    int visited = 0;
    // The visit covers both definitions, whether or not the reader treats them as internal.
    storage.ForEachValueDefOfRecord(0, [&](TcxValueDef*) { ++visited; });
    EXPECT_EQ(visited, 2);
}

TEST_F(StorageFixture, ObjectsAreOwnedByTheirSlot)
{
    // Static so the local struct can reach it, since a local class cannot use the enclosing
    // function's automatic variables.
    static int alive = 0;
    struct Counted : platform::TObject {
        Counted() { ++alive; }
        ~Counted() override { --alive; }
    };
    TcxValueDef* def = defs.AppendValueDef(TcxObjectValueType::Instance());
    storage.ResizeRecordCount(2);
    // An object column takes the object's address as a 64-bit integer Variant and then owns the
    // object.
    auto address = [](platform::TObject* o) { return Variant(static_cast<long long>(reinterpret_cast<std::intptr_t>(o))); };
    storage.StoreValueAt(0, def, address(new Counted));
    storage.StoreValueAt(1, def, address(new Counted));
    EXPECT_EQ(alive, 2);
    storage.StoreValueAt(0, def, address(new Counted));
    EXPECT_EQ(alive, 2) << "the object replaced is freed";
    // Storing Null frees the object the slot held.
    storage.StoreValueAt(1, def, Variant::Null());
    EXPECT_EQ(alive, 1);
    // Removing the records frees every object still held.
    storage.RemoveAllRecords();
    EXPECT_EQ(alive, 0);
}

// ---- slot streams -------------------------------------------------------------------------------------------

TEST(SlotStream, RawFormsOfTheValueTypes)
{
    platform::ScopedFormatSettings dot(platform::TFormatSettings::Dot());
    struct Case {
        TcxValueTypeClass type;
        Variant value;
        const char* hex;
    } cases[] = {
        {TcxSmallintValueType::Instance(), Variant(-2), "feff"},
        {TcxIntegerValueType::Instance(), Variant(258), "02010000"},
        {TcxWordValueType::Instance(), Variant(65535), "ffff"},
        {TcxBooleanValueType::Instance(), Variant(true), "01"},
        {TcxFloatValueType::Instance(), Variant(1.5), "00000000000000c0ff3f"},
        {TcxCurrencyValueType::Instance(), Variant(Currency::FromScaled(10000)), "1027000000000000"},
        {TcxDateTimeValueType::Instance(), Variant::FromDateTime(1.5), "000000000000f83f"},
        {TcxLargeIntValueType::Instance(), Variant(-1LL), "ffffffffffffffff"},
        {TcxStringValueType::Instance(), Variant("ab"), "020000006162"},
        {TcxWideStringValueType::Instance(), Variant::FromWide("ab"), "0200000061006200"},
        {TcxFMTBcdValueType::Instance(), Variant("1.25"), "060431" "2e3235"},
        {TcxSQLTimeStampValueType::Instance(), Variant::FromDateTime(2), "11" "0000000000000040"},
        {TcxVariantValueType::Instance(), Variant(5), "0205"},
    };
    for (const Case& c : cases) {
        alignas(8) std::byte slot[64] = {};
        c.type->VariantToSlot(slot, c.value);
        TMemoryStream memory;
        TdxStream stream(&memory);
        c.type->SaveSlot(slot, stream);
        EXPECT_EQ(memory.Data().toHex(), QByteArray(c.hex)) << c.type->ClassName();
        alignas(8) std::byte back[64] = {};
        memory.SetPosition(0);
        c.type->LoadSlot(back, stream);
        EXPECT_EQ(c.type->OrderSlots(slot, back), 0) << c.type->ClassName();
        // Both slots are released so held texts and values are freed.
        c.type->ReleaseSlot(slot);
        c.type->ReleaseSlot(back);
    }
}

TEST(SlotStream, TextsFollowTheWideSignature)
{
    // The stream starts with the six-byte wide signature, and the text is written after it, so a
    // TdxStream over it reports the wide form.
    TMemoryStream memory(QByteArray("DXUFMT"));
    memory.SetPosition(6);
    WriteStreamWideText(memory, QStringLiteral("\u00e9"));
    memory.SetPosition(0);
    TdxStream wide(&memory);
    ASSERT_TRUE(wide.HasWideSignature());
    alignas(8) std::byte slot[sizeof(QString)] = {};
    TcxStringValueType::Instance()->LoadSlot(slot, wide);
    EXPECT_EQ(TcxStringValueType::Instance()->SlotToVariant(slot).ToString(), QStringLiteral("\u00e9"));
    TcxStringValueType::Instance()->ReleaseSlot(slot);

    // A text holder is an 8-byte buffer filled by StoreTextHolder; a stream without the signature
    // saves it in the form the expected hex gives.
    alignas(8) std::byte holder[8] = {};
    TcxValueType::StoreTextHolder(holder, QStringLiteral("x\u00e9"));
    TMemoryStream ansi;
    TdxStream plain(&ansi);
    TcxValueType::SaveTextHolder(holder, plain);
    EXPECT_EQ(ansi.Data().toHex(), QByteArray("0300000078c3a9"));
    TcxValueType::ReleaseTextHolder(holder);
    // After release the holder reads as empty text.
    EXPECT_EQ(TcxValueType::TextOfHolder(holder), "");
}

// ---- lookup list and registry ----------------------------------------------------------------------------------

TEST(LookupList, LocateKey)
{
    TcxLookupList list;
    int index = -1;
    EXPECT_FALSE(list.LocateKey(Variant(1), index));
    EXPECT_EQ(index, 0);
    list.InsertItem(0, Variant(1), "one");
    list.InsertItem(1, Variant(3), "three");
    list.InsertItem(2, Variant(5), "five");
    EXPECT_FALSE(list.LocateKey(Variant(4), index));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(list.LocateKey(Variant(5), index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.ItemAt(index).DisplayText, "five");
    EXPECT_FALSE(list.LocateKey(Variant::Null(), index));
    EXPECT_EQ(index, 0);
    list.RemoveAllItems();
    EXPECT_EQ(list.Count(), 0);
}

// The unit fills the class list with 14 value types in a fixed order that can also be searched by
// caption. A second registration of a listed class is ignored, and finalizing empties the list.
TEST(ValueTypeRegistry, UnitRegistersTheFourteenTypesInOrder)
{
    platform::TUnitInitList units({cxDataStorageUnit()});
    units.InitializeAll();
    TcxValueTypeClassList& list = cxValueTypeClassList();
    ASSERT_EQ(list.Count(), 14);
    EXPECT_EQ(list.Items(0), TcxStringValueType::Instance());
    EXPECT_EQ(list.Items(11), TcxSQLTimeStampValueType::Instance());
    EXPECT_EQ(list.Items(13), TcxObjectValueType::Instance());
    EXPECT_EQ(list.ItemByCaption("SQLTimeStamp"), TcxSQLTimeStampValueType::Instance());
    list.RegisterValueType(TcxStringValueType::Instance());
    EXPECT_EQ(list.Count(), 14) << "a class is listed once";
    units.FinalizeAll();
    EXPECT_EQ(cxValueTypeClassList().Count(), 0);
}

}  // namespace
