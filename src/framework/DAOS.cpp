/*
 * Implements owning lists that accept only their own element class, filtering cursors over them,
 * fields copied through their runtime class, foreign keys that create their referenced entity on
 * demand, and the entity's SQL text, record hash and generator lookup. Statements come from
 * templates whose %NAME% placeholders BuildStatement fills from the field list, writing :name and
 * :OLD_name parameters that DAOParameterValue later resolves to field values. Objects are created
 * through the platform's virtual constructors, so the program's subclasses of TDAOField and
 * TDAOEntity keep their class when copied or referenced.
 */
#include "framework/DAOS.h"

#include "framework/DAOSProperty.h"
#include "platform/AnsiText.h"
#include "platform/Hashes.h"

namespace framework {

namespace {

// Stored in the program so that a record hash cannot be forged from the field texts alone.
constexpr const char* kRecordHashSalt = "vorkatla";
// The field of this name takes its value like any other but is left out of the record hash; the
// comparison is exact and case-sensitive.
constexpr const char* kHashExcludedField = "MD5";

// A new object of the class through its virtual constructor; the class must be a T.
template <class T>
std::unique_ptr<T> CreateOfClass(const platform::TObject::TClass* cls)
{
    // The message allows for a null class; the static_cast below is valid only because this check
    // passed.
    if (!platform::ClassAs<T>(cls))
        throw EDAOException(std::string("Classe ") + (cls ? cls->Name() : "(nenhuma)") + " não é " +
                            T::StaticClass()->Name() + "!");
    return std::unique_ptr<T>(static_cast<T*>(cls->Create().release()));
}

void RequireClass(const platform::TObject& object, const platform::TObject::TClass* cls)
{
    if (!object.InheritsFrom(cls))
        throw platform::EListError(std::string("Objeto ") + object.ClassType()->Name() + " não é " + cls->Name() + "!");
}

}  // namespace

// ---- lists ----------------------------------------------------------------------------------

platform::TObject* TCustomDAOList::GetItem(int index) const
{
    // An empty list or a negative index gives nullptr, so a cursor at -1, before the first item,
    // reads nothing instead of raising.
    if (m_items.Count() == 0 || index < 0) return nullptr;
    return m_items.Items(index);
}

// The list appends, so the new item's index is the last one.
int TCustomDAOList::Add(std::unique_ptr<platform::TObject> object)
{
    m_items.Add(std::move(object));
    return m_items.Count() - 1;
}

void TCustomDAOList::Remove(platform::TObject* object) { m_items.Delete(m_items.IndexOf(object)); }

void TCustomDAOList::Clear() { m_items.Clear(); }

int TCustomDAOList::Count() const { return m_items.Count(); }

std::unique_ptr<TCustomDAOListIterator> TCustomDAOList::CreateIterator()
{
    return std::make_unique<TCustomDAOListIterator>(*this);
}

// The class check runs before the base Add, so a rejected object never joins the list and the list
// stays as it was.
int TDAOFieldList::Add(std::unique_ptr<platform::TObject> object)
{
    RequireClass(*object, TDAOField::StaticClass());
    return TCustomDAOList::Add(std::move(object));
}

std::unique_ptr<TCustomDAOListIterator> TDAOFieldList::CreateIterator()
{
    return std::make_unique<TDAOFieldListIterator>(*this);
}

int TDAOForeignKeyList::Add(std::unique_ptr<platform::TObject> object)
{
    RequireClass(*object, TDAOForeignKey::StaticClass());
    return TCustomDAOList::Add(std::move(object));
}

std::unique_ptr<TCustomDAOListIterator> TDAOForeignKeyList::CreateIterator()
{
    return std::make_unique<TDAOForeignKeyListIterator>(*this);
}

// ---- iterators ------------------------------------------------------------------------------

TCustomDAOListIterator::TCustomDAOListIterator(TCustomDAOList& list) : m_list(list) { Reset(); }

bool TCustomDAOListIterator::Accept() { return true; }

// Scans forward past items that Accept rejects. When no later item is accepted, the index goes
// back to where it started, so the cursor stays on the last accepted item. With 3 items and the
// index at 2, the loop never runs and Next returns false at 2.
bool TCustomDAOListIterator::Next()
{
    const int start = m_index;
    while (m_index + 1 < m_list.Count()) {
        ++m_index;
        if (Accept()) return true;
    }
    m_index = start;
    return false;
}

bool TCustomDAOListIterator::Prior()
{
    if (m_index <= 0) return false;
    --m_index;
    return true;
}

// Reset first so that Next starts scanning at index 0. The result is false for an empty list or
// when Accept rejects every item.
bool TCustomDAOListIterator::First()
{
    Reset();
    return Next();
}

bool TCustomDAOListIterator::Last()
{
    m_index = m_list.Count() - 1;
    return m_list.Count() > 0;
}

platform::TObject* TCustomDAOListIterator::Current() const { return m_list.GetItem(m_index); }

void TCustomDAOListIterator::Reset() { m_index = -1; }

// Walks with Next, so only accepted items become entries. The caller's position is saved before
// Reset and restored at the end.
void TCustomDAOListIterator::FillStrings(platform::TStrings& strings, const TNameItem& nameItem, void* userData)
{
    const int kept = m_index;
    strings.Clear();
    Reset();
    while (Next()) {
        platform::TObject* item = Current();
        QString text;
        if (nameItem) nameItem(userData, *this, item, text);
        // A callback that leaves the text empty, or no callback at all, yields the item's class
        // name.
        if (text.isEmpty()) text = item->ClassName();
        strings.AddObject(text, item);
    }
    m_index = kept;
}

// ---- fields and foreign keys ----------------------------------------------------------------

TDAOField::TDAOField(std::string name, std::uint8_t dataType, std::uint8_t flags)
    : m_name(std::move(name)), m_dataType(dataType), m_flags(flags)
{
}

// The copy is created through the source's runtime class, so a program subclass gets its own value
// storage. Name, type byte and flags are set before AssignField takes the value.
std::unique_ptr<TDAOField> TDAOField::CreateCopy() const
{
    std::unique_ptr<TDAOField> copy = CreateOfClass<TDAOField>(ClassType());
    copy->SetName(m_name);
    copy->SetDataTypeByte(m_dataType);
    copy->SetFlags(m_flags);
    copy->AssignField(*this);
    return copy;
}

TDAOForeignKey::TDAOForeignKey(std::string name, const platform::TObject::TClass* entityClass, TAfterCreate afterCreate)
    : m_name(std::move(name)), m_entityClass(entityClass), m_afterCreate(std::move(afterCreate))
{
}

TDAOForeignKey::~TDAOForeignKey() = default;

// The after-creation hook runs before the entity is handed back, both for entities the key keeps
// (CreateEntity) and for ones it does not.
std::unique_ptr<TDAOEntity> TDAOForeignKey::NewEntity()
{
    std::unique_ptr<TDAOEntity> entity = CreateOfClass<TDAOEntity>(m_entityClass);
    if (m_afterCreate) m_afterCreate(*this, *entity);
    return entity;
}

TDAOEntity& TDAOForeignKey::CreateEntity()
{
    // Assigning frees any entity held before, so references to it taken earlier no longer hold.
    m_entity = NewEntity();
    return *m_entity;
}

void TDAOForeignKey::SetEntity(std::unique_ptr<TDAOEntity> entity) { m_entity = std::move(entity); }

// Creates only on first demand; later calls return the same entity until CreateEntity or SetEntity
// replaces it.
TDAOEntity& TDAOForeignKey::Reference() { return m_entity ? *m_entity : CreateEntity(); }

// ---- entity ---------------------------------------------------------------------------------

TDAOEntity::TDAOEntity() = default;

TDAOEntity::~TDAOEntity() = default;

// The separator is chosen once for the whole text: any comma makes it the only separator, so "A;
// B,C" gives "A; B" and "C", while "A;;B " gives A and B. The <= bound visits the piece after a
// trailing separator; an empty text gives no names.
std::vector<std::string> SplitDAONames(const std::string& text)
{
    const char separator = text.find(',') != std::string::npos ? ',' : ';';
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        std::string name = platform::Trim(text.substr(start, end - start));
        if (!name.empty()) names.push_back(std::move(name));
        start = end + 1;
    }
    return names;
}

