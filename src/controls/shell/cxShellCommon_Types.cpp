/*
 * Maps entries to MIME-type descriptions and icon names, gives each icon name a stable integer
 * index, and turns indexes into icons. The index registry is a process-wide static guarded by a
 * mutex, so worker threads can turn names into indexes. Type info is cached in a static hash with
 * its own mutex. Icons and overlaid icons are cached in a TIconCache service that is touched only
 * on the GUI thread. The expected order is type info (name), then ShellIconIndex on any thread,
 * then ShellIcon or ShellOverlaidIcon on the GUI thread.
 */
#include "controls/shell/cxShellCommon_Types.h"

#include "platform/GuiThread.h"
#include "platform/Services.h"

#include <QApplication>
#include <QHash>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <mutex>
#include <vector>

namespace cx {

namespace {

constexpr char kFileIconName[] = "text-x-generic";
constexpr char kFolderIconName[] = "folder";
constexpr char kOpenFolderIconName[] = "folder-open";

class TIconRegistry {
public:
    TIconRegistry()
    {
        for (const char* name : {kFileIconName, kFolderIconName, kOpenFolderIconName}) Add(QString::fromLatin1(name));
    }

    int IndexOf(const QString& name)
    {
        // An empty name maps to index 0 without being added, so the empty string never gets an
        // index of its own.
        if (name.isEmpty()) return DefaultFileIconIndex();
        std::lock_guard lock(m_mutex);
        const auto found = m_indexes.constFind(name);
        // Add relies on the caller holding m_mutex. A duplicate name returns its existing index.
        return found != m_indexes.constEnd() ? *found : Add(name);
    }

    QString NameOf(int index) const
    {
        std::lock_guard lock(m_mutex);
        return index >= 0 && index < int(m_names.size()) ? m_names[std::size_t(index)] : QString();
    }

    int Count() const
    {
        std::lock_guard lock(m_mutex);
        return int(m_names.size());
    }

private:
    int Add(const QString& name)
    {
        m_names.push_back(name);
        // The vector and hash stay in step: m_indexes[m_names[i]] is i.
        m_indexes.insert(name, int(m_names.size()) - 1);
        return int(m_names.size()) - 1;
    }

    mutable std::mutex m_mutex;
    std::vector<QString> m_names;
    QHash<QString, int> m_indexes;
};

// One registry for the process, not a service: the worker threads give out indexes too, and an
// index must keep its meaning for as long as anything holds it.
TIconRegistry& Registry()
{
    // A function-local static is initialised once, even with concurrent first calls. The
    // constructor adds the three default names, making indexes 0, 1 and 2.
    static TIconRegistry registry;
    return registry;
}

// Icons by index, made on first use on the GUI thread and gone with the application.
struct TIconCache : platform::TService {
    QHash<int, QIcon> Icons;
    QHash<qint64, QIcon> Overlaid;  // by index and overlay
};

QHash<int, QIcon>& IconCache() { return platform::Services().Get<TIconCache>().Icons; }

// The description and icon name of a MIME type, asked of the database once per type: a folder of
// many files has few types, and asking costs more than finding the type.
TcxShellItemTypeInfo TypeInfoOf(const QMimeType& type)
{
    static std::mutex mutex;
    static QHash<QString, TcxShellItemTypeInfo> known;
    const QString name = type.name();
    {
        const std::lock_guard lock(mutex);
        // The lock is released while the database is queried. Two threads may both compute the
        // same type; the later insert replaces the earlier with the same data.
        if (const auto found = known.constFind(name); found != known.constEnd()) return *found;
    }
    // A file uses one icon name for both the closed and the open state.
    TcxShellItemTypeInfo info{type.comment(), type.iconName(), type.iconName()};
    const std::lock_guard lock(mutex);
    known.insert(name, info);
    return info;
}

bool IsFolderIconName(const QString& name)
{
    // Decides the style fallback. For example, "user-home" and "drive-harddisk" count as folders,
    // while "text-x-generic" does not.
    return name.startsWith(QLatin1String("folder")) || name.startsWith(QLatin1String("user-")) ||
           name.startsWith(QLatin1String("drive-")) || name == QLatin1String("computer");
}

QIcon StyleIcon(const QString& name)
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a QApplication there is no widget style, so the result is a null icon.
    if (!application) return {};
    const QStyle::StandardPixmap pixmap = name == QLatin1String(kOpenFolderIconName) ? QStyle::SP_DirOpenIcon
                                          : IsFolderIconName(name)                  ? QStyle::SP_DirIcon
                                                                                    : QStyle::SP_FileIcon;
    return QApplication::style()->standardIcon(pixmap);
}

}  // namespace

