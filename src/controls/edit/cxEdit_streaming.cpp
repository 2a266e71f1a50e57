// Stored properties of the editors' settings.
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/data/cxVariants.h"

#include "platform/Graphics.h"
#include "platform/SysUtils.h"

#include <QBuffer>

namespace cx {

using platform::TFiler;
using platform::TReader;
using platform::TWriter;

// Each Define helper registers a reader that decodes the stored value and hands it to set, and a
// writer that emits the value captured when the property is defined; stored decides whether the
// writer runs.
void DefineBoolean(TFiler& filer, const QString& name, bool value, bool stored, std::function<void(bool)> set)
{
    filer.DefineProperty(
        name, [set](TReader& reader) { set(reader.ReadBoolean()); },
        [value](TWriter& writer) { writer.WriteBoolean(value); }, stored);
}

// The value is written as names[value], so it must index names; reading maps the identifier back
// through ReadNamedIdent.
void DefineNamedIdent(TFiler& filer, const QString& name, std::span<const char* const> names, int value, bool stored,
                      std::function<void(int)> set)
{
    filer.DefineProperty(
        name, [set, names](TReader& reader) { set(reader.ReadNamedIdent(names)); },
        [names, value](TWriter& writer) { writer.WriteIdent(QLatin1String(names[std::size_t(value)])); }, stored);
}

void DefineInteger(TFiler& filer, const QString& name, std::int64_t value, bool stored, std::function<void(int)> set)
{
    filer.DefineProperty(
        name, [set](TReader& reader) { set(reader.ReadInt()); },
        [value](TWriter& writer) { writer.WriteInteger(value); }, stored);
}

// Numbers are stored as text with 17 significant digits, enough for a double to read back
// unchanged; text that does not parse is an error rather than zero.
void DefineDouble(TFiler& filer, const QString& name, double value, bool stored, std::function<void(double)> set)
{
    filer.DefineProperty(
        name,
        [set](TReader& reader) {
            bool ok = false;
            const double v = reader.ReadString().toDouble(&ok);
            if (!ok) throw platform::EReadError("Invalid property value: a number was expected");
            set(v);
        },
        [value](TWriter& writer) { writer.WriteString(QString::number(value, 'g', 17)); }, stored);
}

void DefineString(TFiler& filer, const QString& name, const QString& value, bool stored,
                  std::function<void(const QString&)> set)
{
    filer.DefineProperty(
        name, [set](TReader& reader) { set(reader.ReadString()); },
        [value](TWriter& writer) { writer.WriteString(value); }, stored);
}

void DefineNamedSet(TFiler& filer, const QString& name, std::span<const char* const> names, unsigned value,
                    bool stored, std::function<void(unsigned)> set)
{
    filer.DefineProperty(
        name, [set, names](TReader& reader) { set(reader.ReadNamedSet(names)); },
        [value, names](TWriter& writer) { writer.WriteNamedSet(value, names); }, stored);
}

void DefineChar(TFiler& filer, const QString& name, QChar value, bool stored, std::function<void(QChar)> set)
{
    filer.DefineProperty(
        name,
        [set](TReader& reader) {
            const int code = reader.ReadInt();
            // A UTF-16 code unit is the limit: 70000 or -1 throws instead of wrapping.
            if (code < 0 || code > 0xFFFF)
                throw platform::EReadError("Invalid property value: " + std::to_string(code) + " is no character");
            set(QChar(char16_t(code)));
        },
        [value](TWriter& writer) { writer.WriteInteger(value.unicode()); }, stored);
}

void DefineStrings(TFiler& filer, const QString& name, const QStringList& value, bool stored,
                   std::function<void(const QStringList&)> set)
{
    filer.DefineProperty(
        name, [set](TReader& reader) { set(reader.ReadStrings()); },
        [value](TWriter& writer) { writer.WriteStrings(value); }, stored);
}

// The variant's type word goes first so ReadStoredVariant can give back the kind written.
void WriteStoredVariant(platform::TStream& stream, const platform::Variant& value)
{
    WriteStreamWord(stream, value.VarType());
    WriteStreamVariant(stream, value);
}

platform::Variant ReadStoredVariant(platform::TStream& stream)
{
    // The variant stream keeps the smallest integer and one kind of text: the kind read back is
    // the kind written.
    const platform::TVarType kind = ReadStreamWord(stream);
    // No writer marks a stored kind but as an array: any other flag is a damaged form.
    const platform::TVarType flags = kind & ~platform::varTypeMask;
    // A plain kind or one with the array flag passes; any other bit above the type mask throws.
    if (flags != 0 && flags != platform::varArray)
        throw platform::EReadError("Invalid property value: an unknown kind of value");
    const platform::Variant read = ReadStreamVariant(stream);
    // Null and empty values, and values already of the written kind, come back unchanged; any
    // other is converted to that kind, and a failed conversion becomes a read error.
    if (read.VarType() == kind || read.IsNull() || read.IsEmpty()) return read;
    // The stream keeps an array as a list of values: a typed array takes its element kind again.
    try {
        return platform::VarAsType(read, kind);
    } catch (const platform::Exception&) {
        throw platform::EReadError("Invalid property value: a value of another kind");
    }
}

void DefineVariant(TFiler& filer, const QString& name, const platform::Variant& value, bool stored,
                   std::function<void(const platform::Variant&)> set)
{
    filer.DefineBinaryProperty(
        name,
        [set](platform::TStream& stream) {
            const platform::Variant read = ReadStoredVariant(stream);
            // The binary block must hold this one value; bytes left after it are an error.
            if (stream.Position() != stream.Size()) throw platform::EReadError("Invalid property value: data after the value");
            set(read);
        },
        [value](platform::TStream& stream) { WriteStoredVariant(stream, value); }, stored);
}

// The collection is captured by reference, so it must outlive the filer's reading or writing.
void DefineCollection(TFiler& filer, const QString& name, platform::TCollection& collection, bool stored)
{
    filer.DefineProperty(
        name, [&collection](TReader& reader) { reader.ReadCollection(collection); },
        [&collection](TWriter& writer) { writer.WriteCollection(collection); }, stored);
}

void DefineBitmap(TFiler& filer, const QString& name, const platform::TBitmap* value,
                  std::function<void(const platform::TBitmap*)> set)
{
    // The bytes are taken once, at define time; a null or empty bitmap gives no bytes and so is
    // not stored.
    QByteArray bytes;
    if (value && !value->Empty()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        value->SaveToStream(buffer);
    }
    filer.DefineProperty(
        name,
        [set](TReader& reader) {
            QByteArray read = reader.ReadBinary();
            // Empty data means no bitmap; otherwise the bitmap lives only for the call to set,
            // which must copy what it keeps.
            if (read.isEmpty()) return set(nullptr);
            QBuffer buffer(&read);
            buffer.open(QIODevice::ReadOnly);
            platform::TBitmap bitmap;
            bitmap.LoadFromStream(buffer);
            set(&bitmap);
        },
        [bytes](TWriter& writer) { writer.WriteBinary(bytes); }, !bytes.isEmpty());
}

std::optional<std::int64_t> FindRedeclaredDefault(std::span<const TcxRedeclaredDefault> defaults, std::string_view name)
{
    // The first entry with the name wins; with none, nullopt.
    for (const TcxRedeclaredDefault& d : defaults)
        if (name == d.Name) return d.Value;
    return std::nullopt;
}

}  // namespace cx
