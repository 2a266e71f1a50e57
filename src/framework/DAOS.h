// Data-access objects: an entity maps one table row, its fields know their name, type, key flag,
// value and the value read from the database. The framework builds the entity's SQL statements,
// its XML form and its salted record hash; back-ends bind statement parameters by
// DAOParameterValue and run them.
//
// The entity and field classes are the using program's: it derives from TDAOEntity (filling the
// table name and the field and foreign-key lists in its constructor) and from TDAOField
// (value storage and text conversions). Both need a constructor without arguments and
// PLATFORM_CLASS, through which references and old values create them.
#pragma once

#include "platform/Classes.h"
#include "platform/DateUtils.h"
#include "platform/Variants.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace framework {

class TPluginModule;
class TCustomDAOListIterator;
class TDAOFieldListIterator;
class TDAOForeignKeyListIterator;

// Errors of the framework's own checks (statements that cannot be built, unreadable XML).
class EDAOException : public platform::Exception {
public:
    using Exception::Exception;
};

class TCustomDAO : public platform::TPersistent {
    PLATFORM_CLASS(TCustomDAO, platform::TPersistent)
};

// An owning list of objects.
class TCustomDAOList : public TCustomDAO {
    PLATFORM_CLASS(TCustomDAOList, TCustomDAO)
public:
    // Nothing when the list is empty or the index negative; an index past the end raises EListError.
    virtual platform::TObject* GetItem(int index) const;
    virtual int Add(std::unique_ptr<platform::TObject> object);
    // Frees the object; one that is not in the list raises EListError.
    virtual void Remove(platform::TObject* object);
    virtual void Clear();
    virtual int Count() const;
    virtual std::unique_ptr<TCustomDAOListIterator> CreateIterator();

private:
    platform::TObjectList<platform::TObject> m_items;
};

// The three data-type codes a parameter cannot take are abstract, blob and any code not listed.
enum TDAODataType : std::uint8_t {
    dtAbstract = 0,
    dtString = 1,
    dtInteger = 2,
    dtFloat = 3,
    dtBoolean = 4,
    dtDateTime = 5,
    dtBlob = 7,
    dtInt64 = 8,
};

constexpr std::uint8_t kDAOFieldPrimaryKey = 0x01;

// A field. The framework keeps its name, data type, flags and old value; the program's class
// stores the value and converts it.
class TDAOField : public TCustomDAO {
    PLATFORM_CLASS(TDAOField, TCustomDAO)
public:
    TDAOField() = default;
    TDAOField(std::string name, std::uint8_t dataType, std::uint8_t flags = 0);

    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The data-type byte; its low seven bits are the type code.
    std::uint8_t DataTypeByte() const { return m_dataType; }
    void SetDataTypeByte(std::uint8_t dataType) { m_dataType = dataType; }
    std::uint8_t Flags() const { return m_flags; }
    void SetFlags(std::uint8_t flags) { m_flags = flags; }
    bool IsPrimaryKey() const { return (m_flags & kDAOFieldPrimaryKey) != 0; }

    // The value read from the database, or nullptr.
    TDAOField* OldValue() const { return m_oldValue.get(); }
    void SetOldValue(std::unique_ptr<TDAOField> oldValue) { m_oldValue = std::move(oldValue); }
    std::unique_ptr<TDAOField> ReleaseOldValue() { return std::move(m_oldValue); }
    // A new field of this class, name, type and flags, assigned from this one.
    std::unique_ptr<TDAOField> CreateCopy() const;

    virtual bool AsBoolean() const = 0;
    virtual platform::TDateTime AsDateTime() const = 0;
    virtual double AsFloat() const = 0;
    virtual std::int32_t AsInteger() const = 0;
    virtual std::int64_t AsInt64() const = 0;
    virtual std::string AsString() const = 0;
    // The text that enters the record hash.
    virtual std::string HashText() const = 0;
    virtual void SetAsInt64(std::int64_t value) = 0;
    virtual bool IsNull() const = 0;
    // The value in the XML form, and back.
    virtual std::string AsText() const = 0;
    virtual void SetAsText(const std::string& text) = 0;
    virtual void Clear() = 0;
    // Takes the value from a source object (a dataset row of a back-end).
    virtual void TakeValue(platform::TObject* source) = 0;
    // The type code (low seven bits of the data-type byte).
    virtual std::uint8_t DataType() const { return m_dataType & 0x7F; }
    // Takes the value of a field of the same class.
    virtual void AssignField(const TDAOField& source) = 0;

private:
    std::string m_name;
    std::uint8_t m_dataType = dtAbstract;
    std::uint8_t m_flags = 0;
    std::unique_ptr<TDAOField> m_oldValue;
};

