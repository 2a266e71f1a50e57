// Item identifier lists of the shell namespace. A list is a run of items, each a 16-bit
// little-endian byte count (counting itself) followed by the item's payload, ended by a 16-bit
// zero. The empty list (only the terminator) names the desktop; an absolute list starts there, a
// relative one at its parent folder. A payload is [kind][flags][name in UTF-8].
//
// A TItemIDList is a value: copies are cheap (shared bytes) and it frees itself, so no routine
// hands out memory that a caller must release. A default-made list is nil (no bytes at all),
// which differs from the empty list.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QMimeData;

namespace cx {

enum class TcxShellItemKind : std::uint8_t {
    FileSystem = 1,  // an entry of a folder on disk; the name is its file name
    Virtual = 2,     // one of the desktop's own folders; the name is its key
    Mount = 3,       // a mounted volume under the computer folder; the name is its root path
};

// Item flags, fixed when the identifier is made.
constexpr std::uint8_t cxShellItemFolder = 0x01;

// The payload of one item.
struct TcxShellItemData {
    TcxShellItemKind Kind = TcxShellItemKind::FileSystem;
    std::uint8_t Flags = 0;
    QString Name;
    friend bool operator==(const TcxShellItemData&, const TcxShellItemData&) = default;
};

class TItemIDList {
public:
    TItemIDList() = default;  // nil

    // The list held by the bytes, terminator included; nil when they are no well-formed list of
    // known items (counts running past the end, bytes after the terminator, unknown kinds,
    // names that are empty, not UTF-8, or a file name that is "." or ".." or holds "/").
    static TItemIDList FromBytes(QByteArrayView bytes);
    // A one-item list; nil when the name cannot be stored (empty, or longer than an item holds).
    static TItemIDList FromItem(const TcxShellItemData& item);

    bool IsNil() const { return m_bytes.isEmpty(); }
    bool IsEmpty() const { return m_bytes.size() == 2; }  // the desktop
    // The bytes, terminator included; empty for nil.
    const QByteArray& Bytes() const { return m_bytes; }

    // Byte-wise equality (SamePidl).
    friend bool operator==(const TItemIDList& a, const TItemIDList& b) { return a.m_bytes == b.m_bytes; }

private:
    explicit TItemIDList(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    // The routines below that cut or join lists of well-formed items, so need no second check.
    friend TItemIDList JoinPidls(const TItemIDList& a, const TItemIDList& b);
    friend TItemIDList PidlParent(const TItemIDList& pidl);
    friend TItemIDList PidlWithoutFirst(const TItemIDList& pidl, int count);
    friend TItemIDList PidlFirstItem(const TItemIDList& pidl);
    friend TItemIDList PidlLastItem(const TItemIDList& pidl);
    friend TItemIDList NewEmptyPidl();
    QByteArray m_bytes;
};

// ---- routines (nil and empty lists give the answers named; none throws) --------------------

// The payload of each item, in order.
std::vector<TcxShellItemData> PidlItems(const TItemIDList& pidl);
// The payload of the first or last item; nullopt for nil or empty.
std::optional<TcxShellItemData> PidlFirstItemData(const TItemIDList& pidl);
std::optional<TcxShellItemData> PidlLastItemData(const TItemIDList& pidl);
// The name bytes (UTF-8) of a one-item list's item, for comparing without decoding.
QByteArrayView PidlFirstItemNameBytes(const TItemIDList& pidl);

// Sum of the item byte counts, terminator excluded; 0 for nil or empty.
int PidlByteSize(const TItemIDList& pidl);
// Number of items; 0 for nil; -1 beyond kMaxPidlDepth items.
constexpr int kMaxPidlDepth = 260;
int PidlDepth(const TItemIDList& pidl);
// One-item lists of the first and of the last item; nil for nil or empty.
TItemIDList PidlFirstItem(const TItemIDList& pidl);
TItemIDList PidlLastItem(const TItemIDList& pidl);
// The list without its last item: the empty list for a one-item or empty list; nil for nil.
TItemIDList PidlParent(const TItemIDList& pidl);
// The list without its first `count` items (the empty list when it has no more); nil for nil.
TItemIDList PidlWithoutFirst(const TItemIDList& pidl, int count);
TItemIDList NewEmptyPidl();
// a followed by b; nil when both are nil; the other one when one is nil.
TItemIDList JoinPidls(const TItemIDList& a, const TItemIDList& b);
// True for two nils or equal bytes; false when exactly one is nil.
bool SamePidl(const TItemIDList& a, const TItemIDList& b);
// True when a is empty or its items are the first items of b; false when either is nil.
bool PidlStartsWith(const TItemIDList& a, const TItemIDList& b);

// ---- lists carried by drag-and-drop and the clipboard ----------------------------------------

// The MIME type of the library's own list of absolute identifiers.
inline constexpr char cxShellIdListMimeType[] = "application/x-qelsim-shell-idlist";
// A count, then each list as a length and its bytes (all 32-bit little-endian).
QByteArray EncodeIdLists(const std::vector<TItemIDList>& lists);
// Every list of a block EncodeIdLists wrote; nullopt when the block is malformed (truncated,
// lengths beyond the data, a count the data cannot hold, a list that is no well-formed list).
std::optional<std::vector<TItemIDList>> DecodeIdLists(QByteArrayView block);
// The lists a MIME payload carries in the library's own type; nullopt when it has none or they
// are malformed.
std::optional<std::vector<TItemIDList>> IdListsFromMimeData(const QMimeData& data);

}  // namespace cx
