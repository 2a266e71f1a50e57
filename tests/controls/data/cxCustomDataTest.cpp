// Data controller: provider editing steps, fields and relations, change notices, comparison,
// focus and selection, external record sources.
#include "DataControllerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>

using namespace cx;
using namespace cxtest;

namespace {

// Four records: (10, "ann"), (20, "Bob"), (30, "bill"), (40, "Al").
RecordingOwner Names()
{
    RecordingOwner o({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()});
    o.Load({{10, "ann"}, {20, "Bob"}, {30, "bill"}, {40, "Al"}});
    return o;
}

// Reads column 1 of the record behind each visible row, in row order, so the result follows
// sorting, filtering and grouping; a group row gives the text of the record it refers to.
std::vector<std::string> Column1(TestController& c)
{
    std::vector<std::string> out;
    for (int row = 0; row < c.RowCount(); ++row)
        out.push_back(platform::VarToStr(c.ReadItemValue(c.ReadRowInfo(row).RecordIndex, 1)).toStdString());
    return out;
}

// ---- record store ---------------------------------------------------------------------------------

// Records are kept in blocks of many: removing, inserting and appending records, a column added
// (which moves the records out of their blocks), and clearing and loading again leave every
// record with its own values and nothing of another's.
TEST(RecordStore, RecordsKeepTheirValuesThroughDeletesInsertsAndClears)
{
    RecordingOwner o({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()});
    TestController& c = *o.controller;
    // Mirrors every stored record; VarToStr gives "" for a Null, so unwritten values are expected
    // as "".
    std::vector<std::pair<std::string, std::string>> expected;  // both columns as text, "" for Null
    auto load = [&](int count) {
        std::vector<std::vector<Variant>> rows;
        for (int i = 0; i < count; ++i) {
            rows.push_back({Variant(i), Variant(QStringLiteral("r%1").arg(i))});
            expected.emplace_back(std::to_string(i), "r" + std::to_string(i));
        }
        // Each loaded record i holds (i, "r" + i).
        o.Load(rows);
    };
    auto write = [&](int record, int value) {
        c.WriteItemValue(record, 0, Variant(value));
        c.WriteItemValue(record, 1, Variant(QStringLiteral("n%1").arg(value)));
        expected[std::size_t(record)] = {std::to_string(value), "n" + std::to_string(value)};
    };
    // Only the text: the number stays Null in a place another record had.
    auto writeText = [&](int record, int value) {
        c.WriteItemValue(record, 1, Variant(QStringLiteral("t%1").arg(value)));
        expected[std::size_t(record)].second = "t" + std::to_string(value);
    };
    // The indexes are erased from the highest down so that lower ones stay valid: for {0, 17,
    // 2047, 2048, 4999}, 4999 goes first and 0 last.
    auto remove = [&](std::vector<int> records) {
        c.DeleteRecordList(records);
        std::sort(records.rbegin(), records.rend());
        for (int r : records) expected.erase(expected.begin() + r);
    };
    auto insert = [&](int record, int value) {
        // A new record starts with both values Null; only its text is written, so a number left
        // over from a record that was in that place would show up.
        c.InsertNewRecord(record);
        expected.insert(expected.begin() + record, {"", ""});
        writeText(record, value);
    };
    auto append = [&](int value) {
        const int record = c.AppendNewRecord();
        expected.emplace_back("", "");
        // For negative values the remainder is negative, so -3, -5 and -7 take the odd branch and
        // write only text, while -4, -6 and -8 write both values.
        if (value % 2)
            writeText(record, value);
        else
            write(record, value);
    };
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Step> steps{
        {"load more records than a block holds", [&] { load(5000); }},
        {"remove records in both blocks", [&] { remove({0, 17, 2047, 2048, 4999}); }},
        {"insert where records went", [&] {
             insert(0, -1);
             insert(2048, -2);
         }},
        {"append into the places given back", [&] {
             for (int v = -3; v > -9; --v) append(v);
         }},
        {"overwrite texts", [&] {
             // Records 0, 499, …, 4990 get new values 100000 + r, all within the 5003 records
             // there are at that point.
             for (int r = 0; r < 5000; r += 499) write(r, 100000 + r);
         }},
        {"add a column", [&] {
             // The new column has no value type and is never written; the check loop expects it to
             // be Null for every record.
             o.columns.push_back(std::make_unique<Column>());
             c.RegisterItem(o.columns.back().get());
         }},
        {"remove and append after the column", [&] {
             remove({1, 3000});
             append(-20);
         }},
        {"clear", [&] {
             // Clearing by setting the count to 0 empties the store.
             c.ChangeRecordCount(0);
             expected.clear();
         }},
        {"load again", [&] { load(3000); }},
        {"remove every record one by one from the back", [&] {
             while (!expected.empty()) remove({int(expected.size()) - 1});
         }},
        {"append after the store emptied", [&] {
             for (int v = 0; v < 10; ++v) append(v);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        // After each step the stored count and every value must match the mirror; SCOPED_TRACE
        // names the step that failed.
        ASSERT_EQ(c.StoredRecordCount(), int(expected.size()));
        for (int r = 0; r < int(expected.size()); ++r) {
            const auto& [number, text] = expected[std::size_t(r)];
            ASSERT_EQ(platform::VarToStr(c.ReadItemValue(r, 0)).toStdString(), number) << "record " << r;
            ASSERT_EQ(platform::VarToStr(c.ReadItemValue(r, 1)).toStdString(), text) << "record " << r;
            if (c.ItemCount() > 2) {
                ASSERT_TRUE(c.ReadItemValue(r, 2).IsNull()) << "record " << r;
            }
        }
    }
}

// ---- provider: editing steps ---------------------------------------------------------------------

TEST(Provider, EditAndPostReportTheRecordAndTheEventsInOrder)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    c.ChangeFocusedRow(1);
    o.log.clear();
    c.WriteItemEditValue(0, Variant(21));
    // The first edit value starts editing, and the state shows edit, changing and modified
    // together.
    EXPECT_EQ(c.EditState(), TcxCustomDataController::dceEdit | TcxCustomDataController::dceChanging | TcxCustomDataController::dceModified);
    c.PostEditing();
    // The post runs in one batch: its notice follows the after-post event.
    EXPECT_EQ(o.Log(), "UpdateRecord 1 | Data 0 0 1 | RecordChanged 1 0 | DataChanged | BeforePost | AfterPost | "
                       "Data 1 -1 1 | RecordChanged 1 -1 | DataChanged");
    EXPECT_EQ(c.EditState(), 0);
    EXPECT_EQ(c.ReadItemValue(1, 0).ToInt(), 21);
}

TEST(Provider, CancelRestoresEveryValueFromTheSavedCopy)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    c.ChangeFocusedRow(2);
    c.WriteItemEditValue(0, Variant(99));
    c.WriteItemEditValue(1, Variant("changed"));
    c.CancelEditing();
    EXPECT_EQ(c.ReadItemValue(2, 0).ToInt(), 30);
    EXPECT_EQ(c.ReadItemValue(2, 1).ToString(), "bill");
    EXPECT_FALSE(c.Provider().IsEditing());
    // The cancel ends editing, and the saved record index reads 0 afterwards.
    EXPECT_EQ(c.Provider().SavedRecordIndex(), 0);
}

TEST(Provider, AppendTwiceWithoutTypingCreatesOneRecord)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    c.StartAppend();
    // The second StartAppend does not add a record, because nothing was typed into the first one.
    c.StartAppend();
    EXPECT_EQ(c.StoredRecordCount(), 5);
    EXPECT_EQ(c.FocusedRecordIndex(), 4);
    // find and rfind agree, so "BeforeInsert" appears at most once.
    EXPECT_EQ(o.Log().find("BeforeInsert"), o.Log().rfind("BeforeInsert"));
}

