// An exclusive lock shared by every process on the machine, on a file or a folder, held while the
// object lives. Advisory (flock): it only orders the programs that take it.
#pragma once

#include <string>

namespace platform {

class TFileLock {
public:
    explicit TFileLock(const std::string& path);  // waits for the lock
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // False when the path could not be opened or locked; the caller goes on unlocked.
    bool Locked() const { return m_locked; }

private:
    int m_fd = -1;
    bool m_locked = false;
};

}  // namespace platform
