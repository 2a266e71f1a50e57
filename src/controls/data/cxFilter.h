// The filter of a data controller: a tree of conditions joined by Boolean operators, evaluated
// record by record, rendered as a caption for people or as a query expression, stored in a
// versioned binary stream, and locked during batch changes so that one change notice follows.
//
// A condition owns one operator, chosen by its kind byte:
//   0 =  1 <>  2 <  3 <=  4 >  5 >=  6 LIKE  7 NOT LIKE  8 BETWEEN  9 NOT BETWEEN  10 IN  11 NOT IN
//   12..33 relative dates (yesterday ... is future)  34 is blank  35 is not blank
// Kinds 0 and 6 become "is blank", kinds 1 and 7 "is not blank" while the operand counts as null.
// Relative-date bounds are computed from today when the criteria prepares its operators, and
// again as soon as the day changes while a filter is left on.
//
// What a linked item is, how a record value is read and how a link maps to an identifier or a
// name belong to the descendant criteria (the data controller's).
//
// ---- stream ---------------------------------------------------------------------------------------
//   header     Int32: -1 version 2, -2 version 3, any other value >= 0: version 1 and the count of
//              the root's children that follow (no root record: the root stays AND)
//   root/group Byte Boolean kind (0..3); Int32 child count; the children
//   child      Byte 1 group, 0 condition
//   condition  "DXAFMT" (or "DXUFMT": texts of this condition as wide texts; or no signature);
//              Byte operator kind (0..35); display text; Int32 link identifier; link name (version
//              3 only); the operand as one variant
// Texts are Int32 byte count and bytes in the ANSI code page (UTF-8 here, so nothing is lost).
// An unknown negative header raises EcxFilterStreamError "Invalid stream format"; a bad child
// byte, Boolean kind, operator kind or a count beyond the data raises platform::EReadError.
#pragma once

#include "controls/data/cxFilterConsts.h"
#include "controls/data/cxVariants.h"

#include "platform/Classes.h"
#include "platform/ComponentStreams.h"
#include "platform/DateUtils.h"
#include "platform/Variants.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace cx {

using platform::TObject;
using platform::TPersistent;

class TcxFilterCriteria;
class TcxFilterCriteriaItem;
class TcxFilterCriteriaItemList;

enum TcxFilterOperatorKind : std::uint8_t {
    foEqual, foNotEqual, foLess, foLessEqual, foGreater, foGreaterEqual, foLike, foNotLike, foBetween,
    foNotBetween, foInList, foNotInList, foYesterday, foToday, foTomorrow, foLast7Days, foLastWeek,
    foLast14Days, foLastTwoWeeks, foLast30Days, foLastMonth, foLastYear, foInPast, foThisWeek, foThisMonth,
    foThisYear, foNext7Days, foNextWeek, foNext14Days, foNextTwoWeeks, foNext30Days, foNextMonth, foNextYear,
    foInFuture, foIsNull, foIsNotNull,
};
inline constexpr int cxFilterOperatorKindCount = 36;

enum TcxFilterBoolOperatorKind : std::uint8_t { fboAnd, fboOr, fboNotAnd, fboNotOr };

enum TcxFilterCriteriaOption : unsigned {
    fcoCaseInsensitive, fcoShowOperatorDescription, fcoSoftNull, fcoSoftCompare, fcoIgnoreNull,
};
// A set of options, bit n for option n.
using TcxFilterCriteriaOptions = unsigned;
constexpr TcxFilterCriteriaOptions FilterOptionBit(TcxFilterCriteriaOption option) { return 1u << option; }

// Raised for a criteria stream whose header names no known version.
class EcxFilterStreamError : public platform::EReadError {
public:
    using platform::EReadError::EReadError;
};

// ---- text helpers ---------------------------------------------------------------------------------

// "blank" for Null, else the value as text.
QString FilterValueCaption(const Variant& value);
// From the 1-based position up to the next ";" (or the end), trimmed; the position moves past it.
QString NextListPart(const QString& text, int& position);
// The first two parts as a pair of strings (the second empty when missing).
Variant ParseBetweenText(const QString& text);
// Every part as a list of strings; an empty text gives the empty string.
Variant ParseListText(const QString& text);
// "a and b" from the captions of a pair's elements.
QString PairCaption(const Variant& pair);
// "(a, b, c)" from the captions of a list's elements; a value that is no list shows as one element.
QString ListCaption(const Variant& list);
bool StreamsHaveSameBytes(const platform::TMemoryStream& a, const platform::TMemoryStream& b);

// Today's date at midnight, cheap enough to ask for every record: the system clock is checked
// against the instants where the remembered day begins and ends (a clock source installed for
// tests is asked every time).
platform::TDateTime FilterToday();

// ---- operators ------------------------------------------------------------------------------------

