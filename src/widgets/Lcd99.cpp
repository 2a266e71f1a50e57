#include "widgets/Lcd99.h"

#include "platform/SysUtils.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QRegion>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace widgets {

using namespace platform;

namespace {

using SegmentOrder = std::array<int, 8>;

// Segments: 1 top, 2 upper left, 3 upper right, 4 middle, 5 lower left, 6 lower right, 7 bottom, 8 colon.
const SegmentOrder kOrders[] = {
    {1, 2, 3, 8, 4, 5, 6, 7},  // none
    {8, 4, 2, 1, 3, 6, 7, 5},  // spiral
    {7, 6, 5, 8, 4, 3, 2, 1},  // up
    {1, 2, 3, 8, 4, 5, 6, 7},  // down
    {6, 3, 7, 8, 4, 1, 5, 2},  // left
    {2, 5, 1, 8, 4, 7, 3, 6},  // right
};

constexpr unsigned Segs(std::initializer_list<int> lit)
{
    unsigned mask = 0;
    for (int s : lit) mask |= 1u << s;
    return mask;
}

unsigned LitSegments(char c)
{
    static const unsigned kDigits[] = {
        Segs({1, 2, 3, 5, 6, 7}), Segs({3, 6}),          Segs({1, 3, 4, 5, 7}), Segs({1, 3, 4, 6, 7}),
        Segs({2, 3, 4, 6}),       Segs({1, 2, 4, 6, 7}), Segs({1, 2, 4, 5, 6, 7}), Segs({1, 3, 6}),
        Segs({1, 2, 3, 4, 5, 6, 7}), Segs({1, 2, 3, 4, 6, 7}),
    };
    static const unsigned kLetters[] = {
        Segs({1, 2, 3, 4, 5, 6}), Segs({2, 4, 5, 6, 7}), Segs({1, 2, 5, 7}),    Segs({3, 4, 5, 6, 7}),  // A-D
        Segs({1, 2, 4, 5, 7}),    Segs({1, 2, 4, 5}),    Segs({1, 2, 4, 5, 6, 7}), Segs({2, 4, 5, 6}),  // E-H
        Segs({3, 6}),             Segs({3, 6, 7}),       Segs({2, 3, 4, 5, 6}), Segs({2, 5, 7}),        // I-L
        Segs({4, 5, 6}),          Segs({4, 5, 6}),       Segs({4, 5, 6, 7}),    Segs({1, 2, 3, 4, 5}),  // M-P
        Segs({1, 2, 3, 4, 6}),    Segs({4, 5}),          Segs({1, 2, 4, 6, 7}), Segs({2, 4, 5}),        // Q-T
        Segs({2, 3, 5, 6, 7}),    Segs({2, 3, 5, 6, 7}), Segs({2, 3, 5, 6, 7}), Segs({2, 3, 4, 5, 6}),  // U-X
        Segs({2, 3, 4, 6}),       Segs({1, 3, 4, 5, 7}),                                                // Y-Z
    };
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
    if (c == '-') return Segs({4});
    if (c == ':') return Segs({8});
    return 0;
}

bool Accepted(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-' || c == '.' || c == ':';
}

std::string FilterValue(const std::string& value)
{
    std::string text = UpperCase(value);
    if (!std::all_of(text.begin(), text.end(), Accepted)) return {};
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// One character per cell, and whether a decimal point stands at the cell's left edge.
struct Cells {
    std::string chars;
    std::vector<bool> points;
};

Cells SplitCells(const std::string& text, int digitNum)
{
    Cells cells;
    bool pointPending = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '.') {
            cells.chars += text[i];
            cells.points.push_back(pointPending);
            pointPending = false;
            continue;
        }
        if (i > 0 && text[i - 1] == '.') {  // a second point gets a blank cell of its own
            cells.chars += ' ';
            cells.points.push_back(true);
        }
        pointPending = true;
    }
    const int missing = digitNum - int(cells.chars.size());
    if (missing > 0) {
        cells.chars.insert(0, size_t(missing), ' ');
        cells.points.insert(cells.points.begin(), size_t(missing), false);
    }
    return cells;
}

bool SameCell(const Cells& a, const Cells& b, int i)
{
    return a.chars[size_t(i)] == b.chars[size_t(i)] && a.points[size_t(i)] == b.points[size_t(i)];
}

int RoundHalfEven(double v) { return int(std::nearbyint(v)); }

}  // namespace

