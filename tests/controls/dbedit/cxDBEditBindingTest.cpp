// A text editor bound to a field of a memory dataset, typed into as a user does: what the field
// allows decides what the editor takes.
#include "controls/dbedit/cxDBEdit.h"
#include "controls/edit/cxTextEdit.h"
#include "controls/editors/cxCurrencyEdit.h"
#include "controls/editors/cxSpinEdit.h"

#include "platform/ApplicationCore.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/db/MemDS.h"

#include "BeepCounter.h"
#include "EditTestSupport.h"
#include "LookupTestSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

// A text editor with the data-aware binding, as the library's data-aware editors have it.
class TBoundTextEdit : public TcxTextEdit {
    PLATFORM_CLASS(TBoundTextEdit, TcxTextEdit)
public:
    TcxDBEditDataBinding& DBDataBinding() const { return static_cast<TcxDBEditDataBinding&>(DataBinding()); }
    TcxEditDataBindingClass DataBindingClass() const override { return TcxDBEditDataBinding::StaticClass(); }

protected:
    using TcxTextEdit::TcxTextEdit;
};

// Places an editor bound to one field of the source on the form; a caller's step runs before the
// binding, where a setting must already stand when the field arrives.
template <class TEditor>
TEditor* AddBoundEditor(TForm& form, TDataSource& source, const QString& field,
                        const std::function<void(TEditor&)>& beforeBinding = {})
{
    form.SetBounds(100, 100, 300, 120);
    auto* edit = CreateHeld<TEditor>(&form);
    edit->SetBounds(10, 10, 200, 21);
    if (beforeBinding) beforeBinding(*edit);
    edit->DBDataBinding().SetDataSource(&source);
    edit->DBDataBinding().SetDataField(field);
    return edit;
}

// An open dataset of one record holding `value` in the field `add` makes, behind a source.
struct OneRecordSource {
    OneRecordSource(const std::function<TField*(TMemDataSet&)>& add, const Variant& value)
    {
        add(ds);
        source.SetDataSet(&ds);
        ds.CreateDataSet();
        ds.AppendRecord({value});
    }
    TMemDataSet ds;
    TDataSource source;
};

// A second editor on the form, for the focus to leave the bound one to.
TcxTextEdit* AddEditorToLeaveTo(TForm& form)
{
    auto* other = CreateHeld<TcxTextEdit>(&form);
    other->SetBounds(10, 60, 100, 21);
    return other;
}

// The user tabs into the line edit and types over its whole text.
void TypeOver(QLineEdit* line, const QString& text)
{
    line->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    line->selectAll();
    QTest::keyClicks(line, text);
}

bool ShowActive(TForm& form)
{
    form.Show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}

struct BoundCase {
    const char* name;
    bool wide;            // the field is a wide-string field
    int size;             // the field's size
    bool dataSetReadOnly;
    bool fieldReadOnly;
    const char* typed;
    const char* shown;    // the editor's text afterwards
    const char* stored;   // the field's value after leaving the editor
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

const BoundCase kBoundCases[] = {
    {"StringFieldStopsAtItsSize", false, 5, false, false, "abcdefgh", "abcde", "abcde"},
    {"WideStringFieldStopsAtItsSize", true, 5, false, false, "abcdefgh", "abcde", "abcde"},
    {"WideStringFieldOfOneCharacter", true, 1, false, false, "xyz", "x", "x"},
    {"ReadOnlyDataSetTakesNoKey", false, 10, true, false, "xyz", "old", "old"},
    {"ReadOnlyWideStringDataSetTakesNoKey", true, 10, true, false, "xyz", "old", "old"},
    {"ReadOnlyFieldTakesNoKey", false, 10, false, true, "xyz", "old", "old"},
};

class BoundTextEdit : public ::testing::TestWithParam<BoundCase> {
protected:
    void SetUp() override
    {
        const BoundCase& c = GetParam();
        TStringField* field = c.wide ? ds.AddField<TWideStringField>(QStringLiteral("NAME"))
                                     : ds.AddField<TStringField>(QStringLiteral("NAME"));
        field->SetSize(c.size);
        ds.AddField<TIntegerField>(QStringLiteral("ID"));
        source.SetDataSet(&ds);
        ds.CreateDataSet();
        ds.AppendRecord({Variant(QStringLiteral("old").left(c.size)), Variant(1)});
        ds.SetReadOnly(c.dataSetReadOnly);
        field->SetReadOnly(c.fieldReadOnly);
        previousReporter = SetExceptionReporter(
            [this](const std::string& className, const std::string& message) { reports.push_back(className + ": " + message); });

        form = std::make_unique<TForm>();
        edit = AddBoundEditor<TBoundTextEdit>(*form, source, QStringLiteral("NAME"));
        other = AddEditorToLeaveTo(*form);
        ASSERT_TRUE(ShowActive(*form));
    }
    void TearDown() override
    {
        form.reset();
        SetExceptionReporter(previousReporter);
    }
    QLineEdit* Line() const { return edit->InnerLineEdit()->LineEdit(); }

