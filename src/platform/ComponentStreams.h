// Component streams: a component's stored properties as bytes, read back into a component of
// the same class.
//
//   "TPF0"  class name  component name  { property name  value }  0  0
//
// Names are short strings (a length byte, then the bytes). A value starts with its code:
//   0 Null  2/3/4/19 integers of 1, 2, 4, 8 bytes  6 short string  12 Int32-counted string
//   7 identifier (short string)  8 False  9 True  10 binary (Int32 count, bytes)
//   11 set (identifiers, an empty one ends it)  18 wide string (Int32 count, UTF-16 units)
//   20 UTF-8 string (Int32 count, bytes)
//   1 list of strings (values, a 0 ends it)
//   14 collection (per item: 1, then { property name  value }, an empty name; a 0 ends it)
// Numbers are little-endian; strings are written in the ANSI code page (UTF-8 here). The list of
// properties ends with an empty name, the (always empty) list of child components with a 0.
//
// A class says which properties it stores in TPersistent::DefineProperties; a persistent
// property's own properties go under "Name.Sub". Reading raises EReadError for a wrong
// signature or class, an invalid name, a property the component does not define, a value of
// another kind, and counts beyond the data (checked before anything is sized by them); after the
// error the component is as it was before the read.
#pragma once

#include "platform/Classes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <span>

namespace platform {

class TReader;
class TWriter;

enum class TValueType : std::uint8_t {
    vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6, vaIdent = 7,
    vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13, vaCollection = 14,
    vaSingle = 15, vaCurrency = 16, vaDate = 17, vaWString = 18, vaInt64 = 19, vaUTF8String = 20,
};

class TFiler {
public:
    using TReaderProc = std::function<void(TReader&)>;
    using TWriterProc = std::function<void(TWriter&)>;
    using TStreamProc = std::function<void(TStream&)>;

    virtual ~TFiler() = default;
    // A property with its reader and writer; a writer stores it only when hasData is true.
    virtual void DefineProperty(const QString& name, TReaderProc read, TWriterProc write, bool hasData) = 0;
    // A property held as bytes: the reader gets a stream over them, the writer fills one.
    virtual void DefineBinaryProperty(const QString& name, TStreamProc read, TStreamProc write, bool hasData) = 0;
    // The object's own properties, under "name.".
    virtual void DefinePersistent(const QString& name, TPersistent* object) = 0;
};

class TWriter {
public:
    explicit TWriter(TStream& stream) : m_stream(stream) {}
    TStream& Stream() { return m_stream; }

    // The smallest integer code that holds the value.
    void WriteInteger(std::int64_t value);
    void WriteBoolean(bool value);
    void WriteString(const QString& value);
    void WriteIdent(const QString& value);
    void WriteSet(const QStringList& members);
    // The set of the names whose bit (1 << index) is on.
    void WriteNamedSet(unsigned bits, std::span<const char* const> names);
    void WriteBinary(const QByteArray& bytes);
    void WriteStrings(const QStringList& strings);
    // Each item's stored properties, as its class defines them.
    void WriteCollection(TCollection& collection);
    void WriteComponent(TComponent& root);

private:
    void WriteValueType(TValueType type);
    void WriteShortName(const QString& name);
    TStream& m_stream;
};

class TReader {
public:
    explicit TReader(TStream& stream) : m_stream(stream) {}
    TStream& Stream() { return m_stream; }

    TValueType ReadValueType();
    std::int64_t ReadInteger();
    // An integer that must fit an int.
    int ReadInt();
    bool ReadBoolean();
    QString ReadString();
    QString ReadIdent();
    QStringList ReadSet();
    // An enumeration stored by its names: the index of the identifier read, a set as bits
    // (1 << index). Raises EReadError for a name not among them.
    int ReadNamedIdent(std::span<const char* const> names);
    unsigned ReadNamedSet(std::span<const char* const> names);
    QByteArray ReadBinary();
    QStringList ReadStrings();
    // Replaces the items by those stored (of the collection's item class).
    void ReadCollection(TCollection& collection);
    // Reads a stream of the root's class into the root.
    void ReadComponent(TComponent& root);

private:
    QString ReadShortName();
    // Passes over one value, checking that the data holds it.
    void SkipValue(bool binary, int depth = 0);
    [[noreturn]] void Fail(const QString& what) const;
    TStream& m_stream;
};

}  // namespace platform
