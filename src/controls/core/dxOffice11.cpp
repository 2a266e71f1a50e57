/*
 * Builds the Office 11 colour set: 79 numbered colours chosen either from a fixed table per
 * detected theme colour scheme or, without one, from system colours, plus brushes and recoloured
 * glyph bitmaps. Colour rules may refer to other numbers, resolved through a memoising evaluator.
 * A single shared state holds the set, the detected scheme, whether colours were computed and a
 * user count. Colours are computed lazily by Office11Colors, while brushes and bitmaps exist only
 * between the first AcquireOffice11ColorSet and the matching last ReleaseOffice11ColorSet. The
 * file also draws two-colour gradients and the size-grip dot triangle.
 */
#include "controls/core/dxOffice11.h"

#include "controls/core/dxThemeManager.h"
#include "platform/SysUtils.h"

#include <QFileInfo>
#include <QtGlobal>

#include <algorithm>
#include <functional>

// The library's pictures are compiled into its static library; registered before first use.
static void InitializeGlyphResources() { Q_INIT_RESOURCE(cx_core); }

namespace cx {

using namespace platform;

// ---- mixing ---------------------------------------------------------------------------------

TColor NearestScreenColor(TColor color) { return ColorToRGB(color); }

// `percent` is the weight of `a`: a channel of 200 in a and 100 in b at 20 gives 100·80/100 +
// 200·20/100 = 80 + 40 = 120. Sums above 255 are capped.
TColor MixColors(TColor a, TColor b, int percent)
{
    const TColor ra = ColorToRGB(a), rb = ColorToRGB(b);
    const auto mix = [&](int ca, int cb) { return std::min(255, MulDiv(cb, 100 - percent, 100) + MulDiv(ca, percent, 100)); };
    return NearestScreenColor(RGB(std::uint8_t(mix(GetRValue(ra), GetRValue(rb))), std::uint8_t(mix(GetGValue(ra), GetGValue(rb))),
                                  std::uint8_t(mix(GetBValue(ra), GetBValue(rb)))));
}

// Weights may be negative and need not total 100; each channel sum is clamped to 0..255. With face
// 200, highlight 100, window 100 and weights (-15, 29, 86): -30 + 29 + 86 = 85. A black or white
// face yields the highlight colour unchanged.
TColor SystemBlendColor(int facePercent, int highlightPercent, int windowPercent)
{
    const TColor face = ColorToRGB(clBtnFace), highlight = ColorToRGB(clHighlight), window = ColorToRGB(clWindow);
    if (face == clBlack || face == clWhite) return highlight;
    const auto blend = [&](int f, int h, int w) {
        return std::uint8_t(std::clamp(MulDiv(f, facePercent, 100) + MulDiv(h, highlightPercent, 100) + MulDiv(w, windowPercent, 100), 0, 255));
    };
    return RGB(blend(GetRValue(face), GetRValue(highlight), GetRValue(window)),
               blend(GetGValue(face), GetGValue(highlight), GetGValue(window)),
               blend(GetBValue(face), GetBValue(highlight), GetBValue(window)));
}

// The start shade maps each channel 0..255 onto 128..255 (0 → 128, 255 → 255); the end shade maps
// it onto 4..255 (0 → 4, 255 → 255).
TColor CaptionShadeColor(bool start)
{
    const TColor face = ColorToRGB(clBtnFace);
    const auto shade = [&](int c) { return std::uint8_t(start ? c * 127 / 255 + 128 : c + 4 - c * 4 / 255); };
    return NearestScreenColor(RGB(shade(GetRValue(face)), shade(GetGValue(face)), shade(GetBValue(face))));
}

TColor ScaleColor(TColor color, int percent)
{
    const TColor c = ColorToRGB(color);
    // The product is truncated and clamped, so a channel of 200 at 150 percent gives 255.
    const auto scale = [&](int v) { return std::uint8_t(std::clamp(int(v * percent / 100.0), 0, 255)); };
    return RGB(scale(GetRValue(c)), scale(GetGValue(c)), scale(GetBValue(c)));
}

// ---- the colour set -------------------------------------------------------------------------

namespace {

// Evaluates colours by number, each once, so a colour may copy one numbered before or after it.
class Office11Eval {
public:
    explicit Office11Eval(TOffice11Scheme scheme) : m_scheme(scheme) {}
    // Evaluates row `n` for the scheme on first request and caches it; a rule that calls c(k)
    // recurses into this operator for row k.
    TColor operator()(int n);

private:
    TOffice11Scheme m_scheme;
    // Indexed by colour number 1..79; slot 0 is never used.
    std::array<TColor, 80> m_values{};
    std::array<bool, 80> m_done{};
};

using Rule = TColor (*)(Office11Eval&);
struct Row {
    // Used with the scheme value minus one as the index; `plain` is taken when the scheme is
    // schNone.
    Rule scheme[3];  // blue, olive, silver
    Rule plain;      // without a scheme
};

constexpr TColor Hex(std::uint32_t rgb) { return RGB(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)); }

// Each rule is a capture-free lambda so it converts to the Rule function pointer; `c` is the
// evaluator, used by rules that copy or mix other numbered colours.
#define R(e) [](Office11Eval & c) -> TColor { (void)c; return e; }
const Row kRows[79] = {
    /*  1 */ {{R(Hex(0x9EBEF5)), R(Hex(0xD9D9A7)), R(Hex(0xD7D7E5))}, R(ColorToRGB(clBtnFace))},
    /*  2 */ {{R(Hex(0xC3DAF9)), R(Hex(0xF2F0E4)), R(Hex(0xF3F3F7))}, R(MixColors(ColorToRGB(clBtnFace), ColorToRGB(clWindow), 20))},
    /*  3 */ {{R(Hex(0xDDECFE)), R(Hex(0xF4F7DE)), R(Hex(0xF3F4FA))}, R(MixColors(ColorToRGB(clBtnFace), ColorToRGB(clWindow), 22))},
    /*  4 */ {{R(Hex(0x81A9E2)), R(Hex(0xB7C691)), R(Hex(0x9997B5))}, R(MixColors(ColorToRGB(clBtnFace), ColorToRGB(clWindow), 96))},
    /*  5 */ {{R(Hex(0x75A6F1)), R(Hex(0xB0C28C)), R(Hex(0xB3B2C8))}, R(MixColors(ColorToRGB(clBtnShadow), ColorToRGB(clWindow), 74))},
    /*  6 */ {{R(Hex(0xFFF8D3)), R(Hex(0xFFF8D3)), R(Hex(0xFFF8D3))}, R(NearestScreenColor(SystemBlendColor(-15, 29, 86)))},
    /*  7 */ {{R(Hex(0xFE9552)), R(Hex(0xFE9552)), R(Hex(0xFE9552))}, R(NearestScreenColor(SystemBlendColor(42, 11, 47)))},
    /*  8 */ {{R(Hex(0x003591)), R(Hex(0x60776B)), R(Hex(0x767492))}, R(ColorToRGB(clBtnShadow))},
    /*  9 */ {{R(Hex(0xFFC176)), R(Hex(0xFFC176)), R(Hex(0xFFC176))}, R(c(6))},
    /* 10 */ {{R(Hex(0xFFDD98)), R(Hex(0xFFDD98)), R(Hex(0xFFDD98))}, R(c(7))},
    /* 11 */ {{R(Hex(0x3B619C)), R(Hex(0x608058)), R(Hex(0x7C7C94))}, R(MixColors(ColorToRGB(clBtnFace), ColorToRGB(clWindow), 85))},
    /* 12 */ {{R(Hex(0x7BA4E0)), R(Hex(0xB5C48F)), R(Hex(0x9391B0))}, R(ColorToRGB(clBtnFace))},
    /* 13 */ {{R(MixColors(c(5), c(3), 90)), R(MixColors(c(5), c(3), 90)), R(MixColors(c(5), c(3), 90))}, R(MixColors(c(8), ColorToRGB(clWindow), 50))},
    /* 14 */ {{R(MixColors(c(6), c(3), 90)), R(MixColors(c(6), c(3), 90)), R(MixColors(c(6), c(3), 90))}, R(MixColors(c(9), ColorToRGB(clWindow), 50))},
    /* 15 */ {{R(MixColors(c(7), c(3), 90)), R(MixColors(c(7), c(3), 90)), R(MixColors(c(7), c(3), 90))}, R(MixColors(c(10), ColorToRGB(clWindow), 50))},
    /* 16 */ {{R(MixColors(c(8), c(12), 50)), R(MixColors(c(8), c(12), 50)), R(MixColors(c(8), c(12), 50))}, R(MixColors(c(8), c(12), 50))},
    /* 17 */ {{R(MixColors(c(9), c(12), 50)), R(MixColors(c(9), c(12), 50)), R(MixColors(c(9), c(12), 50))}, R(MixColors(c(9), c(12), 50))},
    /* 18 */ {{R(MixColors(c(10), c(12), 50)), R(MixColors(c(10), c(12), 50)), R(MixColors(c(10), c(12), 50))}, R(MixColors(c(10), c(12), 50))},
    /* 19 */ {{R(Hex(0x274176)), R(Hex(0x515E33)), R(Hex(0x545475))}, R(MixColors(ColorToRGB(clBtnShadow), ColorToRGB(clWindow), 76))},
    /* 20 */ {{R(Hex(0xFFFFFF)), R(Hex(0xFFFFFF)), R(Hex(0xFFFFFF))}, R(ColorToRGB(clWindow))},
    /* 21 */ {{R(Hex(0x6A8CCB)), R(Hex(0x608058)), R(Hex(0x6E6D8F))}, R(MixColors(ColorToRGB(clBtnShadow), ColorToRGB(clWindow), 70))},
    /* 22 */ {{R(Hex(0xF1F9FF)), R(Hex(0xF4F7DE)), R(Hex(0xFFFFFF))}, R(clWhite)},
    /* 23 */ {{R(clBlack), R(clBlack), R(clBlack)}, R(ColorToRGB(clBtnText))},
    /* 24 */ {{R(clWhite), R(clWhite), R(clWhite)}, R(ColorToRGB(clWindow))},
    /* 25 */ {{R(Hex(0x2A66C9)), R(Hex(0x74865E)), R(Hex(0x7A7999))}, R(ColorToRGB(clBtnShadow))},
    /* 26 */ {{R(Hex(0xC4DBF9)), R(Hex(0xE1DEAD)), R(Hex(0xDBDAE4))}, R(c(4))},
    /* 27 */ {{R(c(3)), R(c(3)), R(c(3))}, R(c(3))},
    /* 28 */ {{R(c(25)), R(c(25)), R(c(25))}, R(c(25))},
    /* 29 */ {{R(clWhite), R(clWhite), R(clWhite)}, R(ColorToRGB(clBtnHighlight))},
    /* 30 */ {{R(clBlack), R(clBlack), R(clBlack)}, R(ColorToRGB(clBtnText))},
    /* 31 */ {{R(clBlack), R(clBlack), R(clBlack)}, R(ColorToRGB(clBtnText))},
    /* 32 */ {{R(Hex(0xF6F6F6)), R(Hex(0xF4F4EE)), R(Hex(0xFDFAFF))}, R(ColorToRGB(clWindow))},
    /* 33 */ {{R(c(3)), R(c(3)), R(c(3))}, R(c(3))},
    /* 34 */ {{R(c(4)), R(c(4)), R(c(4))}, R(c(4))},
    /* 35 */ {{R(c(3)), R(c(3)), R(c(3))}, R(c(3))},
    /* 36 */ {{R(c(4)), R(c(4)), R(c(4))}, R(c(4))},
    /* 37 */ {{R(MixColors(c(35), clBlack, 92)), R(MixColors(c(35), clBlack, 92)), R(MixColors(c(35), clBlack, 92))}, R(MixColors(c(35), clBlack, 92))},
    /* 38 */ {{R(MixColors(c(36), clBlack, 92)), R(MixColors(c(36), clBlack, 92)), R(MixColors(c(36), clBlack, 92))}, R(MixColors(c(36), clBlack, 92))},
    /* 39 */ {{R(Hex(0x002D96)), R(Hex(0x758D5E)), R(Hex(0x7C7C94))}, R(ColorToRGB(clBtnShadow))},
    /* 40 */ {{R(c(32)), R(c(32)), R(c(32))}, R(c(32))},
    /* 41 */ {{R(Hex(0xFFEEC2)), R(Hex(0xFFEEC2)), R(Hex(0xFFEEC2))}, R(NearestScreenColor(SystemBlendColor(-2, 30, 72)))},
    /* 42 */ {{R(Hex(0x000080)), R(Hex(0x3F5D38)), R(Hex(0x4B4B6F))}, R(ColorToRGB(clHighlight))},
    /* 43 */ {{R(Hex(0xFFF4CC)), R(Hex(0xFFF4CC)), R(Hex(0xFFF4CC))}, R(c(41))},
    /* 44 */ {{R(Hex(0xFFD091)), R(Hex(0xFFD091)), R(Hex(0xFFD091))}, R(c(41))},
    /* 45 */ {{R(Hex(0xFFD38E)), R(Hex(0xFFD38E)), R(Hex(0xFFD38E))}, R(c(49))},
    /* 46 */ {{R(Hex(0xFE914E)), R(Hex(0xFE914E)), R(Hex(0xFE914E))}, R(c(49))},
    /* 47 */ {{R(Hex(0xCBE1FC)), R(Hex(0xD8E3B6)), R(Hex(0xD6D3E7))}, R(c(4))},
    /* 48 */ {{R(Hex(0xFFC06F)), R(Hex(0xFFC06F)), R(Hex(0xFFC06F))}, R(SystemBlendColor(41, 11, 48))},
    /* 49 */ {{R(Hex(0xFE803E)), R(Hex(0xFE803E)), R(Hex(0xFE803E))}, R(NearestScreenColor(SystemBlendColor(14, 44, 40)))},
    /* 50 */ {{R(Hex(0xA9C7F0)), R(Hex(0xC5D49F)), R(Hex(0xC0C0D3))}, R(c(47))},
    /* 51 */ {{R(c(41)), R(c(41)), R(c(41))}, R(c(41))},
    /* 52 */ {{R(Hex(0x000000)), R(Hex(0x000000)), R(Hex(0x000000))}, R(ColorToRGB(clBtnText))},
    /* 53 */ {{R(Hex(0x8D8D8D)), R(Hex(0x8D8D8D)), R(Hex(0x8D8D8D))}, R(ColorToRGB(clGrayText))},
    /* 54 */ {{R(c(39)), R(c(39)), R(c(39))}, R(c(39))},
    /* 55 */ {{R(c(1)), R(c(1)), R(c(1))}, R(c(1))},
    /* 56 */ {{R(c(16)), R(c(16)), R(c(16))}, R(c(16))},
    /* 57 */ {{R(c(29)), R(c(29)), R(c(29))}, R(c(29))},
    /* 58 */ {{R(c(39)), R(c(39)), R(c(39))}, R(c(39))},
    /* 59 */ {{R(Hex(0xBEDAFB)), R(Hex(0xAFBA91)), R(Hex(0xE5E5EB))}, R(ColorToRGB(clBtnFace))},
    /* 60 */ {{R(Hex(0xFBE694)), R(Hex(0xFBE694)), R(Hex(0xFBE694))}, R(c(48))},
    /* 61 */ {{R(Hex(0x002D96)), R(Hex(0x608058)), R(Hex(0x7C7C94))}, R(c(39))},
    /* 62 */ {{R(Hex(0xC4DAFA)), R(Hex(0xF2F1E4)), R(Hex(0xF3F3F7))}, R(c(1))},
    /* 63 */ {{R(Hex(0xFDEEC9)), R(Hex(0xFDEEC9)), R(Hex(0xFDEEC9))}, R(ColorToRGB(clBtnFace))},
    /* 64 */ {{R(Hex(0x3768B9)), R(Hex(0x738954)), R(Hex(0x706F91))}, R(ColorToRGB(clBtnShadow))},
    /* 65 */ {{R(c(12)), R(c(12)), R(c(12))}, R(ColorToRGB(clBtnShadow))},
    /* 66 */ {{R(Hex(0x002D96)), R(Hex(0x758D5E)), R(Hex(0x7C7C94))}, R(NearestScreenColor(ColorToRGB(clBtnShadow)))},
    /* 67 */ {{R(Hex(0xD3E5FB)), R(Hex(0xF2F5DB)), R(Hex(0xF0F1F8))}, R(CaptionShadeColor(true))},
    /* 68 */ {{R(Hex(0x88AEE4)), R(Hex(0xBCC997)), R(Hex(0xA09EBA))}, R(CaptionShadeColor(false))},
    /* 69 */ {{R(Hex(0xFFFFDC)), R(Hex(0xFFFFDC)), R(Hex(0xFFFFDC))}, R(c(43))},
    /* 70 */ {{R(Hex(0xF7C05B)), R(Hex(0xF7C05B)), R(Hex(0xF7C05B))}, R(c(44))},
    /* 71 */ {{R(Hex(0xFBE694)), R(Hex(0xFBE694)), R(Hex(0xFBE694))}, R(c(48))},
    /* 72 */ {{R(Hex(0xEE9515)), R(Hex(0xEE9515)), R(Hex(0xEE9515))}, R(c(71))},
    /* 73 */ {{R(Hex(0xE87F08)), R(Hex(0xE87F08)), R(Hex(0xE87F08))}, R(c(49))},
    /* 74 */ {{R(Hex(0xF7DA7C)), R(Hex(0xF7DA7C)), R(Hex(0xF7DA7C))}, R(c(73))},
    /* 75 */ {{R(Hex(0x5987D6)), R(Hex(0xAFC082)), R(Hex(0xA8A7BF))}, R(c(66))},
    /* 76 */ {{R(Hex(0x033893)), R(Hex(0x637A44)), R(Hex(0x706F91))}, R(c(66))},
    /* 77 */ {{R(Hex(0xFFFFFF)), R(Hex(0xFFFFFF)), R(Hex(0xFFFFFF))}, R(ColorToRGB(clHighlightText))},
    /* 78 */ {{R(c(75)), R(c(75)), R(c(75))}, R(NearestScreenColor(ColorToRGB(clBtnFace)))},
    /* 79 */ {{R(c(76)), R(c(76)), R(c(76))}, R(c(66))},

};
#undef R

TColor Office11Eval::operator()(int n)
{
    if (!m_done[size_t(n)]) {
        // Table rows start at colour 1, hence n - 1.
        const Row& row = kRows[n - 1];
        m_values[size_t(n)] = m_scheme == schNone ? row.plain(*this) : row.scheme[m_scheme - 1](*this);
        m_done[size_t(n)] = true;
    }
    return m_values[size_t(n)];
}

struct Office11State {
    TdxOffice11ColorSet set;
    TOffice11Scheme scheme = schNone;
    bool computed = false;
    int users = 0;
};

Office11State& State()
{
    static Office11State state;
    return state;
}

void Compute()
{
    Office11State& s = State();
    s.scheme = DetectOffice11Scheme();
    Office11Eval eval(SchemeColorsInUse() ? s.scheme : schNone);
    // Every number is assigned in order, but a rule such as row 13 (mixing 5 and 3) may already
    // have evaluated later or earlier rows through the cache.
    for (int n = 1; n <= 79; ++n) s.set.Colors[size_t(n)] = eval(n);
    // Copies that hold whatever the colours they follow became.
    const std::pair<int, int> copies[] = {{27, 3}, {28, 25}, {33, 3}, {34, 4}, {35, 3}, {36, 4}, {40, 32},
                                          {51, 41}, {54, 39}, {55, 1}, {56, 16}, {57, 29}, {58, 39}};
    for (const auto& [to, from] : copies) s.set.Colors[size_t(to)] = s.set.Colors[size_t(from)];
    // Recomputed after the copies so that 37 and 38 darken whatever 35 and 36 now hold.
    s.set.Colors[37] = MixColors(s.set.Colors[35], clBlack, 92);
    s.set.Colors[38] = MixColors(s.set.Colors[36], clBlack, 92);
    static constexpr int kSettings[] = {75, 41, 125, 40};
    // The setting value is picked from this table by the scheme in use, or by schNone when scheme
    // colours are off.
    s.set.Setting = kSettings[SchemeColorsInUse() ? s.scheme : schNone];
    s.computed = true;
}

}  // namespace

