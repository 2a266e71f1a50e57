/*
 * Builds the simulator window: a tab control with the twelve pump panels, the log memo, the
 * communication and option controls, and a hidden keyboards page. FormCreate reads Simula.ini into
 * the forecourt's pumps and the option boxes, loads the channel configuration and opens the link.
 * The link is either a TCP server or the serial port of the TQelSim. Incoming TCP data and polled
 * serial requests go to a TRequestRoad that answers against the forecourt. A 150 ms response timer
 * moves finished fuellings into the ring and polls the serial port. FormDestroy drops the road,
 * saves the settings and the configuration, and then frees the forecourt before the simulator it
 * refers to.
 */
#include "app/uQelSimMain.h"

#include "app/HeaderPictures.h"
#include "app/uBombaClass.h"
#include "app/uQelSimMain_Road.h"
#include "app/uQelSimMain_Settings.h"

#include "widgets/ZimCurrencyEdit.h"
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
#include "platform/SerialPort.h"
#include "platform/SysUtils.h"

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

#include <initializer_list>

namespace app {

// The frame window sets this when it creates the simulator; being a QPointer, it reads null once
// that window is destroyed.
QPointer<TFormQelSimMain> FormQelSimMain;

namespace {

// The Simula.ini section that holds the window's options; each pump has a section of its own.
constexpr const char* kConfig = "config";
// The memo's block limit: past it, the oldest lines are dropped.
constexpr int kLogMemoLines = 1000;
// The serial ports a machine can name.
constexpr int kMinComPort = 1;
// Bounds both the "Serial COM" spin box and the stored "com" value when it is read back.
constexpr int kMaxComPort = 255;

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
    // Zero margins and spacing, so the children reach the parent's edges.
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* child : children) layout->addWidget(child);
}

QCheckBox* NewCheckBox(QWidget* parent, const char* caption, int left, int top)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->move(left, top);
    // Only a position is given, so the box takes the size its caption needs.
    box->adjustSize();
    return box;
}

QLabel* NewLabel(QWidget* parent, const char* caption, int left, int top)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->move(left, top);
    return label;
}

// The client's address as the host knows it: IPv4 clients reach a dual-stack server mapped.
std::string RemoteAddressText(const QTcpSocket& client)
{
    const QHostAddress address = client.peerAddress();
    bool isIPv4 = false;
    // The flag is set only for an IPv4 or IPv4-mapped address; a mapped peer is then shown in
    // dotted form, and any other address as Qt writes it.
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return (isIPv4 ? QHostAddress(ipv4) : address).toString().toStdString();
}

}  // namespace

TFormQelSimMain::TFormQelSimMain(QWidget* owner) : QWidget(owner)
{
    // The layout comes first, so every control exists even when FormCreate fails partway.
    CreateLayout();
    // An error in creation is reported and the window opens with what was done so far.
    platform::Guarded([this] { FormCreate(); });
}

// Destroying the window is what saves the settings and the configuration.
TFormQelSimMain::~TFormQelSimMain() { FormDestroy(); }

// A name without a folder, unlike the configuration file, which lives in the program folder.
std::string TFormQelSimMain::SettingsFileName() { return "Simula.ini"; }

std::string TFormQelSimMain::ConfigFileName() { return platform::ProgramFolder() + qel::QelConfigFileName; }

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
    // Never shown: its height feeds the window's size in FormCreate, and its lightness follows the
    // "Y" level.
    fcImager1->SetVisible(false);

    PageControl1 = new QTabWidget(this);
    FillWith(this, {PageControl1});

    // The call order fixes the tab indexes: Bombas 0, Log 1, Configurações 2, Teclados 3.
    CreateBombasPage();
    CreateLogPage();
    CreateConfigPage();
    CreateTecladosPage();

    TimerResposta = new QTimer(this);
    TimerResposta->setInterval(150);
    // Created stopped; checking "Ativar resposta" starts it. Each tick stops it and arranges its
    // own restart.
    connect(TimerResposta, &QTimer::timeout, this, [this] { platform::Guarded([this] { TimerRespostaTimer(); }); });
}

