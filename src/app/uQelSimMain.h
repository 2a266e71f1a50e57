// TFormQelSimMain: the simulated controller's window. It owns the forecourt (pumps, fuelling table,
// clock), the twelve pump panels that show it, the device link with its serial port, the TCP server
// and the options; it restores them from "Simula.ini" and "Zarizuzuz.Ini", answers the host's
// requests over TCP or the serial port through the command handlers, and saves its state when it
// is destroyed.
#pragma once

#include "app/Forecourt.h"

#include "platform/SysUtils.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTcpServer;
class QTcpSocket;
class QTimer;

namespace platform {
class TMemIniFile;
}
namespace widgets {
class TZimCurrencyEdit;
class TfcImager;
}
namespace qel {
class TQelSim;
}  // namespace qel

namespace app {

class TRequestRoad;
class TSimBomba;

// The listening port cannot be used.
class ESocketError : public platform::Exception {
public:
    using Exception::Exception;
};

class TFormQelSimMain : public QWidget {
    Q_OBJECT

public:
    static constexpr int PumpCount = TForecourt::PumpCount;

    // Runs FormCreate: restores the state and opens the link. An error on the way is reported
    // through platform::HandleException and the window still opens.
    explicit TFormQelSimMain(QWidget* owner);
    // Runs FormDestroy: saves the state.
    ~TFormQelSimMain() override;

    static std::string SettingsFileName();  // "Simula.ini"
    static std::string ConfigFileName();    // "Zarizuzuz.Ini" in the program folder

    // Window events.
    void FormCreate();
    void FormDestroy();
    void FormResize();

    // Control events.
    void btAbreClick();
    void btFechaClick();
    void ckAtivaClick();
    void ckLANClick();
    void ctrlIntervalosMaioresClick();
    void ctrlFirmwareEncClick();

    // Server socket events; the last one is the TCP road of the command handlers.
    void ServerSocketAccept(QTcpSocket* client);
    void ServerSocketClientConnect(QTcpSocket* client);
    void ServerSocketClientDisconnect(QTcpSocket* client);
    void ServerSocketClientRead(QTcpSocket* client);

    // The response timer: fuellings into the table, then the serial road.
    void TimerRespostaTimer();

    void ApplyFlowOptions();
    // The options and the pump's section into "Simula.ini", each written with the whole file once.
    void SaveOptions();
    void SavePump(int number);

    // The panel of pump 1..12; nullptr outside.
    TSimBomba* Bomba(int number) const;
    // Whether a request is being answered or waits for its turn.
    bool RequestsPending() const;

    // Owned state.
    std::unique_ptr<qel::TQelSim> Sim;
    std::unique_ptr<TForecourt> Forecourt;
    std::array<TSimBomba*, PumpCount> Bombas{};  // owned through Qt parents
    QTcpServer* ServerSocket = nullptr;  // owned through its Qt parent

    // Stored layout.
    widgets::TfcImager* fcImager1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* Panel2 = nullptr;
    QCheckBox* ctrlLog = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* LabelDadosQEL = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* Panel8 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label7 = nullptr;
    widgets::TZimCurrencyEdit* IPPort = nullptr;
    QSpinBox* seCom = nullptr;
    QCheckBox* ckLAN = nullptr;
    QPushButton* btAbre = nullptr;
    QPushButton* btFecha = nullptr;
    QGroupBox* GroupBoxConfig = nullptr;
    QLabel* lbRelogio = nullptr;
    QCheckBox* ckAtiva = nullptr;
    QCheckBox* ckbeep = nullptr;
    QCheckBox* ckIndy = nullptr;
    QCheckBox* ckArred = nullptr;
    QCheckBox* chkLitros = nullptr;
    QCheckBox* ctrlIntervalosMaiores = nullptr;
    QCheckBox* ctrlFirmwareEnc = nullptr;
    QWidget* TabSheet3 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* tbTec1 = nullptr;
    QWidget* tbTec2 = nullptr;
    QTimer* TimerResposta = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Layout building, one step per page.
    void CreateLayout();
    void CreateBombasPage();
    void CreateLogPage();
    void CreateConfigPage();
    void CreateTecladosPage();

    void CreatePumps();
    void ReadOptions(const platform::TMemIniFile& ini, std::vector<std::string>& problems);
    void WriteOptions(platform::TMemIniFile& ini) const;
    void ShowForecourt();
    void SaveAll();  // options and every pump, in one write
    void SavePumps(const std::vector<int>& numbers);
    // Reads the file, lets `write` change it and writes it whole; nothing when it could not be read.
    void WriteSettings(const std::function<void(platform::TMemIniFile&)>& write);
    void OptionsToForecourt();
    void MoveFinishedFuellings();
    void RestartResponseTimer();
    void CloseClients();
    void AddLogLine(const std::string& line);
    // Frames are 8-bit text: each byte is one character.
    void AddLogFrame(const std::string& text);

    // The command road: requests of every connection and of the serial port, answered one at a
    // time, each reply sent after its wait by a timer.
    std::unique_ptr<TRequestRoad> m_road;
    bool m_creating = false;
    bool m_saveAfterCreation = false;
    // The file was there at start but could not be read: this run never writes over it.
    bool m_settingsUnread = false;
    bool m_configUnread = false;
    // The last failed save's message, until a save succeeds.
    std::string m_settingsSaveError;
};

// The one simulator window of the process, set by the frame window.
extern QPointer<TFormQelSimMain> FormQelSimMain;

}  // namespace app
