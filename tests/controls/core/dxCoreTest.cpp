/*
 * Checks the core helpers with table-driven and single gtest cases. It covers the six-byte format
 * signature and the TdxStream wrapper over another stream, the mapping from charset to code page,
 * ANSI and wide text conversion, and Variant-to-text conversion. It also covers locale first-day
 * values, platform flags computed from a version value, the resource-string repository, and raw
 * pixel access on 2 x 2 bitmaps. Each parameterized suite keeps its cases in a const array, and
 * the name field of each case becomes the gtest test name. The shared-repository test starts the
 * core unit with TUnitInitList and finalizes it before its last check.
 */
#include "controls/core/dxCore.h"
#include "controls/core/dxCoreGraphics.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace cx;
using namespace platform;

namespace {

// ---- format signatures ----------------------------------------------------------------------

struct SignatureCase {
    // Becomes the test name through the instantiation's name generator, so it may hold only
    // letters, digits and underscores.
    const char* name;
    QByteArray data;
    int start;
    // The result ReadFormatSignature must return: true only for a wide signature.
    bool wide;
    int position;  // after reading
};

// gtest finds this overload by argument lookup and prints just the case name in failure messages,
// not the raw bytes.
void PrintTo(const SignatureCase& c, std::ostream* os) { *os << c.name; }

// Only a full, case-sensitive six-byte match moves the position, by exactly six. For example,
// "xxDXUFMT" read from 2 ends at 8. Anything else, including fewer than six bytes left, as with
// "xxxDXUFM" from 3, leaves the position where reading started.
const SignatureCase kSignatures[] = {
    {"FiveBytesUntouched", "DXAFM", 0, false, 0},
    {"EmptyStream", "", 0, false, 0},
    {"AnsiConsumed", "DXAFMTdata", 0, false, 6},
    {"WideConsumed", "DXUFMTdata", 0, true, 6},
    {"OtherBytesPutBack", "ABCDEFdata", 0, false, 0},
    {"ExactlySixOther", "ABCDEF", 0, false, 0},
    {"FromTheCurrentPosition", "xxDXUFMT", 2, true, 8},
    {"TooFewLeftAfterPosition", "xxxDXUFM", 3, false, 3},
    {"LowerCaseIsNoSignature", "dxufmt", 0, false, 0},
};

class SignatureTest : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(SignatureTest, ReadsOrLeavesThePosition)
{
    const SignatureCase& c = GetParam();
    TMemoryStream stream(c.data);
    // The signature read starts at the current position, not at zero.
    stream.SetPosition(c.start);
    EXPECT_EQ(ReadFormatSignature(stream), c.wide);
    EXPECT_EQ(stream.Position(), c.position);
}

INSTANTIATE_TEST_SUITE_P(Table, SignatureTest, ::testing::ValuesIn(kSignatures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DxStreamTest, WrapsWithoutOwningAndForwards)
{
    auto inner = std::make_unique<TMemoryStream>(QByteArray("DXUFMTpayload"));
    {
        // The wrapper reads the signature when it is created, so its first read returns the
        // payload.
        std::unique_ptr<TdxStream> s = TdxStream::StaticClass()->Create(inner.get());
        EXPECT_TRUE(s->HasWideSignature());
        EXPECT_EQ(s->InnerStream(), inner.get());
        char buf[7] = {};
        s->ReadBuffer(buf, 7);
        EXPECT_EQ(QByteArray(buf, 7), "payload");
        // Size is the inner stream's whole 13 bytes, the six signature bytes included, not just
        // the 7 payload bytes.
        EXPECT_EQ(s->Size(), 13);
    }
    EXPECT_EQ(inner->Position(), 13);  // still alive after the wrapper went
}

TEST(DxStreamTest, WrittenAnsiSignatureReadsAsNotWide)
{
    TMemoryStream s;
    WriteAnsiFormatSignature(s);
    s.WriteBuffer("x", 1);
    EXPECT_EQ(s.Data(), "DXAFMTx");
    // After writing, the stream sits at 7, so it must be rewound for the wrapper to find the
    // signature at 0.
    s.SetPosition(0);
    TdxStream wrapper(&s);
    EXPECT_FALSE(wrapper.HasWideSignature());
    EXPECT_EQ(s.Position(), 6);
}

// ---- code pages and text --------------------------------------------------------------------

struct CharsetCase {
    int charset;
    int codePage;
};

class CharsetTest : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(CharsetTest, MapsToItsCodePage)
{
    EXPECT_EQ(CharsetCodePage(GetParam().charset), GetParam().codePage);
}

// The mapping is not one-to-one: 0, 1, 2 and 255 all give 0, and both 129 and 130 give 949. A
// charset that is added needs its own row here.
INSTANTIATE_TEST_SUITE_P(Table, CharsetTest,
                         ::testing::Values(CharsetCase{0, 0}, CharsetCase{1, 0}, CharsetCase{2, 0}, CharsetCase{128, 932},
                                           CharsetCase{129, 949}, CharsetCase{130, 949}, CharsetCase{134, 936},
                                           CharsetCase{136, 950}, CharsetCase{161, 1253}, CharsetCase{162, 1254},
                                           CharsetCase{177, 1255}, CharsetCase{178, 1256}, CharsetCase{186, 1257},
                                           CharsetCase{204, 1251}, CharsetCase{222, 874}, CharsetCase{238, 1250},
                                           CharsetCase{255, 0}),
                         [](const auto& info) { return "Charset" + std::to_string(info.param.charset); });

TEST(TextTest, AnsiAndWideConversions)
{
    // A null source gives an empty string. The optional count limits how much is converted: 2
    // bytes give two characters, and 1 character gives one byte. A code page the system lacks,
    // such as 12345, gives an empty string, not an error.
    EXPECT_EQ(AnsiToWideText(nullptr, 1251), QString());
    EXPECT_EQ(AnsiToWideText("\xcf\xf0\xe8", CharsetCodePage(204)), QString::fromUtf8("При"));
    EXPECT_EQ(AnsiToWideText("\xcf\xf0\xe8", 1251, 2), QString::fromUtf8("Пр"));
    EXPECT_EQ(AnsiToWideText("abc", 12345), QString());
    EXPECT_EQ(WideToAnsiText(QString::fromUtf8("При"), 1251, 1), QByteArray("\xcf"));
    EXPECT_EQ(WideTextToAnsi(QString::fromUtf8("При"), 1251), QByteArray("\xcf\xf0\xe8"));
    EXPECT_EQ(WideToAnsiText(QString(), 1251), QByteArray());
    EXPECT_EQ(AnsiTextToString("caf\xc3\xa9", 1251), QString::fromUtf8("café"));  // code page unused
    EXPECT_EQ(StringToAnsiText(QString::fromUtf8("café"), 1251), QByteArray("caf\xc3\xa9"));
}

TEST(TextTest, CharSetBits)
{
    // The set is an array of 32-bit words, with character c at word c / 32, bit c % 32. 'A' = 65
    // lands in word 2, bit 1, and 0xE9 = 233 lands in word 7, bit 9.
    TdxCharSet set{};
    set[0x41 / 32] |= 1u << (0x41 % 32);  // 'A'
    set[0xE9 / 32] |= 1u << (0xE9 % 32);
    EXPECT_TRUE(CharInCharSet('A', set));
    EXPECT_FALSE(CharInCharSet('B', set));
    // A plain char of 0xE9 may be negative, yet it is still found, so the lookup uses its byte
    // value.
    EXPECT_TRUE(CharInCharSet(char(0xE9), set));
    EXPECT_TRUE(CharInCharSet(QChar(0xE9), set));
    // Characters above 255 are outside the set and test false; they do not wrap onto 0xE9.
    EXPECT_FALSE(CharInCharSet(QChar(0x1E9), set));
    int a = 1, b = 2;
    ExchangeIntegers(a, b);
    // 21 shows the values swapped: a is 2 and b is 1.
    EXPECT_EQ(a * 10 + b, 21);
}

TEST(TextTest, VariantToTextCopiesElementsNotBytes)
{
    // Both bounds are inclusive, so 0..2 makes three elements.
    Variant bytes = VarArrayCreate(0, 2, varByte);
    bytes.PutElement(0, 'a');
    bytes.PutElement(1, 'b');
    bytes.PutElement(2, 'c');
    EXPECT_EQ(VariantToAnsiText(bytes), "abc");
    // Wider elements give one character each, not their first bytes.
    Variant ints = VarArrayCreate(1, 2, varInteger);
    ints.PutElement(1, 65);
    ints.PutElement(2, 66);
    EXPECT_EQ(VariantToAnsiText(ints), "AB");
    // Each element becomes one character code, and the string "105" is converted to the number 105
    // first.
    EXPECT_EQ(VariantToText(VarArrayOf({72, "105"})), "Hi");
    // A code that doesn't fit in a byte raises an overflow error instead of being truncated.
    ints.PutElement(2, 300);
    EXPECT_THROW(VariantToAnsiText(ints), EVariantOverflowError);
    // A string Variant converts to its UTF-8 bytes, two for this character.
    EXPECT_EQ(VariantToAnsiText(Variant(QString::fromUtf8("é"))), "\xc3\xa9");
    EXPECT_EQ(VariantToWideText(Variant(12)), "12");
    EXPECT_EQ(VariantToWideText(bytes), "abc");
    EXPECT_THROW(VariantToAnsiText(Null()), EVariantTypeCastError);
    EXPECT_TRUE(VariantHoldsText(bytes));
    EXPECT_TRUE(VariantHoldsText(Variant("x")));
    EXPECT_FALSE(VariantHoldsText(Variant(1)));
    // A two-dimensional array does not count as text.
    EXPECT_FALSE(VariantHoldsText(VarArrayCreate({{0, 1}, {0, 1}}, varVariant)));
}

// ---- locale ---------------------------------------------------------------------------------

TEST(LocaleTest, FirstDayMapping)
{
    // The locale value counts Monday as 0 and the result counts Sunday as 0. The three cases fit
    // (value + 1) mod 7, for example 6 gives 0.
    EXPECT_EQ(FirstDayOfWeekFromLocaleValue(6), 0);  // Sunday
    EXPECT_EQ(FirstDayOfWeekFromLocaleValue(0), 1);  // Monday
    EXPECT_EQ(FirstDayOfWeekFromLocaleValue(5), 6);  // Saturday
}

TEST(LocaleTest, FirstDayComesFromTheFormatSettings)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(LocaleInfoOrDefault(us, LOCALE_IFIRSTDAYOFWEEK, "0"), "6");
    // A key the lookup does not know returns the supplied default.
    EXPECT_EQ(LocaleInfoOrDefault(us, 0x7777, "none"), "none");
    {
        // Each block installs settings built from one locale, and both first-day queries read
        // those settings: the US gives Sunday, 0, and Germany gives Monday, 1.
        ScopedFormatSettings fs(TFormatSettings::FromLocale(us));
        EXPECT_EQ(LocaleFirstDayOfWeek(), 0);
    }
    {
        ScopedFormatSettings fs(TFormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany)));
        EXPECT_EQ(StartOfWeekDay(), 1);
    }
}

