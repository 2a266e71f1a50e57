/*
 * Caches one open theme handle per themed object kind. AcquireTheme opens each handle on first
 * need and remembers a class list for each kind; ReleaseTheme, ReleaseAllThemes or a theme change
 * close them. Themes count as usable only when the cached active flag is set and the theme library
 * is loaded. The unit's initializer reads that flag, installs an application event filter and
 * opens the listener list. Palette and theme-change events then run ThemeChanged, which closes the
 * handles, rereads the flag and calls the registered notificators; the finalizer takes all of this
 * down again.
 */
#include "controls/core/dxThemeManager.h"

#include "platform/Application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>

#include <array>
#include <memory>
#include <vector>

namespace cx {

using namespace platform;

namespace {

// Indexed by TdxThemedObjectType, so the order here must follow the enum's.
constexpr const char* kClassNames[kThemedObjectTypeCount] = {
    "Button",  "Clock",   "ComboBox",   "Edit",     "ExplorerBar", "Header",  "ListBox",   "ListView", "Menu",
    "Page",    "Progress", "Rebar",     "ScrollBar", "Spin",       "StartPanel", "Status", "Tab",      "TaskBand",
    "TaskBar", "ToolBar", "ToolTip",    "TrackBar", "TrayNotify",  "TreeView", "Window"};

// A kind's class list outlives its handle when ThemeChanged or ReleaseAllThemes closes it, so the
// next AcquireTheme reopens with the same list.
struct ThemeCache {
    std::array<TdxTheme, kThemedObjectTypeCount> handles{};
    std::array<QString, kThemedObjectTypeCount> classLists;
    bool active = false;
    bool listening = false;  // the listener list exists
    std::vector<TdxThemeChangedNotificator*> listeners;
    std::unique_ptr<TdxThemeChangedEventReceiver> receiver;
};

ThemeCache& Cache()
{
    static ThemeCache cache;
    return cache;
}

// The active flag is set only by the unit initializer and ThemeChanged, so nothing is usable
// before initialization.
bool Usable() { return Cache().active && ThemeLibraryLoaded(); }

}  // namespace

QString ThemedObjectClassName(TdxThemedObjectType kind) { return QString::fromLatin1(kClassNames[kind]); }

bool ThemesActive() { return Cache().active; }

TdxTheme AcquireTheme(TdxThemedObjectType kind, const QString& classList)
{
    if (!Usable()) return 0;
    ThemeCache& c = Cache();
    if (c.handles[kind]) {
        // An empty list, or one equal to the stored list ignoring case, reuses the open handle:
        // "button" after "Button" reuses it, while any other list closes it and opens anew.
        if (classList.isEmpty() || classList.toUpper() == c.classLists[kind].toUpper()) return c.handles[kind];
        ReleaseTheme(kind);
    }
    const QString list = !classList.isEmpty()               ? classList
                         : !c.classLists[kind].isEmpty() ? c.classLists[kind]
                                                         : ThemedObjectClassName(kind);
    const TdxTheme theme = OpenThemeData(list);
    if (theme) {
        c.handles[kind] = theme;
        c.classLists[kind] = list;
    } else {
        // A failed open forgets the list, so the next empty-list call starts again from the
        // default class name.
        c.classLists[kind].clear();
    }
    return theme;
}

int ReleaseTheme(TdxThemedObjectType kind)
{
    // Gives 1 when themes are unusable, 0 when nothing is open for the kind, and otherwise what
    // the backend returns.
    if (!Usable()) return 1;
    ThemeCache& c = Cache();
    if (!c.handles[kind]) return 0;
    const int result = CloseThemeData(c.handles[kind]);
    c.handles[kind] = 0;
    c.classLists[kind].clear();
    return result;
}

void ReleaseAllThemes()
{
    for (TdxTheme& theme : Cache().handles) {
        if (theme) CloseThemeData(theme);
        theme = 0;
    }
}

bool AreThemesUsable(TdxThemedObjectTypes kinds)
{
    if (!Usable()) return false;
    // Kinds are opened in bit order and the first that fails ends the test, leaving earlier ones
    // open; with no bits set only Usable decides.
    for (int k = 0; k < kThemedObjectTypeCount; ++k)
        if ((kinds & (1u << k)) && !AcquireTheme(TdxThemedObjectType(k))) return false;
    return true;
}

bool IsThemeAvailableFor(TdxThemedObjectType kind) { return Usable() && AcquireTheme(kind) != 0; }

bool CurrentThemeIsStandard()
{
    if (!AreThemesUsable()) return false;
    QString file, color, size;
    if (!GetCurrentThemeName(file, color, size)) return false;
    // Takes at most 1024 characters; backslashes become slashes so QFileInfo finds the file name,
    // which is compared in upper case.
    const QString name = QFileInfo(file.left(1024).replace(u'\\', u'/')).fileName().toUpper();
    return name == QLatin1String("LUNA.MSSTYLES") || name == QLatin1String("ROYALE.MSSTYLES");
}

TdxThemeChangedNotificator::TdxThemeChangedNotificator()
{
    // Notificators are registered only here, so one made before unit initialization or without the
    // theme library is never notified.
    if (ThemeLibraryLoaded() && Cache().listening) Cache().listeners.push_back(this);
}

TdxThemeChangedNotificator::~TdxThemeChangedNotificator() { std::erase(Cache().listeners, this); }

void TdxThemeChangedNotificator::NotifyThemeChanged()
{
    if (OnThemeChange) OnThemeChange();
}

void ThemeChanged()
{
    ThemeCache& c = Cache();
    // Closed, not forgotten: the next AcquireTheme reopens with the class list used last.
    for (TdxTheme& theme : c.handles) {
        if (theme) CloseThemeData(theme);
        theme = 0;
    }
    c.active = IsThemeActive();
    // Iterating a copy lets listeners be destroyed or created during notification; those removed
    // meanwhile are skipped, and those added are not told this time.
    const std::vector<TdxThemeChangedNotificator*> listeners = c.listeners;
    for (TdxThemeChangedNotificator* listener : listeners) {
        if (std::find(c.listeners.begin(), c.listeners.end(), listener) == c.listeners.end()) continue;
        try {
            listener->NotifyThemeChanged();
        } catch (const std::exception& e) {
            // The handler gets the exception and the remaining listeners are still told.
            platform::HandleException(e);
        }
    }
}

TdxThemeChangedEventReceiver::TdxThemeChangedEventReceiver()
{
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

TdxThemeChangedEventReceiver::~TdxThemeChangedEventReceiver()
{
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool TdxThemeChangedEventReceiver::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() &&
        (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange))
        ThemeChanged();
    return false;
}

TUnitInitialization dxThemeManagerUnit()
{
    return {"dxThemeManager",
            [] {
                ThemeCache& c = Cache();
                if (!ThemeLibraryLoaded()) return;
                c.active = IsThemeActive();
                c.receiver = std::make_unique<TdxThemeChangedEventReceiver>();
                c.listening = true;
            },
            [] {
                ThemeCache& c = Cache();
                // Removing the filter first keeps ThemeChanged from running while the cache is
                // taken down.
                c.receiver.reset();
                c.active = false;
                ReleaseAllThemes();
                c.listening = false;
                c.listeners.clear();
                for (QString& list : c.classLists) list.clear();
            }};
}

}  // namespace cx
