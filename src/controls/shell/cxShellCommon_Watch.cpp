#include "controls/shell/cxShellCommon_Watch.h"

#include "controls/shell/cxShellCommon_Folder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace cx {

namespace {

struct TRegistrationState {
    TItemIDList Folder;
    TcxShellChangeHandler Handler;
};

}  // namespace

// The watcher and the state its notices reach. Notices go to the handler through the event loop,
// never from inside the watcher's signal, so that a handler may drop the registration.
class TcxShellChangeRegistration::TWatcher {
public:
    TWatcher(const QStringList& paths, std::shared_ptr<TRegistrationState> state) : m_state(std::move(state))
    {
        m_watcher.addPaths(paths);
        const std::weak_ptr<TRegistrationState> target = m_state;
        QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_watcher, [target](const QString& path) {
            const unsigned eventId = QFileInfo(path).isDir() ? SHCNE_UPDATEDIR : SHCNE_RMDIR;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [target, eventId] {
                    if (const std::shared_ptr<TRegistrationState> state = target.lock())
                        state->Handler(eventId, state->Folder, TItemIDList());
                },
                Qt::QueuedConnection);
        });
    }

private:
    std::shared_ptr<TRegistrationState> m_state;
    QFileSystemWatcher m_watcher;
};

TcxShellChangeRegistration::TcxShellChangeRegistration() = default;

TcxShellChangeRegistration::~TcxShellChangeRegistration() = default;

bool TcxShellChangeRegistration::Register(const TItemIDList& folder, TcxShellChangeHandler handler)
{
    if (m_watcher && folder == m_folder) return true;
    Deregister();
    const IShellFolderPtr bound = BindToFolder(folder);
    const QStringList paths = bound ? bound->ChangeSourcePaths() : QStringList();
    if (paths.isEmpty() || !handler) return false;
    m_watcher = std::make_unique<TWatcher>(paths, std::make_shared<TRegistrationState>(TRegistrationState{folder, std::move(handler)}));
    m_folder = folder;
    return true;
}

void TcxShellChangeRegistration::Deregister()
{
    m_watcher.reset();
    m_folder = TItemIDList();
}

bool TcxShellChangeRegistration::IsRegistered() const { return m_watcher != nullptr; }

const TItemIDList& TcxShellChangeRegistration::Folder() const { return m_folder; }

}  // namespace cx
