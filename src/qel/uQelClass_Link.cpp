/*
 * Runs the controller link over either a TCP client socket or the serial port, logs each step to
 * the device log and writes finished fuellings to an export file. Open picks the socket when
 * ClientHost is set. It falls back to the serial port only through ClientSocketError, which fires
 * from the Qt event loop. m_connectingHost marks that a socket attempt is under way; whichever of
 * the connect or error handlers runs first clears it. Export builds one fixed-width line per
 * fuelling, may consume a matching identification from Idents, and appends the line to ExportPath.
 */
#include "qel/uQelClass_Link.h"

#include "qel/QelFields.h"
#include "qel/ZimTextUtils.h"
#include "qel/uQELConf.h"

#include "platform/DateUtils.h"
#include "platform/Files.h"
#include "platform/SerialPort.h"

#include <QFile>
#include <QScopeGuard>
#include <QTcpSocket>

#include <algorithm>
#include <utility>
#include <cstdio>

namespace qel {

namespace {

// Gives a zero-padded number of the given width with no decimals.
std::string Number(int width, long double value) { return ZeroPadNumber(width, 0, value); }

}  // namespace

TQel::TQel()
    : Port(std::make_unique<platform::TComPort>()),
      Clock(std::make_unique<TRelogio>()),
      Config(std::make_unique<TQelConfig>()),
      PistaStatus(std::make_unique<TStatusPista>()),
      ClientSocket(std::make_unique<QTcpSocket>())
{
    // These lambdas capture this; the destructor disconnects them before the socket it owns is
    // freed.
    QObject::connect(ClientSocket.get(), &QTcpSocket::disconnected, [this] { ClientSocketDisconnect(); });
    QObject::connect(ClientSocket.get(), &QTcpSocket::connected, [this] { ClientSocketConnect(); });
    QObject::connect(ClientSocket.get(), &QAbstractSocket::errorOccurred,
                     [this](QAbstractSocket::SocketError error) { ClientSocketError(error); });
}

TQel::~TQel()
{
    // A fuelling that cannot be written would be tried for ever: give up at the first failure.
    try {
        // ExportFirstQueued returns false on a failed write and keeps that fuelling, so this loop
        // stops instead of retrying it.
        while (!ExportQueue.empty() && ExportFirstQueued("")) {
        }
    } catch (const std::exception& e) {
        // A destructor cannot pass it on; the fuellings left are lost, and that is said.
        std::fprintf(stderr, "Exportação interrompida: %s\n", e.what());
    }
    Idents.clear();
    ExportQueue.clear();
    PistaStatus->Entries.clear();
    QObject::disconnect(ClientSocket.get(), nullptr, nullptr, nullptr);
}

void TQel::SetComNumber(int32_t n)
{
    ComNumber = n;
    ConfigurePort();
}

void TQel::ConfigurePort()
{
    // A ComNumber of 3 gives the port name "COM3".
    Port->SetPort("COM" + std::to_string(ComNumber));
    Port->SetBaudRate(9600);
    Port->SetParity(platform::TParity::None);
    Port->SetDataBits(8);
    Port->SetStopBits(platform::TStopBits::One);
    Port->SetDTRControl(false);
    Port->SetRTSControl(false);
    Port->SetFlowControl(platform::TFlowControl::None);
}

void TQel::Log(const std::string& message)
{
    const std::string line = WriteDeviceLog(LogName, message);
    if (OnLog) OnLog(line);
}

void TQel::SetLinkFlag(bool value) { LinkFlag = value; }

void TQel::Close()
{
    // The link is down afterwards whatever the log does.
    m_connectingHost.clear();
    // This guard runs on every exit, including when Log raises EDeviceLog.
    const auto down = qScopeGuard([this] {
        Connected = false;
        LinkFlag = false;
    });
    if (Port->Connected()) {
        // Declared before Log so that the port still closes if logging throws; otherwise it closes
        // after the log line is written.
        const auto closePort = qScopeGuard([this] { Port->Close(); });
        Log("Porta COM Fechada");
    }
    if (ClientSocket->state() != QAbstractSocket::UnconnectedState) {
        ClientSocket->abort();
        Log("Cliente Concentrador desconectado");
    }
}

void TQel::Open()
{
    // Close clears m_connectingHost and resets the flags before a new attempt starts.
    if (Connected) Close();
    Connected = false;
    // A socket still connecting would otherwise fire a late connected or error signal for the old
    // host.
    if (ClientSocket->state() != QAbstractSocket::UnconnectedState) ClientSocket->abort();
    const std::string host = platform::Trim(ClientHost);
    if (host.empty()) {
        OpenComPort();
        return;
    }
    // The answer comes from the event loop: connected, or an error after which the port is tried.
    m_connectingHost = host;
    ClientSocket->connectToHost(QString::fromStdString(host), ClientPort);
}

void TQel::ClientSocketConnect()
{
    // Only a socket that is really up is reported as connected.
    Connected = true;
    // std::exchange hands the host to the message and clears it, so a later error is not taken as
    // a failed connection attempt.
    Log("Conectado ao Host " + std::exchange(m_connectingHost, std::string()));
}

void TQel::OpenComPort()
{
    try {
        // A ComNumber of zero or below leaves the port closed, and the log then says it could not
        // be opened.
        if (ComNumber > 0) Port->Open();
        Connected = Port->Connected();
        Log(Connected ? "Porta COM Aberta" : "Não foi possivel abrir a COM");
    } catch (const EDeviceLog&) {
        // A failure of the log itself is passed on, since logging it would fail again.
        throw;
    } catch (const std::exception& e) {
        Log(std::string("Erro na abertura da COM ") + e.what());
    }
}

void TQel::ClientSocketDisconnect() {}

void TQel::ClientSocketError(QAbstractSocket::SocketError)
{
    if (!Connected) {
        Log("Servidor não localizado");
        // With no attempt under way, the error has nothing to fall back from.
        if (m_connectingHost.empty()) return;
        const std::string host = std::exchange(m_connectingHost, std::string());
        Log("Erro na conexão com host " + host + " " + ClientSocket->errorString().toStdString());
        // The host could not be reached, so the serial port is tried instead.
        OpenComPort();
        return;
    }
    // A send or receive failure on a link that was up ends the link.
    Log("Erro na conexão com o Concentrador");
    // Close also aborts the socket and clears Connected, so a second error takes the branch above.
    Close();
}

bool TQel::ExportFuelling(TAbastecimento& record, const std::string& path)
{
    // The path is stored as a member because AppendExportLine reads it from there.
    ExportPath = path.empty() ? platform::ProgramFolder() + "bombas.ugm" : path;
    return AppendExportLine(ExportLine(record));
}

bool TQel::ExportFirstQueued(const std::string& path)
{
    if (ExportQueue.empty()) return false;
    const bool exported = ExportFuelling(ExportQueue.front(), path);
    // A fuelling that failed stays at the front, so the next call retries it.
    if (exported) ExportQueue.pop_front();
    return exported;
}

bool TQel::AppendExportLine(const std::string& line)
{
    QFile file(QString::fromStdString(ExportPath));
    // ReadWrite creates the file if it is absent; the write then goes after the current end.
    if (!file.open(QIODevice::ReadWrite)) return false;
    const std::string text = line + "\r\n";
    if (!file.seek(file.size())) return false;
    return file.write(text.data(), static_cast<qint64>(text.size())) > 0 && file.flush();
}

std::string TQel::ExportLine(TAbastecimento& record)
{
    // Prices are scaled by 1000, litres by 1000 and amounts by 100: a price of 5.899 is written as
    // 005899.
    std::string line = Number(2, record.Nozzle) + Number(10, record.ExportId) +
                       platform::FormatDateTime("ddmmyyyyhhnnss", record.EndTime) +
                       Number(6, record.Price * 1000) + Number(8, record.Litres * 1000) +
                       Number(8, record.Amount * 100);
    // Only the first identification on the same nozzle with State 1 is used.
    const auto ident = std::find_if(Idents.begin(), Idents.end(), [&](const auto& id) {
        return id->Nozzle == record.Nozzle && id->State == 1;
    });
    if (ident != Idents.end()) {
        TIdentAbast& id = **ident;
        line += Copy(id.Tag, 5, 4) + Copy(id.CodeB, 1, 8) + Number(2, id.Kind) + Number(2, id.Extra) +
                Number(8, id.Number) + Number(4, id.Sequence);
        // The identification is cleared after use, so it goes into one exported line only.
        id.Clear();
    }
    const TIdentAbast& own = record.Ident;
    line += Number(8, record.LitresTotal * 100) + PadLeftTo(own.CodeA, 8, "0") + Number(1, own.Kind) +
            Number(4, record.Number) + Number(4, record.SlotIndex);
    // When the fuelling's own identification has State 2, a further block starting with "A" is
    // added.
    if (own.State == 2) {
        line += "A" + PadLeftTo(own.CodeB, 8, "0") + Number(8, own.Number) + PadLeftTo(own.Tag, 8, "0") +
                Number(4, own.Sequence) + Number(4, own.Extra);
    }
    return line;
}

}  // namespace qel
