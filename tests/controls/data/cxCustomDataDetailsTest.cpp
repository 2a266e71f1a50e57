// Master-detail: relations and their patterns, clones per master record, master record indexes
// following inserts and deletes, changes and focus between master and details, and the saved
// record keys of an external source.
#include "DataControllerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cx;
using namespace cxtest;

namespace {

// Shorthands for the value types of the owners' columns.
const TcxValueTypeClass Int = TcxIntegerValueType::Instance();
const TcxValueTypeClass Str = TcxStringValueType::Instance();

// A master with two relations, "orders" and "notes", each with its pattern; the owner makes a
// clone of the pattern for every master record whose detail controller is asked for.
class MasterDetail {
public:
    // Either loads four rows, with keys 10 to 40 and names, into the master, or reads them from
    // the given source. In both cases the log is cleared afterwards, so a scenario sees only its
    // own notices.
    explicit MasterDetail(FakeSource* source = nullptr)
    {
        TestController& m = *master.controller;
        orders = m.Relations().AddRelation(&ordersItem);
        notes = m.Relations().AddRelation(&notesItem);
        // Record -1 attaches each controller to its relation as the pattern, not as the detail of
        // a master record.
        ordersPattern.controller->AttachToMaster(orders, -1);
        notesPattern.controller->AttachToMaster(notes, -1);
        // Each clone is made through MakeClone when a record's detail controller is first asked
        // for.
        m.OnCreateDetailLink = [this](TcxCustomDataRelation* relation, int record) { return MakeClone(relation, record); };
        if (source)
            m.ChangeCustomDataSource(source);
        else
            master.Load({{10, "ann"}, {20, "bob"}, {30, "cid"}, {40, "dan"}});
        master.log.clear();
    }

    // Makes the clone for one master record and attaches it to the relation and record. Unless it
    // reads a data source, it loads three rows numbered from record * 10, so record 2 gets 21, 22
    // and 23. The link shares ownership of the clone through Owned.
    std::unique_ptr<TObject> MakeClone(TcxCustomDataRelation* relation, int record)
    {
        auto clone = std::make_shared<RecordingOwner>(std::vector<TcxValueTypeClass>{Int});
        clone->controller->AttachToMaster(relation, record);
        if (!clone->controller->UsesCustomDataSource()) clone->Load({{record * 10 + 1}, {record * 10 + 2}, {record * 10 + 3}});
        auto link = std::make_unique<DetailControllerLink>();
        link->Detail = clone->controller.get();
        link->Owned = clone;
        // Counts every clone made, including those whose link is later freed.
        ++created;
        return link;
    }

    // The master records in row order: the index, '+' when the details are expanded, then for
    // every clone linked from the record its relation ('o' or 'n') and its master record index.
    std::string Details() const
    {
        TestController& m = *master.controller;
        std::string out;
        // Walks rows, not records, so the string follows the current sort order.
        for (int row = 0; row < m.RowCount(); ++row) {
            const int r = m.ReadRowInfo(row).RecordIndex;
            out += (out.empty() ? "" : " ") + std::to_string(r);
            if (m.IsDetailExpanded(r)) out += '+';
            const TcxDetailObject* detail = m.Relations().ReadDetailObject(r);
            // Only two link slots are read: 0 is orders and 1 is notes.
            for (int i = 0; detail && i < 2; ++i)
                if (TObject* link = detail->LinkObjectAt(i))
                    out += (i == 0 ? "o" : "n") + std::to_string(m.DetailControllerOf(link)->MasterRecordIndex());
        }
        return out;
    }

    // Expands the record and makes the clone of its active relation.
    TcxCustomDataController* Open(int record)
    {
        TestController& m = *master.controller;
        m.ChangeDetailExpanded(record, true);
        // Creates the clone on first request through OnCreateDetailLink, and returns the same one
        // after that.
        return m.DetailController(record, m.ActiveRelationIndex(record));
    }

    TestController& M() { return *master.controller; }

