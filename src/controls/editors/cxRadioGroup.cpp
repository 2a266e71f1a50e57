/*
 * Implements a radio group editor: a painted radio button control, items that pair a caption with
 * a value, properties that map edit values to item indices, a column-major layout shared by live
 * editors and painted copies, and filter-field helpers. When items or properties change,
 * HandlePropertiesChange calls UpdateButtons, which brings the child buttons into line with the
 * items, places them and applies auto size. A user's check passes from
 * TcxCustomRadioGroupButton::ApplyChecked to AcceptButtonClick, then StoreRadioValue, then
 * CheckButtonAt, which sets every button's check and tab stop from a single index. An item whose
 * Value is Null stands for its caption, both when matching a value and when producing one.
 * PaintRadioButtonLook draws both the stand-alone button and each button of a painted group copy,
 * so both look the same.
 */
#include "controls/editors/cxRadioGroup.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/edit/cxEditPaintUtils.h"
#include "controls/edit/cxFilterControlUtils.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>

namespace cx {

using namespace platform;

// ---- radio button ---------------------------------------------------------------------------

TcxRadioButton::TcxRadioButton(QWidget* parent)
    : TCustomControl(parent), m_lookAndFeel(std::make_unique<TcxLookAndFeel>(this))
{
    SetControlStyle(ControlStyle() | csDoubleClicks);
    SetParentColor(true);
    // Any look-and-feel change repaints the button, since the painter supplies both the glyph and
    // the caption color.
    m_lookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { Invalidate(); };
}

TcxRadioButton::~TcxRadioButton() = default;

// A programmatic check passes internal=true, so it never fires Click; only user checks do.
void TcxRadioButton::SetChecked(bool value) { ApplyChecked(value, true); }

// `internal` separates a program's change from the user's; only a user's check (value true,
// internal false) ends in Click, and re-checking a checked button returns early without one.
void TcxRadioButton::ApplyChecked(bool value, bool internal)
{
    if (value == m_checked) return;
    // The state is set before the siblings are cleared; each sibling is cleared as internal, so no
    // Click fires, and a sibling that is already unchecked returns at once.
    m_checked = value;
    // Siblings form the group: one is checked at a time.
    if (value && Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TcxRadioButton*>(Parent()->Controls(i)); other && other != this)
                other->ApplyChecked(false, true);
    Invalidate();
    if (value && !internal) Click();
}

void TcxRadioButton::SetAlignment(TAlignment value)
{
    if (value == m_alignment) return;
    m_alignment = value;
    Invalidate();
}

void TcxRadioButton::SetWordWrap(bool value)
{
    if (value == m_wordWrap) return;
    m_wordWrap = value;
    Invalidate();
}

void TcxRadioButton::SetTransparent(bool value)
{
    if (value == m_transparent) return;
    m_transparent = value;
    // A transparent button lets the parent show through, so it must not claim to paint its whole
    // area.
    SetOpaque(!value);
    Invalidate();
}

namespace {

// Margins of the caption off the glyph (left, top, right, bottom moved inwards).
TRect RadioCaptionMargins(TAlignment alignment, bool wordWrap)
{
    // Negative values push the edge outwards: top -1 lifts the caption one pixel. With the glyph
    // on the left (right-justified) the caption is inset 5 from the glyph and 2 from the right
    // when wrapping; a left-justified one is inset 2 on the left and 6 (or 1) before the glyph.
    return alignment != taLeftJustify ? TRect{5, -1, wordWrap ? 2 : 0, 0} : TRect{2, -1, wordWrap ? 6 : 1, 0};
}

unsigned RadioCaptionFlags(bool wordWrap)
{
    // Wrapped captions break at words and are not clipped; otherwise the text stays on one line.
    // The prefix flag underlines the accelerator character.
    return cxAlignLeft | cxAlignVCenter | cxShowPrefix | (wordWrap ? cxWordBreak | cxDontClip : cxSingleLine);
}

}  // namespace

// The glyph is centered vertically: a 20-pixel-high bounds and a 13-pixel glyph give top = Top +
// 3. Left-justified text puts the glyph at the right edge; otherwise it sits one pixel in from the
// left.
TRect RadioGlyphRect(const TcxRadioButtonLook& look)
{
    const TSize size = look.Painter->RadioButtonDimensions();
    const TRect& b = look.Bounds;
    const int top = b.Top + (b.Height() - size.cy) / 2;
    const int left = look.Alignment == taLeftJustify ? b.Right - size.cx : b.Left + 1;
    return Bounds(left, top, size.cx, size.cy);
}

// The caption gets the strip beside the glyph, minus the margins; for example, bounds 0..100 and a
// 13-wide glyph at left 1 (right edge 14), right-justified and not wrapped, give {19, -1, 100,
// Bottom}.
TRect RadioCaptionRect(const TcxRadioButtonLook& look)
{
    const TRect glyph = RadioGlyphRect(look);
    const TRect& b = look.Bounds;
    const TRect margins = RadioCaptionMargins(look.Alignment, look.WordWrap);
    const TRect r = look.Alignment != taLeftJustify ? TRect{glyph.Right, b.Top, b.Right, b.Bottom}
                                                    : TRect{b.Left, b.Top, glyph.Left, b.Bottom};
    return {r.Left + margins.Left, r.Top + margins.Top, r.Right - margins.Right, r.Bottom - margins.Bottom};
}

void PaintRadioButtonLook(TcxCanvas& canvas, const TcxRadioButtonLook& look)
{
    // A transparent look leaves the existing background in place, and the painter is passed
    // clDefault instead of a color.
    if (!look.Transparent) FillRectWithColor(canvas, look.Bounds, look.Color);
    const TRect glyph = RadioGlyphRect(look);
    look.Painter->PaintRadioButton(canvas, glyph.Left, glyph.Top, look.State, look.Checked, false,
                                   look.Transparent ? clDefault : look.Color, look.Focused);
    if (look.Caption.isEmpty()) return;
    const TRect textRect = RadioCaptionRect(look);
    const unsigned flags = RadioCaptionFlags(look.WordWrap);
    if (look.Font) canvas.AssignFont(*look.Font);
    canvas.Font().SetColor(look.TextColor);
    // The text is drawn with a clear brush so its background is not filled; the solid style is
    // restored afterwards.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.DrawTextInRect(look.Caption, textRect, flags, true);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    if (!look.Focused) return;
    TRect focus = textRect;
    // The focus frame fits the measured text, not the whole caption rectangle. It is inflated by
    // one pixel (two at the bottom) and then clamped to the bounds, and for left-justified text it
    // stops at the glyph so it never overlaps it.
    canvas.CalculateTextRect(look.Caption, focus, flags);
    focus = InflateRect(focus, 1, 1);
    focus.Bottom += 1;
    const TRect& b = look.Bounds;
    focus.Left = std::max(focus.Left, b.Left);
    focus.Top = std::max(focus.Top, b.Top);
    focus.Right = std::min(focus.Right, look.Alignment == taLeftJustify ? glyph.Left : b.Right);
    focus.Bottom = std::min(focus.Bottom, b.Bottom);
    canvas.Brush().SetColor(look.Color);
    canvas.DrawFocusRectangle(focus);
}

// Gives the horizontal pixels a caption loses besides the glyph's own width; auto size needs this
// when measuring wrapped captions. Right-justified and wrapping: 1 + 5 + 2 = 8.
int TcxRadioButton::CaptionSpacing(TAlignment alignment, bool wordWrap)
{
    const TRect margins = RadioCaptionMargins(alignment, wordWrap);
    const int glyphIndent = alignment != taLeftJustify ? 1 : 0;  // see RadioGlyphRect
    return glyphIndent + margins.Left + margins.Right;
}

// The painter's container text color applies only while the font keeps its default clWindowText.
// If the painter answers clDefault, a disabled button falls back to clBtnShadow and an enabled one
// to its font color.
TColor TcxRadioButton::CaptionColor() const
{
    if (Font().Color() == clWindowText) {
        const TColor painter = m_lookAndFeel->Painter()->ContainerTextColorByDisabled(!Enabled());
        if (painter != clDefault) return painter;
    }
    return Enabled() ? Font().Color() : clBtnShadow;
}

TcxRadioButtonLook TcxRadioButton::Look() const
{
    // Collects the button's state into the value that PaintRadioButtonLook draws; a disabled
    // button always shows cxbsDisabled, whatever its hot or pressed state.
    TcxRadioButtonLook look;
    look.Bounds = {0, 0, Width(), Height()};
    look.Caption = Caption();
    look.State = Enabled() ? m_state : cxbsDisabled;
    look.Checked = m_checked;
    look.Focused = Focused();
    look.Transparent = m_transparent;
    look.Color = Color();
    look.TextColor = CaptionColor();
    // CaptionFont is replaced by group buttons, which answer the group's display font.
    look.Font = &CaptionFont();
    look.Alignment = m_alignment;
    look.WordWrap = m_wordWrap;
    look.Painter = m_lookAndFeel->Painter();
    return look;
}

void TcxRadioButton::Paint()
{
    TcxCanvas canvas(&Canvas());
    PaintRadioButtonLook(canvas, Look());
}

// Derives the visual state. A point of (-1, -1) counts as outside and is used by keyboard and exit
// paths. A held space always shows pressed; a mouse press shows pressed inside and hot outside;
// with nothing held, hovering shows hot only while no mouse button is down.
void TcxRadioButton::UpdateStateAt(TShiftState shift, TPoint p)
{
    TcxButtonState state = cxbsNormal;
    const bool inside = p.X >= 0 && p.Y >= 0 && p.X < Width() && p.Y < Height();
    if (!Enabled())
        state = cxbsDisabled;
    else if (m_mousePressed || m_keyPressed)
        state = inside || m_keyPressed ? cxbsPressed : cxbsHot;
    else if (inside && !(shift & (ssLeft | ssRight | ssMiddle)))
        state = cxbsHot;
    if (state == m_state) return;
    m_state = state;
    // Only the glyph shows the state, so only its rectangle (one pixel larger) is repainted.
    InvalidateRect(InflateRect(GlyphRect(), 1, 1));
}

void TcxRadioButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    // Only the left button presses the button.
    if (button != TMouseButton::mbLeft) return;
    m_mousePressed = true;
    // Clicks focus here (the platform's controls take the focus themselves); an entry by the mouse
    // does not check the button, the release does.
    if (CanFocus() && !Focused()) {
        // While SetFocus runs, DoEnter sees this flag and leaves the check to the mouse release;
        // the rollback clears it afterwards.
        const QScopedValueRollback byMouse(m_focusingByMouse, true);
        SetFocus();
    }
    UpdateStateAt(shift, {x, y});
}

