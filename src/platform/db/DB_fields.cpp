// Fields: conversions between the stored cell and the typed accessors, texts, validation.
#include "platform/db/DB.h"
#include "platform/db/DBRowStore.h"

#include "platform/DateUtils.h"

#include <QDate>
#include <QScopeGuard>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace platform {

namespace {

// Day 0 of the TDateTime day count: every conversion between date cells and day counts measures
// from this date, so 1899-12-30 becomes 0.0 and 1900-01-01 becomes 2.0.
const QDate kDateBase(1899, 12, 30);

TDateTime ToDateTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return double(kDateBase.daysTo(v.toDate()));
    case QMetaType::QTime: return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // The whole days and the time-of-day fraction are worked out separately and joined by
        // ComposeDateTime.
        return ComposeDateTime(double(kDateBase.daysTo(dt.date())), dt.time().msecsSinceStartOfDay() / 86400000.0);
    }
    default: return v.toDouble();
    }
}

// A date and time from 01/01/0001 to 31/12/9999, as a date can be written.
void CheckDateTime(TDateTime value)
{
    constexpr double kFirstDay = -693593, kDayAfterLast = 2958466;
    // The test is negated so that a NaN value, which fails every comparison, is rejected too.
    if (!(DateOf(value) >= kFirstDay && DateOf(value) < kDayAfterLast))
        throw EDatabaseError(QStringLiteral("'%1' is not a valid date and time").arg(value));
}

// Converts a day count into the cell type a field stores. A date, time or date-time type picks the
// matching Qt value, and any other type returns the number itself. CheckDateTime runs first, so an
// out-of-range value throws before any QDate is built.
QVariant FromDateTime(TDateTime value, QMetaType::Type type)
{
    CheckDateTime(value);
    // Whole days and the time of day as the platform reads them (before 30/12/1899 the time is a
    // negative fraction).
    const double days = DateOf(value);
    // The value is rounded to the nearest millisecond: a fraction of 0.5 gives 43200000 ms, which
    // is 12:00:00.000.
    const qint64 ms = std::llround(TimeOf(value) * 86400000.0);
    // Converting the day count to an integer truncates toward zero.
    const QDate date = kDateBase.addDays(qint64(days));
    // Rounding a fraction just under 1 can reach 86400000, which is past the last millisecond of a
    // day, so the value is capped at 23:59:59.999.
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(std::min<qint64>(ms, 86399999)));
    switch (type) {
    case QMetaType::QDate: return date;
    case QMetaType::QTime: return time;
    case QMetaType::QDateTime: return QDateTime(date, time);
    default: return value;
    }
}

// Splits a QDateTime into the calendar fields of a time stamp, with the milliseconds going into
// Fractions. The year is narrowed to a signed 16-bit value.
TSQLTimeStamp StampOf(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return {std::int16_t(d.year()), std::uint16_t(d.month()), std::uint16_t(d.day()), std::uint16_t(t.hour()),
            std::uint16_t(t.minute()), std::uint16_t(t.second()), std::uint32_t(t.msec())};
}

// Builds a date, time or date-time cell from time stamp fields; any type other than date or time
// gives a date-time. fieldName is used only in the error text.
QVariant FromStamp(const TSQLTimeStamp& stamp, QMetaType::Type type, const QString& fieldName)
{
    // Going through FromDateTime, day 0 becomes 30/12/1899 at midnight for a date-time cell.
    if (stamp == TSQLTimeStamp{}) return FromDateTime(0, type);  // the empty stamp is day 0
    const QDate date(stamp.Year, stamp.Month, stamp.Day);
    const QTime time(stamp.Hour, stamp.Minute, stamp.Second, int(stamp.Fractions));
    // QDate accepts negative years, so Year < 1 is tested on its own to keep year 1 as the lower
    // bound, as CheckDateTime does. Fractions is read as milliseconds, so any value above 999
    // makes the time invalid and throws.
    if (!date.isValid() || !time.isValid() || stamp.Year < 1)
        throw EDatabaseError(QStringLiteral("%1-%2-%3 %4:%5:%6.%7 is not a valid value for field '%8'")
                                 .arg(stamp.Year).arg(stamp.Month).arg(stamp.Day).arg(stamp.Hour).arg(stamp.Minute)
                                 .arg(stamp.Second).arg(stamp.Fractions).arg(fieldName));
    switch (type) {
    case QMetaType::QDate: return date;
    case QMetaType::QTime: return time;
    default: return QDateTime(date, time);
    }
}

QString FromStd(const std::string& s) { return QString::fromStdString(s); }

// Text types, as used by DisplayWidth and TooLong.
bool IsTextType(TFieldType t)
{
    return t == ftString || t == ftWideString || t == ftFixedChar || t == ftFixedWideChar || t == ftMemo
        || t == ftWideMemo || t == ftFmtMemo || t == ftOraClob;
}

}  // namespace

// Splits a ';' list of field names, trims each part and drops the empty ones, so "A; ;B;" gives
// ["A", "B"].
QStringList SplitFieldNames(const QString& names)
{
    QStringList out;
    for (const QString& part : names.split(u';')) {
        const QString n = part.trimmed();
        if (!n.isEmpty()) out << n;
    }
    return out;
}

