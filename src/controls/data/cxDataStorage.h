// Typed record storage of the data controller: value types (one stateless class per scalar
// kind; its single instance is the class reference), value definitions (one column each, with
// its place in every record buffer), the storage of record buffers with a flag byte and an
// optional record identifier, a pool of internal records with negative indices, the reader that
// fills a record, the sorted lookup list and the registry of value types.
//
// Record buffer (one heap block per record, zero-filled, made on the first write):
//   byte 0            flags; bit 0 marks an internal record in use
//   bytes 1..4        Int32 record identifier, only while identifiers are kept (header 5, else 1)
//   per stored definition, in list order:
//                     null flag (0 Null, 1 a value), the slot, and, when the display text is
//                     stored, a pointer to the heap text
// Slots are packed (read and written with memcpy). A text slot holds the text object itself,
// moved bitwise; variant and object slots and display-text holders are pointer-sized. The stream
// forms do not depend on it.
//
//   type                      caption       variant kind  slot  order              stream form
//   TcxStringValueType        String        string        text  UTF-16 units       ANSI, wide on a wide stream
//   TcxWideStringValueType    WideString    wide string   text  UTF-16 units       wide text
//   TcxSmallintValueType      Smallint      smallint      2     numeric            Int16
//   TcxIntegerValueType       Integer       integer       4     numeric            Int32
//   TcxWordValueType          Word          word          2     numeric            Word
//   TcxBooleanValueType       Boolean       boolean       1     false first        byte
//   TcxFloatValueType         Float         double        8     numeric            10-byte extended
//   TcxCurrencyValueType      Currency      currency      8     numeric            Int64 * 10,000
//   TcxDateTimeValueType      DateTime      date          8     numeric            double
//   TcxLargeIntValueType      LargeInt      int64         8     numeric            Int64
//   TcxFMTBcdValueType        FMTBcd        FMTBcd        34    decimal value      variant (as text)
//   TcxSQLTimeStampValueType  SQLTimeStamp  time stamp    16    field by field     variant (as a date)
//   TcxVariantValueType       Variant       any           ptr   CompareVariants    variant
//   TcxObjectValueType        Object        int64         ptr   as the address     nothing
// The empty text of both text types reads back as "" (the wide one holds no text for it, which
// orders first).
#pragma once

#include "controls/data/cxVariants.h"

#include "controls/core/dxCore.h"

#include "platform/Classes.h"
#include "platform/FMTBcd.h"
#include "platform/SqlTimSt.h"
#include "platform/UnitInit.h"

#include <QString>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace cx {

using platform::TObject;

class TcxValueType;
using TcxValueTypeClass = const TcxValueType*;

// ---- value types ----------------------------------------------------------------------------------

class TcxValueType {
public:
    TcxValueType() = default;
    TcxValueType(const TcxValueType&) = delete;
    TcxValueType& operator=(const TcxValueType&) = delete;
    virtual ~TcxValueType() = default;

    static TcxValueTypeClass Instance();
    virtual const char* ClassName() const { return "TcxValueType"; }
    virtual TcxValueTypeClass ClassParent() const { return nullptr; }
    bool InheritsFrom(TcxValueTypeClass other) const;

    virtual int OrderSlots(const std::byte* a, const std::byte* b) const;
    virtual void ReleaseSlot(std::byte* slot) const {}
    // Whether ReleaseSlot frees anything: a type that overrides it says so, so that clearing many
    // records passes over the slots of the others.
    virtual bool SlotsHoldResources() const { return false; }
    virtual int SlotSize() const { return 0; }
    virtual Variant SlotToVariant(const std::byte* slot) const { return Variant::Null(); }
    // The slot's value as text; a variant error gives "".
    virtual QString DefaultText(const std::byte* slot) const;
    virtual void LoadSlot(std::byte* slot, TdxStream& stream) const;
    virtual void VariantToSlot(std::byte* slot, const Variant& value) const {}
    virtual void SaveSlot(const std::byte* slot, TdxStream& stream) const;
    // The class name without "Tcx" and "ValueType".
    QString TypeCaption() const;
    // Resolved values: what ResolveSlot answers (the heap object of reference types, else the slot).
    virtual int OrderValues(const void* a, const void* b) const;
    virtual Variant ResolvedToVariant(const void* value) const;
    virtual TVarType VariantKind() const { return platform::varVariant; }
    // Null and any value of the any-kind types pass; otherwise the value is converted in place to
    // VariantKind; false on a variant error.
    bool CoerceVariant(Variant& value) const;
    virtual bool IsTextType() const { return false; }
    virtual const void* ResolveSlot(const std::byte* slot) const { return slot; }

