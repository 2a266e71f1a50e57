// One QEL protocol frame: "{", address digit, two hexadecimal length digits, command letter,
// payload, two hexadecimal XOR checksum digits, "}".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qel {

// Parse results of TQelPak::Decode; the record decoders add FrameOtherCommand.
enum TQelPakStatus : int {
    FrameValid = 0,
    FrameNoOpeningBrace = 1,
    FrameNoClosingBrace = 2,
    FrameTooShort = 3,
    FrameBadAddressOrLength = 4,
    FrameLengthMismatch = 5,
    FrameBadChecksumText = 6,
    FrameChecksumMismatch = 7,
    FrameOtherCommand = 9,
};

class TQelPak {
public:
    // The two length digits count a payload of at most this many characters.
    static constexpr std::size_t MaxPayload = 0xFF;

    TQelPak();

    void Clear();
    // Never raises: the first failing check is left in Status, fields read before it are kept.
    void Decode(const std::string& text);
    // The length field counts the payload only; the suffix follows the payload uncounted.
    std::string Encode() const;
    // Encode into `text`, reusing its storage.
    void EncodeTo(std::string& text) const;

    static uint8_t XorChecksum(const std::string& text);
    // The text followed by its XOR as two upper-case hexadecimal digits.
    static std::string AppendChecksum(const std::string& text);

    int32_t Address;
    int32_t DataLength;
    std::string Command;
    std::string Suffix;
    std::string Payload;
    uint8_t Checksum;
    int32_t Status;
};

}  // namespace qel
