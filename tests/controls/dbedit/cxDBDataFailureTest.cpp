// Errors from the dataset while the controller works: they pass on, every flag and every
// controls-disabled section is undone, and no data is lost.
#include "DBDataTestSupport.h"

#include "platform/ApplicationCore.h"
#include "platform/db/SqlDB.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace cx;
using namespace platform;
using dbdatatest::DBOwner;
using dbtest::Kind;

namespace {

class DBDataFailure : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override { backend = dbtest::MakeBackend(GetParam()); }
    std::unique_ptr<dbtest::Backend> backend;
};

// The application refuses every post.
void RefusePosts(TDataSet& ds)
{
    ds.BeforePost = [](TDataSet*) { throw EDatabaseError(QStringLiteral("refused by the application")); };
}

// Nothing of a finished operation is left half-done in the controller or the dataset.
void ExpectSettled(DBOwner& owner, TDataSet& ds)
{
    TcxDBDataProvider& p = owner.controller->DBProvider();
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(p.FreezeCount(), 0);
    EXPECT_EQ(p.LocateCount(), 0);
    EXPECT_FALSE(p.InInsertCall());
    EXPECT_FALSE(p.InStartEditing());
    EXPECT_FALSE(p.InMoveFirst());
    EXPECT_FALSE(owner.controller->InEnsureBrowseMode());
    EXPECT_FALSE(owner.controller->Info().IsLocked());
}

TEST_P(DBDataFailure, ACallbackThrowingInTheMiddleOfAPostLeavesTheDataAsBefore)
{
    auto items = backend->Items(3);
    DBOwner owner(items.get(), {"ID", "NAME", "QTY"});
    TcxDBDataController& c = *owner.controller;
    c.ChangeFocusedRow(1);
    c.WriteItemEditValue(1, Variant(QStringLiteral("Changed")));
    RefusePosts(*items);
    EXPECT_THROW(c.PostEditing(), EDatabaseError);
    ExpectSettled(owner, *items);
    // Still editing with the typed value: nothing is lost, nothing is written.
    EXPECT_EQ(items->State(), dsEdit);
    EXPECT_EQ(owner.Focused(1), "Changed");
    c.CancelEditing();
    EXPECT_EQ(owner.Column(1), "Item 0001 *Item 0002 Item 0003");
    items->BeforePost = nullptr;
    items->Refresh();
    ASSERT_TRUE(items->Locate(QStringLiteral("ID"), 2));
    EXPECT_EQ(items->FieldByName("NAME").AsString(), "Item 0002");

    // A link of another control throwing while the posted change is announced: the post stands,
    // the controller reloads, the error reaches the caller.
    class ThrowingLink : public TDataLink {
    protected:
        void DataSetChanged() override
        {
            if (armed) throw std::runtime_error("a control failed to repaint");
        }

    public:
        bool armed = false;
    } other;
    TDataSource source;
    source.SetDataSet(items.get());
    other.SetDataSource(&source);
    c.ChangeFocusedRow(2);
    c.WriteItemEditValue(2, Variant(42));
    other.armed = true;
    EXPECT_THROW(c.PostEditing(), std::runtime_error);
    other.armed = false;
    ExpectSettled(owner, *items);
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_EQ(owner.Column(2), "1 2 *42");
}

TEST_P(DBDataFailure, AnErrorWhileLoadingLeavesNothingLocked)
{
    auto items = backend->Items(5);
    DBOwner owner(items.get(), {"ID", "NAME"});
    int scrolls = 0;
    items->AfterScroll = [&](TDataSet*) {
        if (++scrolls == 3) throw EDatabaseError(QStringLiteral("scroll handler failed"));
    };
    EXPECT_THROW(items->Refresh(), EDatabaseError);
    ExpectSettled(owner, *items);
    items->AfterScroll = nullptr;
    items->Refresh();
    EXPECT_EQ(owner.Rows(0), "1 2 3 4 5");
}