// ---- platform flags -------------------------------------------------------------------------

struct PlatformCase {
    const char* name;
    TdxPlatformVersion version;
    bool is9x, nt, w2000, xp, xpOrLater, vista, vistaOrLater, win7;
};

void PrintTo(const PlatformCase& c, std::ostream* os) { *os << c.name; }

// The 2000, XP, Vista and 7 flags hold only for their own row. XPOrLater and VistaOrLater also
// hold for later rows. The running-system row sets NT, XPOrLater and VistaOrLater but no single
// version flag.
const PlatformCase kPlatforms[] = {
    {"Windows95", {1, 4, 0}, true, false, false, false, false, false, false, false},
    {"Windows2000", {2, 5, 0}, false, true, true, false, false, false, false, false},
    {"WindowsXP", {2, 5, 1}, false, true, false, true, true, false, false, false},
    {"Vista", {2, 6, 0}, false, true, false, false, true, true, true, false},
    {"Windows7", {2, 6, 1}, false, true, false, false, true, true, true, true},
    {"ThisSystem", kLinuxPlatformVersion, false, true, false, false, true, false, true, false},
};

class PlatformFlagsTest : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(PlatformFlagsTest, FollowTheVersion)
{
    const PlatformCase& c = GetParam();
    const TdxPlatformFlags f = ComputePlatformFlags(c.version);
    EXPECT_EQ(f.IsPlatform9x, c.is9x);
    EXPECT_EQ(f.IsPlatformNT, c.nt);
    EXPECT_EQ(f.IsPlatform2000, c.w2000);
    EXPECT_EQ(f.IsPlatformXP, c.xp);
    EXPECT_EQ(f.IsPlatformXPOrLater, c.xpOrLater);
    // The combined flag has no column of its own; it must equal the OR of the two exact flags.
    EXPECT_EQ(f.IsPlatform2000OrXP, c.w2000 || c.xp);
    EXPECT_EQ(f.IsPlatformVista, c.vista);
    EXPECT_EQ(f.IsPlatformVistaOrLater, c.vistaOrLater);
    EXPECT_EQ(f.IsPlatform7, c.win7);
}

