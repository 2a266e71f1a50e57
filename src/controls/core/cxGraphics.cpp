/*
 * Wraps the platform canvas and its device context with drawing helpers for the control library.
 * These include region combination, translation of the library's text flags into device DrawText
 * flags, rectangle filling and framing, aligned text that is embossed when disabled or rotated
 * through an off-screen bitmap, and pixel-level bitmap rotation. Saved device contexts, object
 * states and clip regions sit on separate stacks. Each push pairs with a pop, and PopState also
 * pops the device context that PushState pushed. A shared screen canvas, a paint canvas and three
 * scratch bitmaps are created on first use. They are destroyed at unit finalization, after which
 * their accessors return null.
 */
#include "controls/core/cxGraphics.h"

#include "controls/core/dxCore.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>

namespace cx {

using namespace platform;

// ---- regions --------------------------------------------------------------------------------

namespace {

int RegionMode(TcxRegionOperation operation)
{
    // Any operation other than add, subtract and intersect, roSet included, replaces the region
    // outright.
    switch (operation) {
    case roAdd: return RGN_OR;
    case roSubtract: return RGN_DIFF;
    case roIntersect: return RGN_AND;
    default: return RGN_COPY;
    }
}

// Without a clip region the whole drawing plane counts as visible.
const QRegion kNoClip(0, 0, 30000, 30000);

}  // namespace

void TcxRegion::CombineWith(const TcxRegion& region, TcxRegionOperation operation)
{
    // The combined result becomes this region's handle; the argument region is only read.
    m_handle = CombineRgn(m_handle, region.m_handle, RegionMode(operation));
}

void TcxRegion::CombineWith(std::unique_ptr<TcxRegion> region, TcxRegionOperation operation)
{
    // A null argument leaves this region unchanged; the passed region is destroyed when the call
    // returns either way.
    if (region) CombineWith(*region, operation);
}

bool TcxRegion::SameAs(const TcxRegion* region) const { return region && SameAsHandle(region->m_handle); }

bool TcxRegion::SameAsHandle(const QRegion& handle) const
{
    // Any two empty regions count as the same.
    return (m_handle.isEmpty() && handle.isEmpty()) || m_handle == handle;
}

// ---- text flags -----------------------------------------------------------------------------

unsigned cxFlagsToDTFlags(unsigned flags)
{
    // Prefix processing is switched off unless cxShowPrefix asks for it.
    unsigned dt = (flags & cxShowPrefix) ? 0 : DT_NOPREFIX;
    if (flags & cxAlignRight) dt |= DT_RIGHT;
    if (flags & cxAlignHCenter) dt |= DT_CENTER;
    if (flags & cxAlignBottom) dt |= DT_BOTTOM;
    if (flags & cxAlignVCenter) dt |= DT_VCENTER;
    if (flags & cxSingleLine) dt |= DT_SINGLELINE;
    if (flags & cxDontClip) dt |= DT_NOCLIP;
    if (flags & cxExpandTabs) dt |= DT_EXPANDTABS;
    if (flags & cxWordBreak) {
        dt |= DT_WORDBREAK;
        // Word breaking uses edit-control mode unless cxDontBreakChars is given. Only in that case
        // can cxNoFullWidthCharBreak add its flag.
        if (!(flags & cxDontBreakChars))
            dt |= DT_EDITCONTROL;
        else if (flags & cxNoFullWidthCharBreak)
            dt |= DT_NOFULLWIDTHCHARBREAK;
    }
    if (flags & cxShowEndEllipsis) dt |= DT_END_ELLIPSIS;
    // cxDontPrint turns drawing into measuring: the device computes the rectangle instead of
    // painting.
    if (flags & cxDontPrint) dt |= DT_CALCRECT;
    if (flags & cxShowPathEllipsis) dt |= DT_PATH_ELLIPSIS;
    return dt;
}

// ---- canvas ---------------------------------------------------------------------------------

TcxCanvas::TcxCanvas(TCanvas* canvas) : m_canvas(canvas) {}
TcxCanvas::~TcxCanvas() = default;

void TcxCanvas::ApplyWindowOrigin(TPoint p)
{
    // The window origin moves by minus p. Example: origin (10, 5) and p = (3, 2) give (7, 3).
    const TPoint org = WindowOrigin();
    SetWindowOrigin({org.X - p.X, org.Y - p.Y});
}

void TcxCanvas::SetBrushColor(TColor color)
{
    if (Brush().Color() != color) Brush().SetColor(color);
}

// Orientation is kept in tenths of a degree, so 90 degrees is stored as 900.
void TcxCanvas::SetFontAngle(int degrees) { Font().SetOrientation(degrees * 10); }

void TcxCanvas::FillRectangle(const TRect& rect, const TBitmap* bitmap, bool exclude)
{
    // An empty rectangle fills nothing and is not excluded from the clip either.
    if (rect.IsEmpty()) return;
    if (!bitmap || bitmap->Empty()) {
        m_canvas->FillRect(rect);
    } else {
        // Tiles start at the logical origin.
        // Floor division: tiles left of or above the origin start at negative multiples of the size.
        const auto tileOf = [](int v, int size) { return v >= 0 ? v / size : -((-v + size - 1) / size); };
        const int w = bitmap->Width(), h = bitmap->Height();
        // Right and Bottom lie outside the rectangle, so the last tile is the one holding Right -
        // 1. Example with w = 8: Left 5 and Right 20 cover columns 0 to 2, because 19 / 8 = 2. For
        // tileOf, v = -1 and v = -8 both give -1, and v = -9 gives -2.
        const int lastColumn = tileOf(rect.Right - 1, w), lastRow = tileOf(rect.Bottom - 1, h);
        // The canvas's state is made ready before blitting straight to its device context.
        m_canvas->RequiredState();
        TBitmap& source = const_cast<TBitmap&>(*bitmap);
        for (int i = tileOf(rect.Left, w); i <= lastColumn; ++i) {
            for (int j = tileOf(rect.Top, h); j <= lastRow; ++j) {
                // Each tile is clipped to the rectangle. The source offset part.Left - i * w is
                // the clipped part's position inside the bitmap.
                const TRect part = IntersectRect(Bounds(i * w, j * h, w, h), rect);
                if (part.IsEmpty()) continue;
                BitBlt(*DeviceContext(), part.Left, part.Top, part.Width(), part.Height(), *source.Canvas().Handle(),
                       part.Left - i * w, part.Top - j * h, cmSrcCopy);
            }
        }
    }
    // The area is excluded only after it is filled, so later drawing on this canvas cannot paint
    // over it.
    if (exclude) ExcludeFromClip(rect);
}

void TcxCanvas::DrawImageListImage(TCustomImageList& images, int x, int y, int index, bool enabled)
{
    // An invalid index draws nothing.
    if (!ImageIndexValid(&images, index)) return;
    TDeviceContext& dc = *DeviceContext();
    const int saved = dc.SaveDC();
    // The guard restores the saved device context level however Draw leaves it, even if it throws.
    const auto restore = qScopeGuard([&dc, saved] { dc.RestoreDC(saved); });
    images.Draw(*m_canvas, x, y, index, enabled);
}

void TcxCanvas::FillRectangleWithColor(const TRect& rect, TColor color)
{
    // clNone draws nothing, and clDefault fills with the brush colour already set.
    if (color == clNone) return;
    if (color != clDefault) SetBrushColor(color);
    m_canvas->FillRect(rect);
}

void TcxCanvas::FrameAndFillRectangle(const TRect& rect, const TcxBrushRecord& brush, bool exclude, int lineWidth,
                                      TColor frameColor, unsigned sides)
{
    // The inside shrinks only on the framed sides. Example: rect (0, 0, 10, 10), line width 2 and
    // all sides give an inside of (2, 2, 8, 8).
    DrawFrameSides(rect, frameColor, exclude, sides, lineWidth);
    TRect inside = rect;
    if (sides & cxBorderLeft) inside.Left += lineWidth;
    if (sides & cxBorderTop) inside.Top += lineWidth;
    if (sides & cxBorderRight) inside.Right -= lineWidth;
    if (sides & cxBorderBottom) inside.Bottom -= lineWidth;
    SetBrushColor(brush.Color);
    FillRectangle(inside, brush.Bitmap, exclude);
}

void TcxCanvas::DrawFrameSides(const TRect& rect, TColor color, bool exclude, unsigned sides, int lineWidth)
{
    if (rect.IsEmpty()) return;
    if (color != clDefault) SetBrushColor(color);
    const TRect& r = rect;
    // Each strip is clamped to the rectangle, so a line wider than the rectangle fills the
    // rectangle and no more. The left and right strips run the full height and the top and bottom
    // strips the full width, so the corners are covered twice.
    if (sides & cxBorderLeft) FillRectangle({r.Left, r.Top, std::min(r.Left + lineWidth, r.Right), r.Bottom}, nullptr, exclude);
    if (sides & cxBorderRight) FillRectangle({std::max(r.Right - lineWidth, r.Left), r.Top, r.Right, r.Bottom}, nullptr, exclude);
    if (sides & cxBorderTop) FillRectangle({r.Left, r.Top, r.Right, std::min(r.Top + lineWidth, r.Bottom)}, nullptr, exclude);
    if (sides & cxBorderBottom) FillRectangle({r.Left, std::max(r.Bottom - lineWidth, r.Top), r.Right, r.Bottom}, nullptr, exclude);
}

void TcxCanvas::DrawTwoColorFrame(const TRect& rect, TColor leftTopColor, TColor rightBottomColor, int lineWidth,
                                  unsigned sides)
{
    const TRect& r = rect;
    // There is no clamping here. Right and bottom are drawn after left and top, so the top-right
    // and bottom-left corners end in rightBottomColor.
    if (sides & cxBorderLeft) FillRectangleWithColor({r.Left, r.Top, r.Left + lineWidth, r.Bottom}, leftTopColor);
    if (sides & cxBorderTop) FillRectangleWithColor({r.Left, r.Top, r.Right, r.Top + lineWidth}, leftTopColor);
    if (sides & cxBorderRight) FillRectangleWithColor({r.Right - lineWidth, r.Top, r.Right, r.Bottom}, rightBottomColor);
    if (sides & cxBorderBottom) FillRectangleWithColor({r.Left, r.Bottom - lineWidth, r.Right, r.Bottom}, rightBottomColor);
}

void TcxCanvas::DrawEdgeFrame(const TRect& rect, bool sunken, bool outer, unsigned sides)
{
    // Sunken puts the darker colour on the left and top and raised puts it on the right and
    // bottom. The outer and inner rings use different shade pairs so that two calls make a
    // two-pixel edge.
    if (outer)
        DrawTwoColorFrame(rect, sunken ? clBtnShadow : cl3DLight, sunken ? clBtnHighlight : cl3DDkShadow, 1, sides);
    else
        DrawTwoColorFrame(rect, sunken ? cl3DDkShadow : clBtnHighlight, sunken ? cl3DLight : clBtnShadow, 1, sides);
}

void TcxCanvas::DrawFocusRectangle(const TRect& rect)
{
    // Fixed colours are set so the focus rectangle does not depend on the brush and font colours
    // left on the canvas.
    Brush().SetColor(clWhite);
    Font().SetColor(clBlack);
    m_canvas->DrawFocusRect(rect);
}

void TcxCanvas::DrawTextOnce(const QString& text, TSize size, const TRect& rect, unsigned flags,
                             TcxRotationAngle rotation, bool enabled, TColor color)
{
    // Multi-line, rotated, prefixed or ellipsis text goes through the device's DrawText. Plain
    // single-line text is placed here from the measured size and written with ExtTextOut.
    const bool drawTextPath = !(flags & cxSingleLine) || rotation != raNone ||
                              (flags & (cxShowPrefix | cxShowEndEllipsis | cxShowPathEllipsis));
    // Disabled text is drawn twice, the second pass one pixel further right and down. Right and
    // bottom alignment therefore keep one pixel back for it.
    const int disabledShift = enabled ? 0 : 1;
    TRect r = rect;
    if (drawTextPath) {
        // For multi-line text, bottom and centre alignment are done here by moving Top, using the
        // height the text needs.
        if (!(flags & cxSingleLine) && (flags & (cxAlignBottom | cxAlignVCenter))) {
            int needed;
            // With ellipsis and word break, the needed height is the rectangle's height rounded
            // down to whole lines, at least one. Example: height 50 and line height 16 give 3 * 16
            // = 48.
            if ((flags & cxShowEndEllipsis) && (flags & cxWordBreak)) {
                const int line = std::max(1, HeightOfText("Wg"));
                needed = std::max(1, r.Height() / line) * line;
            } else {
                // The measurement is narrowed by the shift so that the text wraps as it does when
                // drawn.
                TRect calc{r.Left, r.Top, r.Right - disabledShift, r.Bottom};
                CalculateTextRect(text, calc,
                                  cxAlignTop | cxAlignLeft | (flags & (cxWordBreak | cxShowPrefix | cxDontBreakChars)));
                needed = calc.Height();
            }
            // Example for centring: Top 0, Bottom 50 and a needed height of 32 give Top = (0 + 50
            // - 32) / 2 = 9.
            if (flags & cxAlignBottom)
                r.Top = r.Bottom - needed - disabledShift;
            else
                r.Top = (r.Top + r.Bottom - needed) / 2;
        }
        DrawTextRotated(*this, text, r, rotation, color, cxFlagsToDTFlags(flags));
        return;
    }
    // Alignment applies only when the text is narrower than the rectangle. Wider text keeps Left,
    // so its start stays visible.
    if (size.cx < r.Width()) {
        if (flags & cxAlignRight)
            r.Left = r.Right - size.cx - disabledShift;
        else if (flags & cxAlignHCenter)
            r.Left = (r.Left + r.Right - size.cx) / 2;
    }
    if (size.cy < r.Height()) {
        if (flags & cxAlignBottom)
            r.Top = r.Bottom - size.cy - disabledShift;
        else if (flags & cxAlignVCenter)
            r.Top = (r.Top + r.Bottom - size.cy) / 2;
    }
    const TColor saved = Font().Color();
    if (color != clDefault) Font().SetColor(color);
    m_canvas->RequiredState();
    // Output is clipped to r unless cxDontClip is set, which DrawTextRotatedInRect does when the
    // text fits.
    DeviceContext()->ExtTextOut(r.TopLeft(), (flags & cxDontClip) ? 0 : ETO_CLIPPED, &r, text);
    Font().SetColor(saved);
}

void TcxCanvas::DrawTextInRect(const QString& text, const TRect& rect, unsigned flags, bool enabled)
{
    DrawTextRotatedInRect(text, rect, raNone, enabled, flags);
}

void TcxCanvas::DrawTextRotatedInRect(const QString& text, const TRect& rect, TcxRotationAngle rotation,
                                      bool enabled, unsigned flags)
{
    if (text.isEmpty()) return;
    const TSize size = MeasureText(text);
    // Text that fits in both directions needs no clipping.
    if (size.cx <= rect.Width() && size.cy <= rect.Height()) flags |= cxDontClip;
    if (enabled) {
        DrawTextOnce(text, size, rect, flags, rotation, true, clDefault);
        return;
    }
    // Embossed: a highlight one pixel right and down, then the shadow in place.
    const TBrushStyle style = Brush().Style();
    const TColor fontColor = Font().Color();
    // A clear brush keeps the second pass from painting its background over the first pass's
    // highlight.
    if (style != TBrushStyle::bsClear) Brush().SetStyle(TBrushStyle::bsClear);
    DrawTextOnce(text, size, OffsetRect(rect, 1, 1), flags, rotation, false, clBtnHighlight);
    DrawTextOnce(text, size, rect, flags, rotation, false, clBtnShadow);
    if (style != TBrushStyle::bsClear) Brush().SetStyle(style);
    Font().SetColor(fontColor);
}

void DrawTextRotated(TcxCanvas& canvas, const QString& text, const TRect& rect, TcxRotationAngle rotation,
                     TColor color, unsigned dtFlags)
{
    TCanvas& target = *canvas.Canvas();
    if (rotation == raNone) {
        const TColor saved = canvas.Font().Color();
        if (color != clDefault) canvas.Font().SetColor(color);
        target.RequiredState();
        // A transparent background mode keeps the text from filling behind its glyphs; the
        // previous mode is put back afterwards.
        const int mode = canvas.DeviceContext()->SetBkMode(TRANSPARENT);
        TRect r = rect;
        canvas.DeviceContext()->DrawText(text, r, dtFlags);
        canvas.DeviceContext()->SetBkMode(mode);
        canvas.Font().SetColor(saved);
        return;
    }
    if (rect.IsEmpty()) return;
    // The area under the text is copied into a bitmap and turned by the inverse angle so the text
    // can be drawn upright. The bitmap is then turned forward and blitted back in place. After a
    // quarter turn the bitmap's width is the rectangle's height.
    TBitmap bitmap(rect.Width(), rect.Height(), TPixelFormat::pf32bit);
    BitBlt(*bitmap.Canvas().Handle(), 0, 0, rect.Width(), rect.Height(), *canvas.DeviceContext(), rect.Left,
           rect.Top, cmSrcCopy);
    // +90 and -90 undo each other, and 180 is its own inverse. raNone never reaches this point.
    const TcxRotationAngle inverse = rotation == raPlus90 ? raMinus90 : rotation == raMinus90 ? raPlus90 : ra180;
    TcxCanvas::RotateBitmap(bitmap, inverse);
    TcxCanvas inner(&bitmap.Canvas());
    // The inner canvas takes the outer font so the rotated text matches unrotated text.
    inner.AssignFont(canvas.Font());
    DrawTextRotated(inner, text, {0, 0, bitmap.Width(), bitmap.Height()}, raNone, color, dtFlags);
    TcxCanvas::RotateBitmap(bitmap, rotation);
    BitBlt(*canvas.DeviceContext(), rect.Left, rect.Top, rect.Width(), rect.Height(), *bitmap.Canvas().Handle(), 0,
           0, cmSrcCopy);
}

void TcxCanvas::CopyRectFrom(const TRect& dest, const TCanvas& source, const TRect& sourceRect)
{
    m_canvas->CopyRect(dest, source, sourceRect);
}

void TcxCanvas::InvertArea(const TRect& rect)
{
    SetCopyMode(cmDstInvert);
    // Copying the rectangle onto itself in destination-invert mode inverts its pixels. Afterwards
    // the mode is set to cmSrcCopy, not to the mode it had before.
    m_canvas->CopyRect(rect, *m_canvas, rect);
    SetCopyMode(cmSrcCopy);
}

void TcxCanvas::RotateBitmap(TBitmap& bitmap, TcxRotationAngle rotation, bool flip)
{
    if (rotation == raNone && !flip) return;
    TRGBColors colors;
    // When the pixels cannot be read, the bitmap is left as it is.
    if (!GetBitmapColors(bitmap, colors, true)) return;
    const int w = bitmap.Width(), h = bitmap.Height();
    const bool turned = rotation == raPlus90 || rotation == raMinus90;
    // nw is the row length of the output: quarter turns swap width and height.
    const int nw = turned ? h : w;
    TRGBColors out(colors.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int col = x, row = y;
            switch (rotation) {
            case raNone: row = flip ? h - 1 - y : y; break;
            // Example with w = 3, h = 2 and no flip: source pixel (0, 0) goes to column 0, row 2
            // of the 2-wide output, which is the bottom-left corner.
            case raPlus90: col = y; row = flip ? x : w - 1 - x; break;
            case raMinus90: col = h - 1 - y; row = flip ? w - 1 - x : x; break;
            case ra180: col = w - 1 - x; row = flip ? y : h - 1 - y; break;
            }
            out[size_t(row) * size_t(nw) + size_t(col)] = colors[size_t(y) * size_t(w) + size_t(x)];
        }
    }
    // The size changes only after all pixels are mapped, because out is already laid out with the
    // new width.
    if (turned) bitmap.SetSize(h, w);
    SetBitmapColors(bitmap, out, true);
}

