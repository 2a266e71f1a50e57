// Data fields, field lists, relations and detail objects.
#include "controls/data/cxCustomData.h"

#include <QScopeGuard>

#include <algorithm>

namespace cx {

// ---- notifier -----------------------------------------------------------------------------------------

void TcxDataControllerNotifier::Notification(platform::TComponent* component, platform::TOperation operation)
{
    // The base notification runs first. After that, the removal of any component other than the
    // notifier itself is passed to the controller, except while the controller reports
    // Destroying().
    TComponent::Notification(component, operation);
    if (operation == platform::TOperation::opRemove && component != this && !m_controller->Destroying())
        m_controller->ComponentRemoved(component);
}

// ---- field --------------------------------------------------------------------------------------------

TcxCustomDataField::TcxCustomDataField(TcxCustomDataFieldList* list) : m_list(list) {}

TcxCustomDataField::~TcxCustomDataField() = default;

// A field that is not in a list has no controller. Callers in this file then skip the controller
// step, or return null.
TcxCustomDataController* TcxCustomDataField::DataController() const { return m_list ? m_list->DataController() : nullptr; }

platform::TComponent* TcxCustomDataField::Notifier() const
{
    TcxCustomDataController* controller = DataController();
    return controller ? &controller->Notifier() : nullptr;
}

// Gives -1 when the field has no list or the list does not hold it.
int TcxCustomDataField::PositionInList() const { return m_list ? m_list->IndexOf(this) : -1; }

// Follows m_reference links to the last field. That field's value def, value type and text flag
// serve the whole chain. LinkToReferenceField always stores a chain end and refuses an end equal
// to this field.
TcxCustomDataField* TcxCustomDataField::ChainEnd() const
{
    const TcxCustomDataField* f = this;
    while (f->m_reference) f = f->m_reference;
    return const_cast<TcxCustomDataField*>(f);
}

// Example: with A referencing B, A.EffectiveValueDef() returns B's def, while A's own m_valueDef
// stays null.
TcxValueDef* TcxCustomDataField::EffectiveValueDef() const { return ChainEnd()->m_valueDef; }

TcxValueTypeClass TcxCustomDataField::EffectiveValueTypeClass() const { return ChainEnd()->m_valueType; }

bool TcxCustomDataField::IsTextStored() const { return ChainEnd()->m_textStored; }

// Moves the source's value def into this field. This field first drops any reference and frees its
// own def, then takes the def, value type and text flag. The source is left with no def and no
// type, so a later release of the source frees nothing that is now held here.
void TcxCustomDataField::TakeOverValueDef(TcxCustomDataField* source)
{
    m_reference = nullptr;
    ReleaseValueDef();
    m_valueDef = source->m_valueDef;
    m_valueType = source->m_valueType;
    m_textStored = source->m_textStored;
    // The def is re-owned so that its owning object is this field and no longer the source.
    if (m_valueDef) m_valueDef->ChangeOwningObject(this);
    source->m_valueDef = nullptr;
    source->m_valueType = nullptr;
}

// The argument is ignored. A value can be modified when the chain end has a def, or when the
// controller uses a custom data source.
bool TcxCustomDataField::CanModifyValue(bool)
{
    TcxCustomDataController* controller = DataController();
    return EffectiveValueDef() != nullptr || (controller && controller->UsesCustomDataSource());
}

// Nested calls are counted. Only the outermost BeginRecreate frees the def, and only the matching
// last EndRecreate makes a new one.
void TcxCustomDataField::BeginRecreate()
{
    if (m_recreateLock++ == 0) ReleaseValueDef();
}

void TcxCustomDataField::EndRecreate()
{
    if (--m_recreateLock != 0) return;
    // A referencing field, or a field with no value type, ends with no def of its own. For
    // example, after ChangeValueTypeClass(nullptr) the field holds no def.
    if (m_reference || !m_valueType) return;
    TcxCustomDataController* controller = DataController();
    if (!controller) return;
    // The new def comes from the controller's storage and uses the field's current type, internal
    // flag and text flag.
    m_valueDef = controller->DataStorage().ValueDefs().AppendValueDef(m_valueType, m_internal, this, m_textStored);
}

// The member is cleared before FreeValueDef runs, so during and after that call the field holds no
// pointer to the freed def.
void TcxCustomDataField::ReleaseValueDef()
{
    if (!m_valueDef) return;
    TcxValueDef* def = m_valueDef;
    m_valueDef = nullptr;
    def->Owner()->FreeValueDef(def);
}

void TcxCustomDataField::ChangeValueTypeClass(TcxValueTypeClass valueType)
{
    // A referencing field keeps no type of its own, so the call is ignored. The same type is also
    // ignored, which avoids freeing and recreating the def for nothing.
    if (m_reference || valueType == m_valueType) return;
    BeginRecreate();
    m_valueType = valueType;
    EndRecreate();
}

void TcxCustomDataField::ChangeTextStored(bool value)
{
    // The same guards apply as for the value type. The def is recreated so that it picks up the
    // new text flag.
    if (m_reference || value == m_textStored) return;
    BeginRecreate();
    m_textStored = value;
    EndRecreate();
}

// This only recounts the internal fields. The field is not moved, so its place in the list stays
// as it was.
void TcxCustomDataField::ChangeIsInternal(bool value)
{
    m_internal = value;
    if (m_list) m_list->RecountInternal();
}

void TcxCustomDataField::MoveToPosition(int index)
{
    if (m_list) m_list->MoveField(this, index);
}

// Links to the end of field's chain rather than to field itself. Example: if B references C,
// linking A to B stores C. Passing nullptr unlinks, and the field then has no type until one is
// set again.
void TcxCustomDataField::LinkToReferenceField(TcxCustomDataField* field)
{
    if (field == m_reference) return;
    TcxCustomDataField* end = field ? field->ChainEnd() : nullptr;
    if (end == this) return;  // the chain would loop back
    // A field that held its own def drops it, and its type with it, before it starts referencing
    // another field.
    if (!m_reference) ChangeValueTypeClass(nullptr);
    m_reference = end;
}

// ---- field list -------------------------------------------------------------------------------------------

TcxCustomDataFieldList::TcxCustomDataFieldList(TcxCustomDataController* controller) : m_controller(controller) {}

// Clearing goes through RemoveField for each field, so references are handed over and the
// controller hears of every removal.
TcxCustomDataFieldList::~TcxCustomDataFieldList() { ClearFields(); }

void TcxCustomDataFieldList::ComponentRemoved(platform::TComponent* component)
{
    for (const auto& field : m_items) field->ComponentRemoved(component);
}

// Returns the first field whose Item() matches, or nullptr.
TcxCustomDataField* TcxCustomDataFieldList::FieldByItem(const TObject* item) const
{
    for (const auto& field : m_items)
        if (field->Item() == item) return field.get();
    return nullptr;
}

int TcxCustomDataFieldList::IndexOf(const TcxCustomDataField* field) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == field) return int(i);
    return -1;
}

