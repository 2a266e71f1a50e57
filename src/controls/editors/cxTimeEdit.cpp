/*
 * Implements the time editor, a spin editor whose masked text is a time-of-day template. It checks
 * typed characters part by part, steps one part at a time, and keeps a date aside from the time
 * being edited. Properties build the mask from TimeFormat and Use24HourFormat. Each properties
 * object adds itself to a live list, so a locale format change reported to the listener the unit
 * registers rebuilds every mask. Typed characters reach AcceptsCharAt, which finds the part with
 * TimePartAt and lets AcceptsTimePartChar accept, correct or refuse them through a
 * TcxTextEditTimePartText writer. Text becomes an edit value through EditValueOfText, on
 * m_savedDate, and values become text through TimeValueText. m_cleared, set when the whole text is
 * deleted, makes the mask's zeros stand for Null until typing, a paste, a drop or a step changes
 * the text.
 */
#include "controls/editors/cxTimeEdit.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/editors/cxEditorsSettings.h"

#include "controls/data/cxFormats.h"

#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxFilterControlUtils.h"

#include "platform/DateUtils.h"
#include "platform/SysUtils.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <cmath>
#include <memory>
#include <vector>

namespace cx {

using platform::TDateTime;
using platform::Variant;

namespace {

// A day as a fraction is scaled by this to whole seconds; it is also the exclusive upper bound of
// a stepped time.
constexpr int kSecondsPerDay = 86400;
// Adding or subtracting this swaps AM and PM without touching the hour within its half: 33300
// (09:15) becomes 75900 (21:15).
constexpr int kHalfDay = 43200;
// Seconds in one unit of part kinds 0, 1 and 2 (hour, minute, second), indexed by
// TcxTimePartInfo::Kind; the designator kind 3 never indexes it.
constexpr int kPartSeconds[] = {3600, 60, 1};

QString ConvertErrorText() { return LoadLocalizedString(cxSEditTimeConvertError); }

// 1 for a value of at least 0, else -1: a date before the epoch counts its time away from zero.
double SignOf(double value) { return value >= 0 ? 1 : -1; }

// The time is taken as its absolute value and pushed away from zero in the direction of the date's
// sign: saved date 45000 with time 0.5 gives 45000.5, saved date -2 with time 0.25 gives -2.25. A
// saved date of 0 counts as positive.
TDateTime OnDate(TDateTime savedDate, double time) { return SignOf(savedDate) * std::fabs(time) + savedDate; }

struct DesignatorPair {
    QString Am, Pm;
};

// AP and AMPM give fixed words; Locale falls out of the switch to the format settings' AM and PM
// strings.
DesignatorPair Designators(TcxTimeDesignatorStyle style)
{
    switch (style) {
    case TcxTimeDesignatorStyle::AP: return {QStringLiteral("A"), QStringLiteral("P")};
    case TcxTimeDesignatorStyle::AMPM: return {QStringLiteral("AM"), QStringLiteral("PM")};
    case TcxTimeDesignatorStyle::Locale: break;
    }
    const platform::TFormatSettings& settings = platform::FormatSettings();
    return {settings.TimeAMString, settings.TimePMString};
}

// The 1-based index of the first character where the designators differ, ignoring case.
int FirstDifference(const DesignatorPair& pair)
{
    // Only the shorter length is compared letter by letter. "AM" and "PM" differ at 1; "A" and
    // "AM" agree on their common letter, so the first difference is the extra letter, 2. Words
    // equal ignoring case give -1: nothing can choose between them.
    const int common = int(std::min(pair.Am.size(), pair.Pm.size()));
    for (int i = 0; i < common; ++i)
        if (pair.Am[i].toUpper() != pair.Pm[i].toUpper()) return i + 1;
    return pair.Am.size() != pair.Pm.size() ? common + 1 : -1;
}

bool SameLetter(QChar a, QChar b) { return a.toUpper() == b.toUpper(); }

// Whether a text where the day half goes is no designator at all or one whole designator.
bool IsDesignatorOrNone(const QString& text, const DesignatorPair& pair)
{
    // Only trailing whitespace is dropped, so a tail of "PM  " counts as a designator while " PM"
    // does not.
    QString word = text;
    while (!word.isEmpty() && word.back().isSpace()) word.chop(1);
    return word.isEmpty() || word.compare(pair.Am, Qt::CaseInsensitive) == 0 ||
           word.compare(pair.Pm, Qt::CaseInsensitive) == 0;
}

// How many characters from a 1-based position the designator shown there takes: the longer word
// first, as one may begin the other; none shown counts as nothing to take.
int ShownDesignatorLength(const QString& text, int position, const DesignatorPair& pair)
{
    const QString shown = text.mid(position - 1);
    // The longer word is tried first because the shorter may be its prefix: with "A" and "AM" and
    // "AM" shown, trying "A" first would report 1 and leave the "M" behind.
    const bool amFirst = pair.Am.size() >= pair.Pm.size();
    for (const QString* word : {amFirst ? &pair.Am : &pair.Pm, amFirst ? &pair.Pm : &pair.Am})
        if (!word->isEmpty() && shown.startsWith(*word, Qt::CaseInsensitive)) return int(word->size());
    return 0;
}

// The designator is typed one character at a time. Before the deciding character, both words
// agree, so a character must match AM's letter and takes its case. After it, a character must
// match what is already shown. At the deciding character, it picks AM or PM and writes the whole
// word itself.
bool AcceptsDesignatorChar(IcxTimePartText& edit, QChar& ch, int position, const TcxTimePartInfo& part)
{
    const DesignatorPair pair = Designators(part.DesignatorStyle);
    const int difference = FirstDifference(pair);
    if (difference < 0) return false;
    // The 1-based text position of the deciding character: with a designator starting at 10 and
    // "AM"/"PM" differing at 1, typing at 10 chooses.
    const int choice = part.Start + difference - 1;
    if (position < choice) {
        const int index = position - part.Start;
        if (index < 0 || index >= pair.Am.size() || !SameLetter(ch, pair.Am[index])) return false;
        ch = pair.Am[index];
        return true;
    }
    if (position > choice) {
        const QString text = edit.Text();
        if (position > text.size() || !SameLetter(ch, text[position - 1])) return false;
        ch = text[position - 1];
        return true;
    }
    const int index = difference - 1;
    const QString* chosen = nullptr;
    if (index < pair.Am.size() && SameLetter(ch, pair.Am[index]))
        chosen = &pair.Am;
    else if (index < pair.Pm.size() && SameLetter(ch, pair.Pm[index]))
        chosen = &pair.Pm;
    if (!chosen) return false;
    // NUL tells the caller the word was written here and there is nothing left to insert.
    ch = QChar();
    // The words may differ in length: the chosen one takes the whole place of the one shown, or
    // is written over as many characters when neither is shown.
    const int shown = ShownDesignatorLength(edit.Text(), part.Start, pair);
    edit.ReplaceTextAt(*chosen, part.Start, shown > 0 ? shown : int(chosen->size()));
    // The 0-based index just past the chosen word: for "PM" written at 10 the caret goes to 11,
    // which is the end of an 11-character text, so the selection is empty there.
    edit.MoveCaretTo(part.Start - 1 + int(chosen->size()));
    return true;
}

bool AcceptsTimeDigit(IcxTimePartText& edit, QChar& ch, int position, const TcxTimePartInfo& part)
{
    if (!ch.isDigit()) return false;
    // Twelve-hour hours run 1 to 12, 24-hour hours 0 to 23, minutes and seconds 0 to 59.
    const int low = part.Kind == 0 && !part.Is24Hour ? 1 : 0;
    const int high = part.Kind == 0 ? (part.Is24Hour ? 23 : 12) : 59;
    const QString text = edit.Text();
    // The candidate is the part's two characters with the typed digit in place; a text too short
    // is padded with '0' so the number can still be read.
    QString candidate = text.mid(part.Start - 1, 2).leftJustified(2, QLatin1Char('0'));
    const int offset = position - part.Start;
    if (offset < 0 || offset > 1) return false;
    candidate[offset] = ch;
    bool ok = false;
    const int value = candidate.toInt(&ok);
    if (ok && value >= low && value <= high) return true;
    if (offset == 0) {
        // Only reachable for 12-hour hours, where "0" plus a 0 second digit gives 0, below 1.
        // Showing "10" and typing 0 first writes "01", moving the old first digit to the second
        // place, and puts the caret on that second digit.
        if (ch == QLatin1Char('0')) {
            edit.ReplaceTextAt(QStringLiteral("0") + text.mid(position - 1, 1), part.Start, 2);
            edit.MoveCaretTo(position);
            ch = QChar();
        } else if (ch.digitValue() > high / 10) {
            edit.ReplaceTextAt(QStringLiteral("0"), part.Start, 1);
            edit.MoveCaretTo(position);  // the caller writes the digit there
        } else {
            // A first digit that is allowed but makes the pair too large keeps its place with a 0
            // after it: 24-hour "28" becomes "20".
            edit.ReplaceTextAt(QString(ch) + QLatin1Char('0'), part.Start, 2);
            edit.MoveCaretTo(position);
            ch = QChar();
        }
        return true;
    }
    // The second digit 0 over a first digit that cannot take it (12-hour "00", or "30" in 24-hour
    // hours) is refused; any other digit zeroes the first place, so 24-hour "25" becomes "05". The
    // caret stays for the caller to write the digit.
    if (ch == QLatin1Char('0')) return false;
    edit.ReplaceTextAt(QStringLiteral("0"), part.Start, 1);
    return true;
}

// Every time editor's properties, for the locale's changes.
std::vector<TcxCustomTimeEditProperties*>& LiveTimeProperties()
{
    // Each TcxCustomTimeEditProperties adds itself on construction and removes itself on
    // destruction; RebuildTimeEditMasks walks this list.
    static std::vector<TcxCustomTimeEditProperties*> live;
    return live;
}

class TimeEditFormatListener final : public IcxFormatSettingsListener {
public:
    void FormatSettingsChanged() override { RebuildTimeEditMasks(); }
};

std::unique_ptr<TimeEditFormatListener>& FormatListener()
{
    // Empty until the unit's initialization creates it, and reset again by its finalization.
    static std::unique_ptr<TimeEditFormatListener> listener;
    return listener;
}

}  // namespace

void RebuildTimeEditMasks()
{
    // The loop walks a copy, so an entry added to or erased from the live list while masks are
    // rebuilt does not disturb the iteration.
    const std::vector<TcxCustomTimeEditProperties*> live = LiveTimeProperties();
    for (TcxCustomTimeEditProperties* properties : live) properties->UpdateEditMask();
}

// ---- the template ---------------------------------------------------------------------------

int TimeNumericLength(TcxTimeEditTimeFormat format) { return 3 * (3 - int(format)) - 1; }

int TimePartKindAt(TcxTimeEditTimeFormat format, bool use24Hour, int position)
{
    // In a 12-hour template, anything past the numbers belongs to the designator, whatever the
    // pattern holds there.
    if (!use24Hour && position > TimeNumericLength(format)) return 3;
    const QString pattern = TimeEditDisplayFormat(format, true).toUpper();
    const int size = int(pattern.size());
    // The position is clamped into the pattern. With "HH:NN:SS", position 3 (the first ':') is not
    // a part letter, so the next character, an 'N', makes it minutes; position 100 clamps to 8,
    // seconds.
    int index = std::clamp(position, 1, size) - 1;
    const auto isPart = [&](int i) { return pattern[i] == 'H' || pattern[i] == 'N' || pattern[i] == 'S'; };
    if (!isPart(index)) index = std::min(index + 1, size - 1);
    if (pattern[index] == 'H') return 0;
    return pattern[index] == 'N' ? 1 : 2;
}

TcxTimePartInfo TimePartAt(TcxTimeEditTimeFormat format, bool use24Hour, int position)
{
    TcxTimePartInfo part;
    part.Kind = TimePartKindAt(format, use24Hour, position);
    // Numeric parts are three characters apart, so hours start at 1, minutes at 4 and seconds at
    // 7. The designator starts one separator past the numbers: 10 for an 8-character "hh:nn:ss".
    part.Start = part.Kind == 3 ? TimeNumericLength(format) + 2 : 3 * part.Kind + 1;
    const platform::TFormatSettings& settings = platform::FormatSettings();
    // The designator part is as long as the longer locale word; DesignatorStyle keeps its default,
    // Locale.
    part.Length = part.Kind == 3 ? int(std::max(settings.TimeAMString.size(), settings.TimePMString.size())) : 2;
    part.Is24Hour = use24Hour;
    return part;
}

// A two-digit part's second character: 5 for minutes starting at 4.
int TimePartLastDigit(const TcxTimePartInfo& part) { return part.Start + 1; }

void TcxTextEditTimePartText::ReplaceTextAt(const QString& text, int position, int count)
{
    QString shown = Text();
    const int index = position - 1;
    // A 1-based position outside the shown text changes nothing. The count is capped at the
    // characters left, so a replacement near the end cannot read past the text.
    if (index < 0 || index >= shown.size()) return;
    shown.replace(index, std::min(count, int(shown.size()) - index), text);
    // The selection is saved before the text is shown and restored afterwards, keeping the caret
    // where it was as the interface requires.
    const int start = m_edit.SelStart(), length = m_edit.SelLength();
    m_show(shown);
    m_edit.SelectRange(start, length);
}

void TcxTextEditTimePartText::MoveCaretTo(int index)
{
    const int size = int(Text().size());
    // A one-character selection stands for the block caret; at or past the end there is nothing to
    // cover, so the selection is empty at the end.
    m_edit.SelectRange(std::min(index, size), index < size ? 1 : 0);
}

bool AcceptsTimePartChar(IcxTimePartText& edit, QChar& ch, int position, const TcxTimePartInfo& part)
{
    return part.Kind == 3 ? AcceptsDesignatorChar(edit, ch, position, part) : AcceptsTimeDigit(edit, ch, position, part);
}

// ---- properties -----------------------------------------------------------------------------

TcxCustomEditClass TcxCustomTimeEditProperties::TClass::EditClass() const { return TcxTimeEdit::StaticClass(); }
TcxCustomEditClass TcxTimeEditProperties::TClass::EditClass() const { return TcxTimeEdit::StaticClass(); }

TcxCustomTimeEditProperties::TcxCustomTimeEditProperties(platform::TPersistent* owner)
    : TcxCustomSpinEditProperties(owner)
{
    // The value type is set first, then the mask is built from the default format. The range stays
    // 0 to 86399 seconds of a day with a step of 1.
    SetValueType(TcxSpinEditValueType::vtFloat);
    UpdateEditMask();
    SetIgnoreMaskBlank(true);
    SetIncrement(1);
    SetMinValue(0);
    SetMaxValue(kSecondsPerDay - 1);
    SetAlwaysShowBlanksAndLiterals(true);
    LiveTimeProperties().push_back(this);
}

// Leaves the live list so RebuildTimeEditMasks never reaches a destroyed object.
TcxCustomTimeEditProperties::~TcxCustomTimeEditProperties() { std::erase(LiveTimeProperties(), this); }

void TcxCustomTimeEditProperties::SetShowDate(bool value) { StoreEditorSetting(*this, m_showDate, value); }

void TcxCustomTimeEditProperties::SetUseTimeFormatWhenUnfocused(bool value)
{
    StoreEditorSetting(*this, m_useTimeFormatWhenUnfocused, value);
}

void TcxCustomTimeEditProperties::SetTimeFormat(TcxTimeEditTimeFormat value)
{
    // An unchanged value returns early: no mask rebuild and no change signal.
    if (m_timeFormat == value) return;
    m_timeFormat = value;
    UpdateEditMask();
}

void TcxCustomTimeEditProperties::SetUse24HourFormat(bool value)
{
    if (m_use24HourFormat == value) return;
    m_use24HourFormat = value;
    UpdateEditMask();
}

void TcxCustomTimeEditProperties::UpdateEditMask()
{
    // The mask change and its signal happen between LockChanges and UnlockChanges; the scope guard
    // unlocks even if SetEditMask throws.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    SetEditMask(TimeEditMask(m_timeFormat, m_use24HourFormat));
    SignalChanged();
}

TcxTimePartInfo TcxCustomTimeEditProperties::TimePartAt(int position) const
{
    return cx::TimePartAt(m_timeFormat, m_use24HourFormat, position);
}

QString TcxCustomTimeEditProperties::TimeValueText(TDateTime value, bool focused) const
{
    // A date is shown only with ShowDate and a nonzero whole-day part: 0.25 has none, 45000.25 has
    // 45000.
    const bool withDate = m_showDate && value != 0 && std::trunc(value) != 0;
    QString text;
    // Focused, the template form is always used, so the mask can edit it; unfocused, it is used
    // only when UseTimeFormatWhenUnfocused is set and no date is to be shown.
    if (focused || (m_useTimeFormatWhenUnfocused && !withDate))
        return FormatTimeOfDay(value, m_timeFormat, m_use24HourFormat);
    if (withDate)
        text = QString::fromStdString(platform::DateTimeToStr(value));
    else
        text = platform::FormatDateTime(platform::FormatSettings().LongTimeFormat, std::fabs(value - std::trunc(value)),
                                        platform::FormatSettings());
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

bool TcxCustomTimeEditProperties::ReadTime(const QString& text, double& time) const
{
    return ReadTimeOfDay(text, m_timeFormat, m_use24HourFormat, time);
}

bool TcxCustomTimeEditProperties::AcceptsEditValue(const Variant& value, bool focused) const
{
    // Null, empty, date and numeric values are always accepted; a string only if
    // TimeEditDisplayText can read it as a time.
    if (value.IsNull() || value.IsEmpty() || value.VarType() == platform::varDate || platform::VarIsNumeric(value))
        return true;
    return platform::VarIsStr(value) && TimeEditDisplayText(value, m_timeFormat, m_use24HourFormat, focused).Readable;
}

void TcxCustomTimeEditProperties::EditValueToDisplayValue(const Variant& editValue, Variant& displayValue,
                                                          bool focused) const
{
    if (editValue.IsNull() || editValue.IsEmpty()) {
        // Focused, Null shows the time 0 in the template, so the mask has its zeros to edit;
        // unfocused, it shows nothing.
        displayValue = Variant(focused ? FormatTimeOfDay(0, m_timeFormat, m_use24HourFormat) : QString());
        return;
    }
    if (platform::VarIsStr(editValue)) {
        const TcxTimeEditText shown = TimeEditDisplayText(editValue, m_timeFormat, m_use24HourFormat, focused);
        // A string that is no time is shown as TimeEditDisplayText gives it, never converted.
        if (!shown.Readable) {
            displayValue = Variant(shown.Text);
            return;
        }
        platform::TDateTime dateTime = 0;
        double time = 0;
        const QString text = editValue.ToString();
        // A full date-time is tried first; only if that fails is the text read as a bare time of
        // day.
        if (!platform::TryStrToDateTime(text.toStdString(), dateTime) && ReadTime(text, time)) dateTime = time;
        displayValue = Variant(TimeValueText(dateTime, focused));
        return;
    }
    if (editValue.VarType() != platform::varDate && !platform::VarIsNumeric(editValue))
        throw platform::EConvertError(ConvertErrorText().toStdString());
    displayValue = Variant(TimeValueText(editValue.ToDouble(), focused));
}

void TcxCustomTimeEditProperties::ValidateDisplayValue(Variant& displayValue, QString& errorText, TcxCustomEdit* edit,
                                                       bool& error)
{
    const QString text = displayValue.IsNull() || displayValue.IsEmpty() ? QString() : displayValue.ToString();
    double time = 0;
    // Blank text passes. Only a non-blank text that does not read as a time is an error, and an
    // error already raised stays raised.
    if (!error && !text.trimmed().isEmpty() && !ReadTime(text, time)) error = true;
    if (errorText.isEmpty()) errorText = ConvertErrorText();
    // No number parsing or clamping of the spin editor: the text is a time, not a number.
    RunValidateHandlers(displayValue, errorText, edit, error);
}

std::unique_ptr<TcxMaskEditCustomMode> TcxCustomTimeEditProperties::CreateMode(TcxEditMaskKind,
                                                                               IcxMaskEditPort* edit) const
{
    // Every mask kind gets the time mode, whose blanks and formatting follow the time parts.
    return std::make_unique<TcxTimeEditMaskMode>(edit, this);
}

void TcxCustomTimeEditProperties::Assign(const platform::TPersistent* source)
{
    // The copy runs under one change lock, with the guard unlocking on every exit, including a
    // source that is not time properties.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomSpinEditProperties::Assign(source);
    const auto* other = dynamic_cast<const TcxCustomTimeEditProperties*>(source);
    if (!other) return;
    SetAutoCorrectHours(other->m_autoCorrectHours);
    SetShowDate(other->m_showDate);
    // Format and 24-hour form each rebuild the mask when they change, so the mask ends up matching
    // both copied settings.
    SetTimeFormat(other->m_timeFormat);
    SetUse24HourFormat(other->m_use24HourFormat);
    SetUseTimeFormatWhenUnfocused(other->m_useTimeFormatWhenUnfocused);
}

QChar TcxTimeEditMaskMode::BlankCharacter(int index) const
{
    // The mask index is 0-based and TimePartAt expects 1-based positions. Designator places blank
    // to NUL and digit places to '0', so Delete leaves a zero in a digit.
    return m_properties->TimePartAt(index + 1).Kind == 3 ? QChar() : QChar('0');
}

QString TcxTimeEditMaskMode::FormatText(const QString& text, bool literalsInText)
{
    QString result = TcxMaskEditStandardMode::FormatText(text, literalsInText);
    // The mask has room for the longer designator: the mask's blank must not pad a shorter one.
    if (literalsInText && !text.isEmpty())
        while (result.size() > text.size() && BlankCharacter(int(result.size()) - 1).isNull()) result.chop(1);
    return result;
}

// ---- edit -----------------------------------------------------------------------------------

int TcxCustomTimeEdit::SecondsShown() const
{
    double time = 0;
    if (!TimeProperties().ReadTime(CurrentDisplayText(), time)) return 0;
    // Rounded to whole seconds and folded into a day: 0.5 gives 43200, and a fraction that rounds
    // to a full 86400 becomes 0. Unreadable text counts as 0.
    return int(std::lround(time * kSecondsPerDay)) % kSecondsPerDay;
}

TDateTime TcxCustomTimeEdit::Time() const
{
    Variant value;
    if (EditFocused()) {
        // Focused, the time comes from the text being edited, not from the stored value.
        value = EditValueOfText(CurrentDisplayText());
    } else {
        value = ReadEditValue();
        if (platform::VarIsStr(value)) {
            const TcxCustomTimeEditProperties& p = TimeProperties();
            const TcxTimeEditText shown = TimeEditDisplayText(value, p.TimeFormat(), p.Use24HourFormat(), true);
            // A stored string is read through its focused template form; one that is not readable
            // as a time raises EConvertError.
            if (!shown.Readable) throw platform::EConvertError(ConvertErrorText().toStdString());
            double time = 0;
            p.ReadTime(shown.Text, time);
            return time;
        }
    }
    if (value.IsNull() || value.IsEmpty()) return 0;
    const double v = value.ToDouble();
    // Only the absolute fraction of a day is returned: a stored -2.25 gives 0.25.
    return std::fabs(v - std::trunc(v));
}

void TcxCustomTimeEdit::SetTime(TDateTime value)
{
    // The whole days of the argument are dropped and the rest is put on the saved date:
    // SetTime(1.75) with saved date 45000 stores 45000.75.
    ChangeEditValue(Variant::FromDateTime(OnDate(m_savedDate, value - std::trunc(value))));
}

Variant TcxCustomTimeEdit::EditValueOfText(const QString& text) const
{
    // A cleared editor or blank text gives Null rather than midnight on the saved date.
    if (m_cleared || text.trimmed().isEmpty()) return Variant::Null();
    double time = 0;
    // An unreadable text counts as midnight on the saved date.
    if (!TimeProperties().ReadTime(text, time)) time = 0;
    return Variant::FromDateTime(OnDate(m_savedDate, time));
}

Variant TcxCustomTimeEdit::PendingEditValue() const
{
    // Unfocused, there is no edited text to read, so the spin editor's own pending value stands.
    if (!EditFocused()) return TcxCustomSpinEdit::PendingEditValue();
    return EditValueOfText(CurrentDisplayText());
}

void TcxCustomTimeEdit::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool)
{
    // The mask edit hands on what it read: a date-time is the value already.
    if (displayValue.VarType() == platform::varDate) {
        editValue = displayValue;
        return;
    }
    editValue = EditValueOfText(displayValue.IsNull() || displayValue.IsEmpty() ? QString() : displayValue.ToString());
}

void TcxCustomTimeEdit::StoreEditValue(const Variant& value, bool notify)
{
    // Any stored non-Null value ends the cleared state.
    if (!value.IsNull() && !value.IsEmpty()) m_cleared = false;
    // Reset first, so a Null, refused or date-less value leaves a saved date of 0; it is set
    // before the base store runs.
    m_savedDate = 0;
    const TcxCustomTimeEditProperties& p = TimeProperties();
    if (!value.IsNull() && !value.IsEmpty() && p.AcceptsEditValue(value, true)) {
        TDateTime dateTime = 0;
        if (!platform::VarIsStr(value))
            dateTime = value.ToDouble();
        else if (!platform::TryStrToDateTime(value.ToString().toStdString(), dateTime))
            dateTime = 0;  // a bare time of day has no date
        // Only the whole-day part is kept: 45000.75 gives 45000, -2.25 gives -2.
        m_savedDate = std::trunc(dateTime);
    }
    TcxCustomSpinEdit::StoreEditValue(value, notify);
}

void TcxCustomTimeEdit::SyncDisplayFromEditValue()
{
    // Showing the stored value (the focused form differs when a date is shown unfocused) is no
    // change by the user.
    SaveModifiedState();
    // The guard restores the modified state on every return path, including the early one for an
    // unreadable string.
    const auto restore = qScopeGuard([this] { RestoreModifiedState(); });
    const Variant& value = EditValue();
    // An unreadable string bypasses the base sync, which would convert it, and is shown exactly as
    // stored.
    if (platform::VarIsStr(value) && !TimeProperties().AcceptsEditValue(value, UsesFocusedForm())) {
        ShowDisplayValue(value);
        return;
    }
    TcxCustomSpinEdit::SyncDisplayFromEditValue();
}

void TcxCustomTimeEdit::HandlePropertiesChange(TcxCustomEditProperties* properties)
{
    TcxCustomSpinEdit::HandlePropertiesChange(properties);
    // A focused editor keeps the text being typed; only the unfocused text is rebuilt.
    if (!EditFocused() && InnerTextEdit()) SyncDisplayFromEditValue();
}

void TcxCustomTimeEdit::HandleKeyDown(std::uint16_t& key, platform::TShiftState shift)
{
    // Only bare Delete or Backspace counts as clearing; with Shift, Ctrl or Alt the base handles
    // the key as usual.
    const bool deletes = (key == platform::VK_DELETE || key == platform::VK_BACK) &&
                         !(shift & (platform::ssShift | platform::ssCtrl | platform::ssAlt));
    // Selection and text are captured before the base handles the key, because handling it changes
    // both.
    const bool wholeText = SelectsWholeText();
    const QString before = CurrentDisplayText();
    TcxCustomSpinEdit::HandleKeyDown(key, shift);
    // Whole-text deletion clears the editor. Otherwise, a key that the base left nonzero and that
    // changed the text ends the cleared state.
    if (deletes && wholeText)
        MarkCleared(before);
    else if (key != 0 && CurrentDisplayText() != before)
        m_cleared = false;
}

void TcxCustomTimeEdit::ClearSelectedText()
{
    const bool wholeText = SelectsWholeText();
    const QString before = CurrentDisplayText();
    TcxCustomSpinEdit::ClearSelectedText();
    if (wholeText) MarkCleared(before);
}

bool TcxCustomTimeEdit::SelectsWholeText() const
{
    // A selection reaching at least the text's length counts as whole; an empty selection never
    // does, even on empty text.
    return SelLength() > 0 && SelLength() >= int(CurrentDisplayText().size());
}

void TcxCustomTimeEdit::MarkCleared(const QString& textBefore)
{
    // The mask's zeros may equal the text before: the clearing is a change all the same, where
    // the editor may be edited at all (a read-only one keeps its time).
    const bool changed = CurrentDisplayText() != textBefore;
    // Changed text clears at once. Unchanged text clears only if editing may begin, and is then
    // marked modified, since no text change did so.
    if (changed || TryBeginEditing()) {
        m_cleared = true;
        if (!changed) AssignModifiedAfterEnter(true);
    }
}

void TcxCustomTimeEdit::HandleKeyPress(QChar& key)
{
    // Characters below 32, such as the code Backspace sends, do not end the cleared state; any
    // printable character does.
    if (key.unicode() >= 32) m_cleared = false;
    // Every character goes to the mask and the part checks: no decimal separator of a number.
    TcxCustomMaskEdit::HandleKeyPress(key);
}

void TcxCustomTimeEdit::PasteText(const QString& text)
{
    // m_inserting is true only for a non-empty paste and is restored when the base call returns,
    // so only SessionChanged calls made during the paste see it.
    const QScopedValueRollback inserting(m_inserting, !text.isEmpty());
    TcxCustomSpinEdit::PasteText(text);
}

bool TcxCustomTimeEdit::PrepareTextInsertion(const QString& text, QString& newText, int& caret, bool keyboardAction)
{
    if (!TcxCustomSpinEdit::PrepareTextInsertion(text, newText, caret, keyboardAction)) return false;
    const TcxCustomTimeEditProperties& p = TimeProperties();
    // Only a 12-hour form with a standard mask has a designator that the mask lets any character
    // fill.
    if (p.Use24HourFormat() || !HasMask() || p.MaskKind() != TcxEditMaskKind::emkStandard) return true;
    // The mask's letters take any character: a paste or a drop of a bare time would leave its
    // digits or separators where the day half goes. The time goes in, the day half shown stays.
    const int start = TimeNumericLength(p.TimeFormat()) + 1;
    // The check uses the locale words whatever style the part records.
    const DesignatorPair pair = Designators(TcxTimeDesignatorStyle::Locale);
    if (IsDesignatorOrNone(newText.mid(start), pair)) return true;
    // The new numbers are kept and the tail is what the editor shows now; the caret is capped at
    // the new length.
    newText = newText.left(start) + CurrentDisplayText().mid(start);
    caret = std::min(caret, int(newText.size()));
    return true;
}

void TcxCustomTimeEdit::SessionChanged(const TcxEditChange& change)
{
    // Cleared, the mask's zeros stand for no time; a paste, a drop or an input method's text that
    // changes the text is typing all the same. A refused one changes nothing and leaves the editor
    // cleared.
    if (m_inserting || change.Origin == TcxEditOrigin::eoDropped || change.Origin == TcxEditOrigin::eoComposed)
        m_cleared = false;
    TcxCustomSpinEdit::SessionChanged(change);
}

bool TcxCustomTimeEdit::AcceptsCharAt(QChar& ch, int position)
{
    // Without an inner text edit there is no text to check against, so every character is refused.
    if (!InnerTextEdit()) return false;
    // The writer shows any corrected text through ShowDisplayValue; the part comes from the
    // position being typed at.
    TcxTextEditTimePartText text(*this, [this](const QString& shown) { ShowDisplayValue(Variant(shown)); });
    return AcceptsTimePartChar(text, ch, position, TimeProperties().TimePartAt(position));
}

bool TcxCustomTimeEdit::Spin(int button)
{
    // Buttons 0 to 3 are accepted; 1 and 3 step up.
    if (button < 0 || button > 3) return false;
    const TcxCustomTimeEditProperties& p = TimeProperties();
    const bool focused = EditFocused();
    // A text that is no time is left for the user to correct, never stepped from midnight.
    double shownTime = 0;
    // Focused, the text must read as a time; unfocused, the stored value must be one TimeValueText
    // can show.
    if (focused ? !p.ReadTime(CurrentDisplayText(), shownTime) : !p.AcceptsEditValue(EditValue(), false)) return false;
    if (!TryBeginEditing()) return false;
    // Unfocused, there is no caret, so position 1, the hours, is stepped.
    const int caret = focused ? SelStart() : 0;
    const TcxTimePartInfo part = p.TimePartAt(caret + 1);
    const int seconds = focused ? SecondsShown() : int(std::lround(Time() * kSecondsPerDay)) % kSecondsPerDay;
    int next = 0;
    if (part.Kind == 3) {
        next = seconds < kHalfDay ? seconds + kHalfDay : seconds - kHalfDay;  // either way AM and PM swap
    } else {
        // The button's increment counts units of the part: an increment of 1 on minutes steps 60
        // seconds.
        const auto step = std::int64_t(std::llround(p.IncrementOfButton(button) * kPartSeconds[part.Kind]));
        // From 23:59:00 (86340), a minute up reaches 86400, outside 0 to 86399. Without Circular
        // the step is refused and nothing changes; with it the result wraps modulo 86400 to 0,
        // which is 00:00:00.
        const auto mode = p.Circular() ? TcxSpinRangeMode::srmWrap : TcxSpinRangeMode::srmRefuse;
        const bool up = button == 1 || button == 3;
        const auto stepped = SpinIntStep(seconds, step, up, 0, kSecondsPerDay - 1, mode);
        if (!stepped) return false;
        next = int(*stepped);
    }
    const double time = double(next) / kSecondsPerDay;
    // A cleared editor holds a time again only once a step changes the text (storing one ends the
    // clearing as well); a refused step leaves it cleared.
    if (!focused) {
        const QString before = CurrentDisplayText();
        SetTime(time);
        // Unfocused, SetTime stores the value, and the step counts only if the shown text changed.
        return CurrentDisplayText() != before;
    }
    const QString text = p.TimeValueText(time, true);
    // A step whose text equals what is shown, such as an increment rounding to 0 seconds, reports
    // no change and leaves the editor cleared if it was.
    if (text == CurrentDisplayText()) return false;
    m_cleared = false;
    AssignTextAsEdited(text);
    // The caret stands on the last digit of the stepped part, or the designator is selected.
    if (part.Kind == 3) {
        // The designator is selected from the first non-space character after the numbers to the
        // end of the text.
        int start = TimeNumericLength(p.TimeFormat());
        while (start < text.size() && text[start].isSpace()) ++start;
        SelectRange(start, int(text.size()) - start);
    } else {
        // The 0-based index of the part's second digit: 4 for minutes, so the next step or digit
        // lands there.
        SelectRange(TimePartLastDigit(part) - 1, 1);
    }
    return true;
}

// ---- the filter field -----------------------------------------------------------------------

const platform::TObject::TClass* TcxFilterTimeEditHelper::TClass::EditClassForFilter() const
{
    return TcxTimeEdit::StaticClass();
}

void TcxFilterTimeEditHelper::TClass::PrepareFilterEdit(TcxCustomEdit& edit, const TcxCustomEditProperties& source) const
{
    TcxFilterSpinEditHelper::TClass::PrepareFilterEdit(edit, source);
    // A time edit's filter field starts at midnight on its saved date; an edit of another class is
    // left as the base prepared it.
    if (auto* time = dynamic_cast<TcxCustomTimeEdit*>(&edit)) time->SetTime(0);
}

platform::TUnitInitialization cxTimeEditUnit()
{
    return {"cxTimeEdit",
            [] {
                RegisterEditorUnit(TcxTimeEditProperties::StaticClass(), scxSEditRepositoryTimeItem,
                                   TcxFilterTimeEditHelper::StaticClass());
                // The listener is created before it is added, so the controller gets a live
                // pointer.
                FormatListener() = std::make_unique<TimeEditFormatListener>();
                FormatControllerInstance().AddListener(FormatListener().get());
            },
            [] {
                // Finalization undoes initialization in reverse: the listener is removed before it
                // is destroyed, so the controller keeps no pointer to a freed object.
                FormatControllerInstance().RemoveListener(FormatListener().get());
                FormatListener().reset();
                UnregisterEditorUnit(TcxTimeEditProperties::StaticClass(), TcxFilterTimeEditHelper::StaticClass());
            }};
}


void TcxCustomTimeEditProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomTimeEditProperties;
    TcxCustomSpinEditProperties::DefineProperties(filer);
    // The stored settings' defaults match the members' initial values: AutoCorrectHours true,
    // ShowDate false, TimeFormat tfHourMinSec, UseTimeFormatWhenUnfocused true.
    TcxStoredSettings<P>(filer, *this)
        .Add("AutoCorrectHours", &P::AutoCorrectHours, &P::SetAutoCorrectHours, true)
        .Add("ShowDate", &P::ShowDate, &P::SetShowDate, false)
        .AddEnum("TimeFormat", &P::TimeFormat, &P::SetTimeFormat, TcxTimeEditTimeFormat::tfHourMinSec,
                 TcxTimeEditTimeFormat::tfHour)
        .Add("UseTimeFormatWhenUnfocused", &P::UseTimeFormatWhenUnfocused, &P::SetUseTimeFormatWhenUnfocused, true);
}

}  // namespace cx
