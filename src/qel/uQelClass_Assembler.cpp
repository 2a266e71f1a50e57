#include "qel/uQelClass_Assembler.h"

#include "qel/uQelClass.h"

namespace qel {

void TFrameAssembler::Feed(std::string_view bytes, int64_t nowMs)
{
    Expire(nowMs);
    size_t i = 0;
    while (i < bytes.size()) {
        if (m_partial.empty()) {
            const size_t brace = bytes.find('{', i);
            if (brace == std::string_view::npos) return;
            m_since = nowMs;
            i = brace;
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

void TFrameAssembler::Expire(int64_t nowMs)
{
    if (!m_partial.empty() && nowMs - m_since > m_waitMs) Drop("incompleto");
}

void TFrameAssembler::Complete()
{
    std::string frame = std::move(m_partial);
    m_partial.clear();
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
    if (OnDropped) OnDropped(partial, reason);
}

}  // namespace qel