// What one paint needs to know about the display.
struct LcdStyle {
    int digitNum, digitSpacing, segmentSize, gapX, gapY, dotSpacing;
    bool dotDisplay;
    TColor onColor, offColor;
    friend bool operator==(const LcdStyle&, const LcdStyle&) = default;
};

struct LcdGeometry {
    int s = 0, w = 0, h = 0, gx = 0, gy = 0, L = 0, V = 0, t = 0, half = 0, pitch = 0;
    bool usable = false;

    int width = 0, height = 0;  // the client area

    LcdGeometry(const LcdStyle& style, int W, int H) : width(W), height(H)
    {
        t = style.segmentSize;
        half = t / 2;
        if (style.dotDisplay) {
            s = style.digitSpacing;
            pitch = style.segmentSize + style.dotSpacing;
            if (pitch <= 0) return;  // no dot grid to lay out
            w = (((W - 1) / style.digitNum + style.dotSpacing - s) / pitch) * pitch - style.dotSpacing;
            h = (((H - style.segmentSize - 1) / 2) / pitch) * pitch * 2 + style.segmentSize;
        } else {
            s = style.digitSpacing + 1;
            w = (W - s - style.digitNum * s - 1) / style.digitNum;
            h = H - 1;
            gx = style.gapX;
            gy = style.gapY;
        }
        L = w - 2 * gx;
        V = h / 2 - 2 * gy;
        usable = true;
    }
    int CellLeft(int i) const { return i * (s + w) + s; }
    // The columns that belong to cell i: its decimal point's gap on the left, then the cell.
    TRect CellColumns(int i) const { return {i * (s + w) + 1, 0, (i + 1) * (s + w) + 1, height}; }
};

namespace {

// Where a cell's drawing may reach, in pixels, both ends included.
struct LcdExtent {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;

    bool Empty() const { return left > right; }
    void Add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// Draws passes of cells onto one canvas, or, without a canvas, only measures where they reach.
class LcdPainter {
public:
    LcdPainter(TCanvas* canvas, const LcdStyle& style, const LcdGeometry& g) : m_canvas(canvas), m_style(style), m_g(g)
    {
    }

    LcdExtent pointExtent, segmentExtent;  // measured so far

    // The decimal points, then the first `frames` of the eight frames; frame k draws segment
    // order[k] of every cell. `before` (may be null) holds what is drawn already: unchanged cells
    // and points are skipped.
    void DrawPass(const Cells& cells, const Cells* before, const SegmentOrder& order, int frames = 8)
    {
        const int cellCount = std::min(m_style.digitNum, int(cells.chars.size()));
        for (int i = 0; i < cellCount; ++i)
            if (!before || before->points[i] != cells.points[i]) DrawPoint(i, cells.points[i]);
        for (int k = 0; k < frames; ++k)
            for (int i = 0; i < cellCount; ++i)
                if (!before || before->chars[i] != cells.chars[i]) DrawSegment(i, order[k], LitSegments(cells.chars[i]));
    }

private:
    void Use(TColor color)
    {
        if (!m_canvas) return;
        m_canvas->Pen().SetStyle(TPenStyle::psSolid);
        m_canvas->Pen().SetWidth(1);
        m_canvas->Pen().SetColor(color);
        m_canvas->Brush().SetStyle(TBrushStyle::bsSolid);
        m_canvas->Brush().SetColor(color);
    }

    void DrawPoint(int cell, bool lit)
    {
        const int e = std::min(m_g.s - 2, m_g.t);
        if (e <= 0) return;
        const int left = m_g.s + cell * (m_g.s + m_g.w) - (e + m_g.s) / 2;
        Use(lit ? m_style.onColor : m_style.offColor);
        if (!m_canvas)
            Box(pointExtent, left, m_g.h - e, left + e, m_g.h);
        else if (m_style.dotDisplay)
            m_canvas->Ellipse(left, m_g.h - e, left + e, m_g.h);
        else
            m_canvas->Rectangle(left, m_g.h - e, left + e, m_g.h);
    }

    // An ellipse or rectangle stays inside its box (taken with both ends, to be safe).
    static void Box(LcdExtent& extent, int x1, int y1, int x2, int y2)
    {
        extent.Add(x1, y1);
        extent.Add(x2, y2);
    }

    void Polygon(const std::vector<TPoint>& points)
    {
        if (!m_canvas) {
            for (const TPoint& p : points) segmentExtent.Add(p.X, p.Y);
            return;
        }
        m_canvas->Polygon(points);
    }

