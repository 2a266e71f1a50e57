/*
 * Tests for writing a component's defined properties to a binary stream with TWriter and reading
 * them back with TReader. Settings declares each property in DefineProperties with a reader, a
 * writer and a stored flag, and Holder nests it as the persistent Inner. Written serializes a
 * holder into a fresh memory stream. The tests compare those bytes, read them into a second
 * holder, or feed malformed bytes and expect EReadError with the target left as it was.
 */
#include "platform/ComponentStreams.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A persistent with a few kinds of stored properties.
class Settings : public TPersistent {
public:
    int Count = 0;
    QString Title;
    bool Enabled = false;
    QStringList Flags;
    QByteArray Blob;
    // The stored flag is computed at each call, so a property at its default of zero, empty or
    // false is left out of the written stream. The order of these calls is the order in which
    // stored properties are written.
    void DefineProperties(TFiler& filer) override
    {
        filer.DefineProperty("Count", [this](TReader& r) { Count = r.ReadInt(); }, [this](TWriter& w) { w.WriteInteger(Count); },
                             Count != 0);
        filer.DefineProperty("Title", [this](TReader& r) { Title = r.ReadString(); },
                             [this](TWriter& w) { w.WriteString(Title); }, !Title.isEmpty());
        filer.DefineProperty("Enabled", [this](TReader& r) { Enabled = r.ReadBoolean(); },
                             [this](TWriter& w) { w.WriteBoolean(Enabled); }, Enabled);
        filer.DefineProperty("Flags", [this](TReader& r) { Flags = r.ReadSet(); }, [this](TWriter& w) { w.WriteSet(Flags); },
                             !Flags.isEmpty());
        // The reader takes s.Remaining() bytes, so it relies on the stream it is handed ending
        // where this property's data ends.
        filer.DefineBinaryProperty(
            "Blob", [this](TStream& s) { Blob = s.ReadBytes(s.Remaining()); },
            [this](TStream& s) { s.WriteBuffer(Blob.constData(), Blob.size()); }, !Blob.isEmpty());
    }
};

class Holder : public TComponent {
    PLATFORM_CLASS(Holder, TComponent)
public:
    using TComponent::TComponent;
    Settings Inner;
    // Holder has no stored properties of its own; everything it writes comes from Inner.
    void DefineProperties(TFiler& filer) override { filer.DefinePersistent("Inner", &Inner); }
};

// Each call writes into a new stream, so two calls on an unchanged holder give equal bytes, which
// the bad-input test relies on.
QByteArray Written(Holder& holder)
{
    TMemoryStream stream;
    TWriter(stream).WriteComponent(holder);
    return stream.Data();
}

TEST(ComponentStreams, StoredPropertiesOnlyInTheirOrder)
{
    Holder holder;
    // Only Count and Flags leave their defaults, so only those two appear, Count before Flags as
    // DefineProperties declares them.
    holder.Inner.Count = 300;
    holder.Inner.Flags = {"a", "bc"};
    EXPECT_EQ(Written(holder), QByteArray::fromHex("54504630" "06486f6c646572" "00"
                                                   "0b496e6e65722e436f756e74" "032c01"
                                                   "0b496e6e65722e466c616773" "0b" "0161" "026263" "00"
                                                   "00" "00"));
}

TEST(ComponentStreams, RoundTrip)
{
    Holder holder;
    // Every property leaves its default: a negative count outside 16 bits, a long non-ASCII title,
    // a true flag, and a blob containing a zero byte.
    holder.Inner.Count = -70000;
    holder.Inner.Title = QString::fromUtf8("Ж").repeated(200);  // beyond a short string
    holder.Inner.Enabled = true;
    holder.Inner.Flags = {"x"};
    holder.Inner.Blob = QByteArray("\x00\x01\x02", 3);
    Holder copy;
    TMemoryStream stream(Written(holder));
    TReader(stream).ReadComponent(copy);
    EXPECT_EQ(copy.Inner.Count, -70000);
    EXPECT_EQ(copy.Inner.Title, holder.Inner.Title);
    EXPECT_TRUE(copy.Inner.Enabled);
    EXPECT_EQ(copy.Inner.Flags, QStringList{"x"});
    EXPECT_EQ(copy.Inner.Blob, holder.Inner.Blob);
    EXPECT_EQ(stream.Remaining(), 0);
}

