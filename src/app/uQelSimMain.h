// TFormQelSimMain: the simulated controller. It owns the twelve pump panels, the 100-slot fuelling
// table, the device link with its serial port, the TCP server, the reply frame, the simulated clock
// and the options; it restores them from "Simula.ini" and "Zarizuzuz.Ini", answers the host's
// requests over TCP or the serial port, and saves its state when it is destroyed.
#pragma once

#include "platform/SysUtils.h"
#include "qel/uQelClass_records.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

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
class TIniFile;
}
namespace widgets {
class TfcImager;
}
namespace qel {
class TQelSim;
class TZimCurrencyEdit;
}  // namespace qel

namespace app {

class TSimBomba;

// The listening port cannot be used.
class ESocketError : public platform::Exception {
public:
    using Exception::Exception;
};

class TFormQelSimMain : public QWidget {
    Q_OBJECT

public:
    static constexpr int PumpCount = 12;
    static constexpr int SlotCount = 100;

    // Runs FormCreate: restores the state and opens the link. An error on the way is reported
    // through platform::HandleException and the window still opens.
    explicit TFormQelSimMain(QWidget* owner);
    // Runs FormDestroy: saves the state.
    ~TFormQelSimMain() override;

    static std::string SettingsFileName();  // "Simula.ini"
    static std::string FirmwareVersion();   // sent by command S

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
    void SaveOptions();
    void SavePump(int number);

    // Pump 1..12 and fuelling slot 1..100; nullptr outside.
    TSimBomba* Bomba(int number) const;
    qel::TAbastecimento* Abastecimento(int slot);
    // Slots whose fuelling has not been read yet (state "a").
    int UnreadCount() const;
    // Local time plus the clock offset.
    double SimulatedClock() const;
    // Whether a request is being answered or waits for its turn.
    bool RequestsPending() const;

    // Owned state.
    std::unique_ptr<qel::TQelSim> Sim;
    std::unique_ptr<qel::TQelPak> ReplyPak;
    double ClockOffset = 0;  // days
    std::array<TSimBomba*, PumpCount> Bombas{};  // owned through Qt parents
    int32_t RingIndex = 0;
    int32_t FuellingCounter = 0;
    std::array<qel::TAbastecimento, SlotCount> Abastecimentos;
    int32_t LightnessLevel = 25;
    QTcpServer* ServerSocket = nullptr;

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
    qel::TZimCurrencyEdit* IPPort = nullptr;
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
    // The command road: requests of every connection and of the serial port, answered one at a
    // time in arrival order, each reply sent after its wait by a timer.
    struct TRequest;
    class TRequestRoad;

    // Layout building, one step per page.
    void CreateLayout();
    void CreateBombasPage();
    void CreateLogPage();
    void CreateConfigPage();
    void CreateTecladosPage();

    void CreatePumps(bool& storedLargeIncrement);
    void ReadPump(const platform::TIniFile& ini, TSimBomba& pump, int number);
    void ReadOptions();
    void MoveFinishedFuellings();
    void StoreFuelling(TSimBomba& pump, const qel::TAbastecimento& finished);
    void RestartResponseTimer();
    void CloseClients();
    void AddLogLine(const std::string& line);
    // Frames are 8-bit text: each byte is one character.
    void AddLogFrame(const std::string& text);

    // Command handlers; each one writes the reply payload (and for I the address). A letter
    // without a handler leaves the previous payload.
    void RunHandler(char letter);
    void HandleA();
    void HandleB();
    void HandleC();
    void HandleD();
    void HandleE();
    void HandleF();
    void HandleG();
    void HandleH();
    void HandleI();
    void HandleL();
    void HandleM();
    void HandleN();
    void HandleP();
    void HandleR();
    void HandleS();
    void HandleT();
    void HandleU();
    void HandleV();
    void HandleW();
    void HandleX();
    void HandleY();
    void HandleZ();
    // The request's pump number (payload characters 1-2); raises EConvertError when not a number.
    int RequestedPump() const;
    const std::string& RequestPayload() const;
    void Reply(const std::string& payload);
    void CopyConfigToPumps();

    std::unique_ptr<TRequestRoad> m_road;
};

// The one simulator window of the process, set by the frame window.
extern QPointer<TFormQelSimMain> FormQelSimMain;

}  // namespace app
