#include "cxButtonsTestSupport.h"

#include "controls/editors/cxRadioGroup.h"

#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxFilterControlUtils.h"

#include "HostCellTestSupport.h"
#include "TextEditorsTestSupport.h"
#include "TestSupport.h"

#include <QImage>
#include <QMouseEvent>

#include <functional>
#include <string>
#include <vector>

using namespace buttonstest;

namespace {

// The first column of dark ink on a light ground within `area`, or -1.
int FirstInkColumn(const QImage& painted, const QRect& area)
{
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (qGray(painted.pixel(x, y)) < 128) return x;
    return -1;
}

// How far right of where a caption is drawn its first letter's ink begins, in that font.
int CaptionBearing(const QString& caption, const TFont& font)
{
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    TcxCanvas cx(&canvas);
    cx.AssignFont(font);
    cx.Font().SetColor(clBlack);
    cx.Brush().SetStyle(TBrushStyle::bsClear);
    cx.DrawTextInRect(caption, {0, 0, 200, 40}, cxAlignLeft | cxAlignVCenter | cxSingleLine, true);
    return FirstInkColumn(image, image.rect());
}

// A caption with an accelerator mark ("&Fast") painted where the same caption without it ("Fast")
// was: its letters are drawn alike, with no '&' among them, and the mark is a line under its
// letter, below the letters' ink.
void ExpectTheMarkUnderlinesItsLetter(const QImage& plain, const QImage& marked, const QRect& captionArea)
{
    ASSERT_EQ(plain.size(), marked.size());
    const QRect caption = captionArea & plain.rect();
    int inkBottom = -1;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x)
            if (qGray(plain.pixel(x, y)) < 128) inkBottom = y;
    ASSERT_GE(inkBottom, 0) << "the caption is drawn";
    int changedLetters = 0, underline = 0;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x)
            if (plain.pixel(x, y) != marked.pixel(x, y)) ++(y <= inkBottom ? changedLetters : underline);
    EXPECT_EQ(changedLetters, 0) << "the letters are drawn as without the mark";
    EXPECT_GE(underline, 3) << "a line under the accelerator's letter";
}

// ---- layout ---------------------------------------------------------------------------------

