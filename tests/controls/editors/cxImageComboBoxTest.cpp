// The image combo box: the edit value is the chosen item's value, the text its description, and
// keys move between the items by value, also between items that share a description.
#include "controls/editors/cxImageComboBox.h"
#include "controls/core/cxGraphics.h"
#include "controls/core/cxScrollBar.h"

#include "../edit/DropDownTestSupport.h"
#include "../edit/EditTestSupport.h"

#include "platform/Forms.h"
#include "platform/ImgList.h"

#include "HostCellTestSupport.h"
#include "ImageListTestSupport.h"
#include "TestSupport.h"
#include "WheelTurn.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

using namespace cx;
using namespace platform;

namespace {

class ImageComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(100, 100, 400, 300);
        combo = CreateHeld<TcxImageComboBox>(form.get());
        combo->SetBounds(10, 10, 150, 21);
        TcxImageComboBoxProperties& p = combo->Properties();
        p.AddItem(QStringLiteral("One"), Variant(1));
        p.AddItem(QStringLiteral("Two"), Variant(2));
        p.AddItem(QStringLiteral("Two"), Variant(3));  // the same text, another value
        p.AddItem(QStringLiteral("Four"), Variant(4));
        p.SetDefaultDescription(QStringLiteral("(none)"));
        next = new QLineEdit(form.get());
        next->setGeometry(10, 200, 150, 21);
        dropdowntest::ShowWithDropDownFocused(*form, *combo);
    }
    void TearDown() override { form.reset(); }

    QLineEdit* Line() const { return dropdowntest::DropDownLine(*combo); }
    void Leave()
    {
        next->setFocus();
        QApplication::processEvents();
    }

    edittest::EditUnits units;
    std::unique_ptr<TForm> form;
    TcxImageComboBox* combo = nullptr;
    QLineEdit* next = nullptr;
};

TEST_F(ImageComboBoxTest, TheValueChoosesTheItemAndItsDescriptionShows)
{
    const struct {
        Variant value;
        int item;
        const char* text;
    } cases[] = {
        {Variant(2), 1, "Two"}, {Variant(3), 2, "Two"}, {Variant(99), -1, "(none)"}, {Variant::Null(), -1, "(none)"},
    };
    TcxContainerStyles styles{nullptr, TcxEditStyle::StaticClass()};
    auto& style = static_cast<TcxEditStyle&>(styles.NormalStyle());
    for (const auto& c : cases) {
        combo->SetEditValue(c.value);
        EXPECT_EQ(combo->ItemIndex(), c.item) << c.text;
        EXPECT_EQ(Line()->text(), QString::fromLatin1(c.text)) << c.item;
        // A host painting the value in a cell shows the same description.
        const auto cell = hostcelltest::CalculateCell(combo->Properties(), style, c.value, {0, 0, 150, 21});
        EXPECT_EQ(static_cast<TcxCustomTextEditViewInfo&>(*cell).Text, QString::fromLatin1(c.text)) << "host's cell";
    }
}

TEST_F(ImageComboBoxTest, KeysMoveByItemsAndLeavingTakesTheItemsValue)
{
    combo->SetEditValue(Variant(2));
    QTest::keyClick(Line(), Qt::Key_Down);  // to the other "Two"
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->EffectiveEditValue().ToInt(), 3) << "the value it would store now";
    Leave();
    EXPECT_EQ(combo->EditValue().ToInt(), 3);
    EXPECT_EQ(Line()->text(), QStringLiteral("Two"));
}

// Enter in the closed editor takes the chosen item's value there and then, without leaving.
// The first item chosen by keys, the wheel or a letter, while the value is still another item's,
// stays the chosen item when the list opens: the list highlights it and Enter takes its value.
TEST_F(ImageComboBoxTest, TheFirstItemChosenWithoutAValueStaysChosenWhenTheListOpens)
{
    const struct {
        const char* road;
        int start;
        std::function<void()> move;
    } moves[] = {
        {"Up", 2, [this] { QTest::keyClick(Line(), Qt::Key_Up); }},
        {"wheel", 2, [this] { testsupport::TurnWheel(combo->InnerLineEdit(), 120, QPointF(5, 5)); }},
        {"letter", 4, [this] { QTest::keyClick(Line(), Qt::Key_O); }},
    };
    for (const auto& m : moves) {
        combo->SetFocus();
        QApplication::processEvents();
        combo->SetEditValue(Variant(m.start));
        m.move();
        EXPECT_EQ(combo->ItemIndex(), 0) << m.road;
        EXPECT_EQ(combo->EditValue().ToInt(), m.start) << m.road;
        dropdowntest::OpenDropDownByF4(*combo);
        ASSERT_TRUE(combo->IsPopupOpen()) << m.road;
        EXPECT_EQ(combo->ItemIndex(), 0) << m.road;
        EXPECT_EQ(Line()->text(), QStringLiteral("One")) << m.road;
        QTest::keyClick(Line(), Qt::Key_Return);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); })) << m.road;
        ASSERT_TRUE(testsupport::WaitUntil([this] { return Line()->hasFocus(); })) << m.road;
        Leave();
        EXPECT_EQ(combo->EditValue().ToInt(), 1) << m.road;
        EXPECT_EQ(Line()->text(), QStringLiteral("One")) << m.road;
    }
}

TEST_F(ImageComboBoxTest, EnterTakesTheItemsValue)
{
    combo->SetEditValue(Variant(2));
    QTest::keyClick(Line(), Qt::Key_Down);
    ASSERT_EQ(combo->ItemIndex(), 2);
    QTest::keyClick(Line(), Qt::Key_Return);
    EXPECT_EQ(combo->EditValue().ToInt(), 3);
    EXPECT_TRUE(combo->Focused());
}

