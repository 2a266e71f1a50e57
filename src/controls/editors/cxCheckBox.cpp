/*
 * Implements a check box editor, together with a sorted collection of caption items, a filter
 * helper and the streaming of its settings. The control's CheckViewInfo creates view data when the
 * look is marked stale. The view data's Calculate then fills a check view info from the properties
 * and from the control's own caption, state and button state, and Paint draws that view info. The
 * check state is never stored separately: it is derived from EditValue through CheckStateOfValue.
 * SetState converts a state back into an edit value through ValueOfCheckState, so the three state
 * values in the properties fully determine both directions. Key and mouse handlers update the
 * button state and call Toggle; every look change goes through LookChanged before the next paint.
 */
#include "controls/editors/cxCheckBox.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/edit/cxEditPaintUtils.h"
#include "controls/edit/cxFilterControlUtils.h"

#include <QScopeGuard>

namespace cx {

using namespace platform;

// ---- caption items --------------------------------------------------------------------------

void TcxCaptionItem::SetCaption(const QString& value)
{
    // An unchanged caption returns before any reorder or change report is made.
    if (value == m_caption) return;
    m_caption = value;
    // Unsorted, the item's change waits, as any other, for the end of the collection's update.
    auto* items = dynamic_cast<TcxCaptionItems*>(Collection());
    if (items && items->KeepSorted())
        items->CaptionChanged(this);
    else
        ReportChange();
}

void TcxCaptionItem::Assign(const TPersistent* source)
{
    // The caption and tag are copied through their setters, so a sorted collection reorders
    // itself. Sources of any other type fall through to the base Assign.
    if (const auto* item = dynamic_cast<const TcxCaptionItem*>(source)) {
        SetCaption(item->Caption());
        SetTag(item->Tag());
        return;
    }
    TcxInterfacedCollectionItem::Assign(source);
}

TcxCaptionItems::TcxCaptionItems(TPersistent* owner, const TCollectionItem::TClass* itemClass)
    : TcxOwnedInterfacedCollection(owner, itemClass)
{
}

// A sorted collection reorders all of its items after one caption changes; an unsorted one only
// updates the item that changed.
void TcxCaptionItems::CaptionChanged(TcxCaptionItem* item)
{
    if (KeepSorted())
        ReorderSorted();
    else
        Update(item);
}

int TcxCaptionItems::CompareTwoItems(TCollectionItem* item1, TCollectionItem* item2)
{
    // Both captions are lowered and then compared by locale, which makes the order
    // case-insensitive. The result is squeezed to -1, 0 or 1: "apple" against "Banana" compares
    // negative and returns -1.
    const int order = QString::localeAwareCompare(static_cast<TcxCaptionItem*>(item1)->Caption().toLower(),
                                                  static_cast<TcxCaptionItem*>(item2)->Caption().toLower());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// ---- view info ------------------------------------------------------------------------------

namespace {

// The glyph and the caption sit 2 pixels inside the control; the caption 3 pixels off the check.
constexpr int kCheckMargin = 2, kCaptionGap = 3;

}  // namespace

// Only HotState 2 raises the border one step: ebsNone becomes ebsFlat, ebsSingle becomes ebsThick,
// and ebsFlat becomes ebs3D. Any other hot state, and any style not listed, comes back unchanged.
TcxEditBorderStyle CheckBorderStyleForHotState(int hotState, TcxEditBorderStyle style)
{
    if (hotState != 2) return style;
    switch (style) {
    case ebsNone: return ebsFlat;
    case ebsSingle:
    case ebsThick: return ebsThick;
    case ebsFlat:
    case ebs3D: return ebs3D;
    default: return style;
    }
}

// Gathers the fields the check painter needs. The background is drawn only for an opaque box, and
// the glyph pointer is left null when HasGlyph says the bitmap cannot be used.
TcxCheckGlyphParams TcxCustomCheckBoxViewInfo::GlyphParams() const
{
    TcxCheckGlyphParams glyph;
    glyph.CheckState = CheckState;
    glyph.NullStyle = NullStyle;
    glyph.Focused = Focused;
    glyph.Designing = IsDesigning;
    glyph.DrawBackground = !Transparent;
    glyph.BackgroundColor = BackgroundColor;
    glyph.BorderColor = BorderColor;
    glyph.NativeStyle = NativeStyle;
    glyph.BorderStyle = CheckBorderStyle;
    glyph.GlyphCount = GlyphCount;
    glyph.Glyph = HasGlyph ? Glyph : nullptr;
    glyph.ButtonState = CheckButtonState;
    return glyph;
}

void TcxCustomCheckBoxViewInfo::PaintText(TcxCanvas& canvas)
{
    // A centred alignment paints the check alone. Calculate picks taCenter for in-place boxes
    // without text, and also when the properties ask for it.
    if (CaptionAlignment == taCenter || Text.isEmpty()) return;
    if (Font) canvas.AssignFont(*Font);
    canvas.Font().SetColor(TextColor);
    // The clear brush lets the caption draw over the background PaintCore has already filled. The
    // brush is set back to solid afterwards so later fills work normally.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.DrawTextInRect(Text, TextRect, TextFlags, DrawsCaptionEnabled);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

// Painting runs as background, then glyph, then caption, then focus rectangle, so the focus
// rectangle ends up above the caption.
void TcxCustomCheckBoxViewInfo::PaintCore(TcxCanvas& canvas)
{
    // The whole background at once (the box paints into its own surface, nothing flickers): the
    // check then paints over its rectangle.
    if (!Transparent) FillRectWithColor(canvas, Bounds, BackgroundColor);
    PaintCheckGlyph(canvas, CheckRect, GlyphParams());
    PaintText(canvas);
    if (FocusRect.IsEmpty()) return;
    // The brush and font colours are set just before the focus rectangle is drawn, because
    // PaintText may have changed the font.
    canvas.Brush().SetColor(BackgroundColor);
    canvas.Font().SetColor(TextColor);
    canvas.DrawFocusRectangle(FocusRect);
}

// Only the check fields compared by ChangedRegionSince and RepaintChangesInRect are copied, along
// with the layout rectangles. A source that is not a check view info copies the base fields only.
void TcxCustomCheckBoxViewInfo::CopyFrom(const TcxContainerViewInfo& viewInfo)
{
    TcxCustomTextEditViewInfo::CopyFrom(viewInfo);
    const auto* check = dynamic_cast<const TcxCustomCheckBoxViewInfo*>(&viewInfo);
    if (!check) return;
    CheckRect = check->CheckRect;
    FocusRect = check->FocusRect;
    CheckState = check->CheckState;
    CheckButtonState = check->CheckButtonState;
    CaptionAlignment = check->CaptionAlignment;
    CheckBorderStyle = check->CheckBorderStyle;
}

void TcxCustomCheckBoxViewInfo::MoveBy(int dx, int dy)
{
    TcxCustomTextEditViewInfo::MoveBy(dx, dy);
    CheckRect.Offset(dx, dy);
    // An empty focus rectangle is left unmoved so that IsEmpty still reports "no focus rectangle".
    if (!FocusRect.IsEmpty()) FocusRect.Offset(dx, dy);
}

std::unique_ptr<TcxRegion> TcxCustomCheckBoxViewInfo::ChangedRegionSince(const TcxContainerViewInfo& viewInfo) const
{
    // The base region stays null when nothing changed. A region is created only when the check's
    // state, button state or border style differs, and then CheckRect is added to it.
    std::unique_ptr<TcxRegion> region = TcxCustomTextEditViewInfo::ChangedRegionSince(viewInfo);
    const auto* before = dynamic_cast<const TcxCustomCheckBoxViewInfo*>(&viewInfo);
    if (before && (before->CheckButtonState != CheckButtonState || before->CheckState != CheckState ||
                   before->CheckBorderStyle != CheckBorderStyle)) {
        if (!region) region = std::make_unique<TcxRegion>();
        region->CombineWith(TcxRegion(CheckRect), roAdd);
    }
    return region;
}

bool TcxCustomCheckBoxViewInfo::RepaintChangesInRect(TControl* window, const TRect& innerEditRect,
                                                     const TcxCustomEditViewInfo* previous)
{
    // Invalidation works in window coordinates. With CheckRect (2,3,15,16) and Origin (10,20), the
    // area invalidated is (12,23,25,36).
    bool changed = TcxCustomTextEditViewInfo::RepaintChangesInRect(window, innerEditRect, previous);
    const auto* before = dynamic_cast<const TcxCustomCheckBoxViewInfo*>(previous);
    if (window && before &&
        (before->CheckButtonState != CheckButtonState || before->CheckState != CheckState ||
         before->CheckBorderStyle != CheckBorderStyle)) {
        TRect r = CheckRect;
        r.Offset(Origin.X, Origin.Y);
        window->InvalidateRect(r);
        changed = true;
    }
    return changed;
}

// ---- view data ------------------------------------------------------------------------------

TSize TcxCustomCheckBoxViewData::ContentSize(TcxCanvas& canvas, const Variant&, const TcxEditSizeProperties&)
{
    // The width is the non-native glyph width plus 4. The height is the taller of the glyph and
    // one line of text, measured on "Gg" so both ascender and descender count, plus 4. A 13×13
    // glyph with 16-pixel text gives {17, 20}.
    auto& p = static_cast<TcxCustomCheckBoxProperties&>(*Properties);
    const TSize check = CheckGlyphSize(false, p.Glyph(), p.GlyphCount());
    canvas.AssignFont(Style->DisplayFont());
    const int text = canvas.HeightOfText(QStringLiteral("Gg"));
    return {check.cx + 4, std::max(check.cy, text) + 4};
}

unsigned TcxCustomCheckBoxViewData::CaptionDrawFlags() const
{
    auto& p = static_cast<TcxCustomCheckBoxProperties&>(*Properties);
    const TAlignment alignment = p.Alignment().Horz();
    // A centred alignment centres the caption horizontally; every other alignment draws it from
    // the left. Prefix characters are shown.
    unsigned flags = (alignment == taCenter ? cxAlignHCenter : cxAlignLeft) | cxShowPrefix;
    flags |= p.MultiLine() ? cxWordBreak | cxDontClip : cxSingleLine;
    // A multi-line caption of a stand-alone box hangs from the top. Single-line captions, and
    // every in-place caption, are centred vertically.
    flags |= InPlace || !p.MultiLine() ? cxAlignVCenter : cxAlignTop;
    return flags;
}

// When ExtraFlag is set the check is shown as checked whatever the value is. An in-place box
// without the stand-alone look shows no caption.
void TcxCustomCheckBoxViewData::PrepareViewInfoValue(const Variant& value, TcxCustomEditViewInfo& viewInfo)
{
    // A size calculation passes a plain view info: it has no check to show.
    auto* checkInfo = dynamic_cast<TcxCustomCheckBoxViewInfo*>(&viewInfo);
    if (!checkInfo) return;
    auto& info = *checkInfo;
    auto& p = static_cast<TcxCustomCheckBoxProperties&>(*Properties);
    info.CheckState = ExtraFlag ? cbsChecked : p.CheckStateOfValue(value);
    if (InPlace && !p.IsStandaloneLook()) info.Text.clear();
}

TcxCheckButtonState TcxCustomCheckBoxViewData::CheckButtonStateAt(const TcxCustomCheckBoxViewInfo& viewInfo,
                                                                  const TPoint& p, int button, TShiftState shift) const
{
    // The checks run in order: a disabled box; the live box's own state, where disabled is read as
    // normal; design time, or a point outside BorderRect, gives normal; no mouse button held gives
    // hot.
    if (!Enabled) return cxcbsDisabled;
    // The live box keeps its own state: it follows Space as well as the mouse.
    if (const auto* box = dynamic_cast<const TcxCustomCheckBox*>(Edit); box && !PaintsCopy)
        return box->CheckButtonState() == cxcbsDisabled ? cxcbsNormal : box->CheckButtonState();
    if (IsDesigning || !viewInfo.BorderRect.Contains(p)) return cxcbsNormal;
    if (!(shift & (ssLeft | ssRight | ssMiddle))) return cxcbsHot;
    // Pressed needs the left button held alone, and either this event's button value or a press
    // already recorded in the view info. Any other combination of buttons falls back to normal.
    const bool leftOnly = (shift & (ssLeft | ssRight | ssMiddle)) == ssLeft;
    if (leftOnly && (button == int(TMouseButton::mbLeft) + 1 || viewInfo.CheckButtonState == cxcbsPressed))
        return cxcbsPressed;
    return cxcbsNormal;
}

// The check is placed inside ClientRect. An in-place box without the stand-alone look is shifted
// by the margin on the side the check sits. A stand-alone box is inset 2 pixels on all sides
// unless the native button theme draws it.
void TcxCustomCheckBoxViewData::LayoutCheckRect(TcxCustomCheckBoxViewInfo& viewInfo, const TSize& checkSize) const
{
    auto& p = static_cast<TcxCustomCheckBoxProperties&>(*Properties);
    TRect area = viewInfo.ClientRect;
    const TAlignment alignment = viewInfo.CaptionAlignment;
    if (InPlace && !p.IsStandaloneLook()) {
        if (alignment == taLeftJustify) area.Left += kCheckMargin;
        if (alignment == taRightJustify) area.Right -= kCheckMargin;
    } else if (!InPlace && !(NativeThemeApplies(NativeStyle, totButton) && p.IsStandaloneLook())) {
        area = InflateRect(area, -kCheckMargin, -kCheckMargin);
    }
    // The check never grows wider than the area, and it is centred by default. With area.Left 2, a
    // width of 100 and a 13-pixel check, left is 2+43=45 when centred, 2 when left-justified and
    // 89 when right-justified. In an area 10 pixels wide the check is squeezed to 10.
    const int w = std::min(checkSize.cx, std::max(0, area.Width()));
    int left = area.Left + (area.Width() - w) / 2;
    if (area.Width() > w) {
        if (alignment == taLeftJustify) left = area.Left;
        if (alignment == taRightJustify) left = area.Right - w;
    }
    // The check is centred vertically: an area starting at Top 2 with Height 17 and a 13-pixel
    // check puts the check's top at 4.
    viewInfo.CheckRect = platform::Bounds(left, area.Top + (area.Height() - checkSize.cy) / 2, w, checkSize.cy);
}

// This must run after LayoutCheckRect, because the caption's edges are taken from CheckRect.
void TcxCustomCheckBoxViewData::LayoutCaptionRect(TcxCustomCheckBoxViewInfo& viewInfo) const
{
    auto& p = static_cast<TcxCustomCheckBoxProperties&>(*Properties);
    const TAlignment alignment = viewInfo.CaptionAlignment;
    TRect r = viewInfo.ClientRect;
    // An in-place caption gives up the margin on the side away from the check and keeps to the
    // content offsets vertically. A stand-alone caption is inset 2 pixels, and without the
    // stand-alone look it rises one pixel.
    if (InPlace) {
        if (alignment == taLeftJustify) r.Right -= kCheckMargin;
        if (alignment == taRightJustify) r.Left += kCheckMargin;
        r.Top += ContentParams.Offsets.Top;
        r.Bottom -= ContentParams.Offsets.Bottom;
    } else {
        r = InflateRect(r, -kCheckMargin, -kCheckMargin);
        if (!p.IsStandaloneLook()) r.Top -= 1;
    }
    const TRect& check = viewInfo.CheckRect;
    // A check that fills the whole client width leaves the caption zero-wide.
    if (check.Width() >= viewInfo.ClientRect.Width()) {
        r.Right = r.Left;
    } else if (alignment == taRightJustify) {
        // A right-justified caption stops 3 pixels before the check (2 for an in-place box with
        // the stand-alone look). A left-justified caption starts 3 pixels after it: with
        // check.Right 15, the caption's Left is 18.
        r.Right = check.Left - (InPlace && p.IsStandaloneLook() ? 2 : kCaptionGap);
    } else if (alignment == taLeftJustify) {
        r.Left = check.Right + kCaptionGap;
    }
    // When the caption is drawn in its disabled look, its rectangle grows one pixel to the right
    // and one down.
    if (!viewInfo.DrawsCaptionEnabled) {
        r.Right += 1;
        r.Bottom += 1;
    }
    viewInfo.TextRect = r;
}

// Runs after LayoutCaptionRect and after TextFlags is set, because it measures the caption inside
// TextRect with those flags.
void TcxCustomCheckBoxViewData::CalculateCheckFocusRect(TcxCanvas& canvas, TcxCustomCheckBoxViewInfo& viewInfo) const
{
    auto& p = static_cast<TcxCustomCheckBoxProperties&>(*Properties);
    viewInfo.FocusRect = {};
    const bool centred = viewInfo.CaptionAlignment == taCenter;
    const bool standalone = !InPlace || p.IsStandaloneLook();
    // A focus rectangle appears only on a focused box, and then only in two cases: the box looks
    // stand-alone with a caption that is not centred, or it is in place, centred, and has bit 0x10
    // set in PaintOptions.
    if (!Focused || !((standalone && !centred) || (InPlace && centred && (viewInfo.PaintOptions & 0x10)))) return;
    TRect focus;
    if (centred) {
        focus = InflateRect(viewInfo.ClientRect, -1, -1);
    } else {
        // A non-centred box with no caption gets no focus rectangle.
        if (viewInfo.Text.isEmpty()) return;
        focus = viewInfo.TextRect;
        // Unless FullFocusRect is set, the rectangle shrinks to the measured text. It is then
        // grown by one pixel on every side, plus one more at the bottom.
        if (!p.FullFocusRect()) {
            if (viewInfo.Font) canvas.AssignFont(*viewInfo.Font);
            canvas.CalculateTextRect(viewInfo.Text, focus, viewInfo.TextFlags);
        }
        focus = InflateRect(focus, 1, 1);
        focus.Bottom += 1;
    }
    if (focus.IsEmpty()) return;
    if (centred) {
        focus.Top = std::max(focus.Top, viewInfo.ClientRect.Top);
        focus.Bottom = std::min(focus.Bottom, viewInfo.ClientRect.Bottom);
    } else {
        // A stand-alone box may reach one pixel outside TextRect on every side. An in-place box
        // may go one pixel wider horizontally but is kept one pixel inside vertically. The bottom
        // also stays above Bounds.Bottom. For a stand-alone TextRect of (18,2,100,18), a grown
        // rectangle of (17,1,101,20) is clamped to (17,1,101,19).
        const TRect limit = InPlace ? InflateRect(viewInfo.TextRect, 1, -1) : InflateRect(viewInfo.TextRect, 1, 1);
        focus.Left = std::max(focus.Left, limit.Left);
        focus.Top = std::max(focus.Top, limit.Top);
        focus.Right = std::min(focus.Right, limit.Right);
        focus.Bottom = std::min({focus.Bottom, limit.Bottom, viewInfo.Bounds.Bottom - 1});
    }
    viewInfo.FocusRect = focus;
}

// The base calculation comes first. After it, the order matters: caption flags, then state, then
// alignment, then button state, then hot state, then border style, and finally layout, because
// each step reads the ones before it.
void TcxCustomCheckBoxViewData::Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& pt, int button,
                                          TShiftState shift, TcxCustomEditViewInfo& viewInfo, bool isMouseEvent)
{
    TcxCustomEditViewData::Calculate(canvas, bounds, pt, button, shift, viewInfo, isMouseEvent);
    // A size calculation passes a plain view info: it has no check to lay out.
    auto* checkInfo = dynamic_cast<TcxCustomCheckBoxViewInfo*>(&viewInfo);
    if (!checkInfo) return;
    auto& info = *checkInfo;
    auto& p = static_cast<TcxCustomCheckBoxProperties&>(*Properties);
    const auto* box = dynamic_cast<const TcxCustomCheckBox*>(Edit);
    info.TextFlags = CaptionDrawFlags();
    info.SelectionBar = false;
    info.InnerEditShowsText = false;
    // The live control (not a painted copy) supplies its own caption and state. It is forced
    // transparent when it does not draw its own background.
    if (box && !PaintsCopy) {
        info.Text = box->Caption();
        info.CheckState = box->State();
        info.Transparent = info.Transparent || !box->DrawsOwnBackground();
    }
    const bool hasText = !info.Text.isEmpty();
    // The alignment falls back to centred only for an in-place box that lacks the stand-alone
    // look, does not use UseAlignmentWhenInplace, and has no text.
    info.CaptionAlignment = !InPlace || p.IsStandaloneLook() || p.UseAlignmentWhenInplace() || hasText
                                ? p.Alignment().Horz()
                                : taCenter;
    info.CheckButtonState = CheckButtonStateAt(info, pt, button, shift);
    // A live box hot-tracks by its own state: the point it is painted with is not the mouse's.
    if (box && !PaintsCopy && info.HotState != 0)
        info.HotState = Focused || info.CheckButtonState == cxcbsHot || info.CheckButtonState == cxcbsPressed ? 2 : 1;
    // The border style depends on the HotState set just above. A focused live box gets HotState 2,
    // so its ebsSingle border becomes ebsThick.
    info.CheckBorderStyle = CheckBorderStyleForHotState(info.HotState, Style->ReadBorderStyle());
    // The native look draws the check with the native painter even where no visual styles open.
    info.NativeStyle = Style->ReadLookAndFeel().NativeStyle();
    info.Glyph = p.Glyph();
    info.GlyphCount = p.GlyphCount();
    info.NullStyle = p.NullStyle();
    // HasGlyph must be set before GlyphInset, which depends on it.
    info.HasGlyph = CheckGlyphUsable(p.Glyph(), p.GlyphCount());
    info.GlyphInset = CheckGlyphInset(info.CheckBorderStyle, info.NativeStyle, info.HasGlyph);
    info.TextColorAssigned = Style->HasAssignedValue(svTextColor);
    // The caption is also drawn in its enabled look when a text colour is assigned or the native
    // style is in use.
    info.DrawsCaptionEnabled = Enabled || info.TextColorAssigned || info.NativeStyle;
    LayoutCheckRect(info, CheckGlyphSize(info.NativeStyle, p.Glyph(), p.GlyphCount()));
    LayoutCaptionRect(info);
    CalculateCheckFocusRect(canvas, info);
    // An in-place single border is highlighted while hot, or while enabled at design time;
    // otherwise it takes the button shadow colour. A stand-alone box reads its border colour from
    // the style. Other in-place border styles keep the colour they already have.
    if (InPlace && info.CheckBorderStyle == ebsSingle)
        info.BorderColor = info.CheckButtonState == cxcbsHot || (IsDesigning && Enabled) ? clHighlight : clBtnShadow;
    else if (!InPlace)
        info.BorderColor = Style->ReadBorderColor();
}

// ---- properties -----------------------------------------------------------------------------

TcxCustomEditClass TcxCustomCheckBoxProperties::TClass::EditClass() const { return TcxCheckBox::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomCheckBoxProperties::TClass::ViewDataClass() const
{
    return TcxCustomCheckBoxViewData::StaticClass();
}

// The display texts start as the localized strings, and the StoresDisplay* checks compare against
// those same strings. Texts left at their defaults are therefore never streamed.
TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties(TPersistent* owner)
    : TcxCustomEditProperties(owner),
      m_displayChecked(LoadLocalizedString(cxSEditCheckBoxChecked)),
      m_displayGrayed(LoadLocalizedString(cxSEditCheckBoxGrayed)),
      m_displayUnchecked(LoadLocalizedString(cxSEditCheckBoxUnchecked))
{
}

TcxCustomCheckBoxProperties::~TcxCustomCheckBoxProperties() = default;

bool TcxCustomCheckBoxProperties::Loading() const
{
    // True only while the owning component is loading. While it is, the state value setters skip
    // their checks, since the other two values may not have been read yet.
    const TComponent* owner = FindOwningComponent(this);
    return owner && (owner->ComponentState() & csLoading);
}

void TcxCustomCheckBoxProperties::Assign(const TPersistent* source)
{
    // A source that is not check box properties is handed to the base Assign alone.
    const auto* other = dynamic_cast<const TcxCustomCheckBoxProperties*>(source);
    if (!other) return TcxCustomEditProperties::Assign(source);
    // The setters run between LockChanges and UnlockChanges, and the scope guard unlocks even if a
    // setter throws.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomEditProperties::Assign(source);
    SetAllowGrayed(other->AllowGrayed());
    SetDisplayChecked(other->DisplayChecked());
    SetDisplayGrayed(other->DisplayGrayed());
    SetDisplayUnchecked(other->DisplayUnchecked());
    SetFullFocusRect(other->FullFocusRect());
    SetGlyph(other->Glyph());
    SetGlyphCount(other->GlyphCount());
    SetMultiLine(other->MultiLine());
    SetNullStyle(other->NullStyle());
    SetUseAlignmentWhenInplace(other->UseAlignmentWhenInplace());
    // The three state values are assigned together so they are checked as a set. Swapping
    // true/false one at a time would fail: SetValueChecked(false) is refused while false is still
    // the unchecked value.
    AssignStateValues(other->ValueChecked(), other->ValueGrayed(), other->ValueUnchecked());
}

namespace {

// Returns whether the field actually changed, so each setter signals only on a real change.
template <class T>
bool Store(T& field, const T& value)
{
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

void TcxCustomCheckBoxProperties::SetAllowGrayed(bool value)
{
    if (Store(m_allowGrayed, value)) SignalChanged();
}

void TcxCustomCheckBoxProperties::SetCaption(const QString& value)
{
    // The assigned flag is set even when the caption is unchanged. HandlePropertiesChange copies
    // the caption to the control once and then clears the flag.
    m_captionAssigned = true;
    if (Store(m_caption, value)) SignalChanged();
}

void TcxCustomCheckBoxProperties::SetDisplayChecked(const QString& value)
{
    if (Store(m_displayChecked, value)) SignalChanged();
}

void TcxCustomCheckBoxProperties::SetDisplayGrayed(const QString& value)
{
    if (Store(m_displayGrayed, value)) SignalChanged();
}

void TcxCustomCheckBoxProperties::SetDisplayUnchecked(const QString& value)
{
    if (Store(m_displayUnchecked, value)) SignalChanged();
}

bool TcxCustomCheckBoxProperties::StoresDisplayChecked() const
{
    return m_displayChecked != LoadLocalizedString(cxSEditCheckBoxChecked);
}

bool TcxCustomCheckBoxProperties::StoresDisplayGrayed() const
{
    return m_displayGrayed != LoadLocalizedString(cxSEditCheckBoxGrayed);
}

bool TcxCustomCheckBoxProperties::StoresDisplayUnchecked() const
{
    return m_displayUnchecked != LoadLocalizedString(cxSEditCheckBoxUnchecked);
}

void TcxCustomCheckBoxProperties::SetFullFocusRect(bool value)
{
    if (Store(m_fullFocusRect, value)) SignalChanged();
}

TBitmap& TcxCustomCheckBoxProperties::GlyphBitmap()
{
    // The bitmap is created on first use. Its OnChange hook signals a change whenever the bitmap
    // is edited in place.
    if (!m_glyph) {
        m_glyph = std::make_unique<TBitmap>();
        m_glyph->OnChange = [this](TObject*) { SignalChanged(); };
    }
    return *m_glyph;
}

void TcxCustomCheckBoxProperties::SetGlyph(const TBitmap* value)
{
    // A null glyph drops the bitmap. Either way a change is signalled, even if the new bitmap
    // equals the old one.
    if (value)
        GlyphBitmap().Assign(value);
    else
        m_glyph.reset();
    SignalChanged();
}

void TcxCustomCheckBoxProperties::SetGlyphCount(int value)
{
    // A new glyph count signals a change only when a glyph exists.
    if (Store(m_glyphCount, value) && m_glyph) SignalChanged();
}

void TcxCustomCheckBoxProperties::SetMultiLine(bool value)
{
    if (Store(m_multiLine, value)) SignalChanged();
}

void TcxCustomCheckBoxProperties::SetNullStyle(TcxCheckBoxNullValueShowingStyle value)
{
    if (Store(m_nullStyle, value)) SignalChanged();
}

void TcxCustomCheckBoxProperties::SetUseAlignmentWhenInplace(bool value)
{
    if (Store(m_useAlignmentWhenInplace, value)) SignalChanged();
}

bool TcxCustomCheckBoxProperties::IsValueFree(const Variant& value) const
{
    // True when the value matches none of the three state values.
    return !VarSameTypeAndEqual(value, m_valueChecked) && !VarSameTypeAndEqual(value, m_valueGrayed) &&
           !VarSameTypeAndEqual(value, m_valueUnchecked);
}

void TcxCustomCheckBoxProperties::SetValueChecked(const Variant& value)
{
    // Outside loading, a null checked value, or one that is already any state's value (including
    // its own current one), is ignored without a signal.
    if (!Loading() && (value.IsNull() || !IsValueFree(value))) return;
    m_valueChecked = value;
    SignalChanged();
}

void TcxCustomCheckBoxProperties::SetValueGrayed(const Variant& value)
{
    // Unlike the other two, the grayed value may be null, which is its stored default.
    if (!Loading() && !IsValueFree(value)) return;
    m_valueGrayed = value;
    SignalChanged();
}

void TcxCustomCheckBoxProperties::SetValueUnchecked(const Variant& value)
{
    if (!Loading() && (value.IsNull() || !IsValueFree(value))) return;
    m_valueUnchecked = value;
    SignalChanged();
}

bool TcxCustomCheckBoxProperties::DifferentStateValues(const Variant& checked, const Variant& grayed,
                                                       const Variant& unchecked) const
{
    // Checked and unchecked must both be non-null, and all three values must differ pairwise.
    // Grayed on its own may be null.
    return !checked.IsNull() && !unchecked.IsNull() && !VarSameTypeAndEqual(checked, grayed) &&
           !VarSameTypeAndEqual(checked, unchecked) && !VarSameTypeAndEqual(grayed, unchecked);
}

void TcxCustomCheckBoxProperties::AssignStateValues(const Variant& checked, const Variant& grayed,
                                                    const Variant& unchecked)
{
    if (!DifferentStateValues(checked, grayed, unchecked)) return;
    m_valueChecked = checked;
    m_valueGrayed = grayed;
    m_valueUnchecked = unchecked;
    SignalChanged();
}

TcxCheckBoxState TcxCustomCheckBoxProperties::CheckStateOfValue(const Variant& value) const
{
    // A value matching neither checked nor unchecked reads as grayed, and this includes null and
    // unknown values.
    if (VarSameTypeAndEqual(value, m_valueChecked)) return cbsChecked;
    if (VarSameTypeAndEqual(value, m_valueUnchecked)) return cbsUnchecked;
    return cbsGrayed;
}

// The state arrives as an int, because callers pass display values. A number outside the three
// states gives null.
Variant TcxCustomCheckBoxProperties::ValueOfCheckState(int state) const
{
    switch (state) {
    case cbsUnchecked: return m_valueUnchecked;
    case cbsChecked: return m_valueChecked;
    case cbsGrayed: return m_valueGrayed;
    default: return Variant::Null();
    }
}

bool TcxCustomCheckBoxProperties::AcceptsEditValue(const Variant& value, bool focused) const
{
    // Only values equal to one of the three state values are accepted, on top of the base checks.
    return TcxCustomEditProperties::AcceptsEditValue(value, focused) && !IsValueFree(value);
}

void TcxCustomCheckBoxProperties::EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool) const
{
    // The display value is the check state stored as an int, and SetState and PutFilterValue rely
    // on this.
    displayValue = Variant(int(CheckStateOfValue(editValue)));
}

bool TcxCustomCheckBoxProperties::ValuesAreEqual(const Variant& a, const Variant& b) const
{
    // Values are equal when they map to the same state, so two different unknown values both count
    // as grayed and compare equal.
    return CheckStateOfValue(a) == CheckStateOfValue(b);
}

void TcxCustomCheckBoxProperties::DisplayTextOfValue(const Variant& value, QString& text, bool) const
{
    switch (CheckStateOfValue(value)) {
    case cbsChecked: text = m_displayChecked; break;
    case cbsUnchecked: text = m_displayUnchecked; break;
    default: text = m_displayGrayed; break;
    }
}

unsigned TcxCustomCheckBoxProperties::FeatureFlags() const { return TcxCustomEditProperties::FeatureFlags() | 4u; }

// ---- the control ----------------------------------------------------------------------------

TcxCustomCheckBox::TcxCustomCheckBox(QWidget* parent, bool inPlace) : TcxCustomEdit(parent, inPlace) {}

// Double clicks are switched off and the default width is 121. The first edit value is the
// unchecked value, stored under the click lock.
void TcxCustomCheckBox::InitializeEdit()
{
    TcxCustomEdit::InitializeEdit();
    SetControlStyle(ControlStyle() & ~csDoubleClicks);
    SetBounds(Left(), Top(), 121, Height());
    ChangeClickLock(true);
    const auto unlock = qScopeGuard([this] { ChangeClickLock(false); });
    // This calls the base StoreEditValue directly and skips this class's override, which would
    // otherwise fire Click, ContentChanged and LookChanged.
    TcxCustomEdit::StoreEditValue(ActiveProperties().ValueUnchecked(), false);
}

TcxCheckBoxState TcxCustomCheckBox::State() const { return ActiveProperties().CheckStateOfValue(EditValue()); }

void TcxCustomCheckBox::SetState(TcxCheckBoxState value)
{
    // During streaming, and outside Loaded, the state is only recorded; Loaded applies it later.
    // m_loading lets Loaded's own SetState calls go through.
    if (InLoadingState() && !m_loading) {
        m_loadingStateAssigned = true;
        m_loadingState = value;
        return;
    }
    if (value == State()) return;
    Variant editValue;
    // The state becomes an edit value through the display-value conversion, which is
    // ValueOfCheckState.
    DisplayValueToEditValue(Variant(int(value)), editValue, false);
    ChangeEditValue(editValue);
}

void TcxCustomCheckBox::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool)
{
    editValue = ActiveProperties().ValueOfCheckState(displayValue.ToInt());
}

void TcxCustomCheckBox::Toggle()
{
    // The cycle runs checked → unchecked, grayed → checked, and unchecked or anything else →
    // grayed when AllowGrayed is set, otherwise → checked. With AllowGrayed, an unchecked box
    // steps to grayed, then checked, then unchecked.
    if (!TryBeginEditing()) return;
    {
        LockChangeEvents(true);
        const auto unlock = qScopeGuard([this] { LockChangeEvents(false); });
        // The user's toggle: Escape comes back to the state the box had before it.
        const auto action = EditSession().UserAction();
        switch (State()) {
        case cbsChecked: SetState(cbsUnchecked); break;
        case cbsGrayed: SetState(cbsChecked); break;
        default: SetState(ActiveProperties().AllowGrayed() ? cbsGrayed : cbsChecked); break;
        }
        HandleContentChange();
    }
    // Once change events are unlocked, an ImmediatePost box posts its value, provided it needs
    // posting and passes validation.
    if (ActiveProperties().ImmediatePost() && NeedsPosting() && ValidateEditContent(true)) PostEditValue(false);
}

void TcxCustomCheckBox::StoreEditValue(const Variant& value, bool notify)
{
    // Click and ContentChanged fire only when the check state changes. Storing another value that
    // also maps to grayed fires neither, but the look is refreshed every time.
    const TcxCheckBoxState before = State();
    TcxCustomEdit::StoreEditValue(value, notify);
    if (State() != before) {
        Click();
        ContentChanged();
    }
    LookChanged();
}

void TcxCustomCheckBox::HandlePropertiesChange(TcxCustomEditProperties* properties)
{
    TcxCustomCheckBoxProperties& own = Properties();
    // A caption set on the properties moves onto the control once. The flag is then cleared, so
    // later property changes leave the control's caption alone.
    if (own.CaptionAssigned()) {
        SetCaption(own.Caption());
        own.ClearCaptionAssigned();
    }
    TcxCustomEdit::HandlePropertiesChange(properties);
    LookChanged();
}

void TcxCustomCheckBox::Loaded()
{
    // With m_loading set, SetState applies immediately instead of recording. The guard releases
    // the locks in reverse order and clears m_loading even if loading throws.
    m_loading = true;
    LockChangeEvents(true, true);
    ChangeClickLock(true);
    const auto done = qScopeGuard([this] {
        ChangeClickLock(false);
        LockChangeEvents(false);
        m_loading = false;
    });
    TcxCustomEdit::Loaded();
    // A state read from the stream wins. Without one, a box that is not data-linked starts
    // unchecked, while a data-linked box keeps its value.
    if (m_loadingStateAssigned)
        SetState(m_loadingState);
    else if (!IsDataLinked())
        SetState(cbsUnchecked);
    m_loadingStateAssigned = false;
}

// ---- action ---------------------------------------------------------------------------------

std::unique_ptr<platform::TControlActionLink> TcxCustomCheckBox::CreateActionLink()
{
    return std::make_unique<TcxCheckBoxActionLink>(this);
}

void TcxCustomCheckBox::ActionChange(TObject* sender, bool checkDefaults)
{
    TcxCustomEdit::ActionChange(sender, checkDefaults);
    // A State read from a stream wins over the action until Loaded applies it.
    if (InLoadingState() && !m_loading && m_loadingStateAssigned) return;
    const auto* action = dynamic_cast<const platform::TCustomAction*>(sender);
    auto* link = dynamic_cast<TcxCheckBoxActionLink*>(ActionLink());
    // The action's Checked is written quietly unless checkDefaults is set and the box is already
    // checked.
    if (action && link && (!checkDefaults || !Checked())) link->WriteCheckedQuietly(action->Checked());
}

bool TcxCheckBoxActionLink::IsCheckedLinked() const
{
    // Beyond the base test, the link also requires the box not to be grayed and its Checked to
    // match the action's.
    return platform::TWinControlActionLink::IsCheckedLinked() && m_checkBox->State() != cbsGrayed &&
           m_checkBox->Checked() == CustomAction()->Checked();
}

void TcxCheckBoxActionLink::SetChecked(const bool& value)
{
    if (IsCheckedLinked()) WriteCheckedQuietly(value);
}

void TcxCheckBoxActionLink::WriteCheckedQuietly(bool value)
{
    // SetChecked runs under the click lock and the change-event lock. The guard releases them in
    // the opposite order.
    m_checkBox->ChangeClickLock(true);
    m_checkBox->LockChangeEvents(true);
    const auto unlock = qScopeGuard([this] {
        m_checkBox->LockChangeEvents(false, false);
        m_checkBox->ChangeClickLock(false);
    });
    m_checkBox->SetChecked(value);
}

// ---- keys and mouse -------------------------------------------------------------------------

void TcxCustomCheckBox::SetButtonState(TcxCheckButtonState state)
{
    // The look is invalidated only when the button state really changes.
    if (state == m_buttonState) return;
    m_buttonState = state;
    LookChanged();
}

void TcxCustomCheckBox::HandleKeyDown(std::uint16_t& key, TShiftState shift)
{
    // In a host the character toggles (HandleKeyPress); the key must reach it.
    if (key == VK_SPACE && !shift && !IsInplace() && m_buttonState < cxcbsPressed) {
        // A stand-alone box goes pressed on Space down and swallows the key. The toggle waits for
        // the key up.
        m_keyboardPressed = true;
        SetButtonState(cxcbsPressed);
        key = 0;
        return;
    }
    TcxCustomEdit::HandleKeyDown(key, shift);
}

void TcxCustomCheckBox::HandleKeyPress(QChar& key)
{
    if (key == QLatin1Char(' ')) {
        // In a host the key press itself toggles; stand-alone the release does.
        if (IsInplace() && m_buttonState < cxcbsPressed) Toggle();
        // The Space character is always swallowed, whether or not it toggled the box.
        key = QChar();
        return;
    }
    TcxCustomEdit::HandleKeyPress(key);
}

void TcxCustomCheckBox::HandleKeyUp(std::uint16_t& key, TShiftState shift)
{
    // Space up toggles only when this box's own key down started the press.
    if (key == VK_SPACE && m_keyboardPressed) {
        m_keyboardPressed = false;
        SetButtonState(cxcbsNormal);
        Toggle();
        key = 0;
        return;
    }
    TcxCustomEdit::HandleKeyUp(key, shift);
}

void TcxCustomCheckBox::DoExit()
{
    // A Space held while the focus leaves never toggles.
    m_keyboardPressed = false;
    m_mousePressed = false;
    if (m_buttonState == cxcbsPressed) SetButtonState(cxcbsNormal);
    TcxCustomEdit::DoExit();
}

TcxCheckButtonState TcxCustomCheckBox::MouseButtonState(TShiftState shift, int x, int y) const
{
    // A keyboard press keeps the check pressed wherever the mouse is. Outside the client area the
    // state is normal; with no button held it is hot. Pressed needs the left button held and a
    // press that began here. MouseButtonState(0,-1,-1) returns normal unless the box is disabled
    // or a keyboard press is active.
    if (!Enabled()) return cxcbsDisabled;
    if (m_keyboardPressed) return cxcbsPressed;
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return cxcbsNormal;
    if (!(shift & (ssLeft | ssRight | ssMiddle))) return cxcbsHot;
    return m_mousePressed && (shift & ssLeft) ? cxcbsPressed : cxcbsNormal;
}

void TcxCustomCheckBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TcxCustomEdit::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft || IsBeingDestroyed()) return;
    m_mousePressed = true;
    // ssLeft is added because the shift state passed with the press may not yet include the button
    // just pressed.
    SetButtonState(MouseButtonState(shift | ssLeft, x, y));
}

void TcxCustomCheckBox::MouseMove(TShiftState shift, int x, int y)
{
    TcxCustomEdit::MouseMove(shift, x, y);
    SetButtonState(MouseButtonState(shift, x, y));
}

void TcxCustomCheckBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // Whether this release completes a press is decided before m_mousePressed is cleared and the
    // state is recalculated.
    const bool releasedOverPress = button == TMouseButton::mbLeft && m_buttonState == cxcbsPressed && m_mousePressed;
    if (button == TMouseButton::mbLeft) m_mousePressed = false;
    TcxCustomEdit::MouseUp(button, shift, x, y);
    // With ssLeft removed, a release inside the box gives hot and a release outside gives normal.
    // Only hot toggles, so releasing outside cancels the click.
    SetButtonState(MouseButtonState(shift & ~ssLeft, x, y));
    // The release over the pressed check toggles it (the platform's click does not).
    if (releasedOverPress && m_buttonState == cxcbsHot) Toggle();
}