class TcxFilterOperator : public TObject {
public:
    // CreateForItem.
    using TClass = platform::TClassWithCreate<TObject::TClass, std::unique_ptr<TcxFilterOperator>(TcxFilterCriteriaItem*)>;
    PLATFORM_CLASS(TcxFilterOperator, TObject)

public:
    explicit TcxFilterOperator(TcxFilterCriteriaItem* item) : m_item(item) {}

    TcxFilterCriteriaItem* CriteriaItem() const { return m_item; }
    TcxFilterCriteria* Criteria() const;

    // The whole condition as a query expression, for operators that NeedsExpression.
    virtual QString ExpressionText(const Variant& value);
    // The operand as query text: a special form, 'quoted' text (quotes doubled), 'date', Boolean
    // text, NULL, or the value as text; then the criteria's AdjustValueText.
    virtual QString ValueText(const Variant& value);
    virtual void AdjustDisplayValue(QString& text) {}
    virtual void RecomputeBounds() {}
    virtual bool SpecialValueText(const Variant& value, QString& text) { return false; }
    // Whether the prepared record value satisfies the condition with the prepared operand.
    virtual bool Matches(const Variant& value, const Variant& operand) = 0;
    virtual QString Caption() { return Symbol(); }
    virtual QString Symbol() = 0;
    virtual bool ShowsCaption() const { return false; }
    virtual bool NeedsExpression() const { return false; }
    virtual bool TestsNull() const { return false; }

protected:
    // The condition's field name.
    QString ItemName() const;
    QChar PercentWildcard() const;
    bool HasOption(TcxFilterCriteriaOption option) const;

private:
    TcxFilterCriteriaItem* m_item;
};

class TcxFilterEqualOperator : public TcxFilterOperator {
    PLATFORM_CLASS(TcxFilterEqualOperator, TcxFilterOperator)
public:
    using TcxFilterOperator::TcxFilterOperator;
    // An array operand is a condition on several linked fields at once, named "A;B;...".
    QString ExpressionText(const Variant& value) override;
    bool Matches(const Variant& value, const Variant& operand) override;
    QString Caption() override;
    QString Symbol() override { return QStringLiteral("="); }
    bool NeedsExpression() const override;
};

class TcxFilterNotEqualOperator : public TcxFilterEqualOperator {
    PLATFORM_CLASS(TcxFilterNotEqualOperator, TcxFilterEqualOperator)
public:
    using TcxFilterEqualOperator::TcxFilterEqualOperator;
    QString ExpressionText(const Variant& value) override;
    bool Matches(const Variant& value, const Variant& operand) override;
    QString Caption() override;
    QString Symbol() override { return QStringLiteral("<>"); }
};

class TcxFilterLessOperator : public TcxFilterOperator {
    PLATFORM_CLASS(TcxFilterLessOperator, TcxFilterOperator)
public:
    using TcxFilterOperator::TcxFilterOperator;
    bool Matches(const Variant& value, const Variant& operand) override;
    QString Caption() override;
    QString Symbol() override { return QStringLiteral("<"); }
};

class TcxFilterLessEqualOperator : public TcxFilterOperator {
    PLATFORM_CLASS(TcxFilterLessEqualOperator, TcxFilterOperator)
public:
    using TcxFilterOperator::TcxFilterOperator;
    bool Matches(const Variant& value, const Variant& operand) override;
    QString Caption() override;
    QString Symbol() override { return QStringLiteral("<="); }
};

class TcxFilterGreaterOperator : public TcxFilterOperator {
    PLATFORM_CLASS(TcxFilterGreaterOperator, TcxFilterOperator)
public:
    using TcxFilterOperator::TcxFilterOperator;
    bool Matches(const Variant& value, const Variant& operand) override;
    QString Caption() override;
    QString Symbol() override { return QStringLiteral(">"); }
};

class TcxFilterGreaterEqualOperator : public TcxFilterOperator {
    PLATFORM_CLASS(TcxFilterGreaterEqualOperator, TcxFilterOperator)
public:
    using TcxFilterOperator::TcxFilterOperator;
    bool Matches(const Variant& value, const Variant& operand) override;
    QString Caption() override;
    QString Symbol() override { return QStringLiteral(">="); }
};

class TcxFilterLikeOperator : public TcxFilterOperator {
    PLATFORM_CLASS(TcxFilterLikeOperator, TcxFilterOperator)
public:
    using TcxFilterOperator::TcxFilterOperator;
    // With fcoShowOperatorDescription the wildcard ends are taken off the shown text.
    void AdjustDisplayValue(QString& text) override;
    bool Matches(const Variant& value, const Variant& operand) override;
    // "like", or "begins with", "ends with", "contains" by the pattern's wildcard ends.
    QString Caption() override;
    QString Symbol() override { return QStringLiteral("LIKE"); }

protected:
    // Which wildcard ends the operand's pattern has (SplitWildcardEnds).
    int PatternEnds() const;
};

