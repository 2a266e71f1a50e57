// The list container's details header, drawn by the look and feel: the sort mark's direction
// follows the order, a section shows pressed while the mouse holds it and hot under the mouse,
// and every section (the empty area too) is disabled with the container or anything holding it. A
// list used on its own draws its header with the look and feel the program sets for every control.
#include "ShellViewTestSupport.h"

#include "controls/shell/cxShellControls_p.h"
#include "controls/shell/cxShellViewControls.h"

#include "PainterTestSupport.h"

#include <QScopeGuard>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

using namespace cx;
using shelltest::TempHome;

class ShellListHeaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.WriteFile("folder/a.txt", "a");
        home.WriteFile("folder/b.txt", "bbbb");
        form = shelltest::ShownForm(500, 300);
        list = platform::CreateHeld<TcxCustomShellListView>(form.get());
        list->SetBounds(0, 0, 400, 200);
        list->Style().LookAndFeel().SetNativeStyle(false);
        list->Style().LookAndFeel().SetKind(lfStandard);
        list->SetAbsolutePidl(ParseShellName(home.File("folder")));
        QApplication::processEvents();
    }
    void TearDown() override { form.reset(); }

    detail::ShellHeaderView& Header() const
    {
        auto* view = static_cast<QTreeView*>(list->InnerListView().View());
        return *static_cast<detail::ShellHeaderView*>(view->header());
    }
    QPoint SectionCenter(int section) const
    {
        return {Header().sectionViewportPosition(section) + Header().sectionSize(section) / 2, Header().height() / 2};
    }
    static QRgb MarkColour()
    {
        const platform::TColor shadow = platform::ColorToRGB(platform::clBtnShadow);
        return qRgb(platform::GetRValue(shadow), platform::GetGValue(shadow), platform::GetBValue(shadow));
    }
    // The dark pixels of the first row of the sort mark that has any: the apex of a mark pointing
    // up has one, the base of a mark pointing down is a whole line.
    static int DarkPixelsInTopRowOfMark(const QImage& section)
    {
        const QRgb dark = MarkColour();
        for (int y = 2; y < section.height() - 2; ++y) {  // inside the borders
            int count = 0;
            for (int x = section.width() - 12; x < section.width() - 3; ++x)
                if ((section.pixel(x, y) & 0xFFFFFF) == (dark & 0xFFFFFF)) ++count;
            if (count > 0) return count;
        }
        return 0;
    }

    // The distance of a caption's dark pixels from the left and the right border (-1 without a
    // caption), the sort mark's area at the right or, right to left, at the left end left out.
    static std::pair<int, int> CaptionGaps(const QImage& section, bool sorted, bool rightToLeft)
    {
        const int from = sorted && rightToLeft ? 16 : 3;
        const int to = section.width() - (sorted && !rightToLeft ? 16 : 3);
        int first = -1, last = -1;
        for (int x = from; x < to; ++x)
            for (int y = 3; y < section.height() - 3; ++y)
                if (qGray(section.pixel(x, y)) < 96) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, first < 0 ? -1 : section.width() - 1 - last};
    }
    // The pixels of the sort mark's colour in a band of columns, inside the borders.
    static int MarkPixelsIn(const QImage& section, int from, int to)
    {
        const QRgb dark = MarkColour();
        int count = 0;
        for (int x = from; x < to; ++x)
            for (int y = 3; y < section.height() - 3; ++y) count += (section.pixel(x, y) & 0xFFFFFF) == (dark & 0xFFFFFF) ? 1 : 0;
        return count;
    }

    paintertest::PainterUnits painters;
    TempHome home;
    std::unique_ptr<platform::TForm> form;
    TcxCustomShellListView* list = nullptr;
};

TEST_F(ShellListHeaderTest, TheSortMarkPointsUpAscendingAndDownDescending)
{
    list->InnerListView().SortByColumn(1, false);
    const int ascending = DarkPixelsInTopRowOfMark(Header().SectionImage(1));
    list->InnerListView().SortByColumn(1, true);
    const int descending = DarkPixelsInTopRowOfMark(Header().SectionImage(1));
    EXPECT_EQ(ascending, 1);
    EXPECT_GT(descending, 3);
    // Only the sorted column carries a mark.
    EXPECT_EQ(DarkPixelsInTopRowOfMark(Header().SectionImage(2)), 0);
    // Each section is drawn as wide as it is.
    Header().resizeSection(1, Header().sectionSize(0) + 40);
    EXPECT_EQ(Header().SectionImage(1).width(), Header().sectionSize(1));
}

