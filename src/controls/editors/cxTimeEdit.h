// The time edit: a spin editor over a fixed masked template of a time of day ("hh:nn:ss", shorter
// forms, and in the 12-hour form the locale's AM/PM designator). Typed digits are checked per part
// and corrected on the spot; the step buttons, Up/Down and Page Up/Page Down step the part under
// the caret (hours, minutes, seconds, or the designator, which toggles AM and PM). Its edit value
// is a date-time whose date comes from the last value stored into it: typing and stepping change
// the time of day only, counted away from zero for a date before the epoch.
//
// A stored text that is no time is shown as it is and refused by validation once edited; it is
// never replaced by the current time.
#pragma once

#include "controls/editors/cxSpinEdit.h"
#include "controls/editors/cxTimeEditFormat.h"

#include "platform/UnitInit.h"

#include <functional>

namespace cx {

// The designator pair a character check compares with.
enum class TcxTimeDesignatorStyle : std::uint8_t { AP = 0, AMPM = 1, Locale = 2 };

// One part of a time template.
struct TcxTimePartInfo {
    int Kind = 0;    // 0 hours, 1 minutes, 2 seconds, 3 AM/PM designator
    int Start = 1;   // 1-based position of its first character
    int Length = 2;
    TcxTimeDesignatorStyle DesignatorStyle = TcxTimeDesignatorStyle::Locale;
    bool Is24Hour = true;  // hours run 0 to 23 instead of 1 to 12
};

// The number of characters of the numeric part of a template: 8, 5 or 2.
int TimeNumericLength(TcxTimeEditTimeFormat format);
// The part under a 1-based position of a template: a separator belongs to the part after it, a
// position past a 24-hour template to its last part, past the numbers of a 12-hour one to the
// designator.
int TimePartKindAt(TcxTimeEditTimeFormat format, bool use24Hour, int position);
// The part record of a template under a 1-based position.
TcxTimePartInfo TimePartAt(TcxTimeEditTimeFormat format, bool use24Hour, int position);
// The 1-based position of a part's last digit, where stepping leaves the caret.
int TimePartLastDigit(const TcxTimePartInfo& part);

// What a part-wise character check reads and changes in its editor.
class IcxTimePartText {
public:
    virtual ~IcxTimePartText() = default;
    virtual QString Text() const = 0;
    // Writes `text` in place of `count` characters from a 1-based position; the caret stays.
    virtual void ReplaceTextAt(const QString& text, int position, int count) = 0;
    // Puts the caret before a 0-based index.
    virtual void MoveCaretTo(int index) = 0;
};

// The part text of a text editor, written through the editor's own display operation; the caret
// shows as the block over the character it stands on.
class TcxTextEditTimePartText final : public IcxTimePartText {
public:
    TcxTextEditTimePartText(TcxCustomTextEdit& edit, std::function<void(const QString&)> show)
        : m_edit(edit), m_show(std::move(show))
    {
    }
    QString Text() const override { return m_edit.CurrentDisplayText(); }
    void ReplaceTextAt(const QString& text, int position, int count) override;
    void MoveCaretTo(int index) override;

private:
    TcxCustomTextEdit& m_edit;
    std::function<void(const QString&)> m_show;
};

// The check of a character typed at a 1-based position of a time part. True with `ch` unchanged
// or changed (a designator's case): the caller writes it where the caret now is; true with `ch`
// turned to NUL: the check wrote the text itself; false: refused.
//
// Digits: a part that would leave its range is corrected: on the first digit, 0 shifts the old
// first digit to the second place, a digit above the range's first digit goes to the second place
// after a 0, any other digit is followed by a 0; on the second digit, 0 is refused and any other
// digit makes the first a 0. The designator: its first differing character chooses AM or PM and
// writes it; the other characters must match what is shown.
bool AcceptsTimePartChar(IcxTimePartText& edit, QChar& ch, int position, const TcxTimePartInfo& part);

class TcxCustomTimeEditProperties : public TcxCustomSpinEditProperties {
public:
    class TClass : public TcxCustomSpinEditProperties::TClass {
    public:
        using TcxCustomSpinEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
    };
    PLATFORM_CLASS(TcxCustomTimeEditProperties, TcxCustomSpinEditProperties)

public:
    explicit TcxCustomTimeEditProperties(platform::TPersistent* owner);
    ~TcxCustomTimeEditProperties() override;

