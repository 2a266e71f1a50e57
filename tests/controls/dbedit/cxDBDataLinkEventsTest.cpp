// The dataset's own notices as the DB data controller takes them: controls enabled again while a
// record is being inserted, a dataset closed under its view, another data source, a view kept
// waiting while another walks the table, a new window size while editing, a memo column.
#include "DBDataTestSupport.h"

#include <gtest/gtest.h>

using namespace cx;
using namespace platform;
using dbdatatest::DBOwner;
using dbtest::Kind;

namespace {

const QStringList kColumns{"ID", "NAME"};

// A program that disables and enables the dataset's controls while a new record is open (a quick
// walk of its own, say) leaves the view as it was: the new record shows once, where it was
// inserted, and its post keeps it there.
TEST(DBDataLinkEvents, ControlsEnabledAgainDuringAnInsertShowTheNewRecordOnce)
{
    for (const bool gridMode : {false, true})
        for (const char* keys : {"", "ID"}) {
            SCOPED_TRACE(std::string(gridMode ? "grid mode" : "all records") + (*keys ? ", by key" : ", by position"));
            const auto backend = dbtest::MakeBackend(Kind::Memory);
            auto items = backend->Items(3);
            DBOwner owner(items.get(), kColumns, QString::fromLatin1(keys), gridMode);
            owner.controller->ChangeFocusedRow(1);
            items->Insert();
            items->FieldByName("ID").SetAsInteger(99);
            items->FieldByName("NAME").SetAsString(QStringLiteral("New"));
            ASSERT_EQ(owner.Column(0), "1 *99 2 3");
            items->DisableControls();
            items->EnableControls();
            EXPECT_EQ(items->State(), dsInsert);
            EXPECT_EQ(owner.Column(0), "1 *99 2 3");
            EXPECT_EQ(owner.controller->RowCount(), 4);
            items->Post();
            EXPECT_EQ(owner.Column(0), "1 *99 2 3");
            EXPECT_EQ(owner.Column(1), "Item 0001 *New Item 0002 Item 0003");
        }
}

// Closing a dataset only lets its fields go: the items keep their value types, so the owner has no
// column editor to make again while the dataset is closed.
TEST(DBDataLinkEvents, ClosingTheDataSetChangesNoItemsValueType)
{
    const auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kColumns, QStringLiteral("ID"));
    dbdatatest::DBController& c = *owner.controller;
    c.valueTypeChanges.clear();
    items->Close();
    EXPECT_EQ(c.ItemField(1), nullptr);
    EXPECT_EQ(c.RowCount(), 0);
    EXPECT_TRUE(c.valueTypeChanges.empty()) << c.valueTypeChanges.size();
    items->Open();
    EXPECT_EQ(owner.Column(1), "*Item 0001 Item 0002 Item 0003");
}


// A program that changes a field's display format in a batch with the dataset's controls disabled
// finds the views showing the new text once the controls are back: a view it linked within the
// batch as well as one linked before, whether it holds all records, a grid's window of them, or
// refreshes only what it posts.
TEST(DBDataLinkEvents, AFieldsDisplayFormatSetWhileControlsAreDisabledShowsOnceTheyComeBack)
{
    enum class Mode { AllRecords, GridMode, SmartRefresh };
    for (const Mode mode : {Mode::AllRecords, Mode::GridMode, Mode::SmartRefresh})
        for (const bool linkedWithin : {false, true}) {
            SCOPED_TRACE(std::string(mode == Mode::AllRecords ? "all records" : mode == Mode::GridMode ? "grid mode" : "smart refresh")
                         + (linkedWithin ? ", view linked within the batch" : ", view linked before"));
            const auto backend = dbtest::MakeBackend(Kind::Memory);
            auto items = backend->Items(3);
            auto& price = static_cast<TFloatField&>(items->FieldByName("PRICE"));
            std::unique_ptr<DBOwner> owner;
            const auto link = [&] {
                const QString keys = mode == Mode::SmartRefresh ? QStringLiteral("ID") : QString();
                owner = std::make_unique<DBOwner>(items.get(), QStringList{"ID", "PRICE"}, keys, mode == Mode::GridMode);
                owner->controller->DataModeSettings().SetSmartRefresh(mode == Mode::SmartRefresh);
            };
            if (!linkedWithin) link();
            items->DisableControls();
            if (linkedWithin) link();
            price.SetDisplayFormat(QStringLiteral("0.00"));
            items->EnableControls();
            TcxDBDataController& c = *owner->controller;
            EXPECT_TRUE(c.IsItemTextStored(1));
            ASSERT_EQ(c.RowCount(), 3);
            EXPECT_EQ(c.ReadItemDisplayText(c.ReadRowInfo(1).RecordIndex, 1), QLocale().toString(3.0, 'f', 2));
        }
}

// An owner that counts how often the controller tells it its data source changed.
class SourceWatchingController : public dbdatatest::DBController {
public:
    using DBController::DBController;
    void DataSourceChanged() override
    {
        ++sourceChanges;
        seen.push_back(DataSet());
    }
    int sourceChanges = 0;
    // The dataset the controller stood on when it told the owner: the new source's already.
    std::vector<TDataSet*> seen;
};