// Items replaced under a value: the item shown follows the value to its new place, also where the
// old place now holds another description.
TEST_F(ImageComboBoxTest, ReplacedItemsShowTheValuesItemAtItsNewPlace)
{
    combo->SetEditValue(Variant(2));  // the first "Two"
    TcxImageComboBoxProperties& p = combo->Properties();
    std::vector<TcxImageComboBoxItem> items = p.Items();
    TcxImageComboBoxItem zero;
    zero.Description = QStringLiteral("Zero");
    zero.Value = Variant(0);
    items.insert(items.begin(), zero);
    p.SetItems(items);
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(Line()->text(), QStringLiteral("Two"));
    QTest::keyClick(Line(), Qt::Key_Down);  // to the other "Two"
    Leave();
    EXPECT_EQ(combo->EditValue().ToInt(), 3);
}

// Typing in the image combo box only searches the items' descriptions, as QComboBox does: a key
// that matches no item is refused and the item stays, with ImmediateDropDown on and off. Keys are
// typed text, "\001" for Down and "\002" for Ctrl+A.
TEST_F(ImageComboBoxTest, TypingOnlySearchesTheItems)
{
    const struct {
        const char* name;
        int startValue;
        const char* keys;
        const char* text;
        int value;  // after Tab
    } cases[] = {
        {"no item starts with z", 1, "\001z", "Two", 2},
        {"after Ctrl+A too", 2, "\002zq", "Two", 2},
        {"a first letter finds its item", 1, "f", "Four", 4},
        {"more letters narrow the search", 1, "fo", "Four", 4},
        {"a letter that ends the match is refused", 4, "fx", "Four", 4},
        {"searching from an item to another", 4, "o", "One", 1},
    };
    for (const bool immediate : {false, true}) {
        combo->Properties().SetImmediateDropDown(immediate);
        for (const auto& c : cases) {
            const QString label = QStringLiteral("%1, ImmediateDropDown %2").arg(c.name).arg(immediate);
            combo->SetEditValue(Variant(c.startValue));
            Line()->setFocus();
            QApplication::processEvents();
            for (const char* k = c.keys; *k; ++k) {
                if (*k == '\001')
                    QTest::keyClick(Line(), Qt::Key_Down);
                else if (*k == '\002')
                    QTest::keyClick(Line(), Qt::Key_A, Qt::ControlModifier);
                else
                    QTest::keyClicks(Line(), QString(QChar::fromLatin1(*k)));
                // A user's keys come one event-loop turn apart, the posted drop-down between them.
                QApplication::processEvents();
            }
            EXPECT_EQ(Line()->text(), QString::fromLatin1(c.text)) << qPrintable(label);
            // Escape closes an open list and leaves the text for Tab.
            if (combo->IsPopupOpen()) QTest::keyClick(Line(), Qt::Key_Escape);
            ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); })) << qPrintable(label);
            ASSERT_TRUE(testsupport::WaitUntil([this] { return Line()->hasFocus(); })) << qPrintable(label);
            QTest::keyClick(Line(), Qt::Key_Tab);
            const Variant value = combo->EditValue();
            EXPECT_EQ(value.IsNull() ? QStringLiteral("Null") : value.ToString(), QString::number(c.value))
                << qPrintable(label);
            EXPECT_EQ(Line()->text(), QString::fromLatin1(c.text)) << qPrintable(label);
        }
    }
}

