/*
 * Supplies localized resource strings, small component and collection helpers, ordered class
 * registries, proportional width sharing, object links and application-wide event hooks. A
 * resource string is looked up in the gettext catalog or in a replacement list the localizer
 * installs, and each thread caches the result per string address until a catalog change or a new
 * localizer makes it stale. Components keep up to three design links with free notifications, so a
 * freed component clears its slot. Class registries keep ancestors before descendants, so a
 * backward scan finds the closest registered match.
 */
#include "controls/core/cxClasses.h"

#include <QCoreApplication>
#include <QObject>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <libintl.h>
#include <unordered_map>

#ifdef __GLIBC__
// glibc counts every change of the message catalogs (a new locale, domain or binding) here.
extern "C" int _nl_msg_cat_cntr;
#endif

using namespace platform;

namespace cx {

// ---- localized resource strings -------------------------------------------------------------

namespace {

constexpr const char* kTextDomain = "qelsim";

// The one process-wide localizer; each installation bumps Generation so the per-thread caches drop
// what they read before.
struct Localizer {
    std::atomic<int> Generation{0};  // counts installations, for the texts read before
    TcxLocalizerLookupMode Mode = TcxLocalizerLookupMode::Off;
    std::unique_ptr<TStringList> Keys;
    std::unique_ptr<TStringList> Replacements;
};

Localizer& TheLocalizer()
{
    static Localizer localizer;
    return localizer;
}

QString OwnText(const TResStringRec& resString)
{
    return QString::fromUtf8(dgettext(kTextDomain, resString.Text));
}

// Keys are matched by the catalog text (ByText) or by the resource string's address stored as the
// object (ByAddress). The found index selects from Replacements; if there is no match, or the
// index is past the end of Replacements, the catalog text is used.
QString LookUpLocalizedString(const TResStringRec& resString)
{
    Localizer& l = TheLocalizer();
    int index = -1;
    if (l.Keys && l.Replacements) {
        if (l.Mode == TcxLocalizerLookupMode::ByText)
            index = l.Keys->IndexOf(OwnText(resString));
        else if (l.Mode == TcxLocalizerLookupMode::ByAddress)
            index = l.Keys->IndexOfObject(&resString);
    }
    if (index >= 0 && index < l.Replacements->Count()) return l.Replacements->Strings(index);
    return OwnText(resString);
}

// The texts this thread read, valid while neither the catalogs nor the localizer changed: a
// catalog look-up takes a process-wide lock, and some texts (the date words that every typed date
// is matched against) are read thousands of times a second. Resource strings are static objects
// (CX_RESOURCE_STRING), so their addresses are keys for the life of the program.
struct ReadTexts {
    // Both start at -1 so the first call resets the cache; Generation starts at 0.
    int CatalogChanges = -1;
    int LocalizerGeneration = -1;
    std::unordered_map<const TResStringRec*, QString> Texts;
};

}  // namespace

QString LoadLocalizedString(const TResStringRec& resString)
{
#ifdef __GLIBC__
    thread_local ReadTexts read;
    // A change in either counter drops the whole cache of this thread, not just one text.
    const int catalogChanges = _nl_msg_cat_cntr;
    const int generation = TheLocalizer().Generation.load(std::memory_order_acquire);
    if (read.CatalogChanges != catalogChanges || read.LocalizerGeneration != generation) {
        read.Texts.clear();
        read.CatalogChanges = catalogChanges;
        read.LocalizerGeneration = generation;
    }
    const auto found = read.Texts.find(&resString);
    if (found != read.Texts.end()) return found->second;
    // emplace returns the stored copy, so the caller gets the same text later calls will find.
    return read.Texts.emplace(&resString, LookUpLocalizedString(resString)).first->second;
#else
    // Without glibc there is no catalog counter to check against, so every call looks the text up
    // again.
    return LookUpLocalizedString(resString);
#endif
}

void SetResourceStringsLocalizer(std::unique_ptr<TStringList> keys, std::unique_ptr<TStringList> replacements,
                                 TcxLocalizerLookupMode mode)
{
    Localizer& l = TheLocalizer();
    l.Keys = std::move(keys);
    l.Replacements = std::move(replacements);
    l.Mode = mode;
    // The generation is bumped after the lists are in place, and the acquire load in
    // LoadLocalizedString pairs with this release.
    l.Generation.fetch_add(1, std::memory_order_release);
}

void ClearResourceStringsLocalizer()
{
    SetResourceStringsLocalizer(nullptr, nullptr, TcxLocalizerLookupMode::Off);
}

// ---- components and collections -------------------------------------------------------------

TcxComponent::~TcxComponent()
{
    // Any link pointing at this component is cleared, and setting the three slots to null removes
    // their free notifications.
    ClearObjectLinks(this);
    for (int i = 0; i < 3; ++i) SetDesignLink(i, nullptr);
}

void TcxComponent::Loaded()
{
    TComponent::Loaded();
    UpdateDesignLinks();
}

void TcxComponent::BeforeDestruction()
{
    if (!Destroying()) TComponent::BeforeDestruction();
}

void TcxComponent::UpdateDesignLinks()
{
    // Links are kept only in design mode, for an owned component that is not being destroyed.
    if (!Designing() || Destroying() || !Owner()) return;
    TList<TComponent> list;
    CollectLinkedComponents(list);
    // The first three collected components fill the slots in order; unused slots become null.
    for (int i = 0; i < 3; ++i) SetDesignLink(i, i < list.Count() ? list[i] : nullptr);
}

void TcxComponent::SetDesignLink(int index, TComponent* component)
{
    TComponent*& slot = m_designLinks[index];
    if (slot == component) return;
    TComponent* old = slot;
    slot = component;
    // The notification is removed only when the old component sits in no other slot. If one
    // component fills slots 0 and 1, clearing slot 0 keeps it.
    if (old && std::find(std::begin(m_designLinks), std::end(m_designLinks), old) == std::end(m_designLinks))
        RemoveFreeNotification(old);
    if (component) FreeNotification(component);
}

void TcxComponent::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // A freed component is cleared from every slot it fills, so no slot points at freed memory.
    if (operation != TOperation::opRemove) return;
    for (TComponent*& link : m_designLinks)
        if (link == component) link = nullptr;
}