    // The patterns outlive the master, whose relations refer to them.
    RecordingOwner ordersPattern{{Int}};
    RecordingOwner notesPattern{{Int}};
    Column ordersItem, notesItem;
    // Declared after the patterns and the items, so it is destroyed before them.
    RecordingOwner master{{Int, Str}};
    TcxCustomDataRelation* orders = nullptr;
    TcxCustomDataRelation* notes = nullptr;
    int created = 0;
};

// ---- scenarios: expansion, clones and their master records ----------------------------------------

struct DetailScenario {
    const char* name;
    std::function<void(MasterDetail&)> steps;  // the master's log is cleared before the last step
    const char* log;
    const char* details;
};

class DetailScenarios : public ::testing::TestWithParam<DetailScenario> {};

TEST_P(DetailScenarios, RowsAndNotices)
{
    MasterDetail f;
    GetParam().steps(f);
    EXPECT_EQ(f.master.Log(), GetParam().log);
    EXPECT_EQ(f.Details(), GetParam().details);
}

// In the details string, "1+o1" is record 1 expanded with an orders clone for master record 1.
// "1o1" is a clone still linked after a collapse, and "1+" is an expansion without a clone.
const DetailScenario kDetailScenarios[] = {
        DetailScenario{"ExpandingShowsTheDetailsOfTheFirstRelation",
                       [](MasterDetail& f) {
                           EXPECT_TRUE(f.M().ChangeDetailExpanded(1, true));
                           EXPECT_EQ(f.M().ActiveRelationIndex(1), 0);
                           ASSERT_NE(f.M().DetailController(1, 0), nullptr);
                           // A second request returns the same clone and makes no new link.
                           EXPECT_EQ(f.M().DetailController(1, 0), f.M().DetailController(1, 0));
                       },
                       "DetailExpanding 1 | Layout | DetailExpanded 1", "0 1+o1 2 3"},
        DetailScenario{"EachRelationGetsItsOwnClone",
                       [](MasterDetail& f) {
                           f.Open(2);
                           f.master.log.clear();
                           // Two switches and an explicit request produce one Layout notice and a
                           // single notes clone, so two clones were made in all.
                           f.M().ChangeActiveRelation(2, 1);
                           f.M().ChangeActiveRelation(2, 1);
                           f.M().DetailController(2, 1);
                           EXPECT_EQ(f.created, 2);
                       },
                       "Layout", "0 1 2+o2n2 3"},
        DetailScenario{"AlreadyExpandedIsTrueWithoutEvents",
                       [](MasterDetail& f) {
                           f.Open(0);
                           f.master.log.clear();
                           EXPECT_TRUE(f.M().ChangeDetailExpanded(0, true));
                           // A record beyond the four that exist gives false.
                           EXPECT_FALSE(f.M().ChangeDetailExpanded(7, true));
                       },
                       "", "0+o0 1 2 3"},
        DetailScenario{"InsertingBeforeAnOpenDetailMovesItsClone",
                       [](MasterDetail& f) {
                           f.Open(2);
                           f.Open(0);
                           f.master.log.clear();
                           // Inserting at 1 moves records 1 to 3 up by one. The clone of record 2
                           // now reports master record 3, and record 0 keeps its own.
                           f.M().InsertNewRecord(1);
                       },
                       "Data 2 -1 -1 | DataChanged", "0+o0 1 2 3+o3 4"},
        DetailScenario{"DeletingBeforeItMovesItBack",
                       [](MasterDetail& f) {
                           f.Open(2);
                           f.M().InsertNewRecord(1);
                           f.master.log.clear();
                           // Removing record 0 shifts everything back, so the clone returns from
                           // record 3 to record 2.
                           f.M().RemoveRecord(0);
                       },
                       "Data 3 -1 -1 | DataChanged", "0 1 2+o2 3"},
        DetailScenario{"DeletingTheMasterRecordFreesItsClone",
                       [](MasterDetail& f) {
                           f.Open(1);
                           f.Open(3);
                           f.master.log.clear();
                           // Deleting record 1 frees its clone, and record 3's clone follows its
                           // record to index 2.
                           f.M().RemoveRecord(1);
                       },
                       "Data 3 -1 -1 | DataChanged", "0 1 2+o2"},
        DetailScenario{"ARefusedCollapseLeavesTheDetailsExpanded",
                       [](MasterDetail& f) {
                           f.Open(1);
                           // The owner refuses the change, so only the collapsing notice appears
                           // and the expansion stays.
                           f.master.allowDetailChange = false;
                           f.master.log.clear();
                           EXPECT_FALSE(f.M().ChangeDetailExpanded(1, false));
                       },
                       "DetailCollapsing 1", "0 1+o1 2 3"},
        DetailScenario{"ARefusedExpandLeavesThemCollapsed",
                       [](MasterDetail& f) {
                           f.master.allowDetailChange = false;
                           EXPECT_FALSE(f.M().ChangeDetailExpanded(2, true));
                       },
                       "DetailExpanding 2", "0 1 2 3"},
        DetailScenario{"CollapsingAllReportsTheLayoutOnce",
                       [](MasterDetail& f) {
                           f.Open(1);
                           f.Open(3);
                           f.master.log.clear();
                           // Each expanded record sends its collapsing and collapsed pair,
                           // followed by a single Layout. The clones stay linked.
                           f.M().CollapseAllDetails();
                       },
                       "DetailCollapsing 1 | DetailCollapsed 1 | DetailCollapsing 3 | DetailCollapsed 3 | Layout",
                       "0 1o1 2 3o3"},
        DetailScenario{"AResortKeepsTheExpandedDetailsWithTheirRecords",
                       [](MasterDetail& f) {
                           f.Open(1);
                           f.master.log.clear();
                           // Sorting descending by the key column reverses the rows, and the
                           // expansion follows record 1.
                           f.M().ChangeItemSortOrder(0, soDescending);
                       },
                       "Layout | SortingChanged", "3 2 1+o1 0"},
        DetailScenario{"ClearingAllDetailsFreesTheClonesAndKeepsTheExpansion",
                       [](MasterDetail& f) {
                           f.Open(1);
                           f.Open(2);
                           f.master.log.clear();
                           // The clones are freed but both records stay expanded.
                           f.M().ClearAllDetails();
                       },
                       "Layout", "0 1+ 2+ 3"},
        DetailScenario{"ResettingARelationOfTheMasterClearsItsDetails",
                       [](MasterDetail& f) {
                           f.Open(1);
                           f.master.log.clear();
                           // Only an orders clone existed, yet resetting through the notes item
                           // leaves record 1 expanded with no clone.
                           f.M().ResetRelationDetails(&f.notesItem);
                       },
                       "Layout", "0 1+ 2 3"},
        DetailScenario{"ClearingOneRelationKeepsTheOther",
                       [](MasterDetail& f) {
                           f.Open(1);
                           f.M().ChangeActiveRelation(1, 1);
                           f.M().DetailController(1, 1);
                           f.master.log.clear();
                           // Frees record 1's orders clone and keeps its notes clone. The repeated
                           // call changes nothing and adds no notice.
                           f.M().ClearDetails(1, 0);
                           f.M().ClearDetails(1, 0);
                       },
                       "Layout", "0 1+n1 2 3"},
};

INSTANTIATE_TEST_SUITE_P(Table, DetailScenarios, ::testing::ValuesIn(kDetailScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MasterDetail, PatternsAndClonesTakeTheirRoles)
{
    MasterDetail f;
    EXPECT_EQ(f.orders->DetailDataController(), f.ordersPattern.controller.get());
    // DetailMode is 1 for a pattern, 2 for a clone and 0 for a detached controller.
    EXPECT_EQ(f.ordersPattern.controller->DetailMode(), 1);
    EXPECT_EQ(f.ordersPattern.controller->MasterDataController(), &f.M());
    TcxCustomDataController* clone = f.Open(2);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->DetailMode(), 2);
    EXPECT_EQ(clone->PatternDataController(), f.ordersPattern.controller.get());
    // Once Open returns, no detail is being created any more.
    EXPECT_EQ(f.M().DetailBeingCreated(), nullptr);
    // The pattern leaves: the master's records show no details any more.
    f.ordersPattern.controller->AttachToMaster(nullptr, -1);
    f.notesPattern.controller->AttachToMaster(nullptr, -1);
    EXPECT_EQ(f.orders->DetailDataController(), nullptr);
    EXPECT_EQ(f.ordersPattern.controller->DetailMode(), 0);
    EXPECT_EQ(f.M().ActiveRelationIndex(2), -1);
    EXPECT_EQ(f.Details(), "0 1 2 3");
}

TEST(MasterDetail, AMasterChainNeverLoopsBack)
{
    MasterDetail f;
    Column deeper;
    // below hangs under the orders pattern, which is itself a detail of the master.
    TcxCustomDataRelation* below = f.ordersPattern.controller->Relations().AddRelation(&deeper);
    // Attaching the master under its own descendant, or to its own relation as a clone of record
    // 1, throws. Both attempts leave the master unattached.
    EXPECT_THROW(f.M().AttachToMaster(below, -1), EcxInvalidDataControllerOperation);
    EXPECT_THROW(f.M().AttachToMaster(f.orders, 1), EcxInvalidDataControllerOperation);
    EXPECT_EQ(f.M().MasterRelation(), nullptr);
    EXPECT_EQ(below->DetailDataController(), nullptr);
    // A relation pointed at an ancestor behind the controller's back does not hang the lookup.
    below->SetDetailDataController(&f.M());
    // Even with the loop in place, opening a record still finds the orders pattern.
    TcxCustomDataController* clone = f.Open(1);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->PatternDataController(), f.ordersPattern.controller.get());
    below->SetDetailDataController(nullptr);
}