TSize TcxCanvas::MeasureText(const QString& text) { return m_canvas->TextExtent(text); }

int TcxCanvas::FontLineHeight(const TFont& font)
{
    // The given font stays selected on the canvas after the call. "Qq" measures both cap height
    // and descender.
    AssignFont(font);
    return HeightOfText("Qq");
}

void TcxCanvas::CalculateTextRect(const QString& text, TRect& rect, unsigned flags)
{
    // The original width and height are kept for the alignment below, because the measuring call
    // changes rect.
    const int width = rect.Width(), height = rect.Height();
    // A non-positive width is widened to one pixel when there is text to measure.
    if (rect.Width() <= 0 && !text.isEmpty()) rect.Right = rect.Left + 1;
    const unsigned dt = cxFlagsToDTFlags(flags);
    m_canvas->RequiredState();
    TDeviceContext* dc = DeviceContext();
    const int mode = dc->SetBkMode(TRANSPARENT);
    // Vertical centring is removed from the measurement and applied below from the saved height.
    const int result = dc->DrawText(text, rect, (dt | DT_CALCRECT) & ~DT_VCENTER);
    dc->SetBkMode(mode);
    // A zero result collapses the rectangle to its top-left point.
    if (result == 0) rect = {rect.Left, rect.Top, rect.Left, rect.Top};
    // The measured rectangle is placed in the original one. Example: width 100 and measured width
    // 40 centred move it right by 30.
    if (dt & DT_CENTER)
        rect.Offset((width - rect.Width()) / 2, 0);
    else if (dt & DT_RIGHT)
        rect.Offset(width - rect.Width(), 0);
    if (dt & DT_VCENTER)
        rect.Offset(0, (height - rect.Height()) / 2);
    else if (dt & DT_BOTTOM)
        rect.Offset(0, height - rect.Height());
}