TEST(RadioGroupLayoutTest, ArrowTargetsByRowAndColumn)
{
    // Five buttons in two rows: columns {0, 1}, {2, 3}, {4}.
    const struct {
        const char* name;
        int from;
        std::uint16_t key;
        int expected;
    } cases[] = {
        {"down in a column", 0, VK_DOWN, 1},
        {"down at a column's foot stays", 1, VK_DOWN, -1},
        {"down at the last item of a short last column stays", 4, VK_DOWN, -1},
        {"up at the top stays", 2, VK_UP, -1},
        {"up", 3, VK_UP, 2},
        {"right to the next column", 1, VK_RIGHT, 3},
        {"right into a short column", 2, VK_RIGHT, 4},
        {"right where the next column has no such row stays", 3, VK_RIGHT, -1},
        {"right from the last column stays", 4, VK_RIGHT, -1},
        {"left", 4, VK_LEFT, 2},
        {"left from the first column stays", 1, VK_LEFT, -1},
        {"other keys do not move", 0, VK_HOME, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ArrowTargetIndex(c.from, c.key, 5, 2), c.expected) << c.name;
}

TEST(RadioGroupLayoutTest, ButtonsFillColumnsTopToBottom)
{
    // 200 by 100, margins 2 on the sides and 16 on top: width 196 - 6 = 190 for 2 columns of 95;
    // 82 pixels for 3 rows of 27, the odd pixel above.
    const std::vector<TRect> places = PlaceGroupButtons({0, 0, 200, 100}, {2, 16, 2, 2}, 5, 2, 6, -6, 0);
    ASSERT_EQ(places.size(), 5u);
    EXPECT_EQ(places[0], Bounds(8, 16, 95, 27));
    EXPECT_EQ(places[1], Bounds(8, 43, 95, 27));
    EXPECT_EQ(places[2], Bounds(8, 70, 95, 27));
    EXPECT_EQ(places[3], Bounds(103, 16, 95, 27));
    EXPECT_EQ(places[4], Bounds(103, 43, 95, 27));
    EXPECT_TRUE(PlaceGroupButtons({0, 0, 200, 100}, {}, 0, 2, 6, -6, 0).empty());
    // With 4 pixels between the columns: 186 for 2 of 93; 83 pixels for 3 rows of 27, the two
    // left over split above and below.
    const std::vector<TRect> spaced = PlaceGroupButtons({0, 0, 200, 100}, {2, 15, 2, 2}, 5, 2, 6, -6, 4);
    ASSERT_EQ(spaced.size(), 5u);
    EXPECT_EQ(spaced[0], Bounds(8, 16, 93, 27));
    EXPECT_EQ(spaced[3], Bounds(105, 16, 93, 27));
}

TEST(RadioGroupLayoutTest, AutoSizeFitsTheWidestCaptionInEveryColumn)
{
    const TSize glyph{13, 13};
    const TRect extent{2, 16, 2, 2};  // a frame with its caption on top
    const struct {
        const char* name;
        std::vector<int> widths;
        int columns;
        bool native, inPlace;
        TSize expected;
    } cases[] = {
        {"one column", {30, 50, 40}, 1, false, false, {50 + 7 + 13 + 6 + 4, 3 * 17 + 18}},
        {"two columns of two rows", {30, 50, 40}, 2, false, false, {2 * (50 + 7 + 13) + 6 + 4, 2 * 17 + 18}},
        {"native captions sit closer", {50}, 1, true, false, {50 + 5 + 13 + 6 + 4, 17 + 18}},
        {"in place less reserve", {50}, 1, false, true, {50 + 7 + 13 + 1 + 4, 17 + 18}},
        {"rows as high as a tall glyph", {10}, 1, false, false, {10 + 7 + 13 + 6 + 4, 17 + 18}},
        {"no items: a line within the margins", {}, 3, false, false, {4, 17 + 18}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ButtonGroupAutoSize(c.widths, c.columns, glyph, 17, c.native, c.inPlace, extent), c.expected)
            << c.name;
    // A glyph taller than a line sets the row height.
    EXPECT_EQ(ButtonGroupAutoSize({10}, 1, {13, 20}, 17, false, false, extent).cy, 20 + 18);
}

// Captions wrapped within a width limit: the width stays the limit, each row is as high as the
// tallest caption wrapped into its column. The stand-in measure wraps at 6 pixels a character,
// 13 pixels a line plus 4 of offsets.
TEST(RadioGroupLayoutTest, WrappedAutoSizeKeepsTheLimitAndGrowsRows)
{
    const TSize glyph{13, 13};
    const TRect extent{2, 16, 2, 2};
    const struct {
        const char* name;
        std::vector<QString> captions;
        int limit, columns;
        bool wordWrap;
        TSize expected;
    } cases[] = {
        // 100 - 4 - 6 = 90 for the column, 90 - 13 - 7 = 70 for the caption: 11 characters a line.
        {"short captions stay one line", {"Diesel", "Super"}, 100, 1, true, {100, 2 * 17 + 18}},
        {"a long caption wraps to two lines", {"Diesel", "Liquefied gas 95"}, 100, 1, true,
         {100, 2 * (2 * 13 + 4) + 18}},
        // Two columns of 45: 25 for a caption, 4 characters a line; "Super" takes two.
        {"columns narrow the captions", {"Diesel", "Super", "Gas"}, 100, 2, true, {100, 2 * (2 * 13 + 4) + 18}},
        {"an empty caption is a plain row", {"", "Gas"}, 100, 1, true, {100, 2 * 17 + 18}},
        {"without word wrap rows stay one line", {"Liquefied petroleum gas"}, 100, 1, false, {100, 17 + 18}},
        // Below the glyph and spacing a caption still gets one pixel, a character a line.
        {"a limit narrower than a glyph", {"Gas"}, 20, 1, true, {20, 3 * 13 + 4 + 18}},
        {"no items: a line within the margins", {}, 100, 3, true, {100, 17 + 18}},
    };
    for (const auto& c : cases) {
        std::vector<int> widthsAsked;
        const TSize size = ButtonGroupWrappedAutoSize(
            int(c.captions.size()), c.limit, c.columns, glyph, 17, 7, false, c.wordWrap, extent,
            [&](int item, int captionWidth) {
                widthsAsked.push_back(captionWidth);
                const int length = int(c.captions[size_t(item)].size());
                if (length == 0) return 0;
                const int perLine = std::max(captionWidth / 6, 1);
                return (length + perLine - 1) / perLine * 13 + 4;
            });
        EXPECT_EQ(size, c.expected) << c.name;
        if (!c.wordWrap) {
            EXPECT_TRUE(widthsAsked.empty()) << c.name << ": nothing to measure without word wrap";
        }
    }
    // The widest caption's unlimited size, given back as the limit, leaves that caption its width.
    const TSize unlimited = ButtonGroupAutoSize({70, 40}, 2, glyph, 17, true, false, extent);
    int asked = 0;
    ButtonGroupWrappedAutoSize(2, unlimited.cx, 2, glyph, 17, 5, false, true, extent, [&](int, int width) {
        asked = width;
        return 0;
    });
    EXPECT_EQ(asked, 70);
    // Rows are never lower than the glyph, whatever the line's height.
    EXPECT_EQ(ButtonGroupWrappedAutoSize(1, 100, 1, glyph, 10, 7, false, true, extent, [](int, int) { return 0; }),
              (TSize{100, 13 + 18}));
}

class RadioGroupPropertiesTest : public ::testing::Test {
protected:
    ButtonUnits units;
    std::unique_ptr<TcxCustomRadioGroupProperties> props{static_cast<TcxCustomRadioGroupProperties*>(
        TcxRadioGroupProperties::StaticClass()->CreateProperties(nullptr).release())};
};

// Properties assigned from others take every item as it is: caption, value and whether enabled.
TEST_F(RadioGroupPropertiesTest, AssignedItemsKeepTheirValueAndWhetherEnabled)
{
    props->Items().Add("Petrol", Variant(QStringLiteral("P")));
    props->Items().Add("Diesel", Variant(QStringLiteral("D")));
    static_cast<TcxButtonGroupItem*>(props->Items().Item(1))->SetEnabled(false);
    std::unique_ptr<TcxCustomRadioGroupProperties> copy{static_cast<TcxCustomRadioGroupProperties*>(
        TcxRadioGroupProperties::StaticClass()->CreateProperties(nullptr).release())};
    copy->Assign(props.get());
    ASSERT_EQ(copy->Items().Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const auto* item = copy->Items().Item(i);
        EXPECT_EQ(item->Caption(), props->Items().Item(i)->Caption()) << i;
        EXPECT_EQ(item->Value(), props->Items().Item(i)->Value()) << i;
        EXPECT_EQ(item->Enabled(), i == 0) << i;
    }
}

// Settings of another kind of editor give a group what they have in common and keep its items,
// columns and defaults.
TEST_F(RadioGroupPropertiesTest, AssignedFromAnotherKindOfEditorKeepsItsItems)
{
    props->Items().Add("Petrol", Variant(QStringLiteral("P")));
    props->SetColumns(2);
    props->SetDefaultCaption("none");
    std::unique_ptr<TcxCustomEditProperties> combo = TcxComboBoxProperties::StaticClass()->CreateProperties(nullptr);
    combo->SetImmediatePost(true);
    ASSERT_FALSE(props->ImmediatePost());
    props->Assign(combo.get());
    EXPECT_TRUE(props->ImmediatePost());
    ASSERT_EQ(props->Items().Count(), 1);
    EXPECT_EQ(props->Items().Item(0)->Caption(), "Petrol");
    EXPECT_EQ(props->Columns(), 2);
    EXPECT_EQ(props->DefaultCaption(), "none");
}

TEST_F(RadioGroupPropertiesTest, EffectiveColumns)
{
    const struct {
        int items, columns, radio, buttonGroup;
    } cases[] = {
        {5, 4, 4, 3}, {5, 1, 1, 1}, {3, 5, 3, 3}, {0, 3, 1, 0}, {6, 4, 4, 3}, {7, 3, 3, 3},
    };
    for (const auto& c : cases) {
        props->Items().Clear();
        for (int i = 0; i < c.items; ++i) props->Items().Add(QString::number(i));
        props->SetColumns(c.columns);
        EXPECT_EQ(props->EffectiveColumns(), c.radio) << c.items << " items in " << c.columns;
        EXPECT_EQ(props->TcxCustomButtonGroupProperties::EffectiveColumns(), c.buttonGroup)
            << c.items << " items in " << c.columns;
    }
    // Rows: as many as the fullest column holds, none without items.
    const struct {
        int items, columns, rows;
    } rows[] = {{6, 3, 2}, {7, 3, 3}, {1, 1, 1}, {0, 2, 0}};
    for (const auto& r : rows) {
        props->Items().Clear();
        for (int i = 0; i < r.items; ++i) props->Items().Add(QString::number(i));
        props->SetColumns(r.columns);
        EXPECT_EQ(props->RowCount(), r.rows) << r.items << " items in " << r.columns;
    }
    props->SetColumns(0);
    EXPECT_EQ(props->Columns(), 1);
}

// A radio group in a filter row is a combo box of its captions: a row stands for its item's value
// (the caption when the value is Null), no row for the default value.
TEST_F(RadioGroupPropertiesTest, AFilterFieldListsTheCaptionsAndGivesTheirValues)
{
    TUnitInitList unit({cxRadioGroupUnit()});
    unit.InitializeAll();
    props->Items().Add("Diesel", Variant(10));
    props->Items().Add("Super");
    props->Items().Add("Gas", Variant(30));
    props->SetDefaultValue(Variant(0));
    props->SetDefaultCaption(QStringLiteral("none"));
    const TcxCustomFilterEditHelperClass helper =
        FilterEditsControllerInstance().FindHelper(TcxRadioGroupProperties::StaticClass());
    ASSERT_EQ(helper, TcxFilterRadioGroupHelper::StaticClass());
    TcxFilterOperators operators = 0;
    helper->FilterOperatorSet(nullptr, nullptr, operators, false);
    EXPECT_EQ(operators, 0x606u);
    helper->FilterOperatorSet(nullptr, nullptr, operators, true);
    EXPECT_EQ(operators, 0x6606u);
    auto combo = Create<TcxComboBox>();
    helper->PrepareFilterEdit(*combo, *props);
    EXPECT_EQ(combo->Properties().Items(), QStringList({"Diesel", "Super", "Gas"}));
    EXPECT_EQ(combo->Properties().DropDownListStyle(), lsFixedList);
    EXPECT_GE(combo->Properties().Buttons().Count(), 1);
    const struct {
        int row;
        Variant value;
        QString text;
    } rows[] = {{-1, Variant(0), "none"}, {0, Variant(10), "Diesel"}, {1, Variant(QStringLiteral("Super")), "Super"},
                {2, Variant(30), "Gas"}};
    for (const auto& r : rows) {
        combo->SetItemIndex(r.row);
        Variant value;
        QString text;
        helper->FilterValueAndText(*combo, *props, value, text);
        EXPECT_TRUE(VarSameTypeAndEqual(value, r.value)) << r.row;
        EXPECT_EQ(text, r.text) << r.row;
    }
    const struct {
        Variant value;
        int row;
    } puts[] = {{Variant(30), 2}, {Variant(QStringLiteral("Super")), 1}, {Variant(99), -1}, {Variant::Null(), -1}};
    // Each value is put into a row that shows an item: a cleared filter must not keep its caption.
    for (const auto& c : puts) {
        combo->SetItemIndex(0);
        helper->PutFilterValue(*combo, *props, c.value);
        const std::string what = c.value.IsNull() ? "Null" : c.value.ToString().toStdString();
        EXPECT_EQ(combo->ItemIndex(), c.row) << what;
        EXPECT_EQ(combo->Text(), c.row < 0 ? QString() : combo->Properties().Items().at(c.row)) << what;
    }
    // A row whose item went after the filter list was made stands for no item.
    props->Items().Delete(2);
    combo->SetItemIndex(2);
    Variant value;
    QString text;
    helper->FilterValueAndText(*combo, *props, value, text);
    EXPECT_TRUE(VarSameTypeAndEqual(value, Variant(0)));
    EXPECT_EQ(text, "none");
}

// A host repaints its cells when told: each changed setting or item tells the owner once, an
// unchanged one not at all.
TEST_F(RadioGroupPropertiesTest, AChangedSettingTellsTheOwnerOnce)
{
    const struct {
        const char* name;
        std::function<void(TcxCustomRadioGroupProperties&)> change;
    } cases[] = {
        {"DefaultCaption", [](TcxCustomRadioGroupProperties& p) { p.SetDefaultCaption(p.DefaultCaption() + "?"); }},
        {"DefaultValue", [](TcxCustomRadioGroupProperties& p) { p.SetDefaultValue(Variant(p.DefaultValue().IsNull() ? 1 : 2)); }},
        {"Columns", [](TcxCustomRadioGroupProperties& p) { p.SetColumns(p.Columns() + 1); }},
        {"WordWrap", [](TcxCustomRadioGroupProperties& p) { p.SetWordWrap(!p.WordWrap()); }},
        {"Assign",
         [](TcxCustomRadioGroupProperties& p) {
             const std::unique_ptr<TcxCustomRadioGroupProperties> other{static_cast<TcxCustomRadioGroupProperties*>(
                 TcxRadioGroupProperties::StaticClass()->CreateProperties(nullptr).release())};
             other->SetDefaultCaption(QStringLiteral("none"));
             other->SetDefaultValue(Variant(7));
             other->SetColumns(4);
             other->Items().Add("Petrol", Variant(QStringLiteral("P")));
             p.Assign(other.get());
         }},
        {"an item's value", [](TcxCustomRadioGroupProperties& p) { p.Items().Item(0)->SetValue(Variant(9)); }},
        {"an item's caption", [](TcxCustomRadioGroupProperties& p) { p.Items().Item(0)->SetCaption("Diesel"); }},
        {"an item disabled",
         [](TcxCustomRadioGroupProperties& p) {
             static_cast<TcxButtonGroupItem*>(p.Items().Item(0))->SetEnabled(false);
         }},
        {"an item added", [](TcxCustomRadioGroupProperties& p) { p.Items().Add("Gas", Variant(QStringLiteral("G"))); }},
        {"an item deleted", [](TcxCustomRadioGroupProperties& p) { p.Items().Delete(p.Items().Count() - 1); }},
    };
    props->Items().Add("Petrol", Variant(QStringLiteral("P")));
    int changes = 0;
    props->SetOwnerChangedHandler([&](TObject*) { ++changes; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        changes = 0;
        c.change(*props);
        EXPECT_EQ(changes, 1);
    }
    changes = 0;
    props->SetDefaultCaption(props->DefaultCaption());
    props->SetDefaultValue(props->DefaultValue());
    props->SetColumns(props->Columns());
    props->SetWordWrap(props->WordWrap());
    props->Items().Item(0)->SetCaption("Diesel");
    props->Items().Item(0)->SetValue(Variant(9));
    EXPECT_EQ(changes, 0);
}

TEST_F(RadioGroupPropertiesTest, ItemIndexOfValue)
{
    props->Items().Add("Diesel", Variant(10));
    props->Items().Add("Super");
    props->Items().Add("Gas", Variant(QStringLiteral("Super")));
    props->Items().Add("Kerosene", Variant(10));
    const struct {
        const char* name;
        Variant value;
        int expected;
    } cases[] = {
        {"by value", Variant(10), 0},
        {"a value of another type does not match", Variant(10.5), -1},
        {"a Null-valued item matches by caption", Variant(QStringLiteral("Super")), 1},
        {"captions are case-sensitive", Variant(QStringLiteral("super")), -1},
        {"an item with a value never matches by caption", Variant(QStringLiteral("Gas")), -1},
        {"Null matches nothing", Variant::Null(), -1},
    };
    props->SetDefaultCaption("none");
    const QStringList captions = {"Diesel", "Super", "Gas", "Kerosene"};
    for (const auto& c : cases) {
        EXPECT_EQ(props->ItemIndexOfValue(c.value), c.expected) << c.name;
        // A host's cell shows the matched item's caption, the default caption for no match.
        QString text;
        props->DisplayTextOfValue(c.value, text, true);
        EXPECT_EQ(text, c.expected < 0 ? QStringLiteral("none") : captions[c.expected]) << c.name;
    }
    EXPECT_EQ(props->ValueOfItemIndex(1), Variant(QStringLiteral("Super")));
    EXPECT_EQ(props->ValueOfItemIndex(-1), Variant::Null());
    EXPECT_EQ(props->ValueOfItemIndex(0), Variant(10)) << "an item's own value";
    props->SetDefaultValue(Variant(-7));
    for (const int index : {-1, 4}) EXPECT_EQ(props->ValueOfItemIndex(index), Variant(-7)) << "none: the default";
    // No item past either end matches anything.
    for (const int index : {-1, 4}) EXPECT_FALSE(props->ItemMatchesValue(index, Variant(10))) << index;
    QString text;
    props->DisplayTextOfValue(Variant(99), text, true);
    EXPECT_EQ(text, "none");
    // Values are the same to a host when they check the same item (or none).
    EXPECT_TRUE(props->ValuesAreEqual(Variant(99), Variant(QStringLiteral("Gas"))));
    EXPECT_FALSE(props->ValuesAreEqual(Variant(10), Variant(QStringLiteral("Super"))));
    EXPECT_FALSE(props->ValuesAreEqual(Variant(10), Variant::Null()));
}

// ---- the control ----------------------------------------------------------------------------

// ---- a host painting a radio group cell -------------------------------------------------------

class RadioGroupCellPaintTest : public paintertest::PainterFixture {
protected:
    ButtonUnits units;
    std::unique_ptr<TcxRadioGroupProperties> props{static_cast<TcxRadioGroupProperties*>(
        TcxRadioGroupProperties::StaticClass()->CreateProperties(nullptr).release())};
    TcxContainerStyles styles{nullptr, TcxEditStyle::StaticClass()};
    std::unique_ptr<TcxCustomRadioGroupViewInfo> viewInfo;

    void SetUp() override
    {
        PainterFixture::SetUp();
        for (const char* name : {"Petrol", "Diesel", "Gas"}) props->Items().Add(name);
        props->SetColumns(3);
    }
    // `enabled` false paints as a disabled grid or column does.
    QImage PaintCell(const Variant& value, TPoint mouse = {-1, -1}, TShiftState shift = 0, TSize cell = {180, 20},
                     bool enabled = true)
    {
        Reset(cell.cx, cell.cy);
        viewInfo.reset(static_cast<TcxCustomRadioGroupViewInfo*>(props->ClassType()->ViewInfoClass()->Create().release()));
        auto viewData = props->CreateViewData(static_cast<TcxCustomEditStyle*>(&styles.NormalStyle()), true);
        viewData->Enabled = enabled;
        viewData->PrepareViewInfoValue(value, *viewInfo);
        viewData->Calculate(*cx, {0, 0, cell.cx, cell.cy}, mouse, 0, shift, *viewInfo, false);
        viewInfo->PaintTo(*cx);
        return image;
    }
    // The glyph of button i as painted.
    QImage Glyph(const QImage& painted, int i) const
    {
        const TcxGroupButtonViewInfo& b = viewInfo->GroupButtons.at(size_t(i));
        const TSize size = TcxCustomLookAndFeelPainter::Instance()->RadioButtonDimensions();
        return painted.copy(b.Bounds.Left + 1, b.Bounds.Top + (b.Bounds.Height() - size.cy) / 2, size.cx, size.cy);
    }
};

// A host's cell is filled with its style's colour around the buttons.
TEST_F(RadioGroupCellPaintTest, ACellIsFilledWithItsStylesColour)
{
    static_cast<TcxCustomEditStyle&>(styles.NormalStyle()).SetColor(clYellow);
    const QImage painted = PaintCell(Variant::Null());
    int yellow = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) yellow += painted.pixel(x, y) == ColorToQRgb(clYellow);
    EXPECT_GT(yellow, painted.width() * painted.height() / 2);
}

// A host paints every item's button, the value's item checked, each state told apart by its glyph.
TEST_F(RadioGroupCellPaintTest, TheValuesItemShowsCheckedAndTheMouseShowsHot)
{
    const QImage none = PaintCell(Variant(QStringLiteral("Kerosene")));
    ASSERT_EQ(viewInfo->GroupButtons.size(), 3u);
    EXPECT_EQ(viewInfo->CheckedIndex, -1);
    const QImage unchecked = Glyph(none, 0);
    EXPECT_EQ(Glyph(none, 1), unchecked);
    EXPECT_EQ(Glyph(none, 2), unchecked);
    EXPECT_LT(viewInfo->GroupButtons[0].Bounds.Right, viewInfo->GroupButtons[1].Bounds.Left + 1) << "side by side";

    const QImage diesel = PaintCell(Variant(QStringLiteral("Diesel")));
    EXPECT_EQ(viewInfo->CheckedIndex, 1);
    const QImage checked = Glyph(diesel, 1);
    EXPECT_NE(checked, unchecked);
    EXPECT_EQ(Glyph(diesel, 0), unchecked);
    EXPECT_NE(diesel.copy(0, 0, 60, 20), QImage(60, 20, diesel.format())) << "the captions are drawn too";
    // Each caption begins five pixels right of its glyph.
    for (int i = 0; i < 3; ++i) {
        const TRect b = viewInfo->GroupButtons[size_t(i)].Bounds;
        const int glyphRight = b.Left + 1 + TcxCustomLookAndFeelPainter::Instance()->RadioButtonDimensions().cx;
        const QRect caption(glyphRight, b.Top, b.Right - glyphRight, b.Height());
        EXPECT_EQ(FirstInkColumn(diesel, caption),
                  glyphRight + 5 + CaptionBearing(viewInfo->GroupButtons[size_t(i)].Caption, *viewInfo->Font))
            << i;
    }

    const TRect gas = viewInfo->GroupButtons[2].Bounds;
    const QImage hot = PaintCell(Variant(QStringLiteral("Diesel")), {gas.Left + 5, gas.Top + 10});
    EXPECT_EQ(viewInfo->GroupButtons[2].State, cxbsHot);
    EXPECT_NE(Glyph(hot, 2), unchecked) << "the hot glyph differs from the normal one";
    EXPECT_EQ(Glyph(hot, 1), checked);

    // Held by the left button the item under the mouse shows pressed; by another button, normal.
    const TPoint overGas{gas.Left + 5, gas.Top + 10};
    PaintCell(Variant(QStringLiteral("Diesel")), overGas, ssLeft);
    EXPECT_EQ(viewInfo->GroupButtons[2].State, cxbsPressed);
    for (const TShiftState other : {TShiftState(ssRight), TShiftState(ssMiddle)}) {
        PaintCell(Variant(QStringLiteral("Diesel")), overGas, other);
        EXPECT_EQ(viewInfo->GroupButtons[2].State, cxbsNormal) << other;
    }
    // The buttons take the whole cell, a pixel off its right edge.
    EXPECT_EQ(viewInfo->GroupButtons[2].Bounds.Right, 180 - 1);

    const QImage original = PaintCell(Variant(QStringLiteral("Diesel")));

    // A disabled item shows its glyph and its caption grayed.
    const TcxGroupButtonViewInfo petrol = viewInfo->GroupButtons[0];
    const int glyphWidth = TcxCustomLookAndFeelPainter::Instance()->RadioButtonDimensions().cx;
    const QRect caption(petrol.Bounds.Left + glyphWidth + 2, petrol.Bounds.Top, petrol.Bounds.Width() - glyphWidth - 2,
                        petrol.Bounds.Height());
    static_cast<TcxButtonGroupItem*>(props->Items().Item(0))->SetEnabled(false);
    const QImage disabled = PaintCell(Variant(QStringLiteral("Diesel")));
    EXPECT_EQ(viewInfo->GroupButtons[0].State, cxbsDisabled);
    EXPECT_NE(Glyph(disabled, 0), unchecked);
    EXPECT_NE(disabled.copy(caption), original.copy(caption)) << "the caption is grayed";

    // A disabled host (grid or column) grays every item, the checked one and the one under the
    // mouse too, as the disabled item is grayed.
    const QImage grayedPetrol = disabled.copy(caption);
    const QImage grayedGlyph = Glyph(disabled, 0);
    static_cast<TcxButtonGroupItem*>(props->Items().Item(0))->SetEnabled(true);
    const QImage disabledCell = PaintCell(Variant(QStringLiteral("Diesel")), overGas, 0, {180, 20}, false);
    EXPECT_EQ(disabledCell.copy(caption), grayedPetrol) << "the caption is grayed";
    EXPECT_EQ(Glyph(disabledCell, 0), grayedGlyph);
    EXPECT_EQ(Glyph(disabledCell, 2), grayedGlyph) << "not hot under the mouse";
    EXPECT_NE(Glyph(disabledCell, 1), checked) << "the checked glyph is grayed";
}

// A cell of a wrapping group draws a long caption on several lines, one of a plain group on one.
TEST_F(RadioGroupCellPaintTest, AWrappingGroupsCellWrapsALongCaption)
{
    props->Items().Clear();
    props->Items().Add("Liquefied petroleum gas from the forecourt tank");
    props->SetColumns(1);
    const auto inkedRows = [](const QImage& painted) {
        int rows = 0;
        for (int y = 0; y < painted.height(); ++y) {
            bool ink = false;
            for (int x = 20; x < painted.width() && !ink; ++x) ink = qGray(painted.pixel(x, y)) < 128;
            rows += ink;
        }
        return rows;
    };
    props->SetWordWrap(false);
    const int plain = inkedRows(PaintCell(Variant::Null(), {-1, -1}, 0, {110, 80}));
    props->SetWordWrap(true);
    const int wrapped = inkedRows(PaintCell(Variant::Null(), {-1, -1}, 0, {110, 80}));
    EXPECT_GT(plain, 0);
    EXPECT_GT(wrapped, plain + plain / 2) << "more than one line";
}

// A host draws an item's accelerator as the control does: underlined, not as an '&'.
TEST_F(RadioGroupCellPaintTest, AnItemsAcceleratorIsUnderlinedInACell)
{
    props->Items().Clear();
    props->Items().Add("Fast");
    props->SetColumns(1);
    const QImage plain = PaintCell(Variant::Null(), {-1, -1}, 0, {120, 24});
    props->Items().Item(0)->SetCaption(QStringLiteral("&Fast"));
    const QImage marked = PaintCell(Variant::Null(), {-1, -1}, 0, {120, 24});
    const TcxGroupButtonViewInfo& b = viewInfo->GroupButtons.at(0);
    const int glyphRight = b.Bounds.Left + 1 + TcxCustomLookAndFeelPainter::Instance()->RadioButtonDimensions().cx;
    ExpectTheMarkUnderlinesItsLetter(plain, marked,
                                     QRect(glyphRight, b.Bounds.Top, b.Bounds.Right - glyphRight, b.Bounds.Height()));
}

// A host moving a painted cell moves its buttons with it: it paints as the cell calculated there.
TEST_F(RadioGroupCellPaintTest, AMovedCellPaintsItsButtonsInTheirNewPlace)
{
    auto& style = static_cast<TcxCustomEditStyle&>(styles.NormalStyle());
    hostcelltest::ExpectAMovedCellPaintsAsOneCalculatedThere(*props, style, Variant(QStringLiteral("Diesel")),
                                                             {0, 0, 180, 20}, 30, 10);
}

// A radio group cell compared with its own copy shows nothing to repaint, with or without a check.
TEST_F(RadioGroupCellPaintTest, ACopyOfACellShowsNoChange)
{
    auto& style = static_cast<TcxCustomEditStyle&>(styles.NormalStyle());
    for (const Variant& value : {Variant(QStringLiteral("Diesel")), Variant::Null()})
        hostcelltest::ExpectACopyOfTheCellShowsNoChange(*props, style, value, {0, 0, 180, 20});
}

// The native look without visual styles draws the standard glyph, checked or not; never nothing.
TEST_F(RadioGroupCellPaintTest, TheNativeLookWithoutVisualStylesDrawsAGlyph)
{
    const TcxCustomLookAndFeelPainter* native = TcxWinXPLookAndFeelPainter::Instance();
    const TSize size = native->RadioButtonDimensions();
    std::vector<QImage> drawn;
    for (bool checked : {false, true}) {
        Reset(size.cx, size.cy);
        native->PaintRadioButton(*cx, 0, 0, cxbsNormal, checked, false, clWindow, false);
        drawn.push_back(image);
        int marked = 0;
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x) marked += image.pixel(x, y) != ColorToQRgb(paintertest::kMarker);
        EXPECT_GT(marked, size.cx) << "checked " << checked;
    }
    EXPECT_NE(drawn[0], drawn[1]);
}

class RadioGroupTest : public ButtonFormTest {
protected:
    void SetUp() override
    {
        ButtonFormTest::SetUp();
        group = CreateHeld<TcxRadioGroup>(form.get());
        group->SetBounds(10, 10, 240, 110);
        group->SetCaption("&Grade");
        for (const char* name : {"Diesel", "Super", "Premium", "Gas", "Kerosene"})
            group->Properties().Items().Add(name);
        group->Properties().SetColumns(3);  // 5 items: 3 columns of 2 rows
        group->OnClick = [this](TObject*) { ++clicks; };
        QApplication::processEvents();
    }
    TcxCustomRadioGroupButton* Button(int i) const { return static_cast<TcxCustomRadioGroupButton*>(group->Buttons(i)); }
    int FocusedIndex() const { return group->FocusedButtonIndex(); }
    void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    struct ArrowStep {
        Qt::Key key;
        int focused;  // and checked
    };
    // The first button checked and focused, then each arrow moves the focus and the check.
    void WalkFromTheFirstButton(std::initializer_list<ArrowStep> walk)
    {
        group->SetItemIndex(0);
        group->SetFocus();
        QApplication::processEvents();
        ASSERT_EQ(FocusedIndex(), 0);
        for (const ArrowStep& step : walk) {
            Key(step.key);
            QApplication::processEvents();
            EXPECT_EQ(FocusedIndex(), step.focused) << "after key " << step.key;
            EXPECT_EQ(group->ItemIndex(), step.focused) << "after key " << step.key;
        }
    }

    TcxRadioGroup* group = nullptr;
    int clicks = 0;
};

TEST_F(RadioGroupTest, OneButtonPerItem)
{
    ASSERT_EQ(group->ButtonCount(), 5);
    EXPECT_EQ(Button(2)->Caption(), "Premium");
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_LT(Button(0)->Top(), Button(1)->Top());
    EXPECT_LT(Button(1)->Left(), Button(2)->Left());
    group->Properties().Items().Delete(4);
    EXPECT_EQ(group->ButtonCount(), 4);
}

// The buttons share the inside of the frame: the first column starts six pixels in, the columns
// are equally wide and the last one ends at the frame's inner right edge.
TEST_F(RadioGroupTest, TheColumnsShareTheInsideOfTheFrame)
{
    for (const int columns : {1, 2, 3}) {
        group->Properties().SetColumns(columns);
        QApplication::processEvents();
        const TRect extent = group->ContentExtent();
        const int rows = (group->ButtonCount() + columns - 1) / columns;
        const int width = Button(0)->Width();
        EXPECT_EQ(Button(0)->Left(), extent.Left + 6) << columns;
        for (int i = 0; i < group->ButtonCount(); ++i) {
            EXPECT_EQ(Button(i)->Width(), width) << columns << " " << i;
            EXPECT_EQ(Button(i)->Left(), extent.Left + 6 + width * (i / rows)) << columns << " " << i;
        }
        // Short of the edge only by what does not divide among the columns.
        const int right = extent.Left + 6 + width * columns, inner = group->Width() - extent.Right;
        EXPECT_LE(right, inner) << columns;
        EXPECT_GT(right, inner - columns) << columns;
    }
    // More columns than items leave none empty: five items take five columns however many are set.
    group->Properties().SetColumns(5);
    QApplication::processEvents();
    const int fiveWide = Button(0)->Width();
    group->Properties().SetColumns(7);
    QApplication::processEvents();
    EXPECT_EQ(Button(0)->Width(), fiveWide);
    EXPECT_EQ(Button(4)->Left(), Button(0)->Left() + 4 * fiveWide);
}

// Each button takes the group's enabled state (an item's own as well), its cursor and its
// background.
TEST_F(RadioGroupTest, TheButtonsFollowTheGroupsStateCursorAndBackground)
{
    group->Properties().Items().Item(1)->SetEnabled(false);
    group->SetEnabled(false);
    QApplication::processEvents();
    for (int i = 0; i < group->ButtonCount(); ++i) EXPECT_FALSE(Button(i)->Enabled()) << i;
    group->SetEnabled(true);
    QApplication::processEvents();
    for (int i = 0; i < group->ButtonCount(); ++i) EXPECT_EQ(Button(i)->Enabled(), i != 1) << i;
    group->SetCursor(crHandPoint);
    QApplication::processEvents();
    for (int i = 0; i < group->ButtonCount(); ++i) EXPECT_EQ(Button(i)->Cursor(), crHandPoint) << i;
    group->Style().SetColor(clYellow);
    QApplication::processEvents();
    group->Repaint();
    const QImage shown = group->grab().toImage();
    // A new colour of the group's style shows behind its buttons as well as around them.
    EXPECT_EQ(QColor(shown.pixel(3, shown.height() - 4)), QColor(ColorToQRgb(clYellow)));
    for (int i = 0; i < group->ButtonCount(); ++i) {
        const TRect b = Button(i)->BoundsRect();
        EXPECT_EQ(QColor(shown.pixel(b.Right - 2, b.Top + 1)), QColor(ColorToQRgb(clYellow))) << i;
    }
    group->Properties().Items().Add("Hydrogen");
    group->Properties().SetTransparentView(true);
    QApplication::processEvents();
    ASSERT_EQ(group->ButtonCount(), 6);
    for (int i = 0; i < group->ButtonCount(); ++i) {
        EXPECT_EQ(Button(i)->Cursor(), crHandPoint) << i;
        EXPECT_TRUE(Button(i)->Transparent()) << i;
    }
}

// The pointer shows the group's cursor wherever it is over the group: its caption, its frame, the
// room between the buttons and the buttons themselves; set back to the default, the arrow again.
TEST_F(RadioGroupTest, ThePointerShowsTheGroupsCursorAllOverIt)
{
    const TRect first = Button(0)->BoundsRect(), last = Button(group->ButtonCount() - 1)->BoundsRect();
    const auto middle = [](const TRect& r) { return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); };
    const struct {
        const char* name;
        QPoint at;  // in the group
        bool onButton;
    } places[] = {
        {"caption", {20, 4}, false},
        {"left side of the frame", {1, group->Height() / 2}, false},
        {"bottom of the frame", {group->Width() / 2, group->Height() - 2}, false},
        {"below the short last column", {(last.Left + last.Right) / 2, last.Bottom + 4}, false},
        {"first button", middle(first), true},
        {"last button", middle(last), true},
    };
    const struct {
        TCursor cursor;
        Qt::CursorShape shown;
    } cursors[] = {{crHandPoint, Qt::PointingHandCursor}, {crCross, Qt::CrossCursor}, {crDefault, Qt::ArrowCursor}};
    for (const auto& c : cursors) {
        group->SetCursor(c.cursor);
        QApplication::processEvents();
        for (const auto& place : places) {
            QWidget* under = form->childAt(group->mapTo(form.get(), place.at));
            ASSERT_NE(under, nullptr) << place.name;
            EXPECT_EQ(under != group, place.onButton) << place.name;
            EXPECT_EQ(under->cursor().shape(), c.shown) << place.name << ", cursor " << c.cursor;
        }
    }
}

