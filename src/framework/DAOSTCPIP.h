// The remote data-access client: entities and statements sent to a data-access server over TCP.
//
// Wire protocol (one connection, requests and replies strictly alternate):
// - Lines end with CR LF when sent; a received line ends at LF and a CR before it is dropped.
// - A line is escaped before sending: "%" becomes "%PC%" (first, so that a text holding "%CR%"
//   arrives as written), CR becomes "%CR%" and LF "%LF%"; receiving reads the three tokens left to
//   right and keeps any other "%" as it is.
// - A block is a list of name=value lines, joined with CR LF after each, escaped and sent as one line.
// - A stream is 8 bytes of big-endian length and that many bytes of a zlib stream (header and
//   checksum, default level). Its length and its inflated size are capped (MaxStreamSize,
//   MaxInflatedSize), and beyond its first MiB a stream may not inflate to more than
//   MaxInflationRatio times its length.
// - A request is the block "cmd=<command>" "p0=<parameter>"; the server acknowledges it with a line
//   starting "OK", optionally "OK#<sequence>" (the request's number since connecting, or
//   "UNSUPPORTED"), then the command's exchange follows (see the operations).
// A client blocks its caller while it waits for the server, at most ReadTimeOut for a whole request
// however slowly the server sends: run it on a worker thread.
#pragma once

#include "framework/DAOS.h"
#include "platform/Classes.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <cstdint>
#include <memory>
#include <string>

class QTcpSocket;

namespace platform {
class TClientDataSet;
class TDataSet;
}  // namespace platform

namespace framework {

class DAOTCPIPException : public platform::Exception {
public:
    using Exception::Exception;
};
// Transport and read failures, and a broken request sequence.
class DAOTCPIPConnectionException : public DAOTCPIPException {
public:
    using DAOTCPIPException::DAOTCPIPException;
};
// The server's refusals and malformed replies.
class DAOTCPIPServerException : public DAOTCPIPException {
public:
    using DAOTCPIPException::DAOTCPIPException;
};

class TDAOTCPIP : public platform::TComponent {
    PLATFORM_CLASS(TDAOTCPIP, platform::TComponent)
public:
    explicit TDAOTCPIP(platform::TComponent* owner = nullptr) : TComponent(owner) {}

    bool Active() const { return GetActive(); }
    int DefaultPort() const { return m_defaultPort; }
    void SetDefaultPort(int port) { m_defaultPort = port; }
    // Not sent on the wire.
    std::string ProtocolVersion() const { return "1.1"; }

    virtual bool GetActive() const = 0;
    virtual void SetActive(bool active) = 0;
    virtual void HandleError(const std::exception& error) {}
    virtual void HandleReadFailure() {}

private:
    int m_defaultPort = 0;
};

class TDAOTCPIPClient : public TDAOTCPIP {
    PLATFORM_CLASS(TDAOTCPIPClient, TDAOTCPIP)
public:
    explicit TDAOTCPIPClient(platform::TComponent* owner = nullptr);
    ~TDAOTCPIPClient() override;

    const std::string& Server() const { return m_server; }
    void SetServer(const std::string& server) { m_server = server; }
    int ConnectTimeout() const { return m_connectTimeout; }
    void SetConnectTimeout(int ms) { m_connectTimeout = ms; }
    // The time a request may take from its first byte sent to its last byte read.
    int ReadTimeOut() const { return m_readTimeOut; }
    void SetReadTimeOut(int ms) { m_readTimeOut = ms; }
    // Caps on what a server may send: a stream's compressed and inflated size, a line's length.
    std::int64_t MaxStreamSize() const { return m_maxStreamSize; }
    void SetMaxStreamSize(std::int64_t bytes) { m_maxStreamSize = bytes; }
    std::int64_t MaxInflatedSize() const { return m_maxInflatedSize; }
    void SetMaxInflatedSize(std::int64_t bytes) { m_maxInflatedSize = bytes; }
    int MaxInflationRatio() const { return m_maxInflationRatio; }
    void SetMaxInflationRatio(int ratio) { m_maxInflationRatio = ratio; }
    // What a stream of compressedSize bytes may inflate to.
    std::int64_t InflationLimit(std::int64_t compressedSize) const;
    static constexpr std::int64_t kMaxLineLength = 1 << 20;

    // The trace file: empty (the default) traces nothing; a name without a folder lives in the
    // user's data folder. Field values are traced only when TraceFieldValues is set.
    const std::string& TraceFile() const { return m_traceFile; }
    void SetTraceFile(const std::string& name) { m_traceFile = name; }
    bool TraceFieldValues() const { return m_traceFieldValues; }
    void SetTraceFieldValues(bool on) { m_traceFieldValues = on; }