TEST(MasterDetail, ALinkMadeWhileItsRecordWasReplacedIsFreed)
{
    MasterDetail f;
    f.M().ChangeDetailExpanded(1, true);
    // Wraps the factory so that its first call removes record 0. The record the link was made for
    // then moves away, so that link is freed and the step is repeated for the record now at index
    // 1.
    auto make = f.M().OnCreateDetailLink;
    int calls = 0;
    f.M().OnCreateDetailLink = [&](TcxCustomDataRelation* relation, int record) {
        if (++calls == 1) f.M().RemoveRecord(0);  // the record the link is made for moves
        return make(relation, record);
    };
    // The first link is freed; the step runs once more for the record now at index 1.
    TcxCustomDataController* detail = f.M().DetailController(1, 0);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->MasterRecordIndex(), 1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(f.created, 2);
    // The old record, now 0, stays expanded without a clone, while the new record 1 has a clone
    // but is not expanded.
    EXPECT_EQ(f.Details(), "0+ 1o1 2");
    // The creating flag is cleared after the retry.
    EXPECT_FALSE(f.M().CreatingLinkObject());
}

TEST(MasterDetail, RemovingARelationDetachesItsClones)
{
    MasterDetail f;
    f.Open(1);
    f.M().ChangeActiveRelation(2, 1);
    auto* orderLink = static_cast<DetailControllerLink*>(f.M().DetailLinkObject(1, 0));
    auto* noteLink = static_cast<DetailControllerLink*>(f.M().DetailLinkObject(2, 1));
    ASSERT_TRUE(orderLink && noteLink);
    // The owner keeps the clones alive beyond their links.
    const std::shared_ptr<void> keepOrder = orderLink->Owned, keepNote = noteLink->Owned;
    TcxCustomDataController* order = orderLink->Detail;
    TcxCustomDataController* note = noteLink->Detail;
    // Removing the orders relation detaches its pattern and its clones only. The notes clone keeps
    // its relation, and record 1 stays expanded with no clone.
    f.M().Relations().RemoveRelation(f.orders);
    EXPECT_EQ(order->MasterRelation(), nullptr);
    EXPECT_EQ(note->MasterRelation(), f.notes);
    EXPECT_EQ(f.ordersPattern.controller->MasterRelation(), nullptr);
    EXPECT_EQ(f.Details(), "0 1+ 2 3");
}

