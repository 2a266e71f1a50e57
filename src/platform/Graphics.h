// A GDI-like drawing layer over QImage: colours, pens, brushes, fonts, a device context (clip
// region, origins, numbered saved states, selected objects, text and background colours, mix
// modes), the TCanvas over it, regions, raster operations, bitmaps and a picture holder.
// Shapes keep the Windows raster rules: right and bottom edges excluded, lines without their
// last pixel, polygons filled then outlined, no antialiasing. Spans are written straight into
// the scan lines of the target image; 32-bit targets are the fast path.
#pragma once

#include "platform/Classes.h"
#include "platform/Types.h"

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QIODevice;

namespace platform {

// ---- colours --------------------------------------------------------------------------------

// $00BBGGRR; a negative value names a system colour (index in the low byte).
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;     // nothing is drawn
constexpr TColor clDefault = 0x20000000;  // the colour already in force or the operation's default

constexpr TColor clSystemColor = TColor(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clGradientActiveCaption = clSystemColor | 27;
constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
constexpr TColor clMenuHighlight = clSystemColor | 29;
constexpr TColor clMenuBar = clSystemColor | 30;

constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return TColor(r | (g << 8) | (b << 16)); }
constexpr std::uint8_t GetRValue(TColor c) { return std::uint8_t(c & 0xFF); }
constexpr std::uint8_t GetGValue(TColor c) { return std::uint8_t((c >> 8) & 0xFF); }
constexpr std::uint8_t GetBValue(TColor c) { return std::uint8_t((c >> 16) & 0xFF); }

// System colours come from one table (a classic light scheme by default), never from the desktop
// theme, so painting is the same on every machine; the running program may replace the table once
// at start-up and tests may inject their own. Other values are returned as they are.
constexpr int kSystemColorCount = 31;
using TSystemColorTable = std::array<TColor, kSystemColorCount>;
const TSystemColorTable& DefaultSystemColors();
const TSystemColorTable& SystemColors();
void SetSystemColors(const TSystemColorTable& table);
TColor GetSysColor(int index);  // $BBGGRR; black for an unknown index
TColor ColorToRGB(TColor color);
QRgb ColorToQRgb(TColor color);  // resolved and opaque
TColor QRgbToColor(QRgb rgb);    // alpha dropped

// System metrics as the classic desktop at 96 pixels per inch reports them; tests may replace one.
constexpr int SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYVTHUMB = 9, SM_CXHTHUMB = 10, SM_CXSIZE = 30,
              SM_CYSIZE = 31, SM_CXMENUCHECK = 71, SM_CYMENUCHECK = 72;
int GetSystemMetrics(int index);  // 0 for an index the table does not hold
void SetSystemMetric(int index, int value);
void ResetSystemMetrics();

// ---- drawing objects ------------------------------------------------------------------------

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// Pen mix modes in the runtime's order; PenModeToRop2 gives the device context's R2 code.
enum class TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

// Mix modes of the device context (SetROP2): a 4-bit truth table over pen and destination, plus one.
constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5,
              R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11,
              R2_MERGENOTPEN = 12, R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;
int PenModeToRop2(TPenMode mode);
TPenMode Rop2ToPenMode(int rop2);  // pmCopy when no mode has that code

// What a device context holds of a selected pen, brush and font.
struct TLogPen {
    TPenStyle Style = TPenStyle::psSolid;
    int Width = 1;
    TColor Color = clBlack;
    friend bool operator==(const TLogPen&, const TLogPen&) = default;
};

struct TLogBrush {
    TBrushStyle Style = TBrushStyle::bsSolid;
    TColor Color = clWhite;
    QImage Pattern;  // a pattern bitmap tiled from the brush origin; wins over Style when set
    bool operator==(const TLogBrush& o) const
    {
        return Style == o.Style && Color == o.Color && Pattern.cacheKey() == o.Pattern.cacheKey();
    }
};

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TLogFont {
    QString FaceName = QStringLiteral("MS Sans Serif");
    int Height = -11;      // pixels: negative = character height, positive = cell height
    int Escapement = 0;    // tenths of a degree, counter-clockwise
    unsigned Style = 0;    // TFontStyle bits
    friend bool operator==(const TLogFont&, const TLogFont&) = default;
};

// Windows font names the platform lacks map to the nearest installed family (DejaVu).
QString MapFontFamily(const QString& faceName);
constexpr int kScreenPixelsPerInch = 96;

// Pens, brushes and fonts notify their changes; the canvas re-selects a changed object before it
// next draws.
class TGraphicsObject : public TPersistent {
public:
    TNotifyEvent OnChange;
    unsigned Generation() const { return m_generation; }

protected:
    void Changed();

private:
    unsigned m_generation = 0;
};

class TPen : public TGraphicsObject {
public:
    TColor Color() const { return m_log.Color; }
    void SetColor(TColor c);
    int Width() const { return m_log.Width; }
    void SetWidth(int w);
    TPenStyle Style() const { return m_log.Style; }
    void SetStyle(TPenStyle s);
    TPenMode Mode() const { return m_mode; }
    void SetMode(TPenMode m);
    const TLogPen& LogPen() const { return m_log; }
    void SetLogPen(const TLogPen& log);
    void Assign(const TPersistent* source) override;

private:
    TLogPen m_log;
    TPenMode m_mode = TPenMode::pmCopy;
};

class TBitmap;

class TBrush : public TGraphicsObject {
public:
    TColor Color() const { return m_log.Color; }
    void SetColor(TColor c);  // a colour makes a clear brush solid again
    TBrushStyle Style() const { return m_log.Style; }
    void SetStyle(TBrushStyle s);
    // A pattern brush copies the bitmap's pixels; nullptr drops the pattern.
    void SetBitmap(const TBitmap* bitmap);
    bool HasBitmap() const { return !m_log.Pattern.isNull(); }
    const TLogBrush& LogBrush() const { return m_log; }
    void SetLogBrush(const TLogBrush& log);
    void Assign(const TPersistent* source) override;

private:
    TLogBrush m_log;
};

class TFont : public TGraphicsObject {
public:
    const QString& Name() const { return m_log.FaceName; }
    void SetName(const QString& n);
    int Size() const;  // points at 96 pixels per inch
    void SetSize(int points);
    int Height() const { return m_log.Height; }
    void SetHeight(int pixels);
    TColor Color() const { return m_color; }
    void SetColor(TColor c);
    unsigned Style() const { return m_log.Style; }  // TFontStyle bits
    void SetStyle(unsigned s);
    int Orientation() const { return m_log.Escapement; }  // tenths of a degree
    void SetOrientation(int tenths);
    const TLogFont& LogFont() const { return m_log; }
    void SetLogFont(const TLogFont& log);
    void Assign(const TPersistent* source) override;
    QFont ToQFont() const;  // aliased, pixel-sized

private:
    TLogFont m_log;
    TColor m_color = clWindowText;
};

QFont LogFontToQFont(const TLogFont& font);

// ---- regions --------------------------------------------------------------------------------

// Regions are QRegion values in device pixels. Combining modes and region kinds as GDI numbers them.
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
constexpr int RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;
constexpr int ALTERNATE = 1, WINDING = 2;

int RegionKind(const QRegion& region);  // NULLREGION, SIMPLEREGION or COMPLEXREGION
QRegion CombineRgn(const QRegion& a, const QRegion& b, int mode);
QRegion RectToRegion(const TRect& rect);
TRect RegionBox(const QRegion& region);
// The pixels the canvas fills for these shapes (no pen), so a region matches its painted shape.
QRegion CreateEllipticRgn(const TRect& rect);
QRegion CreateRoundRectRgn(const TRect& rect, int ellipseWidth, int ellipseHeight);
QRegion CreatePolygonRgn(const std::vector<TPoint>& points, int fillMode = ALTERNATE);

// ---- raster operations ----------------------------------------------------------------------

// Ternary raster operation codes: the operation index (bits 16-23) is a truth table over
// pattern (brush), source and destination bits.
using TCopyMode = std::uint32_t;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;  // source XOR destination
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;
constexpr TCopyMode ropDSna = 0x00220326;  // destination AND NOT source: clears through a mask

// Result of one raster operation on 24-bit colours (pattern, source, destination as $BBGGRR).
std::uint32_t ApplyRop(TCopyMode rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t dest);

// ---- device context -------------------------------------------------------------------------

constexpr int TRANSPARENT = 1, OPAQUE = 2;  // background modes

// Text alignment (SetTextAlign): reference point of TextOut/ExtTextOut.
constexpr unsigned TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24;

// ExtTextOut options.
constexpr unsigned ETO_OPAQUE = 2, ETO_CLIPPED = 4;

// DrawText flags.
constexpr unsigned DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4, DT_BOTTOM = 8,
                   DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100,
                   DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_EDITCONTROL = 0x2000,
                   DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000, DT_NOFULLWIDTHCHARBREAK = 0x80000;

// The text DrawText shows without DT_NOPREFIX: "&x" is x, "&&" one "&", a lone "&" at the end dropped.
QString RemovePrefixChars(const QString& text);

// DrawEdge: edge kinds and the sides drawn.
constexpr unsigned BDR_RAISEDOUTER = 1, BDR_SUNKENOUTER = 2, BDR_RAISEDINNER = 4, BDR_SUNKENINNER = 8;
constexpr unsigned EDGE_RAISED = 5, EDGE_SUNKEN = 10, EDGE_ETCHED = 6, EDGE_BUMP = 9;
constexpr unsigned BF_LEFT = 1, BF_TOP = 2, BF_RIGHT = 4, BF_BOTTOM = 8, BF_RECT = 15, BF_MIDDLE = 0x800,
                   BF_SOFT = 0x1000, BF_ADJUST = 0x2000, BF_FLAT = 0x4000, BF_MONO = 0x8000;

struct TTextMetric {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

namespace raster { class FontFace; class Mask; }

// A device context over a QImage it does not own (a "DC" without a surface draws nothing).
// Drawing calls take logical coordinates: device = logical - window origin + viewport origin.
// The clip region is kept in device pixels, as GDI keeps it.
class TDeviceContext {
public:
    explicit TDeviceContext(QImage* surface = nullptr);
    ~TDeviceContext();
    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;

