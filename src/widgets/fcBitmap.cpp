/*
 * Holds a 24-bit picture as blue-green-red bytes in one buffer, with rows padded to four bytes.
 * Row pointers index into that buffer, and a QImage view over the same memory lets the canvas draw
 * into it. Assign and AssignTo move pixels to and from platform bitmaps, other graphics and other
 * TfcBitmaps. The draw methods blit, stretch, smooth-stretch or mask-draw, and the effects rewrite
 * pixels in place. Each change ends in Changed, which drops the cached mask and notifies the
 * change links and TGraphic unless a ChangeQuietly block holds notices back.
 */
#include "widgets/fcBitmap.h"

#include "platform/Errors.h"
#include "platform/Random.h"
#include "widgets/fcUtils.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace widgets {

using platform::TBitmap;
using platform::TCanvas;
using platform::TPersistent;
using platform::TRect;

namespace {

// A source position of 2.5 pixels is 81920 in this format: integer part 2 and fraction 16384.
constexpr int kFixedOne = 32768;  // 1.0 in the 15-bit fixed point of smooth stretching

uint8_t ClampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Applies `f` to every channel of every pixel.
template <typename F>
void ForEachChannel(const TfcBitmap& bitmap, F f)
{
    for (int y = 0; y < bitmap.Height(); ++y) {
        TfcColor* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            // Channels are visited in the b, g, r order of TfcColor; there is no alpha byte.
            row[x].b = f(row[x].b);
            row[x].g = f(row[x].g);
            row[x].r = f(row[x].r);
        }
    }
}

// f takes the pixel by reference, so it may replace the whole colour at once.
template <typename F>
void ForEachPixel(const TfcBitmap& bitmap, F f)
{
    for (int y = 0; y < bitmap.Height(); ++y) {
        TfcColor* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) f(row[x]);
    }
}

// Each channel is divided before summing, so white gives 85*3 = 255 and the result always fits a
// byte, while (2, 2, 2) gives 0.
int GrayOf(TfcColor p) { return p.b / 3 + p.g / 3 + p.r / 3; }

}  // namespace

TfcColor ColorToFc(TColor color)
{
    // The brace order b, g, r is the byte order of the pixel memory, which matches
    // QImage::Format_BGR888.
    return {platform::GetBValue(color), platform::GetGValue(color), platform::GetRValue(color)};
}

TColor FcToColor(TfcColor pixel) { return platform::RGB(pixel.r, pixel.g, pixel.b); }

void TfcChangeLinks::Register(TfcChangeLink* link)
{
    // Null and already registered links are ignored, so each link is called once per notice.
    if (link && std::find(m_links.begin(), m_links.end(), link) == m_links.end()) m_links.push_back(link);
}

void TfcChangeLinks::UnRegister(TfcChangeLink* link)
{
    // Every copy of the link is removed; a link that was never registered is a no-op.
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}

void TfcChangeLinks::Notify(platform::TObject* sender) const
{
    // A callback may unregister links, so walk a snapshot.
    const std::vector<TfcChangeLink*> links = m_links;
    for (TfcChangeLink* link : links) {
        // A link unregistered by an earlier callback in the same pass is skipped. Links registered
        // during the pass wait for the next notice.
        if (std::find(m_links.begin(), m_links.end(), link) == m_links.end()) continue;
        link->Sender = sender;
        if (link->OnChange) link->OnChange(*link);
    }
}

TfcBitmap::TfcBitmap() : m_canvas(&m_image) {}

TfcBitmap::~TfcBitmap()
{
    m_skipChangeNotify = true;
    CleanUp();
}

// ---- Graphic ----

void TfcBitmap::Assign(const TPersistent* source)
{
    const auto* bitmap = dynamic_cast<const TBitmap*>(source);
    // A null source or an empty platform bitmap clears the pixels and still notifies.
    if (!source || (bitmap && bitmap->Empty())) {
        CleanUp();
        Changed();
    } else if (bitmap) {
        AssignBitmap(*bitmap);
    } else if (const auto* graphic = dynamic_cast<const platform::TGraphic*>(source);
               graphic && !dynamic_cast<const TfcBitmap*>(source)) {
        AssignGraphic(*graphic);
    } else {
        TGraphic::Assign(source);
    }
}