TEST(MasterDetail, AnOwnerThatMakesNoLinkIsAskedTwice)
{
    MasterDetail f;
    int calls = 0;
    f.M().OnCreateDetailLink = [&](TcxCustomDataRelation*, int) -> std::unique_ptr<TObject> {
        ++calls;
        return nullptr;
    };
    EXPECT_EQ(f.M().DetailController(2, 0), nullptr);
    // A factory that gives no link is called twice, after which the request returns null and
    // nothing is recorded.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(f.M().HasDetailController(2, 0));
}

TEST(MasterDetail, ChangeIsPatternRefusesADetailInUse)
{
    MasterDetail f;
    TestController& plain = *f.notesPattern.controller;
    // A detached controller can switch freely between pattern (mode 1) and plain (mode 0).
    plain.AttachToMaster(nullptr, -1);
    plain.ChangeIsPattern(true);
    EXPECT_EQ(plain.DetailMode(), 1);
    plain.ChangeIsPattern(false);
    EXPECT_EQ(plain.DetailMode(), 0);

    auto* clone = static_cast<TestController*>(f.Open(1));
    // A usage count of 1 marks the clone as in use, so becoming a pattern throws with this
    // message.
    clone->SetUsageCount(1);
    try {
        clone->ChangeIsPattern(true);
        FAIL() << "no error";
    } catch (const EcxInvalidDataControllerOperation& e) {
        EXPECT_STREQ(e.what(), "A detail data controller that is in use cannot become a pattern");
    }
    EXPECT_FALSE(clone->IsPattern());
    // Asking for it while in use is remembered but does not take effect.
    clone->ChangeIsPattern(false);
    EXPECT_FALSE(clone->RequestedIsPattern());
}

