/*
 * Resolves each look-and-feel's kind, native-style flag and skin name from its own assigned
 * values, else its master, else the shared root, caches them in m_current and picks a painter
 * class from them. A value change goes through NotifyLookAndFeelChanged, which refreshes the cache
 * and tells watchers over a copied list; slaves pass on only the values they inherit. A listener
 * is counted up by palette notifiers, made with the first and destroyed with the last; it hears
 * application palette changes, recomputes the Office-11 colours and tells the notifiers, one of
 * which each look-and-feel owns. Controllers are counted watchers of the root, which the unit
 * start-up creates and the unit end destroys.
 */
#include "controls/core/cxLookAndFeels.h"

#include "controls/core/dxOffice11.h"
#include "platform/ComponentStreams.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace cx {

using namespace platform;

namespace {

// root only points at ownedRoot; controllerCount counts controller watchers of the root;
// listenerReferences counts live palette notifiers and decides when listener exists.
struct LookAndFeelGlobals {
    TcxLookAndFeel* root = nullptr;
    std::unique_ptr<TcxLookAndFeel> ownedRoot;
    int controllerCount = 0;
    bool skinsSwitch = true;
    std::unique_ptr<TcxSystemPaletteChangedListener> listener;
    int listenerReferences = 0;
};

LookAndFeelGlobals& Globals()
{
    // A function-local static is built on first use, so notifiers and look-and-feels made from
    // other files' static objects still find it.
    static LookAndFeelGlobals globals;
    return globals;
}

bool IsController(IcxLookAndFeelWatcher* watcher)
{
    return dynamic_cast<TcxLookAndFeelController*>(watcher->WatcherObject()) != nullptr;
}

// The reader turns a name's position into the kind and the writer indexes by the kind, so this
// order must match the TcxLookAndFeelKind values.
const char* const kKindNames[] = {"lfFlat", "lfStandard", "lfUltraFlat", "lfOffice11"};

// The three stream properties of a look-and-feel and of its controller, stored as `stored` says.
template <class Owner>
void DefineLookAndFeelProperties(TFiler& filer, Owner& owner, bool kindStored, bool nativeStyleStored,
                                 bool skinNameStored)
{
    // Reading through the owner's setters marks the value as assigned on a look-and-feel, so a
    // loaded value stays local instead of inherited.
    filer.DefineProperty(
        QStringLiteral("Kind"),
        [&owner](TReader& r) {
            const QString ident = r.ReadIdent();
            const auto found = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                                            [&](const char* name) { return ident == QLatin1String(name); });
            // An identifier not in the table aborts the read with EReadError rather than picking a
            // default kind.
            if (found == std::end(kKindNames))
                throw EReadError("Invalid property value: no look-and-feel kind " + ident.toStdString());
            // For example "lfUltraFlat" is found at position 2 and becomes TcxLookAndFeelKind(2).
            owner.SetKind(TcxLookAndFeelKind(found - std::begin(kKindNames)));
        },
        [&owner](TWriter& w) { w.WriteIdent(QString::fromLatin1(kKindNames[owner.Kind()])); }, kindStored);
    filer.DefineProperty(
        QStringLiteral("NativeStyle"), [&owner](TReader& r) { owner.SetNativeStyle(r.ReadBoolean()); },
        [&owner](TWriter& w) { w.WriteBoolean(owner.NativeStyle()); }, nativeStyleStored);
    filer.DefineProperty(
        QStringLiteral("SkinName"), [&owner](TReader& r) { owner.SetSkinName(r.ReadString()); },
        [&owner](TWriter& w) { w.WriteString(owner.SkinName()); }, skinNameStored);
}

}  // namespace

// ---- system palette -------------------------------------------------------------------------

