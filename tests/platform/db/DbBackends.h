// The stores the dataset contract runs over: each makes the same tables and offers a way to change
// rows behind a dataset's back.
//   ITEMS(ID integer key, NAME varchar(40) required, QTY integer, CAT integer, PRICE double)
//     row i (1-based): ID i, NAME "Item %04d", QTY i % 10, CAT i % 3, PRICE i * 1.5
//   LINES(ID integer key, ITEM_ID integer, TEXT varchar(40)): item i has i % 3 + 1 lines
#pragma once

#include "platform/db/DB.h"

#include <QString>
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace dbtest {

class Backend {
public:
    virtual ~Backend() = default;
    // An open dataset on ITEMS with `rows` rows.
    virtual std::unique_ptr<platform::TDataSet> Items(int rows) = 0;
    // Deletes the ITEMS row with this ID without the dataset.
    virtual void DeleteBehind(int id) = 0;
    // An open dataset on LINES showing the lines of the master's current ITEMS record, or every line
    // (by ID) without a master; written through by the dataset as ITEMS is.
    virtual std::unique_ptr<platform::TDataSet> Lines(platform::TDataSource* master) = 0;
    virtual bool IsSql() const = 0;
    // Whether the dataset learns which columns are required (an SQLite query does not: its engine
    // refuses the null instead).
    virtual bool KnowsRequired() const { return true; }
};

// The SQL stores show ITEMS through a table dataset, or through a query that writes its rows with
// statements of its own, identifying them by their key or, without one, by their values.
enum class Kind { Memory, SQLite, Firebird, SQLiteQuery, SQLiteQueryWithoutKey, FirebirdQuery };
std::unique_ptr<Backend> MakeBackend(Kind kind);
std::string KindName(Kind kind);
// The name of a test of a suite run on every kind of store.
inline std::string KindParamName(const ::testing::TestParamInfo<Kind>& info) { return KindName(info.param); }

QString ItemName(int i);

}  // namespace dbtest
