// What a text editor's view lays out and paints itself: the text rectangle, the engine flags,
// the baseline, the highlighted range and its colours.
#include "EditTestSupport.h"

#include "controls/core/cxDrawTextUtils.h"
#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxTextEdit.h"

#include "platform/Forms.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace edittest;

namespace {

class TextEditViewInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        edit = CreateHeld<TcxTextEdit>(form.get());
        edit->SetBounds(0, 0, 120, 24);
        image = QImage(120, 24, QImage::Format_RGB32);
        image.fill(ColorToQRgb(paintertest::kMarker));
        canvas = std::make_unique<TCanvas>(&image);
        cx = std::make_unique<TcxCanvas>(canvas.get());
    }
    // A view info of the editor's family, calculated over the editor's bounds with `value`.
    std::unique_ptr<TcxCustomTextEditViewInfo> Calculated(const QString& value, int selStart = 0, int selLength = 0,
                                                          bool inPlace = false)
    {
        std::unique_ptr<TcxCustomEditViewData> data = edit->Properties().CreateViewData(&edit->EditStyle(), inPlace);
        auto& textData = static_cast<TcxCustomTextEditViewData&>(*data);
        textData.Edit = edit;
        textData.SelStart = selStart;
        textData.SelLength = selLength;
        std::unique_ptr<TObject> made = edit->Properties().ClassType()->ViewInfoClass()->Create();
        std::unique_ptr<TcxCustomTextEditViewInfo> info(static_cast<TcxCustomTextEditViewInfo*>(made.release()));
        info->Edit = edit;
        data->PrepareViewInfoValue(Variant(value), *info);
        data->Calculate(*cx, {0, 0, 120, 24}, {-1, -1}, 0, 0, *info, false);
        return info;
    }
    int PixelsOf(TColor color, const TRect& inside, bool within) const
    {
        const QRgb wanted = ColorToQRgb(ColorToRGB(color));
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const bool in = x >= inside.Left && x < inside.Right && y >= inside.Top && y < inside.Bottom;
                if (in == within && image.pixel(x, y) == wanted) ++count;
            }
        return count;
    }

    EditUnits units;
    std::unique_ptr<TForm> form;
    TcxTextEdit* edit = nullptr;
    QImage image;
    std::unique_ptr<TCanvas> canvas;
    std::unique_ptr<TcxCanvas> cx;
};

TEST_F(TextEditViewInfoTest, TheFlagsFollowTheAlignments)
{
    struct Row {
        TAlignment horz;
        TcxEditVertAlignment vert;
        unsigned alignment;
    };
    const std::vector<Row> rows = {
        {taLeftJustify, taTopJustify, cxtfAlignLeft | cxtfAlignTop},
        {taRightJustify, taTopJustify, cxtfAlignRight | cxtfAlignTop},
        {taCenter, taVCenter, cxtfAlignHCenter | cxtfAlignVCenter},
        {taLeftJustify, taBottomJustify, cxtfAlignLeft | cxtfAlignBottom},
        {taRightJustify, taVCenter, cxtfAlignRight | cxtfAlignVCenter},
    };
    for (const Row& row : rows) {
        edit->Properties().Alignment().SetHorz(row.horz);
        edit->Properties().Alignment().SetVert(row.vert);
        const auto info = Calculated(QStringLiteral("Diesel"));
        EXPECT_EQ(info->TextFlags, row.alignment | cxtfSingleLine | cxtfPreventLeftExceed | cxtfPreventTopExceed)
            << int(row.horz) << " " << int(row.vert);
    }
}