    lookuptest::LookupUnits units;
    TMemDataSet ds;
    TDataSource source;
    std::unique_ptr<TForm> form;
    TBoundTextEdit* edit = nullptr;
    TcxTextEdit* other = nullptr;
    std::vector<std::string> reports;
    ExceptionReporter previousReporter;
};

TEST_P(BoundTextEdit, TakesWhatTheFieldAllowsAndNoMore)
{
    const BoundCase& c = GetParam();
    Line()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // A field that cannot be written, by itself or by its dataset, shows a read-only editor.
    EXPECT_EQ(Line()->isReadOnly(), c.dataSetReadOnly || c.fieldReadOnly);
    Line()->selectAll();
    QTest::keyClicks(Line(), QString::fromLatin1(c.typed));
    EXPECT_EQ(Line()->text().toStdString(), c.shown);
    other->InnerLineEdit()->LineEdit()->setFocus();
    QApplication::processEvents();
    if (ds.State() == dsEdit) ds.Post();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), c.stored);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// What the user typed is collected by the dataset while the focus stays in the editor (a toolbar
// button that takes no focus, a short-cut, a timer): it is written once, and leaving the editor
// afterwards has nothing left to write.
TEST_P(BoundTextEdit, TypedTextCollectedByTheDataSetIsNotWrittenAgainOnLeaving)
{
    const BoundCase& c = GetParam();
    struct Road {
        const char* name;
        std::function<void(TMemDataSet&)> collect;
        bool posts;
    };
    const Road roads[] = {
        {"CheckBrowseMode", [](TMemDataSet& d) { d.CheckBrowseMode(); }, true},
        {"Post", [](TMemDataSet& d) { if (d.State() == dsEdit) d.Post(); }, true},
        {"UpdateRecord", [](TMemDataSet& d) { if (d.State() == dsEdit) d.UpdateRecord(); }, false},
    };
    TField& field = ds.FieldByName(QStringLiteral("NAME"));
    int writes = 0;
    field.OnChange = [&writes](TField*) { ++writes; };
    const bool taken = std::string(c.stored) != "old";
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        writes = 0;
        Line()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        Line()->selectAll();
        QTest::keyClicks(Line(), QString::fromLatin1(c.typed));
        road.collect(ds);
        EXPECT_EQ(ds.State(), taken && !road.posts ? dsEdit : dsBrowse);
        EXPECT_EQ(field.AsString().toStdString(), c.stored);
        other->InnerLineEdit()->LineEdit()->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(writes, taken ? 1 : 0) << "written once";
        EXPECT_EQ(Line()->text().toStdString(), c.stored);
        ds.CheckBrowseMode();
        EXPECT_EQ(field.AsString().toStdString(), c.stored);
        if (taken) {
            ds.Edit();
            field.SetAsString(QStringLiteral("old").left(c.size));
            ds.Post();
        }
    }
    field.OnChange = nullptr;
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// Escape after typing gives the editor the field's value back, and leaving it then writes nothing.
TEST_P(BoundTextEdit, EscapeShowsTheFieldsValueAgain)
{
    Line()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    Line()->selectAll();
    QTest::keyClicks(Line(), QString::fromLatin1(GetParam().typed));
    QTest::keyClick(Line(), Qt::Key_Escape);
    const std::string stored = QStringLiteral("old").left(GetParam().size).toStdString();
    EXPECT_EQ(Line()->text().toStdString(), stored);
    other->InnerLineEdit()->LineEdit()->setFocus();
    QApplication::processEvents();
    ds.CheckBrowseMode();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), stored);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

