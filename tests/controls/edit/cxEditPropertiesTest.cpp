#include "controls/edit/cxEdit_Properties.h"

#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxEdit_Streaming.h"
#include "controls/edit/cxTextEdit.h"

#include "EditTestSupport.h"

#include "platform/Forms.h"

#include <QLineEdit>

#include "platform/ComponentStreams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

using namespace cx;
using platform::TComponent;
using platform::Variant;

namespace {

// Properties that count what reaches their owner.
class CountedProperties : public TcxCustomEditProperties {
    PLATFORM_CLASS(CountedProperties, TcxCustomEditProperties)
public:
    explicit CountedProperties(platform::TPersistent* owner = nullptr) : TcxCustomEditProperties(owner)
    {
        SetOwnerChangedHandler([this](platform::TObject* sender) {
            EXPECT_EQ(sender, this);
            EXPECT_TRUE(IsPropagatingChange());
            ++propagations;
        });
    }
    bool PublishesValueRange() const override { return true; }
    int propagations = 0;
};

// Properties of a derived editor that depend on a component of the form (an image list, say)
// and forget it when it goes.
class DependentProperties : public TcxCustomEditProperties {
    PLATFORM_CLASS(DependentProperties, TcxCustomEditProperties)
public:
    using TcxCustomEditProperties::TcxCustomEditProperties;
    void DependOn(platform::TComponent* component)
    {
        source = component;
        FreeNotificator().WatchComponent(component);
    }
    platform::TComponent* source = nullptr;
    int freed = 0;

protected:
    void ComponentFreed(platform::TComponent* component) override
    {
        ++freed;
        if (component == source) source = nullptr;
    }
};

// Defaults of bound data, settable per test.
class TestProvider : public TcxCustomEditDefaultValuesProvider {
public:
    bool readOnly = false;
    bool canModify = true;
    bool canBegin = true;
    double maxValue = 0.0;
    double minValue = 0.0;
    platform::TAlignment alignment = platform::taLeftJustify;
    bool DefaultReadOnly() const override { return readOnly; }
    bool CanModifyData() const override { return canModify; }
    bool CanBeginEditing() const override { return canBegin; }
    double DefaultMaxValue() const override { return maxValue; }
    double DefaultMinValue() const override { return minValue; }
    platform::TAlignment DefaultAlignment() const override { return alignment; }
};

// Data attached to a live editor's properties changes what the editor shows at once: its text
// takes the data's alignment, and leaves it when the data goes.
TEST(EditPropertiesProvider, ALiveEditorShowsTheAttachedDatasAlignment)
{
    edittest::EditUnits units;
    platform::TForm form;
    auto* edit = CreateHeld<TcxTextEdit>(&form);
    edit->SetBounds(10, 10, 150, 21);
    form.Show();
    QLineEdit* line = edit->InnerLineEdit()->LineEdit();
    ASSERT_TRUE(line->alignment() & Qt::AlignLeft);
    TestProvider provider;
    provider.alignment = platform::taRightJustify;
    edit->Properties().AttachDefaultValuesProvider(&provider);
    EXPECT_TRUE(line->alignment() & Qt::AlignRight);
    edit->Properties().AttachDefaultValuesProvider(nullptr);
    EXPECT_TRUE(line->alignment() & Qt::AlignLeft);
}

// A stored value comes back of the kind it was written with: a small number kept in fewer bytes
// is widened again, and an array comes back as the array it was.
TEST(StoredVariant, AValueComesBackOfItsOwnKind)
{
    using namespace platform;
    const std::pair<const char*, Variant> cases[] = {
        {"smallint", VarAsType(Variant(7), varSmallint)},
        {"integer", VarAsType(Variant(7), varInteger)},
        {"double", Variant(2.5)},
        {"boolean", Variant(true)},
        {"text", Variant(QStringLiteral("Diesel"))},
        {"array", VarArrayOf({Variant(1), Variant(QStringLiteral("two"))})},
        {"integer array", [] {
             Variant a = VarArrayCreate(0, 2, varInteger);
             a.PutElement(1, Variant(42));
             return a;
         }()},
        {"null", Variant::Null()},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        TMemoryStream stream;
        WriteStoredVariant(stream, value);
        stream.SetPosition(0);
        Variant read;
        ASSERT_NO_THROW(read = ReadStoredVariant(stream));
        EXPECT_EQ(read.VarType(), value.VarType());
        EXPECT_EQ(stream.Remaining(), 0);
        if (!value.IsArray()) {
            EXPECT_TRUE(VariantsMatchExactly(read, value));
        } else {
            EXPECT_EQ(read.Elements(), value.Elements());
        }
    }
}

// A kind named for a value that cannot take it is a damaged form: it is refused. An empty value
// stays empty whatever kind is named.
TEST(StoredVariant, AValueThatCannotTakeTheKindNamedIsRefused)
{
    using namespace platform;
    TMemoryStream bad;
    WriteStreamWord(bad, varInteger);
    WriteStreamVariant(bad, Variant(QStringLiteral("Diesel")));
    bad.SetPosition(0);
    EXPECT_THROW(ReadStoredVariant(bad), EReadError);
    TMemoryStream empty;
    WriteStreamWord(empty, varInteger);
    WriteStreamVariant(empty, Variant());
    empty.SetPosition(0);
    EXPECT_TRUE(ReadStoredVariant(empty).IsEmpty());
}

// A stored kind marked with a flag no writer sets (only the array flag is one) is a damaged form:
// it is refused, whatever value follows, and nothing of it is taken.
TEST(StoredVariant, AKindWithAFlagOtherThanTheArrayIsRefused)
{
    using namespace platform;
    const std::pair<TVarType, Variant> cases[] = {
        {TVarType(varInteger | 0x4000), Variant(7)},
        {TVarType(varInteger | 0x1000), Variant(7)},
        {TVarType(varInteger | 0x8000), Variant(7)},
        {TVarType(varArray | varInteger | 0x4000), VarArrayOf({Variant(1), Variant(2)})},
        {TVarType(varInteger | 0x4000), Variant::Null()},
    };
    for (const auto& [kind, value] : cases) {
        SCOPED_TRACE(kind);
        TMemoryStream stream;
        WriteStreamWord(stream, kind);
        WriteStreamVariant(stream, value);
        stream.SetPosition(0);
        EXPECT_THROW(ReadStoredVariant(stream), EReadError);
    }
}

// A component storing one value of each streamed kind; `rawNumber`, `trailingValueData`,
// `rawValueKind` and `emptyGlyph` write what a hand-edited form may hold instead.
class StreamedValues : public TComponent {
    PLATFORM_CLASS(StreamedValues, TComponent)
public:
    explicit StreamedValues(TComponent* owner = nullptr) : TComponent(owner) {}
    void DefineProperties(platform::TFiler& filer) override
    {
        TComponent::DefineProperties(filer);
        DefineChar(filer, "Char", ch, true, [this](QChar c) { ch = c; });
        DefineStrings(filer, "Lines", lines, true, [this](const QStringList& l) { lines = l; });
        if (trailingValueData || rawValueKind)
            filer.DefineBinaryProperty(
                QStringLiteral("Value"), [](platform::TStream&) {},
                [this](platform::TStream& stream) {
                    WriteStreamWord(stream, rawValueKind.value_or(value.VarType()));
                    WriteStreamVariant(stream, value);
                    if (trailingValueData) WriteStreamWord(stream, 0);
                },
                true);
        else
            DefineVariant(filer, "Value", value, storesValue, [this](const Variant& v) { value = v; });
        if (rawNumber)
            filer.DefineProperty(
                QStringLiteral("Number"), [](platform::TReader&) {},
                [this](platform::TWriter& w) { w.WriteString(*rawNumber); }, true);
        else
            DefineDouble(filer, "Number", number, true, [this](double v) { number = v; });
        if (emptyGlyph)
            filer.DefineProperty(
                QStringLiteral("Glyph"), [](platform::TReader&) {}, [](platform::TWriter& w) { w.WriteBinary({}); }, true);
        else
            DefineBitmap(filer, "Glyph", nullptr, [this](const platform::TBitmap* g) { glyphCleared = !g; });
    }
    QChar ch{u'x'};
    QStringList lines{QStringLiteral("pump 1")};
    Variant value{5};
    bool storesValue = true;
    bool trailingValueData = false;
    std::optional<platform::TVarType> rawValueKind;
    double number = 1.5;
    std::optional<QString> rawNumber;
    bool emptyGlyph = false;
    bool glyphCleared = false;
};

// Writes one component and reads what was written into another, as a form is stored and loaded.
void RoundTrip(TComponent& from, TComponent& to)
{
    platform::TMemoryStream stream;
    platform::TWriter(stream).WriteComponent(from);
    stream.SetPosition(0);
    platform::TReader(stream).ReadComponent(to);
}

// The first code of the plane, a Null value and an empty list travel like any other; a number that
// is none or a value followed by more data is read as a damaged value, and an empty glyph as no
// glyph.
TEST(StoredValues, EdgeValuesTravelAndDamagedOnesAreRefused)
{
    {
        StreamedValues written, read;
        written.ch = QChar(u'\0');
        written.value = Variant::Null();
        written.lines.clear();
        RoundTrip(written, read);
        EXPECT_EQ(read.ch, QChar(u'\0'));
        EXPECT_TRUE(read.value.IsNull());
        EXPECT_TRUE(read.lines.isEmpty());
    }
    {
        StreamedValues written, read;
        written.rawNumber = QStringLiteral("twelve");
        EXPECT_THROW(RoundTrip(written, read), platform::EReadError);
    }
    {
        // Bytes after a stored value: the value is damaged and the reader keeps its own.
        StreamedValues written, read;
        written.trailingValueData = true;
        written.value = Variant(7);
        EXPECT_THROW(RoundTrip(written, read), platform::EReadError);
        EXPECT_EQ(read.value, Variant(5));
    }
    {
        // A kind no writer makes: the value is damaged and the reader keeps its own.
        StreamedValues written, read;
        written.rawValueKind = platform::TVarType(platform::varInteger | 0x4000);
        written.value = Variant(7);
        EXPECT_THROW(RoundTrip(written, read), platform::EReadError);
        EXPECT_EQ(read.value, Variant(5));
    }
    {
        StreamedValues written, read;
        written.emptyGlyph = true;
        RoundTrip(written, read);
        EXPECT_TRUE(read.glyphCleared);
    }
    {
        // A value its owner does not store is left out of the form: the reader keeps its own.
        StreamedValues written, read;
        written.storesValue = false;
        written.value = Variant(7);
        written.ch = QChar(u'y');
        RoundTrip(written, read);
        EXPECT_EQ(read.value, Variant(5));
        EXPECT_EQ(read.ch, QChar(u'y'));
    }
}

// Settings stored through the settings table: each is written only when it differs from its
// default, and an enumeration's ordinal past its last value (or below the first) is a damaged form.
enum class Grade { gLow, gMid, gHigh };

class StoredSettingsOwner : public TComponent {
    PLATFORM_CLASS(StoredSettingsOwner, TComponent)
public:
    explicit StoredSettingsOwner(TComponent* owner = nullptr) : TComponent(owner) {}
    void DefineProperties(platform::TFiler& filer) override
    {
        TComponent::DefineProperties(filer);
        using P = StoredSettingsOwner;
        TcxStoredSettings<P>(filer, *this)
            .Add("Ratio", &P::Ratio, &P::SetRatio, 1.0)
            .Add("Limit", &P::Limit, &P::SetLimit, Variant(0));
        if (rawGrade)
            filer.DefineProperty(
                QStringLiteral("Grade"), [](platform::TReader&) {},
                [this](platform::TWriter& w) { w.WriteInteger(*rawGrade); }, true);
        else
            TcxStoredSettings<P>(filer, *this).AddEnum("Grade", &P::GetGrade, &P::SetGrade, Grade::gLow, Grade::gHigh);
        static const char* const kSides[] = {"Left", "Top", "Right"};
        DefineNamedSet(filer, "Sides", kSides, sides, sides != 0, [this](unsigned v) { sides = v; });
    }
    double Ratio() const { return ratio; }
    void SetRatio(double v) { ratio = v; }
    Variant Limit() const { return limit; }
    void SetLimit(const Variant& v) { limit = v; }
    Grade GetGrade() const { return grade; }
    void SetGrade(Grade v) { grade = v; }
    // A class may declare a default of its own for a setting its ancestor stores.
    std::optional<std::int64_t> RedeclaredDefault(std::string_view name) const
    {
        if (name == "Grade" && classGrade) return std::int64_t(*classGrade);
        return std::nullopt;
    }