// Maps a field type to the QVariant type its cells hold. Every type not listed here, including the
// string and memo types, is stored as QString. The decimal types get the runtime-registered TBcd
// type.
QMetaType::Type StorageType(TFieldType type)
{
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: return QMetaType::Int;
    case ftLargeint: return QMetaType::LongLong;
    case ftBoolean: return QMetaType::Bool;
    case ftFloat: case ftCurrency: return QMetaType::Double;
    case ftBCD: case ftFMTBcd: return DecimalStorageType();
    case ftDate: return QMetaType::QDate;
    case ftTime: return QMetaType::QTime;
    case ftDateTime: case ftTimeStamp: return QMetaType::QDateTime;
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: case ftOraBlob: return QMetaType::QByteArray;
    default: return QMetaType::QString;
    }
}

QMetaType::Type DecimalStorageType()
{
    static const int id = [] {
        QMetaType::registerConverter<TBcd, double>(BcdToDouble);
        QMetaType::registerConverter<TBcd, QString>([](const TBcd& v) { return BcdToStr(v, '.'); });
        return qMetaTypeId<TBcd>();
    }();
    return static_cast<QMetaType::Type>(id);
}

QVariant DecimalCell(const TBcd& value)
{
    DecimalStorageType();  // the converters are registered before the first cell exists
    return QVariant::fromValue(value);
}

bool IsDecimalCell(const QVariant& value)
{
    return value.typeId() == DecimalStorageType();
}

TBcd DecimalOf(const QVariant& cell)
{
    return cell.value<TBcd>();
}

// Reads a decimal from several cell types and reports failure instead of throwing. Integer types
// convert exactly. Doubles convert only when finite, so NaN and infinity return false. Strings and
// byte arrays are parsed with '.' as the separator. Any other type, such as bool or a date,
// succeeds only when it already holds a TBcd.
bool TryDecimalOf(const QVariant& value, TBcd& result)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Long: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        result = IntegerToBcd(value.toLongLong());
        return true;
    case QMetaType::Double: case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d)) return false;
        result = DoubleToBcd(d);
        return true;
    }
    case QMetaType::QString: case QMetaType::QByteArray:
        return TryStrToBcd(value.toString(), result, u'.');
    default:
        if (!IsDecimalCell(value)) return false;
        result = DecimalOf(value);
        return true;
    }
}

// A decimal is written as text that always uses '.', whatever the current format settings are.
QDataStream& operator<<(QDataStream& stream, const TBcd& value)
{
    return stream << BcdToStr(value, '.');
}

QDataStream& operator>>(QDataStream& stream, TBcd& value)
{
    QString text;
    stream >> text;
    // Text that fails to parse sets the stream status to ReadCorruptData, so the caller must check
    // the status.
    if (!TryStrToBcd(text, value, u'.')) stream.setStatus(QDataStream::ReadCorruptData);
    return stream;
}

// Converts a stored cell into a Variant whose subtype follows the field type. A null cell gives
// Null. A decimal cell becomes Currency for BCD and Currency fields when BcdToCurr succeeds, and a
// BCD variant otherwise. Integers keep the width of their type, and byte arrays become a
// one-dimensional varByte array.
Variant VariantFromStored(const QVariant& value, TFieldType type)
{
    if (value.isNull()) return Null();
    if (IsDecimalCell(value)) {
        const TBcd d = DecimalOf(value);
        Currency c;
        if ((type == ftBCD || type == ftCurrency) && BcdToCurr(d, c)) return Variant(c);
        return Variant::FromBcd(d);
    }
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: {
        const qlonglong v = value.toLongLong();
        switch (type) {
        case ftSmallint: return Variant::FromInteger(v, varSmallint);
        case ftWord: return Variant::FromInteger(v, varWord);
        case ftLargeint: return Variant(static_cast<long long>(v));
        case ftFloat: return Variant(double(v));
        // Fields of other types get int when the value fits and long long otherwise: 5 gives int,
        // and 3000000000 gives long long.
        default: return v >= INT32_MIN && v <= INT32_MAX ? Variant(int(v)) : Variant(static_cast<long long>(v));
        }
    }
    case QMetaType::Double:
        if (type == ftCurrency || type == ftBCD) return Variant(Currency::FromDouble(value.toDouble()));
        return Variant(value.toDouble());
    case QMetaType::Bool: return Variant(value.toBool());
    case QMetaType::QDateTime:
        if (type == ftTimeStamp) return Variant::FromSQLTimeStamp(StampOf(value.toDateTime()));
        return Variant::FromDateTime(ToDateTime(value));
    case QMetaType::QDate: case QMetaType::QTime: return Variant::FromDateTime(ToDateTime(value));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // An empty array gets bounds 0 to -1.
        Variant a = VarArrayCreate(0, int(bytes.size()) - 1, varByte);
        for (int i = 0; i < bytes.size(); ++i) a.PutElement(i, Variant::FromInteger(quint8(bytes[i]), varByte));
        return a;
    }
    default:
        // Wide text types get a wide variant. All other text, and any cell type not handled above,
        // goes through toString.
        if (type == ftWideString || type == ftWideMemo || type == ftFixedWideChar) return Variant::FromWide(value.toString());
        return Variant(value.toString());
    }
}

