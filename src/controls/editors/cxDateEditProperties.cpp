/*
 * Decides how a date edit's text is masked, read and shown, and keeps its settings. Free rules
 * choose the mask, the default buttons, the input kind, when the time part shows, which bounds are
 * in force and what a failed entry becomes. TcxDateEditPropertiesValues flags which settings with
 * computed defaults (buttons, input kind) were set explicitly. TcxCustomDateEditProperties keeps
 * the settings and rebuilds its mask whenever a change propagates. It turns typed text into a date
 * through ReadTypedDate before ValidateDisplayValue, and turns a stored value into display text.
 * Setters work inside LockChanges/UnlockChanges batches, so one edit signals one change.
 */
#include "controls/editors/cxDateEditProperties.h"
#include "controls/editors/cxEditorsSettings.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/core/cxContainer.h"
#include "controls/data/cxFormats.h"
#include "controls/data/cxVariants.h"
#include "platform/DateUtils.h"
#include "platform/SysUtils.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace cx {

using namespace platform;

namespace {

// Only a date variant or a numeric one counts; a string holding a date does not.
bool IsDateOrNumber(const Variant& v) { return v.VarType() == varDate || VarIsNumeric(v); }

// A NullDate carried as a date or a number; a string is never taken as NullDate here.
bool IsNullDateValue(const Variant& v) { return IsDateOrNumber(v) && v.ToDouble() == NullDate; }

}  // namespace

// ---- rules ----------------------------------------------------------------------------------

TcxDateEditMask DateEditMaskFor(TcxCalendarKind kind, TcxInputKind inputKind)
{
    // Masked input picks the standard mask and regular-expression input picks the regex mask, each
    // with its date-time variant for ckDateTime.
    const TcxFormatController& formats = FormatControllerInstance();
    const bool withTime = kind == ckDateTime;
    switch (inputKind) {
    case ikMask:
        return {TcxDateEditMaskKind::Standard,
                withTime ? formats.DateTimeStandardMask() : formats.DateStandardMask()};
    case ikRegExpr:
        return {TcxDateEditMaskKind::RegExprEx,
                withTime ? formats.DateTimeRegExprMask() : formats.DateRegExprMask()};
    // Standard input falls through to a value-initialised mask, which UpdateEditMask and
    // EmptyDateMaskText tell apart by its kind.
    case ikStandard: break;
    }
    return {};
}

TDateButtons DefaultDateButtons(TcxCalendarKind kind)
{
    // Clear plus Now for a date-time editor, or Clear plus Today for a date editor.
    return DateButtonBit(btnClear) | DateButtonBit(kind == ckDateTime ? btnNow : btnToday);
}

TcxInputKind EffectiveInputKind(bool assigned, TcxInputKind assignedValue, TcxCalendarKind kind)
{
    // A locale calendar that is not Gregorian forces standard input, overriding even an assigned
    // kind.
    if (!CalendarIsGregorian(&LocaleCalendarTable())) return ikStandard;
    if (assigned) return assignedValue;
    // Unassigned: ckDateTime gets ikMask and ckDate gets ikRegExpr.
    return kind == ckDateTime ? ikMask : ikRegExpr;
}

// Example: with ckDate, ShowTime on, ikRegExpr and a value at 14:30, the time shows when not
// editing but is hidden while editing. Editing a date-time with ikMask always shows it, because
// the mask has slots for it.
bool ShowsTimePartFor(TcxCalendarKind kind, TcxInputKind inputKind, bool showTime, bool forEditing, TDateTime date)
{
    if (!forEditing) return kind == ckDateTime || showTime;
    const bool hasTime = TimePartOf(date) != 0;
    if (kind == ckDateTime) return hasTime || inputKind == ikMask;
    return showTime && hasTime && inputKind == ikStandard;
}