TEST(Provider, PostingAnUnmodifiedInsertCancelsIt)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    c.ChangeFocusedRow(1);
    // The insert adds a record at once, bringing the count to 5.
    c.StartInsert();
    EXPECT_EQ(c.StoredRecordCount(), 5);
    o.log.clear();
    // With nothing typed the post cancels: BeforeCancel instead of BeforePost, and the count and
    // order go back to what they were.
    c.PostEditing();
    EXPECT_EQ(c.StoredRecordCount(), 4);
    EXPECT_EQ(o.Log().find("BeforePost"), std::string::npos);
    EXPECT_NE(o.Log().find("BeforeCancel"), std::string::npos);
    EXPECT_EQ(Column1(c), (std::vector<std::string>{"ann", "Bob", "bill", "Al"}));
}

TEST(Provider, CancellingAnInsertGivesTheFocusBackToTheRecordItWasInsertedAt)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    c.ChangeFocusedRow(3);
    // The new record is inserted at record 3 and takes that index, so "Al" moves to 4 while the
    // insert lasts.
    c.StartInsert();
    c.WriteItemEditValue(1, Variant("tmp"));
    EXPECT_EQ(c.FocusedRecordIndex(), 3);
    c.CancelEditing();
    EXPECT_EQ(c.StoredRecordCount(), 4);
    // The cancel removes the new record; "Al" is record 3 again and has the focus.
    EXPECT_EQ(c.FocusedRecordIndex(), 3);
    EXPECT_EQ(c.ReadItemValue(3, 1).ToString(), "Al");
}

TEST(Provider, ARecordInsertedInAGroupTakesTheGroupingValuesOfTheRecordItWasInsertedAt)
{
    RecordingOwner o({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()});
    o.Load({{1, "b"}, {2, "a"}, {3, "b"}});
    TestController& c = *o.controller;
    // The grouping values are copied only when this option is on, so the test first checks that it
    // is.
    ASSERT_TRUE(c.OptionFlags() & TcxCustomDataController::dcoAssignGroupingValues);
    o.Group(1);
    // In Rows(), "[0:a+]" is an expanded group at level 0 with value "a".
    c.FullExpand();  // [0:a+] 1 [0:b+] 0 2
    c.FocusRecord(0);
    // The new record takes index 0, so the old records 0, 1 and 2 become 1, 2 and 3.
    c.StartInsert();  // the new record 0 goes before the focused one
    c.WriteItemEditValue(0, Variant(9));
    c.PostEditing();
    // Only column 0 was typed; column 1 got "b" from the group of the record the insert was made
    // at.
    EXPECT_EQ(c.ReadItemValue(0, 1).ToString(), "b");
    // The old "a" record, now 2, is alone in group a; group b holds the new, focused record 0 and
    // the old records 1 and 3.
    EXPECT_EQ(o.Rows(), "[0:a+] 2 [0:b+] *0 1 3");
}

TEST(Provider, ForcedPostKeepsAnUnmodifiedInsert)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    c.StartInsert();
    // A forced post keeps even an unmodified inserted record.
    c.PostEditing(true);
    EXPECT_EQ(c.StoredRecordCount(), 5);
}

TEST(Provider, ReadingTheEditValueWithoutAnEditRaises)
{
    RecordingOwner o = Names();
    EXPECT_THROW(o.controller->Provider().ReadEditValue(cxNoEditRecord, o.controller->Fields().FieldAt(0), 0),
                 EcxInvalidDataControllerOperation);
    // The four records are 0 to 3, so record 7 is out of range.
    EXPECT_THROW(o.controller->Provider().StartEditing(7), EcxInvalidDataControllerOperation);
}

TEST(Provider, AnEmptyTextWritesNull)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    c.ChangeFocusedRow(0);
    // With 1 as the third argument the empty text is stored as Null; with 0 it is stored as it is.
    c.WriteItemEditValue(1, Variant(""), 1);
    EXPECT_TRUE(c.ReadItemValue(0, 1).IsNull());
    c.WriteItemEditValue(1, Variant(""), 0);
    EXPECT_FALSE(c.ReadItemValue(0, 1).IsNull());
}

TEST(Provider, FrozenUpdatesEndTheEditWithoutRefreshing)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    c.ChangeFocusedRow(0);
    c.StartEdit();
    c.Provider().FreezeUpdates();
    o.log.clear();
    // A notice about all data ends the edit, but while updates are frozen the owner is not told.
    c.Provider().NotifyDataChanged(dckAll, -1, -1);
    EXPECT_EQ(o.Log(), "");
    EXPECT_FALSE(c.Provider().IsEditing());
    // Frozen and unfrozen in pairs, so the controller is not left frozen.
    c.Provider().UnfreezeUpdates();
}

