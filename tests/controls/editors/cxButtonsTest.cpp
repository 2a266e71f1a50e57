#include "cxButtonsTestSupport.h"
#include "ImageListTestSupport.h"

#include "controls/editors/cxButtons.h"
#include "platform/ActnList.h"

#include "TestSupport.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace buttonstest;

namespace {

// ---- glyphs ---------------------------------------------------------------------------------

TEST(ButtonGlyphTest, NumGlyphsFromTheStripShape)
{
    const struct {
        int w, h, expected;
    } cases[] = {{64, 16, 4}, {80, 16, 1}, {48, 16, 3}, {16, 16, 1}, {20, 16, 1}, {50, 16, 1}, {0, 0, 1}, {32, 0, 1}, {0, 16, 1}};
    for (const auto& c : cases) {
        TBitmap strip(c.w, c.h);
        EXPECT_EQ(NumGlyphsOfBitmap(strip), c.expected) << c.w << "x" << c.h;
    }
}

TEST(ButtonGlyphTest, ColumnOfState)
{
    const struct {
        TcxButtonState state;
        int numGlyphs, expected;
    } cases[] = {
        {cxbsNormal, 4, gcUp},  {cxbsHot, 4, gcUp},          {cxbsDefault, 4, gcUp},
        {cxbsPressed, 2, gcUp}, {cxbsPressed, 3, gcDown},   {cxbsDisabled, 1, gcDisabled},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlyphColumnOfState(c.state, c.numGlyphs), c.expected) << int(c.state) << " of " << c.numGlyphs;
}

// The shared cache lives only while some button glyph does: the last glyph to go frees it, whether
// it had rendered images or none, and the next glyph starts a fresh one.
TEST(ButtonGlyphTest, TheLastGlyphToGoFreesTheSharedCache)
{
    ButtonUnits units;
    ASSERT_EQ(TcxGlyphCache::Instance(), nullptr) << "no glyph exists yet";
    for (const bool rendered : {false, true}) {
        SCOPED_TRACE(rendered ? "rendered" : "without images");
        {
            TcxButtonGlyph one, two;
            TBitmap strip(32, 16, TPixelFormat::pf32bit);
            if (rendered) {
                one.SetGlyph(&strip);
                ASSERT_NE(one.ImageForState(cxbsNormal), nullptr);
            }
            ASSERT_NE(TcxGlyphCache::Instance(), nullptr);
            {
                TcxButtonGlyph third;
            }
            EXPECT_NE(TcxGlyphCache::Instance(), nullptr) << "two glyphs still share it";
        }
        EXPECT_EQ(TcxGlyphCache::Instance(), nullptr);
    }
}

// Four coloured cells: each state shows its own; two buttons share the cache and a change of
// one glyph leaves the other's images as they were.
TEST(ButtonGlyphTest, StatesShowTheirCellsFromASharedCache)
{
    ButtonUnits units;
    TBitmap strip(64, 16, TPixelFormat::pf32bit);
    const TColor cells[] = {clRed, clGreen, clBlue, clYellow};
    for (int i = 0; i < 4; ++i) {
        strip.Canvas().Brush().SetColor(cells[i]);
        strip.Canvas().FillRect(Bounds(i * 16, 0, 16, 16));
    }
    strip.SetTransparentColor(clWhite);
    TcxButtonGlyph one, two;
    one.SetGlyph(&strip);
    two.SetGlyph(&strip);
    ASSERT_EQ(one.NumGlyphs(), 4);
    EXPECT_EQ(one.CellSize(), (TSize{16, 16}));
    auto colour = [](const TBitmap* image) { return image ? const_cast<TBitmap*>(image)->Canvas().Pixel(8, 8) : clNone; };
    EXPECT_EQ(colour(one.ImageForState(cxbsNormal)), clRed);
    EXPECT_EQ(colour(one.ImageForState(cxbsPressed)), clBlue);
    EXPECT_EQ(colour(one.ImageForState(cxbsDisabled)), clGreen);
    const TBitmap* twoNormal = two.ImageForState(cxbsNormal);
    ASSERT_NE(TcxGlyphCache::Instance(), nullptr);
    EXPECT_EQ(TcxGlyphCache::Instance()->ListCount(), 1);
    one.SetNumGlyphs(2);
    EXPECT_FALSE(one.Rendered(gcUp));
    EXPECT_EQ(colour(one.ImageForState(cxbsPressed)), clRed) << "two images: pressed shows the first";
    EXPECT_EQ(two.ImageForState(cxbsNormal), twoNormal);
    EXPECT_EQ(colour(twoNormal), clRed);
    // The count stays within one to four cells; four shows the pressed cell again.
    for (const auto& [asked, taken] : {std::pair{0, 1}, std::pair{5, 4}, std::pair{4, 4}}) {
        one.SetNumGlyphs(asked);
        EXPECT_EQ(one.NumGlyphs(), taken) << asked;
    }
    EXPECT_EQ(colour(one.ImageForState(cxbsPressed)), clBlue);
    // Back among the other glyph's images, those rendered into freed places keep their places.
    EXPECT_EQ(colour(one.ImageForState(cxbsDisabled)), clGreen);
    EXPECT_EQ(colour(one.ImageForState(cxbsNormal)), clRed);
    EXPECT_EQ(colour(one.ImageForState(cxbsPressed)), clBlue) << "after the other images were rendered";
    EXPECT_EQ(colour(two.ImageForState(cxbsNormal)), clRed);
    // Cells of another size go to a list of their own, whichever side differs.
    const int lists = TcxGlyphCache::Instance()->ListCount();
    for (const TSize cell : {TSize{16, 12}, TSize{12, 16}}) {  // one image each
        TBitmap other(cell.cx, cell.cy, TPixelFormat::pf32bit);
        TcxButtonGlyph third;
        third.SetGlyph(&other);
        ASSERT_NE(third.ImageForState(cxbsNormal), nullptr);
        EXPECT_EQ(TcxGlyphCache::Instance()->ListCount(), lists + 1) << cell.cx << "x" << cell.cy;
    }
    // A strip of three has a pressed cell of its own: the third.
    TBitmap three(48, 16, TPixelFormat::pf32bit);
    for (int i = 0; i < 3; ++i) {
        three.Canvas().Brush().SetColor(cells[i]);
        three.Canvas().FillRect(Bounds(i * 16, 0, 16, 16));
    }
    TcxButtonGlyph pressed;
    pressed.SetGlyph(&three);
    ASSERT_EQ(pressed.NumGlyphs(), 3);
    EXPECT_EQ(colour(pressed.ImageForState(cxbsPressed)), clBlue);
    EXPECT_EQ(colour(pressed.ImageForState(cxbsNormal)), clRed);
}

// A glyph's disabled look: one image shows its shape in the shadow colour, its transparent pixels
// left alone; an image list's picture is drawn disabled.
TEST(ButtonGlyphTest, TheDisabledLookOfAnImageOrOfAnImageListsPicture)
{
    ButtonUnits units;
    TBitmap single(16, 16, TPixelFormat::pf32bit);
    single.Canvas().Brush().SetColor(clWhite);
    single.Canvas().FillRect(Bounds(0, 0, 16, 16));
    single.Canvas().Brush().SetColor(clRed);
    single.Canvas().FillRect(Bounds(4, 4, 8, 8));
    single.SetTransparentColor(clWhite);
    TcxButtonGlyph glyph;
    glyph.SetGlyph(&single);
    auto pixel = [](const TBitmap* image, int x, int y) { return const_cast<TBitmap*>(image)->Canvas().Pixel(x, y); };
    const TBitmap* disabled = glyph.ImageForState(cxbsDisabled);
    ASSERT_NE(disabled, nullptr);
    EXPECT_EQ(pixel(disabled, 8, 8), ColorToRGB(clBtnShadow));
    EXPECT_EQ(pixel(disabled, 1, 1), clWhite);
    EXPECT_EQ(pixel(glyph.ImageForState(cxbsNormal), 8, 8), clRed);

    const auto images = imagelisttest::SolidImages({clLime});
    TcxButtonGlyph listed;
    listed.SetImages(images.get());
    listed.SetImageIndex(0);
    EXPECT_EQ(pixel(listed.ImageForState(cxbsNormal), 6, 6), clLime);
    EXPECT_NE(pixel(listed.ImageForState(cxbsDisabled), 6, 6), clLime);
}

// A glyph from an image list shows the list and the index it has now: a new list or index drops
// what was drawn from the old ones and tells the button to paint again; an index past the list
// shows nothing.
TEST(ButtonGlyphTest, ANewImageListOrIndexShowsAtOnce)
{
    ButtonUnits units;
    const auto limeAndRed = imagelisttest::SolidImages({clLime, clRed});
    const auto blue = imagelisttest::SolidImages({clBlue});
    int changes = 0;
    TcxButtonGlyph glyph([&changes] { ++changes; });
    auto pixel = [&glyph] {
        const TBitmap* image = glyph.ImageForState(cxbsNormal);
        return image ? const_cast<TBitmap*>(image)->Canvas().Pixel(6, 6) : clNone;
    };
    glyph.SetImageIndex(0);
    const struct {
        const char* name;
        std::function<void()> change;
        TColor shown;
    } steps[] = {
        {"a list for image 0", [&] { glyph.SetImages(limeAndRed.get()); }, clLime},
        {"another list", [&] { glyph.SetImages(blue.get()); }, clBlue},
        {"an index past the list", [&] { glyph.SetImageIndex(1); }, clNone},
        {"a list that has it", [&] { glyph.SetImages(limeAndRed.get()); }, clRed},
        {"no index", [&] { glyph.SetImageIndex(-1); }, clNone},
        {"back to image 0", [&] { glyph.SetImageIndex(0); }, clLime},
    };
    for (const auto& step : steps) {
        const int before = changes;
        step.change();
        EXPECT_GT(changes, before) << step.name;
        EXPECT_EQ(glyph.HasImage(), step.shown != clNone) << step.name;
        EXPECT_EQ(glyph.CellSize() == (TSize{0, 0}), step.shown == clNone) << step.name << ": no room for no image";
        EXPECT_EQ(pixel(), step.shown) << step.name;
    }
    // A glyph of its own wins over the list: another list changes nothing shown.
    TBitmap own(16, 16, TPixelFormat::pf32bit);
    glyph.SetGlyph(&own);
    int before = changes;
    glyph.SetImages(blue.get());
    glyph.SetImageIndex(1);
    EXPECT_EQ(changes, before) << "the own glyph hides the list's pictures";
    // Taken away by the program, the own glyph gives the list's picture back.
    glyph.SetImageIndex(0);
    glyph.SetGlyph(nullptr);
    EXPECT_GT(changes, before);
    EXPECT_EQ(glyph.NumGlyphs(), 1);
    EXPECT_EQ(pixel(), clBlue);
    // Without a list an index draws nothing, so nothing is told.
    glyph.SetImages(nullptr);
    before = changes;
    glyph.SetImageIndex(1);
    EXPECT_EQ(changes, before);
    EXPECT_FALSE(glyph.HasImage());
}

// An image list's pictures make cells of the list's width and height, whatever their shape.
TEST(ButtonGlyphTest, AnImageListsCellIsAsWideAndAsHighAsItsPictures)
{
    ButtonUnits units;
    auto images = Create<TCustomImageList>();
    images->SetSize(20, 10);
    TBitmap picture(20, 10, TPixelFormat::pf24bit);
    picture.Canvas().Handle()->FillRect(Bounds(0, 0, 20, 10), clLime);
    images->Add(picture, nullptr);
    TcxButtonGlyph glyph;
    glyph.SetImages(images.get());
    glyph.SetImageIndex(0);
    EXPECT_EQ(glyph.CellSize(), (TSize{20, 10}));
    const TBitmap* shown = glyph.ImageForState(cxbsNormal);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Height(), 10);
}