    void Ellipse(int x1, int y1, int x2, int y2)
    {
        if (m_canvas)
            m_canvas->Ellipse(x1, y1, x2, y2);
        else
            Box(segmentExtent, x1, y1, x2, y2);
    }

    void DrawSegment(int cell, int segment, unsigned litMask)
    {
        const bool lit = litMask & (1u << segment);
        Use(lit ? m_style.onColor : m_style.offColor);
        const int x = m_g.CellLeft(cell);
        if (segment == 8)
            DrawColon(x);
        else if (m_style.dotDisplay)
            DrawDotSegment(x, segment, lit ? ~0u : litMask);
        else
            DrawBarSegment(x, segment);
    }

    void DrawBarSegment(int x, int segment)
    {
        const int size = m_style.segmentSize;
        switch (segment) {
        case 1: Horizontal(x + m_g.gx, 0, size); break;
        case 7: Horizontal(x + m_g.gx, m_g.h, -size); break;
        case 4: Middle(x + m_g.gx, m_g.h / 2 - m_g.half, size); break;
        case 2: Vertical(x, m_g.gy, size); break;
        case 5: Vertical(x, m_g.h / 2 + m_g.gy, size); break;
        case 3: Vertical(x + m_g.w, m_g.gy, -size); break;
        case 6: Vertical(x + m_g.w, m_g.h / 2 + m_g.gy, -size); break;
        }
    }

    // Top and bottom bars: bevelled ends a quarter of the thickness deep.
    void Horizontal(int x, int y, int t)
    {
        const int size = m_style.segmentSize, half = m_g.half, L = m_g.L, q = RoundHalfEven(t / 4.0);
        Polygon({{x, y + q}, {x + half, y}, {x + L - half, y}, {x + L, y + q}, {x + L - size, y + t},
                 {x + size, y + t}});
    }

    // The middle bar points at both ends.
    void Middle(int x, int y, int t)
    {
        const int size = m_style.segmentSize, L = m_g.L, q = RoundHalfEven(t / 2.0);
        Polygon({{x, y + q}, {x + size, y}, {x + L - size, y}, {x + L, y + q}, {x + L - size, y + t},
                 {x + size, y + t}});
    }

    void Vertical(int x, int y, int t)
    {
        const int size = m_style.segmentSize, half = m_g.half, V = m_g.V, q = RoundHalfEven(t / 4.0);
        Polygon({{x + q, y}, {x, y + half}, {x, y + V - half}, {x + q, y + V}, {x + t, y + V - size},
                 {x + t, y + size}});
    }

    void DrawColon(int x)
    {
        const int B = m_g.V / 3, width = m_g.L / 3, left = x + (m_g.w - width) / 2, mid = m_g.h / 2;
        Ellipse(left, mid - 2 * B, left + width, mid - B);
        Ellipse(left, mid + B, left + width, mid + 2 * B);
    }

    // An unlit segment leaves out an end dot shared with a lit neighbour, so the neighbour keeps it.
    // `lit` has every bit set when the segment itself is lit.
    void DrawDotSegment(int x, int segment, unsigned lit)
    {
        const auto on = [&](std::initializer_list<int> segments) {
            return lit != ~0u && std::any_of(segments.begin(), segments.end(), [&](int s) { return lit & (1u << s); });
        };
        const int t = m_g.t, middle = m_g.h / 2 - m_g.half, right = x + m_g.w - t;
        switch (segment) {
        case 1: DotRow(x, 0, on({2}), on({3})); break;
        case 7: DotRow(x, m_g.h - t, on({5}), on({6})); break;
        case 4: DotRow(x, middle, on({2, 5}), on({3, 6})); break;
        case 2: DotColumn(x, 0, on({1}), on({4, 5})); break;
        case 3: DotColumn(right, 0, on({1}), on({4, 6})); break;
        case 5: DotColumn(x, middle, on({2, 4}), on({7})); break;
        case 6: DotColumn(right, middle, on({3, 4}), on({7})); break;
        }
    }

    std::vector<int> DotOffsets(int length) const
    {
        std::vector<int> offsets;
        for (int p = 0; p <= length - m_g.half; p += m_g.pitch) offsets.push_back(p);
        return offsets;
    }