INSTANTIATE_TEST_SUITE_P(Fields, BoundTextEdit, ::testing::ValuesIn(kBoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A field locked or freed by the program while its record stays where it is reaches the editor
// when the record goes into edit or back to browse.
TEST(BoundEditReadOnly, FollowsTheFieldWhenTheRecordChangesBetweenEditAndBrowse)
{
    lookuptest::LookupUnits units;
    TMemDataSet ds;
    TStringField* name = ds.AddField<TStringField>(QStringLiteral("NAME"));
    ds.AddField<TIntegerField>(QStringLiteral("ID"));
    TDataSource source;
    source.SetDataSet(&ds);
    ds.CreateDataSet();
    ds.AppendRecord({Variant(QStringLiteral("old")), Variant(1)});
    auto form = std::make_unique<TForm>();
    auto* edit = AddBoundEditor<TBoundTextEdit>(*form, source, QStringLiteral("NAME"));
    ASSERT_TRUE(ShowActive(*form));
    QLineEdit* line = edit->InnerLineEdit()->LineEdit();
    EXPECT_FALSE(line->isReadOnly());

    name->SetReadOnly(true);
    ds.Edit();
    EXPECT_TRUE(line->isReadOnly());
    line->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(line, QStringLiteral("xyz"));
    EXPECT_EQ(line->text().toStdString(), "old");

    name->SetReadOnly(false);
    ds.Cancel();
    EXPECT_FALSE(line->isReadOnly());
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, QStringLiteral("er"));
    EXPECT_EQ(line->text().toStdString(), "older");
    EXPECT_EQ(ds.State(), dsEdit);
}

// Data made read-only by the program under an editor (its field locked, or its dataset locked
// while the record is in edit) reach the line edit when the record goes into edit or back to
// browse, whatever the editor's own read-only flag says: no road of the user's changes the text.
TEST(BoundEditReadOnly, DataLockedByTheProgramKeepEveryRoadOfTheUserOut)
{
    struct Lock {
        const char* name;
        bool readOnlySetOff;  // the editor's own read-only flag is set off rather than left alone
        std::function<void(TMemDataSet&, TField&)> apply;
    };
    const auto lockField = [](TMemDataSet& ds, TField& name) {
        name.SetReadOnly(true);
        ds.Edit();
    };
    const auto lockDataSet = [](TMemDataSet& ds, TField&) {
        ds.Edit();
        ds.SetReadOnly(true);
        ds.Cancel();
    };
    const Lock locks[] = {
        {"field locked, the editor's flag set off", true, lockField},
        {"dataset locked in edit", false, lockDataSet},
        {"dataset locked in edit, the editor's flag set off", true, lockDataSet},
    };
    struct Road {
        const char* name;
        std::function<void(QLineEdit*)> enter;
    };
    const Road roads[] = {
        {"keys", [](QLineEdit* l) { QTest::keyClicks(l, QStringLiteral("xyz")); }},
        {"Ctrl+V", [](QLineEdit* l) { QTest::keyClick(l, Qt::Key_V, Qt::ControlModifier); }},
        {"context menu", [](QLineEdit* l) { edittest::ChooseContextMenuItem(l, QStringLiteral("Paste"), false); }},
        {"drop", [](QLineEdit* l) { edittest::DropText(l, QStringLiteral("xyz"), QPoint(5, 5)); }},
        {"input method",
         [](QLineEdit* l) {
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("xyz"));
             QApplication::sendEvent(l, &commit);
         }},
    };
    lookuptest::LookupUnits units;
    for (const Lock& lock : locks) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(lock.name) + ", " + road.name);
            std::vector<std::string> reports;
            const ExceptionReporter previous = SetExceptionReporter(
                [&reports](const std::string& className, const std::string& message) { reports.push_back(className + ": " + message); });
            const auto restore = qScopeGuard([&previous] { SetExceptionReporter(previous); });
            OneRecordSource one([](TMemDataSet& ds) { return ds.AddField<TStringField>(QStringLiteral("NAME")); },
                                Variant(QStringLiteral("old")));
            TField& name = one.ds.FieldByName(QStringLiteral("NAME"));
            auto form = std::make_unique<TForm>();
            auto* edit = AddBoundEditor<TBoundTextEdit>(*form, one.source, QStringLiteral("NAME"), [&lock](TBoundTextEdit& e) {
                if (lock.readOnlySetOff) e.Properties().SetReadOnly(false);
            });
            QLineEdit* other = AddEditorToLeaveTo(*form)->InnerLineEdit()->LineEdit();
            ASSERT_TRUE(ShowActive(*form));
            QLineEdit* line = edit->InnerLineEdit()->LineEdit();
            ASSERT_FALSE(line->isReadOnly());

            lock.apply(one.ds, name);
            const TDataSetState state = one.ds.State();
            EXPECT_TRUE(line->isReadOnly());
            QApplication::clipboard()->setText(QStringLiteral("xyz"));
            line->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            line->selectAll();
            road.enter(line);
            EXPECT_EQ(line->text().toStdString(), "old");
            EXPECT_EQ(edit->EditValue().ToString().toStdString(), "old");
            other->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(line->text().toStdString(), "old");
            EXPECT_EQ(one.ds.State(), state);
            EXPECT_EQ(name.AsString().toStdString(), "old");
            EXPECT_TRUE(reports.empty()) << reports.front();
        }
    }
}

// A source that does not put its dataset into edit by itself leaves keys unwritten until the
// program puts the record into edit, even where the editor's own read-only flag is set off.
TEST(BoundEditAutoEdit, KeysWaitForTheProgramToEditTheRecord)
{
    for (const bool readOnlyAssigned : {false, true}) {
        SCOPED_TRACE(readOnlyAssigned ? "read-only set off" : "read-only left alone");
        lookuptest::LookupUnits units;
        TMemDataSet ds;
        ds.AddField<TStringField>(QStringLiteral("NAME"));
        TDataSource source;
        source.SetDataSet(&ds);
        source.SetAutoEdit(false);
        ds.CreateDataSet();
        ds.AppendRecord({Variant(QStringLiteral("old"))});
        auto form = std::make_unique<TForm>();
        auto* edit = AddBoundEditor<TBoundTextEdit>(*form, source, QStringLiteral("NAME"), [&](TBoundTextEdit& e) {
            if (readOnlyAssigned) e.Properties().SetReadOnly(false);
        });
        ASSERT_TRUE(ShowActive(*form));
        QLineEdit* line = edit->InnerLineEdit()->LineEdit();
        line->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral("er"));
        EXPECT_EQ(line->text().toStdString(), "old");
        EXPECT_EQ(ds.State(), dsBrowse);

        ds.Edit();
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral("er"));
        EXPECT_EQ(line->text().toStdString(), "older");
        ds.Post();
        EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), "older");
    }
}