void TfcBitmap::AssignTo(TPersistent* dest) const
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        AssignToBitmap(*bitmap);
        bitmap->SetTransparent(Transparent());
        // A platform bitmap has no "top-left pixel" rule, so it is given the colour in force.
        bitmap->SetTransparentColor(EffectiveTransparentColor());
    } else if (auto* other = dynamic_cast<TfcBitmap*>(dest)) {
        AssignToFcBitmap(*other);
    } else {
        TGraphic::AssignTo(dest);
    }
}

void TfcBitmap::AssignToFcBitmap(TfcBitmap& dest) const
{
    if (&dest == this) return;
    // The quiet change nested inside CopyPixelsFrom adds no notice, so dest notifies once.
    dest.ChangeQuietly([&] {
        dest.CopyPixelsFrom(*this);
        dest.SetTransparent(Transparent());
        dest.m_smoothStretching = m_smoothStretching;
        dest.m_transparentColor = m_transparentColor;
        dest.m_pixelFormat = m_pixelFormat;
    });
}

void TfcBitmap::ChangeQuietly(const std::function<void()>& change)
{
    // Several steps, one notice once they are all done.
    {
        // Inside a nested call the rollback restores true, so the inner Changed only drops the
        // mask and the outermost call sends the single notice. If change throws, the flag is still
        // restored but no notice is sent.
        const QScopedValueRollback quiet(m_skipChangeNotify, true);
        change();
    }
    Changed();
}

void TfcBitmap::Changed()
{
    // The mask is dropped even while notices are held back, since pixels or the key colour may
    // have changed.
    m_maskBitmap.reset();
    if (m_skipChangeNotify) return;
    NotifyChangeLinks();
    TGraphic::Changed();
}

void TfcBitmap::Draw(TCanvas& canvas, const TRect& rect)
{
    if (Empty()) return;
    // Any size difference means scaling; only a rectangle of exactly this size can be blitted or
    // mask-drawn directly.
    if (rect.Width() != m_width || rect.Height() != m_height) {
        if (m_smoothStretching)
            SmoothStretchDraw(canvas, rect);
        else
            StretchDraw(canvas, rect);
    } else if (Transparent()) {
        TransparentDraw(canvas, rect);
    } else {
        platform::BitBlt(canvas, rect.Left, rect.Top, m_width, m_height, m_canvas, 0, 0, canvas.CopyMode());
    }
}

void TfcBitmap::SetWidth(int value)
{
    // SetSize rebuilds the memory white, so changing one dimension discards the picture.
    if (value != m_width) SetSize(value, m_height);
}

void TfcBitmap::SetHeight(int value)
{
    if (value != m_height) SetSize(m_width, value);
}

void TfcBitmap::LoadFromStream(QIODevice& stream)
{
    TBitmap bitmap;
    // Loading goes through a platform bitmap, so an empty result clears this bitmap through
    // Assign.
    bitmap.LoadFromStream(stream);
    Assign(&bitmap);
}

void TfcBitmap::SaveToStream(QIODevice& stream) const
{
    TBitmap bitmap;
    // Saving goes through AssignTo, so the stream carries the transparency flag and the colour in
    // force.
    AssignTo(&bitmap);
    bitmap.SaveToStream(stream);
}

void TfcBitmap::SetTransparentColor(TColor value)
{
    if (value == m_transparentColor) return;
    m_transparentColor = value;
    // Changed drops the mask, which was built for the old colour.
    Changed();
}

TColor TfcBitmap::EffectiveTransparentColor() const
{
    // An empty bitmap has no top-left pixel, so clNone is returned unchanged.
    if (m_transparentColor != platform::clNone || Empty()) return m_transparentColor;
    return FcToColor(Pixel(0, 0));
}

// ---- Pixel memory ----

void TfcBitmap::CleanUp()
{
    // The QImage view does not own m_bits, so it is detached from the canvas before that memory
    // goes. No notice is sent here; callers send it.
    m_canvas.SetImage(nullptr);
    m_image = QImage();
    m_bits.clear();
    m_bits.shrink_to_fit();
    m_rows.clear();
    m_maskBitmap.reset();
    m_width = m_height = 0;
    m_rowInc = m_gap = 0;
}

