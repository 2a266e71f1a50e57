// The check glyph: its size, inset and strip cell, the check mark cut from the painter's own
// boxes, and the painting of a check in every look.
#include "controls/editors/cxCheckBox.h"

#include "controls/core/cxContainer.h"
#include "controls/core/dxThemeConsts.h"
#include "controls/core/dxUxTheme.h"
#include "controls/edit/cxEditPaintUtils.h"

#include <algorithm>
#include <vector>

namespace cx {

using namespace platform;

namespace {
// Moves every side inward by n, so {0, 0, 13, 13} shrunk by 2 becomes {2, 2, 11, 11}.
TRect Shrunk(TRect r, int n) { return InflateRect(r, -n, -n); }
}  // namespace

// Any state not listed, including cxcbsNormal, maps to the painter's normal state.
TcxButtonState PainterButtonStateOfCheck(TcxCheckButtonState state)
{
    switch (state) {
    case cxcbsHot: return cxbsHot;
    case cxcbsPressed: return cxbsPressed;
    case cxcbsDisabled: return cxbsDisabled;
    default: return cxbsNormal;
    }
}

// Four button states per check state, counted from 1: check state 1 with pressed (2) gives 1 * 4 +
// 2 + 1 = 7.
int CheckThemeStateId(TcxCheckBoxState checkState, TcxCheckButtonState buttonState)
{
    return int(checkState) * 4 + int(buttonState) + 1;
}

bool CheckGlyphUsable(const TBitmap* glyph, int glyphCount)
{
    return glyph && !glyph->Empty() && glyphCount > 0;
}

// A strip's cell width is its width divided by the cell count, so 78 pixels in 6 cells gives 13;
// any remainder is dropped.
TSize CheckGlyphSize(bool nativeStyle, const TBitmap* glyph, int glyphCount)
{
    if (CheckGlyphUsable(glyph, glyphCount)) return {glyph->Width() / glyphCount, glyph->Height()};
    // Native style counts only when the button theme applies; otherwise the custom painter's size
    // is used.
    if (NativeThemeApplies(nativeStyle, totButton)) return TcxWinXPLookAndFeelPainter::Instance()->CheckBoxDimensions();
    return TcxCustomLookAndFeelPainter::Instance()->CheckBoxDimensions();
}

int CheckGlyphInset(TcxEditBorderStyle borderStyle, bool nativeStyle, bool hasGlyph)
{
    if (nativeStyle || hasGlyph) return 0;
    // A border 1 pixel wide leaves an inset of 1; a border of 2 or more leaves 0 through the max.
    return std::max(0, 2 - BorderWidthForStyle(borderStyle));
}

int CheckGlyphImageIndex(TcxCheckBoxState checkState, TcxCheckButtonState buttonState, bool supportsGrayed,
                         int glyphCount)
{
    // With zero or one cell every state uses cell 0, and the clamp below never gets an upper bound
    // under 0.
    if (glyphCount <= 1) return 0;
    // A group has three cells when grayed is supported, the count divides by 3 or the count is
    // odd; otherwise it has two.
    const int group = supportsGrayed || glyphCount % 3 == 0 || glyphCount % 2 == 1 ? 3 : 2;
    int index = int(checkState);
    if (buttonState == cxcbsPressed) index += group;
    // With 2 cells and a group of 2, checked and pressed gives 1 + 2 = 3, which wraps to 1; an
    // index below the group size is left for the clamp.
    if (index >= glyphCount && index >= group) index %= group;
    // A strip shorter than one group has no cell for every state: its last cell stands in.
    return std::clamp(index, 0, glyphCount - 1);
}

// ---- the check mark -------------------------------------------------------------------------

namespace {

// The mark's pixels as runs of one row, relative to the check box's corner.
struct TMarkRun {
    // Left is the first marked column and right the first unmarked one after it.
    int y, left, right;
};

// Only set once the runs are built, so an empty slot tells readers to build both.
std::unique_ptr<TBitmap>& MarkMaskSlot()
{
    static std::unique_ptr<TBitmap> mask;
    return mask;
}

std::vector<TMarkRun>& MarkRuns()
{
    static std::vector<TMarkRun> runs;
    return runs;
}

}  // namespace

// Black where the painter's checked box differs from its unchecked box.
void BuildCheckMarkMask()
{
    // Both boxes and the mask share one size, so their pixels line up one for one.
    const TSize size = TcxCustomLookAndFeelPainter::Instance()->CheckBoxDimensions();
    auto draw = [&size](TcxCheckBoxState state) {
        auto bitmap = std::make_unique<TBitmap>(size.cx, size.cy, TPixelFormat::pf32bit);
        TcxCanvas canvas(&bitmap->Canvas());
        TcxStandardLookAndFeelPainter::Instance()->PaintCheckBox(canvas, {0, 0, size.cx, size.cy}, cxbsNormal, state);
        return bitmap;
    };
    const std::unique_ptr<TBitmap> unchecked = draw(cbsUnchecked), checked = draw(cbsChecked);
    auto mask = std::make_unique<TBitmap>(size.cx, size.cy, TPixelFormat::pf32bit);
    std::vector<TMarkRun>& runs = MarkRuns();
    runs.clear();
    for (int y = 0; y < size.cy; ++y) {
        int runStart = -1;
        // The extra step at x == size.cx counts as unmarked and closes a run that reaches the
        // right edge.
        for (int x = 0; x <= size.cx; ++x) {
            const bool mark = x < size.cx && checked->Canvas().Pixel(x, y) != unchecked->Canvas().Pixel(x, y);
            if (x < size.cx) mask->Canvas().SetPixel(x, y, mark ? clBlack : clWhite);
            if (mark && runStart < 0) runStart = x;
            if (!mark && runStart >= 0) {
                runs.push_back({y, runStart, x});
                runStart = -1;
            }
        }
    }
    // Stored last, after the runs are complete, because PaintCheckMark only checks this slot
    // before reading the runs.
    MarkMaskSlot() = std::move(mask);
}

void FreeCheckMarkMask()
{
    // Freed together with the runs, so the next use builds both again.
    MarkMaskSlot().reset();
    MarkRuns().clear();
}

namespace {

// The brush colour where the mask is black, the destination where it is white; only inside
// the interior. The mask's corner is the interior's moved out by 2.
void PaintCheckMark(TcxCanvas& canvas, const TRect& interior, TColor color)
{
    if (!MarkMaskSlot()) BuildCheckMarkMask();
    // The interior is the check rectangle shrunk by 2, so this is that rectangle's own corner,
    // where the runs were measured.
    const int x0 = interior.Left - 2, y0 = interior.Top - 2;
    for (const TMarkRun& run : MarkRuns()) {
        const int y = y0 + run.y;
        if (y < interior.Top || y >= interior.Bottom) continue;
        // Each run is cut to the interior; a run lying wholly outside it is skipped by the left <
        // right test.
        const int left = std::max(x0 + run.left, interior.Left), right = std::min(x0 + run.right, interior.Right);
        if (left < right) FillRectWithColor(canvas, {left, y, right, y + 1}, color);
    }
}

void PaintCheckImageFromGlyph(TcxCanvas& canvas, const TRect& r, const TcxCheckGlyphParams& p)
{
    const int cellWidth = p.Glyph->Width() / p.GlyphCount;
    const int index = CheckGlyphImageIndex(p.CheckState, p.ButtonState, p.SupportsGrayed, p.GlyphCount);
    TBitmap work(r.Width(), r.Height(), TPixelFormat::pf32bit);
    // Centres the cell vertically: a strip 15 pixels high in a 13-pixel rectangle starts copying
    // at row 1.
    const int sourceTop = (p.Glyph->Height() - r.Height()) / 2;
    work.Canvas().CopyRect({0, 0, r.Width(), r.Height()}, const_cast<TBitmap*>(p.Glyph)->Canvas(),
                           Bounds(index * cellWidth, sourceTop, r.Width(), r.Height()));
    // The copied cell keeps the strip's transparent colour, so only the glyph's own pixels cover
    // the background.
    work.SetTransparentColor(p.Glyph->TransparentColor());
    work.SetTransparent(true);
    // The last argument is true unless the check is disabled.
    PaintGlyphOnCanvas(canvas, r.Left, r.Top, work, p.BackgroundColor, p.ButtonState != cxcbsDisabled);
}

// On return r is the rectangle inside the inset and the frame.
void PaintCheckFrame(TcxCanvas& canvas, TRect& r, const TcxCheckGlyphParams& p)
{
    // Measured as for a frame drawn without native style or a glyph, which is the only case that
    // reaches here.
    const int inset = CheckGlyphInset(p.BorderStyle, false, false);
    // The inset ring is filled with the background colour only when a background is drawn.
    if (p.DrawBackground && inset > 0) canvas.DrawFrameSides(r, p.BackgroundColor, false, cxBordersAll, inset);
    r = Shrunk(r, inset);
    switch (p.BorderStyle) {
    case ebsSingle: canvas.DrawFrameSides(r, p.BorderColor); break;
    case ebsThick: canvas.DrawFrameSides(r, p.BorderColor, false, cxBordersAll, 2); break;
    case ebsFlat:
        canvas.DrawEdgeFrame(r, true, true);
        r = Shrunk(r, 1);
        canvas.DrawFrameSides(r, clBtnFace);
        break;
    case ebs3D:
        canvas.DrawEdgeFrame(r, true, true);
        r = Shrunk(r, 1);
        canvas.DrawTwoColorFrame(r, cl3DDkShadow, cl3DLight);
        break;
    case ebsUltraFlat:
    case ebsOffice11: {
        const bool office11 = p.BorderStyle == ebsOffice11;
        TColor color = clBtnShadow;
        // Office11 uses the text colour when normal, unfocused and not designing. Hot, pressed,
        // focused-normal, or designing while enabled use the active colour. Anything else, such as
        // disabled, keeps the shadow colour.
        if (office11 && p.ButtonState == cxcbsNormal && !p.Designing && !p.Focused)
            color = clBtnText;
        else if (p.ButtonState == cxcbsHot || p.ButtonState == cxcbsPressed ||
                 (p.Designing && p.ButtonState != cxcbsDisabled) || (p.ButtonState == cxcbsNormal && p.Focused))
            color = ActiveBorderColor(office11);
        canvas.DrawFrameSides(r, color);
        break;
    }
    default: break;
    }
}

void PaintFlatCheckContent(TcxCanvas& canvas, const TRect& interior, const TcxCheckGlyphParams& p)
{
    // A grayed value shown as inactive gets the face colour in the normal state.
    const bool grayedInactive = p.CheckState == cbsGrayed && p.NullStyle == nssInactive;
    FillRectWithColor(canvas, interior, CheckContentColor(p.ButtonState, grayedInactive, p.BorderStyle == ebsOffice11));
    // A grayed value carries the mark only with nssGrayedChecked.
    const bool marked = p.CheckState == cbsChecked || (p.CheckState == cbsGrayed && p.NullStyle == nssGrayedChecked);
    if (!marked) return;
    // The mark is drawn in the shadow colour when disabled or grayed.
    const bool plain = p.ButtonState != cxcbsDisabled && p.CheckState != cbsGrayed;
    PaintCheckMark(canvas, interior, plain ? clBtnText : clBtnShadow);
}

// The system look: a face by state and a mark in the text colour, greyed for the third state.
void PaintSystemCheckContent(TcxCanvas& canvas, const TRect& interior, const TcxCheckGlyphParams& p)
{
    const bool disabled = p.ButtonState == cxcbsDisabled;
    const bool pressed = p.ButtonState == cxcbsPressed;
    const bool grayed = p.CheckState == cbsGrayed;
    const bool marked = p.CheckState == cbsChecked || (grayed && p.NullStyle == nssGrayedChecked);
    const bool inactive = grayed && p.NullStyle == nssInactive;
    // The face turns to the button-face colour when disabled, pressed, grayed and shown inactive,
    // or grayed and marked.
    const bool faded = disabled || pressed || inactive || (grayed && marked);
    FillRectWithColor(canvas, interior, faded ? clBtnFace : clWindow);
    if (marked) PaintCheckMark(canvas, interior, disabled || grayed ? clBtnShadow : clBtnText);
}

}  // namespace

const TBitmap& CheckMarkMask()
{
    // Built on first use when the unit has not built it yet.
    if (!MarkMaskSlot()) BuildCheckMarkMask();
    return *MarkMaskSlot();
}

TColor CheckContentColor(TcxCheckButtonState buttonState, bool grayedInactive, bool office11)
{
    switch (buttonState) {
    case cxcbsHot:
    case cxcbsPressed: return FlatButtonHighlightColor(buttonState == cxcbsPressed, office11);
    case cxcbsDisabled: return clBtnFace;
    // Normal shows the window colour, except for a grayed value shown as inactive.
    default: return grayedInactive ? clBtnFace : clWindow;
    }
}

void PaintCheckGlyph(TcxCanvas& canvas, const TRect& rect, const TcxCheckGlyphParams& params)
{
    // Works on a copy, so the adjustments below leave the caller's params untouched.
    TcxCheckGlyphParams p = params;
    if (!p.DrawBackground) p.BackgroundColor = clNone;
    // With nssUnchecked a grayed value is painted as unchecked by every path below, glyph and
    // theme included.
    if (p.CheckState == cbsGrayed && p.NullStyle == nssUnchecked) p.CheckState = cbsUnchecked;
    // A usable glyph strip takes precedence over native style and the frame.
    if (CheckGlyphUsable(p.Glyph, p.GlyphCount)) return PaintCheckImageFromGlyph(canvas, rect, p);
    if (p.NativeStyle) {
        // The theme's check-box part has a cell for every check state, the mixed one included.
        if (NativeThemeApplies(true, totButton)) {
            // The canvas is brought to its required state before its device context is handed to
            // the theme call.
            canvas.Canvas()->RequiredState();
            DrawThemePartBackground(AcquireTheme(totButton), *canvas.DeviceContext(), BP_CHECKBOX,
                                    CheckThemeStateId(p.CheckState, p.ButtonState), rect);
            return;
        }
        // Native style without an applicable theme falls back to the XP painter.
        TcxWinXPLookAndFeelPainter::Instance()->PaintCheckBox(canvas, rect, PainterButtonStateOfCheck(p.ButtonState),
                                                               p.CheckState);
        return;
    }
    TRect r = rect;
    PaintCheckFrame(canvas, r, p);
    // Inset and frame take two pixels together whatever the border style.
    const TRect interior = Shrunk(rect, 2);
    // The clip keeps the content inside the interior so it cannot cover the frame; it is popped
    // after the content is painted.
    canvas.PushClipRegion();
    canvas.IntersectClip(interior);
    if (p.BorderStyle == ebsUltraFlat || p.BorderStyle == ebsOffice11)
        PaintFlatCheckContent(canvas, interior, p);
    else
        PaintSystemCheckContent(canvas, interior, p);
    canvas.PopClipRegion();
}

}  // namespace cx