// The list styles keep a pixel around the text: top and bottom, and on the side it is aligned to;
// in a host's cell the host draws the focus, and no pixel is kept.
TEST_F(TextEditViewInfoTest, TheTextRectangleInEachStyle)
{
    struct Row {
        bool noEdit;
        TAlignment horz;
        TRect margins;  // from the client rectangle
        bool inPlace = false;
    };
    const std::vector<Row> rows = {
        {false, taLeftJustify, {0, 0, 0, 0}},
        {true, taLeftJustify, {1, 1, 0, 1}},
        {true, taRightJustify, {0, 1, 1, 1}},
        {true, taLeftJustify, {0, 0, 0, 0}, true},
    };
    const auto plain = Calculated(QStringLiteral("Super"));
    const auto plainInPlace = Calculated(QStringLiteral("Super"), 0, 0, true);
    for (const Row& row : rows) {
        edit->Properties().SetHideCursor(row.noEdit);
        edit->Properties().Alignment().SetHorz(row.horz);
        const auto info = Calculated(QStringLiteral("Super"), 0, 0, row.inPlace);
        const auto& base = row.inPlace ? plainInPlace : plain;
        EXPECT_EQ(info->TextRect.Left - base->TextRect.Left, row.margins.Left) << row.noEdit << " " << int(row.horz);
        EXPECT_EQ(info->TextRect.Top - base->TextRect.Top, row.margins.Top);
        EXPECT_EQ(base->TextRect.Right - info->TextRect.Right, row.margins.Right);
        EXPECT_EQ(base->TextRect.Bottom - info->TextRect.Bottom, row.margins.Bottom);
        EXPECT_EQ(info->EditingStyle, row.noEdit ? TcxEditEditingStyle::esNoEdit : TcxEditEditingStyle::esEdit);
    }
    EXPECT_TRUE(plain->ClientRect.Contains(plain->TextRect.TopLeft()));
    // The plain editor's text keeps the content's offsets from each side of the client area; a
    // stand-alone editor's offsets differ at top and bottom, a cell's do not.
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "in place " << inPlace);
        const TRect offsets = edit->Properties().CreateViewData(&edit->EditStyle(), inPlace)->ContentParams.Offsets;
        const auto& base = inPlace ? plainInPlace : plain;
        const TRect client = base->ClientRect;
        const TRect inside{client.Left + offsets.Left, client.Top + offsets.Top, client.Right - offsets.Right,
                           client.Bottom - offsets.Bottom};
        EXPECT_EQ(base->TextRect, inside);
        if (!inPlace) {
            EXPECT_NE(offsets.Top, offsets.Bottom);
        }
    }
}

TEST_F(TextEditViewInfoTest, TheBaselineForEachVerticalAlignment)
{
    for (TcxEditVertAlignment vert : {taTopJustify, taVCenter, taBottomJustify}) {
        edit->Properties().Alignment().SetVert(vert);
        const auto info = Calculated(QStringLiteral("Gas"));
        const QFontMetrics metrics(info->Font->ToQFont());
        const TRect r = info->TextRect;
        int expected = r.Top + metrics.ascent() + 1;
        if (vert == taVCenter) expected = r.Top + (r.Height() - metrics.height()) / 2 + metrics.ascent() + 1;
        if (vert == taBottomJustify) expected = r.Bottom - metrics.descent() + 1;
        EXPECT_EQ(info->TextBaseline(), expected) << int(vert);
    }
}

// An editor made shorter than a line of its font still gives its text a whole line, down into its
// bottom offset as far as its client area goes; a cell keeps to its offsets.
TEST_F(TextEditViewInfoTest, AShortEditorsTextKeepsALineOfItsFont)
{
    cx->AssignFont(edit->EditStyle().DisplayFont());
    const int line = cx->HeightOfText("Zg");
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace);
        std::unique_ptr<TcxCustomEditViewData> data = edit->Properties().CreateViewData(&edit->EditStyle(), inPlace);
        data->Edit = edit;
        std::unique_ptr<TObject> made = edit->Properties().ClassType()->ViewInfoClass()->Create();
        auto& info = static_cast<TcxCustomTextEditViewInfo&>(*made);
        info.Edit = edit;
        data->PrepareViewInfoValue(Variant(QStringLiteral("Gas")), info);
        data->Calculate(*cx, {0, 0, 120, line + 2}, {-1, -1}, 0, 0, info, false);
        const TRect offsets = data->ContentParams.Offsets;
        ASSERT_GT(offsets.Bottom, 0);
        if (inPlace)
            EXPECT_EQ(info.TextRect.Bottom, info.ClientRect.Bottom - offsets.Bottom);
        else
            EXPECT_EQ(info.TextRect.Bottom, std::min(info.TextRect.Top + line, info.ClientRect.Bottom));
    }
}

