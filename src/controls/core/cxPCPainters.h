// The page-control tab styles: the standard base with navigator buttons, tab metrics, the tab
// drawing sequence and frames; "Tabs", "Flat", "Buttons" and "FlatButtons"; the flat family
// ("ExtraFlat", "UltraFlat", "Office11"); the slanted styles ("Slanted", "OneNote"); and the
// drawing helpers they share (outline lists, border lines, hue/saturation/brightness colours).
#pragma once

#include "controls/core/cxPC.h"
#include "controls/core/dxOffice11.h"

#include <array>

namespace cx {

// ---- drawing helpers -------------------------------------------------------------------------

void AppendPoints(TPoints& points, TLinePositions& positions, std::initializer_list<TPoint> newPoints,
                  std::initializer_list<TLinePosition> newPositions);
bool HasLinePosition(const TLinePositions& positions, TLinePosition position);
// One-pixel lines along the sides (0 left, 1 top, 2 right, 3 bottom) in their colours, each
// moving its side inward; optionally the drawn frame leaves the clip.
void DrawBorderLines(TcxCanvas& canvas, TRect& rect, std::initializer_list<std::pair<int, TColor>> sides,
                     bool excludeFromClip = false);
int RectSizeAlong(const TRect& rect, bool vertical);

// A plain value type: ColorToHSB and HSBToColor convert between it and TColor, and Light raises
// the Brightness part.
struct TcxHSB {
    int Hue = 0, Saturation = 0, Brightness = 0;  // degrees 0..360, percent, percent
};
TcxHSB ColorToHSB(TColor color);
TColor HSBToColor(const TcxHSB& hsb);
// The brightness raised by `percent` per cent (capped at 100).
TColor Light(TColor color, int percent);

// Draws a 3-D frame of two lines per side and shrinks the rectangle by 2.
void DrawPC3DFrame(TcxCanvas& canvas, TRect& rect, TColor outerLT, TColor outerRB, TColor innerLT, TColor innerRB);
// One-pixel frame: left/top and right/bottom colours; shrinks the rectangle by 1.
void DrawPCFlatFrame(TcxCanvas& canvas, TRect& rect, TColor leftTop, TColor rightBottom);

// ---- the standard base -----------------------------------------------------------------------

struct TcxPCNavigatorButtonColors {
    // The defaults give an enabled glyph with fill and outline both in button-text colour,
    // embossing for the disabled case, and no separate disabled fill. NavigatorButtonColors
    // returns one of these per button, and DrawNavigatorGlyph takes it.
    TColor Brush = platform::clBtnText;
    TColor Pen = platform::clBtnText;
    bool Enabled = true;
    // NavigatorGlyphSize takes the same flag as its narrowCross argument.
    bool NarrowCross = false;
    bool Embossed = true;  // a disabled glyph drawn twice, highlight then shadow
    TColor DisabledFill = platform::clNone;  // a disabled arrow filled with this, outlined in Pen
};

// The base of the Tabs, button, Slanted and flat-family painters. It is abstract because
// DrawTabFrame is pure, so each concrete style supplies its own tab frame. The navigator buttons'
// positions and their enclosing area live in the two protected fields, which the accessors below
// expose read-only. Many metrics are virtual constants that subclasses replace.
class TcxPCStandardPainter : public TcxPCCustomPainter {
    PLATFORM_CLASS(TcxPCStandardPainter, TcxPCCustomPainter)
public:
    using TcxPCCustomPainter::TcxPCCustomPainter;