TEST_F(ImageComboBoxTest, ChoosingInTheOpenListWithEnterTakesTheValue)
{
    combo->SetEditValue(Variant(1));
    dropdowntest::OpenDropDownByF4(*combo);
    QTest::keyClick(Line(), Qt::Key_Down);
    QTest::keyClick(Line(), Qt::Key_Down);
    QTest::keyClick(Line(), Qt::Key_Down);
    QTest::keyClick(Line(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    // The form takes the activation back, and the editor its focus, on the event loop.
    ASSERT_TRUE(testsupport::WaitUntil([this] { return Line()->hasFocus(); }));
    Leave();
    EXPECT_EQ(combo->EditValue().ToInt(), 4);
    EXPECT_EQ(Line()->text(), QStringLiteral("Four"));
}

TEST_F(ImageComboBoxTest, ValuesWithoutAnItemAreNotEqual)
{
    const TcxImageComboBoxProperties& p = combo->Properties();
    EXPECT_TRUE(p.ValuesAreEqual(Variant(2), Variant(2)));
    EXPECT_FALSE(p.ValuesAreEqual(Variant(2), Variant(3)));  // the same description
    EXPECT_FALSE(p.ValuesAreEqual(Variant(98), Variant(99)));
}

TEST(ImageComboBoxLayoutTest, TheImageTakesItsSideAndTheTextTheRest)
{
    const TRect client{0, 0, 100, 20};
    const struct {
        const char* name;
        TSize image;
        TcxImageAlign align;
        bool descriptions;
        TRect imageRect, textRect;
    } cases[] = {
        {"left", {16, 16}, iaLeft, true, {2, 2, 18, 18}, {20, 0, 100, 20}},
        {"right", {16, 16}, iaRight, true, {82, 2, 98, 18}, {0, 0, 80, 20}},
        {"centred without text", {16, 16}, iaLeft, false, {42, 2, 58, 18}, {100, 0, 100, 20}},
        {"as wide as the area", {96, 16}, iaLeft, true, {2, 0, 98, 20}, {100, 0, 100, 20}},
        {"taller than the area", {10, 30}, iaLeft, true, {2, 0, 12, 30}, {14, 0, 100, 20}},
    };
    for (const auto& c : cases) {
        const TcxImageComboBoxLayout layout = ImageComboBoxLayout(client, c.image, c.align, c.descriptions, 2);
        EXPECT_EQ(layout.Image, c.imageRect) << c.name;
        EXPECT_EQ(layout.Text, c.textRect) << c.name;
    }
}

// Images of one colour each, and a count of a colour in the drawing.
std::unique_ptr<TCustomImageList> ImageComboImages(const std::vector<TColor>& colors, int side = 12)
{
    return imagelisttest::SolidImages(colors, side);
}
constexpr auto ImageComboPixelsOf = &imagelisttest::PixelsOf;

// Images of the colours for the combo, every item showing the one at `index`.
std::unique_ptr<TCustomImageList> GiveEveryItemAnImage(TcxImageComboBoxProperties& p, const std::vector<TColor>& colors,
                                                       int index)
{
    auto images = ImageComboImages(colors);
    p.SetImages(images.get());
    std::vector<TcxImageComboBoxItem> items = p.Items();
    for (TcxImageComboBoxItem& item : items) item.ImageIndex = index;
    p.SetItems(items);
    return images;
}

// Images of the colours for the combo, the items showing one each, in order.
std::unique_ptr<TCustomImageList> GiveEachItemItsOwnImage(TcxImageComboBoxProperties& p, const std::vector<TColor>& colors)
{
    auto images = ImageComboImages(colors);
    p.SetImages(images.get());
    std::vector<TcxImageComboBoxItem> items = p.Items();
    for (int i = 0; i < int(items.size()); ++i) items[std::size_t(i)].ImageIndex = i;
    p.SetItems(items);
    return images;
}

TEST_F(ImageComboBoxTest, TheTextAreaDrawsTheImageOfTheValuesItemOrTheDefaultImage)
{
    const TRect plain = combo->InnerLineEdit()->BoundsRect();
    TcxImageComboBoxProperties& p = combo->Properties();
    auto images = GiveEachItemItsOwnImage(p, {clRed, clLime, clBlue, clYellow});
    p.SetDefaultImageIndex(3);
    const struct {
        Variant value;
        TColor shown;
    } cases[] = {{Variant(1), clRed}, {Variant(3), clBlue}, {Variant(99), clYellow}};
    for (const auto& c : cases) {
        combo->SetEditValue(c.value);
        for (TColor color : {clRed, clLime, clBlue, clYellow}) {
            // The whole image shows, beside the description rather than under it.
            EXPECT_EQ(ImageComboPixelsOf(*combo, color), color == c.shown ? 144 : 0) << c.value.ToString().toStdString();
        }
    }
    EXPECT_GE(combo->InnerLineEdit()->Left(), 2 + 12 + 2);
    EXPECT_LE(combo->InnerLineEdit()->BoundsRect().Right, plain.Right) << "the line gives up the image's width";
    p.SetImageAlign(iaRight);
    EXPECT_LE(combo->InnerLineEdit()->BoundsRect().Right, plain.Right - 12) << "an image on the right keeps the line clear";
    EXPECT_LT(combo->InnerLineEdit()->Left(), 2 + 12) << "with the image on the right the line starts at the left";
    p.SetImageAlign(iaLeft);
    // A list that goes leaves no image behind.
    images.reset();
    EXPECT_EQ(p.Images(), nullptr);
    EXPECT_EQ(ImageComboPixelsOf(*combo, clYellow), 0);
}

// The program giving the items again with the same descriptions, only another image or value,
// changes what a shown editor draws at once.
TEST_F(ImageComboBoxTest, NewItemsWithTheSameDescriptionsRedrawTheShownValue)
{
    TcxImageComboBoxProperties& p = combo->Properties();
    auto images = GiveEachItemItsOwnImage(p, {clRed, clLime, clBlue, clYellow});
    const std::vector<TcxImageComboBoxItem> items = p.Items();
    const struct {
        const char* change;
        std::function<void(std::vector<TcxImageComboBoxItem>&)> edit;
        TColor shown;
        QString text;
    } cases[] = {
        {"another image", [](auto& v) { v[0].ImageIndex = 2; }, clBlue, QStringLiteral("One")},
        {"the value moves to another item",
         [](auto& v) {
             v[0].Value = Variant(9);
             v[3].Value = Variant(1);
         },
         clYellow, QStringLiteral("Four")},
    };
    for (const auto& c : cases) {
        p.SetItems(items);
        combo->SetEditValue(Variant(1));
        ASSERT_EQ(ImageComboPixelsOf(*combo, clRed), 144) << c.change;
        std::vector<TcxImageComboBoxItem> changed = items;
        c.edit(changed);
        p.SetItems(changed);
        EXPECT_EQ(ImageComboPixelsOf(*combo, c.shown), 144) << c.change;
        EXPECT_EQ(ImageComboPixelsOf(*combo, clRed), 0) << c.change;
        EXPECT_EQ(Line()->text(), c.text) << c.change;
    }
}

// A transparent editor shows its parent through the clear parts of the image too; an opaque one
// its own colour.
TEST_F(ImageComboBoxTest, TheClearPartsOfTheImageShowWhatIsUnderTheEditor)
{
    form->SetColor(clRed);
    combo->Style().SetColor(clWhite);
    TcxImageComboBoxProperties& p = combo->Properties();
    const auto images = GiveEveryItemAnImage(p, {clFuchsia}, 0);  // the mask colour: wholly clear
    combo->SetEditValue(Variant(1));
    const auto underTheImage = [this] {
        combo->Repaint();
        const QImage shot = combo->grab().toImage();
        return shot.pixel(8, shot.height() / 2);
    };
    EXPECT_EQ(underTheImage(), ColorToQRgb(clWhite));
    p.SetTransparentView(true);
    EXPECT_EQ(underTheImage(), ColorToQRgb(clRed));
}

// A soft-edged image that keeps its key colour in the pixels it leaves clear shows the editor's
// colour there, not a pink cast, and its edge blends with that colour.
TEST_F(ImageComboBoxTest, AClearPartOfASoftEdgedImageShowsNoKeyColour)
{
    const TColor under = RGB(200, 200, 200);
    combo->Style().SetColor(under);
    // Four clear columns with fuchsia left in them, a quarter-covered red edge, then opaque red.
    TcxBitmap32 image(12, 12, true);
    TRGBColors pixels(12 * 12);
    for (int i = 0; i < 12 * 12; ++i) {
        const int column = i % 12;
        pixels[std::size_t(i)] = column < 4 ? TRGBQuad{255, 0, 255, 0} : column == 4 ? TRGBQuad{0, 0, 64, 64}
                                                                                   : TRGBQuad{0, 0, 255, 255};
    }
    image.SetPixels(pixels);
    auto images = std::make_unique<TcxImageList>();
    images->SetSize(12, 12);
    images->AddBitmapMasked(image, clFuchsia);
    TcxImageComboBoxProperties& p = combo->Properties();
    p.SetImages(images.get());
    std::vector<TcxImageComboBoxItem> items = p.Items();
    items[0].ImageIndex = 0;
    p.SetItems(items);
    combo->SetEditValue(Variant(1));
    combo->Repaint();
    const QImage shot = combo->grab().toImage();
    const int y = shot.height() / 2;
    int red = 0;
    while (red < shot.width() && (shot.pixel(red, y) & 0xFFFFFF) != 0xFF0000u) ++red;
    ASSERT_GE(red, 5) << "the image's opaque part";
    const QRgb edge = shot.pixel(red - 1, y);
    EXPECT_GT(qRed(edge), qGreen(edge));
    EXPECT_EQ(qBlue(edge), qGreen(edge)) << std::hex << edge;
    for (int x = red - 5; x < red - 1; ++x) EXPECT_EQ(shot.pixel(x, y), ColorToQRgb(under)) << "column " << x;
    p.SetImages(nullptr);
}

// The description keeps four pixels clear of the image, on either side, in the editor (a gap and
// its line's own indent) as in a host's cell.
TEST_F(ImageComboBoxTest, TheDescriptionKeepsFourPixelsClearOfTheImage)
{
    TcxImageComboBoxProperties& p = combo->Properties();
    const auto images = GiveEveryItemAnImage(p, {clRed}, 0);
    combo->SetEditValue(Variant(1));
    TcxContainerStyles styles{nullptr, TcxEditStyle::StaticClass()};
    for (const TcxImageAlign align : {iaLeft, iaRight}) {
        p.SetImageAlign(align);
        const QImage shown = combo->grab().toImage();
        int left = shown.width(), right = -1;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) == ColorToQRgb(clRed)) left = std::min(left, x), right = std::max(right, x);
        ASSERT_GE(right, 0) << int(align);
        const TRect line = combo->InnerLineEdit()->BoundsRect();
        if (align == iaLeft)
            EXPECT_EQ(line.Left, right + 1 + 4) << "editor";
        else
            EXPECT_EQ(line.Right, left - 4) << "editor, image on the right";

        auto viewData = p.CreateViewData(&static_cast<TcxEditStyle&>(styles.NormalStyle()), true);
        TcxImageComboBoxViewInfo cell;
        QImage image(150, 21, QImage::Format_RGB32);
        TCanvas canvas(&image);
        TcxCanvas cx(&canvas);
        viewData->PrepareViewInfoValue(Variant(1), cell);
        viewData->Calculate(cx, {0, 0, 150, 21}, {-1, -1}, 0, 0, cell, false);
        if (align == iaLeft)
            EXPECT_EQ(cell.TextRect.Left, cell.ImageRect.Right + 4) << "host's cell";
        else
            EXPECT_EQ(cell.TextRect.Right, cell.ImageRect.Left - 4) << "host's cell, image on the right";
    }
}