TOffice11Scheme DetectOffice11Scheme()
{
    if (!AreThemesUsable()) return schNone;
    QString file, color, size;
    if (!GetCurrentThemeName(file, color, size)) return schNone;
    // Any theme file counts on the current platform generation; only the colour name decides.
    const QString name = color.left(1024).toUpper();
    // The comparison is on the upper-cased name, so any letter case matches; names other than
    // these three give schNone.
    if (name == QLatin1String("NORMALCOLOR")) return schNormalColor;
    if (name == QLatin1String("HOMESTEAD")) return schHomestead;
    if (name == QLatin1String("METALLIC")) return schMetallic;
    return schNone;
}

// Themes must be usable and a known colour scheme detected; otherwise Compute falls back to the
// plain rules.
bool SchemeColorsInUse() { return AreThemesUsable() && DetectOffice11Scheme() != schNone; }
TOffice11Scheme CurrentOffice11Scheme() { return State().scheme; }

const TdxOffice11ColorSet& Office11Colors()
{
    // Computes colours only; brushes and bitmaps are not created here.
    if (!State().computed) Compute();
    return State().set;
}

// Numbers outside 1..79 give clNone rather than indexing the set.
TColor dxOffice11Color(int n) { return n >= 1 && n <= 79 ? Office11Colors()[n] : clNone; }