// A view whose filter went to its dataset, linked to another dataset whose loading fails: the error
// passes on, and the dataset it left is not kept filtered for its other views.
TEST_P(DBDataFailure, AViewLinkedToADataSetThatFailsToLoadHasTakenBackItsPushedFilter)
{
    auto items = backend->Items(5);
    TDataSource viewSource;
    viewSource.SetDataSet(items.get());
    DBOwner form(nullptr, {"ID", "NAME"});
    form.controller->SetLinkedDataSource(&viewSource);
    auto& filter = static_cast<TcxDBDataFilterCriteria&>(form.controller->Filter());
    filter.SetAutoDataSetFilter(true);
    filter.NewCondition(nullptr, form.columns[0].get(), foLess, Variant(3));
    filter.SetActive(true);
    DBOwner module(items.get(), {"ID", "NAME"});
    ASSERT_EQ(module.Rows(0), "1 2");

    auto otherStore = dbtest::MakeBackend(Kind::Memory);
    auto other = otherStore->Items(3);
    other->AfterScroll = [](TDataSet*) { throw EDatabaseError(QStringLiteral("scroll handler failed")); };
    TDataSource otherSource;
    otherSource.SetDataSet(other.get());
    EXPECT_THROW(form.controller->SetLinkedDataSource(&otherSource), EDatabaseError);
    other->AfterScroll = nullptr;
    EXPECT_FALSE(items->Filtered());
    EXPECT_EQ(module.Rows(0), "1 2 3 4 5");
    ExpectSettled(module, *items);
    ExpectSettled(form, *other);
}

// A row left pending while the filter changes: one being edited, or a new one appended or inserted,
// the filter kept by the view or pushed to the dataset.
struct PendingRowCase {
    const char* name;
    bool newRow;
    bool append;
    bool pushed;
};
constexpr PendingRowCase kPendingRowCases[] = {
    {"edit", false, false, false},  {"edit, pushed", false, false, true},  {"append", true, true, false},
    {"append, pushed", true, true, true}, {"insert", true, false, false}, {"insert, pushed", true, false, true},
};

// Starts the pending row: the first row renamed, or a new row 10 "Pending" with QTY 7. The view is
// sorted by ID, as a new row stands where the store put it until the dataset is read again.
void StartPendingRow(TcxDBDataController& c, const PendingRowCase& pending)
{
    c.ChangeItemSortOrder(0, soAscending);
    if (!pending.newRow) {
        c.ChangeFocusedRow(0);
        c.WriteItemEditValue(1, Variant(QStringLiteral("Pending")));
        return;
    }
    c.ChangeFocusedRow(1);
    if (pending.append)
        c.StartAppend();
    else
        c.StartInsert();
    c.WriteItemEditValue(0, Variant(10));
    c.WriteItemEditValue(1, Variant(QStringLiteral("Pending")));
    c.WriteItemEditValue(2, Variant(7));
}

// Changes the filter to QTY > 2 in one step.
void FilterQtyAboveTwo(DBOwner& owner, bool pushed)
{
    auto& filter = static_cast<TcxDBDataFilterCriteria&>(owner.controller->Filter());
    filter.LockChanges();
    filter.SetAutoDataSetFilter(pushed);
    filter.NewCondition(nullptr, owner.columns[2].get(), foGreater, Variant(2));
    filter.SetActive(true);
    filter.UnlockChanges();
}

// A case's own store (a second set of items on one SQL store breaks its key), its view of ID, NAME
// and QTY, and the pending row started.
struct PendingRowScene {
    PendingRowScene(Kind kind, const PendingRowCase& pending)
        : backend(dbtest::MakeBackend(kind)), items(backend->Items(4)), owner(items.get(), {"ID", "NAME", "QTY"})
    {
        StartPendingRow(*owner.controller, pending);
    }
    std::unique_ptr<dbtest::Backend> backend;
    std::unique_ptr<TDataSet> items;
    DBOwner owner;
};

