// The settings of a date editor and the conversions between its edit value (a date-time, a
// date-time text or Null) and the text it shows: the calendar kind, the input kind and the edit
// mask it brings, the buttons of the drop-down calendar, the date bounds, what an unreadable entry
// becomes, and whether a date-only editor keeps the time the value had.
#pragma once

#include "controls/data/cxFormats.h"
#include "controls/edit/cxMaskEdit.h"
#include "controls/edit/cxPopupEdit.h"
#include "controls/edit/cxTextEdit.h"
#include "controls/edit/cxTextEdit_Text.h"
#include "controls/editors/cxCalendar.h"

#include <QString>

#include <cstdint>

namespace cx {

// What an entry that is no date becomes when the typed text is validated.
enum TDateOnError : std::uint8_t { deNoChange = 0, deToday = 1, deNull = 2 };
// How dates are typed: free text, the standard mask, the regular-expression mask.
enum TcxInputKind : std::uint8_t { ikStandard = 0, ikMask = 1, ikRegExpr = 2 };

// The mask a date editor types through.
enum class TcxDateEditMaskKind : std::uint8_t { None, Standard, RegExprEx };
struct TcxDateEditMask {
    TcxDateEditMaskKind Kind = TcxDateEditMaskKind::None;
    QString Text;
    bool operator==(const TcxDateEditMask&) const = default;
};

// A time part of a masked date-time text, as the time editor's character checks take it.
struct TcxDateEditTimePart {
    int Kind = 0;            // 0 hour, 1 minute, 2 second, 3 AM/PM
    int Start = 0;           // 1-based position of its first character
    int Length = 0;
    int TimeSuffixKind = 0;  // for AM/PM: 0 "A/P", 1 "AM/PM", 2 the locale's designators
    bool NoTimeSuffix = false;  // the date-time format has no AM/PM item
};

// ---- the rules, free of any properties object

// The format controller's mask for the kinds.
TcxDateEditMask DateEditMaskFor(TcxCalendarKind kind, TcxInputKind inputKind);
// Clear and Now for date-and-time, Clear and Today for dates.
TDateButtons DefaultDateButtons(TcxCalendarKind kind);
// Masks only work on the Gregorian calendar: any other locale calendar types free text.
TcxInputKind EffectiveInputKind(bool assigned, TcxInputKind assignedValue, TcxCalendarKind kind);
// Whether the text of a date shows its time.
bool ShowsTimePartFor(TcxCalendarKind kind, TcxInputKind inputKind, bool showTime, bool forEditing, TDateTime date);
// A zero date is no bound; with both set, they apply when the maximum is not earlier than the minimum.
TcxValueBounds DateBoundsInForce(TDateTime minDate, TDateTime maxDate);
// What an unreadable typed entry becomes: false when it stays an error (deNoChange); else `date`
// is now (date-and-time) or today, or NullDate for deNull.
bool ApplyDateOnError(TDateOnError rule, TcxCalendarKind kind, TDateTime& date);
// A date-only value keeps the remembered time of day when SaveTime is on; a value with a time of its
// own keeps it.
// Whether a date lies between 1 Jan 100 and the end of 31 Dec 9999, the dates an editor holds.
bool IsEditableDate(TDateTime date);

TDateTime DateWithRememberedTime(TDateTime date, TDateTime rememberedTime, bool saveTime);

// The time edit's format that fits a date-and-time format: seconds, else minutes, else hours decide
// how far it goes (none at all: hours, minutes and seconds); a 24-hour hour item keeps the 24-hour clock.
struct TcxTimeFormatOfDate {
    TcxTimeEditTimeFormat Format = TcxTimeEditTimeFormat::tfHourMinSec;
    bool Use24Hour = true;
    bool operator==(const TcxTimeFormatOfDate&) const = default;
};
TcxTimeFormatOfDate TimeFormatOfDateFormat(const TcxDateTimeFormatInfo& info);

// Which of the settings with computed defaults were set: DateButtons and InputKind; MinDate and
// MaxDate are the minimum and maximum flags under the editor's names.
class TcxDateEditPropertiesValues : public TcxTextEditPropertiesValues {
    PLATFORM_CLASS(TcxDateEditPropertiesValues, TcxTextEditPropertiesValues)
public:
    using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
    bool DateButtons() const { return m_dateButtons; }
    void SetDateButtons(bool value);
    bool InputKind() const { return m_inputKind; }
    void SetInputKind(bool value);
    bool MaxDate() const { return MaxValue(); }
    void SetMaxDate(bool value) { SetMaxValue(value); }
    bool MinDate() const { return MinValue(); }
    void SetMinDate(bool value) { SetMinValue(value); }
    void Assign(const platform::TPersistent* source) override;
    void ClearAssignedValues() override;

private:
    void SetOwnFlag(bool& flag, bool value);
    bool m_dateButtons = false;
    bool m_inputKind = false;
};

// Types through the mask of its kinds: every change sets the mask kind and mask from DateMask().
class TcxCustomDateEditProperties : public TcxCustomPopupEditProperties {
public:
    class TClass : public TcxCustomPopupEditProperties::TClass {
    public:
        using TcxCustomPopupEditProperties::TClass::TClass;
        TcxCustomEditPropertiesValuesClass AssignedValuesClass() const override;
        TcxCustomEditClass EditClass() const override;
    };
    PLATFORM_CLASS(TcxCustomDateEditProperties, TcxCustomPopupEditProperties)

public:
    explicit TcxCustomDateEditProperties(platform::TPersistent* owner);

