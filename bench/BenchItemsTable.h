// The ITEMS table the dataset benchmarks read, in an SQLite file of a temporary folder:
// ITEMS(ID integer key, NAME varchar(40), QTY integer, CAT integer, PRICE double), row i (1-based):
// ID i, NAME "Item i", QTY quantity(i), CAT i % 3, PRICE i * 1.5.
#pragma once

#include "platform/db/SqlDB.h"

#include <QSqlQuery>
#include <QTemporaryDir>

struct BenchItemsTable {
    QTemporaryDir dir;
    platform::TDatabase db;

    BenchItemsTable(int rows, int (*quantity)(int))
    {
        db.SetDatabaseName(dir.filePath(QStringLiteral("bench.db")));
        db.Open();
        db.ExecSQL(QStringLiteral("CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) NOT NULL, "
                                  "QTY INTEGER, CAT INTEGER, PRICE DOUBLE PRECISION)"));
        db.StartTransaction();
        QSqlQuery q(db.Connection());
        q.prepare(QStringLiteral("INSERT INTO ITEMS VALUES (?, ?, ?, ?, ?)"));
        for (int i = 1; i <= rows; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("Item %1").arg(i));
            q.addBindValue(quantity(i));
            q.addBindValue(i % 3);
            q.addBindValue(i * 1.5);
            q.exec();
        }
        db.Commit();
    }
};
