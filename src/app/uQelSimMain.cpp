#include "app/uQelSimMain.h"

#include "app/HeaderPictures.h"
#include "app/uBombaClass.h"
#include "app/uQelSimMain_Road.h"

#include "qel/ZimCurrencyEdit.h"
#include "qel/ZimTextUtils.h"
#include "qel/uQELConf.h"
#include "qel/uQelSim.h"
#include "widgets/Lcd99.h"
#include "widgets/Odometer.h"
#include "widgets/fcdbimager.h"

#include "platform/Application.h"
#include "platform/DateUtils.h"
#include "platform/Files.h"
#include "platform/IniFiles.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHostAddress>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>
#include <initializer_list>

namespace app {

QPointer<TFormQelSimMain> FormQelSimMain;

namespace {

constexpr const char* kConfig = "config";
// Litres per 50 ms fuelling tick, normal and with "Intervalos maiores".
constexpr double kIncrement = 0.034;
constexpr double kLargeIncrement = 2.034;
// A stored increment above this one means "Intervalos maiores" was on.
constexpr double kLargeIncrementMark = 0.035;
// "Litros / 2.5" divides by this, not by 2.5.
constexpr double kLitreDivisor = 2.4982;

// Windows fonts of the stored layout, by height in pixels, on the nearest installed family.
QFont LayoutFont(const char* family, int pixelHeight)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelHeight);
    return font;
}

// Stacks the children over the whole parent, as controls aligned to its client area.
void FillWith(QWidget* parent, std::initializer_list<QWidget*> children)
{
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* child : children) layout->addWidget(child);
}

QCheckBox* NewCheckBox(QWidget* parent, const char* caption, int left, int top)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->move(left, top);
    box->adjustSize();
    return box;
}

QLabel* NewLabel(QWidget* parent, const char* caption, int left, int top)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->move(left, top);
    return label;
}

std::string PumpSection(int number) { return "Bico" + std::to_string(number); }

// The client's address as the host knows it: IPv4 clients reach a dual-stack server mapped.
std::string RemoteAddressText(const QTcpSocket& client)
{
    const QHostAddress address = client.peerAddress();
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return (isIPv4 ? QHostAddress(ipv4) : address).toString().toStdString();
}

}  // namespace

TFormQelSimMain::TFormQelSimMain(QWidget* owner) : QWidget(owner)
{
    CreateLayout();
    // An error in creation is reported and the window opens with what was done so far.
    platform::Guarded([this] { FormCreate(); });
}

TFormQelSimMain::~TFormQelSimMain() { FormDestroy(); }

std::string TFormQelSimMain::SettingsFileName() { return "Simula.ini"; }

std::string TFormQelSimMain::FirmwareVersion() { return "v3.1608.001"; }

// ---- stored layout -------------------------------------------------------------------------

void TFormQelSimMain::CreateLayout()
{
    setWindowTitle(QStringLiteral("Zarizuzuz QEL"));
    setFont(LayoutFont("DejaVu Sans", 11));  // "MS Sans Serif", height -11
    resize(707, 364);

    fcImager1 = new widgets::TfcImager(this);
    fcImager1->SetDrawStyle(widgets::TfcImagerDrawStyle::dsStretch);
    fcImager1->Picture().Bitmap().SetImage(QelHeaderPicture().toImage());
    fcImager1->SetBounds(0, 0, 707, 60);
    fcImager1->SetVisible(false);

    PageControl1 = new QTabWidget(this);
    FillWith(this, {PageControl1});

    CreateBombasPage();
    CreateLogPage();
    CreateConfigPage();
    CreateTecladosPage();

    TimerResposta = new QTimer(this);
    TimerResposta->setInterval(150);
    connect(TimerResposta, &QTimer::timeout, this, [this] { platform::Guarded([this] { TimerRespostaTimer(); }); });
}

void TFormQelSimMain::CreateBombasPage()
{
    TabSheet1 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("Bombas"));
    ScrollBox1 = new QScrollArea(TabSheet1);
    FillWith(TabSheet1, {ScrollBox1});
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));  // the colour of an inactive border
    content->setPalette(palette);
    content->resize(5 + 110 * 6, 210 + 200 + 5);
    ScrollBox1->setWidget(content);
}

