/*
 * Exercises the text layout engine in three stages: breaking a string into rows, placing those
 * rows in a rectangle, and drawing them. The first stages run on a fake fixed-width measure, so
 * row contents, widths and origins can be stated in exact numbers. The TextParams for those stages
 * come from TextParamsFromFlags, with their metrics then overwritten. Later tests load a real font
 * into a device context and check the parameters it yields. They also compare whole images drawn
 * by DrawTextEngine with reference images drawn glyph by glyph through TextOut on a second
 * context. Built rows keep pointers into their own Text field, so that string has to stay alive
 * with them.
 */
#include "controls/core/cxDrawTextUtils.h"

#include "platform/CodePages.h"

#include <gtest/gtest.h>

#include <string>

using namespace cx;
using namespace platform;
using namespace cx::textalign;

namespace {

// Fixed-width metrics: 10 pixels a unit, 20 for a far-east character, tabs every 80, 10 high.
void FakeMeasure(const TDeviceContext&, const QChar* text, int length, TSize& size, bool expandTabs, void*)
{
    // Example: "a\tb" with tab expansion gives 10 for 'a', then the tab jumps to 80, then 'b'
    // brings the width to 90. Without expansion the tab counts as one ordinary 10-pixel unit.
    int x = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] == u'\t' && expandTabs)
            x = (x / 80 + 1) * 80;
        else
            x += IsFullWidthChar(CP_ACP, text[i]) ? 20 : 10;
    }
    size = {x, 10};
}

// Alignment and break flags come from TextParamsFromFlags on a default context. The metrics are
// then fixed so that every row is 10 high with no leading. The 30-pixel ellipsis is three units,
// and it is set only when the end-ellipsis flag asked for one.
TextParams FakeParams(unsigned flags)
{
    const TDeviceContext dc;
    TextParams params;
    TextParamsFromFlags(dc, flags, params);
    params.CharHeight = 10;
    params.RowHeight = 10;
    params.ExternalLeading = 0;
    params.EllipsisWidth = params.EndEllipsis ? 30 : 0;
    return params;
}

// Rows are joined with '|', so an empty row shows up as "||" in the expected strings.
std::string RowTexts(const TcxTextRows& rows)
{
    std::string out;
    for (int i = 0; i < TextRowCount(rows); ++i) {
        const TcxTextRow& row = TextRowAt(rows, i);
        if (i > 0) out += '|';
        out += QString(row.Text, row.TextLength).toStdString();
    }
    return out;
}

// The rows, the row count reported by the build, and whether the text fitted the rectangle.
struct Built {
    TcxTextRows rows;
    int count = 0;
    bool fits = false;
};

void Build(Built& b, const QString& text, unsigned flags, const TRect& rect, int maxRows = 0)
{
    const TDeviceContext dc;
    // The text is stored in the rows first, and the build is given that copy's data. Each row's
    // Text therefore points into b.rows.Text, which lives exactly as long as the rows do.
    b.rows.Text = text;
    // A maxRows of 0 sets no row limit: the bottom-aligned test builds all six rows with it and
    // only two rows with a limit of 2.
    b.fits = BuildTextRows(dc, b.rows.Text.constData(), int(b.rows.Text.size()), FakeMeasure, nullptr, maxRows,
                           b.count, b.rows, FakeParams(flags), rect);
}

// ---- breaking -------------------------------------------------------------------------------

struct BreakCase {
    const char* name;
    const char16_t* text;
    unsigned flags;
    int width;
    const char* rows;
};

class TextRowBreaking : public ::testing::TestWithParam<BreakCase> {};

TEST_P(TextRowBreaking, RowsAreTheExpectedPiecesOfTheText)
{
    const BreakCase& c = GetParam();
    Built b;
    // Vertical centring is added because top-aligned text stops at the rectangle's bottom, while
    // other alignments stop only at a row limit. Together with the 1000-pixel height, this means
    // every row is built.
    Build(b, QString::fromUtf16(c.text), c.flags | cxtfAlignVCenter, {0, 0, c.width, 1000});
    EXPECT_EQ(RowTexts(b.rows), c.rows);
    EXPECT_EQ(b.count, TextRowCount(b.rows));
}

constexpr unsigned kWords = cxtfWordBreak;

