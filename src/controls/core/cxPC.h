// Page-control painters: the base every tab style derives from, what a painter asks of its page
// control (IcxPCOwner, read through TcxPCPainterParentInfo), the tab records, the visible tab
// list, the tab image list, the geometry shared by every style (tab rectangles, sides, shapes,
// rotation of margins and outlines, the content rectangle). The page control's strings are in
// cxPCConsts.h, the registry of painter classes in cxPCPaintersFactory.h.
// The page control itself is not here: any control that answers IcxPCOwner can use every painter.
#pragma once

#include "controls/core/cxGraphics.h"
#include "controls/core/cxPCConsts.h"
#include "controls/core/dxCore.h"
#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/UnitInit.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cx {

class TcxLookAndFeel;
class TcxPCCustomPainter;
class TcxPCImageList;

enum TcxTabPosition { tpTop = 0, tpBottom = 1, tpLeft = 2, tpRight = 3 };
enum TcxPCStandardStyle { tsTabs = 0, tsButtons = 1, tsFlatButtons = 2 };
enum TcxPCNavigatorButton { nbTopLeft = 0, nbBottomRight = 1, nbGoDialog = 2, nbClose = 3 };
using TcxPCNavigatorButtons = unsigned;  // bit (1 << button)
constexpr TcxPCNavigatorButtons NavigatorButtonBit(TcxPCNavigatorButton b) { return 1u << unsigned(b); }
// Navigator button states as the page control reports them.
enum TcxPCNavigatorButtonState { nbsNormal = 0, nbsPressed = 1, nbsHot = 2, nbsDisabled = 3 };

struct TcxPCNavigatorButtonPosition {
    TcxPCNavigatorButton Button;
    TRect Rect;
};
using TcxPCNavigatorButtonPositions = std::vector<TcxPCNavigatorButtonPosition>;

enum TLinePosition { lpL, lpLT, lpT, lpRT, lpR, lpRB, lpB, lpLB };
using TPoints = std::vector<TPoint>;
using TLinePositions = std::vector<TLinePosition>;

// Options word bits the painters read.
constexpr unsigned pcoGradient = 0x10, pcoGradientClientArea = 0x20, pcoTopToBottomText = 0x200,
                   pcoUsePageColorForTab = 0x400;

// Slant settings: kind 0 cut corners, 1 slants; positions bit 0 the first end, bit 1 the second.
struct TcxPCSlantSettings {
    int Kind = 1;
    unsigned Positions = 1;
};

// What a page shows of its colour.
struct TcxPCPage {
    bool ParentColor = true;
    TColor Color = platform::clBtnFace;
};

// Pairs (before, after) and the four margins of a tab's content.
struct TcxPCPair {
    int First = 0, Second = 0;
    friend bool operator==(const TcxPCPair&, const TcxPCPair&) = default;
};
using TcxPCMargins = TRect;  // leading (left), top, trailing (right), bottom

// One tab as the page control keeps it.
struct TcxTab {
    QString Caption;
    TColor Color = platform::clDefault;
    bool Enabled = true;
    bool Highlighted = false;  // drawn with the selection colours
    int Index = 0;             // in the tab collection
    int Left = 0, Top = 0, Length = 0;
    TRect ContentOffsets;  // added to each side of the tab rectangle
    bool Down = false;     // held pressed (button styles)
    bool Visible = true;
    int Row = 0;
    int ImageIndex = -1;
    // The rotated caption, made on first need and dropped when the tab changes.
    std::unique_ptr<TcxBitmap> CaptionBitmap;
    // Exists only while the tab is drawn in native style.
    std::unique_ptr<TcxBitmap32> OffscreenBitmap;
};

// The visible tabs: indexes into the tab collection in ascending order.
class TcxVisibleTabList {
public:
    explicit TcxVisibleTabList(std::vector<TcxTab>* tabs = nullptr) : m_tabs(tabs) {}
    void SetTabs(std::vector<TcxTab>* tabs) { m_tabs = tabs; }
    void Rebuild();  // from the tabs' visible flags
    int Count() const { return int(m_indexes.size()); }
    // EdxException for an empty list or a bad index.
    TcxTab& Tab(int visibleIndex) const;
    int TabIndex(int visibleIndex) const { return m_indexes.at(size_t(visibleIndex)); }
    // -1 when the tab is not visible (or the list is empty).
    int VisibleIndexOf(int tabIndex) const;

private:
    std::vector<TcxTab>* m_tabs;
    std::vector<int> m_indexes;
};

// First and last visible index per row (-1, -1 for a row without tabs).
using TcxPCLineIndexBoundsArray = std::vector<TcxPCPair>;

