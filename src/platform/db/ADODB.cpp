/*
 * Opens a connection by reading its ";"-separated connection string, then configuring and opening
 * the TDatabase it holds, either with the named Qt Sql driver or with the ODBC driver. A query's
 * SetConnection opens its connection before taking that connection's database.
 */
#include "platform/db/ADODB.h"

#include <QSqlDatabase>

namespace platform {

TADOConnection::TADOConnection(TComponent* owner) : TComponent(owner) {}

TADOConnection::~TADOConnection() = default;

void TADOConnection::SetConnectionString(const QString& text)
{
    // The database was configured from the old string when it opened, so a change now would have
    // no effect.
    if (Connected()) throw EDatabaseError(QStringLiteral("Cannot change the connection string of an open connection"));
    m_connectionString = text;
}

void TADOConnection::Open()
{
    if (Connected()) return;
    QString provider, source, user, password;
    // Pairs without "=" are skipped, names and values are trimmed, and a repeated name keeps its
    // last value.
    for (const QString& pair : m_connectionString.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq < 0) continue;
        const QString name = pair.left(eq).trimmed();
        const QString value = pair.mid(eq + 1).trimmed();
        if (name.compare(u"Provider", Qt::CaseInsensitive) == 0) provider = value;
        else if (name.compare(u"Data Source", Qt::CaseInsensitive) == 0) source = value;
        else if (name.compare(u"User ID", Qt::CaseInsensitive) == 0) user = value;
        else if (name.compare(u"Password", Qt::CaseInsensitive) == 0) password = value;
    }
    if (QSqlDatabase::drivers().contains(provider)) {
        m_database.SetDriverName(provider);
        m_database.SetDatabaseName(source);
    } else {
        m_database.SetDriverName(QStringLiteral("QODBC"));
        m_database.SetDatabaseName(m_connectionString);
    }
    m_database.SetUserName(user);
    m_database.SetPassword(password);
    m_database.Open();
}

void TADOQuery::SetConnection(TADOConnection* connection)
{
    m_connection = connection;
    // Opened before SetDatabase so the query receives an open database; nullptr detaches it.
    if (connection) connection->Open();
    SetDatabase(connection ? &connection->Database() : nullptr);
}

}  // namespace platform
