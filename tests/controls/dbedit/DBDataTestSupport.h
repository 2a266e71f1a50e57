// A DB data controller with a recording owner: one column per dataset field name, every update
// notice and event logged in order, the rows and their values readable as text.
#pragma once

#include "controls/dbedit/cxDBData.h"
#include "platform/db/MemDS.h"
#include "platform/db/SqlDB.h"

#include "DataControllerTestSupport.h"
#include "DbBackends.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>

#include <memory>
#include <string>
#include <vector>

namespace dbdatatest {

class DBController : public cx::TcxDBDataController {
public:
    using TcxDBDataController::TcxDBDataController;
    TObject* ItemAt(int itemIndex) const override
    {
        ValidateItemIndex(itemIndex);
        return m_fields->FieldAt(itemIndex)->Item();
    }
    // How often the whole store was read again from the dataset.
    void ReloadStore() override
    {
        ++storeReloads;
        TcxDBDataController::ReloadStore();
    }
    int storeReloads = 0;
    // The items whose value type the controller was told changed, in order.
    void ItemValueTypeChanged(int itemIndex) override
    {
        valueTypeChanges.push_back(itemIndex);
        if (OnItemValueTypeChanged) OnItemValueTypeChanged(itemIndex);
        TcxDBDataController::ItemValueTypeChanged(itemIndex);
    }
    std::vector<int> valueTypeChanges;
    // The owner making an item's editor again from the field it is now bound to.
    std::function<void(int)> OnItemValueTypeChanged;
    // The owner's open editor handing its value over when the controller flushes the editing.
    void UpdateEditingValues() override
    {
        if (OnUpdateEditingValues) OnUpdateEditingValues();
    }
    std::function<void()> OnUpdateEditingValues;
    // The owner's detail links: one made by the hook for every master record asked for.
    std::unique_ptr<TObject> CreateDetailLinkObject(cx::TcxCustomDataRelation* relation, int recordIndex) override
    {
        return OnCreateDetailLink ? OnCreateDetailLink(relation, recordIndex) : nullptr;
    }
    TcxCustomDataController* DetailControllerOf(TObject* link) override
    {
        auto* l = dynamic_cast<cxtest::DetailControllerLink*>(link);
        return l ? l->Detail : nullptr;
    }
    std::function<std::unique_ptr<TObject>(cx::TcxCustomDataRelation*, int)> OnCreateDetailLink;
    // The owner's veto on selecting a row (-1: the dataset's current record, in grid mode).
    bool CanSelectRow(int row) override { return OnCanSelectRow ? OnCanSelectRow(row) : true; }
    std::function<bool(int)> OnCanSelectRow;
    void InsertedRecordInitialized(int recordIndex) override
    {
        if (OnInsertedRecordInitialized) OnInsertedRecordInitialized(recordIndex);
    }
    std::function<void(int)> OnInsertedRecordInitialized;
};

class DBOwner {
public:
    // Columns bound to the names; the controller is linked last, so it loads once.
    DBOwner(platform::TDataSet* dataSet, const QStringList& fieldNames, const QString& keyNames = QString(), bool gridMode = false)
    {
        controller = cx::TcxCustomDataController::Create<DBController>();
        for (const QString& name : fieldNames) {
            columns.push_back(std::make_unique<cxtest::Column>());
            controller->RegisterItem(columns.back().get());
            controller->ChangeItemFieldName(int(columns.size()) - 1, name);
        }
        controller->SetRecordKeyFieldNames(keyNames);
        controller->DataModeSettings().SetGridMode(gridMode);
        source.SetDataSet(dataSet);
        controller->SetLinkedDataSource(&source);
        controller->OnUpdateControl = [this](cx::TcxUpdateControlInfo& info) { log.push_back(cxtest::RecordingOwner::Describe(info)); };
        controller->OnDataChanged = [this](cx::TcxCustomDataController*) { log.push_back("DataChanged"); };
    }
    ~DBOwner()
    {
        if (controller) controller->SetLinkedDataSource(nullptr);
    }

    // The values of one column, row by row, the focused row marked with '*'.
    std::string Column(int item) const
    {
        std::string out;
        for (int row = 0; row < controller->RowCount(); ++row) {
            const cx::TcxRowInfo info = controller->ReadRowInfo(row);
            if (!out.empty()) out += ' ';
            if (row == controller->FocusedRowIndex()) out += '*';
            out += platform::VarToStr(controller->ReadItemValue(info.RecordIndex, item)).toStdString();
        }
        return out;
    }
    // The values of one column, row by row, without the focus mark.
    std::string Rows(int item) const
    {
        std::string rows = Column(item);
        std::erase(rows, '*');
        return rows;
    }
    // The focused row's value of a column.
    std::string Focused(int item) const
    {
        const int record = controller->FocusedRecordIndex();
        return record < 0 ? "-" : platform::VarToStr(controller->ReadItemValue(record, item)).toStdString();
    }
    std::string Log() const
    {
        std::string out;
        for (const std::string& s : log) out += (out.empty() ? "" : " | ") + s;
        return out;
    }