TcxCustomDataField* TcxCustomDataFieldList::AddField(std::unique_ptr<TcxCustomDataField> field)
{
    TcxCustomDataField* f = field.get();
    // The qualified call reads the base flag, as RecountInternal does. Item fields are kept ahead
    // of internal ones. Example: with 3 fields of which 1 is internal, a new item field goes in at
    // 3 - 1 = 2, just before the internal field.
    if (f->TcxCustomDataField::IsInternal())
        m_items.push_back(std::move(field));
    else
        m_items.insert(m_items.begin() + (FieldCount() - m_internalCount), std::move(field));
    RecountInternal();
    return f;
}

// The first other field that references the removed one inherits its def, and every further
// referencing field relinks to that heir. Example: if B and C reference A, removing A gives A's
// def to B, and C then references B.
void TcxCustomDataFieldList::HandOverReferences(TcxCustomDataField* field)
{
    TcxCustomDataField* heir = nullptr;
    for (const auto& other : m_items) {
        if (other.get() == field || other->ReferenceField() != field) continue;
        if (!heir) {
            heir = other.get();
            heir->TakeOverValueDef(field);
        } else {
            other->LinkToReferenceField(heir);
        }
    }
}

// The order of steps matters. References are handed over while the field still holds its def. The
// field is then taken out of the vector but kept alive in owned while the controller is told. Its
// remaining def is freed last; after a handover that def is null.
void TcxCustomDataFieldList::RemoveField(TcxCustomDataField* field)
{
    const int index = IndexOf(field);
    if (index < 0) return;
    m_fieldDestroyed = true;
    HandOverReferences(field);
    std::unique_ptr<TcxCustomDataField> owned = std::move(m_items[std::size_t(index)]);
    m_items.erase(m_items.begin() + index);
    if (m_controller) m_controller->FieldRemoved(field);
    RecountInternal();
    owned->ReleaseValueDef();
}

