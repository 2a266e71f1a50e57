// The library's control services: hidden message windows (the system controller, the shared
// timer window, the settings controller), timers that all run on one window, mouse tracking,
// the own drag-and-drop object, drag images and the size frame, the popup form base, child
// components of a control, and the unit's procedures for shift states, windows, keys, cursors
// and popup menus.
#pragma once

#include "controls/core/cxClasses.h"
#include "controls/core/cxGraphics.h"
#include "controls/core/cxLookAndFeels.h"
#include "controls/core/dxCore.h"

#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/Messages.h"
#include "platform/UnitInit.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace cx {

using platform::TComponent;
using platform::TControl;
using platform::TCursor;
using platform::TMessage;
using platform::TShiftState;

class TcxControl;
class TcxControlChildComponent;

// ---- messages and cursors -------------------------------------------------------------------

// Private messages of the library (numbers kept beside each purpose).
extern const platform::TMessageKind DXM_SCROLLBARMETRICS;  // 0x8065: re-read the scroll-bar sizes
extern const platform::TMessageKind DXM_SYNCHRONIZE;       // 0x8066: run pending synchronized calls

// The two registered window messages, numbered at start-up (0 before).
unsigned cxRegisteredMessage1();  // "{B2CE3777-44D8-4998-9701-47BBBC10B656}"
unsigned cxRegisteredMessage2();  // "{B2CE3777-44D8-1321-4656-12C54AA613BB}"

// The library's cursors in the screen's cursor table.
constexpr TCursor crDragCopy = 2100, crFullScroll = 2101, crHorScroll = 2102, crVerScroll = 2103,
                  crUpScroll = 2104, crRightScroll = 2105, crDownScroll = 2106, crLeftScroll = 2107,
                  crRemove = 2108, crcxVertSize = 2109, crcxHorzSize = 2110, crcxMultiDrag = 2111,
                  crcxNoDrop = 2112, crcxDrag = 2113, crcxHandPoint = -2099, crColorPicker = 2114,
                  crMultiDragCopy = 2115;
// The picture of a library cursor (drawn here, not loaded); the arrow for other ids.
QCursor MakeLibraryCursor(TCursor id);

// ---- message windows ------------------------------------------------------------------------

// An object that owns a hidden window; what the window receives goes to HandleWindowMessage.
class TcxMessageWindow : public platform::TObject {
public:
    TcxMessageWindow();  // CreateWithWindow
    ~TcxMessageWindow() override;
    TcxMessageWindow(const TcxMessageWindow&) = delete;
    TcxMessageWindow& operator=(const TcxMessageWindow&) = delete;
    // Where messages are posted.
    QObject* Handle() const { return m_window->Handle(); }
    platform::TMessageWindow& Window() { return *m_window; }

protected:
    // The default window procedure: answers 0.
    virtual void HandleWindowMessage(TMessage& message);

private:
    std::unique_ptr<platform::TMessageWindow> m_window;
};

// Created at start-up; a plain program's controller only owns its window.
class TcxSystemController : public TcxMessageWindow {
protected:
    void HandleWindowMessage(TMessage& message) override;
};

// Tells every registered control to re-read its scroll-bar sizes when the system's non-client
// metrics change (WM_SETTINGCHANGE with SPI_SETNONCLIENTMETRICS on its window).
class TcxSettingsController : public platform::TObject {
public:
    TcxSettingsController();
    ~TcxSettingsController() override;
    void AddListener(TControl* control);
    void RemoveListener(TControl* control);
    int ListenerCount() const { return int(m_listeners.size()); }
    // The hidden window: there while a control listens, nullptr otherwise.
    platform::TMessageWindow* Window() const { return m_window.get(); }

private:
    void HandleWindowMessage(TMessage& message);
    std::vector<QPointer<TControl>> m_listeners;
    std::unique_ptr<platform::TMessageWindow> m_window;
};

constexpr unsigned SPI_SETNONCLIENTMETRICS = 42;

// Created on first use; nullptr once the unit's finalization has begun.
TcxMessageWindow* SharedMessageWindow();
TcxSystemController* SystemController();
TcxSettingsController* SettingsController();

// ---- timers ---------------------------------------------------------------------------------

// A timer component whose timers all run on the shared timer window. It runs while it is
// enabled and has an OnTimer handler.
class TcxTimer : public platform::TComponent {
    PLATFORM_CLASS(TcxTimer, platform::TComponent)
public:
    explicit TcxTimer(TComponent* owner = nullptr);
    ~TcxTimer() override;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);  // WriteEnabled
    unsigned Interval() const { return m_interval; }
    void SetInterval(unsigned ms);  // WriteInterval: 0 and an unchanged value are ignored
    const platform::TNotifyEvent& OnTimer() const { return m_onTimer; }
    void SetOnTimer(platform::TNotifyEvent handler);  // WriteOnTimer
    bool Running() const { return m_running; }