    virtual void DrawTab(int visibleIndex);
    virtual TcxPCNavigatorButtonColors NavigatorButtonColors(TcxPCNavigatorButton button) const;
    virtual void CalculateNavigatorArea(TcxPCNavigatorButtons buttons);
    virtual void PlaceNavigatorButtons(TcxPCNavigatorButtons buttons);
    virtual int NavigatorAreaLength(TcxPCNavigatorButtons buttons) const;
    // The base returns the same face colour for every state; Slanted, ExtraFlat, UltraFlat and
    // Office11 override it.
    virtual TColor NavigatorButtonFaceColor(TcxPCNavigatorButtonState) const { return platform::clBtnFace; }
    virtual TColor NavigatorGlyphColor(TcxPCNavigatorButtonState state) const;
    virtual TPoint NavigatorGlyphOffset(TcxPCNavigatorButton button, const TRect& rect) const;
    // The base is 20 pixels thick. Flat derives 18 from this minus 2, and Slanted, ExtraFlat and
    // UltraFlat replace it with 17, 13 and 15.
    virtual int NavigatorButtonThickness() const { return 20; }
    virtual int NavigatorButtonLength(TcxPCNavigatorButton button) const;
    virtual int MinTabsHeight() const;
    virtual int StyleMetric() const;
    virtual int MinTabWidthConstant() const { return 42; }
    // Follows the owner's colour; ExtraFlat uses the button-face colour instead, and Office11 uses
    // its scheme frame colour.
    virtual TColor BackgroundColor() const { return Owner().Color(); }
    // Twice FrameWidth, resolved virtually: 4 with the base width of 2, but 2 in Flat, Slanted and
    // the flat family, whose width is 1.
    virtual int FrameMinSize() const { return 2 * FrameWidth(); }
    // A constant 2 for every tab here; ExtraFlat returns 1 for the main tab and 0 for the rest.
    virtual int TabOverlap(int) const { return 2; }
    virtual int ImageAreaWidth(int visibleIndex) const;
    // No margins by default; OneNote supplies its own.
    virtual TRect LayoutMargins() const { return {}; }
    virtual int BaseTabsHeight();
    virtual void DrawFocusRect(int visibleIndex, const TRect& rect);
    virtual void DrawNavigatorButton(TcxPCNavigatorButton button, const TRect& rect);
    virtual void FillNavigatorButton(const TRect& rect, TcxPCNavigatorButtonState state);
    virtual void DrawNavigatorButtonFrame(TRect& rect, TcxPCNavigatorButtonState state);
    virtual void DrawPageFrame(const TRect& rect);
    // Pure: each concrete style must draw a tab's frame, and Tabs, Flat, Buttons, FlatButtons,
    // Slanted and ExtraFlat provide it.
    virtual void DrawTabFrame(TcxTab& tab, int visibleIndex) = 0;
    // Does nothing in this base; a style with a native look can override it.
    virtual void DrawNativeTabBackground(TcxTab&, int) {}
    virtual std::vector<TcxPCNavigatorButton> NavigatorButtonsOrder(TcxPCNavigatorButtons buttons) const;

    int TabWidth(const TcxTab& tab) override;
    TcxPCMargins ImageMargins(int visibleIndex) const override;
    // No margins around an image-only tab here; Tabs overrides this.
    TcxPCPair ImageOnlyMargins(int) const override { return {0, 0}; }
    TcxPCMargins TextMargins(int visibleIndex) const override;
    // A two-pixel frame; Flat, Slanted and ExtraFlat narrow it to one.
    int FrameWidth() const override { return 2; }
    bool GoDialogPopupPoint(TSize popupSize, TPoint& point) const override;
    // Six pixels between image and caption; Slanted uses 3.
    int ImageTextGap(int) const override { return 6; }
    int MinTabWidth(int tabIndex) override;
    TcxPCPair ExtraSpacing() const override { return {4, 4}; }
    TcxPCPair TextPadding(int visibleIndex) const override;
    TcxPCPair TabsDistance() const override;
    void CalculateLayout(TcxPCNavigatorButtons buttons, TcxPCLayout& layout) override;
    TcxPCPair TextPaddingWide(int visibleIndex) const override;
    void StoreTabImageAndTextRects(int visibleIndex, const TRect& imageRect, const TRect& textRect) override;
    bool NavigatorButtonAt(TPoint p, TcxPCNavigatorButton& button) const override;
    // The active look matches being the main tab. The button styles replace this, and Slanted
    // reports no tab as active.
    bool IsTabActiveLook(int visibleIndex) const override { return IsMainTab(visibleIndex); }
    void PaintAll() override;
    void PaintNavigatorButtons() override;
    void PaintFrame() override;
    void PaintTabs() override;
    void RepaintNavigatorButton(TcxPCNavigatorButton button) override;
    void RepaintNavigatorArea() override;
    void TabChanged(int visibleIndex, int changeKind) override;
    int TabsHeight() override;
    TRect GoDialogButtonRect() const override;

    // Read-only views of the two protected navigator fields below.
    const TcxPCNavigatorButtonPositions& NavigatorButtons() const { return m_navigatorButtons; }
    const TRect& NavigatorArea() const { return m_navigatorArea; }
    // Read from the class object rather than the instance, so it is fixed per style: Buttons
    // reports tsButtons and FlatButtons reports tsFlatButtons. The factory's ByStandardStyle
    // matches on the same class value.
    TcxPCStandardStyle Standard() const { return ClassType()->StandardStyle(); }
    // True only for left or right tab positions; top and bottom give false.
    bool SidesPosition() const { return Owner().TabPosition() == tpLeft || Owner().TabPosition() == tpRight; }
    // Draws one glyph of a navigator button with its top-left at `origin`.
    void DrawNavigatorGlyph(TcxPCNavigatorButton button, TPoint origin, const TcxPCNavigatorButtonColors& colors);
    // Static, so a glyph size depends only on the button, the side placement and the narrow-cross
    // flag, never on painter state.
    static TSize NavigatorGlyphSize(TcxPCNavigatorButton button, bool sides, bool narrowCross);

protected:
    // Shorthand for a solid fill in one colour on the painter's canvas.
    void FillRectColor(const TRect& rect, TColor color) { Canvas().FillRectangleWithColor(rect, color); }
    void LayoutWithFrameOffsets(TcxPCNavigatorButtons buttons, TcxPCLayout& layout, int extra);