    double ratio = 1.0;
    Variant limit{0};
    Grade grade = Grade::gLow;
    unsigned sides = 0;
    std::optional<int> rawGrade;
    std::optional<Grade> classGrade;
};

TEST(StoredSettings, EachSettingTravelsWhenItDiffersAndADamagedOrdinalIsRefused)
{
    {
        // Every setting off its default reaches the reader.
        StoredSettingsOwner written, read;
        written.ratio = 2.5;
        written.limit = Variant(QStringLiteral("pump 4"));
        written.grade = Grade::gHigh;
        written.sides = 0b101;
        RoundTrip(written, read);
        EXPECT_EQ(read.ratio, 2.5);
        EXPECT_EQ(read.limit, Variant(QStringLiteral("pump 4")));
        EXPECT_EQ(read.grade, Grade::gHigh);
        EXPECT_EQ(read.sides, 0b101u);
    }
    {
        // At their defaults nothing is stored: the reader keeps its own.
        StoredSettingsOwner written, read;
        read.ratio = 3.0;
        read.limit = Variant(9);
        read.grade = Grade::gMid;
        read.sides = 0b010;
        RoundTrip(written, read);
        EXPECT_EQ(read.ratio, 3.0);
        EXPECT_EQ(read.limit, Variant(9));
        EXPECT_EQ(read.grade, Grade::gMid);
        EXPECT_EQ(read.sides, 0b010u);
    }
    {
        // A value equal to the default but of another kind is a different value: it is stored.
        StoredSettingsOwner written, read;
        written.limit = Variant(0.0);
        read.limit = Variant(9);
        RoundTrip(written, read);
        EXPECT_EQ(read.limit.VarType(), Variant(0.0).VarType());
    }
    for (const int ordinal : {3, -1}) {
        SCOPED_TRACE(ordinal);
        StoredSettingsOwner written, read;
        written.rawGrade = ordinal;
        read.grade = Grade::gMid;
        EXPECT_THROW(RoundTrip(written, read), platform::EReadError);
        EXPECT_EQ(read.grade, Grade::gMid);
    }
    {
        StoredSettingsOwner written, read;
        written.rawGrade = 2;
        RoundTrip(written, read);
        EXPECT_EQ(read.grade, Grade::gHigh);
    }
}

// An enumeration whose default the class declares anew is stored against that default: the
// ancestor's default is a change worth storing, the class's own is not.
TEST(StoredSettings, AnEnumerationIsStoredAgainstTheDefaultItsClassDeclares)
{
    const struct {
        Grade written, readerHad, readBack;
    } cases[] = {
        {Grade::gLow, Grade::gMid, Grade::gLow},   // the ancestor's default is stored
        {Grade::gMid, Grade::gHigh, Grade::gHigh}, // the class's own is not: the reader keeps its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.written));
        StoredSettingsOwner written, read;
        written.classGrade = read.classGrade = Grade::gMid;
        written.grade = c.written;
        read.grade = c.readerHad;
        RoundTrip(written, read);
        EXPECT_EQ(read.grade, c.readBack);
    }
}

// ---- change batching ------------------------------------------------------------------------

void TenSetters(TcxCustomEditProperties& p)
{
    p.SetAutoSelect(false);
    p.SetBeepOnError(true);
    p.SetClearKey(0x2E);
    p.SetClickKey(0x400D + 1);
    p.SetImmediatePost(true);
    p.SetMaxValue(100);
    p.SetMinValue(-5);
    p.SetReadOnly(true);
    p.SetTransparentView(true);
    p.SetValidateOnEnter(true);
}

struct BatchCase {
    const char* name;
    std::function<void(TcxCustomEditProperties&)> run;
    int propagations;
    bool pendingAfter;
};

const BatchCase kBatches[] = {
    {"TenSettersInOneBatchPropagateOnce",
     [](TcxCustomEditProperties& p) {
         p.LockChanges();
         TenSetters(p);
         p.UnlockChanges(true);
     },
     1, false},
    {"TenSettersWithoutABatchPropagateTenTimes", TenSetters, 10, false},
    {"TheWheelSettingPropagatesOnce", [](TcxCustomEditProperties& p) { p.SetMouseWheelEnabled(!p.MouseWheelEnabled()); }, 1,
     false},
    {"UnlockWithoutRunPropagatesNothing",
     [](TcxCustomEditProperties& p) {
         p.LockChanges();
         TenSetters(p);
         p.UnlockChanges(false);
     },
     0, false},
    {"NothingLeftOverForTheNextBatchAfterAnUnlockWithoutRun",
     [](TcxCustomEditProperties& p) {
         p.LockChanges();
         p.SetAutoSelect(false);
         p.UnlockChanges(false);
         p.LockChanges();
         p.UnlockChanges(true);
     },
     0, false},
    {"NestedBatchesPropagateAtTheOuterUnlock",
     [](TcxCustomEditProperties& p) {
         p.LockChanges();
         p.LockChanges();
         p.SetBeepOnError(true);
         p.UnlockChanges(true);
         EXPECT_EQ(static_cast<CountedProperties&>(p).propagations, 0);
         p.UnlockChanges(true);
     },
     1, false},
    {"UnlockAtZeroDoesNothingAndTheCountStaysAtZero",
     [](TcxCustomEditProperties& p) {
         p.UnlockChanges(true);
         p.UnlockChanges(false);
         EXPECT_EQ(p.LockCount(), 0);
         p.SetBeepOnError(true);
     },
     1, false},
    {"AnUnchangedValueSignalsNothing",
     [](TcxCustomEditProperties& p) {
         p.SetAutoSelect(true);
         p.SetClickKey(kDefaultClickKey);
         p.SetValidateOnEnter(false);
     },
     0, false},
    {"AnEmptyBatchPropagatesNothing",
     [](TcxCustomEditProperties& p) {
         p.LockChanges();
         p.UnlockChanges(true);
     },
     0, false},
    {"ChangeWhileSuppressedIsOnlyMarkedPending",
     [](TcxCustomEditProperties& p) {
         p.SetChangedSuppressed(true);
         p.SetBeepOnError(true);
         p.SetChangedSuppressed(false);
     },
     0, true},
    {"ChangeWhileSuppressedStaysPendingThroughTheNextBatch",
     [](TcxCustomEditProperties& p) {
         p.SetChangedSuppressed(true);
         p.SetBeepOnError(true);
         p.SetChangedSuppressed(false);
         p.LockChanges();
         p.UnlockChanges(true);
     },
     1, false},
    {"ChangeWhileSuppressedSurvivesABatchUnlockedWithoutRun",
     [](TcxCustomEditProperties& p) {
         p.SetChangedSuppressed(true);
         p.SetBeepOnError(true);
         p.SetChangedSuppressed(false);
         p.LockChanges();
         p.UnlockChanges(false);
         p.LockChanges();
         p.UnlockChanges(true);
     },
     1, false},
    {"BatchEndingWhileSuppressedKeepsItsChangeForLater",
     [](TcxCustomEditProperties& p) {
         p.LockChanges();
         p.SetBeepOnError(true);
         p.SetChangedSuppressed(true);
         p.UnlockChanges(true);
         p.SetChangedSuppressed(false);
         EXPECT_EQ(static_cast<CountedProperties&>(p).propagations, 0);
         p.LockChanges();
         p.UnlockChanges(true);
     },
     1, false},
    {"RestoringDefaultsIsOneChange",
     [](TcxCustomEditProperties& p) {
         p.LockChanges();
         p.SetMaxValue(3);
         p.SetReadOnly(true);
         p.Alignment().SetHorz(platform::taRightJustify);
         p.UnlockChanges(false);
         p.RestoreDefaultSettings();
         EXPECT_FALSE(p.AssignedValues().MaxValue());
         EXPECT_FALSE(p.AssignedValues().ReadOnly());
         EXPECT_FALSE(p.Alignment().IsHorzAssigned());
     },
     1, false},
    {"ClearingTheAssignedValuesIsOneChange",
     [](TcxCustomEditProperties& p) {
         p.LockChanges();
         p.SetMaxValue(3);
         p.SetMinValue(1);
         p.SetReadOnly(true);
         p.UnlockChanges(false);
         p.AssignedValues().ClearAssignedValues();
         EXPECT_FALSE(p.AssignedValues().MaxValue());
         EXPECT_FALSE(p.AssignedValues().MinValue());
         EXPECT_FALSE(p.AssignedValues().ReadOnly());
     },
     1, false},
    {"AnInnerUnlockWithoutRunLeavesTheOuterBatchItsChange",
     [](TcxCustomEditProperties& p) {
         p.LockChanges();
         p.LockChanges();
         p.SetReadOnly(true);
         p.UnlockChanges(false);
         p.UnlockChanges(true);
     },
     1, false},
};

class BatchTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchTest, PropagatesAsTheBatchingRulesSay)
{
    CountedProperties properties;
    GetParam().run(properties);
    EXPECT_EQ(properties.propagations, GetParam().propagations);
    EXPECT_EQ(properties.IsChangePending(), GetParam().pendingAfter);
}

