// The date edit: a masked drop-down editor whose popup is a calendar. It keeps a date-time (or
// Null), reads typed text through its properties (smart input included), takes a chosen day back
// from the calendar, and lets a date-only editor keep the time of day its value had.
#pragma once

#include "controls/edit/cxPopupEdit.h"
#include "controls/editors/cxCalendar.h"
#include "controls/editors/cxDateEditProperties.h"

#include "platform/UnitInit.h"

#include <memory>

namespace cx {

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
    virtual void WriteDate(TDateTime date);

    bool CanDropDown() const override { return true; }
    void DropDown() override;
    void ConfigurePopupWindow() override;
    void PopupWindowShown() override;

protected:
    using TcxCustomPopupEdit::TcxCustomPopupEdit;

    void ResetToClearedValue() override { WriteDate(NullDate); }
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

// Start-up registers the date edit's properties with the editors' registry.
platform::TUnitInitialization cxDateEditUnit();

}  // namespace cx
