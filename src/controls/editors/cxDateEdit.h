// The date edit: a masked drop-down editor whose popup is a calendar. It keeps a date-time (or
// Null), reads typed text through its properties (smart input included), takes a chosen day back
// from the calendar, and lets a date-only editor keep the time of day its value had.
#pragma once

#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxFilterControlUtils.h"
#include "controls/edit/cxPopupEdit.h"
#include "controls/editors/cxCalendar.h"
#include "controls/editors/cxDateEditProperties.h"

#include "platform/UnitInit.h"

#include <memory>

namespace cx {

// The date edit's popup. The calendar takes its own keys (Escape cancels, or first closes its
// month list); from the popup's other controls the closing keys go on to the calendar, so that
// they close the popup as the calendar would.
class TcxDateEditPopupWindow : public TcxPopupEditPopupWindow {
    PLATFORM_CLASS(TcxDateEditPopupWindow, TcxPopupEditPopupWindow)
public:
    using TcxPopupEditPopupWindow::TcxPopupEditPopupWindow;
    // Escape from a push button, or from a time edit not changed since it took the focus (a
    // changed one takes Escape back first); Enter from the time edit (it chooses, as the
    // calendar's OK does); Alt+Up and Alt+Down; F4 without Alt.
    virtual bool ForwardsKeyToCalendar(std::uint16_t key, TShiftState shift) const;

protected:
    void KeyDown(std::uint16_t& key, TShiftState shift) override;

private:
    TcxPopupCalendar* Calendar() const;
};

class TcxCustomDateEdit : public TcxCustomPopupEdit {
    PLATFORM_CLASS(TcxCustomDateEdit, TcxCustomPopupEdit)
public:
    ~TcxCustomDateEdit() override;
    TcxCustomEditPropertiesClass PropertiesClass() const override
    {
        return TcxCustomDateEditProperties::StaticClass();
    }
    TcxCustomDateEditProperties& DateProperties() const
    {
        return static_cast<TcxCustomDateEditProperties&>(EffectiveProperties());
    }

    // NullDate for an empty editor or a value that holds no date.
    TDateTime Date() const { return ReadDate(); }
    void SetDate(TDateTime date) { WriteDate(date); }
    // A non-empty date outside the bounds in force goes to the nearer bound, as a date set by the
    // program does.
    void EnforceDateRange();
    // The date the last drop-down opened with; NullDate for an empty editor.
    TDateTime DropDownDate() const { return m_dropDownDate; }
    // The time of day a date-only editor with SaveTime puts on a day typed or chosen without one.
    TDateTime RememberedTime() const { return m_rememberedTime; }
    // Made on the first drop-down.
    TcxPopupCalendar* Calendar() const { return m_calendar.get(); }

    // ---- virtual operations
    virtual void CreateCalendar();
    // The calendar's chosen date becomes the value (NullDate from its Clear button: Null).
    virtual void AcceptCalendarDate(platform::TObject* sender);
    virtual TDateTime ReadDate() const;
    // The text a date shows with while editing.
    virtual void DateToDisplayValue(Variant& value, TDateTime date);
    // Null for NullDate; a date outside the bounds in force becomes the nearer bound. A date an
    // editor cannot hold (before 1 Jan 100, after 31 Dec 9999) is refused with the date error.
    virtual void WriteDate(TDateTime date);
    TDateTime DateClampedToBounds(TDateTime date) const;
    // A time part of a masked date-time is typed as a time editor's part is.
    bool AcceptsCharAt(QChar& ch, int position) override;

    bool CanDropDown() const override { return true; }
    std::unique_ptr<TcxCustomEditPopupWindow> CreatePopupWindow() override;
    void DropDown() override;
    void ConfigurePopupWindow() override;
    void PopupWindowShown() override;

protected:
    using TcxCustomPopupEdit::TcxCustomPopupEdit;
    // The date is stored, not its text in the writer's date order.
    bool StoresText() const override { return false; }

    void ResetToClearedValue() override { WriteDate(NullDate); }
    // New bounds bring a date the user is not editing into them.
    void HandlePropertiesChange(TcxCustomEditProperties* properties) override;
    Variant PendingEditValue() const override;
    void StoreEditValue(const Variant& value, bool notify) override;
    void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool focused) override;
    // A stored text that holds no date is shown as it is (never as today or as empty).
    void SyncDisplayFromEditValue() override;

private:
    // The value a text stands for: Null when it holds no date; a date-only editor with SaveTime
    // puts the remembered time on a day without one. Typed text may also be a word such as
    // "today" or an offset ("+3"); a stored text may not.
    Variant DateValueOfText(const QString& text, bool typed) const;
    // While the user is changing the text, the date typed so far; else the value's.
    TDateTime DateForPopup() const;
    void RememberTimePart(const Variant& value);

    std::unique_ptr<TcxPopupCalendar> m_calendar;
    TDateTime m_dropDownDate = NullDate;
    TDateTime m_rememberedTime = 0;
};

class TcxDateEdit : public TcxCustomDateEdit {
    PLATFORM_CLASS(TcxDateEdit, TcxCustomDateEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxDateEditProperties::StaticClass(); }
    TcxDateEditProperties& Properties() const
    {
        return static_cast<TcxDateEditProperties&>(TcxCustomEdit::Properties());
    }

protected:
    using TcxCustomDateEdit::TcxCustomDateEdit;
};

// A date edit as a filter field: the comparison operators and the date ranges, typed through the
// regular-expression mask, cleared or set to today by its buttons, an unreadable entry empty.
class TcxFilterDateEditHelper : public TcxFilterDropDownEditHelper {
public:
    class TClass : public TcxFilterDropDownEditHelper::TClass {
    public:
        using TcxFilterDropDownEditHelper::TClass::TClass;
        const platform::TObject::TClass* EditClassForFilter() const override;
        void FilterOperatorSet(TcxValueTypeClass valueType, const TcxCustomEditProperties* properties,
                               TcxFilterOperators& operators, bool extended) const override;
        void SetUpFilterProperties(TcxCustomEditProperties& properties, const TcxCustomEditProperties& source,
                                   bool keepButtons) const override;
    };
    PLATFORM_CLASS(TcxFilterDateEditHelper, TcxFilterDropDownEditHelper)
};

// Start-up registers the date edit's properties with the editors' registry and its filter helper.
platform::TUnitInitialization cxDateEditUnit();

}  // namespace cx
