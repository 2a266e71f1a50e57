// The remote data-access client against a scripted server on 127.0.0.1.
#include "framework/DAOSCommPluginTCPIP.h"
#include "framework/DAOSTCPIP.h"

#include "DAOSTestEntities.h"
#include "TestSupport.h"

#include "platform/GuiThread.h"
#include "platform/db/MemDS.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

using namespace framework;
using namespace daostest;
using platform::TStringList;
using testsupport::OnWorker;
using testsupport::ThrownMessage;

namespace {

// ---- a scripted server --------------------------------------------------------------------------

// One accepted connection, read and written with blocking calls bounded by poll.
class Peer {
public:
    // Takes ownership of the accepted socket and closes it on destruction, which the client sees
    // as the server going away.
    explicit Peer(int fd) : m_fd(fd) {}
    ~Peer() { ::close(m_fd); }

    // The next line without its CR LF, unescaped; empty when the client went away.
    std::string ReadLine()
    {
        // Reads one byte at a time so nothing past the line is consumed. A CR before the LF is
        // dropped, then the escapes are undone: the bytes OK#1 CR LF give OK#1. A silent or closed
        // peer gives an empty line.
        std::string line;
        for (char c; Read(&c, 1);) {
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return UnescapeLine(line);
            }
            line += c;
        }
        return {};
    }
    // A block travels as one escaped line, so parsing starts from ReadLine.
    std::unique_ptr<TStringList> ReadBlock() { return ParseBlock(ReadLine()); }
    QByteArray ReadStream()
    {
        QByteArray header(8, '\0');
        if (!Read(header.data(), 8)) return {};
        const quint64 size = StreamLength(header);
        QByteArray data(qsizetype(size), '\0');
        if (!Read(data.data(), size)) return {};
        return InflateStream(data, 1 << 20);
    }
    void WriteLine(const std::string& line) { WriteRaw(QByteArray::fromStdString(line + "\r\n")); }
    void WriteBlock(const std::string& cmd, const std::string& p0)
    {
        TStringList block;
        block.Add(QString::fromStdString("cmd=" + cmd));
        block.Add(QString::fromStdString("p0=" + p0));
        WriteLine(EscapeLine(BlockText(block)));
    }
    // Frame puts whatever size it is given in front of the bytes, so cases can claim a length the
    // bytes do not have.
    static QByteArray Frame(const QByteArray& compressed, quint64 size) { return StreamHeader(size) + compressed; }
    void WriteStream(const QByteArray& data)
    {
        const QByteArray compressed = DeflateStream(data);
        WriteRaw(Frame(compressed, quint64(compressed.size())));
    }
    // MSG_NOSIGNAL keeps a send to a closed client from raising SIGPIPE; the result is discarded.
    void WriteRaw(const QByteArray& bytes) { (void)!::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL); }
    // One byte at a time with a pause before each, until all are sent or the client went away.
    void WriteDripping(const QByteArray& bytes, std::chrono::milliseconds pause)
    {
        for (char c : bytes) {
            std::this_thread::sleep_for(pause);
            if (::send(m_fd, &c, 1, MSG_NOSIGNAL) != 1) return;
        }
    }

private:
    // Loops until count bytes have arrived. Each wait is bounded by a 10-second poll, and a
    // timeout, an error or an orderly close (recv returning 0) gives false.
    bool Read(void* buffer, size_t count)
    {
        auto* p = static_cast<char*>(buffer);
        while (count > 0) {
            pollfd pfd{m_fd, POLLIN, 0};
            if (::poll(&pfd, 1, 10000) <= 0) return false;
            const ssize_t n = ::recv(m_fd, p, count, 0);
            if (n <= 0) return false;
            p += n;
            count -= size_t(n);
        }
        return true;
    }
    int m_fd;
};

// Serves each accepted connection with the next script, on a thread of its own.
class ScriptedServer {
public:
    using Script = std::function<void(Peer&)>;

