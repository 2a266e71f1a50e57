/*
 * Tests the filter helpers of the editor classes in three ways. First, the operators each helper
 * offers for a value type and properties, the editor class it builds for a filter field, and
 * whether it keeps buttons. Second, how SetUpFilterProperties turns a column's properties into a
 * filter field's. Third, that each editor unit registers its helper and a repository description
 * on initialization and drops both afterwards. The operator tables run through CheckHelperCases,
 * with expected sets built by Operators from ordinals, and every test holds an edittest::EditUnits
 * for its whole body.
 */
#include "../edit/EditTestSupport.h"

#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxEdit_Repository.h"
#include "controls/edit/cxFilterControlUtils.h"
#include "controls/edit/cxMaskEdit.h"
#include "controls/editors/cxBlobEdit.h"
#include "controls/editors/cxCalcEdit.h"
#include "controls/editors/cxCheckBox.h"
#include "controls/editors/cxCurrencyEdit.h"
#include "controls/editors/cxHyperLinkEdit.h"
#include "controls/editors/cxImage.h"
#include "controls/editors/cxImageComboBox.h"
#include "controls/editors/cxMRUEdit.h"
#include "controls/editors/cxMemo.h"
#include "controls/editors/cxRadioGroup.h"
#include "controls/editors/cxSpinEdit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

// Builds a set by OR-ing FilterOperatorBit of each ordinal: {7, 8} gives exactly those two bits,
// an empty list gives 0, and a repeated ordinal adds nothing.
TcxFilterOperators Operators(std::initializer_list<int> ordinals)
{
    TcxFilterOperators operators = 0;
    for (int op : ordinals) operators |= FilterOperatorBit(op);
    return operators;
}

// What a helper offers for one field, and what its filter rows are made of.
struct HelperCase {
    const char* name;
    // Helper class under test; its methods are called through the class pointer, with no helper
    // instance made.
    TcxCustomFilterEditHelperClass helper;
    TcxValueTypeClass valueType;
    // May be null; it is passed unchanged to FilterOperatorSet, so cases that depend on a mask
    // give real properties.
    const TcxCustomEditProperties* properties;
    bool extended;
    // Expected set in full: the check compares all bits, not a subset.
    TcxFilterOperators operators;
    const TObject::TClass* editClass;
    // Expected KeepsButtons of the helper, independent of the value type and properties of the
    // case.
    bool keepsButtons;
};

void CheckHelperCases(const std::vector<HelperCase>& cases)
{
    for (const HelperCase& c : cases) {
        // Seeded with every bit set, so a helper that only adds bits to what it is given leaves
        // extra bits and fails the exact comparison.
        TcxFilterOperators operators = 0xFFFFFFFF;
        c.helper->FilterOperatorSet(c.valueType, c.properties, operators, c.extended);
        // The case name tags each failure, since all cases share one loop.
        EXPECT_EQ(operators, c.operators) << c.name;
        EXPECT_EQ(c.helper->EditClassForFilter(), c.editClass) << c.name;
        EXPECT_EQ(c.helper->KeepsButtons(), c.keepsButtons) << c.name;
    }
}

// Ordinals 1 to 6, 9 and 10, shared by most helpers; the memo and image combo cases list their own
// narrower sets instead.
const TcxFilterOperators kComparisons = Operators({1, 2, 3, 4, 5, 6, 9, 10});
// Appears in expected sets only for cases whose extended flag is true, though not every extended
// case gets it.
const TcxFilterOperators kExtension = Operators({11, 12, 13, 14});
const TcxFilterOperators kPattern = Operators({7, 8});