TEST_F(ShellListHeaderTest, APressedSectionStaysPressedUntilTheMouseIsReleased)
{
    QWidget* viewport = Header().viewport();
    QTest::mouseMove(viewport, SectionCenter(2));
    EXPECT_EQ(Header().SectionState(2), cxbsHot);
    EXPECT_EQ(Header().SectionState(1), cxbsNormal);
    QTest::mousePress(viewport, Qt::LeftButton, {}, SectionCenter(2));
    EXPECT_EQ(Header().SectionState(2), cxbsPressed);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, SectionCenter(2));
    EXPECT_NE(Header().SectionState(2), cxbsPressed);
    EXPECT_EQ(Header().PressedSection(), -1);
    // Only the left button presses a section in: the right one is for menus.
    QTest::mousePress(viewport, Qt::RightButton, {}, SectionCenter(1));
    EXPECT_EQ(Header().PressedSection(), -1);
    EXPECT_NE(Header().SectionState(1), cxbsPressed);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, SectionCenter(1));
    // A press on the divider between two sections resizes; no section is pressed in.
    const QPoint divider(Header().sectionViewportPosition(1) + Header().sectionSize(1) - 1, Header().height() / 2);
    QTest::mouseMove(viewport, divider);
    ASSERT_EQ(Header().cursor().shape(), Qt::SplitHCursor);
    QTest::mousePress(viewport, Qt::LeftButton, {}, divider);
    EXPECT_EQ(Header().PressedSection(), -1);
    EXPECT_NE(Header().SectionState(1), cxbsPressed);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, divider);
    // The first section is pressed in like any other (the mouse moved off the divider first).
    QTest::mouseMove(viewport, SectionCenter(0));
    QTest::mousePress(viewport, Qt::LeftButton, {}, SectionCenter(0));
    EXPECT_EQ(Header().SectionState(0), cxbsPressed);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, SectionCenter(0));
    EXPECT_EQ(Header().PressedSection(), -1);
}

// Sections that cannot be clicked are neither lit under the mouse nor pressed in.
TEST_F(ShellListHeaderTest, OnlyClickableSectionsAreHotOrPressedIn)
{
    QWidget* viewport = Header().viewport();
    Header().setSectionsClickable(false);
    QTest::mouseMove(viewport, SectionCenter(1));
    EXPECT_EQ(Header().SectionState(1), cxbsNormal);
    QTest::mousePress(viewport, Qt::LeftButton, {}, SectionCenter(1));
    EXPECT_EQ(Header().PressedSection(), -1);
    EXPECT_NE(Header().SectionState(1), cxbsPressed);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, SectionCenter(1));
    Header().setSectionsClickable(true);
    QTest::mouseMove(viewport, SectionCenter(2));
    EXPECT_EQ(Header().SectionState(2), cxbsHot);
}

// The mouse leaving the header takes the light off the section it was over. The first move goes
// elsewhere: a move to where the mouse already is brings no event.
TEST_F(ShellListHeaderTest, TheMouseLeavingTheHeaderLeavesNoSectionHot)
{
    QWidget* viewport = Header().viewport();
    QTest::mouseMove(viewport, SectionCenter(1));
    QTest::mouseMove(viewport, SectionCenter(2));
    ASSERT_EQ(Header().SectionState(2), cxbsHot);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&Header(), &leave);
    EXPECT_EQ(Header().SectionState(2), cxbsNormal);
}

TEST_F(ShellListHeaderTest, DisablingTheContainerOrItsListDisablesEverySection)
{
    for (platform::TControl* disabled : {static_cast<platform::TControl*>(list), static_cast<platform::TControl*>(&list->InnerListView())}) {
        SCOPED_TRACE(disabled == list ? "container" : "inner list");
        disabled->SetEnabled(false);
        for (int section : {-1, 0, 1, 2}) EXPECT_EQ(Header().SectionState(section), cxbsDisabled) << section;
        disabled->SetEnabled(true);
        EXPECT_EQ(Header().SectionState(0), cxbsNormal);
    }
}