    explicit ScriptedServer(std::vector<Script> scripts) : m_scripts(std::move(scripts))
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_fd, 4) != 0)
            throw std::runtime_error("cannot listen");
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // The thread starts last, once m_fd and m_port are set, since Run reads them.
        m_thread = std::thread([this] { Run(); });
    }
    ~ScriptedServer()
    {
        // The stop flag ends any accept wait within one 50 ms poll; join still waits for a script
        // that is running.
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    int Port() const { return m_port; }
    int Connections() const { return m_connections; }
    // Every block and stream the scripts recorded, in order.
    std::vector<std::string> Received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    void Record(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.push_back(text);
    }

private:
    // Each script gets the next accepted connection in turn. The accept wait polls every 50 ms so
    // that m_stop is noticed, and a stop before a connection arrives skips the remaining scripts.
    // The Peer closes the socket as soon as its script returns.
    void Run()
    {
        for (Script& script : m_scripts) {
            int client = -1;
            while (!m_stop && client < 0) {
                pollfd pfd{m_fd, POLLIN, 0};
                if (::poll(&pfd, 1, 50) > 0) client = ::accept(m_fd, nullptr, nullptr);
            }
            if (client < 0) return;
            // Counted before the script runs, so Connections reports accepted connections even
            // while a script is still serving.
            ++m_connections;
            Peer peer(client);
            script(peer);
        }
    }

    std::vector<Script> m_scripts;
    int m_fd = -1;
    int m_port = 0;
    // Both are atomic because the test thread reads them while Run writes them.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    // Mutable so that the const Received can still lock.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_received;
    std::thread m_thread;
};

class ClientFixture : public ::testing::Test {
protected:
    // Each call replaces the server and points the client at its new port, with a read timeout of
    // 5000.
    void Serve(std::vector<ScriptedServer::Script> scripts)
    {
        server = std::make_unique<ScriptedServer>(std::move(scripts));
        client.SetServer("127.0.0.1");
        client.SetDefaultPort(server->Port());
        client.SetReadTimeOut(5000);
    }
    // Reads a request block, records it and acknowledges it.
    void Acknowledge(Peer& peer, const std::string& ack)
    {
        server->Record(BlockText(*peer.ReadBlock()));
        peer.WriteLine(ack);
    }

    std::unique_ptr<ScriptedServer> server;
    TDAOTCPIPClient client;
    TDAOCommPluginTCPIP plugin;
};

// ---- texts --------------------------------------------------------------------------------------

struct EscapeCase {
    const char* name;
    const char* text;
    const char* escaped;
};

// Percent is escaped before the line breaks, so a literal %CR% becomes %PC%CR%PC% and cannot be
// read back as a line break.
const EscapeCase kEscapeCases[] = {
    {"Plain", "cmd=LOAD", "cmd=LOAD"},
    {"LineBreaks", "a\r\nb\n", "a%CR%%LF%b%LF%"},
    {"PercentFirst", "%CR%", "%PC%CR%PC%"},
    {"LonePercent", "50%", "50%PC%"},
    {"EscapedTokenText", "%PC%", "%PC%PC%PC%"},
    {"Empty", "", ""},
};

class Escaping : public ::testing::TestWithParam<EscapeCase> {};

