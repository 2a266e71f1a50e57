// What the painters draw with besides the canvas: the named-painter registry, the generated
// radio-button glyphs, the grid indicator pictures, the checker brushes and the check-box size.
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeels.h"
#include "controls/core/dxOffice11.h"

#include <QtGlobal>

// Keeps one static bundle of shared drawing resources and hands out access to it: a
// case-insensitive registry of named painters that tells its listeners after each change, a
// radio-button glyph set built on demand from a per-pixel pattern, two 8-by-8 checker bitmaps, six
// indicator pictures and the system check-box size. The unit initialization lambda fills the
// bundle and sets the alive flag last. The finalization lambda clears that flag first and then
// releases the members. SharedRadioButtonImages and IndicatorImage return null while the flag is
// down. A system palette change calls Reset on the glyph set, which repaints its images from the
// same pattern in the new colours.
static void InitializePainterResources() { Q_INIT_RESOURCE(cx_core); }

namespace cx {

using namespace platform;

namespace {

// Every accessor below reads this one instance; alive is true only between the end of unit
// initialization and the start of finalization.
struct PainterResources {
    std::unique_ptr<TcxExtendedStylePainters> registry;
    std::unique_ptr<TcxRadioButtonImageList> radioImages;
    std::array<std::unique_ptr<TBitmap>, 2> checkers;
    std::array<QImage, 6> indicators;
    std::unique_ptr<TcxSystemPaletteChangedNotifier> paletteNotifier;
    TSize checkBoxSize;
    bool alive = false;
};

// A function-local static, built on the first call, so every caller shares the same instance.
PainterResources& Resources()
{
    static PainterResources resources;
    return resources;
}

// The system's check-box cell: a quarter of the width and a third of the height of its bitmap of
// four by three cells.
TSize SystemCheckCellSize() { return {GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK)}; }

// IndicatorImage reads slot kind minus one, so this order has to follow TcxIndicatorKind from
// ikArrow to ikFilter.
constexpr const char* kIndicatorNames[6] = {"CX_ARROWBITMAP",    "CX_EDITBITMAP",       "CX_INSERTBITMAP",
                                            "CX_MULTIDOTBITMAP", "CX_MULTIARROWBITMAP", "CX_FILTERBITMAP"};

// Each picture is loaded on its own, so one failure does not stop the rest; the count 6 has to
// match both kIndicatorNames and the indicators array.
void LoadIndicatorImages(std::array<QImage, 6>& images)
{
    for (int i = 0; i < 6; ++i) {
        TBitmap bitmap;
        try {
            bitmap.LoadFromResourceName(kIndicatorNames[i]);
            images[size_t(i)] = bitmap.Image();
        } catch (const std::exception& e) {
            // A missing picture leaves its indicator empty; the controls still start.
            qWarning("Indicator picture %s not loaded: %s", kIndicatorNames[i], e.what());
            images[size_t(i)] = QImage();
        }
    }
}

}  // namespace

// ---- registry -------------------------------------------------------------------------------

int TcxExtendedStylePainters::FindPainterEntry(const QString& name, const TcxExtendedStylePainterEntry** entry) const
{
    // A linear scan with a case-insensitive compare, so "Flat" and "flat" are one entry. It
    // returns the first match's index or -1, and the optional out pointer is set to that entry or
    // to null.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].Name.compare(name, Qt::CaseInsensitive) == 0) {
            if (entry) *entry = &m_entries[i];
            return int(i);
        }
    }
    if (entry) *entry = nullptr;
    return -1;
}

// On a miss, painter is left as the caller passed it and false is returned.
bool TcxExtendedStylePainters::PainterByName(const QString& name, TcxCustomLookAndFeelPainterClass& painter) const
{
    const TcxExtendedStylePainterEntry* entry = nullptr;
    if (FindPainterEntry(name, &entry) < 0) return false;
    painter = entry->Painter;
    return true;
}

