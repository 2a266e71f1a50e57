// Item identifier lists: byte layouts, joining, splitting, comparing, and lists read from bytes
// that someone else wrote.
#include "controls/shell/cxShellCommon_IdList.h"

#include <QMimeData>

#include <gtest/gtest.h>

namespace {

using namespace cx;

// Wraps one file-system item with the given flags in a list of its own; the name is read as UTF-8,
// so tests can pass non-Latin names as byte literals.
TItemIDList File(const char* name, std::uint8_t flags = 0)
{
    return TItemIDList::FromItem({TcxShellItemKind::FileSystem, flags, QString::fromUtf8(name)});
}

// Starts from the desktop's empty list and appends one file item per name, so an empty initializer
// gives the empty list, never nil.
TItemIDList Path(std::initializer_list<const char*> names)
{
    TItemIDList pidl = NewEmptyPidl();
    for (const char* name : names) pidl = JoinPidls(pidl, File(name));
    return pidl;
}

// Renders a list for comparison: "nil" for the nil list, "[]" for the empty one, and otherwise the
// item names joined by slashes, as in "[a/b]".
QString Names(const TItemIDList& pidl)
{
    if (pidl.IsNil()) return QStringLiteral("nil");
    QStringList names;
    for (const TcxShellItemData& item : PidlItems(pidl)) names << item.Name;
    return QLatin1Char('[') + names.join(u'/') + QLatin1Char(']');
}

// The two count bytes, low byte first, cover the whole item: the count itself, the kind, the flags
// and the name bytes. So "a.txt" gives 4 + 5 = 9, and two zero bytes end the list. The kind byte
// is 1, 2 and 3 for file system, virtual and mount.
TEST(ShellIdListTest, AnItemIsItsCountKindFlagsAndUtf8NameFollowedByTheTerminator)
{
    const struct {
        const char* label;
        TcxShellItemData item;
        QByteArray bytes;
    } cases[] = {
        {"file", {TcxShellItemKind::FileSystem, 0, "a.txt"}, QByteArray("\x09\x00\x01\x00" "a.txt" "\x00\x00", 11)},
        {"folder flag", {TcxShellItemKind::FileSystem, cxShellItemFolder, "d"}, QByteArray("\x05\x00\x01\x01" "d" "\x00\x00", 7)},
        {"virtual", {TcxShellItemKind::Virtual, cxShellItemFolder, "home"}, QByteArray("\x08\x00\x02\x01" "home" "\x00\x00", 10)},
        {"mount", {TcxShellItemKind::Mount, cxShellItemFolder, "/mnt"}, QByteArray("\x08\x00\x03\x01" "/mnt" "\x00\x00", 10)},
        {"Greek name in UTF-8", {TcxShellItemKind::FileSystem, 0, QString::fromUtf8("αβ")},
         QByteArray("\x08\x00\x01\x00" "\xce\xb1\xce\xb2" "\x00\x00", 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const TItemIDList pidl = TItemIDList::FromItem(c.item);
        // Comparing hex with spaces makes a mismatch show byte by byte rather than as raw text.
        EXPECT_EQ(pidl.Bytes().toHex(' '), c.bytes.toHex(' '));
        EXPECT_EQ(PidlFirstItemData(pidl), c.item);
        // Reading the expected bytes must give back a list equal to the built one, so the writer
        // and the parser agree on the layout.
        EXPECT_EQ(TItemIDList::FromBytes(c.bytes), pidl);
    }
}

// Each item here would break a rule of the layout: a name that is empty, climbs or nests, a count
// that overflows, or a kind byte with no meaning. Building it gives the nil list instead of a list
// that cannot be read back.
TEST(ShellIdListTest, ItemsThatCannotBeStoredGiveNil)
{
    const struct {
        const char* label;
        TcxShellItemData item;
    } cases[] = {
        {"empty name", {TcxShellItemKind::FileSystem, 0, ""}},
        {"dot", {TcxShellItemKind::FileSystem, 0, "."}},
        {"dot dot", {TcxShellItemKind::FileSystem, 0, ".."}},
        {"slash in a file name", {TcxShellItemKind::FileSystem, 0, "a/b"}},
        {"longer than an item holds", {TcxShellItemKind::FileSystem, 0, QString(65532, u'x')}},
        {"unknown kind", {TcxShellItemKind(9), 0, "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(TItemIDList::FromItem(c.item).IsNil());
    }
    // 65531 name bytes plus the four header bytes make a count of 65535, the most two bytes hold;
    // the 65532-byte name above would need 65536.
    EXPECT_FALSE(TItemIDList::FromItem({TcxShellItemKind::FileSystem, 0, QString(65531, u'x')}).IsNil());
}

TEST(ShellIdListTest, JoinSplitAndSizes)
{
    const TItemIDList a = File("a"), ab = Path({"a", "b"}), abc = Path({"a", "b", "c"});
    const TItemIDList empty = NewEmptyPidl(), nil;
    // The desktop's own list is only the two-byte terminator and holds no items.
    EXPECT_EQ(empty.Bytes(), QByteArray(2, '\0'));

    const struct {
        const char* label;
        TItemIDList result;
        QString names;
    } cases[] = {
        {"join", JoinPidls(ab, File("c")), "[a/b/c]"},
        {"join with nil", JoinPidls(nil, a), "[a]"},
        {"join nil with", JoinPidls(a, nil), "[a]"},
        {"join two nils", JoinPidls(nil, nil), "nil"},
        {"join with empty", JoinPidls(empty, a), "[a]"},
        {"first item", PidlFirstItem(abc), "[a]"},
        {"first of empty", PidlFirstItem(empty), "nil"},
        {"first of nil", PidlFirstItem(nil), "nil"},
        {"last item", PidlLastItem(abc), "[c]"},
        {"last of nil", PidlLastItem(nil), "nil"},
        {"parent", PidlParent(abc), "[a/b]"},
        {"parent of one item is the desktop", PidlParent(a), "[]"},
        {"parent of empty", PidlParent(empty), "[]"},
        {"parent of nil", PidlParent(nil), "nil"},
        {"without first", PidlWithoutFirst(abc, 1), "[b/c]"},
        {"without all", PidlWithoutFirst(abc, 3), "[]"},
        {"without first of nil", PidlWithoutFirst(nil, 1), "nil"},
    };
    // Nil flows through joins and splits as nil, while the empty list acts as the desktop. A
    // one-item list's parent is therefore "[]", not nil.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Names(c.result), c.names);
    }

    // Sizes leave out the terminator, so the empty list and nil both measure zero bytes.
    EXPECT_EQ(PidlByteSize(nil), 0);
    EXPECT_EQ(PidlByteSize(empty), 0);
    EXPECT_EQ(PidlByteSize(abc), 15);  // three items of five bytes
    // Depth counts items, and both lists without any item give zero.
    EXPECT_EQ(PidlDepth(nil), 0);
    EXPECT_EQ(PidlDepth(empty), 0);
    EXPECT_EQ(PidlDepth(abc), 3);

    // Names are compared by these bytes: the name alone, without the terminator after it.
    EXPECT_EQ(PidlFirstItemNameBytes(File("name.txt")), QByteArrayView("name.txt"));
    EXPECT_EQ(PidlFirstItemNameBytes(File("\xce\xb1")), QByteArrayView("\xce\xb1"));
    EXPECT_TRUE(PidlFirstItemNameBytes(empty).isEmpty());
    EXPECT_TRUE(PidlFirstItemNameBytes(nil).isEmpty());
    // The desktop's own list has no first item to read.
    EXPECT_FALSE(PidlFirstItemData(empty).has_value());
    EXPECT_FALSE(PidlFirstItemData(nil).has_value());
    EXPECT_FALSE(PidlLastItemData(empty).has_value());
}

TEST(ShellIdListTest, DepthStopsCountingBeyondTheLimit)
{
    TItemIDList deep = NewEmptyPidl();
    // kMaxPidlDepth joins reach exactly the limit, which the next check pins at 260.
    for (int i = 0; i < kMaxPidlDepth; ++i) deep = JoinPidls(deep, File("x"));
    EXPECT_EQ(PidlDepth(deep), 260);
    // One item past the limit makes PidlDepth give -1 rather than a count.
    EXPECT_EQ(PidlDepth(JoinPidls(deep, File("x"))), -1);
}

TEST(ShellIdListTest, SameAndStartsWith)
{
    const TItemIDList nil, empty = NewEmptyPidl();
    const struct {
        const char* label;
        TItemIDList a, b;
        bool same, startsWith;
    } cases[] = {
        {"equal lists", Path({"a", "b"}), Path({"a", "b"}), true, true},
        {"prefix", Path({"a"}), Path({"a", "b"}), false, true},
        {"longer than the other", Path({"a", "b"}), Path({"a"}), false, false},
        {"name that only starts alike", Path({"ab"}), Path({"abc"}), false, false},
        {"same name, other flags", File("a", cxShellItemFolder), File("a"), false, false},
        {"empty starts every list", empty, Path({"x"}), false, true},
        {"two nils", nil, nil, true, false},
        {"nil and a list", nil, Path({"a"}), false, false},
        {"nothing lies under the desktop", empty, nil, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SamePidl(c.a, c.b), c.same);
        // PidlStartsWith(a, b) holds when a is a leading part of b, compared item by item and
        // whole: [ab] is no prefix of [abc]. Flags count too, so a folder "a" and a file "a"
        // differ. Nil is a prefix of nothing, not even of nil, though two nils are the same.
        EXPECT_EQ(PidlStartsWith(c.a, c.b), c.startsWith);
    }
}

// Each block breaks one rule of the layout: the terminator, the count against the data, the header
// size, the end of the data, the kind byte, UTF-8 names, or names that climb, nest or hold a zero
// byte.
TEST(ShellIdListTest, BytesThatAreNoListGiveNil)
{
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"nothing", QByteArray()},
        {"one byte", QByteArray("\x00", 1)},
        {"no terminator", QByteArray("\x05\x00\x01\x00" "a", 5)},
        {"count beyond the data", QByteArray("\x40\x00\x01\x00" "a" "\x00\x00", 7)},
        {"count below the header", QByteArray("\x03\x00\x01\x00\x00", 5)},
        {"bytes after the terminator", QByteArray("\x05\x00\x01\x00" "a" "\x00\x00" "zz", 9)},
        {"unknown kind", QByteArray("\x05\x00\x07\x00" "a" "\x00\x00", 7)},
        {"kind zero", QByteArray("\x05\x00\x00\x00" "a" "\x00\x00", 7)},
        {"name not UTF-8", QByteArray("\x05\x00\x01\x00" "\xff" "\x00\x00", 7)},
        {"file name climbing up", QByteArray("\x06\x00\x01\x00" ".." "\x00\x00", 8)},
        {"file name with a slash", QByteArray("\x07\x00\x01\x00" "a/b" "\x00\x00", 9)},
        {"name with a zero byte", QByteArray("\x07\x00\x02\x00" "a\0b" "\x00\x00", 9)},
        {"file name with a zero byte", QByteArray("\x07\x00\x01\x00" "a\0b" "\x00\x00", 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A malformed block yields nil as a whole, never a list cut at the bad item.
        EXPECT_TRUE(TItemIDList::FromBytes(c.bytes).IsNil());
    }
}

// A block holds a four-byte list count, low byte first, and then each list as a four-byte length
// followed by its bytes. Every bad block below breaks one of these rules and must give no value at
// all.
TEST(ShellIdListTest, ListsOfListsTravelInMimeData)
{
    // The middle entry is the desktop's empty list, to show a list with no items survives the
    // trip.
    const std::vector<TItemIDList> lists{Path({"a", "b"}), NewEmptyPidl(), Path({"日本語"})};
    QMimeData data;
    data.setData(QString::fromLatin1(cxShellIdListMimeType), EncodeIdLists(lists));
    // The lists are read back from the data stored under cxShellIdListMimeType, in their order.
    EXPECT_EQ(IdListsFromMimeData(data), lists);

    const QByteArray good = EncodeIdLists(lists);
    // Two lists told, the second's length cut short.
    QByteArray cutLength = EncodeIdLists({Path({"a", "b"})});
    cutLength[0] = 2;
    cutLength += "xyz";
    // Three lists told, the third's length cut short to two bytes that would read as the desktop.
    QByteArray cutAfterDesktop = EncodeIdLists({Path({"a", "b"}), NewEmptyPidl()});
    cutAfterDesktop[0] = 3;
    cutAfterDesktop += QByteArray(2, '\0');
    const struct {
        const char* label;
        QByteArray block;
    } bad[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() - 1)},
        {"trailing bytes", good + "x"},
        {"a length cut short", cutLength},
        {"a length cut short after the desktop", cutAfterDesktop},
        {"huge count", QByteArray("\xff\xff\xff\x7f", 4)},
        {"length beyond the data", QByteArray("\x01\x00\x00\x00\xff\x00\x00\x00\x00\x00", 10)},
        {"a list that is none", QByteArray("\x01\x00\x00\x00\x03\x00\x00\x00\x01\x00\x00", 11)},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.label);
        // A count of 0x7fffffff with no data behind it must fail on the missing bytes.
        EXPECT_FALSE(DecodeIdLists(c.block).has_value());
    }
    // Mime data without that format gives no value, not an empty vector.
    EXPECT_FALSE(IdListsFromMimeData(QMimeData()).has_value());
}

}  // namespace
