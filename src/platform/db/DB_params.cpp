// Parameters of parameterised datasets.
#include "platform/db/DB.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace platform {

namespace {

// Maps a Variant's tag to the type an untyped parameter takes from its first value. Small integer
// tags give ftSmallint, 32-bit ones ftInteger, LongWord and Int64 ftLargeint. Any unlisted tag
// gives ftBlob for an array and ftString otherwise.
TFieldType ParamTypeOf(const Variant& v)
{
    switch (v.VarType()) {
    case varSmallint: case varShortInt: case varByte: return ftSmallint;
    case varInteger: case varWord: return ftInteger;
    case varLongWord: case varInt64: return ftLargeint;
    case varSingle: case varDouble: return ftFloat;
    case varCurrency: return ftCurrency;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    case varOleStr: return ftWideString;
    default: return v.IsArray() ? ftBlob : ftString;
    }
}

}  // namespace

TParam::TParam(TParams* owner, const QString& name, TParamType type) : m_owner(owner), m_name(name), m_paramType(type) {}

void TParam::SetValue(const Variant& v)
{
    // A declared type wins over the value's own. An untyped parameter keeps the type of its first
    // value, so a varDouble given after a varInteger still goes through StoredFromVariant as
    // ftInteger.
    const TFieldType type = m_dataType != ftUnknown ? m_dataType : ParamTypeOf(v);
    if (m_dataType == ftUnknown) m_dataType = type;
    SetStoredValue(StoredFromVariant(v, type, m_name));
}

void TParam::SetStoredValue(const QVariant& v)
{
    // Nullness and type take part besides QVariant equality, so an int 1 replaced by a double 1.0
    // still counts as a change.
    const bool changed = v.isNull() != m_value.isNull() || v != m_value || v.typeId() != m_value.typeId();
    m_value = v;
    m_bound = true;
    // Inference runs only while no type is set, and a null value leaves the type unknown so a
    // later value can still fix it.
    if (m_dataType == ftUnknown && IsDecimalCell(v)) {
        m_dataType = ftFMTBcd;
    } else if (m_dataType == ftUnknown && !v.isNull()) {
        switch (v.typeId()) {
        case QMetaType::Int: m_dataType = ftInteger; break;
        case QMetaType::LongLong: m_dataType = ftLargeint; break;
        case QMetaType::Double: m_dataType = ftFloat; break;
        case QMetaType::Bool: m_dataType = ftBoolean; break;
        case QMetaType::QDate: m_dataType = ftDate; break;
        case QMetaType::QTime: m_dataType = ftTime; break;
        case QMetaType::QDateTime: m_dataType = ftDateTime; break;
        case QMetaType::QByteArray: m_dataType = ftBlob; break;
        default: m_dataType = ftString; break;
        }
    }
    // The owner hears of the change only after the value and type are both in place; a query hooks
    // this to re-run itself.
    if (changed && m_owner && m_owner->OnChange) m_owner->OnChange();
}

void TParam::SetAsString(const QString& v)
{
    // Each SetAs method fixes the type before storing, overriding any earlier type and bypassing
    // the inference in SetStoredValue.
    m_dataType = ftString;
    SetStoredValue(v);
}

void TParam::SetAsInteger(int v)
{
    m_dataType = ftInteger;
    SetStoredValue(v);
}

void TParam::SetAsLargeInt(int64_t v)
{
    m_dataType = ftLargeint;
    // Cast so the variant holds QMetaType::LongLong whatever type int64_t is on the platform.
    SetStoredValue(qlonglong(v));
}

void TParam::SetAsFloat(double v)
{
    m_dataType = ftFloat;
    SetStoredValue(v);
}

void TParam::SetAsBoolean(bool v)
{
    m_dataType = ftBoolean;
    SetStoredValue(v);
}

TDateTime TParam::AsDateTime() const
{
    static const QDate base(1899, 12, 30);
    if (m_value.typeId() == QMetaType::QDate) return double(base.daysTo(m_value.toDate()));
    if (m_value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = m_value.toDateTime();
        return ComposeDateTime(double(base.daysTo(dt.date())), dt.time().msecsSinceStartOfDay() / 86400000.0);
    }
    return m_value.toDouble();
}