TEST_P(DBDataFailure, AFailingPostWhileTheFilterChangesLeavesTheFilterInactive)
{
    backend.reset();  // every case has a store of its own
    for (const PendingRowCase& pending : kPendingRowCases) {
        SCOPED_TRACE(pending.name);
        PendingRowScene scene(GetParam(), pending);
        const std::unique_ptr<TDataSet>& items = scene.items;
        DBOwner& owner = scene.owner;
        TcxDBDataController& c = *owner.controller;
        RefusePosts(*items);
        EXPECT_THROW(FilterQtyAboveTwo(owner, pending.pushed), EDatabaseError);
        TcxDataFilterCriteria& filter = c.Filter();
        EXPECT_FALSE(filter.Active());
        EXPECT_EQ(filter.LockCount(), 0);
        EXPECT_FALSE(items->Filtered());
        items->BeforePost = nullptr;
        ExpectSettled(owner, *items);
        // The pending row is still there with what was typed, among all the rows.
        EXPECT_EQ(items->State(), pending.newRow ? dsInsert : dsEdit);
        EXPECT_EQ(c.RowCount(), pending.newRow ? 5 : 4) << owner.Column(1) << " / " << owner.Column(0);
        EXPECT_EQ(owner.Focused(1), "Pending");
        c.CancelEditing();
        EXPECT_EQ(owner.Rows(1), "Item 0001 Item 0002 Item 0003 Item 0004");
        if (!pending.newRow) {
            EXPECT_EQ(owner.Focused(1), "Item 0001");
        }
    }
}

// The same change with a post that succeeds: the row is stored, and the filter stays active and
// selects the rows, the posted one with them when it qualifies.
TEST_P(DBDataFailure, APostThatSucceedsWhileTheFilterChangesKeepsTheFilterActive)
{
    backend.reset();  // every case has a store of its own
    for (const PendingRowCase& pending : kPendingRowCases) {
        SCOPED_TRACE(pending.name);
        PendingRowScene scene(GetParam(), pending);
        const std::unique_ptr<TDataSet>& items = scene.items;
        DBOwner& owner = scene.owner;
        TcxDBDataController& c = *owner.controller;
        ASSERT_NO_THROW(FilterQtyAboveTwo(owner, pending.pushed));
        EXPECT_TRUE(c.Filter().Active());
        EXPECT_EQ(items->State(), dsBrowse);
        EXPECT_EQ(items->Filtered(), pending.pushed);
        EXPECT_EQ(owner.Rows(0), pending.newRow ? "3 4 10" : "3 4");
        // Focus and cursor stand on one record; a view filtering by itself keeps the posted new row
        // focused, or the first row when the edited one went.
        EXPECT_EQ(owner.Focused(0), items->FieldByName(QStringLiteral("ID")).AsString().toStdString());
        if (!pending.pushed) {
            EXPECT_EQ(owner.Focused(0), pending.newRow ? "10" : "3");
        }
        items->SetFiltered(false);
        ASSERT_TRUE(items->Locate(QStringLiteral("ID"), pending.newRow ? 10 : 1));
        EXPECT_EQ(items->FieldByName(QStringLiteral("NAME")).AsString().toStdString(), "Pending");
    }
}

// Three items in a view whose second row the user is editing: "Changed" typed into its name.
struct SecondRowEdited {
    SecondRowEdited(Kind kind, bool smartRefresh)
        : store(dbtest::MakeBackend(kind)), items(store->Items(3)), owner(items.get(), {"ID", "NAME", "QTY"}, QStringLiteral("ID"))
    {
        owner.controller->DataModeSettings().SetSmartRefresh(smartRefresh);
        owner.controller->ChangeFocusedRow(1);
        owner.controller->WriteItemEditValue(1, Variant(QStringLiteral("Changed")));
    }
    std::unique_ptr<dbtest::Backend> store;
    std::unique_ptr<TDataSet> items;
    DBOwner owner;
};

