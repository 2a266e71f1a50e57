// The entity's XML form: root "dao" with the attributes "class", "index" and "ignored", the
// child "fields" (one "f<n>" per field that is not null or has an old value: "name", "value"
// unless the field is null, and, with an old value, "old") and the child "references" (one element per referenced entity, named after its key).
// The document is iso-8859-1; characters beyond it are written as character references.
#include "framework/DAOS.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace framework {

namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n";
// Deeper nesting than any entity graph needs; a document beyond it is refused, not recursed into.
constexpr int kMaxDepth = 64;

[[noreturn]] void Fail(const std::string& message) { throw EDAOException("XML da entidade: " + message); }

// The system's texts are UTF-8; one that is not would be changed silently on the way to XML.
QString FromText(const std::string& text, const std::string& what)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString result = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (decoder.hasError()) Fail("texto inválido em " + what + "!");
    return result;
}

QByteArray ToLatin1WithReferences(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (text[i].isSurrogate()) {
            Fail("caractere inválido!");
        }
        if (code <= 0xFF)
            bytes.append(static_cast<char>(code));
        else
            bytes.append("&#" + QByteArray::number(static_cast<uint>(code)) + ";");
    }
    return bytes;
}

bool IsXmlName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    return pattern.match(name).hasMatch();
}

void WriteEntity(QXmlStreamWriter& writer, const TDAOEntity& entity)
{
    writer.writeAttribute(QStringLiteral("class"), entity.ClassName());
    writer.writeAttribute(QStringLiteral("index"), FromText(entity.Index(), "index"));
    writer.writeAttribute(QStringLiteral("ignored"), FromText(entity.Ignored(), "ignored"));

    writer.writeStartElement(QStringLiteral("fields"));
    int written = 0;
    const TDAOFieldList& fields = entity.FieldList();
    for (int i = 0; i < fields.Count(); ++i) {
        const TDAOField* field = fields.Fields(i);
        // A cleared field keeps its old value: the row it came from is found by it.
        const bool hasOld = field->OldValue() && !field->OldValue()->IsNull();
        if (field->IsNull() && !hasOld) continue;
        writer.writeStartElement(QStringLiteral("f%1").arg(written++));
        writer.writeAttribute(QStringLiteral("name"), FromText(field->Name(), "nome de campo"));
        if (!field->IsNull())
            writer.writeAttribute(QStringLiteral("value"), FromText(field->AsText(), "campo " + field->Name()));
        // An empty old value is a value: without it the key's old binding would take the edited one.
        if (hasOld)
            writer.writeAttribute(QStringLiteral("old"), FromText(field->OldValue()->AsText(), "campo " + field->Name()));
        writer.writeEndElement();
    }
    writer.writeEndElement();

    writer.writeStartElement(QStringLiteral("references"));
    const TDAOForeignKeyList& keys = entity.ForeignKeyList();
    for (int i = 0; i < keys.Count(); ++i) {
        const TDAOForeignKey* key = keys.Keys(i);
        if (!key->Entity()) continue;
        const QString name = FromText(key->Name(), "nome de referência");
        if (!IsXmlName(name)) Fail("nome de referência \"" + key->Name() + "\" inválido!");
        writer.writeStartElement(name);
        WriteEntity(writer, *key->Entity());
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

QByteArray EntityDocument(const TDAOEntity& entity)
{
    QString body;
    QXmlStreamWriter writer(&body);
    writer.writeStartElement(QStringLiteral("dao"));
    WriteEntity(writer, entity);
    writer.writeEndElement();
    if (writer.hasError()) Fail("valor com caractere que o XML não representa!");
    return kDeclaration + ToLatin1WithReferences(body);
}

// ---- reading ----------------------------------------------------------------------------------

struct XmlNode {
    QString Name;
    QXmlStreamAttributes Attributes;
    QString Text;
    std::vector<XmlNode> Children;

    const XmlNode* Child(const QString& name) const
    {
        for (const XmlNode& child : Children)
            if (child.Name == name) return &child;
        return nullptr;
    }
};

XmlNode ParseDocument(const QByteArray& data)
{
    QXmlStreamReader reader(data);
    XmlNode root;
    std::vector<XmlNode*> open;
    bool haveRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD: Fail("DTD não é aceito!");
        case QXmlStreamReader::StartElement: {
            XmlNode* node = &root;
            if (!open.empty()) {
                if (static_cast<int>(open.size()) >= kMaxDepth) Fail("aninhamento profundo demais!");
                open.back()->Children.emplace_back();
                node = &open.back()->Children.back();
            } else {
                haveRoot = true;
            }
            node->Name = reader.name().toString();
            node->Attributes = reader.attributes();
            open.push_back(node);
            break;
        }
        case QXmlStreamReader::EndElement: open.pop_back(); break;
        case QXmlStreamReader::Characters:
            if (!open.empty()) open.back()->Text += reader.text();
            break;
        default: break;
        }
    }
    if (reader.hasError())
        Fail("XML inválido (linha " + std::to_string(reader.lineNumber()) + ", coluna " +
             std::to_string(reader.columnNumber()) + "): " + reader.errorString().toStdString());
    if (!haveRoot) Fail("documento vazio!");
    return root;
}

std::string Attribute(const XmlNode& node, const char* name)
{
    return node.Attributes.value(QLatin1String(name)).toString().toStdString();
}

struct StagedField {
    TDAOField* Target = nullptr;
    std::unique_ptr<TDAOField> Value;  // nullptr: the field stays clear
};