    bool GetActive() const override;
    // True connects (the request counter starts again); false disconnects, and the next connect
    // makes a new TCP client. Connecting and every request block: not on the GUI thread.
    void SetActive(bool active) override;
    // Drops the TCP client, connects a new one and raises "Falha durante a leitura do buffer!".
    void HandleReadFailure() override;

    // The server's result code (0 = success); LOAD and SAVE read the entity back on success.
    int RemoteLoad(TDAOEntity& entity);
    int RemoteSave(TDAOEntity& entity);
    int RemoteRemove(TDAOEntity& entity);
    // The statement's rows; the caller owns the dataset.
    std::unique_ptr<platform::TClientDataSet> RemoteDataSet(const std::string& statement);
    int RemoteStatement(const std::string& statement);

    std::uint64_t RequestCounter() const { return m_counter; }

private:
    void DropClient();
    void EnsureConnected();
    int EntityRequest(const char* operation, const char* command, TDAOEntity& entity, bool readsEntity);
    void SendRequest(const std::string& command, const std::string& parameter);
    int ReadReply(const std::string& command);
    std::string ReadLine();
    // Waits for more bytes until the request's deadline; raises the transport error at it.
    void WaitForBytes();
    void WriteBytes(const QByteArray& bytes);
    void WriteLine(const std::string& line);
    void WriteStream(const QByteArray& data);
    QByteArray ReadStream();
    void WriteBlock(const platform::TStringList& block);
    [[noreturn]] void TransportFailure(const std::exception& error);
    template <class E>
    [[noreturn]] void Raise(const std::string& message);
    void Trace(const std::string& message) const;
    void TraceEntity(const TDAOEntity& entity) const;

    std::string m_server;
    int m_connectTimeout = 7000;
    int m_readTimeOut = 5000;
    std::int64_t m_maxStreamSize = 64 << 20;
    std::int64_t m_maxInflatedSize = 32 << 20;
    int m_maxInflationRatio = 100;
    std::string m_traceFile;
    bool m_traceFieldValues = false;
    std::unique_ptr<QTcpSocket> m_tcp;
    std::uint64_t m_counter = 0;
    QDeadlineTimer m_deadline;  // of the request under way
};

// ---- the protocol's texts and streams, for both ends --------------------------------------------

std::string EscapeLine(const std::string& text);
std::string UnescapeLine(const std::string& text);
// The block's lines, each followed by CR LF (before escaping).
std::string BlockText(const platform::TStringList& block);
// A received line (already unescaped) split into its lines.
std::unique_ptr<platform::TStringList> ParseBlock(const std::string& text);
// The acknowledgement's verdict for a request number.
enum class TAckResult { Accepted, Refused, WrongSequence };
TAckResult CheckAcknowledgement(const std::string& line, std::uint64_t request);
// The reply's result for a command: p0 as a number (1 when it is none); raises
// DAOTCPIPServerException with the whole reply when the command differs or p0 is missing.
int ReplyResult(const platform::TStringList& reply, const std::string& command);
// A statement as sent: trimmed, its line breaks (CR LF, LF, CR) kept for the line's escaping to carry.
std::string StatementLine(const std::string& statement);
// The 8-byte big-endian length in front of a stream's bytes, and back.
QByteArray StreamHeader(quint64 size);
quint64 StreamLength(const QByteArray& header);
// zlib stream with header and checksum, default level.
QByteArray DeflateStream(const QByteArray& data);
// Inflates in chunks of 4096 bytes; raises DAOTCPIPConnectionException for a corrupt stream or one
// inflating beyond maxSize bytes.
QByteArray InflateStream(const QByteArray& data, std::int64_t maxSize);

// The client dataset's bytes (little-endian): "DSC1"; int32 field count; per field its name (int32
// byte count + UTF-8), int32 data type, int32 size, uint8 required; int32 row count; per row and
// field a tag byte and the value: 0 null, 1 int64, 2 double, 3 boolean (uint8), 4 text (int32 +
// UTF-8), 5 bytes (int32 + bytes), 6 date and time (double, days since 30/12/1899).
QByteArray WriteClientDataSet(platform::TDataSet& dataSet);
// Raises DAOTCPIPServerException for bytes that are not such a dataset.
std::unique_ptr<platform::TClientDataSet> ReadClientDataSet(const QByteArray& data);

}  // namespace framework