TEST(ButtonGlyphTest, FreedSlotsAreReused)
{
    TcxGlyphList list(8, 8);
    EXPECT_EQ(list.StoreImage(std::make_unique<TBitmap>(8, 8)), 0);
    EXPECT_EQ(list.StoreImage(std::make_unique<TBitmap>(8, 8)), 1);
    list.ReleaseImage(0);
    EXPECT_EQ(list.UsedCount(), 1);
    // A slot released again, or one never stored, leaves the count of the images still shown.
    list.ReleaseImage(0);
    list.ReleaseImage(5);
    EXPECT_EQ(list.UsedCount(), 1);
    EXPECT_EQ(list.StoreImage(std::make_unique<TBitmap>(8, 8)), 0);
    EXPECT_EQ(list.SlotCount(), 2);
    EXPECT_EQ(list.UsedCount(), 2);
}

TEST(ButtonGlyphTest, ContentLayout)
{
    const TRect client{0, 0, 100, 30};
    const struct {
        const char* name;
        TButtonLayout layout;
        int margin, spacing;
        TSize glyph, text;
        TPoint glyphPos;
        TRect textRect;
    } cases[] = {
        // 100 - 16 - 4 - 40 = 40 free: 20 either side.
        {"centred pair", blGlyphLeft, -1, 4, {16, 16}, {40, 13}, {20, 7}, Bounds(40, 8, 40, 13)},
        {"glyph right", blGlyphRight, -1, 4, {16, 16}, {40, 13}, {64, 7}, Bounds(20, 8, 40, 13)},
        {"a margin", blGlyphLeft, 5, 4, {16, 16}, {40, 13}, {5, 7}, Bounds(25, 8, 40, 13)},
        // 100 - 16 - 40 = 44, in three: 14.
        {"spacing -1 splits in three", blGlyphLeft, -1, -1, {16, 16}, {40, 13}, {14, 7}, Bounds(44, 8, 40, 13)},
        // 100 - 5 - 16 - 40 = 39, halved: 19.
        {"margin with spacing -1", blGlyphLeft, 5, -1, {16, 16}, {40, 13}, {5, 7}, Bounds(40, 8, 40, 13)},
        {"no glyph: no spacing", blGlyphLeft, -1, 4, {0, 0}, {40, 13}, {30, 15}, Bounds(30, 8, 40, 13)},
        // Vertical: 30 - 16 - 2 - 10 = 2, halved: 1.
        {"glyph on top", blGlyphTop, -1, 2, {16, 16}, {40, 10}, {42, 1}, Bounds(30, 19, 40, 10)},
        // Beside the glyph a text leaves its odd pixel below it: (30 - 14 - 1) / 2 = 7.
        {"a text of even height", blGlyphLeft, -1, 4, {16, 16}, {40, 14}, {20, 7}, Bounds(40, 7, 40, 14)},
    };
    for (const auto& c : cases) {
        const TcxButtonContentLayout place = LayoutButtonContent(client, c.glyph, c.text, c.layout, c.margin, c.spacing);
        EXPECT_EQ(place.GlyphPos, c.glyphPos) << c.name;
        EXPECT_EQ(place.TextRect, c.textRect) << c.name;
    }
}

// ---- colours and the menu's place -----------------------------------------------------------

TEST(ButtonColorsTest, UnassignedColoursFallBack)
{
    const struct {
        const char* name;
        std::vector<std::pair<TcxButtonAssignedColor, TColor>> assigned;
        TcxButtonState state;
        TColor face;
    } cases[] = {
        {"nothing assigned", {}, cxbsHot, clDefault},
        {"hot falls back to normal", {{cxbcNormal, clRed}}, cxbsHot, clRed},
        {"normal falls back to default", {{cxbcDefault, clBlue}}, cxbsNormal, clBlue},
        {"hot through normal to default", {{cxbcDefault, clBlue}}, cxbsHot, clBlue},
        {"hot takes normal before default", {{cxbcDefault, clBlue}, {cxbcNormal, clRed}}, cxbsHot, clRed},
        {"its own first", {{cxbcDefault, clBlue}, {cxbcNormal, clRed}, {cxbcHot, clLime}}, cxbsHot, clLime},
        {"disabled through normal", {{cxbcNormal, clRed}}, cxbsDisabled, clRed},
        {"default does not take normal", {{cxbcNormal, clRed}}, cxbsDefault, clDefault},
        {"clNone unassigns", {{cxbcNormal, clRed}, {cxbcNormal, clNone}}, cxbsNormal, clDefault},
        {"unassigned, it falls back again", {{cxbcDefault, clBlue}, {cxbcNormal, clRed}, {cxbcNormal, clNone}}, cxbsHot, clBlue},
        {"clDefault unassigns too", {{cxbcDefault, clBlue}, {cxbcHot, clRed}, {cxbcHot, clDefault}}, cxbsHot, clBlue},
    };
    for (const auto& c : cases) {
        TcxButtonColors colors;
        for (const auto& [index, color] : c.assigned) colors.SetColor(index, color);
        EXPECT_EQ(colors.ColorForState(c.state), c.face) << c.name;
        // What was set last is assigned only when it is a colour of its own.
        const auto& [lastIndex, lastColor] = c.assigned.empty() ? std::pair{cxbcHot, clNone} : c.assigned.back();
        EXPECT_EQ(colors.Assigned(lastIndex), lastColor != clNone && lastColor != clDefault) << c.name;
    }
    TcxButtonColors text;
    text.SetColor(cxbcDefaultText, clNavy);
    EXPECT_EQ(text.TextColorForState(cxbsPressed), clNavy);
    text.SetColor(cxbcNormalText, clMaroon);
    EXPECT_EQ(text.TextColorForState(cxbsPressed), clMaroon);
    EXPECT_TRUE(text.Assigned(cxbcNormalText));
    EXPECT_FALSE(text.Assigned(cxbcHotText));
    // Each state's own text colour is its own.
    text.SetColor(cxbcHotText, clGreen);
    text.SetColor(cxbcPressedText, clPurple);
    text.SetColor(cxbcDisabledText, clGray);
    const std::pair<TcxButtonState, TColor> own[] = {
        {cxbsDefault, clNavy}, {cxbsNormal, clMaroon}, {cxbsHot, clGreen}, {cxbsPressed, clPurple}, {cxbsDisabled, clGray}};
    for (const auto& [state, color] : own) EXPECT_EQ(text.TextColorForState(state), color) << int(state);
}

TEST(DropDownMenuPlaceTest, BelowOrFlippedAboveWithinTheWorkArea)
{
    const TRect work{0, 0, 800, 600};
    const struct {
        const char* name;
        TRect button;
        TPopupAlignment alignment;
        int menuHeight;
        TPoint point;
        int menuAlignment;
    } cases[] = {
        {"below, left edge", Bounds(100, 100, 80, 24), paLeft, 200, {100, 124}, 0},
        {"below, right edge", Bounds(100, 100, 80, 24), paRight, 200, {180, 124}, 1},
        {"below, middle", Bounds(100, 100, 80, 24), paCenter, 200, {140, 124}, 2},
        {"fits exactly", Bounds(100, 376, 80, 24), paLeft, 200, {100, 400}, 0},
        // The menu's bottom ends 2 pixels above the button.
        {"flipped above", Bounds(100, 500, 80, 24), paLeft, 200, {100, 298}, 0},
        {"left of the work area aligns left", Bounds(-50, 100, 40, 24), paRight, 100, {-10, 124}, 1},
        {"on the work area's left edge aligns left", Bounds(-40, 100, 80, 24), paCenter, 100, {0, 124}, 1},
        {"on the right edge: already past it", Bounds(760, 100, 40, 24), paRight, 100, {800, 124}, 0},
        {"past the right edge", Bounds(820, 100, 40, 24), paRight, 100, {860, 124}, 0},
    };
    for (const auto& c : cases) {
        const TcxDropDownMenuPlace place = DropDownMenuPlace(c.button, c.alignment, c.menuHeight, work);
        EXPECT_EQ(place.Point, c.point) << c.name;
        EXPECT_EQ(place.MenuAlignment, c.menuAlignment) << c.name;
    }
}

// ---- the button -----------------------------------------------------------------------------