// A host measuring a text editor gets a line of the text in the editor's font (its tallest
// letters and deepest descender) with the content's offsets above and below: as tall as an
// editor of buttons only, inside the same frame.
TEST_F(TextEditViewInfoTest, AMeasuredTextEditorIsALineOfItsFontWithTheContentOffsets)
{
    edit->EditStyle().Font().SetSize(15);
    for (const bool inPlace : {false, true}) {
        for (const char* text : {"", "Diesel", "Ölpreis"}) {
            SCOPED_TRACE(testing::Message() << inPlace << " " << text);
            const Variant value(QString::fromUtf8(text));
            edit->Properties().SetButtonsViewMode(bvsButtonsOnly);
            const TSize line = edit->Properties().EditSizeFor(*cx, &edit->EditStyle(), inPlace, {}, value);
            edit->Properties().SetButtonsViewMode(bvsNormal);
            const TSize size = edit->Properties().EditSizeFor(*cx, &edit->EditStyle(), inPlace, {}, value);
            EXPECT_EQ(size.cy, line.cy);
            cx->AssignFont(edit->EditStyle().DisplayFont());
            if (!inPlace) {
                EXPECT_EQ(size.cy, 2 + 1 + cx->HeightOfText("Zg") + 3 + 2);
            }
            EXPECT_EQ(size.cx - line.cx, cx->WidthOfText(QString::fromUtf8(text) + "Zg"));
        }
    }
}

// A combo box's native border is the read-only one for the styles that take no typing, the
// editable one otherwise; an editor that is no combo box asks for none.
TEST(TextEditNativeBorder, TheModeFollowsTheComboBoxAndItsEditingStyle)
{
    using S = TcxEditEditingStyle;
    const struct {
        bool comboBox;
        S style;
        int mode;
    } cases[] = {{false, S::esFixedList, 0}, {true, S::esEdit, 1}, {true, S::esEditList, 1},
                 {true, S::esFixedList, 2}, {true, S::esNoEdit, 2}};
    for (const auto& c : cases) {
        TcxCustomTextEditViewInfo info;
        info.ComboBoxStyle = c.comboBox;
        info.EditingStyle = c.style;
        EXPECT_EQ(info.NativeBorderMode(), c.mode) << c.comboBox << " " << int(c.style);
    }
}

// The text goes into its rectangle only; the highlighted range shows in its colours, a range that
// starts past the text shows nothing and one running past the end is cut there. A copy a host
// keeps of the view paints the same.
TEST_F(TextEditViewInfoTest, PaintedTextAndItsHighlight)
{
    struct Row {
        int selStart, selLength;
        bool highlighted;
    };
    const std::vector<Row> rows = {{0, 0, false}, {1, 2, true}, {9, 3, false}, {4, 50, true}};
    for (const Row& row : rows) {
        image.fill(ColorToQRgb(paintertest::kMarker));
        auto info = Calculated(QStringLiteral("Kerosene"), row.selStart, row.selLength);
        info->TextColor = clWindowText;
        info->PaintText(*cx);
        EXPECT_GT(PixelsOf(clWindowText, info->TextRect, true) + PixelsOf(info->SelTextColor, info->TextRect, true), 0);
        EXPECT_EQ(PixelsOf(clWindowText, info->TextRect, false), 0) << row.selStart;
        EXPECT_EQ(PixelsOf(info->SelBackgroundColor, info->TextRect, true) > 0, row.highlighted) << row.selStart;
        const QImage painted = image.copy();
        std::unique_ptr<TObject> made = edit->Properties().ClassType()->ViewInfoClass()->Create();
        auto& copy = static_cast<TcxCustomTextEditViewInfo&>(*made);
        copy.CopyFrom(*info);
        image.fill(ColorToQRgb(paintertest::kMarker));
        copy.PaintText(*cx);
        EXPECT_EQ(image, painted) << row.selStart;
    }
    // A range past the end highlights what the range to the end does.
    const auto highlight = [this](int selLength) {
        image.fill(ColorToQRgb(paintertest::kMarker));
        auto info = Calculated(QStringLiteral("Kerosene"), 4, selLength);
        info->TextColor = clWindowText;
        info->PaintText(*cx);
        return PixelsOf(info->SelBackgroundColor, info->TextRect, true);
    };
    EXPECT_EQ(highlight(50), highlight(4));
    // Nothing to paint for an empty text.
    image.fill(ColorToQRgb(paintertest::kMarker));
    auto empty = Calculated(QString());
    empty->TextColor = clBlack;
    empty->PaintText(*cx);
    EXPECT_EQ(PixelsOf(clBlack, {0, 0, 120, 24}, true), 0);
}