void TDAOEntity::SetIgnored(const std::string& text)
{
    m_ignored = text;
    // An empty text empties the list too, so that what is written is what is ignored.
    m_ignoredList = SplitDAONames(text);
}

// Compared in upper case, so ignoring "name" also ignores "NAME"; FieldByName, by contrast,
// matches only the exact name.
bool TDAOEntity::IsIgnoredField(const std::string& name) const
{
    const std::string wanted = platform::UpperCase(name);
    for (const std::string& ignored : m_ignoredList)
        if (platform::UpperCase(ignored) == wanted) return true;
    return false;
}

TDAOField* TDAOEntity::FieldByName(const std::string& name) const
{
    for (int i = 0; i < m_fields.Count(); ++i)
        if (m_fields.Fields(i)->Name() == name) return m_fields.Fields(i);
    return nullptr;
}

// The pointer is taken before the move, which leaves field empty; the list owns the field from
// then on.
TDAOField* TDAOEntity::AddField(std::unique_ptr<TDAOField> field)
{
    TDAOField* added = field.get();
    m_fields.Add(std::move(field));
    return added;
}

TDAOForeignKey* TDAOEntity::AddForeignKey(std::unique_ptr<TDAOForeignKey> key)
{
    TDAOForeignKey* added = key.get();
    m_foreignKeys.Add(std::move(key));
    return added;
}