INSTANTIATE_TEST_SUITE_P(Table, PlatformFlagsTest, ::testing::ValuesIn(kPlatforms),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- resource strings -----------------------------------------------------------------------

CX_RESOURCE_STRING(cxSTestFirst, "first");
// Each entry's object is the address of one of these strings.
CX_RESOURCE_STRING(cxSTestSecond, "second");

TEST(ResourceStringsTest, SameKeyTwiceKeepsBothAndUnregisterRemovesTheFirst)
{
    TdxResourceStringsRepository repository;
    int fills = 0;
    // The fill callback runs once, for this registration only. A second registration under the
    // same name adds another product and replaces nothing.
    repository.RegisterProduct("Library", [&](TdxProductResourceStrings& p) {
        ++fills;
        p.AddResourceString("cxSTestSecond", &cxSTestSecond);
        p.AddResourceString("cxSTestFirst", &cxSTestFirst);
    });
    repository.RegisterProduct("Library", [](TdxProductResourceStrings& p) { p.AddResourceString("x", &cxSTestFirst); });
    EXPECT_EQ(fills, 1);
    ASSERT_EQ(repository.ProductCount(), 2);
    const TStringList& entries = repository.ProductAt(0)->StringEntries();
    // The entries come back sorted by name, not in the order they were added.
    EXPECT_EQ(entries.ToStringList(), (QStringList{"cxSTestFirst", "cxSTestSecond"}));
    EXPECT_EQ(entries.Objects(0), &cxSTestFirst);
    repository.UnregisterProduct("library");  // another case: no match
    EXPECT_EQ(repository.ProductCount(), 2);
    // Removes the first product with that name. The one left is the second registration, whose
    // only entry is "x".
    repository.UnregisterProduct("Library");
    ASSERT_EQ(repository.ProductCount(), 1);
    EXPECT_EQ(repository.ProductAt(0)->StringEntries()[0], "x");
    EXPECT_EQ(repository.ProductIndex("Library"), 0);
    EXPECT_EQ(repository.ProductIndex("Other"), -1);
}

TEST(ResourceStringsTest, ListenersAreKeptOnce)
{
    // Adding the same listener pointer twice stores it once, so a single remove empties the list.
    struct Listener : IdxLocalizerListener {
        void TranslationChanged() override {}
    } listener;
    TdxResourceStringsRepository repository;
    repository.AddListener(&listener);
    repository.AddListener(&listener);
    EXPECT_EQ(repository.ListenerCount(), 1);
    repository.RemoveListener(&listener);
    EXPECT_EQ(repository.ListenerCount(), 0);
}

TEST(ResourceStringsTest, SharedRepositoryLivesUntilTheUnitEnds)
{
    TUnitInitList units({dxCoreUnit()});
    // Each call to ResourceStringsRepositoryInstance returns the same object until the unit is
    // finalized. After that, the next call builds an empty one.
    units.InitializeAll();
    TdxResourceStringsRepository* first = &ResourceStringsRepositoryInstance();
    EXPECT_EQ(&ResourceStringsRepositoryInstance(), first);
    // A null fill callback is accepted.
    first->RegisterProduct("Library", nullptr);
    units.FinalizeAll();
    EXPECT_EQ(ResourceStringsRepositoryInstance().ProductCount(), 0);  // a new one
}

// ---- bitmap pixels --------------------------------------------------------------------------

std::unique_ptr<TBitmap> TwoByTwo(TPixelFormat format)
{
    auto bitmap = std::make_unique<TBitmap>(2, 2, format);
    // Top row: red then lime. Bottom row: blue then white.
    bitmap->Canvas().SetPixel(0, 0, clRed);
    bitmap->Canvas().SetPixel(1, 0, clLime);
    bitmap->Canvas().SetPixel(0, 1, clBlue);
    bitmap->Canvas().SetPixel(1, 1, clWhite);
    return bitmap;
}

TEST(BitmapPixelsTest, ColorsTopDownAndBottomUp)
{
    auto owned = TwoByTwo(TPixelFormat::pf24bit);
    TBitmap& bitmap = *owned;
    TRGBColors colors;
    // With true, rows come top-down, so index = y * 2 + x. With false, the bottom row comes first.
    // An empty bitmap makes the call return false.
    ASSERT_TRUE(GetBitmapColors(bitmap, colors, true));
    ASSERT_EQ(colors.size(), 4u);
    EXPECT_EQ(colors[0], ColorAsRGBQuad(clRed));
    EXPECT_EQ(colors[1], ColorAsRGBQuad(clLime));
    ASSERT_TRUE(GetBitmapColors(bitmap, colors, false));
    EXPECT_EQ(colors[0], ColorAsRGBQuad(clBlue));  // the bottom row first
    TBitmap empty;
    EXPECT_FALSE(GetBitmapColors(empty, colors, true));
}

TEST(BitmapPixelsTest, SetColorsWritesBackAndIgnoresAWrongSize)
{
    auto owned = TwoByTwo(TPixelFormat::pf24bit);
    TBitmap& bitmap = *owned;
    TRGBColors colors(4, ColorAsRGBQuad(clYellow));
    colors[3] = ColorAsRGBQuad(clNavy);
    // Bottom-up with width 2, indices 0 and 1 are the bottom row and 2 and 3 the top row, so index
    // 3 is (1, 0) and index 0 is (0, 1).
    SetBitmapColors(bitmap, colors, false);
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 0), clNavy);  // index 3 bottom-up is the top right
    EXPECT_EQ(bitmap.Canvas().Pixel(0, 1), clYellow);
    // Three colours for four pixels: the call leaves every pixel as it was.
    SetBitmapColors(bitmap, TRGBColors(3, ColorAsRGBQuad(clBlack)), true);
    EXPECT_EQ(bitmap.Canvas().Pixel(0, 1), clYellow);
}