void TFormQelSimMain::CreateLogPage()
{
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet2, QStringLiteral("Log"));
    Panel2 = new QWidget(TabSheet2);
    FillWith(TabSheet2, {Panel2});
    ctrlLog = new QCheckBox(QStringLiteral("Logar Envio Recebimento"));
    Memo1 = new QPlainTextEdit;
    Memo1->setFont(LayoutFont("DejaVu Sans Mono", 12));  // "Fixedsys", height -12
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FillWith(Panel2, {ctrlLog, Memo1});
}

void TFormQelSimMain::CreateConfigPage()
{
    TabSheet4 = new QWidget;
    PageControl1->addTab(TabSheet4, QString::fromUtf8("Configuracões"));
    Panel1 = new QWidget(TabSheet4);
    FillWith(TabSheet4, {Panel1});

    LabelDadosQEL = NewLabel(Panel1, "0", 8, 8);
    LabelDadosQEL->setFont(LayoutFont("DejaVu Sans Mono", 11));  // "Courier New"
    LabelDadosQEL->setTextFormat(Qt::PlainText);  // the host's text, never markup
    LabelDadosQEL->setFixedWidth(660);
    Label1 = NewLabel(Panel1, "Conectado em", 8, 30);
    Label1->setWordWrap(true);
    Label1->setFixedWidth(250);

    Panel8 = new QGroupBox(QString::fromUtf8("Comunicação"), Panel1);
    Panel8->setGeometry(8, 64, 250, 150);
    Label3 = NewLabel(Panel8, "Porta IP", 10, 26);
    IPPort = new qel::TZimCurrencyEdit(Panel8);
    IPPort->SetDecimalPlaces(0);
    IPPort->SetDisplayFormat("0");
    IPPort->SetValue(3100);
    IPPort->setGeometry(90, 22, 80, 22);
    Label7 = NewLabel(Panel8, "Serial COM", 10, 56);
    seCom = new QSpinBox(Panel8);
    seCom->setRange(INT_MIN, INT_MAX);  // without limits
    seCom->setValue(1);
    seCom->setGeometry(90, 52, 80, 22);
    ckLAN = NewCheckBox(Panel8, "Ativar LAN", 10, 84);
    ckLAN->setChecked(true);
    btAbre = new QPushButton(QStringLiteral("Abre"), Panel8);
    btAbre->setGeometry(10, 112, 75, 25);
    btFecha = new QPushButton(QStringLiteral("Fecha"), Panel8);
    btFecha->setGeometry(95, 112, 75, 25);
    btFecha->setEnabled(false);

    GroupBoxConfig = new QGroupBox(QStringLiteral("Detalhes"), Panel1);
    GroupBoxConfig->setGeometry(270, 30, 410, 190);
    lbRelogio = NewLabel(GroupBoxConfig, "00/00/00", 10, 22);
    lbRelogio->setFixedWidth(200);
    ckAtiva = NewCheckBox(GroupBoxConfig, "Ativar resposta", 10, 44);
    ckbeep = NewCheckBox(GroupBoxConfig, "Beep", 10, 64);
    ckIndy = NewCheckBox(GroupBoxConfig, "Indy", 200, 44);
    ckIndy->setVisible(false);
    ckArred = NewCheckBox(GroupBoxConfig, "Arredondar", 10, 84);
    chkLitros = NewCheckBox(GroupBoxConfig, "Litros / 2.5", 10, 104);
    ctrlIntervalosMaiores = NewCheckBox(GroupBoxConfig, "Intervalos maiores", 10, 124);
    ctrlFirmwareEnc =
        NewCheckBox(GroupBoxConfig, "Firmware com casa do milhão e duração do abastecimento", 10, 144);

    // A box changed from code runs its handler like a click does: creation relies on it.
    connect(btAbre, &QPushButton::clicked, this, [this] { platform::Guarded([this] { btAbreClick(); }); });
    connect(btFecha, &QPushButton::clicked, this, [this] { platform::Guarded([this] { btFechaClick(); }); });
    connect(ckAtiva, &QCheckBox::toggled, this, [this] { ckAtivaClick(); });
    connect(ckLAN, &QCheckBox::toggled, this, [this] { ckLANClick(); });
    connect(ctrlIntervalosMaiores, &QCheckBox::toggled, this,
            [this] { platform::Guarded([this] { ctrlIntervalosMaioresClick(); }); });
    connect(ctrlFirmwareEnc, &QCheckBox::toggled, this,
            [this] { platform::Guarded([this] { ctrlFirmwareEncClick(); }); });
}