class PushButtonTest : public ButtonFormTest {
protected:
    TcxButton* MakeButton(int left, int top, const QString& caption = "OK")
    {
        auto* button = CreateHeld<TcxButton>(form.get());
        button->SetBounds(left, top, 80, 25);
        button->SetCaption(caption);
        button->OnClick = [this, button](TObject*) { clicked.push_back(button); };
        return button;
    }
    void ClickAt(TcxButton* button, QPoint p = {20, 12}) { QTest::mouseClick(button, Qt::LeftButton, {}, p); }
    // A line edit on the form, holding the focus, so that the buttons are not focused.
    QLineEdit* FocusedLine(int top = 50)
    {
        auto* line = new QLineEdit(form.get());
        line->setGeometry(10, top, 100, 22);
        line->show();
        line->setFocus();
        QApplication::processEvents();
        return line;
    }
    // A caption beside an 8x8 red glyph, on a button wide enough for both.
    TcxButton* MakeGlyphButton(const QString& caption)
    {
        TcxButton* button = MakeButton(10, 10, caption);
        button->SetBounds(10, 10, 100, 25);
        TBitmap glyph(8, 8, TPixelFormat::pf32bit);
        glyph.Canvas().Brush().SetColor(clRed);
        glyph.Canvas().FillRect(Bounds(0, 0, 8, 8));
        glyph.SetTransparentColor(clWhite);
        button->Glyph().SetGlyph(&glyph);
        return button;
    }
    // What the screen shows of the button, and what a host painting it into a copy of its own gets.
    struct PaintRoad {
        const char* name;
        std::function<QImage(TcxButton&)> paint;
    };
    static std::vector<PaintRoad> PaintRoads()
    {
        return {{"live",
                 [](TcxButton& button) {
                     button.Repaint();
                     return button.grab().toImage().convertToFormat(QImage::Format_RGB32);
                 }},
                {"a host's copy", [](TcxButton& button) {
                     QImage image(button.Width(), button.Height(), QImage::Format_RGB32);
                     image.fill(Qt::white);
                     TCanvas canvas(&image);
                     TcxCanvas cx(&canvas);
                     button.PaintTo(cx);
                     return image;
                 }}};
    }
    std::vector<TcxButton*> clicked;
};

// Without visual styles an Office 2003 push button is drawn as a standard one, in every state.
TEST_F(PushButtonTest, AnOffice2003ButtonWithoutVisualStylesLooksStandard)
{
    TcxButton* office = MakeButton(10, 10, "Pump");
    TcxButton* standard = MakeButton(100, 10, "Pump");
    office->LookAndFeel().SetKind(lfOffice11);
    standard->LookAndFeel().SetKind(lfStandard);
    for (TcxButton* b : {office, standard}) b->LookAndFeel().SetNativeStyle(false);
    for (const bool enabled : {true, false}) {
        for (TcxButton* b : {office, standard}) b->SetEnabled(enabled);
        EXPECT_EQ(office->grab().toImage(), standard->grab().toImage()) << enabled;
    }
}

// A button put on a form without a size takes the library's size.
TEST_F(PushButtonTest, ANewButtonTakesTheLibrarysSize)
{
    auto* button = CreateHeld<TcxButton>(form.get());
    EXPECT_EQ(button->Width(), 75);
    EXPECT_EQ(button->Height(), 25);
}

TEST_F(PushButtonTest, AClickClicksAndFocuses)
{
    TcxButton* ok = MakeButton(10, 10);
    ClickAt(ok);
    EXPECT_EQ(clicked, std::vector<TcxButton*>{ok});
    EXPECT_TRUE(ok->Focused());
    QTest::keyClick(ok, Qt::Key_Space);
    EXPECT_EQ(clicked.size(), 2u);
}

// With AutoSize the button keeps its optimal size whatever size it is given, and a new caption or
// font sizes it again; without, it takes the size given.
TEST_F(PushButtonTest, AnAutoSizedButtonKeepsItsOptimalSize)
{
    TcxButton* button = MakeButton(10, 10, "OK");
    const auto sizeOf = [button] { return TSize{button->Width(), button->Height()}; };
    button->SetAutoSize(true);
    const TSize small = button->OptimalSize();
    EXPECT_EQ(sizeOf(), small);
    button->SetBounds(10, 10, 300, 90);
    EXPECT_EQ(sizeOf(), small);
    EXPECT_EQ(button->Left(), 10);
    button->SetCaption(QStringLiteral("Authorise the &pump"));
    EXPECT_GT(button->Width(), small.cx);
    EXPECT_EQ(sizeOf(), button->OptimalSize());
    // The caption without its accelerator mark and three letters' room; a line and three quarters high.
    const QFontMetrics metrics(button->Font().ToQFont());
    EXPECT_NEAR(button->Width(), metrics.horizontalAdvance(QStringLiteral("Authorise the pump")) + 3 * metrics.horizontalAdvance('R'), 1);
    EXPECT_EQ(button->Height(), metrics.height() * 14 / 8);
    // An empty caption still leaves a space's room.
    button->SetCaption(QString());
    EXPECT_NEAR(button->Width(), metrics.horizontalAdvance(QLatin1Char(' ')) + 3 * metrics.horizontalAdvance('R'), 1);
    const int height = button->Height();
    button->Font().SetHeight(button->Font().Height() * 2);
    EXPECT_GT(button->Height(), height);
    EXPECT_EQ(sizeOf(), button->OptimalSize());
    button->SetAutoSize(false);
    button->SetBounds(10, 10, 300, 90);
    EXPECT_EQ(sizeOf(), (TSize{300, 90}));
}