// Converts a Variant into a cell of the field's storage type, the reverse of VariantFromStored.
// Null and Empty give a null cell. A Variant conversion error is rethrown as EDatabaseError that
// names the value and fieldName.
QVariant StoredFromVariant(const Variant& value, TFieldType type, const QString& fieldName)
{
    if (value.IsNull() || value.IsEmpty()) return QVariant();
    const QMetaType::Type st = StorageType(type);
    try {
        if (value.IsArray()) {
            // Only a one-dimensional array can go into a byte field, and each element is narrowed
            // to a char.
            if (st != QMetaType::QByteArray || value.DimCount() != 1) throw EVariantTypeCastError("array");
            QByteArray bytes;
            for (const Variant& e : value.Elements()) bytes.append(char(e.ToInt()));
            return bytes;
        }
        // This is tested before the switch because the decimal type id is known only at runtime,
        // so it cannot be a case label.
        if (st == DecimalStorageType()) return DecimalCell(value.ToBcd());
        switch (st) {
        // Both integer storage types get a 64-bit value here; range limits are left to
        // ConvertStoredValue and CheckValue in SetStoredValue.
        case QMetaType::Int: case QMetaType::LongLong: return qlonglong(value.ToInt64());
        case QMetaType::Double: return value.VarType() == varCurrency ? value.ToCurrency().ToDouble() : value.ToDouble();
        case QMetaType::Bool: return value.ToBool();
        case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QDateTime:
            // A time stamp keeps its calendar fields; through a day count its milliseconds could drift.
            if (value.VarType() == varSQLTimeStamp) return FromStamp(value.ToSQLTimeStamp(), st, fieldName);
            return FromDateTime(value.ToDateTime(), st);
        case QMetaType::QByteArray: return value.ToString().toUtf8();
        default: return value.ToString();
        }
    } catch (const EVariantError&) {
        // An array is shown by its type name, not by its elements.
        const QString shown = value.IsArray() ? VarTypeAsText(value.VarType()) : VarToStr(value);
        throw EDatabaseError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(shown, fieldName));
    }
}

// Looks up the name by the enum's integer value, so the table order must follow TFieldType. Any
// value outside the table gives "Unknown".
const char* FieldTypeName(TFieldType type)
{
    static const char* const names[] = {
        "Unknown", "String", "Smallint", "Integer", "Word", "Boolean", "Float", "Currency", "BCD", "Date",
        "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic", "FmtMemo", "ParadoxOle",
        "DBaseOle", "TypedBinary", "Cursor", "FixedChar", "WideString", "Largeint", "ADT", "Array", "Reference",
        "DataSet", "OraBlob", "OraClob", "Variant", "Interface", "IDispatch", "Guid", "TimeStamp", "FMTBcd",
        "FixedWideChar", "WideMemo"};
    const int i = int(type);
    return i >= 0 && i < int(std::size(names)) ? names[i] : "Unknown";
}

// ---- field definitions -------------------------------------------------------------------------

void TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required)
{
    // Appends without checking for duplicates; IndexOf then finds the first definition with that
    // name.
    TFieldDef d;
    d.Name = name;
    d.DataType = type;
    d.Size = size;
    d.Required = required;
    m_defs.push_back(d);
}

// Linear search that ignores case; returns -1 when the name is absent.
int TFieldDefs::IndexOf(const QString& name) const
{
    for (size_t i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// ---- TField ------------------------------------------------------------------------------------

TField::TField(TComponent* owner, TFieldType type) : TComponent(owner), m_dataType(type) {}

// Removes the field from both of its dataset's lists and drops the free notification, so no
// dataset is left pointing at the destroyed field.
TField::~TField()
{
    if (m_dataSet) {
        std::erase(m_dataSet->m_fields, this);
        std::erase(m_dataSet->m_aggFields, this);
    }
    if (m_lookupDataSet) m_lookupDataSet->RemoveFreeNotification(this);
}

// Chooses the field class created for a column type. An unsupported type throws with its name
// taken from FieldTypeName.
const TField::TClass* DefaultFieldClass(TFieldType type)
{
    switch (type) {
    case ftString: case ftFixedChar: return TStringField::StaticClass();
    case ftWideString: case ftFixedWideChar: return TWideStringField::StaticClass();
    case ftSmallint: return TSmallintField::StaticClass();
    case ftInteger: return TIntegerField::StaticClass();
    case ftWord: return TWordField::StaticClass();
    case ftAutoInc: return TAutoIncField::StaticClass();
    case ftLargeint: return TLargeintField::StaticClass();
    case ftBoolean: return TBooleanField::StaticClass();
    case ftFloat: return TFloatField::StaticClass();
    case ftCurrency: return TCurrencyField::StaticClass();
    case ftBCD: return TBCDField::StaticClass();
    case ftFMTBcd: return TFMTBCDField::StaticClass();
    case ftDate: return TDateField::StaticClass();
    case ftTime: return TTimeField::StaticClass();
    case ftDateTime: return TDateTimeField::StaticClass();
    case ftTimeStamp: return TSQLTimeStampField::StaticClass();
    case ftMemo: case ftFmtMemo: case ftOraClob: return TMemoField::StaticClass();
    case ftWideMemo: return TWideMemoField::StaticClass();
    case ftGraphic: return TGraphicField::StaticClass();
    case ftBlob: case ftBytes: case ftVarBytes: case ftTypedBinary: case ftOraBlob: case ftParadoxOle:
    case ftDBaseOle: return TBlobField::StaticClass();
    default:
        throw EDatabaseError(QStringLiteral("Field type %1 is not supported").arg(QLatin1String(FieldTypeName(type))));
    }
}

// Moves the field from one dataset to another. Both the old and the new dataset must be closed. A
// duplicate name in the target throws before anything changes. Aggregate fields go into
// m_aggFields and all others into m_fields. m_column is reset to -1, so the field reads null until
// a column index is assigned again.
void TField::SetDataSet(TDataSet* ds)
{
    if (ds == m_dataSet) return;
    if ((m_dataSet && m_dataSet->Active()) || (ds && ds->Active()))
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (ds) {
        if (ds->FindField(m_fieldName))
            throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(m_fieldName));
        // When the target builds default fields, its cursor is closed before a non-aggregate field
        // is added.
        if (ds->m_defaultFields && m_fieldKind != fkAggregate) ds->CloseCursor();
    }
    if (m_dataSet) {
        std::erase(m_dataSet->m_fields, this);
        std::erase(m_dataSet->m_aggFields, this);
    }
    m_dataSet = ds;
    m_column = -1;
    if (ds) (m_fieldKind == fkAggregate ? ds->m_aggFields : ds->m_fields).push_back(this);
}

// Keeps the free notification registered only on the current lookup dataset, so Notification can
// clear the pointer when that dataset is removed.
void TField::SetLookupDataSet(TDataSet* ds)
{
    if (ds == m_lookupDataSet) return;
    if (m_lookupDataSet) m_lookupDataSet->RemoveFreeNotification(this);
    m_lookupDataSet = ds;
    if (ds) ds->FreeNotification(this);
}

void TField::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // The base handling runs first. Only opRemove of the current lookup dataset clears the
    // pointer.
    if (operation == TOperation::opRemove && component == m_lookupDataSet) m_lookupDataSet = nullptr;
}