struct DeleteCase {
    const char* name;
    int focusedRow;
    std::vector<std::string> rest;
    int focusedAfter;
};

class DeleteFocused : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteFocused, FocusesTheNearestRow)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    c.ChangeFocusedRow(GetParam().focusedRow);
    c.DeleteFocusedRow();
    EXPECT_EQ(Column1(c), GetParam().rest);
    EXPECT_EQ(c.FocusedRowIndex(), GetParam().focusedAfter);
}

// Deleting the first or a middle row keeps the same row index focused; deleting the last row moves
// the focus up to the new last row, 2.
INSTANTIATE_TEST_SUITE_P(Table, DeleteFocused,
                         ::testing::Values(DeleteCase{"First", 0, {"Bob", "bill", "Al"}, 0},
                                           DeleteCase{"Middle", 1, {"ann", "bill", "Al"}, 1},
                                           DeleteCase{"Last", 3, {"ann", "Bob", "bill"}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Provider, DeletingAGroupRowDeletesEveryRecordOfTheGroup)
{
    RecordingOwner o({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()});
    o.Load({{1, "x"}, {2, "y"}, {1, "z"}, {3, "w"}});
    TestController& c = *o.controller;
    // Grouping by the number: row 0 is the collapsed group 1, holding records 0 and 2.
    o.Group(0);
    c.ChangeFocusedRow(0);  // the group of 1
    o.log.clear();
    c.DeleteFocusedRow();
    EXPECT_EQ(c.StoredRecordCount(), 2);
    // The group's records are deleted from the highest index down, 2 then 0, so the lower index
    // stays valid; the log must start with these entries.
    EXPECT_EQ(o.Log().rfind("BeforeDelete 2 | AfterDelete | BeforeDelete 0 | AfterDelete", 0), 0u);
    c.FullExpand();
    // Fully expanded, the groups 2 and 3 each show a group row and a record row, and both read the
    // record's text.
    EXPECT_EQ(Column1(c), (std::vector<std::string>{"y", "y", "w", "w"}));
}

// Selecting one row at a time, the selected row is the focused one: deleting the selected rows
// deletes what deleting the focused row does, the whole group for a collapsed group row.
TEST(Provider, DeletingTheSelectedRowInSingleSelectDeletesWhatTheFocusedRowDeleteDoes)
{
    struct Case {
        const char* name;
        // With group 1 expanded, rows 0, 1 and 2 are the group, record 0 "x" and record 2 "z"; row
        // 2 deletes only "z".
        int focusedRow;  // in the grouped rows 1, 2, 3, with group 1 expanded for a record row
        bool expand;
        std::vector<std::string> rest;
    };
    const Case cases[] = {
        {"collapsed group", 0, false, {"y", "y", "w", "w"}},
        {"record in a group", 2, true, {"x", "x", "y", "y", "w", "w"}},
    };
    for (const Case& k : cases)
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (selected ? ", selected rows" : ", focused row"));
            RecordingOwner o({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()});
            o.Load({{1, "x"}, {2, "y"}, {1, "z"}, {3, "w"}});
            TestController& c = *o.controller;
            o.Group(0);
            ASSERT_TRUE(c.IsSingleSelectMode());
            if (k.expand) c.ChangeExpanding(0, true, false);
            c.ChangeFocusedRow(k.focusedRow);
            // In single selection the focused row is the one selected row, so both ways of
            // deleting start from the same row.
            ASSERT_EQ(c.SelectedRowCount(), 1);
            selected ? c.DeleteSelectedRows() : c.DeleteFocusedRow();
            // Expanding everything gives each remaining record a group row and a record row, both
            // with its text.
            c.FullExpand();
            EXPECT_EQ(Column1(c), k.rest);
        }
}

// ---- fields and relations ---------------------------------------------------------------------------

TEST(DataFields, ItemFieldsStayBeforeInternalFields)
{
    RecordingOwner o({TcxIntegerValueType::Instance()});
    TestController& c = *o.controller;
    // The internal field is added while only one item exists, at field index 1.
    TcxCustomDataField* internal = c.AddInternalDataField();
    Column late;
    c.RegisterItem(&late);
    // ItemCount counts item fields only, not the internal one.
    EXPECT_EQ(c.ItemCount(), 2);
    EXPECT_EQ(c.Fields().FieldAt(1)->Item(), &late);
    // The item registered later is put at index 1, before the internal field, which moves to 2.
    EXPECT_EQ(c.Fields().FieldAt(2), internal);
    // Registering an item that is already registered raises.
    EXPECT_THROW(c.RegisterItem(&late), EcxInvalidDataControllerOperation);
}

TEST(DataFields, RemovingAReferredFieldHandsItsValuesToTheFirstReferrer)
{
    RecordingOwner o({TcxIntegerValueType::Instance(), TcxIntegerValueType::Instance(), TcxIntegerValueType::Instance()});
    TestController& c = *o.controller;
    TcxCustomDataField* owner = c.Fields().FieldAt(0);
    TcxCustomDataField* first = c.Fields().FieldAt(1);
    TcxCustomDataField* second = c.Fields().FieldAt(2);
    o.Load({{5, N, N}, {6, N, N}});
    first->LinkToReferenceField(owner);
    // Both later fields refer to field 0, so reading them gives field 0's values: record 1, item 2
    // reads 6.
    second->LinkToReferenceField(owner);
    EXPECT_EQ(c.ReadItemValue(1, 2).ToInt(), 6);
    // With column 0 gone the items shift: old item 1 becomes 0 and old item 2 becomes 1.
    c.UnregisterItem(o.columns[0].get());
    EXPECT_EQ(first->ReferenceField(), nullptr);
    // The first referrer takes over the values and stops referring; the second now refers to it.
    EXPECT_EQ(second->ReferenceField(), first);
    EXPECT_EQ(c.ReadItemValue(0, 0).ToInt(), 5);
    EXPECT_EQ(c.ReadItemValue(1, 1).ToInt(), 6);
}

