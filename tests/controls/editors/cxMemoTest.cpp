#include "../edit/EditTestSupport.h"

#include "BeepCounter.h"

#include "PainterTestSupport.h"
#include "TestSupport.h"
#include "WheelTurn.h"

#include "controls/editors/cxButtons.h"
#include "controls/editors/cxMemo.h"

#include "platform/Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace edittest;

namespace {

// The length rule alone: what of an insertion fits beside the text that stays.
TEST(MemoLengthRuleTest, InsertionIsCutToTheRoomLeftBesideTheKeptText)
{
    struct Case {
        const char* name;
        QString inserted;
        int maxLength, valueLength, selectedLength;
        QString expected;
    };
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // one character, two UTF-16 units
    const std::vector<Case> cases = {
        {"no limit", "abcdef", 0, 100, 0, "abcdef"},
        {"fits exactly", "abc", 5, 2, 0, "abc"},
        {"cut at the limit", "abcdef", 5, 2, 0, "abc"},
        // The text after the selection counts: 8 - (6 - 2) leaves 4.
        {"selection replaced, text after kept", "123456", 8, 6, 2, "1234"},
        {"no room at all", "x", 3, 3, 0, ""},
        {"value already over the limit", "x", 3, 5, 1, ""},
        {"a line break counts two", "a\nb", 2, 0, 0, "a"},
        {"a line break fits in two", "a\nb", 4, 0, 0, "a\nb"},
        {"a surrogate pair stays whole", "a" + clef, 2, 0, 0, "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitMemoInsertion(c.inserted, c.maxLength, c.valueLength, c.selectedLength), c.expected) << c.name;
}

TEST(MemoLineBreakTest, ValueUsesCrLfAndEveryBreakFormIsOneBreakWhenShown)
{
    struct Case {
        const char* name;
        QString value;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"CR LF", "a\r\nb", "a\nb"},
        {"lone LF", "a\nb", "a\nb"},
        {"lone CR", "a\rb", "a\nb"},
        {"LF CR is two breaks", "a\n\rb", "a\n\nb"},
        {"CR LF CR LF", "a\r\n\r\nb", "a\n\nb"},
        {"break at the end", "a\r\n", "a\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MemoPlainText(c.value), c.shown) << c.name;
        EXPECT_EQ(MemoPlainText(MemoValueText(MemoPlainText(c.value))), c.shown) << c.name << " (round trip)";
    }
    EXPECT_EQ(MemoValueText("a\n\nb"), "a\r\n\r\nb");
    EXPECT_EQ(MemoValueLength("a\n\nb"), 6);
}

// A grid cell shows the first line of a memo value, at most 250 characters; the full text is
// asked for by the editor itself.
TEST(MemoPropertiesTest, CellTextIsTheFirstLineCutTo250Characters)
{
    EditUnits units;
    auto made = TcxMemoProperties::StaticClass()->CreateProperties(nullptr);
    auto* properties = static_cast<TcxMemoProperties*>(made.get());
    QString text;
    properties->DisplayTextOfValue(Variant(QStringLiteral("first\r\nsecond")), text, false);
    EXPECT_EQ(text, "first");
    properties->DisplayTextOfValue(Variant(QStringLiteral("first\r\nsecond")), text, true);
    EXPECT_EQ(text, "first\r\nsecond");
    properties->DisplayTextOfValue(Variant(QString(300, QChar('x'))), text, false);
    EXPECT_EQ(text.size(), 250);
    // A character of two UTF-16 units across the limit goes whole.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    properties->DisplayTextOfValue(Variant(QString(249, QChar('x')) + pair + QStringLiteral("tail")), text, false);
    EXPECT_EQ(text, QString(249, QChar('x')));
    properties->SetVisibleLineCount(-3);
    EXPECT_EQ(properties->VisibleLineCount(), 0);
}

// A host painting memo cells: properties and a style, no control.
class MemoCellPaintTest : public paintertest::PainterFixture {
protected:
    EditUnits editUnits;
    TcxMemoProperties properties{nullptr};
    TcxContainerStyles styles{nullptr, TcxEditStyle::StaticClass()};
    std::unique_ptr<TcxCustomEditViewInfo> viewInfo;

    // Rows of a 70 x 60 cell that hold text pixels, the text painted in place.
    int InkedRows(const QString& text, bool inPlace = true)
    {
        Reset(70, 60);
        viewInfo.reset(static_cast<TcxCustomEditViewInfo*>(properties.ClassType()->ViewInfoClass()->Create().release()));
        auto& style = static_cast<TcxEditStyle&>(styles.NormalStyle());
        style.SetColor(clWhite);
        auto viewData = properties.CreateViewData(&style, inPlace);
        viewData->PrepareViewInfoValue(Variant(text), *viewInfo);
        viewData->Calculate(*cx, {0, 0, 70, 60}, {-1, -1}, 0, 0, *viewInfo, false);
        viewInfo->PaintTo(*cx);
        int rows = 0;
        for (int y = 0; y < 60; ++y) {
            bool inked = false;
            for (int x = 0; x < 70 && !inked; ++x) inked = qGray(image.pixel(x, y)) < 100;
            rows += inked;
        }
        return rows;
    }
    const TcxCustomTextEditViewInfo& Text() const { return static_cast<const TcxCustomTextEditViewInfo&>(*viewInfo); }
    // The first and the last column of the 70 x 60 cell holding text pixels (after InkedRows).
    std::pair<int, int> InkedColumns() const
    {
        int first = -1, last = -1;
        for (int x = 0; x < 70; ++x)
            for (int y = 0; y < 60; ++y)
                if (qGray(image.pixel(x, y)) < 100) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
};

// A host sizing a memo cell of VisibleLineCount lines makes room for that many lines, whatever the
// value holds.
TEST_F(MemoCellPaintTest, ACellsSizeHoldsItsVisibleLines)
{
    Reset(70, 60);
    auto& style = static_cast<TcxEditStyle&>(styles.NormalStyle());
    const auto heightFor = [&](int lines) {
        properties.SetVisibleLineCount(lines);
        auto viewData = properties.CreateViewData(&style, true);
        return viewData->ContentSize(*cx, Variant(QStringLiteral("one line")), {}).cy;
    };
    const int one = heightFor(1), three = heightFor(3);
    cx->AssignFont(style.DisplayFont());
    const int line = cx->MeasureText(QStringLiteral("Zg")).cy;
    EXPECT_EQ(three - one, 2 * line);
    EXPECT_LT(heightFor(0), three) << "without a count the value's one line decides";
}

// A copy places each line as the memo does: to the left, the middle or the right of the cell.
TEST_F(MemoCellPaintTest, ACopyAlignsItsLines)
{
    const QString text = QStringLiteral("ab");
    InkedRows(text);
    const auto [left, leftEnd] = InkedColumns();
    properties.Alignment().SetHorz(platform::taRightJustify);
    InkedRows(text);
    const auto [right, rightEnd] = InkedColumns();
    properties.Alignment().SetHorz(platform::taCenter);
    InkedRows(text);
    const auto [centre, centreEnd] = InkedColumns();
    ASSERT_GE(left, 0);
    EXPECT_LT(left, 6);
    EXPECT_GT(rightEnd, 70 - 8);
    EXPECT_NEAR(centre + centreEnd, 70, 6) << centre << ".." << centreEnd;
    EXPECT_NEAR(rightEnd - right, leftEnd - left, 1) << "the same text, only moved";
}

// A host's cell shows the memo value's first line only, whatever break ends it; a value that
// starts with a break shows an empty first line, so the cell paints no text at all.
TEST_F(MemoCellPaintTest, ACellPaintsTheFirstLineOnly)
{
    struct Case {
        const char* name;
        QString value;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"one line", "Pump 1", "Pump 1"},
        {"CR LF", "Pump 1\r\nPump 2", "Pump 1"},
        {"lone LF", "Pump 1\nPump 2", "Pump 1"},
        {"lone CR", "Pump 1\rPump 2", "Pump 1"},
        {"starts with CR LF", "\r\nPump 2", ""},
        {"starts with LF", "\nPump 2", ""},
        {"starts with CR", "\rPump 2", ""},
    };
    for (const Case& c : cases) {
        const int firstLineRows = InkedRows(c.shown);
        const int rows = InkedRows(c.value);
        EXPECT_EQ(Text().Text.toStdString(), c.shown.toStdString()) << c.name;
        EXPECT_EQ(rows, firstLineRows) << c.name;
        EXPECT_EQ(rows == 0, c.shown.isEmpty()) << c.name;
    }
}

// A memo painted as a copy breaks its words as the memo does (not one cut line), and keeps the
// memo's margins.
TEST_F(MemoCellPaintTest, ACopyBreaksWordsAndKeepsTheMargins)
{
    const QString text = QStringLiteral("Pump one two three four five six");
    const int wrapped = InkedRows(text);
    EXPECT_NE(dynamic_cast<TcxCustomMemoViewInfo*>(viewInfo.get()), nullptr);
    EXPECT_EQ(Text().TextRect.Left, Text().ClientRect.Left + 1);
    EXPECT_EQ(Text().TextRect.Bottom, Text().ClientRect.Bottom - 1);
    properties.SetWordWrap(false);
    const int oneLine = InkedRows(text);
    EXPECT_GT(oneLine, 0);
    EXPECT_GT(wrapped, oneLine * 2) << "word wrap shows the text on several lines";
    properties.SetWordWrap(true);
    properties.SetScrollBars(platform::ssHorizontal);
    EXPECT_EQ(InkedRows(text), oneLine) << "a horizontal bar scrolls instead of wrapping";
    properties.SetScrollBars(platform::ssBoth);
    EXPECT_EQ(InkedRows(text), oneLine) << "so do both bars";
    properties.SetScrollBars(platform::ssVertical);
    EXPECT_EQ(InkedRows(text), wrapped) << "a vertical bar alone leaves the wrapping";
    properties.SetVisibleLineCount(1);
    EXPECT_EQ(InkedRows(text), oneLine) << "a cell of one visible line shows the first line only";
    properties.SetVisibleLineCount(0);
    // A word wider than the cell breaks between its letters rather than running out of it.
    const QString word = QStringLiteral("Pumponetwothreefour");
    properties.SetWordWrap(false);
    const int wordOnOneLine = InkedRows(word);
    properties.SetWordWrap(true);
    EXPECT_GT(InkedRows(word), wordOnOneLine) << "a long word is broken across lines";
    InkedRows(text, false);
    EXPECT_EQ(Text().TextRect.Bottom, Text().ClientRect.Bottom - 3) << "a stand-alone memo keeps 3 below";
}

class MemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 400, 300);
        memo = CreateHeld<TcxMemo>(form.get());
        memo->SetBounds(10, 10, 200, 120);
        other = CreateHeld<TcxMemo>(form.get());
        other->SetBounds(10, 150, 200, 60);
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override { form.reset(); }
    QPlainTextEdit* Sheet() const { return memo->InnerMemo()->PlainTextEdit(); }
    void FocusMemo()
    {
        Sheet()->setFocus();
        QApplication::processEvents();
    }
    void LeaveMemo()
    {
        other->InnerMemo()->PlainTextEdit()->setFocus();
        QApplication::processEvents();
    }

    EditUnits units;
    std::unique_ptr<TForm> form;
    TcxMemo* memo = nullptr;
    TcxMemo* other = nullptr;
};

// Settings of another kind of editor give a memo what they have in common and keep its own.
TEST(MemoPropertiesTest, AssignedFromAnotherKindOfEditorKeepsItsOwnSettings)
{
    EditUnits units;
    auto made = TcxMemoProperties::StaticClass()->CreateProperties(nullptr);
    auto* properties = static_cast<TcxMemoProperties*>(made.get());
    properties->SetScrollBars(ssVertical);
    properties->SetVisibleLineCount(4);
    properties->SetWantTabs(true);
    auto text = TcxTextEditProperties::StaticClass()->CreateProperties(nullptr);
    text->SetImmediatePost(true);
    properties->Assign(text.get());
    EXPECT_TRUE(properties->ImmediatePost());
    EXPECT_EQ(properties->ScrollBars(), ssVertical);
    EXPECT_EQ(properties->VisibleLineCount(), 4);
    EXPECT_TRUE(properties->WantTabs());
}

// The copy and cut messages take the memo's selection, lines and all; the program focuses its sheet.
TEST_F(MemoTest, TheProgramCopiesCutsAndFocusesTheSheet)
{
    memo->SetLines({"pump 1", "pump 2", "pump 3"});
    memo->SetFocus();
    QApplication::processEvents();
    EXPECT_TRUE(Sheet()->hasFocus());
    QGuiApplication::clipboard()->clear();
    memo->SelectRange(0, 13);
    memo->Perform(WM_COPY);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("pump 1\npump 2"));
    memo->SelectRange(7, 7);
    memo->Perform(WM_CUT);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("pump 2\n"));
    EXPECT_EQ(Sheet()->toPlainText(), QStringLiteral("pump 1\npump 3"));
}

