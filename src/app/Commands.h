// The simulated controller's command set as functions of the forecourt: a request frame in, the
// reply (payload, address, letter) and the wait before it goes out.
#pragma once

#include "app/Forecourt.h"

#include "qel/uQelClass.h"

#include <string>

namespace app {

enum class TRoad { Tcp, Serial };

struct TCommandReply {
    qel::TQelPak Frame;  // address, lower-case letter and payload of the reply
    int WaitMs = 0;      // from when the request was read to when the reply leaves
};

// Runs the handler of the request's letter. A number field that is not a number raises
// EConvertError (and H an invalid date EConvertError too): the request then gets no reply, and
// what the handler changed before stays changed.
TCommandReply AnswerRequest(TForecourt& forecourt, const qel::TQelPak& request, TRoad road);

// The road's waits in ms.
int ReplyWait(char letter, TRoad road);

// Sent by command S.
std::string FirmwareVersion();

}  // namespace app