    void DotRow(int x, int y, bool skipFirst, bool skipLast) { DotLine(x, y, m_g.L, true, skipFirst, skipLast); }
    void DotColumn(int x, int y, bool skipFirst, bool skipLast) { DotLine(x, y, m_g.V, false, skipFirst, skipLast); }

    void DotLine(int x, int y, int length, bool horizontal, bool skipFirst, bool skipLast)
    {
        const std::vector<int> offsets = DotOffsets(length);
        for (size_t i = 0; i < offsets.size(); ++i) {
            if ((i == 0 && skipFirst) || (i + 1 == offsets.size() && skipLast)) continue;
            const int dx = horizontal ? x + offsets[i] : x, dy = horizontal ? y : y + offsets[i];
            Ellipse(dx, dy, dx + m_g.t, dy + m_g.t);
        }
    }

    TCanvas* m_canvas;  // null: measure only
    const LcdStyle& m_style;
    const LcdGeometry& m_g;
};

// Whether each cell's drawing stays inside its own columns, its point left of its segments: then
// cells can be drawn one by one in any order and give the picture a whole paint gives.
bool CellsDrawApart(const LcdStyle& style, const LcdGeometry& g)
{
    if (!g.usable || g.s + g.w < 1 || g.CellColumns(style.digitNum - 1).Right > g.width) return false;
    LcdPainter probe(nullptr, style, g);
    probe.DrawPass(Cells{"8", {true}}, nullptr, kOrders[0]);  // every segment, dot and the point
    const TRect columns = g.CellColumns(0);
    const auto inside = [&](const LcdExtent& e) {
        return e.Empty() ||
               (e.left >= columns.Left && e.right < columns.Right && e.top >= 0 && e.bottom < g.height);
    };
    const LcdExtent &point = probe.pointExtent, &segments = probe.segmentExtent;
    return inside(point) && inside(segments) && (point.Empty() || segments.Empty() || point.right < segments.left);
}

const SegmentOrder& PickOrder(TLCDAnimation animation)
{
    if (animation == TLCDAnimation::anRandom)
        return kOrders[1 + QRandomGenerator::global()->bounded(5)];  // spiral to right
    return kOrders[int(animation)];
}

}  // namespace

// What the pictures of a display's cells depend on.
struct LcdLook {
    LcdStyle style{};
    TColor color = clNone;
    int width = -1, height = -1;
    friend bool operator==(const LcdLook&, const LcdLook&) = default;
};

namespace {

// The picture of each cell look (character and point) for one display look, each drawn once and
// shared by the displays with that look (a forecourt's pumps show alike displays).
class LcdPictures {
public:
    explicit LcdPictures(const LcdLook& look) : Look(look), Apart(CellsDrawApart(look.style, Geometry())) {}

    const LcdLook Look;
    const bool Apart;  // cells draw apart: the pictures are used

    LcdGeometry Geometry() const { return {Look.style, Look.width, Look.height}; }

    // Cell 0 drawn over the background, in a picture as wide as the columns up to its end.
    TBitmap& Picture(char c, bool point)
    {
        std::unique_ptr<TBitmap>& picture = m_pictures[size_t(c & 0x7F) * 2 + (point ? 1 : 0)];
        if (!picture) {
            const LcdGeometry g = Geometry();
            picture = std::make_unique<TBitmap>();
            picture->SetSize(g.CellColumns(0).Right, g.height);
            TCanvas& canvas = picture->Canvas();
            canvas.Brush().SetStyle(TBrushStyle::bsSolid);
            canvas.Brush().SetColor(Look.color);
            canvas.FillRect(Rect(0, 0, picture->Width(), picture->Height()));
            LcdPainter(&canvas, Look.style, g).DrawPass(Cells{std::string(1, c), {point}}, nullptr, kOrders[0]);
        }
        return *picture;
    }

    // The pictures of `look`, kept while a display with that look holds them.
    static std::shared_ptr<LcdPictures> Of(const LcdLook& look)
    {
        static std::vector<std::weak_ptr<LcdPictures>> held;
        std::erase_if(held, [](const std::weak_ptr<LcdPictures>& p) { return p.expired(); });
        for (const std::weak_ptr<LcdPictures>& p : held)
            if (std::shared_ptr<LcdPictures> pictures = p.lock(); pictures && pictures->Look == look) return pictures;
        auto pictures = std::make_shared<LcdPictures>(look);
        held.push_back(pictures);
        return pictures;
    }

private:
    std::array<std::unique_ptr<TBitmap>, 256> m_pictures;  // by character (ASCII) and point
};

}  // namespace

// The pictures of the display's look and what each cell of the surface shows.
struct TLCD99::TCellCache {
    std::shared_ptr<LcdPictures> pictures;
    std::optional<Cells> shown;  // unknown after a whole-display paint

