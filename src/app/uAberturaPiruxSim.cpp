#include "app/uAberturaPiruxSim.h"

#include "app/HeaderPictures.h"
#include "app/uQelSimMain.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace app {

TFormAberturaPiruxSim::TFormAberturaPiruxSim(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QString::fromUtf8("Zarizuzuz de Bombas de Combustíveis"));
    QFont font(QStringLiteral("DejaVu Sans"));  // "Tahoma", height -11
    font.setPixelSize(11);
    setFont(font);
    resize(655, 453);

    PanelTop = new QFrame(this);
    PanelTop->setFixedHeight(71);
    PanelTop->setFrameShape(QFrame::NoFrame);
    Image1 = new QLabel(PanelTop);
    Image1->setScaledContents(true);  // stretched over the panel
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);  // the picture sets no size
    Image1->setPixmap(AberturaHeaderPicture());
    auto* panel = new QVBoxLayout(PanelTop);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(Image1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelTop);

    FormCreate();
}

// The simulator window, a child, goes (and saves its state) with this window.
TFormAberturaPiruxSim::~TFormAberturaPiruxSim() = default;

void TFormAberturaPiruxSim::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // 690 x 540 is the outer size: once the window manager has framed the window, the client
    // area gives up what the frame takes. Without a frame nothing changes.
    QTimer::singleShot(0, this, [this] { FitOuterSize(); });
}

void TFormAberturaPiruxSim::FitOuterSize()
{
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isEmpty() || m_outerSizeFitted) return;
    m_outerSizeFitted = true;
    resize(kOuterSize - frame);
}

void TFormAberturaPiruxSim::FormCreate()
{
    resize(kOuterSize);
    auto* simulator = new TFormQelSimMain(this);
    FormQelSimMain = simulator;
    simulator->setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    layout()->addWidget(simulator);  // fills the client area below the header
    simulator->show();
}

}  // namespace app
