// The masked editor driven by keys and the clipboard as a user drives it.
#include "EditTestSupport.h"

#include "TestSupport.h"

#include "controls/edit/cxButtonEdit.h"
#include "controls/edit/cxEdit_Repository.h"
#include "controls/edit/cxMaskEdit.h"

#include "platform/ApplicationCore.h"
#include "platform/ComponentStreams.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// A key with modifiers, or typed text.
struct MaskKey {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    const char* text = nullptr;
};
MaskKey Typed(const char* text) { return {Qt::Key_unknown, Qt::NoModifier, text}; }
MaskKey Pressed(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { return {key, modifiers, nullptr}; }

// The text with '[' at the selection's anchor and '|' at the caret.
QString ShownIn(const QLineEdit* line)
{
    QString shown = line->text();
    const int caret = line->cursorPosition();
    if (!line->hasSelectedText()) return shown.insert(caret, u'|');
    const int start = line->selectionStart(), end = line->selectionEnd();
    const int anchor = caret == start ? end : start;
    if (anchor > caret) {
        shown.insert(anchor, u'[');
        return shown.insert(caret, u'|');
    }
    shown.insert(caret, u'|');
    return shown.insert(anchor, u'[');
}

class MaskEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 300, 200);
        edit = CreateHeld<TcxMaskEdit>(form.get());
        edit->SetBounds(10, 10, 150, 21);
        other = new QLineEdit(form.get());
        other->setGeometry(10, 100, 150, 21);
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override { form.reset(); }
    QLineEdit* Inner() const { return edit->InnerLineEdit()->LineEdit(); }
    void Mask(TcxEditMaskKind kind, const char* mask)
    {
        edit->Properties().SetMaskKind(kind);
        edit->Properties().SetEditMask(QString::fromUtf8(mask));
    }
    void Focus()
    {
        Inner()->setFocus();
        QApplication::processEvents();
    }
    void Leave()
    {
        other->setFocus();
        QApplication::processEvents();
    }
    // The message the editor's content is refused with; an empty text (and a failure) when it passes.
    QString ValidationRefusal()
    {
        try {
            edit->ValidateEditContent(false);
        } catch (const EcxEditValidationError& error) {
            return QString::fromStdString(error.what());
        }
        ADD_FAILURE() << "an incomplete value passed";
        return {};
    }
    // The editor shows the value under the mask, then the user tabs into it from the other control.
    void TabInto(TcxEditMaskKind kind, const char* mask, const char* value)
    {
        edit->Properties().SetEditMask({});
        Mask(kind, mask);
        edit->SetText(QString::fromUtf8(value));
        Leave();
        QTest::keyClick(other, Qt::Key_Tab);
        ASSERT_TRUE(Inner()->hasFocus());
    }
    // An input method composes `text`, then commits it.
    void Compose(const char* text)
    {
        const QString composed = QString::fromUtf8(text);
        QInputMethodEvent preedit(composed, {});
        QApplication::sendEvent(Inner(), &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(composed);
        QApplication::sendEvent(Inner(), &commit);
    }
    // `text` dragged from elsewhere and dropped past the end of the text.
    void DropAtTheEnd(const char* text)
    {
        edittest::DropText(Inner(), QString::fromUtf8(text), QPoint(Inner()->width() - 4, Inner()->height() / 2));
    }
    void Play(const MaskKey& key)
    {
        if (key.text)
            QTest::keyClicks(Inner(), QString::fromUtf8(key.text));
        else
            QTest::keyClick(Inner(), key.key, key.modifiers);
    }

    EditUnits units;
    EditBeepCounter beeps;
    std::unique_ptr<TForm> form;
    TcxMaskEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

// A text editor of a class of its own: a text editor, yet not the text properties' editor class.
class OwnTextEdit : public TcxTextEdit {
    PLATFORM_CLASS(OwnTextEdit, TcxTextEdit)
protected:
    using TcxTextEdit::TcxTextEdit;
};

// A host reusing editors finds the pair of a properties object; a free pair is claimed only by
// properties whose editor class it is exactly, and a properties object that goes frees its pair.
TEST_F(MaskEditTest, AHostsEditorListPairsPropertiesWithAnEditorOfTheirExactClass)
{
    TcxTextEdit* text = CreateHeld<TcxTextEdit>(form.get());
    TcxInplaceEditorList list;
    EXPECT_EQ(list.Add(CreateHeld<OwnTextEdit>(form.get())), 0);
    EXPECT_EQ(list.Add(text), 1);
    EXPECT_EQ(list.Add(edit), 2);
    TcxMaskEditProperties kept(nullptr);
    {
        auto gone = std::make_unique<TcxTextEditProperties>(nullptr);
        EXPECT_EQ(list.FindEditorPair(gone.get(), false), -1);
        EXPECT_EQ(list.FindEditorPair(gone.get(), true), 1);
        EXPECT_EQ(list.FindEditorPair(&kept, true), 2);
        EXPECT_EQ(list.Pair(2).Properties, &kept);
        EXPECT_EQ(list.FindEditorPair(&kept, false), 2);
        TcxMaskEditProperties another(nullptr);
        EXPECT_EQ(list.FindEditorPair(&another, true), -1);  // the mask editor's pair is taken
    }
    EXPECT_EQ(list.Pair(1).Properties, nullptr);
    EXPECT_EQ(list.Pair(1).Edit, text);
    // The first pair is found by its properties, and a claim takes the first free editor.
    TcxTextEditProperties own(nullptr), next(nullptr);
    TcxInplaceEditorList second;
    second.Add(CreateHeld<TcxTextEdit>(form.get()), &own);
    second.Add(CreateHeld<TcxTextEdit>(form.get()));
    second.Add(CreateHeld<TcxTextEdit>(form.get()));
    EXPECT_EQ(second.FindEditorPair(&own, false), 0);
    EXPECT_EQ(second.FindEditorPair(&next, true), 1);
}

// Keys typed into an editor of each kind leave the text and selection shown after each one.
TEST_F(MaskEditTest, KeysLeaveTheMaskedTextStepByStep)
{
    using M = Qt::KeyboardModifier;
    struct Sequence {
        const char* name;
        TcxEditMaskKind kind;
        const char* mask;
        std::vector<MaskKey> keys;
        std::vector<const char*> after;
        int beeps;
    };
    std::vector<Sequence> sequences = {
        {"standard: literals skipped, refused characters dropped", TcxEditMaskKind::emkStandard, "(000) 000;1;_",
         {Pressed(Qt::Key_Home), Typed("12x3"), Typed("4")},
         {"([_|__) ___", "(123) [_|__", "(123) 4[_|_"}, 0},
        {"standard: backspace and delete over literals", TcxEditMaskKind::emkStandard, "(000) 000;1;_",
         {Pressed(Qt::Key_Home), Typed("1234"), Pressed(Qt::Key_Backspace), Pressed(Qt::Key_Backspace),
          Pressed(Qt::Key_Home), Pressed(Qt::Key_Delete)},
         {"([_|__) ___", "(123) 4[_|_", "(123) [_|__", "(12[_|) ___", "([1|2_) ___", "([_|2_) ___"}, 0},
        {"standard: ctrl+arrows go to the ends, up and down do nothing", TcxEditMaskKind::emkStandard,
         "(000) 000;1;_",
         {Pressed(Qt::Key_Right, M::ControlModifier), Pressed(Qt::Key_Left, M::ControlModifier),
          Pressed(Qt::Key_Down), Pressed(Qt::Key_Up)},
         {"(___) ___|", "([_|__) ___", "([_|__) ___", "([_|__) ___"}, 0},
        {"standard: Shift+Left takes the block and the character before it; arrows leave a selection",
         TcxEditMaskKind::emkStandard, "(000) 000;1;_",
         {Pressed(Qt::Key_Home), Typed("1234"), Pressed(Qt::Key_Left, M::ShiftModifier), Pressed(Qt::Key_Left),
          Pressed(Qt::Key_Right, M::ShiftModifier), Pressed(Qt::Key_Right), Pressed(Qt::Key_Left),
          Pressed(Qt::Key_Right, M::ShiftModifier), Pressed(Qt::Key_Right, M::ShiftModifier), Pressed(Qt::Key_Right)},
         {"([_|__) ___", "(123) 4[_|_", "(123) |4_[_", "(123) [4|__", "(123) [4_|_", "(123) 4[_|_", "(123) [4|__",
          "(123) [4_|_", "(123) [4__|", "(123) 4__|"},
         0},
        {"standard: arrows over a whole selection go to its first editable place or the end",
         TcxEditMaskKind::emkStandard, "(000) 000;1;_",
         {Pressed(Qt::Key_Home), Typed("123456"), Pressed(Qt::Key_A, M::ControlModifier), Pressed(Qt::Key_Left),
          Pressed(Qt::Key_A, M::ControlModifier), Pressed(Qt::Key_Right)},
         {"([_|__) ___", "(123) 456|", "[(123) 456|", "([1|23) 456", "[(123) 456|", "(123) 456|"}, 0},
        {"standard: Shift+Delete cuts a selection and leaves the text alone without one",
         TcxEditMaskKind::emkStandard, "00-00;1;_",
         {Pressed(Qt::Key_Home), Typed("1234"), Pressed(Qt::Key_Delete, M::ShiftModifier),
          Pressed(Qt::Key_Left, M::ShiftModifier), Pressed(Qt::Key_Delete, M::ShiftModifier)},
         {"[_|_-__", "12-34|", "12-34|", "12-3|4[", "12-3[_|"}, 0},
        {"standard: Ctrl+X blanks the selection and leaves the block at its start", TcxEditMaskKind::emkStandard,
         "00-00;1;_",
         {Pressed(Qt::Key_Home), Typed("1234"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right, M::ShiftModifier),
          Pressed(Qt::Key_Right, M::ShiftModifier), Pressed(Qt::Key_X, M::ControlModifier), Typed("5")},
         {"[_|_-__", "12-34|", "[1|2-34", "[12|-34", "[12-|34", "[_|_-34", "5[_|-34"}, 0},
        {"standard: a literal closing the mask is skipped like the others", TcxEditMaskKind::emkStandard,
         "(000);1;_", {Pressed(Qt::Key_Home), Typed("12"), Typed("3")}, {"([_|__)", "(12[_|)", "(123)|"}, 0},
        {"standard: Ctrl+Shift+Right selects on to the end", TcxEditMaskKind::emkStandard, "000;1;_",
         {Pressed(Qt::Key_Home), Pressed(Qt::Key_Right, M::ControlModifier | M::ShiftModifier)}, {"[_|__", "[___|"}, 0},
        {"standard: Delete blanks a selection that ends on a blank", TcxEditMaskKind::emkStandard, "000;1;_",
         {Pressed(Qt::Key_Home), Typed("1"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right, M::ShiftModifier),
          Pressed(Qt::Key_Right, M::ShiftModifier), Pressed(Qt::Key_Delete)},
         {"[_|__", "1[_|_", "[1|__", "[1_|_", "[1__|", "[_|__"}, 0},
        {"standard: Alt+Backspace is no backspace", TcxEditMaskKind::emkStandard, "00-00;1;_",
         {Pressed(Qt::Key_Home), Typed("1234"), Pressed(Qt::Key_Backspace, M::AltModifier)},
         {"[_|_-__", "12-34|", "12-34|"}, 0},
        {"standard: Ctrl+Shift+Left selects back to the start", TcxEditMaskKind::emkStandard, "000;1;_",
         {Pressed(Qt::Key_Home), Typed("123"), Pressed(Qt::Key_Left, M::ControlModifier | M::ShiftModifier)},
         {"[_|__", "123|", "|123["}, 0},
        {"standard: after a key refused over a selection the next one blanks it and types", TcxEditMaskKind::emkStandard,
         "(000) 000;1;_",
         {Pressed(Qt::Key_Home), Typed("123456"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right, M::ShiftModifier),
          Typed("x"), Typed("9"), Pressed(Qt::Key_End), Pressed(Qt::Key_Home, M::ShiftModifier), Typed("x"),
          Typed("7")},
         {"([_|__) ___", "(123) 456|", "([1|23) 456", "([12|3) 456", "([12|3) 456", "(9[_|3) 456", "(9_3) 456|",
          "|(9_3) 456[", "|(9_3) 456[", "(7[_|_) ___"},
         0},
        {"regular expression: Ctrl+X takes the selection out, Ctrl+Z brings it back", TcxEditMaskKind::emkRegExpr,
         "\\d+-\\d+",
         {Typed("12-34"), Pressed(Qt::Key_Left, M::ShiftModifier), Pressed(Qt::Key_Left, M::ShiftModifier),
          Pressed(Qt::Key_X, M::ControlModifier), Pressed(Qt::Key_Z, M::ControlModifier), Typed("5")},
         {"12-34|", "12-3|4[", "12-|34[", "12-|", "12-|34[", "12-5|"}, 0},
        {"regular expression: Shift+Delete without a selection leaves the text for the next keys",
         TcxEditMaskKind::emkRegExpr, "\\d+-\\d+",
         {Typed("12-34"), Pressed(Qt::Key_Delete, M::ShiftModifier), Typed("5"), Pressed(Qt::Key_Left),
          Pressed(Qt::Key_Delete, M::ShiftModifier), Typed("6")},
         {"12-34|", "12-34|", "12-345|", "12-34|5", "12-34|5", "12-346|5"}, 0},
        {"regular expression: after Ctrl+Z the keys see the text it brought back", TcxEditMaskKind::emkRegExpr,
         "\\d+-\\d+",
         {Typed("12-34"), Pressed(Qt::Key_Left), Pressed(Qt::Key_Delete), Pressed(Qt::Key_Z, M::ControlModifier),
          Pressed(Qt::Key_Delete), Pressed(Qt::Key_Left), Pressed(Qt::Key_Left), Typed("-")},
         {"12-34|", "12-3|4", "12-3|", "12-3|4", "12-3|", "12-|3", "12|-3", "12|-3"}, 1},
        {"regular expression: refused characters beep", TcxEditMaskKind::emkRegExpr, "\\d+(-\\d+)?",
         {Typed("12a-"), Typed("x3"), Pressed(Qt::Key_Left), Pressed(Qt::Key_Backspace)},
         {"12-|", "12-3|", "12-|3", "12|3"}, 2},
        {"regular expression: a key in the middle that the rest would not fit is refused, the next one taken",
         TcxEditMaskKind::emkRegExpr, "\\d+-\\d+",
         {Typed("12-34"), Pressed(Qt::Key_Left), Pressed(Qt::Key_Left), Pressed(Qt::Key_Left), Typed("-"),
          Typed("5")},
         {"12-34|", "12-3|4", "12-|34", "12|-34", "12|-34", "125|-34"}, 1},
        {"regular expression: an edit in the middle keeps the rest", TcxEditMaskKind::emkRegExpr, "\\d+-\\d+",
         {Typed("12-34"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right), Typed("5"), Pressed(Qt::Key_Backspace),
          Pressed(Qt::Key_Delete)},
         {"12-34|", "|12-34", "1|2-34", "15|2-34", "1|2-34", "1|-34"}, 0},
        {"regular expression: delete over a literal the rest needs is refused", TcxEditMaskKind::emkRegExpr,
         "\\d-[a-z]",
         {Typed("1-a"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right), Pressed(Qt::Key_Delete),
          Pressed(Qt::Key_Right), Pressed(Qt::Key_Backspace)},
         {"1-a|", "|1-a", "1|-a", "1|-a", "1-|a", "1-|a"}, 2},
        {"regular expression: delete over a selection the rest needs is refused", TcxEditMaskKind::emkRegExpr,
         "\\d-[a-z]",
         {Typed("1-a"), Pressed(Qt::Key_Left), Pressed(Qt::Key_Left, Qt::ShiftModifier), Pressed(Qt::Key_Delete)},
         {"1-a|", "1-|a", "1|-[a", "1|-[a"}, 1},
        {"regular expression: refused backspaces leave the text as it was for the next keys",
         TcxEditMaskKind::emkRegExpr, "\\d-[a-z]",
         {Typed("1-a"), Pressed(Qt::Key_Left), Pressed(Qt::Key_Backspace), Pressed(Qt::Key_Backspace), Typed("-"),
          Pressed(Qt::Key_Left), Pressed(Qt::Key_Backspace)},
         {"1-a|", "1-|a", "1-|a", "1-|a", "1-|a", "1|-a", "1|-a"}, 4},
        {"regular expression: after Right over a selection the keys work where the caret went",
         TcxEditMaskKind::emkRegExpr, "\\d-[a-z]",
         {Typed("1-a"), Pressed(Qt::Key_Left, Qt::ShiftModifier), Pressed(Qt::Key_Left, Qt::ShiftModifier),
          Pressed(Qt::Key_Right), Pressed(Qt::Key_Backspace), Pressed(Qt::Key_End), Pressed(Qt::Key_Backspace)},
         {"1-a|", "1-|a[", "1|-a[", "1-|a", "1-|a", "1-a|", "1-|"}, 1},
        {"regular expression: after Left over a selection the keys work where the caret went",
         TcxEditMaskKind::emkRegExpr, "\\d-[a-z]",
         {Typed("1-a"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right, Qt::ShiftModifier),
          Pressed(Qt::Key_Right, Qt::ShiftModifier), Pressed(Qt::Key_Left), Pressed(Qt::Key_Delete), Typed("b")},
         {"1-a|", "|1-a", "[1|-a", "[1-|a", "1|-a", "1|-a", "1|-a"}, 2},
        {"regular expression: backspace takes a selection at the end, though the character before it could not go",
         TcxEditMaskKind::emkRegExpr, "\\d\\d-\\d\\d",
         {Typed("12-34"), Pressed(Qt::Key_Left, Qt::ShiftModifier), Pressed(Qt::Key_Left, Qt::ShiftModifier),
          Pressed(Qt::Key_Backspace), Typed("5")},
         {"12-34|", "12-3|4[", "12-|34[", "12-|", "12-5|"}, 0},
        {"regular expression: a key replaces a selection at the end the rest could not follow",
         TcxEditMaskKind::emkRegExpr, "\\d\\d-\\d\\d",
         {Typed("12-34"), Pressed(Qt::Key_Left, Qt::ShiftModifier), Pressed(Qt::Key_Left, Qt::ShiftModifier),
          Typed("5"), Typed("6")},
         {"12-34|", "12-3|4[", "12-|34[", "12-5|", "12-56|"}, 0},
        {"regular expression: a selection replaced in the middle", TcxEditMaskKind::emkRegExpr, "\\d+-\\d+",
         {Typed("12-34"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right, Qt::ShiftModifier), Typed("x"), Typed("9"),
          Pressed(Qt::Key_Right, Qt::ShiftModifier), Pressed(Qt::Key_Delete)},
         {"12-34|", "|12-34", "[1|2-34", "[1|2-34", "9|2-34", "9[2|-34", "9|-34"}, 1},
        {"regular expression: after a refused key the next one over the selection is judged with the whole rest",
         TcxEditMaskKind::emkRegExpr, "\\d\\d-\\d\\d",
         {Typed("12-34"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right, Qt::ShiftModifier), Typed("x"), Typed("5"),
          Pressed(Qt::Key_Left, Qt::ShiftModifier), Typed("x"), Typed("7")},
         {"12-34|", "|12-34", "[1|2-34", "[1|2-34", "5|2-34", "|5[2-34", "|5[2-34", "7|2-34"}, 2},
        {"forced literals: typing in the middle steps over the literal already there",
         TcxEditMaskKind::emkRegExprEx, "'+'\\d\\d'-'\\d\\d",
         {Typed("1234"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right), Pressed(Qt::Key_Right),
          Pressed(Qt::Key_Right, Qt::ShiftModifier), Typed("7"), Pressed(Qt::Key_Left), Pressed(Qt::Key_Delete)},
         {"+12-34|", "|+12-34", "+|12-34", "+1|2-34", "+1[2-|34", "+17-|34", "+1|7-34", "+1|7-34"}, 1},
        {"forced literals: typed with the characters, removed with them", TcxEditMaskKind::emkRegExprEx,
         "'+'\\d\\d'-'\\d\\d",
         {Typed("1"), Typed("2"), Typed("3"), Pressed(Qt::Key_Backspace), Pressed(Qt::Key_Backspace),
          Typed("x")},
         {"+1|", "+12-|", "+12-3|", "+12-|", "+1|", "+1|"}, 1},
        {"forced literals: one the text could end before was typed, and goes alone", TcxEditMaskKind::emkRegExprEx,
         "\\d\\d(-\\d\\d)?",
         {Typed("12-3"), Pressed(Qt::Key_Backspace), Pressed(Qt::Key_Backspace), Pressed(Qt::Key_Backspace)},
         {"12-3|", "12-|", "12|", "1|"}, 0},
        {"forced literals: after Right over a selection the keys work where the caret went",
         TcxEditMaskKind::emkRegExprEx, "'+'\\d\\d'-'\\d\\d",
         {Typed("1234"), Pressed(Qt::Key_Left), Pressed(Qt::Key_Left, Qt::ShiftModifier), Pressed(Qt::Key_Right),
          Pressed(Qt::Key_Backspace), Typed("5")},
         {"+12-34|", "+12-3|4", "+12-|3[4", "+12-3|4", "+12-|4", "+12-5|4"}, 0},
        {"forced literals: Right over a selection leaves it, then steps over the literal", TcxEditMaskKind::emkRegExprEx,
         "'+'\\d\\d'-'\\d\\d",
         {Typed("1234"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right), Pressed(Qt::Key_Right, Qt::ShiftModifier),
          Pressed(Qt::Key_Right), Pressed(Qt::Key_Right), Pressed(Qt::Key_Backspace), Typed("7")},
         {"+12-34|", "|+12-34", "+|12-34", "+[1|2-34", "+12|-34", "+12-|34", "+12-|34", "+12-|34"}, 2},
        {"forced literals: after Left over a selection the keys work where the caret went",
         TcxEditMaskKind::emkRegExprEx, "'#'\\d+('-'\\d+)*",
         {Typed("123"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right), Pressed(Qt::Key_Right, Qt::ShiftModifier),
          Pressed(Qt::Key_Right, Qt::ShiftModifier), Pressed(Qt::Key_Left), Pressed(Qt::Key_Delete), Typed("5")},
         {"#123|", "|#123", "#|123", "#[1|23", "#[12|3", "#1|23", "#1|3", "#15|3"}, 0},
        {"forced literals: after Ctrl+Z the keys see the text it brought back", TcxEditMaskKind::emkRegExprEx,
         "'+'\\d\\d'-'\\d\\d",
         {Typed("1234"), Pressed(Qt::Key_Backspace), Pressed(Qt::Key_Z, M::ControlModifier),
          Pressed(Qt::Key_Backspace), Pressed(Qt::Key_Backspace), Pressed(Qt::Key_Backspace)},
         {"+12-34|", "+12-3|", "+12-34|", "+12-3|", "+12-|", "+1|"}, 0},
        {"regular expression: a digit typed over a selection made by Shift+Left", TcxEditMaskKind::emkRegExpr,
         "\\d+-\\d+",
         {Typed("12-34"), Pressed(Qt::Key_Left, M::ShiftModifier), Pressed(Qt::Key_Left, M::ShiftModifier),
          Typed("5"), Pressed(Qt::Key_Backspace), Typed("6")},
         {"12-34|", "12-3|4[", "12-|34[", "12-5|", "12-|", "12-6|"}, 0},
        {"regular expression: a delete that would break the text keeps the selection", TcxEditMaskKind::emkRegExpr,
         "\\d+-\\d+",
         {Typed("12-34"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right, M::ShiftModifier),
          Pressed(Qt::Key_Right, M::ShiftModifier), Pressed(Qt::Key_Delete), Typed("5"), Pressed(Qt::Key_End),
          Typed("7")},
         {"12-34|", "|12-34", "[1|2-34", "[12|-34", "[12|-34", "5|-34", "5-34|", "5-347|"}, 1},
        {"regular expression: after a key refused over a selection made by Shift+Right the next one replaces it",
         TcxEditMaskKind::emkRegExpr, "[a-z][a-z]\\d\\d",
         {Typed("ab12"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right), Pressed(Qt::Key_Right),
          Pressed(Qt::Key_Right, M::ShiftModifier), Pressed(Qt::Key_Right, M::ShiftModifier), Typed("x"), Typed("5"),
          Typed("6")},
         {"ab12|", "|ab12", "a|b12", "ab|12", "ab[1|2", "ab[12|", "ab[12|", "ab5|", "ab56|"}, 1},
        {"regular expression: after a refused Delete over a selection at the start the next key sees the whole rest",
         TcxEditMaskKind::emkRegExpr, "[a-z]\\d[a-z]",
         {Typed("a1b"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right, M::ShiftModifier), Pressed(Qt::Key_Delete),
          Typed("x")},
         {"a1b|", "|a1b", "[a|1b", "[a|1b", "x|1b"}, 1},
        {"regular expression: after a refused Backspace over a selection in the middle the next key sees the whole "
         "rest",
         TcxEditMaskKind::emkRegExpr, "\\d[a-z]\\d[a-z]",
         {Typed("1a2b"), Pressed(Qt::Key_Left), Pressed(Qt::Key_Left), Pressed(Qt::Key_Left, M::ShiftModifier),
          Pressed(Qt::Key_Backspace), Typed("x"), Typed("3")},
         {"1a2b|", "1a2|b", "1a|2b", "1|a[2b", "1|a[2b", "1x|2b", "1x|2b"}, 2},
        {"forced literals: after a key refused over a selection the next one replaces it",
         TcxEditMaskKind::emkRegExprEx, "'+'\\d\\d'-'\\d\\d",
         {Typed("1234"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right), Pressed(Qt::Key_Right),
          Pressed(Qt::Key_Right, M::ShiftModifier), Typed("x"), Typed("7"), Pressed(Qt::Key_Delete), Typed("5")},
         {"+12-34|", "|+12-34", "+|12-34", "+1|2-34", "+1[2-|34", "+1[2-|34", "+17-|34", "+17-|4", "+17-5|4"}, 1},
        {"forced literals: after a key refused over a selection backspace takes it", TcxEditMaskKind::emkRegExprEx,
         "'+'\\d+",
         {Typed("1234"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right), Pressed(Qt::Key_Right),
          Pressed(Qt::Key_Right, M::ShiftModifier), Pressed(Qt::Key_Right, M::ShiftModifier), Typed("x"),
          Pressed(Qt::Key_Backspace), Pressed(Qt::Key_Delete), Typed("5")},
         {"+1234|", "|+1234", "+|1234", "+1|234", "+1[2|34", "+1[23|4", "+1[23|4", "+1|4", "+1|", "+15|"}, 1},
        {"forced literals: after a key refused over a selection with a forced literal the next one replaces it",
         TcxEditMaskKind::emkRegExprEx, "\\d'-'[-a-z]*",
         {Typed("1a"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right, M::ShiftModifier), Typed("x"), Typed("2")},
         {"1-a|", "|1-a", "[1-|a", "[1-|a", "2-|a"}, 1},
        {"forced literals: after a key refused over a selection made by Shift+Right, Shift+Right widens it",
         TcxEditMaskKind::emkRegExprEx, "'+'\\d+",
         {Typed("1234"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Right), Pressed(Qt::Key_Right),
          Pressed(Qt::Key_Right, M::ShiftModifier), Typed("x"), Pressed(Qt::Key_Right, M::ShiftModifier), Typed("5")},
         {"+1234|", "|+1234", "+|1234", "+1|234", "+1[2|34", "+1[2|34", "+1[23|4", "+15|4"}, 1},
        {"forced literals: after a key refused over a selection made by Shift+Left, Shift+Left widens it",
         TcxEditMaskKind::emkRegExprEx, "'+'\\d+",
         {Typed("1234"), Pressed(Qt::Key_Left), Pressed(Qt::Key_Left, M::ShiftModifier), Typed("x"),
          Pressed(Qt::Key_Left, M::ShiftModifier), Typed("5")},
         {"+1234|", "+123|4", "+12|3[4", "+12|3[4", "+1|23[4", "+15|4"}, 1},
        {"forced literals: after a refused Delete over a selection made by Shift+Left, Shift+Left widens it and a "
         "key the rest cannot follow is refused",
         TcxEditMaskKind::emkRegExprEx, "'+'\\d\\d'-'\\d\\d",
         {Typed("1234"), Pressed(Qt::Key_Left), Pressed(Qt::Key_Left), Pressed(Qt::Key_Left, M::ShiftModifier),
          Pressed(Qt::Key_Delete), Pressed(Qt::Key_Left, M::ShiftModifier), Typed("5")},
         {"+12-34|", "+12-3|4", "+12-|34", "+1|2-[34", "+1|2-[34", "+|12-[34", "+|12-[34"}, 2},
        {"forced literals: the prefix stays", TcxEditMaskKind::emkRegExprEx, "'+'\\d\\d'-'\\d\\d",
         {Typed("1"), Pressed(Qt::Key_Backspace), Pressed(Qt::Key_Backspace), Pressed(Qt::Key_Home),
          Pressed(Qt::Key_Delete)},
         {"+1|", "+|", "+|", "|+", "|+"}, 2},
    };
    // After Home, Ctrl+Left or a selection to the start the keys are judged from there, in both kinds.
    for (const auto& [kind, name] :
         {std::pair{TcxEditMaskKind::emkRegExpr, "regular expression: after Home, Ctrl+Left or a selection to the start"},
          std::pair{TcxEditMaskKind::emkRegExprEx, "forced literals: after Home, Ctrl+Left or a selection to the start"}})
        sequences.push_back(
            {name, kind, "[a-z]+\\d*",
             {Typed("a1"), Pressed(Qt::Key_Home), Pressed(Qt::Key_Delete), Typed("b"), Pressed(Qt::Key_End),
              Pressed(Qt::Key_Left, M::ControlModifier), Pressed(Qt::Key_Delete), Pressed(Qt::Key_Delete), Typed("c"),
              Pressed(Qt::Key_End), Pressed(Qt::Key_Left, M::ControlModifier | M::ShiftModifier), Typed("d"),
              Typed("2"), Pressed(Qt::Key_Home, M::ShiftModifier), Typed("e")},
             {"a1|", "|a1", "|a1", "b|a1", "ba1|", "|ba1", "|a1", "|a1", "c|a1", "ca1|", "|ca1[", "d|", "d2|", "|d2[",
              "e|"},
             2});
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        edit->Properties().SetEditMask({});
        edit->SetText({});
        edit->Properties().SetBeepOnError(true);
        Mask(sequence.kind, sequence.mask);
        Focus();
        g_editBeeps = 0;
        ASSERT_EQ(sequence.keys.size(), sequence.after.size());
        for (size_t i = 0; i < sequence.keys.size(); ++i) {
            Play(sequence.keys[i]);
            EXPECT_EQ(ShownIn(Inner()).toStdString(), sequence.after[i]) << "after key " << i;
        }
        EXPECT_EQ(g_editBeeps, sequence.beeps);
        Leave();
    }
}