// A field that changes what it is given as it takes it (its own check puts a name in capitals):
// leaving the editor writes the typed text, and the editor then shows what the field kept.
TEST(BoundEditWrite, TheEditorShowsWhatTheFieldKeptOfTheTypedText)
{
    lookuptest::LookupUnits units;
    OneRecordSource one(
        [](TMemDataSet& ds) {
            auto* name = ds.AddField<TStringField>(QStringLiteral("NAME"));
            name->OnValidate = [](TField* f) {
                if (f->AsString() != f->AsString().toUpper()) f->SetAsString(f->AsString().toUpper());
            };
            return name;
        },
        Variant(QStringLiteral("PUMP")));
    auto form = std::make_unique<TForm>();
    auto* edit = AddBoundEditor<TBoundTextEdit>(*form, one.source, QStringLiteral("NAME"));
    ASSERT_TRUE(ShowActive(*form));
    QLineEdit* line = edit->InnerLineEdit()->LineEdit();
    TypeOver(line, QStringLiteral("tank"));
    AddEditorToLeaveTo(*form)->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(one.ds.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), "TANK");
    EXPECT_EQ(line->text().toStdString(), "TANK");
    EXPECT_EQ(edit->EditValue().ToString().toStdString(), "TANK");
}

// An editor whose field name its dataset does not have has no field to write: keys leave the
// record alone even where the editor's own read-only flag is set off.
TEST(BoundEditField, ANameTheDataSetLacksLeavesTheRecordAlone)
{
    lookuptest::LookupUnits units;
    OneRecordSource one([](TMemDataSet& ds) { return ds.AddField<TStringField>(QStringLiteral("NAME")); }, Variant(QStringLiteral("Pump")));
    std::vector<std::string> reports;
    const ExceptionReporter previous = SetExceptionReporter(
        [&reports](const std::string& className, const std::string& message) { reports.push_back(className + ": " + message); });
    const auto restore = qScopeGuard([&previous] { SetExceptionReporter(previous); });
    auto form = std::make_unique<TForm>();
    auto* edit = AddBoundEditor<TBoundTextEdit>(*form, one.source, QStringLiteral("NOZZLE"),
                                                [](TBoundTextEdit& e) { e.Properties().SetReadOnly(false); });
    ASSERT_TRUE(ShowActive(*form));
    QLineEdit* line = edit->InnerLineEdit()->LineEdit();
    TypeOver(line, QStringLiteral("Tank"));
    AddEditorToLeaveTo(*form)->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(one.ds.State(), dsBrowse);
    EXPECT_EQ(one.ds.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), "Pump");
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// An editor shown on a form, bound to the field NAME of a source's one record, "Pump".
class BoundEditOnOneRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit = AddBoundEditor<TBoundTextEdit>(*form, one.source, QStringLiteral("NAME"));
        ASSERT_TRUE(ShowActive(*form));
        line = edit->InnerLineEdit()->LineEdit();
        ASSERT_EQ(line->text().toStdString(), "Pump");
    }

    lookuptest::LookupUnits units;
    OneRecordSource one{[](TMemDataSet& ds) { return ds.AddField<TStringField>(QStringLiteral("NAME")); }, Variant(QStringLiteral("Pump"))};
    std::unique_ptr<TForm> form = std::make_unique<TForm>();
    TBoundTextEdit* edit = nullptr;
    QLineEdit* line = nullptr;
};

// The program closes the dataset behind a bound editor and opens it again: the editor shows nothing
// while it is closed, then the field's value again, and what the user types goes to the field.
TEST_F(BoundEditOnOneRecord, ADataSetClosedAndOpenedAgainIsShownAndWrittenAgain)
{
    one.ds.Close();
    EXPECT_EQ(line->text().toStdString(), "");
    one.ds.Open();
    ASSERT_GT(one.ds.RecordCount(), 0);
    EXPECT_EQ(line->text().toStdString(), one.ds.FieldByName(QStringLiteral("NAME")).AsString().toStdString());
    one.ds.First();
    TypeOver(line, QStringLiteral("Tank"));
    AddEditorToLeaveTo(*form)->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(one.ds.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), "Tank");
}

// The program sets the source and the field an editor already has (a form's settings applied
// again): nothing changes, and the text the user is typing stays and is written.
TEST_F(BoundEditOnOneRecord, TheSameSourceAndFieldSetAgainKeepTheTypedText)
{
    TypeOver(line, QStringLiteral("Tank"));
    edit->DBDataBinding().SetDataSource(&one.source);
    edit->DBDataBinding().SetDataField(QStringLiteral("NAME"));
    EXPECT_EQ(line->text().toStdString(), "Tank");
    AddEditorToLeaveTo(*form)->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(one.ds.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), "Tank");
}