INSTANTIATE_TEST_SUITE_P(Batches, BatchTest, ::testing::ValuesIn(kBatches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditPropertiesTest, ChangeWhileTheOwnerIsBeingDestroyedIsNeverPropagated)
{
    TComponent owner;
    CountedProperties properties(&owner);
    owner.BeforeDestruction();
    properties.SetBeepOnError(true);
    EXPECT_TRUE(properties.IsChangePending());
    properties.LockChanges();
    properties.SetAutoSelect(false);
    properties.UnlockChanges(true);
    EXPECT_EQ(properties.propagations, 0);
}

TEST(EditPropertiesTest, PropagationDepthIsRestoredWhenTheOwnerRaises)
{
    TcxCustomEditProperties properties(nullptr);
    properties.SetOwnerChangedHandler([](platform::TObject*) { throw EcxEditError("owner failed"); });
    EXPECT_THROW(properties.SetBeepOnError(true), EcxEditError);
    EXPECT_FALSE(properties.IsPropagatingChange());
}

// An alignment of no properties reads left until it is given a side, and again once reset; the
// properties' parts name the properties as their owner.
TEST(EditPropertiesTest, AStandAloneAlignmentReadsLeftUntilGivenASide)
{
    TcxEditAlignment alone;
    EXPECT_EQ(alone.Horz(), platform::taLeftJustify);
    alone.SetHorz(platform::taRightJustify);
    EXPECT_EQ(alone.Horz(), platform::taRightJustify);
    alone.Reset();
    EXPECT_EQ(alone.Horz(), platform::taLeftJustify);
    EXPECT_EQ(alone.GetOwner(), nullptr);
    TcxCustomEditProperties p(nullptr);
    EXPECT_EQ(p.Alignment().GetOwner(), &p);
    EXPECT_EQ(p.AssignedValues().GetOwner(), &p);
}

// Each part of the settings refuses a source of another kind and keeps its own values.
TEST(EditPropertiesTest, EachPartRefusesASourceOfAnotherKind)
{
    edittest::EditUnits units;
    TcxCustomEditProperties p(nullptr), other(nullptr);
    p.Alignment().SetVert(taBottomJustify);
    EXPECT_THROW(p.Alignment().Assign(&other), platform::EConvertError);
    EXPECT_EQ(p.Alignment().Vert(), taBottomJustify);
    p.SetMaxValue(3);
    EXPECT_THROW(p.AssignedValues().Assign(&other), platform::EConvertError);
    EXPECT_TRUE(p.AssignedValues().MaxValue());
    TcxEditButton* button = p.Buttons().AddButton();
    button->SetWidth(30);
    EXPECT_THROW(button->Assign(&other), platform::EConvertError);
    EXPECT_EQ(button->Width(), 30);
}

TEST(EditPropertiesTest, AnAlignmentChangeIsAChangeOfTheProperties)
{
    CountedProperties properties;
    properties.Alignment().SetVert(taVCenter);
    properties.Alignment().SetHorz(platform::taCenter);
    properties.Alignment().SetHorz(platform::taCenter);
    EXPECT_EQ(properties.propagations, 2);
    EXPECT_TRUE(properties.StoresAlignment());
    // Stored once either side is off its default; a horizontal one given is stored though it is
    // the default.
    for (const int side : {0, 1, 2}) {
        TcxCustomEditProperties p(nullptr);
        if (side == 1) p.Alignment().SetHorz(platform::taLeftJustify);
        if (side == 2) p.Alignment().SetVert(taBottomJustify);
        EXPECT_EQ(p.StoresAlignment(), side != 0) << side;
    }
    // The owner told of the change finds the new alignment.
    TcxCustomEditProperties told(nullptr);
    std::vector<std::pair<int, int>> seen;  // (vertical, horizontal)
    told.SetOwnerChangedHandler([&](platform::TObject*) { seen.emplace_back(told.Alignment().Vert(), told.Alignment().Horz()); });
    told.Alignment().SetVert(taBottomJustify);
    told.Alignment().SetHorz(platform::taRightJustify);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{taBottomJustify, platform::taLeftJustify},
                                                      {taBottomJustify, platform::taRightJustify}}));
}

