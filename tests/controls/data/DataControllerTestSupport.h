// A data controller with a recording owner: every update notice and event is logged in order, so
// that scenarios check both the rows and what the owner was told.
#pragma once

#include "controls/data/cxCustomData.h"

#include "DataTestSupport.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace cxtest {

using cx::TcxCustomDataController;
using platform::Variant;

class Column : public platform::TObject {};

class TestController : public TcxCustomDataController {
public:
    using TcxCustomDataController::TcxCustomDataController;
    TObject* ItemAt(int itemIndex) const override
    {
        ValidateItemIndex(itemIndex);
        return m_fields->FieldAt(itemIndex)->Item();
    }
};

// Owns a controller with one column per value type and logs what the controller reports.
class RecordingOwner {
public:
    explicit RecordingOwner(std::vector<cx::TcxValueTypeClass> types)
    {
        controller = TcxCustomDataController::Create<TestController>();
        for (cx::TcxValueTypeClass type : types) {
            columns.push_back(std::make_unique<Column>());
            controller->RegisterItem(columns.back().get());
            controller->ChangeItemValueTypeClass(int(columns.size()) - 1, type);
        }
        Listen();
    }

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
    }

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
        TestController& c = *controller;
        c.BeginUpdate();
        const int first = c.StoredRecordCount();
        c.ChangeRecordCount(first + int(rows.size()));
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t i = 0; i < rows[r].size(); ++i) c.WriteItemValue(first + int(r), int(i), rows[r][i]);
        c.EndUpdate();
        log.clear();
    }

    // The rows as text: a group row is "[level:value+]" (expanded) or "[level:value-]", a data
    // row its record index; a focused row is marked with '*', a selected one with '#'.
    std::string Rows() const
    {
        TestController& c = *controller;
        std::string out;
        for (int row = 0; row < c.RowCount(); ++row) {
            const cx::TcxRowInfo info = c.ReadRowInfo(row);
            if (!out.empty()) out += ' ';
            if (row == c.FocusedRowIndex()) out += '*';
            if (c.MultiSelect() && c.IsRowSelected(row)) out += '#';
            if (info.GroupIndex >= 0) {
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
        for (const std::string& s : log) out += (out.empty() ? "" : " | ") + s;
        return out;
    }

    void Group(int itemIndex, cx::TcxDataSortOrder order = cx::soAscending)
    {
        controller->Info().GroupingFieldList().ChangeSorting(controller->Fields().FieldAt(itemIndex), order);
    }

    std::unique_ptr<TestController> controller;
    std::vector<std::unique_ptr<Column>> columns;
    std::vector<std::string> log;
};

}  // namespace cxtest