// Worked examples: at width 70, "aaa bbb" is exactly 70, so the following space would overflow and
// "ccc" starts row two. At width 45, "aaa " is 40 and fits, and only left alignment keeps that
// trailing space in the row. In "漢字。漢" at width 50, the ideographic full stop cannot start a row,
// so it joins "字" (20 + 10 = 30).
const BreakCase kBreakCases[] = {
    {"SpaceThatOverflowsIsNotTheNextRowsStart", u"aaa bbb ccc", kWords, 70, "aaa bbb|ccc"},
    {"LeftRowKeepsItsTrailingSpace", u"aaa bbb ccc", kWords, 45, "aaa |bbb |ccc"},
    {"RightRowDropsItsTrailingSpace", u"aaa bbb ccc", kWords | cxtfAlignRight, 45, "aaa|bbb|ccc"},
    {"CentredRowDropsItsTrailingSpace", u"aaa bbb ccc", kWords | cxtfAlignHCenter, 45, "aaa|bbb|ccc"},
    {"RightRowNeverStartsWithTheSpaceItBrokeAt", u"aaa bbb", kWords | cxtfAlignRight, 30, "aaa|bbb"},
    {"LineEndsInEveryOrderAreOneBreak", u"ab\r\ncd\nef\n\rgh", 0, 100, "ab|cd|ef|gh"},
    {"TwoCarriageReturnsLeaveAnEmptyRow", u"ab\r\rcd", 0, 100, "ab||cd"},
    {"WithoutWordBreakLongLinesStayWhole", u"aaa bbb ccc", 0, 30, "aaa bbb ccc"},
    {"WordWiderThanTheRowStaysWhole", u"abcdefgh ij", kWords, 50, "abcdefgh|ij"},
    {"CharacterBreakCutsInsideTheWord", u"abcdefgh ij", kWords | cxtfCharBreak, 50, "abcde|fgh |ij"},
    {"EditControlCutsInsideTheWord", u"abcdefgh ij", kWords | cxtfEditControl, 50, "abcde|fgh |ij"},
    {"CharacterBreakKeepsOneCharacterPerRow", u"abc", kWords | cxtfCharBreak, 5, "a|b|c"},
    {"SpreadsheetSpacesDropEverySpaceAtTheBreak", u"aaa    bbb", kWords | cxtfSpreadsheetSpaces, 45, "aaa |bbb"},
    {"OtherwiseSpacesBeyondTheFirstMakeARow", u"aaa    bbb", kWords, 45, "aaa |  |bbb"},
    {"JustifyBreaksByWordsWithoutTheFlag", u"aa bb cc dd", cxtfAlignJustify, 55, "aa bb|cc dd"},
    {"SingleLineIgnoresWordBreak", u"aaa bbb ccc", kWords | cxtfSingleLine, 30, "aaa bbb ccc"},
    {"StartProhibitedCharacterStaysWithItsCharacter", u"漢字。漢", kWords, 50, "漢|字。|漢"},
    {"FullWidthCharactersAreWordsOfTheirOwn", u"ab漢cd", kWords, 30, "ab|漢|cd"},
    {"FullWidthCharactersFillARow", u"漢字漢字", kWords, 45, "漢字|漢字"},
    {"SurrogatePairIsNeverCut", u"a😀b", kWords | cxtfCharBreak, 20, "a|😀|b"},
    {"NarrowRowStillTakesAWholeSurrogatePair", u"😀😀", kWords | cxtfCharBreak, 5, "😀|😀"},
    {"ExpandedTabsCountToTheirStop", u"a\tb c", kWords | cxtfExpandTabs, 95, "a\tb|c"},
};

