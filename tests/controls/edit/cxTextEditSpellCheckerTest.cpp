#include "EditTestSupport.h"

#include "controls/edit/cxMaskEdit.h"
#include "controls/edit/cxTextEdit.h"

#include "SampleTextEdit.h"

#include "platform/Forms.h"

#include <QApplication>
#include <QScopeGuard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace edittest;

namespace {

// Writes down, in order, what the text editors tell an outside spell checker.
class RecordingSpellChecker : public IcxSpellChecker {
public:
    std::vector<std::string> notices;

    bool QueryPopup(TComponent*, const TPoint&) override { return false; }
    void EditorExited(TControl*) override
    {
        notices.push_back("exit");
        checking = nullptr;
    }
    // As a checker does, it takes on the editor entered only when its text may be spell-checked.
    void EditorEntered(QWidget* control) override
    {
        notices.push_back("enter");
        entered = control;
        auto* editor = dynamic_cast<TcxCustomTextEdit*>(ContainerOfControl(control));
        checking = editor && editor->CanSpellCheck() ? editor : nullptr;
    }
    // The user picks the checker's suggestion for a word of the editor it checks.
    void PickSuggestion(const QString& word, const QString& suggestion)
    {
        const int start = checking ? int(checking->Text().indexOf(word)) : -1;
        if (start < 0) return;
        checking->SelectRange(start, int(word.size()));
        checking->ReplaceTextFromSpellChecker(suggestion, true);
    }
    void CharacterTyped(QChar key) override { notices.push_back("char " + QString(key).toStdString()); }
    void InnerWindowFocusChanged(QWidget*, bool focused) override
    {
        notices.push_back(focused ? "focus in" : "focus out");
    }
    void LayoutChanged(TControl*) override { notices.push_back("layout"); }
    void SelectionChanged(TControl*) override { notices.push_back("selection"); }
    void TextChanged(TControl*) override { notices.push_back("text"); }
    void TextUndone(TControl*) override { notices.push_back("undo"); }
    void RedrawMisspellings(TControl*) override { ++redraws; }
    int redraws = 0;
    QWidget* entered = nullptr;
    TcxCustomTextEdit* checking = nullptr;
};

// Data that is browsed until the editor begins to change it and knows itself whether it holds a
// change not yet posted, as a dataset does; it keeps what is posted.
class BrowsingBinding : public StoringBinding {
    PLATFORM_CLASS(BrowsingBinding, StoringBinding)
public:
    using StoringBinding::StoringBinding;
    bool IsInEditMode() const override { return editing; }
    bool EnterEditMode() override
    {
        editing = true;
        return StoringBinding::EnterEditMode();
    }
    bool IsDataModified() const override { return editing; }
    bool IsDataReadOnly() const override { return readOnly; }
    void StoreValue(const Variant& value) override
    {
        StoringBinding::StoreValue(value);
        editing = false;
    }
    bool editing = false;
    bool readOnly = false;
};

class BoundTextEdit : public TcxTextEdit {
    PLATFORM_CLASS(BoundTextEdit, TcxTextEdit)
public:
    TcxEditDataBindingClass DataBindingClass() const override { return BrowsingBinding::StaticClass(); }
    const std::vector<std::string>& Stored() const { return static_cast<StoringBinding&>(DataBinding()).stored; }
    BrowsingBinding& Browsing() const { return static_cast<BrowsingBinding&>(DataBinding()); }

protected:
    using TcxTextEdit::TcxTextEdit;
};

class TextEditSpellCheckerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 300, 200);
        edit = CreateHeld<TcxTextEdit>(form.get());
        edit->SetBounds(10, 10, 80, 21);
        other = CreateHeld<TcxTextEdit>(form.get());
        other->SetBounds(10, 60, 80, 21);
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        Inner()->setFocus();
        QApplication::processEvents();
        SetSpellChecker(&checker);
    }
    void TearDown() override
    {
        SetSpellChecker(nullptr);
        form.reset();
    }
    QLineEdit* Inner() const { return edit->InnerLineEdit()->LineEdit(); }

    EditUnits units;
    RecordingSpellChecker checker;
    std::unique_ptr<TForm> form;
    TcxTextEdit* edit = nullptr;
    TcxTextEdit* other = nullptr;
};