// Fields are removed from the back, so IndexOf finds each one at the last position.
void TcxCustomDataFieldList::ClearFields()
{
    while (!m_items.empty()) RemoveField(m_items.back().get());
}

void TcxCustomDataFieldList::RecountInternal()
{
    // Counted by the field's own flag: a kind of field may answer IsInternal() by how its values
    // are read, which says nothing of whether it stands for an item.
    m_internalCount = int(std::count_if(m_items.begin(), m_items.end(), [](const auto& f) { return f->TcxCustomDataField::IsInternal(); }));
}

// The target must be an existing index, otherwise nothing happens. Example: in four fields, moving
// index 0 to 2 erases it, then inserts it so that it ends at index 2.
void TcxCustomDataFieldList::MoveField(TcxCustomDataField* field, int index)
{
    const int from = IndexOf(field);
    if (from < 0 || index < 0 || index >= FieldCount() || from == index) return;
    std::unique_ptr<TcxCustomDataField> owned = std::move(m_items[std::size_t(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + index, std::move(owned));
}

// ---- detail objects -------------------------------------------------------------------------------------

bool TcxDetailObject::HasLinkObject(int relationIndex) const
{
    // A relationIndex of -1 asks whether any info slot holds a link object.
    if (relationIndex == -1)
        return std::any_of(InfoObjects.begin(), InfoObjects.end(), [](const auto& info) { return info && info->LinkObject; });
    return LinkObjectAt(relationIndex) != nullptr;
}

TObject* TcxDetailObject::LinkObjectAt(int relationIndex) const
{
    // Out-of-range indexes and empty info slots both give nullptr.
    if (relationIndex < 0 || relationIndex >= int(InfoObjects.size())) return nullptr;
    const auto& info = InfoObjects[std::size_t(relationIndex)];
    return info ? info->LinkObject.get() : nullptr;
}

// The vector grows so that it can hold the index, and an empty slot gets a new info object. Any
// link object stored there before is freed when it is replaced.
void TcxDetailObject::StoreLinkObject(int relationIndex, std::unique_ptr<TObject> link)
{
    if (relationIndex >= int(InfoObjects.size())) InfoObjects.resize(std::size_t(relationIndex) + 1);
    auto& info = InfoObjects[std::size_t(relationIndex)];
    if (!info) info = std::make_unique<TcxDetailInfoObject>();
    info->LinkObject = std::move(link);
}

// A relationIndex of -1 resets every slot. The whole info object is freed, not just its link, and
// the vector keeps its size. The result is true only when a freed slot held a link.
bool TcxDetailObject::ClearLinkObjects(int relationIndex)
{
    bool freed = false;
    for (std::size_t i = 0; i < InfoObjects.size(); ++i) {
        if (relationIndex != -1 && int(i) != relationIndex) continue;
        if (InfoObjects[i]) {
            freed = freed || InfoObjects[i]->LinkObject != nullptr;
            InfoObjects[i].reset();
        }
    }
    return freed;
}

// ---- relations ------------------------------------------------------------------------------------------------

TcxCustomDataRelation::TcxCustomDataRelation(TcxCustomDataRelationList* list, TObject* item) : m_item(item), m_list(list) {}

// The detail is detached only while it still names this relation as its master.
TcxCustomDataRelation::~TcxCustomDataRelation()
{
    // A relation's detail controller no longer has a master.
    if (m_detail && m_detail->MasterRelation() == this) m_detail->DetachFromMaster();
}

int TcxCustomDataRelation::Index() const { return m_list ? m_list->IndexOf(this) : -1; }

TcxCustomDataRelationList::TcxCustomDataRelationList(TcxCustomDataController* controller) : m_controller(controller) {}

// The lock is raised and never lowered, so any Update reached while relations are destroyed
// returns at once.
TcxCustomDataRelationList::~TcxCustomDataRelationList()
{
    ++m_lockCount;
    while (!m_items.empty()) m_items.pop_back();
}

TcxCustomDataRelation* TcxCustomDataRelationList::RelationByItem(const TObject* item) const
{
    for (const auto& r : m_items)
        if (r->Item() == item) return r.get();
    return nullptr;
}

int TcxCustomDataRelationList::IndexOf(const TcxCustomDataRelation* relation) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == relation) return int(i);
    return -1;
}

