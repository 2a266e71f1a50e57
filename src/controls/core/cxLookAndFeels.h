// How a control is drawn: its look-and-feel holds a kind, a native-style flag and a skin name,
// each set locally or taken from a master look-and-feel and in the end from the process-wide
// root one, and picks the painter class from the values in force. Watchers (controls, styles,
// slave look-and-feels) are told whenever a value in force changes. The controller component
// edits the root, that is the application's default; the system-palette notifiers make
// look-and-feels, the Office-2003 colours and the radio glyphs follow a change of system colours.
#pragma once

#include "controls/core/cxClasses.h"
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/dxThemeManager.h"
#include "platform/Classes.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace cx {

enum TcxLookAndFeelValue : unsigned { lfvKind = 1, lfvNativeStyle = 2, lfvSkinName = 4 };
using TcxLookAndFeelValues = std::uint8_t;
constexpr TcxLookAndFeelValues lfvAll = lfvKind | lfvNativeStyle | lfvSkinName;

struct TcxLookAndFeelData {
    TcxLookAndFeelKind Kind = lfUltraFlat;
    bool NativeStyle = false;
    QString SkinName;
    TcxCustomLookAndFeelPainterClass Painter = nullptr;  // the current state only
    bool SkinsSwitch = true;                             // the current state only
};

class TcxLookAndFeel;

class IcxLookAndFeelWatcher {
public:
    virtual ~IcxLookAndFeelWatcher() = default;
    virtual platform::TObject* WatcherObject() = 0;
    virtual void MasterChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changed) = 0;
    virtual void MasterDestroying(TcxLookAndFeel* sender) = 0;
};

// ---- system palette notification ------------------------------------------------------------

class TcxSystemPaletteChangedNotifier : public platform::TObject {
public:
    // CreateRegistered: primary notifiers are told before the others.
    explicit TcxSystemPaletteChangedNotifier(bool primary = false);
    ~TcxSystemPaletteChangedNotifier() override;
    bool Primary() const { return m_primary; }
    virtual void NotifyPaletteChanged();  // fires OnColorsChanged

    std::function<void(TcxSystemPaletteChangedNotifier* sender)> OnColorsChanged;

private:
    bool m_primary;
};

// Exists while a notifier exists. Its window on the application hears palette changes.
class TcxSystemPaletteChangedListener : public QObject {
public:
    TcxSystemPaletteChangedListener();
    ~TcxSystemPaletteChangedListener() override;
    void Add(TcxSystemPaletteChangedNotifier* notifier);
    void Remove(TcxSystemPaletteChangedNotifier* notifier);
    // The answer to a change of the system colours: the Office-2003 colours first, then the
    // primary notifiers from the last registered to the first, then the others likewise.
    void SystemColorsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<TcxSystemPaletteChangedNotifier*> m_primary;
    std::vector<TcxSystemPaletteChangedNotifier*> m_others;
};

// The shared listener (nullptr while no notifier exists) and its answer to a colour change.
TcxSystemPaletteChangedListener* SystemPaletteChangedListener();
void SystemPaletteChanged();

// ---- look-and-feel --------------------------------------------------------------------------

class TcxLookAndFeel : public TcxInterfacedPersistent, public IcxLookAndFeelWatcher, public IcxSkinPainterWatcher {
    PLATFORM_CLASS(TcxLookAndFeel, TcxInterfacedPersistent)
public:
    explicit TcxLookAndFeel(TPersistent* owner = nullptr);  // CreateOwned
    ~TcxLookAndFeel() override;

    void Assign(const TPersistent* source) override;
    // Kind, NativeStyle and SkinName, each stored while assigned; reading one assigns it.
    void DefineProperties(platform::TFiler& filer) override;
    void AttachToMaster(TcxLookAndFeel* master);
    TcxLookAndFeel* MasterLookAndFeel() const { return m_master; }
    TcxLookAndFeel* EffectiveMaster() const;
    TcxCustomLookAndFeelPainterClass EffectivePainter() const;
    TcxCustomLookAndFeelPainterClass Painter() const { return EffectivePainter(); }
    TcxCustomLookAndFeelPainterClass PainterForThemedObject(TdxThemedObjectType objectType) const;
    TcxCustomLookAndFeelPainterClass PainterForThemedObjects(TdxThemedObjectTypes objectTypes) const;
    void AddWatcher(IcxLookAndFeelWatcher* watcher);
    void RemoveWatcher(IcxLookAndFeelWatcher* watcher);
    bool HasWatcher(IcxLookAndFeelWatcher* watcher) const;
    void ResetAssignedValues() { SetAssignedValues(0); }
    void NotifyLookAndFeelChanged(TcxLookAndFeelValues changed);