protected:
    // Fires OnTimer.
    virtual void TimeOut();

private:
    friend class TcxTimerWindow;
    bool CanSetTimer() const { return m_enabled && !m_running && m_onTimer; }
    void Restart();
    void StopTimer();

    bool m_enabled = true;
    unsigned m_interval = 1000;
    platform::TNotifyEvent m_onTimer;
    bool m_running = false;
};

// The one window every library timer runs on: WM_TIMER with a running timer's identity runs its
// TimeOut; identities of timers freed meanwhile are ignored.
class TcxTimerWindow : public TcxMessageWindow {
public:
    TcxTimerWindow();
    ~TcxTimerWindow() override;
    // Starts the window timer of the identity; false when it cannot be created.
    bool SetTimer(TcxTimer* identity, unsigned interval);
    void KillTimer(TcxTimer* identity);

    // Tests drive the timers with a clock of their own: while it is manual no real timer runs, and
    // AdvanceClock fires each timer as often as it falls due in that time, earliest first.
    void SetManualClock(bool manual);
    bool ManualClock() const { return m_manual; }
    void AdvanceClock(unsigned ms);

protected:
    void HandleWindowMessage(TMessage& message) override;

private:
    class Ticker;
    struct Entry {
        TcxTimer* identity;
        unsigned interval;
        int qtTimerId;
        unsigned long long due;  // on the manual clock
    };
    void StartReal(Entry& entry);
    std::unique_ptr<Ticker> m_ticker;
    std::vector<Entry> m_entries;
    bool m_manual = false;
    unsigned long long m_now = 0;
};

TcxTimerWindow* TimerWindow();  // created on first use; nullptr after finalization began

// ---- mouse tracking -------------------------------------------------------------------------

class IcxMouseTrackingCaller {
public:
    virtual ~IcxMouseTrackingCaller() = default;
    // The cursor left the tracked area (or its control was disabled).
    virtual void MouseLeave() = 0;
};

class IcxMouseTrackingCaller2 : public IcxMouseTrackingCaller {
public:
    // Whether a point in the control's client coordinates still counts as inside.
    virtual bool PtInCaller(const TPoint& p) = 0;
};

// A 10 ms timer that watches the cursor for one caller. The caller is not owned: a caller stops
// its tracking before it goes.
class TMouseTrackingTimer : public TcxTimer {
public:
    TMouseTrackingTimer(TControl* control, const TRect& screenBounds, IcxMouseTrackingCaller* caller);
    IcxMouseTrackingCaller* Caller() const { return m_caller; }
    TControl* Control() const { return m_control; }
    const TRect& Bounds() const { return m_bounds; }
    void CheckMouse();

private:
    IcxMouseTrackingCaller* m_caller;
    QPointer<TControl> m_control;
    TRect m_bounds;
};

// `bounds` are in the control's client coordinates when a control is given, else on the screen.
void StartMouseTracking(TControl* control, const TRect& bounds, IcxMouseTrackingCaller* caller);
void StopMouseTracking(IcxMouseTrackingCaller* caller);
bool MouseTrackingActive(IcxMouseTrackingCaller* caller);
TMouseTrackingTimer* FindMouseTrackingTimer(IcxMouseTrackingCaller* caller);
int MouseTrackingTimerCount();

// ---- the library's control base ------------------------------------------------------------

class TcxControlScrollBar;
class TcxSizeGrip;
class TcxPanning;
class TcxDragAndDropObject;
class TcxDragImageList;
class TcxLookAndFeel;

// Whether the painter draws a border around the control.
enum class TcxControlBorderStyle : std::uint8_t { None, Single };

// Key kinds a control asks the dialog manager to leave to it.
enum TcxKey : unsigned { kAll = 1, kArrows = 2, kChars = 4, kTab = 8 };
using TcxKeys = unsigned;

// States of the control's own drag and drop.
enum class TcxDragAndDropState : std::uint8_t { None, Starting, Dragging };

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

enum class TcxWheelScrollKind : std::uint8_t { None, Horizontal, Vertical };

// Directions of one scroll step.
enum TcxDirection { dirNone, dirLeft, dirRight, dirUp, dirDown };

// The parameters a control describes one of its scroll bars with.
struct TcxScrollBarData {
    int Min = 0;
    int Max = 100;
    int Position = 0;
    int PageSize = 0;
    std::int16_t SmallChange = 1;
    std::int16_t LargeChange = 1;
    bool Enabled = true;
    bool Visible = false;
    bool AllowShow = true;
    bool AllowHide = true;
};

// An object that owns the control's mouse capture and is told when it loses it.
class IcxMouseCaptureObject {
public:
    virtual ~IcxMouseCaptureObject() = default;
    virtual void DoCancelMode() = 0;
};

