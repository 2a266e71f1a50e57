#include "platform/Graphics.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

using namespace platform;

namespace {

// x / 255 rounded to the nearest (never a tie: 255 is odd).
unsigned RoundDiv255(unsigned x) { return (2 * x + 255) / 510; }

// Premultiplied source over, the whole source scaled by `a`, each channel saturated at 255.
QRgb ReferenceOver(QRgb s, QRgb d, unsigned a)
{
    const unsigned sa = RoundDiv255(unsigned(qAlpha(s)) * a);
    const auto channel = [&](int sc, int dc) {
        return int(std::min(255u, RoundDiv255(unsigned(sc) * a) + RoundDiv255(unsigned(dc) * (255 - sa))));
    };
    return qRgba(channel(qRed(s), qRed(d)), channel(qGreen(s), qGreen(d)), channel(qBlue(s), qBlue(d)),
                 channel(qAlpha(s), qAlpha(d)));
}

// Pixels of every kind the blend treats apart: runs of transparent and of opaque pixels longer
// than a vector, translucent ones, and colours above their alpha (which must saturate, not wrap).
QImage SourcePixels(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const unsigned r = seed >> 8;
            QRgb pixel = 0;
            switch ((x / 9 + y) % 4) {
            case 0: pixel = 0; break;
            case 1: pixel = 0xFF000000u | (r & 0xFFFFFFu); break;
            case 2: {
                const unsigned alpha = r & 0xFF;
                pixel = qRgba(int((r >> 8) % (alpha + 1)), int((r >> 16) % (alpha + 1)), int(r % (alpha + 1)),
                              int(alpha));
                break;
            }
            default: pixel = (r & 0xFFFFFFu) | 0x40000000u; break;  // colours may exceed the alpha
            }
            image.setPixel(x, y, pixel);
        }
    return image;
}

QImage DestPixels(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 37 + y) & 0xFF, (x * 11 + 3 * y) & 0xFF, (x * 5 + 90) & 0xFF,
                                       (x * 23 + y * 7) & 0xFF));
    return image;
}

struct BlendRowCase {
    int width;
    int offset;  // where the blend starts in the destination row, so the rows start unaligned
    int alpha;
    int height = 4;
    bool excluded = false;  // a rectangle in the middle excluded from the clip
};

class AlphaDrawRowTest : public ::testing::TestWithParam<BlendRowCase> {};

TEST_P(AlphaDrawRowTest, EveryPixelIsTheRoundedSourceOverAndTheRestIsUntouched)
{
    const auto [width, offset, alpha, height, excluded] = GetParam();
    const int margin = 2;
    const QRect hole(offset + width / 3, height / 3, width / 3, height / 3);
    const QImage source = SourcePixels(width, height);
    QImage image = DestPixels(offset + width + margin, height);
    const QImage before = image.copy();
    TDeviceContext dc(&image);
    if (excluded) dc.ExcludeClipRect(Rect(hole.left(), hole.top(), hole.right() + 1, hole.bottom() + 1));
    AlphaDraw(dc, Rect(offset, 0, offset + width, height), source, Rect(0, 0, width, height), alpha);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= offset && x < offset + width && !(excluded && hole.contains(x, y));
            const QRgb want = inside ? ReferenceOver(source.pixel(x - offset, y), before.pixel(x, y), unsigned(alpha))
                                     : before.pixel(x, y);
            ASSERT_EQ(image.pixel(x, y), want) << "x " << x << " y " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Table, AlphaDrawRowTest,
                         ::testing::Values(BlendRowCase{1, 0, 255}, BlendRowCase{1, 3, 77}, BlendRowCase{3, 1, 200},
                                           BlendRowCase{4, 0, 255}, BlendRowCase{7, 2, 128}, BlendRowCase{8, 0, 200},
                                           BlendRowCase{9, 5, 255}, BlendRowCase{15, 1, 1}, BlendRowCase{16, 0, 128},
                                           BlendRowCase{17, 7, 255}, BlendRowCase{33, 3, 200},
                                           BlendRowCase{101, 6, 254},
                                           // Large enough for the rows to be shared among threads.
                                           BlendRowCase{1203, 5, 200, 600}, BlendRowCase{1203, 1, 255, 600, true}),
                         [](const auto& info) {
                             const BlendRowCase& c = info.param;
                             return "Width" + std::to_string(c.width) + "At" + std::to_string(c.offset) + "Alpha" +
                                    std::to_string(c.alpha) + "Height" + std::to_string(c.height) +
                                    (c.excluded ? "Clipped" : "");
                         });

// A picture that is not premultiplied is converted only where it is read: a piece of it, stretched,
// mirrored or reaching past its edge, draws exactly as the same piece of its premultiplied copy.
struct SourcePieceCase {
    const char* name;
    TRect dest;
    TRect source;
};

const SourcePieceCase kSourcePieces[] = {
    {"PieceOneToOne", {2, 1, 12, 9}, {5, 3, 15, 11}},
    {"PieceStretched", {0, 0, 20, 14}, {7, 2, 12, 9}},
    {"PieceShrunk", {1, 1, 6, 5}, {0, 4, 30, 24}},
    {"PieceMirrored", {12, 0, 2, 10}, {3, 6, 13, 16}},
    {"PiecePastTheRightAndBottomEdges", {0, 0, 16, 12}, {30, 20, 46, 32}},
    {"PieceBeforeTheLeftAndTopEdges", {3, 2, 19, 14}, {-6, -4, 10, 8}},
    {"PieceWhollyOutside", {0, 0, 10, 10}, {50, 50, 60, 60}},
};

class AlphaDrawSourcePieceTest : public ::testing::TestWithParam<SourcePieceCase> {};

TEST_P(AlphaDrawSourcePieceTest, DrawsAsThePremultipliedPictureDoes)
{
    const SourcePieceCase& c = GetParam();
    const QImage premultiplied = SourcePixels(40, 30);
    const QImage straight = premultiplied.convertToFormat(QImage::Format_ARGB32);
    const QImage reference = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage want = DestPixels(24, 18), got = want.copy();
    TDeviceContext wantDc(&want), gotDc(&got);
    AlphaDraw(wantDc, c.dest, reference, c.source, 180);
    AlphaDraw(gotDc, c.dest, straight, c.source, 180);
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) ASSERT_EQ(got.pixel(x, y), want.pixel(x, y)) << "x " << x << " y " << y;
}

INSTANTIATE_TEST_SUITE_P(Table, AlphaDrawSourcePieceTest, ::testing::ValuesIn(kSourcePieces),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