TcxCustomDataRelation* TcxCustomDataRelationList::AddRelation(TObject* item)
{
    // The controller's relation class creates the relation. Update then makes the detail field
    // when the first relation is added, and clears links otherwise.
    m_items.push_back(m_controller->DataRelationClass()->Create(this, item));
    TcxCustomDataRelation* relation = m_items.back().get();
    Update(relation);
    return relation;
}

void TcxCustomDataRelationList::RemoveRelation(TcxCustomDataRelation* relation)
{
    const int index = IndexOf(relation);
    if (index < 0) return;
    // The details are detached by index before the erase shifts the later relations down.
    m_controller->DetachDetailsOfRelation(index);
    std::unique_ptr<TcxCustomDataRelation> owned = std::move(m_items[std::size_t(index)]);
    m_items.erase(m_items.begin() + index);
    owned.reset();
    // After the last relation goes, the detail field is removed. Otherwise every record's links
    // are cleared.
    Update(nullptr);
}

// The lock stops each removal from running its own Update. The guard lowers the lock even if a
// removal throws, and one Update then runs for the whole clear.
void TcxCustomDataRelationList::ClearRelations()
{
    {
        ++m_lockCount;
        const auto unlock = qScopeGuard([this] { --m_lockCount; });
        while (!m_items.empty()) RemoveRelation(m_items.back().get());
    }
    Update(nullptr);
}

// There are three cases. With no relations, the detail field is removed. With relations and a
// field, every stored record's links are cleared. With relations but no field, an internal field
// of object type is added to hold each record's detail object. On an exception,
// EndUpdateAfterFailure runs in place of EndUpdate.
void TcxCustomDataRelationList::Update(TcxCustomDataRelation* relation)
{
    if (m_lockCount > 0) return;
    TcxCustomDataController& c = *m_controller;
    c.BeginUpdate();
    auto endOnFailure = qScopeGuard([&] { c.EndUpdateAfterFailure(); });
    if (m_items.empty()) {
        if (m_detailField) {
            TcxCustomDataField* field = m_detailField;
            // The member is cleared before the removal, so FieldRemoved does not meet the field as
            // the detail field.
            m_detailField = nullptr;
            c.Fields().RemoveField(field);
        }
    } else if (m_detailField) {
        for (int r = 0; r < c.StoredRecordCount(); ++r) ClearDetailLinks(r, -1);
    } else {
        TcxCustomDataField* field = c.AddInternalDataField();
        field->ChangeValueTypeClass(TcxObjectValueType::Instance());
        m_detailField = field;
    }
    c.RelationListChanged(relation);
    endOnFailure.dismiss();
    c.EndUpdate();
}

// A record's detail object is stored as its address in a 64-bit integer. A record with no field,
// no def, a Null or Empty value, or a stored 0 gives nullptr.
TcxDetailObject* TcxCustomDataRelationList::ReadDetailObject(int recordIndex) const
{
    if (!m_detailField || !m_detailField->EffectiveValueDef()) return nullptr;
    const Variant v = m_controller->DataStorage().StoredValue(recordIndex, m_detailField->EffectiveValueDef());
    if (v.IsNull() || v.IsEmpty()) return nullptr;
    return reinterpret_cast<TcxDetailObject*>(static_cast<std::intptr_t>(v.ToInt64()));
}