class TcxFilterNotLikeOperator : public TcxFilterLikeOperator {
    PLATFORM_CLASS(TcxFilterNotLikeOperator, TcxFilterLikeOperator)
public:
    using TcxFilterLikeOperator::TcxFilterLikeOperator;
    QString ExpressionText(const Variant& value) override;
    bool Matches(const Variant& value, const Variant& operand) override;
    QString Caption() override;
    QString Symbol() override { return QStringLiteral("NOT LIKE"); }
    bool NeedsExpression() const override;
};

class TcxFilterBetweenOperator : public TcxFilterOperator {
    PLATFORM_CLASS(TcxFilterBetweenOperator, TcxFilterOperator)
public:
    using TcxFilterOperator::TcxFilterOperator;
    QString ExpressionText(const Variant& value) override;
    void AdjustDisplayValue(QString& text) override;
    bool SpecialValueText(const Variant& value, QString& text) override;
    // low <= value <= high; an operand that is no pair matches nothing.
    bool Matches(const Variant& value, const Variant& operand) override;
    QString Caption() override;
    QString Symbol() override { return QStringLiteral("BETWEEN"); }
    bool ShowsCaption() const override { return true; }
    bool NeedsExpression() const override;
};

class TcxFilterNotBetweenOperator : public TcxFilterBetweenOperator {
    PLATFORM_CLASS(TcxFilterNotBetweenOperator, TcxFilterBetweenOperator)
public:
    using TcxFilterBetweenOperator::TcxFilterBetweenOperator;
    QString ExpressionText(const Variant& value) override;
    bool Matches(const Variant& value, const Variant& operand) override;
    QString Caption() override;
    QString Symbol() override { return QStringLiteral("NOT BETWEEN"); }
};

class TcxFilterInListOperator : public TcxFilterOperator {
    PLATFORM_CLASS(TcxFilterInListOperator, TcxFilterOperator)
public:
    using TcxFilterOperator::TcxFilterOperator;
    QString ExpressionText(const Variant& value) override;
    void AdjustDisplayValue(QString& text) override;
    bool SpecialValueText(const Variant& value, QString& text) override;
    // Some element equals the value by the variant's own equality (a scalar operand is a list of
    // one); a conversion error propagates.
    bool Matches(const Variant& value, const Variant& operand) override;
    QString Caption() override;
    QString Symbol() override { return QStringLiteral("IN"); }
    bool ShowsCaption() const override { return true; }
    bool NeedsExpression() const override;
};

class TcxFilterNotInListOperator : public TcxFilterInListOperator {
    PLATFORM_CLASS(TcxFilterNotInListOperator, TcxFilterInListOperator)
public:
    using TcxFilterInListOperator::TcxFilterInListOperator;
    QString ExpressionText(const Variant& value) override;
    bool Matches(const Variant& value, const Variant& operand) override;
    QString Caption() override;
    QString Symbol() override { return QStringLiteral("NOT IN"); }
};

class TcxFilterNullOperator : public TcxFilterEqualOperator {
    PLATFORM_CLASS(TcxFilterNullOperator, TcxFilterEqualOperator)
public:
    using TcxFilterEqualOperator::TcxFilterEqualOperator;
    void AdjustDisplayValue(QString& text) override;
    bool Matches(const Variant& value, const Variant& operand) override;
    QString Caption() override;
    bool TestsNull() const override { return true; }
};

class TcxFilterNotNullOperator : public TcxFilterNullOperator {
    PLATFORM_CLASS(TcxFilterNotNullOperator, TcxFilterNullOperator)
public:
    using TcxFilterNullOperator::TcxFilterNullOperator;
    bool Matches(const Variant& value, const Variant& operand) override;
    QString Caption() override;
    QString Symbol() override { return QStringLiteral("<>"); }
};

// A relative-date operator: start inclusive, end exclusive, 0 for an open side.
class TcxFilterDateOperator : public TcxFilterOperator {
    PLATFORM_CLASS(TcxFilterDateOperator, TcxFilterOperator)
public:
    using TcxFilterOperator::TcxFilterOperator;
    QString ExpressionText(const Variant& value) override;
    void AdjustDisplayValue(QString& text) override { text.clear(); }
    // Sets the bounds from today (T) and the first day of its week (W).
    void RecomputeBounds() final;
    bool Matches(const Variant& value, const Variant& operand) override;
    QString Symbol() override { return Caption(); }
    bool NeedsExpression() const override { return true; }

    platform::TDateTime StartDate() const { return m_start; }
    platform::TDateTime EndDate() const { return m_end; }

protected:
    virtual void ComputeBounds(platform::TDateTime today, platform::TDateTime weekStart) = 0;
    void SetBounds(platform::TDateTime start, platform::TDateTime end);

private:
    platform::TDateTime m_start = 0, m_end = 0;
    platform::TDateTime m_day = 0;  // the day the bounds were computed for
    Variant m_startValue, m_endValue;
};

