// The control base: a QWidget whose Paint handler draws through a TCanvas into a surface image,
// which paintEvent then shows. The surface is lent for the paint from one scratch image per thread
// (controls paint one at a time on the GUI thread); a control that draws on its earlier pixels
// keeps a surface of its own (SetRetainsSurface). Windowed controls and controls without a window
// are both QWidgets here.
//
// Qt events are translated once, in event(), into the class library's messages (WM_LBUTTONDOWN,
// WM_KEYDOWN, WM_CHAR, WM_SETFOCUS, CM_ENTER, CM_MOUSEENTER, ...), which WndProc dispatches to the
// virtual handlers (MouseDown, KeyDown, KeyPress, DoEnter, Resize, the CM_ notices). Descendants
// override WndProc to look at a message before or after the default handling, or a handler.
#pragma once

#include "platform/Classes.h"
#include "platform/Errors.h"
#include "platform/Graphics.h"
#include "platform/ImgList.h"
#include "platform/Keys.h"
#include "platform/Messages.h"

#include <QCursor>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class TPopupMenu;
class TControl;
class TBasicAction;
class TControlActionLink;
class TDragTracker;
class TDragImageList;

inline TRect QRectToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
inline QRect RectToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
constexpr TAnchors kDefaultAnchors = akLeft | akTop;
enum class TDragMode { dmManual, dmAutomatic };
// Which scroll bars a control may show.
enum TScrollStyle : unsigned char { ssNone, ssHorizontal, ssVertical, ssBoth };

// Control style: what the control is and does.
enum TControlStyleFlag : unsigned {
    csAcceptsControls = 1, csCaptureMouse = 2, csClickEvents = 4, csFramed = 8, csOpaque = 16,
    csDoubleClicks = 32, csNoDesignVisible = 64, csReplicatable = 128, csDisplayDragImage = 256,
    csParentBackground = 512
};
// Control state: what the control is doing now.
enum TControlStateFlag : unsigned { csLButtonDown = 1, csClicked = 2, csFocusing = 4, csAligning = 8 };

// Cursor ids of the screen's cursor table; programs add their own (positive ids).
using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                  crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
                  crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
                  crSizeAll = -22;
// The cursor table: the standard ids map to Qt's shapes; an unknown id is the arrow.
QCursor CursorShape(TCursor id);
void SetCursorShape(TCursor id, const QCursor& cursor);

// Minimum and maximum sizes; 0 sets no limit.
class TSizeConstraints : public TPersistent {
public:
    int MinWidth() const { return m_minWidth; }
    int MinHeight() const { return m_minHeight; }
    int MaxWidth() const { return m_maxWidth; }
    int MaxHeight() const { return m_maxHeight; }
    void SetMinWidth(int v) { Set(m_minWidth, v); }
    void SetMinHeight(int v) { Set(m_minHeight, v); }
    void SetMaxWidth(int v) { Set(m_maxWidth, v); }
    void SetMaxHeight(int v) { Set(m_maxHeight, v); }
    void Assign(const TPersistent* source) override;
    // The size after the limits; a maximum below the minimum gives way to the minimum.
    void Apply(int& width, int& height) const;
    TNotifyEvent OnChange;

private:
    void Set(int& field, int value);
    int m_minWidth = 0, m_minHeight = 0, m_maxWidth = 0, m_maxHeight = 0;
};

// ---- drag and drop --------------------------------------------------------------------------

enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };
// What a CM_DRAG notice asks (WParam); LParam points to the TDragRec.
enum TDragMessage : unsigned { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel };

// What is being dragged. The platform's drag runs on mouse events, without a loop of its own:
// the source keeps the mouse, each move finds the control under the pointer and asks it whether it
// takes the drop, the release drops, Escape or another button cancels.
class TDragObject : public TObject {
    PLATFORM_CLASS(TDragObject, TObject)
public:
    ~TDragObject() override;
    // The control under the pointer (nullptr over no control) and the pointer on the screen.
    TControl* DragTarget() const { return m_dragTarget; }
    TPoint DragPos() const { return m_dragPos; }
    bool Dropped() const { return m_dropped; }
    bool Cancelling() const { return m_cancelling; }
    // The cursor over a target that takes the drop or not.
    virtual TCursor GetDragCursor(bool accepted, int x, int y);
    // The images shown under the pointer; nullptr for none.
    virtual TDragImageList* GetDragImages() { return nullptr; }
    virtual void HideDragImage();
    virtual void ShowDragImage();
    // The drag is over: dropped on `target` when accepted.
    virtual void Finished(TObject* target, int x, int y, bool accepted) {}

private:
    friend class TDragTracker;
    TControl* m_dragTarget = nullptr;
    TPoint m_dragPos;
    bool m_dropped = false;
    bool m_cancelling = false;
};

// A drag whose source is a control: the control hears of the end.
class TBaseDragControlObject : public TDragObject {
    PLATFORM_CLASS(TBaseDragControlObject, TDragObject)
public:
    explicit TBaseDragControlObject(TControl* control) : m_control(control) {}
    TControl* Control() const { return m_control; }
    void Finished(TObject* target, int x, int y, bool accepted) override;

protected:
    virtual void EndDrag(TObject* target, int x, int y);

private:
    TControl* m_control;
};

// The drag of a control: its drag cursor and its drag images.
class TDragControlObject : public TBaseDragControlObject {
    PLATFORM_CLASS(TDragControlObject, TBaseDragControlObject)
public:
    using TBaseDragControlObject::TBaseDragControlObject;
    TCursor GetDragCursor(bool accepted, int x, int y) override;
    TDragImageList* GetDragImages() override;
};

struct TDragRec {
    TPoint Pos;  // on the screen
    TDragObject* Source = nullptr;
    TControl* Target = nullptr;
    // The source control when the platform made the drag object: targets see the control.
    TControl* SourceControl = nullptr;
};

using TDragOverEvent =
    std::function<void(TObject* sender, TObject* source, int x, int y, TDragState state, bool& accept)>;
using TDragDropEvent = std::function<void(TObject* sender, TObject* source, int x, int y)>;
using TEndDragEvent = std::function<void(TObject* sender, TObject* target, int x, int y)>;
using TStartDragEvent = std::function<void(TObject* sender, std::unique_ptr<TDragObject>& dragObject)>;

using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, std::uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, QChar& key)>;
using TMouseWheelEvent =
    std::function<void(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)>;
using TContextPopupEvent = std::function<void(TObject* sender, TPoint mousePos, bool& handled)>;