class TDAOFieldList : public TCustomDAOList {
    PLATFORM_CLASS(TDAOFieldList, TCustomDAOList)
public:
    // Only fields join the list.
    int Add(std::unique_ptr<platform::TObject> object) override;
    std::unique_ptr<TCustomDAOListIterator> CreateIterator() override;
    TDAOField* Fields(int index) const { return static_cast<TDAOField*>(GetItem(index)); }

    // When set, the back-end's completion hook computes the entity's record hash.
    bool ComputeHash() const { return m_computeHash; }
    void SetComputeHash(bool value) { m_computeHash = value; }

private:
    bool m_computeHash = false;
};

class TDAOEntity;

// A reference to another entity, which it creates (through the class) and owns.
class TDAOForeignKey : public TCustomDAO {
    PLATFORM_CLASS(TDAOForeignKey, TCustomDAO)
public:
    using TAfterCreate = std::function<void(TDAOForeignKey& key, TDAOEntity& entity)>;

    TDAOForeignKey() = default;
    TDAOForeignKey(std::string name, const platform::TObject::TClass* entityClass, TAfterCreate afterCreate = {});
    ~TDAOForeignKey() override;

    const std::string& Name() const { return m_name; }
    const platform::TObject::TClass* EntityClass() const { return m_entityClass; }
    bool Loaded() const { return m_loaded; }
    void SetLoaded(bool value) { m_loaded = value; }
    // The referenced entity, or nullptr before it was created.
    TDAOEntity* Entity() const { return m_entity.get(); }
    // A new referenced entity of the key's class (replacing the one held), after-creation run.
    TDAOEntity& CreateEntity();
    // The referenced entity, created on first demand.
    TDAOEntity& Reference();
    // A new entity of the key's class, after-creation run, not kept.
    std::unique_ptr<TDAOEntity> NewEntity();
    void SetEntity(std::unique_ptr<TDAOEntity> entity);

private:
    std::string m_name;
    const platform::TObject::TClass* m_entityClass = nullptr;
    TAfterCreate m_afterCreate;
    bool m_loaded = false;
    std::unique_ptr<TDAOEntity> m_entity;
};

class TDAOForeignKeyList : public TCustomDAOList {
    PLATFORM_CLASS(TDAOForeignKeyList, TCustomDAOList)
public:
    // Only foreign keys join the list.
    int Add(std::unique_ptr<platform::TObject> object) override;
    std::unique_ptr<TCustomDAOListIterator> CreateIterator() override;
    TDAOForeignKey* Keys(int index) const { return static_cast<TDAOForeignKey*>(GetItem(index)); }
};

// A cursor over a list, from before the first item; Accept is the filter of Next.
class TCustomDAOListIterator : public TCustomDAO {
    PLATFORM_CLASS(TCustomDAOListIterator, TCustomDAO)
public:
    // The entry text for an item (left empty: the item's class name).
    using TNameItem = std::function<void(void* userData, TCustomDAOListIterator& iterator,
                                         platform::TObject* item, QString& text)>;

    explicit TCustomDAOListIterator(TCustomDAOList& list);

    virtual bool Accept();
    // Moves to the next accepted item; false (the index unchanged) when there is none.
    virtual bool Next();
    // One step back, unfiltered; false at the first item or before it.
    virtual bool Prior();
    virtual bool First();
    virtual bool Last();
    virtual platform::TObject* Current() const;
    virtual void Reset();
    // One entry per accepted item, the item as its object; the position is kept.
    virtual void FillStrings(platform::TStrings& strings, const TNameItem& nameItem = {}, void* userData = nullptr);

    int Index() const { return m_index; }
    TCustomDAOList& List() const { return m_list; }

private:
    TCustomDAOList& m_list;
    int m_index = -1;
};

class TDAOFieldListIterator : public TCustomDAOListIterator {
    PLATFORM_CLASS(TDAOFieldListIterator, TCustomDAOListIterator)
public:
    using TCustomDAOListIterator::TCustomDAOListIterator;
    TDAOField* CurrentField() const { return static_cast<TDAOField*>(Current()); }
};