TEST(BitmapPixelsTest, BitsPerPixelAndAlpha)
{
    EXPECT_EQ(BitmapBitsPerPixel(TBitmap(1, 1, TPixelFormat::pf1bit)), 1);
    // A 15-bit format reports 16 bits, and the device format reports 32.
    EXPECT_EQ(BitmapBitsPerPixel(TBitmap(1, 1, TPixelFormat::pf15bit)), 16);
    EXPECT_EQ(BitmapBitsPerPixel(TBitmap(1, 1, TPixelFormat::pf24bit)), 24);
    EXPECT_EQ(BitmapBitsPerPixel(TBitmap(1, 1, TPixelFormat::pfDevice)), 32);
    EXPECT_FALSE(BitmapUsesAlpha(*TwoByTwo(TPixelFormat::pf24bit)));
    EXPECT_FALSE(BitmapUsesAlpha(*TwoByTwo(TPixelFormat::pf32bit)));  // opaque pixels carry no alpha
    // The second argument fills rgbReserved. A system colour is first turned into its RGB value.
    EXPECT_EQ(ColorAsRGBQuad(clBtnFace, 7).rgbReserved, 7);
    EXPECT_EQ(ColorAsRGBQuad(clBtnFace), ColorAsRGBQuad(ColorToRGB(clBtnFace)));
}