void TField::SetFieldName(const QString& name)
{
    // A field can be renamed only while its dataset is closed. No duplicate check is made here,
    // unlike in SetDataSet.
    if (m_dataSet && m_dataSet->Active())
        throw EDatabaseError(QStringLiteral("Cannot rename field '%1' of an open dataset").arg(m_fieldName));
    m_fieldName = name;
}

// Finds the field's position by a linear scan of the dataset's Fields. Returns -1 with no dataset,
// or when the field is not found there.
int TField::Index() const
{
    if (!m_dataSet) return -1;
    for (int i = 0; i < m_dataSet->FieldCount(); ++i)
        if (m_dataSet->Fields(i) == this) return i;
    return -1;
}

int TField::DisplayWidth() const
{
    if (m_displayWidth > 0) return m_displayWidth;
    // An explicit width wins. Text fields that are not blobs use the larger of the size and the
    // label length, so size 5 with the label "Customer" gives 8. All other fields get 10.
    return IsTextType(m_dataType) && !IsBlob() ? std::max(m_size, int(DisplayLabel().size())) : 10;
}

bool TField::IsBlob() const
{
    // The range test depends on the enum order from ftBlob to ftTypedBinary, which FieldTypeName
    // lists as Blob, Memo, Graphic, FmtMemo, ParadoxOle, DBaseOle, TypedBinary.
    return (m_dataType >= ftBlob && m_dataType <= ftTypedBinary) || m_dataType == ftOraBlob || m_dataType == ftOraClob
        || m_dataType == ftWideMemo;
}

bool TField::IsValidChar(QChar c) const
{
    // The base field accepts every character; numeric fields narrow this.
    return true;
}

bool TField::IsNull() const
{
    return StoredValue().isNull();
}

// Gives the raw cell of the current row. It is null with no active dataset. Lookup and aggregate
// fields compute their value on each call. Data fields read column m_column and stay null while it
// is unbound.
QVariant TField::StoredValue() const
{
    if (!m_dataSet || !m_dataSet->Active()) return QVariant();
    if (m_fieldKind == fkLookup) return LookupValue();
    if (m_fieldKind == fkAggregate) return static_cast<const TAggregateField*>(this)->Compute();
    if (m_column < 0) return QVariant();
    return m_dataSet->Cell(m_column);
}

Variant TField::Value() const
{
    if (m_fieldKind == fkData && m_column >= 0 && m_dataSet && m_dataSet->Active())
        return VariantFromStored(m_dataSet->Cell(m_column), m_dataType);  // no copy of the cell
    return VariantFromStored(StoredValue(), m_dataType);
}

void TField::SetValue(const Variant& v)
{
    SetStoredValue(StoredFromVariant(v, m_dataType, DisplayName()));
}

// In edit mode this is the saved copy of the row from before the edit. In insert mode it is null
// because the row is new. Otherwise it is the current value.
Variant TField::OldValue() const
{
    if (!m_dataSet || !m_dataSet->Active() || m_column < 0) return Null();
    if (m_dataSet->State() == dsEdit) return VariantFromStored(m_dataSet->m_oldValues[size_t(m_column)], m_dataType);
    if (m_dataSet->State() == dsInsert) return Null();
    return Value();
}

// Gathers this dataset's key field values, and returns null without searching if any key is null.
// A single key is passed as a plain value and several as a variant array. The result is converted
// to the lookup result field's storage type, and a missing result field throws.
QVariant TField::LookupValue() const
{
    if (!m_lookupDataSet || !m_lookupDataSet->Active()) return QVariant();
    std::vector<TField*> keys;
    m_dataSet->GetFieldList(keys, m_keyFields);
    std::vector<Variant> values;
    for (TField* k : keys) {
        if (k->IsNull()) return QVariant();
        values.push_back(k->Value());
    }
    const Variant key = values.size() == 1 ? values.front() : VarArrayOf(values);
    const TField* result = m_lookupDataSet->FindField(m_lookupResultField);
    if (!result) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(m_lookupResultField));
    return StoredFromVariant(m_lookupDataSet->Lookup(m_lookupKeyFields, key, m_lookupResultField), result->DataType(),
                             m_lookupResultField);
}