TEST_F(PushButtonTest, AltAcceleratorClicks)
{
    MakeButton(10, 10, "&Start");
    TcxButton* stop = MakeButton(10, 40, "S&top");
    QTest::keyClick(form.get(), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(clicked, std::vector<TcxButton*>{stop});
    EXPECT_TRUE(stop->Focused());
    // An accelerator's click does not toggle a speed button; a click of its own does.
    TcxButton* go = MakeButton(10, 70, "&Go");
    go->SpeedButtonOptions().SetGroupIndex(1);
    QTest::keyClick(form.get(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(clicked.back(), go);
    EXPECT_FALSE(go->Down());
    QTest::keyClick(go, Qt::Key_Space);
    EXPECT_TRUE(go->Down());
}

// A disabled button gets no mouse or key input: clicked, double-clicked or pressed with Space it
// fires nothing, and its parent (the form) has the click instead, as Qt gives it.
TEST_F(PushButtonTest, ADisabledButtonGetsNoInput)
{
    TcxButton* ok = MakeButton(10, 10);
    int formDowns = 0;
    form->OnMouseDown = [&formDowns](TObject*, TMouseButton, TShiftState, int, int) { ++formDowns; };
    ok->SetEnabled(false);
    ClickAt(ok);
    QTest::mouseDClick(ok, Qt::LeftButton, {}, QPoint(20, 12));
    QTest::keyClick(ok, Qt::Key_Space);
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(ok->Focused());
    EXPECT_GE(formDowns, 1) << "the press goes on to the parent";
    ok->SetEnabled(true);
    ClickAt(ok);
    EXPECT_EQ(clicked, std::vector<TcxButton*>{ok});
}

// Enter and Space click the focused button, as QPushButton in a dialog; with the focus on another
// control Enter goes to the form's default button, and a focused button keeps Enter for itself.
TEST_F(PushButtonTest, EnterAndSpaceClickTheFocusedButtonAndTheDefaultTakesEnterElsewhere)
{
    TcxButton* ok = MakeButton(10, 10, "OK");
    TcxButton* cancel = MakeButton(100, 10, "Cancel");
    ok->SetDefault(true);
    cancel->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(cancel->Focused());
    // The Enter that clicks is used up: the button's own key handlers never see it, Space's they do.
    std::vector<std::uint16_t> keyDowns;
    QString keyPresses;
    cancel->OnKeyDown = [&keyDowns](TObject*, std::uint16_t& key, TShiftState) { keyDowns.push_back(key); };
    cancel->OnKeyPress = [&keyPresses](TObject*, QChar& key) { keyPresses += key; };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(clicked, (std::vector<TcxButton*>{cancel, cancel})) << "the focused button, not the default";
    EXPECT_EQ(keyDowns, std::vector<std::uint16_t>{VK_SPACE});
    EXPECT_EQ(keyPresses, QStringLiteral(" "));
    cancel->OnKeyDown = nullptr;
    cancel->OnKeyPress = nullptr;
    // Enter with a modifier, or another dialog key, clicks neither the focused button nor the default.
    clicked.clear();
    const std::pair<Qt::Key, Qt::KeyboardModifier> notEnter[] = {
        {Qt::Key_Return, Qt::ShiftModifier}, {Qt::Key_Return, Qt::ControlModifier}, {Qt::Key_Escape, Qt::NoModifier}};
    for (const auto& [key, modifier] : notEnter) {
        QTest::keyClick(cancel, key, modifier);
        EXPECT_TRUE(clicked.empty()) << key << " with " << modifier;
        clicked.clear();
    }

    clicked.clear();
    QLineEdit* line = FocusedLine();
    ASSERT_TRUE(line->hasFocus());
    QTest::keyClick(line, Qt::Key_Return);
    // A plain Qt widget lets Enter go to the form, as a dialog's default button has it.
    EXPECT_EQ(clicked, std::vector<TcxButton*>{ok});

    clicked.clear();
    for (const Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, modifier);
        EXPECT_TRUE(clicked.empty()) << "Enter with modifier " << modifier << " is not the default button's";
        clicked.clear();
    }
    ok->SetEnabled(false);
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_TRUE(clicked.empty()) << "a disabled default button does not click";
}

// Enter that reaches a button without the focus is not that button's: an editor placed on the
// button lets Enter go up through it, and a host may hand it the key itself. The form's default
// button takes it if there is one; otherwise nothing clicks and the key stays unused.
TEST_F(PushButtonTest, EnterReachingAnUnfocusedButtonGoesOnToTheDefault)
{
    TcxButton* host = MakeButton(10, 10, "Pump");
    host->SetBounds(10, 10, 200, 60);
    TcxButton* ok = MakeButton(10, 100, "OK");
    auto* line = new QLineEdit(host);
    line->setGeometry(5, 5, 100, 22);
    line->show();
    line->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(line->hasFocus());
    ASSERT_FALSE(host->Focused());

    const struct {
        const char* road;
        std::function<std::intptr_t()> enter;  // answers the message's result where there is one
        bool answers;
    } roads[] = {
        {"typed in an editor on the button", [line] { QTest::keyClick(line, Qt::Key_Return); return std::intptr_t(-1); }, false},
        {"performed by the host", [host] { return host->Perform(CM_DIALOGKEY, VK_RETURN, 0); }, true},
    };
    for (const bool withDefault : {true, false}) {
        ok->SetDefault(withDefault);
        for (const auto& r : roads) {
            clicked.clear();
            const std::intptr_t result = r.enter();
            EXPECT_EQ(clicked, withDefault ? std::vector<TcxButton*>{ok} : std::vector<TcxButton*>{})
                << r.road << (withDefault ? ", with a default button" : ", without a default button");
            if (r.answers) {
                EXPECT_EQ(result != 0, withDefault) << r.road << ": the key is used only by a default button";
            }
        }
    }
}

// A Space released on a button that did not see it pressed clicks nothing: the press went to the
// control that had the focus then.
TEST_F(PushButtonTest, ASpaceReleasedWithoutItsPressDoesNotClick)
{
    TcxButton* ok = MakeButton(10, 10);
    QLineEdit* line = FocusedLine();
    QTest::keyPress(line, Qt::Key_Space);
    ok->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(ok->Focused());
    QTest::keyRelease(ok, Qt::Key_Space);
    EXPECT_TRUE(clicked.empty());
    QTest::keyClick(ok, Qt::Key_Space);
    EXPECT_EQ(clicked, std::vector<TcxButton*>{ok});
}

// A default button that cannot take the focus neither looks like the default nor takes Enter.
TEST_F(PushButtonTest, ADefaultButtonThatCannotTakeTheFocusIsNoDefault)
{
    TcxButton* plain = MakeButton(10, 10, "Go");
    TcxButton* ok = MakeButton(100, 10, "Go");
    for (TcxButton* b : {plain, ok}) b->SpeedButtonOptions().SetCanBeFocused(false);
    ok->SetDefault(true);
    QLineEdit* line = FocusedLine();
    EXPECT_EQ(ok->PaintState(), cxbsNormal);
    EXPECT_EQ(ok->grab().toImage(), plain->grab().toImage());
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_TRUE(clicked.empty());
}

// Alt+accelerator works wherever the focus is, a plain Qt widget on the form included.
TEST_F(PushButtonTest, AltAcceleratorWorksFromAPlainQtWidget)
{
    TcxButton* stop = MakeButton(10, 40, "S&top");
    QLineEdit* line = FocusedLine(80);
    ASSERT_TRUE(line->hasFocus());
    QTest::keyClick(line, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(clicked, std::vector<TcxButton*>{stop});
    EXPECT_TRUE(stop->Focused());
    EXPECT_TRUE(line->text().isEmpty()) << "the accelerator types nothing";
}

// UseSystemPaint is kept, and a look-and-feel change repaints the button in the new look with it
// set as without.
TEST_F(PushButtonTest, ALookAndFeelChangeRepaintsWhateverUseSystemPaintSays)
{
    TcxButton* ok = MakeButton(10, 10);
    EXPECT_FALSE(ok->UseSystemPaint());
    for (bool system : {false, true}) {
        ok->SetUseSystemPaint(system);
        EXPECT_EQ(ok->UseSystemPaint(), system);
        ok->LookAndFeel().SetKind(lfStandard);
        ok->Repaint();
        const QImage standard = ok->grab().toImage();
        ok->LookAndFeel().SetKind(lfUltraFlat);
        QApplication::processEvents();
        EXPECT_NE(ok->grab().toImage(), standard) << "UseSystemPaint " << system;
    }
}

// A shown button is painted again when a setting of its face changes, so the screen never keeps
// the old layout.
TEST_F(PushButtonTest, ChangingHowTheFaceIsLaidOutRepaintsTheButton)
{
    TcxButton* ok = MakeButton(10, 10);
    PaintCounter counter(ok);
    TBitmap glyph(32, 16, TPixelFormat::pf32bit);
    glyph.Canvas().Brush().SetColor(clRed);
    glyph.Canvas().FillRect({0, 0, 32, 16});
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"layout", [ok] { ok->SetLayout(blGlyphTop); }},     {"spacing", [ok] { ok->SetSpacing(9); }},
        {"margin", [ok] { ok->SetMargin(6); }},              {"paint style", [ok] { ok->SetPaintStyle(bpsGlyph); }},
        {"kind", [ok] { ok->SetKind(cxbkDropDownButton); }},
        {"face colour", [ok] { ok->Colors().SetColor(cxbcNormal, clRed); }},
        {"face colour reset", [ok] { ok->Colors().SetColor(cxbcNormal, clNone); }},
        {"down button leaves its group", [ok] { ok->SpeedButtonOptions().SetGroupIndex(0); }},
        {"default", [ok] { ok->SetDefault(true); }},
        {"flat", [ok] { ok->SpeedButtonOptions().SetFlat(!ok->SpeedButtonOptions().Flat()); }},
        {"glyph", [ok, &glyph] { ok->Glyph().SetGlyph(&glyph); }},
        {"glyph cells", [ok] { ok->Glyph().SetNumGlyphs(1); }},
        {"look and feel",
         [ok] { ok->LookAndFeel().SetKind(ok->LookAndFeel().Kind() == lfFlat ? lfStandard : lfFlat); }},
    };
    ok->SpeedButtonOptions().SetGroupIndex(4);
    ok->SetDown(true);
    ASSERT_TRUE(ok->Down());
    for (const auto& c : cases) {
        ok->Repaint();
        QApplication::processEvents();
        counter.paints = 0;
        c.change();
        EXPECT_TRUE(testsupport::WaitUntil([&counter] { return counter.paints > 0; })) << c.name;
    }
    // The same setting again changes nothing, so nothing is painted again.
    const struct {
        const char* name;
        std::function<void()> change;
    } same[] = {
        {"layout", [ok] { ok->SetLayout(blGlyphTop); }},   {"spacing", [ok] { ok->SetSpacing(9); }},
        {"margin", [ok] { ok->SetMargin(6); }},            {"paint style", [ok] { ok->SetPaintStyle(bpsGlyph); }},
        {"kind", [ok] { ok->SetKind(cxbkDropDownButton); }}, {"default", [ok] { ok->SetDefault(true); }},
        {"out of any group", [ok] { ok->SpeedButtonOptions().SetGroupIndex(0); }},
        {"glyph cells", [ok] { ok->Glyph().SetNumGlyphs(1); }},
    };
    for (const auto& c : same) {
        c.change();
        ok->Repaint();
        ASSERT_TRUE(ok->InvalidRegion().isEmpty()) << c.name;
        c.change();
        EXPECT_TRUE(ok->InvalidRegion().isEmpty()) << c.name;
    }
}

// A glyph from an image list is painted on the button's face: the cell around the picture is not
// left as a white box.
TEST_F(PushButtonTest, AnImageListGlyphShowsTheFaceAroundItsPicture)
{
    TcxButton* ok = MakeButton(10, 10);
    auto images = Create<TCustomImageList>();
    images->SetSize(12, 12);
    TBitmap picture(12, 12, TPixelFormat::pf24bit);
    picture.Canvas().Handle()->FillRect(Bounds(0, 0, 12, 12), clFuchsia);
    picture.Canvas().Handle()->FillRect(Bounds(4, 4, 4, 4), clLime);
    images->AddMasked(picture, clFuchsia);
    ok->Glyph().SetImages(images.get());
    ok->Glyph().SetImageIndex(0);
    ok->Repaint();
    QApplication::processEvents();
    const QImage drawn = ok->grab().toImage();
    const QRgb lime = ColorToQRgb(clLime);
    int left = -1, top = -1;
    for (int y = 0; y < drawn.height() && left < 0; ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) == lime) {
                left = x;
                top = y;
                break;
            }
    ASSERT_GE(left, 2) << "the picture is painted";
    // Around the picture the cell shows the face: no box of its own, neither white nor the key's colour.
    const QRgb face = drawn.pixel(5, drawn.height() / 2);
    EXPECT_NE(face, ColorToQRgb(clWhite)) << "the face is not white";
    EXPECT_EQ(drawn.pixel(left - 2, top), face);
    EXPECT_EQ(drawn.pixel(left + 2, top - 2), face);
}

// Speed buttons of one group: exactly one is down unless the group allows all up.
TEST_F(PushButtonTest, ASpeedButtonGroupKeepsExactlyOneDown)
{
    for (bool allowAllUp : {false, true}) {
        std::vector<TcxButton*> buttons;
        for (int i = 0; i < 3; ++i) {
            TcxButton* b = MakeButton(10 + 90 * i, allowAllUp ? 80 : 10);
            b->SpeedButtonOptions().SetCanBeFocused(false);
            b->SpeedButtonOptions().SetGroupIndex(allowAllUp ? 2 : 1);
            buttons.push_back(b);
        }
        buttons[0]->SpeedButtonOptions().SetAllowAllUp(allowAllUp);
        CreateHeld<TcxCheckBox>(form.get())->SetBounds(10, 150, 80, 20);  // no member of any group
        auto downs = [&buttons] {
            std::string s;
            for (TcxButton* b : buttons) s += b->Down() ? '1' : '0';
            return s;
        };
        ClickAt(buttons[1]);
        EXPECT_EQ(downs(), "010") << "all up allowed " << allowAllUp;
        ClickAt(buttons[2]);
        EXPECT_EQ(downs(), "001") << "all up allowed " << allowAllUp;
        ClickAt(buttons[2]);
        EXPECT_EQ(downs(), allowAllUp ? "000" : "001") << "all up allowed " << allowAllUp;
        EXPECT_FALSE(buttons[2]->Focused()) << "a button that cannot be focused never takes the focus";
        buttons[0]->SetDown(true);
        EXPECT_EQ(downs(), "100") << "all up allowed " << allowAllUp;
    }
}

