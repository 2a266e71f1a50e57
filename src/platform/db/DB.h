// The dataset layer: datasets, fields, parameters, data sources and data links.
//
// THE CONTRACT (what data-aware code may rely on; tests/platform/db checks it over every store)
//
// Cursor and record window
// - A dataset reads rows through a row store (DBRowStore.h). Positions run 0 .. RecordCount - 1 in
//   the store's order; RecNo is position + 1. An open dataset stands on a record unless it is empty
//   (then BOF and EOF are both set).
// - The dataset keeps a window of up to BufferCount consecutive records (BufferCount = the largest
//   BufferCount of its data links, at least 1). ActiveRecord is the current record's row in it.
// - MoveBy(n) moves at most |n| records and answers the signed number actually moved. Moving forward
//   past the last record sets EOF, moving back before the first sets BOF; any successful move clears
//   the other flag. Next/Prior are MoveBy(1)/MoveBy(-1).
// - After a move the window stays where it is while the new record is inside it. A record beyond the
//   window's end becomes its last row; one before its start becomes its first row.
// - Jumps (First, Last, GotoBookmark, Locate, a filter change, a master's move) place the window
//   afresh: First puts the first record at row 0, Last the last record at the last row, the others
//   centre the target at row (BufferCount - 1) / 2 as far as records exist on both sides (the window
//   is always full when there are enough records).
// - After Post, Cancel, Delete, Refresh the record keeps its row where records allow.
// - Rows are read as the cursor and the window reach them: placing a window reads at most a window
//   beyond its target (RecordCount, Last and a move past the end read them all).
// - While a link shows more than one record (a grid), a store that can start reading at any row
//   (an SQLite table in the order of its key) holds only the rows around the window plus a bounded
//   read-ahead, and reads rows again when the cursor returns to them; the engine counts the rows
//   and places bookmarks and exact integer keys. Such a store puts a posted insertion where its
//   order places the row. Every other store, and any dataset walked record by record, holds every
//   row it read.
// - An open dataset keeps no other writer out of its file: an SQL store reads in batches and holds
//   no statement of the engine open between calls; Refresh shows what others wrote.
// - A text longer than its field's Size is refused by Post (never cut), like a required field left
//   empty.
//
// Landing positions
// - Insert puts a new, empty record in front of the current one (at the current row); Append puts it
//   after the last record, which becomes the window's last row, and sets EOF.
// - Post keeps the posted record current: an inserted one at the position where it was inserted, an
//   appended one at the end. Cancel of an insertion returns to the record that was current before.
// - Delete makes the following record current, or the new last one when the last was deleted.
//
// States: dsInactive -> Open -> dsBrowse; Edit -> dsEdit; Insert/Append -> dsInsert; SetKey -> dsSetKey;
//   Post/Cancel -> dsBrowse; Close from any state -> dsInactive (an edit is cancelled, not posted).
//   Edit on an empty dataset inserts. Moving, Locate, GotoBookmark, Refresh, Insert and Append call
//   CheckBrowseMode first, which posts a modified record and cancels an unmodified one. A failed Post
//   (required field empty, validation, store error) raises EDatabaseError and leaves the record in
//   its editing state with its values: nothing is half-written.
//
// Notifications
// - Data links receive DataEvent(event, info) synchronously, in the order they were attached, after
//   the dataset's own state is complete; a callback may call the dataset again (re-entrantly). An
//   exception thrown by a callback does not stop the others: the first one is re-thrown to the caller
//   after every link was notified, and the dataset stays consistent.
// - deDataSetScroll (info = records moved) for Next/Prior/MoveBy that moved; deDataSetChange for
//   jumps, Insert/Append, Post, Cancel, Delete, Refresh; deUpdateState on every state change (links
//   derive ActiveChanged / EditingChanged from it); deFieldChange (info = the TField) when a field
//   value is set; deRecordChange when a whole record is reloaded; deUpdateRecord asks links to write
//   their pending edits (UpdateData); deCheckBrowseMode is sent first by CheckBrowseMode.
// - A link's DataSetScrolled(distance) receives how far that link's own window moved, so a link
//   with BufferCount 1 sees the record distance.
// - DisableControls/EnableControls nest. While disabled no event reaches links except
//   deDisabledStateChange (info 1 when disabled, 0 when enabled again). Enabling the last level then
//   sends deUpdateState when the state differs from the state at disabling, and exactly one
//   deDataSetChange when the dataset is active.
// - Before*/After* events run around each operation; an exception from a Before* handler aborts the
//   operation with nothing changed.
//
// Bookmarks identify a row by the store's row id or key values. BookmarkValid is false once the row
// was deleted, also when it was deleted behind the dataset's back; GotoBookmark to such a bookmark
// raises EDatabaseError. CompareBookmarks orders by position in the dataset.
//
// Locate(fields, values, options) scans from the first record; loCaseInsensitive ignores letter case,
// loPartialKey matches texts that start with the value. Found: the record becomes current (a jump);
// not found: the cursor stays and the answer is false.
#pragma once