// The owner told that a flag was marked assigned or cleared finds it so.
TEST(EditPropertiesTest, TheOwnerToldOfAnAssignedFlagFindsItChanged)
{
    TcxCustomEditProperties properties(nullptr);
    std::vector<bool> seen;
    properties.SetOwnerChangedHandler([&](platform::TObject*) { seen.push_back(properties.AssignedValues().ReadOnly()); });
    properties.AssignedValues().SetReadOnly(true);
    properties.AssignedValues().SetReadOnly(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// ---- fallback chain -------------------------------------------------------------------------

struct FallbackCase {
    const char* name;
    std::function<void(TcxCustomEditProperties&)> assign;  // nullptr: nothing assigned
    bool withProvider;
    std::function<double(const TcxCustomEditProperties&)> read;
    double expected;
};

const FallbackCase kFallbacks[] = {
    {"MaxValueWithoutProviderIsZero", nullptr, false, [](auto& p) { return p.MaxValue(); }, 0},
    {"MaxValueComesFromTheProvider", nullptr, true, [](auto& p) { return p.MaxValue(); }, 50},
    {"AssignedMaxValueBeatsTheProvider", [](auto& p) { p.SetMaxValue(8); }, true,
     [](auto& p) { return p.MaxValue(); }, 8},
    {"AssignedZeroMaxValueBeatsTheProvider", [](auto& p) { p.SetMaxValue(0); }, true,
     [](auto& p) { return p.MaxValue(); }, 0},
    {"MaxValueFlagClearedFallsBackAgain",
     [](auto& p) {
         p.SetMaxValue(8);
         p.AssignedValues().SetMaxValue(false);
     },
     true, [](auto& p) { return p.MaxValue(); }, 50},
    {"MinValueComesFromTheProvider", nullptr, true, [](auto& p) { return p.MinValue(); }, -50},
    {"AssignedMinValueBeatsTheProvider", [](auto& p) { p.SetMinValue(-1); }, true,
     [](auto& p) { return p.MinValue(); }, -1},
    {"ReadOnlyWithoutProviderIsFalse", nullptr, false, [](auto& p) { return double(p.ReadOnly()); }, 0},
    {"ReadOnlyComesFromTheProvider", nullptr, true, [](auto& p) { return double(p.ReadOnly()); }, 1},
    {"AssignedFalseReadOnlyBeatsTheProvider", [](auto& p) { p.SetReadOnly(false); }, true,
     [](auto& p) { return double(p.ReadOnly()); }, 0},
    {"ProviderThatCannotModifyForbidsModification", nullptr, true,
     [](auto& p) { return double(p.AllowsModification()); }, 0},
    {"ReadOnlyAssignedFalseAllowsModificationAgainstTheProvider", [](auto& p) { p.SetReadOnly(false); }, true,
     [](auto& p) { return double(p.AllowsModification()); }, 1},
    {"ReadOnlyAssignedTrueForbidsModification", [](auto& p) { p.SetReadOnly(true); }, false,
     [](auto& p) { return double(p.AllowsModification()); }, 0},
    {"NothingAssignedAndNoProviderAllowsModification", nullptr, false,
     [](auto& p) { return double(p.AllowsModification()); }, 1},
    {"HorzAlignmentComesFromTheProvider", nullptr, true,
     [](auto& p) { return double(const_cast<TcxCustomEditProperties&>(p).Alignment().Horz()); },
     platform::taRightJustify},
    {"AssignedHorzAlignmentBeatsTheProvider", [](auto& p) { p.Alignment().SetHorz(platform::taCenter); }, true,
     [](auto& p) { return double(const_cast<TcxCustomEditProperties&>(p).Alignment().Horz()); },
     platform::taCenter},
    // Left is also what an unassigned alignment holds: setting it still takes over from the provider.
    {"AssignedLeftAlignmentBeatsTheProvider", [](auto& p) { p.Alignment().SetHorz(platform::taLeftJustify); }, true,
     [](auto& p) { return double(const_cast<TcxCustomEditProperties&>(p).Alignment().Horz()); },
     platform::taLeftJustify},
};

class FallbackTest : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(FallbackTest, AnAssignedValueThenTheProviderThenTheDefault)
{
    const FallbackCase& c = GetParam();
    TestProvider provider;
    provider.readOnly = true;
    provider.canModify = false;
    provider.maxValue = 50;
    provider.minValue = -50;
    provider.alignment = platform::taRightJustify;
    CountedProperties properties;
    if (c.withProvider) properties.AttachDefaultValuesProvider(&provider);
    if (c.assign) c.assign(properties);
    EXPECT_EQ(c.read(properties), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Chain, FallbackTest, ::testing::ValuesIn(kFallbacks),
                         [](const auto& info) { return std::string(info.param.name); });

// A setting written with the value it already has tells the owner nothing; a new value tells it
// once.
TEST(EditPropertiesTest, OnlyAWriteThatChangesASettingTellsTheOwner)
{
    struct Case {
        const char* name;
        std::function<void(TcxCustomEditProperties&)> same, changed;
    };
    const Case cases[] = {
        {"vertical alignment", [](auto& p) { p.Alignment().SetVert(taTopJustify); },
         [](auto& p) { p.Alignment().SetVert(taVCenter); }},
        {"left alignment on editing", [](auto& p) { p.SetUseLeftAlignmentOnEditing(true); },
         [](auto& p) { p.SetUseLeftAlignmentOnEditing(false); }},
        {"click key", [](auto& p) { p.SetClickKey(p.ClickKey()); },
         [](auto& p) { p.SetClickKey(platform::TShortCut(platform::scCtrl | 'K')); }},
        {"assigned read-only flag", [](auto& p) { p.AssignedValues().SetReadOnly(false); },
         [](auto& p) { p.AssignedValues().SetReadOnly(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountedProperties properties;
        c.same(properties);
        EXPECT_EQ(properties.propagations, 0);
        c.changed(properties);
        EXPECT_EQ(properties.propagations, 1);
        c.changed(properties);
        EXPECT_EQ(properties.propagations, 1);
    }
}

// Once a limit or read-only is assigned, a new value still tells the owner, once.
TEST(EditPropertiesTest, ANewValueOfAnAssignedSettingTellsTheOwnerOnce)
{
    struct Case {
        const char* name;
        std::function<void(TcxCustomEditProperties&, int)> set;
    };
    const Case cases[] = {
        {"max value", [](auto& p, int v) { p.SetMaxValue(v); }},
        {"min value", [](auto& p, int v) { p.SetMinValue(-v); }},
        {"read-only", [](auto& p, int v) { p.SetReadOnly(v % 2 == 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountedProperties properties;
        c.set(properties, 4);
        const int assigned = properties.propagations;
        c.set(properties, 4);
        EXPECT_EQ(properties.propagations, assigned);
        c.set(properties, 5);
        EXPECT_EQ(properties.propagations, assigned + 1);
    }
}

// Data that is not read-only allows a change only when it can both be modified and begin an edit.
TEST(EditPropertiesProvider, ModificationNeedsDataThatCanBeModifiedAndCanBeginAnEdit)
{
    struct Case {
        bool canModify, canBegin, allowed;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        TestProvider provider;
        provider.canModify = c.canModify;
        provider.canBegin = c.canBegin;
        CountedProperties properties;
        properties.AttachDefaultValuesProvider(&provider);
        EXPECT_EQ(properties.AllowsModification(), c.allowed) << c.canModify << c.canBegin;
    }
}

TEST(EditPropertiesTest, DestroyingAProviderLeavesEveryUserWithoutOne)
{
    auto provider = std::make_unique<TestProvider>();
    provider->maxValue = 9;
    CountedProperties first, second, other;
    first.AttachDefaultValuesProvider(provider.get());
    second.AttachDefaultValuesProvider(provider.get());
    TestProvider another;
    other.AttachDefaultValuesProvider(&another);
    provider.reset();
    EXPECT_EQ(first.DefaultValuesProvider(), nullptr);
    EXPECT_EQ(second.DefaultValuesProvider(), nullptr);
    EXPECT_EQ(first.MaxValue(), 0);
    EXPECT_EQ(other.DefaultValuesProvider(), &another);
}

TEST(EditPropertiesTest, EveryLivePropertiesObjectIsListed)
{
    const size_t before = EditPropertiesInstances().size();
    {
        CountedProperties a, b;
        ASSERT_EQ(EditPropertiesInstances().size(), before + 2);
        EXPECT_EQ(EditPropertiesInstances().back(), &b);
    }
    EXPECT_EQ(EditPropertiesInstances().size(), before);
}

// ---- assigning ------------------------------------------------------------------------------

TEST(EditPropertiesTest, AssignCopiesSettingsFlagsAndHandlersButNotThePopupClosedHandler)
{
    TestProvider provider;
    provider.maxValue = 40;
    CountedProperties source, target;
    source.AttachDefaultValuesProvider(&provider);
    TenSetters(source);
    source.SetMaxValue(0);
    source.AssignedValues().SetMinValue(false);
    source.Alignment().SetHorz(platform::taRightJustify);
    source.Alignment().SetVert(taBottomJustify);
    source.SetMouseWheelEnabled(false);
    source.SetButtonsViewMode(bvsButtonsOnly);
    int changes = 0, closed = 0;
    source.OnChange = [&](platform::TObject*) { ++changes; };
    source.OnPopupClosed = [&](platform::TObject*, int) { ++closed; };
    int validations = 0;
    source.OnValidate = [&](platform::TObject*, Variant&, QString&, bool&) { ++validations; };
    int valueChanges = 0;
    source.OnEditValueChanged = [&](platform::TObject*) { ++valueChanges; };
    const bool leftOnEditing = !target.UseLeftAlignmentOnEditing();
    source.SetUseLeftAlignmentOnEditing(leftOnEditing);

    target.Assign(&source);

    EXPECT_EQ(target.propagations, 1);
    EXPECT_FALSE(target.AutoSelect());
    EXPECT_TRUE(target.BeepOnError());
    EXPECT_EQ(target.ClearKey(), 0x2E);
    EXPECT_EQ(target.ClickKey(), 0x400D + 1);
    EXPECT_TRUE(target.ImmediatePost());
    EXPECT_TRUE(target.TransparentView());
    EXPECT_FALSE(target.MouseWheelEnabled());
    EXPECT_EQ(target.ButtonsViewMode(), bvsButtonsOnly);
    EXPECT_TRUE(target.ReadOnly());
    EXPECT_TRUE(target.ValidateOnEnter());
    EXPECT_EQ(target.DefaultValuesProvider(), &provider);
    EXPECT_TRUE(target.AssignedValues().MaxValue());
    EXPECT_EQ(target.MaxValue(), 0);
    EXPECT_FALSE(target.AssignedValues().MinValue());
    EXPECT_EQ(target.Alignment().Horz(), platform::taRightJustify);
    EXPECT_EQ(target.Alignment().Vert(), taBottomJustify);
    ASSERT_TRUE(bool(target.OnChange));
    target.OnChange(&target);
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(bool(target.OnValidate));
    Variant value;
    QString errorText;
    bool error = false;
    target.OnValidate(&target, value, errorText, error);
    EXPECT_EQ(validations, 1);
    EXPECT_FALSE(bool(target.OnPopupClosed));
    (void)closed;
    ASSERT_TRUE(bool(target.OnEditValueChanged));
    target.OnEditValueChanged(&target);
    EXPECT_EQ(valueChanges, 1);
    EXPECT_EQ(target.UseLeftAlignmentOnEditing(), leftOnEditing);

    // A flag the source has not assigned is cleared on a target that had it.
    CountedProperties minimumSet;
    minimumSet.SetMinValue(7);
    minimumSet.Assign(&source);
    EXPECT_FALSE(minimumSet.AssignedValues().MinValue());

    // Both ends of an assigned range travel, each as itself.
    CountedProperties ranged, copy;
    ranged.SetMinValue(-5);
    ranged.SetMaxValue(100);
    copy.Assign(&ranged);
    EXPECT_EQ(copy.MinValue(), -5);
    EXPECT_EQ(copy.MaxValue(), 100);
}

TEST(EditPropertiesTest, SameClassInstanceIsOfTheOwnClassWithoutOwner)
{
    CountedProperties properties;
    const std::unique_ptr<TcxCustomEditProperties> copy = properties.CreateSameClassInstance();
    EXPECT_EQ(copy->ClassType(), CountedProperties::StaticClass());
    EXPECT_EQ(copy->GetOwner(), nullptr);
}

// ---- left alignment on editing --------------------------------------------------------------

class RightAlignedWhileEditing : public TcxCustomEditProperties {
    PLATFORM_CLASS(RightAlignedWhileEditing, TcxCustomEditProperties)
public:
    using TcxCustomEditProperties::TcxCustomEditProperties;
    bool DefaultUseLeftAlignmentOnEditing() const override { return false; }
};

TEST(EditPropertiesTest, LeftAlignmentOnEditingDefaultsToTheClassAnswerAndIsStoredWhenItDiffers)
{
    RightAlignedWhileEditing properties(nullptr);
    EXPECT_FALSE(properties.UseLeftAlignmentOnEditing());
    EXPECT_FALSE(properties.StoresUseLeftAlignmentOnEditing());
    properties.SetUseLeftAlignmentOnEditing(true);
    EXPECT_TRUE(properties.StoresUseLeftAlignmentOnEditing());
    properties.SetUseLeftAlignmentOnEditing(false);
    EXPECT_FALSE(properties.StoresUseLeftAlignmentOnEditing());
}

// ---- edit values ----------------------------------------------------------------------------

struct EqualCase {
    const char* name;
    Variant a, b;
    bool equal;
};

const EqualCase kEqualities[] = {
    {"IntegerAndDoubleOfTheSameNumber", Variant(1), Variant(1.0), true},
    {"IntegerAndCurrencyOfTheSameNumber", Variant(7), Variant(platform::Currency::FromDouble(7)), true},
    {"DifferentNumbers", Variant(1), Variant(2.5), false},
    {"NumberAndItsText", Variant(1), Variant(QStringLiteral("1")), false},
    {"BooleanAndMinusOne", Variant(true), Variant(-1), false},
    {"SameTexts", Variant(QStringLiteral("Diesel")), Variant(QStringLiteral("Diesel")), true},
    {"TextsDifferingInCase", Variant(QStringLiteral("Diesel")), Variant(QStringLiteral("diesel")), false},
    {"NullAndNull", Variant::Null(), Variant::Null(), true},
    {"NullAndEmpty", Variant::Null(), Variant(), false},
    {"NullAndZero", Variant::Null(), Variant(0), false},
    {"EmptyAndEmptyText", Variant(), Variant(QString()), false},
};

class EditValuesEqualTest : public ::testing::TestWithParam<EqualCase> {};

TEST_P(EditValuesEqualTest, NumbersByValueOtherwiseTheSameKindAndValue)
{
    const EqualCase& c = GetParam();
    EXPECT_EQ(EditValuesEqual(c.a, c.b), c.equal);
    EXPECT_EQ(EditValuesEqual(c.b, c.a), c.equal);
}

INSTANTIATE_TEST_SUITE_P(Values, EditValuesEqualTest, ::testing::ValuesIn(kEqualities),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditPropertiesTest, SameTypeAndEqualDemandsTheSameKind)
{
    EXPECT_FALSE(VarSameTypeAndEqual(Variant(1), Variant(1.0)));
    EXPECT_TRUE(VarSameTypeAndEqual(Variant(1.5), Variant(1.5)));
}

TEST(EditPropertiesTest, ValuesThatCannotBeComparedAreNotEqual)
{
    TcxCustomEditProperties properties(nullptr);
    EXPECT_FALSE(properties.ValuesAreEqual(Variant(QStringLiteral("abc")), Variant(5)));
    EXPECT_TRUE(properties.ValuesAreEqual(Variant(QStringLiteral("5")), Variant(5)));
    EXPECT_FALSE(properties.ValuesAreEqual(Variant(QStringLiteral("6")), Variant(5)));
}

// Properties that show a text in capitals unless the editor has the focus.
class CapitalsShownProperties : public TcxCustomEditProperties {
public:
    using TcxCustomEditProperties::TcxCustomEditProperties;
    void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool focused) const override
    {
        displayValue = focused ? editValue : Variant(editValue.ToString().toUpper());
    }
};

// Two values are equal when they are shown alike without the focus, not by what they hold.
TEST(EditPropertiesTest, ValuesAreComparedAsShownWithoutTheFocus)
{
    CapitalsShownProperties properties(nullptr);
    EXPECT_TRUE(properties.ValuesAreEqual(Variant(QStringLiteral("diesel")), Variant(QStringLiteral("Diesel"))));
    EXPECT_TRUE(properties.ValuesAreEqual(Variant(QStringLiteral("Diesel")), Variant(QStringLiteral("DIESEL"))));
    EXPECT_FALSE(properties.ValuesAreEqual(Variant(QStringLiteral("diesel")), Variant(QStringLiteral("petrol"))));
}

TEST(EditPropertiesTest, InputErrorTextIsTheLocalizableValidationText)
{
    TcxCustomEditProperties properties(nullptr);
    QString text;
    properties.InputErrorText(0, text);
    EXPECT_EQ(text, QString::fromUtf8(cxSEditValidateErrorText.Text));
}

// Assigned flags set from another set take each of its flags, set or clear, with one notice; the
// values then follow the assigned or the provider.
TEST(EditPropertiesTest, AssignedFlagsFromAnotherSetTakeEachFlagWithOneNotice)
{
    TestProvider provider;
    provider.readOnly = true;
    provider.maxValue = 40;
    CountedProperties source, target;
    source.AssignedValues().SetReadOnly(true);
    source.AssignedValues().SetMaxValue(true);
    target.AttachDefaultValuesProvider(&provider);
    target.AssignedValues().SetMinValue(true);
    target.propagations = 0;
    target.SetAssignedValues(source.AssignedValues());
    EXPECT_EQ(target.propagations, 1);
    EXPECT_TRUE(target.AssignedValues().ReadOnly());
    EXPECT_TRUE(target.AssignedValues().MaxValue());
    EXPECT_FALSE(target.AssignedValues().MinValue());
    EXPECT_FALSE(target.ReadOnly());
    EXPECT_EQ(target.MaxValue(), 0);
    target.AttachDefaultValuesProvider(nullptr);
}

// ---- streaming ------------------------------------------------------------------------------

// A component that stores one properties object, as an edit or a repository item does.
class PropertiesHolder : public TComponent {
    PLATFORM_CLASS(PropertiesHolder, TComponent)
public:
    explicit PropertiesHolder(TComponent* owner = nullptr) : TComponent(owner) {}
    void DefineProperties(platform::TFiler& filer) override
    {
        TComponent::DefineProperties(filer);
        filer.DefinePersistent("Properties", &properties);
    }
    CountedProperties properties{this};
};

TEST(EditPropertiesTest, AnAssignedZeroSurvivesStreamingAndAnUnassignedValueStillFallsBack)
{
    TestProvider provider;
    provider.maxValue = 70;
    provider.minValue = -70;
    PropertiesHolder written, read;
    written.properties.SetMaxValue(0);
    written.properties.SetReadOnly(false);
    written.properties.SetBeepOnError(true);
    written.properties.Alignment().SetVert(taBottomJustify);
    EXPECT_TRUE(written.properties.AssignedValues().StoresMaxValue());
    EXPECT_FALSE(written.properties.AssignedValues().StoresMinValue());

    read.properties.AttachDefaultValuesProvider(&provider);
    RoundTrip(written, read);

    EXPECT_TRUE(read.properties.AssignedValues().MaxValue());
    EXPECT_EQ(read.properties.MaxValue(), 0);
    EXPECT_FALSE(read.properties.AssignedValues().MinValue());
    EXPECT_EQ(read.properties.MinValue(), -70);
    EXPECT_TRUE(read.properties.AssignedValues().ReadOnly());
    EXPECT_TRUE(read.properties.BeepOnError());
    EXPECT_EQ(read.properties.Alignment().Vert(), taBottomJustify);
    EXPECT_FALSE(read.properties.Alignment().IsHorzAssigned());
    // Both alignments assigned, each comes back as itself.
    PropertiesHolder aligned, alignedRead;
    aligned.properties.Alignment().SetHorz(platform::taCenter);
    aligned.properties.Alignment().SetVert(taBottomJustify);
    RoundTrip(aligned, alignedRead);
    EXPECT_EQ(alignedRead.properties.Alignment().Horz(), platform::taCenter);
    EXPECT_EQ(alignedRead.properties.Alignment().Vert(), taBottomJustify);
}

// Every digit of a bound comes back: a price limit or a counter's range must not round. Either end
// may be set alone; the end left unset comes back unassigned.
TEST(EditPropertiesTest, ANonZeroRangeTravelsAsItsValue)
{
    struct Range {
        std::optional<double> min, max;
    };
    const Range ranges[] = {{-0.5, 12.25}, {0.1, 99999.995}, {-1234567.891, 1e15 + 1},
                            {5, std::nullopt}, {std::nullopt, -3}, {}};
    for (const auto& [min, max] : ranges) {
        SCOPED_TRACE(testing::Message() << "min " << (min ? std::to_string(*min) : "unset") << ", max "
                                        << (max ? std::to_string(*max) : "unset"));
        PropertiesHolder written, read;
        if (max) written.properties.SetMaxValue(*max);
        if (min) written.properties.SetMinValue(*min);
        EXPECT_FALSE(written.properties.AssignedValues().StoresMaxValue());
        EXPECT_FALSE(written.properties.AssignedValues().StoresMinValue());
        RoundTrip(written, read);
        EXPECT_EQ(read.properties.MaxValue(), max.value_or(0));
        EXPECT_EQ(read.properties.MinValue(), min.value_or(0));
        EXPECT_EQ(read.properties.AssignedValues().MaxValue(), max.has_value());
        EXPECT_EQ(read.properties.AssignedValues().MinValue(), min.has_value());
    }
}

// A zero end of the range is carried by its assigned flag alone: written and read back, that end
// is assigned and the other is not.
TEST(EditPropertiesTest, AZeroEndOfTheRangeTravelsAsItsFlag)
{
    for (const bool minimum : {true, false}) {
        SCOPED_TRACE(minimum);
        PropertiesHolder written, read;
        if (minimum)
            written.properties.SetMinValue(0);
        else
            written.properties.SetMaxValue(0);
        EXPECT_EQ(written.properties.AssignedValues().StoresMinValue(), minimum);
        EXPECT_EQ(written.properties.AssignedValues().StoresMaxValue(), !minimum);
        RoundTrip(written, read);
        EXPECT_EQ(read.properties.AssignedValues().MinValue(), minimum);
        EXPECT_EQ(read.properties.AssignedValues().MaxValue(), !minimum);
        EXPECT_EQ(read.properties.MinValue(), 0);
        EXPECT_EQ(read.properties.MaxValue(), 0);
    }
    // Properties that publish no range store no flag for one.
    TcxCustomEditProperties plain(nullptr);
    plain.SetMaxValue(0);
    plain.SetMinValue(0);
    EXPECT_FALSE(plain.AssignedValues().StoresMaxValue());
    EXPECT_FALSE(plain.AssignedValues().StoresMinValue());
}

// The click key is written only when it is not the default one; no click key at all (zero) is a
// setting of its own and comes back as zero, not as the default.
TEST(EditPropertiesTest, AClickKeyIsStoredOnlyWhenItDiffersFromTheDefault)
{
    const auto written = [](PropertiesHolder& holder) {
        platform::TMemoryStream stream;
        platform::TWriter(stream).WriteComponent(holder);
        return stream.Data();
    };
    PropertiesHolder plain;
    EXPECT_FALSE(written(plain).contains("ClickKey"));
    // Nor are the other settings left at their defaults.
    for (const char* name : {"ClearKey", "ImmediatePost", "ReadOnly", "MinValue", "MaxValue"})
        EXPECT_FALSE(written(plain).contains(name)) << name;
    // An assigned zero bound travels as its flag alone.
    PropertiesHolder zeroMinimum;
    zeroMinimum.properties.SetMinValue(0);
    EXPECT_EQ(written(zeroMinimum).count("MinValue"), 1) << written(zeroMinimum).toStdString();
    for (const platform::TShortCut key : {platform::TShortCut(0), platform::TShortCut(platform::scCtrl | 'K')}) {
        PropertiesHolder from, to;
        from.properties.SetClickKey(key);
        EXPECT_TRUE(written(from).contains("ClickKey")) << key;
        RoundTrip(from, to);
        EXPECT_EQ(to.properties.ClickKey(), key);
    }
}

// ---- the data's display format --------------------------------------------------------------

// A field's display format, its currency flag, or neither.
class FormattedFieldProvider : public TcxCustomEditDefaultValuesProvider {
public:
    bool format = false;
    bool currency = false;
    bool HasDisplayFormat(bool currencyCounts) const override { return format || (currencyCounts && currency); }
};

// Properties whose flags say whether the data's format may apply (bit 0) and whether a currency
// flag is no format (bit 1); `byField` makes them show the field's format where it applies, as a
// date editor does.
// How the properties format the shown value: as the data's format says, always, or never.
enum class Formats { ByField, Always, Never };

class FieldFormatProperties : public TcxCustomEditProperties {
public:
    FieldFormatProperties(unsigned flags, Formats formats) : TcxCustomEditProperties(nullptr), m_flags(flags), m_formats(formats) {}
    unsigned DisplayFormatFlags() const override { return m_flags; }
    bool FormatsDisplayValue(bool focused) const override
    {
        return m_formats == Formats::ByField ? UsesFieldDisplayFormat(focused) : m_formats == Formats::Always;
    }

private:
    unsigned m_flags;
    Formats m_formats;
};

TEST(EditPropertiesTest, TheDatasDisplayFormatAppliesUnfocusedWhereTheFlagsLetIt)
{
    struct Case {
        const char* name;
        unsigned flags;
        Formats formats;
        bool provider, format, currency;
        bool usedUnfocused, usedFocused, unfocusedOnly;
    };
    const Case cases[] = {
        {"a formatted field", 1, Formats::ByField, true, true, false, true, false, true},
        {"flags that take no format", 0, Formats::ByField, true, true, false, false, false, false},
        {"no data", 1, Formats::ByField, false, true, false, false, false, false},
        {"a field without a format", 1, Formats::ByField, true, false, false, false, false, false},
        {"a currency field where the currency counts", 1, Formats::ByField, true, false, true, true, false, true},
        {"a currency field where it does not", 3, Formats::ByField, true, false, true, false, false, false},
        {"a formatted field where the currency does not count", 3, Formats::ByField, true, true, true, true, false, true},
        // Formatted focused as well: the format is not the unfocused one alone.
        {"an editor that always formats", 1, Formats::Always, true, true, false, true, false, false},
        // Never formatted: the data's format is not used unfocused either.
        {"an editor that never formats", 1, Formats::Never, true, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormattedFieldProvider provider;
        provider.format = c.format;
        provider.currency = c.currency;
        FieldFormatProperties properties(c.flags, c.formats);
        if (c.provider) properties.AttachDefaultValuesProvider(&provider);
        EXPECT_EQ(properties.UsesFieldDisplayFormat(false), c.usedUnfocused);
        EXPECT_EQ(properties.UsesFieldDisplayFormat(true), c.usedFocused);
        EXPECT_EQ(properties.UsesFieldDisplayFormatUnfocused(), c.unfocusedOnly);
    }
}

}  // namespace

// A component the properties depend on is forgotten when it is destroyed; one still there is kept.
TEST(EditPropertiesFreeNotice, ADependedOnComponentThatGoesIsForgotten)
{
    DependentProperties properties(nullptr);
    platform::TComponent kept(nullptr);
    {
        platform::TComponent gone(nullptr);
        properties.DependOn(&gone);
        EXPECT_EQ(properties.source, &gone);
    }
    EXPECT_EQ(properties.source, nullptr);
    properties.DependOn(&kept);
    EXPECT_EQ(properties.source, &kept);
    // Watching one more component keeps the watch on those watched before.
    properties.freed = 0;
    {
        platform::TComponent first(nullptr);
        properties.DependOn(&first);
        platform::TComponent second(nullptr);
        properties.DependOn(&second);
    }
    EXPECT_EQ(properties.freed, 2);
}
