/*
 * Builds and parses QEL frames held in a TQelPak. Decode checks a received text step by step and
 * leaves the first failure in Status. Encode and EncodeTo write the fields back out with a
 * computed checksum. Both sides share one XOR routine, XorBytes, which XorChecksum and
 * AppendChecksum also expose for texts that are not whole frames. Decode writes over the same
 * fields Clear sets, so one TQelPak can be reused for frame after frame.
 */
#include "qel/uQelClass.h"

#include "platform/SysUtils.h"

#include <cstring>

namespace qel {

using platform::EConvertError;

TQelPak::TQelPak() { Clear(); }

void TQelPak::Clear()
{
    Address = 0;
    DataLength = 0;
    // These are the same placeholder values that Decode's reject step restores, so a cleared
    // packet and a rejected one look alike.
    Command = " ";
    Suffix.clear();
    Payload = "x";
    Checksum = 0;
    Status = FrameValid;
}

namespace {

// Value of one hexadecimal digit of either case, or -1.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Two hexadecimal digits, or -1.
int HexByte(const char* p)
{
    const int high = HexDigit(p[0]), low = HexDigit(p[1]);
    // For "1F" this gives 1*16 + 15 = 31; a non-hexadecimal character in either place makes it -1.
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// XOR of n bytes, eight at a time, the word then folded to one byte.
uint8_t XorBytes(const char* p, size_t n)
{
    uint64_t word = 0;
    // XOR ignores order, so XORing whole 8-byte words and then folding the word down to its low
    // byte gives the same result as XORing every byte, whatever the machine's byte order.
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t chunk;
        std::memcpy(&chunk, p, 8);
        word ^= chunk;
    }
    word ^= word >> 32;
    word ^= word >> 16;
    word ^= word >> 8;
    auto x = static_cast<uint8_t>(word);
    // The fewer than eight bytes left over are XORed one by one.
    for (; n > 0; ++p, --n) x ^= static_cast<uint8_t>(*p);
    return x;
}

void AppendHexByte(std::string& out, unsigned value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[(value >> 4) & 0xF];
    out += kDigits[value & 0xF];
}

}  // namespace

// Read in place: the command and the payload are the only fields copied, and are reset only
// when the frame is rejected before they are read.
void TQelPak::Decode(const std::string& text)
{
    // These are zeroed on every call so that a rejected frame never carries values from the frame
    // before it.
    Address = 0;
    DataLength = 0;
    Suffix.clear();
    Checksum = 0;
    Status = FrameValid;
    const auto reject = [this](TQelPakStatus status) {
        Command = " ";
        Payload = "x";
        Status = status;
    };
    if (text.empty() || text.front() != '{') return reject(FrameNoOpeningBrace);
    if (text.back() != '}') return reject(FrameNoClosingBrace);
    const char* body = text.data() + 1;
    // The two braces are excluded; a text of size 1 has already failed a brace check, so this
    // subtraction cannot wrap.
    const size_t bodySize = text.size() - 2;
    if (bodySize < 5) return reject(FrameTooShort);
    if (body[0] < '0' || body[0] > '9') return reject(FrameBadAddressOrLength);
    Address = body[0] - '0';
    const int length = HexByte(body + 1);
    if (length < 0) return reject(FrameBadAddressOrLength);
    DataLength = length;
    // The body is the address digit, two length digits, the command letter, the payload and two
    // checksum digits: for payload "AB" it is 2 + 6 = 8 characters long.
    if (bodySize != static_cast<size_t>(length) + 6) return reject(FrameLengthMismatch);
    Command.assign(body + 3, 1);
    Payload.assign(body + 4, static_cast<size_t>(length));
    // The checksum covers the address, length, command and payload, but not the checksum digits
    // themselves.
    const uint8_t computed = XorBytes(body, static_cast<size_t>(length) + 4);
    const int checksum = HexByte(body + length + 4);
    if (checksum < 0) {
        Status = FrameBadChecksumText;
        return;
    }
    Checksum = static_cast<uint8_t>(checksum);
    if (computed != Checksum) Status = FrameChecksumMismatch;
}

std::string TQelPak::Encode() const
{
    std::string text;
    EncodeTo(text);
    return text;
}

void TQelPak::EncodeTo(std::string& text) const
{
    text.clear();
    text.reserve(Payload.size() + Suffix.size() + Command.size() + 16);
    text += '{';
    // Addresses outside 0..9 are written as decimal text, which makes the header longer than one
    // digit.
    if (Address >= 0 && Address <= 9)
        text += static_cast<char>('0' + Address);
    else
        text += platform::IntToStr(Address);
    // A payload above 255 characters gets a length field longer than two digits.
    if (Payload.size() <= 0xFF)
        AppendHexByte(text, static_cast<unsigned>(Payload.size()));
    else
        text += platform::IntToHex(static_cast<int64_t>(Payload.size()), 2);
    text += Command;
    text += Payload;
    text += Suffix;
    // The checksum covers everything after the opening brace, suffix included, and is computed
    // before the closing brace is added.
    AppendHexByte(text, XorBytes(text.data() + 1, text.size() - 1));
    text += '}';
}

uint8_t TQelPak::XorChecksum(const std::string& text)
{
    return XorBytes(text.data(), text.size());
}

std::string TQelPak::AppendChecksum(const std::string& text)
{
    return text + platform::IntToHex(XorChecksum(text), 2);
}

}  // namespace qel
