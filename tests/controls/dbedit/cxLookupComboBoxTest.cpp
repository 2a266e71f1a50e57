// The lookup combo box over an SQLite table of customers, driven by real key and mouse input.
#include "DBDataTestSupport.h"
#include "DropDownTestSupport.h"
#include "EditTestSupport.h"
#include "LookupTestSupport.h"

#include "controls/dbedit/cxDBEdit.h"
#include "controls/dbedit/cxDBLookupComboBox.h"
#include "controls/dbedit/cxEditRepositoryItems.h"
#include "controls/edit/cxComboBox.h"

#include "platform/ApplicationCore.h"
#include "platform/ComponentStreams.h"
#include "platform/Forms.h"
#include "platform/Keys.h"
#include "platform/db/MemDS.h"
#include "platform/db/SqlDB.h"

#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace lookuptest;

namespace {

// ID i + 1 names kCustomers[i]; two names share "Ab", two "Bake".
const QStringList kCustomers{"Abcde", "Abacus", "Baker", "Bakery", "Carter", "Delta", "Echo",
                             "Foxtrot", "Golf",  "Hotel", "India",  "Juliet", "Kilo",  "Lima"};

class CustomersTable {
public:
    CustomersTable()
    {
        if (!m_dir.isValid()) throw std::runtime_error("no temporary folder");
        m_db.SetDatabaseName(m_dir.filePath(QStringLiteral("customers.db")));
        m_db.Open();
        QSqlQuery q(m_db.Connection());
        if (!q.exec(QStringLiteral("CREATE TABLE CUSTOMERS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30) NOT NULL)")))
            throw std::runtime_error(q.lastError().text().toStdString());
        q.prepare(QStringLiteral("INSERT INTO CUSTOMERS (ID, NAME) VALUES (?, ?)"));
        for (int i = 0; i < kCustomers.size(); ++i) {
            q.addBindValue(i + 1);
            q.addBindValue(kCustomers[i]);
            if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
        }
        m_table.SetDatabase(&m_db);
        m_table.SetTableName(QStringLiteral("CUSTOMERS"));
        m_table.Open();
        m_source.SetDataSet(&m_table);
    }
    TTable& Table() { return m_table; }
    TDataSource& Source() { return m_source; }
    TDatabase& Database() { return m_db; }
    // The first column of the row with the ID as the file holds it, read through a connection of
    // its own ("null" for no value).
    std::string StoredValue(const char* sql, int id) const
    {
        const QString name = QStringLiteral("customers-reader");
        std::string out = "no row";
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_dir.filePath(QStringLiteral("customers.db")));
            if (db.open()) {
                QSqlQuery q(db);
                q.prepare(QString::fromLatin1(sql));
                q.addBindValue(id);
                if (q.exec() && q.next()) out = q.value(0).isNull() ? "null" : q.value(0).toString().toStdString();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return out;
    }
    std::string StoredName(int id) const { return StoredValue("SELECT NAME FROM CUSTOMERS WHERE ID = ?", id); }
    // Another form's rename of a customer, posted.
    bool Rename(int id, const QString& name)
    {
        if (!m_table.Locate(QStringLiteral("ID"), Variant(id))) return false;
        m_table.Edit();
        m_table.FieldByName(QStringLiteral("NAME")).SetAsString(name);
        m_table.Post();
        return true;
    }

private:
    QTemporaryDir m_dir;
    TDatabase m_db;
    TTable m_table;
    TDataSource m_source;
};

class LookupComboUnits {
public:
    LookupComboUnits()
    {
        m_units = std::make_unique<TUnitInitList>(
            std::vector<TUnitInitialization>{cxDropDownEditUnit(), cxDBLookupComboBoxUnit()});
        m_units->InitializeAll();
    }

private:
    LookupUnits m_lookup;
    std::unique_ptr<TUnitInitList> m_units;
};

class LookupComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(100, 100, 360, 320);
        combo = CreateHeld<TcxLookupComboBox>(form.get());
        combo->SetBounds(10, 10, 200, 21);
        ListCustomersByName(combo->Properties());
        other = CreateHeld<TcxTextEdit>(form.get());
        other->SetBounds(10, 250, 100, 21);
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        Line()->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override { form.reset(); }

    // The customers listed by name, keyed by their ID.
    void ListCustomersByName(TcxLookupComboBoxProperties& p)
    {
        p.SetListSource(&customers.Source());
        p.SetKeyFieldNames(QStringLiteral("ID"));
        p.SetListFieldNames(QStringLiteral("NAME"));
    }
    // Stored settings that differ from the item's only in grid mode, read back into it; a default
    // is not stored, so they only ever switch it on.
    static void ReadStoredGridMode(TcxEditRepositoryLookupComboBoxItem& item, bool on)
    {
        TcxEditRepository storing;
        auto* stored = static_cast<TcxEditRepositoryLookupComboBoxItem*>(
            storing.CreateItem(TcxEditRepositoryLookupComboBoxItem::StaticClass()));
        stored->Properties().SetGridMode(on);
        TMemoryStream out;
        TWriter(out).WriteComponent(*stored);
        TMemoryStream in(out.Data());
        TReader(in).ReadComponent(item);
    }

    QLineEdit* Line() const { return combo->InnerLineEdit()->LineEdit(); }
    // The list of the settings the editor uses: its own, or a repository item's.
    TcxCustomLookupDBGrid& Grid() const { return combo->ComboBoxProperties().ListDBGrid(); }
    TcxCustomDataController& List() const { return Grid().DataController(); }
    void Open()
    {
        QTest::keyClick(Line(), Qt::Key_F4);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return combo->IsPopupOpen(); }));
        QApplication::processEvents();
    }
    void WaitOpen() { ASSERT_TRUE(testsupport::WaitUntil([this] { return combo->IsPopupOpen(); })); }
    // The names of the rows the list shows now, one blank apart.
    std::string ListedNames() const
    {
        std::string out;
        for (int row = 0; row < List().RowCount(); ++row)
            out += (out.empty() ? "" : " ") + List().ReadItemDisplayText(List().ReadRowInfo(row).RecordIndex, 0).toStdString();
        return out;
    }
    // The names the dropped list lays out to paint, the focused one marked with '*'.
    std::string ShownNames() const
    {
        std::string out;
        for (const TcxLookupGridRowViewInfo& row : Grid().ViewInfo().Rows())
            for (const TcxLookupGridCellViewInfo& cell : row.Cells)
                out += (out.empty() ? "" : " ") + std::string(row.Focused ? "*" : "") + cell.DisplayText.toStdString();
        return out;
    }
    std::string FocusedName() const
    {
        const int record = List().FocusedRecordIndex();
        return record < 0 ? std::string("(none)") : List().ReadItemDisplayText(record, 0).toStdString();
    }
    // The focus comes back to the editor's window once its popup went.
    void ReturnFocus()
    {
        Line()->setFocus();
        QApplication::processEvents();
    }
    // Leaving the editor posts what it shows.
    void LeaveEditor()
    {
        other->InnerLineEdit()->LineEdit()->setFocus();
        QApplication::processEvents();
    }
    // An arrow key with the list closed shows the text, and leaving posts its key.
    void StepWithTheListClosed(Qt::Key key, const char* text, int expectedKey)
    {
        QTest::keyClick(Line(), key);
        QApplication::processEvents();
        ASSERT_FALSE(combo->IsPopupOpen());
        EXPECT_EQ(Line()->text().toStdString(), text);
        LeaveEditor();
        EXPECT_EQ(combo->EditValue().ToInt(), expectedKey);
    }

    LookupComboUnits units;
    CustomersTable customers;
    std::unique_ptr<TForm> form;
    TcxLookupComboBox* combo = nullptr;
    TcxTextEdit* other = nullptr;
};

TEST_F(LookupComboBoxTest, NewPropertiesDescribeAnEditableFixedListWithoutColumns)
{
    TcxLookupComboBoxProperties p(nullptr);
    EXPECT_EQ(p.ListColumnCount(), 0);
    EXPECT_TRUE(p.IncrementalFiltering());
    EXPECT_EQ(p.DropDownListStyle(), lsEditFixedList);
    EXPECT_EQ(p.DropDownRows(), 8);
    EXPECT_TRUE(p.ImmediateDropDown());
    // The list has no size of its own: it is sized to its rows and columns.
    EXPECT_EQ(p.PopupHeight(), p.PopupMinHeight());
    EXPECT_EQ(p.PopupWidth(), 0);
    EXPECT_FALSE(p.PopupAutoSize());
    EXPECT_EQ(p.ListSource(), nullptr);
    EXPECT_EQ(p.EffectiveDisplayColumn(), -1);
    EXPECT_EQ(p.ListColumns().ClassType(), TcxLookupDBGridColumns::StaticClass()) << "the list's columns are bound to fields";
    EXPECT_EQ(CreateHeld<TcxLookupComboBox>(form.get())->Width(), 145) << "a new lookup combo box is 145 pixels wide";
}

// A host grid keeps one in-place editor per kind and hands each column's properties the editor of
// their own kind; a lookup column given a plain combo box would lose its list.
TEST_F(LookupComboBoxTest, AHostsEditorListPairsEachLookupPropertiesWithTheirOwnKindOfEditor)
{
    TcxInplaceEditorList list;
    list.Add(CreateHeld<TcxComboBox>(form.get()));
    list.Add(CreateHeld<TcxCustomLookupEdit>(form.get()));
    list.Add(CreateHeld<TcxCustomDBLookupEdit>(form.get()));
    list.Add(CreateHeld<TcxLookupComboBox>(form.get()));
    TcxLookupComboBoxProperties combo(nullptr);
    TcxCustomDBLookupEditProperties dbLookup(nullptr);
    TcxCustomLookupEditProperties lookup(nullptr);
    EXPECT_EQ(list.FindEditorPair(&combo, true), 3) << "lookup combo box";
    EXPECT_EQ(list.FindEditorPair(&dbLookup, true), 2) << "data-aware lookup edit";
    EXPECT_EQ(list.FindEditorPair(&lookup, true), 1) << "lookup edit";
}

TEST_F(LookupComboBoxTest, ALookupEditWithoutAListHasNoItemsAndKeepsNull)
{
    auto* bare = CreateHeld<TcxCustomLookupEdit>(form.get());
    EXPECT_TRUE(bare->LookupData()->HasNoItems());
    EXPECT_FALSE(bare->LookupProperties().IsLookupItemText(QStringLiteral("Abcde")));
    EXPECT_FALSE(bare->CanDropDown());
    EXPECT_TRUE(bare->EditValueOfText(QStringLiteral("Abcde")).IsNull());
}

TEST_F(LookupComboBoxTest, TheValueIsTheKeyAndTheTextTheListFieldOfItsRecord)
{
    combo->SetEditValue(Variant(4));
    EXPECT_EQ(combo->Text().toStdString(), "Bakery");
    combo->SetEditValue(Variant(999));
    EXPECT_EQ(combo->Text().toStdString(), "") << "a key that no record has shows no text";
    combo->SetEditValue(Variant(2));
    EXPECT_EQ(combo->Text().toStdString(), "Abacus");
}

// A key over two fields, set by the program as an array: a host may count its elements from any
// low bound, and the editor shows the name of the record the elements name, in and out of grid
// mode.
TEST_F(LookupComboBoxTest, AKeyOverTwoFieldsShowsItsRecordWhateverTheArraysLowBound)
{
    const auto key = [](int low, int id, const char* name) {
        Variant array = VarArrayCreate(low, low + 1, varVariant);
        array.PutElement(low, Variant(id));
        array.PutElement(low + 1, Variant(QString::fromLatin1(name)));
        return array;
    };
    const struct {
        int low;
        int id;
        const char* name;
        const char* text;
    } cases[] = {{0, 6, "Delta", "Delta"}, {1, 6, "Delta", "Delta"}, {1, 2, "Abacus", "Abacus"},
                 {3, 14, "Lima", "Lima"},  {1, 6, "Echo", ""},       {1, 7, "Delta", ""}};
    auto& p = combo->Properties();
    p.SetKeyFieldNames(QStringLiteral("ID;NAME"));
    for (const bool gridMode : {false, true}) {
        p.SetGridMode(gridMode);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "from " << c.low << ": " << c.id << ";" << c.name << (gridMode ? ", grid mode" : ""));
            combo->SetEditValue(Variant(1));  // another value first: the text must come from this key
            combo->SetEditValue(key(c.low, c.id, c.name));
            EXPECT_EQ(combo->Text().toStdString(), c.text);
        }
    }
}

// Keys at and past the ends of the list: only a key of a record shows a text, in and out of grid
// mode.
TEST_F(LookupComboBoxTest, AKeyPastTheLastRecordShowsNoText)
{
    const struct {
        int key;
        const char* text;
    } cases[] = {{14, "Lima"}, {15, ""}, {1, "Abcde"}, {0, ""}, {16, ""}};
    for (const bool gridMode : {true, false}) {
        combo->Properties().SetGridMode(gridMode);
        for (const auto& c : cases) {
            combo->SetEditValue(Variant(c.key));
            EXPECT_EQ(combo->Text().toStdString(), c.text) << "key " << c.key << (gridMode ? ", grid mode" : "");
        }
    }
}

// Free text in an editable list stops at the size of the list field it would be looked up in,
// not at the width the field is shown in.
TEST_F(LookupComboBoxTest, FreeTextStopsAtTheSizeOfTheListField)
{
    TField& name = customers.Table().FieldByName(QStringLiteral("NAME"));
    const int size = name.Size();
    ASSERT_GT(size, 0);
    name.SetDisplayWidth(size / 3);
    combo->Properties().SetDropDownListStyle(lsEditList);
    ReturnFocus();
    QTest::keyClicks(Line(), QString(size + 5, QLatin1Char('q')));
    EXPECT_EQ(Line()->text(), QString(size, QLatin1Char('q')));
    QTest::keyClick(Line(), Qt::Key_Escape);
}

// Free text is as long as the field in the shown column takes, whichever column of the list that
// is: a short code listed before a longer name does not cut a typed, pasted or set name, and a
// long name listed first lets no over-long code through.
TEST_F(LookupComboBoxTest, FreeTextStopsAtTheSizeOfTheShownColumnsField)
{
    QSqlQuery q(customers.Database().Connection());
    ASSERT_TRUE(q.exec(QStringLiteral(
        "CREATE TABLE PRODUCTS (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(4) NOT NULL, NAME VARCHAR(12) NOT NULL)")))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO PRODUCTS (ID, CODE, NAME) VALUES (1, 'D95', 'Diesel')")));
    TTable products;
    products.SetDatabase(&customers.Database());
    products.SetTableName(QStringLiteral("PRODUCTS"));
    products.Open();
    TDataSource source;
    source.SetDataSet(&products);
    auto& p = combo->Properties();
    p.SetListSource(&source);
    const auto detach = qScopeGuard([&p] { p.SetListSource(nullptr); });
    p.SetDropDownListStyle(lsEditList);
    p.SetImmediateDropDown(false);
    const struct {
        const char* fields;
        int shown;
        int size;
    } cases[] = {{"CODE;NAME", 0, 4}, {"CODE;NAME", 1, 12}, {"NAME;CODE", 0, 12}, {"NAME;CODE", 1, 4}};
    const QString tooLong(20, QLatin1Char('q'));
    for (const auto& c : cases)
        for (const bool pasted : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.fields << " showing " << c.shown << (pasted ? " pasted" : " typed"));
            p.SetListFieldNames(QString::fromLatin1(c.fields));
            p.SetListFieldIndex(c.shown);
            combo->SetEditValue(Variant());
            ReturnFocus();
            if (pasted) {
                QApplication::clipboard()->setText(tooLong);
                QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(Line(), tooLong);
            }
            QApplication::processEvents();
            EXPECT_EQ(Line()->text().toStdString(), std::string(c.size, 'q'));
            if (combo->IsPopupOpen()) QTest::keyClick(Line(), Qt::Key_Escape);
            QTest::keyClick(Line(), Qt::Key_Escape);
            QApplication::processEvents();
        }
    // Keyed by the shown field, an edit list's value is its text: the program's value is held to
    // the same size.
    const struct {
        const char* key;
        const char* fields;
        int size;
    } keyedByText[] = {{"NAME", "CODE;NAME", 12}, {"CODE", "NAME;CODE", 4}};
    for (const auto& c : keyedByText) {
        SCOPED_TRACE(::testing::Message() << c.fields << " keyed by " << c.key);
        p.SetKeyFieldNames(QString::fromLatin1(c.key));
        p.SetListFieldNames(QString::fromLatin1(c.fields));
        p.SetListFieldIndex(1);
        combo->SetEditValue(Variant(tooLong));
        EXPECT_EQ(VarToStr(combo->EditValue()).toStdString(), std::string(c.size, 'q'));
        EXPECT_EQ(combo->Text().toStdString(), std::string(c.size, 'q'));
    }
}

// A pasted text that names no record is refused by the list styles that keep to the list; one
// that names a record is taken.
TEST_F(LookupComboBoxTest, APastedTextThatNamesNoRecordIsRefusedByTheListStyles)
{
    const struct {
        TcxEditDropDownListStyle style;
        bool gridMode;
        const char* pasted;
        const char* text;
        bool nameShownSecond = false;  // the list shows ID then NAME, and the NAME column
    } cases[] = {
        {lsFixedList, false, "Zulu", "Baker"},
        {lsEditFixedList, false, "Zulu", "Baker"},
        {lsEditFixedList, false, "Delta", "Delta"},
        {lsEditFixedList, false, "delta", "delta"},
        {lsEditFixedList, true, "Zulu", "Baker"},
        {lsEditFixedList, true, "delta", "delta"},
        {lsEditFixedList, true, "Delta", "Delta", true},
        {lsEditFixedList, true, "6", "Baker", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.style)) + " " + c.pasted + (c.gridMode ? " grid mode" : "") +
                     (c.nameShownSecond ? " name second" : ""));
        combo->Properties().SetListFieldNames(QString::fromLatin1(c.nameShownSecond ? "ID;NAME" : "NAME"));
        combo->Properties().SetDisplayColumnIndex(c.nameShownSecond ? 1 : 0);
        combo->Properties().SetGridMode(c.gridMode);
        combo->Properties().SetDropDownListStyle(c.style);
        combo->SetEditValue(Variant(3));
        ReturnFocus();
        Line()->selectAll();
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(Line()->text().toStdString(), c.text);
        if (combo->IsPopupOpen()) QTest::keyClick(Line(), Qt::Key_Escape);
        QTest::keyClick(Line(), Qt::Key_Escape);
        QApplication::processEvents();
    }
}

// In an edit list a text that is only the start of a name stands as free text: leaving posts no
// key, whether the text was pasted or typed and its completion deleted; a whole name posts its key.
TEST_F(LookupComboBoxTest, AnEditListPostsNoKeyForTheStartOfAName)
{
    const struct {
        const char* text;
        bool pasted;
        int key;  // 0: no key
    } cases[] = {{"Ba", true, 0}, {"bakery", true, 4}, {"Ca", false, 0}, {"Abacus", false, 2}};
    combo->Properties().SetDropDownListStyle(lsEditList);
    combo->Properties().SetImmediateDropDown(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << (c.pasted ? " pasted" : " typed"));
        combo->SetEditValue(Variant(7));
        ReturnFocus();
        Line()->selectAll();
        if (c.pasted) {
            QApplication::clipboard()->setText(QString::fromLatin1(c.text));
            QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(Line(), QString::fromLatin1(c.text));
            if (Line()->hasSelectedText()) QTest::keyClick(Line(), Qt::Key_Delete);
        }
        QApplication::processEvents();
        ASSERT_FALSE(combo->IsPopupOpen());
        ASSERT_EQ(Line()->text().compare(QString::fromLatin1(c.text), Qt::CaseInsensitive), 0) << Line()->text().toStdString();
        LeaveEditor();
        if (c.key == 0)
            EXPECT_TRUE(combo->EditValue().IsNull()) << VarToStr(combo->EditValue()).toStdString();
        else
            EXPECT_EQ(combo->EditValue().ToInt(), c.key);
    }
}

// A name pasted into the open list moves the list to its record, the first record as any other,
// and an arrow steps on from there; Enter takes the record reached.
TEST_F(LookupComboBoxTest, ANamePastedIntoTheOpenListFocusesItsRecord)
{
    const struct {
        const char* pasted;
        const char* belowIt;
        int chosenKey;
    } cases[] = {{"Golf", "Hotel", 10}, {"Abcde", "Abacus", 2}};
    for (const TcxEditDropDownListStyle style : {lsEditFixedList, lsEditList})
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "style " << int(style) << ", pasted " << c.pasted);
            combo->Properties().SetDropDownListStyle(style);
            combo->SetEditValue(Variant(3));
            ReturnFocus();
            Open();
            ASSERT_EQ(FocusedName(), "Baker");
            Line()->selectAll();
            QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
            QApplication::processEvents();
            EXPECT_EQ(FocusedName(), c.pasted);
            QTest::keyClick(Line(), Qt::Key_Down);
            EXPECT_EQ(FocusedName(), c.belowIt);
            QTest::keyClick(Line(), Qt::Key_Return);
            LeaveEditor();
            EXPECT_EQ(combo->EditValue().ToInt(), c.chosenKey);
        }
}