void TParam::SetAsDateTime(TDateTime v)
{
    static const QDate base(1899, 12, 30);
    const QDate d = base.addDays(qint64(DateOf(v)));
    // The time is rounded to milliseconds and capped at 86399999. A fraction that rounds up to a
    // full day would otherwise make an invalid QTime.
    const QTime t = QTime::fromMSecsSinceStartOfDay(int(std::min<qint64>(std::llround(TimeOf(v) * 86400000.0), 86399999)));
    m_dataType = ftDateTime;
    SetStoredValue(QDateTime(d, t));
}

// Takes the field's type as well as its value; master-detail queries fill their parameters this
// way.
void TParam::AssignField(const TField* field)
{
    m_dataType = field->DataType();
    SetStoredValue(field->StoredValue());
}

TParam* TParams::FindParam(const QString& name) const
{
    // Names compare case-insensitively, and the first match wins.
    for (const auto& p : m_items)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

TParam& TParams::ParamByName(const QString& name) const
{
    TParam* p = FindParam(name);
    if (!p) throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    return *p;
}

TParam& TParams::CreateParam(TFieldType type, const QString& name, TParamType paramType)
{
    // No check for an existing name: a second parameter of that name is appended, but FindParam
    // keeps finding the first.
    m_items.push_back(std::make_unique<TParam>(this, name, paramType));
    m_items.back()->SetDataType(type);
    return *m_items.back();
}

Variant TParams::ParamValues(const QString& names) const
{
    const QStringList list = SplitFieldNames(names);
    // One name answers the bare value, while several answer an array in the order of the names.
    // Any unknown name throws.
    if (list.size() == 1) return ParamByName(list.first()).Value();
    std::vector<Variant> out;
    for (const QString& n : list) out.push_back(ParamByName(n).Value());
    return VarArrayOf(out);
}

void TParams::SetParamValues(const QString& names, const Variant& values)
{
    const QStringList list = SplitFieldNames(names);
    if (list.size() == 1) {
        ParamByName(list.first()).SetValue(values);
        return;
    }
    // Extra elements are ignored. A name that is not found throws after the names before it have
    // already been set.
    if (!values.IsArray() || int(values.Elements().size()) < list.size())
        throw EDatabaseError(QStringLiteral("%1 parameter values expected").arg(list.size()));
    for (int i = 0; i < list.size(); ++i) ParamByName(list[i]).SetValue(values.Elements()[size_t(i)]);
}

// Replaces each :NAME with "?" and collects the names in order. Quoted texts, comments and "::"
// are copied unchanged. For example, "a = :A and b = ':B'" becomes "a = ? and b = ':B'" with names
// [A].
QString TParams::ParseSQL(const QString& sql, bool create, QStringList* namesInOrder)
{
    QString out;
    out.reserve(sql.size());
    QStringList names;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A quoted text or name: copy up to the closing quote ('' and "" are doubled quotes).
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // An unclosed quote leaves j at n, so the rest of the text is copied and i passes n,
            // which ends the loop.
            out += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype e = sql.indexOf(u'\n', i);
            const qsizetype end = e < 0 ? n : e;
            // The newline is not part of the copy; the next pass copies it as a plain character.
            out += sql.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype e = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment runs to the end of the text.
            const qsizetype end = e < 0 ? n : e + 2;
            out += sql.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u':') {
            // "::" is kept as two characters so neither colon starts a name.
            if (i + 1 < n && sql[i + 1] == u':') {
                out += QStringLiteral("::");
                i += 2;
                continue;
            }
            qsizetype j = i + 1;
            QString name;
            if (j < n && sql[j] == u'"') {
                const qsizetype e = sql.indexOf(u'"', j + 1);
                // Without a closing quote, or with :"" , the name stays empty; the colon is then
                // copied and the quote is read as quoted text.
                if (e > j) {
                    name = sql.mid(j + 1, e - j - 1);
                    j = e + 1;
                }
            } else {
                while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$')) ++j;
                name = sql.mid(i + 1, j - i - 1);
            }
            // A colon followed by nothing name-like, such as a space, falls through and is copied
            // as it is.
            if (!name.isEmpty()) {
                names << name;
                out += u'?';
                i = j;
                continue;
            }
        }
        out += c;
        ++i;
    }
    // Only names not yet present are added, as input parameters. Existing parameters keep their
    // values, and parameters absent from the new text are not removed.
    if (create) {
        for (const QString& name : names)
            if (!FindParam(name)) m_items.push_back(std::make_unique<TParam>(this, name, ptInput));
    }
    // Every occurrence is listed, repeats included, so the list lines up with the "?" marks.
    if (namesInOrder) *namesInOrder = names;
    return out;
}

}  // namespace platform
