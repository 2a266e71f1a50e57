/*
 * Stores table rows as packed byte records and converts each column's values between those bytes,
 * Variant values and streams. Each value type is a single static instance that knows how to read,
 * write, order and free its slot. Each value definition owns a byte range in the record of a flag
 * byte, the slot and an optional pointer to a display text. Each main definition is mirrored by a
 * shadow definition in an internal list that lays out the internal records, which use negative
 * indices. Adding, removing or resizing a definition opens or closes its byte range in every
 * existing buffer and drops the cached per-column copies built for fast reads.
 */
#include "controls/data/cxDataStorage.h"

#include "platform/DateUtils.h"

#include <algorithm>
#include <new>

namespace cx {

using namespace platform;

// ---- value types --------------------------------------------------------------------------------------

#define CX_VALUE_TYPE_INSTANCE(T)                \
    TcxValueTypeClass T::Instance()              \
    {                                            \
        static const T instance;                 \
        return &instance;                        \
    }

// Each type is a function-local static singleton, and its address serves as the class handle. That
// is why InheritsFrom and the registry compare types by pointer.
CX_VALUE_TYPE_INSTANCE(TcxValueType)
CX_VALUE_TYPE_INSTANCE(TcxStringValueType)
CX_VALUE_TYPE_INSTANCE(TcxWideStringValueType)
CX_VALUE_TYPE_INSTANCE(TcxSmallintValueType)
CX_VALUE_TYPE_INSTANCE(TcxIntegerValueType)
CX_VALUE_TYPE_INSTANCE(TcxWordValueType)
CX_VALUE_TYPE_INSTANCE(TcxBooleanValueType)
CX_VALUE_TYPE_INSTANCE(TcxFloatValueType)
CX_VALUE_TYPE_INSTANCE(TcxCurrencyValueType)
CX_VALUE_TYPE_INSTANCE(TcxDateTimeValueType)
CX_VALUE_TYPE_INSTANCE(TcxLargeIntValueType)
CX_VALUE_TYPE_INSTANCE(TcxFMTBcdValueType)
CX_VALUE_TYPE_INSTANCE(TcxSQLTimeStampValueType)
CX_VALUE_TYPE_INSTANCE(TcxVariantValueType)
CX_VALUE_TYPE_INSTANCE(TcxObjectValueType)

namespace {

// Slots sit at arbitrary byte offsets inside a record, so the pointer is read through memcpy
// rather than by dereferencing a possibly unaligned pointer cast.
template <class T>
T* PointerIn(const std::byte* place)
{
    T* p;
    std::memcpy(&p, place, sizeof p);
    return p;
}

// Writes the pointer bits into the slot bytes with memcpy, for the same alignment reason as
// PointerIn.
template <class T>
void SetPointerIn(std::byte* place, T* p)
{
    std::memcpy(place, &p, sizeof p);
}

}  // namespace

// Walks the ClassParent chain starting with this type itself, so a type counts as inheriting from
// itself; the walk stops at the first null parent.
bool TcxValueType::InheritsFrom(TcxValueTypeClass other) const
{
    for (TcxValueTypeClass c = this; c; c = c->ClassParent())
        if (c == other) return true;
    return false;
}

// Each slot is first turned into what ResolveSlot yields for this type, then ordered with
// OrderValues, which derived types can override.
int TcxValueType::OrderSlots(const std::byte* a, const std::byte* b) const
{
    return OrderValues(ResolveSlot(a), ResolveSlot(b));
}

// A value that cannot be turned into text raises EVariantError and yields an empty text instead of
// propagating the error.
QString TcxValueType::DefaultText(const std::byte* slot) const
{
    try {
        return VarToStr(SlotToVariant(slot));
    } catch (const EVariantError&) {
        return QString();
    }
}

// The default stream format goes through a Variant in both directions, so LoadSlot and SaveSlot
// stay symmetric for any type that only overrides the Variant conversions.
void TcxValueType::LoadSlot(std::byte* slot, TdxStream& stream) const { VariantToSlot(slot, ReadStreamVariant(stream)); }

void TcxValueType::SaveSlot(const std::byte* slot, TdxStream& stream) const
{
    WriteStreamVariant(stream, SlotToVariant(slot));
}

// Strips a leading "Tcx" and every "ValueType" from the class name. For example,
// "TcxWideStringValueType" becomes "WideString"; ItemByCaption matches against this result.
QString TcxValueType::TypeCaption() const
{
    QString name = QString::fromLatin1(ClassName());
    if (name.startsWith(QLatin1String("Tcx"))) name.remove(0, 3);
    name.remove(QLatin1String("ValueType"));
    return name;
}

int TcxValueType::OrderValues(const void* a, const void* b) const
{
    return CompareVariants(ResolvedToVariant(a), ResolvedToVariant(b));
}

Variant TcxValueType::ResolvedToVariant(const void* value) const
{
    return SlotToVariant(static_cast<const std::byte*>(value));
}

// Null passes unchanged, as does anything when this type accepts any Variant. Otherwise VarAsType
// throws before the assignment, so a failed conversion returns false and leaves value as it was.
bool TcxValueType::CoerceVariant(Variant& value) const
{
    if (value.IsNull() || VariantKind() == varVariant) return true;
    try {
        value = VarAsType(value, VariantKind());
        return true;
    } catch (const EVariantError&) {
        return false;
    }
}

// A text holder is a pointer-sized field holding either null or an owned heap QString, and a null
// pointer reads as the null text.
QString TcxValueType::TextOfHolder(const std::byte* holder)
{
    const QString* text = PointerIn<QString>(holder);
    return text ? *text : QString();
}

// The heap text is created on the first store and reused afterwards, so only ReleaseTextHolder
// ever frees it.
void TcxValueType::StoreTextHolder(std::byte* holder, const QString& text)
{
    if (QString* held = PointerIn<QString>(holder)) {
        *held = text;
        return;
    }
    SetPointerIn(holder, new QString(text));
}

// The pointer is nulled after the delete so a second release, or a later store, finds an empty
// holder.
void TcxValueType::ReleaseTextHolder(std::byte* holder)
{
    delete PointerIn<QString>(holder);
    SetPointerIn<QString>(holder, nullptr);
}

// The stream's wide signature picks the text encoding, and SaveTextHolder tests the same
// signature, so a text is read back in the form it was written.
void TcxValueType::LoadTextHolder(std::byte* holder, TdxStream& stream)
{
    StoreTextHolder(holder, stream.HasWideSignature() ? ReadStreamWideText(stream) : ReadStreamAnsiText(stream));
}

void TcxValueType::SaveTextHolder(const std::byte* holder, TdxStream& stream)
{
    const QString text = TextOfHolder(holder);
    if (stream.HasWideSignature())
        WriteStreamWideText(stream, text);
    else
        WriteStreamAnsiText(stream, text);
}

// String: the text itself in the slot, moved bitwise (texts may be relocated that way); a
// zero-filled slot holds the null text.

namespace {

// Exchanges the text held in a slot with a text object, bitwise: neither text is copied.
void ExchangeSlotText(std::byte* slot, QString& text)
{
    // The temporary is aligned like a QString but never constructed as one; the three copies swap
    // the raw bytes of slot and text, so no reference count changes.
    alignas(QString) std::byte held[sizeof(QString)];
    std::memcpy(held, slot, sizeof(QString));
    std::memcpy(slot, static_cast<const void*>(&text), sizeof(QString));
    std::memcpy(static_cast<void*>(&text), held, sizeof(QString));
}

}  // namespace

QString TcxStringValueType::Text(const std::byte* slot)
{
    TcxSlotText image(slot);
    return image.Text();
}

void TcxStringValueType::StoreText(std::byte* slot, const QString& text)
{
    // The argument is copied first, so the text passed in is unaffected even when it refers to the
    // slot's own text. The old bytes end up in fresh, whose destructor then frees them.
    QString fresh = text;
    ExchangeSlotText(slot, fresh);  // fresh now holds the old text and frees it
}

// A plain string slot never counts as lacking text, so for this type OrderValues always goes
// straight to the text comparison.
bool TcxStringValueType::HasNoText(const std::byte* slot) const { return false; }

// ResolveSlot returns the slot itself for strings, so the raw slots go straight to OrderValues.
int TcxStringValueType::OrderSlots(const std::byte* a, const std::byte* b) const { return OrderValues(a, b); }

// Swapping in a default text leaves default QString bytes in the slot, and the old text is
// destroyed together with none.
void TcxStringValueType::ReleaseSlot(std::byte* slot) const
{
    QString none;
    ExchangeSlotText(slot, none);
}

// SlotToVariant and ResolvedToVariant coincide because a string's resolved value is its slot.
Variant TcxStringValueType::SlotToVariant(const std::byte* slot) const { return ResolvedToVariant(slot); }

// Text loads pick the encoding by the stream's wide signature, matching SaveSlot below.
void TcxStringValueType::LoadSlot(std::byte* slot, TdxStream& stream) const
{
    StoreText(slot, stream.HasWideSignature() ? ReadStreamWideText(stream) : ReadStreamAnsiText(stream));
}

void TcxStringValueType::VariantToSlot(std::byte* slot, const Variant& value) const { StoreText(slot, value.ToString()); }

void TcxStringValueType::SaveSlot(const std::byte* slot, TdxStream& stream) const
{
    const QString text = Text(slot);
    if (stream.HasWideSignature())
        WriteStreamWideText(stream, text);
    else
        WriteStreamAnsiText(stream, text);
}

// No text first, then by UTF-16 units.
int TcxStringValueType::OrderValues(const void* a, const void* b) const
{
    const auto* x = static_cast<const std::byte*>(a);
    const auto* y = static_cast<const std::byte*>(b);
    const bool noA = HasNoText(x), noB = HasNoText(y);
    // If only a lacks text this gives 0 - 1 = -1, so a sorts first; if only b lacks text it gives
    // 1 - 0 = 1; if both lack text it gives 0.
    if (noA || noB) return int(!noA) - int(!noB);
    const TcxSlotText ta(x), tb(y);
    const int c = QString::compare(ta.Text(), tb.Text(), Qt::CaseSensitive);
    // QString::compare may return any magnitude, so the result is clamped to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

Variant TcxStringValueType::ResolvedToVariant(const void* value) const { return Variant(Text(static_cast<const std::byte*>(value))); }

const void* TcxStringValueType::ResolveSlot(const std::byte* slot) const { return slot; }

// Wide string: the empty text is not held (the null text), and still reads back as "".

bool TcxWideStringValueType::HasNoText(const std::byte* slot) const { return TcxSlotText(slot).Text().isNull(); }

Variant TcxWideStringValueType::SlotToVariant(const std::byte* slot) const { return ResolvedToVariant(slot); }

// Wide slots are always read as wide text whatever the stream signature. Loading goes through
// VariantToSlot, so an empty loaded text is released rather than stored.
void TcxWideStringValueType::LoadSlot(std::byte* slot, TdxStream& stream) const
{
    VariantToSlot(slot, Variant::FromWide(ReadStreamWideText(stream)));
}

// An empty text releases the slot instead of storing it, so HasNoText is true for it and it orders
// before every non-empty text.
void TcxWideStringValueType::VariantToSlot(std::byte* slot, const Variant& value) const
{
    const QString text = value.ToString();
    if (text.isEmpty())
        ReleaseSlot(slot);
    else
        StoreText(slot, text);
}

void TcxWideStringValueType::SaveSlot(const std::byte* slot, TdxStream& stream) const { WriteStreamWideText(stream, Text(slot)); }

Variant TcxWideStringValueType::ResolvedToVariant(const void* value) const
{
    return Variant::FromWide(Text(static_cast<const std::byte*>(value)));
}

// Scalars.

Variant TcxSmallintValueType::ToVariant(const std::int16_t& v) const { return Variant::FromInteger(v, varSmallint); }
// The Variant is converted to the slot's own kind with VarAsType before narrowing to the stored
// width; a failed conversion throws out of the caller.
std::int16_t TcxSmallintValueType::FromVariant(const Variant& v) const { return std::int16_t(VarAsType(v, varSmallint).ToInt64()); }
void TcxSmallintValueType::LoadSlot(std::byte* slot, TdxStream& stream) const { Put(slot, ReadStreamInt16(stream)); }
void TcxSmallintValueType::SaveSlot(const std::byte* slot, TdxStream& stream) const { WriteStreamInt16(stream, Get(slot)); }

Variant TcxIntegerValueType::ToVariant(const std::int32_t& v) const { return Variant(int(v)); }
std::int32_t TcxIntegerValueType::FromVariant(const Variant& v) const { return std::int32_t(VarAsType(v, varInteger).ToInt64()); }
void TcxIntegerValueType::LoadSlot(std::byte* slot, TdxStream& stream) const { Put(slot, ReadStreamInt32(stream)); }
void TcxIntegerValueType::SaveSlot(const std::byte* slot, TdxStream& stream) const { WriteStreamInt32(stream, Get(slot)); }

Variant TcxWordValueType::ToVariant(const std::uint16_t& v) const { return Variant::FromInteger(v, varWord); }
std::uint16_t TcxWordValueType::FromVariant(const Variant& v) const { return std::uint16_t(VarAsType(v, varWord).ToInt64()); }
void TcxWordValueType::LoadSlot(std::byte* slot, TdxStream& stream) const { Put(slot, ReadStreamWord(stream)); }
void TcxWordValueType::SaveSlot(const std::byte* slot, TdxStream& stream) const { WriteStreamWord(stream, Get(slot)); }

Variant TcxBooleanValueType::ToVariant(const std::uint8_t& v) const { return Variant(v != 0); }
// Booleans occupy one byte holding 0 or 1, and any truthy Variant stores 1.
std::uint8_t TcxBooleanValueType::FromVariant(const Variant& v) const { return v.ToBool() ? 1 : 0; }
QString TcxBooleanValueType::DefaultText(const std::byte* slot) const
{
    return Get(slot) ? QStringLiteral("True") : QStringLiteral("False");
}
void TcxBooleanValueType::LoadSlot(std::byte* slot, TdxStream& stream) const { Put(slot, ReadStreamBoolean(stream) ? 1 : 0); }
void TcxBooleanValueType::SaveSlot(const std::byte* slot, TdxStream& stream) const { WriteStreamBoolean(stream, Get(slot) != 0); }

Variant TcxFloatValueType::ToVariant(const double& v) const { return Variant(v); }
double TcxFloatValueType::FromVariant(const Variant& v) const { return v.ToDouble(); }
void TcxFloatValueType::LoadSlot(std::byte* slot, TdxStream& stream) const { Put(slot, ReadStreamExtended(stream)); }
void TcxFloatValueType::SaveSlot(const std::byte* slot, TdxStream& stream) const { WriteStreamExtended(stream, Get(slot)); }

// Currency is kept as its scaled 64-bit integer, and both directions go through
// Currency::FromScaled and its Scaled field, so no value passes through a floating-point form.
Variant TcxCurrencyValueType::ToVariant(const std::int64_t& v) const { return Variant(Currency::FromScaled(v)); }
std::int64_t TcxCurrencyValueType::FromVariant(const Variant& v) const { return v.ToCurrency().Scaled; }
void TcxCurrencyValueType::LoadSlot(std::byte* slot, TdxStream& stream) const { Put(slot, ReadStreamCurrency(stream).Scaled); }
void TcxCurrencyValueType::SaveSlot(const std::byte* slot, TdxStream& stream) const
{
    WriteStreamCurrency(stream, Currency::FromScaled(Get(slot)));
}

Variant TcxDateTimeValueType::ToVariant(const double& v) const { return Variant::FromDateTime(v); }
double TcxDateTimeValueType::FromVariant(const Variant& v) const { return v.ToDateTime(); }
// When the date value cannot be rendered through a Variant, the stored double is formatted
// directly with DateTimeToStr.
QString TcxDateTimeValueType::DefaultText(const std::byte* slot) const
{
    try {
        return SlotToVariant(slot).ToString();
    } catch (const EVariantError&) {
        return QString::fromStdString(DateTimeToStr(Get(slot)));
    }
}
void TcxDateTimeValueType::LoadSlot(std::byte* slot, TdxStream& stream) const { Put(slot, ReadStreamDateTime(stream)); }
void TcxDateTimeValueType::SaveSlot(const std::byte* slot, TdxStream& stream) const { WriteStreamDateTime(stream, Get(slot)); }

Variant TcxLargeIntValueType::ToVariant(const std::int64_t& v) const { return Variant(static_cast<long long>(v)); }
std::int64_t TcxLargeIntValueType::FromVariant(const Variant& v) const { return v.ToInt64(); }
void TcxLargeIntValueType::LoadSlot(std::byte* slot, TdxStream& stream) const { Put(slot, ReadStreamInt64(stream)); }
void TcxLargeIntValueType::SaveSlot(const std::byte* slot, TdxStream& stream) const { WriteStreamInt64(stream, Get(slot)); }

// BCD slots are ordered with BcdCompare on the resolved values instead of through CompareVariants.
int TcxFMTBcdValueType::Order(const TBcd& a, const TBcd& b) const { return BcdCompare(a, b); }
Variant TcxFMTBcdValueType::ToVariant(const TBcd& v) const { return Variant::FromBcd(v); }
TBcd TcxFMTBcdValueType::FromVariant(const Variant& v) const { return v.ToBcd(); }
QString TcxFMTBcdValueType::DefaultText(const std::byte* slot) const { return BcdToStr(Get(slot)); }

Variant TcxSQLTimeStampValueType::ToVariant(const TSQLTimeStamp& v) const
{
    // A timestamp is presented to Variant users as a date-time, while FromVariant reads it back
    // through ToSQLTimeStamp.
    return Variant::FromDateTime(SQLTimeStampToDateTime(v));
}
TSQLTimeStamp TcxSQLTimeStampValueType::FromVariant(const Variant& v) const { return v.ToSQLTimeStamp(); }
int TcxSQLTimeStampValueType::Order(const TSQLTimeStamp& a, const TSQLTimeStamp& b) const
{
    return SQLTimeStampCompare(a, b);
}

// Variant: a heap variant made on the first store.

int TcxVariantValueType::OrderSlots(const std::byte* a, const std::byte* b) const
{
    return OrderValues(ResolveSlot(a), ResolveSlot(b));
}

// The slot holds an owned heap Variant pointer, null until the first store; releasing deletes it
// and nulls the pointer.
void TcxVariantValueType::ReleaseSlot(std::byte* slot) const
{
    delete PointerIn<Variant>(slot);
    SetPointerIn<Variant>(slot, nullptr);
}

Variant TcxVariantValueType::SlotToVariant(const std::byte* slot) const { return ResolvedToVariant(ResolveSlot(slot)); }

// The first store allocates the heap Variant, and later stores assign into it, so its address
// stays fixed while the slot holds a value.
void TcxVariantValueType::VariantToSlot(std::byte* slot, const Variant& value) const
{
    if (Variant* held = PointerIn<Variant>(slot)) {
        *held = value;
        return;
    }
    SetPointerIn(slot, new Variant(value));
}

// A null pointer, meaning a slot that was never stored, orders before any held Variant; two null
// pointers give 1 - 1... that is, 0 - 0 = 0.
int TcxVariantValueType::OrderValues(const void* a, const void* b) const
{
    if (!a || !b) return int(a != nullptr) - int(b != nullptr);
    return CompareVariants(*static_cast<const Variant*>(a), *static_cast<const Variant*>(b));
}

Variant TcxVariantValueType::ResolvedToVariant(const void* value) const
{
    return value ? *static_cast<const Variant*>(value) : Variant::Null();
}

// The resolved value of a Variant slot is the heap Variant's address, which may be null.
const void* TcxVariantValueType::ResolveSlot(const std::byte* slot) const { return PointerIn<Variant>(slot); }

// Object: an owned object held by address.

TObject* TcxObjectValueType::ObjectOf(const std::byte* slot) { return PointerIn<TObject>(slot); }

// Objects are ordered only by their addresses, giving a stable but arbitrary order, and the null
// address comes first.
int TcxObjectValueType::OrderSlots(const std::byte* a, const std::byte* b) const
{
    const auto x = reinterpret_cast<std::intptr_t>(ObjectOf(a)), y = reinterpret_cast<std::intptr_t>(ObjectOf(b));
    return x < y ? -1 : (y < x ? 1 : 0);
}

void TcxObjectValueType::ReleaseSlot(std::byte* slot) const
{
    delete ObjectOf(slot);
    SetPointerIn<TObject>(slot, nullptr);
}

Variant TcxObjectValueType::SlotToVariant(const std::byte* slot) const
{
    // The held object's address travels through Variant as a 64-bit integer, and VariantToSlot
    // turns it back into a pointer.
    return Variant(static_cast<long long>(reinterpret_cast<std::intptr_t>(ObjectOf(slot))));
}

// The slot takes ownership of the object whose address is given. The previous object is deleted
// unless it is the same one, so storing the current address again does not free it.
void TcxObjectValueType::VariantToSlot(std::byte* slot, const Variant& value) const
{
    TObject* object = reinterpret_cast<TObject*>(static_cast<std::intptr_t>(value.ToInt64()));
    if (object != ObjectOf(slot)) {
        ReleaseSlot(slot);
        SetPointerIn(slot, object);
    }
}

// Resolved values of this type are the slots themselves, so ordering them is ordering the slots.
int TcxObjectValueType::OrderValues(const void* a, const void* b) const
{
    return OrderSlots(static_cast<const std::byte*>(a), static_cast<const std::byte*>(b));
}

Variant TcxObjectValueType::ResolvedToVariant(const void* value) const
{
    return SlotToVariant(static_cast<const std::byte*>(value));
}

// ---- value definitions --------------------------------------------------------------------------------------

TcxValueDef::TcxValueDef(TcxValueDefs* owner, TcxValueTypeClass valueType)
    : m_owner(owner), m_valueType(valueType), m_slotSize(valueType->SlotSize())
{
}

TcxValueDef::~TcxValueDef() = default;

// Records the object this definition is linked to and tells the owning list, through NoteChange,
// that a definition changed.
void TcxValueDef::ChangeOwningObject(TObject* object)
{
    m_link = object;
    m_owner->NoteChange();
}

// A definition takes record bytes when it is flagged stored or when the storage is not in
// stored-only mode, so turning that mode off lays out every definition.
bool TcxValueDef::IsStored() const { return m_stored || !m_owner->Storage()->StoredOnlyMode(); }

void TcxValueDef::AssignSettings(const TcxValueDef& source)
{
    ChangeStored(source.IsStored());
    ChangeTextStored(source.IsTextStored());
}

// The flag is changed inside ChangeDefLayout's callback, so the storage captures the old offset
// and size before the layout moves.
void TcxValueDef::ChangeStored(bool stored)
{
    if (m_stored == stored) return;
    m_owner->Storage()->ChangeDefLayout(*m_owner, this, [&] { m_stored = stored; });
    m_owner->NotifyDefChanged(this, false);
}

// A main definition passes the change on to its shadow in the internal list, so internal records
// gain or lose the text holder too.
void TcxValueDef::ChangeTextStored(bool textStored)
{
    if (m_textStored == textStored) return;
    m_owner->Storage()->ChangeDefLayout(*m_owner, this, [&] { m_textStored = textStored; });
    if (!m_owner->IsInternal())
        if (TcxInternalValueDef* shadow = m_owner->Storage()->InternalValueDefs().FindByLink(this))
            shadow->ChangeTextStored(textStored);
    m_owner->NotifyDefChanged(this, true);
}

// A stored definition takes one flag byte, its slot and, when text is stored, a pointer for the
// text holder. For example, an 8-byte slot with text on a 64-bit build takes 1 + 8 + 8 = 17 bytes.
// A definition that is not stored takes none and does not advance offset.
void TcxValueDef::ComputeLayout(int& offset)
{
    m_slotSize = m_valueType->SlotSize();
    m_offset = offset;
    if (IsStored()) {
        m_bufferSize = 1 + m_slotSize + (IsTextStored() ? int(sizeof(void*)) : 0);
        offset += m_bufferSize;
    } else {
        m_bufferSize = 0;
    }
}

// The flag byte at m_offset marks whether the slot holds a value. A Null releases any held
// resource, zeroes the slot and clears the flag; the text holder is left untouched.
void TcxValueDef::WriteValueToRecord(std::byte* buffer, const Variant& value) const
{
    std::byte* slot = Slot(buffer);
    if (value.IsNull()) {
        if (buffer[m_offset] != std::byte{0}) m_valueType->ReleaseSlot(slot);
        std::memset(slot, 0, std::size_t(m_slotSize));
        buffer[m_offset] = std::byte{0};
        return;
    }
    m_valueType->VariantToSlot(slot, value);  // a conversion error leaves the old value
    // The flag is set only after VariantToSlot returns, so when the conversion throws the flag
    // keeps its previous state.
    buffer[m_offset] = std::byte{1};
}

Variant TcxValueDef::ReadValueFromRecord(const std::byte* buffer) const
{
    // A missing buffer, meaning a record never written, reads as Null, just like a cleared flag.
    if (!buffer || buffer[m_offset] == std::byte{0}) return Variant::Null();
    return m_valueType->SlotToVariant(Slot(buffer));
}

// Always writes through the string slot layout whatever the definition's value type, and marks the
// slot as holding a value.
void TcxValueDef::WriteStringToRecord(std::byte* buffer, const QString& text) const
{
    TcxStringValueType::StoreText(Slot(buffer), text);
    buffer[m_offset] = std::byte{1};
}

QString TcxValueDef::ReadTextFromRecord(const std::byte* buffer) const
{
    // When a text holder exists, its text is returned even if the value flag is clear; otherwise
    // the text is derived from the stored value.
    if (HasTextHolder()) return buffer ? TcxValueType::TextOfHolder(TextHolder(buffer)) : QString();
    if (!buffer || buffer[m_offset] == std::byte{0}) return QString();
    return m_valueType->DefaultText(Slot(buffer));
}

void TcxValueDef::WriteTextToRecord(std::byte* buffer, const QString& text) const
{
    // Does nothing for definitions laid out without a text holder.
    if (HasTextHolder()) TcxValueType::StoreTextHolder(TextHolder(buffer), text);
}

void TcxValueDef::ReleaseValue(std::byte* buffer) const
{
    // A definition with no record bytes holds nothing to free; otherwise the slot is released only
    // while its flag is set, and the text holder is always released.
    if (m_bufferSize == 0) return;
    if (buffer[m_offset] != std::byte{0}) m_valueType->ReleaseSlot(Slot(buffer));
    if (HasTextHolder()) TcxValueType::ReleaseTextHolder(TextHolder(buffer));
}

// An internal definition's link is its main definition, so its owning object is the one linked to
// that main definition.
TObject* TcxInternalValueDef::OwningObject() const { return MainValueDef() ? MainValueDef()->LinkObject() : nullptr; }

TcxValueDef* TcxInternalValueDef::MainValueDef() const { return static_cast<TcxValueDef*>(m_link); }

// ---- definition lists -------------------------------------------------------------------------------------------

TcxValueDefs::TcxValueDefs(TcxDataStorage* storage) : m_storage(storage) {}

// Each definition is freed through the storage, so the buffers of its kind lose that definition's
// bytes as it goes.
TcxValueDefs::~TcxValueDefs() { FreeAllValueDefs(); }

void TcxValueDefs::NotifyDefChanged(TcxValueDef* def, bool needsResync) { m_storage->ValueDefChanged(def, needsResync); }

std::unique_ptr<TcxValueDef> TcxValueDefs::CreateValueDef(TcxValueTypeClass valueType)
{
    return std::make_unique<TcxValueDef>(this, valueType);
}

// Recomputes every definition's offset one after another from startOffset. The end offset becomes
// the record size, so the record size is the header plus the sum of the buffer sizes.
void TcxValueDefs::PrepareLayout(int startOffset)
{
    NoteChange();
    m_recordOffset = startOffset;
    int offset = startOffset;
    for (const auto& def : m_items) def->ComputeLayout(offset);
    m_recordSize = offset;
}

// The new definition is laid out at the current record end before it joins the list.
// SpliceValueDef then widens existing buffers while RecordSize still has the old value, and only
// after that is the whole list laid out again.
TcxValueDef* TcxValueDefs::AppendValueDef(TcxValueTypeClass valueType, bool stored, TObject* link, bool textStored)
{
    std::unique_ptr<TcxValueDef> def = CreateValueDef(valueType);
    def->m_link = link;
    def->m_stored = stored;
    def->m_textStored = textStored;
    int offset = m_recordSize;
    def->ComputeLayout(offset);
    m_storage->SpliceValueDef(*this, def.get());
    m_items.push_back(std::move(def));
    m_storage->LayOutRecords(*this);
    return m_items.back().get();
}

// Unknown definitions are ignored. Otherwise the storage cuts the bytes while the definition is
// still listed and its offset still valid, and only then is it removed and the rest laid out
// again.
void TcxValueDefs::FreeValueDef(TcxValueDef* def)
{
    const int index = IndexOf(def);
    if (index < 0) return;
    m_storage->CutValueDef(*this, def);
    m_items.erase(m_items.begin() + index);
    m_storage->LayOutRecords(*this);
}

// Freeing from the back keeps IndexOf cheap and means no earlier definition's offset moves before
// it is cut.
void TcxValueDefs::FreeAllValueDefs()
{
    while (!m_items.empty()) FreeValueDef(m_items.back().get());
}

int TcxValueDefs::IndexOf(const TcxValueDef* def) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == def) return int(i);
    return -1;
}

