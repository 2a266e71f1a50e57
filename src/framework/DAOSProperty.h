// Per-table properties of data-access entities, supplied by a plug-in module through its method
// "GetEntityPropertyList"; the generator property names the generator that numbers a key field.
#pragma once

#include "platform/Classes.h"

#include <memory>
#include <string>
#include <vector>

namespace framework {

class TPluginModule;

// One property of a table. The owning list creates it (then InitializeProperty runs) and calls
// FinalizeProperty before freeing it.
class TDAOProperty : public platform::TObject {
    PLATFORM_CLASS(TDAOProperty, platform::TObject)
public:
    explicit TDAOProperty(std::string name = {}) : m_name(std::move(name)) {}

    // The table's name.
    const std::string& Name() const { return m_name; }

    virtual void InitializeProperty() {}
    virtual void FinalizeProperty() {}

private:
    std::string m_name;
};

// Pairs "field name=generator name" of a table.
class TDAOPropertyGenerator : public TDAOProperty {
    PLATFORM_CLASS(TDAOPropertyGenerator, TDAOProperty)
public:
    using TDAOProperty::TDAOProperty;

    platform::TStringList& Pairs() { return m_pairs; }
    int Count() const { return m_pairs.Count(); }
    std::string FieldNameAt(int index) const;
    std::string GeneratorNameAt(int index) const;

private:
    platform::TStringList m_pairs;
};

// The property list a module returns; it owns its properties.
class TDAOPropertyList : public platform::TObject {
    PLATFORM_CLASS(TDAOPropertyList, platform::TObject)
public:
    TDAOPropertyList() = default;
    ~TDAOPropertyList() override;
    TDAOPropertyList(const TDAOPropertyList&) = delete;
    TDAOPropertyList& operator=(const TDAOPropertyList&) = delete;

    template <class T>
    T& Add(const std::string& tableName)
    {
        auto property = std::make_unique<T>(tableName);
        T& added = *property;
        property->InitializeProperty();
        m_properties.push_back(std::move(property));
        return added;
    }
    int Count() const { return static_cast<int>(m_properties.size()); }
    TDAOProperty* Items(int index) const { return m_properties.at(static_cast<size_t>(index)).get(); }

private:
    std::vector<std::unique_ptr<TDAOProperty>> m_properties;
};

// The list the module's "GetEntityPropertyList" returns (the module keeps it), or nullptr when no
// module is given. A result that is not a property list raises EDAOException.
TDAOPropertyList* GetEntityPropertyList(TPluginModule* module);
// The first property named exactly after the table whose class is cls or descends from it.
TDAOProperty* FindProperty(const TDAOPropertyList* list, const std::string& tableName,
                           const platform::TObject::TClass* cls);
TDAOPropertyGenerator* FindGenerator(TPluginModule* module, const std::string& tableName);

}  // namespace framework