    // Where each navigator button sits, read through NavigatorButtons(); the next field is the
    // whole strip, read through NavigatorArea().
    TcxPCNavigatorButtonPositions m_navigatorButtons;
    TRect m_navigatorArea;
};

class TcxPCTabsPainter : public TcxPCStandardPainter {
public:
    // The class-side description of the style. The factory's lookups by ID, name, standard style
    // or look-and-feel ask these methods, not painter instances.
    class TClass : public TcxPCStandardPainter::TClass {
    public:
        using TcxPCStandardPainter::TClass::TClass;
        // ID 1. ByStyleID returns the first registered class with a matching ID, so IDs must stay
        // distinct across the styles (1, 2, 3 and 5 to 10 here).
        int StyleID() const override { return 1; }
        // Matched case-insensitively by ByStyleName, so "tabs" also finds this class.
        QString StyleName() const override { return QStringLiteral("Tabs"); }
        bool IsDefaultForLookAndFeel(const TcxLookAndFeel* lookAndFeel) const override;
        bool AllowsNativeStyle(const TcxLookAndFeel* lookAndFeel) const override;
        bool StyleFlagE() const override { return true; }
    };
    PLATFORM_CLASS(TcxPCTabsPainter, TcxPCStandardPainter)
public:
    using TcxPCStandardPainter::TcxPCStandardPainter;

    // Inset by 2 on every side: a tab at (0,0,80,20) gets its focus rectangle at (2,2,78,18).
    virtual TRect TabFocusRect(const TRect& tabRect) const { return InflateRect(tabRect, -2, -2); }
    virtual void TabCornerColors(int visibleIndex, TColor& first, TColor& second) const;
    virtual void DrawTabCorners(int visibleIndex);
    virtual void DrawTabOutline(int visibleIndex);

