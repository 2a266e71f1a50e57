#include "app/uBombaClass.h"

#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "qel/SysUtilsQel.h"
#include "qel/ZimCurrencyEdit.h"
#include "qel/uQelClass_records.h"
#include "widgets/Lcd99.h"
#include "widgets/Odometer.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <string_view>

namespace app {

using platform::TColor;

namespace {

constexpr int kPanelInset = 4;  // outer bevel 2 + border 2
constexpr int kBottomPanelHeight = 52;
constexpr int kErrorBoxHeight = 17;
constexpr TColor kLcdOffColor = 0x303030;
constexpr TColor kStatusColors[] = {
    platform::clGray,    // e
    platform::clRed,     // B
    platform::clYellow,  // L
    platform::clGreen,   // A
    platform::clNavy,    // P
};
constexpr char kStatusLetters[] = "eBLAP";

// The display panel: its own double click (not one on a child) opens the totalizer dialog.
class TDisplayPanel : public QFrame {
public:
    using QFrame::QFrame;
    std::function<void()> OnDblClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (OnDblClick && !childAt(event->position().toPoint())) OnDblClick();
    }
};

void PaintBackground(QWidget* widget, TColor color)
{
    const QColor qcolor = QColor::fromRgb(platform::ColorToQRgb(color));
    QPalette palette = widget->palette();
    if (widget->autoFillBackground() && palette.color(QPalette::Window) == qcolor) return;
    palette.setColor(QPalette::Window, qcolor);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QFrame* MakeLoweredPanel(QFrame* panel, TColor color)
{
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    PaintBackground(panel, color);
    return panel;
}

widgets::TLCD99* MakeLcd(QWidget* parent, const platform::TRect& bounds, int digits, int spacing,
                         const std::string& text)
{
    auto* lcd = new widgets::TLCD99(parent);
    lcd->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    lcd->SetColor(platform::clBlack);
    lcd->SetDigitNum(digits);
    lcd->SetDigitSpacing(spacing);
    lcd->SetGapX(1);
    lcd->SetGapY(1);
    lcd->SetOffColor(kLcdOffColor);
    lcd->SetOnColor(platform::clLime);
    lcd->SetValue(text);
    return lcd;
}

qel::TZimCurrencyEdit* MakeTotalEdit(QWidget* parent, int top, const std::string& displayFormat)
{
    auto* edit = new qel::TZimCurrencyEdit(parent);
    edit->setGeometry(7, top, 77, 16);
    QFont font(QStringLiteral("Serif"));
    font.setPixelSize(9);
    edit->setFont(font);
    edit->SetDisplayFormat(displayFormat);
    edit->SetEnabled(false);
    return edit;
}

QToolButton* MakeToggleButton(QWidget* parent, const char* caption, int left)
{
    auto* button = new QToolButton(parent);
    button->setText(QString::fromLatin1(caption));
    button->setCheckable(true);
    button->setGeometry(left, 76, 23, 23);
    return button;
}

// A number as an LCD shows it: the locale's decimal comma becomes a point.
std::string LcdText(const std::string& format, long double value)
{
    return platform::StringReplaceAll(platform::FormatFloat(format, value), ",", ".");
}

std::string DecimalsFormat(int decimals) { return decimals == 3 ? "#0.000" : "#0.00"; }

// The one-digit millions display's number; 0 when it shows no digit.
int MillionsNumber(const widgets::TLCD99& lcd)
{
    const int n = platform::StrToIntDef(lcd.Value(), -1);
    return n >= 0 && n <= 9 ? n : 0;
}

char StatusLetter(bool error, const std::string& mode, bool released, bool lifted)
{
    if (error) return 'e';
    const bool a = mode == "A", c = mode == "C";
    if (!a && !c) return 'P';
    if (released) return lifted ? 'A' : 'P';
    if (a) return 'B';
    return lifted ? 'L' : 'B';
}

// A litre totalizer typed by the user: a number of litres the counter can hold.
bool IsTotalizerValue(long double litres) { return std::isfinite(litres) && litres >= 0; }

}  // namespace

int TwoDecimalTextLength(long double x) { return static_cast<int>(platform::FormatFloat("#0.00", x).size()); }

TSimBomba::TSimBomba(QWidget* owner) : QFrame(owner)
{
    setVisible(false);
    setGeometry(10, 10, 99, 200);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    PaintBackground(this, platform::clOlive);

    FlowTimer = new QTimer(this);
    FlowTimer->setInterval(50);
    connect(FlowTimer, &QTimer::timeout, this, [this] { FuelTimerTick(); });

    auto* display = new TDisplayPanel(this);
    display->OnDblClick = [this] { DisplayPanelDblClick(); };
    DisplayPanel = MakeLoweredPanel(display, platform::clAppWorkSpace);
    ValueLcd = MakeLcd(DisplayPanel, platform::Bounds(3, 8, 84, 17), 6, 4, "1.23");
    LitreLcd = MakeLcd(DisplayPanel, platform::Bounds(3, 32, 84, 17), 6, 4, "1.23");
    PriceLcd = MakeLcd(DisplayPanel, platform::Bounds(25, 56, 62, 17), 4, 4, "1.235");
    MillionsLcd = MakeLcd(DisplayPanel, platform::Bounds(3, 56, 13, 17), 1, 1, "0");
    MillionsLcd->setVisible(m_controlarDuracaoAbas);
    NumberLabel = new QLabel(DisplayPanel);
    // Room for the two-digit number, ending where "Bc" begins.
    NumberLabel->setGeometry(2, 76, 28, NumberLabel->fontMetrics().height());
    NozzleButton = MakeToggleButton(DisplayPanel, "Bc", 30);
    connect(NozzleButton, &QToolButton::clicked, this, [this] { NozzleClick(); });
    FlowButton = MakeToggleButton(DisplayPanel, "Ab", 58);
    FlowButton->setEnabled(false);
    TotalOdometer = new widgets::TOdometer(DisplayPanel);
    TotalOdometer->SetDigitCount(6);
    TotalOdometer->SetBounds(0, 105, 0, 0);
    // A roll runs on its own timer so that the fuelling tick never waits for it.
    TotalOdometer->SetAnimationType(widgets::TAnimationType::atAsynchronous);
    TotalOdometer->SetValue(0);

    BottomPanel = MakeLoweredPanel(new QFrame(this), platform::clNavy);
    AmountTotalEdit = MakeTotalEdit(BottomPanel, 0, ",0.00");
    LitreTotalEdit = MakeTotalEdit(BottomPanel, 16, ",0.00");
    FactorEdit = MakeTotalEdit(BottomPanel, 32, ",0.0000000");

    ErrorBox = new QCheckBox(QStringLiteral("Simular Erro"), this);
    PaintBackground(ErrorBox, platform::clGray);
    connect(ErrorBox, &QCheckBox::toggled, this, [this] { ErrorBoxClick(); });

    LayOutChildren();
    setVisible(true);
    SetVlr(0);
    SetLts(0);
    SetPrc(1.234L);
    SetFator(0);
    SetModo("C");
}

TSimBomba::~TSimBomba() = default;

void TSimBomba::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    LayOutChildren();
}