// Told when the font of a control it listens to changes.
class IcxFontListener {
public:
    virtual ~IcxFontListener() = default;
    virtual void Changed(platform::TObject* sender, platform::TFont& font) = 0;
};

// Answers the look-and-feel in force for an object.
class IcxLookAndFeelOwner {
public:
    virtual ~IcxLookAndFeelOwner() = default;
    virtual TcxLookAndFeel* EffectiveLookAndFeel() = 0;
};

// Told when the library's texts were translated anew.
class IcxResourceStringsListener {
public:
    virtual ~IcxResourceStringsListener() = default;
    virtual void ResourceStringsChanged() = 0;
};

// The base of every windowed control of the library: a look-and-feel and its painter, the border,
// two scroll bars of its own with a size grip between them, the wheel and middle-button panning,
// focus on click, a mouse-capture object, its own drag and drop, popup-menu short-cuts and the keys
// it wants from the dialog manager.
class TcxControl : public platform::TCustomControl,
                   public IcxLookAndFeelOwner,
                   public IcxResourceStringsListener,
                   private IdxLocalizerListener {
    PLATFORM_CLASS(TcxControl, platform::TCustomControl)
public:
    ~TcxControl() override;
    // Made by Create: the scroll-bar objects and TabStop follow class hooks.
    void AfterConstruction() override;

    // The library's canvas over the control's surface.
    TcxCanvas& Canvas() { return *m_canvas; }
    TcxCanvas* ActiveCanvas() const { return m_activeCanvas.get(); }
    void SetActiveCanvas(std::unique_ptr<TcxCanvas> canvas) { m_activeCanvas = std::move(canvas); }

    TcxLookAndFeel& LookAndFeel() { return *m_lookAndFeel; }
    void SetLookAndFeel(const TcxLookAndFeel& value);
    TcxCustomLookAndFeelPainterClass LookAndFeelPainter() const { return PainterClass(); }
    void DefineProperties(platform::TFiler& filer) override;  // the look-and-feel's, under "LookAndFeel."

    TcxControlBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TcxControlBorderStyle value);
    platform::TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(platform::TScrollStyle value);
    bool FocusOnClick() const { return m_focusOnClick; }
    void SetFocusOnClick(bool value) { m_focusOnClick = value; }
    TcxKeys Keys() const { return m_keys; }
    void AssignKeys(TcxKeys keys) { m_keys = keys; }

    // A TPopupMenu or a component with IcxPopupMenu; anything else is stored as none.
    TComponent* PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(TComponent* menu);

    TcxControlScrollBar* HScrollBar() const { return m_hScrollBar.get(); }
    TcxControlScrollBar* VScrollBar() const { return m_vScrollBar.get(); }
    TcxSizeGrip* SizeGrip() const { return m_sizeGrip.get(); }
    bool HorzScrollBarShown() const;
    bool VertScrollBarShown() const;
    // While above zero a recalculation only records that it is needed.
    int ScrollBarsLockCount() const { return m_scrollBarsLockCount; }
    void LockScrollBars() { ++m_scrollBarsLockCount; }
    void UnlockScrollBars();
    bool ScrollBarsUpdateNeeded() const { return m_updateScrollBarsNeeded; }
    // Stores the parameters of one bar; see the recalculation for how they are applied.
    void SetScrollBarData(TScrollBarKind kind, int min, int max, int position, int pageSize, int smallChange,
                          bool allowShow, bool allowHide);
    const TcxScrollBarData& ScrollBarData(TScrollBarKind kind) const;

    TObject* MouseCaptureObject() const { return m_mouseCaptureObject; }
    void SetMouseCaptureObject(TObject* object);
    TPoint MouseDownPos() const { return m_mouseDownPos; }
    bool MouseButtonPressed() const { return m_mouseButtonPressed; }
    bool RightButtonReleased() const { return m_rightButtonReleased; }
    bool IsScrollingContent() const { return m_scrollingContent; }

    // The own drag and drop.
    TcxDragAndDropState DragAndDropState() const { return m_dragAndDropState; }
    TcxDragAndDropObject* DragAndDropObject();  // created on first use
    bool HasDragAndDropObject() const { return m_dragAndDropObject != nullptr; }
    using TDragAndDropObjectFactory = std::function<std::unique_ptr<TcxDragAndDropObject>(TcxControl*)>;
    // Replaces the class of the drag-and-drop object (nullptr: the library's own).
    void SetDragAndDropObjectClass(TDragAndDropObjectFactory factory) { m_dragAndDropObjectClass = std::move(factory); }
    // Finishes a running own drag and drop (Escape, cancel, mouse-up).
    void FinishDragAndDrop(bool accepted);

    const TRect& ExplicitBounds() const { return m_explicitBounds; }
    void SetExplicitBounds(const TRect& r) { m_explicitBounds = r; }

    void AddFontListener(IcxFontListener* listener);
    void RemoveFontListener(IcxFontListener* listener);

    void InvalidateArea(const TRect& r, bool eraseBackground);
    bool InLoadingState() const { return ComponentState() & platform::csLoading; }
    // Notifies the parent, invalidates the control and, when asked, its non-opaque children.
    static void InvalidateControlAndChildren(TControl* control, bool withChildren);

    // One scroll step in a direction, as the wheel and panning take it.
    void ScrollStep(TcxDirection direction);

    // IcxLookAndFeelOwner, IcxResourceStringsListener.
    TcxLookAndFeel* EffectiveLookAndFeel() override { return m_lookAndFeel.get(); }
    void ResourceStringsChanged() override {}

    platform::TNotifyEvent OnFocusChanged;

    virtual bool ShowPopupMenuAt(TComponent* menu, int x, int y);
    virtual void NotifyDesignerOfChange();
    virtual void AddChildComponent(TcxControlChildComponent* child);
    virtual void RemoveChildComponent(TcxControlChildComponent* child);
    virtual int BorderThickness() const;
    virtual TRect OuterBounds() const;
    virtual TRect ClientBounds() const;
    virtual TCursor CursorAt(int x, int y);
    virtual bool InDesignMode() const { return Designing(); }
    virtual bool HasFocus() const { return Focused(); }
    virtual bool IsInternalChild(const TControl* control) const;
    virtual bool CanReceiveFocus() const;
    virtual bool TakesFocus() const { return true; }
    virtual void RecalculateScrollBars();
    virtual void BoundsChanged();
    void CMTextChanged(TMessage& message) override;