TEST(BitmapPixelsTest, ScanlinesOfThirtyTwoBitBitmapsOnly)
{
    TRGBColors colors;
    // A 24-bit source leaves the array empty. For 32-bit, index 1 having green and index 2 having
    // blue shows top-down order: bottom-up, index 2 would be red.
    CopyBitmapScanlines(*TwoByTwo(TPixelFormat::pf24bit), colors);
    EXPECT_TRUE(colors.empty());
    CopyBitmapScanlines(*TwoByTwo(TPixelFormat::pf32bit), colors);
    ASSERT_EQ(colors.size(), 4u);
    EXPECT_EQ(colors[1].rgbGreen, 255);
    EXPECT_EQ(colors[2].rgbBlue, 255);
}

}  // namespace

namespace {

TEST(DxStreamTest, WrapperRoundTripsAndReportsShortData)
{
    TMemoryStream inner;
    WriteAnsiFormatSignature(inner);
    // The payload is an int32 count followed by that many bytes. Reading one more int32 past the
    // end raises EReadError.
    inner.WriteValue<std::int32_t>(3);
    inner.WriteBuffer("abc", 3);
    inner.SetPosition(0);
    TdxStream s(&inner);
    EXPECT_FALSE(s.HasWideSignature());
    EXPECT_EQ(s.ReadBytes(s.ReadValue<std::int32_t>()), "abc");
    EXPECT_THROW(s.ReadValue<std::int32_t>(), EReadError);

    TMemoryStream shorter(QByteArray("DXU"));
    TdxStream wrapper(&shorter);  // shorter than a signature: read as unsigned data
    EXPECT_FALSE(wrapper.HasWideSignature());
    EXPECT_EQ(wrapper.Position(), 0);
    // A null inner stream is refused when the wrapper is created.
    EXPECT_THROW(TdxStream(nullptr), EdxException);
}

}  // namespace