TcxOwnedInterfacedCollection::TcxOwnedInterfacedCollection(TPersistent* owner, const TCollectionItem::TClass* itemClass)
    : TCollection(itemClass, owner)
{
}

TcxOwnedInterfacedCollection::~TcxOwnedInterfacedCollection()
{
    m_state |= cxcsDestroying;
}

int TcxOwnedInterfacedCollection::CompareTwoItems(TCollectionItem* item1, TCollectionItem* item2)
{
    // Items are ordered by their current index, reduced to -1, 0 or 1.
    const int d = item1->Index() - item2->Index();
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

void TcxOwnedInterfacedCollection::Update(TCollectionItem* item)
{
    // Update can come back here through TCollection::Update or through the EndUpdate in
    // ReorderSorted; the flag makes those nested calls return at once.
    if (m_state & cxcsUpdating) return;
    m_state |= cxcsUpdating;
    const auto updated = qScopeGuard([this] { m_state &= ~unsigned(cxcsUpdating); });
    // Items are re-sorted only when the whole collection changed, that is when no single item is
    // named.
    if (m_keepSorted && !item) ReorderSorted();
    TCollection::Update(item);
    if (!BeingDestroyed() && OnItemsChanged) OnItemsChanged(this, item);
}

void TcxOwnedInterfacedCollection::ReorderSorted()
{
    // Nothing is sorted while an update is open or a sort is already running.
    if (UpdateCount() >= 1 || (m_state & cxcsSorting)) return;
    m_state |= cxcsSorting;
    const auto sorted = qScopeGuard([this] { m_state &= ~unsigned(cxcsSorting); });
    TcxStringList list;
    // The strings are only placeholders; the comparer reads the items from the objects.
    for (int i = 0; i < Count(); ++i) list.AddObject(QString::number(i), Items(i));
    list.SetCompare([this](const TcxStringList& l, int a, int b) {
        auto* first = static_cast<TCollectionItem*>(l.Objects(a));
        auto* second = static_cast<TCollectionItem*>(l.Objects(b));
        return OnItemCompare ? OnItemCompare(this, first, second) : CompareTwoItems(first, second);
    });
    list.Sort();
    BeginUpdate();
    // EndUpdate tells the listeners, who may throw: on success it runs outside the guard.
    auto endOnFailure = qScopeGuard([this] { EndUpdate(); });
    for (int i = 0; i < list.Count(); ++i) static_cast<TCollectionItem*>(list.Objects(i))->SetIndex(i);
    endOnFailure.dismiss();
    EndUpdate();
}

void TcxStringList::Sort()
{
    if (m_compare)
        CustomSort([this](const TStringList&, int a, int b) { return m_compare(*this, a, b); });
    else
        TStringList::Sort();
}

// ---- class registries -----------------------------------------------------------------------

bool TcxRegisteredClassList::LocateClass(TClassRef cls, int& index) const
{
    // The scan goes backward, and the first key that is cls or one of its ancestors wins. On the
    // way, index is left at the lowest slot whose key descends from cls, which RegisterPair uses
    // as an insertion point.
    if (!cls) return false;
    for (int i = m_pairs.Count() - 1; i >= 0; --i) {
        TClassRef key = m_pairs[i]->KeyClass;
        if (cls->InheritsFrom(key)) {
            index = i;
            return true;
        }
        if (key && key->InheritsFrom(cls)) index = i;
    }
    return false;
}

void TcxRegisteredClassList::RegisterPair(TClassRef itemClass, TClassRef registeredClass)
{
    auto pair = std::make_unique<TcxRegisteredClassListItemData>(itemClass, registeredClass);
    int index = -1;
    // Registering Derived into [Base] matches Base at 0 and inserts at 1. Registering Base into
    // [Derived] finds no match but gets hint 0 and inserts first. Either way the order is [Base,
    // Derived], so a lookup for Derived finds its own pair first.
    if (LocateClass(itemClass, index))
        m_pairs.Insert(index + 1, std::move(pair));
    else if (index >= 0)
        m_pairs.Insert(index, std::move(pair));
    else
        m_pairs.Add(std::move(pair));
}

void TcxRegisteredClassList::UnregisterPair(TClassRef itemClass, TClassRef registeredClass)
{
    // The backward loop lets Delete run without skipping a slot, and every duplicate pair goes.
    for (int i = m_pairs.Count() - 1; i >= 0; --i)
        if (m_pairs[i]->KeyClass == itemClass && m_pairs[i]->ValueClass == registeredClass) m_pairs.Delete(i);
}

TClassRef TcxRegisteredClassList::FindClass(TClassRef cls) const
{
    int index = -1;
    return LocateClass(cls, index) ? m_pairs[index]->ValueClass : nullptr;
}

TcxRegisteredClasses::TcxRegisteredClasses(bool alsoRegisterForStreaming)
    : m_alsoRegisterForStreaming(alsoRegisterForStreaming), m_entries(*this)
{
}

namespace {
QString DisplayName(const QString& description)
{
    // Only the text before "|" is shown and sorted: "Edit|hint" gives "Edit".
    const int bar = description.indexOf(u'|');
    return bar < 0 ? description : description.left(bar);
}
}  // namespace

void TcxRegisteredClasses::RegisterEntry(TClassRef cls, const QString& description)
{
    // A null class or one already registered is ignored.
    if (!cls || IndexOfClass(cls) >= 0) return;
    m_entries.AddObject(description, const_cast<TObject::TClass*>(cls));
    if (m_keepSorted) SortEntries();
    if (m_alsoRegisterForStreaming)
        if (const auto* persistent = ClassAs<TPersistent>(cls)) platform::RegisterClass(persistent);
}

void TcxRegisteredClasses::UnregisterEntry(TClassRef cls)
{
    const int index = IndexOfClass(cls);
    if (index >= 0) m_entries.Delete(index);
}

void TcxRegisteredClasses::ChangeSorted(bool keepSorted)
{
    if (keepSorted == m_keepSorted) return;
    m_keepSorted = keepSorted;
    if (m_keepSorted) SortEntries();
}

QString TcxRegisteredClasses::GetDescription(int index) const
{
    return DisplayName(m_entries.Strings(index));
}

int TcxRegisteredClasses::CompareEntries(const QString& a, const QString& b) const
{
    return QString::compare(DisplayName(a), DisplayName(b), Qt::CaseInsensitive);
}

void TcxRegisteredClasses::SortEntries()
{
    // Entries are sorted case-insensitively by display name only.
    m_entries.CustomSort([this](const TStringList& list, int a, int b) { return CompareEntries(list[a], list[b]); });
}

// ---- width distribution ---------------------------------------------------------------------

TcxAutoWidthObject::TcxAutoWidthObject(int expectedCount)
{
    (void)expectedCount;  // the list grows as needed
}

TcxAutoWidthItem* TcxAutoWidthObject::AddWidthItem()
{
    return m_items.Add(std::make_unique<TcxAutoWidthItem>());
}

int TcxAutoWidthObject::Width() const
{
    int sum = 0;
    for (int i = 0; i < m_items.Count(); ++i) sum += m_items[i]->NaturalWidth;
    return sum;
}

// Fixed items take their natural width. The others share what is left in proportion to their
// natural widths. An item whose share is at or below its minimum is pinned to that minimum and
// taken out, and the pass repeats. After a pass that pins nothing, one final pass hands out the
// shares.
void TcxAutoWidthObject::DistributeWidth()
{
    int available = SpaceToFill;
    int width = Width();
    for (int i = 0; i < m_items.Count(); ++i) {
        TcxAutoWidthItem* item = m_items[i];
        item->ResultWidth = -1;
        if (!item->IsFixed) continue;
        item->ResultWidth = item->NaturalWidth;
        available -= item->ResultWidth;
        width -= item->NaturalWidth;
    }
    bool finalPass = false;
    bool pinned = false;
    do {
        const int passAvailable = available, passWidth = width;
        int accumulated = 0;
        pinned = false;
        for (int i = 0; i < m_items.Count(); ++i) {
            TcxAutoWidthItem* item = m_items[i];
            if (item->ResultWidth != -1) continue;
            // Shares are differences of cumulative MulDiv values, so they add up to the available
            // width exactly. With 100 available and natural widths 30 and 60, the items get 33 and
            // 100-33=67.
            const int share = MulDiv(accumulated + item->NaturalWidth, passAvailable, passWidth) -
                              MulDiv(accumulated, passAvailable, passWidth);
            if (finalPass) {
                item->ResultWidth = share;
            } else if (item->MinimumWidth >= share) {
                item->ResultWidth = item->MinimumWidth;
                available -= item->MinimumWidth;
                width -= item->NaturalWidth;
                pinned = true;
            }
            accumulated += item->NaturalWidth;
        }
        // A pass with no pins turns on the final pass. The final pass never pins, so the flag then
        // turns off and the loop ends; it also ends once no unpinned width is left.
        if (!pinned) finalPass = !finalPass;
    } while (width != 0 && (pinned || finalPass));
}

// ---- object links ---------------------------------------------------------------------------

namespace {
std::vector<TcxObjectLink*>& LiveLinks()
{
    // Every live link is kept here: the constructor adds it and the destructor removes it.
    static std::vector<TcxObjectLink*> links;
    return links;
}
}  // namespace

TcxObjectLink::TcxObjectLink(TObject* target) : m_target(target)
{
    LiveLinks().push_back(this);
}

TcxObjectLink::~TcxObjectLink()
{
    std::erase(LiveLinks(), this);
}

std::unique_ptr<TcxObjectLink> AddObjectLink(TObject* object)
{
    return object ? std::make_unique<TcxObjectLink>(object) : nullptr;
}

void RemoveObjectLink(std::unique_ptr<TcxObjectLink>& link)
{
    link.reset();
}

void ClearObjectLinks(const TObject* object)
{
    if (!object) return;
    auto& links = LiveLinks();
    // The links are not destroyed; their owners keep them, and each link that pointed at the
    // object now holds null.
    for (auto it = links.rbegin(); it != links.rend(); ++it)
        if ((*it)->m_target == object) (*it)->m_target = nullptr;
}

int ObjectLinkCount()
{
    return int(LiveLinks().size());
}

// ---- free notificator -----------------------------------------------------------------------

void TcxFreeNotificator::WatchComponent(TComponent* component)
{
    if (component) component->FreeNotification(this);
}

void TcxFreeNotificator::UnwatchComponent(TComponent* component)
{
    if (component) component->RemoveFreeNotification(this);
}

void TcxFreeNotificator::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && OnComponentFreed) OnComponentFreed(this, component);
}