protected:
    explicit TcxControl(QWidget* parent = nullptr);
    // The window's creation step, queued to run once the control is whole: the bars follow
    // UsesScrollBars and take the system's sizes. Descendants (an editor focusing its inner
    // window) call the base first.
    virtual void CreateWnd();

    // ---- operations descendants override
    virtual void PreviewMouseButtonDown(platform::TMouseButton button, int x, int y);
    virtual void PrepareMouseDown(platform::TMouseButton, TShiftState, int, int) {}
    virtual void BringScrollBarsToFront();
    virtual void FinishMouseOperations();
    virtual void CancelMouseOperations();
    virtual TcxWheelScrollKind WheelScrollKind() const;
    // The class of the control's scroll bars.
    virtual std::unique_ptr<TcxControlScrollBar> CreateScrollBar(TScrollBarKind kind);
    virtual void AttachInternalControls();
    virtual bool FocusOnClickAllowed() const;
    virtual bool FocusOnClickAt(int, int) const { return FocusOnClickAllowed(); }
    virtual bool FocusOnScrollBarClick() const { return FocusOnClickAllowed(); }
    virtual bool NeedsEraseBackground() const { return false; }
    virtual bool NeedsFullRedraw() const { return false; }
    virtual bool CompensateFocusShift() const { return true; }
    virtual void HandleParentBackgroundChange() {}
    virtual TcxCustomLookAndFeelPainterClass PainterClass() const;
    virtual void LookAndFeelUpdated(TcxLookAndFeel*, TcxLookAndFeelValues) {}
    virtual bool CanScrollWithoutBars(TcxDirection) const { return false; }
    virtual TRect HorzScrollBarBounds() const;
    virtual TRect SizeGripBounds() const;
    virtual TRect VertScrollBarBounds() const;
    // Descendants call SetScrollBarData for both kinds here.
    virtual void FillScrollBarsParameters() {}
    virtual bool ScrollsInPixels(TScrollBarKind) const { return false; }
    virtual bool UsesScrollBars() const { return true; }
    virtual bool KeepScrollBarsOnTop() const { return !InDesignMode(); }
    // Descendants scroll here.
    virtual void ScrollContent(TScrollBarKind, TScrollCode, int& /*position*/) {}
    virtual void PlaceScrollBars();
    virtual void RefreshScrollBarWindows();
    virtual bool AllowDesignTimeDrag(int, int, TShiftState) const { return true; }
    virtual std::unique_ptr<TcxDragAndDropObject> NewDragAndDropObject();
    virtual void PaintDragImage(TcxCanvas&, const TRect&) {}
    // The class of the drag images (DragImagesClass).
    virtual std::unique_ptr<TcxDragImageList> NewDragImages();
    virtual void BuildDragImages(TcxDragImageList& images);
    virtual TPoint DragImageSize() const { return {0, 0}; }
    virtual bool IsCopyDragOperation() const;
    virtual bool HasDragImages() const { return false; }
    virtual bool WithinClickArea(int x, int y) const;
    virtual bool DesignTimeMouseHit(int, int, TShiftState) const;
    virtual void MouseEntered(TControl* control);
    virtual void MouseExited(TControl* control);
    virtual void HandleColorChange() {}
    virtual void HandleCursorChange() { m_defaultCursor = Cursor(); }
    virtual void HandleFocusChange();
    virtual void HandleFontChange();
    virtual void HandleTextChange() {}
    virtual void HandleVisibilityChange() {}
    virtual bool AllowUnfocusedMouseDown() const { return false; }
    virtual void DragAndDropMove(const TPoint& p, bool& accepted);
    virtual void EndDragAndDrop(bool accepted);
    virtual bool StartsDragAndDropAt(const TPoint&) { return false; }
    virtual bool AutoDragAllowedAt(int, int) const { return m_dragAndDropState == TcxDragAndDropState::None; }
    virtual bool AcceptsDragObject(platform::TDragObject*) { return true; }
    // The class of the platform drag object the control makes when a drag starts
    // (DragControlObjectClass).
    virtual std::unique_ptr<platform::TDragObject> NewDragControlObject();
    virtual void BeginDragAndDrop();

    // ---- platform steps
    void WndProc(TMessage& message) override;
    void Paint() override;
    void Resize() override;
    void MouseDown(platform::TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, TShiftState shift, int x, int y) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void DoContextPopup(TPoint mousePos, bool& handled) override;
    void Notification(TComponent* component, platform::TOperation operation) override;
    void WMGetDlgCode(TMessage& message) override;
    void WMCancelMode(TMessage& message) override;
    void CMColorChanged(TMessage& message) override;
    void CMCursorChanged(TMessage& message) override;
    void CMFontChanged(TMessage& message) override;
    void CMVisibleChanged(TMessage& message) override;
    void CMMouseEnter(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;
    void DoStartDrag(std::unique_ptr<platform::TDragObject>& dragObject) override;
    void DoEndDrag(TObject* target, int x, int y) override;
    void DragOver(TObject* source, int x, int y, platform::TDragState state, bool& accept) override;
    platform::TDragImageList* GetDragImages() override;

private:
    friend class TcxControlScrollBar;
    friend class TcxPanning;
    friend class TcxDragControlObject;
    void TranslationChanged() override { ResourceStringsChanged(); }
    void LookAndFeelChangeHandler(TcxLookAndFeel* sender, TcxLookAndFeelValues changed);
    void CreateScrollBarObjects();
    void DestroyScrollBarObjects();
    void SyncScrollBarObjects();
    void ScrollBarScrolled(TcxControlScrollBar* bar, TScrollCode code, int& position);
    void ReadScrollBarMetrics();
    bool HandlePopupMenuShortCut(TMessage& message);
    bool DoScrollBarsNeedUpdate();
    void CalculateScrollBarsParameters();
    void SetDragAndDropState(TcxDragAndDropState state);
    void StartPanning();
    void StartAutomaticDrag();

    std::unique_ptr<TcxCanvas> m_activeCanvas;
    TcxControlBorderStyle m_borderStyle = TcxControlBorderStyle::None;
    bool m_calculatingScrollBarsParams = false;
    std::unique_ptr<TcxCanvas> m_canvas;
    TCursor m_defaultCursor = platform::crDefault;
    std::unique_ptr<TcxDragAndDropObject> m_dragAndDropObject;
    TDragAndDropObjectFactory m_dragAndDropObjectClass;
    TCursor m_dragAndDropPrevCursor = platform::crDefault;
    TcxDragAndDropState m_dragAndDropState = TcxDragAndDropState::None;
    std::unique_ptr<TcxDragImageList> m_dragImages;
    bool m_finishingDragAndDrop = false;
    bool m_focusOnClick = true;
    std::vector<IcxFontListener*> m_fontListeners;
    bool m_initialHScrollBarVisible = false;
    bool m_initialVScrollBarVisible = false;
    bool m_isInitialScrollBarsParams = false;
    TcxKeys m_keys = 0;
    std::unique_ptr<TcxLookAndFeel> m_lookAndFeel;
    bool m_mouseButtonPressed = false;
    TObject* m_mouseCaptureObject = nullptr;
    TPoint m_mouseDownPos;
    bool m_rightButtonReleased = false;
    TComponent* m_popupMenu = nullptr;
    platform::TScrollStyle m_scrollBars = platform::ssBoth;
    int m_scrollBarsLockCount = 0;
    bool m_updateScrollBarsNeeded = false;
    bool m_updatingScrollBars = false;
    bool m_scrollingContent = false;
    bool m_lastParentBackground = true;
    bool m_windowCreated = false;
    int m_recalculationDepth = 0;
    TRect m_explicitBounds;
    // The wheel turns that did not yet make a whole notch (touchpads send small deltas).
    int m_wheelRemainder = 0;
    TcxWheelScrollKind m_wheelRemainderKind = TcxWheelScrollKind::None;
    bool m_sidewaysWheel = false;  // while WM_MOUSEHWHEEL is dispatched
    // Declared last: the bars and the grip go first, while the control is whole.
    std::unique_ptr<TcxControlScrollBar> m_hScrollBar;
    std::unique_ptr<TcxControlScrollBar> m_vScrollBar;
    std::unique_ptr<TcxSizeGrip> m_sizeGrip;
    std::unique_ptr<TcxPanning> m_panning;
};

