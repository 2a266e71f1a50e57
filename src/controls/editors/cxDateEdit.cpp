/*
 * Implements a date editor with a popup calendar. Text is turned into date values by the
 * properties' conversion, with a smart parse for typed text. For the ckDate kind with SaveTime,
 * the time of day of the last stored value is kept in m_rememberedTime and merged into new dates,
 * and every written date is clamped to MinDate/MaxDate. The calendar is created on the first
 * drop-down, configured on every opening from the date typed or stored, and reports the chosen day
 * through AcceptCalendarDate. The popup window decides which keys reach the calendar. A filter
 * helper and a unit registration complete the editor.
 */
#include "controls/editors/cxDateEdit.h"

#include "controls/editors/cxButtons.h"
#include "controls/editors/cxSpinEdit.h"
#include "controls/editors/cxTimeEdit.h"

#include "controls/data/cxDateUtils.h"
#include "controls/data/cxFormats.h"
#include "controls/data/cxVariants.h"
#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxFilterControlUtils.h"
#include "platform/DateUtils.h"

#include <QApplication>
#include <QScopeGuard>

#include <cmath>

namespace cx {

using namespace platform;

namespace {

// Shift states are masked to these three keys, so tests such as "Alt only" ignore the other flags.
constexpr TShiftState kModifierKeys = ssShift | ssAlt | ssCtrl;

// A number counts as a date because TDateTime is a double of days.
bool HoldsDateOrNumber(const Variant& v) { return v.VarType() == varDate || VarIsNumeric(v); }

// A day with the time of day of `time` added, away from the epoch for days before it.
TDateTime DayWithTimeOf(TDateTime day, TDateTime time)
{
    // The time part is applied on the side away from zero. For example, day 45000.7 with time 0.25
    // gives 45000.25, and day -1.25 with time 0.5 gives -1 - 0.5 = -1.5.
    const TDateTime whole = std::trunc(day);
    const TDateTime fraction = std::fabs(TimePartOf(time));
    return whole + (whole < 0 ? -fraction : fraction);
}

// The nearest control of class T holding the focus widget, or none.
template <class T>
T* FocusedControlOf()
{
    // The search walks up from the focused widget through its parents, so a focused child of a
    // time edit or button still finds that control.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* control = dynamic_cast<T*>(w)) return control;
    return nullptr;
}

}  // namespace

// ---- the popup window -----------------------------------------------------------------------

TcxPopupCalendar* TcxDateEditPopupWindow::Calendar() const
{
    // The calendar belongs to the owner editor, so a popup whose owner is no date edit has none.
    auto* edit = dynamic_cast<TcxCustomDateEdit*>(OwnerEdit());
    return edit ? edit->Calendar() : nullptr;
}

bool TcxDateEditPopupWindow::ForwardsKeyToCalendar(std::uint16_t key, TShiftState shift) const
{
    // Only Shift, Alt and Ctrl are compared. With Up and Down, Alt together with Shift is
    // therefore not forwarded.
    const TShiftState modifiers = shift & kModifierKeys;
    switch (key) {
    case VK_ESCAPE: {
        if (FocusedControlOf<TcxButton>()) return true;
        const TcxCustomTimeEdit* time = FocusedControlOf<TcxCustomTimeEdit>();
        // A time edit keeps Escape while it has unsaved changes, so it can revert them first.
        return time && !time->ModifiedAfterEnter();
    }
    case VK_RETURN: return FocusedControlOf<TcxCustomTimeEdit>() != nullptr;  // as the OK button takes it
    case VK_UP:
    case VK_DOWN: return modifiers == ssAlt;
    // This key is forwarded unless Alt is held.
    case VK_F1 + 3: return !(modifiers & ssAlt);
    default: return false;
    }
}

void TcxDateEditPopupWindow::KeyDown(std::uint16_t& key, TShiftState shift)
{
    TcxPopupCalendar* calendar = Calendar();
    // The calendar's own keys reach it unseen: Escape there cancels, or closes only its list.
    if (calendar && QApplication::focusWidget() == calendar) return;
    if (calendar && ForwardsKeyToCalendar(key, shift)) {
        calendar->TakePopupKey(key, shift);
        // Setting key to 0 marks the key as consumed, so nothing after this handles it again.
        key = 0;
        return;
    }
    // A changed time edit takes Escape back first.
    if (key == VK_ESCAPE && FocusedControlOf<TcxCustomTimeEdit>()) return;
    // Only keys that were neither forwarded nor kept by a time edit reach the base popup handling.
    TcxPopupEditPopupWindow::KeyDown(key, shift);
}

TcxCustomEditClass TcxCustomDateEditProperties::TClass::EditClass() const { return TcxCustomDateEdit::StaticClass(); }
TcxCustomEditClass TcxDateEditProperties::TClass::EditClass() const { return TcxDateEdit::StaticClass(); }

TcxCustomDateEdit::~TcxCustomDateEdit()
{
    // The calendar goes first: nothing it calls back may reach an editor half torn down.
    if (m_calendar) {
        // Clearing the four callbacks that capture this editor stops a calendar that outlives it
        // from calling into a destroyed object.
        m_calendar->DateChosenHandler = nullptr;
        m_calendar->HidePopupHandler = nullptr;
        m_calendar->EditorDate = nullptr;
        m_calendar->TabKeyHandler = nullptr;
    }
}

// ---- the value ------------------------------------------------------------------------------

Variant TcxCustomDateEdit::DateValueOfText(const QString& text, bool typed) const
{
    const TcxCustomDateEditProperties& p = DateProperties();
    Variant value;
    // The properties' conversion is tried first. The smart parse runs only for typed text, so
    // stored strings are read strictly.
    p.TextToDateValue(text, value);
    TDateTime smart = NullDate;
    if (value.IsNull() && typed && TryParseDateText(text, smart)) value = Variant::FromDateTime(smart);
    if (value.IsNull()) return value;
    // Neither reading above yields the null date, so a value here is a real date.
    const TDateTime date = value.ToDouble();
    // Only the ckDate kind with SaveTime merges in the remembered time; other kinds return the
    // date as parsed.
    if (p.Kind() == ckDate && p.SaveTime())
        return Variant::FromDateTime(DateWithRememberedTime(date, m_rememberedTime, true));
    return Variant::FromDateTime(date);
}

TDateTime TcxCustomDateEdit::ReadDate() const
{
    const Variant& value = ReadEditValue();
    // Null or Empty reads as NullDate. Any variant that is not a date, number or string also reads
    // as NullDate.
    if (value.IsNull() || value.IsEmpty()) return NullDate;
    if (HoldsDateOrNumber(value)) return value.ToDouble();
    if (!VarIsStr(value)) return NullDate;
    // Stored text is read without the smart parse, because typed is false.
    const Variant date = DateValueOfText(value.ToString(), false);
    return date.IsNull() ? NullDate : date.ToDouble();
}

void TcxCustomDateEdit::WriteDate(TDateTime date)
{
    // NullDate clears the editor to Null rather than storing the sentinel number.
    if (date == NullDate) {
        ChangeEditValue(Variant::Null());
        return;
    }
    // Dates that cannot be edited raise the localized date error before anything is stored.
    if (!IsEditableDate(date)) throw EcxEditError(LoadLocalizedString(cxSDateError).toStdString());
    const TcxCustomDateEditProperties& p = DateProperties();
    // The date is clamped before the remembered time is added, so that time can carry a clamped
    // day slightly past MaxDate.
    date = DateClampedToBounds(date);
    if (p.Kind() == ckDate) date = DateWithRememberedTime(date, m_rememberedTime, p.SaveTime());
    ChangeEditValue(Variant::FromDateTime(date));
}

TDateTime TcxCustomDateEdit::DateClampedToBounds(TDateTime date) const
{
    const TcxCustomDateEditProperties& p = DateProperties();
    // Bound 0 is the minimum and bound 1 the maximum, and the minimum is checked first. For
    // example, with MinDate 10 set, 5 becomes 10.
    if (p.IsValueBoundSet(0) && p.MinDate() > date) return p.MinDate();
    if (p.IsValueBoundSet(1) && date > p.MaxDate()) return p.MaxDate();
    return date;
}

void TcxCustomDateEdit::EnforceDateRange()
{
    const TDateTime date = Date();
    // Only a date outside the range is written back, and WriteDate clamps it on the way.
    if (date != NullDate && DateProperties().IsDateOutOfRange(date)) WriteDate(date);
}

void TcxCustomDateEdit::HandlePropertiesChange(TcxCustomEditProperties* properties)
{
    TcxCustomPopupEdit::HandlePropertiesChange(properties);
    // The base runs first, so the new bounds are in force. The range is not enforced while the
    // user has changed the focused text, so their typing is not replaced.
    if (!(EditFocused() && ModifiedAfterEnter())) EnforceDateRange();
}

bool TcxCustomDateEdit::AcceptsCharAt(QChar& ch, int position)
{
    TcxDateEditTimePart timePart;
    // Positions outside a time part, or an editor without an inner text edit, accept any
    // character.
    if (!InnerTextEdit() || !DateProperties().TimePartAt(position, timePart)) return true;
    TcxTimePartInfo part;
    part.Kind = timePart.Kind;
    part.Start = timePart.Start;
    part.Length = timePart.Length;
    part.DesignatorStyle = static_cast<TcxTimeDesignatorStyle>(timePart.TimeSuffixKind);
    part.Is24Hour = timePart.NoTimeSuffix;
    // The adapter lets the shared time-part logic change the shown text through ShowDisplayValue.
    TcxTextEditTimePartText text(*this, [this](const QString& shown) { ShowDisplayValue(Variant(shown)); });
    return AcceptsTimePartChar(text, ch, position, part);
}

void TcxCustomDateEdit::RememberTimePart(const Variant& value)
{
    // The reset comes first, so every early return below leaves no time remembered.
    m_rememberedTime = 0;
    if (!DateProperties().SaveTime()) return;
    TDateTime date = NullDate;
    if (HoldsDateOrNumber(value)) {
        date = value.ToDouble();
    } else if (VarIsStr(value)) {
        // A string that cannot be read as a date and time returns with no time remembered.
        if (!TryTextToDateTime(value.ToString(), !FormatControllerInstance().UsePlatformFormats(), date)) return;
    } else {
        return;  // Null among others: a cleared editor forgets the time
    }
    // Only the size of the time part is kept, so DayWithTimeOf can apply it on either side of the
    // epoch.
    if (date != NullDate) m_rememberedTime = std::fabs(TimePartOf(date));
}

void TcxCustomDateEdit::StoreEditValue(const Variant& value, bool notify)
{
    // The time is remembered before the base store, so later writes of a bare day get it back.
    if (DateProperties().Kind() == ckDate) RememberTimePart(value);
    TcxCustomPopupEdit::StoreEditValue(value, notify);
}

void TcxCustomDateEdit::SyncDisplayFromEditValue()
{
    const Variant& value = EditValue();
    // A string edit value that the properties reject is shown as raw text rather than converted.
    if (VarIsStr(value) && !DateProperties().AcceptsEditValue(value, UsesFocusedForm())) {
        ShowDisplayValue(value);
        return;
    }
    TcxCustomPopupEdit::SyncDisplayFromEditValue();
}

Variant TcxCustomDateEdit::PendingEditValue() const
{
    if (!EditFocused()) return TcxCustomPopupEdit::PendingEditValue();
    // While focused, the typed text is read with the smart parse.
    return DateValueOfText(CurrentDisplayText(), true);
}

void TcxCustomDateEdit::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool)
{
    // The mask edit hands on what it read: a date is the value already, and its text in the
    // locale's short format may have lost the century.
    if (displayValue.VarType() == varDate) {
        editValue = displayValue;
        return;
    }
    const QString text = displayValue.IsNull() || displayValue.IsEmpty() ? QString() : displayValue.ToString();
    editValue = DateValueOfText(text, true);
}

