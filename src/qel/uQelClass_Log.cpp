/*
 * Writes the device log. WriteDeviceLog deletes tomorrow's files, makes sure the Logs folder
 * exists, moves today's file aside when it is too big, then appends one timestamped line and
 * returns it. Files are named by day of the month, so each name is reused the next month after
 * DeleteTomorrowsFiles has emptied it.
 */
#include "qel/uQelClass_Log.h"

#include "platform/DateUtils.h"
#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace qel {

namespace {

constexpr int64_t MaxLogSize = 2 * 1024 * 1024;

std::string TwoDigits(int v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// "<stem>.log" for n = 0, "<stem>_<n>.log" after that.
std::string NumberedName(const std::string& stem, int n)
{
    // For stem "Logs/qelwin05", n 0 gives "Logs/qelwin05.log" and n 2 gives "Logs/qelwin05_2.log".
    return stem + (n == 0 ? std::string() : "_" + std::to_string(n)) + ".log";
}

// Tomorrow's files go every time, so that a day's number never finds last month's files.
void DeleteTomorrowsFiles(const std::string& base, platform::TDateTime now)
{
    // now + 1 is one day later; on the last day of a month this is day 01 of the next month.
    const std::string stem = base + TwoDigits(platform::DecodeDate(now + 1).Day);
    for (int n = 0;; ++n) {
        const std::string name = NumberedName(stem, n);
        // Deletion stops at the first missing number, so files after a gap are left in place.
        if (!platform::FileExists(name)) break;
        platform::DeleteFile(name);
    }
}

void AppendLine(const std::string& path, const std::string& line)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EDeviceLog("Cannot open log file " + path + ": " + file.errorString().toStdString());
    const qint64 size = static_cast<qint64>(line.size());
    if (file.write(line.data(), size) != size || !file.flush())
        throw EDeviceLog("Cannot write log file " + path + ": " + file.errorString().toStdString());
}

}  // namespace

int64_t FileSizeByName(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    // A directory counts as not found.
    if (!info.exists() || info.isDir()) return -1;
    return info.size();
}

void SplitLargeLog(const std::string& path)
{
    // A missing file gives -1 and is left alone.
    if (FileSizeByName(path) <= MaxLogSize) return;
    std::string stem = path;
    if (stem.size() >= 4 && stem.compare(stem.size() - 4, 4, ".log") == 0) stem.resize(stem.size() - 4);
    // With "qelwin05_1.log" present and "qelwin05_2.log" absent, the file becomes
    // "qelwin05_2.log".
    int n = 1;
    while (platform::FileExists(NumberedName(stem, n))) ++n;
    // A failed rename only leaves the file growing; the line is still written to it.
    QFile::rename(QString::fromStdString(path), QString::fromStdString(NumberedName(stem, n)));
}

std::string WriteDeviceLog(const std::string& logName, const std::string& message)
{
    const platform::TDateTime now = platform::Now();
    const std::string folder = platform::ProgramFolder() + "Logs/";
    const std::string base = folder + logName;
    // This runs before the folder check, so when there is no folder yet it finds nothing to
    // delete.
    DeleteTomorrowsFiles(base, now);
    const std::string name = base + TwoDigits(platform::DecodeDate(now).Day) + ".log";
    if (!platform::DirectoryExists(folder) && !platform::ForceDirectories(folder))
        throw EDeviceLog("Cannot create log folder " + folder);
    SplitLargeLog(name);
    const std::string line = platform::FormatDateTime("dd/mm hh:nn:ss zzz", now) + " " + message + "\r\n";
    AppendLine(name, line);
    // The CR LF goes to the file only; OnLog receives the bare line.
    return platform::StringReplaceAll(line, "\r\n", "");
}

}  // namespace qel
