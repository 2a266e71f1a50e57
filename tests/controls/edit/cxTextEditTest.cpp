#include "EditTestSupport.h"

#include "StoredForm.h"
#include "TestSupport.h"
#include "WheelTurn.h"

#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxMaskEdit.h"
#include "controls/edit/cxTextEdit.h"
#include "platform/ApplicationCore.h"
#include "platform/ComponentStreams.h"
#include "platform/DateUtils.h"

#include "platform/Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace edittest;

namespace {

// One user action: a key with modifiers, typed text, a clipboard text set first, or a
// composition (preedit then commit).
struct Step {
    enum Kind { Key, Type, Clip, Compose } kind;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text;
};
Step K(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { return {Step::Key, key, mods, {}}; }
Step T(const char* text) { return {Step::Type, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(text)}; }
Step C(const char* text) { return {Step::Clip, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(text)}; }
Step IM(const char* text) { return {Step::Compose, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(text)}; }

struct State {
    QString text;
    int selStart, selLength, caret;
    bool operator==(const State&) const = default;
};
std::ostream& operator<<(std::ostream& out, const State& s)
{
    return out << '"' << s.text.toStdString() << "\" sel " << s.selStart << '+' << s.selLength << " caret " << s.caret;
}

State Read(const QLineEdit* line)
{
    const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    return {line->text(), start, int(line->selectionLength()), line->cursorPosition()};
}

void Play(QWidget* target, const Step& step)
{
    switch (step.kind) {
    case Step::Key: QTest::keyClick(target, step.key, step.modifiers); break;
    case Step::Type: QTest::keyClicks(target, step.text); break;
    case Step::Clip: QGuiApplication::clipboard()->setText(step.text); break;
    case Step::Compose: {
        QInputMethodEvent preedit(step.text, {});
        QApplication::sendEvent(target, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(step.text);
        QApplication::sendEvent(target, &commit);
        break;
    }
    }
}

class TextEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 300, 200);
        edit = CreateHeld<TcxTextEdit>(form.get());
        edit->SetBounds(10, 10, 150, 21);
        bare = new QLineEdit(form.get());
        bare->setGeometry(10, 100, 150, 21);
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override { form.reset(); }
    QLineEdit* Inner() const { return edit->InnerLineEdit()->LineEdit(); }

    EditUnits units;
    std::unique_ptr<TForm> form;
    TcxTextEdit* edit = nullptr;
    QLineEdit* bare = nullptr;
};

// A key the editor takes (Enter that validates) goes no further: a handler on the line control
// hears only the keys left to it, never an emptied one.
TEST_F(TextEditTest, AKeyTheEditorTakesNeverReachesTheLineControlsHandler)
{
    edit->Properties().SetValidateOnEnter(true);
    std::vector<std::uint16_t> heard;
    edit->InnerLineEdit()->OnKeyDown = [&heard](platform::TObject*, std::uint16_t& key, platform::TShiftState) {
        heard.push_back(key);
    };
    edit->SetText(QStringLiteral("Pump"));
    Inner()->setFocus();
    QApplication::processEvents();
    struct Row {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool heard;
    };
    for (const Row& r : {Row{Qt::Key_Return, Qt::NoModifier, false}, Row{Qt::Key_Left, Qt::NoModifier, true}}) {
        SCOPED_TRACE(r.key);
        heard.clear();
        QTest::keyClick(Inner(), r.key, r.modifiers);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), std::uint16_t(0)), 0);
        EXPECT_EQ(!heard.empty(), r.heard);
    }
    edit->InnerLineEdit()->OnKeyDown = nullptr;
}

// The same keys in the editor and in a bare line edit leave the same text, selection and caret
// after every step.
TEST_F(TextEditTest, TypingMatchesABareLineEditStepByStep)
{
    using M = Qt::KeyboardModifier;
    struct Sequence {
        const char* name;
        int maxLength;
        std::vector<Step> steps;
    };
    const std::vector<Sequence> sequences = {
        {"type and move", 0, {T("hello world"), K(Qt::Key_Home), K(Qt::Key_Right), K(Qt::Key_End), K(Qt::Key_Left)}},
        {"shift selects", 0, {T("abcdef"), K(Qt::Key_Left, M::ShiftModifier), K(Qt::Key_Left, M::ShiftModifier),
                              K(Qt::Key_Home, M::ShiftModifier), K(Qt::Key_End, M::ShiftModifier), T("x")}},
        {"words", 0, {T("one two three"), K(Qt::Key_Left, M::ControlModifier), K(Qt::Key_Left, M::ControlModifier),
                      K(Qt::Key_Right, M::ControlModifier | M::ShiftModifier), K(Qt::Key_Delete)}},
        {"backspace at 0", 0, {T("ab"), K(Qt::Key_Home), K(Qt::Key_Backspace), K(Qt::Key_Delete), K(Qt::Key_Backspace)}},
        {"paste and undo", 0, {C("XY"), T("abc"), K(Qt::Key_Left, M::ShiftModifier), K(Qt::Key_V, M::ControlModifier),
                               K(Qt::Key_Z, M::ControlModifier), K(Qt::Key_Z, M::ControlModifier)}},
        {"cut and paste", 0, {T("abcd"), K(Qt::Key_Home, M::ShiftModifier), K(Qt::Key_X, M::ControlModifier),
                              K(Qt::Key_V, M::ControlModifier), K(Qt::Key_V, M::ControlModifier)}},
        {"limit with a selection", 5, {T("abcdefg"), K(Qt::Key_Home), K(Qt::Key_Right),
                                       K(Qt::Key_Right, M::ShiftModifier), K(Qt::Key_Right, M::ShiftModifier), C("XY"),
                                       K(Qt::Key_V, M::ControlModifier), T("q")}},
        {"composition", 0, {T("a"), IM("\xC3\xA9t\xC3\xA9"), K(Qt::Key_Left, M::ShiftModifier), IM("x")}},
        {"surrogate pairs", 0, {T("a"), C("\xF0\x9D\x84\x9E"), K(Qt::Key_V, M::ControlModifier), K(Qt::Key_Left),
                                K(Qt::Key_Right, M::ShiftModifier), K(Qt::Key_Backspace)}},
    };
    // Each widget plays the whole sequence with the focus kept (a line edit drops its selection
    // when the focus leaves), reading its state after every step.
    // The editor's own selection reads are recorded beside its line edit's.
    std::vector<std::pair<int, int>> editSelections;
    auto play = [&](QLineEdit* line, const Sequence& sequence) {
        line->setFocus();
        QApplication::processEvents();
        std::vector<State> states;
        for (const Step& step : sequence.steps) {
            Play(line, step);
            states.push_back(Read(line));
            if (line == Inner()) editSelections.emplace_back(edit->SelStart(), edit->SelLength());
        }
        return states;
    };
    for (const Sequence& sequence : sequences) {
        edit->SetText({});
        bare->clear();
        edit->Properties().SetMaxLength(sequence.maxLength);
        bare->setMaxLength(sequence.maxLength > 0 ? sequence.maxLength : 32767);
        editSelections.clear();
        const std::vector<State> ours = play(Inner(), sequence);
        const std::vector<State> native = play(bare, sequence);
        for (std::size_t i = 0; i < ours.size(); ++i) {
            EXPECT_EQ(ours[i], native[i]) << sequence.name << ", step " << i;
            EXPECT_EQ(editSelections[i], std::make_pair(native[i].selStart, native[i].selLength))
                << sequence.name << ", step " << i;
        }
    }
}

// Typed and pasted text takes the forced letter case; the value follows at validation.
TEST_F(TextEditTest, CharCaseAppliesToTypedText)
{
    edit->Properties().SetCharCase(TEditCharCase::ecUpperCase);
    Inner()->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(Inner(), "abC");
    EXPECT_EQ(edit->Text(), "ABC");
    bare->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->EditValue().ToString(), "ABC");
}

// A password editor hides every character behind '*' (or its own character) and keeps the text.
TEST_F(TextEditTest, PasswordEchoShowsTheEditorsCharacter)
{
    edit->Properties().SetEchoMode(TcxEditEchoMode::eemPassword);
    edit->SetText("secret");
    EXPECT_EQ(Inner()->displayText(), "******");
    edit->Properties().SetPasswordChar(QChar('#'));
    EXPECT_EQ(Inner()->displayText(), "######");
    EXPECT_EQ(edit->Text(), "secret");
    QString shown;
    edit->Properties().DisplayTextOfValue(Variant(QStringLiteral("abc")), shown, false);
    EXPECT_EQ(shown, "###");
}

// A stored form brings the password character back, whatever character it is, up to the last of the plane.
TEST_F(TextEditTest, APasswordCharacterComesBackFromAStoredForm)
{
    for (const QChar character : {QChar(u'#'), QChar(u'\u00b7'), QChar(u'\u2022'), QChar(u'\uffee'), QChar(u'\uffff')}) {
        TcxTextEdit* written = CreateHeld<TcxTextEdit>(form.get());
        written->Properties().SetEchoMode(TcxEditEchoMode::eemPassword);
        written->Properties().SetPasswordChar(character);
        platform::TMemoryStream stream;
        platform::TWriter(stream).WriteComponent(*written);
        stream.SetPosition(0);
        TcxTextEdit* read = CreateHeld<TcxTextEdit>(form.get());
        EXPECT_NO_THROW(platform::TReader(stream).ReadComponent(*read)) << int(character.unicode());
        read->SetText("pin");
        EXPECT_EQ(read->InnerLineEdit()->LineEdit()->displayText(), QString(3, character)) << int(character.unicode());
        delete written;
        delete read;
    }
}

// A stored text comes back as the editor's value, its change told once to the handlers.
TEST_F(TextEditTest, AStoredTextComesBackWithOneChange)
{
    TcxTextEdit* written = CreateHeld<TcxTextEdit>(form.get());
    written->SetText("Diesel");
    platform::TMemoryStream stream;
    platform::TWriter(stream).WriteComponent(*written);
    stream.SetPosition(0);
    TcxTextEdit* read = CreateHeld<TcxTextEdit>(form.get());
    std::vector<std::string> log;
    read->Properties().OnChange = [&](TObject*) { log.push_back("change " + read->Text().toStdString()); };
    read->Properties().OnEditValueChanged = [&](TObject*) { log.push_back("value " + read->Text().toStdString()); };
    platform::TReader(stream).ReadComponent(*read);
    EXPECT_EQ(read->Text(), "Diesel");
    EXPECT_EQ(log, (std::vector<std::string>{"change Diesel", "value Diesel"}));
    delete written;
    delete read;
}

// The line edit follows a repository item's read-only setting as it changes; once the item is
// gone, the editor's own setting rules it again, also as that changes.
TEST_F(TextEditTest, TheLineEditFollowsTheRepositoryItemThenTheEditorsOwnProperties)
{
    class TextItem : public TcxEditRepositoryItem {
    public:
        TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxTextEditProperties::StaticClass(); }
    };
    auto item = std::make_unique<TextItem>();
    edit->SetRepositoryItem(item.get());
    EXPECT_FALSE(Inner()->isReadOnly());
    item->Properties().SetReadOnly(true);
    EXPECT_TRUE(Inner()->isReadOnly());
    item->Properties().SetReadOnly(false);
    EXPECT_FALSE(Inner()->isReadOnly());
    item->Properties().SetReadOnly(true);
    item.reset();
    EXPECT_EQ(edit->RepositoryItem(), nullptr);
    EXPECT_FALSE(Inner()->isReadOnly());
    edit->Properties().SetReadOnly(true);
    EXPECT_TRUE(Inner()->isReadOnly());
}

// A text editor watches its value: the program storing the same value again is no change. An
// emptied text is no value at all, so a host's field reads Null, and emptying an editor the
// program cleared tells of nothing.
TEST_F(TextEditTest, TheSameValueStoredAgainIsNoChange)
{
    int changes = 0;
    edit->Properties().OnEditValueChanged = [&](TObject*) { ++changes; };
    edit->SetEditValue(Variant(QStringLiteral("Gas")));
    edit->SetEditValue(Variant(QStringLiteral("Gas")));
    EXPECT_EQ(changes, 1);

    edit->SetText(QStringLiteral(""));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(edit->EditValue().IsNull());
    edit->SetEditValue(Variant::Null());
    edit->SetText(QStringLiteral(""));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(edit->EditValue().IsNull());
    edit->Properties().OnEditValueChanged = nullptr;
}