// Each case must survive the round trip, and the escaped form must hold no CR or LF so that it
// fits on one line.
TEST_P(Escaping, EscapesAndArrivesAsWritten)
{
    EXPECT_EQ(EscapeLine(GetParam().text), GetParam().escaped);
    EXPECT_EQ(UnescapeLine(GetParam().escaped), GetParam().text);
    EXPECT_EQ(EscapeLine(GetParam().text).find_first_of("\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Lines, Escaping, ::testing::ValuesIn(kEscapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Unescaping, PercentsOfNoTokenArriveUnchanged)
{
    // Only known tokens are replaced; %X% and an unterminated %CR stay as written.
    EXPECT_EQ(UnescapeLine("100% de 5%X%"), "100% de 5%X%");
    EXPECT_EQ(UnescapeLine("%CR"), "%CR");
}

struct AckCase {
    const char* name;
    const char* line;
    std::uint64_t request;
    TAckResult result;
};

// A sequence must equal the request exactly, with no leading zero or empty digits. Plain OK, OK
// with text and OK#UNSUPPORTED are accepted for the requests shown, and a line not starting with
// upper-case OK is refused. The largest 64-bit value still parses.
const AckCase kAckCases[] = {
    {"SequenceOne", "OK#1", 1, TAckResult::Accepted},
    {"SequenceAhead", "OK#2", 1, TAckResult::WrongSequence},
    {"PlainOK", "OK", 7, TAckResult::Accepted},
    {"OKWithText", "OK pronto", 7, TAckResult::Accepted},
    {"Unsupported", "OK#UNSUPPORTED", 3, TAckResult::Accepted},
    {"Largest", "OK#18446744073709551615", std::numeric_limits<std::uint64_t>::max(), TAckResult::Accepted},
    {"LeadingZero", "OK#01", 1, TAckResult::WrongSequence},
    {"EmptySequence", "OK#", 1, TAckResult::WrongSequence},
    {"Error", "ERR x", 1, TAckResult::Refused},
    {"LowerCase", "ok#1", 1, TAckResult::Refused},
};

class Acknowledgement : public ::testing::TestWithParam<AckCase> {};

TEST_P(Acknowledgement, Verdict)
{
    EXPECT_EQ(CheckAcknowledgement(GetParam().line, GetParam().request), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Lines, Acknowledgement, ::testing::ValuesIn(kAckCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReplyCase {
    const char* name;
    const char* text;
    int result;  // -1: refused
};

// The order of lines and a bare LF do not matter, a p0 that is not a number gives 1, and a wrong
// command, a missing p0 or an empty block is refused.
const ReplyCase kReplyCases[] = {
    {"Success", "cmd=LOAD\r\np0=0\r\n", 0},
    {"Code", "cmd=LOAD\r\np0=7\r\n", 7},
    {"NotANumber", "cmd=LOAD\r\np0=x\r\n", 1},
    {"ExtraLines", "p1=z\ncmd=LOAD\np0=2\n", 2},
    {"OtherCommand", "cmd=SAVE\r\np0=0\r\n", -1},
    {"NoResult", "cmd=LOAD\r\n", -1},
    {"Empty", "", -1},
};

class Replies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(Replies, ResultOrTheWholeReplyAsError)
{
    const auto reply = ParseBlock(GetParam().text);
    if (GetParam().result >= 0) {
        EXPECT_EQ(ReplyResult(*reply, "LOAD"), GetParam().result);
    } else {
        // A refused reply throws with the whole block text as its message.
        EXPECT_EQ(ThrownMessage([&] { ReplyResult(*reply, "LOAD"); }), BlockText(*reply));
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, Replies, ::testing::ValuesIn(kReplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct StatementLineCase {
    const char* name;
    const char* statement;
    const char* line;
};

// A comment ends at CR, LF or CR LF, so the breaks are kept rather than joined. Only the ends are
// trimmed, and breaks inside a quoted literal stay, even with doubled quotes.
const StatementLineCase kStatementLineCases[] = {
    {"CrLfEndsAComment", "select *\r\n-- all rows\r\nfrom CIDADE", "select *\r\n-- all rows\r\nfrom CIDADE"},
    {"LineFeedEndsAComment", "select A -- the key\nfrom T", "select A -- the key\nfrom T"},
    {"CarriageReturnEndsAComment", "select A -- the key\rfrom T\n\r\n", "select A -- the key\rfrom T"},
    {"Trimmed", "  select 1 \r\n", "select 1"},
    {"LiteralKeepsItsBreaks", "insert into T values ('a\r\nb')\r\n", "insert into T values ('a\r\nb')"},
    {"DoubledQuotes", "select 'it''s'\r\nfrom T", "select 'it''s'\r\nfrom T"},
};

class StatementLines : public ::testing::TestWithParam<StatementLineCase> {};

TEST_P(StatementLines, OneLine)
{
    EXPECT_EQ(StatementLine(GetParam().statement), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Texts, StatementLines, ::testing::ValuesIn(kStatementLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- streams and the client dataset -------------------------------------------------------------

TEST(Streams, InflateRefusesCorruptAndOversizedData)
{
    // 10000 bytes of a: a cap of exactly 10000 passes and 9999 throws, while half a stream and
    // text that is not zlib are refused.
    const QByteArray data(10000, 'a');
    const QByteArray compressed = DeflateStream(data);
    EXPECT_EQ(compressed.left(1), QByteArray("\x78"));  // a zlib header
    EXPECT_EQ(InflateStream(compressed, 10000), data);
    EXPECT_THROW(InflateStream(compressed, 9999), DAOTCPIPConnectionException);
    EXPECT_THROW(InflateStream(compressed.left(compressed.size() / 2), 1 << 20), DAOTCPIPConnectionException);
    EXPECT_THROW(InflateStream("not zlib", 1 << 20), DAOTCPIPConnectionException);
}

// Covers each field type in the round trip. Row 2 holds nulls in every column but ID and ATIVO,
// and ID is marked required.
std::unique_ptr<platform::TClientDataSet> SampleDataSet()
{
    auto ds = std::make_unique<platform::TClientDataSet>();
    ds->FieldDefs().Add("ID", platform::ftInteger, 0, true);
    ds->FieldDefs().Add("NOME", platform::ftString, 40);
    ds->FieldDefs().Add("SALDO", platform::ftFloat);
    ds->FieldDefs().Add("ATIVO", platform::ftBoolean);
    ds->FieldDefs().Add("QUANDO", platform::ftDateTime);
    ds->FieldDefs().Add("CODIGO", platform::ftLargeint);
    ds->CreateDataSet();
    // 1 << 40 is 1099511627776, beyond 32 bits, so the large integer must keep all 64.
    ds->AppendRecord({1, "Ação", 2.5, true, platform::Variant::FromDateTime(45000.5), 1LL << 40});
    ds->AppendRecord({2, platform::Null(), platform::Null(), false, platform::Null(), platform::Null()});
    return ds;
}

TEST(ClientDataSet, RoundTripKeepsFieldsAndRows)
{
    auto source = SampleDataSet();
    auto copy = ReadClientDataSet(WriteClientDataSet(*source));
    ASSERT_EQ(copy->FieldCount(), source->FieldCount());
    EXPECT_EQ(copy->RecordCount(), 2);
    for (int i = 0; i < source->FieldCount(); ++i) {
        EXPECT_EQ(copy->Fields(i)->FieldName(), source->Fields(i)->FieldName());
        EXPECT_EQ(copy->Fields(i)->DataType(), source->Fields(i)->DataType());
    }
    EXPECT_TRUE(copy->Fields(0)->Required());
    // Walks both datasets in step and compares every stored value; streaming i names the field
    // index when a value differs.
    for (source->First(), copy->First(); !source->Eof(); source->Next(), copy->Next())
        for (int i = 0; i < source->FieldCount(); ++i)
            EXPECT_EQ(copy->Fields(i)->StoredValue(), source->Fields(i)->StoredValue()) << i;
}

struct BadDataCase {
    const char* name;
    std::function<QByteArray(QByteArray)> damage;
};

// Each case damages a valid encoding. WrongSignature rewrites the first four bytes, the
// field-count cases the next four, HugeNameLength the four after those, UnknownType four bytes at
// offset 14 and UnknownTag the last byte.
const BadDataCase kBadDataCases[] = {
    {"Empty", [](QByteArray) { return QByteArray(); }},
    {"WrongSignature", [](QByteArray d) { return d.replace(0, 4, "XXXX"); }},
    {"Truncated", [](QByteArray d) { return d.left(d.size() - 3); }},
    {"TrailingBytes", [](QByteArray d) { return d + "z"; }},
    {"HugeFieldCount", [](QByteArray d) { return d.replace(4, 4, QByteArray("\xff\xff\xff\x7f", 4)); }},
    {"NegativeFieldCount", [](QByteArray d) { return d.replace(4, 4, QByteArray("\xff\xff\xff\xff", 4)); }},
    {"HugeNameLength", [](QByteArray d) { return d.replace(8, 4, QByteArray("\xff\xff\xff\x7f", 4)); }},
    {"UnknownType", [](QByteArray d) { return d.replace(14, 4, QByteArray("\x63\0\0\0", 4)); }},
    {"UnknownTag", [](QByteArray d) { return d.replace(d.size() - 1, 1, "\x09"); }},
    {"RowsWithoutFields", [](QByteArray) { return QByteArray("DSC1\0\0\0\0\xff\xff\xff\x7f", 12); }},
    // 13 bytes are the least a field takes: 100 fields cannot be in what follows.
    {"FieldCountBeyondTheBytes", [](QByteArray d) { return d.replace(4, 4, QByteArray("\x64\0\0\0", 4)); }},
};

class BadClientDataSet : public ::testing::TestWithParam<BadDataCase> {};

TEST_P(BadClientDataSet, IsRefusedClearly)
{
    QByteArray data = WriteClientDataSet(*SampleDataSet());
    // Every damaged buffer must raise DAOTCPIPServerException.
    EXPECT_THROW(ReadClientDataSet(GetParam().damage(data)), DAOTCPIPServerException);
}

INSTANTIATE_TEST_SUITE_P(Data, BadClientDataSet, ::testing::ValuesIn(kBadDataCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the client against the server --------------------------------------------------------------

TEST_F(ClientFixture, FirstRequestCarriesSequenceOneAndOKPasses)
{
    // Two requests on one connection carry sequences 1 and 2. ExecSQL through the plugin and
    // RemoteStatement both send EXECSTAT with the statement as p0 and return the number in the
    // reply's p0.
    Serve({[&](Peer& p) {
        Acknowledge(p, "OK#1");
        p.WriteBlock("EXECSTAT", "5");
        Acknowledge(p, "OK#2");
        p.WriteBlock("EXECSTAT", "0");
    }});
    OnWorker([&] {
        EXPECT_EQ(plugin.ExecSQL(true, &client, "update T set A = 1"), 5);
        EXPECT_EQ(client.RemoteStatement("delete from T"), 0);
    });
    EXPECT_EQ(server->Received(),
              (std::vector<std::string>{"cmd=EXECSTAT\r\np0=update T set A = 1\r\n", "cmd=EXECSTAT\r\np0=delete from T\r\n"}));
}

TEST_F(ClientFixture, WrongSequenceRaisesAndReconnectsWithTheCounterAtZero)
{
    // The first connection acknowledges request 1 as 2. The client then stays active with its
    // counter at 0, and the next request, on a second connection, is acknowledged as 1.
    Serve({[&](Peer& p) { Acknowledge(p, "OK#2"); },
           [&](Peer& p) {
               Acknowledge(p, "OK#1");
               p.WriteBlock("EXECSTAT", "0");
           }});
    OnWorker([&] {
        EXPECT_EQ(ThrownMessage([&] { client.RemoteStatement("select 1"); }), "Sequência de requisição inválida!");
        EXPECT_TRUE(client.Active());
        EXPECT_EQ(client.RequestCounter(), 0u);
        EXPECT_EQ(client.RemoteStatement("select 1"), 0);
    });
    EXPECT_EQ(server->Connections(), 2);
}

TEST_F(ClientFixture, RefusalNamesTheServerAndItsLine)
{
    Serve({[&](Peer& p) { Acknowledge(p, "ERR x"); }});
    // The message quotes the server address and, after a CR LF, the line the server sent.
    EXPECT_EQ(ThrownMessage([&] { OnWorker([&] { client.RemoteStatement("select 1"); }); }),
              "O servidor \"127.0.0.1\" retornou: \r\nERR x");
}

TEST_F(ClientFixture, ReplyForAnotherCommandIsAServerError)
{
    Serve({[&](Peer& p) {
        // Plain OK is accepted, but a LOAD reply to an EXECSTAT request raises a server error, not
        // a connection error.
        Acknowledge(p, "OK");
        p.WriteBlock("LOAD", "0");
    }});
    EXPECT_THROW(OnWorker([&] { client.RemoteStatement("select 1"); }), DAOTCPIPServerException);
}

TEST_F(ClientFixture, EmptyLineIsAReadFailureAndReconnects)
{
    // Two spaces form no acknowledgement; the client counts this as a failed read and reconnects,
    // and the empty second script only accepts that connection.
    Serve({[&](Peer& p) { Acknowledge(p, "  "); }, [&](Peer&) {}});
    try {
        OnWorker([&] { client.RemoteStatement("select 1"); });
        ADD_FAILURE() << "nothing thrown";
    } catch (const DAOTCPIPConnectionException& error) {
        EXPECT_EQ(error.Message(), "Falha durante a leitura do buffer!");
    }
    // WaitUntil lets the reconnect land after the exception has already reached the test.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return server->Connections() == 2; }));
}

TEST_F(ClientFixture, ConnectFailureIsAConnectionError)
{
    // The server exists only to obtain a free port; destroying it closes the listening socket, so
    // the connect finds nobody listening.
    Serve({});
    const int port = server->Port();
    server.reset();
    client.SetServer("127.0.0.1");
    client.SetDefaultPort(port);
    EXPECT_THROW(OnWorker([&] { client.RemoteStatement("select 1"); }), DAOTCPIPConnectionException);
    EXPECT_FALSE(client.Active());
}

TEST_F(ClientFixture, ActivationConnectsAndDeactivationDisconnects)
{
    // The script holds the connection until the client sends a line or leaves, so the connect
    // succeeds and deactivation closes it.
    Serve({[&](Peer& p) { p.ReadLine(); }});
    OnWorker([&] { client.SetActive(true); });
    EXPECT_TRUE(client.Active());
    client.SetActive(false);
    EXPECT_FALSE(client.Active());
    EXPECT_EQ(client.RequestCounter(), 0u);
}

TEST_F(ClientFixture, ServerGoingAwayIsAConnectionError)
{
    // The script reads the request line and returns, closing the connection before any
    // acknowledgement.
    Serve({[&](Peer& p) { p.ReadLine(); }});
    EXPECT_THROW(OnWorker([&] { client.RemoteStatement("select 1"); }), DAOTCPIPConnectionException);
    EXPECT_FALSE(client.Active());
}

TEST_F(ClientFixture, ConnectingAndRequestsAreRefusedOnTheGuiThreadAndLeaveTheClientInStep)
{
    // Blocking calls on the GUI thread raise EBlockingOnGuiThread. The counter stays at 0, so the
    // later request from a worker is still sequence 1, on the single connection.
    Serve({[&](Peer& p) {
        Acknowledge(p, "OK#1");
        p.WriteBlock("EXECSTAT", "0");
    }});
    EXPECT_THROW(client.SetActive(true), platform::EBlockingOnGuiThread);
    EXPECT_FALSE(client.Active());
    OnWorker([&] { client.SetActive(true); });
    EXPECT_THROW(client.RemoteStatement("select 1"), platform::EBlockingOnGuiThread);
    EXPECT_EQ(client.RequestCounter(), 0u);
    EXPECT_EQ(OnWorker([&] { return client.RemoteStatement("select 1"); }), 0);
    EXPECT_EQ(server->Connections(), 1);
}

// The city the server keeps: the client's entity comes back named "Carregada".
void ServeEntity(Peer& p, ScriptedServer& server, const std::string& command, const std::string& result)
{
    // Acknowledges only sequence 1, so this must be the connection's first request. It records the
    // request block and the inflated XML, then sends a city back only when a LOAD or SAVE
    // succeeds.
    server.Record(BlockText(*p.ReadBlock()));
    p.WriteLine("OK#1");
    server.Record(p.ReadStream().toStdString());
    p.WriteBlock(command, result);
    if (result == "0" && command != "REMOVE") {
        TTestCity city;
        city.F("ID").Text = "4";
        city.F("NOME").Text = "Carregada";
        p.WriteStream(QByteArray::fromStdString(city.XMLText()));
    }
}

struct EntityCase {
    const char* name;
    const char* command;
    const char* result;
    int code;
    const char* nameAfter;
};

const EntityCase kEntityCases[] = {
    {"LoadReadsTheEntityBack", "LOAD", "0", 0, "Carregada"},
    {"SaveReadsTheEntityBack", "SAVE", "0", 0, "Carregada"},
    {"RemoveReadsNoEntity", "REMOVE", "0", 0, "Minha"},
    {"FailedLoadReadsNoStream", "LOAD", "3", 3, "Minha"},
    {"LoadResultNotANumber", "LOAD", "x", 1, "Minha"},
};

class EntityCommands : public ClientFixture, public ::testing::WithParamInterface<EntityCase> {};

// The follow-up statement, acknowledged as 2, proves that the stream exchange left the connection
// in step.
TEST_P(EntityCommands, SendClassNameAndXmlAndReadTheResult)
{
    const EntityCase& c = GetParam();
    Serve({[&](Peer& p) {
        ServeEntity(p, *server, c.command, c.result);
        // The connection is still in step: a statement follows.
        Acknowledge(p, "OK#2");
        p.WriteBlock("EXECSTAT", "0");
    }});
    TTestCity city;
    city.F("ID").Text = "4";
    city.F("NOME").Text = "Minha";
    const std::string sentXml = city.XMLText();
    // handled starts true, so the false expected afterwards proves that the plugin cleared it.
    bool handled = true;
    const std::string command = c.command;
    OnWorker([&] {
        // Picks the plugin call from the case's command; anything other than LOAD or SAVE runs
        // RemoveEntity.
        const int code = command == "LOAD"   ? plugin.LoadEntity(&client, city, handled)
                         : command == "SAVE" ? plugin.SaveEntity(&client, city, handled)
                                             : plugin.RemoveEntity(&client, city, handled);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(client.RemoteStatement("select 1"), 0);
    });
    EXPECT_FALSE(handled);
    EXPECT_EQ(city.F("NOME").Text, c.nameAfter);
    const auto received = server->Received();
    ASSERT_GE(received.size(), 2u);
    // The request names the entity's class, and the stream carries the XML exactly as it was
    // before the call.
    EXPECT_EQ(received[0], "cmd=" + command + "\r\np0=TTestCity\r\n");
    EXPECT_EQ(received[1], sentXml);
}

INSTANTIATE_TEST_SUITE_P(Commands, EntityCommands, ::testing::ValuesIn(kEntityCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientFixture, SqlReturnsTheServersRows)
{
    Serve({[&](Peer& p) {
        // The rows come back as a single stream with no reply block in front of them.
        Acknowledge(p, "OK#1");
        p.WriteStream(WriteClientDataSet(*SampleDataSet()));
    }});
    auto rows = OnWorker([&] { return plugin.CreateQuery(&client, "select *\r\n-- all rows\r\nfrom CIDADE"); });
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->RecordCount(), 2);
    EXPECT_EQ(rows->FieldByName("NOME").AsString(), "Ação");
    // The comment ends at its line on the server too: the line breaks arrive, escaped in the one line.
    EXPECT_EQ(server->Received(), std::vector<std::string>{"cmd=SQL\r\np0=select *\r\n-- all rows\r\nfrom CIDADE\r\n"});
    // Over TCP/IP the plugin makes no entity dataset and answers null.
    EXPECT_EQ(plugin.CreateEntityDataSet(&client, TTestCity()), nullptr);
}

struct StreamCase {
    const char* name;
    std::function<void(Peer&)> send;
    const char* message;
    std::int64_t maxInflated = 4096;  // 0: the client's default
};

// An empty frame and a stream that inflates to nothing both count as a failed read. A claimed
// length of 2^62 exceeds the 1 MiB stream cap set in the test, 5000 bytes exceed the 4096 inflate
// cap, and garbage fails to inflate.
const StreamCase kStreamCases[] = {
    {"Empty", [](Peer& p) { p.WriteRaw(Peer::Frame({}, 0)); }, "Falha durante a leitura do buffer!"},
    {"InflatesToNothing", [](Peer& p) { p.WriteStream({}); }, "Falha durante a leitura do buffer!"},
    {"LengthBeyondTheCap", [](Peer& p) { p.WriteRaw(Peer::Frame("x", quint64(1) << 62)); },
     "Buffer maior que o permitido!"},
    {"InflatesBeyondTheCap", [](Peer& p) { p.WriteStream(QByteArray(5000, 'z')); }, "Buffer maior que o permitido!"},
    {"Corrupt", [](Peer& p) { p.WriteRaw(Peer::Frame("garbage", 7)); }, "Falha ao descomprimir o buffer!"},
    // 8 MiB of zeros in some 8 KiB: far beyond any ratio real data has, though under the cap.
    {"InflatesFarBeyondItsLength", [](Peer& p) { p.WriteStream(QByteArray(8 << 20, '\0')); },
     "Buffer maior que o permitido!", 0},
};

class BadStreams : public ClientFixture, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(BadStreams, AreConnectionErrorsAndTheNextRequestStartsAfresh)
{
    // The first script reads until the client drops the connection after the error. The second
    // serves the next request on a fresh connection, where sequence 1 shows that the counter
    // restarted.
    Serve({[&](Peer& p) {
               Acknowledge(p, "OK#1");
               GetParam().send(p);
               p.ReadLine();  // until the client goes
           },
           [&](Peer& p) {
               Acknowledge(p, "OK#1");
               p.WriteBlock("EXECSTAT", "0");
           }});
    // A case with 0 keeps the client's default inflate cap.
    if (GetParam().maxInflated != 0) client.SetMaxInflatedSize(GetParam().maxInflated);
    // The stream cap is 1 MiB for every case.
    client.SetMaxStreamSize(1 << 20);
    OnWorker([&] {
        try {
            client.RemoteDataSet("select 1");
            ADD_FAILURE() << "nothing thrown";
        } catch (const DAOTCPIPConnectionException& error) {
            EXPECT_EQ(error.Message(), GetParam().message);
        }
        EXPECT_EQ(client.RemoteStatement("select 1"), 0);
    });
}

INSTANTIATE_TEST_SUITE_P(Streams, BadStreams, ::testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A server that answers a byte at a time, each well within the wait, still meets the request's
// one deadline.
TEST_F(ClientFixture, ADrippingServerMeetsTheRequestsDeadline)
{
    // The escaped reply plus CR LF is 34 bytes; at 100 ms each it takes about 3.4 seconds, while
    // every byte arrives well within the 1000 wait, so only an overall deadline can end the
    // request.
    Serve({[&](Peer& p) {
        Acknowledge(p, "OK#1");
        p.WriteDripping(QByteArray::fromStdString(EscapeLine("cmd=EXECSTAT\r\np0=0\r\n") + "\r\n"),
                        std::chrono::milliseconds(100));
    }});
    client.SetReadTimeOut(1000);
    OnWorker([&] {
        try {
            client.RemoteStatement("update T set A = 1");
            ADD_FAILURE() << "the request outlived its deadline";
        } catch (const DAOTCPIPConnectionException& error) {
            EXPECT_FALSE(error.Message().empty());
        }
    });
}

TEST(ClientDefaults, WaitAFewSecondsForTheServer)
{
    const TDAOTCPIPClient client;
    // The default read timeout must lie between 1000 and 10000.
    EXPECT_GE(client.ReadTimeOut(), 1000);
    EXPECT_LE(client.ReadTimeOut(), 10000);
}

// ---- trace --------------------------------------------------------------------------------------

class TraceFixture : public ClientFixture {
protected:
    // The city's name would show up in a trace that wrote values. The server answers 5, so no
    // stream comes back, and the exchange ends after the reply block.
    void RunLoad()
    {
        Serve({[&](Peer& p) { ServeEntity(p, *server, "LOAD", "5"); }});
        TTestCity city;
        city.F("ID").Text = "4";
        city.F("NOME").Text = "Segredo";
        OnWorker([&] { client.RemoteLoad(city); });
    }
    QString Trace() const
    {
        // Empty when no trace file was written.
        QFile file(dir.filePath("trace.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QTemporaryDir dir;
};

TEST_F(TraceFixture, NothingIsTracedUnlessConfigured)
{
    testsupport::TempEnvironment environment;
    // XDG_DATA_HOME points at an empty directory, so any file written there without configuration
    // would be seen.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(environment.Path()));
    RunLoad();
    EXPECT_TRUE(QDir(QString::fromStdString(environment.Path())).entryList(QDir::Files).isEmpty());
    qunsetenv("XDG_DATA_HOME");
}

TEST_F(TraceFixture, TraceRecordsTheExchangeButNoFieldValues)
{
    client.SetTraceFile(dir.filePath("trace.log").toStdString());
    RunLoad();
    const QString trace = Trace();
    // Without field values the object line lists only field names, block lines are joined by
    // spaces, the stream shows as a placeholder, and each line starts with date, time and
    // milliseconds.
    EXPECT_TRUE(trace.contains(" > ----------| RemoteLoad |\n"));
    EXPECT_TRUE(trace.contains(" > @OBJ TTestCity ID NOME\n"));
    EXPECT_TRUE(trace.contains(" > SEND > cmd=LOAD p0=TTestCity \n"));
    EXPECT_TRUE(trace.contains(" > READ < OK#1\n"));
    EXPECT_TRUE(trace.contains(" > SEND > [..stream..]\n"));
    EXPECT_FALSE(trace.contains("Segredo"));
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d \\d{3} > ").match(trace).hasMatch());
}

TEST_F(TraceFixture, FieldValuesAndErrorsWhenAsked)
{
    client.SetTraceFile(dir.filePath("trace.log").toStdString());
    // With values on, the object line carries NAME=value, and the refusal is traced with its
    // exception class and the message's CR LF turned into spaces.
    client.SetTraceFieldValues(true);
    Serve({[&](Peer& p) { Acknowledge(p, "ERR x"); }});
    TTestCity city;
    city.F("NOME").Text = "Segredo";
    EXPECT_THROW(OnWorker([&] { client.RemoteRemove(city); }), DAOTCPIPServerException);
    const QString trace = Trace();
    EXPECT_TRUE(trace.contains("@OBJ TTestCity NOME=Segredo\n"));
    EXPECT_TRUE(trace.contains("@ERR[DAOTCPIPServerException]:O servidor \"127.0.0.1\" retornou:  ERR x\n"));
}

TEST(CommPluginTCPIP, IsRegisteredWithTheOtherBackEnds)
{
    // The TCP/IP back-end is found in the registry; its connection class is the client, so a city
    // passed as the connection is refused.
    DAOSCommPluginsInitialization();
    EXPECT_EQ(platform::GetClass("TDAOCommPluginTCPIP"), TDAOCommPluginTCPIP::StaticClass());
    DAOSCommPluginsFinalization();
    TDAOCommPluginTCPIP plugin;
    EXPECT_EQ(plugin.ConnectionClass(), TDAOTCPIPClient::StaticClass());
    TTestCity city;
    EXPECT_THROW(plugin.ExecSQL(false, &city, "select 1"), EDAOException);
}

}  // namespace