// Entering an editor tells the checker the control it types in: a text editor's line edit, none for
// an editor without an inner control.
TEST_F(TextEditSpellCheckerTest, EnteringAnEditorNamesTheControlItTypesIn)
{
    auto* plain = CreateHeld<sampleedit::SampleTextEdit>(form.get());
    plain->SetBounds(10, 110, 80, 21);
    other->InnerLineEdit()->LineEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_NE(checker.entered, nullptr);
    checker.notices.clear();
    plain->setFocus();
    QApplication::processEvents();
    EXPECT_NE(std::find(checker.notices.begin(), checker.notices.end(), "enter"), checker.notices.end());
    EXPECT_EQ(checker.entered, nullptr);
}

// Each user action tells the checker, in order, what it changed: the typed character and the text,
// a moved caret or selection, a scroll of the text, the focus leaving.
TEST_F(TextEditSpellCheckerTest, TellsTheCheckerWhatEachActionChangedInOrder)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> notices;
    };
    const QString longText = QStringLiteral("a rather long line that does not fit");
    const std::vector<Case> cases = {
        {"typing", [&] { QTest::keyClick(Inner(), Qt::Key_A); }, {"char a", "text", "selection"}},
        {"caret move", [&] { QTest::keyClick(Inner(), Qt::Key_Home); }, {"selection"}},
        {"selecting", [&] { QTest::keyClick(Inner(), Qt::Key_End, Qt::ShiftModifier); }, {"selection"}},
        {"a key that moves nothing", [&] { QTest::keyClick(Inner(), Qt::Key_End, Qt::ShiftModifier); }, {}},
        {"a click that moves the caret",
         [&] { QTest::mouseClick(Inner(), Qt::LeftButton, {}, QPoint(Inner()->width() - 3, Inner()->height() / 2)); },
         {"selection"}},
        {"scrolling",
         [&] {
             edit->SelectRange(0, 0);
             QTest::keyClicks(Inner(), longText);
             checker.notices.clear();
             QTest::keyClick(Inner(), Qt::Key_Home);
         },
         {"layout"}},
        {"undo", [&] { QTest::keyClick(Inner(), Qt::Key_Z, Qt::ControlModifier); }, {"text", "undo", "selection"}},
        // The value typed is posted on the way out; then the other editor is entered.
        {"exit", [&] { other->InnerLineEdit()->LineEdit()->setFocus(); QApplication::processEvents(); },
         {"exit", "text", "focus out", "focus in", "enter"}},
    };
    for (const Case& c : cases) {
        checker.notices.clear();
        c.act();
        EXPECT_EQ(checker.notices, c.notices) << c.name;
    }
}

// A resized editor's line edit, or one given another font, tells the checker its layout changed.
TEST_F(TextEditSpellCheckerTest, AResizedEditorTellsTheCheckerItsLayout)
{
    edit->SetAutoSize(false);
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a resize", [&] { edit->SetBounds(10, 10, 140, 21); }},
        {"a new font", [&] { edit->Style().Font().SetSize(13); }},
        {"the line edit's own new font", [&] { edit->InnerLineEdit()->Font().SetSize(17); }},
    };
    for (const auto& [name, act] : cases) {
        QApplication::processEvents();
        checker.notices.clear();
        act();
        QApplication::processEvents();
        EXPECT_NE(std::find(checker.notices.begin(), checker.notices.end(), "layout"), checker.notices.end()) << name;
    }
}

// A character the editor's key handler takes away is no typed character for the checker.
TEST_F(TextEditSpellCheckerTest, ACharacterTakenAwayIsNotTold)
{
    edit->OnKeyPress = [](TObject*, QChar& key) {
        if (key == QLatin1Char('x')) key = QChar();
    };
    checker.notices.clear();
    QTest::keyClick(Inner(), Qt::Key_X);
    EXPECT_TRUE(checker.notices.empty());
    EXPECT_EQ(edit->Text(), "");
    QTest::keyClick(Inner(), Qt::Key_B);
    ASSERT_FALSE(checker.notices.empty());
    EXPECT_EQ(checker.notices.front(), "char b");
}

