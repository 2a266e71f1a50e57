/*
 * Checks that a folder lock is held for the life of its object and released when it is destroyed,
 * and that a missing path gives an object that is not locked.
 */
#include "platform/FileLock.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Whether another open description of the path could take the lock now.
bool CanLockElsewhere(const std::string& path)
{
    // A flock lock belongs to an open file description, so a fresh open conflicts with the held
    // lock even in this same process. LOCK_NB makes the probe fail at once instead of waiting.
    const int fd = ::open(path.c_str(), O_RDONLY);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return free;
}

TEST(FileLockTest, HoldsFolderLockUntilDestroyed)
{
    testsupport::TempEnvironment env;
    {
        const platform::TFileLock lock(env.Path());
        EXPECT_TRUE(lock.Locked());
        EXPECT_FALSE(CanLockElsewhere(env.Path()));
    }
    EXPECT_TRUE(CanLockElsewhere(env.Path()));
}

TEST(FileLockTest, MissingPathIsNotLocked)
{
    testsupport::TempEnvironment env;
    EXPECT_FALSE(platform::TFileLock(env.File("missing")).Locked());
}

}  // namespace
