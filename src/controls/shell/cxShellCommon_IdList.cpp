/*
 * Reads, builds, cuts and joins item identifier lists that are held as flat byte runs, and packs
 * several lists into one block for drag-and-drop and the clipboard. FromBytes and FromItem are the
 * checked ways in: they walk or write the [count][kind][flags][name] items and refuse anything
 * malformed. The cutting routines below therefore do not check kinds or names again. They find
 * item boundaries with ItemOffsets, copy a byte slice and end it with a fresh two-byte terminator.
 * EncodeIdLists and DecodeIdLists wrap lists in 32-bit lengths, and decoding passes each list
 * through FromBytes again.
 */
#include "controls/shell/cxShellCommon_IdList.h"

#include <QMimeData>
#include <QtEndian>

#include <limits>

namespace cx {

namespace {

constexpr int kCountSize = 2;
// The 16-bit count is followed by one kind byte and one flags byte, so an item's name always
// starts at its byte 4.
constexpr int kHeaderSize = kCountSize + 2;  // count, kind, flags
// An item's count is 16 bits, so an item holds at most 65535 bytes including its header, which
// leaves at most 65531 for the name.
constexpr int kMaxItemSize = std::numeric_limits<std::uint16_t>::max();

// Reads the little-endian count at offset; the caller must already know that two bytes are there.
int ItemSizeAt(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + offset);
}

bool IsKnownKind(std::uint8_t kind)
{
    // Only the values FileSystem through Mount pass (1 to 3 in the enum); any other kind byte
    // makes FromBytes and FromItem refuse the list.
    return kind >= std::uint8_t(TcxShellItemKind::FileSystem) && kind <= std::uint8_t(TcxShellItemKind::Mount);
}

// A name that an item of the kind may carry.
bool IsValidName(TcxShellItemKind kind, QByteArrayView name)
{
    if (name.isEmpty() || !name.isValidUtf8()) return false;
    // "a/b" and ".." are refused only as FileSystem names; a Virtual or Mount name may hold "/"
    // and only may not hold a zero byte.
    if (kind == TcxShellItemKind::FileSystem)
        return name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
    return !name.contains('\0');
}

// The item of `bytes` that starts at `offset` (which must not be the terminator).
TcxShellItemData ItemAt(const QByteArray& bytes, int offset)
{
    const int size = ItemSizeAt(bytes, offset);
    const char* p = bytes.constData() + offset;
    // Kind and flags come from bytes 2 and 3, and the remaining size - 4 bytes are decoded as the
    // name: a 10-byte item gives a 6-byte name.
    return {TcxShellItemKind(std::uint8_t(p[2])), std::uint8_t(p[3]),
            QString::fromUtf8(p + kHeaderSize, size - kHeaderSize)};
}

// Offsets of each item; the terminator's offset is the list's byte size.
std::vector<int> ItemOffsets(const QByteArray& bytes)
{
    std::vector<int> offsets;
    // Stops at the zero count; for a nil list the bound fails at once and no offset is returned.
    for (int offset = 0; offset + kCountSize <= bytes.size();) {
        const int size = ItemSizeAt(bytes, offset);
        if (size == 0) break;
        offsets.push_back(offset);
        offset += size;
    }
    return offsets;
}

QByteArray Terminated(QByteArrayView items)
{
    QByteArray bytes;
    bytes.reserve(items.size() + kCountSize);
    bytes.append(items);
    bytes.append(kCountSize, '\0');
    return bytes;
}

void AppendLittleEndian32(QByteArray& out, std::uint32_t value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    out.append(buffer, 4);
}

}  // namespace

TItemIDList TItemIDList::FromBytes(QByteArrayView bytes)
{
    int offset = 0;
    for (;;) {
        if (offset + kCountSize > bytes.size()) return {};
        // Example: bytes 07 00 01 01 'a' 'b' 'c' 00 00 give count 7, kind 1, flags 1 and name
        // "abc"; offset then becomes 7, the count there is 0, and 7 + 2 equals the size of 9.
        const int size = qFromLittleEndian<std::uint16_t>(bytes.data() + offset);
        if (size == 0) break;
        // An item needs its 4-byte header plus at least one name byte, so counts 1 to 4 are
        // refused, and a count may not run past the data.
        if (size < kHeaderSize + 1 || offset + size > bytes.size()) return {};
        const auto kind = std::uint8_t(bytes[offset + 2]);
        if (!IsKnownKind(kind)) return {};
        if (!IsValidName(TcxShellItemKind(kind), bytes.sliced(offset + kHeaderSize, size - kHeaderSize))) return {};
        offset += size;
    }
    // The terminator must be the last two bytes; anything after it makes the result nil.
    if (offset + kCountSize != bytes.size()) return {};
    return TItemIDList(bytes.toByteArray());
}