void TcxCustomCheckBox::TrackedMouseLeft()
{
    TcxCustomEdit::TrackedMouseLeft();
    // While the button is held, leaving keeps the current state, so returning over the box can
    // still toggle it.
    if (!m_mousePressed) SetButtonState(MouseButtonState(0, -1, -1));
}

void TcxCustomCheckBox::HandleEnabledChange()
{
    TcxCustomEdit::HandleEnabledChange();
    // The button state is reset to match enabled, with no comparison to the old value, and the
    // look is marked stale.
    m_buttonState = Enabled() ? cxcbsNormal : cxcbsDisabled;
    LookChanged();
}

void TcxCustomCheckBox::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_LBUTTONUP:
        // Clearing csClicked before the base handles the release stops the platform from producing
        // its own click.
        SetControlState(ControlState() & ~csClicked);
        break;
    case CM_DIALOGCHAR:
        // An accepted accelerator is consumed, and it toggles the box only when the box has focus.
        if (AcceptAccelerator(*this, message, [this] {
                if (Focused() || IsFocused()) Toggle();
            }))
            return;
        break;
    case CM_MOUSELEAVE:
        TcxCustomEdit::WndProc(message);
        // After a mouse leave, the state resets only if no press is in progress and the control
        // left is this one.
        if (!m_mousePressed && CrossedControl(message) == this) SetButtonState(MouseButtonState(0, -1, -1));
        return;
    default: break;
    }
    TcxCustomEdit::WndProc(message);
    // These messages change the caption, font, colours, enabled state, focus or size, so the check
    // is laid out again before the next paint.
    switch (message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_PARENTCOLORCHANGED:
    case CM_PARENTFONTCHANGED:
    case CM_ENABLEDCHANGED:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SIZE: LookChanged(); break;
    default: break;
    }
}

