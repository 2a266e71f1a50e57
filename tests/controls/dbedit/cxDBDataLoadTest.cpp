// Loading the dataset's records into the DB data controller: every kind of field arrives with the
// value it holds (nulls as nulls, lookup results, texts the field formats), and fields changed
// while the dataset was closed are read by their new columns.
#include "DBDataTestSupport.h"

#include "controls/data/cxVariants.h"
#include "platform/SysUtils.h"
#include "platform/db/DBRowStore.h"
#include "platform/db/MemDS.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace cx;
using namespace platform;
using dbdatatest::DBOwner;

namespace {

const QStringList kLoadedColumns{"ID", "NAME", "WIDE", "PRICE", "AMOUNT", "BIG", "SMALL", "CAT", "CAT_TITLE"};

// Items with a field of every kind the controller stores differently, and a lookup into categories.
struct KindsOfFields {
    TMemDataSet categories;
    TMemDataSet items;

    KindsOfFields()
    {
        items.AddField<TIntegerField>(QStringLiteral("ID"));
        items.AddField<TStringField>(QStringLiteral("NAME"));
        items.AddField<TWideStringField>(QStringLiteral("WIDE"));
        items.AddField<TFloatField>(QStringLiteral("PRICE"))->SetDisplayFormat(QStringLiteral("0.00"));
        items.AddField<TCurrencyField>(QStringLiteral("AMOUNT"));
        items.AddField<TLargeintField>(QStringLiteral("BIG"));
        items.AddField<TSmallintField>(QStringLiteral("SMALL"));
        dbdatatest::AddCategoryLookup(items, categories);
        items.CreateDataSet();
    }
};

struct LoadCase {
    const char* name;
    std::vector<Variant> stored;    // by field order, the lookup left out
    std::vector<Variant> expected;  // the controller's values, by column
    const char* priceText;          // the display text of PRICE, with a decimal point
};

const Variant kNull = Variant::Null();

const LoadCase kLoadCases[] = {
    {"values",
     {1, QStringLiteral("Pump"), QStringLiteral("Zapfs\u00e4ule"), 2.5, 1.23456, Variant(5000000000LL), -7, 2},
     // The currency field keeps four decimals, as its own value does.
     {1, QStringLiteral("Pump"), QStringLiteral("Zapfs\u00e4ule"), 2.5, 1.2346, Variant(5000000000LL), -7, 2,
      QStringLiteral("Oil")},
     "2.50"},
    {"nulls", {2, kNull, kNull, kNull, kNull, kNull, kNull, kNull}, {2, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull}, ""},
    {"empty texts and a key without a category",
     {3, QString(""), QString(""), 0.0, 0.0, Variant(0LL), 0, 9},
     {3, QString(""), QString(""), 0.0, 0.0, Variant(0LL), 0, 9, kNull},
     "0.00"},
};

class DBDataLoad : public ::testing::TestWithParam<LoadCase> {
protected:
    const ScopedFormatSettings m_locale{TFormatSettings::Dot()};
};

TEST_P(DBDataLoad, EveryKindOfFieldArrivesAsTheFieldHoldsIt)
{
    const LoadCase& c = GetParam();
    KindsOfFields data;
    data.items.AppendRecord(c.stored);
    data.items.First();
    DBOwner owner(&data.items, kLoadedColumns);
    TcxDBDataController& controller = *owner.controller;
    ASSERT_EQ(controller.RecordCount(), 1);
    for (int item = 0; item < int(kLoadedColumns.size()); ++item) {
        const Variant value = controller.ReadItemValue(0, item);
        const Variant& expected = c.expected[std::size_t(item)];
        EXPECT_EQ(VarIsNull(value), VarIsNull(expected)) << kLoadedColumns[item].toStdString();
        if (!VarIsNull(expected)) {
            EXPECT_TRUE(VariantsEqual(value, expected))
                << kLoadedColumns[item].toStdString() << ": " << VarToStr(value).toStdString();
        }
    }
    EXPECT_EQ(controller.ReadItemDisplayText(0, 3).toStdString(), c.priceText);

    // A record read again after its post comes the same way.
    controller.ChangeFocusedRow(0);
    controller.WriteItemEditValue(1, Variant(QStringLiteral("Renamed")));
    controller.PostEditing();
    EXPECT_EQ(VarToStr(controller.ReadItemValue(0, 1)), QStringLiteral("Renamed"));
    EXPECT_EQ(controller.ReadItemDisplayText(0, 3).toStdString(), c.priceText);
    const Variant& title = c.expected.back();
    EXPECT_EQ(VarToStr(controller.ReadItemValue(0, 8)), VarIsNull(title) ? QString() : VarToStr(title));

    // A grid-mode view reads the record from the link's window: the same display text.
    DBOwner window(&data.items, kLoadedColumns, QString(), true);
    ASSERT_TRUE(window.controller->InGridMode());
    EXPECT_EQ(window.controller->ReadItemDisplayText(0, 3).toStdString(), c.priceText);
}

INSTANTIATE_TEST_SUITE_P(Cases, DBDataLoad, ::testing::ValuesIn(kLoadCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// A host's dataset whose store hands a 64-bit column's values that fit 32 bits as int cells (as a
// source with compact integers does); every other call goes to the in-memory store.
class CompactIntegersDataSet : public TMemDataSet {
public:
    class Store : public TRowStore {
    public:
        explicit Store(std::unique_ptr<TRowStore> rows) : m_rows(std::move(rows)) {}
        void Open() override { m_rows->Open(); }
        const std::vector<TColumnInfo>& Columns() const override { return m_rows->Columns(); }
        void SetRestriction(const TFilterExpression& f, const TFilterExpression& r) override { m_rows->SetRestriction(f, r); }
        bool HasRow(int64_t pos) override { return m_rows->HasRow(pos); }
        int64_t Count() override { return m_rows->Count(); }
        TRowView Read(int64_t pos) override
        {
            const TRowView row = m_rows->Read(pos);
            m_row.assign(row.begin(), row.end());
            for (QVariant& cell : m_row) {
                if (cell.typeId() == QMetaType::LongLong && cell.toLongLong() >= INT32_MIN && cell.toLongLong() <= INT32_MAX)
                    cell = QVariant(int(cell.toLongLong()));
            }
            return m_row;
        }
        TBookmark Bookmark(int64_t pos) override { return m_rows->Bookmark(pos); }
        int64_t Position(const TBookmark& b) override { return m_rows->Position(b); }
        bool Exists(const TBookmark& b) override { return m_rows->Exists(b); }
        void Update(int64_t pos, const TRowValues& values) override { m_rows->Update(pos, values); }
        int64_t Insert(int64_t pos, const TRowValues& values) override { return m_rows->Insert(pos, values); }
        void Remove(int64_t pos) override { m_rows->Remove(pos); }
        void Reload() override { m_rows->Reload(); }
        int64_t HeldRows() const override { return m_rows->HeldRows(); }
        void SetWindow(int rows) override { m_rows->SetWindow(rows); }

    private:
        std::unique_ptr<TRowStore> m_rows;
        TRowValues m_row;
    };

protected:
    std::unique_ptr<TRowStore> CreateRowStore() override { return std::make_unique<Store>(TMemDataSet::CreateRowStore()); }
};

// Large integers that come as int cells read back whole: negatives stay negative, and a small value
// after a large one keeps none of the large one's bytes, in the loaded view, a grid-mode window and
// a sorted view.
TEST(DBDataLoadFields, LargeIntegersHandedAsIntCellsKeepTheirWholeValue)
{
    const std::vector<long long> values{5000000000LL, 3, -7, 0, -5000000000LL, 2147483647LL, -2147483648LL, 1};
    CompactIntegersDataSet ds;
    ds.AddField<TIntegerField>(QStringLiteral("ID"));
    ds.AddField<TLargeintField>(QStringLiteral("BIG"));
    ds.CreateDataSet();
    std::string expected;
    for (std::size_t i = 0; i < values.size(); ++i) {
        ds.AppendRecord({int(i + 1), Variant(values[i])});
        expected += (expected.empty() ? "" : " ") + std::to_string(values[i]);
    }
    ds.First();
    ASSERT_EQ(ds.ActiveCells()[1].typeId(), QMetaType::LongLong);
    ds.Next();
    ASSERT_EQ(ds.ActiveCells()[1].typeId(), QMetaType::Int);  // the road under test
    ds.First();

    DBOwner loaded(&ds, {"ID", "BIG"});
    EXPECT_EQ(loaded.Rows(1), expected);
    for (int record = 0; record < int(values.size()); ++record)
        EXPECT_EQ(loaded.controller->ReadItemValue(record, 1).ToInt64(), values[std::size_t(record)]) << record;

    DBOwner window(&ds, {"ID", "BIG"}, QString(), true);
    ASSERT_TRUE(window.controller->InGridMode());
    EXPECT_EQ(window.Rows(1), expected);

    loaded.controller->ChangeItemSortOrder(1, soAscending);
    EXPECT_EQ(loaded.Rows(1), "-5000000000 -2147483648 -7 0 1 3 2147483647 5000000000");
}

// The fields are made again while the dataset is closed, in another order and with other types:
// the next load reads each column from its new place.
TEST(DBDataLoadFields, FieldsMadeAgainAreReadFromTheirNewColumns)
{
    const ScopedFormatSettings locale(TFormatSettings::Dot());
    TMemDataSet items;
    items.AddField<TIntegerField>(QStringLiteral("ID"));
    items.AddField<TStringField>(QStringLiteral("NAME"));
    items.AddField<TIntegerField>(QStringLiteral("QTY"));
    items.CreateDataSet();
    items.AppendRecord({1, QStringLiteral("Pump"), 5});
    items.AppendRecord({2, QStringLiteral("Nozzle"), 7});
    items.First();
    DBOwner owner(&items, {"QTY", "NAME", "ID"});
    EXPECT_EQ(owner.Column(0), "*5 7");
    EXPECT_EQ(owner.Column(1), "*Pump Nozzle");

    items.Close();
    delete items.FindField(QStringLiteral("NAME"));
    delete items.FindField(QStringLiteral("QTY"));
    items.AddField<TFloatField>(QStringLiteral("QTY"));
    items.AddField<TWideStringField>(QStringLiteral("NAME"));
    items.CreateDataSet();
    items.AppendRecord({3, 2.5, QStringLiteral("Hose")});
    items.AppendRecord({4, 0.5, QStringLiteral("Tank")});
    items.First();
    EXPECT_EQ(owner.Column(0), "*2.5 0.5");
    EXPECT_EQ(owner.Column(1), "*Hose Tank");
    EXPECT_EQ(owner.Column(2), "*3 4");
}

// The lookup field and its key are made again while the dataset is closed, the key under its old
// name or another: the view's lookup column shows the looked-up titles of the new records, as a view
// made afresh does, in grid mode too, and is filtered by the new key.
TEST(DBDataLoadFields, ALookupFieldMadeAgainShowsItsTitlesAgain)
{
    const struct {
        const char* key;
        bool gridMode;
    } cases[] = {{"CAT", false}, {"CAT2", false}, {"CAT", true}, {"CAT2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.gridMode ? " in grid mode" : ""));
        TMemDataSet categories;
        TMemDataSet items;
        items.AddField<TIntegerField>(QStringLiteral("ID"));
        dbdatatest::AddCategoryLookup(items, categories);
        items.CreateDataSet();
        items.AppendRecord({1, 1});
        items.First();
        DBOwner owner(&items, {"ID", "CAT_TITLE"}, QString(), c.gridMode);
        ASSERT_EQ(owner.Column(1), "*Fuel");

        items.Close();
        delete items.FindField(QStringLiteral("CAT_TITLE"));
        delete items.FindField(QStringLiteral("CAT"));
        const QString key = QString::fromLatin1(c.key);
        items.AddField<TIntegerField>(key);
        auto* title = items.AddField<TStringField>(QStringLiteral("CAT_TITLE"));
        title->SetLookup(true);
        title->SetKeyFields(key);
        title->SetLookupDataSet(&categories);
        title->SetLookupKeyFields(QStringLiteral("CODE"));
        title->SetLookupResultField(QStringLiteral("TITLE"));
        items.CreateDataSet();
        items.AppendRecord({2, 2});
        items.AppendRecord({3, 1});
        items.First();
        EXPECT_EQ(owner.Column(1), "*Oil Fuel");
        EXPECT_EQ(owner.Column(1), DBOwner(&items, {"ID", "CAT_TITLE"}, QString(), c.gridMode).Column(1));

        // A change of the new key shows at once.
        items.Edit();
        items.FieldByName(key).SetAsInteger(1);
        items.Post();
        EXPECT_EQ(owner.Column(1), "*Fuel Fuel");

        // A filter on the lookup column is by the new key, not by the key the old field had.
        auto& filter = static_cast<TcxDBDataFilterCriteria&>(owner.controller->Filter());
        filter.NewCondition(nullptr, owner.columns[1].get(), foEqual, Variant(2));
        EXPECT_EQ(filter.FilterExpression().toStdString(), "(" + std::string(c.key) + " = 2)");
    }
}

}  // namespace