// A component streamed as a child of a control.
class TcxControlChildComponent : public TcxComponent {
    PLATFORM_CLASS(TcxControlChildComponent, TcxComponent)
public:
    // CreateForControl: owned by the control's owner when `takeOwner`, else by nobody.
    explicit TcxControlChildComponent(TcxControl* control, bool takeOwner = true);
    ~TcxControlChildComponent() override;
    TcxControl* Control() const { return m_control; }
    virtual bool IsDestroying() const { return Destroying(); }
    virtual void Initialize() {}
    virtual void AttachToControl(TcxControl* control) { m_control = control; }
    bool HasParent() const { return m_control != nullptr; }
    TComponent* GetParentComponent() const { return m_control; }
    void SetParentComponent(TComponent* parent);

private:
    TcxControl* m_control = nullptr;
};

// ---- drag and drop --------------------------------------------------------------------------

// The library's own drag and drop, driven by its control: begin, moves, end.
class TcxDragAndDropObject : public platform::TObject {
public:
    explicit TcxDragAndDropObject(TcxControl* control);  // CreateForControl
    TcxControl* Control() const { return m_control; }
    TcxCanvas& Canvas() { return m_control->Canvas(); }
    bool Dirty() const { return m_dirty; }
    void SetDirty(bool value);
    TPoint CurMousePos() const { return m_curMousePos; }
    TPoint PrevMousePos() const { return m_prevMousePos; }
    virtual bool StartsImmediately() const { return false; }

