/*
 * Implements a currency editor that keeps a monetary amount as a double and converts between that
 * amount and text. ParseCurrencyText and IsValidCurrencyText do the text checks. The properties
 * class uses them to turn edit values into display text: edit form while focused, display format
 * otherwise. The editor uses the same checks to filter keystrokes and pastes, and to turn typed
 * text back into an edit value. A filter helper and a unit registration expose the editor to
 * filter fields and to the editor repository.
 */
#include "controls/editors/cxCurrencyEdit.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/editors/cxEditorsSettings.h"
#include "controls/editors/cxNumericEditValue.h"

#include "controls/data/cxFormats.h"
#include "controls/edit/cxFilterControlUtils.h"

#include "platform/Files.h"
#include "platform/SysUtils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cmath>
#include <limits>

namespace cx {

using platform::TShiftState;
using platform::Variant;

namespace {

// Both separators are read from the format settings on every call, so a change to those settings
// takes effect at once in parsing, key mapping and input filtering.
QChar DecimalSeparator() { return QChar(platform::FormatSettings().DecimalSeparator); }
QChar ThousandSeparator() { return QChar(platform::FormatSettings().ThousandSeparator); }

}  // namespace

// ---- parsing --------------------------------------------------------------------------------

bool ParseCurrencyText(const QString& text, double& value)
{
    // Only thousand separators are stripped. For example, with ',' as the thousand separator and
    // '.' as the decimal separator, "1,234.5" becomes "1234.5" and parses to 1234.5.
    QString rest = text;
    rest.remove(ThousandSeparator());
    value = 0;
    long double number = 0;
    if (platform::TryStrToFloat(rest.toStdString(), number)) {
        const long double magnitude = std::fabs(number);
        constexpr long double kSmallest = std::numeric_limits<double>::denorm_min();
        // Zero is accepted as is. Any other result must have a magnitude from the smallest
        // denormal double up to 1.7e308, so it converts to a finite, nonzero double.
        if (number == 0 || (magnitude >= kSmallest && magnitude <= 1.7e308L)) {
            value = double(number);
            return true;
        }
        return false;
    }
    // A text that fails to parse is still valid (value 0) only when nothing is left after
    // stripping, for example "" or a text made only of thousand separators.
    return rest.isEmpty();
}

bool IsValidCurrencyText(const QString& text, int decimalPlaces)
{
    // Decimals are counted from the first decimal separator up to an 'e' or 'E' after it. For
    // example, "12.345" has separator 2 and end 6, so it has 6-2-1 = 3 decimals and fails a limit
    // of 2. "1.5e3" stops at the exponent and counts 1 decimal.
    const int separator = int(text.indexOf(DecimalSeparator()));
    if (separator >= 0) {
        int end = int(text.size());
        const int exponent = int(text.indexOf(QRegularExpression(QStringLiteral("[eE]")), separator));
        if (exponent >= 0) end = exponent;
        if (end - separator - 1 > decimalPlaces) return false;
    }
    double value = 0;
    return ParseCurrencyText(text, value);
}

// ---- properties -----------------------------------------------------------------------------

void TcxCurrencyEditPropertiesValues::Assign(const platform::TPersistent* source)
{
    // One change batch: the owner hears of the copied flag with the rest.
    TcxCustomEditProperties* owner = Properties();
    // The owner is locked for the length of the whole copy. The scope guard unlocks it even if the
    // base Assign throws.
    if (owner) owner->LockChanges();
    const auto unlock = qScopeGuard([owner] {
        if (owner) owner->UnlockChanges();
    });
    TcxTextEditPropertiesValues::Assign(source);
    if (const auto* other = dynamic_cast<const TcxCurrencyEditPropertiesValues*>(source))
        m_decimalPlaces = other->m_decimalPlaces;
}

void TcxCurrencyEditPropertiesValues::ClearAssignedValues()
{
    TcxTextEditPropertiesValues::ClearAssignedValues();
    // Clearing the flag makes the properties' DecimalPlaces fall back to the locale's currency
    // decimals.
    m_decimalPlaces = false;
}

TcxCustomEditClass TcxCustomCurrencyEditProperties::TClass::EditClass() const { return TcxCurrencyEdit::StaticClass(); }

TcxCustomEditPropertiesValuesClass TcxCustomCurrencyEditProperties::TClass::AssignedValuesClass() const
{
    return TcxCurrencyEditPropertiesValues::StaticClass();
}

TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties(platform::TPersistent* owner)
    : TcxCustomTextEditProperties(owner)
{
    // Currency editors validate when Enter is pressed.
    SetValidateOnEnter(true);
}

TcxCurrencyEditPropertiesValues& TcxCustomCurrencyEditProperties::CurrencyAssignedValues() const
{
    return static_cast<TcxCurrencyEditPropertiesValues&>(AssignedValues());
}

int TcxCustomCurrencyEditProperties::DecimalPlaces() const
{
    // The stored count is used only while the assigned flag is set. A stored 2 that was never
    // assigned still yields the locale's CurrencyDecimals.
    return CurrencyAssignedValues().DecimalPlaces() ? m_decimalPlaces : platform::FormatSettings().CurrencyDecimals;
}

void TcxCustomCurrencyEditProperties::SetDecimalPlaces(int value)
{
    // The call returns early only when the value is already assigned and equal. Setting 2 on
    // unassigned properties still pins 2 against later locale changes and signals a change.
    if (CurrencyAssignedValues().DecimalPlaces() && value == m_decimalPlaces) return;
    CurrencyAssignedValues().SetDecimalPlaces(true);
    m_decimalPlaces = value;
    SignalChanged();
}

void TcxCustomCurrencyEditProperties::SetNullable(bool value) { StoreEditorSetting(*this, m_nullable, value); }

void TcxCustomCurrencyEditProperties::SetNullString(const QString& value) { StoreEditorSetting(*this, m_nullString, value); }

void TcxCustomCurrencyEditProperties::SetUseThousandSeparator(bool value) { StoreEditorSetting(*this, m_useThousandSeparator, value); }

QString TcxCustomCurrencyEditProperties::DefaultDisplayFormat() const
{
    return FormatControllerInstance().CurrencyDisplayFormat();
}

bool TcxCustomCurrencyEditProperties::FormatsDisplayValue(bool focused) const
{
    // Focused text is never formatted here. Unfocused text is formatted only when a defaults
    // provider exists and reports an implicit display format.
    if (focused) return false;
    const IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
    return provider && provider->HasImplicitDisplayFormat();
}

bool TcxCustomCurrencyEditProperties::ValidateEditText(QString& text) const
{
    // An edit format hands validation to that format, so any text passes here.
    if (!EffectiveEditFormat().isEmpty()) return true;
    const QString trimmed = text.trimmed();
    double value = 0;
    if (!ParseCurrencyText(trimmed, value)) return false;
    // On success the caller gets the trimmed text back. On failure its text is left as it was.
    text = trimmed;
    return true;
}

QString TcxCustomCurrencyEditProperties::FocusedText(double value) const
{
    const QString editFormat = EffectiveEditFormat();
    if (!editFormat.isEmpty()) return QString::fromStdString(platform::FormatFloat(editFormat.toStdString(), value));
    // Plain digits the user can go on editing, never more decimals than the limit allows.
    const QString decimals(std::max(0, DecimalPlaces()), QChar('#'));
    const QString format = (m_useThousandSeparator ? QStringLiteral(",0") : QStringLiteral("0")) +
                           (decimals.isEmpty() ? QString() : QStringLiteral(".") + decimals);
    return QString::fromStdString(platform::FormatFloat(format.toStdString(), value));
}

void TcxCustomCurrencyEditProperties::EditValueToDisplayValue(const Variant& editValue, Variant& displayValue,
                                                              bool focused) const
{
    // Null and Empty count alike. A non-nullable unfocused editor falls through with value 0, so
    // its empty value is shown formatted as zero.
    const bool empty = editValue.IsNull() || editValue.IsEmpty();
    if (empty && (focused || m_nullable)) {
        displayValue = Variant(focused ? QString() : m_nullString);
        return;
    }
    double value = 0;
    if (!empty) {
        // Numbers are taken directly. Strings must parse as amounts. Any other variant type, or an
        // unparseable string, takes the raw-text branch.
        if (platform::VarIsNumeric(editValue)) {
            value = editValue.ToDouble();
        } else if (!platform::VarIsStr(editValue) || !ParseCurrencyText(editValue.ToString(), value)) {
            // Not an amount: nothing to edit, the raw value to look at.
            displayValue = Variant(focused ? QString() : editValue.ToString());
            return;
        }
    }
    if (focused) {
        displayValue = Variant(FocusedText(value));
        return;
    }
    const QString format = DisplayFormat();
    // Unfocused amounts always go through DisplayFormat; the edit format and the decimal limit
    // apply only in the focused branch above.
    displayValue = Variant(QString::fromStdString(platform::FormatFloat(format.toStdString(), value)));
}

void TcxCustomCurrencyEditProperties::ValidateDisplayValue(Variant& displayValue, QString& errorText,
                                                           TcxCustomEdit* edit, bool& error)
{
    double value = 0;
    // A Null display value becomes an empty text, which ParseCurrencyText accepts as 0, so it
    // raises no error. Only a non-empty unparseable text that differs from NullString sets the
    // error before the base check runs.
    const QString text = displayValue.IsNull() ? QString() : displayValue.ToString();
    error = text != m_nullString && !ParseCurrencyText(text, value);
    TcxCustomTextEditProperties::ValidateDisplayValue(displayValue, errorText, edit, error);
}

void TcxCustomCurrencyEditProperties::Assign(const platform::TPersistent* source)
{
    // The guard releases the change lock after the base copy and the currency setters, so
    // listeners see one batch of changes.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomTextEditProperties::Assign(source);
    const auto* other = dynamic_cast<const TcxCustomCurrencyEditProperties*>(source);
    if (!other) return;
    // The flag is cleared first, so an unassigned DecimalPlaces in the source leaves this object
    // following the locale too. It does not keep its own earlier count.
    CurrencyAssignedValues().SetDecimalPlaces(false);
    if (other->CurrencyAssignedValues().DecimalPlaces()) SetDecimalPlaces(other->m_decimalPlaces);
    SetNullable(other->m_nullable);
    SetNullString(other->m_nullString);
    SetUseThousandSeparator(other->m_useThousandSeparator);
}

// ---- edit -----------------------------------------------------------------------------------

bool TcxCustomCurrencyEdit::AcceptsEditText(const QString& text) const
{
    const TcxCustomCurrencyEditProperties& properties = CurrencyProperties();
    // The decimal limit here is the effective one, so unassigned properties check against the
    // locale's currency decimals.
    return !properties.EffectiveEditFormat().isEmpty() || IsValidCurrencyText(text, properties.DecimalPlaces());
}

bool TcxCustomCurrencyEdit::IsValidInputChar(QChar c) const
{
    // Control characters such as Backspace skip the filter, so deleting stays possible.
    if (c.unicode() < 32) return true;
    const bool numeric = c.isDigit() || c == QChar('+') || c == QChar('-') || c == QChar('e') || c == QChar('E') ||
                         c == DecimalSeparator();
    const bool thousands = CurrencyProperties().UseThousandSeparator() && c == ThousandSeparator();
    if (!numeric && !thousands) return false;
    // A text that is already no valid amount (a stored text that is none) does not hold typing
    // back; a lone minus is the start of an amount, and what follows it must keep it one.
    const QString current = CurrentDisplayText();
    const QString minus(QChar('-'));
    // A lone "-" must not take this early exit. Otherwise any character would be let through after
    // it without a check.
    if (current != minus && !AcceptsEditText(current)) return true;
    QString candidate = current;
    const int start = SelStart();
    // The candidate is the text as it would be after the key replaces the selection. For example,
    // current "12.3" with the caret at 4, a limit of 2 and the key '4' gives "12.34", which
    // passes; a further '5' gives "12.345", which is refused.
    candidate.remove(start, SelLength());
    if (c == QChar('-') && candidate.isEmpty()) return true;
    candidate.insert(start, c);
    // "-" followed by the decimal separator does not parse, but it is allowed so that amounts like
    // "-.5" can be typed in order.
    return AcceptsEditText(candidate) || candidate == minus + DecimalSeparator();
}

bool TcxCustomCurrencyEdit::PrepareTextInsertion(const QString& text, QString& newText, int& caret,
                                                 bool keyboardAction)
{
    // The base class computes newText and caret first; the decimal check then runs on the final
    // text.
    if (!TcxCustomTextEdit::PrepareTextInsertion(text, newText, caret, keyboardAction)) return false;
    // A paste is held to the decimal limit as typing is (a typed key passed its own filter).
    const TcxEditChange* change = RuledChange();
    // Typed text is accepted without a second check because IsValidInputChar already filtered it.
    // Any other origin, or no change record at all, must produce acceptable text.
    if ((change && change->Origin == TcxEditOrigin::eoTyped) || AcceptsEditText(newText)) return true;
    platform::Beep();
    return false;
}

void TcxCustomCurrencyEdit::HandlePropertiesChange(TcxCustomEditProperties* properties)
{
    // The display is refreshed before the base handling, and not during creation or while focused,
    // so text the user is typing is not replaced.
    if (!EditFocused() && !IsCreating()) DataBinding().RefreshDisplay();
    TcxCustomTextEdit::HandlePropertiesChange(properties);
}

void TcxCustomCurrencyEdit::PasteFromClipboard()
{
    // The currency editor's own check runs before the base paste; a refused paste reaches neither
    // the clipboard read nor PrepareTextInsertion.
    if (!IsModificationAllowed()) return;
    TcxCustomTextEdit::PasteFromClipboard();
}

void TcxCustomCurrencyEdit::HandleKeyPress(QChar& key)
{
    const bool thousands = CurrencyProperties().UseThousandSeparator() && key == ThousandSeparator();
    // Both '.' and ',' are mapped to the locale's decimal separator unless the key is the thousand
    // separator in use. For example, with decimal ',' and thousand '.' and UseThousandSeparator
    // off, '.' becomes ','. With it on, '.' stays a thousand separator.
    if (!thousands && (key == QChar('.') || key == QChar(','))) key = DecimalSeparator();
    TcxCustomTextEdit::HandleKeyPress(key);
}

Variant TcxCustomCurrencyEdit::EditValueOfText(const QString& text) const
{
    const TcxCustomCurrencyEditProperties& properties = CurrencyProperties();
    double value = 0;
    // NullString and text that is not an amount both fall to the second line. That line gives Null
    // when the editor is nullable and 0.0 otherwise.
    if (!text.isEmpty() && text != properties.NullString() && ParseCurrencyText(text, value)) return Variant(value);
    return properties.Nullable() ? Variant::Null() : Variant(0.0);
}

void TcxCustomCurrencyEdit::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool)
{
    // A Null or Empty display value is handled as empty text, so it gets the same Null-or-0 result
    // as an empty field.
    editValue = EditValueOfText(displayValue.IsNull() || displayValue.IsEmpty() ? QString() : displayValue.ToString());
}