void TfcBitmap::BuildRows()
{
    // The gap pads each row to a multiple of four bytes, since 3w + w mod 4 is congruent to 4w.
    // Width 5 gives 15 + 1 = 16 bytes, and width 2 gives 6 + 2 = 8.
    m_gap = m_width % 4;
    m_rowInc = m_width * 3 + m_gap;
    // CleanUp emptied the buffer, so every byte, padding included, starts at 0xFF and a new bitmap
    // is white.
    m_bits.resize(static_cast<size_t>(m_rowInc) * m_height, 0xFF);
    m_rows.resize(m_height);
    // The row pointers stay valid until CleanUp empties the buffer, which is the only thing that
    // resizes it.
    for (int y = 0; y < m_height; ++y)
        m_rows[y] = reinterpret_cast<TfcColor*>(m_bits.data() + static_cast<size_t>(y) * m_rowInc);
    // The canvas writes straight into the pixel memory through this view.
    m_image = QImage(m_bits.data(), m_width, m_height, m_rowInc, QImage::Format_BGR888);
    m_canvas.SetImage(&m_image);
    Changed();
}

void TfcBitmap::NotifyChangeLinks() { m_changeLinks.Notify(this); }

void TfcBitmap::RegisterChanges(TfcChangeLink* link) { m_changeLinks.Register(link); }

void TfcBitmap::UnRegisterChanges(TfcChangeLink* link) { m_changeLinks.UnRegister(link); }

// Unlike SetSize with a positive size, clearing sends no notice.
void TfcBitmap::Clear() { CleanUp(); }

void TfcBitmap::FreeMemoryImage()
{
    m_memoryImage.clear();
    m_memoryImage.shrink_to_fit();
    m_memoryWidth = m_memoryHeight = 0;
}

void TfcBitmap::SetSize(int width, int height)
{
    CleanUp();
    // A zero or negative size leaves an empty bitmap and sends no notice. Otherwise BuildRows
    // notifies, unless a caller's quiet block holds the notice back.
    if (width <= 0 || height <= 0) return;
    m_width = width;
    m_height = height;
    BuildRows();
}

void TfcBitmap::AssignBitmap(const TBitmap& bitmap)
{
    // After conversion to the same byte order, each row can be copied straight. Rows are copied
    // one by one because the two images pad rows differently, and the padding here keeps its 0xFF.
    const QImage pixels = bitmap.Image().convertToFormat(QImage::Format_BGR888);
    ChangeQuietly([&] {
        SetSize(pixels.width(), pixels.height());
        for (int y = 0; y < m_height; ++y) std::memcpy(m_rows[y], pixels.constScanLine(y), size_t(m_width) * 3);
        // The platform bitmap's pixel format is remembered for AssignToBitmap.
        m_pixelFormat = bitmap.PixelFormat();
        SetTransparent(bitmap.Transparent());
    });
}

void TfcBitmap::AssignGraphic(const platform::TGraphic& graphic)
{
    TBitmap bitmap(graphic.Width(), graphic.Height(), platform::TPixelFormat::pf24bit);
    // Draw takes a non-const graphic. The resulting 24-bit bitmap is then copied like any platform
    // bitmap.
    bitmap.Canvas().Draw(0, 0, const_cast<platform::TGraphic&>(graphic));
    AssignBitmap(bitmap);
}

void TfcBitmap::LoadFromDIB(const uint8_t* bits, int size, int width, int height)
{
    ChangeQuietly([&] {
        SetSize(width, height);
        // The bytes must already use this bitmap's padded row layout. At most the buffer's size is
        // copied, a negative size copies nothing, and short or null data leaves the rest white.
        if (!Empty() && bits) std::memcpy(m_bits.data(), bits, std::min<size_t>(std::max(size, 0), m_bits.size()));
    });
}