void TFormQelSimMain::CreateBombasPage()
{
    TabSheet1 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("Bombas"));
    ScrollBox1 = new QScrollArea(TabSheet1);
    FillWith(TabSheet1, {ScrollBox1});
    auto* content = new QWidget;
    // The whole page, the scroll box's margins and corner included, has the colour of an inactive
    // border; the pumps' area is no lighter strip inside it.
    QPalette palette = ScrollBox1->palette();
    // This grey sits under the panels, so the space between them matches the page.
    palette.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));
    for (QWidget* part : {static_cast<QWidget*>(ScrollBox1), ScrollBox1->viewport(), content}) {
        part->setPalette(palette);
        part->setAutoFillBackground(true);
    }
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // Room for two rows of six 99 x 200 panels placed every 110 px: 5 + 660 = 665 wide, and
    // second-row top 210 + 200 + 5 = 415 high.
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
    // The newest lines are kept: a busy host must not make the memo grow without end.
    Memo1->setMaximumBlockCount(kLogMemoLines);
    // Frames are logged as single lines, scrolled sideways rather than wrapped.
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

    // Shows the forecourt's "M" text; its "0" matches the text the forecourt starts with.
    LabelDadosQEL = NewLabel(Panel1, "0", 8, 8);
    LabelDadosQEL->setFont(LayoutFont("DejaVu Sans Mono", 11));  // "Courier New"
    LabelDadosQEL->setTextFormat(Qt::PlainText);  // the host's text, never markup
    LabelDadosQEL->setFixedWidth(660);
    // Holds "Conectado em: <peer>" while a client is connected and "Escutando..." after it leaves.
    Label1 = NewLabel(Panel1, "Conectado em", 8, 30);
    Label1->setWordWrap(true);
    Label1->setFixedWidth(250);

    Panel8 = new QGroupBox(QString::fromUtf8("Comunicação"), Panel1);
    Panel8->setGeometry(8, 64, 250, 150);
    Label3 = NewLabel(Panel8, "Porta IP", 10, 26);
    IPPort = new widgets::TZimCurrencyEdit(Panel8);
    IPPort->SetDecimalPlaces(0);
    IPPort->SetDisplayFormat("0");
    // Only the default port; ReadOptions replaces it with the stored one.
    IPPort->SetValue(3100);
    IPPort->setGeometry(90, 22, 80, 22);
    Label7 = NewLabel(Panel8, "Serial COM", 10, 56);
    seCom = new QSpinBox(Panel8);
    seCom->setRange(kMinComPort, kMaxComPort);
    seCom->setValue(1);
    seCom->setGeometry(90, 52, 80, 22);
    // The box is checked before the handlers are connected, so ckLANClick does not run for this
    // default.
    ckLAN = NewCheckBox(Panel8, "Ativar LAN", 10, 84);
    ckLAN->setChecked(true);
    btAbre = new QPushButton(QStringLiteral("Abre"), Panel8);
    btAbre->setGeometry(10, 112, 75, 25);
    btFecha = new QPushButton(QStringLiteral("Fecha"), Panel8);
    btFecha->setGeometry(95, 112, 75, 25);
    // Enabled only once btAbreClick has opened the link.
    btFecha->setEnabled(false);

    GroupBoxConfig = new QGroupBox(QStringLiteral("Detalhes"), Panel1);
    GroupBoxConfig->setGeometry(270, 30, 410, 190);
    lbRelogio = NewLabel(GroupBoxConfig, "00/00/00", 10, 22);
    lbRelogio->setFixedWidth(200);
    ckAtiva = NewCheckBox(GroupBoxConfig, "Ativar resposta", 10, 44);
    ckbeep = NewCheckBox(GroupBoxConfig, "Beep", 10, 64);
    ckIndy = NewCheckBox(GroupBoxConfig, "Indy", 200, 44);
    // Hidden, yet still read from and written to the "indy" key.
    ckIndy->setVisible(false);
    ckArred = NewCheckBox(GroupBoxConfig, "Arredondar", 10, 84);
    chkLitros = NewCheckBox(GroupBoxConfig, "Litros / 2.5", 10, 104);
    ctrlIntervalosMaiores = NewCheckBox(GroupBoxConfig, "Intervalos maiores", 10, 124);
    ctrlFirmwareEnc =
        NewCheckBox(GroupBoxConfig, "Firmware com casa do milhão e duração do abastecimento", 10, 144);

    // A box changed from code runs its handler like a click does: creation relies on it.
    connect(btAbre, &QPushButton::clicked, this, [this] { platform::Guarded([this] { btAbreClick(); }); });
    // Opening and closing can throw; the guard reports the error and the window stays as it is.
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
    // The page and its two keyboard tabs exist but are never offered to the user.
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
    // Creation always opens on the pumps page.
    PageControl1->setCurrentIndex(0);
    ServerSocket = new QTcpServer(this);
    connect(ServerSocket, &QTcpServer::newConnection, this, [this] {
        // Each accepted socket is a child of the server, which is what lets CloseClients find it.
        while (QTcpSocket* client = ServerSocket->nextPendingConnection()) {
            connect(client, &QTcpSocket::readyRead, this,
                    [this, client] { platform::Guarded([&] { ServerSocketClientRead(client); }); });
            connect(client, &QTcpSocket::disconnected, this, [this, client] {
                ServerSocketClientDisconnect(client);
                if (m_road) m_road->ForgetConnection(client);
                // Freed once control returns to the event loop, not while its own signal is still
                // being delivered.
                client->deleteLater();
            });
            ServerSocketClientConnect(client);
            // The memo is cleared first, then the label shows the new peer.
            ServerSocketAccept(client);
        }
    });

    Sim = std::make_unique<qel::TQelSim>();
    // Flows, panels and the simulator all read MonotonicMs, so one ScopedMonotonicClock in a test
    // moves them together.
    Sim->Clock = [] { return MonotonicMs(); };  // the one clock of the simulator, which tests set
    // The forecourt keeps a reference to Sim's configuration, so Sim must outlive it; FormDestroy
    // frees them in that order.
    Forecourt = std::make_unique<TForecourt>(*Sim->Config);
    Forecourt->OnDisplay = [this] { ShowForecourt(); };
    TRoadSink sink;
    sink.LogLine = [this](const std::string& line) { AddLogLine(line); };
    sink.LogFrame = [this](const std::string& text) { AddLogFrame(text); };
    // A port closed meanwhile loses the reply, as a closed connection does.
    sink.WriteSerial = [this](const std::string& text) {
        if (Sim->Port->Connected()) Sim->Port->WriteStr(text);
    };
    // Pairs with TimerRespostaTimer: after a serial request is queued, only its answer brings the
    // timer back.
    sink.SerialRequestDone = [this] { RestartResponseTimer(); };
    m_road = std::make_unique<TRequestRoad>(*Forecourt, std::move(sink));
    // The road is told what to report; it never looks at the boxes itself.
    const auto tellRoad = [this] {
        if (!m_road) return;
        m_road->LogFrames = ctrlLog->isChecked();
        m_road->BeepOnRequest = ckbeep->isChecked();
    };
    connect(ctrlLog, &QCheckBox::toggled, this, tellRoad);
    connect(ckbeep, &QCheckBox::toggled, this, tellRoad);
    // Run once by hand, because the boxes' later changes are the only ones the signals report.
    tellRoad();

    // Read once: a large file costs one pass, and nothing is written before the link is open.
    m_creating = true;
    // Clears the flag on an exception too, so that later option changes save at once.
    const auto created = qScopeGuard([this] { m_creating = false; });
    // Every pump section and the options come from this single in-memory copy.
    const platform::TMemIniFile ini(SettingsFileName());
    // A file that is there but cannot be read is the user's: the run goes on with the defaults and
    // never writes over it.
    m_settingsUnread = !ini.ReadError().empty();
    if (m_settingsUnread)
        platform::Guarded([&] {
            throw ESettingsError("Simula.ini: " + ini.ReadError() +
                                 "; valores padrão em uso, o arquivo não será gravado nesta execução");
        });
    std::vector<std::string> problems;
    // Pump sections are read before the panels exist, so each panel's first ShowModel already
    // shows the restored state.
    for (int n = 1; n <= PumpCount; ++n) ReadPumpSection(ini, n, *Forecourt->Pump(n), problems);
    CreatePumps();
    bool storedLargeIncrement = false;
    // Must run before ReadOptions, whose boxes reapply the flow options and overwrite the
    // increments. The default 0.034 is below the 0.035 mark; a stored 2.034 is above it and checks
    // "Intervalos maiores" below, whatever "int_maires" says.
    for (const TPump& pump : Forecourt->Bombas)
        storedLargeIncrement |= pump.QuantidadeIncremento() > TForecourt::kLargeIncrementMark;
    ReadOptions(ini, problems);
    // A configuration file that cannot be read must not keep the link closed.
    platform::Guarded([this] {
        try {
            Sim->Config->LoadFromFile(ConfigFileName());
        } catch (const qel::EQelConfigReadError&) {
            // Marks the file as one that FormDestroy must not write over. The rethrow lets the
            // guard report the error while creation goes on.
            m_configUnread = true;
            throw;
        }
    });
    // Every problem gathered from the pump sections and the options is reported in one message.
    if (!problems.empty()) platform::Guarded([&] { throw ESettingsError(SettingsProblemsText(problems)); });

    const TSimBomba& last = *Bombas.back();
    // With pump 12 at (555, 210) and 99 x 200 in size, this gives 555 + 99 + 35 = 689 by 210 + 200
    // + 60 + 70 = 540.
    resize(last.x() + last.width() + 35, last.y() + last.height() + fcImager1->height() + 70);

    // Cleared before the link opens and the stored increment is applied, so option changes from
    // here on save at once.
    m_creating = false;
    btAbreClick();
    ctrlIntervalosMaiores->setChecked(storedLargeIncrement);
    // Flow options applied during creation only set m_saveAfterCreation; this saves everything
    // once the event loop runs.
    if (m_saveAfterCreation) QTimer::singleShot(0, this, [this] { platform::Guarded([this] { SaveAll(); }); });
}