// A host activating its memo cell by a typed character passes the character on; Enter only
// activates, it breaks no line. A memo selects nothing on entering, so the text stays.
TEST_F(MemoTest, AKeyActivatingACellIsTypedUnlessItIsEnter)
{
    for (const QChar key : {QChar(u'x'), QChar(VK_RETURN)}) {
        auto* host = new TCustomControl(form.get());
        host->SetBounds(220, 10, 160, 80);
        auto* cell = CreateHeld<TcxMemo>(host, true);
        cell->SetBounds(5, 5, 150, 60);
        cell->SetEditValue(Variant(QStringLiteral("pump")));
        TcxCustomEditData* data = nullptr;
        cell->ActivateByKeyPress(key, data);
        const std::unique_ptr<TcxCustomEditData> held(data);
        QApplication::processEvents();
        const QPlainTextEdit* sheet = cell->InnerMemo()->PlainTextEdit();
        const QString shown = sheet->toPlainText();
        if (key == QChar(u'x'))
            EXPECT_TRUE(shown.contains(QLatin1Char('x'))) << shown.toStdString();
        else
            EXPECT_EQ(shown, QStringLiteral("pump"));
        EXPECT_TRUE(shown.contains(QStringLiteral("pump"))) << shown.toStdString();
        EXPECT_FALSE(sheet->textCursor().hasSelection());
        delete host;
    }
}

