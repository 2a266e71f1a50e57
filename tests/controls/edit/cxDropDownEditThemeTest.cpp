// Drop-down editors drawn with visual styles: what the buttons and the read-only combo box ask the
// theme for, and that without a theme they draw as before.
#include "controls/edit/cxButtonEdit.h"
#include "controls/edit/cxComboBox.h"

#include "EditTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace edittest;
using paintertest::DrawnParts;
using paintertest::RecordingThemeBackend;

namespace {

using Parts = std::vector<std::pair<int, int>>;

TEST(EditButtonTheme, PartFollowsTheComboBoxAndItsSide)
{
    struct Case {
        bool comboBox, inPlace, left;
        int part;
    };
    const Case cases[] = {
        {false, false, false, 1}, {false, true, true, 1},  // a push button wherever it is
        {true, false, false, 6},  {true, false, true, 7},  // a stand-alone combo box's button on its side
        {true, true, false, 1},   {true, true, true, 1},   // in place the plain drop-down button
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditButtonThemePart(c.comboBox, c.inPlace, c.left), c.part)
            << "combo " << c.comboBox << " in place " << c.inPlace << " left " << c.left;
    EXPECT_EQ(EditButtonThemeState(ebsDisabled), 4);
    EXPECT_EQ(EditButtonThemeState(ebsNormal), 1);
    EXPECT_EQ(EditButtonThemeState(ebsPressed), 3);
    EXPECT_EQ(EditButtonThemeState(ebsSelected), 2);
}

// A combo box with two items, calculated and painted without a control.
class ThemedComboView : public EditView<TcxComboBoxProperties, TcxCustomComboBoxViewInfo> {
public:
    explicit ThemedComboView(std::unique_ptr<TdxThemeBackend> backend, bool native = true)
        : EditView(std::move(backend), native, 80, 21)
    {
        properties.SetItems({"one", "two"});
    }
    void Paint(TPoint p, TShiftState shift = 0, bool enabled = true, bool popupOpen = false)
    {
        EditView::Paint(p, shift, enabled, [this, popupOpen](TcxCustomEditViewData& viewData) {
            static_cast<TcxCustomDropDownEditViewData&>(viewData).PopupOpen = popupOpen;
            viewData.InplaceBorderRect = hostBorder;
        });
    }
    TRect hostBorder;  // the extents of the border a host draws round its cell
};

constexpr TPoint kOutside{-1, -1}, kAway{20, 10}, kOverButton{72, 10};

struct ComboThemeCase {
    const char* name;
    TcxEditDropDownListStyle listStyle;
    bool leftButton;
    TPoint p;
    TShiftState shift;
    bool enabled;
    bool popupOpen;
    Parts comboParts;   // asked of the combo box's theme
    Parts buttonParts;  // asked of the button theme
};

const ComboThemeCase kComboThemeCases[] = {
    {"EditableNormal", lsEditList, false, kAway, 0, true, false, {{6, 1}}, {}},
    {"EditableHot", lsEditList, false, kOverButton, 0, true, false, {{6, 2}}, {}},
    {"EditablePressed", lsEditList, false, kOverButton, ssLeft, true, false, {{6, 3}}, {}},
    {"EditableDisabled", lsEditList, false, kOverButton, 0, false, false, {{6, 4}}, {}},
    // A native drop-down button stays pressed while its popup is open.
    {"EditableWithItsPopupOpen", lsEditList, false, kAway, 0, true, true, {{6, 3}}, {}},
    {"ButtonOnTheLeft", lsEditList, true, kAway, 0, true, false, {{7, 1}}, {}},
    // A read-only combo box is one themed button that shows the state; its arrow stays normal.
    {"FixedListNormal", lsFixedList, false, kOutside, 0, true, false, {{6, 1}}, {{1, 1}}},
    // The pointer anywhere over it makes the whole editor hot, the button too.
    {"FixedListHotOverItsText", lsFixedList, false, kAway, 0, true, false, {{6, 1}}, {{1, 2}}},
    {"FixedListHot", lsFixedList, false, kOverButton, 0, true, false, {{6, 1}}, {{1, 2}}},
    {"FixedListWithItsPopupOpen", lsFixedList, false, kAway, 0, true, true, {{6, 1}}, {{1, 3}}},
    {"FixedListDisabled", lsFixedList, false, kAway, 0, false, false, {{6, 4}}, {{1, 4}}},
};

class ComboThemeTest : public ::testing::TestWithParam<ComboThemeCase> {};

TEST_P(ComboThemeTest, AsksThePartAndStateOfEachButtonState)
{
    const ComboThemeCase& c = GetParam();
    std::vector<RecordingThemeBackend::Call> calls;
    ThemedComboView view(std::make_unique<RecordingThemeBackend>(&calls));
    view.properties.SetDropDownListStyle(c.listStyle);
    view.properties.Buttons().ButtonAt(0)->SetLeftAlignment(c.leftButton);
    view.Paint(c.leftButton && c.p == kOverButton ? TPoint{6, 10} : c.p, c.shift, c.enabled, c.popupOpen);
    EXPECT_EQ(DrawnParts(calls, "ComboBox"), c.comboParts);
    EXPECT_EQ(DrawnParts(calls, "Button"), c.buttonParts);
}

INSTANTIATE_TEST_SUITE_P(States, ComboThemeTest, ::testing::ValuesIn(kComboThemeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ComboTheme, TheThemedButtonFillsItsBoundsAndAReadOnlyComboTheWholeEditor)
{
    std::vector<RecordingThemeBackend::Call> calls;
    ThemedComboView view(std::make_unique<RecordingThemeBackend>(&calls));
    view.properties.SetDropDownListStyle(lsFixedList);
    view.Paint(kAway);
    ASSERT_EQ(calls.size(), 2u);
    // The editor's themed button reaches a pixel past the bounds, where a native border would be.
    EXPECT_EQ(calls[0].rect, (TRect{-1, -1, 81, 22}));
    EXPECT_EQ(calls[1].rect, view.viewInfo.Button(0).Bounds);
}

TEST(ComboTheme, InPlaceTheButtonIsThePlainDropDownButton)
{
    std::vector<RecordingThemeBackend::Call> calls;
    ThemedComboView view(std::make_unique<RecordingThemeBackend>(&calls));
    view.inPlace = true;
    view.Paint(kAway);
    EXPECT_EQ(DrawnParts(calls, "ComboBox"), (Parts{{1, 1}}));
}

// A read-only cell's button too: it shows its own state, hot under the pointer.
TEST(ComboTheme, InPlaceAReadOnlyCellsButtonShowsItsOwnState)
{
    std::vector<RecordingThemeBackend::Call> calls;
    ThemedComboView view(std::make_unique<RecordingThemeBackend>(&calls));
    view.properties.SetDropDownListStyle(lsFixedList);
    view.inPlace = true;
    view.Paint(kOverButton);
    EXPECT_EQ(DrawnParts(calls, "ComboBox"), (Parts{{1, 2}}));
}

TEST(ComboTheme, AnEllipsisButtonIsAThemedPushButton)
{
    std::vector<RecordingThemeBackend::Call> calls;
    ThemedComboView view(std::make_unique<RecordingThemeBackend>(&calls));
    view.properties.Buttons().AddButton()->SetKind(bkEllipsis);
    view.Paint(kOverButton);
    EXPECT_EQ(DrawnParts(calls, "Button"), (Parts{{1, 1}, {1, 2}})) << "the drop-down button, then the hot ellipsis";
    EXPECT_TRUE(DrawnParts(calls, "ComboBox").empty()) << "two buttons: neither is a combo box's";
    calls.clear();
    view.properties.Buttons().ButtonAt(1)->SetVisible(false);
    view.Paint(kAway);
    EXPECT_EQ(DrawnParts(calls, "ComboBox"), (Parts{{6, 1}})) << "the ellipsis hidden, one button shows: the combo box's";
}


// A themed push button's content moves a pixel right and down while it is pressed.
TEST(ComboTheme, APressedThemedEllipsisMovesItsDotsAPixel)
{
    const auto dots = [](TShiftState shift) {
        std::vector<RecordingThemeBackend::Call> calls;
        ThemedComboView view(std::make_unique<RecordingThemeBackend>(&calls));
        view.properties.Buttons().AddButton()->SetKind(bkEllipsis);
        view.Paint(kOverButton, shift);
        const TRect b = view.viewInfo.Button(1).Bounds;
        TRect box{b.Right, b.Bottom, b.Left, b.Top};
        for (int y = b.Top; y < b.Bottom; ++y)
            for (int x = b.Left; x < b.Right; ++x)
                if (view.image.pixel(x, y) == ColorToQRgb(clBtnText))
                    box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                           std::max(box.Bottom, y + 1)};
        return box;
    };
    const TRect hot = dots(0);
    ASSERT_FALSE(hot.IsEmpty());
    EXPECT_EQ(dots(ssLeft), OffsetRect(hot, 1, 1));
}

// A theme whose push buttons keep their content off their edges, by margins that differ side to
// side and from state to state.
class MarginedButtonThemeBackend : public RecordingThemeBackend {
public:
    using RecordingThemeBackend::RecordingThemeBackend;
    bool GetThemeBackgroundContentRect(TdxTheme theme, TDeviceContext*, int, int state, const TRect& bounds,
                                       TRect& content) override
    {
        if (opened[size_t(theme - 1)] != "Button") return false;
        content = ContentOf(bounds, state);
        return true;
    }
    static TRect ContentOf(const TRect& b, int state)
    {
        return {b.Left + 4 + 4 * state, b.Top + 4, b.Right - 1, b.Bottom - 1};
    }
};

// What was drawn over a button: the pixels that differ from its top-left corner, which lies in the
// theme's margin.
TRect InkOver(const QImage& image, const TRect& b)
{
    const QRgb corner = image.pixel(b.Left, b.Top);
    TRect box{b.Right, b.Bottom, b.Left, b.Top};
    for (int y = b.Top; y < b.Bottom; ++y)
        for (int x = b.Left; x < b.Right; ++x)
            if (image.pixel(x, y) != corner)
                box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                       std::max(box.Bottom, y + 1)};
    return box;
}