// A host (a grid's cell, say) painting a value with the combo's properties: pixels of a colour.
int HostImageComboPixelsOf(TcxImageComboBoxProperties& p, const Variant& value, TColor color)
{
    TcxContainerStyles styles{nullptr, TcxEditStyle::StaticClass()};
    QImage image(150, 21, QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    TcxCanvas cx(&canvas);
    auto viewData = p.CreateViewData(&static_cast<TcxEditStyle&>(styles.NormalStyle()), false);
    TcxImageComboBoxViewInfo info;
    viewData->PrepareViewInfoValue(value, info);
    viewData->Calculate(cx, {0, 0, 150, 21}, {-1, -1}, 0, 0, info, false);
    info.PaintTo(cx);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == ColorToQRgb(color);
    return count;
}

// A host moving an image combo cell to another place paints it as the cell calculated in that
// place: the image and the description go along.
TEST_F(ImageComboBoxTest, AMovedCellPaintsAsOneCalculatedInItsPlace)
{
    TcxImageComboBoxProperties& p = combo->Properties();
    const auto images = GiveEveryItemAnImage(p, {clRed, clLime}, 1);
    TcxContainerStyles styles{nullptr, TcxEditStyle::StaticClass()};
    auto& style = static_cast<TcxEditStyle&>(styles.NormalStyle());
    ASSERT_GT(HostImageComboPixelsOf(p, Variant(2), clLime), 0);
    hostcelltest::ExpectAMovedCellPaintsAsOneCalculatedThere(p, style, Variant(2), {0, 0, 80, 21}, 30, 10);
}

// However the item moves while the editor is focused (keys, the wheel, a letter, the program), the
// text area draws the moved-to item's image at once, as a host draws that item's value.
TEST_F(ImageComboBoxTest, TheTextAreaShowsTheImageOfTheItemMovedTo)
{
    const std::vector<TColor> colors{clRed, clLime, clBlue, clYellow};
    TcxImageComboBoxProperties& p = combo->Properties();
    auto images = GiveEachItemItsOwnImage(p, colors);
    std::vector<TcxImageComboBoxItem> items = p.Items();
    const struct {
        const char* road;
        int start;
        std::function<void()> move;
        int item;
        int value;  // keys leave the value to leaving the editor
    } cases[] = {
        {"wheel", 1, [this] { testsupport::TurnWheel(combo->InnerLineEdit(), -120, QPointF(5, 5)); }, 1, 1},
        {"Up", 4, [this] { QTest::keyClick(Line(), Qt::Key_Up); }, 2, 4},
        {"Up to the same text", 3, [this] { QTest::keyClick(Line(), Qt::Key_Up); }, 1, 3},
        {"Down", 1, [this] { QTest::keyClick(Line(), Qt::Key_Down); }, 1, 1},
        {"letter", 4, [this] { QTest::keyClick(Line(), Qt::Key_O); }, 0, 4},
        // The program's setter takes the item's value, not its description.
        {"SetItemIndex", 1, [this] { combo->SetItemIndex(2); }, 2, 3},
    };
    for (const auto& c : cases) {
        combo->SetEditValue(Variant(c.start));
        ASSERT_EQ(ImageComboPixelsOf(*combo, clRed), c.start == 1 ? 144 : 0) << c.road;
        c.move();
        ASSERT_EQ(combo->ItemIndex(), c.item) << c.road;
        EXPECT_EQ(combo->EditValue().ToInt(), c.value) << c.road;
        const Variant value = items[std::size_t(c.item)].Value;
        for (TColor color : colors)
            EXPECT_EQ(ImageComboPixelsOf(*combo, color), HostImageComboPixelsOf(p, value, color))
                << c.road << " " << color;
        EXPECT_EQ(HostImageComboPixelsOf(p, value, colors[std::size_t(c.item)]), 144) << c.road;
    }
}

// Items may share a value: the program moving to another item of the same value shows that
// item's image, though the value does not change.
TEST_F(ImageComboBoxTest, MovingToAnotherItemOfTheSameValueShowsItsImage)
{
    auto images = ImageComboImages({clRed, clLime});
    TcxImageComboBoxProperties& p = combo->Properties();
    p.SetImages(images.get());
    p.SetItems({});
    p.AddItem(QStringLiteral("Diesel"), Variant(5));
    p.AddItem(QStringLiteral("Diesel, winter"), Variant(5));
    std::vector<TcxImageComboBoxItem> items = p.Items();
    items[0].ImageIndex = 0;
    items[1].ImageIndex = 1;
    p.SetItems(items);
    combo->SetEditValue(Variant(5));
    ASSERT_EQ(ImageComboPixelsOf(*combo, clRed), 144);
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->EditValue().ToInt(), 5);
    EXPECT_EQ(ImageComboPixelsOf(*combo, clLime), 144);
    EXPECT_EQ(ImageComboPixelsOf(*combo, clRed), 0);
}