// The pending value is read from the text currently shown, so it reflects typing that has not been
// validated yet.
Variant TcxCustomCurrencyEdit::PendingEditValue() const { return EditValueOfText(CurrentDisplayText()); }

void TcxCustomCurrencyEdit::EditFocusChanged()
{
    // The focused form shows no more decimals than may be typed; showing it is no edit, or merely
    // passing through the editor would store the rounded amount.
    SaveModifiedState();
    // The guard restores the saved modified state even if the base focus change throws. The
    // rounding done while reformatting is therefore never counted as a user edit.
    const auto restore = qScopeGuard([this] { RestoreModifiedState(); });
    TcxCustomTextEdit::EditFocusChanged();
}

double TcxCustomCurrencyEdit::Value() const
{
    // Unvalidated typing takes precedence over the stored value. A pending Null from a nullable
    // editor reads as 0.
    if (EditFocused() && AwaitsValidation()) {
        const Variant pending = PendingEditValue();
        return platform::VarIsNumeric(pending) ? pending.ToDouble() : 0.0;
    }
    const Variant value = ReadEditValue();
    if (value.IsNull() || value.IsEmpty()) return 0;
    if (platform::VarIsStr(value)) {
        double amount = 0;
        return ParseCurrencyText(value.ToString(), amount) ? amount : 0.0;
    }
    return value.ToDouble();
}

