/*
 * Implements the calculator control. A TcxCalculatorEngine does the arithmetic and calls back
 * through the IcxCalculatorHost overrides to read and write the display, beep and report changes,
 * while the control lays out, paints and hit-tests the buttons. A mouse press is tracked from
 * MouseDown through MouseMove to MouseUp, and the button runs only if the pointer is still over it
 * on release. A key runs its button at once and keeps it drawn pressed until the key is released.
 * TcxPopupCalculator moves the display into an editor's text and turns Enter, Escape and the
 * toggle keys into requests to hide its drop-down.
 */
#include "controls/editors/cxCalc.h"

#include "controls/core/cxGraphics.h"
#include "controls/core/cxLookAndFeelPainters.h"
#include "platform/Files.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace cx {

using namespace platform;

// The engine is built with the control as its host, so every engine notice arrives in the
// overrides below.
TcxCustomCalculator::TcxCustomCalculator(QWidget* parent) : TcxControl(parent), m_engine(*this)
{
    SetControlStyle(csCaptureMouse | csOpaque);
    SetParentColor(false);
    SetColor(clBtnFace);
    AssignKeys(kArrows | kChars | kTab | kAll);
}

TcxCustomCalculator::~TcxCustomCalculator() = default;

void TcxCustomCalculator::AfterConstruction()
{
    TcxControl::AfterConstruction();
    SetTabStop(true);
    SetBounds(Left(), Top(), m_metrics.Width, m_metrics.Height);  // lays the buttons out
}

TcxCustomLookAndFeelPainterClass TcxCustomCalculator::CalculatorPainter() const { return PainterClass(); }

// ---- the display and the engine's notices ------------------------------------------------------

void TcxCustomCalculator::WriteDisplay(const QString& text) { m_display = text; }

void TcxCustomCalculator::Beep() { platform::Beep(); }

void TcxCustomCalculator::DisplayChanged()
{
    if (OnDisplayChanged) OnDisplayChanged(this);
}

void TcxCustomCalculator::CalcResult()
{
    if (OnCalcResult) OnCalcResult(this);
}

void TcxCustomCalculator::ButtonClick(TcxCalcButtonKind& kind)
{
    if (OnCalcButtonClick) OnCalcButtonClick(this, kind);
}

// MC and MR are grayed exactly while the memory is empty (see ButtonGrayed), so both must repaint
// whenever the memory changes state.
void TcxCustomCalculator::MemoryStateChanged()
{
    InvalidateButton(cbMC);
    InvalidateButton(cbMR);
}

void TcxCustomCalculator::PressButton(TcxCalcButtonKind kind) { m_engine.Press(kind); }

void TcxCustomCalculator::PasteFromClipboard()
{
    const QString text = QGuiApplication::clipboard()->text();
    // An empty clipboard is ignored, so the engine is never asked to paste nothing.
    if (!text.isEmpty()) m_engine.Paste(text);
}

void TcxCustomCalculator::CopyToClipboard() { QGuiApplication::clipboard()->setText(ReadDisplay()); }

// ---- settings ------------------------------------------------------------------------------------

void TcxCustomCalculator::SetButtonsFitControl(bool value)
{
    // Returning on an unchanged value avoids a needless relayout and resize.
    if (value == m_buttonsFitControl) return;
    m_buttonsFitControl = value;
    LayOut();
}

void TcxCustomCalculator::SetShowFocusRect(bool value)
{
    if (value == m_showFocusRect) return;
    m_showFocusRect = value;
    // Only the Equal button carries the focus rectangle, so only it needs repainting.
    InvalidateButton(cbEqual);
}

bool TcxCustomCalculator::ButtonGrayed(TcxCalcButtonKind kind) const
{
    return (kind == cbMC || kind == cbMR) && m_engine.MemoryEmpty();
}

