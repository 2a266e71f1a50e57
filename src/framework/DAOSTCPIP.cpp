/*
 * Implements the client end of a line-based request protocol over TCP, plus helpers both ends
 * share: text escaping, blocks, length-prefixed zlib streams and a tagged binary dataset format.
 * Each public Remote call connects if needed, then SendRequest starts the request's deadline,
 * bumps the request counter, sends the cmd/p0 block and checks the acknowledgement. After that,
 * each operation writes or reads its stream and reply. Every read and write waits on the same
 * socket and deadline, and a transport failure drops the socket so the next request connects anew.
 */
#include "framework/DAOSTCPIP.h"

#include "platform/DateUtils.h"
#include "platform/GuiThread.h"
#include "platform/SysUtils.h"
#include "platform/db/MemDS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpSocket>

#include <zlib.h>

namespace framework {

namespace {

// UnescapeLine only considers four characters that begin and end with '%', so any token added here
// must keep that shape.
const char* const kPercent = "%PC%";
const char* const kCR = "%CR%";
const char* const kLF = "%LF%";

// Prefers the socket's own error text and falls back to the given text only when that is empty.
std::runtime_error TransportError(const QTcpSocket& socket, const char* what)
{
    const QString detail = socket.errorString();
    return std::runtime_error(detail.isEmpty() ? std::string(what) : detail.toStdString());
}

// Makes a trace entry a single line: each CR LF pair becomes a space, so "cmd=SQL\r\np0=x\r\n" is
// written as "cmd=SQL p0=x ". A lone CR or LF stays.
std::string OneLine(std::string text)
{
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " ");
    return text;
}

}  // namespace

// ---- texts --------------------------------------------------------------------------------------

std::string EscapeLine(const std::string& text)
{
    // Single pass with one replacement per character, so "50%\r\n" becomes "50%PC%%CR%%LF%".
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '%') out += kPercent;
        else if (c == '\r') out += kCR;
        else if (c == '\n') out += kLF;
        else out += c;
    }
    return out;
}