TcxSystemPaletteChangedListener::TcxSystemPaletteChangedListener()
{
    // The Office-11 colour set is held for the listener's whole life and released in the
    // destructor; without an application object no events are filtered.
    AcquireOffice11ColorSet();
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

TcxSystemPaletteChangedListener::~TcxSystemPaletteChangedListener()
{
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    ReleaseOffice11ColorSet();
}

void TcxSystemPaletteChangedListener::Add(TcxSystemPaletteChangedNotifier* notifier)
{
    (notifier->Primary() ? m_primary : m_others).push_back(notifier);
}

void TcxSystemPaletteChangedListener::Remove(TcxSystemPaletteChangedNotifier* notifier)
{
    // Erasing from both lists makes removal independent of the primary flag and a no-op for an
    // unknown notifier.
    std::erase(m_primary, notifier);
    std::erase(m_others, notifier);
}

void TcxSystemPaletteChangedListener::SystemColorsChanged()
{
    // Colours are recomputed before any notifier is told, so their handlers read the new values.
    RecomputeOffice11Colors();
    // A notifier may free others while it is told: each one still registered is told once.
    for (auto* list : {&m_primary, &m_others}) {
        // The copy is iterated while the live list is checked: a notifier freed by an earlier one
        // is skipped, and one added meanwhile is not told.
        const std::vector<TcxSystemPaletteChangedNotifier*> snapshot = *list;
        // Reverse order tells the most recently registered notifier first, primaries before the
        // rest.
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            if (std::find(list->begin(), list->end(), *it) == list->end()) continue;
            (*it)->NotifyPaletteChanged();
        }
    }
}

bool TcxSystemPaletteChangedListener::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        SystemColorsChanged();
    // Returning false lets the event reach its usual receivers.
    return false;
}

TcxSystemPaletteChangedListener* SystemPaletteChangedListener() { return Globals().listener.get(); }

void SystemPaletteChanged()
{
    // Does nothing while no notifier exists, because there is then no listener.
    if (TcxSystemPaletteChangedListener* listener = SystemPaletteChangedListener()) listener->SystemColorsChanged();
}

TcxSystemPaletteChangedNotifier::TcxSystemPaletteChangedNotifier(bool primary) : m_primary(primary)
{
    LookAndFeelGlobals& g = Globals();
    // The post-increment makes only the first notifier create the listener; each later one just
    // registers with it.
    if (g.listenerReferences++ == 0) g.listener = std::make_unique<TcxSystemPaletteChangedListener>();
    g.listener->Add(this);
}

TcxSystemPaletteChangedNotifier::~TcxSystemPaletteChangedNotifier()
{
    LookAndFeelGlobals& g = Globals();
    if (g.listener) g.listener->Remove(this);
    // The last notifier destroyed takes the listener, its event filter and the Office-11 colour
    // set with it.
    if (--g.listenerReferences == 0) g.listener.reset();
}

void TcxSystemPaletteChangedNotifier::NotifyPaletteChanged()
{
    // Without a handler the notice is dropped.
    if (OnColorsChanged) OnColorsChanged(this);
}

// ---- look-and-feel --------------------------------------------------------------------------

TcxLookAndFeel* SharedRootLookAndFeel() { return Globals().root; }
bool SkinsSwitch() { return Globals().skinsSwitch; }
void SetSkinsSwitch(bool on) { Globals().skinsSwitch = on; }
int LookAndFeelControllerCount() { return Globals().controllerCount; }

TcxLookAndFeel::TcxLookAndFeel(TPersistent* owner) : TcxInterfacedPersistent(owner)
{
    // m_current starts from the defaults of m_own (lfUltraFlat, not native, no skin) and is
    // replaced below once a root exists.
    m_current = m_own;
    m_paletteNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>(false);
    m_paletteNotifier->OnColorsChanged = [this](TcxSystemPaletteChangedNotifier*) { HandlePaletteChange(); };
    // Every new look-and-feel watches the root until it is attached to a master; while the root is
    // still being created there is none, so the root watches nothing.
    if (TcxLookAndFeel* root = SharedRootLookAndFeel()) {
        root->AddWatcher(this);
        RefreshCurrentState();
    }
    // An empty object-type set asks for the painter for the values in force, also when no root
    // exists.
    m_current.Painter = PainterForThemedObjects(0);
}

