// TFrameAssembler: QEL frames out of a byte stream, for the TCP and the serial link alike. Bytes
// before a "{" are dropped; a frame ends where its length field says (its payload may hold "{" and
// "}"), or at its first "}" when the header is unreadable or the length field lies, however the
// bytes were split into reads, and several frames in one read come out one by one, in order. A partial frame older than the link's
// wait or longer than MaxFrameLength is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qel {

class TFrameAssembler {
public:
    // Far above the longest frame (255 payload characters), small enough that a peer cannot make
    // the simulator hold much.
    static constexpr size_t MaxFrameLength = 4096;

    explicit TFrameAssembler(int64_t waitMs) : m_waitMs(waitMs) {}

    // Bytes read at `nowMs` (a monotonic clock). Whole frames go to OnFrame; a partial frame that
    // waited too long or grew too long goes to OnDropped first.
    void Feed(std::string_view bytes, int64_t nowMs);
    // Drops the partial frame when its wait has passed.
    void Expire(int64_t nowMs);
    bool Pending() const { return !m_partial.empty(); }
    size_t PendingLength() const { return m_partial.size(); }
    void Clear()
    {
        m_partial.clear();
        m_scanForEnd = false;
    }

    std::function<void(std::string frame)> OnFrame;
    std::function<void(const std::string& partial, const char* reason)> OnDropped;

private:
    // Whole length of the partial frame by its header, or 0 when that is not known.
    size_t ExpectedLength() const;
    // The length field lied: the frame ends at its first "}"; what follows is fed again.
    void CutAtFirstClosingBrace(int64_t nowMs);
    void Complete();
    void Drop(const char* reason);

    int64_t m_waitMs;
    std::string m_partial;  // from its "{"; empty between frames
    int64_t m_since = 0;    // when its "{" came
    bool m_scanForEnd = false;  // the header gave no usable length
};

}  // namespace qel
