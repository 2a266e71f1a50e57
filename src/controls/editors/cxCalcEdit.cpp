/*
 * Implements the calc edit: a popup editor whose drop-down holds a TcxPopupCalculator writing
 * straight into the editor's text, together with its properties and its filter-field registration.
 * Edit values are doubles. Text becomes a value through ParseCalcEditText and a value becomes text
 * through FormatCalcEditValue, under the Precision, ScientificFormat and UseThousandSeparator
 * settings. The editor creates its calculator once in InitializeEdit, then pushes the properties'
 * settings into it and claims it as the popup control again before each drop-down and after each
 * properties change. Opening the drop-down records the text and modified state, which
 * PopupWindowClosed puts back on cancel or on an error. Each printable character typed must leave
 * text that parses to a number a double can store.
 */
#include "controls/editors/cxCalcEdit.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/editors/cxEditorsSettings.h"
#include "controls/editors/cxNumericEditValue.h"

#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxFilterControlUtils.h"
#include "controls/edit/cxTextEdit_Text.h"

#include "platform/Files.h"
#include "platform/SysUtils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScopeGuard>

#include <cmath>
#include <limits>

namespace cx {

using platform::TPersistent;
using platform::Variant;

namespace {

// The separator comes from the platform's format settings, so it follows the locale.
QChar DecimalSeparator() { return QChar(platform::FormatSettings().DecimalSeparator); }

// Exponent form: the mantissa without trailing zeros (nor a trailing separator), "E", the sign and
// at least three exponent digits.
QString ExponentText(long double value, int digits)
{
    // Asking for digits-1 decimals gives digits significant figures. For example, 1500 with 4
    // digits gives "1.500E+03"; the mantissa trims to "1.5" and the exponent pads to "003", giving
    // "1.5E+003".
    QString text = QString::number(double(value), 'E', std::max(0, digits - 1));
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    QString mantissa = text.left(e);
    QString exponent = text.mid(e + 1);
    // Zeros are trimmed only after a separator, so a mantissa such as "1" is left whole.
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0'))) mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.'))) mantissa.chop(1);
    }
    // The separator is localized only after trimming, because the trimming looks for '.'.
    mantissa.replace(QLatin1Char('.'), DecimalSeparator());
    const QChar sign = exponent.startsWith(QLatin1Char('-')) ? QLatin1Char('-') : QLatin1Char('+');
    if (exponent.startsWith(QLatin1Char('-')) || exponent.startsWith(QLatin1Char('+'))) exponent.remove(0, 1);
    while (exponent.size() < 3) exponent.prepend(QLatin1Char('0'));
    return mantissa + QLatin1Char('E') + sign + exponent;
}

// 0 or a magnitude a double holds.
bool IsStorableNumber(long double number)
{
    const long double magnitude = std::fabs(number);
    // Zero is accepted, as is any magnitude from the smallest denormal double up to 1.7e308.
    // Values outside that range are rejected.
    return number == 0 ||
           (magnitude >= std::numeric_limits<double>::denorm_min() && magnitude <= 1.7e308L);
}

// The calculator's window: Escape reaches the window before the calculator, and cancels as the
// calculator's Escape does (the reason kept, the focus back to the editor) rather than only hiding.
class TcxCalcEditPopupWindow : public TcxPopupEditPopupWindow {
public:
    using TcxPopupEditPopupWindow::TcxPopupEditPopupWindow;

protected:
    void KeyDown(std::uint16_t& key, platform::TShiftState shift) override
    {
        auto* edit = dynamic_cast<TcxCustomPopupEdit*>(OwnerEdit());
        // Only a bare Escape while the popup is open and owned by a popup edit is taken here.
        // Clearing key stops any other handler from seeing it.
        if (key == platform::VK_ESCAPE && shift == platform::TShiftState{} && IsOpen() && edit) {
            edit->ClosePopupWithReason(this, pcrCancel);
            key = 0;
            return;
        }
        TcxPopupEditPopupWindow::KeyDown(key, shift);
    }
};

}  // namespace

QString FormatCalcEditValue(long double value, int precision, bool scientific, bool thousandSeparator)
{
    // A precision of zero or less falls back to the default.
    const int digits = precision <= 0 ? TcxCustomCalcEditProperties::kDefaultPrecision : precision;
    if (scientific) return ExponentText(value, digits);
    const QString text = FormatCalcValue(value, digits);
    // Thousands separators are inserted only in fixed form, never in exponent form.
    return thousandSeparator ? InsertThousandSeparators(text) : text;
}