// ---- saved states ---------------------------------------------------------------------------

void TcxCanvas::PushDeviceContext()
{
    // The canvas stays locked while its entry is on the stack; each pop unlocks it once.
    m_canvas->Lock();
    TDeviceContext* dc = DeviceContext();
    m_dcStack.push_back({dc, dc->SaveDC()});
}

void TcxCanvas::PopDeviceContext()
{
    if (m_dcStack.empty()) return;
    const DCEntry entry = m_dcStack.back();
    // The saved context is put back as the canvas's handle before its level is restored, in case
    // the handle changed in between.
    m_canvas->SetHandle(entry.dc);
    entry.dc->RestoreDC(entry.level);
    m_dcStack.pop_back();
    m_canvas->Unlock();
}

void TcxCanvas::SynchronizeObjects(TDeviceContext* dc)
{
    if (!dc) return;
    // The canvas's font, brush, pen and pen mode are copied from what is selected in the device
    // context, so wrappers and context agree.
    TLogFont font = dc->Font();
    Font().SetLogFont(font);
    Font().SetColor(dc->TextColor());
    Brush().SetLogBrush(dc->Brush());
    Pen().SetLogPen(dc->Pen());
    Pen().SetMode(Rop2ToPenMode(dc->Rop2()));
}

void TcxCanvas::PushState()
{
    // The context's objects are synchronized first, so the saved copies reflect what is really
    // selected.
    SynchronizeObjects(DeviceContext());
    PushDeviceContext();
    StateEntry entry{std::make_unique<TFont>(), std::make_unique<TBrush>(), std::make_unique<TPen>()};
    entry.font->Assign(&Font());
    entry.brush->Assign(&Brush());
    entry.pen->Assign(&Pen());
    m_stateStack.push_back(std::move(entry));
}