// The base images the tab image list draws from: equal-sized bitmaps.
struct TcxPCBaseImages {
    int Width = 0, Height = 0;
    std::vector<std::unique_ptr<platform::TBitmap>> Images;
};

// The tab images, with rotated copies cached per image, background colour and enabled state.
class TcxPCImageList {
public:
    using TBitmapHook = std::function<void(platform::TBitmap& bitmap)>;
    TcxPCImageList() = default;
    void SetBaseImages(const TcxPCBaseImages* images);
    const TcxPCBaseImages* BaseImages() const { return m_base; }
    bool Rotate() const { return m_rotate; }
    void SetRotate(bool value);
    void SetRotation(TcxRotationAngle rotation);  // the turn applied to rotated images
    void SetOnBackgroundFilled(TBitmapHook hook) { m_hook = std::move(hook); }
    TSize ImageSize() const;
    TSize RotatedImageSize() const;
    int Count() const { return m_base ? int(m_base->Images.size()) : 0; }
    // EdxException "TcxPCImageList.Draw: ..." without base images or for a bad index.
    void Draw(TcxCanvas& canvas, int x, int y, int index, bool enabled, TColor background, bool native);
    void Invalidate();

private:
    struct Cached {
        TColor Background = platform::clNone;
        bool Enabled = true;
        std::unique_ptr<TcxBitmap32> Bitmap;
        bool Valid = false;
    };
    void DrawImage(TcxCanvas& canvas, int x, int y, int index, bool enabled);

    const TcxPCBaseImages* m_base = nullptr;
    bool m_rotate = false;
    TcxRotationAngle m_rotation = raPlus90;
    std::vector<Cached> m_cache;
    TBitmapHook m_hook;
};

// What the page control places tabs and rows by.
struct TcxPCLayout {
    TRect TabsArea;
    TRect TabsAreaCopy;
    int RowDirection1 = 0, RowDirection2 = 0;
    int RowDistance = 0;
    int RowLength = 0;
};

// The image and text rectangles of the tab being drawn.
struct TcxPCImageAndTextRecord {
    int VisibleIndex = -1;
    TRect ImageRect;
    TRect TextRect;
};

// What a painter asks of its page control.
class IcxPCOwner {
public:
    virtual ~IcxPCOwner() = default;

    virtual TcxCanvas& Canvas() = 0;
    virtual const platform::TFont& Font() const = 0;
    virtual TColor Color() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool FrameFlag() const = 0;
    virtual bool ShowFrame() const = 0;
    virtual TRect NearTabsRect() const = 0;
    virtual TRect FarTabsRect() const = 0;
    virtual bool TabsHidden() const = 0;
    virtual int ImageBorder() const = 0;
    virtual int MainTabVisibleIndex() const = 0;
    virtual bool MultiLine() const = 0;
    virtual bool RaggedFlag() const = 0;
    virtual bool NavigatorVisible() const = 0;
    virtual TcxPCNavigatorButtonState NavigatorButtonState(TcxPCNavigatorButton button) const = 0;
    virtual int NavigatorPosition() const = 0;
    virtual unsigned Options() const = 0;
    virtual TcxPCSlantSettings SlantSettings() const = 0;
    virtual bool Rotate() const = 0;
    virtual int RotatedTabSize() const = 0;  // 0: none
    virtual int RowCount() const = 0;
    virtual int NearRowCount() const = 0;
    virtual int FixedTabHeight() const = 0;
    virtual int FixedTabWidth() const = 0;
    virtual TcxTabPosition TabPosition() const = 0;
    virtual int TabThickness() const = 0;           // across the row, common to every tab
    virtual int CaptionAlignment() const = 0;       // rotated tabs: 0 centred block, 1 end
    virtual int CommonContentLength() const = 0;    // rotated tabs
    virtual int FirstVisibleIndex() const = 0;      // single-line range; -1 none
    virtual int LastVisibleIndex() const = 0;
    virtual const TcxPCPage* ActivePage() const = 0;
    virtual const TcxPCPage* TabPage(int tabIndex) const = 0;
    virtual TcxVisibleTabList& VisibleTabs() = 0;
    virtual TcxPCImageList& Images() = 0;
    virtual const TcxLookAndFeel* LookAndFeel() const = 0;