void TcxCustomCurrencyEdit::StoreEditValue(const Variant& value, bool notify)
{
    // The finiteness check comes before the base store, so a NaN or infinite value never reaches
    // the stored edit value.
    CheckFiniteEditValue(value);
    TcxCustomTextEdit::StoreEditValue(value, notify);
}

void TcxCustomCurrencyEdit::SetValue(double value)
{
    CheckFiniteEditValue(value);
    const TcxCustomCurrencyEditProperties& properties = CurrencyProperties();
    const TcxValueBounds bounds = properties.ValueBounds();
    // The minimum is checked first, and each bound applies only when its flag is set. For example,
    // with only Min = 0 set, -5 becomes 0 and 1e9 stays 1e9.
    if (bounds.Min && value < properties.MinValue())
        value = properties.MinValue();
    else if (bounds.Max && value > properties.MaxValue())
        value = properties.MaxValue();
    // The clamped value goes through ChangeEditValue, and from there through the StoreEditValue
    // override with its finiteness check.
    ChangeEditValue(Variant(value));
}

// ---- the filter field -----------------------------------------------------------------------

const platform::TObject::TClass* TcxFilterCurrencyEditHelper::TClass::EditClassForFilter() const
{
    return TcxCurrencyEdit::StaticClass();
}

void TcxFilterCurrencyEditHelper::TClass::FilterOperatorSet(TcxValueTypeClass, const TcxCustomEditProperties*,
                                                            TcxFilterOperators& operators, bool extended) const
{
    // The operator set comes from the shared comparison helper with this editor's selector value.
    operators = ComparisonFilterOperators(extended, 14);
}