#include "platform/Classes.h"
#include "platform/DateUtils.h"
#include "platform/SysUtils.h"
#include "platform/FMTBcd.h"
#include "platform/Variants.h"
#include "platform/db/DBFilter.h"

#include <QByteArray>
#include <QDataStream>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace platform {

class TDataSet;
class TDataSource;
class TDataLink;
class TField;
class TRowStore;

class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const QString& message) : Exception(message.toStdString()) {}
    QString Text() const { return QString::fromStdString(Message()); }
};

// Data types, with the ordinals data-aware code compares and uses in ranges.
enum TFieldType : int {
    ftUnknown = 0, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo,
    ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT,
    ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid,
    ftTimeStamp, ftFMTBcd, ftFixedWideChar, ftWideMemo
};

enum TDataSetState : int {
    dsInactive = 0, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
    dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};

enum TDataEvent : int {
    deFieldChange = 0, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord,
    deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange, deFocusControl, deParentScroll,
    deConnectChange, deReconcileError, deDisabledStateChange
};

enum TFieldKind : int { fkData = 0, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;
enum TFilterOption : unsigned { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = unsigned;

// Opaque row identity; Latin-1 maps it to text and back without loss.
using TBookmark = QByteArray;

using TDataSetNotifyEvent = std::function<void(TDataSet*)>;
using TFieldNotifyEvent = std::function<void(TField*)>;
using TFieldGetTextEvent = std::function<void(TField*, QString& text, bool displayText)>;
using TFieldSetTextEvent = std::function<void(TField*, const QString& text)>;

// Splits "A;B;C" into names; blanks around names are dropped, empty names skipped.
QStringList SplitFieldNames(const QString& names);
// The storage type of a data type (what a row store holds in its cells).
QMetaType::Type StorageType(TFieldType type);
// Decimal cells (ftBCD, ftFMTBcd) hold a TBcd, exact to every digit; as a double or a text (with
// '.') they convert as Qt's own numbers do.
QMetaType::Type DecimalStorageType();
QVariant DecimalCell(const TBcd& value);
bool IsDecimalCell(const QVariant& value);
TBcd DecimalOf(const QVariant& cell);
// A number or a number's text ('.' separator) as a decimal; false for anything else.
bool TryDecimalOf(const QVariant& value, TBcd& result);
QDataStream& operator<<(QDataStream& stream, const TBcd& value);
QDataStream& operator>>(QDataStream& stream, TBcd& value);
const char* FieldTypeName(TFieldType type);
// A stored cell as the Variant a field of that type answers, and back. A value that cannot be
// stored in the type raises EDatabaseError naming the field.
Variant VariantFromStored(const QVariant& value, TFieldType type);
QVariant StoredFromVariant(const Variant& value, TFieldType type, const QString& fieldName);

// ---- field definitions -------------------------------------------------------------------------

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;       // characters of texts, digits after the point of BCD
    bool Required = false;
    int Precision = 0;  // total digits of BCD
    bool ReadOnly = false;
};

class TFieldDefs {
public:
    void Add(const QString& name, TFieldType type, int size = 0, bool required = false);
    void Add(const TFieldDef& def) { m_defs.push_back(def); }
    void Clear() { m_defs.clear(); }
    int Count() const { return int(m_defs.size()); }
    const TFieldDef& operator[](int i) const { return m_defs[size_t(i)]; }
    TFieldDef& operator[](int i) { return m_defs[size_t(i)]; }
    int IndexOf(const QString& name) const;  // letter case ignored; -1 when absent
    const std::vector<TFieldDef>& Items() const { return m_defs; }

private:
    std::vector<TFieldDef> m_defs;
};

// ---- fields ------------------------------------------------------------------------------------

// Fields are components: a persistent field is made by its owner (`new TIntegerField(owner)`) and
// attached with SetDataSet before the dataset opens; default fields are made by the dataset when it
// opens (owned by it) and freed when it closes.
class TField : public TComponent {
    PLATFORM_CLASS(TField, TComponent)
public:
    ~TField() override;

    TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet* ds);  // only while the datasets involved are closed
    const QString& FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& name);
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void SetDisplayLabel(const QString& label) { m_displayLabel = label; }
    QString DisplayName() const { return DisplayLabel(); }
    TFieldType DataType() const { return m_dataType; }
    TFieldKind FieldKind() const { return m_fieldKind; }
    void SetFieldKind(TFieldKind kind) { m_fieldKind = kind; }
    int FieldNo() const { return m_column + 1; }  // 1-based column number, 0 for non-data fields
    int Index() const;                           // position in the dataset's Fields
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    bool Required() const { return m_required; }
    void SetRequired(bool on) { m_required = on; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on) { m_readOnly = on; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool on) { m_visible = on; }
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment a) { m_alignment = a; }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { m_displayWidth = width; }
    const QString& EditMask() const { return m_editMask; }
    void SetEditMask(const QString& mask) { m_editMask = mask; }
    const QString& Origin() const { return m_origin; }
    void SetOrigin(const QString& origin) { m_origin = origin; }
    bool IsBlob() const;
    virtual bool IsValidChar(QChar c) const;

    // Lookup fields: the value is LookupResultField of the LookupDataSet record whose
    // LookupKeyFields equal this dataset's KeyFields.
    bool Lookup() const { return m_fieldKind == fkLookup; }
    void SetLookup(bool on) { m_fieldKind = on ? fkLookup : fkData; }
    TDataSet* LookupDataSet() const { return m_lookupDataSet; }
    void SetLookupDataSet(TDataSet* ds);
    const QString& KeyFields() const { return m_keyFields; }
    void SetKeyFields(const QString& names) { m_keyFields = names; }
    const QString& LookupKeyFields() const { return m_lookupKeyFields; }
    void SetLookupKeyFields(const QString& names) { m_lookupKeyFields = names; }
    const QString& LookupResultField() const { return m_lookupResultField; }
    void SetLookupResultField(const QString& name) { m_lookupResultField = name; }

    // Value access. Reading needs an open dataset; writing needs dsEdit, dsInsert or dsSetKey and a
    // modifiable field. A value that does not fit the field raises EDatabaseError and changes nothing.
    // Value kinds: integers by size (smallint, word, integer, int64), float double, currency and
    // BCD currency, boolean, dates as dates, texts as strings (wide fields as wide strings), blobs
    // as byte arrays; a null field is Null.
    Variant Value() const;
    void SetValue(const Variant& v);
    Variant AsVariant() const { return Value(); }
    void SetAsVariant(const Variant& v) { SetValue(v); }
    Variant OldValue() const;  // the value before the current edit
    bool IsNull() const;
    // The cell as a row store holds it (an invalid QVariant is null), for stores and SQL binding.
    QVariant StoredValue() const;
    void SetStoredValue(const QVariant& v);  // converts to the storage type, validates, stores
    void Clear() { SetStoredValue(QVariant()); }

    virtual QString AsString() const;
    virtual void SetAsString(const QString& text);
    // The text AsString gives for a value of this field taken from any record (Lookup's answer).
    QString AsStringOf(const Variant& value) const;
    virtual int AsInteger() const;
    virtual void SetAsInteger(int v);
    virtual int64_t AsLargeInt() const;
    virtual void SetAsLargeInt(int64_t v);
    virtual double AsFloat() const;
    virtual void SetAsFloat(double v);
    virtual double AsCurrency() const { return AsFloat(); }
    virtual void SetAsCurrency(double v) { SetAsFloat(v); }
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool v);
    virtual TDateTime AsDateTime() const;
    virtual void SetAsDateTime(TDateTime v);
    QString AsWideString() const { return AsString(); }
    void SetAsWideString(const QString& v) { SetAsString(v); }

    // Texts: DisplayText for showing, Text for editing; OnGetText/OnSetText replace both.
    QString DisplayText() const { return GetTextFor(true); }
    QString Text() const { return GetTextFor(false); }
    void SetText(const QString& text);

    bool CanModify() const;
    void FocusControl();  // asks the links to focus the control that shows this field

    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;
    TFieldNotifyEvent OnValidate;
    TFieldNotifyEvent OnChange;

protected:
    TField(TComponent* owner, TFieldType type);
    void Notification(TComponent* component, TOperation operation) override;
    // The field's own text of a non-null value (display or edit form).
    virtual QString FormatText(const QVariant& value, bool display) const;
    // Text typed by the user into a stored value; bad text raises EDatabaseError.
    virtual QVariant ParseText(const QString& text) const;
    // Checks a converted value against the field's limits (ranges); raises EDatabaseError.
    virtual void CheckValue(const QVariant& value) const;
    [[noreturn]] void AccessError(const char* typeName) const;
    [[noreturn]] void ValueError(const QString& text) const;

private:
    friend class TDataSet;
    friend class TAggregateField;
    QString GetTextFor(bool display) const;
    QVariant LookupValue() const;
    bool TooLong() const;  // a text beyond the field's size, which a post refuses

    TDataSet* m_dataSet = nullptr;
    QString m_fieldName;
    QString m_displayLabel;
    TFieldType m_dataType;
    TFieldKind m_fieldKind = fkData;
    int m_column = -1;  // cell index in the store's rows, -1 for calculated and lookup fields
    int m_size = 0;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    TAlignment m_alignment = taLeftJustify;
    int m_displayWidth = 0;
    QString m_editMask;
    QString m_origin;
    TDataSet* m_lookupDataSet = nullptr;
    QString m_keyFields, m_lookupKeyFields, m_lookupResultField;
};