    QImage* Surface() const { return m_surface; }
    void SetSurface(QImage* surface) { m_surface = surface; }

    // Selected objects. Every selection or RestoreDC moves SelectionSerial on.
    const TLogPen& Pen() const { return m_state.pen; }
    void SelectPen(const TLogPen& pen);
    const TLogBrush& Brush() const { return m_state.brush; }
    void SelectBrush(const TLogBrush& brush);
    const TLogFont& Font() const { return m_state.font; }
    void SelectFont(const TLogFont& font);
    unsigned SelectionSerial() const { return m_selectionSerial; }

    // Attributes; the setters return the former value.
    TColor TextColor() const { return m_state.textColor; }
    TColor SetTextColor(TColor color);
    TColor BkColor() const { return m_state.bkColor; }
    TColor SetBkColor(TColor color);
    int BkMode() const { return m_state.bkMode; }
    int SetBkMode(int mode);
    int Rop2() const { return m_state.rop2; }
    int SetROP2(int rop2);
    int PolyFillMode() const { return m_state.polyFillMode; }
    int SetPolyFillMode(int mode);
    unsigned TextAlign() const { return m_state.textAlign; }
    unsigned SetTextAlign(unsigned align);
    TPoint BrushOrg() const { return m_state.brushOrg; }  // device pixels
    TPoint SetBrushOrg(TPoint org);

