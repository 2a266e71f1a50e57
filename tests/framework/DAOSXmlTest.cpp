/*
 * Checks that an entity writes itself to XML and reads itself back. The fixture builds an edited
 * person with old values, an index, an ignored field and a created city. The tests compare the
 * written text, a copy read from it, and the statements and parameters taken from that copy. The
 * bad-input suite feeds broken or refused documents to ReadFromStream and expects an EDAOException
 * with a fixed prefix, with the entity writing the same XML as before.
 */
#include "framework/DAOS.h"

#include "DAOSTestEntities.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace framework;
using namespace daostest;
using platform::TMemoryStream;
using platform::Variant;

namespace {

void SetOld(TTestField& field, std::optional<std::string> old)
{
    auto copy = field.CreateCopy();
    // The old value is a field copy with its own text, owned by the field after SetOldValue.
    static_cast<TTestField&>(*copy).Text = std::move(old);
    field.SetOldValue(std::move(copy));
}

// Null when the field has no old value.
const TTestField* Old(const TTestField& field) { return static_cast<const TTestField*>(field.OldValue()); }

// A person as read from the database and then edited, with its city.
class XmlFixture : public ::testing::Test {
protected:
    XmlFixture()
    {
        // SALDO is ignored, so it is left out of the written XML and comes back null.
        person.SetIndex("ID;NOME");
        person.SetIgnored("SALDO");
        person.F("ID").Text = "7";
        SetOld(person.F("ID"), "6");
        // Mixes a Latin-1 letter, a character outside Latin-1, markup-special characters and
        // control whitespace to exercise escaping both ways.
        person.F("NOME").Text = "São Paulo ☺ <\"&'>\n\ttab";
        // An empty old value, not a missing one, so the copy must still bind OLD_NOME to empty
        // text.
        SetOld(person.F("NOME"), "");
        person.F("ATIVO").Text = "1";
        person.F("MD5").Text = "";  // an empty value is not null
        // Creating the key's entity makes the city part of the person, written under references.
        TTestCity& city = static_cast<TTestCity&>(person.ForeignKeyList().Keys(0)->CreateEntity());
        city.F("ID").Text = "11";
        city.F("NOME").Text = "Ilhéus";
    }

    // Reads the bytes into `target` through a stream.
    static void Read(TDAOEntity& target, const std::string& bytes)
    {
        TMemoryStream stream(QByteArray::fromStdString(bytes));
        target.ReadFromStream(&stream);
    }