// A stored password character whose code is no character (below zero, past the basic plane) is
// refused with the code it gave, not read as some other character.
TEST_F(TextEditTest, AStoredPasswordCharacterThatIsNoCharacterIsRefused)
{
    using platform::TValueType;
    struct Case {
        QByteArray value;  // the stored value: its type byte, then its bytes
        const char* reported;
    };
    const auto int32 = [](std::int32_t v) {
        QByteArray bytes(1, char(TValueType::vaInt32));
        return bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    };
    const Case cases[] = {
        {QByteArray(1, char(TValueType::vaInt8)) + char(-1), "-1 is no character"},
        {int32(0x10000), "65536 is no character"},
    };
    TcxTextEdit* written = CreateHeld<TcxTextEdit>(form.get());
    written->Properties().SetPasswordChar(QChar(u'#'));
    platform::TMemoryStream stored;
    platform::TWriter(stored).WriteComponent(*written);
    const QByteArray name("PasswordChar");
    const QByteArray original = QByteArray(1, char(TValueType::vaInt8)) + '#';
    const qsizetype at = stored.Data().indexOf(name + original);
    ASSERT_GE(at, 0);
    for (const Case& c : cases) {
        QByteArray bytes = stored.Data();
        bytes.replace(at + name.size(), original.size(), c.value);
        platform::TMemoryStream stream;
        stream.WriteBuffer(bytes.constData(), bytes.size());
        stream.SetPosition(0);
        TcxTextEdit* read = CreateHeld<TcxTextEdit>(form.get());
        try {
            platform::TReader(stream).ReadComponent(*read);
            ADD_FAILURE() << c.reported << ": read";
        } catch (const platform::EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reported), std::string::npos) << e.what();
        }
        delete read;
    }
    delete written;
}

// A paste keeps what fits around the selection and puts the caret after the pasted text, the
// program's paste into an editor without the focus as the user's Ctrl+V.
TEST_F(TextEditTest, PasteTextKeepsWhatFitsAroundTheSelection)
{
    for (const bool byKey : {false, true}) {
        bare->setFocus();
        QApplication::processEvents();
        edit->SetText("abcde");
        edit->Properties().SetMaxLength(5);
        if (byKey) {
            Inner()->setFocus();
            QApplication::processEvents();
        }
        edit->SelectRange(1, 2);
        if (byKey) {
            QGuiApplication::clipboard()->setText("XYZ");
            QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
        } else {
            edit->PasteText("XYZ");
        }
        EXPECT_EQ(edit->Text(), "aXYZd") << "by key " << byKey;
        EXPECT_EQ(Inner()->cursorPosition(), 4) << "by key " << byKey;
        edit->Properties().SetMaxLength(0);
    }
}

// Tab never goes into the line edit; it moves the focus on.
TEST_F(TextEditTest, TabMovesTheFocusAndInsertsNothing)
{
    Inner()->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(Inner(), "ab");
    QTest::keyClick(Inner(), Qt::Key_Tab);
    EXPECT_EQ(edit->Text(), "ab");
    EXPECT_FALSE(Inner()->hasFocus());
}

// Typing searches the lookup items: the found item is shown with its rest selected, Backspace
// takes the completion away first and then the typed letter.
// An item chosen whose text is shown already (a list holding a text twice) leaves the editor as
// it is: no change, nothing selected.
TEST_F(TextEditTest, ChoosingAnItemWhoseTextIsShownChangesNothing)
{
    edit->Properties().SetLookupItems({"Banana", "Banana"});
    Inner()->setFocus();
    QApplication::processEvents();
    edit->SetItemIndex(0);
    ASSERT_EQ(edit->Text(), "Banana");
    Inner()->end(false);
    int changes = 0;
    edit->Properties().OnChange = [&changes](TObject*) { ++changes; };
    edit->SetItemIndex(1);
    EXPECT_EQ(edit->ItemIndex(), 1);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(Inner()->hasSelectedText());
    EXPECT_EQ(Inner()->cursorPosition(), 6);
}

// A letter whose capital is two letters becomes both in an upper-case editor, and the caret stays
// after them: the next letter follows, as typed.
TEST_F(TextEditTest, ALetterWhoseCapitalIsTwoLettersKeepsTheCaretAfterThem)
{
    edit->Properties().SetCharCase(TEditCharCase::ecUpperCase);
    Inner()->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(Inner(), QStringLiteral("stra\u00DF"));
    EXPECT_EQ(Inner()->text(), "STRASS");
    EXPECT_EQ(Inner()->cursorPosition(), 6);
    QTest::keyClicks(Inner(), QStringLiteral("e"));
    EXPECT_EQ(Inner()->text(), "STRASSE");
    EXPECT_EQ(Inner()->cursorPosition(), 7);
    EXPECT_EQ(edit->Text(), "STRASSE");
}

TEST_F(TextEditTest, IncrementalSearchCompletesFromTheLookupItems)
{
    edit->Properties().SetLookupItems({"Apple", "Banana", "blueberry"});
    Inner()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(Inner(), Qt::Key_B);
    EXPECT_EQ(Read(Inner()), (State{"banana", 1, 5, 1}));  // plain edit keeps the typed letter's case
    EXPECT_TRUE(edit->HasFindSelection());
    EXPECT_EQ(edit->ItemIndex(), 1);
    QTest::keyClick(Inner(), Qt::Key_L);
    EXPECT_EQ(Read(Inner()), (State{"blueberry", 2, 7, 2}));
    EXPECT_EQ(edit->ItemIndex(), 2);
    QTest::keyClick(Inner(), Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), "bl");
    EXPECT_FALSE(edit->HasFindSelection());
    QTest::keyClick(Inner(), Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), "b");
    QTest::keyClick(Inner(), Qt::Key_X);  // no item starts so: typed as it is, no completion
    EXPECT_EQ(Read(Inner()), (State{"bx", 2, 0, 2}));
    EXPECT_EQ(edit->ItemIndex(), -1);
    EXPECT_FALSE(edit->HasFindSelection());

    // New items of the same number are searched, not what the old ones matched.
    edit->Properties().SetLookupItems({"Apple", "Cherry", "Bramble"});
    edit->SetText({});
    Inner()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(Inner(), Qt::Key_B);
    EXPECT_EQ(edit->Text(), "bramble");
    EXPECT_EQ(edit->ItemIndex(), 2);
    // Enter takes the completion: the whole item, selected, with no completion left, in the case
    // typing showed it.
    QTest::keyClick(Inner(), Qt::Key_Return);
    EXPECT_EQ(Read(Inner()), (State{"bramble", 0, 7, 7}));
    EXPECT_FALSE(edit->HasFindSelection());

    // Typing in the middle of the text does not search.
    edit->SetText("Ap");
    Inner()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(Inner(), Qt::Key_Home);
    QTest::keyClick(Inner(), Qt::Key_A);
    EXPECT_EQ(edit->Text(), "aAp");
}

