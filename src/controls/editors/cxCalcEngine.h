// The pocket calculator without a window: what its 27 buttons do to the display text, the pending
// operator, the first operand and the memory; which key presses which button; where the buttons lie
// and how large the calculator makes itself. The display belongs to whoever hosts the engine (the
// calculator control, or a calc edit's text), so the engine reads and writes it through its host.
#pragma once

#include "platform/Keys.h"
#include "platform/Types.h"

#include <QChar>
#include <QString>

#include <array>
#include <cstdint>

namespace cx {

// The buttons, by their index in the button table; cbNone stands for no button (and, as the
// pending operator, for none pending).
enum TcxCalcButtonKind {
    cbBack = 0,
    cbCancel,  // "CE"
    cbClear,   // "C"
    cbMC,
    cbMR,
    cbMS,
    cbMP,  // "M+"
    cbNum0,
    cbNum1,
    cbNum2,
    cbNum3,
    cbNum4,
    cbNum5,
    cbNum6,
    cbNum7,
    cbNum8,
    cbNum9,
    cbSign,
    cbDecimal,
    cbDiv,
    cbMul,
    cbSub,
    cbAdd,
    cbSqrt,
    cbPercent,
    cbRev,  // "1/x"
    cbEqual,
    cbNone
};
constexpr int kCalcButtonCount = 27;  // the drawn buttons; cbNone is not one of them

// 0 ready for a new number (the next digit replaces the display), 1 a number is being entered,
// 2 the display shows the error.
enum TcxCalcState { csFirst = 0, csValid = 1, csError = 2 };

// The caption of a button; the decimal separator's is the locale's, read when asked.
QString CalcButtonCaption(TcxCalcButtonKind kind);

// What the engine needs of its host. The display is the only state of the current number.
class IcxCalculatorHost {
public:
    virtual ~IcxCalculatorHost() = default;
    virtual QString ReadDisplay() const = 0;
    virtual void WriteDisplay(const QString& text) = 0;
    // Brackets one button's run, so that a host can show at most one change per button.
    virtual void LockDisplayChanges(bool /*lock*/, bool /*changed*/) {}
    virtual void Beep() {}
    // A computed value changed the display text.
    virtual void DisplayChanged() {}
    // After "=" and "%".
    virtual void CalcResult() {}
    // Before a button acts; the host may change the button.
    virtual void ButtonClick(TcxCalcButtonKind& /*kind*/) {}
    // The memory became empty or not ("MC" and "MR" are grayed while it is empty).
    virtual void MemoryStateChanged() {}
};

class TcxCalculatorEngine {
public:
    explicit TcxCalculatorEngine(IcxCalculatorHost& host) : m_host(host) {}
    TcxCalculatorEngine(const TcxCalculatorEngine&) = delete;
    TcxCalculatorEngine& operator=(const TcxCalculatorEngine&) = delete;

    // Runs one button (as a click or a key does).
    void Press(TcxCalcButtonKind kind);
    // Shows the number in `text` (the locale's currency string and thousand separators removed);
    // text that is no number shows 0. Entry continues after it.
    void Paste(const QString& text);

    // The value the display shows: 0 in the error state, else the display text read as a number
    // (thousand separators dropped; 0 for an empty or unreadable display).
    long double Value() const;
    // Shows a value in the general format with max(2, precision) significant digits.
    void ShowValue(long double value);

    TcxCalcState State() const { return m_state; }
    TcxCalcButtonKind PendingOperator() const { return m_pending; }
    long double Operand() const { return m_operand; }
    long double Memory() const { return m_memory; }
    bool MemoryEmpty() const { return m_memory == 0; }

    int Precision() const { return m_precision; }
    void SetPrecision(int value) { m_precision = value; }
    bool BeepOnError() const { return m_beepOnError; }
    void SetBeepOnError(bool value) { m_beepOnError = value; }
    // The most characters of a number typed in, not counting a leading "-".
    int EntryLimit() const { return std::max(2, m_precision); }

private:
    void StartEntry();
    void ShowError();
    void Back();
    void Clear();
    void MemoryKey(TcxCalcButtonKind kind);
    void Digit(int digit);
    void DecimalSeparator();
    void UnaryFunction(TcxCalcButtonKind kind);
    void Operator(TcxCalcButtonKind kind);
    void SetMemory(long double value);
    // Shows a computed result, or the error when it is no finite number.
    void ShowResult(long double value);

    IcxCalculatorHost& m_host;
    TcxCalcState m_state = csFirst;
    TcxCalcButtonKind m_pending = cbNone;
    // The display shows a function's result while a number is being entered (an operator is
    // pending): the next operator applies it, but the next digit starts a new number.
    bool m_functionResult = false;
    long double m_operand = 0;
    long double m_memory = 0;
    int m_precision = 15;
    bool m_beepOnError = true;
};

// Formats like the display does: general format, `digits` significant digits, the locale's decimal
// separator, an exponent as "E" with its sign only when negative.
QString FormatCalcValue(long double value, int digits);

// The button a character presses (KeyPress), cbNone when none. Backspace "Back", "@" square root.
TcxCalcButtonKind CalcButtonForChar(QChar c);
// The button a key presses (KeyDown): Enter, Escape, Delete, C, R, F9 and the Ctrl memory keys.
TcxCalcButtonKind CalcButtonForKey(std::uint16_t key, platform::TShiftState shift);

// Where the buttons lie and how large the calculator is.
struct TcxCalculatorMetrics {
    int ButtonWidth = 28;
    int ButtonHeight = 22;
    int LargeButtonWidth = 47;
    int Gap = 3;
    int Width = 198;
    int Height = 131;
    int FontSize = 8;

    // The metrics that follow from one button height.
    static TcxCalculatorMetrics ForButtonHeight(int h);
    // The button height that best fills a client area when the buttons follow the control's size:
    // searched upward from 22 while the calculator's height comes nearer to the area's.
    static int FittingButtonHeight(int clientWidth, int clientHeight);
};

using TcxCalcButtonRects = std::array<platform::TRect, kCalcButtonCount>;
TcxCalcButtonRects CalculatorButtonRects(const TcxCalculatorMetrics& m);

}  // namespace cx