// An auto-sized group follows its items: a longer caption widens it, more rows make it taller,
// and each button still shows its whole caption beside its glyph.
// An item's new caption, word wrapping set on the group, show on its button at once.
TEST_F(RadioGroupTest, TheButtonsFollowTheItemsCaptionsAndTheGroupsWrapping)
{
    group->Properties().Items().Item(1)->SetCaption(QStringLiteral("Super plus"));
    EXPECT_EQ(Button(1)->Caption(), QStringLiteral("Super plus"));
    for (const bool wrap : {true, false}) {
        group->Properties().SetWordWrap(wrap);
        for (int i = 0; i < group->ButtonCount(); ++i) EXPECT_EQ(Button(i)->WordWrap(), wrap) << i;
    }
}

// The focused button frames its caption with the focus rectangle; the others do not.
TEST_F(ButtonFormTest, AFocusedRadioButtonFramesItsCaption)
{
    auto* a = CreateHeld<TcxRadioButton>(form.get());
    auto* b = CreateHeld<TcxRadioButton>(form.get());
    a->SetBounds(10, 10, 100, 20);
    b->SetBounds(10, 40, 100, 20);
    for (TcxRadioButton* button : {a, b}) button->SetCaption(QStringLiteral("Diesel"));
    b->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(b->Focused());
    b->SetChecked(false);
    a->Repaint();
    b->Repaint();
    const QImage unfocused = a->grab().toImage(), focused = b->grab().toImage();
    EXPECT_NE(unfocused, focused);
    // The caption begins five pixels right of the glyph. The frame reaches past the caption's
    // last ink and begins a pixel before the caption; it frames the caption's line a pixel out
    // at the top and two at the bottom.
    const int glyphRight = b->GlyphRect().Right;
    int inkRight = -1, frameLeft = -1, frameRight = -1, frameTop = -1, frameBottom = -1;
    for (int y = 0; y < unfocused.height(); ++y)
        for (int x = 0; x < unfocused.width(); ++x) {
            if (qGray(unfocused.pixel(x, y)) < 128) inkRight = std::max(inkRight, x);
            if (unfocused.pixel(x, y) != focused.pixel(x, y) && x >= glyphRight) {
                if (frameLeft < 0 || x < frameLeft) frameLeft = x;
                frameRight = std::max(frameRight, x);
                if (frameTop < 0) frameTop = y;
                frameBottom = y;
            }
        }
    EXPECT_EQ(FirstInkColumn(unfocused, QRect(glyphRight, 0, unfocused.width() - glyphRight, unfocused.height())),
              glyphRight + 5 + CaptionBearing(a->Caption(), a->Font()));
    EXPECT_EQ(frameLeft, glyphRight + 4);
    EXPECT_GT(frameRight, inkRight);
    EXPECT_EQ(frameBottom - frameTop + 1, QFontMetrics(b->Font().ToQFont()).height() + 3);
}

