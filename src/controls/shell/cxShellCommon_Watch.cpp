#include "controls/shell/cxShellCommon_Watch.h"

#include "controls/shell/cxShellCommon_Folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <utility>

#include <sys/inotify.h>
#include <unistd.h>

namespace cx {

namespace {

struct TRegistrationState {
    TcxShellChangeHandler Handler;
    QHash<QString, TItemIDList> Folders;  // the namespace folder behind each watched path
};

}  // namespace

// The watcher and the state its notices reach. Notices go to the handler through the event loop,
// never from inside the watcher's signal, so that a handler may drop the registration.
class TcxShellChangeRegistration::TWatcher {
public:
    explicit TWatcher(TcxShellChangeHandler handler) : m_state(std::make_shared<TRegistrationState>())
    {
        m_state->Handler = std::move(handler);
        const std::weak_ptr<TRegistrationState> target = m_state;
        // A folder told of is compared again as a whole: a modification waiting for its window
        // is part of that.
        QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_watcher,
                         [this, target](const QString& path) {
                             m_modified.remove(path);
                             Tell(target, path);
                         });
        // The folder watcher hears of entries made, renamed and removed, and of their attributes
        // changed; a file written in place, or given a new modification date alone, is heard of
        // here. Both come as modifications: those are told at most once a window, so that a file
        // written for long does not keep the folder compared.
        m_inPlace = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_inPlace >= 0) {
            m_inPlaceNotifier = std::make_unique<QSocketNotifier>(m_inPlace, QSocketNotifier::Read);
            QObject::connect(m_inPlaceNotifier.get(), &QSocketNotifier::activated, m_inPlaceNotifier.get(),
                             [this, target] { ReadInPlaceChanges(target); });
        }
        m_modifiedTimer.setSingleShot(true);
        m_modifiedTimer.setInterval(kModifiedWindowMs);
        QObject::connect(&m_modifiedTimer, &QTimer::timeout, &m_modifiedTimer, [this, target] {
            for (const QString& path : std::exchange(m_modified, {})) Tell(target, path);
        });
    }
    ~TWatcher()
    {
        m_inPlaceNotifier.reset();
        if (m_inPlace >= 0) ::close(m_inPlace);
    }
    TWatcher(const TWatcher&) = delete;
    TWatcher& operator=(const TWatcher&) = delete;

    void SetHandler(TcxShellChangeHandler handler) { m_state->Handler = std::move(handler); }

    // Watches exactly these folders (by their paths), as far as the system lets it.
    void Watch(const std::vector<TItemIDList>& folders, int limit)
    {
        // In the order asked: when the limit is reached, the first folders are the ones watched.
        QHash<QString, TItemIDList> wanted;
        QStringList order;
        for (const TItemIDList& folder : folders) {
            const IShellFolderPtr bound = BindToFolder(folder);
            if (!bound) continue;
            for (const QString& path : bound->ChangeSourcePaths())
                if (!wanted.contains(path)) {
                    wanted.insert(path, folder);
                    order << path;
                }
        }
        QStringList gone;
        for (auto at = m_state->Folders.cbegin(); at != m_state->Folders.cend(); ++at)
            if (!wanted.contains(at.key())) gone << at.key();
        if (!gone.isEmpty()) m_watcher.removePaths(gone);
        for (const QString& path : gone) {
            m_state->Folders.remove(path);
            if (const auto watch = m_inPlaceWatches.constFind(path); watch != m_inPlaceWatches.constEnd()) {
                ::inotify_rm_watch(m_inPlace, *watch);
                m_inPlacePaths.remove(*watch);
                m_inPlaceWatches.erase(watch);
            }
        }
        // A folder not on disk (a trash never used yet) is not watched, takes no place of the limit
        // and is tried again at the next registering.
        QStringList added;
        for (const QString& path : order)
            if (!m_state->Folders.contains(path) && QFileInfo(path).isDir()) added << path;
        const int room = std::max(0, limit - int(m_state->Folders.size()));
        const QStringList tried = added.mid(0, room);
        const QStringList refused = tried.isEmpty() ? QStringList() : m_watcher.addPaths(tried);
        for (const QString& path : tried) {
            if (refused.contains(path)) continue;
            m_state->Folders.insert(path, wanted.value(path));
            if (m_inPlace < 0) continue;
            const int watch = ::inotify_add_watch(m_inPlace, QFile::encodeName(path).constData(),
                                                  IN_MODIFY | IN_CLOSE_WRITE | IN_ONLYDIR);
            if (watch < 0) continue;  // the folder's entries are still followed
            m_inPlaceWatches.insert(path, watch);
            m_inPlacePaths.insert(watch, path);
        }
        // A folder that went meanwhile, or that may not be read, is refused but not past the limit.
        QStringList overLimit;
        for (const QString& path : refused)
            if (const QFileInfo info(path); info.isDir() && info.isReadable()) overLimit << path;
        const int unwatched = int(overLimit.size() + (added.size() - tried.size()));
        if (unwatched > 0 && m_unwatched == 0)
            qWarning("Shell change notices: the limit of watched folders is reached (the system's, or %d); "
                     "changes in %d more folders, such as %s, are not followed",
                     limit, unwatched,
                     qPrintable(!overLimit.isEmpty() ? overLimit.first() : added.value(tried.size())));
        m_unwatched = unwatched;
    }

    bool Empty() const { return m_state->Folders.isEmpty(); }
    // The notice of a watched path, through the event loop.
    static void Tell(const std::weak_ptr<TRegistrationState>& target, const QString& path)
    {
        const unsigned eventId = QFileInfo(path).isDir() ? SHCNE_UPDATEDIR : SHCNE_RMDIR;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, eventId, path] {
                const std::shared_ptr<TRegistrationState> state = target.lock();
                if (!state) return;
                const auto folder = state->Folders.constFind(path);
                if (folder != state->Folders.constEnd()) state->Handler(eventId, *folder, TItemIDList());
            },
            Qt::QueuedConnection);
    }
    std::vector<TItemIDList> Folders() const { return {m_state->Folders.cbegin(), m_state->Folders.cend()}; }
    int Unwatched() const { return m_unwatched; }

