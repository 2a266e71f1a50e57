// Small steps shared by the painter sources.
#pragma once

#include "controls/core/cxLookAndFeelPainters.h"

namespace cx::painters {

inline TRect Deflated(TRect r, int n) { return platform::InflateRect(r, -n, -n); }

inline TRect DeflatedSides(TRect r, int n, TcxBorders sides)
{
    if (sides & bLeft) r.Left += n;
    if (sides & bTop) r.Top += n;
    if (sides & bRight) r.Right -= n;
    if (sides & bBottom) r.Bottom -= n;
    return r;
}

inline void Fill(TcxCanvas& canvas, const TRect& rect, TColor color) { canvas.FillRectangleWithColor(rect, color); }

// A one-pixel frame of the sides in one colour.
inline void Frame(TcxCanvas& canvas, const TRect& rect, TColor color, TcxBorders sides = cxBordersAllSides)
{
    canvas.DrawFrameSides(rect, color, false, sides);
}

// Left and top in one colour, right and bottom in the other.
inline void TwoColorFrame(TcxCanvas& canvas, const TRect& rect, TColor leftTop, TColor rightBottom,
                          TcxBorders sides = cxBordersAllSides)
{
    canvas.DrawTwoColorFrame(rect, leftTop, rightBottom, 1, sides);
}

// The one-pixel 3-D edges.
inline void OuterSunkenEdge(TcxCanvas& c, const TRect& r, TcxBorders s = cxBordersAllSides) { c.DrawEdgeFrame(r, true, true, s); }
inline void OuterRaisedEdge(TcxCanvas& c, const TRect& r, TcxBorders s = cxBordersAllSides) { c.DrawEdgeFrame(r, false, true, s); }
inline void InnerSunkenEdge(TcxCanvas& c, const TRect& r, TcxBorders s = cxBordersAllSides) { c.DrawEdgeFrame(r, true, false, s); }
inline void InnerRaisedEdge(TcxCanvas& c, const TRect& r, TcxBorders s = cxBordersAllSides) { c.DrawEdgeFrame(r, false, false, s); }

// The clip region, or the whole canvas state, saved for a scope and restored also when drawing fails.
class SavedClip {
public:
    explicit SavedClip(TcxCanvas& canvas) : m_canvas(canvas) { m_canvas.PushClipRegion(); }
    ~SavedClip() { m_canvas.PopClipRegion(); }
    SavedClip(const SavedClip&) = delete;
    SavedClip& operator=(const SavedClip&) = delete;

private:
    TcxCanvas& m_canvas;
};

class SavedState {
public:
    explicit SavedState(TcxCanvas& canvas) : m_canvas(canvas) { m_canvas.PushState(); }
    ~SavedState() { m_canvas.PopState(); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    TcxCanvas& m_canvas;
};

// A pixel-exact line: from `from` to `to`, both ends included.
void Line(TcxCanvas& canvas, TPoint from, TPoint to, TColor color);
// Filled and outlined in one colour.
void FilledPolygon(TcxCanvas& canvas, const std::vector<TPoint>& points, TColor color);
// Canvas text flags for the alignments.
unsigned TextFlags(TAlignment horz, TcxAlignmentVert vert, bool multiLine, bool showEndEllipsis);
// Text drawn transparently in a font and colour.
void DrawTextIn(TcxCanvas& canvas, const QString& text, const TRect& rect, unsigned flags,
                const platform::TFont* font, TColor color, bool enabled = true);
// Tiles the checker bitmap over the rectangle.
void FillChecker(TcxCanvas& canvas, const TRect& rect, bool pressed);

}  // namespace cx::painters