void TFormQelSimMain::CreatePumps()
{
    for (int n = 1; n <= PumpCount; ++n) {
        TPump& model = *Forecourt->Pump(n);
        // Set before the panel exists, so its first ShowModel already shows or hides the millions
        // display.
        model.SetControlarDuracaoAbas(ctrlFirmwareEnc->isChecked());
        auto* pump = new TSimBomba(ScrollBox1->widget(), &model);
        Bombas[n - 1] = pump;
        // Two rows of six: pump 7 gives (7 - 1) % 6 = 0, so it sits at x 5, y 210.
        pump->move(5 + 110 * ((n - 1) % 6), n <= 6 ? 10 : 210);
        pump->NumberLabel->setText(QString::fromStdString(qel::ZeroPadNumber(2, 0, n)));
    }
}

void TFormQelSimMain::ReadOptions(const platform::TMemIniFile& ini, std::vector<std::string>& problems)
{
    // Each key below is read with its default and, for integers, its allowed range; the reader
    // adds its problems to the list.
    const TSettingsReader r(ini, kConfig, problems);
    ckLAN->setChecked(r.Bool("lan", true));
    seCom->setValue(r.Integer("com", 1, kMinComPort, kMaxComPort));
    IPPort->SetValue(r.Integer("port", 3100, 0, 65535));
    ckAtiva->setChecked(r.Bool("resposta", false));
    ckbeep->setChecked(r.Bool("beep", false));
    ckIndy->setChecked(r.Bool("indy", false));
    ckArred->setChecked(r.Bool("arredondar", false));
    // Setting these three boxes fires ApplyFlowOptions only when a value changes; during creation
    // that just marks the save as due.
    ctrlIntervalosMaiores->setChecked(r.Bool("int_maires", false));
    chkLitros->setChecked(r.Bool("litros", false));
    ctrlFirmwareEnc->setChecked(r.Bool("enc_dur", false));
    // Pumps take the rounding choice here only; ckArred has no handler of its own.
    for (TPump& pump : Forecourt->Bombas) pump.SetArredonda(ckArred->isChecked());
    // Called explicitly, because boxes left at their defaults emit no toggled signal.
    ApplyFlowOptions();
}