// The program points a bound editor at another open source: the editor shows that source's record
// and what the user types goes there, not into the dataset it left. Freeing the source left
// behind, with its dataset and fields, takes nothing from the field now bound: its size still
// limits the keys and it still takes them.
TEST(BoundEditSource, AnotherOpenSourceTakesOverTheFieldShownAndWritten)
{
    const auto name = [](int size) {
        return [size](TMemDataSet& ds) {
            auto* field = ds.AddField<TStringField>(QStringLiteral("NAME"));
            field->SetSize(size);
            return field;
        };
    };
    for (const bool leftIsFreed : {false, true}) {
        SCOPED_TRACE(leftIsFreed ? "source left is freed" : "source left stays");
        lookuptest::LookupUnits units;
        auto first = std::make_unique<OneRecordSource>(name(20), Variant(QStringLiteral("Pump")));
        OneRecordSource second(name(4), Variant(QStringLiteral("Hose")));
        auto form = std::make_unique<TForm>();
        auto* edit = AddBoundEditor<TBoundTextEdit>(*form, first->source, QStringLiteral("NAME"));
        ASSERT_TRUE(ShowActive(*form));
        QLineEdit* line = edit->InnerLineEdit()->LineEdit();
        ASSERT_EQ(line->text().toStdString(), "Pump");

        edit->DBDataBinding().SetDataSource(&second.source);
        EXPECT_EQ(edit->DBDataBinding().DataSource(), &second.source);
        EXPECT_EQ(line->text().toStdString(), "Hose");
        if (leftIsFreed) first.reset();
        TypeOver(line, QStringLiteral("Tanks"));
        EXPECT_EQ(line->text().toStdString(), "Tank");
        AddEditorToLeaveTo(*form)->SetFocus();
        QApplication::processEvents();
        EXPECT_EQ(second.ds.State(), dsEdit);
        EXPECT_EQ(second.ds.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), "Tank");
        if (first) {
            EXPECT_EQ(first->ds.State(), dsBrowse);
            EXPECT_EQ(first->ds.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), "Pump");
        }
    }
}

// The program gives an editor its field first and a value of its own, then a source that has no
// record to show yet (its dataset closed, switched off, or no dataset at all): from then on the
// editor shows the source's data, which is nothing, not the value it was given before. Once the
// dataset opens it shows the record.
TEST(BoundEditSource, ASourceWithNoRecordYetClearsTheValueTheEditorHadBefore)
{
    enum class Kind { ClosedDataSet, SwitchedOff, NoDataSet };
    struct Case {
        const char* name;
        Kind kind;
    };
    for (const Case& c : {Case{"closed dataset", Kind::ClosedDataSet}, Case{"source switched off", Kind::SwitchedOff},
                          Case{"no dataset", Kind::NoDataSet}}) {
        SCOPED_TRACE(c.name);
        lookuptest::LookupUnits units;
        OneRecordSource one([](TMemDataSet& ds) { return ds.AddField<TStringField>(QStringLiteral("NAME")); }, Variant(QStringLiteral("Pump")));
        TDataSource empty;
        TDataSource* source = &one.source;
        if (c.kind == Kind::ClosedDataSet) one.ds.Close();
        if (c.kind == Kind::SwitchedOff) one.source.SetEnabled(false);
        if (c.kind == Kind::NoDataSet) source = &empty;

        auto form = std::make_unique<TForm>();
        form->SetBounds(100, 100, 300, 120);
        auto* edit = CreateHeld<TBoundTextEdit>(form.get());
        edit->SetBounds(10, 10, 200, 21);
        edit->DBDataBinding().SetDataField(QStringLiteral("NAME"));
        edit->SetEditValue(Variant(QStringLiteral("Draft")));
        ASSERT_TRUE(ShowActive(*form));
        QLineEdit* line = edit->InnerLineEdit()->LineEdit();
        ASSERT_EQ(line->text().toStdString(), "Draft");

        edit->DBDataBinding().SetDataSource(source);
        EXPECT_EQ(line->text().toStdString(), "");
        EXPECT_TRUE(edit->EditValue().IsNull());

        if (c.kind == Kind::ClosedDataSet) one.ds.Open();
        if (c.kind == Kind::SwitchedOff) one.source.SetEnabled(true);
        if (c.kind == Kind::NoDataSet) empty.SetDataSet(&one.ds);
        one.ds.First();
        EXPECT_EQ(line->text().toStdString(), "Pump");
    }
}