    // Coordinates.
    TPoint WindowOrg() const { return m_state.windowOrg; }
    TPoint SetWindowOrg(TPoint org);
    TPoint OffsetWindowOrg(int dx, int dy);
    TPoint ViewportOrg() const { return m_state.viewportOrg; }
    TPoint SetViewportOrg(TPoint org);
    TPoint OffsetViewportOrg(int dx, int dy);
    TPoint DCOrigin() const;  // viewport origin minus window origin: add to a logical point
    TPoint LPtoDP(TPoint p) const;
    TPoint DPtoLP(TPoint p) const;

    // Clipping. GetClipRgn answers 0 without a clip region and 1 with one (copied to `region`).
    int SelectClipRgn(const QRegion* region);              // nullptr removes the clip region
    int ExtSelectClipRgn(const QRegion* region, int mode);  // RGN_COPY with nullptr removes it
    int GetClipRgn(QRegion& region) const;
    bool HasClipRegion() const { return m_state.hasClip; }
    int IntersectClipRect(const TRect& rect);  // logical
    int ExcludeClipRect(const TRect& rect);    // logical
    int OffsetClipRgn(int dx, int dy);         // logical units, i.e. device pixels here
    int GetClipBox(TRect& rect) const;         // logical; the answer is the region kind
    bool RectVisible(const TRect& rect) const;  // logical
    bool PtVisible(TPoint p) const;            // logical
    // The device rectangles drawing reaches: the clip region within the surface.
    const std::vector<QRect>& VisibleRects() const;