// Zero means no bound. When both are set but inverted (max below min), both are switched off: min
// 45000 and max 44000 give {false, false}, while min 0 and max 44000 give {false, true}.
TcxValueBounds DateBoundsInForce(TDateTime minDate, TDateTime maxDate)
{
    if (minDate != 0 && maxDate != 0) {
        const bool both = maxDate >= minDate;
        return {both, both};
    }
    return {minDate != 0, maxDate != 0};
}

// Returns true only when the rule supplies a replacement. deNull supplies NullDate, which
// ReadTypedDate then treats as a cleared entry.
bool ApplyDateOnError(TDateOnError rule, TcxCalendarKind kind, TDateTime& date)
{
    switch (rule) {
    case deNoChange: return false;
    // A date-time editor takes the current moment; a date editor takes today at midnight.
    case deToday: date = kind == ckDateTime ? platform::Now() : platform::Date(); return true;
    case deNull: date = NullDate; return true;
    }
    return false;
}

TcxTimeFormatOfDate TimeFormatOfDateFormat(const TcxDateTimeFormatInfo& info)
{
    TcxTimeFormatOfDate result;
    const auto& defined = info.DefinedItems;
    // The finest time item the format defines sets the time edit's format; with no time item the
    // result keeps its default format.
    if (defined[dtikSec]) result.Format = TcxTimeEditTimeFormat::tfHourMinSec;
    else if (defined[dtikMin]) result.Format = TcxTimeEditTimeFormat::tfHourMin;
    else if (defined[dtikHour]) result.Format = TcxTimeEditTimeFormat::tfHour;
    const auto hour = std::find_if(info.Items.begin(), info.Items.end(),
                                   [](const TcxDateTimeFormatItem& item) { return item.Kind == dtikHour; });
    // Without an hour item nothing asks for the 12-hour clock: the time edit keeps its 24 hours.
    if (hour != info.Items.end()) result.Use24Hour = hour->Data.startsWith(QLatin1String("24"));
    return result;
}

bool IsEditableDate(TDateTime date)
{
    // The statics are computed once. The range is half-open and ends at the start of 1 Jan 10000,
    // so any time on 31 Dec 9999 still passes.
    static const TDateTime first = EncodeDate(100, 1, 1);
    static const TDateTime afterLast = EncodeDate(9999, 12, 31) + 1;
    return date >= first && date < afterLast;
}

TDateTime DateWithRememberedTime(TDateTime date, TDateTime rememberedTime, bool saveTime)
{
    // A value that already carries a time is kept whole.
    if (TimePartOf(date) != 0) return date;
    const TDateTime day = std::trunc(date);
    if (!saveTime) return day;
    // Before day 0 the day and its time both count away from zero, so the remembered time is
    // subtracted: day -2 with 0.25 remembered gives -2.25.
    return day + (day < 0 ? -rememberedTime : rememberedTime);
}

// ---- assigned values ------------------------------------------------------------------------

void TcxDateEditPropertiesValues::SetOwnFlag(bool& flag, bool value)
{
    // An unchanged flag signals nothing; a changed one signals only when the values are attached
    // to properties.
    if (flag == value) return;
    flag = value;
    if (Properties()) Properties()->SignalChanged();
}

void TcxDateEditPropertiesValues::SetDateButtons(bool value) { SetOwnFlag(m_dateButtons, value); }
void TcxDateEditPropertiesValues::SetInputKind(bool value) { SetOwnFlag(m_inputKind, value); }

void TcxDateEditPropertiesValues::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxDateEditPropertiesValues*>(source);
    // From another class, or with no owning properties, the flags are copied straight and no
    // change is signalled.
    if (!other || !Properties()) {
        TcxTextEditPropertiesValues::Assign(source);
        if (other) {
            m_dateButtons = other->m_dateButtons;
            m_inputKind = other->m_inputKind;
        }
        return;
    }
    // The scope guard unlocks even if the base Assign throws; the flags go through their setters
    // so their changes join this one batch.
    Properties()->LockChanges();
    const auto unlock = qScopeGuard([this] { Properties()->UnlockChanges(); });
    TcxTextEditPropertiesValues::Assign(source);
    SetDateButtons(other->m_dateButtons);
    SetInputKind(other->m_inputKind);
}

