// The dataset contract (DB.h), run over every store.
#include "DbBackends.h"

#include "platform/db/DB.h"
#include "platform/db/SqlDB.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace platform;
using namespace dbtest;

namespace {

// A link that records what reaches it.
class RecordingLink : public TDataLink {
public:
    // One counter per notification override below, each bumped once per call; Reset zeroes them so
    // a test counts only what follows a given step.
    int changed = 0, scrolled = 0, editing = 0, active = 0, records = 0, layout = 0, updates = 0;
    // The distance of each DataSetScrolled call in call order, so a test can check how far the
    // window moved at every step, not just how often it was told.
    std::vector<int> distances;
    // Optional hook run inside DataSetScrolled; tests use it to throw from a notification or to
    // move the cursor again from within one.
    std::function<void()> onScroll;
    // Optional hook run when the dataset asks the link to write its pending edits; tests use it to
    // set a field just before a post, or to throw so the post fails.
    std::function<void()> onUpdateData;

    // Clears counters and distances but keeps both hooks; tests call it after attaching so
    // attach-time notifications are not counted.
    void Reset()
    {
        changed = scrolled = editing = active = records = layout = updates = 0;
        distances.clear();
    }

protected:
    void ActiveChanged() override { ++active; }
    void DataSetChanged() override { ++changed; }
    // The count and the distance are stored before the hook runs, so a hook that throws still
    // leaves this call recorded.
    void DataSetScrolled(int distance) override
    {
        ++scrolled;
        distances.push_back(distance);
        if (onScroll) onScroll();
    }
    void EditingChanged() override { ++editing; }
    void LayoutChanged() override { ++layout; }
    void RecordChanged(TField*) override { ++records; }
    // The counter is bumped before the hook, so a throwing hook still counts as one call.
    void UpdateData() override
    {
        ++updates;
        if (onUpdateData) onUpdateData();
    }
};

// Each TEST_P runs once per Kind given at INSTANTIATE_TEST_SUITE_P, with a fresh backend from
// SetUp; the tests reach the store only through TDataSet, TDataSource and links, so every store
// must give the same answers.
class DataSetContract : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override { backend = MakeBackend(GetParam()); }

    // Replaces ds with a new Items dataset of the given row count and points the shared source at
    // it, so links attached to source follow it; the returned reference lives only as long as ds
    // holds that dataset.
    TDataSet& Open(int rows)
    {
        ds = backend->Items(rows);
        source.SetDataSet(ds.get());
        return *ds;
    }
    // In a fresh Items dataset the ID of each record equals its record number, which many checks
    // rely on: Id() of 6 means the cursor is on row 6.
    int Id() const { return ds->FieldByName(QStringLiteral("ID")).AsInteger(); }
    QString Name() const { return ds->FieldByName(QStringLiteral("NAME")).AsString(); }
    // Names of the rows a link sees, read through its ActiveRecord.
    std::vector<int> LinkIds(TDataLink& link)
    {
        std::vector<int> ids;
        // SetActiveRecord makes the fields read from that buffer row; the saved row is put back so
        // reading the window leaves the link as the test found it.
        const int saved = link.ActiveRecord();
        for (int r = 0; r < link.RecordCount(); ++r) {
            link.SetActiveRecord(r);
            ids.push_back(Id());
        }
        link.SetActiveRecord(saved);
        return ids;
    }

    std::unique_ptr<Backend> backend;
    std::unique_ptr<TDataSet> ds;
    // Members are destroyed in reverse order: source first, then ds, then backend.
    TDataSource source;
};

TEST_P(DataSetContract, OpenStandsOnTheFirstRecord)
{
    // Opening leaves the cursor on record 1 with BOF already true, since there is nothing before
    // it, while Eof stays false as 20 records follow.
    TDataSet& d = Open(20);
    EXPECT_EQ(d.State(), dsBrowse);
    EXPECT_EQ(d.RecNo(), 1);
    EXPECT_TRUE(d.BOF());
    EXPECT_FALSE(d.Eof());
    EXPECT_EQ(d.RecordCount(), 20);
    EXPECT_EQ(Name(), ItemName(1));
    EXPECT_EQ(d.FieldByName(QStringLiteral("PRICE")).AsFloat(), 1.5);
    EXPECT_EQ(d.FieldByName(QStringLiteral("ID")).DataType(), ftInteger);
    EXPECT_EQ(d.FieldByName(QStringLiteral("NAME")).DataType(), ftString);
    EXPECT_EQ(d.FieldByName(QStringLiteral("NAME")).Size(), 40);
    // Only a store whose backend reports KnowsRequired must flag NAME as required; the others must
    // report false.
    EXPECT_EQ(d.FieldByName(QStringLiteral("NAME")).Required(), backend->KnowsRequired());
}

TEST_P(DataSetContract, EmptyDatasetHasBothEnds)
{
    // With no rows both ends hold at once, a move goes nowhere and reports 0, fields read as null,
    // and Delete is refused with EDatabaseError.
    TDataSet& d = Open(0);
    EXPECT_TRUE(d.BOF());
    EXPECT_TRUE(d.Eof());
    EXPECT_TRUE(d.IsEmpty());
    EXPECT_EQ(d.MoveBy(3), 0);
    EXPECT_TRUE(d.FieldByName(QStringLiteral("NAME")).IsNull());
    EXPECT_THROW(d.Delete(), EDatabaseError);
}

// One MoveBy check: the start record, the distance asked, the distance MoveBy must return, and the
// record number and BOF/Eof flags expected afterwards.
struct MoveCase {
    const char* name;
    int startRecNo, distance, moved, recNo;
    bool bof, eof;
};

TEST_P(DataSetContract, MoveByAnswersTheDistanceMoved)
{
    // MoveBy returns the distance it really went: from 998 asked for 5, only 999 and 1000 follow,
    // so it returns 2, stops on 1000 and sets Eof; from 3 asked for -5 it returns -2 and sets BOF.
    // A move that fits leaves both flags false.
    static const MoveCase cases[] = {
        {"forward inside", 1, 5, 5, 6, false, false},
        {"forward past the end", 998, 5, 2, 1000, false, true},
        {"next on the last", 1000, 1, 0, 1000, false, true},
        {"back past the start", 3, -5, -2, 1, true, false},
        {"prior on the first", 1, -1, 0, 1, true, false},
        {"back inside", 500, -100, -100, 400, false, false},
    };
    TDataSet& d = Open(1000);
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from First so the previous case's position does not carry over;
        // SetRecNo then jumps to the start record.
        d.First();
        d.SetRecNo(c.startRecNo);
        // ASSERT ends the test here, since every later check of the case would rest on a wrong
        // start.
        ASSERT_EQ(d.RecNo(), c.startRecNo);
        EXPECT_EQ(d.MoveBy(c.distance), c.moved);
        EXPECT_EQ(d.RecNo(), c.recNo);
        // Since ID equals the record number, this checks that the fields moved with the counter.
        EXPECT_EQ(Id(), c.recNo);
        EXPECT_EQ(d.BOF(), c.bof);
        EXPECT_EQ(d.Eof(), c.eof);
    }
}