void TfcBitmap::AssignToBitmap(TBitmap& bitmap) const
{
    // The pixel format is set before the size. An empty bitmap yields a zero-sized one with
    // nothing copied.
    bitmap.SetPixelFormat(m_pixelFormat);
    bitmap.SetSize(m_width, m_height);
    if (!Empty()) platform::BitBlt(bitmap.Canvas(), 0, 0, m_width, m_height, m_canvas, 0, 0, platform::cmSrcCopy);
    bitmap.Changed();
}

void TfcBitmap::Resize(int width, int height)
{
    // This behaves like SetSize, but sends no notice and keeps the picture when the size is
    // already right.
    if (width != m_width || height != m_height) SetSize(width, height);
}

void TfcBitmap::StretchTo(int width, int height)
{
    if (width == m_width && height == m_height) return;
    // The old pixels are copied aside because SetSize destroys them before the stretch reads them.
    TfcBitmap copy;
    copy.CopyPixelsFrom(*this);
    ChangeQuietly([&] {
        SetSize(width, height);
        if (!Empty() && !copy.Empty())
            platform::StretchBlt(m_canvas, 0, 0, m_width, m_height, copy.m_canvas, 0, 0, copy.m_width, copy.m_height,
                                 platform::cmSrcCopy);
    });
}

void TfcBitmap::SaveToMemory()
{
    // The raw bytes are kept with padding, together with the size they belong to.
    // RestoreFromMemory reloads them through LoadFromDIB, notifies once and drops the snapshot.
    m_memoryImage = m_bits;
    m_memoryWidth = m_width;
    m_memoryHeight = m_height;
}

void TfcBitmap::RestoreFromMemory()
{
    if (!HasMemoryImage()) return;
    LoadFromDIB(m_memoryImage.data(), static_cast<int>(m_memoryImage.size()), m_memoryWidth, m_memoryHeight);
    FreeMemoryImage();
}

void TfcBitmap::CopyPixelsFrom(const TfcBitmap& source)
{
    // Both bitmaps get the same width and height, and so the same row layout, so the raw buffer
    // copies as it is.
    LoadFromDIB(source.m_bits.data(), source.Size(), source.m_width, source.m_height);
}

// ---- Drawing ----

// Draws a copy already scaled to the rectangle, transparently when this bitmap is transparent.
void TfcBitmap::DrawScaledCopy(TfcBitmap& scaled, TCanvas& canvas, const TRect& rect)
{
    if (Transparent()) {
        scaled.SetTransparent(true);
        // The top-left pixel of the copy is the source's, so "none" keeps its meaning.
        scaled.m_transparentColor = m_transparentColor;
        scaled.TransparentDraw(canvas, rect);
    } else {
        platform::BitBlt(canvas, rect.Left, rect.Top, rect.Width(), rect.Height(), scaled.m_canvas, 0, 0,
                         canvas.CopyMode());
    }
}

void TfcBitmap::SmoothStretchDraw(TCanvas& canvas, const TRect& rect)
{
    if (Empty() || rect.IsEmpty()) return;
    TfcBitmap scaled;
    // The copy is filled by bilinear sampling and then drawn at its own size, so no further
    // scaling happens.
    scaled.SetSize(rect.Width(), rect.Height());
    SmoothStretchInto(scaled);
    DrawScaledCopy(scaled, canvas, rect);
}

void TfcBitmap::StretchDraw(TCanvas& canvas, const TRect& rect)
{
    if (Empty() || rect.IsEmpty()) return;
    // A transparent picture needs a scaled copy so that its mask is built at the target size. An
    // opaque picture is stretched straight onto the canvas.
    if (Transparent()) {
        TfcBitmap scaled;
        scaled.SetSize(rect.Width(), rect.Height());
        platform::StretchBlt(scaled.m_canvas, 0, 0, rect.Width(), rect.Height(), m_canvas, 0, 0, m_width, m_height,
                             platform::cmSrcCopy);
        DrawScaledCopy(scaled, canvas, rect);
    } else {
        platform::StretchBlt(canvas, rect.Left, rect.Top, rect.Width(), rect.Height(), m_canvas, 0, 0, m_width,
                             m_height, canvas.CopyMode());
    }
}

void TfcBitmap::TileDraw(TCanvas& canvas, const TRect& rect)
{
    fcTileDraw(*this, canvas, rect);
}

