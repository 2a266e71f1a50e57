/*
 * Checks TQelPak, which encodes and decodes frames of the form "{", an address digit, two hex
 * length digits, a one-character command, the payload and a two-hex-digit XOR checksum, then "}".
 * Decode checks the text in a fixed order and stores in Status the number of the first check that
 * fails, keeping the fields parsed before it. Encode builds the text back from the fields, with an
 * optional Suffix after the payload. Fixed cases pin each status, and seeded random runs check
 * round trips, single-character changes and arbitrary bytes.
 */
#include "qel/uQelClass.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace qel;

namespace {

// A frame around `body` with its checksum (AppendChecksum is checked against fixed texts below).
std::string Frame(const std::string& body) { return "{" + TQelPak::AppendChecksum(body) + "}"; }

struct DecodeCase {
    const char* name;
    std::string text;
    int status;
    int address;
    int dataLength;
    const char* command;
    const char* payload;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

// "{102S0565}" has checksum 0x65, the XOR of "102S05": 0x31^0x30^0x32^0x53^0x30^0x35. Statuses run
// 1 for no opening brace, 2 for no closing brace, 3 for a body under five characters, 4 for a bad
// address or length, 5 for a length mismatch, 6 for a non-hex checksum and 7 for a wrong checksum.
// From status 6 on, the command and payload are already filled in.
const DecodeCase kDecodeCases[] = {
    {"ValidStatusRequest", "{102S0565}", 0, 1, 2, "S", "05"},
    {"LowerCaseLengthAndChecksum", "{30aA012345678a7a}", 0, 3, 10, "A", "012345678a"},
    {"UpperCaseOfALowerCaseChecksum", "{30aA012345678a7A}", 0, 3, 10, "A", "012345678a"},
    {"EmptyPayload", "{100I78}", 0, 1, 0, "I", ""},
    {"EmptyText", "", 1, 0, 0, " ", "x"},
    {"NoOpeningBrace", "102S0565}", 1, 0, 0, " ", "x"},
    {"NoClosingBrace", "{102S0565", 2, 0, 0, " ", "x"},
    {"LoneOpeningBrace", "{", 2, 0, 0, " ", "x"},
    {"EmptyBody", "{}", 3, 0, 0, " ", "x"},
    {"BodyOfFour", "{102S}", 3, 0, 0, " ", "x"},
    {"AddressNotADigit", Frame("A02S05"), 4, 0, 0, " ", "x"},
    {"AddressBlank", Frame(" 02S05"), 4, 0, 0, " ", "x"},
    {"LengthNotHexKeepsAddress", Frame("7ZZS05"), 4, 7, 0, " ", "x"},
    {"LengthHalfHex", Frame("70GS05"), 4, 7, 0, " ", "x"},
    {"BodyOfFiveChecksLength", "{100Ix}", 5, 1, 0, " ", "x"},
    {"BodyOneLonger", Frame("102S056"), 5, 1, 2, " ", "x"},
    {"BodyOneShorter", Frame("102S0"), 5, 1, 2, " ", "x"},
    {"ChecksumNotHex", "{102S05G5}", 6, 1, 2, "S", "05"},
    {"ChecksumWrong", "{102S0566}", 7, 1, 2, "S", "05"},
    {"ChecksumOfAnotherFrame", "{102S0665}", 7, 1, 2, "S", "06"},
};

class QelPakDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// Fields are preset before decoding, so a case can tell which fields Decode reset and which it
// parsed.
TEST_P(QelPakDecodeTest, SetsTheFirstFailingStatusAndKeepsEarlierFields)
{
    const DecodeCase& c = GetParam();
    TQelPak pak;
    pak.Address = 9;
    pak.Payload = "left over";
    pak.Decode(c.text);
    EXPECT_EQ(pak.Status, c.status);
    EXPECT_EQ(pak.Address, c.address);
    EXPECT_EQ(pak.DataLength, c.dataLength);
    EXPECT_EQ(pak.Command, c.command);
    EXPECT_EQ(pak.Payload, c.payload);
    EXPECT_EQ(pak.Suffix, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, QelPakDecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct EncodeCase {
    const char* name;
    int address;
    const char* command;
    std::string payload;
    const char* suffix;
    std::string frame;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

// The suffix is not counted in the length but is included in the checksum: the XOR of "101EoX" is
// 0x42. A payload of 256 gives the three length digits "100", and address 12 gives two address
// digits.
const EncodeCase kEncodeCases[] = {
    {"Reply", 1, "s", "o", "", "{101so2C}"},
    {"StatusRequest", 1, "S", "05", "", "{102S0565}"},
    {"EmptyPayload", 1, "I", "", "", "{100I78}"},
    {"LengthInUpperCaseHex", 3, "A", "0123456789", "", "{30AA012345678902}"},
    {"SuffixFollowsPayloadUncounted", 1, "E", "o", "X", "{101EoX42}"},
    {"LongPayloadTakesThreeLengthDigits", 1, "M", std::string(256, 'a'), "",
     "{1100M" + std::string(256, 'a') + "4D}"},
    {"AddressOfTwoDigits", 12, "s", "o", "", "{1201so1E}"},
};

class QelPakEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(QelPakEncodeTest, BuildsTheFrameText)
{
    const EncodeCase& c = GetParam();
    TQelPak pak;
    pak.Address = c.address;
    pak.Command = c.command;
    pak.Payload = c.payload;
    pak.Suffix = c.suffix;
    EXPECT_EQ(pak.Encode(), c.frame);
}

INSTANTIATE_TEST_SUITE_P(Cases, QelPakEncodeTest, ::testing::ValuesIn(kEncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Clear restores the defaults: command " " and payload "x".
TEST(QelPakTest, ClearGivesTheInitialFrame)
{
    TQelPak pak;
    pak.Decode("{102S0565}");
    pak.Suffix = "X";
    pak.Clear();
    EXPECT_EQ(pak.Address, 0);
    EXPECT_EQ(pak.DataLength, 0);
    EXPECT_EQ(pak.Command, " ");
    EXPECT_EQ(pak.Suffix, "");
    EXPECT_EQ(pak.Payload, "x");
    EXPECT_EQ(pak.Checksum, 0);
    EXPECT_EQ(pak.Status, 0);
}

TEST(QelPakTest, XorChecksumOfKnownTexts)
{
    EXPECT_EQ(TQelPak::XorChecksum(""), 0);
    EXPECT_EQ(TQelPak::XorChecksum("1"), 0x31);
    EXPECT_EQ(TQelPak::XorChecksum("101so"), 0x2C);
    EXPECT_EQ(TQelPak::XorChecksum(std::string("\xF0\x0F", 2)), 0xFF);
    EXPECT_EQ(TQelPak::AppendChecksum(""), "00");
    EXPECT_EQ(TQelPak::AppendChecksum("1"), "131");
}

// Decode reads fixed positions. For a 256-character payload it takes "10" as the length, which is
// 16, so the length check fails; an address of two digits also shifts every later field.
TEST(QelPakTest, FramesTooLongOrWithTwoAddressDigitsDoNotParseBack)
{
    TQelPak pak;
    pak.Address = 1;
    pak.Command = "M";
    pak.Payload = std::string(256, 'a');
    TQelPak received;
    received.Decode(pak.Encode());
    EXPECT_EQ(received.Status, FrameLengthMismatch);

    pak.Address = 12;
    pak.Payload = "o";
    received.Decode(pak.Encode());
    EXPECT_NE(received.Status, FrameValid);
}

// ---- properties

std::string RandomPrintable(std::mt19937& rng, size_t length)
{
    std::uniform_int_distribution<int> ch(0x20, 0x7E);
    std::string s;
    for (size_t i = 0; i < length; ++i) s += static_cast<char>(ch(rng));
    return s;
}

// An encoded frame is eight characters longer than its payload: the two braces, the address, two
// length digits, the command and two checksum digits.
TEST(QelPakPropertyTest, RandomFramesRoundTrip)
{
    std::mt19937 rng(20260305);
    std::uniform_int_distribution<int> address(0, 9), length(0, 255), letter('A', 'Z');
    for (int i = 0; i < 3000; ++i) {
        TQelPak sent;
        sent.Address = address(rng);
        sent.Command = std::string(1, static_cast<char>(letter(rng)));
        sent.Payload = RandomPrintable(rng, static_cast<size_t>(length(rng)));
        const std::string text = sent.Encode();
        ASSERT_EQ(text.size(), sent.Payload.size() + 8);

        TQelPak received;
        received.Decode(text);
        ASSERT_EQ(received.Status, FrameValid) << text;
        EXPECT_EQ(received.Address, sent.Address);
        EXPECT_EQ(received.DataLength, static_cast<int>(sent.Payload.size()));
        EXPECT_EQ(received.Command, sent.Command);
        EXPECT_EQ(received.Payload, sent.Payload);
        EXPECT_EQ(received.Encode(), text);
    }
}

// Any one byte is replaced by a different one; if the frame still decodes as valid, its content
// must be unchanged.
TEST(QelPakPropertyTest, OneChangedCharacterNeverPassesAsOtherContent)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> length(0, 255), byte(0, 255);
    for (int i = 0; i < 3000; ++i) {
        TQelPak sent;
        sent.Address = i % 10;
        sent.Command = "R";
        sent.Payload = RandomPrintable(rng, static_cast<size_t>(length(rng)));
        std::string text = sent.Encode();
        const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(rng);
        char changed = text[at];
        while (changed == text[at]) changed = static_cast<char>(byte(rng));
        text[at] = changed;

        TQelPak received;
        received.Decode(text);
        // Only a change of letter case in a hexadecimal field can keep a frame valid.
        if (received.Status == FrameValid) {
            EXPECT_EQ(received.Address, sent.Address) << text;
            EXPECT_EQ(received.Command, sent.Command) << text;
            EXPECT_EQ(received.Payload, sent.Payload) << text;
        }
    }
}

// Shape 0 is raw bytes, and shape 1 adds braces. Shapes 2 and 3 also set a digit address, with
// length "FF" or "0" followed by the hex digit of n % 16, so that the later checks run. At least
// five distinct statuses must appear.
TEST(QelPakPropertyTest, RandomBytesAlwaysGiveAStatusOfTheTable)
{
    const std::set<int> table = {0, 1, 2, 3, 4, 5, 6, 7};
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> length(0, 300), byte(0, 255), shape(0, 3);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int n = length(rng);
        for (int k = 0; k < n; ++k) text += static_cast<char>(byte(rng));
        // Give most texts braces and plausible fields so that the later checks are reached too.
        const int s = shape(rng);
        if (s >= 1) text = "{" + text + "}";
        if (s >= 2 && text.size() >= 4) {
            text[1] = static_cast<char>('0' + i % 10);
            const std::string hex = s == 3 ? std::string("0") + "0123456789abcdef"[n % 16] : "FF";
            text.replace(2, 2, hex);
        }
        TQelPak pak;
        pak.Decode(text);
        ASSERT_TRUE(table.count(pak.Status)) << pak.Status;
        seen.insert(pak.Status);
    }
    EXPECT_GE(seen.size(), 5u);
}

}  // namespace