// Clearing writes the flags directly, without signalling.
void TcxDateEditPropertiesValues::ClearAssignedValues()
{
    TcxTextEditPropertiesValues::ClearAssignedValues();
    m_dateButtons = false;
    m_inputKind = false;
}

// ---- properties -----------------------------------------------------------------------------

TcxCustomEditPropertiesValuesClass TcxCustomDateEditProperties::TClass::AssignedValuesClass() const
{
    // DateAssignedValues' static_cast relies on properties of this class creating values of this
    // class.
    return TcxDateEditPropertiesValues::StaticClass();
}

// UpdateEditMask runs last so the mask matches the default kind and input kind from the start.
TcxCustomDateEditProperties::TcxCustomDateEditProperties(TPersistent* owner) : TcxCustomPopupEditProperties(owner)
{
    SetCaseInsensitive(true);
    SetImmediateDropDown(false);  // typing edits the text; the calendar opens on request
    SetPopupSizeable(false);      // the calendar has one size for its font
    UpdateEditMask();
}

void TcxCustomDateEditProperties::UpdateEditMask()
{
    // The mask follows the other settings: its own change is not one more to tell.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(false); });
    const TcxDateEditMask mask = DateMask();
    // With no mask the mask kind is left as it was and only the mask text is replaced below.
    switch (mask.Kind) {
    case TcxDateEditMaskKind::Standard: SetMaskKind(TcxEditMaskKind::emkStandard); break;
    case TcxDateEditMaskKind::RegExprEx: SetMaskKind(TcxEditMaskKind::emkRegExprEx); break;
    case TcxDateEditMaskKind::None: break;
    }
    SetEditMask(mask.Text);
}

void TcxCustomDateEditProperties::PropagateChange()
{
    // The mask is rebuilt before the base passes the change on, so listeners already see the mask
    // for the new kind or input kind.
    UpdateEditMask();
    TcxCustomPopupEditProperties::PropagateChange();
}

TcxDateEditPropertiesValues& TcxCustomDateEditProperties::DateAssignedValues() const
{
    // Valid because AssignedValuesClass makes these values TcxDateEditPropertiesValues.
    return static_cast<TcxDateEditPropertiesValues&>(AssignedValues());
}

namespace {
// A setting with a computed default: storing marks it assigned, in the same change batch.
template <typename T>
void StoreAssigned(TcxCustomEditProperties& properties, TcxDateEditPropertiesValues& flags,
                   void (TcxDateEditPropertiesValues::*markAssigned)(bool), bool assigned, T& field, T value)
{
    // Skipped only when already assigned and equal. Storing a value equal to the computed default
    // still marks it assigned: SetInputKind(ikMask) on an unassigned ckDateTime editor keeps
    // ikMask after a later SetKind(ckDate).
    if (assigned && field == value) return;
    properties.LockChanges();
    const auto unlock = qScopeGuard([&properties] { properties.UnlockChanges(); });
    (flags.*markAssigned)(true);
    field = value;
    properties.SignalChanged();
}
}  // namespace

void TcxCustomDateEditProperties::SetArrowsForYear(bool value) { StoreEditorSetting(*this, m_arrowsForYear, value); }
void TcxCustomDateEditProperties::SetDateOnError(TDateOnError value) { StoreEditorSetting(*this, m_dateOnError, value); }
void TcxCustomDateEditProperties::SetKind(TcxCalendarKind value) { StoreEditorSetting(*this, m_kind, value); }
void TcxCustomDateEditProperties::SetSaveTime(bool value) { StoreEditorSetting(*this, m_saveTime, value); }
void TcxCustomDateEditProperties::SetShowTime(bool value) { StoreEditorSetting(*this, m_showTime, value); }
void TcxCustomDateEditProperties::SetWeekNumbers(bool value) { StoreEditorSetting(*this, m_weekNumbers, value); }
void TcxCustomDateEditProperties::SetYearsInMonthList(bool value) { StoreEditorSetting(*this, m_yearsInMonthList, value); }