// How a typed letter meets the lookup items: the search may be off, the editor may force a letter
// case, the editing may be refused.
TEST_F(TextEditTest, ATypedLetterSearchesTheItemsAsTheSettingsSay)
{
    struct Case {
        const char* name;
        std::function<void(TcxTextEdit&)> prepare;
        State state;
        bool refuse = false;
    };
    const Case cases[] = {
        {"search on", [](TcxTextEdit&) {}, {"banana", 1, 5, 1}},
        {"search off", [](TcxTextEdit& e) { e.Properties().SetIncrementalSearch(false); }, {"b", 1, 0, 1}},
        {"upper case", [](TcxTextEdit& e) { e.Properties().SetCharCase(TEditCharCase::ecUpperCase); },
         {"BANANA", 1, 5, 1}},
        {"editing refused", [](TcxTextEdit&) {}, {"", 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        auto* typed = CreateHeld<TcxTextEdit>(form.get());
        typed->SetBounds(10, 40, 150, 21);
        typed->Properties().SetLookupItems({"Apple", "Banana"});
        int asks = 0;
        typed->OnEditing = [&](TObject*, bool& canEdit) {
            ++asks;
            canEdit = !c.refuse;
        };
        c.prepare(*typed);
        typed->Show();
        QLineEdit* line = typed->InnerLineEdit()->LineEdit();
        line->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([line] { return line->hasFocus(); })) << c.name;
        QTest::keyClick(line, Qt::Key_B);
        EXPECT_EQ(Read(line), c.state) << c.name;
        EXPECT_EQ(asks, 1) << c.name;  // the key asks once, whatever it finds
        delete typed;
    }
}

// New lookup items find the item of the text shown anew: its place among them, or none.
TEST_F(TextEditTest, NewLookupItemsFindTheTextsItemAnew)
{
    edit->SetText("Banana");
    edit->Properties().SetLookupItems({"Apple", "Banana"});
    EXPECT_EQ(edit->ItemIndex(), 1);
    edit->Properties().SetLookupItems({"Banana", "Cherry"});
    EXPECT_EQ(edit->ItemIndex(), 0);
    edit->Properties().SetLookupItems({"Cherry", "Damson"});
    EXPECT_EQ(edit->ItemIndex(), -1);
    EXPECT_EQ(edit->Text(), "Banana");
}

// A value of several parts (a key of several fields) is no text: the editor shows nothing.
TEST_F(TextEditTest, AnArrayValueShowsNoText)
{
    edit->SetEditValue(VarArrayOf({Variant(QStringLiteral("pump")), Variant(2)}));
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(Inner()->text(), "");
}

// A completion still standing goes on searching wherever the caret went: Home and a letter
// search the letter with the whole completed item after it (not the letter alone, which would
// find the apple first).
TEST_F(TextEditTest, AStandingCompletionSearchesFromTheCaretAfterHome)
{
    edit->Properties().SetLookupItems({"banana", "apple", "abanana"});
    Inner()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(Inner(), Qt::Key_B);
    ASSERT_TRUE(edit->HasFindSelection());
    QTest::keyClick(Inner(), Qt::Key_Home);
    QTest::keyClick(Inner(), Qt::Key_A);
    EXPECT_EQ(edit->Text(), "abanana");
    EXPECT_EQ(edit->ItemIndex(), 2);
    EXPECT_TRUE(edit->HasFindSelection());
}

// End takes the completion as typed: the caret at its end, what follows is no search any more, not
// even after Home, and a whole text selected afterwards is no completion either.
TEST_F(TextEditTest, EndTakesTheCompletionAsTyped)
{
    edit->Properties().SetLookupItems({"abc", "xabcdef"});
    Inner()->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(Inner(), "ab");
    ASSERT_EQ(edit->Text(), "abc");
    ASSERT_TRUE(edit->HasFindSelection());
    QTest::keyClick(Inner(), Qt::Key_End);
    EXPECT_FALSE(edit->HasFindSelection());
    QTest::keyClick(Inner(), Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(Inner()->selectedText(), "abc");
    EXPECT_FALSE(edit->HasFindSelection());
    QTest::keyClick(Inner(), Qt::Key_Home);
    QTest::keyClick(Inner(), Qt::Key_X);
    EXPECT_EQ(edit->Text(), "xabc");
    EXPECT_EQ(Inner()->selectedText(), "");
}

// Leaving ends a completion: back in the editor, Enter does not take the item the old search
// found over what the editor shows.
TEST_F(TextEditTest, LeavingEndsTheCompletion)
{
    edit->Properties().SetLookupItems({"Apple", "Banana", "blueberry"});
    Inner()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(Inner(), Qt::Key_B);
    ASSERT_TRUE(edit->HasFindSelection());
    bare->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(edit->HasFindSelection());
    EXPECT_EQ(edit->Text(), "banana");
    edit->SetText("cherry");
    Inner()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(Inner(), Qt::Key_End);
    QTest::keyClick(Inner(), Qt::Key_Return);
    EXPECT_EQ(edit->Text(), "cherry");
}

// The list keys move through the lookup items, a page being the list's rows less one.
TEST_F(TextEditTest, ListKeysMoveThroughTheLookupItems)
{
    QStringList items;
    for (int i = 0; i < 20; ++i) items << QStringLiteral("item %1").arg(i);
    edit->Properties().SetLookupItems(items);
    Inner()->setFocus();
    QApplication::processEvents();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    const std::vector<Case> cases = {
        {Qt::Key_Down, Qt::NoModifier, "item 0"},        {Qt::Key_PageDown, Qt::NoModifier, "item 7"},
        {Qt::Key_PageDown, Qt::NoModifier, "item 14"},   {Qt::Key_PageDown, Qt::NoModifier, "item 19"},
        {Qt::Key_Down, Qt::NoModifier, "item 19"},       {Qt::Key_Up, Qt::NoModifier, "item 18"},
        {Qt::Key_PageUp, Qt::ControlModifier, "item 0"}, {Qt::Key_PageDown, Qt::ControlModifier, "item 19"},
        {Qt::Key_PageUp, Qt::NoModifier, "item 12"},
    };
    for (const Case& c : cases) {
        QTest::keyClick(Inner(), c.key, c.modifiers);
        EXPECT_EQ(edit->Text(), c.text) << QKeySequence(c.key | c.modifiers).toString().toStdString();
        // The item's whole text is selected: what is typed next replaces it.
        EXPECT_EQ(Inner()->selectedText(), c.text) << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
    EXPECT_TRUE(edit->ModifiedAfterEnter());
}

// The wheel over the editor moves through the lookup items, down to the next, up to the previous,
// and stops at either end.
TEST_F(TextEditTest, TheWheelMovesThroughTheLookupItems)
{
    edit->Properties().SetLookupItems({"Diesel", "Super", "Unleaded"});
    Inner()->setFocus();
    QApplication::processEvents();
    const std::vector<std::pair<int, const char*>> turns = {
        {-120, "Diesel"}, {-120, "Super"}, {-120, "Unleaded"}, {-120, "Unleaded"}, {120, "Super"},
        {120, "Diesel"},  {120, "Diesel"},
    };
    // The line edit leaves the wheel to its window, which the turn reaches as Qt passes it on.
    for (const auto& [delta, text] : turns) {
        testsupport::TurnWheel(edit->InnerLineEdit(), delta, QPointF(5, 5));
        EXPECT_EQ(edit->Text(), text) << delta;
    }
    EXPECT_TRUE(edit->ModifiedAfterEnter());
    // Without lookup items the wheel is the line edit's.
    edit->Properties().SetLookupItems({});
    edit->SetText(QStringLiteral("Kerosene"));
    testsupport::TurnWheel(edit->InnerLineEdit(), -120, QPointF(5, 5));
    EXPECT_EQ(edit->Text(), "Kerosene");
}

// With its editing refused the wheel moves through no items: the text stays, unmodified.
TEST_F(TextEditTest, TheWheelOrAListKeyOverARefusedEditorLeavesItsItem)
{
    edit->Properties().SetLookupItems({"Diesel", "Super", "Unleaded"});
    edit->SetText(QStringLiteral("Super"));
    int asks = 0;
    edit->OnEditing = [&asks](TObject*, bool& canEdit) {
        ++asks;
        canEdit = false;
    };
    Inner()->setFocus();
    QApplication::processEvents();
    const int item = edit->ItemIndex();
    for (const int delta : {-120, 120}) {
        testsupport::TurnWheel(edit->InnerLineEdit(), delta, QPointF(5, 5));
        EXPECT_EQ(edit->Text(), "Super") << delta;
        EXPECT_EQ(edit->ItemIndex(), item) << delta;
    }
    // Nor do the list keys.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown}) {
        QTest::keyClick(Inner(), key);
        EXPECT_EQ(edit->Text(), "Super") << key;
        EXPECT_EQ(edit->ItemIndex(), item) << key;
    }
    EXPECT_GE(asks, 2);
    EXPECT_FALSE(edit->ModifiedAfterEnter());
    edit->OnEditing = nullptr;
}

// An editor whose settings take Ctrl+Home and Ctrl+End as list keys (as a lookup list's do) jumps
// to the first and last item with them; a plain Home or End still only moves the caret.
class JumpingTextProperties : public TcxTextEditProperties {
    PLATFORM_CLASS(JumpingTextProperties, TcxTextEditProperties)
public:
    using TcxTextEditProperties::TcxTextEditProperties;
    bool IsLookupNavigationKey(std::uint16_t key, platform::TShiftState shift) const override
    {
        const bool jump = (key == platform::VK_HOME || key == platform::VK_END) && (shift & platform::ssCtrl);
        return jump || TcxTextEditProperties::IsLookupNavigationKey(key, shift);
    }
};

class JumpingTextEdit : public TcxTextEdit {
    PLATFORM_CLASS(JumpingTextEdit, TcxTextEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return JumpingTextProperties::StaticClass(); }

protected:
    using TcxTextEdit::TcxTextEdit;
};

TEST_F(TextEditTest, JumpKeysOfTheSettingsGoToTheFirstAndLastItem)
{
    auto* jumping = CreateHeld<JumpingTextEdit>(form.get());
    jumping->SetBounds(10, 40, 150, 21);
    jumping->Properties().SetLookupItems({"Diesel", "Super", "Unleaded"});
    jumping->SetText(QStringLiteral("Super"));
    QLineEdit* line = jumping->InnerLineEdit()->LineEdit();
    line->setFocus();
    QApplication::processEvents();
    struct Row {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    };
    for (const Row& r : {Row{Qt::Key_End, Qt::ControlModifier, "Unleaded"}, Row{Qt::Key_Home, Qt::NoModifier, "Unleaded"},
                         Row{Qt::Key_Home, Qt::ControlModifier, "Diesel"}, Row{Qt::Key_End, Qt::NoModifier, "Diesel"}}) {
        SCOPED_TRACE(testing::Message() << r.key << " " << r.modifiers);
        QTest::keyClick(line, r.key, r.modifiers);
        EXPECT_EQ(jumping->Text(), r.text);
        EXPECT_EQ(jumping->ItemIndex(), jumping->Properties().LookupItems().indexOf(r.text));
    }
}

// In place, an editor whose properties turn the wheel off leaves it to its host, unless Ctrl is
// held; a standalone editor always takes it.
TEST_F(TextEditTest, AnInPlaceEditorTakesTheWheelOnlyWhenAllowedOrWithCtrl)
{
    struct Case {
        const char* name;
        bool inPlace;
        bool wheelEnabled;
        Qt::KeyboardModifiers modifiers;
        const char* after;
    };
    const Case cases[] = {
        {"in place, wheel off", true, false, Qt::NoModifier, ""},
        {"in place, wheel off, Shift", true, false, Qt::ShiftModifier, ""},
        {"in place, wheel off, Ctrl", true, false, Qt::ControlModifier, "Diesel"},
        {"in place, wheel on", true, true, Qt::NoModifier, "Diesel"},
        {"standalone, wheel off", false, false, Qt::NoModifier, "Diesel"},
    };
    for (const Case& c : cases) {
        auto* host = new TCustomControl(form.get());
        host->SetBounds(0, 40, 200, 40);
        auto* cell = CreateHeld<TcxTextEdit>(host, c.inPlace);
        cell->SetBounds(10, 5, 150, 21);
        cell->Properties().SetLookupItems({"Diesel", "Super", "Unleaded"});
        cell->Properties().SetMouseWheelEnabled(c.wheelEnabled);
        std::unique_ptr<TcxCustomEditData> held;
        if (c.inPlace) {
            TcxCustomEditData* data = nullptr;
            cell->ActivateInplace(data);
            held.reset(data);
        } else {
            cell->Show();
        }
        QLineEdit* line = cell->InnerLineEdit()->LineEdit();
        line->setFocus();
        QApplication::processEvents();
        testsupport::TurnWheel(cell->InnerLineEdit(), -120, QPointF(5, 5), Qt::Vertical, c.modifiers);
        EXPECT_EQ(cell->Text(), c.after) << c.name;
        delete host;
    }
}

// The wheel takes the next item whole: a completion typing showed ends with it. An item index from
// code beyond the items changes nothing.
TEST_F(TextEditTest, TheWheelEndsACompletionAndAnIndexBeyondTheItemsKeepsTheValue)
{
    edit->Properties().SetLookupItems({"Apple", "Banana", "blueberry"});
    Inner()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(Inner(), Qt::Key_B);
    ASSERT_TRUE(edit->HasFindSelection());
    testsupport::TurnWheel(edit->InnerLineEdit(), -120, QPointF(5, 5), Qt::Vertical, Qt::NoModifier);
    EXPECT_EQ(edit->Text(), "blueberry");
    EXPECT_FALSE(edit->HasFindSelection());

    bare->setFocus();
    QApplication::processEvents();
    edit->SetItemIndex(1);
    EXPECT_EQ(edit->EditValue().ToString(), "Banana");
    edit->SetItemIndex(5);
    EXPECT_EQ(edit->ItemIndex(), 1);
    EXPECT_EQ(edit->EditValue().ToString(), "Banana");
}

// A length changed again holds for the typing at once.
TEST_F(TextEditTest, ALengthChangedAgainLimitsTheTyping)
{
    edit->Properties().SetMaxLength(3);
    edit->Properties().SetMaxLength(5);
    Inner()->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(Inner(), "unleaded");
    EXPECT_EQ(edit->Text(), "unlea");
}

// A cell's size is the host's: auto-size asked of an in-place editor changes nothing.
TEST_F(TextEditTest, AnInPlaceEditorKeepsTheCellsHeightWhenAutoSizeIsAsked)
{
    auto* host = new TCustomControl(form.get());
    host->SetBounds(0, 40, 200, 60);
    auto* cell = CreateHeld<TcxTextEdit>(host, true);
    cell->SetBounds(10, 5, 150, 45);
    EXPECT_FALSE(cell->AutoSize());
    cell->SetAutoSize(true);
    EXPECT_FALSE(cell->AutoSize());
    EXPECT_EQ(cell->Height(), 45);
    delete host;
}

// The second key of each clipboard command does what the first does, on "pump one" with "one"
// selected and "seven" on the clipboard (the undo keys follow a Delete). A read-only editor copies
// on the cut key and pastes nothing. Ctrl+Backspace stays the line edit's word deletion.
TEST_F(TextEditTest, TheSecondClipboardKeysCopyCutPasteAndUndo)
{
    using M = Qt::KeyboardModifier;
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool readOnly;
        bool deleteFirst;
        const char* text;
        const char* clipboard;
    };
    const Case cases[] = {
        {"Ctrl+Insert", Qt::Key_Insert, M::ControlModifier, false, false, "pump one", "one"},
        {"Shift+Delete", Qt::Key_Delete, M::ShiftModifier, false, false, "pump ", "one"},
        {"Shift+Delete read-only", Qt::Key_Delete, M::ShiftModifier, true, false, "pump one", "one"},
        {"Shift+Insert", Qt::Key_Insert, M::ShiftModifier, false, false, "pump seven", "seven"},
        {"Shift+Insert read-only", Qt::Key_Insert, M::ShiftModifier, true, false, "pump one", "seven"},
        {"Alt+Backspace", Qt::Key_Backspace, M::AltModifier, false, true, "pump one", "seven"},
        {"Ctrl+Backspace deletes a word", Qt::Key_Backspace, M::ControlModifier, false, true, "", "seven"},
    };
    // The keys are the editor's: none goes back to a host (the modifier keys alone do).
    std::vector<std::uint16_t> handedBack;
    edit->OnAfterKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) {
        if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU) handedBack.push_back(key);
    };
    Inner()->setFocus();
    QApplication::processEvents();
    for (const Case& c : cases) {
        handedBack.clear();
        edit->Properties().SetReadOnly(false);
        edit->SetText(QStringLiteral("pump one"));
        edit->Properties().SetReadOnly(c.readOnly);
        edit->SelectRange(5, 3);
        QGuiApplication::clipboard()->setText(QStringLiteral("seven"));
        if (c.deleteFirst) QTest::keyClick(Inner(), Qt::Key_Delete);
        QTest::keyClick(Inner(), c.key, c.modifiers);
        EXPECT_EQ(edit->Text(), c.text) << c.name;
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard) << c.name;
        EXPECT_EQ(handedBack, std::vector<std::uint16_t>{}) << c.name;
    }
}

