#include "widgets/ZimCurrencyEdit.h"

#include "platform/SysUtils.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QValidator>

#include <algorithm>

namespace widgets {

namespace {

// A signed number in the locale's decimal notation with at most `decimals` decimals; a lone
// sign, an empty text or a trailing separator are steps on the way to one.
class NumberValidator : public QValidator {
public:
    NumberValidator(int decimals, QObject* parent) : QValidator(parent), m_decimals(decimals) {}

    State validate(QString& input, int&) const override
    {
        const QString sep = QRegularExpression::escape(QString(QChar(platform::FormatSettings().DecimalSeparator)));
        const QString fraction = m_decimals > 0 ? QStringLiteral("(%1\\d{0,%2})?").arg(sep).arg(m_decimals) : QString();
        const QRegularExpression number(QStringLiteral("^-?\\d*%1$").arg(fraction));
        if (!number.match(input).hasMatch()) return Invalid;
        if (input.isEmpty() || input == QLatin1String("-") || !input.back().isDigit()) return Intermediate;
        return Acceptable;
    }

private:
    int m_decimals;
};

}  // namespace

TZimCurrencyEdit::TZimCurrencyEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new NumberValidator(m_decimalPlaces, this));
    connect(this, &QLineEdit::textEdited, this, &TZimCurrencyEdit::TakeTypedValue);
    ShowValue();
}

void TZimCurrencyEdit::SetValue(double value)
{
    if (value == m_value) return;
    m_value = value;
    ShowValue();
}

void TZimCurrencyEdit::SetDisplayFormat(const std::string& format)
{
    if (format == m_displayFormat) return;
    m_displayFormat = format;
    ShowValue();
}

void TZimCurrencyEdit::SetDecimalPlaces(int places)
{
    places = std::clamp(places, 0, 15);
    if (places == m_decimalPlaces) return;
    m_decimalPlaces = places;
    setValidator(new NumberValidator(m_decimalPlaces, this));
    ShowValue();
}

void TZimCurrencyEdit::focusInEvent(QFocusEvent* event)
{
    m_editing = true;
    ShowValue();
    QLineEdit::focusInEvent(event);
}

void TZimCurrencyEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu takes the focus for a moment; the edit goes on after it.
    if (event->reason() == Qt::PopupFocusReason) return;
    m_editing = false;
    ShowValue();
}

void TZimCurrencyEdit::keyPressEvent(QKeyEvent* event)
{
    // Either separator key types the locale's decimal separator.
    const QString sep(QChar(platform::FormatSettings().DecimalSeparator));
    const QString typed = event->text();
    if ((typed == QLatin1String(".") || typed == QLatin1String(",")) && typed != sep) {
        QKeyEvent mapped(event->type(), event->key(), event->modifiers(), sep, event->isAutoRepeat(), event->count());
        QLineEdit::keyPressEvent(&mapped);
        event->setAccepted(mapped.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TZimCurrencyEdit::TakeTypedValue(const QString& text)
{
    const std::string typed = text.toStdString();
    long double value = 0;
    if (platform::Trim(typed).empty())
        m_value = 0;
    else if (platform::TryStrToFloat(typed, value))
        m_value = static_cast<double>(value);
}

void TZimCurrencyEdit::ShowValue()
{
    const std::string format = m_editing || m_displayFormat.empty() ? EditFormat() : m_displayFormat;
    setText(QString::fromStdString(platform::FormatFloat(format, m_value)));
}

// The bare number: no thousands separators, only the decimals it has.
std::string TZimCurrencyEdit::EditFormat() const
{
    return m_decimalPlaces > 0 ? "0." + std::string(static_cast<size_t>(m_decimalPlaces), '#') : "0";
}

}  // namespace widgets
