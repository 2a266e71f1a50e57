#include "platform/Files.h"

#include "platform/ApplicationCore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <thread>

namespace platform {

namespace {
std::string& ProgramFolderOverride()
{
    static std::string folder;
    return folder;
}
}  // namespace

std::string IncludeTrailingPathDelimiter(const std::string& path)
{
    if (!path.empty() && path.back() == '/') return path;
    return path + "/";
}

std::string ProgramFolder()
{
    if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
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
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
}

}  // namespace

std::string ProgramName() { return ProgramFile().completeBaseName().toStdString(); }

std::string ProgramFileName() { return ProgramFile().fileName().toStdString(); }

std::string FindFileIgnoringCase(const std::string& folder, const std::string& name)
{
    const std::string exact = IncludeTrailingPathDelimiter(folder) + name;
    if (FileExists(exact)) return exact;
    const QString wanted = QString::fromStdString(name);
    const QStringList files = QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& file : files)
        if (file.compare(wanted, Qt::CaseInsensitive) == 0) return IncludeTrailingPathDelimiter(folder) + file.toStdString();
    return exact;
}

bool FileExists(const std::string& path)
{
    QFileInfo info(QString::fromStdString(path));
    return info.exists() && !info.isDir();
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
