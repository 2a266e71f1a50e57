// Helpers of the shell suites: readable identifiers and texts in failure messages, and a temporary
// home with its own XDG folders.
#pragma once

#include "controls/shell/cxShellCommon.h"

#include "ScopedEnvironment.h"
#include "StoredForm.h"

#include "platform/ComponentStreams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <utility>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace cx {
// An identifier as its names, "[a/b]", or "nil".
inline void PrintTo(const TItemIDList& pidl, std::ostream* os)
{
    if (pidl.IsNil()) {
        *os << "nil";
        return;
    }
    QStringList names;
    for (const TcxShellItemData& item : PidlItems(pidl)) names << item.Name;
    *os << '[' << names.join(u'/').toStdString() << ']';
}
}  // namespace cx

namespace shelltest {

using cx::TItemIDList;
using cx::TSFGAOF;

// A temporary folder as HOME, with the XDG configuration, data and cache homes inside it and a
// user-dirs file naming its desktop, documents, music, pictures and videos folders.
class TempHome {
public:
    TempHome()
    {
        const QString home = m_dir.path();
        m_env.Set("HOME", home.toStdString());
        m_env.Set("XDG_CONFIG_HOME", (home + "/.config").toStdString());
        m_env.Set("XDG_DATA_HOME", (home + "/.local/share").toStdString());
        m_env.Set("XDG_CACHE_HOME", (home + "/.cache").toStdString());
        for (const char* folder : {".config", ".local/share", ".cache", "Desktop", "Docs", "Music", "Pictures"})
            QDir().mkpath(home + '/' + folder);
        WriteFile(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                            "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                                            "XDG_MUSIC_DIR=\"$HOME/Music\"\n"
                                            "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n"
                                            "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n");
    }

    QString Path() const { return m_dir.path(); }
    QString File(const QString& relative) const { return m_dir.path() + '/' + relative; }
    void MakeFolder(const QString& relative) const { QDir().mkpath(File(relative)); }
    void WriteFile(const QString& relative, const QByteArray& contents = {}) const
    {
        QDir().mkpath(QFileInfo(File(relative)).path());
        QFile file(File(relative));
        if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + File(relative).toStdString());
        file.write(contents);
    }

private:
    QTemporaryDir m_dir;
    testsupport::ScopedEnvironment m_env;
};

// An icon theme of the test's own in force while it lives, whose link and share emblems are each
// one plain colour, so that a picture tells which emblem it shows; or, made without emblems, a
// theme that has none. The theme before comes back after.
class EmblemTheme {
public:
    static constexpr QRgb kLinkColour = qRgb(200, 0, 200);
    static constexpr QRgb kShareColour = qRgb(0, 160, 160);