    // Published properties.
    TcxLookAndFeelValues AssignedValues() const { return m_assignedValues; }
    void SetAssignedValues(TcxLookAndFeelValues values);
    TcxLookAndFeelKind Kind() const { return ReadKind(); }
    void SetKind(TcxLookAndFeelKind kind) { WriteKind(kind); }
    bool NativeStyle() const { return ReadNativeStyle(); }
    void SetNativeStyle(bool value) { WriteNativeStyle(value); }
    QString SkinName() const { return ReadSkinName(); }
    void SetSkinName(const QString& value) { WriteSkinName(value); }
    bool IsKindStored() const { return m_assignedValues & lfvKind; }
    bool IsNativeStyleStored() const { return m_assignedValues & lfvNativeStyle; }
    bool IsSkinNameStored() const { return m_assignedValues & lfvSkinName; }
    // The "SkinName" stream property keeps an explicitly empty skin name.
    bool WritesEmptySkinName() const { return IsSkinNameStored() && ReadSkinName().isEmpty(); }

    TcxLookAndFeelKind ReadKind() const { return m_current.Kind; }
    bool ReadNativeStyle() const { return m_current.NativeStyle; }
    QString ReadSkinName() const { return m_current.SkinName; }
    void WriteKind(TcxLookAndFeelKind kind);
    void WriteNativeStyle(bool value);
    void WriteSkinName(const QString& value);
    TcxCustomLookAndFeelPainterClass SkinPainter() const { return m_skinPainter; }
    void SetPainter(TcxCustomLookAndFeelPainterClass painter) { m_painter = painter; }  // explicit, overrides
    bool IsRoot() const { return m_isRoot; }

    // The answer to a change of the master: only the values this one inherits propagate.
    void FollowMasterChange(TcxLookAndFeel* sender, TcxLookAndFeelValues changed);

    std::function<void(TcxLookAndFeel* sender, TcxLookAndFeelValues changed)> OnChanged;

    // IcxLookAndFeelWatcher, IcxSkinPainterWatcher.
    platform::TObject* WatcherObject() override { return this; }
    void MasterChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changed) override;
    void MasterDestroying(TcxLookAndFeel* sender) override;
    void SkinPaintersChanged() override;

    // Unit start-up makes the root.
    static std::unique_ptr<TcxLookAndFeel> CreateRoot();

protected:
    virtual void RefreshCurrentState();
    virtual TcxLookAndFeelKind ResolveKind() const;
    virtual bool ResolveNativeStyle() const;
    virtual QString ResolveSkinName() const;
    virtual TcxCustomLookAndFeelPainterClass ResolveSkinPainter() const;
    virtual bool LookUpSkinPainter(const QString& name, TcxCustomLookAndFeelPainterClass& painter) const;
    virtual void HandlePaletteChange();

private:
    void RememberPreviousState() { m_previous = m_current; }
    // Watches the master (and leaves the old one) without telling anyone; false when nothing changed.
    bool LinkToMaster(TcxLookAndFeel* master);
    void ReportDifferences();
    // The look-and-feel whose values this one inherits: the master, else the root (none for the root).
    const TcxLookAndFeel* InheritedSource() const;

    std::vector<IcxLookAndFeelWatcher*> m_watchers;
    TcxLookAndFeelData m_current;
    TcxLookAndFeelData m_own;
    TcxLookAndFeelData m_previous;
    bool m_destroying = false;
    bool m_isRoot = false;
    TcxLookAndFeelValues m_assignedValues = 0;
    TcxCustomLookAndFeelPainterClass m_skinPainter = nullptr;
    TcxCustomLookAndFeelPainterClass m_painter = nullptr;
    TcxLookAndFeel* m_master = nullptr;
    std::unique_ptr<TcxSystemPaletteChangedNotifier> m_paletteNotifier;
};

// The process-wide root look-and-feel: nullptr before the unit starts and after it ends.
TcxLookAndFeel* SharedRootLookAndFeel();

// The process-wide skins switch (on unless turned off).
bool SkinsSwitch();
void SetSkinsSwitch(bool on);

// Edits the root look-and-feel, that is the default of the whole application.
class TcxLookAndFeelController : public platform::TComponent, public IcxLookAndFeelWatcher {
    PLATFORM_CLASS(TcxLookAndFeelController, platform::TComponent)
public:
    explicit TcxLookAndFeelController(platform::TComponent* owner = nullptr);
    ~TcxLookAndFeelController() override;

    TcxLookAndFeelKind Kind() const;
    void SetKind(TcxLookAndFeelKind kind);
    bool NativeStyle() const;
    void SetNativeStyle(bool value);
    QString SkinName() const;
    void SetSkinName(const QString& value);
    bool IsSkinNameStored() const { return !SkinName().isEmpty(); }
    virtual void RestoreDefaults();
    // The root's Kind (unless lfUltraFlat), NativeStyle (when on) and SkinName (when not empty).
    void DefineProperties(platform::TFiler& filer) override;

    platform::TObject* WatcherObject() override { return this; }
    void MasterChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changed) override;
    void MasterDestroying(TcxLookAndFeel* sender) override;
};

// Controllers the root counts; the last one gone resets the root's assigned values.
int LookAndFeelControllerCount();

platform::TUnitInitialization cxLookAndFeelsUnit();

}  // namespace cx