int TcxValueDefs::CountStored() const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [](const auto& d) { return d->IsStored(); }));
}

// A list is internal only when it is the storage's own internal definition list.
bool TcxValueDefs::IsInternal() const { return this == &m_storage->InternalValueDefs(); }

std::unique_ptr<TcxValueDef> TcxInternalValueDefs::CreateValueDef(TcxValueTypeClass valueType)
{
    return std::make_unique<TcxInternalValueDef>(this, valueType);
}

// Shadows are found by linear search on their link, and the first match is returned.
TcxInternalValueDef* TcxInternalValueDefs::FindByLink(const TcxValueDef* mainDef) const
{
    for (const auto& def : m_items)
        if (def->LinkObject() == mainDef) return static_cast<TcxInternalValueDef*>(def.get());
    return nullptr;
}

void TcxInternalValueDefs::FreeByLink(const TcxValueDef* mainDef)
{
    if (TcxInternalValueDef* shadow = FindByLink(mainDef)) FreeValueDef(shadow);
}

// ---- record blocks ---------------------------------------------------------------------------------------------------

std::byte* TcxRecordBlocks::Take(std::size_t size)
{
    // Sizes are rounded up to a multiple of 8, so 13 becomes 16. The first buffer taken while none
    // is live fixes the block size. A different size, or one above an eighth of a block, returns
    // nullptr and the caller falls back to calloc. Freed buffers are reused first, and a fresh
    // block starts whenever the current one cannot fit another buffer.
    size = (size + 7) & ~std::size_t(7);
    if (m_live == 0) m_size = size;
    if (size != m_size || size > kBlockBytes / 8) return nullptr;
    std::byte* buffer;
    if (!m_free.empty()) {
        buffer = m_free.back();
        m_free.pop_back();
    } else {
        if (m_blocks.empty() || m_used + size > kBlockBytes) {
            // Not zeroed here: each buffer is as it is taken, while it is about to be written.
            m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockBytes));
            m_used = 0;
        }
        buffer = m_blocks.back().get() + m_used;
        m_used += size;
    }
    std::memset(buffer, 0, size);
    ++m_live;
    // The header's first byte carries kcxRecordFromBlock, so ReleaseBuffer can tell block buffers
    // from heap buffers later.
    buffer[0] = kcxRecordFromBlock;
    return buffer;
}