    std::unique_ptr<DBController> controller;
    std::vector<std::unique_ptr<cxtest::Column>> columns;
    platform::TDataSource source;
    std::vector<std::string> log;
};

// Fills "categories" with CODE 1 "Fuel" and 2 "Oil", and adds to "items" (not yet created) a CAT
// key field and a CAT_TITLE lookup of its category's title.
inline void AddCategoryLookup(platform::TMemDataSet& items, platform::TMemDataSet& categories)
{
    using namespace platform;
    categories.FieldDefs().Add(QStringLiteral("CODE"), ftInteger);
    categories.FieldDefs().Add(QStringLiteral("TITLE"), ftString, 20);
    categories.CreateDataSet();
    categories.AppendRecord({1, QStringLiteral("Fuel")});
    categories.AppendRecord({2, QStringLiteral("Oil")});
    items.AddField<TIntegerField>(QStringLiteral("CAT"));
    auto* title = items.AddField<TStringField>(QStringLiteral("CAT_TITLE"));
    title->SetLookup(true);
    title->SetKeyFields(QStringLiteral("CAT"));
    title->SetLookupDataSet(&categories);
    title->SetLookupKeyFields(QStringLiteral("CODE"));
    title->SetLookupResultField(QStringLiteral("TITLE"));
}

// Adds to "ds" (not yet created) a float field V and a TOTAL aggregate of SUM(V).
inline platform::TAggregateField* AddSumOfV(platform::TMemDataSet& ds)
{
    using namespace platform;
    ds.FieldDefs().Add(QStringLiteral("V"), ftFloat);
    auto* total = new TAggregateField(&ds);
    total->SetFieldName(QStringLiteral("TOTAL"));
    total->SetExpression(QStringLiteral("SUM(V)"));
    total->SetDataSet(&ds);
    return total;
}

// The stores a detail over the lines runs on: the memory store and an SQL query.
inline constexpr dbtest::Kind kDetailStores[] = {dbtest::Kind::Memory, dbtest::Kind::SQLite};

// The lines' columns a detail over them shows.
inline const QStringList& LineColumns()
{
    static const QStringList columns{"ID", "ITEM_ID", "TEXT"};
    return columns;
}

// Lines joined to their item on ITEM_ID; record -1 makes the relation's pattern.
inline void LinkLinesToItem(cx::TcxDBDataController& lines, cx::TcxCustomDataRelation* relation, int record)
{
    lines.SetDetailLinkFieldNames(QStringLiteral("ITEM_ID"));
    lines.SetMasterLinkFieldNames(QStringLiteral("ID"));
    lines.AttachToMaster(relation, record);
}

// Items as the master of a pattern over lines.
struct ItemsAndLines {
    // None: the relation names no link fields, so no line of the dataset belongs to an item.
    enum class Link { ByItem, None };
    ItemsAndLines(platform::TDataSet* items, platform::TDataSet* lines, Link link = Link::ByItem) : master(items, {"ID", "NAME"}, QStringLiteral("ID")), pattern(lines, LineColumns(), QStringLiteral("ID"))
    {
        relation = master.controller->Relations().AddRelation(&relationItem);
        if (link == Link::None) {
            pattern.controller->AttachToMaster(relation, -1);
            return;
        }
        LinkLinesToItem(*pattern.controller, relation, -1);
        static_cast<cx::TcxDBDataRelation*>(relation)->UpdateMasterDetailKeyFieldNames();
    }
    DBOwner master;
    DBOwner pattern;
    cxtest::Column relationItem;
    cx::TcxCustomDataRelation* relation = nullptr;
};

// An SQLite file in a folder of its own, open and holding what the statements made; gone with it.
struct ScratchDatabase {
    explicit ScratchDatabase(std::initializer_list<QString> statements)
    {
        db.SetDatabaseName(dir.filePath(QStringLiteral("scratch.db")));
        db.Open();
        for (const QString& statement : statements) db.ExecSQL(statement);
    }
    QTemporaryDir dir;
    platform::TDatabase db;
};

}  // namespace dbdatatest
