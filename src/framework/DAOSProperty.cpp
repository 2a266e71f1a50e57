/*
 * Looks up the entity properties that plug-in modules publish through their GetEntityPropertyList
 * entry. FindGenerator chains the steps: it fetches and checks the module's list, then searches it
 * by table name and class.
 */
#include "framework/DAOSProperty.h"

#include "framework/DAOS.h"
#include "framework/PLUGIN.h"

namespace framework {

// Pairs are name=value entries: a pair such as CODE=GEN_ORDERS gives the field name CODE, and
// GeneratorNameAt gives the generator GEN_ORDERS.
std::string TDAOPropertyGenerator::FieldNameAt(int index) const { return m_pairs.Names(index).toStdString(); }

std::string TDAOPropertyGenerator::GeneratorNameAt(int index) const
{
    return m_pairs.ValueFromIndex(index).toStdString();
}

TDAOPropertyList::~TDAOPropertyList()
{
    // Properties are finalized from last to first, each one just before it is removed.
    while (!m_properties.empty()) {
        m_properties.back()->FinalizeProperty();
        m_properties.pop_back();
    }
}

TDAOPropertyList* GetEntityPropertyList(TPluginModule* module)
{
    if (!module) return nullptr;
    platform::TObject* result = InvokeForObject(*module, "GetEntityPropertyList", {});
    // A null result passes on as null; only an object that is not a property list raises.
    if (result && !result->InheritsFrom(TDAOPropertyList::StaticClass()))
        throw EDAOException("MAPE: \"GetEntityPropertyList\" do módulo \"" + module->Name() +
                            "\" não retornou uma lista de propriedades!");
    return static_cast<TDAOPropertyList*>(result);
}

TDAOProperty* FindProperty(const TDAOPropertyList* list, const std::string& tableName,
                           const platform::TObject::TClass* cls)
{
    if (!list) return nullptr;
    for (int i = 0; i < list->Count(); ++i) {
        TDAOProperty* property = list->Items(i);
        if (property->Name() == tableName && property->InheritsFrom(cls)) return property;
    }
    return nullptr;
}

TDAOPropertyGenerator* FindGenerator(TPluginModule* module, const std::string& tableName)
{
    return static_cast<TDAOPropertyGenerator*>(
        FindProperty(GetEntityPropertyList(module), tableName, TDAOPropertyGenerator::StaticClass()));
}

}  // namespace framework
