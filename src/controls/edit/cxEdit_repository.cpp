// Repository items and the repository.
#include "controls/edit/cxEdit_Repository.h"

#include "platform/ComponentStreams.h"

#include <algorithm>

namespace cx {

using platform::TComponent;
using platform::TFiler;

// ---- repository item ------------------------------------------------------------------------

TcxEditRepositoryItem::TcxEditRepositoryItem(TComponent* owner) : TComponent(owner) {}

// The listeners are told from a copy, newest first, so one may unsubscribe while it is told; the
// item then leaves its repository and unhooks its properties' owner-changed handler before they
// are destroyed, so their destruction cannot call back into this item.
TcxEditRepositoryItem::~TcxEditRepositoryItem()
{
    const std::vector<IcxRepositoryItemSubscriber*> listeners = m_listeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) (*it)->RepositoryItemDropped(this);
    m_listeners.clear();
    SetRepository(nullptr);
    if (m_properties) m_properties->SetOwnerChangedHandler(nullptr);
    m_properties.reset();
}

// The properties are made on first use, even through a const call, and each owner change they
// report goes to NotifyPropertiesChanged; DefineProperties calls this too, so streaming an item
// makes its properties.
TcxCustomEditProperties& TcxEditRepositoryItem::Properties() const
{
    if (!m_properties) {
        auto* self = const_cast<TcxEditRepositoryItem*>(this);
        m_properties = PropertiesClass()->CreateProperties(self);
        m_properties->SetOwnerChangedHandler([self](platform::TObject*) { self->NotifyPropertiesChanged(); });
    }
    return *m_properties;
}

void TcxEditRepositoryItem::NotifyPropertiesChanged()
{
    // A listener may remove itself or another one while it is told.
    const std::vector<IcxRepositoryItemSubscriber*> listeners = m_listeners;
    // Listeners are told newest first, and only those still in the live list, so one removed by an
    // earlier listener during this pass is skipped.
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
        if (std::find(m_listeners.begin(), m_listeners.end(), *it) != m_listeners.end())
            (*it)->RepositoryItemPropertiesChanged(this);
}

void TcxEditRepositoryItem::AddListener(IcxRepositoryItemSubscriber* listener)
{
    // A null or already present listener is ignored, so each listener is told at most once per
    // notice.
    if (!listener || std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) return;
    m_listeners.push_back(listener);
}

void TcxEditRepositoryItem::RemoveListener(IcxRepositoryItemSubscriber* listener) { std::erase(m_listeners, listener); }

void TcxEditRepositoryItem::SetRepository(TcxEditRepository* repository)
{
    // Keeps both sides in step: the item leaves the old repository's list and joins the new one;
    // the same repository again does nothing, and nullptr only detaches.
    if (repository == m_repository) return;
    if (m_repository) m_repository->RemoveItem(this);
    m_repository = repository;
    if (m_repository) m_repository->AddItem(this);
}

TComponent* TcxEditRepositoryItem::GetParentComponent() const { return m_repository; }

// For a class named TcxEditRepositoryTextItem in a repository named Repo1 the prefix is
// Repo1TextItem; a class name without the stem adds nothing, and an item with no repository gets
// only the tail.
QString TcxEditRepositoryItem::NamePrefix() const
{
    static const QString stem = QStringLiteral("TcxEditRepository");
    const QString className = ClassName();
    const int at = className.indexOf(stem);
    const QString rest = at >= 0 ? className.mid(at + stem.size()) : QString();
    return (m_repository ? m_repository->Name() : QString()) + rest;
}

void TcxEditRepositoryItem::DefineProperties(TFiler& filer)
{
    TComponent::DefineProperties(filer);
    filer.DefinePersistent(QStringLiteral("Properties"), &Properties());
}

// ---- repository -----------------------------------------------------------------------------

TcxEditRepository::~TcxEditRepository()
{
    while (!m_items.empty()) delete m_items.back();
}

TcxEditRepositoryItem* TcxEditRepository::CreateItem(TcxEditRepositoryItemClass itemClass)
{
    return CreateItemOwnedBy(itemClass, this);
}

TcxEditRepositoryItem* TcxEditRepository::CreateItemOwnedBy(TcxEditRepositoryItemClass itemClass, TComponent* owner)
{
    // The owner, not the repository, is given the new component; the repository only lists it. A
    // class that makes no repository item has its object deleted before the error is thrown.
    TComponent* made = itemClass->Create(owner);
    auto* item = dynamic_cast<TcxEditRepositoryItem*>(made);
    if (!item) {
        delete made;
        throw EcxEditError("The class of a repository item must be a repository item class");
    }
    item->SetRepository(this);
    return item;
}

void TcxEditRepository::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const
{
    // Only items owned by root are reported, so listed items that another component owns are left
    // out.
    for (TcxEditRepositoryItem* item : m_items)
        if (item->Owner() == root) proc(item);
}

void TcxEditRepository::AddItem(TcxEditRepositoryItem* item)
{
    if (std::find(m_items.begin(), m_items.end(), item) == m_items.end()) m_items.push_back(item);
}

// Each item's destructor reaches this through SetRepository(nullptr), which is how the
// repository's destructor, deleting the last item each time, empties the list.
void TcxEditRepository::RemoveItem(TcxEditRepositoryItem* item) { std::erase(m_items, item); }

}  // namespace cx
