// A small entity model of the tests' own: a field class keeping its value as text, a city and a
// person that refers to its city.
#pragma once

#include "framework/DAOS.h"
#include "framework/DAOSProperty.h"
#include "framework/PLUGIN.h"

#include <map>
#include <optional>
#include <string>

namespace daostest {

// A source row, as a back-end's dataset gives the field values.
class TTestRow : public platform::TObject {
    PLATFORM_CLASS(TTestRow, platform::TObject)
public:
    // Values keyed by field name; a nullopt value is a null column.
    std::map<std::string, std::optional<std::string>> Values;
};

// Keeps the value as its text; setting a text checks it against the type code.
class TTestField : public framework::TDAOField {
    PLATFORM_CLASS(TTestField, framework::TDAOField)
public:
    TTestField() = default;
    TTestField(std::string name, std::uint8_t dataType, std::uint8_t flags = 0)
        : TDAOField(std::move(name), dataType, flags)
    {
    }

    // Null only when the optional is empty; an empty string is a value.
    std::optional<std::string> Text;

    // Only the text 1 reads as true, and null or any other text reads as false.
    bool AsBoolean() const override { return Text == "1"; }
    // Null reads as 0 in the numeric getters; std::stod throws on text with no leading number.
    platform::TDateTime AsDateTime() const override { return std::stod(Text.value_or("0")); }
    double AsFloat() const override { return std::stod(Text.value_or("0")); }
    std::int32_t AsInteger() const override { return platform::StrToInt(Text.value_or("0")); }
    std::int64_t AsInt64() const override { return platform::StrToInt64(Text.value_or("0")); }
    std::string AsString() const override { return Text.value_or(""); }
    std::string HashText() const override { return Text.value_or(""); }
    void SetAsInt64(std::int64_t value) override { Text = std::to_string(value); }
    bool IsNull() const override { return !Text; }
    std::string AsText() const override { return Text.value_or(""); }
    // The parse results are discarded: the calls only check the text against the type, and if one
    // throws, Text keeps its previous value. For example, "2" for dtBoolean raises EConvertError,
    // and strings and other codes take any text.
    void SetAsText(const std::string& text) override
    {
        switch (DataType()) {
        case framework::dtInteger:
        case framework::dtInt64: platform::StrToInt64(text); break;
        case framework::dtFloat:
        case framework::dtDateTime: platform::StrToFloat(text); break;
        case framework::dtBoolean:
            if (text != "0" && text != "1") throw platform::EConvertError("'" + text + "' is not a boolean");
            break;
        default: break;
        }
        Text = text;
    }
    void Clear() override { Text.reset(); }
    void TakeValue(platform::TObject* source) override
    {
        // The source must be a TTestRow. A name absent from the row makes the field null, so every
        // field is overwritten by a load.
        auto* row = static_cast<TTestRow*>(source);
        auto it = row->Values.find(Name());
        Text = it == row->Values.end() ? std::nullopt : it->second;
    }
    // Copies the text with its nullness; the source must be a TTestField.
    void AssignField(const TDAOField& source) override { Text = static_cast<const TTestField&>(source).Text; }
};

// An entity whose fields the test adds.
class TTestEntity : public framework::TDAOEntity {
    PLATFORM_CLASS(TTestEntity, framework::TDAOEntity)
public:
    // Plain test entities use table T, which the statement tests expect.
    TTestEntity() { SetTableName("T"); }
    TTestField& Add(const std::string& name, std::uint8_t dataType = framework::dtString, std::uint8_t flags = 0)
    {
        // AddField takes ownership of the field; the returned reference is to the field the entity
        // now holds.
        return static_cast<TTestField&>(*AddField(std::make_unique<TTestField>(name, dataType, flags)));
    }
    // The name must belong to one of the entity's fields, since FieldByName's result is
    // dereferenced without a check.
    TTestField& F(const std::string& name) const { return static_cast<TTestField&>(*FieldByName(name)); }
};

class TTestCity : public TTestEntity {
    PLATFORM_CLASS(TTestCity, TTestEntity)
public:
    TTestCity()
    {
        SetTableName("CIDADE");
        Add("ID", framework::dtInteger, framework::kDAOFieldPrimaryKey);
        Add("NOME");
    }
};

class TTestPerson : public TTestEntity {
    PLATFORM_CLASS(TTestPerson, TTestEntity)
public:
    TTestPerson()
    {
        SetTableName("PESSOA");
        Add("ID", framework::dtInteger, framework::kDAOFieldPrimaryKey);
        Add("NOME");
        Add("NASCIMENTO", framework::dtDateTime);
        Add("ATIVO", framework::dtBoolean);
        Add("SALDO", framework::dtFloat);
        Add("CODIGO", framework::dtInt64);
        Add("MD5");
        // A single foreign key named CIDADE with entity class TTestCity. CitiesCreated counts the
        // callback's calls, which the XML tests check after reading references.
        AddForeignKey(std::make_unique<framework::TDAOForeignKey>(
            "CIDADE", TTestCity::StaticClass(),
            [this](framework::TDAOForeignKey&, framework::TDAOEntity&) { ++CitiesCreated; }));
    }
    // Null until the key's entity exists.
    TTestCity* City() const { return static_cast<TTestCity*>(ForeignKeyList().Keys(0)->Entity()); }

    int CitiesCreated = 0;
};

// A class module that supplies the table properties.
class TTestPropertyModule : public framework::TPluginModule {
    Q_OBJECT
    PLATFORM_CLASS(TTestPropertyModule, framework::TPluginModule)
public:
    using framework::TPluginModule::TPluginModule;

    framework::TDAOPropertyList Properties;
    // Defaults to the property list; a test can point it at another object to make the module's
    // answer wrong.
    platform::TObject* Answer = &Properties;

    // Q_INVOKABLE so the plugin framework can call it through Qt's meta-object system; it hands
    // Answer back as the context's result object.
    Q_INVOKABLE void GetEntityPropertyList(framework::TPluginMethodContext* context)
    {
        context->Result().Object = Answer;
    }
};

}  // namespace daostest