bool ParseCalcEditText(const QString& text, bool thousandSeparator, long double& value)
{
    // Separators are stripped before trimming. Blank text fails.
    const QString trimmed = (thousandSeparator ? StripThousandSeparators(text) : text).trimmed();
    value = 0;
    // The value is zeroed first, so a failed parse leaves 0.
    return !trimmed.isEmpty() && platform::TryStrToFloat(trimmed.toStdString(), value);
}

// ---- properties -----------------------------------------------------------------------------

void TcxCalcEditPropertiesValues::Assign(const TPersistent* source)
{
    TcxTextEditPropertiesValues::Assign(source);
    const auto* other = dynamic_cast<const TcxCalcEditPropertiesValues*>(source);
    if (!other) return;
    TcxCustomEditProperties* owner = Properties();
    // The properties are locked so they signal once when the guard unlocks them, even if an
    // exception is thrown.
    if (owner) owner->LockChanges();
    const auto unlock = qScopeGuard([owner] {
        if (owner) owner->UnlockChanges(true);
    });
    m_precision = other->m_precision;
}

void TcxCalcEditPropertiesValues::ClearAssignedValues()
{
    TcxTextEditPropertiesValues::ClearAssignedValues();
    // Here m_precision is the assigned flag, not a digit count.
    m_precision = false;
}

TcxCustomEditClass TcxCustomCalcEditProperties::TClass::EditClass() const { return TcxCalcEdit::StaticClass(); }

TcxCustomEditPropertiesValuesClass TcxCustomCalcEditProperties::TClass::AssignedValuesClass() const
{
    return TcxCalcEditPropertiesValues::StaticClass();
}

TcxCustomCalcEditProperties::TcxCustomCalcEditProperties(TPersistent* owner) : TcxCustomPopupEditProperties(owner)
{
    // One BeepOnError for the editor's own errors and the calculator's: on for a calculator.
    SetBeepOnError(true);
    SetPopupSizeable(false);
    SetImmediateDropDown(false);
}

std::optional<std::int64_t> TcxCustomCalcEditProperties::RedeclaredDefault(std::string_view name) const
{
    static constexpr TcxRedeclaredDefault kDefaults[] = {{"BeepOnError", 1}, {"ImmediateDropDown", 0}, {"PopupSizeable", 0}};
    if (const auto value = FindRedeclaredDefault(kDefaults, name)) return value;
    return TcxCustomPopupEditProperties::RedeclaredDefault(name);
}

TcxCalcEditPropertiesValues& TcxCustomCalcEditProperties::CalcAssignedValues() const
{
    // This cast relies on AssignedValuesClass creating a TcxCalcEditPropertiesValues.
    return static_cast<TcxCalcEditPropertiesValues&>(AssignedValues());
}

void TcxCustomCalcEditProperties::SetQuickClose(bool value) { StoreEditorSetting(*this, m_quickClose, value); }
void TcxCustomCalcEditProperties::SetScientificFormat(bool value) { StoreEditorSetting(*this, m_scientificFormat, value); }
void TcxCustomCalcEditProperties::SetUseThousandSeparator(bool value)
{
    StoreEditorSetting(*this, m_useThousandSeparator, value);
}

int TcxCustomCalcEditProperties::Precision() const
{
    int value = kDefaultPrecision;
    // The precision comes from the assigned value, else the defaults provider, else the default.
    if (CalcAssignedValues().Precision())
        value = m_precision;
    else if (const IcxEditDefaultValuesProvider* provider = DefaultValuesProvider())
        value = provider->DefaultPrecision();
    // Any value of 16 or more falls back, so an assigned 20 gives kDefaultPrecision. Zero and
    // negative values pass through, and FormatCalcEditValue treats them as the default.
    return value >= 16 ? kDefaultPrecision : value;
}

void TcxCustomCalcEditProperties::SetPrecision(int value)
{
    // This is a no-op only when the precision is already assigned and unchanged. Setting the
    // default value still marks the precision as assigned.
    if (CalcAssignedValues().Precision() && value == m_precision) return;
    CalcAssignedValues().SetPrecision(true);
    m_precision = value;
    SignalChanged();
}

bool TcxCustomCalcEditProperties::FormatsDisplayValue(bool focused) const
{
    // The display is formatted only when unfocused, with no DisplayFormat of its own, and with a
    // provider that has an implicit format.
    if (focused || TextAssignedValues().DisplayFormat()) return false;
    const IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
    return provider && provider->HasImplicitDisplayFormat();
}