// Only the left button presses: the right one neither takes the focus nor lifts a left press
// still held, and a left press dragged off the button no longer shows pressed.
TEST_F(PushButtonTest, OnlyTheLeftButtonPressedOverTheButtonShowsItPressed)
{
    TcxButton* ok = MakeButton(10, 10);
    QLineEdit* line = FocusedLine();
    QTest::mouseClick(ok, Qt::RightButton, {}, QPoint(20, 12));
    QApplication::processEvents();
    EXPECT_TRUE(line->hasFocus());
    EXPECT_NE(ok->PaintState(), cxbsPressed);
    QTest::mousePress(ok, Qt::LeftButton, {}, QPoint(20, 12));
    ASSERT_EQ(ok->PaintState(), cxbsPressed);
    QMouseEvent rightPress(QEvent::MouseButtonPress, QPointF(20, 12), ok->mapToGlobal(QPointF(20, 12)), Qt::RightButton,
                           Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(ok, &rightPress);
    QMouseEvent rightRelease(QEvent::MouseButtonRelease, QPointF(20, 12), ok->mapToGlobal(QPointF(20, 12)),
                             Qt::RightButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ok, &rightRelease);
    EXPECT_EQ(ok->PaintState(), cxbsPressed) << "the left button is still held";
    QMouseEvent off(QEvent::MouseMove, QPointF(-10, -10), ok->mapToGlobal(QPointF(-10, -10)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ok, &off);
    EXPECT_NE(ok->PaintState(), cxbsPressed) << "dragged off the button";
    QTest::mouseRelease(ok, Qt::LeftButton, {}, QPoint(-10, -10));
    EXPECT_TRUE(clicked.empty());
}

TEST_F(PushButtonTest, DownNeedsAGroupAndMarginBelowMinusOneIsIgnored)
{
    // A button on no form yet has no group members to tell.
    TcxButton loose(nullptr);
    loose.SpeedButtonOptions().SetGroupIndex(5);
    loose.SetDown(true);
    EXPECT_TRUE(loose.Down());

    TcxButton* b = MakeButton(10, 10);
    b->SetDown(true);
    EXPECT_FALSE(b->Down());
    b->SetMargin(3);
    b->SetMargin(-2);
    EXPECT_EQ(b->Margin(), 3);
    b->SetMargin(-1);
    EXPECT_EQ(b->Margin(), -1) << "minus one is the automatic margin";
    // Out of its group a button is up, and back in a group its old press does not return.
    b->SpeedButtonOptions().SetGroupIndex(3);
    b->SetDown(true);
    ASSERT_TRUE(b->Down());
    b->SpeedButtonOptions().SetGroupIndex(0);
    EXPECT_FALSE(b->Down());
    b->SpeedButtonOptions().SetGroupIndex(3);
    EXPECT_FALSE(b->Down());
    b->SpeedButtonOptions().SetGroupIndex(0);
    b->SpeedButtonOptions().SetDown(true);
    b->SpeedButtonOptions().SetGroupIndex(3);
    EXPECT_FALSE(b->Down()) << "a press while in no group does not come back with a group";
}

// A button that joins a group brings its options to the members already there.
TEST_F(PushButtonTest, AButtonJoiningAGroupBringsItsOptionsToTheMembers)
{
    TcxButton* member = MakeButton(10, 10);
    TcxButton* joiner = MakeButton(100, 10);
    member->SpeedButtonOptions().SetGroupIndex(1);
    ASSERT_FALSE(member->SpeedButtonOptions().Flat());
    joiner->SpeedButtonOptions().SetFlat(true);
    EXPECT_FALSE(member->SpeedButtonOptions().Flat()) << "out of the group it brings nothing";
    joiner->SpeedButtonOptions().SetGroupIndex(1);
    EXPECT_TRUE(member->SpeedButtonOptions().Flat());
}

// An option set on one speed button of a group is taken by the group's other members, and by no
// button of another group.
TEST_F(PushButtonTest, TheMembersOfAGroupFollowEachOthersOptions)
{
    TcxButton* first = MakeButton(10, 10);
    TcxButton* member = MakeButton(100, 10);
    TcxButton* other = MakeButton(190, 10);
    first->SpeedButtonOptions().SetGroupIndex(1);
    member->SpeedButtonOptions().SetGroupIndex(1);
    other->SpeedButtonOptions().SetGroupIndex(2);
    // The member that is down stays down while another member's options change.
    member->SetDown(true);
    ASSERT_TRUE(member->Down());
    const struct {
        const char* name;
        std::function<void(TcxSpeedButtonOptions&, bool)> set;
        std::function<bool(const TcxSpeedButtonOptions&)> get;
    } options[] = {
        {"flat", [](TcxSpeedButtonOptions& o, bool v) { o.SetFlat(v); }, [](const TcxSpeedButtonOptions& o) { return o.Flat(); }},
        {"transparent", [](TcxSpeedButtonOptions& o, bool v) { o.SetTransparent(v); },
         [](const TcxSpeedButtonOptions& o) { return o.Transparent(); }},
        {"all up", [](TcxSpeedButtonOptions& o, bool v) { o.SetAllowAllUp(v); },
         [](const TcxSpeedButtonOptions& o) { return o.AllowAllUp(); }},
        {"can be focused", [](TcxSpeedButtonOptions& o, bool v) { o.SetCanBeFocused(v); },
         [](const TcxSpeedButtonOptions& o) { return o.CanBeFocused(); }},
    };
    for (const auto& o : options) {
        const bool before = o.get(other->SpeedButtonOptions());
        o.set(first->SpeedButtonOptions(), !before);
        EXPECT_EQ(o.get(member->SpeedButtonOptions()), !before) << o.name;
        EXPECT_EQ(o.get(other->SpeedButtonOptions()), before) << o.name;
        EXPECT_TRUE(member->Down()) << o.name;
    }
}

// A speed button that takes no focus: flat, it shows its border only under the mouse; transparent,
// it shows its own colour instead of a face.
TEST_F(PushButtonTest, AFlatOrTransparentSpeedButtonShowsItsBorderAndFaceOnlyUnderTheMouse)
{
    TcxButton* speed = MakeButton(10, 10, QString());
    speed->LookAndFeel().SetKind(lfStandard);
    speed->SetColor(clYellow);
    speed->SpeedButtonOptions().SetCanBeFocused(false);
    const struct {
        const char* name;
        bool flat, transparent, hot;
        bool border;  // the corner is not the face's colour
        bool face;    // the inside is the face, not the button's own colour
        bool enabled = true;
        TcxLookAndFeelKind kind = lfStandard;
    } cases[] = {
        {"plain", false, false, false, true, true},
        {"flat", true, false, false, false, true},
        {"flat, hot", true, false, true, true, true},
        {"transparent", false, true, false, true, false},
        {"flat and transparent", true, true, false, false, false},
        // The standard look tracks no mouse: its face does not come, its border does.
        {"flat and transparent, hot", true, true, true, true, false},
        {"flat and transparent, hot in a look that tracks the mouse", true, true, true, true, true, true, lfUltraFlat},
        {"flat, disabled", true, false, false, false, true, false},
    };
    for (const auto& c : cases) {
        speed->LookAndFeel().SetKind(c.kind);
        speed->SetEnabled(c.enabled);
        speed->SpeedButtonOptions().SetFlat(c.flat);
        speed->SpeedButtonOptions().SetTransparent(c.transparent);
        QTest::mouseMove(speed, c.hot ? QPoint(20, 12) : QPoint(-20, -20));
        QTest::mouseMove(form.get(), c.hot ? QPoint(30, 22) : QPoint(200, 200));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return speed->MouseOver() == c.hot; })) << c.name;
        // A transparent button lets its parent paint first under it.
        EXPECT_EQ(speed->Opaque(), !c.transparent) << c.name;
        speed->Repaint();
        const QImage painted = speed->grab().toImage();
        const QRgb inside = painted.pixel(speed->Width() / 2, speed->Height() / 2);
        EXPECT_EQ(inside != ColorToQRgb(clYellow), c.face) << c.name;
        EXPECT_EQ(painted.pixel(0, 0) != inside, c.border) << c.name;
    }
}

// Colours and speed-button options assigned from another button come over as they are; a button
// joining the group of the one it copies leaves that one's settings alone, and the group keeps
// one button down.
TEST_F(PushButtonTest, ColoursAndSpeedButtonOptionsAssignedFromAnotherButton)
{
    TcxButton* source = MakeButton(10, 10, "Pump");
    TcxButton* copy = MakeButton(10, 50, "Nozzle");
    source->Colors().SetColor(cxbcNormal, clLime);
    source->Colors().SetColor(cxbcHotText, clNavy);
    copy->Update();
    copy->Colors().Assign(&source->Colors());
    EXPECT_FALSE(copy->InvalidRegion().isEmpty()) << "the copy shows its new colours";
    EXPECT_EQ(copy->Colors().AssignedColors(), source->Colors().AssignedColors());
    // The colours take no other kind of setting.
    EXPECT_THROW(copy->Colors().Assign(&source->SpeedButtonOptions()), EConvertError);
    for (int state = cxbsDefault; state <= cxbsDisabled; ++state) {
        EXPECT_EQ(copy->Colors().ColorForState(TcxButtonState(state)), source->Colors().ColorForState(TcxButtonState(state)));
        EXPECT_EQ(copy->Colors().TextColorForState(TcxButtonState(state)),
                  source->Colors().TextColorForState(TcxButtonState(state)));
    }

    TcxSpeedButtonOptions& options = source->SpeedButtonOptions();
    options.SetGroupIndex(2);
    options.SetAllowAllUp(true);
    options.SetCanBeFocused(false);
    options.SetFlat(true);
    options.SetTransparent(true);
    options.SetDown(true);
    copy->SpeedButtonOptions().Assign(&options);
    for (const TcxSpeedButtonOptions* o : {&options, &copy->SpeedButtonOptions()}) {
        const char* which = o == &options ? "source" : "copy";
        EXPECT_EQ(o->GroupIndex(), 2) << which;
        EXPECT_TRUE(o->AllowAllUp()) << which;
        EXPECT_FALSE(o->CanBeFocused()) << which;
        EXPECT_TRUE(o->Flat()) << which;
        EXPECT_TRUE(o->Transparent()) << which;
    }
    EXPECT_TRUE(copy->Down());
    EXPECT_FALSE(source->Down()) << "one button of the group is down";
}