    // Saved states: SaveDC answers the new level (1 for the first); RestoreDC(n) goes back to
    // level n and drops the later ones, RestoreDC(-k) to k levels before the current one.
    int SaveDC();
    bool RestoreDC(int level);
    int SaveLevel() const { return int(m_saved.size()); }

    // Paths: between BeginPath and EndPath, shapes record the area they would fill instead of
    // drawing; PathToRegion hands it over as a region in device pixels and empties the path.
    void BeginPath();
    void EndPath();
    void AbortPath();
    bool InPath() const { return m_pathOpen; }
    QRegion PathToRegion();

    // Shapes with the selected pen, brush and mix mode.
    TPoint CurrentPos() const { return m_state.penPos; }
    TPoint MoveTo(TPoint p);  // answers the former position
    void LineTo(TPoint p);    // leaves out the end point
    void Polyline(const std::vector<TPoint>& points);
    void Polygon(const std::vector<TPoint>& points);  // brush fill (poly-fill mode), then pen outline
    void Rectangle(const TRect& rect);   // pen frame inside, brush within; one pixel smaller without a pen
    void Ellipse(const TRect& rect);
    void RoundRect(const TRect& rect, int ellipseWidth, int ellipseHeight);
    // Counter-clockwise from the radial through `start` to the radial through `end`.
    void Arc(const TRect& rect, TPoint start, TPoint end);
    void Pie(const TRect& rect, TPoint start, TPoint end);
    void FillRect(const TRect& rect, const TLogBrush& brush);  // right and bottom edge excluded, copy mode
    void FillRect(const TRect& rect, TColor color);           // a solid brush of that colour
    void FrameRect(const TRect& rect, const TLogBrush& brush);
    void InvertRect(const TRect& rect);
    void PatBlt(const TRect& rect, TCopyMode rop);  // selected brush as the pattern
    void FillRgn(const QRegion& region, const TLogBrush& brush);  // device pixels
    void PaintRgn(const QRegion& region);                        // the selected brush
    void FrameRgn(const QRegion& region, const TLogBrush& brush, int width, int height);
    void InvertRgn(const QRegion& region);
    void DrawFocusRect(const TRect& rect);  // a dotted frame inverted: drawn twice it is gone
    // Edges of three-dimensional frames in system colours; with BF_ADJUST `rect` becomes the inside.
    bool DrawEdge(TRect& rect, unsigned edge, unsigned flags);
    TColor GetPixel(TPoint p) const;  // clNone outside the surface
    void SetPixel(TPoint p, TColor color);