TDateButtons TcxCustomDateEditProperties::DateButtons() const
{
    // An unassigned button set follows the current kind.
    return DateAssignedValues().DateButtons() ? m_dateButtons : DefaultDateButtons(m_kind);
}

void TcxCustomDateEditProperties::SetDateButtons(TDateButtons value)
{
    StoreAssigned(*this, DateAssignedValues(), &TcxDateEditPropertiesValues::SetDateButtons,
                  DateAssignedValues().DateButtons(), m_dateButtons, value);
}

TcxInputKind TcxCustomDateEditProperties::InputKind() const
{
    return EffectiveInputKind(DateAssignedValues().InputKind(), m_inputKind, m_kind);
}

void TcxCustomDateEditProperties::SetInputKind(TcxInputKind value)
{
    StoreAssigned(*this, DateAssignedValues(), &TcxDateEditPropertiesValues::SetInputKind,
                  DateAssignedValues().InputKind(), m_inputKind, value);
}

// Zero stands for an unset bound, so only two set bounds can conflict.
void TcxCustomDateEditProperties::CheckDateRange(TDateTime minDate, TDateTime maxDate) const
{
    // Reported when set, instead of switching both bounds off without a word.
    if (minDate != 0 && maxDate != 0 && maxDate < minDate)
        throw EcxEditError(QStringLiteral("The maximum date (%1) is earlier than the minimum date (%2)")
                               .arg(DateEditText(maxDate), DateEditText(minDate))
                               .toStdString());
}

void TcxCustomDateEditProperties::SetMinDate(TDateTime value)
{
    // The new minimum is checked against the current maximum. Moving the range 1–10 Jan to 1–10
    // Mar with SetMinDate first throws, because 10 Jan is before 1 Mar; SetDateRange checks the
    // pair together.
    CheckDateRange(value, MaxDate());
    SetMinValue(value);
}

void TcxCustomDateEditProperties::SetMaxDate(TDateTime value)
{
    CheckDateRange(MinDate(), value);
    SetMaxValue(value);
}

void TcxCustomDateEditProperties::SetDateRange(TDateTime minDate, TDateTime maxDate)
{
    CheckDateRange(minDate, maxDate);
    // Both bounds change in one batch, so the editor is told once.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    SetMinValue(minDate);
    SetMaxValue(maxDate);
}

bool TcxCustomDateEditProperties::IsValueBoundSet(int bound) const
{
    const TcxValueBounds bounds = DateBoundsInForce(MinDate(), MaxDate());
    // Bound 0 is the minimum; any other number asks about the maximum.
    return bound == 0 ? bounds.Min : bounds.Max;
}

bool TcxCustomDateEditProperties::IsDateOutOfRange(TDateTime date) const
{
    return IsOutOfBounds(date, DateBoundsInForce(MinDate(), MaxDate()), MinDate(), MaxDate());
}

QString TcxCustomDateEditProperties::EmptyDateMaskText() const
{
    const TcxDateEditMask mask = DateMask();
    if (mask.Kind == TcxDateEditMaskKind::None) return {};
    // A throwaway mode for the current mask yields its empty text; the const_cast is there because
    // the mode is created from non-const properties.
    const auto mode = CreateMaskMode(mask.Kind == TcxDateEditMaskKind::Standard ? TcxEditMaskKind::emkStandard
                                                                                : TcxEditMaskKind::emkRegExprEx,
                                     nullptr, const_cast<TcxCustomDateEditProperties*>(this));
    mode->SetMask(mask.Text);
    return mode->EmptyText();
}

