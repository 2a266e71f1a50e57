// Fields: value kinds, texts, validation, persistent and lookup fields, class descriptors.
#include "platform/db/DB.h"
#include "platform/db/MemDS.h"
#include "platform/db/SqlDB.h"

#include "ScopedCommaNumericLocale.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// One dataset with a column of every common type and one row of values.
class FieldsFixture : public ::testing::Test {
protected:
    // Each test starts on one posted row that has a value in every column. S holds at most 5
    // characters, which the over-length test relies on.
    void SetUp() override
    {
        ds.FieldDefs().Add(QStringLiteral("S"), ftString, 5);
        ds.FieldDefs().Add(QStringLiteral("W"), ftWideString, 10);
        ds.FieldDefs().Add(QStringLiteral("SI"), ftSmallint);
        ds.FieldDefs().Add(QStringLiteral("I"), ftInteger);
        ds.FieldDefs().Add(QStringLiteral("L"), ftLargeint);
        ds.FieldDefs().Add(QStringLiteral("F"), ftFloat);
        ds.FieldDefs().Add(QStringLiteral("C"), ftCurrency);
        ds.FieldDefs().Add(QStringLiteral("B"), ftBoolean);
        ds.FieldDefs().Add(QStringLiteral("D"), ftDate);
        ds.FieldDefs().Add(QStringLiteral("DT"), ftDateTime);
        ds.FieldDefs().Add(QStringLiteral("TS"), ftTimeStamp);
        ds.FieldDefs().Add(QStringLiteral("BL"), ftBlob);
        ds.FieldDefs().Add(QStringLiteral("M"), ftMemo);
        ds.CreateDataSet();
        ds.Append();
        F("S").SetAsString(QStringLiteral("abc"));
        F("W").SetAsString(QStringLiteral("wide"));
        F("SI").SetAsInteger(-7);
        F("I").SetAsInteger(1234567);
        // Shifting by 40 bits gives 1099511627776, more than a 32-bit integer holds, so only the
        // 64-bit field can take it.
        F("L").SetAsLargeInt(int64_t(1) << 40);
        F("F").SetAsFloat(2.5);
        F("C").SetAsFloat(1234.5);
        F("B").SetAsBoolean(true);
        F("D").SetAsDateTime(EncodeDate(2024, 2, 29));
        F("DT").SetAsDateTime(EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 10, 0));
        // The 250 milliseconds show whether the stamp keeps its smallest unit.
        F("TS").SetValue(Variant::FromSQLTimeStamp({2024, 2, 29, 13, 45, 10, 250}));
        F("BL").SetValue(VarArrayOf({Variant::FromInteger(1, varByte), Variant::FromInteger(255, varByte)}));
        F("M").SetAsString(QStringLiteral("long text"));
        ds.Post();
    }
    TField& F(const char* name) { return ds.FieldByName(QString::fromLatin1(name)); }

    // Constructed before ds and destroyed after it, so every text in these tests is read with a
    // dot decimal separator unless a test sets another locally.
    ScopedFormatSettings dot{TFormatSettings::Dot()};
    TMemDataSet ds;
};

// Checks the class each field type gets by default and the variant kind its value reads back as.
TEST_F(FieldsFixture, DefaultFieldClassesAndVariantKinds)
{
    struct Row {
        const char* field;
        const char* className;
        TVarType kind;
    };
    static const Row rows[] = {
        {"S", "TStringField", varString},   {"W", "TWideStringField", varOleStr}, {"SI", "TSmallintField", varSmallint},
        {"I", "TIntegerField", varInteger}, {"L", "TLargeintField", varInt64},    {"F", "TFloatField", varDouble},
        {"C", "TCurrencyField", varCurrency}, {"B", "TBooleanField", varBoolean}, {"D", "TDateField", varDate},
        {"DT", "TDateTimeField", varDate},  {"TS", "TSQLTimeStampField", varSQLTimeStamp},
        {"BL", "TBlobField", varArray | varByte}, {"M", "TMemoField", varString},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.field);
        EXPECT_EQ(F(r.field).ClassName(), QLatin1String(r.className));
        EXPECT_EQ(F(r.field).Value().VarType(), r.kind);
    }
    // 1234.5 read back as 12345000 shows the currency is held as an integer scaled by 10000, that
    // is, with four decimal places.
    EXPECT_EQ(F("C").Value().ToCurrency().Scaled, 12345000);
    EXPECT_EQ(F("BL").Value().Elements().at(1).ToInt(), 255);
    // Integer fields count as numeric fields; boolean fields do not.
    EXPECT_TRUE(F("I").InheritsFrom(TNumericField::StaticClass()));
    EXPECT_FALSE(F("B").InheritsFrom(TNumericField::StaticClass()));
}