void TcxCanvas::PopState()
{
    if (m_stateStack.empty()) return;
    StateEntry entry = std::move(m_stateStack.back());
    m_stateStack.pop_back();
    // Objects are restored before the device context is popped.
    Font().Assign(entry.font.get());
    Brush().Assign(entry.brush.get());
    Pen().Assign(entry.pen.get());
    PopDeviceContext();
}

void TcxCanvas::PushClipRegion() { m_clipStack.push_back(CurrentClipRegion(true)); }

void TcxCanvas::PopClipRegion()
{
    if (m_clipStack.empty()) return;
    std::unique_ptr<TcxRegion> region = std::move(m_clipStack.back());
    m_clipStack.pop_back();
    // The saved region was captured relative to the DC origin and replaces the clip outright.
    ApplyClipRegion(std::move(region), roSet, true);
}

// ---- clipping -------------------------------------------------------------------------------

std::unique_ptr<TcxRegion> TcxCanvas::CurrentClipRegion(bool relative) const
{
    QRegion clip;
    // Without a clip region, kNoClip stands for the whole plane.
    if (!DeviceContext()->GetClipRgn(clip)) clip = kNoClip;
    auto region = std::make_unique<TcxRegion>(clip);
    // A relative region has the DC origin subtracted; ApplyClipRegion adds the current origin back
    // when setting it.
    if (relative) {
        const TPoint o = DCOrigin();
        region->OffsetBy(-o.X, -o.Y);
    }
    return region;
}