QString TcxCustomDateEditProperties::EmptyDateText(bool forEditing) const
{
    QString text = EmptyDateMaskText();
    const TcxFormatController& formats = FormatControllerInstance();
    // Only editing a masked date-time with the format controller's own mask changes the empty
    // text.
    if (!forEditing || m_kind != ckDateTime || InputKind() != ikMask || formats.DateTimeStandardMaskAssigned())
        return text;
    const int n = TcxFormatController::FormatTextLength(formats.TimeFormatItems());
    QString zero;
    DateTimeToEditText(true, true, true, zero, 0);
    // The tail of the empty text, as long as the time items, is replaced by the time of a zero
    // date-time. For a 16-character empty text with a 5-character time, the result is the first 11
    // characters of the empty text followed by the last 5 of the zero text.
    if (n <= 0 || n > text.size() || n > zero.size()) return text;
    return text.left(text.size() - n) + zero.right(n);
}

void TcxCustomDateEditProperties::TextToDateValue(const QString& text, Variant& value) const
{
    value = Variant::Null();
    // Either form of the empty text, unparsable text, NullDate or a date outside the editable
    // years all leave Null.
    if (TextsEqual(text, EmptyDateMaskText(), true) || TextsEqual(text, EmptyDateText(true), true)) return;
    TDateTime date = NullDate;
    if (TryTextToDateTime(text, !FormatControllerInstance().UsePlatformFormats(), date) && date != NullDate &&
        IsEditableDate(date))
        value = Variant::FromDateTime(date);
}

bool TcxCustomDateEditProperties::ShowsTimePart(bool forEditing, TDateTime date) const
{
    return ShowsTimePartFor(m_kind, InputKind(), m_showTime, forEditing, date);
}