// Mouse input as Qt delivers it to a widget.
inline bool IsMouseInput(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

// The input a control translates into messages: a disabled control gets none of it.
inline bool IsTranslatedInput(QEvent::Type type)
{
    return IsMouseInput(type) || type == QEvent::Wheel || type == QEvent::KeyPress || type == QEvent::KeyRelease;
}

class TControl : public QWidget, public TComponent, public TMessageTarget {
    PLATFORM_CLASS(TControl, TComponent)
public:
    explicit TControl(QWidget* parent = nullptr);
    ~TControl() override;
    bool IsHeld() const override { return TComponent::IsHeld() || parentWidget(); }

    // ---- place and size
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    // Within the constraints; the parent re-aligns its aligned controls afterwards.
    virtual void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    TRect BoundsRect() const { return Bounds(Left(), Top(), Width(), Height()); }
    virtual TRect ClientRect() const { return {0, 0, Width(), Height()}; }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    // Client coordinates start at the client area's corner, inside any frame of the window.
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return m_anchors; }
    void SetAnchors(TAnchors anchors);
    TSizeConstraints& Constraints() { return m_constraints; }

    // The parent control (nullptr under a plain widget or at the top) and the child controls.
    TControl* Parent() const;
    void SetParent(QWidget* parent);
    int ControlCount() const;
    TControl* Controls(int index) const;
    // Places the aligned child controls in the client area: top, bottom, left, right, then client.
    void Realign();

    // ---- appearance
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool value);
    TFont& Font() { return m_font; }
    const TFont& Font() const { return m_font; }
    void SetFont(const TFont& font) { m_font.Assign(&font); }
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool value);
    QString Caption() const { return m_text; }
    void SetCaption(const QString& text) { SetText(text); }
    QString Text() const { return m_text; }
    void SetText(const QString& text);
    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor cursor);
    QString Hint() const { return m_hint; }
    void SetHint(const QString& hint);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value);

    // ---- state
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Showing() const { return isVisible(); }
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void SetEnabled(bool enabled);
    unsigned ControlStyle() const { return m_controlStyle; }
    void SetControlStyle(unsigned style);
    unsigned ControlState() const { return m_controlState; }
    void SetControlState(unsigned state) { m_controlState = state; }
    TDragMode DragMode() const { return m_dragMode; }
    // Virtual, as Invalidate and Update: a control made of others passes them on.
    virtual void SetDragMode(TDragMode mode) { m_dragMode = mode; }
    TCursor DragCursor() const { return m_dragCursor; }
    void SetDragCursor(TCursor cursor) { m_dragCursor = cursor; }

    // ---- drag and drop
    // Starts dragging this control: at once, or once the mouse moved `threshold` pixels (the
    // system's threshold when negative) with the button still down.
    void BeginDrag(bool immediate, int threshold = -1);
    // Ends this control's drag, dropping where the pointer is when `drop`.
    void EndDrag(bool drop);
    bool Dragging() const;
    // Ends whatever drag runs, without a drop.
    static void CancelDrag();
    // The drag that runs now, nullptr when none.
    static TDragObject* CurrentDrag();

    // Whether a key (CN_KEYDOWN, CN_SYSKEYDOWN) is one of this window's short-cuts, which then ran.
    // A top-level control is asked for each key its controls leave; forms answer (Forms.h).
    virtual bool IsShortCut(const TMessage& keyMessage) { return false; }

    // ---- focus
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool value);
    // Position among the parent's controls in the Tab order (-1 without a parent control).
    int TabOrder() const;
    void SetTabOrder(int order);
    // Visible and enabled up to the top, and a control with a window.
    virtual bool CanFocus() const;
    bool Focused() const { return hasFocus(); }
    // Raises EInvalidOperation for a control that cannot take the focus, and aborts silently when
    // the control that has it fails its exit and keeps it.
    virtual void SetFocus();
    // A failed exit keeps the focus: Qt cannot refuse a focus change, so the control takes the focus
    // back on the event loop's next turn. Until then its window sends no enter or exit notices.
    bool FocusNoticesHeld() const;
    // The control, and the controls around it that are left as a whole, exit as though the focus
    // left its window; then the control gives the focus up. Answers false when an exit failed
    // (reported, an abort silently): the focus stays and the control never left.
    bool ExitFocus();

    // ---- mouse
    bool MouseCapture() const;
    void SetMouseCapture(bool value);
    static TControl* CaptureControl();

    // ---- painting
    // Paints now the controls that wait for the event loop's next turn.
    static void PaintQueuedControls();

    TPopupMenu* PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(TPopupMenu* menu);

    // ---- action
    // The action the control offers, nullptr for none. The control owns its link to it; an action
    // that goes leaves the control without one.
    TBasicAction* Action() const;
    void SetAction(TBasicAction* action);
    TControlActionLink* ActionLink() const { return m_actionLink.get(); }
    // The action updates itself (OnUpdate); then UpdateAction.
    virtual void InitiateAction();

    // ---- messages
    void Dispatch(TMessage& message) override { WndProc(message); }
    std::intptr_t Perform(unsigned msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0)
    {
        return platform::Perform(*this, msg, wParam, lParam);
    }

    // ---- painting
    // Requests a paint of the whole control, a rectangle or a region from the event loop
    // (requests add up until the paint runs).
    virtual void Invalidate();
    void InvalidateRect(const TRect& rect);
    void InvalidateRgn(const QRegion& region);
    // Paints at once and shows the result.
    void Repaint();
    // Runs a pending paint now.
    virtual void Update();
    // The part waiting for a paint (empty when none).
    const QRegion& InvalidRegion() const { return m_dirty; }

    // The surface the control shows; Canvas draws on it while the control paints. A control that
    // keeps no surface between paints answers a whole paint made for the asking.
    TCanvas& Canvas() { return m_canvas; }
    QImage Surface() const;
    // Whether the painted pixels stay between paints: for a control whose Paint draws over what
    // it painted before (a part it knows unchanged, an inverted mark) instead of what was invalidated.
    bool RetainsSurface() const { return m_retainsSurface; }
    void SetRetainsSurface(bool value);
    // Opaque controls cover their area; the others start each paint from what their parent shows.
    bool Opaque() const { return m_controlStyle & csOpaque; }

    // Loading: Loaded runs when EndLoad closes the bracket.
    void EndLoad();

    // ---- events
    TNotifyEvent OnClick, OnDblClick, OnEnter, OnExit, OnResize, OnMouseEnter, OnMouseLeave;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseWheelEvent OnMouseWheel;
    TContextPopupEvent OnContextPopup;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;
    TStartDragEvent OnStartDrag;

