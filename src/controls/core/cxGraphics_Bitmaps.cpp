// The library's bitmaps: TcxBitmap with its compressed stream form, TcxBitmap32 and the alpha
// bitmap with its per-pixel effects and drop shadow.
#include "controls/core/cxGraphics.h"

#include "platform/SysUtils.h"

#include <QBuffer>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cx {

using namespace platform;

// ---- TcxBitmap ------------------------------------------------------------------------------

TcxBitmap::TcxBitmap() : TcxBitmap(0, 0, TPixelFormat::pfDevice) {}

// Locking first means the format change and the resize raise no notice of their own. The forced
// unlock then sends exactly one Changed, which also runs AfterChange, even when nothing marked a
// change as pending. Negative sizes become 0.
TcxBitmap::TcxBitmap(int width, int height, TPixelFormat format)
    : m_cxCanvas(std::make_unique<TcxCanvas>(&Canvas()))
{
    LockChanges();
    SetPixelFormat(format);
    TBitmap::SetSize(std::max(0, width), std::max(0, height));
    UnlockChanges(true);
}

TcxBitmap::~TcxBitmap() = default;

std::unique_ptr<TcxBitmap> TcxBitmap::CreateWithSize(int width, int height)
{
    return std::make_unique<TcxBitmap>(width, height, TPixelFormat::pf24bit);
}

std::unique_ptr<TcxBitmap> TcxBitmap::CreateForRect(const TRect& rect) { return CreateWithSize(rect.Width(), rect.Height()); }

std::unique_ptr<TcxBitmap> TcxBitmap::CreateForRectWithFormat(const TRect& rect, TPixelFormat format)
{
    return std::make_unique<TcxBitmap>(rect.Width(), rect.Height(), format);
}

// The depth never goes below zero, so an extra unlock does nothing. A notice is sent only when the
// outermost unlock is reached and either force is set or a Changed call was deferred while the
// lock was held.
void TcxBitmap::UnlockChanges(bool force)
{
    if (m_changeLockDepth > 0) --m_changeLockDepth;
    if (m_changeLockDepth == 0 && (force || m_changePending)) Changed();
}

// While any lock is held, the notice is only recorded in m_changePending. Otherwise it goes to the
// base class, then to the AfterChange hook, and the pending flag is cleared.
void TcxBitmap::Changed()
{
    if (m_changeLockDepth > 0) {
        m_changePending = true;
        return;
    }
    TBitmap::Changed();
    AfterChange();
    m_changePending = false;
}

// Negative sizes become 0, and an unchanged size returns before locking, so no notice is sent. Any
// Changed raised on this bitmap during the base resize is deferred, and the plain unlock sends it
// once.
void TcxBitmap::SetSize(int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == Width() && height == Height()) return;
    LockChanges();
    TBitmap::SetSize(width, height);
    UnlockChanges();
}

void TcxBitmap::CopyBitmap(TBitmap& source, TCopyMode rop) { CopyBitmapRect(source, ImageRect(), rop); }

// The blit covers the rect's width and height, reading from the source starting at sourcePoint.
// With the default point the source's top-left part is copied.
void TcxBitmap::CopyBitmapRect(TBitmap& source, const TRect& rect, TCopyMode rop, TPoint sourcePoint)
{
    BitBlt(*Canvas().Handle(), rect.Left, rect.Top, rect.Width(), rect.Height(), *source.Canvas().Handle(),
           sourcePoint.X, sourcePoint.Y, rop);
}

// ---- the compressed stream form -------------------------------------------------------------

namespace {

constexpr char kSignature[4] = {'X', 'D', 'B', 'M'};
// Header bytes 0 to 3 hold the body's size, little-endian and not counting these 10 bytes. Bytes 4
// to 7 hold the signature, and bytes 8 and 9 hold the version, little-endian.
constexpr int kHeaderSize = 10;  // size, signature, version
// A run's count shares its code byte with the literal flag 0x80, so it must stay within the low 7
// bits. 125 fits.
constexpr int kMaxRun = 125;

// Writes little-endian into bytes that must already exist: 0x104 becomes 04 01 00 00.
void Put32(QByteArray& data, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) data[at + i] = char((v >> (8 * i)) & 0xFF);
}

constexpr int kBitmapFileHeaderSize = 6;  // "BM" and the file's size