QString TcxCustomDateEditProperties::DateEditText(TDateTime date) const
{
    QString text;
    // Masked input gives the mask-shaped text, with the time for a date-time editor; trailing
    // blanks are trimmed below.
    DateTimeToEditText(InputKind() == ikMask, m_kind == ckDateTime, true, text, date);
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

bool TcxCustomDateEditProperties::TimePartAt(int position, TcxDateEditTimePart& part) const
{
    const TcxFormatController& formats = FormatControllerInstance();
    // Time positions exist only for masked date-time input built from the format controller's own
    // mask.
    if (m_kind != ckDateTime || InputKind() != ikMask || formats.DateTimeStandardMaskAssigned()) return false;
    const TcxDateTimeFormatInfo& info = formats.DateTimeFormatItems();
    TcxDateTimeFormatItemAt item;
    if (!TcxFormatController::FindFormatItemAt(info, position, item)) return false;
    switch (item.Kind) {
    // Parts are numbered 0 hour, 1 minute, 2 second and 3 suffix; any other item is not a time
    // part.
    case dtikHour: part.Kind = 0; break;
    case dtikMin: part.Kind = 1; break;
    case dtikSec: part.Kind = 2; break;
    case dtikTimeSuffix: part.Kind = 3; break;
    default: return false;
    }
    part.Start = item.ItemStart;
    part.Length = item.ItemLength;
    part.TimeSuffixKind = item.TimeSuffixKind;
    part.NoTimeSuffix = !info.DefinedItems[dtikTimeSuffix];
    return true;
}

QChar TcxCustomDateEditProperties::TimePartBlankChar(int position) const
{
    TcxDateEditTimePart part;
    if (!TimePartAt(position, part)) return QLatin1Char(' ');
    // Outside time parts the blank is a space; hour, minute and second positions blank to '0', and
    // the suffix to a null character.
    return part.Kind == 3 ? QChar(0) : QLatin1Char('0');
}

std::unique_ptr<TcxMaskEditCustomMode> TcxCustomDateEditProperties::CreateMode(TcxEditMaskKind kind,
                                                                               IcxMaskEditPort* edit) const
{
    // Only the standard mask gets the date-aware mode, which supplies the time-part blanks.
    if (kind == TcxEditMaskKind::emkStandard) return std::make_unique<TcxDateEditMaskStandardMode>(edit, this);
    return TcxCustomPopupEditProperties::CreateMode(kind, edit);
}

QChar TcxDateEditMaskStandardMode::BlankCharacter(int index) const
{
    TcxDateEditTimePart part;
    // The mode's index counts from 0 while TimePartAt's position counts from 1, hence the shift.
    if (!m_properties->TimePartAt(index + 1, part)) return TcxMaskEditStandardMode::BlankCharacter(index);
    return m_properties->TimePartBlankChar(index + 1);
}

bool TcxCustomDateEditProperties::AcceptsEditValue(const Variant& value, bool) const
{
    // Non-strings pass when Null, Empty, a date or a number; a string must be empty or parse to an
    // editable, non-null date.
    if (!VarIsStr(value)) return value.IsNull() || value.IsEmpty() || IsDateOrNumber(value);
    if (value.ToString().isEmpty()) return true;
    Variant date;
    TextToDateValue(value.ToString(), date);
    return !date.IsNull() && !IsNullDateValue(date);
}

void TcxCustomDateEditProperties::EditValueToDisplayValue(const Variant& editValue, Variant& displayValue,
                                                          bool focused) const
{
    // Empty, Null or NullDate values show as the empty text, in its editing form when focused.
    if (editValue.IsEmpty() || IsNullOrEmptyText(editValue) || IsNullDateValue(editValue)) {
        displayValue = Variant(EmptyDateText(focused));
        return;
    }
    TDateTime date = NullDate;
    if (VarIsStr(editValue)) {
        // A stored text is shown as the date it holds; one that holds none is reported, never
        // replaced by DateOnError's choice.
        Variant value;
        TextToDateValue(editValue.ToString(), value);
        if (value.IsNull() || IsNullDateValue(value)) throw EConvertError(LoadLocalizedString(cxSEditDateConvertError).toStdString());
        date = value.ToDouble();
    } else if (IsDateOrNumber(editValue)) {
        date = editValue.ToDouble();
    } else {
        throw EConvertError(LoadLocalizedString(cxSEditDateConvertError).toStdString());
    }
    // A time the current mode does not show is cut off before formatting.
    if (!ShowsTimePart(focused, date)) date = DatePartOf(date);
    QString text;
    // The mask-shaped and time-bearing forms apply only while focused.
    DateTimeToEditText(focused && InputKind() == ikMask, focused && m_kind == ckDateTime, true, text, date);
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    displayValue = Variant(text);
}

bool TcxCustomDateEditProperties::ValidateEditText(QString& text) const
{
    // Masked and regex input are validated by the mask; standard input accepts any text
    // TryParseDateText can read, and the parsed date is discarded.
    if (InputKind() != ikStandard) return TcxCustomPopupEditProperties::ValidateEditText(text);
    TDateTime date = NullDate;
    return TryParseDateText(text, date);
}

TcxCustomDateEditProperties::TypedDate TcxCustomDateEditProperties::ReadTypedDate(const QString& text) const
{
    TypedDate result;
    // Empty text, or the editing empty text, clears the value without error.
    if (text.isEmpty() || TextsEqual(text, EmptyDateText(true), true)) {
        result.Cleared = true;
        return result;
    }
    TDateTime date = NullDate;
    result.Error = !TryParseDateText(text, date) || date == NullDate;
    // deNoChange keeps the error, deToday replaces the entry with today or now, and deNull turns
    // it into a cleared entry further down: typed "abc" with deNull clears.
    if (result.Error && ApplyDateOnError(m_dateOnError, m_kind, date)) result.Error = false;
    if (result.Error) return result;
    // Read, but no date an editor holds (a year below 100 among them): refused, whatever DateOnError.
    if (date != NullDate && !IsEditableDate(date)) {
        result.Error = true;
        return result;
    }
    if (date == NullDate) {
        result.Cleared = true;
        return result;
    }
    result.Date = date;
    // An out-of-range date keeps its value in Date but still counts as an error.
    result.OutOfRange = IsDateOutOfRange(date);
    result.Error = result.OutOfRange;
    return result;
}

void TcxCustomDateEditProperties::ValidateDisplayValue(Variant& displayValue, QString& errorText, TcxCustomEdit* edit,
                                                       bool& error)
{
    const QString typed = displayValue.IsNull() ? QString() : displayValue.ToString();
    const TypedDate read = ReadTypedDate(typed);
    // The date error is the default message; an out-of-range entry replaces it with the bound
    // message.
    errorText = LoadLocalizedString(cxSDateError);
    error = read.Error;
    if (read.OutOfRange) InputErrorText(1, errorText);
    // A good entry is rewritten to its normalised text, or to the empty editing text, before the
    // base validation sees it.
    if (!error) displayValue = Variant(read.Cleared ? EmptyDateText(true) : DateEditText(read.Date));
    TcxCustomEditProperties::ValidateDisplayValue(displayValue, errorText, edit, error);
}

void TcxCustomDateEditProperties::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxCustomDateEditProperties*>(source);
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    // The base settings are assigned first, inside the same batch as the date settings.
    TcxCustomPopupEditProperties::Assign(source);
    if (!other) return;
    m_arrowsForYear = other->m_arrowsForYear;
    // Each flag is reset and then set only when the source assigned it, so an unassigned source
    // leaves this editor following its own kind.
    DateAssignedValues().SetDateButtons(false);
    if (other->DateAssignedValues().DateButtons()) SetDateButtons(other->m_dateButtons);
    m_dateOnError = other->m_dateOnError;
    DateAssignedValues().SetInputKind(false);
    if (other->DateAssignedValues().InputKind()) SetInputKind(other->m_inputKind);
    m_kind = other->m_kind;
    m_saveTime = other->m_saveTime;
    m_showTime = other->m_showTime;
    m_weekNumbers = other->m_weekNumbers;
    m_yearsInMonthList = other->m_yearsInMonthList;
    SignalChanged();
}