// A painted copy (a grid cell, an unfocused editor without its line edit) shows the value's text.
TEST_F(TextEditViewInfoTest, APaintedCopyShowsTheDisplayText)
{
    edit->Properties().SetCharCase(TEditCharCase::ecUpperCase);
    auto info = Calculated(QStringLiteral("unleaded"), 0, 0, true);
    EXPECT_EQ(info->Text, "UNLEADED");
    info->PaintsCopy = true;
    info->TextColor = clBlack;
    // Over a live editor's visible line edit: the copy paints the text all the same, the live
    // editor leaves it to the line edit.
    info->InnerEditVisible = true;
    info->InnerEditShowsText = true;
    info->PaintTo(*cx);
    EXPECT_GT(PixelsOf(clBlack, info->TextRect, true), 0);
    image.fill(ColorToQRgb(paintertest::kMarker));
    info->PaintsCopy = false;
    info->PaintTo(*cx);
    EXPECT_EQ(PixelsOf(clBlack, info->TextRect, true), 0);
}

// A host painting a selected row's cell shows the text in the highlight colours.
TEST_F(TextEditViewInfoTest, ASelectionBarShowsTheTextInTheHighlightColours)
{
    auto info = Calculated(QStringLiteral("Kerosene"), 0, 0, true);
    info->PaintsCopy = true;
    info->TextColor = clBlack;
    info->SelectionBar = true;
    info->PaintTo(*cx);
    EXPECT_GT(PixelsOf(clHighlight, info->TextRect, true), 0);
    EXPECT_GT(PixelsOf(clHighlightText, info->TextRect, true), 0);
    EXPECT_EQ(PixelsOf(clBlack, info->TextRect, true), 0);
}

// A view a host moves paints its text where it moved.
TEST_F(TextEditViewInfoTest, AMovedViewPaintsItsTextWhereItMoved)
{
    const auto inked = [this](int dx, int dy) {
        image.fill(ColorToQRgb(paintertest::kMarker));
        auto info = Calculated(QStringLiteral("Diesel"), 0, 0, true);
        info->PaintsCopy = true;
        info->TextColor = clBlack;
        info->MoveBy(dx, dy);
        info->PaintTo(*cx);
        const QRgb black = ColorToQRgb(clBlack);
        TRect box{image.width(), image.height(), 0, 0};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == black)
                    box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
        return box;
    };
    const TRect still = inked(0, 0);
    ASSERT_FALSE(still.IsEmpty());
    EXPECT_EQ(inked(7, 2), OffsetRect(still, 7, 2));
}

