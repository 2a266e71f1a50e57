// A small list on the library's control base: rows of text one below the other, a line of a given
// width, scrolled by rows vertically and by pixels horizontally. The control tests, the gallery
// and the benchmark scroll through it.
#pragma once

#include "controls/core/cxControls.h"

#include <QString>

#include <algorithm>

namespace samplelist {

using namespace cx;
using namespace platform;

class SampleListControl : public TcxControl {
protected:
    // Protected, so only a subclass can create one; it paints on the window colour.
    explicit SampleListControl(int rowCount = 0, QWidget* parent = nullptr) : TcxControl(parent), m_rowCount(rowCount)
    {
        SetColor(clWindow);
    }

public:

    static constexpr int kRowHeight = 16;

    int RowCount() const { return m_rowCount; }
    void SetRowCount(int count)
    {
        m_rowCount = count;
        Changed();
    }
    int LineWidth() const { return m_lineWidth; }
    void SetLineWidth(int width)
    {
        m_lineWidth = width;
        Changed();
    }
    int TopRow() const { return m_topRow; }
    // Goes through ScrollContent with scPosition, so the row is clamped and the scroll bars and
    // painting refresh as for any other scroll.
    void ScrollToRow(int row)
    {
        int position = row;
        ScrollContent(sbVertical, scPosition, position);
    }
    int LeftOffset() const { return m_leftOffset; }
    int VisibleRows() const { return std::max(0, ClientBounds().Height() / kRowHeight); }
    int Paints() const { return m_paints; }

protected:
    void FillScrollBarsParameters() override
    {
        const TRect client = ClientBounds();
        // The horizontal range is the line width in pixels, with the client width as page and
        // 8-pixel steps. The vertical range is rows, with the visible rows as page and one-row
        // steps.
        SetScrollBarData(sbHorizontal, 0, m_lineWidth - 1, m_leftOffset, client.Width(), 8, true, true);
        SetScrollBarData(sbVertical, 0, m_rowCount - 1, m_topRow, std::max(0, client.Height() / kRowHeight), 1, true,
                         true);
    }
    bool ScrollsInPixels(TScrollBarKind kind) const override { return kind == sbHorizontal; }

    void ScrollContent(TScrollBarKind kind, TScrollCode code, int& position) override
    {
        // The last allowed value is the content size minus a page, floored at 0 by the clamp. With
        // 100 rows and 10 visible, top rows 0 to 90 are allowed and scBottom goes to 90. The
        // clamped value is written back through position so the caller sees where scrolling ended.
        const int page = kind == sbVertical ? std::max(1, VisibleRows()) : std::max(1, ClientBounds().Width());
        const int step = kind == sbVertical ? 1 : 8;
        int& value = kind == sbVertical ? m_topRow : m_leftOffset;
        const int last = kind == sbVertical ? m_rowCount - page : m_lineWidth - page;
        switch (code) {
        case scLineUp: value -= step; break;
        case scLineDown: value += step; break;
        case scPageUp: value -= page; break;
        case scPageDown: value += page; break;
        case scTop: value = 0; break;
        case scBottom: value = last; break;
        case scTrack:
        case scPosition: value = position; break;
        default: break;
        }
        value = std::clamp(value, 0, std::max(0, last));
        position = value;
        Changed();
    }

    void Paint() override
    {
        ++m_paints;
        TcxControl::Paint();
        const TRect client = ClientBounds();
        TcxCanvas& canvas = Canvas();
        canvas.Font().SetColor(clWindowText);
        canvas.SetBrushColor(clWindow);
        // Starts at the top row and stops at the last row or the client's bottom edge; text shifts
        // left by the horizontal offset, after a 2-pixel margin.
        for (int row = m_topRow, y = client.Top; row < m_rowCount && y < client.Bottom; ++row, y += kRowHeight)
            canvas.Canvas()->TextOut(client.Left + 2 - m_leftOffset, y, QStringLiteral("Row %1").arg(row));
    }

private:
    void Changed()
    {
        // The scroll bars are recalculated before repainting, so their range follows the new row
        // count, line width or offset.
        RecalculateScrollBars();
        Invalidate();
    }

    int m_rowCount;
    int m_lineWidth = 0;
    int m_topRow = 0;
    int m_leftOffset = 0;
    int m_paints = 0;
};

}  // namespace samplelist