// ---- statements -----------------------------------------------------------------------------

namespace {

constexpr const char* kDeleteTemplate = "delete from %TABLENAME% where %OLDPRIMARYKEYS%";
constexpr const char* kInsertTemplate = "insert into %TABLENAME% (%SELECTFIELDS%) values (%INSERTFIELDS%)";
constexpr const char* kSelectTemplate = "select * from %TABLENAME% where %PRIMARYKEYS%";
constexpr const char* kUpdateTemplate = "update %TABLENAME% set %UPDATEFIELDS% where %OLDPRIMARYKEYS%";

// Joins the parts with the separator.
std::string Join(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}

// Fills a placeholder the template holds; an empty filling would leave a broken statement.
std::string Fill(const std::string& text, const std::string& placeholder, const std::vector<std::string>& parts,
                 const std::string& separator, const std::string& emptyError)
{
    // A template without the placeholder passes unchanged, so the emptiness check applies only to
    // lists the template uses: a delete never needs update fields.
    if (text.find(placeholder) == std::string::npos) return text;
    if (parts.empty()) throw EDAOException(emptyError);
    return platform::StringReplaceAll(text, placeholder, Join(parts, separator));
}

}  // namespace

std::string TDAOEntity::BuildStatement(const std::string& statementTemplate) const
{
    // For fields ID (key) and NAME (ignored): select fields "ID, NAME", insert values ":ID, NULL",
    // update "ID=:ID", keys "ID=:ID", old keys "ID=:OLD_ID". Ignored fields are still selected and
    // listed for insert, as NULL.
    std::vector<std::string> selectFields, insertFields, updateFields, keys, oldKeys;
    for (int i = 0; i < m_fields.Count(); ++i) {
        const std::string& name = m_fields.Fields(i)->Name();
        const bool ignored = IsIgnoredField(name);
        selectFields.push_back(name);
        insertFields.push_back(ignored ? "NULL" : ":" + name);
        if (!ignored) updateFields.push_back(name + "=:" + name);
        if (m_fields.Fields(i)->IsPrimaryKey()) {
            keys.push_back(name + "=:" + name);
            oldKeys.push_back(name + "=:OLD_" + name);
        }
    }
    const std::string noFields = "TABELA " + m_tableName + ": NENHUM CAMPO PARA A INSTRUÇÃO!";
    const std::string noUpdate = "TABELA " + m_tableName + ": NENHUM CAMPO PARA ATUALIZAR!";
    const std::string noKeys = "TABELA " + m_tableName + ": NENHUM CAMPO CHAVE IDENTIFICA O REGISTRO!";
    std::string text = statementTemplate;
    text = Fill(text, "%SELECTFIELDS%", selectFields, ", ", noFields);
    text = Fill(text, "%INSERTFIELDS%", insertFields, ", ", noFields);
    text = Fill(text, "%UPDATEFIELDS%", updateFields, ", ", noUpdate);
    text = Fill(text, "%PRIMARYKEYS%", keys, " and ", noKeys);
    text = Fill(text, "%OLDPRIMARYKEYS%", oldKeys, " and ", noKeys);
    return platform::StringReplaceAll(text, "%TABLENAME%", m_tableName);
}

std::string TDAOEntity::DeleteStatement() const { return BuildStatement(kDeleteTemplate); }