// A caption's accelerator is underlined, not drawn as an '&', and the focus frame fits the caption
// as it is drawn.
TEST_F(ButtonFormTest, ARadioButtonUnderlinesItsCaptionsAccelerator)
{
    auto* plain = CreateHeld<TcxRadioButton>(form.get());
    auto* marked = CreateHeld<TcxRadioButton>(form.get());
    plain->SetBounds(10, 10, 100, 20);
    marked->SetBounds(10, 40, 100, 20);
    plain->SetCaption(QStringLiteral("Fast"));
    marked->SetCaption(QStringLiteral("&Fast"));
    const int glyphRight = plain->GlyphRect().Right;
    const auto painted = [](TcxRadioButton* b) {
        b->Repaint();
        return b->grab().toImage();
    };
    const QImage plainShown = painted(plain), markedShown = painted(marked);
    const QRect caption(glyphRight, 0, plainShown.width() - glyphRight, plainShown.height());
    ExpectTheMarkUnderlinesItsLetter(plainShown, markedShown, caption);

    // The frame of each focused button, beside the glyph, which shows the check focusing gives.
    const auto frameRight = [&](TcxRadioButton* b, const QImage& unfocused) {
        b->SetFocus();
        QApplication::processEvents();
        EXPECT_TRUE(b->Focused());
        const QImage focused = painted(b);
        int right = -1;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = glyphRight; x < focused.width(); ++x)
                if (focused.pixel(x, y) != unfocused.pixel(x, y)) right = std::max(right, x);
        return right;
    };
    const int plainFrame = frameRight(plain, plainShown);
    EXPECT_GT(plainFrame, glyphRight);
    EXPECT_EQ(frameRight(marked, markedShown), plainFrame);
}

// The group's own calculation puts each button in the columns of its control.
TEST_F(RadioGroupTest, TheCalculatedButtonsShareTheControlsColumns)
{
    group->Repaint();
    const auto& info = static_cast<const TcxButtonGroupViewInfo&>(group->EditViewInfo());
    ASSERT_EQ(int(info.GroupButtons.size()), group->ButtonCount());
    for (int i = 0; i < group->ButtonCount(); ++i) {
        const TRect calculated = info.GroupButtons[size_t(i)].Bounds, control = Button(i)->BoundsRect();
        EXPECT_EQ(calculated.Left, control.Left) << i;
        EXPECT_EQ(calculated.Right, control.Right) << i;
    }
}

// A radio button shows its parent's colour; a new group keeps the size it is given.
TEST_F(RadioGroupTest, AButtonShowsItsParentsColourAndANewGroupKeepsItsSize)
{
    auto* button = CreateHeld<TcxRadioButton>(form.get());
    form->SetColor(clYellow);
    EXPECT_EQ(button->Color(), clYellow);
    EXPECT_FALSE(group->AutoSize());
    EXPECT_EQ(group->Width(), 240);
    EXPECT_EQ(group->Height(), 110);
}

// A group put on a form without a size takes the library's, and its columns share that width.
TEST_F(RadioGroupTest, ANewGroupTakesTheLibrarysSize)
{
    auto* fresh = CreateHeld<TcxRadioGroup>(form.get());
    for (const char* name : {"Diesel", "Super", "Premium", "Gas"}) fresh->Properties().Items().Add(name);
    fresh->Properties().SetColumns(2);
    QApplication::processEvents();
    EXPECT_EQ(fresh->Width(), 185);
    EXPECT_EQ(fresh->Height(), 105);
    // Two rows of two: the second column starts past the middle, the lower row ends inside the frame.
    const TRect extent = fresh->ContentExtent();
    EXPECT_GT(fresh->Buttons(2)->Left(), fresh->Width() / 2);
    EXPECT_LE(fresh->Buttons(3)->BoundsRect().Right, fresh->Width() - extent.Right);
    EXPECT_LE(fresh->Buttons(3)->BoundsRect().Bottom, fresh->Height() - extent.Bottom);
}

TEST_F(RadioGroupTest, AutoSizeFollowsTheItems)
{
    group->Properties().SetColumns(1);
    group->SetAutoSize(true);
    QApplication::processEvents();
    const int width = group->Width(), height = group->Height();
    EXPECT_NE(width, 240);
    QImage image(1, 1, QImage::Format_RGB32);
    TCanvas surface(&image);
    TcxCanvas canvas(&surface);
    canvas.AssignFont(group->DisplayFont());
    const int glyph = group->Style().LookAndFeel().Painter()->RadioButtonDimensions().cx;
    for (int i = 0; i < group->ButtonCount(); ++i)
        EXPECT_GE(Button(i)->Width(), canvas.WidthOfText(Button(i)->Caption()) + glyph) << i;

    group->Properties().Items().Add("Liquefied petroleum gas");
    EXPECT_GT(group->Width(), width);
    EXPECT_GT(group->Height(), height);
    // An accelerator's ampersand takes no room.
    const int widest = group->Width();
    group->Properties().Items().Item(group->ButtonCount() - 1)->SetCaption("&Liquefied petroleum gas");
    EXPECT_EQ(group->Width(), widest);
    const int rows6 = group->Height();
    group->Properties().SetColumns(2);
    EXPECT_LT(group->Height(), rows6) << "three rows instead of six";

    group->SetAutoSize(false);
    group->SetBounds(10, 10, 240, 110);
    group->Properties().Items().Add("Hydrogen");
    EXPECT_EQ(group->Width(), 240) << "without AutoSize the size stays";
}