// A themed button's dots, glyph or caption sit within the content bounds the theme gives for the
// button's part and state, whether a host paints the editor or the control paints itself.
TEST(EditButtonTheme, TheContentSitsWithinTheThemesContentBounds)
{
    struct Case {
        const char* name;
        TcxEditButtonKind kind;
        TAlignment alignment;
        bool centred;
    };
    const Case cases[] = {
        {"ellipsis", bkEllipsis, taCenter, true},
        {"glyph", bkGlyph, taCenter, true},
        {"caption", bkText, taLeftJustify, false},
    };
    TBitmap glyph(5, 5);
    glyph.Canvas().Brush().SetColor(clRed);
    glyph.Canvas().FillRect({0, 0, 5, 5});
    glyph.Canvas().SetPixel(0, 4, clLime);  // the glyph's transparent colour
    const auto setUp = [&glyph](TcxEditButton& button, const Case& c) {
        button.SetKind(c.kind);
        button.SetWidth(30);
        button.SetCaption("W");
        button.SetContentAlignment(c.alignment);
        if (c.kind == bkGlyph) button.SetGlyph(&glyph);
    };
    const auto check = [](const QImage& image, const TcxEditButtonViewInfo& button, const Case& c) {
        const TRect content = MarginedButtonThemeBackend::ContentOf(button.Bounds, button.NativeState);
        const TRect ink = InkOver(image, button.Bounds);
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_TRUE(content.Contains(ink.TopLeft()) && ink.Right <= content.Right && ink.Bottom <= content.Bottom)
            << "ink " << ink.Left << "," << ink.Top << "-" << ink.Right << "," << ink.Bottom << " content "
            << content.Left << "," << content.Top << "-" << content.Right << "," << content.Bottom;
        if (c.centred) {
            EXPECT_LE(std::abs((ink.Left - content.Left) - (content.Right - ink.Right)), 1);
            EXPECT_LE(std::abs((ink.Top - content.Top) - (content.Bottom - ink.Bottom)), 1);
        }
    };
    for (const Case& c : cases) {
        for (const TPoint p : {kAway, kOverButton}) {
            SCOPED_TRACE(std::string(c.name) + (p == kAway ? " painted by a host" : " hot, painted by a host"));
            std::vector<RecordingThemeBackend::Call> calls;
            EditView<TcxButtonEditProperties, TcxCustomTextEditViewInfo> view(
                std::make_unique<MarginedButtonThemeBackend>(&calls), true, 80, 21);
            setUp(*view.properties.Buttons().ButtonAt(0), c);
            view.Paint(p);
            ASSERT_EQ(view.viewInfo.ButtonCount(), 1);
            ASSERT_TRUE(view.viewInfo.Button(0).NativeStyle);
            ASSERT_EQ(DrawnParts(calls, "Button").size(), 1u);
            check(view.image, view.viewInfo.Button(0), c);
        }
        SCOPED_TRACE(std::string(c.name) + " painted live");
        std::vector<RecordingThemeBackend::Call> calls;
        EditUnits units{std::make_unique<MarginedButtonThemeBackend>(&calls)};
        auto form = std::make_unique<TForm>();
        form->SetBounds(100, 100, 320, 240);
        auto* edit = CreateHeld<TcxButtonEdit>(form.get());
        edit->SetBounds(10, 10, 150, 21);
        edit->Style().LookAndFeel().SetNativeStyle(true);
        setUp(*edit->Properties().Buttons().ButtonAt(0), c);
        form->Show();
        const QImage image = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(edit->EditViewInfo().Button(0).NativeStyle);
        check(image, edit->EditViewInfo().Button(0), c);
    }
}

