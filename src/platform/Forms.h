// Forms (top-level windows of controls) and the screen: its forms, the focused control, the
// cursor table and the screen cursor, monitors and their work areas.
#pragma once

#include "platform/Controls.h"

#include <QPointer>

namespace platform {

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
enum class TPopupMode { pmNone, pmAuto, pmExplicit };

// Whether a key message is a short-cut the handler took (it then sets `handled`).
using TShortCutEvent = std::function<void(TObject* sender, const TMessage& keyMessage, bool& handled)>;

class TCustomForm : public TCustomControl {
    PLATFORM_CLASS(TCustomForm, TCustomControl)
public:
    // A form is a window of its own; `parent` only keeps it above that window. It starts hidden.
    explicit TCustomForm(QWidget* parent = nullptr);
    ~TCustomForm() override;

    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    TFormStyle FormStyle() const { return m_formStyle; }
    void SetFormStyle(TFormStyle style);
    bool AlphaBlend() const { return m_alphaBlend; }
    void SetAlphaBlend(bool value);
    int AlphaBlendValue() const { return m_alphaBlendValue; }
    void SetAlphaBlendValue(int value);
    // While TransparentColor is on, the pixels the window shows in TransparentColorValue are
    // see-through: they are cut from the window's mask each time the window has drawn.
    bool TransparentColor() const { return m_transparentColor; }
    void SetTransparentColor(bool value);
    TColor TransparentColorValue() const { return m_transparentColorValue; }
    void SetTransparentColorValue(TColor value);
    // The window's own shape (empty: the whole window); see-through pixels are cut from it.
    const QRegion& WindowRegion() const { return m_windowRegion; }
    void SetWindowRegion(const QRegion& region);
    // Takes the alpha blending and the see-through colour of `source`; none without a source.
    void AssignTranslucency(const TCustomForm* source);
    TDefaultMonitor DefaultMonitor() const { return m_defaultMonitor; }
    void SetDefaultMonitor(TDefaultMonitor value) { m_defaultMonitor = value; }
    TPopupMode PopupMode() const { return m_popupMode; }
    void SetPopupMode(TPopupMode mode) { m_popupMode = mode; }
    TCustomForm* PopupParent() const { return m_popupParent; }
    void SetPopupParent(TCustomForm* form) { m_popupParent = form; }

    // The control that has (or gets, when the form is shown) the focus within the form.
    TControl* ActiveControl() const;
    void SetActiveControl(TControl* control);
    bool Active() const { return isActiveWindow(); }
    void Close() { Hide(); }
    // OnShortCut decides.
    bool IsShortCut(const TMessage& keyMessage) override;

    TNotifyEvent OnActivate, OnDeactivate, OnShow, OnHide;
    TShortCutEvent OnShortCut;

protected:
    virtual void Activate();
    virtual void Deactivate();
    virtual void DoShow();
    virtual void DoHide();
    void WndProc(TMessage& message) override;
    void CMTextChanged(TMessage& message) override;
    bool ControlEvent(QEvent* event) override;

private:
    void ApplyWindowFlags();
    void ScheduleShapeUpdate();
    void ApplyShape();

    TFormBorderStyle m_borderStyle = TFormBorderStyle::bsSizeable;
    TFormStyle m_formStyle = TFormStyle::fsNormal;
    bool m_alphaBlend = false;
    int m_alphaBlendValue = 255;
    bool m_transparentColor = false;
    TColor m_transparentColorValue = clBlack;
    QRegion m_windowRegion;
    bool m_shapeUpdatePending = false;
    TDefaultMonitor m_defaultMonitor = TDefaultMonitor::dmActiveForm;
    TPopupMode m_popupMode = TPopupMode::pmNone;
    TCustomForm* m_popupParent = nullptr;
    QPointer<QWidget> m_pendingActiveControl;
};

class TForm : public TCustomForm {
    PLATFORM_CLASS(TForm, TCustomForm)
public:
    using TCustomForm::TCustomForm;
};

// The part of the image whose pixels are not `color`.
QRegion RegionWithoutColor(const QImage& image, QRgb color);

// The form a control sits on, nullptr when none.
TCustomForm* GetParentForm(const QWidget* control);

class TScreen {
public:
    // The screen cursor, over every control; crDefault lets each control show its own.
    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor cursor);
    QCursor Cursors(TCursor id) const { return CursorShape(id); }
    void SetCursors(TCursor id, const QCursor& cursor) { SetCursorShape(id, cursor); }

    TCustomForm* ActiveForm() const;
    TControl* ActiveControl() const;
    int FormCount() const;
    TCustomForm* Forms(int index) const;

    int Width() const;
    int Height() const;
    TRect DesktopRect() const;
    TRect WorkAreaRect() const;  // of the primary monitor
    // The work area of the monitor nearest to a point.
    TRect MonitorWorkAreaAt(TPoint p) const;

    TFont& MenuFont() { return m_menuFont; }
    TFont& HintFont() { return m_hintFont; }

private:
    TCursor m_cursor = crDefault;
    TFont m_menuFont;
    TFont m_hintFont;
};

TScreen& Screen();

}  // namespace platform