// On a freshly appended record every field is null. A null integer still reads as 0 and a null
// string as empty, and the display text stays empty rather than "0".
TEST_F(FieldsFixture, NullReadsAsNullAndZero)
{
    ds.Append();
    EXPECT_TRUE(F("I").Value().IsNull());
    EXPECT_EQ(F("I").AsInteger(), 0);
    EXPECT_EQ(F("S").AsString(), QString());
    EXPECT_EQ(F("I").DisplayText(), QString());
    ds.Cancel();
}

struct TextCase {
    const char* field;
    const char* display;
    const char* edit;
};

// A display format changes only DisplayText. For example, F shows "2.500" under "#,##0.000" but
// its edit text stays "2.5", and the date's edit text keeps the default day/month/year order.
TEST_F(FieldsFixture, DisplayAndEditTexts)
{
    static_cast<TFloatField&>(F("F")).SetDisplayFormat(QStringLiteral("#,##0.000"));
    static_cast<TDateTimeField&>(F("D")).SetDisplayFormat(QStringLiteral("yyyy/mm/dd"));
    static const TextCase cases[] = {
        {"S", "abc", "abc"},
        {"I", "1234567", "1234567"},
        {"F", "2.500", "2.5"},
        {"C", "1,234.50", "1234.5"},
        {"B", "True", "True"},
        {"D", "2024/02/29", "29/02/2024"},
        {"DT", "29/02/2024 13:45:10", "29/02/2024 13:45:10"},
        {"M", "(MEMO)", "long text"},
        {"BL", "(BLOB)", "\x01\xc3\xbf"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(F(c.field).DisplayText(), QString::fromUtf8(c.display));
        // The blob's edit text is not compared; only its display text is.
        if (std::string(c.field) != "BL") {
            EXPECT_EQ(F(c.field).Text(), QString::fromUtf8(c.edit));
        }
    }
    // The two texts before and after the semicolon are shown for true and false. Typing "não" in
    // lower case still matches the false text, so the field reads false.
    static_cast<TBooleanField&>(F("B")).SetDisplayValues(QStringLiteral("Sim;Não"));
    EXPECT_EQ(F("B").DisplayText(), QStringLiteral("Sim"));
    ds.Edit();
    F("B").SetText(QStringLiteral("não"));
    EXPECT_FALSE(F("B").AsBoolean());
    ds.Cancel();
}

// Under comma settings the separators swap: 1234.5 shows as "1.234,50", and typed "3,75" is read
// as 3.75.
TEST_F(FieldsFixture, CommaLocaleTexts)
{
    ScopedFormatSettings comma{TFormatSettings::Comma()};
    EXPECT_EQ(F("F").Text(), QStringLiteral("2,5"));
    EXPECT_EQ(F("C").DisplayText(), QStringLiteral("1.234,50"));
    ds.Edit();
    F("F").SetText(QStringLiteral("3,75"));
    EXPECT_EQ(F("F").AsFloat(), 3.75);
    ds.Cancel();
}

// Qt hands the C library the user's locale at start-up: a float field's text, and a text typed
// into it, still follow the format settings alone.
TEST_F(FieldsFixture, FloatTextsFollowTheSettingsWhateverTheCLibrarysLocale)
{
    // Puts the C library into a numeric locale with a decimal comma for the length of the test,
    // and skips the test when the machine has none.
    testsupport::ScopedCommaNumericLocale cLibrary;
    if (!cLibrary.IsSet()) GTEST_SKIP() << "no locale with a decimal comma is installed";
    struct Case {
        const char* name;
        TFormatSettings settings;
        const char* shown;
        const char* typed;
    };
    const Case cases[] = {
        {"dot", TFormatSettings::Dot(), "2.5", "3.75"},
        {"comma", TFormatSettings::Comma(), "2,5", "3,75"},
    };
    // Each pass shows and parses by its own settings: with dot settings "2.5" comes out even
    // though the C library expects a comma.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedFormatSettings settings(c.settings);
        EXPECT_EQ(F("F").Text().toStdString(), c.shown);
        ds.Edit();
        F("F").SetText(QString::fromLatin1(c.typed));
        EXPECT_EQ(F("F").AsFloat(), 3.75);
        ds.Cancel();
    }
}

