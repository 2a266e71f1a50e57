/*
 * Lays out and draws the tabs of a page control. A visible-tab list maps on-screen positions to
 * tab indexes. An image list caches rotated tab images. Map helpers convert rectangles laid out
 * for a top tab onto any side. The base painter sizes, places and draws each tab's image and
 * caption and fills the page area. The owner interface supplies the tabs, rows, areas and options.
 * For each tab the painter computes image and text rectangles into m_imageAndText, which the
 * drawing, text-bitmap and custom-draw steps then read, so the layout must run first.
 */
#include "controls/core/cxPC.h"

#include "controls/core/cxPCPaintersFactory.h"

#include "controls/core/cxClasses.h"
#include "controls/core/cxLookAndFeels.h"

#include <algorithm>

namespace cx {

using namespace platform;

namespace {

// Joins prefix, operation, ": " and the text into one message, e.g. "TcxVisibleTabList." +
// "GetTab" + ": " + text, and throws it as EdxException; control never returns to the caller.
[[noreturn]] void RaiseListError(const char* prefix, const char* operation, const QString& text)
{
    throw EdxException((QString::fromLatin1(prefix) + QString::fromLatin1(operation) + ": " + text).toStdString());
}

// Looks up the localized text for a resource string record.
QString Res(const TResStringRec& rec) { return LoadLocalizedString(rec); }

// Each "%d" in turn takes the next number.
QString FormatNumbers(QString text, std::initializer_list<int> numbers)
{
    int from = 0;
    for (int n : numbers) {
        const int at = int(text.indexOf(QStringLiteral("%d"), from));
        // Once the text has no placeholder left, any remaining numbers are dropped; with too few
        // numbers, later "%d" stay as they are.
        if (at < 0) break;
        const QString value = QString::number(n);
        text.replace(at, 2, value);
        // Resuming the search after the inserted digits means text already replaced is never
        // scanned again, e.g. "%d of %d" with {5, 3} becomes "5 of 3".
        from = at + int(value.size());
    }
    return text;
}

}  // namespace

// ---- visible tab list ------------------------------------------------------------------------

void TcxVisibleTabList::Rebuild()
{
    // Indexes are pushed in ascending order, which the binary search in VisibleIndexOf depends on;
    // with no tab vector the list stays empty.
    m_indexes.clear();
    if (!m_tabs) return;
    for (size_t i = 0; i < m_tabs->size(); ++i)
        if ((*m_tabs)[i].Visible) m_indexes.push_back(int(i));
}

// Checks in turn for an empty list, a visible index outside 0..Count()-1 (the message names the
// index and the last valid one), and a stored index no longer inside the tab vector, which happens
// if tabs changed after Rebuild; then returns a reference into the owner's vector.
TcxTab& TcxVisibleTabList::Tab(int visibleIndex) const
{
    if (m_indexes.empty()) RaiseListError("TcxVisibleTabList.", "GetTab", Res(scxPCVisibleTabListEmpty));
    if (visibleIndex < 0 || visibleIndex >= Count())
        RaiseListError("TcxVisibleTabList.", "GetTab",
                       FormatNumbers(Res(scxPCTabVisibleIndexOutsOfBounds), {visibleIndex, Count() - 1}));
    const int index = m_indexes[size_t(visibleIndex)];
    if (!m_tabs || index < 0 || index >= int(m_tabs->size()))
        RaiseListError("TcxTabs.", "GetTab", FormatNumbers(Res(scxPCTabIndexError), {index}));
    return (*m_tabs)[size_t(index)];
}

// Returns the visible position of a tab index, or -1 when that tab is hidden. The ends are checked
// first, then a binary search runs over the sorted indexes. With indexes {0, 2, 5, 7} and tabIndex
// 5: middle 1 holds 2 < 5 so low becomes 2, middle 2 holds 5, result 2. A tabIndex of 3 narrows to
// an empty range and gives -1.
int TcxVisibleTabList::VisibleIndexOf(int tabIndex) const
{
    // An empty list has no first entry to look at.
    if (m_indexes.empty()) return -1;
    int low = 0, high = Count() - 1;
    if (tabIndex == m_indexes[0]) return 0;
    if (tabIndex < m_indexes[0]) return -1;
    if (tabIndex == m_indexes[size_t(high)]) return high;
    if (tabIndex > m_indexes[size_t(high)]) return -1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int value = m_indexes[size_t(middle)];
        if (value == tabIndex) return middle;
        if (value < tabIndex)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

// ---- image list ------------------------------------------------------------------------------

void TcxPCImageList::SetBaseImages(const TcxPCBaseImages* images)
{
    // Unlike the other setters this has no equality check, so assigning the same pointer still
    // marks every cached image stale.
    m_base = images;
    Invalidate();
}

void TcxPCImageList::SetRotate(bool value)
{
    if (m_rotate == value) return;
    m_rotate = value;
    Invalidate();
}

void TcxPCImageList::SetRotation(TcxRotationAngle rotation)
{
    if (m_rotation == rotation) return;
    m_rotation = rotation;
    Invalidate();
}

void TcxPCImageList::Invalidate()
{
    // Entries keep their bitmaps but are marked stale; Draw rebuilds each one the next time its
    // index is drawn.
    for (Cached& c : m_cache) c.Valid = false;
}

TSize TcxPCImageList::ImageSize() const
{
    // A missing image set or a non-positive dimension gives a zero size, which HasImages reads as
    // having no images.
    if (!m_base || m_base->Width <= 0 || m_base->Height <= 0) return {0, 0};
    return {m_base->Width, m_base->Height};
}

TSize TcxPCImageList::RotatedImageSize() const
{
    const TSize s = ImageSize();
    // With rotation on, width and height swap, e.g. 16 x 24 becomes 24 x 16, matching the bitmap
    // that Draw rotates.
    return m_rotate ? TSize{s.cy, s.cx} : s;
}

void TcxPCImageList::DrawImage(TcxCanvas& canvas, int x, int y, int index, bool enabled)
{
    // No checks here: Draw has already verified the base images and the index range before any
    // call.
    TBitmap& image = *m_base->Images[size_t(index)];
    if (enabled) {
        canvas.DrawGraphic(x, y, image);
        return;
    }
    // A disabled image shows in the shadow colour wherever it has a pixel of its own.
    TcxAlphaBitmap gray(image.Width(), image.Height());
    gray.Canvas().Draw(0, 0, image);
    gray.ApplyEffect(aeDisabled);
    canvas.DrawGraphic(x, y, gray);
}

// Picks one of three paths. Rotated images come from a per-index cache built at the unrotated size
// and then rotated. Native drawing goes straight onto the target. Other images are composed on a
// temporary bitmap filled with the background. In both bitmap paths the hook sees the bitmap after
// the fill and before the image.
void TcxPCImageList::Draw(TcxCanvas& canvas, int x, int y, int index, bool enabled, TColor background, bool native)
{
    if (!m_base || m_base->Images.empty()) RaiseListError("TcxPCImageList.", "Draw", Res(scxPCNoBaseImages));
    if (index < 0 || index >= Count())
        RaiseListError("TcxPCImageList.", "Draw",
                       FormatNumbers(Res(scxPCImageListIndexError), {index, Count() - 1}));
    const TSize size = ImageSize();
    if (m_rotate) {
        // The cache grows lazily to the current image count and is never shrunk.
        if (m_cache.size() < size_t(Count())) m_cache.resize(size_t(Count()));
        Cached& c = m_cache[size_t(index)];
        // An entry is rebuilt when invalidated, never built, or drawn with a different background
        // or enabled state than it was cached for.
        if (!c.Valid || c.Background != background || c.Enabled != enabled || !c.Bitmap) {
            c.Bitmap = std::make_unique<TcxBitmap32>(size.cx, size.cy);
            c.Bitmap->cxCanvas().FillRectangleWithColor(c.Bitmap->ImageRect(), background);
            if (m_hook) m_hook(*c.Bitmap);
            DrawImage(c.Bitmap->cxCanvas(), 0, 0, index, enabled);
            c.Bitmap->RotateImage(m_rotation);
            c.Background = background;
            c.Enabled = enabled;
            c.Valid = true;
        }
        canvas.DrawGraphic(x, y, *c.Bitmap);
        return;
    }
    if (native) {
        DrawImage(canvas, x, y, index, enabled);
        return;
    }
    TcxBitmap32 bitmap(size.cx, size.cy);
    // The temporary bitmap takes the target canvas's font, so anything the hook draws on it uses
    // the same font.
    bitmap.Canvas().Font().Assign(&canvas.Font());
    bitmap.cxCanvas().FillRectangleWithColor(bitmap.ImageRect(), background);
    if (m_hook) m_hook(bitmap);
    DrawImage(bitmap.cxCanvas(), 0, 0, index, enabled);
    canvas.DrawGraphic(x, y, bitmap);
}

// ---- parent info -----------------------------------------------------------------------------

TColor TcxPCPainterParentInfo::TabColor(int visibleIndex) const
{
    // A tab left at clDefault takes its page's colour when the page has its own colour and either
    // the control option or the painter asks for page-coloured tabs; otherwise clDefault is
    // returned unchanged.
    const TcxTab& tab = TabByVisibleIndex(visibleIndex);
    TColor color = tab.Color;
    if (color == clDefault) {
        const TcxPCPage* page = m_owner.TabPage(tab.Index);
        if (page && !page->ParentColor && ((m_owner.Options() & pcoUsePageColorForTab) || m_painter.UsesPageColorForTabs()))
            color = page->Color;
    }
    return color;
}

bool TcxPCPainterParentInfo::TabsOnBothSides() const
{
    const TcxTabPosition p = m_owner.TabPosition();
    // For top or left positions tabs sit on both sides when some rows are not near; for bottom or
    // right when any row is near, e.g. top with 3 rows, 2 near, gives true.
    if (p == tpTop || p == tpLeft) return m_owner.NearRowCount() != m_owner.RowCount();
    return m_owner.NearRowCount() != 0;
}

// ---- geometry --------------------------------------------------------------------------------

TcxTabSideMap::TcxTabSideMap(TcxTabPosition side, const TRect& bounds, TAlong along)
    : m_sides(side == tpLeft || side == tpRight),
      m_reversedAlong(along == alTurned ? side == tpBottom || side == tpLeft : along == alUpward && m_sides),
      m_reversedAcross(side == tpBottom || side == tpRight),
      m_bounds(bounds)
{
}

// Length runs along the tab side: bounds height for left and right tabs, width for top and bottom;
// Thickness is the other dimension.
int TcxTabSideMap::Length() const { return m_sides ? m_bounds.Height() : m_bounds.Width(); }

int TcxTabSideMap::Thickness() const { return m_sides ? m_bounds.Width() : m_bounds.Height(); }

namespace {
// An interval [first, last) measured from one end of [low, high), or from the other when reversed.
std::pair<int, int> Interval(int first, int last, int low, int high, bool reversed)
{
    // Example with low 10, high 50, first 2, last 8: plain gives {12, 18}, reversed gives {42,
    // 48}, the same span counted back from the high end.
    return reversed ? std::pair{high - last, high - first} : std::pair{low + first, low + last};
}
}  // namespace

// Local Left/Right run along the tab side and Top/Bottom across it, each flipped as the map
// decides. For tpLeft with alTurned, bounds {0, 0, 30, 100} and local {10, 2, 20, 8}: along is
// reversed, so Interval(10, 20, 0, 100) gives {80, 90}; across gives {2, 8}; the result is {2, 80,
// 8, 90}.
TRect TcxTabSideMap::Rect(const TRect& local) const
{
    const TRect& b = m_bounds;
    const auto [along0, along1] = m_sides ? Interval(local.Left, local.Right, b.Top, b.Bottom, m_reversedAlong)
                                          : Interval(local.Left, local.Right, b.Left, b.Right, m_reversedAlong);
    const auto [across0, across1] = m_sides ? Interval(local.Top, local.Bottom, b.Left, b.Right, m_reversedAcross)
                                            : Interval(local.Top, local.Bottom, b.Top, b.Bottom, m_reversedAcross);
    return m_sides ? TRect{across0, along0, across1, along1} : TRect{along0, across0, along1, across1};
}

// Inverse of Rect, returning along in Left/Right and across in Top/Bottom. With the map from
// Rect's example, {2, 80, 8, 90} gives along Interval(80, 90, 0, 100, reversed) = {10, 20} and
// across {2, 8}, so {10, 2, 20, 8} comes back.
TRect TcxTabSideMap::Local(const TRect& r) const
{
    // Measured from the bounds' origin, each interval's mapping undoes itself.
    const TRect& b = m_bounds;
    const TRect o{r.Left - b.Left, r.Top - b.Top, r.Right - b.Left, r.Bottom - b.Top};
    const auto [along0, along1] = m_sides ? Interval(o.Top, o.Bottom, 0, Length(), m_reversedAlong)
                                          : Interval(o.Left, o.Right, 0, Length(), m_reversedAlong);
    const auto [across0, across1] = m_sides ? Interval(o.Left, o.Right, 0, Thickness(), m_reversedAcross)
                                            : Interval(o.Top, o.Bottom, 0, Thickness(), m_reversedAcross);
    return {along0, across0, along1, across1};
}

TPoint TcxTabSideMap::Point(TPoint local) const
{
    // Mapping a one-pixel rectangle and taking its top-left lands a reversed coordinate on pixel
    // high - x - 1 instead of the edge high - x.
    const TRect r = Rect({local.X, local.Y, local.X + 1, local.Y + 1});
    return {r.Left, r.Top};
}

TPoints TcxTabSideMap::Points(TPoints local) const
{
    for (TPoint& p : local) p = Point(p);
    return local;
}

// Sides are numbered 0 left, 1 top, 2 right, 3 bottom, in TRect field order, and mapped by their
// axis and end. For tpRight with alTurned, local side 1 is on the across axis, which is reversed,
// so it is the high end on the x axis: screen side 2, the right edge.
int TcxTabSideMap::Side(int localSide) const
{
    const bool along = localSide % 2 == 0;
    const bool high = (localSide >= 2) != (along ? m_reversedAlong : m_reversedAcross);
    const bool vertical = along == m_sides;  // the screen axis the local one lies on is y
    return (vertical ? 1 : 0) + (high ? 2 : 0);
}

TRect MoveLocalSides(const TRect& rect, TcxTabPosition side, const TRect& localMoves, TcxTabSideMap::TAlong along)
{
    // Mapped within an empty rectangle at the origin, a local rectangle becomes screen moves.
    const TRect d = TcxTabSideMap(side, {}, along).Rect(localMoves);
    return {rect.Left + d.Left, rect.Top + d.Top, rect.Right + d.Right, rect.Bottom + d.Bottom};
}

// Margins are turned into inward moves (right and bottom negated), mapped and turned back. For
// tpBottom, {Left 1, Top 3, Right 2, Bottom 0} comes out as {2, 0, 1, 3}: the top margin moves to
// the bottom and left and right swap.
TcxPCMargins RotateMargins(const TcxPCMargins& m, TcxTabPosition position)
{
    const TRect d = MoveLocalSides({}, position, {m.Left, m.Top, -m.Right, -m.Bottom}, TcxTabSideMap::alTurned);
    return {d.Left, d.Top, -d.Right, -d.Bottom};
}

TRect ApplyRotatedMargins(const TRect& rect, const TcxPCMargins& margins, TcxTabPosition position)
{
    const TcxPCMargins m = RotateMargins(margins, position);
    return {rect.Left + m.Left, rect.Top + m.Top, rect.Right - m.Right, rect.Bottom - m.Bottom};
}

TPoint RotatePoint(const TRect& r, TPoint p, TcxTabPosition position)
{
    // The outline is given for a top tab whose outer edge lies the tab's thickness above r.Bottom.
    const TcxTabSideMap map(position, r, TcxTabSideMap::alUpward);
    // Subtracting r.Bottom minus the thickness makes y relative to the outer edge of that top-tab
    // outline before mapping with the along axis running upward on the sides.
    return map.Point({p.X - r.Left, p.Y - (r.Bottom - map.Thickness())});
}

void RotatePolyline(const TRect& rect, TPoints& points, TcxTabPosition position)
{
    for (TPoint& p : points) p = RotatePoint(rect, p, position);
}

// Text runs vertically when tabs are on the left or right and not rotated, or on the top or bottom
// and rotated.
bool IsVerticalText(const IcxPCOwner& owner)
{
    const bool sides = owner.TabPosition() == tpLeft || owner.TabPosition() == tpRight;
    return sides != owner.Rotate();
}

// 0 means horizontal text, 1 vertical text and 2 vertical text with the top-to-bottom option;
// CreateTabTextBitmap turns kind 2 by minus 90 degrees and others by plus 90.
int RotationKind(const IcxPCOwner& owner)
{
    if (!IsVerticalText(owner)) return 0;
    return (owner.Options() & pcoTopToBottomText) ? 2 : 1;
}

bool RowRunsReversed(const IcxPCOwner& owner)
{
    const bool sides = owner.TabPosition() == tpLeft || owner.TabPosition() == tpRight;
    const bool topToBottom = owner.Options() & pcoTopToBottomText;
    // On left or right, rows run reversed only when neither rotated nor top-to-bottom; on top or
    // bottom, only when both rotated and top-to-bottom.
    return sides ? (!owner.Rotate() && !topToBottom) : (owner.Rotate() && topToBottom);
}

TcxTabPosition TabSide(const IcxPCOwner& owner, const TcxTab& tab)
{
    const bool sides = owner.TabPosition() == tpLeft || owner.TabPosition() == tpRight;
    // Rows below NearRowCount go to the left or top edge, the rest to the right or bottom edge,
    // whichever the tab position is.
    const bool near = tab.Row < owner.NearRowCount();
    if (sides) return near ? tpLeft : tpRight;
    return near ? tpTop : tpBottom;
}

int TabShape(TcxTabPosition side, int kind)
{
    // The side's enum value picks the row, so positions must be 0..3; a kind outside 0..2 is
    // clamped, e.g. 5 reads column 2.
    static constexpr int shapes[4][3] = {{1, 2, 3}, {10, 11, 12}, {6, 4, 5}, {9, 7, 8}};
    return shapes[side][std::clamp(kind, 0, 2)];
}

int TabShape(const IcxPCOwner& owner, const TcxTab& tab) { return TabShape(TabSide(owner, tab), RotationKind(owner)); }

TRect TabRect(const IcxPCOwner& owner, const TcxTab& tab)
{
    // Rotated tabs share one length, the owner's RotatedTabSize. Length and thickness swap for
    // vertical text, and ContentOffsets are added to every edge. A top tab at Left 10 with length
    // 60, thickness 20 and zero offsets gives {10, 0, 70, 20}.
    int length = owner.Rotate() ? owner.RotatedTabSize() : tab.Length;
    int thickness = owner.TabThickness();
    if (IsVerticalText(owner)) std::swap(length, thickness);
    const TRect& o = tab.ContentOffsets;
    return {tab.Left + o.Left, tab.Top + o.Top, tab.Left + length + o.Right, tab.Top + thickness + o.Bottom};
}

TcxPCPair VisibleRange(IcxPCOwner& owner)
{
    // Multi-line controls show every visible tab, single-line ones only the owner's scrolled
    // range; {-1, -1} means no tab is showing.
    if (owner.MultiLine()) {
        const int count = owner.VisibleTabs().Count();
        return count ? TcxPCPair{0, count - 1} : TcxPCPair{-1, -1};
    }
    if (owner.FirstVisibleIndex() < 0) return {-1, -1};
    return {owner.FirstVisibleIndex(), owner.LastVisibleIndex()};
}

// Gives an empty rectangle for a hidden tab or one scrolled out of a single-line range, otherwise
// the tab rectangle clipped to its near or far tab area.
TRect TabVisibleRect(IcxPCOwner& owner, int visibleIndex)
{
    const TcxTab& tab = owner.VisibleTabs().Tab(visibleIndex);
    if (!tab.Visible) return {};
    if (!owner.MultiLine()) {
        const TcxPCPair range = VisibleRange(owner);
        if (visibleIndex < range.First || visibleIndex > range.Second) return {};
    }
    const TRect area = tab.Row < owner.NearRowCount() ? owner.NearTabsRect() : owner.FarTabsRect();
    return IntersectRect(TabRect(owner, tab), area);
}

// Records the first and last visible index of each row, assuming indexes rise within a row; rows
// {0, 0, 1} give {0, 1} and {2, 2}. Rows with no tabs keep {-1, -1} and tabs with an out-of-range
// row are skipped.
TcxPCLineIndexBoundsArray LineIndexBounds(IcxPCOwner& owner)
{
    TcxPCLineIndexBoundsArray bounds(size_t(std::max(0, owner.RowCount())), TcxPCPair{-1, -1});
    const TcxPCPair range = VisibleRange(owner);
    // The i >= 0 test makes the loop do nothing for the {-1, -1} empty range.
    for (int i = range.First; i >= 0 && i <= range.Second; ++i) {
        const int row = owner.VisibleTabs().Tab(i).Row;
        if (row < 0 || row >= int(bounds.size())) continue;
        if (bounds[size_t(row)].First < 0) bounds[size_t(row)].First = i;
        bounds[size_t(row)].Second = i;
    }
    return bounds;
}

// Returns the first visible index whose clipped rectangle holds the point and whose painted shape
// the painter confirms, or -1; TabContainsPoint is reached through a non-const reference.
int TabAtPoint(IcxPCOwner& owner, const TcxPCCustomPainter& painter, TPoint p)
{
    const TcxPCPair range = VisibleRange(owner);
    auto& mutablePainter = const_cast<TcxPCCustomPainter&>(painter);
    for (int i = range.First; i >= 0 && i <= range.Second; ++i)
        if (TabVisibleRect(owner, i).Contains(p) && mutablePainter.TabContainsPoint(i, p)) return i;
    return -1;
}

// Measures with the canvas's current font, so the caller sets the tab font first. If the caption
// does not fit, characters are dropped from the end one at a time with "..." appended, until a
// candidate fits.
TcxPCFittedText FitTabCaption(TcxCanvas& canvas, const QString& caption, int width)
{
    auto measure = [&](const QString& text) {
        TRect r{0, 0, 0, 0};
        canvas.Canvas()->DrawText(text, r, DT_SINGLELINE | DT_CALCRECT);
        return r.Width();
    };
    // A non-positive width gives empty text of width 0, which leaves the tab with no text
    // rectangle.
    if (width <= 0) return {QString(), 0};
    const int full = measure(caption);
    if (full <= width) return {caption, full};
    for (int n = int(caption.size()) - 1; n >= 0; --n) {
        const QString candidate = caption.left(n) + QStringLiteral("...");
        const int w = measure(candidate);
        if (w > width) continue;
        // A lone prefix before the ellipsis shows nothing of the caption.
        if (candidate == QStringLiteral("&...")) return {candidate, 0};
        return {candidate, w};
    }
    // Reached when nothing fits, including the bare ellipsis at n = 0; width 0 again means no text
    // rectangle is laid out.
    return {QStringLiteral("..."), 0};
}

TColor LightBrushColor()
{
    const TColor face = ColorToRGB(clBtnFace);
    // Each channel of the button face colour is raised by 20 and capped at 255, e.g. 200 becomes
    // 220 and 240 becomes 255.
    auto lift = [](int c) { return c + 20 >= 256 || c >= 236 ? 255 : c + 20; };
    return RGB(std::uint8_t(lift(GetRValue(face))), std::uint8_t(lift(GetGValue(face))), std::uint8_t(lift(GetBValue(face))));
}

// ---- the painter base ------------------------------------------------------------------------

TcxPCCustomPainter::TcxPCCustomPainter(IcxPCOwner& owner)
    : m_owner(owner), m_parentInfo(std::make_unique<TcxPCPainterParentInfo>(owner, *this))
{
}

TcxPCCustomPainter::~TcxPCCustomPainter() = default;

void TcxPCCustomPainter::MainTabOffsets(int, TRect& offsets) const { offsets = {}; }

TColor TcxPCCustomPainter::PageColor() const
{
    // The active page's own colour, or the parent colour when there is no active page or the page
    // uses its parent's colour.
    const TcxPCPage* page = m_owner.ActivePage();
    if (!page || page->ParentColor) return ParentColor();
    return page->Color;
}

// Subtracts the tab areas from the control bounds on each side that has rows. The near area's
// right or bottom edge becomes the left or top margin, and the far area's left or top edge sets
// the opposite margin. A top control 200 high whose near area ends at 24, with no far rows, gives
// {0, 24, width, 200}; edges that would cross are clamped to an empty rectangle.
TRect TcxPCCustomPainter::ContentRect() const
{
    TRect margins{};
    if (!m_owner.TabsHidden() && m_owner.RowCount() > 0) {
        const bool sides = m_owner.TabPosition() == tpLeft || m_owner.TabPosition() == tpRight;
        const bool hasNear = m_owner.NearRowCount() > 0;
        const bool hasFar = m_owner.NearRowCount() < m_owner.RowCount();
        const TRect near = m_owner.NearTabsRect(), far = m_owner.FarTabsRect();
        if (sides) {
            margins.Left = hasNear ? near.Right : 0;
            margins.Right = hasFar ? m_owner.Width() - far.Left : 0;
        } else {
            margins.Top = hasNear ? near.Bottom : 0;
            margins.Bottom = hasFar ? m_owner.Height() - far.Top : 0;
        }
    }
    TRect r{margins.Left, margins.Top, m_owner.Width() - margins.Right, m_owner.Height() - margins.Bottom};
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

TRect TcxPCCustomPainter::PageRect() const
{
    TRect r = ContentRect();
    // The frame is drawn around the page, inside the content rectangle.
    if (HasFrame()) r.Inflate(-FrameWidth(), -FrameWidth());
    return r;
}

void TcxPCCustomPainter::FillPageArea() { Canvas().FillRectangleWithColor(PageRect(), PageColor()); }

void TcxPCCustomPainter::NotifyTabDrawn(int visibleIndex)
{
    // Passes m_imageAndText, so the owner's handler sees the rectangles laid out for this tab; the
    // layout must run first.
    m_owner.DoCustomDrawTab(Canvas(), Tab(visibleIndex), m_imageAndText);
}

TRect TcxPCCustomPainter::ThemeTabContentMargins() const
{
    // Without visual styles the standard margins hold.
    const int m = m_owner.FrameFlag() ? 3 : 0;
    // With the frame flag set this gives {3, 3, 6, 6}, otherwise all zeros.
    return {m, m, 2 * m, 2 * m};
}

std::unique_ptr<TcxRegion> TcxPCCustomPainter::TabRegion(int visibleIndex)
{
    return std::make_unique<TcxRegion>(TabVisibleRect(m_owner, visibleIndex));
}

TColor TcxPCCustomPainter::TabTextColor(int visibleIndex) const
{
    // Highlight wins over hot-tracking, which wins over the plain button text colour.
    if (Tab(visibleIndex).Highlighted) return ThemedTextColor(visibleIndex, m_owner.Font().Color());
    if (visibleIndex == m_owner.HotTrackVisibleIndex()) return clHotLight;
    return clBtnText;
}

TColor TcxPCCustomPainter::ThemedTextColor(int, TColor defaultColor) const
{
    return IsNativeStyle() ? defaultColor : clHighlightText;
}

void TcxPCCustomPainter::DrawTabText(TcxCanvas& canvas, const QString& text, int, const TRect& rect)
{
    TRect r = rect;
    // Single-line text cut with an end ellipsis, drawn in the canvas's current colour.
    DrawTextColored(canvas, text, r, clDefault, -1, DT_SINGLELINE | DT_END_ELLIPSIS);
}

// Navigator buttons are always painted with the tabs. The tabs themselves are painted only when
// the current clip touches one of the four strips outside the content rectangle (left, top, right,
// bottom). The client area is painted in every case.
void TcxPCCustomPainter::Paint()
{
    if (!m_owner.TabsHidden()) {
        PaintNavigatorButtons();
        const TRect content = ContentRect();
        const int w = m_owner.Width(), h = m_owner.Height();
        const TRect bands[4] = {{0, 0, content.Left, h}, {0, 0, w, content.Top}, {content.Right, 0, w, h},
                                {0, content.Bottom, w, h}};
        const QRegion clip = Canvas().CurrentClipRegion()->Handle();
        if (std::any_of(std::begin(bands), std::end(bands),
                        [&](const TRect& b) { return !b.IsEmpty() && clip.intersects(RectToRegion(b)); }))
            PaintTabs();
    }
    PaintClientArea();
}

void TcxPCCustomPainter::PaintClientArea()
{
    if (HasFrame()) PaintFrame();
    FillPageArea();
    // Excluding the content rectangle afterward leaves the page area untouched by any painting
    // that follows on this canvas.
    Canvas().ExcludeFromClip(ContentRect());
}

// A tab scrolled out or hidden invalidates an empty rectangle.
void TcxPCCustomPainter::InvalidateTab(int visibleIndex) { m_owner.InvalidateRect(TabVisibleRect(m_owner, visibleIndex)); }

// Reads the text rectangle from m_imageAndText, so it must follow the layout of this same tab. The
// caption is drawn horizontally, then turned upright for vertical text. The bitmap stays cached on
// the tab, and later draws reuse it.
void TcxPCCustomPainter::CreateTabTextBitmap(int visibleIndex)
{
    TcxTab& tab = Tab(visibleIndex);
    tab.CaptionBitmap = std::make_unique<TcxBitmap>(0, 0, TPixelFormat::pf32bit);
    DrawCaptionIntoBitmap(*tab.CaptionBitmap, tab, visibleIndex, m_imageAndText.TextRect, TabBackgroundColor(visibleIndex),
                          m_owner.Enabled() && tab.Enabled, false);
    tab.CaptionBitmap->RotateImage(RotationKind(m_owner) == 2 ? raMinus90 : raPlus90);
}

bool TcxPCCustomPainter::ApplicationDrawsTab(int visibleIndex)
{
    bool defaultDraw = true;
    // The owner's handler clears defaultDraw to take over drawing; the result is true in that
    // case.
    m_owner.DoDrawTab(Tab(visibleIndex), defaultDraw);
    return !defaultDraw;
}

// The union of the image and text rectangles, limited to the tab's region, is cut out of the clip
// so later painting of the tab body leaves them intact. Native style skips this.
void TcxPCCustomPainter::ExcludeImageAndText(int visibleIndex)
{
    if (IsNativeStyle()) return;
    TRect area = m_imageAndText.ImageRect;
    if (area.IsEmpty())
        area = m_imageAndText.TextRect;
    else if (!m_imageAndText.TextRect.IsEmpty())
        area = UnionRect(area, m_imageAndText.TextRect);
    if (area.IsEmpty()) return;
    auto region = TabRegion(visibleIndex);
    region->CombineWith(TcxRegion(area), roIntersect);
    Canvas().ApplyClipRegion(std::move(region), roSubtract);
}

int TcxPCCustomPainter::MaxCaptionHeight()
{
    int result = 0;
    TcxVisibleTabList& tabs = m_owner.VisibleTabs();
    TcxCanvas& canvas = Canvas();
    canvas.PushState();
    for (int i = 0; i < tabs.Count(); ++i) {
        m_owner.PrepareTabCanvasFont(tabs.Tab(i), canvas);
        // "Zg" spans both ascender and descender; the tallest height over every visible tab's font
        // wins, and the canvas state is restored afterward.
        result = std::max(result, canvas.HeightOfText(QStringLiteral("Zg")));
    }
    canvas.PopState();
    return result;
}

int TcxPCCustomPainter::CaptionWidth(const TcxTab& tab)
{
    Canvas().PushState();
    m_owner.PrepareTabCanvasFont(tab, Canvas());
    TRect r{0, 0, 0, 0};
    // A zero rectangle with DT_CALCRECT only measures; the tab's own font is applied and then
    // popped.
    Canvas().Canvas()->DrawText(tab.Caption, r, DT_SINGLELINE | DT_CALCRECT);
    Canvas().PopState();
    return r.Width();
}

bool TcxPCCustomPainter::HasImages() const { return ImageSize().cx > 0; }

bool TcxPCCustomPainter::TabHasImage(int visibleIndex) const
{
    return HasImages() && m_owner.TabImageIndex(Tab(visibleIndex).Index) >= 0;
}

int TcxPCCustomPainter::TabStateForTheme(int visibleIndex) const
{
    // 3 for the main tab, 2 for the hot-tracked one, 1 otherwise.
    if (IsMainTab(visibleIndex)) return 3;
    if (visibleIndex == m_owner.HotTrackVisibleIndex()) return 2;
    return 1;
}

// Returns true only when a clip state was pushed, so the caller must pop only then. An empty
// rectangle, or one outside the current clip in intersect mode, pushes nothing.
bool TcxPCCustomPainter::SetClip(const TRect& rect, bool exclude)
{
    if (rect.IsEmpty()) return false;
    if (!exclude && !Canvas().CurrentClipRegion()->Handle().intersects(RectToRegion(rect))) return false;
    Canvas().PushClipRegion();
    if (exclude)
        Canvas().ExcludeFromClip(rect);
    else
        Canvas().IntersectClip(rect);
    return true;
}

// Uses a solid one-pixel pen. A single point draws only that pixel, and a null canvas means the
// painter's own canvas.
void TcxPCCustomPainter::DrawPolyline(const TPoints& points, TColor color, TcxCanvas* canvas)
{
    if (points.empty()) return;
    TcxCanvas& c = canvas ? *canvas : Canvas();
    c.Pen().SetColor(color);
    c.Pen().SetStyle(TPenStyle::psSolid);
    c.Pen().SetWidth(1);
    if (points.size() > 1) c.DrawPolyline(points);
    // The end point belongs to the line.
    c.PutPixel(points.back().X, points.back().Y, color);
}

// The points are taken by value, so rotating them leaves the caller's outline unchanged.
void TcxPCCustomPainter::DrawRotatedPolyline(const TRect& rect, TPoints points, TColor color, TcxTabPosition position)
{
    RotatePolyline(rect, points, position);
    DrawPolyline(points, color);
}

void TcxPCCustomPainter::DrawCaptionIntoBitmap(TcxBitmap& bitmap, const TcxTab& tab, int visibleIndex,
                                               const TRect& textRect, TColor background, bool enabled, bool native)
{
    // For vertical text outside native style the bitmap's width and height swap, so the caption is
    // drawn horizontally and rotated later.
    const bool vertical = IsVerticalText(m_owner) && !native;
    const int w = vertical ? textRect.Height() : textRect.Width();
    const int h = vertical ? textRect.Width() : textRect.Height();
    bitmap.SetSize(std::max(0, w), std::max(0, h));
    TcxCanvas& c = bitmap.cxCanvas();
    c.Font().Assign(&Canvas().Font());
    c.Pen().Assign(&Canvas().Pen());
    c.Brush().Assign(&Canvas().Brush());
    c.FillRectangleWithColor(bitmap.ImageRect(), background);
    PrepareTextBitmap(bitmap, textRect, visibleIndex);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    const TRect r = bitmap.ImageRect();
    if (enabled) {
        DrawTabText(c, tab.Caption, visibleIndex, r);
        return;
    }
    // Disabled text uses the highlight colour. With embossing, that copy is offset by (1, 1) and
    // the shadow colour is drawn over it at the original spot. The font colour is then restored.
    const TColor keep = c.Font().Color();
    c.Font().SetColor(clBtnHighlight);
    if (EmbossDisabledText()) {
        DrawTabText(c, tab.Caption, visibleIndex, OffsetRect(r, 1, 1));
        c.Font().SetColor(clBtnShadow);
    }
    DrawTabText(c, tab.Caption, visibleIndex, r);
    c.Font().SetColor(keep);
}

// Lays out the tab, then draws the image through the owner's image list and the caption from a
// bitmap, then cuts both out of the clip. The caller must have m_imageAndText free to overwrite,
// since the layout stores into it.
void TcxPCCustomPainter::DrawTabImageAndText(TcxTab& tab, int visibleIndex)
{
    m_imageAndText.VisibleIndex = visibleIndex;
    m_owner.PrepareTabCanvasFont(tab, Canvas());
    CalculateTabImageAndTextRects(tab, visibleIndex);
    const TColor background = TabBackgroundColor(visibleIndex);
    const bool enabled = m_owner.Enabled() && tab.Enabled;
    const bool native = IsNativeStyle();
    // Native style draws into the tab's offscreen bitmap when it has one, otherwise onto the
    // painter's canvas.
    TcxCanvas& target = native && tab.OffscreenBitmap ? tab.OffscreenBitmap->cxCanvas() : Canvas();
    if (TabHasImage(visibleIndex))
        m_owner.Images().Draw(target, m_imageAndText.ImageRect.Left, m_imageAndText.ImageRect.Top,
                              m_owner.TabImageIndex(tab.Index), enabled, background, native);
    const TRect& textRect = m_imageAndText.TextRect;
    if (!tab.Caption.isEmpty() && !textRect.IsEmpty()) {
        if (!native && IsVerticalText(m_owner)) {
            // A vertical caption bitmap is built once per tab and reused on later paints.
            if (!tab.CaptionBitmap) CreateTabTextBitmap(visibleIndex);
            Canvas().DrawGraphic(textRect.Left, textRect.Top, *tab.CaptionBitmap);
        } else {
            TcxBitmap32 bitmap;
            DrawCaptionIntoBitmap(bitmap, tab, visibleIndex, textRect, background, enabled, native);
            target.DrawGraphic(textRect.Left, textRect.Top, bitmap);
        }
    }
    if (!native) ExcludeImageAndText(visibleIndex);
}

// Computes the image and text rectangles in the kind's own frame, along the text and across it,
// then maps them to control coordinates. Native style lays out in a zero-origin rectangle. An
// image-only tab centres the image between its own margins. Otherwise the image part and the
// fitted caption are placed after the padding and stored for this tab.
void TcxPCCustomPainter::CalculateTabImageAndTextRects(const TcxTab& tab, int visibleIndex)
{
    const TClass& cls = *ClassType();
    const bool native = IsNativeStyle();
    const int k = native ? 0 : RotationKind(m_owner);
    const int shape = TabShape(m_owner, tab);
    const bool rotate = m_owner.Rotate();
    const bool active = IsTabActiveLook(visibleIndex);
    TRect R = TabRect(m_owner, tab);
    if (native) {
        R = {0, 0, R.Width(), R.Height()};
        if (IsVerticalText(m_owner)) R = {0, 0, R.Height(), R.Width()};
    }
    const int A = k == 0 ? R.Width() : R.Height();  // along the text
    const int C = k == 0 ? R.Height() : R.Width();  // across it
    // A box at `a` along the text and `c` across it (from the text's top), in control coordinates.
    auto box = [&](int a, int c, int la, int lc) -> TRect {
        // Kind 1 runs the text bottom to top and kind 2 top to bottom. With R {0, 0, 20, 80}, a
        // 10, c 2, la 30 and lc 14: kind 1 gives {2, 40, 16, 70} and kind 2 gives {4, 10, 18, 40}.
        if (k == 1) return {R.Left + c, R.Bottom - a - la, R.Left + c + lc, R.Bottom - a};
        if (k == 2) return {R.Right - c - lc, R.Top + a, R.Right - c, R.Top + a + la};
        return {R.Left + a, R.Top + c, R.Left + a + la, R.Top + c + lc};
    };
    auto adjustAcross = [&](TcxPCMargins m) {
        // Painters that shift the active tab's content move it one pixel across (the test is
        // inverted for kind 2). Without that, rotated tabs drop the across margins. Mirrored
        // shapes can swap top and bottom.
        if (cls.ShiftsActiveContent()) {
            if (k == 2 ? !active : active) {
                ++m.Top;
                --m.Bottom;
            }
        } else if (rotate) {
            m.Top = m.Bottom = 0;
        }
        if (cls.FlipsMarginsForMirroredTabs() && (shape == 5 || shape == 7 || shape == 10)) std::swap(m.Top, m.Bottom);
        return m;
    };
    const bool hasImage = TabHasImage(visibleIndex);
    const TSize image = RotatedImageSize();
    const int imageAlong = k == 0 ? image.cx : image.cy;
    const int imageAcross = k == 0 ? image.cy : image.cx;
    int imageC = 0;
    if (hasImage) {
        const TcxPCMargins m = adjustAcross(ImageMargins(visibleIndex));
        // Centres the image across the tab within its margins, e.g. C 20, margins 2 and 2, image
        // 12 gives 2 + (20 - 4 - 12) / 2 = 4.
        imageC = m.Top + (C - m.Top - m.Bottom - imageAcross) / 2;
    }
    TRect imageRect, textRect;
    if (tab.Caption.isEmpty()) {
        if (hasImage) {
            TcxPCPair p = ImageOnlyMargins(visibleIndex);
            if (native && (shape == 2 || shape == 9 || shape == 12)) std::swap(p.First, p.Second);
            if (cls.ShiftsActiveContent() && active) {
                if (k == 1)
                    p = {p.First - 1, p.Second + 1};
                else
                    p = {p.First + 1, p.Second - 1};
            }
            imageRect = box(p.First + (A - p.First - p.Second - imageAlong) / 2, imageC, imageAlong, imageAcross);
        }
        StoreTabImageAndTextRects(visibleIndex, imageRect, textRect);
        return;
    }
    TcxPCMargins t = TextMargins(visibleIndex);
    if (HasImages()) t.Left += m_owner.ImageBorder();
    t = adjustAcross(t);
    const int thickness = Canvas().HeightOfText(QStringLiteral("Zg"));
    const int textC = t.Top + (C - t.Top - t.Bottom - thickness) / 2;

    TcxPCPair padding = TextPadding(visibleIndex);
    const int border = m_owner.ImageBorder();
    const int imagePart =
        hasImage || (HasImages() && rotate) ? ImageTextGap(visibleIndex) + 2 * border + imageAlong : 0;
    TRect measured{0, 0, 0, 0};
    Canvas().Canvas()->DrawText(tab.Caption, measured, DT_SINGLELINE | DT_CALCRECT);
    // When the padded length minus the image part is shorter than the full caption, the wider
    // padding set is used and the content is not aligned.
    const bool wide = A - padding.First - padding.Second - imagePart < measured.Width();
    if (wide) padding = TextPaddingWide(visibleIndex);
    const int L = A - padding.First - padding.Second;
    const TcxPCFittedText fitted = FitTabCaption(Canvas(), tab.Caption, L - imagePart);
    const int textWidth = fitted.Width;

    // Auto-sized rotated tabs align against the owner's common content length. With a = 100, b =
    // 40 and c = 60, alignment 0 gives 20 and alignment 1 gives 60 + 20 - 40 = 40. Otherwise the
    // block is centred, giving 30.
    auto alignOffset = [&](int a, int b) {
        if (rotate && m_owner.FixedTabWidth() <= 0 && m_owner.RotatedTabSize() <= 0) {
            const int c = m_owner.CommonContentLength();
            if (m_owner.CaptionAlignment() == 0) return (a - c) / 2;
            if (m_owner.CaptionAlignment() == 1) return c + (a - c) / 2 - b;
        }
        return (a - b) / 2;
    };
    int imageStart = padding.First, textStart = padding.First + imagePart;
    if (!wide) {
        if (!hasImage || !rotate) {
            const int offset = alignOffset(L, imagePart + textWidth);
            imageStart += offset;
            textStart += offset;
        } else {
            textStart += alignOffset(L - imagePart, textWidth);
        }
    }
    if (hasImage) imageRect = box(imageStart + border, imageC, imageAlong, imageAcross);
    // A fitted width of 0 leaves the text rectangle empty, which DrawTabImageAndText skips.
    if (textWidth > 0) textRect = box(textStart, textC, textWidth, thickness);
    StoreTabImageAndTextRects(visibleIndex, imageRect, textRect);
}

QString StandardStyleName(TcxPCStandardStyle style)
{
    static const char* const names[] = {"tsTabs", "tsButtons", "tsFlatButtons"};
    // Out-of-range styles clamp to the nearest name, e.g. -1 gives "tsTabs".
    return QString::fromLatin1(names[std::clamp(int(style), 0, 2)]);
}

TUnitInitialization cxPCUnit()
{
    // Initialization registers the resource strings; finalization unregisters them and then frees
    // the painters factory.
    return {"cxPC", [] { RegisterPCResourceStrings(); },
            [] {
                UnregisterPCResourceStrings();
                TcxPCPaintersFactory::Free();
            }};
}

}  // namespace cx