// In right-to-left text Right steps back and Left forward; at the start or the end the line edit
// leaves the caret where it is, and the next key works there, not one character on.
TEST_F(MaskEditTest, AnArrowThatLeavesTheCaretInRightToLeftTextLeavesTheNextKeyThere)
{
    const QString alef = QString(QChar(0x05d0)), bet = QString(QChar(0x05d1));
    const struct {
        const char* name;
        const char* mask;
        QString text;
        std::vector<MaskKey> keys;
        std::vector<QString> after;
        int beeps;
    } rows[] = {
        {"Right at the start, then Delete of a letter the digits need", "[\u05d0-\u05ea]\\d*", alef + "1",
         {Pressed(Qt::Key_Home), Pressed(Qt::Key_Right), Pressed(Qt::Key_Delete)},
         {"|" + alef + "1", "|" + alef + "1", "|" + alef + "1"}, 1},
        {"Shift+Right at the start, then a digit", "[\u05d0-\u05ea]\\d*", alef + "1",
         {Pressed(Qt::Key_Home), Pressed(Qt::Key_Right, Qt::ShiftModifier), Typed("5")},
         {"|" + alef + "1", "|" + alef + "1", "|" + alef + "1"}, 1},
        {"Left at the end, then Backspace and Delete", "[\u05d0-\u05ea]+\\d", alef + bet + "1",
         {Pressed(Qt::Key_End), Pressed(Qt::Key_Left), Pressed(Qt::Key_Delete), Pressed(Qt::Key_Backspace)},
         {alef + bet + "1|", alef + bet + "1|", alef + bet + "1|", alef + bet + "|"}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        edit->Properties().SetEditMask({});
        edit->SetText({});
        edit->Properties().SetBeepOnError(true);
        Mask(TcxEditMaskKind::emkRegExpr, row.mask);
        edit->SetText(row.text);
        Focus();
        g_editBeeps = 0;
        ASSERT_EQ(row.keys.size(), row.after.size());
        for (size_t i = 0; i < row.keys.size(); ++i) {
            Play(row.keys[i]);
            EXPECT_EQ(ShownIn(Inner()), row.after[i]) << "after key " << i;
        }
        EXPECT_EQ(g_editBeeps, row.beeps);
        Leave();
    }
}

// Text a host writes straight into the line edit, the caret left where it was, is what the next
// key works on: a regular expression judges the key with that text, not with the one before it.
TEST_F(MaskEditTest, AHostsWriteIntoTheLineEditIsWhatTheNextKeyWorksOn)
{
    using K = TcxEditMaskKind;
    struct Row {
        const char* name;
        K kind;
        const char* mask;
        const char* typed;
        std::function<void(QLineEdit*)> write;
        const char* written;
        const char* key;
        const char* after;
    };
    const auto clear = [](QLineEdit* line) { line->setText({}); };
    const auto deleteFirst = [](QLineEdit* line) { line->del(); };
    const Row rows[] = {
        {"regular expression: cleared", K::emkRegExpr, "\\d\\d-\\d\\d", "12-34", clear, "|", "5", "5|"},
        {"regular expression: its first character deleted", K::emkRegExpr, "\\d\\d-\\d\\d", "12-34", deleteFirst,
         "|2-34", "1", "1|2-34"},
        {"forced literals: cleared", K::emkRegExprEx, "\\d\\d'-'\\d\\d", "1234", clear, "|", "5", "5|"},
        {"forced literals: its first character deleted", K::emkRegExprEx, "\\d\\d'-'\\d\\d", "1234", deleteFirst,
         "|2-34", "1", "1|2-34"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        edit->Properties().SetEditMask({});
        edit->SetText({});
        Mask(row.kind, row.mask);
        Focus();
        QTest::keyClicks(Inner(), row.typed);
        QTest::keyClick(Inner(), Qt::Key_Home);
        ASSERT_EQ(ShownIn(Inner()).toStdString(), "|12-34");
        row.write(Inner());
        EXPECT_EQ(ShownIn(Inner()).toStdString(), row.written);
        QTest::keyClicks(Inner(), row.key);
        EXPECT_EQ(ShownIn(Inner()).toStdString(), row.after);
        Leave();
    }
}

// Left at the start and Right at the end of the template go on to the host (a grid takes them to
// the next cell); inside, the arrows move the caret only.
TEST_F(MaskEditTest, ArrowsAtTheEdgesGoOnToTheHost)
{
    std::vector<std::string> passed;
    edit->OnAfterKeyDown = [&](platform::TObject*, std::uint16_t& key, platform::TShiftState) {
        passed.push_back(key == platform::VK_LEFT    ? "left"
                         : key == platform::VK_RIGHT ? "right"
                         : key == platform::VK_UP    ? "up"
                         : key == platform::VK_DOWN  ? "down"
                                                     : "other");
    };
    Mask(TcxEditMaskKind::emkStandard, "(000) 000;1;_");
    Focus();
    QTest::keyClick(Inner(), Qt::Key_Home);
    QTest::keyClick(Inner(), Qt::Key_Left);
    EXPECT_EQ(passed, std::vector<std::string>{"left"});
    QTest::keyClick(Inner(), Qt::Key_Right);
    QTest::keyClick(Inner(), Qt::Key_Left);
    EXPECT_EQ(passed.size(), 1u);
    QTest::keyClick(Inner(), Qt::Key_End);
    QTest::keyClick(Inner(), Qt::Key_Right);
    EXPECT_EQ(passed, (std::vector<std::string>{"left", "right"}));
    // A regular expression: Left after the first character moves the caret to the start only.
    edit->Properties().SetEditMask({});
    edit->SetText({});
    Mask(TcxEditMaskKind::emkRegExprEx, "\\d+");
    QTest::keyClicks(Inner(), "12");
    passed.clear();
    QTest::keyClick(Inner(), Qt::Key_Left);
    QTest::keyClick(Inner(), Qt::Key_Left);
    EXPECT_EQ(ShownIn(Inner()).toStdString(), "|12");
    EXPECT_EQ(passed, std::vector<std::string>{});
    // Up and Down always go on: a masked line has no lines to move between.
    QTest::keyClick(Inner(), Qt::Key_Up);
    QTest::keyClick(Inner(), Qt::Key_Down);
    EXPECT_EQ(passed, (std::vector<std::string>{"up", "down"}));
    EXPECT_EQ(ShownIn(Inner()).toStdString(), "|12");
    // Right before the last character still moves; only at the end does it go on.
    QTest::keyClick(Inner(), Qt::Key_Right);
    QTest::keyClick(Inner(), Qt::Key_Right);
    EXPECT_EQ(ShownIn(Inner()).toStdString(), "12|");
    EXPECT_EQ(passed, (std::vector<std::string>{"up", "down"}));
    QTest::keyClick(Inner(), Qt::Key_Right);
    EXPECT_EQ(passed, (std::vector<std::string>{"up", "down", "right"}));
    // A mask of literals only: the start is the start of the text, nothing to type lies after it.
    edit->Properties().SetEditMask({});
    edit->SetText({});
    Mask(TcxEditMaskKind::emkStandard, "--;1;_");
    passed.clear();
    QTest::keyClick(Inner(), Qt::Key_Home);
    QTest::keyClick(Inner(), Qt::Key_Left);
    EXPECT_EQ(passed, std::vector<std::string>{"left"});
    EXPECT_EQ(Inner()->text().toStdString(), "--");
}

// Ctrl+X with nothing selected cuts nothing: the text and the clipboard stay.
TEST_F(MaskEditTest, ACutWithoutASelectionChangesNothing)
{
    Mask(TcxEditMaskKind::emkRegExpr, "\\d+");
    Focus();
    QTest::keyClicks(Inner(), "123");
    QTest::keyClick(Inner(), Qt::Key_Left);
    QTest::keyClick(Inner(), Qt::Key_Left);
    ASSERT_EQ(ShownIn(Inner()).toStdString(), "1|23");
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::keyClick(Inner(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(ShownIn(Inner()).toStdString(), "1|23");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

// With nothing selected every cut and clear is no edit, as in a plain text editor: the host hears no
// editing, the editor stays unmodified, the character at the caret and the clipboard stay. (Shift+Delete
// is left out: with nothing selected a mask edit takes it as Backspace.)
TEST_F(MaskEditTest, ACutOrAClearWithoutASelectionIsNoEdit)
{
    // A standard mask shows its caret as a block over the next character: only past the end is
    // nothing selected.
    const struct {
        TcxEditMaskKind kind;
        const char* mask;
        std::vector<MaskKey> toCaret;
        const char* shown;
    } masks[] = {
        {TcxEditMaskKind::emkStandard, "", {Pressed(Qt::Key_End), Pressed(Qt::Key_Left)}, "12|3"},
        {TcxEditMaskKind::emkStandard, "000;1;_", {Pressed(Qt::Key_End)}, "123|"},
        {TcxEditMaskKind::emkRegExpr, "\\d+", {Pressed(Qt::Key_End), Pressed(Qt::Key_Left)}, "12|3"},
        {TcxEditMaskKind::emkRegExprEx, "\\d+", {Pressed(Qt::Key_End), Pressed(Qt::Key_Left)}, "12|3"},
    };
    const struct {
        const char* name;
        std::function<void(TcxMaskEdit&)> run;
    } roads[] = {
        {"Ctrl+X", [](TcxMaskEdit& e) { QTest::keyClick(e.InnerLineEdit()->LineEdit(), Qt::Key_X, Qt::ControlModifier); }},
        {"menu Cut",
         [](TcxMaskEdit& e) {
             edittest::ChooseContextMenuItem(e.InnerLineEdit()->LineEdit(), QStringLiteral("Cut"), false);
         }},
        {"menu Delete",
         [](TcxMaskEdit& e) {
             edittest::ChooseContextMenuItem(e.InnerLineEdit()->LineEdit(), QStringLiteral("Delete"), false);
         }},
        {"program's cut", [](TcxMaskEdit& e) { static_cast<TcxCustomEdit&>(e).CutToClipboard(); }},
        {"program's clear", [](TcxMaskEdit& e) { e.ClearSelectedText(); }},
    };
    for (const auto& mask : masks) {
        for (const auto& road : roads) {
            SCOPED_TRACE(testing::Message() << mask.mask << " by " << road.name);
            edit->Properties().SetEditMask({});
            Mask(mask.kind, mask.mask);
            edit->SetText(QStringLiteral("123"));
            Focus();
            for (const MaskKey& key : mask.toCaret) Play(key);
            ASSERT_EQ(ShownIn(Inner()).toStdString(), mask.shown);
            int asks = 0;
            edit->OnEditing = [&](TObject*, bool&) { ++asks; };
            QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
            road.run(*edit);
            edit->OnEditing = nullptr;
            EXPECT_EQ(asks, 0);
            EXPECT_FALSE(edit->ModifiedAfterEnter());
            EXPECT_EQ(ShownIn(Inner()).toStdString(), mask.shown);
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "kept");
            Leave();
            EXPECT_EQ(edit->Text().toStdString(), "123");
        }
    }
}

// The program's cut or clear of a focused editor's selection, and the context menu's Delete, ask
// for the editing permission; refused, the text and the clipboard stay.
TEST_F(MaskEditTest, ACutOrAClearOfAFocusedEditorsSelectionAsksForTheEditingPermission)
{
    const struct {
        const char* name;
        bool cuts;
        std::function<void(TcxMaskEdit&)> run;
    } roads[] = {
        {"program's cut", true, [](TcxMaskEdit& e) { static_cast<TcxCustomEdit&>(e).CutToClipboard(); }},
        {"program's clear", false, [](TcxMaskEdit& e) { e.ClearSelectedText(); }},
        {"menu Delete", false,
         [](TcxMaskEdit& e) { edittest::ChooseContextMenuItem(e.InnerLineEdit()->LineEdit(), QStringLiteral("Delete")); }},
    };
    for (const auto& road : roads) {
        for (const bool allow : {false, true}) {
            SCOPED_TRACE(testing::Message() << road.name << (allow ? " allowed" : " refused"));
            edit->Properties().SetEditMask({});
            Mask(TcxEditMaskKind::emkRegExpr, "\\d+");
            edit->SetText(QStringLiteral("123"));
            Focus();
            QTest::keyClick(Inner(), Qt::Key_End);
            QTest::keyClick(Inner(), Qt::Key_Left, Qt::ShiftModifier);
            QTest::keyClick(Inner(), Qt::Key_Left, Qt::ShiftModifier);
            int asks = 0;
            edit->OnEditing = [&](TObject*, bool& canEdit) {
                ++asks;
                canEdit = allow;
            };
            QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
            road.run(*edit);
            edit->OnEditing = nullptr;
            EXPECT_EQ(asks, 1);
            EXPECT_EQ(Inner()->text().toStdString(), allow ? "1" : "123");
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), allow && road.cuts ? "23" : "kept");
            Leave();
        }
    }
}

// A double click on the editor's frame leaves the caret where it was: the next keys type and delete
// there in every kind of mask.
TEST_F(MaskEditTest, ADoubleClickOnTheFrameLeavesTheKeysAtTheCaret)
{
    struct Row {
        TcxEditMaskKind kind;
        const char* mask;
        const char* typed;
        const char* backspaced;
    };
    const std::vector<Row> rows = {
        {TcxEditMaskKind::emkStandard, "000;1;_", "19[3|", "1[_|3"},
        {TcxEditMaskKind::emkRegExpr, "\\d+", "19|23", "1|23"},
        {TcxEditMaskKind::emkRegExprEx, "\\d+", "19|23", "1|23"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask);
        edit->Properties().SetEditMask({});
        edit->SetText({});
        Mask(row.kind, row.mask);
        Focus();
        if (row.kind == TcxEditMaskKind::emkStandard) QTest::keyClick(Inner(), Qt::Key_Home);
        QTest::keyClicks(Inner(), "123");
        QTest::keyClick(Inner(), Qt::Key_Left);
        QTest::keyClick(Inner(), Qt::Key_Left);
        const std::string before = ShownIn(Inner()).toStdString();
        QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_EQ(ShownIn(Inner()).toStdString(), before);
        QTest::keyClicks(Inner(), "9");
        EXPECT_EQ(ShownIn(Inner()).toStdString(), row.typed);
        QTest::keyClick(Inner(), Qt::Key_Backspace);
        EXPECT_EQ(ShownIn(Inner()).toStdString(), row.backspaced);
        Leave();
    }
}

// Ctrl+X puts the selected characters on the clipboard, as the mask shows them, and takes them out;
// Delete takes them out alike and leaves the clipboard alone.
TEST_F(MaskEditTest, ACutOrADeleteTakesTheSelectionOut)
{
    struct Row {
        TcxEditMaskKind kind;
        const char* mask;
        const char* typed;
        std::vector<MaskKey> select;
        const char* cut;
        const char* shown;
    };
    const std::vector<Row> rows = {
        {TcxEditMaskKind::emkStandard, "00-00;1;_", "1234",
         {Pressed(Qt::Key_Home), Pressed(Qt::Key_Right, Qt::ShiftModifier)}, "12", "[_|_-34"},
        {TcxEditMaskKind::emkRegExpr, "\\d+-\\d+", "12-34",
         {Pressed(Qt::Key_Left, Qt::ShiftModifier), Pressed(Qt::Key_Left, Qt::ShiftModifier)}, "34", "12-|"},
    };
    // The keys and the context menu cut and delete alike.
    const struct {
        const char* name;
        bool cuts;
        std::function<void(QLineEdit*)> run;
    } roads[] = {
        {"Ctrl+X", true, [](QLineEdit* line) { QTest::keyClick(line, Qt::Key_X, Qt::ControlModifier); }},
        {"menu Cut", true, [](QLineEdit* line) { edittest::ChooseContextMenuItem(line, QStringLiteral("Cut")); }},
        {"Delete", false, [](QLineEdit* line) { QTest::keyClick(line, Qt::Key_Delete); }},
        {"menu Delete", false, [](QLineEdit* line) { edittest::ChooseContextMenuItem(line, QStringLiteral("Delete")); }},
    };
    for (const auto& road : roads) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.mask << " by " << road.name);
            edit->Properties().SetEditMask({});
            edit->SetText({});
            Mask(row.kind, row.mask);
            Focus();
            if (row.kind == TcxEditMaskKind::emkStandard) QTest::keyClick(Inner(), Qt::Key_Home);
            QTest::keyClicks(Inner(), QString::fromUtf8(row.typed));
            for (const MaskKey& key : row.select) Play(key);
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            road.run(Inner());
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), road.cuts ? row.cut : "before");
            EXPECT_EQ(ShownIn(Inner()).toStdString(), row.shown);
            Leave();
        }
    }
}