    // Kept and copied; the digit corrections always apply.
    bool AutoCorrectHours() const { return m_autoCorrectHours; }
    void SetAutoCorrectHours(bool value) { m_autoCorrectHours = value; }
    bool ShowDate() const { return m_showDate; }
    void SetShowDate(bool value);
    TcxTimeEditTimeFormat TimeFormat() const { return m_timeFormat; }
    void SetTimeFormat(TcxTimeEditTimeFormat value);
    bool Use24HourFormat() const { return m_use24HourFormat; }
    void SetUse24HourFormat(bool value);
    bool UseTimeFormatWhenUnfocused() const { return m_useTimeFormatWhenUnfocused; }
    void SetUseTimeFormatWhenUnfocused(bool value);

    // The edit mask of the format, again (after the locale's designators changed).
    void UpdateEditMask();
    TcxTimePartInfo TimePartAt(int position) const;
    // The text of a value: the time format focused; unfocused, with ShowDate a value that has a date
    // shows it too, and without UseTimeFormatWhenUnfocused the locale's long time format is used.
    QString TimeValueText(platform::TDateTime value, bool focused) const;
    // The time of day a text of the template stands for, as a fraction of a day.
    bool ReadTime(const QString& text, double& time) const;

    bool SupportsValueRange() const override { return false; }
    // The time editor's range is the day's: it stores none of its own.
    bool PublishesValueRange() const override { return false; }
    unsigned DisplayFormatFlags() const override { return 3; }
    // Unfocused, a display format of the bound data wins over the editor's own.
    bool FormatsDisplayValue(bool focused) const override { return UsesFieldDisplayFormat(focused); }
    bool AcceptsEditValue(const Variant& value, bool focused) const override;
    void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool focused) const override;
    void ValidateDisplayValue(Variant& displayValue, QString& errorText, TcxCustomEdit* edit, bool& error) override;
    std::unique_ptr<TcxMaskEditCustomMode> CreateMode(TcxEditMaskKind kind, IcxMaskEditPort* edit) const override;
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

private:
    TcxTimeEditTimeFormat m_timeFormat = TcxTimeEditTimeFormat::tfHourMinSec;
    bool m_autoCorrectHours = true;
    bool m_showDate = false;
    bool m_use24HourFormat = true;
    bool m_useTimeFormatWhenUnfocused = true;
};

class TcxTimeEditProperties : public TcxCustomTimeEditProperties {
public:
    class TClass : public TcxCustomTimeEditProperties::TClass {
    public:
        using TcxCustomTimeEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
    };
    PLATFORM_CLASS(TcxTimeEditProperties, TcxCustomTimeEditProperties)
public:
    using TcxCustomTimeEditProperties::TcxCustomTimeEditProperties;
};

// The mask mode of every time editor: Delete and Backspace blank a digit to 0 and leave the
// designator alone.
class TcxTimeEditMaskMode : public TcxMaskEditStandardMode {
public:
    TcxTimeEditMaskMode(IcxMaskEditPort* edit, const TcxCustomTimeEditProperties* properties)
        : TcxMaskEditStandardMode(edit, properties), m_properties(properties)
    {
    }
    QChar BlankCharacter(int index) const override;
    QString FormatText(const QString& text, bool literalsInText) override;

private:
    const TcxCustomTimeEditProperties* m_properties;
};