void TcxRadioButton::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    UpdateStateAt(shift, {x, y});
}

void TcxRadioButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // Whether this is the end of a press must be known before the flag is cleared.
    const bool release = button == TMouseButton::mbLeft && m_mousePressed;
    if (button == TMouseButton::mbLeft) m_mousePressed = false;
    TCustomControl::MouseUp(button, shift, x, y);
    // The left button has just been released, so it is removed from the shift state. A release
    // inside then becomes hot and a release outside becomes normal; only the hot case checks the
    // button.
    UpdateStateAt(shift & ~ssLeft, {x, y});
    if (release && m_state == cxbsHot) ApplyChecked(true, false);
}

void TcxRadioButton::KeyDown(std::uint16_t& key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);
    // Auto-repeated key downs are ignored while the space is held.
    if (key == VK_SPACE && !m_keyPressed) {
        m_keyPressed = true;
        // With m_keyPressed set, (-1, -1) still gives the pressed state, regardless of where the
        // mouse is.
        UpdateStateAt(shift, {-1, -1});
    }
}

void TcxRadioButton::KeyUp(std::uint16_t& key, TShiftState shift)
{
    TCustomControl::KeyUp(key, shift);
    if (key == VK_SPACE && m_keyPressed) {
        m_keyPressed = false;
        UpdateStateAt(shift, {-1, -1});
        // Releasing the space checks the button as the user's action.
        ApplyChecked(true, false);
    }
}

void TcxRadioButton::DoEnter()
{
    TCustomControl::DoEnter();
    // Reached by the keyboard it checks; the mouse checks it on the release over it.
    if (!m_checked && !m_focusingByMouse && !(ComponentState() & csLoading)) ApplyChecked(true, false);
    Invalidate();
}

void TcxRadioButton::DoExit()
{
    // The key flag is cleared first, so leaving while space is held does not keep the pressed
    // look.
    m_keyPressed = false;
    TCustomControl::DoExit();
    // Shift 0 and an outside point reset the state to normal, or disabled.
    UpdateStateAt(0, {-1, -1});
    Invalidate();
}

void TcxRadioButton::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_LBUTTONUP:
        // A check clicks (ApplyChecked); the platform's click of every release does not.
        SetControlState(ControlState() & ~csClicked);
        break;
    case CM_DIALOGCHAR:
        // An accepted accelerator checks the button as the user's action and is not passed on to
        // the base.
        if (AcceptAccelerator(*this, message, [this] { ApplyChecked(true, false); })) return;
        break;
    case CM_MOUSELEAVE:
        TCustomControl::WndProc(message);
        // Only a mouse leave concerning this very control drops the hot state.
        if (CrossedControl(message) == this) UpdateStateAt(0, {-1, -1});
        return;
    case CM_ENABLEDCHANGED:
        TCustomControl::WndProc(message);
        // The state is recomputed after the enabled change: disabled, or normal.
        UpdateStateAt(0, {-1, -1});
        Invalidate();
        return;
    default: break;
    }
    TCustomControl::WndProc(message);
}

// ---- items ----------------------------------------------------------------------------------

