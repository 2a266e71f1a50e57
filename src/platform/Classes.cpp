/*
 * Holds the object model's base types. Class references are found by walking parent links, and a
 * registry maps class names to them. Components own their children through a vector of unique
 * pointers and swap free notifications with any other component. Collections own their items, give
 * each an ID, and report changes through OnChange unless an update is open. String lists keep text
 * and object pairs with change events, a binary search when sorted, and delimited text; streams
 * build checked reads, writes and copies on top of Read, Write and Seek.
 */
#include "platform/Classes.h"

#include <QFile>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <cstring>

namespace platform {

void ThrowListIndexError(int index)
{
    // Always throws, so callers can treat the call as the end of the path.
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// ---- class references -----------------------------------------------------------------------

bool TObject::TClass::InheritsFrom(const TClass* other) const
{
    if (!other) return false;
    // The walk starts at the class itself, so a class inherits from itself; a null other gives
    // false.
    for (const TClass* c = this; c; c = c->m_parent)
        if (c == other) return true;
    return false;
}

std::unique_ptr<TObject> TObject::TClass::Create() const
{
    // Classes that can be built override this; the base always throws EAbstractError.
    throw EAbstractError("Cannot create an instance of the abstract class " + std::string(m_name));
}

const TObject::TClass* TObject::StaticClass()
{
    // The root class reference has no parent, which ends every InheritsFrom walk.
    static const TClassOf<TObject, TClass> cls("TObject", nullptr);
    return &cls;
}

// ---- persistent and the class registry ------------------------------------------------------

void TPersistent::Assign(const TPersistent* source)
{
    // Assign hands the work to the source's AssignTo, so either side can know how to copy; a null
    // source throws.
    if (!source) throw EConvertError("Cannot assign nothing to a " + ClassName().toStdString());
    source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) const
{
    throw EConvertError("Cannot assign a " + ClassName().toStdString() + " to a " +
                        (dest ? dest->ClassName().toStdString() : std::string("nil")));
}

namespace {
std::vector<const TPersistent::TClass*>& RegisteredClasses()
{
    static std::vector<const TPersistent::TClass*> classes;
    return classes;
}
}  // namespace

void RegisterClass(const TPersistent::TClass* cls)
{
    if (!cls) return;
    // Names are matched without case, so "tfoo" clashes with "TFoo".
    const TPersistent::TClass* known = GetClass(cls->ClassName());
    // Registering the same class again does nothing; a different class under a taken name throws
    // EFilerError.
    if (known == cls) return;
    if (known) throw EFilerError("A class named " + cls->ClassName().toStdString() + " already exists");
    RegisteredClasses().push_back(cls);
}

void UnRegisterClass(const TPersistent::TClass* cls)
{
    std::erase(RegisteredClasses(), cls);
}

const TPersistent::TClass* GetClass(const QString& name)
{
    for (const TPersistent::TClass* c : RegisteredClasses())
        if (c->ClassName().compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

const TPersistent::TClass* FindClass(const QString& name)
{
    if (const TPersistent::TClass* c = GetClass(name)) return c;
    // FindClass is GetClass that throws EClassNotFound instead of returning nullptr.
    throw EClassNotFound("Class " + name.toStdString() + " not found");
}

// ---- components -----------------------------------------------------------------------------

TComponent::TComponent(TComponent* owner)
{
    // The owner's list takes ownership of the new component; its name is still empty here, so the
    // duplicate check in Insert cannot fail.
    if (owner) owner->Insert(this);
}

TComponent::~TComponent()
{
    // Skipped when the owner's DestroyComponents or a subclass destructor has already marked it.
    if (!Destroying()) BeforeDestruction();
    // Everyone that asked hears about it, and forgets it.
    while (!m_freeNotifies.empty()) {
        TComponent* other = m_freeNotifies.back();
        m_freeNotifies.pop_back();
        // The partner forgets this component before it hears of it, so it never tells back into a
        // half-destroyed object.
        std::erase(other->m_freeNotifies, this);
        other->Notification(this, TOperation::opRemove);
    }
    // Owned components go before this one leaves its owner, so they can still reach it while they
    // are destroyed.
    DestroyComponents();
    if (m_owner) {
        // RemoveComponent hands back a unique_ptr to this object, and releasing it keeps it from
        // being deleted a second time.
        auto self = m_owner->RemoveComponent(this);
        (void)self.release();  // already being destroyed
    }
}

void TComponent::BeforeDestruction()
{
    m_state |= csDestroying;
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount()) ThrowListIndexError(index);
    return m_components[index].get();
}

int TComponent::ComponentIndex() const
{
    // Found by a linear search of the owner's list; -1 without an owner.
    if (!m_owner) return -1;
    for (int i = 0; i < m_owner->ComponentCount(); ++i)
        if (m_owner->m_components[i].get() == this) return i;
    return -1;
}

TComponent* TComponent::FindComponent(const QString& name) const
{
    // An empty name never matches, so components with no name never clash.
    if (name.isEmpty()) return nullptr;
    for (const auto& c : m_components)
        if (c->m_name.compare(name, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

void TComponent::ValidateRename(const QString& name) const
{
    if (name.isEmpty()) return;
    // A name must start with a letter or '_' and hold only ASCII letters, digits and '_': "2x" and
    // "é" fail, "_x2" passes.
    bool valid = name[0].isLetter() || name[0] == u'_';
    for (QChar c : name) valid = valid && (c.isLetterOrNumber() || c == u'_') && c.unicode() < 128;
    if (!valid) throw EComponentError("'" + name.toStdString() + "' is not a valid component name");
    if (m_owner) {
        TComponent* other = m_owner->FindComponent(name);
        // The component may keep its own name under another case, since the match with itself is
        // allowed.
        if (other && other != this)
            throw EComponentError("A component named " + name.toStdString() + " already exists");
    }
}

void TComponent::SetName(const QString& name)
{
    if (name == m_name) return;
    ValidateRename(name);
    m_name = name;
}

void TComponent::Insert(TComponent* component)
{
    // Only named components are checked against the owner's existing names, case-insensitively.
    if (!component->m_name.isEmpty() && FindComponent(component->m_name))
        throw EComponentError("A component named " + component->m_name.toStdString() + " already exists");
    m_components.emplace_back(component);
    component->m_owner = this;
    // The notice runs after the component is listed, so listeners find it in the owner.
    Notification(component, TOperation::opInsert);
}

void TComponent::InsertComponent(std::unique_ptr<TComponent> component)
{
    if (!component) return;
    // A component with an owner is refused, since its old owner's list would still own it.
    if (component->m_owner) throw EComponentError("The component already has an owner");
    // If Insert throws, `component` still owns the object and frees it.
    Insert(component.get());
    (void)component.release();  // now held by m_components
}

std::unique_ptr<TComponent> TComponent::RemoveComponent(TComponent* component)
{
    auto it = std::find_if(m_components.begin(), m_components.end(),
                           [component](const auto& c) { return c.get() == component; });
    // A component owned elsewhere gives nullptr and no notice.
    if (it == m_components.end()) return nullptr;
    std::unique_ptr<TComponent> owned = std::move(*it);
    m_components.erase(it);
    owned->m_owner = nullptr;
    // The caller gets the object back, unowned, after the owner's tree has heard of the removal.
    Notification(component, TOperation::opRemove);
    return owned;
}

void TComponent::DestroyComponents()
{
    while (!m_components.empty()) {
        std::unique_ptr<TComponent> last = std::move(m_components.back());
        m_components.pop_back();
        // Clearing the owner first keeps the child's destructor from calling RemoveComponent on
        // this list while it is being emptied.
        last->m_owner = nullptr;
        last->BeforeDestruction();  // marked before its own destructors run
        last.reset();
    }
}

void TComponent::SetDesigning(bool value)
{
    SetComponentState(csDesigning, value);
    // The designing state goes down the whole ownership tree.
    for (const auto& c : m_components) c->SetDesigning(value);
}

void TComponent::FreeNotification(TComponent* component)
{
    // The link is two-way and kept once per pair, so whichever side goes first tells the other;
    // null and self are ignored.
    if (!component || component == this) return;
    if (std::find(m_freeNotifies.begin(), m_freeNotifies.end(), component) == m_freeNotifies.end())
        m_freeNotifies.push_back(component);
    if (std::find(component->m_freeNotifies.begin(), component->m_freeNotifies.end(), this) ==
        component->m_freeNotifies.end())
        component->m_freeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component) return;
    // Both sides forget each other, undoing FreeNotification.
    std::erase(m_freeNotifies, component);
    std::erase(component->m_freeNotifies, this);
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
    // A removed component is forgotten here before the notice passes on.
    if (operation == TOperation::opRemove && component) std::erase(m_freeNotifies, component);
    // Every owned component hears it too; the list may shrink while it is told.
    for (int i = ComponentCount() - 1; i >= 0; --i) {
        // An owned component may free its siblings while being told: with three children, if child
        // 2 frees children 1 and 2, the index 1 is then not below the count of 1 and is skipped.
        if (i >= ComponentCount()) continue;
        m_components[i]->Notification(component, operation);
    }
}

// ---- collections ----------------------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection*)
{
}

TCollectionItem::~TCollectionItem()
{
    // Only an item destroyed without delete can still be listed here: it leaves without notices,
    // as it is no longer whole.
    if (!m_collection) return;
    // A leftover pointer in the collection is released without being freed, since this object is
    // already being destroyed.
    const auto it = m_collection->Find(this);
    if (it == m_collection->m_items.end()) return;
    (void)it->release();
    m_collection->m_items.erase(it);
}

void TCollectionItem::operator delete(TCollectionItem* item, std::destroying_delete_t)
{
    if (!item) return;
    // The item is taken out of its collection (with its notices) while it is still whole, and
    // released because it is freed here.
    if (item->m_collection) (void)item->m_collection->RemoveItem(item).release();  // freed below
    // The most-derived address is what the allocation returned, and it is what must be passed to
    // ::operator delete.
    void* whole = dynamic_cast<void*>(item);
    // A destroying delete does not run the destructor on its own, so it is called explicitly.
    item->~TCollectionItem();
    ::operator delete(whole);
}

void TCollectionItem::SetCollection(TCollection* collection)
{
    if (collection == m_collection) return;
    // An item with no collection is taken to be heap-allocated and owned by whoever called, and is
    // wrapped in a unique_ptr here.
    std::unique_ptr<TCollectionItem> self = m_collection ? m_collection->RemoveItem(this) : std::unique_ptr<TCollectionItem>(this);
    if (collection)
        collection->InsertItem(std::move(self), collection->Count());
    else
        (void)self.release();  // the caller holds it now
}

int TCollectionItem::Index() const
{
    if (!m_collection) return -1;
    const auto it = m_collection->Find(this);
    // Found by a linear search: -1 outside a collection.
    return it == m_collection->m_items.end() ? -1 : int(it - m_collection->m_items.begin());
}

void TCollectionItem::SetIndex(int index)
{
    if (!m_collection || index == Index()) return;
    // MoveItem clamps the index, and every item is reported because all positions after it may
    // have shifted.
    m_collection->MoveItem(this, index);
    Changed(true);
}

TPersistent* TCollectionItem::GetOwner() const
{
    return m_collection;
}

void TCollectionItem::Changed(bool allItems)
{
    // Inside BeginUpdate/EndUpdate nothing is reported; EndUpdate reports once for the whole
    // collection.
    if (m_collection && m_collection->m_updateCount == 0) m_collection->Update(allItems ? nullptr : this);
}

TCollection::TCollection(const TCollectionItem::TClass* itemClass, TPersistent* owner)
    : m_itemClass(itemClass), m_owner(owner)
{
}

TCollection::~TCollection()
{
    // Raising the count without ever lowering it keeps item removals from reaching OnChange of a
    // collection that is going.
    m_updateCount = 1;  // no Update while going
    while (!m_items.empty()) {
        std::unique_ptr<TCollectionItem> last = std::move(m_items.back());
        m_items.pop_back();
        // Clearing the back pointer first lets the item's delete skip the removal from this
        // collection.
        last->m_collection = nullptr;
    }
}

TCollectionItem* TCollection::Items(int index) const
{
    if (index < 0 || index >= Count()) ThrowListIndexError(index);
    return m_items[index].get();
}

TCollectionItem* TCollection::Add()
{
    // Add is Insert at the end; InsertItem clamps the position.
    return Insert(Count());
}

TCollectionItem* TCollection::Insert(int index)
{
    // The item class builds the item with this collection as its argument; a collection with no
    // item class can create nothing.
    if (!m_itemClass) throw EAbstractError("The collection has no item class");
    std::unique_ptr<TCollectionItem> item = m_itemClass->Create(this);
    TCollectionItem* added = item.get();
    InsertItem(std::move(item), index);
    return added;
}

void TCollection::Delete(int index)
{
    TCollectionItem* item = Items(index);
    // Listeners hear cnDeleting, then cnExtracting from RemoveItem, and only then is the item
    // freed.
    Notify(item, TCollectionNotification::cnDeleting);
    std::unique_ptr<TCollectionItem> owned = RemoveItem(item);
    owned.reset();
}

void TCollection::Clear()
{
    if (m_items.empty()) return;
    // BeginUpdate holds back the Changed of each Delete, so listeners hear one change at the end.
    BeginUpdate();
    // EndUpdate tells the listeners, who may throw: on success it runs outside the guard.
    auto endOnFailure = qScopeGuard([this] { EndUpdate(); });
    while (!m_items.empty()) Delete(Count() - 1);
    // If a Delete throws, the guard still closes the update; on success it is dismissed, so a
    // listener throwing inside EndUpdate does not close it a second time.
    endOnFailure.dismiss();
    EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const
{
    for (const auto& item : m_items)
        if (item->m_id == id) return item.get();
    return nullptr;
}

void TCollection::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TCollection*>(source);
    if (!other) {
        // Any source that is not a collection goes through the base, which asks the source's
        // AssignTo.
        TPersistent::Assign(source);
        return;
    }
    BeginUpdate();
    // EndUpdate tells the listeners, who may throw: on success it runs outside the guard.
    auto endOnFailure = qScopeGuard([this] { EndUpdate(); });
    // Clear's own BeginUpdate nests inside this one, so the whole copy reports one change.
    Clear();
    // Each new item copies its counterpart through the item's own Assign.
    for (const auto& item : other->m_items) Add()->Assign(item.get());
    endOnFailure.dismiss();
    EndUpdate();
}

void TCollection::EndUpdate()
{
    // The count never goes below zero, and a change is reported whenever it is zero afterwards,
    // even for an EndUpdate that had no BeginUpdate.
    if (m_updateCount > 0) --m_updateCount;
    Changed();
}

void TCollection::Changed()
{
    if (m_updateCount == 0) Update(nullptr);
}

void TCollection::Update(TCollectionItem* item)
{
    // An item of nullptr means the whole collection changed.
    OnChange(this, item);
}

void TCollection::InsertItem(std::unique_ptr<TCollectionItem> item, int index)
{
    if (!item) throw EListError("No item to add to the collection");
    if (item->m_collection) {
        (void)item.release();  // it stays with the collection it is in
        throw EListError("The item is already in a collection");
    }
    TCollectionItem* added = item.get();
    // Out-of-range positions are clamped: with 3 items, 10 appends at 3 and -1 inserts at 0.
    m_items.insert(m_items.begin() + std::clamp(index, 0, Count()), std::move(item));
    added->m_collection = this;
    added->m_id = m_nextId++;
    Notify(added, TCollectionNotification::cnAdded);
    Changed();
}

std::unique_ptr<TCollectionItem> TCollection::RemoveItem(TCollectionItem* item)
{
    const auto it = Find(item);
    if (it == m_items.end()) return nullptr;
    // cnExtracting is told while the item is still listed and still knows its collection.
    Notify(item, TCollectionNotification::cnExtracting);
    std::unique_ptr<TCollectionItem> owned = std::move(*it);
    m_items.erase(it);
    // From here the caller owns an item that belongs to no collection.
    owned->m_collection = nullptr;
    Changed();
    return owned;
}

std::vector<std::unique_ptr<TCollectionItem>>::iterator TCollection::Find(const TCollectionItem* item)
{
    return std::find_if(m_items.begin(), m_items.end(), [item](const auto& p) { return p.get() == item; });
}

void TCollection::MoveItem(TCollectionItem* item, int index)
{
    const int from = item->Index();
    // The target is the final position after removal: with A B C, moving A to 5 clamps to 2 and
    // gives B C A.
    index = std::clamp(index, 0, Count() - 1);
    std::unique_ptr<TCollectionItem> owned = std::move(m_items[from]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + index, std::move(owned));
}

// ---- strings --------------------------------------------------------------------------------

int TStrings::AddObject(const QString& s, void* object)
{
    // The new line is appended, so the index it gets is the old count.
    const int index = Count();
    Insert(index, s, object);
    return index;
}

int TStrings::IndexOf(const QString& s) const
{
    // CompareStrings is virtual, so a list's own case rule applies; the base ignores case.
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Strings(i), s) == 0) return i;
    return -1;
}

int TStrings::IndexOfObject(const void* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (Objects(i) == object) return i;
    return -1;
}

int TStrings::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString s = Strings(i);
        // Only the first separator counts, and lines without one are skipped: "Key=Value" has the
        // name "Key".
        const int p = s.indexOf(m_nameValueSeparator);
        if (p >= 0 && CompareStrings(s.left(p), name) == 0) return i;
    }
    return -1;
}

void TStrings::Exchange(int a, int b)
{
    // Goes through the virtual accessors, so a list's own checks and events apply to both swaps.
    const QString sa = Strings(a);
    void* oa = Objects(a);
    SetStrings(a, Strings(b));
    SetObjects(a, Objects(b));
    SetStrings(b, sa);
    SetObjects(b, oa);
}

void TStrings::Move(int from, int to)
{
    if (from == to) return;
    const QString s = Strings(from);
    void* o = Objects(from);
    // `to` is the index after the item is removed: for [a,b,c], Move(0,2) gives [b,c,a].
    if (to < 0 || to >= Count()) throw EStringListError("List index out of bounds (" + std::to_string(to) + ")");
    BeginUpdate();
    Delete(from);
    Insert(to, s, o);
    EndUpdate();
}

void TStrings::AddStrings(const TStrings& other)
{
    // One update bracket, so the copy reports once at the end.
    BeginUpdate();
    for (int i = 0; i < other.Count(); ++i) AddObject(other.Strings(i), other.Objects(i));
    EndUpdate();
}

void TStrings::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TStrings*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Copying into itself would clear the source first, so it is skipped.
    if (other == this) return;
    BeginUpdate();
    Clear();
    // The formatting settings come over too, so the copy splits and joins text the same way.
    m_nameValueSeparator = other->m_nameValueSeparator;
    m_delimiter = other->m_delimiter;
    m_quoteChar = other->m_quoteChar;
    m_strictDelimiter = other->m_strictDelimiter;
    AddStrings(*other);
    EndUpdate();
}

