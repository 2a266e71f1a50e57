/*
 * Each receive notification feeds the port's bytes to the assembler, stamped with Clock's time,
 * and each whole frame it yields is queued. ReadRequest, guarded against re-entry, expires stale
 * partial frames, then takes the oldest queued frame, parses it into Request and logs it.
 */
#include "qel/uQelSim.h"

#include "platform/ApplicationCore.h"
#include "platform/DateUtils.h"
#include "platform/SerialPort.h"

#include <QScopeGuard>

namespace qel {

TQelSim::TQelSim() : Request(std::make_unique<TQelPak>()), Clock([] { return platform::GetTickCount64(); })
{
    m_assembler.OnFrame = [this](std::string frame) {
        // A full queue drops the newest frame, so the frames already waiting keep their order.
        if (m_frames.size() >= MaxWaitingFrames) {
            Log("< " + frame + " (descartado: fila cheia)");
            return;
        }
        m_frames.push_back(std::move(frame));
    };
    // A frame whose "}" never came is logged as it was read; it gets no reply.
    m_assembler.OnDropped = [this](const std::string& partial, const char* reason) {
        Log("< " + partial + " (descartado: " + reason + ")");
    };
    Port->OnRxChar = [this] { platform::Guarded([this] { Receive(); }); };
}

void TQelSim::Receive()
{
    const std::string bytes = Port->ReadAvailable();
    m_assembler.Feed(bytes, Clock());
}

bool TQelSim::ReadRequest()
{
    if (Reading || !Port->Connected()) return false;
    Reading = true;
    // The guard clears Reading even when Decode or Log throws, so later ticks can still read.
    const auto done = qScopeGuard([this] { Reading = false; });
    // Expiring first means a stalled partial frame is reported on a tick even when no whole frame
    // waits.
    m_assembler.Expire(Clock());
    if (m_frames.empty()) return false;
    const std::string text = std::move(m_frames.front());
    m_frames.pop_front();
    Request->Decode(text);
    Log("< " + text);
    return Request->Status == FrameValid;
}

}  // namespace qel