// VisibleLineCount sizes the memo to show that many lines whole: they fit without scrolling, one
// more scrolls. With none set the memo keeps the height it is given.
TEST_F(MemoTest, VisibleLineCountShowsThatManyLinesWhole)
{
    memo->Properties().SetVisibleLineCount(3);
    memo->SetEditValue(Variant(QStringLiteral("one\r\ntwo\r\nthree")));
    QApplication::processEvents();
    EXPECT_LT(memo->Height(), 120);
    EXPECT_EQ(Sheet()->verticalScrollBar()->maximum(), 0);
    memo->SetEditValue(Variant(QStringLiteral("one\r\ntwo\r\nthree\r\nfour")));
    QApplication::processEvents();
    EXPECT_GT(Sheet()->verticalScrollBar()->maximum(), 0);
    // The lines are of the style's font: a larger one makes the memo taller, and still three lines show whole.
    const int small = memo->Height();
    memo->Style().Font().SetSize(memo->Style().Font().Size() * 2);
    memo->SetEditValue(Variant(QStringLiteral("one\r\ntwo\r\nthree")));
    QApplication::processEvents();
    EXPECT_GT(memo->Height(), small + 10);
    EXPECT_EQ(Sheet()->verticalScrollBar()->maximum(), 0);

    memo->Properties().SetVisibleLineCount(0);
    memo->SetBounds(10, 10, 200, 120);
    memo->SetEditValue(Variant(QStringLiteral("one")));
    QApplication::processEvents();
    EXPECT_EQ(memo->Height(), 120);

    // A host's cell keeps the height the host gives it.
    auto* cell = CreateHeld<TcxMemo>(form.get(), true);
    cell->SetBounds(220, 10, 150, 120);
    cell->Properties().SetVisibleLineCount(3);
    cell->SetEditValue(Variant(QStringLiteral("one\r\ntwo\r\nthree")));
    QApplication::processEvents();
    EXPECT_EQ(cell->Height(), 120);
}