// A name already present under any letter case keeps its entry, position and original spelling and
// only gets the new painter; otherwise the entry is appended. Listeners are told in both cases.
void TcxExtendedStylePainters::Register(const QString& name, TcxCustomLookAndFeelPainterClass painter)
{
    const int index = FindPainterEntry(name);
    if (index >= 0)
        m_entries[size_t(index)].Painter = painter;
    else
        m_entries.push_back({name, painter});
    Changed();
}

void TcxExtendedStylePainters::Unregister(const QString& name)
{
    const int index = FindPainterEntry(name);
    // An unknown name changes nothing and tells no listener.
    if (index < 0) return;
    m_entries.erase(m_entries.begin() + index);
    Changed();
}

void TcxExtendedStylePainters::Changed()
{
    // Over a copy: a listener re-registers or leaves while it is told.
    const std::vector<IcxSkinPainterWatcher*> listeners = m_listeners;
    // The HasSkinListener check skips a listener removed by an earlier one in the same round; one
    // added during the round is not told until the next change.
    for (IcxSkinPainterWatcher* listener : listeners)
        if (HasSkinListener(listener)) listener->SkinPaintersChanged();
}

void TcxExtendedStylePainters::AddSkinListener(IcxSkinPainterWatcher* listener)
{
    // Null and repeated listeners are ignored, so each listener hears a change once.
    if (listener && !HasSkinListener(listener)) m_listeners.push_back(listener);
}

// std::erase removes every copy; an unknown listener is a no-op.
void TcxExtendedStylePainters::RemoveSkinListener(IcxSkinPainterWatcher* listener) { std::erase(m_listeners, listener); }

