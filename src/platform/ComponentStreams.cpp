/*
 * Writes a component's stored properties to a stream in the tagged layout the header describes,
 * and reads them back. Both directions get their property list from PropertiesOf, which runs the
 * class's DefineProperties against a collecting TFiler and flattens nested persistents under
 * dotted names. The writer emits only properties that have data; the reader matches each stored
 * name against the same list. ReadComponent first walks the whole stream with SkipValue and
 * applies values only after it. If a property's reader then fails, it puts back the values already
 * applied from a snapshot written with TWriter. Collection items are written and read the same
 * way, each item defining its own properties.
 */
#include "platform/ComponentStreams.h"

#include "platform/CodePages.h"

#include <QScopeGuard>

#include <algorithm>
#include <limits>
#include <vector>

namespace platform {

namespace {

// Compared byte for byte at the start of ReadComponent.
constexpr char kSignature[4] = {'T', 'P', 'F', '0'};

// One stored property as a class defines it.
struct TPropertyDef {
    QString Name;
    // A plain property fills Read and Write, a binary one ReadBinary and WriteBinary; the other
    // pair stays empty, and WriteProperty and ReadProperty choose by whether the binary procedure
    // is set.
    TFiler::TReaderProc Read;
    TFiler::TWriterProc Write;
    TFiler::TStreamProc ReadBinary;
    TFiler::TStreamProc WriteBinary;
    // Only the writer looks at this; a reader accepts any defined name.
    bool HasData = false;
};

// Collects what an object and its persistent properties define.
class TPropertyCollector final : public TFiler {
public:
    // Every nested collector shares one defs vector, so the result is a single flat list in
    // definition order.
    TPropertyCollector(std::vector<TPropertyDef>& defs, QString prefix, int depth)
        : m_defs(defs), m_prefix(std::move(prefix)), m_depth(depth)
    {
    }
    void DefineProperty(const QString& name, TReaderProc read, TWriterProc write, bool hasData) override
    {
        m_defs.push_back({m_prefix + name, std::move(read), std::move(write), nullptr, nullptr, hasData});
    }
    void DefineBinaryProperty(const QString& name, TStreamProc read, TStreamProc write, bool hasData) override
    {
        m_defs.push_back({m_prefix + name, nullptr, nullptr, std::move(read), std::move(write), hasData});
    }
    void DefinePersistent(const QString& name, TPersistent* object) override
    {
        // A persistent that refers back to its owner would never end.
        if (!object || m_depth >= 16) return;
        // A persistent named "Font" that defines "Size" yields "Font.Size"; each nesting level
        // adds one to the depth.
        TPropertyCollector nested(m_defs, m_prefix + name + u'.', m_depth + 1);
        object->DefineProperties(nested);
    }

private:
    std::vector<TPropertyDef>& m_defs;
    QString m_prefix;
    int m_depth;
};

std::vector<TPropertyDef> PropertiesOf(TPersistent& root)
{
    std::vector<TPropertyDef> defs;
    TPropertyCollector collector(defs, QString(), 0);
    root.DefineProperties(collector);
    return defs;
}

void WriteProperty(TWriter& writer, const TPropertyDef& def)
{
    if (def.WriteBinary) {
        // The binary writer fills a memory stream, whose bytes are then stored as one vaBinary
        // value.
        TMemoryStream bytes;
        def.WriteBinary(bytes);
        writer.WriteBinary(bytes.Data());
    } else {
        def.Write(writer);
    }
}

void ReadProperty(TReader& reader, const TPropertyDef& def)
{
    if (def.ReadBinary) {
        // The reader gets a memory stream holding exactly the stored bytes.
        TMemoryStream bytes(reader.ReadBinary());
        def.ReadBinary(bytes);
    } else {
        def.Read(reader);
    }
}

}  // namespace

// ---- writer ---------------------------------------------------------------------------------------

void TWriter::WriteValueType(TValueType type) { m_stream.WriteValue<std::uint8_t>(std::uint8_t(type)); }

void TWriter::WriteShortName(const QString& name)
{
    const QByteArray bytes = name.toUtf8();
    // The limit counts UTF-8 bytes, not characters: 100 characters of 3 bytes each make 300 bytes
    // and fail.
    if (bytes.size() > 255) throw EWriteError("Name too long for a component stream: " + name.toStdString());
    m_stream.WriteValue<std::uint8_t>(std::uint8_t(bytes.size()));
    m_stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TWriter::WriteInteger(std::int64_t value)
{
    // Picks the narrowest code that holds the value: 100 takes code 2 plus 1 byte, 200 is over the
    // int8 maximum of 127 and takes code 3 plus 2 bytes.
    if (value >= std::numeric_limits<std::int8_t>::min() && value <= std::numeric_limits<std::int8_t>::max()) {
        WriteValueType(TValueType::vaInt8);
        m_stream.WriteValue(std::int8_t(value));
    } else if (value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max()) {
        WriteValueType(TValueType::vaInt16);
        m_stream.WriteValue(std::int16_t(value));
    } else if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
        WriteValueType(TValueType::vaInt32);
        m_stream.WriteValue(std::int32_t(value));
    } else {
        WriteValueType(TValueType::vaInt64);
        m_stream.WriteValue(value);
    }
}

void TWriter::WriteBoolean(bool value) { WriteValueType(value ? TValueType::vaTrue : TValueType::vaFalse); }

void TWriter::WriteString(const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    // The 255 limit counts UTF-8 bytes, because the short form's count is a single byte.
    if (bytes.size() <= 255) {
        WriteValueType(TValueType::vaString);
        m_stream.WriteValue<std::uint8_t>(std::uint8_t(bytes.size()));
    } else {
        WriteValueType(TValueType::vaLString);
        m_stream.WriteValue<std::int32_t>(std::int32_t(bytes.size()));
    }
    m_stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TWriter::WriteIdent(const QString& value)
{
    WriteValueType(TValueType::vaIdent);
    WriteShortName(value);
}

void TWriter::WriteSet(const QStringList& members)
{
    WriteValueType(TValueType::vaSet);
    for (const QString& member : members) WriteShortName(member);
    // The empty name ends the set; ReadSet and SkipValue stop at it.
    WriteShortName(QString());
}

void TWriter::WriteNamedSet(unsigned bits, std::span<const char* const> names)
{
    QStringList members;
    // Bit i selects names[i], and bits beyond the names are ignored: bits 5 (binary 101) with
    // names a, b, c gives a and c.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (bits & (1u << i)) members << QString::fromLatin1(names[i]);
    WriteSet(members);
}

void TWriter::WriteBinary(const QByteArray& bytes)
{
    WriteValueType(TValueType::vaBinary);
    m_stream.WriteValue<std::int32_t>(std::int32_t(bytes.size()));
    m_stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TWriter::WriteStrings(const QStringList& strings)
{
    WriteValueType(TValueType::vaList);
    for (const QString& text : strings) WriteString(text);
    WriteValueType(TValueType::vaNull);
}

void TWriter::WriteCollection(TCollection& collection)
{
    WriteValueType(TValueType::vaCollection);
    // Each item is written as vaList, then its name-value pairs that have data, then an empty
    // name; vaNull after the last item ends the collection.
    for (int i = 0; i < collection.Count(); ++i) {
        WriteValueType(TValueType::vaList);
        for (const TPropertyDef& def : PropertiesOf(*collection.Items(i))) {
            if (!def.HasData) continue;
            WriteShortName(def.Name);
            WriteProperty(*this, def);
        }
        WriteShortName(QString());
    }
    WriteValueType(TValueType::vaNull);
}

void TWriter::WriteComponent(TComponent& root)
{
    m_stream.WriteBuffer(kSignature, sizeof kSignature);
    WriteShortName(root.ClassName());
    WriteShortName(root.Name());
    for (const TPropertyDef& def : PropertiesOf(root)) {
        if (!def.HasData) continue;
        WriteShortName(def.Name);
        WriteProperty(*this, def);
    }
    WriteShortName(QString());  // end of the properties
    // Child components are never written, and ReadComponent requires this zero byte.
    WriteShortName(QString());  // no child components
}

// ---- reader ---------------------------------------------------------------------------------------

void TReader::Fail(const QString& what) const { throw EReadError(what.toStdString()); }

// The code is not range-checked here; each caller checks for the kinds it accepts.
TValueType TReader::ReadValueType() { return TValueType(m_stream.ReadValue<std::uint8_t>()); }

QString TReader::ReadShortName()
{
    const int length = m_stream.ReadValue<std::uint8_t>();
    return Utf8ToText(m_stream.ReadBytes(length));
}

std::int64_t TReader::ReadInteger()
{
    switch (ReadValueType()) {
    case TValueType::vaInt8: return m_stream.ReadValue<std::int8_t>();
    case TValueType::vaInt16: return m_stream.ReadValue<std::int16_t>();
    case TValueType::vaInt32: return m_stream.ReadValue<std::int32_t>();
    case TValueType::vaInt64: return m_stream.ReadValue<std::int64_t>();
    // Fail never returns, so no value is needed after it.
    default: Fail(QStringLiteral("Invalid property value: an integer was expected"));
    }
}

int TReader::ReadInt()
{
    const std::int64_t value = ReadInteger();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        Fail(QStringLiteral("Invalid property value: %1 is out of range").arg(value));
    return int(value);
}

bool TReader::ReadBoolean()
{
    const TValueType type = ReadValueType();
    if (type != TValueType::vaFalse && type != TValueType::vaTrue)
        Fail(QStringLiteral("Invalid property value: a Boolean was expected"));
    return type == TValueType::vaTrue;
}

QString TReader::ReadString()
{
    switch (ReadValueType()) {
    case TValueType::vaString: return Utf8ToText(m_stream.ReadBytes(m_stream.ReadValue<std::uint8_t>()));
    case TValueType::vaLString:
    // Both are decoded as UTF-8, since the ANSI code page here is UTF-8.
    case TValueType::vaUTF8String: return Utf8ToText(m_stream.ReadBytes(m_stream.ReadValue<std::int32_t>()));
    case TValueType::vaWString: {
        const std::int32_t count = m_stream.ReadValue<std::int32_t>();
        // All 2 * count bytes are read before the string is sized by count.
        const QByteArray bytes = m_stream.ReadBytes(std::int64_t(count) * 2);
        QString text(count, Qt::Uninitialized);
        for (std::int32_t i = 0; i < count; ++i)
            text[i] = QChar(char16_t(std::uint8_t(bytes[2 * i]) | std::uint8_t(bytes[2 * i + 1]) << 8));
        return text;
    }
    default: Fail(QStringLiteral("Invalid property value: a string was expected"));
    }
}

QString TReader::ReadIdent()
{
    const TValueType type = ReadValueType();
    if (type == TValueType::vaIdent) return ReadShortName();
    // The value codes for False, True, nil and Null are also read as identifiers, under those
    // names.
    if (type == TValueType::vaFalse) return QStringLiteral("False");
    if (type == TValueType::vaTrue) return QStringLiteral("True");
    if (type == TValueType::vaNil) return QStringLiteral("nil");
    if (type == TValueType::vaNull) return QStringLiteral("Null");
    Fail(QStringLiteral("Invalid property value: an identifier was expected"));
}

QStringList TReader::ReadSet()
{
    if (ReadValueType() != TValueType::vaSet) Fail(QStringLiteral("Invalid property value: a set was expected"));
    QStringList members;
    for (QString member = ReadShortName(); !member.isEmpty(); member = ReadShortName()) members << member;
    return members;
}

namespace {

int IndexOfName(std::span<const char* const> names, const QString& name)
{
    // The comparison is exact and case-sensitive; with duplicate names the first one wins.
    const auto found = std::find_if(names.begin(), names.end(), [&](const char* n) { return name == QLatin1String(n); });
    return found != names.end() ? int(found - names.begin()) : -1;
}

}  // namespace

int TReader::ReadNamedIdent(std::span<const char* const> names)
{
    const QString ident = ReadIdent();
    const int index = IndexOfName(names, ident);
    if (index < 0) Fail(QStringLiteral("Invalid property value: no value ") + ident);
    return index;
}

unsigned TReader::ReadNamedSet(std::span<const char* const> names)
{
    unsigned bits = 0;
    for (const QString& member : ReadSet()) {
        const int index = IndexOfName(names, member);
        if (index < 0) Fail(QStringLiteral("Invalid property value: no set member ") + member);
        // A member listed twice sets the same bit, so it counts once.
        bits |= 1u << unsigned(index);
    }
    return bits;
}

QByteArray TReader::ReadBinary()
{
    if (ReadValueType() != TValueType::vaBinary) Fail(QStringLiteral("Invalid property value: binary data was expected"));
    return m_stream.ReadBytes(m_stream.ReadValue<std::int32_t>());
}

QStringList TReader::ReadStrings()
{
    if (ReadValueType() != TValueType::vaList) Fail(QStringLiteral("Invalid property value: a list was expected"));
    QStringList strings;
    for (;;) {
        // Looks ahead: the position is kept so that, when the code is not vaNull, ReadString reads
        // that code again itself.
        const std::int64_t at = m_stream.Position();
        if (ReadValueType() == TValueType::vaNull) return strings;
        m_stream.SetPosition(at);
        strings << ReadString();
    }
}

void TReader::ReadCollection(TCollection& collection)
{
    if (ReadValueType() != TValueType::vaCollection)
        Fail(QStringLiteral("Invalid property value: a collection was expected"));
    collection.BeginUpdate();
    // EndUpdate runs even when a Fail throws partway; the collection then keeps the items read
    // before the failure.
    const auto end = qScopeGuard([&collection] { collection.EndUpdate(); });
    collection.Clear();
    for (TValueType type = ReadValueType(); type != TValueType::vaNull; type = ReadValueType()) {
        if (type != TValueType::vaList) Fail(QStringLiteral("Invalid property value: a collection item was expected"));
        // The item is added before its properties are read, because its own definitions decide
        // which names it accepts.
        TCollectionItem& item = *collection.Add();
        const std::vector<TPropertyDef> defs = PropertiesOf(item);
        for (QString property = ReadShortName(); !property.isEmpty(); property = ReadShortName()) {
            const auto def = std::find_if(defs.begin(), defs.end(), [&](const TPropertyDef& d) { return d.Name == property; });
            if (def == defs.end())
                Fail(QStringLiteral("Error reading %1.%2: Property %2 does not exist").arg(item.ClassName(), property));
            ReadProperty(*this, *def);
        }
    }
}

void TReader::SkipValue(bool binary, int depth)
{
    // Nested collections are as deep as the data says: a bound keeps a crafted stream from the stack.
    if (depth > 32) Fail(QStringLiteral("Invalid property value: values nested too deeply"));
    // Each count is checked against the data left before the stream seeks past it.
    const auto skip = [this](std::int64_t count) {
        m_stream.CheckAvailable(count);
        m_stream.Seek(count, TSeekOrigin::soCurrent);
    };
    const TValueType type = ReadValueType();
    // A binary property accepts only vaBinary, so once the skip succeeds, ReadBinary cannot fail
    // on the kind during the apply pass.
    if (binary && type != TValueType::vaBinary) Fail(QStringLiteral("Invalid property value: binary data was expected"));
    switch (type) {
    case TValueType::vaNull: case TValueType::vaFalse: case TValueType::vaTrue: case TValueType::vaNil: return;
    case TValueType::vaInt8: return skip(1);
    case TValueType::vaInt16: return skip(2);
    case TValueType::vaInt32: return skip(4);
    case TValueType::vaInt64: return skip(8);
    case TValueType::vaString: case TValueType::vaIdent: return skip(m_stream.ReadValue<std::uint8_t>());
    case TValueType::vaLString: case TValueType::vaUTF8String: case TValueType::vaBinary:
        return skip(m_stream.ReadValue<std::int32_t>());
    // The count is in UTF-16 units; it is doubled in 64 bits, so a count near the int32 maximum
    // does not overflow.
    case TValueType::vaWString: return skip(std::int64_t(m_stream.ReadValue<std::int32_t>()) * 2);
    case TValueType::vaSet:
        for (int length = m_stream.ReadValue<std::uint8_t>(); length != 0; length = m_stream.ReadValue<std::uint8_t>())
            skip(length);
        return;
    case TValueType::vaList:
        for (;;) {
            // Uses the same look-ahead as ReadStrings; each element may itself be a list, one
            // level deeper.
            const std::int64_t at = m_stream.Position();
            if (ReadValueType() == TValueType::vaNull) return;
            m_stream.SetPosition(at);
            SkipValue(false, depth + 1);
        }
    case TValueType::vaCollection:
        for (TValueType item = ReadValueType(); item != TValueType::vaNull; item = ReadValueType()) {
            if (item != TValueType::vaList) Fail(QStringLiteral("Invalid property value: a collection item was expected"));
            // Within an item, each name is skipped by its length byte and then its value; a zero
            // length ends the item.
            for (int length = m_stream.ReadValue<std::uint8_t>(); length != 0; length = m_stream.ReadValue<std::uint8_t>()) {
                skip(length);
                SkipValue(false, depth + 1);
            }
        }
        return;
    // Codes such as vaExtended (5) or vaDate (17) have no skip rule, so a stream holding them
    // fails.
    default: Fail(QStringLiteral("Invalid property value: unknown value type %1").arg(int(type)));
    }
}

void TReader::ReadComponent(TComponent& root)
{
    // The whole stream is read before anything is applied, so that a cut or corrupt stream leaves
    // the component as it was.
    char signature[sizeof kSignature];
    m_stream.ReadBuffer(signature, sizeof signature);
    if (!std::equal(std::begin(signature), std::end(signature), std::begin(kSignature)))
        Fail(QStringLiteral("Invalid stream format"));
    const QString className = ReadShortName();
    if (className != root.ClassName())
        Fail(QStringLiteral("Stream holds a %1 where a %2 was expected").arg(className, root.ClassName()));
    const QString name = ReadShortName();
    // An empty name, or the current one, leaves the name alone; a new name is checked with
    // ValidateRename before anything changes, and its EComponentError is raised again as
    // EReadError.
    const bool renames = !name.isEmpty() && name != root.Name();
    if (renames) {
        try {
            root.ValidateRename(name);
        } catch (const EComponentError& error) {
            Fail(QString::fromStdString(error.Message()));
        }
    }

    const std::vector<TPropertyDef> defs = PropertiesOf(root);
    struct TStoredValue {
        const TPropertyDef* Def;
        std::int64_t Position;
    };
    std::vector<TStoredValue> values;
    for (QString property = ReadShortName(); !property.isEmpty(); property = ReadShortName()) {
        const auto def = std::find_if(defs.begin(), defs.end(), [&](const TPropertyDef& d) { return d.Name == property; });
        if (def == defs.end())
            Fail(QStringLiteral("Error reading %1.%2: Property %2 does not exist").arg(className, property));
        // Only the value's position is kept; SkipValue then checks the value and moves past it, so
        // a bad stream fails before anything is applied.
        values.push_back({&*def, m_stream.Position()});
        SkipValue(bool(def->ReadBinary));
    }
    // The list of children must be empty: a single zero byte.
    if (m_stream.ReadValue<std::uint8_t>() != 0) Fail(QStringLiteral("Child components cannot be read here"));
    // Kept so that the stream ends up just after the component, even though the apply pass jumps
    // between positions.
    const std::int64_t end = m_stream.Position();

    // A value of the wrong kind for its property is found only by the property's reader: the
    // values applied before it are put back as they were (a reader that fails leaves its own
    // property as it was).
    TMemoryStream before;
    TWriter keep(before);
    // The snapshot holds exactly the stored properties, in stream order, so restore can read them
    // back in that same order.
    for (const TStoredValue& value : values) WriteProperty(keep, *value.Def);
    before.SetPosition(0);
    TReader restore(before);
    const QString oldName = root.Name();
    // Counts the values applied so far; on failure the first `applied` values of the snapshot are
    // read back, which are the ones written first.
    std::size_t applied = 0;

    if (renames) root.SetName(name);
    root.BeginLoad();
    // EndLoad runs the component's Loaded, which may throw: on success it runs outside the guard,
    // on failure after the old values are back.
    auto endOnFailure = qScopeGuard([&root] { root.EndLoad(); });
    // Declared after endOnFailure, so on unwinding it runs first: the old values and name are back
    // before EndLoad calls Loaded.
    auto restoreOnFailure = qScopeGuard([&] {
        for (std::size_t i = 0; i < applied; ++i) ReadProperty(restore, *values[i].Def);
        if (renames) root.SetName(oldName);
    });
    for (const TStoredValue& value : values) {
        // Goes back to where SkipValue found this value.
        m_stream.SetPosition(value.Position);
        ReadProperty(*this, *value.Def);
        ++applied;
    }
    m_stream.SetPosition(end);
    // Both guards are dismissed only once every value is in, so that an exception from Loaded in
    // the EndLoad below does not restore the old values.
    restoreOnFailure.dismiss();
    endOnFailure.dismiss();
    root.EndLoad();
}

}  // namespace platform