TcxLookAndFeel::~TcxLookAndFeel()
{
    if (TcxExtendedStylePainters* painters = ExtendedStylePainters()) painters->RemoveSkinListener(this);
    // The palette notifier goes first so no palette callback can reach an object being torn down.
    m_paletteNotifier.reset();
    // While set, RemoveWatcher leaves m_watchers intact and this one's NotifyLookAndFeelChanged
    // returns at once, as slaves detach from it.
    m_destroying = true;
    // Slaves re-attach themselves (and so leave this list) while they are told.
    const std::vector<IcxLookAndFeelWatcher*> watchers = m_watchers;
    for (IcxLookAndFeelWatcher* watcher : watchers) watcher->MasterDestroying(this);
    m_destroying = false;
    m_watchers.clear();
    if (TcxLookAndFeel* master = EffectiveMaster()) master->RemoveWatcher(this);
    // The global pointer is cleared only when it still names this root.
    if (m_isRoot && Globals().root == this) Globals().root = nullptr;
}

std::unique_ptr<TcxLookAndFeel> TcxLookAndFeel::CreateRoot()
{
    auto root = std::make_unique<TcxLookAndFeel>(nullptr);
    // The flag is set after construction; from then on InheritedSource and EffectiveMaster return
    // nullptr and LinkToMaster refuses.
    root->m_isRoot = true;
    return root;
}

const TcxLookAndFeel* TcxLookAndFeel::InheritedSource() const
{
    if (m_isRoot) return nullptr;
    return m_master ? m_master : SharedRootLookAndFeel();
}

TcxLookAndFeel* TcxLookAndFeel::EffectiveMaster() const
{
    if (m_isRoot) return nullptr;
    return m_master ? m_master : SharedRootLookAndFeel();
}

// Reads the source's cached m_current, which is current because a master refreshes before it tells
// its watchers. Example: nothing assigned here, master with lfFlat in force, so lfFlat; no source
// at all gives lfUltraFlat.
TcxLookAndFeelKind TcxLookAndFeel::ResolveKind() const
{
    if (m_assignedValues & lfvKind) return m_own.Kind;
    const TcxLookAndFeel* source = InheritedSource();
    return source ? source->ReadKind() : lfUltraFlat;
}

bool TcxLookAndFeel::ResolveNativeStyle() const
{
    if (m_assignedValues & lfvNativeStyle) return m_own.NativeStyle;
    const TcxLookAndFeel* source = InheritedSource();
    return source ? source->ReadNativeStyle() : false;
}

QString TcxLookAndFeel::ResolveSkinName() const
{
    if (m_assignedValues & lfvSkinName) return m_own.SkinName;
    const TcxLookAndFeel* source = InheritedSource();
    return source ? source->ReadSkinName() : QString();
}

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::ResolveSkinPainter() const
{
    TcxCustomLookAndFeelPainterClass painter = nullptr;
    // The skin name assigned here wins; otherwise the source's name in force is looked up, and
    // with neither the result stays nullptr.
    if (m_assignedValues & lfvSkinName) {
        LookUpSkinPainter(m_own.SkinName, painter);
    } else if (const TcxLookAndFeel* source = InheritedSource()) {
        LookUpSkinPainter(source->ReadSkinName(), painter);
    }
    return painter;
}

bool TcxLookAndFeel::LookUpSkinPainter(const QString& name, TcxCustomLookAndFeelPainterClass& painter) const
{
    painter = nullptr;
    TcxExtendedStylePainters* painters = ExtendedStylePainters();
    // An empty name, no skin registry or an unknown name gives false; a known name with the skins
    // switch off gives true with a null painter.
    if (name.isEmpty() || !painters) return false;
    TcxCustomLookAndFeelPainterClass found = nullptr;
    if (!painters->PainterByName(name, found)) return false;
    if (SkinsSwitch()) painter = found;
    return true;
}