// A list whose table holds no record yet has nothing to keep to: a list style that keeps to the
// list takes a pasted text as it is.
TEST_F(LookupComboBoxTest, AListWithoutRecordsRefusesNoPastedText)
{
    TTable& table = customers.Table();
    while (table.RecordCount() > 0) table.Delete();
    combo->Properties().SetDropDownListStyle(lsEditFixedList);
    ASSERT_EQ(combo->Properties().ListRecordCount(), 0);
    ReturnFocus();
    QApplication::clipboard()->setText(QStringLiteral("Zulu"));
    QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Line()->text().toStdString(), "Zulu");
    EXPECT_TRUE(combo->EditValue().IsNull()) << "a text no record shows has no key";
}

// In grid mode the texts of keys are kept once found; a change of the list's columns shows the
// value by the new shown field, not by a text kept from before.
TEST_F(LookupComboBoxTest, GridModeShowsTheValueByTheNewShownFieldAfterAChangeOfColumns)
{
    auto& p = combo->Properties();
    p.SetGridMode(true);
    combo->SetEditValue(Variant(3));
    ASSERT_EQ(combo->Text().toStdString(), "Baker");
    p.SetListFieldNames(QStringLiteral("NAME;ID"));
    p.SetListFieldIndex(1);
    EXPECT_EQ(combo->Text().toStdString(), "3");
}

// New list fields show the value by the field now in the shown column at once, in grid mode and
// outside it.
TEST_F(LookupComboBoxTest, NewListFieldsShowTheValueByTheFieldNowShown)
{
    auto& p = combo->Properties();
    for (const bool gridMode : {false, true}) {
        SCOPED_TRACE(gridMode ? "grid mode" : "all rows");
        p.SetGridMode(gridMode);
        p.SetListFieldNames(QStringLiteral("NAME"));
        combo->SetEditValue(Variant(3));
        ASSERT_EQ(combo->Text().toStdString(), "Baker");
        p.SetListFieldNames(QStringLiteral("ID;NAME"));
        EXPECT_EQ(combo->Text().toStdString(), "3");
        p.SetListFieldNames(QStringLiteral("NAME;ID"));
        EXPECT_EQ(combo->Text().toStdString(), "Baker");
    }
}

// Free text keeps to the characters the shown field takes: letters do not go into a number. The
// shown field is the list's display column, not its first. A column of no field of the table
// holds back no character.
TEST_F(LookupComboBoxTest, FreeTextTakesOnlyWhatTheShownFieldTakes)
{
    struct Case {
        const char* fields;
        int shown;
        const char* text;
    };
    for (const Case& c :
         {Case{"ID", 0, "12"}, Case{"ID;NAME", 1, "1a2"}, Case{"NAME;ID", 1, "12"}, Case{"SURNAME", 0, "1a2"}}) {
        SCOPED_TRACE(c.fields);
        auto& p = combo->Properties();
        p.SetListFieldNames(QString::fromLatin1(c.fields));
        p.SetListFieldIndex(c.shown);
        p.SetDropDownListStyle(lsEditList);
        combo->SetEditValue(Variant());
        ReturnFocus();
        QTest::keyClicks(Line(), "1a2");
        EXPECT_EQ(Line()->text().toStdString(), c.text);
        QTest::keyClick(Line(), Qt::Key_Escape);
    }
}

// A typed text that names no record takes the selection off the open list's focused row, which
// is painted plain at once, until the mouse comes over it.
TEST_F(LookupComboBoxTest, ATextThatNamesNoRecordPaintsTheFocusedRowPlain)
{
    auto& p = combo->Properties();
    p.SetIncrementalFiltering(false);
    p.SetDropDownListStyle(lsEditList);
    combo->SetEditValue(Variant(3));
    ReturnFocus();
    Open();
    const auto background = [this] {
        const QImage image = Grid().grab().toImage();
        const TcxLookupGridRowViewInfo* row = Grid().ViewInfo().RowInfoOf(Grid().FocusedRow());
        EXPECT_NE(row, nullptr);
        if (!row) return QRgb(0);
        const TRect b = row->Cells.front().ContentBounds;
        return image.pixel(QPoint(b.Left, (b.Top + b.Bottom) / 2) * image.devicePixelRatio());
    };
    ASSERT_EQ(FocusedName(), "Baker");
    EXPECT_EQ(background(), ColorToQRgb(ColorToRGB(Grid().GridLookAndFeelPainter()->SelectionColor())));
    Line()->selectAll();
    QTest::keyClicks(Line(), "zz");
    ASSERT_EQ(Line()->text().toStdString(), "zz");
    EXPECT_EQ(FocusedName(), "Baker");
    EXPECT_EQ(background(), ColorToQRgb(ColorToRGB(Grid().ViewInfo().ContentColor())));
    // The mouse over that row shows it as the one a click would choose.
    const TcxLookupGridRowViewInfo* row = Grid().ViewInfo().RowInfoOf(Grid().FocusedRow());
    ASSERT_NE(row, nullptr);
    const QPoint over((row->Bounds.Left + row->Bounds.Right) / 2, (row->Bounds.Top + row->Bounds.Bottom) / 2);
    // Sent to the popup's window, which lies over the form: a bare cursor move may reach the form.
    QWidget* popup = Grid().window();
    ASSERT_NE(popup->windowHandle(), nullptr);
    QTest::mouseMove(popup->windowHandle(), popup->mapFromGlobal(Grid().mapToGlobal(over)));
    EXPECT_EQ(FocusedName(), "Baker");
    EXPECT_EQ(background(), ColorToQRgb(ColorToRGB(Grid().GridLookAndFeelPainter()->SelectionColor())));
    QTest::keyClick(Line(), Qt::Key_Escape);
    QTest::keyClick(Line(), Qt::Key_Escape);
}