bool TField::CanModify() const
{
    // Only writable data fields attached to a dataset can change; the dataset decides the rest.
    if (m_readOnly || m_fieldKind != fkData || !m_dataSet) return false;
    return m_dataSet->CanModify();
}

// The write path every setter uses. The dataset must be in edit, insert or set-key state; in
// set-key state, read-only and non-data fields may be written too. The value is converted to the
// storage type, checked, stored and validated, and then the dataset is told of the change.
void TField::SetStoredValue(const QVariant& v)
{
    if (!m_dataSet) throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(m_fieldName));
    const TDataSetState st = m_dataSet->State();
    if (st != dsEdit && st != dsInsert && st != dsSetKey)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (m_column < 0 || (st != dsSetKey && (m_readOnly || m_fieldKind != fkData)))
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(DisplayName()));
    QVariant converted = ConvertStoredValue(v, StorageType(m_dataType), DisplayName());
    // A null value skips CheckValue, so clearing a field never fails a range check.
    if (!converted.isNull()) CheckValue(converted);
    QVariant& cell = m_dataSet->EditValues()[size_t(m_column)];
    QVariant old = cell;
    cell = converted;
    if (OnValidate && st != dsSetKey) {
        // If OnValidate throws, the guard restores the previous cell and the exception propagates,
        // so FieldChanged is not called.
        auto restoreOnFailure = qScopeGuard([&] { cell = std::move(old); });
        OnValidate(this);
        restoreOnFailure.dismiss();
    }
    m_dataSet->FieldChanged(this);
}

bool TField::TooLong() const
{
    // Applies only to non-null, non-blob text fields with a positive size. Length counts QString
    // units, so "abcdef" is too long for size 5.
    if (m_size <= 0 || !IsTextType(m_dataType) || IsBlob() || IsNull()) return false;
    return StoredValue().toString().size() > m_size;
}

void TField::AccessError(const char* typeName) const
{
    // Always throws, so callers need no return value after calling it.
    throw EDatabaseError(QStringLiteral("Cannot access field '%1' as type %2").arg(DisplayName(), QLatin1String(typeName)));
}

void TField::ValueError(const QString& text) const
{
    // Always throws; AsInteger and the ParseText overrides rely on that.
    throw EDatabaseError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(text, DisplayName()));
}

QString TField::AsString() const
{
    const QVariant v = StoredValue();
    // Edit text, not display text; a null cell gives an empty string.
    return v.isNull() ? QString() : FormatText(v, false);
}

QString TField::AsStringOf(const Variant& value) const
{
    // Formats any value the way this field would, by first converting it to the field's storage
    // type. A value that cannot be converted throws.
    const QVariant v = value.IsNull() || value.IsEmpty() ? QVariant() : StoredFromVariant(value, m_dataType, m_fieldName);
    return v.isNull() ? QString() : FormatText(v, false);
}

void TField::SetAsString(const QString& text)
{
    SetStoredValue(ParseText(text));
}

int TField::AsInteger() const
{
    const int64_t v = AsLargeInt();
    // Out-of-range values throw; for example, a cell of 3000000000 cannot be read as an integer.
    if (v < INT32_MIN || v > INT32_MAX) ValueError(QString::number(v));
    return int(v);
}

void TField::SetAsInteger(int v)
{
    SetAsLargeInt(v);
}

// A null cell reads as 0. A decimal must pass BcdToInt64. A double is rounded half away from zero,
// so 2.5 gives 3. A string is trimmed and parsed. All other types, such as bool, dates and bytes,
// throw.
int64_t TField::AsLargeInt() const
{
    const QVariant v = StoredValue();
    if (v.isNull()) return 0;
    if (IsDecimalCell(v)) {
        int64_t whole = 0;
        if (!BcdToInt64(DecimalOf(v), whole)) ValueError(v.toString());
        return whole;
    }
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: return v.toLongLong();
    case QMetaType::Double: return std::llround(v.toDouble());
    case QMetaType::QString: {
        bool ok = false;
        const qlonglong i = v.toString().trimmed().toLongLong(&ok);
        if (!ok) ValueError(v.toString());
        return i;
    }
    default: AccessError("Integer");
    }
}

void TField::SetAsLargeInt(int64_t v)
{
    // Boolean and byte fields refuse integers. For all other fields, SetStoredValue converts the
    // value to the storage type.
    if (m_dataType == ftBoolean || StorageType(m_dataType) == QMetaType::QByteArray) AccessError("Integer");
    SetStoredValue(QVariant(qlonglong(v)));
}

double TField::AsFloat() const
{
    // A null cell reads as 0. Dates read as day counts, so 1900-01-01 12:00 reads 2.5. Text is
    // trimmed and parsed.
    const QVariant v = StoredValue();
    if (v.isNull()) return 0;
    if (IsDecimalCell(v)) return BcdToDouble(DecimalOf(v));
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: return v.toDouble();
    case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QDateTime: return ToDateTime(v);
    case QMetaType::QString: {
        long double d = 0;
        if (!TryStrToFloat(v.toString().trimmed().toStdString(), d)) ValueError(v.toString());
        return double(d);
    }
    default: AccessError("Float");
    }
}