// The line edit shows the text of the editing styles that type into it; a fixed list's text is the
// view's, the line edit above it see-through.
TEST_F(TextEditTest, OnlyAFixedListLeavesItsTextToTheView)
{
    const std::vector<std::pair<TcxEditDropDownListStyle, bool>> cases = {
        {lsEditList, false}, {lsEditFixedList, false}, {lsFixedList, true}};
    for (const auto& [style, seeThrough] : cases) {
        auto* combo = CreateHeld<TcxComboBox>(form.get());
        combo->SetBounds(10, 50, 150, 21);
        combo->Properties().SetLookupItems({"Diesel", "Super"});
        combo->Properties().SetDropDownListStyle(style);
        combo->SetEditValue(Variant(QStringLiteral("Super")));
        combo->Show();
        QApplication::processEvents();
        TcxCustomInnerTextEdit* inner = combo->InnerLineEdit();
        EXPECT_EQ(inner->SeeThrough(), seeThrough) << int(style);
        EXPECT_EQ(inner->LineEdit()->palette().color(QPalette::Text).alpha() == 0, seeThrough) << int(style);
        if (seeThrough) {
            // The view paints the text as the line edit would show it: a password hidden.
            combo->Properties().SetEchoMode(TcxEditEchoMode::eemPassword);
            combo->repaint();
            EXPECT_EQ(static_cast<TcxCustomTextEditViewInfo&>(combo->EditViewInfo()).Text, "*****");
        }
        delete combo;
    }
}

// A cut with nothing selected takes nothing away, so it begins no editing: the editor stays
// unmodified and the editing handler is not asked.
TEST_F(TextEditTest, ACutOfNothingSelectedChangesNothing)
{
    const struct {
        const char* name;
        std::function<void()> cut;
    } cuts[] = {
        {"Ctrl+X", [this] { QTest::keyClick(Inner(), Qt::Key_X, Qt::ControlModifier); }},
        {"Shift+Delete", [this] { QTest::keyClick(Inner(), Qt::Key_Delete, Qt::ShiftModifier); }},
        {"cut message", [this] { edit->Perform(WM_CUT, 0, 0); }},
    };
    Inner()->setFocus();
    QApplication::processEvents();
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.name);
        edit->SetEditValue(Variant(QStringLiteral("pump one")));
        int asked = 0;
        edit->OnEditing = [&](TObject*, bool&) { ++asked; };
        edit->SelectRange(4, 0);
        QGuiApplication::clipboard()->setText(QStringLiteral("seven"));
        c.cut();
        EXPECT_EQ(edit->Text(), "pump one");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "seven");
        EXPECT_FALSE(edit->ModifiedAfterEnter());
        EXPECT_EQ(asked, 0);
        edit->OnEditing = nullptr;
    }
}

// Clearing the selection with nothing selected changes nothing and asks nothing.
TEST_F(TextEditTest, ClearingNoSelectionChangesNothing)
{
    Inner()->setFocus();
    QApplication::processEvents();
    edit->SetEditValue(Variant(QStringLiteral("pump one")));
    int asked = 0;
    edit->OnEditing = [&](TObject*, bool&) { ++asked; };
    edit->SelectRange(4, 0);
    edit->ClearSelectedText();
    EXPECT_EQ(edit->Text(), "pump one");
    EXPECT_EQ(Inner()->cursorPosition(), 4);
    EXPECT_FALSE(edit->ModifiedAfterEnter());
    EXPECT_EQ(asked, 0);
    edit->SelectRange(0, 5);
    edit->ClearSelectedText();
    EXPECT_EQ(edit->Text(), "one");
    edit->OnEditing = nullptr;
}

// A paste with nothing on the clipboard leaves the selection and its text as they were, by the keys
// and by the message alike.
TEST_F(TextEditTest, APasteOfAnEmptyClipboardKeepsTheSelectedText)
{
    const struct {
        const char* name;
        std::function<void()> paste;
    } pastes[] = {
        {"Ctrl+V", [this] { QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [this] { QTest::keyClick(Inner(), Qt::Key_Insert, Qt::ShiftModifier); }},
        {"paste message", [this] { edit->Perform(WM_PASTE, 0, 0); }},
    };
    Inner()->setFocus();
    QApplication::processEvents();
    for (const auto& p : pastes) {
        SCOPED_TRACE(p.name);
        edit->SetEditValue(Variant(QStringLiteral("pump one")));
        edit->SelectRange(0, 4);
        QGuiApplication::clipboard()->clear();
        p.paste();
        EXPECT_EQ(edit->Text(), "pump one");
        EXPECT_EQ(Inner()->selectedText(), "pump");
    }
}

// In an editor that paints its text in the view (a hidden cursor), a text set by the program and a
// change of the focus are what the screen shows at once, not only in a fresh rendering.
TEST_F(TextEditTest, AHiddenCursorEditorShowsEachProgramTextAndFocusChangeOnTheScreen)
{
    edit->Properties().SetHideCursor(true);
    const auto settle = [] {
        for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    };
    for (const char* text : {"WWWW", "", "MM"}) {
        SCOPED_TRACE(text);
        edit->SetText(QString::fromLatin1(text));
        settle();
        EXPECT_EQ(ShownOnScreen(*edit), edit->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
    // Taking and leaving the focus shows as well.
    for (QWidget* focus : {static_cast<QWidget*>(Inner()), static_cast<QWidget*>(bare)}) {
        focus->setFocus();
        settle();
        EXPECT_EQ(ShownOnScreen(*edit), edit->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
}

// In the no-edit style the line edit stays, focused and taking the keys, but draws nothing of its
// own: the text on screen is the one the view paints. Back in the edit style it draws again.
TEST_F(TextEditTest, ANoEditStyleKeepsTheLineEditSeeThroughAndPaintsTheTextInTheView)
{
    const auto darkPixelsInText = [this] {
        for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
        const QImage image = edit->grab().toImage();
        const TRect r = static_cast<TcxCustomTextEditViewInfo&>(edit->EditViewInfo()).TextRect;
        int dark = 0;
        for (int y = std::max(0, r.Top); y < std::min(image.height(), r.Bottom); ++y)
            for (int x = std::max(0, r.Left); x < std::min(image.width(), r.Right); ++x)
                dark += qGray(image.pixel(x, y)) < 96;
        return dark;
    };
    QString typed;
    std::vector<std::uint16_t> keys;
    edit->OnKeyPress = [&](platform::TObject*, QChar& key) { typed += key; };
    edit->OnKeyDown = [&](platform::TObject*, std::uint16_t& key, platform::TShiftState) { keys.push_back(key); };
    edit->Properties().SetHideCursor(true);
    edit->SetText(QStringLiteral("WWWW"));
    Inner()->setFocus();
    QApplication::processEvents();

    EXPECT_TRUE(Inner()->isVisible());
    EXPECT_TRUE(Inner()->hasFocus());
    EXPECT_TRUE(edit->InnerLineEdit()->SeeThrough());
    EXPECT_EQ(Inner()->palette().color(QPalette::Text).alpha(), 0);
    EXPECT_GT(darkPixelsInText(), 10);
    edit->SetText({});
    EXPECT_EQ(darkPixelsInText(), 0);

    // Typing reaches the editor first and changes nothing of the text.
    QTest::keyClicks(Inner(), QStringLiteral("ab"));
    QTest::keyClick(Inner(), Qt::Key_End);
    EXPECT_EQ(typed, "ab");
    EXPECT_NE(std::find(keys.begin(), keys.end(), std::uint16_t(platform::VK_END)), keys.end());
    EXPECT_EQ(edit->Text(), "");
    EXPECT_TRUE(Inner()->hasFocus());

    // A new colour of the editor leaves the line edit see-through.
    edit->Style().SetColor(platform::clYellow);
    QApplication::processEvents();
    EXPECT_EQ(Inner()->palette().color(QPalette::Base).alpha(), 0);

    edit->Properties().SetHideCursor(false);
    edit->SetText(QStringLiteral("WWWW"));
    QApplication::processEvents();
    EXPECT_FALSE(edit->InnerLineEdit()->SeeThrough());
    EXPECT_NE(Inner()->palette().color(QPalette::Text).alpha(), 0);
    EXPECT_GT(darkPixelsInText(), 10);
}

// The line edit shows the editor's colour and font, and sits in the middle of a taller editor.
TEST_F(TextEditTest, TheLineEditTakesTheEditorsColourFontAndMiddle)
{
    const QFont before = Inner()->font();
    edit->Style().SetColor(platform::clYellow);
    edit->Style().Font().SetSize(14);
    QApplication::processEvents();
    EXPECT_EQ(Inner()->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_NE(Inner()->font(), before);
    EXPECT_EQ(Inner()->font(), edit->CurrentEditStyle().DisplayFont().ToQFont());
    edit->SetAutoSize(false);
    edit->SetBounds(10, 10, 150, 70);
    QApplication::processEvents();
    const TRect client = edit->EditViewInfo().ClientRect;
    const TcxCustomInnerTextEdit* inner = edit->InnerLineEdit();
    EXPECT_LT(inner->Height(), client.Height());
    EXPECT_EQ(inner->Height(), QFontMetrics(Inner()->font()).height() + 2);  // a pixel above and below
    EXPECT_NEAR(inner->Top() + inner->Height() / 2.0, client.Top + client.Height() / 2.0, 1.0);
    // An editor lower than a line keeps the line edit inside it.
    edit->SetBounds(10, 10, 150, 14);
    QApplication::processEvents();
    const TRect low = edit->EditViewInfo().ClientRect;
    EXPECT_EQ(inner->Height(), low.Height());
    EXPECT_EQ(inner->Top(), low.Top);
    // The colour is the one the editor shows now: focused, its focused style's, the view's too.
    edit->StyleFocused().SetColor(platform::clAqua);
    Inner()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Inner()->palette().color(QPalette::Base), QColor(Qt::cyan));
    EXPECT_EQ(edit->EditViewInfo().BackgroundColor, platform::clAqua);
}

// A transparent editor leaves its parent's surface under it: it no longer claims to paint all of
// itself.
TEST_F(TextEditTest, ATransparentEditorDoesNotPaintAllOfItself)
{
    edit->Properties().SetTransparentView(true);
    EXPECT_TRUE(edit->TransparentView());
    EXPECT_FALSE(edit->testAttribute(Qt::WA_OpaquePaintEvent));
    // Made solid again, it paints all of itself.
    edit->SetTransparentView(false);
    EXPECT_FALSE(edit->TransparentView());
    EXPECT_TRUE(edit->testAttribute(Qt::WA_OpaquePaintEvent));
}

// The release of every key but Tab reaches the editor's OnKeyUp handler.
TEST_F(TextEditTest, TheReleaseOfAKeyReachesTheEditor)
{
    Inner()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Inner()->hasFocus(); }));
    struct Case {
        Qt::Key key;
        std::uint16_t vk;
    };
    for (const Case& c : {Case{Qt::Key_Return, platform::VK_RETURN}, Case{Qt::Key_A, std::uint16_t('A')},
                          Case{Qt::Key_End, platform::VK_END}}) {
        std::vector<std::uint16_t> released;
        edit->OnKeyUp = [&](TObject*, std::uint16_t& key, TShiftState) { released.push_back(key); };
        QTest::keyClick(Inner(), c.key);
        EXPECT_EQ(released, std::vector<std::uint16_t>{c.vk}) << c.vk;
    }
}

// A press in the editor's text does not leave the editor thinking its text is pressed: a later
// click on the editor's own frame still takes the focus to it.
TEST_F(TextEditTest, AClickOnTheFrameFocusesTheEditorAfterAClickInItsText)
{
    QTest::mouseClick(Inner(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Inner()->hasFocus(); }));
    bare->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bare->hasFocus(); }));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Inner()->hasFocus(); }));
}

