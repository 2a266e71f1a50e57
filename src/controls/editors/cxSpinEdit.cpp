/*
 * Implements a numeric spin editor whose properties hold the increments, range behaviour, value
 * type and step-button settings, whose view data and view info lay out and paint up to four step
 * buttons, and whose edit control steps the value by button, key, wheel and timer repeat. Typed
 * text is stripped of its mask by ShownNumberText, read by ReadNumber (falling back to OnGetValue
 * handlers), clamped by NormalizedValue to the bounds in force and written back by NumberText.
 * Spin starts from HeldValue, which prefers the typed text while the editor is focused and
 * modified. It writes the edit value when unfocused, or the text as edited when focused. Mouse and
 * key holds share m_pressedButton, and the repeat timer fires first after 400 ms, then every 100
 * ms.
 */
#include "controls/editors/cxSpinEdit.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/editors/cxEditorsSettings.h"
#include "controls/editors/cxNumericEditValue.h"

#include "controls/core/dxThemeConsts.h"
#include "controls/core/dxUxTheme.h"
#include "controls/edit/cxEditPaintUtils.h"
#include "controls/edit/cxFilterControlUtils.h"

#include "platform/Files.h"
#include "platform/SysUtils.h"

#include <QScopeGuard>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace cx {

using platform::TShiftState;
using platform::Variant;

namespace {

// The float bound in force when no Min or Max is set, and the largest magnitude ParseNumber
// accepts for a float.
constexpr double kFloatExtreme = 1.7e308;
// Delay before the first repeat of a held button; RepeatTick switches the timer to kRepeatMs after
// the first tick.
constexpr unsigned kFirstRepeatMs = 400;
constexpr unsigned kRepeatMs = 100;

// Read from the platform format settings on each call, so a change of locale settings shows at
// once in typing and key mapping.
QChar SpinDecimalSeparator() { return QChar(platform::FormatSettings().DecimalSeparator); }

// The captions of the step buttons: down, up, fast down, fast up.
const char16_t* const kButtonCaptions[] = {u"\u25BC", u"\u25B2", u"\u00AB", u"\u00BB"};

// A float as an Int64, rounded; one past the range stops at the near extreme.
std::int64_t SaturatedInt64(double v)
{
    // Int64's limits become ±2^63 as doubles, so anything at or past them saturates here rather
    // than going to llround out of range; for example, 1e19 gives Int64 max.
    if (v <= double(std::numeric_limits<std::int64_t>::min())) return std::numeric_limits<std::int64_t>::min();
    if (v >= double(std::numeric_limits<std::int64_t>::max())) return std::numeric_limits<std::int64_t>::max();
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::int64_t(std::llround(v));
}

// A float whose nearest whole number lies past Int64: it saturates and stands for no value in range.
bool BeyondInt64(const Variant& number)
{
    // Integers and other non-float variants can never lie past Int64.
    if (!platform::VarIsFloat(number)) return false;
    const double r = std::round(number.ToDouble());
    // -2^63 is exactly representable and still in range, while 2^63 is the first value past it;
    // for example, 9.3e18 rounds to itself and counts as beyond.
    return r < -9223372036854775808.0 || r >= 9223372036854775808.0;
}

// The integer bounds in force; a bound past Int64 stops at its extreme.
void IntBounds(const TcxCustomSpinEditProperties& properties, std::int64_t& lo, std::int64_t& hi)
{
    // For vtInt the bounds in force are already rounded; saturation only matters for a bound such
    // as 1e30 that no Int64 can reach.
    lo = SaturatedInt64(properties.MinValueInForce());
    hi = SaturatedInt64(properties.MaxValueInForce());
}

}  // namespace

// ---- button layout --------------------------------------------------------------------------

TcxSpinButtonsLayout LayoutSpinButtons(TcxSpinEditButtonsPosition position, bool fast, const TRect& area, int width,
                                       int fastWidth, int gap)
{
    // Slots follow IncrementOfButton: 0 down, 1 up, 2 fast down, 3 fast up. A slot that is not
    // laid out keeps an empty rectangle.
    TcxSpinButtonsLayout l;
    int left = area.Left, right = area.Right;
    // Each take cuts w pixels off the right end of what is left and returns that strip at full
    // area height, moving leftwards with each call.
    auto takeRight = [&](int w) {
        right -= w;
        return TRect{right, area.Top, right + w, area.Bottom};
    };
    // The mirror of takeRight: it cuts from the left end and moves the left edge rightwards.
    auto takeLeft = [&](int w) {
        left += w;
        return TRect{left - w, area.Top, left, area.Bottom};
    };
    // The fast-up button, when shown, is always outermost on the right, whatever the position.
    if (fast) l.Buttons[3] = takeRight(fastWidth);
    switch (position) {
    case sbpVert: {
        const TRect column = takeRight(width);
        // The column is split into two halves with a gap row between; for example, height 21 and
        // gap 1 give half 10, so up takes the top 10 rows and down the 10 below the gap.
        const int half = (column.Height() - gap) / 2;
        l.Buttons[1] = {column.Left, column.Top, column.Right, column.Top + half};
        l.Buttons[0] = {column.Left, column.Top + half + gap, column.Right, column.Bottom};
        if (fast) l.Buttons[2] = takeRight(fastWidth);
        break;
    }
    // Up sits rightmost, then the gap, then down, then fast down furthest left of the group.
    case sbpHorzRight:
        l.Buttons[1] = takeRight(width);
        right -= gap;
        l.Buttons[0] = takeRight(width);
        if (fast) l.Buttons[2] = takeRight(fastWidth);
        break;
    // Only up stays on the right; fast down is taken from the left edge first, so it is leftmost,
    // and down sits just inside it.
    case sbpHorzLeftRight:
        l.Buttons[1] = takeRight(width);
        if (fast) l.Buttons[2] = takeLeft(fastWidth);
        l.Buttons[0] = takeLeft(width);
        break;
    }
    // The free width never goes negative: if the buttons overrun the area, the free rectangle
    // collapses to zero width at its left edge.
    l.Free = {left, area.Top, std::max(left, right), area.Bottom};
    return l;
}

namespace {

// Only the two plain step buttons form the vertical column; fast buttons are always horizontal
// strips.
bool InSpinColumn(TcxSpinEditButtonsPosition position, int button) { return position == sbpVert && button < 2; }
// Odd slots (1 up, 3 fast up) step upwards; even ones step down.
bool StepsUp(int button) { return button % 2 == 1; }

}  // namespace