TEST(DataFields, AReferenceChainNeverLoopsBack)
{
    RecordingOwner o({TcxIntegerValueType::Instance(), TcxIntegerValueType::Instance()});
    TcxCustomDataField* a = o.controller->Fields().FieldAt(0);
    TcxCustomDataField* b = o.controller->Fields().FieldAt(1);
    b->LinkToReferenceField(a);
    // Linking a back to b would close the loop a → b → a, so a keeps no reference.
    a->LinkToReferenceField(b);
    EXPECT_EQ(a->ReferenceField(), nullptr);
    // b still shares a's value definition.
    EXPECT_EQ(b->EffectiveValueDef(), a->EffectiveValueDef());
}

TEST(DataFields, ChangingTheValueTypeEmptiesTheColumnOnlyWhenItDiffers)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    // The same type as before leaves the values in place.
    c.ChangeItemValueTypeClass(0, TcxIntegerValueType::Instance());
    EXPECT_EQ(c.ReadItemValue(0, 0).ToInt(), 10);
    c.ChangeItemValueTypeClass(0, TcxFloatValueType::Instance());
    EXPECT_EQ(c.ItemValueTypeClass(0), TcxFloatValueType::Instance());
    EXPECT_EQ(c.ItemValueTypeClass(1), TcxStringValueType::Instance());
    // A different type empties that column only; column 1 keeps "ann".
    EXPECT_TRUE(c.ReadItemValue(0, 0).IsNull());
    EXPECT_EQ(c.ReadItemValue(0, 1).ToString(), "ann");
}

// A field that refers to a component hears of its removal through the controller's notifier.
class WatchingField : public TcxCustomDataField {
    PLATFORM_CLASS(WatchingField, TcxCustomDataField)
public:
    using TcxCustomDataField::TcxCustomDataField;
    void Watch(platform::TComponent* component)
    {
        watched = component;
        // The controller's notifier is told when the component is freed, and from it every field
        // hears of the removal.
        component->FreeNotification(Notifier());
    }
    // Every removal is recorded, but watched is cleared only for the component this field watches.
    void ComponentRemoved(platform::TComponent* component) override
    {
        removed.push_back(component);
        if (component == watched) watched = nullptr;
    }
    platform::TComponent* watched = nullptr;
    std::vector<platform::TComponent*> removed;
};

class WatchingController : public TestController {
public:
    // Every field this controller makes is a WatchingField, so the static_casts in the tests below
    // hold.
    const TcxCustomDataField::TClass* DataFieldClass() const override { return WatchingField::StaticClass(); }
};

TEST(DataFields, AFieldHearsThatAComponentItWatchesIsFreed)
{
    auto c = TcxCustomDataController::Create<WatchingController>();
    Column a, b;
    c->RegisterItem(&a);
    c->RegisterItem(&b);
    auto* first = static_cast<WatchingField*>(c->Fields().FieldAt(0));
    auto* second = static_cast<WatchingField*>(c->Fields().FieldAt(1));
    auto component = std::make_unique<platform::TComponent>();
    platform::TComponent* freed = component.get();
    first->Watch(freed);
    EXPECT_EQ(first->Notifier(), &c->Notifier());
    component.reset();
    EXPECT_EQ(first->watched, nullptr);
    // The controller tells every field; each knows whether the component was its own.
    EXPECT_EQ(first->removed, std::vector<platform::TComponent*>{freed});
    // The second field never watched the component but is told of it too.
    EXPECT_EQ(second->removed, std::vector<platform::TComponent*>{freed});
}

TEST(DataFields, AComponentFreedAfterTheControllerTellsNobody)
{
    auto component = std::make_unique<platform::TComponent>();
    {
        auto c = TcxCustomDataController::Create<WatchingController>();
        Column a;
        c->RegisterItem(&a);
        static_cast<WatchingField*>(c->Fields().FieldAt(0))->Watch(component.get());
    }
    // The controller and its notifier are already gone; the test expects destroying the component
    // to tell nobody and not fail.
    component.reset();  // the notifier left with its controller: nothing is told
}

// A cursor over integer records; the reader reads the record under the cursor, and a negative
// number cannot be read.
class CursorProvider : public TcxCustomDataProvider {
    PLATFORM_CLASS(CursorProvider, TcxCustomDataProvider)
public:
    using TcxCustomDataProvider::TcxCustomDataProvider;
    bool IsDataAvailable() override { return true; }
    // The cursor is at its end once position passes the last value; an empty list is at its end
    // from the start.
    bool IsAtLast() override { return position >= int(values.size()); }
    void MoveFirst() override
    {
        TcxCustomDataProvider::MoveFirst();
        position = 0;
    }
    void MoveNext() override { ++position; }
    // Saving and restoring are logged so the test can check their order against the controller's
    // slots.
    void SavePosition() override
    {
        saved = position;
        log.push_back("save " + std::to_string(position));
    }
    void RestorePosition() override
    {
        position = saved;
        log.push_back("restore " + std::to_string(position));
    }
    std::unique_ptr<TcxValueDefReader> CreateValueDefReader() override;

    std::vector<int> values;
    int position = 0;
    int saved = -1;
    std::vector<std::string> log;
};

class CursorReader : public TcxValueDefReader {
public:
    explicit CursorReader(CursorProvider& provider) : m_provider(provider) {}
    Variant ReadValue(TcxValueDef*) override
    {
        // at() raises for a position past the end, and a negative value raises the error that
        // FullLoad expects.
        const int value = m_provider.values.at(std::size_t(m_provider.position));
        if (value < 0) throw std::runtime_error("the record cannot be read");
        return Variant(value);
    }

private:
    CursorProvider& m_provider;
};

std::unique_ptr<TcxValueDefReader> CursorProvider::CreateValueDefReader() { return std::make_unique<CursorReader>(*this); }

// Logs the slots a full load goes through into the provider's log.
class LoadingController : public TestController {
public:
    // The controller makes its provider as a CursorProvider, which Cursor() depends on for its
    // static_cast.
    const TcxCustomDataProvider::TClass* DataProviderClass() const override { return CursorProvider::StaticClass(); }
    int AppendRecordFromReader(TcxValueDefReader& reader) override
    {
        const int record = TestController::AppendRecordFromReader(reader);
        Cursor().log.push_back("append " + std::to_string(record));
        return record;
    }
    void SaveSourcePosition() override
    {
        // "keep" is logged before the base call, and "give back" after it, so the log shows the
        // controller's slot around the provider's save and restore.
        Cursor().log.push_back("keep");
        TestController::SaveSourcePosition();
    }
    void RestoreSourcePosition() override
    {
        TestController::RestoreSourcePosition();
        Cursor().log.push_back("give back");
    }
    CursorProvider& Cursor() { return static_cast<CursorProvider&>(Provider()); }
};