void TcxCanvas::ApplyClipRegion(const TcxRegion& region, TcxRegionOperation operation, bool relative)
{
    // A combining operation merges the given region into the current clip first and then sets the
    // result.
    if (operation != roSet) {
        std::unique_ptr<TcxRegion> current = CurrentClipRegion(relative);
        current->CombineWith(region, operation);
        ApplyClipRegion(*current, roSet, relative);
        return;
    }
    QRegion device = region.Handle();
    if (relative) {
        const TPoint o = DCOrigin();
        device.translate(o.X, o.Y);
    }
    DeviceContext()->SelectClipRgn(&device);
}

void TcxCanvas::ApplyClipRegion(std::unique_ptr<TcxRegion> region, TcxRegionOperation operation, bool relative)
{
    if (region) ApplyClipRegion(*region, operation, relative);
}

std::unique_ptr<TcxRegion> TcxCanvas::PathRegion(bool relative)
{
    auto region = std::make_unique<TcxRegion>(DeviceContext()->PathToRegion());
    if (relative) {
        const TPoint o = DCOrigin();
        region->OffsetBy(-o.X, -o.Y);
    }
    return region;
}

// ---- shared canvases ------------------------------------------------------------------------

TScreenCanvas::TScreenCanvas() : m_screenDC(std::make_unique<TDeviceContext>()) { SetHandle(m_screenDC.get()); }