void TcxLookAndFeel::RefreshCurrentState()
{
    m_current.Kind = ResolveKind();
    m_current.NativeStyle = ResolveNativeStyle();
    m_current.SkinName = ResolveSkinName();
    m_current.SkinsSwitch = SkinsSwitch();
    // Native style suppresses the skin painter altogether.
    m_skinPainter = m_current.NativeStyle ? nullptr : ResolveSkinPainter();
}

// A palette change is reported as a native-style change so the painter is chosen again and
// watchers repaint.
void TcxLookAndFeel::HandlePaletteChange() { NotifyLookAndFeelChanged(lfvNativeStyle); }

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::PainterForThemedObject(TdxThemedObjectType objectType) const
{
    if (m_painter) return m_painter;  // an explicit painter draws every kind of object
    // The type becomes a one-bit set: type 3 gives mask 8.
    return PainterForThemedObjects(TdxThemedObjectTypes(1u << objectType));
}

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::PainterForThemedObjects(TdxThemedObjectTypes objectTypes) const
{
    // Order: native theme when usable for those types, then a skin, then the kind; lfUltraFlat and
    // any other value fall through to the ultra-flat painter.
    if (m_current.NativeStyle && AreThemesUsable(objectTypes)) return TcxWinXPLookAndFeelPainter::Instance();
    if (m_skinPainter) return m_skinPainter;
    switch (m_current.Kind) {
    case lfFlat: return TcxFlatLookAndFeelPainter::Instance();
    case lfStandard: return TcxStandardLookAndFeelPainter::Instance();
    case lfOffice11: return TcxOffice11LookAndFeelPainter::Instance();
    case lfUltraFlat: break;
    }
    return TcxUltraFlatLookAndFeelPainter::Instance();
}

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::EffectivePainter() const
{
    return m_painter ? m_painter : m_current.Painter;
}

void TcxLookAndFeel::WriteKind(TcxLookAndFeelKind kind)
{
    const TcxLookAndFeelKind before = ReadKind();
    m_assignedValues |= lfvKind;
    m_own.Kind = kind;
    // Marks the value assigned even when nothing changes; watchers are told only if the value in
    // force differs. Example: inheriting lfFlat, SetKind(lfFlat) makes it local with no notice.
    if (ResolveKind() != before) NotifyLookAndFeelChanged(lfvKind);
}

void TcxLookAndFeel::WriteNativeStyle(bool value)
{
    const bool before = ReadNativeStyle();
    m_assignedValues |= lfvNativeStyle;
    m_own.NativeStyle = value;
    if (ResolveNativeStyle() != before) NotifyLookAndFeelChanged(lfvNativeStyle);
}

void TcxLookAndFeel::WriteSkinName(const QString& value)
{
    const QString before = ReadSkinName();
    m_assignedValues |= lfvSkinName;
    m_own.SkinName = value;
    if (ResolveSkinName() != before) NotifyLookAndFeelChanged(lfvSkinName);
}

void TcxLookAndFeel::SetAssignedValues(TcxLookAndFeelValues values)
{
    // Clearing a bit makes that value inherited again; the snapshot lets ReportDifferences report
    // only values whose result changes.
    if (values == m_assignedValues) return;
    RememberPreviousState();
    m_assignedValues = values;
    ReportDifferences();
}

void TcxLookAndFeel::ReportDifferences()
{
    TcxLookAndFeelValues changed = 0;
    if (ResolveKind() != m_previous.Kind) changed |= lfvKind;
    if (ResolveNativeStyle() != m_previous.NativeStyle) changed |= lfvNativeStyle;
    if (ResolveSkinName() != m_previous.SkinName) changed |= lfvSkinName;
    // A zero mask still notifies when the global skins switch differs from the cached one.
    NotifyLookAndFeelChanged(changed);
}

