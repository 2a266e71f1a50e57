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
#include <QTemporaryDir>

#include <ostream>
#include <stdexcept>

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

using testsupport::StoredForm;

}  // namespace shelltest
