// Dataset adapters and field utilities.
#include "controls/dbedit/cxDBFilter.h"

#include "platform/db/MemDS.h"
#include "platform/db/SqlDB.h"

#include <QScopeGuard>
#include <QTemporaryDir>

#include "DBDataTestSupport.h"

#include <gtest/gtest.h>

using namespace cx;
using namespace platform;

namespace {

// A distinct subclass, so a lookup's result can be told apart from the base adapter by its
// ClassType alone.
class MemAdapter : public TcxDBFilterOperatorAdapter {
    PLATFORM_CLASS(MemAdapter, TcxDBFilterOperatorAdapter)
public:
    using TcxDBFilterOperatorAdapter::TcxDBFilterOperatorAdapter;
};

// Which adapter class a lookup for each dataset class finds, for both registration orders.
TEST(DBAdapterList, MostSpecificClassAndLatestRegistrationWin)
{
    // The same lookups run for both registration orders, so each expectation must hold whether the
    // descendant class or the base class was registered first.
    for (bool descendantFirst : {false, true}) {
        SCOPED_TRACE(descendantFirst ? "descendant first" : "base first");
        TcxDBAdapterList list;
        if (descendantFirst) list.RegisterAdapter(TMemDataSet::StaticClass(), MemAdapter::StaticClass());
        list.RegisterAdapter(TDataSet::StaticClass(), TcxDBFilterOperatorAdapter::StaticClass());
        if (!descendantFirst) list.RegisterAdapter(TMemDataSet::StaticClass(), MemAdapter::StaticClass());
        struct Case {
            TDataSetClass Class;
            const TObject::TClass* Expected;
        };
        // A TClientDataSet is expected to find MemAdapter through its TMemDataSet ancestry, while
        // TTable, with no registration of its own or of an ancestor other than TDataSet, falls
        // back to the base adapter.
        for (const Case& c : {Case{TMemDataSet::StaticClass(), MemAdapter::StaticClass()},
                              Case{TClientDataSet::StaticClass(), MemAdapter::StaticClass()},
                              Case{TTable::StaticClass(), TcxDBFilterOperatorAdapter::StaticClass()},
                              Case{TDataSet::StaticClass(), TcxDBFilterOperatorAdapter::StaticClass()}}) {
            // FindAdapter fills position with the index of the match, so the entry is read back
            // through AdapterAt rather than returned directly.
            int position = -1;
            ASSERT_TRUE(list.FindAdapter(c.Class, position)) << c.Class->Name();
            EXPECT_EQ(list.AdapterAt(position)->ClassType(), c.Expected) << c.Class->Name();
        }
        // In both orders the TDataSet registration ends up at index 0, so the list places a base
        // class ahead of its descendants whatever order they were registered in.
        EXPECT_EQ(list.AdapterAt(0)->DataSetClass(), TDataSet::StaticClass());  // the base stands first
    }
}

// Covers a failed lookup's position, the exact-pair rule of UnregisterAdapter and the removal of
// duplicate registrations.
TEST(DBAdapterList, NotFoundGivesTheFirstDescendantsPositionAndUnregisterIsExact)
{
    TcxDBAdapterList list;
    list.RegisterAdapter(TClientDataSet::StaticClass(), MemAdapter::StaticClass());
    list.RegisterAdapter(TTable::StaticClass(), MemAdapter::StaticClass());
    int position = -1;
    // Neither registered class is TMemDataSet or an ancestor of it, so the lookup fails. The
    // position it reports, 0, is where the TClientDataSet registration stands, the first
    // descendant of TMemDataSet in the list.
    EXPECT_FALSE(list.FindAdapter(TMemDataSet::StaticClass(), position));
    EXPECT_EQ(position, 0);
    // The later registration for the same class stands after the earlier one.
    list.RegisterAdapter(TTable::StaticClass(), TcxDBFilterOperatorAdapter::StaticClass());
    // Two registrations for TTable now exist, and the lookup is expected to return the later one,
    // TcxDBFilterOperatorAdapter.
    ASSERT_TRUE(list.FindAdapter(TTable::StaticClass(), position));
    EXPECT_EQ(list.AdapterAt(position)->ClassType(), TcxDBFilterOperatorAdapter::StaticClass());
    // Only the exact pair of dataset class and adapter class is removed, so the earlier MemAdapter
    // entry for TTable stays.
    list.UnregisterAdapter(TTable::StaticClass(), TcxDBFilterOperatorAdapter::StaticClass());
    // The adapter class matches an entry, but TSQLDataSet does not, so nothing goes and the count
    // stays at 2.
    list.UnregisterAdapter(TSQLDataSet::StaticClass(), MemAdapter::StaticClass());  // no exact match: kept
    ASSERT_EQ(list.Count(), 2);
    ASSERT_TRUE(list.FindAdapter(TTable::StaticClass(), position));
    EXPECT_EQ(list.AdapterAt(position)->ClassType(), MemAdapter::StaticClass());
    // A pair registered twice goes with both its registrations.
    list.RegisterAdapter(TTable::StaticClass(), TcxDBFilterOperatorAdapter::StaticClass());
    list.RegisterAdapter(TTable::StaticClass(), TcxDBFilterOperatorAdapter::StaticClass());
    ASSERT_EQ(list.Count(), 4);
    list.UnregisterAdapter(TTable::StaticClass(), TcxDBFilterOperatorAdapter::StaticClass());
    ASSERT_EQ(list.Count(), 2);
    ASSERT_TRUE(list.FindAdapter(TTable::StaticClass(), position));
    EXPECT_EQ(list.AdapterAt(position)->ClassType(), MemAdapter::StaticClass());
}

// A program's adapter unregistered (its plug-in unloading, say) leaves its dataset class without
// one wherever the registration stood, the first one made included; the others stay found.
TEST(DBAdapterList, AnUnregisteredAdapterIsGoneWhereverItStood)
{
    // Each class in turn is the one unregistered, the first registered included, to show that
    // removal does not depend on where the entry stands.
    const TDataSetClass classes[] = {TClientDataSet::StaticClass(), TTable::StaticClass(), TQuery::StaticClass()};
    for (TDataSetClass gone : classes) {
        SCOPED_TRACE(gone->Name());
        TcxDBAdapterList list;
        for (TDataSetClass c : classes) list.RegisterAdapter(c, MemAdapter::StaticClass());
        list.UnregisterAdapter(gone, MemAdapter::StaticClass());
        EXPECT_EQ(list.Count(), 2);
        for (TDataSetClass c : classes) {
            int position = -1;
            // Only the unregistered class loses its adapter, and the other two are still found.
            EXPECT_EQ(list.FindAdapter(c, position), c != gone) << c->Name();
        }
    }
}

// Exercises the adapters that FilterOperatorAdapterFor finds in the global registry for a query, a
// table and a memory dataset.
TEST(DBFilterOperatorAdapter, QueryDatasetsWriteNullTestsInSql)
{
    TQuery query;
    TTable table;
    TMemDataSet memory;
    struct Case {
        const TDataSet* DataSet;
        const TcxFilterOperator::TClass* In;
        const TcxFilterOperator::TClass* Out;
    };
    // For a query only the null and not-null operators are swapped for their SQL forms; the equal
    // operator, and the null tests of a table or memory dataset, come back unchanged.
    for (const Case& c : {Case{&query, TcxFilterNullOperator::StaticClass(), TcxFilterSQLNullOperator::StaticClass()},
                          Case{&query, TcxFilterNotNullOperator::StaticClass(), TcxFilterSQLNotNullOperator::StaticClass()},
                          Case{&query, TcxFilterEqualOperator::StaticClass(), TcxFilterEqualOperator::StaticClass()},
                          Case{&table, TcxFilterNullOperator::StaticClass(), TcxFilterNullOperator::StaticClass()},
                          Case{&memory, TcxFilterNotNullOperator::StaticClass(), TcxFilterNotNullOperator::StaticClass()}}) {
        TcxDBFilterOperatorAdapter* adapter = FilterOperatorAdapterFor(c.DataSet);
        ASSERT_NE(adapter, nullptr);
        const TcxFilterOperator::TClass* cls = c.In;
        // AdjustOperatorClass rewrites the class through its reference argument; no criteria item
        // is needed for this choice, so null is passed.
        adapter->AdjustOperatorClass(nullptr, c.DataSet, cls);
        EXPECT_EQ(cls, c.Out) << c.DataSet->ClassName().toStdString() << " " << c.In->Name();
    }
    // No dataset means no adapter, and the caller gets null instead of the base adapter.
    EXPECT_EQ(FilterOperatorAdapterFor(nullptr), nullptr);
    // Without a dataset or without an operator there is nothing to adjust.
    TcxDBFilterOperatorAdapter* adapter = FilterOperatorAdapterFor(&query);
    const TcxFilterOperator::TClass* cls = TcxFilterNullOperator::StaticClass();
    // With no dataset, the null operator is left as it is even by the query's adapter.
    adapter->AdjustOperatorClass(nullptr, nullptr, cls);
    EXPECT_EQ(cls, TcxFilterNullOperator::StaticClass());
    cls = nullptr;
    // A null operator class stays null; the adapter does not put an operator in its place.
    adapter->AdjustOperatorClass(nullptr, &query, cls);
    EXPECT_EQ(cls, nullptr);
    TcxFilterSQLNullOperator isNull(nullptr);
    TcxFilterSQLNotNullOperator notNull(nullptr);
    // The SQL forms write the null test with IS and IS NOT.
    EXPECT_EQ(isNull.Symbol(), "IS");
    EXPECT_EQ(notNull.Symbol(), "IS NOT");
}

// Builds a memory dataset of two rows, the second with a null NOTE and PRICE, positioned on the
// first row, Ann; several tests below depend on this layout.
std::unique_ptr<TMemDataSet> People()
{
    auto ds = std::make_unique<TMemDataSet>();
    ds->FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
    ds->FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
    ds->FieldDefs().Add(QStringLiteral("NOTE"), ftMemo);
    ds->FieldDefs().Add(QStringLiteral("PRICE"), ftFloat);
    ds->CreateDataSet();
    ds->AppendRecord({1, QStringLiteral("Ann"), QStringLiteral("a"), 2.5});
    // Bob's null PRICE is the value the null-filter and ReadFieldValue checks look for.
    ds->AppendRecord({2, QStringLiteral("Bob"), Variant::Null(), Variant::Null()});
    ds->First();
    return ds;
}

// A program's adapter for its SQL datasets: every null test written in SQL, whatever the class name.
class SqlNullAdapter : public TcxDBFilterOperatorAdapter {
    PLATFORM_CLASS(SqlNullAdapter, TcxDBFilterOperatorAdapter)
public:
    using TcxDBFilterOperatorAdapter::TcxDBFilterOperatorAdapter;
    // Replaces only the null operator, leaving every other class, not-null included, as it came.
    void AdjustOperatorClass(TcxFilterCriteriaItem*, const TDataSet*, const TcxFilterOperator::TClass*& operatorClass) override
    {
        if (operatorClass == TcxFilterNullOperator::StaticClass()) operatorClass = TcxFilterSQLNullOperator::StaticClass();
    }
};

// A program registers an adapter for one family of datasets: a view over a table of that family
// filters with it, one over a memory dataset with the base adapter still.
TEST(DBFilterOperatorAdapter, AProgramsAdapterServesOnlyItsFamilyOfDataSets)
{
    // This goes into the process-wide registry. The scope guard on the next line takes it out
    // again even when an assertion ends the test early, so later tests do not see SqlNullAdapter.
    FilterOperatorAdapters().RegisterAdapter(TSQLDataSet::StaticClass(), SqlNullAdapter::StaticClass());
    const auto unregister = qScopeGuard([] { FilterOperatorAdapters().UnregisterAdapter(TSQLDataSet::StaticClass(), SqlNullAdapter::StaticClass()); });
    // The row with ID 2 has a null PRICE, so a null test on PRICE should keep that row only.
    dbdatatest::ScratchDatabase file({QStringLiteral("CREATE TABLE PEOPLE (ID INTEGER PRIMARY KEY, PRICE FLOAT)"),
                                      QStringLiteral("INSERT INTO PEOPLE VALUES (1, 2.5), (2, NULL)")});
    TTable table;
    table.SetDatabase(&file.db);
    table.SetTableName(QStringLiteral("PEOPLE"));
    table.Open();
    auto memory = People();
    struct Case {
        TDataSet* DataSet;
        const char* Text;
    };
    // The table is expected to pick up SqlNullAdapter through the TSQLDataSet registration and
    // write IS NULL. The memory dataset is still served by the base adapter, which leaves the
    // operator as "=".
    for (const Case& k : {Case{&table, "(PRICE IS NULL)"}, Case{memory.get(), "(PRICE = NULL)"}}) {
        SCOPED_TRACE(k.DataSet->ClassName().toStdString());
        // DBOwner binds a view to the listed fields in order, so columns[1] is PRICE.
        dbdatatest::DBOwner owner(k.DataSet, {"ID", "PRICE"});
        auto& filter = static_cast<TcxDBDataFilterCriteria&>(owner.controller->Filter());
        // With the automatic dataset filter on, activating the criteria writes them into the
        // dataset's own Filter text, which is what the expectation reads.
        filter.SetAutoDataSetFilter(true);
        filter.NewCondition(nullptr, owner.columns[1].get(), foEqual, Variant::Null());
        filter.SetActive(true);
        EXPECT_EQ(k.DataSet->Filter().toStdString(), k.Text);
        // Either way of writing the test is expected to leave ID 2, the row with the null price,
        // in the view's first column.
        EXPECT_EQ(owner.Column(0), "*2");
    }
}

// A program that takes the built-in filter operator adapter out of the registry has its queries'
// null tests written like any other dataset's; put back, the adapter writes them in SQL again.
TEST(DBFilterOperatorAdapter, AQueryWithTheBuiltInAdapterTakenOutWritesPlainNullTests)
{
    dbdatatest::ScratchDatabase file({QStringLiteral("CREATE TABLE PEOPLE (ID INTEGER PRIMARY KEY, PRICE FLOAT)"),
                                      QStringLiteral("INSERT INTO PEOPLE VALUES (1, 2.5), (2, NULL)")});
    TQuery query;
    query.SetDatabase(&file.db);
    query.SetSQL(QStringLiteral("SELECT ID, PRICE FROM PEOPLE"));
    query.Open();
    struct Case {
        bool TakenOut;
        const char* Text;
    };
    for (const Case& k : {Case{true, "(PRICE = NULL)"}, Case{false, "(PRICE IS NULL)"}}) {
        SCOPED_TRACE(k.TakenOut ? "taken out" : "registered");
        // The base adapter is taken out before the filter is built and put back by the guard when
        // the iteration ends, even on failure, so the second case and other tests find the
        // registry as before.
        const auto builtIn = TcxDBFilterOperatorAdapter::StaticClass();
        const auto putBack = qScopeGuard([&k, builtIn] {
            if (k.TakenOut) FilterOperatorAdapters().RegisterAdapter(TDataSet::StaticClass(), builtIn);
        });
        if (k.TakenOut) FilterOperatorAdapters().UnregisterAdapter(TDataSet::StaticClass(), builtIn);
        // With the built-in adapter gone, no adapter serves a query; the filter then writes "=
        // NULL" like any other dataset.
        EXPECT_EQ(FilterOperatorAdapterFor(&query) == nullptr, k.TakenOut);
        dbdatatest::DBOwner owner(&query, {"ID", "PRICE"});
        auto& filter = static_cast<TcxDBDataFilterCriteria&>(owner.controller->Filter());
        filter.SetAutoDataSetFilter(true);
        filter.NewCondition(nullptr, owner.columns[1].get(), foEqual, Variant::Null());
        filter.SetActive(true);
        EXPECT_EQ(query.Filter().toStdString(), k.Text);
        EXPECT_EQ(owner.Column(0), "*2");
    }
}

TEST(DBFieldUtilities, KeyValuesHaveTheShapeOfTheFieldList)
{
    auto ds = People();
    std::vector<TField*> none, one{ds->FindField("ID")}, two{ds->FindField("ID"), ds->FindField("NAME")};
    // An empty field list reads as Null, a single field as a plain value, and two or more as an
    // array indexed from 0. Here that is [1, "Ann"], with "Ann" at index 1.
    EXPECT_TRUE(ReadKeyFieldValues(none).IsNull());
    const Variant single = ReadKeyFieldValues(one);
    EXPECT_FALSE(single.IsArray());
    EXPECT_EQ(single.ToInt(), 1);
    const Variant pair = ReadKeyFieldValues(two);
    ASSERT_TRUE(pair.IsArray());
    EXPECT_EQ(pair.LowBound(), 0);
    EXPECT_EQ(pair.HighBound(), 1);
    EXPECT_EQ(pair.GetElement(1).ToString(), "Ann");

    ds->Edit();
    // Values are written inside Edit and Post. An array of two goes to the two fields in order,
    // while a value written to an empty list lands nowhere.
    WriteKeyFieldValues(two, VarArrayOf({7, QStringLiteral("Cy")}));
    WriteKeyFieldValues(none, Variant(99));
    ds->Post();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 7);
    EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Cy");