    bool IsNativePainting() const override;
    void MainTabOffsets(int visibleIndex, TRect& offsets) const override;
    TRect ContentRect() const override;
    TRect PageRect() const override;
    TColor TabBackgroundColor(int visibleIndex) const override;
    std::unique_ptr<TcxRegion> TabRegion(int visibleIndex) override;
    TcxRegionOperation TabClipMode(int visibleIndex) const override;
    // Two on the first three sides and none on the fourth.
    TRect FrameOffsets() const override { return {2, 2, 2, 0}; }
    int BaseTabsHeight() override;
    // Navigator buttons are inset by 2 pixels when the owner's FrameFlag is set and sit flush
    // otherwise; the same rule holds along the row.
    int NavigatorIndentAcross() const override { return Owner().FrameFlag() ? 2 : 0; }
    int NavigatorIndentAlong() const override { return Owner().FrameFlag() ? 2 : 0; }
    TcxPCMargins ImageMargins(int visibleIndex) const override;
    TcxPCMargins TextMargins(int visibleIndex) const override;
    TcxPCPair ImageOnlyMargins(int visibleIndex) const override;
    TcxPCPair TextPadding(int visibleIndex) const override;
    // Wide padding equals normal padding in this style.
    TcxPCPair TextPaddingWide(int visibleIndex) const override { return TextPadding(visibleIndex); }
    void ThemePartAndState(int visibleIndex, int& part, int& state) const override;
    void CalculateLayout(TcxPCNavigatorButtons buttons, TcxPCLayout& layout) override;
    void DrawTabFrame(TcxTab& tab, int visibleIndex) override;
    void PaintFrame() override;
    void PaintTabs() override;
    void TabChanged(int visibleIndex, int changeKind) override;

protected:
    // The classic body, focus rectangle and strip toward the page shared with "Flat".
    void DrawClassicTabBody(int visibleIndex);
    // The main tab opens into the page over the page frame.
    void DrawMainTabOpening(int visibleIndex);
    // The shape of one tab, computed from the owner and that tab, for the drawing helpers above.
    int TabShapeOf(int visibleIndex) const { return TabShape(Owner(), Tab(visibleIndex)); }
};

class TcxPCFlatPainter : public TcxPCTabsPainter {
public:
    class TClass : public TcxPCTabsPainter::TClass {
    public:
        using TcxPCTabsPainter::TClass::TClass;
        int StyleID() const override { return 7; }
        QString StyleName() const override { return QStringLiteral("Flat"); }
        bool IsDefaultForLookAndFeel(const TcxLookAndFeel* lookAndFeel) const override;
        // Flat never offers the native style, whatever the look-and-feel, and IsNativePainting
        // below is likewise always false.
        bool AllowsNativeStyle(const TcxLookAndFeel*) const override { return false; }
    };
    PLATFORM_CLASS(TcxPCFlatPainter, TcxPCTabsPainter)
public:
    using TcxPCTabsPainter::TcxPCTabsPainter;
    bool IsNativePainting() const override { return false; }
    // A one-pixel frame, which also brings FrameMinSize down to 2.
    int FrameWidth() const override { return 1; }
    std::unique_ptr<TcxRegion> TabRegion(int visibleIndex) override;
    // Tabs are always clipped by intersection, whatever the index.
    TcxRegionOperation TabClipMode(int) const override { return roIntersect; }
    // Tabs keeps the standard thickness of 20, so Flat's buttons are 18 thick.
    int NavigatorButtonThickness() const override { return TcxPCTabsPainter::NavigatorButtonThickness() - 2; }
    int NavigatorButtonLength(TcxPCNavigatorButton button) const override
    {
        // Two pixels shorter than the inherited length, for every button.
        return TcxPCTabsPainter::NavigatorButtonLength(button) - 2;
    }
    TPoint NavigatorGlyphOffset(TcxPCNavigatorButton button, const TRect& rect) const override;
    void DrawNavigatorButtonFrame(TRect& rect, TcxPCNavigatorButtonState state) override;
    void DrawPageFrame(const TRect& rect) override;
    void DrawTabFrame(TcxTab& tab, int visibleIndex) override;
    void DrawTabOutline(int visibleIndex) override;
};

// The common base of Buttons and FlatButtons. It owns a pattern bitmap and answers which tabs look
// active or pressed.
class TcxPCButtonedPainter : public TcxPCStandardPainter {
    PLATFORM_CLASS(TcxPCButtonedPainter, TcxPCStandardPainter)
public:
    explicit TcxPCButtonedPainter(IcxPCOwner& owner);
    ~TcxPCButtonedPainter() override;
    // The same indents as Tabs: 2 pixels with FrameFlag, otherwise 0.
    int NavigatorIndentAcross() const override { return Owner().FrameFlag() ? 2 : 0; }
    int NavigatorIndentAlong() const override { return Owner().FrameFlag() ? 2 : 0; }
    TRect ContentRect() const override;
    TColor TabBackgroundColor(int visibleIndex) const override;
    TcxPCPair TextPadding(int visibleIndex) const override;
    TcxPCPair TextPaddingWide(int visibleIndex) const override { return TextPadding(visibleIndex); }
    TRect FrameOffsets() const override { return {2, 2, 2, 0}; }
    bool IsTabActiveLook(int visibleIndex) const override;
    // Pressed, marked, main or tracked.
    bool IsTabDownLook(int visibleIndex) const;
    // Dereferences the owned bitmap without a check, so callers rely on m_pattern holding one.
    const platform::TBitmap& PatternBitmap() const { return *m_pattern; }

private:
    // Owned only by this painter and freed with it.
    std::unique_ptr<platform::TBitmap> m_pattern;
};

class TcxPCButtonsPainter : public TcxPCButtonedPainter {
public:
    class TClass : public TcxPCButtonedPainter::TClass {
    public:
        using TcxPCButtonedPainter::TClass::TClass;
        // Makes the factory's ByStandardStyle(tsButtons) resolve to this class.
        TcxPCStandardStyle StandardStyle() const override { return tsButtons; }
        int StyleID() const override { return 2; }
        QString StyleName() const override { return QStringLiteral("Buttons"); }
        // Margins are left as they are for mirrored tabs.
        bool FlipsMarginsForMirroredTabs() const override { return false; }
        bool StyleFlagE() const override { return true; }
    };
    PLATFORM_CLASS(TcxPCButtonsPainter, TcxPCButtonedPainter)
public:
    using TcxPCButtonedPainter::TcxPCButtonedPainter;
    void DrawTabFrame(TcxTab& tab, int visibleIndex) override;
};

class TcxPCFlatButtonsPainter : public TcxPCButtonedPainter {
public:
    class TClass : public TcxPCButtonedPainter::TClass {
    public:
        using TcxPCButtonedPainter::TClass::TClass;
        // Makes ByStandardStyle(tsFlatButtons) resolve to this class.
        TcxPCStandardStyle StandardStyle() const override { return tsFlatButtons; }
        int StyleID() const override { return 3; }
        QString StyleName() const override { return QStringLiteral("FlatButtons"); }
        bool FlipsMarginsForMirroredTabs() const override { return false; }
        bool StyleFlagD() const override { return true; }
        bool StyleFlagE() const override { return true; }
        // Of the styles declared here, only FlatButtons answers true.
        bool ShiftsActiveContent() const override { return true; }
    };
    PLATFORM_CLASS(TcxPCFlatButtonsPainter, TcxPCButtonedPainter)
public:
    using TcxPCButtonedPainter::TcxPCButtonedPainter;
    void DrawTabFrame(TcxTab& tab, int visibleIndex) override;
    void PaintTabs() override;

private:
    void DrawSeparator(int visibleIndex);
};

// ---- slanted styles --------------------------------------------------------------------------

// The six OneNote colours (1 to 6) of the current Office-2003 colour scheme.
TColor OneNoteColor(int n);

// Tabs with slanted ends whose slant length is cached in m_cut. Tabs take the page colour, none
// ever has the active look, and the frame is one pixel wide.
class TcxPCSlantedPainter : public TcxPCStandardPainter {
public:
    class TClass : public TcxPCStandardPainter::TClass {
    public:
        using TcxPCStandardPainter::TClass::TClass;
        int StyleID() const override { return 9; }
        QString StyleName() const override { return QStringLiteral("Slanted"); }
    };
    PLATFORM_CLASS(TcxPCSlantedPainter, TcxPCStandardPainter)
public:
    using TcxPCStandardPainter::TcxPCStandardPainter;