std::string UnescapeLine(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A token needs four characters from i, hence i + 3 < size. In "%x%PC%" the first '%'
        // fails the test and is copied, and "%PC%" at index 2 becomes '%', giving "%x%". After a
        // token, i skips its last three characters.
        if (text[i] == '%' && i + 3 < text.size() && text[i + 3] == '%') {
            const std::string token = text.substr(i, 4);
            if (token == kPercent || token == kCR || token == kLF) {
                out += token == kPercent ? '%' : token == kCR ? '\r' : '\n';
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string BlockText(const platform::TStringList& block)
{
    std::string text;
    // Every line gets CR LF after it, the last one too: an empty list gives "", and a list holding
    // "cmd=X" gives "cmd=X\r\n".
    for (int i = 0; i < block.Count(); ++i) text += block.Strings(i).toStdString() + "\r\n";
    return text;
}

std::unique_ptr<platform::TStringList> ParseBlock(const std::string& text)
{
    auto block = std::make_unique<platform::TStringList>();
    size_t start = 0;
    // The loop stops once start passes the text's end, so "a\r\nb\r\n" yields "a" and "b" with no
    // empty third line. Empty lines inside the text are kept as empty entries, and empty text
    // gives an empty list.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        block->Add(QString::fromStdString(line));
        start = end + 1;
    }
    return block;
}

TAckResult CheckAcknowledgement(const std::string& line, std::uint64_t request)
{
    // Anything not starting with "OK" is refused, an empty line included. For request 3: "OK",
    // "OK#3", "OK#UNSUPPORTED" and "OKAY" are accepted, while "OK#4" and "OK#" give WrongSequence.
    if (line.compare(0, 2, "OK") != 0) return TAckResult::Refused;
    if (line.size() > 2 && line[2] == '#') {
        const std::string sequence = line.substr(3);
        if (sequence != "UNSUPPORTED" && sequence != std::to_string(request)) return TAckResult::WrongSequence;
    }
    return TAckResult::Accepted;
}

int ReplyResult(const platform::TStringList& reply, const std::string& command)
{
    // IndexOfName finds "p0=" even with an empty value. StrToIntDef then turns an empty or
    // non-numeric value into 1, so it reads as a non-zero result rather than success.
    const int p0 = reply.IndexOfName(QStringLiteral("p0"));
    if (reply.Values(QStringLiteral("cmd")).toStdString() != command || p0 < 0)
        throw DAOTCPIPServerException(BlockText(reply));
    return platform::StrToIntDef(reply.ValueFromIndex(p0).toStdString(), 1);
}

std::string StatementLine(const std::string& statement)
{
    // Every line break stays (the line's escaping carries it): joining lines would let a "--"
    // comment swallow the rest of the statement.
    return QString::fromStdString(statement).trimmed().toStdString();
}

// ---- streams ------------------------------------------------------------------------------------

QByteArray StreamHeader(quint64 size)
{
    // Most significant byte first: 300 (0x12C) becomes 00 00 00 00 00 00 01 2C.
    QByteArray header(8, '\0');
    for (int i = 0; i < 8; ++i) header[i] = char(size >> (56 - 8 * i));
    return header;
}

quint64 StreamLength(const QByteArray& header)
{
    quint64 size = 0;
    // Reads at most the first eight bytes, shifting each in below the previous ones; the bytes
    // above give back 300.
    for (char c : header.left(8)) size = size << 8 | quint8(c);
    return size;
}

QByteArray DeflateStream(const QByteArray& data)
{
    // compressBound gives zlib's worst-case output size, so a single compress2 call always has
    // room. compress2 writes the real length back into size, and the buffer is cut to it.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                  uLong(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw DAOTCPIPConnectionException("Falha ao comprimir o buffer!");
    out.resize(qsizetype(size));
    return out;
}

QByteArray InflateStream(const QByteArray& data, std::int64_t maxSize)
{
    // Zero-initialising sets zalloc, zfree and opaque to null, which makes inflateInit use zlib's
    // default allocator.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw DAOTCPIPConnectionException("Falha ao descomprimir o buffer!");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    QByteArray out;
    char chunk[4096];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof chunk - z.avail_out);
        // Errors such as Z_DATA_ERROR or Z_BUF_ERROR end the loop. So does Z_OK with no output and
        // no input left, which means the input ran out before the stream's end; without this check
        // the loop would repeat forever.
        if ((status != Z_OK && status != Z_STREAM_END) || (status == Z_OK && produced == 0 && z.avail_in == 0)) {
            inflateEnd(&z);
            throw DAOTCPIPConnectionException("Falha ao descomprimir o buffer!");
        }
        // Checked per chunk before appending, so no more than maxSize bytes are ever held. With
        // maxSize 10000, two chunks make 8192, and a third full chunk (12288 in all) raises.
        if (out.size() + produced > maxSize) {
            inflateEnd(&z);
            throw DAOTCPIPConnectionException("Buffer maior que o permitido!");
        }
        out.append(chunk, produced);
    }
    inflateEnd(&z);
    return out;
}

// ---- the client dataset -------------------------------------------------------------------------

namespace {

// Each value is preceded by one of these tags; WriteClientDataSet and ReadClientDataSet's switch
// must agree on them.
enum : std::uint8_t { kNull = 0, kInt = 1, kDouble = 2, kBool = 3, kText = 4, kBytes = 5, kDate = 6 };

void WriteText(platform::TStream& s, const QByteArray& bytes)
{
    // The count comes first with no terminator after the bytes; ReadText reads the same shape
    // back.
    s.WriteValue<std::int32_t>(std::int32_t(bytes.size()));
    s.WriteBuffer(bytes.constData(), bytes.size());
}

QByteArray ReadText(platform::TStream& s)
{
    return s.ReadBytes(s.ReadValue<std::int32_t>());
}

}  // namespace

