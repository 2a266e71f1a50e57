// The headers precompiled for every target (see qelsim_precompile_headers): the standard library,
// the Qt classes most sources use and the platform's common headers. A target gets the Qt Gui and
// Widgets part only when it links those modules, so a library below the desktop still cannot see
// them.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include "platform/Classes.h"
#include "platform/SysUtils.h"

#ifdef QT_GUI_LIB
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#endif

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QWidget>

// Every target with widgets links the GUI platform as well.
#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"
#endif