void TcxLookAndFeel::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxLookAndFeel*>(source);
    if (!other) {
        TcxInterfacedPersistent::Assign(source);
        return;
    }
    // Only the own values, assigned mask and master are copied, not the other's cached state or
    // explicit painter.
    if (other == this) return;
    RememberPreviousState();
    m_own.Kind = other->m_own.Kind;
    m_own.NativeStyle = other->m_own.NativeStyle;
    m_own.SkinName = other->m_own.SkinName;
    m_assignedValues = other->m_assignedValues;
    LinkToMaster(other->EffectiveMaster());
    ReportDifferences();  // one notice for the values and the master together
}

void TcxLookAndFeel::DefineProperties(TFiler& filer)
{
    // An explicitly empty skin name is stored too, so that it survives a save and load.
    DefineLookAndFeelProperties(filer, *this, IsKindStored(), IsNativeStyleStored(), IsSkinNameStored());
}

bool TcxLookAndFeel::LinkToMaster(TcxLookAndFeel* master)
{
    // Root never gets a master, and relinking to the current master reports nothing.
    if (m_isRoot || master == EffectiveMaster()) return false;
    // Not its own master, not even through a chain: a cycle would pass every change round forever.
    for (const TcxLookAndFeel* m = master; m; m = m->m_master)
        if (m == this) return false;
    // The old master stops notifying before the new one starts, so at most one master ever watches
    // this.
    if (TcxLookAndFeel* old = EffectiveMaster()) old->RemoveWatcher(this);
    m_master = master;
    if (TcxLookAndFeel* now = EffectiveMaster()) now->AddWatcher(this);
    return true;
}

void TcxLookAndFeel::AttachToMaster(TcxLookAndFeel* master)
{
    RememberPreviousState();
    if (LinkToMaster(master)) ReportDifferences();
}

void TcxLookAndFeel::AddWatcher(IcxLookAndFeelWatcher* watcher)
{
    if (!watcher) return;
    const bool controller = IsController(watcher);
    // Controllers may only watch the root; HasWatcher keeps the count at one per controller.
    if (controller && !m_isRoot) return;
    if (HasWatcher(watcher)) return;
    m_watchers.push_back(watcher);
    if (controller) ++Globals().controllerCount;
}

void TcxLookAndFeel::RemoveWatcher(IcxLookAndFeelWatcher* watcher)
{
    if (!HasWatcher(watcher)) return;
    if (!m_destroying) std::erase(m_watchers, watcher);
    // Counts down even during destruction; the last controller gone clears the root's assigned
    // values, so the root falls back to lfUltraFlat, no native style and no skin.
    if (m_isRoot && IsController(watcher) && --Globals().controllerCount == 0) ResetAssignedValues();
}

bool TcxLookAndFeel::HasWatcher(IcxLookAndFeelWatcher* watcher) const
{
    return std::find(m_watchers.begin(), m_watchers.end(), watcher) != m_watchers.end();
}

void TcxLookAndFeel::NotifyLookAndFeelChanged(TcxLookAndFeelValues changed)
{
    // Nothing changed and the skins switch unchanged means no refresh and no notice.
    if (changed == 0 && SkinsSwitch() == m_current.SkinsSwitch) return;
    if (m_destroying) return;
    RefreshCurrentState();
    m_current.Painter = PainterForThemedObjects(0);
    // The look-and-feel listens to the skin registry only while it draws with a skin painter.
    if (TcxExtendedStylePainters* painters = ExtendedStylePainters()) {
        if (m_skinPainter)
            painters->AddSkinListener(this);
        else
            painters->RemoveSkinListener(this);
    }
    // Over a copy: a watcher that adds or removes watchers while it is told makes no other one be
    // told twice or skipped, and a new one is not told of a change it never saw.
    const std::vector<IcxLookAndFeelWatcher*> watchers = m_watchers;
    for (IcxLookAndFeelWatcher* watcher : watchers) {
        if (!HasWatcher(watcher)) continue;
        watcher->MasterChanged(this, changed);
    }
    if (OnChanged) OnChanged(this, changed);
}