// A press in the text reaches the editor's OnMouseDown at the point pressed, in the editor's own
// coordinates.
TEST_F(TextEditTest, APressInTheTextReachesTheEditorWhereItWasMade)
{
    std::vector<QPoint> pressed;
    edit->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { pressed.push_back({x, y}); };
    const QPoint at(40, 6);
    QTest::mouseClick(Inner(), Qt::LeftButton, {}, at);
    EXPECT_EQ(pressed, std::vector<QPoint>{Inner()->mapTo(edit, at)});
}

// A cut with nothing selected cuts nothing: the clipboard keeps what it held, the text stays, and
// the editor is neither asked for editing nor marked modified.
TEST_F(TextEditTest, ACutWithoutASelectionChangesNothing)
{
    edit->SetEditValue(Variant(QStringLiteral("Petrol")));
    int asked = 0;
    edit->OnEditing = [&](TObject*, bool&) { ++asked; };
    Inner()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Inner()->hasFocus(); }));
    edit->SetSelStart(2);
    edit->SetSelLength(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::keyClick(Inner(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "Petrol");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    EXPECT_FALSE(edit->ModifiedAfterEnter());
    EXPECT_EQ(asked, 0);
}

// An editor whose line still holds the focus and a typed, unposted text is destroyed by a host: on
// its own, with the panel it sits on, with its window, or later from its own change handler. The
// line goes last and loses the focus as it goes; nothing of that reaches the editor, and none of
// the editor's handlers hears of it.
TEST_F(TextEditTest, AFocusedEditorWithTypedTextIsDestroyedCleanly)
{
    enum class Road { Editor, Panel, Window, LaterFromItsHandler };
    struct Kind {
        const char* name;
        std::function<TcxCustomTextEdit*(QWidget*)> make;
    };
    const Kind kinds[] = {
        {"text edit", [](QWidget* p) -> TcxCustomTextEdit* { return CreateHeld<TcxTextEdit>(p); }},
        {"mask edit",
         [](QWidget* p) -> TcxCustomTextEdit* {
             auto* mask = CreateHeld<TcxMaskEdit>(p);
             mask->Properties().SetMaskKind(TcxEditMaskKind::emkRegExpr);
             mask->Properties().SetEditMask(QStringLiteral("[A-Za-z]+"));
             return mask;
         }},
        {"combo box",
         [](QWidget* p) -> TcxCustomTextEdit* {
             auto* combo = CreateHeld<TcxComboBox>(p);
             combo->Properties().SetItems({"Diesel", "Petrol"});
             return combo;
         }},
    };
    for (const Kind& kind : kinds) {
        for (Road road : {Road::Editor, Road::Panel, Road::Window, Road::LaterFromItsHandler}) {
            const std::string name = std::string(kind.name) + " road " + std::to_string(int(road));
            auto* window = new TForm();
            window->SetBounds(40, 40, 260, 120);
            auto* panel = new TCustomControl(window);
            panel->SetBounds(0, 0, 240, 100);
            TcxCustomTextEdit* editor = kind.make(panel);
            editor->SetBounds(10, 10, 150, 21);
            window->Show();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << name;
            QPointer<QLineEdit> line = editor->InnerLineEdit()->LineEdit();
            line->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); })) << name;
            QTest::keyClicks(line, "Die");
            ASSERT_EQ(editor->Text().left(3), "Die") << name;
            bool going = false;
            int heardWhileGoing = 0;
            const auto heard = [&](TObject*) { heardWhileGoing += going; };
            editor->OnPostEditValue = heard;
            editor->Properties().OnChange = heard;
            editor->Properties().OnEditValueChanged = heard;
            if (road == Road::LaterFromItsHandler) {
                editor->Properties().OnChange = [&, editor](TObject*) {
                    heardWhileGoing += going;
                    going = true;
                    editor->deleteLater();
                };
                QTest::keyClick(line, Qt::Key_X);
                ASSERT_TRUE(going) << name;
                ASSERT_TRUE(line) << name;
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            } else {
                going = true;
                if (road == Road::Editor) delete editor;
                if (road == Road::Panel) delete panel;
                if (road == Road::Window) delete window;
            }
            QApplication::processEvents();
            EXPECT_FALSE(line) << name;
            EXPECT_EQ(heardWhileGoing, 0) << name;
            if (road != Road::Window) delete window;
        }
    }
}

// The dark pixels inside a widget's own painting (its children left out), once pending paints ran.
int DarkPixelsOfItsOwnPainting(QWidget& widget)
{
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    int dark = 0;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x) dark += qGray(image.pixel(x, y)) < 96;
    return dark;
}

// An editor that paints itself as a copy shows its stored value in its own painting.
class CopyPaintedTextEdit : public TcxTextEdit {
    PLATFORM_CLASS(CopyPaintedTextEdit, TcxTextEdit)
protected:
    using TcxTextEdit::TcxTextEdit;
    bool PaintsAsCopy() const override { return true; }
};

TEST_F(TextEditTest, AnEditorPaintedAsACopyShowsItsStoredValue)
{
    auto* copy = CreateHeld<CopyPaintedTextEdit>(form.get());
    copy->SetBounds(10, 50, 150, 21);
    copy->Show();
    const auto darkPixels = [copy] { return DarkPixelsOfItsOwnPainting(*copy); };
    copy->SetEditValue(Variant(QStringLiteral("WWWW")));
    EXPECT_GT(darkPixels(), 10);
    copy->SetEditValue(Variant::Null());
    EXPECT_EQ(darkPixels(), 0);
    delete copy;
}

// A host's editor that reads its text as a whole number, as a quantity field does; a text that is
// no number stays text.
class QuantityTextEdit : public TcxTextEdit {
    PLATFORM_CLASS(QuantityTextEdit, TcxTextEdit)
protected:
    using TcxTextEdit::TcxTextEdit;
    void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool focused) override
    {
        bool number = false;
        const int quantity = displayValue.ToString().toInt(&number);
        if (number)
            editValue = Variant(quantity);
        else
            TcxTextEdit::DisplayValueToEditValue(displayValue, editValue, focused);
    }
};

// The editor's own reading of a typed text is the value the host gets, whether Enter takes the
// text or the user leaves, and so is its reading of a text a stored form brings.
TEST_F(TextEditTest, AnEditorsOwnReadingOfItsTextIsItsValue)
{
    auto* quantity = CreateHeld<QuantityTextEdit>(form.get());
    quantity->SetBounds(10, 50, 150, 21);
    quantity->Properties().SetValidateOnEnter(true);
    quantity->Show();
    QLineEdit* line = quantity->InnerLineEdit()->LineEdit();
    struct Row {
        const char* typed;
        bool leaves;
        bool number;
    };
    for (const Row& r : {Row{"42", false, true}, Row{"17", true, true}, Row{"4a", false, false}}) {
        SCOPED_TRACE(r.typed);
        line->setFocus();
        QApplication::processEvents();
        line->selectAll();
        QTest::keyClicks(line, r.typed);
        if (r.leaves)
            bare->setFocus();
        else
            QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(platform::VarIsOrdinal(quantity->EditValue()), r.number);
        EXPECT_EQ(platform::VarIsStr(quantity->EditValue()), !r.number);
        EXPECT_EQ(quantity->EditValue().ToString(), r.typed);
    }
    quantity->SetText(QStringLiteral("250"));
    platform::TMemoryStream stream;
    platform::TWriter(stream).WriteComponent(*quantity);
    stream.SetPosition(0);
    auto* read = CreateHeld<QuantityTextEdit>(form.get());
    platform::TReader(stream).ReadComponent(*read);
    EXPECT_TRUE(platform::VarIsOrdinal(read->EditValue()));
    EXPECT_EQ(read->EditValue().ToString(), "250");
    delete read;
    delete quantity;
}

// Data that holds what was posted to it, as a dataset's field does.
class PostedDataBinding : public StoringBinding {
    PLATFORM_CLASS(PostedDataBinding, StoringBinding)
public:
    using StoringBinding::StoringBinding;
    Variant StoredValue() const override { return posted; }
    void StoreValue(const Variant& value) override
    {
        StoringBinding::StoreValue(value);
        posted = value;
    }
    Variant posted;
};

class CopyPaintedBoundEdit : public CopyPaintedTextEdit {
    PLATFORM_CLASS(CopyPaintedBoundEdit, CopyPaintedTextEdit)
public:
    TcxEditDataBindingClass DataBindingClass() const override { return PostedDataBinding::StaticClass(); }
    PostedDataBinding& Data() const { return static_cast<PostedDataBinding&>(DataBinding()); }

protected:
    using CopyPaintedTextEdit::CopyPaintedTextEdit;
};

// A bound editor painted as a copy shows what its data holds: a value given to the editor but not
// yet posted stays out of the copy until it is.
TEST_F(TextEditTest, ABoundEditorPaintedAsACopyShowsTheDatasValueNotAnUnpostedOne)
{
    auto* copy = CreateHeld<CopyPaintedBoundEdit>(form.get());
    copy->SetBounds(10, 50, 150, 21);
    copy->Show();
    const auto darkPixels = [copy] { return DarkPixelsOfItsOwnPainting(*copy); };
    copy->SetEditValue(Variant(QStringLiteral("WWWW")));
    ASSERT_EQ(copy->EditValue().ToString(), "WWWW");
    EXPECT_EQ(darkPixels(), 0) << "the data holds nothing yet";
    copy->Data().posted = Variant(QStringLiteral("WWWW"));
    copy->Invalidate();
    EXPECT_GT(darkPixels(), 10);
    delete copy;
}

// A fixed list paints its text and selection itself: the selection shows while the editor has the
// focus, and away from it only when HideSelection is off.
TEST_F(TextEditTest, AFixedListPaintsTheSelectionAsHideSelectionSays)
{
    struct Case {
        bool hideSelection, focused, highlighted;
    };
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, false, true}, {false, true, true}};
    TcxComboBox* combo = CreateHeld<TcxComboBox>(form.get());
    combo->SetBounds(10, 40, 150, 21);
    combo->Properties().SetDropDownListStyle(lsFixedList);
    combo->Properties().SetItems({"WWWW"});
    combo->Properties().SetAutoSelect(false);
    combo->SetEditValue(Variant(QStringLiteral("WWWW")));
    QLineEdit* line = combo->InnerLineEdit()->LineEdit();
    for (const Case& c : cases) {
        combo->Properties().SetHideSelection(c.hideSelection);
        if (c.focused)
            line->setFocus();
        else
            bare->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return line->hasFocus() == c.focused; }));
        combo->SelectRange(1, 2);
        for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
        const QImage image = combo->grab().toImage();
        const auto& info = static_cast<TcxCustomTextEditViewInfo&>(combo->EditViewInfo());
        const QRgb highlight = platform::ColorToQRgb(info.SelBackgroundColor) & 0xFFFFFF;
        int marked = 0;
        for (int y = std::max(0, info.TextRect.Top); y < std::min(image.height(), info.TextRect.Bottom); ++y)
            for (int x = std::max(0, info.TextRect.Left); x < std::min(image.width(), info.TextRect.Right); ++x)
                marked += (image.pixel(x, y) & 0xFFFFFF) == highlight;
        EXPECT_EQ(marked > 10, c.highlighted) << "hide " << c.hideSelection << " focused " << c.focused;
    }
}

// A list with no items yet (they come later) holds and shows any value it is given; once it has
// items a fixed list shows only theirs.
TEST_F(TextEditTest, AListStyleWithoutItemsShowsTheProgramsValue)
{
    for (const TcxEditDropDownListStyle style : {lsEditList, lsFixedList}) {
        TcxComboBox* combo = CreateHeld<TcxComboBox>(form.get());
        combo->Properties().SetDropDownListStyle(style);
        combo->SetEditValue(Variant(QStringLiteral("Diesel")));
        EXPECT_EQ(combo->Text(), "Diesel") << int(style);
        combo->Properties().SetItems({"Petrol", "Gas"});
        combo->SetEditValue(Variant(QStringLiteral("Diesel")));
        if (style == lsFixedList) {
            EXPECT_EQ(combo->Text(), "");
        }
        delete combo;
    }
}