void TField::SetAsFloat(double v)
{
    // Date and time fields take the value as a day count. Boolean and byte fields refuse it.
    // Integer fields accept only exact whole numbers: 3.0 stores 3 and 2.5 throws. String fields
    // store FloatToStr text, and all others store the double.
    const QMetaType::Type st = StorageType(m_dataType);
    if (st == QMetaType::QDate || st == QMetaType::QTime || st == QMetaType::QDateTime) {
        SetStoredValue(FromDateTime(v, st));
        return;
    }
    if (st == QMetaType::Bool || st == QMetaType::QByteArray) AccessError("Float");
    if (st == QMetaType::Int || st == QMetaType::LongLong) {
        // Whole numbers that a 64-bit integer holds.
        if (v != std::floor(v) || !(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
            ValueError(FromStd(FloatToStr(v)));
        SetStoredValue(QVariant(qlonglong(v)));
        return;
    }
    SetStoredValue(st == QMetaType::QString ? QVariant(FromStd(FloatToStr(v))) : QVariant(v));
}

bool TField::AsBoolean() const
{
    // A null cell reads false. Text is matched by its first letter after trimming and
    // upper-casing: "yes" and "T" give true, and "no" and "f" give false. Any other text,
    // including an empty string, throws, and all other cell types throw.
    const QVariant v = StoredValue();
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toUpper();
        if (t.startsWith(u'T') || t.startsWith(u'Y')) return true;
        if (t.startsWith(u'F') || t.startsWith(u'N')) return false;
        ValueError(v.toString());
    }
    AccessError("Boolean");
}

void TField::SetAsBoolean(bool v)
{
    const QMetaType::Type st = StorageType(m_dataType);
    // String fields store "True" or "False", which AsBoolean reads back.
    if (st == QMetaType::Bool) SetStoredValue(v);
    else if (st == QMetaType::QString) SetStoredValue(v ? QStringLiteral("True") : QStringLiteral("False"));
    else AccessError("Boolean");
}

TDateTime TField::AsDateTime() const
{
    const QVariant v = StoredValue();
    if (v.isNull()) return 0;
    switch (v.typeId()) {
    case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QDateTime: return ToDateTime(v);
    // A text cell goes through this field's own ParseText and then ToDateTime.
    case QMetaType::QString: return ToDateTime(ParseText(v.toString()));
    default: AccessError("DateTime");
    }
}

void TField::SetAsDateTime(TDateTime v)
{
    const QMetaType::Type st = StorageType(m_dataType);
    if (st == QMetaType::QDate || st == QMetaType::QTime || st == QMetaType::QDateTime) SetStoredValue(FromDateTime(v, st));
    else if (st == QMetaType::QString) {
        // Text fields get the range check first and then the fixed dd/mm/yyyy hh:nn:ss form.
        CheckDateTime(v);
        SetStoredValue(FromStd(FormatDateTime("dd/mm/yyyy hh:nn:ss", v)));
    }
    else AccessError("DateTime");
}

QString TField::GetTextFor(bool display) const
{
    QString text;
    // An OnGetText handler replaces the formatting completely, even for a null cell, and starts
    // from an empty text.
    if (OnGetText) {
        OnGetText(const_cast<TField*>(this), text, display);
        return text;
    }
    const QVariant v = StoredValue();
    return v.isNull() ? QString() : FormatText(v, display);
}

void TField::SetText(const QString& text)
{
    // An OnSetText handler replaces both parsing and storing, so the handler must store the value
    // itself.
    if (OnSetText) OnSetText(this, text);
    else SetStoredValue(ParseText(text));
}

// Base formatting: doubles go through FloatToStr, booleans become True or False, and everything
// else uses toString. display is not used here.
QString TField::FormatText(const QVariant& value, bool display) const
{
    switch (value.typeId()) {
    case QMetaType::Double: return FromStd(FloatToStr(value.toDouble()));
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return value.toString();
    }
}

QVariant TField::ParseText(const QString& text) const
{
    // In the base field, empty text clears to null; any other text is stored as it is and
    // converted by SetStoredValue.
    if (text.isEmpty()) return QVariant();
    return text;
}

void TField::CheckValue(const QVariant& value) const {}

void TField::FocusControl()
{
    if (!m_dataSet) return;
    TField* f = this;
    // The address of a local pointer is passed as the event argument, so handlers may use it only
    // while DataEvent runs.
    m_dataSet->DataEvent(deFocusControl, reinterpret_cast<intptr_t>(&f));
}

// ---- typed fields ------------------------------------------------------------------------------

QVariant TStringField::ParseText(const QString& text) const
{
    return text;  // an empty text stays an empty text, not null
}

TNumericField::TNumericField(TComponent* owner, TFieldType t) : TField(owner, t)
{
    SetAlignment(taRightJustify);
}

bool TNumericField::IsValidChar(QChar c) const
{
    // Digits and signs are always allowed. The decimal separator and exponent letters are allowed
    // only for double or decimal storage. Thousand separators are never allowed.
    const char dec = FormatSettings().DecimalSeparator;
    const QMetaType::Type st = StorageType(DataType());
    const bool fractional = st == QMetaType::Double || st == DecimalStorageType();
    return c.isDigit() || c == u'+' || c == u'-' || (fractional && (c == QChar(dec) || c == u'e' || c == u'E'));
}

QString TNumericField::FormatText(const QVariant& value, bool display) const
{
    // Trace: in display mode the condition reduces to a non-empty display format. In edit mode it
    // reduces to a non-empty edit format, so the display format is never used for editing.
    const QString& format = display || m_editFormat.isEmpty() ? m_displayFormat : m_editFormat;
    if (!format.isEmpty() && (display || !m_editFormat.isEmpty()))
        return FromStd(FormatFloat(format.toStdString(), value.toDouble()));
    return value.typeId() == QMetaType::Double ? FromStd(FloatToStr(value.toDouble())) : value.toString();
}

// Blank text clears the field, and non-integer text throws. Range limits are left to CheckValue.
QVariant TIntegerField::ParseText(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return QVariant();
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok) ValueError(text);
    return v;
}