    // Text in the selected font and text colour; the background follows the background mode.
    void TextOut(TPoint p, const QString& text);
    void ExtTextOut(TPoint p, unsigned options, const TRect* rect, const QString& text);
    // Answers the height of the text; with DT_CALCRECT only measures and sets rect's right and bottom.
    int DrawText(const QString& text, TRect& rect, unsigned format);
    TSize GetTextExtent(const QString& text) const;
    TTextMetric GetTextMetrics() const;
    // How many units fit in `maxExtent` (a surrogate pair fits whole or not at all) and, when
    // asked, the width up to the end of each unit; the answer is the width of the whole text.
    TSize GetTextExtentExPoint(const QString& text, int maxExtent, int* fit, std::vector<int>* extents) const;
    // With tabs expanded to stops every eight average character widths from the text's start.
    TSize GetTabbedTextExtent(const QString& text) const;
    void TabbedTextOut(TPoint p, const QString& text);  // tab stops counted from p.X
    // The next text drawn and measured spreads `extra` pixels over its first `breakCount` spaces,
    // the first extra mod breakCount of them one pixel wider; (0, 0) ends it.
    void SetTextJustification(int extra, int breakCount);

private:
    friend class TCanvas;
    struct State {
        TLogPen pen;
        TLogBrush brush;
        TLogFont font;
        TColor textColor = clBlack;
        TColor bkColor = clWhite;
        int bkMode = OPAQUE;
        int rop2 = R2_COPYPEN;
        int polyFillMode = ALTERNATE;
        unsigned textAlign = 0;
        int justifyExtra = 0, justifyBreaks = 0;
        TPoint windowOrg, viewportOrg, brushOrg, penPos;
        bool hasClip = false;
        QRegion clip;
    };
    const raster::FontFace& Face() const;
    void PaintShape(const raster::Mask& brushMask, const raster::Mask& penMask, bool pen);
    void ClipChanged() { m_clipValid = false; }
    QRegion ClipOrSurface() const;
    int JustifyShare(int spaceIndex) const;
    void TextRun(TPoint devicePos, const QString& text, const std::vector<int>& underlined, bool expandTabs,
                 const std::vector<QRect>& clip, bool fillBackground);

    QImage* m_surface;
    State m_state;
    std::vector<State> m_saved;
    unsigned m_selectionSerial = 0;
    bool m_pathOpen = false;
    std::vector<QRect> m_path;
    mutable const raster::FontFace* m_face = nullptr;
    mutable std::vector<QRect> m_clipRects;
    mutable QSize m_clipSurfaceSize;
    mutable bool m_clipValid = false;
};

// ---- canvas ---------------------------------------------------------------------------------

class TGraphic;

// The canvas of a bitmap or a control: pen, brush and font objects selected into its device
// context before each drawing call (text colour = font colour, background colour = brush colour,
// transparent background for a clear brush, mix mode = pen mode). Handle() is its own device
// context over the image unless SetHandle pointed it at another.
class TCanvas {
public:
    explicit TCanvas(QImage* image = nullptr);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    QImage* Image() const { return Handle()->Surface(); }
    void SetImage(QImage* image) { m_ownDC->SetSurface(image); }
    int Width() const;
    int Height() const;
    TRect ClipRect() const;  // the clip box in logical coordinates

    TDeviceContext* Handle() const { return m_dc ? m_dc : m_ownDC.get(); }
    void SetHandle(TDeviceContext* dc);  // nullptr goes back to the canvas's own context
    // Locked canvases keep their context (a saved state refers to it); counted.
    void Lock() { ++m_lockCount; }
    void Unlock() { if (m_lockCount > 0) --m_lockCount; }
    int LockCount() const { return m_lockCount; }

    TPen& Pen() { return m_pen; }
    TBrush& Brush() { return m_brush; }
    TFont& Font() { return m_font; }
    const TPen& Pen() const { return m_pen; }
    const TBrush& Brush() const { return m_brush; }
    const TFont& Font() const { return m_font; }
    TCopyMode CopyMode() const { return m_copyMode; }
    void SetCopyMode(TCopyMode mode) { m_copyMode = mode; }
    TPoint PenPos() const { return Handle()->CurrentPos(); }
    void SetPenPos(TPoint p) { Handle()->MoveTo(p); }

