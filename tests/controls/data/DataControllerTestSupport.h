// A data controller with a recording owner: every update notice and event is logged in order, so
// that scenarios check both the rows and what the owner was told.
#pragma once

#include "controls/data/cxCustomData.h"

#include "DataTestSupport.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace cxtest {

using cx::TcxCustomDataController;
using platform::Variant;

// The null value, short for the tables of rows.
inline const Variant N = Variant::Null();

// An empty object that serves only as the identity of an item registered with the controller.
class Column : public platform::TObject {};

// A provider whose cursor synchronization a test switches on.
class TestProvider : public cx::TcxCustomDataProvider {
    PLATFORM_CLASS(TestProvider, cx::TcxCustomDataProvider)
public:
    using TcxCustomDataProvider::TcxCustomDataProvider;
    // Answers whatever the test last stored in CursorSynchronized.
    bool IsCursorSynchronized() override { return CursorSynchronized; }
    bool CursorSynchronized = false;
};

class TestController : public TcxCustomDataController {
public:
    using TcxCustomDataController::TcxCustomDataController;
    // Validates the index first, then returns the item of the field at that position.
    TObject* ItemAt(int itemIndex) const override
    {
        ValidateItemIndex(itemIndex);
        return m_fields->FieldAt(itemIndex)->Item();
    }
    // Returning TestProvider here is what makes the static_cast in Sync() valid.
    const cx::TcxCustomDataProvider::TClass* DataProviderClass() const override { return TestProvider::StaticClass(); }
    std::unique_ptr<TObject> CreateDetailLinkObject(cx::TcxCustomDataRelation* relation, int recordIndex) override
    {
        // When no factory is set, no link is created and nullptr is returned.
        return OnCreateDetailLink ? OnCreateDetailLink(relation, recordIndex) : nullptr;
    }
    TcxCustomDataController* DetailControllerOf(TObject* link) override;
    bool DetailsFollowMasterFocus() override { return FollowMasterFocus; }
    // Appends the field of each listed item in KeyItems order; an empty KeyItems leaves the list
    // unchanged.
    void CollectKeyFields(std::vector<cx::TcxCustomDataField*>& list) override
    {
        for (int item : KeyItems) list.push_back(FieldOfItem(item));
    }
    // Writes m_usageCount directly, so a test can set the count without going through any other
    // call.
    void SetUsageCount(int count) { m_usageCount = count; }
    // Only counts the requests, so tests can check how often browse mode was asked for.
    void EnsureBrowseMode() override { ++BrowseModeRequests; }
    int BrowseModeRequests = 0;
    // Counts the requests; no alignment is done.
    void AlignDetailWithMaster() override { ++AlignRequests; }
    int AlignRequests = 0;
    TestProvider& Sync() { return static_cast<TestProvider&>(Provider()); }

    std::function<std::unique_ptr<TObject>(cx::TcxCustomDataRelation*, int)> OnCreateDetailLink;
    bool FollowMasterFocus = false;
    std::vector<int> KeyItems;  // the items whose values make a record's key; none: the source's key
};

// A link object that names the detail controller it ties a master record to, and may own it.
class DetailControllerLink : public platform::TObject {
public:
    TcxCustomDataController* Detail = nullptr;
    // A shared_ptr<void> can own an object of any type and keeps the detail alive as long as the
    // link lives.
    std::shared_ptr<void> Owned;
};

inline TcxCustomDataController* TestController::DetailControllerOf(TObject* link)
{
    // Any object that is not a DetailControllerLink, including null, gives nullptr.
    auto* l = dynamic_cast<DetailControllerLink*>(link);
    return l ? l->Detail : nullptr;
}

// Records with pointer-sized handles beyond 32 bits; logs the handles it is called with. With a
// key item set, the value of that item is the record's key.
class FakeSource : public cx::TcxExternalDataSource {
public:
    using TcxRecordHandle = cx::TcxRecordHandle;
    using TcxItemHandle = cx::TcxItemHandle;
    explicit FakeSource(std::vector<std::vector<Variant>> rows)
    {
        for (auto& row : rows) Add(std::move(row));
    }
    TcxRecordHandle Add(std::vector<Variant> row)
    {
        // Handles start above 32 bits and step by 16: the first record is 2^40 + 16 and the second
        // 2^40 + 32.
        const TcxRecordHandle h = (TcxRecordHandle(1) << 40) + TcxRecordHandle(next++) * 16;
        order.push_back(h);
        values[h] = std::move(row);
        return h;
    }
    void LoadHandles() override
    {
        // Registers the handles in the order the records were added.
        for (TcxRecordHandle h : order) CurrentProvider()->RegisterRecordHandle(h);
    }
    Variant ReadItemValue(TcxRecordHandle h, TcxItemHandle item) override
    {
        // Every read is logged, including the ones made through ReadItemText.
        calls.push_back(h);
        return values.at(h).at(std::size_t(item));
    }
    QString ReadItemText(TcxRecordHandle h, TcxItemHandle item) override { return platform::VarToStr(ReadItemValue(h, item)); }
    void StoreItemValue(TcxRecordHandle h, TcxItemHandle item, const Variant& v) override { values.at(h).at(std::size_t(item)) = v; }
    // The record is gone and the provider has been told of a full data change before the optional
    // throw, so a failure is raised only after the removal has happened.
    void RemoveSourceRecord(TcxRecordHandle h) override
    {
        removed.push_back(h);
        std::erase(order, h);
        values.erase(h);
        CurrentProvider()->NotifyDataChanged(cx::dckAll, -1, -1);
        if (failAfterRemoval) throw std::runtime_error("the source failed after removing the record");
    }
    bool ChildrenExist(int recordIndex, int relationIndex) override
    {
        // Logs the record index and always answers that no children exist.
        childQueries.push_back(recordIndex);
        return false;
    }
    // Keys are supplied only when keyItem is set (0 or more); -1 leaves the key to the controller.
    bool SuppliesRecordKeys() override { return keyItem >= 0; }
    Variant ReadRecordKey(TcxRecordHandle h) override { return values.at(h).at(std::size_t(keyItem)); }