QByteArray WriteClientDataSet(platform::TDataSet& dataSet)
{
    platform::TMemoryStream s;
    // Field definitions come before any row so the reader can create the dataset before appending
    // to it.
    s.WriteBuffer("DSC1", 4);
    s.WriteValue<std::int32_t>(dataSet.FieldCount());
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const platform::TField* f = dataSet.Fields(i);
        WriteText(s, f->FieldName().toUtf8());
        s.WriteValue<std::int32_t>(f->DataType());
        s.WriteValue<std::int32_t>(f->Size());
        s.WriteValue<std::uint8_t>(f->Required());
    }
    // Rows are collected first because their count precedes them and is only known after walking
    // to Eof; the walk leaves the dataset's cursor at its end.
    std::vector<QByteArray> rows;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        platform::TMemoryStream row;
        for (int i = 0; i < dataSet.FieldCount(); ++i) {
            const platform::TField* f = dataSet.Fields(i);
            const QVariant v = f->StoredValue();
            if (v.isNull()) {
                row.WriteValue<std::uint8_t>(kNull);
                continue;
            }
            // Int and LongLong both go out as int64, and dates and times as the field's AsDateTime
            // double. Any other variant type, an unsigned int for example, goes out as UTF-8 text
            // and comes back as text.
            switch (v.typeId()) {
            case QMetaType::Int: case QMetaType::LongLong:
                row.WriteValue<std::uint8_t>(kInt);
                row.WriteValue<std::int64_t>(v.toLongLong());
                break;
            case QMetaType::Double:
                row.WriteValue<std::uint8_t>(kDouble);
                row.WriteValue<double>(v.toDouble());
                break;
            case QMetaType::Bool:
                row.WriteValue<std::uint8_t>(kBool);
                row.WriteValue<std::uint8_t>(v.toBool());
                break;
            case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QDateTime:
                row.WriteValue<std::uint8_t>(kDate);
                // The double comes from the field itself, not from the variant, so a date, time or
                // date-time all share one encoding.
                row.WriteValue<double>(f->AsDateTime());
                break;
            case QMetaType::QByteArray:
                row.WriteValue<std::uint8_t>(kBytes);
                WriteText(row, v.toByteArray());
                break;
            default:
                row.WriteValue<std::uint8_t>(kText);
                WriteText(row, v.toString().toUtf8());
                break;
            }
        }
        rows.push_back(row.Data());
    }
    s.WriteValue<std::int32_t>(std::int32_t(rows.size()));
    for (const QByteArray& row : rows) s.WriteBuffer(row.constData(), row.size());
    return s.Data();
}