    void FillRect(const TRect& rect);                   // brush, right and bottom edge excluded
    void FrameRect(const TRect& rect);                  // one-pixel frame in the brush
    void Rectangle(int x1, int y1, int x2, int y2);     // pen frame, brush inside
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void Ellipse(int x1, int y1, int x2, int y2);       // inscribed in the rectangle, pen outline, brush inside
    void Ellipse(const TRect& rect) { Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Polygon(const std::vector<TPoint>& points);    // brush fill, then pen outline
    void Polyline(const std::vector<TPoint>& points);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);                          // leaves out the end point
    void DrawFocusRect(const TRect& rect);
    void FillRgn(const QRegion& region);               // with the brush; device pixels
    void FrameRgn(const QRegion& region, int width, int height);

    void TextOut(int x, int y, const QString& text);    // opaque background unless the brush is clear
    void TextRect(const TRect& rect, int x, int y, const QString& text);  // clipped to rect
    int DrawText(const QString& text, TRect& rect, unsigned format);
    TSize TextExtent(const QString& text);
    int TextWidth(const QString& text) { return TextExtent(text).cx; }
    int TextHeight(const QString& text) { return TextExtent(text).cy; }

    TColor Pixel(int x, int y) const;                   // clNone outside the target
    void SetPixel(int x, int y, TColor color);

    // Copies with CopyMode, stretching when the sizes differ.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);
    void Draw(int x, int y, TGraphic& graphic);
    void StretchDraw(const TRect& rect, TGraphic& graphic);

    // Selects whatever changed of pen, brush and font into the context (done by every call above).
    void RequiredState();

private:
    std::unique_ptr<TDeviceContext> m_ownDC;
    TDeviceContext* m_dc = nullptr;
    TPen m_pen;
    TBrush m_brush;
    TFont m_font;
    TCopyMode m_copyMode = cmSrcCopy;
    int m_lockCount = 0;
    const TDeviceContext* m_selectedDC = nullptr;
    unsigned m_selectedSerial = ~0u;
    unsigned m_penGen = ~0u, m_brushGen = ~0u, m_fontGen = ~0u;
};

// Block transfers between contexts with any raster operation, in logical coordinates, clipped by
// the destination's clip region; the destination's selected brush is the pattern. StretchBlt picks
// the nearest source pixel (colour-on-colour stretching); a negative extent mirrors.
void BitBlt(TDeviceContext& dest, int x, int y, int w, int h, const TDeviceContext& source, int sx, int sy,
            TCopyMode rop);
void StretchBlt(TDeviceContext& dest, int x, int y, int w, int h, const TDeviceContext& source, int sx, int sy,
                int sw, int sh, TCopyMode rop);
void BitBlt(TCanvas& dest, int x, int y, int w, int h, const TCanvas& source, int sx, int sy, TCopyMode rop);
void StretchBlt(TCanvas& dest, int x, int y, int w, int h, const TCanvas& source, int sx, int sy, int sw,
                int sh, TCopyMode rop);
// Draws `image` with its alpha (premultiplied source-over) at the logical rectangle, stretched by
// nearest pixel, `alpha` 0..255 scaling the whole image; clipped as every drawing call.
void AlphaDraw(TDeviceContext& dest, const TRect& destRect, const QImage& image, const TRect& sourceRect,
               int alpha = 255);

// ---- graphics -------------------------------------------------------------------------------

class TGraphic : public TPersistent {
    PLATFORM_CLASS(TGraphic, TPersistent)
public:
    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int w) = 0;
    virtual void SetHeight(int h) = 0;
    virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
    virtual void LoadFromStream(QIODevice& stream) = 0;
    virtual void SaveToStream(QIODevice& stream) const = 0;
    virtual bool Transparent() const { return m_transparent; }
    virtual void SetTransparent(bool value);
    virtual void Changed();  // raises OnChange

    void LoadFromFile(const std::string& fileName);  // also ":/..." resource paths
    void SaveToFile(const std::string& fileName) const;