// The text editors' helpers: the memo only matches patterns and tests for null, the currency edit
// never matches patterns, the hyperlink edit is a text field of its own class.
TEST(EditorFilterHelpers, TextFamilyOffersItsOperatorsAndEditors)
{
    edittest::EditUnits units;
    const TcxValueTypeClass text = TcxStringValueType::Instance();
    const TcxValueTypeClass number = TcxIntegerValueType::Instance();
    const TcxValueTypeClass money = TcxCurrencyValueType::Instance();
    const auto* plain = TcxFilterTextEditHelper::StaticClass();
    const auto* memo = TcxFilterMemoHelper::StaticClass();
    const auto* link = TcxFilterHyperLinkEditHelper::StaticClass();
    const auto* currency = TcxFilterCurrencyEditHelper::StaticClass();
    // Currency on text shows the value type alone does not bring the pattern pair: the helper
    // withholds it even for a string field.
    CheckHelperCases({
        {"text on text", plain, text, nullptr, false, kComparisons | kPattern, TcxTextEdit::StaticClass(), false},
        {"text on a number", plain, number, nullptr, true, kComparisons | kExtension, TcxTextEdit::StaticClass(),
         false},
        {"memo", memo, text, nullptr, false, Operators({7, 8, 9, 10}), TcxTextEdit::StaticClass(), false},
        {"memo extended, any type", memo, number, nullptr, true, Operators({7, 8, 9, 10}), TcxTextEdit::StaticClass(),
         false},
        {"hyperlink", link, text, nullptr, false, kComparisons | kPattern, TcxHyperLinkEdit::StaticClass(), false},
        {"hyperlink extended", link, text, nullptr, true, kComparisons | kPattern | kExtension,
         TcxHyperLinkEdit::StaticClass(), false},
        {"currency on text", currency, text, nullptr, false, kComparisons, TcxCurrencyEdit::StaticClass(), false},
        {"currency extended", currency, money, nullptr, true, kComparisons | kExtension,
         TcxCurrencyEdit::StaticClass(), false},
    });
}

// The masked editors' helpers: the drop-down family inherits the mask rules (the pattern pair only
// for unmasked text), the numeric ones never match patterns, the image combo box only compares
// for equality.
TEST(EditorFilterHelpers, MaskFamilyOffersItsOperatorsAndEditors)
{
    edittest::EditUnits units;
    const TcxValueTypeClass text = TcxStringValueType::Instance();
    const TcxValueTypeClass number = TcxFloatValueType::Instance();
    TcxComboBoxProperties maskedCombo(nullptr);
    // Only this combo has a mask; plainCombo keeps none, so the two differ in the mask alone.
    maskedCombo.SetEditMask(QStringLiteral("000"));
    TcxComboBoxProperties plainCombo(nullptr);
    const auto* mask = TcxFilterMaskEditHelper::StaticClass();
    const auto* dropDown = TcxFilterDropDownEditHelper::StaticClass();
    const auto* combo = TcxFilterComboBoxHelper::StaticClass();
    const auto* spin = TcxFilterSpinEditHelper::StaticClass();
    const auto* calc = TcxFilterCalcEditHelper::StaticClass();
    const auto* images = TcxFilterImageComboBoxHelper::StaticClass();
    // Every masked-family helper here except the plain mask one reports KeepsButtons as true.
    CheckHelperCases({
        {"mask", mask, text, nullptr, false, kComparisons | kPattern, TcxMaskEdit::StaticClass(), false},
        {"drop-down on unmasked text", dropDown, text, &plainCombo, false, kComparisons | kPattern,
         TcxMaskEdit::StaticClass(), true},
        {"drop-down on masked text", dropDown, text, &maskedCombo, true, kComparisons | kExtension,
         TcxMaskEdit::StaticClass(), true},
        {"combo on unmasked text", combo, text, &plainCombo, true, kComparisons | kPattern | kExtension,
         TcxComboBox::StaticClass(), true},
        {"combo on masked text", combo, text, &maskedCombo, false, kComparisons, TcxComboBox::StaticClass(), true},
        {"combo on a number", combo, number, nullptr, false, kComparisons, TcxComboBox::StaticClass(), true},
        {"spin on text", spin, text, nullptr, false, kComparisons, TcxSpinEdit::StaticClass(), true},
        {"spin extended", spin, number, nullptr, true, kComparisons | kExtension, TcxSpinEdit::StaticClass(), true},
        {"calc on text", calc, text, nullptr, false, kComparisons, TcxCalcEdit::StaticClass(), true},
        {"calc extended", calc, number, nullptr, true, kComparisons | kExtension, TcxCalcEdit::StaticClass(), true},
        {"image combo", images, text, nullptr, false, Operators({1, 2, 9, 10}), TcxImageComboBox::StaticClass(),
         true},
        {"image combo extended", images, number, nullptr, true, Operators({1, 2, 9, 10, 13, 14}),
         TcxImageComboBox::StaticClass(), true},
    });
}