TEST(MasterDetail, ForEachDetailOfRelationVisitsTheClonesOfThatLevel)
{
    MasterDetail f;
    f.Open(0);
    f.Open(2);
    f.M().ChangeDetailExpanded(3, true);
    f.M().ChangeActiveRelation(3, 1);
    // Record 3 is expanded but only its notes clone is made, so orders visits records 0 and 2 and
    // notes visits record 3.
    f.M().DetailController(3, 1);
    std::vector<int> orders, notes;
    f.M().ForEachDetailOfRelation(f.orders, [&](TcxCustomDataController* d) { orders.push_back(d->MasterRecordIndex()); });
    f.M().ForEachDetailOfRelation(f.notes, [&](TcxCustomDataController* d) { notes.push_back(d->MasterRecordIndex()); });
    EXPECT_EQ(orders, (std::vector<int>{0, 2}));
    EXPECT_EQ(notes, (std::vector<int>{3}));
}

// A second level: the orders pattern has a "lines" relation; every orders clone gets the same
// relation and makes line clones for its own records.
struct TwoLevels {
    explicit TwoLevels(FakeSource* source = nullptr) : f(source)
    {
        // Gives the orders pattern a lines relation and attaches the lines pattern to it.
        lines = f.ordersPattern.controller->Relations().AddRelation(&linesItem);
        linesPattern.controller->AttachToMaster(lines, -1);
        f.M().OnCreateDetailLink = [this](TcxCustomDataRelation* relation, int record) {
            std::unique_ptr<TObject> link = f.MakeClone(relation, record);
            auto* clone = static_cast<TestController*>(static_cast<DetailControllerLink*>(link.get())->Detail);
            // Only orders clones get their own lines relation on the same item, together with a
            // factory for line clones; notes clones get neither.
            if (relation == f.orders) {
                clone->Relations().AddRelation(&linesItem);
                clone->OnCreateDetailLink = [this](TcxCustomDataRelation* r, int rec) { return f.MakeClone(r, rec); };
            }
            return link;
        };
    }
    TestController* Orders(int masterRecord) { return static_cast<TestController*>(f.M().DetailController(masterRecord, 0)); }

    // Declared before f, so the lines pattern and item outlive the master and its clones.
    RecordingOwner linesPattern{{Int}};
    Column linesItem;
    MasterDetail f;
    TcxCustomDataRelation* lines = nullptr;
};

TEST(MasterDetail, ForEachDetailOfRelationWalksDownFromTheRootMaster)
{
    TwoLevels t;
    t.f.Open(0);
    t.f.Open(2);
    TestController* orders0 = t.Orders(0);
    TestController* orders2 = t.Orders(2);
    ASSERT_TRUE(orders0 && orders2);
    orders0->ChangeDetailExpanded(1, true);
    TcxCustomDataController* line = orders0->DetailController(1, 0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->PatternDataController(), t.linesPattern.controller.get());
    orders2->ChangeDetailExpanded(0, true);
    orders2->DetailController(0, 0);
    orders2->DetailController(2, 0);  // made on demand, not expanded
    std::vector<std::pair<TcxCustomDataController*, int>> visited;
    t.linesPattern.controller->ForEachDetailOfRelation(t.lines, [&](TcxCustomDataController* d) {
        visited.emplace_back(d->MasterDataController(), d->MasterRecordIndex());
    });
    using Visit = std::pair<TcxCustomDataController*, int>;
    // Visits follow the master order across the orders clones, and include a clone that was made
    // but not expanded.
    EXPECT_EQ(visited, (std::vector<Visit>{{orders0, 1}, {orders2, 0}, {orders2, 2}}));
}