TEST_P(DataSetContract, WalkVisitsEveryRecordOnceEachWay)
{
    TDataSet& d = Open(50);
    int n = 0, expected = 1;
    // The streamed ++n puts the pass number into a failure message; after 50 passes expected
    // stands at 51.
    for (d.First(); !d.Eof(); d.Next()) EXPECT_EQ(Id(), expected++) << ++n;
    EXPECT_EQ(expected, 51);
    // The backward walk counts expected down from 51, so it must meet exactly the same 50 IDs in
    // reverse.
    for (d.Last(); !d.BOF(); d.Prior()) EXPECT_EQ(Id(), --expected);
    EXPECT_EQ(expected, 1);
}

TEST_P(DataSetContract, BufferWindowFollowsTheCursor)
{
    TDataSet& d = Open(1000);
    // grid asks for five buffers and single keeps the default; the dataset must serve both from
    // one window.
    RecordingLink grid, single;
    grid.SetBufferCount(5);
    grid.SetDataSource(&source);
    single.SetDataSource(&source);
    // The dataset takes the grid's five buffers while single still sees a single record, as
    // checked at the end.
    EXPECT_EQ(d.BufferCount(), 5);
    EXPECT_EQ(grid.RecordCount(), 5);
    EXPECT_EQ(LinkIds(grid), (std::vector<int>{1, 2, 3, 4, 5}));

    // Inside the window only the active row moves.
    for (int i = 0; i < 4; ++i) d.Next();
    // Four Next calls go from record 1 to 5, still inside the window 1..5, so only the active row
    // moves, to row 4.
    EXPECT_EQ(grid.ActiveRecord(), 4);
    // grid's window did not move, so each scroll reports 0, while single's one-record window moves
    // one record per step.
    EXPECT_EQ(grid.distances, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(single.distances, (std::vector<int>{1, 1, 1, 1}));
    // Past the end the record becomes the last row.
    grid.Reset();
    // Record 6 lies one past the window's last row, so the window shifts by one to 2..6 and the
    // cursor stays on the last row.
    d.Next();
    EXPECT_EQ(grid.ActiveRecord(), 4);
    EXPECT_EQ(grid.distances, (std::vector<int>{1}));
    EXPECT_EQ(LinkIds(grid), (std::vector<int>{2, 3, 4, 5, 6}));
    // A long move lands on the last row and reports how far the window went.
    grid.Reset();
    // From 6 to 16 lies past the window's end, so the window moves the full 10 and shows 12..16
    // with 16 on the last row.
    EXPECT_EQ(d.MoveBy(10), 10);
    EXPECT_EQ(grid.ActiveRecord(), 4);
    EXPECT_EQ(grid.distances, (std::vector<int>{10}));
    EXPECT_EQ(LinkIds(grid), (std::vector<int>{12, 13, 14, 15, 16}));
    // Before the start the record becomes the first row.
    grid.Reset();
    // From 16 back to 10: the window 12..16 starts at 12, two records later than 10, so it shifts
    // by -2 to 10..14 and the cursor lands on row 0.
    EXPECT_EQ(d.MoveBy(-6), -6);
    EXPECT_EQ(grid.ActiveRecord(), 0);
    EXPECT_EQ(grid.distances, (std::vector<int>{-2}));
    EXPECT_EQ(LinkIds(grid), (std::vector<int>{10, 11, 12, 13, 14}));
    // Jumps: Last fills the window up to the last record; Locate centres.
    d.Last();
    EXPECT_EQ(grid.ActiveRecord(), 4);
    EXPECT_EQ(LinkIds(grid), (std::vector<int>{996, 997, 998, 999, 1000}));
    // Locate centres the found record: 500 sits on row 2 of five, with two records on each side.
    ASSERT_TRUE(d.Locate(QStringLiteral("ID"), 500));
    EXPECT_EQ(grid.ActiveRecord(), 2);
    EXPECT_EQ(LinkIds(grid), (std::vector<int>{498, 499, 500, 501, 502}));
    // Centring 2 would need a record before 1, so the window stops at 1..5 and record 2 sits on
    // row 1.
    ASSERT_TRUE(d.Locate(QStringLiteral("ID"), 2));
    EXPECT_EQ(grid.ActiveRecord(), 1);
    EXPECT_EQ(LinkIds(grid), (std::vector<int>{1, 2, 3, 4, 5}));
    d.First();
    EXPECT_EQ(grid.ActiveRecord(), 0);
    EXPECT_EQ(single.ActiveRecord(), 0);
    EXPECT_EQ(single.RecordCount(), 1);
}

// Locate puts 300 on row 2, and the MoveBy stays inside the window so only the row changes to
// savedRow. After GotoBookmark the record may sit on another row. If it is lower, moving forward
// by buffers - savedRow - 1 pushes it to the last row and moving back puts it on savedRow; e.g.
// savedRow 0 from row 2: MoveBy(4) shifts the window to start at the saved record, MoveBy(-4)
// returns to it on row 0. If it is higher, moving back by savedRow and forward again does the same
// from the other side.
TEST_P(DataSetContract, SavedPositionReturnsToTheSameBufferRow)
{
    // Going to a bookmark and then moving out of the window and back by the saved row puts the
    // record back on the row it had (what a grid does to restore its view).
    TDataSet& d = Open(1000);
    RecordingLink grid;
    grid.SetBufferCount(5);
    grid.SetDataSource(&source);
    for (int savedRow = 0; savedRow < 5; ++savedRow) {
        SCOPED_TRACE(savedRow);
        ASSERT_TRUE(d.Locate(QStringLiteral("ID"), 300));
        d.MoveBy(savedRow - grid.ActiveRecord());
        ASSERT_EQ(grid.ActiveRecord(), savedRow);
        const int savedId = Id();
        const TBookmark bm = d.Bookmark();
        // Jumping to the far end first makes GotoBookmark build a new window rather than find the
        // record already in view.
        d.Last();
        d.GotoBookmark(bm);
        const int buffers = grid.BufferCount();
        if (grid.ActiveRecord() > savedRow) {
            d.MoveBy(buffers - savedRow - 1);
            d.MoveBy(savedRow - buffers + 1);
        } else if (grid.ActiveRecord() < savedRow) {
            d.MoveBy(-savedRow);
            d.MoveBy(savedRow);
        }
        EXPECT_EQ(grid.ActiveRecord(), savedRow);
        EXPECT_EQ(Id(), savedId);
    }
}

TEST_P(DataSetContract, StateTransitions)
{
    TDataSet& d = Open(10);
    std::vector<TDataSetState> seen;
    // Collects every state the source reports, in order, so the whole sequence of transitions can
    // be compared at once.
    source.OnStateChange = [&](TDataSource* s) { seen.push_back(s->State()); };
    RecordingLink link;
    link.SetDataSource(&source);
    d.Edit();
    d.Cancel();
    d.Insert();
    d.Cancel();
    d.Append();
    d.Cancel();
    // SetKey enters dsSetKey and Cancel leaves it like any edit state.
    d.SetKey();
    d.Cancel();
    d.Edit();
    d.FieldByName(QStringLiteral("QTY")).SetAsInteger(77);
    // The post writes QTY 77 to the store, which the reopen below reads back.
    d.Post();
    d.Close();
    // Eleven state changes in all: each Edit, Insert, Append or SetKey enters its state, each
    // Cancel or Post returns to dsBrowse, and Close ends in dsInactive.
    EXPECT_EQ(seen, (std::vector<TDataSetState>{dsEdit, dsBrowse, dsInsert, dsBrowse, dsInsert, dsBrowse, dsSetKey, dsBrowse,
                                                dsEdit, dsBrowse, dsInactive}));
    // Ten of the eleven changes reach the link as EditingChanged; the close reaches it as
    // ActiveChanged instead.
    EXPECT_EQ(link.editing, 10);
    EXPECT_EQ(link.active, 2);  // attached to an open dataset, then closed
    EXPECT_FALSE(link.Active());
    d.Open();
    EXPECT_EQ(d.FieldByName(QStringLiteral("QTY")).AsInteger(), 77);
    EXPECT_TRUE(link.Active());
}

TEST_P(DataSetContract, EditOnAnEmptyDatasetInserts)
{
    TDataSet& d = Open(0);
    // With no record to edit, Edit starts an insertion instead.
    d.Edit();
    EXPECT_EQ(d.State(), dsInsert);
}

TEST_P(DataSetContract, CloseDiscardsAnEdit)
{
    TDataSet& d = Open(5);
    d.Edit();
    d.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("changed"));
    // Closing during an edit drops the change, so after reopening record 1 still has its first
    // name.
    d.Close();
    d.Open();
    EXPECT_EQ(Name(), ItemName(1));
}