// With word wrap an auto-sized group keeps its width and takes the height its wrapped captions
// need: a narrower group grows taller, a wider one lower again, and every button's caption fits.
TEST_F(RadioGroupTest, WrappedAutoSizeKeepsTheWidthAndFitsTheLines)
{
    group->Properties().SetColumns(1);
    group->Properties().Items().Add("Liquefied petroleum gas for the forecourt tanks");
    group->SetAutoSize(true);
    const int fitting = group->Width(), oneLine = group->Height();
    const int wide = fitting + 100;
    group->SetBounds(10, 10, wide, 110);
    group->Properties().SetWordWrap(true);
    EXPECT_EQ(group->Width(), wide);
    EXPECT_EQ(group->Height(), oneLine) << "a wide group wraps nothing";

    group->SetBounds(10, 10, fitting / 2, 110);
    EXPECT_EQ(group->Width(), fitting / 2);
    EXPECT_GT(group->Height(), oneLine);
    QImage image(1, 1, QImage::Format_RGB32);
    TCanvas surface(&image);
    TcxCanvas canvas(&surface);
    canvas.AssignFont(group->DisplayFont());
    TcxRadioButton* longest = group->Buttons(5);
    // At every width down to half the caption's, the wrapped lines fit where the button draws them
    // (a pixel's difference between the measure and the button shows at some width as a lost line).
    for (int width = fitting; width >= fitting / 2; --width) {
        group->SetBounds(10, 10, width, 110);
        const TRect place = longest->CaptionRect();
        TRect lines{0, 0, place.Width(), 0};
        canvas.CalculateTextRect(longest->Caption(), lines, cxAlignLeft | cxAlignTop | cxWordBreak | cxShowPrefix);
        ASSERT_GE(place.Height(), lines.Height()) << "the wrapped caption fits its button at width " << width;
    }
    TRect lines{0, 0, longest->CaptionRect().Width(), 0};
    canvas.CalculateTextRect(longest->Caption(), lines, cxAlignLeft | cxAlignTop | cxWordBreak | cxShowPrefix);
    EXPECT_GT(lines.Height(), canvas.HeightOfText(longest->Caption())) << "the caption wraps";

    group->SetBounds(10, 10, wide, 110);
    EXPECT_EQ(group->Height(), oneLine) << "widened again, the captions take one line each";
}

TEST_F(RadioGroupTest, ArrowKeysWalkRowsAndColumnsAndCheck)
{
    WalkFromTheFirstButton({
        {Qt::Key_Down, 1}, {Qt::Key_Down, 1}, {Qt::Key_Right, 3}, {Qt::Key_Right, 3},
        {Qt::Key_Up, 2},   {Qt::Key_Right, 4}, {Qt::Key_Left, 2}, {Qt::Key_Left, 0},
    });
    EXPECT_EQ(group->EditValue(), Variant(QStringLiteral("Diesel")));
}

// Arrows step over a disabled button to the next enabled one in their direction; with none
// before the edge the focus stays.
TEST_F(RadioGroupTest, ArrowsSkipDisabledButtons)
{
    static_cast<TcxButtonGroupItem*>(group->Properties().Items().Item(1))->SetEnabled(false);
    static_cast<TcxButtonGroupItem*>(group->Properties().Items().Item(2))->SetEnabled(false);
    EXPECT_FALSE(Button(2)->Enabled());
    WalkFromTheFirstButton({
        {Qt::Key_Down, 0},   // 1 is disabled and the last of its column: nowhere to go
        {Qt::Key_Right, 4},  // over 2 to 4
        {Qt::Key_Left, 0},   // back over 2
    });
    // Two disabled buttons in a row are both stepped over.
    group->Properties().SetColumns(1);
    QApplication::processEvents();
    group->SetItemIndex(0);
    Key(Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(FocusedIndex(), 3);
}

// A host panel that moves between its fields by arrow keys nobody below it wants.
class ArrowTakingPanel : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::uint16_t> heard;

protected:
    void CMDialogKey(TMessage& message) override
    {
        if (message.WParam == VK_LEFT || message.WParam == VK_RIGHT || message.WParam == VK_UP ||
            message.WParam == VK_DOWN) {
            heard.push_back(std::uint16_t(message.WParam));
            message.Result = 1;
            return;
        }
        TCustomControl::CMDialogKey(message);
    }
};

// The group's buttons ask for arrows themselves, so a host that takes arrow dialog keys never
// sees the ones pressed in the group: they walk the group as on a bare form.
TEST_F(RadioGroupTest, ArrowsStayWithTheGroupUnderAHostThatTakesArrowDialogKeys)
{
    auto* host = new ArrowTakingPanel(form.get());
    host->SetBounds(0, 0, 300, 200);
    host->Show();
    group->SetParent(host);
    QApplication::processEvents();
    for (int i = 0; i < group->ButtonCount(); ++i)
        EXPECT_NE(unsigned(Button(i)->Perform(WM_GETDLGCODE, VK_DOWN)) & DLGC_WANTARROWS, 0u) << "button " << i;

    WalkFromTheFirstButton({{Qt::Key_Down, 1}, {Qt::Key_Right, 3}, {Qt::Key_Up, 2}, {Qt::Key_Left, 0}});
    EXPECT_TRUE(host->heard.empty()) << "the host heard " << host->heard.size() << " arrow(s)";
    // The host is on the buttons' way up: a dialog key sent on from a button reaches it.
    EXPECT_NE(Button(0)->Perform(CM_DIALOGKEY, VK_UP, 0), 0);
    EXPECT_EQ(host->heard, std::vector<std::uint16_t>{VK_UP});
}

TEST_F(RadioGroupTest, AClickChecksAndClicksOnce)
{
    QTest::mouseClick(Button(3), Qt::LeftButton, {}, QPoint(8, Button(3)->Height() / 2));
    EXPECT_EQ(group->ItemIndex(), 3);
    EXPECT_TRUE(Button(3)->Checked());
    EXPECT_FALSE(Button(0)->Checked());
    EXPECT_EQ(group->EditValue(), Variant(QStringLiteral("Gas")));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(group->ModifiedAfterEnter());
    // A value the program sets afterwards is no edit of the user's; the focus, in the group,
    // follows the check.
    group->SetItemIndex(1);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_FALSE(group->Modified());
    EXPECT_EQ(FocusedIndex(), 1);
    // The last button clicked is the user's edit too.
    QTest::mouseClick(Button(4), Qt::LeftButton, {}, QPoint(8, Button(4)->Height() / 2));
    EXPECT_EQ(group->ItemIndex(), 4);
    EXPECT_TRUE(group->Modified());
}

// A double click on the group's own ground, between its buttons, is the group's double click: the
// host's handler hears it once and the second press comes as a double one. A double click on a
// button is the button's: it checks the item as a click does and is no double click of the group.
TEST_F(RadioGroupTest, ADoubleClickIsTheGroupsOnlyOnItsOwnGround)
{
    int doubles = 0;
    std::vector<TShiftState> downs;
    group->OnDblClick = [&doubles](TObject*) { ++doubles; };
    group->OnMouseDown = [&downs](TObject*, TMouseButton, TShiftState shift, int, int) { downs.push_back(shift); };
    // The empty slot of the third column's second row is the group's own ground.
    const QPoint ground(Button(4)->Left() + 8, Button(1)->Top() + Button(1)->Height() / 2);
    ASSERT_EQ(group->childAt(ground), nullptr);
    QTest::mouseClick(group, Qt::LeftButton, {}, ground);
    QTest::mouseDClick(group, Qt::LeftButton, {}, ground);
    QTest::mouseRelease(group, Qt::LeftButton, {}, ground);
    EXPECT_EQ(doubles, 1);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_FALSE(downs[0] & ssDouble);
    EXPECT_TRUE(downs[1] & ssDouble);
    EXPECT_EQ(group->ItemIndex(), -1);

    // On a button the double click checks its item once and stays the button's.
    doubles = 0;
    downs.clear();
    clicks = 0;
    const QPoint onButton(8, Button(3)->Height() / 2);
    QTest::mouseClick(Button(3), Qt::LeftButton, {}, onButton);
    QTest::mouseDClick(Button(3), Qt::LeftButton, {}, onButton);
    QTest::mouseRelease(Button(3), Qt::LeftButton, {}, onButton);
    EXPECT_EQ(group->ItemIndex(), 3);
    EXPECT_TRUE(Button(3)->Checked());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubles, 0);
    EXPECT_TRUE(downs.empty());
}

// A press on a button checks it only when released over it: its last column still counts, the
// first one past its right edge does not.
// A click on the checked button changes nothing: no click, no edit.
TEST_F(RadioGroupTest, AClickOnTheCheckedButtonChangesNothing)
{
    group->SetItemIndex(2);
    ASSERT_FALSE(group->Modified());
    clicks = 0;
    QTest::mouseClick(Button(2), Qt::LeftButton, {}, QPoint(8, Button(2)->Height() / 2));
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(group->Modified());
}

// A host that unchecks the checked button through the button itself leaves the group's item as
// it was; the user's click that checks the button again is still a click and a change it hears.
TEST_F(RadioGroupTest, AButtonTheHostUnchecksIsCheckedAgainByAClickTheHostHears)
{
    int changes = 0;
    group->Properties().OnChange = [&changes](TObject*) { ++changes; };
    group->SetItemIndex(2);
    Button(2)->SetChecked(false);
    ASSERT_FALSE(Button(2)->Checked());
    clicks = 0;
    changes = 0;
    QTest::mouseClick(Button(2), Qt::LeftButton, {}, QPoint(8, Button(2)->Height() / 2));
    EXPECT_TRUE(Button(2)->Checked());
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(group->EditValue(), Variant(QStringLiteral("Premium")));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(group->Modified());
}

TEST_F(RadioGroupTest, AReleaseChecksOnlyInsideTheButton)
{
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "last column" : "past the edge");
        group->SetItemIndex(0);
        TcxCustomRadioGroupButton* button = Button(3);
        const int y = button->Height() / 2;
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(8, y));
        const QPoint release(inside ? button->Width() - 1 : button->Width(), y);
        QMouseEvent move(QEvent::MouseMove, release, button->mapToGlobal(release), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(button, &move);
        QTest::mouseRelease(button, Qt::LeftButton, {}, release);
        EXPECT_EQ(group->ItemIndex(), inside ? 3 : 0);
        EXPECT_EQ(Button(3)->Checked(), inside);
    }
}