    explicit EmblemTheme(bool withEmblems = true) : m_searchPaths(QIcon::themeSearchPaths()), m_name(QIcon::themeName())
    {
        const QString theme = m_dir.path() + "/emblems";
        // Larger than any emblem asked for: a theme's picture is scaled down, never up.
        QDir().mkpath(theme + "/48x48/emblems");
        QFile index(theme + "/index.theme");
        if (!index.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the icon theme");
        index.write("[Icon Theme]\nName=emblems\nDirectories=48x48/emblems\n\n"
                    "[48x48/emblems]\nSize=48\nType=Scalable\nMinSize=1\nMaxSize=256\n");
        index.close();
        for (const auto& [name, colour] : {std::pair{"emblem-symbolic-link", kLinkColour}, std::pair{"emblem-shared", kShareColour}}) {
            if (!withEmblems) break;
            QImage picture(48, 48, QImage::Format_ARGB32);
            picture.fill(colour);
            if (!picture.save(theme + "/48x48/emblems/" + name + ".png")) throw std::runtime_error("cannot write an emblem");
        }
        QIcon::setThemeSearchPaths({m_dir.path()});
        QIcon::setThemeName(QStringLiteral("emblems"));
    }
    ~EmblemTheme()
    {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setThemeName(m_name);
    }
    EmblemTheme(const EmblemTheme&) = delete;
    EmblemTheme& operator=(const EmblemTheme&) = delete;

private:
    QTemporaryDir m_dir;
    QStringList m_searchPaths;
    QString m_name;
};

// Whether the emblem quarter of an overlaid icon's picture (the lower left one: an emblem is half
// the icon's size) is wholly of the colour.
inline ::testing::AssertionResult EmblemIs(const QImage& picture, QRgb colour)
{
    const int half = picture.width() / 2;
    for (int y = picture.height() - half; y < picture.height(); ++y)
        for (int x = 0; x < half; ++x)
            if (picture.pixel(x, y) != colour)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is #"
                                                     << QString::number(picture.pixel(x, y), 16).toStdString() << ", not #"
                                                     << QString::number(colour, 16).toStdString();
    return ::testing::AssertionSuccess();
}

// Whether the emblem quarter of an overlaid icon's picture (see EmblemIs) has a pixel of the hue,
// one channel standing clearly above the other two: a drawn emblem is told by its hue, as its
// edges are smoothed into the white behind.
enum class Hue { Red, Green, Blue };
inline bool EmblemHasHue(const QImage& picture, Hue hue)
{
    const int half = picture.width() / 2;
    for (int y = picture.height() - half; y < picture.height(); ++y)
        for (int x = 0; x < half; ++x) {
            const QColor c = picture.pixelColor(x, y);
            const int channels[3] = {c.red(), c.green(), c.blue()};
            const int own = channels[int(hue)];
            if (own - channels[(int(hue) + 1) % 3] > 40 && own - channels[(int(hue) + 2) % 3] > 40) return true;
        }
    return false;
}

// The warnings logged while it lives (one catcher at a time).
class CaughtWarnings {
public:
    CaughtWarnings() : m_previous(qInstallMessageHandler(&Catch)) { Lines().clear(); }
    ~CaughtWarnings() { qInstallMessageHandler(m_previous); }
    CaughtWarnings(const CaughtWarnings&) = delete;
    CaughtWarnings& operator=(const CaughtWarnings&) = delete;
    const QStringList& Texts() const { return Lines(); }

private:
    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }
    static void Catch(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg) Lines() << text;
    }
    QtMessageHandler m_previous;
};

// Whether paths lie inside the test's own temporary HOME (a TempHome's folder, itself under the
// temporary folder). A test that renames, deletes, moves, copies or drops through the program asserts
// this first of the folder and items it acts on, so a fault that resolves to another folder (say
// "/") fails the test instead of changing the machine.
inline ::testing::AssertionResult InsideTestHome(const QStringList& paths)
{
    const auto clean = [](const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); };
    const QString home = clean(qEnvironmentVariable("HOME"));
    const QString temp = clean(QDir::tempPath());
    if (home.isEmpty() || !home.startsWith(temp + '/'))
        return ::testing::AssertionFailure() << "HOME " << home.toStdString() << " is not a temporary folder";
    for (const QString& path : paths) {
        const QString inside = clean(path);
        if (path.isEmpty() || !inside.startsWith(home + '/'))
            return ::testing::AssertionFailure() << '"' << path.toStdString() << "\" lies outside the test's HOME " << home.toStdString();
    }
    return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult InsideTestHome(const QString& path) { return InsideTestHome(QStringList{path}); }
// The folders on disk a folder of the program stands for: its own, or a virtual folder's (the
// trash's) sources.
inline QStringList FolderPaths(const cx::IShellFolder& folder)
{
    const QString own = cx::ShellParsingName(folder.AbsoluteIdList());
    return own.startsWith(u'/') ? QStringList{own} : folder.ChangeSourcePaths();
}
// A folder of the program, and the children of it a test acts on, by their paths on disk.
inline ::testing::AssertionResult InsideTestHome(const cx::IShellFolder& folder, std::initializer_list<TItemIDList> children = {})
{
    const TItemIDList absolute = folder.AbsoluteIdList();
    QStringList paths = FolderPaths(folder);
    for (const TItemIDList& child : children) paths << cx::ShellParsingName(cx::JoinPidls(absolute, child));
    return InsideTestHome(paths);
}
// An absolute identifier of the program (a node's or a row's), by its path on disk.
inline ::testing::AssertionResult InsideTestHome(const TItemIDList& absolute)
{
    return InsideTestHome(cx::PidlToFileSystemPath(absolute));
}
// A folder of the program and the local files dropped on it.
inline ::testing::AssertionResult InsideTestHome(const cx::IShellFolder& folder, const QMimeData& dropped)
{
    QStringList paths = FolderPaths(folder);
    for (const QUrl& url : dropped.urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return InsideTestHome(paths);
}

using testsupport::StoredForm;

}  // namespace shelltest
