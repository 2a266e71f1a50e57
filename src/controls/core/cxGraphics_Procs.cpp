// The free procedures of cxGraphics: colours, blits, resampling, alpha blending, text measures
// and parent backgrounds.
#include "controls/core/cxGraphics.h"

#include "controls/core/dxUxTheme.h"
#include "platform/Controls.h"
#include "platform/ParallelRows.h"
#include "platform/SysUtils.h"
#include "platform/VectorKernels.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QWidget>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cx {

using namespace platform;

// ---- process-wide graphics state ------------------------------------------------------------

namespace {

TLogBrush MakeGrayPatternBrush()
{
    TLogBrush brush;
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        const unsigned bits = (y % 2 == 0) ? 0xAA : 0x55;  // bit 7 is the leftmost pixel
        for (int x = 0; x < 8; ++x) pattern.setPixel(x, y, (bits & (0x80u >> x)) ? 0xFFFFFFFFu : 0xFF000000u);
    }
    brush.Pattern = pattern;
    return brush;
}

bool& AlphaBlendFlag()
{
    static bool available = true;
    return available;
}

}  // namespace

const TLogBrush& GrayPatternBrush()
{
    static const TLogBrush brush = MakeGrayPatternBrush();
    return brush;
}

const TLogBrush& SystemColorBrush(int index)
{
    static const std::array<TLogBrush, kSystemColorCount> brushes = [] {
        std::array<TLogBrush, kSystemColorCount> made;
        for (int i = 0; i < kSystemColorCount; ++i) made[size_t(i)].Color = clSystemColor | i;
        return made;
    }();
    return brushes[size_t(std::clamp(index, 0, kSystemColorCount - 1))];
}

TSize ScreenDPI() { return {kScreenPixelsPerInch, kScreenPixelsPerInch}; }

bool AlphaBlendAvailable() { return AlphaBlendFlag(); }
void SetAlphaBlendAvailable(bool available) { AlphaBlendFlag() = available; }

// ---- colours --------------------------------------------------------------------------------

int ClampChannel(int value) { return std::clamp(value, 0, 255); }

TColor PressedLightColor() { return NearestScreenColor(SystemLightColor(14, 44, 40)); }
TColor HotLightColor() { return NearestScreenColor(SystemLightColor(-2, 30, 72)); }

void BlendPixel(const TRGBQuad& source, TRGBQuad& dest, std::uint8_t constantAlpha)
{
    const float c = float(constantAlpha) / 255.0f;
    const float a = c * float(source.rgbReserved);
    const float e = 1.0f - a / 255.0f;
    // nearbyint rounds to nearest, ties to even, in the default rounding mode.
    const auto mix = [&](std::uint8_t s, std::uint8_t d) {
        return std::uint8_t(ClampChannel(int(std::nearbyint(c * float(s) + e * float(d)))));
    };
    dest.rgbBlue = mix(source.rgbBlue, dest.rgbBlue);
    dest.rgbGreen = mix(source.rgbGreen, dest.rgbGreen);
    dest.rgbRed = mix(source.rgbRed, dest.rgbRed);
    dest.rgbReserved = std::uint8_t(ClampChannel(int(std::nearbyint(a + e * float(dest.rgbReserved)))));
}

// ---- bitmaps and blits ----------------------------------------------------------------------

void BlitRect(TDeviceContext& dest, const TDeviceContext& source, const TRect& destRect, TCopyMode rop,
              TPoint sourceTopLeft)
{
    BitBlt(dest, destRect.Left, destRect.Top, destRect.Width(), destRect.Height(), source, sourceTopLeft.X,
           sourceTopLeft.Y, rop);
}

// Bitmaps here hold true colours and displays have 32 bits: no palette to realize.
void BlitBitmap(TDeviceContext& dest, TBitmap& source, const TRect& destRect, TCopyMode rop, TPoint sourceTopLeft)
{
    BlitRect(dest, *source.Canvas().Handle(), destRect, rop, sourceTopLeft);
}

std::unique_ptr<TBitmap> CreateSizedBitmap(int width, int height, TPixelFormat format)
{
    return std::make_unique<TBitmap>(width, height, format);
}

std::unique_ptr<TBitmap> CreateBitmapFromSizeRecord(TSize size, TPixelFormat format)
{
    return CreateSizedBitmap(size.cx, size.cy, format);
}

std::unique_ptr<TBitmap> CreateBitmapForRect(const TRect& rect, TPixelFormat format)
{
    return CreateSizedBitmap(rect.Width(), rect.Height(), format);
}

std::unique_ptr<TBitmap> CaptureDCArea(const TDeviceContext& dc, const TRect& rect)
{
    auto bitmap = CreateBitmapForRect(rect, TPixelFormat::pf32bit);
    TDeviceContext& own = *bitmap->Canvas().Handle();
    own.FillRect(Rect(0, 0, bitmap->Width(), bitmap->Height()), clBlack);
    BitBlt(own, 0, 0, rect.Width(), rect.Height(), dc, rect.Left, rect.Top, cmSrcCopy);
    return bitmap;
}

bool SameRectSize(const TRect& a, const TRect& b) { return a.Width() == b.Width() && a.Height() == b.Height(); }

void StretchBitmapInto(TBitmap& dest, const TBitmap& source)
{
    StretchBlt(*dest.Canvas().Handle(), 0, 0, dest.Width(), dest.Height(),
               *const_cast<TBitmap&>(source).Canvas().Handle(), 0, 0, source.Width(), source.Height(), cmSrcCopy);
}