// A text editor bound to a number field takes from the keys only the characters the field reads,
// each refused one heard; a text field takes them all. A pasted text is not sifted: the field
// itself refuses one it cannot read when the user leaves, the focus stays, the record keeps its
// value and Escape shows that value again.
TEST(BoundTextEditChars, KeysTheFieldRefusesAreNotTypedAndAPasteItCannotReadIsNotWritten)
{
    struct Case {
        const char* name;
        std::function<TField*(TMemDataSet&)> add;
        bool comma;          // the settings' decimal separator is a comma
        const char* keys;    // typed, and pasted over the value
        const char* shown;   // the editor's text after the keys
        const char* stored;  // the field's value after leaving the editor
        int refused;         // the keys refused
        bool pasteRefused;   // the field cannot read the pasted keys
    };
    const auto integer = [](TMemDataSet& ds) { return ds.AddField<TIntegerField>(QStringLiteral("N")); };
    const auto fraction = [](TMemDataSet& ds) { return ds.AddField<TFloatField>(QStringLiteral("N")); };
    const Case cases[] = {
        {"integer", integer, false, "4x2.5", "425", "425", 2, true},
        {"float", fraction, false, "2.5x,1", "2.51", "2.51", 2, true},
        {"float with a decimal comma", fraction, true, "2.5x,1", "25,1", "25,1", 2, true},
        {"float in exponent form", fraction, false, "2e1", "2e1", "20", 0, false},
        {"text", [](TMemDataSet& ds) { return ds.AddField<TStringField>(QStringLiteral("N")); }, false, "2.5x,1", "2.5x,1",
         "2.5x,1", 0, false},
    };
    lookuptest::LookupUnits units;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedFormatSettings locale(c.comma ? TFormatSettings::Comma() : TFormatSettings::Dot());
        std::vector<std::string> reports;
        const ExceptionReporter previous = SetExceptionReporter(
            [&reports](const std::string& className, const std::string& message) { reports.push_back(className + ": " + message); });
        const auto restore = qScopeGuard([&previous] { SetExceptionReporter(previous); });
        OneRecordSource data(c.add, Variant(7));
        TField& field = data.ds.FieldByName(QStringLiteral("N"));
        auto form = std::make_unique<TForm>();
        auto* edit = AddBoundEditor<TBoundTextEdit>(*form, data.source, QStringLiteral("N"));
        QLineEdit* other = AddEditorToLeaveTo(*form)->InnerLineEdit()->LineEdit();
        ASSERT_TRUE(ShowActive(*form));
        QLineEdit* line = edit->InnerLineEdit()->LineEdit();
        {
            const testsupport::BeepCounter beeps;
            TypeOver(line, QString::fromLatin1(c.keys));
            EXPECT_EQ(line->text().toStdString(), c.shown);
            EXPECT_EQ(beeps.Beeps(), c.refused);
        }
        other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(field.AsString().toStdString(), c.stored);
        EXPECT_TRUE(reports.empty()) << reports.front();
        data.ds.Post();
        data.ds.Edit();
        field.SetAsString(QStringLiteral("7"));
        data.ds.Post();

        QApplication::clipboard()->setText(QString::fromLatin1(c.keys));
        line->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(line->text().toStdString(), c.keys);
        other->setFocus();
        QApplication::processEvents();
        if (c.pasteRefused) {
            EXPECT_TRUE(line->hasFocus()) << "the user stays to mend the text";
            EXPECT_EQ(field.AsString().toStdString(), "7");
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_NE(reports.front().find("not a valid value"), std::string::npos) << reports.front();
            QTest::keyClick(line, Qt::Key_Escape);
            EXPECT_EQ(line->text().toStdString(), "7");
        } else {
            EXPECT_FALSE(line->hasFocus());
            EXPECT_EQ(field.AsString().toStdString(), c.stored);
            EXPECT_TRUE(reports.empty()) << reports.front();
        }
    }
}

// A spin editor with the data-aware binding.
class TBoundSpinEdit : public TcxSpinEdit {
    PLATFORM_CLASS(TBoundSpinEdit, TcxSpinEdit)
public:
    TcxDBEditDataBinding& DBDataBinding() const { return static_cast<TcxDBEditDataBinding&>(DataBinding()); }
    TcxEditDataBindingClass DataBindingClass() const override { return TcxDBEditDataBinding::StaticClass(); }

protected:
    using TcxSpinEdit::TcxSpinEdit;
};