// Column halves use the vertical up/down theme parts; every other button, fast ones included, uses
// the horizontal parts.
int SpinButtonThemePart(TcxSpinEditButtonsPosition position, int button)
{
    if (InSpinColumn(position, button)) return StepsUp(button) ? SPNP_UP : SPNP_DOWN;
    return StepsUp(button) ? SPNP_UPHORZ : SPNP_DOWNHORZ;
}

// ---- view data and view info ----------------------------------------------------------------

const TcxCustomSpinEditProperties& TcxSpinEditViewData::SpinProperties() const
{
    // Valid because the properties class names this class as its view data class, so Properties
    // here is spin properties.
    return static_cast<const TcxCustomSpinEditProperties&>(*Properties);
}

// Called once per button from the highest index down to 0: the highest index computes m_layout,
// every call copies its slot's rectangle from it, and index 0 finally replaces freeRect with the
// space left for the text (zero width at its left edge when the buttons share the width).
void TcxSpinEditViewData::PlaceButton(TcxCanvas& canvas, TcxCustomEditViewInfo& viewInfo, TRect& freeRect, int index)
{
    const TcxSpinEditButtonsPosition position = SpinProperties().SpinButtonsPosition();
    // Themed only when native style is on and a spin theme can actually be acquired; otherwise
    // classic sizing and no separator apply.
    const bool themed = NativeStyle && AcquireTheme(totSpin) != 0;
    // Buttons are visited from the last: the first visit lays them all out in the free rectangle.
    if (index == viewInfo.ButtonCount() - 1) {
        // The general button width is the default; the themed branch overrides it.
        int width = EditButtonWidth(canvas, viewInfo.Button(index));
        if (themed) {
            canvas.AssignFont(Style->DisplayFont());
            const TRect offsets = ContentOffsets();
            // The themed width is half the text height rounded up, plus the vertical content
            // offsets; for example, a height of 15 and offsets of 2 and 2 give 8 + 4 = 12.
            width = (canvas.MeasureText(QStringLiteral("Zg")).cy + 1) / 2 + offsets.Top + offsets.Bottom;
        }
        if (ButtonsShareWidth) {
            // Only the buttons are shown: they share the whole width out in their own layout (the
            // general stretching takes every button for one on the right, which a column's halves
            // and a down button on the left are not). A step button counts two halves, a fast one three.
            const bool fast = viewInfo.ButtonCount() == 4;
            // For example, horizontal with fast buttons and 100 free pixels gives 10 halves, width
            // 20 and fast width 30, and 20+20+30+30 fills the 100; vertical without fast gives 2
            // halves, so the column takes the whole width.
            const int halves = (position == sbpVert ? 2 : 4) + (fast ? 6 : 0);
            // Only the themed right-side horizontal layout puts a gap between buttons across the
            // width; the vertical gap runs between rows and costs no width.
            const int gap = themed && position == sbpHorzRight ? 1 : 0;
            // In 64 bits: measuring lays the buttons out in an unlimited width.
            width = int(std::max<std::int64_t>(0, (std::int64_t(freeRect.Width()) - gap) * 2 / halves));
        }
        // Fast buttons are one and a half times as wide (20 gives 30, 15 gives 22), computed in 64
        // bits and capped so a huge measuring width cannot overflow int.
        const int fastWidth = int(std::min<std::int64_t>(std::int64_t(width) * 3 / 2, INT_MAX));
        // Fast buttons are laid out exactly when four buttons exist, matching the count
        // SetShowFastButtons keeps.
        m_layout = LayoutSpinButtons(position, viewInfo.ButtonCount() == 4, freeRect, width, fastWidth,
                                     themed ? 1 : 0);
        // The separator and position are recorded only when the view info is a spin view info;
        // other view infos get the buttons alone.
        auto* spin = dynamic_cast<TcxSpinEditViewInfo*>(&viewInfo);
        if (spin) {
            spin->SpinButtonsPosition = position;
            // Cleared first, so a non-themed layout leaves From equal to To and PaintCore draws no
            // separator.
            spin->SeparatorFrom = spin->SeparatorTo = {};
            const TRect& up = m_layout.Buttons[1];
            const TRect& down = m_layout.Buttons[0];
            if (themed && position == sbpVert) {
                // The separator runs along the bottom edge of the up half, which is where the gap
                // row begins.
                spin->SeparatorFrom = {up.Left, up.Bottom};
                spin->SeparatorTo = {up.Right, up.Bottom};
            } else if (themed && position == sbpHorzRight) {
                // In the horizontal layout the separator runs down the right edge of the down
                // button, across the gap before the up button.
                spin->SeparatorFrom = {down.Right, down.Top};
                spin->SeparatorTo = {down.Right, down.Bottom};
            }
        }
    }
    TcxEditButtonViewInfo& button = viewInfo.Button(index);
    // The clamp keeps an out-of-range index on an end slot's rectangle instead of reading past the
    // layout.
    const int slot = std::clamp(button.Index, 0, 3);
    button.Bounds = m_layout.Buttons[slot];
    // An empty slot, such as a fast slot while only two buttons are laid out, gets empty visible
    // bounds rather than an intersection.
    button.VisibleBounds = button.Bounds.IsEmpty() ? TRect{} : IntersectRect(button.Bounds, freeRect);
    // In the left-right layout the even slots (down and fast down) sit on the left; every other
    // button counts as right-aligned.
    button.LeftAlignment = position == sbpHorzLeftRight && !StepsUp(slot);
    if (button.LeftAlignment) {
        // These trackers hold button indices, with -1 meaning none yet, and record the outermost
        // and innermost button on each side by comparing bounds.
        if (LeftSideLeftmost < 0 || button.Bounds.Left < viewInfo.Button(LeftSideLeftmost).Bounds.Left)
            LeftSideLeftmost = index;
        if (LeftSideRightmost < 0 || button.Bounds.Right > viewInfo.Button(LeftSideRightmost).Bounds.Right)
            LeftSideRightmost = index;
    } else {
        if (RightSideRightmost < 0 || button.Bounds.Right > viewInfo.Button(RightSideRightmost).Bounds.Right)
            RightSideRightmost = index;
        if (RightSideLeftmost < 0 || button.Bounds.Left < viewInfo.Button(RightSideLeftmost).Bounds.Left)
            RightSideLeftmost = index;
    }
    // Sharing the width, the few pixels the halves leave are no room for the text to stretch into.
    if (index == 0)
        freeRect = ButtonsShareWidth ? TRect{m_layout.Free.Left, m_layout.Free.Top, m_layout.Free.Left, m_layout.Free.Bottom}
                                     : m_layout.Free;
}