// The memo shows its lines to the left, the middle or the right as its alignment says.
// The sheet the user types on takes the style's colour and font when they change.
TEST_F(MemoTest, TheSheetTakesTheStylesColourAndFont)
{
    memo->Style().SetColor(clYellow);
    EXPECT_EQ(memo->InnerMemo()->Color(), clYellow);
    memo->Style().Font().SetSize(memo->Style().Font().Size() + 6);
    EXPECT_EQ(Sheet()->font(), memo->Style().Font().ToQFont());
}

// Whatever brings the memo a differently coloured style, the body the user types on shows that
// colour as well as the frame, and shows the plain colour again when the state passes.
TEST_F(MemoTest, TheBodyShowsTheColourOfTheCurrentStyle)
{
    // The colour of the text area's middle, as the user sees the memo.
    auto body = [this] {
        QApplication::processEvents();
        memo->Repaint();
        const QImage shot = memo->grab().toImage();
        const TRect sheet = memo->InnerMemo()->BoundsRect();
        return shot.pixel((sheet.Left + sheet.Right) / 2, (sheet.Top + sheet.Bottom) / 2) & 0xFFFFFF;
    };
    const QRgb yellow = ColorToQRgb(clYellow) & 0xFFFFFF;
    TcxEditStyleController controller;
    const struct {
        const char* road;
        std::function<void()> enter;  // brings the yellow style
        std::function<void()> leave;  // ends the state (none for a lasting colour)
    } roads[] = {
        {"the program sets the style's colour",
         [&] {
             memo->Style().SetColor(clYellow);
         },
         {}},
        {"the memo takes the focus",
         [&] {
             memo->StyleFocused().SetColor(clYellow);
             FocusMemo();
             EXPECT_TRUE(memo->Focused());
         },
         [&] { LeaveMemo(); }},
        {"the memo is disabled",
         [&] {
             memo->StyleDisabled().SetColor(clYellow);
             memo->SetEnabled(false);
         },
         [&] { memo->SetEnabled(true); }},
        {"the pointer comes over the memo",
         [&] {
             LeaveMemo();  // the focus outranks the pointer
             memo->StyleHot().SetColor(clYellow);
             QTest::mouseMove(form.get(), QPoint(300, 280));
             QTest::mouseMove(form.get(), QPoint(60, 60));
         },
         [&] { QTest::mouseMove(form.get(), QPoint(300, 280)); }},
        {"a style controller's colour changes while the memo uses it",
         [&] {
             memo->Style().SetStyleController(&controller);
             controller.Style().SetColor(clYellow);
         },
         [&] { memo->Style().SetStyleController(nullptr); }},
    };
    for (const auto& r : roads) {
        SetUp();
        const QRgb plain = body();
        ASSERT_NE(plain, yellow) << r.road;
        r.enter();
        EXPECT_EQ(body(), yellow) << r.road;
        if (r.leave) {
            r.leave();
            EXPECT_EQ(body(), plain) << r.road << ": the state passed";
        }
        TearDown();
    }
}