void TcxCustomDateEdit::DateToDisplayValue(Variant& value, TDateTime date)
{
    const Variant dateValue = Variant::FromDateTime(date);
    // The value is converted with the same conversion call used for display text, with true as its
    // last argument.
    ConvertToDisplayValue(dateValue, value, true);
}

// ---- the popup ------------------------------------------------------------------------------

void TcxCustomDateEdit::CreateCalendar()
{
    // The calendar is a child of the popup window and stays hidden until it is shown as the popup
    // control.
    m_calendar = Create<TcxPopupCalendar>(PopupWindow());
    m_calendar->SetVisible(false);
    m_calendar->LookAndFeel().AttachToMaster(&Style().LookAndFeel());
    m_calendar->HidePopupHandler = [this](TObject* sender, int reason) {
        ClosePopupWithReason(sender, static_cast<TcxPopupCloseReason>(reason));
    };
    // The calendar asks the editor for its date through this callback when it needs it.
    m_calendar->EditorDate = [this] { return Date(); };
    // Tab leaves the editor as from its text, taking the selected day first when the popup's
    // value is posted on Tab; the focus is in the popup, so the editor moves it itself.
    m_calendar->TabKeyHandler = [this](std::uint16_t& key, TShiftState shift) {
        if (DropDownProperties().PostPopupValueOnTab()) m_calendar->FireDateChosen();
        HandleTabNavigation(shift);
        if (IsPopupOpen()) ClosePopup(pcrUnknown);  // not posted: nothing is taken
        key = 0;
        // Shift+Tab moves the focus backward, any other Tab forward.
        focusNextPrevChild(!(shift & ssShift));
    };
}