    // No gradient for a hot main tab here; OneNote turns it on.
    virtual bool GradientForHotMainTab() const { return false; }
    virtual void FillTabBackground(TcxCanvas& canvas, const TRect& rect, bool reversed, int visibleIndex);
    virtual void FillTabBody(int visibleIndex);
    virtual void TabGradientColors(int visibleIndex, TColor& first, TColor& second) const;
    virtual int SlantExtraWidth() const;
    virtual TColor OutlineColor() const { return platform::clBtnShadow; }
    virtual unsigned SlantedEnds() const;
    virtual TSize ImageBoxSize() const;
    virtual int ExtraLength() const { return 0; }
    // PrepareLayout caches the result in m_cut; Cut() returns that cached value.
    virtual int CutValue();
    // The outline of a tab turned to its side: the region inside the line (inner) or with it.
    virtual std::unique_ptr<TcxRegion> TabOutlineRegion(int visibleIndex, bool inner);
    virtual void DrawTabOutline(int visibleIndex);
    virtual void DrawHighlightBar(int visibleIndex);

    // Recomputes the cut before each layout so that Cut() and the slant widths use the current
    // value. Until the first call, m_cut keeps its default of 6.
    void PrepareLayout() override { m_cut = CutValue(); }
    int TabWidth(const TcxTab& tab) override;
    int ImageAreaWidth(int visibleIndex) const override;
    int MinTabWidth(int tabIndex) override;
    int ImageTextGap(int) const override { return 3; }
    TcxPCPair TabsDistance() const override;
    int FrameWidth() const override { return 1; }
    // A minimum of 0, so no floor is set on the tab row height here.
    int MinTabsHeight() const override { return 0; }
    // Tabs are drawn in the page colour rather than their own.
    bool UsesPageColorForTabs() const override { return true; }
    // No tab is drawn with the active look, the main tab included.
    bool IsTabActiveLook(int) const override { return false; }
    int BaseTabsHeight() override;
    TcxPCPair TextPadding(int visibleIndex) const override;
    TcxPCPair TextPaddingWide(int visibleIndex) const override { return TextPadding(visibleIndex); }
    TcxPCMargins ImageMargins(int visibleIndex) const override;
    TcxPCMargins TextMargins(int visibleIndex) const override;
    std::unique_ptr<TcxRegion> TabRegion(int visibleIndex) override;
    bool TabContainsPoint(int visibleIndex, TPoint p) override;
    TColor TabBackgroundColor(int visibleIndex) const override;
    TColor PageColor() const override;
    // 17 pixels across, against 20 in the standard base.
    int NavigatorButtonThickness() const override { return 17; }
    int NavigatorButtonLength(TcxPCNavigatorButton button) const override;
    int NavigatorButtonsGap(TcxPCNavigatorButton a, TcxPCNavigatorButton b) const override;
    int NavigatorAreaExtra() const override { return 1; }
    // With FrameFlag the indents are 2 across and 2 along; without it they are 1 across and 0
    // along.
    int NavigatorIndentAcross() const override { return Owner().FrameFlag() ? 2 : 1; }
    int NavigatorIndentAlong() const override { return Owner().FrameFlag() ? 2 : 0; }
    TColor NavigatorButtonFaceColor(TcxPCNavigatorButtonState state) const override;
    TcxPCNavigatorButtonColors NavigatorButtonColors(TcxPCNavigatorButton button) const override;
    void DrawNavigatorButtonFrame(TRect& rect, TcxPCNavigatorButtonState state) override;
    void FillPageArea() override;
    void PaintFrame() override;
    void PaintTabs() override;
    void DrawTabFrame(TcxTab& tab, int visibleIndex) override;
    void PrepareTextBitmap(TcxBitmap& bitmap, const TRect& textRect, int visibleIndex) override;