void TFormQelSimMain::WriteOptions(platform::TMemIniFile& ini) const
{
    ini.WriteBool(kConfig, "lan", ckLAN->isChecked());
    ini.WriteInteger(kConfig, "com", seCom->value());
    // The edit's value is a double; ReadOptions reads it back as an integer in the range 0..65535.
    ini.WriteFloat(kConfig, "port", IPPort->Value());
    ini.WriteBool(kConfig, "resposta", ckAtiva->isChecked());
    ini.WriteBool(kConfig, "beep", ckbeep->isChecked());
    ini.WriteBool(kConfig, "indy", ckIndy->isChecked());
    ini.WriteBool(kConfig, "arredondar", ckArred->isChecked());
    ini.WriteBool(kConfig, "int_maires", ctrlIntervalosMaiores->isChecked());
    ini.WriteBool(kConfig, "litros", chkLitros->isChecked());
    ini.WriteBool(kConfig, "enc_dur", ctrlFirmwareEnc->isChecked());
}

void TFormQelSimMain::FormDestroy()
{
    // Each step is kept apart, so that one failure to save does not lose the rest. The settings
    // go first, then the channel configuration, as the window has always saved them.
    m_road.reset();
    if (Forecourt)
        platform::Guarded([this] {
            if (m_settingsUnread)
                throw ESettingsError("Simula.ini não foi gravado: não pôde ser lido no início desta execução");
            SaveAll();
        });
    platform::Guarded([this] {
        if (!ServerSocket) return;
        // Connections are aborted before the server stops listening.
        CloseClients();
        ServerSocket->close();
    });
    platform::Guarded([this] {
        if (!Sim) return;
        if (m_configUnread)
            throw qel::EQelConfigError(std::string(qel::QelConfigFileName) +
                                       " não foi gravado: não pôde ser lido no início desta execução");
        // Written only when the file was read at start, so one that could not be read is kept as
        // it is.
        Sim->Config->SaveToFile(ConfigFileName());
    });
    // The panels go with this window, after the forecourt: they let go of it first.
    for (TSimBomba* pump : Bombas)
        if (pump) pump->Detach();
    Forecourt.reset();
    // Freed after the forecourt, whose reference to Sim's configuration must not dangle.
    Sim.reset();
}