TEST_F(LookupComboBoxTest, TypingCompletesInTheRecordsLetterCaseAndFiltersTheOpenList)
{
    QTest::keyClicks(Line(), "ab");
    WaitOpen();
    EXPECT_EQ(Line()->text().toStdString(), "Abcde");
    EXPECT_EQ(Line()->selectedText().toStdString(), "cde") << "the completion stays selected after the typed part";
    EXPECT_EQ(ListedNames(), "Abcde Abacus");
    QTest::keyClicks(Line(), "a");
    EXPECT_EQ(Line()->text().toStdString(), "Abacus");
    EXPECT_EQ(ListedNames(), "Abacus");
    EXPECT_EQ(ShownTexts(Grid(), 0), "Abacus") << "the row left shows its own record, not the first stored";
    EXPECT_EQ(FocusedName(), "Abacus");
    QTest::keyClick(Line(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(combo->IsPopupOpen());
    LeaveEditor();
    EXPECT_EQ(combo->EditValue().ToInt(), 2) << "the chosen record's key is the value";
    EXPECT_EQ(List().RowCount(), kCustomers.size()) << "closing clears the filter";
}

// Without incremental filtering the open list keeps every row, and typing brings the row it
// completes to into view, in and out of grid mode: a row newly focused, or the focused row itself
// once the list was scrolled away from it.
TEST_F(LookupComboBoxTest, TypingIntoAnUnfilteredListScrollsToTheCompletedRow)
{
    combo->Properties().SetIncrementalFiltering(false);
    const struct {
        int value;
        bool scrollToTop;
    } cases[] = {{1, false}, {14, true}};
    for (const bool gridMode : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << (gridMode ? "grid mode" : "all records") << ", value " << c.value);
            combo->Properties().SetGridMode(gridMode);
            combo->SetEditValue(Variant(c.value));
            ReturnFocus();
            Open();
            if (c.scrollToTop) Grid().SetFirstVisibleRow(0);
            ASSERT_EQ(Grid().FirstVisibleRow(), 0);
            Line()->selectAll();
            QTest::keyClicks(Line(), "li");
            EXPECT_EQ(Line()->text().toStdString(), "Lima");
            EXPECT_EQ(FocusedName(), "Lima");
            EXPECT_TRUE(Grid().IsRowVisible(Grid().FocusedRow())) << "top row " << Grid().FirstVisibleRow();
            QTest::keyClick(Line(), Qt::Key_Escape);
            QTest::keyClick(Line(), Qt::Key_Escape);
            QApplication::processEvents();
        }
}

// Typed with the list closed and then opened, the list keeps the rows that go on from what was
// typed: a completion still selected is not part of it, one taken is, and so is a part the user
// selected himself after taking it.
TEST_F(LookupComboBoxTest, AListOpenedAfterTypingFiltersByTheTypedPart)
{
    struct Case {
        const char* name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> after;  // keys after the letters
        const char* listed;
    };
    const Case cases[] = {
        {"the completion still selected", {}, "Abcde Abacus"},
        {"the completion taken", {{Qt::Key_End, Qt::NoModifier}}, "Abcde"},
        {"taken, then all selected by the user",
{{Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Home, Qt::ShiftModifier}}, "Abcde"},
    };
    combo->Properties().SetImmediateDropDown(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line()->selectAll();
        QTest::keyClicks(Line(), "ab");
        for (const auto& [key, modifiers] : c.after) QTest::keyClick(Line(), key, modifiers);
        ASSERT_FALSE(combo->IsPopupOpen());
        ASSERT_EQ(Line()->text().toStdString(), "Abcde");
        Open();
        EXPECT_EQ(ListedNames(), c.listed);
        QTest::keyClick(Line(), Qt::Key_Escape);
        QApplication::processEvents();
    }
}

// A space is a character like a letter: a list style that keeps to the list refuses it too.
// A name typed over the value with the list closed: the list then opens on the typed name's row (the
// first of that name, though the value is another of it), and Escape leaves the typed name.
TEST_F(LookupComboBoxTest, AListOpenedAfterTypingOverTheValueOpensOnTheTypedNamesRow)
{
    ASSERT_TRUE(customers.Rename(6, QStringLiteral("Baker")));
    combo->Properties().SetImmediateDropDown(false);
    const struct {
        const char* typed;
        const char* text;
        int key;
    } cases[] = {{"car", "Carter", 5}, {"baker", "Baker", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        LeaveEditor();
        combo->SetEditValue(Variant(6));
        ReturnFocus();
        Line()->selectAll();
        QTest::keyClicks(Line(), c.typed);
        ASSERT_FALSE(combo->IsPopupOpen());
        ASSERT_EQ(Line()->text().toStdString(), c.text);
        Open();
        EXPECT_EQ(combo->Properties().KeyOfRecord(List().FocusedRecordIndex()).ToInt(), c.key);
        QTest::keyClick(Line(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(Line()->text().toStdString(), c.text);
        QTest::keyClick(Line(), Qt::Key_Escape);
        QApplication::processEvents();
    }
}

TEST_F(LookupComboBoxTest, ALetterThatMatchesNoRowKeepsOrEmptiesTheListByListStyle)
{
    struct Case {
        TcxEditDropDownListStyle style;
        const char* typed;
        const char* letter;
        std::string listed;
        std::string text;
    };
    const std::string all = kCustomers.join(QLatin1Char(' ')).toStdString();
    for (const Case& c : {Case{lsEditFixedList, "bake", "z", "Baker Bakery", "Baker"},
                          Case{lsEditFixedList, "bake", " ", "Baker Bakery", "Baker"},
                          Case{lsEditFixedList, "", "z", all, ""}, Case{lsEditList, "bake", "z", "", "Bakez"}}) {
        SCOPED_TRACE(std::to_string(int(c.style)) + " '" + c.typed + c.letter + "'");
        combo->Properties().SetDropDownListStyle(c.style);
        Open();
        QTest::keyClicks(Line(), c.typed);
        QTest::keyClicks(Line(), c.letter);
        EXPECT_EQ(ListedNames(), c.listed);
        EXPECT_EQ(Line()->text().left(5).toStdString(), c.text);
        QTest::keyClick(Line(), Qt::Key_Escape);
        QApplication::processEvents();
        Line()->clear();
    }
}

// In a fixed list a letter that matches no row keeps the completed record, and Enter chooses it.
TEST_F(LookupComboBoxTest, EnterAfterALetterThatMatchesNoRowChoosesTheCompletedRecord)
{
    combo->Properties().SetDropDownListStyle(lsEditFixedList);
    Open();
    QTest::keyClicks(Line(), "bakez");
    ASSERT_EQ(Line()->text().toStdString(), "Baker");
    QTest::keyClick(Line(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(Line()->text().toStdString(), "Baker");
    LeaveEditor();
    EXPECT_EQ(combo->EditValue().ToInt(), 3);
}

// A change of the settings while a text is typed keeps the typed text; without one typed, the
// editor shows its value's record again.
TEST_F(LookupComboBoxTest, ASettingsChangeKeepsATypedText)
{
    auto& p = combo->Properties();
    p.SetDropDownListStyle(lsEditList);
    combo->SetEditValue(Variant(6));
    ReturnFocus();
    Line()->selectAll();
    QTest::keyClicks(Line(), "Zulu");
    ASSERT_TRUE(combo->ModifiedAfterEnter());
    p.SetDropDownRows(5);
    EXPECT_EQ(Line()->text().toStdString(), "Zulu");
    LeaveEditor();
    EXPECT_TRUE(combo->EditValue().IsNull());
}

// A typed name that a rename elsewhere takes out of the list gives way to what the value shows.
TEST_F(LookupComboBoxTest, ATypedNameRenamedElsewhereGivesWayToTheValue)
{
    combo->SetEditValue(Variant(2));
    ReturnFocus();
    Line()->selectAll();
    QTest::keyClicks(Line(), "delt");
    ASSERT_EQ(Line()->text().toStdString(), "Delta");
    ASSERT_TRUE(combo->ModifiedAfterEnter());
    ASSERT_TRUE(customers.Rename(6, QStringLiteral("Dolphin")));
    QApplication::processEvents();
    EXPECT_EQ(Line()->text().toStdString(), "Abacus");
}

// Letters typed complete to a customer renamed elsewhere, without grid mode and then in grid mode
// switched on after the first completion.
TEST_F(LookupComboBoxTest, TypedLettersCompleteToARenamedCustomerWhenGridModeComesOnLater)
{
    struct Case {
        bool gridMode;
        int id;
        const char* renamedTo;
        const char* typed;
    };
    for (const Case& c : {Case{false, 6, "Dolphin", "dolp"}, Case{true, 8, "Fennec", "fenn"}}) {
        SCOPED_TRACE(std::string(c.gridMode ? "grid mode, " : "") + c.renamedTo);
        combo->Properties().SetGridMode(c.gridMode);
        combo->SetEditValue(Variant(c.id));
        LeaveEditor();
        ASSERT_TRUE(customers.Rename(c.id, QString::fromLatin1(c.renamedTo)));
        QApplication::processEvents();
        combo->SetEditValue(Variant(1));
        ReturnFocus();
        Line()->selectAll();
        QTest::keyClicks(Line(), c.typed);
        EXPECT_EQ(Line()->text().toStdString(), c.renamedTo);
        LeaveEditor();
        EXPECT_EQ(combo->EditValue().ToInt(), c.id);
    }
}

// Grid mode switched on while the open list is narrowed to what the user typed: grid mode searches
// the dataset and never narrows the list, so the list shows every record again, and a search
// for a record the typing had hidden finds it. Switched on by the editor's own setter, by its
// repository item's, or by stored settings read back into that item.
TEST_F(LookupComboBoxTest, GridModeSwitchedOnOverATypedFilterListsAndFindsEveryRecord)
{
    enum class Road { OwnSetter, ItemSetter, ItemReadBack };
    const struct {
        const char* name;
        Road road;
    } cases[] = {
        {"the editor's own setter", Road::OwnSetter},
        {"the repository item's setter", Road::ItemSetter},
        {"stored settings read back into the repository item", Road::ItemReadBack},
    };
    const std::string all = kCustomers.join(QLatin1Char(' ')).toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TcxEditRepository repository;
        auto* item = static_cast<TcxEditRepositoryLookupComboBoxItem*>(
            repository.CreateItem(TcxEditRepositoryLookupComboBoxItem::StaticClass()));
        ListCustomersByName(item->Properties());
        combo->Properties().SetGridMode(false);
        if (c.road != Road::OwnSetter) combo->SetRepositoryItem(item);
        const auto own = qScopeGuard([this] { combo->SetRepositoryItem(nullptr); });
        combo->SetEditValue(Variant(2));
        ReturnFocus();
        Line()->selectAll();
        QTest::keyClicks(Line(), "ab");
        WaitOpen();
        ASSERT_EQ(ListedNames(), "Abcde Abacus");
        switch (c.road) {
        case Road::OwnSetter: combo->Properties().SetGridMode(true); break;
        case Road::ItemSetter: item->Properties().SetGridMode(true); break;
        case Road::ItemReadBack: ReadStoredGridMode(*item, true); break;
        }
        QApplication::processEvents();
        ASSERT_TRUE(combo->ComboBoxProperties().GridMode());
        ASSERT_TRUE(combo->IsPopupOpen());
        EXPECT_EQ(ListedNames(), all);
        Line()->selectAll();
        QTest::keyClicks(Line(), "car");
        EXPECT_EQ(Line()->text().toStdString(), "Carter");
        EXPECT_EQ(FocusedName(), "Carter");
        QTest::keyClick(Line(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(combo->IsPopupOpen());
        LeaveEditor();
        EXPECT_EQ(combo->EditValue().ToInt(), 5);
    }
}

// A host's own lookup combo box that keeps count of the settings changes it is told of.
class TCountingLookupComboBox : public TcxLookupComboBox {
    PLATFORM_CLASS(TCountingLookupComboBox, TcxLookupComboBox)
public:
    int settingsChanges = 0;

protected:
    using TcxLookupComboBox::TcxLookupComboBox;
    void HandlePropertiesChange(TcxCustomEditProperties* properties) override
    {
        ++settingsChanges;
        TcxLookupComboBox::HandlePropertiesChange(properties);
    }
};

// Grid mode switched on or off, by the program's setter or by stored settings read back, is a
// change every editor on those settings hears, its own or a repository item's it shares with
// another. The list's dataset does not always tell them: the list may be closed or not given yet.
TEST_F(LookupComboBoxTest, GridModeSwitchedOnOrOffIsHeardByEveryEditorOnTheSettings)
{
    const auto setGridMode = [](TcxLookupComboBoxProperties& p, bool on) { p.SetGridMode(on); };
    enum class List { OpenTable, ClosedTable, None };
    const struct {
        const char* name;
        List list;
        bool stored;
    } cases[] = {
        {"list on an open table", List::OpenTable, false},
        {"list on a closed table", List::ClosedTable, false},
        {"no list yet", List::None, false},
        {"stored, list on a closed table", List::ClosedTable, true},
        {"stored, no list yet", List::None, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.list == List::ClosedTable) customers.Table().Close();
        const auto reopen = qScopeGuard([this] { customers.Table().Open(); });
        TcxEditRepository repository;
        auto* item = static_cast<TcxEditRepositoryLookupComboBoxItem*>(
            repository.CreateItem(TcxEditRepositoryLookupComboBoxItem::StaticClass()));
        std::unique_ptr<TCountingLookupComboBox> own(CreateHeld<TCountingLookupComboBox>(form.get()));
        std::unique_ptr<TCountingLookupComboBox> first(CreateHeld<TCountingLookupComboBox>(form.get()));
        std::unique_ptr<TCountingLookupComboBox> second(CreateHeld<TCountingLookupComboBox>(form.get()));
        if (c.list != List::None) {
            ListCustomersByName(item->Properties());
            ListCustomersByName(own->Properties());
        }
        first->SetRepositoryItem(item);
        second->SetRepositoryItem(item);
        QApplication::processEvents();
        for (const bool on : {true, false}) {
            if (c.stored && !on) break;
            SCOPED_TRACE(on ? "on" : "off");
            for (TCountingLookupComboBox* e : {own.get(), first.get(), second.get()}) e->settingsChanges = 0;
            if (c.stored)
                ReadStoredGridMode(*item, on);
            else
                setGridMode(item->Properties(), on);
            setGridMode(own->Properties(), on);
            QApplication::processEvents();
            ASSERT_EQ(item->Properties().GridMode(), on);
            ASSERT_EQ(own->Properties().GridMode(), on);
            EXPECT_GE(first->settingsChanges, 1);
            EXPECT_GE(second->settingsChanges, 1);
            EXPECT_GE(own->settingsChanges, 1);
        }
    }
}

TEST_F(LookupComboBoxTest, KeysMoveTheListAndEnterChoosesTheRow)
{
    combo->SetEditValue(Variant(3));
    Open();
    EXPECT_EQ(FocusedName(), "Baker") << "the list opens on the value's record";
    EXPECT_EQ(List().RowCount(), kCustomers.size()) << "a list opened on a value is not filtered by its text";
    QTest::keyClick(Line(), Qt::Key_Down);
    EXPECT_EQ(FocusedName(), "Bakery");
    EXPECT_EQ(Line()->text().toStdString(), "Bakery") << "the text follows the list";
    QTest::keyClick(Line(), Qt::Key_PageDown);
    EXPECT_EQ(FocusedName(), kCustomers[3 + 8].toStdString()) << "Page Down moves DropDownRows rows";
    QTest::keyClick(Line(), Qt::Key_Up);
    QTest::keyClick(Line(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(combo->CloseReason(), pcrAccept);
    LeaveEditor();
    EXPECT_EQ(combo->EditValue().ToInt(), 11);
    EXPECT_EQ(combo->Text().toStdString(), "India");
}

// An arrow after typed letters steps through the whole list, not only the rows the letters kept.
TEST_F(LookupComboBoxTest, AnArrowAfterTypedLettersStepsThroughTheWholeList)
{
    Open();
    QTest::keyClicks(Line(), "bakery");
    ASSERT_EQ(ListedNames(), "Bakery");
    QTest::keyClick(Line(), Qt::Key_Down);
    EXPECT_EQ(List().RowCount(), kCustomers.size());
    EXPECT_EQ(FocusedName(), "Carter");
    EXPECT_EQ(Line()->text().toStdString(), "Carter");
    QTest::keyClick(Line(), Qt::Key_Escape);
}

// Page Up and Page Down step by the list's rows (DropDownRows, 8 here), stopping at the ends, with
// the list open or closed; the value is the key of the row reached.
TEST_F(LookupComboBoxTest, PageKeysStepByTheListsRowsOpenOrClosed)
{
    struct Case {
        int start;
        Qt::Key key;
        int expected;
    };
    const Case cases[] = {
        {12, Qt::Key_PageUp, 4}, {1, Qt::Key_PageDown, 9}, {3, Qt::Key_PageUp, 1}, {10, Qt::Key_PageDown, 14},
    };
    for (const bool open : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(open ? "open " : "closed ") + std::to_string(c.start));
            combo->Properties().SetImmediateDropDown(false);
            combo->SetEditValue(Variant(c.start));
            Line()->setFocus();
            QApplication::processEvents();
            if (open) Open();
            QTest::keyClick(Line(), c.key);
            EXPECT_EQ(Line()->text().toStdString(), kCustomers[c.expected - 1].toStdString());
            if (open) {
                QTest::keyClick(Line(), Qt::Key_Return);
                QApplication::processEvents();
            }
            LeaveEditor();
            EXPECT_EQ(combo->EditValue().ToInt(), c.expected);
        }
    }
}

// The lookup data's step through the list, as a program asks for it (the editor's keys never
// cycle): with cycling, a step past either end comes round to the other; without, it stays.
TEST_F(LookupComboBoxTest, AStepThroughTheListCyclesOnlyWhenAsked)
{
    using M = TcxLookupMove;
    const int last = int(kCustomers.size());
    struct Case {
        int from;
        M move;
        bool cycle;
        int to;
    };
    const Case cases[] = {
        {last, M::Next, true, 1},      {last, M::Next, false, last},   {last - 1, M::Next, true, last},
        {1, M::Previous, true, last},  {1, M::Previous, false, 1},     {2, M::Previous, true, 1},
        {last, M::PageDown, true, 1},  {last - 1, M::PageDown, true, last},
        {1, M::PageUp, true, last},    {2, M::PageUp, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " move " + std::to_string(int(c.move)) + (c.cycle ? " cycling" : ""));
        combo->SetEditValue(Variant(c.from));
        TcxCustomTextEditLookupData& data = *combo->LookupData();
        data.MoveCurrentItem(c.move, c.cycle);
        EXPECT_EQ(data.DisplayTextOfKey(data.CurrentKey()).toStdString(), kCustomers[c.to - 1].toStdString());
    }
}

// The list is readied for a popup after the application's OnInitPopup: a value chosen there is
// the row the list opens on.
TEST_F(LookupComboBoxTest, TheListOpensOnTheRecordChosenWhenThePopupIsReadied)
{
    combo->SetEditValue(Variant(3));
    combo->Properties().OnInitPopup = [this](TObject*) { combo->SetEditValue(Variant(9)); };
    Open();
    EXPECT_EQ(FocusedName(), "Golf");
    EXPECT_EQ(Grid().parentWidget(), combo->PopupWindow());
    // The drop-down's frame is the list's: the list draws no border of its own inside it.
    EXPECT_EQ(Grid().ViewInfo().HeaderArea().Left, 0);
    EXPECT_EQ(Grid().ViewInfo().HeaderArea().Top, 0);
}

// Two records show "Baker" (IDs 3 and 6). Whatever the application's OnInitPopup does to the list
// (chooses the value, or moves the list's dataset onto the other record of that name), the list
// opens on the value's own record, and Enter keeps that record.
TEST_F(LookupComboBoxTest, TheListOpensOnTheValuesOwnRecordWhateverOnInitPopupMoved)
{
    ASSERT_TRUE(customers.Rename(6, QStringLiteral("Baker")));
    QApplication::processEvents();
    struct Case {
        const char* name;
        int start;
        std::function<void()> onInitPopup;
        int key;
    };
    const Case cases[] = {
        {"the list's dataset moved to the first Baker", 6,
         [this] { ASSERT_TRUE(customers.Table().Locate(QStringLiteral("ID"), Variant(3))); }, 6},
        {"the list's dataset moved to the second Baker", 3,
         [this] { ASSERT_TRUE(customers.Table().Locate(QStringLiteral("ID"), Variant(6))); }, 3},
        {"the second Baker chosen", 3, [this] { combo->SetEditValue(Variant(6)); }, 6},
        {"the first Baker chosen", 6, [this] { combo->SetEditValue(Variant(3)); }, 3},
    };
    auto& p = combo->Properties();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.OnInitPopup = {};
        LeaveEditor();
        combo->SetEditValue(Variant(c.start));
        ReturnFocus();
        p.OnInitPopup = [&c](TObject*) { c.onInitPopup(); };
        Open();
        EXPECT_EQ(p.KeyOfRecord(List().FocusedRecordIndex()).ToInt(), c.key) << "the list's row";
        QTest::keyClick(Line(), Qt::Key_Return);
        QApplication::processEvents();
        p.OnInitPopup = {};
        LeaveEditor();
        EXPECT_EQ(combo->EditValue().ToInt(), c.key);
        EXPECT_EQ(combo->Text().toStdString(), "Baker");
    }
}

// Editors sharing a repository item share its list. An editor that goes takes the list off its
// own popup so that the list outlives it, and leaves it where another editor's popup shows it.
TEST_F(LookupComboBoxTest, AnEditorThatGoesLeavesTheSharedListToTheOthers)
{
    TcxEditRepository repository;
    auto* item = static_cast<TcxEditRepositoryLookupComboBoxItem*>(
        repository.CreateItem(TcxEditRepositoryLookupComboBoxItem::StaticClass()));
    auto& p = item->Properties();
    ListCustomersByName(p);
    for (const bool otherShowsIt : {false, true}) {
        SCOPED_TRACE(otherShowsIt);
        auto* first = CreateHeld<TcxLookupComboBox>(form.get());
        auto* second = CreateHeld<TcxLookupComboBox>(form.get());
        first->SetBounds(10, 60, 200, 21);
        second->SetBounds(10, 100, 200, 21);
        first->SetRepositoryItem(item);
        second->SetRepositoryItem(item);
        first->Show();
        second->Show();
        first->SetEditValue(Variant(2));
        first->DropDown();
        ASSERT_TRUE(testsupport::WaitUntil([first] { return first->IsPopupOpen(); }));
        first->ClosePopup(pcrCancel);
        if (otherShowsIt) {
            second->DropDown();
            ASSERT_TRUE(testsupport::WaitUntil([second] { return second->IsPopupOpen(); }));
        }
        QPointer<QWidget> list = &p.ListDBGrid();
        delete first;
        QApplication::processEvents();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->parentWidget(), otherShowsIt ? second->PopupWindow() : nullptr);
        EXPECT_EQ(second->IsPopupOpen(), otherShowsIt);
        second->SetEditValue(Variant(4));
        if (!otherShowsIt) {
            second->DropDown();
            ASSERT_TRUE(testsupport::WaitUntil([second] { return second->IsPopupOpen(); }));
        }
        EXPECT_EQ(list->parentWidget(), second->PopupWindow());
        const int record = p.ListDBGrid().DataController().FocusedRecordIndex();
        EXPECT_EQ(p.ListDBGrid().DataController().ReadItemDisplayText(record, 0).toStdString(), "Bakery");
        delete second;
        QApplication::processEvents();
    }
}

// Two editors list the customers; one lets go of the list (unbound, or its source freed) while
// the other moves the table in grid mode. The table closing then frees its fields: nothing of the
// first editor still refers to them, and both editors go on working.
TEST_F(LookupComboBoxTest, AListClosingAfterOneEditorLetGoOfItLeavesNoEditorOnItsFreedFields)
{
    for (const bool freeSource : {false, true}) {
        SCOPED_TRACE(freeSource ? "source freed" : "unbound");
        auto source = std::make_unique<TDataSource>();
        source->SetDataSet(&customers.Table());
        auto* first = CreateHeld<TcxLookupComboBox>(form.get());
        first->SetBounds(10, 60, 200, 21);
        auto& p = first->Properties();
        p.SetListSource(source.get());
        p.SetKeyFieldNames(QStringLiteral("ID"));
        p.SetListFieldNames(QStringLiteral("NAME"));
        first->Show();
        first->SetEditValue(Variant(3));
        ASSERT_EQ(first->Text().toStdString(), "Baker");
        ASSERT_NE(p.ListDBGrid().DBColumn(0)->Field(), nullptr);

        // The other editor's list moves the table to a key beyond its window while the first
        // still listens.
        auto& q = combo->Properties();
        q.SetGridMode(true);
        q.ListDBDataController()->DataModeSettings().SetGridModeBufferCount(3);
        EXPECT_TRUE(q.ListDBDataController()->LocateByKey(Variant(12)));

        if (freeSource)
            source.reset();
        else
            p.SetListSource(nullptr);
        customers.Table().Close();
        EXPECT_EQ(p.ListDBGrid().DBColumn(0)->Field(), nullptr) << "the freed field is forgotten";
        customers.Table().Open();
        QApplication::processEvents();
        combo->SetEditValue(Variant(6));
        EXPECT_EQ(combo->Text().toStdString(), "Delta");
        p.SetListSource(&customers.Source());
        first->SetEditValue(Variant(4));
        EXPECT_EQ(first->Text().toStdString(), "Bakery");
        first->DropDown();
        ASSERT_TRUE(testsupport::WaitUntil([first] { return first->IsPopupOpen(); }));
        first->ClosePopup(pcrCancel);
        delete first;
        q.SetGridMode(false);
        QApplication::processEvents();
    }
}

TEST_F(LookupComboBoxTest, CtrlHomeAndCtrlEndJumpToTheEndsOfTheListAndAloneMoveTheCaret)
{
    combo->SetEditValue(Variant(5));
    Open();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string focused;
    };
    for (const Case& c : {Case{Qt::Key_End, Qt::ControlModifier, "Lima"}, Case{Qt::Key_Home, Qt::ControlModifier, "Abcde"},
                          Case{Qt::Key_End, Qt::ControlModifier | Qt::AltModifier, "Abcde"},
                          Case{Qt::Key_End, Qt::NoModifier, "Abcde"}}) {
        SCOPED_TRACE(c.focused);
        QTest::keyClick(Line(), c.key, c.modifiers);
        EXPECT_EQ(FocusedName(), c.focused);
        EXPECT_EQ(Line()->text().toStdString(), c.focused);
    }
    EXPECT_EQ(Line()->cursorPosition(), 5) << "End alone moves the caret";
}

TEST_F(LookupComboBoxTest, EscapeClosesTheListAndASecondEscapeRestoresTheValue)
{
    combo->SetEditValue(Variant(5));
    LeaveEditor();
    ReturnFocus();
    Open();
    QTest::keyClick(Line(), Qt::Key_Down);
    QTest::keyClick(Line(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(combo->CloseReason(), pcrCancel);
    ReturnFocus();
    EXPECT_EQ(combo->Text().toStdString(), "Delta") << "the text follows the list while it is open";
    QTest::keyClick(Line(), Qt::Key_Escape);
    EXPECT_EQ(combo->Text().toStdString(), "Carter");
    LeaveEditor();
    EXPECT_EQ(combo->EditValue().ToInt(), 5);
}

// Free text that names no record, typed over the value into an open list that keeps all its
// rows: Enter takes the text as typed, not the row the list was left on (the first row here);
// where the text is the value (the key is the shown field), the typed text is what leaving posts.
TEST_F(LookupComboBoxTest, EnterOnFreeTextInAnOpenListKeepsTheText)
{
    auto& p = combo->Properties();
    p.SetDropDownListStyle(lsEditList);
    p.SetIncrementalFiltering(false);
    for (const char* keyFields : {"ID", "NAME"}) {
        SCOPED_TRACE(keyFields);
        const bool textIsValue = QLatin1String(keyFields) == QLatin1String("NAME");
        p.SetKeyFieldNames(QString::fromLatin1(keyFields));
        LeaveEditor();
        combo->SetEditValue(textIsValue ? Variant(QStringLiteral("Abcde")) : Variant(1));
        ReturnFocus();
        Open();
        Line()->selectAll();
        QTest::keyClicks(Line(), "Zulu");
        ASSERT_EQ(List().RowCount(), kCustomers.size());
        QTest::keyClick(Line(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(combo->IsPopupOpen());
        EXPECT_EQ(Line()->text().toStdString(), "Zulu");
        LeaveEditor();
        const Variant value = combo->EditValue();
        EXPECT_EQ(value.IsNull() ? std::string("null") : value.ToString().toStdString(), textIsValue ? "Zulu" : "null");
        if (!textIsValue) continue;
        // A text that is its own value shows itself once posted, and when the program sets it.
        EXPECT_EQ(Line()->text().toStdString(), "Zulu");
        combo->SetEditValue(Variant(QStringLiteral("Yankee")));
        EXPECT_EQ(Line()->text().toStdString(), "Yankee");
    }
}

// Other key fields make the same value name another record, or none: the editor shows at once
// what the value names now.
TEST_F(LookupComboBoxTest, NewKeyFieldsShowWhatTheValueNamesNow)
{
    LeaveEditor();
    combo->SetEditValue(Variant(QStringLiteral("Delta")));
    EXPECT_EQ(combo->Text().toStdString(), "") << "no ID is Delta";
    combo->Properties().SetKeyFieldNames(QStringLiteral("NAME"));
    EXPECT_EQ(combo->Text().toStdString(), "Delta");
    combo->Properties().SetKeyFieldNames(QStringLiteral("ID"));
    EXPECT_EQ(combo->Text().toStdString(), "");
}

// Another form deletes the last customer while the editor shows it: the editor shows no name,
// and with no record to step from an arrow key starts at the list's first row.
TEST_F(LookupComboBoxTest, TheLastCustomerDeletedElsewhereLeavesNoName)
{
    combo->Properties().SetImmediateDropDown(false);
    combo->SetEditValue(Variant(14));
    ReturnFocus();
    ASSERT_EQ(Line()->text().toStdString(), "Lima");
    TTable& table = customers.Table();
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(14)));
    table.Delete();
    QApplication::processEvents();
    EXPECT_EQ(Line()->text().toStdString(), "");
    StepWithTheListClosed(Qt::Key_Up, "Abcde", 1);
}

TEST_F(LookupComboBoxTest, AClickOnARowChoosesItsKey)
{
    Open();
    TcxLookupGridRowViewInfo* row = Grid().ViewInfo().RowInfoOf(6);
    ASSERT_NE(row, nullptr);
    const QPoint at((row->Bounds.Left + row->Bounds.Right) / 2, (row->Bounds.Top + row->Bounds.Bottom) / 2);
    QTest::mouseMove(&Grid(), at);
    QTest::mouseClick(&Grid(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    EXPECT_EQ(combo->CloseReason(), pcrAccept);
    EXPECT_EQ(combo->Text().toStdString(), "Echo");
    ReturnFocus();
    LeaveEditor();
    EXPECT_EQ(combo->EditValue().ToInt(), 7);
}

// The list opens on the value's row even at the end of the records, and a press on a row leaves
// the focus with the editor, whose keys go on driving the list.
TEST_F(LookupComboBoxTest, TheListOpensOnTheValuesRowAndAPressLeavesTheFocusWithTheEditor)
{
    combo->SetEditValue(Variant(int(kCustomers.size())));
    Open();
    ASSERT_EQ(FocusedName(), kCustomers.back().toStdString());
    EXPECT_TRUE(Grid().IsRowVisible(Grid().FocusedRow()));
    TcxLookupGridRowViewInfo* row = Grid().ViewInfo().RowInfoOf(Grid().FirstVisibleRow() + 1);
    ASSERT_NE(row, nullptr);
    const QPoint at((row->Bounds.Left + row->Bounds.Right) / 2, (row->Bounds.Top + row->Bounds.Bottom) / 2);
    QTest::mousePress(&Grid(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_FALSE(Grid().HasFocus());
    EXPECT_TRUE(Line()->hasFocus());
    QTest::mouseRelease(&Grid(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
}

// The list is driven by the editor's keys and never takes the focus: where the window system
// gives the shown list the activation for a moment (offscreen), the line hears of no focus move,
// keeps its selection and does not repaint for one, and the list is never focused, also when a
// click or a press dragged over the list chose a row while it was open before; when another
// window takes the activation the line hears that it lost the focus, once.
TEST_F(LookupComboBoxTest, TheLineHearsOfNoFocusMoveWhileTheListOpensButOfItsLossLater)
{
    const auto rowCentre = [this](int row) {
        const TcxLookupGridRowViewInfo* info = Grid().ViewInfo().RowInfoOf(row);
        EXPECT_NE(info, nullptr);
        return info ? QPoint((info->Bounds.Left + info->Bounds.Right) / 2, (info->Bounds.Top + info->Bounds.Bottom) / 2) : QPoint();
    };
    // A row chosen with the mouse: pressed and released on it, or pressed on the row above and
    // dragged down to it.
    const auto choose = [&](bool drag) {
        Open();
        const int row = Grid().FirstVisibleRow() + 2;
        const QPoint at = rowCentre(row);
        const QPoint from = drag ? rowCentre(row - 1) : at;
        const std::string name = List().ReadItemDisplayText(List().ReadRowInfo(row).RecordIndex, 0).toStdString();
        // Sent to the popup's window, which lies over the form, as a window system does.
        QWidget* popup = Grid().window();
        const auto in = [&](const QPoint& p) { return popup->mapFromGlobal(Grid().mapToGlobal(p)); };
        QTest::mouseMove(popup->windowHandle(), in(from));
        QTest::mousePress(popup->windowHandle(), Qt::LeftButton, {}, in(from));
        if (drag) QTest::mouseMove(popup->windowHandle(), in(at));
        QTest::mouseRelease(popup->windowHandle(), Qt::LeftButton, {}, in(at));
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
        ASSERT_EQ(combo->Text().toStdString(), name);
        ReturnFocus();
    };
    const struct {
        const char* name;
        std::function<void()> before;
    } cases[] = {
        {"opened first", [] {}},
        {"after a click on a row", [&] { choose(false); }},
        {"after a press dragged to a row", [&] { choose(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        combo->SetEditValue(Variant(3));
        ReturnFocus();
        c.before();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        Line()->setSelection(1, 3);
        QApplication::processEvents();
        const std::string selected = Line()->selectedText().toStdString();
        dropdowntest::FocusEventCounter focus(Line());
        dropdowntest::FocusEventCounter listFocus(&Grid());
        paintertest::PaintCounter line(Line());
        int finished = 0;
        const auto connection = QObject::connect(Line(), &QLineEdit::editingFinished, [&finished] { ++finished; });
        const auto disconnect = qScopeGuard([&connection] { QObject::disconnect(connection); });
        Open();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        ASSERT_TRUE(combo->IsPopupOpen());
        EXPECT_TRUE(Line()->hasFocus());
        EXPECT_EQ(focus.outs, 0);
        EXPECT_EQ(focus.ins, 0);
        EXPECT_EQ(listFocus.ins, 0);
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(line.paints, 0);
        EXPECT_EQ(Line()->selectedText().toStdString(), selected);
        TForm another;
        ASSERT_TRUE(edittest::ActivateAnotherForm(another));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_FALSE(combo->IsPopupOpen());
        EXPECT_FALSE(Line()->hasFocus());
        EXPECT_EQ(focus.outs, 1);
        EXPECT_EQ(focus.ins, 0);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
}

// Typed letters taken back widen the open list again, to every row once none is left.
TEST_F(LookupComboBoxTest, LettersTakenBackWidenTheOpenList)
{
    Open();
    QTest::keyClicks(Line(), "ba");
    ASSERT_EQ(ListedNames(), "Baker Bakery");
    EXPECT_EQ(ShownTexts(Grid(), 0), "Baker Bakery");
    for (int i = 0; i < 10 && !Line()->text().isEmpty(); ++i) QTest::keyClick(Line(), Qt::Key_Backspace);
    ASSERT_TRUE(Line()->text().isEmpty());
    EXPECT_EQ(List().RowCount(), int(kCustomers.size()));
    QTest::keyClick(Line(), Qt::Key_Escape);
}

TEST_F(LookupComboBoxTest, TheOpenListShowsDropDownRowsAndShrinksWithTheFilter)
{
    Open();
    const int fullHeight = Grid().ClientHeight();
    EXPECT_EQ(fullHeight, Grid().GridHeightOfRows(8));
    QTest::keyClicks(Line(), "ba");
    EXPECT_EQ(Grid().ClientHeight(), Grid().GridHeightOfRows(2));
    // Letters taken back widen the list again, up to its rows.
    for (int i = 0; i < 10 && !Line()->text().isEmpty(); ++i) QTest::keyClick(Line(), Qt::Key_Backspace);
    ASSERT_TRUE(Line()->text().isEmpty());
    EXPECT_EQ(Grid().ClientHeight(), fullHeight);
}

// A list sized to fit opens as wide as its columns together, wider than the editor.
TEST_F(LookupComboBoxTest, AListSizedToFitIsAsWideAsItsColumns)
{
    auto& p = combo->Properties();
    p.SetDropDownAutoSize(true);
    p.SetListFieldNames(QStringLiteral("NAME;ID"));
    p.ListColumns().Column(0)->SetWidth(180);
    p.ListColumns().Column(1)->SetWidth(120);
    Open();
    EXPECT_EQ(Grid().ClientWidth(), 300);
    QTest::keyClick(Line(), Qt::Key_Escape);
}

// The editor not being edited aligns its text as the field it shows: a number to the right, a name
// to the left.
TEST_F(LookupComboBoxTest, TheTextIsAlignedAsTheShownField)
{
    auto& p = combo->Properties();
    p.SetListFieldNames(QStringLiteral("ID;NAME"));
    ASSERT_EQ(customers.Table().FieldByName(QStringLiteral("ID")).Alignment(), taRightJustify);
    const struct {
        int column;
        Qt::Alignment alignment;
    } cases[] = {{0, Qt::AlignRight}, {1, Qt::AlignLeft}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        p.SetListFieldIndex(c.column);
        combo->SetEditValue(Variant(4));
        LeaveEditor();  // an editor being edited aligns to the left
        EXPECT_EQ(Line()->alignment() & Qt::AlignHorizontal_Mask, c.alignment);
    }
}

// The open list takes the editor's colour and font.
TEST_F(LookupComboBoxTest, TheOpenListTakesTheEditorsColourAndFont)
{
    const TColor colour = TColor(0x00C0F0C0);
    combo->Style().SetColor(colour);
    combo->Style().Font().SetSize(14);
    combo->Style().LookAndFeel().SetKind(lfStandard);
    combo->SetEditValue(Variant(1));
    Open();
    EXPECT_EQ(Grid().Color(), colour);
    EXPECT_EQ(Grid().Font().Size(), 14);
    // ... and its look and feel: headers and lines are drawn as the editor's.
    EXPECT_EQ(Grid().LookAndFeel().Kind(), lfStandard);
    EXPECT_EQ(Grid().LookAndFeel().Painter(), combo->Style().LookAndFeel().Painter());
    const QImage image = Grid().grab().toImage();
    const TcxLookupGridRowViewInfo* row = Grid().ViewInfo().RowInfoOf(3);
    ASSERT_NE(row, nullptr);
    const QPoint edge(row->ContentBounds.Left, (row->ContentBounds.Top + row->ContentBounds.Bottom) / 2);
    EXPECT_EQ(image.pixel(edge * image.devicePixelRatio()), ColorToQRgb(ColorToRGB(colour)));
    QTest::keyClick(Line(), Qt::Key_Escape);
}

// A sizeable list given a height of its own still shrinks to the rows the filter leaves, and the
// height it was given goes.
TEST_F(LookupComboBoxTest, ASizeableListOfItsOwnHeightShrinksWithTheFilter)
{
    combo->Properties().SetPopupSizeable(true);
    combo->Properties().SetPopupHeight(300);
    Open();
    QTest::keyClicks(Line(), "ba");
    EXPECT_EQ(Grid().ClientHeight(), Grid().GridHeightOfRows(2));
    EXPECT_EQ(combo->Properties().PopupHeight(), combo->Properties().PopupMinHeight());
}

// A value the program sets while the list is open focuses its row in the list and scrolls it into view.
TEST_F(LookupComboBoxTest, AValueSetWithTheListOpenIsShownInTheList)
{
    Open();
    ASSERT_EQ(Grid().FirstVisibleRow(), 0);
    combo->SetEditValue(Variant(int(kCustomers.size())));
    QApplication::processEvents();
    EXPECT_EQ(FocusedName(), kCustomers.back().toStdString());
    EXPECT_TRUE(Grid().IsRowVisible(Grid().FocusedRow()));
    // The list scrolled away from that row, the same value set again brings the row back.
    Grid().SetFirstVisibleRow(0);
    ASSERT_FALSE(Grid().IsRowVisible(Grid().FocusedRow()));
    combo->SetEditValue(Variant(int(kCustomers.size())));
    QApplication::processEvents();
    EXPECT_TRUE(Grid().IsRowVisible(Grid().FocusedRow()));
    QTest::keyClick(Line(), Qt::Key_Escape);
}

// A validation handler that puts another name in place of the typed one posts the key of its name.
TEST_F(LookupComboBoxTest, AValidationHandlersNamePostsItsOwnKey)
{
    combo->Properties().SetImmediateDropDown(false);
    combo->Properties().OnValidate = [](TObject*, Variant& value, QString&, bool&) {
        if (value.ToString() == QStringLiteral("Delta")) value = Variant(QStringLiteral("Echo"));
    };
    QTest::keyClicks(Line(), "de");
    ASSERT_EQ(Line()->text().toStdString(), "Delta");
    LeaveEditor();
    EXPECT_EQ(combo->EditValue().ToInt(), 7);
    EXPECT_EQ(combo->Text().toStdString(), "Echo");
    combo->Properties().OnValidate = nullptr;
}

// A sizeable list dragged by its grip to a height between rows holds whole rows.
TEST_F(LookupComboBoxTest, ASizeableListDraggedByItsGripHoldsWholeRows)
{
    combo->Properties().SetPopupSizeable(true);
    Open();
    ASSERT_EQ(Grid().ClientHeight(), Grid().GridHeightOfRows(8));
    const int step = Grid().ViewInfo().RowStep();
    dropdowntest::DragPopupGrip(*combo, QPoint(0, -(2 * step + step / 2)));
    QApplication::processEvents();
    EXPECT_EQ(Grid().ClientHeight(), Grid().GridHeightOfRows(5));
    QTest::keyClick(Line(), Qt::Key_Escape);
}

// A list dragged taller than the room below the editor stops at that room, in whole rows.
TEST_F(LookupComboBoxTest, ASizeableListDraggedPastTheScreenStopsAtItsRoom)
{
    TTable& table = customers.Table();
    for (int id = 15; id <= 80; ++id) {
        table.Append();
        table.FieldByName(QStringLiteral("ID")).SetAsInteger(id);
        table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Zulu %1").arg(id));
        table.Post();
    }
    combo->Properties().SetPopupSizeable(true);
    Open();
    const int step = Grid().ViewInfo().RowStep();
    const QRect screen = combo->screen()->availableGeometry();
    ASSERT_GT(Grid().GridHeightOfRows(List().RowCount()), screen.height()) << "the list is taller than the screen";
    dropdowntest::DragPopupGrip(*combo, QPoint(0, 80 * step));
    QApplication::processEvents();
    const QRect popup = combo->PopupWindow()->frameGeometry();
    EXPECT_LE(popup.bottom(), screen.bottom());
    EXPECT_EQ((Grid().ClientHeight() - Grid().GridHeightOfRows(0)) % step, 0) << "whole rows";
    QTest::keyClick(Line(), Qt::Key_Escape);
}

TEST_F(LookupComboBoxTest, ARenamedRecordShowsItsNewText)
{
    combo->SetEditValue(Variant(6));
    LeaveEditor();
    ASSERT_EQ(combo->Text().toStdString(), "Delta");
    ASSERT_TRUE(customers.Rename(6, QStringLiteral("Dolphin")));
    QApplication::processEvents();
    EXPECT_EQ(combo->Text().toStdString(), "Dolphin");
    EXPECT_EQ(combo->EditValue().ToInt(), 6);
}

// The table changes while the host holds back the settings' changes (and then drops them): a
// host's cell asked meanwhile or afterwards shows what the table holds now, in grid mode too.
TEST_F(LookupComboBoxTest, ACustomerChangedDuringAHeldBackBatchShowsWhatTheTableHoldsNow)
{
    struct Case {
        bool gridMode;
        int id;
        const char* before;
        const char* renamedTo;  // nullptr: deleted
        const char* after;
    };
    for (const Case& c : {Case{false, 6, "Delta", "Dolphin", "Dolphin"}, Case{false, 7, "Echo", nullptr, ""},
                          Case{true, 8, "Foxtrot", "Fennec", "Fennec"}, Case{true, 9, "Golf", nullptr, ""}}) {
        SCOPED_TRACE(std::string(c.gridMode ? "grid mode, " : "") + c.before);
        auto& p = combo->Properties();
        p.SetGridMode(c.gridMode);
        QString cell;
        p.DisplayTextOfValue(Variant(c.id), cell, true);
        ASSERT_EQ(cell.toStdString(), c.before);
        p.LockChanges();
        if (c.renamedTo) {
            ASSERT_TRUE(customers.Rename(c.id, QString::fromLatin1(c.renamedTo)));
        } else {
            ASSERT_TRUE(customers.Table().Locate(QStringLiteral("ID"), Variant(c.id)));
            customers.Table().Delete();
        }
        p.DisplayTextOfValue(Variant(c.id), cell, true);
        EXPECT_EQ(cell.toStdString(), c.after) << "during the batch";
        p.UnlockChanges(false);
        p.DisplayTextOfValue(Variant(c.id), cell, true);
        EXPECT_EQ(cell.toStdString(), c.after) << "after the batch was dropped";
    }
}

// Two records show the same text ("Baker", IDs 3 and 6). With the list closed, a text typed or
// completed names the first of them; a value set by the program, or reached with the arrow keys,
// keeps its own record, and the arrows step on from that record, not from the first of its text.
TEST_F(LookupComboBoxTest, TwoRecordsOfOneTextKeepTheirOwnKeysWithTheListClosed)
{
    ASSERT_TRUE(customers.Rename(6, QStringLiteral("Baker")));
    QApplication::processEvents();
    struct Case {
        const char* name;
        TcxEditDropDownListStyle style;
        int start;  // 0: no value
        std::vector<std::pair<Qt::Key, const char*>> keys;  // a key, or text typed
        int key;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"typed in full", lsEditFixedList, 0, {{Qt::Key_unknown, "baker"}}, 3, "Baker"},
        {"completed", lsEditFixedList, 0, {{Qt::Key_unknown, "bak"}}, 3, "Baker"},
        {"typed in full, edit list", lsEditList, 0, {{Qt::Key_unknown, "baker"}}, 3, "Baker"},
        {"the second, untouched", lsEditFixedList, 6, {}, 6, "Baker"},
        {"the second, the caret moved", lsEditFixedList, 6, {{Qt::Key_End, nullptr}, {Qt::Key_Home, nullptr}}, 6,
         "Baker"},
        {"the second, untouched, fixed list", lsFixedList, 6, {{Qt::Key_End, nullptr}}, 6, "Baker"},
        {"down from the first", lsEditFixedList, 3, {{Qt::Key_Down, nullptr}}, 4, "Bakery"},
        {"down from the second", lsEditFixedList, 6, {{Qt::Key_Down, nullptr}}, 7, "Echo"},
        {"up from the second", lsEditFixedList, 6, {{Qt::Key_Up, nullptr}}, 5, "Carter"},
        {"down onto the second", lsEditFixedList, 5, {{Qt::Key_Down, nullptr}}, 6, "Baker"},
        {"down onto the second and on", lsFixedList, 5, {{Qt::Key_Down, nullptr}, {Qt::Key_Down, nullptr}}, 7,
         "Echo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        combo->Properties().SetDropDownListStyle(c.style);
        combo->Properties().SetImmediateDropDown(false);
        LeaveEditor();
        combo->SetEditValue(c.start ? Variant(c.start) : Variant::Null());
        Line()->setFocus();
        QApplication::processEvents();
        if (c.start == 0) Line()->selectAll();
        for (const auto& [key, text] : c.keys) {
            if (text)
                QTest::keyClicks(Line(), QString::fromUtf8(text));
            else
                QTest::keyClick(Line(), key);
        }
        QApplication::processEvents();
        ASSERT_FALSE(combo->IsPopupOpen());
        EXPECT_EQ(Line()->text().toStdString(), c.text);
        LeaveEditor();
        EXPECT_EQ(combo->EditValue().ToInt(), c.key);
        EXPECT_EQ(combo->Text().toStdString(), c.text);
        // The list opens on the value's own record.
        Line()->setFocus();
        QApplication::processEvents();
        Open();
        EXPECT_EQ(combo->Properties().KeyOfRecord(List().FocusedRecordIndex()).ToInt(), c.key) << "the list's row";
        QTest::keyClick(Line(), Qt::Key_Escape);
        QApplication::processEvents();
    }
}

// The first record and the last share a name, and the list shows the last first. Opened on the first
// and closed without a choice, the list leaves the value on its own record: the arrows step on from
// there, not from the first row of that name.
TEST_F(LookupComboBoxTest, AListClosedWithoutAChoiceKeepsTheFirstRecordAmongRecordsOfOneName)
{
    ASSERT_TRUE(customers.Rename(14, QStringLiteral("Abcde")));
    auto& p = combo->Properties();
    p.SetListFieldNames(QStringLiteral("NAME;ID"));
    p.ListColumns().Column(1)->SetSortOrder(soDescending);
    p.SetImmediateDropDown(false);
    LeaveEditor();
    combo->SetEditValue(Variant(1));
    ReturnFocus();
    Open();
    ASSERT_EQ(p.KeyOfRecord(List().FocusedRecordIndex()).ToInt(), 1);
    QTest::keyClick(Line(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_FALSE(combo->IsPopupOpen());
    StepWithTheListClosed(Qt::Key_Up, "Abacus", 2);
}

// An editor that forces the letter case shows a record's name in other letters than the list holds
// it: the list opens on the value's own record all the same, not on the first of its name.
TEST_F(LookupComboBoxTest, AForcedLetterCaseOpensTheListOnTheValuesOwnRecord)
{
    ASSERT_TRUE(customers.Rename(6, QStringLiteral("Baker")));
    auto& p = combo->Properties();
    const struct {
        TEditCharCase charCase;
        const char* text;
    } cases[] = {{TEditCharCase::ecNormal, "Baker"}, {TEditCharCase::ecUpperCase, "BAKER"}, {TEditCharCase::ecLowerCase, "baker"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        p.SetCharCase(c.charCase);
        LeaveEditor();
        combo->SetEditValue(Variant(6));
        ReturnFocus();
        ASSERT_EQ(Line()->text().toStdString(), c.text);
        Open();
        EXPECT_EQ(p.KeyOfRecord(List().FocusedRecordIndex()).ToInt(), 6);
        QTest::keyClick(Line(), Qt::Key_Return);
        QApplication::processEvents();
        LeaveEditor();
        EXPECT_EQ(combo->EditValue().ToInt(), 6);
    }
}

// With the list closed, a step away from the value and a paste of the value's own name back: the
// arrow keys then step from the value's record, not from the one stepped to.
TEST_F(LookupComboBoxTest, ArrowsStepFromThePastedNameOfTheValue)
{
    struct Case {
        Qt::Key key;
        int expectedKey;
        const char* text;
    };
    const Case cases[] = {{Qt::Key_Down, 4, "Bakery"}, {Qt::Key_Up, 2, "Abacus"}};
    combo->Properties().SetImmediateDropDown(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LeaveEditor();
        combo->SetEditValue(Variant(3));
        ReturnFocus();
        QTest::keyClick(Line(), Qt::Key_Down);
        ASSERT_EQ(Line()->text().toStdString(), "Bakery");
        Line()->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("Baker"));
        QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_EQ(Line()->text().toStdString(), "Baker");
        StepWithTheListClosed(c.key, c.text, c.expectedKey);
    }
}

// A list of several columns steps through the texts of its shown column, not of its first.
TEST_F(LookupComboBoxTest, ArrowsWithTheListClosedStepThroughTheShownColumn)
{
    auto& p = combo->Properties();
    p.SetImmediateDropDown(false);
    p.SetListFieldNames(QStringLiteral("ID;NAME"));
    p.SetListFieldIndex(1);
    combo->SetEditValue(Variant(3));
    ReturnFocus();
    ASSERT_EQ(Line()->text().toStdString(), "Baker");
    StepWithTheListClosed(Qt::Key_Down, "Bakery", 4);
}

// With the list closed, a name typed in full; another form then deletes or inserts a customer of
// the list's table. The arrow keys step from the typed name's record, wherever the change moved it,
// in grid mode too, where the list holds only a window of the table.
TEST_F(LookupComboBoxTest, ArrowsStepFromATypedNameAfterTheListsTableChanged)
{
    struct Case {
        const char* name;
        int start;  // the value before typing, 0: none
        const char* typed;
        int deleted;  // 0: a customer is inserted before the typed one instead
        Qt::Key key;
        int expectedKey;
        const char* text;
    };
    const Case cases[] = {
        {"one before deleted, down", 0, "baker", 2, Qt::Key_Down, 4, "Bakery"},
        {"one before deleted, up", 0, "carter", 2, Qt::Key_Up, 4, "Bakery"},
        {"one after deleted, down", 0, "baker", 5, Qt::Key_Down, 4, "Bakery"},
        {"one after deleted, up", 0, "bakery", 6, Qt::Key_Up, 3, "Baker"},
        {"one inserted before, down", 0, "baker", 0, Qt::Key_Down, 4, "Bakery"},
        {"one inserted before, up", 0, "carter", 0, Qt::Key_Up, 4, "Bakery"},
        {"over another value, one before deleted", 1, "baker", 2, Qt::Key_Down, 4, "Bakery"},
        {"over another value, one inserted before", 8, "carter", 0, Qt::Key_Up, 4, "Bakery"},
        {"the value's own name, one before deleted", 3, "baker", 2, Qt::Key_Down, 4, "Bakery"},
        {"the value's own name, one inserted before", 5, "carter", 0, Qt::Key_Up, 4, "Bakery"},
    };
    combo->Properties().SetImmediateDropDown(false);
    TTable& table = customers.Table();
    for (const bool gridMode : {true, false})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (gridMode ? ", grid mode" : ""));
        combo->Properties().SetGridMode(gridMode);
        LeaveEditor();
        combo->SetEditValue(c.start ? Variant(c.start) : Variant::Null());
        ReturnFocus();
        Line()->selectAll();
        QTest::keyClicks(Line(), QString::fromUtf8(c.typed));
        QApplication::processEvents();
        ASSERT_FALSE(combo->IsPopupOpen());
        if (c.deleted) {
            ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(c.deleted)));
            table.Delete();
            ASSERT_FALSE(table.Locate(QStringLiteral("ID"), Variant(c.deleted))) << "the located customer is gone";
        } else {
            ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(2)));
            table.InsertRecord({Variant(100), Variant(QStringLiteral("Aaron"))});
            // Grid mode's records are rows of its window, not of the table.
            if (!gridMode) {
                ASSERT_LT(combo->Properties().RecordOfKey(Variant(100)), combo->Properties().RecordOfKey(Variant(3)));
            }
        }
        QApplication::processEvents();
        StepWithTheListClosed(c.key, c.text, c.expectedKey);
        // The next case starts from the full table.
        if (c.deleted) {
            table.InsertRecord({Variant(c.deleted), Variant(kCustomers[c.deleted - 1])});
        } else {
            ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(100)));
            table.Delete();
        }
        // Read again in the file's order.
        table.Close();
        table.Open();
        QApplication::processEvents();
    }
}

TEST_F(LookupComboBoxTest, AListDefinedAfterTheEditorStillFindsItsRecords)
{
    // Properties that share a list through assignment find records by the same key.
    TcxLookupComboBoxProperties copy(nullptr);
    copy.Assign(&combo->Properties());
    EXPECT_EQ(copy.ListSource(), &customers.Source());
    EXPECT_EQ(copy.KeyFieldNames().toStdString(), "ID");
    EXPECT_EQ(copy.ListFieldNames().toStdString(), "NAME");
    EXPECT_EQ(copy.DisplayTextOfListKey(Variant(9)).toStdString(), "Golf");
}

// The list's source taken away and given back: the shown editor reads its value's text at once,
// without waiting for its value to change.
TEST_F(LookupComboBoxTest, AnEditorShowsItsValueByTheListSourceItHasNow)
{
    combo->SetEditValue(Variant(4));
    ASSERT_EQ(combo->Text().toStdString(), "Bakery");
    auto& p = combo->Properties();
    p.SetListSource(nullptr);
    EXPECT_EQ(combo->Text().toStdString(), "") << "no list, no name";
    EXPECT_EQ(combo->EditValue().ToInt(), 4) << "the value stays";
    p.SetListSource(&customers.Source());
    EXPECT_EQ(combo->Text().toStdString(), "Bakery");
}

// An edit list whose key is its shown field shows its value as it is, over a list whose table is
// closed too; otherwise it shows the text of the key's record, none in a closed list or without a
// shown field. A change of the list's settings shows at once, also where it reloads nothing that
// would tell the editor: any setting over a closed table, and list fields taken away.
TEST_F(LookupComboBoxTest, AnEditListShowsItsValueByTheListSettingsItHasNow)
{
    TMemDataSet closedTable;
    closedTable.AddField<TIntegerField>(QStringLiteral("ID"));
    closedTable.AddField<TStringField>(QStringLiteral("NAME"));
    TDataSource closed;
    closed.SetDataSet(&closedTable);
    using Settings = std::function<void(TcxLookupComboBoxProperties&)>;
    struct Case {
        const char* name;
        TDataSource* source;
        const char* keys;
        const char* fields;
        Settings change;
        const char* before;
        const char* after;
    };
    const Settings closedList = [&closed](TcxLookupComboBoxProperties& p) { p.SetListSource(&closed); };
    const Settings nameKey = [](TcxLookupComboBoxProperties& p) { p.SetKeyFieldNames(QStringLiteral("NAME")); };
    const Settings nameListed = [](TcxLookupComboBoxProperties& p) { p.SetListFieldNames(QStringLiteral("NAME")); };
    const Settings nothingListed = [](TcxLookupComboBoxProperties& p) { p.SetListFieldNames(QString()); };
    const Settings secondShown = [](TcxLookupComboBoxProperties& p) { p.SetListFieldIndex(1); };
    const Case cases[] = {
        {"a closed list source", nullptr, "NAME", "NAME", closedList, "", "Delta"},
        {"key fields of a closed list", &closed, "ID", "NAME", nameKey, "", "Delta"},
        {"list fields of a closed list", &closed, "NAME", "ID", nameListed, "", "Delta"},
        {"the shown field of a closed list", &closed, "NAME", "ID;NAME", secondShown, "", "Delta"},
        {"no list fields of a closed list", &closed, "NAME", "NAME", nothingListed, "Delta", ""},
        {"no list fields of an open list", &customers.Source(), "NAME", "NAME", nothingListed, "Delta", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* edit = CreateHeld<TcxLookupComboBox>(form.get());
        const auto drop = qScopeGuard([edit] { delete edit; });
        edit->SetBounds(10, 40, 200, 21);
        auto& p = edit->Properties();
        p.SetDropDownListStyle(lsEditList);
        p.SetListSource(c.source);
        p.SetKeyFieldNames(QString::fromLatin1(c.keys));
        p.SetListFieldNames(QString::fromLatin1(c.fields));
        edit->SetEditValue(Variant(QStringLiteral("Delta")));
        edit->Show();
        ASSERT_EQ(edit->Text().toStdString(), c.before);
        c.change(p);
        EXPECT_EQ(edit->Text().toStdString(), c.after);
        EXPECT_EQ(edit->InnerLineEdit()->LineEdit()->text().toStdString(), c.after);
        EXPECT_EQ(edit->EditValue().ToString().toStdString(), "Delta") << "the value stays";
    }
}

// A plain combo box's settings copied onto a lookup's take what the two share and leave the
// list, its key and its search as they were.
TEST_F(LookupComboBoxTest, APlainComboBoxsSettingsCopiedKeepTheLookupsList)
{
    auto* plain = CreateHeld<TcxComboBox>(form.get());
    plain->Properties().SetDropDownRows(3);
    auto& p = combo->Properties();
    p.SetIncrementalFiltering(false);
    p.SetCaseSensitiveSearch(true);
    ASSERT_NE(p.DropDownRows(), 3);
    p.Assign(&plain->Properties());
    EXPECT_EQ(p.DropDownRows(), 3);
    EXPECT_EQ(p.ListSource(), &customers.Source());
    EXPECT_EQ(p.KeyFieldNames().toStdString(), "ID");
    EXPECT_EQ(p.ListFieldNames().toStdString(), "NAME");
    EXPECT_FALSE(p.IncrementalFiltering());
    EXPECT_TRUE(p.CaseSensitiveSearch());
    combo->SetEditValue(Variant(4));
    EXPECT_EQ(Line()->text().toStdString(), "Bakery");
}

TEST_F(LookupComboBoxTest, AFieldAlreadyShownInOtherLetterCaseAddsNoColumn)
{
    auto& p = combo->Properties();
    p.SetListFieldNames(QStringLiteral("NAME;ID"));
    p.AddListColumnForField(QStringLiteral("name"));
    EXPECT_EQ(p.ListFieldNames().toStdString(), "NAME;ID");
    p.SetListFieldNames(QStringLiteral("NAME"));
    p.AddListColumnForField(QStringLiteral("ID"));
    EXPECT_EQ(p.ListFieldNames().toStdString(), "ID;NAME") << "an added column comes first";
}

// The lookup combo box's filter helper goes with its unit: a filter row set up afterwards finds
// none for the lookup properties.
TEST(LookupComboBoxUnitTest, AFinishedUnitTakesItsFilterHelperAlong)
{
    {
        LookupComboUnits units;
        ASSERT_EQ(FilterEditsControllerInstance().FindHelper(TcxLookupComboBoxProperties::StaticClass()),
                  TcxFilterLookupComboBoxHelper::StaticClass());
        // Designers list the editor under its own name, not a plain combo box's.
        const int index = EditPropertiesClassRegistry().IndexOfClass(TcxLookupComboBoxProperties::StaticClass());
        ASSERT_GE(index, 0);
        EXPECT_EQ(EditPropertiesClassRegistry().GetDescription(index), QStringLiteral("LookupComboBox"));
    }
    EXPECT_LT(EditPropertiesClassRegistry().IndexOfClass(TcxLookupComboBoxProperties::StaticClass()), 0);
    const TcxFilterEditsController* controller = FilterEditsControllerIfAny();
    EXPECT_TRUE(!controller || controller->FindHelper(TcxLookupComboBoxProperties::StaticClass()) !=
                                   TcxFilterLookupComboBoxHelper::StaticClass());
}

TEST_F(LookupComboBoxTest, InAFilterRowItOffersFourOperatorsAndFiltersByTheKey)
{
    TcxCustomFilterEditHelperClass helper = FilterEditsControllerInstance().FindHelper(TcxLookupComboBoxProperties::StaticClass());
    ASSERT_EQ(helper, TcxFilterLookupComboBoxHelper::StaticClass());
    EXPECT_EQ(helper->EditClassForFilter(), TcxLookupComboBox::StaticClass());
    // A key is taken as it is, whatever the type of the column's values.
    Variant key(QStringLiteral("K-7"));
    EXPECT_TRUE(helper->AcceptsFilterValue(TcxIntegerValueType::Instance(), key));
    EXPECT_EQ(key.ToString().toStdString(), "K-7");
    TcxFilterOperators operators = 0;
    helper->FilterOperatorSet(TcxStringValueType::Instance(), nullptr, operators, true);
    EXPECT_EQ(operators, 0x606u);
    combo->SetEditValue(Variant(8));
    Variant value;
    QString text;
    helper->FilterValueAndText(*combo, combo->Properties(), value, text);
    EXPECT_EQ(value.ToInt(), 8);
    EXPECT_EQ(text.toStdString(), "Foxtrot");

    // The filter row's editor takes the column's list, keeps to it, filters it as it is typed in,
    // and sizes its list to fit.
    auto& p = combo->Properties();
    p.SetIncrementalFiltering(false);
    p.SetDropDownAutoSize(false);
    p.SetDropDownSizeable(false);
    auto* field = CreateHeld<TcxLookupComboBox>(form.get());
    helper->PrepareFilterEdit(*field, p);
    const auto& f = field->Properties();
    EXPECT_EQ(f.ListSource(), &customers.Source());
    EXPECT_EQ(f.DropDownListStyle(), lsFixedList);
    EXPECT_TRUE(f.IncrementalFiltering());
    EXPECT_TRUE(f.DropDownAutoSize());
    EXPECT_TRUE(f.DropDownSizeable());
}

// Free text that names no record leaves a key of nulls: a single null for a key of one field, an
// array of nulls for a key of several, even one led by the shown field (the text is no key then).
TEST_F(LookupComboBoxTest, AKeyOfSeveralFieldsNotFoundIsAnArrayOfNulls)
{
    const struct {
        const char* keyFields;
        int nulls;  // 0: a single null, no array
    } cases[] = {{"ID", 0}, {"ID;NAME", 2}, {"NAME;ID", 2}};
    combo->Properties().SetDropDownListStyle(lsEditList);
    combo->Properties().SetImmediateDropDown(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyFields);
        combo->Properties().SetKeyFieldNames(QString::fromLatin1(c.keyFields));
        LeaveEditor();
        combo->SetEditValue(Variant(3));
        ReturnFocus();
        Line()->selectAll();
        QTest::keyClicks(Line(), "Zulu");
        ASSERT_EQ(Line()->text().toStdString(), "Zulu");
        LeaveEditor();
        const Variant key = combo->EditValue();
        ASSERT_EQ(key.IsArray(), c.nulls > 0);
        if (c.nulls == 0) {
            EXPECT_TRUE(key.IsNull());
            continue;
        }
        EXPECT_EQ(VarArrayHighBound(key, 1) - VarArrayLowBound(key, 1) + 1, c.nulls);
        for (int i = 0; i < c.nulls; ++i) EXPECT_TRUE(key.GetElement(VarArrayLowBound(key, 1) + i).IsNull()) << i;
    }
}

}  // namespace

namespace {

// In grid mode a key's text comes from the dataset once and then from the cache: the second
// request leaves the dataset where it is.
TEST_F(LookupComboBoxTest, GridModeAnswersAKeysTextFromItsCacheAndSearchesTheDataSet)
{
    auto& p = combo->Properties();
    p.SetGridMode(true);
    ASSERT_TRUE(p.GridMode());
    EXPECT_TRUE(p.ListDBDataController()->DataModeSettings().GridMode());
    EXPECT_FALSE(p.UsesIncrementalFiltering());
    TTable& table = customers.Table();
    EXPECT_EQ(p.DisplayTextOfListKey(Variant(6)).toStdString(), "Delta");
    ASSERT_NE(p.LookupList(), nullptr);
    int index = -1;
    ASSERT_TRUE(p.LookupList()->LocateKey(Variant(6), index));
    EXPECT_EQ(p.LookupList()->ItemAt(index).DisplayText.toStdString(), "Delta");
    EXPECT_EQ(p.DisplayTextOfListKey(Variant(6)).toStdString(), "Delta");
    EXPECT_EQ(p.LookupList()->Count(), 1);
    // A key no record has is not remembered.
    EXPECT_EQ(p.DisplayTextOfListKey(Variant(99)).toStdString(), "");
    EXPECT_FALSE(p.LookupList()->LocateKey(Variant(99), index));
    // Keys asked in any order are each remembered once and answered from the cache again.
    for (int round = 0; round < 2; ++round)
        for (const int key : {2, 9, 4, 12, 1})
            EXPECT_EQ(p.DisplayTextOfListKey(Variant(key)), kCustomers[key - 1]) << "key " << key << ", round " << round;
    EXPECT_EQ(p.LookupList()->Count(), 6);

    const int record = p.FindRecordByText(0, QStringLiteral("bake"), true);
    ASSERT_GE(record, 0);
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), "Baker");
    p.SetCaseSensitiveSearch(true);
    EXPECT_EQ(p.FindRecordByText(0, QStringLiteral("bake"), true), -1);
    // A list showing its number key finds nothing for letters, whole or in part, and leaves
    // the table's cursor where it is.
    p.SetListFieldNames(QStringLiteral("ID"));
    for (const bool partial : {true, false}) {
        EXPECT_EQ(p.FindRecordByText(0, QStringLiteral("ab"), partial), -1) << partial;
        EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), "Baker");
    }
    EXPECT_FALSE(p.IsLookupItemText(QStringLiteral("ab")));
    EXPECT_TRUE(p.IsLookupItemText(QStringLiteral("3")));
    p.SetListFieldNames(QStringLiteral("NAME"));

    p.SetGridMode(false);
    EXPECT_EQ(p.LookupList(), nullptr);
    EXPECT_FALSE(p.ListDBDataController()->DataModeSettings().GridMode());
}

// Typing into a grid-mode lookup searches its table and so moves the table's cursor: another view
// of that table without record keys shows the record under the cursor, so its focus follows.
TEST_F(LookupComboBoxTest, GridModeTypingMovesTheFocusOfAViewWithoutKeysOnTheListTable)
{
    auto& p = combo->Properties();
    p.SetGridMode(true);
    dbdatatest::DBOwner view(&customers.Table(), {"NAME"});
    ASSERT_EQ(view.Column(0).find("*Baker"), std::string::npos) << view.Column(0);
    QTest::keyClicks(Line(), QStringLiteral("Bake"));
    QApplication::processEvents();
    ASSERT_EQ(customers.Table().FieldByName(QStringLiteral("NAME")).AsString().toStdString(), "Baker");
    EXPECT_NE(view.Column(0).find("*Baker"), std::string::npos) << view.Column(0);
}

// Typing into a grid-mode lookup whose list is dropped down moves the list's window of records to
// the customer found: the list shows the customers around it, however far it was from the window
// shown before.
TEST_F(LookupComboBoxTest, GridModeTypingWithTheListOpenShowsTheRecordsAroundTheCustomerFound)
{
    struct Case {
        int bufferCount;
        const char* typed;
        const char* shown;
        int key;
    };
    const Case cases[] = {
        {3, "Ca", "Bakery *Carter Delta", 5},
        {3, "Ki", "Juliet *Kilo Lima", 13},
        {5, "Ki", "Hotel India Juliet *Kilo Lima", 13},
    };
    auto& p = combo->Properties();
    p.SetGridMode(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        p.ListDBDataController()->DataModeSettings().SetGridModeBufferCount(c.bufferCount);
        combo->SetEditValue(Variant(1));
        ReturnFocus();
        Open();
        ASSERT_EQ(ShownNames().rfind("*Abcde", 0), 0u) << ShownNames();
        Line()->selectAll();
        QTest::keyClicks(Line(), QString::fromLatin1(c.typed));
        QApplication::processEvents();
        EXPECT_EQ(ShownNames(), c.shown);
        QTest::keyClick(Line(), Qt::Key_Return);
        QApplication::processEvents();
        LeaveEditor();
        EXPECT_EQ(combo->EditValue().ToInt(), c.key);
    }
}

// The cache follows the list's data: a renamed customer and a key the table gains show their
// new texts, in the properties' answer and in the editor.
TEST_F(LookupComboBoxTest, GridModeCacheFollowsChangesOfTheListData)
{
    struct Case {
        const char* name;
        int key;
        const char* before;
        std::function<void(TTable&)> change;
        const char* after;
    };
    const Case cases[] = {
        {"renamed", 6, "Delta",
         [](TTable& table) {
             ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(6)));
             table.Edit();
             table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Dolphin"));
             table.Post();
         },
         "Dolphin"},
        {"gained", 40, "",
         [](TTable& table) { table.AppendRecord({Variant(40), Variant(QStringLiteral("Zulu"))}); }, "Zulu"},
    };
    auto& p = combo->Properties();
    p.SetGridMode(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        combo->SetEditValue(Variant(c.key));
        LeaveEditor();
        ASSERT_EQ(p.DisplayTextOfListKey(Variant(c.key)).toStdString(), c.before);
        ASSERT_EQ(combo->Text().toStdString(), c.before);
        c.change(customers.Table());
        QApplication::processEvents();
        EXPECT_EQ(p.DisplayTextOfListKey(Variant(c.key)).toStdString(), c.after);
        EXPECT_EQ(combo->Text().toStdString(), c.after);
        EXPECT_EQ(combo->EditValue().ToInt(), c.key);
    }
}

// In grid mode a name pasted in another letter case is taken for its customer's; made to heed the
// letter case, the search refuses it at once: the shown editor goes back to its value's name, and
// leaving it keeps the value.
TEST_F(LookupComboBoxTest, GridModeRefusesAPastedNameOfAnotherCaseOnceTheSearchHeedsTheCase)
{
    auto& p = combo->Properties();
    p.SetGridMode(true);
    combo->SetEditValue(Variant(3));
    ReturnFocus();
    Line()->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("delta"));
    QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(Line()->text().toStdString(), "delta");
    p.SetCaseSensitiveSearch(true);
    EXPECT_EQ(Line()->text().toStdString(), "Baker");
    LeaveEditor();
    EXPECT_EQ(VarToStr(combo->EditValue()).toStdString(), "3");
}

// In grid mode, letters typed while a customers form edits a customer search nothing: a search
// would move that form's cursor, posting or cancelling its edit.
TEST_F(LookupComboBoxTest, GridModeTypingLeavesACustomerEditedElsewherePending)
{
    combo->Properties().SetGridMode(true);
    TTable& table = customers.Table();
    for (const int edited : {1, 3}) {
        SCOPED_TRACE(edited);
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(edited)));
        table.Edit();
        table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Typed"));
        Line()->setFocus();
        Line()->selectAll();
        QTest::keyClicks(Line(), QStringLiteral("bak"));
        QApplication::processEvents();
        EXPECT_EQ(table.State(), dsEdit);
        EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), edited);
        EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), "Typed");
        table.Cancel();
        EXPECT_EQ(customers.StoredName(edited), kCustomers[edited - 1].toStdString());
        LeaveEditor();
    }
}