// Tab passes over a button without a tab stop, also after its speed-button options changed.
TEST_F(PushButtonTest, TabPassesOverAButtonWithoutATabStop)
{
    TcxButton* first = MakeButton(10, 10, "First");
    TcxButton* skipped = MakeButton(10, 50, "Skipped");
    TcxButton* last = MakeButton(10, 90, "Last");
    skipped->SetTabStop(false);
    skipped->SpeedButtonOptions().SetCanBeFocused(false);
    skipped->SpeedButtonOptions().SetCanBeFocused(true);
    skipped->SpeedButtonOptions().SetTransparent(true);
    first->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(last->Focused());
    EXPECT_FALSE(skipped->Focused());
    // Nor at a button with a tab stop that was told afterwards it cannot take the focus.
    skipped->SetTabStop(true);
    skipped->SpeedButtonOptions().SetCanBeFocused(false);
    first->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(last->Focused());
    EXPECT_FALSE(skipped->Focused());
}

// A Space held while the focus left is forgotten: its release on the button later clicks nothing.
TEST_F(PushButtonTest, ASpaceHeldWhileTheFocusLeftIsForgotten)
{
    TcxButton* ok = MakeButton(10, 10);
    TcxButton* other = MakeButton(10, 50, "Other");
    ok->SetFocus();
    QApplication::processEvents();
    QTest::keyPress(ok, Qt::Key_Space);
    other->SetFocus();
    QApplication::processEvents();
    QTest::keyRelease(other, Qt::Key_Space);
    ok->SetFocus();
    QApplication::processEvents();
    QTest::keyRelease(ok, Qt::Key_Space);
    EXPECT_TRUE(clicked.empty());
}

// Space shows the focused button pressed until its release, which clicks once and lets it go.
TEST_F(PushButtonTest, SpaceShowsTheButtonPressedUntilItsRelease)
{
    TcxButton* ok = MakeButton(10, 10);
    ok->SetFocus();
    QApplication::processEvents();
    for (int turn = 1; turn <= 2; ++turn) {
        QTest::keyPress(ok, Qt::Key_Space);
        EXPECT_EQ(ok->PaintState(), cxbsPressed) << turn;
        QTest::keyRelease(ok, Qt::Key_Space);
        EXPECT_EQ(ok->PaintState(), cxbsDefault) << turn << ": focused, at rest";
        EXPECT_EQ(clicked.size(), size_t(turn));
    }
}

// A button disabled under the mouse is no longer hot: enabled again after the mouse went, it shows
// at rest.
TEST_F(PushButtonTest, AButtonDisabledUnderTheMouseIsNoLongerHot)
{
    TcxButton* button = MakeButton(10, 10);
    button->LookAndFeel().SetKind(lfUltraFlat);
    form->SetFocus();
    const auto shown = [button] {
        button->Repaint();
        return button->grab().toImage();
    };
    QTest::mouseMove(form.get(), QPoint(200, 200));
    const QImage atRest = shown();
    QTest::mouseMove(button, QPoint(20, 12));
    QTest::mouseMove(form.get(), QPoint(30, 22));
    ASSERT_TRUE(testsupport::WaitUntil([button] { return button->MouseOver(); }));
    ASSERT_NE(shown(), atRest) << "the look shows the hot state";
    button->SetEnabled(false);
    EXPECT_FALSE(button->MouseOver());
    QTest::mouseMove(form.get(), QPoint(200, 200));
    button->SetEnabled(true);
    EXPECT_FALSE(button->MouseOver());
    EXPECT_EQ(shown(), atRest);
}

// OnGetDrawParams hears the state the button paints in and may choose its caption's colour.
TEST_F(PushButtonTest, TheDrawParamsHandlerChoosesTheCaptionsColour)
{
    TcxButton* button = MakeButton(10, 10, "WWW");
    std::vector<TcxButtonState> states;
    const auto reds = [button] { return imagelisttest::PixelsOf(*button, clRed); };
    EXPECT_EQ(reds(), 0);
    button->OnGetDrawParams = [&states](TObject*, TcxButtonState state, TFont&, TColor& color) {
        states.push_back(state);
        color = clRed;
    };
    EXPECT_GT(reds(), 10);
    button->SetEnabled(false);
    reds();
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.back(), cxbsDisabled);
}

// A speed button pressed and released off it neither clicks nor goes down: the user moved away.
TEST_F(PushButtonTest, ASpeedButtonReleasedOffItDoesNotClick)
{
    TcxButton* speed = MakeButton(10, 10, "Go");
    speed->SpeedButtonOptions().SetCanBeFocused(false);
    speed->SpeedButtonOptions().SetGroupIndex(1);
    speed->SpeedButtonOptions().SetAllowAllUp(true);
    QTest::mousePress(speed, Qt::LeftButton, {}, QPoint(20, 12));
    QTest::mouseRelease(speed, Qt::LeftButton, {}, QPoint(200, 12));
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(speed->Down());
    ClickAt(speed);
    EXPECT_EQ(clicked, std::vector<TcxButton*>{speed});
    EXPECT_TRUE(speed->Down());
}

// A disabled button draws its caption embossed: no dark ink is left, and the relief's light
// pixels show beside the grayed letters.
TEST_F(PushButtonTest, ADisabledButtonsCaptionIsEmbossed)
{
    TcxButton* button = MakeButton(10, 10, "WWW");
    const auto inside = [button](const std::function<bool(QRgb)>& counted) {
        button->Repaint();
        const QImage shown = button->grab().toImage();
        int n = 0;
        for (int y = 4; y < shown.height() - 4; ++y)
            for (int x = 4; x < shown.width() - 4; ++x) n += counted(shown.pixel(x, y));
        return n;
    };
    const auto dark = [](QRgb pixel) { return qGray(pixel) < 64; };
    const auto light = [](QRgb pixel) { return pixel == ColorToQRgb(clBtnHighlight); };
    ASSERT_GT(inside(dark), 10);
    const int lightEnabled = inside(light);
    button->SetEnabled(false);
    EXPECT_EQ(inside(dark), 0);
    EXPECT_GT(inside(light), lightEnabled + 10);
}

// Held down, the glyph and the caption move a pixel right and down; hot or at rest they stay.
// A caption without a glyph is centred in the button, leaning to the left rather than the right
// (its margins are one pixel left and two right), whatever its length or the button's width. A
// split button centres it in its main part, the 13 pixels under the arrow part left out.
TEST_F(PushButtonTest, ACaptionWithoutAGlyphIsCentredLeaningLeft)
{
    TcxButton* button = MakeButton(10, 10);
    for (const auto& [kind, arrowPart] : {std::pair{cxbkStandard, 0}, std::pair{cxbkDropDownButton, 13}}) {
        button->SetKind(kind);
        for (const char* caption : {"OK", "Pump", "Cancel", "Stop all"}) {
            button->SetCaption(QString::fromLatin1(caption));
            for (const int width : {80, 81}) {
                button->SetBounds(10, 10, width, 25);
                button->Repaint();
                const QImage shown = button->grab().toImage();
                const int mainWidth = shown.width() - arrowPart;
                int inkLeft = shown.width(), inkRight = -1;
                for (int y = 4; y < shown.height() - 4; ++y)
                    for (int x = 4; x < mainWidth - 4; ++x)
                        if (qGray(shown.pixel(x, y)) < 96) {
                            inkLeft = std::min(inkLeft, x);
                            inkRight = std::max(inkRight, x);
                        }
                ASSERT_GE(inkRight, 0) << caption;
                const int lean = inkLeft - (mainWidth - 1 - inkRight);
                EXPECT_LE(lean, 0) << caption << " in " << width << ", kind " << int(kind);
                EXPECT_GE(lean, -3) << caption << " in " << width << ", kind " << int(kind);
            }
        }
    }
}

TEST_F(PushButtonTest, ThePressedContentMovesAPixelRightAndDown)
{
    TcxButton* button = MakeButton(10, 10, QString());
    TBitmap glyph(8, 8, TPixelFormat::pf32bit);
    glyph.Canvas().Brush().SetColor(clRed);
    glyph.Canvas().FillRect(Bounds(0, 0, 8, 8));
    glyph.SetTransparentColor(clWhite);
    button->Glyph().SetGlyph(&glyph);
    const auto glyphCorner = [button] {
        button->Repaint();
        const QImage shown = button->grab().toImage();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) == ColorToQRgb(clRed)) return QPoint(x, y);
        return QPoint(-1, -1);
    };
    for (const TcxLookAndFeelKind kind : {lfStandard, lfUltraFlat}) {
        button->LookAndFeel().SetKind(kind);
        QTest::mouseMove(form.get(), QPoint(200, 200));
        ASSERT_TRUE(testsupport::WaitUntil([button] { return !button->MouseOver(); }));
        const QPoint atRest = glyphCorner();
        ASSERT_NE(atRest, QPoint(-1, -1));
        QTest::mouseMove(button, QPoint(20, 12));
        ASSERT_TRUE(testsupport::WaitUntil([button] { return button->MouseOver(); }));
        EXPECT_EQ(glyphCorner(), atRest) << int(kind) << ": hot";
        QTest::mousePress(button, Qt::LeftButton, {}, {20, 12});
        const int shift = button->LookAndFeel().Painter()->ButtonCaptionShift();
        EXPECT_EQ(glyphCorner(), atRest + QPoint(shift, shift)) << int(kind) << ": pressed";
        QTest::mouseRelease(button, Qt::LeftButton, {}, {20, 12});
    }
    EXPECT_EQ(button->LookAndFeel().Kind(), lfUltraFlat);
}