void TFormQelSimMain::SaveAll()
{
    WriteSettings([this](platform::TMemIniFile& ini) {
        WriteOptions(ini);
        for (int n = 1; n <= PumpCount; ++n) WritePumpSection(ini, n, *Forecourt->Pump(n));
    });
}

void TFormQelSimMain::SaveOptions()
{
    WriteSettings([this](platform::TMemIniFile& ini) { WriteOptions(ini); });
}

void TFormQelSimMain::SavePumps(const std::vector<int>& numbers)
{
    // MoveFinishedFuellings calls this on every timer tick; an empty list leaves the file
    // untouched.
    if (numbers.empty()) return;
    WriteSettings([&](platform::TMemIniFile& ini) {
        for (int n : numbers) WritePumpSection(ini, n, *Forecourt->Pump(n));
    });
}

void TFormQelSimMain::WriteSettings(const std::function<void(platform::TMemIniFile&)>& write)
{
    if (m_settingsUnread) return;
    try {
        // The file is loaded again on each save, so sections the callback does not write keep
        // their stored values.
        platform::TMemIniFile ini(SettingsFileName());
        write(ini);
        ini.UpdateFile();
        // A success clears the stored message, so the next failure is reported again even when its
        // text is the same.
        m_settingsSaveError.clear();
    } catch (const platform::EIniFileException& e) {
        // Reported when saving starts to fail, not again at every save that fails the same way.
        if (e.Message() == m_settingsSaveError) return;
        m_settingsSaveError = e.Message();
        throw;
    }
}

void TFormQelSimMain::SavePump(int number)
{
    // Pump returns nullptr outside 1..12, so any other number saves nothing.
    if (Forecourt->Pump(number)) SavePumps({number});
}