class TDAOForeignKeyListIterator : public TCustomDAOListIterator {
    PLATFORM_CLASS(TDAOForeignKeyListIterator, TCustomDAOListIterator)
public:
    using TCustomDAOListIterator::TCustomDAOListIterator;
    TDAOForeignKey* CurrentKey() const { return static_cast<TDAOForeignKey*>(Current()); }
};

// Root of the framework's plug-in classes (the storage back-ends).
class TCustomDAOPlugin : public platform::TPersistent {
    PLATFORM_CLASS(TCustomDAOPlugin, platform::TPersistent)
};

// An entity: one row of its table.
class TDAOEntity : public TCustomDAO {
    PLATFORM_CLASS(TDAOEntity, TCustomDAO)
public:
    TDAOEntity();
    ~TDAOEntity() override;

    const std::string& TableName() const { return m_tableName; }
    void SetTableName(const std::string& name) { m_tableName = name; }
    TDAOFieldList& FieldList() { return m_fields; }
    const TDAOFieldList& FieldList() const { return m_fields; }
    TDAOForeignKeyList& ForeignKeyList() { return m_foreignKeys; }
    const TDAOForeignKeyList& ForeignKeyList() const { return m_foreignKeys; }
    // The fields that identify the row for reading, split on "," when there is one, else on ";";
    // empty: the key fields.
    const std::string& Index() const { return m_index; }
    void SetIndex(const std::string& index) { m_index = index; }
    // The module that supplies the table's properties (not owned), or nullptr.
    TPluginModule* PluginModule() const { return m_pluginModule; }
    void SetPluginModule(TPluginModule* module) { m_pluginModule = module; }
    // 32 upper-case hexadecimal digits after ComputeRecordHash.
    const std::string& RecordHash() const { return m_recordHash; }

    // Fields inserted as NULL and never updated, split like the index.
    const std::string& Ignored() const { return m_ignored; }
    void SetIgnored(const std::string& text);
    const std::vector<std::string>& IgnoredList() const { return m_ignoredList; }
    bool IsIgnoredField(const std::string& name) const;

    // The first field of exactly that name, or nullptr.
    TDAOField* FieldByName(const std::string& name) const;
    TDAOField* AddField(std::unique_ptr<TDAOField> field);
    TDAOForeignKey* AddForeignKey(std::unique_ptr<TDAOForeignKey> key);

    // The template with its placeholders filled. A condition without key fields, or a field list
    // left empty, raises EDAOException.
    std::string BuildStatement(const std::string& statementTemplate) const;
    std::string DeleteStatement() const;
    std::string InsertStatement() const;
    std::string UpdateStatement() const;
    // The index's fields, when there is an index, identify the row instead of the key fields.
    std::string SelectStatement() const;

    // Each field takes its value from the source, then the salted MD5 of the fields' hash texts
    // (the field "MD5" left out) becomes the record hash.
    void ComputeRecordHash(platform::TObject* source);

    // The XML form (iso-8859-1). Both return 0, or 1 without a stream. Writing saves at the
    // stream's position and rewinds it; reading rewinds and loads all of it, and raises
    // EDAOException for bad XML, a field with neither value nor old value or a value the field
    // refuses, leaving the entity as it was. A null field with an old value keeps the old value.
    int WriteToStream(platform::TStream* stream) const;
    int ReadFromStream(platform::TStream* stream);
    // The XML form's bytes.
    std::string XMLText() const;

    // Generator names with the field each numbers (nullptr when no field has the pair's name),
    // or nullptr when the table has no generator property.
    std::unique_ptr<platform::TStringList> GeneratorFields() const;

private:
    std::string m_tableName;
    TDAOFieldList m_fields;
    TDAOForeignKeyList m_foreignKeys;
    std::string m_index;
    TPluginModule* m_pluginModule = nullptr;
    std::string m_recordHash;
    std::string m_ignored;
    std::vector<std::string> m_ignoredList;
};

// The value a statement parameter binds: the field of the parameter's name (its old value when it
// has one; "OLD_" + name picks the old value of that field, or its value when it has none), null
// for a null field, else the value by the field's type code. Raises platform::Exception for a
// missing field, an abstract field, a blob and an unknown type code.
platform::Variant DAOParameterValue(const TDAOEntity& entity, const std::string& parameterName);

// Splits a list of names on "," when the text holds one, else on ";"; blanks around names and
// empty names are dropped.
std::vector<std::string> SplitDAONames(const std::string& text);

}  // namespace framework