bool TStrings::Equals(const TStrings& other) const
{
    if (Count() != other.Count()) return false;
    // Compares text only, with case, and ignores objects.
    for (int i = 0; i < Count(); ++i)
        if (Strings(i) != other.Strings(i)) return false;
    return true;
}

QString TStrings::Names(int index) const
{
    const QString s = Strings(index);
    const int p = s.indexOf(m_nameValueSeparator);
    // A line without a separator has no name, and all of it is value-less.
    return p >= 0 ? s.left(p) : QString();
}

QString TStrings::ValueFromIndex(int index) const
{
    const QString s = Strings(index);
    const int p = s.indexOf(m_nameValueSeparator);
    // Everything after the first separator: "a=b=c" has the value "b=c".
    return p >= 0 ? s.mid(p + 1) : QString();
}

QString TStrings::Values(const QString& name) const
{
    const int i = IndexOfName(name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStrings::SetValues(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    // An empty value removes the pair: SetValues("a", "") deletes "a=1", and does nothing if there
    // is no "a".
    if (value.isEmpty()) {
        if (i >= 0) Delete(i);
        return;
    }
    const QString line = name + m_nameValueSeparator + value;
    if (i >= 0)
        SetStrings(i, line);
    else
        Add(line);
}

QString TStrings::Text() const
{
    QString result;
    for (int i = 0; i < Count(); ++i) {
        result += Strings(i);
        // Every line ends in '\n', the last one too; an empty list gives empty text.
        result += u'\n';
    }
    return result;
}

void TStrings::SetText(const QString& text)
{
    BeginUpdate();
    Clear();
    const int n = int(text.size());
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        Add(text.mid(start, i - start));
        // "\r\n", "\r" and "\n" each end one line: "a\r\nb\n" gives [a,b], and "a\n\nb" gives
        // [a,"",b].
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // A final line without an ending is kept; an ending at the very end adds no empty line.
    if (start < n) Add(text.mid(start));
    EndUpdate();
}

QString TStrings::DelimitedText() const
{
    // A single empty string is written as two quote characters, because empty text would read back
    // as no lines at all.
    if (Count() == 1 && Strings(0).isEmpty()) return QString(2, m_quoteChar);
    QString result;
    for (int i = 0; i < Count(); ++i) {
        const QString s = Strings(i);
        bool quote = false;
        for (QChar c : s) {
            // An item is quoted if it holds the quote character or the delimiter, or, when not
            // strict, any character up to space.
            if (c == m_quoteChar || c == m_delimiter || (!m_strictDelimiter && c.unicode() <= u' ')) {
                quote = true;
                break;
            }
        }
        if (i > 0) result += m_delimiter;
        if (quote) {
            QString doubled = s;
            doubled.replace(m_quoteChar, QString(2, m_quoteChar));
            // Quotes inside are doubled: with ',' and '"', [a b, c] gives "a b",c.
            result += m_quoteChar + doubled + m_quoteChar;
        } else {
            result += s;
        }
    }
    return result;
}

void TStrings::SetDelimitedText(const QString& text)
{
    const int n = int(text.size());
    // Blanks are characters 1 to 32, so '\0' is never skipped.
    auto blank = [&](int i) { return i < n && text[i].unicode() >= 1 && text[i].unicode() <= u' '; };
    int p = 0;
    BeginUpdate();
    Clear();
    if (!m_strictDelimiter)
        while (blank(p)) ++p;
    while (p < n) {
        QString item;
        if (text[p] == m_quoteChar) {
            // A quoted item: doubled quotes stand for one; an unclosed one runs to the end.
            ++p;
            while (p < n) {
                if (text[p] == m_quoteChar) {
                    if (p + 1 < n && text[p + 1] == m_quoteChar) {
                        item += m_quoteChar;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const int start = p;
            while (p < n && text[p] != m_delimiter && (m_strictDelimiter || text[p].unicode() > u' ')) ++p;
            item = text.mid(start, p - start);
        }
        Add(item);
        if (!m_strictDelimiter)
            while (blank(p)) ++p;
        if (p < n && text[p] == m_delimiter) {
            // A delimiter at the very end adds a final empty item: "a," gives [a,""].
            if (p + 1 == n) Add(QString());
            ++p;
            if (!m_strictDelimiter)
                while (blank(p)) ++p;
        }
    }
    EndUpdate();
}

QString TStrings::CommaText() const
{
    // The formatting fields are swapped in only for this call and put back afterwards; that is the
    // reason for dropping const.
    auto& self = const_cast<TStrings&>(*this);
    const QChar d = m_delimiter, q = m_quoteChar;
    const bool strict = m_strictDelimiter;
    self.m_delimiter = u',';
    self.m_quoteChar = u'"';
    self.m_strictDelimiter = false;
    QString result = DelimitedText();
    self.m_delimiter = d;
    self.m_quoteChar = q;
    self.m_strictDelimiter = strict;
    return result;
}

void TStrings::SetCommaText(const QString& text)
{
    // The rollbacks put the list's own settings back even if parsing throws.
    const QScopedValueRollback delimiter(m_delimiter, QChar(u','));
    const QScopedValueRollback quoteChar(m_quoteChar, QChar(u'"'));
    const QScopedValueRollback strictDelimiter(m_strictDelimiter, false);
    SetDelimitedText(text);
}

QStringList TStrings::ToStringList() const
{
    QStringList result;
    result.reserve(Count());
    for (int i = 0; i < Count(); ++i) result << Strings(i);
    return result;
}

void TStrings::BeginUpdate()
{
    // Only the outermost BeginUpdate/EndUpdate pair reaches SetUpdateState; an EndUpdate with no
    // open update does nothing.
    if (m_updateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    if (m_updateCount > 0 && --m_updateCount == 0) SetUpdateState(false);
}

int TStrings::CompareStrings(const QString& a, const QString& b) const
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

TStringList::TStringList(const QStringList& lines)
{
    m_items.reserve(lines.size());
    // Built with null objects and no change events.
    for (const QString& s : lines) m_items.push_back({s, nullptr});
}

void TStringList::Check(int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

QString TStringList::Strings(int index) const
{
    Check(index);
    return m_items[index].Text;
}

const QString& TStringList::operator[](int index) const
{
    Check(index);
    return m_items[index].Text;
}

void TStringList::SetStrings(int index, const QString& s)
{
    // A sorted list refuses an in-place edit, since it could break the order that Find relies on.
    if (m_sorted) throw EStringListError("Operation not allowed on sorted list");
    Check(index);
    Changing();
    m_items[index].Text = s;
    Changed();
}

void* TStringList::Objects(int index) const
{
    Check(index);
    return m_items[index].Object;
}

void TStringList::SetObjects(int index, void* object)
{
    Check(index);
    Changing();
    m_items[index].Object = object;
    Changed();
}

int TStringList::AddObject(const QString& s, void* object)
{
    int index = Count();
    // In a sorted list, Find gives the position that keeps the order: adding "b" to [a,c] inserts
    // it at 1.
    if (m_sorted && Find(s, index)) {
        switch (m_duplicates) {
        case TDuplicates::dupIgnore:
            // dupIgnore hands back the position Find found and adds nothing.
            return index;
        case TDuplicates::dupError:
            throw EStringListError("String list does not allow duplicates");
        case TDuplicates::dupAccept:
            break;
        }
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::Insert(int index, const QString& s, void* object)
{
    // Sorted lists take new lines only through Add, which chooses the position; index may equal
    // Count to append.
    if (m_sorted) throw EStringListError("Operation not allowed on sorted list");
    if (index < 0 || index > Count())
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    InsertItem(index, s, object);
}

void TStringList::InsertItem(int index, const QString& s, void* object)
{
    // No checks here: Insert and AddObject have already validated the index.
    Changing();
    m_items.insert(m_items.begin() + index, Item{s, object});
    Changed();
}

void TStringList::Delete(int index)
{
    Check(index);
    Changing();
    m_items.erase(m_items.begin() + index);
    Changed();
}

void TStringList::Clear()
{
    // Clearing an empty list fires no events.
    if (m_items.empty()) return;
    Changing();
    m_items.clear();
    Changed();
}

void TStringList::Exchange(int a, int b)
{
    Check(a);
    Check(b);
    Changing();
    std::swap(m_items[a], m_items[b]);
    Changed();
}

int TStringList::IndexOf(const QString& s) const
{
    if (!m_sorted) return TStrings::IndexOf(s);
    int index = 0;
    // A sorted list is searched by Find instead of line by line.
    return Find(s, index) ? index : -1;
}

bool TStringList::Find(const QString& s, int& index) const
{
    bool found = false;
    // Binary search over a list kept in CompareStrings order: for [a,b,d], "c" ends with index 2
    // and false.
    int low = 0, high = Count() - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = CompareStrings(m_items[mid].Text, s);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) {
                found = true;
                // Without dupAccept a match ends the search at once; with it the search goes on
                // leftward, so index is the first equal line.
                if (m_duplicates != TDuplicates::dupAccept) low = mid;
            }
        }
    }
    index = low;
    return found;
}

namespace {

// Merge sort of positions: the compare sees the list unchanged, and a compare that is not a
// consistent order gives some order rather than a fault. Returns the positions in sorted order.
template <class Compare>
std::vector<int> SortedOrder(int n, Compare compare)
{
    std::vector<int> order(n), scratch(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    for (int width = 1; width < n; width *= 2) {
        for (int left = 0; left < n; left += 2 * width) {
            const int mid = std::min(left + width, n), right = std::min(left + 2 * width, n);
            int i = left, j = mid, k = left;
            while (i < mid && j < right) scratch[k++] = compare(order[j], order[i]) < 0 ? order[j++] : order[i++];
            while (i < mid) scratch[k++] = order[i++];
            while (j < right) scratch[k++] = order[j++];
        }
        // Run widths double each pass (1, 2, 4, ...); after the last pass `order` holds the whole
        // sort.
        order.swap(scratch);
    }
    return order;
}

}  // namespace

void TStringList::Sort()
{
    // A sorted list is already in order, and fewer than two lines need nothing.
    if (m_sorted || Count() < 2) return;
    // The text order is a consistent one, so the items sort in place.
    Changing();
    std::stable_sort(m_items.begin(), m_items.end(),
                     [this](const Item& a, const Item& b) { return CompareStrings(a.Text, b.Text) < 0; });
    Changed();
}

void TStringList::CustomSort(const TStringListSortCompare& compare)
{
    if (m_sorted || Count() < 2) return;
    // The compare gets the list and two original positions, and answers below zero when the first
    // belongs before the second.
    ApplyOrder(SortedOrder(Count(), [&](int a, int b) { return compare(*this, a, b); }));
}

void TStringList::ApplyOrder(const std::vector<int>& order)
{
    Changing();
    std::vector<Item> sorted;
    sorted.reserve(order.size());
    // The order has to be a permutation of the positions, or items would be lost or moved twice.
    for (int i : order) sorted.push_back(std::move(m_items[i]));
    m_items.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool value)
{
    if (value == m_sorted) return;
    // Sort returns early on sorted lists, so it has to run before the flag is set; turning the
    // flag off keeps the order.
    if (value) Sort();
    m_sorted = value;
}

void TStringList::SetCaseSensitive(bool value)
{
    if (value == m_caseSensitive) return;
    m_caseSensitive = value;
    if (m_sorted) {
        // The flag is dropped for a moment so Sort reorders under the new case rule.
        m_sorted = false;
        Sort();
        m_sorted = true;
    }
}

void TStringList::SetUpdateState(bool updating)
{
    if (updating)
        Changing();
    else
        Changed();
}

int TStringList::CompareStrings(const QString& a, const QString& b) const
{
    return QString::compare(a, b, m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

void TStringList::Changed()
{
    // Inside an update the events are held back, and the final EndUpdate reports once.
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

// ---- streams --------------------------------------------------------------------------------

std::int64_t TStream::Size() const
{
    auto& self = const_cast<TStream&>(*this);
    // The size comes from seeking to the end and back, and the position is restored afterwards.
    const std::int64_t pos = self.Seek(0, TSeekOrigin::soCurrent);
    const std::int64_t size = self.Seek(0, TSeekOrigin::soEnd);
    self.Seek(pos, TSeekOrigin::soBeginning);
    return size;
}

void TStream::SetSize(std::int64_t)
{
    // Streams that can change their size override this; the base always throws.
    throw EStreamError("The stream cannot change its size");
}

void TStream::ReadBuffer(void* buffer, std::int64_t count)
{
    // A short read counts as failure, and a zero count never calls Read.
    if (count < 0 || (count != 0 && Read(buffer, count) != count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count)
{
    if (count < 0 || (count != 0 && Write(buffer, count) != count)) throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count)
{
    // A count of zero means the whole source from its start.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    // The length is checked before anything is written, so a source that is too short fails
    // without a partial copy.
    source.CheckAvailable(count);
    std::vector<char> buffer(std::size_t(std::min<std::int64_t>(count, 64 * 1024)));
    for (std::int64_t left = count; left > 0;) {
        // At most 64 KiB per step: 100000 bytes go as 65536 and then 34464.
        const std::int64_t n = std::min<std::int64_t>(left, std::int64_t(buffer.size()));
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return count;
}

void TStream::CheckAvailable(std::int64_t count) const
{
    if (count < 0 || count > Remaining()) throw EReadError("Stream read error");
}

QByteArray TStream::ReadBytes(std::int64_t count)
{
    // An impossible count is refused before any buffer is made.
    CheckAvailable(count);
    QByteArray bytes(qsizetype(count), '\0');
    ReadBuffer(bytes.data(), count);
    return bytes;
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count)
{
    // After a Seek past the end, a read gives 0 bytes.
    if (count <= 0 || m_position >= m_data.size()) return 0;
    const std::int64_t n = std::min<std::int64_t>(count, m_data.size() - m_position);
    std::memcpy(buffer, m_data.constData() + m_position, std::size_t(n));
    m_position += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count)
{
    if (count <= 0) return 0;
    // Writing past the end grows the data and fills the gap with zeros: with 4 bytes, Seek(10) and
    // a 2-byte write leave 12 bytes, with bytes 4 to 9 zero.
    if (m_position + count > m_data.size()) m_data.resize(qsizetype(m_position + count), '\0');
    std::memcpy(m_data.data() + m_position, buffer, std::size_t(count));
    m_position += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    std::int64_t pos = offset;
    if (origin == TSeekOrigin::soCurrent) pos += m_position;
    if (origin == TSeekOrigin::soEnd) pos += m_data.size();
    // Positions past the end are allowed; only negative ones throw.
    if (pos < 0) throw EStreamError("Invalid stream position");
    m_position = pos;
    return m_position;
}

void TMemoryStream::SetSize(std::int64_t size)
{
    if (size < 0) throw EStreamError("Invalid stream size");
    m_data.resize(qsizetype(size), '\0');
    // Shrinking the data also pulls the position back to the new end.
    m_position = std::min(m_position, size);
}

void TMemoryStream::LoadFromStream(TStream& stream)
{
    // Copies the whole source from its start, whatever its position, and starts this stream at 0.
    stream.SetPosition(0);
    const std::int64_t size = stream.Size();
    QByteArray data(qsizetype(size), '\0');
    stream.ReadBuffer(data.data(), size);
    m_data = data;
    m_position = 0;
}

void TMemoryStream::SaveToStream(TStream& stream) const
{
    // Writes all the data, whatever this stream's position.
    stream.WriteBuffer(m_data.constData(), m_data.size());
}

TFileStream::TFileStream(const QString& fileName, unsigned mode) : m_fileName(fileName), m_file(std::make_unique<QFile>(fileName))
{
    // When all of fmCreate's bits are set, the file is created or emptied and opened for reading
    // and writing.
    if ((mode & fmCreate) == fmCreate) {
        if (!m_file->open(QIODevice::ReadWrite | QIODevice::Truncate))
            throw EFCreateError("Cannot create file \"" + fileName.toStdString() + "\". " + m_file->errorString().toStdString());
        return;
    }
    QIODevice::OpenMode open = QIODevice::ExistingOnly;
    // Other modes need the file to exist already; only fmOpenRead opens it read-only.
    switch (mode & 3) {
    case fmOpenRead: open |= QIODevice::ReadOnly; break;
    default: open |= QIODevice::ReadWrite; break;  // write-only still keeps the contents
    }
    if (!m_file->open(open))
        throw EFOpenError("Cannot open file \"" + fileName.toStdString() + "\". " + m_file->errorString().toStdString());
}

TFileStream::~TFileStream() = default;

std::int64_t TFileStream::Read(void* buffer, std::int64_t count)
{
    if (count <= 0) return 0;
    const qint64 n = m_file->read(static_cast<char*>(buffer), count);
    // A failed read reports 0 bytes, so ReadBuffer turns it into EReadError.
    return n < 0 ? 0 : n;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count)
{
    if (count <= 0) return 0;
    const qint64 n = m_file->write(static_cast<const char*>(buffer), count);
    return n < 0 ? 0 : n;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    std::int64_t pos = offset;
    if (origin == TSeekOrigin::soCurrent) pos += m_file->pos();
    if (origin == TSeekOrigin::soEnd) pos += m_file->size();
    // The absolute position is worked out first; a negative one, or one QFile refuses, throws.
    if (pos < 0 || !m_file->seek(pos)) throw EStreamError("Invalid stream position");
    return pos;
}

std::int64_t TFileStream::Size() const
{
    // Asks the file directly instead of seeking, as the base Size does.
    return m_file->size();
}

void TFileStream::SetSize(std::int64_t size)
{
    if (size < 0 || !m_file->resize(size)) throw EStreamError("Cannot change the size of " + m_fileName.toStdString());
}

}  // namespace platform