void TcxLookAndFeel::FollowMasterChange(TcxLookAndFeel*, TcxLookAndFeelValues changed)
{
    // Values assigned locally stop the master's change: changed 7 with kind assigned (1) gives 6,
    // and the mask keeps stray bits out.
    NotifyLookAndFeelChanged(TcxLookAndFeelValues(changed & ~m_assignedValues & lfvAll));
}

void TcxLookAndFeel::MasterChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changed)
{
    FollowMasterChange(sender, changed);
}

// When its master goes, this one falls back to the root and reports whatever differs.
void TcxLookAndFeel::MasterDestroying(TcxLookAndFeel*) { AttachToMaster(nullptr); }

// Any registry change may alter the skin painter, so all values are reported.
void TcxLookAndFeel::SkinPaintersChanged() { NotifyLookAndFeelChanged(lfvAll); }

// ---- controller -----------------------------------------------------------------------------

TcxLookAndFeelController::TcxLookAndFeelController(TComponent* owner) : TComponent(owner)
{
    if (TcxLookAndFeel* root = SharedRootLookAndFeel()) root->AddWatcher(this);
}

TcxLookAndFeelController::~TcxLookAndFeelController()
{
    if (TcxLookAndFeel* root = SharedRootLookAndFeel()) root->RemoveWatcher(this);
}

TcxLookAndFeelKind TcxLookAndFeelController::Kind() const
{
    const TcxLookAndFeel* root = SharedRootLookAndFeel();
    // Without a root the controller reports the same defaults a root would have.
    return root ? root->Kind() : lfUltraFlat;
}

void TcxLookAndFeelController::SetKind(TcxLookAndFeelKind kind)
{
    if (TcxLookAndFeel* root = SharedRootLookAndFeel()) root->SetKind(kind);
}

bool TcxLookAndFeelController::NativeStyle() const
{
    const TcxLookAndFeel* root = SharedRootLookAndFeel();
    return root && root->NativeStyle();
}

void TcxLookAndFeelController::SetNativeStyle(bool value)
{
    if (TcxLookAndFeel* root = SharedRootLookAndFeel()) root->SetNativeStyle(value);
}

QString TcxLookAndFeelController::SkinName() const
{
    const TcxLookAndFeel* root = SharedRootLookAndFeel();
    return root ? root->SkinName() : QString();
}

void TcxLookAndFeelController::SetSkinName(const QString& value)
{
    if (TcxLookAndFeel* root = SharedRootLookAndFeel()) root->SetSkinName(value);
}

void TcxLookAndFeelController::DefineProperties(TFiler& filer)
{
    // Kind is stored unless lfUltraFlat, NativeStyle only when on, SkinName only when not empty,
    // so a default controller writes nothing.
    DefineLookAndFeelProperties(filer, *this, Kind() != lfUltraFlat, NativeStyle(), IsSkinNameStored());
}

void TcxLookAndFeelController::RestoreDefaults()
{
    // These go through the root's setters, which leave all three values marked assigned on the
    // root.
    SetKind(lfUltraFlat);
    SetNativeStyle(false);
    SetSkinName({});
}

// A controller only edits the root and ignores its notices.
void TcxLookAndFeelController::MasterChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {}

// A designer would be told that the form changed; this system has no designer.
void TcxLookAndFeelController::MasterDestroying(TcxLookAndFeel*) {}

TUnitInitialization cxLookAndFeelsUnit()
{
    return {"cxLookAndFeels",
            [] {
                LookAndFeelGlobals& g = Globals();
                g.ownedRoot = TcxLookAndFeel::CreateRoot();
                g.root = g.ownedRoot.get();
            },
            [] {
                LookAndFeelGlobals& g = Globals();
                // Destroying the root tells its watchers and clears the pointer; both globals are
                // reset here as well so the unit ends with no root and no counted controllers.
                g.ownedRoot.reset();
                g.root = nullptr;
                g.controllerCount = 0;
            }};
}

}  // namespace cx