void RecolorSubmenuExpandGlyph(TBitmap& bitmap, TColor color3, TColor color4)
{
    if (bitmap.Empty()) return;
    TCanvas& canvas = bitmap.Canvas();
    // The top-left pixel is taken as the background; it and pure black pixels are left as they
    // are.
    const TColor ground = canvas.Pixel(0, 0);
    const auto shaded = [&](TColor c) { return c != ground && c != clBlack; };
    int smallest = 255, largest = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (const TColor c = canvas.Pixel(x, y); shaded(c)) {
                // Only the red channel is measured, so the glyph's shading is assumed to be grey.
                smallest = std::min<int>(smallest, GetRValue(c));
                largest = std::max<int>(largest, GetRValue(c));
            }
    const TColor c3 = ColorToRGB(color3), c4 = ColorToRGB(color4);
    // When both colours are equal the ramp runs from black to c3, or from white when c3 is itself
    // black, so the shading stays visible.
    const TColor other = c3 != c4 ? c4 : (c3 != clBlack ? clBlack : clWhite);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (const TColor c = canvas.Pixel(x, y); shaded(c)) {
                // One shade only has no range to spread over: it takes the second colour.
                const int p = largest > smallest ? MulDiv(GetRValue(c) - smallest, 100, largest - smallest) : 0;
                // p is the weight of c3: with reds from 100 to 200, a pixel of red 150 gets p =
                // 50, an even mix; the darkest shaded pixel becomes `other`, the lightest c3.
                canvas.SetPixel(x, y, MixColors(c3, other, p));
            }
}

