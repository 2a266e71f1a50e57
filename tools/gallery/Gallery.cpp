/*
 * Lays out gallery elements on a growing image and keeps the registries that control families fill
 * from static objects. A Sheet draws its title at construction, then each Row heading and Item in
 * turn, moving a cursor (m_x, m_y) and tracking the current row's height. EnsureHeight grows the
 * image in 2000-pixel steps and rebuilds both canvases on it, and Save crops the image to the rows
 * used. Registrations push into function-local static vectors, which come into being on first use
 * whatever order static objects in other files run in. ChooseLookAndFeel searches look-and-feel
 * settings for a wanted painter.
 */
#include "Gallery.h"

#include <algorithm>

using namespace cx;
using namespace platform;

namespace gallery {

namespace {

constexpr int kSheetWidth = 760;
// Heights round up to the next multiple of this step: a bottom of 2040 gives (2040 / 2000 + 1) *
// 2000 = 4000.
constexpr int kHeightStep = 2000;

std::vector<GallerySection>& Sections()
{
    static std::vector<GallerySection> sections;
    return sections;
}

std::vector<TUnitInitialization (*)()>& Units()
{
    static std::vector<TUnitInitialization (*)()> units;
    return units;
}

}  // namespace

Sheet::Sheet(const QString& title)
{
    EnsureHeight(kHeightStep);
    Text(title, 8, 6, true);
    m_y = 28;
}

void Sheet::EnsureHeight(int bottom)
{
    if (!m_image.isNull() && bottom <= m_image.height()) return;
    // The canvases draw into one image; a taller sheet gets a new image with the old rows copied
    // in, and canvases of its own. Only called between elements, when no clipping is pushed.
    QImage taller(kSheetWidth, (bottom / kHeightStep + 1) * kHeightStep, QImage::Format_RGB32);
    taller.fill(ColorToQRgb(clBtnFace));
    if (!m_image.isNull()) {
        for (int y = 0; y < m_image.height(); ++y)
            std::copy_n(m_image.constScanLine(y), m_image.bytesPerLine(), taller.scanLine(y));
    }
    // The cx canvas wraps the canvas, and the canvas draws on m_image, so both are dropped before
    // the image is replaced and rebuilt on the new one.
    m_cx.reset();
    m_canvas.reset();
    m_image = std::move(taller);
    m_canvas = std::make_unique<TCanvas>(&m_image);
    m_canvas->Font().SetName("DejaVu Sans");
    m_canvas->Font().SetHeight(-11);
    m_cx = std::make_unique<TcxCanvas>(m_canvas.get());
}

void Sheet::Row(const QString& heading)
{
    // The first row after the title adds no gap; each later row skips the previous row's height
    // plus 8.
    m_y += m_rowHeight + (m_rowHeight ? 8 : 0);
    m_rowHeight = 0;
    m_x = 8;
    EnsureHeight(m_y + 40);
    Text(heading, 8, m_y, true);
    m_y += 16;
}

void Sheet::Item(const QString& label, int w, int h, const std::function<void(TcxCanvas&, const TRect&)>& draw)
{
    // A cell is as wide as its element or its label, whichever is wider, plus 12. A cell that
    // would pass the sheet's right edge starts a new line, 4 below the tallest element in the row.
    const int cellWidth = std::max(w, m_cx->WidthOfText(label)) + 12;
    if (m_x + cellWidth > m_image.width()) {
        m_y += m_rowHeight + 4;
        m_x = 8;
        m_rowHeight = 0;
    }
    EnsureHeight(m_y + h + 40);
    const TRect r = Bounds(m_x, m_y, w, h);
    // The clip keeps the drawing inside its rectangle and is popped before the label is drawn
    // below it.
    m_cx->PushClipRegion();
    m_cx->IntersectClip(r);
    draw(*m_cx, r);
    m_cx->PopClipRegion();
    m_canvas->Brush().SetStyle(TBrushStyle::bsSolid);
    Text(label, m_x, m_y + h + 2, false);
    m_x += cellWidth;
    // The label is drawn at h + 2, so h + 16 leaves room for it under the element.
    m_rowHeight = std::max(m_rowHeight, h + 16);
}

bool Sheet::Save(const QString& fileName, int scale) const
{
    // Only the rows down to the last one plus 8 are saved, then scaled by nearest neighbour, so
    // each pixel becomes a scale-by-scale block.
    const int height = std::min(m_image.height(), m_y + m_rowHeight + 8);
    const QImage used = m_image.copy(0, 0, m_image.width(), height);
    return used.scaled(used.width() * scale, used.height() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(fileName, "PNG");
}

void Sheet::Text(const QString& text, int x, int y, bool bold)
{
    m_canvas->Font().SetStyle(bold ? unsigned(fsBold) : 0u);
    m_canvas->Font().SetColor(clBtnText);
    // A clear brush keeps the text from filling its background; the solid brush and plain font are
    // then restored for the next drawing.
    m_canvas->Brush().SetStyle(TBrushStyle::bsClear);
    m_canvas->TextOut(x, y, text);
    m_canvas->Brush().SetStyle(TBrushStyle::bsSolid);
    m_canvas->Font().SetStyle(0);
}

bool ChooseLookAndFeel(TcxLookAndFeel& lookAndFeel, TcxCustomLookAndFeelPainterClass p,
                       const std::function<TcxCustomLookAndFeelPainterClass()>& painter)
{
    // Tries the non-native kinds first, then the native ones, and stops at the first whose painter
    // is p; if none matches, the last setting tried stays in place.
    for (bool native : {false, true})
        for (TcxLookAndFeelKind k : {lfStandard, lfFlat, lfUltraFlat, lfOffice11}) {
            lookAndFeel.SetNativeStyle(native);
            lookAndFeel.SetKind(k);
            if (painter() == p) return true;
        }
    // Without visual styles no setting brings the native painter, yet it draws without them too
    // (falling back part by part); it is set outright so that its sheet shows that drawing.
    if (p != TcxWinXPLookAndFeelPainter::Instance()) return false;
    lookAndFeel.SetPainter(p);
    lookAndFeel.SetNativeStyle(true);
    lookAndFeel.SetKind(lfStandard);
    return painter() == p;
}

const std::vector<GallerySection>& GallerySections() { return Sections(); }
const std::vector<TUnitInitialization (*)()>& GalleryUnits() { return Units(); }

GalleryRegistration::GalleryRegistration(const char* sheet, int order, const char* name, GalleryDraw draw)
{
    Sections().push_back({QString::fromUtf8(sheet), order, QString::fromUtf8(name), draw});
}

GalleryUnitRegistration::GalleryUnitRegistration(TUnitInitialization (*unit)())
{
    Units().push_back(unit);
}

}  // namespace gallery