void TcxRecordBlocks::Give(std::byte* buffer)
{
    // When the last live buffer comes back, all blocks are dropped at once instead of the buffer
    // being queued for reuse.
    if (--m_live == 0) {
        Clear();
        return;
    }
    m_free.push_back(buffer);
}

void TcxRecordBlocks::Clear()
{
    m_blocks.clear();
    m_free.clear();
    m_used = 0;
    m_live = 0;
}

// ---- storage ---------------------------------------------------------------------------------------------------------

TcxDataStorage::TcxDataStorage()
    : m_valueDefs(std::make_unique<TcxValueDefs>(this)), m_internalDefs(std::make_unique<TcxInternalValueDefs>(this))
{
    // Laying out both empty lists gives each record size the header size alone, before any
    // definition exists.
    LayOutRecords(*m_valueDefs);
    LayOutRecords(*m_internalDefs);
}

TcxDataStorage::~TcxDataStorage()
{
    // m_destroying suppresses the OnInternalRecordsCleared callback while internal records are
    // freed during destruction.
    m_destroying = true;
    RemoveAllRecords(false);
    m_valueDefs.reset();  // frees the shadows too
    m_internalDefs.reset();
}

void TcxDataStorage::LayOutRecords(TcxValueDefs& defs)
{
    ForgetColumns();
    defs.PrepareLayout(HeaderSize());
}

