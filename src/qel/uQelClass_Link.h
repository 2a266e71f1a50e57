// TQel: the link of the controller model. It owns the serial port, a blocking client socket, the
// clock record, the channel configuration, the export queue of finished fuellings and the device
// log ("Logs/qelwinDD.log" beside the program).
#pragma once

#include "qel/uQelClass_Log.h"
#include "qel/uQelClass_records.h"

#include <QAbstractSocket>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QTcpSocket;

namespace platform {
class TComPort;
}

namespace qel {

class TQelConfig;

// Status texts of the forecourt; kept sorted, not otherwise used.
class TStatusPista {
public:
    std::multiset<std::string> Entries;
};

class TQel {
public:
    TQel();
    // Exports what is still queued, then frees what it owns.
    virtual ~TQel();
    TQel(const TQel&) = delete;
    TQel& operator=(const TQel&) = delete;

    void SetComNumber(int32_t n);
    // "COM" + ComNumber, 9600 baud, no parity, 8 data bits, 1 stop bit, DTR and RTS off, no flow control.
    void ConfigurePort();
    // Connects to the host when one is set (without waiting: the port is opened when the host
    // cannot be reached), else opens the serial port; failures go to the log only.
    void Open();
    void Close();
    // Appends a line to today's log file, then tells OnLog. Raises EDeviceLog on a file error.
    void Log(const std::string& message);
    void SetLinkFlag(bool value);

    // Appends the fuelling's line to the export file (program folder + "bombas.ugm" when the path is empty).
    bool ExportFuelling(TAbastecimento& record, const std::string& path);
    // Exports the first queued fuelling and drops it from the queue when that worked.
    bool ExportFirstQueued(const std::string& path);
    bool AppendExportLine(const std::string& line);

    std::unique_ptr<platform::TComPort> Port;
    std::deque<TAbastecimento> ExportQueue;  // fuellings waiting for export, oldest first
    std::vector<std::unique_ptr<TIdentAbast>> Idents;
    std::unique_ptr<TRelogio> Clock;
    std::unique_ptr<TQelConfig> Config;
    std::unique_ptr<TStatusPista> PistaStatus;
    std::string ExportPath;
    int32_t ComNumber = 0;
    bool LinkFlag = false;
    bool Connected = false;
    std::string LogName = "qelwin";
    std::function<void(const std::string&)> OnLog;
    std::unique_ptr<QTcpSocket> ClientSocket;
    // Where the client socket connects; no host is set in this system.
    std::string ClientHost;
    uint16_t ClientPort = 0;

private:
    void ClientSocketConnect();
    void ClientSocketDisconnect();
    void ClientSocketError(QAbstractSocket::SocketError error);
    void OpenComPort();
    std::string ExportLine(TAbastecimento& record);

    std::string m_connectingHost;  // while a connection to the host is under way
};

}  // namespace qel
