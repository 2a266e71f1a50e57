// The drop-down form of the editors that open a popup: the custom popup window with a frame in
// one of four border styles, an optional client edge, a shadow, and an optional system panel on
// the side away from the editor that carries a size grip and a close button. Its geometry is a
// set of pure functions over the frame settings so that it can be checked without windows; the
// window applies them, sizes itself by its grip with a size frame and places itself above or
// below its editor within the work area.
#pragma once

#include "controls/core/cxContainer.h"
#include "controls/edit/cxEdit_Styles.h"

#include <memory>

namespace cx {

class TcxCustomDropDownEdit;

// ---- geometry -------------------------------------------------------------------------------

// Where the size grip sits; the close button takes the other end of the panel.
enum TcxEditPopupGripCorner { epgcTopLeft = 0, epgcTopRight = 1, epgcBottomLeft = 2, epgcBottomRight = 3 };

constexpr int kEditPopupShadowSize = 3;

inline bool IsTopGripCorner(int corner) { return corner == epgcTopLeft || corner == epgcTopRight; }
inline bool IsLeftGripCorner(int corner) { return corner == epgcTopLeft || corner == epgcBottomLeft; }

// What decides the frame of a popup.
struct TcxEditPopupFrame {
    TcxEditPopupBorderStyle BorderStyle = epbsDefault;
    bool ClientEdge = false;
    bool CloseButton = false;
    bool NativeStyle = false;
    bool Shadow = false;
    bool Sizeable = false;
    bool SysPanel = false;
    bool SkinPainter = false;
    int GripCorner = epgcBottomRight;
};

// The true sizes of the window theme's close button and the scroll bar theme's size box, for a
// panel drawn with the theme.
struct TcxEditPopupThemeSizes {
    TSize CloseButton;
    TSize SizeBox;
};

// The system panel's heights and the width of the band a border drag starts in.
struct TcxEditPopupPanelMetrics {
    int MinimumHeight = 0;
    int Height = 0;
    int SizingZoneWidth = 0;
    bool Themed = false;  // close button and grip are the theme's parts
    TcxEditPopupThemeSizes ThemeSizes;
};

// Every rectangle at the window's origin.
struct TcxEditPopupLayout {
    TRect Client;       // what the editor's content fills
    TRect Inner;        // the window less its border
    TRect CloseButton;  // empty without one
    TRect GripZone;     // where a press starts a corner drag
    TRect Grip;         // the painted grip
};

// A point's sizing zone: the directions its drag moves (-1 left/top, 0 none, +1 right/bottom).
struct TcxEditPopupSizingZone {
    bool Found = false;
    int Horz = 0;
    int Vert = 0;
    bool operator==(const TcxEditPopupSizingZone&) const = default;
};

// The settings the size on opening follows.
struct TcxEditPopupSizing {
    bool AutoSize = true;
    bool Sizeable = false;
    bool UserResized = false;  // only the combo box's sizing reads it
    int PopupWidth = 0;
    int PopupHeight = 0;
    int MinWidth = 0;
    int MinHeight = 0;
};

int EditPopupBorderWidth(const TcxEditPopupFrame& frame);
int EditPopupClientEdgeWidth(const TcxEditPopupFrame& frame);
// From the scroll bar's and the caption button's heights, and a themed panel's parts; a requested
// height counts only above the minimum.
TcxEditPopupPanelMetrics EditPopupPanelMetrics(int requestedHeight, int hScrollHeight, int sizeButtonHeight,
                                               const TcxEditPopupThemeSizes* themed = nullptr);
// The system's metrics, with the theme's parts when `themed`.
TcxEditPopupPanelMetrics EditPopupPanelMetrics(int requestedHeight, bool themed = false);
// Each side's width between the window's edge and the content (Left, Top, Right, Bottom).
TRect EditPopupSideExtents(const TcxEditPopupFrame& frame, const TcxEditPopupPanelMetrics& panel);
TcxEditPopupLayout EditPopupLayout(const TcxEditPopupFrame& frame, const TcxEditPopupPanelMetrics& panel, TSize size);
TcxEditPopupSizingZone EditPopupSizingZoneAt(const TcxEditPopupFrame& frame, const TcxEditPopupLayout& layout,
                                             const TcxEditPopupPanelMetrics& panel, TSize size, TPoint p);
platform::TCursor EditPopupSizingCursor(int horz, int vert);
// The extents, and with a sizeable system panel room for the close button, the grip and 10 pixels.
TSize EditPopupMinimumSize(const TcxEditPopupFrame& frame, const TcxEditPopupLayout& layout, const TRect& extents);
// The size a popup opens with, around a content of `content`, next to an owner `ownerWidth` wide.
TSize FitEditPopupSize(const TcxEditPopupSizing& sizing, TSize content, int ownerWidth, const TRect& extents,
                       TSize minimum);
// The size a drag may give: at least the minimum and the minimum width and height.
TSize ConstrainEditPopupSize(TSize size, TSize minimum, int minWidth, int minHeight);
// The grip's corner for a popup placed at `popup` beside `owner`: it goes to the side of the
// popup away from the owner.
int EditPopupGripCorner(const TRect& popup, const TRect& owner, const TRect& workArea, TcxPopupAlignHorz alignHorz,
                        TcxPopupAlignVert alignVert);

// The window region of a popup of `size` with a painted shadow: the body less the shadow's 3
// pixels, and the body moved 3 pixels right and down. A popup opened above its editor (`popup`
// and `owner` in screen coordinates) leaves out the bottom shadow's strip over the editor.
// Empty (no region) without a shadow or with the native style.
QRegion EditPopupShadowRegion(const TcxEditPopupFrame& frame, const TRect& popup, const TRect& owner);

// ---- view info ------------------------------------------------------------------------------

class TcxCustomEditPopupWindowViewInfo : public TcxContainerViewInfo {
    PLATFORM_CLASS(TcxCustomEditPopupWindowViewInfo, TcxContainerViewInfo)
public:
    TcxCustomEditPopupWindowViewInfo() = default;

