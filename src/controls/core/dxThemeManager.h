// One open theme per themed object kind, whether themes are usable, and the listeners told of
// theme and system-colour changes.
#pragma once

#include "controls/core/dxUxTheme.h"

#include <QObject>

#include <functional>

namespace cx {

enum TdxThemedObjectType {
    totButton, totClock, totComboBox, totEdit, totExplorerBar, totHeader, totListBox, totListView, totMenu,
    totPage, totProgress, totRebar, totScrollBar, totSpin, totStartPanel, totStatus, totTab, totTaskBand,
    totTaskBar, totToolBar, totToolTip, totTrackBar, totTrayNotify, totTreeView, totWindow
};
constexpr int kThemedObjectTypeCount = 25;
using TdxThemedObjectTypes = std::uint32_t;  // bit k for kind k

QString ThemedObjectClassName(TdxThemedObjectType kind);  // "Button", "Clock", ...

// Empty class list: the one used last for the kind, else its default class name.
TdxTheme AcquireTheme(TdxThemedObjectType kind, const QString& classList = {});
int ReleaseTheme(TdxThemedObjectType kind);
void ReleaseAllThemes();
bool AreThemesUsable(TdxThemedObjectTypes kinds = 0);
bool IsThemeAvailableFor(TdxThemedObjectType kind);
bool CurrentThemeIsStandard();
bool ThemesActive();

// Told of every theme or system-colour change, in registration order.
class TdxThemeChangedNotificator : public platform::TObject {
public:
    TdxThemeChangedNotificator();
    ~TdxThemeChangedNotificator() override;
    virtual void NotifyThemeChanged();
    std::function<void()> OnThemeChange;
};

// What the hidden window does on a theme or system-colour change: closes the cached themes,
// reads whether a theme is active and tells the listeners. A listener's exception goes to the
// application's handler.
void ThemeChanged();

// Watches the application for palette and theme changes while the theme library is loaded.
class TdxThemeChangedEventReceiver : public QObject {
public:
    TdxThemeChangedEventReceiver();
    ~TdxThemeChangedEventReceiver() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

platform::TUnitInitialization dxThemeManagerUnit();

}  // namespace cx
