// The library's scroll bar: a windowed control that draws its arrows, page areas and thumb through
// the look-and-feel painters, with arrow and page auto-repeat and a thumb that can be dragged.
// Its geometry lives in a view-info object that descendants may replace.
#pragma once

#include "controls/core/cxControls.h"
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeels.h"
#include "controls/core/dxThemeManager.h"

namespace cx {

using TScrollEvent = std::function<void(TObject* sender, TScrollCode code, int& scrollPos)>;

class TcxScrollBar;

// Five rectangles in client coordinates; an empty one is a part that is not there.
class TcxScrollBarViewInfo : public platform::TObject {
public:
    explicit TcxScrollBarViewInfo(TcxScrollBar* bar);  // CreateForScrollBar
    virtual void Calculate();                         // arrows, then the thumb
    void Recalculate() { Calculate(); }
    void CalculateThumb();
    // Moves the thumb to start `along` the bar; the page areas follow.
    void SetThumbStart(int along);
    // The position the thumb's place stands for, unclamped.
    int PositionFromThumb() const;
    TcxScrollBarPart PartAtPoint(TPoint p) const;

    const TRect& LineUpRect() const { return m_lineUp; }
    const TRect& LineDownRect() const { return m_lineDown; }
    const TRect& ThumbRect() const { return m_thumb; }
    const TRect& PageUpRect() const { return m_pageUp; }
    const TRect& PageDownRect() const { return m_pageDown; }
    const TRect& PartRect(TcxScrollBarPart part) const;
    int MinThumbLength() const { return m_minThumbLength; }
    void SetMinThumbLength(int length) { m_minThumbLength = length; }
    // Along the bar: where the track between the arrows starts and ends.
    int TrackStart() const;
    int TrackEnd() const;

protected:
    TcxScrollBar* ScrollBar() const { return m_bar; }

private:
    bool Horizontal() const;
    void CalculatePageRects();
    TcxScrollBar* m_bar;
    TRect m_lineUp, m_lineDown, m_thumb, m_pageUp, m_pageDown;
    int m_minThumbLength = 0;
};

// Made by Create: its view info class and thumb length are class hooks.
class TcxScrollBar : public platform::TCustomControl {
    PLATFORM_CLASS(TcxScrollBar, platform::TCustomControl)
public:
    ~TcxScrollBar() override;
    void AfterConstruction() override;

    TScrollBarKind Kind() const { return m_kind; }
    void SetKind(TScrollBarKind kind);
    int Min() const { return m_min; }
    int Max() const { return m_max; }
    int PageSize() const { return m_pageSize; }
    int Position() const { return m_position; }
    void SetMin(int v) { SetScrollParams(v, m_max, m_position, m_pageSize); }
    void SetMax(int v) { SetScrollParams(m_min, v, m_position, m_pageSize); }
    void SetPageSize(int v) { SetScrollParams(m_min, m_max, m_position, v); }
    void SetPosition(int v) { SetScrollParams(m_min, m_max, v, m_pageSize); }  // WritePosition
    void WritePosition(int v) { SetPosition(v); }
    int SmallChange() const { return m_smallChange; }
    void SetSmallChange(int v) { m_smallChange = std::clamp(v, 1, 32767); }
    int LargeChange() const { return m_largeChange; }
    void SetLargeChange(int v) { m_largeChange = std::clamp(v, 1, 32767); }
    bool UnlimitedTracking() const { return m_unlimitedTracking; }
    void SetUnlimitedTracking(bool v) { m_unlimitedTracking = v; }
    TcxLookAndFeel& LookAndFeel() { return *m_lookAndFeel; }
    void SetLookAndFeel(const TcxLookAndFeel& value) { m_lookAndFeel->Assign(&value); }
    void DefineProperties(platform::TFiler& filer) override;  // the look-and-feel's, under "LookAndFeel."

    // The one way the range and position change. A range with Max below Min or a page larger than
    // the range raises EInvalidOperation and changes nothing; the position is clamped into it.
    void SetScrollParams(int min, int max, int position, int pageSize, bool redraw = true);
    void SetBounds(int left, int top, int width, int height) override;

    TcxScrollBarViewInfo& ViewInfo() const { return *m_viewInfo; }
    TcxScrollBarPart PressedPart() const { return m_pressedPart; }
    TcxScrollBarPart HotPart() const { return m_hotPart; }
    TcxScrollBarPart PartAtPoint(TPoint p) const { return m_viewInfo->PartAtPoint(p); }
    TcxButtonState PartState(TcxScrollBarPart part) const;
    TcxCustomLookAndFeelPainterClass Painter() const;