bool TcxCustomCalcEditProperties::AcceptsEditValue(const Variant& value, bool) const
{
    // Null, empty and numeric values are accepted. A string must be empty or parse without
    // thousand separators.
    if (value.IsNull() || value.IsEmpty() || platform::VarIsNumeric(value)) return true;
    if (!platform::VarIsStr(value)) return false;
    long double number = 0;
    return value.ToString().isEmpty() || ParseCalcEditText(value.ToString(), false, number);
}

void TcxCustomCalcEditProperties::EditValueToDisplayValue(const Variant& editValue, Variant& displayValue,
                                                          bool focused) const
{
    long double number = 0;
    if (editValue.IsNull() || editValue.IsEmpty() ||
        (platform::VarIsStr(editValue) && !ParseCalcEditText(editValue.ToString(), false, number))) {
        displayValue = Variant(QString());
        return;
    }
    if (platform::VarIsNumeric(editValue)) number = editValue.ToDouble();
    // A focused editor, or one without an assigned DisplayFormat, uses the calc formatting;
    // otherwise FormatFloat applies the display format.
    if (focused || !TextAssignedValues().DisplayFormat()) {
        displayValue = Variant(FormatCalcEditValue(number, Precision(), m_scientificFormat, UsesThousandSeparator()));
        return;
    }
    displayValue = Variant(QString::fromStdString(platform::FormatFloat(DisplayFormat().toStdString(), number)));
}

void TcxCustomCalcEditProperties::Assign(const TPersistent* source)
{
    // One lock spans the whole assignment, so listeners hear a single change when it is released.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomPopupEditProperties::Assign(source);
    const auto* other = dynamic_cast<const TcxCustomCalcEditProperties*>(source);
    if (!other) return;
    // The flag is cleared first and set again only if the source's precision is assigned.
    // Otherwise the precision stays inherited from the provider.
    CalcAssignedValues().SetPrecision(false);
    if (other->CalcAssignedValues().Precision()) SetPrecision(other->m_precision);
    SetQuickClose(other->m_quickClose);
    SetScientificFormat(other->m_scientificFormat);
    SetUseThousandSeparator(other->m_useThousandSeparator);
}

// ---- the editor -----------------------------------------------------------------------------

void TcxCustomCalcEdit::InitializeEdit()
{
    TcxCustomPopupEdit::InitializeEdit();
    // A new editor starts at 0.
    ChangeEditValue(Variant(0.0));
    // The calculator is created once, and only when a popup window exists.
    if (!PopupWindow() || m_calculator) return;
    m_calculator = platform::CreateHeld<TcxPopupCalculator>(PopupWindow());
    m_calculator->SetVisible(false);
    m_calculator->SetEdit(this);
    m_calculator->SetButtonsFitControl(false);
    m_calculator->OnHidePopupRequest = [this](platform::TObject* sender, int reason) {
        // The int reason is cast directly, so the kCloseBy constants must equal the matching
        // TcxPopupCloseReason values.
        ClosePopupWithReason(sender, TcxPopupCloseReason(reason));
    };
    ApplyCalculatorSettings();
    ClaimPopupControl();
}

void TcxCustomCalcEdit::ApplyCalculatorSettings()
{
    if (!m_calculator) return;
    TcxCustomCalcEditProperties& p = CalcProperties();
    m_calculator->SetBeepOnError(p.BeepOnError());
    m_calculator->SetPrecision(p.Precision());
    m_calculator->SetQuickClose(p.QuickClose());
}

void TcxCustomCalcEdit::ClaimPopupControl()
{
    if (!m_calculator) return;
    TcxCustomPopupEditProperties& p = PopupEditProperties();
    // Returning early when the calculator is already the popup control avoids the lock and the set
    // entirely.
    if (p.PopupControl() == m_calculator) return;
    // Nobody needs to hear that the calculator is the popup control again.
    p.LockChanges();
    const auto unlock = qScopeGuard([&p] { p.UnlockChanges(false); });
    p.SetPopupControl(m_calculator);
}

double TcxCustomCalcEdit::Value() const
{
    const Variant value = ReadEditValue();
    // A null or empty value, or a string that does not parse, reads as 0.
    if (value.IsNull() || value.IsEmpty()) return 0;
    if (platform::VarIsStr(value)) {
        long double number = 0;
        return ParseCalcEditText(value.ToString(), false, number) ? double(number) : 0.0;
    }
    return value.ToDouble();
}

void TcxCustomCalcEdit::SetValue(double value)
{
    CheckFiniteEditValue(value);
    ChangeEditValue(Variant(value));
}

void TcxCustomCalcEdit::StoreEditValue(const Variant& value, bool notify)
{
    CheckFiniteEditValue(value);
    TcxCustomPopupEdit::StoreEditValue(value, notify);
}

