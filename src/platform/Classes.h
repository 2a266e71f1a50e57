// The runtime's object model: TObject with class references, persistents, components with owners
// and free notification, lists, collections, string lists, streams, and the one multicast
// change notice that every unit uses to tell others about a change.
#pragma once

#include "platform/Errors.h"
#include "platform/SysUtils.h"
#include "platform/Types.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

class QFile;

namespace platform {

// ---- errors ---------------------------------------------------------------------------------

class EListError : public Exception { public: using Exception::Exception; };
class EStringListError : public Exception { public: using Exception::Exception; };
class EComponentError : public Exception { public: using Exception::Exception; };
class EClassNotFound : public Exception { public: using Exception::Exception; };
class EAbstractError : public Exception { public: using Exception::Exception; };
class EStreamError : public Exception { public: using Exception::Exception; };
class EReadError : public EStreamError { public: using EStreamError::EStreamError; };
class EWriteError : public EStreamError { public: using EStreamError::EStreamError; };
class EFOpenError : public EStreamError { public: using EStreamError::EStreamError; };
class EFCreateError : public EStreamError { public: using EStreamError::EStreamError; };
class EFilerError : public EStreamError { public: using EStreamError::EStreamError; };

// ---- class references -----------------------------------------------------------------------
//
// Every class referred to as a class declares PLATFORM_CLASS(T, Parent) after its nested TClass
// (when it has one). T::TClass is the descriptor type: it derives from the parent's, carries the
// name, the parent and InheritsFrom, and holds the class operations as virtual functions. A class
// that adds no operation inherits its parent's descriptor type by name. "Virtual constructors":
// a descriptor type declares CreateSignature and a virtual Create of that signature
// (TClassWithCreate below); each class's descriptor object makes that class (or raises
// EAbstractError for an abstract class).

class TObject {
public:
    class TClass {
    public:
        using CreateSignature = std::unique_ptr<TObject>();
        TClass(const char* name, const TClass* parent) : m_name(name), m_parent(parent) {}
        virtual ~TClass() = default;
        TClass(const TClass&) = delete;
        TClass& operator=(const TClass&) = delete;

        QString ClassName() const { return QString::fromLatin1(m_name); }
        const char* Name() const { return m_name; }
        const TClass* ClassParent() const { return m_parent; }
        // This class or a descendant of it (nullptr inherits from nothing).
        bool InheritsFrom(const TClass* other) const;
        virtual std::unique_ptr<TObject> Create() const;

    private:
        const char* m_name;
        const TClass* m_parent;
    };

    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;

    static const TClass* StaticClass();
    virtual const TClass* ClassType() const { return StaticClass(); }
    QString ClassName() const { return ClassType()->ClassName(); }
    bool InheritsFrom(const TClass* cls) const { return ClassType()->InheritsFrom(cls); }
};

namespace detail {

// Makes a T from what it is given where T's constructors are reachable from: this one reaches the
// public ones; PLATFORM_CLASS gives each class's descriptor one made inside the class, which
// reaches its protected constructors too.
// T, named through the arguments so that a question about making it waits for them.
template <class T, class... A>
struct TMade {
    using Type = T;
};

template <class T>
struct TPublicMaker {
    template <class... A>
    auto operator()(A&&... args) const -> decltype(new T(std::forward<A>(args)...))
    {
        return new T(std::forward<A>(args)...);
    }
};

}  // namespace detail

// The descriptor object of class T: a D (T's descriptor type) whose Create makes a T through Maker.
template <class T, class D, class Maker = detail::TPublicMaker<T>, class Sig = typename D::CreateSignature>
class TClassOf;

template <class T, class D, class Maker, class R, class... A>
class TClassOf<T, D, Maker, R(A...)> final : public D {
public:
    using D::D;
    using D::Create;  // the descriptor's other creators stay as it defines them
    R Create(A... args) const override
    {
        if constexpr (!kMakeable) {
            ((void)args, ...);
            throw EAbstractError("Cannot create an instance of the abstract class " + std::string(this->Name()));
        } else {
            std::unique_ptr<T> made(Maker{}(std::forward<A>(args)...));
            FinishMaking(*made);
            if constexpr (std::is_pointer_v<R>)
                return made.release();  // the owner given in args holds it
            else
                return made;
        }
    }

private:
    // An abstract class is never asked about its constructors (some compilers reject even the question).
    static constexpr bool kMakeable = [] {
        if constexpr (std::is_abstract_v<T>)
            return false;
        else
            return std::is_invocable_v<const Maker&, A...>;
    }();

