// Editor defaults answered from a dataset field.
#include "controls/dbedit/cxDBEdit.h"

#include "platform/db/MemDS.h"

#include "DBDataTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace cx;
using namespace platform;

namespace {

// A field class of a program's own, for an object of the given type kept as bytes.
template <TFieldType Type>
class ObjectField : public TBlobField {
public:
    explicit ObjectField(TComponent* owner = nullptr) : TBlobField(owner, Type) {}
};

// Fields builds one dataset holding text, integer, float, memo, wide memo, graphic and date fields
// and binds it to a data source. Members are initialised in declaration order, so ds must come
// before the field pointers, whose initialisers call ds.AddField.
struct Fields {
    TMemDataSet ds;
    TStringField* name = ds.AddField<TStringField>(QStringLiteral("NAME"));
    TIntegerField* qty = ds.AddField<TIntegerField>(QStringLiteral("QTY"));
    TFloatField* ratio = ds.AddField<TFloatField>(QStringLiteral("RATIO"));
    TMemoField* note = ds.AddField<TMemoField>(QStringLiteral("NOTE"));
    TWideMemoField* wideNote = ds.AddField<TWideMemoField>(QStringLiteral("WIDE_NOTE"));
    TGraphicField* picture = ds.AddField<TGraphicField>(QStringLiteral("PICTURE"));
    TDateTimeField* when = ds.AddField<TDateTimeField>(QStringLiteral("WHEN"));
    TDataSource source;