TEST_F(FieldsFixture, TextHandlersReplaceTheFieldsOwn)
{
    // The display flag separates the two texts. DisplayText gets "#" and the number, while Text
    // gets the fixed "edit".
    F("I").OnGetText = [](TField* f, QString& text, bool display) {
        text = display ? QStringLiteral("#%1").arg(f->AsInteger()) : QStringLiteral("edit");
    };
    // The handler stores the text's length, so typing "four" leaves 4 in the field.
    F("I").OnSetText = [](TField* f, const QString& text) { f->SetAsInteger(int(text.size())); };
    EXPECT_EQ(F("I").DisplayText(), QStringLiteral("#1234567"));
    EXPECT_EQ(F("I").Text(), QStringLiteral("edit"));
    ds.Edit();
    F("I").SetText(QStringLiteral("four"));
    EXPECT_EQ(F("I").AsInteger(), 4);
    ds.Cancel();
}

struct BadValueCase {
    const char* field;
    Variant value;
};

TEST_F(FieldsFixture, ValuesThatDoNotFitAreRefusedAndChangeNothing)
{
    // Each value is wrong for its field: a non-number, 1e12 for a 32-bit integer, 40000 beyond a
    // smallint, 29/02 of the non-leap year 2023, hour 24 and month 13.
    const BadValueCase cases[] = {
        {"I", Variant("12x")},
        {"I", Variant(1e12)},
        {"SI", Variant(40000)},
        {"D", Variant("not a date")},
        {"B", Variant("perhaps")},
        {"F", VarArrayOf({1, 2})},
        {"TS", Variant::FromSQLTimeStamp({2023, 2, 29, 0, 0, 0, 0})},
        {"TS", Variant::FromSQLTimeStamp({2024, 1, 1, 24, 0, 0, 0})},
        {"DT", Variant::FromSQLTimeStamp({2024, 13, 1, 0, 0, 0, 0})},
    };
    ds.Edit();
    // Every refused value must leave the field as it was. After all of them, the record still
    // counts as unmodified.
    for (const BadValueCase& c : cases) {
        SCOPED_TRACE(c.field);
        const Variant before = F(c.field).Value();
        EXPECT_THROW(F(c.field).SetValue(c.value), EDatabaseError);
        EXPECT_TRUE(F(c.field).Value() == before);
    }
    EXPECT_FALSE(ds.Modified());
    // Converting between unrelated kinds throws as well, whether reading a boolean as a date or
    // writing a boolean into a date field.
    EXPECT_THROW(F("B").AsDateTime(), EDatabaseError);
    EXPECT_THROW(F("D").SetAsBoolean(true), EDatabaseError);
    // Dates past 31/12/9999 or before 01/01/0001, and floats no 64-bit integer holds.
    const Variant date = F("DT").Value();
    EXPECT_THROW(F("DT").SetAsDateTime(2958466), EDatabaseError);
    EXPECT_THROW(F("DT").SetAsFloat(-1e300), EDatabaseError);
    EXPECT_TRUE(F("DT").Value() == date);
    F("DT").SetAsDateTime(2958465.5);
    EXPECT_EQ(F("DT").AsDateTime(), 2958465.5);
    const Variant large = F("L").Value();
    // 1e19 is beyond the largest 64-bit integer, about 9.22e18, so the large-int field refuses it
    // and keeps its value.
    EXPECT_THROW(F("L").SetAsFloat(1e19), EDatabaseError);
    EXPECT_TRUE(F("L").Value() == large);
    ds.Cancel();
}