// A '#' position takes a digit or a sign.
TEST_F(MaskEditTest, ASignPositionTakesPlusAndMinus)
{
    for (const char* typed : {"+12", "-34", "567"}) {
        edit->Properties().SetEditMask({});
        edit->SetText({});
        Mask(TcxEditMaskKind::emkStandard, "#00;0;_");
        Focus();
        QTest::keyClick(Inner(), Qt::Key_Home);
        QTest::keyClicks(Inner(), typed);
        EXPECT_EQ(edit->CurrentValueText().toStdString(), typed);
        Leave();
        EXPECT_EQ(edit->EditValue().ToString().toStdString(), typed);
    }
}

// The case a standard mask forces is how the program's value is shown, focused or not; the value
// stays as the program gave it.
TEST_F(MaskEditTest, TheProgramsValueIsShownInTheMasksLetterCase)
{
    Mask(TcxEditMaskKind::emkStandard, ">LL<LL;0;_");
    edit->SetText(QStringLiteral("abCD"));
    EXPECT_EQ(Inner()->text(), "ABcd");
    Focus();
    EXPECT_EQ(Inner()->text(), "ABcd");
    Leave();
    EXPECT_EQ(Inner()->text(), "ABcd");
    EXPECT_EQ(edit->EditValue().ToString(), "abCD");
}

// An editor away from the focus shows the program's value as the expression takes it, forced
// literals and all, the same as when it is entered.
TEST_F(MaskEditTest, AnUnfocusedEditorShowsTheValueAsTheExpressionTakesIt)
{
    struct Row {
        TcxEditMaskKind kind;
        const char* mask;
        const char* value;
        const char* shown;
    };
    const Row rows[] = {
        {TcxEditMaskKind::emkRegExprEx, "'+'\\d\\d'-'\\d\\d", "+12", "+12-"},
        {TcxEditMaskKind::emkRegExprEx, "\\d\\d'-'\\d\\d", "12-3", "12-3"},
        {TcxEditMaskKind::emkRegExpr, "\\d\\d-\\d\\d", "12-34", "12-34"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mask);
        Mask(r.kind, r.mask);
        edit->SetEditValue(Variant(QString::fromLatin1(r.value)));
        EXPECT_EQ(Inner()->text().toStdString(), r.shown);
        Focus();
        EXPECT_EQ(Inner()->text().toStdString(), r.shown) << "focused";
        Leave();
    }
}

// Tabbing into an editor selects its whole text, also when the focus brings the template out.
TEST_F(MaskEditTest, TabbingInSelectsTheWholeTemplate)
{
    TabInto(TcxEditMaskKind::emkStandard, "00-00;0;_", "12");
    EXPECT_EQ(Inner()->text(), "12-__");
    EXPECT_EQ(Inner()->selectedText(), "12-__");
}

// A focused editor keeps showing its template while the program turns AlwaysShowBlanksAndLiterals
// on and off: the setting is for the editor away from the focus.
TEST_F(MaskEditTest, TheTemplateStaysWhileFocusedWhateverAlwaysShowBlanksAndLiteralsSays)
{
    Mask(TcxEditMaskKind::emkStandard, "00-00;0;_");
    Focus();
    ASSERT_EQ(Inner()->text(), "__-__");
    for (const bool always : {true, false}) {
        edit->Properties().SetAlwaysShowBlanksAndLiterals(always);
        EXPECT_EQ(Inner()->text(), "__-__") << always;
    }
}

// Turned over while the user types, AlwaysShowBlanksAndLiterals leaves the text, the caret and the
// selection of every mask kind as they were: the next key goes in where the user left off.
TEST_F(MaskEditTest, AlwaysShowBlanksAndLiteralsTurnedOverWhileTypingLeavesTheCaret)
{
    const struct {
        TcxEditMaskKind kind;
        const char* mask;
        const char* value;
        const char* shown;  // "5" typed three places back from the end
        const char* typed;  // and then "7"
    } rows[] = {
        {TcxEditMaskKind::emkStandard, "00-00;0;_", "12-34", "15-[3|4", "15-7[4|"},
        {TcxEditMaskKind::emkRegExpr, "\\d+-\\d+", "12-34", "125|-34", "1257|-34"},
        {TcxEditMaskKind::emkRegExprEx, "'+'\\d+'-'\\d+", "+12-34", "+125|-34", "+1257|-34"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mask);
        edit->Properties().SetEditMask({});
        Mask(row.kind, row.mask);
        edit->SetText(QString::fromUtf8(row.value));
        Focus();
        QTest::keyClick(Inner(), Qt::Key_End);
        QTest::keyClick(Inner(), Qt::Key_Left);
        QTest::keyClick(Inner(), Qt::Key_Left);
        QTest::keyClick(Inner(), Qt::Key_Left);
        QTest::keyClicks(Inner(), "5");
        EXPECT_EQ(ShownIn(Inner()).toStdString(), row.shown);
        for (const bool always : {true, false}) {
            edit->Properties().SetAlwaysShowBlanksAndLiterals(always);
            EXPECT_EQ(ShownIn(Inner()).toStdString(), row.shown) << always;
        }
        QTest::keyClicks(Inner(), "7");
        EXPECT_EQ(ShownIn(Inner()).toStdString(), row.typed);
        Leave();
    }
}

// A host posting a cell may turn AlwaysShowBlanksAndLiterals over as the value goes in: the cell
// the focus left shows the value in the form the setting asks for now.
TEST_F(MaskEditTest, ACellWhoseSettingTheHostTurnsOverAsItPostsShowsTheValueInTheNewForm)
{
    for (const bool always : {true, false}) {
        SCOPED_TRACE(always ? "turned on" : "turned off");
        auto* host = new TCustomControl(form.get());
        host->SetBounds(0, 40, 200, 40);
        auto* cell = CreateHeld<TcxMaskEdit>(host, true);
        cell->SetBounds(10, 5, 100, 19);
        cell->Properties().SetAlwaysShowBlanksAndLiterals(!always);
        cell->Properties().SetMaskKind(TcxEditMaskKind::emkStandard);
        cell->Properties().SetEditMask(QStringLiteral("00-00;0;_"));
        cell->SetEditValue(Variant(QStringLiteral("1234")));
        TcxCustomEditData* data = nullptr;
        cell->ActivateInplace(data);
        const std::unique_ptr<TcxCustomEditData> held(data);
        QLineEdit* line = cell->InnerLineEdit()->LineEdit();
        line->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([line] { return line->hasFocus(); }));
        QTest::keyClick(line, Qt::Key_Home);
        QTest::keyClicks(line, "5");
        Leave();
        ASSERT_EQ(line->text().toStdString(), always ? "5234" : "52-34");
        cell->OnPostEditValue = [cell, always](TObject*) { cell->Properties().SetAlwaysShowBlanksAndLiterals(always); };
        cell->PostEditValue(false);
        cell->OnPostEditValue = nullptr;
        EXPECT_EQ(line->text().toStdString(), always ? "52-34" : "5234");
        EXPECT_EQ(cell->EditValue().ToString().toStdString(), "5234");
        delete host;
    }
}

// Entered, a mask that keeps no literals in its value puts the value's characters in the places to
// type, around the literals; one that keeps them takes the value as it stands.
TEST_F(MaskEditTest, EnteringShowsTheValueInTheTemplate)
{
    struct Row {
        const char* mask;
        const char* value;
        const char* shown;
    };
    for (const Row& r : {Row{"00-00;0;_", "1234", "12-34"}, Row{"00-00;1;_", "12-34", "12-34"},
                         Row{"00-00;0;_", "123", "12-3_"}}) {
        SCOPED_TRACE(r.mask);
        TabInto(TcxEditMaskKind::emkStandard, r.mask, r.value);
        EXPECT_EQ(Inner()->text().toStdString(), r.shown);
    }
}

// A whole value pasted from the clipboard overwrites the template from the caret, and the
// clipboard's paste and the program's paste give the same result.
TEST_F(MaskEditTest, PasteOfAWholeValue)
{
    struct Row {
        TcxEditMaskKind kind;
        const char* mask;
        const char* clip;
        const char* shown;
    };
    const std::vector<Row> rows = {
        {TcxEditMaskKind::emkStandard, "(000) 000;1;_", "(123) 456", "(123) 45[6|"},
        {TcxEditMaskKind::emkStandard, "(000) 000;1;_", "123", "(123) [_|__"},
        // The literal in the pasted text stands in the literal's place, though the places around it take any
        // character, whether the value keeps the literals or not.
        {TcxEditMaskKind::emkStandard, "cc-cc;1;_", "ab-cd", "ab-c[d|"},
        {TcxEditMaskKind::emkStandard, "cc-cc;0;_", "ab-cd", "ab-c[d|"},
        {TcxEditMaskKind::emkRegExpr, "\\d+-\\d+", "12-34", "12-34|"},
        {TcxEditMaskKind::emkRegExprEx, "'+'\\d\\d'-'\\d\\d", "+12-34", "+12-34|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask + std::string(" ") + row.clip);
        for (bool fromClipboard : {true, false}) {
            edit->Properties().SetEditMask({});
            edit->SetText({});
            Mask(row.kind, row.mask);
            Focus();
            QTest::keyClick(Inner(), Qt::Key_Home);
            if (fromClipboard) {
                QGuiApplication::clipboard()->setText(QString::fromUtf8(row.clip));
                QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
            } else {
                edit->PasteText(QString::fromUtf8(row.clip));
            }
            EXPECT_EQ(ShownIn(Inner()).toStdString(), row.shown) << (fromClipboard ? "clipboard" : "program");
            Leave();
        }
    }
}

// A whole value an input method commits into an editor that shows only the forced prefix replaces
// that prefix, wherever the caret stood in it, and the caret stands at the end of the value, after a
// literal the mask adds.
TEST_F(MaskEditTest, AWholeValueComposedOverTheForcedPrefix)
{
    struct Row {
        const char* mask;
        Qt::Key place;
        const char* committed;
        const char* shown;
    };
    const std::vector<Row> rows = {
        {"'+'\\d\\d'-'\\d\\d", Qt::Key_End, "+12", "+12-|"},
        {"'+'\\d\\d'-'\\d\\d", Qt::Key_Home, "+12", "+12-|"},
        {"'+'\\d\\d'-'\\d\\d", Qt::Key_End, "+12-34", "+12-34|"},
        {"'ID-'\\d\\d'/'\\d", Qt::Key_Home, "ID-12", "ID-12/|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask + std::string(" ") + row.committed + (row.place == Qt::Key_Home ? " at Home" : ""));
        edit->Properties().SetEditMask({});
        edit->SetText({});
        Mask(TcxEditMaskKind::emkRegExprEx, row.mask);
        Focus();
        QTest::keyClick(Inner(), row.place);
        Compose(row.committed);
        EXPECT_EQ(ShownIn(Inner()).toStdString(), row.shown);
        Leave();
    }
}

// After text an input method committed or a drop brought, the next key goes on at the caret: the
// mask knows the text they left.
TEST_F(MaskEditTest, AKeyAfterACommitOrADropGoesOnAtTheCaret)
{
    struct Row {
        TcxEditMaskKind kind;
        const char* mask;
        const char* value;
        const char* committed;
        const char* typed;
        const char* shown;
    };
    const std::vector<Row> rows = {
        {TcxEditMaskKind::emkRegExprEx, "'+'\\d\\d'-'\\d\\d", "", "+12", "3", "+12-3|"},
        {TcxEditMaskKind::emkRegExprEx, "'#'\\d+('-'\\d+)*", "#77", "-45", "6", "#77-456|"},
        {TcxEditMaskKind::emkRegExpr, "\\d+-\\d+", "12-34", "56", "7", "12-34567|"},
    };
    for (const bool dropped : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.mask + std::string(" ") + row.committed + (dropped ? " dropped" : " committed"));
            edit->Properties().SetEditMask({});
            Mask(row.kind, row.mask);
            edit->SetText(QString::fromUtf8(row.value));
            Focus();
            QTest::keyClick(Inner(), Qt::Key_End);
            if (dropped)
                DropAtTheEnd(row.committed);
            else
                Compose(row.committed);
            QTest::keyClicks(Inner(), QString::fromUtf8(row.typed));
            EXPECT_EQ(ShownIn(Inner()).toStdString(), row.shown);
            Leave();
        }
    }
}