class TcxFilterLastNDaysOperator : public TcxFilterDateOperator {
    PLATFORM_CLASS(TcxFilterLastNDaysOperator, TcxFilterDateOperator)
public:
    using TcxFilterDateOperator::TcxFilterDateOperator;
    virtual int SpanDays() const = 0;

protected:
    // [T+1-N, T+1): today and the days before it.
    void ComputeBounds(platform::TDateTime today, platform::TDateTime weekStart) override;
};

class TcxFilterNextNDaysOperator : public TcxFilterDateOperator {
    PLATFORM_CLASS(TcxFilterNextNDaysOperator, TcxFilterDateOperator)
public:
    using TcxFilterDateOperator::TcxFilterDateOperator;
    virtual int SpanDays() const = 0;

protected:
    // [T, T+N): today and the days after it.
    void ComputeBounds(platform::TDateTime today, platform::TDateTime weekStart) override;
};

// The twenty-two relative-date classes, each with its caption and window.
#define CX_FILTER_DATE_OPERATOR(T, Parent)                                                  \
    class T : public Parent {                                                               \
        PLATFORM_CLASS(T, Parent)                                                           \
    public:                                                                                 \
        using Parent::Parent;                                                               \
        QString Caption() override;                                                         \
                                                                                            \
    protected:                                                                              \
        void ComputeBounds(platform::TDateTime today, platform::TDateTime weekStart) override; \
    };
#define CX_FILTER_NDAYS_OPERATOR(T, Parent, days)           \
    class T : public Parent {                               \
        PLATFORM_CLASS(T, Parent)                           \
    public:                                                 \
        using Parent::Parent;                               \
        QString Caption() override;                         \
        int SpanDays() const override { return days; }      \
    };
CX_FILTER_DATE_OPERATOR(TcxFilterYesterdayOperator, TcxFilterDateOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterTodayOperator, TcxFilterDateOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterTomorrowOperator, TcxFilterDateOperator)
CX_FILTER_NDAYS_OPERATOR(TcxFilterLast7DaysOperator, TcxFilterLastNDaysOperator, 7)
CX_FILTER_DATE_OPERATOR(TcxFilterLastWeekOperator, TcxFilterDateOperator)
CX_FILTER_NDAYS_OPERATOR(TcxFilterLast14DaysOperator, TcxFilterLastNDaysOperator, 14)
CX_FILTER_DATE_OPERATOR(TcxFilterLastTwoWeeksOperator, TcxFilterDateOperator)
CX_FILTER_NDAYS_OPERATOR(TcxFilterLast30DaysOperator, TcxFilterLastNDaysOperator, 30)
CX_FILTER_DATE_OPERATOR(TcxFilterLastMonthOperator, TcxFilterDateOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterLastYearOperator, TcxFilterDateOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterInPastOperator, TcxFilterDateOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterThisWeekOperator, TcxFilterDateOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterThisMonthOperator, TcxFilterDateOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterThisYearOperator, TcxFilterDateOperator)
CX_FILTER_NDAYS_OPERATOR(TcxFilterNext7DaysOperator, TcxFilterNextNDaysOperator, 7)
CX_FILTER_DATE_OPERATOR(TcxFilterNextWeekOperator, TcxFilterDateOperator)
CX_FILTER_NDAYS_OPERATOR(TcxFilterNext14DaysOperator, TcxFilterNextNDaysOperator, 14)
CX_FILTER_DATE_OPERATOR(TcxFilterNextTwoWeeksOperator, TcxFilterDateOperator)
CX_FILTER_NDAYS_OPERATOR(TcxFilterNext30DaysOperator, TcxFilterNextNDaysOperator, 30)
CX_FILTER_DATE_OPERATOR(TcxFilterNextMonthOperator, TcxFilterDateOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterNextYearOperator, TcxFilterDateOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterInFutureOperator, TcxFilterDateOperator)
#undef CX_FILTER_DATE_OPERATOR
#undef CX_FILTER_NDAYS_OPERATOR

// The class of an operator kind (0..35); nullptr outside the table.
const TcxFilterOperator::TClass* FilterOperatorClass(int kind);

// ---- criteria tree --------------------------------------------------------------------------------

class TcxCustomFilterCriteriaItem : public TObject {
    PLATFORM_CLASS(TcxCustomFilterCriteriaItem, TObject)
public:
    explicit TcxCustomFilterCriteriaItem(TcxFilterCriteriaItemList* parent) : m_parent(parent) {}
    TcxCustomFilterCriteriaItem(const TcxCustomFilterCriteriaItem&) = delete;
    TcxCustomFilterCriteriaItem& operator=(const TcxCustomFilterCriteriaItem&) = delete;