// A time stamp goes in and out by its calendar fields, never through a day count.
TEST_F(FieldsFixture, TimeStampsKeepEveryField)
{
    // The stamps take in the first and last supported years and millisecond values from 0 to 999.
    const TSQLTimeStamp stamps[] = {
        {2026, 12, 13, 10, 20, 30, 123}, {1, 1, 1, 0, 0, 0, 1}, {9999, 12, 31, 23, 59, 59, 999}, {1899, 12, 30, 0, 0, 0, 0},
    };
    // Each stamp is posted, then read back whole. The date-time field, given the same stamp, must
    // also turn back into exactly that stamp.
    for (const TSQLTimeStamp& stamp : stamps) {
        SCOPED_TRACE(stamp.Year);
        ds.Edit();
        F("TS").SetValue(Variant::FromSQLTimeStamp(stamp));
        ds.Post();
        const Variant v = F("TS").Value();
        ASSERT_EQ(v.VarType(), varSQLTimeStamp);
        EXPECT_EQ(v.ToSQLTimeStamp(), stamp);
        // A date-time field given a stamp keeps its fields too.
        ds.Edit();
        F("DT").SetValue(Variant::FromSQLTimeStamp(stamp));
        EXPECT_EQ(DateTimeToSQLTimeStamp(F("DT").AsDateTime()), stamp);
        ds.Cancel();
    }
    ds.Edit();
    // A plain date-time variant put into the stamp field keeps even its 5 milliseconds.
    F("TS").SetValue(Variant::FromDateTime(EncodeDate(2024, 3, 1) + EncodeTime(8, 0, 0, 5)));
    EXPECT_EQ(F("TS").Value().ToSQLTimeStamp(), (TSQLTimeStamp{2024, 3, 1, 8, 0, 0, 5}));
    // Before 30/12/1899 a day count carries its time of day as a negative fraction.
    const TDateTime early = ComposeDateTime(EncodeDate(1800, 1, 1), EncodeTime(12, 0, 0, 0));
    F("DT").SetAsDateTime(early);
    EXPECT_EQ(F("DT").AsDateTime(), early);
    F("TS").SetAsDateTime(early);
    EXPECT_EQ(F("TS").Value().ToSQLTimeStamp(), (TSQLTimeStamp{1800, 1, 1, 12, 0, 0, 0}));
    F("DT").SetAsDateTime(ComposeDateTime(EncodeDate(1, 1, 1), EncodeTime(23, 59, 59, 999)));
    EXPECT_EQ(DateTimeToSQLTimeStamp(F("DT").AsDateTime()), (TSQLTimeStamp{1, 1, 1, 23, 59, 59, 999}));
    ds.Cancel();
    TParam param(nullptr, QStringLiteral("P"));
    param.SetAsDateTime(early);
    EXPECT_EQ(param.AsDateTime(), early);
}

