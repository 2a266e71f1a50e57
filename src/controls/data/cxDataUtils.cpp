/*
 * Carries the shared pieces of the data layer: the base binding between a control and its data, a
 * collection assignment that reuses items, the currency display format and small date and text
 * helpers. The binding holds a read-only flag and passes its signals to handlers the owner may
 * set; an unset handler makes a signal do nothing. The collection assignment runs inside one
 * BeginUpdate/EndUpdate bracket, so listeners hear a single change. The currency format puts
 * together a grouped number pattern and the quoted currency symbol taken from the platform's
 * format settings.
 */
#include "controls/data/cxDataUtils.h"

#include "controls/core/dxCore.h"

#include "platform/Variants.h"

#include <QScopeGuard>

#include <cmath>

namespace cx {

TcxCustomDataBinding::TcxCustomDataBinding(TComponent* owner, TComponent* dataComponent)
    : m_owner(owner), m_dataComponent(dataComponent)
{
}

void TcxCustomDataBinding::SignalDataChange()
{
    if (OnDataChange) OnDataChange();
}

void TcxCustomDataBinding::SignalDataSetChange()
{
    if (OnDataSetChange) OnDataSetChange();
}

void TcxCustomDataBinding::AssignReadOnly(bool value)
{
    // Assigning the value the flag already holds returns early, so OnDataSetChange fires only on a
    // real change.
    if (m_readOnly == value) return;
    m_readOnly = value;
    SignalDataSetChange();
}

void TcxCustomDataBinding::SignalUpdateData()
{
    if (OnUpdateData) OnUpdateData();
}

// The base binding keeps no value of its own and answers with a null variant.
platform::Variant TcxCustomDataBinding::ReadStoredValue() const { return platform::Variant::Null(); }

void TcxCollection::Assign(const TPersistent* source)
{
    // A source that is not a collection goes to the base Assign unchanged.
    const auto* other = dynamic_cast<const platform::TCollection*>(source);
    if (!other) {
        platform::TCollection::Assign(source);
        return;
    }
    // Two empty collections skip the update bracket, so no listener is told of a change.
    if (Count() == 0 && other->Count() == 0) return;
    BeginUpdate();
    // EndUpdate tells the listeners, who may throw: on success it runs outside the guard.
    auto endOnFailure = qScopeGuard([this] { EndUpdate(); });
    // Example: with 5 items here and 3 in the source, items 0 to 2 are assigned and the loop below
    // deletes items 4 and 3; with 2 here, items 0 and 1 are reused and one item is added.
    for (int i = 0; i < other->Count(); ++i) (i < Count() ? Items(i) : Add())->Assign(other->Items(i));
    while (Count() > other->Count()) Delete(Count() - 1);
    // Dismissed before EndUpdate so that a listener throwing from EndUpdate does not trigger a
    // second EndUpdate from the guard.
    endOnFailure.dismiss();
    EndUpdate();
}

namespace {


}  // namespace

// Example: it's becomes 'it'"'"'s'; an empty text gives an empty result.
QString QuotedLiteral(const QString& text)
{
    QString result;
    QString run;
    auto flush = [&] {
        if (!run.isEmpty()) result += u'\'' + run + u'\'';
        run.clear();
    };
    for (QChar c : text) {
        if (c == u'\'') {
            flush();
            result += QStringLiteral("\"'\"");
        } else {
            run += c;
        }
    }
    flush();
    return result;
}

QString BuildCurrencyFormat(const QString& currencyString, int currencyFormat, int currencyDecimals)
{
    // Example: 2 decimals give ",0.00"; a negative count is clamped to 0 and gives ",0.".
    const QString number = QStringLiteral(",0.") + QString(std::max(currencyDecimals, 0), u'0');
    if (currencyString.isEmpty()) return number;
    const QString symbol = QuotedLiteral(currencyString);
    switch (currencyFormat) {
    case 0: return symbol + number;
    case 1: return number + symbol;
    case 2: return symbol + u' ' + number;
    case 3: return number + u' ' + symbol;
    default: return number;
    }
}

QString BuildCurrencyFormat()
{
    const platform::TFormatSettings& settings = platform::FormatSettings();
    return BuildCurrencyFormat(settings.CurrencyString, settings.CurrencyFormat, settings.CurrencyDecimals);
}

// Truncation goes toward zero, so -1.25 gives -1 and its TimeFraction is -0.25.
TDateTime TruncDatePart(TDateTime value) { return std::trunc(value); }

TDateTime TimeFraction(TDateTime value) { return value - std::trunc(value); }

int DayOfWeekOf(TDateTime date) { return platform::DayOfWeek(TruncDatePart(date)); }

TDateTime WeekStartDate(TDateTime date, int firstDay)
{
    // day is Sunday-based 0 to 6. Example: a Wednesday (3) with firstDay 1 goes back 2 days to
    // Monday; a Sunday (0) with firstDay 1 goes back 6 days to the previous Monday.
    const int day = DayOfWeekOf(date) - 1;
    const TDateTime whole = TruncDatePart(date);
    return day < firstDay ? whole - 7 + (firstDay - day) : whole - (day - firstDay);
}

TDateTime WeekStartDate(TDateTime date) { return WeekStartDate(date, StartOfWeekDay()); }

bool SameTextOrPrefix(const QString& text, const QString& pattern, bool prefixAllowed)
{
    const QString t = text.toUpper(), p = pattern.toUpper();
    // An empty pattern matches only an empty text, even when a prefix is allowed.
    if (!prefixAllowed || p.isEmpty()) return t == p;
    return t.startsWith(p);
}

}  // namespace cx