// ---- helpers --------------------------------------------------------------------------------

int CharSizeAt(const QByteArray& text, int position)
{
    // position is 1-based; outside 1..size the answer is 0.
    if (position < 1 || position > text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[position - 1]);
    // The lead byte gives the length, so C3 A9 gives 2; a continuation byte or an invalid lead
    // counts as 1.
    int size = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    // A sequence cut short or broken counts its lead byte alone.
    if (position - 1 + size > text.size()) return 1;
    for (int i = 1; i < size; ++i)
        if ((static_cast<unsigned char>(text[position - 1 + i]) & 0xC0) != 0x80) return 1;
    return size;
}

namespace {

bool KindWants(TcxHookKind kind, QEvent::Type type)
{
    switch (kind) {
    case TcxHookKind::Mouse:
        return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
               type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove || type == QEvent::Wheel;
    case TcxHookKind::Keyboard:
        return type == QEvent::KeyPress || type == QEvent::KeyRelease;
    case TcxHookKind::GetMessage:
        // GetMessage hooks see every event type.
        return true;
    }
    return false;
}

// An application-wide event filter that passes on only the events of its own thread.
class HookFilter : public QObject {
public:
    HookFilter(TcxHookKind kind, TcxHookProc proc) : m_kind(kind), m_proc(std::move(proc)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events of objects in other threads pass through untouched; the event is consumed only
        // when proc returns true.
        if (watched->thread() != thread() || !KindWants(m_kind, event->type())) return false;
        return m_proc && m_proc(watched, event);
    }

private:
    TcxHookKind m_kind;
    TcxHookProc m_proc;
};

}  // namespace

void SetMessageHook(TcxMessageHook& hook, TcxHookKind kind, TcxHookProc proc)
{
    // The earlier filter is removed first, so one hook never holds more than one filter.
    RemoveMessageHook(hook);
    auto filter = std::make_unique<HookFilter>(kind, std::move(proc));
    // Without an application object the filter is kept but not installed.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(filter.get());
    hook = std::move(filter);
}

void RemoveMessageHook(TcxMessageHook& hook)
{
    if (!hook) return;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(hook.get());
    hook.reset();
}

TUnitInitialization cxClassesUnit()
{
    // On unit finalization the localizer is cleared.
    return {"cxClasses", [] {}, [] { ClearResourceStringsLocalizer(); }};
}

}  // namespace cx
