// What a data-access server sends the remote client: a reply line (unescaped, split into its block,
// its result read for a command), a compressed stream and the client dataset's bytes. Bad input
// must be refused with DAOTCPIPServerException (a stream with DAOTCPIPConnectionException), never
// crash or grow without bound; a line escapes and unescapes back to itself; a stream inflates to no
// more than the client allows for its length; a dataset read writes bytes that read back to the
// same bytes.
#include "framework/DAOSTCPIP.h"

#include "platform/Classes.h"
#include "platform/db/MemDS.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void ReplyLine(const std::string& line)
{
    Check(framework::UnescapeLine(framework::EscapeLine(line)) == line, "escaping does not come back");
    const auto block = framework::ParseBlock(framework::UnescapeLine(line));
    for (const char* command : {"LOAD", "SAVE", "REMOVE", "SQL", "EXECSTAT"}) {
        try {
            framework::ReplyResult(*block, command);
        } catch (const framework::DAOTCPIPServerException&) {
            // a reply for another command or without its result: refused
        }
    }
}

void StreamBytes(const QByteArray& data)
{
    const framework::TDAOTCPIPClient client;
    const std::int64_t limit = client.InflationLimit(data.size());
    try {
        Check(framework::InflateStream(data, limit).size() <= limit, "a stream inflated beyond its limit");
    } catch (const framework::DAOTCPIPConnectionException&) {
        // corrupt, or inflating beyond what its length allows: refused
    }
}

void DataSetBytes(const QByteArray& data)
{
    std::unique_ptr<platform::TClientDataSet> dataSet;
    try {
        dataSet = framework::ReadClientDataSet(data);
    } catch (const framework::DAOTCPIPServerException&) {
        return;
    }
    const QByteArray written = framework::WriteClientDataSet(*dataSet);
    const QByteArray again = framework::WriteClientDataSet(*framework::ReadClientDataSet(written));
    Check(again == written, "a dataset read back writes other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReplyLine(text);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    StreamBytes(bytes);
    DataSetBytes(bytes);
    return 0;
}