TItemIDList TItemIDList::FromItem(const TcxShellItemData& item)
{
    const QByteArray name = item.Name.toUtf8();
    const int size = kHeaderSize + int(name.size());
    if (!IsValidName(item.Kind, name) || !IsKnownKind(std::uint8_t(item.Kind)) || size > kMaxItemSize) return {};
    // The buffer is zero-filled, so its last two bytes already form the terminator.
    QByteArray bytes(size + kCountSize, '\0');
    qToLittleEndian(std::uint16_t(size), bytes.data());
    bytes[2] = char(item.Kind);
    bytes[3] = char(item.Flags);
    std::copy(name.begin(), name.end(), bytes.begin() + kHeaderSize);
    return TItemIDList(std::move(bytes));
}

std::vector<TcxShellItemData> PidlItems(const TItemIDList& pidl)
{
    std::vector<TcxShellItemData> items;
    for (int offset : ItemOffsets(pidl.Bytes())) items.push_back(ItemAt(pidl.Bytes(), offset));
    return items;
}

std::optional<TcxShellItemData> PidlFirstItemData(const TItemIDList& pidl)
{
    if (pidl.IsNil() || pidl.IsEmpty()) return std::nullopt;
    return ItemAt(pidl.Bytes(), 0);
}

std::optional<TcxShellItemData> PidlLastItemData(const TItemIDList& pidl)
{
    const std::vector<int> offsets = ItemOffsets(pidl.Bytes());
    if (offsets.empty()) return std::nullopt;
    return ItemAt(pidl.Bytes(), offsets.back());
}

QByteArrayView PidlFirstItemNameBytes(const TItemIDList& pidl)
{
    if (pidl.IsNil() || pidl.IsEmpty()) return {};
    const QByteArray& bytes = pidl.Bytes();
    // Gives the first item's name even when the list holds more items; the view points into pidl's
    // bytes and is usable only while they live unchanged.
    return QByteArrayView(bytes.constData() + kHeaderSize, ItemSizeAt(bytes, 0) - kHeaderSize);
}

int PidlByteSize(const TItemIDList& pidl)
{
    // Only the terminator is subtracted: a one-item list with count 7 has 9 bytes and answers 7,
    // and the empty list answers 0.
    return pidl.IsNil() ? 0 : int(pidl.Bytes().size()) - kCountSize;
}

int PidlDepth(const TItemIDList& pidl)
{
    const int depth = int(ItemOffsets(pidl.Bytes()).size());
    // Every item is walked even beyond the limit; any count above kMaxPidlDepth is reported as -1.
    return depth > kMaxPidlDepth ? -1 : depth;
}

TItemIDList PidlFirstItem(const TItemIDList& pidl)
{
    if (pidl.IsNil() || pidl.IsEmpty()) return {};
    // The first item's own count gives the slice (the first 7 bytes of the example list), and then
    // a new terminator is added.
    return TItemIDList(Terminated(QByteArrayView(pidl.Bytes()).first(ItemSizeAt(pidl.Bytes(), 0))));
}

TItemIDList PidlLastItem(const TItemIDList& pidl)
{
    const std::vector<int> offsets = ItemOffsets(pidl.Bytes());
    if (offsets.empty()) return {};
    // The slice runs from the last item's offset to the end of the items, so its length equals the
    // last item's count.
    return TItemIDList(Terminated(QByteArrayView(pidl.Bytes()).sliced(offsets.back(), PidlByteSize(pidl) - offsets.back())));
}

TItemIDList PidlParent(const TItemIDList& pidl)
{
    if (pidl.IsNil()) return {};
    const std::vector<int> offsets = ItemOffsets(pidl.Bytes());
    // Keeps the bytes before the last item's offset; with no items the slice is empty and the
    // result is the empty list.
    return TItemIDList(Terminated(QByteArrayView(pidl.Bytes()).first(offsets.empty() ? 0 : offsets.back())));
}