bool TcxExtendedStylePainters::HasSkinListener(IcxSkinPainterWatcher* listener) const
{
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

// Null before unit initialization and after finalization.
TcxExtendedStylePainters* ExtendedStylePainters() { return Resources().registry.get(); }

// ---- radio glyphs ---------------------------------------------------------------------------

// The default state is drawn as a normal one: its key would fall one below the table.
int RadioGlyphKey(TcxLookAndFeelKind kind, TcxButtonState state, bool checked, bool focused, bool highlighted)
{
    const int s = state == cxbsDefault ? int(cxbsNormal) : int(state);
    // With states valued 1 to 4, state minus one fills the two lowest bits. Checked adds 4, kind
    // times 8 covers four kinds up to 31, focused adds 32 and highlighted 64, so the 128 slots
    // Prepare allocates hold each combination. For state 3, kind 2, checked, focused and not
    // highlighted: 3 + 16 + 4 + 32 - 1 = 54.
    return s + 8 * int(kind) + 4 * int(checked) + 32 * int(focused) + 64 * int(highlighted) - 1;
}

TcxRadioButtonImageList::TcxRadioButtonImageList()
{
    // The glyph is the circle the system draws in its check cell: the cell less its last row and column.
    const TSize cell = SystemCheckCellSize();
    // The floor of 4 keeps a drawable circle for tiny metrics; a 13-by-13 cell gives a 12-by-12
    // glyph.
    m_glyphSize = {std::max(cell.cx - 1, 4), std::max(cell.cy - 1, 4)};
    // The dot is a third of the shorter side, rounded up, and at least 2: for 12, (12 + 1) / 3 =
    // 4.
    const int dot = std::max(2, (std::min(m_glyphSize.cx, m_glyphSize.cy) + 1) / 3);
    // Centred: (12 - 4) / 2 = 4, so a 12-pixel glyph gets the dot rect {4, 4, 8, 8}.
    const int dl = (m_glyphSize.cx - dot) / 2, dt = (m_glyphSize.cy - dot) / 2;
    m_dotRect = {dl, dt, dl + dot, dt + dot};
    BuildPattern();
}

TcxRadioButtonImageList::~TcxRadioButtonImageList() = default;

void TcxRadioButtonImageList::BuildPattern()
{
    const int w = m_glyphSize.cx, h = m_glyphSize.cy;
    // Renders one ellipse with a black pen on a white field and returns a copy, so the image
    // outlives the local bitmap.
    const auto ellipse = [&](const TRect& r, TColor fill) {
        TBitmap bitmap(w, h, TPixelFormat::pf32bit);
        TCanvas& c = bitmap.Canvas();
        c.Brush().SetColor(clWhite);
        c.FillRect({0, 0, w, h});
        c.Pen().SetColor(clBlack);
        c.Brush().SetColor(fill);
        c.Ellipse(r);
        return bitmap.Image().copy();
    };
    // These are the sides of the diagonal from the top-right pixel (w-1, 0) to the bottom-left one
    // (0, h-1). below is the lower-right half and above is the upper-left half; pixels on the
    // diagonal are neither. For 12 by 12, (11, 11) is below and (0, 0) is above.
    const auto below = [&](int x, int y) { return (h - 1) * (w - x - 1) < y * (w - 1); };
    const auto above = [&](int x, int y) { return (h - 1) * (w - x - 1) > y * (w - 1); };
    // Compares only the colour bytes and ignores alpha.
    const auto isBlack = [](const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0; };

    m_pattern.assign(size_t(w * h), pcOutside);
    auto at = [&](int x, int y) -> int& { return m_pattern[size_t(y * w + x)]; };
    const QImage ring = ellipse({0, 0, w, h}, clWhite);
    // The outer ring is the outline's black pixels: dark on the lower-right half, light elsewhere,
    // diagonal included.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (isBlack(ring, x, y)) at(x, y) = below(x, y) ? pcOuterDark : pcOuterLight;
    // Rows 0 and h-1 are skipped. Each other row is filled outward from the centre column in both
    // directions up to the first ring pixel, which gives the body inside the outline.
    for (int y = 1; y < h - 1; ++y) {
        for (int x = w / 2; x < w && at(x, y) == pcOutside; ++x) at(x, y) = pcBody;
        for (int x = w / 2 - 1; x >= 0 && at(x, y) == pcOutside; --x) at(x, y) = pcBody;
    }
    const auto innerCode = [&](int x, int y) {
        if (below(x, y)) return int(pcInnerDark);
        if (above(x, y)) return int(pcInnerLight);
        // On the diagonal the code splits at the middle column: dark right of it, light otherwise.
        return x > w / 2 ? int(pcInnerDark) : int(pcInnerLight);
    };
    // The inner ring: the body pixels next to the outer ring, found row by row and column by column.
    std::vector<std::pair<int, int>> inner;
    // Rows 1 and h-2 contribute all their body pixels and other rows only their first and last;
    // columns are treated the same way below. Codes are written only after both scans, so the
    // column scan still sees as body the pixels the row scan picked. A pixel picked twice gets the
    // same code.
    for (int y = 1; y < h - 1; ++y) {
        std::vector<int> xs;
        for (int x = 0; x < w; ++x)
            if (at(x, y) == pcBody) xs.push_back(x);
        if (xs.empty()) continue;
        if (y == 1 || y == h - 2)
            for (int x : xs) inner.emplace_back(x, y);
        else {
            inner.emplace_back(xs.front(), y);
            inner.emplace_back(xs.back(), y);
        }
    }
    for (int x = 1; x < w - 1; ++x) {
        std::vector<int> ys;
        for (int y = 0; y < h; ++y)
            if (at(x, y) == pcBody) ys.push_back(y);
        if (ys.empty()) continue;
        if (x == 1 || x == w - 2)
            for (int y : ys) inner.emplace_back(x, y);
        else {
            inner.emplace_back(x, ys.front());
            inner.emplace_back(x, ys.back());
        }
    }
    for (const auto& [x, y] : inner) at(x, y) = innerCode(x, y);
    // The dot is drawn with a black fill, so its whole area, not only its outline, overrides the
    // earlier codes.
    const QImage dot = ellipse(m_dotRect, clBlack);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (isBlack(dot, x, y)) at(x, y) = pcDot;
    // Alpha 0 outside the circle, opaque inside.
    m_mask = QImage(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m_mask.setPixel(x, y, at(x, y) == pcOutside ? 0u : 0xFF000000u);
}

namespace {

// The colours of the pattern codes for one glyph.
std::array<TColor, 7> RadioColorMap(TcxLookAndFeelKind kind, TcxButtonState state, bool checked, bool focused,
                                    bool highlighted)
{
    // Entry i is the colour of the pixels whose pattern code is i.
    const bool disabled = state == cxbsDisabled;
    // Hot, pressed, focused or highlighted count as active; only the lfUltraFlat and lfOffice11
    // branches use it.
    const bool active = highlighted || state == cxbsHot || state == cxbsPressed || focused;
    std::array<TColor, 7> map{};
    map[0] = clBlack;
    TColor body = clWindow;
    switch (kind) {
    case lfFlat:
    case lfStandard:
        map[1] = clBtnShadow;
        map[2] = clBtnHighlight;
        // Flat puts the 3-D light where Standard puts the dark shadow.
        map[3] = kind == lfFlat ? cl3DLight : cl3DDkShadow;
        map[4] = cl3DLight;
        body = disabled || state == cxbsPressed ? clBtnFace : clWindow;
        break;
    case lfUltraFlat:
        // Both outer codes get one colour, and it is the highlight only when the glyph is active
        // and enabled.
        map[1] = map[2] = active && !disabled ? clHighlight : clBtnShadow;
        body = disabled ? clBtnFace : state == cxbsHot ? HotLightColor() : state == cxbsPressed ? PressedLightColor() : clWindow;
        break;
    case lfOffice11:
        map[1] = map[2] = disabled ? dxOffice11Color(53) : active ? dxOffice11Color(42) : clBtnText;
        // Normal and default states use the window colour; the others take the lfOffice11
        // painter's button face for that state.
        body = state == cxbsNormal || state == cxbsDefault ? clWindow
                                                           : TcxOffice11LookAndFeelPainter::Instance()->ButtonFaceColor(state);
        break;
    }
    // For these two kinds, codes 3 and 4 take the body colour, so only the outer ring stands out.
    if (kind == lfUltraFlat || kind == lfOffice11) map[3] = map[4] = body;
    map[5] = body;
    // Unchecked glyphs paint the dot in the body colour, so it vanishes.
    if (checked)
        map[6] = disabled ? (kind == lfOffice11 ? dxOffice11Color(53) : clBtnShadow) : clWindowText;
    else
        map[6] = body;
    return map;
}

}  // namespace

void TcxRadioButtonImageList::Prepare()
{
    // The images are built once; Reset clears them to force a rebuild.
    if (!m_images.empty()) return;
    const int w = m_glyphSize.cx, h = m_glyphSize.cy;
    // The 128 slots cover states cxbsNormal to cxbsDisabled, checked, four kinds, focused and
    // highlighted. cxbsDefault gets no image of its own because RadioGlyphKey maps it to
    // cxbsNormal.
    m_images.resize(128);
    for (int highlighted = 0; highlighted <= 1; ++highlighted)
        for (int focused = 0; focused <= 1; ++focused)
            for (int kind = 0; kind <= 3; ++kind)
                for (int checked = 0; checked <= 1; ++checked)
                    for (int state = cxbsNormal; state <= cxbsDisabled; ++state) {
                        const auto map = RadioColorMap(TcxLookAndFeelKind(kind), TcxButtonState(state), checked,
                                                       focused, highlighted);
                        std::array<QRgb, 7> rgb{};
                        for (size_t i = 0; i < map.size(); ++i) rgb[i] = ColorToQRgb(map[i]);
                        QImage image(w, h, QImage::Format_ARGB32);
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x) {
                                const int code = PatternCode(x, y);
                                // Outside pixels stay fully transparent; the rest are opaque.
                                image.setPixel(x, y, code == pcOutside ? 0u : rgb[size_t(code)] | 0xFF000000u);
                            }
                        m_images[size_t(RadioGlyphKey(TcxLookAndFeelKind(kind), TcxButtonState(state), checked,
                                                      focused, highlighted))] = image;
                    }
}

void TcxRadioButtonImageList::Reset()
{
    // Glyph size and pattern are kept; only the colours are recomputed.
    m_images.clear();
    Prepare();
}

void TcxRadioButtonImageList::Draw(TcxCanvas& canvas, int x, int y, TColor backgroundColor, TcxLookAndFeelKind kind,
                                   TcxButtonState state, bool checked, bool highlighted, bool focused)
{
    // Builds the images on the first draw.
    Prepare();
    const QImage& image = m_images[size_t(RadioGlyphKey(kind, state, checked, focused, highlighted))];
    const TSize size = m_glyphSize;
    // clDefault leaves the background as it is.
    if (backgroundColor != clDefault)
        canvas.FillRectangleWithColor(Bounds(x, y, size.cx, size.cy), backgroundColor);
    // Masked: the pixels outside the circle keep what lies under them.
    AlphaDraw(*canvas.DeviceContext(), Bounds(x, y, size.cx, size.cy), image, {0, 0, size.cx, size.cy});
}

TcxRadioButtonImageList* SharedRadioButtonImages()
{
    PainterResources& r = Resources();
    // Null outside the alive span. The glyph set itself is made on the first request, so no glyph
    // work happens until a radio button is drawn.
    if (!r.alive) return nullptr;
    if (!r.radioImages) r.radioImages = std::make_unique<TcxRadioButtonImageList>();
    return r.radioImages.get();
}

// ---- checker brushes, indicators, check-box size --------------------------------------------

void RepaintCheckerBrushes()
{
    PainterResources& r = Resources();
    // The bitmaps are created once and repainted on each call. Slot 0, the normal brush,
    // alternates highlight and face; slot 1, the pressed brush, alternates dark shadow and black.
    for (int i = 0; i < 2; ++i) {
        if (!r.checkers[size_t(i)]) r.checkers[size_t(i)] = std::make_unique<TBitmap>(8, 8, TPixelFormat::pf32bit);
        TBitmap& bitmap = *r.checkers[size_t(i)];
        // Pixels whose x and y differ in parity take odd: (1, 0) is odd, while (0, 0) and (1, 1)
        // are even.
        const TColor odd = i == 0 ? clBtnHighlight : cl3DDkShadow, even = i == 0 ? clBtnFace : clBlack;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) bitmap.Canvas().SetPixel(x, y, (x % 2) != (y % 2) ? odd : even);
    }
}