void TfcBitmap::TransparentDraw(TCanvas& canvas, const TRect& rect)
{
    if (Empty()) return;
    // The mask is built on first use and cached until the next Changed.
    fcTransparentBlt(canvas, rect, m_canvas, MaskBitmap().Canvas());
}

TBitmap& TfcBitmap::MaskBitmap()
{
    if (!m_maskBitmap) {
        m_maskBitmap = std::make_unique<TBitmap>(m_width, m_height, platform::TPixelFormat::pf1bit);
        QImage mask(m_width, m_height, QImage::Format_RGB32);
        const TfcColor key = ColorToFc(EffectiveTransparentColor());
        for (int y = 0; y < m_height; ++y) {
            auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
            // Key pixels become black and all others white; Mask writes the same convention into
            // the pixels themselves.
            for (int x = 0; x < m_width; ++x) out[x] = m_rows[y][x] == key ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
        m_maskBitmap->SetImage(mask);
    }
    return *m_maskBitmap;
}

// ---- Effects ----

void TfcBitmap::Blur(int amount)
{
    if (Empty()) return;
    const int a = amount;
    // Reads outside the picture are clamped to the nearest edge pixel.
    auto at = [this](int x, int y) -> const TfcColor& {
        return Pixel(std::clamp(x, 0, m_width - 1), std::clamp(y, 0, m_height - 1));
    };
    // In place, row by row: the rows above are read already blurred.
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // Each pixel becomes the mean of its four diagonal neighbours at distance amount. With
            // amount 0 all four are the pixel itself, so it is unchanged. Sums reach at most 1020,
            // so the quarter fits a byte.
            const TfcColor& p1 = at(x + a, y + a);
            const TfcColor& p2 = at(x + a, y - a);
            const TfcColor& p3 = at(x - a, y + a);
            const TfcColor& p4 = at(x - a, y - a);
            TfcColor& p = Pixel(x, y);
            p.b = static_cast<uint8_t>((p1.b + p2.b + p3.b + p4.b) / 4);
            p.g = static_cast<uint8_t>((p1.g + p2.g + p3.g + p4.g) / 4);
            p.r = static_cast<uint8_t>((p1.r + p2.r + p3.r + p4.r) / 4);
        }
    }
    Changed();
}

void TfcBitmap::Contrast(int amount)
{
    if (Empty()) return;
    ForEachChannel(*this, [amount](int v) {
        // Values move away from 128 by a share of their distance: with amount 128, 64 falls to 32
        // and 200 rises to 236. A negative amount moves values towards the middle.
        const int delta = std::abs(128 - v) * amount / 256;
        return ClampByte(v < 127 ? v - delta : v + delta);
    });
    Changed();
}

void TfcBitmap::Emboss()
{
    if (Empty()) return;
    // The last row's neighbour row is itself, read as it was before the effect.
    const std::vector<TfcColor> lastRow(m_rows[m_height - 1], m_rows[m_height - 1] + m_width);
    for (int y = 0; y < m_height; ++y) {
        TfcColor* row = m_rows[y];
        const TfcColor* below = y + 1 < m_height ? m_rows[y + 1] : lastRow.data();
        for (int x = 0; x < m_width; ++x) {
            // Each pixel becomes the mean of itself and the inverse of its lower-right neighbour,
            // clamped at the right edge: 100 beside 100 gives (155 + 100) / 2 = 127. Rows below
            // are still unchanged when read.
            const TfcColor& w = below[std::min(x + 1, m_width - 1)];
            row[x].b = static_cast<uint8_t>(((255 - w.b) + row[x].b) / 2);
            row[x].g = static_cast<uint8_t>(((255 - w.g) + row[x].g) / 2);
            row[x].r = static_cast<uint8_t>(((255 - w.r) + row[x].r) / 2);
        }
    }
    Changed();
}

void TfcBitmap::Flip(bool horizontal)
{
    if (Empty()) return;
    if (horizontal) {
        for (TfcColor* row : m_rows) std::reverse(row, row + m_width);
    } else {
        // Rows are swapped from the outside in, so the middle row of an odd height stays in place.
        for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(m_rows[top], m_rows[top] + m_width, m_rows[bottom]);
    }
    Changed();
}