class TextRoundTrip : public ::testing::TestWithParam<int> {};

// A text starting with U+FEFF is a text like any other, short or long.
TEST_P(TextRoundTrip, ALeadingByteOrderMarkIsKept)
{
    Holder holder;
    holder.Inner.Title = QChar(0xFEFF) + QString("a").repeated(GetParam());
    Holder copy;
    TMemoryStream stream(Written(holder));
    TReader(stream).ReadComponent(copy);
    EXPECT_EQ(copy.Inner.Title, holder.Inner.Title);
}

// Length 0 leaves U+FEFF as the whole title, so even a one-character text must keep it.
INSTANTIATE_TEST_SUITE_P(Lengths, TextRoundTrip, ::testing::Values(0, 3, 300));

struct BadCase {
    const char* name;
    const char* hex;
};

class ComponentStreamBadInput : public ::testing::TestWithParam<BadCase> {};

// The read error, and the component as it was: nothing of the stream is applied.
TEST_P(ComponentStreamBadInput, RaisesTheReadErrorAndChangesNothing)
{
    Holder holder;
    holder.Inner.Count = 7;
    holder.Inner.Title = "kept";
    // Captured before the read, so the comparison after it reveals any property the failed read
    // changed.
    const QByteArray before = Written(holder);
    TMemoryStream stream(QByteArray::fromHex(GetParam().hex));
    EXPECT_THROW(TReader(stream).ReadComponent(holder), EReadError);
    // The loading flag must also be cleared when the read fails, not only after a successful read.
    EXPECT_FALSE(holder.ComponentState() & csLoading);
    EXPECT_EQ(Written(holder).toHex(), before.toHex());
}

// Each row breaks the stream at a single point, from the signature through names and values to the
// closing markers. Some rows hold valid values before the fault, which checks that values read
// before an error are not applied.
INSTANTIATE_TEST_SUITE_P(
    Table, ComponentStreamBadInput,
    ::testing::Values(BadCase{"Empty", ""}, BadCase{"WrongSignature", "54504631" "06486f6c646572" "00" "00" "00"},
                      BadCase{"WrongClass", "54504630" "054f74686572" "00" "00" "00"},
                      BadCase{"UnknownProperty", "54504630" "06486f6c646572" "00" "054f74686572" "0201" "00" "00"},
                      BadCase{"WrongValueKind", "54504630" "06486f6c646572" "00" "0b496e6e65722e436f756e74" "0900" "00"},
                      BadCase{"CountOutOfRange", "54504630" "06486f6c646572" "00" "0b496e6e65722e436f756e74"
                                                 "13ffffffffff000000" "00" "00"},
                      BadCase{"HugeBinary", "54504630" "06486f6c646572" "00" "0a496e6e65722e426c6f62" "0affffff7f00"},
                      BadCase{"HugeString", "54504630" "06486f6c646572" "00" "0b496e6e65722e5469746c65" "0cffffff7f41"},
                      BadCase{"NameBeyondData", "54504630" "ff486f"},
                      BadCase{"ChildComponents", "54504630" "06486f6c646572" "00" "00" "01"},
                      BadCase{"Truncated", "54504630" "06486f6c646572" "00" "0b496e6e65722e436f756e74" "03"},
                      BadCase{"CutAfterAValue", "54504630" "06486f6c646572" "00" "0b496e6e65722e436f756e74" "0205"
                                                "0b496e6e65722e5469746c65" "060541"},
                      BadCase{"WrongKindAfterAValue", "54504630" "06486f6c646572" "00" "0b496e6e65722e436f756e74" "0205"
                                                      "0b496e6e65722e5469746c65" "0603616263"
                                                      "0d496e6e65722e456e61626c6564" "0201" "00" "00"},
                      BadCase{"WrongKindOfBinary", "54504630" "06486f6c646572" "00" "0a496e6e65722e426c6f62" "0603616263"
                                                   "00" "00"},
                      BadCase{"NameThenCut", "54504630" "06486f6c646572" "0461626364" "0b496e6e65722e436f756e74"},
                      BadCase{"InvalidName", "54504630" "06486f6c646572" "023178" "00" "00"},
                      BadCase{"UnknownValueType", "54504630" "06486f6c646572" "00" "0b496e6e65722e436f756e74" "05"
                                                  "00000000000000000000" "00" "00"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