namespace {

std::unique_ptr<TBitmap> ResourceBitmap(const char* name)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromResourceName(name);
    return bitmap;
}

void MakeBitmaps()
{
    // The compiled-in resources must be registered before the bitmaps are loaded by name.
    InitializeGlyphResources();
    TdxOffice11ColorSet& set = State().set;
    set.SubmenuExpandBitmap = ResourceBitmap("DXSUBMENUEXPAND");
    // Uses colours 3 and 4, so Compute must run before this.
    RecolorSubmenuExpandGlyph(*set.SubmenuExpandBitmap, set.Colors[3], set.Colors[4]);
    set.ExpandButtonMinusBitmap = ResourceBitmap("DXEXPANDBUTTON_MINUS");
    set.ExpandButtonPlusBitmap = ResourceBitmap("DXEXPANDBUTTON_PLUS");
    // Only the numbers in kOffice11BrushColors get a brush; other entries stay null, which
    // DrawSizeGripDots allows for.
    for (const int n : kOffice11BrushColors) {
        auto brush = std::make_unique<TBrush>();
        brush->SetColor(set.Colors[size_t(n)]);
        set.Brushes[size_t(n)] = std::move(brush);
    }
}

void FreeBitmaps()
{
    TdxOffice11ColorSet& set = State().set;
    set.SubmenuExpandBitmap.reset();
    set.ExpandButtonMinusBitmap.reset();
    set.ExpandButtonPlusBitmap.reset();
    for (auto& brush : set.Brushes) brush.reset();
}

}  // namespace

