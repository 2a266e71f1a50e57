/*
 * Draws a counter as a row of cells cut from a strip image that stacks 17 glyphs (sixteen digits
 * and a blank), and composes them into a back buffer that Paint copies out under the clip
 * rectangle. A change of exactly one, through SetValue, StepUp or StepDown, reaches Step. Step
 * formats the old and new texts and then, by the animation type, either redraws at once or starts
 * a roll. RollTimerTick draws each frame of a roll from the shared from/to texts, direction and
 * frame index. Still redraws record the shown text in m_stillText, so later still redraws copy
 * only the cells that changed.
 */
#include "widgets/Odometer.h"

#include "platform/Files.h"
#include "platform/SysUtils.h"

#include <QTimer>

#include <algorithm>
#include <cctype>

// The library's resources are compiled into a static library, so they are registered by hand.
static void RegisterWidgetResources()
{
    // The static local is initialised once per process, so every later odometer skips the
    // registration.
    static const bool registered = [] {
        Q_INIT_RESOURCE(widgets);
        return true;
    }();
    (void)registered;
}

namespace widgets {

using namespace platform;

namespace {

constexpr const char* kGlyphs = "0123456789ABCDEF";  // then the blank
constexpr int kGlyphCount = 17;
constexpr int kBlank = 16;

// The search is case-sensitive: lower-case hex letters, spaces and any other character all give
// kBlank, which is why ParseInBase upper-cases its text first.
int GlyphIndex(char c)
{
    for (int i = 0; i < 16; ++i)
        if (kGlyphs[i] == c) return i;
    return kBlank;
}

// This is the highest digit a cell shows before wrapping to 0. ComposeDigitCell uses it to tell a
// wrap, such as 9 to 0 in decimal, from a plain jump.
int LargestDigit(TBaseType base)
{
    switch (base) {
    case TBaseType::btBinary: return 1;
    case TBaseType::btHexadecimal: return 15;
    default: return 9;
    }
}

// Positions past the end of the text read as a space, which GlyphIndex turns into the blank glyph,
// so an empty text blanks every cell.
char CellChar(const std::string& text, int i) { return i < int(text.size()) ? text[size_t(i)] : ' '; }

}  // namespace

std::uint32_t ParseInBase(const std::string& text, int base)
{
    std::uint32_t value = 0;
    // Horner's rule: "1F" in base 16 gives 0*16+1 = 1, then 1*16+15 = 31. A character outside the
    // table counts as 0 but still shifts, so "1 2" in base 10 is 102.
    for (char c : UpperCase(text)) {
        const int digit = GlyphIndex(c);
        value = value * std::uint32_t(base) + std::uint32_t(digit == kBlank ? 0 : digit);
    }
    return value;
}

std::string FormatBinary(std::uint32_t value, int n)
{
    // Shifting a 32-bit value by 32 or more is undefined, hence the cap. An n of 0 or less gives
    // an empty text. Value 5 with n = 4 gives "0101", and bits above n are dropped.
    n = std::min(n, 32);
    std::string text;
    for (int bit = n - 1; bit >= 0; --bit) text += (value >> bit) & 1 ? '1' : '0';
    return text;
}

std::string FormatCounterText(TBaseType baseType, std::uint32_t value, int digitCount)
{
    std::string text;
    switch (baseType) {
    // FormatBinary already yields exactly digitCount characters, so binary skips the padding
    // below.
    case TBaseType::btBinary: return FormatBinary(value, digitCount);
    case TBaseType::btDecimal: text = std::to_string(value); break;
    case TBaseType::btHexadecimal: text = IntToHex(value, 1); break;
    }
    // Decimal 42 with five digits becomes "00042". A text already at least as long as the count is
    // left whole.
    if (int(text.size()) < digitCount) text.insert(0, size_t(digitCount) - text.size(), '0');
    return text;
}

TOdometer::TOdometer(QWidget* parent)
    : TGraphicControl(parent),
      m_digitStrip(std::make_unique<TBitmap>()),
      m_cellBitmap(std::make_unique<TBitmap>()),
      m_backBuffer(std::make_unique<TBitmap>()),
      m_rollTimer(std::make_unique<QTimer>())
{
    RegisterWidgetResources();
    SetOpaque(true);
    m_digitStrip->LoadFromResourceName("DIGITS");
    // In the cells' own format, a glyph's rows are copied as they are.
    m_digitStrip->SetPixelFormat(m_cellBitmap->PixelFormat());
    // The strip stacks kGlyphCount glyphs of equal height, so a 170-pixel strip gives 10-pixel
    // glyphs; any leftover rows are never drawn.
    m_glyphHeight = m_digitStrip->Height() / kGlyphCount;
    m_cellBitmap->SetSize(m_digitStrip->Width(), m_glyphHeight);
    m_rollTimer->setInterval(30);
    QObject::connect(m_rollTimer.get(), &QTimer::timeout, this, [this] { RollTimerTick(); });
    // The overridden SetBounds ignores the given size and sizes the control and back buffer from
    // the strip. The limit and the digits are set only once these exist.
    SetBounds(0, 0, 0, 0);
    UpdateLimit();
    RedrawDigits();
}

TOdometer::~TOdometer() = default;

void TOdometer::SetValue(std::uint32_t value)
{
    // The value is reduced modulo Limit, not Limit + 1: with a limit of 99, 150 becomes 51, while
    // 99 itself is kept.
    if (value > std::uint32_t(m_limit)) value %= std::uint32_t(m_limit);
    m_rollTimer->stop();
    // Only neighbours roll, and the guards keep m_value + 1 and m_value - 1 from wrapping the
    // unsigned value. A jump from Limit to 0 through SetValue is redrawn without rolling, unlike
    // StepUp.
    if (m_value < std::uint32_t(m_limit) && value == m_value + 1) {
        StepUp();
    } else if (m_value > 0 && value == m_value - 1) {
        StepDown();
    } else {
        m_value = value;
        RedrawDigits();
    }
}

void TOdometer::SetDigitCount(std::uint8_t value)
{
    if (value < 1 || value > 32 || value == m_digitCount) return;
    m_digitCount = value;
    // The resize clears m_stillText, so the redraw below copies every cell.
    SetBounds(Left(), Top(), 0, 0);
    UpdateLimit();
    RedrawDigits();
}

void TOdometer::SetBaseType(TBaseType value)
{
    if (value == m_baseType) return;
    m_baseType = value;
    UpdateLimit();
    RedrawDigits();
}

// SetFrameInterval only stores values up to 255, so the low byte is the whole interval.
std::uint8_t TOdometer::FrameInterval() const { return std::uint8_t(m_rollTimer->interval() & 0xFF); }

// A QTimer with interval 0 fires whenever the event loop is idle, so 0 is stored as 1 ms.
void TOdometer::SetFrameInterval(std::uint8_t value) { m_rollTimer->setInterval(value == 0 ? 1 : value); }

void TOdometer::SetBounds(int left, int top, int, int)
{
    // With a 12-pixel-wide strip and 8 digits, the control is 96 pixels wide.
    const int width = m_digitStrip->Width() * m_digitCount;
    TGraphicControl::SetBounds(left, top, width, m_glyphHeight);
    m_backBuffer->SetSize(width, m_glyphHeight);
    // The back buffer no longer matches any known text, so the next still redraw must copy every
    // cell.
    m_stillText.clear();
}

// Rising is true here and false in StepDown. Limit steps to 0 here, and StepDown takes 0 to Limit.
void TOdometer::StepUp() { Step(m_value == std::uint32_t(m_limit) ? 0 : m_value + 1, true); }

void TOdometer::StepDown() { Step(m_value == 0 ? std::uint32_t(m_limit) : m_value - 1, false); }

void TOdometer::Step(std::uint32_t newValue, bool rising)
{
    m_rollTimer->stop();
    // The old text is formatted before m_value changes and the new one after. ComposeDigitCell
    // reads the new m_value to spot a whole-counter wrap.
    const std::string oldText = FormatCounterText(m_baseType, m_value, m_digitCount);
    m_value = newValue;
    const std::string newText = FormatCounterText(m_baseType, m_value, m_digitCount);
    switch (m_animationType) {
    case TAnimationType::atNone: RedrawDigits(); break;
    case TAnimationType::atSynchronous: RollSynchronously(oldText, newText, rising); break;
    case TAnimationType::atAsynchronous: RollAsynchronously(oldText, newText, rising); break;
    }
}

void TOdometer::RedrawDigits()
{
    // A roll still running would go on drawing texts of the layout before this redraw.
    m_rollTimer->stop();
    // An empty from-text with progress 255 selects DrawCells's still path.
    DrawCells(std::string(), FormatCounterText(m_baseType, m_value, m_digitCount), false, 255);
}

void TOdometer::RollSynchronously(const std::string& fromText, const std::string& toText, bool rising)
{
    // The roll starts before the call returns; its other frames follow from the timer, so that
    // nothing waits on the caller's thread.
    StartRoll(fromText, toText, rising);
    // The first tick draws frame 0 and advances the index to 1. With a glyph height of 0 it stops
    // at once and leaves the index at 0, so the timer is not started.
    RollTimerTick();
    if (m_frameIndex > 0) m_rollTimer->start();
}

void TOdometer::RollAsynchronously(const std::string& fromText, const std::string& toText, bool rising)
{
    StartRoll(fromText, toText, rising);
    m_rollTimer->start();
}

void TOdometer::StartRoll(const std::string& fromText, const std::string& toText, bool rising)
{
    m_frameIndex = 0;
    // The texts are copied because Step passes local strings, which are gone before the timer's
    // frames run.
    m_fromText = fromText;
    m_toText = toText;
    m_rising = rising;
}

void TOdometer::RollTimerTick()
{
    // Frames 0 to the glyph height inclusive are drawn. With a 20-pixel glyph, frame 10 gives
    // progress 127 and frame 20 gives 255, after which the timer stops.
    DrawCells(m_fromText, m_toText, m_rising, m_glyphHeight > 0 ? m_frameIndex * 255 / m_glyphHeight : 255);
    if (m_frameIndex < m_glyphHeight)
        ++m_frameIndex;
    else
        m_rollTimer->stop();
}

// Composes every cell into the back buffer and shows it; missing characters are blanks.
void TOdometer::DrawCells(const std::string& fromText, const std::string& toText, bool rising, int progress)
{
    const int glyphWidth = m_digitStrip->Width();
    // A still text (nothing rolling) shows each cell's whole glyph: cells already showing theirs
    // stay as they are.
    const bool still = fromText.empty() && progress == 255;
    // first and last bound the span of drawn cells, so that span is invalidated once. They keep
    // their start values when nothing is drawn.
    int first = m_digitCount, last = -1;
    for (int i = 0; i < m_digitCount; ++i) {
        // This applies only on the still path: a cell whose cached character equals the new one is
        // already on screen. During a roll every cell is composed, and unchanged ones come out as
        // their whole new glyph.
        if (still && i < int(m_stillText.size()) && m_stillText[size_t(i)] == CellChar(toText, i)) continue;
        if (still) {  // the whole glyph, straight from the strip
            const TRect cell = Rect(i * glyphWidth, 0, (i + 1) * glyphWidth, m_glyphHeight);
            m_backBuffer->Canvas().CopyRect(cell, m_digitStrip->Canvas(),
                                            GlyphRows(GlyphIndex(CellChar(toText, i)), 0, m_glyphHeight));
        } else {
            ComposeDigitCell(CellChar(fromText, i), CellChar(toText, i), rising, progress);
            m_backBuffer->Canvas().Draw(i * glyphWidth, 0, *m_cellBitmap);
        }
        first = std::min(first, i);
        last = i;
    }
    // After a roll frame the cache stays empty, since the buffer then holds part-rolled cells.
    m_stillText.clear();
    if (still)
        for (int i = 0; i < m_digitCount; ++i) m_stillText += CellChar(toText, i);
    // The composed cells are shown at the event loop's next turn: frames composed meanwhile cost
    // no paint of their own.
    if (last >= 0) InvalidateRect(Rect(first * glyphWidth, 0, (last + 1) * glyphWidth, m_glyphHeight));
}

void TOdometer::UpdateLimit()
{
    const int n = m_digitCount;
    // This is the largest value n digits can show, capped at the int32 maximum: 8 binary digits
    // give 255, 3 decimal digits give 999 and 2 hex digits give 255. The 64-bit shift keeps 1 <<
    // 31 from overflowing.
    std::int32_t limit = 2147483647;
    switch (m_baseType) {
    case TBaseType::btBinary:
        if (n < 32) limit = std::int32_t((std::int64_t(1) << n) - 1);
        break;
    case TBaseType::btDecimal:
        if (n < 10) limit = std::int32_t(std::stoll(std::string(size_t(n), '9')));
        break;
    case TBaseType::btHexadecimal:
        if (n < 8) limit = std::int32_t((std::int64_t(1) << (4 * n)) - 1);
        break;
    }
    m_limit = limit;
}

// Rows `from` to `to` of a glyph in the strip.
TRect TOdometer::GlyphRows(int glyph, int from, int to) const
{
    // Glyph g occupies strip rows g*H to (g+1)*H. With H = 10, glyph 3 and rows 0 to 10 give strip
    // rows 30 to 40.
    return Rect(0, glyph * m_glyphHeight + from, m_digitStrip->Width(), glyph * m_glyphHeight + to);
}

void TOdometer::ComposeDigitCell(char oldChar, char newChar, bool rising, int progress)
{
    const int H = m_glyphHeight, W = m_digitStrip->Width();
    // o is the number of rows scrolled: progress 0 gives 0, and 255 gives the whole height.
    const int o = H * progress / 255;
    const int oldIndex = GlyphIndex(oldChar), newIndex = GlyphIndex(newChar);
    const int m = LargestDigit(m_baseType);
    TCanvas& cell = m_cellBitmap->Canvas();
    const TCanvas& strip = m_digitStrip->Canvas();

    // A digit passing its largest value wraps to 0 and back; unchanged cells never move.
    const bool wrapFall = oldIndex == 0 && !rising && oldIndex != newIndex &&
                          (newIndex == m || m_value == std::uint32_t(m_limit));
    const bool wrapRise = newIndex == 0 && rising && oldIndex != newIndex && (oldIndex == m || m_value == 0);
    bool rise;
    if (wrapFall || wrapRise) {
        rise = wrapRise;
    } else if (newIndex == oldIndex + 1 || newIndex == oldIndex - 1) {
        rise = newIndex == oldIndex + 1;
    } else {
        cell.CopyRect(Rect(0, 0, W, H), strip, GlyphRows(newIndex, 0, H));
        return;
    }
    // With H = 10 and o = 3 on the first branch, old rows 3 to 10 fill cell rows 0 to 7, and new
    // rows 0 to 3 fill cell rows 7 to 10.
    if (rise != m_incTopToBottom) {  // the old figure moves up, the new one follows from below
        cell.CopyRect(Rect(0, 0, W, H - o), strip, GlyphRows(oldIndex, o, H));
        cell.CopyRect(Rect(0, H - o, W, H), strip, GlyphRows(newIndex, 0, o));
    } else {  // the old figure moves down, the new one comes in from above
        cell.CopyRect(Rect(0, 0, W, o), strip, GlyphRows(newIndex, H - o, H));
        cell.CopyRect(Rect(0, o, W, H), strip, GlyphRows(oldIndex, 0, H - o));
    }
}

// The timer also runs during synchronous rolls, from their second frame on.
bool TOdometer::Rolling() const { return m_rollTimer->isActive(); }

void TOdometer::Paint()
{
    // The back buffer has the control's size, so the clip rectangle indexes both the same way.
    const TRect clip = Canvas().ClipRect();
    Canvas().CopyRect(clip, m_backBuffer->Canvas(), clip);
}

}  // namespace widgets