TcxCalcButtonKind TcxCustomCalculator::ButtonAt(int x, int y) const
{
    // This is a linear scan in kind order, so the first rectangle containing the point wins. A
    // point in a gap between buttons yields cbNone.
    for (int kind = 0; kind < kCalcButtonCount; ++kind)
        if (m_rects[kind].Contains({x, y})) return TcxCalcButtonKind(kind);
    return cbNone;
}

TcxCalcButtonKind TcxCustomCalculator::PressedButton() const
{
    // A mouse-pressed button counts only while the pointer is over it. Dragging off it lets a
    // key-held button show instead.
    if (m_downButton != cbNone && m_downShown) return m_downButton;
    return m_keyPressedButton;
}

// ---- layout ------------------------------------------------------------------------------------

void TcxCustomCalculator::Resize()
{
    TcxControl::Resize();
    LayOut();
}

void TcxCustomCalculator::HandleFontChange()
{
    TcxControl::HandleFontChange();
    LayOut();
}

void TcxCustomCalculator::LayOut()
{
    // SetBounds below resizes the control, which calls Resize and then LayOut again. The flag
    // stops that recursion, and the rollback clears it even if an exception is thrown.
    if (m_layingOut) return;
    const QScopedValueRollback<bool> guard(m_layingOut, true);
    const TRect client = ClientBounds();
    // When buttons fit the control, the height comes from the client size; otherwise it is two
    // font lines. For example, a 15 px line height gives 30 px buttons.
    const int h = m_buttonsFitControl ? TcxCalculatorMetrics::FittingButtonHeight(client.Width(), client.Height())
                                      : 2 * QFontMetrics(Font().ToQFont()).height();
    // Clamping to 1 keeps the metrics positive when the client area is empty or tiny.
    m_metrics = TcxCalculatorMetrics::ForButtonHeight(std::max(1, h));
    m_rects = CalculatorButtonRects(m_metrics);
    // The frame is the outer size minus the client size, so the new client area is exactly
    // m_metrics.Width by m_metrics.Height.
    const int frameWidth = Width() - client.Width(), frameHeight = Height() - client.Height();
    SetBounds(Left(), Top(), m_metrics.Width + frameWidth, m_metrics.Height + frameHeight);
    Invalidate();
}

// ---- painting ----------------------------------------------------------------------------------

void TcxCustomCalculator::Paint()
{
    TcxControl::Paint();
    const TcxCustomLookAndFeelPainterClass painter = CalculatorPainter();
    TcxCanvas& canvas = Canvas();
    painter->PaintWindowBackground(canvas, ClientBounds());
    canvas.AssignFont(Font());
    // Fitted buttons scale their font from the metrics, and sizes above 9 are drawn bold.
    if (m_buttonsFitControl) {
        canvas.Font().SetSize(m_metrics.FontSize);
        canvas.Font().SetStyle(m_metrics.FontSize > 9 ? Font().Style() | fsBold : Font().Style());
    }
    const bool focused = Focused();
    for (int index = 0; index < kCalcButtonCount; ++index) {
        const auto kind = TcxCalcButtonKind(index);
        TcxButtonState state = cxbsNormal;
        // States take precedence in this order: disabled, pressed, hot, then default. A grayed MC
        // or MR therefore never shows as pressed or hot.
        if (ButtonGrayed(kind) || !Enabled()) state = cxbsDisabled;
        else if (PressedButton() == kind) state = cxbsPressed;
        else if (m_hotButton == kind) state = cxbsHot;
        else if (kind == cbEqual && focused) state = cxbsDefault;
        painter->PaintButton(canvas, m_rects[kind], CalcButtonCaption(kind), state, true, clDefault,
                             painter->CalculatorButtonTextColor(kind));
    }
    if (m_showFocusRect && focused) {
        TRect focus = m_rects[cbEqual];
        // The focus rectangle sits 3 px inside the Equal button on each side.
        focus.Inflate(-3, -3);
        canvas.DrawFocusRectangle(focus);
    }
}