    TTestPerson person;
};

TEST_F(XmlFixture, DocumentIsLatin1WithCharacterReferences)
{
    const std::string xml = person.XMLText();
    // The declaration must open the document, so ã is written as its single Latin-1 byte while ☺
    // becomes the character reference &#9786;.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>", 0), 0u);
    EXPECT_NE(xml.find("S\xE3o Paulo &#9786;"), std::string::npos);
    EXPECT_NE(xml.find("<dao class=\"TTestPerson\" index=\"ID;NOME\" ignored=\"SALDO\">"), std::string::npos);
    // Written fields are numbered in order among those written: ID f0, NOME f1, ATIVO f2, MD5 f3.
    // Null fields with no old value, such as NASCIMENTO, are skipped, while empty text still
    // writes value="".
    EXPECT_NE(xml.find("<f0 name=\"ID\" value=\"7\" old=\"6\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<f3 name=\"MD5\" value=\"\"/>"), std::string::npos);
    EXPECT_EQ(xml.find("NASCIMENTO"), std::string::npos);
    EXPECT_NE(xml.find("<references><CIDADE class=\"TTestCity\""), std::string::npos);
}

TEST_F(XmlFixture, RoundTripRestoresValuesNullsOldValuesAndReferences)
{
    TMemoryStream stream;
    // Returns 0 on success and leaves the stream at position 0, so the copy reads it without
    // seeking.
    ASSERT_EQ(person.WriteToStream(&stream), 0);
    EXPECT_EQ(stream.Position(), 0);

    TTestPerson copy;
    copy.F("NASCIMENTO").Text = "1";  // absent from the form: null after reading
    ASSERT_EQ(copy.ReadFromStream(&stream), 0);

    EXPECT_EQ(copy.Index(), "ID;NOME");
    EXPECT_TRUE(copy.IsIgnoredField("SALDO"));
    EXPECT_EQ(copy.F("NOME").Text, person.F("NOME").Text);
    EXPECT_EQ(copy.F("MD5").Text, "");
    EXPECT_FALSE(copy.F("NASCIMENTO").Text);
    EXPECT_FALSE(copy.F("SALDO").Text);
    ASSERT_TRUE(Old(copy.F("ID")));
    EXPECT_EQ(Old(copy.F("ID"))->Text, "6");
    // ATIVO had no old value, and reading makes none.
    EXPECT_EQ(Old(copy.F("ATIVO")), nullptr);
    ASSERT_TRUE(copy.City());
    EXPECT_TRUE(copy.ForeignKeyList().Keys(0)->Loaded());
    // The reference comes back as one newly created city.
    EXPECT_EQ(copy.CitiesCreated, 1);
    EXPECT_EQ(copy.City()->F("NOME").Text, "Ilhéus");
    // Writing the copy gives the same text, so nothing the writer puts out is lost by reading.
    EXPECT_EQ(copy.XMLText(), person.XMLText());
}

TEST_F(XmlFixture, KeysBindTheValuesThatWereRead)
{
    TTestPerson copy;
    Read(copy, person.XMLText());
    // OLD_ID binds the old value 6 that was read back, not the current 7.
    EXPECT_TRUE(DAOParameterValue(copy, "OLD_ID") == Variant(6));
    // Only ID is a key; the index ID;NOME affects select but not delete.
    EXPECT_EQ(copy.DeleteStatement(), "delete from PESSOA where ID=:OLD_ID");
    // The empty old value comes back, so the old binding does not take the edited text.
    const Variant oldName = DAOParameterValue(copy, "OLD_NOME");
    EXPECT_EQ(oldName.VarType(), platform::varString);
    EXPECT_EQ(oldName.ToString(), "");
}

// A key cleared after reading still finds its row by the old value on the other side.
TEST_F(XmlFixture, ClearedFieldKeepsItsOldValue)
{
    person.F("ID").Text.reset();
    const std::string xml = person.XMLText();
    // A null field that has an old value is still written, with old and no value attribute.
    EXPECT_NE(xml.find("<f0 name=\"ID\" old=\"6\"/>"), std::string::npos);
    TTestPerson copy;
    copy.F("ID").Text = "99";
    // Reading nulls the 99 and restores the old value, so the key still finds its row.
    Read(copy, xml);
    EXPECT_FALSE(copy.F("ID").Text);
    ASSERT_TRUE(Old(copy.F("ID")));
    EXPECT_EQ(Old(copy.F("ID"))->Text, "6");
    EXPECT_TRUE(DAOParameterValue(copy, "OLD_ID") == Variant(6));
    EXPECT_EQ(copy.XMLText(), xml);
}

TEST_F(XmlFixture, FieldNamedLikeAnElementTakesOnlyItsOwnValue)
{
    TTestEntity entity;
    entity.Add("X").Text = "x";
    entity.Add("Y").Text = "y";
    // Y is written as element f1, and the reader matches by the name attribute, so field f1 does
    // not take Y's value and ends null because it is absent.
    entity.Add("f1");  // null: written nowhere, while "f1" is the element of Y
    TTestEntity copy;
    copy.Add("X");
    copy.Add("Y");
    copy.Add("f1").Text = "stale";
    Read(copy, entity.XMLText());
    EXPECT_EQ(copy.F("Y").Text, "y");
    EXPECT_FALSE(copy.F("f1").Text);
}

TEST_F(XmlFixture, ElementNamedAfterTheFieldCarriesItsText)
{
    TTestCity city;
    // A field may also come as an element named after it, with the value as text content, mixed
    // with the f-element form in one document.
    Read(city, "<?xml version=\"1.0\"?><dao><fields><NOME>Belém</NOME><f0 name=\"ID\" value=\"3\"/></fields></dao>");
    EXPECT_EQ(city.F("NOME").Text, "Belém");
    EXPECT_EQ(city.F("ID").Text, "3");
}

// A server with more columns than the entity: the fields it lacks are left out.
TEST_F(XmlFixture, FieldsTheEntityLacksAreIgnored)
{
    TTestCity city;
    // IDADE, X and CEP have no field in the city and are skipped without error, even X, which has
    // no value attribute.
    Read(city, "<dao><fields><f0 name=\"ID\" value=\"3\"/><f1 name=\"IDADE\" value=\"3\"/><f2 name=\"X\"/>"
               "<CEP>1</CEP><NOME>Belém</NOME></fields></dao>");
    EXPECT_EQ(city.F("ID").Text, "3");
    EXPECT_EQ(city.F("NOME").Text, "Belém");
}

TEST_F(XmlFixture, NoStreamReturnsOne)
{
    // A null stream gives 1 in both directions instead of throwing.
    EXPECT_EQ(person.WriteToStream(nullptr), 1);
    EXPECT_EQ(person.ReadFromStream(nullptr), 1);
}

TEST_F(XmlFixture, TextThatXmlCannotCarryIsRefusedOnWriting)
{
    // Each text is checked when written: the control character 0x01 cannot appear in XML 1.0, and
    // both texts throw EDAOException.
    person.F("NOME").Text = std::string("a\x01z");
    EXPECT_THROW(person.XMLText(), EDAOException);
    person.F("NOME").Text = std::string("\xE3");  // not UTF-8
    EXPECT_THROW(person.XMLText(), EDAOException);
}

// ---- bad input --------------------------------------------------------------------------------

std::string Nested(int depth)
{
    std::string open, close;
    // Builds the given number of references/CIDADE levels, 40 of which the reader rejects.
    for (int i = 0; i < depth; ++i) {
        open += "<references><CIDADE>";
        close = "</CIDADE></references>" + close;
    }
    return "<dao>" + open + close + "</dao>";
}

struct BadXmlCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const BadXmlCase& c, std::ostream* os) { *os << c.name; }