void TIntegerField::CheckValue(const QVariant& value) const
{
    const qlonglong v = value.toLongLong();
    // Fields other than Largeint are held to the 32-bit range.
    if (DataType() != ftLargeint && (v < INT32_MIN || v > INT32_MAX)) ValueError(QString::number(v));
    // A min and max of both 0 means no range. With min 1 and max 10, both 0 and 11 are rejected.
    if ((m_min != 0 || m_max != 0) && (v < m_min || v > m_max))
        throw EDatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                                 .arg(v).arg(DisplayName()).arg(m_min).arg(m_max));
}

QString TFloatField::FormatText(const QVariant& value, bool display) const
{
    const double v = value.toDouble();
    if (display && !m_displayFormat.isEmpty()) return FromStd(FormatFloat(m_displayFormat.toStdString(), v));
    if (!display && !m_editFormat.isEmpty()) return FromStd(FormatFloat(m_editFormat.toStdString(), v));
    if (display && m_currency) return FromStd(FormatFloat("#,##0.00", v));
    QString s = QString::fromStdString(PrintFloat(v, std::chars_format::general, std::clamp(m_precision, 1, 17)));
    s.replace(u'.', QChar(FormatSettings().DecimalSeparator));
    return s;
}

QVariant TFloatField::ParseText(const QString& text) const
{
    QString t = text.trimmed();
    if (t.isEmpty()) return QVariant();
    // Thousand separators are removed before parsing, so with ',' as the separator "1,234.5" reads
    // 1234.5.
    t.remove(QChar(FormatSettings().ThousandSeparator));
    long double d = 0;
    if (!TryStrToFloat(t.toStdString(), d)) ValueError(text);
    return double(d);
}

void TFloatField::CheckValue(const QVariant& value) const
{
    const double v = value.toDouble();
    // NaN and infinity are rejected. The range rule is the same as in TIntegerField.
    if (!std::isfinite(v)) ValueError(value.toString());
    if ((m_min != 0 || m_max != 0) && (v < m_min || v > m_max))
        throw EDatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                                 .arg(v).arg(DisplayName()).arg(m_min).arg(m_max));
}

QString TBCDField::FormatText(const QVariant& value, bool display) const
{
    // Unformatted decimal cells keep every digit through BcdToStr. Formatted values and
    // non-decimal cells take the float path through a double.
    const bool formatted = display ? !m_displayFormat.isEmpty() || m_currency : !m_editFormat.isEmpty();
    if (formatted || !IsDecimalCell(value)) return TFloatField::FormatText(value, display);
    return BcdToStr(DecimalOf(value));
}

// Every digit typed is kept; a text only a double reads (an exponent) is read as one.
QVariant TBCDField::ParseText(const QString& text) const
{
    QString t = text.trimmed();
    if (t.isEmpty()) return QVariant();
    t.remove(QChar(FormatSettings().ThousandSeparator));
    TBcd d;
    if (TryStrToBcd(t, d)) return DecimalCell(d);
    // Reached only when TryStrToBcd fails. The float parser gets the untouched text and strips the
    // separators itself.
    return TFloatField::ParseText(text);
}

QString TBooleanField::FormatText(const QVariant& value, bool display) const
{
    // m_displayValues holds "true text;false text". A missing part gives an empty text.
    const QStringList parts = m_displayValues.split(u';');
    const QString t = parts.value(0), f = parts.value(1);
    return value.toBool() ? t : f;
}