std::unique_ptr<platform::TClientDataSet> ReadClientDataSet(const QByteArray& data)
{
    try {
        platform::TMemoryStream s(data);
        // The four-byte mark is compared before anything else is read, so bytes of another kind
        // are refused at once.
        if (s.ReadBytes(4) != "DSC1") throw DAOTCPIPServerException("Conjunto de dados inválido!");
        auto dataSet = std::make_unique<platform::TClientDataSet>();
        const std::int32_t fields = s.ReadValue<std::int32_t>();
        // A field takes at least its name's count, its type, its size and its flag: a count the
        // bytes cannot hold is refused before any field is made.
        constexpr std::int64_t kLeastFieldBytes = 4 + 4 + 4 + 1;
        // With 26 bytes left after the count, at most 26 / 13 = 2 fields are accepted.
        if (fields < 0 || fields > s.Remaining() / kLeastFieldBytes)
            throw DAOTCPIPServerException("Conjunto de dados inválido!");
        for (std::int32_t i = 0; i < fields; ++i) {
            const QString name = QString::fromUtf8(ReadText(s));
            const std::int32_t type = s.ReadValue<std::int32_t>();
            const std::int32_t size = s.ReadValue<std::int32_t>();
            const bool required = s.ReadValue<std::uint8_t>() != 0;
            // The type must lie above ftUnknown and no higher than ftWideMemo, and a negative size
            // is refused, before any cast to TFieldType.
            if (type <= platform::ftUnknown || type > platform::ftWideMemo || size < 0)
                throw DAOTCPIPServerException("Conjunto de dados inválido!");
            dataSet->FieldDefs().Add(name, platform::TFieldType(type), size, required);
        }
        // The definitions only take effect here, so this must come after the field loop and before
        // the first Append.
        dataSet->CreateDataSet();
        const std::int32_t rows = s.ReadValue<std::int32_t>();
        // Each row holds a tag byte per field: a count the bytes cannot hold, or rows of no field,
        // would make rows out of nothing.
        const int fieldCount = dataSet->FieldCount();
        // With 3 fields and 10 bytes left, at most 3 rows pass. Zero rows are accepted even with
        // zero fields.
        if (rows < 0 || (rows > 0 && (fieldCount == 0 || rows > s.Remaining() / fieldCount)))
            throw DAOTCPIPServerException("Conjunto de dados inválido!");
        for (std::int32_t r = 0; r < rows; ++r) {
            dataSet->Append();
            for (int i = 0; i < dataSet->FieldCount(); ++i) {
                platform::TField* f = dataSet->Fields(i);
                // A tag outside the seven known values refuses the whole dataset.
                switch (s.ReadValue<std::uint8_t>()) {
                case kNull: f->Clear(); break;
                case kInt: f->SetStoredValue(qlonglong(s.ReadValue<std::int64_t>())); break;
                case kDouble: f->SetStoredValue(s.ReadValue<double>()); break;
                case kBool: f->SetStoredValue(s.ReadValue<std::uint8_t>() != 0); break;
                case kDate: f->SetAsDateTime(s.ReadValue<double>()); break;
                case kBytes: f->SetStoredValue(ReadText(s)); break;
                case kText: f->SetStoredValue(QString::fromUtf8(ReadText(s))); break;
                default: throw DAOTCPIPServerException("Conjunto de dados inválido!");
                }
            }
            dataSet->Post();
        }
        // Bytes left over after the last row also refuse the data. First then puts the cursor on
        // the first row for the caller.
        if (s.Remaining() != 0) throw DAOTCPIPServerException("Conjunto de dados inválido!");
        dataSet->First();
        return dataSet;
    } catch (const DAOTCPIPServerException&) {
        throw;
    } catch (const platform::Exception& error) {
        throw DAOTCPIPServerException("Conjunto de dados inválido: " + error.Message());
    }
}

// ---- the client ---------------------------------------------------------------------------------

TDAOTCPIPClient::TDAOTCPIPClient(platform::TComponent* owner) : TDAOTCPIP(owner) {}

TDAOTCPIPClient::~TDAOTCPIPClient() = default;

// Aborts the connection; the next connect makes a new socket, on its own thread: a blocking socket
// belongs to the worker that waits on it.
void TDAOTCPIPClient::DropClient()
{
    // abort closes at once and drops any buffered data. The counter restarts, so the next
    // connection numbers its requests from 1 again.
    if (m_tcp) m_tcp->abort();
    m_tcp.reset();
    m_counter = 0;
}

bool TDAOTCPIPClient::GetActive() const
{
    // A socket that exists but has lost its connection counts as inactive, which makes
    // EnsureConnected reconnect.
    return m_tcp && m_tcp->state() == QAbstractSocket::ConnectedState;
}

