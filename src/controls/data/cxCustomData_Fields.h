// The data fields of a controller: one column each, owning or sharing a value definition.
#pragma once

#include "controls/data/cxCustomData_Types.h"
#include "controls/data/cxDataStorage.h"

#include "platform/Classes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace cx {

class TcxCustomDataField : public TObject {
public:
    using TClass = platform::TClassWithCreate<TObject::TClass, std::unique_ptr<TcxCustomDataField>(TcxCustomDataFieldList*)>;
    PLATFORM_CLASS(TcxCustomDataField, TObject)

public:
    explicit TcxCustomDataField(TcxCustomDataFieldList* list);  // CreateInList
    ~TcxCustomDataField() override;
    TcxCustomDataField(const TcxCustomDataField&) = delete;
    TcxCustomDataField& operator=(const TcxCustomDataField&) = delete;

    virtual void TakeOverValueDef(TcxCustomDataField* source);
    virtual void ComponentRemoved(platform::TComponent* component) {}
    virtual bool CanModifyValue(bool itemAllowsEditing);
    virtual bool IsUnbound() const { return false; }
    virtual bool IsInternal() const { return m_internal; }

    TcxCustomDataFieldList* FieldList() const { return m_list; }
    TcxCustomDataController* DataController() const;
    // The controller's notifier: a field that refers to a component asks the component for a free
    // notification to it and hears of the removal in ComponentRemoved. nullptr without a controller.
    platform::TComponent* Notifier() const;
    int PositionInList() const;
    TObject* Item() const { return m_item; }
    void SetItem(TObject* item) { m_item = item; }
    TcxCustomDataField* ReferenceField() const { return m_reference; }
    // The end of the reference chain's value definition, value type and text-stored flag.
    TcxValueDef* EffectiveValueDef() const;
    TcxValueTypeClass EffectiveValueTypeClass() const;
    bool IsTextStored() const;
    void LinkToReferenceField(TcxCustomDataField* field);
    void ChangeValueTypeClass(TcxValueTypeClass valueType);
    void ChangeTextStored(bool value);
    void ChangeIsInternal(bool value);
    void MoveToPosition(int index);
    std::uint8_t ItemOption() const { return m_itemOption; }
    void SetItemOption(std::uint8_t value) { m_itemOption = value; }
    // -1 stored values, 1 values read through the controller, 2 display texts; 0 outside a pass.
    int ComparisonMode() const { return m_comparisonMode; }
    void SetComparisonMode(int mode) { m_comparisonMode = mode; }
    bool RefreshedMark() const { return m_refreshed; }
    void SetRefreshedMark(bool value) { m_refreshed = value; }
    // Frees the value definition it owns (before the field goes).
    void ReleaseValueDef();

private:
    void BeginRecreate();
    void EndRecreate();
    TcxCustomDataField* ChainEnd() const;

    TcxCustomDataFieldList* m_list;
    bool m_internal = false;
    TObject* m_item = nullptr;
    int m_recreateLock = 0;
    std::uint8_t m_itemOption = 0;
    int m_comparisonMode = 0;
    bool m_refreshed = false;
    TcxCustomDataField* m_reference = nullptr;
    bool m_textStored = false;
    TcxValueDef* m_valueDef = nullptr;  // owned through the store's definition list
    TcxValueTypeClass m_valueType = nullptr;
};

// Hears that components the fields asked about are freed and hands each removal to the
// controller's ComponentRemoved, which tells every field.
class TcxDataControllerNotifier : public platform::TComponent {
    PLATFORM_CLASS(TcxDataControllerNotifier, platform::TComponent)
public:
    explicit TcxDataControllerNotifier(TcxCustomDataController* controller) : m_controller(controller) {}
    TcxCustomDataController* DataController() const { return m_controller; }

protected:
    void Notification(platform::TComponent* component, platform::TOperation operation) override;

private:
    TcxCustomDataController* m_controller;
};

class TcxCustomDataFieldList : public TObject {
public:
    explicit TcxCustomDataFieldList(TcxCustomDataController* controller);  // CreateInList
    ~TcxCustomDataFieldList() override;
    TcxCustomDataFieldList(const TcxCustomDataFieldList&) = delete;
    TcxCustomDataFieldList& operator=(const TcxCustomDataFieldList&) = delete;

    virtual void ComponentRemoved(platform::TComponent* component);

    TcxCustomDataController* DataController() const { return m_controller; }
    int FieldCount() const { return int(m_items.size()); }
    TcxCustomDataField* FieldAt(int index) const { return m_items.at(std::size_t(index)).get(); }
    TcxCustomDataField* FieldByItem(const TObject* item) const;
    int IndexOf(const TcxCustomDataField* field) const;
    TcxCustomDataField* AddField(std::unique_ptr<TcxCustomDataField> field);
    // The first field that refers to this one takes its definition over; later ones refer to that
    // one. This one keeps its own and is referred to by none.
    void HandOverReferences(TcxCustomDataField* field);
    // Re-points the fields that referred to it, takes it out of the list, tells the controller
    // and frees it.
    void RemoveField(TcxCustomDataField* field);
    // From the last to the first.
    void ClearFields();
    int ItemFieldCount() const { return FieldCount() - m_internalCount; }
    int InternalCount() const { return m_internalCount; }
    bool FieldDestroyed() const { return m_fieldDestroyed; }
    void SetFieldDestroyed(bool value) { m_fieldDestroyed = value; }
    void RecountInternal();
    void MoveField(TcxCustomDataField* field, int index);

private:
    TcxCustomDataController* m_controller;
    bool m_fieldDestroyed = false;
    int m_internalCount = 0;
    std::vector<std::unique_ptr<TcxCustomDataField>> m_items;
};

}  // namespace cx
