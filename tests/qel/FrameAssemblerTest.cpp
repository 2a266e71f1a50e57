// Frames out of a byte stream: how reads split or join frames must not matter.
#include "qel/uQelClass.h"
#include "qel/uQelClass_Assembler.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using qel::TFrameAssembler;

// Builds a valid frame for address 1 through TQelPak::Encode, so the cases need no hand-computed
// lengths or checksums.
std::string EncodedFrame(const std::string& command, const std::string& payload)
{
    qel::TQelPak pak;
    pak.Address = 1;
    pak.Command = command;
    pak.Payload = payload;
    return pak.Encode();
}

const std::string S05 = EncodedFrame("S", "05");
const std::string D03 = EncodedFrame("D", "03");
// A text whose payload holds braces is a valid frame: only its first and last characters count.
const std::string MBraces = EncodedFrame("M", "A{}B");
// A payload of closing braces; the assembler must not end the frame at the first "}", as the cases
// that split or follow it check.
const std::string MClosing = EncodedFrame("M", "}}");

// One read from the stream: its bytes and the time in milliseconds that Feed is given.
struct Read {
    std::string bytes;
    int64_t atMs;
};

struct AssemblyCase {
    const char* name;
    std::vector<Read> reads;
    std::vector<std::string> frames;   // what comes out, in order
    std::vector<std::string> dropped;  // partial frames given up
};
void PrintTo(const AssemblyCase& c, std::ostream* os) { *os << c.name; }

class Assembly : public ::testing::TestWithParam<AssemblyCase> {};

// The assembler waits 150 ms for a partial frame to finish. Frames and given-up partials are
// collected through the callbacks, and the reason text passed with a drop is ignored.
TEST_P(Assembly, GivesWholeFramesInOrderAndDropsWhatCannotBecomeOne)
{
    TFrameAssembler assembler(150);
    std::vector<std::string> frames, dropped;
    assembler.OnFrame = [&](std::string f) { frames.push_back(std::move(f)); };
    assembler.OnDropped = [&](const std::string& partial, const char*) { dropped.push_back(partial); };
    for (const Read& r : GetParam().reads) assembler.Feed(r.bytes, r.atMs);
    EXPECT_EQ(frames, GetParam().frames);
    EXPECT_EQ(dropped, GetParam().dropped);
}

// With its opening brace, "{" + kLong is one character over MaxFrameLength, so it is given up even
// before its end arrives.
const std::string kLong(TFrameAssembler::MaxFrameLength, 'x');

// Bytes before a "{" are discarded without a drop report, and a frame comes out without being
// validated ("{1zzW}"). The wait is inclusive: a partial started at 0 survives a read at 150 but
// is dropped at 151. A length field larger than the frame does not hold it open past its closing
// brace.
INSTANTIATE_TEST_SUITE_P(
    Cases, Assembly,
    ::testing::Values(
        AssemblyCase{"Whole", {{S05, 0}}, {S05}, {}},
        AssemblyCase{"SplitAcrossTwoReads", {{S05.substr(0, 4), 0}, {S05.substr(4), 100}}, {S05}, {}},
        AssemblyCase{"SplitByteByByte",
                     {{S05.substr(0, 1), 0}, {S05.substr(1, 1), 1}, {S05.substr(2, 5), 2}, {S05.substr(7), 3}},
                     {S05}, {}},
        AssemblyCase{"TwoInOneRead", {{S05 + D03, 0}}, {S05, D03}, {}},
        AssemblyCase{"OneAndAHalfThenTheRest", {{S05 + D03.substr(0, 5), 0}, {D03.substr(5), 10}}, {S05, D03}, {}},
        AssemblyCase{"BytesBeforeTheBraceAreDropped", {{"\x7f}junk" + S05, 0}}, {S05}, {}},
        AssemblyCase{"GarbageHoldingABraceLosesOnlyTheGarbage", {{"#{gar{bage" + S05, 0}}, {S05}, {}},
        AssemblyCase{"GarbageBraceInAnEarlierRead", {{"ab{cd", 0}, {S05, 50}}, {S05}, {}},
        AssemblyCase{"InvalidFrameComesOutAsItCame", {{"{1zzW}", 0}}, {"{1zzW}"}, {}},
        AssemblyCase{"PartialOlderThanTheWaitIsDropped", {{"{102", 0}, {S05, 151}}, {S05}, {"{102"}},
        AssemblyCase{"PartialWithinTheWaitIsKept", {{"{102", 0}, {"S0565}", 150}}, {"{102S0565}"}, {}},
        AssemblyCase{"LongerThanTheBoundIsDropped", {{"{" + kLong, 0}, {S05, 1}}, {S05}, {"{" + kLong}},
        AssemblyCase{"LongWithItsEndIsDroppedAndTheNextFrameKept", {{"{" + kLong + "}" + S05, 0}}, {S05},
                     {"{" + kLong + "}"}},
        AssemblyCase{"NothingButNoise", {{"no frame here}", 0}}, {}, {}},
        AssemblyCase{"BracesInThePayload", {{MBraces, 0}}, {MBraces}, {}},
        AssemblyCase{"BracesInThePayloadThenAnotherFrame", {{MClosing + S05, 0}}, {MClosing, S05}, {}},
        AssemblyCase{"BracesInThePayloadSplitAtTheBrace",
                     {{MBraces.substr(0, 6), 0}, {MBraces.substr(6, 1), 1}, {MBraces.substr(7), 2}},
                     {MBraces}, {}},
        AssemblyCase{"BracesInThePayloadByteByByte",
                     {{MClosing.substr(0, 1), 0}, {MClosing.substr(1, 1), 1}, {MClosing.substr(2, 1), 2},
                      {MClosing.substr(3, 1), 3}, {MClosing.substr(4, 1), 4}, {MClosing.substr(5, 1), 5},
                      {MClosing.substr(6), 6}},
                     {MClosing}, {}},
        // The length field says more than the frame holds: it still ends at its "}".
        AssemblyCase{"LengthLongerThanTheFrameThenAFrame", {{"{109S0565}" + S05, 0}},
                     {"{109S0565}", S05}, {}},
        AssemblyCase{"LengthLongerThanTheFrameEndsAtItsBraceOnceTheWaitHasPassed",
                     {{"{109S0565}", 0}, {S05, 151}}, {"{109S0565}", S05}, {}},
        AssemblyCase{"TooShortEndsAtItsBrace", {{"{1}" + S05, 0}}, {"{1}", S05}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// With a 1000 ms wait and a partial fed at 5000, Expire keeps it at exactly 6000 and drops and
// reports it at 6001, without needing new bytes.
TEST(AssemblyExpiry, ExpireDropsAPartialWhoseWaitHasPassedWithoutNewBytes)
{
    TFrameAssembler assembler(1000);
    std::vector<std::string> dropped;
    assembler.OnDropped = [&](const std::string& partial, const char*) { dropped.push_back(partial); };
    assembler.Feed("{102S", 5000);
    assembler.Expire(6000);
    EXPECT_TRUE(assembler.Pending());
    assembler.Expire(6001);
    EXPECT_FALSE(assembler.Pending());
    EXPECT_EQ(dropped, std::vector<std::string>{"{102S"});
}

}  // namespace