// Plain data that is a bitmap file declares its size in its header: runs may not make more,
// whatever the block says. With `bitmapFile`, plain data of another kind is refused.
void CheckPlainSize(const QByteArray& plain, bool bitmapFile)
{
    // Under 6 bytes, the declared size is not known yet, so nothing is checked until a later run
    // adds more.
    if (plain.size() < kBitmapFileHeaderSize) return;
    if (!plain.startsWith("BM")) {
        if (bitmapFile) throw EReadError("Stream read error");
        return;
    }
    std::uint32_t declared = 0;
    // Bytes 2 to 5 are read little-endian. If they say 1000, a decoded size of 1001 throws.
    for (int i = 5; i >= 2; --i) declared = (declared << 8) | std::uint8_t(plain[i]);
    if (plain.size() > qint64(declared)) throw EReadError("Stream read error");
}

// Runs of B-byte blocks from `from` to the end of `data`, coded as the header describes.
void DecodeRuns(const QByteArray& data, qsizetype from, int blockSize, QByteArray& plain, bool bitmapFile)
{
    // Each run is one code byte plus its data. With the high bit set, count blocks follow and are
    // copied as they are. With it clear, one block follows and is repeated count times. For
    // example, with 3-byte blocks, 0x02 and 3 bytes give 6 bytes, and 0x82 and 6 bytes give the
    // same 6.
    qsizetype at = from;
    while (at < data.size()) {
        const auto code = std::uint8_t(data[at++]);
        const int count = code & 0x7F;
        const qsizetype dataBytes = (code & 0x80) ? qsizetype(count) * blockSize : blockSize;
        // Throws when a run's data would reach past the body, so a truncated run is never partly
        // copied.
        if (dataBytes > data.size() - at) throw EReadError("Stream read error");
        if (code & 0x80) {
            plain.append(data.constData() + at, dataBytes);
        } else {
            for (int k = 0; k < count; ++k) plain.append(data.constData() + at, blockSize);
        }
        at += dataBytes;
        // Checked after every run, so a run that would blow past the declared file size is refused
        // as soon as it is decoded.
        CheckPlainSize(plain, bitmapFile);
    }
}

}  // namespace

QByteArray CompressBitmapData(const QByteArray& plain, int blockSize)
{
    // The block size is at least 1. The bytes that do not fill a whole block are stored raw at the
    // front, so the rest splits evenly: 10 bytes with 3-byte blocks give 1 leading byte and 3
    // blocks.
    const int b = std::max(blockSize, 1);
    const int lead = int(plain.size() % b);
    QByteArray out(kHeaderSize, '\0');
    out.append(char(b));
    out.append(char(lead));
    out.append(plain.constData(), lead);
    const char* blocks = plain.constData() + lead;
    const qsizetype n = (plain.size() - lead) / b;
    const auto same = [&](qsizetype i, qsizetype j) { return std::memcmp(blocks + i * b, blocks + j * b, size_t(b)) == 0; };
    qsizetype a = 0;
    while (a < n) {
        int count = 1;
        bool literal = true;
        if (a + 1 < n) {
            // Equal neighbours start a repeat run of up to 125 equal blocks. Otherwise a literal
            // run grows until some block equals the one before it.
            literal = !same(a, a + 1);
            if (!literal) {
                while (a + count < n && count < kMaxRun && same(a + count, a)) ++count;
            } else {
                while (a + count < n && count < kMaxRun) {
                    if (same(a + count, a + count - 1)) {
                        // For blocks A B C C, the count reaches 3 on the first C and drops back to
                        // 2. The literal run is then A B, and C C becomes a repeat run. The count
                        // is at least 2 here, because block a+1 was already known to differ.
                        --count;  // the previous block starts a repeat run
                        break;
                    }
                    ++count;
                }
            }
        }
        out.append(char(count | (literal ? 0x80 : 0)));
        out.append(blocks + a * b, literal ? qsizetype(count) * b : b);
        a += count;
    }
    // The size is filled in last, once the body is complete, and excludes the 10 header bytes.
    // Version 2 marks the block-size and lead-byte form.
    Put32(out, 0, std::uint32_t(out.size() - kHeaderSize));
    std::memcpy(out.data() + 4, kSignature, 4);
    out[8] = 2;
    out[9] = 0;
    return out;
}