QChar TcxCustomCheckBox::Accelerator() const { return AcceleratorOf(Caption()); }

// ---- layout and painting --------------------------------------------------------------------

void TcxCustomCheckBox::LookChanged()
{
    // Only marks the look stale and invalidates. CheckViewInfo does the recalculation when the box
    // is next painted or asked for a rectangle.
    m_lookChanged = true;
    Invalidate();
}

bool TcxCustomCheckBox::RecalculateAndRepaint(const TPoint& p, int button, TShiftState shift, bool fromMouse)
{
    const bool result = TcxCustomEdit::RecalculateAndRepaint(p, button, shift, fromMouse);
    // A full recalculation has just refreshed the view info, so the stale flag can be cleared.
    m_lookChanged = false;
    return result;
}

TcxCustomCheckBoxViewInfo& TcxCustomCheckBox::CheckViewInfo()
{
    // A repaint of an unchanged box paints the view info as it is; what the box itself changes
    // (state, button state, caption, focus, size) is calculated again first, where the mouse is:
    // the hot style holds while it rests on the box.
    EnsureViewInfoReady();
    // Recalculation uses the current cursor position and shift state, with no button value, and is
    // not flagged as a mouse event.
    if (m_lookChanged) {
        std::unique_ptr<TcxCustomEditViewData> viewData = CreateViewData();
        viewData->Calculate(Canvas(), {0, 0, Width(), Height()}, CursorPoint(), 0, CurrentShiftState(), EditViewInfo(),
                            false);
        m_lookChanged = false;
    }
    return static_cast<TcxCustomCheckBoxViewInfo&>(EditViewInfo());
}

