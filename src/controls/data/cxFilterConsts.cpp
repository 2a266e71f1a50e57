/*
 * Keeps one process-wide provider for the filter's texts and registers the filter's fifty resource
 * strings with the repository. Unit initialization registers the filter's product key with
 * AddFilterStrings as the function that fills it, and finalization unregisters the key.
 * FilterResourceText asks the installed provider first and falls back to the string's own UTF-8
 * text.
 */
#include "controls/data/cxFilterConsts.h"

namespace cx {

namespace {

// A function-local static is built on first use, so a provider set before any lookup is kept
// whatever order static objects are initialized in.
TcxFilterStringLoader& Loader()
{
    static TcxFilterStringLoader loader;
    return loader;
}

void AddFilterStrings(TdxProductResourceStrings& product)
{
    // Each string is added under its Latin-1 identifier, in the order listed here.
    for (const TResStringRec* s :
         {&cxSFilterOperatorEqual, &cxSFilterOperatorNotEqual, &cxSFilterOperatorLess, &cxSFilterOperatorLessEqual,
          &cxSFilterOperatorGreater, &cxSFilterOperatorGreaterEqual, &cxSFilterOperatorLike, &cxSFilterOperatorNotLike,
          &cxSFilterOperatorBetween, &cxSFilterOperatorNotBetween, &cxSFilterOperatorInList, &cxSFilterOperatorNotInList,
          &cxSFilterOperatorYesterday, &cxSFilterOperatorToday, &cxSFilterOperatorTomorrow, &cxSFilterOperatorLast7Days,
          &cxSFilterOperatorLastWeek, &cxSFilterOperatorLast14Days, &cxSFilterOperatorLastTwoWeeks,
          &cxSFilterOperatorLast30Days, &cxSFilterOperatorLastMonth, &cxSFilterOperatorLastYear, &cxSFilterOperatorPast,
          &cxSFilterOperatorThisWeek, &cxSFilterOperatorThisMonth, &cxSFilterOperatorThisYear,
          &cxSFilterOperatorNext7Days, &cxSFilterOperatorNextWeek, &cxSFilterOperatorNext14Days,
          &cxSFilterOperatorNextTwoWeeks, &cxSFilterOperatorNext30Days, &cxSFilterOperatorNextMonth,
          &cxSFilterOperatorNextYear, &cxSFilterOperatorFuture, &cxSFilterAndCaption, &cxSFilterOrCaption,
          &cxSFilterNotCaption, &cxSFilterBlankCaption, &cxSFilterOperatorIsNull, &cxSFilterOperatorIsNotNull,
          &cxSFilterOperatorBeginsWith, &cxSFilterOperatorDoesNotBeginWith, &cxSFilterOperatorEndsWith,
          &cxSFilterOperatorDoesNotEndWith, &cxSFilterOperatorContains, &cxSFilterOperatorDoesNotContain,
          &cxSFilterBoxAllCaption, &cxSFilterBoxCustomCaption, &cxSFilterBoxBlanksCaption, &cxSFilterBoxNonBlanksCaption})
        product.AddResourceString(QString::fromLatin1(s->Identifier), s);
}

}  // namespace

// Replaces the provider outright; passing an empty function brings back the fallback to each
// string's own text.
void SetFilterStringLoaderHook(TcxFilterStringLoader loader) { Loader() = std::move(loader); }

QString FilterResourceText(const TResStringRec& resString)
{
    // An empty std::function tests false, so without a provider the text comes from the resource
    // string itself.
    if (Loader()) return Loader()(resString);
    return QString::fromUtf8(resString.Text);
}

platform::TUnitInitialization cxFilterConstsUnit()
{
    return {"cxFilterConsts",
            [] { ResourceStringsRepositoryInstance().RegisterProduct(cxFilterProductKey, AddFilterStrings); },
            [] { ResourceStringsRepositoryInstance().UnregisterProduct(cxFilterProductKey); }};
}

}  // namespace cx