// Null before initialization and after finalization.
const TBitmap* CheckerBrushBitmap(bool pressed) { return Resources().checkers[pressed ? 1 : 0].get(); }

const QImage* IndicatorImage(TcxIndicatorKind kind)
{
    // Out-of-range kinds and calls outside the alive span give null; a picture that failed to load
    // comes back as an empty image, not null.
    if (kind < ikArrow || kind > ikFilter || !Resources().alive) return nullptr;
    return &Resources().indicators[size_t(kind - 1)];
}

// Set once during initialization; a later change to the metric is not picked up.
TSize SharedCheckBoxSize() { return Resources().checkBoxSize; }

TUnitInitialization cxLookAndFeelPaintersUnit()
{
    return {"cxLookAndFeelPainters",
            [] {
                InitializePainterResources();
                PainterResources& r = Resources();
                r.registry = std::make_unique<TcxExtendedStylePainters>();
                LoadIndicatorImages(r.indicators);
                RepaintCheckerBrushes();
                r.paletteNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>(true);
                // Checks radioImages because the glyph set may not have been created yet.
                r.paletteNotifier->OnColorsChanged = [](TcxSystemPaletteChangedNotifier*) {
                    // The glyphs follow the new system colours.
                    if (Resources().radioImages) Resources().radioImages->Reset();
                };
                r.checkBoxSize = SystemCheckCellSize();
                // Set last, so the accessors hand out nothing until every resource above exists.
                r.alive = true;
            },
            [] {
                PainterResources& r = Resources();
                // Cleared first, so the null-returning accessors stop handing out resources before
                // they go. The notifier is released next, so no palette callback arrives during
                // teardown.
                r.alive = false;
                r.paletteNotifier.reset();
                for (auto& checker : r.checkers) checker.reset();
                for (QImage& image : r.indicators) image = QImage();
                r.radioImages.reset();
                r.registry.reset();
            }};
}

}  // namespace cx