std::unique_ptr<TcxCustomEditPopupWindow> TcxCustomDateEdit::CreatePopupWindow()
{
    return std::make_unique<TcxDateEditPopupWindow>(this);
}

void TcxCustomDateEdit::DropDown()
{
    // The calendar is created only on the first drop-down and is then reused.
    if (!m_calendar) CreateCalendar();
    // The calendar is set as the popup control on every drop-down, before the base opens the
    // popup.
    PopupEditProperties().SetPopupControl(m_calendar.get());
    TcxCustomPopupEdit::DropDown();
}

TDateTime TcxCustomDateEdit::DateForPopup() const
{
    // Text that is typed but not yet validated takes precedence, so the popup opens on the date
    // the user sees.
    if (EditFocused() && AwaitsValidation()) {
        const Variant typed = DateValueOfText(CurrentDisplayText(), true);
        return typed.IsNull() ? NullDate : typed.ToDouble();
    }
    return Date();
}

void TcxCustomDateEdit::ConfigurePopupWindow()
{
    TcxCustomPopupEdit::ConfigurePopupWindow();
    TcxPopupCalendar& calendar = *m_calendar;
    const TcxCustomDateEditProperties& p = DateProperties();
    // SelectDate below would otherwise be reported as a choice; the handler is installed again at
    // the end of this method.
    calendar.DateChosenHandler = nullptr;  // configuring selects a date: not the user's choice
    calendar.SetColor(CurrentEditStyle().Color());
    calendar.SetFlatStyle(Style().LookAndFeel().Kind() != lfStandard);
    calendar.SetDateButtons(p.DateButtons());
    calendar.SetArrowsForYear(p.ArrowsForYear());
    calendar.SetKind(p.Kind());
    const TcxTimeFormatOfDate timeFormat = TimeFormatOfDateFormat(FormatControllerInstance().DateTimeFormatItems());
    calendar.SetTimeFormat(timeFormat.Format);
    calendar.SetUse24HourFormat(timeFormat.Use24Hour);
    calendar.SetWeekNumbers(p.WeekNumbers());
    calendar.SetYearsInMonthList(p.YearsInMonthList());
    // The opening date is kept for AcceptCalendarDate, which takes its time of day for kinds that
    // save time.
    m_dropDownDate = DateForPopup();
    // With no date, the calendar opens on the current moment.
    const TDateTime shown = m_dropDownDate == NullDate ? platform::Now() : m_dropDownDate;
    if (p.Kind() == ckDateTime) calendar.SetTime(TimePartOf(shown));
    // Only the days of MinDate..MaxDate can be chosen: the calendar opens on the nearest.
    calendar.SetDateRange(p.IsValueBoundSet(0) ? p.MinDate() : NullDate, p.IsValueBoundSet(1) ? p.MaxDate() : NullDate);
    const TDateTime day = calendar.DateClampedToRange(DatePartOf(shown));
    calendar.SetDisplayedMonth(day);
    calendar.SelectDate(day);
    calendar.Font().Assign(&CurrentEditStyle().DisplayFont());
    // The font is copied from the edit style, but its color is then set to clBtnText.
    calendar.Font().SetColor(clBtnText);
    calendar.RecalculateLayout();
    calendar.DateChosenHandler = [this](TObject* sender) { AcceptCalendarDate(sender); };
}