    // A component made through its class reference is made whole too (see Create).
    static void FinishMaking(T& made)
    {
        if constexpr (requires { made.AfterConstruction(); }) made.AfterConstruction();
    }
};

// A descriptor type that adds a virtual constructor of the given signature to its parent's:
//   using TClass = TClassWithCreate<TPersistent::TClass, std::unique_ptr<TMine>(TPersistent*)>;
// or derive from it to add class operations too.
template <class ParentDescriptor, class Signature>
class TClassWithCreate;

template <class ParentDescriptor, class R, class... A>
class TClassWithCreate<ParentDescriptor, R(A...)> : public ParentDescriptor {
public:
    using CreateSignature = R(A...);
    using ParentDescriptor::ParentDescriptor;
    virtual R Create(A... args) const = 0;

protected:
    // A class is made with its own arguments: the parent's Create is for descriptors that take them
    // too and say so with a public using-declaration.
    using ParentDescriptor::Create;
};

// The descriptor's maker is defined inside the class, so that a class whose constructors are
// protected (made whole by Create alone) is made by its descriptor too.
#define PLATFORM_CLASS(T, Parent)                                                             \
public:                                                                                       \
    static const TClass* StaticClass()                                                        \
    {                                                                                         \
        constexpr auto make = []<class... A>(A&&... args)                                     \
            -> decltype(new typename ::platform::detail::TMade<T, A...>::Type(std::forward<A>(args)...)) { \
            return new typename ::platform::detail::TMade<T, A...>::Type(std::forward<A>(args)...); \
        };                                                                                    \
        static const ::platform::TClassOf<T, TClass, decltype(make)> cls(#T, Parent::StaticClass()); \
        return &cls;                                                                          \
    }                                                                                         \
    const TClass* ClassType() const override { return StaticClass(); }                        \
                                                                                              \
private:

// A class reference as one to Base or a descendant (nullptr when the class is none), with Base's
// class operations.
template <class Base>
const typename Base::TClass* ClassAs(const TObject::TClass* cls)
{
    if (!cls || !cls->InheritsFrom(Base::StaticClass())) return nullptr;
    return dynamic_cast<const typename Base::TClass*>(cls);
}

// Horizontal alignment of text in a field, a column or a cell.
enum TAlignment : int { taLeftJustify = 0, taRightJustify, taCenter };

// ---- persistent -----------------------------------------------------------------------------

// Copying between objects of different classes: Assign asks the source to AssignTo this object;
// a pair that neither side knows raises EConvertError.
class TFiler;  // ComponentStreams.h

class TPersistent : public TObject {
    PLATFORM_CLASS(TPersistent, TObject)
public:
    virtual void Assign(const TPersistent* source);
    virtual void AssignTo(TPersistent* dest) const;
    virtual TPersistent* GetOwner() const { return nullptr; }
    // The properties a component stream stores for this object (none by default).
    virtual void DefineProperties(TFiler& filer) {}
};

// The class registry used by streaming: classes found again by name.
void RegisterClass(const TPersistent::TClass* cls);
void UnRegisterClass(const TPersistent::TClass* cls);
const TPersistent::TClass* GetClass(const QString& name);  // nullptr when not registered
const TPersistent::TClass* FindClass(const QString& name);  // raises EClassNotFound

// ---- multicast change notice ----------------------------------------------------------------
//
// Listeners connect and get a Connection that disconnects when it goes. A call reaches the
// listeners connected when it starts, in order; one disconnected during the call is skipped.
// The notice may die before its connections and the other way round.
template <class... Args>
class TNotice {
    struct Slot {
        std::uint64_t Id;
        std::function<void(Args...)> Handler;
    };
    struct State {
        std::vector<Slot> Slots;
        std::uint64_t NextId = 1;
    };

public:
    class Connection {
    public:
        Connection() = default;
        Connection(Connection&& other) noexcept : m_state(std::move(other.m_state)), m_id(other.m_id) { other.m_id = 0; }
        Connection& operator=(Connection&& other) noexcept
        {
            if (this != &other) {
                Disconnect();
                m_state = std::move(other.m_state);
                m_id = other.m_id;
                other.m_id = 0;
            }
            return *this;
        }
        ~Connection() { Disconnect(); }
        void Disconnect()
        {
            if (auto state = m_state.lock()) Remove(*state, m_id);
            m_state.reset();
            m_id = 0;
        }
        bool Connected() const { return !m_state.expired() && m_id != 0; }

    private:
        friend class TNotice;
        Connection(std::weak_ptr<State> state, std::uint64_t id) : m_state(std::move(state)), m_id(id) {}
        std::weak_ptr<State> m_state;
        std::uint64_t m_id = 0;
    };

    TNotice() : m_state(std::make_shared<State>()) {}
    TNotice(const TNotice&) = delete;
    TNotice& operator=(const TNotice&) = delete;

    [[nodiscard]] Connection Connect(std::function<void(Args...)> handler)
    {
        const std::uint64_t id = m_state->NextId++;
        m_state->Slots.push_back({id, std::move(handler)});
        return Connection(m_state, id);
    }
    int Count() const { return int(m_state->Slots.size()); }
    bool Empty() const { return m_state->Slots.empty(); }

    void operator()(Args... args) const
    {
        if (m_state->Slots.empty()) return;
        auto state = m_state;  // survives a listener that destroys the notice's owner
        std::vector<std::uint64_t> ids;
        ids.reserve(state->Slots.size());
        for (const Slot& s : state->Slots) ids.push_back(s.Id);
        for (std::uint64_t id : ids) {
            for (const Slot& s : state->Slots) {
                if (s.Id != id) continue;
                auto handler = s.Handler;  // the slot may go while it runs
                handler(args...);
                break;
            }
        }
    }

private:
    static void Remove(State& state, std::uint64_t id)
    {
        std::erase_if(state.Slots, [id](const Slot& s) { return s.Id == id; });
    }
    std::shared_ptr<State> m_state;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
// The change notice most units raise: who changed.
using TChangeNotice = TNotice<TObject*>;

// ---- lists ----------------------------------------------------------------------------------

[[noreturn]] void ThrowListIndexError(int index);  // EListError

// The list operations shared by the pointer lists: indexes are checked, a bad one raises
// EListError. E is a pointer or an owning pointer.
template <class E>
class TListStorage {
public:
    int Count() const { return int(m_items.size()); }
    void Delete(int index) { Check(index); m_items.erase(m_items.begin() + index); }
    template <class P>
    int IndexOf(const P* item) const
    {
        for (int i = 0; i < Count(); ++i)
            if (Raw(m_items[i]) == item) return i;
        return -1;
    }
    // Removes the first occurrence; its former index or -1.
    template <class P>
    int Remove(const P* item)
    {
        const int i = IndexOf(item);
        if (i >= 0) Delete(i);
        return i;
    }
    void Exchange(int a, int b) { Check(a); Check(b); std::swap(m_items[a], m_items[b]); }
    void Move(int from, int to)
    {
        if (from == to) return;
        Check(from);
        Check(to);
        E item = std::move(m_items[from]);
        m_items.erase(m_items.begin() + from);
        m_items.insert(m_items.begin() + to, std::move(item));
    }
    // The last first, as the runtime frees.
    void Clear() { while (!m_items.empty()) m_items.pop_back(); }
    // Stable; compare returns <0, 0, >0.
    template <class Compare>
    void Sort(Compare compare)
    {
        std::stable_sort(m_items.begin(), m_items.end(), [&](const E& a, const E& b) { return compare(Raw(a), Raw(b)) < 0; });
    }

protected:
    void Check(int index) const { if (index < 0 || index >= Count()) ThrowListIndexError(index); }
    void CheckInsert(int index) const { if (index < 0 || index > Count()) ThrowListIndexError(index); }
    static auto Raw(const E& e)
    {
        if constexpr (std::is_pointer_v<E>) return e;
        else return e.get();
    }
    std::vector<E> m_items;
};

// A list of pointers it does not own.
template <class T>
class TList : public TListStorage<T*> {
    using Base = TListStorage<T*>;
public:
    T* Items(int index) const { this->Check(index); return this->m_items[index]; }
    T* operator[](int index) const { return Items(index); }
    void SetItems(int index, T* item) { this->Check(index); this->m_items[index] = item; }
    T* First() const { return Items(0); }
    T* Last() const { return Items(this->Count() - 1); }
    int Add(T* item) { this->m_items.push_back(item); return this->Count() - 1; }
    void Insert(int index, T* item) { this->CheckInsert(index); this->m_items.insert(this->m_items.begin() + index, item); }
    // Drops the nullptr entries.
    void Pack() { std::erase(this->m_items, nullptr); }
    void SetCapacity(int capacity) { if (capacity > 0) this->m_items.reserve(capacity); }
    auto begin() const { return this->m_items.begin(); }
    auto end() const { return this->m_items.end(); }
};

// A list that owns its objects.
template <class T>
class TObjectList : public TListStorage<std::unique_ptr<T>> {
public:
    TObjectList() = default;
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;
    ~TObjectList() { this->Clear(); }
    T* Items(int index) const { this->Check(index); return this->m_items[index].get(); }
    T* operator[](int index) const { return Items(index); }
    T* Add(std::unique_ptr<T> item) { this->m_items.push_back(std::move(item)); return this->m_items.back().get(); }
    T* Insert(int index, std::unique_ptr<T> item)
    {
        this->CheckInsert(index);
        return this->m_items.insert(this->m_items.begin() + index, std::move(item))->get();
    }
    // Takes the object out without freeing it.
    std::unique_ptr<T> Extract(int index)
    {
        this->Check(index);
        auto item = std::move(this->m_items[index]);
        this->m_items.erase(this->m_items.begin() + index);
        return item;
    }
};

// ---- components -----------------------------------------------------------------------------

enum TComponentStateFlag : unsigned { csLoading = 1, csDesigning = 2, csDestroying = 4, csReading = 8, csUpdating = 16 };
enum class TOperation { opInsert, opRemove };

// A component with an owner is owned by it: create it with `new T(owner)`, the owner frees it
// (last first) when it goes. Without an owner the caller holds it in a unique_ptr. Destroying a
// component directly also takes it out of its owner. Free notification: components that asked
// are told (Notification opRemove) when it goes.
class TComponent : public TPersistent {
public:
    // Create(owner): owned by the owner; with no owner, take the result into a unique_ptr at once.
    using TClass = TClassWithCreate<TPersistent::TClass, TComponent*(TComponent*)>;
    PLATFORM_CLASS(TComponent, TPersistent)

public:
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return m_owner; }
    TPersistent* GetOwner() const override { return m_owner; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name);  // unique among the owner's components (case-insensitive)
    // Raises EComponentError for a name SetName would refuse.
    void ValidateRename(const QString& name) const;
    int ComponentCount() const { return int(m_components.size()); }
    TComponent* Components(int index) const;
    int ComponentIndex() const;
    TComponent* FindComponent(const QString& name) const;

    // Ownership moves between owners; a component with no owner is the caller's.
    void InsertComponent(std::unique_ptr<TComponent> component);
    std::unique_ptr<TComponent> RemoveComponent(TComponent* component);
    // Frees every owned component, the last one first.
    void DestroyComponents();

    unsigned ComponentState() const { return m_state; }
    bool Designing() const { return m_state & csDesigning; }
    bool Destroying() const { return m_state & csDestroying; }
    void SetDesigning(bool value);
    // The second step of making a component, once it is whole: class hooks (the classes of its
    // parts, what it answers about itself) called here reach the descendant's overrides, which a
    // constructor cannot. Create runs it once; an override calls its parent's first.
    virtual void AfterConstruction() {}
    // Marks the component as going: called before the derived parts are torn down.
    virtual void BeforeDestruction();
    // Whether something else frees it: its owner (a control also its parent).
    virtual bool IsHeld() const { return m_owner != nullptr; }
    virtual void Loaded() { m_state &= ~csLoading; }
    void BeginLoad() { m_state |= csLoading; }
    void EndLoad() { Loaded(); }

    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    std::intptr_t Tag() const { return m_tag; }
    void SetTag(std::intptr_t tag) { m_tag = tag; }

protected:
    // Told about components inserted in or removed from the owner, and about freed components
    // this one asked to hear about.
    virtual void Notification(TComponent* component, TOperation operation);
    void SetComponentState(unsigned flags, bool on) { m_state = on ? (m_state | flags) : (m_state & ~flags); }

private:
    void Insert(TComponent* component);
    TComponent* m_owner = nullptr;
    QString m_name;
    std::vector<std::unique_ptr<TComponent>> m_components;
    std::vector<TComponent*> m_freeNotifies;  // both directions; not owned
    unsigned m_state = 0;
    std::intptr_t m_tag = 0;
};

// ---- making components whole --------------------------------------------------------------------

namespace detail {

// Reaches a protected constructor: a class whose making needs its second step keeps its
// constructors protected, so that nothing makes it but Create.
template <class T>
class TMadeWhole final : public T {
public:
    template <class... A>
    explicit TMadeWhole(A&&... args) : T(std::forward<A>(args)...)
    {
    }
};

}  // namespace detail

// Makes a component in its two steps: the constructor, then AfterConstruction. The caller holds
// the result; one with an owner or a parent must go before them (or be released to them).
template <class T, class... A>
std::unique_ptr<T> Create(A&&... args)
{
    static_assert(std::is_base_of_v<TComponent, T>, "components are made whole by Create");
    std::unique_ptr<T> made;
    if constexpr (std::is_constructible_v<T, A...>)
        made = std::make_unique<T>(std::forward<A>(args)...);
    else
        made = std::make_unique<detail::TMadeWhole<T>>(std::forward<A>(args)...);
    made->AfterConstruction();
    return made;
}

// Makes a component whole for the owner or parent among the arguments, which frees it; raises
// EInvalidOperation (and frees it) when nothing holds it.
template <class T, class... A>
T* CreateHeld(A&&... args)
{
    std::unique_ptr<T> made = Create<T>(std::forward<A>(args)...);
    if (!made->IsHeld()) throw EInvalidOperation("A component made for an owner has none");
    return made.release();
}

// ---- collections ----------------------------------------------------------------------------

class TCollection;

enum class TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

// An item is owned by the collection it is in. It joins only once it is whole: the collection
// makes it through its class reference (Add, Insert) or takes one the caller made (Add of a
// unique_ptr), then places it, gives it the next ID and tells Notify(cnAdded) and Update. Freeing an
// item that is in a collection (delete, Delete, Clear) takes it out while it is still whole.
class TCollectionItem : public TPersistent {
public:
    // Create(collection): a new item made for the collection, not yet in it.
    using TClass = TClassWithCreate<TPersistent::TClass, std::unique_ptr<TCollectionItem>(TCollection*)>;
    PLATFORM_CLASS(TCollectionItem, TPersistent)

public:
    // `collection` is the one the item is made for: a derived constructor may read its settings.
    // The item is in no collection (Collection() is nullptr, changes are not reported) until added.
    explicit TCollectionItem(TCollection* collection = nullptr);
    ~TCollectionItem() override;
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;
    // Deleting an item that is in a collection takes it out (cnExtracting, Update) before any of its
    // destructors runs.
    static void operator delete(TCollectionItem* item, std::destroying_delete_t);

    TCollection* Collection() const { return m_collection; }
    // Moves the item into another collection. nullptr takes it out: the caller then owns it; a
    // free item given to a collection is the collection's.
    void SetCollection(TCollection* collection);
    int ID() const { return m_id; }
    int Index() const;
    void SetIndex(int index);
    virtual QString DisplayName() const { return ClassName(); }
    TPersistent* GetOwner() const override;

protected:
    // Reports a change of this item (or of all items) to the collection.
    void Changed(bool allItems);

private:
    friend class TCollection;
    TCollection* m_collection = nullptr;
    int m_id = 0;
};

// Items in order; BeginUpdate/EndUpdate batch changes into one Update(nullptr). Notify is told at
// once, batched or not: cnAdded when an item has joined; cnDeleting (Delete, Clear) before
// cnExtracting, which comes while the item is still in the list.
class TCollection : public TPersistent {
    PLATFORM_CLASS(TCollection, TPersistent)
public:
    explicit TCollection(const TCollectionItem::TClass* itemClass, TPersistent* owner = nullptr);
    ~TCollection() override;

    const TCollectionItem::TClass* ItemClass() const { return m_itemClass; }
    int Count() const { return int(m_items.size()); }
    TCollectionItem* Items(int index) const;
    TCollectionItem* Add();                      // a new item of ItemClass, last
    TCollectionItem* Insert(int index);          // a new item of ItemClass at the index
    // Adds an item the caller made (of any item class), last.
    template <class T>
    T* Add(std::unique_ptr<T> item)
    {
        static_assert(std::is_base_of_v<TCollectionItem, T>, "a collection holds collection items");
        T* added = item.get();
        InsertItem(std::move(item), Count());
        return added;
    }
    void Delete(int index);
    void Clear();
    TCollectionItem* FindItemID(int id) const;
    void Assign(const TPersistent* source) override;  // a collection: cleared, then its items copied
    TPersistent* GetOwner() const override { return m_owner; }

    virtual void BeginUpdate() { ++m_updateCount; }
    virtual void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

    // Fires after every change that is not batched: the changed item, or nullptr for all.
    TNotice<TCollection*, TCollectionItem*> OnChange;

protected:
    // Called when a change is due: an item, or nullptr for the whole collection.
    virtual void Update(TCollectionItem* item);
    virtual void Notify(TCollectionItem* item, TCollectionNotification action) {}
    void Changed();

private:
    friend class TCollectionItem;
    // Places a whole item at the index (clamped), numbers it and tells.
    void InsertItem(std::unique_ptr<TCollectionItem> item, int index);
    std::unique_ptr<TCollectionItem> RemoveItem(TCollectionItem* item);
    void MoveItem(TCollectionItem* item, int index);
    std::vector<std::unique_ptr<TCollectionItem>>::iterator Find(const TCollectionItem* item);

    const TCollectionItem::TClass* m_itemClass;
    TPersistent* m_owner;
    std::vector<std::unique_ptr<TCollectionItem>> m_items;
    int m_nextId = 0;
    int m_updateCount = 0;
};

// ---- strings --------------------------------------------------------------------------------

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// A list of texts with an untyped, unowned object beside each (a class reference, a resource
// string, an item). Names and values are "name=value" lines.
class TStrings : public TPersistent {
    PLATFORM_CLASS(TStrings, TPersistent)
public:
    virtual int Count() const = 0;
    virtual QString Strings(int index) const = 0;
    virtual void SetStrings(int index, const QString& s) = 0;
    virtual void* Objects(int index) const = 0;
    virtual void SetObjects(int index, void* object) = 0;
    virtual void Insert(int index, const QString& s, void* object = nullptr) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual int Add(const QString& s) { return AddObject(s, nullptr); }
    virtual int AddObject(const QString& s, void* object);
    virtual int IndexOf(const QString& s) const;
    int IndexOfObject(const void* object) const;
    int IndexOfName(const QString& name) const;
    virtual void Exchange(int a, int b);
    virtual void Move(int from, int to);
    void AddStrings(const TStrings& other);
    void Assign(const TPersistent* source) override;
    bool Equals(const TStrings& other) const;  // same texts in the same order

    QString Names(int index) const;  // the part before the first separator, empty without one
    QString ValueFromIndex(int index) const;
    QString Values(const QString& name) const;
    // An empty value removes the line.
    void SetValues(const QString& name, const QString& value);
    QChar NameValueSeparator() const { return m_nameValueSeparator; }
    void SetNameValueSeparator(QChar c) { m_nameValueSeparator = c; }

    // Lines joined by line breaks (a final one too); setting splits at CR, LF or CR LF.
    QString Text() const;
    void SetText(const QString& text);
    // Delimited text: items quoted when they hold a blank, the quote, the delimiter or a control
    // character; reading splits at the delimiter and, unless StrictDelimiter, at blanks.
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);
    QString CommaText() const;
    void SetCommaText(const QString& text);
    QChar Delimiter() const { return m_delimiter; }
    void SetDelimiter(QChar c) { m_delimiter = c; }
    QChar QuoteChar() const { return m_quoteChar; }
    void SetQuoteChar(QChar c) { m_quoteChar = c; }
    bool StrictDelimiter() const { return m_strictDelimiter; }
    void SetStrictDelimiter(bool v) { m_strictDelimiter = v; }

    QStringList ToStringList() const;
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

protected:
    virtual void SetUpdateState(bool updating) {}
    // Text comparison used by IndexOf and sorting descendants: case-insensitive by default.
    virtual int CompareStrings(const QString& a, const QString& b) const;

private:
    int m_updateCount = 0;
    QChar m_nameValueSeparator = u'=';
    QChar m_delimiter = u',';
    QChar m_quoteChar = u'"';
    bool m_strictDelimiter = false;
};

class TStringList;
using TStringListSortCompare = std::function<int(const TStringList& list, int index1, int index2)>;

// Sorted lists keep their order on Add and Find by binary search; Duplicates rules a text that
// is already there (dupError raises EStringListError). Inserting into a sorted list raises.
class TStringList : public TStrings {
    PLATFORM_CLASS(TStringList, TStrings)
public:
    TStringList() = default;
    explicit TStringList(const QStringList& lines);