// ---- resampling -----------------------------------------------------------------------------

namespace {

float Sinc(float x)
{
    if (x == 0.0f) return 1.0f;
    const float px = std::numbers::pi_v<float> * x;
    return std::sin(px) / px;
}

float Lanczos3(float x) { return std::fabs(x) < 3.0f ? Sinc(x) * Sinc(x / 3.0f) : 0.0f; }

// Mirrors an index at the ends until it lies in 0..n-1 (a radius wider than the source
// needs more than one reflection).
int MirrorIndex(int j, int n)
{
    while (j < 0 || j >= n) j = j < 0 ? -j : 2 * n - 1 - j;
    return j;
}

}  // namespace

// Weights are fixed-point with kWeightBits fraction bits: fine enough that the hundreds of taps of
// a large shrink keep their shape, small enough for 16-bit multiply-adds.
constexpr int kWeightBits = 14, kWeightOne = 1 << kWeightBits, kWeightHalf = kWeightOne / 2;

struct TContributor {
    int Pixel;
    int Weight;  // 1/kWeightOne units
};
using TContributorArray = std::vector<TContributor>;
using TContributorList = std::vector<TContributorArray>;

namespace {

// The contributors of each destination pixel of a pass from n to m pixels at scale s, the
// weights of each destination pixel made to add up to kWeightOne exactly.
TContributorList Contributors(int n, int m, float s)
{
    const float width = s >= 1.0f ? 1.0f : 1.0f / s;
    const float radius = 3.0f * width;
    TContributorList list(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        const float center = float(i) / s;
        TContributorArray& row = list[size_t(i)];
        for (int j = int(std::floor(center - radius)); j <= int(std::ceil(center + radius)); ++j) {
            const int weight = int(std::lround(Lanczos3((center - float(j)) / width) / width * float(kWeightOne)));
            if (weight == 0) continue;
            const int pixel = MirrorIndex(j, n);
            auto same = std::find_if(row.begin(), row.end(), [&](const TContributor& c) { return c.Pixel == pixel; });
            if (same != row.end())
                same->Weight += weight;
            else
                row.push_back({pixel, weight});
        }
        int sum = 0;
        for (const TContributor& c : row) sum += c.Weight;
        if (sum <= 0) {
            row.assign(1, {MirrorIndex(int(std::lround(center)), n), kWeightOne});
            continue;
        }
        if (sum == kWeightOne) continue;
        int scaledSum = 0;
        size_t largest = 0;
        for (size_t k = 0; k < row.size(); ++k) {
            row[k].Weight = int(std::lround(double(row[k].Weight) * kWeightOne / sum));
            scaledSum += row[k].Weight;
            if (row[k].Weight > row[largest].Weight) largest = k;
        }
        row[largest].Weight += kWeightOne - scaledSum;
    }
    return list;
}

float PassScale(int sourceSize, int destSize)
{
    if (sourceSize == 1) return float(destSize);
    if (destSize == 1) return 1.0f / float(sourceSize);
    return float(destSize - 1) / float(sourceSize - 1);
}

// A weighted sum rounded to a byte.
inline std::uint8_t Channel(int sum) { return std::uint8_t(std::clamp((sum + kWeightHalf) >> kWeightBits, 0, 255)); }

// A pair of source rows laid out for the pass across: per pair of neighbouring pixels, the first
// row's channels, then the second's, as 16-bit values with the two pixels side by side
// (b0 b1 g0 g1 r0 r1 a0 a1). One 16-bit multiply-add then weighs two pixels of every channel at
// once, and a 256-bit one does so for both rows. The rows are widened once here instead of once
// for every window that reads a pixel.
struct alignas(32) TPairCell {
    std::int16_t A[8];
    std::int16_t B[8];
};

// The pass across as windows of `Pairs` pixel pairs: each destination pixel reads its window from
// its own first pair, with the two 16-bit weights of each pair in one 32-bit value (zero where a
// pixel does not contribute). Row buffers are `Length` pairs long: the source row, or more (zeros
// past its end) when a window is wider than the source.
struct TAcrossFilter {
    int Pairs = 0;
    int Length = 0;
    std::vector<int> Start;
    std::vector<std::int32_t> Weights;  // Pairs per destination pixel
    const std::int32_t* WeightsOf(int i) const { return Weights.data() + size_t(i) * size_t(Pairs); }
};

std::int32_t WeightPair(int first, int second)
{
    return std::int32_t(std::uint32_t(std::uint16_t(first)) | std::uint32_t(std::uint16_t(second)) << 16);
}

TAcrossFilter AcrossFilter(int n, const TContributorList& list)
{
    TAcrossFilter f;
    std::vector<int> first(list.size());
    int span = 1;
    for (size_t i = 0; i < list.size(); ++i) {
        int lo = n, hi = 0;
        for (const TContributor& c : list[i]) {
            lo = std::min(lo, c.Pixel);
            hi = std::max(hi, c.Pixel);
        }
        first[i] = lo & ~1;
        span = std::max(span, hi - first[i] + 1);
    }
    f.Pairs = (span + 1) / 2;
    f.Length = std::max((n + 1) / 2, f.Pairs);
    f.Start.resize(list.size());
    f.Weights.assign(list.size() * size_t(f.Pairs), 0);
    std::vector<int> weights(size_t(f.Pairs) * 2);
    for (size_t i = 0; i < list.size(); ++i) {
        const int start = std::min(first[i] / 2, f.Length - f.Pairs);
        f.Start[i] = start;
        std::fill(weights.begin(), weights.end(), 0);
        for (const TContributor& c : list[i]) weights[size_t(c.Pixel - 2 * start)] = c.Weight;
        std::int32_t* out = f.Weights.data() + i * size_t(f.Pairs);
        for (size_t p = 0; p < size_t(f.Pairs); ++p) out[p] = WeightPair(weights[2 * p], weights[2 * p + 1]);
    }
    return f;
}

#if defined(QELSIM_X86_DISPATCH)
// Four pixels of each row a step: a byte shuffle pairs the pixels, one widening makes a cell.
// Returns the pixels done.
__attribute__((target("avx2"))) int FillPairCellsAvx2(const TRGBQuad* a, const TRGBQuad* b, int n, TPairCell* cells)
{
    const __m128i order = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128i pa = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)), order);
        const __m128i pb = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x)), order);
        auto* out = reinterpret_cast<__m256i*>(cells + x / 2);
        _mm256_store_si256(out, _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(pa, pb)));
        _mm256_store_si256(out + 1, _mm256_cvtepu8_epi16(_mm_unpackhi_epi64(pa, pb)));
    }
    return x;
}
#endif