class TcxCustomTimeEdit : public TcxCustomSpinEdit {
    PLATFORM_CLASS(TcxCustomTimeEdit, TcxCustomSpinEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override
    {
        return TcxCustomTimeEditProperties::StaticClass();
    }
    TcxCustomTimeEditProperties& TimeProperties() const
    {
        return static_cast<TcxCustomTimeEditProperties&>(EffectiveProperties());
    }

    // The time of day: of the text while focused, else of the stored value; a stored text that is
    // no time raises EConvertError.
    platform::TDateTime Time() const;
    // Keeps the date of the stored value.
    void SetTime(platform::TDateTime value);
    // The whole days of the last value stored.
    platform::TDateTime SavedDate() const { return m_savedDate; }
    // The seconds since midnight the text shows.
    int SecondsShown() const;

    bool Spin(int button) override;
    bool IsValidInputChar(QChar) const override { return true; }
    bool AcceptsCharAt(QChar& ch, int position) override;
    // A time pasted into a cleared editor is a value again.
    void PasteText(const QString& text) override;
    // So is a time dropped onto it or composed by an input method.
    void SessionChanged(const TcxEditChange& change) override;
    // The context menu's Delete over the whole text clears the editor, as the Delete key does.
    void ClearSelectedText() override;

protected:
    using TcxCustomSpinEdit::TcxCustomSpinEdit;

    // A text brought in whole keeps the day half shown where it brings none the mask's letters
    // would take: digits or separators there would be a text that is no time.
    bool PrepareTextInsertion(const QString& text, QString& newText, int& caret, bool keyboardAction) override;
    // Delete or Backspace over the whole text clears the editor: Null is stored, not midnight.
    void HandleKeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void HandleKeyPress(QChar& key) override;
    Variant PendingEditValue() const override;
    void StoreEditValue(const Variant& value, bool notify) override;
    void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool focused) override;
    // A stored text that is no time is shown as it is.
    void SyncDisplayFromEditValue() override;
    // Unfocused, the value is shown again in the settings now in force.
    void HandlePropertiesChange(TcxCustomEditProperties* properties) override;

private:
    // The date-time a text gives: its time of day on the saved date.
    Variant EditValueOfText(const QString& text) const;
    bool SelectsWholeText() const;
    // After the whole text was deleted: the editor holds no time, where it may be edited.
    void MarkCleared(const QString& textBefore);

    platform::TDateTime m_savedDate = 0;
    // The whole text was deleted: the zeros the mask shows then stand for no time at all.
    bool m_cleared = false;
    // A paste of some text is under way.
    bool m_inserting = false;
};

class TcxTimeEdit : public TcxCustomTimeEdit {
    PLATFORM_CLASS(TcxTimeEdit, TcxCustomTimeEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxTimeEditProperties::StaticClass(); }
    TcxTimeEditProperties& Properties() const
    {
        return static_cast<TcxTimeEditProperties&>(TcxCustomEdit::Properties());
    }

protected:
    using TcxCustomTimeEdit::TcxCustomTimeEdit;
};

// A time edit as a filter field: a spin edit's, starting at midnight.
class TcxFilterTimeEditHelper : public TcxFilterSpinEditHelper {
public:
    class TClass : public TcxFilterSpinEditHelper::TClass {
    public:
        using TcxFilterSpinEditHelper::TClass::TClass;
        const platform::TObject::TClass* EditClassForFilter() const override;
        void PrepareFilterEdit(TcxCustomEdit& edit, const TcxCustomEditProperties& source) const override;
    };
    PLATFORM_CLASS(TcxFilterTimeEditHelper, TcxFilterSpinEditHelper)
};

// The edit masks of every time editor's properties again, with the locale's designators now (the
// unit runs it when the locale's formats change).
void RebuildTimeEditMasks();

// Start-up registers the time edit with the editors' registry and its filter helper, and listens
// to locale changes.
platform::TUnitInitialization cxTimeEditUnit();

}  // namespace cx