TcxValueDefs& TcxDataStorage::ValueDefsForRecord(int recordIndex)
{
    // Negative record indices address internal records and use the internal definition list.
    return recordIndex < 0 ? static_cast<TcxValueDefs&>(*m_internalDefs) : *m_valueDefs;
}

TcxRecordList& TcxDataStorage::BuffersOf(const TcxValueDefs& defs)
{
    return &defs == m_internalDefs.get() ? m_internal : m_records;
}

// Internal indices count down from -1: -1 is position 0 and -2 is position 1. An index outside
// either list throws EListError.
TcxRecordBuffer& TcxDataStorage::BufferRef(int recordIndex)
{
    if (recordIndex >= 0) {
        if (recordIndex >= RecordCount()) throw EListError("Record index out of range (" + std::to_string(recordIndex) + ")");
        return m_records[std::size_t(recordIndex)];
    }
    const std::size_t position = std::size_t(-(recordIndex + 1));
    if (position >= m_internal.size()) throw EListError("Record index out of range (" + std::to_string(recordIndex) + ")");
    return m_internal[position];
}

// Buffers are created lazily. Only main records draw from the block pool, and internal ones, or a
// size the pool refuses, come zero-filled from calloc.
std::byte* TcxDataStorage::CreateBuffer(int recordIndex)
{
    TcxRecordBuffer& buffer = BufferRef(recordIndex);
    if (!buffer) {
        const std::size_t size = std::size_t(ValueDefsForRecord(recordIndex).RecordSize());
        if (std::byte* fromBlock = recordIndex >= 0 ? m_blocks.Take(size) : nullptr) {
            buffer.reset(fromBlock);
        } else {
            void* block = std::calloc(size, 1);
            if (!block) throw std::bad_alloc();
            buffer.reset(static_cast<std::byte*>(block));
        }
    }
    return buffer.get();
}