TcxShellItemTypeInfo ShellFileTypeInfo(const QString& fileName, bool isFolder)
{
    const QMimeDatabase database;
    // Folders take the fixed names, so they always get indexes 1 and 2 rather than whatever the
    // database would suggest.
    if (isFolder) {
        const QMimeType folder = database.mimeTypeForName(QStringLiteral("inode/directory"));
        return {folder.comment(), QString::fromLatin1(kFolderIconName), QString::fromLatin1(kOpenFolderIconName)};
    }
    return TypeInfoOf(database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension));
}

TcxShellItemTypeInfo ShellFolderTypeInfo(const QString& iconName)
{
    const QString folderType = QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
    return {folderType, iconName, iconName};
}

int DefaultFileIconIndex() { return 0; }
int DefaultFolderIconIndex() { return 1; }
int DefaultOpenFolderIconIndex() { return 2; }

int ShellIconIndex(const QString& iconName) { return Registry().IndexOf(iconName); }
QString ShellIconName(int index) { return Registry().NameOf(index); }
int ShellIconCount() { return Registry().Count(); }

QIcon ShellIcon(int index)
{
    // The QHash cache has no lock, so other threads get a null icon without touching it.
    if (!platform::OnGuiThread()) return {};
    const QString name = ShellIconName(index);
    if (name.isEmpty()) return {};
    QHash<int, QIcon>& cache = IconCache();
    if (const auto found = cache.constFind(index); found != cache.constEnd()) return *found;
    QIcon icon = QIcon::fromTheme(name);
    // The result is cached even when null, so the theme is asked once per index.
    if (icon.isNull()) icon = StyleIcon(name);
    cache.insert(index, icon);
    return icon;
}

namespace {

// The emblem of an overlay at a size: the theme's, else a drawn one (a curved arrow on a white
// square for a link, two heads for a share) so that a link shows where no theme has emblems.
QPixmap OverlayEmblem(int overlay, int size)
{
    const QIcon themed = QIcon::fromTheme(overlay == cxShellOverlayLink ? QStringLiteral("emblem-symbolic-link")
                                                                         : QStringLiteral("emblem-shared"));
    if (!themed.isNull()) return themed.pixmap(size, size);
    QPixmap emblem(size, size);
    emblem.fill(Qt::transparent);
    QPainter p(&emblem);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel pen on pixel centres, keeping the square's border
    // sharp.
    const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(box);
    // A quarter-size margin; at size 8, m is 2.
    const qreal m = size / 4.0;
    if (overlay == cxShellOverlayLink) {
        QPainterPath arrow;
        arrow.moveTo(m, size - m);
        arrow.quadTo(m, m + 1, size - m - 1, m + 1);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 0, 160), std::max(1.0, size / 8.0)));
        p.drawPath(arrow);
        p.setBrush(QColor(0, 0, 160));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF{QPointF(size - m - 1, m - 1), QPointF(size - 1.5, m + 1), QPointF(size - m - 1, m + 3)});
    } else {
        p.setBrush(QColor(0, 120, 0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(m, m - 1, size / 3.0, size / 3.0));
        p.drawEllipse(QRectF(size / 2.0 - 1, m - 1, size / 3.0, size / 3.0));
        p.drawRect(QRectF(m - 1, size / 2.0 + 1, size - 2 * m + 2, size / 4.0));
    }
    return emblem;
}

}  // namespace

int ShellOverlayOfAttributes(TSFGAOF attributes)
{
    // An item that is both a link and shared shows the link emblem.
    if (attributes & SFGAO_LINK) return cxShellOverlayLink;
    if (attributes & SFGAO_SHARE) return cxShellOverlayShare;
    return -1;
}

QIcon ShellOverlaidIcon(int index, int overlay)
{
    if (overlay < 0) return ShellIcon(index);
    if (!platform::OnGuiThread()) return {};
    QHash<qint64, QIcon>& cache = platform::Services().Get<TIconCache>().Overlaid;
    // Packs the index above the low 8 bits, which hold the overlay. For example, index 3 with a
    // link gives 3 << 8 | 1 = 769.
    const qint64 key = (qint64(index) << 8) | qint64(overlay);
    if (const auto found = cache.constFind(key); found != cache.constEnd()) return *found;
    const QIcon base = ShellIcon(index);
    QIcon icon;
    // Each size gets half its width as the emblem, at least 7: 16 gives 8, 22 gives 11, 32 gives
    // 16 and 48 gives 24. The emblem is drawn at x 0 and y size minus emblem.
    for (const int size : {16, 22, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        base.paint(&p, QRect(0, 0, size, size));
        const int emblem = std::max(7, size / 2);
        p.drawPixmap(0, size - emblem, OverlayEmblem(overlay, emblem));
        // The painter is ended before addPixmap so the pixmap is no longer being painted on.
        p.end();
        icon.addPixmap(pixmap);
    }
    cache.insert(key, icon);
    return icon;
}

}  // namespace cx