    TcxFilterCriteriaItemList* Parent() const { return m_parent; }
    // Tells the owning criteria MarkChanged.
    virtual void ReportChange();
    virtual TcxFilterCriteria* OwnerCriteria() const;
    virtual bool IsList() const = 0;
    virtual void LoadNode(platform::TStream& stream) {}
    virtual void SaveNode(platform::TStream& stream) const {}
    virtual bool IsVoid() const = 0;

private:
    friend class TcxFilterCriteriaItemList;
    TcxFilterCriteriaItemList* m_parent;
};

class TcxFilterCriteriaItemList : public TcxCustomFilterCriteriaItem {
public:
    // CreateGroup (parent, Boolean kind).
    using TClass = platform::TClassWithCreate<TcxCustomFilterCriteriaItem::TClass,
                                              std::unique_ptr<TcxFilterCriteriaItemList>(TcxFilterCriteriaItemList*,
                                                                                         TcxFilterBoolOperatorKind)>;
    PLATFORM_CLASS(TcxFilterCriteriaItemList, TcxCustomFilterCriteriaItem)

public:
    TcxFilterCriteriaItemList(TcxFilterCriteriaItemList* parent, TcxFilterBoolOperatorKind kind);
    ~TcxFilterCriteriaItemList() override;

    TcxFilterCriteria* OwnerCriteria() const override;
    bool IsList() const override { return true; }
    void LoadNode(platform::TStream& stream) override;
    void SaveNode(platform::TStream& stream) const override;
    // Int32 count, then each child with its type byte.
    void SaveChildren(platform::TStream& stream) const;
    bool IsVoid() const override { return m_children.empty(); }

    TcxFilterBoolOperatorKind BoolOperatorKind() const { return m_kind; }
    // Sets the kind and reports a change when it differs.
    void ChangeBoolOperator(TcxFilterBoolOperatorKind kind);
    int ChildCount() const { return int(m_children.size()); }
    // nullptr out of range.
    TcxCustomFilterCriteriaItem* ChildAt(int index) const;
    int IndexOfChild(const TcxCustomFilterCriteriaItem* node) const;

    // A condition of the criteria's ConditionClass at the end; reports a change.
    TcxFilterCriteriaItem* AppendCondition(TObject* linkedItem, int operatorKind, const QString& displayValue,
                                           const Variant& operand);
    // A group of the criteria's GroupClass at the end; reports a change.
    TcxFilterCriteriaItemList* AppendGroup(TcxFilterBoolOperatorKind kind);
    // Frees a child; reports a change when it was one.
    void RemoveChild(TcxCustomFilterCriteriaItem* node);
    // Takes a child out without freeing it (reports a change).
    std::unique_ptr<TcxCustomFilterCriteriaItem> ExtractChild(TcxCustomFilterCriteriaItem* node);
    // Adopts a node at the end (reports a change).
    void AdoptChild(std::unique_ptr<TcxCustomFilterCriteriaItem> node);
    // Frees the children from the last to the first inside one criteria lock.
    void FreeChildren();

private:
    friend class TcxFilterCriteria;
    TcxFilterBoolOperatorKind m_kind;
    TcxFilterCriteria* m_criteria = nullptr;  // the root's owner
    std::vector<std::unique_ptr<TcxCustomFilterCriteriaItem>> m_children;
};

class TcxFilterCriteriaItem : public TcxCustomFilterCriteriaItem {
public:
    // The condition is made in its group first, then InitCondition gives it its content.
    using TClass = platform::TClassWithCreate<TcxCustomFilterCriteriaItem::TClass,
                                              std::unique_ptr<TcxFilterCriteriaItem>(TcxFilterCriteriaItemList*)>;
    PLATFORM_CLASS(TcxFilterCriteriaItem, TcxCustomFilterCriteriaItem)

public:
    explicit TcxFilterCriteriaItem(TcxFilterCriteriaItemList* parent);
    ~TcxFilterCriteriaItem() override;

    bool IsList() const override { return false; }
    bool IsVoid() const override { return m_linkedItem == nullptr; }
    void LoadNode(platform::TStream& stream) override;
    void SaveNode(platform::TStream& stream) const override;

    // Links, sets the display value and the kind, assigns the operand (which builds the operator),
    // then fills a blank display value.
    void InitCondition(TObject* linkedItem, int operatorKind, const Variant& operand, const QString& displayValue);

    // The linked item's value in a record (the descendant reads it).
    virtual Variant RecordValue(int recordIndex) const;
    // The display value through the operator's AdjustDisplayValue.
    virtual QString DisplayValueText();
    // Captions: DisplayValueText; otherwise the operator's ValueText of the operand.
    virtual QString OperandText(bool captions);
    virtual QString LinkedItemCaption() const;
    virtual QString LinkedItemName() const;
    // The kind's class; for kinds 0 and 6 the Null class and for 1 and 7 the NotNull class while
    // the operand counts as null.
    virtual const TcxFilterOperator::TClass* OperatorClass() const;
    virtual void ChangeLinkedItem(TObject* item) { m_linkedItem = item; }
    // Frees the operator and makes one of OperatorClass (reports a change when one existed).
    virtual void RebuildOperator();
    virtual bool OperandCountsAsNull(const Variant& value) const;