    Fields()
    {
        // Each property set here is read back through the provider in the tests below. They are
        // set before CreateDataSet opens the dataset.
        name->SetSize(12);
        name->SetRequired(true);
        name->SetEditMask(QStringLiteral(">LLL"));
        qty->SetMinValue(-5);
        qty->SetMaxValue(250);
        qty->SetDisplayFormat(QStringLiteral("#,##0"));
        qty->SetEditFormat(QStringLiteral("0"));
        ratio->SetPrecision(4);
        // Both limits are repeating fractions, so the test can see the rounding to the precision
        // of 4 set just above.
        ratio->SetMaxValue(1.0 / 3.0);
        ratio->SetMinValue(-2.0 / 3.0);
        source.SetDataSet(&ds);
        ds.CreateDataSet();
    }
};

// A provider linked to a source and a field answers length, mask, alignment, limits, formats,
// accepted characters and blob kind from whichever field is linked. Relinking to another field
// changes every answer without any other call.
TEST(DBEditDefaults, AnswersFromTheBoundField)
{
    Fields f;
    TcxCustomDBEditDefaultValuesProvider p;
    p.SetLinkedDataSource(&f.source);
    p.SetLinkedField(f.name);
    EXPECT_TRUE(p.IsDataLinked());
    EXPECT_TRUE(p.HasActiveData());
    // The maximum length comes from SetSize(12) on the text field.
    EXPECT_EQ(p.DefaultMaxLength(), 12);
    EXPECT_TRUE(p.IsValueRequired());
    EXPECT_EQ(p.DefaultEditMask(), ">LLL");
    // The text field answers left alignment, while the integer field answers right alignment.
    EXPECT_EQ(p.DefaultAlignment(), taLeftJustify);
    EXPECT_TRUE(p.CanModifyData());
    EXPECT_TRUE(p.CanBeginEditing());

    p.SetLinkedField(f.qty);
    EXPECT_EQ(p.DefaultAlignment(), taRightJustify);
    EXPECT_EQ(p.DefaultMaxValue(), 250);
    EXPECT_EQ(p.DefaultMinValue(), -5);
    EXPECT_EQ(p.DefaultDisplayFormat(), "#,##0");
    // Editing uses the field's plain edit format, not its grouped display format.
    EXPECT_EQ(p.DefaultEditFormat(), "0");
    EXPECT_TRUE(p.HasDisplayFormat(false));
    EXPECT_FALSE(p.HasImplicitDisplayFormat());
    EXPECT_FALSE(p.IsFloatValue());
    // The integer field rejects a letter and accepts a digit.
    EXPECT_FALSE(p.AcceptsChar(u'x'));
    EXPECT_TRUE(p.AcceptsChar(u'7'));

    // A float limit goes through its text at the field's precision.
    p.SetLinkedField(f.ratio);
    // 1/3 written at precision 4 is "0.3333", and that text read back is the limit, not 1/3
    // itself. Likewise -2/3 becomes -0.6667.
    EXPECT_DOUBLE_EQ(p.DefaultMaxValue(), 0.3333);
    EXPECT_DOUBLE_EQ(p.DefaultMinValue(), -0.6667);
    EXPECT_EQ(p.DefaultPrecision(), 4);
    EXPECT_TRUE(p.IsFloatValue());

    struct Blob {
        TField* Field;
        TcxBlobKind Kind;
        bool IsBlob;
    };
    // The memo and wide memo both answer bkMemo and the graphic answers bkGraphic. The text field
    // answers bkNone and is not a blob.
    for (const Blob& b : {Blob{f.note, bkMemo, true}, Blob{f.wideNote, bkMemo, true}, Blob{f.picture, bkGraphic, true},
                          Blob{f.name, bkNone, false}}) {
        p.SetLinkedField(b.Field);
        EXPECT_EQ(p.DefaultBlobKind(), b.Kind) << b.Field->FieldName().toStdString();
        EXPECT_EQ(p.IsBlobValue(), b.IsBlob) << b.Field->FieldName().toStdString();
    }
    // A program's own field classes holding the objects of either desktop database edit as objects.
    TMemDataSet objects;
    // The template argument alone sets the field type, so bkOle here follows the type and not the
    // class. A plain TBlobField is still a blob but answers bkNone.
    auto* paradox = objects.AddField<ObjectField<ftParadoxOle>>(QStringLiteral("PARADOX_OBJECT"));
    auto* dbase = objects.AddField<ObjectField<ftDBaseOle>>(QStringLiteral("DBASE_OBJECT"));
    auto* bytes = objects.AddField<TBlobField>(QStringLiteral("BYTES"));
    objects.CreateDataSet();
    TDataSource objectSource;
    objectSource.SetDataSet(&objects);
    // The source is switched to the second dataset before its fields are linked.
    p.SetLinkedDataSource(&objectSource);
    for (const Blob& b : {Blob{paradox, bkOle, true}, Blob{dbase, bkOle, true}, Blob{bytes, bkNone, true}}) {
        p.SetLinkedField(b.Field);
        EXPECT_EQ(p.DefaultBlobKind(), b.Kind) << b.Field->FieldName().toStdString();
    }
    // Both links are cleared while objects and objectSource, declared after p, still exist. Those
    // locals are destroyed before p when the test ends.
    p.SetLinkedField(nullptr);
    p.SetLinkedDataSource(nullptr);
}

// Every fractional kind of field takes fractions, whichever class holds it; whole numbers, text and
// dates do not.
TEST(DBEditDefaults, FractionalFieldKindsAreFloatValues)
{
    TMemDataSet ds;
    struct Kind {
        TField* Field;
        bool Float;
        bool Currency;
    };
    // Float, currency and BCD fields all answer float, but only TCurrencyField also answers
    // currency. No data source is linked in this test, so the answers come from the field and its
    // own dataset alone.
    const Kind kinds[] = {
        {ds.AddField<TFloatField>(QStringLiteral("FLOAT")), true, false},
        {ds.AddField<TCurrencyField>(QStringLiteral("MONEY")), true, true},
        {ds.AddField<TBCDField>(QStringLiteral("DECIMAL")), true, false},
        {ds.AddField<TIntegerField>(QStringLiteral("WHOLE")), false, false},
        {ds.AddField<TLargeintField>(QStringLiteral("LARGE")), false, false},
        {ds.AddField<TStringField>(QStringLiteral("TEXT")), false, false},
        {ds.AddField<TDateTimeField>(QStringLiteral("WHEN")), false, false},
    };
    ds.CreateDataSet();
    TcxCustomDBEditDefaultValuesProvider p;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.Field->FieldName().toStdString());
        p.SetLinkedField(k.Field);
        EXPECT_EQ(p.IsFloatValue(), k.Float);
        EXPECT_EQ(p.IsCurrencyValue(), k.Currency);
    }
    p.SetLinkedField(nullptr);
}

