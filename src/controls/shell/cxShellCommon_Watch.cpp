#include "controls/shell/cxShellCommon_Watch.h"

#include "controls/shell/cxShellCommon_Folder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>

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
        QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_watcher, [target](const QString& path) {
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
        });
    }

    void SetHandler(TcxShellChangeHandler handler) { m_state->Handler = std::move(handler); }

    // Watches exactly these folders (by their paths), as far as the system lets it.
    void Watch(const std::vector<TItemIDList>& folders)
    {
        QHash<QString, TItemIDList> wanted;
        for (const TItemIDList& folder : folders) {
            const IShellFolderPtr bound = BindToFolder(folder);
            if (!bound) continue;
            for (const QString& path : bound->ChangeSourcePaths())
                if (!wanted.contains(path)) wanted.insert(path, folder);
        }
        QStringList gone;
        for (auto at = m_state->Folders.cbegin(); at != m_state->Folders.cend(); ++at)
            if (!wanted.contains(at.key())) gone << at.key();
        if (!gone.isEmpty()) m_watcher.removePaths(gone);
        for (const QString& path : gone) m_state->Folders.remove(path);
        QStringList added;
        for (auto at = wanted.cbegin(); at != wanted.cend(); ++at)
            if (!m_state->Folders.contains(at.key())) added << at.key();
        const int room = std::max(0, kMaxWatchedFolders - int(m_state->Folders.size()));
        const QStringList tried = added.mid(0, room);
        const QStringList refused = tried.isEmpty() ? QStringList() : m_watcher.addPaths(tried);
        for (const QString& path : tried)
            if (!refused.contains(path)) m_state->Folders.insert(path, wanted.value(path));
        const int unwatched = int(refused.size() + (added.size() - tried.size()));
        if (unwatched > 0 && m_unwatched == 0)
            qWarning("Shell change notices: the limit of watched folders is reached (the system's, or %d); "
                     "changes in %d more folders, such as %s, are not followed",
                     kMaxWatchedFolders, unwatched,
                     qPrintable(!refused.isEmpty() ? refused.first() : added.value(tried.size())));
        m_unwatched = unwatched;
    }

    bool Empty() const { return m_state->Folders.isEmpty(); }
    std::vector<TItemIDList> Folders() const { return {m_state->Folders.cbegin(), m_state->Folders.cend()}; }
    int Unwatched() const { return m_unwatched; }

private:
    std::shared_ptr<TRegistrationState> m_state;
    QFileSystemWatcher m_watcher;
    int m_unwatched = 0;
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
    m_watcher->Watch(folders);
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