// Covers broken syntax, a second root element, an encoding the reader lacks and bytes that break
// the declared UTF-8. It also covers a known field without a value, current and old values that
// SetAsText rejects, a bad value inside a referenced entity, a DTD with an entity declaration, and
// excess nesting.
const BadXmlCase kBadXmlCases[] = {
    {"Empty", ""},
    {"Malformed", "<dao><fields><f0 name=\"ID\" value=\"1\"></fields></dao>"},
    {"Truncated", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><dao><fields><f0 name=\"ID\" va"},
    {"TrailingGarbage", "<dao/><dao/>"},
    {"UnsupportedEncoding", "<?xml version=\"1.0\" encoding=\"x-nenhuma\"?><dao/>"},
    {"NotUtf8AsDeclared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dao index=\"\xE3\"/>"},
    {"FieldWithoutValue", "<dao><fields><f0 name=\"NOME\"/></fields></dao>"},
    {"ValueTheFieldRefuses", "<dao><fields><f0 name=\"NOME\" value=\"Rui\"/><f1 name=\"ID\" value=\"um\"/></fields></dao>"},
    {"OldValueTheFieldRefuses", "<dao><fields><f0 name=\"ID\" value=\"1\" old=\"um\"/></fields></dao>"},
    {"BadNestedEntity",
     "<dao><fields><f0 name=\"NOME\" value=\"Rui\"/></fields>"
     "<references><CIDADE><fields><f0 name=\"ID\" value=\"x\"/></fields></CIDADE></references></dao>"},
    {"Dtd", "<?xml version=\"1.0\"?><!DOCTYPE dao [<!ENTITY e \"x\">]><dao index=\"&e;\"/>"},
    {"TooDeep", Nested(40)},
};

class BadXml : public XmlFixture, public ::testing::WithParamInterface<BadXmlCase> {};

TEST_P(BadXml, ClearErrorAndNothingLoaded)
{
    // Reading must be all or nothing: after any failure the person writes the same XML as before.
    const std::string before = person.XMLText();
    const int citiesBefore = person.CitiesCreated;
    try {
        Read(person, GetParam().bytes);
        ADD_FAILURE() << "read without error";
    } catch (const EDAOException& error) {
        // Every error message starts with the same prefix.
        EXPECT_EQ(error.Message().rfind("XML da entidade: ", 0), 0u) << error.Message();
    }
    EXPECT_EQ(person.XMLText(), before);
    // A failure inside a reference may still have created one city, but no more.
    EXPECT_LE(person.CitiesCreated - citiesBefore, 1);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadXml, ::testing::ValuesIn(kBadXmlCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