// A composition the user gives up (its text taken back before any of it is committed) leaves the
// expression where the text shown has it: the keys after it go on from there, and nothing beeps.
TEST_F(MaskEditTest, KeysAfterAGivenUpCompositionGoOnFromTheTextShown)
{
    struct Row {
        TcxEditMaskKind kind;
        const char* mask;
        const char* value;
        Qt::Key place;
        const char* composed;
        const char* typed;
        const char* shown;
    };
    const std::vector<Row> rows = {
        {TcxEditMaskKind::emkRegExpr, "\\d\\d-\\d\\d", "12-", Qt::Key_End, "34", "5", "12-5|"},
        {TcxEditMaskKind::emkRegExpr, "\\d\\d\\d", "12", Qt::Key_Home, "3", "4", "4|12"},
        {TcxEditMaskKind::emkRegExprEx, "\\d\\d'-'\\d\\d", "1", Qt::Key_End, "2", "234", "12-34|"},
    };
    edit->Properties().SetBeepOnError(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask + std::string(" ") + row.value + ", " + row.composed + " given up, then " + row.typed);
        edit->Properties().SetEditMask({});
        Mask(row.kind, row.mask);
        edit->SetText(QString::fromUtf8(row.value));
        Focus();
        QTest::keyClick(Inner(), row.place);
        g_editBeeps = 0;
        QInputMethodEvent composing(QString::fromUtf8(row.composed), {});
        QApplication::sendEvent(Inner(), &composing);
        QInputMethodEvent givenUp;
        QApplication::sendEvent(Inner(), &givenUp);
        QTest::keyClicks(Inner(), QString::fromUtf8(row.typed));
        EXPECT_EQ(ShownIn(Inner()).toStdString(), row.shown);
        EXPECT_EQ(g_editBeeps, 0);
        Leave();
    }
}

// An input method's text goes into a template as its characters typed one by one would: each
// overwrites the place under the caret, a refused one is dropped, and nothing after it shifts,
// whether the input method commits at once or composes first.
TEST_F(MaskEditTest, AnInputMethodsTextOverwritesATemplateAsTypedCharactersDo)
{
    struct Row {
        const char* mask;
        const char* value;
        std::vector<MaskKey> before;
        const char* put;
        const char* shown;
    };
    const std::vector<MaskKey> blankFirst = {Pressed(Qt::Key_Home), Pressed(Qt::Key_Delete)};
    const std::vector<MaskKey> selectAll = {Pressed(Qt::Key_Home), Pressed(Qt::Key_End, Qt::ShiftModifier)};
    const std::vector<Row> rows = {
        {"9999;1;_", "1234", blankFirst, "5", "5[2|34"},
        {"9999;1;_", "1234", blankFirst, "567", "567[4|"},
        {"99-99;1;_", "12-34", blankFirst, "5", "5[2|-34"},
        {"99-99;1;_", "12-34", blankFirst, "56", "56-[3|4"},
        {"99-99;1;_", "12-34", blankFirst, "5a6", "56-[3|4"},
        {"99-99;1;_", "12-34", {Pressed(Qt::Key_Home)}, "1", "1[2|-34"},
        {"99-99;1;_", "12-34", selectAll, "5", "5[_|-__"},
    };
    enum class Road { Typed, Committed, Composed };
    for (const Row& row : rows) {
        for (const Road road : {Road::Typed, Road::Committed, Road::Composed}) {
            SCOPED_TRACE(std::string(row.mask) + " " + row.put +
                         (road == Road::Typed ? " typed" : road == Road::Committed ? " committed" : " composed"));
            edit->Properties().SetEditMask({});
            edit->SetText({});
            Mask(TcxEditMaskKind::emkStandard, row.mask);
            edit->SetText(QString::fromUtf8(row.value));
            Focus();
            for (const MaskKey& key : row.before) Play(key);
            if (road == Road::Typed) {
                QTest::keyClicks(Inner(), QString::fromUtf8(row.put));
            } else if (road == Road::Composed) {
                Compose(row.put);
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString::fromUtf8(row.put));
                QApplication::sendEvent(Inner(), &commit);
            }
            EXPECT_EQ(ShownIn(Inner()).toStdString(), row.shown);
            Leave();
        }
    }
}

// Into a filled template a paste overwrites as many places as it brings: what follows stays where
// it was.
// The program pasting into a focused masked editor asks for the editing permission as the user's
// paste does: refused, the text stays as it was. Without the focus it writes without asking.
TEST_F(MaskEditTest, AProgramsPasteIntoAFocusedEditorAsksForTheEditingPermission)
{
    for (const bool allow : {false, true}) {
        SCOPED_TRACE(allow);
        edit->Properties().SetEditMask({});
        edit->SetText({});
        Mask(TcxEditMaskKind::emkStandard, "000;1;_");
        int asks = 0;
        edit->OnEditing = [&](TObject*, bool& canEdit) {
            ++asks;
            canEdit = allow;
        };
        Focus();
        QTest::keyClick(Inner(), Qt::Key_Home);
        edit->PasteText(QStringLiteral("123"));
        EXPECT_EQ(asks, 1);
        EXPECT_EQ(Inner()->text().toStdString(), allow ? "123" : "___");
        edit->OnEditing = nullptr;
        Leave();
    }
    // Into an editor without the focus the program writes without asking.
    edit->Properties().SetEditMask({});
    edit->SetText({});
    Mask(TcxEditMaskKind::emkStandard, "000;1;_");
    Leave();
    int asks = 0;
    edit->OnEditing = [&](TObject*, bool& canEdit) {
        ++asks;
        canEdit = false;
    };
    edit->PasteText(QStringLiteral("123"));
    EXPECT_EQ(asks, 0);
    EXPECT_EQ(Inner()->text().toStdString(), "123");
    edit->OnEditing = nullptr;
}

TEST_F(MaskEditTest, APasteIntoAFilledTemplateOverwritesWhatItBrings)
{
    Mask(TcxEditMaskKind::emkStandard, "00-00;1;_");
    edit->SetText("12-34");
    Focus();
    QTest::keyClick(Inner(), Qt::Key_Home);
    QGuiApplication::clipboard()->setText("9");
    QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Inner()->text(), "92-34");
    // The caret goes on to the position after what was pasted, ready for the next key.
    EXPECT_EQ(ShownIn(Inner()).toStdString(), "9[2|-34");
    QTest::keyClick(Inner(), Qt::Key_End);
    QTest::keyClick(Inner(), Qt::Key_Left);
    QTest::keyClick(Inner(), Qt::Key_Left);
    QGuiApplication::clipboard()->setText("56");
    QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Inner()->text(), "92-56");
    EXPECT_EQ(ShownIn(Inner()).toStdString(), "92-5[6|");
}

// A paste at the caret block inside filled text overwrites as many places as it brings and leaves
// what follows where it stood, whichever way the paste is asked for; what the mask has no room for
// is dropped.
TEST_F(MaskEditTest, APasteAtTheCaretInFilledTextOverwritesWhatItBrings)
{
    struct Row {
        const char* mask;
        const char* value;
        int rights;  // Right presses after Home
        const char* clip;
        const char* shown;
    };
    const std::vector<Row> rows = {
        {"99:99;1;_", "34:56", 0, "12", "12:[5|6"},
        {"99:99;1;_", "34:56", 2, "789", "34:7[8|"},
        {"00.00.0000;1;_", "01.02.2020", 0, "31", "31.[0|2.2020"},
        {"00.00.0000;1;_", "01.02.2020", 4, "19", "01.02.19[2|0"},
        // Optional places are overwritten as the required ones are.
        {"999-99;1;_", "123-45", 0, "98", "98[3|-45"},
        // Literals the value does not keep still hold their places.
        {"00-00;0;_", "1234", 0, "98", "98-[3|4"},
    };
    using Paste = std::function<void(TcxMaskEdit*, QLineEdit*, const QString&)>;
    const std::vector<std::pair<const char*, Paste>> roads = {
        {"Ctrl+V",
         [](TcxMaskEdit*, QLineEdit* line, const QString&) { QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier); }},
        {"menu Paste",
         [](TcxMaskEdit*, QLineEdit* line, const QString&) { edittest::ChooseContextMenuItem(line, QStringLiteral("Paste")); }},
        {"the program", [](TcxMaskEdit* e, QLineEdit*, const QString& clip) { e->PasteText(clip); }},
    };
    for (const Row& row : rows) {
        for (const auto& [road, paste] : roads) {
            SCOPED_TRACE(row.mask + std::string(" ") + row.clip + " by " + road);
            edit->Properties().SetEditMask({});
            Mask(TcxEditMaskKind::emkStandard, row.mask);
            edit->SetText(QString::fromUtf8(row.value));
            Focus();
            QTest::keyClick(Inner(), Qt::Key_Home);
            for (int i = 0; i < row.rights; ++i) QTest::keyClick(Inner(), Qt::Key_Right);
            const QString clip = QString::fromUtf8(row.clip);
            QGuiApplication::clipboard()->setText(clip);
            paste(edit, Inner(), clip);
            EXPECT_EQ(ShownIn(Inner()).toStdString(), row.shown);
            Leave();
        }
    }
}

// What the editor stores: the value text of the mask, literals only when the mask saves them;
// unfocused, a standard editor shows the bare value unless told to show the template.
TEST_F(MaskEditTest, TheValueAndWhatTheEditorShows)
{
    Mask(TcxEditMaskKind::emkStandard, "00-00;0;_");
    Focus();
    QTest::keyClick(Inner(), Qt::Key_Home);
    QTest::keyClicks(Inner(), "1234");
    EXPECT_EQ(edit->CurrentValueText(), "1234");
    Leave();
    EXPECT_EQ(edit->EditValue().ToString(), "1234");
    EXPECT_EQ(Inner()->text(), "1234");
    edit->SetText({});
    EXPECT_EQ(Inner()->text(), "");
    edit->Properties().SetAlwaysShowBlanksAndLiterals(true);
    EXPECT_EQ(Inner()->text(), "__-__");
    edit->SetText(QStringLiteral("56"));
    EXPECT_EQ(Inner()->text(), "56-__");
    Focus();
    EXPECT_EQ(Inner()->text(), "56-__");
}

// A mask changed under the focused editor shows the value under the new mask while the user has
// not edited it, and keeps what the user typed once they have.
TEST_F(MaskEditTest, AMaskChangedWhileEditingKeepsWhatWasTyped)
{
    Mask(TcxEditMaskKind::emkStandard, "00-00;0;_");
    edit->SetText(QStringLiteral("1234"));
    Focus();
    ASSERT_EQ(Inner()->text(), "12-34");
    edit->Properties().SetEditMask(QStringLiteral("00.00;0;_"));
    EXPECT_EQ(Inner()->text(), "12.34");
    QTest::keyClick(Inner(), Qt::Key_Home);
    QTest::keyClicks(Inner(), "56");
    ASSERT_EQ(Inner()->text(), "56.34");
    edit->Properties().SetEditMask(QStringLiteral("00=00;0;_"));
    EXPECT_EQ(Inner()->text(), "56=34");
    EXPECT_EQ(edit->EditValue().ToString(), "1234");
}

// A template the program gives a focused editor the user has typed into (a plain one, or one under
// an expression) shows the one-character block at the caret at once, as a template's caret always
// is: the text stays what was typed and the next key overwrites the place under the block.
TEST_F(MaskEditTest, ATemplateGivenWhileTypingShowsTheCaretBlockAtOnce)
{
    using P = TcxMaskEditProperties;
    const struct {
        const char* name;
        TcxEditMaskKind kind;
        const char* mask;
        const char* templateMask;
        const char* value;  // after "7" is typed and the focus leaves
    } cases[] = {
        {"a plain editor, literals saved", TcxEditMaskKind::emkStandard, "", "00-00;1;_", "17-34"},
        {"a plain editor, no literals saved", TcxEditMaskKind::emkStandard, "", "00-00;0;_", "1734"},
        {"an expression", TcxEditMaskKind::emkRegExpr, "\\d\\d-\\d\\d", "00-00;1;_", "17-34"},
        {"an expression with forced literals", TcxEditMaskKind::emkRegExprEx, "\\d\\d'-'\\d\\d", "00-00;1;_", "17-34"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        P& p = edit->Properties();
        p.SetEditMask({});
        edit->SetText({});
        Mask(c.kind, c.mask);
        Focus();
        QTest::keyClicks(Inner(), "12-34");
        QTest::keyClick(Inner(), Qt::Key_Home);
        QTest::keyClick(Inner(), Qt::Key_Right);
        ASSERT_EQ(ShownIn(Inner()).toStdString(), "1|2-34");
        Mask(TcxEditMaskKind::emkStandard, c.templateMask);
        EXPECT_EQ(ShownIn(Inner()).toStdString(), "1[2|-34");
        EXPECT_EQ(edit->SelLength(), 1);
        QTest::keyClicks(Inner(), "7");
        EXPECT_EQ(ShownIn(Inner()).toStdString(), "17-[3|4");
        Leave();
        EXPECT_EQ(edit->EditValue().ToString().toStdString(), c.value);
    }
}

// A setting the program changes while the user types into a template that saves no literals keeps
// the typed text in its places: the literals shown (a space among them, or one a place to type
// would take) stay literals and nothing shifts onto them.
TEST_F(MaskEditTest, ASettingChangedWhileTypingKeepsTheTypedTextInItsPlaces)
{
    using P = TcxMaskEditProperties;
    const struct {
        const char* mask;
        const char* sameShape;  // another mask with the literals in the same places
        const char* value;
    } masks[] = {
        {"(999) 000-0000;0;_", "(000) 000-0000;0;_", "1234567890"},
        {"cc-cc;0;_", "CC-cc;0;_", "abcd"},
    };
    const struct {
        const char* name;
        std::function<void(P&)> before;
        std::function<void(P&, const char*)> change;
    } changes[] = {
        {"AlwaysShowBlanksAndLiterals on", {}, [](P& p, const char*) { p.SetAlwaysShowBlanksAndLiterals(true); }},
        {"AlwaysShowBlanksAndLiterals off", [](P& p) { p.SetAlwaysShowBlanksAndLiterals(true); },
         [](P& p, const char*) { p.SetAlwaysShowBlanksAndLiterals(false); }},
        {"letter case back to normal", [](P& p) { p.SetCharCase(TEditCharCase::ecUpperCase); },
         [](P& p, const char*) { p.SetCharCase(TEditCharCase::ecNormal); }},
        {"a mask of the same shape", {}, [](P& p, const char* mask) { p.SetEditMask(QString::fromUtf8(mask)); }},
    };
    for (const auto& m : masks)
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(m.mask) + " / " + c.name);
            P& p = edit->Properties();
            p.SetEditMask({});
            p.SetAlwaysShowBlanksAndLiterals(false);
            p.SetCharCase(TEditCharCase::ecNormal);
            if (c.before) c.before(p);
            Mask(TcxEditMaskKind::emkStandard, m.mask);
            edit->SetText(QString::fromUtf8(m.value));
            Focus();
            QTest::keyClick(Inner(), Qt::Key_Home);
            QTest::keyClicks(Inner(), "5");
            const std::string typed = Inner()->text().toStdString();
            ASSERT_NE(typed.find('5'), std::string::npos);
            c.change(p, m.sameShape);
            EXPECT_EQ(Inner()->text().toStdString(), typed);
            Leave();
            QString value = QString::fromStdString(typed);
            value.remove(QRegularExpression(QStringLiteral("[() -]")));
            EXPECT_EQ(edit->EditValue().ToString().toStdString(), value.toStdString());
        }
}

// A regular expression's setting changed by the program while the user types (right after a key
// it refused, so no caret move rebuilds it) judges the next keys with the text shown, read once.
TEST_F(MaskEditTest, AnExpressionSettingChangedWhileTypingJudgesTheNextKeysWithTheTextShown)
{
    using P = TcxMaskEditProperties;
    const struct {
        const char* name;
        std::function<void(P&)> change;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"a longer expression", [](P& p) { p.SetEditMask(QStringLiteral("\\d\\d\\d\\d")); }, "89", "1289|"},
        {"letter case back to normal", [](P& p) { p.SetCharCase(TEditCharCase::ecNormal); }, "8", "128|"},
        {"forced literals", [](P& p) { p.SetMaskKind(TcxEditMaskKind::emkRegExprEx); }, "8", "128|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        P& p = edit->Properties();
        p.SetEditMask({});
        edit->SetText({});
        p.SetCharCase(TEditCharCase::ecUpperCase);
        Mask(TcxEditMaskKind::emkRegExpr, "\\d\\d\\d");
        Focus();
        QTest::keyClicks(Inner(), "12x");
        ASSERT_EQ(ShownIn(Inner()).toStdString(), "12|");
        c.change(p);
        QTest::keyClicks(Inner(), c.typed);
        EXPECT_EQ(ShownIn(Inner()).toStdString(), c.shown);
        Leave();
    }
}

