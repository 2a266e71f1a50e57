// The text engine on any text, flags and rectangle: it is broken into rows, measured, counted and
// drawn into a small image. A crash, a row outside the text or out of order, or a row that starts
// or ends between the two halves of a surrogate pair is a fault.
#include "controls/core/cxDrawTextUtils.h"

#include "platform/Application.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr unsigned kAllFlags = 0x7 | 0x30 | 0xFF00 | 0x3F0000 | 0x3000000;

bool SplitsPair(const QString& text, int at)
{
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate();
}

void CheckRows(const QString& text, const cx::TcxTextRows& rows)
{
    int previousEnd = 0;
    for (int i = 0; i < cx::TextRowCount(rows); ++i) {
        const cx::TcxTextRow& row = cx::TextRowAt(rows, i);
        const int start = row.StartOffset, end = start + row.TextLength;
        if (row.TextLength < 0 || start < previousEnd || end > text.size() || row.Text != text.constData() + start)
            std::abort();
        if (SplitsPair(text, start) || SplitsPair(text, end)) std::abort();
        previousEnd = end;
    }
}

}  // namespace

namespace {

platform::TApplication* application = nullptr;

void CloseApplication()
{
    delete application;
    application = nullptr;
}

}  // namespace

// Fonts need an application; it is closed before the process ends so that its font caches go too.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    application = new platform::TApplication(*argc, *argv);
    // The font faces the device context caches outlive the application, as in the program.
    platform::TDeviceContext().GetTextMetrics();
    std::atexit(CloseApplication);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8) return 0;
    // Header: flags (4 bytes), rectangle width and height, row limit, highlight start and length.
    const unsigned flags =
        (unsigned(data[0]) | unsigned(data[1]) << 8 | unsigned(data[2]) << 16 | unsigned(data[3]) << 24) & kAllFlags;
    const int width = data[4], height = data[5], maxRows = data[6] % 8;
    const int highlightStart = data[7] % 32, highlightLength = data[7] / 32;
    QString text;
    for (std::size_t i = 8; i + 1 < size; i += 2) text += QChar(char16_t(data[i] | data[i + 1] << 8));

    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::TDeviceContext dc(&image);
    platform::TLogFont font;
    font.FaceName = "DejaVu Sans";
    font.Height = (data[5] & 1) ? -3 : -11;  // a small font draws the pattern
    dc.SelectFont(font);

    cx::TextParams params;
    cx::TextParamsFromFlags(dc, flags, params, 1.0 + (data[6] >> 4) / 4.0);
    cx::TcxTextRows rows;
    int count = 0;
    const platform::TRect rect{2, 3, 2 + width, 3 + height};
    cx::BuildTextRowsOnDC(dc, text, maxRows, count, rows, params, rect);
    CheckRows(text, rows);
    cx::PositionTextRows(dc, rect, params, count, rows);
    cx::DrawTextRowsHighlighted(dc, rect, params, true, platform::clWhite, platform::clRed, highlightLength,
                                highlightStart, count, rows);

    platform::TRect r = rect;
    cx::DrawTextEngine(dc, text, r, 1.0, platform::clDefault, data[4] % 5, data[5] % 5, maxRows, platform::clWhite,
                       platform::clRed, nullptr, highlightLength, highlightStart, flags);
    return 0;
}
