#include "app/HeaderPictures.h"

// Resources of a static library are registered by hand; outside any namespace, as the macro needs.
static void InitializeAppResources() { Q_INIT_RESOURCE(app); }

namespace app {

namespace {

QPixmap Picture(const char* name)
{
    static const bool registered = (InitializeAppResources(), true);
    (void)registered;
    return QPixmap(QStringLiteral(":/app/") + QLatin1String(name));
}

}  // namespace

QPixmap QelHeaderPicture() { return Picture("QelHeader.png"); }

QPixmap AberturaHeaderPicture() { return Picture("AberturaHeader.png"); }

}  // namespace app