    virtual int TabImageIndex(int tabIndex) const = 0;
    virtual void PrepareTabCanvasFont(const TcxTab& tab, TcxCanvas& canvas) = 0;
    // True when the application drew the tab itself.
    virtual bool DoCustomDrawTab(TcxCanvas& canvas, const TcxTab& tab, const TcxPCImageAndTextRecord& record) = 0;
    virtual bool OwnerDraw() const = 0;
    virtual bool HasDrawTabEvent() const = 0;
    virtual void DoDrawTab(const TcxTab& tab, bool& defaultDraw) = 0;
    virtual int HotTrackVisibleIndex() const = 0;
    virtual int PressedVisibleIndex() const = 0;
    virtual int TrackingVisibleIndex() const = 0;
    virtual bool Enabled() const = 0;
    virtual bool Focused() const = 0;
    virtual bool Destroying() const = 0;
    virtual bool ParentBackground() const = 0;
    virtual void InvalidateRect(const TRect& rect) = 0;
};

// The painter's reads of its page control.
class TcxPCPainterParentInfo {
public:
    TcxPCPainterParentInfo(IcxPCOwner& owner, const TcxPCCustomPainter& painter) : m_owner(owner), m_painter(painter) {}
    IcxPCOwner& Owner() const { return m_owner; }
    // clDefault becomes the page's colour when the page has its own and tabs use page colours.
    TColor TabColor(int visibleIndex) const;
    bool TabsOnBothSides() const;
    TcxTab& TabByVisibleIndex(int visibleIndex) const { return m_owner.VisibleTabs().Tab(visibleIndex); }

private:
    IcxPCOwner& m_owner;
    const TcxPCCustomPainter& m_painter;
};

// ---- geometry shared by every style ----------------------------------------------------------

// Tab-local coordinates: every tab drawn as if it stood on top of its page. X runs along the row,
// Y across it from the tab's outer edge toward the page; a local rectangle's Left and Right are
// its two ends along the row, its Top the outer side and its Bottom the side toward the page.
// The map carries such coordinates, measured within `bounds`, to the side the tab is on, and back.
class TcxTabSideMap {
public:
    // How the row runs on the screen: with the screen's axes (first end left or top); as a top
    // tab turned by quarter or half turns; or up from the bottom on the sides, as side text reads.
    enum TAlong { alScreen, alTurned, alUpward };

    TcxTabSideMap(TcxTabPosition side, const TRect& bounds, TAlong along = alScreen);

    int Length() const;     // of `bounds` along the row
    int Thickness() const;  // of `bounds` across it
    TRect Rect(const TRect& local) const;
    TRect Local(const TRect& onScreen) const;
    TPoint Point(TPoint local) const;  // the pixel at `local`
    TPoints Points(TPoints local) const;
    // The screen side (0 left, 1 top, 2 right, 3 bottom) of a local side numbered the same way.
    int Side(int localSide) const;

private:
    bool m_sides, m_reversedAlong, m_reversedAcross;
    TRect m_bounds;
};

// `rect` with each side moved by a local amount: positive toward the row's end and toward the page.
TRect MoveLocalSides(const TRect& rect, TcxTabPosition side, const TRect& localMoves,
                     TcxTabSideMap::TAlong along = TcxTabSideMap::alScreen);
// Top and left: the sides whose outer edges face the light in three-dimensional drawing.
inline bool IsNearSide(TcxTabPosition side) { return side == tpTop || side == tpLeft; }

// How far a tab's change reaches: most changes stay inside the tab; one that changes the tab's
// extent moves every other tab of its side.
enum TcxPCTabChange { pctcTab = 0, pctcSide = 6 };

// Margins given for top tabs turned with the tabs.
TcxPCMargins RotateMargins(const TcxPCMargins& margins, TcxTabPosition position);
// The rectangle with each side moved inward by the margins turned to the position.
TRect ApplyRotatedMargins(const TRect& rect, const TcxPCMargins& margins, TcxTabPosition position);
// A point of an outline given for a top tab in `rect` moved to the tab's side. Right-hand tabs
// are mirrored, not turned, so that their first end stays at the bottom where their text starts.
TPoint RotatePoint(const TRect& rect, TPoint p, TcxTabPosition position);
void RotatePolyline(const TRect& rect, TPoints& points, TcxTabPosition position);

bool IsVerticalText(const IcxPCOwner& owner);
int RotationKind(const IcxPCOwner& owner);  // 0 none, 1 bottom to top, 2 top to bottom
bool RowRunsReversed(const IcxPCOwner& owner);
// Rows before the near-row count are top (left) tabs, the others bottom (right) tabs.
TcxTabPosition TabSide(const IcxPCOwner& owner, const TcxTab& tab);
// Shapes: top 1, 2, 3; bottom 10, 11, 12; left 6, 4, 5; right 9, 7, 8 by rotation kind.
int TabShape(TcxTabPosition side, int rotationKind);
int TabShape(const IcxPCOwner& owner, const TcxTab& tab);
TRect TabRect(const IcxPCOwner& owner, const TcxTab& tab);
TRect TabVisibleRect(IcxPCOwner& owner, int visibleIndex);
// First and last visible index painted: all in multi-line mode; -1, -1 for none.
TcxPCPair VisibleRange(IcxPCOwner& owner);
TcxPCLineIndexBoundsArray LineIndexBounds(IcxPCOwner& owner);
// The first tab in the visible range whose visible rectangle holds the point and the painter agrees.
int TabAtPoint(IcxPCOwner& owner, const TcxPCCustomPainter& painter, TPoint p);