void TFormQelSimMain::ApplyFlowOptions()
{
    OptionsToForecourt();
    Forecourt->ApplyFlowOptions();
    // Creation defers the save, because the pump sections are still being applied from the file.
    if (m_creating) {
        m_saveAfterCreation = true;
        return;
    }
    SavePumps({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
}

void TFormQelSimMain::OptionsToForecourt()
{
    TForecourtOptions& o = Forecourt->Options;
    o.IntervalosMaiores = ctrlIntervalosMaiores->isChecked();
    o.Litros = chkLitros->isChecked();
    o.EncDur = ctrlFirmwareEnc->isChecked();
}

void TFormQelSimMain::ShowForecourt()
{
    // Latin-1 shows each byte of the host's text as one character.
    LabelDadosQEL->setText(QString::fromLatin1(Forecourt->DisplayText()));
    // Twice the level: the starting level of 25 gives a lightness of 50.
    fcImager1->BitmapOptions().SetLightness(2 * Forecourt->LightnessLevel());
}

// ---- controls ------------------------------------------------------------------------------

void TFormQelSimMain::btAbreClick()
{
    if (ckLAN->isChecked()) {
        const double port = IPPort->Value();
        // An open listener is closed first, so opening again can move to another port.
        if (ServerSocket->isListening()) ServerSocket->close();
        // Also rejects fractions: 3100.5 differs from its integer part 3100, so it throws.
        if (port < 0 || port > 65535 || port != static_cast<int>(port))
            throw ESocketError("Porta IP inválida: " + platform::FloatToStr(port));
        if (!ServerSocket->listen(QHostAddress::Any, static_cast<quint16>(port)))
            throw ESocketError("Não foi possível escutar na porta " + std::to_string(static_cast<int>(port)) + ": " +
                               ServerSocket->errorString().toStdString());
    } else {
        // The old port is closed before the new number is set and opened.
        Sim->Close();
        Sim->SetComNumber(seCom->value());
        Sim->Open();
        if (!Sim->Connected)
            throw ESocketError("Não foi possível abrir a porta COM" + std::to_string(seCom->value()));
    }
    btAbre->setEnabled(false);
    btFecha->setEnabled(true);
    // Checking the box starts the response timer through ckAtivaClick.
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
    // Unchecking the box stops the response timer.
    ckAtiva->setChecked(false);
}

void TFormQelSimMain::ckAtivaClick()
{
    if (ckAtiva->isChecked())
        TimerResposta->start();
    else
        TimerResposta->stop();
}

// The COM number matters only for the serial link.
void TFormQelSimMain::ckLANClick() { seCom->setEnabled(!ckLAN->isChecked()); }

void TFormQelSimMain::ctrlIntervalosMaioresClick() { ApplyFlowOptions(); }

void TFormQelSimMain::ctrlFirmwareEncClick() { ApplyFlowOptions(); }

// abort drops each connection at once, unsent data included; each socket then reports disconnected
// and is freed later.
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

// Each new connection clears the log memo.
void TFormQelSimMain::ServerSocketClientConnect(QTcpSocket*) { Memo1->clear(); }

void TFormQelSimMain::ServerSocketClientDisconnect(QTcpSocket*) { Label1->setText(QStringLiteral("Escutando...")); }

void TFormQelSimMain::ServerSocketClientRead(QTcpSocket* client)
{
    // Everything buffered is handed over, which may be part of a request or more than one;
    // splitting it up is left to the road.
    m_road->ReceiveTcp(client, client->readAll().toStdString());
}

// ---- response timer ------------------------------------------------------------------------

void TFormQelSimMain::TimerRespostaTimer()
{
    lbRelogio->setText(
        QString::fromStdString(platform::FormatDateTime("dd/mm/yy hh:nn:ss.zzz", Forecourt->SimulatedClock())));
    // Stopped while the tick runs, so a slow tick or a pending serial answer never lets ticks pile
    // up.
    TimerResposta->stop();
    bool serialPending = false;
    // The timer comes back after an error too; a serial request brings it back when answered.
    const auto restart = qScopeGuard([&] {
        if (!serialPending) RestartResponseTimer();
    });
    // Finished fuellings move into the ring before any request is read, so a request in this tick
    // already sees them.
    MoveFinishedFuellings();
    if (Sim->ReadRequest()) {
        // The guard then leaves the restart to SerialRequestDone.
        serialPending = true;
        m_road->EnqueueSerial(*Sim->Request);
    }
}

void TFormQelSimMain::RestartResponseTimer()
{
    // Checked again at restart time, so unchecking "Ativar resposta" during a request keeps the
    // timer stopped.
    if (ckAtiva->isChecked()) TimerResposta->start();
}

void TFormQelSimMain::MoveFinishedFuellings()
{
    // The box states are copied first, because storing a fuelling follows the options.
    OptionsToForecourt();
    std::vector<int> moved;
    Forecourt->MoveFinishedFuellings([&](int number) { moved.push_back(number); });
    // Only pumps that gave up a fuelling are written back.
    SavePumps(moved);
}

// ---- small queries and events --------------------------------------------------------------

void TFormQelSimMain::FormResize() { fcImager1->SetHeight(fcImager1->Width() / 12); }

void TFormQelSimMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The hidden header keeps a 12 : 1 ratio; a width of 707 gives a height of 707 / 12 = 58.
    FormResize();
}

TSimBomba* TFormQelSimMain::Bomba(int number) const
{
    // Outside 1..12, and before CreatePumps has run, there is no panel.
    return number >= 1 && number <= PumpCount ? Bombas[number - 1] : nullptr;
}

// False before the road exists and after FormDestroy has reset it.
bool TFormQelSimMain::RequestsPending() const { return m_road && m_road->Busy(); }

void TFormQelSimMain::AddLogLine(const std::string& line)
{
    // Road lines are UTF-8 text.
    Memo1->appendPlainText(QString::fromStdString(line));
}

void TFormQelSimMain::AddLogFrame(const std::string& text)
{
    // Raw frames are shown byte for byte through Latin-1, so bytes that are not valid UTF-8 still
    // appear.
    Memo1->appendPlainText(QString::fromLatin1(text));
}

}  // namespace app