    int Cut() const { return m_cut; }
    // The outline as a top tab in `rect` (length w along the row, thickness h), before turning.
    void OutlinePoints(const TRect& rect, TPoints& points, TLinePositions& positions) const;
    // Slant positions that shape the outline: the settings' ends, none for kind 1 on rotated tabs.
    unsigned OutlineEnds() const;

protected:
    TcxTabPosition SideOf(int visibleIndex) const { return TabSide(Owner(), Tab(visibleIndex)); }
    TRect TowardPageLine(int visibleIndex) const;
    void DrawRowLines(int row, const TcxPCPair& bounds);
    // The slant length used until PrepareLayout first runs.
    int m_cut = 6;
};

class TcxPCOneNotePainter : public TcxPCSlantedPainter {
public:
    class TClass : public TcxPCSlantedPainter::TClass {
    public:
        using TcxPCSlantedPainter::TClass::TClass;
        int StyleID() const override { return 10; }
        QString StyleName() const override { return QStringLiteral("OneNote"); }
    };
    PLATFORM_CLASS(TcxPCOneNotePainter, TcxPCSlantedPainter)
public:
    using TcxPCSlantedPainter::TcxPCSlantedPainter;
    bool StyleFlagA() const override { return false; }
    // A hot main tab gets the gradient that plain Slanted withholds.
    bool GradientForHotMainTab() const override { return true; }
    // No highlight bar is drawn in this style.
    void DrawHighlightBar(int) override {}
    // A rotated tab stands across its row, where a slant along the row has no room: like a
    // rotated Slanted tab it takes none, and its caption keeps the whole tab.
    unsigned SlantedEnds() const override { return Owner().Rotate() ? 0 : 1; }
    // The cut follows the row height: with TabsHeight() at 20 the cut is 22. It is non-const
    // because TabsHeight is.
    int CutValue() override { return TabsHeight() + 2; }
    // Reads the cached cut, so an unrotated tab with a cut of 22 gets 26 extra pixels. Rotated
    // tabs get none, matching SlantedEnds above.
    int SlantExtraWidth() const override { return Owner().Rotate() ? 0 : m_cut + 4; }
    // The outline uses the first OneNote colour of the current scheme, not the button shadow.
    TColor OutlineColor() const override { return OneNoteColor(1); }
    TcxPCPair TextPadding(int visibleIndex) const override;
    TcxPCMargins ImageMargins(int) const override { return {0, 3, 0, 1}; }
    TcxPCMargins TextMargins(int) const override { return {0, 4, 0, 1}; }
    // With FrameFlag only the second value is 2; without it every offset is zero.
    TRect FrameOffsets() const override { return Owner().FrameFlag() ? TRect{0, 2, 0, 0} : TRect{}; }
    TRect LayoutMargins() const override;
    TcxPCPair TabsDistance() const override;
    // The indent across is 2 with FrameFlag and otherwise 0, where Slanted gives 1; the indent
    // along is inherited.
    int NavigatorIndentAcross() const override { return Owner().FrameFlag() ? 2 : 0; }
    std::unique_ptr<TcxRegion> TabOutlineRegion(int visibleIndex, bool inner) override;
    void DrawTabOutline(int visibleIndex) override;
    void FillTabBody(int visibleIndex) override;
};

// ---- flat family ------------------------------------------------------------------------------

class TcxPCExtraFlatPainter : public TcxPCStandardPainter {
public:
    // ID 5, named ExtraFlat. Unlike UltraFlat and Office11, it never overrides
    // IsDefaultForLookAndFeel.
    class TClass : public TcxPCStandardPainter::TClass {
    public:
        using TcxPCStandardPainter::TClass::TClass;
        int StyleID() const override { return 5; }
        QString StyleName() const override { return QStringLiteral("ExtraFlat"); }
    };
    PLATFORM_CLASS(TcxPCExtraFlatPainter, TcxPCStandardPainter)
public:
    using TcxPCStandardPainter::TcxPCStandardPainter;