// In grid mode the open list follows the dataset: a customer another form starts to insert is not
// dropped by the list seeking the editor's record again, and the editor keeps its value.
TEST_F(LookupComboBoxTest, GridModeKeepsACustomerBeingInsertedElsewhere)
{
    combo->Properties().SetGridMode(true);
    combo->SetEditValue(Variant(3));
    Open();
    TTable& table = customers.Table();
    table.Append();
    EXPECT_EQ(table.State(), dsInsert) << "the other form's new customer is not dropped";
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Zulu"));
    QApplication::processEvents();
    EXPECT_EQ(table.State(), dsInsert);
    EXPECT_EQ(combo->Text().toStdString(), "Baker");
    table.Post();
    QTest::keyClick(Line(), Qt::Key_Escape);
    EXPECT_EQ(combo->EditValue().ToInt(), 3);
    EXPECT_EQ(customers.StoredName(int(kCustomers.size()) + 1), "Zulu");
}

// In grid mode the list opens on the value's own record, the last one too, though an earlier
// record shows the same name.
TEST_F(LookupComboBoxTest, GridModeOpensOnTheValuesRecordAmongRecordsOfOneName)
{
    ASSERT_TRUE(customers.Rename(14, QStringLiteral("Golf")));
    combo->Properties().SetGridMode(true);
    for (const int key : {9, 14}) {
        SCOPED_TRACE(key);
        LeaveEditor();
        combo->SetEditValue(Variant(key));
        Line()->setFocus();
        QApplication::processEvents();
        Open();
        EXPECT_EQ(combo->Properties().KeyOfRecord(List().FocusedRecordIndex()).ToInt(), key);
        QTest::keyClick(Line(), Qt::Key_Return);
        QApplication::processEvents();
        LeaveEditor();
        EXPECT_EQ(combo->EditValue().ToInt(), key);
        EXPECT_EQ(combo->Text().toStdString(), "Golf");
    }
}