TEST_P(DataSetContract, PostKeepsTheRecordAndWritesTheStore)
{
    TDataSet& d = Open(20);
    d.SetRecNo(10);
    d.Edit();
    d.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Renamed"));
    // Setting a field in edit marks the record modified; a successful post clears the mark.
    EXPECT_TRUE(d.Modified());
    d.Post();
    EXPECT_FALSE(d.Modified());
    EXPECT_EQ(d.RecNo(), 10);
    EXPECT_EQ(Name(), QStringLiteral("Renamed"));
    d.Close();
    d.Open();
    d.SetRecNo(10);
    // After a reopen the renamed record is read back from the store at the same number, so the
    // post was written, not just buffered.
    EXPECT_EQ(Name(), QStringLiteral("Renamed"));
}

TEST_P(DataSetContract, InsertPostsWhereItWasInserted)
{
    TDataSet& d = Open(20);
    d.SetRecNo(10);
    d.Insert();
    // The new record has no number while it is being inserted, so RecNo reads -1.
    EXPECT_EQ(d.RecNo(), -1);
    d.FieldByName(QStringLiteral("ID")).SetAsInteger(100);
    d.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("New"));
    d.Post();
    // The posted record takes the number of the record it was inserted before: it becomes 10, the
    // old 10 becomes 11 and the count goes from 20 to 21.
    EXPECT_EQ(d.RecNo(), 10);
    EXPECT_EQ(Id(), 100);
    EXPECT_EQ(d.RecordCount(), 21);
    d.Next();
    EXPECT_EQ(Id(), 10);
}

TEST_P(DataSetContract, AppendPostsAtTheEnd)
{
    TDataSet& d = Open(20);
    d.SetRecNo(3);
    d.Append();
    // Append moves to the end whatever the start, so Eof reads true while appending.
    EXPECT_TRUE(d.Eof());
    d.FieldByName(QStringLiteral("ID")).SetAsInteger(100);
    d.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("New"));
    d.Post();
    // The appended record posts at 21, after the old last record 20.
    EXPECT_EQ(d.RecNo(), 21);
    EXPECT_EQ(Id(), 100);
    d.Prior();
    EXPECT_EQ(Id(), 20);
}

TEST_P(DataSetContract, CancelOfAnInsertionReturnsToTheRecordBefore)
{
    TDataSet& d = Open(20);
    // Both passes reuse one dataset; each starts on record 7 again, after the previous pass's
    // cancel.
    for (bool append : {false, true}) {
        SCOPED_TRACE(append);
        d.SetRecNo(7);
        append ? d.Append() : d.Insert();
        d.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Gone"));
        d.Cancel();
        // Cancel drops the new record and returns to the record the cursor was on, 7, leaving 20
        // records.
        EXPECT_EQ(d.RecNo(), 7);
        EXPECT_EQ(Id(), 7);
        EXPECT_EQ(d.RecordCount(), 20);
    }
}

TEST_P(DataSetContract, AnInsertionThatFailsIsCancelled)
{
    TDataSet& d = Open(20);
    d.SetRecNo(7);
    // A throwing OnNewRecord aborts Insert: the dataset goes back to browsing on record 7 with no
    // record added.
    d.OnNewRecord = [](TDataSet*) { throw EDatabaseError(QStringLiteral("no defaults")); };
    EXPECT_THROW(d.Insert(), EDatabaseError);
    EXPECT_EQ(d.State(), dsBrowse);
    EXPECT_EQ(Id(), 7);
    // The hook is cleared so the next failure comes from validation alone.
    d.OnNewRecord = nullptr;
    d.FieldByName(QStringLiteral("NAME")).OnValidate = [](TField*) { throw EDatabaseError(QStringLiteral("refused")); };
    // AppendRecord inserts, sets fields and posts in one call; a refusal in NAME's OnValidate
    // undoes it all, leaving browse state, record 7 and 20 records.
    EXPECT_THROW(d.AppendRecord({100, "New"}), EDatabaseError);
    EXPECT_EQ(d.State(), dsBrowse);
    EXPECT_EQ(Id(), 7);
    EXPECT_EQ(d.RecordCount(), 20);
}

TEST_P(DataSetContract, InsertAndAppendInTheWindow)
{
    TDataSet& d = Open(20);
    RecordingLink grid;
    grid.SetBufferCount(5);
    grid.SetDataSource(&source);
    // Two moves from record 1 put record 3 on row 2.
    d.MoveBy(2);
    // The new record takes row 2 and the five rows are kept, so records 3 and 4 move down a row
    // and record 5 leaves the window.
    d.Insert();
    EXPECT_EQ(grid.ActiveRecord(), 2);
    EXPECT_EQ(grid.RecordCount(), 5);
    grid.SetActiveRecord(3);
    EXPECT_EQ(Id(), 3);  // the records after the new one moved down a row
    grid.SetActiveRecord(2);
    EXPECT_TRUE(d.FieldByName(QStringLiteral("ID")).IsNull());
    d.Cancel();
    // Append shows the new record on the last row, below record 20, the last existing one.
    d.Append();
    EXPECT_EQ(grid.ActiveRecord(), 4);
    grid.SetActiveRecord(3);
    EXPECT_EQ(Id(), 20);
    grid.SetActiveRecord(4);
    // Cancel of the append brings the cursor back to record 3, where it stood before.
    d.Cancel();
    EXPECT_EQ(Id(), 3);
}