// A text cut short by the editor's width is its own hint over the text, and the hint's rectangle is
// where the view is painted: a host painting the editor in a cell away from its corner gets it there,
// whether it asks for the hint with its rectangle or for the text alone.
TEST_F(TextEditViewInfoTest, ACutTextIsItsHintOverTheTextWhereverTheViewIsPainted)
{
    const QString longText = QStringLiteral("Diesel premium ultra low sulphur grade");
    edit->SetText(longText);
    for (const TPoint origin : {TPoint{0, 0}, TPoint{30, 40}}) {
        SCOPED_TRACE(testing::Message() << origin.X << "," << origin.Y);
        auto info = Calculated(longText, 0, 0, true);
        info->Origin = origin;
        const TRect text = info->TextRect;
        const TPoint inside{(text.Left + text.Right) / 2 + origin.X, (text.Top + text.Bottom) / 2 + origin.Y};
        QString hint;
        TRect rect;
        ASSERT_TRUE(info->HintAt(inside, hint, rect));
        EXPECT_EQ(hint, longText);
        EXPECT_EQ(rect, OffsetRect(text, origin.X, origin.Y));
        EXPECT_TRUE(rect.Contains(inside));
        // A host asking only for the text gets the same hint at the same point.
        EXPECT_EQ(info->HintTextAt(inside).toStdString(), longText.toStdString());
    }
}

// A fixed list shows its text in the view, not in a line edit: its hint is the text of the view,
// whatever the editor holds.
TEST_F(TextEditViewInfoTest, AFixedListsHintIsTheTextItsViewShows)
{
    auto* combo = CreateHeld<TcxComboBox>(form.get());
    combo->SetBounds(0, 0, 120, 24);
    combo->Properties().SetDropDownListStyle(lsFixedList);
    const QString longText = QStringLiteral("Diesel premium ultra low sulphur grade");
    std::unique_ptr<TcxCustomEditViewData> data = combo->Properties().CreateViewData(&combo->EditStyle(), false);
    data->Edit = combo;
    std::unique_ptr<TObject> made = combo->Properties().ClassType()->ViewInfoClass()->Create();
    std::unique_ptr<TcxCustomTextEditViewInfo> info(static_cast<TcxCustomTextEditViewInfo*>(made.release()));
    info->Edit = combo;
    data->PrepareViewInfoValue(Variant(longText), *info);
    data->Calculate(*cx, {0, 0, 120, 24}, {-1, -1}, 0, 0, *info, false);
    ASSERT_FALSE(info->InnerEditShowsText);
    const TRect text = info->TextRect;
    QString hint;
    TRect rect;
    ASSERT_TRUE(info->HintAt({(text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2}, hint, rect));
    EXPECT_EQ(hint, longText);
    EXPECT_NE(combo->Text(), longText);
    delete combo;
}

TEST_F(TextEditViewInfoTest, HighlightColours)
{
    struct Row {
        TColor text, background;        // assigned in the view data; clDefault: not
        TColor styleColor;
        TColor shownText, shownBackground;
    };
    const TColor red = RGB(255, 0, 0);
    const std::vector<Row> rows = {
        {clDefault, clDefault, clWindow, clHighlightText, clHighlight},
        {clDefault, clDefault, clHighlight, TColor(0), TColor(0xFFFFFF)},
        {red, clDefault, clWindow, red, TColor(ColorToRGB(red) ^ 0xFFFFFF)},
        {clDefault, red, clWindow, TColor(ColorToRGB(red) ^ 0xFFFFFF), red},
        {clBlack, red, clWindow, clBlack, red},
    };
    for (const Row& row : rows) {
        edit->EditStyle().SetColor(row.styleColor);
        std::unique_ptr<TcxCustomEditViewData> data = edit->Properties().CreateViewData(&edit->EditStyle(), false);
        auto& textData = static_cast<TcxCustomTextEditViewData&>(*data);
        textData.SelStart = 0;
        textData.SelLength = 2;
        textData.SelTextColor = row.text;
        textData.SelBackgroundColor = row.background;
        TcxCustomTextEditViewInfo info;
        data->PrepareViewInfoValue(Variant(QStringLiteral("abc")), info);
        EXPECT_EQ(info.SelTextColor, row.shownText) << int(row.text) << " " << int(row.background);
        EXPECT_EQ(info.SelBackgroundColor, row.shownBackground);
    }
}

}  // namespace