    TcxEditPopupFrame Frame;
    TcxLookAndFeelKind PopupLookAndFeelKind = lfStandard;
    int CloseButtonState = 1;  // 1 normal, 2 hot, 3 pressed
    int RequestedSysPanelHeight = 0;
    TcxEditPopupPanelMetrics Panel;
    TcxEditPopupLayout Layout;

    // ---- virtual operations
    virtual void CalculateLayout();
    virtual void PaintBorderLines(TcxCanvas& canvas, TRect& rect);
    virtual TRect SideExtents() const;
    TRect ClientExtents() const { return SideExtents(); }
    virtual int SysPanelHeight() const { return Panel.Height; }
    virtual TcxEditPopupSizingZone SizingZoneAt(int x, int y) const;
    void PaintCore(TcxCanvas& canvas) override;

protected:
    // The 3D frame: two raised edges, then by the client edge.
    virtual void PaintFrame3D(TcxCanvas& canvas, TRect& rect);
    void PaintGrip(TcxCanvas& canvas) const;
    void PaintThemedGrip(TcxCanvas& canvas) const;
    void PaintCloseButton(TcxCanvas& canvas) const;
    // The panel's parts follow the window theme: a native frame with a system panel.
    bool ThemedPanel() const;
    TSize WindowSize() const { return {Bounds.Width(), Bounds.Height()}; }
};

// The popup edit's frame: the 3D frame is always two raised edges and two flat frames.
class TcxPopupEditPopupWindowViewInfo : public TcxCustomEditPopupWindowViewInfo {
    PLATFORM_CLASS(TcxPopupEditPopupWindowViewInfo, TcxCustomEditPopupWindowViewInfo)
public:
    using TcxCustomEditPopupWindowViewInfo::TcxCustomEditPopupWindowViewInfo;

protected:
    void PaintFrame3D(TcxCanvas& canvas, TRect& rect) override;
};

// ---- window ---------------------------------------------------------------------------------

class TcxCustomEditPopupWindow : public TcxCustomPopupWindow {
    PLATFORM_CLASS(TcxCustomEditPopupWindow, TcxCustomPopupWindow)
public:
    explicit TcxCustomEditPopupWindow(TcxCustomDropDownEdit* ownerEdit);
    ~TcxCustomEditPopupWindow() override;

    TcxCustomDropDownEdit* OwnerEdit() const { return m_ownerEdit; }
    TcxCustomEditPopupWindowViewInfo& EditViewInfo();