bool ReadCompressedBlock(QIODevice& stream, QByteArray& plain, bool bitmapFile)
{
    // Peeking leaves the stream untouched when there is no signature, so the caller can still read
    // plain data.
    const QByteArray head = stream.peek(kHeaderSize);
    if (head.size() < kHeaderSize || std::memcmp(head.constData() + 4, kSignature, 4) != 0) return false;
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i) size = (size << 8) | std::uint8_t(head[i]);
    const int version = std::uint8_t(head[8]) | (std::uint8_t(head[9]) << 8);
    // Throws before anything is consumed if the declared body runs past the stream's end.
    if (stream.bytesAvailable() - kHeaderSize < qint64(size)) throw EReadError("Stream read error");
    stream.read(kHeaderSize);
    const QByteArray body = stream.read(qint64(size));
    plain.clear();
    // Version 1 is a run-coded body of 1-byte blocks with no leading bytes. For any other version,
    // the header and body are still consumed, plain stays empty and the result is still true.
    if (version == 1) {
        DecodeRuns(body, 0, 1, plain, bitmapFile);
    } else if (version == 2) {
        if (body.size() < 2) throw EReadError("Stream read error");
        const int b = std::uint8_t(body[0]), lead = std::uint8_t(body[1]);
        // A block size of 0 would make every run empty, and the leading bytes must fit inside the
        // body.
        if (b == 0 || lead > body.size() - 2) throw EReadError("Stream read error");
        plain.append(body.constData() + 2, lead);
        CheckPlainSize(plain, bitmapFile);
        DecodeRuns(body, 2 + lead, b, plain, bitmapFile);
    }
    return true;
}

void TcxBitmap::LoadFromStream(QIODevice& stream)
{
    QByteArray plain;
    // Without the signature, the stream is read as an ordinary bitmap. A block's decoded data must
    // itself be a bitmap file starting with "BM".
    if (!ReadCompressedBlock(stream, plain, true)) return TBitmap::LoadFromStream(stream);
    QBuffer buffer(&plain);
    buffer.open(QIODevice::ReadOnly);
    TBitmap::LoadFromStream(buffer);
}

void TcxBitmap::SaveToStream(QIODevice& stream) const
{
    // With compression off, the plain bitmap form is written unchanged.
    if (!m_compressData) return TBitmap::SaveToStream(stream);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TBitmap::SaveToStream(buffer);
    // One pixel is one block: 24-bit data uses 3-byte blocks and 32-bit uses 4. Formats under 8
    // bits give 0, which the compressor raises to 1.
    const QByteArray block = CompressBitmapData(buffer.data(), BitmapBitsPerPixel(*this) / 8);
    if (stream.write(block) != block.size()) throw EWriteError("Stream write error");
}

// ---- TcxBitmap32 ----------------------------------------------------------------------------

TcxBitmap32::TcxBitmap32(int width, int height, bool clear) : TcxBitmap(width, height, TPixelFormat::pf32bit)
{
    if (clear) ClearImage();
}

std::unique_ptr<TcxBitmap32> TcxBitmap32::CreateWithSize(int width, int height)
{
    return std::make_unique<TcxBitmap32>(width, height);
}

void TcxBitmap32::GetPixels(TRGBColors& colors) const
{
    // If GetBitmapColors fails, the scanlines are copied instead.
    if (!GetBitmapColors(*this, colors, false)) CopyBitmapScanlines(*this, colors);
}

void TcxBitmap32::SetPixels(const TRGBColors& colors) { SetBitmapColors(*this, colors, false); }

void TcxBitmap32::ClearImage()
{
    Canvas().Handle()->FillRect(ImageRect(), clBlack);
    Changed();
}

void TcxBitmap32::LoadFromStream(QIODevice& stream)
{
    LockChanges();
    // The change notice checks the format and may throw: on success it runs outside the guard.
    auto unlockOnFailure = qScopeGuard([this] { UnlockChanges(true); });
    TcxBitmap::LoadFromStream(stream);
    // The format is forced to 32-bit before the notice, so a loaded file of another depth still
    // passes the AfterChange check.
    SetPixelFormat(TPixelFormat::pf32bit);
    // Dismissed before the final unlock, so an exception from that unlock's notice does not make
    // the guard unlock a second time.
    unlockOnFailure.dismiss();
    UnlockChanges(true);
}

void TcxBitmap32::AfterChange()
{
    // Runs on every notice that reaches the base class, so a 32-bit bitmap that changes to any
    // other depth throws there.
    if (BitmapBitsPerPixel(*this) != 32) throw EdxException("Wrong PixelFormat");
}

// ---- TcxAlphaBitmap -------------------------------------------------------------------------

TcxAlphaBitmap::TcxAlphaBitmap(int width, int height) : TcxBitmap32(width, height) {}

