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
    const std::string body = text.substr(1, text.size() - 2);
    if (body.size() < 5) {
        Status = FrameTooShort;
        return;
    }
    try {
        Address = platform::StrToInt(body.substr(0, 1));
        DataLength = platform::HexToInt(body.substr(1, 2));
    } catch (const EConvertError&) {
        Status = FrameBadAddressOrLength;
        return;
    }
    const size_t length = static_cast<size_t>(DataLength);
    if (body.size() != length + 6) {
        Status = FrameLengthMismatch;
        return;
    }
    Command = body.substr(3, 1);
    Payload = body.substr(4, length);
    const uint8_t computed = XorChecksum(body.substr(0, length + 4));
    try {
        Checksum = static_cast<uint8_t>(platform::HexToInt(body.substr(length + 4, 2)));
    } catch (const EConvertError&) {
        Status = FrameBadChecksumText;
        return;
    }
    if (computed != Checksum) Status = FrameChecksumMismatch;
}

std::string TQelPak::Encode() const
{
    const std::string composed = platform::IntToStr(Address) + platform::IntToHex(static_cast<int64_t>(Payload.size()), 2) +
                                 Command + Payload + Suffix;
    return "{" + AppendChecksum(composed) + "}";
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