void TcxCustomCalculator::InvalidateButton(TcxCalcButtonKind kind)
{
    // A kind outside the rectangle array is ignored rather than used as an index.
    if (kind >= 0 && kind < kCalcButtonCount) InvalidateRect(m_rects[kind]);
}

// ---- mouse -------------------------------------------------------------------------------------

void TcxCustomCalculator::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TcxControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    const TcxCalcButtonKind kind = ButtonAt(x, y);
    // A press on a gap or on a grayed button starts no tracking and runs nothing.
    if (kind == cbNone || ButtonGrayed(kind)) return;
    // Capture keeps MouseMove and MouseUp arriving even after the pointer leaves the control.
    SetMouseCapture(true);
    m_tracking = true;
    m_downButton = kind;
    m_downShown = true;
    InvalidateButton(kind);
}

void TcxCustomCalculator::MouseMove(TShiftState shift, int x, int y)
{
    TcxControl::MouseMove(shift, x, y);
    if (m_tracking) {
        const bool over = ButtonAt(x, y) == m_downButton;
        // The button is redrawn only when the pointer crosses its edge, not on every move.
        if (over != m_downShown) {
            m_downShown = over;
            InvalidateButton(m_downButton);
        }
    } else if (CalculatorPainter()->HotTracksButtons() && Enabled()) {
        SetHotButton(ButtonAt(x, y));
    }
}

void TcxCustomCalculator::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // The released button is read before the reset below clears m_downButton. For example,
    // pressing 7, dragging off and releasing leaves m_downShown false, so nothing runs.
    const TcxCalcButtonKind released = m_tracking && m_downShown ? m_downButton : cbNone;
    if (m_tracking) {
        m_tracking = false;
        SetMouseCapture(false);
        InvalidateButton(m_downButton);
        m_downButton = cbNone;
        m_downShown = false;
    }
    TcxControl::MouseUp(button, shift, x, y);
    // The button runs only after tracking has ended, so engine notices never see a mouse press in
    // progress.
    if (button == TMouseButton::mbLeft && released != cbNone) PressButton(released);
}

void TcxCustomCalculator::CMMouseLeave(TMessage& message)
{
    TcxControl::CMMouseLeave(message);
    SetHotButton(cbNone);
}

void TcxCustomCalculator::SetHotButton(TcxCalcButtonKind kind)
{
    if (kind == m_hotButton) return;
    // Grayed buttons paint as disabled whatever the hot state is, so they need no repaint when hot
    // changes.
    if (!ButtonGrayed(m_hotButton)) InvalidateButton(m_hotButton);
    m_hotButton = kind;
    if (!ButtonGrayed(kind)) InvalidateButton(kind);
}

void TcxCustomCalculator::HandleFocusChange()
{
    TcxControl::HandleFocusChange();
    // Focus decides the Equal button's default state and its focus rectangle.
    InvalidateButton(cbEqual);
}

// ---- keys --------------------------------------------------------------------------------------

void TcxCustomCalculator::PressButtonByKey(TcxCalcButtonKind kind)
{
    if (kind == m_keyPressedButton) return;  // the key repeats: the button stays pressed
    // A new key first lets go of the previous one, so at most one button is key-pressed at a time.
    ReleaseKeyPressedButton();
    m_keyPressedButton = kind;
    InvalidateButton(kind);
    // Back is not run here. KeyPress runs it once per character, so it repeats while the key is
    // held.
    if (kind != cbBack) PressButton(kind);
}

void TcxCustomCalculator::ReleaseKeyPressedButton()
{
    if (m_keyPressedButton == cbNone) return;
    InvalidateButton(m_keyPressedButton);
    m_keyPressedButton = cbNone;
}

void TcxCustomCalculator::KeyDown(std::uint16_t& key, TShiftState shift)
{
    TcxControl::KeyDown(key, shift);
    const TcxCalcButtonKind kind = CalcButtonForKey(key, shift);
    if (kind != cbNone) PressButtonByKey(kind);
}