// A link attached while a record is inserted or appended, and widened then, sees the new record
// among the records around it, not alone; the new record reads as the one being inserted.
TEST_P(DataSetContract, AWindowWidenedDuringAnInsertionShowsTheRecordsAroundIt)
{
    // One pass: where the cursor stands, whether it appends, the IDs the widened grid must show
    // with 0 for the new record, and the row the new record must take.
    struct Case {
        const char* name;
        int startId;  // the record the cursor is on when the new one comes
        bool append;
        std::vector<int> ids;  // 0 for the new record
        int activeRow;
    };
    // "insert" at 3: the new record opens the window, followed by 3..6. "insert near the end" at
    // 20: the window must end at 20, so 17, 18 and 19 come before the new record on row 3.
    // "append": the new record follows 20 on the last row.
    const Case cases[] = {
        {"insert", 3, false, {0, 3, 4, 5, 6}, 0},
        {"insert near the end", 20, false, {17, 18, 19, 0, 20}, 3},
        {"append", 3, true, {17, 18, 19, 20, 0}, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The source lets go of the old dataset before it is destroyed, and a new backend is made
        // so no earlier insertion or cancel carries into this pass.
        source.SetDataSet(nullptr);
        ds.reset();
        backend = MakeBackend(GetParam());
        TDataSet& d = Open(20);
        // From record 1, startId - 1 steps land on startId; e.g. 19 steps reach 20.
        d.MoveBy(k.startId - 1);
        k.append ? d.Append() : d.Insert();
        // ID 0 marks the new record, so it can be told from the others in the window.
        d.FieldByName(QStringLiteral("ID")).SetAsInteger(0);
        RecordingLink grid;
        // The grid is attached with the default buffer count during the insertion and only then
        // widened to five.
        grid.SetDataSource(&source);
        grid.SetBufferCount(5);
        EXPECT_EQ(LinkIds(grid), k.ids);
        EXPECT_EQ(grid.ActiveRecord(), k.activeRow);
        EXPECT_EQ(d.State(), dsInsert);
        EXPECT_EQ(Id(), 0);
        d.Cancel();
        // The grid lets go of the source while the dataset still exists, before the next pass
        // replaces it.
        grid.SetDataSource(nullptr);
    }
}

TEST_P(DataSetContract, DeleteLandsOnTheNextOrTheNewLast)
{
    TDataSet& d = Open(10);
    d.SetRecNo(4);
    // Deleting record 4 lands on the record after it, ID 5, which now holds number 4, leaving 9
    // records.
    d.Delete();
    EXPECT_EQ(d.RecNo(), 4);
    EXPECT_EQ(Id(), 5);
    EXPECT_EQ(d.RecordCount(), 9);
    d.Last();
    // The last record, ID 10 at number 9, has none after it, so the cursor falls back to the new
    // last, ID 9 at number 8.
    d.Delete();
    EXPECT_EQ(Id(), 9);
    EXPECT_EQ(d.RecNo(), 8);
    d.Close();
    d.Open();
    EXPECT_EQ(d.RecordCount(), 8);
    // After a reopen the store holds 8 rows and ID 4 is gone, so both deletions were written.
    EXPECT_FALSE(d.Locate(QStringLiteral("ID"), 4));
}

TEST_P(DataSetContract, CheckBrowseModePostsOnlyAModifiedRecord)
{
    TDataSet& d = Open(10);
    RecordingLink link;
    link.SetDataSource(&source);
    d.Edit();
    // Nothing was changed, so CheckBrowseMode just ends the edit and returns to browsing.
    d.CheckBrowseMode();
    EXPECT_EQ(d.State(), dsBrowse);
    d.Edit();
    link.onUpdateData = [&] { d.FieldByName(QStringLiteral("QTY")).SetAsInteger(55); };
    d.Next();  // a move posts first, after the link wrote its pending edit
    link.onUpdateData = nullptr;
    EXPECT_EQ(d.State(), dsBrowse);
    // Going back shows QTY 55 on the record left, so the link's pending value was written and
    // posted before the move.
    d.Prior();
    EXPECT_EQ(d.FieldByName(QStringLiteral("QTY")).AsInteger(), 55);
}

TEST_P(DataSetContract, BookmarksAfterADeleteBehindTheDatasetsBack)
{
    TDataSet& d = Open(20);
    d.SetRecNo(10);
    const TBookmark ten = d.Bookmark();
    d.SetRecNo(12);
    const TBookmark twelve = d.Bookmark();
    // Bookmarks compare in record order: 10 before 12 gives a negative result, the reverse a
    // positive one, the same bookmark 0.
    EXPECT_LT(d.CompareBookmarks(ten, twelve), 0);
    EXPECT_GT(d.CompareBookmarks(twelve, ten), 0);
    EXPECT_EQ(d.CompareBookmarks(ten, ten), 0);
    EXPECT_TRUE(d.BookmarkValid(ten));

    // The backend deletes record 10 in the store without the dataset's knowledge.
    backend->DeleteBehind(10);
    EXPECT_FALSE(d.BookmarkValid(ten));
    EXPECT_TRUE(d.BookmarkValid(twelve));
    // Only the bookmark of the deleted record turns invalid; jumping to it throws EDatabaseError.
    EXPECT_THROW(d.GotoBookmark(ten), EDatabaseError);
    EXPECT_EQ(Id(), 12);  // a failed jump leaves the cursor
    d.First();
    d.GotoBookmark(twelve);
    EXPECT_EQ(Id(), 12);
    // An empty bookmark is never valid.
    EXPECT_FALSE(d.BookmarkValid(TBookmark()));
}

TEST_P(DataSetContract, EditingARowDeletedBehindTheBackFails)
{
    TDataSet& d = Open(10);
    d.SetRecNo(3);
    // Record 3 is deleted in the store while the dataset still shows it.
    backend->DeleteBehind(3);
    // Edit still succeeds on the stale record; the failure only comes at Post, which must leave
    // the record in edit.
    d.Edit();
    d.FieldByName(QStringLiteral("QTY")).SetAsInteger(1);
    EXPECT_THROW(d.Post(), EDatabaseError);
    EXPECT_EQ(d.State(), dsEdit);
    d.Cancel();
    // After Cancel, Refresh reads the store again and finds 9 rows.
    d.Refresh();
    EXPECT_EQ(d.RecordCount(), 9);
}

// One Locate check: field names separated by ';', one value or one per field, the options, and the
// ID the cursor must land on.
struct LocateCase {
    const char* name;
    const char* fields;
    Variant values;
    TLocateOptions options;
    int foundId;  // 0: not found
};

TEST_P(DataSetContract, LocateOptions)
{
    // Names have the form "Item 0042". A partial key matches by prefix, so "Item 004" lands on 40;
    // without loPartialKey the same text finds nothing. Letter case must match unless
    // loCaseInsensitive is set. Two fields take one value each, and text "77" matches the integer
    // ID 77.
    const LocateCase cases[] = {
        {"exact", "NAME", QStringLiteral("Item 0042"), 0, 42},
        {"letter case differs", "NAME", QStringLiteral("ITEM 0042"), 0, 0},
        {"case-insensitive", "name", QStringLiteral("ITEM 0042"), loCaseInsensitive, 42},
        {"partial", "NAME", QStringLiteral("Item 004"), loPartialKey, 40},
        {"partial without option", "NAME", QStringLiteral("Item 004"), 0, 0},
        {"partial and case", "NAME", QStringLiteral("item 005"), loCaseInsensitive | loPartialKey, 50},
        {"two fields", "CAT;QTY", VarArrayOf({2, 3}), 0, 23},
        {"number as text", "ID", QStringLiteral("77"), 0, 77},
        {"missing", "ID", 5000, 0, 0},
    };
    TDataSet& d = Open(100);
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts on record 5, so a failed Locate must leave the cursor there.
        d.SetRecNo(5);
        const bool found = d.Locate(QString::fromLatin1(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.foundId != 0);
        EXPECT_EQ(Id(), c.foundId ? c.foundId : 5);
    }
    // Lookup returns the value of the result field for the matching record, here NAME of record
    // 33, or a null Variant when nothing matches.
    EXPECT_EQ(VarToStr(d.Lookup(QStringLiteral("ID"), 33, QStringLiteral("NAME"))), ItemName(33));
    EXPECT_TRUE(d.Lookup(QStringLiteral("ID"), 5000, QStringLiteral("NAME")).IsNull());
    EXPECT_EQ(Id(), 5);  // Lookup does not move
    // An unknown field throws, and so does a two-field Locate given a single value.
    EXPECT_THROW(d.Locate(QStringLiteral("NOPE"), 1), EDatabaseError);
    EXPECT_THROW(d.Locate(QStringLiteral("CAT;QTY"), 1), EDatabaseError);
}

TEST_P(DataSetContract, LocateSeesPostedChanges)
{
    TDataSet& d = Open(50);
    ASSERT_TRUE(d.Locate(QStringLiteral("NAME"), ItemName(30)));
    d.Edit();
    d.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Moved"));
    d.Post();
    // Locate reads the posted value, so the old name is no longer found and the new one is.
    EXPECT_FALSE(d.Locate(QStringLiteral("NAME"), ItemName(30)));
    ASSERT_TRUE(d.Locate(QStringLiteral("NAME"), QStringLiteral("Moved")));
    EXPECT_EQ(Id(), 30);
    d.Delete();
    EXPECT_FALSE(d.Locate(QStringLiteral("NAME"), QStringLiteral("Moved")));
    d.First();
    // Inserting from First puts the record at number 1, before the old first record.
    d.Insert();
    d.FieldByName(QStringLiteral("ID")).SetAsInteger(30);
    d.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Back"));
    d.Post();
    d.Last();
    // Starting from the end, Locate must still find the inserted record at number 1, with its
    // posted name.
    ASSERT_TRUE(d.Locate(QStringLiteral("ID"), 30));
    EXPECT_EQ(d.RecNo(), 1);
    EXPECT_EQ(Name(), QStringLiteral("Back"));
}

TEST_P(DataSetContract, SetKeyAndGotoKey)
{
    TDataSet& d = Open(30);
    // GotoKey searches by the index fields, so ID is set as the index first.
    d.SetIndexFieldNames(QStringLiteral("ID"));
    d.SetKey();
    // In dsSetKey, setting a field stores the search value rather than editing the record.
    d.FieldByName(QStringLiteral("ID")).SetAsInteger(17);
    // A successful GotoKey moves to record 17 and ends the key state.
    EXPECT_TRUE(d.GotoKey());
    EXPECT_EQ(Id(), 17);
    EXPECT_EQ(d.State(), dsBrowse);
}

TEST_P(DataSetContract, EnablingControlsSendsOneChange)
{
    TDataSet& d = Open(30);
    RecordingLink link;
    link.SetDataSource(&source);
    // Collects the info value of each deDisabledStateChange the watcher receives.
    std::vector<intptr_t> disabledInfo;
    struct Watcher : TDataLink {
        std::vector<intptr_t>* out;
        // Records only the disabled-state event and passes every event on to TDataLink, so the
        // watcher otherwise behaves as a plain link.
        void DataEvent(TDataEvent e, intptr_t info) override
        {
            if (e == deDisabledStateChange) out->push_back(info);
            TDataLink::DataEvent(e, info);
        }
    } watcher;
    watcher.out = &disabledInfo;
    watcher.SetDataSource(&source);
    // Counters are reset after both links are attached so only what follows is counted.
    link.Reset();
    d.DisableControls();
    // Disabling is counted: two DisableControls calls need two EnableControls calls before links
    // hear again.
    d.DisableControls();
    EXPECT_TRUE(d.ControlsDisabled());
    for (int i = 0; i < 10; ++i) d.Next();
    d.Edit();
    d.FieldByName(QStringLiteral("QTY")).SetAsInteger(1);
    d.Post();
    d.Locate(QStringLiteral("ID"), 20);
    d.EnableControls();
    // After the first of two enables the controls stay disabled, so nothing has reached the link
    // yet.
    EXPECT_EQ(link.changed + link.scrolled + link.editing + link.records, 0);
    d.EnableControls();
    EXPECT_FALSE(d.ControlsDisabled());
    // The final enable sends one DataSetChanged in place of every scroll, edit and record change
    // made while disabled.
    EXPECT_EQ(link.changed, 1);
    EXPECT_EQ(link.scrolled, 0);
    EXPECT_EQ(link.editing, 0);
    // The watcher hears the disabled state change twice: info 1 at the first disable, 0 at the
    // last enable, whatever the nesting.
    EXPECT_EQ(disabledInfo, (std::vector<intptr_t>{1, 0}));
    EXPECT_EQ(Id(), 20);
    d.EnableControls();  // an extra call changes nothing
    EXPECT_EQ(link.changed, 1);
}

TEST_P(DataSetContract, ReopeningWhileDisabledReportsOnceWhenEnabled)
{
    TDataSet& d = Open(10);
    RecordingLink link;
    link.SetDataSource(&source);
    link.Reset();
    d.DisableControls();
    d.Close();
    d.Open();
    d.EnableControls();
    // Closing and reopening while disabled still ends in one change notice when enabled.
    EXPECT_EQ(link.active, 0);  // the state at enabling equals the state at disabling
    EXPECT_EQ(link.changed, 1);
}

TEST_P(DataSetContract, DetailFollowsTheMaster)
{
    TDataSet& master = Open(20);
    // The detail dataset follows source, which the master is attached to; it holds only the lines
    // of the master's current item.
    auto detail = backend->Lines(&source);
    ASSERT_TRUE(detail->Active());
    for (int item : {1, 2, 3, 7, 20}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(master.Locate(QStringLiteral("ID"), item));
        // Item n has n % 3 + 1 lines: item 7 has 2, item 20 has 3, item 3 has 1.
        EXPECT_EQ(detail->RecordCount(), item % 3 + 1);
        // After each master move the detail starts on its first line.
        EXPECT_EQ(detail->RecNo(), 1);
        for (detail->First(); !detail->Eof(); detail->Next())
            EXPECT_EQ(detail->FieldByName(QStringLiteral("ITEM_ID")).AsInteger(), item);
    }
    master.Prior();
    // Prior moves the master from 20 to 19, and the detail follows it.
    EXPECT_EQ(detail->FieldByName(QStringLiteral("ITEM_ID")).AsInteger(), 19);
    master.Close();
    // A closed master leaves the detail open but empty; reopening puts the master on item 1 and
    // the detail follows.
    EXPECT_TRUE(detail->IsEmpty());
    master.Open();
    EXPECT_EQ(detail->FieldByName(QStringLiteral("ITEM_ID")).AsInteger(), 1);
}

// One filter check: the filter text and options, the record count it must leave, and the first ID,
// checked only when the count is above 0.
struct FilterCase {
    const char* name;
    const char* filter;
    TFilterOptions options;
    int count;
    int firstId;
};

TEST_P(DataSetContract, Filters)
{
    // "IN (5, 7, 300)" gives 2 since there is no record 300; "NOT (ID > 2)" keeps 1 and 2. A
    // trailing * in an = compare matches by prefix unless foNoPartialCompare is set, when nothing
    // matches. LIKE keeps letter case unless foCaseInsensitive is set. A doubled quote inside a
    // string stands for one quote.
    static const FilterCase cases[] = {
        {"equality", "QTY = 3", 0, 10, 3},
        {"and/or", "(CAT = 0 AND QTY < 5) OR ID = 1", 0, 17, 1},
        {"partial text", "NAME = 'Item 002*'", 0, 10, 20},
        {"no partial compare", "NAME = 'Item 002*'", foNoPartialCompare, 0, 0},
        {"case-insensitive like", "name like 'ITEM 001%'", foCaseInsensitive, 10, 10},
        {"like keeps case", "NAME LIKE 'ITEM 001%'", 0, 0, 0},
        {"in", "ID IN (5, 7, 300)", 0, 2, 5},
        {"between", "PRICE BETWEEN 3 AND 6", 0, 3, 2},
        {"not", "NOT (ID > 2)", 0, 2, 1},
        {"is null", "QTY IS NULL", 0, 0, 0},
        {"quote in value", "NAME = 'it''s'", 0, 0, 0},
    };
    TDataSet& d = Open(100);
    RecordingLink link;
    link.SetDataSource(&source);
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Options are set before the text, since each case may need other options for the same
        // filter.
        d.SetFilterOptions(c.options);
        d.SetFilter(QString::fromLatin1(c.filter));
        d.SetFiltered(true);
        EXPECT_EQ(d.RecordCount(), c.count);
        if (c.count) {
            EXPECT_EQ(Id(), c.firstId);
        }
        // When the filter leaves no record, RecNo reads -1 as on an insertion.
        EXPECT_EQ(d.RecNo(), c.count ? 1 : -1);
        // The filter is turned off after each case; at the end all 100 records show again.
        d.SetFiltered(false);
    }
    EXPECT_EQ(d.RecordCount(), 100);
}