// Draws a button pressed while a key holds it, even with no mouse on it.
bool TcxSpinEditViewData::IsButtonForcedPressed(int index) const
{
    const auto* spin = dynamic_cast<const TcxCustomSpinEdit*>(Edit);
    return spin && spin->KeyHeldButton() >= 0 && spin->KeyHeldButton() == index;
}

// While a key holds a button, the mouse cannot press one, so the two holds never run at once.
bool TcxSpinEditViewData::CanPressButton(TcxCustomEditViewInfo& viewInfo, int index)
{
    const auto* spin = dynamic_cast<const TcxCustomSpinEdit*>(Edit);
    if (spin && spin->KeyHeldButton() >= 0) return false;  // a key holds a button
    return TcxCustomTextEditViewData::CanPressButton(viewInfo, index);
}

void TcxSpinEditViewData::CalculateButtonNativeState(TcxCustomEditViewInfo& viewInfo, int index)
{
    TcxEditButtonViewInfo& button = viewInfo.Button(index);
    // The part depends on the slot and the current position, so changing the position restyles the
    // buttons.
    SetButtonTheme(button, totSpin, SpinButtonThemePart(SpinProperties().SpinButtonsPosition(), button.Index));
}

// The separator fields are copied only from another spin view info; other sources leave them as
// they were.
void TcxSpinEditViewInfo::CopyFrom(const TcxContainerViewInfo& viewInfo)
{
    TcxCustomTextEditViewInfo::CopyFrom(viewInfo);
    const auto* spin = dynamic_cast<const TcxSpinEditViewInfo*>(&viewInfo);
    if (!spin) return;
    SpinButtonsPosition = spin->SpinButtonsPosition;
    SeparatorFrom = spin->SeparatorFrom;
    SeparatorTo = spin->SeparatorTo;
}

void TcxSpinEditViewInfo::MoveBy(int dx, int dy)
{
    TcxCustomTextEditViewInfo::MoveBy(dx, dy);
    // The separator moves with the rest of the view info, keeping it on the buttons' edge.
    SeparatorFrom = {SeparatorFrom.X + dx, SeparatorFrom.Y + dy};
    SeparatorTo = {SeparatorTo.X + dx, SeparatorTo.Y + dy};
}

void TcxSpinEditViewInfo::PaintCore(TcxCanvas& canvas)
{
    // The separator is drawn after the base painting, so its background-coloured line lies over
    // the buttons' adjoining edge.
    TcxCustomTextEditViewInfo::PaintCore(canvas);
    if (SeparatorFrom == SeparatorTo) return;
    canvas.Pen().SetColor(BackgroundColor);
    canvas.MoveTo(SeparatorFrom.X, SeparatorFrom.Y);
    canvas.LineTo(SeparatorTo.X, SeparatorTo.Y);
}

void TcxSpinEditViewInfo::PaintButtonContent(TcxCanvas& canvas, int index, const TcxEditButtonFrame& frame)
{
    const TcxEditButtonViewInfo& button = Button(index);
    // Themed buttons return early; only classic buttons get a drawn arrow.
    if (button.NativeStyle) return;  // the spin theme's part carries its arrow
    const int slot = std::clamp(button.Index, 0, 3);
    // Column halves point up or down; horizontal buttons point right to step up and left to step
    // down.
    const TcxArrowDirection direction = InSpinColumn(SpinButtonsPosition, slot) ? (StepsUp(slot) ? adUp : adDown)
                                        : StepsUp(slot)                         ? adRight
                                                                                : adLeft;
    const TRect& content = frame.ContentRect;
    // A half of the column sizes its arrow by the column's width, so both halves match.
    const bool column = direction == adUp || direction == adDown;
    // Measuring a column half in a square of the content's width gives both halves the same arrow
    // even when their heights differ by a pixel.
    const TSize arrow = ArrowSizeForArea(column ? TSize{content.Width(), content.Width()}
                                                : TSize{content.Width(), content.Height()},
                                         direction);
    // A column arrow is limited to the half's height and kept at least 1; a horizontal arrow takes
    // the measured width.
    const int size = column ? std::max(1, std::min(arrow.cy, content.Height())) : arrow.cx;
    const bool offset = frame.PressedOffset != 0;
    // Slots 2 and 3 draw the fast (double) glyph.
    const bool fast = slot >= 2;
    // A disabled arrow is embossed: a highlight copy one pixel down and right, then the shadow
    // copy over it.
    if (button.State == ebsDisabled) {
        PaintArrowGlyph(canvas, size, OffsetRect(frame.ContentRect, 1, 1), platform::clBtnHighlight, offset, fast,
                        direction);
        PaintArrowGlyph(canvas, size, frame.ContentRect, platform::clBtnShadow, offset, fast, direction);
        return;
    }
    PaintArrowGlyph(canvas, size, frame.ContentRect, frame.Text, offset, fast, direction);
}

// ---- properties -----------------------------------------------------------------------------

TcxCustomEditClass TcxCustomSpinEditProperties::TClass::EditClass() const { return TcxSpinEdit::StaticClass(); }
// These class hooks tie the properties to this view data and view info, which is what lets their
// static casts hold.
TcxCustomEditViewDataClass TcxCustomSpinEditProperties::TClass::ViewDataClass() const
{
    return TcxSpinEditViewData::StaticClass();
}
TcxCustomEditViewInfoClass TcxCustomSpinEditProperties::TClass::ViewInfoClass() const
{
    return TcxSpinEditViewInfo::StaticClass();
}

// Two buttons are added and then SetShowFastButtons(false) trims or extends to exactly two and
// gives them their kind and captions.
TcxCustomSpinEditProperties::TcxCustomSpinEditProperties(platform::TPersistent* owner)
    : TcxCustomMaskEditProperties(owner)
{
    for (int i = 0; i < 2; ++i) Buttons().AddButton();
    SetShowFastButtons(false);
}