// With smart refresh the edit is posted inside a section that holds the dataset's controls
// disabled; a refusal there must reach the caller and leave the edit going, as without it.
TEST_P(DBDataFailure, ARefusedPostBeforeANewRecordKeepsTheEditGoing)
{
    for (const bool append : {true, false}) {
        SCOPED_TRACE(append ? "append" : "insert");
        SecondRowEdited scene(GetParam(), true);
        TDataSet* items = scene.items.get();
        DBOwner& owner = scene.owner;
        TcxDBDataController& c = *owner.controller;
        RefusePosts(*items);
        if (append)
            EXPECT_THROW(c.StartAppend(), EDatabaseError);
        else
            EXPECT_THROW(c.StartInsert(), EDatabaseError);
        ExpectSettled(owner, *items);
        EXPECT_EQ(items->State(), dsEdit);
        EXPECT_EQ(owner.Focused(1), "Changed");
        items->BeforePost = nullptr;
        c.PostEditing();
        EXPECT_EQ(items->State(), dsBrowse);
        EXPECT_EQ(owner.Column(1), "Item 0001 *Changed Item 0003");
    }
}

// A host holds the dataset's controls disabled for a moment (to read or set a value) while the
// user edits a row: the edit goes on, nothing is posted, and the row shows what the host set.
TEST_P(DBDataFailure, AHostsDisabledSectionDuringAnEditKeepsTheEdit)
{
    for (const bool smart : {false, true})
        for (const bool hostWrites : {false, true}) {
            SCOPED_TRACE(std::string(smart ? "smart refresh" : "plain") + (hostWrites ? ", host writes" : ""));
            SecondRowEdited scene(GetParam(), smart);
            TDataSet* items = scene.items.get();
            DBOwner& owner = scene.owner;
            TcxDBDataController& c = *owner.controller;
            items->DisableControls();
            if (hostWrites) items->FieldByName(QStringLiteral("QTY")).SetValue(Variant(42));
            EXPECT_NO_THROW(items->EnableControls());
            ExpectSettled(owner, *items);
            EXPECT_EQ(items->State(), dsEdit);
            EXPECT_EQ(owner.Column(1), "Item 0001 *Changed Item 0003");
            EXPECT_EQ(owner.Focused(2), hostWrites ? "42" : "2");
            c.CancelEditing();
            EXPECT_EQ(owner.Column(1), "Item 0001 *Item 0002 Item 0003");
            EXPECT_EQ(owner.Column(2), "1 *2 3");
        }
    // The host leaves the row for another and edits that one: the user's row is posted on the
    // way, as any move posts it; the view reads every record again, which posts the host's row.
    for (const bool smart : {false, true}) {
        SCOPED_TRACE(smart ? "smart refresh, host moves" : "plain, host moves");
        SecondRowEdited scene(GetParam(), smart);
        TDataSet* items = scene.items.get();
        DBOwner& owner = scene.owner;
        items->DisableControls();
        items->Next();
        items->Edit();
        items->FieldByName(QStringLiteral("QTY")).SetValue(Variant(42));
        EXPECT_NO_THROW(items->EnableControls());
        ExpectSettled(owner, *items);
        EXPECT_EQ(items->State(), dsBrowse);
        EXPECT_EQ(owner.Column(1), "Item 0001 Changed *Item 0003");
        EXPECT_EQ(owner.Column(2), "1 2 *42");
        items->Refresh();
        EXPECT_EQ(owner.Column(2), "1 2 *42");
    }
}

TEST_P(DBDataFailure, TypeMismatchOnPostChangesNothing)
{
    auto items = backend->Items(2);
    DBOwner owner(items.get(), {"ID", "NAME", "QTY"});
    TcxDBDataController& c = *owner.controller;
    EXPECT_THROW(c.WriteItemEditValue(2, Variant(QStringLiteral("not a number"))), EDatabaseError);
    ExpectSettled(owner, *items);
    EXPECT_EQ(owner.Column(2), "*1 2");
    c.CancelEditing();
    EXPECT_EQ(items->State(), dsBrowse);
}