    int Count() const override { return int(m_items.size()); }
    QString Strings(int index) const override;
    const QString& operator[](int index) const;
    void SetStrings(int index, const QString& s) override;
    void* Objects(int index) const override;
    void SetObjects(int index, void* object) override;
    int AddObject(const QString& s, void* object) override;
    void Insert(int index, const QString& s, void* object = nullptr) override;
    void Delete(int index) override;
    void Clear() override;
    void Exchange(int a, int b) override;
    int IndexOf(const QString& s) const override;
    // Binary search of a sorted list: true with the index found, else false with the place
    // where it would go.
    virtual bool Find(const QString& s, int& index) const;
    virtual void Sort();
    // Stable; compare returns <0, 0, >0 for the texts at two indexes of the unsorted list.
    virtual void CustomSort(const TStringListSortCompare& compare);

    bool Sorted() const { return m_sorted; }
    void SetSorted(bool value);
    TDuplicates Duplicates() const { return m_duplicates; }
    void SetDuplicates(TDuplicates value) { m_duplicates = value; }
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool value);

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool updating) override;
    int CompareStrings(const QString& a, const QString& b) const override;
    virtual void Changed();
    virtual void Changing();

private:
    struct Item {
        QString Text;
        void* Object = nullptr;
    };
    void Check(int index) const;
    void InsertItem(int index, const QString& s, void* object);
    void ApplyOrder(const std::vector<int>& order);
    std::vector<Item> m_items;
    bool m_sorted = false;
    bool m_caseSensitive = false;
    TDuplicates m_duplicates = TDuplicates::dupIgnore;
};