// Every filter field of the masked family is a text field too: it selects its text on entry,
// hides the selection when left, has a caret and is writable, and keeps its buttons when asked.
TEST(EditorFilterHelpers, MaskFamilyFieldsAreTextFields)
{
    edittest::EditUnits units;
    // Per editor: a source that is configured, a field the helper fills, and a copy made by Assign
    // to count the buttons the source carries.
    TcxSpinEditProperties spinSource(nullptr), spinField(nullptr), spinCopy(nullptr);
    TcxCalcEditProperties calcSource(nullptr), calcField(nullptr), calcCopy(nullptr);
    TcxComboBoxProperties comboSource(nullptr), comboField(nullptr), comboCopy(nullptr);
    // `copy` takes the source's settings plainly: the buttons a kept field must have.
    struct Case {
        const char* name;
        TcxCustomFilterEditHelperClass helper;
        TcxCustomTextEditProperties& source;
        TcxCustomTextEditProperties& field;
        TcxCustomTextEditProperties& copy;
    };
    const std::vector<Case> cases = {
        {"spin", TcxFilterSpinEditHelper::StaticClass(), spinSource, spinField, spinCopy},
        {"calc", TcxFilterCalcEditHelper::StaticClass(), calcSource, calcField, calcCopy},
        {"combo", TcxFilterComboBoxHelper::StaticClass(), comboSource, comboField, comboCopy},
    };
    for (const Case& c : cases) {
        // Each source setting is the opposite of what the field must end with, so every
        // expectation below proves the helper set it.
        c.source.SetHideSelection(false);
        c.source.SetHideCursor(true);
        c.source.SetReadOnly(true);
        c.source.SetButtonsViewMode(bvsButtonsOnly);
        c.source.Buttons().AddButton();
        c.copy.Assign(&c.source);
        // The copy's count, not a literal, is the reference, because AddButton is added to
        // whatever buttons the properties already start with.
        const int buttons = c.copy.Buttons().Count();
        // Guards against a vacuous 0 == 0 comparison if no button was added.
        ASSERT_GT(buttons, 0) << c.name;
        // Passes the helper's own KeepsButtons, true for all three helpers per the operator test.
        c.helper->SetUpFilterProperties(c.field, c.source, c.helper->KeepsButtons());
        EXPECT_TRUE(c.field.HideSelection()) << c.name;
        EXPECT_FALSE(c.field.HideCursor()) << c.name;
        EXPECT_FALSE(c.field.ReadOnly()) << c.name;
        // The source's bvsButtonsOnly is reset to bvsNormal even though the buttons themselves are
        // kept.
        EXPECT_EQ(c.field.ButtonsViewMode(), bvsNormal) << c.name;
        EXPECT_EQ(c.field.Buttons().Count(), buttons) << c.name;
    }
}

