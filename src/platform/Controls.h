// The control base: a QWidget whose Paint handler draws through a TCanvas into the control's own
// surface image, which paintEvent then shows. Windowed controls and controls without a window
// are both QWidgets here.
#pragma once

#include "platform/Graphics.h"

#include <QImage>
#include <QWidget>

namespace platform {

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TControl : public QWidget, public TObject {
public:
    explicit TControl(QWidget* parent = nullptr);
    ~TControl() override;

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    virtual void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    TRect BoundsRect() const { return Bounds(Left(), Top(), Width(), Height()); }
    TRect ClientRect() const { return {0, 0, Width(), Height()}; }
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }

    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align) { m_align = align; }  // kept for the owner's layout

    unsigned ComponentState() const { return m_componentState; }
    bool Designing() const { return m_componentState & csDesigning; }
    void SetDesigning(bool designing);
    // Property loading: Loaded runs when EndLoad closes the bracket.
    void BeginLoad() { m_componentState |= csLoading; }
    void EndLoad();

    // Requests a paint from the event loop (coalesced).
    void Invalidate();
    // Paints at once and shows the result.
    void Repaint();
    // Runs a pending paint now.
    void Update();

    // The surface the control shows; Canvas draws on it.
    TCanvas& Canvas() { return m_canvas; }
    const QImage& Surface() const { return m_surface; }

protected:
    // Draws the whole client area through Canvas(); the default fills it with Color.
    virtual void Paint();
    virtual void Loaded() {}
    // Opaque controls cover their area; the others start each paint from what their parent shows.
    void SetOpaque(bool opaque);
    bool Opaque() const { return m_opaque; }
    // Shows the surface on the screen at once (also from inside a running paint).
    void FlushSurface();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintSurface();
    void PrepareSurface();
    void QueuePaint();

    QImage m_surface;
    TCanvas m_canvas;
    TColor m_color = clBtnFace;
    TAlign m_align = TAlign::alNone;
    unsigned m_componentState = 0;
    bool m_visible = true;
    bool m_opaque = false;
    bool m_dirty = true;
    bool m_paintQueued = false;
    int m_paintDepth = 0;
};

// A control that has a window of its own and a canvas.
class TCustomControl : public TControl {
public:
    using TControl::TControl;
};

// A control drawn on its parent's area, without a window of its own.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
};

}  // namespace platform
