// Embedded Firebird databases for tests: a new database file in a temporary folder.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Creates the database file `name` in `dir` and answers its path. The embedded engine keeps its
// lock files in one temporary folder for the whole run.
QString CreateFirebirdTestDatabase(const QTemporaryDir& dir, const QString& name);

}  // namespace testsupport