void TDAOTCPIPClient::SetActive(bool active)
{
    if (!active) {
        DropClient();
        return;
    }
    // Checked only after the disconnect branch, so deactivating is allowed on any thread.
    platform::CheckNotOnGuiThread("Connecting the remote data-access client");
    if (GetActive()) return;
    // A socket that exists but is not connected is reused for the new attempt.
    if (!m_tcp) m_tcp = std::make_unique<QTcpSocket>();
    m_tcp->connectToHost(QString::fromStdString(m_server), quint16(DefaultPort()));
    if (!m_tcp->waitForConnected(m_connectTimeout)) {
        // The error text is taken before DropClient destroys the socket. HandleError then sees it
        // before the connection exception is raised.
        const std::runtime_error error = TransportError(*m_tcp, "connect timed out");
        DropClient();
        HandleError(error);
        Raise<DAOTCPIPConnectionException>(error.what());
    }
    m_counter = 0;
}

void TDAOTCPIPClient::HandleReadFailure()
{
    DropClient();
    // Reconnects before raising so the next request finds a fresh connection; if reconnecting
    // fails, its connection exception propagates instead.
    SetActive(true);
    Raise<DAOTCPIPConnectionException>("Falha durante a leitura do buffer!");
}

void TDAOTCPIPClient::EnsureConnected()
{
    if (!GetActive()) SetActive(true);
}

template <class E>
void TDAOTCPIPClient::Raise(const std::string& message)
{
    // The traced name is chosen at compile time; any E other than the server exception is traced
    // as a connection exception.
    const char* name = std::is_same_v<E, DAOTCPIPServerException> ? "DAOTCPIPServerException"
                                                                    : "DAOTCPIPConnectionException";
    Trace(std::string("@ERR[") + name + "]:" + message);
    throw E(message);
}

void TDAOTCPIPClient::TransportFailure(const std::exception& error)
{
    // What the server still sends belongs to this request: the next one starts on a new connection.
    DropClient();
    HandleError(error);
    Raise<DAOTCPIPConnectionException>(error.what());
}

std::string TDAOTCPIPClient::ReadLine()
{
    try {
        while (!m_tcp->canReadLine()) {
            // A server that sends more than kMaxLineLength bytes with no LF is refused rather than
            // buffered further. Any error here goes through TransportFailure, which drops the
            // connection.
            if (m_tcp->bytesAvailable() > kMaxLineLength) throw std::runtime_error("Linha maior que o permitido!");
            WaitForBytes();
        }
    } catch (const std::exception& error) {
        TransportFailure(error);
    }
    QByteArray line = m_tcp->readLine();
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    // A blank line, checked before unescaping, counts as a read failure: the client reconnects and
    // raises.
    if (line.trimmed().isEmpty()) HandleReadFailure();
    const std::string text = UnescapeLine(line.toStdString());
    Trace("READ < " + text);
    return text;
}

void TDAOTCPIPClient::WaitForBytes()
{
    // One deadline for the whole request: a server sending a byte now and then cannot hold the
    // caller longer than that.
    if (m_deadline.hasExpired() || !m_tcp->waitForReadyRead(int(m_deadline.remainingTime())))
        throw TransportError(*m_tcp, "read timed out");
}

void TDAOTCPIPClient::WriteBytes(const QByteArray& bytes)
{
    try {
        // A partial write counts as a failure. Afterwards the socket's buffer is drained under the
        // request's own deadline.
        if (m_tcp->write(bytes) != bytes.size()) throw TransportError(*m_tcp, "write failed");
        while (m_tcp->bytesToWrite() > 0)
            if (m_deadline.hasExpired() || !m_tcp->waitForBytesWritten(int(m_deadline.remainingTime())))
                throw TransportError(*m_tcp, "write timed out");
    } catch (const std::exception& error) {
        TransportFailure(error);
    }
}

void TDAOTCPIPClient::WriteLine(const std::string& line)
{
    // The text must already be escaped, so the CR LF added here is the line's only break.
    WriteBytes(QByteArray::fromStdString(line + "\r\n"));
}

void TDAOTCPIPClient::WriteBlock(const platform::TStringList& block)
{
    const std::string text = BlockText(block);
    // The trace shows the block before escaping, while the wire gets it as one escaped line.
    Trace("SEND > " + text);
    WriteLine(EscapeLine(text));
}