void TcxCustomDateEdit::PopupWindowShown()
{
    TcxCustomPopupEdit::PopupWindowShown();
    // The layout is recomputed once the window is shown.
    m_calendar->RecalculateLayout();
    m_calendar->UpdateHotRegion();
}

void TcxCustomDateEdit::AcceptCalendarDate(TObject*)
{
    // The close reason is recorded as accept before anything else, including the early returns
    // below.
    KeepCloseReason(pcrAccept);
    const TcxCustomDateEditProperties& p = DateProperties();
    TDateTime date = m_calendar->SelectedDate();
    // A cleared selection (NullDate) skips the time and the clamping and goes on to clear the
    // editor through WriteDate.
    if (date != NullDate) {
        if (p.Kind() == ckDateTime)
            date = DayWithTimeOf(date, m_calendar->Time());
        else if (p.SaveTime() && m_dropDownDate != NullDate)
            date = DayWithTimeOf(date, m_dropDownDate);
        // The time kept may carry the last day past MaxDate: what is shown is what is stored.
        date = DateClampedToBounds(date);
    }
    Variant value;
    DateToDisplayValue(value, date);
    // Choosing the date and text already shown changes nothing and starts no edit.
    if (Date() == date && CurrentDisplayText() == value.ToString()) return;
    // If editing cannot begin, nothing is written.
    if (!TryBeginEditing()) return;
    LockChangeEvents(true);
    // Change events stay locked until the guard runs, even if WriteDate throws.
    const auto unlock = qScopeGuard([this] { LockChangeEvents(false); });
    WriteDate(date);
    AssignModifiedAfterEnter(true);
    ShowDisplayValue(value);
    SelectWholeText();
}