// Columns set by the program that no longer reach the shown column move it to the last one, and
// it stays there when the columns grow again.
// Columns copied from other properties, or field names given anew.
TEST_F(LookupComboBoxTest, FewerColumnsMoveTheShownColumnToTheLastForGood)
{
    auto& p = combo->Properties();
    for (const bool copied : {true, false}) {
        SCOPED_TRACE(copied ? "columns copied" : "field names");
        p.SetListFieldNames(QStringLiteral("NAME;ID"));
        p.SetDisplayColumnIndex(1);
        combo->SetEditValue(Variant(6));
        LeaveEditor();
        ASSERT_EQ(combo->Text().toStdString(), "6");
        TcxLookupComboBoxProperties one(nullptr);
        one.SetListSource(&customers.Source());
        one.SetListFieldNames(QStringLiteral("NAME"));
        if (copied)
            p.SetListColumns(one.ListColumns());
        else
            p.SetListFieldNames(QStringLiteral("NAME"));
        EXPECT_EQ(p.DisplayColumnIndex(), 0);
        EXPECT_EQ(combo->Text().toStdString(), "Delta");
        p.SetListFieldNames(QStringLiteral("NAME;ID"));
        EXPECT_EQ(p.DisplayColumnIndex(), 0);
        EXPECT_EQ(combo->Text().toStdString(), "Delta");
    }
}

// A shown column set past the columns is the last one, and stays so when the columns grow.
TEST_F(LookupComboBoxTest, AShownColumnPastTheColumnsIsTheLastForGood)
{
    auto& p = combo->Properties();
    // One before the first is the first.
    for (const int index : {1, 4, -2}) {
        SCOPED_TRACE(index);
        p.SetListFieldNames(QStringLiteral("NAME"));
        p.SetDisplayColumnIndex(0);
        p.SetDisplayColumnIndex(index);
        EXPECT_EQ(p.DisplayColumnIndex(), 0);
        EXPECT_EQ(p.ListFieldIndex(), 0);
        p.SetListFieldNames(QStringLiteral("NAME;ID"));
        combo->SetEditValue(Variant(6));
        LeaveEditor();
        EXPECT_EQ(combo->Text().toStdString(), "Delta");
    }
}