// A panel or the form holding the container disabled disables the sections just as well, though
// the container and its list keep their own Enabled: the sections read the look as the container
// disabled itself, in the images a host asks for and on the screen.
TEST_F(ShellListHeaderTest, AParentDisabledDisablesEverySectionAsTheContainerDoes)
{
    auto* panel = platform::CreateHeld<platform::TCustomControl>(form.get());
    panel->SetBounds(0, 0, 450, 250);
    list->SetParent(panel);
    list->SetBounds(0, 0, 400, 200);
    QApplication::processEvents();
    detail::ShellHeaderView& header = Header();
    QTest::mouseMove(header.viewport(), SectionCenter(1));
    QTest::mouseMove(header.viewport(), SectionCenter(0));  // section 0 lit while all is enabled
    list->SetEnabled(false);
    const QImage disabledSection = header.SectionImage(0);
    const QImage disabledShown = header.viewport()->grab().toImage();
    list->SetEnabled(true);
    ASSERT_NE(header.SectionImage(0), disabledSection) << "the look paints no disabled section apart";

    for (platform::TControl* parent : {static_cast<platform::TControl*>(panel), static_cast<platform::TControl*>(form.get())}) {
        SCOPED_TRACE(parent == panel ? "panel" : "form");
        parent->SetEnabled(false);
        QApplication::processEvents();
        ASSERT_TRUE(list->Enabled() && list->InnerListView().Enabled());
        for (int section : {-1, 0, 1, 2}) EXPECT_EQ(header.SectionState(section), cxbsDisabled) << section;
        EXPECT_EQ(header.SectionImage(0), disabledSection);
        EXPECT_EQ(header.viewport()->grab().toImage(), disabledShown);
        parent->SetEnabled(true);
        QApplication::processEvents();
        EXPECT_NE(header.SectionState(1), cxbsDisabled);
    }
}

// A caption sits at the side of its column's alignment: the name on the left, the size on the
// right, each a text inset from the border.
TEST_F(ShellListHeaderTest, CaptionsFollowTheirColumnsAlignment)
{
    list->InnerListView().SortByColumn(0, false);
    const struct {
        int section;
        bool right;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        const auto [left, right] = CaptionGaps(Header().SectionImage(c.section), c.section == 0, false);
        ASSERT_GE(left, 0);  // a caption is there
        constexpr int kNear = 8;  // the border and the text inset
        if (c.right) {
            EXPECT_LE(right, kNear);
            EXPECT_GT(left, right);
        } else {
            EXPECT_LE(left, kNear);
        }
    }
}

// A right-aligned caption of the sorted column ends left of the sort mark, never under it.
TEST_F(ShellListHeaderTest, ARightAlignedCaptionKeepsClearOfTheSortMark)
{
    list->InnerListView().SortByColumn(1, false);
    QApplication::processEvents();
    const QImage section = Header().SectionImage(1);
    ASSERT_FALSE(section.isNull());
    const auto blackIn = [&](int from, int to) {
        int count = 0;
        for (int x = from; x < to; ++x)
            for (int y = 3; y < section.height() - 3; ++y) count += qGray(section.pixel(x, y)) < 64 ? 1 : 0;
        return count;
    };
    EXPECT_GT(blackIn(3, section.width() - 16), 0);  // the caption
    EXPECT_EQ(blackIn(section.width() - 14, section.width() - 3), 0) << "caption text under the mark";
}