// The owner hears of every other source linked or unlinked (its columns offer the new fields), and
// of nothing when the same source is set again.
TEST(DBDataLinkEvents, TheOwnerHearsOfEachOtherDataSource)
{
    const auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(2);
    auto others = backend->Items(3);
    TDataSource first, second;
    first.SetDataSet(items.get());
    second.SetDataSet(others.get());
    auto c = TcxCustomDataController::Create<SourceWatchingController>();
    c->SetLinkedDataSource(&first);
    EXPECT_EQ(c->sourceChanges, 1);
    c->SetLinkedDataSource(&first);
    EXPECT_EQ(c->sourceChanges, 1);
    c->SetLinkedDataSource(&second);
    EXPECT_EQ(c->sourceChanges, 2);
    EXPECT_EQ(c->DataSetRecordCount(), 3);
    c->SetLinkedDataSource(nullptr);
    EXPECT_EQ(c->sourceChanges, 3);
    EXPECT_EQ(c->DataSet(), nullptr);
    EXPECT_EQ(c->seen, (std::vector<TDataSet*>{items.get(), others.get(), nullptr}));
}


// Two views of one table: the grid-mode view's incremental search walks the dataset with its
// controls disabled; the other view, kept waiting meanwhile, follows the cursor to the record found
// once the walk ends, and its reload leaves the grid's focus on that record too.
TEST(DBDataLinkEvents, AViewKeptWaitingByAnotherViewsSearchFollowsTheRecordFound)
{
    for (const char* keys : {"", "ID"}) {
        SCOPED_TRACE(*keys ? "by key" : "by position");
        const auto backend = dbtest::MakeBackend(Kind::Memory);
        auto items = backend->Items(40);
        DBOwner grid(items.get(), kColumns, QString(), true);
        DBOwner list(items.get(), kColumns, QString::fromLatin1(keys));
        grid.controller->DataModeSettings().SetGridModeBufferCount(5);
        ASSERT_EQ(list.Focused(0), "1");
        ASSERT_TRUE(grid.controller->Search().Locate(1, QStringLiteral("Item 0030")));
        EXPECT_EQ(items->FieldByName("ID").AsInteger(), 30);
        EXPECT_EQ(grid.Focused(0), "30");
        EXPECT_EQ(list.Focused(0), "30");
        EXPECT_EQ(list.controller->RowCount(), 40);
    }
}


// A grid showing more rows while one is being edited (the window resized) keeps that edit open:
// the row shows what was typed and the post writes it.
TEST(DBDataLinkEvents, ANewBufferCountKeepsTheEditOpen)
{
    const auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(30);
    DBOwner owner(items.get(), kColumns, QString(), true);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(5);
    c.ChangeFocusedRow(2);
    c.WriteItemEditValue(1, Variant(QStringLiteral("Typed")));
    c.DataModeSettings().SetGridModeBufferCount(8);
    EXPECT_EQ(owner.Column(0), "1 2 *3 4 5 6 7 8");
    EXPECT_EQ(items->State(), dsEdit);
    EXPECT_EQ(c.EditState() & TcxCustomDataController::dceEdit, TcxCustomDataController::dceEdit);
    EXPECT_EQ(owner.Focused(1), "Typed");
    c.PostEditing();
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_EQ(items->FieldByName("NAME").AsString(), QStringLiteral("Typed"));
    EXPECT_EQ(owner.Focused(1), "Typed");
}


// A memo column is edited like any other: a grid's cell writes its text to the memo field, which
// has no text handler of its own.
TEST(DBDataLinkEvents, AMemoColumnTakesTheTextWritten)
{
    TMemDataSet notes;
    notes.AddField<TIntegerField>(QStringLiteral("ID"));
    notes.AddField<TMemoField>(QStringLiteral("NOTE"));
    notes.CreateDataSet();
    notes.AppendRecord({1, QStringLiteral("First")});
    notes.First();
    DBOwner owner(&notes, {"ID", "NOTE"}, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.ChangeFocusedRow(0);
    c.WriteItemEditValue(1, Variant(QStringLiteral("Pump 3 checked")));
    EXPECT_EQ(notes.State(), dsEdit);
    c.PostEditing();
    EXPECT_EQ(notes.FieldByName("NOTE").AsString(), QStringLiteral("Pump 3 checked"));
    EXPECT_EQ(owner.Focused(1), "Pump 3 checked");
}

}  // namespace
namespace {

// Two columns of one field share its stored value; the first column taken away, the other keeps
// the field: it still shows the field's values and still writes to it. A record key's internal
// field, bound to the dataset, is never counted as an item, with or without grid mode.
TEST(DBDataLinkEvents, AColumnLeftWhenItsTwinIsRemovedKeepsTheField)
{
    struct Case {
        const char* key;
        bool gridMode;
    };
    for (const Case& k : {Case{"", false}, Case{"ID", false}, Case{"ID", true}}) {
        SCOPED_TRACE(std::string("key '") + k.key + "' grid mode " + (k.gridMode ? "on" : "off"));
        const auto backend = dbtest::MakeBackend(Kind::Memory);
        auto items = backend->Items(3);
        DBOwner owner(items.get(), {"ID", "NAME", "NAME"}, QString::fromLatin1(k.key), k.gridMode);
        TcxDBDataController& c = *owner.controller;
        ASSERT_EQ(c.ItemCount(), 3);
        c.UnregisterItem(owner.columns[1].get());
        ASSERT_EQ(c.ItemCount(), 2);
        EXPECT_EQ(c.ItemField(0), items->FindField(QStringLiteral("ID")));
        EXPECT_EQ(c.ItemField(1), items->FindField(QStringLiteral("NAME")));
        EXPECT_EQ(owner.Column(1), "*Item 0001 Item 0002 Item 0003");
        c.ChangeFocusedRow(1);
        c.WriteItemEditValue(1, Variant(QStringLiteral("Renamed")));
        c.PostEditing();
        EXPECT_EQ(items->FieldByName("NAME").AsString(), QStringLiteral("Renamed"));
        EXPECT_EQ(owner.Column(1), "Item 0001 *Renamed Item 0003");
    }
}

}  // namespace