void TScreenCanvas::ReleaseHandle()
{
    // The old context is destroyed and a new one becomes the handle.
    m_screenDC = std::make_unique<TDeviceContext>();
    SetHandle(m_screenDC.get());
}

TcxScreenCanvas::TcxScreenCanvas() : TcxCanvas(nullptr), m_screen(std::make_unique<TScreenCanvas>())
{
    SetCanvas(m_screen.get());
}

TcxScreenCanvas::~TcxScreenCanvas() = default;

void TcxScreenCanvas::ReleaseDeviceContext() { m_screen->ReleaseHandle(); }

TcxPaintCanvas::TcxPaintCanvas() : TcxCanvas(nullptr), m_own(std::make_unique<TCanvas>()) { SetCanvas(m_own.get()); }

TcxPaintCanvas::~TcxPaintCanvas() = default;

void TcxPaintCanvas::BeginPaintOn(TDeviceContext* dc)
{
    // Only a nested call saves the canvas state and the previous context; the outermost entry
    // records null.
    TDeviceContext* previous = nullptr;
    if (!m_entries.empty()) {
        PushState();
        previous = DeviceContext();
    }
    // The target's level is saved so EndPaintOn can restore it.
    m_entries.push_back({previous, dc, dc->SaveDC()});
    SynchronizeObjects(dc);
    Canvas()->SetHandle(dc);
}

