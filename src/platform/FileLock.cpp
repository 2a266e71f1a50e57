/*
 * Takes an exclusive flock on the path for the object's whole lifetime; a path that cannot be
 * opened leaves it unlocked.
 */
#include "platform/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

TFileLock::TFileLock(const std::string& path)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) return;
    int rc;
    // Retried while a signal interrupts the wait.
    do rc = ::flock(m_fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    m_locked = rc == 0;
}

TFileLock::~TFileLock()
{
    if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
}

}  // namespace platform