void TFormQelSimMain::CreateTecladosPage()
{
    TabSheet3 = new QWidget;
    const int index = PageControl1->addTab(TabSheet3, QStringLiteral("Teclados"));
    PageControl1->setTabVisible(index, false);
    PageControl2 = new QTabWidget(TabSheet3);
    FillWith(TabSheet3, {PageControl2});
    tbTec1 = new QWidget;
    tbTec2 = new QWidget;
    PageControl2->addTab(tbTec1, QStringLiteral("Teclado1"));
    PageControl2->addTab(tbTec2, QStringLiteral("Teclado2"));
}

// ---- creation and destruction --------------------------------------------------------------

void TFormQelSimMain::FormCreate()
{
    PageControl1->setCurrentIndex(0);
    ServerSocket = new QTcpServer(this);
    connect(ServerSocket, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* client = ServerSocket->nextPendingConnection()) {
            connect(client, &QTcpSocket::readyRead, this,
                    [this, client] { platform::Guarded([&] { ServerSocketClientRead(client); }); });
            connect(client, &QTcpSocket::disconnected, this, [this, client] {
                ServerSocketClientDisconnect(client);
                client->deleteLater();
            });
            ServerSocketClientConnect(client);
            ServerSocketAccept(client);
        }
    });

    ClockOffset = 0;
    LightnessLevel = 25;
    Sim = std::make_unique<qel::TQelSim>();
    ReplyPak = std::make_unique<qel::TQelPak>();
    m_road = std::make_unique<TRequestRoad>(*this);

    bool storedLargeIncrement = false;
    CreatePumps(storedLargeIncrement);
    ReadOptions();
    // A configuration file that cannot be read must not keep the link closed.
    platform::Guarded([this] { Sim->Config->LoadFromFile(platform::ProgramFolder() + qel::QelConfigFileName); });

    RingIndex = 0;
    FuellingCounter = 0;
    for (qel::TAbastecimento& slot : Abastecimentos) {
        slot = qel::TAbastecimento();
        slot.State = 'x';
    }

    const TSimBomba& last = *Bombas.back();
    resize(last.x() + last.width() + 35, last.y() + last.height() + fcImager1->height() + 70);

    btAbreClick();
    ctrlIntervalosMaiores->setChecked(storedLargeIncrement);
}

void TFormQelSimMain::CreatePumps(bool& storedLargeIncrement)
{
    const platform::TIniFile ini(SettingsFileName());
    for (int n = 1; n <= PumpCount; ++n) {
        auto* pump = new TSimBomba(ScrollBox1->widget());
        Bombas[n - 1] = pump;
        pump->move(5 + 110 * ((n - 1) % 6), n <= 6 ? 10 : 210);
        pump->SetModo("A");
        pump->PumpNumber = n;
        pump->NumberLabel->setText(QString::fromStdString(qel::ZeroPadNumber(2, 0, n)));
        ReadPump(ini, *pump, n);
        pump->SetControlarDuracaoAbas(ctrlFirmwareEnc->isChecked());
        if (pump->QuantidadeIncremento() > kLargeIncrementMark) storedLargeIncrement = true;
    }
}