void AcquireOffice11ColorSet()
{
    // Only the first user computes the set and creates the bitmaps; later calls just count.
    if (State().users++ > 0) return;
    Compute();
    MakeBitmaps();
}

void ReleaseOffice11ColorSet()
{
    // Extra releases at zero are ignored; the last release frees brushes and bitmaps but keeps the
    // computed colours.
    if (State().users > 0 && --State().users == 0) FreeBitmaps();
}

int Office11ColorSetUsers() { return State().users; }

void RecomputeOffice11Colors()
{
    Compute();
    // Bitmaps and brushes are rebuilt only while someone holds the set, so they follow the new
    // colours.
    if (State().users > 0) MakeBitmaps();
}

// ---- gradient and size grip -----------------------------------------------------------------

void FillRectSolid(TDeviceContext& dc, const TRect& rect, TColor color) { dc.FillRect(rect, color); }

void FillGradientRectangle(TDeviceContext& dc, const TRect& rect, TColor color1, TColor color2, bool horizontal)
{
    const TColor c1 = ColorToRGB(color1), c2 = ColorToRGB(color2);
    if (c1 == c2) {
        FillRectSolid(dc, rect, c1);
        return;
    }
    const int extent = horizontal ? rect.Width() : rect.Height();
    if (extent <= 0) return;
    // At most 256 bands: 512 pixels give 256 bands of 2 pixels, while 100 pixels give 100 bands of
    // 1.
    const int steps = std::min(extent, 256);
    const int nearEdge = horizontal ? rect.Left : rect.Top;
    int start = nearEdge;
    for (int i = 0; i < steps; ++i) {
        // Band edges are spread with MulDiv over the whole extent, so uneven widths still end
        // exactly at the far edge.
        const int farEdge = nearEdge + MulDiv(i + 1, extent, steps);
        // A one-step gradient has no second colour to reach: it is the first colour.
        const auto channel = [&](int a, int b) { return std::uint8_t(steps > 1 ? a + MulDiv(i, b - a, steps - 1) : a); };
        const TColor band = RGB(channel(GetRValue(c1), GetRValue(c2)), channel(GetGValue(c1), GetGValue(c2)),
                                channel(GetBValue(c1), GetBValue(c2)));
        const TRect r = horizontal ? TRect{start, rect.Top, farEdge, rect.Bottom} : TRect{rect.Left, start, rect.Right, farEdge};
        if (!r.IsEmpty()) FillRectSolid(dc, r, band);
        start = farEdge;
        // Stops once the far edge is reached, so no band is drawn past the rectangle.
        if (farEdge >= nearEdge + extent) break;
    }
}

