/*
 * Tests SQL LIKE style matching. LikeMatch works on raw character ranges with an explicit escape,
 * any-one wildcard, any-run wildcard and explicit lengths. LikeMatchText takes whole strings and
 * may use other wildcards, with '%' and '_' as the defaults. The table cases cover empty text and
 * empty patterns, case sensitivity, backtracking over repeated letters, escapes and characters
 * that need several UTF-8 bytes. One long input checks that failure stays fast. SplitWildcardEnds
 * strips any-run wildcards from the ends of a pattern and reports which ends had them.
 */
#include "controls/data/cxLike.h"

#include "DataTestSupport.h"

#include <gtest/gtest.h>

using namespace cx;

namespace {

struct LikeCase {
    const char* name;
    const char* text;
    const char* pattern;
    bool expected;
    // Zero means no escape character. In NoEscapeCharacter the '!' is then plain text.
    char16_t escape = 0;
};

class LikeMatchTest : public ::testing::TestWithParam<LikeCase> {};

TEST_P(LikeMatchTest, Matches)
{
    const LikeCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text), pattern = QString::fromUtf8(c.pattern);
    // The arguments are the text and its length, the pattern, the escape, the any-one and any-run
    // wildcards, and the pattern length. Lengths are in UTF-16 units, so "é" counts as one
    // character and "caf_" matches "café".
    EXPECT_EQ(LikeMatch(text.constData(), int(text.size()), pattern.constData(), QChar(c.escape), u'_', u'%',
                        int(pattern.size())),
              c.expected);
}

// A trailing escape with nothing after it matches itself, and an escape before an escape matches
// one escape character. An escaped wildcard matches only that wildcard character.
INSTANTIATE_TEST_SUITE_P(
    Table, LikeMatchTest,
    ::testing::Values(LikeCase{"BeginsWith", "abc", "a%", true},
                      LikeCase{"EndsWith", "abc", "%c", true},
                      LikeCase{"AnyOneInside", "abc", "a_c", true},
                      LikeCase{"AnyOneTooShort", "abc", "a_", false},
                      LikeCase{"EmptyTextAnyRun", "", "%", true},
                      LikeCase{"EmptyTextAnyOne", "", "_", false},
                      LikeCase{"EmptyTextEmptyPattern", "", "", true},
                      LikeCase{"TextEmptyPattern", "a", "", false},
                      LikeCase{"CaseSensitive", "abc", "ABC", false},
                      LikeCase{"TrailingAnyRunMatchesEmptyRun", "abc", "abc%", true},
                      LikeCase{"DoubleAnyRunMatchesEmptyRun", "abc", "abc%%", true},
                      LikeCase{"AnyRunInsideMatchesEmptyRun", "abc", "ab%c", true},
                      LikeCase{"Contains", "xxabcxx", "%abc%", true},
                      LikeCase{"ContainsNot", "xxabxcx", "%abc%", false},
                      LikeCase{"BacktracksOverRepeats", "aaab", "%aab", true},
                      LikeCase{"SeveralRuns", "a-b-c-d", "a%b%d", true},
                      LikeCase{"SeveralRunsFail", "a-b-c-d", "a%d%b", false},
                      LikeCase{"RunThenAnyOne", "abcd", "%_d", true},
                      LikeCase{"MultiByteAnyOne", "caf\xC3\xA9", "caf_", true},
                      LikeCase{"MultiByteLiteral", "\xC3\xA9t\xC3\xA9", "%t\xC3\xA9", true},
                      LikeCase{"EscapedAnyRun", "a%", "a!%", true, u'!'},
                      LikeCase{"EscapedAnyRunIsLiteral", "ab", "a!%", false, u'!'},
                      LikeCase{"EscapedAnyOne", "a_c", "a!_c", true, u'!'},
                      LikeCase{"EscapedAnyOneIsLiteral", "abc", "a!_c", false, u'!'},
                      LikeCase{"EscapedEscape", "a!", "a!!", true, u'!'},
                      LikeCase{"TrailingEscapeMatchesItself", "a!", "a!", true, u'!'},
                      LikeCase{"TrailingEscapeNeedsItself", "a", "a!", false, u'!'},
                      LikeCase{"NoEscapeCharacter", "a!b", "a!_", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LikeMatchText, WholeStringsWithOtherWildcards)
{
    // Here '*' is the any-run wildcard and '?' the any-one wildcard. In the third call '%' is
    // plain text, and "a?" needs exactly two characters, so "a%c" fails.
    EXPECT_TRUE(LikeMatchText("abc", "a*", u'*', u'?'));
    EXPECT_TRUE(LikeMatchText("abc", "a?c", u'*', u'?'));
    EXPECT_FALSE(LikeMatchText("a%c", "a?", u'*', u'?'));
    // With the default wildcards, the '%' in "100%" matches the empty run after "100".
    EXPECT_TRUE(LikeMatchText("100%", "100%"));
}

TEST(LikeMatch, LongRunsStayLinearish)
{
    // The final 'b' never matches. Trying every split of 20000 characters among four runs would
    // take on the order of n⁴ steps, so the match must fail without exploring them all.
    const QString text(20000, u'a');
    const QString pattern = QStringLiteral("%a%a%a%a%b");
    EXPECT_FALSE(LikeMatchText(text, pattern));
}

struct EndsCase {
    const char* name;
    const char* pattern;
    int expected;
    const char* rest;
};

class SplitWildcardEndsTest : public ::testing::TestWithParam<EndsCase> {};

TEST_P(SplitWildcardEndsTest, ClassifiesAndStrips)
{
    QString pattern = QString::fromUtf8(GetParam().pattern);
    // The pattern is changed in place. Wildcards at either end are removed and the return value
    // names the ends that had them. Repeated wildcards collapse to one, both inside ("a%%b"
    // becomes "a%b") and at the ends. A pattern made only of wildcards is left as a single "%" and
    // reported as weNone.
    EXPECT_EQ(SplitWildcardEnds(pattern, u'%'), GetParam().expected);
    EXPECT_EQ(pattern, QString::fromUtf8(GetParam().rest));
}

INSTANTIATE_TEST_SUITE_P(Table, SplitWildcardEndsTest,
                         ::testing::Values(EndsCase{"Contains", "%abc%", weBoth, "abc"},
                                           EndsCase{"BeginsWith", "abc%", weTrailing, "abc"},
                                           EndsCase{"EndsWithAfterCollapse", "%%abc", weLeading, "abc"},
                                           EndsCase{"WildcardAlone", "%", weNone, "%"},
                                           EndsCase{"TwoWildcardsCollapseToOne", "%%", weNone, "%"},
                                           EndsCase{"NoWildcards", "abc", weNone, "abc"},
                                           EndsCase{"InsideOnly", "a%%b", weNone, "a%b"},
                                           EndsCase{"ShortWithLeading", "%a", weLeading, "a"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