void TFormQelSimMain::ReadPump(const platform::TIniFile& ini, TSimBomba& pump, int number)
{
    const std::string s = PumpSection(number);
    pump.ValueLcd->SetValue(ini.ReadString(s, "LCDVlr", "0.00"));
    pump.LitreLcd->SetValue(ini.ReadString(s, "LCDLts", "0.00"));
    pump.TotalOdometer->SetValue(static_cast<uint32_t>(ini.ReadInteger(s, "Odomer", 0)));
    pump.LitreTotalEdit->SetValue(ini.ReadFloat(s, "EncLit", 0));
    pump.AmountTotalEdit->SetValue(ini.ReadFloat(s, "EncVlr", 0));
    pump.SetPrc(ini.ReadFloat(s, "Prc", 0));
    pump.FactorEdit->SetValue(ini.ReadFloat(s, "LCDFat", 0));
    pump.SetModo(ini.ReadString(s, "Modo", "A"));
    pump.SetLiberada(ini.ReadBool(s, "Liberada", true));
    pump.SetVirgPu(ini.ReadInteger(s, "VirgPu", 3));
    pump.SetVirgLt(ini.ReadInteger(s, "VirgLt", 2));
    pump.SetFator(ini.ReadFloat(s, "Fator", 0));
    pump.SetEmErro(ini.ReadBool(s, "EmErro", false));
    pump.SetQuantidadeIncremento(ini.ReadFloat(s, "QuantidadeIncremento", 0));
    pump.MillionsLcd->SetValue(ini.ReadString(s, "digito_milhao", "0"));
}

void TFormQelSimMain::ReadOptions()
{
    const platform::TIniFile ini(SettingsFileName());
    ckLAN->setChecked(ini.ReadBool(kConfig, "lan", true));
    seCom->setValue(ini.ReadInteger(kConfig, "com", 1));
    IPPort->SetValue(ini.ReadInteger(kConfig, "port", 3100));
    ckAtiva->setChecked(ini.ReadBool(kConfig, "resposta", false));
    ckbeep->setChecked(ini.ReadBool(kConfig, "beep", false));
    ckIndy->setChecked(ini.ReadBool(kConfig, "indy", false));
    ckArred->setChecked(ini.ReadBool(kConfig, "arredondar", false));
    ctrlIntervalosMaiores->setChecked(ini.ReadBool(kConfig, "int_maires", false));
    chkLitros->setChecked(ini.ReadBool(kConfig, "litros", false));
    ctrlFirmwareEnc->setChecked(ini.ReadBool(kConfig, "enc_dur", false));
    for (TSimBomba* pump : Bombas) pump->SetArredonda(ckArred->isChecked());
    ApplyFlowOptions();
}

void TFormQelSimMain::FormDestroy()
{
    // Each step is kept apart, so that one failure to save does not lose the rest.
    m_road.reset();
    platform::Guarded([this] { SaveOptions(); });
    platform::Guarded([this] {
        if (!ServerSocket) return;
        CloseClients();
        ServerSocket->close();
        delete ServerSocket;
        ServerSocket = nullptr;
    });
    platform::Guarded([this] {
        if (Sim) Sim->Config->SaveToFile(platform::ProgramFolder() + qel::QelConfigFileName);
    });
    for (int n = 1; n <= PumpCount; ++n) {
        platform::Guarded([this, n] { SavePump(n); });
        delete Bombas[n - 1];
        Bombas[n - 1] = nullptr;
    }
    Sim.reset();
}

void TFormQelSimMain::SaveOptions()
{
    platform::TIniFile ini(SettingsFileName());
    ini.WriteBool(kConfig, "lan", ckLAN->isChecked());
    ini.WriteInteger(kConfig, "com", seCom->value());
    ini.WriteFloat(kConfig, "port", IPPort->Value());
    ini.WriteBool(kConfig, "resposta", ckAtiva->isChecked());
    ini.WriteBool(kConfig, "beep", ckbeep->isChecked());
    ini.WriteBool(kConfig, "indy", ckIndy->isChecked());
    ini.WriteBool(kConfig, "arredondar", ckArred->isChecked());
    ini.WriteBool(kConfig, "int_maires", ctrlIntervalosMaiores->isChecked());
    ini.WriteBool(kConfig, "litros", chkLitros->isChecked());
    ini.WriteBool(kConfig, "enc_dur", ctrlFirmwareEnc->isChecked());
}