    void CalculateLayout(TcxPCNavigatorButtons buttons, TcxPCLayout& layout) override;
    // Three pixels between rows; Office11 uses 1.
    virtual int RowGap() const { return 3; }
    virtual TRect MainTabBounds() const;
    virtual TcxPCPair SeparatorMargins() const { return {2, 2}; }
    virtual void FillTabBody(TcxCanvas& canvas, const TRect& rect, int visibleIndex);
    virtual TRect AdjustPageRect(TRect rect) const;
    virtual TColor TabsAreaColor() const;
    virtual TRect TabsAreaRect() const;
    virtual TRect RowBounds(int visibleIndex, bool wholeRow) const;
    // One-pixel separators; Office11 doubles the width.
    virtual int SeparatorWidth() const { return 1; }
    virtual TColor RowBackgroundColor() const;
    // Tabs stay off the frame here. Office11 puts them on it whenever it has a frame, which also
    // changes NavigatorIndentAlong.
    virtual bool TabsOnFrame() const { return false; }
    virtual void DrawMainTabBorder(const TRect& rect);
    virtual void DrawSeparator(const TRect& rect);
    virtual void DrawRowEdge(TRect& rect, int row);
    // The colours of the main tab's border: the two sides facing up and left, the others.
    virtual void MainTabBorderColors(TColor& leftTop, TColor& rightBottom) const;
    virtual void PaintFrameLines(TColor light, TColor dark);