TItemIDList PidlWithoutFirst(const TItemIDList& pidl, int count)
{
    if (pidl.IsNil()) return {};
    const std::vector<int> offsets = ItemOffsets(pidl.Bytes());
    if (count <= 0) return pidl;
    if (count >= int(offsets.size())) return NewEmptyPidl();
    // The slice from the kept item's offset already ends with the list's terminator, so none is
    // added.
    return TItemIDList(QByteArray(pidl.Bytes()).sliced(offsets[std::size_t(count)]));
}

TItemIDList NewEmptyPidl() { return TItemIDList(QByteArray(kCountSize, '\0')); }

TItemIDList JoinPidls(const TItemIDList& a, const TItemIDList& b)
{
    if (a.IsNil()) return b;
    // A nil or empty b adds nothing; after that check, an empty a adds nothing either, so b is
    // returned as it is.
    if (b.IsNil() || b.IsEmpty()) return a;
    if (a.IsEmpty()) return b;
    QByteArray bytes;
    bytes.reserve(a.Bytes().size() + b.Bytes().size() - kCountSize);
    // a's terminator is dropped so that b's items follow a's directly and b's terminator ends the
    // result.
    bytes.append(a.Bytes().constData(), a.Bytes().size() - kCountSize);
    bytes.append(b.Bytes());
    return TItemIDList(std::move(bytes));
}

bool SamePidl(const TItemIDList& a, const TItemIDList& b) { return a == b; }

bool PidlStartsWith(const TItemIDList& a, const TItemIDList& b)
{
    // An empty a gives a zero-length prefix, which every non-nil b starts with.
    if (a.IsNil() || b.IsNil()) return false;
    // Every item begins with its byte count, so a prefix made of a's whole items ends where an
    // item of b ends.
    return b.Bytes().startsWith(QByteArrayView(a.Bytes()).first(PidlByteSize(a)));
}

QByteArray EncodeIdLists(const std::vector<TItemIDList>& lists)
{
    QByteArray block;
    // Each list is written with its terminator: a one-item list with count 7 adds a 4-byte length
    // plus 9 bytes.
    AppendLittleEndian32(block, std::uint32_t(lists.size()));
    for (const TItemIDList& list : lists) {
        AppendLittleEndian32(block, std::uint32_t(list.Bytes().size()));
        block.append(list.Bytes());
    }
    return block;
}

std::optional<std::vector<TItemIDList>> DecodeIdLists(QByteArrayView block)
{
    // Reads four bytes at offset and advances past them; a tail shorter than four bytes yields
    // nullopt and leaves offset where it was.
    const auto read32 = [&](qsizetype& offset) -> std::optional<std::uint32_t> {
        if (block.size() - offset < 4) return std::nullopt;
        const auto value = qFromLittleEndian<std::uint32_t>(block.data() + offset);
        offset += 4;
        return value;
    };
    qsizetype offset = 0;
    const std::optional<std::uint32_t> count = read32(offset);
    // Each list takes at least its length and a terminator, which bounds a count the data can hold.
    if (!count || *count > std::uint64_t(block.size() - offset) / (4 + kCountSize)) return std::nullopt;
    std::vector<TItemIDList> lists;
    lists.reserve(*count);
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::optional<std::uint32_t> length = read32(offset);
        if (!length || *length > std::uint64_t(block.size() - offset)) return std::nullopt;
        // Each list is checked again by FromBytes, which also gives the list its own copy of the
        // slice.
        TItemIDList list = TItemIDList::FromBytes(block.sliced(offset, *length));
        if (list.IsNil()) return std::nullopt;
        lists.push_back(std::move(list));
        offset += *length;
    }
    // Bytes left over after the last list make the whole block malformed.
    if (offset != block.size()) return std::nullopt;
    return lists;
}

std::optional<std::vector<TItemIDList>> IdListsFromMimeData(const QMimeData& data)
{
    const QString type = QString::fromLatin1(cxShellIdListMimeType);
    if (!data.hasFormat(type)) return std::nullopt;
    return DecodeIdLists(data.data(type));
}

}  // namespace cx