void TFormQelSimMain::SavePump(int number)
{
    const TSimBomba* pump = Bomba(number);
    if (!pump) return;
    platform::TIniFile ini(SettingsFileName());
    const std::string s = PumpSection(number);
    ini.WriteString(s, "LCDVlr", pump->ValueLcd->Value());
    ini.WriteString(s, "LCDLts", pump->LitreLcd->Value());
    ini.WriteFloat(s, "Prc", static_cast<double>(pump->Prc()));
    ini.WriteInteger(s, "Odomer", static_cast<int>(pump->TotalOdometer->Value()));
    ini.WriteString(s, "digito_milhao", pump->MillionsLcd->Value());
    ini.WriteFloat(s, "EncLit", pump->LitreTotalEdit->Value());
    ini.WriteFloat(s, "EncVlr", pump->AmountTotalEdit->Value());
    ini.WriteFloat(s, "LCDFat", pump->FactorEdit->Value());
    ini.WriteString(s, "Modo", pump->Modo());
    ini.WriteBool(s, "Liberada", pump->Liberada());
    ini.WriteInteger(s, "VirgPu", pump->VirgPu());
    ini.WriteInteger(s, "VirgLt", pump->VirgLt());
    ini.WriteFloat(s, "Fator", static_cast<double>(pump->Fator()));
    ini.WriteBool(s, "EmErro", pump->EmErro());
    ini.WriteFloat(s, "QuantidadeIncremento", pump->QuantidadeIncremento());
}

void TFormQelSimMain::ApplyFlowOptions()
{
    for (int n = 1; n <= PumpCount; ++n) {
        TSimBomba* pump = Bomba(n);
        if (!pump) continue;
        pump->SetQuantidadeIncremento(ctrlIntervalosMaiores->isChecked() ? kLargeIncrement : kIncrement);
        pump->SetControlarDuracaoAbas(ctrlFirmwareEnc->isChecked());
        SavePump(n);
    }
}

// ---- controls ------------------------------------------------------------------------------

void TFormQelSimMain::btAbreClick()
{
    if (ckLAN->isChecked()) {
        const double port = IPPort->Value();
        if (ServerSocket->isListening()) ServerSocket->close();
        if (port < 0 || port > 65535 || port != static_cast<int>(port))
            throw ESocketError("Porta IP inválida: " + platform::FloatToStr(port));
        if (!ServerSocket->listen(QHostAddress::Any, static_cast<quint16>(port)))
            throw ESocketError("Não foi possível escutar na porta " + std::to_string(static_cast<int>(port)) + ": " +
                               ServerSocket->errorString().toStdString());
    } else {
        Sim->Close();
        Sim->SetComNumber(seCom->value());
        Sim->Open();
    }
    btAbre->setEnabled(false);
    btFecha->setEnabled(true);
    ckAtiva->setChecked(true);
}

void TFormQelSimMain::btFechaClick()
{
    if (ckLAN->isChecked()) {
        if (ServerSocket->isListening()) {
            ServerSocket->close();
            CloseClients();
        }
    } else {
        Sim->Close();
    }
    btAbre->setEnabled(true);
    btFecha->setEnabled(false);
    ckAtiva->setChecked(false);
}

void TFormQelSimMain::ckAtivaClick()
{
    if (ckAtiva->isChecked())
        TimerResposta->start();
    else
        TimerResposta->stop();
}

void TFormQelSimMain::ckLANClick() { seCom->setEnabled(!ckLAN->isChecked()); }

void TFormQelSimMain::ctrlIntervalosMaioresClick() { ApplyFlowOptions(); }

void TFormQelSimMain::ctrlFirmwareEncClick() { ApplyFlowOptions(); }

void TFormQelSimMain::CloseClients()
{
    // Closing the server ends its connections too, as the host expects of a controller.
    for (QTcpSocket* client : ServerSocket->findChildren<QTcpSocket*>()) client->abort();
}

// ---- server socket -------------------------------------------------------------------------

void TFormQelSimMain::ServerSocketAccept(QTcpSocket* client)
{
    Label1->setText(QString::fromStdString("Conectado em: " + RemoteAddressText(*client)));
}

void TFormQelSimMain::ServerSocketClientConnect(QTcpSocket*) { Memo1->clear(); }