void TcxButtonGroupItem::SetEnabled(bool value)
{
    if (value == m_enabled) return;
    m_enabled = value;
    ReportChange();
}

void TcxButtonGroupItem::Assign(const TPersistent* source)
{
    TcxCaptionItem::Assign(source);
    // The caption is copied by the base; Enabled is copied only from another button group item.
    if (const auto* item = dynamic_cast<const TcxButtonGroupItem*>(source)) SetEnabled(item->Enabled());
}

void TcxButtonGroupItems::Update(TCollectionItem* item)
{
    TcxCaptionItems::Update(item);
    // Every item change signals the owning edit properties, so editors built from them update
    // their buttons.
    if (auto* properties = dynamic_cast<TcxCustomEditProperties*>(GetOwner())) properties->SignalChanged();
}

void TcxRadioGroupItem::SetValue(const Variant& value)
{
    // Values of different types count as a change, so 1 and "1" are different values here.
    if (VarSameTypeAndEqual(value, m_value)) return;
    m_value = value;
    ReportChange();
}

void TcxRadioGroupItem::Assign(const TPersistent* source)
{
    TcxButtonGroupItem::Assign(source);
    if (const auto* item = dynamic_cast<const TcxRadioGroupItem*>(source)) SetValue(item->Value());
}

TcxRadioGroupItem* TcxRadioGroupItems::Add(const QString& caption, const Variant& value)
{
    // The update bracket turns setting the caption and the value into a single collection update;
    // the guard ends it even if a setter raises.
    BeginUpdate();
    const auto end = qScopeGuard([this] { EndUpdate(); });
    // The cast relies on this collection having been made with TcxRadioGroupItem as its item
    // class, as CreateItems does.
    auto* item = static_cast<TcxRadioGroupItem*>(TCollection::Add());
    item->SetCaption(caption);
    item->SetValue(value);
    return item;
}

// ---- properties -----------------------------------------------------------------------------

TcxCustomButtonGroupProperties::TcxCustomButtonGroupProperties(TPersistent* owner)
    : TcxCustomGroupBoxProperties(owner)
{
}

TcxCustomButtonGroupProperties::~TcxCustomButtonGroupProperties()
{
    // The items go without telling anyone.
    SetChangedSuppressed(true);
    m_items.reset();
}

std::unique_ptr<TcxButtonGroupItems> TcxCustomButtonGroupProperties::CreateItems()
{
    return std::make_unique<TcxButtonGroupItems>(this, TcxButtonGroupItem::StaticClass());
}

TcxButtonGroupItems& TcxCustomButtonGroupProperties::Items()
{
    // The items are made on first use through the virtual CreateItems; in a constructor, the call
    // would not yet reach a derived override such as the radio one.
    if (!m_items) m_items = CreateItems();
    return *m_items;
}

void TcxCustomButtonGroupProperties::SetColumns(int value)
{
    // Fewer than one column is raised to one: 0 or -3 become 1.
    value = std::max(1, value);
    if (value == m_columns) return;
    m_columns = value;
    SignalChanged();
}

void TcxCustomButtonGroupProperties::SetWordWrap(bool value)
{
    if (value == m_wordWrap) return;
    m_wordWrap = value;
    SignalChanged();
}

void TcxCustomButtonGroupProperties::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxCustomButtonGroupProperties*>(source);
    // A source that is not button group properties is handled entirely by the base.
    if (!other) return TcxCustomGroupBoxProperties::Assign(source);
    // The lock groups all the setters below into one change; the guard unlocks on every path.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomGroupBoxProperties::Assign(source);
    SetColumns(other->Columns());
    // Items() builds the collection on demand and is not const, hence the cast on the source.
    Items().Assign(&const_cast<TcxCustomButtonGroupProperties*>(other)->Items());
    SetWordWrap(other->WordWrap());
}

// Balances the columns against the rows they need. For 5 items in 4 columns, rows = 2, then
// columns = (5 + 1) / 2 = 3, so the columns hold 2, 2 and 1. With no items it answers 0.
int TcxCustomButtonGroupProperties::EffectiveColumns()
{
    const int count = Items().Count();
    const int columns = std::min(m_columns, count);
    if (count == 0) return columns;
    const int rows = (count + columns - 1) / columns;
    return (count + rows - 1) / rows;
}

int TcxCustomButtonGroupProperties::RowCount()
{
    const int count = Items().Count();
    const int columns = EffectiveColumns();
    // Rows are ceil(count / columns); no items or no columns give 0.
    return count == 0 || columns == 0 ? 0 : (count + columns - 1) / columns;
}

TcxCustomEditClass TcxCustomRadioGroupProperties::TClass::EditClass() const { return TcxRadioGroup::StaticClass(); }

// The default caption starts as the localized resource string.
TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties(TPersistent* owner)
    : TcxCustomButtonGroupProperties(owner), m_defaultCaption(LoadLocalizedString(cxSRadioGroupDefaultCaption))
{
}

std::unique_ptr<TcxButtonGroupItems> TcxCustomRadioGroupProperties::CreateItems()
{
    return std::make_unique<TcxRadioGroupItems>(this, TcxRadioGroupItem::StaticClass());
}

// Unlike the base, this locks changes for any source; the default caption and default value are
// copied only from radio properties.
void TcxCustomRadioGroupProperties::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxCustomRadioGroupProperties*>(source);
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomButtonGroupProperties::Assign(source);
    if (!other) return;
    SetDefaultCaption(other->DefaultCaption());
    SetDefaultValue(other->DefaultValue());
}

void TcxCustomRadioGroupProperties::SetDefaultCaption(const QString& value)
{
    if (value == m_defaultCaption) return;
    m_defaultCaption = value;
    SignalChanged();
}

void TcxCustomRadioGroupProperties::SetDefaultValue(const Variant& value)
{
    if (VarSameTypeAndEqual(value, m_defaultValue)) return;
    m_defaultValue = value;
    SignalChanged();
}

// An item with a Value matches only a value of the same type and equal content; an item without
// one matches a non-Null value whose string equals its caption. For example, caption "Yes" with a
// Null Value matches "Yes", and Value 1 matches 1 but not "1". Indices out of range, -1 included,
// match nothing.
bool TcxCustomRadioGroupProperties::ItemMatchesValue(int index, const Variant& value)
{
    if (index < 0 || index >= Items().Count()) return false;
    const TcxRadioGroupItem* item = Items().Item(index);
    if (!item->Value().IsNull()) return VarSameTypeAndEqual(item->Value(), value);
    return !value.IsNull() && item->Caption() == value.ToString();
}

// Answers the first matching item, so among items sharing a value the lowest index wins; -1 when
// none matches.
int TcxCustomRadioGroupProperties::ItemIndexOfValue(const Variant& value)
{
    for (int i = 0; i < Items().Count(); ++i)
        if (ItemMatchesValue(i, value)) return i;
    return -1;
}