struct LoadCase {
    const char* name;
    std::vector<int> values;
    std::vector<std::string> log;
    std::vector<int> loaded;  // the store's records afterwards, when every record was read
};

class FullLoad : public ::testing::TestWithParam<LoadCase> {};

// The load keeps the source's position, appends every record through the controller's slot and
// gives the position back, also when a record cannot be read.
TEST_P(FullLoad, GoesThroughTheControllersSlots)
{
    const LoadCase& p = GetParam();
    auto c = TcxCustomDataController::Create<LoadingController>();
    Column column;
    c->RegisterItem(&column);
    c->ChangeItemValueTypeClass(0, TcxIntegerValueType::Instance());
    CursorProvider& cursor = c->Cursor();
    cursor.values = p.values;
    // The cursor starts at 1 so that the test can check the load hands that position back
    // afterwards.
    cursor.position = 1;
    cursor.log.clear();
    // A negative value cannot be read, so ReloadStore must raise.
    const bool readable = std::none_of(p.values.begin(), p.values.end(), [](int v) { return v < 0; });
    if (readable)
        c->ReloadStore();
    else
        EXPECT_THROW(c->ReloadStore(), std::runtime_error);
    EXPECT_EQ(cursor.log, p.log);
    // The position goes back to 1 also when the load raises.
    EXPECT_EQ(cursor.position, 1);
    if (!readable) return;
    std::vector<int> loaded;
    for (int r = 0; r < c->StoredRecordCount(); ++r) loaded.push_back(c->ReadItemValue(r, 0).ToInt());
    EXPECT_EQ(loaded, p.loaded);
}