// Right of the last section the header's empty area is drawn by the look and feel too: a section
// face without a caption, whose right border lies outside the header.
TEST_F(ShellListHeaderTest, TheEmptyAreaRightOfTheSectionsIsAnEmptySectionFace)
{
    form->SetBounds(0, 0, 760, 300);
    list->SetBounds(0, 0, 700, 200);
    QApplication::processEvents();
    detail::ShellHeaderView& header = Header();
    int right = 0;
    for (int i = 0; i < header.count(); ++i) right = std::max(right, header.sectionViewportPosition(i) + header.sectionSize(i));
    const int width = header.viewport()->width();
    ASSERT_LT(right + 20, width);
    const QImage shown = header.viewport()->grab().toImage();
    const int middle = shown.height() / 2;
    // A caption-free spot of a section's face: the end of the "Type" section, left-aligned.
    const QRgb face = shown.pixel(header.sectionViewportPosition(2) + header.sectionSize(2) - 6, middle);
    EXPECT_EQ(shown.pixel((right + width) / 2, middle), face);
    EXPECT_EQ(shown.pixel(width - 2, middle), face);  // no border at the right end
    // Never pressed in: its top and bottom borders are those of a section at rest.
    const int spot = header.sectionViewportPosition(2) + header.sectionSize(2) - 6;
    for (const int y : {0, 1, shown.height() - 2, shown.height() - 1})
        EXPECT_EQ(shown.pixel((right + width) / 2, y), shown.pixel(spot, y)) << y;
    EXPECT_EQ(header.SectionState(-1), cxbsNormal);
    // Its left border stands where the last section ends.
    bool border = false;
    for (int x = right; x < right + 3; ++x) border = border || shown.pixel(x, middle) != face;
    EXPECT_TRUE(border);
    // Right against it, as a section's left border stands at the section's first column.
    EXPECT_EQ(shown.pixel(right, middle), shown.pixel(header.sectionViewportPosition(2), middle));
}