// Each setter goes through StoreEditorSetting, used the same way for every stored setting here.
void TcxCustomSpinEditProperties::SetCanEdit(bool value) { StoreEditorSetting(*this, m_canEdit, value); }
void TcxCustomSpinEditProperties::SetCircular(bool value) { StoreEditorSetting(*this, m_circular, value); }
void TcxCustomSpinEditProperties::SetExceptionOnInvalidInput(bool value)
{
    StoreEditorSetting(*this, m_exceptionOnInvalidInput, value);
}
void TcxCustomSpinEditProperties::SetIncrement(double value) { StoreEditorSetting(*this, m_increment, value); }
void TcxCustomSpinEditProperties::SetLargeIncrement(double value) { StoreEditorSetting(*this, m_largeIncrement, value); }
void TcxCustomSpinEditProperties::SetUseCtrlIncrement(bool value) { StoreEditorSetting(*this, m_useCtrlIncrement, value); }
void TcxSpinEditPropertiesValues::ClearAssignedValues()
{
    TcxTextEditPropertiesValues::ClearAssignedValues();
    // The value-type flag is cleared along with the base flags, so ValueType goes back to
    // following the provider.
    m_valueType = false;
}

void TcxSpinEditPropertiesValues::Assign(const platform::TPersistent* source)
{
    TcxTextEditPropertiesValues::Assign(source);
    // The flag is copied only from spin values; other sources leave it as it was.
    if (const auto* other = dynamic_cast<const TcxSpinEditPropertiesValues*>(source)) m_valueType = other->m_valueType;
}

TcxCustomEditPropertiesValuesClass TcxCustomSpinEditProperties::TClass::AssignedValuesClass() const
{
    return TcxSpinEditPropertiesValues::StaticClass();
}

TcxSpinEditPropertiesValues& TcxCustomSpinEditProperties::SpinAssignedValues() const
{
    return static_cast<TcxSpinEditPropertiesValues&>(AssignedValues());
}

// An explicitly set type wins; otherwise a default values provider chooses float or int, and
// without one the stored type applies.
TcxSpinEditValueType TcxCustomSpinEditProperties::ValueType() const
{
    if (SpinAssignedValues().ValueType()) return m_valueType;
    const IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
    if (!provider) return m_valueType;
    return provider->IsFloatValue() ? TcxSpinEditValueType::vtFloat : TcxSpinEditValueType::vtInt;
}

void TcxCustomSpinEditProperties::SetValueType(TcxSpinEditValueType value)
{
    // It returns early only when the type is already explicitly set to the same value; setting the
    // current default still marks it explicit and signals, so it stops following the provider.
    if (SpinAssignedValues().ValueType() && value == m_valueType) return;
    SpinAssignedValues().SetValueType(true);
    m_valueType = value;
    SignalChanged();
}

void TcxCustomSpinEditProperties::SetShowFastButtons(bool value)
{
    // Changes are locked while buttons are added or removed, and the scope guard unlocks even if a
    // call throws; a single SignalChanged follows.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    m_showFastButtons = value;
    TcxEditButtons& buttons = Buttons();
    // Buttons are added or deleted from the end until there are 2 or 4; the captions are indexed
    // by i, so their order matches the slots.
    const int wanted = value ? 4 : 2;
    while (buttons.Count() < wanted) buttons.AddButton();
    while (buttons.Count() > wanted) buttons.Delete(buttons.Count() - 1);
    for (int i = 0; i < wanted; ++i) {
        TcxEditButton* button = buttons.ButtonAt(i);
        button->SetKind(bkText);
        button->SetCaption(QString::fromUtf16(kButtonCaptions[i]));
        button->SetDefault(false);
    }
    SignalChanged();
}

void TcxCustomSpinEditProperties::SetSpinButtonsPosition(TcxSpinEditButtonsPosition value)
{
    StoreEditorSetting(*this, m_buttonsPosition, value);
}

// Maps a slot to its signed step; for example, Increment 1 gives -1 for slot 0 and +1 for slot 1.
// Any index outside 0..3 throws.
double TcxCustomSpinEditProperties::IncrementOfButton(int button) const
{
    switch (button) {
    case 0: return -m_increment;
    case 1: return m_increment;
    case 2: return -m_largeIncrement;
    case 3: return m_largeIncrement;
    default: throw EcxEditError("TcxCustomSpinEditProperties.GetIncrement fails");
    }
}

TcxSpinRangeMode TcxCustomSpinEditProperties::RangeMode() const
{
    // Circular maps to wrapping at the bounds; otherwise steps clamp.
    return m_circular ? TcxSpinRangeMode::srmWrap : TcxSpinRangeMode::srmClamp;
}

double TcxCustomSpinEditProperties::MinValueInForce() const
{
    // A set bound is rounded for integers (2.5 gives 3); an unset one falls back to Int64's
    // extreme or to ±1.7e308.
    if (ValueBounds().Min) return ValueType() == TcxSpinEditValueType::vtInt ? std::round(MinValue()) : MinValue();
    return ValueType() == TcxSpinEditValueType::vtInt ? double(std::numeric_limits<std::int64_t>::min())
                                                       : -kFloatExtreme;
}

double TcxCustomSpinEditProperties::MaxValueInForce() const
{
    if (ValueBounds().Max) return ValueType() == TcxSpinEditValueType::vtInt ? std::round(MaxValue()) : MaxValue();
    return ValueType() == TcxSpinEditValueType::vtInt ? double(std::numeric_limits<std::int64_t>::max())
                                                       : kFloatExtreme;
}

bool TcxCustomSpinEditProperties::ParseNumber(const QString& text, Variant& value) const
{
    // The value is changed only when parsing succeeds.
    const QString trimmed = text.trimmed();
    if (ValueType() == TcxSpinEditValueType::vtInt) {
        bool ok = false;
        // Base-10 parsing fails on a decimal point, an exponent or overflow, so "2.5" and "1e3"
        // are not integers here.
        const qlonglong number = trimmed.toLongLong(&ok, 10);
        if (ok) value = Variant(static_cast<long long>(number));
        return ok;
    }
    long double number = 0;
    // Magnitudes past 1.7e308 are refused, so "1e309" fails even when the platform parser reads
    // it.
    if (!platform::TryStrToFloat(trimmed.toStdString(), number) || std::fabs(number) > kFloatExtreme) return false;
    value = Variant(double(number));
    return true;
}