// A fixed list's text is an item: a copy takes the whole of it, whatever part the search left
// selected; an edit list copies its selection.
TEST_F(TextEditTest, ACopyFromAFixedListTakesTheWholeItem)
{
    struct Case {
        TcxEditDropDownListStyle style;
        const char* copied;
    };
    for (const Case& c : {Case{lsFixedList, "Petrol"}, Case{lsEditList, "etrol"}}) {
        TcxComboBox* combo = CreateHeld<TcxComboBox>(form.get());
        combo->SetBounds(10, 40, 150, 21);
        combo->Properties().SetDropDownListStyle(c.style);
        combo->Properties().SetItems({"Gas", "Petrol"});
        QLineEdit* line = combo->InnerLineEdit()->LineEdit();
        line->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([line] { return line->hasFocus(); }));
        QTest::keyClick(line, Qt::Key_P);
        ASSERT_EQ(combo->Text().toLower(), "petrol") << int(c.style);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied) << int(c.style);
        delete combo;
    }
}

// An auto-sized editor keeps to its size constraints: as tall as the font asks, within them.
TEST_F(TextEditTest, AnAutoSizedEditorKeepsToItsSizeConstraints)
{
    ASSERT_TRUE(edit->AutoSize());
    const int natural = edit->Height();
    ASSERT_GT(natural, 12);
    edit->Constraints().SetMinHeight(natural + 9);
    edit->Properties().SetBeepOnError(true);  // any change of the properties sizes the editor again
    EXPECT_EQ(edit->Height(), natural + 9);
    edit->Constraints().SetMinHeight(0);
    edit->Constraints().SetMaxHeight(natural - 4);
    edit->Properties().SetBeepOnError(false);
    EXPECT_EQ(edit->Height(), natural - 4);
    edit->Constraints().SetMaxHeight(0);
    edit->Properties().SetBeepOnError(true);
    EXPECT_EQ(edit->Height(), natural);
}

// The alignment shown follows the properties' setting, and its reset back to the default.
TEST_F(TextEditTest, TheLineEditFollowsTheAlignmentAndItsReset)
{
    bare->setFocus();
    QApplication::processEvents();
    // The text stays in the line's vertical middle whatever the side.
    edit->Properties().Alignment().SetHorz(taRightJustify);
    EXPECT_EQ(Inner()->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    edit->Properties().Alignment().SetHorz(taCenter);
    EXPECT_EQ(Inner()->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    edit->Properties().Alignment().Reset();
    EXPECT_EQ(Inner()->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_FALSE(edit->Properties().Alignment().IsHorzAssigned());
}

// Data of a given size: its length is the editor's until the editor is given one of its own.
class SizedData : public TcxCustomEditDefaultValuesProvider {
public:
    int DefaultMaxLength() const override { return 20; }
};

// A new text editor has the size a form designer gives one dropped on a form.
TEST_F(TextEditTest, ANewEditorHasTheDesignersSize)
{
    auto* made = CreateHeld<TcxTextEdit>(form.get());
    EXPECT_EQ(made->Width(), 121);
    made->SetAutoSize(false);
    EXPECT_EQ(made->Height(), 21);
    delete made;
}

// A length of its own, zero (no limit) too, wins over the data's; the data's holds until then.
TEST(TextEditProperties, AMaxLengthOfItsOwnWinsOverTheDatasEvenZero)
{
    EditUnits units;
    SizedData data;
    for (const int own : {0, 20, 5}) {
        TcxTextEditProperties p(nullptr);
        p.AttachDefaultValuesProvider(&data);
        EXPECT_EQ(p.MaxLength(), 20);
        EXPECT_FALSE(p.TextAssignedValues().MaxLength());
        p.SetMaxLength(own);
        EXPECT_EQ(p.MaxLength(), own);
        EXPECT_TRUE(p.TextAssignedValues().MaxLength()) << own;
        // The assigned values cleared: the data's length again.
        p.TextAssignedValues().ClearAssignedValues();
        EXPECT_EQ(p.MaxLength(), 20) << own;
        p.AttachDefaultValuesProvider(nullptr);
    }
}

// A length below zero, given or from the data, is no limit: typing keeps every character.
class NegativeSizedData : public TcxCustomEditDefaultValuesProvider {
public:
    int DefaultMaxLength() const override { return -1; }
};

TEST_F(TextEditTest, ALengthBelowZeroIsNoLimit)
{
    NegativeSizedData data;
    for (const bool own : {true, false}) {
        auto* typed = CreateHeld<TcxTextEdit>(form.get());
        typed->SetBounds(10, 50, 150, 21);
        if (own)
            typed->Properties().SetMaxLength(-3);
        else
            typed->Properties().AttachDefaultValuesProvider(&data);
        EXPECT_EQ(typed->Properties().MaxLength(), 0) << own;
        typed->Show();
        QLineEdit* line = typed->InnerLineEdit()->LineEdit();
        line->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); }));
        QTest::keyClicks(line, "diesel");
        EXPECT_EQ(typed->Text(), "diesel") << own;
        typed->Properties().AttachDefaultValuesProvider(nullptr);
        delete typed;
    }
}

// Sorted lookup items are kept in order, letter case ignored, also when set later; unsorting keeps
// the order they have, and an assignment takes both the items and the setting.
TEST(TextEditProperties, SortedLookupItemsStayInOrder)
{
    EditUnits units;
    TcxTextEditProperties p(nullptr);
    p.SetLookupItems({"pump 2", "Alpha", "beta", "Pump 1"});
    EXPECT_EQ(p.LookupItems(), (QStringList{"pump 2", "Alpha", "beta", "Pump 1"}));
    p.SetLookupItemsSorted(true);
    EXPECT_EQ(p.LookupItems(), (QStringList{"Alpha", "beta", "Pump 1", "pump 2"}));
    p.SetLookupItems({"delta", "Charlie", "alpha"});
    EXPECT_EQ(p.LookupItems(), (QStringList{"alpha", "Charlie", "delta"}));
    TcxTextEditProperties copy(nullptr);
    copy.Assign(&p);
    EXPECT_TRUE(copy.LookupItemsSorted());
    EXPECT_EQ(copy.LookupItems(), p.LookupItems());
    p.SetLookupItemsSorted(false);
    p.SetLookupItems({"zulu", "alpha"});
    EXPECT_EQ(p.LookupItems(), (QStringList{"zulu", "alpha"}));
}

// Assigned properties store exactly what their source stores, every text setting off its default
// among them and none at its default; the settings a form does not keep are copied too.
TEST(TextEditProperties, AssignedPropertiesStoreWhatTheSourceStores)
{
    EditUnits units;
    TForm form;
    TcxTextEdit* source = CreateHeld<TcxTextEdit>(&form);
    TcxTextEdit* target = CreateHeld<TcxTextEdit>(&form);
    const QByteArray plain = testsupport::StoredForm(*target);
    auto& p = source->Properties();
    p.SetCharCase(TEditCharCase::ecLowerCase);
    p.SetEchoMode(TcxEditEchoMode::eemPassword);
    p.SetPasswordChar(QChar(u'#'));
    p.SetHideSelection(false);
    p.SetIncrementalSearch(false);
    p.SetLookupItemsSorted(true);
    p.SetLookupItems({"pump 2", "Alpha"});
    p.SetUseDisplayFormatWhenEditing(true);
    p.SetViewStyle(TcxTextEditViewStyle::vsHideCursor);
    p.SetMaxLength(0);
    p.SetDisplayFormat(QStringLiteral("0.00"));
    p.SetEditFormat(QString());
    p.SetImeMode(TImeMode::imKata);
    p.SetImeName(QStringLiteral("Kana"));
    p.SetOEMConvert(true);
    p.SetImmediateUpdateText(true);
    int reported = 0;
    p.OnNewLookupDisplayText = [&reported](TObject*, const QString&) { ++reported; };
    // An empty text is not stored; one typed is.
    const QByteArray textName("\x04Text", 5);
    EXPECT_FALSE(testsupport::StoredForm(*source).contains(textName));
    source->SetText("pump 2");
    EXPECT_TRUE(testsupport::StoredForm(*source).contains(textName));
    source->SetText({});
    const QByteArray written = testsupport::StoredForm(*source);
    target->Properties().Assign(&p);
    EXPECT_EQ(testsupport::StoredForm(*target), written);
    EXPECT_NE(written, plain);
    for (const char* name : {"CharCase", "EchoMode", "PasswordChar", "HideSelection", "IncrementalSearch",
                             "LookupItemsSorted", "LookupItems", "UseDisplayFormatWhenEditing", "ViewStyle",
                             "MaxLength", "DisplayFormat", "EditFormat", "ImeMode", "ImeName", "OEMConvert"}) {
        EXPECT_FALSE(plain.contains(name)) << name;
        EXPECT_TRUE(written.contains(name)) << name;
    }
    // What is stored reads back into an editor that stores it again the same.
    platform::TMemoryStream stream;
    platform::TWriter(stream).WriteComponent(*source);
    stream.SetPosition(0);
    TcxTextEdit* read = CreateHeld<TcxTextEdit>(&form);
    platform::TReader(stream).ReadComponent(*read);
    EXPECT_EQ(read->Properties().CharCase(), TEditCharCase::ecLowerCase);
    EXPECT_EQ(read->Properties().PasswordChar(), QChar(u'#'));
    EXPECT_EQ(testsupport::StoredForm(*read), written);
    const auto& t = target->Properties();
    EXPECT_TRUE(t.ImmediateUpdateText());
    ASSERT_TRUE(bool(t.OnNewLookupDisplayText));
    t.OnNewLookupDisplayText(target, QStringLiteral("x"));
    EXPECT_EQ(reported, 1);
}

// Two values are the same to a text editor when it shows them the same.
TEST(TextEditProperties, ValuesAreEqualWhenTheyAreShownAlike)
{
    EditUnits units;
    struct Case {
        const char* name;
        Variant a, b;
        bool upperCase;
        bool equal;
    };
    const Case cases[] = {
        {"same text", Variant(QStringLiteral("Diesel")), Variant(QStringLiteral("Diesel")), false, true},
        {"other text", Variant(QStringLiteral("Diesel")), Variant(QStringLiteral("Petrol")), false, false},
        {"other text, other order", Variant(QStringLiteral("Petrol")), Variant(QStringLiteral("Diesel")), false, false},
        {"number and its text", Variant(5), Variant(QStringLiteral("5")), false, true},
        {"null and empty text", Variant::Null(), Variant(QString()), false, true},
        {"null and a text", Variant::Null(), Variant(QStringLiteral("x")), false, false},
        {"letter case shown alike", Variant(QStringLiteral("gas")), Variant(QStringLiteral("GAS")), true, true},
        {"letter case shown apart", Variant(QStringLiteral("gas")), Variant(QStringLiteral("GAS")), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TcxTextEditProperties p(nullptr);
        if (c.upperCase) p.SetCharCase(TEditCharCase::ecUpperCase);
        EXPECT_EQ(p.ValuesAreEqual(c.a, c.b), c.equal);
    }
}

// The view style is read from the buttons view mode and HideCursor and written into both.
TEST(TextEditProperties, TheViewStyleIsTheButtonsViewModeAndHideCursor)
{
    EditUnits units;
    using V = TcxTextEditViewStyle;
    struct Case {
        V style;
        TcxEditButtonsViewStyle buttons;
        bool hideCursor;
    };
    const Case cases[] = {
        {V::vsHideCursor, bvsNormal, true},
        {V::vsButtonsOnly, bvsButtonsOnly, true},
        {V::vsButtonsAutoWidth, bvsButtonsAutoWidth, true},
        {V::vsNormal, bvsNormal, false},
    };
    TcxTextEditProperties p(nullptr);
    int changes = 0;
    p.SetOwnerChangedHandler([&](TObject*) { ++changes; });
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        changes = 0;
        p.SetViewStyle(c.style);
        EXPECT_EQ(p.ButtonsViewMode(), c.buttons);
        EXPECT_EQ(p.HideCursor(), c.hideCursor);
        EXPECT_EQ(p.ViewStyle(), c.style);
        EXPECT_EQ(changes, 1) << "one change for both settings";
    }
    // Buttons only wins over HideCursor when read.
    p.SetHideCursor(false);
    p.SetButtonsViewMode(bvsButtonsOnly);
    EXPECT_EQ(p.ViewStyle(), V::vsButtonsOnly);
}