// Rows a and b (n pixels each) into `length` cells.
void FillPairCells(const TRGBQuad* a, const TRGBQuad* b, int n, TPairCell* cells, int length)
{
    int x = 0;
#if defined(QELSIM_X86_DISPATCH)
    if (HasAvx2()) x = FillPairCellsAvx2(a, b, n, cells);
#endif
#if defined(__SSE2__)
    // Four pixels as two pairs interleaved byte by byte: p0 p1 of every channel, then p2 p3.
    const auto pairsOf = [](const TRGBQuad* p) {
        const __m128i order = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _MM_SHUFFLE(3, 1, 2, 0));
        return _mm_unpacklo_epi8(order, _mm_srli_si128(order, 8));
    };
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= n; x += 4) {
        const __m128i pa = pairsOf(a + x), pb = pairsOf(b + x);
        auto* out = reinterpret_cast<__m128i*>(cells + x / 2);
        _mm_store_si128(out, _mm_unpacklo_epi8(pa, zero));
        _mm_store_si128(out + 1, _mm_unpacklo_epi8(pb, zero));
        _mm_store_si128(out + 2, _mm_unpackhi_epi8(pa, zero));
        _mm_store_si128(out + 3, _mm_unpackhi_epi8(pb, zero));
    }
#endif
    std::fill(cells + x / 2, cells + length, TPairCell{});
    for (; x < n; ++x) {
        TPairCell& cell = cells[x / 2];
        const auto* pa = reinterpret_cast<const std::uint8_t*>(a + x);
        const auto* pb = reinterpret_cast<const std::uint8_t*>(b + x);
        for (int c = 0; c < 4; ++c) {
            cell.A[2 * c + (x & 1)] = pa[c];
            cell.B[2 * c + (x & 1)] = pb[c];
        }
    }
}

#if defined(__SSE2__)
// Four weighted channel sums as one pixel.
inline std::uint32_t AcrossPixel(__m128i sum)
{
    const __m128i shifted = _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(kWeightHalf)), kWeightBits);
    const __m128i words = _mm_packs_epi32(shifted, shifted);
    return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}
#endif

// The destination pixels of a row pair (as cells) into lines ta and tb.
void AcrossRows(const TPairCell* cells, const TAcrossFilter& f, TRGBQuad* ta, TRGBQuad* tb)
{
    const int m = int(f.Start.size());
    for (int i = 0; i < m; ++i) {
        const TPairCell* window = cells + f.Start[size_t(i)];
        const std::int32_t* weights = f.WeightsOf(i);
#if defined(__SSE2__)
        __m128i sa = _mm_setzero_si128(), sb = sa;
        for (int p = 0; p < f.Pairs; ++p) {
            const __m128i w = _mm_set1_epi32(weights[p]);
            sa = _mm_add_epi32(sa, _mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(window[p].A)), w));
            sb = _mm_add_epi32(sb, _mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(window[p].B)), w));
        }
        ta[i] = std::bit_cast<TRGBQuad>(AcrossPixel(sa));
        tb[i] = std::bit_cast<TRGBQuad>(AcrossPixel(sb));
#else
        std::array<int, 4> sa{}, sb{};
        for (int p = 0; p < f.Pairs; ++p) {
            const int w0 = std::int16_t(std::uint16_t(std::uint32_t(weights[p]))), w1 = weights[p] >> 16;
            for (size_t c = 0; c < 4; ++c) {
                sa[c] += window[p].A[2 * c] * w0 + window[p].A[2 * c + 1] * w1;
                sb[c] += window[p].B[2 * c] * w0 + window[p].B[2 * c + 1] * w1;
            }
        }
        ta[i] = {Channel(sa[0]), Channel(sa[1]), Channel(sa[2]), Channel(sa[3])};
        tb[i] = {Channel(sb[0]), Channel(sb[1]), Channel(sb[2]), Channel(sb[3])};
#endif
    }
}