bool TcxCustomSpinEditProperties::ReadNumber(const QString& text, Variant& value, QString& errorText,
                                             const TcxCustomEdit* edit) const
{
    // Handlers are asked only when the text does not parse on its own.
    if (ParseNumber(text, value)) return true;
    // With an editor, its own properties are asked, cast to spin properties; without one, this
    // object is.
    const auto* own = edit ? dynamic_cast<const TcxCustomSpinEditProperties*>(&edit->Properties()) : this;
    const auto* item = edit && edit->RepositoryItem()
                           ? dynamic_cast<const TcxCustomSpinEditProperties*>(&edit->RepositoryItem()->Properties())
                           : nullptr;
    // Handlers receive the editor as sender when there is one, or these properties otherwise.
    auto* sender = edit ? static_cast<platform::TObject*>(const_cast<TcxCustomEdit*>(edit))
                        : static_cast<platform::TObject*>(const_cast<TcxCustomSpinEditProperties*>(this));
    // If no handler runs, error stays true and the read fails.
    bool error = true;
    Variant read;
    for (const TcxCustomSpinEditProperties* p : {own, item}) {
        if (!p || !p->OnGetValue) continue;
        // Each handler starts from no error and may set it; a later handler sees and may overwrite
        // what an earlier one put in read.
        error = false;
        try {
            p->OnGetValue(sender, text, read, errorText, error);
        } catch (const std::exception& e) {
            // An exception from a handler ends the read at once, and its message becomes the error
            // text.
            errorText = QString::fromUtf8(e.what());
            return false;
        }
    }
    // A handler's result counts only when it is numeric.
    if (error || !platform::VarIsNumeric(read)) return false;
    value = read;
    return true;
}

// Converts without clamping: an unparsed string or non-numeric value becomes 0, and under vtInt a
// float is rounded with saturation. For example, Variant(2.6) gives 3, while the string "2.6"
// fails integer parsing and gives 0.
Variant TcxCustomSpinEditProperties::ConvertedValue(const Variant& value) const
{
    Variant number = value;
    if (platform::VarIsStr(value) && !ParseNumber(value.ToString(), number)) number = Variant();
    // A date-time held (a time edit's value, a date field's) counts as its number, not as none.
    if (number.VarType() == platform::varDate) number = Variant(number.ToDouble());
    if (!platform::VarIsNumeric(number)) number = Variant(0);
    if (ValueType() == TcxSpinEditValueType::vtInt)
        return Variant(static_cast<long long>(platform::VarIsFloat(number) ? SaturatedInt64(number.ToDouble())
                                                                           : number.ToInt64()));
    return Variant(number.ToDouble());
}

// For example, with Min 0, Max 10 and vtInt, 12.4 converts to 12 and clamps to 10.
Variant TcxCustomSpinEditProperties::NormalizedValue(const Variant& value) const
{
    const Variant number = ConvertedValue(value);
    if (ValueType() == TcxSpinEditValueType::vtInt) {
        std::int64_t lo = 0, hi = 0;
        IntBounds(*this, lo, hi);
        return Variant(static_cast<long long>(std::clamp(number.ToInt64(), lo, hi)));
    }
    return Variant(std::clamp(number.ToDouble(), MinValueInForce(), MaxValueInForce()));
}

QString TcxCustomSpinEditProperties::NumberText(const Variant& value) const
{
    if (ValueType() == TcxSpinEditValueType::vtInt) return QString::number(value.ToInt64());
    // Floats are written by FloatToStr, the same text the editor parses back.
    return QString::fromStdString(platform::FloatToStr(value.ToDouble()));
}

QString TcxCustomSpinEditProperties::ShownNumberText(const QString& shown) const
{
    // Without a mask, the shown text is the number text as it stands.
    if (!HasMask()) return shown;
    const std::shared_ptr<TcxMaskEditCustomMode> mode = TempMode();
    // The number is what the user sees less the blanks, a separator the mask does not save
    // included; only a text that reads as none is taken as the mask's value (a unit left out).
    QString seen = shown;
    if (const auto* standard = dynamic_cast<const TcxMaskEditStandardMode*>(mode.get()))
        seen.remove(standard->Mask().BlankChar());
    seen.remove(QChar(u' '));
    Variant number;
    if (ParseNumber(seen, number)) return seen;
    // Fallback: the mask's own value text, with spaces taken out.
    QString text = mode->TextToValue(shown, true);
    text.remove(QChar(u' '));
    return text;
}

// Null, empty and numeric values always pass; a string passes when empty or when it parses under
// the current value type. The focus flag is not used.
bool TcxCustomSpinEditProperties::AcceptsEditValue(const Variant& value, bool) const
{
    if (value.IsNull() || value.IsEmpty() || platform::VarIsNumeric(value)) return true;
    Variant number;
    return platform::VarIsStr(value) && (value.ToString().isEmpty() || ParseNumber(value.ToString(), number));
}

void TcxCustomSpinEditProperties::EditValueToDisplayValue(const Variant& editValue, Variant& displayValue,
                                                          bool focused) const
{
    // A missing value shows as empty text.
    if (editValue.IsNull() || editValue.IsEmpty()) {
        displayValue = Variant(QString());
        return;
    }
    Variant number = editValue;
    if (platform::VarIsNumeric(editValue) || (platform::VarIsStr(editValue) && ParseNumber(editValue.ToString(), number))) {
        // A set edit format (when focused) or display format (otherwise) leaves formatting to the
        // base class; so does text that does not parse.
        const bool formatted = !(focused ? EffectiveEditFormat() : DisplayFormat()).isEmpty();
        if (!formatted) {
            // A float held by an integer editor shows as the whole number it stands for; to be
            // edited under a mask, in the mask's template.
            const QString text = NumberText(ConvertedValue(number));
            displayValue = Variant(focused && HasMask() ? TempMode()->FormatText(text, true) : text);
            return;
        }
    }
    TcxCustomMaskEditProperties::EditValueToDisplayValue(editValue, displayValue, focused);
}