class TStringField : public TField {
    PLATFORM_CLASS(TStringField, TField)
public:
    explicit TStringField(TComponent* owner = nullptr) : TField(owner, ftString) { SetSize(20); }
    bool FixedChar() const { return m_fixedChar; }
    void SetFixedChar(bool on) { m_fixedChar = on; }

protected:
    TStringField(TComponent* owner, TFieldType t) : TField(owner, t) { SetSize(20); }
    QVariant ParseText(const QString& text) const override;

private:
    bool m_fixedChar = false;
};

class TWideStringField : public TStringField {
    PLATFORM_CLASS(TWideStringField, TStringField)
public:
    explicit TWideStringField(TComponent* owner = nullptr) : TStringField(owner, ftWideString) {}
};

// Numbers: right-aligned, DisplayFormat/EditFormat in FormatFloat notation.
class TNumericField : public TField {
    PLATFORM_CLASS(TNumericField, TField)
public:
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& f) { m_displayFormat = f; }
    const QString& EditFormat() const { return m_editFormat; }
    void SetEditFormat(const QString& f) { m_editFormat = f; }
    bool IsValidChar(QChar c) const override;

protected:
    TNumericField(TComponent* owner, TFieldType t);
    QString FormatText(const QVariant& value, bool display) const override;
    QString m_displayFormat, m_editFormat;
};

class TIntegerField : public TNumericField {
    PLATFORM_CLASS(TIntegerField, TNumericField)
public:
    explicit TIntegerField(TComponent* owner = nullptr) : TNumericField(owner, ftInteger) {}
    // 0 and 0 mean no limit.
    int64_t MinValue() const { return m_min; }
    int64_t MaxValue() const { return m_max; }
    void SetMinValue(int64_t v) { m_min = v; }
    void SetMaxValue(int64_t v) { m_max = v; }

protected:
    TIntegerField(TComponent* owner, TFieldType t) : TNumericField(owner, t) {}
    QVariant ParseText(const QString& text) const override;
    void CheckValue(const QVariant& value) const override;
    int64_t m_min = 0, m_max = 0;
};

class TSmallintField : public TIntegerField {
    PLATFORM_CLASS(TSmallintField, TIntegerField)
public:
    explicit TSmallintField(TComponent* owner = nullptr) : TIntegerField(owner, ftSmallint) { m_min = -32768; m_max = 32767; }
};
class TWordField : public TIntegerField {
    PLATFORM_CLASS(TWordField, TIntegerField)
public:
    explicit TWordField(TComponent* owner = nullptr) : TIntegerField(owner, ftWord) { m_min = 0; m_max = 65535; }
};
class TAutoIncField : public TIntegerField {
    PLATFORM_CLASS(TAutoIncField, TIntegerField)
public:
    explicit TAutoIncField(TComponent* owner = nullptr) : TIntegerField(owner, ftAutoInc) { SetReadOnly(true); }
};
class TLargeintField : public TIntegerField {
    PLATFORM_CLASS(TLargeintField, TIntegerField)
public:
    explicit TLargeintField(TComponent* owner = nullptr) : TIntegerField(owner, ftLargeint) {}
};

class TFloatField : public TNumericField {
    PLATFORM_CLASS(TFloatField, TNumericField)
public:
    explicit TFloatField(TComponent* owner = nullptr) : TNumericField(owner, ftFloat) {}
    bool Currency() const { return m_currency; }
    void SetCurrency(bool on) { m_currency = on; }
    int Precision() const { return m_precision; }
    void SetPrecision(int p) { m_precision = p; }
    // 0 and 0 mean no limit.
    double MinValue() const { return m_min; }
    double MaxValue() const { return m_max; }
    void SetMinValue(double v) { m_min = v; }
    void SetMaxValue(double v) { m_max = v; }

protected:
    TFloatField(TComponent* owner, TFieldType t) : TNumericField(owner, t) {}
    QString FormatText(const QVariant& value, bool display) const override;
    QVariant ParseText(const QString& text) const override;
    void CheckValue(const QVariant& value) const override;
    bool m_currency = false;
    int m_precision = 15;
    double m_min = 0, m_max = 0;
};

class TCurrencyField : public TFloatField {
    PLATFORM_CLASS(TCurrencyField, TFloatField)
public:
    explicit TCurrencyField(TComponent* owner = nullptr) : TFloatField(owner, ftCurrency) { m_currency = true; }
};