void TcxFilterCurrencyEditHelper::TClass::SetUpFilterProperties(TcxCustomEditProperties& properties,
                                                                const TcxCustomEditProperties& source,
                                                                bool keepButtons) const
{
    properties.LockChanges();
    // The unlock passes true, which is different from the plain UnlockChanges calls in this file.
    const auto unlock = qScopeGuard([&properties] { properties.UnlockChanges(true); });
    TcxFilterTextEditHelper::TClass::SetUpFilterProperties(properties, source, keepButtons);
    // Both bounds are reset to 0 after the base setup has copied the source column's settings.
    properties.SetMinValue(0);
    properties.SetMaxValue(0);
    auto* currency = dynamic_cast<TcxCustomCurrencyEditProperties*>(&properties);
    if (!currency) return;
    // A nullable editor with an empty NullString turns an empty filter field into Null.
    currency->SetNullable(true);
    currency->SetNullString(QString());
}

platform::TUnitInitialization cxCurrencyEditUnit()
{
    // Start-up and finalization act on the same pair of classes, so unloading reverses exactly
    // what was registered.
    return {"cxCurrencyEdit",
            [] {
                RegisterEditorUnit(TcxCurrencyEditProperties::StaticClass(), scxSEditRepositoryCurrencyItem,
                                   TcxFilterCurrencyEditHelper::StaticClass());
            },
            [] {
                UnregisterEditorUnit(TcxCurrencyEditProperties::StaticClass(),
                                     TcxFilterCurrencyEditHelper::StaticClass());
            }};
}


void TcxCustomCurrencyEditProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomCurrencyEditProperties;
    // The base properties are defined first; the currency settings follow.
    TcxCustomTextEditProperties::DefineProperties(filer);
    // The defaults given here (true, empty, false) match the member initializers, so values left
    // at their defaults line up with a fresh object.
    TcxStoredSettings<P>(filer, *this)
        .Add("Nullable", &P::Nullable, &P::SetNullable, true)
        .Add("NullString", &P::NullString, &P::SetNullString, QString())
        .Add("UseThousandSeparator", &P::UseThousandSeparator, &P::SetUseThousandSeparator, false);
    // The assigned flag travels with the effective count. Reading the value back goes through
    // SetDecimalPlaces, which marks it assigned again.
    DefineInteger(filer, "DecimalPlaces", DecimalPlaces(), CurrencyAssignedValues().DecimalPlaces(),
                  [this](int v) { SetDecimalPlaces(v); });
}

}  // namespace cx