    bool For(const LcdLook& look) const { return pictures && pictures->Look == look; }

    // Takes the pictures of `look`, forgetting the shown cells of another; answers whether cells
    // draw apart.
    bool Prepare(const LcdLook& look)
    {
        if (!For(look)) {
            pictures = LcdPictures::Of(look);
            shown.reset();
        }
        return pictures->Apart;
    }
};

TLCD99::TLCD99(QWidget* parent) : TCustomControl(parent), m_cells(std::make_unique<TCellCache>())
{
    SetOpaque(true);
    SetRetainsSurface(true);  // a paint draws only the cells that changed
    SetColor(clBlack);
    SetBounds(0, 0, 92, 34);
    m_frameTimer.setSingleShot(true);
    // Never early: a frame is not shown before its time; a late one shortens the next wait.
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_frameTimer, &QTimer::timeout, this, [this] {
        if (!m_animationState.has_value()) return;
        ++m_animationState->Frames;
        Invalidate();
    });
}

TLCD99::~TLCD99() = default;

template <typename T>
void TLCD99::Store(T& field, const T& value)
{
    if (field == value) return;
    field = value;
    Invalidate();
}

void TLCD99::SetValue(const std::string& value)
{
    if (value == m_value) return;
    const std::string old = m_value;
    m_value = FilterValue(value);
    if (OnChange) OnChange(this, old, m_value);
    m_valueChanged = true;
    InvalidateChangedCells();
}

// Only the cells whose look changed need a paint, while the surface's cells are known.
void TLCD99::InvalidateChangedCells()
{
    const TCellCache& cache = *m_cells;
    if (!cache.shown || !cache.For(Look()) || m_animationState || m_animationDelay > 0 || Designing()) {
        Invalidate();
        return;
    }
    // One rectangle from the first to the last changed cell: the cells between are not drawn again.
    const Cells cells = SplitCells(m_value, m_digitNum);
    int first = m_digitNum, last = -1;
    for (int i = 0; i < m_digitNum; ++i) {
        if (SameCell(cells, *cache.shown, i)) continue;
        first = std::min(first, i);
        last = i;
    }
    if (last < 0) return;
    const LcdGeometry geometry = cache.pictures->Geometry();
    InvalidateRect({geometry.CellColumns(first).Left, 0, geometry.CellColumns(last).Right, geometry.height});
}

void TLCD99::SetDigitNum(int value)
{
    if (value < 1) return;  // there is no display without a cell
    Store(m_digitNum, value);
}

void TLCD99::SetDigitSpacing(int value) { Store(m_digitSpacing, value); }
void TLCD99::SetSegmentSize(int value) { Store(m_segmentSize, value); }
void TLCD99::SetGapX(int value) { Store(m_gapX, value); }
void TLCD99::SetGapY(int value) { Store(m_gapY, value); }
void TLCD99::SetDotDisplay(bool value) { Store(m_dotDisplay, value); }
void TLCD99::SetDotSpacing(int value) { Store(m_dotSpacing, value); }
void TLCD99::SetOnColor(TColor value) { Store(m_onColor, value); }
void TLCD99::SetOffColor(TColor value) { Store(m_offColor, value); }
void TLCD99::SetDoubleBuffer(bool value) { Store(m_doubleBuffer, value); }
void TLCD99::SetPreview(bool value) { Store(m_preview, value); }

