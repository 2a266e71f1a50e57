// The Office-2003 colour set: 79 colours taken from the blue, olive or silver scheme when such a
// visual style is active, derived from the system colours otherwise; colour mixing, the banded
// two-colour gradient and the dotted size grip.
#pragma once

#include "platform/Graphics.h"
#include "platform/UnitInit.h"

#include <array>
#include <memory>

namespace cx {

using platform::TColor;
using platform::TRect;

enum TOffice11Scheme { schNone = 0, schNormalColor = 1, schHomestead = 2, schMetallic = 3 };

struct TdxOffice11ColorSet {
    std::array<TColor, 80> Colors{};  // numbered 1 to 79; 0 unused
    int Setting = 75;
    TColor ExpandButtonColor1 = platform::RGB(158, 174, 191);
    TColor ExpandButtonColor2 = platform::RGB(46, 70, 95);
    // Made by the first user and by every recomputation while there are users, freed by the last
    // user: "DXSUBMENUEXPAND" recoloured, "DXEXPANDBUTTON_MINUS" and "DXEXPANDBUTTON_PLUS" as they are.
    std::unique_ptr<platform::TBitmap> SubmenuExpandBitmap;
    std::unique_ptr<platform::TBitmap> ExpandButtonMinusBitmap;
    std::unique_ptr<platform::TBitmap> ExpandButtonPlusBitmap;
    // Solid brushes of colours 19, 20 (the size grip's dark and light), 21, 22, 32, 39, 41, 42, 47, 48, 49,
    // 50 and 56, made and freed with the bitmaps; none for the other numbers.
    std::array<std::unique_ptr<platform::TBrush>, 80> Brushes;
    TColor operator[](int n) const { return Colors[size_t(n)]; }
    // The brush of colour n while the set has users; nullptr otherwise.
    const platform::TBrush* Brush(int n) const { return n > 0 && n < 80 ? Brushes[size_t(n)].get() : nullptr; }
};

// The colour numbers that have a brush in the set.
inline constexpr std::array<int, 13> kOffice11BrushColors = {19, 20, 21, 22, 32, 39, 41, 42, 47, 48, 49, 50, 56};

// The set as last computed (computed on first need).
const TdxOffice11ColorSet& Office11Colors();
TColor dxOffice11Color(int n);

// The first user computes the set; every acquire counts one user.
void AcquireOffice11ColorSet();
void ReleaseOffice11ColorSet();
int Office11ColorSetUsers();
void RecomputeOffice11Colors();

// The top-left pixel's colour is the ground. Every other pixel that is neither ground nor black
// becomes MixColors(color3, c, p), p running from 0 at the smallest red value to 100 at the largest;
// c is color4, or, when the two are equal, black (white when color3 is black).
void RecolorSubmenuExpandGlyph(platform::TBitmap& bitmap, TColor color3, TColor color4);

TOffice11Scheme DetectOffice11Scheme();
bool SchemeColorsInUse();
TOffice11Scheme CurrentOffice11Scheme();  // found by the last computation

// Per channel b * (100 - p) / 100 + a * p / 100 (each rounded), capped at 255; system colours resolved first.
TColor MixColors(TColor a, TColor b, int percent);
// Button face, highlight and window colours weighted per channel, clamped; the highlight colour
// when the button face is pure black or white. Percentages may be negative.
TColor SystemBlendColor(int facePercent, int highlightPercent, int windowPercent);
TColor CaptionShadeColor(bool start);
TColor ScaleColor(TColor color, int percent);  // each channel times percent / 100, truncated
TColor NearestScreenColor(TColor color);       // screens here hold every colour

// Bands of at most 256 steps from colour 1 to colour 2, left to right or top to bottom.
void FillGradientRectangle(platform::TDeviceContext& dc, const TRect& rect, TColor color1, TColor color2,
                           bool horizontal);
void FillRectSolid(platform::TDeviceContext& dc, const TRect& rect, TColor color);
// A triangle of 3, 2 and 1 dots in the bottom-right corner; clDefault takes the set's colours 19 and 20.
void DrawSizeGripDots(platform::TDeviceContext& dc, const TRect& rect, TColor color1 = platform::clDefault,
                      TColor color2 = platform::clDefault);

platform::TUnitInitialization dxOffice11Unit();

}  // namespace cx
