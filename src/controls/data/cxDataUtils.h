// Small shared pieces of the data layer: the base of the link between a control and its data
// (TcxCustomDataBinding), a collection whose assignment reuses its items, the locale's currency
// display format, date-part and week helpers, and the text-or-prefix comparison.
#pragma once

#include "platform/Classes.h"
#include "platform/DateUtils.h"
#include "platform/SysUtils.h"
#include "platform/Variants.h"

#include <QString>

#include <functional>
#include <memory>

namespace cx {

using platform::TComponent;
using platform::TDateTime;
using platform::TObject;
using platform::TPersistent;

class TcxCustomDataBinding : public TPersistent {
public:
    // CreateForComponents(owner, data component): the owner that holds the binding and the
    // component with the data.
    using TClass = platform::TClassWithCreate<TPersistent::TClass,
                                              std::unique_ptr<TcxCustomDataBinding>(TComponent*, TComponent*)>;
    PLATFORM_CLASS(TcxCustomDataBinding, TPersistent)

public:
    TcxCustomDataBinding(TComponent* owner, TComponent* dataComponent);

    TPersistent* GetOwner() const override { return m_owner; }
    TComponent* Owner() const { return m_owner; }
    TComponent* DataComponent() const { return m_dataComponent; }
    TObject* VisualControl() const { return m_visualControl; }
    void SetVisualControl(TObject* control) { m_visualControl = control; }

    virtual void SignalDataChange();
    virtual void SignalDataSetChange();
    virtual bool IsModified() const { return false; }
    virtual bool IsReadOnly() const { return m_readOnly; }
    // Stores the flag; a change is signalled as a data-set change.
    virtual void AssignReadOnly(bool value);
    virtual void SignalUpdateData();
    virtual void NotifyControlChanged() {}
    virtual bool CanModify() const { return !IsReadOnly(); }
    virtual bool HandleExecuteAction(TObject* action) { return false; }
    virtual platform::Variant ReadStoredValue() const;
    virtual bool IsEffectivelyReadOnly() const { return IsReadOnly(); }
    virtual bool IsSourceActive() const { return true; }
    virtual bool IsStorageMode() const { return false; }
    virtual void ResetBinding() {}
    virtual bool BeginEditMode() { return CanModify(); }
    virtual void WriteStoredValue() {}
    virtual bool HandleUpdateAction(TObject* action) { return false; }
    // Called by the owner when it loses the focus.
    virtual void ApplyPendingData() {}

    // The owner's handlers.
    std::function<void()> OnDataChange;
    std::function<void()> OnDataSetChange;
    std::function<void()> OnUpdateData;

private:
    TComponent* m_owner;
    TComponent* m_dataComponent;
    TObject* m_visualControl = nullptr;
    bool m_readOnly = false;
};

// Assignment from another collection reuses the items at the same indices, adds the missing
// ones and deletes the surplus from the last, all in one update bracket.
class TcxCollection : public platform::TCollection {
    PLATFORM_CLASS(TcxCollection, platform::TCollection)
public:
    using platform::TCollection::TCollection;
    void Assign(const TPersistent* source) override;
};

// Every character of the text as a literal of a number or date format: runs without "'" in single
// quotes, a "'" itself in double quotes.
QString QuotedLiteral(const QString& text);
// A number format for money: grouped digits with the given decimals and the currency symbol,
// quoted whole, placed by the currency format (0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"; other values and
// an empty symbol leave the number alone).
QString BuildCurrencyFormat(const QString& currencyString, int currencyFormat, int currencyDecimals);
// The same from the platform's format settings.
QString BuildCurrencyFormat();

// The whole days, truncated toward zero, and the fraction.
TDateTime TruncDatePart(TDateTime value);
TDateTime TimeFraction(TDateTime value);
// The weekday of the date, 1 = Sunday ... 7 = Saturday. The day of a date before 1899-12-30 is its
// integer part truncated toward zero (the time is the fraction's magnitude), never the floor.
int DayOfWeekOf(TDateTime date);
// The first day of the week holding the date; firstDay 0 = Sunday ... 6 = Saturday.
TDateTime WeekStartDate(TDateTime date, int firstDay);
// The same with the library's first day of the week (StartOfWeekDay).
TDateTime WeekStartDate(TDateTime date);

// Case-insensitive (both sides upper-cased): equal texts; or, with prefix allowed and a non-empty
// pattern, a text that begins with the pattern.
bool SameTextOrPrefix(const QString& text, const QString& pattern, bool prefixAllowed);

}  // namespace cx
