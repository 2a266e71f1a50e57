/*
 * Checks how editor units register filter helpers and how those helpers shape a filter row's
 * editor. Registering a unit adds a description to the properties-class registry and, when a
 * helper is given, a helper to a filter edits controller that exists only while some helper is
 * registered. Lookup resolves a properties class through its class hierarchy, and the most
 * specific registration wins. Further tests cover the operator set each value type gets, how
 * filter properties and editors are set up from a column's properties, how filter values are
 * converted and read, and the resource string tables with their localizer.
 */
#include "controls/edit/cxFilterControlUtils.h"

#include "controls/edit/cxFilterControlStrs.h"
#include "controls/data/cxFilterConsts.h"
#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxTextEdit.h"

#include "EditTestSupport.h"
#include "platform/Forms.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace edittest;

namespace {

// A family: a custom base, its published class and a descendant of that.
class CustomTextProperties : public TcxCustomEditProperties {
    PLATFORM_CLASS(CustomTextProperties, TcxCustomEditProperties)
public:
    using TcxCustomEditProperties::TcxCustomEditProperties;
};
class TextProperties : public CustomTextProperties {
    PLATFORM_CLASS(TextProperties, CustomTextProperties)
public:
    using CustomTextProperties::CustomTextProperties;
};
// MaskProperties gets no helper of its own in most tests, so a lookup for it has to climb to
// TextProperties' registration.
class MaskProperties : public TextProperties {
    PLATFORM_CLASS(MaskProperties, TextProperties)
public:
    using TextProperties::TextProperties;
};

// Adds no behaviour to the base helper. It serves only as a distinct class object, so lookups can
// be told apart by which helper they return.
class TextHelper : public TcxCustomFilterEditHelper {
    PLATFORM_CLASS(TextHelper, TcxCustomFilterEditHelper)
};

// A helper that lets the data's defaults go and keeps the buttons.
class DetachingHelper : public TcxCustomFilterEditHelper {
public:
    // The overrides sit on the nested TClass because the tests reach helper behaviour through the
    // class object that StaticClass() yields, as in detaching->KeepsButtons().
    class TClass : public TcxCustomFilterEditHelper::TClass {
    public:
        using TcxCustomFilterEditHelper::TClass::TClass;
        // Returning false makes SetUpFilterProperties leave the target without the source's
        // default values provider, which the test at the end of
        // FilterPropertiesAreAPlainWritableFieldOfTheSource checks.
        bool KeepsDefaultValuesProvider(const TcxCustomEditProperties&) const override { return false; }
        // The value is passed as the third argument of SetUpFilterProperties, and with true the
        // source's one button is kept on the target.
        bool KeepsButtons() const override { return true; }
    };
    PLATFORM_CLASS(DetachingHelper, TcxCustomFilterEditHelper)
};

// A host's fixed list whose values may also be tested for null: it offers the extended operators.
class NullableFixedListHelper : public TcxFilterFixedListHelper {
public:
    class TClass : public TcxFilterFixedListHelper::TClass {
    public:
        using TcxFilterFixedListHelper::TClass::TClass;
        // With this override a fixed list adds operators 13 and 14, and only when the extended set
        // is asked for.
        bool OffersExtendedOperators() const override { return true; }
    };
    PLATFORM_CLASS(NullableFixedListHelper, TcxFilterFixedListHelper)
};

// Each test gets a fresh EditUnits that lives as long as the test.
class FilterHelperTest : public ::testing::Test {
protected:
    EditUnits units;
};

// A helper registered for TextProperties is also found for the family's base CustomTextProperties
// and for the descendant MaskProperties. It is not found for TcxCustomEditProperties, which sits
// above the family.
TEST_F(FilterHelperTest, AHelperServesTheFamilysBaseClassAndEveryDescendant)
{
    RegisterEditorUnit(TextProperties::StaticClass(), scxSEditRepositoryTextItem, TextHelper::StaticClass());
    // Registering the first helper is what brings the controller into being.
    ASSERT_NE(FilterEditsControllerIfAny(), nullptr);
    TcxFilterEditsController& controller = FilterEditsControllerInstance();
    EXPECT_EQ(controller.FindHelper(CustomTextProperties::StaticClass()), TextHelper::StaticClass());
    EXPECT_EQ(controller.FindHelper(TextProperties::StaticClass()), TextHelper::StaticClass());
    EXPECT_EQ(controller.FindHelper(MaskProperties::StaticClass()), TextHelper::StaticClass());
    EXPECT_EQ(controller.FindHelper(TcxCustomEditProperties::StaticClass()), nullptr);
    // The unit adds one registry entry, its description from scxSEditRepositoryTextItem.
    ASSERT_EQ(EditPropertiesClassRegistry().Count(), 1);
    EXPECT_EQ(EditPropertiesClassRegistry().GetDescription(0), "TextEdit");

    // Unregistering the last helper destroys the controller and removes the description as well.
    UnregisterEditorUnit(TextProperties::StaticClass(), TextHelper::StaticClass());
    EXPECT_EQ(FilterEditsControllerIfAny(), nullptr);
    EXPECT_EQ(EditPropertiesClassRegistry().Count(), 0);
}

// A unit finishing after the last helper has left (the controller is gone) still drops its
// description and leaves no controller behind.
TEST_F(FilterHelperTest, AUnitFinishingAfterTheControllerIsGoneOnlyDropsItsDescription)
{
    RegisterEditorUnit(TextProperties::StaticClass(), scxSEditRepositoryTextItem, TextHelper::StaticClass());
    UnregisterEditorUnit(TextProperties::StaticClass(), TextHelper::StaticClass());
    ASSERT_EQ(FilterEditsControllerIfAny(), nullptr);
    // This adds a description directly, with no unit and no controller behind it.
    EditPropertiesClassRegistry().RegisterEntry(MaskProperties::StaticClass(), "MaskEdit");

    // Unregistering with a helper class while no controller exists still removes the description,
    // and it must not create a controller.
    UnregisterEditorUnit(MaskProperties::StaticClass(), TextHelper::StaticClass());
    EXPECT_EQ(FilterEditsControllerIfAny(), nullptr);
    EXPECT_EQ(EditPropertiesClassRegistry().Count(), 0);
}

// An editor without a filter helper is only described: no controller is made for it, and a
// helper registered for its family stays the one found.
TEST_F(FilterHelperTest, AnEditorWithoutAHelperIsOnlyDescribed)
{
    // A null helper class registers the description alone, so no controller is made.
    RegisterEditorUnit(MaskProperties::StaticClass(), scxSEditRepositoryMaskItem, nullptr);
    EXPECT_EQ(FilterEditsControllerIfAny(), nullptr);
    EXPECT_EQ(EditPropertiesClassRegistry().Count(), 1);
    RegisterEditorUnit(TextProperties::StaticClass(), scxSEditRepositoryTextItem, TextHelper::StaticClass());
    // MaskProperties' own unit registered no helper, so the lookup climbs to TextProperties and
    // finds TextHelper.
    EXPECT_EQ(FilterEditsControllerInstance().FindHelper(MaskProperties::StaticClass()), TextHelper::StaticClass());
    UnregisterEditorUnit(TextProperties::StaticClass(), TextHelper::StaticClass());
    UnregisterEditorUnit(MaskProperties::StaticClass(), nullptr);
    EXPECT_EQ(FilterEditsControllerIfAny(), nullptr);
    EXPECT_EQ(EditPropertiesClassRegistry().Count(), 0);
}

// Each lookup takes the registration nearest its class. MaskProperties gets DetachingHelper, while
// the base still gets TextHelper.
TEST_F(FilterHelperTest, TheMostSpecificRegisteredHelperWins)
{
    RegisterEditorUnit(TextProperties::StaticClass(), scxSEditRepositoryTextItem, TextHelper::StaticClass());
    RegisterEditorUnit(MaskProperties::StaticClass(), scxSEditRepositoryMaskItem, DetachingHelper::StaticClass());
    EXPECT_EQ(FilterEditsControllerInstance().FindHelper(MaskProperties::StaticClass()),
              DetachingHelper::StaticClass());
    EXPECT_EQ(FilterEditsControllerInstance().FindHelper(CustomTextProperties::StaticClass()),
              TextHelper::StaticClass());
    UnregisterEditorUnit(MaskProperties::StaticClass(), DetachingHelper::StaticClass());
    // The controller outlives the first unregistration because TextHelper is still registered.
    EXPECT_NE(FilterEditsControllerIfAny(), nullptr);
    UnregisterEditorUnit(TextProperties::StaticClass(), TextHelper::StaticClass());
    EXPECT_EQ(FilterEditsControllerIfAny(), nullptr);
}

// Describes one expected operator set. Bits 1 through last are set, except that Like and NotLike
// are set only when patterns is true. For example, Integer gives 1 to 10 without the two pattern
// operators.
struct OperatorCase {
    const char* name;
    TcxValueTypeClass valueType;
    bool extended;
    int last;
    bool patterns;
};

const OperatorCase kOperators[] = {
    {"NoValueType", nullptr, false, 10, true},
    {"NoValueTypeExtended", nullptr, true, 14, true},
    {"Text", TcxStringValueType::Instance(), false, 10, true},
    {"WideTextExtended", TcxWideStringValueType::Instance(), true, 14, true},
    {"Integer", TcxIntegerValueType::Instance(), false, 10, false},
    {"DateExtended", TcxDateTimeValueType::Instance(), true, 14, false},
};

class FilterOperatorTest : public ::testing::TestWithParam<OperatorCase> {};

TEST_P(FilterOperatorTest, OneToTenOrFourteenWithoutPatternsForNonTextTypes)
{
    const OperatorCase& c = GetParam();
    // All bits start set, so the checks show that FilterOperatorSet replaces the set rather than
    // adding to it.
    TcxFilterOperators operators = 0xFFFFFFFF;
    TcxCustomFilterEditHelper::StaticClass()->FilterOperatorSet(c.valueType, nullptr, operators, c.extended);
    // All 32 bits are checked, so bit 0 and every bit above last must come back clear.
    for (int op = 0; op < 32; ++op) {
        const bool pattern = op == cxFilterOperatorLike || op == cxFilterOperatorNotLike;
        const bool expected = op >= 1 && op <= c.last && (!pattern || c.patterns);
        EXPECT_EQ(bool(operators & FilterOperatorBit(op)), expected) << "operator " << op;
    }
}

// The case's name becomes the parameter's name in the test output.
INSTANTIATE_TEST_SUITE_P(Types, FilterOperatorTest, ::testing::ValuesIn(kOperators),
                         [](const auto& info) { return std::string(info.param.name); });

// A fixed list of values has no order: equal and not equal, in and not in, for any value type,
// extended or not (a fixed list offers no more by itself). A list that offers the extended
// operators adds them only when the extended set is asked for.
TEST(FilterFixedListOperators, OnlyTheEqualityOperators)
{
    // Operators 1, 2, 9 and 10 are the equality ones the comment above names: equal, not equal, in
    // and not in.
    const TcxFilterOperators equality =
        FilterOperatorBit(1) | FilterOperatorBit(2) | FilterOperatorBit(9) | FilterOperatorBit(10);
    const TcxFilterOperators nullTests = FilterOperatorBit(13) | FilterOperatorBit(14);
    const struct {
        const char* name;
        TcxCustomFilterEditHelperClass helper;
        bool extended;
        TcxFilterOperators operators;
    } cases[] = {
        {"plain list", TcxFilterFixedListHelper::StaticClass(), false, equality},
        {"plain list, extended", TcxFilterFixedListHelper::StaticClass(), true, equality},
        {"list offering more", NullableFixedListHelper::StaticClass(), false, equality},
        {"list offering more, extended", NullableFixedListHelper::StaticClass(), true, equality | nullTests},
    };
    // Each helper case is checked against no value type, a string type and an integer type, and
    // all three must give the same set.
    for (const auto& c : cases) {
        for (const TcxValueTypeClass type : {TcxValueTypeClass(nullptr), TcxValueTypeClass(TcxStringValueType::Instance()),
                                             TcxValueTypeClass(TcxIntegerValueType::Instance())}) {
            // The all-set start shows the result replaces the set, as in the parameterised test.
            TcxFilterOperators operators = 0xFFFFFFFF;
            c.helper->FilterOperatorSet(type, nullptr, operators, c.extended);
            EXPECT_EQ(operators, c.operators) << c.name;
        }
    }
}

TEST_F(FilterHelperTest, FilterPropertiesAreAPlainWritableFieldOfTheSource)
{
    TcxCustomEditDefaultValuesProvider provider;
    TcxCustomEditProperties source(nullptr), target(nullptr), detached(nullptr);
    source.AttachDefaultValuesProvider(&provider);
    source.Buttons().AddButton();
    source.SetBeepOnError(true);
    source.SetReadOnly(true);
    source.SetAutoSelect(false);
    source.Alignment().SetHorz(taRightJustify);
    source.Alignment().SetVert(taVCenter);
    source.OnChange = [](platform::TObject*) {};
    source.OnValidate = [](platform::TObject*, Variant&, QString&, bool&) {};
    source.OnEditValueChanged = [](platform::TObject*) {};
    source.OnButtonClick = [](platform::TObject*, int) {};
    int propagations = 0;
    target.SetOwnerChangedHandler([&](platform::TObject*) { ++propagations; });

    // Passing false for the third argument drops the source's buttons.
    TcxCustomFilterEditHelper::StaticClass()->SetUpFilterProperties(target, source, false);

    // The whole setup reaches the target's owner as a single change notice.
    EXPECT_EQ(propagations, 1);
    EXPECT_FALSE(target.AutoSelect());
    EXPECT_EQ(target.Buttons().Count(), 0);
    EXPECT_FALSE(target.BeepOnError());
    EXPECT_FALSE(target.ReadOnly());
    // The target is writable, yet ReadOnly is marked as assigned, so the false value is one that
    // was set explicitly.
    EXPECT_TRUE(target.AssignedValues().ReadOnly());
    EXPECT_TRUE(target.ValidateOnEnter());
    // Alignment is not taken from the source. Both directions come back at their defaults.
    EXPECT_EQ(target.Alignment().Horz(), taLeftJustify);
    EXPECT_EQ(target.Alignment().Vert(), taTopJustify);
    // The base helper keeps the source's default values provider. DetachingHelper, below, drops
    // it.
    EXPECT_EQ(target.DefaultValuesProvider(), &provider);
    // None of the source's event handlers are copied.
    EXPECT_FALSE(bool(target.OnChange));
    EXPECT_FALSE(bool(target.OnValidate));
    EXPECT_FALSE(bool(target.OnEditValueChanged));
    EXPECT_FALSE(bool(target.OnButtonClick));

    const TcxCustomFilterEditHelperClass detaching = DetachingHelper::StaticClass();
    detaching->SetUpFilterProperties(detached, source, detaching->KeepsButtons());
    EXPECT_EQ(detached.DefaultValuesProvider(), nullptr);
    EXPECT_EQ(detached.Buttons().Count(), 1);
}

// The filter row's editor takes the field editor's settings, without its buttons, writable.
TEST_F(FilterHelperTest, AFilterEditorTakesTheSourcesSettingsWithoutItsButtons)
{
    TForm form;
    auto* edit = CreateHeld<TcxTextEdit>(&form);
    TcxTextEditProperties source(nullptr);
    source.Buttons().AddButton();
    source.SetCharCase(TEditCharCase::ecUpperCase);
    source.SetReadOnly(true);
    // PrepareFilterEdit gives the edit the source's settings: the char case is kept, the buttons
    // are dropped and the edit is writable.
    TcxCustomFilterEditHelper::StaticClass()->PrepareFilterEdit(*edit, source);
    EXPECT_EQ(edit->Properties().Buttons().Count(), 0);
    EXPECT_EQ(edit->Properties().CharCase(), TEditCharCase::ecUpperCase);
    EXPECT_FALSE(edit->Properties().ReadOnly());
    delete edit;
}

TEST_F(FilterHelperTest, AFilterValueMustConvertToTheValueType)
{
    const TcxCustomFilterEditHelperClass helper = TcxCustomFilterEditHelper::StaticClass();
    Variant value(QStringLiteral("42"));
    // The value is converted in place: the string "42" becomes an integer variant holding 42.
    EXPECT_TRUE(helper->AcceptsFilterValue(TcxIntegerValueType::Instance(), value));
    EXPECT_EQ(value.VarType(), varInteger);
    EXPECT_EQ(value.ToInt(), 42);
    // A null value is accepted and stays null.
    Variant null = Variant::Null();
    EXPECT_TRUE(helper->AcceptsFilterValue(TcxIntegerValueType::Instance(), null));
    EXPECT_TRUE(null.IsNull());
    Variant text(QStringLiteral("forty-two"));
    // Text that does not convert is refused.
    EXPECT_FALSE(helper->AcceptsFilterValue(TcxIntegerValueType::Instance(), text));
    // Called with null, and the test only expects it to return.
    helper->ClearPropertiesEvents(nullptr);
}

// Properties whose shortened display text is the first line only, as a memo's is.
class FirstLineProperties : public TcxTextEditProperties {
public:
    using TcxTextEditProperties::TcxTextEditProperties;
    // The short display text is cut at the first newline. With "a\nb", fullText false gives "a".
    void DisplayTextOfValue(const Variant& value, QString& text, bool fullText) const override
    {
        TcxTextEditProperties::DisplayTextOfValue(value, text, fullText);
        if (!fullText) text = text.section(QLatin1Char('\n'), 0, 0);
    }
};

// A filter row compares the whole text of the editor's value, not the shortened one it shows.
TEST_F(FilterHelperTest, TheFilterTakesTheEditorsValueWithItsWholeText)
{
    platform::TForm form;
    TcxTextEdit* edit = platform::CreateHeld<TcxTextEdit>(&form);
    const QString whole = QStringLiteral("first line\nsecond line");
    edit->SetEditValue(Variant(whole));
    // These properties are not the edit's own, and they would shorten the text if asked for the
    // short form.
    const FirstLineProperties properties(nullptr);
    Variant value;
    QString text;
    // Both the value and the text are read from the edit, and the text comes back with both lines,
    // not shortened.
    TcxCustomFilterEditHelper::StaticClass()->FilterValueAndText(*edit, properties, value, text);
    EXPECT_EQ(value.ToString(), whole);
    EXPECT_EQ(text.toStdString(), whole.toStdString());
}

// ---- texts ----------------------------------------------------------------------------------

TEST(EditStringsTest, TheTablesAreRegisteredUnderTheirOwnKeysAndLeaveAtFinalization)
{
    {
        // The two string tables are initialised inside a scope, so leaving it finalises them.
        TUnitInitList units({cxEditConstsUnit(), cxFilterControlStrsUnit()});
        units.InitializeAll();
        TdxResourceStringsRepository& repository = ResourceStringsRepositoryInstance();
        const int editors = repository.ProductIndex(cxEditProductKey);
        const int filter = repository.ProductIndex(cxFilterControlProductKey);
        ASSERT_GE(editors, 0);
        ASSERT_GE(filter, 0);
        // Each product's list holds one entry per string: 103 for the editors and 35 for the
        // filter control.
        EXPECT_EQ(repository.ProductAt(editors)->StringEntries().Count(), 103);
        EXPECT_EQ(repository.ProductAt(filter)->StringEntries().Count(), 35);
        const platform::TStringList& entries = repository.ProductAt(editors)->StringEntries();
        const int at = entries.IndexOf("scxRegExprIncorrectSpace");
        ASSERT_GE(at, 0);
        // Each entry's object is the TResStringRec whose Text is the built-in string.
        EXPECT_EQ(QString::fromUtf8(static_cast<const TResStringRec*>(entries.Objects(at))->Text),
                  "The space character is not allowed after '\\'");
    }
    // Once the units are finalised, neither product key is found.
    EXPECT_LT(ResourceStringsRepositoryInstance().ProductIndex(cxEditProductKey), 0);
    EXPECT_LT(ResourceStringsRepositoryInstance().ProductIndex(cxFilterControlProductKey), 0);
}

TEST(EditStringsTest, ALocalizerReplacesAnEditorText)
{
    auto keys = std::make_unique<TStringList>();
    auto texts = std::make_unique<TStringList>();
    keys->Add(QString::fromUtf8(cxSEditValidateErrorText.Text));
    texts->Add("Ungültige Eingabe");
    // In ByText mode a key is the built-in text, so the first list holds
    // cxSEditValidateErrorText's text and the second holds its replacement.
    SetResourceStringsLocalizer(std::move(keys), std::move(texts), TcxLocalizerLookupMode::ByText);
    TcxCustomEditProperties properties(nullptr);
    QString text;
    // The input error text is read through the localizer while it is set.
    properties.InputErrorText(0, text);
    ClearResourceStringsLocalizer();
    EXPECT_EQ(text, QString::fromUtf8("Ungültige Eingabe"));
    // After the localizer is cleared, a filter control string loads as built in.
    EXPECT_EQ(LoadLocalizedString(cxSFilterControlDialogFileFilter), "Filters (*.flt)|*.flt");
}

// While the edit unit runs a filter's words (an operator's name) are the localizer's too; once it
// has finished they are the built-in ones again.
TEST(EditStringsTest, ALocalizerReplacesAFilterTextWhileTheEditUnitRuns)
{
    auto keys = std::make_unique<TStringList>();
    auto texts = std::make_unique<TStringList>();
    keys->Add(QString::fromUtf8(cxSFilterOperatorIsNull.Text));
    texts->Add("ist leer");
    SetResourceStringsLocalizer(std::move(keys), std::move(texts), TcxLocalizerLookupMode::ByText);
    // The localizer is cleared when the test ends, whichever way it leaves.
    const auto restore = qScopeGuard([] { ClearResourceStringsLocalizer(); });
    {
        // The localized word applies only while this EditUnits exists.
        EditUnits units;
        EXPECT_EQ(LoadFilterString(cxSFilterOperatorIsNull), "ist leer");
    }
    // With the edit units gone, the built-in word comes back even though the localizer is still
    // set.
    EXPECT_EQ(LoadFilterString(cxSFilterOperatorIsNull), "is blank");
}

}  // namespace