// The caption fitted into `width` with an end ellipsis ("&" marks an underlined character);
// the width it takes, 0 when nothing fits.
struct TcxPCFittedText {
    QString Text;
    int Width = 0;
};
TcxPCFittedText FitTabCaption(TcxCanvas& canvas, const QString& caption, int width);

// The button face lightened by 20 per channel (236 and above become 255).
TColor LightBrushColor();

// ---- the painter base ------------------------------------------------------------------------

class TcxPCCustomPainter : public platform::TObject {
public:
    class TClass : public platform::TClassWithCreate<platform::TObject::TClass,
                                                     std::unique_ptr<TcxPCCustomPainter>(IcxPCOwner&)> {
    public:
        using TClassWithCreate::TClassWithCreate;
        virtual TcxPCStandardStyle StandardStyle() const { return tsTabs; }
        virtual int StyleID() const { return -1; }
        virtual QString StyleName() const { return {}; }
        virtual bool IsDefaultForLookAndFeel(const TcxLookAndFeel*) const { return false; }
        virtual bool AllowsNativeStyle(const TcxLookAndFeel*) const { return false; }
        virtual bool FlipsMarginsForMirroredTabs() const { return true; }
        virtual bool StyleFlagD() const { return false; }
        virtual bool StyleFlagE() const { return false; }
        virtual bool ShiftsActiveContent() const { return false; }
    };
    PLATFORM_CLASS(TcxPCCustomPainter, platform::TObject)

public:
    explicit TcxPCCustomPainter(IcxPCOwner& owner);
    ~TcxPCCustomPainter() override;

    IcxPCOwner& Owner() const { return m_owner; }
    const TcxPCPainterParentInfo& ParentInfo() const { return *m_parentInfo; }
    const TcxPCImageAndTextRecord& ImageAndText() const { return m_imageAndText; }
    TcxCanvas& Canvas() const { return m_owner.Canvas(); }