// Reverses the lookup: an index out of range (-1 included) gives DefaultValue, and an item without
// a Value gives its caption as a string.
Variant TcxCustomRadioGroupProperties::ValueOfItemIndex(int index)
{
    if (index < 0 || index >= Items().Count()) return m_defaultValue;
    const TcxRadioGroupItem* item = Items().Item(index);
    return item->Value().IsNull() ? Variant(item->Caption()) : item->Value();
}

// For radio properties the columns never exceed the items and never drop below one: Columns 3 with
// 2 items gives 2, and with 0 items gives 1.
int TcxCustomRadioGroupProperties::EffectiveColumns() { return std::max(1, std::min(Columns(), Items().Count())); }

void TcxCustomRadioGroupProperties::EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool) const
{
    // The display value is the matched item's index, -1 when none matches.
    displayValue = Variant(const_cast<TcxCustomRadioGroupProperties*>(this)->ItemIndexOfValue(editValue));
}

bool TcxCustomRadioGroupProperties::ValuesAreEqual(const Variant& a, const Variant& b) const
{
    auto* self = const_cast<TcxCustomRadioGroupProperties*>(this);
    // Two values are equal when they select the same item, so any two values that match no item
    // (-1) compare equal.
    return self->ItemIndexOfValue(a) == self->ItemIndexOfValue(b);
}

void TcxCustomRadioGroupProperties::DisplayTextOfValue(const Variant& value, QString& text, bool) const
{
    auto* self = const_cast<TcxCustomRadioGroupProperties*>(this);
    const int index = self->ItemIndexOfValue(value);
    // A value matching no item shows DefaultCaption.
    text = index < 0 ? m_defaultCaption : self->Items().Item(index)->Caption();
}

// ---- layout ---------------------------------------------------------------------------------

std::vector<TRect> PlaceGroupButtons(const TRect& bounds, const TRect& extent, int count, int columns, int offset,
                                     int rightOffset, int spacing)
{
    // Places the buttons column-major: item i goes to column i / rows and row i % rows. The height
    // is split into equal rows, with half the leftover pixels above the first row. For example,
    // bounds 200x100, no extent, 5 items in 2 columns, offset 6, rightOffset -6 and spacing 0 give
    // rows = 3, column width (200 - 6) / 2 = 97 and row height 33; item 3 lands at column 1, row
    // 0, left 103.
    std::vector<TRect> places;
    // No places for no items or no columns, which also keeps the divisions below safe.
    if (count <= 0 || columns <= 0) return places;
    const int rows = (count + columns - 1) / columns;
    const int columnWidth =
        (bounds.Width() - extent.Left - extent.Right + rightOffset - (columns - 1) * spacing) / columns;
    const int free = bounds.Height() - extent.Top - extent.Bottom;
    const int rowHeight = free / rows;
    const int firstRow = bounds.Top + extent.Top + (free % rows) / 2;
    for (int i = 0; i < count; ++i) {
        const int column = i / rows, row = i % rows;
        places.push_back(Bounds(bounds.Left + extent.Left + (columnWidth + spacing) * column + offset,
                                firstRow + rowHeight * row, columnWidth, rowHeight));
    }
    return places;
}

// Follows the column-major order: Left and Right jump by `rows`, Up and Down step by one within a
// column, and rowsHere shortens the last column. For 5 items in 2 rows, from item 4: Down and
// Right give -1 and Left gives 2. Edges and other keys give -1.
int ArrowTargetIndex(int from, std::uint16_t key, int count, int rows)
{
    if (from < 0 || from >= count || rows <= 0) return -1;
    const int column = from / rows, row = from % rows;
    const int rowsHere = std::min(rows, count - column * rows);
    switch (key) {
    case VK_LEFT: return column > 0 ? from - rows : -1;
    case VK_UP: return row > 0 ? from - 1 : -1;
    case VK_RIGHT: return from + rows < count ? from + rows : -1;
    case VK_DOWN: return row < rowsHere - 1 ? from + 1 : -1;
    default: return -1;
    }
}

// ---- painted as a copy ----------------------------------------------------------------------

TcxCustomEditViewDataClass TcxCustomButtonGroupProperties::TClass::ViewDataClass() const
{
    return TcxButtonGroupViewData::StaticClass();
}

TcxCustomEditViewInfoClass TcxCustomButtonGroupProperties::TClass::ViewInfoClass() const
{
    return TcxButtonGroupViewInfo::StaticClass();
}

TcxCustomEditViewDataClass TcxCustomRadioGroupProperties::TClass::ViewDataClass() const
{
    return TcxCustomRadioGroupViewData::StaticClass();
}

TcxCustomEditViewInfoClass TcxCustomRadioGroupProperties::TClass::ViewInfoClass() const
{
    return TcxCustomRadioGroupViewInfo::StaticClass();
}

// The base paints no buttons; the radio view info paints each one.
void TcxButtonGroupViewInfo::PaintGroupButton(TcxCanvas&, int) {}

void TcxButtonGroupViewInfo::PaintCore(TcxCanvas& canvas)
{
    TcxGroupBoxViewInfo::PaintCore(canvas);
    // The group box's frame and background are painted first, and the buttons on top.
    for (int i = 0; i < int(GroupButtons.size()); ++i) PaintGroupButton(canvas, i);
}

void TcxButtonGroupViewInfo::CopyFrom(const TcxContainerViewInfo& viewInfo)
{
    TcxGroupBoxViewInfo::CopyFrom(viewInfo);
    if (const auto* group = dynamic_cast<const TcxButtonGroupViewInfo*>(&viewInfo)) {
        // The buttons and checked index are copied too, so the copy paints the same checks.
        GroupButtons = group->GroupButtons;
        CheckedIndex = group->CheckedIndex;
    }
}

void TcxButtonGroupViewInfo::MoveBy(int dx, int dy)
{
    TcxGroupBoxViewInfo::MoveBy(dx, dy);
    // Button bounds are absolute, so they move with the rest of the view info.
    for (TcxGroupButtonViewInfo& button : GroupButtons) button.Bounds.Offset(dx, dy);
}