struct StagedEntity {
    std::string Index;
    std::string Ignored;
    std::vector<StagedField> Fields;
    std::vector<std::pair<TDAOForeignKey*, std::unique_ptr<TDAOEntity>>> References;
};

// text nullptr: the field is null.
std::unique_ptr<TDAOField> StageValue(const TDAOField& field, const std::string* text, const std::string* oldText)
{
    try {
        std::unique_ptr<TDAOField> value = field.CreateCopy();
        value->Clear();
        value->SetOldValue(nullptr);
        if (text) value->SetAsText(*text);
        if (oldText) {
            std::unique_ptr<TDAOField> old = value->CreateCopy();
            old->SetAsText(*oldText);
            value->SetOldValue(std::move(old));
        }
        return value;
    } catch (const EDAOException&) {
        throw;
    } catch (const std::exception& error) {
        Fail("valor inválido para o campo \"" + field.Name() + "\": " + error.what());
    }
}

// The child of "fields" that carries the field: by its "name" attribute, or an element named
// after the field that has no "name" attribute (its text is the value).
const XmlNode* FieldNode(const XmlNode* fields, const std::string& name)
{
    if (!fields) return nullptr;
    const QString wanted = QString::fromStdString(name);
    for (const XmlNode& child : fields->Children) {
        const bool named = child.Attributes.hasAttribute(QLatin1String("name"));
        if (named ? child.Attributes.value(QLatin1String("name")) == wanted : child.Name == wanted) return &child;
    }
    return nullptr;
}

// A field the entity lacks is left out: a server with one more column still loads.
void CheckKnownFields(const TDAOEntity& entity, const XmlNode* fields)
{
    if (!fields) return;
    for (const XmlNode& child : fields->Children) {
        const bool named = child.Attributes.hasAttribute(QLatin1String("name"));
        const std::string name = named ? Attribute(child, "name") : child.Name.toStdString();
        if (!entity.FieldByName(name)) continue;
        // Without a value the field is null, and then only its old value is worth sending.
        if (named && !child.Attributes.hasAttribute(QLatin1String("value")) &&
            !child.Attributes.hasAttribute(QLatin1String("old")))
            Fail("campo \"" + name + "\" sem valor!");
    }
}

void Commit(TDAOEntity& entity, StagedEntity staged);

// Everything read into new objects first, so that bad input leaves the entity untouched.
StagedEntity Stage(TDAOEntity& entity, const XmlNode& node)
{
    StagedEntity staged;
    staged.Index = Attribute(node, "index");
    staged.Ignored = Attribute(node, "ignored");
    const XmlNode* fields = node.Child(QStringLiteral("fields"));
    CheckKnownFields(entity, fields);
    TDAOFieldList& list = entity.FieldList();
    for (int i = 0; i < list.Count(); ++i) {
        TDAOField* field = list.Fields(i);
        StagedField stagedField{field, nullptr};
        if (const XmlNode* child = FieldNode(fields, field->Name())) {
            if (!child->Attributes.hasAttribute(QLatin1String("name"))) {
                const std::string text = child->Text.toStdString();
                stagedField.Value = StageValue(*field, &text, nullptr);
            } else {
                const bool hasValue = child->Attributes.hasAttribute(QLatin1String("value"));
                const bool hasOld = child->Attributes.hasAttribute(QLatin1String("old"));
                const std::string value = Attribute(*child, "value");
                const std::string old = Attribute(*child, "old");
                stagedField.Value = StageValue(*field, hasValue ? &value : nullptr, hasOld ? &old : nullptr);
            }
        }
        staged.Fields.push_back(std::move(stagedField));
    }
    if (const XmlNode* references = node.Child(QStringLiteral("references"))) {
        TDAOForeignKeyList& keys = entity.ForeignKeyList();
        for (int i = 0; i < keys.Count(); ++i) {
            TDAOForeignKey* key = keys.Keys(i);
            const XmlNode* child = references->Child(QString::fromStdString(key->Name()));
            if (!child) continue;
            std::unique_ptr<TDAOEntity> referenced = key->NewEntity();
            Commit(*referenced, Stage(*referenced, *child));
            staged.References.emplace_back(key, std::move(referenced));
        }
    }
    return staged;
}

void Commit(TDAOEntity& entity, StagedEntity staged)
{
    entity.SetIndex(staged.Index);
    entity.SetIgnored(staged.Ignored);
    for (StagedField& stagedField : staged.Fields) {
        TDAOField& field = *stagedField.Target;
        field.Clear();
        field.SetOldValue(nullptr);
        if (!stagedField.Value) continue;
        field.AssignField(*stagedField.Value);
        field.SetOldValue(stagedField.Value->ReleaseOldValue());
    }
    for (auto& [key, referenced] : staged.References) {
        key->SetLoaded(true);
        key->SetEntity(std::move(referenced));
    }
}

}  // namespace

std::string TDAOEntity::XMLText() const { return EntityDocument(*this).toStdString(); }

int TDAOEntity::WriteToStream(platform::TStream* stream) const
{
    if (!stream) return 1;
    const QByteArray document = EntityDocument(*this);
    stream->WriteBuffer(document.constData(), document.size());
    stream->SetPosition(0);
    return 0;
}

int TDAOEntity::ReadFromStream(platform::TStream* stream)
{
    if (!stream) return 1;
    stream->SetPosition(0);
    QByteArray data(static_cast<qsizetype>(stream->Size()), Qt::Uninitialized);
    stream->ReadBuffer(data.data(), data.size());
    const XmlNode root = ParseDocument(data);
    Commit(*this, Stage(*this, root));
    return 0;
}

}  // namespace framework