    bool ArrowsForYear() const { return m_arrowsForYear; }
    void SetArrowsForYear(bool value);
    // Unassigned: DefaultDateButtons of the kind.
    TDateButtons DateButtons() const;
    void SetDateButtons(TDateButtons value);
    TDateOnError DateOnError() const { return m_dateOnError; }
    void SetDateOnError(TDateOnError value);
    // ikStandard on a non-Gregorian locale calendar; else the assigned kind, or the kind's default.
    TcxInputKind InputKind() const;
    void SetInputKind(TcxInputKind value);
    TcxCalendarKind Kind() const { return m_kind; }
    void SetKind(TcxCalendarKind value);
    bool SaveTime() const { return m_saveTime; }
    void SetSaveTime(bool value);
    bool ShowTime() const { return m_showTime; }
    void SetShowTime(bool value);
    bool WeekNumbers() const { return m_weekNumbers; }
    void SetWeekNumbers(bool value);
    bool YearsInMonthList() const { return m_yearsInMonthList; }
    void SetYearsInMonthList(bool value);
    TcxDateEditPropertiesValues& DateAssignedValues() const;

    // 0 is no bound. A maximum earlier than the minimum raises EcxEditError and changes nothing;
    // SetDateRange moves both at once.
    TDateTime MinDate() const { return MinValue(); }
    void SetMinDate(TDateTime value);
    TDateTime MaxDate() const { return MaxValue(); }
    void SetMaxDate(TDateTime value);
    void SetDateRange(TDateTime minDate, TDateTime maxDate);
    // 0 the minimum, 1 the maximum.
    bool IsValueBoundSet(int bound) const;
    bool IsValueRangeSet() const { return DateBoundsInForce(MinDate(), MaxDate()).Any(); }
    bool IsDateOutOfRange(TDateTime date) const;

    // ---- the texts
    TcxDateEditMask DateMask() const { return DateEditMaskFor(m_kind, InputKind()); }
    // The text of an empty value under DateMask().
    QString EmptyDateMaskText() const;
    // The empty text; while editing an empty masked date-time shows a zero time.
    QString EmptyDateText(bool forEditing) const;
    // The date of a text, Null when it holds none. Never applies DateOnError: that is for typed
    // entries only, at validation.
    void TextToDateValue(const QString& text, Variant& value) const;
    bool ShowsTimePart(bool forEditing, TDateTime date) const;
    QString DateEditText(TDateTime date) const;
    // The time part at a 1-based position of the masked date-time text: only for date and time
    // typed through the locale's standard mask.
    bool TimePartAt(int position, TcxDateEditTimePart& part) const;
    // The blank of a masked position: "0" in an hour, minute or second, the character 0 in an
    // AM/PM part, a space elsewhere; an empty date-time shows a zero time.
    QChar TimePartBlankChar(int position) const;

    // Checks a typed text: the date it means (DateOnError applied), or an error. An empty text is
    // a cleared date: `cleared` set, no error.
    struct TypedDate {
        bool Error = false;
        bool Cleared = false;
        bool OutOfRange = false;
        TDateTime Date = NullDate;
    };
    TypedDate ReadTypedDate(const QString& text) const;

    // ---- overrides
    bool SupportsValueRange() const override { return true; }
    bool PublishesValueRange() const override { return true; }
    unsigned DisplayFormatFlags() const override { return 3; }
    // Unfocused, a display format of the bound data wins over the editor's own.
    bool FormatsDisplayValue(bool focused) const override { return UsesFieldDisplayFormat(focused); }
    bool AcceptsEditValue(const Variant& value, bool focused) const override;
    void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool focused) const override;
    bool ValidateEditText(QString& text) const override;
    void ValidateDisplayValue(Variant& displayValue, QString& errorText, TcxCustomEdit* edit, bool& error) override;
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;
    std::optional<std::int64_t> RedeclaredDefault(std::string_view name) const override;
    // The standard mask types through the date mode (zero blanks in the time).
    std::unique_ptr<TcxMaskEditCustomMode> CreateMode(TcxEditMaskKind kind, IcxMaskEditPort* edit) const override;
    // The mask follows the kind, the input kind and the locale's date and time formats.
    bool DerivesEditMask() const override { return true; }

protected:
    void PropagateChange() override;

private:
    // The mask kind and mask of the base follow DateMask(), without a change notice of their own.
    void UpdateEditMask();
    void CheckDateRange(TDateTime minDate, TDateTime maxDate) const;
    bool m_arrowsForYear = true;
    TDateButtons m_dateButtons = 0;
    TDateOnError m_dateOnError = deNoChange;
    TcxInputKind m_inputKind = ikStandard;
    TcxCalendarKind m_kind = ckDate;
    bool m_saveTime = true;
    bool m_showTime = true;
    bool m_weekNumbers = false;
    bool m_yearsInMonthList = true;
};

// The standard-mask mode of a date editor: a position of the time emptied by the user shows a zero,
// an AM/PM position keeps its character.
class TcxDateEditMaskStandardMode : public TcxMaskEditStandardMode {
public:
    TcxDateEditMaskStandardMode(IcxMaskEditPort* edit, const TcxCustomDateEditProperties* properties)
        : TcxMaskEditStandardMode(edit, properties), m_properties(properties)
    {
    }
    // `index` counts from 0, the properties' positions from 1.
    QChar BlankCharacter(int index) const override;

private:
    const TcxCustomDateEditProperties* m_properties;
};

class TcxDateEditProperties : public TcxCustomDateEditProperties {
public:
    class TClass : public TcxCustomDateEditProperties::TClass {
    public:
        using TcxCustomDateEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
    };
    PLATFORM_CLASS(TcxDateEditProperties, TcxCustomDateEditProperties)
public:
    using TcxCustomDateEditProperties::TcxCustomDateEditProperties;
};

}  // namespace cx
