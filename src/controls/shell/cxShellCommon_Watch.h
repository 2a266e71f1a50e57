// Change notices of the shell namespace: a registration watches the folders on disk behind
// folders of the namespace and calls its handler, on the GUI thread's event loop, after entries
// there are created, renamed, removed, or written or touched in place (SHCNE_UPDATEDIR), or when
// a folder itself goes (SHCNE_RMDIR). The first identifier of a notice is the watched folder it
// is about, the second nil.
//
// The system bounds how many folders can be watched: past its limit (or kMaxWatchedFolders) the
// other folders are not followed, and one log line says so; nothing fails. A folder not on disk
// yet is not watched, nor counted, until a registering finds it there.
#pragma once

#include "controls/shell/cxShellCommon_IdList.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace cx {

using TcxShellChangeHandler = std::function<void(unsigned eventId, const TItemIDList& pidl1, const TItemIDList& pidl2)>;

// The most folders one registration watches.
inline constexpr int kMaxWatchedFolders = 4096;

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
    // Watches these folders in place of what was watched: folders watched already stay watched,
    // the others are added or dropped. False when none could be watched.
    bool RegisterFolders(const std::vector<TItemIDList>& folders, TcxShellChangeHandler handler);
    void Deregister();
    bool IsRegistered() const;
    // The first folder watched (nil for none) and all of them.
    const TItemIDList& Folder() const;
    std::vector<TItemIDList> Folders() const;
    // Folders asked for that are not watched: past the system's limit or the registration's.
    int UnwatchedCount() const;
    // The most folders watched (kMaxWatchedFolders unless set); applies from the next registering.
    void SetFolderLimit(int limit) { m_limit = std::max(1, limit); }

private:
    class TWatcher;
    std::unique_ptr<TWatcher> m_watcher;
    TItemIDList m_folder;
    int m_limit = kMaxWatchedFolders;
};

}  // namespace cx