// Decimal fields keep every digit: in the value, the text, a search and the order of two values
// that a double cannot tell apart.
TEST(Fields, DecimalsKeepEveryDigit)
{
    ScopedFormatSettings dot{TFormatSettings::Dot()};
    TMemDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("K"), ftInteger);
    ds.FieldDefs().Add(QStringLiteral("FB"), ftFMTBcd);
    ds.FieldDefs().Add(QStringLiteral("BC"), ftBCD);
    ds.CreateDataSet();
    // The first two differ only in their last digit, beyond what a double can tell apart. The
    // third is the only negative one.
    const char* const texts[] = {"12345678901234567890.123456781", "12345678901234567890.123456782", "-0.000000000000000001"};
    for (int i = 0; i < 3; ++i) {
        ds.Append();
        ds.FieldByName(QStringLiteral("K")).SetAsInteger(i + 1);
        ds.FieldByName(QStringLiteral("FB")).SetValue(Variant::FromBcd(StrToBcd(QString::fromLatin1(texts[i]))));
        ds.Post();
    }
    ds.First();
    TField& fb = ds.FieldByName(QStringLiteral("FB"));
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ASSERT_EQ(fb.Value().VarType(), varFMTBcd);
        EXPECT_EQ(BcdToStr(fb.Value().ToBcd()), QString::fromLatin1(text));
        EXPECT_EQ(fb.AsString(), QString::fromLatin1(text));
        ds.Next();
    }
    // The search matches on every digit, so it lands on the second record, whose K is 2.
    EXPECT_TRUE(ds.Locate(QStringLiteral("FB"), Variant::FromBcd(StrToBcd(QStringLiteral("12345678901234567890.123456782")))));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("K")).AsInteger(), 2);
    // Only the third value is below zero, so the filter leaves one record.
    ds.SetFilter(QStringLiteral("FB < 0"));
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 1);
    ds.SetFiltered(false);

    // Typed text and a currency of 19 digits.
    ds.First();
    ds.Edit();
    fb.SetAsString(QStringLiteral("98765432109876543210.0123456789"));
    // The largest scaled currency must survive posting, both as the same integer and as the
    // currency kind.
    ds.FieldByName(QStringLiteral("BC")).SetValue(Variant(Currency::FromScaled(INT64_MAX)));
    ds.Post();
    EXPECT_EQ(fb.AsString(), QStringLiteral("98765432109876543210.0123456789"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("BC")).Value().ToCurrency().Scaled, INT64_MAX);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("BC")).Value().VarType(), varCurrency);
    // AsFloat gives only the nearest double, while AsString keeps every digit.
    EXPECT_DOUBLE_EQ(fb.AsFloat(), 98765432109876543210.0);
    ds.Edit();
    // Text that is not a number throws, and the field keeps its last good value.
    EXPECT_THROW(fb.SetAsString(QStringLiteral("12x")), EDatabaseError);
    EXPECT_EQ(fb.AsString(), QStringLiteral("98765432109876543210.0123456789"));
    ds.Cancel();
}

// Nothing the user typed is cut silently: the whole text stays in the record and the post refuses it.
TEST_F(FieldsFixture, TextsLongerThanTheSizeAreKeptWholeAndRefusedOnPost)
{
    // Eight characters go into a field of size 5 and read back whole. The post throws and leaves
    // the dataset in edit state, so the user can correct the text.
    ds.Edit();
    F("S").SetAsString(QStringLiteral("abcdefgh"));
    EXPECT_EQ(F("S").AsString(), QStringLiteral("abcdefgh"));
    EXPECT_THROW(ds.Post(), EDatabaseError);
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Cancel();
}

TEST_F(FieldsFixture, ValidationAndRanges)
{
    auto& i = static_cast<TIntegerField&>(F("I"));
    // With limits 0..100, 101 is refused and 100 itself is accepted, so both limits are inclusive.
    i.SetMinValue(0);
    i.SetMaxValue(100);
    int validated = 0;
    // Runs once for each float assignment: once for -1, which it refuses so 2.5 stays, and once
    // for 1. That makes a count of 2.
    F("F").OnValidate = [&](TField* f) {
        ++validated;
        if (f->AsFloat() < 0) throw EDatabaseError(QStringLiteral("negative"));
    };
    ds.Edit();
    EXPECT_THROW(i.SetAsInteger(101), EDatabaseError);
    i.SetAsInteger(100);
    EXPECT_THROW(F("F").SetAsFloat(-1), EDatabaseError);
    EXPECT_EQ(F("F").AsFloat(), 2.5);
    F("F").SetAsFloat(1);
    EXPECT_EQ(validated, 2);
    // Before the post, OldValue still gives the stored 2.5 although the field now holds 1.
    EXPECT_TRUE(F("F").OldValue() == Variant(2.5));
    ds.Post();
    EXPECT_EQ(i.AsInteger(), 100);
}