// Order matters: the mask check runs first, then the number is read and clamped, and the base
// validation always runs last on the possibly rewritten value unless an error return comes first.
void TcxCustomSpinEditProperties::ValidateDisplayValue(Variant& displayValue, QString& errorText, TcxCustomEdit* edit,
                                                       bool& error)
{
    const QString shown = displayValue.IsNull() ? QString() : displayValue.ToString();
    // The mask judges the text as shown, blanks and literals in place; what it refuses stays shown.
    ValidateMaskedText(shown, errorText, edit, error);
    // After a mask error, or when nothing remains, the number checks are skipped.
    const QString text = error ? QString() : ShownNumberText(shown).trimmed();
    if (!text.isEmpty()) {
        Variant number;
        QString readError;
        if (!ReadNumber(text, number, readError, edit)) {
            // With the exception setting, an unreadable number is an error carrying the handler's
            // text or a default message.
            if (m_exceptionOnInvalidInput) {
                error = true;
                errorText = readError.isEmpty() ? QStringLiteral("Invalid numeric value") : readError;
                return;
            }
            // Silently back to the value the editor held.
            const Variant held = edit ? edit->EditValue() : Variant();
            // Otherwise the text reverts to the held edit value, normalized, or to empty when
            // there is no editor or its value is null.
            displayValue = Variant(held.IsNull() ? QString() : NumberText(NormalizedValue(held)));
        } else {
            const Variant clamped = NormalizedValue(number);
            // Integers compare the clamped value with the rounded value, so 10.4 with Max 10
            // counts as inside. A float past Int64 counts as outside even though saturation makes
            // it equal the clamp; for example, 1e19 with no Max saturates to Int64 max.
            const bool outside = ValueType() == TcxSpinEditValueType::vtInt
                                     ? BeyondInt64(number) || clamped.ToInt64() != ConvertedValue(number).ToInt64()
                                     : clamped.ToDouble() != number.ToDouble();
            // For example, Max 100 and 150 typed gives 100 against 150: an error with the
            // exception setting, or the text "100" without it.
            if (outside && m_exceptionOnInvalidInput) {
                error = true;
                InputErrorText(1, errorText);
                return;
            }
            displayValue = Variant(NumberText(clamped));
        }
    }
    TcxCustomTextEditProperties::ValidateDisplayValue(displayValue, errorText, edit, error);
}

void TcxCustomSpinEditProperties::Assign(const platform::TPersistent* source)
{
    // Changes are locked for the whole copy and unlocked by the guard; the base properties are
    // copied first, and the spin settings only from another spin source.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomMaskEditProperties::Assign(source);
    const auto* other = dynamic_cast<const TcxCustomSpinEditProperties*>(source);
    if (!other) return;
    SetCanEdit(other->m_canEdit);
    SetCircular(other->m_circular);
    SetExceptionOnInvalidInput(other->m_exceptionOnInvalidInput);
    SetIncrement(other->m_increment);
    SetLargeIncrement(other->m_largeIncrement);
    SetShowFastButtons(other->m_showFastButtons);
    SetUseCtrlIncrement(other->m_useCtrlIncrement);
    SetSpinButtonsPosition(other->SpinButtonsPosition());
    // The flag is cleared and set again only if the source set its type explicitly, so the copy
    // follows the provider exactly when the source does.
    SpinAssignedValues().SetValueType(false);
    if (other->SpinAssignedValues().ValueType()) SetValueType(other->m_valueType);
    OnGetValue = other->OnGetValue;
}

// ---- edit -----------------------------------------------------------------------------------

TcxCustomSpinEdit::~TcxCustomSpinEdit() = default;

void TcxCustomSpinEdit::StoreEditValue(const Variant& value, bool notify)
{
    // The value is checked by CheckFiniteEditValue before the base stores it.
    CheckFiniteEditValue(value);
    TcxCustomMaskEdit::StoreEditValue(value, notify);
}

void TcxCustomSpinEdit::InitializeEdit()
{
    TcxCustomMaskEdit::InitializeEdit();
    // The editor starts at 0 moved into range; for example, Min 5 starts it at 5.
    ChangeEditValue(SpinProperties().NormalizedValue(Variant(0)));
}

Variant TcxCustomSpinEdit::HeldValue() const
{
    const TcxCustomSpinEditProperties& properties = SpinProperties();
    // While focused and modified, typed text that reads as a number wins over the stored edit
    // value.
    if (EditFocused() && ModifiedAfterEnter()) {
        Variant typed;
        QString error;
        if (properties.ReadNumber(properties.ShownNumberText(CurrentDisplayText()), typed, error, this))
            return properties.ConvertedValue(typed);
    }
    return properties.ConvertedValue(EditValue());
}

Variant TcxCustomSpinEdit::Value() const
{
    // The value reported is always inside the bounds in force.
    return SpinProperties().NormalizedValue(HeldValue());
}

void TcxCustomSpinEdit::SetValue(const Variant& value)
{
    CheckFiniteEditValue(value);
    // Anything non-numeric is ignored, parseable strings included, and the stored value is
    // normalized first.
    if (!platform::VarIsNumeric(value) || !SpinProperties().AcceptsEditValue(value, EditFocused())) return;
    ChangeEditValue(SpinProperties().NormalizedValue(value));
}