    void DoBeginDragAndDrop();
    void DoDragAndDrop(const TPoint& p, bool& accepted);
    void DoEndDragAndDrop(bool accepted);

protected:
    virtual void DirtyChanged() {}
    virtual TPoint ClientCursorPos() const;
    virtual TCursor DragAndDropCursor(bool accepted) const;
    virtual void FinishDragAndDrop(bool /*accepted*/) {}
    virtual void StartDragAndDrop() { DirtyChanged(); }
    virtual void MoveDragAndDrop(const TPoint& p, bool& accepted);
    virtual void PrepareFinish() { SetDirty(true); }

private:
    TcxControl* m_control;
    bool m_dirty = false;
    TPoint m_curMousePos, m_prevMousePos;
};

// The platform drag of a library control: over a target that takes it, the copy cursor while the
// control's drag copies.
class TcxDragControlObject : public platform::TDragControlObject {
    PLATFORM_CLASS(TcxDragControlObject, platform::TDragControlObject)
public:
    using TDragControlObject::TDragControlObject;
    TCursor GetDragCursor(bool accepted, int x, int y) override;
};

class TcxDragImageList : public platform::TDragImageList {
    PLATFORM_CLASS(TcxDragImageList, platform::TDragImageList)
public:
    using TDragImageList::TDragImageList;
};

// The platform drag object last seen over a library control; nullptr when it left or ended.
platform::TDragObject* CurrentDragObject();

// ---- popup form -----------------------------------------------------------------------------

enum TcxPopupAlignHorz { pahLeft, pahCenter, pahRight };
enum TcxPopupAlignVert { pavTop, pavCenter, pavBottom };
enum TcxPopupDirection { pdHorizontal, pdVertical };
// None, a single line in the frame colour, a raised edge, a double raised edge.
enum TcxPopupBorderStyle { pbsNone, pbsUltraFlat, pbsFlat, pbs3D };

// A borderless form that opens next to a rectangle of its owner, fits itself around its child
// controls, draws its frame and closes when it or the application loses the activation.
class TcxPopupWindow : public platform::TForm {
    PLATFORM_CLASS(TcxPopupWindow, platform::TForm)
public:
    TcxPopupWindow();  // CreateUnowned
    ~TcxPopupWindow() override;

