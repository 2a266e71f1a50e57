/*
 * Locates the running program and its folder, with a process-wide override for the folder, and
 * offers small file helpers built on Qt and POSIX calls. ReadFileContents tells a name that holds
 * nothing apart from one that exists but cannot be read, and reads only regular files, without
 * blocking on special ones. Beep forwards to a desktop hook when one is installed.
 */
#include "platform/Files.h"

#include "platform/ApplicationCore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
std::string& ProgramFolderOverride()
{
    // Empty means no override; SetProgramFolder stores any other value with a trailing slash.
    static std::string folder;
    return folder;
}
}  // namespace

std::string IncludeTrailingPathDelimiter(const std::string& path)
{
    // An empty path becomes "/".
    if (!path.empty() && path.back() == '/') return path;
    return path + "/";
}

std::string ProgramFolder()
{
    if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
    // Without an application object the current working directory is used.
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return IncludeTrailingPathDelimiter(dir.toStdString());
}

void SetProgramFolder(const std::string& folder)
{
    ProgramFolderOverride() = folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder);
}

namespace {

// The running executable, also before the application object exists.
QFileInfo ProgramFile()
{
    if (QCoreApplication::instance()) return QFileInfo(QCoreApplication::applicationFilePath());
    // Before the application object exists, the executable comes from the /proc/self/exe link.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
}

}  // namespace

std::string ProgramName() { return ProgramFile().completeBaseName().toStdString(); }

std::string ProgramFileName() { return ProgramFile().fileName().toStdString(); }

std::string FindFileIgnoringCase(const std::string& folder, const std::string& name)
{
    const std::string exact = IncludeTrailingPathDelimiter(folder) + name;
    // The exact spelling wins before any case-blind match; among several case-blind matches the
    // first in name order is taken.
    if (FileExists(exact)) return exact;
    const QString wanted = QString::fromStdString(name);
    const QStringList files = QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& file : files)
        if (file.compare(wanted, Qt::CaseInsensitive) == 0) return IncludeTrailingPathDelimiter(folder) + file.toStdString();
    // With no match the exact path is returned even though nothing is there.
    return exact;
}

bool FileExists(const std::string& path)
{
    QFileInfo info(QString::fromStdString(path));
    return info.exists() && !info.isDir();
}

TFileContents ReadFileContents(const std::string& path)
{
    TFileContents result;
    const auto fail = [&result](const std::string& reason) {
        result.State = TFileContents::TState::Unreadable;
        result.Data.clear();
        result.Error = reason;
        return result;
    };
    struct stat info {};
    // lstat does not follow links, so a dangling link passes here and then fails at open as
    // Unreadable; only ENOENT counts as Missing.
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return result;
        return fail(std::strerror(errno));
    }
    // Opened without waiting, so that a FIFO in the file's place cannot stop the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    // Type and size are taken again from the opened descriptor, since the name may point elsewhere
    // after lstat.
    if (::fstat(fd, &info) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return fail(S_ISDIR(info.st_mode) ? "is a folder" : "is not a regular file");
    // The size is only a hint; reading goes on until read returns 0.
    result.Data.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        result.Data.append(buffer, static_cast<size_t>(n));
    }
    result.State = TFileContents::TState::Read;
    return result;
}

void DropUtf8Bom(std::string& text)
{
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
}

bool DirectoryExists(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isDir(); }

bool ForceDirectories(const std::string& path) { return QDir().mkpath(QString::fromStdString(path)); }

bool DeleteFile(const std::string& path) { return QFile::remove(QString::fromStdString(path)); }

void Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void Beep()
{
    if (const auto beep = DesktopHooks().Beep) beep();
}

}  // namespace platform