#if defined(QELSIM_X86_DISPATCH)
// The same with both rows of a cell in one 256-bit vector, for `Buffers` cell buffers at once so
// that their rows share each weight: the destination pixels of buffer b's rows go to targets 2b
// and 2b + 1.
template <int Buffers>
__attribute__((target("avx2"))) void AcrossRowsAvx2(const TPairCell* const* cells, const TAcrossFilter& f,
                                                    TRGBQuad* const* targets)
{
    const int m = int(f.Start.size());
    const __m256i half = _mm256_set1_epi32(kWeightHalf);
    for (int i = 0; i < m; ++i) {
        const size_t start = size_t(f.Start[size_t(i)]);
        const std::int32_t* weights = f.WeightsOf(i);
        __m256i sum[Buffers];
        for (__m256i& s : sum) s = _mm256_setzero_si256();
        for (int p = 0; p < f.Pairs; ++p) {
            const __m256i w = _mm256_set1_epi32(weights[p]);
            for (int b = 0; b < Buffers; ++b)
                sum[b] = _mm256_add_epi32(
                    sum[b],
                    _mm256_madd_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(cells[b] + start + size_t(p))), w));
        }
        for (int b = 0; b < Buffers; ++b) {
            const __m256i shifted = _mm256_srai_epi32(_mm256_add_epi32(sum[b], half), kWeightBits);
            const __m256i words = _mm256_packs_epi32(shifted, shifted);
            const __m256i bytes = _mm256_packus_epi16(words, words);
            targets[2 * b][i] = std::bit_cast<TRGBQuad>(std::uint32_t(_mm256_cvtsi256_si32(bytes)));
            targets[2 * b + 1][i] = std::bit_cast<TRGBQuad>(std::uint32_t(_mm256_extract_epi32(bytes, 4)));
        }
    }
}
#endif

// The pass down: per destination line, pairs of source lines (the second line of an odd last
// pair repeats the first with no weight) and their weights as in the pass across. A line reads
// only source lines within [From, To); both bounds only grow from one line to the next, so a ring
// of `Ring` lines holds every line the destination lines still need.
struct TDownFilter {
    std::vector<int> Offset;  // first pair of each destination line, and one past the last pair
    std::vector<int> Lines;   // two per pair
    std::vector<std::int32_t> Weights;
    std::vector<int> From, To;
    int Ring = 0;
};

TDownFilter DownFilter(const TContributorList& list)
{
    TDownFilter f;
    const size_t m = list.size();
    f.Offset.reserve(m + 1);
    f.From.resize(m);
    f.To.resize(m);
    for (size_t i = 0; i < m; ++i) {
        f.Offset.push_back(int(f.Weights.size()));
        const TContributorArray& taps = list[i];
        for (size_t t = 0; t < taps.size(); t += 2) {
            const bool pair = t + 1 < taps.size();
            f.Lines.push_back(taps[t].Pixel);
            f.Lines.push_back(taps[pair ? t + 1 : t].Pixel);
            f.Weights.push_back(WeightPair(taps[t].Weight, pair ? taps[t + 1].Weight : 0));
        }
        const auto [lo, hi] = std::minmax_element(taps.begin(), taps.end(),
                                                  [](const TContributor& a, const TContributor& b) { return a.Pixel < b.Pixel; });
        f.From[i] = lo->Pixel;
        f.To[i] = std::max(hi->Pixel + 1, i > 0 ? f.To[i - 1] : 0);
    }
    f.Offset.push_back(int(f.Weights.size()));
    for (size_t i = m; i-- > 1;) f.From[i - 1] = std::min(f.From[i - 1], f.From[i]);
    // Lines are made up to four at a time, so the ring may run three lines past the last one needed.
    for (size_t i = 0; i < m; ++i) f.Ring = std::max(f.Ring, f.To[i] - f.From[i] + 3);
    return f;
}

#if defined(QELSIM_X86_DISPATCH)
// The pass down's vector loop with 256-bit vectors: thirty-two channels a step, as many whole
// steps as the line holds; returns the channels done.
__attribute__((target("avx2"))) int DownChannelsAvx2(const std::uint8_t* const* lines, const std::int32_t* weights,
                                                     int pairs, int channels, std::uint8_t* target)
{
    const __m256i zero = _mm256_setzero_si256();
    int k = 0;
    for (; k + 32 <= channels; k += 32) {
        __m256i acc[4] = {zero, zero, zero, zero};
        for (int p = 0; p < pairs; ++p) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lines[2 * p] + k));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lines[2 * p + 1] + k));
            const __m256i w = _mm256_set1_epi32(weights[p]);
            const __m256i lo = _mm256_unpacklo_epi8(a, b), hi = _mm256_unpackhi_epi8(a, b);
            acc[0] = _mm256_add_epi32(acc[0], _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), w));
            acc[1] = _mm256_add_epi32(acc[1], _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), w));
            acc[2] = _mm256_add_epi32(acc[2], _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), w));
            acc[3] = _mm256_add_epi32(acc[3], _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), w));
        }
        for (__m256i& sum : acc) sum = _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(kWeightHalf)), kWeightBits);
        // Every step works within 128-bit lanes, so the channels come out in order.
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(acc[0], acc[1]), _mm256_packs_epi32(acc[2], acc[3]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + k), bytes);
    }
    return k;
}
#endif