void TDAOTCPIPClient::WriteStream(const QByteArray& data)
{
    Trace("SEND > [..stream..]");
    const QByteArray compressed = DeflateStream(data);
    // The header carries the compressed length, which is what ReadStream checks against
    // MaxStreamSize.
    WriteBytes(StreamHeader(quint64(compressed.size())) + compressed);
}

QByteArray TDAOTCPIPClient::ReadStream()
{
    // Waits until count bytes are buffered; every wait counts against the same request deadline.
    auto readExactly = [&](qint64 count) {
        while (m_tcp->bytesAvailable() < count) WaitForBytes();
        return m_tcp->read(count);
    };
    QByteArray compressed;
    try {
        const quint64 size = StreamLength(readExactly(8));
        // The claimed length is checked before the body is awaited, so a huge header is refused
        // without holding its bytes.
        if (size > quint64(m_maxStreamSize)) throw std::runtime_error("Buffer maior que o permitido!");
        compressed = readExactly(qint64(size));
    } catch (const std::exception& error) {
        TransportFailure(error);
    }
    Trace("READ < [..stream..]");
    // A zero-length body is treated as a read failure, and so is a stream that inflates to
    // nothing.
    if (compressed.isEmpty()) HandleReadFailure();
    QByteArray inflated;
    try {
        inflated = InflateStream(compressed, InflationLimit(compressed.size()));
    } catch (const DAOTCPIPConnectionException& error) {
        // A corrupt or oversized stream leaves the connection out of step, so it is dropped as a
        // transport failure.
        TransportFailure(error);
    }
    if (inflated.isEmpty()) HandleReadFailure();
    return inflated;
}

std::int64_t TDAOTCPIPClient::InflationLimit(std::int64_t compressedSize) const
{
    // A small stream may inflate to a MiB whatever its ratio (rows of nulls compress very well);
    // beyond that a stream far smaller than what it claims to hold is refused before it is held.
    constexpr std::int64_t kAnyRatioUpTo = 1 << 20;
    // With the defaults: 5000 compressed bytes give max(1 MiB, 500000), so 1 MiB. 100000 bytes
    // give 10000000. 1 MiB compressed would give 104857600, which is capped at 32 MiB.
    return std::min(m_maxInflatedSize, std::max(kAnyRatioUpTo, compressedSize * m_maxInflationRatio));
}

// Every request's writes and reads follow from here; refused before the request counts.
void TDAOTCPIPClient::SendRequest(const std::string& command, const std::string& parameter)
{
    platform::CheckNotOnGuiThread("A request of the remote data-access client");
    // The deadline starts before the first byte is written, so writing, the acknowledgement, the
    // reply and any stream all share ReadTimeOut.
    m_deadline.setRemainingTime(m_readTimeOut);
    // Incremented before sending, so the first request after connecting is number 1 in the
    // acknowledgement's check.
    ++m_counter;
    platform::TStringList block;
    block.Add(QString::fromStdString("cmd=" + command));
    block.Add(QString::fromStdString("p0=" + parameter));
    WriteBlock(block);
    const std::string ack = ReadLine();
    switch (CheckAcknowledgement(ack, m_counter)) {
    case TAckResult::Accepted: return;
    case TAckResult::Refused:
        Raise<DAOTCPIPServerException>("O servidor \"" + m_server + "\" retornou: \r\n" + ack);
    // The server is out of step with the counter, so the connection is replaced before raising.
    case TAckResult::WrongSequence:
        DropClient();
        SetActive(true);
        Raise<DAOTCPIPConnectionException>("Sequência de requisição inválida!");
    }
}

int TDAOTCPIPClient::ReadReply(const std::string& command)
{
    // The reply block arrives as one escaped line: ReadLine unescapes it and ParseBlock splits it
    // into name=value lines.
    const std::unique_ptr<platform::TStringList> reply = ParseBlock(ReadLine());
    try {
        return ReplyResult(*reply, command);
    } catch (const DAOTCPIPServerException& error) {
        // Re-raised through Raise so the server's reply text is traced as well.
        Raise<DAOTCPIPServerException>(error.Message());
    }
}