// Keys the buttons do not use go on to the group: its clear key clears the value.
TEST_F(RadioGroupTest, TheClearKeyPressedOnAButtonClearsTheValue)
{
    group->Properties().SetClearKey(ShortCut(VK_DELETE, TShiftState{}));
    group->SetItemIndex(2);
    Button(2)->SetFocus();
    QApplication::processEvents();
    Key(Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_FALSE(Button(2)->Checked());
}

// Escape takes back the item checked since the group was entered.
TEST_F(RadioGroupTest, EscapeRestoresTheItemCheckedOnEntry)
{
    group->SetItemIndex(0);
    Button(0)->SetFocus();
    QApplication::processEvents();
    Key(Qt::Key_Down);
    ASSERT_EQ(group->ItemIndex(), 1);
    ASSERT_TRUE(group->ModifiedAfterEnter());
    Key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(group->EditValue(), Variant(QStringLiteral("Diesel")));
}

// Only the left button presses a button: a right click neither focuses nor checks it.
TEST_F(RadioGroupTest, ARightClickNeitherFocusesNorChecks)
{
    group->SetItemIndex(0);
    Button(0)->SetFocus();
    QApplication::processEvents();
    clicks = 0;
    QTest::mouseClick(Button(3), Qt::RightButton, {}, QPoint(8, Button(3)->Height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(FocusedIndex(), 0);
    EXPECT_EQ(clicks, 0);
}

// Items that share a value: the one the user clicked stays checked, and later stores of the same
// value keep it, rather than jumping to the first item of that value.
TEST_F(RadioGroupTest, TheClickedItemOfASharedValueStaysChecked)
{
    for (int i = 0; i < 5; ++i) group->Properties().Items().Item(i)->SetValue(Variant(i < 3 ? 1 : 2));
    QTest::mouseClick(Button(2), Qt::LeftButton, {}, QPoint(8, Button(2)->Height() / 2));
    EXPECT_EQ(group->ItemIndex(), 2);
    group->SetEditValue(Variant(1));
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_TRUE(Button(2)->Checked());
    group->SetItemIndex(1);
    EXPECT_EQ(group->ItemIndex(), 1);
    group->SetEditValue(Variant(2));
    EXPECT_EQ(group->ItemIndex(), 3);
}

TEST_F(RadioGroupTest, ItemIndexAndValues)
{
    group->SetItemIndex(99);
    EXPECT_EQ(group->ItemIndex(), 4);
    EXPECT_EQ(group->EditValue(), Variant(QStringLiteral("Kerosene")));
    group->SetEditValue(Variant(QStringLiteral("Super")));
    EXPECT_EQ(group->ItemIndex(), 1);
    group->SetEditValue(Variant(QStringLiteral("Unknown")));
    EXPECT_EQ(group->ItemIndex(), -1);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Button(i)->Checked()) << i;
    // ItemIndex -1 reads as DefaultValue, which checks the item carrying that value.
    group->Properties().SetDefaultValue(Variant(QStringLiteral("Gas")));
    group->SetItemIndex(-1);
    EXPECT_EQ(group->ItemIndex(), 3);
    // A default of another type is another default: only the number checks the item of that number.
    for (int i = 0; i < 5; ++i) group->Properties().Items().Item(i)->SetValue(Variant(i + 1));
    group->Properties().SetDefaultValue(Variant(QStringLiteral("3")));
    group->SetItemIndex(-1);
    EXPECT_EQ(group->ItemIndex(), -1);
    group->Properties().SetDefaultValue(Variant(3));
    group->SetItemIndex(-1);
    EXPECT_EQ(group->ItemIndex(), 2);
}

struct ItemsChange {
    const char* name;
    int clicked;
    std::function<void(TcxRadioGroupItems&)> change;
    int expectedIndex;
    Variant expectedValue;
};

void PrintTo(const ItemsChange& c, std::ostream* os) { *os << c.name; }

const ItemsChange kItemsChanges[] = {
    {"CheckedLastItemDeleted", 4, [](TcxRadioGroupItems& items) { items.Delete(4); }, 3, Variant(QStringLiteral("Gas"))},
    {"TwoLastItemsDeleted", 4,
     [](TcxRadioGroupItems& items) {
         items.Delete(4);
         items.Delete(3);
     },
     2, Variant(QStringLiteral("Premium"))},
    {"AnItemAfterTheCheckedOneDeleted", 1, [](TcxRadioGroupItems& items) { items.Delete(4); }, 1,
     Variant(QStringLiteral("Super"))},
    {"ItemsCleared", 2, [](TcxRadioGroupItems& items) { items.Clear(); }, -1, Variant::Null()},
};

class RadioGroupItemsChange : public RadioGroupTest, public ::testing::WithParamInterface<ItemsChange> {};

// Items deleted or cleared under a checked button: the check moves to what is left, and the
// value follows the check.
TEST_P(RadioGroupItemsChange, TheCheckAndTheValueFollow)
{
    const ItemsChange& c = GetParam();
    QTest::mouseClick(Button(c.clicked), Qt::LeftButton, {}, QPoint(8, Button(c.clicked)->Height() / 2));
    ASSERT_EQ(group->ItemIndex(), c.clicked);
    c.change(group->Properties().Items());
    EXPECT_EQ(group->ItemIndex(), c.expectedIndex);
    EXPECT_EQ(group->EditValue(), c.expectedValue);
    ASSERT_EQ(group->ButtonCount(), group->Properties().Items().Count());
    for (int i = 0; i < group->ButtonCount(); ++i) EXPECT_EQ(Button(i)->Checked(), i == c.expectedIndex) << i;
}

INSTANTIATE_TEST_SUITE_P(Items, RadioGroupItemsChange, ::testing::ValuesIn(kItemsChanges),
                         [](const auto& info) { return std::string(info.param.name); });

struct ItemsAddedOnScreen {
    const char* name;
    // Leaves the shown group with a sixth item, "Hydrogen", last.
    std::function<void(TcxRadioGroup&, texteditorstest::ItemOf<TcxRadioGroupProperties>&)> add;
};

void PrintTo(const ItemsAddedOnScreen& c, std::ostream* os) { *os << c.name; }

const ItemsAddedOnScreen kItemsAddedOnScreen[] = {
    {"AddedToTheShownGroup", [](TcxRadioGroup& group, auto&) { group.Properties().Items().Add("Hydrogen"); }},
    {"AssignedToTheShownGroup",
     [](TcxRadioGroup& group, auto&) {
         TcxRadioGroupProperties stored(nullptr);
         for (const char* name : {"Diesel", "Super", "Premium", "Gas", "Kerosene", "Hydrogen"})
             stored.Items().Add(name);
         stored.SetColumns(3);
         group.Properties().Assign(&stored);
     }},
    {"AddedWhileTheGroupWasHidden",
     [](TcxRadioGroup& group, auto&) {
         group.Hide();
         group.Properties().Items().Add("Hydrogen");
         group.Show();
     }},
    {"FromTheRepositoryItemTheGroupShows",
     [](TcxRadioGroup& group, auto& item) {
         group.SetRepositoryItem(&item);
         item.Shared().SetColumns(3);
         for (const char* name : {"Diesel", "Super", "Premium", "Gas", "Kerosene", "Hydrogen"})
             item.Shared().Items().Add(name);
     }},
};

class RadioGroupItemsAddedOnScreen : public RadioGroupTest,
                                     public ::testing::WithParamInterface<ItemsAddedOnScreen> {};

// Items that come to a group already on screen get buttons the user sees, clicks and reaches
// with the arrows, and the value follows them.
TEST_P(RadioGroupItemsAddedOnScreen, TheNewButtonIsShownClickedAndReachedByArrows)
{
    texteditorstest::ItemOf<TcxRadioGroupProperties> item;
    const auto detach = qScopeGuard([this] { group->SetRepositoryItem(nullptr); });
    GetParam().add(*group, item);
    QApplication::processEvents();
    ASSERT_EQ(group->ButtonCount(), 6);
    TcxCustomRadioGroupButton* added = Button(5);
    EXPECT_EQ(added->Caption(), QStringLiteral("Hydrogen"));
    EXPECT_TRUE(added->isVisible());
    // What the form shows there is the button's glyph and caption.
    const TRect b = added->BoundsRect();
    const QRect onForm(group->mapTo(form.get(), QPoint(b.Left, b.Top)), QSize(b.Width(), b.Height()));
    const QImage own = added->grab().toImage();
    ASSERT_GE(FirstInkColumn(own, own.rect()), 0);
    EXPECT_EQ(form->grab(onForm).toImage().convertToFormat(own.format()), own);
    const QPoint centre = group->mapTo(form.get(), QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
    EXPECT_EQ(form->childAt(centre), added);

    QTest::mouseClick(added, Qt::LeftButton, {}, QPoint(8, added->Height() / 2));
    EXPECT_EQ(group->ItemIndex(), 5);
    EXPECT_EQ(group->EditValue(), Variant(QStringLiteral("Hydrogen")));

    group->SetItemIndex(4);
    group->SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(FocusedIndex(), 4);
    Key(Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(FocusedIndex(), 5);
    EXPECT_EQ(group->ItemIndex(), 5);
    EXPECT_EQ(group->EditValue(), Variant(QStringLiteral("Hydrogen")));
}

INSTANTIATE_TEST_SUITE_P(Items, RadioGroupItemsAddedOnScreen, ::testing::ValuesIn(kItemsAddedOnScreen),
                         [](const auto& info) { return std::string(info.param.name); });

// Tab and the caption's accelerator enter the group at its checked button, or at the first button
// that can take the focus while none is checked or the checked one is disabled.
TEST_F(RadioGroupTest, TabAndTheAcceleratorEnterAtTheCheckedOrTheFirstEnabledButton)
{
    struct Case {
        int checked;
        std::vector<int> disabled;
        int entered;
    };
    const std::vector<Case> cases = {
        {-1, {}, 0}, {3, {}, 3}, {3, {3}, 0}, {-1, {0}, 1}, {2, {0, 2}, 1},
    };
    auto box = CreateHeld<TcxCheckBox>(form.get());
    box->SetBounds(10, 150, 100, 21);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "checked " << c.checked << ", disabled " << c.disabled.size());
        for (int i = 0; i < group->ButtonCount(); ++i) {
            const bool enabled = std::find(c.disabled.begin(), c.disabled.end(), i) == c.disabled.end();
            static_cast<TcxButtonGroupItem*>(group->Properties().Items().Item(i))->SetEnabled(enabled);
        }
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_G, Qt::AltModifier}}) {
            group->SetItemIndex(c.checked);
            box->SetFocus();
            QApplication::processEvents();
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            QApplication::processEvents();
            EXPECT_EQ(FocusedIndex(), c.entered) << (key == Qt::Key_G ? "Alt+G" : "Shift+Tab");
            if (c.entered == c.checked) {
                EXPECT_EQ(group->ItemIndex(), c.checked) << "entering changes no check";
            }
        }
    }
}

// With no button to enter, the group focused by the program takes the focus itself.
TEST_F(RadioGroupTest, AGroupWithoutAnEnabledButtonTakesTheFocusItself)
{
    for (int i = 0; i < group->ButtonCount(); ++i)
        static_cast<TcxButtonGroupItem*>(group->Properties().Items().Item(i))->SetEnabled(false);
    group->SetFocus();
    QApplication::processEvents();
    EXPECT_TRUE(group->hasFocus());
    EXPECT_EQ(FocusedIndex(), -1);
}

// Focused by the program, the group hands the focus to its checked button, or to the first
// enabled one while the checked one is disabled.
TEST_F(RadioGroupTest, TheProgramsFocusGoesToTheCheckedOrTheFirstEnabledButton)
{
    auto* elsewhere = CreateHeld<TcxCheckBox>(form.get());
    elsewhere->SetBounds(10, 150, 100, 20);
    group->SetItemIndex(2);
    group->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(FocusedIndex(), 2);
    for (const int i : {0, 2}) static_cast<TcxButtonGroupItem*>(group->Properties().Items().Item(i))->SetEnabled(false);
    elsewhere->SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(FocusedIndex(), -1);
    group->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(FocusedIndex(), 1);
    EXPECT_FALSE(group->hasFocus());
}

