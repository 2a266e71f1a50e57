#include "app/uAberturaPiruxSim.h"

#include "app/HeaderPictures.h"
#include "app/uQelSimMain.h"

#include <QFrame>
#include <QLabel>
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

TFormAberturaPiruxSim::~TFormAberturaPiruxSim()
{
    // The simulator window saves its state while this window still exists.
    delete FormQelSimMain.data();
}

void TFormAberturaPiruxSim::FormCreate()
{
    resize(690, 540);
    auto* simulator = new TFormQelSimMain(this);
    FormQelSimMain = simulator;
    simulator->setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    layout()->addWidget(simulator);  // fills the client area below the header
    simulator->show();
}

}  // namespace app
