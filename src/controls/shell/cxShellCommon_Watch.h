// Change notices of the shell namespace: a registration watches the folders on disk behind one
// folder of the namespace and calls its handler, on the GUI thread's event loop, after entries
// there are created, renamed or removed (SHCNE_UPDATEDIR), or when the folder itself goes
// (SHCNE_RMDIR). The first identifier of a notice is the registered folder, the second nil.
#pragma once

#include "controls/shell/cxShellCommon_IdList.h"

#include <functional>
#include <memory>

namespace cx {

using TcxShellChangeHandler = std::function<void(unsigned eventId, const TItemIDList& pidl1, const TItemIDList& pidl2)>;

class TcxShellChangeRegistration {
public:
    TcxShellChangeRegistration();
    ~TcxShellChangeRegistration();
    TcxShellChangeRegistration(const TcxShellChangeRegistration&) = delete;
    TcxShellChangeRegistration& operator=(const TcxShellChangeRegistration&) = delete;

    // Watches the folder of an absolute identifier in place of what was watched; nothing is
    // watched (and false is answered) when no folder on disk stands behind it. Registering the
    // folder already watched keeps the registration as it is.
    bool Register(const TItemIDList& folder, TcxShellChangeHandler handler);
    void Deregister();
    bool IsRegistered() const;
    const TItemIDList& Folder() const;

private:
    class TWatcher;
    std::unique_ptr<TWatcher> m_watcher;
    TItemIDList m_folder;
};

}  // namespace cx