QVariant TBooleanField::ParseText(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return QVariant();
    const QStringList parts = m_displayValues.split(u';');
    // Either display text or True/False is accepted, ignoring case; any other text throws. Blank
    // text clears the field.
    if (t.compare(parts.value(0), Qt::CaseInsensitive) == 0 || t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(parts.value(1), Qt::CaseInsensitive) == 0 || t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    ValueError(text);
}

QString TDateTimeField::FormatText(const QVariant& value, bool display) const
{
    // A custom display format applies only in display mode. Otherwise the fixed form depends on
    // the field type.
    const TDateTime dt = ToDateTime(value);
    if (display && !m_displayFormat.isEmpty()) return FromStd(FormatDateTime(m_displayFormat.toStdString(), dt));
    switch (DataType()) {
    case ftDate: return FromStd(FormatDateTime("dd/mm/yyyy", dt));
    case ftTime: return FromStd(FormatDateTime("hh:nn:ss", dt));
    default:
        // A date-time without a time of day shows as a date.
        return FromStd(FormatDateTime(dt == std::floor(dt) ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn:ss", dt));
    }
}

// Time fields try only the time forms. Other fields try each day-month-year form with the current
// separators; date-time fields also try that form followed by a space and each time form. Text
// that matches none goes to ConvertStoredValue, whose error is rethrown as ValueError with the
// original text.
QVariant TDateTimeField::ParseText(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return QVariant();
    const QString ds = QString(QChar(FormatSettings().DateSeparator));
    const QString ts = QString(QChar(FormatSettings().TimeSeparator));
    const QStringList dateForms = {QStringLiteral("dd%1MM%1yyyy").arg(ds), QStringLiteral("d%1M%1yyyy").arg(ds)};
    const QStringList timeForms = {QStringLiteral("HH%1mm%1ss").arg(ts), QStringLiteral("H%1mm").arg(ts),
                                   QStringLiteral("HH%1mm").arg(ts), QStringLiteral("H%1mm%1ss").arg(ts)};
    const QMetaType::Type st = StorageType(DataType());
    if (st == QMetaType::QTime) {
        for (const QString& f : timeForms) {
            const QTime tm = QTime::fromString(t, f);
            // The forms are tried in order: "9:05" fails HH:mm:ss and then matches H:mm.
            if (tm.isValid()) return tm;
        }
    } else {
        for (const QString& df : dateForms) {
            const QDate d = QDate::fromString(t, df);
            // A plain date in a date-time field gets midnight as its time.
            if (d.isValid()) return st == QMetaType::QDate ? QVariant(d) : QVariant(QDateTime(d, QTime(0, 0)));
            if (st == QMetaType::QDateTime) {
                for (const QString& tf : timeForms) {
                    const QDateTime dt = QDateTime::fromString(t, df + u' ' + tf);
                    if (dt.isValid()) return dt;
                }
            }
        }
    }
    try {
        return ConvertStoredValue(t, st, DisplayName());
    } catch (const EDatabaseError&) {
        ValueError(text);
    }
}

QByteArray TBlobField::AsBytes() const
{
    // A null cell gives an empty byte array.
    return StoredValue().toByteArray();
}

void TBlobField::SetAsBytes(const QByteArray& bytes)
{
    SetStoredValue(bytes);
}

QString TBlobField::FormatText(const QVariant& value, bool display) const
{
    // Edit text is the bytes read as UTF-8; display text is a fixed placeholder.
    if (!display) return QString::fromUtf8(value.toByteArray());
    return DataType() == ftGraphic ? QStringLiteral("(GRAPHIC)") : QStringLiteral("(BLOB)");
}

QString TMemoField::FormatText(const QVariant& value, bool display) const
{
    // Display text is a placeholder; edit text is the full memo.
    return display ? QStringLiteral("(MEMO)") : value.toString();
}

TAggregateField::TAggregateField(TComponent* owner) : TField(owner, ftFloat)
{
    // The kind is set in the constructor, so that SetDataSet later puts the field in the aggregate
    // list and not in m_fields.
    SetFieldKind(fkAggregate);
    SetAlignment(taRightJustify);
}

// Parses "FN(arg)", with the name before the first '(' and the argument up to the last ')'.
// COUNT(*) returns the store's row count directly. Other forms scan every row of the store. The
// result is null when the dataset is closed, has no store, or its store is unidirectional.
QVariant TAggregateField::Compute() const
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || !ds->Store()) return QVariant();
    const QString e = m_expression.trimmed();
    const qsizetype open = e.indexOf(u'('), close = e.lastIndexOf(u')');
    // open <= 0 rejects both a missing '(' and an empty name such as "(x)".
    if (open <= 0 || close < open)
        throw EDatabaseError(QStringLiteral("Aggregate expression '%1' is not supported").arg(m_expression));
    const QString fn = e.left(open).trimmed().toUpper();
    const QString arg = e.mid(open + 1, close - open - 1).trimmed();
    TRowStore* store = ds->Store();
    if (store->IsUniDirectional()) return QVariant();
    const int64_t n = store->Count();
    if (fn == u"COUNT" && arg == u"*") return qlonglong(n);
    const TField& f = ds->FieldByName(arg);
    // Fields without a bound column have no stored cells to scan.
    if (f.m_column < 0) throw EDatabaseError(QStringLiteral("Aggregate over field '%1' is not supported").arg(arg));
    QVariant acc;
    qlonglong count = 0;
    double sum = 0;
    for (int64_t p = 0; p < n; ++p) {
        const QVariant& v = store->Read(p)[size_t(f.m_column)];
        // Null cells are skipped and not counted, so COUNT(field) counts only non-null values.
        if (v.isNull()) continue;
        ++count;
        // Decimal cells add up through the registered TBcd-to-double converter.
        if (fn == u"SUM" || fn == u"AVG") sum += v.toDouble();
        else if (fn == u"MIN") { if (acc.isNull() || CompareStoredValues(v, acc) < 0) acc = v; }
        else if (fn == u"MAX") { if (acc.isNull() || CompareStoredValues(v, acc) > 0) acc = v; }
        else if (fn != u"COUNT") throw EDatabaseError(QStringLiteral("Aggregate expression '%1' is not supported").arg(m_expression));
    }
    if (fn == u"COUNT") return count;
    // With no non-null values, SUM, AVG, MIN and MAX give null. AVG over 2, 4 and a null gives 6 /
    // 2 = 3.
    if (count == 0) return QVariant();
    if (fn == u"SUM") return sum;
    if (fn == u"AVG") return sum / double(count);
    return acc;
}

// Results that are not numbers, such as dates or decimals from MIN or MAX, use toString. Numbers
// try the display format, then the currency pattern, then the base formatting.
QString TAggregateField::FormatText(const QVariant& value, bool display) const
{
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Int && value.typeId() != QMetaType::LongLong)
        return value.toString();
    if (display && !m_displayFormat.isEmpty()) return FromStd(FormatFloat(m_displayFormat.toStdString(), value.toDouble()));
    if (display && m_currency) return FromStd(FormatFloat("#,##0.00", value.toDouble()));
    return TField::FormatText(value, display);
}

}  // namespace platform