void TfcBitmap::GaussianBlur(int amount)
{
    // Blurs at distances amount, amount - 1, down to 1. An amount of 0 or less does nothing.
    for (int a = amount; a >= 1; --a) Blur(a);
}

void TfcBitmap::GrayScale()
{
    if (Empty()) return;
    ForEachPixel(*this, [](TfcColor& p) {
        const uint8_t gray = static_cast<uint8_t>(GrayOf(p));
        p = {gray, gray, gray};
    });
    Changed();
}

void TfcBitmap::Invert()
{
    if (Empty()) return;
    ForEachChannel(*this, [](int v) { return static_cast<uint8_t>(255 - v); });
    Changed();
}

void TfcBitmap::Lightness(int amount)
{
    if (Empty()) return;
    if (amount <= 0) {
        const int a = std::abs(amount);
        // Darkening scales each channel down: amount -128 turns 200 into 100. Lightening closes
        // the gap to 255: amount 128 turns 100 into 100 + 128*155/256 = 177.
        ForEachChannel(*this, [a](int v) { return ClampByte(v - v * a / 256); });
    } else {
        ForEachChannel(*this, [amount](int v) { return ClampByte(v + amount * (255 - v) / 256); });
    }
    Changed();
}

void TfcBitmap::Mask(TColor color)
{
    if (Empty()) return;
    const TfcColor key = ColorToFc(color);
    ForEachPixel(*this, [key](TfcColor& p) { p = p == key ? TfcColor{0, 0, 0} : TfcColor{255, 255, 255}; });
    Changed();
}

void TfcBitmap::ReplaceColor(TColor newColor, TColor oldColor)
{
    if (Empty()) return;
    // The arguments come new colour first, old colour second.
    const TfcColor from = ColorToFc(oldColor);
    const TfcColor to = ColorToFc(newColor);
    ForEachPixel(*this, [from, to](TfcColor& p) {
        if (p == from) p = to;
    });
    Changed();
}

void TfcBitmap::AddRGB(int r, int g, int b)
{
    if (Empty()) return;
    ForEachPixel(*this, [r, g, b](TfcColor& p) {
        p = {ClampByte(p.b + b), ClampByte(p.g + g), ClampByte(p.r + r)};
    });
    Changed();
}

void TfcBitmap::Colorize(int r, int g, int b)
{
    if (Empty()) return;
    // Only an explicit key colour is spared here. clNone does not stand for the top-left pixel as
    // it does in EffectiveTransparentColor.
    const bool hasKey = m_transparentColor != platform::clNone;
    const TfcColor key = ColorToFc(m_transparentColor);
    ForEachPixel(*this, [=](TfcColor& p) {
        if (hasKey && p == key) return;
        // 192 is neutral: a channel argument of 192 leaves the channel as it is, 255 adds 63 and 0
        // subtracts 192.
        p = {ClampByte(p.b + b - 192), ClampByte(p.g + g - 192), ClampByte(p.r + r - 192)};
    });
    Changed();
}

void TfcBitmap::Rotate(int centerX, int centerY, double angle)
{
    if (Empty()) return;
    // A negative centre coordinate means the middle of that axis.
    const int cx = centerX < 0 ? m_width / 2 : centerX;
    const int cy = centerY < 0 ? m_height / 2 : centerY;
    TfcBitmap source;
    source.CopyPixelsFrom(*this);
    // Destination pixels that map outside the source keep the top-left pixel's colour.
    const TfcColor fill = Pixel(0, 0);
    ForEachPixel(*this, [fill](TfcColor& p) { p = fill; });

    const double t = -angle * std::numbers::pi / 180.0;
    const double cosT = std::cos(t), sinT = std::sin(t);
    // Doubled coordinates keep the pixel centres on integers; nearbyint rounds half to even.
    for (int y = 0; y < m_height; ++y) {
        const int dy = 2 * y - 2 * cy + 1;
        for (int x = 0; x < m_width; ++x) {
            const int dx = 2 * x - 2 * cx + 1;
            // Each destination pixel is mapped back into the source. At angle 0, dx*cos is dx and
            // sin is 0, so sx = cx + (2x - 2cx)/2 = x and the picture is unchanged.
            const int sx = cx + (static_cast<int>(std::nearbyint(dx * cosT - dy * sinT)) - 1) / 2;
            const int sy = cy + (static_cast<int>(std::nearbyint(dx * sinT + dy * cosT)) - 1) / 2;
            if (sx >= 0 && sx < m_width && sy >= 0 && sy < m_height) Pixel(x, y) = source.Pixel(sx, sy);
        }
    }
    Changed();
}