// The program changing a mask setting while the editor's window is in the background keeps what
// the user typed before it went there: coming back and leaving stores it.
TEST_F(MaskEditTest, ASettingChangedWhileTheWindowIsInTheBackgroundKeepsWhatWasTyped)
{
    using P = TcxMaskEditProperties;
    const struct {
        const char* name;
        std::function<void(P&)> before, change;
        const char* shown;  // after the change
    } cases[] = {
        {"AlwaysShowBlanksAndLiterals on", {}, [](P& p) { p.SetAlwaysShowBlanksAndLiterals(true); }, "52-34"},
        {"AlwaysShowBlanksAndLiterals off", [](P& p) { p.SetAlwaysShowBlanksAndLiterals(true); },
         [](P& p) { p.SetAlwaysShowBlanksAndLiterals(false); }, "52-34"},
        {"another literal", {}, [](P& p) { p.SetEditMask(QStringLiteral("00.00;0;_")); }, "52.34"},
        {"letter case back to normal", [](P& p) { p.SetCharCase(TEditCharCase::ecUpperCase); },
         [](P& p) { p.SetCharCase(TEditCharCase::ecNormal); }, "52-34"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        P& p = edit->Properties();
        p.SetEditMask({});
        p.SetAlwaysShowBlanksAndLiterals(false);
        p.SetCharCase(TEditCharCase::ecNormal);
        if (c.before) c.before(p);
        Mask(TcxEditMaskKind::emkStandard, "00-00;0;_");
        edit->SetText(QStringLiteral("1234"));
        Focus();
        QTest::keyClick(Inner(), Qt::Key_Home);
        QTest::keyClicks(Inner(), "5");
        {
            TForm another;
            ASSERT_TRUE(ActivateAnotherForm(another));
            c.change(p);
            EXPECT_EQ(Inner()->text().toStdString(), c.shown);
        }
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        EXPECT_EQ(Inner()->text().toStdString(), c.shown);
        Leave();
        EXPECT_FALSE(Inner()->hasFocus());
        EXPECT_EQ(edit->EditValue().ToString().toStdString(), "5234");
    }
}

// The same stored editor with its text before its properties: a form keeps its properties in
// any order its writer chose.
QByteArray WithTextFirst(const QByteArray& stored)
{
    const qsizetype text = stored.lastIndexOf(QByteArray("\x04Text", 5));
    const QByteArray entry = stored.mid(text, stored.size() - 2 - text);  // up to the two end markers
    QByteArray moved = stored.left(text) + stored.right(2);
    const int classLength = stored.at(4);
    const int header = 4 + 1 + classLength + 1 + stored.at(5 + classLength);  // signature, class, name
    return moved.insert(header, entry);
}

// An editor read from a stored form takes its stored text through the mask once the whole form is
// read, whichever it read first: a mask that saves no literals gives the bare value, though the
// text kept them. Without AlwaysShowBlanksAndLiterals the text shown unfocused is the value.
TEST_F(MaskEditTest, AnEditorReadFromAStoredFormShowsItsValueThroughTheMask)
{
    struct Case {
        const char* mask;
        const char* value;
        const char* stored;
        bool always = true;
    };
    for (const Case& c : {Case{"00-00;0;_", "1234", "12-34"}, Case{"(000) 000;0;_", "123456", "(123) 456"},
                          Case{"00-00;0;_", "1234", "1234", false}, Case{"00-00;1;_", "12-34", "12-34", false}}) {
        for (const bool textFirst : {false, true}) {
            TcxMaskEdit* written = CreateHeld<TcxMaskEdit>(form.get());
            written->Properties().SetEditMask(QString::fromUtf8(c.mask));
            written->Properties().SetAlwaysShowBlanksAndLiterals(c.always);
            written->SetText(QString::fromUtf8(c.value));
            ASSERT_EQ(written->Text(), c.stored);
            platform::TMemoryStream stream;
            platform::TWriter(stream).WriteComponent(*written);
            const QByteArray stored = textFirst ? WithTextFirst(stream.Data()) : stream.Data();
            ASSERT_EQ(stored.size(), stream.Data().size());
            platform::TMemoryStream form;
            form.WriteBuffer(stored.constData(), stored.size());

            TcxMaskEdit* read = CreateHeld<TcxMaskEdit>(this->form.get());
            read->SetBounds(10, 40, 150, 21);
            read->Show();
            form.SetPosition(0);
            platform::TReader(form).ReadComponent(*read);
            const std::string label = std::string(c.mask) + (textFirst ? " text first" : "") + (c.always ? "" : " unfocused");
            EXPECT_EQ(read->Properties().EditMask(), c.mask) << label;
            EXPECT_EQ(read->EditValue().ToString(), c.value) << label;
            EXPECT_EQ(read->InnerLineEdit()->LineEdit()->text(), c.stored) << label;
            EXPECT_FALSE(read->ModifiedAfterEnter()) << label;
            delete written;
            delete read;
        }
    }
}

// Data with a display format of its own: unfocused the data's format shows the value, focused the
// mask edits it.
class FormattedData : public TcxCustomEditDefaultValuesProvider {
public:
    QString DefaultDisplayFormat() const override { return QStringLiteral("0"); }
};

TEST(MaskEditProperties, TheDatasDisplayFormatShowsTheValueOnlyUnfocused)
{
    EditUnits units;
    FormattedData data;
    TcxMaskEditProperties properties(nullptr);
    properties.SetEditMask(QStringLiteral("00-00;0;_"));
    properties.AttachDefaultValuesProvider(&data);
    Variant focused, unfocused;
    properties.EditValueToDisplayValue(Variant(QStringLiteral("1234")), focused, true);
    properties.EditValueToDisplayValue(Variant(QStringLiteral("1234")), unfocused, false);
    EXPECT_EQ(focused.ToString(), "12-34");
    EXPECT_EQ(unfocused.ToString(), "1234");
    properties.AttachDefaultValuesProvider(nullptr);
}

// A host checks a value against the mask without an editor; an error found before stays the one
// reported, with its own text.
TEST(MaskEditProperties, AValueIsCheckedAgainstTheMaskWithoutAnEditor)
{
    EditUnits units;
    TcxMaskEditProperties properties(nullptr);
    properties.SetEditMask(QStringLiteral("00-00;1;_"));
    for (const auto& [text, invalid] : {std::pair{"12-34", false}, std::pair{"12-3_", true}}) {
        SCOPED_TRACE(text);
        Variant value(QString::fromLatin1(text));
        QString errorText;
        bool error = false;
        properties.ValidateDisplayValue(value, errorText, nullptr, error);
        EXPECT_EQ(error, invalid);
    }
    Variant value(QStringLiteral("12-3_"));
    QString errorText = QStringLiteral("earlier");
    bool error = true;
    properties.ValidateDisplayValue(value, errorText, nullptr, error);
    EXPECT_TRUE(error);
    EXPECT_EQ(errorText, "earlier");
    // A mask changed since, in its text or in its kind alone, is the one checked, also in a batch
    // of changes not yet announced.
    properties.LockChanges();
    const auto refuses = [&properties](const char* text) {
        Variant shown(QString::fromLatin1(text));
        QString message;
        bool refused = false;
        properties.ValidateDisplayValue(shown, message, nullptr, refused);
        return refused;
    };
    properties.SetEditMask(QStringLiteral("000"));
    EXPECT_FALSE(refuses("123"));
    properties.SetMaskKind(TcxEditMaskKind::emkRegExpr);
    properties.SetEditMask(QStringLiteral("000"));
    EXPECT_TRUE(refuses("123"));
    EXPECT_FALSE(refuses("000"));
    properties.UnlockChanges();
}

// Settings of another kind of editor carry only what the two kinds share: a mask keeps its own
// mask, and text settings keep theirs when they come from an editor without text.
class NoTextProperties : public TcxCustomEditProperties {
public:
    NoTextProperties() : TcxCustomEditProperties(nullptr) {}
};

TEST(MaskEditProperties, SettingsOfAnotherKindCarryOnlyWhatTheyShare)
{
    EditUnits units;
    TcxMaskEditProperties mask(nullptr);
    mask.SetEditMask(QStringLiteral("00-00;1;_"));
    TcxTextEditProperties text(nullptr);
    text.SetCharCase(TEditCharCase::ecUpperCase);
    text.SetReadOnly(true);
    mask.Assign(&text);
    EXPECT_EQ(mask.EditMask(), "00-00;1;_");
    EXPECT_EQ(mask.CharCase(), TEditCharCase::ecUpperCase);
    EXPECT_TRUE(mask.ReadOnly());
    NoTextProperties plain;
    plain.SetReadOnly(false);
    mask.Assign(&plain);
    EXPECT_FALSE(mask.ReadOnly());
    EXPECT_EQ(mask.CharCase(), TEditCharCase::ecUpperCase);
    EXPECT_EQ(mask.EditMask(), "00-00;1;_");
}

// A value kept without the literals is shown through the mask with its characters in the places
// the user can type, also one that is the literal's character (a host's cell shows it so).
TEST(MaskEditProperties, AValueWithoutLiteralsFillsOnlyThePlacesToType)
{
    EditUnits units;
    TcxMaskEditProperties properties(nullptr);
    properties.SetEditMask(QStringLiteral("cc-cc;0;_"));
    for (const bool focused : {true, false}) {
        SCOPED_TRACE(focused);
        properties.SetAlwaysShowBlanksAndLiterals(!focused);
        Variant shown;
        properties.EditValueToDisplayValue(Variant(QStringLiteral("ab-c")), shown, focused);
        EXPECT_EQ(shown.ToString(), "ab--c");
    }
}

// Data with an edit mask of its own: a standard mask left empty takes it; a regular expression
// never does.
class MaskedData : public TcxCustomEditDefaultValuesProvider {
public:
    QString mask = QStringLiteral("00-00;0;_");
    QString DefaultEditMask() const override { return mask; }
};

TEST(MaskEditProperties, AnEmptyStandardMaskTakesTheDatasMask)
{
    EditUnits units;
    MaskedData data;
    TcxMaskEditProperties properties(nullptr);
    properties.AttachDefaultValuesProvider(&data);
    EXPECT_EQ(properties.EditMask(), "00-00;0;_");
    EXPECT_TRUE(properties.HasMask());
    Variant focused;
    properties.EditValueToDisplayValue(Variant(QStringLiteral("1234")), focused, true);
    EXPECT_EQ(focused.ToString(), "12-34");
    // The data's mask changed: the value shows under the new one.
    data.mask = QStringLiteral("00.00;0;_");
    properties.EditValueToDisplayValue(Variant(QStringLiteral("1234")), focused, true);
    EXPECT_EQ(focused.ToString(), "12.34");
    // A mask of blanks is no mask of its own either.
    properties.SetEditMask(QStringLiteral("   "));
    EXPECT_EQ(properties.EditMask(), "00.00;0;_");
    properties.SetEditMask({});
    properties.SetMaskKind(TcxEditMaskKind::emkRegExpr);
    EXPECT_EQ(properties.EditMask(), QString());
    EXPECT_FALSE(properties.HasMask());
    properties.AttachDefaultValuesProvider(nullptr);
}

// The mask settings come back from a stored form; those at their defaults write nothing.
TEST_F(MaskEditTest, TheMaskSettingsComeBackFromAStoredForm)
{
    TcxMaskEdit* plain = CreateHeld<TcxMaskEdit>(form.get());
    platform::TMemoryStream plainStream;
    platform::TWriter(plainStream).WriteComponent(*plain);
    for (const char* name : {"CaseInsensitive", "MaskKind", "IgnoreMaskBlank", "EditMask"})
        EXPECT_FALSE(plainStream.Data().contains(name)) << name;

    TcxMaskEdit* written = CreateHeld<TcxMaskEdit>(form.get());
    written->Properties().SetMaskKind(TcxEditMaskKind::emkRegExpr);
    written->Properties().SetEditMask(QStringLiteral("[a-z]+"));
    written->Properties().SetCaseInsensitive(false);
    written->Properties().SetIgnoreMaskBlank(true);
    platform::TMemoryStream stream;
    platform::TWriter(stream).WriteComponent(*written);
    stream.SetPosition(0);
    TcxMaskEdit* read = CreateHeld<TcxMaskEdit>(form.get());
    platform::TReader(stream).ReadComponent(*read);
    EXPECT_EQ(read->Properties().MaskKind(), TcxEditMaskKind::emkRegExpr);
    EXPECT_EQ(read->Properties().EditMask(), "[a-z]+");
    EXPECT_FALSE(read->Properties().CaseInsensitive());
    EXPECT_TRUE(read->Properties().IgnoreMaskBlank());
}

// A stored expression mask with a doubled quote inside quotes is read back as written, and the
// editor read with it shows its value and takes the keys the mask spells.
TEST_F(MaskEditTest, AStoredExpressionWithAQuoteInsideQuotesComesBackAndTakesKeys)
{
    for (const TcxEditMaskKind kind : {TcxEditMaskKind::emkRegExpr, TcxEditMaskKind::emkRegExprEx}) {
        SCOPED_TRACE(int(kind));
        TcxMaskEdit* written = CreateHeld<TcxMaskEdit>(form.get());
        written->Properties().SetMaskKind(kind);
        written->Properties().SetEditMask(QStringLiteral("'it''s '\\d+"));
        written->SetText(QStringLiteral("it's 7"));
        platform::TMemoryStream stream;
        platform::TWriter(stream).WriteComponent(*written);
        stream.SetPosition(0);
        TcxMaskEdit* read = CreateHeld<TcxMaskEdit>(form.get());
        read->SetBounds(10, 40, 150, 21);
        read->Show();
        platform::TReader(stream).ReadComponent(*read);
        EXPECT_EQ(read->Properties().MaskKind(), kind);
        EXPECT_EQ(read->Properties().EditMask(), "'it''s '\\d+");
        EXPECT_EQ(read->EditValue().ToString(), "it's 7");
        QLineEdit* line = read->InnerLineEdit()->LineEdit();
        line->setFocus();
        QApplication::processEvents();
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral("4x2"));
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_EQ(line->text(), "it's 742");
        EXPECT_EQ(read->EditValue().ToString(), "it's 742");
        Leave();
        delete written;
        delete read;
    }
}

// An incomplete value is refused with the editor's message when the user presses Enter and the
// value stays as it was; with IgnoreMaskBlank an all-blank text passes. The mask and its settings
// are the editor's own or, once it has one, its repository item's.
TEST_F(MaskEditTest, AnIncompleteValueIsRefusedOnEnter)
{
    for (const bool fromItem : {false, true}) {
        SCOPED_TRACE(fromItem ? "the repository item's mask" : "the editor's own mask");
        MaskRepositoryItem item;
        edit->SetRepositoryItem(fromItem ? &item : nullptr);
        const auto detached = qScopeGuard([this] {
            Leave();
            edit->SetRepositoryItem(nullptr);
            edit->Properties().SetEditMask({});
            edit->Properties().SetIgnoreMaskBlank(false);
            edit->SetEditValue(Variant::Null());
        });
        TcxMaskEditProperties& properties = fromItem ? item.MaskProperties() : edit->Properties();
        properties.SetMaskKind(TcxEditMaskKind::emkStandard);
        properties.SetEditMask(QStringLiteral("00-00;1;_"));
        Focus();
        QTest::keyClick(Inner(), Qt::Key_Home);
        QTest::keyClicks(Inner(), "12");
        EXPECT_EQ(ValidationRefusal(), LoadLocalizedString(scxMaskEditInvalidEditValue));
        QTest::keyClick(Inner(), Qt::Key_Return);
        EXPECT_TRUE(edit->EditValue().IsNull());
        EXPECT_EQ(Inner()->text(), "12-__");
        QTest::keyClick(Inner(), Qt::Key_Home);
        QTest::keyClicks(Inner(), "1234");
        QTest::keyClick(Inner(), Qt::Key_Return);
        EXPECT_EQ(edit->EditValue().ToString(), "12-34");
        properties.SetIgnoreMaskBlank(true);
        QTest::keyClick(Inner(), Qt::Key_Home);
        QTest::keyClick(Inner(), Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(Inner(), Qt::Key_Delete);
        EXPECT_EQ(Inner()->text(), "__-__");
        EXPECT_TRUE(edit->ValidateEditContent(false));
    }
}

// A changed mask setting tells the owner once; the same value again tells nothing.
TEST(MaskEditProperties, EachChangedSettingTellsTheOwnerOnce)
{
    EditUnits units;
    TcxMaskEditProperties p(nullptr);
    using P = TcxMaskEditProperties;
    const bool always = !p.AlwaysShowBlanksAndLiterals(), anyCase = !p.CaseInsensitive();
    ExpectEachChangedSettingTellsOnce<P>(p, {
        {"AlwaysShowBlanksAndLiterals", [always](P& q) { q.SetAlwaysShowBlanksAndLiterals(always); }},
        {"CaseInsensitive", [anyCase](P& q) { q.SetCaseInsensitive(anyCase); }},
    });
}

// Two values are equal when the mask shows them alike, in the form a host shows them in.
TEST(MaskEditProperties, ValuesAreComparedAsTheMaskShowsThem)
{
    EditUnits units;
    TcxMaskEditProperties p(nullptr);
    p.SetMaskKind(TcxEditMaskKind::emkStandard);
    p.SetEditMask(QStringLiteral("00-00;0;_"));
    p.SetAlwaysShowBlanksAndLiterals(false);
    EXPECT_TRUE(p.ValuesAreEqual(Variant::Null(), Variant::Null()));
    // Shown without its literals, a value with them is the same value.
    EXPECT_TRUE(p.ValuesAreEqual(Variant(QStringLiteral("12-34")), Variant(QStringLiteral("1234"))));
    EXPECT_TRUE(p.ValuesAreEqual(Variant(QStringLiteral("1234")), Variant(QStringLiteral("1234"))));
    EXPECT_FALSE(p.ValuesAreEqual(Variant(QStringLiteral("1234")), Variant(QStringLiteral("1235"))));
}

// A value the mask takes still goes to the validate handler, once, on Enter.
TEST_F(MaskEditTest, AValueTheMaskTakesStillGoesToTheValidateHandler)
{
    edit->Properties().SetMaskKind(TcxEditMaskKind::emkStandard);
    edit->Properties().SetEditMask(QStringLiteral("00-00;1;_"));
    QStringList heard;
    edit->Properties().OnValidate = [&heard](TObject*, Variant& value, QString&, bool&) {
        heard << value.ToString();
    };
    Focus();
    QTest::keyClick(Inner(), Qt::Key_Home);
    QTest::keyClicks(Inner(), "1234");
    QTest::keyClick(Inner(), Qt::Key_Return);
    EXPECT_EQ(heard, QStringList{"12-34"});
    edit->Properties().OnValidate = nullptr;
    // A mask that keeps no literals in the value still shows them while the editor has the focus.
    edit->Properties().SetEditMask(QStringLiteral("00-00;0;_"));
    QTest::keyClick(Inner(), Qt::Key_Home);
    QTest::keyClicks(Inner(), "5678");
    QTest::keyClick(Inner(), Qt::Key_Return);
    EXPECT_EQ(edit->EditValue().ToString(), "5678");
    EXPECT_EQ(Inner()->text(), "56-78");
}

// An incomplete value reaches the validate handler already judged by the mask: the handler sees
// the mask's error and its text, may give its own text, or may take the value after all.
TEST_F(MaskEditTest, TheValidateHandlerHearsTheMasksVerdictAndMayOverruleIt)
{
    Mask(TcxEditMaskKind::emkStandard, "00-00;1;_");
    bool heardError = false;
    QString heardText;
    bool accept = false;
    edit->Properties().OnValidate = [&](TObject*, Variant&, QString& errorText, bool& error) {
        heardError = error;
        heardText = errorText;
        if (accept)
            error = false;
        else
            errorText = QStringLiteral("Four digits, please");
    };
    const auto clearHandler = qScopeGuard([this] { edit->Properties().OnValidate = nullptr; });
    Focus();
    QTest::keyClick(Inner(), Qt::Key_Home);
    QTest::keyClicks(Inner(), "12");
    EXPECT_EQ(ValidationRefusal(), "Four digits, please");
    EXPECT_TRUE(heardError);
    EXPECT_EQ(heardText, LoadLocalizedString(scxMaskEditInvalidEditValue));
    EXPECT_TRUE(edit->EditValue().IsNull());

    accept = true;
    heardError = false;
    heardText.clear();
    QTest::keyClick(Inner(), Qt::Key_Return);
    EXPECT_TRUE(heardError);
    EXPECT_EQ(heardText, LoadLocalizedString(scxMaskEditInvalidEditValue));
    // The value keeps the places left open as blanks, not as the template's character.
    EXPECT_EQ(edit->EditValue().ToString(), "12-  ");
    EXPECT_EQ(Inner()->text(), "12-__");
    Leave();
    EXPECT_EQ(edit->EditValue().ToString(), "12-  ");
}

// A validate handler may put a value of its own in place of what the user typed. Enter shows it,
// and the keys after it go on from the text shown, wherever the caret is, not from what was typed.
TEST_F(MaskEditTest, KeysAfterTheValidateHandlerRewroteTheValueGoOnFromItsText)
{
    struct Row {
        TcxEditMaskKind kind;
        const char* mask;
        const char* typed;
        const char* rewritten;
        std::vector<MaskKey> after;
        const char* shown;
    };
    using K = TcxEditMaskKind;
    const std::vector<Row> rows = {
        {K::emkRegExpr, "[a-z]+\\d*", "ab12", "x", {Typed("5")}, "x5|"},
        {K::emkRegExpr, "\\d+-\\d+", "12-34", "9-8", {Pressed(Qt::Key_Left), Typed("1")}, "9-1|8"},
        {K::emkRegExpr, "\\d+-\\d+", "1-2", "123-456", {Pressed(Qt::Key_Backspace), Typed("7")}, "123-457|"},
        {K::emkRegExprEx, "'+'\\d+('-'\\d+)?", "+12-3", "+9",
         {Pressed(Qt::Key_End), Pressed(Qt::Key_Backspace), Typed("3-")}, "+3-|"},
        {K::emkStandard, "00-00;1;_", "1234", "56-78", {Pressed(Qt::Key_Backspace), Typed("7")}, "56-77|"},
        {K::emkStandard, "00-00;0;_", "1234", "5678", {Pressed(Qt::Key_Home), Typed("4")}, "4[6|-78"},
    };
    // A key the mode refuses because it judges another text beeps.
    edit->Properties().SetBeepOnError(true);
    const auto restore = qScopeGuard([this] {
        edit->Properties().OnValidate = nullptr;
        edit->Properties().SetBeepOnError(false);
    });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask + std::string(" ") + row.rewritten);
        edit->Properties().OnValidate = nullptr;
        edit->Properties().SetEditMask({});
        Mask(row.kind, row.mask);
        edit->SetText({});
        Focus();
        QTest::keyClick(Inner(), Qt::Key_Home);
        QTest::keyClicks(Inner(), QString::fromUtf8(row.typed));
        const QString rewritten = QString::fromUtf8(row.rewritten);
        edit->Properties().OnValidate = [rewritten](TObject*, Variant& value, QString&, bool&) {
            value = Variant(rewritten);
        };
        QTest::keyClick(Inner(), Qt::Key_Return);
        edit->Properties().OnValidate = nullptr;
        EXPECT_EQ(edit->EditValue().ToString(), rewritten);
        g_editBeeps = 0;
        for (const MaskKey& key : row.after) Play(key);
        EXPECT_EQ(ShownIn(Inner()).toStdString(), row.shown);
        EXPECT_EQ(g_editBeeps, 0);
        Leave();
    }
}