    int TabWidth(const TcxTab& tab) override;
    int ImageAreaWidth(int visibleIndex) const override;
    // The minimum width is only the image area. The tab index is mapped to its visible index, and
    // a negative index is passed on as -1.
    int MinTabWidth(int tabIndex) override { return ImageAreaWidth(tabIndex < 0 ? -1 : Owner().VisibleTabs().VisibleIndexOf(tabIndex)); }
    int TabsHeight() override;
    // The tab row is at least 17 pixels high.
    int MinTabsHeight() const override { return 17; }
    // Three pixels less than the standard base height.
    int BaseTabsHeight() override { return TcxPCStandardPainter::BaseTabsHeight() - 3; }
    int StyleMetric() const override { return 2; }
    int FrameWidth() const override { return 1; }
    TColor BackgroundColor() const override { return platform::clBtnFace; }
    // With an active page this is the owner's colour; without one it is BackgroundColor, which
    // Office11 replaces with its scheme frame colour.
    TColor ParentColor() const override { return Owner().ActivePage() ? Owner().Color() : BackgroundColor(); }
    void MainTabOffsets(int visibleIndex, TRect& offsets) const override;
    // An overlap of 1 for the main tab and 0 for the others.
    int TabOverlap(int visibleIndex) const override { return IsMainTab(visibleIndex) ? 1 : 0; }
    TcxPCMargins ImageMargins(int visibleIndex) const override;
    TcxPCMargins TextMargins(int visibleIndex) const override;
    TcxPCPair TextPadding(int visibleIndex) const override;
    TcxPCPair TextPaddingWide(int visibleIndex) const override { return TextPadding(visibleIndex); }
    TcxPCPair TabsDistance() const override;
    TColor TabBackgroundColor(int visibleIndex) const override;
    TRect ContentRect() const override;
    TRect PageRect() const override;
    // With the next line, this gives square 13-pixel navigator buttons.
    int NavigatorButtonThickness() const override { return 13; }
    int NavigatorButtonLength(TcxPCNavigatorButton) const override { return 13; }
    int NavigatorButtonsGap(TcxPCNavigatorButton a, TcxPCNavigatorButton b) const override;
    // 6 pixels across the row, with or without a frame.
    int NavigatorIndentAcross() const override { return 6; }
    // With tabs on the frame the indent clears it: FrameWidth 1 plus 1 gives 2. Otherwise it is 1.
    int NavigatorIndentAlong() const override { return TabsOnFrame() ? FrameWidth() + 1 : 1; }
    TPoint NavigatorGlyphOffset(TcxPCNavigatorButton button, const TRect& rect) const override;
    TColor NavigatorButtonFaceColor(TcxPCNavigatorButtonState state) const override;
    TColor NavigatorGlyphColor(TcxPCNavigatorButtonState state) const override;
    TcxPCNavigatorButtonColors NavigatorButtonColors(TcxPCNavigatorButton button) const override;
    void DrawNavigatorButton(TcxPCNavigatorButton button, const TRect& rect) override;
    void Paint() override;
    void PaintClientArea() override;
    // Light lines use the highlight colour and dark lines the shadow; UltraFlat passes shadow for
    // both.
    void PaintFrame() override { PaintFrameLines(platform::clBtnHighlight, platform::clBtnShadow); }
    void PaintTabs() override;
    void DrawTabFrame(TcxTab& tab, int visibleIndex) override;

protected:
    TcxTabPosition SideOf(int visibleIndex) const { return TabSide(Owner(), Tab(visibleIndex)); }
    // The row that holds the main tab (without one: the innermost row on the tab side).
    int MainRow() const;
};

class TcxPCUltraFlatPainter : public TcxPCExtraFlatPainter {
public:
    class TClass : public TcxPCExtraFlatPainter::TClass {
    public:
        using TcxPCExtraFlatPainter::TClass::TClass;
        int StyleID() const override { return 6; }
        QString StyleName() const override { return QStringLiteral("UltraFlat"); }
        // Unlike ExtraFlat, this style can claim a look-and-feel. DefaultForLookAndFeel returns
        // the first registered class that claims one, so registration order decides between
        // claimants.
        bool IsDefaultForLookAndFeel(const TcxLookAndFeel* lookAndFeel) const override;
    };
    PLATFORM_CLASS(TcxPCUltraFlatPainter, TcxPCExtraFlatPainter)
public:
    using TcxPCExtraFlatPainter::TcxPCExtraFlatPainter;
    // 15 pixels, between ExtraFlat's 13 and the base 20.
    int NavigatorButtonThickness() const override { return 15; }
    int NavigatorButtonLength(TcxPCNavigatorButton button) const override;
    int NavigatorButtonsGap(TcxPCNavigatorButton a, TcxPCNavigatorButton b) const override;
    // 3 across, half of ExtraFlat's 6.
    int NavigatorIndentAcross() const override { return 3; }
    TPoint NavigatorGlyphOffset(TcxPCNavigatorButton button, const TRect& rect) const override;
    TColor NavigatorButtonFaceColor(TcxPCNavigatorButtonState state) const override;
    TcxPCNavigatorButtonColors NavigatorButtonColors(TcxPCNavigatorButton button) const override;
    void DrawNavigatorButton(TcxPCNavigatorButton button, const TRect& rect) override;
    void DrawNavigatorButtonFrame(TRect& rect, TcxPCNavigatorButtonState state) override;
    TRect MainTabBounds() const override;
    void MainTabBorderColors(TColor& leftTop, TColor& rightBottom) const override;
    // Both frame colours are the button shadow, so the frame has no light edge.
    void PaintFrame() override { PaintFrameLines(platform::clBtnShadow, platform::clBtnShadow); }
    void DrawRowEdge(TRect& rect, int row) override;
};

class TcxPCOffice11Painter : public TcxPCUltraFlatPainter {
public:
    class TClass : public TcxPCUltraFlatPainter::TClass {
    public:
        using TcxPCUltraFlatPainter::TClass::TClass;
        int StyleID() const override { return 8; }
        QString StyleName() const override { return QStringLiteral("Office11"); }
        bool IsDefaultForLookAndFeel(const TcxLookAndFeel* lookAndFeel) const override;
        // Taken from dxOffice11Color at a fixed index. It is virtual on the class object, so a
        // derived class object can choose another.
        virtual TColor SchemeFrameColor() const { return dxOffice11Color(42); }
    };
    PLATFORM_CLASS(TcxPCOffice11Painter, TcxPCUltraFlatPainter)
public:
    using TcxPCUltraFlatPainter::TcxPCUltraFlatPainter;
    // Forwards to the class object, so BackgroundColor and ParentColor follow whatever that class
    // returns.
    TColor SchemeFrameColor() const { return ClassType()->SchemeFrameColor(); }
    int RowGap() const override { return 1; }
    int SeparatorWidth() const override { return 2; }
    TcxPCPair SeparatorMargins() const override;
    // Tabs sit on the frame whenever there is one, which makes the navigator indent along the row
    // FrameWidth()+1.
    bool TabsOnFrame() const override { return HasFrame(); }
    bool PaintsPageBackground() const override;
    void FillPageArea() override;
    void FillTabBody(TcxCanvas& canvas, const TRect& rect, int visibleIndex) override;
    TColor TabsAreaColor() const override;
    TColor NavigatorButtonFaceColor(TcxPCNavigatorButtonState state) const override;
    TColor NavigatorGlyphColor(TcxPCNavigatorButtonState state) const override;
    void FillNavigatorButton(const TRect& rect, TcxPCNavigatorButtonState state) override;
    void DrawNavigatorButtonFrame(TRect& rect, TcxPCNavigatorButtonState state) override;
    void PaintFrame() override;
    bool IsTabTransparent(int visibleIndex) const override;
    void DrawSeparator(const TRect& rect) override;
    void MainTabBorderColors(TColor& leftTop, TColor& rightBottom) const override;
    void DrawRowEdge(TRect& rect, int row) override;
    // The scheme frame colour, so ParentColor uses it too when there is no active page.
    TColor BackgroundColor() const override { return SchemeFrameColor(); }
    void PrepareTextBitmap(TcxBitmap& bitmap, const TRect& textRect, int visibleIndex) override;

private:
    // Gradient pair and whether a gradient runs (else their blend is solid).
    void FillPair(TcxCanvas& canvas, const TRect& rect, int first, int second, bool vertical, bool reversed) const;
};

// Registers the styles at start-up (in their order) and unregisters them at exit.
platform::TUnitInitialization cxPCPaintersUnit();

}  // namespace cx
