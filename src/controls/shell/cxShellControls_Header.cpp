/*
 * Draws a horizontal header's sections with a painter that a look callback supplies, and falls
 * back to QHeaderView's own painting when the look has no painter. Each section, and the empty
 * area after the last one, is painted into an off-screen 24-bit bitmap by PaintedSection and then
 * drawn as an image. The mouse handlers keep m_pressed and m_hot up to date, and SectionState
 * reads them to pick the button state each section is drawn with.
 */
#include "controls/shell/cxShellControls_p.h"

#include "controls/core/cxGraphics.h"

#include "platform/Graphics.h"

#include <QMouseEvent>
#include <QPainter>

namespace cx::detail {

namespace {

// Right to left a caption keeps to the mirrored side.
platform::TAlignment AlignmentOf(const QVariant& alignment, bool rightToLeft)
{
    // A horizontal centre flag wins; otherwise the right flag is flipped by direction, so
    // AlignLeft in a right-to-left header gives false != true and yields right justify.
    const auto flags = Qt::Alignment(alignment.toInt());
    if (flags & Qt::AlignHCenter) return platform::taCenter;
    return bool(flags & Qt::AlignRight) != rightToLeft ? platform::taRightJustify : platform::taLeftJustify;
}

constexpr int kTextInset = 4;
constexpr int kSortMarkTextInset = 15;  // room for the mark after the text
constexpr int kTailOverhang = 10;       // the empty area's outer border lies beyond the header

}  // namespace

ShellHeaderView::ShellHeaderView(QWidget* parent, LookSource look)
    : QHeaderView(Qt::Horizontal, parent), m_look(std::move(look))
{
    setMouseTracking(true);
}

bool ShellHeaderView::HotTracks() const
{
    // Hot tracking is turned off entirely as soon as any section has a decoration.
    if (!sectionsClickable() || !model()) return false;
    for (int i = 0; i < count(); ++i)
        if (!model()->headerData(i, orientation(), Qt::DecorationRole).isNull()) return false;
    return true;
}

TcxButtonState ShellHeaderView::SectionState(int logicalIndex) const
{
    // Disabled outranks pressed, which outranks hot; a negative index (the tail) can only be
    // disabled or normal.
    if (!m_look().Enabled || !isEnabled()) return cxbsDisabled;
    if (logicalIndex >= 0 && logicalIndex == m_pressed) return cxbsPressed;
    if (logicalIndex >= 0 && logicalIndex == m_hot && HotTracks()) return cxbsHot;
    return cxbsNormal;
}

QImage ShellHeaderView::PaintedSection(const Look& look, QSize size, int logicalIndex) const
{
    platform::TBitmap bitmap(size.width(), size.height(), platform::TPixelFormat::pf24bit);
    TcxCanvas canvas(&bitmap.Canvas());
    const TRect rect{0, 0, size.width(), size.height()};
    const TcxButtonState state = SectionState(logicalIndex);
    // The bitmap starts filled with the button face so any area the painter leaves untouched still
    // matches.
    canvas.FillRectangleWithColor(rect, platform::clBtnFace);
    QString text;
    platform::TAlignment alignment = platform::taLeftJustify;
    // Index -1 paints the empty tail: no text, left alignment and never a sort mark.
    const bool real = logicalIndex >= 0 && model();
    const bool rightToLeft = isRightToLeft();
    if (real) {
        text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        alignment = AlignmentOf(model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole), rightToLeft);
    }
    const bool marked = real && isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    const TRect content = look.Painter->HeaderControlSectionContentBounds(rect, state);
    TRect textRect = content;
    // A marked section left to right keeps a 4 pixel left inset and a 15 pixel right inset, which
    // leaves the mark's span from Right-11 to Right-4 free of text.
    textRect.Left += marked && rightToLeft ? kSortMarkTextInset : kTextInset;
    textRect.Right -= marked && !rightToLeft ? kSortMarkTextInset : kTextInset;
    look.Painter->PaintHeaderControlSection(canvas, rect, textRect, 0, cxBordersAllSides, state, alignment, vaCenter,
                                            false, true, text, look.Font, platform::clBtnText, platform::clBtnFace);
    if (marked) {
        const TRect mark = rightToLeft ? TRect{content.Left + 4, content.Top, content.Left + 11, content.Bottom}
                                       : TRect{content.Right - 11, content.Top, content.Right - 4, content.Bottom};
        look.Painter->PaintSortMark(canvas, mark, sortIndicatorOrder() == Qt::AscendingOrder);
    }
    return bitmap.Image();
}