std::string TDAOEntity::InsertStatement() const { return BuildStatement(kInsertTemplate); }

std::string TDAOEntity::UpdateStatement() const { return BuildStatement(kUpdateTemplate); }

std::string TDAOEntity::SelectStatement() const
{
    std::vector<std::string> conditions;
    // Index conditions go into the template before BuildStatement runs, which then finds no
    // %PRIMARYKEYS% and skips the key-field check. The index "CODE;BRANCH" gives "CODE=:CODE and
    // BRANCH=:BRANCH".
    for (const std::string& name : SplitDAONames(m_index)) conditions.push_back(name + "=:" + name);
    if (conditions.empty()) return BuildStatement(kSelectTemplate);
    return BuildStatement(platform::StringReplaceAll(kSelectTemplate, "%PRIMARYKEYS%", Join(conditions, " and ")));
}

// ---- record hash ----------------------------------------------------------------------------

void TDAOEntity::ComputeRecordHash(platform::TObject* source)
{
    std::string text;
    // Every field, the excluded one included, takes its value from the source. Hash texts are
    // joined in field-list order without separators, and only the whole text is trimmed.
    for (int i = 0; i < m_fields.Count(); ++i) {
        TDAOField* field = m_fields.Fields(i);
        field->TakeValue(source);
        if (field->Name() != kHashExcludedField) text += field->HashText();
    }
    // The salt is prepended after trimming, and the text is converted to ANSI bytes before
    // hashing.
    m_recordHash = platform::Md5Hex(platform::ToAnsi(kRecordHashSalt + platform::Trim(text)));
}

// ---- generators -----------------------------------------------------------------------------

std::unique_ptr<platform::TStringList> TDAOEntity::GeneratorFields() const
{
    // A table without a generator property gives nullptr rather than an empty list; otherwise
    // entries follow the generator's order.
    TDAOPropertyGenerator* generator = FindGenerator(m_pluginModule, m_tableName);
    if (!generator) return nullptr;
    auto fields = std::make_unique<platform::TStringList>();
    for (int i = 0; i < generator->Count(); ++i)
        fields->AddObject(QString::fromStdString(generator->GeneratorNameAt(i)),
                          FieldByName(generator->FieldNameAt(i)));
    return fields;
}

// ---- parameters -----------------------------------------------------------------------------

platform::Variant DAOParameterValue(const TDAOEntity& entity, const std::string& parameterName)
{
    using platform::Variant;
    // An exact field name is tried first, so a field literally named "OLD_ID" is used as it
    // stands.
    const TDAOField* field = entity.FieldByName(parameterName);
    const TDAOField* valueField = field && field->OldValue() ? field->OldValue() : field;
    static const std::string kOldPrefix = "OLD_";
    // Only when no field has the parameter's name does the prefix apply: "OLD_ID" looks up ID and
    // binds its old value, or its current value when it has none.
    if (!field && parameterName.rfind(kOldPrefix, 0) == 0) {
        field = entity.FieldByName(parameterName.substr(kOldPrefix.size()));
        valueField = field && field->OldValue() ? field->OldValue() : field;
    }
    if (!field) throw platform::Exception("CAMPO " + parameterName + " NÃO ENCONTRADO!");
    // Nullness is read from the value chosen, old or current, while the type code always comes
    // from the field itself.
    if (valueField->IsNull()) return Variant::Null();
    switch (field->DataType()) {
    case dtAbstract: throw platform::Exception("CAMPOS ABSTRATOS NAO DEVEM SER UTILIZADOS!");
    case dtString: return Variant(QString::fromStdString(valueField->AsString()));
    case dtInteger: return Variant(valueField->AsInteger());
    case dtFloat: return Variant(valueField->AsFloat());
    case dtBoolean: return Variant(valueField->AsBoolean());
    case dtDateTime: return Variant::FromDateTime(valueField->AsDateTime());
    case dtBlob: throw platform::Exception("ATENÇÃO CAMPOS BLOB NÃO SÃO SUPORTADOS COMO PRIMARY KEYS!");
    case dtInt64: return Variant(static_cast<long long>(valueField->AsInt64()));
    default:
        throw platform::Exception("CAMPO " + field->Name() + ": TIPO " + std::to_string(field->DataType()) +
                                  " NÃO SUPORTADO!");
    }
}

}  // namespace framework
