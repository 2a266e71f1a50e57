#include "EditTestSupport.h"

#include "controls/edit/cxButtonEdit.h"
#include "controls/edit/cxEdit_Repository.h"
#include "controls/edit/cxMaskEdit.h"

#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace edittest;

namespace {

template <class P>
std::unique_ptr<P> MakeProperties()
{
    std::unique_ptr<TcxCustomEditProperties> made = P::StaticClass()->CreateProperties(nullptr);
    return std::unique_ptr<P>(static_cast<P*>(made.release()));
}

// The units of the text and mask edits register their helpers; finalization takes them out.
TEST(MaskEditFilterHelper, TheUnitsRegisterTheTextAndMaskHelpers)
{
    EditUnits units;
    {
        TUnitInitList unitList({cxTextEditUnit(), cxMaskEditUnit()});
        unitList.InitializeAll();
        TcxFilterEditsController& controller = FilterEditsControllerInstance();
        EXPECT_EQ(controller.FindHelper(TcxTextEditProperties::StaticClass()), TcxFilterTextEditHelper::StaticClass());
        EXPECT_EQ(controller.FindHelper(TcxMaskEditProperties::StaticClass()), TcxFilterMaskEditHelper::StaticClass());
        // A family member without a helper of its own takes its base's.
        EXPECT_EQ(controller.FindHelper(TcxButtonEditProperties::StaticClass()),
                  TcxFilterMaskEditHelper::StaticClass());
        EXPECT_EQ(TcxFilterMaskEditHelper::StaticClass()->EditClassForFilter(), TcxMaskEdit::StaticClass());
        EXPECT_EQ(TcxFilterTextEditHelper::StaticClass()->EditClassForFilter(), TcxTextEdit::StaticClass());
        // A designer lists the masked editor's properties under its own name.
        const TcxRegisteredClasses& registry = EditPropertiesClassRegistry();
        const int index = registry.IndexOfClass(TcxMaskEditProperties::StaticClass());
        ASSERT_GE(index, 0);
        EXPECT_EQ(registry.GetDescription(index), "MaskEdit");
    }
    EXPECT_EQ(FilterEditsControllerIfAny(), nullptr);
}

// A masked field offers no pattern matching (a pattern is no masked value); unmasked text does.
TEST(MaskEditFilterHelper, OffersThePatternPairOnlyForUnmaskedText)
{
    EditUnits units;
    const std::unique_ptr<TcxMaskEditProperties> masked = MakeProperties<TcxMaskEditProperties>();
    masked->SetEditMask(QStringLiteral("000-000"));
    const std::unique_ptr<TcxMaskEditProperties> plain = MakeProperties<TcxMaskEditProperties>();
    struct Case {
        const char* name;
        const TcxCustomEditProperties* properties;
        TcxValueTypeClass valueType;
        bool extended;
        std::vector<int> operators;
    };
    const std::vector<Case> cases = {
        {"masked text", masked.get(), TcxStringValueType::Instance(), false, {1, 2, 3, 4, 5, 6, 9, 10}},
        {"plain text", plain.get(), TcxStringValueType::Instance(), false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"plain number", plain.get(), TcxIntegerValueType::Instance(), false, {1, 2, 3, 4, 5, 6, 9, 10}},
        // A field of no known type counts as text; so do properties that are not a mask edit's.
        {"plain, no value type", plain.get(), nullptr, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"masked, no value type", masked.get(), nullptr, false, {1, 2, 3, 4, 5, 6, 9, 10}},
        {"no properties", nullptr, TcxStringValueType::Instance(), false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"masked extended", masked.get(), TcxStringValueType::Instance(), true,
         {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14}},
        {"plain text extended", plain.get(), TcxWideStringValueType::Instance(), true,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    };
    for (const Case& c : cases) {
        TcxFilterOperators operators = 0xFFFFFFFF;
        TcxFilterMaskEditHelper::StaticClass()->FilterOperatorSet(c.valueType, c.properties, operators, c.extended);
        TcxFilterOperators expected = 0;
        for (int op : c.operators) expected |= FilterOperatorBit(op);
        EXPECT_EQ(operators, expected) << c.name;
    }
}

// A filter field of a regular-expression mask matches partial values, keeps the expression, and
// selects its text on entry only without a mask; the text settings of a filter field apply too.
TEST(MaskEditFilterHelper, SetsUpAFilterFieldFromTheColumnsMaskEdit)
{
    EditUnits units;
    struct Case {
        const char* name;
        TcxEditMaskKind kind;
        const char* mask;
        TcxEditMaskKind filterKind;
        bool autoSelect;
    };
    const std::vector<Case> cases = {
        {"expression", TcxEditMaskKind::emkRegExpr, "[0-9]+", TcxEditMaskKind::emkRegExprEx, false},
        {"extended expression", TcxEditMaskKind::emkRegExprEx, "[A-Z]+", TcxEditMaskKind::emkRegExprEx, false},
        {"standard", TcxEditMaskKind::emkStandard, "000", TcxEditMaskKind::emkStandard, false},
        {"no mask", TcxEditMaskKind::emkStandard, "", TcxEditMaskKind::emkStandard, true},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<TcxMaskEditProperties> source = MakeProperties<TcxMaskEditProperties>();
        source->SetMaskKind(c.kind);
        source->SetEditMask(QString::fromUtf8(c.mask));
        source->SetHideSelection(false);
        source->SetHideCursor(true);
        source->SetAutoSelect(!c.autoSelect);
        source->SetReadOnly(true);
        const std::unique_ptr<TcxMaskEditProperties> field = MakeProperties<TcxMaskEditProperties>();
        TcxFilterMaskEditHelper::StaticClass()->SetUpFilterProperties(*field, *source, false);
        EXPECT_EQ(field->MaskKind(), c.filterKind) << c.name;
        EXPECT_EQ(field->EditMask(), QString::fromUtf8(c.mask)) << c.name;
        EXPECT_EQ(field->AutoSelect(), c.autoSelect) << c.name;
        EXPECT_TRUE(field->HideSelection()) << c.name;
        EXPECT_FALSE(field->HideCursor()) << c.name;
        EXPECT_FALSE(field->ReadOnly()) << c.name;
        EXPECT_EQ(field->ButtonsViewMode(), bvsNormal) << c.name;
    }
}

// The mask helper also serves a column whose editor has no mask settings, and a field that has
// none: the text settings are set up, the mask ones only where both sides have them.
TEST(MaskEditFilterHelper, SetsUpAFieldWhenOnlyOneSideIsMasked)
{
    EditUnits units;
    const std::unique_ptr<TcxTextEditProperties> text = MakeProperties<TcxTextEditProperties>();
    text->SetReadOnly(true);
    const std::unique_ptr<TcxMaskEditProperties> maskField = MakeProperties<TcxMaskEditProperties>();
    maskField->SetAutoSelect(false);
    TcxFilterMaskEditHelper::StaticClass()->SetUpFilterProperties(*maskField, *text, false);
    EXPECT_EQ(maskField->MaskKind(), TcxEditMaskKind::emkStandard);
    EXPECT_TRUE(maskField->AutoSelect());
    EXPECT_FALSE(maskField->ReadOnly());

    const std::unique_ptr<TcxMaskEditProperties> masked = MakeProperties<TcxMaskEditProperties>();
    masked->SetMaskKind(TcxEditMaskKind::emkRegExpr);
    masked->SetEditMask(QStringLiteral("[0-9]+"));
    masked->SetReadOnly(true);
    const std::unique_ptr<TcxTextEditProperties> textField = MakeProperties<TcxTextEditProperties>();
    TcxFilterMaskEditHelper::StaticClass()->SetUpFilterProperties(*textField, *masked, false);
    EXPECT_FALSE(textField->ReadOnly());
    EXPECT_TRUE(textField->AutoSelect());
}

// A text column's filter field selects its text on entry and hides its selection away from it,
// whatever the column's own editor does, and shows a caret and no extra buttons.
TEST(TextEditFilterHelper, SetsUpAFilterFieldFromTheColumnsTextEdit)
{
    EditUnits units;
    const std::unique_ptr<TcxTextEditProperties> source = MakeProperties<TcxTextEditProperties>();
    source->SetAutoSelect(false);
    source->SetHideSelection(false);
    source->SetHideCursor(true);
    source->SetButtonsViewMode(bvsButtonsOnly);
    const std::unique_ptr<TcxTextEditProperties> field = MakeProperties<TcxTextEditProperties>();
    TcxFilterTextEditHelper::StaticClass()->SetUpFilterProperties(*field, *source, false);
    EXPECT_TRUE(field->AutoSelect());
    EXPECT_TRUE(field->HideSelection());
    EXPECT_FALSE(field->HideCursor());
    EXPECT_EQ(field->ButtonsViewMode(), bvsNormal);
}

// A condition's value goes into the field as its edit value.
TEST(MaskEditFilterHelper, PutsAConditionsValueIntoTheField)
{
    EditUnits units;
    const std::unique_ptr<TForm> form = std::make_unique<TForm>();
    TcxMaskEdit* edit = CreateHeld<TcxMaskEdit>(form.get());
    edit->Properties().SetEditMask(QStringLiteral("000-000"));
    TcxFilterMaskEditHelper::StaticClass()->PutFilterValue(*edit, edit->Properties(), Variant(QStringLiteral("123456")));
    EXPECT_EQ(edit->EditValue().ToString(), "123456");
    EXPECT_EQ(edit->Text(), "123-456");
}

// A mode that changes its properties while it converts, as a mode reading locale settings may.
class ChangingStandardMode : public TcxMaskEditStandardMode {
public:
    ChangingStandardMode(IcxMaskEditPort* edit, const TcxCustomMaskEditProperties* properties,
                         std::function<void()> duringFormat, int& alive)
        : TcxMaskEditStandardMode(edit, properties), m_duringFormat(std::move(duringFormat)), m_alive(alive)
    {
        ++m_alive;
    }
    ~ChangingStandardMode() override { --m_alive; }
    QString FormatText(const QString& text, bool literalsInText) override
    {
        if (m_duringFormat) m_duringFormat();
        return TcxMaskEditStandardMode::FormatText(text, literalsInText);
    }

private:
    std::function<void()> m_duringFormat;
    int& m_alive;
};

class ChangingMaskProperties : public TcxMaskEditProperties {
    PLATFORM_CLASS(ChangingMaskProperties, TcxMaskEditProperties)
public:
    using TcxMaskEditProperties::TcxMaskEditProperties;
    std::function<void()> duringFormat;
    int modesMade = 0;
    mutable int modesAlive = 0;
    std::unique_ptr<TcxMaskEditCustomMode> CreateMode(TcxEditMaskKind kind, IcxMaskEditPort* edit) const override
    {
        if (kind != TcxEditMaskKind::emkStandard) return TcxMaskEditProperties::CreateMode(kind, edit);
        ++const_cast<ChangingMaskProperties*>(this)->modesMade;
        return std::make_unique<ChangingStandardMode>(edit, this, duringFormat, modesAlive);
    }
};

// The properties' own mode stays alive through a conversion that changes the properties: the
// change drops it only for the next conversion, which makes a new one.
TEST(MaskEditTempMode, SurvivesAChangeOfThePropertiesWhileItConverts)
{
    EditUnits units;
    const std::unique_ptr<ChangingMaskProperties> properties = MakeProperties<ChangingMaskProperties>();
    properties->SetEditMask(QStringLiteral("000-000"));
    bool flip = false;
    std::vector<int> aliveAfterChange;
    properties->duringFormat = [&] {
        flip = !flip;
        properties->SetAlwaysShowBlanksAndLiterals(flip);
        aliveAfterChange.push_back(properties->modesAlive);
    };
    const int before = properties->modesMade;
    Variant shown;
    properties->EditValueToDisplayValue(Variant(QStringLiteral("123456")), shown, true);
    EXPECT_EQ(shown.ToString(), "123-456");
    EXPECT_EQ(properties->modesMade, before + 1);
    properties->EditValueToDisplayValue(Variant(QStringLiteral("654321")), shown, true);
    EXPECT_EQ(shown.ToString(), "654-321");
    EXPECT_EQ(properties->modesMade, before + 2);
    // The converting mode was still there after each change.
    EXPECT_EQ(aliveAfterChange, (std::vector<int>{1, 1}));
}

}  // namespace
