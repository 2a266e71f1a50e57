#include "qel/uQelClass_Assembler.h"

#include "qel/uQelClass.h"

#include <algorithm>

namespace qel {

namespace {

// "{", address digit, two length digits: enough to know where the frame ends.
constexpr size_t kHeaderLength = 4;

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// The payload may hold "{" and "}", so a frame whose header reads ends where its length field
// says; only a frame without a readable header, or whose length field lies, ends at its first "}".
size_t TFrameAssembler::ExpectedLength() const
{
    if (m_scanForEnd || m_partial.size() < kHeaderLength) return 0;
    const char address = m_partial[1];
    const int high = HexValue(m_partial[2]), low = HexValue(m_partial[3]);
    if (address < '0' || address > '9' || high < 0 || low < 0) return 0;
    return static_cast<size_t>(high * 16 + low) + 8;
}

void TFrameAssembler::Feed(std::string_view bytes, int64_t nowMs)
{
    Expire(nowMs);
    size_t i = 0;
    while (i < bytes.size()) {
        if (m_partial.empty()) {
            const size_t brace = bytes.find('{', i);
            if (brace == std::string_view::npos) return;
            m_since = nowMs;
            m_scanForEnd = false;
            i = brace;
        }
        if (!m_scanForEnd && m_partial.size() < kHeaderLength) {
            // The header comes byte by byte: a "}" inside it ends a frame too short to be valid.
            const char c = bytes[i++];
            m_partial += c;
            if (c == '}' && m_partial.size() > 1) Complete();
            else if (m_partial.size() == kHeaderLength && ExpectedLength() == 0) m_scanForEnd = true;
            continue;
        }
        if (const size_t expected = ExpectedLength(); expected != 0) {
            const size_t take = std::min(expected - m_partial.size(), bytes.size() - i);
            m_partial.append(bytes.data() + i, take);
            i += take;
            if (m_partial.size() < expected) return;
            if (m_partial.back() == '}') Complete();
            else CutAtFirstClosingBrace(nowMs);
            continue;
        }
        const size_t end = bytes.find('}', i);
        const size_t stop = end == std::string_view::npos ? bytes.size() : end + 1;
        m_partial.append(bytes.data() + i, stop - i);
        i = stop;
        if (m_partial.size() > MaxFrameLength) {
            Drop("longo demais");
            // What follows in this read is looked at afresh, from its next "{".
            if (end == std::string_view::npos) return;
            continue;
        }
        if (end != std::string_view::npos) Complete();
    }
}

void TFrameAssembler::CutAtFirstClosingBrace(int64_t nowMs)
{
    const size_t end = m_partial.find('}', 1);
    if (end == std::string::npos) {
        // No "}" yet: the frame ends at the next one to come.
        m_scanForEnd = true;
        return;
    }
    std::string rest = m_partial.substr(end + 1);
    m_partial.resize(end + 1);
    Complete();
    // Shorter than the frame cut from it, so this ends.
    Feed(rest, nowMs);
}

void TFrameAssembler::Expire(int64_t nowMs)
{
    if (m_partial.empty() || nowMs - m_since <= m_waitMs) return;
    // A frame whose length field promised more than came still ends at its "}", late.
    if (ExpectedLength() != 0 && m_partial.find('}', 1) != std::string::npos) {
        const int64_t since = m_since;
        CutAtFirstClosingBrace(nowMs);
        if (!m_partial.empty()) m_since = since;
        if (m_partial.empty() || nowMs - m_since <= m_waitMs) return;
    }
    Drop("incompleto");
}

void TFrameAssembler::Complete()
{
    std::string frame = std::move(m_partial);
    m_partial.clear();
    m_scanForEnd = false;
    // Garbage that held a "{" runs into the frame behind it: the frame starts at the first "{"
    // from which the rest is a valid frame. Without one, the whole text goes on as it came.
    TQelPak probe;
    probe.Decode(frame);
    for (size_t start = frame.find('{', 1); probe.Status != FrameValid && start != std::string::npos;
         start = frame.find('{', start + 1)) {
        probe.Decode(frame.substr(start));
        if (probe.Status == FrameValid) frame.erase(0, start);
    }
    if (OnFrame) OnFrame(std::move(frame));
}

void TFrameAssembler::Drop(const char* reason)
{
    const std::string partial = std::move(m_partial);
    m_partial.clear();
    m_scanForEnd = false;
    if (OnDropped) OnDropped(partial, reason);
}

}  // namespace qel