    // ---- settings (each copied into the view info)
    TcxEditPopupBorderStyle PopupBorderStyle() const { return m_frame.BorderStyle; }
    void SetPopupBorderStyle(TcxEditPopupBorderStyle value);
    bool ClientEdge() const { return m_frame.ClientEdge; }
    void SetClientEdge(bool value);
    bool CloseButton() const { return m_frame.CloseButton; }
    void SetCloseButton(bool value);
    bool NativeStyle() const { return m_frame.NativeStyle; }
    void SetNativeStyle(bool value);
    bool Shadow() const { return m_frame.Shadow; }
    void SetShadow(bool value);
    bool Sizeable() const { return m_frame.Sizeable; }
    void SetSizeable(bool value);
    bool SysPanel() const { return m_frame.SysPanel; }
    void SetSysPanel(bool value);
    int GripCorner() const { return m_frame.GripCorner; }
    const TcxEditPopupSizing& Sizing() const { return m_sizing; }
    void SetAutoSize(bool value) { m_sizing.AutoSize = value; }
    void SetPopupWidth(int value) { m_sizing.PopupWidth = value; }
    void SetPopupHeight(int value) { m_sizing.PopupHeight = value; }
    void SetMinWidth(int value) { m_sizing.MinWidth = value; }
    void SetMinHeight(int value) { m_sizing.MinHeight = value; }
    void SetUserResized(bool value) { m_sizing.UserResized = value; }
    bool SizeChecksLocked() const { return m_sizeChecksLocked; }
    void SetSizeChecksLocked(bool value) { m_sizeChecksLocked = value; }
    void SetRequestedSysPanelHeight(int value);
    // A drag of the border is running.
    static bool SizingActive();
    TcxSizeFrame* SizeFrame() const { return m_sizeFrame.get(); }

    // Each side's width around the content.
    TRect Extents() { return EditViewInfo().SideExtents(); }
    // The content's rectangle in the window.
    TRect PopupClientRect() { return EditViewInfo().Layout.Client; }

    // The window region that shows the painted shadow (none without one).
    void ApplyShadowRegion();

    // ---- virtual operations
    virtual void CalculateViewInfo();
    // Hands the character to the popup's focused control.
    virtual void ForwardCharToFocus(QChar c);
    virtual void MinimumSize(TSize& size);
    // Answers whether the size may be taken, adjusting it on the way.
    virtual bool CanResize(int& width, int& height);

    // ---- overrides
    TcxContainerViewInfoClass ViewInfoClass() const override;
    bool ShrinksToWorkArea() const override;
    void OpenPopupWithFocus(platform::TControl* control) override;
    void CloseByModalResult() override;
    void NotifyClosed() override;
    void NotifyClosing() override;
    bool CloseQuery() override;
    bool ConsumesClosingClick(QWidget* window, unsigned message, const TPoint& p, platform::TShiftState shift) override;
    TPoint ComputePopupPosition() override;
    void FitToContents() override;
    TRect OwnerScreenBounds() const override;
    // A natively themed popup leaves its shadow to the window system; the others draw their own.
    bool TakesSystemShadow() const override { return m_frame.NativeStyle; }

protected:
    // The size around a content of `content`, at least `minimum`.
    virtual TSize FittedSize(TSize content, TSize minimum);
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void MouseMove(platform::TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void MouseLeave(platform::TControl* control) override;
    void WndProc(platform::TMessage& message) override;
    // Tab in the popup's controls reaches the editor, which may leave the popup by it.
    void KeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void Paint() override;
    void Resize() override;

private:
    void ApplyFrame();
    void SetCloseButtonState(int state);
    void PlaceSizeFrame(const TRect& screenRect);
    // The rectangle a drag to the screen point gives, or an empty one.
    TRect DragRect(TPoint cursor);
    void FinishSizing();
    void RefreshCursor(int x, int y);

    TcxCustomDropDownEdit* m_ownerEdit;
    TcxEditPopupFrame m_frame;
    TcxEditPopupSizing m_sizing;
    int m_requestedPanelHeight = 0;
    bool m_sizeChecksLocked = false;
    std::unique_ptr<TcxSizeFrame> m_sizeFrame;
};

// The popup edit's window, with the popup edit's frame.
class TcxPopupEditPopupWindow : public TcxCustomEditPopupWindow {
    PLATFORM_CLASS(TcxPopupEditPopupWindow, TcxCustomEditPopupWindow)
public:
    using TcxCustomEditPopupWindow::TcxCustomEditPopupWindow;
    TcxContainerViewInfoClass ViewInfoClass() const override;
};

// Forwards a character to the focused control of an open popup (wParam: the character).
extern const platform::TMessageKind CXM_POPUPFORWARDCHAR;  // 0x8096

}  // namespace cx