void DrawSizeGripDots(TDeviceContext& dc, const TRect& rect, TColor color1, TColor color2)
{
    // The default colours are those of the set's size-grip brushes.
    const auto byDefault = [](TColor color, int n) {
        if (color != clDefault) return color;
        const TBrush* brush = Office11Colors().Brush(n);
        return brush ? brush->Color() : Office11Colors()[n];
    };
    const TColor dark = byDefault(color1, 19), light = byDefault(color2, 20);
    // A 12 x 3 strip at the bottom-right; each pass moves its left edge 4 in and its top 4 up, so
    // rows hold 3, 2 and 1 dots and form a triangle.
    TRect strip{rect.Right - 12, rect.Bottom - 3, rect.Right, rect.Bottom};
    for (int row = 0; row < 3; ++row) {
        const int width = strip.Width();
        // For the widths of 12, 8 and 4 used here the remainder is 0 and dots start at the strip's
        // left edge.
        const int shift = width % 4 < 2 ? width % 4 : (width % 4) / 2;
        for (int x = strip.Left + shift; x + 4 <= strip.Right; x += 4) {
            const TRect dot{x, strip.Top, x + 2, strip.Top + 2};
            // The light dot, offset by one pixel, is drawn first so the dark dot covers all but
            // its lower-right edge.
            FillRectSolid(dc, OffsetRect(dot, 1, 1), light);
            FillRectSolid(dc, dot, dark);
        }
        strip.Left += 4;
        strip.Offset(0, -4);
    }
}

TUnitInitialization dxOffice11Unit()
{
    return {"dxOffice11", [] {},
            [] {
                // Shut-down frees the brushes and bitmaps and resets the count and computed flag,
                // so a later use recomputes from scratch.
                FreeBitmaps();
                State().users = 0;
                State().computed = false;
            }};
}

}  // namespace cx