// Right to left the header is its own mirror: the sections run from the right, a caption keeps to
// the mirrored side of its column's alignment with the sort mark at the section's left end, the
// empty area left of the sections is a section face, and a click or a drag of a divider acts on
// the section under the mouse.
TEST_F(ShellListHeaderTest, RightToLeftTheHeaderIsMirrored)
{
    form->SetBounds(0, 0, 760, 300);
    list->SetBounds(0, 0, 700, 200);
    list->setLayoutDirection(Qt::RightToLeft);
    list->InnerListView().SortByColumn(0, false);
    QApplication::processEvents();
    detail::ShellHeaderView& header = Header();
    ASSERT_GT(header.sectionViewportPosition(0), header.sectionViewportPosition(1));

    const QImage name = header.SectionImage(0);
    EXPECT_GT(MarkPixelsIn(name, 3, 12), 0) << "no sort mark at the left end";
    EXPECT_EQ(MarkPixelsIn(name, name.width() - 12, name.width() - 3), 0) << "a sort mark at the right end";
    constexpr int kNear = 8;  // the border and the text inset
    const auto [nameLeft, nameRight] = CaptionGaps(name, true, true);
    ASSERT_GE(nameLeft, 0);
    EXPECT_LE(nameRight, kNear);
    EXPECT_GT(nameLeft, nameRight);
    const auto [sizeLeft, sizeRight] = CaptionGaps(header.SectionImage(1), false, true);
    ASSERT_GE(sizeLeft, 0);
    EXPECT_LE(sizeLeft, kNear);
    EXPECT_GT(sizeRight, sizeLeft);

    int left = header.viewport()->width();
    for (int i = 0; i < header.count(); ++i) left = std::min(left, header.sectionViewportPosition(i));
    ASSERT_GT(left, 20);
    const QImage shown = header.viewport()->grab().toImage();
    const int middle = shown.height() / 2;
    // A caption-free spot of a section's face: the left end of the "Type" section.
    const QRgb face = shown.pixel(header.sectionViewportPosition(2) + 6, middle);
    EXPECT_EQ(shown.pixel(left / 2, middle), face);
    EXPECT_EQ(shown.pixel(1, middle), face);  // no border at the left end
    bool border = false;
    for (int x = left - 3; x < left; ++x) border = border || shown.pixel(x, middle) != face;
    EXPECT_TRUE(border) << "no border where the sections begin";

    QWidget* viewport = header.viewport();
    QTest::mouseMove(viewport, SectionCenter(1));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, SectionCenter(1));
    QApplication::processEvents();
    EXPECT_EQ(header.sortIndicatorSection(), 1);
    // The divider at the left end of "Size" is that section's: dragged to the left, it widens it.
    const int size = header.sectionSize(1);
    const QPoint divider(header.sectionViewportPosition(1), middle);
    QTest::mouseMove(viewport, divider);
    ASSERT_EQ(header.cursor().shape(), Qt::SplitHCursor);
    QTest::mousePress(viewport, Qt::LeftButton, {}, divider);
    EXPECT_EQ(header.PressedSection(), -1);
    QMouseEvent drag(QEvent::MouseMove, QPointF(divider - QPoint(30, 0)), viewport->mapToGlobal(QPointF(divider - QPoint(30, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drag);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, divider - QPoint(30, 0));
    EXPECT_EQ(header.sectionSize(1), size + 30);
    EXPECT_EQ(header.sortIndicatorSection(), 1);
}


// A skin whose sort mark is a solid blue block, so that its drawing shows in the header.
class BlockMarkSkin : public TcxUltraFlatLookAndFeelPainter {
public:
    void PaintSortMark(TcxCanvas& canvas, const TRect& rect, bool) const override
    {
        canvas.FillRectangleWithColor(rect, platform::clBlue);
    }
};

// A list used on its own, with no container to take its look from, draws its header with the look
// and feel the program set for every control: the same sections, borders and sort mark as a
// container's list that leaves its look to the program, whichever kind or skin is set.
TEST_F(ShellListHeaderTest, AListOnItsOwnDrawsItsHeaderWithTheProgramsLookAndFeel)
{
    static const BlockMarkSkin skin;
    ExtendedStylePainters()->Register("Block mark", &skin);
    TcxLookAndFeel* root = SharedRootLookAndFeel();
    ASSERT_NE(root, nullptr);
    const auto restore = qScopeGuard([root] {
        root->ResetAssignedValues();
        ExtendedStylePainters()->Unregister("Block mark");
    });
    list->Style().LookAndFeel().ResetAssignedValues();  // the container follows the program's look
    form->SetBounds(0, 0, 500, 460);
    auto* own = platform::CreateHeld<TcxCustomInnerShellListView>(form.get());
    own->SetBounds(0, 230, 400, 200);
    own->BrowseTo(ParseShellName(home.File("folder")));
    ASSERT_TRUE(shelltest::Settled(*own));
    list->InnerListView().SortByColumn(1, false);
    own->SortByColumn(1, false);
    QApplication::processEvents();
    auto* ownHeader = static_cast<detail::ShellHeaderView*>(static_cast<QTreeView*>(own->View())->header());
    ASSERT_EQ(ownHeader->count(), Header().count());

    const struct {
        const char* name;
        TcxLookAndFeelKind kind;
        const char* skin;
    } looks[] = {{"default", lfUltraFlat, ""},  {"flat", lfFlat, ""},       {"standard", lfStandard, ""},
                 {"office 11", lfOffice11, ""}, {"skin", lfUltraFlat, "Block mark"}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        root->ResetAssignedValues();
        if (look.kind != lfUltraFlat) root->SetKind(look.kind);
        if (*look.skin) root->SetSkinName(QString::fromLatin1(look.skin));
        QApplication::processEvents();
        ASSERT_EQ(list->Style().LookAndFeel().Painter(), root->Painter());
        const QImage shown = ownHeader->viewport()->grab().toImage();
        const QImage inContainer = Header().viewport()->grab().toImage();
        ASSERT_EQ(shown.height(), inContainer.height());
        for (int i = 0; i < Header().count(); ++i) {
            const QRect section(ownHeader->sectionViewportPosition(i), 0, ownHeader->sectionSize(i), shown.height());
            ASSERT_EQ(section.left(), Header().sectionViewportPosition(i));
            ASSERT_EQ(section.width(), Header().sectionSize(i));
            if (section.right() >= std::min(shown.width(), inContainer.width())) break;  // off the narrower view
            EXPECT_TRUE(shown.copy(section) == inContainer.copy(section)) << "section " << i << " drawn otherwise";
        }
        if (*look.skin) {
            const QImage sorted = shown.copy(ownHeader->sectionViewportPosition(1), 0, ownHeader->sectionSize(1), shown.height());
            EXPECT_EQ(sorted.pixel(sorted.width() - 8, sorted.height() / 2), qRgb(0, 0, 255)) << "no skin's sort mark";
        }
    }
}

}  // namespace
