/*
 * Tests the QEL record types: the fixed-width text of the fuelling record, the nozzle status,
 * totalizer and clock decoders, and the encoders of records that hold decimal quantities. Most
 * suites are tables of named cases. Each case starts from a sample record or from a packet built
 * by Pak, and compares the exact text or fields that result. Encoders run under both a comma and a
 * dot decimal separator, so any text that followed the locale would fail. The clock decoder runs
 * with the current date pinned.
 */
#include "qel/uQelClass_records.h"

#include "platform/DateUtils.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>
#include "QelFixtures.h"

using namespace qel;
using platform::EncodeDate;
using platform::EncodeTime;
using platform::ScopedFormatSettings;
using platform::TFormatSettings;

namespace {

// A Status other than 0 is carried into ParseStatus unchanged and no field is read from the
// payload, as every InvalidFrame case shows.
TQelPak Pak(const std::string& command, const std::string& payload, int status = 0, const std::string& suffix = "")
{
    TQelPak pak;
    pak.Command = command;
    pak.Payload = payload;
    pak.Status = status;
    pak.Suffix = suffix;
    return pak;
}

const TFormatSettings kLocales[] = {TFormatSettings::Comma(), TFormatSettings::Dot()};

// ---- fuelling record

using qeltest::SampleFuelling;

// SampleFuelling's encoding, 91 characters: status letter at offset 0, slot index at 1-4, state at
// 5, number at 6-9, litre decimals at 25, litres at 30-37 and identification from 54 on. The cases
// splice their changes in at these offsets.
const std::string kSampleText = "o" "0012" "a" "0007" "03" "140709050326" "3" "2" "5499" "00001050" "00005774" "00123456"
                               "00000000" "00000000" "0" "        " "00000000" "0000";

struct FuellingCase {
    const char* name;
    void (*change)(TAbastecimento&);
    std::string text;
};

void PrintTo(const FuellingCase& c, std::ostream* os) { *os << c.name; }

// Each case changes only the fields it names. A Status other than the sample's o, even a
// default-constructed record's, encodes as the single letter e.
const FuellingCase kFuellingCases[] = {
    {"NoIdentificationNoDuration", [](TAbastecimento&) {}, kSampleText},
    {"DurationOfNinetySeconds", [](TAbastecimento& a) { a.Duration = 90.0 / 86400; }, kSampleText + "00005A"},
    {"DurationAndMillionsDigit",
     [](TAbastecimento& a) {
         // 18:12:15 is 65535 seconds, FFFF, so with MillionsDigit 3 the appended suffix is 03FFFF:
         // two digits of MillionsDigit, then the seconds in upper-case hex. The hex part widens to
         // five digits, 10000, at 65536 seconds.
         a.Duration = EncodeTime(18, 12, 15, 0);
         a.MillionsDigit = 3;
     },
     kSampleText + "03FFFF"},
    {"DurationBeyondFourHexDigits", [](TAbastecimento& a) { a.Duration = 65536.0 / 86400; }, kSampleText + "0010000"},
    {"Identification",
     [](TAbastecimento& a) {
         // Texts are trimmed first. CodeA and Tag are then zero-filled on the left to eight
         // places, CodeB is blank-filled on the right, and Sequence 42 takes four digits, 0042.
         a.Ident.CodeA = " 12AB ";
         a.Ident.Tag = "1234";
         a.Ident.Kind = 2;
         a.Ident.CodeB = " XY";
         a.Ident.Number = 12345678;
         a.Ident.Sequence = 42;
     },
     kSampleText.substr(0, 54) + "000012AB" + "00001234" + "2" + "XY      " + "12345678" + "0042"},
    {"ValuesTooWideKeepRightmostDigits",
     [](TAbastecimento& a) {
         // Number keeps its rightmost four digits, 2345. Litres at two decimals is 123456789
         // hundredths, of which the eight-place litre field keeps 23456789.
         a.Number = 12345;
         a.Litres = 1234567.891;  // 123456789 in hundredths
         a.LitreDecimals = 2;
     },
     kSampleText.substr(0, 6) + "2345" + kSampleText.substr(10, 20) + "23456789" + kSampleText.substr(38)},
    {"LitresWithThreeDecimals",
     [](TAbastecimento& a) {
         // The litre field scales by LitreDecimals: 12.3456 at three decimals is 12345.6, rounded
         // to 12346, and the digit at offset 25 becomes 3.
         a.LitreDecimals = 3;
         a.Litres = 12.3456;
     },
     kSampleText.substr(0, 25) + "3" + "5499" + "00012346" + kSampleText.substr(38)},
    {"NeverFilledSlot",
     [](TAbastecimento& a) {
         // After Clear only SlotIndex and State are set here; the 3 and 2 at offsets 24 and 25 are
         // the decimal counts that Clear restores, as checked further down.
         a.Clear();
         a.State = 'x';
         a.SlotIndex = 42;
     },
     "o" "0042" "x" "0000" "00" "000000301299" "3" "2" "0000" "00000000" "00000000" "00000000" "00000000"
     "00000000" "0" "        " "00000000" "0000"},
    {"NotSendable", [](TAbastecimento& a) { a.Status = 'x'; }, "e"},
    {"NewRecordNotSendable", [](TAbastecimento& a) { a = TAbastecimento(); }, "e"},
};

class FuellingRecordTest : public ::testing::TestWithParam<FuellingCase> {};

TEST_P(FuellingRecordTest, EncodesUnderCommaAndDotLocales)
{
    const FuellingCase& c = GetParam();
    for (const TFormatSettings& locale : kLocales) {
        ScopedFormatSettings fs(locale);
        TAbastecimento a = SampleFuelling();
        c.change(a);
        EXPECT_EQ(a.Encode(), c.text) << "decimal separator " << locale.DecimalSeparator;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FuellingRecordTest, ::testing::ValuesIn(kFuellingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FuellingRecordTest, SampleFieldsSitAtTheirPositions)
{
    const std::string text = SampleFuelling().Encode();
    ASSERT_EQ(text.size(), 91u);
    EXPECT_EQ(text.substr(1, 4), "0012");
    EXPECT_EQ(text.substr(26, 4), "5499");
    EXPECT_EQ(text.substr(30, 8), "00001050");
    EXPECT_EQ(text.substr(38, 8), "00005774");
    EXPECT_EQ(text.substr(46, 8), "00123456");
}

TEST(FuellingRecordTest, DurationSecondsAreWholeSecondsWithoutBinaryLoss)
{
    TAbastecimento a;
    // Whole seconds up to 100000, more than a day, must survive the trip through a day fraction
    // even though seconds/86400 is inexact in binary. The check after the loop shows that a 700 ms
    // remainder is dropped, not rounded up.
    for (int seconds = 0; seconds <= 100000; ++seconds) {
        a.Duration = seconds / 86400.0;
        ASSERT_EQ(a.DurationSeconds(), seconds);
    }
    a.Duration = EncodeTime(0, 1, 30, 700);
    EXPECT_EQ(a.DurationSeconds(), 90);
}

TEST(FuellingRecordTest, ClearKeepsStatusMillionsAndFirstSpare)
{
    TAbastecimento a = SampleFuelling();
    a.MillionsDigit = 4;
    a.SpareValue1 = 2.5;
    a.Duration = 1;
    a.Ident.Nozzle = 5;
    a.Ident.Tag = "T";
    a.Ident.State = 2;
    a.Clear();
    EXPECT_EQ(a.Status, 'o');
    EXPECT_EQ(a.MillionsDigit, 4);
    EXPECT_EQ(a.SpareValue1, 2.5);
    EXPECT_EQ(a.State, ' ');
    EXPECT_EQ(a.SlotIndex, 0);
    EXPECT_EQ(a.PriceDecimals, 3);
    EXPECT_EQ(a.LitreDecimals, 2);
    EXPECT_EQ(a.Price, 0);
    EXPECT_EQ(a.Duration, 0);
    EXPECT_EQ(a.Ident.Tag, "        ");
    EXPECT_EQ(a.Ident.State, 0);
    EXPECT_EQ(a.Ident.Nozzle, 5);  // the identification's nozzle is set only by its constructor
}

// ---- nozzle status

struct StatusBicoCase {
    const char* name;
    TQelPak pak;
    int parseStatus;
    int nozzle;
    int pending;
    char state;
    const char* version;
};

void PrintTo(const StatusBicoCase& c, std::ostream* os) { *os << c.name; }

// Two-character payloads are requests naming the nozzle. Longer ones use the status layout: a
// four-digit pending count, a two-digit nozzle, a state letter and the rest as version. Reading
// stops at the first part that is cut short or not a number, leaving it and all later parts at
// their defaults, so 0003x5Lv1 keeps count 3 but nozzle 0 and no state. Commands other than S or s
// give ParseStatus 9.
const StatusBicoCase kStatusBicoCases[] = {
    {"RequestNozzle", Pak("S", "05"), 0, 5, 0, '\0', ""},
    {"LowerCaseCommand", Pak("s", "11"), 0, 11, 0, '\0', ""},
    {"OtherCommand", Pak("D", "05"), 9, 0, 0, '\0', ""},
    {"InvalidFrameKeepsItsStatus", Pak("S", "05", 7), 7, 0, 0, '\0', ""},
    {"StatusLayout", Pak("S", "000305Lv3.1608.001"), 0, 5, 3, 'L', "v3.1608.001"},
    {"StatusLayoutWithoutVersion", Pak("S", "000305L"), 0, 5, 3, 'L', ""},
    {"StateMissing", Pak("S", "000305"), 0, 5, 3, '\0', ""},
    {"NozzleCutShort", Pak("S", "00030"), 0, 0, 3, '\0', ""},
    {"NozzleNotANumberStopsReading", Pak("S", "0003x5Lv1"), 0, 0, 3, '\0', ""},
    {"CountNotANumber", Pak("S", "00x305Lv1"), 0, 0, 0, '\0', ""},
    {"RequestNozzleNotANumber", Pak("S", "ab"), 0, 0, 0, '\0', ""},
};

class StatusBicoDecodeTest : public ::testing::TestWithParam<StatusBicoCase> {};

TEST_P(StatusBicoDecodeTest, ReadsWhatItCan)
{
    const StatusBicoCase& c = GetParam();
    TStatusBico s;
    s.Decode(c.pak);
    EXPECT_EQ(s.ParseStatus, c.parseStatus);
    EXPECT_EQ(s.Nozzle, c.nozzle);
    EXPECT_EQ(s.PendingCount, c.pending);
    EXPECT_EQ(s.State, c.state);
    EXPECT_EQ(s.Version, c.version);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusBicoDecodeTest, ::testing::ValuesIn(kStatusBicoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StatusBicoTest, EncodesCountNozzleLetterAndVersion)
{
    TStatusBico s;
    s.PendingCount = 3;
    s.Nozzle = 5;
    s.State = 'L';
    s.Version = "v3.1608.001";
    EXPECT_EQ(s.Encode(), "000305Lv3.1608.001");
    s.PendingCount = 12345;
    EXPECT_EQ(s.Encode().substr(0, 4), "2345");
}

// ---- totalizers

struct EncerranteCase {
    const char* name;
    TQelPak pak;
    int parseStatus;
    int nozzle;
    long double litres, amount, price;
    int priceDecimals;
    bool longFormat;
};

void PrintTo(const EncerranteCase& c, std::ostream* os) { *os << c.name; }

// A decoder starts with price decimals 7 and the long format set, to show what it changes.
const EncerranteCase kEncerranteCases[] = {
    {"RequestForm", Pak("E", "07"), 0, 7, 0, 0, 0, 7, true},
    {"RequestFormNotANumber", Pak("E", "0x"), 0, 0, 0, 0, 0, 7, true},
    {"ReplyFormCutShort", Pak("E", "o07"), 0, 7, 0, 0, 0, 3, true},
    {"NeitherForm", Pak("E", "7"), 0, 0, 0, 0, 0, 7, true},
    {"EmptyPayload", Pak("E", ""), 9, 0, 0, 0, 0, 7, true},
    {"ShortReply", Pak("E", "o02001234500067890149993"), 0, 2, 1234.5L, 6789.01L, 4.999L, 3, false},
    {"LowerCaseCommand", Pak("e", "o02001234500067890149993"), 0, 2, 1234.5L, 6789.01L, 4.999L, 3, false},
    {"LongReply", Pak("E", "o0212345678900067890149993", 0, "x"), 0, 2, 12345678.9L, 6789.01L, 4.999L, 3, true},
    {"PriceDecimalsNotANumber", Pak("E", "o0200123450006789014999?"), 0, 2, 1234.5L, 6789.01L, 0, 3, true},
    {"OtherCommandReply", Pak("D", "o02001234500067890149993"), 9, 0, 0, 0, 0, 7, true},
    {"OtherCommandRequestForm", Pak("D", "05"), 0, 0, 0, 0, 0, 7, true},
    {"OtherSuffix", Pak("E", "o02001234500067890149993", 0, "Y"), 9, 0, 0, 0, 0, 7, true},
    {"RequestFormWithSuffix", Pak("E", "07", 0, "X"), 0, 0, 0, 0, 0, 7, true},
    {"InvalidFrame", Pak("E", "07", 5), 5, 0, 0, 0, 0, 7, true},
};

class EncerranteDecodeTest : public ::testing::TestWithParam<EncerranteCase> {};

TEST_P(EncerranteDecodeTest, ReadsRequestAndReplyForms)
{
    const EncerranteCase& c = GetParam();
    TEncerrante e;
    // The nonzero start values show what Decode resets. Every case ends with the totals and nozzle
    // at 0 unless the packet sets them, while PriceDecimals and LongFormat stay unless a reply is
    // reached. The cut-short reply o07 reads nozzle 7 and sets PriceDecimals to 3 but leaves
    // LongFormat.
    e.LitresTotal = e.AmountTotal = e.Price = 99;
    e.PriceDecimals = 7;
    e.LongFormat = true;
    // A reply is o, a two-digit nozzle, litres and amount in hundredths, a four-digit price and a
    // price-decimals digit. 24 characters means eight-digit litres and LongFormat false; 26 means
    // ten digits and true. A request is the bare two-digit nozzle, read only for E with no suffix.
    // A reply under command D or suffix Y gives ParseStatus 9, and a non-numeric decimals digit
    // leaves Price 0 and PriceDecimals 3.
    e.Decode(c.pak);
    EXPECT_EQ(e.ParseStatus, c.parseStatus);
    EXPECT_EQ(e.Nozzle, c.nozzle);
    EXPECT_EQ(static_cast<double>(e.LitresTotal), static_cast<double>(c.litres));
    EXPECT_EQ(static_cast<double>(e.AmountTotal), static_cast<double>(c.amount));
    EXPECT_EQ(static_cast<double>(e.Price), static_cast<double>(c.price));
    EXPECT_EQ(e.PriceDecimals, c.priceDecimals);
    EXPECT_EQ(e.LongFormat, c.longFormat);
}

INSTANTIATE_TEST_SUITE_P(Cases, EncerranteDecodeTest, ::testing::ValuesIn(kEncerranteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- encoders with decimal quantities

struct RecordEncodeCase {
    const char* name;
    std::string (*encode)();
    const char* text;
};

void PrintTo(const RecordEncodeCase& c, std::ostream* os) { *os << c.name; }

// Its short encoding is the ShortReply payload that the decoder tests read, so encoder and decoder
// are pinned to one text.
TEncerrante SampleTotals()
{
    TEncerrante e;
    e.Nozzle = 2;
    e.LitresTotal = 1234.5L;
    e.AmountTotal = 6789.01L;
    e.Price = 4.999L;
    e.PriceDecimals = 3;
    return e;
}

TFator Factor(long double f)
{
    TFator t;
    t.Nozzle = 4;
    // Factor text is the nozzle in two digits, then the factor in eleven places with seven
    // decimals and a dot under either locale. 1.5 gives 001.5000000, and 1.25000005 rounds its
    // seventh decimal up to 1.2500001.
    t.Factor = f;
    return t;
}

const RecordEncodeCase kRecordEncodeCases[] = {
    {"TotalsShort", [] { return SampleTotals().Encode(); }, "o02001234500067890149993"},
    {"TotalsLong",
     [] {
         TEncerrante e = SampleTotals();
         e.LongFormat = true;
         return e.Encode();
     },
     "o0200001234500067890149993"},
    {"TotalsTooWide",
     [] {
         TEncerrante e = SampleTotals();
         e.LitresTotal = 1234567.89L;
         return e.Encode();
     },
     "o02234567890067890149993"},
    {"TotalsTwoPriceDecimals",
     [] {
         TEncerrante e = SampleTotals();
         // 549.5 hundredths rounds away from zero to 550, so the price reads 0550 and the decimals
         // digit 2.
         e.Price = 5.495L;
         e.PriceDecimals = 2;
         return e.Encode();
     },
     "o02001234500067890105502"},
    {"Display",
     [] {
         // Display text is o, a two-digit nozzle, the litre-decimals digit, the litres scaled by
         // it (12.345 at 3 is 00012345), then the amount in hundredths (61.73 is 00006173).
         TDisplay d;
         d.Nozzle = 3;
         d.Litres = 12.345L;
         d.LitreDecimals = 3;
         d.Amount = 61.73L;
         return d.Encode();
     },
     "o03300012345" "00006173"},
    {"FactorOneAndAHalf", [] { return Factor(1.5L).Encode(); }, "04001.5000000"},
    {"FactorZero", [] { return Factor(0).Encode(); }, "04000.0000000"},
    {"FactorRoundsSeventhDecimal", [] { return Factor(1.25000005L).Encode(); }, "04001.2500001"},
    {"Clock", [] {
         TRelogio r;
         r.DateTime = EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 9, 0);
         return r.Encode();
     },
     "050326140709"},
};

class RecordEncodeTest : public ::testing::TestWithParam<RecordEncodeCase> {};

TEST_P(RecordEncodeTest, SameTextUnderCommaAndDotLocales)
{
    for (const TFormatSettings& locale : kLocales) {
        ScopedFormatSettings fs(locale);
        EXPECT_EQ(GetParam().encode(), GetParam().text) << "decimal separator " << locale.DecimalSeparator;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordEncodeTest, ::testing::ValuesIn(kRecordEncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FatorTest, EncodingResetsTheStatus)
{
    TFator f = Factor(2);
    f.Status = 3;
    f.Encode();
    EXPECT_EQ(f.Status, 0);
}

// ---- clock

struct RelogioCase {
    const char* name;
    TQelPak pak;
    int parseStatus;
    bool raises;
    double dateTime;  // what the record holds afterwards; it starts at 1.5
};

void PrintTo(const RelogioCase& c, std::ostream* os) { *os << c.name; }

const double kSampleClock = EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 9, 0);

const RelogioCase kRelogioCases[] = {
    {"SetClock", Pak("H", "o050326140709"), 0, false, kSampleClock},
    {"ReadClockReply", Pak("t", "o050326140709"), 0, false, kSampleClock},
    {"ExtraCharactersIgnored", Pak("H", "o050326140709zz"), 0, false, kSampleClock},
    {"TwoDigitYearInTheWindowsPast", Pak("H", "o010199000000"), 0, false, EncodeDate(1999, 1, 1)},
    {"TwoDigitYearInTheWindowsFuture", Pak("H", "o010175000000"), 0, false, EncodeDate(2075, 1, 1)},
    {"WithoutLeadingO", Pak("H", "050326140709"), 0, false, 1.5},
    {"OtherCommand", Pak("D", "o050326140709"), 9, false, 1.5},
    {"InvalidFrame", Pak("H", "o050326140709", 7), 7, false, 1.5},
    {"InvalidDay", Pak("H", "o320126140709"), 0, true, 1.5},
    {"InvalidHour", Pak("H", "o050326240709"), 0, true, 1.5},
    {"NotANumber", Pak("H", "o05a326140709"), 0, true, 1.5},
    {"TooShort", Pak("H", "o05032614070"), 0, true, 1.5},
};

class RelogioDecodeTest : public ::testing::TestWithParam<RelogioCase> {};

TEST_P(RelogioDecodeTest, ReadsTheDateTimeOrRaises)
{
    const RelogioCase& c = GetParam();
    // Fixing today at 1 June 2026 fixes how two-digit years resolve: 99 goes back to 1999 and 75
    // forward to 2075.
    platform::ScopedNowSource now([] { return EncodeDate(2026, 6, 1); });
    TRelogio r;
    r.DateTime = 1.5;
    // Commands H and t both read day, month, year, hour, minute and second after a leading o,
    // ignoring anything past them. Without the o nothing is read and nothing is raised. A bad or
    // short date or time raises EConvertError and leaves DateTime at its starting value.
    if (c.raises)
        EXPECT_THROW(r.Decode(c.pak), platform::EConvertError);
    else
        EXPECT_NO_THROW(r.Decode(c.pak));
    EXPECT_EQ(r.ParseStatus, c.parseStatus);
    EXPECT_EQ(r.DateTime, c.dateTime);
}

INSTANTIATE_TEST_SUITE_P(Cases, RelogioDecodeTest, ::testing::ValuesIn(kRelogioCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