void TLCD99::SetAbout(TLCDAbout value)
{
    if (value != TLCDAbout::abAbout) return;
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("About TLCD99"),
                                QStringLiteral("TLCD99\nSeven-segment and dot-matrix LCD display."),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// A change is drawn at once, or, animated, as eight frames that a timer paces over the animation
// delay: each paint shows the frames due so far, and the event loop runs freely in between.
void TLCD99::Paint()
{
    QElapsedTimer started;
    started.start();
    if (Designing()) m_valueChanged = m_preview;

    if (!m_animationState.has_value()) {
        // A new change: the text, or blank cells over the previous one with the whole delay.
        const bool blank = m_value.empty();
        const std::string target = blank ? std::string(size_t(m_digitNum), ' ') : m_value;
        const int delay = blank ? m_animationDelay : std::max<int>(0, m_animationDelay - int(started.elapsed()));
        if (m_valueChanged && delay > 0) {
            m_animationState = TAnimationState{m_shownValue, target, m_value, &PickOrder(m_animation), delay, 1, {}};
            m_animationState->Clock.start();
        } else {
            m_paintedTarget = target;
        }
    }

    const LcdLook look = Look();
    const LcdGeometry geometry(look.style, look.width, look.height);
    if (m_cells->Prepare(look) && !m_animationState)
        PaintChangedCells(geometry);
    else
        PaintWhole(geometry);
    m_lastPaintDuration = int(started.elapsed());

    if (m_animationState && m_animationState->Frames < 8) {
        // Frame k is due k sevenths of the delay after the change began.
        const qint64 due = m_animationState->Frames * (m_animationState->Delay / 7);
        if (!m_frameTimer.isActive()) m_frameTimer.start(int(std::max<qint64>(0, due - m_animationState->Clock.elapsed())));
        return;
    }
    const std::string value = m_animationState ? m_animationState->Value : m_value;
    m_animationState.reset();
    m_shownValue = value;
    m_valueChanged = m_value != value;  // a change made during the animation animates next
    if (m_valueChanged) Invalidate();
}

// Copies the pictures of the cells that show something else now.
void TLCD99::PaintChangedCells(const LcdGeometry& geometry)
{
    TCellCache& cache = *m_cells;
    const Cells cells = SplitCells(m_paintedTarget, m_digitNum);
    const bool whole = !cache.shown;
    if (whole) {
        Canvas().Brush().SetStyle(TBrushStyle::bsSolid);
        Canvas().Brush().SetColor(Color());
        Canvas().FillRect(ClientRect());
    }
    for (int i = 0; i < m_digitNum; ++i) {
        const char c = cells.chars[size_t(i)];
        const bool point = cells.points[size_t(i)];
        if (!whole && SameCell(cells, *cache.shown, i)) continue;
        Canvas().CopyRect(geometry.CellColumns(i), cache.pictures->Picture(c, point).Canvas(), geometry.CellColumns(0));
    }
    cache.shown = cells;
    // A first paint that did not reach the whole display leaves the other cells unknown.
    QRegion clip;
    if (whole && Canvas().Handle()->GetClipRgn(clip) != 0 && !(QRegion(rect()) - clip).isEmpty()) cache.shown.reset();
}

// Fills the display and draws every cell, in a back buffer when asked.
void TLCD99::PaintWhole(const LcdGeometry& geometry)
{
    m_cells->shown.reset();
    TBitmap BackBuffer;
    TCanvas* canvas = &Canvas();
    if (m_doubleBuffer) {
        BackBuffer.SetSize(ClientWidth(), ClientHeight());
        if (!BackBuffer.Empty()) canvas = &BackBuffer.Canvas();  // else draw directly
    }
    canvas->Brush().SetStyle(TBrushStyle::bsSolid);
    canvas->Brush().SetColor(Color());
    canvas->FillRect(ClientRect());

    const std::string& from = m_animationState ? m_animationState->From : m_shownValue;
    const std::string& to = m_animationState ? m_animationState->To : m_paintedTarget;
    if (geometry.usable) {
        LcdPainter painter(canvas, m_cells->pictures->Look.style, geometry);
        const Cells shown = SplitCells(from, m_digitNum);
        painter.DrawPass(shown, nullptr, kOrders[0]);
        if (m_animationState)
            painter.DrawPass(SplitCells(to, m_digitNum), &shown, *m_animationState->Order, m_animationState->Frames);
        else
            painter.DrawPass(SplitCells(to, m_digitNum), &shown, kOrders[0]);
    }
    if (canvas != &Canvas()) Canvas().CopyRect(ClientRect(), BackBuffer.Canvas(), ClientRect());
}

// Colours are taken as the scheme shows them now: a system colour that the scheme changes is
// another look, whose pictures are drawn anew.
LcdLook TLCD99::Look() const
{
    const LcdStyle style{m_digitNum,  m_digitSpacing, m_segmentSize,          m_gapX,
                         m_gapY,      m_dotSpacing,   m_dotDisplay,           ColorToRGB(m_onColor),
                         ColorToRGB(m_offColor)};
    return {style, ColorToRGB(Color()), ClientWidth(), ClientHeight()};
}

}  // namespace widgets
