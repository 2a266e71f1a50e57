// The repository, whose items let many editors and hosts share one properties object, and the
// process-wide registries of the edit framework.
#pragma once

#include "controls/edit/cxEdit_Properties.h"

#include <functional>
#include <vector>

namespace cx {

// ---- repository -----------------------------------------------------------------------------

class TcxEditRepository;
class TcxEditRepositoryItem;

// An editor that reads a repository item's properties. {4E27D642-022B-4CD2-AB96-64C7CF9B3299}
class IcxRepositoryItemSubscriber {
public:
    virtual ~IcxRepositoryItemSubscriber() = default;
    virtual void RepositoryItemDropped(TcxEditRepositoryItem* item) = 0;
    virtual void RepositoryItemPropertiesChanged(TcxEditRepositoryItem* item) = 0;
};

// One properties object that many editors and hosts share. A change of the properties reaches
// every listener, the last registered first.
class TcxEditRepositoryItem : public platform::TComponent {
    PLATFORM_CLASS(TcxEditRepositoryItem, platform::TComponent)
public:
    explicit TcxEditRepositoryItem(platform::TComponent* owner = nullptr);
    ~TcxEditRepositoryItem() override;

    // Made from PropertiesClass on first use; owned by the item.
    TcxCustomEditProperties& Properties() const;
    void SetProperties(const TcxCustomEditProperties& value) { Properties().Assign(&value); }
    TcxEditRepository* Repository() const { return m_repository; }
    void SetRepository(TcxEditRepository* repository);
    int ListenerCount() const { return int(m_listeners.size()); }
    platform::TComponent* GetParentComponent() const;
    bool HasParent() const { return m_repository != nullptr; }

    void DefineProperties(platform::TFiler& filer) override;

    // ---- virtual operations
    virtual void NotifyPropertiesChanged();
    virtual void AddListener(IcxRepositoryItemSubscriber* listener);
    virtual TcxCustomEditPropertiesClass PropertiesClass() const { return TcxCustomEditProperties::StaticClass(); }
    // The repository's name followed by the class name after "TcxEditRepository".
    virtual QString NamePrefix() const;
    virtual void RemoveListener(IcxRepositoryItemSubscriber* listener);

private:
    std::vector<IcxRepositoryItemSubscriber*> m_listeners;  // not owned
    mutable std::unique_ptr<TcxCustomEditProperties> m_properties;
    TcxEditRepository* m_repository = nullptr;
};

using TcxEditRepositoryItemClass = const TcxEditRepositoryItem::TClass*;

// A list of repository items; each item is a component of its own owner, and the repository
// frees every item in its list, the last first, when it goes.
class TcxEditRepository : public platform::TComponent {
    PLATFORM_CLASS(TcxEditRepository, platform::TComponent)
public:
    explicit TcxEditRepository(platform::TComponent* owner = nullptr) : platform::TComponent(owner) {}
    ~TcxEditRepository() override;

    int Count() const { return int(m_items.size()); }
    TcxEditRepositoryItem* Items(int index) const { return m_items.at(size_t(index)); }
    // Made with the repository as owner.
    TcxEditRepositoryItem* CreateItem(TcxEditRepositoryItemClass itemClass);
    virtual TcxEditRepositoryItem* CreateItemOwnedBy(TcxEditRepositoryItemClass itemClass,
                                                     platform::TComponent* owner);
    // The items the root owns.
    void GetChildren(const std::function<void(platform::TComponent*)>& proc, platform::TComponent* root) const;
    // An item joins and leaves through its SetRepository.
    void AddItem(TcxEditRepositoryItem* item);
    void RemoveItem(TcxEditRepositoryItem* item);

private:
    std::vector<TcxEditRepositoryItem*> m_items;  // not owned through the list
};

// ---- process-wide registries ----------------------------------------------------------------

// The properties classes of the editors, sorted by description ("ShortName|Represents ...").
TcxRegisteredClasses& EditPropertiesClassRegistry();
// Made on first use, freed by the edit unit's finalization.
TcxEditRepository& DefaultEditRepositoryInstance();
// Read by the check-box and radio-group painting; nothing changes it.
bool StandardDrawingEmulated();

}  // namespace cx