// ---- the filter field -----------------------------------------------------------------------

const TObject::TClass* TcxFilterDateEditHelper::TClass::EditClassForFilter() const { return TcxDateEdit::StaticClass(); }

void TcxFilterDateEditHelper::TClass::FilterOperatorSet(TcxValueTypeClass, const TcxCustomEditProperties*, TcxFilterOperators& operators,
                                                         bool extended) const
{
    // The operator set comes from the shared comparison helper with this editor's selector value.
    operators = ComparisonFilterOperators(extended, 36);  // the date ranges too
}

void TcxFilterDateEditHelper::TClass::SetUpFilterProperties(TcxCustomEditProperties& properties,
                                                             const TcxCustomEditProperties& source,
                                                             bool keepButtons) const
{
    // The base drop-down setup runs first; the date settings that follow override what it copied.
    TcxFilterDropDownEditHelper::TClass::SetUpFilterProperties(properties, source, keepButtons);
    auto* date = dynamic_cast<TcxCustomDateEditProperties*>(&properties);
    if (!date) return;
    // The filter calendar offers only the Clear and Today buttons.
    date->SetDateButtons(DateButtonBit(btnClear) | DateButtonBit(btnToday));
    // Invalid filter input becomes Null, the input kind is set to regular expressions, and
    // SaveTime is on, so times typed in a condition are kept.
    date->SetDateOnError(deNull);
    date->SetInputKind(ikRegExpr);
    date->SetSaveTime(true);
}

platform::TUnitInitialization cxDateEditUnit()
{
    // Start-up and finalization act on the same pair of classes.
    return {"cxCalendar",
            [] {
                RegisterEditorUnit(TcxDateEditProperties::StaticClass(), scxSEditRepositoryDateItem,
                                   TcxFilterDateEditHelper::StaticClass());
            },
            [] { UnregisterEditorUnit(TcxDateEditProperties::StaticClass(), TcxFilterDateEditHelper::StaticClass()); }};
}

}  // namespace cx
