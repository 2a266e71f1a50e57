// Filter criteria bound to a data controller: conditions on its fields and the drop-down values
// of a column.
#pragma once

#include "controls/data/cxCustomData_Fields.h"
#include "controls/data/cxCustomData_Types.h"
#include "controls/data/cxFilter.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace cx {

class TcxDataFilterCriteria;

// A condition linked to a data field of the criteria's controller.
class TcxDataFilterCriteriaItem : public TcxFilterCriteriaItem {
    PLATFORM_CLASS(TcxDataFilterCriteriaItem, TcxFilterCriteriaItem)
public:
    using TcxFilterCriteriaItem::TcxFilterCriteriaItem;

    Variant RecordValue(int recordIndex) const override;
    QString LinkedItemCaption() const override;
    QString LinkedItemName() const override;
    // An owner's item is replaced by its field (nullptr when the controller has none).
    void ChangeLinkedItem(TObject* item) override;

    TcxCustomDataField* Field() const { return dynamic_cast<TcxCustomDataField*>(LinkedItem()); }
    // The owner's object the linked field stands for, or nullptr.
    TObject* LinkedItemObject() const;
    // The owning criteria; EInvalidCast when it is not bound to a controller.
    TcxDataFilterCriteria* DataCriteria() const;
};

// The drop-down values of one column.
class TcxDataFilterValueList : public TcxFilterValueList {
    PLATFORM_CLASS(TcxDataFilterValueList, TcxFilterValueList)
public:
    using TcxFilterValueList::TcxFilterValueList;
    // "(All)", "(Custom...)", then the column's values (of the filtered records when asked and
    // there are any), "(Blanks)" and "(NonBlanks)" as the values call for them.
    void Load(int itemIndex, bool useDisplayText = true, bool useFilteredRecords = false);
};

class TcxDataFilterCriteria : public TcxFilterCriteria {
public:
    using TClass = platform::TClassWithCreate<TcxFilterCriteria::TClass, std::unique_ptr<TcxDataFilterCriteria>(TcxCustomDataController*)>;
    PLATFORM_CLASS(TcxDataFilterCriteria, TcxFilterCriteria)

public:
    explicit TcxDataFilterCriteria(TcxCustomDataController* controller);  // CreateForController
    ~TcxDataFilterCriteria() override;

    virtual std::unique_ptr<TcxDataFilterValueList> NewValueList();
    virtual bool IsFiltering() const;

    void Assign(const platform::TPersistent* source) override;
    // The base's properties, "Active" when set, and the conditions as the binary "Criteria" in
    // the criteria stream, when there is something to store.
    void DefineProperties(platform::TFiler& filer) override;
    std::int32_t ItemLinkId(TObject* linkedItem) const override;
    QString ItemLinkName(TObject* linkedItem) const override;
    const TcxFilterCriteriaItem::TClass* ConditionClass() const override { return TcxDataFilterCriteriaItem::StaticClass(); }
    TObject* ItemLinkById(std::int32_t id) const override;
    TObject* ItemLinkByName(const QString& name) const override;
    const TcxFilterValueList::TClass* ValueListClass() const override { return TcxDataFilterValueList::StaticClass(); }
    void FireChanged() override;
    void TakeEvents(const TcxFilterCriteria& source) override;

    // The first condition of an item or of a field.
    TcxFilterCriteriaItem* ConditionForItem(TObject* itemOrField) const;
    bool Active() const { return m_active; }
    void SetActive(bool value);
    void FieldRemoved(TcxCustomDataField* field) { RemoveConditionsForLink(field); }
    TcxCustomDataController* DataController() const { return m_controller; }
    // Maps an owner's item to its field; a field stays as it is.
    TcxCustomDataField* FieldOfLink(TObject* itemOrField) const;

    std::function<void(TcxFilterCriteria* sender, int itemIndex, TcxDataFilterValueList* valueList)> OnGetValueList;

private:
    bool m_active = false;
    TcxCustomDataController* m_controller;
    bool m_destroying = false;
};

// The additional criteria a controller makes on request; it owns them.
class TcxDataFilterList {
public:
    ~TcxDataFilterList() { Clear(); }
    int Count() const { return int(m_items.size()); }
    TcxDataFilterCriteria* CriteriaAt(int index) const { return m_items.at(std::size_t(index)).get(); }
    bool Contains(const TcxDataFilterCriteria* criteria) const;
    TcxDataFilterCriteria* Add(std::unique_ptr<TcxDataFilterCriteria> criteria);
    // Takes the criteria out without freeing it (nullptr when absent).
    std::unique_ptr<TcxDataFilterCriteria> Extract(const TcxDataFilterCriteria* criteria);
    // From the last to the first.
    void Clear();
    void FieldRemoved(TcxCustomDataField* field);

private:
    std::vector<std::unique_ptr<TcxDataFilterCriteria>> m_items;
};

}  // namespace cx
