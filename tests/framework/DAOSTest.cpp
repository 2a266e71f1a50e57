/*
 * Exercises the DAO framework through the test entities. It covers statement templates built from
 * the key, ignored and index field lists, and parameter values bound by field type and by old
 * value. It also covers the salted hash of a source row, field lists with their filtering
 * iterators, table properties and generators looked up through a plugin module, and the pickup
 * factory. Most groups are table-driven: a case array feeds a parameterised suite whose test names
 * come from each case's name, and PrintTo prints that name in failure output. Each test builds its
 * own entities, so state is shared only by the static hook log and the global pickup factory,
 * which their tests reset first.
 */
#include "framework/DAOS.h"
#include "framework/DAOSPickupEngine.h"
#include "framework/DAOSProperty.h"
#include "framework/PLUGIN.h"

#include "DAOSTestEntities.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace framework;
using namespace daostest;
using platform::Variant;

namespace {

using testsupport::ThrownMessage;

// ---- statements -------------------------------------------------------------------------------

struct StatementCase {
    const char* name;
    // Text given to SetIgnored, with the empty text leaving every field in use.
    const char* ignored;
    // Text given to SetIndex, with the empty text leaving the select condition on the key fields.
    const char* index;
    // Picks which statement to build, so one table covers all four kinds.
    std::function<std::string(const TDAOEntity&)> statement;
    const char* expected;
};

// Prints only the case name, which keeps gtest's failure output readable for a case holding a
// std::function.
void PrintTo(const StatementCase& c, std::ostream* os) { *os << c.name; }

// Wrappers that let a case choose the statement method as data.
const auto kDelete = [](const TDAOEntity& e) { return e.DeleteStatement(); };
const auto kInsert = [](const TDAOEntity& e) { return e.InsertStatement(); };
const auto kUpdate = [](const TDAOEntity& e) { return e.UpdateStatement(); };
const auto kSelect = [](const TDAOEntity& e) { return e.SelectStatement(); };

// Every row runs against keys A and B and plain field C, so the where clauses use A and B: with
// OLD_ prefixes for delete and update, and plain names for select. An ignored field becomes NULL
// in insert and drops out of update's set list. The text " b ; c " ignores both B and C, so
// ignored names are split on semicolons, trimmed and matched regardless of case. An index replaces
// the select condition but not the delete condition.
const StatementCase kStatementCases[] = {
    {"Delete", "", "", kDelete, "delete from T where A=:OLD_A and B=:OLD_B"},
    {"Insert", "", "", kInsert, "insert into T (A, B, C) values (:A, :B, :C)"},
    {"InsertIgnoredAsNull", "C", "", kInsert, "insert into T (A, B, C) values (:A, :B, NULL)"},
    {"Update", "", "", kUpdate, "update T set A=:A, B=:B, C=:C where A=:OLD_A and B=:OLD_B"},
    {"UpdateLeavesIgnoredOut", "C", "", kUpdate, "update T set A=:A, B=:B where A=:OLD_A and B=:OLD_B"},
    {"IgnoredListOnSemicolons", " b ; c ", "", kUpdate, "update T set A=:A where A=:OLD_A and B=:OLD_B"},
    {"Select", "", "", kSelect, "select * from T where A=:A and B=:B"},
    {"SelectIndexOnCommas", "", "B,C", kSelect, "select * from T where B=:B and C=:C"},
    {"SelectIndexOnSemicolons", "", "B;C", kSelect, "select * from T where B=:B and C=:C"},
    {"SelectIndexOneName", "", "C", kSelect, "select * from T where C=:C"},
    {"IndexLeavesDeleteOnKeys", "", "B,C", kDelete, "delete from T where A=:OLD_A and B=:OLD_B"},
};

class Statements : public ::testing::TestWithParam<StatementCase> {};

TEST_P(Statements, FilledTemplate)
{
    // The field order A, B, C is the order the expected texts list columns in, so changing it
    // breaks every case.
    TTestEntity entity;
    entity.Add("A", dtInteger, kDAOFieldPrimaryKey);
    entity.Add("B", dtString, kDAOFieldPrimaryKey);
    entity.Add("C", dtFloat);
    entity.SetIgnored(GetParam().ignored);
    entity.SetIndex(GetParam().index);
    EXPECT_EQ(GetParam().statement(entity), GetParam().expected);
}

// Names each instance after its case, e.g.
// Templates/Statements.FilledTemplate/SelectIndexOnCommas.
INSTANTIATE_TEST_SUITE_P(Templates, Statements, ::testing::ValuesIn(kStatementCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Statements, BuildStatementFillsEveryOccurrence)
{
    TTestEntity entity;
    entity.Add("A", dtInteger, kDAOFieldPrimaryKey);
    // Every occurrence of a placeholder is filled, not only the first: both %TABLENAME% become T,
    // and with the single key A, %SELECTFIELDS% gives A while %OLDPRIMARYKEYS% gives A=:OLD_A.
    EXPECT_EQ(entity.BuildStatement("%TABLENAME%.%SELECTFIELDS% %TABLENAME% %OLDPRIMARYKEYS%"), "T.A T A=:OLD_A");
}

TEST(Statements, WithoutKeyFieldsTheConditionIsAnError)
{
    TTestEntity entity;
    entity.Add("A");
    const std::string expected = "TABELA T: NENHUM CAMPO CHAVE IDENTIFICA O REGISTRO!";
    // Delete, update and select need a key condition and all throw the same message naming the
    // table; insert needs none and still works.
    EXPECT_EQ(ThrownMessage([&] { entity.DeleteStatement(); }), expected);
    EXPECT_EQ(ThrownMessage([&] { entity.UpdateStatement(); }), expected);
    EXPECT_EQ(ThrownMessage([&] { entity.SelectStatement(); }), expected);
    EXPECT_EQ(entity.InsertStatement(), "insert into T (A) values (:A)");
    // An index gives select a condition again, even with no key field.
    entity.SetIndex("A");
    EXPECT_EQ(entity.SelectStatement(), "select * from T where A=:A");
}

TEST(Statements, EmptyFieldListsAreErrors)
{
    TTestEntity entity;
    entity.Add("A", dtInteger, kDAOFieldPrimaryKey);
    entity.SetIgnored("A");
    // Ignoring the only field leaves update with an empty set list, which throws, while insert
    // still lists the column with NULL.
    EXPECT_THROW(entity.UpdateStatement(), EDAOException);
    EXPECT_EQ(entity.InsertStatement(), "insert into T (A) values (NULL)");

    TTestEntity empty;
    // With no fields at all even insert has nothing to list.
    EXPECT_THROW(empty.InsertStatement(), EDAOException);
}

TEST(Statements, EmptyIgnoredTextEmptiesTheList)
{
    TTestEntity entity;
    entity.Add("A", dtInteger, kDAOFieldPrimaryKey);
    entity.Add("B");
    entity.SetIgnored("B");
    // SetIgnored replaces the list rather than adding to it, so the empty text clears B and B is
    // back in the update.
    entity.SetIgnored("");
    EXPECT_FALSE(entity.IsIgnoredField("B"));
    EXPECT_EQ(entity.UpdateStatement(), "update T set A=:A, B=:B where A=:OLD_A");
}

// ---- parameter values -------------------------------------------------------------------------

struct ParameterCase {
    const char* name;
    std::uint8_t dataType;
    // nullopt leaves the field null.
    std::optional<std::string> value;
    std::optional<std::string> old;  // an old value is made when set
    // Name passed to DAOParameterValue, either plain or with the OLD_ prefix.
    const char* parameter;
    // Expected variant type, checked even for null results.
    platform::TVarType kind;
    Variant expected;
};

void PrintTo(const ParameterCase& c, std::ostream* os) { *os << c.name; }

// Each type code maps to one variant kind, and 8589934592 checks that dtInt64 keeps a value beyond
// the 32-bit range. A null field gives a null variant whatever its type, even abstract, which
// otherwise throws. When an old value exists, both X and OLD_X bind it: with value 2 and old 1,
// both give 1. OLD_X without an old value falls back to the current 2. A type byte with the high
// bit set still reads as dtInteger.
const ParameterCase kParameterCases[] = {
    {"String", dtString, "Ana", {}, "X", platform::varString, Variant("Ana")},
    {"Integer", dtInteger, "-12", {}, "X", platform::varInteger, Variant(-12)},
    {"Float", dtFloat, "2.5", {}, "X", platform::varDouble, Variant(2.5)},
    {"Boolean", dtBoolean, "1", {}, "X", platform::varBoolean, Variant(true)},
    {"DateTime", dtDateTime, "45000.5", {}, "X", platform::varDate, Variant::FromDateTime(45000.5)},
    {"Int64", dtInt64, "8589934592", {}, "X", platform::varInt64, Variant(8589934592LL)},
    {"NullIsNull", dtInteger, std::nullopt, {}, "X", platform::varNull, Variant::Null()},
    {"NullAbstractIsNull", dtAbstract, std::nullopt, {}, "X", platform::varNull, Variant::Null()},
    {"OldValueFirst", dtInteger, "2", "1", "X", platform::varInteger, Variant(1)},
    {"OldNameTakesOldValue", dtInteger, "2", "1", "OLD_X", platform::varInteger, Variant(1)},
    {"OldNameWithoutOldValue", dtInteger, "2", {}, "OLD_X", platform::varInteger, Variant(2)},
    {"TypeByteHighBitIgnored", dtInteger | 0x80, "5", {}, "X", platform::varInteger, Variant(5)},
};

class ParameterValues : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(ParameterValues, ValueByTypeCode)
{
    const ParameterCase& c = GetParam();
    TTestEntity entity;
    TTestField& field = entity.Add("X", c.dataType);
    field.Text = c.value;
    if (c.old) {
        // The old value is a copy of the field with its own text; SetOldValue takes ownership
        // through the unique pointer.
        auto old = field.CreateCopy();
        static_cast<TTestField&>(*old).Text = c.old;
        field.SetOldValue(std::move(old));
    }
    const Variant value = DAOParameterValue(entity, c.parameter);
    EXPECT_EQ(value.VarType(), c.kind);
    // A null variant has nothing to compare, so only its type is checked.
    if (!value.IsNull()) {
        EXPECT_TRUE(value == c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ParameterValues, ::testing::ValuesIn(kParameterCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ParameterErrorCase {
    const char* name;
    std::uint8_t dataType;
    const char* parameter;
    const char* message;
};

void PrintTo(const ParameterErrorCase& c, std::ostream* os) { *os << c.name; }

// Lookup is by exact name, so "x" misses X, and the message carries the parameter as given, OLD_
// prefix included. Abstract, blob and unlisted type codes throw even though the field holds the
// text 1.
const ParameterErrorCase kParameterErrorCases[] = {
    {"MissingField", dtString, "Y", "CAMPO Y NÃO ENCONTRADO!"},
    {"MissingOldField", dtString, "OLD_Y", "CAMPO OLD_Y NÃO ENCONTRADO!"},
    {"NameIsCaseSensitive", dtString, "x", "CAMPO x NÃO ENCONTRADO!"},
    {"Abstract", dtAbstract, "X", "CAMPOS ABSTRATOS NAO DEVEM SER UTILIZADOS!"},
    {"Blob", dtBlob, "X", "ATENÇÃO CAMPOS BLOB NÃO SÃO SUPORTADOS COMO PRIMARY KEYS!"},
    {"UnknownTypeCode", 6, "X", "CAMPO X: TIPO 6 NÃO SUPORTADO!"},
};

class ParameterErrors : public ::testing::TestWithParam<ParameterErrorCase> {};

TEST_P(ParameterErrors, PlainExceptionWithTheText)
{
    TTestEntity entity;
    entity.Add("X", GetParam().dataType).Text = "1";
    EXPECT_EQ(ThrownMessage([&] { DAOParameterValue(entity, GetParam().parameter); }), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParameterErrors, ::testing::ValuesIn(kParameterErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- record hash ------------------------------------------------------------------------------

struct HashCase {
    const char* name;
    // Column values keyed by field name, nullopt for a null column; names the person has no field
    // for, such as the empty row's, leave its fields null.
    std::map<std::string, std::optional<std::string>> row;
    const char* expected;
};

void PrintTo(const HashCase& c, std::ostream* os) { *os << c.name; }

// The expected texts are 32 uppercase hexadecimal digits. The empty row gives the digest of the
// salt alone, and an MD5 column never counts.
const HashCase kHashCases[] = {
    // Salt + the trimmed texts: "vorkatla" + "Ana".
    {"TrimmedText", {{"NOME", " Ana "}, {"MD5", "fora"}}, "3ABE7504F96AE7036D14D0CF8959B09D"},
    // "vorkatla" + "7" + "Zé" + "1", the 8-bit text being UTF-8.
    {"FieldsInOrder", {{"ID", "7"}, {"NOME", "Zé"}, {"ATIVO", "1"}}, "4F32A3F77D5707DE677534800D4FB1B3"},
    {"SaltAlone", {}, "DF5574398F1C246B392B40260D1B51B0"},
};

class RecordHash : public ::testing::TestWithParam<HashCase> {};

TEST_P(RecordHash, SaltedMd5OfTheSourceValues)
{
    TTestPerson person;
    person.F("SALDO").Text = "99";  // replaced by the source's value (none)
    TTestRow row;
    row.Values = GetParam().row;
    // Loads each field from the row through TakeValue before hashing, so a field the row lacks,
    // such as SALDO, ends null and adds nothing to the hashed text.
    person.ComputeRecordHash(&row);
    EXPECT_EQ(person.RecordHash(), GetParam().expected);
    EXPECT_FALSE(person.F("SALDO").Text.has_value());
}

INSTANTIATE_TEST_SUITE_P(Vectors, RecordHash, ::testing::ValuesIn(kHashCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordHash, FieldNamedMd5DoesNotCount)
{
    TTestPerson person;
    TTestRow row;
    row.Values = {{"ID", "1"}, {"MD5", "a"}};
    person.ComputeRecordHash(&row);
    const std::string first = person.RecordHash();
    // Changing only the MD5 column leaves the hash as it was, while changing ID alters it, so the
    // field named MD5 is left out of the hashed text.
    row.Values["MD5"] = "b";
    person.ComputeRecordHash(&row);
    EXPECT_EQ(person.RecordHash(), first);
    row.Values["ID"] = "2";
    person.ComputeRecordHash(&row);
    EXPECT_NE(person.RecordHash(), first);
}

// ---- lists and iterators ----------------------------------------------------------------------

class KeyFieldIterator : public TDAOFieldListIterator {
public:
    using TDAOFieldListIterator::TDAOFieldListIterator;
    // First and Next skip items this rejects, while Prior and Last do not, as the iterator test
    // shows by landing on B and D.
    bool Accept() override { return CurrentField()->IsPrimaryKey(); }
};

class FieldListFixture : public ::testing::Test {
protected:
    // Keys at positions 0 and 2 with plain fields between and after them, so the key filter has
    // gaps to skip.
    FieldListFixture()
    {
        entity.Add("A", dtInteger, kDAOFieldPrimaryKey);
        entity.Add("B");
        entity.Add("C", dtInteger, kDAOFieldPrimaryKey);
        entity.Add("D");
    }
    TTestEntity entity;
};

TEST_F(FieldListFixture, GetItemBounds)
{
    TDAOFieldList& list = entity.FieldList();
    // GetItem gives nullptr for -1 and for index 0 of an empty list, but throws EListError at
    // index 4 of this four-item list.
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.Fields(3)->Name(), "D");
    EXPECT_THROW(list.GetItem(4), platform::EListError);
    TDAOFieldList empty;
    EXPECT_EQ(empty.GetItem(0), nullptr);
}

TEST_F(FieldListFixture, RemoveFreesOnlyListedObjects)
{
    TDAOFieldList& list = entity.FieldList();
    // Removing B drops it from both the count and the name lookup.
    list.Remove(list.GetItem(1));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(entity.FieldByName("B"), nullptr);
    TTestField stranger("Z", dtString);
    // Removing an object the list does not hold throws, and Add refuses an object that is not a
    // field, with the same error class.
    EXPECT_THROW(list.Remove(&stranger), platform::EListError);
    EXPECT_THROW(list.Add(std::make_unique<TTestRow>()), platform::EListError);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(FieldListFixture, NextSkipsWhatIsNotAcceptedPriorDoesNot)
{
    KeyFieldIterator it(entity.FieldList());
    ASSERT_TRUE(it.First());
    EXPECT_EQ(it.CurrentField()->Name(), "A");
    EXPECT_FALSE(it.Prior());  // nothing before the first item: it stays current
    EXPECT_EQ(it.CurrentField()->Name(), "A");
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.CurrentField()->Name(), "C");
    EXPECT_FALSE(it.Next());
    // A failed Next leaves the position on the last accepted item, C at index 2.
    EXPECT_EQ(it.Index(), 2);
    // Prior takes the very next item back, B, without asking Accept.
    ASSERT_TRUE(it.Prior());
    EXPECT_EQ(it.CurrentField()->Name(), "B");
    ASSERT_TRUE(it.Last());
    EXPECT_EQ(it.CurrentField()->Name(), "D");
    // Reset leaves no current item, and Prior from there finds nothing.
    it.Reset();
    EXPECT_EQ(it.Current(), nullptr);
    EXPECT_FALSE(it.Prior());
}

TEST_F(FieldListFixture, FillStringsNamesAcceptedItemsAndKeepsThePosition)
{
    KeyFieldIterator it(entity.FieldList());
    it.Last();
    platform::TStringList strings;
    strings.Add("stale");
    QString prefix = "campo ";
    it.FillStrings(
        strings,
        [](void* prefix, TCustomDAOListIterator&, platform::TObject* item, QString& text) {
            auto* field = static_cast<TDAOField*>(item);
            if (field->Name() == "A") text = *static_cast<QString*>(prefix) + "A";
        },
        &prefix);
    // FillStrings restores the position set by Last (3) after walking the list.
    EXPECT_EQ(it.Index(), 3);
    // The stale entry is gone, so the list is cleared first; one line per accepted key field
    // follows, with the field as its object.
    ASSERT_EQ(strings.Count(), 2);
    EXPECT_EQ(strings.Strings(0), "campo A");
    // The callback sets text only for A, so C keeps the default text, its class name.
    EXPECT_EQ(strings.Strings(1), "TTestField");
    EXPECT_EQ(strings.Objects(1), entity.FieldByName("C"));
}

TEST_F(FieldListFixture, ListsMakeTheirOwnIterators)
{
    auto it = entity.FieldList().CreateIterator();
    EXPECT_TRUE(it->InheritsFrom(TDAOFieldListIterator::StaticClass()));
    auto keys = entity.ForeignKeyList().CreateIterator();
    EXPECT_TRUE(keys->InheritsFrom(TDAOForeignKeyListIterator::StaticClass()));
    // A plain entity has no foreign keys, so its iterator has no first item.
    EXPECT_FALSE(keys->First());
}

// ---- properties and generators ----------------------------------------------------------------

class GeneratorFixture : public ::testing::Test {
protected:
    GeneratorFixture()
    {
        // Properties in order: a plain PESSOA property at 0, an OUTRA generator at 1 and a PESSOA
        // generator at 2. The PESSOA generator's pairs map field names to generator names, one of
        // them for FALTA, which the person lacks.
        module->Properties.Add<TDAOProperty>("PESSOA");
        module->Properties.Add<TDAOPropertyGenerator>("OUTRA").Pairs().Add("ID=GEN_OUTRA");
        auto& generator = module->Properties.Add<TDAOPropertyGenerator>("PESSOA");
        generator.Pairs().Add("ID=GEN_PESSOA");
        generator.Pairs().Add("FALTA=GEN_FALTA");
        // Generator lookup goes through this module, so the person must have it set.
        person.SetPluginModule(module.get());
    }
    TPluginObjectPtr<TTestPropertyModule> module = NewPluginObject<TTestPropertyModule>();
    TTestPerson person;
};

TEST_F(GeneratorFixture, GeneratorFieldsPairGeneratorsWithFields)
{
    // Takes the generator whose name is the table name PESSOA, skipping OUTRA, and lists each
    // generator name with its field as object.
    auto fields = person.GeneratorFields();
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->Count(), 2);
    EXPECT_EQ(fields->Strings(0), "GEN_PESSOA");
    EXPECT_EQ(fields->Objects(0), person.FieldByName("ID"));
    EXPECT_EQ(fields->Strings(1), "GEN_FALTA");
    // FALTA has no field, so its pair stays with a null object instead of being dropped.
    EXPECT_EQ(fields->Objects(1), nullptr);
}

TEST_F(GeneratorFixture, FindPropertyMatchesNameExactlyAndClass)
{
    TDAOPropertyList* list = GetEntityPropertyList(module.get());
    // The list comes from the module's GetEntityPropertyList, which answers with its Properties.
    EXPECT_EQ(list, &module->Properties);
    // FindProperty needs the exact name, case included, and a class match: PESSOA gives item 0 for
    // the base class and item 2 for the generator class.
    EXPECT_EQ(FindProperty(list, "PESSOA", TDAOProperty::StaticClass()), list->Items(0));
    EXPECT_EQ(FindProperty(list, "PESSOA", TDAOPropertyGenerator::StaticClass()), list->Items(2));
    EXPECT_EQ(FindProperty(list, "pessoa", TDAOProperty::StaticClass()), nullptr);
    EXPECT_EQ(FindGenerator(module.get(), "NENHUMA"), nullptr);
}

TEST_F(GeneratorFixture, NoModuleOrNoGeneratorGivesNothing)
{
    person.SetTableName("NENHUMA");
    // A table with no generator and a missing module both give nullptr, not an empty list.
    EXPECT_EQ(person.GeneratorFields(), nullptr);
    person.SetPluginModule(nullptr);
    EXPECT_EQ(person.GeneratorFields(), nullptr);
    EXPECT_EQ(GetEntityPropertyList(nullptr), nullptr);
}

TEST_F(GeneratorFixture, ModuleAnsweringAnotherObjectIsAnError)
{
    TTestRow row;
    module->Answer = &row;
    // When the module answers with an object that is not a property list, GeneratorFields throws.
    EXPECT_THROW(person.GeneratorFields(), EDAOException);
}

// Logs its hooks, which the owning list runs.
class TRecordingProperty : public TDAOProperty {
public:
    using TDAOProperty::TDAOProperty;
    // Static, so it outlives the list under test; the test clears it first because every instance
    // writes here.
    static inline std::vector<std::string> Log;
    void InitializeProperty() override { Log.push_back("initialize " + Name()); }
    void FinalizeProperty() override { Log.push_back("finalize " + Name()); }
};

TEST(PropertyList, RunsThePropertyHooksLastFreedFirst)
{
    TRecordingProperty::Log.clear();
    {
        TDAOPropertyList list;
        list.Add<TRecordingProperty>("A");
        list.Add<TRecordingProperty>("B");
    }
    // Initialization runs in the order of Add, and destroying the list finalizes in reverse, B
    // before A.
    EXPECT_EQ(TRecordingProperty::Log,
              (std::vector<std::string>{"initialize A", "initialize B", "finalize B", "finalize A"}));
}

TEST(PickupEngine, FactoryMadeOnDemandAndFreedByFinalization)
{
    // Starts with no factory whatever ran before; DAOPickupFactory then makes one on first call
    // and returns that same object afterwards, and finalization removes it again.
    DAOSPickupEngineFinalization();
    EXPECT_FALSE(DAOPickupFactoryExists());
    TDAOPickupFactory& factory = DAOPickupFactory();
    EXPECT_EQ(&DAOPickupFactory(), &factory);
    DAOSPickupEngineFinalization();
    EXPECT_FALSE(DAOPickupFactoryExists());
}

}  // namespace