namespace {

// Tests the block-origin bit in the header's first byte.
bool IsFromBlock(const std::byte* buffer) { return (buffer[0] & kcxRecordFromBlock) != std::byte{0}; }

}  // namespace

void TcxDataStorage::ReleaseBuffer(TcxRecordBuffer& buffer, const TcxValueDefs& defs)
{
    if (!buffer) return;
    // Every definition releases its slot resources and text holder before the bytes go back to the
    // pool or the heap.
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->ReleaseValue(buffer.get());
    if (IsFromBlock(buffer.get()))
        m_blocks.Give(buffer.release());
    else
        buffer.reset();
}

void TcxDataStorage::ReleaseAllMainBuffers()
{
    // Only definitions whose slot type holds resources or that have a text holder need visiting,
    // which skips plain scalar columns in every record.
    ForgetColumns();
    // Only the definitions whose bytes hold something to free are visited in every record.
    std::vector<const TcxValueDef*> holding;
    for (int i = 0; i < m_valueDefs->Count(); ++i) {
        const TcxValueDef* def = m_valueDefs->Items(i);
        if (def->BufferSize() && (def->ValueType()->SlotsHoldResources() || def->HasTextHolder())) holding.push_back(def);
    }
    for (TcxRecordBuffer& buffer : m_records) {
        if (!buffer) continue;
        for (const TcxValueDef* def : holding) def->ReleaseValue(buffer.get());
        // Block buffers are only detached here, because m_blocks.Clear below frees their memory
        // all at once.
        if (IsFromBlock(buffer.get()))
            (void)buffer.release();  // the blocks go at once below
        else
            buffer.reset();
    }
    m_blocks.Clear();
}

