#include "TextEditorsTestSupport.h"

#include "controls/editors/cxCalcEdit.h"
#include "controls/editors/cxCurrencyEdit.h"
#include "controls/editors/cxSpinEdit.h"

#include "platform/SysUtils.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

// Every numeric editor on one shown form.
class NumericEditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 400, 300);
        intSpin = CreateHeld<TcxSpinEdit>(form.get());
        floatSpin = CreateHeld<TcxSpinEdit>(form.get());
        floatSpin->Properties().SetValueType(TcxSpinEditValueType::vtFloat);
        calc = CreateHeld<TcxCalcEdit>(form.get());
        currency = CreateHeld<TcxCurrencyEdit>(form.get());
        int top = 10;
        for (TcxCustomEdit* e : Editors()) {
            e->SetBounds(10, top, 150, 21);
            top += 30;
        }
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override { form.reset(); }
    std::vector<TcxCustomEdit*> Editors() const { return {intSpin, floatSpin, calc, currency}; }

    edittest::EditUnits units;
    ScopedFormatSettings locale{TFormatSettings::Dot()};
    std::unique_ptr<TForm> form;
    TcxSpinEdit* intSpin = nullptr;
    TcxSpinEdit* floatSpin = nullptr;
    TcxCalcEdit* calc = nullptr;
    TcxCurrencyEdit* currency = nullptr;
};

// NaN and the infinities from the program are refused with an error that says so, through each
// editor's value setter and its edit value alike; the value and the text stay.
// Data whose own text is its display format (a text handler, no format of its own).
class FieldTextProvider : public TcxCustomEditDefaultValuesProvider {
public:
    bool HasDisplayFormat(bool) const override { return true; }
    bool HasImplicitDisplayFormat() const override { return true; }
};

// Data with a display format of its own that it does not apply to its text.
class FormattedDataProvider : public TcxCustomEditDefaultValuesProvider {
public:
    bool HasDisplayFormat(bool) const override { return true; }
};

// A cell shows the text the data made as it is; without such data the same text is an amount the
// editor formats itself.
TEST_F(NumericEditorsTest, TheDatasOwnTextIsShownUnformattedInACell)
{
    const QString fieldText = QStringLiteral("1234.50");
    for (TcxCustomEdit* e : {static_cast<TcxCustomEdit*>(calc), static_cast<TcxCustomEdit*>(currency)}) {
        auto& properties = static_cast<TcxCustomTextEditProperties&>(e->Properties());
        QString plain;
        properties.DisplayTextOfValue(Variant(fieldText), plain, false);
        EXPECT_NE(plain, fieldText) << e->ClassName().toStdString();
        FieldTextProvider provider;
        properties.AttachDefaultValuesProvider(&provider);
        QString shown;
        properties.DisplayTextOfValue(Variant(fieldText), shown, false);
        properties.AttachDefaultValuesProvider(nullptr);
        EXPECT_EQ(shown, fieldText) << e->ClassName().toStdString();
        // Data with a format the editor applies itself leaves the formatting to the editor.
        FormattedDataProvider plainData;
        properties.AttachDefaultValuesProvider(&plainData);
        QString formatted;
        properties.DisplayTextOfValue(Variant(fieldText), formatted, false);
        properties.AttachDefaultValuesProvider(nullptr);
        EXPECT_EQ(formatted, plain) << e->ClassName().toStdString();
    }
}

TEST_F(NumericEditorsTest, NaNAndInfinityAreRefusedWithAClearError)
{
    struct Setter {
        const char* name;
        TcxCustomEdit* edit;
        std::function<void(double)> set;
    };
    const std::vector<Setter> setters = {
        {"spin (integer)", intSpin, [this](double v) { intSpin->SetValue(Variant(v)); }},
        {"spin (float)", floatSpin, [this](double v) { floatSpin->SetValue(Variant(v)); }},
        {"calc", calc, [this](double v) { calc->SetValue(v); }},
        {"currency", currency, [this](double v) { currency->SetValue(v); }},
    };
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (const Setter& s : setters) {
        s.set(7);
        const Variant held = s.edit->EditValue();
        const QString shown = s.edit->CurrentDisplayText();
        for (const double v : values) {
            for (const bool throughEditValue : {false, true}) {
                const std::string where = std::string(s.name) + " " + std::to_string(v) + (throughEditValue ? " (edit value)" : "");
                try {
                    if (throughEditValue)
                        s.edit->SetEditValue(Variant(v));
                    else
                        s.set(v);
                    ADD_FAILURE() << "not refused: " << where;
                } catch (const EcxEditError& e) {
                    EXPECT_NE(std::string(e.what()).find("finite"), std::string::npos) << where << ": " << e.what();
                }
                EXPECT_EQ(s.edit->EditValue(), held) << where;
                EXPECT_EQ(s.edit->CurrentDisplayText(), shown) << where;
            }
        }
    }
}

// A host cell's editor asks the program whether editing may start while its value is held; a NaN
// the program writes meanwhile is refused with the error all the same, not dropped unheard with
// the held write. The user's key still goes in.
TEST_F(NumericEditorsTest, NaNWrittenWhileAHostCellStartsEditingIsRefusedToo)
{
    struct Cell {
        const char* name;
        std::unique_ptr<TcxCustomTextEdit> edit;
        std::function<void(double)> set;
    };
    Cell cells[4] = {{"spin (integer)", Create<TcxSpinEdit>(form.get(), true), {}},
                     {"spin (float)", Create<TcxSpinEdit>(form.get(), true), {}},
                     {"calc", Create<TcxCalcEdit>(form.get(), true), {}},
                     {"currency", Create<TcxCurrencyEdit>(form.get(), true), {}}};
    static_cast<TcxSpinEdit&>(*cells[1].edit).Properties().SetValueType(TcxSpinEditValueType::vtFloat);
    cells[0].set = [e = static_cast<TcxSpinEdit*>(cells[0].edit.get())](double v) { e->SetValue(Variant(v)); };
    cells[1].set = [e = static_cast<TcxSpinEdit*>(cells[1].edit.get())](double v) { e->SetValue(Variant(v)); };
    cells[2].set = [e = static_cast<TcxCalcEdit*>(cells[2].edit.get())](double v) { e->SetValue(v); };
    cells[3].set = [e = static_cast<TcxCurrencyEdit*>(cells[3].edit.get())](double v) { e->SetValue(v); };
    for (Cell& c : cells) {
        SCOPED_TRACE(c.name);
        c.edit->SetBounds(200, 10, 150, 21);
        c.edit->Show();
        c.set(3);
        std::vector<std::string> refusals;
        c.edit->OnEditing = [&c, &refusals](TObject*, bool&) {
            try {
                c.set(std::numeric_limits<double>::quiet_NaN());
            } catch (const EcxEditError& e) {
                refusals.emplace_back(e.what());
            }
        };
        c.edit->SetFocus();
        QApplication::processEvents();
        QTest::keyClick(c.edit->InnerLineEdit()->LineEdit(), Qt::Key_5);
        ASSERT_EQ(refusals.size(), 1u) << "the program's NaN was not refused";
        EXPECT_NE(refusals[0].find("finite"), std::string::npos) << refusals[0];
        EXPECT_EQ(c.edit->CurrentDisplayText(), QStringLiteral("35"));
        c.edit->Hide();
    }
}

}  // namespace