// One destination line of `channels` bytes from the source lines of its pairs.
void DownLine(const std::uint8_t* const* lines, const std::int32_t* weights, int pairs, int channels, std::uint8_t* target)
{
    int k0 = 0;
#if defined(QELSIM_X86_DISPATCH)
    if (HasAvx2()) k0 = DownChannelsAvx2(lines, weights, pairs, channels, target);
#endif
#if defined(__SSE2__)
    // Sixteen channels a step, two source lines interleaved byte by byte so that one multiply-add
    // weighs both; the last step may overlap the one before it.
    const __m128i zero = _mm_setzero_si128();
    for (int k = k0; channels >= 16 && k < channels; k += 16) {
        k = std::min(k, channels - 16);
        __m128i acc[4] = {zero, zero, zero, zero};
        for (int p = 0; p < pairs; ++p) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines[2 * p] + k));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines[2 * p + 1] + k));
            const __m128i w = _mm_set1_epi32(weights[p]);
            const __m128i lo = _mm_unpacklo_epi8(a, b), hi = _mm_unpackhi_epi8(a, b);
            acc[0] = _mm_add_epi32(acc[0], _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w));
            acc[1] = _mm_add_epi32(acc[1], _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w));
            acc[2] = _mm_add_epi32(acc[2], _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w));
            acc[3] = _mm_add_epi32(acc[3], _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w));
        }
        for (__m128i& s : acc) s = _mm_srai_epi32(_mm_add_epi32(s, _mm_set1_epi32(kWeightHalf)), kWeightBits);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(acc[0], acc[1]), _mm_packs_epi32(acc[2], acc[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + k), bytes);
        k0 = channels;
    }
#endif
    for (int k = k0; k < channels; ++k) {
        int sum = 0;
        for (int p = 0; p < pairs; ++p)
            sum += std::int16_t(std::uint16_t(std::uint32_t(weights[p]))) * lines[2 * p][k] + (weights[p] >> 16) * lines[2 * p + 1][k];
        target[k] = Channel(sum);
    }
}

// Pixel taps a thread must have at least before the rows are shared among threads.
constexpr double kTapsPerThread = 5.0e5;
// Bands of destination lines a resampling is split into: each band makes the source lines its
// first destination lines need again, so few bands waste little.
constexpr int kResampleBands = 4;

// A pass's filter kept per thread (and per call site) for the next call with the same sizes: a
// control resamples its pictures to the same sizes again and again, and working the weights out
// costs about as much as filtering a small picture.
template <class Make>
const auto& LastFilter(int n, int m, Make make)
{
    struct Kept {
        int n = -1, m = -1;
        decltype(make()) filter;
    };
    thread_local Kept kept;
    if (kept.n != n || kept.m != m) kept = Kept{n, m, make()};
    return kept.filter;
}

// Destination lines [from, to) of a resampling: source lines filtered across four at a time into a
// ring of lines as the pass down comes to need them, so no line across is larger than the ring
// and each stays in cache from being made to being read.
class TResampleBand {
public:
    TResampleBand(const std::function<const TRGBQuad*(int)>& sourceRow, int sourceWidth, int sourceHeight,
                  const TAcrossFilter& across, const TDownFilter& down)
        : m_sourceRow(sourceRow), m_sourceWidth(sourceWidth), m_sourceHeight(sourceHeight), m_across(across),
          m_down(down), m_width(int(across.Start.size())),
          m_cells{std::vector<TPairCell>(size_t(across.Length)), std::vector<TPairCell>(size_t(across.Length))},
          m_ring(size_t(down.Ring) * size_t(m_width)), m_spare(size_t(m_width))
    {
    }

    void Run(int from, int to, const std::function<std::uint8_t*(int)>& lineOf)
    {
        if (from >= to) return;
        m_next = m_down.From[size_t(from)];
        std::vector<const std::uint8_t*> lines;
        for (int i = from; i < to; ++i) {
            while (m_next < m_down.To[size_t(i)]) MakeLines();
            const int first = m_down.Offset[size_t(i)], pairs = m_down.Offset[size_t(i) + 1] - first;
            lines.resize(size_t(pairs) * 2);
            for (size_t k = 0; k < lines.size(); ++k)
                lines[k] = reinterpret_cast<const std::uint8_t*>(Slot(m_down.Lines[size_t(first) * 2 + k]));
            DownLine(lines.data(), m_down.Weights.data() + first, pairs, m_width * 4, lineOf(i));
        }
    }

private:
    TRGBQuad* Slot(int line) { return m_ring.data() + size_t(line % m_down.Ring) * size_t(m_width); }

    // The next source lines across into the ring: up to four, two to a cell buffer. A lone last
    // line still has its twin made; it goes to a spare row.
    void MakeLines()
    {
        const int count = std::min(4, m_sourceHeight - m_next), buffers = count > 2 ? 2 : 1;
        std::array<const TPairCell*, 2> cells{};
        std::array<TRGBQuad*, 4> targets{};
        for (int b = 0; b < buffers; ++b) {
            const int first = m_next + 2 * b;
            const bool two = first + 1 < m_next + count;
            const TRGBQuad* row = m_sourceRow(first);
            FillPairCells(row, two ? m_sourceRow(first + 1) : row, m_sourceWidth, m_cells[size_t(b)].data(), m_across.Length);
            cells[size_t(b)] = m_cells[size_t(b)].data();
            targets[size_t(2 * b)] = Slot(first);
            targets[size_t(2 * b + 1)] = two ? Slot(first + 1) : m_spare.data();
        }
#if defined(QELSIM_X86_DISPATCH)
        if (HasAvx2()) {
            if (buffers == 2)
                AcrossRowsAvx2<2>(cells.data(), m_across, targets.data());
            else
                AcrossRowsAvx2<1>(cells.data(), m_across, targets.data());
            m_next += count;
            return;
        }
#endif
        for (int b = 0; b < buffers; ++b)
            AcrossRows(cells[size_t(b)], m_across, targets[size_t(2 * b)], targets[size_t(2 * b + 1)]);
        m_next += count;
    }

