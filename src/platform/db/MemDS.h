// The in-memory dataset: rows held by the program, for tests, client datasets and results that
// come from elsewhere. Cursors made with CloneCursor share the rows: what one writes, the others
// see after Refresh, and a row one of them deletes makes the others' bookmarks of it invalid.
#pragma once

#include "platform/db/DB.h"

#include <memory>

namespace platform {

class TMemTable;

class TMemDataSet : public TDataSet {
    PLATFORM_CLASS(TMemDataSet, TDataSet)
public:
    explicit TMemDataSet(TComponent* owner = nullptr);
    ~TMemDataSet() override;

    // Makes an empty table from FieldDefs (or, without them, from the persistent fields) and opens.
    void CreateDataSet();
    // Another cursor on the rows of `source` (which must have its table).
    void CloneCursor(const TMemDataSet& source);
    // Removes every row.
    void EmptyDataSet();

protected:
    std::unique_ptr<TRowStore> CreateRowStore() override;

private:
    std::shared_ptr<TMemTable> m_table;
};

// A client dataset is an in-memory dataset under the name data-access code expects.
class TClientDataSet : public TMemDataSet {
    PLATFORM_CLASS(TClientDataSet, TMemDataSet)
public:
    explicit TClientDataSet(TComponent* owner = nullptr) : TMemDataSet(owner) {}
};

}  // namespace platform
