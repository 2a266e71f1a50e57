// The calculator control: 27 buttons drawn by the look-and-feel painter over the calculator engine.
// The display is not part of the control: ReadDisplay and WriteDisplay reach it, so that a host
// (the calc edit's popup) decides where the number is shown; the base keeps the text itself.
#pragma once

#include "controls/core/cxControls.h"
#include "controls/edit/cxTextEdit.h"
#include "controls/editors/cxCalcEngine.h"

#include <QPointer>

#include <functional>

namespace cx {

class TcxCustomCalculator : public TcxControl, protected IcxCalculatorHost {
    PLATFORM_CLASS(TcxCustomCalculator, TcxControl)
public:
    ~TcxCustomCalculator() override;
    void AfterConstruction() override;

    // Runs a button as a click does.
    void PressButton(TcxCalcButtonKind kind);
    // The number on the clipboard, as Ctrl+V pastes it; copies the display as Ctrl+C does.
    void PasteFromClipboard();
    void CopyToClipboard();

    const TcxCalculatorEngine& Engine() const { return m_engine; }
    QString DisplayText() const { return ReadDisplay(); }
    long double Value() const { return m_engine.Value(); }
    void SetValue(long double value) { m_engine.ShowValue(value); }

    bool ButtonsFitControl() const { return m_buttonsFitControl; }
    void SetButtonsFitControl(bool value);
    bool BeepOnError() const { return m_engine.BeepOnError(); }
    void SetBeepOnError(bool value) { m_engine.SetBeepOnError(value); }
    int Precision() const { return m_engine.Precision(); }
    void SetPrecision(int value) { m_engine.SetPrecision(value); }
    bool ShowFocusRect() const { return m_showFocusRect; }
    void SetShowFocusRect(bool value);

    const TcxCalculatorMetrics& Metrics() const { return m_metrics; }
    const platform::TRect& ButtonRect(TcxCalcButtonKind kind) const { return m_rects[kind]; }
    // "MC" and "MR" while the memory is empty.
    bool ButtonGrayed(TcxCalcButtonKind kind) const;
    // The button under a point, cbNone when none.
    TcxCalcButtonKind ButtonAt(int x, int y) const;
    TcxCalcButtonKind HotButton() const { return m_hotButton; }
    // The button shown pressed (by the mouse or a key), cbNone when none.
    TcxCalcButtonKind PressedButton() const;

    std::function<void(TObject* sender, TcxCalcButtonKind& kind)> OnCalcButtonClick;
    platform::TNotifyEvent OnCalcResult;
    platform::TNotifyEvent OnDisplayChanged;

protected:
    explicit TcxCustomCalculator(QWidget* parent = nullptr);

    // The painter of the buttons and the background.
    virtual TcxCustomLookAndFeelPainterClass CalculatorPainter() const;

    // IcxCalculatorHost: the base keeps the display text itself.
    QString ReadDisplay() const override { return m_display; }
    void WriteDisplay(const QString& text) override;
    void Beep() override;
    void DisplayChanged() override;
    void CalcResult() override;
    void ButtonClick(TcxCalcButtonKind& kind) override;
    void MemoryStateChanged() override;

    void Paint() override;
    void Resize() override;
    void MouseDown(platform::TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, TShiftState shift, int x, int y) override;
    void CMMouseLeave(TMessage& message) override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    // Every key release lets the key-pressed button up, also of keys without a virtual key ("@", "%").
    bool ControlEvent(QEvent* event) override;
    void HandleFocusChange() override;
    void HandleFontChange() override;

    // A key pressed a button: shown pressed until the key is released.
    void PressButtonByKey(TcxCalcButtonKind kind);
    void ReleaseKeyPressedButton();

private:
    // Sizes the buttons after the client area (or the font) and the control after the buttons.
    // The arithmetic is not touched: memory and the pending operation survive a resize.
    void LayOut();
    void InvalidateButton(TcxCalcButtonKind kind);
    void SetHotButton(TcxCalcButtonKind kind);

    TcxCalculatorEngine m_engine;
    QString m_display = QStringLiteral("0");
    TcxCalculatorMetrics m_metrics;
    TcxCalcButtonRects m_rects{};
    bool m_buttonsFitControl = true;
    bool m_showFocusRect = true;
    bool m_layingOut = false;
    TcxCalcButtonKind m_hotButton = cbNone;
    TcxCalcButtonKind m_downButton = cbNone;  // pressed with the mouse
    bool m_downShown = false;                 // the pointer is still over the down button
    TcxCalcButtonKind m_keyPressedButton = cbNone;
    bool m_tracking = false;
};

// The calculator in a calc edit's drop-down: its display is the editor's text, one button fires at
// most one change of the editor, and the keys that close a drop-down ask its host to hide it.
class TcxPopupCalculator : public TcxCustomCalculator {
    PLATFORM_CLASS(TcxPopupCalculator, TcxCustomCalculator)
public:
    // The close reasons of a drop-down, as its host takes them.
    static constexpr int kCloseByToggle = 2, kCloseByCancel = 3, kCloseByAccept = 4;

    TcxCustomTextEdit* Edit() const { return m_edit; }
    void SetEdit(TcxCustomTextEdit* edit) { m_edit = edit; }
    // "=" typed closes the drop-down, accepting (the calc edit's QuickClose).
    bool QuickClose() const { return m_quickClose; }
    void SetQuickClose(bool value) { m_quickClose = value; }
    void ResetPressedButton() { ReleaseKeyPressedButton(); }

    std::function<void(TObject* sender, int reason)> OnHidePopupRequest;

protected:
    explicit TcxPopupCalculator(QWidget* parent = nullptr) : TcxCustomCalculator(parent) {}

    TcxCustomLookAndFeelPainterClass CalculatorPainter() const override;
    QString ReadDisplay() const override;
    void WriteDisplay(const QString& text) override;
    void LockDisplayChanges(bool lock, bool changed) override;
    virtual void RequestHidePopup(int reason);
    bool FocusOnClickAllowed() const override { return false; }
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;

private:
    QPointer<TcxCustomTextEdit> m_edit;
    bool m_quickClose = false;
};

}  // namespace cx