// A text that is no lookup item, accepted in a plain edit, is news to the application; an item
// (in any letter case) is not, and neither is anything in a list style.
TEST_F(TextEditTest, AnAcceptedTextThatIsNoLookupItemIsReported)
{
    edit->Properties().SetLookupItems({"Apple", "Banana"});
    std::vector<std::string> news;
    edit->Properties().OnNewLookupDisplayText = [&](TObject* sender, const QString& text) {
        EXPECT_EQ(sender, edit);
        news.push_back(text.toStdString());
    };
    struct Case {
        const char* typed;
        const char* reported;  // nullptr: nothing
    };
    const Case cases[] = {{"Kiwi", "Kiwi"}, {"apple", nullptr}, {"banana", nullptr}, {"Bananas", "Bananas"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        news.clear();
        edit->SetText({});
        Inner()->setFocus();
        QApplication::processEvents();
        Inner()->clear();
        Inner()->insert(QString::fromLatin1(c.typed));
        EXPECT_TRUE(edit->ValidateEditContent(false));
        EXPECT_EQ(news, c.reported ? std::vector<std::string>{c.reported} : std::vector<std::string>{});
    }
}

// A text editor of numbers, as a spin or currency editor is: its value is shown through the
// display format, and a focus change shows the value again in the form for the focus.
class NumberTextProperties : public TcxTextEditProperties {
    PLATFORM_CLASS(NumberTextProperties, TcxTextEditProperties)
public:
    using TcxTextEditProperties::TcxTextEditProperties;
    bool SupportsValueRange() const override { return true; }
    bool UsesThousandSeparators() const override { return separators; }
    bool separators = false;  // as a currency editor's UseThousandSeparator
};

class NumberTextEdit : public TcxTextEdit {
    PLATFORM_CLASS(NumberTextEdit, TcxTextEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return NumberTextProperties::StaticClass(); }

protected:
    using TcxTextEdit::TcxTextEdit;
    bool ShowsAnotherFormWhileFocused() const override { return true; }
};

// Unfocused the display format shows the value; focused the edit format, the display format only
// with UseDisplayFormatWhenEditing, else the plain number. An edit format of its own wins.
TEST_F(TextEditTest, TheDisplayFormatIsEditedOnlyWhenAskedFor)
{
    struct Case {
        const char* name;
        bool useWhenEditing;
        QString editFormat;
        bool comma;
        QString unfocused, focused;
    };
    const std::vector<Case> cases = {
        {"plain while editing", false, {}, false, "1,234.50", "1234.5"},
        {"display format while editing", true, {}, false, "1,234.50", "1,234.50"},
        {"an edit format of its own", false, "0.000", false, "1,234.50", "1234.500"},
        {"its own edit format wins", true, "0.000", false, "1,234.50", "1234.500"},
        {"decimal comma, plain while editing", false, {}, true, "1.234,50", "1234,5"},
        {"decimal comma, display format while editing", true, {}, true, "1.234,50", "1.234,50"},
    };
    for (const Case& c : cases) {
        const ScopedFormatSettings locale(c.comma ? TFormatSettings::Comma() : TFormatSettings::Dot());
        auto* number = CreateHeld<NumberTextEdit>(form.get());
        number->SetBounds(10, 50, 150, 21);
        auto& properties = static_cast<NumberTextProperties&>(number->Properties());
        properties.SetDisplayFormat(QStringLiteral("#,##0.00"));
        properties.SetUseDisplayFormatWhenEditing(c.useWhenEditing);
        if (!c.editFormat.isEmpty()) properties.SetEditFormat(c.editFormat);
        number->SetEditValue(Variant(1234.5));
        number->Show();
        QLineEdit* line = number->InnerLineEdit()->LineEdit();
        EXPECT_EQ(line->text().toStdString(), c.unfocused.toStdString()) << c.name;
        line->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); })) << c.name;
        EXPECT_EQ(line->text().toStdString(), c.focused.toStdString()) << c.name << " (focused)";
        bare->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bare->hasFocus(); })) << c.name;
        EXPECT_EQ(line->text().toStdString(), c.unfocused.toStdString()) << c.name << " (left)";
        delete number;
    }
}

// An empty text is no number: a number editor shows nothing for it, live and in a cell, rather
// than failing to read it.
TEST_F(TextEditTest, AnEmptyTextShowsNothingInANumberEditor)
{
    const ScopedFormatSettings locale(TFormatSettings::Dot());
    NumberTextProperties properties(nullptr);
    properties.SetDisplayFormat(QStringLiteral("#,##0.00"));
    QString text = QStringLiteral("stale");
    properties.DisplayTextOfValue(Variant(QString()), text, true);
    EXPECT_EQ(text, QString());
    auto* number = CreateHeld<NumberTextEdit>(form.get());
    number->SetBounds(10, 50, 150, 21);
    static_cast<NumberTextProperties&>(number->Properties()).SetDisplayFormat(QStringLiteral("#,##0.00"));
    number->SetEditValue(Variant(1234.5));
    number->Show();
    QLineEdit* line = number->InnerLineEdit()->LineEdit();
    EXPECT_EQ(line->text(), "1,234.50");
    number->SetEditValue(Variant(QString()));
    EXPECT_EQ(line->text(), QString());
    delete number;
}

// Where the data's own display format makes the text shown unfocused, a cell shows the value's text
// as it comes, not formatted again by the editor's display format.
TEST_F(TextEditTest, TheDatasDisplayFormatIsNotAppliedTwiceInACell)
{
    class DataFormatted : public NumberTextProperties {
    public:
        using NumberTextProperties::NumberTextProperties;
        bool FormatsDisplayValue(bool focused) const override { return !focused; }
    };
    class FormattedField : public TcxCustomEditDefaultValuesProvider {
    public:
        bool HasDisplayFormat(bool) const override { return formatted; }
        bool formatted = true;
    };
    const ScopedFormatSettings locale(TFormatSettings::Dot());
    FormattedField field;
    DataFormatted properties(nullptr);
    properties.SetDisplayFormat(QStringLiteral("#,##0.00"));
    properties.AttachDefaultValuesProvider(&field);
    QString text;
    properties.DisplayTextOfValue(Variant(QStringLiteral("1234.5")), text, true);
    EXPECT_EQ(text, "1234.5");
    field.formatted = false;
    properties.DisplayTextOfValue(Variant(QStringLiteral("1234.5")), text, true);
    EXPECT_EQ(text, "1,234.50");
    properties.AttachDefaultValuesProvider(nullptr);
}

// A number being typed gets its thousand separators at once, the caret after the digit just typed
// or the one left of a deletion; a number past the range is refused when Enter takes it, whatever
// separators the settings use, and one inside is taken.
TEST_F(TextEditTest, ATypedNumberGetsItsSeparatorsAndKeepsToTheRange)
{
    struct Typing {
        Step step;
        const char* text;  // in the decimal-point settings; the comma settings swap '.' and ','
        int caret;
    };
    const std::vector<Typing> steps = {
        {T("123456"), "123,456", 7},       {K(Qt::Key_Home), "123,456", 0},     {T("9"), "9,123,456", 1},
        {K(Qt::Key_End), "9,123,456", 9}, {K(Qt::Key_Backspace), "912,345", 7}, {T(".5"), "912,345.5", 9},
        // Typed right after a separator: the separators move, the caret stays after the new digit.
        {K(Qt::Key_Home), "912,345.5", 0}, {K(Qt::Key_Right), "912,345.5", 1}, {K(Qt::Key_Right), "912,345.5", 2},
        {K(Qt::Key_Right), "912,345.5", 3}, {K(Qt::Key_Right), "912,345.5", 4}, {T("7"), "9,127,345.5", 5},
        {T("8"), "91,278,345.5", 6},
    };
    const std::vector<std::pair<const char*, bool>> entered = {{"1500", false}, {"999.5", true}, {"0", true}};
    for (const bool comma : {false, true}) {
        const ScopedFormatSettings locale(comma ? TFormatSettings::Comma() : TFormatSettings::Dot());
        const auto local = [comma](const QString& text) {
            QString s = text;
            if (comma) s.replace('.', '#').replace(',', '.').replace('#', ',');
            return s;
        };
        std::vector<std::string> reports;
        const ExceptionReporter previous = SetExceptionReporter(
            [&](const std::string&, const std::string& message) { reports.push_back(message); });
        auto* number = CreateHeld<NumberTextEdit>(form.get());
        number->SetBounds(10, 50, 150, 21);
        auto& properties = static_cast<NumberTextProperties&>(number->Properties());
        properties.separators = true;
        number->Show();
        QLineEdit* line = number->InnerLineEdit()->LineEdit();
        line->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); })) << comma;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            Step step = steps[i].step;
            step.text = local(step.text);
            Play(line, step);
            EXPECT_EQ(line->text().toStdString(), local(QString::fromLatin1(steps[i].text)).toStdString())
                << comma << " step " << i;
            EXPECT_EQ(line->cursorPosition(), steps[i].caret) << comma << " step " << i;
        }
        properties.SetMinValue(0);
        properties.SetMaxValue(1000);
        properties.SetValidateOnEnter(true);
        for (const auto& [typed, taken] : entered) {
            reports.clear();
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(line, local(QString::fromLatin1(typed)));
            QTest::keyClick(line, Qt::Key_Return);
            EXPECT_EQ(reports, taken ? std::vector<std::string>{} : std::vector<std::string>{"Value out of bounds"})
                << comma << ' ' << typed;
            EXPECT_EQ(number->EditValue().IsNull() ? std::string("null") : number->EditValue().ToString().toStdString(),
                      taken ? local(QString::fromLatin1(typed)).toStdString() : "null")
                << comma << ' ' << typed;
        }
        SetExceptionReporter(previous);
        delete number;
    }
}

// The separators come with typing: a number the program gives an editor without the focus keeps
// its text as given.
TEST_F(TextEditTest, AProgramsNumberInAnUnfocusedEditorGetsNoSeparators)
{
    const ScopedFormatSettings locale(TFormatSettings::Dot());
    auto* number = CreateHeld<NumberTextEdit>(form.get());
    number->SetBounds(10, 50, 150, 21);
    static_cast<NumberTextProperties&>(number->Properties()).separators = true;
    number->Show();
    number->SetText(QStringLiteral("1234567"));
    EXPECT_EQ(number->InnerLineEdit()->LineEdit()->text(), "1234567");
    EXPECT_EQ(number->Text(), "1234567");
    delete number;
}

// A bound given alone holds alone; two bounds hold as a range only when the maximum is above the
// minimum. Entered with Enter, a value out of them is reported and not taken.
TEST_F(TextEditTest, EachBoundGivenHoldsForTheEnteredValue)
{
    struct Case {
        const char* name;
        std::optional<double> min, max;
        std::vector<std::pair<const char*, bool>> entered;  // text, taken
    };
    const std::vector<Case> cases = {
        {"min only", 10, std::nullopt, {{"5", false}, {"10", true}, {"5000", true}}},
        {"max only", std::nullopt, 100, {{"150", false}, {"100", true}, {"-5", true}}},
        {"range", 10, 100, {{"5", false}, {"150", false}, {"50", true}}},
        {"max not above min", 10, 10, {{"5", true}, {"150", true}}},
    };
    const ScopedFormatSettings locale(TFormatSettings::Dot());
    std::vector<std::string> reports;
    const ExceptionReporter previous =
        SetExceptionReporter([&](const std::string&, const std::string& message) { reports.push_back(message); });
    for (const Case& c : cases) {
        auto* number = CreateHeld<NumberTextEdit>(form.get());
        number->SetBounds(10, 50, 150, 21);
        auto& properties = static_cast<NumberTextProperties&>(number->Properties());
        if (c.min) properties.SetMinValue(*c.min);
        if (c.max) properties.SetMaxValue(*c.max);
        properties.SetValidateOnEnter(true);
        number->Show();
        QLineEdit* line = number->InnerLineEdit()->LineEdit();
        line->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); })) << c.name;
        for (const auto& [typed, taken] : c.entered) {
            reports.clear();
            number->SetEditValue(Variant::Null());
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(line, typed);
            QTest::keyClick(line, Qt::Key_Return);
            EXPECT_EQ(reports.size(), taken ? 0u : 1u) << c.name << ' ' << typed;
            EXPECT_EQ(number->EditValue().IsNull() ? std::string("null") : number->EditValue().ToString().toStdString(),
                      taken ? std::string(typed) : "null")
                << c.name << ' ' << typed;
        }
        delete number;
    }
    SetExceptionReporter(previous);
}