// A mask and the kind it is read by, a row of the tests below.
struct MaskOfKind {
    TcxEditMaskKind kind;
    const char* mask;
};

// Tab into an editor holding no value and out again: the template shown on entry is not the
// user's edit, so the value stays Null and the focus moves on.
TEST_F(MaskEditTest, EnteringAnUntouchedEditorIsNoEdit)
{
    const std::vector<MaskOfKind> rows = {
        {TcxEditMaskKind::emkStandard, "00-00;1;_"},
        {TcxEditMaskKind::emkStandard, "!99-99;0; "},
        {TcxEditMaskKind::emkRegExprEx, "'+'\\d+"},
        {TcxEditMaskKind::emkRegExpr, "\\d+-\\d+"},
    };
    for (const MaskOfKind& row : rows) {
        SCOPED_TRACE(row.mask);
        edit->Properties().SetEditMask({});
        Mask(row.kind, row.mask);
        edit->SetEditValue(Variant::Null());
        Leave();
        QTest::keyClick(other, Qt::Key_Tab);
        ASSERT_TRUE(Inner()->hasFocus());
        EXPECT_FALSE(edit->ModifiedAfterEnter());
        QTest::keyClick(Inner(), Qt::Key_Tab);
        EXPECT_TRUE(other->hasFocus());
        EXPECT_TRUE(edit->EditValue().IsNull()) << edit->EditValue().ToString().toStdString();
    }
}

// An empty text is no value, as Null is: away from the focus the editor and a host's cell show
// nothing for either, rather than the blanks and literals of the mask, and the two are one value.
TEST_F(MaskEditTest, AnEmptyTextShowsNothingAsNoValueDoes)
{
    const std::vector<MaskOfKind> rows = {
        {TcxEditMaskKind::emkStandard, "00-00;0;_"},
        {TcxEditMaskKind::emkStandard, "00-00;1;_"},
        {TcxEditMaskKind::emkStandard, "!99-99;0; "},
        {TcxEditMaskKind::emkRegExprEx, "'+'\\d+"},
        {TcxEditMaskKind::emkRegExpr, "\\d+-\\d+"},
    };
    for (const MaskOfKind& row : rows) {
        SCOPED_TRACE(row.mask);
        edit->Properties().SetEditMask({});
        Mask(row.kind, row.mask);
        Leave();
        for (const Variant& none : {Variant::Null(), Variant(QString())}) {
            edit->SetEditValue(none);
            EXPECT_EQ(Inner()->text().toStdString(), "") << (none.IsNull() ? "Null" : "empty text");
            QString cell;
            edit->Properties().DisplayTextOfValue(none, cell, false);
            EXPECT_EQ(cell.toStdString(), "") << (none.IsNull() ? "Null" : "empty text");
        }
        EXPECT_TRUE(edit->Properties().ValuesAreEqual(Variant::Null(), Variant(QString())));
        // Told to show the template, the editor shows it for both.
        edit->Properties().SetAlwaysShowBlanksAndLiterals(true);
        const QString shown = Inner()->text();
        edit->SetEditValue(Variant::Null());
        EXPECT_EQ(Inner()->text(), shown);
        edit->Properties().SetAlwaysShowBlanksAndLiterals(false);
    }
}

// A mask of each kind with a value that fills it.
struct MaskedValue {
    TcxEditMaskKind kind;
    const char* mask;
    const char* value;
};
const std::vector<MaskedValue> kMaskedValues = {
    {TcxEditMaskKind::emkStandard, "00-00;1;_", "12-34"},
    {TcxEditMaskKind::emkRegExpr, "\\d+-\\d+", "12-34"},
    {TcxEditMaskKind::emkRegExprEx, "'+'\\d\\d'-'\\d\\d", "+12-34"},
};

// Each key that changes the text through the mask is one change of the editor, as a key in a plain
// editor is; a key the mask refuses is none.
TEST_F(MaskEditTest, EachKeyThatChangesTheTextIsOneChange)
{
    const std::vector<MaskKey> keys = {Pressed(Qt::Key_Backspace), Typed("5"), Pressed(Qt::Key_Left),
                                       Pressed(Qt::Key_Delete),    Typed("x"), Pressed(Qt::Key_Home),
                                       Pressed(Qt::Key_Delete)};
    int changes = 0;
    edit->Properties().OnChange = [&changes](TObject*) { ++changes; };
    for (const MaskedValue& row : kMaskedValues) {
        SCOPED_TRACE(row.mask);
        ASSERT_NO_FATAL_FAILURE(TabInto(row.kind, row.mask, row.value));
        QTest::keyClick(Inner(), Qt::Key_End);
        for (size_t i = 0; i < keys.size(); ++i) {
            const QString before = Inner()->text();
            changes = 0;
            Play(keys[i]);
            EXPECT_EQ(changes, Inner()->text() != before ? 1 : 0)
                << "key " << i << ": " << before.toStdString() << " -> " << Inner()->text().toStdString();
        }
    }
    edit->Properties().OnChange = nullptr;
}

// What the mask writes into the line edit, key by key or pasted, is the editor's own change: it
// is signalled once, marks the editor modified, and no change reaches the line edit past the
// editor's session.
TEST_F(MaskEditTest, WhatTheMaskWritesGoesThroughTheEditorsSession)
{
    struct Road {
        const char* name;
        std::vector<MaskKey> before;  // keys that ready the editor
        std::vector<MaskKey> keys;    // the keys that change the text
        const char* clip;             // else pasted with Ctrl+V
    };
    const std::vector<Road> roads = {
        {"typed", {Pressed(Qt::Key_A, Qt::ControlModifier)}, {Typed("98")}, nullptr},
        {"backspace", {Pressed(Qt::Key_End)}, {Pressed(Qt::Key_Backspace)}, nullptr},
        {"delete", {Pressed(Qt::Key_End), Pressed(Qt::Key_Left)}, {Pressed(Qt::Key_Delete)}, nullptr},
        {"pasted", {Pressed(Qt::Key_End), Pressed(Qt::Key_Backspace)}, {}, "7"},
    };
    int changes = 0;
    edit->Properties().OnChange = [&changes](TObject*) { ++changes; };
    for (const MaskedValue& row : kMaskedValues) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(row.mask) + " " + road.name);
            ASSERT_NO_FATAL_FAILURE(TabInto(row.kind, row.mask, row.value));
            for (const MaskKey& key : road.before) Play(key);
            const int unrouted = edit->EditSession().UnroutedChanges();
            const QString before = Inner()->text();
            changes = 0;
            for (const MaskKey& key : road.keys) Play(key);
            if (road.clip) {
                QGuiApplication::clipboard()->setText(QString::fromUtf8(road.clip));
                QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
            }
            ASSERT_NE(Inner()->text(), before);
            EXPECT_GE(changes, 1);
            EXPECT_TRUE(edit->ModifiedAfterEnter());
            EXPECT_EQ(edit->EditSession().UnroutedChanges(), unrouted);
        }
    }
    edit->Properties().OnChange = nullptr;
}

// A read-only masked editor refuses every key and command that would change its text.
TEST_F(MaskEditTest, ReadOnlyRefusesEveryEditKey)
{
    const std::vector<MaskKey> keys = {
        Pressed(Qt::Key_Backspace), Pressed(Qt::Key_Delete), Typed("5"), Pressed(Qt::Key_Delete, Qt::ShiftModifier),
        Pressed(Qt::Key_X, Qt::ControlModifier), Pressed(Qt::Key_V, Qt::ControlModifier)};
    QGuiApplication::clipboard()->setText(QStringLiteral("56"));
    for (const MaskedValue& row : kMaskedValues) {
        for (const bool selectAll : {false, true}) {
            SCOPED_TRACE(row.mask + std::string(selectAll ? " all selected" : " at the end"));
            edit->Properties().SetEditMask({});
            edit->Properties().SetReadOnly(false);
            Mask(row.kind, row.mask);
            edit->SetText(QString::fromUtf8(row.value));
            edit->Properties().SetReadOnly(true);
            Leave();
            QTest::keyClick(other, Qt::Key_Tab);
            ASSERT_TRUE(Inner()->hasFocus());
            for (size_t i = 0; i < keys.size(); ++i) {
                QTest::keyClick(Inner(), Qt::Key_End);
                if (selectAll) QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
                Play(keys[i]);
                EXPECT_EQ(Inner()->text().toStdString(), row.value) << "key " << i;
            }
            EXPECT_FALSE(edit->ModifiedAfterEnter());
            QTest::keyClick(Inner(), Qt::Key_Tab);
            EXPECT_TRUE(other->hasFocus());
            EXPECT_EQ(edit->EditValue().ToString().toStdString(), row.value);
        }
    }
    edit->Properties().SetReadOnly(false);
}

// A refused Backspace or Delete still reaches the host (a grid hears the key); the text stays.
TEST_F(MaskEditTest, AReadOnlyEditorPassesItsRefusedEditKeysToTheHost)
{
    std::vector<std::uint16_t> heard;
    edit->OnAfterKeyDown = [&](platform::TObject*, std::uint16_t& key, platform::TShiftState) { heard.push_back(key); };
    Mask(TcxEditMaskKind::emkStandard, "00-00;1;_");
    edit->SetText(QStringLiteral("12-34"));
    edit->Properties().SetReadOnly(true);
    Focus();
    heard.clear();
    QTest::keyClick(Inner(), Qt::Key_Backspace);
    QTest::keyClick(Inner(), Qt::Key_Delete);
    EXPECT_EQ(heard, (std::vector<std::uint16_t>{platform::VK_BACK, platform::VK_DELETE}));
    EXPECT_EQ(Inner()->text(), "12-34");
    edit->OnAfterKeyDown = nullptr;
    edit->Properties().SetReadOnly(false);
}

// A paste that the regular expression cannot take whole is refused with a beep; the text stays.
TEST_F(MaskEditTest, APasteTheMaskCannotTakeIsRefusedWhole)
{
    struct Row {
        TcxEditMaskKind kind;
        const char* mask;
        const char* value;
        Qt::Key place;  // Home, End, or A for Ctrl+A
        const char* clip;
        const char* shown;
        int beeps;
    };
    const std::vector<Row> rows = {
        {TcxEditMaskKind::emkRegExpr, "\\d+-\\d+", "12-34", Qt::Key_A, "x", "[12-34|", 1},
        {TcxEditMaskKind::emkRegExpr, "\\d+-\\d+", "12-34", Qt::Key_End, "5x6", "12-34|", 1},
        {TcxEditMaskKind::emkRegExpr, "\\d+-\\d+", "12-34", Qt::Key_Home, "-", "|12-34", 1},
        {TcxEditMaskKind::emkRegExpr, "\\d+-\\d+", "12-34", Qt::Key_End, "56", "12-3456|", 0},
        {TcxEditMaskKind::emkRegExpr, "\\d+-\\d+", "12-34", Qt::Key_A, "7-8", "7-8|", 0},
        {TcxEditMaskKind::emkRegExprEx, "'#'\\d+('-'\\d+)*", "#77", Qt::Key_Home, "123-456", "|#77", 1},
        {TcxEditMaskKind::emkRegExprEx, "'#'\\d+('-'\\d+)*", "#77", Qt::Key_End, "-456", "#77-456|", 0},
        {TcxEditMaskKind::emkRegExpr, "[a-z]+'''s'", "pump", Qt::Key_End, "'s", "pump's|", 0},
        {TcxEditMaskKind::emkRegExpr, "[a-z]+'''s'", "pump", Qt::Key_A, "tank's", "tank's|", 0},
        {TcxEditMaskKind::emkRegExprEx, "'it''s '\\d+", "it's 7", Qt::Key_End, "42", "it's 742|", 0},
    };
    edit->Properties().SetBeepOnError(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask + std::string(" ") + row.clip);
        edit->Properties().SetEditMask({});
        Mask(row.kind, row.mask);
        edit->SetText(QString::fromUtf8(row.value));
        Focus();
        if (row.place == Qt::Key_A)
            QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
        else
            QTest::keyClick(Inner(), row.place);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(row.clip));
        g_editBeeps = 0;
        QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(ShownIn(Inner()).toStdString(), row.shown);
        EXPECT_EQ(g_editBeeps, row.beeps);
        Leave();
    }
}

// A caret put by the pointer just before a forced literal stands where the mask can: at the next
// key it goes back before the digit the literal follows, shown there, and the text stays whole
// (Backspace there would leave the literal after one digit).
TEST_F(MaskEditTest, AKeyAfterTheCaretWasPutBeforeAForcedLiteral)
{
    Mask(TcxEditMaskKind::emkRegExprEx, "\\d\\d'-'\\d\\d");
    Focus();
    QTest::keyClicks(Inner(), "1234");
    ASSERT_EQ(ShownIn(Inner()).toStdString(), "12-34|");
    Inner()->setCursorPosition(2);  // as a click there puts it
    QTest::keyClick(Inner(), Qt::Key_Backspace);
    EXPECT_EQ(ShownIn(Inner()).toStdString(), "1|2-34");
}

// A refused key beeps only when BeepOnError says so, in each kind of mask.
TEST_F(MaskEditTest, ARefusedKeyBeepsOnlyWithBeepOnError)
{
    struct Row {
        TcxEditMaskKind kind;
        const char* mask;
    };
    const Row rows[] = {{TcxEditMaskKind::emkRegExpr, "\\d+"}, {TcxEditMaskKind::emkRegExprEx, "'#'\\d+"}};
    for (const Row& row : rows) {
        for (const bool beep : {true, false}) {
            SCOPED_TRACE(row.mask + std::string(beep ? " beeping" : " silent"));
            edit->Properties().SetEditMask({});
            edit->SetText({});
            edit->Properties().SetBeepOnError(beep);
            Mask(row.kind, row.mask);
            Focus();
            QTest::keyClicks(Inner(), "1");
            const QString before = Inner()->text();
            g_editBeeps = 0;
            QTest::keyClicks(Inner(), "x");
            EXPECT_EQ(Inner()->text(), before);
            EXPECT_EQ(g_editBeeps, beep ? 1 : 0);
            // So does a paste the mask cannot take.
            g_editBeeps = 0;
            edit->PasteText(QStringLiteral("x"));
            EXPECT_EQ(Inner()->text(), before);
            EXPECT_EQ(g_editBeeps, beep ? 1 : 0);
            Leave();
        }
    }
}

// Typed, then Enter: a complete value is taken, an incomplete one refused. An item that can match
// nothing (a block holding only optional items, a count from zero) may be left out at the end.
TEST_F(MaskEditTest, CompleteValuesTypedAndEntered)
{
    struct Row {
        TcxEditMaskKind kind;
        const char* mask;
        const char* typed;
        bool complete;
    };
    const std::vector<Row> rows = {
        {TcxEditMaskKind::emkRegExpr, "[a-c]{2}[y-z]{0,1}", "ab", true},
        {TcxEditMaskKind::emkRegExpr, "[a-c]{2}[y-z]{0,1}", "abz", true},
        {TcxEditMaskKind::emkRegExpr, "[a-c]{2}[y-z]{0,1}", "a", false},
        {TcxEditMaskKind::emkRegExpr, "a(b?)", "a", true},
        {TcxEditMaskKind::emkRegExpr, "a(b?)", "ab", true},
        {TcxEditMaskKind::emkRegExpr, "a(b?)c", "a", false},
        {TcxEditMaskKind::emkRegExpr, "a(b?)c", "ac", true},
        {TcxEditMaskKind::emkRegExpr, "\\d(x{0,2})", "1", true},
        {TcxEditMaskKind::emkRegExpr, "\\d+('.'\\d{0,2})", "12", false},
        {TcxEditMaskKind::emkRegExpr, "\\d+('.'\\d{0,2})", "12.", true},
        {TcxEditMaskKind::emkRegExpr, "\\d+-\\d+", "12-", false},
        // A doubled quote inside quotes is one quote to type.
        {TcxEditMaskKind::emkRegExpr, "[a-z]+'''s'", "pump's", true},
        {TcxEditMaskKind::emkRegExprEx, "[a-z]+'''s'", "pump's", true},
        {TcxEditMaskKind::emkRegExpr, "'it''s '\\d", "it's 7", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask + std::string(" ") + row.typed);
        edit->Properties().SetEditMask({});
        edit->SetEditValue(Variant::Null());
        Mask(row.kind, row.mask);
        Focus();
        QTest::keyClicks(Inner(), QString::fromUtf8(row.typed));
        QTest::keyClick(Inner(), Qt::Key_Return);
        const Variant value = edit->EditValue();
        EXPECT_EQ(value.IsNull() ? std::string("(null)") : value.ToString().toStdString(),
                  row.complete ? row.typed : "(null)");
        EXPECT_EQ(Inner()->text().toStdString(), row.typed);
        Leave();
    }
}