void TcxPaintCanvas::EndPaintOn()
{
    if (m_entries.empty()) return;
    const Entry entry = m_entries.back();
    // The outermost end leaves the canvas without a handle. Only a nested end pops the state its
    // begin pushed.
    Canvas()->SetHandle(entry.previous);
    entry.dc->RestoreDC(entry.savedLevel);
    if (entry.previous) PopState();
    m_entries.pop_back();
}

namespace {

struct SharedCanvases {
    std::unique_ptr<TcxScreenCanvas> screen;
    std::unique_ptr<TcxPaintCanvas> paint;
    std::array<std::unique_ptr<TcxAlphaBitmap>, 3> scratch;
    bool finalized = false;
};

SharedCanvases& Shared()
{
    static SharedCanvases shared;
    return shared;
}

}  // namespace

TcxScreenCanvas* ScreenCanvasInstance()
{
    SharedCanvases& s = Shared();
    // After finalization no instance is recreated.
    if (s.finalized) return nullptr;
    if (!s.screen) s.screen = std::make_unique<TcxScreenCanvas>();
    return s.screen.get();
}

TcxPaintCanvas* PaintCanvasInstance()
{
    SharedCanvases& s = Shared();
    if (s.finalized) return nullptr;
    if (!s.paint) s.paint = std::make_unique<TcxPaintCanvas>();
    return s.paint.get();
}