    // An array counted from 1 fills the fields from its first element.
    Variant fromOne = VarArrayCreate(1, 2, varVariant);
    // The array runs from 1 to 2, and its elements still go to ID and NAME in order, so writing
    // starts at the array's low bound rather than at index 0.
    fromOne.PutElement(1, Variant(8));
    fromOne.PutElement(2, Variant(QStringLiteral("Di")));
    ds->Edit();
    WriteKeyFieldValues(two, fromOne);
    ds->Post();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 8);
    EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Di");

    // A single field takes a Null as well: the key is cleared.
    ds->Edit();
    // With one field the value is written directly rather than as an array, so Null clears NAME.
    WriteKeyFieldValues(std::vector<TField*>{ds->FindField("NAME")}, Variant::Null());
    ds->Post();
    EXPECT_TRUE(ds->FieldByName("NAME").IsNull());
}

TEST(DBFieldUtilities, NamesListsAndBrackets)
{
    struct Case {
        const char* Name;
        const char* Bracketed;
    };
    // Names made only of ASCII letters, digits and underscores, not starting with a digit, stay
    // bare. A space, a leading digit, an empty name, a non-ASCII letter or a non-ASCII digit all
    // get brackets.
    for (const Case& c : {Case{"NAME", "NAME"}, Case{"_a1", "_a1"}, Case{"UNIT PRICE", "[UNIT PRICE]"}, Case{"1ST", "[1ST]"},
                          Case{"", "[]"}, Case{"\u00C9TAT", "[\u00C9TAT]"}, Case{"A\u0661", "[A\u0661]"}}) {
        QString name = QString::fromUtf8(c.Name);
        BracketFieldName(name);
        EXPECT_EQ(name, QString::fromUtf8(c.Bracketed));
    }
    EXPECT_EQ(FieldNameCount(QString()), 0);
    // Names are counted between semicolons, and a space after a separator still leaves "C"
    // counted. The name comparison that follows ignores case.
    EXPECT_EQ(FieldNameCount(QStringLiteral("A;B; C")), 3);
    EXPECT_FALSE(IsFieldNameList(QStringLiteral("A")));
    EXPECT_TRUE(IsFieldNameList(QStringLiteral("A;B")));
    EXPECT_EQ(SplitFieldNameList(QStringLiteral("A;B")), (QStringList{"A", "B"}));
    EXPECT_TRUE(SameFieldName(QStringLiteral("Name"), QStringLiteral("NAME")));
    EXPECT_FALSE(SameFieldName(QStringLiteral("Name"), QStringLiteral("Names")));

    auto ds = People();
    TField* name = ds->FindField("NAME");
    // FieldFilterName gives the field's origin when its second argument is false and its own name
    // when it is true; a null field gives an empty name.
    name->SetOrigin(QStringLiteral("PEOPLE.NAME"));
    EXPECT_EQ(FieldFilterName(name, false), "PEOPLE.NAME");
    EXPECT_EQ(FieldFilterName(name, true), "NAME");
    EXPECT_EQ(FieldFilterName(nullptr, true), "");
}