TEST(SavedKeys, DetailsOfDetailsAreFoundAgainThroughTheirOwnKeys)
{
    FakeSource masters({{Variant(10), Variant("ann")}, {Variant(20), Variant("bob")}, {Variant(30), Variant("cid")}});
    FakeSource orderRows({{Variant(1)}, {Variant(2)}, {Variant(3)}});
    // Both sources key on item 0, so saved state can find records again after a reload.
    masters.keyItem = 0;
    orderRows.keyItem = 0;
    TwoLevels t(&masters);
    t.f.ordersPattern.controller->ChangeCustomDataSource(&orderRows);
    t.f.Open(2);
    TestController* orders = t.Orders(2);
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(orders->StoredRecordCount(), 3);
    orders->ChangeDetailExpanded(1, true);
    ASSERT_NE(orders->DetailController(1, 0), nullptr);
    t.f.M().DeleteRecordList({0});
    // The master record with key 30 is record 1 now; its new orders clone shows the same lines.
    EXPECT_EQ(t.f.Details(), "0 1+o1");
    const int made = t.f.created;
    TestController* again = t.Orders(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(t.f.created, made);  // made while the keys were restored
    EXPECT_TRUE(again->IsDetailExpanded(1));
    // In the recreated orders clone only record 1 is expanded again.
    EXPECT_FALSE(again->IsDetailExpanded(0));
    ASSERT_TRUE(again->HasDetailController(1, 0));
    EXPECT_EQ(again->DetailController(1, 0)->MasterRecordIndex(), 1);
}

// ---- changes and focus between master and details ------------------------------------------------

TEST(MasterDetail, ADetailChangeMarkedOnItsLinkReachesTheMaster)
{
    FakeSource lines({{1}, {2}, {3}});
    MasterDetail f;
    f.ordersPattern.controller->ChangeCustomDataSource(&lines);
    TcxCustomDataController* clone = f.Open(1);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->StoredRecordCount(), 3);
    // The info object of record 1's first relation. Its Changed flag decides whether writes in the
    // detail reach the master.
    TcxDetailInfoObject& info = *f.M().Relations().ReadDetailObject(1)->InfoObjects[0];
    // An unmarked change tells the master nothing.
    f.master.log.clear();
    clone->WriteItemValue(0, 0, Variant(7));
    EXPECT_EQ(f.master.Log(), "");
    // The detail link marks a change; the master collects it once.
    info.Changed = true;
    clone->WriteItemValue(1, 0, Variant(8));
    EXPECT_EQ(f.master.Log(), "Layout");
    // The master clears the flag when it collects the change, so the next write adds nothing.
    EXPECT_FALSE(info.Changed);
    clone->WriteItemValue(1, 0, Variant(9));
    EXPECT_EQ(f.master.Log(), "Layout");
    // Not while the detail edits.
    info.Changed = true;
    clone->ChangeFocusedRow(0);
    // While the detail is editing, no notice is sent. Posting sends one Layout, and the value 5
    // reaches the source row that comes first in its order.
    clone->WriteItemEditValue(0, Variant(5));
    EXPECT_EQ(f.master.Log(), "Layout");
    clone->PostEditing();
    EXPECT_EQ(f.master.Log(), "Layout | Layout");
    EXPECT_EQ(lines.values[lines.order[0]][0].ToInt(), 5);
    f.ordersPattern.controller->AttachToMaster(nullptr, -1);
}

TEST(MasterDetail, MovingTheMasterFocusEndsTheEditsOfEveryDetail)
{
    MasterDetail f;
    auto* first = static_cast<TestController*>(f.Open(0));
    auto* second = static_cast<TestController*>(f.Open(3));
    ASSERT_TRUE(first && second);
    // Moving the master focus asks each open clone once to leave editing, while moving to the same
    // row asks nothing.
    f.M().ChangeFocusedRow(2);
    EXPECT_EQ(first->BrowseModeRequests, 1);
    EXPECT_EQ(second->BrowseModeRequests, 1);
    f.M().ChangeFocusedRow(2);  // no move, no request
    EXPECT_EQ(first->BrowseModeRequests, 1);
    // The master ends its own edit before switching a record's relation or expanding.
    const int own = f.M().BrowseModeRequests;
    f.M().ChangeActiveRelation(0, 1);
    f.M().ChangeDetailExpanded(1, true);
    // Switching a record's relation and expanding a record each count one request on the master.
    EXPECT_EQ(f.M().BrowseModeRequests, own + 2);
}

struct FollowCase {
    const char* name;
    bool synchronized;
    bool follows;
    int detailFocusBefore;  // -1: none
    int detailFocusAfter;
    int alignments;  // how often the detail was asked to align with its master
};

class DetailFocus : public ::testing::TestWithParam<FollowCase> {};

TEST_P(DetailFocus, FollowsTheMasterWhenAsked)
{
    const FollowCase& p = GetParam();
    MasterDetail f;
    // The clone follows only when the cursor is synchronized and the controller asks for it.
    f.M().Sync().CursorSynchronized = p.synchronized;
    f.M().FollowMasterFocus = p.follows;
    TcxCustomDataController* clone = f.Open(1);
    ASSERT_NE(clone, nullptr);
    if (p.detailFocusBefore >= 0) clone->ChangeFocusedRow(p.detailFocusBefore);
    ASSERT_EQ(clone->FocusedRowIndex(), p.detailFocusBefore);
    f.M().ChangeFocusedRow(1);
    EXPECT_EQ(clone->FocusedRowIndex(), p.detailFocusAfter);
    EXPECT_EQ(static_cast<TestController*>(clone)->AlignRequests, p.alignments);
    // The focusing flag is off again after the move.
    EXPECT_FALSE(f.M().FocusingDetails());
}