// An expression mask of a drop-down column matches partially in its filter field, as a mask
// edit's does; a spin field stays editable over a column that is not.
TEST(EditorFilterHelpers, DropDownAndSpinFieldsTakeTheMaskSettings)
{
    edittest::EditUnits units;
    TcxComboBoxProperties comboSource(nullptr), comboField(nullptr);
    // A regular-expression mask on the column; the field must get the extended kind, which the
    // header comment ties to partial matching.
    comboSource.SetMaskKind(TcxEditMaskKind::emkRegExpr);
    comboSource.SetEditMask(QStringLiteral("[0-9]+"));
    TcxFilterComboBoxHelper::StaticClass()->SetUpFilterProperties(comboField, comboSource, true);
    EXPECT_EQ(comboField.MaskKind(), TcxEditMaskKind::emkRegExprEx);
    // The field ends up with a mask here, and with AutoSelect off.
    EXPECT_FALSE(comboField.AutoSelect());

    TcxSpinEditProperties spinSource(nullptr), spinField(nullptr);
    // A column that cannot be edited and does not auto-select, to see both overridden or kept.
    spinSource.SetCanEdit(false);
    spinSource.SetAutoSelect(false);
    TcxFilterSpinEditHelper::StaticClass()->SetUpFilterProperties(spinField, spinSource, true);
    EXPECT_TRUE(spinField.CanEdit());
    // Compared with the field's own HasMask rather than a fixed value, so the check holds whether
    // or not the spin field ends up masked.
    EXPECT_EQ(spinField.AutoSelect(), !spinField.HasMask());
}

// A currency filter field takes any amount and may be left empty, whatever its column allows.
TEST(EditorFilterHelpers, CurrencyFieldHasNoRangeAndAcceptsNothing)
{
    edittest::EditUnits units;
    TcxCurrencyEditProperties source(nullptr), field(nullptr);
    // Range 10 to 500, not nullable, a null string and no auto-select: each is expected to be
    // replaced in the field.
    source.SetMinValue(10);
    source.SetMaxValue(500);
    source.SetNullable(false);
    source.SetNullString(QStringLiteral("none"));
    // Decimal places are the one setting expected to carry over unchanged.
    source.SetDecimalPlaces(4);
    source.SetAutoSelect(false);
    // Third argument false, unlike the other field tests; the currency helper does not keep
    // buttons.
    TcxFilterCurrencyEditHelper::StaticClass()->SetUpFilterProperties(field, source, false);
    // Both limits come out as 0, which the test's comment reads as no range.
    EXPECT_EQ(field.MinValue(), 0.0);
    EXPECT_EQ(field.MaxValue(), 0.0);
    EXPECT_TRUE(field.Nullable());
    EXPECT_TRUE(field.NullString().isEmpty());
    EXPECT_EQ(field.DecimalPlaces(), 4);
    EXPECT_TRUE(field.AutoSelect());
}

// A calculator filter field closes its calculator on the first result.
TEST(EditorFilterHelpers, CalcFieldClosesQuickly)
{
    edittest::EditUnits units;
    TcxCalcEditProperties source(nullptr), field(nullptr);
    // QuickClose off on the column must still come out on in the field, while the precision of 5
    // is copied.
    source.SetQuickClose(false);
    source.SetPrecision(5);
    TcxFilterCalcEditHelper::StaticClass()->SetUpFilterProperties(field, source, true);
    EXPECT_TRUE(field.QuickClose());
    EXPECT_EQ(field.Precision(), 5);
}

// An image combo box filter field picks one of the column's items from a list that opens at once
// and shows their descriptions; the combo box field settings apply too.
TEST(EditorFilterHelpers, ImageComboFieldIsAFixedListOfDescribedItems)
{
    edittest::EditUnits units;
    TcxImageComboBoxProperties source(nullptr), field(nullptr);
    // Every source setting is the opposite of the expected field value, so each check shows a
    // forced setting.
    source.SetShowDescriptions(false);
    source.SetImmediateDropDown(false);
    source.SetDropDownListStyle(lsEditList);
    source.SetDropDownRows(20);
    source.SetRevertable(true);
    TcxFilterImageComboBoxHelper::StaticClass()->SetUpFilterProperties(field, source, true);
    EXPECT_TRUE(field.ShowDescriptions());
    EXPECT_TRUE(field.ImmediateDropDown());
    EXPECT_EQ(field.DropDownListStyle(), lsFixedList);
    // A fixed 8 rows, not the column's 20.
    EXPECT_EQ(field.DropDownRows(), 8);
    EXPECT_FALSE(field.Revertable());
}

