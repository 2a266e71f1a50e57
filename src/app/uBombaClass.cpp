#include "app/uBombaClass.h"

#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "widgets/ZimCurrencyEdit.h"
#include "widgets/Lcd99.h"
#include "widgets/Odometer.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string_view>
#include <vector>

namespace app {

using platform::TColor;

namespace {

// The panels in being, so that the first of them whose step comes ticks the others due on it.
std::vector<QPointer<TSimBomba>>& Panels()
{
    static std::vector<QPointer<TSimBomba>> panels;
    return panels;
}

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

widgets::TZimCurrencyEdit* MakeTotalEdit(QWidget* parent, int top, const std::string& displayFormat)
{
    auto* edit = new widgets::TZimCurrencyEdit(parent);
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

}  // namespace

TSimBomba::TSimBomba(QWidget* owner, TPump* model)
    : QFrame(owner), m_ownModel(model ? nullptr : std::make_unique<TPump>()), m_model(model ? model : m_ownModel.get())
{
    setVisible(false);
    setGeometry(10, 10, 99, 200);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    PaintBackground(this, platform::clOlive);

    FlowTimer = new QTimer(this);
    FlowTimer->setInterval(TPump::kTickMs);
    // Never early, so that ticks never deliver ahead of the clock; late ones are made up.
    FlowTimer->setTimerType(Qt::PreciseTimer);
    FlowTimer->setSingleShot(true);
    // The first timer of a step ticks every panel whose step has come, so that the panels
    // ticking together are shown by one repaint and wake the event loop once.
    connect(FlowTimer, &QTimer::timeout, this, [this] {
        const int64_t now = MonotonicMs();
        for (const QPointer<TSimBomba>& panel : std::vector(Panels()))
            if (panel && (panel == this || (panel->FlowTimer->isActive() && panel->m_stepDueMs <= now)))
                panel->FlowStep(now);
    });
    Panels().emplace_back(this);

    auto* display = new TDisplayPanel(this);
    display->OnDblClick = [this] { DisplayPanelDblClick(); };
    DisplayPanel = MakeLoweredPanel(display, platform::clAppWorkSpace);
    ValueLcd = MakeLcd(DisplayPanel, platform::Bounds(3, 8, 84, 17), 6, 4, "1.23");
    LitreLcd = MakeLcd(DisplayPanel, platform::Bounds(3, 32, 84, 17), 6, 4, "1.23");
    PriceLcd = MakeLcd(DisplayPanel, platform::Bounds(25, 56, 62, 17), 4, 4, "1.235");
    MillionsLcd = MakeLcd(DisplayPanel, platform::Bounds(3, 56, 13, 17), 1, 1, "0");
    NumberLabel = new QLabel(DisplayPanel);
    // Room for the two-digit number, ending where "Bc" begins.
    NumberLabel->setGeometry(2, 76, 28, NumberLabel->fontMetrics().height());
    NozzleButton = MakeToggleButton(DisplayPanel, "Bc", 30);
    connect(NozzleButton, &QToolButton::clicked, this, [this] { NozzleClick(); });
    FlowButton = MakeToggleButton(DisplayPanel, "Ab", 58);
    connect(FlowButton, &QToolButton::toggled, this, [this](bool down) { m_model->SetFlowing(down); });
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
    // The box is drawn in grey too, not in the style's light colours.
    QPalette errorPalette = ErrorBox->palette();
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base})
        errorPalette.setColor(role, errorPalette.color(QPalette::Window));
    ErrorBox->setPalette(errorPalette);
    connect(ErrorBox, &QCheckBox::toggled, this, [this] { ErrorBoxClick(); });

    LayOutChildren();
    m_model->OnChange = [this] { ShowModel(); };
    ShowModel();
    setVisible(true);
}

TSimBomba::~TSimBomba()
{
    Detach();
    std::erase_if(Panels(), [this](const QPointer<TSimBomba>& panel) { return !panel || panel == this; });
}

void TSimBomba::Detach()
{
    if (!m_model) return;
    FlowTimer->stop();
    m_model->OnChange = nullptr;
    m_model = nullptr;
}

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

void TSimBomba::ShowModel()
{
    const TPump& m = *m_model;
    ValueLcd->SetValue(m.ValueText());
    LitreLcd->SetValue(m.LitreText());
    PriceLcd->SetValue(m.PriceText());
    MillionsLcd->SetValue(m.MillionsText());
    MillionsLcd->setVisible(m.ControlarDuracaoAbas());
    if (TotalOdometer->Value() != m.Counter()) TotalOdometer->SetValue(m.Counter());
    LitreTotalEdit->SetValue(m.LitreTotal());
    AmountTotalEdit->SetValue(m.AmountTotal());
    FactorEdit->SetValue(static_cast<double>(m.Fator()));
    {
        // The controls follow the nozzle; their own signals would drive it back.
        const QSignalBlocker nozzle(NozzleButton), flow(FlowButton), error(ErrorBox);
        NozzleButton->setChecked(m.NozzleLifted());
        FlowButton->setChecked(m.Flowing());
        ErrorBox->setChecked(m.EmErro());
    }
    FlowButton->setEnabled(m.FlowEnabled());
    if (m.NozzleLifted() != FlowTimer->isActive()) {
        if (m.NozzleLifted())
            StartFlowTimer();
        else
            FlowTimer->stop();
    }
    PaintBackground(BottomPanel, kStatusColors[std::string_view(kStatusLetters).find(m.Status())]);
}

// Every panel ticks on the same 50 ms steps of the monotonic clock, so that the pumps flowing
// together are shown by one repaint of the window, not one each.
void TSimBomba::StartFlowTimer(int64_t now)
{
    const int64_t phase = now % TPump::kTickMs;
    int64_t wait = TPump::kTickMs - phase;
    if (wait < TPump::kTickMs / 2) wait += TPump::kTickMs;  // a step too close is skipped
    m_stepDueMs = now + wait;
    FlowTimer->start(int(wait));
}

void TSimBomba::FlowStep(int64_t now)
{
    FlowTimer->stop();
    m_model->FlowTimerTick(now);
    if (m_model && m_model->NozzleLifted() && !FlowTimer->isActive()) StartFlowTimer(now);
}

void TSimBomba::NozzleClick() { m_model->SetNozzle(NozzleButton->isChecked()); }

void TSimBomba::FuelTimerTick() { m_model->FuelTimerTick(); }

void TSimBomba::ErrorBoxClick() { m_model->SetEmErro(ErrorBox->isChecked()); }

void TSimBomba::DisplayPanelDblClick()
{
    const double oldTotal = m_model->LitreTotal();
    const std::string oldText = platform::FloatToStr(oldTotal);
    std::string text = oldText;
    // Accepting the default text unchanged is no change, whatever digits it left out.
    if (!platform::InputQuery("Novo Encerrante", "Digite o novo encerrante", text) || text == oldText) return;
    long double answer = 0;
    if (!platform::TryStrToFloat(text, answer)) return;
    if (!m_model->SetLitreTotal(static_cast<double>(answer))) return;
    platform::ShowMessage("Encerrante da Bomba " + platform::IntToStr(m_model->PumpNumber) + " alterado !");
}

}  // namespace app