void TcxDataStorage::MoveBuffersToHeap(const TcxValueDefs& defs)
{
    // Only main buffers ever come from blocks, and the copy must be made before OpenGap or
    // CloseGap call realloc, which works only on heap memory.
    if (&defs != m_valueDefs.get() || m_blocks.Empty()) return;
    const std::size_t size = std::size_t(defs.RecordSize());
    for (TcxRecordBuffer& buffer : m_records) {
        if (!buffer || !IsFromBlock(buffer.get())) continue;
        void* block = std::malloc(size);
        if (!block) throw std::bad_alloc();
        auto* moved = static_cast<std::byte*>(block);
        std::memcpy(moved, buffer.get(), size);
        // The copy drops the block-origin bit, so ReleaseBuffer later frees it from the heap.
        moved[0] &= ~kcxRecordFromBlock;
        (void)buffer.release();
        buffer.reset(moved);
    }
    m_blocks.Clear();
}

// The id occupies the four bytes after the flag byte, and zero means unassigned, so an existing id
// is never replaced. Creating the buffer here is what makes every record keep one while ids are
// on.
void TcxDataStorage::GiveRecordId(int recordIndex)
{
    std::byte* buffer = CreateBuffer(recordIndex);
    std::int32_t id;
    std::memcpy(&id, buffer + 1, sizeof id);
    if (id != 0) return;
    id = m_nextRecordId++;
    std::memcpy(buffer + 1, &id, sizeof id);
}

int TcxDataStorage::AppendEmptyRecord()
{
    ForgetColumns();
    // A new record starts without a buffer unless ids are kept, so empty rows cost no record
    // bytes.
    m_records.emplace_back();
    const int index = RecordCount() - 1;
    if (m_keepRecordIds) GiveRecordId(index);
    return index;
}

void TcxDataStorage::InsertEmptyRecord(int index)
{
    ForgetColumns();
    if (index < 0 || index > RecordCount()) throw EListError("Record index out of range (" + std::to_string(index) + ")");
    // Records after the insertion point shift up by one, and the cached columns, indexed by
    // record, were dropped above.
    m_records.emplace(m_records.begin() + index);
    if (m_keepRecordIds) GiveRecordId(index);
}

void TcxDataStorage::RemoveRecordAt(int index)
{
    ForgetColumns();
    // A negative index only releases that internal record's buffer, and its position stays in the
    // list for reuse.
    if (index < 0) {
        ReleaseInternalRecord(index);
        return;
    }
    ReleaseBuffer(BufferRef(index), *m_valueDefs);
    m_records.erase(m_records.begin() + index);
    // The id counter restarts at 1 only when the last main record is gone.
    if (m_records.empty()) m_nextRecordId = 1;
}

void TcxDataStorage::RemoveAllRecords(bool keepInternal)
{
    ForgetColumns();
    // With keepInternal set, internal records and their values survive.
    if (!keepInternal) FreeInternalRecords();
    ReleaseAllMainBuffers();
    m_records.clear();
    m_nextRecordId = 1;
}

void TcxDataStorage::ResizeRecordCount(int count)
{
    // Negative counts act as zero; growing appends empty records and shrinking removes from the
    // end.
    count = std::max(count, 0);
    if (count > RecordCount()) {
        while (RecordCount() < count) AppendEmptyRecord();
    } else {
        while (RecordCount() > count) RemoveRecordAt(RecordCount() - 1);
    }
}

// Takes the first internal position whose buffer exists and has bit 1 of the header byte clear,
// appending a position when none qualifies. The buffer there is released and recreated zero-filled
// with bit 1 set, which marks it in use. For example, with positions 0 and 1 in use and position 2
// released, the result is -3.
int TcxDataStorage::AcquireInternalRecord()
{
    std::size_t position = 0;
    while (position < m_internal.size() && m_internal[position]
           && (std::to_integer<int>(m_internal[position].get()[0]) & 1))
        ++position;
    if (position == m_internal.size()) m_internal.emplace_back();
    const int index = -int(position) - 1;
    ReleaseBuffer(m_internal[position], *m_internalDefs);
    CreateBuffer(index)[0] |= std::byte{1};
    return index;
}

void TcxDataStorage::ReleaseInternalRecord(int index)
{
    if (index >= 0) return;
    // Releasing drops the buffer itself, so AcquireInternalRecord finds that position free again.
    ReleaseBuffer(BufferRef(index), *m_internalDefs);
}

void TcxDataStorage::FreeInternalRecords()
{
    for (TcxRecordBuffer& buffer : m_internal) ReleaseBuffer(buffer, *m_internalDefs);
    m_internal.clear();
    // Listeners hear that internal records were cleared, except during destruction.
    if (!m_destroying && OnInternalRecordsCleared) OnInternalRecordsCleared(this);
}

TcxValueDef* TcxDataStorage::DefForRecord(int recordIndex, TcxValueDef* def) const
{
    // Main records, and internal definitions used directly, read the definition itself. A main
    // definition used with an internal record is mapped to its shadow. Either way nullptr comes
    // back when the chosen definition has no record bytes.
    if (recordIndex >= 0 || def->Owner() == m_internalDefs.get()) return def->BufferSize() ? def : nullptr;
    TcxValueDef* shadow = m_internalDefs->FindByLink(def);
    return shadow && shadow->BufferSize() ? shadow : nullptr;
}

void TcxDataStorage::StoreValueAt(int recordIndex, TcxValueDef* def, const Variant& value)
{
    // Only main records are cached in columns, so only writes to them drop the cache.
    if (recordIndex >= 0) ForgetColumns();
    if (TcxValueDef* d = DefForRecord(recordIndex, def)) d->WriteValueToRecord(CreateBuffer(recordIndex), value);
}

// A missing buffer reaches ReadValueFromRecord as null and reads as Null, without creating a
// buffer.
Variant TcxDataStorage::StoredValue(int recordIndex, TcxValueDef* def) const
{
    const TcxValueDef* d = DefForRecord(recordIndex, def);
    const std::byte* buffer = const_cast<TcxDataStorage*>(this)->BufferRef(recordIndex).get();
    return d ? d->ReadValueFromRecord(buffer) : Variant::Null();
}

void TcxDataStorage::StoreDisplayText(int recordIndex, TcxValueDef* def, const QString& text)
{
    TcxValueDef* d = DefForRecord(recordIndex, def);
    // Text is written only where the definition has a text holder; otherwise the call changes
    // nothing.
    if (d && d->HasTextHolder()) d->WriteTextToRecord(CreateBuffer(recordIndex), text);
}

QString TcxDataStorage::StoredDisplayText(int recordIndex, TcxValueDef* def) const
{
    const TcxValueDef* d = DefForRecord(recordIndex, def);
    const std::byte* buffer = const_cast<TcxDataStorage*>(this)->BufferRef(recordIndex).get();
    return d ? d->ReadTextFromRecord(buffer) : QString();
}

// Returns the cached column of a main definition with record bytes, building it through
// TakeOutColumns on first use, which appends it last.
const TcxStoredColumn* TcxDataStorage::StoredColumn(const TcxValueDef* def) const
{
    if (def->Owner() != m_valueDefs.get() || def->BufferSize() == 0) return nullptr;
    for (const auto& [owner, column] : m_columns)
        if (owner == def) return column.get();
    TakeOutColumns({def});
    return m_columns.back().second.get();
}

void TcxDataStorage::ForgetColumn(const TcxValueDef* def) const
{
    std::erase_if(m_columns, [def](const auto& c) { return c.first == def; });
}