    const std::function<const TRGBQuad*(int)>& m_sourceRow;
    const int m_sourceWidth, m_sourceHeight;
    const TAcrossFilter& m_across;
    const TDownFilter& m_down;
    const int m_width;
    std::array<std::vector<TPairCell>, 2> m_cells;
    std::vector<TRGBQuad> m_ring, m_spare;
    int m_next = 0;  // the next source line to make
};

}  // namespace

void ResampleBitmap(const TBitmap& source, TBitmap& dest, bool /*forceSoftware*/)
{
    const int sw = source.Width(), sh = source.Height(), dw = dest.Width(), dh = dest.Height();
    if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return;
    // Rows are filtered bottom-up, as the bitmap's colours are laid out. A 32-bit bitmap's own rows
    // are read in place; other formats are read into colours first.
    const QImage& image = source.Image();
    TRGBColors copied;
    const bool inPlace = image.format() == QImage::Format_ARGB32;
    if (!inPlace && !GetBitmapColors(source, copied, false)) return;
    const std::function<const TRGBQuad*(int)> sourceRow = [&](int y) {
        return inPlace ? reinterpret_cast<const TRGBQuad*>(image.constScanLine(sh - 1 - y)) : copied.data() + std::ptrdiff_t(y) * sw;
    };
    const TAcrossFilter& across =
        LastFilter(sw, dw, [&] { return AcrossFilter(sw, Contributors(sw, dw, PassScale(sw, dw))); });
    const TDownFilter& down = LastFilter(sh, dh, [&] { return DownFilter(Contributors(sh, dh, PassScale(sh, dh))); });
    // The result goes straight into the destination's new 32-bit image, bottom-up.
    QImage result(dw, dh, QImage::Format_ARGB32);
    if (result.isNull()) return;
    uchar* const bits = result.bits();
    const qsizetype bytesPerLine = result.bytesPerLine();
    const std::function<std::uint8_t*(int)> resultLine = [&](int i) { return bits + (dh - 1 - i) * bytesPerLine; };
    const int bands = std::min(dh, kResampleBands);
    const double taps = 2.0 * dw * (double(sh) * across.Pairs + double(down.Weights.size()));
    SplitRows(bands, taps, kTapsPerThread, [&](int from, int to) {
        TResampleBand(sourceRow, sw, sh, across, down).Run(int(std::int64_t(dh) * from / bands), int(std::int64_t(dh) * to / bands), resultLine);
    });
    if (!dest.Image().hasAlphaChannel())
        for (int y = 0; y < dh; ++y) {
            auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (int x = 0; x < dw; ++x) line[x] |= 0xFF000000u;
        }
    dest.SetImage(result);
}

// ---- alpha blending -------------------------------------------------------------------------

