// A small page control for the page-control painters: tabs with captions, images, states and
// rows, placed on any side of an image with the painter's own metrics. The painter tests, the
// gallery and the benchmark drive the painters through it.
#pragma once

#include "controls/core/cxPC.h"
#include "controls/core/cxPCPainters.h"

#include <QImage>

#include <algorithm>
#include <memory>
#include <vector>

namespace samplepc {

using namespace cx;
using namespace platform;

// Answers every query the painter makes of its owner from public fields that tests set directly.
// Set the fields and call Use before Layout, and call Layout before Paint, because the overrides
// below only read what those calls left behind.
class SamplePageControl : public cx::IcxPCOwner {
public:
    // The background colour fills the whole image at each Resize, so pixels the painter never
    // touches keep it.
    SamplePageControl(int width, int height, TColor background = RGB(255, 0, 255)) : m_background(background)
    {
        Resize(width, height);
    }

    // Replaces the image and then rebuilds the TCanvas on it and the TcxCanvas on that canvas, in
    // that order, since each wraps the one before. Width and Height change with the image, so the
    // near and far rects from an earlier Layout no longer fit until Layout runs again.
    void Resize(int width, int height)
    {
        image = QImage(width, height, QImage::Format_RGB32);
        image.fill(ColorToQRgb(m_background));
        canvas = std::make_unique<TCanvas>(&image);
        cx = std::make_unique<TcxCanvas>(canvas.get());
        // The same font object is handed to the painter through Font() and reassigned to each
        // tab's canvas in PrepareTabCanvasFont.
        font.SetName("DejaVu Sans");
        font.SetHeight(-11);
        canvas->Font().Assign(&font);
    }

    // Index continues from the current tab count across calls, so it always equals the tab's
    // position in tabs. For example, AddTabs({"A", "B"}) followed by AddTabs({"C"}, 1) gives
    // indices 0, 1 and 2 on rows 0, 0 and 1.
    void AddTabs(std::initializer_list<const char*> captions, int row = 0)
    {
        for (const char* c : captions) {
            TcxTab t;
            t.Caption = QString::fromUtf8(c);
            t.Index = int(tabs.size());
            t.Row = row;
            tabs.push_back(std::move(t));
        }
    }

    // Builds the painter on this owner and drops any painter from before; Layout and Paint
    // dereference painter, so one of these calls must come first.
    template <class Painter>
    void Use() { painter = std::make_unique<Painter>(*this); }
    // Holds only while the installed painter is a TcxPCStandardPainter or derives from one; the
    // cast is not checked.
    TcxPCStandardPainter& P() const { return static_cast<TcxPCStandardPainter&>(*painter); }