bool TcxCustomCalcEdit::IsValidInputChar(QChar c) const
{
    // Control characters always pass, so Backspace and shortcut characters reach the editor.
    if (c.unicode() < 32) return true;
    const bool numeric = c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('e') ||
                         c == QLatin1Char('E') || c == DecimalSeparator();
    if (!numeric) return false;
    // The candidate text simulates the edit: the selection is removed and the character inserted.
    // For example, "12" with the caret at the end and "3" typed tests "123".
    QString candidate = CurrentDisplayText();
    const int start = SelStart();
    candidate.remove(start, SelLength());
    // A lone "-" into text that would otherwise be empty is allowed, even though "-" alone does
    // not parse.
    if (c == QLatin1Char('-') && candidate.isEmpty()) return true;
    candidate.insert(start, c);
    long double number = 0;
    // Thousand separators are stripped whatever the setting is, so a displayed separator never
    // blocks typing.
    return ParseCalcEditText(StripThousandSeparators(candidate), false, number) && IsStorableNumber(number);
}

void TcxCustomCalcEdit::HandleKeyPress(QChar& key)
{
    // Both "." and "," become the locale separator before validation.
    if (key == QLatin1Char('.') || key == QLatin1Char(',')) key = DecimalSeparator();
    if (key.unicode() >= 32 && !IsValidInputChar(key)) {
        key = QChar();
        if (CalcProperties().BeepOnError()) platform::Beep();
        return;
    }
    // With the calculator closed the editor's own text takes the key.
    if (!IsPopupOpen() && !CalcProperties().ImmediateDropDown()) return TcxDropDownEditBase::HandleKeyPress(key);
    TcxCustomPopupEdit::HandleKeyPress(key);
}

Variant TcxCustomCalcEdit::EditValueOfText(const QString& text) const
{
    long double number = 0;
    // Unparsable text becomes a Null edit value, not 0.
    if (!ParseCalcEditText(text, CalcProperties().UsesThousandSeparator(), number)) return Variant::Null();
    return Variant(double(number));
}

Variant TcxCustomCalcEdit::PendingEditValue() const { return EditValueOfText(CurrentDisplayText()); }

void TcxCustomCalcEdit::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool)
{
    editValue = EditValueOfText(displayValue.IsNull() || displayValue.IsEmpty() ? QString() : displayValue.ToString());
}

bool TcxCustomCalcEdit::HasContentToPaste() const
{
    // Paste is offered only with a calculator, an inner text edit and non-empty clipboard text.
    return m_calculator && InnerTextEdit() && !QGuiApplication::clipboard()->text().isEmpty();
}

void TcxCustomCalcEdit::PasteFromClipboard()
{
    // Pasting goes through the calculator engine, and only once editing has begun.
    if (!m_calculator || !TryBeginEditing()) return;
    m_calculator->PasteFromClipboard();
}

std::unique_ptr<TcxCustomEditPopupWindow> TcxCustomCalcEdit::CreatePopupWindow()
{
    return std::make_unique<TcxCalcEditPopupWindow>(this);
}

bool TcxCustomCalcEdit::CanDropDown() const
{
    // No drop-down opens while the editor is read-only or its data is unavailable.
    return !CalcProperties().ReadOnly() && DataBinding().IsDataAvailable() && TcxCustomPopupEdit::CanDropDown();
}

void TcxCustomCalcEdit::InitializePopup()
{
    ApplyCalculatorSettings();
    ClaimPopupControl();
    TcxCustomPopupEdit::InitializePopup();
    // These are recorded after the base setup; PopupWindowClosed puts them back on cancel or
    // error.
    m_textBeforeDropDown = CurrentDisplayText();
    m_modifiedBeforeDropDown = ModifiedAfterEnter();
}

void TcxCustomCalcEdit::ConfigurePopupWindow()
{
    TcxCustomPopupEdit::ConfigurePopupWindow();
    // Buttons twice the editor's line height: the calculator sizes itself after the font.
    if (m_calculator) m_calculator->setFont(font());
}

void TcxCustomCalcEdit::PopupWindowShown()
{
    TcxCustomPopupEdit::PopupWindowShown();
    // This clears a key-pressed button left over from the previous drop-down, whose key release
    // the hidden calculator never saw.
    if (m_calculator) m_calculator->ResetPressedButton();
}

void TcxCustomCalcEdit::HandleTabNavigation(TShiftState shift)
{
    const bool wasOpen = IsPopupOpen();
    TcxCustomPopupEdit::HandleTabNavigation(shift);
    // Tab from the calculator moves on without coming back to the editor, whose leaving would
    // store the figures taken: they are stored here.
    if (wasOpen && !IsPopupOpen() && CloseReason() == pcrTab) CommitEdit(TcxEditCommitReason::ecrPopupAccept);
}