namespace {

// The source's pixels as premultiplied colours: a 32-bit bitmap's four bytes as they are,
// other surfaces opaque.
QImage PremultipliedView(const QImage& surface)
{
    if (surface.format() == QImage::Format_ARGB32)
        return QImage(surface.constBits(), surface.width(), surface.height(), surface.bytesPerLine(),
                      QImage::Format_ARGB32_Premultiplied);
    if (surface.format() == QImage::Format_ARGB32_Premultiplied) return surface;
    return surface.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

bool AlphaBlendRect(TDeviceContext& dest, const TDeviceContext& source, const TRect& destRect, const TRect& sourceRect,
                    std::uint8_t alpha)
{
    if (!AlphaBlendAvailable()) return false;
    if (!source.Surface() || source.Surface()->isNull()) return true;
    const TPoint o = source.DCOrigin();
    AlphaDraw(dest, destRect, PremultipliedView(*source.Surface()), OffsetRect(sourceRect, o.X, o.Y), alpha);
    return true;
}

void BlendDCAreas(TDeviceContext& dest, const TDeviceContext& source, const TRect& destRect, const TRect& sourceRect,
                  std::uint8_t alpha, bool smoothStretch)
{
    const bool smooth = smoothStretch && !SameRectSize(destRect, sourceRect);
    if (AlphaBlendAvailable() && !IsPlatform9x && !IsPlatformWow64 && !smooth) {
        AlphaBlendRect(dest, source, destRect, sourceRect, alpha);
        return;
    }
    if (destRect.IsEmpty() || sourceRect.IsEmpty()) return;
    const std::unique_ptr<TBitmap> sourceArea = CaptureDCArea(source, sourceRect);
    const std::unique_ptr<TBitmap> destArea = CaptureDCArea(dest, destRect);
    const std::unique_ptr<TBitmap> fitted = CreateBitmapForRect(destRect, TPixelFormat::pf32bit);
    if (smooth)
        ResampleBitmap(*sourceArea, *fitted, true);
    else
        StretchBitmapInto(*fitted, *sourceArea);
    const TRect whole = Rect(0, 0, destRect.Width(), destRect.Height());
    if (!AlphaBlendRect(*destArea->Canvas().Handle(), *fitted->Canvas().Handle(), whole, whole, alpha)) {
        TRGBColors over, under;
        GetBitmapColors(*fitted, over, true);
        GetBitmapColors(*destArea, under, true);
        for (size_t i = 0; i < under.size(); ++i) BlendPixel(over[i], under[i], alpha);
        SetBitmapColors(*destArea, under, true);
    }
    BlitBitmap(dest, *destArea, destRect);
}

void BlendBitmaps(TBitmap& dest, TBitmap& source, const TRect& destRect, const TRect& sourceRect, std::uint8_t alpha,
                  bool smoothStretch)
{
    BlendDCAreas(*dest.Canvas().Handle(), *source.Canvas().Handle(), destRect, sourceRect, alpha, smoothStretch);
}

// ---- text -----------------------------------------------------------------------------------

namespace {

QString Leading(const QString& text, int count) { return count < 0 ? text : text.left(count); }

}  // namespace

TSize TextExtentOfCount(const TDeviceContext& dc, const QString& text, int count)
{
    return dc.GetTextExtent(Leading(text, count));
}

int DrawTextColored(TDeviceContext& dc, const QString& text, TRect& rect, int bkMode, TColor color, int count,
                    unsigned dtFlags)
{
    const TColor textColor = color != clDefault ? dc.SetTextColor(color) : dc.TextColor();
    const int mode = dc.SetBkMode(bkMode);
    const int result = dc.DrawText(Leading(text, count), rect, dtFlags);
    dc.SetBkMode(mode);
    dc.SetTextColor(textColor);
    return result;
}

int DrawTextColored(TcxCanvas& canvas, const QString& text, TRect& rect, TColor color, int count, unsigned dtFlags)
{
    canvas.Canvas()->RequiredState();
    return DrawTextColored(*canvas.DeviceContext(), text, rect, TRANSPARENT, color, count, dtFlags);
}

void ExtTextOutText(TDeviceContext& dc, const QString& text, TPoint p, int count, unsigned options, const TRect* clip)
{
    dc.ExtTextOut(p, options, clip, Leading(text, count));
}

void InvalidateWindowArea(QWidget* window, const TRect* rect, bool /*erase*/)
{
    if (!window) return;
    if (auto* control = dynamic_cast<TControl*>(window)) {
        if (rect)
            control->InvalidateRect(*rect);
        else
            control->Invalidate();
        return;
    }
    if (rect)
        window->update(QRect(rect->Left, rect->Top, rect->Width(), rect->Height()));
    else
        window->update();
}

TSize FontTextExtent(const TFont& font, const QString& text, int size)
{
    TcxScreenCanvas* screen = ScreenCanvasInstance();
    if (!screen) return {};
    TFont copy;
    copy.Assign(&font);
    if (size != 0) copy.SetSize(size);
    screen->AssignFont(copy);
    const TSize extent = screen->MeasureText(text);
    screen->ReleaseDeviceContext();
    return extent;
}

int FontTextHeight(const TFont& font, const QString& text, int size) { return FontTextExtent(font, text, size).cy; }
int FontTextWidth(const TFont& font, const QString& text, int size) { return FontTextExtent(font, text, size).cx; }

TRect SingleLineTextSize(TDeviceContext& dc, const QString& text)
{
    TRect rect;
    dc.DrawText(text, rect, DT_CALCRECT | DT_SINGLELINE);
    return rect;
}

TRect FitTextRect(TDeviceContext& dc, const QString& text, int rows, bool setHeight)
{
    if (rows == 1) return SingleLineTextSize(dc, text);
    const int limit = rows > 0 ? rows * dc.GetTextExtent(QStringLiteral("Wg")).cy : 32000;
    const auto wrapped = [&](int width) {
        TRect r = Rect(0, 0, width, 0);
        dc.DrawText(text, r, DT_CALCRECT | DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK);
        return r;
    };
    int narrow = wrapped(1).Width();
    int wide = SingleLineTextSize(dc, text).Width();
    int mid = (narrow + wide) / 2;
    while (wide - narrow > 1) {
        if (wrapped(mid).Height() > limit)
            narrow = mid;
        else
            wide = mid;
        mid = (narrow + wide) / 2;
    }
    TRect result = wrapped(narrow);
    if (result.Height() > limit) result = wrapped(wide);
    if (setHeight) result.Bottom = result.Top + limit;
    return result;
}

bool CharsetUsesTextEnd(int charset, const QString& text)
{
    constexpr int DEFAULT_CHARSET = 1, ANSI_CHARSET = 0;
    if (!text.isEmpty() && text.at(0).unicode() < 0x80) return false;
    if (charset == DEFAULT_CHARSET) charset = ANSI_CHARSET;  // the system's default charset here
    return charset == 134 || charset == 136 || charset == 178;
}

// ---- backgrounds ----------------------------------------------------------------------------

namespace {

// Controls whose backdrop is being painted now; asked again they get nothing.
std::set<const QWidget*>& BackdropsInProgress()
{
    static std::set<const QWidget*> controls;
    return controls;
}

}  // namespace

void PaintBackgroundFromParent(QWidget* control, TcxCanvas& canvas, const TRect& rect, bool children)
{
    QWidget* parent = control ? control->parentWidget() : nullptr;
    if (!parent || rect.IsEmpty()) return;
    if (!canvas.DeviceContext()->RectVisible(rect)) return;
    if (!BackdropsInProgress().insert(control).second) return;
    const auto done = qScopeGuard([control] { BackdropsInProgress().erase(control); });

    // The rectangle in the parent's coordinates.
    const QRect area(control->x() + rect.Left, control->y() + rect.Top, rect.Width(), rect.Height());
    QImage backdrop(area.size(), QImage::Format_ARGB32_Premultiplied);
    backdrop.fill(ColorToQRgb(clBtnFace));
    {
        QPainter painter(&backdrop);
        parent->render(&painter, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
        if (children) {
            // Siblings come bottom first; the walk stops at the control.
            for (QObject* object : parent->children()) {
                auto* sibling = qobject_cast<QWidget*>(object);
                if (!sibling) continue;
                if (sibling == control) break;
                if (!sibling->isVisible() || sibling->isWindow()) continue;
                const QRect own = sibling->geometry().intersected(area);
                if (own.isEmpty()) continue;
                QRegion source(own.translated(-sibling->pos()));
                if (!sibling->mask().isEmpty()) source &= sibling->mask();
                sibling->render(&painter, own.topLeft() - area.topLeft(), source,
                                QWidget::DrawWindowBackground | QWidget::DrawChildren);
            }
        }
    }
    TDeviceContext source(&backdrop);
    BitBlt(*canvas.DeviceContext(), rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0, cmSrcCopy);
}

void PaintBackgroundFromParent(QWidget* control, TCanvas& canvas, const TRect& rect, bool children)
{
    TcxCanvas wrapper(&canvas);
    PaintBackgroundFromParent(control, wrapper, rect, children);
}

void PaintImageListGlyph(TcxCanvas& canvas, TCustomImageList& images, int index, TBitmap* work, bool enabled,
                         TColor background, const TRect& rect)
{
    if (rect.IsEmpty()) return;
    TBitmap own;
    TBitmap& bitmap = work ? *work : own;
    bitmap.SetSize(rect.Width(), rect.Height());
    TCanvas& surface = bitmap.Canvas();
    surface.Brush().SetColor(background);
    surface.Brush().SetStyle(TBrushStyle::bsSolid);
    surface.FillRect({0, 0, rect.Width(), rect.Height()});
    images.Draw(surface, 0, 0, index, enabled);
    canvas.DrawGraphic(rect.Left, rect.Top, bitmap);
}

void DrawParentBackdrop(QWidget* control, TcxCanvas& canvas, const TRect& rect)
{
    // Parents here are never double-buffered windows; the themed parent background is asked
    // for only when a visual-styles library is there.
    if (!ThemeLibraryLoaded() || !control || !control->parentWidget()) {
        PaintBackgroundFromParent(control, canvas, rect);
        return;
    }
    DrawThemeParentBackground(*canvas.DeviceContext(), &rect);
}

void DrawParentBackdrop(QWidget* control, TCanvas& canvas, const TRect& rect)
{
    TcxCanvas wrapper(&canvas);
    DrawParentBackdrop(control, wrapper, rect);
}

// ---- misc -----------------------------------------------------------------------------------

void ReduceRectByMargins(TRect& rect, const TRect& margins)
{
    rect.Left += margins.Left;
    rect.Top += margins.Top;
    rect.Right -= margins.Right;
    rect.Bottom -= margins.Bottom;
}

bool GlyphPresent(const TBitmap* bitmap) { return bitmap && !bitmap->Empty(); }

int CursorMaskVisibleHeight(const std::vector<std::uint8_t>& mask, int width, int height, int hotSpotY)
{
    const int stride = ((width + 31) / 32) * 4;
    if (width <= 0 || height < width || mask.size() < size_t(stride) * size_t(height)) return height - hotSpotY;
    // The last `width` rows: the AND mask of a colour cursor, the XOR half of a monochrome one.
    const size_t start = size_t(stride) * size_t(height - width), end = size_t(stride) * size_t(height);
    size_t first = start;
    while (first < end && mask[first] == 0xFF) ++first;
    size_t bytes = end - first;
    if (bytes == 0 && height >= 2 * width) {
        first = 0;
        while (first < start && mask[first] == 0) ++first;
        bytes = start - first;
    }
    const int rows = int((bytes + size_t(stride) - 1) / size_t(stride));
    return rows - hotSpotY;
}

TSize MouseCursorExtent()
{
    constexpr int kCursorSize = 32;  // the system cursor cell
    TSize extent{kCursorSize, kCursorSize};
    const QCursor* cursor = QGuiApplication::overrideCursor();
    if (!cursor || cursor->shape() != Qt::BitmapCursor) return extent;
    const QImage mask = cursor->mask().toImage().convertToFormat(QImage::Format_Mono);
    if (mask.isNull()) return extent;
    const int w = mask.width(), h = mask.height(), stride = ((w + 31) / 32) * 4;
    std::vector<std::uint8_t> bits(size_t(stride) * size_t(h), 0xFF);
    for (int y = 0; y < h; ++y) {
        // A Qt mask marks shown pixels with 1; a cursor's AND mask marks them with 0.
        const uchar* line = mask.constScanLine(y);
        for (int i = 0; i < (w + 7) / 8; ++i) bits[size_t(y) * size_t(stride) + size_t(i)] = std::uint8_t(~line[i]);
    }
    extent.cx = w;
    extent.cy = CursorMaskVisibleHeight(bits, w, h, cursor->hotSpot().y());
    return extent;
}

}  // namespace cx