    // Display-text holders: a pointer-sized place that refers to a heap text once one is stored.
    static QString TextOfHolder(const std::byte* holder);
    static void StoreTextHolder(std::byte* holder, const QString& text);
    static void ReleaseTextHolder(std::byte* holder);
    // Wide text on a stream with the wide signature, else ANSI text.
    static void LoadTextHolder(std::byte* holder, TdxStream& stream);
    static void SaveTextHolder(const std::byte* holder, TdxStream& stream);
};

#define CX_VALUE_TYPE(T, Parent)                                                     \
public:                                                                              \
    static TcxValueTypeClass Instance();                                             \
    const char* ClassName() const override { return #T; }                            \
    TcxValueTypeClass ClassParent() const override { return Parent::Instance(); }    \
                                                                                     \
private:

// The text held bitwise in a text slot, read without copying it or touching its reference count:
// valid while the slot keeps it.
class TcxSlotText {
public:
    explicit TcxSlotText(const std::byte* slot) { std::memcpy(m_image, slot, sizeof(QString)); }
    TcxSlotText(const TcxSlotText&) = delete;
    TcxSlotText& operator=(const TcxSlotText&) = delete;
    const QString& Text() const { return *std::launder(reinterpret_cast<const QString*>(m_image)); }

private:
    alignas(QString) std::byte m_image[sizeof(QString)];
};

class TcxStringValueType : public TcxValueType {
    CX_VALUE_TYPE(TcxStringValueType, TcxValueType)
public:
    int OrderSlots(const std::byte* a, const std::byte* b) const override;
    void ReleaseSlot(std::byte* slot) const override;
    bool SlotsHoldResources() const override { return true; }
    int SlotSize() const override { return sizeof(QString); }
    Variant SlotToVariant(const std::byte* slot) const override;
    void LoadSlot(std::byte* slot, TdxStream& stream) const override;
    void VariantToSlot(std::byte* slot, const Variant& value) const override;
    void SaveSlot(const std::byte* slot, TdxStream& stream) const override;
    int OrderValues(const void* a, const void* b) const override;
    Variant ResolvedToVariant(const void* value) const override;
    TVarType VariantKind() const override { return platform::varString; }
    bool IsTextType() const override { return true; }
    const void* ResolveSlot(const std::byte* slot) const override;  // the slot itself
    // The slot holds no text (ordered before any text): never here, the empty wide text there.
    virtual bool HasNoText(const std::byte* slot) const;
    static QString Text(const std::byte* slot);
    static void StoreText(std::byte* slot, const QString& text);
};

class TcxWideStringValueType : public TcxStringValueType {
    CX_VALUE_TYPE(TcxWideStringValueType, TcxStringValueType)
public:
    Variant SlotToVariant(const std::byte* slot) const override;
    void LoadSlot(std::byte* slot, TdxStream& stream) const override;
    void VariantToSlot(std::byte* slot, const Variant& value) const override;
    void SaveSlot(const std::byte* slot, TdxStream& stream) const override;
    Variant ResolvedToVariant(const void* value) const override;
    TVarType VariantKind() const override { return platform::varOleStr; }
    bool HasNoText(const std::byte* slot) const override;
};

// Scalars held as they are in the slot: T is the slot's C++ type.
template <class T>
class TcxScalarValueType : public TcxValueType {
public:
    int OrderSlots(const std::byte* a, const std::byte* b) const override { return Order(Get(a), Get(b)); }
    int SlotSize() const override { return sizeof(T); }
    Variant SlotToVariant(const std::byte* slot) const override { return ToVariant(Get(slot)); }
    void VariantToSlot(std::byte* slot, const Variant& value) const override { Put(slot, FromVariant(value)); }
    int OrderValues(const void* a, const void* b) const override
    {
        return Order(Get(static_cast<const std::byte*>(a)), Get(static_cast<const std::byte*>(b)));
    }
    Variant ResolvedToVariant(const void* value) const override { return SlotToVariant(static_cast<const std::byte*>(value)); }

    static T Get(const std::byte* slot)
    {
        T v;
        std::memcpy(&v, slot, sizeof v);
        return v;
    }
    static void Put(std::byte* slot, const T& v) { std::memcpy(slot, &v, sizeof v); }

protected:
    virtual int Order(const T& a, const T& b) const
    {
        if constexpr (requires { a < b; })
            return a < b ? -1 : (b < a ? 1 : 0);
        else
            return 0;  // the type orders itself
    }
    virtual Variant ToVariant(const T& v) const = 0;
    virtual T FromVariant(const Variant& v) const = 0;
};

class TcxSmallintValueType : public TcxScalarValueType<std::int16_t> {
    CX_VALUE_TYPE(TcxSmallintValueType, TcxValueType)
public:
    void LoadSlot(std::byte* slot, TdxStream& stream) const override;
    void SaveSlot(const std::byte* slot, TdxStream& stream) const override;
    TVarType VariantKind() const override { return platform::varSmallint; }
protected:
    Variant ToVariant(const std::int16_t& v) const override;
    std::int16_t FromVariant(const Variant& v) const override;
};

class TcxIntegerValueType : public TcxScalarValueType<std::int32_t> {
    CX_VALUE_TYPE(TcxIntegerValueType, TcxValueType)
public:
    void LoadSlot(std::byte* slot, TdxStream& stream) const override;
    void SaveSlot(const std::byte* slot, TdxStream& stream) const override;
    TVarType VariantKind() const override { return platform::varInteger; }
protected:
    Variant ToVariant(const std::int32_t& v) const override;
    std::int32_t FromVariant(const Variant& v) const override;
};

class TcxWordValueType : public TcxScalarValueType<std::uint16_t> {
    CX_VALUE_TYPE(TcxWordValueType, TcxValueType)
public:
    void LoadSlot(std::byte* slot, TdxStream& stream) const override;
    void SaveSlot(const std::byte* slot, TdxStream& stream) const override;
    TVarType VariantKind() const override { return platform::varWord; }
protected:
    Variant ToVariant(const std::uint16_t& v) const override;
    std::uint16_t FromVariant(const Variant& v) const override;
};

class TcxBooleanValueType : public TcxScalarValueType<std::uint8_t> {
    CX_VALUE_TYPE(TcxBooleanValueType, TcxValueType)
public:
    QString DefaultText(const std::byte* slot) const override;
    void LoadSlot(std::byte* slot, TdxStream& stream) const override;
    void SaveSlot(const std::byte* slot, TdxStream& stream) const override;
    TVarType VariantKind() const override { return platform::varBoolean; }
protected:
    Variant ToVariant(const std::uint8_t& v) const override;
    std::uint8_t FromVariant(const Variant& v) const override;
};

class TcxFloatValueType : public TcxScalarValueType<double> {
    CX_VALUE_TYPE(TcxFloatValueType, TcxValueType)
public:
    void LoadSlot(std::byte* slot, TdxStream& stream) const override;
    void SaveSlot(const std::byte* slot, TdxStream& stream) const override;
    TVarType VariantKind() const override { return platform::varDouble; }
protected:
    Variant ToVariant(const double& v) const override;
    double FromVariant(const Variant& v) const override;
};

class TcxCurrencyValueType : public TcxScalarValueType<std::int64_t> {
    CX_VALUE_TYPE(TcxCurrencyValueType, TcxValueType)
public:
    void LoadSlot(std::byte* slot, TdxStream& stream) const override;
    void SaveSlot(const std::byte* slot, TdxStream& stream) const override;
    TVarType VariantKind() const override { return platform::varCurrency; }
protected:
    Variant ToVariant(const std::int64_t& v) const override;
    std::int64_t FromVariant(const Variant& v) const override;
};

class TcxDateTimeValueType : public TcxScalarValueType<double> {
    CX_VALUE_TYPE(TcxDateTimeValueType, TcxValueType)
public:
    QString DefaultText(const std::byte* slot) const override;
    void LoadSlot(std::byte* slot, TdxStream& stream) const override;
    void SaveSlot(const std::byte* slot, TdxStream& stream) const override;
    TVarType VariantKind() const override { return platform::varDate; }
protected:
    Variant ToVariant(const double& v) const override;
    double FromVariant(const Variant& v) const override;
};

class TcxLargeIntValueType : public TcxScalarValueType<std::int64_t> {
    CX_VALUE_TYPE(TcxLargeIntValueType, TcxValueType)
public:
    void LoadSlot(std::byte* slot, TdxStream& stream) const override;
    void SaveSlot(const std::byte* slot, TdxStream& stream) const override;
    TVarType VariantKind() const override { return platform::varInt64; }
protected:
    Variant ToVariant(const std::int64_t& v) const override;
    std::int64_t FromVariant(const Variant& v) const override;
};

class TcxFMTBcdValueType : public TcxScalarValueType<platform::TBcd> {
    CX_VALUE_TYPE(TcxFMTBcdValueType, TcxValueType)
public:
    QString DefaultText(const std::byte* slot) const override;
    TVarType VariantKind() const override { return platform::varFMTBcd; }
protected:
    int Order(const platform::TBcd& a, const platform::TBcd& b) const override;
    Variant ToVariant(const platform::TBcd& v) const override;
    platform::TBcd FromVariant(const Variant& v) const override;
};

// Shown and exchanged as a Date variant.
class TcxSQLTimeStampValueType : public TcxScalarValueType<platform::TSQLTimeStamp> {
    CX_VALUE_TYPE(TcxSQLTimeStampValueType, TcxValueType)
public:
    TVarType VariantKind() const override { return platform::varSQLTimeStamp; }
protected:
    int Order(const platform::TSQLTimeStamp& a, const platform::TSQLTimeStamp& b) const override;
    Variant ToVariant(const platform::TSQLTimeStamp& v) const override;
    platform::TSQLTimeStamp FromVariant(const Variant& v) const override;
};

class TcxVariantValueType : public TcxValueType {
    CX_VALUE_TYPE(TcxVariantValueType, TcxValueType)
public:
    int OrderSlots(const std::byte* a, const std::byte* b) const override;
    void ReleaseSlot(std::byte* slot) const override;
    bool SlotsHoldResources() const override { return true; }
    int SlotSize() const override { return sizeof(void*); }
    Variant SlotToVariant(const std::byte* slot) const override;
    void VariantToSlot(std::byte* slot, const Variant& value) const override;
    int OrderValues(const void* a, const void* b) const override;
    Variant ResolvedToVariant(const void* value) const override;
    const void* ResolveSlot(const std::byte* slot) const override;  // the Variant, or nullptr
};

// Owns the object it refers to: releasing the slot, or storing another object, frees it. The
// variant form is the object's address as an Int64.
class TcxObjectValueType : public TcxIntegerValueType {
    CX_VALUE_TYPE(TcxObjectValueType, TcxIntegerValueType)
public:
    int OrderSlots(const std::byte* a, const std::byte* b) const override;
    void ReleaseSlot(std::byte* slot) const override;
    bool SlotsHoldResources() const override { return true; }
    int SlotSize() const override { return sizeof(void*); }
    Variant SlotToVariant(const std::byte* slot) const override;
    void LoadSlot(std::byte* slot, TdxStream& stream) const override {}
    void VariantToSlot(std::byte* slot, const Variant& value) const override;
    void SaveSlot(const std::byte* slot, TdxStream& stream) const override {}
    int OrderValues(const void* a, const void* b) const override;
    Variant ResolvedToVariant(const void* value) const override;
    TVarType VariantKind() const override { return platform::varInt64; }
    static TObject* ObjectOf(const std::byte* slot);
};

// ---- value definitions -----------------------------------------------------------------------------

class TcxValueDefs;
class TcxDataStorage;

class TcxValueDef : public TObject {
public:
    TcxValueDef(TcxValueDefs* owner, TcxValueTypeClass valueType);  // CreateValueDef
    ~TcxValueDef() override;

    virtual TObject* OwningObject() const { return m_link; }
    virtual bool IsStored() const;
    virtual void ChangeOwningObject(TObject* object);
    // Takes the source's IsStored and IsTextStored answers as its own flags.
    virtual void AssignSettings(const TcxValueDef& source);

    bool IsTextStored() const { return m_textStored && IsStored(); }
    bool IsTextValue() const { return m_valueType->IsTextType(); }
    void ChangeStored(bool stored);
    void ChangeTextStored(bool textStored);
    bool StreamStored() const { return m_streamStored; }
    void ChangeStreamStored(bool value) { m_streamStored = value; }

    TcxValueTypeClass ValueType() const { return m_valueType; }
    TcxValueDefs* Owner() const { return m_owner; }
    TObject* LinkObject() const { return m_link; }
    int BufferSize() const { return m_bufferSize; }
    int Offset() const { return m_offset; }
    int SlotSize() const { return m_slotSize; }

    // Places the definition at offset and advances it past a stored definition.
    void ComputeLayout(int& offset);
    // The bytes the definition takes in a record by its present flags.
    int LaidOutSize() const { return IsStored() ? 1 + m_valueType->SlotSize() + (IsTextStored() ? int(sizeof(void*)) : 0) : 0; }
    // Whether the record layout holds a display text for it.
    bool HasTextHolder() const { return m_bufferSize > 1 + m_slotSize; }

    // Record-buffer access; buffer may be nullptr (a record never written reads Null).
    void WriteValueToRecord(std::byte* buffer, const Variant& value) const;
    Variant ReadValueFromRecord(const std::byte* buffer) const;
    // A value already in the slot's own form, stored without a variant: the scalar type's bytes
    // (the caller knows the value type), or the text of a text type.
    template <class T>
    void WriteScalarToRecord(std::byte* buffer, const T& value) const
    {
        std::memcpy(Slot(buffer), &value, sizeof value);
        buffer[m_offset] = std::byte{1};
    }
    void WriteStringToRecord(std::byte* buffer, const QString& text) const;
    QString ReadTextFromRecord(const std::byte* buffer) const;
    void WriteTextToRecord(std::byte* buffer, const QString& text) const;
    // Null before any value; two Nulls are equal.
    int CompareInRecords(const std::byte* a, const std::byte* b) const
    {
        const bool hasA = a && a[m_offset] != std::byte{0};
        const bool hasB = b && b[m_offset] != std::byte{0};
        if (!hasA || !hasB) return int(hasA) - int(hasB);
        return m_valueType->OrderSlots(a + m_offset + 1, b + m_offset + 1);
    }
    int CompareNullable(bool nullA, bool nullB, const void* a, const void* b) const
    {
        if (nullA || nullB) return int(!nullA) - int(!nullB);
        return m_valueType->OrderValues(a, b);
    }
    void ReleaseValue(std::byte* buffer) const;

    std::byte* Slot(std::byte* buffer) const { return buffer + m_offset + 1; }
    const std::byte* Slot(const std::byte* buffer) const { return buffer + m_offset + 1; }
    std::byte* TextHolder(std::byte* buffer) const { return buffer + m_offset + 1 + m_slotSize; }
    const std::byte* TextHolder(const std::byte* buffer) const { return buffer + m_offset + 1 + m_slotSize; }

protected:
    friend class TcxValueDefs;
    friend class TcxDataStorage;
    TcxValueDefs* m_owner;
    TcxValueTypeClass m_valueType;
    TObject* m_link = nullptr;
    int m_bufferSize = 0;
    int m_slotSize = 0;
    int m_offset = 0;
    bool m_stored = true;
    bool m_streamStored = true;
    bool m_textStored = false;
};

// The shadow of a main definition in the internal records; its link object is the main one.
class TcxInternalValueDef : public TcxValueDef {
public:
    using TcxValueDef::TcxValueDef;
    TObject* OwningObject() const override;
    bool IsStored() const override { return true; }
    TcxValueDef* MainValueDef() const;
};

class TcxValueDefs : public TObject {
public:
    explicit TcxValueDefs(TcxDataStorage* storage);  // CreateForStorage
    ~TcxValueDefs() override;
    TcxValueDefs(const TcxValueDefs&) = delete;
    TcxValueDefs& operator=(const TcxValueDefs&) = delete;

    virtual void NotifyDefChanged(TcxValueDef* def, bool needsResync);
    virtual std::unique_ptr<TcxValueDef> CreateValueDef(TcxValueTypeClass valueType);
    virtual void PrepareLayout(int startOffset);

    TcxValueDef* AppendValueDef(TcxValueTypeClass valueType, bool stored = true, TObject* link = nullptr,
                                bool textStored = false);
    // Cuts the definition out of every record and frees it.
    void FreeValueDef(TcxValueDef* def);
    // From the last to the first.
    void FreeAllValueDefs();
    int Count() const { return int(m_items.size()); }
    TcxValueDef* Items(int index) const { return m_items.at(std::size_t(index)).get(); }
    int IndexOf(const TcxValueDef* def) const;
    int CountStored() const;
    int RecordOffset() const { return m_recordOffset; }
    int RecordSize() const { return m_recordSize; }
    TcxDataStorage* Storage() const { return m_storage; }
    bool IsInternal() const;
    // Changes whenever the list or its layout changes: what a reader resolved for one
    // generation holds until the next.
    unsigned Generation() const { return m_generation; }
    void NoteChange() { ++m_generation; }

protected:
    TcxDataStorage* m_storage;
    std::vector<std::unique_ptr<TcxValueDef>> m_items;
    int m_recordOffset = 1;
    int m_recordSize = 1;
    unsigned m_generation = 0;
};

class TcxInternalValueDefs : public TcxValueDefs {
public:
    using TcxValueDefs::TcxValueDefs;
    std::unique_ptr<TcxValueDef> CreateValueDef(TcxValueTypeClass valueType) override;
    TcxInternalValueDef* FindByLink(const TcxValueDef* mainDef) const;
    void FreeByLink(const TcxValueDef* mainDef);
};

// ---- reader ---------------------------------------------------------------------------------------------

class TcxValueDefReader : public TObject {
public:
    virtual QString ReadDisplayText(TcxValueDef* def) { return QString(); }
    virtual Variant ReadValue(TcxValueDef* def) { return Variant::Null(); }
    virtual bool IsInternalValueDef(TcxValueDef* def) { return false; }
    // Fills a record: every definition with a place in the records that is not internal gets
    // its value, and its display text where the record keeps one. A reader that loads many
    // records may resolve the definitions once and read them straight from its source.
    virtual void ReadRecord(TcxValueDefs& defs, std::byte* buffer);
};

// ---- storage -----------------------------------------------------------------------------------------------

// A record's header byte: bit 0 marks an internal record in use, bit 1 a buffer carved from the
// storage's blocks (the blocks own its memory).
constexpr std::byte kcxRecordFromBlock{2};

struct TcxFreeDeleter {
    void operator()(std::byte* p) const
    {
        if ((p[0] & kcxRecordFromBlock) == std::byte{0}) std::free(p);
    }
};
using TcxRecordBuffer = std::unique_ptr<std::byte, TcxFreeDeleter>;
// The list of record buffers grows in fixed pieces: a large load never moves the list to fresh,
// twice as large memory (each time pages the system must supply) as a single array would.
using TcxRecordList = std::deque<TcxRecordBuffer>;

// Main record buffers carved from blocks: appending a record allocates nothing of its own, and
// clearing the records lets go of a few blocks instead of every record. The buffers of one
// filling have one size; a buffer given back is the next one taken.
class TcxRecordBlocks {
public:
    // A zeroed buffer of `size` bytes marked as from a block, or nullptr when the blocks hold
    // buffers of another size (or the size is too large for them).
    std::byte* Take(std::size_t size);
    void Give(std::byte* buffer);
    // Every block goes: no buffer of theirs may be in use any more.
    void Clear();
    bool Empty() const { return m_live == 0; }

private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::vector<std::byte*> m_free;
    std::size_t m_size = 0;  // the buffers' size, rounded up to 8
    std::size_t m_used = 0;  // bytes taken from the last block
    std::size_t m_live = 0;
};

// The slots of one main definition for every record, in record order: passes over many records
// (filtering, sorting) read them contiguously instead of visiting every record buffer. Reference
// slots hold the same pointers as the records.
struct TcxStoredColumn {
    std::vector<std::uint8_t> HasValue;  // 0: Null (also a record never written)
    std::vector<std::byte> Slots;        // SlotSize bytes per record
    int SlotSize = 0;
    const std::byte* Slot(int recordIndex) const { return Slots.data() + std::size_t(recordIndex) * std::size_t(SlotSize); }
};

class TcxDataStorage : public TObject {
public:
    TcxDataStorage();  // CreateStorage
    ~TcxDataStorage() override;
    TcxDataStorage(const TcxDataStorage&) = delete;
    TcxDataStorage& operator=(const TcxDataStorage&) = delete;

    virtual void LayOutRecords(TcxValueDefs& defs);
    virtual void ValueDefChanged(TcxValueDef* def, bool needsResync) {}
    // The internal definitions for a negative index, else the main ones.
    virtual TcxValueDefs& ValueDefsForRecord(int recordIndex);

    TcxValueDefs& ValueDefs() { return *m_valueDefs; }
    TcxInternalValueDefs& InternalValueDefs() { return *m_internalDefs; }

    int RecordCount() const { return int(m_records.size()); }
    int AppendEmptyRecord();
    void InsertEmptyRecord(int index);
    // A negative index releases that internal record.
    void RemoveRecordAt(int index);
    void RemoveAllRecords(bool keepInternal = false);
    void ResizeRecordCount(int count);

    int AcquireInternalRecord();
    void ReleaseInternalRecord(int index);
    void FreeInternalRecords();
    int InternalRecordCount() const { return int(m_internal.size()); }

    void StoreValueAt(int recordIndex, TcxValueDef* def, const Variant& value);
    Variant StoredValue(int recordIndex, TcxValueDef* def) const;
    void StoreDisplayText(int recordIndex, TcxValueDef* def, const QString& text);
    QString StoredDisplayText(int recordIndex, TcxValueDef* def) const;
    int CompareStoredRecords(int a, int b, const TcxValueDef* def) const
    {
        return def->CompareInRecords(BufferAt(a), BufferAt(b));
    }
    // True when the value is Null (a record never written counts as Null); otherwise false and
    // the resolved value for CompareNullable.
    bool ValueForCompare(int recordIndex, TcxValueDef* def, const void*& value) const;

    std::int32_t RecordIdOf(int recordIndex);
    void AssignRecordId(int recordIndex, std::int32_t id);

    void LoadRecord(int recordIndex, TcxValueDefReader& reader);
    void ForEachValueDefOfRecord(int recordIndex, const std::function<void(TcxValueDef*)>& callback);
    void StartLoading() {}
    void FinishLoading() {}

    bool StoredOnlyMode() const { return m_storedOnly; }
    void ChangeStoredOnlyMode(bool value);
    bool KeepsRecordIds() const { return m_keepRecordIds; }
    void ChangeKeepsRecordIds(bool value);
    std::int32_t NextRecordId() const { return m_nextRecordId; }
    int HeaderSize() const { return m_keepRecordIds ? 5 : 1; }

    // The column of a main definition that has a place in the records (nullptr otherwise), taken
    // out on first use and kept until any record or definition changes.
    const TcxStoredColumn* StoredColumn(const TcxValueDef* def) const;
    // Takes out the columns of several definitions in one sweep over the records.
    void TakeOutColumns(const std::vector<const TcxValueDef*>& defs) const;
    // Drops one column taken out (a large one that a pass needed once).
    void ForgetColumn(const TcxValueDef* def) const;

    // The buffer of a record, nullptr while it has none (main records 0.., internal -1..).
    const std::byte* BufferAt(int recordIndex) const
    {
        if (recordIndex >= 0) return m_records[std::size_t(recordIndex)].get();
        return m_internal[std::size_t(-recordIndex - 1)].get();
    }

    platform::TNotifyEvent OnInternalRecordsCleared;

private:
    friend class TcxValueDefs;
    friend class TcxValueDef;
    // A flag change of a definition in a list: its bytes move to the new layout (its values read
    // Null afterwards) when the bytes it takes change.
    void ChangeDefLayout(TcxValueDefs& defs, TcxValueDef* def, const std::function<void()>& change);
    TcxRecordList& BuffersOf(const TcxValueDefs& defs);
    TcxRecordBuffer& BufferRef(int recordIndex);
    std::byte* CreateBuffer(int recordIndex);
    void ReleaseBuffer(TcxRecordBuffer& buffer, const TcxValueDefs& defs);
    void ReleaseAllMainBuffers();
    // The main records' buffers move out of the blocks to the heap, where a layout change can
    // resize them one by one.
    void MoveBuffersToHeap(const TcxValueDefs& defs);
    void GiveRecordId(int recordIndex);
    // The definition to use for a record: a main definition's shadow for an internal record.
    TcxValueDef* DefForRecord(int recordIndex, TcxValueDef* def) const;
    void SpliceValueDef(TcxValueDefs& defs, TcxValueDef* def);
    void CutValueDef(TcxValueDefs& defs, TcxValueDef* def);
    void ChangeHeaderOfInternalRecords(int oldHeader, int newHeader);

    // Every change of the main records or definitions drops the columns taken out.
    void ForgetColumns() { if (!m_columns.empty()) m_columns.clear(); }

    bool m_destroying = false;
    bool m_storedOnly = false;
    bool m_keepRecordIds = false;
    std::int32_t m_nextRecordId = 1;
    // Before the records: destroyed after them.
    TcxRecordBlocks m_blocks;
    TcxRecordList m_records;
    TcxRecordList m_internal;
    std::unique_ptr<TcxValueDefs> m_valueDefs;
    std::unique_ptr<TcxInternalValueDefs> m_internalDefs;
    mutable std::vector<std::pair<const TcxValueDef*, std::unique_ptr<TcxStoredColumn>>> m_columns;
};

// ---- lookup list ---------------------------------------------------------------------------------------------

struct TcxLookupListItem {
    Variant Key;
    QString DisplayText;
};

// Items sorted by key with CompareVariants (keys of one kind; see the ordering note in cxVariants).
class TcxLookupList : public TObject {
public:
    TcxLookupList() = default;  // CreateEmpty
    void RemoveAllItems() { m_items.clear(); }
    // True with the index of the key, else false with the index where it would go.
    bool LocateKey(const Variant& key, int& index) const;
    void InsertItem(int index, const Variant& key, const QString& text);
    const TcxLookupListItem& ItemAt(int index) const { return m_items.at(std::size_t(index)); }
    int Count() const { return int(m_items.size()); }

private:
    std::vector<TcxLookupListItem> m_items;
};

// ---- registry -----------------------------------------------------------------------------------------------

class TcxValueTypeClassList {
public:
    void RegisterValueType(TcxValueTypeClass valueType);
    void UnregisterValueType(TcxValueTypeClass valueType);
    int Count() const { return int(m_items.size()); }
    TcxValueTypeClass Items(int index) const { return m_items.at(std::size_t(index)); }
    // By caption ("Integer"); nullptr when not registered.
    TcxValueTypeClass ItemByCaption(const QString& caption) const;

private:
    std::vector<TcxValueTypeClass> m_items;
};

// Created on first use; the unit's finalization frees it.
TcxValueTypeClassList& cxValueTypeClassList();

// Registers the fourteen value types in order; the finalization unregisters them in reverse.
platform::TUnitInitialization cxDataStorageUnit();

}  // namespace cx