// No visual styles: a native look draws exactly what the look without it draws.
TEST(ComboTheme, WithoutAThemeTheNativeLookDrawsAsBefore)
{
    for (TcxEditDropDownListStyle listStyle : {lsEditList, lsFixedList}) {
        ThemedComboView native(nullptr);
        native.properties.SetDropDownListStyle(listStyle);
        native.Paint(kOverButton);
        ThemedComboView plain(nullptr, false);
        plain.properties.SetDropDownListStyle(listStyle);
        plain.Paint(kOverButton);
        EXPECT_FALSE(native.viewInfo.NativeStyle);
        EXPECT_FALSE(native.viewInfo.Button(0).NativeStyle);
        EXPECT_EQ(native.Map(), plain.Map()) << "list style " << int(listStyle);
    }
}

}  // namespace

namespace {

// Where the combo box's button and client area go: only a stand-alone combo box drawn with the
// themes takes its button from the whole bounds and keeps a pixel between client and button.
struct ComboLayoutCase {
    const char* name;
    bool themed, native, inPlace, secondButton;
    int hostBorder;   // each side of the border the host draws round its cell
    int buttonRight;  // of the last button
    int clientGap;    // between the client rectangle and the first button at the right
};

const ComboLayoutCase kComboLayoutCases[] = {
    {"Themed", true, true, false, false, 0, 80, 1},
    // Two buttons are no combo-box button: they stay inside the frame.
    {"ThemedWithTwoButtons", true, true, false, true, 0, 78, 1},
    {"ThemedInPlace", true, true, true, false, 0, 80, 0},
    // In place the button stays inside the border the host draws.
    {"ThemedInPlaceWithinTheHostsBorder", true, true, true, false, 2, 78, 0},
    {"NativeWithoutATheme", false, true, false, false, 0, 78, 0},
    {"NotNative", true, false, false, false, 0, 78, 0},
};

class ComboLayoutTest : public ::testing::TestWithParam<ComboLayoutCase> {};

TEST_P(ComboLayoutTest, PlacesTheButtonAndTheClientArea)
{
    const ComboLayoutCase& c = GetParam();
    std::vector<RecordingThemeBackend::Call> calls;
    ThemedComboView view(c.themed ? std::make_unique<RecordingThemeBackend>(&calls) : nullptr, c.native);
    view.inPlace = c.inPlace;
    view.hostBorder = {c.hostBorder, c.hostBorder, c.hostBorder, c.hostBorder};
    if (c.secondButton) view.properties.Buttons().AddButton()->SetKind(bkEllipsis);
    view.Paint(kAway);
    const int last = view.viewInfo.ButtonCount() - 1;
    EXPECT_EQ(view.viewInfo.Button(last).Bounds.Right, c.buttonRight);
    EXPECT_EQ(view.viewInfo.Button(0).VisibleBounds.Left - view.viewInfo.ClientRect.Right, c.clientGap);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComboLayoutTest, ::testing::ValuesIn(kComboLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The themed edit frame: asked of the edit theme on the whole bounds, the content inside it filled
// with the background colour, two pixels in for an edit and three for an editable combo box.
struct EditFrameCase {
    const char* name;
    TcxEditDropDownListStyle listStyle;
    bool inPlace;
    Parts editParts;
    int contentLeft;  // the first column filled with the background; -1: the frame is not the edit's
};

const EditFrameCase kEditFrameCases[] = {
    {"EditableComboBox", lsEditList, false, {{6, 1}}, 3},
    {"ReadOnlyComboBoxIsAButton", lsFixedList, false, {}, -1},
    {"InPlaceHasNoFrame", lsEditList, true, {}, 0},
};

class EditFrameThemeTest : public ::testing::TestWithParam<EditFrameCase> {};

TEST_P(EditFrameThemeTest, DrawsTheEditThemesFrameAroundTheContent)
{
    const EditFrameCase& c = GetParam();
    std::vector<RecordingThemeBackend::Call> calls;
    ThemedComboView view(std::make_unique<RecordingThemeBackend>(&calls));
    view.inPlace = c.inPlace;
    view.properties.SetDropDownListStyle(c.listStyle);
    view.Paint(kOutside);
    EXPECT_EQ(DrawnParts(calls, "Edit"), c.editParts);
    for (const auto& call : calls) {
        if (call.themeClass == "Edit") {
            EXPECT_EQ(call.rect, (TRect{0, 0, 80, 21}));
        }
    }
    if (c.contentLeft < 0) return;
    const QRgb background = ColorToQRgb(view.viewInfo.BackgroundColor);
    EXPECT_EQ(view.image.pixel(c.contentLeft, 10), background);
    if (c.contentLeft > 0) {
        EXPECT_EQ(view.image.pixel(c.contentLeft - 1, 10), ColorToQRgb(paintertest::kMarker))
            << "the frame is the theme's, not painted over";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EditFrameThemeTest, ::testing::ValuesIn(kEditFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain edit (no combo box) takes its content two pixels in from the edit theme's frame.
TEST(EditFrameTheme, APlainEditsContentStartsTwoPixelsIn)
{
    std::vector<RecordingThemeBackend::Call> calls;
    EditView<TcxTextEditProperties, TcxCustomTextEditViewInfo> view(
        std::make_unique<RecordingThemeBackend>(&calls), true, 80, 21);
    view.Paint(kOutside);
    EXPECT_EQ(DrawnParts(calls, "Edit"), (Parts{{6, 1}}));
    EXPECT_EQ(view.image.pixel(1, 10), ColorToQRgb(paintertest::kMarker));
    EXPECT_EQ(view.image.pixel(2, 10), ColorToQRgb(view.viewInfo.BackgroundColor));
    EXPECT_EQ(view.image.pixel(77, 18), ColorToQRgb(view.viewInfo.BackgroundColor));
    EXPECT_EQ(view.image.pixel(78, 18), ColorToQRgb(paintertest::kMarker));
}

// Visual styles that serve some kinds of control only: a plain edit takes the native look from
// the edit's theme, whatever the combo box's theme does.
class SomeKindsThemeBackend : public RecordingThemeBackend {
public:
    SomeKindsThemeBackend(std::vector<Call>* sink, QString served) : RecordingThemeBackend(sink), kind(std::move(served)) {}
    TdxTheme OpenThemeData(const QString& classList) override
    {
        return classList.compare(kind, Qt::CaseInsensitive) == 0 ? RecordingThemeBackend::OpenThemeData(classList) : 0;
    }
    QString kind;
};

TEST(EditFrameTheme, APlainEditIsNativeWhenTheEditsThemeIsThere)
{
    for (const bool editThemed : {true, false}) {
        SCOPED_TRACE(editThemed ? "edit theme only" : "combo box theme only");
        std::vector<RecordingThemeBackend::Call> calls;
        EditView<TcxTextEditProperties, TcxCustomTextEditViewInfo> view(
            std::make_unique<SomeKindsThemeBackend>(&calls, editThemed ? "Edit" : "ComboBox"), true, 80, 21);
        view.Paint(kOutside);
        EXPECT_EQ(view.viewInfo.NativeStyle, editThemed);
        EXPECT_EQ(DrawnParts(calls, "Edit"), editThemed ? (Parts{{6, 1}}) : Parts{});
    }
}

// Without a border the themed edit has no frame: the background fills it, and the text goes
// to its edges unless the border is kept as a transparent ring. A transparent editor leaves what
// is under its content as it is and draws only the frame, or nothing at all without a border.
TEST(EditFrameTheme, WithoutABorderThereIsNoFrameAndATransparentEditorKeepsWhatIsUnder)
{
    for (const bool transparentBorder : {false, true}) {
        SCOPED_TRACE(transparentBorder);
        std::vector<RecordingThemeBackend::Call> calls;
        EditView<TcxTextEditProperties, TcxCustomTextEditViewInfo> view(
            std::make_unique<RecordingThemeBackend>(&calls), true, 80, 21);
        view.Style().SetBorderStyle(cbsNone);
        view.Style().SetTransparentBorder(transparentBorder);
        view.Paint(kOutside);
        EXPECT_EQ(DrawnParts(calls, "Edit"), Parts{});
        EXPECT_EQ(view.image.pixel(0, 10), ColorToQRgb(view.viewInfo.BackgroundColor));
        EXPECT_EQ(view.viewInfo.ClientRect, transparentBorder ? (TRect{2, 2, 78, 19}) : (TRect{0, 0, 80, 21}));
    }
    std::vector<RecordingThemeBackend::Call> calls;
    EditView<TcxTextEditProperties, TcxCustomTextEditViewInfo> view(
        std::make_unique<RecordingThemeBackend>(&calls), true, 80, 21);
    view.properties.SetTransparentView(true);
    view.Paint(kOutside);
    EXPECT_EQ(DrawnParts(calls, "Edit"), (Parts{{6, 1}}));
    EXPECT_EQ(view.image.pixel(2, 10), ColorToQRgb(paintertest::kMarker));
    EXPECT_EQ(view.image.pixel(40, 10), ColorToQRgb(paintertest::kMarker));
    calls.clear();
    view.image.fill(ColorToQRgb(paintertest::kMarker));
    view.Style().SetBorderStyle(cbsNone);
    view.Paint(kOutside);
    EXPECT_EQ(DrawnParts(calls, "Edit"), Parts{});
    for (const int x : {0, 40, 79}) EXPECT_EQ(view.image.pixel(x, 10), ColorToQRgb(paintertest::kMarker)) << x;
}

// An editable combo box's text area stops a pixel short of its button: with the button hidden
// while the editor is idle, the theme's frame shows there.
TEST(EditFrameTheme, AnEditableComboBoxsContentStopsAPixelShortOfItsButton)
{
    std::vector<RecordingThemeBackend::Call> calls;
    ThemedComboView view(std::make_unique<RecordingThemeBackend>(&calls));
    view.properties.SetDropDownListStyle(lsEditList);
    view.Style().SetButtonTransparency(ebtHideInactive);
    view.Paint(kOutside);
    ASSERT_EQ(view.viewInfo.ButtonCount(), 0);
    const QRgb background = ColorToQRgb(view.viewInfo.BackgroundColor);
    EXPECT_EQ(view.image.pixel(75, 10), background);
    EXPECT_EQ(view.image.pixel(76, 10), ColorToQRgb(paintertest::kMarker));
}

// The edit theme's frame is drawn in the editor's state: hot under the pointer before focused,
// focused before read-only; a disabled editor is disabled whatever else.
TEST(EditFrameTheme, TheFrameTakesTheEditorsState)
{
    struct Case {
        const char* name;
        TPoint p;
        bool enabled, focused, readOnly;
        int state;
    };
    const Case cases[] = {
        {"normal", kOutside, true, false, false, 1},   {"hot", kAway, true, true, true, 2},
        {"focused", kOutside, true, true, true, 5},    {"read-only", kOutside, true, false, true, 6},
        {"disabled", kAway, false, true, true, 4},
    };
    for (const Case& c : cases) {
        std::vector<RecordingThemeBackend::Call> calls;
        EditView<TcxTextEditProperties, TcxCustomTextEditViewInfo> view(
            std::make_unique<RecordingThemeBackend>(&calls), true, 80, 21);
        view.properties.SetReadOnly(c.readOnly);
        view.Paint(c.p, 0, c.enabled, [&c](TcxCustomEditViewData& viewData) { viewData.Focused = c.focused; });
        EXPECT_EQ(DrawnParts(calls, "Edit"), (Parts{{6, c.state}})) << c.name;
    }
}

// A theme that fills a disabled edit with a colour of its own.
class FillingThemeBackend : public RecordingThemeBackend {
public:
    using RecordingThemeBackend::RecordingThemeBackend;
    bool GetThemeColor(TdxTheme, int, int, int, TColor& color) override
    {
        color = clLime;
        return true;
    }
};

// Disabled, a themed editor takes the theme's fill, unless its style was given a colour.
TEST(EditFrameTheme, ADisabledEditorTakesTheThemesFillUnlessGivenAColour)
{
    for (const bool assigned : {false, true}) {
        SCOPED_TRACE(assigned);
        std::vector<RecordingThemeBackend::Call> calls;
        EditView<TcxTextEditProperties, TcxCustomTextEditViewInfo> view(
            std::make_unique<FillingThemeBackend>(&calls), true, 80, 21);
        if (assigned) view.Style().SetColor(clYellow);
        view.Paint(kOutside, 0, false);
        EXPECT_EQ(view.viewInfo.BackgroundColor, assigned ? clYellow : clLime);
        EXPECT_EQ(view.image.pixel(40, 10), ColorToQRgb(assigned ? clYellow : clLime));
    }
}

// Under a theme part that lets the background show, the background is painted; under an opaque one
// it is left to the part.
TEST(EditFrameTheme, TheBackgroundShowsUnderATransparentButtonOnly)
{
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        std::vector<RecordingThemeBackend::Call> calls;
        auto backend = std::make_unique<RecordingThemeBackend>(&calls);
        backend->transparent = transparent;
        ThemedComboView view(std::move(backend));
        view.properties.SetDropDownListStyle(lsEditList);
        view.Paint(kOutside);
        ASSERT_EQ(view.viewInfo.ButtonCount(), 1);
        ASSERT_TRUE(view.viewInfo.Button(0).VisibleBounds.Contains({70, 10}));
        EXPECT_EQ(view.image.pixel(70, 10),
                  transparent ? ColorToQRgb(view.viewInfo.BackgroundColor) : ColorToQRgb(paintertest::kMarker));
    }
}

// The editor keeps the pointer while a press on its button is held: the themed frame stays hot
// over the editor (it would otherwise show the focused frame under a held button).
TEST(EditFrameTheme, APressHeldOnAButtonKeepsTheFrameHot)
{
    std::vector<RecordingThemeBackend::Call> calls;
    EditUnits units{std::make_unique<RecordingThemeBackend>(&calls)};
    auto form = std::make_unique<TForm>();
    form->SetBounds(100, 100, 320, 240);
    auto* edit = CreateHeld<TcxButtonEdit>(form.get());
    edit->SetBounds(10, 10, 150, 21);
    edit->Style().LookAndFeel().SetNativeStyle(true);
    form->Show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    edit->SetFocus();
    QApplication::processEvents();
    const TRect b = edit->EditViewInfo().Button(0).Bounds;
    const QPoint onButton((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, edit->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(edit, &e);
    };
    const auto frameState = [&] {
        calls.clear();
        edit->grab();
        const Parts parts = DrawnParts(calls, "Edit");
        return parts.empty() ? -1 : parts.back().second;
    };
    send(QEvent::MouseButtonPress, onButton, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(edit->MouseCapture());
    send(QEvent::MouseMove, onButton - QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(frameState(), 2) << "hot while the press is held";
    send(QEvent::MouseButtonRelease, onButton - QPoint(40, 0), Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseMove, QPoint(-20, -20), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(frameState(), 5) << "focused once the pointer left";
}

}  // namespace