    TObject* LinkedItem() const { return m_linkedItem; }
    int OperatorKind() const { return m_operatorKind; }
    TcxFilterOperator* Operator() const { return m_operator.get(); }
    const Variant& Operand() const { return m_operand; }
    const Variant& PreparedOperand() const { return m_preparedOperand; }
    const QString& DisplayValue() const { return m_displayValue; }

    // Raises platform::ERangeError-like EReadError for a kind outside 0..35.
    void ChangeOperatorKind(int kind);
    // Copies and prepares the operand, rebuilds the operator.
    void AssignOperand(const Variant& value);
    // AssignOperand unless the operand compares equal.
    void ChangeOperand(const Variant& value);
    void ChangeDisplayValue(const QString& text);
    // A blank display of the Null and NotNull operators becomes "blank".
    void FillBlankDisplay();
    // The condition for a prepared record value (fcoIgnoreNull and Matches).
    bool Evaluate(const Variant& preparedValue);

private:
    QString m_displayValue;
    TObject* m_linkedItem = nullptr;
    std::unique_ptr<TcxFilterOperator> m_operator;
    int m_operatorKind = foEqual;
    Variant m_preparedOperand;
    Variant m_operand;
};

// ---- value list -----------------------------------------------------------------------------------

enum TcxFilterValueItemKind : std::uint8_t {
    fviAll, fviCustom, fviBlanks, fviNonBlanks, fviSpecial, fviValue, fviPinned, fviPinnedSeparator,
};

struct TcxFilterValueItem {
    TcxFilterValueItemKind Kind = fviValue;
    Variant Value;
    QString DisplayText;
};

// The entries of a filter drop-down: pinned entries and their separator, the special entries,
// then the values in order.
class TcxFilterValueList : public TObject {
public:
    using TClass = platform::TClassWithCreate<TObject::TClass, std::unique_ptr<TcxFilterValueList>(TcxFilterCriteria*)>;
    PLATFORM_CLASS(TcxFilterValueList, TObject)

public:
    explicit TcxFilterValueList(TcxFilterCriteria* criteria) : m_criteria(criteria) {}

    TcxFilterCriteria* Criteria() const { return m_criteria; }
    int Count() const { return int(m_items.size()); }
    const TcxFilterValueItem& Item(int index) const { return m_items.at(std::size_t(index)); }
    bool Unsorted() const { return m_unsorted; }

    // By text first when the list orders by text, then by the prepared values.
    virtual int CompareEntry(int index, const Variant& value, const QString& text) const;
    virtual void AddEntry(TcxFilterValueItemKind kind, const Variant& value, bool appendUnsorted, const QString& text);
    virtual void RemoveAllEntries();
    // Whether the value is there; index: where it is, or where it belongs.
    virtual bool FindEntry(const Variant& value, const QString& text, int& index) const;
    // The entry a condition stands for (none: the first "(All)"); -1 when absent.
    virtual int EntryIndexForCondition(TcxFilterCriteriaItem* condition) const;

    int FirstIndexOfKind(TcxFilterValueItemKind kind) const;

protected:
    void SetOrderByText(bool value) { m_orderByText = value; }

private:
    int FirstValueIndex() const;
    TcxFilterCriteria* m_criteria;
    std::vector<TcxFilterValueItem> m_items;
    bool m_unsorted = false;
    bool m_orderByText = false;
};

// ---- criteria -------------------------------------------------------------------------------------

class TcxFilterCriteria : public TPersistent {
    PLATFORM_CLASS(TcxFilterCriteria, TPersistent)
public:
    TcxFilterCriteria();
    ~TcxFilterCriteria() override;
    TcxFilterCriteria(const TcxFilterCriteria&) = delete;
    TcxFilterCriteria& operator=(const TcxFilterCriteria&) = delete;

    void Assign(const TPersistent* source) override;
    // MaxValueListCount, Options, PercentWildcard and UnderscoreWildcard, each when it differs
    // from its default; a descendant adds what it stores besides (the data controller's criteria:
    // its conditions as the binary "Criteria").
    void DefineProperties(platform::TFiler& filer) override;
    // The criteria as the Filter of a TFilterWrapper component stream.
    void SaveToWrapper(platform::TStream& stream);
    // Reads such a stream into this criteria, inside one lock.
    void LoadFromWrapper(platform::TStream& stream);
    bool SavingThroughWrapper() const { return m_savingThroughWrapper; }