// This expects m_detailField to be set.
void TcxCustomDataRelationList::DropDetailObject(int recordIndex)
{
    // Storing 0 frees the object the slot held.
    m_controller->DataStorage().StoreValueAt(recordIndex, m_detailField->EffectiveValueDef(), Variant(0LL));
}

// Gets or creates the record's detail object from the pattern controller's relations. If any
// pattern relation has a detail controller, the object is created when missing, its InfoObjects
// are grown (never shrunk) to the relation count, and its active index is kept valid. Otherwise
// any object is taken apart and dropped.
TcxDetailObject* TcxCustomDataRelationList::DetailObjectOf(int recordIndex)
{
    TcxCustomDataController& c = *m_controller;
    c.ValidateRecordIndex(recordIndex);
    if (!m_detailField) return nullptr;
    TcxDetailObject* detail = ReadDetailObject(recordIndex);
    TcxCustomDataController* pattern = c.PatternDataController();
    int relationCount = 0;
    bool anyDetail = false;
    if (pattern && pattern->HasRelations()) {
        TcxCustomDataRelationList& relations = pattern->Relations();
        relationCount = relations.RelationCount();
        for (int i = 0; i < relationCount; ++i) anyDetail = anyDetail || relations.RelationAt(i)->DetailDataController();
    }
    if (anyDetail) {
        if (!detail) {
            auto created = std::make_unique<TcxDetailObject>();
            created->ActiveRelationIndex = c.DefaultActiveRelationIndex();
            detail = created.get();
            // The store now owns the object through its address, and storing 0 later frees it.
            c.DataStorage().StoreValueAt(recordIndex, m_detailField->EffectiveValueDef(),
                                         Variant(static_cast<long long>(reinterpret_cast<std::intptr_t>(created.release()))));
        }
        if (int(detail->InfoObjects.size()) < relationCount) detail->InfoObjects.resize(std::size_t(relationCount));
        if (relationCount == 0) {
            detail->ActiveRelationIndex = -1;
        } else {
            // Example: with 3 relations and an active index of 5, the index becomes 2. If relation
            // 2 has no detail controller but relation 1 does, the scan from 0 picks 1.
            detail->ActiveRelationIndex = std::clamp(detail->ActiveRelationIndex, 0, relationCount - 1);
            TcxCustomDataRelationList& relations = pattern->Relations();
            if (!relations.RelationAt(detail->ActiveRelationIndex)->DetailDataController())
                for (int i = 0; i < relationCount; ++i)
                    if (relations.RelationAt(i)->DetailDataController()) {
                        detail->ActiveRelationIndex = i;
                        break;
                    }
        }
        return detail;
    }
    // Before the slot is cleared, each linked detail controller is cut from its master.
    if (detail) {
        for (std::size_t i = 0; i < detail->InfoObjects.size(); ++i)
            if (TObject* link = detail->LinkObjectAt(int(i)))
                if (TcxCustomDataController* d = c.DetailControllerOf(link)) d->DropMasterRelation();
        DropDetailObject(recordIndex);
    }
    return nullptr;
}

// A relationIndex of -1 means any relation. A record with no detail object gives false.
bool TcxCustomDataRelationList::HasDetailLink(int recordIndex, int relationIndex) const
{
    const TcxDetailObject* detail = ReadDetailObject(recordIndex);
    return detail && detail->HasLinkObject(relationIndex);
}

// A relationIndex of -1 clears all relations. The result is false when the record has no detail
// object or no link was freed.
bool TcxCustomDataRelationList::ClearDetailLinks(int recordIndex, int relationIndex)
{
    TcxDetailObject* detail = ReadDetailObject(recordIndex);
    return detail && detail->ClearLinkObjects(relationIndex);
}

// The detail field pointer is cleared if it is this field, and every relation is told of the
// removal.
void TcxCustomDataRelationList::FieldRemoved(TcxCustomDataField* field)
{
    if (field == m_detailField) m_detailField = nullptr;
    for (const auto& r : m_items) r->DataFieldRemoved(field);
}

}  // namespace cx