TEST_P(DBDataFailure, CompareBookmarksOnAnInactiveLinkIsAProgrammingError)
{
    auto items = backend->Items(2);
    DBOwner owner(items.get(), {"ID"});
    TcxDBDataProvider& p = owner.controller->DBProvider();
    const TBookmark first = items->Bookmark();
    EXPECT_EQ(p.CompareBookmarks(first, first), 0);
    items->Close();
    EXPECT_THROW(p.CompareBookmarks(first, first), EcxInvalidDataControllerOperation);
    EXPECT_EQ(owner.controller->RowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, DBDataFailure, ::testing::Values(Kind::Memory, Kind::SQLite, Kind::Firebird), dbtest::KindParamName);

// A host links a detail by the master's side only: the detail has no fields of its own to find
// its master's records by. The dataset's refusal reaches the host, and the detail is still there
// to be set up properly, to bind columns and to be detached.
TEST(DBDataDetailFailure, ADetailWithoutItsOwnLinkFieldsIsRefusedAndStaysUsable)
{
    for (const Kind kind : dbdatatest::kDetailStores) {
        SCOPED_TRACE(dbtest::KindName(kind));
        auto backend = dbtest::MakeBackend(kind);
        auto items = backend->Items(6);
        auto lines = backend->Lines(nullptr);  // every line of every item, ordered by item
        dbdatatest::ItemsAndLines linked(items.get(), lines.get());
        TcxCustomDataRelation* relation = linked.relation;

        DBOwner detail(lines.get(), {"ID", "ITEM_ID"}, QStringLiteral("ID"));
        TcxDBDataController& c = *detail.controller;
        c.SetMasterLinkFieldNames(QStringLiteral("ID"));
        EXPECT_THROW(c.AttachToMaster(relation, 4), EDatabaseError);
        ExpectSettled(detail, *lines);
        // A column bound afterwards reloads the detail: the same refusal, no end of the program.
        detail.columns.push_back(std::make_unique<cxtest::Column>());
        c.RegisterItem(detail.columns.back().get());
        EXPECT_THROW(c.ChangeItemFieldName(2, QStringLiteral("TEXT")), EDatabaseError);
        ExpectSettled(detail, *lines);
        // So does the dataset read again under it; moving through it is no reload.
        EXPECT_NO_THROW(lines->Next());
        EXPECT_THROW(lines->Refresh(), EDatabaseError);
        ExpectSettled(detail, *lines);

        // Given its own side, the detail shows its master record's lines.
        c.SetDetailLinkFieldNames(QStringLiteral("ITEM_ID"));
        ASSERT_NO_THROW(c.AttachToMaster(relation, 4));
        ExpectSettled(detail, *lines);
        EXPECT_EQ(c.MasterKeyValues().ToInt(), 5);
        EXPECT_EQ(detail.Rows(2), "Line 5.0 Line 5.1 Line 5.2");
        c.AttachToMaster(nullptr, -1);
        linked.pattern.controller->AttachToMaster(nullptr, -1);
    }
}

// The same detail moved to a master record the host still counts on after the master lost it:
// the move is refused, and the reload that closes the move fails as well. The host gets the
// refusal of the move; the failed reload is reported, and the detail stays usable.
TEST(DBDataDetailFailure, AMoveToAVanishedMasterRecordIsRefusedThoughTheReloadFailsToo)
{
    for (const Kind kind : dbdatatest::kDetailStores) {
        SCOPED_TRACE(dbtest::KindName(kind));
        auto backend = dbtest::MakeBackend(kind);
        auto items = backend->Items(6);
        auto lines = backend->Lines(nullptr);
        dbdatatest::ItemsAndLines linked(items.get(), lines.get());
        TcxCustomDataRelation* relation = linked.relation;
        DBOwner detail(lines.get(), {"ID", "ITEM_ID", "TEXT"}, QStringLiteral("ID"));
        TcxDBDataController& c = *detail.controller;
        c.SetMasterLinkFieldNames(QStringLiteral("ID"));
        EXPECT_THROW(c.AttachToMaster(relation, 4), EDatabaseError);
        items->Last();
        items->Delete();
        ASSERT_EQ(linked.master.controller->RecordCount(), 5);

        std::vector<std::string> reports;
        ExceptionReporter previous =
            SetExceptionReporter([&reports](const std::string& className, const std::string& message) { reports.push_back(className + ": " + message); });
        const auto restore = qScopeGuard([&previous] { SetExceptionReporter(std::move(previous)); });
        EXPECT_THROW(c.AttachToMaster(relation, 5), EcxInvalidDataControllerOperation);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("No key fields given"), std::string::npos) << reports[0];
        ExpectSettled(detail, *lines);

        c.SetDetailLinkFieldNames(QStringLiteral("ITEM_ID"));
        ASSERT_NO_THROW(c.AttachToMaster(relation, 4));
        ExpectSettled(detail, *lines);
        EXPECT_EQ(c.MasterKeyValues().ToInt(), 5);
        std::string texts = detail.Column(2);
        std::erase(texts, '*');
        EXPECT_EQ(texts, "Line 5.0 Line 5.1 Line 5.2");
        EXPECT_EQ(reports.size(), 1u);
        c.AttachToMaster(nullptr, -1);
        linked.pattern.controller->AttachToMaster(nullptr, -1);
    }
}