    std::vector<TcxRecordHandle> order;
    std::map<TcxRecordHandle, std::vector<Variant>> values;
    std::vector<TcxRecordHandle> calls, removed;
    std::vector<int> childQueries;
    // The counter for the next handle; it starts at 1, so no handle equals 2^40.
    int next = 1;
    int keyItem = -1;
    bool failAfterRemoval = false;
};

// Items are known by an ID (their position + 10) and a name, so that criteria streams link them.
class IdentifiedController : public TestController {
public:
    // A linear search: the item at position 0 gets ID 10, and an item that is not registered gets
    // -1.
    int ItemID(TObject* item) override
    {
        for (int i = 0; i < ItemCount(); ++i)
            if (ItemAt(i) == item) return i + 10;
        return -1;
    }
    QString ItemName(TObject* item) override
    {
        const int id = ItemID(item);
        // For example, the item at position 0 is "Column10"; an unknown item gives an empty
        // string.
        return id < 0 ? QString() : QStringLiteral("Column%1").arg(id);
    }
};

// Owns a controller with one column per value type and logs what the controller reports.
class RecordingOwner {
public:
    // Each type adds one column, registers it as the next item, and sets that item's value type.
    // The hooks are installed last, after the columns are set up.
    explicit RecordingOwner(std::vector<cx::TcxValueTypeClass> types, bool identified = false)
    {
        if (identified)
            controller = TcxCustomDataController::Create<IdentifiedController>();
        else
            controller = TcxCustomDataController::Create<TestController>();
        for (cx::TcxValueTypeClass type : types) {
            columns.push_back(std::make_unique<Column>());
            controller->RegisterItem(columns.back().get());
            controller->ChangeItemValueTypeClass(int(columns.size()) - 1, type);
        }
        Listen();
    }

    // Every controller event is appended to the log as a short string. The detail expanding and
    // collapsing hooks also answer with allowDetailChange, so a test can refuse the change.
    void Listen()
    {
        TestController& c = *controller;
        c.OnUpdateControl = [this](cx::TcxUpdateControlInfo& info) { log.push_back(Describe(info)); };
        c.OnAfterCancel = [this](TcxCustomDataController*) { log.push_back("AfterCancel"); };
        c.OnAfterDelete = [this](TcxCustomDataController*) { log.push_back("AfterDelete"); };
        c.OnAfterInsert = [this](TcxCustomDataController*) { log.push_back("AfterInsert"); };
        c.OnAfterPost = [this](TcxCustomDataController*) { log.push_back("AfterPost"); };
        c.OnBeforeCancel = [this](TcxCustomDataController*) { log.push_back("BeforeCancel"); };
        c.OnBeforeDelete = [this](TcxCustomDataController*, int r) { log.push_back("BeforeDelete " + std::to_string(r)); };
        c.OnBeforeInsert = [this](TcxCustomDataController*) { log.push_back("BeforeInsert"); };
        c.OnBeforePost = [this](TcxCustomDataController*) { log.push_back("BeforePost"); };
        c.OnNewRecord = [this](TcxCustomDataController*, int r) { log.push_back("NewRecord " + std::to_string(r)); };
        c.OnDataChanged = [this](TcxCustomDataController*) { log.push_back("DataChanged"); };
        c.OnRecordChanged = [this](TcxCustomDataController*, int r, int i) {
            log.push_back("RecordChanged " + std::to_string(r) + " " + std::to_string(i));
        };
        c.OnGroupingChanged = [this](TcxCustomDataController*) { log.push_back("GroupingChanged"); };
        c.OnSortingChanged = [this](TcxCustomDataController*) { log.push_back("SortingChanged"); };
        c.OnDetailExpanding = [this](TcxCustomDataController*, int r, bool& allow) {
            log.push_back("DetailExpanding " + std::to_string(r));
            allow = allowDetailChange;
        };
        c.OnDetailExpanded = [this](TcxCustomDataController*, int r) { log.push_back("DetailExpanded " + std::to_string(r)); };
        c.OnDetailCollapsing = [this](TcxCustomDataController*, int r, bool& allow) {
            log.push_back("DetailCollapsing " + std::to_string(r));
            allow = allowDetailChange;
        };
        c.OnDetailCollapsed = [this](TcxCustomDataController*, int r) { log.push_back("DetailCollapsed " + std::to_string(r)); };
    }

