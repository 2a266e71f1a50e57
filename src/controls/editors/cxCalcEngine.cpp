/*
 * Implements the calculator engine declared in the header, plus button captions, display
 * formatting, key-to-button mapping and button geometry. Press lets the host change the button,
 * brackets the button's run with LockDisplayChanges, and dispatches to one handler per button
 * group. The handlers share the state, the pending operator, the first operand and the
 * function-result flag. The current number lives only in the host's display, so every handler
 * reads it back through Value. The metrics scale every size from a button height in the
 * proportions of a 22-high button.
 */
#include "controls/editors/cxCalcEngine.h"

#include "controls/core/cxClasses.h"
#include "controls/edit/cxEditConsts.h"
#include "platform/SysUtils.h"

#include <QScopeGuard>

#include <cmath>

namespace cx {

using namespace platform;

namespace {

QChar LocaleDecimalSeparator() { return QChar::fromLatin1(FormatSettings().DecimalSeparator); }

bool IsArithmetic(TcxCalcButtonKind kind) { return kind >= cbDiv && kind <= cbAdd; }

}  // namespace

QString CalcButtonCaption(TcxCalcButtonKind kind)
{
    // Indexed by the enum, so the order must match it; the "," entry is never returned, because
    // the decimal button is answered first with the locale's separator.
    static const char* const kCaptions[kCalcButtonCount] = {
        "Back", "CE", "C", "MC", "MR", "MS", "M+", "0", "1", "2", "3", "4", "5", "6",
        "7",    "8",  "9", "+/-", ",", "/", "*", "-", "+", "sqrt", "%", "1/x", "="};
    if (kind == cbDecimal) return QString(LocaleDecimalSeparator());
    // cbNone and any out-of-range kind get an empty caption.
    if (kind < 0 || kind >= kCalcButtonCount) return {};
    return QString::fromLatin1(kCaptions[kind]);
}

QString FormatCalcValue(long double value, int digits)
{
    // An early return so that -0 shows as "0", not "-0".
    if (value == 0) return QStringLiteral("0");  // also -0
    // The digit count is clamped to 1..40 before formatting.
    QString text = QString::fromStdString(PrintFloat(value, std::chars_format::general, std::clamp(digits, 1, 40)));
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    QString mantissa = e < 0 ? text : text.left(e);
    mantissa.replace(QLatin1Char('.'), LocaleDecimalSeparator());
    if (e < 0) return mantissa;
    const QString exponent = text.mid(e + 1);
    const bool negative = exponent.startsWith(QLatin1Char('-'));
    // The exponent always starts with its sign, which is dropped here; zeros are then stripped but
    // one digit is kept. Example: "1.5e+20" with a "," locale gives "1,5E20", and "1e-05" gives
    // "1E-5".
    QString magnitude = exponent.mid(1);
    while (magnitude.size() > 1 && magnitude.startsWith(QLatin1Char('0'))) magnitude.remove(0, 1);
    return mantissa + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + magnitude;
}

// ---- the engine -------------------------------------------------------------------------------

namespace {

// A number as the display or a paste holds it: blanks and thousand separators dropped; 0 when it
// is empty or no finite number.
long double ReadCalcNumber(QString text)
{
    text = text.trimmed();
    // Thousand separators are removed before parsing. Infinities and NaN read as 0, so they never
    // enter a calculation.
    text.remove(QChar::fromLatin1(FormatSettings().ThousandSeparator));
    long double value = 0;
    if (text.isEmpty() || !TryStrToFloat(text.toStdString(), value) || !std::isfinite(value)) return 0;
    return value;
}

}  // namespace

long double TcxCalculatorEngine::Value() const
{
    // In the error state the display holds the error text, not a number.
    return m_state == csError ? 0 : ReadCalcNumber(m_host.ReadDisplay());
}

void TcxCalculatorEngine::ShowValue(long double value)
{
    const QString text = FormatCalcValue(value, EntryLimit());
    // Nothing is written or reported when the text would not change, so DisplayChanged fires only
    // on a real change.
    if (text == m_host.ReadDisplay()) return;
    m_host.WriteDisplay(text);
    m_host.DisplayChanged();
}

void TcxCalculatorEngine::ShowResult(long double value)
{
    if (std::isfinite(value)) ShowValue(value);
    else ShowError();  // an overflow is as much an error as a division by zero
}

void TcxCalculatorEngine::StartEntry()
{
    // Only a display that is ready for a new number, or that shows a function result, is reset to
    // "0". During typing the display is extended.
    if (m_state != csFirst && !m_functionResult) return;
    m_state = csValid;
    m_functionResult = false;
    m_host.WriteDisplay(QStringLiteral("0"));
}

void TcxCalculatorEngine::ShowError()
{
    m_state = csError;
    m_host.WriteDisplay(LoadLocalizedString(scxSCalcError));
    if (m_beepOnError) m_host.Beep();
}

void TcxCalculatorEngine::SetMemory(long double value)
{
    const bool wasEmpty = MemoryEmpty();
    m_memory = std::isfinite(value) ? value : 0;
    if (wasEmpty != MemoryEmpty()) m_host.MemoryStateChanged();
}

void TcxCalculatorEngine::Press(TcxCalcButtonKind kind)
{
    m_host.ButtonClick(kind);
    // The range test comes after ButtonClick, so a host can suppress a button by turning it into
    // cbNone.
    if (kind < 0 || kind >= kCalcButtonCount) return;
    // In the error state every button except C and CE shows the error again (and beeps).
    if (m_state == csError && kind != cbCancel && kind != cbClear) {
        ShowError();
        return;
    }
    const QString before = m_host.ReadDisplay();
    m_host.LockDisplayChanges(true, false);
    // The guard unlocks on every exit and reports whether the display text differs from before the
    // button.
    const auto unlock = qScopeGuard([&] { m_host.LockDisplayChanges(false, m_host.ReadDisplay() != before); });
    switch (kind) {
    case cbBack: Back(); break;
    case cbCancel:
    case cbClear: Clear(); break;
    case cbMC:
    case cbMR:
    case cbMS:
    case cbMP: MemoryKey(kind); break;
    case cbSign: ShowValue(-Value()); break;
    case cbDecimal: DecimalSeparator(); break;
    case cbSqrt:
    case cbRev: UnaryFunction(kind); break;
    case cbDiv:
    case cbMul:
    case cbSub:
    case cbAdd:
    case cbPercent:
    case cbEqual: Operator(kind); break;
    // All other kinds are listed above, so only cbNum0..cbNum9 arrive here, as the digits 0..9.
    default: Digit(kind - cbNum0); break;
    }
}

void TcxCalculatorEngine::Back()
{
    StartEntry();
    QString text = m_host.ReadDisplay();
    // A single character, or "-" with one digit, becomes "0". Example: "-7" gives "0", "12" gives
    // "1".
    if (text.size() <= 1 || (text.size() == 2 && text.startsWith(QLatin1Char('-'))))
        text = QStringLiteral("0");
    else
        text.chop(1);
    m_host.WriteDisplay(text);
}

void TcxCalculatorEngine::Clear()
{
    m_state = csFirst;
    ShowValue(0);
    // Only the pending operator is dropped; the first operand stays.
    m_pending = cbNone;
}

void TcxCalculatorEngine::MemoryKey(TcxCalcButtonKind kind)
{
    if (kind == cbMC) {
        SetMemory(0);
        return;
    }
    // The memory keys other than MC end the entry. MR then restarts it with the recalled value, so
    // the next operator takes that value as its operand.
    m_state = csFirst;
    if (kind == cbMR) {
        StartEntry();
        ShowValue(m_memory);
    } else if (kind == cbMS) {
        SetMemory(Value());
    } else {
        SetMemory(m_memory + Value());
    }
}

void TcxCalculatorEngine::Digit(int digit)
{
    StartEntry();
    QString text = m_host.ReadDisplay();
    // A lone "0" is dropped, so a new digit replaces it rather than following it.
    if (text == QStringLiteral("0")) text.clear();
    // The leading "-" is not counted; the decimal separator is. With precision 15, "-" plus 15
    // characters is full, and a further digit only beeps.
    const int limit = EntryLimit() + (text.startsWith(QLatin1Char('-')) ? 1 : 0);
    if (text.size() < limit) {
        text += QChar(QLatin1Char('0' + digit));
    } else if (m_beepOnError) {
        m_host.Beep();
    }
    m_host.WriteDisplay(text.isEmpty() ? QStringLiteral("0") : text);
}

void TcxCalculatorEngine::DecimalSeparator()
{
    StartEntry();
    const QString text = m_host.ReadDisplay();
    // The separator is added at most once; right after StartEntry the display reads "0,".
    if (!text.contains(LocaleDecimalSeparator())) m_host.WriteDisplay(text + LocaleDecimalSeparator());
}

void TcxCalculatorEngine::UnaryFunction(TcxCalcButtonKind kind)
{
    // With an arithmetic operator pending, the result counts as the entered second operand.
    // Example: 9 + 16 sqrt shows 4, and = then shows 13.
    m_state = IsArithmetic(m_pending) ? csValid : csFirst;
    m_functionResult = true;
    const long double value = Value();
    if (kind == cbSqrt) {
        if (value < 0) ShowError();
        else ShowResult(std::sqrt(value));
    } else {
        if (value == 0) ShowError();
        else ShowResult(1 / value);
    }
}

void TcxCalculatorEngine::Operator(TcxCalcButtonKind kind)
{
    // Only a number entered since the last operator is computed, so pressing two operators in a
    // row just replaces the pending one.
    if (m_state == csValid) {
        m_state = csFirst;
        long double value = Value();
        if (kind == cbPercent) {
            // With * or / the percentage is a plain fraction; with + or - it is a share of the
            // first operand. Example: 200 + 10 % adds 20, giving 220; 200 * 10 % multiplies by
            // 0.1, giving 20.
            if (m_pending == cbDiv || m_pending == cbMul) value = value / 100;
            else if (m_pending == cbSub || m_pending == cbAdd) value = m_operand * value / 100;
        }
        switch (m_pending) {
        case cbDiv:
            if (value == 0) ShowError();
            else ShowResult(m_operand / value);
            break;
        case cbMul: ShowResult(m_operand * value); break;
        case cbSub: ShowResult(m_operand - value); break;
        case cbAdd: ShowResult(m_operand + value); break;
        default: break;
        }
    }
    // "=" and "%" become the pending operator. They are not arithmetic, so the next operator only
    // stores its operand.
    m_pending = kind;
    m_operand = Value();
    if (kind == cbPercent || kind == cbEqual) m_host.CalcResult();
}

void TcxCalculatorEngine::Paste(const QString& text)
{
    QString number = text;
    const QString currency = FormatSettings().CurrencyString;
    // The locale's currency string is removed before parsing.
    if (!currency.isEmpty()) number.remove(currency);
    const long double value = ReadCalcNumber(number);
    const QString before = m_host.ReadDisplay();
    m_host.LockDisplayChanges(true, false);
    const auto unlock = qScopeGuard([&] { m_host.LockDisplayChanges(false, m_host.ReadDisplay() != before); });
    ShowValue(value);
    // The pasted number counts as entered, so a following operator uses it.
    m_state = csValid;
    m_functionResult = false;
}

// ---- keys -------------------------------------------------------------------------------------

TcxCalcButtonKind CalcButtonForChar(QChar c)
{
    const char16_t u = c.unicode();
    // Digits map by their offset from cbNum0, which relies on the enum's order.
    if (u >= u'0' && u <= u'9') return TcxCalcButtonKind(cbNum0 + (u - u'0'));
    switch (u) {
    case 8: return cbBack;
    case u'%': return cbPercent;
    case u'*': return cbMul;
    case u'+': return cbAdd;
    // Both "," and "." press the decimal button, whatever the locale.
    case u',':
    case u'.': return cbDecimal;
    case u'-': return cbSub;
    case u'/': return cbDiv;
    case u'=': return cbEqual;
    case u'@': return cbSqrt;
    default: return cbNone;
    }
}

TcxCalcButtonKind CalcButtonForKey(std::uint16_t key, TShiftState shift)
{
    const bool ctrl = shift & ssCtrl;
    switch (key) {
    case VK_RETURN: return cbEqual;
    case VK_ESCAPE: return cbClear;
    case VK_DELETE: return cbCancel;
    // Ctrl+C maps to no button.
    case 'C': return ctrl ? cbNone : cbClear;
    case 'R': return ctrl ? cbMR : cbRev;
    case 'L': return ctrl ? cbMC : cbNone;
    case 'M': return ctrl ? cbMS : cbNone;
    case 'P': return ctrl ? cbMP : cbNone;
    // VK_F1 + 8 is F9.
    case VK_F1 + 8: return cbSign;
    default: return cbNone;
    }
}

// ---- geometry ---------------------------------------------------------------------------------

TcxCalculatorMetrics TcxCalculatorMetrics::ForButtonHeight(int h)
{
    TcxCalculatorMetrics m;
    m.ButtonHeight = h;
    // Every size scales with h in its ratio to 22. Example: h = 22 gives a width of 28, a gap of
    // 3, a height of 5*22+6*3 = 128 and a width of 6*28+8*3+4 = 196.
    m.ButtonWidth = MulDiv(h, 28, 22);
    m.Gap = MulDiv(h, 3, 22);
    m.LargeButtonWidth = MulDiv(m.ButtonWidth, 17, 10);
    m.FontSize = MulDiv(h, 8, 22);
    m.Height = 5 * h + 6 * m.Gap;
    m.Width = 6 * m.ButtonWidth + 8 * m.Gap + 4;
    return m;
}

int TcxCalculatorMetrics::FittingButtonHeight(int clientWidth, int clientHeight)
{
    // The width is converted to a height in the 131:198 ratio, so the tighter side rules. Example:
    // a client of 396 by 300 gives min(262, 300) = 262.
    const int area = std::min(MulDiv(clientWidth, 131, 198), clientHeight);
    auto distance = [area](int h) { return std::abs(5 * h + 6 * MulDiv(h, 3, 22) - area); };
    // The calculator's height grows by at least 5 a step, so the distance falls strictly until it
    // passes the area: starting below that point gives the search from 22 in a few steps.
    int h = std::max(22, (area - 12) / 6);
    // An estimate that already overshoots the area falls back to 22.
    if (5 * h + 6 * MulDiv(h, 3, 22) > area) h = 22;
    while (distance(h + 1) < distance(h)) ++h;
    return h;
}

TcxCalcButtonRects CalculatorButtonRects(const TcxCalculatorMetrics& m)
{
    const int g = m.Gap, w = m.ButtonWidth, h = m.ButtonHeight;
    // The block starts after the memory column plus a wider gap of 2g+4.
    const int x0 = g + (w + 2 * g + 4);
    // Row 0 holds Back, CE and C; rows 1 to 4 hold memory and the keypad.
    auto rowTop = [&](int row) { return row * (h + g) + g; };
    auto rowBottom = [&](int row) { return (row + 1) * (h + g); };
    TcxCalcButtonRects rects{};
    const TcxCalcButtonKind memory[] = {cbMC, cbMR, cbMS, cbMP};
    for (int row = 1; row <= 4; ++row) rects[memory[row - 1]] = TRect{g, rowTop(row), g + w, rowBottom(row)};
    const TcxCalcButtonKind block[4][5] = {{cbNum7, cbNum8, cbNum9, cbDiv, cbSqrt},
                                           {cbNum4, cbNum5, cbNum6, cbMul, cbPercent},
                                           {cbNum1, cbNum2, cbNum3, cbSub, cbRev},
                                           {cbNum0, cbSign, cbDecimal, cbAdd, cbEqual}};
    for (int row = 1; row <= 4; ++row)
        for (int column = 0; column < 5; ++column) {
            const int left = x0 + column * (w + g);
            rects[block[row - 1][column]] = TRect{left, rowTop(row), left + w, rowBottom(row)};
        }
    // "Back", "CE" and "C" from left to right, ending at the right edge of the "=" column.
    int right = rects[cbEqual].Right;
    // The buttons are placed from the right, C first, so that they read Back, CE, C from left to
    // right.
    for (TcxCalcButtonKind kind : {cbClear, cbCancel, cbBack}) {
        rects[kind] = TRect{right - m.LargeButtonWidth, g, right, g + h};
        right -= m.LargeButtonWidth + g;
    }
    return rects;
}

}  // namespace cx