TEST_F(ImageComboBoxTest, TheListDrawsEachItemsImageAndLargeImagesWinThere)
{
    auto small = ImageComboImages({clRed, clLime, clBlue, clYellow});
    TcxImageComboBoxProperties& p = combo->Properties();
    p.SetImages(small.get());
    // Items added now get their own index as their image, while the list has an image for it.
    p.SetItems({});
    for (int i = 1; i <= 5; ++i) p.AddItem(QStringLiteral("Item %1").arg(i), Variant(i));
    EXPECT_EQ(p.Items()[3].ImageIndex, 3);
    EXPECT_EQ(p.Items()[4].ImageIndex, -1);
    p.SetItems(std::vector<TcxImageComboBoxItem>(p.Items().begin(), p.Items().begin() + 4));
    combo->SetEditValue(Variant(1));
    dropdowntest::OpenDropDownByF4(*combo);
    TControl& list = *combo->ListBox();
    for (TColor color : {clLime, clBlue, clYellow}) {
        EXPECT_EQ(ImageComboPixelsOf(list, color), 144) << color;
    }
    EXPECT_GE(list.height(), 4 * 14);  // rows as high as an image and a pixel above and below
    combo->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    auto large = ImageComboImages({clMaroon, clGreen, clNavy, clOlive});
    p.SetLargeImages(large.get());
    dropdowntest::OpenDropDownByF4(*combo);
    EXPECT_EQ(ImageComboPixelsOf(list, clNavy), 144);
    EXPECT_EQ(ImageComboPixelsOf(list, clBlue), 0);
    combo->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
}

// One list may serve as both the images and the large images: replaced on one side it is still
// watched for the other, so when it goes neither side keeps it.
TEST_F(ImageComboBoxTest, AListSharedByBothImagesIsForgottenWhenItGoes)
{
    TcxImageComboBoxProperties& p = combo->Properties();
    for (const bool replaceLarge : {false, true}) {
        auto shared = ImageComboImages({clRed});
        auto replacement = ImageComboImages({clBlue});
        p.SetImages(shared.get());
        p.SetLargeImages(shared.get());
        if (replaceLarge)
            p.SetLargeImages(replacement.get());
        else
            p.SetImages(replacement.get());
        shared.reset();
        EXPECT_EQ(p.Images(), replaceLarge ? nullptr : replacement.get()) << replaceLarge;
        EXPECT_EQ(p.LargeImages(), replaceLarge ? replacement.get() : nullptr) << replaceLarge;
        p.SetImages(nullptr);
        p.SetLargeImages(nullptr);
    }
}

// Without images a row's description starts two pixels in; a list the program disables draws
// its images disabled.
TEST_F(ImageComboBoxTest, TheListIndentsItsTextAndDrawsImagesAsEnabledAsItIs)
{
    combo->SetEditValue(Variant::Null());
    dropdowntest::OpenDropDownByF4(*combo);
    TControl& list = *combo->ListBox();
    list.Repaint();
    const QImage rows = list.grab().toImage();
    int inkLeft = rows.width();
    for (int y = 0; y < rows.height(); ++y)
        for (int x = 0; x < rows.width(); ++x)
            if (qGray(rows.pixel(x, y)) < 100) inkLeft = std::min(inkLeft, x);
    ASSERT_LT(inkLeft, rows.width());
    EXPECT_GE(inkLeft, 2);
    combo->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));

    TcxImageComboBoxProperties& p = combo->Properties();
    const auto images = GiveEveryItemAnImage(p, {clRed}, 0);
    dropdowntest::OpenDropDownByF4(*combo);
    EXPECT_EQ(ImageComboPixelsOf(list, clRed), 4 * 144);
    list.SetEnabled(false);
    EXPECT_EQ(ImageComboPixelsOf(list, clRed), 0) << "drawn disabled";
    list.SetEnabled(true);
    combo->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
}

// A disabled editor draws the image of its value disabled.
TEST_F(ImageComboBoxTest, ADisabledEditorDrawsItsImageDisabled)
{
    TcxImageComboBoxProperties& p = combo->Properties();
    const auto images = GiveEveryItemAnImage(p, {clRed}, 0);
    combo->SetEditValue(Variant(1));
    // Also a see-through editor, which draws the image straight over what lies under it, with the
    // image on either side.
    for (const TcxImageAlign align : {iaLeft, iaRight})
        for (const bool transparent : {false, true}) {
            p.SetImageAlign(align);
            p.SetTransparentView(transparent);
            combo->SetEnabled(true);
            EXPECT_EQ(ImageComboPixelsOf(*combo, clRed), 144) << transparent << " align " << int(align);
            combo->SetEnabled(false);
            EXPECT_EQ(ImageComboPixelsOf(*combo, clRed), 0) << transparent << " align " << int(align);
        }
}