// Another form swaps the names of two customers while the editor shows one of them, untouched,
// with its list closed: the editor keeps its value and shows the new name, the other form's
// cursor stays on the record it posted, and the arrow keys step from the value's record.
TEST_F(LookupComboBoxTest, NamesSwappedByAnotherFormLeaveTheShownValueAndTheirCursor)
{
    const auto rename = [](TTable& table, int id, const char* name) {
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(id)));
        table.Edit();
        table.FieldByName(QStringLiteral("NAME")).SetAsString(QString::fromLatin1(name));
        table.Post();
        QApplication::processEvents();
    };
    struct Case {
        Qt::Key key;
        int expectedKey;
        const char* text;
    };
    const Case cases[] = {{Qt::Key_Down, 7, "Delta"}, {Qt::Key_Up, 5, "Carter"}};
    combo->Properties().SetImmediateDropDown(false);
    TTable& table = customers.Table();
    for (const bool droppedBefore : {false, true})
    for (const bool gridMode : {true, false})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (gridMode ? ", grid mode" : "") + (droppedBefore ? ", list dropped and closed before" : ""));
        combo->Properties().SetGridMode(gridMode);
        LeaveEditor();
        combo->SetEditValue(Variant(6));
        ReturnFocus();
        if (droppedBefore) {
            Open();
            QTest::keyClick(Line(), Qt::Key_Escape);
            QApplication::processEvents();
            ASSERT_FALSE(combo->IsPopupOpen());
        }
        ASSERT_EQ(Line()->text().toStdString(), "Delta");
        rename(table, 7, "Delta");
        rename(table, 6, "Echo");
        EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 6) << "the other form's record";
        EXPECT_EQ(Line()->text().toStdString(), "Echo");
        EXPECT_EQ(combo->EditValue().ToInt(), 6);
        StepWithTheListClosed(c.key, c.text, c.expectedKey);
        rename(table, 6, "Delta");
        rename(table, 7, "Echo");
    }
}

}  // namespace

namespace {

// An orders dataset whose CUSTOMER field looks its name up in the customers table.
struct OrdersWithLookup {
    explicit OrdersWithLookup(TTable& customers)
    {
        orders->AddField<TIntegerField>(QStringLiteral("CUSTOMER_ID"));
        customer = orders->AddField<TStringField>(QStringLiteral("CUSTOMER"));
        customer->SetLookup(true);
        customer->SetKeyFields(QStringLiteral("CUSTOMER_ID"));
        customer->SetLookupDataSet(&customers);
        customer->SetLookupKeyFields(QStringLiteral("ID"));
        customer->SetLookupResultField(QStringLiteral("NAME"));
        orders->CreateDataSet();
        provider.SetLinkedField(customer);
    }
    std::unique_ptr<TMemDataSet> orders = std::make_unique<TMemDataSet>();
    TStringField* customer = nullptr;
    TcxCustomDBEditDefaultValuesProvider provider;
};

void ExpectDefinedByLookupField(const std::function<void()>& change)
{
    try {
        change();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Property already defined by lookup field");
    }
}

// A lookup field defines the list: its dataset, key and shown field; setting them by hand is
// refused until the field goes, which takes its list along.
TEST_F(LookupComboBoxTest, ALookupFieldDefinesTheListUntilItIsFreed)
{
    OrdersWithLookup orders(customers.Table());
    TcxLookupComboBoxProperties p(nullptr);
    p.AttachDefaultValuesProvider(&orders.provider);
    p.SyncWithLookupField();
    ASSERT_TRUE(p.IsDefinedByLookupField());
    EXPECT_EQ(p.ListDBDataController()->DataSet(), &customers.Table());
    EXPECT_EQ(p.KeyFieldNames().toStdString(), "ID");
    EXPECT_EQ(p.ListFieldNames().toStdString(), "NAME");
    EXPECT_EQ(p.DisplayColumnIndex(), 0);
    EXPECT_EQ(p.DisplayTextOfListKey(Variant(6)).toStdString(), "Delta");

    const std::function<void()> changes[] = {
        [&p] { p.SetKeyFieldNames(QStringLiteral("NAME")); },
        [&p] { p.SetListFieldIndex(1); },
        [&p] { p.SetDisplayColumnIndex(1); },
        [&p, this] { p.SetListSource(&customers.Source()); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        ExpectDefinedByLookupField(changes[i]);
    }
    // The list source, key fields and shown column it has already are no change (streaming and
    // designers set them again).
    EXPECT_NO_THROW(p.SetListSource(p.ListSource()));
    EXPECT_NO_THROW(p.SetKeyFieldNames(p.KeyFieldNames()));
    EXPECT_NO_THROW(p.SetListFieldIndex(p.ListFieldIndex()));
    EXPECT_EQ(p.KeyFieldNames().toStdString(), "ID");
    EXPECT_EQ(p.DisplayTextOfListKey(Variant(6)).toStdString(), "Delta");
    // Columns the program dropped: the next change of the settings brings the shown field's back.
    p.ListColumns().Clear();
    p.SetDropDownRows(5);
    EXPECT_EQ(p.ListFieldNames().toStdString(), "NAME");
    EXPECT_EQ(p.DisplayTextOfListKey(Variant(6)).toStdString(), "Delta");

    orders.orders.reset();
    EXPECT_FALSE(p.IsDefinedByLookupField());
    EXPECT_EQ(p.ListDBDataController()->DataSet(), nullptr);
    p.SetKeyFieldNames(QStringLiteral("NAME"));
    EXPECT_EQ(p.KeyFieldNames().toStdString(), "NAME");
    p.AttachDefaultValuesProvider(nullptr);
}

// Bound to a lookup field, a list that already has a column of the shown field keeps its columns
// and shows that one, wherever it stands; once the field goes, the list shows its first column,
// not the one chosen before the binding.
TEST_F(LookupComboBoxTest, AFreedLookupFieldLeavesTheFirstColumnShown)
{
    struct Case {
        const char* columns;
        int chosen;
        int shownWhileBound;
    };
    for (const Case& c : {Case{"ID;NAME", 1, 1}, Case{"NAME;ID", 1, 0}}) {
        SCOPED_TRACE(c.columns);
        OrdersWithLookup orders(customers.Table());
        TcxLookupComboBoxProperties p(nullptr);
        p.SetListFieldNames(QString::fromLatin1(c.columns));
        p.SetDisplayColumnIndex(c.chosen);
        p.AttachDefaultValuesProvider(&orders.provider);
        p.SyncWithLookupField();
        ASSERT_TRUE(p.IsDefinedByLookupField());
        EXPECT_EQ(p.ListFieldNames().toStdString(), c.columns);
        EXPECT_EQ(p.DisplayColumnIndex(), c.shownWhileBound);
        EXPECT_EQ(p.DisplayTextOfListKey(Variant(6)).toStdString(), "Delta");
        // A column refused while the field defines the list is not kept for later either.
        EXPECT_THROW(p.SetDisplayColumnIndex(1 - c.shownWhileBound), EDatabaseError);
        orders.orders.reset();
        ASSERT_FALSE(p.IsDefinedByLookupField());
        EXPECT_EQ(p.DisplayColumnIndex(), 0);
        p.AttachDefaultValuesProvider(nullptr);
    }
}

// Settings copied onto a list that a lookup field defines are taken without an error, save the list
// source and columns, which were the field's to give.
TEST_F(LookupComboBoxTest, SettingsCopiedOntoAListALookupFieldDefinesKeepItsList)
{
    OrdersWithLookup orders(customers.Table());
    TcxLookupComboBoxProperties p(nullptr);
    p.AttachDefaultValuesProvider(&orders.provider);
    const auto detach = qScopeGuard([&p] { p.AttachDefaultValuesProvider(nullptr); });
    p.SyncWithLookupField();
    ASSERT_TRUE(p.IsDefinedByLookupField());
    TcxLookupComboBoxProperties other(nullptr);
    other.SetListSource(&customers.Source());
    other.SetKeyFieldNames(QStringLiteral("NAME"));
    other.SetListFieldNames(QStringLiteral("ID"));
    other.SetDropDownRows(3);
    EXPECT_NO_THROW(p.Assign(&other));
    EXPECT_NE(p.ListSource(), &customers.Source());
    EXPECT_EQ(p.ListFieldNames().toStdString(), "NAME");
    EXPECT_EQ(p.DropDownRows(), 3);
}

// A filter row's editor for a list that a lookup field defines keeps the field, and with it the
// list: it names the customers by their keys.
TEST_F(LookupComboBoxTest, AFilterRowEditorKeepsTheListALookupFieldDefines)
{
    OrdersWithLookup orders(customers.Table());
    TcxLookupComboBoxProperties p(nullptr);
    p.AttachDefaultValuesProvider(&orders.provider);
    p.SyncWithLookupField();
    ASSERT_TRUE(p.IsDefinedByLookupField());
    TcxCustomFilterEditHelperClass helper = FilterEditsControllerInstance().FindHelper(TcxLookupComboBoxProperties::StaticClass());
    auto* field = CreateHeld<TcxLookupComboBox>(form.get());
    helper->PrepareFilterEdit(*field, p);
    auto& f = field->Properties();
    EXPECT_TRUE(f.IsDefinedByLookupField());
    EXPECT_EQ(f.DisplayTextOfListKey(Variant(6)).toStdString(), "Delta");
    delete field;
    p.AttachDefaultValuesProvider(nullptr);
}

// The list may not be the edited dataset nor one of its masters, however far up: moving in the
// list would move the record being edited.
TEST_F(LookupComboBoxTest, AListThatIsTheEditedDataSetOrItsMasterIsRefused)
{
    TMemDataSet detail;
    detail.AddField<TIntegerField>(QStringLiteral("CUSTOMER_ID"));
    detail.SetMasterSource(&customers.Source());
    TDataSource detailSource;
    detailSource.SetDataSet(&detail);
    TMemDataSet subDetail;
    subDetail.AddField<TIntegerField>(QStringLiteral("LINE_ID"));
    subDetail.SetMasterSource(&detailSource);
    TMemDataSet unrelated;
    unrelated.AddField<TIntegerField>(QStringLiteral("CUSTOMER_ID"));
    struct Case {
        const char* name;
        TField* bound;
        bool refused;
    };
    const Case cases[] = {
        {"the list itself", &customers.Table().FieldByName(QStringLiteral("NAME")), true},
        {"a detail of the list", detail.FindField(QStringLiteral("CUSTOMER_ID")), true},
        {"a detail of a detail of the list", subDetail.FindField(QStringLiteral("LINE_ID")), true},
        {"another dataset", unrelated.FindField(QStringLiteral("CUSTOMER_ID")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.bound, nullptr);
        TcxCustomDBEditDefaultValuesProvider provider;
        provider.SetLinkedField(c.bound);
        TcxLookupComboBoxProperties p(nullptr);
        p.SetListSource(&customers.Source());
        p.AttachDefaultValuesProvider(&provider);
        const auto detach = qScopeGuard([&p] { p.AttachDefaultValuesProvider(nullptr); });
        if (c.refused) {
            try {
                p.SyncWithLookupField();
                ADD_FAILURE() << "no error";
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(e.Message(), "Circular datalinks are not allowed");
            }
        } else {
            EXPECT_NO_THROW(p.SyncWithLookupField());
        }
        EXPECT_EQ(p.ListSource(), &customers.Source());
        // Refused once, the list is not refused again with each later change of another setting.
        EXPECT_NO_THROW(p.SetDropDownRows(12));
        EXPECT_EQ(p.DropDownRows(), 12);

        // Pointed at such a list after the binding, the list source stays what it was.
        TcxLookupComboBoxProperties q(nullptr);
        q.AttachDefaultValuesProvider(&provider);
        const auto detachQ = qScopeGuard([&q] { q.AttachDefaultValuesProvider(nullptr); });
        if (c.refused) {
            EXPECT_THROW(q.SetListSource(&customers.Source()), EDatabaseError);
            EXPECT_EQ(q.ListSource(), nullptr);
        } else {
            q.SetListSource(&customers.Source());
            EXPECT_EQ(q.ListSource(), &customers.Source());
        }

        // The list source kept, and its data source pointed at such a list afterwards: refused as
        // the data source changes.
        TMemDataSet spare;
        spare.AddField<TIntegerField>(QStringLiteral("ID"));
        TDataSource listSource;
        listSource.SetDataSet(&spare);
        TcxLookupComboBoxProperties r(nullptr);
        r.AttachDefaultValuesProvider(&provider);
        const auto detachR = qScopeGuard([&r] { r.AttachDefaultValuesProvider(nullptr); });
        ASSERT_NO_THROW(r.SetListSource(&listSource));
        if (c.refused) {
            EXPECT_THROW(listSource.SetDataSet(&customers.Table()), EDatabaseError);
        } else {
            EXPECT_NO_THROW(listSource.SetDataSet(&customers.Table()));
        }
    }
}

}  // namespace

namespace {

// ORDERS rows (ID, CUSTOMER_ID, CUSTOMER_NAME): 1 Baker, 2 Delta. CUSTOMER looks the name up by
// CUSTOMER_ID, CUSTOMER_PAIR by CUSTOMER_ID and CUSTOMER_NAME together.
class OrdersTable {
public:
    explicit OrdersTable(CustomersTable& customers) : m_db(customers.Database())
    {
        QSqlQuery q(m_db.Connection());
        for (const char* sql : {"CREATE TABLE ORDERS (ID INTEGER NOT NULL PRIMARY KEY, CUSTOMER_ID INTEGER, CUSTOMER_NAME VARCHAR(30))",
                                "INSERT INTO ORDERS VALUES (1, 3, 'Baker')", "INSERT INTO ORDERS VALUES (2, 6, 'Delta')"})
            if (!q.exec(QString::fromLatin1(sql))) throw std::runtime_error(q.lastError().text().toStdString());
        m_table.SetDatabase(&m_db);
        m_table.SetTableName(QStringLiteral("ORDERS"));
        m_table.AddField<TIntegerField>(QStringLiteral("ID"));
        m_table.AddField<TIntegerField>(QStringLiteral("CUSTOMER_ID"));
        m_table.AddField<TStringField>(QStringLiteral("CUSTOMER_NAME"))->SetSize(30);
        AddLookup(customers.Table(), QStringLiteral("CUSTOMER"), QStringLiteral("CUSTOMER_ID"), QStringLiteral("ID"));
        AddLookup(customers.Table(), QStringLiteral("CUSTOMER_PAIR"), QStringLiteral("CUSTOMER_ID;CUSTOMER_NAME"),
                  QStringLiteral("ID;NAME"));
        m_table.Open();
        m_source.SetDataSet(&m_table);
    }
    TTable& Table() { return m_table; }
    TDataSource& Source() { return m_source; }
    // The stored CUSTOMER_ID of an order ("null" for none), read past the dataset.
    std::string StoredCustomer(int order) const
    {
        QSqlQuery q(m_db.Connection());
        q.prepare(QStringLiteral("SELECT CUSTOMER_ID FROM ORDERS WHERE ID = ?"));
        q.addBindValue(order);
        if (!q.exec() || !q.next()) return "no row";
        return q.value(0).isNull() ? std::string("null") : q.value(0).toString().toStdString();
    }

private:
    void AddLookup(TTable& customers, const QString& name, const QString& keys, const QString& lookupKeys)
    {
        auto* field = m_table.AddField<TStringField>(name);
        field->SetSize(30);
        field->SetLookup(true);
        field->SetKeyFields(keys);
        field->SetLookupDataSet(&customers);
        field->SetLookupKeyFields(lookupKeys);
        field->SetLookupResultField(QStringLiteral("NAME"));
    }

    TDatabase& m_db;
    TTable m_table;
    TDataSource m_source;
};

// A lookup combo box bound to an order's CUSTOMER lookup field.
class DBLookupComboBoxTest : public LookupComboBoxTest {
protected:
    void SetUp() override
    {
        LookupComboBoxTest::SetUp();
        bound = CreateHeld<TcxDBLookupComboBox>(form.get());
        bound->SetBounds(10, 60, 200, 21);
        bound->DBDataBinding().SetDataSource(&orders.Source());
        bound->DBDataBinding().SetDataField(QStringLiteral("CUSTOMER"));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        bound = nullptr;
        LookupComboBoxTest::TearDown();
    }
    QLineEdit* BoundLine() const { return bound->InnerLineEdit()->LineEdit(); }
    // As a Tab into the editor does: the text shown is selected, so that typing replaces it.
    void EnterBound()
    {
        BoundLine()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        BoundLine()->selectAll();
    }
    void OpenBound()
    {
        QTest::keyClick(BoundLine(), Qt::Key_F4);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return bound->IsPopupOpen(); }));
        QApplication::processEvents();
    }
    // The name on the list dataset's current record.
    std::string CurrentCustomer() { return customers.Table().FieldByName(QStringLiteral("NAME")).AsString().toStdString(); }

    OrdersTable orders{customers};
    TcxDBLookupComboBox* bound = nullptr;
};

// Binding the editor to the field is all it takes: the field defines the list, and the editor
// follows the order's key wherever it changes.
TEST_F(DBLookupComboBoxTest, ALookupFieldBindsTheListAndTheEditorFollowsTheKeyInTheDataSet)
{
    TcxLookupComboBoxProperties& p = bound->Properties();
    ASSERT_TRUE(p.IsDefinedByLookupField());
    EXPECT_EQ(p.ListDBDataController()->DataSet(), &customers.Table());
    EXPECT_EQ(p.KeyFieldNames().toStdString(), "ID");
    EXPECT_EQ(p.ListFieldNames().toStdString(), "NAME");
    EXPECT_EQ(bound->EditValue().ToInt(), 3);
    EXPECT_EQ(bound->Text().toStdString(), "Baker");

    TTable& table = orders.Table();
    table.Edit();
    table.FieldByName(QStringLiteral("CUSTOMER_ID")).SetAsInteger(9);
    EXPECT_EQ(bound->Text().toStdString(), "Golf") << "the key written in the record shows at once";
    table.Post();
    table.Next();
    EXPECT_EQ(bound->EditValue().ToInt(), 6);
    EXPECT_EQ(bound->Text().toStdString(), "Delta") << "the next order shows its own customer";

    bound->DBDataBinding().SetDataField(QString());
    EXPECT_FALSE(p.IsDefinedByLookupField()) << "an unbound editor lets go of the field's list";
    EXPECT_EQ(p.ListDBDataController()->DataSet(), nullptr);
    EXPECT_TRUE(bound->EditValue().IsNull());
}

// The host turns the bound field into a data field and back again while the editor stays bound to
// it: the next change of the editor's settings lets go of the field's list, or takes it up again.
TEST_F(DBLookupComboBoxTest, ABoundFieldTurnedIntoADataFieldAndBackDropsAndRegainsItsList)
{
    TcxLookupComboBoxProperties& p = bound->Properties();
    TField& customer = orders.Table().FieldByName(QStringLiteral("CUSTOMER"));
    ASSERT_EQ(p.ListDBDataController()->DataSet(), &customers.Table());

    customer.SetLookup(false);
    p.SetDropDownRows(5);
    EXPECT_FALSE(p.IsDefinedByLookupField());
    EXPECT_EQ(p.ListDBDataController()->DataSet(), nullptr) << "the list was the lookup field's";
    EXPECT_NO_THROW(p.SetListSource(&customers.Source())) << "a list of the editor's own is taken";
    p.SetListSource(nullptr);

    customer.SetLookup(true);
    p.SetDropDownRows(6);
    ASSERT_TRUE(p.IsDefinedByLookupField());
    EXPECT_EQ(p.ListDBDataController()->DataSet(), &customers.Table());
    EXPECT_EQ(p.KeyFieldNames().toStdString(), "ID");
    EXPECT_EQ(p.DisplayTextOfListKey(Variant(6)).toStdString(), "Delta");
    orders.Table().Next();
    EXPECT_EQ(bound->Text().toStdString(), "Delta");
}

// A stored editor keeps the key fields it was given, but not those a lookup field defines: the
// field gives them again when the editor is bound once more.
TEST_F(DBLookupComboBoxTest, KeyFieldsALookupFieldDefinesAreNotStored)
{
    const struct {
        const char* name;
        TcxCustomEdit* editor;
        bool stored;
    } cases[] = {{"a list of its own", combo, true}, {"a list the lookup field defines", bound, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream;
        TWriter(stream).WriteComponent(*c.editor);
        EXPECT_EQ(stream.Data().contains("KeyFieldNames"), c.stored);
        EXPECT_TRUE(stream.Data().contains("ListColumns")) << "a list of one column stores it";
    }
    // So with the shown column: a list of its own stores it, one a lookup field defines does not,
    // even where the field's column is not the first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& p = static_cast<TcxLookupComboBoxProperties&>(c.editor->Properties());
        TcxLookupDBGridColumn* id = p.ListColumns().AddColumn();
        id->SetFieldName(QStringLiteral("ID"));
        if (c.stored)
            p.SetListFieldIndex(1);
        else
            id->SetIndex(0);
        ASSERT_EQ(p.ListFieldIndex(), 1);
        TMemoryStream stream;
        TWriter(stream).WriteComponent(*c.editor);
        EXPECT_EQ(stream.Data().contains("ListFieldIndex"), c.stored);
    }
}