bool TcxCustomSpinEdit::Spin(int button)
{
    // Refuses slots outside 0..3 and any step when editing cannot begin; it returns true only if
    // the shown text changed.
    if (button < 0 || button > 3 || !TryBeginEditing()) return false;
    const TcxCustomSpinEditProperties& properties = SpinProperties();
    const bool up = button == 1 || button == 3;
    // A value outside the range (typed, narrowed by a later range, read from a field) steps from where
    // it lies: towards the range it lands on the near bound; away from it, nowhere unless circular.
    const Variant current = HeldValue();
    Variant next;
    if (properties.ValueType() == TcxSpinEditValueType::vtInt) {
        std::int64_t lo = 0, hi = 0;
        IntBounds(properties, lo, hi);
        // The increment is read before the Int64 cut, so a fractional increment rounds (0.4 gives
        // a step of 0).
        const double inc = properties.IncrementOfButton(button);
        // A step past Int64 is taken whole (up to 2^100, which leaves every Int64 range behind):
        // cut to Int64 it would land short, at -1 from one end instead of past the other.
        constexpr double kLargestStep = 1267650600228229401496703205376.0;  // 2^100
        // The clamp keeps the conversion within __int128's range; for example, an increment of
        // 1e19 stays 1e19 rather than being cut to Int64.
        const __int128 step = __int128(std::clamp(std::round(inc), -kLargestStep, kLargestStep));
        const auto v = SpinIntStep(current.ToInt64(), step, up, lo, hi, properties.RangeMode());
        // An empty result means no move, such as stepping away from a clamped bound.
        if (!v) return false;
        next = Variant(static_cast<long long>(*v));
    } else {
        const auto v = SpinFloatStep(current.ToDouble(), properties.IncrementOfButton(button), up,
                                     properties.MinValueInForce(), properties.MaxValueInForce(), properties.RangeMode());
        if (!v) return false;
        next = Variant(*v);
    }
    const QString text = properties.NumberText(next);
    // A number longer than the text may be is not stepped to: cut to the length it would be another.
    const int maxLength = properties.MaxLength();
    // For example, MaxLength 3 with 999 stepped up gives "1000", four characters, so nothing
    // happens.
    if (maxLength > 0 && text.size() > maxLength) return false;
    const QString before = CurrentDisplayText();
    if (!EditFocused()) {
        // Unfocused, the value is stored directly; a step clamped back to the same value leaves
        // the text unchanged and returns false.
        ChangeEditValue(next);
        return CurrentDisplayText() != before;
    }
    // Focused, the number is entered as if typed, so it awaits validation on exit like other
    // typing.
    AssignTextAsEdited(text);
    if (CurrentDisplayText() == before) return false;
    // The caret goes to the end of the new text.
    if (InnerTextEdit()) InnerTextEdit()->SetCaretPosition(int(CurrentDisplayText().size()));
    return true;
}

bool TcxCustomSpinEdit::IsValidInputChar(QChar c) const
{
    // Control characters always pass so editing keys still work.
    if (c.unicode() < 32) return true;
    if (!SpinProperties().CanEdit()) return false;
    // With a handler, any character may form the text it will read.
    if (SpinProperties().OnGetValue) return true;  // the handler reads what is typed
    if (c == QChar('+') || c == QChar('-')) {
        // A sign stands in front of the number, or of a float's exponent: nowhere else.
        const QString text = CurrentDisplayText();
        const int start = SelStart();
        const QString after = text.mid(start + SelLength());
        // A sign is refused just before an existing sign; for example, typing '-' in front of "-5"
        // is rejected.
        if (after.startsWith(QChar('+')) || after.startsWith(QChar('-'))) return false;
        if (start == 0) return true;
        const QChar before = text[start - 1];
        // After the first position, a sign is allowed only in a float and only right after 'e' or
        // 'E'; for example, "1e" with the caret at the end accepts '-'.
        return SpinProperties().ValueType() == TcxSpinEditValueType::vtFloat && (before == QChar('e') || before == QChar('E'));
    }
    // Digits and exponent letters pass for both value types.
    if (c.isDigit() || c == QChar('e') || c == QChar('E')) return true;
    return SpinProperties().ValueType() == TcxSpinEditValueType::vtFloat && c == SpinDecimalSeparator();
}

void TcxCustomSpinEdit::HandleKeyDown(std::uint16_t& key, TShiftState shift)
{
    int button = -1;
    switch (key) {
    case platform::VK_UP: button = 1; break;
    case platform::VK_DOWN: button = 0; break;
    case platform::VK_PRIOR: button = 3; break;
    case platform::VK_NEXT: button = 2; break;
    default: break;
    }
    // Up and Down step by Increment, PgUp and PgDn by LargeIncrement; with UseCtrlIncrement they
    // step only while Ctrl is down.
    const bool spins = button >= 0 && (!SpinProperties().UseCtrlIncrement() || (shift & platform::ssCtrl));
    if (spins) {
        // The fast keys step by LargeIncrement even without the fast buttons shown.
        const bool shown = m_pressedButton != button;
        // Recording the button marks it held, which draws it pressed and blocks mouse presses.
        m_pressedButton = button;
        if (shown) RefreshViewInfoAtCursor();  // the key's button is drawn pressed
        Spin(button);
        // The key is consumed so the base editor does not also act on it.
        key = 0;
        return;
    }
    // Any other key ends a key or mouse hold before the base handling.
    StopRepeat();
    TcxCustomMaskEdit::HandleKeyDown(key, shift);
}

void TcxCustomSpinEdit::HandleKeyUp(std::uint16_t& key, TShiftState shift)
{
    TcxCustomMaskEdit::HandleKeyUp(key, shift);
    const bool spinKey = key == platform::VK_UP || key == platform::VK_DOWN || key == platform::VK_PRIOR ||
                         key == platform::VK_NEXT;
    // Releasing any spin key ends the hold and restores the button's look.
    if (spinKey) StopRepeat();
}

void TcxCustomSpinEdit::HandleKeyPress(QChar& key)
{
    const bool floats = SpinProperties().ValueType() == TcxSpinEditValueType::vtFloat;
    // For floats, both '.' and ',' become the locale's separator, so either key types it.
    if (floats && (key == QChar('.') || key == QChar(','))) key = SpinDecimalSeparator();
    TcxCustomMaskEdit::HandleKeyPress(key);
}

void TcxCustomSpinEdit::HandleButtonDown(int buttonIndex)
{
    TcxCustomMaskEdit::HandleButtonDown(buttonIndex);
    // After the editor was left during a hold, the still-held mouse does nothing until a new
    // press.
    if (m_holdAbandoned) return;
    // A pressed button with no timer is a key hold; the mouse is ignored then.
    if (m_pressedButton >= 0 && !m_repeatTimer) return;  // a key holds a button already
    // One step at once, then repeats from the timer.
    Spin(buttonIndex);
    StartRepeat(buttonIndex);
}

void TcxCustomSpinEdit::HandleButtonUp(int buttonIndex)
{
    TcxCustomMaskEdit::HandleButtonUp(buttonIndex);
    // Releasing a button always ends the repeat.
    StopRepeat();
}

void TcxCustomSpinEdit::MouseDown(platform::TMouseButton button, TShiftState shift, int x, int y)
{
    // A new press clears the abandoned hold so this press can spin.
    m_holdAbandoned = false;
    TcxCustomMaskEdit::MouseDown(button, shift, x, y);
}