    TNotifyEvent OnChange;
    TScrollEvent OnScroll;

protected:
    explicit TcxScrollBar(QWidget* parent = nullptr);
    virtual void Change();
    // ViewInfoClass: the view info a descendant brings.
    virtual std::unique_ptr<TcxScrollBarViewInfo> CreateViewInfo();
    virtual void DrawScrollBarParts(TcxCanvas& canvas);
    virtual void DrawBackground(TcxCanvas& canvas, const TRect& rect);
    virtual void DrawPartInState(TcxCanvas& canvas, const TRect& rect, TcxScrollBarPart part, TcxButtonState state);
    virtual void DrawPart(TcxCanvas& canvas, const TRect& rect, TcxScrollBarPart part);
    virtual bool HotTracks() const;
    virtual void Scroll(TScrollCode code, int& position);
    virtual int MinThumbLength() const;
    virtual void MouseEnter(TControl* control);
    virtual void MouseLeave(TControl* control);

    void Paint() override;
    void MouseDown(platform::TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, TShiftState shift, int x, int y) override;
    void CMEnabledChanged(TMessage& message) override;
    void CMVisibleChanged(TMessage& message) override;
    void CMMouseEnter(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;
    void WMCancelMode(TMessage& message) override;

private:
    friend class TcxScrollBarViewInfo;
    void ScrollByCode(TScrollCode code);
    void ScrollForPart(TcxScrollBarPart part);
    void RepeatTimerTick();
    void EndMouseOperation();
    void LookAndFeelChanged();
    void ThemeChanged();
    int Along(TPoint p) const { return m_kind == sbHorizontal ? p.X : p.Y; }

    // Declared so that they go in the order timer, theme notifier, view info, look-and-feel,
    // canvas, bitmap.
    platform::TBitmap m_bitmap;
    std::unique_ptr<TcxCanvas> m_bitmapCanvas;
    std::unique_ptr<TcxLookAndFeel> m_lookAndFeel;
    std::unique_ptr<TcxScrollBarViewInfo> m_viewInfo;
    std::unique_ptr<TdxThemeChangedNotificator> m_themeNotificator;
    std::unique_ptr<TcxTimer> m_repeatTimer;
    TPoint m_mouseDownPos;
    int m_savedPosition = 0;
    TPoint m_savedThumbOrigin;
    TcxScrollBarPart m_pressedPart = sbpNone;
    TcxScrollBarPart m_hotPart = sbpNone;
    TScrollBarKind m_kind = sbHorizontal;
    int m_min = 0, m_max = 100, m_pageSize = 0, m_position = 0;
    int m_smallChange = 1, m_largeChange = 1;
    bool m_unlimitedTracking = false;
};

// The system width of a vertical bar or height of a horizontal one.
int StandardScrollBarSize(TScrollBarKind kind);

// A scroll bar of a library control: it takes the parameters the control computed for it, and a
// click on it focuses the control first when the control wants that.
class TcxControlScrollBar : public TcxScrollBar {
    PLATFORM_CLASS(TcxControlScrollBar, TcxScrollBar)
public:
    ~TcxControlScrollBar() override;
    TcxScrollBarData& Data() { return m_data; }
    const TcxScrollBarData& Data() const { return m_data; }
    // Puts the parameters on the bar: range, page and position while visible, then the enabled
    // state, then shows or hides it.
    virtual void ApplyData();
    bool IsShown() const { return Visible(); }

protected:
    explicit TcxControlScrollBar(QWidget* parent = nullptr);
    void WndProc(TMessage& message) override;

private:
    TcxScrollBarData m_data;
};

// The corner between the control's two scroll bars.
class TcxSizeGrip : public platform::TCustomControl {
    PLATFORM_CLASS(TcxSizeGrip, platform::TCustomControl)
public:
    explicit TcxSizeGrip(QWidget* parent = nullptr);
    ~TcxSizeGrip() override;
    TcxLookAndFeel& LookAndFeel() { return *m_lookAndFeel; }

protected:
    void Paint() override;

private:
    std::unique_ptr<TcxLookAndFeel> m_lookAndFeel;
};

}  // namespace cx
