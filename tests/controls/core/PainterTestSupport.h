// Painting fixture for the painters: a small image under a canvas, the painter units started,
// and a system palette in which every colour a painter uses is distinct, so a pixel map shows
// which colour went where.
#pragma once

#include "controls/core/cxGraphics.h"
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeels.h"
#include "controls/core/dxOffice11.h"
#include "controls/core/dxThemeManager.h"
#include "controls/core/dxUxTheme.h"
#include "platform/UnitInit.h"

#include "PixelMap.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace paintertest {

using namespace cx;
using namespace platform;

// Letters of the test palette (and w white, # black, B blue, N navy, '.' untouched): F face, S shadow, H highlight, D dark shadow, L 3-D light, W window,
// T button text, X window text, h selection, t selection text, G grey text, K window frame.
inline TSystemColorTable TestPalette()
{
    TSystemColorTable t = DefaultSystemColors();
    t[15] = RGB(200, 200, 200);  // clBtnFace
    t[16] = RGB(100, 100, 100);  // clBtnShadow
    t[20] = RGB(250, 250, 250);  // clBtnHighlight
    t[21] = RGB(30, 30, 30);     // cl3DDkShadow
    t[22] = RGB(220, 220, 220);  // cl3DLight
    t[5] = RGB(255, 255, 240);   // clWindow
    t[18] = RGB(10, 0, 0);       // clBtnText
    t[8] = RGB(0, 10, 0);        // clWindowText
    t[13] = RGB(0, 0, 200);      // clHighlight
    t[14] = RGB(240, 255, 255);  // clHighlightText
    t[17] = RGB(150, 150, 150);  // clGrayText
    t[6] = RGB(0, 0, 10);        // clWindowFrame
    return t;
}

inline std::map<TColor, char> TestLegend()
{
    std::map<TColor, char> legend = {{RGB(255, 0, 255), '.'}, {clBlack, '#'}, {clBlue, 'B'}, {clNavy, 'N'}, {clWhite, 'w'}};
    const TSystemColorTable t = TestPalette();
    const std::pair<int, char> letters[] = {{15, 'F'}, {16, 'S'}, {20, 'H'}, {21, 'D'}, {22, 'L'}, {5, 'W'},
                                            {18, 'T'}, {8, 'X'}, {13, 'h'}, {14, 't'}, {17, 'G'}, {6, 'K'}};
    for (const auto& [index, letter] : letters) legend[t[size_t(index)]] = letter;
    return legend;
}

constexpr TColor kMarker = RGB(255, 0, 255);  // the untouched background, '.'

// Rows of a pixel map, each ended by a line break.
inline std::string MapRows(std::initializer_list<const char*> rows)
{
    std::string s;
    for (const char* row : rows) s += std::string(row) + "\n";
    return s;
}

// Visual styles present: every theme class opens and every part draws; what is drawn is recorded
// in `calls`, which the test owns (the backend goes to the units). Parts have no size unless
// `sizes` gives one, and are opaque unless `transparent`.
class RecordingThemeBackend : public TdxThemeBackend {
public:
    struct Call {
        QString themeClass;
        int part;
        int state;
        TRect rect;
    };
    explicit RecordingThemeBackend(std::vector<Call>* sink) : calls(sink) {}

    std::vector<Call>* calls;
    std::vector<QString> opened;
    std::map<std::pair<QString, int>, TSize> sizes;  // (theme class, part) -> true size
    bool transparent = false;

    bool LibraryLoaded() const override { return true; }
    bool IsThemeActive() const override { return true; }
    TdxTheme OpenThemeData(const QString& classList) override
    {
        opened.push_back(classList);
        return TdxTheme(opened.size());
    }
    int CloseThemeData(TdxTheme) override { return 0; }
    bool DrawThemeBackground(TdxTheme theme, TDeviceContext&, int part, int state, const TRect& rect,
                             const TRect*) override
    {
        calls->push_back({opened[size_t(theme - 1)], part, state, rect});
        return true;
    }
    bool GetThemePartSize(TdxTheme theme, TDeviceContext*, int part, int, const TRect*, TdxThemeSize,
                          TSize& size) override
    {
        const auto found = sizes.find({opened[size_t(theme - 1)], part});
        if (found == sizes.end()) return false;
        size = found->second;
        return true;
    }
    bool IsThemeBackgroundPartiallyTransparent(TdxTheme, int, int) override { return transparent; }
    bool DrawThemeParentBackground(TDeviceContext&, const TRect*) override
    {
        ++parentBackgrounds;
        return true;
    }
    int parentBackgrounds = 0;  // what lay behind a control was asked for
};

// Visual styles on under a colour scheme, so that the Office 11 colours are the scheme's own and
// no longer the system colours they fall back to.
class SchemeThemeBackend : public RecordingThemeBackend {
public:
    using RecordingThemeBackend::RecordingThemeBackend;
    bool GetCurrentThemeName(QString& fileName, QString& colorName, QString& sizeName) override
    {
        fileName = QStringLiteral("Scheme.msstyles");
        colorName = QStringLiteral("NormalColor");
        sizeName = QStringLiteral("NormalSize");
        return true;
    }
};

// The (part, state) pairs drawn with one theme class, in order.
inline std::vector<std::pair<int, int>> DrawnParts(const std::vector<RecordingThemeBackend::Call>& calls,
                                                   const QString& themeClass)
{
    std::vector<std::pair<int, int>> result;
    for (const auto& call : calls)
        if (call.themeClass == themeClass) result.emplace_back(call.part, call.state);
    return result;
}

// Starts the units the painters need, in the program's order, with the test palette.
class PainterUnits {
public:
    explicit PainterUnits(std::unique_ptr<TdxThemeBackend> backend = nullptr)
    {
        SetSystemColors(TestPalette());
        SetThemeBackend(std::move(backend));
        m_units = std::make_unique<TUnitInitList>(std::vector<TUnitInitialization>{
            dxUxThemeUnit(), dxThemeManagerUnit(), dxOffice11Unit(), cxLookAndFeelPaintersUnit(), cxLookAndFeelsUnit()});
        m_units->InitializeAll();
        RecomputeOffice11Colors();
    }
    ~PainterUnits()
    {
        m_units.reset();
        SetThemeBackend(nullptr);
        SetSystemColors(DefaultSystemColors());
    }

private:
    std::unique_ptr<TUnitInitList> m_units;
};

class PainterFixture : public ::testing::Test {
protected:
    void Reset(int w, int h)
    {
        image = QImage(w, h, QImage::Format_RGB32);
        image.fill(ColorToQRgb(kMarker));
        canvas = std::make_unique<TCanvas>(&image);
        canvas->Font().SetName("DejaVu Sans");
        cx = std::make_unique<TcxCanvas>(canvas.get());
    }
    void SetUp() override { Reset(12, 12); }
    std::string Map() const { return testsupport::PixelMap(image, TestLegend()); }
    static std::string Rows(std::initializer_list<const char*> rows) { return MapRows(rows); }

    PainterUnits units;
    QImage image;
    std::unique_ptr<TCanvas> canvas;
    std::unique_ptr<TcxCanvas> cx;
};

// The paintings a widget receives: a change that must show on screen paints it again.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

}  // namespace paintertest