// Builds one columnar copy per requested main definition that has bytes and is not cached yet: a
// flag per record and the slot bytes packed at record index times slot size. Records without a
// buffer, or with a clear value flag, leave zeros.
void TcxDataStorage::TakeOutColumns(const std::vector<const TcxValueDef*>& defs) const
{
    std::vector<std::pair<const TcxValueDef*, TcxStoredColumn*>> missing;
    for (const TcxValueDef* def : defs) {
        if (def->Owner() != m_valueDefs.get() || def->BufferSize() == 0) continue;
        const bool known = std::any_of(m_columns.begin(), m_columns.end(), [def](const auto& c) { return c.first == def; })
                           || std::any_of(missing.begin(), missing.end(), [def](const auto& c) { return c.first == def; });
        if (known) continue;
        auto column = std::make_unique<TcxStoredColumn>();
        column->SlotSize = def->SlotSize();
        column->HasValue.assign(m_records.size(), 0);
        column->Slots.assign(m_records.size() * std::size_t(def->SlotSize()), std::byte{0});
        missing.emplace_back(def, column.get());
        m_columns.emplace_back(def, std::move(column));
    }
    if (missing.empty()) return;
    // The sweep waits on the records' memory: each record is asked for a few ahead of its turn,
    // and the slots of the common sizes are copied by single moves instead of a call each.
    for (std::size_t r = 0; r < m_records.size(); ++r) {
        // Prefetching the record eight ahead overlaps memory loads with the copying of the current
        // record.
        if (r + 8 < m_records.size()) __builtin_prefetch(m_records[r + 8].get());
        const std::byte* buffer = m_records[r].get();
        if (!buffer) continue;
        for (const auto& [def, column] : missing) {
            if (buffer[def->Offset()] == std::byte{0}) continue;
            column->HasValue[r] = 1;
            std::byte* to = column->Slots.data() + r * std::size_t(column->SlotSize);
            switch (column->SlotSize) {
            case 4: std::memcpy(to, def->Slot(buffer), 4); break;
            case 8: std::memcpy(to, def->Slot(buffer), 8); break;
            default: std::memcpy(to, def->Slot(buffer), std::size_t(column->SlotSize)); break;
            }
        }
    }
}

// Returns true when the value is Null: no usable definition, no buffer or a clear flag. Otherwise
// it sets value to the type's resolved form, which can be given to OrderValues, and returns false.
bool TcxDataStorage::ValueForCompare(int recordIndex, TcxValueDef* def, const void*& value) const
{
    const TcxValueDef* d = DefForRecord(recordIndex, def);
    const std::byte* buffer = const_cast<TcxDataStorage*>(this)->BufferRef(recordIndex).get();
    if (!d || !buffer || buffer[d->Offset()] == std::byte{0}) return true;
    value = d->ValueType()->ResolveSlot(d->Slot(buffer));
    return false;
}

std::int32_t TcxDataStorage::RecordIdOf(int recordIndex)
{
    // Ids exist only while ids are kept; otherwise 0 is returned. Reading creates the record's
    // buffer if it is missing.
    if (!m_keepRecordIds) return 0;
    std::int32_t id;
    std::memcpy(&id, CreateBuffer(recordIndex) + 1, sizeof id);
    return id;
}

void TcxDataStorage::AssignRecordId(int recordIndex, std::int32_t id)
{
    // Writes the id straight into the header, and nothing happens while ids are off.
    if (m_keepRecordIds) std::memcpy(CreateBuffer(recordIndex) + 1, &id, sizeof id);
}

void TcxDataStorage::LoadRecord(int recordIndex, TcxValueDefReader& reader)
{
    if (recordIndex >= 0) ForgetColumns();
    // The buffer is created before reading, so every loaded record gets one even if every value
    // read is Null.
    std::byte* buffer = CreateBuffer(recordIndex);
    reader.ReadRecord(ValueDefsForRecord(recordIndex), buffer);
}

void TcxValueDefReader::ReadRecord(TcxValueDefs& defs, std::byte* buffer)
{
    for (int i = 0; i < defs.Count(); ++i) {
        TcxValueDef* def = defs.Items(i);
        // Definitions without record bytes, and those the reader's IsInternalValueDef picks out,
        // are skipped; the text is read only where a holder exists.
        if (!def->BufferSize() || IsInternalValueDef(def)) continue;
        def->WriteValueToRecord(buffer, ReadValue(def));
        if (def->HasTextHolder()) def->WriteTextToRecord(buffer, ReadDisplayText(def));
    }
}

void TcxDataStorage::ForEachValueDefOfRecord(int recordIndex, const std::function<void(TcxValueDef*)>& callback)
{
    TcxValueDefs& defs = ValueDefsForRecord(recordIndex);
    for (int i = 0; i < defs.Count(); ++i) callback(defs.Items(i));
}

void TcxDataStorage::ChangeStoredOnlyMode(bool value)
{
    if (m_storedOnly == value) return;
    // All main buffers are dropped because the layout is about to change. The main records lose
    // their values, and when ids are kept each one gets a new id from the running counter.
    ReleaseAllMainBuffers();
    m_storedOnly = value;
    LayOutRecords(*m_valueDefs);
    if (m_keepRecordIds)
        for (int i = 0; i < RecordCount(); ++i) GiveRecordId(i);
}

void TcxDataStorage::ChangeKeepsRecordIds(bool value)
{
    if (m_keepRecordIds == value) return;
    // The header size is captured before the flag changes, so internal records can be moved from
    // the old header to the new one.
    const int oldHeader = HeaderSize();
    // Main records lose their buffers and ids, while internal records are rebuilt below with their
    // values kept.
    ReleaseAllMainBuffers();
    m_keepRecordIds = value;
    LayOutRecords(*m_valueDefs);
    LayOutRecords(*m_internalDefs);
    ChangeHeaderOfInternalRecords(oldHeader, HeaderSize());
}

// Internal records in use keep their values when the header grows or shrinks.
void TcxDataStorage::ChangeHeaderOfInternalRecords(int oldHeader, int newHeader)
{
    // The internal list is already laid out with the new header, so newSize minus newHeader is the
    // unchanged body length. Only the flag byte is carried across; the rest of the header starts
    // at zero.
    const std::size_t newSize = std::size_t(m_internalDefs->RecordSize());
    const std::size_t body = newSize - std::size_t(newHeader);
    for (TcxRecordBuffer& buffer : m_internal) {
        if (!buffer) continue;
        void* block = std::calloc(newSize, 1);
        if (!block) throw std::bad_alloc();
        auto* fresh = static_cast<std::byte*>(block);
        fresh[0] = buffer.get()[0];
        std::memcpy(fresh + newHeader, buffer.get() + oldHeader, body);
        buffer.reset(fresh);
    }
}

namespace {

// Opens a gap of `size` zero bytes at `offset` in a buffer of `oldSize` bytes.
void OpenGap(TcxRecordBuffer& buffer, std::size_t oldSize, std::size_t offset, std::size_t size)
{
    // Grows the buffer to oldSize + size, moves the tail from offset right by size and zeroes the
    // opened bytes. For example, a 10-byte buffer with a gap of 4 at 6 becomes 14 bytes with bytes
    // 6 to 9 zero.
    void* block = std::realloc(buffer.get(), oldSize + size);
    if (!block) throw std::bad_alloc();
    (void)buffer.release();
    buffer.reset(static_cast<std::byte*>(block));
    std::byte* p = buffer.get();
    std::memmove(p + offset + size, p + offset, oldSize - offset);
    std::memset(p + offset, 0, size);
}

// Closes `size` bytes at `offset` in a buffer of `oldSize` bytes.
void CloseGap(TcxRecordBuffer& buffer, std::size_t oldSize, std::size_t offset, std::size_t size)
{
    // The tail moves left first, then the buffer shrinks to at least one byte. If realloc fails,
    // the larger buffer is kept, which still holds the right bytes.
    std::byte* p = buffer.get();
    std::memmove(p + offset, p + offset + size, oldSize - offset - size);
    if (void* block = std::realloc(p, std::max<std::size_t>(oldSize - size, 1))) {
        (void)buffer.release();
        buffer.reset(static_cast<std::byte*>(block));
    }
}

}  // namespace