// Every record: appended as 0, 1, 2 between save and restore. No records: only the save and
// restore. An unreadable second record: record 0 is appended, the read of -1 raises, and the
// position is still restored.
INSTANTIATE_TEST_SUITE_P(
    Table, FullLoad,
    ::testing::Values(LoadCase{"EveryRecord", {7, 8, 9}, {"keep", "save 1", "append 0", "append 1", "append 2", "restore 1", "give back"}, {7, 8, 9}},
                      LoadCase{"NoRecords", {}, {"keep", "save 1", "restore 1", "give back"}, {}},
                      LoadCase{"AnUnreadableRecord", {7, -1, 9}, {"keep", "save 1", "append 0", "restore 1", "give back"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class DetailLink : public platform::TObject {
public:
    // Holds the detail controller, to be stored as a link object of a record.
    explicit DetailLink(TcxCustomDataController* d) : Detail(d) {}
    TcxCustomDataController* Detail;
};

TEST(DataRelations, DetailObjectsExistOnlyWhileARelationHasADetailController)
{
    RecordingOwner master = Names();
    RecordingOwner detail({TcxIntegerValueType::Instance()});
    TestController& c = *master.controller;
    Column relationItem;
    // Adding a relation adds a detail field, which is not counted among the items.
    TcxCustomDataRelation* relation = c.Relations().AddRelation(&relationItem);
    ASSERT_NE(c.Relations().DetailField(), nullptr);
    EXPECT_EQ(c.ItemCount(), 2);
    // There are no detail objects while the relation has no detail controller.
    EXPECT_EQ(c.Relations().DetailObjectOf(1), nullptr);
    relation->SetDetailDataController(detail.controller.get());
    TcxDetailObject* object = c.Relations().DetailObjectOf(1);
    ASSERT_NE(object, nullptr);
    // The new detail object starts on relation 0.
    EXPECT_EQ(object->ActiveRelationIndex, 0);
    object->StoreLinkObject(0, std::make_unique<DetailLink>(detail.controller.get()));
    // Record 1 now has a link, found by HasDetailLink(1, -1); record 0, which has none, gives
    // false.
    EXPECT_TRUE(c.Relations().HasDetailLink(1, -1));
    EXPECT_FALSE(c.Relations().HasDetailLink(0, 0));
    // Taking the detail controller away drops the detail objects again.
    relation->SetDetailDataController(nullptr);
    EXPECT_EQ(c.Relations().DetailObjectOf(1), nullptr);
    EXPECT_EQ(c.Relations().ReadDetailObject(1), nullptr);
    // Record 4 is past the four records, so asking for it raises.
    EXPECT_THROW(c.Relations().DetailObjectOf(4), EcxInvalidDataControllerOperation);
    c.Relations().RemoveRelation(relation);
    EXPECT_EQ(c.Relations().DetailField(), nullptr);
    // Removing the relation removes the detail field, leaving only the two item fields.
    EXPECT_EQ(c.Fields().FieldCount(), 2);
}

// ---- change notices ---------------------------------------------------------------------------------

struct MergeCase {
    const char* name;
    std::vector<std::pair<int, int>> writes;  // (record, item)
    const char* log;
};

class DataChangeMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(DataChangeMerge, OneBatchReportsOneMergedChange)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    c.BeginUpdate();
    // Column 0 is an integer column and gets 1; column 1 gets "x".
    for (const auto& [record, item] : GetParam().writes) c.WriteItemValue(record, item, item == 0 ? Variant(1) : Variant("x"));
    c.EndUpdate();
    EXPECT_EQ(o.Log(), GetParam().log);
}

// Repeated writes to one item of one record give the single-item notice. Two items of one record
// give a record-wide notice with item -1. Two records give one notice without RecordChanged;
// coming back to the first record still gives that kind.
INSTANTIATE_TEST_SUITE_P(
    Table, DataChangeMerge,
    ::testing::Values(MergeCase{"OneItem", {{1, 0}, {1, 0}}, "Data 0 0 1 | RecordChanged 1 0 | DataChanged"},
                      MergeCase{"TwoItemsOfOneRecord", {{1, 0}, {1, 1}}, "Data 1 -1 1 | RecordChanged 1 -1 | DataChanged"},
                      MergeCase{"TwoRecords", {{1, 0}, {2, 0}}, "Data 4 0 2 | DataChanged"},
                      MergeCase{"ThreeWritesOverTwoRecords", {{1, 0}, {2, 0}, {2, 0}}, "Data 4 0 2 | DataChanged"},
                      MergeCase{"BackToTheFirstRecord", {{1, 0}, {2, 1}, {1, 0}}, "Data 4 0 1 | DataChanged"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataController, AWriteIntoARecordAddedInTheSameBatchStillReportsTheInsertion)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    c.BeginUpdate();
    // The count grows to 5, and the new record 4 is written in the same update.
    c.ChangeRecordCount(5);
    c.WriteItemValue(4, 1, Variant("new"));
    c.EndUpdate();
    // The merged notice keeps the kind of the record-count change, "Data 2", and does not turn
    // into a write notice.
    EXPECT_EQ(o.Log().substr(0, 7), "Data 2 ");
    EXPECT_EQ(c.RowCount(), 5);
}

TEST(DataController, ChangingTheRecordCount)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    // Setting the count it already has sends no notice.
    c.ChangeRecordCount(4);
    EXPECT_EQ(o.Log(), "");
    c.ChangeFocusedRow(3);
    c.StartEdit();
    o.log.clear();
    // Shrinking the store past the edited row 3 ends the edit.
    c.ChangeRecordCount(2);
    EXPECT_FALSE(c.Provider().IsEditing());
    EXPECT_EQ(o.Log().substr(0, 12), "Data 3 -1 -1");
    EXPECT_EQ(c.RowCount(), 2);
    // A negative count empties the store instead of raising.
    c.ChangeRecordCount(-5);
    EXPECT_EQ(c.StoredRecordCount(), 0);
}

TEST(DataController, ADataChangeWhileTheOwnerLoadsFiresOnceLoaded)
{
    platform::TComponent owner;
    owner.BeginLoad();
    auto c = TcxCustomDataController::Create<TestController>(&owner);
    Column item;
    c->RegisterItem(&item);
    c->ChangeItemValueTypeClass(0, TcxIntegerValueType::Instance());
    int fired = 0;
    c->OnDataChanged = [&](TcxCustomDataController*) { ++fired; };
    // While the owner loads, the change is held back.
    c->ChangeRecordCount(1);
    c->WriteItemValue(0, 0, Variant(1));
    EXPECT_EQ(fired, 0);
    owner.EndLoad();
    c->OwnerLoaded();
    // The held change is fired on the first OwnerLoaded; the second call fires nothing more.
    c->OwnerLoaded();
    EXPECT_EQ(fired, 1);
}

TEST(DataController, IndexChecks)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    // There are four records (0 to 3) and two items (0 and 1), so record 4, item 2 and record -3
    // are all out of range.
    EXPECT_THROW(c.ReadItemValue(4, 0), EcxInvalidDataControllerOperation);
    EXPECT_THROW(c.ReadItemValue(0, 2), EcxInvalidDataControllerOperation);
    EXPECT_THROW(c.WriteItemValue(-3, 0, Variant(1)), EcxInvalidDataControllerOperation);
    EXPECT_THROW(c.ReadRecordID(4), EcxInvalidDataControllerOperation);
    EXPECT_THROW(c.ItemValueTypeClass(2), EcxInvalidDataControllerOperation);
}

// ---- comparison ---------------------------------------------------------------------------------------

struct CompareCase {
    const char* name;
    std::uint16_t options;
    TcxDataSortOrder order;
    // The expected texts of column 1, read in row order.
    std::vector<std::string> column;
};

class StringOrder : public ::testing::TestWithParam<CompareCase> {};

TEST_P(StringOrder, FollowsTheCaseOptions)
{
    RecordingOwner o({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()});
    o.Load({{0, "b"}, {0, "A"}, {0, "a"}, {0, "B"}});
    TestController& c = *o.controller;
    c.ChangeOptionFlags(GetParam().options);
    c.ChangeItemSortOrder(1, GetParam().order);
    EXPECT_EQ(Column1(c), GetParam().column);
}

// Records are "b", "A", "a", "B". Flags 28 give "A", "B", "a", "b", with upper case first. Adding
// 2 makes "A" equal to "a" and "b" equal to "B", and equal texts keep record order: "A"(1) before
// "a"(2), and "b"(0) before "B"(3), in both directions.
INSTANTIATE_TEST_SUITE_P(
    Table, StringOrder,
    ::testing::Values(CompareCase{"Ordinal", 28, soAscending, {"A", "B", "a", "b"}},
                      // Equal texts keep record order in both directions.
                      CompareCase{"CaseInsensitive", 28 | 2, soAscending, {"A", "a", "b", "B"}},
                      CompareCase{"CaseInsensitiveDescending", 28 | 2, soDescending, {"b", "B", "A", "a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataController, TheCompareEventDecidesAloneAndNeverSeesInternalFields)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    std::vector<int> items;
    c.OnCompare = [&](TcxCustomDataController*, int, int, int item, const Variant& v1, const Variant& v2, int& compare) {
        items.push_back(item);
        // The event always starts with compare at 0, and whatever it sets is used without any
        // comparison of its own.
        EXPECT_EQ(compare, 0);
        // The reversed result makes the ascending sort give 40, 30, 20, 10, which are Al, bill,
        // Bob and ann.
        compare = -CompareVariants(v1, v2);  // reversed
    };
    c.ChangeItemSortOrder(0, soAscending);
    EXPECT_EQ(Column1(c), (std::vector<std::string>{"Al", "bill", "Bob", "ann"}));
    EXPECT_TRUE(std::all_of(items.begin(), items.end(), [](int i) { return i == 0; }));
    TcxCustomDataField* internal = c.AddInternalDataField();
    internal->ChangeValueTypeClass(TcxIntegerValueType::Instance());
    items.clear();
    // Comparing on the internal field does not call the event; the two records are equal there, as
    // neither has a value.
    EXPECT_EQ(c.CompareRecords(0, 1, internal), 0);
    EXPECT_TRUE(items.empty());
}

// ---- focus, selection, bookmark, new-item row ------------------------------------------------------------

TEST(DataController, SingleSelectionFollowsTheFocus)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    c.ChangeFocusedRow(2);
    // In single selection the focused row is the selected one.
    EXPECT_EQ(c.SelectedRowCount(), 1);
    EXPECT_EQ(c.SelectedRowIndex(0), 2);
    o.log.clear();
    // Unselecting the focused row leaves nothing selected and sends one selection notice for row
    // 2.
    c.ChangeFocusedRowSelected(false);
    EXPECT_EQ(c.SelectedRowCount(), 0);
    EXPECT_EQ(o.Log(), "Selection 2");
}

TEST(DataController, RangeSelectionFromTheAnchor)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    c.ChangeMultiSelect(true);
    c.SetSelectionAnchor(3);
    // From anchor 3 to row 1 with false, rows 1 to 3 are selected.
    c.SelectRangeFromAnchor(1, false);
    EXPECT_EQ(o.Rows(), "0 #1 #2 #3");
    c.SetSelectionAnchor(0);
    // With true the range from 0 to 0 is added to rows already selected.
    c.SelectRangeFromAnchor(0, true);
    EXPECT_EQ(o.Rows(), "#0 #1 #2 #3");
    c.ChangeFocusedRow(2);
    // Syncing leaves only the focused row 2 selected.
    c.SyncSelectionWithFocus();
    EXPECT_EQ(o.Rows(), "0 1 *#2 3");
}

TEST(DataController, ARecordInsertedAtTheFocusedOnePushesFocusAndSelectionOn)
{
    RecordingOwner o({TcxIntegerValueType::Instance()});
    o.Load({{0}, {1}, {2}, {3}, {4}});
    TestController& c = *o.controller;
    c.ChangeMultiSelect(true);
    c.ChangeFocusedRow(2);
    c.SyncSelectionWithFocus();
    ASSERT_EQ(o.Rows(), "0 1 *#2 3 4");
    // The record inserted at 2 pushes the old record 2 to 3, and its focus and selection move with
    // it.
    c.InsertNewRecord(2);
    EXPECT_EQ(o.Rows(), "0 1 2 *#3 4 5");
}

TEST(DataController, ABookmarkIsLostWithItsRecord)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    c.ChangeFocusedRow(2);
    EXPECT_TRUE(c.SaveBookmark());
    // A second save right after the first returns false.
    EXPECT_FALSE(c.SaveBookmark());
    c.ChangeFocusedRow(0);
    c.FocusBookmark();
    EXPECT_EQ(c.FocusedRowIndex(), 2);
    o.log.clear();
    c.RemoveRecord(1);
    // Removing record 1 moves the bookmarked record from index 2 to 1, and the bookmark follows.
    EXPECT_EQ(c.BookmarkRecordIndex(), 1);  // the same record, one place down
    c.RemoveRecord(1);
    // The second removal deletes the bookmarked record itself, so the bookmark is lost and the
    // owner gets a "Bookmark" notice.
    EXPECT_FALSE(c.HasBookmark());
    EXPECT_NE(o.Log().find("Bookmark"), std::string::npos);
}

TEST(DataController, TheNewItemRowStartsAnInsertAndPostsWhenLeft)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    // Focusing the new-item row starts an insert only with this option and with new-item row
    // editing turned on.
    c.ChangeOptionFlags(c.OptionFlags() | TcxCustomDataController::dcoInsertOnNewItemRowFocusing);
    c.SetUseNewItemRowForEditing(true);
    c.ChangeFocusedRow(1);
    c.ChangeNewItemRowFocused(true);
    EXPECT_TRUE(c.Provider().IsInserting());
    // The new-item row is not one of the rows, so no row index is focused.
    EXPECT_EQ(c.FocusedRowIndex(), -1);
    EXPECT_EQ(c.StoredRecordCount(), 4);  // the new-item record is internal
    c.WriteItemEditValue(1, Variant("new"));
    EXPECT_EQ(c.ReadItemEditValue(1, 0).ToString(), "new");
    // Leaving the row posts the insert, which stores it as record 4 with the text and a Null
    // number.
    c.ChangeNewItemRowFocused(false);
    EXPECT_FALSE(c.Provider().IsEditing());
    ASSERT_EQ(c.StoredRecordCount(), 5);
    EXPECT_EQ(c.ReadItemValue(4, 1).ToString(), "new");
    EXPECT_TRUE(c.ReadItemValue(4, 0).IsNull());
}

// ---- incremental filter and text search -----------------------------------------------------------------

TEST(DataController, IncrementalFilterMatchesCaseInsensitivePrefixes)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    // "B" keeps Bob and bill and drops ann and Al, which do not start with it.
    EXPECT_EQ(c.ApplyIncrementalFilter(1, "B"), 1);
    EXPECT_EQ(Column1(c), (std::vector<std::string>{"Bob", "bill"}));
    // No match gives -1 and shows no rows.
    EXPECT_EQ(c.ApplyIncrementalFilter(1, "zz"), -1);
    EXPECT_EQ(c.RowCount(), 0);
    c.ClearIncrementalFilter();
    EXPECT_EQ(c.RowCount(), 4);
}