protected:
    // The widget whose corner is the client area's: the control itself unless a frame lies around
    // the area its input arrives on.
    virtual const QWidget* ClientAreaWidget() const { return this; }
    // Draws through Canvas(); the default fills the client area with Color. The canvas arrives
    // clipped to the part that needs painting, in a state saved before and restored after.
    virtual void Paint();
    void SetOpaque(bool opaque);
    // Shows the surface on the screen at once (also from inside a running paint).
    void FlushSurface();

    // The message procedure: dispatches to the handlers below; unknown messages go to DefaultHandler.
    virtual void WndProc(TMessage& message);

    // Handlers in the class library's terms.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // OnClick when the control has a handler of its own, else its action.
    virtual void Click();
    virtual void DblClick();
    // The link a new action gets; descendants link more of their state.
    virtual std::unique_ptr<TControlActionLink> CreateActionLink();
    // The action changed or was just assigned: the control takes its caption, enabled state, hint
    // and visibility; with checkDefaults only where the control still shows its default.
    virtual void ActionChange(TObject* sender, bool checkDefaults);
    // After the action's update: what the control takes from it beyond its link.
    virtual void UpdateAction(TBasicAction*) {}
    virtual void KeyDown(std::uint16_t& key, TShiftState shift);
    virtual void KeyPress(QChar& key);
    virtual void KeyUp(std::uint16_t& key, TShiftState shift);
    // Answers whether the wheel was handled; the default asks OnMouseWheel.
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    // Mouse position in client coordinates, (-1, -1) for a keyboard request.
    virtual void DoContextPopup(TPoint mousePos, bool& handled);
    virtual void DoEnter();
    virtual void DoExit();
    // Sends CM_EXIT and answers whether the control left: false while its window holds focus
    // notices, and when the exit raised; that is reported (an abort silently) and the focus comes
    // back to this control.
    bool PerformExit();
    // The focus left a control inside this one for `now` (nullptr for none). A control entered and
    // left as a whole (a container of an inner control) sends its own exit here, before the
    // control the focus goes to is entered.
    virtual void FocusLeavingDescendant(QWidget* /*now*/) {}
    virtual void Resize();
    // Drag and drop: the source starts (OnStartDrag may supply the drag object) and ends
    // (OnEndDrag, the target nullptr when nothing took the drop); a target is asked whether it
    // takes the source (OnDragOver; without a handler it does not) and gets the drop (OnDragDrop).
    // The source is the drag object, or the source control when the platform made the object.
    virtual void DoStartDrag(std::unique_ptr<TDragObject>& dragObject);
    virtual void DoEndDrag(TObject* target, int x, int y);
    virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
    virtual void DragDrop(TObject* source, int x, int y);
    virtual void DragCanceled() {}
    virtual TDragImageList* GetDragImages() { return nullptr; }
    // Places the aligned child controls within `rect` (the client area).
    virtual void AlignControls(TRect& rect);
    void Notification(TComponent* component, TOperation operation) override;

    // Message handlers; each runs the step the class library gives the message.
    virtual void WMMouse(TMessage& message);
    virtual void WMMouseWheel(TMessage& message);
    virtual void WMKeyDown(TMessage& message);
    virtual void WMChar(TMessage& message);
    virtual void WMKeyUp(TMessage& message);
    virtual void WMSetFocus(TMessage&) {}
    virtual void WMKillFocus(TMessage&) {}
    virtual void WMSize(TMessage& message);
    virtual void WMContextMenu(TMessage& message);
    virtual void WMGetDlgCode(TMessage& message) { message.Result = 0; }
    virtual void WMCancelMode(TMessage& message);
    virtual void CMEnter(TMessage&) { DoEnter(); }
    virtual void CMExit(TMessage&) { DoExit(); }
    virtual void CMFontChanged(TMessage& message);
    virtual void CMColorChanged(TMessage& message);
    virtual void CMParentFontChanged(TMessage& message);
    virtual void CMParentColorChanged(TMessage& message);
    virtual void CMEnabledChanged(TMessage&) { Invalidate(); }
    virtual void CMVisibleChanged(TMessage& message);
    virtual void CMTextChanged(TMessage&) { Invalidate(); }
    virtual void CMCursorChanged(TMessage& message);
    virtual void CMMouseEnter(TMessage& message);
    virtual void CMMouseLeave(TMessage& message);
    // The control a mouse crossing (CM_MOUSEENTER, CM_MOUSELEAVE) names: a child, else this one.
    TControl* CrossedControl(const TMessage& message)
    {
        return message.LParam ? reinterpret_cast<TControl*>(message.LParam) : this;
    }
    virtual void CMDialogKey(TMessage& message);
    // A dialog key (CM_DIALOGKEY's WParam and LParam) that no control on the way up to the window
    // used is offered to the window's controls: one that acts on it answers true.
    virtual bool TakeWindowDialogKey(const TMessage& message) { return false; }
    virtual void CMInvalidate(TMessage& message);
    virtual void CMDrag(TMessage& message);

    // The one catch boundary of every library widget: what a handler raises for an event is
    // reported (an abort silently) and never crosses Qt's event loop. Descendants look at events
    // in ControlEvent.
    bool event(QEvent* event) final;
    virtual bool ControlEvent(QEvent* event);
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TDragTracker;
    friend class TBaseDragControlObject;
    friend class TDragControlObject;
    void DeliverMouse(unsigned msg, const QPointF& pos, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
    bool DeliverKeyPress(QKeyEvent* event);
    void DeliverKeyRelease(QKeyEvent* event);
    void NotifyMouseCrossing(const TMessage& message, const TNotifyEvent& event);
    bool LeaveFocus(QWidget* now);
    void TakeFocusBack();
    void FontChanged();
    void ParentChanged();
    void ChildListChanged(QObject* child, bool added);
    void UpdateTabChain();
    void UpdateFocusPolicy();
    void AnchorToParent();
    void ApplyAnchors();
    void RealignParent();
    // Paints `region` into the surface; retained transparent children take `childrenRegion` again.
    void PaintSurface(QRegion region, const QRegion& childrenRegion);
    void PrepareSurface(QRegion& region);
    // Starts a transparent control's paint from what its parent shows beneath `area`.
    void CopyParentBackground(const QRegion& area);
    // Qt's paint of a control without a retained surface: paints the part into a scratch surface
    // and shows it.
    void PaintOnScreen(const QRegion& exposed);
    QImage PaintSnapshot();
    void SourceOfDragDestroyed();
    void InvalidateTransparentChildren(const QRegion& region);
    void QueuePaint();
    // Paints the pending region into the surface (the parent's first when it shows through) and
    // answers it; the screen is not touched.
    QRegion PaintPending();

    QImage m_surface;
    TCanvas m_canvas;
    TFont m_font;
    TColor m_color = clBtnFace;
    bool m_parentColor = false;
    bool m_parentFont = true;
    bool m_takingParentFont = false;
    QString m_text;
    QString m_hint;
    bool m_showHint = false;
    TCursor m_cursor = crDefault;
    TAlign m_align = TAlign::alNone;
    TAnchors m_anchors = kDefaultAnchors;
    // The bounds and parent size the anchors keep their distances from.
    TRect m_anchorBounds;
    QSize m_anchorParentSize;
    bool m_anchoring = false;
    TSizeConstraints m_constraints;
    TDragMode m_dragMode = TDragMode::dmManual;
    TCursor m_dragCursor = crDrag;
    unsigned m_controlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;
    unsigned m_controlState = 0;
    bool m_visible = true;
    bool m_tabStop = false;
    std::vector<TControl*> m_tabList;  // child controls in Tab order
    TPopupMenu* m_popupMenu = nullptr;
    std::unique_ptr<TControlActionLink> m_actionLink;
    QRegion m_dirty;
    bool m_retainsSurface = false;
    // Within Qt's paint for the screen: the pixels painted beneath the control, and its corner there.
    const QImage* m_shownBeneath = nullptr;
    QPoint m_shownCorner;
    bool m_paintQueued = false;
    int m_paintDepth = 0;
    bool m_inButtonPress = false;

protected:
    // Sets the Visible property alone (forms start hidden).
    void SetVisibleFlag(bool visible) { m_visible = visible; }
    // A control without a window of its own cannot take the focus.
    bool m_windowed = true;
    // Top-level windows show themselves when made visible; other top-level controls wait for an owner.
    bool m_showsAtTop = false;
};