TEST_P(DataSetContract, BadFilterKeepsTheOldOne)
{
    TDataSet& d = Open(20);
    // Of 20 records QTY = 3 leaves 2, the count the failed calls below must keep.
    d.SetFilter(QStringLiteral("QTY = 3"));
    d.SetFiltered(true);
    ASSERT_EQ(d.RecordCount(), 2);
    // A syntax error, an unknown field and a text compared with a number each throw, and each
    // leaves the old filter text and its result in place.
    EXPECT_THROW(d.SetFilter(QStringLiteral("QTY = = 3")), EDatabaseError);
    EXPECT_THROW(d.SetFilter(QStringLiteral("NOPE = 3")), EDatabaseError);
    EXPECT_THROW(d.SetFilter(QStringLiteral("QTY = 'abc'")), EDatabaseError);
    EXPECT_EQ(d.Filter(), QStringLiteral("QTY = 3"));
    EXPECT_EQ(d.RecordCount(), 2);
}

TEST_P(DataSetContract, ExceptionInALinkCallbackLeavesTheDatasetConsistent)
{
    TDataSet& d = Open(20);
    RecordingLink thrower, other;
    thrower.SetDataSource(&source);
    other.SetDataSource(&source);
    thrower.onScroll = [] { throw std::runtime_error("link failed"); };
    // The scroll notice throws, but the move is already done: the cursor is on record 2 and the
    // other link was told.
    EXPECT_THROW(d.Next(), std::runtime_error);
    EXPECT_EQ(d.RecNo(), 2);
    EXPECT_EQ(d.State(), dsBrowse);
    EXPECT_EQ(other.scrolled, 1);  // the others were still told

    thrower.onScroll = nullptr;
    thrower.onUpdateData = [] { throw std::runtime_error("cannot write"); };
    d.Edit();
    d.FieldByName(QStringLiteral("QTY")).SetAsInteger(9);
    // The link's UpdateData throws before the post writes, so the record stays in edit with its
    // new QTY.
    EXPECT_THROW(d.Post(), std::runtime_error);
    EXPECT_EQ(d.State(), dsEdit);  // nothing was written
    thrower.onUpdateData = nullptr;
    // With the hook cleared the same post succeeds.
    d.Post();
    EXPECT_EQ(d.FieldByName(QStringLiteral("QTY")).AsInteger(), 9);
    EXPECT_EQ(d.MoveBy(3), 3);
    // The dataset still moves normally afterwards: 3 steps from record 2 reach ID 5.
    EXPECT_EQ(Id(), 5);
}