private:
    // One notice per folder for what was read at once; one for modifications alone once their
    // window ends, unless a notice told of the folder meanwhile.
    void ReadInPlaceChanges(const std::weak_ptr<TRegistrationState>& target)
    {
        alignas(inotify_event) char buffer[8192];
        QSet<QString> changed;
        for (;;) {
            const ssize_t length = ::read(m_inPlace, buffer, sizeof buffer);
            if (length <= 0) break;
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (const auto path = m_inPlacePaths.constFind(event->wd); path != m_inPlacePaths.constEnd())
                    (event->mask & IN_MODIFY ? m_modified : changed).insert(*path);
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        for (const QString& path : changed) {
            m_modified.remove(path);
            Tell(target, path);
        }
        if (!m_modified.isEmpty() && !m_modifiedTimer.isActive()) m_modifiedTimer.start();
    }

    std::shared_ptr<TRegistrationState> m_state;
    QFileSystemWatcher m_watcher;
    int m_unwatched = 0;
    int m_inPlace = -1;  // inotify descriptor of changes in place
    std::unique_ptr<QSocketNotifier> m_inPlaceNotifier;
    QHash<QString, int> m_inPlaceWatches;
    QHash<int, QString> m_inPlacePaths;
    static constexpr int kModifiedWindowMs = 500;
    QSet<QString> m_modified;  // folders of modifications not told yet
    QTimer m_modifiedTimer;
};

TcxShellChangeRegistration::TcxShellChangeRegistration() = default;

TcxShellChangeRegistration::~TcxShellChangeRegistration() = default;

bool TcxShellChangeRegistration::Register(const TItemIDList& folder, TcxShellChangeHandler handler)
{
    if (m_watcher && folder == m_folder) return true;
    return RegisterFolders({folder}, std::move(handler));
}

bool TcxShellChangeRegistration::RegisterFolders(const std::vector<TItemIDList>& folders, TcxShellChangeHandler handler)
{
    if (!handler || folders.empty()) {
        Deregister();
        return false;
    }
    if (!m_watcher) m_watcher = std::make_unique<TWatcher>(handler);
    m_watcher->SetHandler(std::move(handler));
    m_watcher->Watch(folders, m_limit);
    if (m_watcher->Empty()) {
        Deregister();
        return false;
    }
    m_folder = folders.front();
    return true;
}

void TcxShellChangeRegistration::Deregister()
{
    m_watcher.reset();
    m_folder = TItemIDList();
}

bool TcxShellChangeRegistration::IsRegistered() const { return m_watcher != nullptr; }

const TItemIDList& TcxShellChangeRegistration::Folder() const { return m_folder; }

std::vector<TItemIDList> TcxShellChangeRegistration::Folders() const
{
    return m_watcher ? m_watcher->Folders() : std::vector<TItemIDList>();
}

int TcxShellChangeRegistration::UnwatchedCount() const { return m_watcher ? m_watcher->Unwatched() : 0; }

}  // namespace cx