void TcxCustomCalcEdit::PopupWindowClosed()
{
    // An error is no value, and a cancelled calculation is none the user wanted: the text from
    // before the drop-down comes back and nothing is posted; the earlier modified state returns
    // after the close.
    const bool restore = CloseReason() == pcrCancel || CurrentDisplayText() == LoadLocalizedString(scxSCalcError);
    // The text is restored on a cancel, or when the text is the localized error string.
    if (restore && InnerTextEdit()) {
        EditSession().ReplaceAll(m_textBeforeDropDown, TcxEditOrigin::eoProgram);
        // Clearing the modified state before the base close keeps the restored text from counting
        // as a change. The earlier state is reassigned afterwards.
        AssignModifiedAfterEnter(false);
    }
    if (InnerTextEdit()) {
        // After the close, either all the text is selected or the caret goes to the end, following
        // AutoSelect.
        if (EffectiveProperties().AutoSelect())
            InnerTextEdit()->SelectAll();
        else
            SetSelStart(int(CurrentDisplayText().size()));
    }
    TcxCustomPopupEdit::PopupWindowClosed();
    if (restore) AssignModifiedAfterEnter(m_modifiedBeforeDropDown);
}

void TcxCustomCalcEdit::HandlePropertiesChange(TcxCustomEditProperties* properties)
{
    // New digits or forms show at once; a text the user is editing stays as typed.
    if (!IsCreating()) {
        // An unfocused editor refreshes from its data binding. A focused, unmodified editor
        // reformats from its edit value. A focused, modified editor is left alone.
        if (!EditFocused())
            DataBinding().RefreshDisplay();
        else if (!ModifiedAfterEnter())
            SyncDisplayFromEditValue();
    }
    TcxCustomPopupEdit::HandlePropertiesChange(properties);
    // The calculator follows the new BeepOnError, Precision and QuickClose settings.
    ApplyCalculatorSettings();
    // A repository item's popup control is the calculator of the editor dropping down: every
    // editor sharing the item hears of its changes, also while another's calculator is open.
    if (!RepositoryItem()) ClaimPopupControl();
}

// ---- the filter field -----------------------------------------------------------------------

const platform::TObject::TClass* TcxFilterCalcEditHelper::TClass::EditClassForFilter() const
{
    return TcxCalcEdit::StaticClass();
}

void TcxFilterCalcEditHelper::TClass::FilterOperatorSet(TcxValueTypeClass, const TcxCustomEditProperties*,
                                                        TcxFilterOperators& operators, bool extended) const
{
    operators = ComparisonFilterOperators(extended, 14);
}

void TcxFilterCalcEditHelper::TClass::SetUpFilterProperties(TcxCustomEditProperties& properties,
                                                            const TcxCustomEditProperties& source,
                                                            bool keepButtons) const
{
    TcxFilterDropDownEditHelper::TClass::SetUpFilterProperties(properties, source, keepButtons);
    // Filter fields always close their calculator when "=" is typed.
    if (auto* calc = dynamic_cast<TcxCustomCalcEditProperties*>(&properties)) calc->SetQuickClose(true);
}

platform::TUnitInitialization cxCalcEditUnit()
{
    return {"cxCalcEdit",
            [] {
                // Registration and unregistration name the same properties class and filter
                // helper, so they pair up.
                RegisterEditorUnit(TcxCalcEditProperties::StaticClass(), scxSEditRepositoryCalcItem,
                                   TcxFilterCalcEditHelper::StaticClass());
            },
            [] { UnregisterEditorUnit(TcxCalcEditProperties::StaticClass(), TcxFilterCalcEditHelper::StaticClass()); }};
}


void TcxCustomCalcEditProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomCalcEditProperties;
    TcxCustomPopupEditProperties::DefineProperties(filer);
    TcxStoredSettings<P>(filer, *this)
        .Add("QuickClose", &P::QuickClose, &P::SetQuickClose, false)
        .Add("ScientificFormat", &P::ScientificFormat, &P::SetScientificFormat, false)
        .Add("UseThousandSeparator", &P::UseThousandSeparator, &P::SetUseThousandSeparator, false);
    // Precision is passed together with its assigned flag. Reading it back goes through
    // SetPrecision, which marks it assigned.
    DefineInteger(filer, "Precision", Precision(), CalcAssignedValues().Precision(), [this](int v) { SetPrecision(v); });
}

}  // namespace cx
