// The program block: the application, its title, the main window and the message loop.
#include "app/ProgramUnits.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Destroyed before the application object: the finalizations run while it still exists.
    platform::TUnitInitList units(app::ProgramUnits());
    units.InitializeAll();
    QApplication::setApplicationName(QStringLiteral("Zarizuzuz de Bombas de Combustiveis"));
    QLabel window(QStringLiteral("Zarizuzuz QEL"));
    window.setWindowTitle(QString::fromUtf8("Zarizuzuz de Bombas de Combustíveis"));
    window.resize(690, 540);
    window.show();
    return app.exec();
}
