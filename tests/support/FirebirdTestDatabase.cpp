/*
 * Sets FIREBIRD_LOCK to a static temporary folder, made once and kept until the program ends,
 * before each creation, then answers the new file's path.
 */
#include "FirebirdTestDatabase.h"

#include "platform/db/SqlDB.h"

namespace testsupport {

QString CreateFirebirdTestDatabase(const QTemporaryDir& dir, const QString& name)
{
    static QTemporaryDir lockDir;
    qputenv("FIREBIRD_LOCK", lockDir.path().toLocal8Bit());
    const QString path = dir.filePath(name);
    platform::TDatabase::CreateFirebirdDatabase(path);
    return path;
}

}  // namespace testsupport