void TcxButtonGroupViewData::Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& p, int button,
                                       TShiftState shift, TcxCustomEditViewInfo& viewInfo, bool isMouseEvent)
{
    TcxGroupBoxViewData::Calculate(canvas, bounds, p, button, shift, viewInfo, isMouseEvent);
    // A size calculation passes a plain view info: it has no buttons to place.
    auto* groupInfo = dynamic_cast<TcxButtonGroupViewInfo*>(&viewInfo);
    if (!groupInfo) return;
    auto& info = *groupInfo;
    // The cast relies on this view data being made only for button group properties.
    auto& properties = static_cast<TcxCustomButtonGroupProperties&>(*Properties);
    const int count = properties.Items().Count();
    // In a cell the buttons take the whole client area, a pixel off its right edge.
    const std::vector<TRect> places = PlaceGroupButtons(viewInfo.ClientRect, {}, count, properties.EffectiveColumns(),
                                                        InPlace ? 2 : 6, InPlace ? -1 : -6, 0);
    // One entry per item; CheckedIndex is left as PrepareViewInfoValue set it.
    info.GroupButtons.resize(size_t(count));
    info.WordWrap = properties.WordWrap();
    info.ButtonPainter = Style->ReadLookAndFeel().Painter();
    // True when any mouse button is held.
    const bool held = (shift & (ssLeft | ssRight | ssMiddle)) != 0;
    for (int i = 0; i < count; ++i) {
        TcxGroupButtonViewInfo& b = info.GroupButtons[size_t(i)];
        b.Bounds = places[size_t(i)];
        b.Caption = properties.Items().Caption(i);
        b.Checked = i == info.CheckedIndex;
        // An editor or item that is disabled wins. Design mode or a point outside gives normal;
        // otherwise no button held gives hot, the left button gives pressed, and only another
        // button gives normal.
        if (!Enabled || !properties.Items().Item(i)->Enabled())
            b.State = cxbsDisabled;
        else if (IsDesigning || !b.Bounds.Contains(p))
            b.State = cxbsNormal;
        else
            b.State = !held ? cxbsHot : ((shift & ssLeft) ? cxbsPressed : cxbsNormal);
    }
}

void TcxCustomRadioGroupViewInfo::PaintGroupButton(TcxCanvas& canvas, int index)
{
    const TcxGroupButtonViewInfo& b = GroupButtons[size_t(index)];
    TcxRadioButtonLook look;
    look.Bounds = b.Bounds;
    look.Caption = b.Caption;
    look.State = b.State;
    look.Checked = b.Checked;
    // Alignment and focus keep the look's defaults; only the fields set here come from the copy.
    look.Transparent = true;  // on the group's background
    look.Color = BackgroundColor;
    look.TextColor = b.State == cxbsDisabled ? clBtnShadow : TextColor;
    look.Font = Font;
    look.WordWrap = WordWrap;
    // Falls back to the shared painter when the view info has none.
    look.Painter = ButtonPainter ? ButtonPainter : TcxCustomLookAndFeelPainter::Instance();
    PaintRadioButtonLook(canvas, look);
}

void TcxCustomRadioGroupViewData::PrepareViewInfoValue(const Variant& value, TcxCustomEditViewInfo& viewInfo)
{
    TcxButtonGroupViewData::PrepareViewInfoValue(value, viewInfo);
    // The checked index comes from the value, -1 when no item matches.
    if (auto* info = dynamic_cast<TcxCustomRadioGroupViewInfo*>(&viewInfo))
        info->CheckedIndex = static_cast<TcxCustomRadioGroupProperties&>(*Properties).ItemIndexOfValue(value);
}

// ---- group buttons --------------------------------------------------------------------------

TcxCustomRadioGroupButton::TcxCustomRadioGroupButton(TcxCustomRadioGroup* group, int index)
    : TcxRadioButton(group), m_group(group), m_index(index)
{
    // The button's look and feel follows the group's style.
    LookAndFeel().AttachToMaster(&group->Style().LookAndFeel());
}

// A button can take the focus only while its group can too.
bool TcxCustomRadioGroupButton::CanFocus() const { return m_group->CanFocus() && TcxRadioButton::CanFocus(); }

void TcxCustomRadioGroupButton::ApplyChecked(bool value, bool internal)
{
    // While the group frees its buttons, no check goes through, so none reaches AcceptButtonClick.
    if (value == Checked() || m_group->FreeingButtons()) return;
    // The user checks only what the group lets be edited.
    if (!internal && value && (!m_group->IsModificationAllowed() || !m_group->TryBeginEditing())) return;
    // The base is always called as internal, so it never calls Click; the group learns of the
    // user's check through AcceptButtonClick instead.
    TcxRadioButton::ApplyChecked(value, true);
    if (value && !internal) m_group->AcceptButtonClick(this);
}

const TFont& TcxCustomRadioGroupButton::CaptionFont() const
{
    return const_cast<TcxCustomRadioGroup*>(m_group)->DisplayFont();
}

void TcxCustomRadioGroupButton::Click() { TcxRadioButton::Click(); }

void TcxCustomRadioGroupButton::DoEnter()
{
    // The stand-alone button's DoEnter is skipped and its checking rule is replaced by the one
    // below.
    TCustomControl::DoEnter();
    if (m_group->FreeingButtons()) return;
    m_group->RefreshAtCursor();
    // Reached by keyboard (Tab, an arrow), an unchecked button of a stand-alone group checks.
    if (!Checked() && !FocusingByMouse() && !m_group->IsInplace()) ApplyChecked(true, false);
    Invalidate();
}

void TcxCustomRadioGroupButton::KeyPress(QChar& key)
{
    TcxRadioButton::KeyPress(key);
    // Backspace and space are swallowed when the group may not be changed.
    if ((key == QChar(VK_BACK) || key == QLatin1Char(' ')) && !m_group->IsModificationAllowed()) key = QChar();
}

void TcxCustomRadioGroupButton::WndProc(TMessage& message)
{
    if (message.Msg == WM_GETDLGCODE) {
        // Arrows walk the group: they come to the button and from it to the group.
        TcxRadioButton::WndProc(message);
        // The base's answer gains DLGC_WANTARROWS, so arrow keys reach the button and, through its
        // OnKeyDown, the group.
        message.Result |= DLGC_WANTARROWS;
        return;
    }
    TcxRadioButton::WndProc(message);
}

// ---- button group ---------------------------------------------------------------------------

TcxCustomButtonGroup::~TcxCustomButtonGroup() { FreeButtons(); }

void TcxCustomButtonGroup::FreeButtons()
{
    // The flag is set before any button goes, so buttons being destroyed ignore checks and focus
    // entries.
    m_freeingButtons = true;
    SyncButtonCount(0);
}

void TcxCustomButtonGroup::InitializeEdit()
{
    TcxCustomGroupBox::InitializeEdit();
    // Button groups start without auto size.
    SetAutoSize(false);
}

int TcxCustomButtonGroup::FocusedButtonIndex() const
{
    for (int i = 0; i < ButtonCount(); ++i)
        if (m_buttons[size_t(i)]->Focused()) return i;
    return -1;
}

void TcxCustomButtonGroup::SyncButtonCount(int count)
{
    // The group owns the buttons through raw pointers; the last one is deleted by the unique_ptr
    // as it leaves the loop.
    while (ButtonCount() > count) {
        std::unique_ptr<TcxRadioButton> last(m_buttons.back());
        m_buttons.pop_back();
    }
    while (ButtonCount() < count) {
        TcxRadioButton* button = CreateButton(ButtonCount());
        // Keys on any button are routed to the group's KeyDown, so the arrows can move between
        // buttons.
        button->OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState shift) { KeyDown(key, shift); };
        m_buttons.push_back(button);
        button->Show();
    }
}