// A spin editor bound to a number field takes a fraction typed with the decimal key where the
// field holds fractions (a float or a decimal field), and only the digits where it holds whole numbers.
// The point key types the locale's decimal separator, a comma where the settings use one.
TEST(BoundSpinEdit, TakesAFractionWhereTheFieldHoldsOne)
{
    struct Case {
        const char* name;
        std::function<TField*(TMemDataSet&)> add;
        const char* shown;  // in the decimal-point settings; the comma settings show a ','
        const char* stored;
    };
    const Case cases[] = {
        {"float", [](TMemDataSet& ds) { return ds.AddField<TFloatField>(QStringLiteral("N")); }, "2.5", "2.5"},
        {"decimal", [](TMemDataSet& ds) { return ds.AddField<TBCDField>(QStringLiteral("N")); }, "2.5", "2.5"},
        {"integer", [](TMemDataSet& ds) { return ds.AddField<TIntegerField>(QStringLiteral("N")); }, "25", "25"},
    };
    lookuptest::LookupUnits units;
    TUnitInitList spin({cxSpinEditUnit()});
    spin.InitializeAll();
    for (const bool comma : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (comma ? " with a decimal comma" : " with a decimal point"));
            const ScopedFormatSettings locale(comma ? TFormatSettings::Comma() : TFormatSettings::Dot());
            const auto inLocale = [comma](std::string text) {
                if (comma) std::replace(text.begin(), text.end(), '.', ',');
                return text;
            };
            OneRecordSource data(c.add, Variant(1));
            TMemDataSet& ds = data.ds;
            auto form = std::make_unique<TForm>();
            auto* edit = AddBoundEditor<TBoundSpinEdit>(*form, data.source, QStringLiteral("N"));
            auto* other = AddEditorToLeaveTo(*form);
            ASSERT_TRUE(ShowActive(*form));
            QLineEdit* line = edit->InnerLineEdit()->LineEdit();
            TypeOver(line, QStringLiteral("2.5"));
            EXPECT_EQ(line->text().toStdString(), inLocale(c.shown));
            other->InnerLineEdit()->LineEdit()->setFocus();
            QApplication::processEvents();
            if (ds.State() == dsEdit) ds.Post();
            EXPECT_EQ(ds.FieldByName(QStringLiteral("N")).AsString().toStdString(), inLocale(c.stored));
        }
    }
}

// A currency editor with the data-aware binding.
class TBoundCurrencyEdit : public TcxCurrencyEdit {
    PLATFORM_CLASS(TBoundCurrencyEdit, TcxCurrencyEdit)
public:
    TcxDBEditDataBinding& DBDataBinding() const { return static_cast<TcxDBEditDataBinding&>(DataBinding()); }
    TcxEditDataBindingClass DataBindingClass() const override { return TcxDBEditDataBinding::StaticClass(); }

protected:
    using TcxCurrencyEdit::TcxCurrencyEdit;
};

// A field whose text comes from a handler counts as formatted: a host painting the bound currency
// editor in a cell hands it the field's text, and the cell shows that text as it is, not the value
// in the editor's money format.
TEST(BoundCurrencyEdit, AFieldWithATextHandlerIsShownByItsTextInAHostsCell)
{
    const ScopedFormatSettings locale(TFormatSettings::Dot());
    lookuptest::LookupUnits units;
    TUnitInitList currency({cxCurrencyEditUnit()});
    currency.InitializeAll();
    TMemDataSet ds;
    auto* amount = ds.AddField<TFloatField>(QStringLiteral("AMOUNT"));
    amount->OnGetText = [](TField* f, QString& text, bool) { text = f->AsString() + QStringLiteral(" owed"); };
    TDataSource source;
    source.SetDataSet(&ds);
    ds.CreateDataSet();
    ds.AppendRecord({Variant(12.5)});
    auto form = std::make_unique<TForm>();
    auto* edit = AddBoundEditor<TBoundCurrencyEdit>(*form, source, QStringLiteral("AMOUNT"));
    const TcxCustomEditProperties& properties = edit->Properties();
    // As a host fills a cell: the field's text where the editor takes it, else the field's value.
    const Variant value = properties.FormatsDisplayValue(false) ? Variant(amount->DisplayText()) : amount->Value();
    QString drawn;
    properties.DisplayTextOfValue(value, drawn, false);
    EXPECT_EQ(drawn.toStdString(), "12.5 owed");
}

}  // namespace

// A spin editor bound to a number field keeps to the field's own range, whichever kind of number
// field holds it: the program's setter is brought within it, and so is a value typed beyond it.
TEST(BoundSpinEdit, KeepsToTheFieldsRange)
{
    struct Case {
        const char* name;
        std::function<TField*(TMemDataSet&)> add;
    };
    const auto ranged = [](auto* field) {
        field->SetMinValue(10);
        field->SetMaxValue(100);
        return field;
    };
    const Case cases[] = {
        {"integer", [&](TMemDataSet& ds) { return ranged(ds.AddField<TIntegerField>(QStringLiteral("N"))); }},
        {"float", [&](TMemDataSet& ds) { return ranged(ds.AddField<TFloatField>(QStringLiteral("N"))); }},
        {"decimal", [&](TMemDataSet& ds) { return ranged(ds.AddField<TBCDField>(QStringLiteral("N"))); }},
    };
    lookuptest::LookupUnits units;
    TUnitInitList spin({cxSpinEditUnit()});
    spin.InitializeAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneRecordSource data(c.add, Variant(50));
        TMemDataSet& ds = data.ds;
        auto form = std::make_unique<TForm>();
        auto* edit = AddBoundEditor<TBoundSpinEdit>(*form, data.source, QStringLiteral("N"));
        auto* other = AddEditorToLeaveTo(*form);
        ASSERT_TRUE(ShowActive(*form));
        edit->SetValue(Variant(5));
        EXPECT_EQ(edit->Value().ToDouble(), 10);
        edit->SetValue(Variant(500));
        EXPECT_EQ(edit->Value().ToDouble(), 100);

        QLineEdit* line = edit->InnerLineEdit()->LineEdit();
        TypeOver(line, QStringLiteral("5"));
        other->InnerLineEdit()->LineEdit()->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(line->text().toStdString(), "10");
        if (ds.State() == dsEdit) ds.Post();
        EXPECT_EQ(ds.FieldByName(QStringLiteral("N")).AsString().toStdString(), "10");
    }
}