void TfcBitmap::Saturation(int amount)
{
    if (Empty()) return;
    ForEachPixel(*this, [amount](TfcColor& p) {
        const int gray = GrayOf(p);
        // This computes gray + amount*(v - gray)/256, with each product truncated. Amount 256
        // returns v, 0 returns the gray, and larger amounts push channels away from the gray.
        auto channel = [&](int v) { return ClampByte(gray + amount * v / 256 - amount * gray / 256); };
        p = {channel(p.b), channel(p.g), channel(p.r)};
    });
    Changed();
}

void TfcBitmap::Sharpen(int amount)
{
    if (Empty()) return;
    const int a = amount;
    static constexpr int kNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            int sb = 0, sg = 0, sr = 0;
            for (const auto& n : kNeighbours) {
                const TfcColor& q =
                    Pixel(std::clamp(x + n[0] * a, 0, m_width - 1), std::clamp(y + n[1] * a, 0, m_height - 1));
                sb += q.b;
                sg += q.g;
                sr += q.r;
            }
            // The new value (256p - 16*sum)/128 is twice the pixel minus the mean of its eight
            // neighbours at distance amount, so a flat area stays flat. Neighbours above and to
            // the left are read already sharpened.
            TfcColor& p = Pixel(x, y);
            // Integer division truncates towards zero, as the effect asks.
            p = {ClampByte((256 * p.b - 16 * sb) / 128), ClampByte((256 * p.g - 16 * sg) / 128),
                 ClampByte((256 * p.r - 16 * sr) / 128)};
        }
    }
    Changed();
}

void TfcBitmap::Sponge(int range)
{
    if (Empty()) return;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // On each axis the offset is b minus a draw from platform::Random bounded by 2b.
            // Pixels are copied in place, so a copied pixel may itself have been moved already.
            const int b = platform::Random(range);
            const int sx = std::clamp(x + b - platform::Random(2 * b), 0, m_width - 1);
            const int sy = std::clamp(y + b - platform::Random(2 * b), 0, m_height - 1);
            Pixel(x, y) = Pixel(sx, sy);
        }
    }
    Changed();
}

void TfcBitmap::Wave(bool wrap, int ratio, int yDivisor, int xDivisor)
{
    // Zero divisors are refused before the sine arguments divide by them.
    if (Empty() || yDivisor == 0 || xDivisor == 0) return;
    TfcBitmap source;
    source.CopyPixelsFrom(*this);
    // Keeps negative positions in range: -3 in a size of 10 gives ((-3 % 10) + 10) % 10 = 7.
    auto wrapped = [](int v, int size) { return ((v % size) + size) % size; };
    for (int y = 0; y < m_height; ++y) {
        // Each row shifts horizontally by ratio*sin(y/yDivisor) and each column vertically by
        // ratio*sin(x/xDivisor), sampled from the untouched copy.
        const int shiftX = static_cast<int>(std::nearbyint(ratio * std::sin(static_cast<double>(y) / yDivisor)));
        for (int x = 0; x < m_width; ++x) {
            const int shiftY = static_cast<int>(std::nearbyint(ratio * std::sin(static_cast<double>(x) / xDivisor)));
            int sx = x + shiftX, sy = y + shiftY;
            if (wrap) {
                sx = wrapped(sx, m_width);
                sy = wrapped(sy, m_height);
            }
            const bool inside = sx >= 0 && sx < m_width && sy >= 0 && sy < m_height;
            // Without wrap, positions outside the picture become white.
            Pixel(x, y) = inside ? source.Pixel(sx, sy) : TfcColor{255, 255, 255};
        }
    }
    Changed();
}