// The checker's key slot hears each key pressed and released in the editor; a press or a release
// the application's handler takes away is not told.
TEST_F(TextEditSpellCheckerTest, TheKeySlotHearsEachKeyPressedAndReleased)
{
    RecordingKeyHook hook;
    SetSpellCheckerKeyHook(&hook);
    const auto unhooked = qScopeGuard([] { SetSpellCheckerKeyHook(nullptr); });
    edit->OnKeyUp = [](TObject*, std::uint16_t& key, TShiftState) {
        if (key == VK_END) key = 0;
    };
    edit->OnKeyDown = [](TObject*, std::uint16_t& key, TShiftState) {
        if (key == VK_DELETE) key = 0;
    };
    const struct {
        Qt::Key key;
        std::vector<std::string> notices;
    } cases[] = {
        {Qt::Key_B, {"down 66", "up 66"}},
        {Qt::Key_Home, {"down 36", "up 36"}},
        {Qt::Key_End, {"down 35"}},
        {Qt::Key_Delete, {"up 46"}},
    };
    for (const auto& c : cases) {
        hook.notices.clear();
        QTest::keyClick(Inner(), c.key);
        EXPECT_EQ(hook.notices, c.notices) << c.key;
    }
}

// The checker hears a character as the editor types it, in the letter case the editor forces.
TEST_F(TextEditSpellCheckerTest, TheCheckerHearsACharacterInTheEditorsLetterCase)
{
    edit->Properties().SetCharCase(TEditCharCase::ecUpperCase);
    checker.notices.clear();
    QTest::keyClick(Inner(), Qt::Key_B);
    ASSERT_FALSE(checker.notices.empty());
    EXPECT_EQ(checker.notices.front(), "char B");
    EXPECT_EQ(edit->Text(), "B");
}

// Under a regular expression the checker hears a character as the mask types it: in the pattern's
// spelling when the mask ignores the case, in the letter case the editor forces; a character the
// mask refuses is not told.
TEST_F(TextEditSpellCheckerTest, TheCheckerHearsACharacterAsTheMaskTypesIt)
{
    auto* masked = CreateHeld<TcxMaskEdit>(form.get());
    masked->SetBounds(10, 110, 80, 21);
    QLineEdit* line = masked->InnerLineEdit()->LineEdit();
    const struct {
        const char* mask;
        bool caseInsensitive;
        TEditCharCase charCase;
        const char* typed;
        std::vector<std::string> heard;
        const char* shown;
    } rows[] = {
        {"abc", true, TEditCharCase::ecNormal, "A", {"char a"}, "a"},
        {"[A-Z]+", false, TEditCharCase::ecUpperCase, "b", {"char B"}, "B"},
        {"\\d+", false, TEditCharCase::ecNormal, "x", {}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.mask) + " " + row.typed);
        masked->Properties().SetEditMask({});
        masked->SetText({});
        masked->Properties().SetCaseInsensitive(row.caseInsensitive);
        masked->Properties().SetCharCase(row.charCase);
        masked->Properties().SetMaskKind(TcxEditMaskKind::emkRegExpr);
        masked->Properties().SetEditMask(QString::fromUtf8(row.mask));
        line->setFocus();
        QApplication::processEvents();
        checker.notices.clear();
        QTest::keyClicks(line, QString::fromUtf8(row.typed));
        std::vector<std::string> heard;
        std::copy_if(checker.notices.begin(), checker.notices.end(), std::back_inserter(heard),
                     [](const std::string& notice) { return notice.rfind("char ", 0) == 0; });
        EXPECT_EQ(heard, row.heard);
        EXPECT_EQ(line->text().toStdString(), row.shown);
    }
}

// A character the editing permission refuses is no typed character, whether it would have searched
// the lookup items or not.
TEST_F(TextEditSpellCheckerTest, ARefusedCharacterIsNotTold)
{
    edit->OnEditing = [](TObject*, bool& canEdit) { canEdit = false; };
    for (const bool items : {false, true}) {
        edit->Properties().SetLookupItems(items ? QStringList{"Apple", "Banana"} : QStringList{});
        checker.notices.clear();
        QTest::keyClick(Inner(), Qt::Key_B);
        EXPECT_EQ(checker.notices, std::vector<std::string>{}) << "items " << items;
        EXPECT_EQ(edit->Text(), "");
    }
}

// An editor going away while focused tells the checker it was left, as leaving it does.
TEST_F(TextEditSpellCheckerTest, AFocusedEditorGoingAwayTellsTheCheckerItWasLeft)
{
    ASSERT_TRUE(Inner()->hasFocus());
    checker.notices.clear();
    delete edit;
    edit = nullptr;
    ASSERT_FALSE(checker.notices.empty());
    EXPECT_EQ(checker.notices.front(), "exit");
}