// Typed letters show as the mask takes them: in the pattern's spelling when it ignores the case,
// in the editor's letter case when one is forced.
TEST_F(MaskEditTest, TypedLettersShowAsTheExpressionTakesThem)
{
    struct Row {
        TcxEditMaskKind kind;
        const char* mask;
        bool caseInsensitive;
        TEditCharCase charCase;
        const char* typed;
        const char* shown;
    };
    using K = TcxEditMaskKind;
    const Row rows[] = {
        {K::emkRegExpr, "ab[0-9]", true, TEditCharCase::ecNormal, "AB1", "ab1"},
        {K::emkRegExprEx, "ab[0-9]", true, TEditCharCase::ecNormal, "AB1", "ab1"},
        {K::emkRegExpr, "[A-Z]+", false, TEditCharCase::ecUpperCase, "pump", "PUMP"},
        {K::emkRegExprEx, "[a-z]+", false, TEditCharCase::ecLowerCase, "PUMP", "pump"},
        // A letter whose capital is two letters becomes both, and the next letter follows them.
        {K::emkRegExpr, ".+", false, TEditCharCase::ecUpperCase, "stra\xC3\x9F" "e", "STRASSE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask + std::string(" ") + row.typed);
        edit->Properties().SetEditMask({});
        edit->SetEditValue(Variant::Null());
        edit->Properties().SetCaseInsensitive(row.caseInsensitive);
        edit->Properties().SetCharCase(row.charCase);
        Mask(row.kind, row.mask);
        Focus();
        QTest::keyClicks(Inner(), QString::fromUtf8(row.typed));
        EXPECT_EQ(Inner()->text().toStdString(), row.shown);
        QTest::keyClick(Inner(), Qt::Key_Return);
        EXPECT_EQ(edit->EditValue().ToString().toStdString(), row.shown);
        Leave();
    }
    // Made case-insensitive after its mask, the editor takes the other case at once.
    edit->Properties().SetEditMask({});
    edit->SetEditValue(Variant::Null());
    edit->Properties().SetCaseInsensitive(false);
    edit->Properties().SetCharCase(TEditCharCase::ecNormal);
    Mask(TcxEditMaskKind::emkRegExpr, "ab[0-9]");
    edit->Properties().SetCaseInsensitive(true);
    Focus();
    QTest::keyClicks(Inner(), QStringLiteral("AB1"));
    EXPECT_EQ(Inner()->text().toStdString(), "ab1");
}

// Pasting with nothing on the clipboard changes nothing, a selection included.
TEST_F(MaskEditTest, AnEmptyClipboardPastesNothing)
{
    for (const auto kind : {TcxEditMaskKind::emkStandard, TcxEditMaskKind::emkRegExpr, TcxEditMaskKind::emkRegExprEx}) {
        SCOPED_TRACE(int(kind));
        edit->Properties().SetEditMask({});
        edit->SetText({});
        Mask(kind, kind == TcxEditMaskKind::emkStandard ? "000;0;_" : "\\d+");
        edit->SetText(QStringLiteral("123"));
        Focus();
        Inner()->selectAll();
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Inner()->text(), "123");
        Leave();
    }
}

TEST_F(MaskEditTest, MaskSettingsOfTheProperties)
{
    TcxMaskEditProperties& properties = edit->Properties();
    properties.SetMaxLength(5);
    EXPECT_EQ(properties.MaxLength(), 5);
    properties.SetEditMask(QStringLiteral("000"));
    EXPECT_EQ(properties.MaxLength(), 0);
    EXPECT_TRUE(properties.ValidateOnEnter());
    // Switching between the languages clears the mask; between the regular-expression kinds it stays.
    properties.SetMaskKind(TcxEditMaskKind::emkRegExpr);
    EXPECT_EQ(properties.EditMask(), QString());
    properties.SetEditMask(QStringLiteral("\\d+"));
    properties.SetMaskKind(TcxEditMaskKind::emkRegExprEx);
    EXPECT_EQ(properties.EditMask(), "\\d+");
    // A regular expression with errors raises and changes nothing.
    EXPECT_THROW(properties.SetEditMask(QStringLiteral("(\\d")), EcxMaskEditError);
    EXPECT_EQ(properties.EditMask(), "\\d+");
    // A case conversion makes matching case-insensitive.
    properties.SetCaseInsensitive(false);
    EXPECT_FALSE(properties.CaseInsensitive());
    properties.SetCharCase(TEditCharCase::ecUpperCase);
    EXPECT_TRUE(properties.CaseInsensitive());
    // Assigning keeps a regular expression with its kind, and every mask setting off its default.
    properties.SetCharCase(TEditCharCase::ecNormal);
    properties.SetIgnoreMaskBlank(true);
    properties.SetAlwaysShowBlanksAndLiterals(true);
    std::unique_ptr<TcxCustomEditProperties> copy = TcxMaskEditProperties::StaticClass()->CreateProperties(nullptr);
    copy->Assign(&properties);
    auto& copied = static_cast<TcxCustomMaskEditProperties&>(*copy);
    EXPECT_EQ(copied.MaskKind(), TcxEditMaskKind::emkRegExprEx);
    EXPECT_EQ(copied.EditMask(), "\\d+");
    EXPECT_FALSE(copied.CaseInsensitive());
    EXPECT_TRUE(copied.IgnoreMaskBlank());
    EXPECT_TRUE(copied.AlwaysShowBlanksAndLiterals());
}

// A mask of blanks is no mask, but it still turns spell checking off.
TEST_F(MaskEditTest, ABlankMaskIsNoMask)
{
    // Spaces, tabs, line and page breaks and nulls are all blank.
    for (const QString& blank : {QStringLiteral("\t"), QStringLiteral("\r\n"), QStringLiteral("\f"), QString(QChar(0))}) {
        edit->Properties().SetEditMask(blank);
        EXPECT_FALSE(edit->HasMask()) << int(blank[0].unicode());
    }
    edit->Properties().SetEditMask(QStringLiteral("\v"));
    EXPECT_TRUE(edit->HasMask());
    edit->Properties().SetEditMask(QStringLiteral("   "));
    EXPECT_FALSE(edit->HasMask());
    EXPECT_FALSE(edit->CanSpellCheck());
    Focus();
    QTest::keyClicks(Inner(), "free text");
    EXPECT_EQ(Inner()->text(), "free text");
    EXPECT_EQ(edit->CurrentValueText(), "free text");
    // The caret stays a caret wherever the keys or the mouse put it, and a key inserts there.
    QTest::keyClick(Inner(), Qt::Key_Home);
    EXPECT_EQ(ShownIn(Inner()), "|free text");
    QTest::keyClicks(Inner(), "x");
    EXPECT_EQ(ShownIn(Inner()), "x|free text");
    QTest::mouseClick(Inner(), Qt::LeftButton, {}, QPoint(20, Inner()->height() / 2));
    EXPECT_FALSE(Inner()->hasSelectedText());
    edit->Properties().SetEditMask({});
    EXPECT_TRUE(edit->CanSpellCheck());
}

// Shift+Insert pastes as Ctrl+V does: held Shift does not make the step over a literal after the
// pasted text a selection.
TEST_F(MaskEditTest, ShiftInsertPastesAndStepsOverTheLiteralAfterIt)
{
    Mask(TcxEditMaskKind::emkStandard, "00-00;1;_");
    Focus();
    QTest::keyClick(Inner(), Qt::Key_Home);
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));
    QTest::keyClick(Inner(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(ShownIn(Inner()).toStdString(), "12-[_|_");
    QTest::keyClicks(Inner(), "3");
    EXPECT_EQ(ShownIn(Inner()).toStdString(), "12-3[_|");
}

// The program changing the mask of a focused editor the user has not touched shows the value anew;
// that is no edit of the user's.
TEST_F(MaskEditTest, AMaskChangedUnderAnUntouchedEditorIsNoEdit)
{
    ASSERT_NO_FATAL_FAILURE(TabInto(TcxEditMaskKind::emkStandard, "00-00;0;_", "1234"));
    int changes = 0;
    edit->Properties().OnChange = [&changes](TObject*) { ++changes; };
    // A plain literal: "/" would be the locale's date separator.
    edit->Properties().SetEditMask(QStringLiteral("00+00;0;_"));
    edit->Properties().OnChange = nullptr;
    EXPECT_EQ(Inner()->text(), "12+34");
    EXPECT_FALSE(edit->ModifiedAfterEnter());
    EXPECT_EQ(changes, 0);
}

// A new kind of regular expression over the same mask text rules the very next key.
TEST_F(MaskEditTest, AMaskKindChangedAloneRulesTheNextKey)
{
    struct Row {
        TcxEditMaskKind from, to;
        const char* typed;
        const char* shown;
    };
    const Row rows[] = {
        {TcxEditMaskKind::emkRegExpr, TcxEditMaskKind::emkRegExprEx, "5", "+5|"},
        {TcxEditMaskKind::emkRegExprEx, TcxEditMaskKind::emkRegExpr, "5", "|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        edit->Properties().SetEditMask({});
        edit->SetText({});
        Mask(row.from, "'+'\\d+");
        edit->Properties().SetMaskKind(row.to);
        ASSERT_EQ(edit->Properties().EditMask(), "'+'\\d+");
        Focus();
        QTest::keyClicks(Inner(), row.typed);
        EXPECT_EQ(ShownIn(Inner()).toStdString(), row.shown);
        Leave();
    }
}

// What the user enters after the program changed only the kind of regular expression is taken by
// the new kind when the editor is left, and an empty editor shows the new kind's empty text.
TEST_F(MaskEditTest, WhatIsEnteredAfterAMaskKindChangedAloneIsKeptOnLeaving)
{
    using K = TcxEditMaskKind;
    struct Row {
        K from, to;
        const char* mask;
        bool paste;
        const char* entered;
        const char* value;
        const char* emptyText;
    };
    const Row rows[] = {
        {K::emkRegExpr, K::emkRegExprEx, "'+'\\d\\d", false, "56", "+56", "+"},
        {K::emkRegExpr, K::emkRegExprEx, "'+'\\d\\d", true, "+56", "+56", "+"},
        {K::emkRegExprEx, K::emkRegExpr, "'+'\\d\\d", false, "+5x6", "+56", ""},
        {K::emkRegExprEx, K::emkRegExpr, "'+'\\d\\d", true, "+56", "+56", ""},
        {K::emkRegExpr, K::emkRegExprEx, "\\d\\d", false, "5x6", "56", ""},
        {K::emkRegExprEx, K::emkRegExpr, "\\d\\d", true, "56", "56", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mask) + (row.paste ? " pasted " : " typed ") + row.entered);
        edit->Properties().SetEditMask({});
        edit->SetText({});
        Mask(row.from, row.mask);
        edit->Properties().SetMaskKind(row.to);
        EXPECT_EQ(edit->Properties().EmptyMaskedText().toStdString(), row.emptyText);
        Focus();
        if (row.paste) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(row.entered));
            QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(Inner(), row.entered);
        }
        Leave();
        const Variant value = edit->EditValue();
        EXPECT_EQ(value.IsNull() ? std::string("(no value)") : value.ToString().toStdString(), row.value);
        EXPECT_EQ(Inner()->text().toStdString(), row.value);
    }
}

// A key refused for a read-only editor never reaches the mask: an empty text stays empty, its
// forced prefix not typed, and nothing beeps.
TEST_F(MaskEditTest, AReadOnlyEditorTypesNothingIntoItsEmptyText)
{
    edit->Properties().SetBeepOnError(true);
    for (const MaskedValue& row : kMaskedValues) {
        SCOPED_TRACE(row.mask);
        edit->Properties().SetEditMask({});
        edit->Properties().SetReadOnly(false);
        Mask(row.kind, row.mask);
        edit->SetText({});
        edit->Properties().SetReadOnly(true);
        Focus();
        const QString before = Inner()->text();
        g_editBeeps = 0;
        QTest::keyClicks(Inner(), "5");
        EXPECT_EQ(Inner()->text(), before);
        EXPECT_EQ(g_editBeeps, 0);
        EXPECT_FALSE(edit->ModifiedAfterEnter());
        Leave();
    }
    edit->Properties().SetReadOnly(false);
}

// A key the expression takes asks for the editing permission before it goes in, wherever it
// types: in the editor's letter case, into an empty text after the forced prefix, over a
// selection that covers the prefix, in the middle before a literal it forces. Refused, the text
// stays; allowed, the character goes in.
TEST_F(MaskEditTest, AKeyTheExpressionTakesAsksForTheEditingPermissionFirst)
{
    struct Row {
        TcxEditMaskKind kind;
        const char* mask;
        TEditCharCase charCase;
        const char* value;
        Qt::Key place;  // End: the caret after the text; Home: the first character selected; A: all
        const char* typed;
        const char* allowed;
    };
    using K = TcxEditMaskKind;
    const Row rows[] = {
        {K::emkRegExpr, "[A-Z]+", TEditCharCase::ecUpperCase, "AB", Qt::Key_End, "c", "ABC"},
        {K::emkRegExprEx, "[A-Z]+", TEditCharCase::ecUpperCase, "AB", Qt::Key_End, "c", "ABC"},
        {K::emkRegExprEx, "'No.'\\d+", TEditCharCase::ecNormal, "", Qt::Key_End, "7", "No.7"},
        {K::emkRegExprEx, "'No.'\\d+", TEditCharCase::ecNormal, "No.12", Qt::Key_A, "7", "No.7"},
        {K::emkRegExpr, "\\d-\\d\\d", TEditCharCase::ecNormal, "1-23", Qt::Key_Home, "5", "5-23"},
        {K::emkRegExprEx, "\\d-\\d\\d", TEditCharCase::ecNormal, "1-23", Qt::Key_Home, "5", "5-23"},
    };
    for (const Row& row : rows) {
        for (const bool allow : {false, true}) {
            SCOPED_TRACE(row.mask + std::string(" on ") + row.value + (allow ? " allowed" : " refused"));
            edit->Properties().SetEditMask({});
            edit->Properties().SetCaseInsensitive(false);
            edit->Properties().SetCharCase(row.charCase);
            Mask(row.kind, row.mask);
            edit->SetText(QString::fromUtf8(row.value));
            Focus();
            QTest::keyClick(Inner(), Qt::Key_End);
            if (row.place == Qt::Key_A) QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
            if (row.place == Qt::Key_Home) {
                QTest::keyClick(Inner(), Qt::Key_Home);
                QTest::keyClick(Inner(), Qt::Key_Right, Qt::ShiftModifier);
            }
            const QString before = Inner()->text();
            int asks = 0;
            edit->OnEditing = [&](TObject*, bool& canEdit) {
                ++asks;
                canEdit = allow;
            };
            QTest::keyClicks(Inner(), QString::fromUtf8(row.typed));
            edit->OnEditing = nullptr;
            EXPECT_EQ(asks, 1);
            EXPECT_EQ(Inner()->text(), allow ? QString::fromUtf8(row.allowed) : before);
            Leave();
        }
    }
}

// The editor's clear key on a key the mask handles (Delete) clears the whole value, in each kind
// of mask, rather than the character at the caret.
TEST_F(MaskEditTest, TheClearKeyClearsTheValueThoughTheMaskHandlesTheKey)
{
    edit->Properties().SetClearKey(ShortCut(platform::VK_DELETE, 0));
    for (const MaskedValue& row : kMaskedValues) {
        SCOPED_TRACE(row.mask);
        ASSERT_NO_FATAL_FAILURE(TabInto(row.kind, row.mask, row.value));
        QTest::keyClick(Inner(), Qt::Key_Home);
        QTest::keyClick(Inner(), Qt::Key_Delete);
        EXPECT_TRUE(edit->EditValue().IsNull()) << edit->EditValue().ToString().toStdString();
        EXPECT_NE(Inner()->text().toStdString(), row.value);
    }
    edit->Properties().SetClearKey(0);
}

// A masked editor of a class of its own that refuses a 9 in the second place, and blanks a 7
// there: a character it takes away is an error to signal.
class NoSecondNineEdit : public TcxMaskEdit {
    PLATFORM_CLASS(NoSecondNineEdit, TcxMaskEdit)
protected:
    using TcxMaskEdit::TcxMaskEdit;
    bool AcceptsCharAt(QChar& ch, int position) override
    {
        if (position == 2 && ch == u'7') ch = QChar();
        return !(position == 2 && ch == u'9');
    }
};

TEST_F(MaskEditTest, AnEditorClassMayRefuseACharacterTheMaskTakes)
{
    auto* own = CreateHeld<NoSecondNineEdit>(form.get());
    own->SetBounds(10, 40, 150, 21);
    own->Properties().SetEditMask(QStringLiteral("000;1;_"));
    own->Properties().SetBeepOnError(true);
    QLineEdit* line = own->InnerLineEdit()->LineEdit();
    line->setFocus();
    QApplication::processEvents();
    QTest::keyClick(line, Qt::Key_Home);
    g_editBeeps = 0;
    QTest::keyClicks(line, "99");
    EXPECT_EQ(ShownIn(line).toStdString(), "9[_|_");
    EXPECT_EQ(g_editBeeps, 0);
    QTest::keyClicks(line, "7");
    EXPECT_EQ(ShownIn(line).toStdString(), "9[_|_");
    EXPECT_EQ(g_editBeeps, 1);
    QTest::keyClicks(line, "89");
    EXPECT_EQ(ShownIn(line).toStdString(), "989|");
}

// A masked editor class of a host's own, made straight from the family's base: it names no
// properties class and keeps the masked settings the base gives.
class PumpCodeEdit : public TcxCustomMaskEdit {
    PLATFORM_CLASS(PumpCodeEdit, TcxCustomMaskEdit)
protected:
    using TcxCustomMaskEdit::TcxCustomMaskEdit;
};

// Such an editor takes a mask: the mask rules the keys, the settings come back from a stored form,
// and a repository item fits it only with masked settings.
TEST_F(MaskEditTest, AnEditorClassOfTheFamilysOwnKeepsItsMaskSettings)
{
    auto* own = CreateHeld<PumpCodeEdit>(form.get());
    own->SetBounds(10, 40, 150, 21);
    TextRepositoryItem textItem;
    EXPECT_THROW(own->SetRepositoryItem(&textItem), EcxEditError);
    EXPECT_EQ(own->RepositoryItem(), nullptr);
    own->MaskProperties().SetEditMask(QStringLiteral("00-00;1;_"));
    own->MaskProperties().SetIgnoreMaskBlank(true);
    QLineEdit* line = own->InnerLineEdit()->LineEdit();
    line->setFocus();
    QApplication::processEvents();
    QTest::keyClick(line, Qt::Key_Home);
    QTest::keyClicks(line, "12x34");
    EXPECT_EQ(ShownIn(line).toStdString(), "12-34|");

    platform::TMemoryStream stream;
    platform::TWriter(stream).WriteComponent(*own);
    stream.SetPosition(0);
    auto* read = CreateHeld<PumpCodeEdit>(form.get());
    platform::TReader(stream).ReadComponent(*read);
    EXPECT_EQ(read->MaskProperties().EditMask(), "00-00;1;_");
    EXPECT_TRUE(read->MaskProperties().IgnoreMaskBlank());

    MaskRepositoryItem maskItem;
    own->SetRepositoryItem(&maskItem);
    EXPECT_EQ(own->RepositoryItem(), &maskItem);
    own->SetRepositoryItem(nullptr);
}