// A number editor's value is a number even when given as text: it is held whole, not cut to the
// length or put in the letter case the text rules keep typing to.
TEST_F(TextEditTest, ANumberEditorHoldsAValueGivenAsTextWhole)
{
    const ScopedFormatSettings locale(TFormatSettings::Dot());
    auto* number = CreateHeld<NumberTextEdit>(form.get());
    auto& properties = static_cast<NumberTextProperties&>(number->Properties());
    properties.SetMaxLength(3);
    properties.SetCharCase(TEditCharCase::ecUpperCase);
    number->SetEditValue(Variant(QStringLiteral("12345e0")));
    EXPECT_EQ(number->EditValue().ToString(), "12345e0");
    delete number;
}

// Data with a display format of its own: a cell shows the value in it until the editor is given
// its own.
class FormattedData : public TcxCustomEditDefaultValuesProvider {
public:
    QString DefaultDisplayFormat() const override { return QStringLiteral("#,##0.00"); }
};

TEST(TextEditProperties, TheDatasDisplayFormatHoldsUntilTheEditorHasItsOwn)
{
    EditUnits units;
    const ScopedFormatSettings locale(TFormatSettings::Dot());
    FormattedData data;
    NumberTextProperties p(nullptr);
    p.AttachDefaultValuesProvider(&data);
    QString shown;
    p.DisplayTextOfValue(Variant(1234.5), shown, false);
    EXPECT_EQ(shown, "1,234.50");
    p.SetDisplayFormat(QStringLiteral("0.0"));
    p.DisplayTextOfValue(Variant(1234.5), shown, false);
    EXPECT_EQ(shown, "1234.5");
    p.AttachDefaultValuesProvider(nullptr);
    // An empty format of its own is one too: the value shows as it is.
    NumberTextProperties plain(nullptr);
    plain.AttachDefaultValuesProvider(&data);
    plain.SetDisplayFormat(QString());
    plain.DisplayTextOfValue(Variant(1234.5), shown, false);
    EXPECT_EQ(shown, "1234.5");
    plain.AttachDefaultValuesProvider(nullptr);
}

// A kind of editor with a display format of its own shows its numbers in it while neither the
// editor nor the data gives one.
class OwnFormatNumberProperties : public NumberTextProperties {
    PLATFORM_CLASS(OwnFormatNumberProperties, NumberTextProperties)
public:
    using NumberTextProperties::NumberTextProperties;
    QString DefaultDisplayFormat() const override { return QStringLiteral("0.000"); }
};

TEST(TextEditProperties, TheKindsOwnDisplayFormatHoldsWhileNoOtherIsGiven)
{
    EditUnits units;
    const ScopedFormatSettings locale(TFormatSettings::Dot());
    OwnFormatNumberProperties p(nullptr);
    TcxCustomEditDefaultValuesProvider data;  // gives no format
    p.AttachDefaultValuesProvider(&data);
    QString shown;
    p.DisplayTextOfValue(Variant(1234.5), shown, false);
    EXPECT_EQ(shown, "1234.500");
    FormattedData formatted;
    p.AttachDefaultValuesProvider(&formatted);
    p.DisplayTextOfValue(Variant(1234.5), shown, false);
    EXPECT_EQ(shown, "1,234.50") << "the data's format";
    p.AttachDefaultValuesProvider(nullptr);
}

// The data's edit format shows the value while it is edited, its display form staying plain.
class EditFormattedData : public TcxCustomEditDefaultValuesProvider {
public:
    QString DefaultEditFormat() const override { return QStringLiteral("0.000"); }
};

TEST(TextEditProperties, TheDatasEditFormatShowsTheValueWhileFocused)
{
    EditUnits units;
    const ScopedFormatSettings locale(TFormatSettings::Dot());
    EditFormattedData data;
    NumberTextProperties p(nullptr);
    p.AttachDefaultValuesProvider(&data);
    Variant shown;
    p.EditValueToDisplayValue(Variant(1234.5), shown, true);
    EXPECT_EQ(shown.ToString(), "1234.500");
    p.EditValueToDisplayValue(Variant(1234.5), shown, false);
    EXPECT_EQ(shown.ToString(), "1234.5");
    p.AttachDefaultValuesProvider(nullptr);
}

// A number being typed stays as typed while the window is in the background: only leaving the
// editor shows the value again in the display form.
TEST_F(TextEditTest, ATypedNumberStaysWhileTheWindowIsInTheBackground)
{
    const ScopedFormatSettings locale(TFormatSettings::Dot());
    auto* number = CreateHeld<NumberTextEdit>(form.get());
    number->SetBounds(10, 50, 150, 21);
    static_cast<NumberTextProperties&>(number->Properties()).SetDisplayFormat(QStringLiteral("#,##0.00"));
    number->SetEditValue(Variant(5.0));
    number->Show();
    QLineEdit* line = number->InnerLineEdit()->LineEdit();
    line->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); }));
    EXPECT_EQ(line->text(), "5");
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, "12");
    TForm another;
    ASSERT_TRUE(ActivateAnotherForm(another));
    QApplication::processEvents();
    EXPECT_EQ(line->text(), "512");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(line->text(), "512");
    bare->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bare->hasFocus(); }));
    EXPECT_EQ(line->text(), "512.00");
    delete number;
}

// A display format given to a shown editor shows its value in the new form at once, in the
// settings of either separator.
TEST_F(TextEditTest, ANewDisplayFormatShowsAtOnce)
{
    struct Case {
        bool comma;
        const char* before;
        const char* after;
    };
    for (const Case& c : {Case{false, "1,234.50", "1234.5"}, Case{true, "1.234,50", "1234,5"}}) {
        SCOPED_TRACE(c.comma ? "decimal comma" : "decimal point");
        const ScopedFormatSettings locale(c.comma ? TFormatSettings::Comma() : TFormatSettings::Dot());
        auto* number = CreateHeld<NumberTextEdit>(form.get());
        number->SetBounds(10, 50, 150, 21);
        auto& properties = static_cast<NumberTextProperties&>(number->Properties());
        properties.SetDisplayFormat(QStringLiteral("#,##0.00"));
        number->SetEditValue(Variant(1234.5));
        number->Show();
        QLineEdit* line = number->InnerLineEdit()->LineEdit();
        EXPECT_EQ(line->text().toStdString(), c.before);
        properties.SetDisplayFormat(QStringLiteral("0.0"));
        EXPECT_EQ(line->text().toStdString(), c.after);
        delete number;
    }
}

// A new display or edit format is a change of the properties, which the editors showing them
// hear of; the same format again is none.
TEST(TextEditProperties, EachNewFormatIsAChangeOfTheProperties)
{
    EditUnits units;
    using Setter = void (TcxCustomTextEditProperties::*)(const QString&);
    struct Case {
        const char* name;
        Setter set;
    };
    for (const Case& c : {Case{"display format", &TcxCustomTextEditProperties::SetDisplayFormat},
                          Case{"edit format", &TcxCustomTextEditProperties::SetEditFormat}}) {
        SCOPED_TRACE(c.name);
        NumberTextProperties p(nullptr);
        int changes = 0;
        p.SetOwnerChangedHandler([&](TObject*) { ++changes; });
        (p.*c.set)(QStringLiteral("0.000"));
        EXPECT_EQ(changes, 1);
        (p.*c.set)(QStringLiteral("0.000"));
        EXPECT_EQ(changes, 1) << "the same format again";
        (p.*c.set)(QStringLiteral("0.0"));
        EXPECT_EQ(changes, 2);
    }
}

// A cell's change handler, run while the host is not editing it, sees the cell as edited and its
// value as the value, not as the text shown; after it the cell is unmodified again.
TEST_F(TextEditTest, ACellsChangeHandlerSeesTheCellEditedWithItsValue)
{
    const ScopedFormatSettings locale(TFormatSettings::Dot());
    auto* cell = CreateHeld<NumberTextEdit>(form.get(), true);
    auto& properties = static_cast<NumberTextProperties&>(cell->Properties());
    properties.SetDisplayFormat(QStringLiteral("#,##0.00"));
    bool edited = false;
    Variant seen;
    properties.OnChange = [&](TObject*) {
        edited = cell->ModifiedAfterEnter();
        seen = cell->EffectiveEditValue();
    };
    cell->SetEditValue(Variant(1234.5));
    EXPECT_EQ(cell->InnerLineEdit()->LineEdit()->text(), "1,234.50");
    EXPECT_TRUE(edited);
    EXPECT_TRUE(VarIsNumeric(seen));
    EXPECT_EQ(seen.ToDouble(), 1234.5);
    EXPECT_FALSE(cell->ModifiedAfterEnter());
    delete cell;
}

// The same for the value's own handler: while it runs the cell counts as edited.
TEST_F(TextEditTest, ACellsEditValueHandlerSeesTheCellEdited)
{
    auto* cell = CreateHeld<TcxTextEdit>(form.get(), true);
    std::vector<bool> edited;
    cell->Properties().OnEditValueChanged = [&](TObject*) { edited.push_back(cell->ModifiedAfterEnter()); };
    cell->SetEditValue(Variant(QStringLiteral("Diesel")));
    EXPECT_EQ(edited, std::vector<bool>{true});
    EXPECT_FALSE(cell->ModifiedAfterEnter());
    delete cell;
}

// A host painting a number cell whose value is no number shows the value as it is, in the letter
// case the editor forces, or hidden behind the password character.
TEST_F(TextEditTest, ACellOfANumberEditorShowsAValueThatIsNoNumberAsItIs)
{
    const ScopedFormatSettings locale(TFormatSettings::Dot());
    auto* number = CreateHeld<NumberTextEdit>(form.get());
    auto& properties = static_cast<NumberTextProperties&>(number->Properties());
    properties.SetDisplayFormat(QStringLiteral("#,##0.00"));
    struct Case {
        TEditCharCase charCase;
        TcxEditEchoMode echo;
        QChar password;  // null: the default
        const char* shown;
    };
    for (const Case c : {Case{TEditCharCase::ecUpperCase, TcxEditEchoMode::eemNormal, QChar(), "N/A"},
                         Case{TEditCharCase::ecNormal, TcxEditEchoMode::eemPassword, QChar(), "***"},
                         Case{TEditCharCase::ecNormal, TcxEditEchoMode::eemPassword, QChar('#'), "###"}}) {
        properties.SetCharCase(c.charCase);
        properties.SetEchoMode(c.echo);
        properties.SetPasswordChar(c.password);
        const QChar hidden = c.password.isNull() ? QChar('*') : c.password;
        std::unique_ptr<TcxCustomEditViewData> data = properties.CreateViewData(&number->EditStyle(), true);
        std::unique_ptr<TObject> made = properties.ClassType()->ViewInfoClass()->Create();
        auto& info = static_cast<TcxCustomTextEditViewInfo&>(*made);
        data->PrepareViewInfoValue(Variant(QStringLiteral("n/a")), info);
        EXPECT_EQ(info.Text.toStdString(), c.shown);
        data->PrepareViewInfoValue(Variant(1234.5), info);
        EXPECT_EQ(info.Text, c.echo == TcxEditEchoMode::eemNormal ? QStringLiteral("1,234.50") : QString(8, hidden));
        // A date is no number either, though it is held as one.
        const Variant date = Variant::FromDateTime(platform::EncodeDate(2024, 3, 1));
        const QString dateText = date.ToString();
        data->PrepareViewInfoValue(date, info);
        EXPECT_EQ(info.Text, c.echo == TcxEditEchoMode::eemNormal ? dateText.toUpper() : QString(dateText.size(), hidden));
    }
    delete number;
}

}  // namespace
