// Operators of filter conditions and the text helpers they share.
#include "controls/data/cxFilter.h"

#include "controls/data/cxDataUtils.h"
#include "controls/data/cxLike.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <chrono>
#include <cstring>

namespace cx {

using platform::TDateTime;

// ---- text helpers ---------------------------------------------------------------------------------

QString FilterValueCaption(const Variant& value)
{
    // A null value shows the filter's blank caption instead of an empty string, so a blank in a
    // list or pair stays visible.
    if (value.IsNull()) return FilterResourceText(cxSFilterBlankCaption);
    return platform::VarToStr(value);
}

// The position is 1-based and is advanced past the ';' and past the part read. For example, with
// "a; b" and position 1 the part is "a" and position becomes 3. The next call returns "b" and sets
// position to 6, beyond the size of 4, which ends the loop of the callers. A position of 0 or
// below is read as 1.
QString NextListPart(const QString& text, int& position)
{
    const int start = std::max(position, 1) - 1;
    int end = int(text.indexOf(u';', start));
    if (end < 0) end = int(text.size());
    const QString part = text.mid(start, end - start).trimmed();
    position = end + 2;
    return part;
}

// A high value is read only when a ';' left the position inside the text. "5" and "5;" both give
// an empty high. The pair holds the two trimmed texts, not converted values.
Variant ParseBetweenText(const QString& text)
{
    int position = 1;
    const QString low = NextListPart(text, position);
    const QString high = position <= text.size() ? NextListPart(text, position) : QString();
    return MakeVariantPair(Variant(low), Variant(high));
}

// Each ';'-separated part becomes one element: "a;;b" gives "a", "", "b". A trailing ';' adds no
// empty last element. An empty text gives a single empty string rather than an array.
Variant ParseListText(const QString& text)
{
    std::vector<Variant> parts;
    int position = 1;
    while (position <= text.size()) parts.emplace_back(NextListPart(text, position));
    if (parts.empty()) return Variant(QString());
    return platform::VarArrayOf(parts);
}

// Elements are read from the array's low bound, so pairs whose bounds do not start at 0 work too;
// elements past the second are not shown.
QString PairCaption(const Variant& pair)
{
    const int low = pair.LowBound();
    return FilterValueCaption(pair.GetElement(low)) + u' ' + FilterResourceText(cxSFilterAndCaption) + u' ' +
           FilterValueCaption(pair.GetElement(low + 1));
}

// An array shows each element's caption. A scalar shows one caption unless it is an empty string,
// so the empty result of ParseListText displays as "()".
QString ListCaption(const Variant& list)
{
    QStringList captions;
    if (list.IsArray()) {
        for (const Variant& element : list.Elements()) captions << FilterValueCaption(element);
    } else if (!platform::VarIsStr(list) || !list.ToString().isEmpty()) {
        captions << FilterValueCaption(list);
    }
    return u'(' + captions.join(QStringLiteral(", ")) + u')';
}

bool StreamsHaveSameBytes(const platform::TMemoryStream& a, const platform::TMemoryStream& b)
{
    // The streams are equal when their whole byte contents are equal.
    return a.Data() == b.Data();
}

namespace {

// The day remembered by FilterToday, with the real-time instants (ms since the epoch) where it
// begins and ends in local time.
struct TFilterDayCache {
    // EndMs starts below BeginMs, so the first call on each thread always falls outside the range
    // and fills the cache.
    std::int64_t BeginMs = 0, EndMs = -1;
    TDateTime Day = 0;
};

std::int64_t SystemMs()
{
    using namespace std::chrono;
    // Wall-clock time is used because the cache range is stored as epoch milliseconds.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t LocalMidnightMs(TDateTime day)
{
    // The day number counts days from 30 December 1899 and is cut to its integral part, so day 2
    // is 1 January 1900. The result is local midnight of that date.
    const QDate date = QDate(1899, 12, 30).addDays(std::int64_t(day));
    return QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch();
}

}  // namespace

// When the platform has a now source, its Date() is returned on every call without the cache.
// Otherwise the day is recomputed only when the clock leaves the cached range. Bounding the range
// by two local midnights lets 23- and 25-hour days work, and a clock set back also refreshes the
// day.
TDateTime FilterToday()
{
    if (platform::HasNowSource()) return platform::Date();
    // Being thread_local, each thread keeps its own cache, so no locking is needed.
    thread_local TFilterDayCache cache;
    const std::int64_t now = SystemMs();
    if (now < cache.BeginMs || now >= cache.EndMs) {
        cache.Day = platform::Date();
        cache.BeginMs = LocalMidnightMs(cache.Day);
        cache.EndMs = LocalMidnightMs(cache.Day + 1);
    }
    return cache.Day;
}

// ---- operators ------------------------------------------------------------------------------------

namespace {

QString QuotedText(const QString& text)
{
    // Embedded single quotes are doubled, so O'Brien becomes 'O''Brien'.
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

QString Parenthesized(const QString& text) { return u'(' + text + u')'; }
QString Negated(const QString& text) { return QStringLiteral("NOT (") + text + u')'; }

// The operand of a LIKE condition as a pattern; values that have no text give "".
QString PatternText(const Variant& operand)
{
    // Arrays, null and empty values give an empty pattern, which PatternEnds then classifies with
    // no wildcard ends.
    if (operand.IsArray() || operand.IsNull() || operand.IsEmpty()) return QString();
    try {
        return platform::VarToStr(operand);
    } catch (const platform::EVariantError&) {
        return QString();  // a pattern without text has no wildcard ends
    }
}

// A pair needs one dimension and at least two elements; callers use only the low bound and the
// element after it.
bool IsPair(const Variant& v) { return v.IsArray() && v.DimCount() == 1 && v.HighBound() - v.LowBound() >= 1; }

}  // namespace

// An operator without an item has no criteria, and the helpers below then fall back to defaults.
TcxFilterCriteria* TcxFilterOperator::Criteria() const { return m_item ? m_item->OwnerCriteria() : nullptr; }

QString TcxFilterOperator::ItemName() const { return m_item ? m_item->LinkedItemName() : QString(); }

QChar TcxFilterOperator::PercentWildcard() const
{
    const TcxFilterCriteria* criteria = Criteria();
    // Without criteria the any-run wildcard is '%'.
    return criteria ? criteria->PercentWildcard() : QChar(u'%');
}

bool TcxFilterOperator::HasOption(TcxFilterCriteriaOption option) const
{
    const TcxFilterCriteria* criteria = Criteria();
    // Without criteria every option counts as off.
    return criteria && criteria->HasOption(option);
}

// The base expression is only the value text; the subclasses that expand to whole conditions
// override it.
QString TcxFilterOperator::ExpressionText(const Variant& value) { return ValueText(value); }

// The order of the tests matters. SpecialValueText lets a subclass write pairs and lists first;
// its text is kept, which is why that branch is empty. Strings are quoted before the date test.
// Dates go through the criteria's date text and are quoted. Booleans use the criteria's text, null
// becomes NULL, and anything else uses plain conversion.
QString TcxFilterOperator::ValueText(const Variant& value)
{
    QString text;
    TcxFilterCriteria* criteria = Criteria();
    if (SpecialValueText(value, text)) {
    } else if (platform::VarIsStr(value)) {
        text = QuotedText(value.ToString());
    } else if (IsDateVariant(value)) {
        text = QuotedText(criteria ? criteria->DateValueText(value) : platform::VarToStr(value));
    } else if (value.VarType() == platform::varBoolean) {
        text = criteria ? criteria->BooleanValueText(value) : platform::VarToStr(value);
    } else if (value.IsNull()) {
        text = QStringLiteral("NULL");
    } else {
        text = platform::VarToStr(value);
    }
    // The criteria gets the last word on every value text, including the texts that
    // SpecialValueText produced.
    if (criteria) criteria->AdjustValueText(m_item, value, text);
    return text;
}

// Equal and NotEqual.

QString TcxFilterEqualOperator::ExpressionText(const Variant& value)
{
    // An array operand compares several fields, pairing element n with the n-th ';'-separated item
    // name. For example, names "A;B" and the value [1, 'x'] give "(A = 1) AND (B = 'x')". Elements
    // beyond the names get an empty name.
    if (!value.IsArray()) return ValueText(value);
    const QStringList names = ItemName().split(u';');
    QStringList parts;
    int n = 0;
    for (const Variant& element : value.Elements()) {
        const QString name = n < names.size() ? names[n].trimmed() : QString();
        parts << Parenthesized(name + QStringLiteral(" = ") + ValueText(element));
        ++n;
    }
    return parts.join(QStringLiteral(" AND "));
}

bool TcxFilterEqualOperator::Matches(const Variant& value, const Variant& operand)
{
    // Equality is decided by CompareVariants, like the orderings.
    return CompareVariants(value, operand) == 0;
}

QString TcxFilterEqualOperator::Caption() { return FilterResourceText(cxSFilterOperatorEqual); }

bool TcxFilterEqualOperator::NeedsExpression() const
{
    // An expression is needed only for the multi-field array form built by ExpressionText.
    return CriteriaItem() && CriteriaItem()->Operand().IsArray();
}

QString TcxFilterNotEqualOperator::ExpressionText(const Variant& value)
{
    if (!value.IsArray()) return ValueText(value);
    // An array is negated as a whole: NOT ((A = 1) AND (B = 2)) matches when any field differs.
    return Negated(TcxFilterEqualOperator::ExpressionText(value));
}

bool TcxFilterNotEqualOperator::Matches(const Variant& value, const Variant& operand)
{
    return !TcxFilterEqualOperator::Matches(value, operand);
}

QString TcxFilterNotEqualOperator::Caption() { return FilterResourceText(cxSFilterOperatorNotEqual); }

// Orderings.

bool TcxFilterLessOperator::Matches(const Variant& value, const Variant& operand)
{
    // The row value is the left side, so Less means the value is below the operand; the other
    // orderings follow the same pattern.
    return CompareVariants(value, operand) < 0;
}
QString TcxFilterLessOperator::Caption() { return FilterResourceText(cxSFilterOperatorLess); }

bool TcxFilterLessEqualOperator::Matches(const Variant& value, const Variant& operand)
{
    return CompareVariants(value, operand) <= 0;
}
QString TcxFilterLessEqualOperator::Caption() { return FilterResourceText(cxSFilterOperatorLessEqual); }

bool TcxFilterGreaterOperator::Matches(const Variant& value, const Variant& operand)
{
    return CompareVariants(value, operand) > 0;
}
QString TcxFilterGreaterOperator::Caption() { return FilterResourceText(cxSFilterOperatorGreater); }

bool TcxFilterGreaterEqualOperator::Matches(const Variant& value, const Variant& operand)
{
    return CompareVariants(value, operand) >= 0;
}
QString TcxFilterGreaterEqualOperator::Caption() { return FilterResourceText(cxSFilterOperatorGreaterEqual); }

// Like and NotLike.

int TcxFilterLikeOperator::PatternEnds() const
{
    // The operand's pattern is read into a local copy, so the item's operand is left as it is. The
    // result is one of the we... kinds that Caption switches on.
    QString pattern = CriteriaItem() ? PatternText(CriteriaItem()->Operand()) : QString();
    return SplitWildcardEnds(pattern, PercentWildcard());
}

void TcxFilterLikeOperator::AdjustDisplayValue(QString& text)
{
    // Only when operator descriptions are shown is the displayed text passed through
    // SplitWildcardEnds; the caption then names the kind of match.
    if (HasOption(fcoShowOperatorDescription)) SplitWildcardEnds(text, PercentWildcard());
}

bool TcxFilterLikeOperator::Matches(const Variant& value, const Variant& operand)
{
    const TcxFilterCriteria* criteria = Criteria();
    // The criteria's wildcards replace '%' and '_' when present. Both the value and the pattern
    // are matched as text.
    const QChar anyRun = criteria ? criteria->PercentWildcard() : QChar(u'%');
    const QChar anyOne = criteria ? criteria->UnderscoreWildcard() : QChar(u'_');
    return LikeMatchText(platform::VarToStr(value), platform::VarToStr(operand), anyRun, anyOne);
}

QString TcxFilterLikeOperator::Caption()
{
    // A trailing wildcard such as "abc%" is captioned as begins-with, a leading one as ends-with,
    // and both as contains. Any other pattern keeps the plain like caption.
    switch (PatternEnds()) {
    case weTrailing: return FilterResourceText(cxSFilterOperatorBeginsWith);
    case weLeading: return FilterResourceText(cxSFilterOperatorEndsWith);
    case weBoth: return FilterResourceText(cxSFilterOperatorContains);
    default: return FilterResourceText(cxSFilterOperatorLike);
    }
}

QString TcxFilterNotLikeOperator::ExpressionText(const Variant& value)
{
    // Unlike the other negations, this always writes the full condition with the item name, and
    // the text starts with a space.
    return QStringLiteral(" NOT (") + ItemName() + QStringLiteral(" LIKE ") + ValueText(value) + u')';
}

bool TcxFilterNotLikeOperator::Matches(const Variant& value, const Variant& operand)
{
    return !TcxFilterLikeOperator::Matches(value, operand);
}

QString TcxFilterNotLikeOperator::Caption()
{
    switch (PatternEnds()) {
    case weTrailing: return FilterResourceText(cxSFilterOperatorDoesNotBeginWith);
    case weLeading: return FilterResourceText(cxSFilterOperatorDoesNotEndWith);
    case weBoth: return FilterResourceText(cxSFilterOperatorDoesNotContain);
    default: return FilterResourceText(cxSFilterOperatorNotLike);
    }
}

// An expression is built only when the criteria asks for LIKE to be expanded.
bool TcxFilterNotLikeOperator::NeedsExpression() const { return Criteria() && Criteria()->ExpandLike(); }

// Between and NotBetween.

QString TcxFilterBetweenOperator::ExpressionText(const Variant& value)
{
    // Both bounds are inclusive: "(name >= low) AND (name <= high)". A value that is not a pair
    // falls back to its value text.
    if (!IsPair(value)) return ValueText(value);
    const QString name = ItemName();
    const int low = value.LowBound();
    return Parenthesized(name + QStringLiteral(" >= ") + ValueText(value.GetElement(low))) + QStringLiteral(" AND ") +
           Parenthesized(name + QStringLiteral(" <= ") + ValueText(value.GetElement(low + 1)));
}

// The display text "a;b" is split and shown as "a and b", with the criteria's and caption.
void TcxFilterBetweenOperator::AdjustDisplayValue(QString& text) { text = PairCaption(ParseBetweenText(text)); }

// ValueText calls this first, so a pair is written as "low AND high", each part formatted on its
// own.
bool TcxFilterBetweenOperator::SpecialValueText(const Variant& value, QString& text)
{
    if (!IsPair(value)) return false;
    const int low = value.LowBound();
    text = ValueText(value.GetElement(low)) + QStringLiteral(" AND ") + ValueText(value.GetElement(low + 1));
    return true;
}

bool TcxFilterBetweenOperator::Matches(const Variant& value, const Variant& operand)
{
    // Both ends are inclusive. With the operand [1, 5], the value 5 matches because both
    // comparisons give at most 0. A non-pair operand never matches.
    if (!IsPair(operand)) return false;
    const int low = operand.LowBound();
    return CompareVariants(operand.GetElement(low), value) <= 0 && CompareVariants(value, operand.GetElement(low + 1)) <= 0;
}

QString TcxFilterBetweenOperator::Caption() { return FilterResourceText(cxSFilterOperatorBetween); }

bool TcxFilterBetweenOperator::NeedsExpression() const { return Criteria() && Criteria()->ExpandBetween(); }

QString TcxFilterNotBetweenOperator::ExpressionText(const Variant& value)
{
    if (!IsPair(value)) return ValueText(value);
    // The negation wraps the two expanded bound conditions.
    return Negated(TcxFilterBetweenOperator::ExpressionText(value));
}

bool TcxFilterNotBetweenOperator::Matches(const Variant& value, const Variant& operand)
{
    // A non-pair operand fails both Between and NotBetween, instead of NotBetween matching
    // everything.
    return IsPair(operand) && !TcxFilterBetweenOperator::Matches(value, operand);
}

QString TcxFilterNotBetweenOperator::Caption() { return FilterResourceText(cxSFilterOperatorNotBetween); }

// InList and NotInList.

QString TcxFilterInListOperator::ExpressionText(const Variant& value)
{
    // Each element becomes an equality on the same single item name, joined with OR.
    if (!value.IsArray()) return ValueText(value);
    const QString name = ItemName();
    QStringList parts;
    for (const Variant& element : value.Elements()) parts << Parenthesized(name + QStringLiteral(" = ") + ValueText(element));
    return parts.join(QStringLiteral(" OR "));
}

// The display text "a;b" is split on ';' and shown as the list caption "(a, b)".
void TcxFilterInListOperator::AdjustDisplayValue(QString& text) { text = ListCaption(ParseListText(text)); }

bool TcxFilterInListOperator::SpecialValueText(const Variant& value, QString& text)
{
    // An array is written as "(v1, v2, ...)". Scalars are left to the general branches of
    // ValueText.
    if (!value.IsArray()) return false;
    QStringList parts;
    for (const Variant& element : value.Elements()) parts << ValueText(element);
    text = Parenthesized(parts.join(QStringLiteral(", ")));
    return true;
}

bool TcxFilterInListOperator::Matches(const Variant& value, const Variant& operand)
{
    // Membership uses Variant's == rather than CompareVariants, both for a scalar operand and for
    // each element.
    if (!operand.IsArray()) return operand == value;
    for (const Variant& element : operand.Elements())
        if (element == value) return true;
    return false;
}

QString TcxFilterInListOperator::Caption() { return FilterResourceText(cxSFilterOperatorInList); }

// An expression is built only when the criteria asks for IN to be expanded.
bool TcxFilterInListOperator::NeedsExpression() const { return Criteria() && Criteria()->ExpandIn(); }

QString TcxFilterNotInListOperator::ExpressionText(const Variant& value)
{
    if (!value.IsArray()) return ValueText(value);
    return Negated(TcxFilterInListOperator::ExpressionText(value));
}

bool TcxFilterNotInListOperator::Matches(const Variant& value, const Variant& operand)
{
    return !TcxFilterInListOperator::Matches(value, operand);
}

QString TcxFilterNotInListOperator::Caption() { return FilterResourceText(cxSFilterOperatorNotInList); }

// Null and NotNull.

void TcxFilterNullOperator::AdjustDisplayValue(QString& text)
{
    // With operator descriptions shown, the caption already says everything, so the value text is
    // cleared.
    if (HasOption(fcoShowOperatorDescription)) text.clear();
}

bool TcxFilterNullOperator::Matches(const Variant& value, const Variant& operand)
{
    // The criteria item decides what counts as null for its operand. Without an item, only a
    // Variant null does.
    return CriteriaItem() ? CriteriaItem()->OperandCountsAsNull(value) : value.IsNull();
}

QString TcxFilterNullOperator::Caption() { return FilterResourceText(cxSFilterOperatorIsNull); }

bool TcxFilterNotNullOperator::Matches(const Variant& value, const Variant& operand)
{
    return !TcxFilterNullOperator::Matches(value, operand);
}

QString TcxFilterNotNullOperator::Caption() { return FilterResourceText(cxSFilterOperatorIsNotNull); }

// Relative dates.

QString TcxFilterDateOperator::ExpressionText(const Variant& value)
{
    const QString name = ItemName();
    QString text;
    // A zero bound means that side is open. The range is half-open, [start, end), and is taken
    // from the operator's stored bounds, not from the argument. For example, InPast gives only
    // "(name < today)".
    if (m_start != 0) text = Parenthesized(name + QStringLiteral(" >= ") + ValueText(m_startValue));
    if (m_end != 0) {
        if (!text.isEmpty()) text += QStringLiteral(" AND ");
        text += Parenthesized(name + QStringLiteral(" < ") + ValueText(m_endValue));
    }
    return text;
}

void TcxFilterDateOperator::RecomputeBounds()
{
    // The day is remembered so that Matches can notice a date change and call this again. The week
    // start is passed to operators that need it.
    const TDateTime today = FilterToday();
    m_day = today;
    ComputeBounds(today, WeekStartDate(today));
}

// The bounds are kept both as numbers, for the zero tests, and as variants, for the comparisons
// and expression texts.
void TcxFilterDateOperator::SetBounds(TDateTime start, TDateTime end)
{
    m_start = start;
    m_end = end;
    m_startValue = Variant::FromDateTime(start);
    m_endValue = Variant::FromDateTime(end);
}

bool TcxFilterDateOperator::Matches(const Variant& value, const Variant& operand)
{
    // A filter left on past midnight moves with the day.
    if (FilterToday() != m_day) RecomputeBounds();
    // A value that counts as null never falls inside a date range.
    if (CriteriaItem() ? CriteriaItem()->OperandCountsAsNull(value) : value.IsNull()) return false;
    // The lower bound is inclusive.
    if (m_start != 0 && m_startValue > value) return false;
    if (m_end == 0) return true;
    // The upper bound is exclusive.
    return value < m_endValue;
}

void TcxFilterLastNDaysOperator::ComputeBounds(TDateTime today, TDateTime)
{
    // Today is included. With a span of 7 the range is [today - 6, today + 1), which is seven
    // whole days.
    SetBounds(today + 1 - SpanDays(), today + 1);
}

// This range starts today and covers SpanDays whole days.
void TcxFilterNextNDaysOperator::ComputeBounds(TDateTime today, TDateTime) { SetBounds(today, today + SpanDays()); }

namespace {

// The first day of the month `offset` months from the month of the date.
TDateTime MonthStart(TDateTime date, int offset)
{
    const platform::TDateParts parts = platform::DecodeDate(date);
    // Months are counted as a single number: year * 12 + zero-based month + offset. For 15 January
    // 2024 with offset -1 this gives 24287, which decodes back to year 2023, month 11 + 1 = 12, so
    // the result is 1 December 2023.
    const int months = parts.Year * 12 + (parts.Month - 1) + offset;
    return platform::EncodeDate(months / 12, months % 12 + 1, 1);
}

// The year is shifted directly, and the result is always 1 January of that year.
TDateTime YearStart(TDateTime date, int offset) { return platform::EncodeDate(platform::DecodeDate(date).Year + offset, 1, 1); }

}  // namespace

// Each fixed-range operator gets its caption and a ComputeBounds that evaluates the start and end
// expressions in terms of today and weekStart. The casts silence the parameters an expression does
// not use.
#define CX_DATE_OPERATOR_BODY(T, caption, start, end)                                     \
    QString T::Caption() { return FilterResourceText(caption); }                          \
    void T::ComputeBounds(TDateTime today, TDateTime weekStart)                           \
    {                                                                                     \
        (void)today;                                                                      \
        (void)weekStart;                                                                  \
        SetBounds(start, end);                                                            \
    }
// Every range is half-open: Yesterday is [today - 1, today) and LastWeek is the seven days before
// weekStart. A 0 start (InPast) or 0 end (InFuture) means that side is open.
CX_DATE_OPERATOR_BODY(TcxFilterYesterdayOperator, cxSFilterOperatorYesterday, today - 1, today)
CX_DATE_OPERATOR_BODY(TcxFilterTodayOperator, cxSFilterOperatorToday, today, today + 1)
CX_DATE_OPERATOR_BODY(TcxFilterTomorrowOperator, cxSFilterOperatorTomorrow, today + 1, today + 2)
CX_DATE_OPERATOR_BODY(TcxFilterLastWeekOperator, cxSFilterOperatorLastWeek, weekStart - 7, weekStart)
CX_DATE_OPERATOR_BODY(TcxFilterLastTwoWeeksOperator, cxSFilterOperatorLastTwoWeeks, weekStart - 14, weekStart)
CX_DATE_OPERATOR_BODY(TcxFilterLastMonthOperator, cxSFilterOperatorLastMonth, MonthStart(today, -1), MonthStart(today, 0))
CX_DATE_OPERATOR_BODY(TcxFilterLastYearOperator, cxSFilterOperatorLastYear, YearStart(today, -1), YearStart(today, 0))
CX_DATE_OPERATOR_BODY(TcxFilterInPastOperator, cxSFilterOperatorPast, 0, today)
CX_DATE_OPERATOR_BODY(TcxFilterThisWeekOperator, cxSFilterOperatorThisWeek, weekStart, weekStart + 7)
CX_DATE_OPERATOR_BODY(TcxFilterThisMonthOperator, cxSFilterOperatorThisMonth, MonthStart(today, 0), MonthStart(today, 1))
CX_DATE_OPERATOR_BODY(TcxFilterThisYearOperator, cxSFilterOperatorThisYear, YearStart(today, 0), YearStart(today, 1))
CX_DATE_OPERATOR_BODY(TcxFilterNextWeekOperator, cxSFilterOperatorNextWeek, weekStart + 7, weekStart + 14)
CX_DATE_OPERATOR_BODY(TcxFilterNextTwoWeeksOperator, cxSFilterOperatorNextTwoWeeks, weekStart + 7, weekStart + 21)
CX_DATE_OPERATOR_BODY(TcxFilterNextMonthOperator, cxSFilterOperatorNextMonth, MonthStart(today, 1), MonthStart(today, 2))
CX_DATE_OPERATOR_BODY(TcxFilterNextYearOperator, cxSFilterOperatorNextYear, YearStart(today, 1), YearStart(today, 2))
CX_DATE_OPERATOR_BODY(TcxFilterInFutureOperator, cxSFilterOperatorFuture, today + 1, 0)
#undef CX_DATE_OPERATOR_BODY

QString TcxFilterLast7DaysOperator::Caption() { return FilterResourceText(cxSFilterOperatorLast7Days); }
// These operators define only their captions here; their ranges come from the N-days ComputeBounds
// above.
QString TcxFilterLast14DaysOperator::Caption() { return FilterResourceText(cxSFilterOperatorLast14Days); }
QString TcxFilterLast30DaysOperator::Caption() { return FilterResourceText(cxSFilterOperatorLast30Days); }
QString TcxFilterNext7DaysOperator::Caption() { return FilterResourceText(cxSFilterOperatorNext7Days); }
QString TcxFilterNext14DaysOperator::Caption() { return FilterResourceText(cxSFilterOperatorNext14Days); }
QString TcxFilterNext30DaysOperator::Caption() { return FilterResourceText(cxSFilterOperatorNext30Days); }

// The table's order is the numbering of operator kinds, so changing the order changes which class
// each stored kind maps to.
const TcxFilterOperator::TClass* FilterOperatorClass(int kind)
{
    static const TcxFilterOperator::TClass* const classes[cxFilterOperatorKindCount] = {
        TcxFilterEqualOperator::StaticClass(),        TcxFilterNotEqualOperator::StaticClass(),
        TcxFilterLessOperator::StaticClass(),         TcxFilterLessEqualOperator::StaticClass(),
        TcxFilterGreaterOperator::StaticClass(),      TcxFilterGreaterEqualOperator::StaticClass(),
        TcxFilterLikeOperator::StaticClass(),         TcxFilterNotLikeOperator::StaticClass(),
        TcxFilterBetweenOperator::StaticClass(),      TcxFilterNotBetweenOperator::StaticClass(),
        TcxFilterInListOperator::StaticClass(),       TcxFilterNotInListOperator::StaticClass(),
        TcxFilterYesterdayOperator::StaticClass(),    TcxFilterTodayOperator::StaticClass(),
        TcxFilterTomorrowOperator::StaticClass(),     TcxFilterLast7DaysOperator::StaticClass(),
        TcxFilterLastWeekOperator::StaticClass(),     TcxFilterLast14DaysOperator::StaticClass(),
        TcxFilterLastTwoWeeksOperator::StaticClass(), TcxFilterLast30DaysOperator::StaticClass(),
        TcxFilterLastMonthOperator::StaticClass(),    TcxFilterLastYearOperator::StaticClass(),
        TcxFilterInPastOperator::StaticClass(),       TcxFilterThisWeekOperator::StaticClass(),
        TcxFilterThisMonthOperator::StaticClass(),    TcxFilterThisYearOperator::StaticClass(),
        TcxFilterNext7DaysOperator::StaticClass(),    TcxFilterNextWeekOperator::StaticClass(),
        TcxFilterNext14DaysOperator::StaticClass(),   TcxFilterNextTwoWeeksOperator::StaticClass(),
        TcxFilterNext30DaysOperator::StaticClass(),   TcxFilterNextMonthOperator::StaticClass(),
        TcxFilterNextYearOperator::StaticClass(),     TcxFilterInFutureOperator::StaticClass(),
        TcxFilterNullOperator::StaticClass(),         TcxFilterNotNullOperator::StaticClass(),
    };
    // An out-of-range kind gives null rather than reading past the table.
    if (kind < 0 || kind >= cxFilterOperatorKindCount) return nullptr;
    return classes[kind];
}

}  // namespace cx