QImage ShellHeaderView::SectionImage(int logicalIndex) const
{
    const Look look = m_look();
    // With no painter the result is a null image.
    if (!look.Painter) return {};
    return PaintedSection(look, QSize(sectionSize(logicalIndex), height()), logicalIndex);
}

void ShellHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const Look look = m_look();
    if (!look.Painter) return QHeaderView::paintSection(painter, rect, logicalIndex);
    // An invalid rect has no usable size for the bitmap, so nothing is drawn.
    if (!rect.isValid()) return;
    painter->drawImage(rect.topLeft(), PaintedSection(look, rect.size(), logicalIndex));
}

void ShellHeaderView::paintEvent(QPaintEvent* e)
{
    // The base class paints first so that the tail is drawn over whatever it left in the empty
    // area.
    QHeaderView::paintEvent(e);
    const Look look = m_look();
    if (!look.Painter) return;
    // The empty area after the sections: right of them, or left of them right to left.
    const int width = viewport()->width();
    // If every section is hidden, left stays at width and right at 0, so the whole viewport counts
    // as empty.
    int left = width, right = 0;
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i)) {
            left = std::min(left, sectionViewportPosition(i));
            right = std::max(right, sectionViewportPosition(i) + sectionSize(i));
        }
    // For example, a width of 300 with the sections ending at 250 gives 50; the 60-wide tail image
    // drawn at x 250 loses its last 10 pixels past the edge.
    const int empty = isRightToLeft() ? std::min(left, width) : width - right;
    if (empty <= 0) return;
    // The tail is painted wider than it shows, so that its outer border lies outside.
    const QImage tail = PaintedSection(look, QSize(empty + kTailOverhang, height()), -1);
    QPainter painter(viewport());
    // Right to left, the image starts at -10 so that it ends exactly at the first section.
    painter.drawImage(QPoint(isRightToLeft() ? -kTailOverhang : right, 0), tail);
}

void ShellHeaderView::mousePressEvent(QMouseEvent* e)
{
    QHeaderView::mousePressEvent(e);
    if (e->button() != Qt::LeftButton || !sectionsClickable()) return;
    const int x = e->position().toPoint().x();
    // Not on a divider, where the press resizes.
    const int section = logicalIndexAt(x);
    // A split cursor means the press landed on a divider, and x beyond the last section gives -1.
    if (section < 0 || cursor().shape() == Qt::SplitHCursor) return;
    m_pressed = section;
    viewport()->update();
}

void ShellHeaderView::mouseReleaseEvent(QMouseEvent* e)
{
    // Any button's release clears the pressed look, not only the left one.
    m_pressed = -1;
    viewport()->update();
    QHeaderView::mouseReleaseEvent(e);
}

void ShellHeaderView::mouseMoveEvent(QMouseEvent* e)
{
    QHeaderView::mouseMoveEvent(e);
    // Over the empty area this is -1, and a repaint happens only when the hot section changes.
    const int hot = logicalIndexAt(e->position().toPoint().x());
    if (hot == m_hot) return;
    m_hot = hot;
    viewport()->update();
}

void ShellHeaderView::leaveEvent(QEvent* e)
{
    QHeaderView::leaveEvent(e);
    // Leaving the header clears the hot section so that no section stays highlighted.
    m_hot = -1;
    viewport()->update();
}

}  // namespace cx::detail