TEST(DataController, RemovingTheColumnOfTheIncrementalFilterShowsEveryRowAtOnce)
{
    RecordingOwner o = Names();
    TestController& c = *o.controller;
    c.ApplyIncrementalFilter(1, "B");
    ASSERT_EQ(c.RowCount(), 2);
    // With the filtered column gone, the filter stops and all four rows return without a separate
    // clear.
    c.UnregisterItem(o.columns[1].get());
    EXPECT_FALSE(c.IsIncrementalFilterActive());
    EXPECT_EQ(c.RowCount(), 4);
}

struct FindCase {
    const char* name;
    int start;
    bool forward;
    bool wrap;
    bool prefix;
    const char* text;
    int found;
};

class FindRowByText : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindRowByText, SearchesFromTheStartAndWrapsWhenAsked)
{
    RecordingOwner o = Names();
    const FindCase& f = GetParam();
    EXPECT_EQ(o.controller->FindRowByItemText(f.start, 1, f.forward, f.wrap, f.prefix, f.text), f.found);
}

// Start row, direction, wrap and prefix vary: "BILL" matches "bill" as a whole text, a forward
// search from row 3 reaches row 1 only by wrapping, and a start past the last row finds nothing.
INSTANTIATE_TEST_SUITE_P(Table, FindRowByText,
                         ::testing::Values(FindCase{"ForwardPrefix", 0, true, false, true, "b", 1},
                                           FindCase{"ForwardWholeText", 0, true, false, false, "BILL", 2},
                                           FindCase{"ForwardNoWrap", 2, true, false, true, "a", 3},
                                           FindCase{"ForwardWraps", 3, true, true, true, "b", 1},
                                           FindCase{"BackwardWraps", 0, false, true, true, "b", -1},
                                           FindCase{"BackwardFromLast", 3, false, false, true, "b", 2},
                                           FindCase{"StartOutOfRange", 4, true, true, true, "a", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- external record source ---------------------------------------------------------------------------

TEST(ExternalSource, RecordsCarryPointerSizedHandles)
{
    RecordingOwner o({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()});
    // Three records held by the source; source.order gives the handle of each record in order.
    FakeSource source({{3, "c"}, {1, "a"}, {2, "b"}});
    TestController& c = *o.controller;
    c.ChangeCustomDataSource(&source);
    ASSERT_EQ(c.StoredRecordCount(), 3);
    EXPECT_EQ(c.ItemCount(), 2);
    EXPECT_EQ(c.Provider().RecordHandleOf(1), source.order[1]);
    EXPECT_EQ(c.Provider().RecordOfHandle(source.order[2]), 2);
    // A handle above 32 bits that the source never gave out finds no record, so handles are kept
    // at pointer size.
    EXPECT_EQ(c.Provider().RecordOfHandle(TcxRecordHandle(1) << 41), -1);
    source.calls.clear();
    EXPECT_EQ(c.ReadItemValue(2, 1).ToString(), "b");
    // Reading a value asks the source exactly once, with the handle of record 2.
    EXPECT_EQ(source.calls, std::vector<TcxRecordHandle>{source.order[2]});
    c.Provider().HasDetailChildren(2, 0);
    EXPECT_EQ(source.childQueries, std::vector<int>{2});
    c.ChangeItemSortOrder(0, soAscending);
    // Sorting by the number shows records 1, 2, 0 as "a", "b", "c".
    EXPECT_EQ(Column1(c), (std::vector<std::string>{"a", "b", "c"}));
    c.WriteItemValue(0, 1, Variant("z"));
    // Writing record 0 goes through to the source's values under that record's handle.
    EXPECT_EQ(source.values[source.order[0]][1].ToString(), "z");
    // After the sort, row 0 shows record 1.
    c.ChangeFocusedRow(0);  // record 1
    const TcxRecordHandle doomed = source.order[1];
    c.DeleteFocusedRow();
    // Deleting the row removes exactly that record's handle from the source.
    EXPECT_EQ(source.removed, std::vector<TcxRecordHandle>{doomed});
    EXPECT_EQ(c.StoredRecordCount(), 2);
    EXPECT_EQ(Column1(c), (std::vector<std::string>{"b", "z"}));
    // Detaching the source empties the store and removes the handles field.
    c.ChangeCustomDataSource(nullptr);
    EXPECT_EQ(c.StoredRecordCount(), 0);
    EXPECT_EQ(c.RecordHandlesField(), nullptr);
}

// ---- assign -------------------------------------------------------------------------------------------

TEST(ControllerAssign, TakesOptionsCriteriaSummaryAndEventsButNotTheUpdateHandler)
{
    RecordingOwner from({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()}, true);
    RecordingOwner to({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()}, true);
    const std::vector<std::vector<Variant>> rows{{Variant(3), Variant("c")}, {Variant(1), Variant("a")}, {Variant(2), Variant("b")}};
    from.Load(rows);
    to.Load(rows);
    TestController& source = *from.controller;
    TestController& target = *to.controller;
    source.ChangeOptionFlags(source.OptionFlags() | TcxCustomDataController::dcoCaseInsensitive);
    // The criteria keeps values above 1, which drops record 1.
    source.Filter().NewCondition(nullptr, from.columns[0].get(), foGreater, Variant(1));
    source.Filter().SetActive(true);
    source.Summary().FooterSummaryItems().AddItem()->SetKind(skMax);
    source.Summary().SetOptions(soNullIgnore);
    int sortings = 0;
    source.OnSortingChanged = [&](TcxCustomDataController*) { ++sortings; };
    // The event rejects record 2, so with the criteria only record 0 is left.
    source.SetOnFilterRecord([](TcxCustomDataController*, int record, bool& accept) { accept = record != 2; });
    int sourceUpdates = 0;
    source.OnUpdateControl = [&](TcxUpdateControlInfo&) { ++sourceUpdates; };

    // Assign copies options, criteria, summary and events, but not the update handler.
    target.Assign(&source);
    EXPECT_EQ(target.OptionFlags(), source.OptionFlags());
    EXPECT_TRUE(target.Filter().Active());
    // The copied condition is tied to the target's own field, not the source's.
    EXPECT_EQ(target.Filter().ConditionForItem(to.columns[0].get())->LinkedItem(), target.Fields().FieldAt(0));
    EXPECT_EQ(target.Summary().FooterSummaryItems().Count(), 1);
    EXPECT_EQ(target.Summary().Options(), soNullIgnore);
    EXPECT_EQ(to.Rows(), "*0");  // the criteria drops record 1, the filter-record event record 2

    sourceUpdates = 0;
    to.log.clear();
    target.ChangeItemSortOrder(0, soDescending);
    // The copied sorting event fires for the target's sort.
    EXPECT_EQ(sortings, 1);
    EXPECT_EQ(sourceUpdates, 0);  // the owner's update handler stays the target's own
    EXPECT_FALSE(to.log.empty());
}

TEST(ControllerAssign, FromAnotherKindOfObjectIsAConvertError)
{
    RecordingOwner o({TcxIntegerValueType::Instance()});
    TcxDataSummary& summary = o.controller->Summary();
    // Neither a summary nor a null pointer can be assigned to a controller; both raise
    // EConvertError.
    EXPECT_THROW(o.controller->Assign(&summary), platform::EConvertError);
    EXPECT_THROW(o.controller->Assign(nullptr), platform::EConvertError);
}

}  // namespace