// An editor given a repository item keeps its own settings beside the item's: what the program
// sets through the editor's Properties() changes those, not the item nor the other editors sharing
// it, and nothing of it is stored while the item is there. Let go of the item, the editor takes
// its own settings and stores them. So for the plain lookup combo box and the data-bound one.
TEST_F(DBLookupComboBoxTest, ItsOwnSettingsLeaveTheSharedRepositoryItemAlone)
{
    TcxEditRepository repository;
    auto* item = static_cast<TcxEditRepositoryLookupComboBoxItem*>(
        repository.CreateItem(TcxEditRepositoryLookupComboBoxItem::StaticClass()));
    TcxLookupComboBoxProperties& shared = item->Properties();
    ListCustomersByName(shared);
    const auto storedItem = [item] {
        TMemoryStream stream;
        TWriter(stream).WriteComponent(*item);
        return stream.Data();
    };
    const QByteArray itemBefore = storedItem();
    const int rowsBefore = shared.DropDownRows();
    const struct {
        const char* name;
        std::function<TcxCustomLookupComboBox*()> create;
        std::function<TcxLookupComboBoxProperties&(TcxCustomLookupComboBox&)> own;
    } kinds[] = {
        {"lookup combo box", [this] { return CreateHeld<TcxLookupComboBox>(form.get()); },
         [](TcxCustomLookupComboBox& e) -> TcxLookupComboBoxProperties& {
             return static_cast<TcxLookupComboBox&>(e).Properties();
         }},
        {"data-bound lookup combo box", [this] { return CreateHeld<TcxDBLookupComboBox>(form.get()); },
         [](TcxCustomLookupComboBox& e) -> TcxLookupComboBoxProperties& {
             return static_cast<TcxDBLookupComboBox&>(e).Properties();
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<TcxCustomLookupComboBox> edit(kind.create());
        std::unique_ptr<TcxCustomLookupComboBox> sharer(kind.create());
        edit->SetRepositoryItem(item);
        sharer->SetRepositoryItem(item);

        TcxLookupComboBoxProperties& own = kind.own(*edit);
        own.SetListSource(&customers.Source());
        own.SetKeyFieldNames(QStringLiteral("NAME"));
        own.SetListFieldNames(QStringLiteral("NAME;ID"));
        own.SetDropDownRows(rowsBefore + 3);
        for (const auto* seen : {&shared, &sharer->ComboBoxProperties(), &edit->ComboBoxProperties()}) {
            EXPECT_EQ(seen->KeyFieldNames().toStdString(), "ID");
            EXPECT_EQ(seen->ListColumns().Count(), 1);
            EXPECT_EQ(seen->DropDownRows(), rowsBefore);
        }
        EXPECT_TRUE(storedItem() == itemBefore) << "the item stores what it did";
        TMemoryStream withItem;
        TWriter(withItem).WriteComponent(*edit);
        EXPECT_FALSE(withItem.Data().contains("KeyFieldNames")) << "the item's editor stores no settings of its own";

        edit->SetRepositoryItem(nullptr);
        const TcxLookupComboBoxProperties& now = edit->ComboBoxProperties();
        EXPECT_EQ(now.KeyFieldNames().toStdString(), "NAME");
        EXPECT_EQ(now.ListColumns().Count(), 2);
        EXPECT_EQ(now.DropDownRows(), rowsBefore + 3);
        TMemoryStream alone;
        TWriter(alone).WriteComponent(*edit);
        for (const char* name : {"KeyFieldNames", "ListColumns", "DropDownRows"})
            EXPECT_TRUE(alone.Data().contains(name)) << name;
        EXPECT_EQ(sharer->ComboBoxProperties().KeyFieldNames().toStdString(), "ID");
    }
}

// An order that cannot be changed, because its dataset is read-only or its lookup field is:
// the editor takes no key, raises no error, and leaves the order's key as it was.
// Every road by which a lookup's current key changes tells its current-key handler once, and a
// road that leaves the key where it was tells it nothing. A plain combo box's lookup data never
// tell it: their key is an item index, not a record's key.
TEST_F(DBLookupComboBoxTest, EveryRoadThatChangesTheKeyTellsTheCurrentKeyHandlerOnce)
{
    auto* plain = CreateHeld<TcxComboBox>(form.get());
    plain->SetBounds(10, 110, 200, 21);
    plain->Properties().SetItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    QApplication::processEvents();
    combo->SetEditValue(Variant(3));
    int comboNotices = 0, boundNotices = 0, plainNotices = 0;
    combo->LookupData()->OnCurrentKeyChanged = [&] { ++comboNotices; };
    bound->LookupData()->OnCurrentKeyChanged = [&] { ++boundNotices; };
    plain->LookupData()->OnCurrentKeyChanged = [&] { ++plainNotices; };
    struct Road {
        const char* name;
        std::function<void()> take;
        int* notices;
        int expected;
        bool fromPostedValue = true;  // the editor's text posted and the editor entered afresh first
    };
    // A click on the focused row of the opened list, or on another row it shows.
    const auto clickRow = [this](bool focused) {
        Open();
        const int current = List().FocusedRowIndex();
        TcxLookupGridRowViewInfo* info = focused ? Grid().ViewInfo().RowInfoOf(current) : nullptr;
        for (int row = 0; !focused && !info && row < List().RowCount(); ++row)
            if (row != current) info = Grid().ViewInfo().RowInfoOf(row);
        ASSERT_NE(info, nullptr);
        const QPoint at((info->Bounds.Left + info->Bounds.Right) / 2, (info->Bounds.Top + info->Bounds.Bottom) / 2);
        QTest::mouseMove(&Grid(), at);
        QTest::mouseClick(&Grid(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
        ReturnFocus();
    };
    const Road roads[] = {
        {"Down with the list closed", [this] { QTest::keyClick(Line(), Qt::Key_Down); }, &comboNotices, 1},
        {"Page Down in the open list", [&] { Open(); QTest::keyClick(Line(), Qt::Key_PageDown); }, &comboNotices, 1},
        {"Enter on the row the keys chose", [this] { QTest::keyClick(Line(), Qt::Key_Return); QApplication::processEvents(); }, &comboNotices, 0, false},
        {"a click on another row", [&] { clickRow(false); }, &comboNotices, 1},
        {"a click on the current row", [&] { clickRow(true); }, &comboNotices, 0},
        {"typing the start of another name", [this] {
             Line()->selectAll();
             QTest::keyClicks(Line(), QStringLiteral("Ech"));
             QTest::keyClick(Line(), Qt::Key_Return);  // the list the typing opened takes it
             QApplication::processEvents();
         }, &comboNotices, 1},
        {"the program's new value", [this] { combo->SetEditValue(Variant(9)); }, &comboNotices, 1},
        {"the program's same value", [this] { combo->SetEditValue(Variant(9)); }, &comboNotices, 0},
        {"a value no record has", [this] { combo->SetEditValue(Variant(99)); }, &comboNotices, 1},
        {"the dataset's next order", [this] { orders.Table().Next(); }, &boundNotices, 1},
        {"the order's key written in place", [this] {
             orders.Table().Edit();
             orders.Table().FieldByName(QStringLiteral("CUSTOMER_ID")).SetAsInteger(9);
             orders.Table().Post();
         }, &boundNotices, 1},
        {"the order refreshed unchanged", [this] { orders.Table().Refresh(); }, &boundNotices, 0},
        {"Down in a plain combo box", [&] {
             plain->InnerLineEdit()->LineEdit()->setFocus();
             QApplication::processEvents();
             QTest::keyClick(plain->InnerLineEdit()->LineEdit(), Qt::Key_Down);
         }, &plainNotices, 0},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        if (road.fromPostedValue) {
            LeaveEditor();
            ReturnFocus();
        }
        const int before = *road.notices;
        road.take();
        EXPECT_EQ(*road.notices - before, road.expected);
    }
    EXPECT_EQ(combo->Text().toStdString(), "") << "the last value names no record";
    EXPECT_EQ(bound->Text().toStdString(), "Golf");
    EXPECT_EQ(plain->Text().toStdString(), "One") << "the plain combo box's key did move";
}

TEST_F(DBLookupComboBoxTest, AReadOnlyOrderOrLookupFieldTakesNoKeyAndRaisesNothing)
{
    std::vector<std::string> reports;
    const ExceptionReporter previous = SetExceptionReporter(
        [&reports](const std::string& className, const std::string& message) { reports.push_back(className + ": " + message); });
    const auto restore = qScopeGuard([&previous] { SetExceptionReporter(previous); });
    TTable& table = orders.Table();
    TField& lookup = table.FieldByName(QStringLiteral("CUSTOMER"));
    for (const bool readOnlyDataSet : {true, false}) {
        SCOPED_TRACE(readOnlyDataSet ? "read-only dataset" : "read-only lookup field");
        table.SetReadOnly(readOnlyDataSet);
        lookup.SetReadOnly(!readOnlyDataSet);
        EnterBound();
        QTest::keyClicks(BoundLine(), "de");
        QTest::keyClick(BoundLine(), Qt::Key_Return);
        QApplication::processEvents();
        LeaveEditor();
        EXPECT_EQ(table.State(), dsBrowse);
        EXPECT_EQ(table.FieldByName(QStringLiteral("CUSTOMER_ID")).AsInteger(), 3);
        EXPECT_EQ(bound->Text().toStdString(), "Baker");
        EXPECT_TRUE(reports.empty()) << reports.front();
        reports.clear();
    }
    table.SetReadOnly(false);
    lookup.SetReadOnly(false);
}

// The customers table renames the order's customer or gains the key the order names: the bound
// editor shows the new text, with and without grid mode.
TEST_F(DBLookupComboBoxTest, ARenamedOrGainedCustomerShowsInTheBoundEditor)
{
    struct Case {
        const char* name;
        bool gridMode;
        int key;
        const char* before;
        int newId;  // a record the customers table gains, 0 to rename the key's record
        const char* after;
    };
    const Case cases[] = {
        {"renamed", false, 3, "Baker", 0, "Baker and Sons"},
        {"renamed, grid mode", true, 3, "Baker and Sons", 0, "Baker and Sons 2"},
        {"gained", false, 40, "", 40, "Zulu 40"},
        {"gained, grid mode", true, 41, "", 41, "Zulu 41"},
    };
    TTable& order = orders.Table();
    TTable& table = customers.Table();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bound->Properties().SetGridMode(c.gridMode);
        order.Edit();
        order.FieldByName(QStringLiteral("CUSTOMER_ID")).SetAsInteger(c.key);
        order.Post();
        ASSERT_EQ(bound->Text().toStdString(), c.before);
        if (c.newId) {
            table.AppendRecord({Variant(c.newId), Variant(QString::fromLatin1(c.after))});
        } else {
            ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(c.key)));
            table.Edit();
            table.FieldByName(QStringLiteral("NAME")).SetAsString(QString::fromLatin1(c.after));
            table.Post();
        }
        QApplication::processEvents();
        EXPECT_EQ(bound->Text().toStdString(), c.after);
        EXPECT_EQ(bound->EditValue().ToInt(), c.key);
    }
}

// What the user picks is the order's new key, in the record and, once posted, in the table.
TEST_F(DBLookupComboBoxTest, TypingNarrowsPicksAndThePickedKeyIsPostedToTheOrder)
{
    EnterBound();
    QTest::keyClicks(BoundLine(), "bake");
    ASSERT_TRUE(testsupport::WaitUntil([this] { return bound->IsPopupOpen(); }));
    TcxCustomDataController& list = bound->Properties().ListDBGrid().DataController();
    EXPECT_EQ(list.RowCount(), 2) << "the list narrows to Baker and Bakery";
    QTest::keyClick(BoundLine(), Qt::Key_Down);
    EXPECT_EQ(BoundLine()->text().toStdString(), "Bakery");
    QTest::keyClick(BoundLine(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(bound->IsPopupOpen());
    LeaveEditor();
    TTable& table = orders.Table();
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(table.FieldByName(QStringLiteral("CUSTOMER_ID")).AsInteger(), 4);
    EXPECT_EQ(table.FieldByName(QStringLiteral("CUSTOMER")).AsString().toStdString(), "Bakery");
    table.Post();
    EXPECT_EQ(orders.StoredCustomer(1), "4");
    EXPECT_EQ(bound->Text().toStdString(), "Bakery");
}

// Bound to the key field itself, the list is the editor's own: it shows the key's record and a
// pick writes the key.
TEST_F(DBLookupComboBoxTest, BoundToAKeyFieldThePickIsWrittenToIt)
{
    bound->DBDataBinding().SetDataField(QStringLiteral("CUSTOMER_ID"));
    TcxLookupComboBoxProperties& p = bound->Properties();
    EXPECT_FALSE(p.IsDefinedByLookupField());
    ListCustomersByName(p);
    EXPECT_EQ(bound->Text().toStdString(), "Baker");
    EnterBound();
    QTest::keyClicks(BoundLine(), "ec");
    ASSERT_TRUE(testsupport::WaitUntil([this] { return bound->IsPopupOpen(); }));
    QTest::keyClick(BoundLine(), Qt::Key_Return);
    QApplication::processEvents();
    LeaveEditor();
    orders.Table().Post();
    EXPECT_EQ(orders.StoredCustomer(1), "7");
    EXPECT_EQ(bound->Text().toStdString(), "Echo");
}

// Moved from one plain field to a plain field of another dataset, the list kept: a dataset that is
// the list or a detail of it is refused (a pick would move the record being edited), any other
// dataset's field shows its key's customer.
TEST_F(DBLookupComboBoxTest, RebindingAPlainFieldToTheListsDataSetOrItsDetailIsRefused)
{
    TMemDataSet detail;
    detail.AddField<TIntegerField>(QStringLiteral("ID"));
    detail.SetMasterSource(&customers.Source());
    detail.CreateDataSet();
    TDataSource detailSource;
    detailSource.SetDataSet(&detail);
    TMemDataSet unrelated;
    unrelated.AddField<TIntegerField>(QStringLiteral("ID"));
    unrelated.CreateDataSet();
    unrelated.AppendRecord({6});
    TDataSource unrelatedSource;
    unrelatedSource.SetDataSet(&unrelated);
    const struct {
        const char* name;
        TDataSource* source;
        bool refused;
    } cases[] = {{"the list's dataset", &customers.Source(), true},
                 {"a detail of the list's dataset", &detailSource, true},
                 {"an unrelated dataset", &unrelatedSource, false}};
    TcxLookupComboBoxProperties& p = bound->Properties();
    const auto backToOrders = qScopeGuard([this] { bound->DBDataBinding().SetDataSource(&orders.Source()); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bound->DBDataBinding().SetDataSource(&orders.Source());
        bound->DBDataBinding().SetDataField(QStringLiteral("ID"));
        ListCustomersByName(p);
        ASSERT_FALSE(p.IsDefinedByLookupField());
        ASSERT_EQ(bound->Text().toStdString(), "Abcde");
        std::string error = "none";
        try {
            bound->DBDataBinding().SetDataSource(c.source);
        } catch (const EDatabaseError& e) {
            error = e.Message();
        }
        EXPECT_EQ(error, c.refused ? "Circular datalinks are not allowed" : "none");
        EXPECT_EQ(p.ListSource(), &customers.Source());
        if (!c.refused) {
            EXPECT_EQ(bound->EditValue().ToInt(), 6);
            EXPECT_EQ(bound->Text().toStdString(), "Delta");
        }
    }
}

// A filter row's editor for a list of the editor's own (bound to the plain key field) takes nothing
// from the bound field: when the column is bound to another field later, a lookup field among them,
// the filter editor keeps its own keys and names, and a customer chosen in it is still its ID.
TEST_F(DBLookupComboBoxTest, AFilterRowEditorForAListOfItsOwnStaysApartFromTheBoundField)
{
    TcxCustomFilterEditHelperClass helper = FilterEditsControllerInstance().FindHelper(TcxLookupComboBoxProperties::StaticClass());
    for (const char* rebound : {"CUSTOMER_NAME", "CUSTOMER", "CUSTOMER_PAIR"}) {
        SCOPED_TRACE(rebound);
        bound->DBDataBinding().SetDataField(QStringLiteral("CUSTOMER_ID"));
        TcxLookupComboBoxProperties& p = bound->Properties();
        ListCustomersByName(p);
        ASSERT_FALSE(p.IsDefinedByLookupField());
        std::unique_ptr<TcxLookupComboBox> filter(CreateHeld<TcxLookupComboBox>(form.get()));
        filter->SetBounds(10, 120, 200, 21);
        helper->PrepareFilterEdit(*filter, p);
        bound->DBDataBinding().SetDataField(QString::fromLatin1(rebound));
        QApplication::processEvents();

        const TcxLookupComboBoxProperties& f = filter->Properties();
        EXPECT_FALSE(f.IsDefinedByLookupField());
        EXPECT_EQ(f.KeyFieldNames().toStdString(), "ID");
        filter->SetEditValue(Variant(6));
        EXPECT_EQ(filter->Text().toStdString(), "Delta");
        QLineEdit* line = filter->InnerLineEdit()->LineEdit();
        line->setFocus();
        QApplication::processEvents();
        line->selectAll();
        QTest::keyClicks(line, "Ec");
        QTest::keyClick(line, Qt::Key_Return);
        LeaveEditor();
        Variant value;
        QString text;
        helper->FilterValueAndText(*filter, f, value, text);
        ASSERT_FALSE(value.IsArray());
        EXPECT_EQ(value.ToInt(), 7);
        EXPECT_EQ(text.toStdString(), "Echo");
    }
}

// The clear key empties every key field of the lookup, one or several; nothing else changes.
TEST_F(DBLookupComboBoxTest, TheClearKeyClearsEveryKeyFieldOfTheLookup)
{
    struct Case {
        const char* field;
        std::string expectedIdAfter;
        bool nameCleared;
    };
    const Case cases[] = {{"CUSTOMER", "null", false}, {"CUSTOMER_PAIR", "null", true}};
    bound->Properties().SetClearKey(ShortCut(VK_DELETE, ssCtrl));
    TTable& table = orders.Table();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        table.Cancel();
        table.First();
        bound->DBDataBinding().SetDataField(QString::fromLatin1(c.field));
        ASSERT_EQ(bound->Text().toStdString(), "Baker");
        EnterBound();
        QTest::keyClick(BoundLine(), Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(bound->Text().toStdString(), "");
        LeaveEditor();
        EXPECT_TRUE(table.FieldByName(QStringLiteral("CUSTOMER_ID")).IsNull());
        EXPECT_EQ(table.FieldByName(QStringLiteral("CUSTOMER_NAME")).IsNull(), c.nameCleared);
        EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
        table.Post();
        EXPECT_EQ(orders.StoredCustomer(1), c.expectedIdAfter);
        table.Edit();
        table.FieldByName(QStringLiteral("CUSTOMER_ID")).SetAsInteger(3);
        table.FieldByName(QStringLiteral("CUSTOMER_NAME")).SetAsString(QStringLiteral("Baker"));
        table.Post();
    }
}

// Closing the list leaves it on the record the editor shows, not on the row the cleared filter
// left focused; with SyncMode the list's dataset stands there too.
TEST_F(DBLookupComboBoxTest, ClosingTheListLeavesTheListDataSetOnTheShownRecord)
{
    struct Case {
        const char* typed;
        Qt::Key close;
        const char* shown;
        bool syncMode;
    };
    const Case cases[] = {{"de", Qt::Key_Return, "Delta", true},     {"ju", Qt::Key_Escape, "Juliet", true},
                          {"bakery", Qt::Key_Return, "Bakery", true}, {"de", Qt::Key_Return, "Delta", false},
                          {"ju", Qt::Key_Escape, "Juliet", false},    {"bakery", Qt::Key_Return, "Bakery", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.syncMode ? " SyncMode" : ""));
        bound->Properties().ListOptions().SetSyncMode(c.syncMode);
        ASSERT_TRUE(customers.Table().Locate(QStringLiteral("ID"), Variant(1)));
        EnterBound();
        BoundLine()->clear();
        OpenBound();
        QTest::keyClicks(BoundLine(), c.typed);
        QTest::keyClick(BoundLine(), c.close);
        QApplication::processEvents();
        ASSERT_FALSE(bound->IsPopupOpen());
        EXPECT_EQ(BoundLine()->text().toStdString(), c.shown);
        EXPECT_EQ(CurrentCustomer(), c.syncMode ? std::string(c.shown) : std::string("Abcde"));
        TcxCustomDataController& list = bound->Properties().ListDBGrid().DataController();
        const int focused = list.FocusedRecordIndex();
        ASSERT_GE(focused, 0);
        EXPECT_EQ(list.ReadItemDisplayText(focused, 0).toStdString(), c.shown);
        QTest::keyClick(BoundLine(), Qt::Key_Escape);
        LeaveEditor();
    }
    // Browsing the open list and closing it with Escape: the list goes back to the shown record.
    for (const bool syncMode : {true, false}) {
        SCOPED_TRACE(syncMode ? "browsed, SyncMode" : "browsed");
        bound->Properties().ListOptions().SetSyncMode(syncMode);
        ASSERT_TRUE(customers.Table().Locate(QStringLiteral("ID"), Variant(1)));
        EnterBound();
        OpenBound();
        const std::string shown = BoundLine()->text().toStdString();
        QTest::keyClick(&bound->Properties().ListDBGrid(), Qt::Key_Down);
        QTest::keyClick(&bound->Properties().ListDBGrid(), Qt::Key_Down);
        TcxCustomDataController& list = bound->Properties().ListDBGrid().DataController();
        QTest::keyClick(BoundLine(), Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_FALSE(bound->IsPopupOpen());
        EXPECT_EQ(BoundLine()->text().toStdString(), shown);
        EXPECT_EQ(CurrentCustomer(), syncMode ? shown : std::string("Abcde"));
        EXPECT_EQ(list.ReadItemDisplayText(list.FocusedRecordIndex(), 0).toStdString(), shown);
        LeaveEditor();
    }
}

// The orders form shows its customers through a grid-mode lookup while a customers form stands on
// a customer of its own: the lookups leave that form on its record, and what is typed there is
// stored for its customer alone.
TEST_F(DBLookupComboBoxTest, GridModeLookupsLeaveTheCustomersFormOnItsRecord)
{
    TTable& table = customers.Table();
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(1)));
    bound->Properties().SetGridMode(true);
    orders.Table().Next();
    EXPECT_EQ(bound->Text().toStdString(), "Delta");
    orders.Table().First();
    EXPECT_EQ(bound->Text().toStdString(), "Baker");
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 1) << "the customers form stays on its customer";

    table.Edit();
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Abcde Ltd"));
    table.Post();
    EXPECT_EQ(customers.StoredName(1), "Abcde Ltd");
    EXPECT_EQ(customers.StoredName(3), "Baker");
    EXPECT_EQ(customers.StoredName(6), "Delta");
}

// While a customers form edits a customer, the orders form's grid-mode lookup still names every
// order's customer, and the edit stays pending: nothing is posted or cancelled for a lookup.
TEST_F(DBLookupComboBoxTest, GridModeLookupsNameTheCustomerWhileACustomerIsEdited)
{
    struct Case {
        const char* name;
        int edited;  // the customer being edited
    };
    const Case cases[] = {{"another customer", 1}, {"the looked-up customer", 6}};
    TTable& table = customers.Table();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orders.Table().First();
        bound->Properties().SetGridMode(false);
        bound->Properties().SetGridMode(true);  // nothing cached
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(c.edited)));
        table.Edit();
        table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Typed"));
        orders.Table().Next();
        EXPECT_EQ(bound->Text().toStdString(), "Delta");
        EXPECT_EQ(bound->EditValue().ToInt(), 6);
        EXPECT_EQ(table.State(), dsEdit);
        EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), c.edited);
        EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), "Typed");
        table.Cancel();
        EXPECT_EQ(customers.StoredName(c.edited), c.edited == 1 ? "Abcde" : "Delta");
    }
}