// A control that has a window of its own and a canvas.
class TCustomControl : public TControl {
public:
    using TControl::TControl;
};

// A control drawn on its parent's area, without a window of its own.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(QWidget* parent = nullptr) : TControl(parent) { m_windowed = false; }
};

// An image list one of whose images follows the pointer during a drag, in a window of its own that
// never takes the mouse.
class TDragImageList : public TCustomImageList {
    PLATFORM_CLASS(TDragImageList, TCustomImageList)
public:
    using TCustomImageList::TCustomImageList;
    ~TDragImageList() override;
    // The image shown and the point of it that sits under the pointer.
    bool SetDragImage(int index, int hotspotX, int hotspotY);
    int DragIndex() const { return m_dragIndex; }
    TPoint DragHotspot() const { return m_hotspot; }
    // Shows the image at a screen point, follows the pointer, goes.
    void BeginDrag(TPoint screen);
    void DragMove(TPoint screen);
    void EndDrag();
    void HideDragImage();
    void ShowDragImage();
    bool Dragging() const { return m_window != nullptr; }
    // The window of the image while it is dragged.
    QWidget* DragWindow() const { return m_window.get(); }

private:
    std::unique_ptr<QWidget> m_window;
    int m_dragIndex = 0;
    TPoint m_hotspot;
};

// The mouse: where it is, and the system's settings for dragging and the wheel.
class TMouse {
public:
    static TPoint CursorPos();
    static void SetCursorPos(TPoint p);
    static int DragThreshold();
    static void SetDragThreshold(int pixels);
    static int WheelScrollLines();
    static TControl* Capture() { return TControl::CaptureControl(); }
};

// The window's focused control exits as ExitFocus says (a window with no focused control answers
// true): what a window that closes with a result asks before it goes.
bool ExitFocusedControl(QWidget* window);

}  // namespace platform