    TNotifyEvent OnChange;

protected:
    bool m_transparent = false;
};

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum class TTransparentMode { tmAuto, tmFixed };

// A device-independent bitmap. 24-bit bitmaps keep blue-green-red rows padded to 4 bytes (as a
// Windows DIB section does), 32-bit ones blue-green-red-unused; the other formats are kept at
// 32 bits and only remember the format they were given.
class TBitmap : public TGraphic {
    PLATFORM_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    TBitmap(int width, int height, TPixelFormat format = TPixelFormat::pfDevice);
    ~TBitmap() override;

    void Assign(const TPersistent* source) override;
    bool Empty() const override;
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void SetWidth(int w) override { SetSize(w, Height()); }
    void SetHeight(int h) override { SetSize(Width(), h); }
    // Keeps the overlapping pixels, new ones white; a side of 0 (or less) empties the bitmap but the other
    // side is kept, so that setting the missing side later gives the whole size.
    virtual void SetSize(int w, int h);
    void Draw(TCanvas& canvas, const TRect& rect) override;
    void LoadFromStream(QIODevice& stream) override;
    void SaveToStream(QIODevice& stream) const override;

    TPixelFormat PixelFormat() const { return m_pixelFormat; }
    void SetPixelFormat(TPixelFormat format);
    TCanvas& Canvas() { return m_canvas; }
    std::uint8_t* ScanLine(int row);
    const std::uint8_t* ScanLine(int row) const;
    // The colour made transparent when Transparent is set: the bottom-left pixel's in tmAuto mode.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);
    TTransparentMode TransparentMode() const { return m_transparentMode; }
    void SetTransparentMode(TTransparentMode mode);

    // Pictures compiled into the program as Qt resources (":/<name>", ".png" or ".bmp" added).
    void LoadFromResourceName(const std::string& name);
    const QImage& Image() const { return m_image; }
    void SetImage(const QImage& image);  // converted to this bitmap's format
    void Dormant() {}                    // nothing to release here

private:
    void StoreImage(QImage image);  // the pixels and the size together

    QImage m_image;
    int m_width = 0, m_height = 0;  // the image's, or the sizes asked for while one of them is 0
    TCanvas m_canvas;
    TPixelFormat m_pixelFormat = TPixelFormat::pfDevice;
    TColor m_transparentColor = clDefault;
    TTransparentMode m_transparentMode = TTransparentMode::tmAuto;
};

// A JPEG picture, decoded once; drawn like a bitmap.
class TJPEGImage : public TGraphic {
    PLATFORM_CLASS(TJPEGImage, TGraphic)
public:
    void Assign(const TPersistent* source) override;
    void AssignTo(TPersistent* dest) const override;  // to a TBitmap
    bool Empty() const override { return m_image.isNull(); }
    int Width() const override { return m_image.width(); }
    int Height() const override { return m_image.height(); }
    void SetWidth(int) override {}  // a JPEG keeps its size
    void SetHeight(int) override {}
    void Draw(TCanvas& canvas, const TRect& rect) override;
    void LoadFromStream(QIODevice& stream) override;
    void SaveToStream(QIODevice& stream) const override;
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
};

// Holds one graphic and reports its changes. Graphic classes are registered by file extension
// (bitmaps and JPEG pictures from the start); a file is read by the class registered for the
// format its contents show, else for its extension, else as a bitmap.
class TPicture : public TPersistent {
public:
    static void RegisterFileFormat(const QString& extension, const QString& description, const TClass* graphicClass);
    static void UnregisterGraphicClass(const TClass* graphicClass);
    static const TClass* GraphicClassForExtension(const QString& extension);  // nullptr when none
    static QString FileFormatDescription(const QString& extension);

    TPicture();
    ~TPicture() override;

    void Assign(const TPersistent* source) override;  // a picture, a graphic or nothing
    void AssignTo(TPersistent* dest) const override;  // the graphic into a graphic
    TGraphic* Graphic() const { return m_graphic.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    TBitmap& Bitmap();  // replaces another kind of graphic by an empty bitmap
    int Width() const;
    int Height() const;
    void LoadFromFile(const std::string& fileName);  // the kind is taken from the contents

    TNotifyEvent OnChange;

private:
    void GraphicChanged();
    std::unique_ptr<TGraphic> m_graphic;
};

}  // namespace platform