// What the user typed is the order's while the focus is still in the editor: Post, a move to
// another order and CheckBrowseMode (a toolbar button that takes no focus, a short-cut, a timer)
// collect it first, and the file holds it.
TEST_F(DBLookupComboBoxTest, TextTypedButNotYetLeftIsPostedByTheDataSet)
{
    struct Case {
        const char* name;
        std::function<void(TTable&)> leave;
        int shownOrder;     // the order the editor shows afterwards
        const char* shown;  // and its text
    };
    const Case cases[] = {
        {"Post", [](TTable& t) { t.Post(); }, 1, "Bakery"},
        {"Next", [](TTable& t) { t.Next(); }, 2, "Delta"},
        {"CheckBrowseMode", [](TTable& t) { t.CheckBrowseMode(); }, 1, "Bakery"},
        {"Next and back",
         [](TTable& t) {
             t.Next();
             t.Prior();
         },
         1, "Bakery"},
    };
    bound->Properties().SetImmediateDropDown(false);  // the completed text stays in the editor alone
    TTable& table = orders.Table();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table.First();
        EnterBound();
        QTest::keyClicks(BoundLine(), "bakery");
        ASSERT_EQ(BoundLine()->text().toStdString(), "Bakery");
        ASSERT_TRUE(BoundLine()->hasFocus());
        c.leave(table);
        EXPECT_EQ(table.State(), dsBrowse);
        EXPECT_EQ(customers.StoredValue("SELECT CUSTOMER_ID FROM ORDERS WHERE ID = ?", 1), "4");
        EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), c.shownOrder);
        EXPECT_EQ(bound->Text().toStdString(), c.shown);
        LeaveEditor();
        EXPECT_EQ(table.State(), dsBrowse) << "leaving the editor has nothing left to write";
        table.First();
        table.Edit();
        table.FieldByName(QStringLiteral("CUSTOMER_ID")).SetAsInteger(3);
        table.Post();
    }
}

// A value that fails the editor's validation stops the post with its error: the record stays in
// edit with what the user typed, the file keeps the old customer.
TEST_F(DBLookupComboBoxTest, TypedTextThatFailsValidationStopsThePost)
{
    bound->Properties().SetImmediateDropDown(false);
    bound->Properties().OnValidate = [](TObject*, Variant& value, QString& errorText, bool& error) {
        if (value.ToString() != QStringLiteral("Delta")) return;
        error = true;
        errorText = QStringLiteral("Delta takes no new orders");
    };
    EnterBound();
    QTest::keyClicks(BoundLine(), "de");
    ASSERT_EQ(BoundLine()->text().toStdString(), "Delta");
    TTable& table = orders.Table();
    EXPECT_EQ(testsupport::ThrownMessage([&] { table.Post(); }), "Delta takes no new orders");
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(BoundLine()->text().toStdString(), "Delta");
    EXPECT_EQ(customers.StoredValue("SELECT CUSTOMER_ID FROM ORDERS WHERE ID = ?", 1), "3");
    EXPECT_EQ(testsupport::ThrownMessage([&] { table.Next(); }), "Delta takes no new orders");
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 1) << "the move is refused as well";
    bound->Properties().OnValidate = nullptr;
    table.Post();
    EXPECT_EQ(customers.StoredValue("SELECT CUSTOMER_ID FROM ORDERS WHERE ID = ?", 1), "6");
}

// In grid mode the lookups move the customers' cursor: another view of the customers neither
// reloads its records nor moves its focus for them, and the list itself follows each move.
TEST_F(LookupComboBoxTest, GridModeLookupsLeaveOtherViewsOfTheListDataSetAlone)
{
    dbdatatest::DBOwner view(&customers.Table(), {QStringLiteral("ID"), QStringLiteral("NAME")}, QStringLiteral("ID"));
    auto& p = combo->Properties();
    p.SetGridMode(true);
    view.controller->ChangeFocusedRow(1);
    const int reloads = view.controller->storeReloads;
    view.log.clear();
    struct Case {
        int key;
        const char* text;
        const char* search;
        int found;
    };
    const Case cases[] = {{9, "Golf", "kil", 13}, {12, "Juliet", "car", 5}, {2, "Abacus", "ech", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(p.DisplayTextOfListKey(Variant(c.key)).toStdString(), c.text);
        EXPECT_EQ(p.KeyOfRecord(p.FindRecordByText(0, QString::fromLatin1(c.search), true)).ToInt(), c.found);
    }
    EXPECT_EQ(view.controller->storeReloads, reloads);
    EXPECT_EQ(view.controller->FocusedRowIndex(), 1);
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), std::string("DataChanged")), 0);
}

// Another view of the customers keeps its records while typing in a grid-mode lookup moves their
// cursor: the moves are not kept to be replayed at the lookup's next load, such as a column added
// to its list.
TEST_F(LookupComboBoxTest, GridModeLookupMovesAreNotReplayedToOtherViewsAtTheListsNextLoad)
{
    dbdatatest::DBOwner view(&customers.Table(), {QStringLiteral("ID"), QStringLiteral("NAME")}, QStringLiteral("ID"));
    view.controller->DataModeSettings().SetSyncMode(false);
    auto& p = combo->Properties();
    p.SetGridMode(true);
    p.SetImmediateDropDown(false);
    view.controller->ChangeFocusedRow(1);
    const int reloads = view.controller->storeReloads;
    view.log.clear();
    for (const char* typed : {"kil", "car"}) {
        Line()->selectAll();
        QTest::keyClicks(Line(), QString::fromLatin1(typed));
        QApplication::processEvents();
    }
    ASSERT_EQ(Line()->text().toStdString(), "Carter");
    ASSERT_EQ(customers.Table().FieldByName(QStringLiteral("ID")).AsInteger(), 5) << "the lookup moved the cursor";
    p.SetListFieldNames(QStringLiteral("NAME;ID"));
    QApplication::processEvents();
    EXPECT_EQ(view.controller->storeReloads, reloads);
    EXPECT_EQ(view.Log(), "");
    EXPECT_EQ(view.Column(1), "Abcde *Abacus Baker Bakery Carter Delta Echo Foxtrot Golf Hotel India Juliet Kilo Lima");
}

// Once the user has typed into a grid-mode lookup, the lookup's moves of the customers' cursor are
// over: a move another view makes later is followed by the list without reloading its records, as
// before anything was typed.
TEST_F(LookupComboBoxTest, AGridModeListFollowsAnotherViewsMovesAfterTypingWithoutReloading)
{
    dbdatatest::DBOwner view(&customers.Table(), {QStringLiteral("ID"), QStringLiteral("NAME")}, QStringLiteral("ID"));
    dbdatatest::DBOwner grid(&customers.Table(), {QStringLiteral("ID"), QStringLiteral("NAME")}, QStringLiteral("ID"), true);
    auto& p = combo->Properties();
    p.SetGridMode(true);
    p.SetImmediateDropDown(false);
    int listChanges = 0;
    Grid().OnDataChanged = [&listChanges](TObject*) { ++listChanges; };
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "after typing" : "before typing");
        if (typed) {
            Line()->selectAll();
            QTest::keyClicks(Line(), QStringLiteral("car"));
            QApplication::processEvents();
            ASSERT_EQ(Line()->text().toStdString(), "Carter");
        }
        grid.controller->ChangeFocusedRow(10);
        listChanges = 0;
        view.controller->ChangeFocusedRow(2);
        QApplication::processEvents();
        EXPECT_EQ(customers.Table().FieldByName(QStringLiteral("ID")).AsInteger(), 3);
        EXPECT_EQ(grid.Column(1), "Abcde Abacus *Baker Bakery Carter Delta Echo Foxtrot Golf Hotel India Juliet Kilo Lima");
        EXPECT_EQ(listChanges, 0) << "the list reloaded its records";
        EXPECT_EQ(ListedNames(), "Abcde Abacus Baker Bakery Carter Delta Echo Foxtrot Golf Hotel India Juliet Kilo Lima");
    }
    EXPECT_EQ(Line()->text().toStdString(), "Carter");
}

}  // namespace

namespace {

// Parts of two catalogues share IDs: only ID and CODE together name a part.
class CatalogueParts {
public:
    CatalogueParts()
    {
        m_parts.AddField<TIntegerField>(QStringLiteral("ID"));
        m_parts.AddField<TStringField>(QStringLiteral("CODE"));
        m_parts.AddField<TStringField>(QStringLiteral("NAME"));
        m_parts.CreateDataSet();
        m_parts.AppendRecord({Variant(1), Variant(QStringLiteral("A")), Variant(QStringLiteral("Anchor"))});
        m_parts.AppendRecord({Variant(1), Variant(QStringLiteral("B")), Variant(QStringLiteral("Bolt"))});
        m_parts.AppendRecord({Variant(2), Variant(QStringLiteral("A")), Variant(QStringLiteral("Clamp"))});
        m_source.SetDataSet(&m_parts);
    }
    TDataSource& Source() { return m_source; }

private:
    TMemDataSet m_parts;
    TDataSource m_source;
};

// Columns bound to their fields beside a key of two fields keep those fields, however the
// columns are made and whether the key comes before or after them: the open list shows each
// column's own field and a click picks the row's key and name.
TEST_F(LookupComboBoxTest, ColumnsBesideAKeyOfTwoFieldsShowTheirOwnFields)
{
    CatalogueParts parts;
    const auto bindInOneUpdate = [](TcxLookupComboBoxProperties& p) {
        p.ListColumns().BeginUpdate();
        const auto end = qScopeGuard([&p] { p.ListColumns().EndUpdate(); });
        p.ListColumns().AddColumn()->SetFieldName(QStringLiteral("NAME"));
        p.ListColumns().AddColumn()->SetFieldName(QStringLiteral("CODE"));
    };
    const auto byFieldNames = [](TcxLookupComboBoxProperties& p) { p.SetListFieldNames(QStringLiteral("NAME;CODE")); };
    struct Case {
        const char* name;
        std::function<void(TcxLookupComboBoxProperties&)> makeColumns;
        bool keyFirst;
        bool gridMode;
    };
    const Case cases[] = {{"bound in one update, key first", bindInOneUpdate, true, false},
                          {"bound in one update, key after", bindInOneUpdate, false, false},
                          {"from field names, key first", byFieldNames, true, false},
                          {"from field names, key after", byFieldNames, false, false},
                          {"grid mode, bound in one update, key first", bindInOneUpdate, true, true},
                          {"grid mode, from field names, key after", byFieldNames, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* edit = CreateHeld<TcxLookupComboBox>(form.get());
        const auto drop = qScopeGuard([edit] { delete edit; });
        edit->SetBounds(10, 40, 200, 21);
        auto& p = edit->Properties();
        p.SetGridMode(c.gridMode);
        p.SetListSource(&parts.Source());
        if (c.keyFirst) p.SetKeyFieldNames(QStringLiteral("ID;CODE"));
        c.makeColumns(p);
        if (!c.keyFirst) p.SetKeyFieldNames(QStringLiteral("ID;CODE"));
        edit->Show();
        QLineEdit* line = edit->InnerLineEdit()->LineEdit();
        line->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(p.ListColumns().Count(), 2);
        EXPECT_EQ(p.ListColumns().Column(0)->FieldName().toStdString(), "NAME");
        EXPECT_EQ(p.ListColumns().Column(1)->FieldName().toStdString(), "CODE");

        QTest::keyClick(line, Qt::Key_F4);
        ASSERT_TRUE(testsupport::WaitUntil([edit] { return edit->IsPopupOpen(); }));
        QApplication::processEvents();
        TcxCustomLookupDBGrid& grid = p.ListDBGrid();
        std::string shown[2];
        for (const TcxLookupGridRowViewInfo& row : grid.ViewInfo().Rows())
            for (std::size_t column = 0; column < 2 && column < row.Cells.size(); ++column)
                shown[column] += (shown[column].empty() ? "" : " ") + row.Cells[column].DisplayText.toStdString();
        EXPECT_EQ(shown[0], "Anchor Bolt Clamp");
        EXPECT_EQ(shown[1], "A B A");

        TcxLookupGridRowViewInfo* bolt = grid.ViewInfo().RowInfoOf(1);
        ASSERT_NE(bolt, nullptr);
        const QPoint at((bolt->Bounds.Left + bolt->Bounds.Right) / 2, (bolt->Bounds.Top + bolt->Bounds.Bottom) / 2);
        QTest::mouseMove(&grid, at);
        QTest::mouseClick(&grid, Qt::LeftButton, {}, at);
        ASSERT_TRUE(testsupport::WaitUntil([edit] { return !edit->IsPopupOpen(); }));
        EXPECT_EQ(edit->Text().toStdString(), "Bolt");
        line->setFocus();
        QApplication::processEvents();
        LeaveEditor();
        const Variant key = edit->EditValue();
        ASSERT_TRUE(key.IsArray());
        EXPECT_EQ(key.GetElement(0).ToInt(), 1);
        EXPECT_EQ(key.GetElement(1).ToString().toStdString(), "B");
    }
}

// An edit list that shows its number key takes a typed number as the value, record or not; the
// other styles show the key as a record's text.
TEST_F(LookupComboBoxTest, AnEditListShowingItsNumberKeyTakesATypedNumberAsTheValue)
{
    auto& p = combo->Properties();
    p.SetListFieldNames(QStringLiteral("ID"));
    p.SetDropDownListStyle(lsEditList);
    EXPECT_TRUE(p.UsesKeyAsText());
    QTest::keyClicks(Line(), "99");
    LeaveEditor();
    EXPECT_EQ(combo->EditValue().ToString().toStdString(), "99");
    p.SetDropDownListStyle(lsEditFixedList);
    EXPECT_FALSE(p.UsesKeyAsText());
}

}  // namespace


// A lookup whose key is the list's shown text: a host's cell shows the key as it is, without
// reading the list; the editor, focused or not, shows its record's text, none for a key that no
// record holds, and keeps the key.
TEST_F(LookupComboBoxTest, AKeyThatIsTheShownTextShowsAsItIsOnlyInAHostsCell)
{
    auto& p = combo->Properties();
    p.SetKeyFieldNames(QStringLiteral("NAME"));
    ASSERT_TRUE(p.UsesKeyAsText());
    QString cell;
    p.DisplayTextOfValue(Variant(QStringLiteral("Zulu")), cell, true);
    EXPECT_EQ(cell.toStdString(), "Zulu");
    p.DisplayTextOfValue(Variant::Null(), cell, true);
    EXPECT_EQ(cell.toStdString(), "") << "no key, no text";
    EXPECT_FALSE(p.ValuesAreEqual(Variant(QStringLiteral("Zulu")), Variant(QStringLiteral("Yankee"))));

    combo->SetEditValue(Variant(QStringLiteral("Zulu")));
    EXPECT_EQ(Line()->text().toStdString(), "") << "no record holds the key";
    LeaveEditor();
    EXPECT_EQ(Line()->text().toStdString(), "");
    EXPECT_EQ(combo->EditValue().ToString().toStdString(), "Zulu");
    combo->SetEditValue(Variant(QStringLiteral("Delta")));
    EXPECT_EQ(Line()->text().toStdString(), "Delta");
}

// A value the host's current-key handler sets while a pasted name moves the list is reported as
// an edit-value change once the list has followed the text.
TEST_F(LookupComboBoxTest, AValueTheCurrentKeyHandlerSetsDuringAPasteIsReported)
{
    combo->Properties().SetDropDownListStyle(lsEditList);
    combo->SetEditValue(Variant(3));
    ReturnFocus();
    Open();
    int valueChanges = 0;
    combo->Properties().OnEditValueChanged = [&](TObject*) { ++valueChanges; };
    combo->LookupData()->OnCurrentKeyChanged = [this] { combo->SetEditValue(Variant(10)); };
    Line()->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("Golf"));
    QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    combo->LookupData()->OnCurrentKeyChanged = nullptr;
    combo->Properties().OnEditValueChanged = nullptr;
    EXPECT_EQ(Line()->text().toStdString(), "Hotel");
    EXPECT_EQ(valueChanges, 1);
}



// Editors sharing a repository item share its list. What one editor's typing does to the open
// list (its incremental filter, its focused row) is no change of the list's data: the other
// editor is told of nothing and keeps its text, and the typing editor's list keeps its focused
// row as it would alone.
TEST_F(LookupComboBoxTest, TypingIntoTheOpenListOfOneEditorOnASharedItemLeavesTheOtherAlone)
{
    using Keys = std::vector<Qt::Key>;
    const struct {
        const char* name;
        Keys keys;  // after "bak" typed over the value
        const char* text;
        const char* shown;  // the rows the list lays out, the focused one marked with '*'
    } cases[] = {
        {"letters taken back", Keys{Qt::Key_Backspace, Qt::Key_Backspace}, "Ba", "*Baker Bakery"},
        {"completion deleted, a letter taken back", Keys{Qt::Key_Delete, Qt::Key_Backspace}, "Ba", "*Baker Bakery"},
    };
    TcxEditRepository repository;
    auto* item = static_cast<TcxEditRepositoryLookupComboBoxItem*>(
        repository.CreateItem(TcxEditRepositoryLookupComboBoxItem::StaticClass()));
    auto& p = item->Properties();
    ListCustomersByName(p);
    p.SetDropDownListStyle(lsEditList);
    const TcxCustomLookupDBGrid& grid = p.ListDBGrid();
    const auto shown = [&grid] {
        std::string out;
        for (const TcxLookupGridRowViewInfo& row : grid.ViewInfo().Rows())
            for (const TcxLookupGridCellViewInfo& cell : row.Cells)
                out += (out.empty() ? "" : " ") + std::string(row.Focused ? "*" : "") + cell.DisplayText.toStdString();
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TCountingLookupComboBox> typing(CreateHeld<TCountingLookupComboBox>(form.get()));
        std::unique_ptr<TCountingLookupComboBox> watching(CreateHeld<TCountingLookupComboBox>(form.get()));
        typing->SetBounds(10, 60, 200, 21);
        watching->SetBounds(10, 100, 200, 21);
        for (TCountingLookupComboBox* e : {typing.get(), watching.get()}) {
            e->SetRepositoryItem(item);
            e->Show();
        }
        watching->SetEditValue(Variant(9));
        typing->SetEditValue(Variant(2));
        QLineEdit* line = typing->InnerLineEdit()->LineEdit();
        line->setFocus();
        QApplication::processEvents();
        QTest::keyClick(line, Qt::Key_F4);
        ASSERT_TRUE(testsupport::WaitUntil([&typing] { return typing->IsPopupOpen(); }));
        typing->settingsChanges = watching->settingsChanges = 0;
        line->selectAll();
        QTest::keyClicks(line, "bak");
        for (const Qt::Key key : c.keys) QTest::keyClick(line, key);
        QApplication::processEvents();
        EXPECT_EQ(line->text().toStdString(), c.text);
        EXPECT_EQ(shown(), c.shown);
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(typing->IsPopupOpen());
        EXPECT_EQ(line->text().toStdString(), c.text) << "Enter keeps the free text";
        EXPECT_EQ(watching->InnerLineEdit()->LineEdit()->text().toStdString(), "Golf");
        EXPECT_EQ(watching->settingsChanges, 0) << "the other editor is told of no settings change";
        EXPECT_EQ(typing->settingsChanges, 0);
        LeaveEditor();
        EXPECT_TRUE(typing->EditValue().IsNull()) << "a free text names no customer";
        EXPECT_EQ(watching->EditValue().ToInt(), 9);
    }
}