void TSimBomba::LayOutChildren()
{
    const int left = kPanelInset, width = this->width() - 2 * kPanelInset;
    const int errorTop = height() - kPanelInset - kErrorBoxHeight;
    const int bottomTop = errorTop - kBottomPanelHeight;
    ErrorBox->setGeometry(left, errorTop, width, kErrorBoxHeight);
    BottomPanel->setGeometry(left, bottomTop, width, kBottomPanelHeight);
    DisplayPanel->setGeometry(left, kPanelInset, width, bottomTop - kPanelInset);
}

std::string TSimBomba::Status() const
{
    const char letter = StatusLetter(EmErro(), m_modo, m_liberada, NozzleButton->isChecked());
    PaintBackground(BottomPanel, kStatusColors[std::string_view(kStatusLetters).find(letter)]);
    return std::string(1, letter);
}

void TSimBomba::SetModo(const std::string& v)
{
    m_modo = v;
    SetLiberada(v != "C");
}

void TSimBomba::SetLiberada(bool v)
{
    m_liberada = v || (m_modo == "A" && !EmErro());
    FlowButton->setEnabled(m_liberada && NozzleButton->isChecked());
    Status();
}

void TSimBomba::SetVlr(long double v)
{
    m_vlr = v;
    ValueLcd->SetValue(LcdText("#0.00", v));
}

void TSimBomba::SetLts(long double v)
{
    m_lts = v;
    LitreLcd->SetValue(LcdText(DecimalsFormat(m_virgLt), v));
    SetCounter(LitreTotalEdit->Value() + v);
}

void TSimBomba::SetPrc(long double v)
{
    m_prc = v;
    PriceLcd->SetValue(LcdText(DecimalsFormat(m_virgPu), v));
}

void TSimBomba::SetFator(long double v)
{
    m_fator = v;
    FactorEdit->SetValue(static_cast<double>(v));
}

bool TSimBomba::EmErro() const { return ErrorBox->isChecked(); }

void TSimBomba::SetEmErro(bool v) { ErrorBox->setChecked(v); }

void TSimBomba::SetControlarDuracaoAbas(bool v)
{
    m_controlarDuracaoAbas = v;
    MillionsLcd->setVisible(v);
}

// The counter shows the totalizer's hundredths in its six digits; what lies above them is the
// millions display's business.
void TSimBomba::SetCounter(long double litreTotal)
{
    const long double modulus = static_cast<long double>(TotalOdometer->Limit()) + 1;
    long double hundredths = std::fmod(std::nearbyint(litreTotal * 100), modulus);
    if (hundredths < 0) hundredths += modulus;
    TotalOdometer->SetValue(static_cast<uint32_t>(hundredths));
}

