#include "qel/uQelClass.h"

#include "platform/SysUtils.h"

namespace qel {

using platform::EConvertError;

TQelPak::TQelPak() { Clear(); }

void TQelPak::Clear()
{
    Address = 0;
    DataLength = 0;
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
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

void AppendHexByte(std::string& out, unsigned value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[(value >> 4) & 0xF];
    out += kDigits[value & 0xF];
}

}  // namespace

// Read in place: the command and the payload are the only fields copied.
void TQelPak::Decode(const std::string& text)
{
    Clear();
    if (text.empty() || text.front() != '{') {
        Status = FrameNoOpeningBrace;
        return;
    }
    if (text.back() != '}') {
        Status = FrameNoClosingBrace;
        return;
    }
    const char* body = text.data() + 1;
    const size_t bodySize = text.size() - 2;
    if (bodySize < 5) {
        Status = FrameTooShort;
        return;
    }
    if (body[0] < '0' || body[0] > '9') {
        Status = FrameBadAddressOrLength;
        return;
    }
    Address = body[0] - '0';
    const int length = HexByte(body + 1);
    if (length < 0) {
        Status = FrameBadAddressOrLength;
        return;
    }
    DataLength = length;
    if (bodySize != static_cast<size_t>(length) + 6) {
        Status = FrameLengthMismatch;
        return;
    }
    Command.assign(body + 3, 1);
    Payload.assign(body + 4, static_cast<size_t>(length));
    uint8_t computed = 0;
    for (size_t i = 0; i < static_cast<size_t>(length) + 4; ++i) computed ^= static_cast<uint8_t>(body[i]);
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
    if (Address >= 0 && Address <= 9)
        text += static_cast<char>('0' + Address);
    else
        text += platform::IntToStr(Address);
    if (Payload.size() <= 0xFF)
        AppendHexByte(text, static_cast<unsigned>(Payload.size()));
    else
        text += platform::IntToHex(static_cast<int64_t>(Payload.size()), 2);
    text += Command;
    text += Payload;
    text += Suffix;
    uint8_t x = 0;
    for (size_t i = 1; i < text.size(); ++i) x ^= static_cast<uint8_t>(text[i]);
    AppendHexByte(text, x);
    text += '}';
}

uint8_t TQelPak::XorChecksum(const std::string& text)
{
    uint8_t x = 0;
    for (char c : text) x ^= static_cast<uint8_t>(c);
    return x;
}

std::string TQelPak::AppendChecksum(const std::string& text)
{
    return text + platform::IntToHex(XorChecksum(text), 2);
}

}  // namespace qel