    // Places the tabs row by row with the painter's metrics.
    void Layout()
    {
        // The visible list is rebuilt from tabs before the painter prepares, so tabs added or
        // hidden since the last Layout are seen.
        visible.SetTabs(&tabs);
        visible.Rebuild();
        painter->PrepareLayout();
        TcxPCLayout layout;
        // Fills layout.TabsArea, the region every row below is placed in, leaving room for the
        // navigator buttons that are set.
        painter->CalculateLayout(navigatorButtons, layout);
        rows = 0;
        // The row count is the highest Row plus one, so rows 0 and 2 make three rows and row 1
        // keeps its space empty.
        for (const TcxTab& t : tabs) rows = std::max(rows, t.Row + 1);
        // While nearRows is -1, top and left tabs put every row near and bottom and right tabs put
        // none near; the choice is stored, so later Layouts keep it.
        if (nearRows < 0) nearRows = (position == tpTop || position == tpLeft) ? rows : 0;
        const bool sides = position == tpLeft || position == tpRight;
        thickness = painter->TabsHeight();
        const TcxPCPair distance = painter->TabsDistance();
        // Only measured when rotation is on and no size was set, giving the widest tab; a nonzero
        // size set by a test is kept.
        if (rotate && rotatedTabSize == 0)
            for (TcxTab& t : tabs) rotatedTabSize = std::max(rotatedTabSize, painter->TabWidth(t));
        for (TcxTab& t : tabs) {
            // Offsets from an earlier Layout are cleared here; MainTabOffsets fills them again
            // once positions are known.
            t.ContentOffsets = {};
            t.Length = painter->TabWidth(t);
        }
        const TRect area = layout.TabsArea;
        // A tab at the default position with the first tab's length gives the thickness of one row
        // across the tabs: its width on the sides, its height on top or bottom. Every row is
        // spaced by that one figure.
        TcxTab probe;
        probe.Length = tabs.empty() ? 0 : tabs[0].Length;
        const TRect probeRect = TabRect(*this, probe);
        const int across = sides ? probeRect.Width() : probeRect.Height();
        const int nearCount = std::min(nearRows, rows), farCount = rows - nearCount;
        const int nearStart = sides ? area.Left : area.Top;
        const int farEnd = sides ? area.Right : area.Bottom;
        // Far rows are packed against the far edge. With farEnd 200, two far rows, across 20 and a
        // row gap of 2, farStart is 200 - 40 - 2 = 158, so the rows start at 158 and 180.
        const int farStart = farEnd - farCount * across - std::max(0, farCount - 1) * distance.Second;
        for (int row = 0; row < rows; ++row) {
            int along = sides ? area.Top : area.Left;
            const int acrossPos = row < nearCount ? nearStart + row * (across + distance.Second)
                                                  : farStart + (row - nearCount) * (across + distance.Second);
            // Within a row, tabs follow their order in tabs, each moving on by its own rect's
            // length plus distance.First. Left and Top are set before TabRect, which reads them,
            // and hidden tabs take no space.
            for (TcxTab& t : tabs) {
                if (t.Row != row || !t.Visible) continue;
                t.Left = sides ? acrossPos : along;
                t.Top = sides ? along : acrossPos;
                const TRect r = TabRect(*this, t);
                along += (sides ? r.Height() : r.Width()) + distance.First;
            }
        }
        // Runs over visible indices, after every position is set.
        for (int i = 0; i < visible.Count(); ++i) painter->MainTabOffsets(i, visible.Tab(i).ContentOffsets);
        // Each tabs area reaches as far toward the page as its tabs do.
        int nearEnd = nearStart, farBegin = farEnd;
        for (const TcxTab& t : tabs) {
            if (!t.Visible) continue;
            const TRect r = TabRect(*this, t);
            if (t.Row < nearCount)
                nearEnd = std::max(nearEnd, sides ? r.Right : r.Bottom);
            else
                farBegin = std::min(farBegin, sides ? r.Left : r.Top);
        }
        // Both rects span the whole control along the tabs. A side with no rows gets an empty rect
        // at its own edge: zero wide or high near, starting at Width or Height far.
        if (sides) {
            nearRect = {0, 0, nearCount ? nearEnd : 0, Height()};
            farRect = {farCount ? farBegin : Width(), 0, Width(), Height()};
        } else {
            nearRect = {0, 0, Width(), nearCount ? nearEnd : 0};
            farRect = {0, farCount ? farBegin : Height(), Width(), Height()};
        }
        // Only fills an unset last index, with the last visible one; with no visible tabs it stays
        // -1.
        if (last < 0) last = visible.Count() - 1;
    }

    // Painting narrows the clip as it goes; each paint starts from the whole control.
    void Paint()
    {
        cx->PushClipRegion();
        painter->PaintAll();
        cx->PopClipRegion();
    }
    // Both take a visible index; Rect maps it to the tab through the visible list.
    TRect VisibleRect(int i) { return TabVisibleRect(*this, i); }
    TRect Rect(int i) { return TabRect(*this, visible.Tab(i)); }