// A handler of the dataset writes the bound field as the user's first key puts the record into
// edit: the key and a pasted text still land on the text the user sees, and that is what is written.
TEST_F(BoundEditOnOneRecord, AFieldWrittenAsTheRecordGoesIntoEditKeepsWhatTheUserTyped)
{
    const struct {
        const char* name;
        std::function<void(QLineEdit*)> type;
        const char* shown;
    } cases[] = {
        {"key", [](QLineEdit* l) { l->end(false); QTest::keyClicks(l, QStringLiteral("X")); }, "PumpX"},
        {"paste", [](QLineEdit* l) { QApplication::clipboard()->setText(QStringLiteral("Y")); l->end(false); QTest::keySequence(l, QKeySequence::Paste); }, "PumpY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        one.ds.Cancel();
        one.ds.Edit();
        one.ds.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Pump"));
        one.ds.Post();
        one.ds.AfterEdit = [](TDataSet* ds) { ds->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Stamp")); };
        line->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        c.type(line);
        one.ds.AfterEdit = nullptr;
        EXPECT_EQ(line->text().toStdString(), c.shown);
        AddEditorToLeaveTo(*form)->SetFocus();
        QApplication::processEvents();
        if (one.ds.State() == dsEdit) one.ds.Post();
        EXPECT_EQ(one.ds.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), c.shown);
    }
}

// A handler of the dataset writes the bound field and posts the record as the user's first key or
// paste puts it into edit: the record is out of edit again, so that key is not taken, and the
// editor shows what the record now holds, not its old text; the user's next key edits that.
TEST_F(BoundEditOnOneRecord, AFieldWrittenAndPostedAsTheRecordGoesIntoEditIsShown)
{
    const struct {
        const char* name;
        std::function<void(QLineEdit*)> type;
    } cases[] = {
        {"key", [](QLineEdit* l) { l->end(false); QTest::keyClicks(l, QStringLiteral("X")); }},
        {"paste", [](QLineEdit* l) { QApplication::clipboard()->setText(QStringLiteral("X")); l->end(false); QTest::keySequence(l, QKeySequence::Paste); }},
        {"backspace", [](QLineEdit* l) { l->end(false); QTest::keyClick(l, Qt::Key_Backspace); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        one.ds.Edit();
        one.ds.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Pump"));
        one.ds.Post();
        ASSERT_EQ(line->text().toStdString(), "Pump");
        one.ds.AfterEdit = [](TDataSet* ds) {
            ds->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Stamp"));
            ds->Post();
        };
        line->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        c.type(line);
        one.ds.AfterEdit = nullptr;
        EXPECT_EQ(one.ds.State(), dsBrowse);
        EXPECT_EQ(one.ds.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), "Stamp");
        EXPECT_EQ(line->text().toStdString(), "Stamp");

        line->end(false);
        QTest::keyClicks(line, QStringLiteral("Y"));
        AddEditorToLeaveTo(*form)->SetFocus();
        QApplication::processEvents();
        if (one.ds.State() == dsEdit) one.ds.Post();
        EXPECT_EQ(one.ds.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), "StampY");
    }
}
// The user's first key deletes (Backspace, Ctrl+Backspace, Delete) and the program then moves to
// another record, as a navigator does: the key put the record into edit, so the move writes the
// shortened text instead of dropping it.
TEST_F(BoundEditOnOneRecord, AFirstKeyThatDeletesIsWrittenWhenTheRecordIsLeft)
{
    const struct {
        const char* name;
        std::function<void(QLineEdit*)> type;
        const char* written;
    } cases[] = {
        {"backspace", [](QLineEdit* l) { l->end(false); QTest::keyClick(l, Qt::Key_Backspace); }, "Pum"},
        {"word backspace", [](QLineEdit* l) { l->end(false); QTest::keyClick(l, Qt::Key_Backspace, Qt::ControlModifier); }, ""},
        {"delete", [](QLineEdit* l) { l->home(false); QTest::keyClick(l, Qt::Key_Delete); }, "ump"},
    };
    one.ds.AppendRecord({Variant(QStringLiteral("Tank"))});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        one.ds.First();
        one.ds.Edit();
        one.ds.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Pump"));
        one.ds.Post();
        line->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        c.type(line);
        EXPECT_EQ(one.ds.State(), dsEdit);
        one.ds.Next();
        EXPECT_EQ(line->text().toStdString(), "Tank");
        one.ds.First();
        EXPECT_EQ(one.ds.FieldByName(QStringLiteral("NAME")).AsString().toStdString(), c.written);
    }
}