// Fixed-point decimals; Size is the digits after the point, Precision the total digits.
class TBCDField : public TFloatField {
    PLATFORM_CLASS(TBCDField, TFloatField)
public:
    explicit TBCDField(TComponent* owner = nullptr) : TFloatField(owner, ftBCD) { SetSize(4); m_precision = 18; }

protected:
    TBCDField(TComponent* owner, TFieldType t) : TFloatField(owner, t) { SetSize(4); m_precision = 18; }
    QString FormatText(const QVariant& value, bool display) const override;
    QVariant ParseText(const QString& text) const override;
};
class TFMTBCDField : public TBCDField {
    PLATFORM_CLASS(TFMTBCDField, TBCDField)
public:
    explicit TFMTBCDField(TComponent* owner = nullptr) : TBCDField(owner, ftFMTBcd) { SetSize(8); m_precision = 32; }
};

class TBooleanField : public TField {
    PLATFORM_CLASS(TBooleanField, TField)
public:
    explicit TBooleanField(TComponent* owner = nullptr) : TField(owner, ftBoolean) {}
    // "True text;False text".
    const QString& DisplayValues() const { return m_displayValues; }
    void SetDisplayValues(const QString& v) { m_displayValues = v; }

protected:
    QString FormatText(const QVariant& value, bool display) const override;
    QVariant ParseText(const QString& text) const override;

private:
    QString m_displayValues = QStringLiteral("True;False");
};

class TDateTimeField : public TField {
    PLATFORM_CLASS(TDateTimeField, TField)
public:
    explicit TDateTimeField(TComponent* owner = nullptr) : TField(owner, ftDateTime) {}
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& f) { m_displayFormat = f; }

protected:
    TDateTimeField(TComponent* owner, TFieldType t) : TField(owner, t) {}
    QString FormatText(const QVariant& value, bool display) const override;
    QVariant ParseText(const QString& text) const override;
    QString m_displayFormat;
};
class TDateField : public TDateTimeField {
    PLATFORM_CLASS(TDateField, TDateTimeField)
public:
    explicit TDateField(TComponent* owner = nullptr) : TDateTimeField(owner, ftDate) {}
};
class TTimeField : public TDateTimeField {
    PLATFORM_CLASS(TTimeField, TDateTimeField)
public:
    explicit TTimeField(TComponent* owner = nullptr) : TDateTimeField(owner, ftTime) {}
};
class TSQLTimeStampField : public TDateTimeField {
    PLATFORM_CLASS(TSQLTimeStampField, TDateTimeField)
public:
    explicit TSQLTimeStampField(TComponent* owner = nullptr) : TDateTimeField(owner, ftTimeStamp) {}
};

class TBlobField : public TField {
    PLATFORM_CLASS(TBlobField, TField)
public:
    explicit TBlobField(TComponent* owner = nullptr) : TField(owner, ftBlob) {}
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& bytes);

protected:
    TBlobField(TComponent* owner, TFieldType t) : TField(owner, t) {}
    QString FormatText(const QVariant& value, bool display) const override;
};
class TMemoField : public TBlobField {
    PLATFORM_CLASS(TMemoField, TBlobField)
public:
    explicit TMemoField(TComponent* owner = nullptr) : TBlobField(owner, ftMemo) {}

protected:
    TMemoField(TComponent* owner, TFieldType t) : TBlobField(owner, t) {}
    QString FormatText(const QVariant& value, bool display) const override;
};
class TWideMemoField : public TMemoField {
    PLATFORM_CLASS(TWideMemoField, TMemoField)
public:
    explicit TWideMemoField(TComponent* owner = nullptr) : TMemoField(owner, ftWideMemo) {}
};
class TGraphicField : public TBlobField {
    PLATFORM_CLASS(TGraphicField, TBlobField)
public:
    explicit TGraphicField(TComponent* owner = nullptr) : TBlobField(owner, ftGraphic) {}
};

// Aggregates over the dataset's records: SUM, MIN, MAX, AVG or COUNT of a field, or COUNT(*).
class TAggregateField : public TField {
    PLATFORM_CLASS(TAggregateField, TField)
public:
    explicit TAggregateField(TComponent* owner = nullptr);
    const QString& Expression() const { return m_expression; }
    void SetExpression(const QString& e) { m_expression = e; }
    bool Currency() const { return m_currency; }
    void SetCurrency(bool on) { m_currency = on; }
    int Precision() const { return m_precision; }
    void SetPrecision(int p) { m_precision = p; }
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& f) { m_displayFormat = f; }

protected:
    QString FormatText(const QVariant& value, bool display) const override;

private:
    friend class TField;
    QVariant Compute() const;  // null over no records (COUNT answers 0)
    QString m_expression, m_displayFormat;
    bool m_currency = false;
    int m_precision = 15;
};

// The field class a dataset makes for a column of this type (EDatabaseError when there is none).
const TField::TClass* DefaultFieldClass(TFieldType type);

// ---- parameters --------------------------------------------------------------------------------

