// Master-detail relations of a controller (detail objects live in an internal field) and the
// saved record keys by which expanded details and selected rows are found again.
#pragma once

#include "controls/data/cxCustomData_Types.h"
#include "controls/data/cxVariants.h"

#include "platform/Classes.h"

#include <memory>
#include <vector>

namespace cx {

class TcxDetailInfoObject : public TObject {
public:
    std::unique_ptr<TObject> LinkObject;
    bool Flag = false;
    bool Changed = false;
};

class TcxDetailObject : public TObject {
public:
    int ActiveRelationIndex = -1;
    std::vector<std::unique_ptr<TcxDetailInfoObject>> InfoObjects;
    bool Expanded = false;

    bool HasLinkObject(int relationIndex) const;
    TObject* LinkObjectAt(int relationIndex) const;
    // Grows the info list and creates the info object on first use.
    void StoreLinkObject(int relationIndex, std::unique_ptr<TObject> link);
    // -1: every relation. True when something was freed.
    bool ClearLinkObjects(int relationIndex);
};

class TcxCustomDataRelation : public TObject {
public:
    using TClass = platform::TClassWithCreate<TObject::TClass, std::unique_ptr<TcxCustomDataRelation>(TcxCustomDataRelationList*, TObject*)>;
    PLATFORM_CLASS(TcxCustomDataRelation, TObject)

public:
    TcxCustomDataRelation(TcxCustomDataRelationList* list, TObject* item);  // CreateInList
    ~TcxCustomDataRelation() override;
    TcxCustomDataRelation(const TcxCustomDataRelation&) = delete;
    TcxCustomDataRelation& operator=(const TcxCustomDataRelation&) = delete;

    virtual void DataFieldRemoved(TcxCustomDataField* field) {}
    virtual void RelationChanged() {}

    TcxCustomDataController* DetailDataController() const { return m_detail; }
    void SetDetailDataController(TcxCustomDataController* controller) { m_detail = controller; }
    TObject* Item() const { return m_item; }
    TcxCustomDataRelationList* RelationList() const { return m_list; }
    int Index() const;

private:
    TcxCustomDataController* m_detail = nullptr;
    TObject* m_item;
    TcxCustomDataRelationList* m_list;
};

class TcxCustomDataRelationList : public TObject {
public:
    explicit TcxCustomDataRelationList(TcxCustomDataController* controller);
    ~TcxCustomDataRelationList() override;
    TcxCustomDataRelationList(const TcxCustomDataRelationList&) = delete;
    TcxCustomDataRelationList& operator=(const TcxCustomDataRelationList&) = delete;

    TcxCustomDataController* DataController() const { return m_controller; }
    int RelationCount() const { return int(m_items.size()); }
    TcxCustomDataRelation* RelationAt(int index) const { return m_items.at(std::size_t(index)).get(); }
    TcxCustomDataRelation* RelationByItem(const TObject* item) const;
    int IndexOf(const TcxCustomDataRelation* relation) const;
    // A relation of the controller's DataRelationClass for the item, added to the list.
    TcxCustomDataRelation* AddRelation(TObject* item);
    void RemoveRelation(TcxCustomDataRelation* relation);
    void ClearRelations();
    TcxCustomDataField* DetailField() const { return m_detailField; }
    // Get or create, normalized against the pattern's relations; nullptr when none applies.
    TcxDetailObject* DetailObjectOf(int recordIndex);
    TcxDetailObject* ReadDetailObject(int recordIndex) const;
    bool HasDetailLink(int recordIndex, int relationIndex) const;
    bool ClearDetailLinks(int recordIndex, int relationIndex);
    void FieldRemoved(TcxCustomDataField* field);
    // A relation was added, removed or changed (nullptr: the list): the detail field follows and
    // the controller hears of it; nothing while the list is being cleared.
    void Update(TcxCustomDataRelation* relation);

private:
    void DropDetailObject(int recordIndex);
    TcxCustomDataController* m_controller;
    TcxCustomDataField* m_detailField = nullptr;
    std::vector<std::unique_ptr<TcxCustomDataRelation>> m_items;
    int m_lockCount = 0;
};

// ---- saved record keys ------------------------------------------------------------------------------------------

class TcxKeyInfo {
public:
    virtual ~TcxKeyInfo() = default;
    Variant Key;
    bool Taken = false;  // a selected key already given to a record
};

class TcxDetailKeyInfo : public TcxKeyInfo {
public:
    int ActiveRelationIndex = -1;
    std::unique_ptr<TcxSaveObject> SubDetails;
};

class TcxSelectedKeyInfo : public TcxKeyInfo {
public:
    int SelectedIndex = 0;  // position of the entry in the selection
    int Level = 0;
};

// The saved keys of one kind; kept in key order, so a record's key is found by search.
class TcxSavedKeys : public TObject {
public:
    ~TcxSavedKeys() override = default;
    virtual void RestoreKeys() = 0;
    virtual void SaveKeys() = 0;
    virtual void ClearKeys() { m_keys.clear(); }

    void Save(TcxCustomDataController* controller);
    void Restore(TcxCustomDataController* controller);
    int Count() const { return int(m_keys.size()); }
    TcxKeyInfo& KeyInfo(int index) { return *m_keys.at(std::size_t(index)); }
    // The first saved key equal to the record's key (skipping taken ones when asked); nullptr
    // when none is.
    TcxKeyInfo* FindKey(int recordIndex, bool skipTaken = false);

protected:
    void AddKey(std::unique_ptr<TcxKeyInfo> info) { m_keys.push_back(std::move(info)); }
    TcxCustomDataController* m_controller = nullptr;
    std::vector<TcxCustomDataField*> m_keyFields;

private:
    void Order();
    std::vector<std::unique_ptr<TcxKeyInfo>> m_keys;
    bool m_ordered = false;  // every key of one comparable kind: sorted, searched by halving
    bool m_arrays = false;   // the keys are arrays (several key fields)
    std::vector<int> m_kinds;  // the kind at each key position
};

class TcxDetailKeys : public TcxSavedKeys {
public:
    void RestoreKeys() override;
    void SaveKeys() override;
};

class TcxSelectedKeys : public TcxSavedKeys {
public:
    void RestoreKeys() override;
    void SaveKeys() override;
};

class TcxSaveObject : public TObject {
public:
    TcxDetailKeys DetailKeys;
    TcxSelectedKeys SelectedKeys;
};

}  // namespace cx