// Both rectangles recalculate first if the look is stale.
TRect TcxCustomCheckBox::CheckRect() { return CheckViewInfo().CheckRect; }
TRect TcxCustomCheckBox::CaptionRect() { return CheckViewInfo().TextRect; }

void TcxCustomCheckBox::Paint() { CheckViewInfo().PaintTo(Canvas()); }

// ---- filter fields --------------------------------------------------------------------------

QStringList TcxFilterCheckBoxHelper::TClass::FilterItems(const TcxCustomEditProperties& source) const
{
    // The filter list is checked, then unchecked. FilterValueAndText and PutFilterValue read item
    // index 0 as checked and 1 as unchecked.
    const auto* check = dynamic_cast<const TcxCustomCheckBoxProperties*>(&source);
    if (!check) return {};
    QString checked, unchecked;
    check->DisplayTextOfValue(check->ValueChecked(), checked, true);
    check->DisplayTextOfValue(check->ValueUnchecked(), unchecked, true);
    return {checked, unchecked};
}

void TcxFilterCheckBoxHelper::TClass::FilterValueAndText(TcxCustomEdit& edit, const TcxCustomEditProperties& properties,
                                                         Variant& value, QString& text) const
{
    const auto* combo = dynamic_cast<const TcxCustomTextEdit*>(&edit);
    const auto* check = dynamic_cast<const TcxCustomCheckBoxProperties*>(&properties);
    const int index = combo ? combo->ItemIndex() : -1;
    // Anything other than index 0 or 1, or properties of another type, clears both the value and
    // the text.
    if (!check || index < 0 || index > 1) {
        value = Variant::Null();
        text.clear();
        return;
    }
    value = index == 0 ? check->ValueChecked() : check->ValueUnchecked();
    check->DisplayTextOfValue(value, text, true);
}