void TcxCustomButtonGroup::PlaceButtonControls()
{
    TcxCustomButtonGroupProperties& p = ActiveProperties();
    // The buttons fill the group's client area inside ContentExtent, with the same offsets as a
    // painted stand-alone copy.
    const std::vector<TRect> places = PlaceGroupButtons({0, 0, Width(), Height()}, ContentExtent(), ButtonCount(),
                                                        p.EffectiveColumns(), 6, -6, 0);
    // There are as many places as buttons.
    for (size_t i = 0; i < places.size(); ++i) m_buttons[i]->SetBoundsRect(places[i]);
}

namespace {

// What the group keeps free on its right.
int ButtonGroupRightReserve(bool inPlace) { return inPlace ? 1 : 6; }

// Ceiling division; callers pass at least one column.
int ButtonGroupRows(int count, int columns) { return (count + columns - 1) / columns; }

}  // namespace

TSize ButtonGroupAutoSize(const std::vector<int>& captionWidths, int columns, TSize glyph, int lineHeight,
                          bool nativeLook, bool inPlace, const TRect& extent)
{
    const TSize margins{extent.Left + extent.Right, extent.Top + extent.Bottom};
    // Without items: one line high and only the margins wide.
    if (captionWidths.empty()) return {margins.cx, lineHeight + margins.cy};
    columns = std::max(columns, 1);
    const int captionSpacing = nativeLook ? 5 : 7;
    const int widest = *std::max_element(captionWidths.begin(), captionWidths.end());
    return {(widest + captionSpacing + glyph.cx) * columns + ButtonGroupRightReserve(inPlace) + margins.cx,
            ButtonGroupRows(int(captionWidths.size()), columns) * std::max(glyph.cy, lineHeight) + margins.cy};
}

// Keeps the given width and fits the height: each caption gets the column width minus glyph and
// spacing. For example, width 200, no margins, stand-alone, 2 columns, glyph 13 and spacing 8 give
// (200 - 6) / 2 - 13 - 8 = 76. The tallest wrapped caption sets the height of every row.
TSize ButtonGroupWrappedAutoSize(int count, int widthLimit, int columns, TSize glyph, int lineHeight,
                                 int captionSpacing, bool inPlace, bool wordWrap, const TRect& extent,
                                 const std::function<int(int item, int captionWidth)>& wrappedHeight)
{
    const TSize margins{extent.Left + extent.Right, extent.Top + extent.Bottom};
    // Without items: the given width and one line.
    if (count <= 0) return {widthLimit, lineHeight + margins.cy};
    columns = std::max(columns, 1);
    // The caption width never drops below 1, even when the width is too small.
    const int captionWidth = std::max(
        (widthLimit - margins.cx - ButtonGroupRightReserve(inPlace)) / columns - glyph.cx - captionSpacing, 1);
    int rowHeight = std::max(glyph.cy, lineHeight);
    if (wordWrap)
        for (int i = 0; i < count; ++i) rowHeight = std::max(rowHeight, wrappedHeight(i, captionWidth));
    return {widthLimit, ButtonGroupRows(count, columns) * rowHeight + margins.cy};
}

void TcxCustomButtonGroup::HandleAutoSizeChange() { ApplyAutoSize(); }

void TcxCustomButtonGroup::ApplyAutoSize()
{
    // Only a stand-alone editor with AutoSize that is not being destroyed sizes itself.
    if (!AutoSize() || IsInplace() || IsBeingDestroyed()) return;
    TcxCustomButtonGroupProperties& p = ActiveProperties();
    TcxCanvas& canvas = Canvas();
    canvas.AssignFont(DisplayFont());
    const TcxLookAndFeel& lookAndFeel = Style().LookAndFeel();
    constexpr int kVerticalContentOffsets = 1 + 3;  // a stand-alone editor's top and bottom
    // "Zg" measures a line with ascenders and descenders; the offsets add the editor's top and
    // bottom.
    const int lineHeight = canvas.MeasureText(QStringLiteral("Zg")).cy + kVerticalContentOffsets;
    const TSize glyph = lookAndFeel.Painter()->RadioButtonDimensions();
    // A native look uses a caption spacing of 5 instead of 7 in ButtonGroupAutoSize.
    const bool nativeLook = NativeThemeApplies(lookAndFeel.NativeStyle(), totButton);
    TSize size;
    if (p.WordWrap()) {
        // Wrapping captions keep the group's width and grow it downwards, measured where the buttons
        // (glyph left of the caption) draw them.
        size = ButtonGroupWrappedAutoSize(
            p.Items().Count(), Width(), p.EffectiveColumns(), glyph, lineHeight,
            TcxRadioButton::CaptionSpacing(taRightJustify, true), false, true,
            ContentExtent(), [&](int item, int captionWidth) {
                const QString caption = p.Items().Item(item)->Caption();
                // An empty caption adds no height, so its row keeps at least the line height.
                if (caption.isEmpty()) return 0;
                TRect rect{0, 0, captionWidth, 0};
                canvas.CalculateTextRect(caption, rect, cxAlignLeft | cxAlignTop | cxShowPrefix | cxWordBreak |
                                                            cxDontClip);
                return rect.Height() + kVerticalContentOffsets;
            });
    } else {
        std::vector<int> widths;
        for (int i = 0; i < p.Items().Count(); ++i)
            widths.push_back(canvas.WidthOfText(RemoveAccelChars(p.Items().Item(i)->Caption(), false)));
        size = ButtonGroupAutoSize(widths, p.EffectiveColumns(), glyph, lineHeight, nativeLook, false,
                                   ContentExtent());
    }
    // Bounds are set only on a change; the Resize this triggers measures again, finds the same
    // size and stops.
    if (size.cx != Width() || size.cy != Height()) SetBounds(Left(), Top(), size.cx, size.cy);
}

void TcxCustomButtonGroup::UpdateButtons()
{
    TcxCustomButtonGroupProperties& p = ActiveProperties();
    // The buttons first follow the item count, so index i is valid for both.
    SyncButtonCount(p.Items().Count());
    for (int i = 0; i < ButtonCount(); ++i) {
        TcxRadioButton* button = m_buttons[size_t(i)];
        TcxButtonGroupItem* item = p.Items().Item(i);
        // A button is enabled only when both the group and its item are.
        button->SetEnabled(Enabled() && item->Enabled());
        button->SetCaption(item->Caption());
        button->SetWordWrap(p.WordWrap());
        button->SetColor(ContentBackgroundColor());
        button->SetCursor(Cursor());
        button->SetTransparent(IsBackgroundTransparent());
        button->Invalidate();
    }
    // The buttons are placed and sized after their captions are set, since auto size measures
    // those.
    PlaceButtonControls();
    ApplyAutoSize();
}

void TcxCustomButtonGroup::HandlePropertiesChange(TcxCustomEditProperties* properties)
{
    TcxCustomGroupBox::HandlePropertiesChange(properties);
    // Nothing is rebuilt while the group is being destroyed.
    if (!IsBeingDestroyed()) UpdateButtons();
}