// The smallest rectangle holding every pixel of the colour (empty when there is none).
QRect BoxOfColour(const QImage& shown, TColor color)
{
    const QRgb wanted = ColorToQRgb(color);
    QRect box;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == wanted) box |= QRect(x, y, 1, 1);
    return box;
}

// Held down by the mouse or by Space, a button with a glyph and a caption shows both moved together
// by its look's pressed shift, right and down; alike live and painted by a host into a copy.
TEST_F(PushButtonTest, ThePressedCaptionMovesWithItsGlyphRightAndDown)
{
    TcxButton* button = MakeGlyphButton("WWW");
    for (const TcxButtonAssignedColor text : {cxbcDefaultText, cxbcNormalText, cxbcHotText, cxbcPressedText})
        button->Colors().SetColor(text, clBlue);
    button->SetFocus();
    QApplication::processEvents();
    QTest::mouseMove(form.get(), QPoint(200, 200));
    ASSERT_TRUE(testsupport::WaitUntil([button] { return !button->MouseOver(); }));

    const std::vector<PaintRoad> roads = PaintRoads();
    const struct {
        const char* name;
        std::function<void()> press, release;
    } presses[] = {
        {"mouse", [button] { QTest::mousePress(button, Qt::LeftButton, {}, {20, 12}); },
         [button] { QTest::mouseRelease(button, Qt::LeftButton, {}, {20, 12}); }},
        {"Space", [button] { QTest::keyPress(button, Qt::Key_Space); },
         [button] { QTest::keyRelease(button, Qt::Key_Space); }},
    };
    const struct {
        TcxLookAndFeelKind kind;
        int shift;
    } looks[] = {{lfStandard, 1}, {lfFlat, 1}, {lfUltraFlat, 0}};
    for (const auto& look : looks)
        for (const auto& road : roads)
            for (const auto& press : presses) {
                SCOPED_TRACE(std::string(road.name) + ", " + press.name + ", kind " + std::to_string(int(look.kind)));
                button->LookAndFeel().SetKind(look.kind);
                ASSERT_NE(button->PaintState(), cxbsPressed);
                const QImage atRest = road.paint(*button);
                const QRect glyphAtRest = BoxOfColour(atRest, clRed), captionAtRest = BoxOfColour(atRest, clBlue);
                ASSERT_EQ(glyphAtRest.size(), QSize(8, 8));
                ASSERT_FALSE(captionAtRest.isEmpty());
                press.press();
                ASSERT_EQ(button->PaintState(), cxbsPressed);
                const QImage pressed = road.paint(*button);
                press.release();
                for (const auto& [part, color, before] :
                     {std::tuple{"glyph", clRed, glyphAtRest}, std::tuple{"caption", clBlue, captionAtRest}}) {
                    const QRect after = BoxOfColour(pressed, color);
                    EXPECT_EQ(after.size(), before.size()) << part;
                    EXPECT_EQ(after.left() - before.left(), look.shift) << part << " moves right";
                    EXPECT_EQ(after.top() - before.top(), look.shift) << part << " moves down";
                }
            }
}

// The program's spacing and paint style settings reach the face: a wider gap moves the glyph of a
// centred glyph-and-caption pair left, and a caption-only style hides the glyph.
TEST_F(PushButtonTest, SpacingAndPaintStyleSetByTheProgramChangeTheFace)
{
    TcxButton* button = MakeButton(10, 10, "Go");
    TBitmap glyph(8, 8, TPixelFormat::pf32bit);
    glyph.Canvas().Brush().SetColor(clRed);
    glyph.Canvas().FillRect(Bounds(0, 0, 8, 8));
    glyph.SetTransparentColor(clWhite);
    button->Glyph().SetGlyph(&glyph);
    const auto glyphLeft = [button] {
        button->Repaint();
        const QImage shown = button->grab().toImage();
        for (int x = 0; x < shown.width(); ++x)
            for (int y = 0; y < shown.height(); ++y)
                if (shown.pixel(x, y) == ColorToQRgb(clRed)) return x;
        return -1;
    };
    button->SetSpacing(2);
    const int narrow = glyphLeft();
    ASSERT_GE(narrow, 0);
    button->SetSpacing(22);
    EXPECT_EQ(button->Spacing(), 22);
    EXPECT_EQ(glyphLeft(), narrow - 10);
    button->SetPaintStyle(bpsCaption);
    EXPECT_EQ(button->PaintStyle(), bpsCaption);
    EXPECT_EQ(glyphLeft(), -1);
}

// A button with both a glyph and a caption shows what its paint style asks for, and only that:
// both by default, the caption alone or the glyph alone; alike painted live and by a host into a
// picture of its own.
TEST_F(PushButtonTest, ThePaintStyleChoosesWhetherTheGlyphTheCaptionOrBothShow)
{
    TcxButton* button = MakeGlyphButton("WWW");
    button->Colors().SetColor(cxbcDefaultText, clBlue);
    const auto count = [](const QImage& shown, TColor color) { return imagelisttest::PixelsIn(shown, color); };
    const std::vector<PaintRoad> roads = PaintRoads();
    const struct {
        const char* name;
        TcxButtonPaintStyle style;
        bool glyphShows, captionShows;
    } styles[] = {{"default", bpsDefault, true, true},
                  {"caption only", bpsCaption, false, true},
                  {"glyph only", bpsGlyph, true, false}};
    for (const auto& road : roads)
        for (const auto& c : styles) {
            SCOPED_TRACE(std::string(road.name) + ", " + c.name);
            button->SetPaintStyle(c.style);
            const QImage shown = road.paint(*button);
            EXPECT_EQ(count(shown, clRed), c.glyphShows ? 64 : 0);
            if (c.captionShows)
                EXPECT_GT(count(shown, clBlue), 10);
            else
                EXPECT_EQ(count(shown, clBlue), 0);
        }
}

// The drop-down menu stays the button's when another component it follows (its action) goes; it
// goes only with the menu itself.
TEST_F(PushButtonTest, TheDropDownMenuGoesOnlyWithTheMenuItself)
{
    TcxButton* button = MakeButton(10, 10);
    auto menu = std::make_unique<TPopupMenu>();
    button->SetDropDownMenu(menu.get());
    auto action = Create<TAction>();
    button->SetAction(action.get());
    action.reset();  // the button hears of the action going
    EXPECT_EQ(button->Action(), nullptr);
    EXPECT_EQ(button->DropDownMenu(), menu.get());
    menu.reset();
    EXPECT_EQ(button->DropDownMenu(), nullptr);
    // Replaced, the old menu's going leaves the new one; taken away, the button has none.
    auto first = std::make_unique<TPopupMenu>();
    auto second = std::make_unique<TPopupMenu>();
    button->SetDropDownMenu(first.get());
    button->SetDropDownMenu(second.get());
    first.reset();
    EXPECT_EQ(button->DropDownMenu(), second.get());
    button->SetDropDownMenu(nullptr);
    EXPECT_EQ(button->DropDownMenu(), nullptr);
    second.reset();
    EXPECT_EQ(button->DropDownMenu(), nullptr);
}

class DropDownButtonTest : public PushButtonTest {
protected:
    void SetUp() override
    {
        PushButtonTest::SetUp();
        menu = std::make_unique<TPopupMenu>();
        menu->Items().Add(std::make_unique<TMenuItem>())->SetCaption("Reset totals");
        button = MakeButton(10, 10, "Pump");
        button->SetDropDownMenu(menu.get());
    }
    void TearDown() override
    {
        if (menu->Menu()) menu->CloseMenu();
        QApplication::processEvents();
        PushButtonTest::TearDown();
        menu.reset();
    }
    bool MenuShown() const { return menu->Menu() && menu->Menu()->isVisible(); }

    std::unique_ptr<TPopupMenu> menu;
    TcxButton* button = nullptr;
};

// The drop-down kind opens its menu instead of clicking, a speed button that never takes the
// focus as well; the split kind opens it from the arrow part and clicks from the main part.
TEST_F(DropDownButtonTest, OpensItsMenuWithoutAClick)
{
    button->SetKind(cxbkDropDown);
    for (const bool canBeFocused : {true, false}) {
        button->SpeedButtonOptions().SetCanBeFocused(canBeFocused);
        ClickAt(button);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return MenuShown(); })) << canBeFocused;
        EXPECT_TRUE(button->MenuOpen());
        EXPECT_TRUE(clicked.empty());
        EXPECT_EQ(menu->PopupComponent(), button);
        EXPECT_EQ(button->PaintState(), cxbsPressed) << "pressed while its menu is open";
        menu->CloseMenu();
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !button->MenuOpen(); }));
        EXPECT_NE(button->PaintState(), cxbsPressed) << "and up again once it closed";
    }
}

// OnDropDownMenuPopup may show a menu of its own choosing, or take the popup over entirely.
TEST_F(DropDownButtonTest, ThePopupHandlerChoosesTheMenuOrTakesThePopupOver)
{
    button->SetKind(cxbkDropDown);
    TPopupMenu other;
    other.Items().Add(std::make_unique<TMenuItem>())->SetCaption("Print receipt");
    int calls = 0;
    button->OnDropDownMenuPopup = [&](TObject*, TPopupMenu*& chosen, bool&) {
        ++calls;
        chosen = &other;
    };
    ClickAt(button);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return other.Menu() && other.Menu()->isVisible(); }));
    EXPECT_FALSE(MenuShown());
    other.CloseMenu();
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !button->MenuOpen(); }));
    QTest::qWait(1);
    button->OnDropDownMenuPopup = [&](TObject*, TPopupMenu*&, bool& handled) {
        ++calls;
        handled = true;
    };
    ClickAt(button);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return calls == 2; }));
    QApplication::processEvents();
    EXPECT_FALSE(MenuShown());
    EXPECT_FALSE(button->MenuOpen());
}