// The group is no tab stop of its own: Shift+Tab from its entered button leaves it at once.
TEST_F(RadioGroupTest, ShiftTabLeavesTheGroupFromItsButton)
{
    EXPECT_FALSE(group->TabStop());
    auto box = CreateHeld<TcxCheckBox>(form.get());
    box->SetBounds(10, 150, 100, 21);
    group->SetItemIndex(2);
    box->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_EQ(FocusedIndex(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    QWidget* focused = QApplication::focusWidget();
    EXPECT_NE(focused, group);
    EXPECT_FALSE(group->isAncestorOf(focused));
}

// An arrow into an unchecked button checks it in a stand-alone group; in a host's cell the
// keyboard only moves the focus, the host deciding what the value becomes.
TEST_F(RadioGroupTest, AKeyboardEntryChecksOnlyOutsideAHost)
{
    auto cell = CreateHeld<TcxRadioGroup>(form.get(), true);
    cell->SetBounds(10, 130, 240, 60);
    for (const char* name : {"Diesel", "Super", "Premium"}) cell->Properties().Items().Add(name);
    cell->Show();
    QApplication::processEvents();
    for (TcxRadioGroup* g : {group, cell}) {
        SCOPED_TRACE(g == cell ? "in a cell" : "stand-alone");
        g->Buttons(0)->SetFocus();
        QApplication::processEvents();
        ASSERT_TRUE(g->Buttons(0)->Focused());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(g->FocusedButtonIndex(), 1);
        EXPECT_EQ(g->ItemIndex(), g == cell ? -1 : 1);
    }
}

// In a host's cell, where entering checks nothing, a button is checked by the release of Space or
// of a press on it; a press dragged off the button, or a Space pressed on another button, checks
// nothing.
TEST_F(RadioGroupTest, ACellsButtonIsCheckedOnTheReleaseOverIt)
{
    auto cell = CreateHeld<TcxRadioGroup>(form.get(), true);
    cell->SetBounds(10, 130, 240, 60);
    for (const char* name : {"Diesel", "Super", "Premium"}) cell->Properties().Items().Add(name);
    cell->Show();
    QApplication::processEvents();
    TcxRadioButton* first = cell->Buttons(0);
    const QPoint on(8, first->Height() / 2), off(first->Width() + 200, first->Height() / 2);
    QTest::mousePress(first, Qt::LeftButton, {}, on);
    ASSERT_EQ(cell->ItemIndex(), -1);
    QMouseEvent move(QEvent::MouseMove, QPointF(off), first->mapToGlobal(QPointF(off)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(first, &move);
    QTest::mouseRelease(first, Qt::LeftButton, {}, off);
    EXPECT_EQ(cell->ItemIndex(), -1) << "released off the button";
    // Space pressed on one button and released after the focus moved on checks neither.
    first->SetFocus();
    QApplication::processEvents();
    QTest::keyPress(first, Qt::Key_Space);
    cell->Buttons(1)->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(cell->Buttons(1)->Focused());
    QTest::keyRelease(cell->Buttons(1), Qt::Key_Space);
    ASSERT_EQ(cell->ItemIndex(), -1) << "a release without a press on the button";
    QTest::keyPress(cell->Buttons(1), Qt::Key_Space);
    EXPECT_EQ(cell->ItemIndex(), -1) << "the press only shows the button pressed";
    QTest::keyRelease(cell->Buttons(1), Qt::Key_Space);
    EXPECT_EQ(cell->ItemIndex(), 1);
    EXPECT_EQ(cell->EditValue(), Variant(QStringLiteral("Super")));
}

// In a host a click hands the checked value to the host at once with ImmediatePost; without it the
// value waits, modified, for the host to post it.
TEST_F(RadioGroupTest, InPlaceImmediatePostPostsTheClick)
{
    for (const bool immediate : {true, false}) {
        SCOPED_TRACE(immediate ? "ImmediatePost" : "posted by the host");
        auto cell = CreateHeld<TcxRadioGroup>(form.get(), true);
        cell->SetBounds(10, 130, 240, 60);
        for (const char* name : {"Diesel", "Super", "Premium"}) cell->Properties().Items().Add(name);
        cell->Properties().SetImmediatePost(immediate);
        int posts = 0;
        cell->OnPostEditValue = [&posts](TObject*) { ++posts; };
        cell->Show();
        QApplication::processEvents();
        TcxRadioButton* diesel = cell->Buttons(0);
        QTest::mouseClick(diesel, Qt::LeftButton, {}, QPoint(8, diesel->Height() / 2));
        ASSERT_EQ(cell->ItemIndex(), 0);
        EXPECT_EQ(posts, immediate ? 1 : 0);
        EXPECT_EQ(cell->Modified(), !immediate);
    }
}

TEST_F(RadioGroupTest, ReadOnlyRefusesChecks)
{
    group->Properties().SetReadOnly(true);
    QTest::mouseClick(Button(1), Qt::LeftButton, {}, QPoint(8, Button(1)->Height() / 2));
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_FALSE(Button(1)->Checked());

    group->Properties().SetReadOnly(false);
    QTest::mouseClick(Button(1), Qt::LeftButton, {}, QPoint(8, Button(1)->Height() / 2));
    ASSERT_EQ(group->ItemIndex(), 1);
    ASSERT_TRUE(group->ModifiedAfterEnter());
    group->Properties().SetReadOnly(true);
    QTest::mouseClick(Button(3), Qt::LeftButton, {}, QPoint(8, Button(3)->Height() / 2));
    EXPECT_EQ(group->ItemIndex(), 1);
    Button(4)->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(group->ItemIndex(), 1);
    Key(Qt::Key_Space);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_FALSE(Button(4)->Checked());
    EXPECT_TRUE(Button(1)->Checked());
}

// ---- stand-alone radio buttons --------------------------------------------------------------

TEST_F(ButtonFormTest, SiblingRadioButtonsCheckOneAtATime)
{
    // A sibling of another kind is no part of the group.
    auto* other = CreateHeld<TcxCheckBox>(form.get());
    other->SetBounds(150, 10, 100, 20);
    other->SetChecked(true);
    auto a = CreateHeld<TcxRadioButton>(form.get());
    auto b = CreateHeld<TcxRadioButton>(form.get());
    a->SetBounds(10, 10, 100, 20);
    b->SetBounds(10, 40, 100, 20);
    int clicks = 0, clicksOfA = 0;
    b->OnClick = [&clicks](TObject*) { ++clicks; };
    a->OnClick = [&clicksOfA](TObject*) { ++clicksOfA; };
    a->SetChecked(true);
    EXPECT_EQ(clicksOfA, 0) << "a check by the program is no click";
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clicksOfA, 0) << "nor is a sibling's uncheck";
    EXPECT_TRUE(other->Checked());
    // A press dragged off the button shows it hot and does not check on release.
    a->SetFocus();
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(b->VisualState(), cxbsPressed);
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 10), b->mapToGlobal(QPointF(300, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &move);
    EXPECT_EQ(b->VisualState(), cxbsHot);
}

// A button on no parent is checked alone.
TEST_F(ButtonFormTest, ARadioButtonWithoutAParentChecks)
{
    TcxRadioButton lone;
    lone.SetChecked(true);
    EXPECT_TRUE(lone.Checked());
    lone.SetChecked(false);
    EXPECT_FALSE(lone.Checked());
}

// A press dragged off the button by any side shows it hot, not pressed, and checks nothing on the
// release; back over it, it shows pressed again.
TEST_F(ButtonFormTest, APressDraggedOffARadioButtonBySideShowsItHot)
{
    auto* b = CreateHeld<TcxRadioButton>(form.get());
    b->SetBounds(10, 40, 100, 20);
    const auto move = [b](QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, at, b->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(b, &event);
    };
    const struct {
        const char* name;
        QPointF at;
    } sides[] = {{"left", {-3, 10}}, {"above", {5, -3}}, {"right", {103, 10}}, {"below", {5, 23}}};
    // A press that gives it the focus does not check it either: only a release over it does.
    auto* a = CreateHeld<TcxRadioButton>(form.get());
    a->SetBounds(10, 10, 100, 20);
    a->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(a->Checked());
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 10));
    ASSERT_TRUE(b->Focused());
    EXPECT_FALSE(b->Checked());
    move({103, 10}, Qt::LeftButton);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(103, 10));
    EXPECT_FALSE(b->Checked());
    EXPECT_TRUE(a->Checked());
    a->SetFocus();
    QApplication::processEvents();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    // Focused already: the press does not enter.
    ASSERT_TRUE(b->Focused());
    b->SetChecked(false);
    for (const auto& side : sides) {
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 10));
        ASSERT_EQ(b->VisualState(), cxbsPressed) << side.name;
        move(side.at, Qt::LeftButton);
        EXPECT_EQ(b->VisualState(), cxbsHot) << side.name;
        move({5, 10}, Qt::LeftButton);
        EXPECT_EQ(b->VisualState(), cxbsPressed) << side.name;
        move(side.at, Qt::LeftButton);
        QTest::mouseRelease(b, Qt::LeftButton, {}, side.at.toPoint());
        EXPECT_FALSE(b->Checked()) << side.name;
    }
    // The mouse passing over with a button held from elsewhere does not show it hot.
    move({5, 10}, Qt::RightButton);
    EXPECT_EQ(b->VisualState(), cxbsNormal);
    move({5, 10}, Qt::NoButton);
    EXPECT_EQ(b->VisualState(), cxbsHot);
    // A left release that no press on the button began checks nothing.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 10), b->mapToGlobal(QPointF(5, 10)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &release);
    EXPECT_FALSE(b->Checked());
}

// A caption in a colour of its own is drawn in it.
TEST_F(ButtonFormTest, ARadioButtonsCaptionTakesItsFontsColour)
{
    auto* b = CreateHeld<TcxRadioButton>(form.get());
    b->SetBounds(10, 40, 100, 20);
    b->SetColor(clWhite);
    b->SetCaption("WWW");
    const auto redInCaption = [b] {
        b->Repaint();
        const QImage painted = b->grab().toImage();
        int n = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 20; x < painted.width(); ++x) n += painted.pixel(x, y) == ColorToQRgb(clRed);
        return n;
    };
    ASSERT_EQ(redInCaption(), 0);
    b->Font().SetColor(clRed);
    EXPECT_GT(redInCaption(), 0);
}

// A focused button with its caption left of the glyph frames the caption, never the glyph, even
// when the caption is too wide for its room.
TEST_F(ButtonFormTest, TheFocusFrameOfACaptionLeftOfTheGlyphStopsAtTheGlyph)
{
    auto* a = CreateHeld<TcxRadioButton>(form.get());
    auto* b = CreateHeld<TcxRadioButton>(form.get());
    a->SetBounds(10, 10, 60, 20);
    b->SetBounds(10, 40, 60, 20);
    for (TcxRadioButton* button : {a, b}) {
        button->SetColor(clWhite);
        button->SetAlignment(taLeftJustify);
        button->SetCaption(QStringLiteral("Liquefied petroleum gas"));
    }
    b->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(b->Focused());
    b->SetChecked(false);
    a->Repaint();
    b->Repaint();
    const QImage unfocused = a->grab().toImage(), focused = b->grab().toImage();
    const TRect glyph = b->GlyphRect();
    int changedLeft = -1, changedRight = -1;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x) {
            if (glyph.Contains({x, y})) continue;  // the glyph itself shows the focus
            if (focused.pixel(x, y) != unfocused.pixel(x, y)) {
                if (changedLeft < 0 || x < changedLeft) changedLeft = x;
                changedRight = std::max(changedRight, x);
            }
        }
    ASSERT_GE(changedRight, 0) << "a frame is drawn";
    EXPECT_LT(changedRight, glyph.Left);
}