enum TParamType : int { ptUnknown = 0, ptInput, ptOutput, ptInputOutput, ptResult };

class TParams;

class TParam {
public:
    TParam(TParams* owner, const QString& name, TParamType type = ptInput);
    const QString& Name() const { return m_name; }
    TFieldType DataType() const { return m_dataType; }
    void SetDataType(TFieldType t) { m_dataType = t; }
    TParamType ParamType() const { return m_paramType; }
    void SetParamType(TParamType t) { m_paramType = t; }
    bool IsNull() const { return m_value.isNull(); }
    bool Bound() const { return m_bound; }
    Variant Value() const { return VariantFromStored(m_value, m_dataType); }
    void SetValue(const Variant& v);  // a change tells the owner (a query runs again)
    const QVariant& StoredValue() const { return m_value; }  // as bound to SQL
    void SetStoredValue(const QVariant& v);
    void Clear() { SetStoredValue(QVariant()); }
    QString AsString() const { return m_value.toString(); }
    void SetAsString(const QString& v);
    int AsInteger() const { return m_value.toInt(); }
    void SetAsInteger(int v);
    int64_t AsLargeInt() const { return m_value.toLongLong(); }
    void SetAsLargeInt(int64_t v);
    double AsFloat() const { return m_value.toDouble(); }
    void SetAsFloat(double v);
    bool AsBoolean() const { return m_value.toBool(); }
    void SetAsBoolean(bool v);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime v);
    void AssignField(const TField* field);  // type and value of a field

private:
    TParams* m_owner;
    QString m_name;
    TFieldType m_dataType = ftUnknown;
    TParamType m_paramType;
    QVariant m_value;
    bool m_bound = false;
};

class TParams {
public:
    TParams() = default;
    TParams(const TParams&) = delete;
    TParams& operator=(const TParams&) = delete;

    int Count() const { return int(m_items.size()); }
    TParam& operator[](int i) { return *m_items[size_t(i)]; }
    const TParam& operator[](int i) const { return *m_items[size_t(i)]; }
    TParam* FindParam(const QString& name) const;  // letter case ignored
    TParam& ParamByName(const QString& name) const;  // raises EDatabaseError when absent
    TParam& CreateParam(TFieldType type, const QString& name, TParamType paramType = ptInput);
    void Clear() { m_items.clear(); }
    // Values of ";"-separated parameters: one value, or a variant array for several names.
    Variant ParamValues(const QString& names) const;
    void SetParamValues(const QString& names, const Variant& values);

    // Finds the :NAME placeholders of an SQL text (outside quotes and comments; "::" is kept) and
    // answers the text with "?" in their place and the names in order. With `create`, parameters
    // that do not exist yet are added (existing ones keep their values).
    QString ParseSQL(const QString& sql, bool create, QStringList* namesInOrder = nullptr);

    std::function<void()> OnChange;  // a value changed

private:
    friend class TParam;
    std::vector<std::unique_ptr<TParam>> m_items;
};

// ---- data sources and links --------------------------------------------------------------------

class TDataSource : public TComponent {
    PLATFORM_CLASS(TDataSource, TComponent)
public:
    explicit TDataSource(TComponent* owner = nullptr) : TComponent(owner) {}
    ~TDataSource() override;

    TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet* ds);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool on) { m_autoEdit = on; }
    TDataSetState State() const;
    void Edit();  // puts the dataset in dsEdit when AutoEdit and browsing
    bool IsLinkedTo(const TDataSet* ds) const;

    std::function<void(TDataSource*, TField*)> OnDataChange;
    std::function<void(TDataSource*)> OnStateChange;
    std::function<void(TDataSource*)> OnUpdateData;

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent event, intptr_t info);
    void NotifyLinks(TDataEvent event, intptr_t info);
    void UpdateLinksActive();

    TDataSet* m_dataSet = nullptr;
    bool m_enabled = true;
    bool m_autoEdit = true;
    TDataSetState m_lastState = dsInactive;
    std::vector<TDataLink*> m_links;
};

// A data-aware object's connection to a dataset through a data source. The link sees a window of
// BufferCount records of the dataset's window; ActiveRecord is the current record's row in it and
// may be set to read another row's fields (it does not move the cursor).
class TDataLink {
public:
    TDataLink();
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    bool Active() const { return m_active; }
    bool Editing() const { return m_editing; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    bool VisualControl() const { return m_visualControl; }
    void SetVisualControl(bool on) { m_visualControl = on; }
    int BufferCount() const { return m_bufferCount; }
    void SetBufferCount(int count);
    int ActiveRecord() const;
    void SetActiveRecord(int row);
    int RecordCount() const;
    bool BOF() const;
    bool Eof() const;
    bool Edit();          // puts the dataset in an editing state when possible; answers Editing
    void UpdateRecord();  // runs UpdateData now (the link's own pending edit)

    virtual void DataEvent(TDataEvent event, intptr_t info);

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int distance) { DataSetChanged(); }
    virtual void EditingChanged() {}
    virtual void FocusControl(TField** field) {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* field) {}
    virtual void UpdateData() {}

private:
    friend class TDataSource;
    friend class TDataSet;
    void UpdateActive();
    void UpdateEditing();
    void SetLinkActive(bool on);
    void AlignWindow(bool scrolled);
    int FirstRow() const;