// An editor given a repository item keys through the item's mask and the item's settings.
TEST_F(MaskEditTest, ARepositoryItemsMaskAndSettingsRuleTheKeys)
{
    MaskRepositoryItem item;
    item.MaskProperties().SetMaskKind(TcxEditMaskKind::emkRegExpr);
    item.MaskProperties().SetEditMask(QStringLiteral("\\d+"));
    item.MaskProperties().SetBeepOnError(true);
    edit->Properties().SetBeepOnError(false);
    edit->SetRepositoryItem(&item);
    const auto detached = qScopeGuard([this] { edit->SetRepositoryItem(nullptr); });
    Focus();
    g_editBeeps = 0;
    QTest::keyClicks(Inner(), "1x2");
    EXPECT_EQ(ShownIn(Inner()).toStdString(), "12|");
    EXPECT_EQ(g_editBeeps, 1);
}

// A paste in the middle of a regular expression's text goes in at the caret, which stays after it
// for the next key.
TEST_F(MaskEditTest, APasteInTheMiddleLeavesTheCaretAfterIt)
{
    Mask(TcxEditMaskKind::emkRegExpr, "\\d+-\\d+");
    Focus();
    QTest::keyClicks(Inner(), "12-34");
    QTest::keyClick(Inner(), Qt::Key_Home);
    QTest::keyClick(Inner(), Qt::Key_Right);
    QGuiApplication::clipboard()->setText(QStringLiteral("5"));
    QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ShownIn(Inner()).toStdString(), "15|2-34");
    QTest::keyClicks(Inner(), "6");
    EXPECT_EQ(ShownIn(Inner()).toStdString(), "156|2-34");
    QTest::keyClick(Inner(), Qt::Key_Backspace);
    EXPECT_EQ(ShownIn(Inner()).toStdString(), "15|2-34");
}

}  // namespace

// The caret put between a character and the literal it forced - by the program or by a click, after
// Home left the model at the start - goes back before the character, and Delete there cannot take
// the literal out on its own.
TEST_F(MaskEditTest, ACaretPutBeforeAForcedLiteralStaysWithItsCharacter)
{
    struct Road {
        const char* name;
        std::function<void(TcxMaskEdit*, QLineEdit*)> place;
    };
    const std::vector<Road> roads = {
        {"the program", [](TcxMaskEdit* e, QLineEdit*) { e->SetSelStart(3); }},
        {"a click",
         [](TcxMaskEdit*, QLineEdit* line) {
             const QSignalBlocker quiet(line);
             line->setCursorPosition(3);
             const QPoint at = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
             line->setCursorPosition(0);
             QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, at);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        edit->Properties().SetEditMask({});
        edit->SetText({});
        Mask(TcxEditMaskKind::emkRegExprEx, "'+'\\d\\d'-'\\d\\d");
        Focus();
        QTest::keyClicks(Inner(), "1234");
        QTest::keyClick(Inner(), Qt::Key_Home);
        road.place(edit, Inner());
        QTest::keyClick(Inner(), Qt::Key_Delete);
        EXPECT_EQ(ShownIn(Inner()).toStdString(), "+1|2-34");
        Leave();
    }
}


// A selection that begins inside a forced prefix of several characters - dragged with the mouse or
// set by the program - keeps the prefix, and what the selection covers after the prefix all goes,
// whichever key replaces it.
TEST_F(MaskEditTest, ASelectionFromInsideTheForcedPrefixTakesAllItCoversAfterIt)
{
    struct Road {
        const char* name;
        std::function<void(TcxMaskEdit*, QLineEdit*)> select;  // places 1 to 5 of "ID-123"
    };
    const std::vector<Road> roads = {
        {"the program",
         [](TcxMaskEdit* e, QLineEdit*) {
             e->SetSelStart(1);
             e->SetSelLength(4);
         }},
        {"a click and a shift+click",
         [](TcxMaskEdit*, QLineEdit* line) {
             const auto placeAt = [line](int position) {
                 const QSignalBlocker quiet(line);
                 const int was = line->cursorPosition();
                 line->setCursorPosition(position);
                 const QPoint at = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
                 line->setCursorPosition(was);
                 return at;
             };
             const QPoint from = placeAt(1), to = placeAt(5);
             QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, from);
             QTest::mouseClick(line, Qt::LeftButton, Qt::ShiftModifier, to);
         }},
    };
    const struct {
        const char* name;
        MaskKey key;
        const char* shown;
    } rows[] = {
        {"a digit", Typed("9"), "ID-9|3"},
        {"Backspace", Pressed(Qt::Key_Backspace), "ID-|3"},
        {"Delete", Pressed(Qt::Key_Delete), "ID-|3"},
    };
    for (const Road& road : roads) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(road.name) + ", then " + row.name);
            edit->Properties().SetEditMask({});
            edit->SetText({});
            Mask(TcxEditMaskKind::emkRegExprEx, "'ID-'\\d+");
            Focus();
            QTest::keyClicks(Inner(), "123");
            ASSERT_EQ(ShownIn(Inner()).toStdString(), "ID-123|");
            road.select(edit, Inner());
            ASSERT_EQ(ShownIn(Inner()).toStdString(), "I[D-12|3");
            Play(row.key);
            EXPECT_EQ(ShownIn(Inner()).toStdString(), row.shown);
            Leave();
        }
    }
}

// However the whole text comes to be selected - Ctrl+A, the context menu or the program - the keys
// after it work on the text as shown: a forced literal the text ends with is not left behind, and
// a key that may replace or follow the text is not refused.
TEST_F(MaskEditTest, KeysAfterTheWholeTextWasSelectedWorkOnTheTextShown)
{
    struct Road {
        const char* name;
        std::function<void(TcxMaskEdit&, QLineEdit*)> selectAll;
    };
    const std::vector<Road> roads = {
        {"Ctrl+A", [](TcxMaskEdit&, QLineEdit* line) { QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier); }},
        {"the context menu",
         [](TcxMaskEdit&, QLineEdit* line) { edittest::ChooseContextMenuItem(line, QStringLiteral("Select All")); }},
        {"the program", [](TcxMaskEdit& e, QLineEdit*) { static_cast<TcxCustomEdit&>(e).SelectWholeText(); }},
    };
    struct Row {
        const char* mask;
        const char* value;  // shown as typed, the caret after it, then all of it selected
        MaskKey first, second;
        const char* afterFirst;
        const char* afterSecond;
    };
    const Row rows[] = {
        {"\\d'-'[-a-z]*", "1-", Typed("5"), Typed("a"), "5-|", "5-a|"},
        {"\\d'-'[-a-z]*", "1-", Pressed(Qt::Key_Backspace), Typed("5"), "|", "5-|"},
        {"\\d'-'[-a-z]*", "1-", Pressed(Qt::Key_Delete), Typed("1"), "|", "1-|"},
        {"\\d'-'[-a-z]*", "1-", Pressed(Qt::Key_Right), Pressed(Qt::Key_Backspace), "1-|", "|"},
        {"\\d'-'[-a-z]*", "1-", Pressed(Qt::Key_End), Typed("-"), "1-|", "1--|"},
        {"\\d\\d'-'\\d\\d", "12-", Typed("5"), Typed("6"), "5|", "56-|"},
        {"\\d\\d'-'\\d\\d", "12-", Pressed(Qt::Key_Right), Pressed(Qt::Key_Backspace), "12-|", "1|"},
        {"\\d\\d'-'\\d\\d", "12-", Pressed(Qt::Key_End), Typed("3"), "12-|", "12-3|"},
    };
    for (const Road& road : roads) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(road.name) + " over " + row.value + " of " + row.mask);
            edit->Properties().SetEditMask({});
            edit->SetText({});
            Mask(TcxEditMaskKind::emkRegExprEx, row.mask);
            edit->SetText(QString::fromUtf8(row.value));
            Focus();
            QTest::keyClick(Inner(), Qt::Key_End);
            road.selectAll(*edit, Inner());
            ASSERT_EQ(ShownIn(Inner()).toStdString(), "[" + std::string(row.value) + "|");
            Play(row.first);
            EXPECT_EQ(ShownIn(Inner()).toStdString(), row.afterFirst);
            Play(row.second);
            EXPECT_EQ(ShownIn(Inner()).toStdString(), row.afterSecond);
            Leave();
        }
    }
}

// A key into an editor whose forced prefix is not shown yet - a host cleared the line edit without
// telling the editor, or passes the key on before the editor has the focus - is judged with the
// prefix it brings: the editing permission is asked first, and a refusal leaves the text alone.
TEST_F(MaskEditTest, AKeyIntoAnEmptyTextWithAForcedPrefixAsksForTheEditingPermissionFirst)
{
    struct Road {
        const char* name;
        std::function<void()> prepare;
    };
    const std::vector<Road> roads = {
        {"the line edit cleared quietly while focused",
         [this] {
             Focus();
             const QSignalBlocker quiet(Inner());
             Inner()->clear();
         }},
        {"the key passed on before the editor is focused", [] {}},
    };
    for (const Road& road : roads) {
        for (const bool allow : {false, true}) {
            SCOPED_TRACE(std::string(road.name) + (allow ? ", allowed" : ", refused"));
            edit->Properties().SetEditMask({});
            edit->SetText({});
            Mask(TcxEditMaskKind::emkRegExprEx, "'No.'\\d+");
            road.prepare();
            ASSERT_EQ(Inner()->text(), "");
            int asks = 0;
            edit->OnEditing = [&](TObject*, bool& canEdit) {
                ++asks;
                canEdit = allow;
            };
            QTest::keyClicks(Inner(), "7");
            edit->OnEditing = nullptr;
            EXPECT_EQ(asks, 1);
            EXPECT_EQ(Inner()->text().toStdString(), allow ? "No.7" : "");
            Leave();
            EXPECT_EQ(edit->Text().toStdString(), allow ? "No.7" : "");
        }
    }
}

// A character outside the basic plane is two UTF-16 units, while a template's place or an
// expression's step holds one: typed, pasted, composed or dropped, such a character is refused
// whole. Neither half stays in the text, and the keys after it go on from the text shown.
TEST_F(MaskEditTest, ACharacterOutsideTheBasicPlaneIsRefusedWholeAndTheNextKeysGoOn)
{
    enum class Road { Key, Paste, InputMethod, Drop };
    const struct {
        TcxEditMaskKind kind;
        const char* mask;
        const char* typedBefore;
        const char* typedAfter;
        const char* shown;
    } rows[] = {
        {TcxEditMaskKind::emkStandard, "cc-cc;1;_", "a", "bcd", "ab-cd|"},
        {TcxEditMaskKind::emkStandard, "ccc;1;_", "ab", "c", "abc|"},
        {TcxEditMaskKind::emkRegExpr, "..-..", "a", "b-cd", "ab-cd|"},
        {TcxEditMaskKind::emkRegExpr, ".{0,3}", "ab", "c", "abc|"},
        {TcxEditMaskKind::emkRegExpr, ".*", "ab", "c", "abc|"},
        {TcxEditMaskKind::emkRegExprEx, "..-..", "a", "bcd", "ab-cd|"},
        {TcxEditMaskKind::emkRegExprEx, ".{0,3}", "ab", "c", "abc|"},
    };
    const QString grin = QString::fromUcs4(U"\U0001F600");
    const auto loneHalf = [](const QString& text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else if (text[i].isSurrogate())
                return true;
        }
        return false;
    };
    edit->Properties().SetBeepOnError(true);
    for (const Road road : {Road::Key, Road::Paste, Road::InputMethod, Road::Drop}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.mask) + " road " + std::to_string(int(road)));
            edit->Properties().SetEditMask({});
            edit->SetText({});
            Mask(row.kind, row.mask);
            Focus();
            QTest::keyClick(Inner(), Qt::Key_Home);
            QTest::keyClicks(Inner(), QString::fromUtf8(row.typedBefore));
            const QString before = Inner()->text();
            // A template's caret is the block over the next place.
            const int caret = Inner()->hasSelectedText() ? Inner()->selectionStart() : Inner()->cursorPosition();
            g_editBeeps = 0;
            switch (road) {
            case Road::Key: {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, grin);
                QApplication::sendEvent(Inner(), &press);
                break;
            }
            case Road::Paste:
                QApplication::clipboard()->setText(grin);
                QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
                break;
            case Road::InputMethod: Compose(grin.toUtf8().constData()); break;
            case Road::Drop:
                DropAtTheEnd(grin.toUtf8().constData());
                // The drop moved the caret to where it was dropped; the user clicks back.
                Inner()->setCursorPosition(caret);
                break;
            }
            EXPECT_EQ(Inner()->text(), before);
            if (road == Road::Key || road == Road::Paste) {
                EXPECT_EQ(g_editBeeps, 1);
            }
            QTest::keyClicks(Inner(), QString::fromUtf8(row.typedAfter));
            EXPECT_EQ(ShownIn(Inner()).toStdString(), row.shown);
            EXPECT_FALSE(loneHalf(Inner()->text()));
            Leave();
        }
    }
}

// The program changing settings of a focused editor keeps what the user typed or pasted: a batch
// that turns ReadOnly on and off again, or a change of the letter case (to upper case and back to
// normal included) or of how blanks show, one by one or batched, on the editor or on its repository
// item, leaves the text, and leaving stores it. Made read-only (each ReadOnly change outside a
// batch is applied at once), the editor drops the unfinished edit and shows the stored value again.
TEST_F(MaskEditTest, TypedTextOutlivesTheProgramsSettingChanges)
{
    using Change = std::function<void(TcxCustomTextEditProperties&)>;
    const Change readOnlyOnAndOff = [](TcxCustomTextEditProperties& p) {
        p.SetReadOnly(true);
        p.SetReadOnly(false);
    };
    const Change lowerCase = [](TcxCustomTextEditProperties& p) { p.SetCharCase(TEditCharCase::ecLowerCase); };
    const Change upperAndBack = [](TcxCustomTextEditProperties& p) {
        p.SetCharCase(TEditCharCase::ecUpperCase);
        p.SetCharCase(TEditCharCase::ecNormal);
    };
    const Change blanksShown = [](TcxCustomTextEditProperties& p) {
        if (auto* mask = dynamic_cast<TcxCustomMaskEditProperties*>(&p)) mask->SetAlwaysShowBlanksAndLiterals(true);
    };
    struct Row {
        const char* name;
        Change change;
        bool batched;
        bool kept;
    };
    const Row rows[] = {
        {"ReadOnly on and off", readOnlyOnAndOff, true, true},
        {"ReadOnly on and off one by one", readOnlyOnAndOff, false, false},
        {"ReadOnly on", [](TcxCustomTextEditProperties& p) { p.SetReadOnly(true); }, true, false},
        {"letter case", lowerCase, false, true},
        {"letter case", lowerCase, true, true},
        {"letter case up and back to normal", upperAndBack, false, true},
        {"letter case up and back to normal", upperAndBack, true, true},
        {"blanks shown", blanksShown, false, true},
        {"blanks shown", blanksShown, true, true},
        {"ReadOnly on and off, letter case and blanks shown",
         [&](TcxCustomTextEditProperties& p) {
             readOnlyOnAndOff(p);
             lowerCase(p);
             blanksShown(p);
         },
         true, true},
    };
    struct Subject {
        const char* name;
        std::function<TcxCustomTextEdit*()> make;  // nullptr: the fixture's mask edit
        const char* mask;
        const char* typed;
        const char* dropped;  // shown once the unfinished edit is dropped
        TcxEditMaskKind kind = TcxEditMaskKind::emkStandard;
    };
    const Subject subjects[] = {
        {"mask edit, letters", nullptr, "<LLL;0;_", "abc", "___"},
        {"mask edit, digits with literals kept", nullptr, "000;1;_", "123", "___"},
        {"mask edit, any letters", nullptr, "cccc;0;_", "pump", "____"},
        {"mask edit, regular expression", nullptr, "[a-zA-Z]+", "pump", "", TcxEditMaskKind::emkRegExpr},
        {"mask edit, extended regular expression", nullptr, "[a-zA-Z]+", "pump", "", TcxEditMaskKind::emkRegExprEx},
        {"text edit", [this] { return CreateHeld<TcxTextEdit>(form.get()); }, nullptr, "abc", ""},
        {"button edit", [this] { return CreateHeld<TcxButtonEdit>(form.get()); }, nullptr, "abc", ""},
    };
    for (const Subject& subject : subjects) {
        // The form holds the editors made here.
        TcxCustomTextEdit* editor = subject.make ? subject.make() : edit;
        editor->SetBounds(10, 40, 150, 21);
        for (const bool fromItem : {false, true}) {
            std::unique_ptr<TcxEditRepositoryItem> item;
            if (fromItem && subject.mask) item = std::make_unique<MaskRepositoryItem>();
            if (fromItem && dynamic_cast<TcxTextEdit*>(editor)) item = std::make_unique<TextRepositoryItem>();
            if (fromItem && !item) continue;
            editor->SetRepositoryItem(item.get());
            auto& properties = static_cast<TcxCustomTextEditProperties&>(editor->EffectiveProperties());
            for (const Row& row : rows) {
                for (const bool pasted : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << subject.name << (fromItem ? ", repository item's settings" : "") << ": "
                                 << row.name << (row.batched ? " in a batch" : "") << (pasted ? ", pasted" : ", typed"));
                    properties.SetReadOnly(false);
                    properties.SetCharCase(TEditCharCase::ecNormal);
                    if (auto* mask = dynamic_cast<TcxCustomMaskEditProperties*>(&properties)) {
                        mask->SetAlwaysShowBlanksAndLiterals(false);
                        mask->SetEditMask({});
                        mask->SetMaskKind(subject.kind);
                        mask->SetEditMask(subject.mask ? QString::fromLatin1(subject.mask) : QString());
                    }
                    editor->SetEditValue(Variant::Null());
                    QLineEdit* line = editor->InnerLineEdit()->LineEdit();
                    line->setFocus();
                    QApplication::processEvents();
                    ASSERT_TRUE(line->hasFocus());
                    QTest::keyClick(line, Qt::Key_Home);
                    if (pasted) {
                        QGuiApplication::clipboard()->setText(QString::fromLatin1(subject.typed));
                        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
                    } else {
                        QTest::keyClicks(line, subject.typed);
                    }
                    ASSERT_EQ(line->text().toStdString(), subject.typed);
                    if (row.batched) properties.LockChanges();
                    row.change(properties);
                    if (row.batched) properties.UnlockChanges(true);
                    EXPECT_EQ(line->text().toStdString(), row.kept ? subject.typed : subject.dropped);
                    properties.SetReadOnly(false);
                    Leave();
                    const Variant stored = editor->EditValue();
                    EXPECT_EQ(stored.IsNull() ? std::string("(null)") : stored.ToString().toStdString(),
                              row.kept ? subject.typed : "(null)");
                }
            }
            editor->SetRepositoryItem(nullptr);
        }
    }
}