// An editor narrower than its image shows the part that fits beside the button, see-through or not.
TEST_F(ImageComboBoxTest, AnEditorNarrowerThanItsImageShowsOnlyThePartThatFits)
{
    TcxImageComboBoxProperties& p = combo->Properties();
    const auto images = GiveEveryItemAnImage(p, {clRed}, 0);
    combo->SetEditValue(Variant(1));
    combo->SetBounds(10, 10, 30, 21);
    const int opaque = ImageComboPixelsOf(*combo, clRed);
    ASSERT_GT(opaque, 0);
    ASSERT_LT(opaque, 144);
    p.SetTransparentView(true);
    EXPECT_EQ(ImageComboPixelsOf(*combo, clRed), opaque);
}

TEST_F(ImageComboBoxTest, MultiLineRowsWrapTheirDescriptionAndGrowWhileThePopupKeepsTheEditorsWidth)
{
    const QString longText = QStringLiteral("a description far too long for one row of this list");
    for (const bool multiLine : {false, true}) {
        TcxImageComboBoxProperties& p = combo->Properties();
        p.SetMultiLineText(multiLine);
        p.SetItems({});
        p.AddItem(QStringLiteral("Short"), Variant(1));
        p.AddItem(longText, Variant(2));
        p.AddItem(QStringLiteral("Third"), Variant(3));
        combo->SetEditValue(Variant(1));
        dropdowntest::OpenDropDownByF4(*combo);
        TcxComboBoxListBox& list = *combo->ListBox();
        const int lineHeight = QFontMetrics(list.font()).height();
        const TRect shortRow = list.ItemRect(0), longRow = list.ItemRect(1);
        if (multiLine) {
            // The rows under the long one moved down with it; the popup is the editor's width.
            EXPECT_GE(longRow.Height(), 2 * lineHeight) << multiLine;
            EXPECT_EQ(list.ItemRect(2).Top, longRow.Bottom) << multiLine;
            EXPECT_EQ(combo->PopupWindow()->Width(), combo->Width()) << multiLine;
            // The wrapped lines are drawn: ink below the row's first line.
            const QImage drawn = list.View()->viewport()->grab().toImage();
            int inkBelow = 0;
            for (int y = longRow.Top + lineHeight + 1; y < longRow.Bottom; ++y)
                for (int x = longRow.Left; x < longRow.Right; ++x) inkBelow += qGray(drawn.pixel(x, y)) < 100;
            EXPECT_GT(inkBelow, 10) << multiLine;
        } else {
            EXPECT_EQ(longRow.Height(), shortRow.Height()) << multiLine;
            EXPECT_GT(combo->PopupWindow()->Width(), combo->Width()) << multiLine;  // widened to the text
        }
        combo->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    }
}

// Wrapped rows take the height the measure event gives them; an image on the right keeps the
// wrapped description clear of it.
TEST_F(ImageComboBoxTest, WrappedRowsTakeTheMeasuredHeightAndKeepClearOfARightImage)
{
    TcxImageComboBoxProperties& p = combo->Properties();
    p.SetMultiLineText(true);
    p.SetImageAlign(iaRight);
    std::vector<TcxImageComboBoxItem> items = p.Items();
    for (TcxImageComboBoxItem& item : items) item.Description = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW WWWW");
    p.SetItems(items);
    const auto images = GiveEveryItemAnImage(p, {clRed}, 0);
    combo->SetEditValue(Variant(1));
    dropdowntest::OpenDropDownByF4(*combo);
    TcxComboBoxListBox& list = *combo->ListBox();
    EXPECT_EQ(ImageComboPixelsOf(list, clRed), 4 * 144) << "no description over an image";
    const QImage drawn = list.View()->viewport()->grab().toImage();
    int ink = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width() / 2; ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            ink += qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80;  // not the chosen row's blue
        }
    EXPECT_GT(ink, 0) << "the descriptions show left of the images";
    combo->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    p.OnMeasureItem = [](TObject*, TcxCanvas&, int index, int& height) { height = 30 + index; };
    dropdowntest::OpenDropDownByF4(*combo);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(combo->ListBox()->ItemRect(i).Height(), 30 + i) << i;
    combo->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    p.OnMeasureItem = nullptr;
    // A draw event of its own is handed every row to draw.
    std::set<int> drawnRows;
    p.OnDrawItem = [&drawnRows](TObject*, TcxCanvas&, int index, const TRect&, TOwnerDrawState) {
        drawnRows.insert(index);
    };
    dropdowntest::OpenDropDownByF4(*combo);
    combo->ListBox()->Repaint();
    EXPECT_EQ(drawnRows.size(), p.Items().size());
    combo->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    p.OnDrawItem = nullptr;
}

TEST_F(ImageComboBoxTest, ARowsDescriptionSitsInTheMiddleOfARowAsHighAsItsImageWrappedOrNot)
{
    // Images far higher than a line: the text of a short row is centred beside its image either way.
    auto images = ImageComboImages({clRed, clLime, clBlue}, 32);
    TcxImageComboBoxProperties& p = combo->Properties();
    p.SetImages(images.get());
    p.SetItems({});
    for (int i = 1; i <= 3; ++i) p.AddItem(QStringLiteral("Row %1").arg(i), Variant(i));
    combo->SetEditValue(Variant(1));
    for (const bool multiLine : {false, true}) {
        p.SetMultiLineText(multiLine);
        dropdowntest::OpenDropDownByF4(*combo);
        TcxComboBoxListBox& list = *combo->ListBox();
        list.Repaint();
        const QImage drawn = list.View()->viewport()->grab().toImage();
        const TRect row = list.ItemRect(2);  // not the selected one: dark text on the window colour
        ASSERT_GE(row.Height(), 34) << multiLine;
        int inkTop = -1, inkBottom = -1;
        for (int y = row.Top; y < row.Bottom; ++y)
            for (int x = row.Left + 36; x < row.Right; ++x)
                if (qGray(drawn.pixel(x, y)) < 100) {
                    if (inkTop < 0) inkTop = y;
                    inkBottom = y;
                }
        ASSERT_GE(inkTop, 0) << multiLine;
        const int above = inkTop - row.Top, below = row.Bottom - 1 - inkBottom;
        EXPECT_LE(std::abs(above - below), 4) << multiLine << " above " << above << " below " << below;
        combo->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    }
}