    // When changed and not locked: clears the flag, prepares the operators, fires OnChanged.
    virtual void CheckChanged();
    virtual QString BooleanValueText(const Variant& value);
    // With the date text format when one is set, else as text.
    virtual QString DateValueText(const Variant& value);
    virtual void AdjustValueText(TcxFilterCriteriaItem* item, const Variant& value, QString& text) {}
    QString FilterCaption() { return ComposeFilterText(true); }
    virtual QString ComposeFilterText(bool captions);
    QString FilterExpression() { return ComposeFilterText(false); }
    virtual std::int32_t ItemLinkId(TObject* linkedItem) const;
    virtual QString ItemLinkName(TObject* linkedItem) const;
    virtual const TcxFilterCriteriaItem::TClass* ConditionClass() const { return TcxFilterCriteriaItem::StaticClass(); }
    virtual const TcxFilterCriteriaItemList::TClass* GroupClass() const { return TcxFilterCriteriaItemList::StaticClass(); }
    virtual QString ConditionText(TcxFilterCriteriaItem* item, bool captions);
    virtual QString ConditionNameText(TcxFilterCriteriaItem* item, bool captions);
    virtual QString ConditionOperatorText(TcxFilterCriteriaItem* item, bool captions);
    virtual QString ConditionValueText(TcxFilterCriteriaItem* item, bool captions);
    virtual TObject* ItemLinkById(std::int32_t id) const;
    virtual TObject* ItemLinkByName(const QString& name) const;
    virtual const TcxFilterValueList::TClass* ValueListClass() const { return TcxFilterValueList::StaticClass(); }
    std::unique_ptr<TcxFilterValueList> CreateValueList() { return ValueListClass()->Create(this); }
    // RecomputeBounds on every condition's operator, depth first.
    virtual void PrepareOperators();
    // Currency becomes Double; a string is upper-cased with fcoCaseInsensitive; an array element
    // by element; anything else as it is.
    virtual Variant PrepareValue(const Variant& value) const;
    virtual void FireChanged();
    // Copies the settings, the conditions and the handler inside one lock.
    virtual void AssignCriteria(const TcxFilterCriteria& source, bool linksByIdOnly = false);
    virtual void TakeEvents(const TcxFilterCriteria& source) { OnChanged = source.OnChanged; }
    virtual void TakeItems(const TcxFilterCriteria& source, bool linksByIdOnly = false);
    // Adds a condition to the group (the root when none).
    TcxFilterCriteriaItem* NewCondition(TcxFilterCriteriaItemList* group, TObject* linkedItem, int operatorKind,
                                        const Variant& operand, const QString& displayValue = QString());
    // Sets the changed flag, then CheckChanged.
    void MarkChanged();
    // The first condition, depth first, linked to the item; nullptr when none.
    TcxFilterCriteriaItem* ConditionForLink(const TObject* linkedItem) const;
    bool HasNoConditions() const { return m_root->IsVoid(); }
    // fcoSoftNull: Null or an empty text; otherwise Null only.
    virtual bool CountsAsNull(const Variant& value) const;
    // Empty options, "%" and "_", LIKE supported, expansions off (inside one lock).
    virtual void ResetToDefaults();
    virtual void LoadItems(platform::TStream& stream);
    // versionLimit 0: this criteria's stream version.
    virtual void SaveItems(platform::TStream& stream, int versionLimit = 0);

    void LockChanges() { ++m_lockCount; }
    void UnlockChanges();
    void UnlockSilently() { --m_lockCount; }
    int LockCount() const { return m_lockCount; }
    bool Changed() const { return m_changed; }
    // Frees every condition and sets the root to AND (inside one lock).
    void ClearConditions();
    bool MatchesRecord(int recordIndex);
    // One condition on a record: the prepared record value through Evaluate; with fcoSoftCompare a
    // value that cannot be compared does not match.
    bool EvaluateCondition(TcxFilterCriteriaItem* item, int recordIndex);
    // Adds one child's result to its group's result (the first child starts it).
    static bool CombineResults(TcxFilterBoolOperatorKind kind, bool first, bool result, bool child)
    {
        if (first) return (kind == fboAnd || kind == fboOr) ? child : !child;
        switch (kind) {
        case fboAnd: return result & child;
        case fboOr: return result | child;
        case fboNotAnd: return result | !child;
        case fboNotOr: return result & !child;
        }
        return result;
    }
    void RemoveConditionsForLink(const TObject* linkedItem);
    // True while saving through the wrapper; else false only for an AND root without children.
    bool ShouldStoreItems() const;
    // Both criteria write the same conditions.
    bool SameContent(const TcxFilterCriteria& source, bool linksByIdOnly = false) const;