TEST_F(FieldsFixture, ChangeNoticesReachTheField)
{
    std::vector<QString> changed;
    // The notice fires when the value is set. Cancel afterwards brings back "abc" but does not
    // take the notice back.
    F("S").OnChange = [&](TField* f) { changed.push_back(f->AsString()); };
    ds.Edit();
    F("S").SetAsString(QStringLiteral("x"));
    ds.Cancel();
    EXPECT_EQ(changed, (std::vector<QString>{QStringLiteral("x")}));
    EXPECT_EQ(F("S").AsString(), QStringLiteral("abc"));
}

TEST(Fields, PersistentFieldsBindByNameAndCheckTheirType)
{
    TMemDataSet source;
    source.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    source.FieldDefs().Add(QStringLiteral("NAME"), ftString, 10);
    source.CreateDataSet();
    source.AppendRecord({1, "one"});

    TMemDataSet clone;
    // The lower-case "name" still binds to the NAME column, so names match regardless of case.
    // Once a persistent field exists, no default fields are made.
    auto* name = clone.AddField<TStringField>(QStringLiteral("name"));
    name->SetDisplayLabel(QStringLiteral("Name"));
    clone.CloneCursor(source);
    EXPECT_EQ(clone.FieldCount(), 1);  // only the persistent field
    EXPECT_EQ(name->AsString(), QStringLiteral("one"));
    clone.Close();
    EXPECT_EQ(clone.FieldCount(), 1);  // persistent fields stay

    TMemDataSet wrong;
    wrong.AddField<TDateField>(QStringLiteral("NAME"));
    // A persistent field whose type does not fit its column, or whose column does not exist, makes
    // the open throw and leaves the dataset closed.
    EXPECT_THROW(wrong.CloneCursor(source), EDatabaseError);
    EXPECT_FALSE(wrong.Active());
    TMemDataSet missing;
    missing.AddField<TIntegerField>(QStringLiteral("NOPE"));
    EXPECT_THROW(missing.CloneCursor(source), EDatabaseError);
}

TEST(Fields, FieldsOwnedElsewhereLeaveTheirDatasetWhenFreed)
{
    TComponent form;
    TMemDataSet ds;
    // The form owns the field while ds only lists it. Deleting the field takes it out of ds, and a
    // later CreateDataSet makes a default field in its place.
    auto* f = new TIntegerField(&form);
    f->SetFieldName(QStringLiteral("ID"));
    f->SetDataSet(&ds);
    EXPECT_EQ(ds.FieldCount(), 1);
    delete f;
    EXPECT_EQ(ds.FieldCount(), 0);
    ds.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    ds.CreateDataSet();
    EXPECT_EQ(ds.FieldCount(), 1);  // a default field again
}

TEST(Fields, LookupFieldShowsTheResultOfTheKey)
{
    auto categories = std::make_unique<TMemDataSet>();
    categories->FieldDefs().Add(QStringLiteral("CODE"), ftInteger);
    categories->FieldDefs().Add(QStringLiteral("TITLE"), ftString, 20);
    categories->CreateDataSet();
    categories->AppendRecord({1, "Fuel"});
    categories->AppendRecord({2, "Oil"});

    TMemDataSet items;
    items.AddField<TIntegerField>(QStringLiteral("ID"));
    items.AddField<TIntegerField>(QStringLiteral("CAT"));
    auto* title = items.AddField<TStringField>(QStringLiteral("CAT_TITLE"));
    title->SetLookup(true);
    title->SetKeyFields(QStringLiteral("CAT"));
    title->SetLookupDataSet(categories.get());
    title->SetLookupKeyFields(QStringLiteral("CODE"));
    title->SetLookupResultField(QStringLiteral("TITLE"));
    items.CreateDataSet();
    // Item 10 has CAT 2, which is "Oil". Item 11 has CAT 7, which matches no CODE, so its lookup
    // is null.
    items.AppendRecord({10, 2});
    items.AppendRecord({11, 7});
    items.First();
    categories->First();
    EXPECT_EQ(title->AsString(), QStringLiteral("Oil"));
    EXPECT_FALSE(title->CanModify());
    items.Next();
    EXPECT_TRUE(title->IsNull());
    EXPECT_EQ(categories->RecNo(), 1);  // looking up does not move the lookup dataset
    // Once the lookup dataset is freed, the field forgets it and reads null instead of using a
    // dangling pointer.
    categories.reset();
    EXPECT_EQ(title->LookupDataSet(), nullptr);
    EXPECT_TRUE(title->IsNull());
}

