// The library's cursors, drawn here in black and white on 32 x 32 pictures.
#include "controls/core/cxControls.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace cx {

namespace {

enum Head { Up = 1, Down = 2, Left = 4, Right = 8 };

void Outlined(QPainter& p)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
}

// The standard pointer with its tip at (0, 0).
void Arrow(QPainter& p)
{
    Outlined(p);
    p.drawPolygon(QPolygon({{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9, 16}, {6, 10}, {11, 10}}));
}

// A page carried by the pointer.
void Box(QPainter& p, int dx = 0, int dy = 0)
{
    Outlined(p);
    p.drawRect(10 + dx, 18 + dy, 11, 9);
}

void Plus(QPainter& p)
{
    p.setPen(Qt::black);
    p.drawLine(22, 25, 30, 25);
    p.drawLine(26, 21, 26, 29);
}

// A round anchor with arrow heads around it.
void ScrollAnchor(QPainter& p, unsigned heads)
{
    Outlined(p);
    p.drawEllipse(QPoint(16, 16), 3, 3);
    p.setBrush(Qt::black);
    if (heads & Up) p.drawPolygon(QPolygon({{16, 3}, {11, 9}, {21, 9}}));
    if (heads & Down) p.drawPolygon(QPolygon({{16, 29}, {11, 23}, {21, 23}}));
    if (heads & Left) p.drawPolygon(QPolygon({{3, 16}, {9, 11}, {9, 21}}));
    if (heads & Right) p.drawPolygon(QPolygon({{29, 16}, {23, 11}, {23, 21}}));
}

// A splitter bar with arrows away from it on both sides.
void SizeBar(QPainter& p, bool vertical)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    QTransform t;
    if (!vertical) t.translate(32, 0).rotate(90);
    p.setTransform(t);
    p.drawRect(6, 15, 20, 2);
    p.drawPolygon(QPolygon({{16, 4}, {11, 10}, {21, 10}}));
    p.drawPolygon(QPolygon({{16, 28}, {11, 22}, {21, 22}}));
    p.resetTransform();
}

}  // namespace

QCursor MakeLibraryCursor(TCursor id)
{
    if (id == crcxHandPoint) return QCursor(Qt::PointingHandCursor);
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPoint hotSpot(0, 0);
    switch (id) {
    case crDragCopy: Arrow(p), Box(p), Plus(p); break;                    // pointer, page and plus
    case crFullScroll: ScrollAnchor(p, Up | Down | Left | Right), hotSpot = {16, 16}; break;
    case crHorScroll: ScrollAnchor(p, Left | Right), hotSpot = {16, 16}; break;
    case crVerScroll: ScrollAnchor(p, Up | Down), hotSpot = {16, 16}; break;
    case crUpScroll: ScrollAnchor(p, Up), hotSpot = {16, 16}; break;
    case crRightScroll: ScrollAnchor(p, Right), hotSpot = {16, 16}; break;
    case crDownScroll: ScrollAnchor(p, Down), hotSpot = {16, 16}; break;
    case crLeftScroll: ScrollAnchor(p, Left), hotSpot = {16, 16}; break;
    case crRemove:                                                        // pointer and a cross
        Arrow(p);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(14, 18, 24, 28);
        p.drawLine(24, 18, 14, 28);
        break;
    case crcxVertSize: SizeBar(p, true), hotSpot = {16, 16}; break;       // up and down from a bar
    case crcxHorzSize: SizeBar(p, false), hotSpot = {16, 16}; break;      // left and right from a bar
    case crcxMultiDrag: Arrow(p), Box(p, 3, 3), Box(p); break;            // pointer and two pages
    case crMultiDragCopy: Arrow(p), Box(p, 3, 3), Box(p), Plus(p); break; // and a plus
    case crcxNoDrop:                                                      // a crossed-out circle
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::white);
        p.drawEllipse(QPoint(16, 16), 9, 9);
        p.drawLine(10, 22, 22, 10);
        hotSpot = {16, 16};
        break;
    case crcxDrag: Arrow(p), Box(p); break;                               // pointer and a page
    case crColorPicker:                                                   // a pipette, tip down left
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(3, 28, 18, 13);
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawEllipse(QPoint(22, 9), 5, 5);
        hotSpot = {1, 30};
        break;
    default: return QCursor(Qt::ArrowCursor);
    }
    p.end();
    return QCursor(picture, hotSpot.x(), hotSpot.y());
}

}  // namespace cx