TEST_P(DataSetContract, CallbacksMayMoveTheCursor)
{
    TDataSet& d = Open(20);
    RecordingLink link;
    link.SetDataSource(&source);
    bool once = true;
    link.onScroll = [&] {
        // std::exchange returns true once and sets once to false, so only the first notice moves
        // again.
        if (std::exchange(once, false)) d.Next();  // re-entrant move from inside a notification
    };
    d.Next();
    // The nested Next moves from record 2 to 3 and sends its own scroll, two in all.
    EXPECT_EQ(Id(), 3);
    EXPECT_EQ(link.scrolled, 2);
}

TEST_P(DataSetContract, BadInputIsRefusedAndNothingIsHalfWritten)
{
    TDataSet& d = Open(10);
    EXPECT_THROW(d.FieldByName(QStringLiteral("NOPE")), EDatabaseError);
    // FieldByName throws for an unknown name; FindField answers nullptr instead.
    EXPECT_EQ(d.FindField(QStringLiteral("NOPE")), nullptr);
    // Fields can only be set while the dataset is editing or inserting.
    EXPECT_THROW(d.FieldByName(QStringLiteral("QTY")).SetAsInteger(3), EDatabaseError);  // not editing

    d.Edit();
    TField& qty = d.FieldByName(QStringLiteral("QTY"));
    EXPECT_THROW(qty.SetAsString(QStringLiteral("abc")), EDatabaseError);
    EXPECT_THROW(qty.SetAsDateTime(1.0), EDatabaseError);
    // Both failed conversions leave QTY at 1 and the record unmodified.
    EXPECT_EQ(qty.AsInteger(), 1);
    EXPECT_FALSE(d.Modified());
    d.Cancel();

    d.Insert();
    d.FieldByName(QStringLiteral("ID")).SetAsInteger(99);
    // The insertion has an ID but no NAME, so the post must be refused.
    try {
        d.Post();
        // Reached only when Post did not throw.
        FAIL() << "a required null was posted";
    } catch (const EDatabaseError& e) {
        // The exact message is checked only for stores that know NAME is required; the others need
        // only refuse.
        if (backend->KnowsRequired()) {
            EXPECT_EQ(e.Text(), QStringLiteral("Field 'NAME' must have a value"));
        }
    }
    EXPECT_EQ(d.State(), dsInsert);
    d.Cancel();
    // The failed insertion never reached the store: 10 records before and after a reopen.
    EXPECT_EQ(d.RecordCount(), 10);
    d.Close();
    d.Open();
    EXPECT_EQ(d.RecordCount(), 10);
}

// A text longer than its field is refused on post, not cut: the record stays in edit with it.
TEST_P(DataSetContract, TextLongerThanItsFieldIsRefusedOnPost)
{
    TDataSet& d = Open(10);
    d.SetRecNo(3);
    TField& name = d.FieldByName(QStringLiteral("NAME"));
    ASSERT_EQ(name.Size(), 40);
    // fits has exactly the field's 40 characters, tooLong one more.
    const QString fits(40, u'f'), tooLong(41, u'x');
    d.Edit();
    name.SetAsString(tooLong);
    try {
        d.Post();
        FAIL() << "a text longer than its field was posted";
    } catch (const EDatabaseError& e) {
        // The post is refused with a message naming the field and its size, and the text is not
        // cut to fit.
        EXPECT_EQ(e.Text().toStdString(), "Field 'NAME' holds at most 40 characters");
    }
    EXPECT_EQ(d.State(), dsEdit);
    // The record stays in edit and still holds all 41 characters.
    EXPECT_EQ(name.AsString(), tooLong);
    name.SetAsString(fits);
    d.Post();
    d.Close();
    d.Open();
    d.SetRecNo(3);
    // The 40-character text posts and is read back whole after a reopen.
    EXPECT_EQ(d.FieldByName(QStringLiteral("NAME")).AsString(), fits);
}