void TcxFilterCheckBoxHelper::TClass::PutFilterValue(TcxCustomEdit& edit, const TcxCustomEditProperties& properties,
                                                     const Variant& value) const
{
    auto* combo = dynamic_cast<TcxCustomTextEdit*>(&edit);
    const auto* check = dynamic_cast<const TcxCustomCheckBoxProperties*>(&properties);
    if (!combo || !check) return;
    Variant display;
    check->EditValueToDisplayValue(value, display, edit.EditFocused());
    // The display value is the state.
    switch (display.ToInt()) {
    // A grayed state has no filter item, so it clears the selection.
    case cbsChecked: combo->SetItemIndex(0); break;
    case cbsUnchecked: combo->SetItemIndex(1); break;
    default: combo->SetItemIndex(-1); break;
    }
}

platform::TUnitInitialization cxCheckBoxUnit()
{
    // The startup step registers the properties with their filter helper and builds the check mark
    // mask. The shutdown step undoes both in the same order.
    return {"cxCheckBox",
            [] {
                RegisterEditorUnit(TcxCheckBoxProperties::StaticClass(), scxSEditRepositoryCheckBoxItem,
                                   TcxFilterCheckBoxHelper::StaticClass());
                BuildCheckMarkMask();
            },
            [] {
                UnregisterEditorUnit(TcxCheckBoxProperties::StaticClass(), TcxFilterCheckBoxHelper::StaticClass());
                FreeCheckMarkMask();
            }};
}


void TcxCustomCheckBoxProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomCheckBoxProperties;
    TcxCustomEditProperties::DefineProperties(filer);
    // These are the stored defaults: no grayed state, GlyphCount 6, ValueChecked true,
    // ValueUnchecked false and ValueGrayed null. State values are read through the setters while
    // Loading() is true, so their checks do not reject them.
    TcxStoredSettings<P>(filer, *this)
        .Add("AllowGrayed", &P::AllowGrayed, &P::SetAllowGrayed, false)
        .Add("FullFocusRect", &P::FullFocusRect, &P::SetFullFocusRect, false)
        .Add("GlyphCount", &P::GlyphCount, &P::SetGlyphCount, 6)
        .Add("MultiLine", &P::MultiLine, &P::SetMultiLine, false)
        .AddEnum("NullStyle", &P::NullStyle, &P::SetNullStyle, nssGrayedChecked, nssGrayedChecked)
        .Add("UseAlignmentWhenInplace", &P::UseAlignmentWhenInplace, &P::SetUseAlignmentWhenInplace, false)
        .Add("ValueChecked", &P::ValueChecked, &P::SetValueChecked, Variant(true))
        .Add("ValueGrayed", &P::ValueGrayed, &P::SetValueGrayed, Variant::Null())
        .Add("ValueUnchecked", &P::ValueUnchecked, &P::SetValueUnchecked, Variant(false));
    // Each display text is written only when it differs from its localized default.
    DefineString(filer, "DisplayChecked", DisplayChecked(), StoresDisplayChecked(),
                 [this](const QString& v) { SetDisplayChecked(v); });
    DefineString(filer, "DisplayGrayed", DisplayGrayed(), StoresDisplayGrayed(), [this](const QString& v) { SetDisplayGrayed(v); });
    DefineString(filer, "DisplayUnchecked", DisplayUnchecked(), StoresDisplayUnchecked(),
                 [this](const QString& v) { SetDisplayUnchecked(v); });
    DefineBitmap(filer, "Glyph", Glyph(), [this](const platform::TBitmap* glyph) { SetGlyph(glyph); });
    // Older streams carry the caption here; it is read, never written.
    DefineString(filer, "Caption", Caption(), false, [this](const QString& v) { SetCaption(v); });
}


void TcxCaptionItem::DefineProperties(platform::TFiler& filer)
{
    using I = TcxCaptionItem;
    // A caption item streams its caption, default empty, and its tag, default 0.
    TcxStoredSettings<I>(filer, *this).Add("Caption", &I::Caption, &I::SetCaption, QString()).Add("Tag", &I::Tag, &I::SetTag, 0);
}

}  // namespace cx
