// The filter's texts: operator captions and the words of filter texts and drop-downs, registered
// with the resource-string repository under the filter's product key while the unit is
// initialized. They are read through FilterResourceText, so a text provider can translate them.
#pragma once

#include "controls/core/dxCore.h"

#include "platform/UnitInit.h"

#include <functional>

namespace cx {

inline const QString cxFilterProductKey = QStringLiteral("cxFilter");

CX_RESOURCE_STRING(cxSFilterOperatorEqual, "equals");
CX_RESOURCE_STRING(cxSFilterOperatorNotEqual, "does not equal");
CX_RESOURCE_STRING(cxSFilterOperatorLess, "is less than");
CX_RESOURCE_STRING(cxSFilterOperatorLessEqual, "is less than or equal to");
CX_RESOURCE_STRING(cxSFilterOperatorGreater, "is greater than");
CX_RESOURCE_STRING(cxSFilterOperatorGreaterEqual, "is greater than or equal to");
CX_RESOURCE_STRING(cxSFilterOperatorLike, "like");
CX_RESOURCE_STRING(cxSFilterOperatorNotLike, "not like");
CX_RESOURCE_STRING(cxSFilterOperatorBetween, "between");
CX_RESOURCE_STRING(cxSFilterOperatorNotBetween, "not between");
CX_RESOURCE_STRING(cxSFilterOperatorInList, "in");
CX_RESOURCE_STRING(cxSFilterOperatorNotInList, "not in");
CX_RESOURCE_STRING(cxSFilterOperatorYesterday, "is yesterday");
CX_RESOURCE_STRING(cxSFilterOperatorToday, "is today");
CX_RESOURCE_STRING(cxSFilterOperatorTomorrow, "is tomorrow");
CX_RESOURCE_STRING(cxSFilterOperatorLast7Days, "is last 7 days");
CX_RESOURCE_STRING(cxSFilterOperatorLastWeek, "is last week");
CX_RESOURCE_STRING(cxSFilterOperatorLast14Days, "is last 14 days");
CX_RESOURCE_STRING(cxSFilterOperatorLastTwoWeeks, "is last two weeks");
CX_RESOURCE_STRING(cxSFilterOperatorLast30Days, "is last 30 days");
CX_RESOURCE_STRING(cxSFilterOperatorLastMonth, "is last month");
CX_RESOURCE_STRING(cxSFilterOperatorLastYear, "is last year");
CX_RESOURCE_STRING(cxSFilterOperatorPast, "is past");
CX_RESOURCE_STRING(cxSFilterOperatorThisWeek, "is this week");
CX_RESOURCE_STRING(cxSFilterOperatorThisMonth, "is this month");
CX_RESOURCE_STRING(cxSFilterOperatorThisYear, "is this year");
CX_RESOURCE_STRING(cxSFilterOperatorNext7Days, "is next 7 days");
CX_RESOURCE_STRING(cxSFilterOperatorNextWeek, "is next week");
CX_RESOURCE_STRING(cxSFilterOperatorNext14Days, "is next 14 days");
CX_RESOURCE_STRING(cxSFilterOperatorNextTwoWeeks, "is next two weeks");
CX_RESOURCE_STRING(cxSFilterOperatorNext30Days, "is next 30 days");
CX_RESOURCE_STRING(cxSFilterOperatorNextMonth, "is next month");
CX_RESOURCE_STRING(cxSFilterOperatorNextYear, "is next year");
CX_RESOURCE_STRING(cxSFilterOperatorFuture, "is future");
CX_RESOURCE_STRING(cxSFilterAndCaption, "and");
CX_RESOURCE_STRING(cxSFilterOrCaption, "or");
CX_RESOURCE_STRING(cxSFilterNotCaption, "not");
CX_RESOURCE_STRING(cxSFilterBlankCaption, "blank");
CX_RESOURCE_STRING(cxSFilterOperatorIsNull, "is blank");
CX_RESOURCE_STRING(cxSFilterOperatorIsNotNull, "is not blank");
CX_RESOURCE_STRING(cxSFilterOperatorBeginsWith, "begins with");
CX_RESOURCE_STRING(cxSFilterOperatorDoesNotBeginWith, "does not begin with");
CX_RESOURCE_STRING(cxSFilterOperatorEndsWith, "ends with");
CX_RESOURCE_STRING(cxSFilterOperatorDoesNotEndWith, "does not end with");
CX_RESOURCE_STRING(cxSFilterOperatorContains, "contains");
CX_RESOURCE_STRING(cxSFilterOperatorDoesNotContain, "does not contain");
CX_RESOURCE_STRING(cxSFilterBoxAllCaption, "(All)");
CX_RESOURCE_STRING(cxSFilterBoxCustomCaption, "(Custom...)");
CX_RESOURCE_STRING(cxSFilterBoxBlanksCaption, "(Blanks)");
CX_RESOURCE_STRING(cxSFilterBoxNonBlanksCaption, "(NonBlanks)");

// The provider of filter texts (the edit framework installs the repository's lookup); without
// one a text is the resource string's own.
using TcxFilterStringLoader = std::function<QString(const TResStringRec&)>;
void SetFilterStringLoaderHook(TcxFilterStringLoader loader);
QString FilterResourceText(const TResStringRec& resString);
inline QString LoadFilterString(const TResStringRec& resString) { return FilterResourceText(resString); }

// Registers the fifty strings in their order; the finalization unregisters the product.
platform::TUnitInitialization cxFilterConstsUnit();

}  // namespace cx