    // IcxPCOwner.
    TcxCanvas& Canvas() override { return *cx; }
    const TFont& Font() const override { return font; }
    TColor Color() const override { return color; }
    int Width() const override { return image.width(); }
    int Height() const override { return image.height(); }
    bool FrameFlag() const override { return frameFlag; }
    bool ShowFrame() const override { return showFrame; }
    TRect NearTabsRect() const override { return nearRect; }
    TRect FarTabsRect() const override { return farRect; }
    bool TabsHidden() const override { return tabsHidden; }
    int ImageBorder() const override { return imageBorder; }
    int MainTabVisibleIndex() const override { return mainTab; }
    bool MultiLine() const override { return multiLine; }
    bool RaggedFlag() const override { return false; }
    bool NavigatorVisible() const override { return navigatorButtons != 0; }
    // Indexed by the button value into the four stored states.
    TcxPCNavigatorButtonState NavigatorButtonState(TcxPCNavigatorButton b) const override { return buttonStates[b]; }
    int NavigatorPosition() const override { return navigatorPosition; }
    unsigned Options() const override { return options; }
    TcxPCSlantSettings SlantSettings() const override { return slants; }
    bool Rotate() const override { return rotate; }
    int RotatedTabSize() const override { return rotatedTabSize; }
    int RowCount() const override { return rows; }
    int NearRowCount() const override { return std::min(nearRows, rows); }
    int FixedTabHeight() const override { return fixedTabHeight; }
    int FixedTabWidth() const override { return fixedTabWidth; }
    TcxTabPosition TabPosition() const override { return position; }
    int TabThickness() const override { return thickness; }
    int CaptionAlignment() const override { return 2; }
    int CommonContentLength() const override { return 0; }
    // Reports -1 when no tab is visible, whatever first holds.
    int FirstVisibleIndex() const override { return visible.Count() ? first : -1; }
    int LastVisibleIndex() const override { return last; }
    // One page object serves as the active page and as every tab's page, and it exists only while
    // activePage is set.
    const TcxPCPage* ActivePage() const override { return activePage ? &page : nullptr; }
    const TcxPCPage* TabPage(int) const override { return activePage ? &page : nullptr; }
    TcxVisibleTabList& VisibleTabs() override { return visible; }
    TcxPCImageList& Images() override { return images; }
    const TcxLookAndFeel* LookAndFeel() const override { return nullptr; }
    // Indexes tabs by the tab's Index with no bounds check, relying on AddTabs keeping Index equal
    // to position.
    int TabImageIndex(int tabIndex) const override { return tabs[size_t(tabIndex)].ImageIndex; }
    // Resets the shared font, then colours it with the painter's text colour for the tab's visible
    // index. A hidden tab, or a call made before Use, gets clBtnText.
    void PrepareTabCanvasFont(const TcxTab& tab, TcxCanvas& c) override
    {
        c.Font().Assign(&font);
        const int vi = visible.VisibleIndexOf(tab.Index);
        c.Font().SetColor(vi >= 0 && painter ? painter->TabTextColor(vi) : clBtnText);
    }
    // Records the visible index of each tab drawn, in drawing order, and returns false.
    bool DoCustomDrawTab(TcxCanvas&, const TcxTab&, const TcxPCImageAndTextRecord& record) override
    {
        drawnTabs.push_back(record.VisibleIndex);
        return false;
    }
    bool OwnerDraw() const override { return false; }
    bool HasDrawTabEvent() const override { return false; }
    void DoDrawTab(const TcxTab&, bool&) override {}
    int HotTrackVisibleIndex() const override { return hotTab; }
    int PressedVisibleIndex() const override { return pressedTab; }
    int TrackingVisibleIndex() const override { return trackingTab; }
    bool Enabled() const override { return enabled; }
    bool Focused() const override { return focused; }
    bool Destroying() const override { return false; }
    bool ParentBackground() const override { return false; }
    // Records the rects instead of repainting, so tests can check what the painter asked to
    // redraw.
    void InvalidateRect(const TRect& r) override { invalidated.push_back(r); }

    QImage image;
    std::unique_ptr<TCanvas> canvas;
    std::unique_ptr<TcxCanvas> cx;
    TFont font;
    std::vector<TcxTab> tabs;
    TcxVisibleTabList visible;
    TcxPCImageList images;
    // Owned here and replaced by Use.
    std::unique_ptr<TcxPCCustomPainter> painter;
    TcxTabPosition position = tpTop;
    TColor color = clBtnFace;
    bool frameFlag = false, showFrame = false, tabsHidden = false, multiLine = true, rotate = false;
    bool enabled = true, focused = false, activePage = false;
    TcxPCPage page;
    // A nearRows of -1 lets Layout choose from the position, and a last of -1 lets Layout fill it.
    int imageBorder = 0, mainTab = -1, navigatorPosition = 0, rotatedTabSize = 0, rows = 0, nearRows = -1;
    int fixedTabHeight = 0, fixedTabWidth = 0, thickness = 0, first = 0, last = -1;
    int hotTab = -1, pressedTab = -1, trackingTab = -1;
    unsigned options = 0;
    TcxPCNavigatorButtons navigatorButtons = 0;
    TcxPCNavigatorButtonState buttonStates[4] = {nbsNormal, nbsNormal, nbsNormal, nbsNormal};
    TcxPCSlantSettings slants;
    TRect nearRect, farRect;
    // Both lists only grow: neither Paint nor Layout clears them, so a test clears them between
    // the steps it compares.
    std::vector<int> drawnTabs;
    std::vector<TRect> invalidated;

private:
    // Read by every Resize to fill the new image.
    TColor m_background;
};

}  // namespace samplepc