    TDataSource* m_dataSource = nullptr;
    bool m_active = false;
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_visualControl = false;
    bool m_updating = false;
    int m_bufferCount = 1;
    int m_firstRow = 0;  // the link's first row in the dataset's window
};

// ---- datasets ----------------------------------------------------------------------------------

class TDataSet : public TComponent {
    PLATFORM_CLASS(TDataSet, TComponent)
public:
    explicit TDataSet(TComponent* owner = nullptr);
    ~TDataSet() override;

    // Opening and closing
    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool on);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return m_state; }
    void Refresh();  // re-reads the rows, keeping the current record where it still exists

    // Cursor
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    bool BOF() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool IsEmpty() const;
    int RecNo() const;       // 1-based; -1 while inserting or when unknown
    void SetRecNo(int recNo);
    int RecordCount() const;  // -1 for a unidirectional dataset
    virtual bool IsSequenced() const;
    bool IsUniDirectional() const;

    // Bookmarks
    TBookmark Bookmark() const;  // empty when there is no current record
    // The current record's cells by column (FieldNo - 1), as stored; none without a record.
    // Valid until the dataset moves or changes.
    std::span<const QVariant> ActiveCells() const;
    void SetBookmark(const TBookmark& b) { GotoBookmark(b); }
    TBookmark GetBookmark() const { return Bookmark(); }
    void GotoBookmark(const TBookmark& b);
    bool BookmarkValid(const TBookmark& b) const;
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;

    // Searching; values hold one value or, for several fields, a variant array (one element each).
    bool Locate(const QString& keyFields, const Variant& keyValues, TLocateOptions options = 0);
    // The result fields' values (one value or an array) of the first match; Null when none. The
    // current record stays where it is.
    Variant Lookup(const QString& keyFields, const Variant& keyValues, const QString& resultFields,
                   TLocateOptions options = 0) const;
    void SetKey();   // dsSetKey: field writes fill the key of GotoKey
    bool GotoKey();  // locates the key of the IndexFieldNames fields
    const QString& IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString& names) { m_indexFieldNames = names; }

    // Editing
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();
    void UpdateRecord();
    bool Modified() const { return m_modified; }
    virtual bool CanModify() const;
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    void AppendRecord(const std::vector<Variant>& values);  // Append, values by field order, Post
    void InsertRecord(const std::vector<Variant>& values);

    // Controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // Fields. Fields added before opening are persistent (they stay, bound to columns by name);
    // otherwise opening creates a default field per column and closing frees them.
    int FieldCount() const { return int(m_fields.size()); }
    TField* Fields(int i) const { return m_fields[size_t(i)]; }
    TField* FindField(const QString& name) const;
    TField& FieldByName(const QString& name) const;  // raises EDatabaseError when absent
    void GetFieldList(std::vector<TField*>& list, const QString& names) const;  // raises for unknown
    // Values of ";"-separated fields: one value, or a variant array for several names.
    Variant FieldValues(const QString& names) const;
    void SetFieldValues(const QString& names, const Variant& values);
    // A persistent field owned by the dataset (what `new F(owner)` plus SetDataSet does).
    template <class F>
    F* AddField(const QString& name)
    {
        auto* f = new F(this);
        f->SetFieldName(name);
        f->SetDataSet(this);
        return f;
    }
    bool DefaultFields() const { return m_defaultFields; }
    TFieldDefs& FieldDefs() { return m_fieldDefs; }
    const TFieldDefs& FieldDefs() const { return m_fieldDefs; }
    std::vector<TAggregateField*> AggFields() const;

    // Filtering
    const QString& Filter() const { return m_filter; }
    void SetFilter(const QString& text);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool on);
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(TFilterOptions options);

    // The master data source of a detail dataset (a query's DataSource, a table's MasterSource).
    virtual TDataSource* DataSource() const { return m_masterSource; }
    // Master-detail by fields: the dataset shows the rows whose detail fields equal the master's
    // current values of the master fields (names ";"-separated, in pairs).
    TDataSource* MasterSource() const { return m_masterSource; }
    void SetMasterSource(TDataSource* source);
    void SetMasterFields(const QString& masterFields, const QString& detailFields);
    // Parameters of parameterised datasets; nullptr for datasets without them.
    virtual TParams* Params() { return nullptr; }

    // Active row of the window (for data links).
    int ActiveRecord() const { return m_activeRecord; }
    int BufferCount() const { return m_bufferCount; }
    int WindowRecordCount() const { return int(m_buffers.size()); }
    // Rows the row store holds in memory. A store that can read its rows again from any point holds
    // only about the window while a link shows more than one record (grid mode); otherwise every
    // row read stays.
    int64_t HeldRowCount() const;

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert,
        BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete,
        BeforeScroll, AfterScroll, BeforeRefresh, AfterRefresh, OnNewRecord;