// A run of paints has the misspellings drawn again once, after the paints; without a checker
// nothing is posted.
TEST_F(TextEditSpellCheckerTest, PaintsOfTheInnerEditRedrawTheMisspellingsOnceAfterwards)
{
    QApplication::processEvents();
    checker.redraws = 0;
    Inner()->repaint();
    Inner()->repaint();
    EXPECT_EQ(checker.redraws, 0);
    QApplication::processEvents();
    EXPECT_EQ(checker.redraws, 1);

    SetSpellChecker(nullptr);
    Inner()->repaint();
    QApplication::processEvents();
    SetSpellChecker(&checker);
    QApplication::processEvents();
    EXPECT_EQ(checker.redraws, 1);

    // A checker unhooked while a redraw waits: hooked again, the next paints redraw again.
    Inner()->repaint();
    SetSpellChecker(nullptr);
    QApplication::processEvents();
    SetSpellChecker(&checker);
    Inner()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(checker.redraws, 2);
}

// The checker's autocorrection replaces the word it names, leaves the caret where it asks, and can
// be undone like any typing.
TEST_F(TextEditSpellCheckerTest, AnAutocorrectMessageReplacesTheWordUndoably)
{
    QTest::keyClicks(Inner(), QStringLiteral("teh pump"));
    TcxSpellCheckerAutoCorrectWordInfo info{QStringLiteral("the"), 0, 3, 3};
    edit->Perform(cxSpellCheckerAutoCorrectMessage(), 0, reinterpret_cast<std::intptr_t>(&info));
    EXPECT_EQ(edit->Text(), "the pump");
    EXPECT_EQ(Inner()->cursorPosition(), 3);
    EXPECT_EQ(edit->SelLength(), 0);
    QTest::keyClick(Inner(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "teh pump");
    // The caret goes where the checker says, not where the replacement ends.
    TcxSpellCheckerAutoCorrectWordInfo toEnd{QStringLiteral("the"), 0, 3, 8};
    edit->Perform(cxSpellCheckerAutoCorrectMessage(), 0, reinterpret_cast<std::intptr_t>(&toEnd));
    EXPECT_EQ(edit->Text(), "the pump");
    EXPECT_EQ(Inner()->cursorPosition(), 8);

    // The two messages have their own numbers, the same for every asker.
    EXPECT_NE(cxSpellCheckerAutoCorrectMessage(), cxRedrawMisspellingsMessage());
    EXPECT_EQ(cxRedrawMisspellingsMessage(), RegisterWindowMessage(QStringLiteral("wm_redrawmisspellings")));
}

// The checker autocorrects an editor the user has left (or every editor of a form) only as far as the
// editor may be edited: the data is put into edit first, and read-only data or a refusing handler
// keep the word.
TEST_F(TextEditSpellCheckerTest, AnAutocorrectInAnUnfocusedEditorAsksWhetherItMayEdit)
{
    const struct {
        const char* name;
        std::function<void(BoundTextEdit&)> arrange;
        const char* shown;
        bool dataEditing;
    } rows[] = {
        {"browsed data", [](BoundTextEdit&) {}, "the pump", true},
        {"read-only data", [](BoundTextEdit& e) { e.Browsing().readOnly = true; }, "teh pump", false},
        {"a refusing handler", [](BoundTextEdit& e) { e.OnEditing = [](TObject*, bool& canEdit) { canEdit = false; }; },
         "teh pump", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto bound = Create<BoundTextEdit>(form.get());
        bound->SetBounds(10, 110, 80, 21);
        bound->SetText(QStringLiteral("teh pump"));
        row.arrange(*bound);
        ASSERT_FALSE(bound->EditFocused());
        ASSERT_FALSE(bound->Browsing().editing);
        TcxSpellCheckerAutoCorrectWordInfo info{QStringLiteral("the"), 0, 3, 3};
        bound->Perform(cxSpellCheckerAutoCorrectMessage(), 0, reinterpret_cast<std::intptr_t>(&info));
        EXPECT_EQ(bound->Text().toStdString(), row.shown);
        EXPECT_EQ(bound->Browsing().editing, row.dataEditing);
    }
}

// An autocorrection is text the editor takes as typed: its letter case holds for it.
TEST_F(TextEditSpellCheckerTest, AnAutocorrectionKeepsTheEditorsLetterCase)
{
    edit->Properties().SetCharCase(TEditCharCase::ecUpperCase);
    QTest::keyClicks(Inner(), QStringLiteral("teh pump"));
    ASSERT_EQ(edit->Text().toStdString(), "TEH PUMP");
    TcxSpellCheckerAutoCorrectWordInfo info{QStringLiteral("the"), 0, 3, 3};
    edit->Perform(cxSpellCheckerAutoCorrectMessage(), 0, reinterpret_cast<std::intptr_t>(&info));
    EXPECT_EQ(edit->Text().toStdString(), "THE PUMP");
}

// A correction chosen while the editor is not being edited is pasted as typed text is (length limit
// and case applied) and becomes the editor's value.
TEST_F(TextEditSpellCheckerTest, ReplacingTextFromTheCheckerPastesIntoAnUnfocusedEditor)
{
    other->Properties().SetCharCase(TEditCharCase::ecUpperCase);
    other->Properties().SetMaxLength(6);
    other->SetText(QStringLiteral("PMUP"));
    other->SelectRange(0, 4);
    other->ReplaceTextFromSpellChecker(QStringLiteral("pumping station"), true);
    EXPECT_EQ(other->Text(), "PUMPIN");
    EXPECT_EQ(other->EditValue().ToString(), "PUMPIN");
    EXPECT_TRUE(other->ModifiedAfterEnter());
}

// A correction chosen in a bound editor nobody is typing in goes to the data at once when asked to;
// one only to be shown waits for the next post.
TEST_F(TextEditSpellCheckerTest, ACorrectionInAnUnfocusedBoundEditorIsPostedWhenAsked)
{
    auto* bound = CreateHeld<BoundTextEdit>(form.get());
    bound->SetBounds(10, 110, 80, 21);
    bound->SetText(QStringLiteral("Gsa"));
    ASSERT_FALSE(bound->EditFocused());
    bound->SelectRange(0, 3);
    bound->ReplaceTextFromSpellChecker(QStringLiteral("Gas"), true);
    EXPECT_EQ(bound->Stored(), std::vector<std::string>{"Gas"});
    bound->SelectRange(0, 3);
    bound->ReplaceTextFromSpellChecker(QStringLiteral("Oil"), false);
    EXPECT_EQ(bound->Text(), "Oil");
    EXPECT_EQ(bound->Stored(), std::vector<std::string>{"Gas"});
}

// In the editor being edited a correction is typed text: the value waits for Enter or leaving.
TEST_F(TextEditSpellCheckerTest, ReplacingTextFromTheCheckerInTheFocusedEditorLeavesTheValue)
{
    edit->SetText(QStringLiteral("teh"));
    ASSERT_TRUE(edit->EditFocused());
    edit->SelectRange(0, 3);
    edit->ReplaceTextFromSpellChecker(QStringLiteral("the"), true);
    EXPECT_EQ(edit->Text(), "the");
    EXPECT_EQ(edit->EditValue().ToString(), "teh");
    EXPECT_TRUE(edit->ModifiedAfterEnter());
    other->InnerLineEdit()->LineEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->EditValue().ToString(), "the");
}

// Spell checking is for plain text the user may change.
TEST_F(TextEditSpellCheckerTest, OnlyPlainWritableTextIsSpellChecked)
{
    EXPECT_TRUE(edit->CanSpellCheck());
    edit->Properties().SetEchoMode(TcxEditEchoMode::eemPassword);
    EXPECT_FALSE(edit->CanSpellCheck());
    edit->Properties().SetEchoMode(TcxEditEchoMode::eemNormal);
    edit->Properties().SetReadOnly(true);
    EXPECT_FALSE(edit->CanSpellCheck());
}

// A mask edit is spell-checked only without a mask and, as any text editor, only when it shows its
// text plainly and may be changed: a checker entering any other leaves its text alone, whether the
// settings are the editor's own or its repository item's.
TEST_F(TextEditSpellCheckerTest, TheCheckerLeavesAMaskedHiddenOrReadOnlyMaskEditAlone)
{
    MaskRepositoryItem item;
    const struct {
        const char* name;
        std::function<void(TcxCustomMaskEditProperties&)> set;
        bool fromItem;
        bool checked;
    } rows[] = {
        {"no mask", [](TcxCustomMaskEditProperties&) {}, false, true},
        {"password", [](TcxCustomMaskEditProperties& p) { p.SetEchoMode(TcxEditEchoMode::eemPassword); }, false, false},
        {"read-only", [](TcxCustomMaskEditProperties& p) { p.SetReadOnly(true); }, false, false},
        {"the item's password", [](TcxCustomMaskEditProperties& p) { p.SetEchoMode(TcxEditEchoMode::eemPassword); },
         true, false},
        {"the item's read-only", [](TcxCustomMaskEditProperties& p) { p.SetReadOnly(true); }, true, false},
        {"standard mask",
         [](TcxCustomMaskEditProperties& p) {
             p.SetMaskKind(TcxEditMaskKind::emkStandard);
             p.SetEditMask(QStringLiteral("LLL LLLL;1;_"));
         },
         false, false},
        {"regular expression",
         [](TcxCustomMaskEditProperties& p) {
             p.SetMaskKind(TcxEditMaskKind::emkRegExpr);
             p.SetEditMask(QStringLiteral("[a-z' ']+"));
         },
         false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        item.MaskProperties().SetEchoMode(TcxEditEchoMode::eemNormal);
        item.MaskProperties().SetReadOnly(false);
        std::unique_ptr<TcxMaskEdit> masked(CreateHeld<TcxMaskEdit>(form.get()));
        masked->SetBounds(10, 110, 80, 21);
        if (row.fromItem) masked->SetRepositoryItem(&item);
        row.set(row.fromItem ? static_cast<TcxCustomMaskEditProperties&>(item.MaskProperties())
                             : masked->Properties());
        masked->SetText(QStringLiteral("teh pump"));
        masked->InnerLineEdit()->LineEdit()->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(checker.entered, masked->InnerLineEdit());
        EXPECT_EQ(checker.checking, row.checked ? masked.get() : nullptr);
        checker.PickSuggestion(QStringLiteral("teh"), QStringLiteral("the"));
        EXPECT_EQ(masked->Text().toStdString(), row.checked ? "the pump" : "teh pump");
    }
}

// A mask edit keeps from the checker only the Backspace character that follows the Backspace key,
// whether the user pressed it or a host sent the key's messages: a Backspace character the program
// sends afterwards on its own is told, as any other editor tells it.
TEST_F(TextEditSpellCheckerTest, AMaskEditKeepsOnlyTheCharacterOfItsBackspaceKeyFromTheChecker)
{
    auto* masked = CreateHeld<TcxMaskEdit>(form.get());
    masked->SetBounds(10, 110, 80, 21);
    QLineEdit* line = masked->InnerLineEdit()->LineEdit();
    const std::string backspace = "char " + QString(QChar(VK_BACK)).toStdString();
    const auto pressKey = [line] { QTest::keyClick(line, Qt::Key_Backspace); };
    const auto sendKeyMessages = [masked] {
        masked->Perform(WM_KEYDOWN, VK_BACK, 0);
        masked->Perform(WM_CHAR, VK_BACK, 0);
    };
    const struct {
        const char* name;
        TcxEditMaskKind kind;
        const char* mask;
        std::function<void()> backspace;
        const char* shown;
    } rows[] = {
        {"regular expression, a key the line edit deletes on", TcxEditMaskKind::emkRegExpr, "\\d+", pressKey, "12"},
        {"extended regular expression, a host's messages", TcxEditMaskKind::emkRegExprEx, "\\d+", sendKeyMessages,
         "12"},
        {"standard mask, a host's messages", TcxEditMaskKind::emkStandard, "000;1;_", sendKeyMessages, "12_"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        masked->Properties().SetEditMask({});
        masked->SetText({});
        masked->Properties().SetMaskKind(row.kind);
        masked->Properties().SetEditMask(QString::fromUtf8(row.mask));
        line->setFocus();
        QApplication::processEvents();
        QTest::keyClick(line, Qt::Key_Home);
        QTest::keyClicks(line, QStringLiteral("123"));
        checker.notices.clear();
        row.backspace();
        EXPECT_EQ(line->text().toStdString(), row.shown);
        EXPECT_EQ(std::count(checker.notices.begin(), checker.notices.end(), backspace), 0);
        checker.notices.clear();
        masked->Perform(WM_CHAR, VK_BACK, 0);
        EXPECT_EQ(checker.notices, std::vector<std::string>{backspace});
    }
}

}  // namespace