// ---- streams --------------------------------------------------------------------------------

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// Read/Write move what they can and say how much; ReadBuffer/WriteBuffer move all or raise
// EReadError/EWriteError.
class TStream : public TObject {
    PLATFORM_CLASS(TStream, TObject)
public:
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
    virtual std::int64_t Size() const;
    virtual void SetSize(std::int64_t size);

    std::int64_t Position() const { return const_cast<TStream*>(this)->Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(std::int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
    std::int64_t Remaining() const { return Size() - Position(); }
    void ReadBuffer(void* buffer, std::int64_t count);
    void WriteBuffer(const void* buffer, std::int64_t count);
    // Copies count bytes from source (0: all of it from its start).
    std::int64_t CopyFrom(TStream& source, std::int64_t count);
    // Raises EReadError unless count bytes remain: a length read from the data is checked
    // against the data before anything is sized by it.
    void CheckAvailable(std::int64_t count) const;
    // count bytes, checked first (a negative count or one beyond the data raises EReadError).
    QByteArray ReadBytes(std::int64_t count);

    // Numbers in little-endian byte order, as the streams of the library store them.
    template <class T>
    T ReadValue()
    {
        static_assert(std::is_arithmetic_v<T>);
        unsigned char bytes[sizeof(T)];
        ReadBuffer(bytes, sizeof(T));
        if constexpr (std::endian::native == std::endian::big) std::reverse(std::begin(bytes), std::end(bytes));
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    template <class T>
    void WriteValue(T value)
    {
        static_assert(std::is_arithmetic_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        if constexpr (std::endian::native == std::endian::big) std::reverse(std::begin(bytes), std::end(bytes));
        WriteBuffer(bytes, sizeof(T));
    }
};

class TMemoryStream : public TStream {
    PLATFORM_CLASS(TMemoryStream, TStream)
public:
    TMemoryStream() = default;
    explicit TMemoryStream(const QByteArray& data) : m_data(data) {}
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() const override { return m_data.size(); }
    void SetSize(std::int64_t size) override;
    void Clear() { m_data.clear(); m_position = 0; }
    const QByteArray& Data() const { return m_data; }
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;

private:
    QByteArray m_data;
    std::int64_t m_position = 0;
};

enum TFileMode : unsigned {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareDenyWrite = 0x0020,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFF00,
};

// fmCreate makes or empties the file (EFCreateError); the others open an existing one
// (EFOpenError). Sharing flags are accepted and not enforced.
class TFileStream : public TStream {
    PLATFORM_CLASS(TFileStream, TStream)
public:
    TFileStream(const QString& fileName, unsigned mode);
    ~TFileStream() override;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() const override;
    void SetSize(std::int64_t size) override;
    const QString& FileName() const { return m_fileName; }

private:
    QString m_fileName;
    std::unique_ptr<QFile> m_file;
};

}  // namespace platform