std::optional<std::int64_t> TcxCustomDateEditProperties::RedeclaredDefault(std::string_view name) const
{
    // These two defaults are redeclared as 0 (false), matching the constructor; other names defer
    // to the base.
    static constexpr TcxRedeclaredDefault kDefaults[] = {{"ImmediateDropDown", 0}, {"PopupSizeable", 0}};
    if (const auto value = FindRedeclaredDefault(kDefaults, name)) return value;
    return TcxCustomPopupEditProperties::RedeclaredDefault(name);
}

void TcxCustomDateEditProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomDateEditProperties;
    TcxCustomPopupEditProperties::DefineProperties(filer);
    // The kind first: the defaults of the buttons and the input follow it.
    TcxStoredSettings<P>(filer, *this)
        .AddEnum("Kind", &P::Kind, &P::SetKind, ckDate, ckDateTime)
        .Add("ArrowsForYear", &P::ArrowsForYear, &P::SetArrowsForYear, true)
        .AddEnum("DateOnError", &P::DateOnError, &P::SetDateOnError, deNoChange, deNull)
        .Add("SaveTime", &P::SaveTime, &P::SetSaveTime, true)
        .Add("ShowTime", &P::ShowTime, &P::SetShowTime, true)
        .Add("WeekNumbers", &P::WeekNumbers, &P::SetWeekNumbers, false)
        .Add("YearsInMonthList", &P::YearsInMonthList, &P::SetYearsInMonthList, true);
    const TcxDateEditPropertiesValues& assigned = DateAssignedValues();
    // DateButtons is stored only when assigned; a read value is clamped to 0..255 before it
    // becomes a button set.
    DefineInteger(filer, "DateButtons", DateButtons(), assigned.DateButtons(),
                  [this](int v) { SetDateButtons(TDateButtons(std::clamp(v, 0, 255))); });
    // Stored when assigned: the unassigned input kind follows the calendar kind.
    DefineEnum<TcxInputKind>(filer, "InputKind", m_inputKind, assigned.InputKind(), ikRegExpr,
                             [this](const TcxInputKind& v) { SetInputKind(v); });
}

}  // namespace cx