void TfcBitmap::AlphaBlend(const TfcBitmap& other, int amount, bool allowStretching)
{
    const bool sameSize = other.Width() == m_width && other.Height() == m_height;
    // The size check comes before the empty test, so even an empty bitmap of another size throws
    // when stretching is not allowed.
    if (!sameSize && !allowStretching)
        throw platform::EInvalidOperation("In Alpha Blend, Blend Bitmap must be same dimensions as Current Bitmap");
    if (Empty() || other.Empty()) return;

    TfcBitmap stretched;
    const TfcBitmap* blend = &other;
    if (!sameSize) {
        stretched.CopyPixelsFrom(other);
        stretched.StretchTo(m_width, m_height);
        blend = &stretched;
    }
    // Key pixels are skipped only when the other bitmap is the same size and transparent. The key
    // is its top-left pixel, not its transparent colour.
    const bool skipKey = sameSize && other.Transparent();
    const TfcColor key = other.Pixel(0, 0);
    for (int y = 0; y < m_height; ++y) {
        TfcColor* row = m_rows[y];
        const TfcColor* with = blend->ScanLine(y);
        for (int x = 0; x < m_width; ++x) {
            if (skipKey && with[x] == key) continue;
            // Amount 0 keeps this pixel, 256 takes the other and 128 averages. 100 with 200 gives
            // 150, and 200 with 100 also gives 150, because division truncates towards zero.
            auto mix = [amount](int v, int w) { return static_cast<uint8_t>(v + amount * (w - v) / 256); };
            row[x] = {mix(row[x].b, with[x].b), mix(row[x].g, with[x].g), mix(row[x].r, with[x].r)};
        }
    }
    Changed();
}

void TfcBitmap::SmoothStretchInto(TfcBitmap& target) const
{
    // The target must be sized beforehand; an empty target is left untouched.
    if (Empty() || target.Empty()) return;
    // The step maps target columns onto 0..width-1. A 3-wide source stretched into 5 columns gives
    // 2*32768/5 = 13107, so column 4 samples position 1.6 (c0 = 1, fx = 19660).
    const int64_t xStep = int64_t{m_width - 1} * kFixedOne / target.Width();
    const int64_t yStep = int64_t{m_height - 1} * kFixedOne / target.Height();
    for (int y = 0; y < target.Height(); ++y) {
        const int64_t sy = y * yStep;
        const int r = static_cast<int>(sy / kFixedOne);
        const int fy = static_cast<int>(sy % kFixedOne);
        // A one-pixel source has no second row or column; its weight is 0, so repeat the last one.
        const TfcColor* row0 = m_rows[r];
        // For sources taller than one row, r stays below height - 1 here; a one-row source has a
        // step of 0 and reuses row 0.
        const TfcColor* row1 = m_rows[std::min(r + 1, m_height - 1)];
        TfcColor* out = target.ScanLine(y);
        for (int x = 0; x < target.Width(); ++x) {
            const int64_t sx = x * xStep;
            const int c0 = static_cast<int>(sx / kFixedOne);
            const int c1 = std::min(c0 + 1, m_width - 1);
            const int fx = static_cast<int>(sx % kFixedOne);
            // The four weights sum to exactly kFixedOne, since w1 + w2 = kFixedOne - fy and w3 +
            // w4 = fy, so a flat colour stays flat.
            const int w1 = (kFixedOne - fy) - fx * (kFixedOne - fy) / kFixedOne;
            const int w2 = fx * (kFixedOne - fy) / kFixedOne;
            const int w3 = fy - fx * fy / kFixedOne;
            const int w4 = fx * fy / kFixedOne;
            auto mix = [&](uint8_t TfcColor::*channel) {
                // The largest sum, 255 * 32768, fits an int.
                return static_cast<uint8_t>((row0[c0].*channel * w1 + row0[c1].*channel * w2 + row1[c0].*channel * w3 +
                                             row1[c1].*channel * w4) /
                                            kFixedOne);
            };
            out[x] = {mix(&TfcColor::b), mix(&TfcColor::g), mix(&TfcColor::r)};
        }
    }
}

}  // namespace widgets