// A skinned memo's body, where the user types, shows the skin's colour for the memo's state as
// its frame does, on the screen as the memo is painted live.
TEST_F(MemoTest, ASkinnedMemosBodyShowsTheSkinsColourForItsState)
{
    const ScopedStateColourSkin skin;
    memo->SetLines({"pump 1"});
    memo->Style().LookAndFeel().SetSkinName(ScopedStateColourSkin::kName);
    const struct {
        const char* name;
        bool enabled, readOnly, focused;
        int kind;
    } cases[] = {
        {"focused", true, false, true, 0},
        {"normal", true, false, false, 2},
        {"disabled", false, false, false, 1},
        {"read-only", true, true, false, 3},
        {"normal again", true, false, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memo->Properties().SetReadOnly(c.readOnly);
        memo->SetEnabled(c.enabled);
        if (c.focused)
            FocusMemo();
        else
            LeaveMemo();
        ASSERT_EQ(memo->Focused(), c.focused);
        QApplication::processEvents();
        const TRect sheet = memo->InnerMemo()->BoundsRect();
        const QImage shown = ShownOnScreen(*memo);
        EXPECT_EQ(shown.pixel(sheet.Right - 8, sheet.Bottom - 8) & 0xFFFFFF, ScopedStateColourSkin::Shown(c.kind) & 0xFFFFFF);
    }
}

TEST_F(MemoTest, TheAlignmentPlacesTheShownLines)
{
    memo->SetEditValue(Variant(QStringLiteral("ab")));
    auto inked = [this] {
        QApplication::processEvents();
        const QImage shot = Sheet()->viewport()->grab().toImage();
        int first = -1, last = -1;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (qGray(shot.pixel(x, y)) < 100) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return std::pair<int, int>{first, last};
    };
    const int width = Sheet()->viewport()->width();
    const auto [left, leftEnd] = inked();
    ASSERT_GE(left, 0);
    EXPECT_LT(left, 8);
    memo->Properties().Alignment().SetHorz(platform::taCenter);
    const auto [centre, centreEnd] = inked();
    EXPECT_NEAR(centre + centreEnd, width, 8) << centre << ".." << centreEnd << " of " << width;
    memo->Properties().Alignment().SetHorz(platform::taRightJustify);
    const auto [right, rightEnd] = inked();
    EXPECT_GT(rightEnd, width - 10);
    EXPECT_NEAR(rightEnd - right, leftEnd - left, 1);
}

// Lines typed with Enter are stored with CR LF; a value with any break form shows its lines.
TEST_F(MemoTest, TypedLinesAreStoredWithCrLf)
{
    FocusMemo();
    QTest::keyClicks(Sheet(), "one");
    QTest::keyClick(Sheet(), Qt::Key_Return);
    QTest::keyClicks(Sheet(), "two");
    EXPECT_EQ(Sheet()->toPlainText(), "one\ntwo");
    LeaveMemo();
    EXPECT_EQ(memo->EditValue().ToString(), "one\r\ntwo");
    EXPECT_EQ(memo->Lines(), (QStringList{"one", "two"}));

    memo->SetEditValue(Variant(QStringLiteral("a\rb\nc\r\nd")));
    EXPECT_EQ(memo->Lines(), (QStringList{"a", "b", "c", "d"}));
    memo->SetEditValue(Variant(QStringLiteral("a\r\n\r\nb")));
    EXPECT_EQ(memo->Lines(), (QStringList{"a", "", "b"}));  // a blank line is a line too
    memo->SetLines({"x", "y"});
    EXPECT_EQ(memo->EditValue().ToString(), "x\r\ny");
    memo->SetLines({});
    EXPECT_TRUE(memo->EditValue().IsNull());  // no lines are no value, not an empty text
    EXPECT_EQ(memo->Lines(), QStringList());
    // So is a text the user deletes whole.
    memo->SetLines({"x"});
    FocusMemo();
    QTest::keyClick(Sheet(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Sheet(), Qt::Key_Delete);
    LeaveMemo();
    EXPECT_TRUE(memo->EditValue().IsNull());
}

// A press in the text reaches the memo's OnMouseDown in the memo's own coordinates.
TEST_F(MemoTest, APressInTheTextIsReportedInTheMemosCoordinates)
{
    QPoint reported(-1, -1);
    memo->OnMouseDown = [&reported](TObject*, TMouseButton, TShiftState, int x, int y) { reported = {x, y}; };
    const QPoint at(30, 12);
    QTest::mousePress(Sheet()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(Sheet()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(reported, Sheet()->viewport()->mapTo(memo, at));
}

// A memo dropped on a form has the size it is designed with.
TEST_F(MemoTest, ANewMemoHasItsDesignSize)
{
    auto* fresh = CreateHeld<TcxMemo>(form.get());
    EXPECT_EQ(fresh->Width(), 185);
    EXPECT_EQ(fresh->Height(), 89);
}

// A value the program loads shows each break form as one break and reads back with CR LF; loading
// the text shown again keeps the caret, and Ctrl+Z after typing goes back to the loaded text, no
// further.
TEST_F(MemoTest, LoadedValueShowsItsLinesAndUndoStopsAtTheLoad)
{
    struct Case {
        const char* name;
        QString value;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"CR LF", "a\r\nb", "a\nb"},
        {"lone CR", "a\rb", "a\nb"},
        {"LF CR is two breaks", "a\n\rb", "a\n\nb"},
        {"CR CR LF is two breaks", "a\r\r\nb", "a\n\nb"},
        {"mixed, break at the end", "x\r\ny\nz\r", "x\ny\nz\n"},
    };
    for (const Case& c : cases) {
        memo->SetEditValue(Variant(c.value));
        EXPECT_EQ(Sheet()->toPlainText(), c.shown) << c.name;
        EXPECT_EQ(memo->EditValue().ToString(), c.value) << c.name;
        EXPECT_EQ(memo->InnerMemo()->LineCount(), c.shown.count('\n') + 1) << c.name;
    }

    memo->SetEditValue(Variant(QStringLiteral("first")));
    FocusMemo();
    QTest::keyClicks(Sheet(), "typed");
    memo->SetEditValue(Variant(QStringLiteral("one\r\ntwo")));
    memo->InnerMemo()->SetCaretPosition(5);
    memo->SetEditValue(Variant(QStringLiteral("one\r\ntwo")));
    EXPECT_EQ(memo->InnerMemo()->CaretPosition(), 5) << "the same text loaded again";
    memo->SetEditValue(Variant(QStringLiteral("one\rtwo")));
    EXPECT_EQ(memo->InnerMemo()->CaretPosition(), 5) << "the same lines loaded with other breaks";
    QTest::keyClicks(Sheet(), "!");
    EXPECT_EQ(Sheet()->toPlainText(), "one\nt!wo");
    QTest::keyClick(Sheet(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Sheet()->toPlainText(), "one\ntwo");
    QTest::keyClick(Sheet(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Sheet()->toPlainText(), "one\ntwo") << "the load is where undo stops";
}

// Typing stops at MaxLength, a line break counting two characters of the value.
// Ctrl+A selects every line, so what is typed next replaces them all.
TEST_F(MemoTest, CtrlASelectsEveryLine)
{
    FocusMemo();
    QTest::keyClicks(Sheet(), "one");
    QTest::keyClick(Sheet(), Qt::Key_Return);
    QTest::keyClicks(Sheet(), "two");
    QTest::keyClick(Sheet(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Sheet()->textCursor().selectedText(), QStringLiteral("one\u2029two"));
    QTest::keyClicks(Sheet(), "x");
    EXPECT_EQ(Sheet()->toPlainText(), "x");

    // A read-only memo is selected whole too, for copying.
    LeaveMemo();
    memo->SetEditValue(Variant(QStringLiteral("a\r\nb")));
    memo->Properties().SetReadOnly(true);
    FocusMemo();
    QTest::keyClick(Sheet(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Sheet()->textCursor().selectedText(), QStringLiteral("a\u2029b"));
}

TEST_F(MemoTest, TypingStopsAtMaxLengthCountingBreaksAsTwo)
{
    memo->Properties().SetMaxLength(5);
    FocusMemo();
    QTest::keyClicks(Sheet(), "abcdefg");
    EXPECT_EQ(Sheet()->toPlainText(), "abcde");
    QTest::keyClick(Sheet(), Qt::Key_Backspace);
    QTest::keyClick(Sheet(), Qt::Key_Backspace);
    QTest::keyClick(Sheet(), Qt::Key_Return);  // "abc" + CR LF = 5
    QTest::keyClicks(Sheet(), "z");
    EXPECT_EQ(Sheet()->toPlainText(), "abc\n");
    LeaveMemo();
    EXPECT_EQ(memo->EditValue().ToString(), "abc\r\n");
}

// A paste over a selection keeps the text after it and cuts the pasted text to what is left,
// focused (Ctrl+V) and unfocused (PasteText) alike.
TEST_F(MemoTest, PasteOverTheLimitKeepsTheTextAfterTheSelection)
{
    struct Case {
        const char* name;
        QString clip;
        QString expected;
        int caret;  // after what was kept of the paste
    };
    const std::vector<Case> cases = {
        {"fits", "XY", "abXYef", 4},
        {"cut to the room left", "123456", "ab1234ef", 6},
        {"break costs two", "1\n23", "ab1\n2ef", 5},
    };
    memo->Properties().SetMaxLength(8);
    for (const Case& c : cases) {
        for (const bool focused : {true, false}) {
            memo->SetEditValue(Variant(QStringLiteral("abcdef")));
            if (focused) FocusMemo(); else LeaveMemo();
            memo->SelectRange(2, 2);
            if (focused) {
                QGuiApplication::clipboard()->setText(c.clip);
                QTest::keyClick(Sheet(), Qt::Key_V, Qt::ControlModifier);
            } else {
                memo->PasteText(c.clip);
            }
            EXPECT_EQ(Sheet()->toPlainText(), c.expected) << c.name << (focused ? " (focused)" : " (unfocused)");
            EXPECT_LE(MemoValueLength(Sheet()->toPlainText()), 8) << c.name;
            EXPECT_EQ(Sheet()->textCursor().position(), c.caret) << c.name << (focused ? " (focused)" : " (unfocused)");
        }
    }
    // Nothing of the paste fits (a character is never split): the paste is refused and the
    // selection it would have replaced stays.
    memo->Properties().SetMaxLength(6);
    for (const bool focused : {true, false}) {
        memo->SetEditValue(Variant(QStringLiteral("abcdef")));
        if (focused) FocusMemo(); else LeaveMemo();
        memo->SelectRange(2, 1);
        const QString face = QString::fromUtf16(u"\U0001F600");
        if (focused) {
            QGuiApplication::clipboard()->setText(face);
            QTest::keyClick(Sheet(), Qt::Key_V, Qt::ControlModifier);
        } else {
            memo->PasteText(face);
        }
        EXPECT_EQ(Sheet()->toPlainText(), QStringLiteral("abcdef")) << focused;
    }
}

// Text committed by an input method is cut to the room MaxLength leaves, with a beep; what fits
// goes in whole and silently.
TEST_F(MemoTest, ComposedTextIsCutToTheRoomLeftWithABeep)
{
    memo->Properties().SetMaxLength(8);
    testsupport::BeepCounter beeps;
    struct Case {
        const char* committed;
        const char* expected;
        int beeps;
    };
    for (const Case& c : {Case{"XY", "abXYef", 0}, Case{"123456", "ab1234ef", 1}}) {
        memo->SetEditValue(Variant(QStringLiteral("abcdef")));
        FocusMemo();
        memo->SelectRange(2, 2);
        const int before = beeps.Beeps();
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromLatin1(c.committed));
        QApplication::sendEvent(Sheet(), &commit);
        EXPECT_EQ(Sheet()->toPlainText(), QString::fromLatin1(c.expected)) << c.committed;
        EXPECT_EQ(beeps.Beeps() - before, c.beeps) << c.committed;
    }
}

// A composition the input method is still showing asks no leave to edit; only its commit does.
TEST_F(MemoTest, OnlyTheCommittedCompositionAsksToEdit)
{
    memo->SetEditValue(Variant(QStringLiteral("ab")));
    int asks = 0;
    memo->OnEditing = [&asks](TObject*, bool&) { ++asks; };
    FocusMemo();
    memo->SelectRange(2, 0);
    QInputMethodEvent preedit(QStringLiteral("cd"), {});
    QApplication::sendEvent(Sheet(), &preedit);
    EXPECT_EQ(asks, 0);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("cd"));
    QApplication::sendEvent(Sheet(), &commit);
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(Sheet()->toPlainText(), QStringLiteral("abcd"));
}

// Enter is a line break only where returns are wanted, and a line break is no validation.
TEST_F(MemoTest, EnterBreaksTheLineOnlyWhereReturnsAreWanted)
{
    int validations = 0;
    memo->Properties().OnValidate = [&validations](TObject*, Variant&, QString&, bool&) { ++validations; };
    for (const bool wanted : {true, false}) {
        memo->Properties().SetWantReturns(wanted);
        memo->SetEditValue(Variant(QStringLiteral("ab")));
        FocusMemo();
        memo->SelectRange(2, 0);
        validations = 0;
        QTest::keyClick(Sheet(), Qt::Key_Return);
        EXPECT_EQ(Sheet()->toPlainText(), wanted ? QStringLiteral("ab\n") : QStringLiteral("ab")) << wanted;
        if (wanted) {
            EXPECT_EQ(validations, 0);
        }
        LeaveMemo();
    }
}

// A short-cut of the memo's own popup menu, pressed while typing, runs the menu's item and types
// nothing.
TEST_F(MemoTest, ThePopupMenuShortCutsWorkWhileTyping)
{
    TPopupMenu menu;
    int clicks = 0;
    TMenuItem* item = menu.Items().Add(std::make_unique<TMenuItem>());
    item->SetShortCut(ShortCut('K', ssCtrl));
    item->OnClick = [&clicks](TObject*) { ++clicks; };
    memo->SetPopupMenu(&menu);
    FocusMemo();
    QTest::keyClick(Sheet(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(Sheet(), Qt::Key_A);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Sheet()->toPlainText(), QStringLiteral("a"));
    memo->SetPopupMenu(nullptr);
}

// A memo at its MaxLength takes no paste: the text stays and no change is signalled.
TEST_F(MemoTest, AFullMemoTakesNoPaste)
{
    memo->Properties().SetMaxLength(4);
    memo->SetEditValue(Variant(QStringLiteral("abcd")));
    int changes = 0;
    memo->Properties().OnChange = [&](TObject*) { ++changes; };
    memo->SelectRange(2, 0);
    memo->PasteText(QStringLiteral("xy"));
    EXPECT_EQ(Sheet()->toPlainText(), QStringLiteral("abcd"));
    EXPECT_EQ(changes, 0);
}

// A memo in upper case pastes in upper case, line breaks and all.
TEST_F(MemoTest, APasteTakesTheMemosLetterCase)
{
    memo->Properties().SetCharCase(TEditCharCase::ecUpperCase);
    memo->SetEditValue(Variant(QStringLiteral("AB")));
    memo->SelectRange(2, 0);
    memo->PasteText(QStringLiteral("cd\r\nef"));
    EXPECT_EQ(Sheet()->toPlainText(), QStringLiteral("ABCD\nEF"));
}

// Enter without WantReturns does not break the line, Ctrl+Enter does; Tab without WantTabs moves
// the focus, with it a tab is typed.
TEST_F(MemoTest, ReturnsAndTabsFollowTheirSettings)
{
    // The release of Tab belongs to the memo only while the memo takes Tab.
    std::vector<std::uint16_t> released;
    memo->OnKeyUp = [&](TObject*, std::uint16_t& key, TShiftState) { released.push_back(key); };
    auto tabReleased = [&] { return std::find(released.begin(), released.end(), VK_TAB) != released.end(); };
    memo->Properties().SetWantReturns(false);
    FocusMemo();
    QTest::keyClicks(Sheet(), "ab");
    QTest::keyClick(Sheet(), Qt::Key_Return);
    EXPECT_EQ(Sheet()->toPlainText(), "ab");
    QTest::keyClick(Sheet(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(Sheet(), "c");
    EXPECT_EQ(Sheet()->toPlainText(), "ab\nc");

    QTest::keyClick(Sheet(), Qt::Key_Tab);
    EXPECT_EQ(Sheet()->toPlainText(), "ab\nc");
    EXPECT_FALSE(Sheet()->hasFocus());
    EXPECT_FALSE(tabReleased());

    memo->Properties().SetWantTabs(true);
    FocusMemo();
    QTest::keyClick(Sheet(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(Sheet(), Qt::Key_Tab);
    EXPECT_EQ(Sheet()->toPlainText(), "ab\nc\t");
    EXPECT_TRUE(Sheet()->hasFocus());
    EXPECT_TRUE(tabReleased());
}

// Enter the memo does not want goes to the form's default button; one it wants breaks the line.
TEST_F(MemoTest, AnEnterTheMemoDoesNotWantClicksTheDefaultButton)
{
    int clicks = 0;
    auto* ok = CreateHeld<TcxButton>(form.get());
    ok->SetBounds(250, 10, 80, 25);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->OnClick = [&clicks](TObject*) { ++clicks; };
    ok->Show();
    memo->Properties().SetWantReturns(false);
    FocusMemo();
    QTest::keyClicks(Sheet(), "ab");
    QTest::keyClick(Sheet(), Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Sheet()->toPlainText(), "ab");
    memo->Properties().SetWantReturns(true);
    FocusMemo();
    QTest::keyClick(Sheet(), Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Sheet()->toPlainText(), "ab\n");
}

// The library's vertical bar shows where the memo has its own, mirrors its range and scrolls it;
// without scroll bars the wheel still scrolls.
TEST_F(MemoTest, LibraryScrollBarMirrorsAndDrivesTheInnerMemo)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i) lines << QStringLiteral("line %1").arg(i);
    memo->SetLines(lines);
    QApplication::processEvents();
    ASSERT_NE(memo->VScrollBar(), nullptr);
    EXPECT_FALSE(memo->VScrollBar()->Visible());

    memo->Properties().SetScrollBars(ssVertical);
    QApplication::processEvents();
    QScrollBar* native = Sheet()->verticalScrollBar();
    EXPECT_TRUE(memo->VScrollBar()->Visible());
    EXPECT_FALSE(memo->HScrollBar()->Visible());
    EXPECT_EQ(memo->VScrollBar()->Position(), native->value());

    // What the bar reports when its thumb is dragged, then a click on its arrow.
    TcxControlScrollBar* bar = memo->VScrollBar();
    int position = native->maximum() / 2;
    bar->OnScroll(bar, scTrack, position);
    QApplication::processEvents();
    EXPECT_EQ(native->value(), native->maximum() / 2);
    bar->OnScroll(bar, scLineDown, position);
    QApplication::processEvents();
    EXPECT_EQ(native->value(), native->maximum() / 2 + 1);
    EXPECT_EQ(position, native->value());
    EXPECT_EQ(bar->Position(), native->value());

    // A wheel turn moves the bar with the text at once: whoever reads it next, before the queue
    // runs again, sees where the text is.
    const int beforeWheel = native->value();
    testsupport::TurnWheel(memo->InnerMemo(), -120);
    EXPECT_GT(native->value(), beforeWheel);
    EXPECT_EQ(bar->Position(), native->value());

    memo->Properties().SetScrollBars(ssNone);
    QApplication::processEvents();
    EXPECT_FALSE(memo->VScrollBar()->Visible());
    const int before = native->value();
    // A sent wheel event goes to the control (the window system's reaches it from the viewport).
    testsupport::TurnWheel(memo->InnerMemo(), -120);
    EXPECT_GT(native->value(), before);

    // Long lines kept whole: the horizontal bar moves the text sideways and leaves the lines be.
    memo->Properties().SetWordWrap(false);
    memo->SetLines(QStringList(200, QString(400, QLatin1Char('w'))));
    memo->Properties().SetScrollBars(ssBoth);
    QApplication::processEvents();
    QScrollBar* across = Sheet()->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    TcxControlScrollBar* sideways = memo->HScrollBar();
    ASSERT_TRUE(sideways->Visible());
    const int down = native->value();
    int x = across->maximum() / 2;
    sideways->OnScroll(sideways, scTrack, x);
    QApplication::processEvents();
    EXPECT_EQ(across->value(), across->maximum() / 2);
    EXPECT_EQ(native->value(), down);
    EXPECT_EQ(sideways->Position(), across->value());
}

}  // namespace