// Bad databases: a clear error, nothing shown, nothing lost.
class DBBadInput : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("data.db"));

    void MakeTable()
    {
        TDatabase db;
        db.SetDatabaseName(path);
        db.Open();
        db.ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME VARCHAR(20) NOT NULL)"));
        db.ExecSQL(QStringLiteral("INSERT INTO T VALUES (1, 'one'), (2, 'two')"));
    }
};

TEST_F(DBBadInput, MissingTableAndFileThatIsNoDatabase)
{
    struct Case {
        const char* Name;
        bool Garbage;
        const char* Table;
    };
    for (const Case& k : {Case{"missing table", false, "NO_SUCH_TABLE"}, Case{"not a database", true, "T"}}) {
        SCOPED_TRACE(k.Name);
        QFile::remove(path);
        if (k.Garbage) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else {
            MakeTable();
        }
        TDatabase db;
        db.SetDatabaseName(path);
        TTable table;
        table.SetDatabase(&db);
        table.SetTableName(QString::fromLatin1(k.Table));
        DBOwner owner(&table, {"ID", "NAME"});
        EXPECT_THROW(
            {
                db.Open();
                table.Open();
            },
            EDatabaseError);
        EXPECT_FALSE(table.Active());
        EXPECT_EQ(owner.controller->RowCount(), 0);
        EXPECT_FALSE(owner.controller->DBProvider().IsActive());
    }
    // The garbage file is still what it was.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(4096, 'x'));
}

TEST_F(DBBadInput, ReadOnlyFileRefusesThePostAndKeepsTheEdit)
{
    MakeTable();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    TDatabase db;
    db.SetDatabaseName(path);
    db.SetReadOnly(true);
    db.Open();
    TTable table;
    table.SetDatabase(&db);
    table.SetTableName(QStringLiteral("T"));
    table.Open();
    DBOwner owner(&table, {"ID", "NAME"});
    TcxDBDataController& c = *owner.controller;
    c.WriteItemEditValue(1, Variant(QStringLiteral("uno")));
    EXPECT_THROW(c.PostEditing(), EDatabaseError);
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(owner.Focused(1), "uno");
    EXPECT_FALSE(table.ControlsDisabled());
    c.CancelEditing();
    EXPECT_EQ(owner.Column(1), "*one two");
    // Nothing reached the file.
    table.Close();
    db.Close();
    db.SetReadOnly(false);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db.Open();
    table.Open();
    EXPECT_EQ(table.FieldByName("NAME").AsString(), "one");
}

TEST_F(DBBadInput, BadFilterTextIsRefusedAndTheRowsStay)
{
    MakeTable();
    TDatabase db;
    db.SetDatabaseName(path);
    db.Open();
    TTable table;
    table.SetDatabase(&db);
    table.SetTableName(QStringLiteral("T"));
    table.Open();
    // An item bound to a name the table lacks: the pushed filter cannot be built.
    DBOwner owner(&table, {"ID", "NAME", "NO_SUCH_COLUMN"});
    TcxDBDataController& c = *owner.controller;
    auto& filter = static_cast<TcxDBDataFilterCriteria&>(c.Filter());
    filter.SetAutoDataSetFilter(true);
    filter.NewCondition(nullptr, owner.columns[2].get(), foEqual, Variant(3));
    EXPECT_THROW(filter.SetActive(true), EDatabaseError);
    EXPECT_FALSE(table.ControlsDisabled());
    EXPECT_EQ(owner.Column(0), "*1 2");
}

}  // namespace