void TSimBomba::Block()
{
    m_liberada = false;
    FlowButton->setEnabled(false);
    Status();
}

void TSimBomba::NozzleClick()
{
    const bool lifted = NozzleButton->isChecked();
    if (m_liberada) FlowButton->setEnabled(lifted);
    if (lifted) {
        SetVlr(0);
        SetLts(0);
        FlowStart = 0;
        StartOdometer = TotalOdometer->Value();
    } else {
        AddToTotals();
        if (m_lts > 0) QueueFinished();
    }
    if (lifted)
        FlowTimer->start();
    else
        FlowTimer->stop();
    if (!FlowButton->isEnabled()) {
        FlowButton->setChecked(false);
        // A controlled pump needs a new authorization for each fuelling.
        if (m_modo == "C") SetLiberada(false);
    }
    Status();
}

void TSimBomba::AddToTotals()
{
    AmountTotalEdit->SetValue(AmountTotalEdit->Value() + static_cast<double>(m_vlr));
    LitreTotalEdit->SetValue(LitreTotalEdit->Value() + static_cast<double>(m_lts));
    SetCounter(LitreTotalEdit->Value());
    const uint32_t counter = TotalOdometer->Value();
    if (counter < StartOdometer &&
        TwoDecimalTextLength(StartOdometer) - TwoDecimalTextLength(counter / 100.0L) > 0) {
        // One digit: past 9 it rolls over to 0 like the next wheel of a mechanical counter.
        MillionsLcd->SetValue(platform::IntToStr((MillionsNumber(*MillionsLcd) + 1) % 10));
    }
}

void TSimBomba::QueueFinished()
{
    const platform::TDateTime now = platform::Now();
    auto record = std::make_unique<qel::TAbastecimento>();
    record->Status = 'o';
    record->SlotIndex = 1;
    record->State = 'a';
    record->Number = 1;
    record->Nozzle = PumpNumber;
    record->EndTime = now;
    record->PriceDecimals = static_cast<uint8_t>(m_virgPu);
    record->LitreDecimals = static_cast<uint8_t>(m_virgLt);
    record->Price = static_cast<double>(m_prc);
    record->Litres = static_cast<double>(m_lts);
    record->Amount = static_cast<double>(m_vlr);
    record->LitresTotal = LitreTotalEdit->Value();
    record->MillionsDigit = static_cast<uint16_t>(MillionsNumber(*MillionsLcd));
    record->Duration = m_controlarDuracaoAbas ? now - FlowStart : 0;
    Finished.push_back(std::move(record));
}

void TSimBomba::HangUp()
{
    NozzleButton->setChecked(false);
    NozzleClick();
}

void TSimBomba::FuelTimerTick()
{
    if (FlowButton->isChecked()) {
        if (FlowStart == 0) FlowStart = platform::Now();
        SetLts(m_lts + m_quantidadeIncremento);
        const long double amount = m_lts * m_prc;
        SetVlr(m_arredonda ? qel::RoundValue(2, amount) : qel::TruncateValue(2, amount));
        if (m_presetValor > 0 && m_presetValor <= m_vlr) {
            SetVlr(m_presetValor);
            SetLts(m_presetValor / m_prc);
            m_presetValor = 0;
            HangUp();
        }
        if (m_presetLitro > 0 && m_presetLitro <= m_lts) {
            const long double preset = m_presetLitro;
            m_presetLitro = 0;
            // When the value preset has just ended this fuelling, a second hang-up would count it
            // twice: the reached litre preset is only used up.
            if (NozzleButton->isChecked()) {
                SetLts(preset);
                SetVlr(preset * m_prc);
                HangUp();
            }
        }
    }
    Status();
}

void TSimBomba::ErrorBoxClick() { SetLiberada(!ErrorBox->isChecked()); }

void TSimBomba::DisplayPanelDblClick()
{
    const double oldTotal = LitreTotalEdit->Value();
    const std::string oldText = platform::FloatToStr(oldTotal);
    std::string text = oldText;
    // Accepting the default text unchanged is no change, whatever digits it left out.
    if (!platform::InputQuery("Novo Encerrante", "Digite o novo encerrante", text) || text == oldText) return;
    long double answer = 0;
    if (!platform::TryStrToFloat(text, answer) || !IsTotalizerValue(answer)) return;
    const double newTotal = static_cast<double>(answer);
    if (newTotal == oldTotal) return;
    LitreTotalEdit->SetValue(newTotal);
    SetCounter(newTotal);
    QCoreApplication::processEvents();
    platform::ShowMessage("Encerrante da Bomba " + platform::IntToStr(PumpNumber) + " alterado !");
}

}  // namespace app