    bool Adjustable() const { return m_adjustable; }
    void SetAdjustable(bool value) { m_adjustable = value; }
    TcxPopupAlignHorz AlignHorz() const { return m_alignHorz; }
    void SetAlignHorz(TcxPopupAlignHorz value) { m_alignHorz = value; }
    TcxPopupAlignVert AlignVert() const { return m_alignVert; }
    void SetAlignVert(TcxPopupAlignVert value) { m_alignVert = value; }
    int BorderSpace() const { return m_borderSpace; }
    void SetBorderSpace(int value) { m_borderSpace = value; }
    TcxPopupBorderStyle BorderStyle() const { return m_borderStyle; }
    // Moves the child controls back by the old frame widths first (ChangeBorderStyle).
    void SetBorderStyle(TcxPopupBorderStyle style);
    void ChangeBorderStyle(TcxPopupBorderStyle style) { SetBorderStyle(style); }
    TcxPopupDirection Direction() const { return m_direction; }
    void SetDirection(TcxPopupDirection value) { m_direction = value; }
    TColor FrameColor() const { return m_frameColor; }
    void SetFrameColor(TColor color) { m_frameColor = color; }
    // The owner rectangle, in the owner parent's client coordinates (screen ones without a parent).
    const TRect& OwnerBounds() const { return m_ownerBounds; }
    void SetOwnerBounds(const TRect& r) { m_ownerBounds = r; }
    QWidget* OwnerParent() const { return m_ownerParent; }
    void SetOwnerParent(QWidget* parent) { m_ownerParent = parent; }
    TcxCanvas& Canvas() { return *m_canvas; }

    virtual TPoint ComputePopupPosition();
    virtual void FitToContents();
    // Side 0 left, 1 top, 2 right, 3 bottom.
    virtual int SideBorderWidth(int side) const { return FrameWidth(side) + m_borderSpace; }
    virtual TRect InnerRect() const;
    virtual int FrameWidth(int side) const;
    virtual TRect OwnerScreenBounds() const;
    virtual void TakeOwnerFont();
    virtual void DrawFrame();
    virtual void ClosePopup() { Hide(); }
    virtual void OpenPopup();

protected:
    void Paint() override;
    void Deactivate() override;
    void CMVisibleChanged(TMessage& message) override;
    virtual void HandleVisibilityChange() {}

private:
    void MoveChildren(int dx, int dy);

    bool m_adjustable = true;
    TcxPopupAlignHorz m_alignHorz = pahLeft;
    TcxPopupAlignVert m_alignVert = pavBottom;
    int m_borderSpace = 0;
    TcxPopupBorderStyle m_borderStyle = pbsNone;
    std::unique_ptr<TcxCanvas> m_canvas;
    TcxPopupDirection m_direction = pdVertical;
    TColor m_frameColor = platform::clWindowText;
    TRect m_ownerBounds;
    QPointer<QWidget> m_ownerParent;
    QPointer<QWidget> m_previousActiveWindow;
    // The offset FitToContents gave the children, so that opening again does not move them on.
    TPoint m_childOffset;
    QMetaObject::Connection m_appStateConnection;
};

// The popup position as a pure function: the owner's screen rectangle, the window's size, the
// alignments and direction, and a function answering the work area at a point.
TPoint ComputePopupPosition(const TRect& owner, TSize size, TcxPopupAlignHorz alignHorz,
                            TcxPopupAlignVert alignVert, TcxPopupDirection direction,
                            const std::function<TRect(TPoint)>& workAreaAt);

// A half-transparent image window that never takes the mouse.
class TcxCustomDragImage : public TcxPopupWindow {
public:
    TcxCustomDragImage();
    ~TcxCustomDragImage() override;
    // SW_HIDE (0) hides; any other command shows the image without activating it.
    void ApplyShowCommand(int command);
};

// A dotted frame for resizing: a hollow window region of the frame width.
class TcxSizeFrame : public TcxCustomDragImage {
public:
    explicit TcxSizeFrame(int frameWidth);  // CreateWithFrameWidth
    // The frame's own width, beside the popup's border width on a side.
    int FrameWidth() const { return m_frameWidth; }
    using TcxCustomDragImage::FrameWidth;
    bool FillSelection() const { return m_fillSelection; }
    void SetFillSelection(bool value) { m_fillSelection = value; }
    const TcxRegion& Region() const { return m_region; }
    // Takes a screen rectangle: the region becomes the whole rectangle, then the bounds are set.
    void PlaceAt(const TRect& screenRect);
    void SetBounds(int left, int top, int width, int height) override;

protected:
    void Paint() override;

private:
    int m_frameWidth;
    TcxRegion m_region;
    bool m_fillSelection = false;
};

// ---- popup menus ----------------------------------------------------------------------------

// A popup-menu component of another kind than the platform's.
class IcxPopupMenu {
public:
    virtual ~IcxPopupMenu() = default;
    virtual bool IsShortCutKey(const TMessage& keyMessage) = 0;
    virtual void Popup(int x, int y) = 0;
};

// The tallest column of the menu's visible items, plus 4; owner-drawn items and items with an
// image list measure themselves, the others are a row of the menu font.
int PopupMenuHeight(platform::TPopupMenu* menu);
bool PopupMenuHandlesShortCut(TComponent* menu, const TMessage& keyMessage);
bool ShowPopupMenuControl(TControl* control, TComponent* menu, int x, int y);