TEST_F(ImageComboBoxTest, MultiLineListScrollsOnlyUpAndDownAndItsRowsFitTheirWrappedLines)
{
    // More rows than the list shows, one far wider than the editor: the wrapped list needs a
    // vertical bar, never a horizontal one, and shows whole rows with no band under them.
    const QString longText = QStringLiteral("a description far too long for one row of this list");
    TcxImageComboBoxProperties& p = combo->Properties();
    p.SetMultiLineText(true);
    p.SetItems({});
    p.AddItem(QStringLiteral("Short"), Variant(1));
    p.AddItem(longText, Variant(2));
    p.AddItem(QStringLiteral("Third"), Variant(3));
    p.AddItem(QStringLiteral("Fourth"), Variant(4));
    p.SetDropDownRows(2);
    combo->SetEditValue(Variant(1));
    dropdowntest::OpenDropDownByF4(*combo);
    TcxComboBoxListBox& list = *combo->ListBox();
    QAbstractScrollArea& view = *list.View();
    EXPECT_TRUE(view.verticalScrollBar()->isVisible());
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    EXPECT_EQ(view.viewport()->height(), list.ItemRect(0).Height() + list.ItemRect(1).Height());
    // The long row is as high as its text wrapped in the width the bar leaves.
    const QFontMetrics metrics(list.font());
    const int lines =
        metrics.boundingRect(QRect(0, 0, view.viewport()->width() - 2, 0), Qt::TextWordWrap, longText).height() /
        metrics.height();
    EXPECT_GE(lines, 2);
    const int line = list.ItemRect(0).Height() - 2;  // a one-line row: its line and a pixel above and below
    EXPECT_GE(line, metrics.ascent());
    EXPECT_EQ(list.ItemRect(1).Height(), lines * line + 2);
    combo->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
}

// In a popup with a wide frame the descriptions wrap in the list's own width, not in one that
// reaches under the frame's right side: a description just too long for the list gets a second
// line, and its row the height for it, so its last word is not cut off.
TEST_F(ImageComboBoxTest, WrappedRowsFitTheListInsideAWidePopupFrame)
{
    TcxImageComboBoxProperties& p = combo->Properties();
    p.SetMultiLineText(true);
    p.SetPopupClientEdge(true);
    combo->EditStyle().SetPopupBorderStyle(epbsFrame3D);
    combo->Style().SetShadow(true);
    p.SetItems({});
    p.AddItem(QStringLiteral("Short"), Variant(1));
    p.AddItem(QStringLiteral("Third"), Variant(2));
    combo->SetEditValue(Variant(1));
    const auto close = [this] {
        combo->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    };
    dropdowntest::OpenDropDownByF4(*combo);
    const TRect e = combo->PopupWindow()->Extents();
    ASSERT_GE(e.Right, 6) << "a frame wider on the right than the plain one";
    const int usable = combo->ListBox()->View()->viewport()->width() - 2;  // a pixel left and right
    const QFontMetrics metrics(combo->ListBox()->View()->font());  // the rows' font
    close();
    // Two words that fit one line a little wider than the list, with a few pixels to spare either
    // way, but not the list itself.
    const auto lines = [&metrics](const QString& text, int width) {
        return metrics.boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, text).height() / metrics.height();
    };
    QString description;
    for (int x = 1; x < 80 && description.isEmpty(); ++x)
        for (int i = 1; i < 40 && description.isEmpty(); ++i) {
            const QString text = QString(x, QLatin1Char('x')) + QLatin1Char(' ') + QString(i, QLatin1Char('i'));
            if (lines(text, usable + 2) == 2 && lines(text, usable + e.Right - 2) == 1) description = text;
        }
    ASSERT_FALSE(description.isEmpty());
    p.AddItem(description, Variant(3));
    dropdowntest::OpenDropDownByF4(*combo);
    TcxComboBoxListBox& list = *combo->ListBox();
    TcxCustomEditPopupWindow& popup = *combo->PopupWindow();
    EXPECT_EQ(popup.Width(), popup.OwnerScreenBounds().Width()) << "as wide as the editor and its shadow";
    EXPECT_EQ(popup.Width(), list.Width() + e.Left + e.Right) << "the list fills the frame";
    ASSERT_EQ(list.View()->viewport()->width() - 2, usable);
    const int line = list.ItemRect(0).Height() - 2;
    EXPECT_EQ(list.ItemRect(2).Height(), 2 * line + 2) << "both lines of the description have room";
    close();
}

// Widened to its widest description, the list leaves room for a scroll bar only when it hides rows.
TEST_F(ImageComboBoxTest, TheListLeavesRoomForAScrollBarOnlyWhenItHidesRows)
{
    TcxImageComboBoxProperties& p = combo->Properties();
    p.SetItems({});
    p.AddItem(QStringLiteral("a description far wider than the editor itself"), Variant(1));
    p.AddItem(QStringLiteral("Two"), Variant(2));
    p.AddItem(QStringLiteral("Three"), Variant(3));
    combo->SetEditValue(Variant(1));
    int widths[2] = {};
    for (const int rows : {3, 2}) {
        p.SetDropDownRows(rows);
        dropdowntest::OpenDropDownByF4(*combo);
        widths[rows - 2] = combo->PopupWindow()->Width();
        EXPECT_EQ(combo->ListBox()->View()->verticalScrollBar()->isVisible(), rows < 3) << rows;
        combo->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    }
    EXPECT_GT(widths[1], combo->Width());
    EXPECT_EQ(widths[0] - widths[1], StandardScrollBarSize(sbVertical));
    // With images each description stands 4 pixels right of its image's column, which keeps 4
    // pixels around the image: the list grows by the image's width and 4 more.
    auto images = ImageComboImages({clRed}, 20);
    p.SetImages(images.get());
    p.SetDropDownRows(3);
    dropdowntest::OpenDropDownByF4(*combo);
    EXPECT_EQ(combo->PopupWindow()->Width() - widths[1], 20 + 4);
    combo->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
}

