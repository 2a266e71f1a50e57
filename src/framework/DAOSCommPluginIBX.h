// The InterBase back-end: entities and statements on a TIBTransaction over Firebird.
#pragma once

#include "framework/DAOSCommPlugin.h"

namespace platform {
class TIBTransaction;
}

namespace framework {

class TDAOCommPluginIBX : public TDAOCommPlugin {
    PLATFORM_CLASS(TDAOCommPluginIBX, TDAOCommPlugin)
public:
    // A statement that meets a deadlock is tried again this many times.
    static constexpr int kDeadlockRetries = 10;
    static constexpr int kDeadlockWaitMs = 500;

    const platform::TObject::TClass* ConnectionClass() const override;
    // An InterBase dataset with the entity's select, modify, insert and delete statements; the
    // select statement's parameters are bound from the fields (the others are bound from the
    // dataset's rows when it writes them).
    std::unique_ptr<platform::TDataSet> CreateEntityDataSet(platform::TObject* connection,
                                                             const TDAOEntity& entity) override;
    std::unique_ptr<platform::TDataSet> CreateQuery(platform::TObject* connection,
                                                     const std::string& statement) override;
    // Then numbers each generator field that is an integer holding 0 from its generator.
    int SaveEntity(platform::TObject* connection, TDAOEntity& entity, bool& handled) override;
    // Both commit when asked and a transaction is running.
    void EntityCompleted(bool commit, platform::TObject* connection, platform::TObject* dataSource,
                         TDAOEntity* entity) override;
    void OperationCompleted(bool commit, platform::TObject* connection, platform::TObject* dataSource) override;
    // Runs the statement and commits when asked. A deadlock of a statement run outside a
    // transaction waits and retries, up to kDeadlockRetries times, then propagates; in a running
    // transaction it rolls the transaction back and propagates at once, as a retry would lose the
    // transaction's earlier work.
    int ExecSQL(bool commit, platform::TObject* connection, const std::string& statement) override;
    // Raises EDatabaseError when a transaction is already running (nothing is committed or lost).
    void StartTransaction(platform::TObject* connection) override;
    void CommitTransaction(platform::TObject* connection) override;
    void RollbackTransaction(platform::TObject* connection) override;
    // A new transaction (first) and database (second) with the same settings, not connected.
    std::unique_ptr<platform::TObjectList<platform::TObject>> CloneConnection(platform::TObject* connection) override;

protected:
    // One attempt: the rows affected.
    virtual int ExecuteOnce(platform::TIBTransaction& transaction, const std::string& statement);
    virtual void DeadlockWait(int milliseconds);
};

}  // namespace framework