    virtual bool StyleFlagA() const { return true; }
    virtual int TabWidth(const TcxTab& tab) = 0;
    virtual void MainTabOffsets(int visibleIndex, TRect& offsets) const;
    virtual void DrawTabImageAndText(TcxTab& tab, int visibleIndex);
    virtual void FillPageArea();
    virtual void FillClientArea() { FillPageArea(); }
    virtual int NavigatorButtonsGap(TcxPCNavigatorButton, TcxPCNavigatorButton) const { return 0; }
    virtual int NavigatorAreaExtra() const { return 0; }
    virtual int NavigatorIndentAcross() const { return 0; }
    virtual int NavigatorIndentAlong() const { return 0; }
    virtual TColor PageColor() const;
    virtual TRect PageRect() const;
    virtual TColor ParentColor() const { return m_owner.Color(); }
    virtual TRect ContentRect() const;
    virtual TcxPCMargins ImageMargins(int visibleIndex) const = 0;
    virtual TcxPCPair ImageOnlyMargins(int visibleIndex) const = 0;
    virtual TcxPCMargins TextMargins(int visibleIndex) const = 0;
    virtual int FrameWidth() const { return 0; }
    virtual void NotifyTabDrawn(int visibleIndex);
    virtual bool UsesPageColorForTabs() const { return false; }
    virtual bool GoDialogPopupPoint(TSize popupSize, TPoint& point) const = 0;
    virtual int ImageTextGap(int visibleIndex) const = 0;
    virtual int MinTabWidth(int tabIndex) = 0;
    virtual TcxPCPair ExtraSpacing() const = 0;
    virtual TRect ThemeTabContentMargins() const;
    virtual TColor TabBackgroundColor(int visibleIndex) const = 0;
    virtual TColor TabColor(int visibleIndex) const { return m_parentInfo->TabColor(visibleIndex); }
    virtual std::unique_ptr<TcxRegion> TabRegion(int visibleIndex);
    virtual TcxRegionOperation TabClipMode(int) const { return roIntersect; }
    virtual TcxPCPair TextPadding(int visibleIndex) const = 0;
    virtual void ThemePartAndState(int, int& part, int& state) const { part = state = 0; }
    virtual TRect FrameOffsets() const { return {}; }
    virtual TcxPCPair TabsDistance() const { return {}; }
    virtual void CalculateLayout(TcxPCNavigatorButtons buttons, TcxPCLayout& layout) = 0;
    virtual TColor TabTextColor(int visibleIndex) const;
    virtual TcxPCPair TextPaddingWide(int visibleIndex) const = 0;
    virtual void PrepareLayout() {}
    virtual void DrawTabText(TcxCanvas& canvas, const QString& text, int visibleIndex, const TRect& rect);
    virtual void Paint();
    virtual void StoreTabImageAndTextRects(int visibleIndex, const TRect& imageRect, const TRect& textRect) = 0;
    virtual void InvalidateTab(int visibleIndex);
    virtual bool IsNativeStyle() const { return IsNativePainting(); }
    virtual bool IsNativePainting() const { return false; }
    virtual bool NavigatorButtonAt(TPoint p, TcxPCNavigatorButton& button) const = 0;
    virtual bool TabContainsPoint(int, TPoint) { return true; }
    virtual bool IsTabActiveLook(int visibleIndex) const = 0;
    virtual bool IsTabTransparent(int) const { return false; }
    virtual bool EmbossDisabledText() const { return true; }
    virtual bool StyleFlagB() const { return false; }
    virtual bool PaintsPageBackground() const { return IsNativePainting(); }
    virtual bool HasFrame() const { return m_owner.ShowFrame(); }
    virtual void PaintAll() { Paint(); }
    virtual void PaintNavigatorButtons() = 0;
    virtual void PaintClientArea();
    virtual void PaintFrame() = 0;
    virtual void PaintTabs() = 0;
    virtual void PrepareTextBitmap(TcxBitmap&, const TRect&, int) {}
    virtual void RepaintNavigatorButton(TcxPCNavigatorButton) {}
    virtual void RepaintNavigatorArea() {}
    // A tab's property changed; the kind tells how far the change reaches (TcxPCTabChange).
    virtual void TabChanged(int, int) {}
    virtual int TabsHeight() = 0;
    virtual TRect GoDialogButtonRect() const = 0;

    // Shared helpers.
    void CreateTabTextBitmap(int visibleIndex);
    bool ApplicationDrawsTab(int visibleIndex);
    void ExcludeImageAndText(int visibleIndex);
    TColor ThemedTextColor(int visibleIndex, TColor defaultColor) const;
    int MaxCaptionHeight();
    bool HasImages() const;
    // The caption's width in the tab's own font ("&" marks an underlined character).
    int CaptionWidth(const TcxTab& tab);
    bool HasOwnerDrawTabs() const { return m_owner.OwnerDraw() && m_owner.HasDrawTabEvent(); }
    bool TabHasImage(int visibleIndex) const;
    TSize ImageSize() const { return m_owner.Images().ImageSize(); }
    TSize RotatedImageSize() const { return m_owner.Images().RotatedImageSize(); }
    int TabStateForTheme(int visibleIndex) const;
    // False (and nothing saved) for an empty rectangle or one outside the clip.
    bool SetClip(const TRect& rect, bool exclude = false);
    void RestoreClip() { Canvas().PopClipRegion(); }
    void DrawPolyline(const TPoints& points, TColor color, TcxCanvas* canvas = nullptr);
    void DrawRotatedPolyline(const TRect& rect, TPoints points, TColor color, TcxTabPosition position);
    bool IsMainTab(int visibleIndex) const { return visibleIndex >= 0 && visibleIndex == m_owner.MainTabVisibleIndex(); }
    TcxTab& Tab(int visibleIndex) const { return m_parentInfo->TabByVisibleIndex(visibleIndex); }

protected:
    // The image and text rectangles of a tab, handed to StoreTabImageAndTextRects.
    void CalculateTabImageAndTextRects(const TcxTab& tab, int visibleIndex);
    void DrawCaptionIntoBitmap(TcxBitmap& bitmap, const TcxTab& tab, int visibleIndex, const TRect& textRect,
                               TColor background, bool enabled, bool native);
    TcxPCImageAndTextRecord m_imageAndText;

private:
    IcxPCOwner& m_owner;
    std::unique_ptr<TcxPCPainterParentInfo> m_parentInfo;
};

using TcxPCPainterClass = const TcxPCCustomPainter::TClass*;

// "tsTabs", "tsButtons", "tsFlatButtons".
QString StandardStyleName(TcxPCStandardStyle style);

// The strings join the repository at start-up; the registry is freed at exit.
platform::TUnitInitialization cxPCUnit();

}  // namespace cx