TEST_F(DropDownButtonTest, TheSplitKindOpensFromTheArrowPartOnly)
{
    button->SetKind(cxbkDropDownButton);
    ClickAt(button, {button->Width() - 5, 12});
    ASSERT_TRUE(testsupport::WaitUntil([this] { return MenuShown(); }));
    EXPECT_TRUE(clicked.empty());
    menu->CloseMenu();
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !button->MenuOpen(); }));
    QTest::qWait(1);
    ClickAt(button, {10, 12});
    EXPECT_EQ(clicked, std::vector<TcxButton*>{button});
    QApplication::processEvents();
    EXPECT_FALSE(MenuShown());
}

// A split button made a standard one before its menu came up shows no menu.
TEST_F(DropDownButtonTest, AButtonMadeStandardBeforeItsMenuShowsOpensNone)
{
    button->SetKind(cxbkDropDownButton);
    button->SetFocus();
    QTest::keyClick(button, Qt::Key_Down, Qt::AltModifier);
    button->SetKind(cxbkStandard);
    QApplication::processEvents();
    EXPECT_FALSE(MenuShown());
    EXPECT_FALSE(button->MenuOpen());
    EXPECT_TRUE(clicked.empty());
}

// Alt or Shift with Up or Down opens the split button's menu from the keyboard; the arrows alone
// or with Ctrl do not.
TEST_F(DropDownButtonTest, AltOrShiftWithAnArrowOpensTheSplitButtonsMenu)
{
    button->SetKind(cxbkDropDownButton);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } cases[] = {
        {Qt::Key_Down, Qt::AltModifier, true},   {Qt::Key_Up, Qt::AltModifier, true},
        {Qt::Key_Down, Qt::ShiftModifier, true}, {Qt::Key_Up, Qt::ShiftModifier, true},
        {Qt::Key_Down, Qt::NoModifier, false},   {Qt::Key_Down, Qt::ControlModifier, false},
    };
    for (const auto& c : cases) {
        button->SetFocus();
        QTest::keyClick(button, c.key, c.modifiers);
        if (c.opens) {
            ASSERT_TRUE(testsupport::WaitUntil([this] { return MenuShown(); })) << c.key << " " << c.modifiers;
            menu->CloseMenu();
            ASSERT_TRUE(testsupport::WaitUntil([this] { return !button->MenuOpen(); }));
        } else {
            QApplication::processEvents();
            EXPECT_FALSE(MenuShown()) << c.key << " " << c.modifiers;
        }
        EXPECT_TRUE(clicked.empty());
    }
}

// A focusable speed button of a group toggles from its main part only: a press on the arrow part
// opens the menu and leaves the button as it was.
TEST_F(DropDownButtonTest, TheArrowPartOfAGroupedSplitButtonDoesNotToggleIt)
{
    button->SetKind(cxbkDropDownButton);
    button->SpeedButtonOptions().SetGroupIndex(1);
    button->SpeedButtonOptions().SetAllowAllUp(true);
    ASSERT_TRUE(button->SpeedButtonOptions().CanBeFocused());
    ClickAt(button, {button->Width() - 5, 12});
    ASSERT_TRUE(testsupport::WaitUntil([this] { return MenuShown(); }));
    EXPECT_FALSE(button->Down());
    menu->CloseMenu();
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !button->MenuOpen(); }));
    QTest::qWait(1);
    ClickAt(button, {10, 12});
    EXPECT_TRUE(button->Down());
    EXPECT_EQ(clicked, std::vector<TcxButton*>{button});
}

// In a group, a press that opens the menu toggles only a drop-down button that never takes the
// focus (as a speed button does); a focusable one, and the arrow part of the split kind, stay as
// they were. None of them clicks.
TEST_F(DropDownButtonTest, APressThatOpensTheMenuTogglesOnlyANeverFocusedDropDownButton)
{
    const struct {
        const char* name;
        TcxButtonKind kind;
        bool canBeFocused;
        bool onArrow;
        bool toggles;
    } cases[] = {
        {"drop-down, focusable", cxbkDropDown, true, false, false},
        {"drop-down, never focused", cxbkDropDown, false, false, true},
        {"split arrow, focusable", cxbkDropDownButton, true, true, false},
        {"split arrow, never focused", cxbkDropDownButton, false, true, false},
    };
    button->SpeedButtonOptions().SetGroupIndex(1);
    button->SpeedButtonOptions().SetAllowAllUp(true);
    for (const auto& c : cases) {
        button->SetKind(c.kind);
        button->SpeedButtonOptions().SetCanBeFocused(c.canBeFocused);
        button->SetDown(false);
        ClickAt(button, c.onArrow ? QPoint(button->Width() - 5, 12) : QPoint(20, 12));
        ASSERT_TRUE(testsupport::WaitUntil([this] { return MenuShown(); })) << c.name;
        EXPECT_EQ(button->Down(), c.toggles) << c.name;
        EXPECT_TRUE(clicked.empty()) << c.name;
        menu->CloseMenu();
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !button->MenuOpen(); })) << c.name;
        QTest::qWait(1);
    }
}

// While the main part of a split button is held down its arrow part does not look pressed: it
// shows as at rest, or hot on the default button.
TEST_F(DropDownButtonTest, TheArrowPartOfAPressedSplitButtonShowsAtRestOrHotWhenDefault)
{
    button->SetKind(cxbkDropDownButton);
    button->LookAndFeel().SetKind(lfUltraFlat);
    button->SpeedButtonOptions().SetCanBeFocused(false);  // no focus rectangle crosses the arrow part
    const auto arrowPart = [this] {
        button->Repaint();
        return button->grab().toImage().copy(button->Width() - 15, 0, 15, button->Height());
    };
    const auto hover = [this](bool over) {
        QTest::mouseMove(button, over ? QPoint(10, 12) : QPoint(-20, -20));
        QTest::mouseMove(form.get(), over ? QPoint(20, 22) : QPoint(200, 200));
        return testsupport::WaitUntil([this, over] { return button->MouseOver() == over; });
    };
    for (const bool isDefault : {false, true}) {
        button->SetDefault(isDefault);
        ASSERT_TRUE(hover(false));
        const QImage atRest = arrowPart();
        ASSERT_TRUE(hover(true));
        const QImage hot = arrowPart();
        ASSERT_NE(hot, atRest) << "the look shows the hot state";
        QTest::mousePress(button, Qt::LeftButton, {}, {10, 12});
        const QImage pressed = arrowPart();
        QTest::mouseRelease(button, Qt::LeftButton, {}, {10, 12});
        EXPECT_EQ(pressed, isDefault ? hot : atRest) << (isDefault ? "default" : "not default");
    }
    EXPECT_EQ(clicked.size(), 2u);
}

// While its menu is open the drop-down button shows pressed, without a focus rectangle: as a
// button held down that never takes the focus.
TEST_F(DropDownButtonTest, AnOpenMenuShowsTheButtonPressedWithoutAFocusRectangle)
{
    button->SetKind(cxbkDropDown);
    TcxButton* down = MakeButton(10, 50, "Pump");
    down->SetKind(cxbkDropDown);
    down->SpeedButtonOptions().SetCanBeFocused(false);
    down->SpeedButtonOptions().SetGroupIndex(1);
    down->SpeedButtonOptions().SetDown(true);
    ClickAt(button);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return MenuShown(); }));
    ASSERT_TRUE(button->Focused());
    button->Repaint();
    down->Repaint();
    EXPECT_EQ(button->grab().toImage(), down->grab().toImage());
    menu->CloseMenu();
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !button->MenuOpen(); }));
}

// A press on the arrow part whose release goes to the menu it opened leaves no press behind: once
// the menu is closed, the next click on the arrow part opens it again.
TEST_F(DropDownButtonTest, APressWhoseReleaseWentToTheMenuLeavesNoPressBehind)
{
    button->SetKind(cxbkDropDownButton);
    const QPoint arrow{button->Width() - 5, 12};
    QTest::mousePress(button, Qt::LeftButton, {}, arrow);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return MenuShown(); }));
    QTest::mouseRelease(menu->Menu(), Qt::LeftButton, {}, {-5, -5});
    menu->CloseMenu();
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !button->MenuOpen(); }));
    QTest::qWait(1);
    ClickAt(button, arrow);
    EXPECT_TRUE(testsupport::WaitUntil([this] { return MenuShown(); }));
    EXPECT_TRUE(clicked.empty());
}

// The press that closes the drop-down kind's open menu does not open it again on its release.
TEST_F(DropDownButtonTest, ThePressThatClosesTheMenuDoesNotReopenIt)
{
    button->SetKind(cxbkDropDown);
    ClickAt(button);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return MenuShown(); }));
    QTest::mousePress(button, Qt::LeftButton, {}, {10, 12});
    menu->CloseMenu();
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !button->MenuOpen(); }));
    QTest::mouseRelease(button, Qt::LeftButton, {}, {10, 12});
    QTest::qWait(1);
    QApplication::processEvents();
    EXPECT_FALSE(MenuShown());
    EXPECT_FALSE(button->MenuOpen());
}

// The split kind's arrow part is its right 15 pixels, to the pixel.
TEST_F(DropDownButtonTest, TheArrowPartIsTheRightFifteenPixels)
{
    button->SetKind(cxbkDropDownButton);
    const struct {
        int fromRight;  // the pixel pressed, counted from the right edge
        bool opens;
    } cases[] = {{1, true}, {15, true}, {16, false}};
    for (const auto& c : cases) {
        clicked.clear();
        ClickAt(button, {button->Width() - c.fromRight, 12});
        if (c.opens) {
            ASSERT_TRUE(testsupport::WaitUntil([this] { return MenuShown(); })) << c.fromRight;
            EXPECT_TRUE(clicked.empty()) << c.fromRight;
            menu->CloseMenu();
            ASSERT_TRUE(testsupport::WaitUntil([this] { return !button->MenuOpen(); }));
        } else {
            EXPECT_EQ(clicked, std::vector<TcxButton*>{button}) << c.fromRight;
            QApplication::processEvents();
            EXPECT_FALSE(MenuShown()) << c.fromRight;
        }
    }
}

}  // namespace