// HasDisplayFormat(true) counts the currency flag as a display format, while
// HasDisplayFormat(false) counts only an explicit format string.
TEST(DBEditDefaults, CurrencyCountsOnlyWhenAsked)
{
    Fields f;
    TcxCustomDBEditDefaultValuesProvider p;
    p.SetLinkedField(f.ratio);
    EXPECT_FALSE(p.HasDisplayFormat(true));
    f.ratio->SetCurrency(true);
    EXPECT_TRUE(p.IsCurrencyValue());
    EXPECT_TRUE(p.HasDisplayFormat(true));
    EXPECT_FALSE(p.HasDisplayFormat(false));
    // The currency flag alone gives no implicit format, and the integer field's numeric format
    // also gave false earlier.
    EXPECT_FALSE(p.HasImplicitDisplayFormat());
    p.SetLinkedField(f.when);
    EXPECT_FALSE(p.HasDisplayFormat(false));
    f.when->SetDisplayFormat(QStringLiteral("yyyy-mm-dd"));
    EXPECT_TRUE(p.HasDisplayFormat(false));
    EXPECT_TRUE(p.HasImplicitDisplayFormat());  // a date format is no number format
    EXPECT_FALSE(p.HasSetTextHandler());
    // Any assigned OnSetText counts as a handler, even an empty one.
    f.when->OnSetText = [](TField*, const QString&) {};
    EXPECT_TRUE(p.HasSetTextHandler());
    // A closed dataset's field hands its text to nobody.
    f.ds.Close();
    EXPECT_FALSE(p.HasSetTextHandler());
}

// A field with no range, no precision and no formats of its own (text, a date) leaves the editor
// the neutral limits, precision and edit format.
TEST(DBEditDefaults, AFieldWithoutNumbersLeavesTheNeutralLimitsAndPrecision)
{
    Fields f;
    TcxCustomDBEditDefaultValuesProvider p;
    // A provider of the base class serves as the reference for every neutral answer.
    TcxCustomEditDefaultValuesProvider neutral;
    for (TField* field : {static_cast<TField*>(f.name), static_cast<TField*>(f.when)}) {
        SCOPED_TRACE(field->FieldName().toStdString());
        p.SetLinkedField(field);
        ASSERT_TRUE(p.HasActiveData());
        // Neither the text field nor the date field sets limits, precision or an edit format, so
        // each answer equals the base provider's.
        EXPECT_EQ(p.DefaultMaxValue(), neutral.DefaultMaxValue());
        EXPECT_EQ(p.DefaultMinValue(), neutral.DefaultMinValue());
        EXPECT_EQ(p.DefaultPrecision(), neutral.DefaultPrecision());
        EXPECT_EQ(p.DefaultEditFormat(), neutral.DefaultEditFormat());
    }
}

// An aggregate over the records answers like a float field: its precision, its currency flag and
// its display format.
TEST(DBEditDefaults, AnAggregateAnswersItsPrecisionCurrencyAndFormat)
{
    TMemDataSet ds;
    // The aggregate field comes from the shared test support. The provider reads its precision,
    // currency flag and display format just as it does for a float field.
    TAggregateField* total = dbdatatest::AddSumOfV(ds);
    total->SetPrecision(6);
    ds.CreateDataSet();
    TcxCustomDBEditDefaultValuesProvider p;
    p.SetLinkedField(total);
    EXPECT_EQ(p.DefaultPrecision(), 6);
    EXPECT_FALSE(p.IsCurrencyValue());
    EXPECT_FALSE(p.HasDisplayFormat(true));
    total->SetCurrency(true);
    EXPECT_TRUE(p.IsCurrencyValue());
    EXPECT_TRUE(p.HasDisplayFormat(true));
    // As with the float field, the currency flag alone satisfies only HasDisplayFormat(true).
    EXPECT_FALSE(p.HasDisplayFormat(false));
    total->SetDisplayFormat(QStringLiteral("0.0"));
    EXPECT_TRUE(p.HasDisplayFormat(false));
}

