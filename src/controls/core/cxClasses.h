// The small object model of the control library: the class registries the editor units register
// into, persistents and collections owned by another object, object lists, the width
// distributor of grid-like editors, object links (weak references that clear when the object
// goes), the free notificator, message hooks and the localized resource-string lookup.
#pragma once

#include "controls/core/dxCore.h"

#include "platform/Classes.h"
#include "platform/UnitInit.h"

#include <QEvent>

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace cx {

using platform::TCollection;
using platform::TCollectionItem;
using platform::TComponent;
using platform::TNotifyEvent;
using platform::TObject;
using platform::TPersistent;

// ---- localized resource strings -------------------------------------------------------------

enum class TcxLocalizerLookupMode { Off, ByText, ByAddress };

// The text of a resource string: a localizer's replacement when its lists hold the string (by
// text or by address, as its mode says), else the string's own text through the message
// catalogue.
QString LoadLocalizedString(const TResStringRec& resString);
// Installs a localizer's parallel lists (keys, with the resource strings as objects in address
// mode, and replacement texts) and its mode.
void SetResourceStringsLocalizer(std::unique_ptr<platform::TStringList> keys,
                                 std::unique_ptr<platform::TStringList> replacements, TcxLocalizerLookupMode mode);
void ClearResourceStringsLocalizer();  // mode off, lists freed

// ---- persistents, components, collections ---------------------------------------------------

// The runtime's interface root without reference counting: interfaces are abstract classes
// here, and a query is a dynamic_cast (Supports).
class TcxIUnknownObject : public TObject {
    PLATFORM_CLASS(TcxIUnknownObject, TObject)
};

template <class I, class T>
I* Supports(T* object)
{
    return dynamic_cast<I*>(object);
}

class TcxInterfacedPersistent : public TPersistent {
public:
    // Create(owner) is CreateOwned.
    using TClass = platform::TClassWithCreate<TPersistent::TClass, std::unique_ptr<TcxInterfacedPersistent>(TPersistent*)>;
    PLATFORM_CLASS(TcxInterfacedPersistent, TPersistent)

public:
    explicit TcxInterfacedPersistent(TPersistent* owner) : m_owner(owner) {}
    TPersistent* Owner() const { return m_owner; }
    TPersistent* GetOwner() const override { return m_owner; }

private:
    TPersistent* m_owner;
};

// A component that remembers up to three components it depends on (at design time) and clears
// the object links that point at it before it goes.
class TcxComponent : public TComponent {
    PLATFORM_CLASS(TcxComponent, TComponent)
public:
    explicit TcxComponent(TComponent* owner = nullptr) : TComponent(owner) {}
    ~TcxComponent() override;

    TComponent* DesignLink(int index) const { return m_designLinks[index]; }  // 0..2
    void Loaded() override;
    void BeforeDestruction() override;

protected:
    // A descendant adds the components it depends on.
    virtual void CollectLinkedComponents(platform::TList<TComponent>& list) {}
    void UpdateDesignLinks();
    void Notification(TComponent* component, platform::TOperation operation) override;

private:
    void SetDesignLink(int index, TComponent* component);
    TComponent* m_designLinks[3] = {nullptr, nullptr, nullptr};
};

class TcxInterfacedCollectionItem : public TCollectionItem {
    PLATFORM_CLASS(TcxInterfacedCollectionItem, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
};

class TcxOwnedInterfacedCollection;
using TcxCollectionItemCompareEvent =
    std::function<int(TcxOwnedInterfacedCollection* collection, TCollectionItem* item1, TCollectionItem* item2)>;
using TcxCollectionItemsChangedEvent =
    std::function<void(TcxOwnedInterfacedCollection* collection, TCollectionItem* item)>;

enum TcxCollectionStateBit : unsigned { cxcsDestroying = 1, cxcsUpdating = 2, cxcsSorting = 4 };

// A collection owned by a persistent that can keep its items sorted and reports each change.
class TcxOwnedInterfacedCollection : public TCollection {
    PLATFORM_CLASS(TcxOwnedInterfacedCollection, TCollection)
public:
    TcxOwnedInterfacedCollection(TPersistent* owner, const TCollectionItem::TClass* itemClass);
    ~TcxOwnedInterfacedCollection() override;

    bool KeepSorted() const { return m_keepSorted; }
    void SetKeepSorted(bool value) { m_keepSorted = value; }
    unsigned StateBits() const { return m_state; }
    bool BeingDestroyed() const { return m_state & cxcsDestroying; }

    TcxCollectionItemCompareEvent OnItemCompare;
    TcxCollectionItemsChangedEvent OnItemsChanged;

protected:
    // The order of their indexes: -1, 0 or 1.
    virtual int CompareTwoItems(TCollectionItem* item1, TCollectionItem* item2);
    void Update(TCollectionItem* item) override;
    void ReorderSorted();

private:
    bool m_keepSorted = false;
    unsigned m_state = 0;
};

// A string list sorted by its own compare of two indexes when one is set.
class TcxStringList : public platform::TStringList {
    PLATFORM_CLASS(TcxStringList, platform::TStringList)
public:
    using TCompare = std::function<int(const TcxStringList& list, int index1, int index2)>;
    void SetCompare(TCompare compare) { m_compare = std::move(compare); }
    void Sort() override;

private:
    TCompare m_compare;
};

// A list of objects that owns them when created owning (CreateOwning(true)).
template <class T>
struct TcxObjectListHolder {
    bool Frees = false;
    void operator()(T* p) const
    {
        if (Frees) delete p;
    }
};

template <class T = TObject>
class TcxObjectList : public platform::TListStorage<std::unique_ptr<T, TcxObjectListHolder<T>>> {
public:
    explicit TcxObjectList(bool freesObjects = false) : m_freesObjects(freesObjects) {}
    ~TcxObjectList() { this->Clear(); }
    TcxObjectList(const TcxObjectList&) = delete;
    TcxObjectList& operator=(const TcxObjectList&) = delete;

    bool FreesObjects() const { return m_freesObjects; }
    T* ItemAt(int index) const { this->Check(index); return this->m_items[index].get(); }
    // An owning list takes the object.
    int Add(T* item)
    {
        this->m_items.emplace_back(item, TcxObjectListHolder<T>{m_freesObjects});
        return this->Count() - 1;
    }
    int Add(std::unique_ptr<T> item) { return Add(item.release()); }

private:
    bool m_freesObjects;
};

// ---- class registries -----------------------------------------------------------------------

using TClassRef = const TObject::TClass*;

class TcxRegisteredClassListItemData : public TObject {
public:
    TcxRegisteredClassListItemData(TClassRef keyClass, TClassRef valueClass) : KeyClass(keyClass), ValueClass(valueClass) {}
    TClassRef KeyClass;
    TClassRef ValueClass;
};

// Pairs of an item class and the class registered for it. Searching from the end, a class finds
// the pair of its most specific registered ancestor.
class TcxRegisteredClassList : public TObject {
    PLATFORM_CLASS(TcxRegisteredClassList, TObject)
public:
    // The caller presets index to -1. True with the pair of the class or its nearest ancestor;
    // false with the lowest pair of a descendant, if any (index stays -1 otherwise).
    virtual bool LocateClass(TClassRef cls, int& index) const;
    virtual void RegisterPair(TClassRef itemClass, TClassRef registeredClass);
    // Removes every pair of exactly these two.
    virtual void UnregisterPair(TClassRef itemClass, TClassRef registeredClass);
    int ItemCount() const { return m_pairs.Count(); }
    const TcxRegisteredClassListItemData* Pairs(int index) const { return m_pairs[index]; }
    // The class registered for cls or its nearest registered ancestor; nullptr when none.
    TClassRef FindClass(TClassRef cls) const;

private:
    platform::TObjectList<TcxRegisteredClassListItemData> m_pairs;
};

class TcxRegisteredClasses;

// The entries of a TcxRegisteredClasses: descriptions with the classes as objects.
class TcxRegisteredClassesStringList : public platform::TStringList {
public:
    explicit TcxRegisteredClassesStringList(TcxRegisteredClasses& registry) : m_registry(registry) {}
    TcxRegisteredClasses& Registry() const { return m_registry; }

private:
    TcxRegisteredClasses& m_registry;
};

// Classes with descriptions "display name|hint"; each class at most once.
class TcxRegisteredClasses : public TObject {
    PLATFORM_CLASS(TcxRegisteredClasses, TObject)
public:
    // CreateRegistering(true) also registers each added class for streaming.
    explicit TcxRegisteredClasses(bool alsoRegisterForStreaming = false);

    void RegisterEntry(TClassRef cls, const QString& description);
    void UnregisterEntry(TClassRef cls);  // leaves the streaming registry alone
    void ChangeSorted(bool keepSorted);
    bool KeepSorted() const { return m_keepSorted; }
    int Count() const { return m_entries.Count(); }
    TClassRef Items(int index) const { return static_cast<TClassRef>(m_entries.Objects(index)); }
    int IndexOfClass(TClassRef cls) const { return m_entries.IndexOfObject(cls); }
    QString GetDescription(int index) const;  // the display-name part
    const TcxRegisteredClassesStringList& Entries() const { return m_entries; }

protected:
    // Case-insensitive order of the display names.
    virtual int CompareEntries(const QString& a, const QString& b) const;
    virtual void SortEntries();

private:
    bool m_alsoRegisterForStreaming;
    bool m_keepSorted = false;
    TcxRegisteredClassesStringList m_entries;
};

// ---- width distribution ---------------------------------------------------------------------

class TcxAutoWidthItem : public TObject {
public:
    int MinimumWidth = 0;
    int NaturalWidth = 0;
    bool IsFixed = false;
    int ResultWidth = -1;  // set by DistributeWidth
};

// Shares SpaceToFill among the items in proportion to their natural widths; fixed items keep
// theirs, and an item whose share would fall to its minimum is pinned there first.
class TcxAutoWidthObject : public TObject {
public:
    explicit TcxAutoWidthObject(int expectedCount = 0);  // CreateWithCapacity
    TcxAutoWidthItem* AddWidthItem();
    TcxAutoWidthItem* ItemAt(int index) const { return m_items[index]; }
    int Count() const { return m_items.Count(); }
    int Width() const;  // the sum of the natural widths
    int SpaceToFill = 0;
    void DistributeWidth();

private:
    platform::TObjectList<TcxAutoWidthItem> m_items;
};

// ---- object links ---------------------------------------------------------------------------

// A weak link to an object that may be destroyed during a call: Target turns nullptr when the
// object clears its links as it goes. Freed with RemoveObjectLink (or by its owner).
class TcxObjectLink : public TObject {
public:
    explicit TcxObjectLink(TObject* target);
    ~TcxObjectLink() override;
    TcxObjectLink(const TcxObjectLink&) = delete;
    TcxObjectLink& operator=(const TcxObjectLink&) = delete;
    TObject* Target() const { return m_target; }

private:
    friend void ClearObjectLinks(const TObject* object);
    TObject* m_target;
};

// nullptr for no object.
std::unique_ptr<TcxObjectLink> AddObjectLink(TObject* object);
void RemoveObjectLink(std::unique_ptr<TcxObjectLink>& link);
// Every live link to the object loses its target. Objects that may be linked call it as they go.
void ClearObjectLinks(const TObject* object);
int ObjectLinkCount();  // the live links

// ---- free notificator -----------------------------------------------------------------------

using TcxComponentFreedEvent = std::function<void(TObject* sender, TComponent* component)>;

class TcxFreeNotificator : public TComponent {
    PLATFORM_CLASS(TcxFreeNotificator, TComponent)
public:
    explicit TcxFreeNotificator(TComponent* owner = nullptr) : TComponent(owner) {}
    void WatchComponent(TComponent* component);
    void UnwatchComponent(TComponent* component);
    TcxComponentFreedEvent OnComponentFreed;

protected:
    void Notification(TComponent* component, platform::TOperation operation) override;
};

// ---- helpers --------------------------------------------------------------------------------

inline void FireNotifyEvent(TObject* sender, const TNotifyEvent& event)
{
    if (event) event(sender);
}
inline TPersistent* OwnerOfPersistent(const TPersistent* persistent) { return persistent ? persistent->GetOwner() : nullptr; }
// The byte length of the character at a 1-based position of a text in the default ANSI code page
// (UTF-8): 1 to 4, 1 for a stray byte, 0 outside the text.
int CharSizeAt(const QByteArray& text, int position);

// Hooks see the events of the calling thread's objects before they are delivered; a procedure
// that returns true swallows the event.
enum class TcxHookKind { Mouse, Keyboard, GetMessage };
using TcxHookProc = std::function<bool(QObject* target, QEvent* event)>;
using TcxMessageHook = std::unique_ptr<QObject>;
void SetMessageHook(TcxMessageHook& hook, TcxHookKind kind, TcxHookProc proc);
void RemoveMessageHook(TcxMessageHook& hook);

// Registers the library's component group (nothing to do here); finalization frees the
// localizer lists.
platform::TUnitInitialization cxClassesUnit();

}  // namespace cx