    TcxFilterCriteriaItemList* Root() const { return m_root.get(); }
    TcxFilterCriteriaOptions Options() const { return m_options; }
    TcxFilterCriteriaOptions ReadOptions() const { return m_options; }
    bool HasOption(TcxFilterCriteriaOption option) const { return (m_options & FilterOptionBit(option)) != 0; }
    void SetOptions(TcxFilterCriteriaOptions value);
    QChar PercentWildcard() const { return m_percentWildcard; }
    void SetPercentWildcard(QChar value);
    QChar UnderscoreWildcard() const { return m_underscoreWildcard; }
    void SetUnderscoreWildcard(QChar value);
    const QString& DateTimeFormat() const { return m_dateTimeFormat; }
    void SetDateTimeFormat(const QString& value);
    int MaxValueListCount() const { return m_maxValueListCount; }
    void SetMaxValueListCount(int value) { m_maxValueListCount = value; }
    bool SupportsLike() const { return m_supportsLike; }
    void SetSupportsLike(bool value) { m_supportsLike = value; }
    bool ExpandBetween() const { return m_expandBetween; }
    void SetExpandBetween(bool value) { m_expandBetween = value; }
    bool ExpandLike() const { return m_expandLike; }
    void SetExpandLike(bool value) { m_expandLike = value; }
    bool ExpandIn() const { return m_expandIn; }
    void SetExpandIn(bool value) { m_expandIn = value; }
    int StreamVersion() const { return m_version; }
    int LoadedVersion() const { return m_loadedVersion; }
    int SavedVersion() const { return m_savedVersion; }

    std::function<void(TcxFilterCriteria* sender)> OnChanged;

protected:
    void SetStreamVersion(int version) { m_version = version; }

private:
    // Writes the conditions in the given version, recorded as the saved version while it runs.
    void WriteItems(platform::TStream& stream, int version) const;
    bool EvaluateGroup(TcxFilterCriteriaItemList* group, int recordIndex);
    QString GroupText(TcxFilterCriteriaItemList* group, bool captions);

    bool m_changed = false;
    QString m_dateTimeFormat;
    int m_loadedVersion = 0;
    int m_lockCount = 0;
    int m_maxValueListCount = 0;
    TcxFilterCriteriaOptions m_options = 0;
    QChar m_percentWildcard = u'%';
    std::unique_ptr<TcxFilterCriteriaItemList> m_root;
    mutable int m_savedVersion = 0;
    bool m_savingThroughWrapper = false;
    bool m_supportsLike = true;
    bool m_expandBetween = false, m_expandLike = false, m_expandIn = false;
    QChar m_underscoreWildcard = u'_';
    int m_version = 2;
};

// The conditions of a criteria taken out once for a pass over many records. A condition may get
// a quick test that answers for all records at once without reading variants; a record it cannot
// answer for (-1) takes the condition's full test. Whenever a record takes a full test, every
// condition is tested for it, as MatchesRecord does, so errors surface alike.
class TcxFilterCriteriaPass {
public:
    // Fills one answer per record 0..count-1: 1 or 0, or -1 for the full test.
    using TQuickTest = std::function<void(int count, std::vector<signed char>& answers)>;

    explicit TcxFilterCriteriaPass(TcxFilterCriteria& criteria);
    // Depth first.
    const std::vector<TcxFilterCriteriaItem*>& Conditions() const { return m_conditions; }
    void SetQuickTest(std::size_t condition, TQuickTest test) { m_quick.at(condition) = std::move(test); }
    bool HasQuickTest(std::size_t condition) const { return bool(m_quick.at(condition)); }
    // Runs the quick tests for the records 0..count-1; Matches asks them afterwards.
    void Prepare(int recordCount);
    bool Matches(int recordIndex) const;

private:
    struct Node {
        TcxFilterBoolOperatorKind Kind;
        int ChildCount;
        int Condition;  // -1 for a group
    };
    void TakeGroup(TcxFilterCriteriaItemList* group);
    bool EvaluateNode(std::size_t& node, int recordIndex) const;
    // The answers of a node for every record, -1 where one of its conditions has none.
    void FoldNode(std::size_t& node, std::vector<signed char>& result) const;

    TcxFilterCriteria& m_criteria;
    std::vector<Node> m_nodes;  // depth first, a group before its children
    std::vector<TcxFilterCriteriaItem*> m_conditions;
    std::vector<TQuickTest> m_quick;
    std::vector<std::vector<signed char>> m_answers;  // per condition, once prepared
    std::vector<signed char> m_whole;  // of the root, when every condition has a quick test
    int m_prepared = 0;
};

// Carries a criteria through the component streaming as its one property, Filter.
class TFilterWrapper : public platform::TComponent {
    PLATFORM_CLASS(TFilterWrapper, platform::TComponent)
public:
    using platform::TComponent::TComponent;
    TcxFilterCriteria* Filter() const { return m_filter; }
    void SetFilter(TcxFilterCriteria* filter) { m_filter = filter; }
    void DefineProperties(platform::TFiler& filer) override { filer.DefinePersistent(QStringLiteral("Filter"), m_filter); }

private:
    TcxFilterCriteria* m_filter = nullptr;
};

}  // namespace cx