TEST(DBFieldUtilities, EditingAndDisplayTextByFieldKind)
{
    auto ds = People();
    TField* memo = ds->FindField("NOTE");
    auto* price = static_cast<TFloatField*>(ds->FindField("PRICE"));
    // A memo cannot be edited as a value unless the second argument allows it or the field has an
    // OnSetText handler to take the text.
    EXPECT_FALSE(CanEditFieldValue(memo, false));
    EXPECT_TRUE(CanEditFieldValue(memo, true));
    memo->OnSetText = [](TField*, const QString&) {};
    EXPECT_TRUE(CanEditFieldValue(memo, false));
    EXPECT_TRUE(CanEditFieldValue(price, false));
    // A read-only field stays uneditable even when the second argument is true.
    ds->FindField("ID")->SetReadOnly(true);
    EXPECT_FALSE(CanEditFieldValue(ds->FindField("ID"), true));
    EXPECT_FALSE(CanEditFieldValue(nullptr, true));

    // A plain float needs no display text, but flagged as currency it does. A memo needs one only
    // when the second argument is true.
    EXPECT_FALSE(FieldNeedsDisplayText(price, true));
    EXPECT_TRUE(FieldNeedsDisplayText(memo, false) == false && FieldNeedsDisplayText(memo, true));
    EXPECT_FALSE(IsCurrencyField(price));
    price->SetCurrency(true);
    EXPECT_TRUE(FieldNeedsDisplayText(price, false));
    EXPECT_TRUE(IsCurrencyField(price));
    price->SetDisplayFormat(QStringLiteral("0.00"));
    // Once a display format is set, the field no longer counts as a currency field.
    EXPECT_FALSE(IsCurrencyField(price));  // its own format decides
    EXPECT_TRUE(FieldNeedsDisplayText(ds->FindField("NAME"), false) == false);
    // An edit mask on a string field is enough to make it need display text.
    ds->FindField("NAME")->SetEditMask(QStringLiteral(">L"));
    EXPECT_TRUE(FieldNeedsDisplayText(ds->FindField("NAME"), false));
    // A field making its own text needs it shown, whatever its kind.
    TField* id = ds->FindField("ID");
    EXPECT_FALSE(FieldNeedsDisplayText(id, false));
    // An OnGetText handler makes even an integer field need its display text.
    id->OnGetText = [](TField* f, QString& text, bool) { text = QStringLiteral("No. ") + f->AsString(); };
    EXPECT_TRUE(FieldNeedsDisplayText(id, false));

    EXPECT_EQ(ReadFieldValue(ds->FindField("NAME")).ToString(), "Ann");
    // Moving to Bob's row, ReadFieldValue returns the null PRICE as a Null variant.
    ds->Next();
    EXPECT_TRUE(ReadFieldValue(price).IsNull());
}