// The spell checker a spell-checking component may put into the library's slot; nothing sets it
// here, and every notice is skipped while the slot is empty.
class IcxSpellChecker {
public:
    virtual ~IcxSpellChecker() = default;
    // Answers whether it showed its own menu for the point (client coordinates, (-1, -1) by key).
    virtual bool QueryPopup(TComponent* popupMenu, const TPoint& p) = 0;
    // An editor was left (also when it goes), an editor's inner window entered, a character typed.
    virtual void EditorExited(TControl* /*editor*/) {}
    virtual void EditorEntered(QWidget* /*innerWindow*/) {}
    virtual void CharacterTyped(QChar /*key*/) {}
    // What a text editor tells about its inner window: the focus came or went, the text moved in
    // it (size, font, scrolling), the selection or the text changed, an undo, a repaint after
    // which the misspellings are to be drawn again.
    virtual void InnerWindowFocusChanged(QWidget* /*innerWindow*/, bool /*focused*/) {}
    virtual void LayoutChanged(TControl* /*editor*/) {}
    virtual void SelectionChanged(TControl* /*editor*/) {}
    virtual void TextChanged(TControl* /*editor*/) {}
    virtual void TextUndone(TControl* /*editor*/) {}
    virtual void RedrawMisspellings(TControl* /*editor*/) {}
};
IcxSpellChecker* SpellChecker();
void SetSpellChecker(IcxSpellChecker* checker);
// The spell checker's second slot, for the editors' key-down and key-up notices.
class IcxSpellCheckerKeyHook {
public:
    virtual ~IcxSpellCheckerKeyHook() = default;
    virtual void KeyDown(std::uint16_t key, TShiftState shift) = 0;
    virtual void KeyUp(std::uint16_t key, TShiftState shift) = 0;
};
IcxSpellCheckerKeyHook* SpellCheckerKeyHook();
void SetSpellCheckerKeyHook(IcxSpellCheckerKeyHook* hook);

// ---- unit procedures ------------------------------------------------------------------------

bool CanObtainWindowHandle(const QWidget* control);
bool VisualThemesEnabled();
int DoubleClickInterval();
TRect MonitorWorkAreaAt(const TPoint& p);
TRect WorkAreaOfMonitor(const QScreen* monitor);  // the primary screen's without a monitor
bool CursorScreenPosition(TPoint& p);
bool ShiftStateIsPlainMove(TShiftState shift);
bool ShiftStateIsLeftButtonOnly(TShiftState shift, bool allowDouble = false);
bool IsChildStyleWindow(const QWidget* window);
bool IsWindowOrChild(const QWidget* parent, const QWidget* window);
bool IsCtrlKeyDown();
bool IsWindowEffectivelyEnabled(const QWidget* window);
bool WithinDragDetectArea(const TPoint& mouseDownPos, int x, int y);
// Kind 0: signs and digits; 1: and the decimal separator; 2: and the exponent letters.
bool IsNumericChar(QChar c, int kind);
bool IsNonCharacterKey(int key);
bool IsTextCharacter(QChar c);
// nullptr is the screen.
TPoint MapPointBetweenWindows(const QWidget* from, const QWidget* to, const TPoint& p);
TRect MapRectBetweenWindows(const QWidget* from, const QWidget* to, const TRect& r);
// The window's rectangle on the screen; empty without a window.
TRect SafeWindowRect(const QWidget* window);
TRect ControlWindowRect(const QWidget* control);
QString RemoveAccelChars(const QString& text, bool markTrailing = true);
inline QString RemoveAccelCharsWide(const QString& text, bool markTrailing = true)
{
    return RemoveAccelChars(text, markTrailing);
}
unsigned ShiftStateToMouseKeys(TShiftState shift);
inline std::uint16_t TranslateKeyCode(std::uint16_t key) { return key; }
// Nested: the first shows the hourglass over the screen cursor, the last restore brings it back.
void ShowHourglass();
void RestoreCursorAfterHourglass();

// At design time the root designer of a control hears of its changes; there is no form designer
// here, so a program or test may install the handler that stands for it.
using TcxDesignerModifiedHandler = std::function<void(QWidget* root)>;
void SetDesignerModifiedHandler(TcxDesignerModifiedHandler handler);
void NotifyDesignerModified(TControl* control);

// Drag detection without a loop of its own: `done` later gets 1 when the mouse left a square of
// two drag thresholds around the cursor, 0 when a button came up, 2 on Escape or when the window
// went away.
enum TcxDragDetect { ddNone = 0, ddDrag = 1, ddCancel = 2 };
void DetectDragStart(QWidget* window, std::function<void(TcxDragDetect)> done);

// Start-up registers the cursors and the window messages and creates the system controller;
// finalization frees the shared windows and stops mouse tracking left running (logging it).
platform::TUnitInitialization cxControlsUnit();
bool cxControlsFinalizing();

}  // namespace cx