void TcxCustomButtonGroup::HandleKeyDown(std::uint16_t& key, TShiftState shift)
{
    const int from = FocusedButtonIndex();
    // With no button focused the key is left alone, not even passed to the base.
    if (from < 0) return;
    // Disabled buttons are stepped over in the arrow's direction; at the edge the focus stays.
    int target = ArrowTargetIndex(from, key, ButtonCount(), ActiveProperties().RowCount());
    // Each step moves strictly in one direction, and ArrowTargetIndex answers -1 at the edge, so
    // the loop ends. With 4 buttons in 2 rows and button 2 disabled, Right from 0 reaches 2, then
    // 4, which is past the end: the focus stays.
    while (target >= 0 && !m_buttons[size_t(target)]->Enabled())
        target = ArrowTargetIndex(target, key, ButtonCount(), ActiveProperties().RowCount());
    if (target >= 0) {
        m_buttons[size_t(target)]->SetFocus();
        // The key is consumed once the focus has moved.
        key = 0;
        return;
    }
    // Keys that are not arrows, and arrows at an edge, go to the base.
    TcxCustomGroupBox::HandleKeyDown(key, shift);
}

void TcxCustomButtonGroup::Resize()
{
    TcxCustomGroupBox::Resize();
    // The buttons follow every new size.
    PlaceButtonControls();
    // Wrapped captions need another height for each new width.
    if (ActiveProperties().WordWrap()) ApplyAutoSize();
}

void TcxCustomButtonGroup::HandleEnabledChange()
{
    TcxCustomGroupBox::HandleEnabledChange();
    UpdateButtons();
}

// The buttons take the group's background from its style: a changed style value reaches them at once.
void TcxCustomButtonGroup::StyleValuesChanged(TcxContainerStyle* style)
{
    TcxCustomGroupBox::StyleValuesChanged(style);
    if (!IsBeingDestroyed()) UpdateButtons();
}

// The buttons cover most of the group: they show its cursor, also one set after they exist.
void TcxCustomButtonGroup::CMCursorChanged(TMessage& message)
{
    TcxCustomGroupBox::CMCursorChanged(message);
    for (TcxRadioButton* button : m_buttons) button->SetCursor(Cursor());
}

void TcxCustomButtonGroup::Paint() { TcxCustomGroupBox::Paint(); }

bool TcxCustomButtonGroup::SelectFirstChild()
{
    // The checked button takes the focus first, then the first focusable one; false when no button
    // can take it.
    for (TcxRadioButton* button : m_buttons)
        if (button->Checked() && button->CanFocus()) {
            button->SetFocus();
            return true;
        }
    for (TcxRadioButton* button : m_buttons)
        if (button->CanFocus()) {
            button->SetFocus();
            return true;
        }
    return false;
}

// ---- radio group ----------------------------------------------------------------------------

TcxCustomRadioGroup::TcxCustomRadioGroup(QWidget* parent, bool inPlace) : TcxCustomButtonGroup(parent, inPlace) {}

TcxCustomRadioGroup::~TcxCustomRadioGroup() { FreeButtons(); }

void TcxCustomRadioGroup::InitializeEdit()
{
    TcxCustomButtonGroup::InitializeEdit();
    // Only csParentBackground is kept from the current style; every other flag is replaced.
    SetControlStyle((ControlStyle() & csParentBackground) | csCaptureMouse | csClickEvents | csDoubleClicks |
                    csReplicatable | csAcceptsControls);
    // The default size for a new group.
    SetBounds(Left(), Top(), 185, 105);
    // The group's buttons take the focus, never the group itself.
    SetTabStop(false);
}

TcxRadioButton* TcxCustomRadioGroup::CreateButton(int index) { return new TcxCustomRadioGroupButton(this, index); }

int TcxCustomRadioGroup::ItemIndex() const { return m_checkedIndex; }

void TcxCustomRadioGroup::SetItemIndex(int value)
{
    // The index is clamped to -1..count-1 (7 with 3 buttons gives 2, -5 gives -1) and stored as
    // that item's value, with that index preferred.
    value = std::clamp(value, -1, ButtonCount() - 1);
    StoreRadioValue(ActiveProperties().ValueOfItemIndex(value), value, false);
}

void TcxCustomRadioGroup::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool)
{
    // The display value is an item index.
    editValue = ActiveProperties().ValueOfItemIndex(displayValue.ToInt());
}

// An edit value arrives with no preferred index.
void TcxCustomRadioGroup::StoreEditValue(const Variant& value, bool) { StoreRadioValue(value, -1, false); }

void TcxCustomRadioGroup::StoreRadioValue(const Variant& value, int preferred, bool forced)
{
    TcxCustomRadioGroupProperties& p = ActiveProperties();
    // Change events stay locked until the guard releases them on return.
    LockChangeEvents(true);
    const auto unlock = qScopeGuard([this] { LockChangeEvents(false); });
    TcxCustomButtonGroup::StoreEditValue(value, true);
    // Items may share a value: the one chosen (or the one checked) stays, rather than the first.
    int index = p.ItemIndexOfValue(value);
    // Example: items 0 and 2 both carry 5 and item 2 is checked; storing 5 keeps 2 instead of
    // jumping to 0.
    if (p.ItemMatchesValue(preferred, value))
        index = preferred;
    else if (p.ItemMatchesValue(m_checkedIndex, value))
        index = m_checkedIndex;
    // User clicks pass forced=true, so even a re-stored index goes through ModifyAndClick.
    if (forced || index != m_checkedIndex) {
        CheckButtonAt(index);
        ModifyAndClick();
        ContentChanged();
    }
    // Only a user's click leaves the editor modified; values stored by the program clear the flag.
    if (!m_userClick) AssignModified(false);
    RefreshAtCursor();
}

void TcxCustomRadioGroup::CheckButtonAt(int index)
{
    // The index is stored before the buttons are updated, so any callback from them reads the new
    // one.
    m_checkedIndex = index;
    // Tab reaches the checked button, or the first enabled one while none is checked or the
    // checked one is disabled: a disabled tab stop would shut the keyboard out of the group.
    int tabStop = index >= 0 && Buttons(index)->Enabled() ? index : -1;
    // With 3 buttons and checked button 1 disabled, the tab stop goes to the first enabled one, 0.
    for (int i = 0; i < ButtonCount() && tabStop < 0; ++i)
        if (Buttons(i)->Enabled()) tabStop = i;
    // With no button enabled the tab stop falls back to the checked index, or to 0 when none is
    // checked.
    tabStop = tabStop < 0 ? std::max(index, 0) : tabStop;
    for (int i = 0; i < ButtonCount(); ++i) {
        auto* button = static_cast<TcxCustomRadioGroupButton*>(Buttons(i));
        button->CheckInternally(i == index);
        button->SetTabStop(i == tabStop);
    }
    // When the focus is inside the group on one of its buttons, it moves to the newly checked
    // button so focus and check stay together.
    if (index >= 0 && GroupFocused() && !hasFocus() && Buttons(index)->CanFocus() && !Buttons(index)->Focused())
        Buttons(index)->SetFocus();
}

