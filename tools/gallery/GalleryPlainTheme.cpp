/*
 * Supplies a theme backend that draws every themed part with flat colours, and a scoped guard that
 * installs it. ScopedPlainTheme's constructor passes a new PlainThemeBackend to SetThemeBackend
 * and then calls ThemeChanged. Its destructor installs no backend and calls ThemeChanged again, so
 * nothing is left installed, whatever was there before. While the backend is installed, each
 * OpenThemeData call records its class list and returns a handle that later size and draw calls
 * map back to that class.
 */
#include "GalleryPlainTheme.h"

#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/dxThemeConsts.h"
#include "controls/core/dxThemeManager.h"

#include <memory>
#include <vector>

using namespace cx;
using namespace platform;

namespace gallery {

namespace {

// Faces by the usual state numbers: 1 normal, 2 hot, 3 pressed, 4 disabled.
TColor FaceOfState(int state)
{
    // The (state - 1) % 4 mapping lets check-box states, which repeat the four faces for each
    // check value, share them. For example, state 6 gives 5 % 4 = 1, the hot face.
    switch ((state - 1) % 4) {
    case 1: return RGB(200, 225, 250);
    case 2: return RGB(150, 190, 235);
    case 3: return RGB(225, 225, 225);
    default: return RGB(240, 240, 240);
    }
}

// Draws four one-pixel strips just inside r, treating Right and Bottom as exclusive, so the lines
// sit at Bottom - 1 and Right - 1.
void Frame(TDeviceContext& dc, const TRect& r, TColor color)
{
    dc.FillRect({r.Left, r.Top, r.Right, r.Top + 1}, color);
    dc.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, color);
    dc.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, color);
    dc.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, color);
}

// A small filled triangle pointing up, down, left or right, centred in the rectangle.
void Arrow(TDeviceContext& dc, const TRect& r, TcxArrowDirection direction, TColor color)
{
    // Draws three rows of widths 7, 5 and 3 around the centre. For adDown they sit at cy - 1, cy
    // and cy + 1, so the tip points down; adUp stacks them the other way, and left and right do
    // the same with columns.
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    for (int i = 0; i < 3; ++i) {
        switch (direction) {
        case adDown: dc.FillRect({cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i}, color); break;
        case adUp: dc.FillRect({cx - 3 + i, cy + 1 - i, cx + 4 - i, cy + 2 - i}, color); break;
        case adRight: dc.FillRect({cx - 1 + i, cy - 3 + i, cx + i, cy + 4 - i}, color); break;
        case adLeft: dc.FillRect({cx + 1 - i, cy - 3 + i, cx + 2 - i, cy + 4 - i}, color); break;
        }
    }
}

class PlainThemeBackend : public TdxThemeBackend {
public:
    bool LibraryLoaded() const override { return true; }
    bool IsThemeActive() const override { return true; }
    TdxTheme OpenThemeData(const QString& classList) override
    {
        // Handles are 1-based positions in m_classes, so m_classes[theme - 1] finds the class.
        // Entries are never removed: a class opened twice gets two handles, and every handle stays
        // usable while the backend lives.
        m_classes.push_back(classList);
        return TdxTheme(m_classes.size());
    }
    int CloseThemeData(TdxTheme) override { return 0; }
    bool GetThemePartSize(TdxTheme theme, TDeviceContext*, int part, int, const TRect*, TdxThemeSize,
                          TSize& size) override
    {
        const QString& kind = m_classes[size_t(theme - 1)];
        if ((kind == "Button" && (part == BP_CHECKBOX || part == BP_RADIOBUTTON)) ||
            (kind == "Window" && part == WP_CLOSEBUTTON)) {
            // Only these three parts report a size; any other class or part returns false and
            // leaves size untouched.
            size = {13, 13};
            return true;
        }
        return false;
    }
    bool DrawThemeBackground(TdxTheme theme, TDeviceContext& dc, int part, int state, const TRect& rect,
                             const TRect*) override
    {
        const QString& kind = m_classes[size_t(theme - 1)];
        // The ink is gray for states 4, 8 and 12, the disabled state of each check block.
        const TColor ink = (state - 1) % 4 == 3 ? RGB(160, 160, 160) : RGB(40, 60, 110);
        if (kind == "ListBox") {  // a frame only
            Frame(dc, rect, ink);
            return true;
        }
        dc.FillRect(rect, FaceOfState(state));
        Frame(dc, rect, ink);
        if (kind == "ComboBox") Arrow(dc, rect, adDown, ink);
        if (kind == "Spin") Arrow(dc, rect, part == SPNP_UP ? adUp : part == SPNP_DOWN ? adDown
                                            : part == SPNP_UPHORZ ? adRight : adLeft, ink);
        if (kind == "Window") {
            // Draws two diagonals using the width for both axes. In a 13 by 13 rect, i runs from 3
            // to 9, giving seven pixels per stroke.
            for (int i = 3; i < rect.Width() - 3; ++i) {
                dc.SetPixel({rect.Left + i, rect.Top + i}, ink);
                dc.SetPixel({rect.Right - 1 - i, rect.Top + i}, ink);
            }
        }
        // Places one-pixel dots every 3 px from the right. In a 17-wide box, i takes the values 2,
        // 5, 8, 11 and 14, giving five dots.
        if (kind == "ScrollBar" && part == SBP_SIZEBOX)
            for (int i = 2; i < rect.Width() - 2; i += 3) dc.FillRect({rect.Right - i - 1, rect.Bottom - 3, rect.Right - i, rect.Bottom - 2}, ink);
        if (kind == "Button" && (part == BP_CHECKBOX || part == BP_RADIOBUTTON)) {
            // States 1 to 4 are unchecked, 5 to 8 checked and 9 to 12 mixed, each block in the
            // face order of FaceOfState.
            const int check = (state - 1) / 4;  // 0 unchecked, 1 checked, 2 mixed
            const TRect inner{rect.Left + 3, rect.Top + 3, rect.Right - 3, rect.Bottom - 3};
            if (check == 1) dc.FillRect(inner, ink);
            // A 13 by 13 box gives a 7 by 7 inner square; Height / 2 is 3, so the bar covers rows
            // inner.Top + 2 and inner.Top + 3.
            if (check == 2) dc.FillRect({inner.Left, inner.Top + inner.Height() / 2 - 1, inner.Right, inner.Top + inner.Height() / 2 + 1}, ink);
        }
        // Any class not matched above still gets its face and frame and reports success.
        return true;
    }

private:
    std::vector<QString> m_classes;
};

}  // namespace

ScopedPlainTheme::ScopedPlainTheme()
{
    SetThemeBackend(std::make_unique<PlainThemeBackend>());
    // ThemeChanged is called after the swap, so it runs with the new backend already in place.
    ThemeChanged();
}

ScopedPlainTheme::~ScopedPlainTheme()
{
    SetThemeBackend(nullptr);
    ThemeChanged();
}

}  // namespace gallery