// The definition's layout is already computed: every existing buffer of its kind gets its bytes,
// zero (so the column reads Null everywhere).
void TcxDataStorage::SpliceValueDef(TcxValueDefs& defs, TcxValueDef* def)
{
    ForgetColumns();
    // A main definition gets a stored shadow in the internal list. That append splices the
    // internal buffers in turn, and it stops there because that list is internal.
    if (!defs.IsInternal())
        m_internalDefs->AppendValueDef(def->ValueType(), true, def, def->m_textStored);
    if (!def->BufferSize()) return;
    MoveBuffersToHeap(defs);
    // RecordSize still excludes the new definition, whose offset is the old record end, so each
    // gap is appended at the end of its buffer.
    const std::size_t oldSize = std::size_t(defs.RecordSize());
    for (TcxRecordBuffer& buffer : BuffersOf(defs))
        if (buffer) OpenGap(buffer, oldSize, std::size_t(def->Offset()), std::size_t(def->BufferSize()));
}

void TcxDataStorage::CutValueDef(TcxValueDefs& defs, TcxValueDef* def)
{
    ForgetColumns();
    if (!defs.IsInternal()) m_internalDefs->FreeByLink(def);
    if (!def->BufferSize()) return;
    // A main record without stored columns goes whole unless it keeps an identifier: the
    // identifier is the record's for its life. An internal record keeps its header, so its in-use
    // bit keeps the record owned.
    MoveBuffersToHeap(defs);
    // Equal to 1 means the definition being cut is the last one with bytes, so a main record
    // without ids would hold only its header and is dropped whole.
    const bool releaseWhole = !defs.IsInternal() && !m_keepRecordIds && defs.CountStored() == 1;
    const std::size_t oldSize = std::size_t(defs.RecordSize());
    for (TcxRecordBuffer& buffer : BuffersOf(defs)) {
        if (!buffer) continue;
        // The definition's resources are released while its offset still locates them in each
        // buffer.
        def->ReleaseValue(buffer.get());
        if (releaseWhole)
            buffer.reset();
        else
            CloseGap(buffer, oldSize, std::size_t(def->Offset()), std::size_t(def->BufferSize()));
    }
}

// The old offset and size are captured before change runs, and nothing moves when the definition
// is unlisted or its laid-out size stays the same.
void TcxDataStorage::ChangeDefLayout(TcxValueDefs& defs, TcxValueDef* def, const std::function<void()>& change)
{
    ForgetColumns();
    const int oldBufferSize = def->BufferSize(), oldOffset = def->Offset();
    change();
    if (defs.IndexOf(def) < 0 || def->LaidOutSize() == oldBufferSize) return;
    MoveBuffersToHeap(defs);
    // The column's bytes leave every record by the old layout and come back, zero, by the new
    // one: its values read Null afterwards, the other columns keep theirs.
    std::size_t size = std::size_t(defs.RecordSize());
    if (oldBufferSize)
        for (TcxRecordBuffer& buffer : BuffersOf(defs)) {
            if (!buffer) continue;
            def->ReleaseValue(buffer.get());
            CloseGap(buffer, size, std::size_t(oldOffset), std::size_t(oldBufferSize));
        }
    // After the old bytes are closed, size is the record length without this definition, which is
    // the base that the gaps opened below start from.
    size -= std::size_t(oldBufferSize);
    // Laying out again gives the definition its new offset and size, and later definitions shift
    // to match.
    LayOutRecords(defs);
    if (def->BufferSize())
        for (TcxRecordBuffer& buffer : BuffersOf(defs))
            if (buffer) OpenGap(buffer, size, std::size_t(def->Offset()), std::size_t(def->BufferSize()));
}

// ---- lookup list -------------------------------------------------------------------------------------------------------

bool TcxLookupList::LocateKey(const Variant& key, int& index) const
{
    // Binary search over items kept sorted by CompareVariants on their keys. On a miss, index is
    // the insertion point. For example, searching 4 among 1, 3, 5 ends with low = 2, between 3 and
    // 5.
    int low = 0, high = Count() - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int c = CompareVariants(m_items[std::size_t(middle)].Key, key);
        if (c == 0) {
            index = middle;
            return true;
        }
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    index = low;
    return false;
}

void TcxLookupList::InsertItem(int index, const Variant& key, const QString& text)
{
    // Index may equal Count to append, and anything outside 0 to Count throws EListError.
    if (index < 0 || index > Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    m_items.insert(m_items.begin() + index, TcxLookupListItem{key, text});
}

// ---- registry ----------------------------------------------------------------------------------------------------------

void TcxValueTypeClassList::RegisterValueType(TcxValueTypeClass valueType)
{
    // Registering the same type twice keeps a single entry.
    if (std::find(m_items.begin(), m_items.end(), valueType) == m_items.end()) m_items.push_back(valueType);
}

void TcxValueTypeClassList::UnregisterValueType(TcxValueTypeClass valueType) { std::erase(m_items, valueType); }

// Returns the first registered type whose TypeCaption equals caption exactly, or nullptr.
TcxValueTypeClass TcxValueTypeClassList::ItemByCaption(const QString& caption) const
{
    for (TcxValueTypeClass c : m_items)
        if (c->TypeCaption() == caption) return c;
    return nullptr;
}

namespace {

// The registry is created on first use by cxValueTypeClassList and destroyed by the unit's
// finalization.
std::unique_ptr<TcxValueTypeClassList>& Registry()
{
    static std::unique_ptr<TcxValueTypeClassList> registry;
    return registry;
}

const std::vector<TcxValueTypeClass>& StandardValueTypes()
{
    // The standard types are registered in this order and unregistered in reverse.
    static const std::vector<TcxValueTypeClass> types{
        TcxStringValueType::Instance(),   TcxWideStringValueType::Instance(), TcxSmallintValueType::Instance(),
        TcxIntegerValueType::Instance(),  TcxWordValueType::Instance(),       TcxBooleanValueType::Instance(),
        TcxFloatValueType::Instance(),    TcxCurrencyValueType::Instance(),   TcxDateTimeValueType::Instance(),
        TcxLargeIntValueType::Instance(), TcxFMTBcdValueType::Instance(),     TcxSQLTimeStampValueType::Instance(),
        TcxVariantValueType::Instance(),  TcxObjectValueType::Instance()};
    return types;
}

}  // namespace

TcxValueTypeClassList& cxValueTypeClassList()
{
    auto& registry = Registry();
    if (!registry) registry = std::make_unique<TcxValueTypeClassList>();
    return *registry;
}

platform::TUnitInitialization cxDataStorageUnit()
{
    // Initialization registers every standard type; finalization unregisters them in reverse order
    // and then destroys the registry, so a later call to cxValueTypeClassList creates an empty
    // one.
    return {"cxDataStorage",
            [] {
                for (TcxValueTypeClass c : StandardValueTypes()) cxValueTypeClassList().RegisterValueType(c);
            },
            [] {
                const auto& types = StandardValueTypes();
                for (auto it = types.rbegin(); it != types.rend(); ++it) cxValueTypeClassList().UnregisterValueType(*it);
                Registry().reset();
            }};
}

}  // namespace cx