TEST_P(DataSetContract, BeforeEventsAbortOperations)
{
    TDataSet& d = Open(10);
    // A throwing BeforePost aborts the post and leaves the record in edit.
    d.BeforePost = [](TDataSet*) { throw EDatabaseError(QStringLiteral("refused")); };
    d.Edit();
    d.FieldByName(QStringLiteral("QTY")).SetAsInteger(5);
    EXPECT_THROW(d.Post(), EDatabaseError);
    EXPECT_EQ(d.State(), dsEdit);
    d.Cancel();
    // After Cancel, QTY reads its stored value 1 again.
    EXPECT_EQ(d.FieldByName(QStringLiteral("QTY")).AsInteger(), 1);
    d.BeforePost = nullptr;
    // A throwing BeforeDelete aborts the delete, keeping all 10 records.
    d.BeforeDelete = [](TDataSet*) { throw EDatabaseError(QStringLiteral("refused")); };
    EXPECT_THROW(d.Delete(), EDatabaseError);
    EXPECT_EQ(d.RecordCount(), 10);
    std::vector<std::string> order;
    d.BeforeDelete = nullptr;
    d.AfterScroll = [&](TDataSet*) { order.push_back("scroll"); };
    d.OnNewRecord = [&](TDataSet* ds) {
        order.push_back("new");
        ds->FieldByName(QStringLiteral("QTY")).SetAsInteger(4);
    };
    d.Insert();
    // A value set in OnNewRecord counts as the default, not as a change, so Modified stays false.
    EXPECT_FALSE(d.Modified());
    EXPECT_EQ(d.FieldByName(QStringLiteral("QTY")).AsInteger(), 4);
    // OnNewRecord runs before AfterScroll.
    EXPECT_EQ(order, (std::vector<std::string>{"new", "scroll"}));
}

TEST_P(DataSetContract, RefreshShowsOtherWritersChanges)
{
    TDataSet& d = Open(10);
    d.SetRecNo(5);
    // Record 2, before the cursor, is deleted in the store.
    backend->DeleteBehind(2);
    // Refresh keeps the cursor on the same record, ID 5, whose number falls from 5 to 4 as one
    // record before it went.
    d.Refresh();
    EXPECT_EQ(d.RecordCount(), 9);
    EXPECT_EQ(Id(), 5);
    EXPECT_EQ(d.RecNo(), 4);
}

// An SQLite table read in key order holds only the rows around a grid's window; a table ordered by
// the same key through IndexFieldNames holds every row it read. Driven alike through moves, jumps,
// bookmarks, a filter, writes and Refresh, both show the same window at every step.
// An SQLite file with T(ID key, NAME 'Name <ID>', CAT ID % 3), IDs 1 .. rows.
void MakeNumberedTable(TDatabase& db, const QTemporaryDir& dir, int rows)
{
    ASSERT_TRUE(dir.isValid());
    db.SetDatabaseName(dir.filePath(QStringLiteral("window.db")));
    db.Open();
    db.ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), CAT INTEGER)"));
    // The recursive CTE counts i from 1 up to rows and inserts one row per value; e.g. rows 3
    // gives (1, 'Name 1', 1), (2, 'Name 2', 2), (3, 'Name 3', 0).
    db.ExecSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO T SELECT i, 'Name ' || i, i % 3 FROM n").arg(rows));
}

TEST(WindowedStore, AgreesWithAStoreThatHoldsEveryRow)
{
    constexpr int kRows = 3000;
    QTemporaryDir dir;
    TDatabase db;
    MakeNumberedTable(db, dir, kRows);
    // One dataset under test, with its own source and a seven-row grid; both sides open the same
    // table.
    struct Side {
        TTable table;
        TDataSource source;
        RecordingLink grid;
        explicit Side(TDatabase& db, bool holdsEveryRow)
        {
            table.SetDatabase(&db);
            table.SetTableName(QStringLiteral("T"));
            // Only the side given holdsEveryRow orders by IndexFieldNames.
            if (holdsEveryRow) table.SetIndexFieldNames(QStringLiteral("ID"));
            table.Open();
            source.SetDataSet(&table);
            grid.SetBufferCount(7);
            grid.SetDataSource(&source);
        }
        int Id() const { return table.FieldByName(QStringLiteral("ID")).AsInteger(); }
        // Sums up everything the grid shows: record number, count, BOF/Eof, active row, then
        // ID=NAME for each window row, so two sides compare as one string and a failure shows both
        // views.
        std::string View()
        {
            std::string out = "recno " + std::to_string(table.RecNo()) + " of " + std::to_string(table.RecordCount()) +
                              (table.BOF() ? " bof" : "") + (table.Eof() ? " eof" : "") + " row " +
                              std::to_string(grid.ActiveRecord()) + ":";
            const int saved = grid.ActiveRecord();
            for (int r = 0; r < grid.RecordCount(); ++r) {
                grid.SetActiveRecord(r);
                out += ' ' + std::to_string(Id()) + '=' + table.FieldByName(QStringLiteral("NAME")).AsString().toStdString();
            }
            grid.SetActiveRecord(saved);
            return out;
        }
    };
    Side windowed(db, false), full(db, true);
    TDatabase other;
    // A second connection to the same file writes behind both datasets' backs.
    other.SetDatabaseName(db.DatabaseName());
    other.Open();
    // Bookmarks belong to one dataset, so each side keeps its own four slots, indexed by the
    // number both() passes.
    TBookmark marks[2][4];
    unsigned seed = 12345;
    // A fixed seed gives the same sequence of operations on every run; (seed >> 16) % n yields 0
    // .. n - 1.
    const auto next = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // Distances from one record up to the whole table, in both directions.
    const int moves[] = {1, -1, 7, -7, 50, -50, 600, -600, kRows, -kRows};
    int64_t most = 0;
    for (int step = 0; step < 400; ++step) {
        // Picks one of 13 operations; 0 to 2 all move, so moves come three times as often as any
        // other.
        const unsigned op = next(13);
        const unsigned arg = next(10);
        SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op) + " arg " + std::to_string(arg));
        // Runs one action on the windowed side, then on the full side, passing 0 or 1 to pick that
        // side's bookmarks.
        const auto both = [&](const std::function<void(Side&, int)>& action) {
            action(windowed, 0);
            action(full, 1);
        };
        switch (op) {
        case 0: case 1: case 2: both([&](Side& s, int) { s.table.MoveBy(moves[arg]); }); break;
        case 3: both([&](Side& s, int) { s.table.First(); }); break;
        case 4: both([&](Side& s, int) { s.table.Last(); }); break;
        case 5: {
            // IDs run from 1 to kRows + 10, so some miss on both sides, as do deleted ones.
            const int id = int(next(kRows + 10)) + 1;
            both([&](Side& s, int) { s.table.Locate(QStringLiteral("ID"), id); });
            break;
        }
        case 6: both([&](Side& s, int i) { marks[i][arg % 4] = s.table.Bookmark(); }); break;
        case 7:
            both([&](Side& s, int i) {
                const TBookmark& b = marks[i][arg % 4];
                // A slot never set or whose record was deleted is not valid, and going to it would
                // throw, so it is skipped on both sides alike.
                if (s.table.BookmarkValid(b)) s.table.GotoBookmark(b);
            });
            break;
        case 8: {
            const int recNo = int(next(kRows)) + 1;
            both([&](Side& s, int) { s.table.SetRecNo(recNo); });
            break;
        }
        case 9:
            both([&](Side& s, int) {
                s.table.SetFilter(QStringLiteral("CAT = 1"));
                // An even arg turns the filter on and an odd one off.
                s.table.SetFiltered(arg % 2 == 0);
            });
            break;
        case 10:
            // A second connection writes; both read it again.
            other.ExecSQL(arg % 2 ? QStringLiteral("DELETE FROM T WHERE ID = %1").arg(next(kRows) + 1)
                                  : QStringLiteral("UPDATE T SET NAME = 'Step %1' WHERE ID = %2").arg(step).arg(next(kRows) + 1));
            both([&](Side& s, int) { s.table.Refresh(); });
            break;
        case 11:
            // The windowed side writes the current record; the other reads it again.
            if (windowed.table.IsEmpty()) break;
            if (arg % 3 == 0) {
                windowed.table.Delete();
            } else {
                windowed.table.Edit();
                windowed.table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Edit %1").arg(step));
                windowed.table.Post();
            }
            full.table.Refresh();
            break;
        case 12:
            // A null ID lets SQLite's INTEGER PRIMARY KEY pick a new key for the appended row.
            windowed.table.AppendRecord({Variant(), QStringLiteral("New %1").arg(step), 1});
            full.table.Refresh();
            full.table.Last();
            windowed.table.Last();
            break;
        }
        // Every step must leave both sides with the same view; ASSERT stops at the first step that
        // differs, and the trace names its step, op and arg.
        ASSERT_EQ(windowed.View(), full.View());
        most = std::max(most, windowed.table.HeldRowCount());
        // The windowed side must never hold more than 1200 rows, and at the end its peak must stay
        // below half of the 3000.
        ASSERT_LE(windowed.table.HeldRowCount(), 1200);
    }
    EXPECT_LT(most, kRows / 2);
    // The side ordered through IndexFieldNames holds every row it read.
    EXPECT_EQ(full.table.HeldRowCount(), full.table.RecordCount());

    // The grid goes: a window of one record walks on without reading every row again, until the
    // rows are read afresh, which holds them all again.
    windowed.grid.SetBufferCount(1);
    full.grid.SetBufferCount(1);
    windowed.table.Last();
    full.table.Last();
    // The loop stops when the full side reaches BOF, stepping both sides back from the last record
    // and comparing IDs each time.
    for (; !full.table.BOF(); full.table.Prior(), windowed.table.Prior()) ASSERT_EQ(windowed.Id(), full.Id());
    EXPECT_TRUE(windowed.table.BOF());
    // A one-record walk through all rows still keeps the windowed side at most 1200.
    EXPECT_LE(windowed.table.HeldRowCount(), 1200);
    windowed.table.Refresh();
    windowed.table.Last();
    // After Refresh and Last the windowed side holds every row, as many as the full side counts.
    EXPECT_EQ(windowed.table.HeldRowCount(), full.table.RecordCount());
}