int TDAOTCPIPClient::EntityRequest(const char* operation, const char* command, TDAOEntity& entity, bool readsEntity)
{
    // The entity's class name goes as p0 and its XML as a stream. A stream is read back only when
    // readsEntity is set and the result is 0.
    Trace(std::string("----------| ") + operation + " |");
    TraceEntity(entity);
    EnsureConnected();
    SendRequest(command, entity.ClassName().toStdString());
    WriteStream(QByteArray::fromStdString(entity.XMLText()));
    const int result = ReadReply(command);
    if (readsEntity && result == 0) {
        platform::TMemoryStream stream(ReadStream());
        try {
            entity.ReadFromStream(&stream);
        } catch (const platform::Exception& error) {
            // An entity that cannot be read from the returned stream is reported as a server error
            // with the reader's message.
            Raise<DAOTCPIPServerException>(error.Message());
        }
    }
    return result;
}

int TDAOTCPIPClient::RemoteLoad(TDAOEntity& entity)
{
    return EntityRequest("RemoteLoad", "LOAD", entity, true);
}

int TDAOTCPIPClient::RemoteSave(TDAOEntity& entity)
{
    return EntityRequest("RemoteSave", "SAVE", entity, true);
}

int TDAOTCPIPClient::RemoteRemove(TDAOEntity& entity)
{
    return EntityRequest("RemoteRemove", "REMOVE", entity, false);
}

std::unique_ptr<platform::TClientDataSet> TDAOTCPIPClient::RemoteDataSet(const std::string& statement)
{
    Trace("----------| RemoteDataSet |");
    EnsureConnected();
    SendRequest("SQL", StatementLine(statement));
    // SQL has no reply block: the dataset stream is read right after the acknowledgement.
    const QByteArray data = ReadStream();
    try {
        return ReadClientDataSet(data);
    } catch (const DAOTCPIPServerException& error) {
        Raise<DAOTCPIPServerException>(error.Message());
    }
}

int TDAOTCPIPClient::RemoteStatement(const std::string& statement)
{
    Trace("----------| RemoteStatement |");
    EnsureConnected();
    // Returns the reply's p0 as the result, which is 1 when p0 holds no number.
    SendRequest("EXECSTAT", StatementLine(statement));
    return ReadReply("EXECSTAT");
}

// ---- trace --------------------------------------------------------------------------------------

void TDAOTCPIPClient::TraceEntity(const TDAOEntity& entity) const
{
    // Null fields are left out, and values are written only when TraceFieldValues is set.
    if (m_traceFile.empty()) return;
    std::string text = "@OBJ " + entity.ClassName().toStdString();
    const TDAOFieldList& fields = entity.FieldList();
    for (int i = 0; i < fields.Count(); ++i) {
        const TDAOField* field = fields.Fields(i);
        if (field->IsNull()) continue;
        text += "\r\n" + field->Name();
        if (m_traceFieldValues) text += "=" + field->AsString();
    }
    Trace(text);
}

void TDAOTCPIPClient::Trace(const std::string& message) const
{
    if (m_traceFile.empty()) return;
    QString path = QString::fromStdString(m_traceFile);
    // A relative name resolves under the generic data folder, which is created if missing.
    if (QFileInfo(path).isRelative()) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QDir().mkpath(folder);
        path = QDir(folder).filePath(path);
    }
    QFile file(path);
    // The file is opened and closed for each message; a file that cannot be opened drops the
    // message silently.
    if (!file.open(QIODevice::Append | QIODevice::WriteOnly)) return;
    const std::string line =
        platform::FormatDateTime("dd/mm/yy hh:nn:ss zzz", platform::Now()) + " > " + OneLine(message) + "\n";
    file.write(line.data(), qint64(line.size()));
}

}  // namespace framework