void TcxCustomCalculator::KeyPress(QChar& key)
{
    TcxControl::KeyPress(key);
    // Both the paste and copy characters return before the button lookup, so they never press a
    // button.
    if (key.unicode() == 22) return PasteFromClipboard();
    if (key.unicode() == 3) return CopyToClipboard();
    const TcxCalcButtonKind kind = CalcButtonForChar(key);
    if (kind == cbNone) return;
    PressButtonByKey(kind);
    if (kind == cbBack) PressButton(cbBack);  // runs on every press, so it repeats with the key
}

bool TcxCustomCalculator::ControlEvent(QEvent* event)
{
    // Auto-repeat releases are skipped, so a held key keeps its button drawn down until the real
    // release.
    if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
        ReleaseKeyPressedButton();
    return TcxControl::ControlEvent(event);
}

// ---- the drop-down's calculator ------------------------------------------------------------------

TcxCustomLookAndFeelPainterClass TcxPopupCalculator::CalculatorPainter() const
{
    // With an editor, the calculator uses the editor's painter so both share one look; without one
    // it falls back to the base painter.
    return m_edit ? m_edit->LookAndFeelPainter() : TcxCustomCalculator::CalculatorPainter();
}

QString TcxPopupCalculator::ReadDisplay() const { return m_edit ? m_edit->Text() : TcxCustomCalculator::ReadDisplay(); }

void TcxPopupCalculator::WriteDisplay(const QString& text)
{
    if (!m_edit) return TcxCustomCalculator::WriteDisplay(text);
    // If the editor cannot begin editing, the engine's text is dropped and the editor keeps its
    // text.
    if (!m_edit->TryBeginEditing()) return;
    // The figures are the user's input, asked for above: the session shows them and signals them.
    m_edit->EditSession().ReplaceAll(text, TcxEditOrigin::eoProgram);
    m_edit->AssignModifiedAfterEnter(true);
}

void TcxPopupCalculator::LockDisplayChanges(bool lock, bool)
{
    // The second argument is ignored. The editor's own change lock decides what is signalled when
    // it is unlocked.
    if (m_edit) m_edit->LockChangeEvents(lock);
}

void TcxPopupCalculator::RequestHidePopup(int reason)
{
    if (OnHidePopupRequest) OnHidePopupRequest(this, reason);
}

void TcxPopupCalculator::KeyDown(std::uint16_t& key, TShiftState shift)
{
    // Tab is handed to the editor's inner key handling and never reaches the engine.
    if (key == VK_TAB) {
        if (m_edit) m_edit->InnerKeyDown(key, shift);
        return;
    }
    if (key == VK_INSERT && shift == ssShift) return PasteFromClipboard();
    if (key == VK_INSERT && shift == ssCtrl) return CopyToClipboard();
    // The base runs the key's button first, so any arithmetic tied to Enter is applied before the
    // accept request.
    TcxCustomCalculator::KeyDown(key, shift);
    // This is true for Alt without Ctrl or Shift. For example, Alt+Down toggles the drop-down but
    // Ctrl+Alt+Down does not.
    const bool altAlone = (shift & (ssAlt | ssCtrl | ssShift)) == ssAlt;
    if (key == VK_RETURN) RequestHidePopup(kCloseByAccept);
    else if (key == VK_ESCAPE) RequestHidePopup(kCloseByCancel);
    else if ((key == VK_UP || key == VK_DOWN) && altAlone) RequestHidePopup(kCloseByToggle);
    else if (key == VK_F1 + 3 && !(shift & ssAlt)) RequestHidePopup(kCloseByToggle);
}

void TcxPopupCalculator::KeyPress(QChar& key)
{
    // The character is read before the base call, which takes key by reference.
    const bool equals = key == QLatin1Char('=');
    TcxCustomCalculator::KeyPress(key);
    if (equals && m_quickClose) RequestHidePopup(kCloseByAccept);
}

}  // namespace cx