bool TcxCustomRadioGroup::GroupFocused() const
{
    // Counts the group itself or any of its buttons.
    if (hasFocus()) return true;
    for (int i = 0; i < ButtonCount(); ++i)
        if (Buttons(i)->Focused()) return true;
    return false;
}

void TcxCustomRadioGroup::AcceptButtonClick(TcxCustomRadioGroupButton* button)
{
    // Focus is read before storing: only a focused group's check counts as the user's click and
    // may post.
    const bool focused = GroupFocused();
    {
        LockChangeEvents(true);
        const auto unlock = qScopeGuard([this] { LockChangeEvents(false); });
        const QScopedValueRollback userClick(m_userClick, focused);
        // A user's check is no new value for Escape to come back to.
        const auto action = EditSession().UserAction();
        // Nothing is stored while loading; otherwise the clicked index is preferred and the store
        // is forced.
        if (!InLoadingState()) StoreRadioValue(ActiveProperties().ValueOfItemIndex(button->Index()), button->Index(), true);
    }
    // Runs after the locks end: with ImmediatePost, a valid value is posted at once.
    if (focused && ActiveProperties().ImmediatePost() && NeedsPosting() && ValidateEditContent(true))
        PostEditValue(false);
}

void TcxCustomRadioGroup::SetFocus()
{
    // Focus goes to the checked button, else the first focusable button, else the group itself.
    if (m_checkedIndex >= 0 && Buttons(m_checkedIndex)->CanFocus()) return Buttons(m_checkedIndex)->SetFocus();
    if (!SelectFirstChild()) TcxCustomButtonGroup::SetFocus();
}

void TcxCustomRadioGroup::UpdateButtons()
{
    // Remembered before the base rebuilds the buttons.
    const int checked = m_checkedIndex;
    TcxCustomButtonGroup::UpdateButtons();
    // Each button's Index is renumbered to its position, since AcceptButtonClick reads it.
    for (int i = 0; i < ButtonCount(); ++i) static_cast<TcxCustomRadioGroupButton*>(Buttons(i))->SetIndex(i);
    if (InLoadingState()) return;
    // If the items shrank past the checked one, the last button is checked and its value stored:
    // checked 4 with 3 items gives SetItemIndex(2), and no items give -1.
    if (checked >= ButtonCount()) {
        SetItemIndex(ButtonCount() - 1);
        return;
    }
    // Otherwise the check and the tab stops are applied again to the rebuilt buttons.
    CheckButtonAt(checked);
}

// ---- filter fields --------------------------------------------------------------------------

namespace {

// The helpers are handed const properties; the radio group's lookups read its items, made on demand.
TcxCustomRadioGroupProperties* RadioPropertiesOf(const TcxCustomEditProperties& properties)
{
    // Gives nullptr for properties that are not radio group properties.
    return const_cast<TcxCustomRadioGroupProperties*>(dynamic_cast<const TcxCustomRadioGroupProperties*>(&properties));
}

}  // namespace

QStringList TcxFilterRadioGroupHelper::TClass::FilterItems(const TcxCustomEditProperties& source) const
{
    QStringList captions;
    // The captions are listed in item order, so a list index is an item index.
    if (TcxCustomRadioGroupProperties* radio = RadioPropertiesOf(source))
        for (int i = 0; i < radio->Items().Count(); ++i) captions << radio->Items().Item(i)->Caption();
    return captions;
}

void TcxFilterRadioGroupHelper::TClass::FilterValueAndText(TcxCustomEdit& edit,
                                                           const TcxCustomEditProperties& properties, Variant& value,
                                                           QString& text) const
{
    TcxCustomRadioGroupProperties* radio = RadioPropertiesOf(properties);
    // Other properties fall back to the fixed-list helper.
    if (!radio) return TcxFilterFixedListHelper::TClass::FilterValueAndText(edit, properties, value, text);
    // The filter edit's ItemIndex is read; anything beyond the items counts as -1, giving
    // DefaultValue and DefaultCaption.
    const auto* combo = dynamic_cast<const TcxCustomTextEdit*>(&edit);
    int index = combo ? combo->ItemIndex() : -1;
    if (index >= radio->Items().Count()) index = -1;
    value = radio->ValueOfItemIndex(index);
    text = index < 0 ? radio->DefaultCaption() : radio->Items().Item(index)->Caption();
}

void TcxFilterRadioGroupHelper::TClass::PutFilterValue(TcxCustomEdit& edit, const TcxCustomEditProperties& properties,
                                                       const Variant& value) const
{
    auto* combo = dynamic_cast<TcxCustomTextEdit*>(&edit);
    TcxCustomRadioGroupProperties* radio = RadioPropertiesOf(properties);
    // The value's item index is set, -1 when no item matches.
    if (combo && radio) combo->SetItemIndex(radio->ItemIndexOfValue(value));
}

platform::TUnitInitialization cxRadioGroupUnit()
{
    // Registers the radio group properties with the repository and filter helper on startup, and
    // removes the same pair on shutdown.
    return {"cxRadioGroup",
            [] {
                RegisterEditorUnit(TcxRadioGroupProperties::StaticClass(), scxSEditRepositoryRadioGroupItem,
                                   TcxFilterRadioGroupHelper::StaticClass());
            },
            [] {
                UnregisterEditorUnit(TcxRadioGroupProperties::StaticClass(), TcxFilterRadioGroupHelper::StaticClass());
            }};
}


void TcxRadioGroupItem::DefineProperties(platform::TFiler& filer)
{
    TcxButtonGroupItem::DefineProperties(filer);
    // An item's Value is streamed only when it is not Null; a Null one stands for the caption.
    DefineVariant(filer, "Value", Value(), !Value().IsNull(), [this](const Variant& v) { SetValue(v); });
}

void TcxCustomButtonGroupProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomButtonGroupProperties;
    TcxCustomGroupBoxProperties::DefineProperties(filer);
    TcxStoredSettings<P>(filer, *this)
        .Add("Columns", &P::Columns, &P::SetColumns, 1)
        .Add("WordWrap", &P::WordWrap, &P::SetWordWrap, false);
    // Items are written only when there are any.
    DefineCollection(filer, "Items", Items(), Items().Count() > 0);
}

void TcxCustomRadioGroupProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomRadioGroupProperties;
    TcxCustomButtonGroupProperties::DefineProperties(filer);
    TcxStoredSettings<P>(filer, *this)
        .Add("DefaultCaption", &P::DefaultCaption, &P::SetDefaultCaption, QString())
        .Add("DefaultValue", &P::DefaultValue, &P::SetDefaultValue, Variant::Null());
}

}  // namespace cx
