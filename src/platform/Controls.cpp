#include "platform/Controls.h"

#include <QPaintEvent>
#include <QPainter>

namespace platform {

TControl::TControl(QWidget* parent) : QWidget(parent), m_canvas(&m_surface)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

TControl::~TControl() = default;

void TControl::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, std::max(0, width), std::max(0, height));
}

void TControl::SetColor(TColor color)
{
    if (color == m_color) return;
    m_color = color;
    Invalidate();
}

void TControl::SetVisible(bool visible)
{
    if (visible == m_visible) return;
    m_visible = visible;
    // A top-level control is only shown by its owner; a child follows the flag at once.
    if (parentWidget() || !visible) setVisible(visible);
}

void TControl::SetDesigning(bool designing)
{
    if (designing)
        m_componentState |= csDesigning;
    else
        m_componentState &= ~unsigned(csDesigning);
}

void TControl::EndLoad()
{
    if (!(m_componentState & csLoading)) return;
    m_componentState &= ~unsigned(csLoading);
    Loaded();
}

void TControl::Invalidate()
{
    m_dirty = true;
    QueuePaint();
}

void TControl::Repaint()
{
    m_dirty = true;
    Update();
}

void TControl::Update()
{
    if (!m_dirty) return;
    PaintSurface();
    FlushSurface();
}

void TControl::Paint()
{
    Canvas().Brush().SetColor(m_color);
    Canvas().Brush().SetStyle(TBrushStyle::bsSolid);
    Canvas().FillRect(ClientRect());
}

void TControl::SetOpaque(bool opaque)
{
    m_opaque = opaque;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void TControl::FlushSurface()
{
    if (isVisible()) repaint();
}

// Qt's paint only shows the surface: painting runs outside it, from the event loop, because a
// Paint handler may process events while it waits.
void TControl::paintEvent(QPaintEvent* event)
{
    if (m_dirty) QueuePaint();
    QPainter painter(this);
    painter.drawImage(event->rect(), m_surface, event->rect());
}

void TControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Invalidate();
}

void TControl::PaintSurface()
{
    m_dirty = false;
    ++m_paintDepth;
    if (m_paintDepth == 1) PrepareSurface();
    try {
        Paint();
    } catch (...) {
        --m_paintDepth;
        throw;
    }
    --m_paintDepth;
}

void TControl::PrepareSurface()
{
    if (m_surface.size() != size()) {
        QImage resized(size(), QImage::Format_ARGB32_Premultiplied);
        resized.fill(ColorToQRgb(m_color));
        m_surface = resized;
    }
    if (m_opaque || m_surface.isNull()) return;
    // Without a window the control draws over whatever its parent shows beneath it.
    m_surface.fill(Qt::transparent);
    if (QWidget* parent = parentWidget()) {
        QPainter painter(&m_surface);
        parent->render(&painter, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    }
}

void TControl::QueuePaint()
{
    if (m_paintQueued) return;
    m_paintQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_paintQueued = false;
            if (!m_dirty) return;
            if (!isVisible()) return;  // painted when it is shown
            Update();
        },
        Qt::QueuedConnection);
}

}  // namespace platform