    // The first matching cast decides the text. For example, a focused-row change from 0 to 2
    // reads "FocusedRow 0>2", and an unknown kind reads "?".
    static std::string Describe(cx::TcxUpdateControlInfo& info)
    {
        using namespace cx;
        auto n = [](int v) { return std::to_string(v); };
        if (auto* i = dynamic_cast<TcxDataChangedInfo*>(&info))
            return "Data " + n(i->Kind) + " " + n(i->ItemIndex) + " " + n(i->RecordIndex);
        if (dynamic_cast<TcxLayoutChangedInfo*>(&info)) return "Layout";
        if (auto* i = dynamic_cast<TcxUpdateRecordInfo*>(&info)) return "UpdateRecord " + n(i->RecordIndex);
        if (auto* i = dynamic_cast<TcxFocusedRowChangedInfo*>(&info))
            return "FocusedRow " + n(i->PrevFocusedRowIndex) + ">" + n(i->FocusedRowIndex);
        if (auto* i = dynamic_cast<TcxFocusedRecordChangedInfo*>(&info))
            return "FocusedRecord " + n(i->PrevFocusedRecordIndex) + ">" + n(i->FocusedRecordIndex) + (i->NewItemRowFocusingChanged ? " newitem" : "");
        if (auto* i = dynamic_cast<TcxSelectionChangedInfo*>(&info)) {
            std::string s = "Selection";
            for (int r : i->RowIndexes) s += " " + n(r);
            return s;
        }
        if (dynamic_cast<TcxSearchChangedInfo*>(&info)) return "Search";
        if (dynamic_cast<TcxBookmarkChangedInfo*>(&info)) return "Bookmark";
        if (dynamic_cast<TcxGroupingChangingInfo*>(&info)) return "GroupingChanging";
        return "?";
    }

    // Appends records, one vector of values per record, inside one batch.
    void Load(const std::vector<std::vector<Variant>>& rows)
    {
        // Wrapped in BeginUpdate and EndUpdate so the whole load is one batch. New rows go after
        // the records already stored: with 2 records and 3 rows, the count becomes 5 and values
        // are written to records 2 to 4.
        TestController& c = *controller;
        c.BeginUpdate();
        const int first = c.StoredRecordCount();
        c.ChangeRecordCount(first + int(rows.size()));
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t i = 0; i < rows[r].size(); ++i) c.WriteItemValue(first + int(r), int(i), rows[r][i]);
        c.EndUpdate();
        // Clearing the log means a scenario sees only what happens after the load.
        log.clear();
    }

    // The rows as text: a group row is "[level:value+]" (expanded) or "[level:value-]", a data
    // row its record index; a focused row is marked with '*', a selected one with '#'.
    std::string Rows() const
    {
        // For example, "*[0:A+] 0 1" is a focused, expanded level-0 group with value A, followed
        // by records 0 and 1.
        TestController& c = *controller;
        std::string out;
        for (int row = 0; row < c.RowCount(); ++row) {
            const cx::TcxRowInfo info = c.ReadRowInfo(row);
            if (!out.empty()) out += ' ';
            if (row == c.FocusedRowIndex()) out += '*';
            // '#' is written only when multi-select is on, so with it off a selected row looks
            // unmarked.
            if (c.MultiSelect() && c.IsRowSelected(row)) out += '#';
            if (info.GroupIndex >= 0) {
                // The grouping field for the row's level supplies the display text of the group
                // value.
                cx::TcxCustomDataField* field = c.Info().DataGroups().FieldAt(info.Level);
                out += "[" + std::to_string(info.Level) + ":" + c.ReadFieldDisplayText(info.RecordIndex, field).toStdString()
                       + (info.Expanded ? "+" : "-") + "]";
            } else {
                out += std::to_string(info.RecordIndex);
            }
        }
        return out;
    }

    std::string Log() const
    {
        std::string out;
        // Joins the entries with " | ", with no separator before the first.
        for (const std::string& s : log) out += (out.empty() ? "" : " | ") + s;
        return out;
    }

    void Group(int itemIndex, cx::TcxDataSortOrder order = cx::soAscending)
    {
        // Sorting the item's field in the grouping field list is what groups by that item, in the
        // given order.
        controller->Info().GroupingFieldList().ChangeSorting(controller->Fields().FieldAt(itemIndex), order);
    }

    std::unique_ptr<TestController> controller;
    std::vector<std::unique_ptr<Column>> columns;
    std::vector<std::string> log;
    bool allowDetailChange = true;
};

}  // namespace cxtest