// An unfocused detail gets row 0 and a focused one keeps row 2. With either switch off the detail
// is left untouched and is not asked to align.
INSTANTIATE_TEST_SUITE_P(Table, DetailFocus,
                         ::testing::Values(FollowCase{"UnfocusedDetailGetsItsFirstRow", true, true, -1, 0, 1},
                                           FollowCase{"AFocusedDetailKeepsItsRow", true, true, 2, 2, 1},
                                           FollowCase{"NotWithoutCursorSynchronization", false, true, -1, -1, 0},
                                           FollowCase{"NotWhenTheControllerDoesNotAsk", true, false, -1, -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- saved record keys ---------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    std::vector<Variant> keys;  // of the four source records, in order
    int sourceKey;               // the source's key item; -1: the source has no keys
    std::vector<int> keyItems;   // the controller's key fields; none: the source's key
    const char* details;         // after record 0 was deleted
    const char* rows;
    const char* restored = "DetailExpanding 0 | DetailExpanded 0 | DetailExpanding 2 | DetailExpanded 2 | ";
};

class SavedKeys : public ::testing::TestWithParam<KeyCase> {};

// Records 1 and 3 show details, records 2 and 3 are selected; deleting record 0 reloads every
// record from the source.
TEST_P(SavedKeys, ExpansionAndSelectionSurviveAnExternalDelete)
{
    const KeyCase& p = GetParam();
    const std::vector<const char*> names{"ann", "bob", "cid", "dan"};
    std::vector<std::vector<Variant>> rows;
    // Column 0 holds the case's keys and column 1 the names ann to dan.
    for (std::size_t i = 0; i < p.keys.size(); ++i) rows.push_back({p.keys[i], Variant(names[i])});
    FakeSource source(rows);
    source.keyItem = p.sourceKey;
    MasterDetail f(&source);
    TestController& m = f.M();
    // Left empty, the controller uses the source's key.
    m.KeyItems = p.keyItems;
    ASSERT_EQ(m.StoredRecordCount(), 4);
    f.Open(1);
    f.Open(3);
    m.ChangeMultiSelect(true);
    m.ChangeRowSelection(2, true);
    m.ChangeRowSelection(3, true);
    ASSERT_EQ(f.Details(), "0 1+o1 2 3+o3");
    f.master.log.clear();
    // Deleting record 0 through the source reloads all records. When keys find them again, the
    // expanded records 1 and 3 become 0 and 2, and the selected records 2 and 3 become 1 and 2.
    m.DeleteRecordList({0});
    EXPECT_EQ(source.removed.size(), 1U);
    EXPECT_EQ(f.Details(), p.details);
    // In the rows string, # marks a selected row and * the focused row, matching the log's
    // FocusedRow -1>2.
    EXPECT_EQ(f.master.Rows(), p.rows);
    // One data notice for the whole delete; restored details report their expansion first.
    EXPECT_EQ(f.master.Log(), std::string("BeforeDelete 0 | AfterDelete | ") + p.restored
                                  + "Data 4 -1 -1 | DataChanged | Selection | FocusedRow -1>2 | FocusedRecord -1>2");
    // Every saved state is gone once the bracket closed.
    m.BeginKeyState();
    m.EndKeyState();
    EXPECT_EQ(f.Details(), p.details);
}

// Every keyed case finds the same records again, whatever the key's kind or its number of fields.
INSTANTIATE_TEST_SUITE_P(
    Table, SavedKeys,
    ::testing::Values(
        KeyCase{"IntegerKeysOfTheSource", {Variant(10), Variant(20), Variant(30), Variant(40)}, 0, {}, "0+o0 1 2+o2", "0 #1 *#2"},
        KeyCase{"TextKeysOfAField", {Variant(1), Variant(2), Variant(3), Variant(4)}, 0, {1}, "0+o0 1 2+o2", "0 #1 *#2"},
        KeyCase{"KeysOfTwoFields", {Variant(7), Variant(7), Variant(8), Variant(8)}, 0, {0, 1}, "0+o0 1 2+o2", "0 #1 *#2"},
        KeyCase{"KeysOfMixedKinds", {Variant(10), Variant("b"), Variant(2.5), Variant("d")}, 0, {}, "0+o0 1 2+o2", "0 #1 *#2"},
        // Without keys the reloaded records start afresh: a selection entry keeps its index.
        KeyCase{"WithoutKeysNothingIsFoundAgain", {Variant(10), Variant(20), Variant(30), Variant(40)}, -1, {}, "0 1 2",
                "0 1 *#2", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SavedKeys, OnlyTheOuterBracketSavesAndRestores)
{
    FakeSource source({{Variant(1), Variant("a")}, {Variant(2), Variant("b")}, {Variant(3), Variant("c")}});
    source.keyItem = 0;
    MasterDetail f(&source);
    TestController& m = f.M();
    f.Open(2);
    m.ChangeMultiSelect(true);
    m.ChangeRowSelection(1, true);
    // The brackets are nested, so the collapse inside lasts only until the outer EndKeyState
    // restores record 2's expansion and row 1's selection.
    m.BeginKeyState();
    m.BeginKeyState();
    m.ChangeDetailExpanded(2, false);
    m.EndKeyState();
    EXPECT_EQ(f.Details(), "0 1 2o2");
    m.EndKeyState();
    EXPECT_EQ(f.Details(), "0 1 2+o2");
    EXPECT_EQ(f.master.Rows(), "0 #1 2");
    EXPECT_FALSE(m.Info().IsLocked());
}

TEST(SavedKeys, AFailedDeleteStillRestoresAndClosesTheBracket)
{
    FakeSource source({{Variant(1), Variant("a")}, {Variant(2), Variant("b")}, {Variant(3), Variant("c")}});
    source.keyItem = 0;
    MasterDetail f(&source);
    TestController& m = f.M();
    f.Open(2);
    source.failAfterRemoval = true;
    // The source throws after it has already removed the record. The bracket is still closed and
    // the old record 2, now 1, is expanded again.
    EXPECT_THROW(m.DeleteRecordList({0}), std::runtime_error);
    EXPECT_FALSE(m.Info().IsLocked());
    EXPECT_EQ(f.Details(), "0 1+o1");
}

}  // namespace

namespace {

struct GroupKeyCase {
    const char* name;
    int sourceKey;
    bool bySource;  // the source removes the record by itself and reports that everything changed
    const char* after;
};

class GroupedExternalDelete : public ::testing::TestWithParam<GroupKeyCase> {};

// Grouped by name; the groups "x" and "z" are expanded. Deleting the first record reloads the
// records from the source, which ends the groups the rows were built from.
TEST_P(GroupedExternalDelete, KeepsTheExpandedGroups)
{
    // Six records keyed 1 to 6, with the names x, y and z repeated.
    FakeSource source({{Variant(1), Variant("x")}, {Variant(2), Variant("y")}, {Variant(3), Variant("z")},
                       {Variant(4), Variant("x")}, {Variant(5), Variant("z")}, {Variant(6), Variant("z")}});
    source.keyItem = GetParam().sourceKey;
    RecordingOwner o({Int, Str});
    TestController& c = *o.controller;
    c.ChangeCustomDataSource(&source);
    o.Group(1);
    // Row 0 is group x and the last row is group z. Both are expanded, while y stays collapsed.
    c.ChangeExpanding(0, true, false);
    c.ChangeExpanding(c.RowCount() - 1, true, false);
    EXPECT_EQ(o.Rows(), "[0:x+] 0 3 [0:y-] [0:z+] 2 4 5");
    if (GetParam().bySource)
        source.RemoveSourceRecord(source.order[0]);
    else
        c.DeleteRecordList({0});
    EXPECT_EQ(o.Rows(), GetParam().after);
}

// Both deletes through the controller keep groups x and z expanded, with or without keys, while
// the records are renumbered after the removal.
INSTANTIATE_TEST_SUITE_P(Table, GroupedExternalDelete,
                         ::testing::Values(GroupKeyCase{"WithKeys", 0, false, "[0:x+] 2 [0:y-] [0:z+] 1 3 *4"},
                                           GroupKeyCase{"WithoutKeys", -1, false, "[0:x+] 2 [0:y-] [0:z+] 1 3 *4"},
                                           // The old records cannot be read any more: the groups start collapsed.
                                           GroupKeyCase{"ReportedByTheSource", 0, true, "[0:x-] [0:y-] [0:z-]"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