// Each editor's unit registers its helper for its properties class and takes it out again.
TEST(EditorFilterHelpers, EachUnitRegistersItsHelperUntilItsFinalization)
{
    edittest::EditUnits units;
    struct Case {
        const char* name;
        // Returns the unit's initialization record, which TUnitInitList takes below.
        TUnitInitialization (*unit)();
        TcxCustomEditPropertiesClass properties;
        TcxCustomFilterEditHelperClass helper;
        const char* description;  // in the repository's list
    };
    const std::vector<Case> cases = {
        {"memo", cxMemoUnit, TcxMemoProperties::StaticClass(), TcxFilterMemoHelper::StaticClass(), "Memo"},
        {"hyperlink", cxHyperLinkEditUnit, TcxHyperLinkEditProperties::StaticClass(),
         TcxFilterHyperLinkEditHelper::StaticClass(), "HyperLink"},
        {"currency", cxCurrencyEditUnit, TcxCurrencyEditProperties::StaticClass(),
         TcxFilterCurrencyEditHelper::StaticClass(), "CurrencyEdit"},
        {"calc", cxCalcEditUnit, TcxCalcEditProperties::StaticClass(), TcxFilterCalcEditHelper::StaticClass(),
         "CalcEdit"},
        {"image combo", cxImageComboBoxUnit, TcxImageComboBoxProperties::StaticClass(),
         TcxFilterImageComboBoxHelper::StaticClass(), "ImageComboBox"},
        {"spin", cxSpinEditUnit, TcxSpinEditProperties::StaticClass(), TcxFilterSpinEditHelper::StaticClass(),
         "SpinEdit"},
        {"check box", cxCheckBoxUnit, TcxCheckBoxProperties::StaticClass(), TcxFilterCheckBoxHelper::StaticClass(),
         "CheckBox"},
        {"radio group", cxRadioGroupUnit, TcxRadioGroupProperties::StaticClass(),
         TcxFilterRadioGroupHelper::StaticClass(), "RadioGroup"},
        {"image, no filter helper", cxImageUnit, TcxCustomImageProperties::StaticClass(), nullptr, "Image"},
        {"blob, no filter helper", cxBlobEditUnit, TcxBlobEditProperties::StaticClass(), nullptr, "BlobEdit"},
        {"MRU, no filter helper", cxMRUEditUnit, TcxMRUEditProperties::StaticClass(), nullptr, "MRUEdit"},
    };
    for (const Case& c : cases) {
        {
            TUnitInitList unit({c.unit()});
            unit.InitializeAll();
            EXPECT_EQ(FilterEditsControllerInstance().FindHelper(c.properties), c.helper) << c.name;
            const int index = EditPropertiesClassRegistry().IndexOfClass(c.properties);
            // Stops this test on a missing registration, since GetDescription needs a valid index.
            ASSERT_GE(index, 0) << c.name;
            // The description is compared as Latin-1 text against the repository's list entry.
            EXPECT_EQ(EditPropertiesClassRegistry().GetDescription(index), QString::fromLatin1(c.description));
        }
        // After finalization there may be no controller at all; either no controller or no helper
        // for the class passes.
        EXPECT_TRUE(!FilterEditsControllerIfAny() || !FilterEditsControllerIfAny()->FindHelper(c.properties))
            << c.name;
        // A negative index means the class is no longer in the repository's list.
        EXPECT_LT(EditPropertiesClassRegistry().IndexOfClass(c.properties), 0) << c.name << ": out of the list again";
    }
}

}  // namespace