TcxAlphaBitmap::TcxAlphaBitmap(int width, int height, const TRGBQuad& transparentBackground)
    : TcxBitmap32(width, height), m_transparentBackground(transparentBackground)
{
}

void TcxAlphaBitmap::SetCheckerColors(const TRGBQuad& color1, std::uint8_t alpha1, const TRGBQuad& color2,
                                      std::uint8_t alpha2, int step)
{
    m_checkerColor1 = color1;
    m_checkerAlpha1 = alpha1;
    m_checkerColor2 = color2;
    m_checkerAlpha2 = alpha2;
    // A step below 1 is raised to 1, so the checker division can never be by zero.
    m_checkerStep = std::max(step, 1);
}

namespace {

// Packs 0xRRGGBB with blue in the low byte and alpha dropped, so listed colours match a pixel
// whatever its alpha.
std::uint32_t Rgb24(const TRGBQuad& q) { return q.rgbBlue | (q.rgbGreen << 8) | (q.rgbRed << 16); }

// Rounds to the nearest integer before ClampChannel: 254.6 becomes 255.
std::uint8_t Rounded(float value) { return std::uint8_t(ClampChannel(int(std::nearbyint(value)))); }

void SetGray(TRGBQuad& q, std::uint8_t gray) { q.rgbBlue = q.rgbGreen = q.rgbRed = gray; }

std::uint8_t Luminance(const TRGBQuad& q, float red, float green, float blue)
{
    return Rounded(red * float(q.rgbRed) + green * float(q.rgbGreen) + blue * float(q.rgbBlue));
}

}  // namespace

void TcxAlphaBitmap::SetTransparentColor(TColor color)
{
    // The list is replaced, not extended. The key colour also becomes the background with alpha 0,
    // and the effect then makes every other pixel of zero alpha opaque.
    m_transparentColors.clear();
    m_transparentBackground = ColorAsRGBQuad(color, 0);
    m_transparentColors.push_back(Rgb24(m_transparentBackground));
    ApplyEffect(aeTransparentFromColor);
}

bool TcxAlphaBitmap::IsTransparentPixel(const TRGBQuad& quad) const
{
    // The background must match all four bytes, including alpha. Listed colours match on red,
    // green and blue only.
    if (quad == m_transparentBackground) return true;
    return std::find(m_transparentColors.begin(), m_transparentColors.end(), Rgb24(quad)) != m_transparentColors.end();
}

void TcxAlphaBitmap::ResizeAndClear(int width, int height)
{
    SetSize(width, height);
    m_transparentColors.clear();
    ClearImage();
}

void TcxAlphaBitmap::ClearImage()
{
    // A background with nonzero alpha is painted into every pixel. Otherwise the image is filled
    // black.
    if (m_transparentBackground.rgbReserved != 0)
        ApplyEffect(aeClear);
    else
        TcxBitmap32::ClearImage();
}