TEST(Fields, AggregatesOverTheRecords)
{
    TMemDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("V"), ftFloat);
    // The aggregate is owned by ds and attached to it, but it is counted apart from the default
    // fields.
    auto* sum = new TAggregateField(&ds);
    sum->SetFieldName(QStringLiteral("TOTAL"));
    sum->SetExpression(QStringLiteral("SUM(V)"));
    sum->SetCurrency(true);
    sum->SetDataSet(&ds);
    ds.CreateDataSet();
    EXPECT_EQ(ds.FieldCount(), 1);  // aggregates stand apart from the default fields
    EXPECT_TRUE(sum->IsNull());  // over no records
    for (double v : {1.5, 2.5, 4.0}) ds.AppendRecord({v});
    ds.Append();
    // The posted empty row has a null V, which SUM and COUNT skip: 1.5 + 2.5 + 4.0 = 8, with a
    // count of 3.
    ds.Post();  // a null value does not count
    EXPECT_DOUBLE_EQ(sum->AsFloat(), 8.0);
    ScopedFormatSettings dot{TFormatSettings::Dot()};
    // With SetCurrency the total shows with two decimals, as "8.00".
    EXPECT_EQ(sum->DisplayText(), QStringLiteral("8.00"));
    sum->SetExpression(QStringLiteral("COUNT(V)"));
    EXPECT_EQ(sum->AsInteger(), 3);
    sum->SetExpression(QStringLiteral("MAX(V)"));
    EXPECT_DOUBLE_EQ(sum->AsFloat(), 4.0);
    sum->SetExpression(QStringLiteral("MEDIAN(V)"));
    // An expression with an unknown function throws when the value is read, not when it is set.
    EXPECT_THROW(sum->AsFloat(), EDatabaseError);
    EXPECT_EQ(ds.AggFields().size(), 1u);
}

TEST(Fields, ClassDescriptorsTellQueriesFromTables)
{
    EXPECT_TRUE(TQuery::StaticClass()->ClassName().toUpper().contains(QStringLiteral("QUERY")));
    EXPECT_FALSE(TTable::StaticClass()->ClassName().toUpper().contains(QStringLiteral("QUERY")));
    EXPECT_TRUE(TClientDataSet::StaticClass()->InheritsFrom(TDataSet::StaticClass()));
    // The abstract dataset class cannot be created. A concrete one is created by its descriptor
    // and owned here by the unique_ptr.
    EXPECT_THROW(TDataSet::StaticClass()->Create(nullptr), EAbstractError);
    std::unique_ptr<TComponent> made(TMemDataSet::StaticClass()->Create(nullptr));
    EXPECT_EQ(made->ClassName(), QStringLiteral("TMemDataSet"));
    EXPECT_EQ(DefaultFieldClass(ftWideMemo)->ClassName(), QStringLiteral("TWideMemoField"));
    // A field type that has no default class throws.
    EXPECT_THROW(DefaultFieldClass(ftADT), EDatabaseError);
}

TEST(Fields, FreedMasterSourceIsForgotten)
{
    TMemDataSet master, detail;
    master.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    master.CreateDataSet();
    detail.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    detail.CreateDataSet();
    auto source = std::make_unique<TDataSource>();
    source->SetDataSet(&master);
    detail.SetMasterSource(source.get());
    EXPECT_EQ(detail.DataSource(), source.get());
    // Freeing the source clears the detail's link, so DataSource reads null.
    source.reset();
    EXPECT_EQ(detail.DataSource(), nullptr);
    TDataSource own;
    own.SetDataSet(&detail);
    // A source over the detail itself cannot become its master, because the link would lead back
    // to the same dataset.
    EXPECT_THROW(detail.SetMasterSource(&own), EDatabaseError);  // circular
}

}  // namespace