// Properties assigned (from a repository item, say) bring every setting of the image combo along.
TEST(ImageComboBoxPropertiesTest, AssignBringsEveryImageComboSetting)
{
    edittest::EditUnits units;
    auto images = ImageComboImages({clRed});
    auto large = ImageComboImages({clLime}, 24);
    TcxImageComboBoxProperties source(nullptr), target(nullptr);
    source.AddItem(QStringLiteral("One"), Variant(1));
    source.SetImages(images.get());
    source.SetLargeImages(large.get());
    source.SetImageAlign(iaRight);
    source.SetMultiLineText(true);
    source.SetDefaultDescription(QStringLiteral("(none)"));
    source.SetDefaultImageIndex(0);
    source.SetShowDescriptions(false);
    target.Assign(&source);
    ASSERT_EQ(target.Items().size(), 1u);
    EXPECT_EQ(target.Items()[0].Description, QStringLiteral("One"));
    EXPECT_EQ(target.Images(), images.get());
    EXPECT_EQ(target.LargeImages(), large.get());
    EXPECT_EQ(target.ImageAlign(), iaRight);
    EXPECT_TRUE(target.MultiLineText());
    EXPECT_EQ(target.DefaultDescription(), QStringLiteral("(none)"));
    EXPECT_EQ(target.DefaultImageIndex(), 0);
    EXPECT_FALSE(target.ShowDescriptions());
    EXPECT_EQ(target.LookupItems(), QStringList{QStringLiteral("One")}) << "the list's descriptions";
}

// Settings of another kind of editor give an image combo box what they have in common and keep
// its items.
TEST(ImageComboBoxPropertiesTest, AssignedFromAnotherKindOfEditorKeepsItsItems)
{
    edittest::EditUnits units;
    TcxImageComboBoxProperties target(nullptr);
    target.AddItem(QStringLiteral("One"), Variant(1));
    target.SetImageAlign(iaRight);
    auto text = TcxTextEditProperties::StaticClass()->CreateProperties(nullptr);
    text->SetImmediatePost(true);
    target.Assign(text.get());
    EXPECT_TRUE(target.ImmediatePost());
    ASSERT_EQ(target.Items().size(), 1u);
    EXPECT_EQ(target.Items()[0].Description, QStringLiteral("One"));
    EXPECT_EQ(target.ImageAlign(), iaRight);
}

// Editors and host cells showing the list's choices redraw on the owner's word for each setting.
TEST(ImageComboBoxPropertiesTest, EachChangedSettingTellsTheOwnerOnce)
{
    edittest::EditUnits units;
    using P = TcxImageComboBoxProperties;
    P p(nullptr);
    const bool showDescriptions = !p.ShowDescriptions(), multiLine = !p.MultiLineText();
    edittest::ExpectEachChangedSettingTellsOnce<P>(p, {
        {"ShowDescriptions", [showDescriptions](P& q) { q.SetShowDescriptions(showDescriptions); }},
        {"MultiLineText", [multiLine](P& q) { q.SetMultiLineText(multiLine); }},
        {"ImageAlign", [](P& q) { q.SetImageAlign(iaRight); }},
        {"DefaultDescription", [](P& q) { q.SetDefaultDescription(QStringLiteral("(none)")); }},
        {"DefaultImageIndex", [](P& q) { q.SetDefaultImageIndex(3); }},
    });
}

// Setting an image list, a change in the list set, and the list going are each a change of the
// properties (editors and cells draw anew); a list replaced is no longer listened to.
TEST(ImageComboBoxPropertiesTest, ImageListsSignalAChangeWhenSetChangedOrFreed)
{
    edittest::EditUnits units;
    TcxImageComboBoxProperties p(nullptr);
    int changes = 0;
    p.SetOwnerChangedHandler([&changes](TObject*) { ++changes; });
    auto first = ImageComboImages({clRed});
    auto second = ImageComboImages({clLime});
    p.SetImages(first.get());
    EXPECT_GT(changes, 0) << "set";
    changes = 0;
    p.SetImages(first.get());
    EXPECT_EQ(changes, 0) << "set again";
    p.SetImages(second.get());
    changes = 0;
    first->Clear();
    EXPECT_EQ(changes, 0) << "the replaced list changed";
    second->Clear();
    EXPECT_GT(changes, 0) << "the list set changed";
    p.SetImages(nullptr);
    changes = 0;
    second->Clear();
    EXPECT_EQ(changes, 0) << "the list taken away changed";
    p.SetImages(second.get());
    changes = 0;
    second.reset();
    EXPECT_EQ(p.Images(), nullptr);
    EXPECT_GT(changes, 0) << "the list went";
}

// An editable image combo box: a text that names the chosen item in other letter case still names
// it, so the item the keys moved to (not yet the value) stays chosen and leaving takes its value.
TEST_F(ImageComboBoxTest, TheChosenItemsDescriptionInOtherCaseKeepsThatItem)
{
    const struct {
        const char* road;
        std::function<void(const QString&)> enter;
    } roads[] = {
        {"input method",
         [this](const QString& text) {
             QInputMethodEvent commit;
             commit.setCommitString(text);
             QApplication::sendEvent(Line(), &commit);
         }},
        {"paste",
         [this](const QString& text) {
             QApplication::clipboard()->setText(text);
             QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
         }},
    };
    combo->Properties().SetDropDownListStyle(lsEditList);
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        combo->SetFocus();
        QApplication::processEvents();
        combo->SetEditValue(Variant(1));
        QTest::keyClick(Line(), Qt::Key_Down);
        ASSERT_EQ(combo->ItemIndex(), 1);
        Line()->selectAll();
        r.enter(QStringLiteral("TWO"));
        EXPECT_EQ(Line()->text(), QStringLiteral("TWO"));
        EXPECT_EQ(combo->ItemIndex(), 1);
        EXPECT_EQ(combo->EffectiveEditValue().ToInt(), 2);
        Leave();
        EXPECT_EQ(combo->EditValue().ToInt(), 2);
        EXPECT_EQ(Line()->text(), QStringLiteral("Two"));
    }
}

}  // namespace