void TcxAlphaBitmap::EffectOn(TRGBQuad& p, TcxAlphaEffect effect) const
{
    switch (effect) {
    case aeWashedOut:
        if (IsTransparentPixel(p)) return;
        // Opaque pixels move 30% of the way to white: a channel of 155 becomes 155 + 30 = 185.
        // Partly transparent pixels have every channel, alpha included, scaled by 200/255: alpha
        // 128 becomes 100.
        if (p.rgbReserved == 255) {
            for (std::uint8_t* c : {&p.rgbBlue, &p.rgbGreen, &p.rgbRed}) *c = std::uint8_t(*c + MulDiv(255 - *c, 3, 10));
        } else {
            for (std::uint8_t* c : {&p.rgbBlue, &p.rgbGreen, &p.rgbRed, &p.rgbReserved})
                *c = std::uint8_t(MulDiv(*c, 200, 255));
        }
        return;
    case aeSoiled:
        if (IsTransparentPixel(p)) return;
        // The pixel becomes the grey of its luminance and is then passed to BlendPixel with the
        // button-shadow colour at 192 and 238.
        SetGray(p, Luminance(p, 0.299f, 0.587f, 0.114f));
        BlendPixel(ColorAsRGBQuad(clBtnShadow, 192), p, 238);
        return;
    case aeGray:
        // A plain mean of the three channels: 30, 60 and 90 give 60.
        if (!IsTransparentPixel(p)) SetGray(p, std::uint8_t((p.rgbRed + p.rgbGreen + p.rgbBlue) / 3));
        return;
    case aeOpaque: p.rgbReserved = 255; return;
    // Transparent pixels become opaque white and all others become zero. Masks are made this way
    // for the AND-NOT copies that use them.
    case aeMask: p = IsTransparentPixel(p) ? TRGBQuad{255, 255, 255, 255} : TRGBQuad{0, 0, 0, 0}; return;
    case aeFaded:
        if (!IsTransparentPixel(p)) SetGray(p, Luminance(p, 0.299f, 0.587f, 0.114f));
        return;
    case aeDisabled:
        if (!IsTransparentPixel(p)) SetGray(p, Luminance(p, 0.0729f, 0.7146f, 0.2125f));
        return;
    case aeTransparentFromColor:
        // Key pixels keep their alpha. Only non-key pixels whose alpha is exactly 0 are made
        // opaque.
        if (!IsTransparentPixel(p) && p.rgbReserved == 0) p.rgbReserved = 255;
        return;
    case aeChecker: {
        // Cells are m_checkerStep pixels square, and m_currentPixel is set by ApplyEffect. With a
        // step of 4, pixel (5,2) gives 1 + 0 = 1, which is odd, so it takes the second colour.
        const bool odd = ((m_currentPixel.X / m_checkerStep + m_currentPixel.Y / m_checkerStep) % 2) != 0;
        if (odd)
            BlendPixel(m_checkerColor2, p, m_checkerAlpha2);
        else
            BlendPixel(m_checkerColor1, p, m_checkerAlpha1);
        return;
    }
    case aeClear: p = m_transparentBackground; return;
    case aeAlphaReset: p.rgbReserved = 0; return;
    }
}

void TcxAlphaBitmap::ApplyEffect(TcxAlphaEffect effect)
{
    TRGBColors pixels;
    GetPixels(pixels);
    const int w = Width(), h = Height();
    // If the pixels cannot be read as exactly width × height entries, nothing is changed and no
    // notice is sent.
    if (pixels.size() != size_t(w) * size_t(h)) return;
    for (int y = 0; y < h; ++y) {  // rows counted bottom-up, as read
        for (int x = 0; x < w; ++x) {
            m_currentPixel = {x, y};
            EffectOn(pixels[size_t(y) * size_t(w) + size_t(x)], effect);
        }
    }
    SetPixels(pixels);
    Changed();
}

void TcxAlphaBitmap::DrawDropShadow(TBitmap& source, int offset, bool grow, TColor color)
{
    // A negative offset is treated as 0.
    const int w = Width(), h = Height(), a = std::max(offset, 0);
    // The canvas is 2a wider and taller than this bitmap. Its opaque white background makes
    // ClearImage fill it white, and the source is placed a pixels in from the top-left.
    TcxAlphaBitmap shadow(w + 2 * a, h + 2 * a, TRGBQuad{255, 255, 255, 255});
    shadow.ClearImage();
    BitBlt(*shadow.Canvas().Handle(), a, a, source.Width(), source.Height(), *source.Canvas().Handle(), 0, 0, cmSrcCopy);
    shadow.Canvas().Brush().SetColor(color);
    shadow.Canvas().RequiredState();
    // Destination AND pattern AND NOT source: the colour where the source leaves its mark.
    BitBlt(*shadow.Canvas().Handle(), a, a, shadow.Width(), shadow.Height(), *shadow.Canvas().Handle(), 0, 0,
           0x00200F09);
    // After the raster pass, only pixels exactly equal to all zeros count as transparent. Every
    // other pixel whose alpha is 0 becomes opaque.
    shadow.SetTransparentBackground(TRGBQuad{0, 0, 0, 0});
    shadow.ApplyEffect(aeTransparentFromColor);

    // This bitmap goes at the top-left of a canvas a pixels larger. The shadow is ORed in from its
    // point (a,a), so the shadow is offset by a from the source image.
    TcxAlphaBitmap result(w + a, h + a);
    result.ClearImage();
    result.CopyBitmapRect(*this, Rect(0, 0, w, h));
    result.CopyBitmapRect(shadow, result.ImageRect(), cmSrcPaint, {a, a});
    // With grow set, the bitmap takes the larger size. Otherwise CopyBitmap fills only the current
    // rect, and the last a columns and rows of the result are dropped. The lock turns the resize
    // and the copy into one notice.
    LockChanges();
    if (grow) SetSize(w + a, h + a);
    CopyBitmap(result);
    UnlockChanges(true);
}

}  // namespace cx
