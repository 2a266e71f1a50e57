#include "qel/uQelSim.h"

#include "platform/Files.h"
#include "platform/SerialPort.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace qel {

namespace {

// Rounds of about 1 ms to wait for "}", counted from the position of "{" in the text read.
constexpr size_t FrameWaitRounds = 150;

void AppendWaiting(platform::TComPort& port, std::string& text)
{
    const int waiting = port.InputCount();
    if (waiting > 0) text += port.ReadStr(waiting);
}

}  // namespace

TQelSim::TQelSim() : Request(std::make_unique<TQelPak>()) {}

bool TQelSim::ReadRequest()
{
    if (Reading || !Port->Connected()) return false;
    Reading = true;
    const auto done = qScopeGuard([this] { Reading = false; });

    std::string text;
    while (Port->InputCount() > 0) {
        AppendWaiting(*Port, text);
        platform::Sleep(1);
    }
    const size_t brace = text.find('{');
    if (brace == std::string::npos) return false;
    text.erase(0, brace);

    // Each round ends by counting on from the 1-based position of "{": a frame that came first waits
    // 150 rounds, one behind more garbage fewer, but never less than one round.
    size_t round = brace + 1;
    while (text.find('}') == std::string::npos) {
        QCoreApplication::processEvents();
        AppendWaiting(*Port, text);
        platform::Sleep(1);
        if (++round > FrameWaitRounds) break;
    }
    Request->Decode(text);
    Log("< " + text);
    return Request->Status == 0;
}

}  // namespace qel