// The case name becomes the test name. This is why each name is unique and made only of letters,
// as googletest requires.
INSTANTIATE_TEST_SUITE_P(Cases, TextRowBreaking, ::testing::ValuesIn(kBreakCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct JustifyCase {
    const char* name;
    unsigned flags;
    const char16_t* text;
    std::vector<int> breakCounts;
};

class TextRowJustifying : public ::testing::TestWithParam<JustifyCase> {};

TEST_P(TextRowJustifying, BreakCountsMarkTheRowsThatAreStretched)
{
    const JustifyCase& c = GetParam();
    Built b;
    // The width is 55: "aa bb" is 50 and fits, while "aa bb cc" at 80 does not. That gives the row
    // splits noted in the first case.
    Build(b, QString::fromUtf16(c.text), c.flags | cxtfAlignVCenter, {0, 0, 55, 1000});
    std::vector<int> counts;
    // BreakCount is read for every built row, so a row left unstretched shows up as 0 rather than
    // being missing.
    for (int i = 0; i < b.count; ++i) counts.push_back(TextRowAt(b.rows, i).BreakCount);
    EXPECT_EQ(counts, c.breakCounts);
}

const JustifyCase kJustifyCases[] = {
    // "aa bb|cc|dd": the row ended by the line end and the last row are not stretched.
    {"JustifiedParagraphEndsAreNotStretched", cxtfAlignJustify, u"aa bb cc\rdd", {1, 0, 0}},
    {"DistributedRowsAreAllStretched", cxtfAlignDistribute, u"aa bb c d\rd d", {1, 1, 1}},
    {"TrailingSpacesAreDroppedBeforeCounting", cxtfAlignDistribute, u"a b   ", {1}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextRowJustifying, ::testing::ValuesIn(kJustifyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextRows, TrailingSpacesOfDistributedRowsAreNotPartOfTheRow)
{
    Built b;
    // "a b   " fits on one row at width 100. The distributed row ends after 'b', so its measured
    // width is three units, 30, rather than six.
    Build(b, "a b   ", cxtfAlignDistribute, {0, 0, 100, 100});
    EXPECT_EQ(RowTexts(b.rows), "a b");
    EXPECT_EQ(TextRowAt(b.rows, 0).TextWidth, 30);
}

struct WordBreakCase {
    const char* name;
    const char16_t* text;
    int position;
    int codePage;
    int end;
};

class NextWordBreakTable : public ::testing::TestWithParam<WordBreakCase> {};

TEST_P(NextWordBreakTable, EndsTheWordWhereTheRulesSay)
{
    const WordBreakCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    // NextWordBreak is given the start position and the text length. It answers the index where
    // the word ends. A line end at the start gives back the start itself (an empty word), and a
    // leading space or tab counts as a one-character word.
    EXPECT_EQ(NextWordBreak(c.codePage, text.constData(), c.position, int(text.size())), c.end);
}

// The code page decides what counts as full width. Under 932, '§' ends the word after "a" at index
// 1. Under 1252, no character does, so "aéb" runs to its end at 3.
const WordBreakCase kWordBreakCases[] = {
    {"WordEndsBeforeASpace", u"abc def", 0, CP_ACP, 3},
    {"LeadingSpaceIsAWordOfItsOwn", u" def", 0, CP_ACP, 1},
    {"LeadingTabIsAWordOfItsOwn", u"\tdef", 0, CP_ACP, 1},
    {"WordEndsBeforeALineEnd", u"abc\r\n", 0, CP_ACP, 3},
    {"LineEndFirstMakesAnEmptyWord", u"\nabc", 0, CP_ACP, 0},
    {"WordEndsBeforeAFullWidthCharacter", u"ab漢", 0, CP_ACP, 2},
    {"FullWidthCharacterIsAWord", u"漢字", 0, CP_ACP, 1},
    {"FullWidthCharacterTakesAProhibitedFollower", u"漢。字", 0, CP_ACP, 2},
    {"FullWidthCharacterTakesAFullWidthComma", u"漢，字", 0, CP_ACP, 2},
    {"TextEndEndsTheWord", u"abc", 1, CP_ACP, 3},
    {"AccentedLettersAreNotFullWidthHere", u"éèê x", 0, CP_ACP, 3},
    {"DoubleByteCharacterOfAFarEastCodePage", u"a§b", 0, 932, 1},
    {"SingleByteCodePageHasNoFullWidthCharacters", u"aéb", 0, 1252, 3},
};

INSTANTIATE_TEST_SUITE_P(Cases, NextWordBreakTable, ::testing::ValuesIn(kWordBreakCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextRows, StartProhibitedCharactersIncludeTheTopOfThePlane)
{
    // Both ASCII punctuation and ideographic marks are prohibited at a row start, as are values up
    // to the top of the 16-bit range. Letters, an opening parenthesis and the ideographic space
    // U+3000 are not.
    EXPECT_TRUE(IsStartProhibitedChar(u'!'));
    EXPECT_TRUE(IsStartProhibitedChar(QChar(0x3002)));
    EXPECT_TRUE(IsStartProhibitedChar(QChar(0xFFE0)));
    EXPECT_TRUE(IsStartProhibitedChar(QChar(0xFFFF)));
    EXPECT_FALSE(IsStartProhibitedChar(u'a'));
    EXPECT_FALSE(IsStartProhibitedChar(u'('));
    EXPECT_FALSE(IsStartProhibitedChar(QChar(0x3000)));
}

// ---- building -------------------------------------------------------------------------------

TEST(TextRows, TopAlignedTextStopsAtTheRowCrossingTheBottom)
{
    Built b;
    // Rows are 10 high in a 35-pixel rectangle. "d" starts at 30 and crosses the bottom, so it is
    // still built, but "e" at 40 is not, and the text is reported as not fitting.
    Build(b, "a\nb\nc\nd\ne\nf", 0, {0, 0, 100, 35});
    EXPECT_EQ(RowTexts(b.rows), "a|b|c|d");
    EXPECT_FALSE(b.fits);
}

TEST(TextRows, EditControlLeavesOutThePartlyVisibleRow)
{
    Built b;
    // In edit-control mode, the row that would cross the bottom (30 + 10 > 35) is left out, which
    // leaves three rows.
    Build(b, "a\nb\nc\nd\ne\nf", cxtfEditControl, {0, 0, 100, 35});
    EXPECT_EQ(RowTexts(b.rows), "a|b|c");
}

TEST(TextRows, OtherAlignmentsStopOnlyAtTheRowLimit)
{
    Built all, two;
    // Bottom alignment builds all six rows, 60 pixels high, in 35 pixels and still reports a fit.
    // The same text with a limit of two rows reports no fit.
    Build(all, "a\nb\nc\nd\ne\nf", cxtfAlignBottom, {0, 0, 100, 35});
    Build(two, "a\nb\nc\nd\ne\nf", cxtfAlignBottom, {0, 0, 100, 35}, 2);
    EXPECT_EQ(RowTexts(all.rows), "a|b|c|d|e|f");
    EXPECT_TRUE(all.fits);
    EXPECT_EQ(RowTexts(two.rows), "a|b");
    EXPECT_FALSE(two.fits);
}

TEST(TextRows, SingleLineWiderThanTheRectangleDoesNotFit)
{
    Built narrow, wide;
    // "abcdef" measures 60, so a 50-wide rectangle is too narrow and a 60-wide one is exactly
    // enough.
    Build(narrow, "abcdef", cxtfSingleLine, {0, 0, 50, 10});
    Build(wide, "abcdef", cxtfSingleLine, {0, 0, 60, 10});
    EXPECT_FALSE(narrow.fits);
    EXPECT_TRUE(wide.fits);
}

TEST(TextRows, MeasuredSingleLineIsOneRowOfTheWholeText)
{
    Built b;
    // The line feed is not a break in single-line measuring. All five characters form one row, and
    // the line feed counts as a 10-pixel unit, for 50 in all. Measuring reports a fit even though
    // the rectangle is only 10 wide.
    Build(b, "ab\ncd", cxtfSingleLine | cxtfCalcRect, {0, 0, 10, 10});
    ASSERT_EQ(b.count, 1);
    EXPECT_EQ(TextRowAt(b.rows, 0).TextLength, 5);
    EXPECT_EQ(TextRowAt(b.rows, 0).TextWidth, 50);
    EXPECT_TRUE(b.fits);
}

TEST(TextRows, LastRowWithEllipsisTakesTheWordThatOverflows)
{
    // The first row is already the last one: it runs on past the width for the ellipsis to cut.
    Built b;
    // A 5-pixel height is less than one 10-pixel row, so the first row is also the last. It takes
    // "aaa " (40) past the 35-pixel width.
    Build(b, "aaa bbb ccc", kWords | cxtfEndEllipsis, {0, 0, 35, 5});
    EXPECT_EQ(RowTexts(b.rows), "aaa ");
    EXPECT_FALSE(b.fits);
}

TEST(TextRows, RowsRecordTheirStartOffsetsAndSizes)
{
    Built b;
    // The second row starts at offset 4, after the two-character "\r\n". "c 漢" measures 10 + 10 +
    // 20 = 40.
    Build(b, "ab\r\nc 漢", cxtfAlignVCenter, {0, 0, 100, 100});
    ASSERT_EQ(b.count, 2);
    EXPECT_EQ(TextRowAt(b.rows, 0).StartOffset, 0);
    EXPECT_EQ(TextRowAt(b.rows, 1).StartOffset, 4);
    EXPECT_EQ(TextRowAt(b.rows, 1).TextWidth, 40);
    EXPECT_EQ(TextRowAt(b.rows, 1).TextHeight, 10);
    EXPECT_EQ(WidestTextRowWidth(b.rows, 2), 40);
    // Only the first given number of rows is considered: with one row, only "ab" (20) counts.
    EXPECT_EQ(WidestTextRowWidth(b.rows, 1), 20);
}

TEST(TextRows, RowsBeyondTheThirtySecondLiveInTheDynamicArray)
{
    QString text;
    for (int i = 0; i < 40; ++i) text += QStringLiteral("row%1\n").arg(i);
    Built b;
    Build(b, text, cxtfAlignVCenter, {0, 0, 100, 100});
    ASSERT_EQ(b.count, 40);
    // The first 32 rows are held in fixed storage, so row index 32 is the first element of
    // DynamicRows.
    EXPECT_EQ(&TextRowAt(b.rows, 32), &b.rows.DynamicRows[0]);
    EXPECT_EQ(QString(TextRowAt(b.rows, 32).Text, TextRowAt(b.rows, 32).TextLength), "row32");
    EXPECT_EQ(QString(TextRowAt(b.rows, 31).Text, TextRowAt(b.rows, 31).TextLength), "row31");
    // Clearing empties the count and the dynamic array but keeps the text.
    ClearTextRows(b.rows);
    EXPECT_EQ(TextRowCount(b.rows), 0);
    EXPECT_TRUE(b.rows.DynamicRows.empty());
    EXPECT_EQ(b.rows.Text, text);
}

TEST(TextRows, SettingTheCountGrowsTheDynamicArrayInSteps)
{
    TcxTextRows rows;
    // Up to 32 rows need no dynamic storage. Beyond that it grows in blocks of five: 33 rows need
    // 1 extra and get 5, 37 rows need 5 and keep 5, and 38 rows need 6 and get 10.
    SetTextRowCount(rows, 32);
    EXPECT_TRUE(rows.DynamicRows.empty());
    SetTextRowCount(rows, 33);
    EXPECT_EQ(rows.DynamicRows.size(), 5u);
    SetTextRowCount(rows, 37);
    EXPECT_EQ(rows.DynamicRows.size(), 5u);
    SetTextRowCount(rows, 38);
    EXPECT_EQ(rows.DynamicRows.size(), 10u);
    TextRowAt(rows, 36).TextWidth = 7;
    // Setting the count resets the row contents, even for rows still within the new count. Row 36
    // held 7 and reads 0 after the count drops from 38 to 37.
    SetTextRowCount(rows, 37);
    EXPECT_EQ(TextRowAt(rows, 36).TextWidth, 0);
}

TEST(TextRows, EmptyTextHasNoRows)
{
    Built b;
    // Empty text builds no rows and reports a fit.
    Build(b, "", kWords, {0, 0, 100, 100});
    EXPECT_EQ(b.count, 0);
    EXPECT_TRUE(b.fits);
}

// ---- positioning ----------------------------------------------------------------------------

struct PlaceCase {
    const char* name;
    unsigned flags;
    int externalLeading;
    std::vector<TPoint> origins;  // rows "aaaa" (40), "bb" (20), "cccccc" (60)
};

class TextRowPlacing : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(TextRowPlacing, RowsAreWhereTheAlignmentPutsThem)
{
    const PlaceCase& c = GetParam();
    Built b;
    // The rectangle is 10..60 across and 20..70 down. The three rows, 30 pixels in all, fit with
    // room to spare.
    const TRect rect{10, 20, 60, 70};  // 50 by 50
    Build(b, "aaaa\nbb\ncccccc", c.flags | cxtfAlignVCenter, rect);  // all three rows, whatever the height
    // The positioning parameters use only the case's flags, without the vertical centring added
    // for building. Cases with no vertical flag are therefore placed from the top.
    TextParams params = FakeParams(c.flags);
    params.ExternalLeading = c.externalLeading;
    // PositionTextRows fills each row's TextOriginX and TextOriginY from the rectangle and the
    // parameters. Example, centred: "aaaa" goes to 10 + (50 - 40) / 2 = 15, "cccccc" to 10 + (50 -
    // 60) / 2 = 5, and the block top to 20 + (50 - 30) / 2 = 30.
    PositionTextRows(TDeviceContext(), rect, params, b.count, b.rows);
    std::vector<TPoint> origins;
    for (int i = 0; i < b.count; ++i) origins.push_back({TextRowAt(b.rows, i).TextOriginX, TextRowAt(b.rows, i).TextOriginY});
    EXPECT_EQ(origins, c.origins);
}

// RightBottom puts "cccccc" at 60 - 60 = 0, left of the rectangle, and the block top at 70 - 30 =
// 40. The prevent-left flag instead holds that row at the rectangle's left edge, 10. Bottom
// alignment with a leading of 2 starts at 40 + 2.
const PlaceCase kPlaceCases[] = {
    {"LeftTop", cxtfAlignLeft | cxtfAlignTop, 0, {{10, 20}, {10, 30}, {10, 40}}},
    {"CentredBothWays", cxtfAlignHCenter | cxtfAlignVCenter, 0, {{15, 30}, {25, 40}, {5, 50}}},
    {"RightBottom", cxtfAlignRight | cxtfAlignBottom, 0, {{20, 40}, {40, 50}, {0, 60}}},
    {"BottomAddsTheExternalLeading", cxtfAlignBottom, 2, {{10, 42}, {10, 52}, {10, 62}}},
    {"JustifiedRowsStartAtTheLeft", cxtfAlignJustify, 0, {{10, 20}, {10, 30}, {10, 40}}},
    // A 40-pixel gap over two steps, the last row's top at the bottom less one character height.
    {"SpreadFillsTheHeight", cxtfAlignSpread, 0, {{10, 20}, {10, 40}, {10, 60}}},
    {"NotLeftOfTheRectangle", cxtfAlignRight | cxtfPreventLeftExceed, 0, {{20, 20}, {40, 30}, {10, 40}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextRowPlacing, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextRowPlacing, SpreadHandsTheRemainderToTheTopRows)
{
    Built b;
    // The last row's top is 53 - 10 = 43. The first step takes the spare pixel (15), and the next
    // two take 14 each (29, 43).
    const TRect rect{0, 0, 100, 53};  // gap 43 over 3 steps: 14 each, one pixel left for the first
    Build(b, "a\nb\nc\nd", cxtfAlignSpread, rect);
    PositionTextRows(TDeviceContext(), rect, FakeParams(cxtfAlignSpread), b.count, b.rows);
    EXPECT_EQ(TextRowAt(b.rows, 1).TextOriginY, 15);
    EXPECT_EQ(TextRowAt(b.rows, 2).TextOriginY, 29);
    EXPECT_EQ(TextRowAt(b.rows, 3).TextOriginY, 43);
}

TEST(TextRowPlacing, TallTextCentredMayStartAboveTheRectangleUnlessPrevented)
{
    Built b;
    const TRect rect{0, 0, 100, 10};
    Build(b, "a\nb\nc", cxtfAlignVCenter, rect);
    PositionTextRows(TDeviceContext(), rect, FakeParams(cxtfAlignVCenter), b.count, b.rows);
    // Three 10-pixel rows centred in 10 pixels start at (10 - 30) / 2 = -10. Preventing top
    // overflow moves that start to the rectangle's top, 0.
    EXPECT_EQ(TextRowAt(b.rows, 0).TextOriginY, -10);
    PositionTextRows(TDeviceContext(), rect, FakeParams(cxtfAlignVCenter | cxtfPreventTopExceed), b.count, b.rows);
    EXPECT_EQ(TextRowAt(b.rows, 0).TextOriginY, 0);
}

TEST(TextRowPlacing, IndentsAreUndoneExactly)
{
    TextParams params = FakeParams(cxtfAutoIndents);
    TRect r{0, 0, 100, 50};
    // With automatic indents and the values 5 and 7, the left edge moves in by 7, the right by 9,
    // and the top and bottom by 2. Unindenting with the same arguments must restore every side.
    IndentTextRect(r, params, 5, 7);
    EXPECT_EQ(r, (TRect{7, 2, 91, 48}));
    UnindentTextRect(r, params, 5, 7);
    EXPECT_EQ(r, (TRect{0, 0, 100, 50}));
}

// ---- parameters from a real font ------------------------------------------------------------

TEST(TextParamsTest, ComeFromTheFontAndTheFlags)
{
    TDeviceContext dc;
    TLogFont font;
    font.FaceName = "DejaVu Sans";
    font.Height = -13;
    font.Style = fsBold;
    dc.SelectFont(font);
    const TTextMetric tm = dc.GetTextMetrics();
    TextParams params;
    // The final 1.5 scales the row height. Here the height and leading come from the real bold
    // 13-pixel font, and the ellipsis width is the measured width of "...".
    TextParamsFromFlags(dc, cxtfAlignRight | cxtfAlignBottom | cxtfEndEllipsis | cxtfExternalLeading | cxtfCharBreak,
                        params, 1.5);
    EXPECT_EQ(params.CharHeight, tm.tmHeight);
    EXPECT_EQ(params.ExternalLeading, tm.tmExternalLeading);
    EXPECT_EQ(params.RowHeight, int(std::nearbyint((tm.tmHeight + tm.tmExternalLeading) * 1.5)));
    EXPECT_EQ(params.EllipsisWidth, dc.GetTextExtent("...").cx);
    EXPECT_GT(params.EllipsisWidth, 0);
    EXPECT_TRUE(params.Bold);
    EXPECT_EQ(params.HorzAlign, taRight);
    EXPECT_EQ(params.VertAlign, tvBottom);
    EXPECT_TRUE(params.CharBreak);
    // Only character breaking was requested, so WordBreak stays off.
    EXPECT_FALSE(params.WordBreak);
    EXPECT_EQ(params.OnePixel, 1);

    // The same params object is filled again with no flags. Leading, ellipsis width and character
    // breaking read as off, which shows that values from the earlier call are not carried over.
    TextParamsFromFlags(dc, 0, params);
    EXPECT_EQ(params.ExternalLeading, 0);
    EXPECT_EQ(params.EllipsisWidth, 0);
    EXPECT_FALSE(params.CharBreak);
}

TEST(TextParamsTest, PatternOnlyForFontsBelowSixPixels)
{
    TDeviceContext dc;
    TLogFont font;
    font.FaceName = "DejaVu Sans";
    TextParams params;
    font.Height = -4;
    dc.SelectFont(font);
    ASSERT_LT(dc.GetTextMetrics().tmHeight, 6);
    // A 4-pixel font, below the six-pixel limit, turns on patterned drawing. At 12 pixels the same
    // flag leaves it off.
    TextParamsFromFlags(dc, cxtfPatternedText, params);
    EXPECT_TRUE(params.Patterned);
    font.Height = -12;
    dc.SelectFont(font);
    TextParamsFromFlags(dc, cxtfPatternedText, params);
    EXPECT_FALSE(params.Patterned);
}

// ---- the engine on a real font --------------------------------------------------------------

class TextEngine : public ::testing::Test {
protected:
    // Two white images of the same size are used: dc is drawn on by the engine and ref by hand.
    // Both contexts get the same monospaced font and black text, so every character is cw wide.
    // ref's transparent background mode puts only glyphs on the white.
    void SetUp() override
    {
        image = QImage(120, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        expected = image;
        TLogFont font;
        font.FaceName = "DejaVu Sans Mono";
        font.Height = -12;
        dc.SelectFont(font);
        ref.SelectFont(font);
        dc.SetTextColor(clBlack);
        ref.SetTextColor(clBlack);
        ref.SetBkMode(TRANSPARENT);
        cw = dc.GetTextExtent("a").cx;
        rowHeight = dc.GetTextMetrics().tmHeight;
    }
    // The rectangle is taken by value, so any change the engine makes to it is dropped. DrawIn is
    // for tests that read the measured rectangle back.
    int Draw(const QString& text, TRect rect, unsigned flags, int maxRows = 0, int hlStart = 0, int hlLength = 0)
    {
        return DrawIn(text, rect, flags, maxRows, hlStart, hlLength);
    }
    int DrawIn(const QString& text, TRect& rect, unsigned flags, int maxRows = 0, int hlStart = 0, int hlLength = 0)
    {
        // The highlight text colour is white on a red fill. In the engine's argument list, the
        // highlight length comes before its start, which is the reverse of this helper's order.
        return DrawTextEngine(dc, text, rect, 1.0, clDefault, 0, 0, maxRows, clWhite, clRed, nullptr, hlLength,
                              hlStart, flags);
    }

    QImage image, expected;
    TDeviceContext dc{&image};
    TDeviceContext ref{&expected};
    int cw = 0;
    int rowHeight = 0;
};

TEST_F(TextEngine, MeasuringGivesTheWidestRowAndTheHeight)
{
    TRect r{5, 5, 200, 6};
    // Measuring grows the rectangle to the widest row, "abcdefg" (7 characters), and to three
    // rows. It answers the height and draws nothing.
    const int height = DrawIn("abc\nabcdefg\nab", r, cxtfCalcRect);
    EXPECT_EQ(r, (TRect{5, 5, 5 + 7 * cw, 5 + 3 * rowHeight}));
    EXPECT_EQ(height, 3 * rowHeight);
    EXPECT_EQ(QRgbToColor(image.pixel(10, 10)), clWhite);  // nothing drawn
}

// Sizing a wrapped text must give the rows the same engine draws at that width: a caller that
// sizes a label or a cell from the measured rectangle otherwise gets one row per paragraph.
TEST_F(TextEngine, MeasuringAWrappedParagraphGivesTheRowsItDraws)
{
    const QString text = "pump nozzle forecourt price litre\ntank grade sale authorise delivery totals";
    struct Case {
        const char* name;
        int width;
        unsigned extra;
    } cases[] = {{"narrow", 10 * cw, 0}, {"wider", 17 * cw, 0}, {"centred", 12 * cw, cxtfAlignHCenter},
                 {"one long word", 3 * cw, 0}};
    const int longestWord = 9 * cw;  // "forecourt", "authorise"
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned flags = cxtfWordBreak | c.extra;
        // The row-count flag makes the engine answer the number of rows at this width without
        // drawing.
        const int drawnRows = Draw(text, {0, 0, c.width, 1000}, flags | cxtfCalcRowCount);
        ASSERT_GT(drawnRows, 2);
        // The rectangle is only one pixel high, so the measured height has to come from the rows
        // rather than from the rectangle.
        TRect r{0, 0, c.width, 1};
        const int height = DrawIn(text, r, flags | cxtfCalcRect);
        // The measured rectangle holds the rows drawn at its own width...
        const int rowsAtMeasuredWidth = Draw(text, {0, 0, r.Width(), 1000}, flags | cxtfCalcRowCount);
        EXPECT_EQ(height, rowsAtMeasuredWidth * rowHeight);
        EXPECT_EQ(r.Height(), rowsAtMeasuredWidth * rowHeight);
        // ...which is the width asked for or less, and so the same rows, unless a word is wider.
        if (c.width >= longestWord) {
            EXPECT_LE(r.Width(), c.width);
            EXPECT_EQ(rowsAtMeasuredWidth, drawnRows);
        } else {
            // At 3 * cw, no nine-letter word fits. The measured rectangle widens to the longest
            // word instead of breaking it.
            EXPECT_EQ(r.Width(), longestWord);
        }
    }
}

TEST_F(TextEngine, MeasuringWithIndentsGivesTheOuterRectangle)
{
    TRect r{0, 0, 200, 10};
    // Automatic indents add 2 pixels on every side. The two given indents, 4 and 3, add 4 on the
    // right and 3 on the left of the measured width.
    DrawTextEngine(dc, "abc", r, 1.0, clDefault, 4, 3, 0, clDefault, clDefault, nullptr, 0, 0,
                   cxtfCalcRect | cxtfAutoIndents);
    EXPECT_EQ(r, (TRect{0, 0, 2 + 3 + 3 * cw + 4 + 2, 2 + rowHeight + 2}));
}

TEST_F(TextEngine, CountingRowsAnswersTheRowCount)
{
    // At 4 * cw, each "xxx " row holds one word, so the answer is three rows.
    EXPECT_EQ(Draw("aaa bbb ccc", {0, 0, 4 * cw, 100}, cxtfWordBreak | cxtfCalcRowCount), 3);
    EXPECT_EQ(image, expected);  // counting draws nothing
}

TEST_F(TextEngine, HiddenPrefixesAreDroppedAndDoubledOnesKept)
{
    TRect r{0, 0, 200, 50};
    // With hidden prefixes, "&&" becomes "&" and "&b" becomes "b", leaving three characters.
    // Without the flag, all five characters are measured.
    DrawIn("&&a&b", r, cxtfCalcRect | cxtfHidePrefix);
    EXPECT_EQ(r.Width(), 3 * cw);  // "&ab"
    r = {0, 0, 200, 50};
    DrawIn("&&a&b", r, cxtfCalcRect);
    EXPECT_EQ(r.Width(), 5 * cw);
    // A lone hidden prefix leaves nothing to draw, so the answer is 0.
    EXPECT_EQ(Draw("&", {0, 0, 100, 50}, cxtfHidePrefix), 0);
}

TEST_F(TextEngine, EmptyTextOrRectangleDrawsNothing)
{
    EXPECT_EQ(Draw("", {0, 0, 100, 50}, 0), 0);
    EXPECT_EQ(Draw("abc", {0, 0, 0, 50}, 0), 0);
    EXPECT_EQ(Draw("abc", {0, 0, 100, 0}, 0), 0);
    EXPECT_EQ(image, expected);
}

TEST_F(TextEngine, AnswerIsTheHeightOfTheDrawnText)
{
    // Bottom-aligned text answers 50, the rectangle's full height. Top-aligned text answers just
    // its two rows.
    EXPECT_EQ(Draw("a\nb", {0, 10, 100, 60}, cxtfAlignBottom), 50);
    EXPECT_EQ(Draw("a\nb", {0, 10, 100, 60}, 0), 2 * rowHeight);
}

TEST_F(TextEngine, EndEllipsisCutsTheRowToFitWithTheDots)
{
    // The dots take three character widths, so only three letters of the ten remain in the
    // six-character width.
    Draw("abcdefghij", {0, 0, 6 * cw, 30}, cxtfSingleLine | cxtfEndEllipsis);
    ref.TextOut({0, 0}, "abc...");
    EXPECT_EQ(image, expected);
}

TEST_F(TextEngine, RightAlignedEllipsisEndsAtTheRightEdge)
{
    // The cut row fills the width exactly, so right alignment draws the same picture as left.
    Draw("abcdefghij", {0, 0, 6 * cw, 30}, cxtfSingleLine | cxtfEndEllipsis | cxtfAlignRight);
    ref.TextOut({0, 0}, "abc...");
    EXPECT_EQ(image, expected);
}

TEST_F(TextEngine, RowLimitOfTwoShowsTheEllipsisOnTheSecondRow)
{
    // The first row "aa bb " fills all six characters. The second, being the last allowed, keeps
    // "cc " and adds the dots.
    Draw("aa bb cc dd ee ff", {0, 0, 6 * cw, 60}, cxtfWordBreak | cxtfEndEllipsis, 2);
    ref.TextOut({0, 0}, "aa bb ");
    ref.TextOut({0, rowHeight}, "cc ...");
    EXPECT_EQ(image, expected);
}

TEST_F(TextEngine, EllipsisIsLeftOutWhenEverythingFits)
{
    Draw("aa bb", {0, 0, 6 * cw, 60}, cxtfWordBreak | cxtfEndEllipsis);
    ref.TextOut({0, 0}, "aa bb");
    EXPECT_EQ(image, expected);
}

TEST_F(TextEngine, HighlightFillsItsRangeAndDrawsItInTheHighlightColour)
{
    // Start 2 with length 2 covers "cd", the third and fourth letters.
    Draw("abcdef", {0, 0, 100, 30}, 0, 0, 2, 2);
    // Reference: the range's background in red, its letters white, the others black.
    ref.FillRect({2 * cw, 0, 4 * cw, rowHeight}, clRed);
    ref.TextOut({0, 0}, "ab");
    ref.TextOut({4 * cw, 0}, "ef");
    ref.SetTextColor(clWhite);
    ref.TextOut({2 * cw, 0}, "cd");
    EXPECT_EQ(image, expected);
}

TEST_F(TextEngine, HighlightPastTheEndIsCutAtTheEnd)
{
    // The offsets are a = 0, b = 1, line feed = 2, c = 3, d = 4. A highlight starting at 4 covers
    // only "d", and its length of 100 is cut at the text's end.
    Draw("ab\ncd", {0, 0, 100, 60}, 0, 0, 4, 100);
    ref.TextOut({0, 0}, "ab");
    ref.TextOut({0, rowHeight}, "c");
    ref.FillRect({cw, rowHeight, 2 * cw, 2 * rowHeight}, clRed);
    ref.SetTextColor(clWhite);
    ref.TextOut({cw, rowHeight}, "d");
    EXPECT_EQ(image, expected);
}

TEST_F(TextEngine, HighlightOutsideTheTextIsIgnored)
{
    // A start of 7 is past the three-character text, so nothing is highlighted.
    Draw("abc", {0, 0, 100, 30}, 0, 0, 7, 3);
    ref.TextOut({0, 0}, "abc");
    EXPECT_EQ(image, expected);
}

TEST_F(TextEngine, DistributedRowSpreadsItsSpacesToTheRightEdge)
{
    const int width = 9 * cw + 5;  // "a b c" is 5 characters: 4 characters and 5 pixels over two spaces
    Draw("a b c", {0, 0, width, 30}, cxtfAlignDistribute);
    const int extra = width - 5 * cw;
    ref.TextOut({0, 0}, "a");
    // The extra width is 4 * cw + 5, an odd number, spread over two spaces. The first space takes
    // the larger half, which is why one is added to extra / 2.
    ref.TextOut({2 * cw + extra / 2 + 1, 0}, "b");
    ref.TextOut({width - cw, 0}, "c");
    EXPECT_EQ(image, expected);
}

TEST_F(TextEngine, ExpandedTabsMoveToTheTabStop)
{
    Draw("a\tb", {0, 0, 120, 30}, cxtfExpandTabs);
    // A tab stop here is eight average character widths. MeasureTextRun with tab expansion agrees:
    // it reaches the stop and adds one character for "b".
    const int stop = 8 * dc.GetTextMetrics().tmAveCharWidth;
    ref.TextOut({0, 0}, "a");
    ref.TextOut({stop, 0}, "b");
    EXPECT_EQ(image, expected);
    TSize size;
    const QString text = "a\tb";
    MeasureTextRun(dc, text.constData(), 3, size, true);
    EXPECT_EQ(size.cx, stop + cw);
}

TEST_F(TextEngine, WideRowIsClippedToTheRectangleUnlessNoClip)
{
    // Reports whether any pixel from column x rightwards, in any row of the image, is not white.
    const auto inkRightOf = [&](int x) {
        for (int y = 0; y < image.height(); ++y)
            for (int i = x; i < image.width(); ++i)
                if (QRgbToColor(image.pixel(i, y)) != clWhite) return true;
        return false;
    };
    // Ten 'w's need far more than 3 * cw. Clipping keeps them inside the rectangle, and only the
    // no-clip flag lets ink reach past its edge.
    Draw("wwwwwwwwww", {0, 0, 3 * cw, 30}, cxtfSingleLine);
    EXPECT_FALSE(inkRightOf(3 * cw));
    Draw("wwwwwwwwww", {0, 0, 3 * cw, 30}, cxtfSingleLine | cxtfNoClip);
    EXPECT_TRUE(inkRightOf(3 * cw));
}

TEST_F(TextEngine, SmallFontIsDrawnAsACheckerPattern)
{
    TLogFont tiny = dc.Font();
    tiny.Height = -4;
    dc.SelectFont(tiny);
    image.fill(Qt::yellow);
    TRect r{0, 0, 100, 30};
    const int height = dc.GetTextMetrics().tmHeight;
    const int width = dc.GetTextExtent("abcdefgh").cx;
    // The colour passed here, black, forms the pattern. The image was filled yellow so that
    // untouched pixels can be told apart from the window colour.
    DrawTextEngine(dc, "abcdefgh", r, 1.0, clBlack, 0, 0, 0, clDefault, clDefault, nullptr, 0, 0,
                   cxtfPatternedText);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            // The pattern is a bar as wide as the text, running from row 1 to one row above the
            // font height, and always reaching at least row 2. Pixels where x + y is even are
            // black and the others are the window colour.
            const bool inBar = x < width && y >= 1 && y < std::max(2, height - 1);
            const TColor want = !inBar ? clYellow : ((x + y) % 2 == 0 ? clBlack : ColorToRGB(clWindow));
            ASSERT_EQ(QRgbToColor(image.pixel(x, y)), want) << x << "," << y;
        }
}

TEST_F(TextEngine, ContextStateIsGivenBack)
{
    TFont font;
    font.SetName("DejaVu Serif");
    font.SetColor(clBlue);
    const TLogFont before = dc.Font();
    dc.SetTextColor(clGreen);
    const int level = dc.SaveLevel();
    TRect r{0, 0, 50, 30};
    // A font, a highlight, word breaking and an ellipsis are all in play, so the font, colour,
    // clip and save changes each have to be undone.
    DrawTextEngine(dc, "abc def ghi", r, 1.0, clDefault, 0, 0, 0, clWhite, clRed, &font, 2, 1,
                   cxtfWordBreak | cxtfEndEllipsis);
    EXPECT_EQ(dc.Font(), before);
    EXPECT_EQ(dc.TextColor(), clGreen);
    EXPECT_EQ(dc.BkMode(), OPAQUE);
    EXPECT_FALSE(dc.HasClipRegion());
    EXPECT_EQ(dc.SaveLevel(), level);
}

TEST_F(TextEngine, GivenFontIsDrawnInItsColour)
{
    TFont font;
    font.SetName("DejaVu Sans Mono");
    font.SetHeight(-12);
    font.SetColor(clBlue);
    TRect r{0, 0, 100, 30};
    // The colour argument is clDefault, so the text takes the given font's blue.
    DrawTextEngine(dc, "abc", r, 1.0, clDefault, 0, 0, 0, clDefault, clDefault, &font, 0, 0, 0);
    ref.SetTextColor(clBlue);
    ref.TextOut({0, 0}, "abc");
    EXPECT_EQ(image, expected);
}

}  // namespace

namespace {

TEST_F(TextEngine, HighlightOfTextReadFromItsEndIsMirrored)
{
    const QString text = QString::fromUtf16(u"\u0627\u0628\u062C\u062F");
    TextParams params;
    TextParamsFromFlags(dc, 0, params);
    // The charset is set by hand, so the rows are laid out as text read from its end.
    params.Charset = 178;  // Arabic
    const TRect rect{0, 0, 100, 30};
    TcxTextRows rows;
    int count = 0;
    BuildTextRowsOnDC(dc, text, 0, count, rows, params, rect);
    PositionTextRows(dc, rect, params, count, rows);
    // Highlights the first character (length 1, then start 0, in the engine's order). In
    // right-to-left text that character is drawn at the right end, so the red has to span from
    // whole - first up to whole on pixel row 1.
    DrawTextRowsHighlighted(dc, rect, params, false, clRed, clRed, 1, 0, count, rows);
    const int whole = dc.GetTextExtent(text).cx;
    const int first = dc.GetTextExtent(text.left(1)).cx;
    for (int x = 0; x < 100; ++x) {
        const bool red = QRgbToColor(image.pixel(x, 1)) == clRed;
        EXPECT_EQ(red, x >= whole - first && x < whole) << x;
    }
}

}  // namespace