// Once the field's dataset is closed, every answer reverts to the base provider's, the blob kind
// is bkNone, and data cannot be modified.
TEST(DBEditDefaults, ClosedDataSetFallsBackToTheNeutralAnswers)
{
    Fields f;
    TcxCustomDBEditDefaultValuesProvider p;
    TcxCustomEditDefaultValuesProvider neutral;
    p.SetLinkedField(f.qty);
    // While the dataset is still open, a read-only field makes DefaultReadOnly true and
    // CanModifyData false.
    f.qty->SetReadOnly(true);
    EXPECT_TRUE(p.DefaultReadOnly());
    EXPECT_FALSE(p.CanModifyData());
    f.ds.Close();
    EXPECT_FALSE(p.HasActiveData());
    EXPECT_EQ(p.DefaultAlignment(), neutral.DefaultAlignment());
    EXPECT_EQ(p.DefaultMaxValue(), neutral.DefaultMaxValue());
    EXPECT_EQ(p.DefaultDisplayFormat(), neutral.DefaultDisplayFormat());
    EXPECT_EQ(p.DefaultEditFormat(), neutral.DefaultEditFormat());
    EXPECT_EQ(p.DefaultReadOnly(), neutral.DefaultReadOnly());
    EXPECT_EQ(p.AcceptsChar(u'x'), neutral.AcceptsChar(u'x'));
    EXPECT_EQ(p.DefaultBlobKind(), bkNone);
    EXPECT_FALSE(p.HasDisplayFormat(true));
    EXPECT_FALSE(p.CanModifyData());
    // A required masked text field and a memo field of a closed dataset ask for nothing.
    p.SetLinkedField(f.name);
    EXPECT_EQ(p.IsValueRequired(), neutral.IsValueRequired());
    EXPECT_EQ(p.DefaultEditMask(), neutral.DefaultEditMask());
    p.SetLinkedField(f.note);
    EXPECT_EQ(p.IsBlobValue(), neutral.IsBlobValue());
    // A currency float field of a closed dataset answers neither float nor currency.
    f.ratio->SetCurrency(true);
    p.SetLinkedField(f.ratio);
    EXPECT_EQ(p.IsFloatValue(), neutral.IsFloatValue());
    EXPECT_EQ(p.IsCurrencyValue(), neutral.IsCurrencyValue());
}

TEST(DBEditDefaults, FreedSourceAndFieldAreForgotten)
{
    // Both the dataset and the source are held in unique_ptr so each can be destroyed at a chosen
    // point while the provider lives on.
    auto f = std::make_unique<Fields>();
    TcxCustomDBEditDefaultValuesProvider p;
    auto source = std::make_unique<TDataSource>();
    source->SetDataSet(&f->ds);
    // With AutoEdit off, CanBeginEditing is false until the dataset itself is put in edit state,
    // as happens at the Edit call below.
    source->SetAutoEdit(false);
    p.SetLinkedDataSource(source.get());
    EXPECT_FALSE(p.CanBeginEditing());
    f->ds.Edit();
    EXPECT_TRUE(p.CanBeginEditing());
    // The dataset is returned from edit state before the source is destroyed.
    f->ds.Cancel();
    // Destroying the source clears the provider's link to it, and editing can no longer begin.
    source.reset();
    EXPECT_EQ(p.LinkedDataSource(), nullptr);
    EXPECT_FALSE(p.CanBeginEditing());

    p.SetLinkedField(f->name);
    // Destroying Fields destroys the dataset and its fields. The provider's field link becomes
    // null and active data is reported as absent.
    f.reset();
    EXPECT_EQ(p.LinkedField(), nullptr);
    EXPECT_FALSE(p.HasActiveData());
}

// A source and a field taken away (set to none) are no longer answered from, as if never set.
TEST(DBEditDefaults, ASourceAndFieldTakenAwayAreForgotten)
{
    // Setting the source and field to nullptr explicitly gives the same outcome as destroying them
    // in the previous test.
    Fields f;
    TcxCustomDBEditDefaultValuesProvider p;
    p.SetLinkedDataSource(&f.source);
    p.SetLinkedField(f.name);
    ASSERT_TRUE(p.CanBeginEditing());
    ASSERT_TRUE(p.HasActiveData());
    p.SetLinkedDataSource(nullptr);
    p.SetLinkedField(nullptr);
    EXPECT_EQ(p.LinkedDataSource(), nullptr);
    EXPECT_EQ(p.LinkedField(), nullptr);
    EXPECT_FALSE(p.CanBeginEditing());
    EXPECT_FALSE(p.HasActiveData());
}

// A lookup field cannot be modified directly, but the provider judges it by its key fields
// instead.
TEST(DBEditDefaults, LookupFieldIsModifiableThroughItsKeys)
{
    TMemDataSet ds;
    // The key field's pointer is not kept here, so it is fetched later by name to make it
    // read-only.
    ds.AddField<TIntegerField>(QStringLiteral("KEY"));
    auto* lookup = ds.AddField<TStringField>(QStringLiteral("SHOWN"));
    lookup->SetLookup(true);
    lookup->SetKeyFields(QStringLiteral("KEY"));
    ds.CreateDataSet();
    TcxCustomDBEditDefaultValuesProvider p;
    p.SetLinkedField(lookup);
    EXPECT_FALSE(lookup->CanModify());
    EXPECT_TRUE(p.CanModifyData());
    ds.FindField("KEY")->SetReadOnly(true);
    // Once the key field is read-only, the lookup field reports that its data cannot be modified
    // either.
    EXPECT_FALSE(p.CanModifyData());
}

}  // namespace