protected:
    // The store for the current settings; called by Open.
    virtual std::unique_ptr<TRowStore> CreateRowStore() = 0;
    // Restriction of a detail dataset (fields and values), or none.
    virtual void SetMasterRange(const QStringList& detailFields, const QVariantList& values);
    // Called when the master's record changes; the base applies the master range.
    virtual void MasterChanged();
    TRowStore* Store() const { return m_store.get(); }
    void CheckActive() const;
    void CheckInactive() const;
    // Sends an event to the data sources (respecting DisableControls).
    void DataEvent(TDataEvent event, intptr_t info);
    void Notification(TComponent* component, TOperation operation) override;
    // Re-applies filter and range and re-reads the rows; then a jump to the first record.
    void Requery();

private:
    friend class TField;
    friend class TAggregateField;
    friend class TDataLink;
    friend class TDataSource;
    class MasterLink;
    struct Buffer {
        int64_t Pos = 0;
        std::vector<QVariant> Values;  // only when Owned
        bool New = false;
        bool Owned = false;  // the record is held here (new or being edited), else read from the store
    };

    void OpenCursor();
    void CloseCursor();
    void BindFields();
    void ApplyRestriction();
    void RunEvent(const TDataSetNotifyEvent& e) { if (e) e(this); }
    int64_t CurPos() const;
    bool HasPos(int64_t pos) const;
    int64_t KnownCount() const;
    void FillWindow(int64_t top, int64_t current);
    void PlaceForMove(int64_t target);
    void PlaceCentred(int64_t target);
    void PlaceKeepingRow(int64_t target, int row);
    void ResyncAfterChange(int64_t target, int row);
    void JumpTo(int64_t target);
    void SetState(TDataSetState state);
    void BeginInsert(bool append);
    void SetBufferCount(int count);
    void RecalcBufferCount();
    void ApplyStoreWindow();
    const QVariant& Cell(int column) const;  // of the active record
    std::vector<QVariant>& EditValues();      // the active record's own copy, made on first use
    void FieldChanged(TField* field);
    int64_t FindRecord(const std::vector<TField*>& fields, const std::vector<Variant>& values, TLocateOptions options) const;
    std::vector<Variant> KeyValueList(const Variant& values, int count) const;
    void CheckRequiredFields();
    void DispatchToSources(TDataEvent event, intptr_t info);
    void UpdateFilterExpression();
    template <class T>
    void ChangeFilterSetting(T& setting, const T& value);
    void AddRecord(const std::vector<Variant>& values, bool append);
    QVariantList MasterValues() const;

    std::unique_ptr<TRowStore> m_store;
    TDataSetState m_state = dsInactive;
    std::vector<TField*> m_fields;  // default fields are held in m_ownFields, persistent ones by their owner
    // The default fields, made at opening and freed at closing. Not owned components: each owned
    // component hears of every other one coming and going, which for many fields costs the square
    // of their count.
    std::vector<std::unique_ptr<TField>> m_ownFields;
    std::vector<TField*> m_aggFields;  // aggregates, apart from the fields
    bool m_defaultFields = false;
    TFieldDefs m_fieldDefs;
    std::vector<Buffer> m_buffers;
    int m_activeRecord = 0;
    int m_bufferCount = 1;
    int64_t m_lastShift = 0;  // rows the window moved in the last scroll (for the links)
    bool m_bof = true, m_eof = true;
    bool m_modified = false;
    bool m_readOnly = false;
    std::vector<QVariant> m_oldValues;  // the record before Edit
    std::vector<QVariant> m_keyValues;  // the key buffer of dsSetKey
    int64_t m_insertReturnPos = -1;     // where Cancel of an insertion returns to
    int m_insertReturnRow = 0;
    int m_disableCount = 0;
    TDataSetState m_disabledState = dsInactive;
    bool m_eventsWhileDisabled = false;
    std::vector<TDataSource*> m_sources;
    QString m_filter;
    bool m_filtered = false;
    TFilterOptions m_filterOptions = 0;
    QString m_indexFieldNames;
    TDataSource* m_masterSource = nullptr;
    QStringList m_masterFields, m_detailFields;
    QStringList m_rangeFields;
    QVariantList m_rangeValues;
    std::unique_ptr<MasterLink> m_masterLink;
};

}  // namespace platform

Q_DECLARE_METATYPE(platform::TBcd)