void TFormQelSimMain::ServerSocketClientDisconnect(QTcpSocket*) { Label1->setText(QStringLiteral("Escutando...")); }

void TFormQelSimMain::ServerSocketClientRead(QTcpSocket* client)
{
    m_road->EnqueueTcp(client, client->readAll().toStdString());
}

// ---- response timer ------------------------------------------------------------------------

void TFormQelSimMain::TimerRespostaTimer()
{
    lbRelogio->setText(QString::fromStdString(platform::FormatDateTime("dd/mm/yy hh:nn:ss.zzz", SimulatedClock())));
    TimerResposta->stop();
    bool serialPending = false;
    // The timer comes back after an error too; a serial request brings it back when answered.
    const auto restart = qScopeGuard([&] {
        if (!serialPending) RestartResponseTimer();
    });
    MoveFinishedFuellings();
    if (Sim->ReadRequest()) {
        serialPending = true;
        m_road->EnqueueSerial(*Sim->Request);
    }
}

void TFormQelSimMain::RestartResponseTimer()
{
    if (ckAtiva->isChecked()) TimerResposta->start();
}

void TFormQelSimMain::MoveFinishedFuellings()
{
    for (int n = 1; n <= PumpCount; ++n) {
        TSimBomba* pump = Bomba(n);
        if (!pump || pump->Finished.empty()) continue;
        StoreFuelling(*pump, *pump->Finished.front());
        pump->Finished.pop_front();
        SavePump(n);
    }
}

void TFormQelSimMain::StoreFuelling(TSimBomba& pump, const qel::TAbastecimento& finished)
{
    ++FuellingCounter;
    if (++RingIndex > SlotCount) RingIndex = 1;
    // Overwritten in place: fields not named here keep the slot's previous use.
    qel::TAbastecimento& slot = Abastecimentos[RingIndex - 1];
    slot.Status = 'o';
    slot.SlotIndex = RingIndex;
    slot.State = 'a';
    slot.Number = FuellingCounter;
    slot.Nozzle = finished.Nozzle;
    slot.EndTime = finished.EndTime;
    slot.PriceDecimals = finished.PriceDecimals;
    slot.LitreDecimals = finished.LitreDecimals;
    slot.Price = finished.Price;
    slot.Amount = finished.Amount;
    slot.LitresTotal = finished.LitresTotal;
    slot.Litres = chkLitros->isChecked() ? finished.Litres / kLitreDivisor : finished.Litres;
    if (!pump.Identificador().empty()) {
        slot.Ident.Tag = pump.Identificador().substr(0, 8);
        pump.SetIdentificador("");
    } else {
        slot.Ident.Tag = "ABCD" + qel::ZeroPadNumber(4, 0, finished.Nozzle);
    }
    slot.MillionsDigit = finished.MillionsDigit;
    slot.Duration = ctrlFirmwareEnc->isChecked() ? finished.Duration : 0;
}

// ---- small queries and events --------------------------------------------------------------

void TFormQelSimMain::FormResize() { fcImager1->SetHeight(fcImager1->Width() / 12); }

void TFormQelSimMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

TSimBomba* TFormQelSimMain::Bomba(int number) const
{
    return number >= 1 && number <= PumpCount ? Bombas[number - 1] : nullptr;
}

qel::TAbastecimento* TFormQelSimMain::Abastecimento(int slot)
{
    return slot >= 1 && slot <= SlotCount ? &Abastecimentos[slot - 1] : nullptr;
}

int TFormQelSimMain::UnreadCount() const
{
    int count = 0;
    for (const qel::TAbastecimento& slot : Abastecimentos) count += slot.State == 'a';
    return count;
}

double TFormQelSimMain::SimulatedClock() const { return platform::Now() + ClockOffset; }

bool TFormQelSimMain::RequestsPending() const { return m_road && m_road->Busy(); }

void TFormQelSimMain::AddLogLine(const std::string& line)
{
    Memo1->appendPlainText(QString::fromStdString(line));
}

void TFormQelSimMain::AddLogFrame(const std::string& text)
{
    Memo1->appendPlainText(QString::fromLatin1(text));
}

}  // namespace app