TcxAlphaBitmap* GlyphScratchBitmap(int number, int width, int height)
{
    SharedCanvases& s = Shared();
    // Only numbers 1 to 3 are valid.
    if (s.finalized || number < 1 || number > 3) return nullptr;
    std::unique_ptr<TcxAlphaBitmap>& bitmap = s.scratch[size_t(number - 1)];
    // A bitmap is created once, then cleared and resized to the requested size on every call with
    // a transparent background.
    if (!bitmap) bitmap = std::make_unique<TcxAlphaBitmap>(width, height);
    bitmap->SetTransparentBackground(TRGBQuad{});
    bitmap->ResizeAndClear(width, height);
    return bitmap.get();
}

TUnitInitialization cxGraphicsUnit()
{
    return {"cxGraphics",
            [] {
                // Initialization clears the flag so the accessors work again after a
                // re-initialization.
                Shared().finalized = false;
                RegisterClass(TcxBitmap::StaticClass());
                RegisterClass(TcxBitmap32::StaticClass());
            },
            [] {
                UnRegisterClass(TcxBitmap32::StaticClass());
                UnRegisterClass(TcxBitmap::StaticClass());
                // The flag is set before the objects are destroyed, so later calls to the
                // accessors get null instead of new instances.
                SharedCanvases& s = Shared();
                s.finalized = true;
                s.screen.reset();
                s.paint.reset();
                for (auto& bitmap : s.scratch) bitmap.reset();
            }};
}

}  // namespace cx