// A dataset read to its end record by record holds every row; a grid linked to it afterwards lets
// them go and still shows its window.
TEST(WindowedStore, AWideWindowLetsGoOfTheRowsReadBefore)
{
    constexpr int kRows = 3000;
    QTemporaryDir dir;
    TDatabase db;
    MakeNumberedTable(db, dir, kRows);
    TTable table;
    table.SetDatabase(&db);
    table.SetTableName(QStringLiteral("T"));
    table.Open();
    // With no link attached, reading to the end keeps all 3000 rows.
    table.Last();
    ASSERT_EQ(table.HeldRowCount(), kRows);
    TDataSource source;
    source.SetDataSet(&table);
    RecordingLink grid;
    grid.SetBufferCount(7);
    grid.SetDataSource(&source);
    // Attaching a seven-row grid cuts the held rows to at most 1200.
    EXPECT_LE(table.HeldRowCount(), 1200);
    std::vector<int> ids;
    for (int r = 0; r < grid.RecordCount(); ++r) {
        grid.SetActiveRecord(r);
        ids.push_back(table.FieldByName(QStringLiteral("ID")).AsInteger());
    }
    // Puts the grid back on row 6, where Last left the record, after reading the window.
    grid.SetActiveRecord(6);
    // The window ends on the last record, so it shows the last seven IDs.
    EXPECT_EQ(ids, (std::vector<int>{2994, 2995, 2996, 2997, 2998, 2999, 3000}));
    table.First();
    // Going back to the start reads the first row again, still within the 1200 limit.
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Name 1"));
    EXPECT_LE(table.HeldRowCount(), 1200);
}

// A link moved to a second open dataset, through its own source or through its source's dataset,
// lets the first one's rows go and takes the second's: it goes inactive and active again.
TEST(DataLinkSwitch, ASecondOpenDataSetReactivatesTheLink)
{
    enum class Switch { LinkSource, SourceDataSet };
    for (const Switch how : {Switch::LinkSource, Switch::SourceDataSet}) {
        SCOPED_TRACE(how == Switch::LinkSource ? "link source" : "source dataset");
        auto firstStore = MakeBackend(Kind::Memory), secondStore = MakeBackend(Kind::Memory);
        auto first = firstStore->Items(5), second = secondStore->Items(3);
        // The second dataset's cursor is moved to record 2, so after the switch the link must show
        // it on row 1.
        second->MoveBy(1);
        TDataSource firstSource, secondSource;
        firstSource.SetDataSet(first.get());
        secondSource.SetDataSet(second.get());

        struct Link : RecordingLink {
            std::vector<std::pair<bool, TDataSet*>> seen;  // Active and DataSet at each change
            // Replaces RecordingLink's counter: each change stores whether the link is active and
            // which dataset it sees.
            void ActiveChanged() override { seen.emplace_back(Active(), DataSet()); }
        } link;
        link.SetBufferCount(10);
        link.SetDataSource(&firstSource);
        // Changes from the first attach are dropped, so only the switch is checked.
        link.seen.clear();
        if (how == Switch::LinkSource)
            link.SetDataSource(&secondSource);
        else
            firstSource.SetDataSet(second.get());

        // The switch must give exactly two changes: inactive, then active.
        ASSERT_EQ(link.seen.size(), 2u);
        EXPECT_FALSE(link.seen[0].first);
        EXPECT_NE(link.seen[0].second, second.get());  // the first dataset's rows go before the second's come
        EXPECT_TRUE(link.seen[1].first);
        EXPECT_EQ(link.seen[1].second, second.get());
        // Ten buffers fit all three records of the second dataset.
        EXPECT_EQ(link.RecordCount(), 3);
        EXPECT_EQ(link.ActiveRecord(), 1);
    }
}

// Each store kind runs every DataSetContract test, named through KindParamName.
INSTANTIATE_TEST_SUITE_P(Stores, DataSetContract,
                         ::testing::Values(Kind::Memory, Kind::SQLite, Kind::Firebird, Kind::SQLiteQuery,
                                           Kind::SQLiteQueryWithoutKey, Kind::FirebirdQuery),
                         dbtest::KindParamName);

}  // namespace
