// TZimCurrencyEdit: a numeric edit box. Out of focus it shows Value through DisplayFormat; while
// focused it shows the bare number for editing and accepts only a number with at most
// DecimalPlaces decimals. Text that is no number leaves Value at its last valid value.
#pragma once

#include <QLineEdit>

#include <string>

namespace widgets {

class TZimCurrencyEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TZimCurrencyEdit(QWidget* parent = nullptr);

    double Value() const { return m_value; }
    void SetValue(double value);
    // A number format such as ",0.00" or "0"; empty shows the editing form.
    const std::string& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const std::string& format);
    int DecimalPlaces() const { return m_decimalPlaces; }
    void SetDecimalPlaces(int places);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void TakeTypedValue(const QString& text);
    void ShowValue();
    std::string EditFormat() const;

    double m_value = 0;
    std::string m_displayFormat = ",0.00";
    int m_decimalPlaces = 2;
    bool m_editing = false;
};

}  // namespace widgets