// An aggregate shows a text for its own format or as money, like a float field.
TEST(DBFieldUtilities, AnAggregateShowsATextForItsFormatOrAsMoney)
{
    TMemDataSet ds;
    TAggregateField* total = dbdatatest::AddSumOfV(ds);
    ds.CreateDataSet();
    const struct {
        bool currency;
        const char* format;
        bool needsText;
    } cases[] = {{false, "", false}, {true, "", true}, {false, "0.00", true}, {true, "0.00", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + (c.currency ? " currency" : ""));
        total->SetCurrency(c.currency);
        total->SetDisplayFormat(QString::fromUtf8(c.format));
        EXPECT_EQ(FieldNeedsDisplayText(total, false), c.needsText);
    }
}

// A field of a bare data type, to ask what its kind alone decides.
class FieldOfType : public TField {
public:
    // Builds a field of the given type with no dataset, so FieldNeedsDisplayText sees only the
    // type.
    explicit FieldOfType(TFieldType type) : TField(nullptr, type) {}
};

// Bytes, blobs up to cursors and the object types show a text only where a text is the default;
// the types beside those ranges are plain values.
TEST(DBFieldUtilities, BinaryAndObjectTypesShowATextOnlyByDefault)
{
    const struct {
        TFieldType type;
        bool binaryOrObject;
    } cases[] = {{ftAutoInc, false}, {ftBytes, true},  {ftVarBytes, true},   {ftBlob, true},
                 {ftCursor, true},   {ftFixedChar, false}, {ftLargeint, false}, {ftADT, true},
                 {ftDataSet, true},  {ftOraBlob, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        const FieldOfType field(c.type);
        EXPECT_EQ(FieldNeedsDisplayText(&field, true), c.binaryOrObject);
        // With the second argument false, none of these types needs display text by its type
        // alone.
        EXPECT_FALSE(FieldNeedsDisplayText(&field, false));
    }
    // A check box shows a boolean field; its text only where a text is the default.
    const TBooleanField flag;
    // A boolean field needs display text only when the second argument is true.
    EXPECT_TRUE(FieldNeedsDisplayText(&flag, true));
    EXPECT_FALSE(FieldNeedsDisplayText(&flag, false));
}

TEST(DBFieldUtilities, LookupKeyIsEditableWhenAllItsKeyFieldsAre)
{
    TMemDataSet ds;
    ds.AddField<TIntegerField>(QStringLiteral("ID"));
    ds.AddField<TStringField>(QStringLiteral("NAME"));
    auto* lookup = new TStringField(&ds);
    lookup->SetFieldName(QStringLiteral("L"));
    lookup->SetLookup(true);
    lookup->SetKeyFields(QStringLiteral("ID;NAME"));
    EXPECT_FALSE(IsLookupKeyEditable(nullptr));
    // A lookup field that belongs to no dataset cannot resolve its key fields, so its key is not
    // editable.
    EXPECT_FALSE(IsLookupKeyEditable(lookup));  // not in a dataset
    lookup->SetDataSet(&ds);
    ds.CreateDataSet();
    // Once in the dataset, with both ID and NAME editable, the key is editable.
    EXPECT_TRUE(IsLookupKeyEditable(lookup));
    ds.FindField("NAME")->SetReadOnly(true);
    // One read-only key field is enough to make the whole key uneditable, and so is a key field
    // the dataset does not have.
    EXPECT_FALSE(IsLookupKeyEditable(lookup));
    lookup->SetKeyFields(QStringLiteral("MISSING"));
    EXPECT_FALSE(IsLookupKeyEditable(lookup));
}

// A parameterised query is re-opened for another key; the same key only goes to the first record.
TEST(DBDetailFilterAdapter, ReopensParameterisedQueriesAndLocatesOthers)
{
    // M = 1 selects IDs 1 and 2, while M = 2 selects only ID 3.
    dbdatatest::ScratchDatabase file({QStringLiteral("CREATE TABLE L (ID INTEGER PRIMARY KEY, M INTEGER)"),
                                      QStringLiteral("INSERT INTO L VALUES (1, 1), (2, 1), (3, 2)")});
    TQuery q;
    q.SetDatabase(&file.db);
    q.SetSQL(QStringLiteral("SELECT ID, M FROM L WHERE M = :M ORDER BY ID"));
    q.ParamByName(QStringLiteral("M")).SetAsInteger(1);
    q.Open();
    // AdapterFor returns an adapter only of the requested kind, so asking the same registry for a
    // filter-operator adapter gives null.
    TcxDBProviderDetailFilterAdapter* adapter = DetailFilterAdapters().AdapterFor<TcxDBProviderDetailFilterAdapter>(&q);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(DetailFilterAdapters().AdapterFor<TcxDBFilterOperatorAdapter>(&q), nullptr) << "an adapter of another kind";
    // The query counts as the current detail query only while its parameter already holds the
    // asked value.
    EXPECT_TRUE(adapter->IsCurrentDetailQuery(&q, QStringLiteral("M"), Variant(1)));
    EXPECT_FALSE(adapter->IsCurrentDetailQuery(&q, QStringLiteral("M"), Variant(2)));
    // The query is moved to its last row so that positioning with the same key can be seen
    // returning to the first row.
    q.Last();
    bool reopened = false;
    // The key equals the parameter, so the query is not reopened; reopened stays false and the
    // cursor goes to ID 1.
    adapter->PositionDetail(&q, QStringLiteral("M"), reopened, true, Variant(1));
    EXPECT_FALSE(reopened);
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);
    // A new key reopens the query with M = 2, leaving one row, ID 3, and the controls are enabled
    // again afterwards.
    adapter->PositionDetail(&q, QStringLiteral("M"), reopened, true, Variant(2));
    EXPECT_TRUE(reopened);
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);
    EXPECT_FALSE(q.ControlsDisabled());
    // A view's data-mode settings with no handler of their own ask the adapter.
    {
        dbdatatest::DBOwner owner(&q, {"ID", "M"});
        TcxDBDataModeController& settings = owner.controller->DataModeSettings();
        // The settings have no handler of their own, so they pass the question to the adapter,
        // which now sees M = 2.
        EXPECT_TRUE(settings.IsCurrentDetailQuery(QStringLiteral("M"), Variant(2)));
        EXPECT_FALSE(settings.IsCurrentDetailQuery(QStringLiteral("M"), Variant(1)));
    }

    // A failing re-open passes the error on with the controls enabled and the flag unchanged.
    q.SetSQL(QStringLiteral("SELECT ID, M FROM NO_SUCH_TABLE WHERE M = :M"));
    reopened = false;
    // The database error reaches the caller, reopened is left false, and the controls are not left
    // disabled.
    EXPECT_THROW(adapter->ApplyDetailParams(&q, QStringLiteral("M"), reopened, Variant(5)), EDatabaseError);
    EXPECT_FALSE(reopened);
    EXPECT_FALSE(q.ControlsDisabled());

    auto people = People();
    // The memory dataset has no parameters, so it is never a current detail query, and neither is
    // a null dataset.
    EXPECT_FALSE(adapter->IsCurrentDetailQuery(people.get(), QStringLiteral("ID"), Variant(2)));
    EXPECT_FALSE(adapter->IsCurrentDetailQuery(nullptr, QStringLiteral("ID"), Variant(2)));
    // With the fourth argument false, the memory dataset is positioned on ID 2, Bob's row.
    adapter->PositionDetail(people.get(), QStringLiteral("ID"), reopened, false, Variant(2));
    EXPECT_EQ(people->FieldByName("NAME").AsString(), "Bob");
    // A dataset without parameters, or none, is left as it is, in either mode.
    reopened = false;
    // With the fourth argument true, a dataset without parameters keeps its row, still Bob's.
    adapter->PositionDetail(people.get(), QStringLiteral("ID"), reopened, true, Variant(1));
    EXPECT_EQ(people->FieldByName("NAME").AsString(), "Bob");
    // A null dataset is ignored in both modes, and reopened is not set.
    adapter->PositionDetail(nullptr, QStringLiteral("ID"), reopened, true, Variant(1));
    adapter->PositionDetail(nullptr, QStringLiteral("ID"), reopened, false, Variant(1));
    EXPECT_FALSE(reopened);
}

}  // namespace