// A button under the mouse, disabled, shows disabled at once; enabled again it is no longer hot.
TEST_F(ButtonFormTest, DisablingARadioButtonDropsItsHotLook)
{
    auto b = CreateHeld<TcxRadioButton>(form.get());
    b->SetBounds(10, 40, 100, 20);
    QTest::mouseMove(b, QPoint(5, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 10), b->mapToGlobal(QPointF(5, 10)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(b, &move);
    ASSERT_EQ(b->VisualState(), cxbsHot);
    b->SetEnabled(false);
    EXPECT_EQ(b->VisualState(), cxbsDisabled);
    b->SetEnabled(true);
    EXPECT_EQ(b->VisualState(), cxbsNormal);
}

// A disabled radio button draws its glyph disabled and its caption in the shadow colour.
TEST_F(ButtonFormTest, ADisabledRadioButtonGraysItsGlyphAndCaption)
{
    auto b = CreateHeld<TcxRadioButton>(form.get());
    b->SetBounds(10, 40, 100, 20);
    b->SetCaption("WWW");
    const auto shot = [b] {
        b->Repaint();
        return b->grab().toImage();
    };
    const auto shadowInCaption = [](const QImage& painted) {
        int n = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 24; x < painted.width(); ++x) n += painted.pixel(x, y) == ColorToQRgb(clBtnShadow);
        return n;
    };
    const int glyph = TcxCustomLookAndFeelPainter::Instance()->RadioButtonDimensions().cx;
    const QImage enabled = shot();
    b->SetEnabled(false);
    const QImage disabled = shot();
    EXPECT_NE(disabled.copy(0, 0, glyph + 1, 20), enabled.copy(0, 0, glyph + 1, 20)) << "the glyph";
    EXPECT_EQ(shadowInCaption(enabled), 0);
    EXPECT_GT(shadowInCaption(disabled), 0);
}

// A button disabled while its box is disabled hears nothing of it (it is already disabled in
// effect), nor when the box is enabled again; it must still paint disabled, live and in a
// host's rendering, exactly like a button disabled the usual way.
TEST_F(ButtonFormTest, ARadioButtonDisabledInsideADisabledBoxPaintsDisabled)
{
    struct Road {
        const char* name;
        std::function<void(TcxGroupBox*, TcxRadioButton*)> disable;
    };
    const Road roads[] = {
        {"disabled while the box is",
         [](TcxGroupBox* box, TcxRadioButton* b) {
             box->SetEnabled(false);
             b->SetEnabled(false);
             box->SetEnabled(true);
         }},
        {"under the mouse, then disabled while the box is",
         [](TcxGroupBox* box, TcxRadioButton* b) {
             QMouseEvent move(QEvent::MouseMove, QPointF(5, 10), b->mapToGlobal(QPointF(5, 10)), Qt::NoButton,
                              Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(b, &move);
             ASSERT_EQ(b->VisualState(), cxbsHot);
             box->SetEnabled(false);
             b->SetEnabled(false);
             box->SetEnabled(true);
         }},
        {"put into a disabled box, then disabled",
         [](TcxGroupBox* box, TcxRadioButton* b) {
             b->setParent(nullptr);
             box->SetEnabled(false);
             b->setParent(box);
             b->SetEnabled(false);
             b->show();
             box->SetEnabled(true);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        auto* box = CreateHeld<TcxGroupBox>(form.get());
        box->SetBounds(0, 0, 300, 200);
        const auto make = [box](int top) {
            auto* b = CreateHeld<TcxRadioButton>(box);
            b->setParent(box);
            b->SetBounds(20, top, 100, 20);
            b->SetCaption("WWW");
            b->show();
            return b;
        };
        TcxRadioButton* usual = make(30);
        TcxRadioButton* b = make(70);
        QApplication::processEvents();
        usual->SetEnabled(false);
        road.disable(box, b);
        ASSERT_FALSE(b->Enabled());
        ASSERT_TRUE(box->Enabled());
        const auto live = [](TcxRadioButton* button) {
            button->Repaint();
            return button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        const auto hosted = [](TcxRadioButton* button) {
            QImage image(button->width(), button->height(), QImage::Format_RGB32);
            image.fill(Qt::magenta);
            button->render(&image);
            return image;
        };
        EXPECT_TRUE(live(b) == live(usual)) << "painted live";
        EXPECT_TRUE(hosted(b) == hosted(usual)) << "rendered by a host";
        delete box;
    }
}

// Only Space presses a radio button: Enter held on it shows no press.
TEST_F(ButtonFormTest, EnterHeldOnARadioButtonShowsNoPress)
{
    auto* button = CreateHeld<TcxRadioButton>(form.get());
    button->SetBounds(10, 10, 90, 20);
    button->SetFocus();
    QApplication::processEvents();
    QTest::keyPress(button, Qt::Key_Return);
    EXPECT_NE(button->VisualState(), cxbsPressed);
    QTest::keyRelease(button, Qt::Key_Return);
}

// A radio button repaints when its own look changes.
TEST_F(ButtonFormTest, ARadioButtonRepaintsForANewLook)
{
    auto* button = CreateHeld<TcxRadioButton>(form.get());
    button->SetBounds(10, 10, 90, 20);
    QApplication::processEvents();
    button->Update();
    ASSERT_TRUE(button->InvalidRegion().isEmpty());
    button->LookAndFeel().SetKind(button->LookAndFeel().Kind() == lfFlat ? lfStandard : lfFlat);
    EXPECT_FALSE(button->InvalidRegion().isEmpty());
}

// A held Space shows the button pressed wherever the mouse is; the release or leaving lets it go.
TEST_F(ButtonFormTest, AHeldSpaceShowsTheRadioButtonPressedUntilItsRelease)
{
    auto a = CreateHeld<TcxRadioButton>(form.get());
    auto b = CreateHeld<TcxRadioButton>(form.get());
    a->SetBounds(10, 10, 100, 20);
    b->SetBounds(10, 40, 100, 20);
    a->SetChecked(true);
    b->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(b->Focused());
    QTest::keyPress(b, Qt::Key_Space);
    EXPECT_EQ(b->VisualState(), cxbsPressed);
    QTest::keyRelease(b, Qt::Key_Space);
    EXPECT_EQ(b->VisualState(), cxbsNormal);
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    // Leaving while Space is held lets the button go as well.
    QTest::keyPress(b, Qt::Key_Space);
    a->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(b->VisualState(), cxbsNormal);
    EXPECT_TRUE(a->Checked());
}

// The round glyph keeps a pixel off the button's left edge when the caption is on its right, and
// touches the right edge when the caption is on its left.
// A see-through radio button shows its parent around its glyph, not its own colour.
TEST_F(ButtonFormTest, ASeeThroughRadioButtonsGlyphShowsItsParentAroundIt)
{
    form->SetColor(clRed);
    auto* button = CreateHeld<TcxRadioButton>(form.get());
    button->SetBounds(10, 10, 60, 20);
    button->SetColor(clLime);
    const auto limeInGlyph = [button] {
        button->Repaint();
        const QImage painted = button->grab().toImage();
        const TRect glyph = button->GlyphRect();
        int n = 0;
        for (int y = glyph.Top; y < glyph.Bottom; ++y)
            for (int x = glyph.Left; x < glyph.Right; ++x) n += painted.pixel(x, y) == ColorToQRgb(clLime);
        return n;
    };
    ASSERT_GT(limeInGlyph(), 0) << "an opaque button's colour shows in the glyph's corners";
    button->SetTransparent(true);
    EXPECT_EQ(limeInGlyph(), 0);
}

TEST_F(ButtonFormTest, ARadioButtonsGlyphSitsAPixelInOrAtTheRightEdge)
{
    auto* button = CreateHeld<TcxRadioButton>(form.get());
    button->SetBounds(10, 10, 60, 20);
    button->SetColor(clWhite);
    for (const TAlignment alignment : {taRightJustify, taLeftJustify}) {
        button->SetAlignment(alignment);
        button->Repaint();
        const QImage painted = button->grab().toImage();
        int inkLeft = painted.width(), inkRight = -1;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                if (painted.pixel(x, y) != ColorToQRgb(clWhite)) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
        if (alignment == taRightJustify)
            EXPECT_EQ(inkLeft, 1);
        else
            EXPECT_EQ(inkRight, painted.width() - 1);
    }
    // Down the button, the glyph is centred, an odd pixel left below it.
    const int glyphHeight = TcxCustomLookAndFeelPainter::Instance()->RadioButtonDimensions().cy;
    for (const int height : {20, 21}) {
        button->SetBounds(10, 10, 60, height);
        EXPECT_EQ(button->GlyphRect().Top, (height - glyphHeight) / 2) << height;
    }
}

// A shown radio button is painted again when its alignment, wrapping or transparency changes.
TEST_F(ButtonFormTest, ChangingTheAlignmentOrWrappingRepaintsARadioButton)
{
    auto* button = CreateHeld<TcxRadioButton>(form.get());
    button->SetBounds(10, 10, 90, 24);
    button->SetCaption("Pump");
    PaintCounter counter(button);
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"alignment", [button] { button->SetAlignment(taLeftJustify); }},
        {"word wrap", [button] { button->SetWordWrap(true); }},
        {"transparent", [button] { button->SetTransparent(true); }},
    };
    for (const auto& c : cases) {
        button->Repaint();
        QApplication::processEvents();
        counter.paints = 0;
        c.change();
        EXPECT_TRUE(testsupport::WaitUntil([&counter] { return counter.paints > 0; })) << c.name;
    }
}

// In a button taller than its text the caption sits in the middle of its height, wrapped or not.
TEST_F(ButtonFormTest, ARadioButtonsCaptionIsCentredInItsHeight)
{
    auto* button = CreateHeld<TcxRadioButton>(form.get());
    button->SetColor(clWhite);
    button->SetBounds(10, 10, 90, 48);
    button->SetCaption("Pump");
    const int glyphWidth = TcxCustomLookAndFeelPainter::Instance()->RadioButtonDimensions().cx;
    for (const bool wrap : {false, true}) {
        button->SetWordWrap(wrap);
        button->Repaint();
        const QImage painted = button->grab().toImage();
        int top = painted.height(), bottom = -1;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = glyphWidth + 2; x < painted.width(); ++x)
                if (qGray(painted.pixel(x, y)) < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(bottom, top) << wrap;
        EXPECT_NEAR((top + bottom) / 2, 24, 4) << "wrap " << wrap;
        // The caption's place runs from a pixel above the button down to its bottom edge, not past it.
        EXPECT_EQ(button->CaptionRect().Top, -1) << wrap;
        EXPECT_EQ(button->CaptionRect().Bottom, button->Height()) << wrap;
    }
}

// A wrapped caption on the glyph's left keeps six pixels clear of it: a caption just one pixel
// wider than that room breaks onto a second line, one that fits stays on one.
TEST_F(ButtonFormTest, AWrappedCaptionLeftOfTheGlyphKeepsSixPixelsClearOfIt)
{
    auto* button = CreateHeld<TcxRadioButton>(form.get());
    button->SetColor(clWhite);
    button->SetAlignment(taLeftJustify);
    button->SetWordWrap(true);
    const QString caption = QStringLiteral("Pump stop");
    QImage probe(1, 1, QImage::Format_RGB32);
    TCanvas surface(&probe);
    TcxCanvas canvas(&surface);
    canvas.AssignFont(button->Font());
    const int textWidth = canvas.WidthOfText(caption);
    // The glyph alone, to find where it starts.
    button->SetBounds(10, 10, 60, 40);
    button->Repaint();
    const QImage bare = button->grab().toImage();
    int glyphLeft = bare.width();
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x)
            if (bare.pixel(x, y) != ColorToQRgb(clWhite)) glyphLeft = std::min(glyphLeft, x);
    const int glyphWidth = bare.width() - glyphLeft;
    button->SetCaption(caption);
    for (const int room : {textWidth - 1, textWidth}) {
        button->SetBounds(10, 10, 2 + room + 6 + glyphWidth, 40);
        button->Repaint();
        const QImage painted = button->grab().toImage();
        int top = painted.height(), bottom = -1;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width() - glyphWidth; ++x)
                if (qGray(painted.pixel(x, y)) < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        const bool twoLines = bottom - top >= QFontMetrics(button->Font().ToQFont()).height();
        EXPECT_EQ(twoLines, room < textWidth) << room;
    }
}

// A caption right of the glyph keeps five pixels clear of it.
TEST_F(ButtonFormTest, ACaptionRightOfTheGlyphKeepsFivePixelsClearOfIt)
{
    auto* button = CreateHeld<TcxRadioButton>(form.get());
    button->SetColor(clWhite);
    button->SetBounds(10, 10, 120, 21);
    button->Repaint();
    const QImage bare = button->grab().toImage();
    int glyphRight = -1;
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x)
            if (bare.pixel(x, y) != ColorToQRgb(clWhite)) glyphRight = std::max(glyphRight, x);
    ASSERT_GE(glyphRight, 0);
    button->SetCaption(QStringLiteral("Pump stop"));
    button->Repaint();
    const QImage painted = button->grab().toImage();
    int textLeft = painted.width();
    for (int y = 0; y < painted.height(); ++y)
        for (int x = glyphRight + 1; x < painted.width(); ++x)
            if (qGray(painted.pixel(x, y)) < 128) textLeft = std::min(textLeft, x);
    ASSERT_LT(textLeft, painted.width());
    EXPECT_GE(textLeft - glyphRight - 1, 5);
    EXPECT_LE(textLeft - glyphRight - 1, 7);
}

// Entering a button (by Tab or the accelerator) checks it and clicks once.
TEST_F(ButtonFormTest, EnteringARadioButtonChecksItAndClicksOnce)
{
    auto a = CreateHeld<TcxRadioButton>(form.get());
    auto b = CreateHeld<TcxRadioButton>(form.get());
    a->SetBounds(10, 10, 100, 20);
    b->SetBounds(10, 40, 100, 20);
    b->SetCaption("&Manual");
    a->SetChecked(true);
    int clicks = 0;
    b->OnClick = [&clicks](TObject*) { ++clicks; };
    QTest::keyClick(form.get(), Qt::Key_M, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(b->Focused());
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    EXPECT_EQ(clicks, 1);
}

}  // namespace

