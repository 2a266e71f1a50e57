// Communication plug-ins: the storage back-ends of the data-access objects. A back-end knows the
// class of connection object the program supplies (the caller owns it), turns an entity into a
// bound dataset or a statement into a query on that connection, and runs statements, transactions
// and their hooks. Every dataset and list it creates is handed to the caller.
#pragma once

#include "framework/DAOS.h"

#include <memory>
#include <string>

namespace platform {
class TDataSet;
}

namespace framework {

class TDAOCommPlugin : public TCustomDAOPlugin {
    PLATFORM_CLASS(TDAOCommPlugin, TCustomDAOPlugin)
public:
    virtual const platform::TObject::TClass* ConnectionClass() const = 0;
    // A new dataset for the entity, its statements set and parameters bound; unopened.
    virtual std::unique_ptr<platform::TDataSet> CreateEntityDataSet(platform::TObject* connection,
                                                                     const TDAOEntity& entity) = 0;
    virtual std::unique_ptr<platform::TDataSet> CreateQuery(platform::TObject* connection,
                                                             const std::string& statement) = 0;
    // The base returns 1 and sets the handled flag.
    virtual int SaveEntity(platform::TObject* connection, TDAOEntity& entity, bool& handled);
    virtual int LoadEntity(platform::TObject* connection, TDAOEntity& entity, bool& handled);
    virtual int RemoveEntity(platform::TObject* connection, TDAOEntity& entity, bool& handled);
    virtual void EntityCompleted(bool commit, platform::TObject* connection, platform::TObject* dataSource,
                                 TDAOEntity* entity) {}
    virtual void ReservedHook() {}
    virtual void OperationCompleted(bool commit, platform::TObject* connection, platform::TObject* dataSource) {}
    // The rows affected; the base returns -1.
    virtual int ExecSQL(bool commit, platform::TObject* connection, const std::string& statement);
    virtual void StartTransaction(platform::TObject* connection) {}
    virtual void CommitTransaction(platform::TObject* connection) {}
    virtual void RollbackTransaction(platform::TObject* connection) {}
    // A new, independent connection with the same settings and whatever it needs, connection first;
    // the base makes none.
    virtual std::unique_ptr<platform::TObjectList<platform::TObject>> CloneConnection(platform::TObject* connection)
    {
        return nullptr;
    }

protected:
    // The connection as the back-end's connection class; anything else raises EDAOException.
    template <class T>
    static T& CheckConnection(platform::TObject* connection)
    {
        if (!connection || !connection->InheritsFrom(T::StaticClass()))
            throw EDAOException("CONEXÃO INVÁLIDA: " + std::string(T::StaticClass()->Name()) + " ESPERADA");
        return static_cast<T&>(*connection);
    }
};

// Binds every parameter of the dataset from the entity's fields (DAOParameterValue).
void BindEntityParameters(platform::TDataSet& dataSet, const TDAOEntity& entity);

// Registers the communication plug-in classes by name (RegisterClass) and takes them out again.
void DAOSCommPluginsInitialization();
void DAOSCommPluginsFinalization();

}  // namespace framework