void TcxCustomSpinEdit::MouseUp(platform::TMouseButton button, TShiftState shift, int x, int y)
{
    // Only releasing the left button clears the abandoned hold.
    if (button == platform::TMouseButton::mbLeft) m_holdAbandoned = false;
    TcxCustomMaskEdit::MouseUp(button, shift, x, y);
}

void TcxCustomSpinEdit::StartRepeat(int button)
{
    // No repeat for a read-only editor or when data is unavailable.
    if (SpinProperties().ReadOnly() || !DataBinding().IsDataAvailable()) return;
    m_pressedButton = button;
    // A new timer replaces any previous one; it is owned by the editor, so it goes when the editor
    // does.
    m_repeatTimer = std::make_unique<TcxTimer>();
    m_repeatTimer->SetInterval(kFirstRepeatMs);
    m_repeatTimer->SetOnTimer([this](platform::TObject*) { RepeatTick(); });
}

void TcxCustomSpinEdit::StopRepeat()
{
    // Read before the reset, since clearing m_pressedButton ends the key hold being checked.
    const bool keyHeld = KeyHeldButton() >= 0;
    m_repeatTimer.reset();
    m_pressedButton = -1;
    // Only a key hold needs a refresh to drop its pressed look.
    if (keyHeld) RefreshViewInfoAtCursor();
}

void TcxCustomSpinEdit::RepeatTick()
{
    if (!m_repeatTimer) return;
    // The interval changes once: the first tick comes after 400 ms and the following ones every
    // 100 ms.
    if (m_repeatTimer->Interval() != kRepeatMs) m_repeatTimer->SetInterval(kRepeatMs);
    // Each tick steps the held button again.
    if (m_pressedButton >= 0) Spin(m_pressedButton);
}

void TcxCustomSpinEdit::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool)
{
    const TcxCustomSpinEditProperties& properties = SpinProperties();
    // The mask is stripped before reading, in the same way as in validation.
    const QString text = properties.ShownNumberText(
        displayValue.IsNull() || displayValue.IsEmpty() ? QString() : displayValue.ToString());
    if (text.trimmed().isEmpty()) {
        // Empty text stores Null, not 0.
        editValue = Variant::Null();
        return;
    }
    Variant number;
    QString error;
    // A readable number is stored normalized; unreadable text keeps the current edit value.
    editValue = properties.ReadNumber(text, number, error, this) ? properties.NormalizedValue(number) : EditValue();
}

void TcxCustomSpinEdit::DoExit()
{
    // Leaving ends the mouse's hold of a button for good: a refresh while it is still held down
    // must not press it again; only a new press does.
    if (m_repeatTimer) m_holdAbandoned = true;
    // Stopping also clears a key hold and restores its look before the base exit runs.
    StopRepeat();
    TcxCustomMaskEdit::DoExit();
}

bool TcxCustomSpinEdit::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    // The base gets the wheel first; only an unhandled, allowed, non-zero turn spins.
    if (TcxCustomMaskEdit::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    if (!MouseWheelAllowed(shift) || wheelDelta == 0) return false;
    // One small step per event, up for a positive delta; true is returned even if the value did
    // not change.
    Spin(wheelDelta > 0 ? 1 : 0);
    return true;
}

// ---- the filter field -----------------------------------------------------------------------

const platform::TObject::TClass* TcxFilterSpinEditHelper::TClass::EditClassForFilter() const
{
    return TcxSpinEdit::StaticClass();
}

void TcxFilterSpinEditHelper::TClass::FilterOperatorSet(TcxValueTypeClass, const TcxCustomEditProperties*, TcxFilterOperators& operators,
                                                         bool extended) const
{
    // Spin filters offer comparison operators.
    operators = ComparisonFilterOperators(extended, 14);
}

void TcxFilterSpinEditHelper::TClass::SetUpFilterProperties(TcxCustomEditProperties& properties,
                                                             const TcxCustomEditProperties& source,
                                                             bool keepButtons) const
{
    TcxFilterMaskEditHelper::TClass::SetUpFilterProperties(properties, source, keepButtons);
    // The filter's spin field is always editable, whatever the source's CanEdit.
    if (auto* spin = dynamic_cast<TcxCustomSpinEditProperties*>(&properties)) spin->SetCanEdit(true);
}

platform::TUnitInitialization cxSpinEditUnit()
{
    // Registering and unregistering name the same properties and filter helper classes, so the
    // unit undoes exactly what it set up.
    return {"cxSpinEdit",
            [] {
                RegisterEditorUnit(TcxSpinEditProperties::StaticClass(), scxSEditRepositorySpinItem,
                                   TcxFilterSpinEditHelper::StaticClass());
            },
            [] { UnregisterEditorUnit(TcxSpinEditProperties::StaticClass(), TcxFilterSpinEditHelper::StaticClass()); }};
}


void TcxCustomSpinEditProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomSpinEditProperties;
    // Base settings are streamed first, then each spin setting by name with its getter, setter and
    // default.
    TcxCustomMaskEditProperties::DefineProperties(filer);
    TcxStoredSettings<P>(filer, *this)
        .Add("CanEdit", &P::CanEdit, &P::SetCanEdit, true)
        .Add("Circular", &P::Circular, &P::SetCircular, false)
        .Add("ExceptionOnInvalidInput", &P::ExceptionOnInvalidInput, &P::SetExceptionOnInvalidInput, false)
        .Add("Increment", &P::Increment, &P::SetIncrement, 1.0)
        .Add("LargeIncrement", &P::LargeIncrement, &P::SetLargeIncrement, 10.0)
        .Add("ShowFastButtons", &P::ShowFastButtons, &P::SetShowFastButtons, false)
        .AddEnum("SpinButtonsPosition", &P::SpinButtonsPosition, &P::SetSpinButtonsPosition, sbpVert, sbpVert)
        .Add("UseCtrlIncrement", &P::UseCtrlIncrement, &P::SetUseCtrlIncrement, false);
    // The effective type is streamed, so a type taken from the provider is written like an
    // explicit one, and reading it back sets it explicitly.
    DefineEnum<TcxSpinEditValueType>(filer, "ValueType", ValueType(), TcxSpinEditValueType::vtInt,
                                     TcxSpinEditValueType::vtFloat,
                                     [this](const TcxSpinEditValueType& v) { SetValueType(v); });
}

}  // namespace cx
