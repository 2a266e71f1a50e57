// Every road text takes into a text editor - keys, the context menu, a drop, an input method, the
// program - follows the editor's rules, and a value leaves and comes back as the user expects.
#include "EditTestSupport.h"

#include "TestSupport.h"

#include "controls/edit/cxButtonEdit.h"
#include "controls/edit/cxEdit_Repository.h"
#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxMaskEdit.h"
#include "controls/edit/cxTextEdit.h"

#include "platform/ApplicationCore.h"
#include "platform/ComponentStreams.h"
#include "platform/Forms.h"
#include "platform/Menus.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace edittest;

namespace {

class TextInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 320, 200);
        other = new QLineEdit(form.get());
        other->setGeometry(10, 120, 150, 21);
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override { form.reset(); }

    template <class T>
    T* Make()
    {
        auto* edit = CreateHeld<T>(form.get());
        edit->SetBounds(10, 10, 150, 21);
        edit->Show();
        return edit;
    }
    static QLineEdit* LineOf(TcxCustomTextEdit* edit) { return edit->InnerLineEdit()->LineEdit(); }
    // An in-place text cell on a host, activated on "ab"; `held` keeps the edit data the host is
    // handed, as a grid does. `prepare` sets what must be in place before the cell is entered.
    TcxTextEdit* ActiveCell(std::unique_ptr<TcxCustomEditData>& held,
                            const std::function<void(TcxTextEdit&)>& prepare = {})
    {
        auto* host = new TCustomControl(form.get());
        host->SetBounds(0, 40, 200, 40);
        auto* cell = CreateHeld<TcxTextEdit>(host, true);
        cell->SetBounds(10, 5, 100, 19);
        if (prepare) prepare(*cell);
        cell->SetEditValue(Variant(QStringLiteral("ab")));
        TcxCustomEditData* data = nullptr;
        cell->ActivateInplace(data);
        held.reset(data);
        return cell;
    }
    // A text editor holding "ab", in a host's cell or on its own, given `prepare` first, with the
    // caret at the end of its focused line.
    TcxTextEdit* FocusedAtTheEnd(bool inPlace, std::unique_ptr<TcxCustomEditData>& held,
                                 const std::function<void(TcxTextEdit&)>& prepare)
    {
        TcxTextEdit* edit = nullptr;
        if (inPlace) {
            edit = ActiveCell(held, prepare);
        } else {
            edit = Make<TcxTextEdit>();
            prepare(*edit);
            edit->SetText("ab");
        }
        FocusOn(LineOf(edit));
        QTest::keyClick(LineOf(edit), Qt::Key_End);
        return edit;
    }
    static void FocusOn(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->hasFocus(); }));
    }
    // One key whose text is all of `text` (an input method or a dead key gives that).
    static void KeyWithText(QWidget* w, const QString& text)
    {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, text, Qt::NoModifier);
    }
    static void Commit(QWidget* w, const QString& text)
    {
        QInputMethodEvent preedit(text, {});
        QApplication::sendEvent(w, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(w, &commit);
    }
    static void Drop(QWidget* w, const QString& text, QPoint at) { edittest::DropText(w, text, at); }
    static std::vector<std::pair<const char*, std::function<void(TcxTextEdit*)>>> UndoRoads();
    // Opens the line edit's context menu and triggers the item whose text starts with `item`.
    static void MenuCommand(QWidget* w, const QString& item) { edittest::ChooseContextMenuItem(w, item); }
    // The line edit's context menu as the user sees it: each item's text, "+" when it can be
    // chosen and "-" when not.
    static std::string MenuItemStates(QWidget* w)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w, &event);
        if (!QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }))
            return "no menu";
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList states;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) states << QString(a->text()).remove('&') + (a->isEnabled() ? "+" : "-");
        menu->close();
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; })) return "menu stays";
        return states.join(' ').toStdString();
    }

    EditUnits units;
    std::unique_ptr<TForm> form;
    QLineEdit* other = nullptr;
};

// Escape goes back to the last value the editor holds from the program or took by Enter, and
// tells of no change when that is the value it has.
TEST_F(TextInputTest, EscapeRestoresTheLastValueTheEditorHeld)
{
    {
        auto* edit = Make<TcxTextEdit>();
        edit->SetText("record 1");
        FocusOn(LineOf(edit));
        edit->SetText("record 2");
        QTest::keyClicks(LineOf(edit), "x");
        QTest::keyClick(LineOf(edit), Qt::Key_Escape);
        EXPECT_EQ(edit->Text(), "record 2");
        EXPECT_EQ(edit->EditValue().ToString(), "record 2");
        delete edit;
    }
    {
        auto* edit = Make<TcxButtonEdit>();
        int changes = 0;
        edit->Properties().OnEditValueChanged = [&](TObject*) { ++changes; };
        edit->SetText("orig");
        FocusOn(LineOf(edit));
        QTest::keyClick(LineOf(edit), Qt::Key_End);
        QTest::keyClicks(LineOf(edit), "1");
        QTest::keyClick(LineOf(edit), Qt::Key_Return);
        EXPECT_EQ(edit->EditValue().ToString(), "orig1");
        changes = 0;
        QTest::keyClicks(LineOf(edit), "2");
        QTest::keyClick(LineOf(edit), Qt::Key_Escape);
        EXPECT_EQ(edit->Text(), "orig1");
        EXPECT_EQ(edit->EditValue().ToString(), "orig1");
        EXPECT_EQ(changes, 0);
        delete edit;
    }
}

// What each road a value takes does to the value, the modified state and the change events, and
// where Escape goes afterwards (type a character, then Escape): the last value the program gave
// or Enter (or leaving) took, with no change event when the value held is that value.
TEST_F(TextInputTest, EachValueRoadLeavesTheValueFlagsEventsAndEscapeTarget)
{
    using Act = std::function<void(TcxButtonEdit*, QLineEdit*, QLineEdit*)>;
    struct Road {
        const char* name;
        Act act;
        const char* value;  // nullptr: Null
        bool modified, modifiedAfterEnter;
        int changes, valueChanges;
        const char* restored;
        int escapeChanges, escapeValueChanges;
    };
    const auto typeEnd = [](QLineEdit* line, const char* text) {
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, text);
    };
    const Road roads[] = {
        {"program write", [](TcxButtonEdit* e, QLineEdit*, QLineEdit*) { e->SetEditValue(Variant(QStringLiteral("prog"))); },
         "prog", false, false, 0, 1, "prog", 0, 0},
        {"silent store", [](TcxButtonEdit* e, QLineEdit*, QLineEdit*) { e->StoreEditValueSilently(Variant(QStringLiteral("quiet"))); },
         "quiet", false, false, 0, 1, "quiet", 0, 0},
        {"typed", [&](TcxButtonEdit*, QLineEdit* line, QLineEdit*) { typeEnd(line, "1"); },
         "orig", true, true, 1, 0, "orig", 0, 0},
        {"typed and taken by Enter",
         [&](TcxButtonEdit*, QLineEdit* line, QLineEdit*) {
             typeEnd(line, "1");
             QTest::keyClick(line, Qt::Key_Return);
         },
         "orig1", true, true, 1, 1, "orig1", 0, 0},
        {"typed, then the program writes",
         [&](TcxButtonEdit* e, QLineEdit* line, QLineEdit*) {
             typeEnd(line, "1");
             e->SetEditValue(Variant(QStringLiteral("prog")));
         },
         "prog", false, false, 1, 1, "prog", 0, 0},
        {"clear key",
         [](TcxButtonEdit*, QLineEdit* line, QLineEdit*) { QTest::keyClick(line, Qt::Key_Delete, Qt::ControlModifier); },
         nullptr, true, true, 0, 1, "orig", 0, 1},
        {"pasted",
         [](TcxButtonEdit*, QLineEdit* line, QLineEdit*) {
             QApplication::clipboard()->setText(QStringLiteral("pasted"));
             QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
         },
         "orig", true, true, 1, 0, "orig", 0, 0},
        {"typed, left and entered again",
         [&](TcxButtonEdit*, QLineEdit* line, QLineEdit* other) {
             typeEnd(line, "1");
             FocusOn(other);
             FocusOn(line);
         },
         "orig1", true, false, 1, 1, "orig1", 0, 0},
        {"clear key, left and entered again",
         [](TcxButtonEdit*, QLineEdit* line, QLineEdit* other) {
             QTest::keyClick(line, Qt::Key_Delete, Qt::ControlModifier);
             FocusOn(other);
             FocusOn(line);
         },
         nullptr, true, false, 0, 1, "", 0, 0},
    };
    for (const Road& road : roads) {
        auto* edit = Make<TcxButtonEdit>();
        edit->Properties().SetClearKey(ShortCut(VK_DELETE, ssCtrl));
        int changes = 0, valueChanges = 0;
        edit->Properties().OnChange = [&](TObject*) { ++changes; };
        edit->Properties().OnEditValueChanged = [&](TObject*) { ++valueChanges; };
        edit->SetText("orig");
        QLineEdit* line = LineOf(edit);
        FocusOn(line);
        changes = valueChanges = 0;
        road.act(edit, line, other);
        const Variant expected = road.value ? Variant(QString::fromUtf8(road.value)) : Variant::Null();
        EXPECT_TRUE(EditValuesEqual(edit->EditValue(), expected)) << road.name;
        EXPECT_EQ(edit->Modified(), road.modified) << road.name;
        EXPECT_EQ(edit->ModifiedAfterEnter(), road.modifiedAfterEnter) << road.name;
        EXPECT_EQ(changes, road.changes) << road.name;
        EXPECT_EQ(valueChanges, road.valueChanges) << road.name;
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, "x");
        changes = valueChanges = 0;
        QTest::keyClick(line, Qt::Key_Escape);
        EXPECT_EQ(line->text(), QString::fromUtf8(road.restored)) << road.name;
        EXPECT_EQ(edit->EditValue().IsNull() ? QString() : edit->EditValue().ToString(), QString::fromUtf8(road.restored))
            << road.name;
        EXPECT_FALSE(edit->ModifiedAfterEnter()) << road.name;
        EXPECT_EQ(changes, road.escapeChanges) << road.name;
        EXPECT_EQ(valueChanges, road.escapeValueChanges) << road.name;
        delete edit;
    }
}

// The editing permission on each value road: the program's write does not ask for it, a key or a
// command of the user asks once and writes nothing when refused; stand-alone and in place.
TEST_F(TextInputTest, UserValueRoadsAskTheEditingPermissionOnce)
{
    using Act = std::function<void(QLineEdit*)>;
    struct Road {
        const char* name;
        Act act;
        int asks;            // OnEditing calls
        const char* shown;   // the text when OnEditing allows
        const char* granted; // the value when OnEditing allows; nullptr: Null
    };
    const Road roads[] = {
        {"clear key", [](QLineEdit* line) { QTest::keyClick(line, Qt::Key_Delete, Qt::ControlModifier); }, 1, "", nullptr},
        {"typed",
         [](QLineEdit* line) {
             QTest::keyClick(line, Qt::Key_End);
             QTest::keyClicks(line, "z");
         },
         1, "origz", "orig"},
        {"typed space",
         [](QLineEdit* line) {
             QTest::keyClick(line, Qt::Key_End);
             QTest::keyClick(line, Qt::Key_Space);
         },
         1, "orig ", "orig"},
        {"delete key",
         [](QLineEdit* line) {
             QTest::keyClick(line, Qt::Key_Home);
             QTest::keyClick(line, Qt::Key_Delete);
         },
         1, "rig", "orig"},
        {"backspace key",
         [](QLineEdit* line) {
             QTest::keyClick(line, Qt::Key_End);
             QTest::keyClick(line, Qt::Key_Backspace);
         },
         1, "ori", "orig"},
        {"word backspace",
         [](QLineEdit* line) {
             QTest::keyClick(line, Qt::Key_End);
             QTest::keyClick(line, Qt::Key_Backspace, Qt::ControlModifier);
         },
         1, "", "orig"},
        {"pasted",
         [](QLineEdit* line) {
             QApplication::clipboard()->setText(QStringLiteral("pasted"));
             QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
         },
         1, "pasted", "orig"},
        {"cut",
         [](QLineEdit* line) {
             QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(line, Qt::Key_X, Qt::ControlModifier);
         },
         1, "", "orig"},
        {"menu delete",
         [](QLineEdit* line) {
             QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
             MenuCommand(line, QStringLiteral("Delete"));
         },
         1, "", "orig"},
    };
    for (const bool inPlace : {false, true}) {
        for (const bool allow : {false, true}) {
            for (const Road& road : roads) {
                const std::string name = std::string(road.name) + (inPlace ? " in place" : "") +
                                         (allow ? " allowed" : " refused");
                auto* host = new TCustomControl(form.get());
                host->SetBounds(0, 40, 200, 40);
                auto* edit = CreateHeld<TcxTextEdit>(host, inPlace);
                edit->SetBounds(10, 5, 100, 19);
                edit->Properties().SetClearKey(ShortCut(VK_DELETE, ssCtrl));
                int asks = 0;
                edit->OnEditing = [&](TObject*, bool& canEdit) {
                    ++asks;
                    canEdit = allow;
                };
                edit->SetEditValue(Variant(QStringLiteral("orig")));
                if (inPlace) {
                    TcxCustomEditData* data = nullptr;
                    edit->ActivateInplace(data);
                } else {
                    edit->Show();
                }
                FocusOn(LineOf(edit));
                edit->SetEditValue(Variant(QStringLiteral("orig")));
                EXPECT_EQ(asks, 0) << name;
                road.act(LineOf(edit));
                EXPECT_EQ(asks, road.asks) << name;
                EXPECT_EQ(LineOf(edit)->text(), allow ? QString::fromUtf8(road.shown) : "orig")
                    << name;
                const Variant value = allow && !road.granted ? Variant::Null() : Variant(QStringLiteral("orig"));
                EXPECT_TRUE(EditValuesEqual(edit->EditValue(), value)) << name;
                delete host;
            }
        }
    }
}

// An undo sent to the line edit itself asks for the editing permission as the editor's own does.
TEST_F(TextInputTest, AnUndoSentToTheLineEditAsksTheEditingPermission)
{
    auto* edit = Make<TcxTextEdit>();
    edit->SetText("orig");
    int asks = 0;
    edit->OnEditing = [&](TObject*, bool&) { ++asks; };
    FocusOn(LineOf(edit));
    edit->InnerLineEdit()->Perform(WM_UNDO);
    EXPECT_EQ(asks, 1);
}

// The program's paste or cut sent to the editor that has the focus asks for the editing permission as
// the user's do, and a refusal leaves the text.
TEST_F(TextInputTest, TheProgramsPasteIntoTheFocusedEditorAsksTheEditingPermission)
{
    const std::vector<std::pair<const char*, std::function<void(TcxTextEdit*)>>> roads = {
        {"paste message",
         [](TcxTextEdit* e) {
             QApplication::clipboard()->setText(QStringLiteral("new"));
             e->Perform(WM_PASTE);
         }},
        {"pasted text", [](TcxTextEdit* e) { e->PasteText(QStringLiteral("new")); }},
        {"cut",
         [](TcxTextEdit* e) {
             e->SelectRange(0, 2);
             e->Perform(WM_CUT);
         }},
    };
    for (const auto& [name, act] : roads) {
        SCOPED_TRACE(name);
        auto* edit = Make<TcxTextEdit>();
        edit->SetText("orig");
        int asks = 0;
        edit->OnEditing = [&asks](TObject*, bool& canEdit) {
            ++asks;
            canEdit = false;
        };
        FocusOn(LineOf(edit));
        act(edit);
        EXPECT_EQ(asks, 1);
        EXPECT_EQ(edit->Text(), "orig");
        EXPECT_FALSE(edit->ModifiedAfterEnter());
        delete edit;
    }
}

// Every road an undo takes to a text editor: its keys, its context menu, the message to the line
// edit and to the editor.
std::vector<std::pair<const char*, std::function<void(TcxTextEdit*)>>> TextInputTest::UndoRoads()
{
    return {
        {"Ctrl+Z", [](TcxTextEdit* e) { QTest::keyClick(LineOf(e), Qt::Key_Z, Qt::ControlModifier); }},
        {"Alt+Backspace", [](TcxTextEdit* e) { QTest::keyClick(LineOf(e), Qt::Key_Backspace, Qt::AltModifier); }},
        {"menu", [](TcxTextEdit* e) { MenuCommand(LineOf(e), "Undo"); }},
        {"to the line edit", [](TcxTextEdit* e) { e->InnerLineEdit()->Perform(WM_UNDO); }},
        {"to the editor", [](TcxTextEdit* e) { e->Perform(WM_UNDO); }},
    };
}

// Every road of an undo takes back the last typing, asking the editing permission once.
TEST_F(TextInputTest, EveryUndoRoadTakesBackTheTyping)
{
    for (const auto& [name, undo] : UndoRoads()) {
        SCOPED_TRACE(name);
        auto* edit = Make<TcxTextEdit>();
        edit->SetText("orig");
        int asks = 0;
        int changes = 0;
        edit->OnEditing = [&](TObject*, bool&) { ++asks; };
        FocusOn(LineOf(edit));
        QTest::keyClick(LineOf(edit), Qt::Key_End);
        QTest::keyClicks(LineOf(edit), "a");
        FocusOn(other);
        FocusOn(LineOf(edit));
        asks = 0;
        edit->Properties().OnChange = [&](TObject*) { ++changes; };
        undo(edit);
        EXPECT_EQ(edit->Text(), "orig");
        EXPECT_EQ(asks, 1);
        EXPECT_EQ(changes, 1);
        delete edit;
    }
}

// A setting the program changes while the user types leaves the caret where it was, and the
// typing can still be taken back.
TEST_F(TextInputTest, ASettingChangedWhileTypingKeepsTheCaretAndTheUndo)
{
    using P = TcxTextEditProperties;
    const std::pair<const char*, std::function<void(P&)>> changes[] = {
        {"HideSelection", [](P& p) { p.SetHideSelection(!p.HideSelection()); }},
        {"AutoSelect", [](P& p) { p.SetAutoSelect(!p.AutoSelect()); }},
        {"Alignment", [](P& p) { p.Alignment().SetHorz(taRightJustify); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        auto* edit = Make<TcxTextEdit>();
        edit->SetText("xy");
        FocusOn(LineOf(edit));
        QTest::keyClick(LineOf(edit), Qt::Key_End);
        QTest::keyClicks(LineOf(edit), "abc");
        QTest::keyClick(LineOf(edit), Qt::Key_Left);
        QTest::keyClick(LineOf(edit), Qt::Key_Left);
        change(edit->Properties());
        EXPECT_EQ(LineOf(edit)->cursorPosition(), 3);
        QTest::keyClick(LineOf(edit), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(edit->Text(), "xy");
        delete edit;
    }
}

// A copy, a cut or a paste sent to the line edit itself does what the editor's own does.
TEST_F(TextInputTest, ClipboardMessagesToTheLineEditWorkAsTheEditorsOwn)
{
    // A text editor, and a combo box (whose own preview of the line's messages passes them on).
    for (const bool combo : {false, true}) {
        for (const bool toLine : {false, true}) {
            SCOPED_TRACE(combo ? "combo box" : "text editor");
            TcxCustomTextEdit* edit = combo ? static_cast<TcxCustomTextEdit*>(Make<TcxComboBox>()) : Make<TcxTextEdit>();
            edit->SetText("Diesel");
            FocusOn(LineOf(edit));
            const auto send = [&](unsigned message) {
                if (toLine)
                    edit->InnerLineEdit()->Perform(message);
                else
                    edit->Perform(message);
            };
            QGuiApplication::clipboard()->clear();
            edit->SelectRange(0, 3);
            send(WM_COPY);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), "Die") << toLine;
            edit->SelectRange(3, 3);
            send(WM_CUT);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), "sel") << toLine;
            EXPECT_EQ(edit->Text(), "Die") << toLine;
            // A host's Edit > Paste goes to the focused window, which is the line edit.
            QGuiApplication::clipboard()->setText("sel");
            edit->SelectRange(3, 0);
            send(WM_PASTE);
            EXPECT_EQ(edit->Text(), "Diesel") << toLine;
            delete edit;
        }
    }
}

// An editor whose editing is refused takes no undo, whichever road the undo comes by.
TEST_F(TextInputTest, ARefusedEditorTakesNoUndo)
{
    for (const auto& [name, undo] : UndoRoads()) {
        SCOPED_TRACE(name);
        auto* edit = Make<TcxTextEdit>();
        edit->SetText("orig");
        bool allow = true;
        edit->OnEditing = [&](TObject*, bool& canEdit) { canEdit = allow; };
        FocusOn(LineOf(edit));
        QTest::keyClick(LineOf(edit), Qt::Key_End);
        QTest::keyClicks(LineOf(edit), "a");
        FocusOn(other);
        // Back again, the editor is unchanged since entry and asks the permission anew.
        allow = false;
        FocusOn(LineOf(edit));
        ASSERT_TRUE(LineOf(edit)->isUndoAvailable());
        undo(edit);
        EXPECT_EQ(edit->Text(), "origa");
        delete edit;
    }
}

// A drop on an editor without the focus, once posted, leaves it unchanged: the next drop asks the
// editing permission again.
// A drop offered as a move is taken as a copy (the source keeps its text); a drop the editing
// permission refuses is left to the source, the text as it was.
TEST_F(TextInputTest, ADropIsTakenAsACopyAndARefusedOneIsLeft)
{
    for (const bool allow : {true, false}) {
        SCOPED_TRACE(allow);
        auto* edit = Make<TcxTextEdit>();
        edit->SetText("pump");
        edit->OnEditing = [allow](TObject*, bool& canEdit) { canEdit = allow; };
        QMimeData data;
        data.setText("one");
        const QPoint at(2, 5);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(LineOf(edit), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(LineOf(edit), &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(Qt::MoveAction);
        LineOf(edit)->end(false);  // the text goes where it is dropped, not where the caret is
        QApplication::sendEvent(LineOf(edit), &drop);
        EXPECT_EQ(drop.isAccepted(), allow);
        if (allow) {
            EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        }
        EXPECT_EQ(edit->Text(), allow ? "onepump" : "pump");
        delete edit;
    }
}

// A read-only editor takes no drop: the text stays as it was and the editor unmodified.
TEST_F(TextInputTest, ADropOnAReadOnlyEditorChangesNothing)
{
    auto* edit = Make<TcxTextEdit>();
    edit->SetText("pump");
    edit->Properties().SetReadOnly(true);
    Drop(LineOf(edit), "one", QPoint(2, 5));
    EXPECT_EQ(edit->Text(), "pump");
    EXPECT_EQ(LineOf(edit)->text(), "pump");
    EXPECT_FALSE(edit->ModifiedAfterEnter());
    delete edit;
}

// Half a character outside the basic plane, its first half missing, types nothing.
TEST_F(TextInputTest, ALoneSecondHalfOfACharacterTypesNothing)
{
    auto* edit = Make<TcxTextEdit>();
    edit->SetText("ab");
    FocusOn(LineOf(edit));
    edit->InnerLineEdit()->Perform(WM_CHAR, 0xDE00, 0);
    EXPECT_EQ(edit->Text(), "ab");
    // Nor after a whole one: its first half is used up.
    edit->InnerLineEdit()->Perform(WM_CHAR, 0xD83D, 0);
    edit->InnerLineEdit()->Perform(WM_CHAR, 0xDE00, 0);
    const QString whole = QStringLiteral("ab") + QChar(0xD83D) + QChar(0xDE00);
    EXPECT_EQ(edit->Text(), whole);
    edit->InnerLineEdit()->Perform(WM_CHAR, 0xDE00, 0);
    EXPECT_EQ(edit->Text(), whole);
    delete edit;
}

TEST_F(TextInputTest, APostedDropOnAnUnfocusedEditorAsksAgainForTheNext)
{
    auto* edit = Make<TcxTextEdit>();
    edit->SetText("pump");
    bool allow = true;
    int asks = 0;
    edit->OnEditing = [&](TObject*, bool& canEdit) {
        ++asks;
        canEdit = allow;
    };
    FocusOn(other);
    Drop(LineOf(edit), "one", QPoint(2, 5));
    ASSERT_FALSE(LineOf(edit)->hasFocus());
    ASSERT_EQ(edit->Text(), "onepump");
    ASSERT_TRUE(edit->ModifiedAfterEnter());
    edit->PostEditValue();
    EXPECT_FALSE(edit->ModifiedAfterEnter());
    allow = false;
    Drop(LineOf(edit), "two", QPoint(2, 5));
    EXPECT_EQ(asks, 2);
    EXPECT_EQ(edit->Text(), "onepump");
}

// An empty clipboard pastes nothing: the selection stays, by key and from the program.
TEST_F(TextInputTest, AnEmptyClipboardLeavesTheSelectionAsItIs)
{
    auto* edit = Make<TcxTextEdit>();
    edit->SetText("pump");
    FocusOn(LineOf(edit));
    QApplication::clipboard()->clear();
    QTest::keyClick(LineOf(edit), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(LineOf(edit), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "pump");
    edit->Perform(WM_PASTE);
    EXPECT_EQ(edit->Text(), "pump");
    EXPECT_EQ(edit->SelLength(), 4);
}

// A clipboard of blanks alone is text like any other: the key and the program's paste both put it
// in place of the selection.
TEST_F(TextInputTest, AClipboardOfBlanksIsPasted)
{
    auto* edit = Make<TcxTextEdit>();
    FocusOn(LineOf(edit));
    QApplication::clipboard()->setText(QStringLiteral("  "));
    struct Road {
        const char* name;
        std::function<void()> paste;
    };
    for (const Road& road : {Road{"Ctrl+V", [&] { QTest::keyClick(LineOf(edit), Qt::Key_V, Qt::ControlModifier); }},
                             Road{"WM_PASTE", [&] { edit->Perform(WM_PASTE); }}}) {
        SCOPED_TRACE(road.name);
        edit->SetText("pump");
        QTest::keyClick(LineOf(edit), Qt::Key_End);
        QTest::keyClick(LineOf(edit), Qt::Key_Left, Qt::ShiftModifier);
        road.paste();
        EXPECT_EQ(edit->Text(), "pum  ");
    }
}

// Text written straight into the line edit, past the editor, is still a change of the editor;
// the session keeps count of such writes, and of none of its own.
TEST_F(TextInputTest, AWritePastTheEditorIsAChangeTheSessionCounts)
{
    auto* edit = Make<TcxTextEdit>();
    int changes = 0;
    edit->Properties().OnChange = [&](TObject*) { ++changes; };
    edit->SetText("orig");
    FocusOn(LineOf(edit));
    QTest::keyClicks(LineOf(edit), "a");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(edit->EditSession().UnroutedChanges(), 0);
    LineOf(edit)->setText("behind");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(edit->Text(), "behind");
    EXPECT_EQ(edit->EditSession().UnroutedChanges(), 1);
}

// The program's text is what the editor shows and holds: cut to MaxLength, in the forced case.
TEST_F(TextInputTest, ProgramTextIsHeldAsItIsShown)
{
    struct Case {
        const char* name;
        int maxLength;
        TEditCharCase charCase;
        const char* set;
        const char* expected;
    };
    const Case cases[] = {
        {"cut to the limit", 5, TEditCharCase::ecNormal, "abcdefgh", "abcde"},
        {"upper case", 0, TEditCharCase::ecUpperCase, "keep", "KEEP"},
        {"lower case and limit", 3, TEditCharCase::ecLowerCase, "ABCD", "abc"},
        {"a pair is never halved", 2, TEditCharCase::ecNormal, "a\xF0\x9F\x98\x80", "a"},
    };
    for (const bool focused : {false, true}) {
        for (const Case& c : cases) {
            auto* edit = Make<TcxTextEdit>();
            edit->Properties().SetMaxLength(c.maxLength);
            edit->Properties().SetCharCase(c.charCase);
            if (focused) FocusOn(LineOf(edit));
            int valueChanges = 0;
            edit->Properties().OnEditValueChanged = [&valueChanges](TObject*) { ++valueChanges; };
            edit->SetText(QString::fromUtf8(c.set));
            EXPECT_EQ(valueChanges, 1) << c.name << " focused " << focused;
            EXPECT_EQ(LineOf(edit)->text(), QString::fromUtf8(c.expected)) << c.name << " focused " << focused;
            EXPECT_EQ(edit->EditValue().ToString(), QString::fromUtf8(c.expected)) << c.name << " focused " << focused;
            FocusOn(other);
            EXPECT_EQ(edit->EditValue().ToString(), QString::fromUtf8(c.expected)) << c.name << " focused " << focused;
            delete edit;
        }
    }
}

// A key whose text is several characters (a character outside the basic plane, a dead key's
// accent with its letter) types all of them, as into a bare line edit; also in an upper-case editor.
TEST_F(TextInputTest, AKeyTypesItsWholeText)
{
    const char* texts[] = {"\xF0\x9F\x98\x80", "\u00B4a", "x\xF0\x9D\x84\x9Ey"};
    for (const char* utf8 : texts) {
        const QString text = QString::fromUtf8(utf8);
        auto* edit = Make<TcxTextEdit>();
        FocusOn(LineOf(edit));
        KeyWithText(LineOf(edit), text);
        other->clear();
        FocusOn(other);
        KeyWithText(other, text);
        EXPECT_EQ(edit->Text(), other->text()) << utf8;
        EXPECT_EQ(edit->EditValue().ToString(), text) << utf8;
        delete edit;
    }
}

// Each road of text into the editor follows its rules: the forced case, and OnEditing refusing.
TEST_F(TextInputTest, EveryRoadFollowsTheEditorsRules)
{
    struct Road {
        const char* name;
        std::function<void(QLineEdit*, const QString&)> put;
    };
    const Road roads[] = {
        {"key", [](QLineEdit* line, const QString& text) { QTest::keyClicks(line, text); }},
        {"Ctrl+V",
         [](QLineEdit* line, const QString& text) {
             QGuiApplication::clipboard()->setText(text);
             QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
         }},
        {"menu paste",
         [](QLineEdit* line, const QString& text) {
             QGuiApplication::clipboard()->setText(text);
             MenuCommand(line, "Paste");
         }},
        {"drop", [](QLineEdit* line, const QString& text) { Drop(line, text, QPoint(100, 5)); }},
        {"input method", [](QLineEdit* line, const QString& text) { Commit(line, text); }},
    };
    for (const Road& road : roads) {
        for (const bool refuse : {false, true}) {
            auto* edit = Make<TcxTextEdit>();
            edit->Properties().SetCharCase(TEditCharCase::ecUpperCase);
            edit->OnEditing = [refuse](TObject*, bool& canEdit) { canEdit = !refuse; };
            edit->SetText("AB");
            FocusOn(LineOf(edit));
            QTest::keyClick(LineOf(edit), Qt::Key_End);
            road.put(LineOf(edit), QStringLiteral("cd"));
            EXPECT_EQ(edit->Text(), refuse ? "AB" : "ABCD") << road.name << " refused " << refuse;
            EXPECT_EQ(edit->ModifiedAfterEnter(), !refuse) << road.name << " refused " << refuse;
            EXPECT_EQ(edit->EditSession().UnroutedChanges(), 0) << road.name;
            delete edit;
        }
    }
}

// Text a host puts over the selection takes the selection's place, whether it goes in as the
// user's or as the program's own; a program change of a range given by its start and length does
// the same, and one without text takes the range out.
TEST_F(TextInputTest, TextPutOverPartOfTheTextTakesItsPlaceWhateverItsOrigin)
{
    using O = TcxEditOrigin;
    struct Case {
        const char* name;
        O origin;
        bool bySelection;  // over the selection, else as a change of the range
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"typed", O::eoTyped, true, "X", "abXef"},
        {"pasted", O::eoPasted, true, "XY", "abXYef"},
        {"composed", O::eoComposed, true, "X", "abXef"},
        {"program over the selection", O::eoProgram, true, "X", "abXef"},
        {"program over the selection, nothing", O::eoProgram, true, "", "abef"},
        {"program over a range", O::eoProgram, false, "XYZ", "abXYZef"},
        {"program over a range, nothing", O::eoProgram, false, "", "abef"},
    };
    for (const Case& c : cases) {
        auto* edit = Make<TcxTextEdit>();
        edit->SetText("abcdef");
        FocusOn(LineOf(edit));
        edit->SelectRange(2, 2);
        if (c.bySelection) {
            edit->TypeText(QString::fromUtf8(c.text), c.origin);
        } else {
            TcxEditChange change;
            change.Start = 2;
            change.Length = 2;
            change.Text = QString::fromUtf8(c.text);
            change.Origin = c.origin;
            EXPECT_TRUE(edit->EditSession().Apply(change)) << c.name;
        }
        EXPECT_EQ(LineOf(edit)->text().toStdString(), c.expected) << c.name;
        EXPECT_EQ(edit->Text().toStdString(), c.expected) << c.name;
        FocusOn(other);
        EXPECT_EQ(edit->EditValue().ToString().toStdString(), c.expected) << c.name;
        delete edit;
    }
}

// What an input method commits is asked for again: the program may have made the editor read-only
// while the text was composed, or a host's cell, which asks at every change, refuses now.
TEST_F(TextInputTest, AnInputMethodsCommitAsksForTheEditingPermissionAgain)
{
    struct Case {
        const char* name;
        bool inPlace;
        std::function<void(TcxTextEdit&, bool&)> change;  // between the pre-edit and the commit
        const char* text;
    };
    const auto readOnly = [](TcxTextEdit& edit, bool&) { edit.Properties().SetReadOnly(true); };
    const Case cases[] = {
        {"nothing changed", false, [](TcxTextEdit&, bool&) {}, "abcd"},
        {"nothing changed in place", true, [](TcxTextEdit&, bool&) {}, "abcd"},
        {"made read-only", false, readOnly, "ab"},
        {"made read-only in place", true, readOnly, "ab"},
        {"OnEditing refuses in place", true, [](TcxTextEdit&, bool& refuse) { refuse = true; }, "ab"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TcxCustomEditData> held;
        bool refuse = false;
        const auto asking = [&refuse](TcxTextEdit& edit) {
            edit.OnEditing = [&refuse](TObject*, bool& canEdit) { canEdit = !refuse; };
        };
        TcxTextEdit* edit = FocusedAtTheEnd(c.inPlace, held, asking);
        QInputMethodEvent preedit(QStringLiteral("cd"), {});
        QApplication::sendEvent(LineOf(edit), &preedit);
        c.change(*edit, refuse);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("cd"));
        QApplication::sendEvent(LineOf(edit), &commit);
        EXPECT_EQ(LineOf(edit)->text(), c.text) << c.name;
        EXPECT_EQ(edit->Text(), c.text) << c.name;
        EXPECT_EQ(edit->ModifiedAfterEnter(), QString::fromLatin1(c.text) != "ab") << c.name;
        if (c.inPlace)
            delete edit->parentWidget();
        else
            delete edit;
    }
}

// A composition asks for the editing permission as it starts, not at each step of its pre-edit,
// and the editor reports it running until its commit.
TEST_F(TextInputTest, AComposingInputMethodAsksForTheEditingPermissionOnce)
{
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace);
        int asks = 0;
        const auto asking = [&asks](TcxTextEdit& edit) {
            edit.OnEditing = [&asks](TObject*, bool&) { ++asks; };
        };
        std::unique_ptr<TcxCustomEditData> held;
        TcxTextEdit* edit = FocusedAtTheEnd(inPlace, held, asking);
        for (const char* step : {"k", "ka", "kan"}) {
            QInputMethodEvent preedit(QString::fromLatin1(step), {});
            QApplication::sendEvent(LineOf(edit), &preedit);
            EXPECT_TRUE(edit->InnerLineEdit()->CompositionActive()) << step;
        }
        // (The commit asks again: the editor may have changed meanwhile.)
        EXPECT_EQ(asks, 1);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("kan"));
        QApplication::sendEvent(LineOf(edit), &commit);
        EXPECT_FALSE(edit->InnerLineEdit()->CompositionActive());
        EXPECT_EQ(edit->Text(), "abkan");
        if (inPlace)
            delete edit->parentWidget();
        else
            delete edit;
    }
}

// A commit that starts the next composition at once: its text goes in through the editor and the
// new pre-edit goes on in the line edit, to be committed in its turn.
TEST_F(TextInputTest, ACommitWithTheNextPreEditGoesOnComposing)
{
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace);
        std::unique_ptr<TcxCustomEditData> held;
        TcxTextEdit* edit = FocusedAtTheEnd(inPlace, held, [](TcxTextEdit&) {});
        QInputMethodEvent first(QStringLiteral("ka"), {});
        QApplication::sendEvent(LineOf(edit), &first);
        QInputMethodEvent both(QStringLiteral("n"), {});
        both.setCommitString(QStringLiteral("ka"));
        QApplication::sendEvent(LineOf(edit), &both);
        EXPECT_EQ(edit->Text(), "abka");
        EXPECT_TRUE(edit->InnerLineEdit()->CompositionActive());
        EXPECT_EQ(LineOf(edit)->inputMethodQuery(Qt::ImSurroundingText).toString(), "abka");
        // The line edit shows the pre-edit: its caret stands after it, where the commit leaves it.
        const auto caretX = [edit] { return LineOf(edit)->inputMethodQuery(Qt::ImCursorRectangle).toRect().x(); };
        const int composingX = caretX();
        QInputMethodEvent last;
        last.setCommitString(QStringLiteral("n"));
        QApplication::sendEvent(LineOf(edit), &last);
        EXPECT_FALSE(edit->InnerLineEdit()->CompositionActive());
        EXPECT_EQ(edit->Text(), "abkan");
        EXPECT_EQ(LineOf(edit)->text(), "abkan");
        EXPECT_EQ(composingX, caretX());
        if (inPlace)
            delete edit->parentWidget();
        else
            delete edit;
    }
}

// An input method's commit may replace characters before the caret (a correction): they go, and
// the committed text takes their place, live and in a cell, in an editor at its maximum length too,
// the characters replaced making room. An editor that may not be edited now (read-only, or
// OnEditing refusing) keeps them as they are.
TEST_F(TextInputTest, ACommitReplacingTheCharactersBeforeTheCaretTakesTheirPlace)
{
    struct Case {
        const char* name;
        std::function<void(TcxTextEdit&)> prepare;
        const char* text;
    };
    const Case cases[] = {
        {"editable", [](TcxTextEdit&) {}, "a\u00e9"},
        {"read-only", [](TcxTextEdit& edit) { edit.Properties().SetReadOnly(true); }, "ab"},
        {"full", [](TcxTextEdit& edit) { edit.Properties().SetMaxLength(2); }, "a\u00e9"},
        {"OnEditing refuses",
         [](TcxTextEdit& edit) { edit.OnEditing = [](TObject*, bool& canEdit) { canEdit = false; }; }, "ab"},
    };
    for (const Case& c : cases) {
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inPlace ? " in place" : " live"));
            std::unique_ptr<TcxCustomEditData> held;
            TcxTextEdit* edit = FocusedAtTheEnd(inPlace, held, c.prepare);
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("\u00e9"), -1, 1);
            QApplication::sendEvent(LineOf(edit), &commit);
            const QString text = QString::fromUtf8(c.text);
            EXPECT_EQ(LineOf(edit)->text(), text);
            EXPECT_EQ(edit->Text(), text);
            EXPECT_EQ(LineOf(edit)->cursorPosition(), 2);
            EXPECT_EQ(edit->ModifiedAfterEnter(), text != "ab");
            if (inPlace)
                delete edit->parentWidget();
            else
                delete edit;
        }
    }
}

// A refused composition never starts: the line edit shows nothing of it, and each of its steps
// asks again, the commit too.
TEST_F(TextInputTest, ARefusedCompositionNeverStarts)
{
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace);
        int asks = 0;
        const auto refusing = [&asks](TcxTextEdit& edit) {
            edit.OnEditing = [&asks](TObject*, bool& canEdit) {
                ++asks;
                canEdit = false;
            };
        };
        std::unique_ptr<TcxCustomEditData> held;
        TcxTextEdit* edit = FocusedAtTheEnd(inPlace, held, refusing);
        for (const char* step : {"k", "ka"}) {
            QInputMethodEvent preedit(QString::fromLatin1(step), {});
            QApplication::sendEvent(LineOf(edit), &preedit);
            EXPECT_FALSE(edit->InnerLineEdit()->CompositionActive()) << step;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("ka"));
        QApplication::sendEvent(LineOf(edit), &commit);
        EXPECT_EQ(asks, 3);
        EXPECT_EQ(LineOf(edit)->text(), "ab");
        EXPECT_FALSE(edit->ModifiedAfterEnter());
        if (inPlace)
            delete edit->parentWidget();
        else
            delete edit;
    }
}

// A right click on the line edit opens the editor's menu.
TEST_F(TextInputTest, ARightClickOpensTheEditorsMenu)
{
    auto* edit = Make<TcxTextEdit>();
    edit->SetText("hello");
    FocusOn(LineOf(edit));
    // Through the window, as the platform delivers it: the window makes the menu event.
    QWidget* window = LineOf(edit)->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, LineOf(edit)->mapTo(window, QPoint(5, 5)));
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    bool paste = false;
    for (QAction* a : menu->actions()) paste = paste || QString(a->text()).remove('&').startsWith("Paste");
    EXPECT_TRUE(paste);
    menu->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    delete edit;
}

// The menu's items are the editor's commands: cut and delete keep to the editing permission,
// select all selects, undo takes back the last change.
TEST_F(TextInputTest, TheContextMenuRunsTheEditorsCommands)
{
    auto* edit = Make<TcxTextEdit>();
    edit->SetText("hello");
    FocusOn(LineOf(edit));
    MenuCommand(LineOf(edit), "Select All");
    EXPECT_EQ(edit->SelLength(), 5);
    MenuCommand(LineOf(edit), "Cut");
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello");
    MenuCommand(LineOf(edit), "Undo");
    EXPECT_EQ(edit->Text(), "hello");
    edit->SelectRange(1, 2);
    MenuCommand(LineOf(edit), "Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "el");
    MenuCommand(LineOf(edit), "Delete");
    EXPECT_EQ(edit->Text(), "hlo");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "el");
    EXPECT_TRUE(edit->ModifiedAfterEnter());
    MenuCommand(LineOf(edit), "Paste");
    EXPECT_EQ(edit->Text(), "hello");
    EXPECT_EQ(edit->EditSession().UnroutedChanges(), 0);
}

// The menu offers what the editor's state allows: nothing to select when all is selected, no cut
// or copy of a password, no change of a read-only text.
TEST_F(TextInputTest, TheContextMenuOffersWhatTheEditorsStateAllows)
{
    struct Case {
        const char* name;
        std::function<void(TcxTextEdit&)> prepare;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"empty", [](TcxTextEdit&) {}, "Undo- Cut- Copy- Paste+ Delete- Select All-"},
        {"caret only", [](TcxTextEdit& e) { e.SelectRange(2, 0); },
         "Undo- Cut- Copy- Paste+ Delete- Select All+"},
        {"part selected", [](TcxTextEdit& e) { e.SelectRange(1, 2); },
         "Undo- Cut+ Copy+ Paste+ Delete+ Select All+"},
        {"all selected", [](TcxTextEdit& e) { e.SelectRange(0, 5); },
         "Undo- Cut+ Copy+ Paste+ Delete+ Select All-"},
        {"password", [](TcxTextEdit& e) {
             e.Properties().SetEchoMode(TcxEditEchoMode::eemPassword);
             e.SelectRange(1, 2);
         },
         "Undo- Cut- Copy- Paste+ Delete+ Select All+"},
        {"read-only", [](TcxTextEdit& e) {
             e.Properties().SetReadOnly(true);
             e.SelectRange(1, 2);
         },
         "Undo- Cut- Copy+ Paste- Delete- Select All+"},
        {"typed", [](TcxTextEdit& e) {
             e.SelectRange(5, 0);
             QTest::keyClick(LineOf(&e), Qt::Key_X);
         },
         "Undo+ Cut- Copy- Paste+ Delete- Select All+"},
        {"nothing to paste", [](TcxTextEdit& e) {
             QGuiApplication::clipboard()->clear();
             e.SelectRange(1, 2);
         },
         "Undo- Cut+ Copy+ Paste- Delete+ Select All+"},
    };
    for (const Case& c : cases) {
        QGuiApplication::clipboard()->setText("pasted");
        auto* edit = Make<TcxTextEdit>();
        if (std::string(c.name) != "empty") edit->SetText("hello");
        FocusOn(LineOf(edit));
        c.prepare(*edit);
        EXPECT_EQ(MenuItemStates(LineOf(edit)), c.expected) << c.name;
        delete edit;
    }
}

// A short-cut of the editor's own popup menu, pressed while typing, runs the menu's item and types
// nothing; another key types.
TEST_F(TextInputTest, TheEditorsPopupMenuShortCutsWorkWhileTyping)
{
    TPopupMenu menu;
    int clicks = 0;
    TMenuItem* item = menu.Items().Add(std::make_unique<TMenuItem>());
    item->SetShortCut(ShortCut('K', ssCtrl));
    item->OnClick = [&clicks](TObject*) { ++clicks; };
    auto* edit = Make<TcxTextEdit>();
    edit->SetPopupMenu(&menu);
    FocusOn(LineOf(edit));
    QTest::keyClick(LineOf(edit), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(LineOf(edit), Qt::Key_A);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit->Text(), "a");
    edit->SetPopupMenu(nullptr);
    delete edit;
}

// AutoSelect off: Tab into the editor leaves the caret where it was; HideSelection off: leaving
// keeps the selection.
TEST_F(TextInputTest, AutoSelectAndHideSelectionReachTheLineEdit)
{
    auto* edit = Make<TcxTextEdit>();
    edit->SetText("hello");
    edit->Properties().SetAutoSelect(false);
    edit->Properties().SetHideSelection(false);
    FocusOn(LineOf(edit));
    edit->SelectRange(1, 2);
    FocusOn(other);
    EXPECT_EQ(edit->SelStart(), 1);
    EXPECT_EQ(edit->SelLength(), 2);
    // The caret inside the text and at its end, where the line edit's own selection ends too.
    for (const int caret : {3, 5}) {
        FocusOn(other);
        edit->SelectRange(caret, 0);
        LineOf(edit)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return LineOf(edit)->hasFocus(); }));
        EXPECT_EQ(edit->SelLength(), 0) << caret;
        EXPECT_EQ(LineOf(edit)->cursorPosition(), caret) << caret;
    }
    // A caret the user put inside the text, nothing selected, comes back where it was.
    QTest::keyClick(LineOf(edit), Qt::Key_Home);
    QTest::keyClick(LineOf(edit), Qt::Key_Right);
    QTest::keyClick(LineOf(edit), Qt::Key_Right);
    FocusOn(other);
    LineOf(edit)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return LineOf(edit)->hasFocus(); }));
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(LineOf(edit)->cursorPosition(), 2);

    edit->Properties().SetAutoSelect(true);
    edit->Properties().SetHideSelection(true);
    FocusOn(other);
    EXPECT_EQ(edit->SelLength(), 0);
    LineOf(edit)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return LineOf(edit)->hasFocus(); }));
    EXPECT_EQ(edit->SelLength(), 5);
}

// Each of the two settings rules its own side, whatever the other says: AutoSelect what Tab into
// the editor finds, HideSelection what leaving it with Tab leaves selected.
TEST_F(TextInputTest, AutoSelectRulesEnteringAndHideSelectionLeaving)
{
    struct Case {
        bool autoSelect;
        bool hideSelection;
    };
    const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        const std::string name = std::string("AutoSelect ") + (c.autoSelect ? "on" : "off") + ", HideSelection " +
                                 (c.hideSelection ? "on" : "off");
        auto* edit = Make<TcxTextEdit>();
        edit->SetText("hello");
        edit->Properties().SetAutoSelect(c.autoSelect);
        edit->Properties().SetHideSelection(c.hideSelection);
        FocusOn(LineOf(edit));
        // A caret put mid-text, nothing selected: Tab away and back.
        QTest::keyClick(LineOf(edit), Qt::Key_Home);
        QTest::keyClick(LineOf(edit), Qt::Key_Right);
        QTest::keyClick(LineOf(edit), Qt::Key_Right);
        QTest::keyClick(LineOf(edit), Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); })) << name;
        QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return LineOf(edit)->hasFocus(); })) << name;
        EXPECT_EQ(edit->SelLength(), c.autoSelect ? 5 : 0) << name;
        if (!c.autoSelect) {
            EXPECT_EQ(LineOf(edit)->cursorPosition(), 2) << name;
        }
        // A letter selected with Shift+Right: Tab away.
        QTest::keyClick(LineOf(edit), Qt::Key_Home);
        QTest::keyClick(LineOf(edit), Qt::Key_Right);
        QTest::keyClick(LineOf(edit), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(LineOf(edit), Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); })) << name;
        EXPECT_EQ(edit->SelText(), c.hideSelection ? "" : "e") << name;
        delete edit;
    }
}

// A selection kept over leaving and entering again keeps its caret end, and one the program made
// while the editor was away has its caret at the end: Shift+arrow goes on from there.
TEST_F(TextInputTest, AKeptSelectionComesBackWithItsCaretAtTheSameEnd)
{
    struct Case {
        const char* name;
        std::function<void(TcxTextEdit&)> select;
        Qt::Key extend;
        const char* expected;
    };
    const Case cases[] = {
        {"the user's, caret at the start",
         [](TcxTextEdit& e) {
             FocusOn(LineOf(&e));
             QTest::keyClick(LineOf(&e), Qt::Key_End);
             QTest::keyClick(LineOf(&e), Qt::Key_Left, Qt::ShiftModifier);
             QTest::keyClick(LineOf(&e), Qt::Key_Left, Qt::ShiftModifier);
         },
         Qt::Key_Left, "llo"},
        {"the program's", [](TcxTextEdit& e) { e.SelectRange(1, 2); }, Qt::Key_Right, "ell"},
    };
    for (const Case& c : cases) {
        auto* edit = Make<TcxTextEdit>();
        edit->SetText("hello");
        edit->Properties().SetAutoSelect(false);
        edit->Properties().SetHideSelection(false);
        FocusOn(LineOf(edit));
        FocusOn(other);
        c.select(*edit);
        FocusOn(other);
        FocusOn(LineOf(edit));
        QTest::keyClick(LineOf(edit), c.extend, Qt::ShiftModifier);
        EXPECT_EQ(edit->SelText(), c.expected) << c.name;
        delete edit;
    }
}

// A right-aligned editor shows its text left-aligned while it is edited (unless told not to).
TEST_F(TextInputTest, UseLeftAlignmentOnEditingWhileFocused)
{
    for (const bool useLeft : {true, false}) {
        auto* edit = Make<TcxTextEdit>();
        edit->Properties().Alignment().SetHorz(taRightJustify);
        edit->Properties().SetUseLeftAlignmentOnEditing(useLeft);
        edit->SetText("12");
        EXPECT_TRUE(LineOf(edit)->alignment() & Qt::AlignRight) << useLeft;
        FocusOn(LineOf(edit));
        EXPECT_EQ(bool(LineOf(edit)->alignment() & Qt::AlignLeft), useLeft) << useLeft;
        FocusOn(other);
        EXPECT_TRUE(LineOf(edit)->alignment() & Qt::AlignRight) << useLeft;
        delete edit;
    }
}

// In a fixed list typing only searches the items: a key that matches nothing is refused and the
// item stays, with and without ImmediateDropDown.
TEST_F(TextInputTest, AFixedListTakesNoTextThatIsNoItem)
{
    for (const bool immediate : {false, true}) {
        auto* combo = Make<TcxComboBox>();
        combo->Properties().SetItems({"alpha", "beta", "gamma"});
        combo->Properties().SetDropDownListStyle(lsFixedList);
        combo->Properties().SetImmediateDropDown(immediate);
        combo->SetItemIndex(1);
        FocusOn(LineOf(combo));
        QTest::keyClick(LineOf(combo), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(LineOf(combo), "thx");
        EXPECT_EQ(combo->Text(), "beta") << immediate;
        QTest::keyClicks(LineOf(combo), "g");
        EXPECT_EQ(combo->Text(), "gamma") << immediate;
        QTest::keyClick(LineOf(combo), Qt::Key_Tab);
        EXPECT_EQ(combo->EditValue().ToString(), "gamma") << immediate;
        delete combo;
    }
}

}  // namespace

namespace {

// In place, a key that changes neither the text nor the selection of the line edit (Left at the
// start, Right at the end) goes on to the host, as a grid needs to move to the next cell.
TEST_F(TextInputTest, InPlaceKeysThatChangeNothingReachTheHost)
{
    std::unique_ptr<TcxCustomEditData> held;
    TcxTextEdit* cell = ActiveCell(held);
    std::vector<std::uint16_t> forwarded;
    cell->OnAfterKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) { forwarded.push_back(key); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return LineOf(cell)->hasFocus(); }));
    struct Step {
        Qt::Key key;
        int caretAfter;
        bool reachesHost;
    };
    const Step steps[] = {
        {Qt::Key_Home, 0, false}, {Qt::Key_Left, 0, true},  {Qt::Key_Right, 1, false},
        {Qt::Key_End, 2, false},  {Qt::Key_Right, 2, true}, {Qt::Key_Left, 1, false},
    };
    for (const Step& step : steps) {
        forwarded.clear();
        QTest::keyClick(LineOf(cell), step.key);
        EXPECT_EQ(LineOf(cell)->cursorPosition(), step.caretAfter) << step.key;
        const bool reached = std::find(forwarded.begin(), forwarded.end(), VirtualKeyFromQt(step.key, {})) !=
                             forwarded.end();
        EXPECT_EQ(reached, step.reachesHost) << step.key;
    }
}

// A press in the line edit beside a button on the left is a press in the text, not on the button.
TEST_F(TextInputTest, APressInTheTextBesideALeftButtonIsNoButtonPress)
{
    auto* edit = Make<TcxButtonEdit>();
    edit->Properties().Buttons().ButtonAt(0)->SetLeftAlignment(true);
    edit->SetText("pump");
    int clicks = 0;
    edit->Properties().OnButtonClick = [&](TObject*, int) { ++clicks; };
    QApplication::processEvents();
    ASSERT_GT(LineOf(edit)->mapTo(edit, QPoint(0, 0)).x(), 10);
    QTest::mouseClick(LineOf(edit), Qt::LeftButton, {}, QPoint(2, 5));
    QApplication::processEvents();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(edit->EditViewInfo().PressedButton, -1);
    EXPECT_TRUE(LineOf(edit)->hasFocus());
}

// A host that moves on without taking a cell's typing and activates it again for the next cell
// gets an unmodified editor showing the value it holds, not the dropped text.
TEST_F(TextInputTest, AReactivatedCellStartsUnmodified)
{
    std::unique_ptr<TcxCustomEditData> held;
    TcxTextEdit* cell = ActiveCell(held);
    ASSERT_TRUE(QTest::qWaitFor([&] { return LineOf(cell)->hasFocus(); }));
    QTest::keyClick(LineOf(cell), Qt::Key_End);
    QTest::keyClick(LineOf(cell), Qt::Key_C);
    ASSERT_TRUE(cell->Modified());
    TcxCustomEditData* data = held.get();
    cell->ActivateInplace(data);
    EXPECT_FALSE(cell->Modified());
    EXPECT_EQ(LineOf(cell)->text(), "ab");
}

// The clear key empties a cell as a finished edit: with ImmediatePost handed to the host at once
// (the post event, the cell unmodified again), without it validated and left for the host to take.
TEST_F(TextInputTest, TheClearKeyInACellPostsAtOnceOnlyWithImmediatePost)
{
    for (const bool immediate : {false, true}) {
        std::unique_ptr<TcxCustomEditData> held;
        TcxTextEdit* cell = ActiveCell(held, [immediate](TcxTextEdit& c) {
            c.Properties().SetClearKey(ShortCut(VK_DELETE, ssCtrl));
            c.Properties().SetImmediatePost(immediate);
        });
        int posts = 0;
        Variant posted;
        cell->OnPostEditValue = [&](TObject*) {
            ++posts;
            posted = cell->EditValue();
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return LineOf(cell)->hasFocus(); }));
        QTest::keyClick(LineOf(cell), Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(LineOf(cell)->text(), "") << immediate;
        EXPECT_TRUE(cell->EditValue().IsNull()) << immediate;
        EXPECT_EQ(cell->Validated(), !immediate) << immediate;  // a posted cell is unmodified again
        EXPECT_EQ(posts, immediate ? 1 : 0) << immediate;
        EXPECT_TRUE(!immediate || posted.IsNull()) << "the value posted";
        EXPECT_EQ(cell->Modified(), !immediate) << immediate;
        delete cell->parentWidget();
    }
}

// A grid may end the editing of a cell while its window is in the background; it validates the
// in-place editor, then takes the value only from a cell changed since it was entered.
TEST_F(TextInputTest, InPlaceTextTypedBeforeTheWindowWentToTheBackgroundStaysForTheHost)
{
    std::unique_ptr<TcxCustomEditData> held;
    TcxTextEdit* cell = ActiveCell(held);
    ASSERT_TRUE(QTest::qWaitFor([&] { return LineOf(cell)->hasFocus(); }));
    QTest::keyClick(LineOf(cell), Qt::Key_End);
    QTest::keyClick(LineOf(cell), Qt::Key_C);
    TForm another;
    ASSERT_TRUE(ActivateAnotherForm(another));
    QApplication::processEvents();
    ASSERT_FALSE(cell->EditFocused());
    int validations = 0;
    cell->Properties().OnValidate = [&](TObject*, Variant&, QString&, bool&) { ++validations; };
    EXPECT_TRUE(cell->ValidateForDeactivation());
    EXPECT_TRUE(cell->ModifiedAfterEnter()) << "the host would drop the typed text";
    EXPECT_TRUE(EditValuesEqual(cell->EditValue(), Variant(QStringLiteral("abc"))));
    // Validated once: the host asking again finds nothing new to check.
    EXPECT_TRUE(cell->ValidateForDeactivation());
    EXPECT_EQ(validations, 1);
}

// A host validating a cell before it leaves it must be stopped by text the validation handler
// rejects: with the handler's error text as that error, without one as the silent abort, never by
// a quiet "false" the host could pass over. The typed text stays and the value is not taken.
TEST_F(TextInputTest, AHostValidatingACellIsStoppedByRejectedTextWithOrWithoutAnErrorText)
{
    for (const QString& reason : {QString(), QStringLiteral("No c here")}) {
        std::unique_ptr<TcxCustomEditData> held;
        TcxTextEdit* cell = ActiveCell(held);
        ASSERT_TRUE(QTest::qWaitFor([&] { return LineOf(cell)->hasFocus(); }));
        QTest::keyClick(LineOf(cell), Qt::Key_End);
        QTest::keyClick(LineOf(cell), Qt::Key_C);
        cell->Properties().OnValidate = [&](TObject*, Variant& value, QString& errorText, bool& error) {
            error = value.ToString().contains(QLatin1Char('c'));
            errorText = reason;
        };
        if (reason.isEmpty()) {
            EXPECT_THROW(cell->ValidateForDeactivation(), EAbort);
        } else {
            try {
                cell->ValidateForDeactivation();
                ADD_FAILURE() << "the rejected text passed";
            } catch (const EcxEditValidationError& e) {
                EXPECT_EQ(QString::fromStdString(e.what()), reason);
            }
        }
        EXPECT_EQ(LineOf(cell)->text(), "abc") << reason.toStdString();
        EXPECT_TRUE(EditValuesEqual(cell->EditValue(), Variant(QStringLiteral("ab")))) << reason.toStdString();
        EXPECT_FALSE(cell->Validated()) << reason.toStdString();
        delete cell->parentWidget();
    }
}

// In place the host decides what entering selects: tabbed back into, a cell selects its whole
// text as a line edit does, whatever its own AutoSelect says.
TEST_F(TextInputTest, ACellTabbedBackIntoSelectsItsText)
{
    std::unique_ptr<TcxCustomEditData> held;
    TcxTextEdit* cell = ActiveCell(held, [](TcxTextEdit& c) { c.Properties().SetAutoSelect(false); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return LineOf(cell)->hasFocus(); }));
    QTest::keyClick(LineOf(cell), Qt::Key_End);
    QTest::keyClick(LineOf(cell), Qt::Key_C);
    FocusOn(other);
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return LineOf(cell)->hasFocus(); }));
    EXPECT_EQ(LineOf(cell)->selectedText(), "abc");
}

// Over a text that fits the short part of the editor's own hint shows, when the editor shows hints.
TEST_F(TextInputTest, TheEditorsHintShowsOnlyWhenItShowsHints)
{
    auto* edit = Make<TcxTextEdit>();
    edit->SetText("ab");
    edit->SetHint("Pump number|The pump the sale is for");
    for (const bool showHint : {false, true}) {
        edit->SetShowHint(showHint);
        QApplication::processEvents();
        QToolTip::hideText();
        const QPoint at(10, 8);
        QHelpEvent help(QEvent::ToolTip, at, LineOf(edit)->mapToGlobal(at));
        QApplication::sendEvent(LineOf(edit), &help);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), showHint ? "Pump number" : "") << showHint;
        // No hint of its own leaves the event to the widgets behind, for theirs.
        EXPECT_EQ(help.isAccepted(), showHint) << showHint;
    }
    // Over the border, no part of the editor, it has no hint: the event goes on to the widgets behind.
    QToolTip::hideText();
    QHelpEvent border(QEvent::ToolTip, QPoint(0, 0), edit->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(edit, &border);
    EXPECT_FALSE(border.isAccepted());
    QToolTip::hideText();
}

// Over a text too long for the editor the tooltip shows the whole text; over one that fits, none,
// and a password is no hint however long.
TEST_F(TextInputTest, AClippedTextIsItsOwnHint)
{
    auto* edit = Make<TcxTextEdit>();
    edit->SetBounds(10, 10, 60, 21);
    const QString longText = QStringLiteral("a text far too long for this editor");
    struct Case {
        const char* name;
        QString text;
        TcxEditEchoMode echo;
        QString hint;
        // Else the editor is made as wide as the text, its text area `spare` pixels wider (a
        // negative spare: narrower) give or take two.
        bool fixedWidth = true;
        int spare = 0;
    };
    // The cases without a tooltip first: a tooltip hidden goes away only after a while.
    const Case cases[] = {
        {"fits", QStringLiteral("ab"), TcxEditEchoMode::eemNormal, QString()},
        {"just fits", QStringLiteral("abcdefgh"), TcxEditEchoMode::eemNormal, QString(), false, 1},
        {"fills the text area exactly", QStringLiteral("abcdefgh"), TcxEditEchoMode::eemNormal, QString(), false, 0},
        {"clipped password", longText, TcxEditEchoMode::eemPassword, QString()},
        {"just clipped", QStringLiteral("abcdefgh"), TcxEditEchoMode::eemNormal, QStringLiteral("abcdefgh"), false, -3},
        {"clipped", longText, TcxEditEchoMode::eemNormal, longText},
    };
    for (const Case& c : cases) {
        edit->Properties().SetEchoMode(c.echo);
        edit->SetText(c.text);
        if (!c.fixedWidth) {
            const int advance = QFontMetrics(edit->Style().DisplayFont().ToQFont()).horizontalAdvance(c.text);
            for (int width = advance - 20; width < advance + 40; ++width) {
                edit->SetBounds(10, 10, width, 21);
                QApplication::processEvents();
                edit->EnsureViewInfoReady();
                if (static_cast<TcxCustomTextEditViewInfo&>(edit->EditViewInfo()).TextRect.Width() >= advance + c.spare)
                    break;
            }
            ASSERT_LE(static_cast<TcxCustomTextEditViewInfo&>(edit->EditViewInfo()).TextRect.Width(),
                      advance + c.spare + 2);
        } else {
            edit->SetBounds(10, 10, 60, 21);
        }
        QApplication::processEvents();
        QToolTip::hideText();
        const QPoint at(10, 8);
        QHelpEvent help(QEvent::ToolTip, at, LineOf(edit)->mapToGlobal(at));
        QApplication::sendEvent(LineOf(edit), &help);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.hint) << c.name;
    }
    QToolTip::hideText();
}

}  // namespace

namespace {

// The editor refuses what was typed and keeps the focus: the click that tried to take the focus
// away does not reach the button, which would act on the old value; once the text is valid the
// same click goes through with the new value.
TEST_F(TextInputTest, AClickPastAnInvalidInputDoesNotReachTheOtherControl)
{
    std::vector<std::string> reports;
    const ExceptionReporter previous = SetExceptionReporter(
        [&](const std::string&, const std::string& message) { reports.push_back(message); });
    auto* edit = Make<TcxTextEdit>();
    edit->SetText("old");
    edit->Properties().OnValidate = [](TObject*, Variant& value, QString& errorText, bool& error) {
        error = value.ToString() == "bad";
        if (error) errorText = QStringLiteral("Not that");
    };
    auto* save = new QPushButton(QStringLiteral("Save"), form.get());
    save->setGeometry(200, 10, 80, 25);
    save->show();
    std::vector<QString> saved;
    QObject::connect(save, &QPushButton::clicked, [&] { saved.push_back(edit->EditValue().ToString()); });
    FocusOn(LineOf(edit));
    QTest::keyClick(LineOf(edit), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(LineOf(edit), "bad");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return LineOf(edit)->hasFocus() && !edit->FocusNoticesHeld(); }));
    EXPECT_TRUE(saved.empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Not that");
    // Back in the editor the text is still the refused one, and is refused again.
    EXPECT_TRUE(edit->ModifiedAfterEnter());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return LineOf(edit)->hasFocus() && !edit->FocusNoticesHeld(); }));
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(reports.size(), 2u);
    QTest::keyClick(LineOf(edit), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(LineOf(edit), "good");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(saved, std::vector<QString>{QStringLiteral("good")});
    SetExceptionReporter(previous);
}

// A refused value posted by the program brings the focus to the editor, which keeps the refused
// text as its own change: leaving asks again.
TEST_F(TextInputTest, ARefusedPostFocusesTheEditorWithTheChangeKept)
{
    auto* edit = Make<TcxTextEdit>();
    edit->SetText("old");
    edit->Properties().OnValidate = [](TObject*, Variant& value, QString&, bool& error) {
        error = value.ToString().startsWith("bad");
    };
    FocusOn(other);
    Drop(LineOf(edit), "bad", QPoint(2, 5));
    ASSERT_TRUE(edit->ModifiedAfterEnter());
    EXPECT_ANY_THROW(edit->PostEditValue());
    EXPECT_TRUE(testsupport::WaitUntil([&] { return LineOf(edit)->hasFocus() && !edit->FocusNoticesHeld(); }));
    EXPECT_TRUE(edit->ModifiedAfterEnter());
    EXPECT_EQ(edit->EditValue().ToString(), "old");
    QTest::keyClick(LineOf(edit), Qt::Key_Escape);
    EXPECT_EQ(edit->Text(), "old");
}

// A right click on an in-place cell outside its text is the host's: the cell's own context
// handler is not asked, the host's is; a stand-alone editor asks its own.
TEST_F(TextInputTest, AContextClickOnAnInPlaceCellGoesToTheHost)
{
    std::unique_ptr<TcxCustomEditData> held;
    auto* cell = ActiveCell(held);
    auto* host = static_cast<TCustomControl*>(cell->parentWidget());
    int cellAsks = 0;
    int hostAsks = 0;
    cell->OnContextPopup = [&](TObject*, TPoint, bool& handled) {
        ++cellAsks;
        handled = true;
    };
    host->OnContextPopup = [&](TObject*, TPoint, bool& handled) {
        ++hostAsks;
        handled = true;
    };
    auto rightClick = [](QWidget* w) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), w->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(w, &event);
    };
    rightClick(cell);
    EXPECT_EQ(cellAsks, 0);
    EXPECT_EQ(hostAsks, 1);
    auto* edit = Make<TcxTextEdit>();
    edit->OnContextPopup = [&](TObject*, TPoint, bool& handled) {
        ++cellAsks;
        handled = true;
    };
    rightClick(edit);
    EXPECT_EQ(cellAsks, 1);
}

// An editor filled to its MaxLength still gives up text: a cut takes the selection away.
TEST_F(TextInputTest, ACutFromAFullEditorTakesTheSelection)
{
    auto* edit = Make<TcxTextEdit>();
    edit->Properties().SetMaxLength(4);
    FocusOn(LineOf(edit));
    QTest::keyClicks(LineOf(edit), "Pump");
    ASSERT_EQ(edit->Text(), "Pump");
    QTest::keyClick(LineOf(edit), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(LineOf(edit), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "Pum");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "p");
    QTest::keyClick(LineOf(edit), Qt::Key_Home);
    QTest::keyClick(LineOf(edit), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(LineOf(edit), Qt::Key_Delete, Qt::ShiftModifier);  // cut by Shift+Delete
    EXPECT_EQ(edit->Text(), "um");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "P");
}

// Ctrl+C copies the whole text of an editor that shows no caret, as of a fixed list: there is no
// selection to copy from.
TEST_F(TextInputTest, CopyFromAnEditorWithoutACaretTakesTheWholeText)
{
    auto* edit = Make<TcxTextEdit>();
    edit->Properties().SetHideCursor(true);
    edit->SetEditValue(Variant(QStringLiteral("Diesel")));
    FocusOn(LineOf(edit));
    QGuiApplication::clipboard()->setText(QStringLiteral("other"));
    QTest::keyClick(LineOf(edit), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Diesel");
    EXPECT_EQ(edit->Text(), "Diesel");
}

// The program's SelStart and SelLength pick a part of the text only in an editor that takes editing:
// one without a caret keeps what focusing it selected (all of it), and a key typed after that still
// changes nothing.
TEST_F(TextInputTest, TheProgramsSelectionTakesOnlyInAnEditorThatTakesEditing)
{
    struct Case {
        bool hideCursor;
        const char* selText;
    };
    for (const Case c : {Case{false, "ies"}, Case{true, "Diesel"}}) {
        auto* edit = Make<TcxTextEdit>();
        edit->Properties().SetHideCursor(c.hideCursor);
        edit->SetEditValue(Variant(QStringLiteral("Diesel")));
        FocusOn(LineOf(edit));
        QTest::keyClick(LineOf(edit), Qt::Key_A, Qt::ControlModifier);
        edit->SetSelStart(1);
        edit->SetSelLength(3);
        EXPECT_EQ(edit->SelText(), c.selText) << c.hideCursor;
        EXPECT_EQ(LineOf(edit)->selectedText(), c.selText) << c.hideCursor;
        if (c.hideCursor) {
            // Whatever the line edit holds, an editor without a caret reports no selection.
            LineOf(edit)->setSelection(2, 3);
            EXPECT_EQ(edit->SelStart(), 0);
            EXPECT_EQ(edit->SelLength(), 0);
            QTest::keyClick(LineOf(edit), Qt::Key_X);
            EXPECT_EQ(edit->Text(), "Diesel");
        } else {
            // A start alone places the caret: nothing stays selected.
            edit->SetSelStart(2);
            EXPECT_EQ(edit->SelStart(), 2);
            EXPECT_EQ(edit->SelLength(), 0);
        }
        delete edit;
    }
}

// Taking back the assigned MaxLength (its flag) leaves the length to the default again, and the
// typed text is no longer cut where the old limit was; assigning it limits typing at once. The
// inner edit's own limit follows the flag too.
TEST_F(TextInputTest, TheMaxLengthFlagDecidesTheLengthTypingKeepsTo)
{
    auto* edit = Make<TcxTextEdit>();
    FocusOn(LineOf(edit));
    edit->Properties().SetMaxLength(3);
    QTest::keyClicks(LineOf(edit), "abcdef");
    EXPECT_EQ(edit->Text(), "abc");
    edit->Properties().TextAssignedValues().SetMaxLength(false);
    EXPECT_EQ(edit->Properties().MaxLength(), 0);
    EXPECT_GT(LineOf(edit)->maxLength(), 6);  // no limit
    QTest::keyClicks(LineOf(edit), "def");
    EXPECT_EQ(edit->Text(), "abcdef");
    edit->Properties().TextAssignedValues().SetMaxLength(true);
    EXPECT_EQ(LineOf(edit)->maxLength(), 3);
    QTest::keyClick(LineOf(edit), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(LineOf(edit), "uvwxyz");
    EXPECT_EQ(edit->Text(), "uvw");
}

// Every road of user text keeps to the length: typed, pasted, dropped or composed by an input
// method, what goes in is cut to the room left.
TEST_F(TextInputTest, EveryUserRoadKeepsToTheMaxLength)
{
    const std::vector<std::pair<const char*, std::function<void(QLineEdit*)>>> roads = {
        {"typed", [](QLineEdit* line) { QTest::keyClicks(line, "xyz"); }},
        {"pasted",
         [](QLineEdit* line) {
             QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
             QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
         }},
        {"composed", [](QLineEdit* line) { Commit(line, QStringLiteral("xyz")); }},
    };
    for (const auto& [name, road] : roads) {
        auto* edit = Make<TcxTextEdit>();
        edit->Properties().SetMaxLength(5);
        edit->SetText("abcd");
        FocusOn(LineOf(edit));
        QTest::keyClick(LineOf(edit), Qt::Key_End);
        road(LineOf(edit));
        EXPECT_EQ(edit->Text(), "abcdx") << name;
        delete edit;
    }
}

// A paste cut to the length cuts away the end of the text after the caret. Where the text kept
// repeats the characters pasted, only what is new goes in, as an edit of the line that an undo
// takes back to the text before the paste.
TEST_F(TextInputTest, APasteCutToTheLengthOverRepeatedCharactersIsTakenBackByAnUndo)
{
    struct Case {
        const char* text;
        const char* pasted;
        int maxLength;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"ab", "abb", 3, "abb"},
        {"A1", "A11", 3, "A11"},
        {"1,1", "1,11", 4, "1,11"},
        {"cd", "xyz", 3, "xyz"},
    };
    const std::vector<std::pair<const char*, std::function<void(QLineEdit*)>>> roads = {
        {"Ctrl+V", [](QLineEdit* line) { QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier); }},
        {"menu", [](QLineEdit* line) { MenuCommand(line, "Paste"); }},
    };
    for (const auto& [road, paste] : roads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road) + " " + c.pasted + " before " + c.text);
            auto* edit = Make<TcxTextEdit>();
            edit->Properties().SetMaxLength(c.maxLength);
            edit->SetText(c.text);
            FocusOn(LineOf(edit));
            QTest::keyClick(LineOf(edit), Qt::Key_Home);
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            paste(LineOf(edit));
            EXPECT_EQ(edit->Text(), c.shown);
            EXPECT_EQ(LineOf(edit)->cursorPosition(), c.maxLength);
            QTest::keyClick(LineOf(edit), Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(edit->Text(), c.text);
            delete edit;
        }
    }
}

// The letter case given after the text shows the text in it at once.
TEST_F(TextInputTest, ALetterCaseGivenLaterShowsTheTextInIt)
{
    auto* edit = Make<TcxTextEdit>();
    edit->SetText("Diesel");
    edit->Properties().SetCharCase(TEditCharCase::ecUpperCase);
    EXPECT_EQ(LineOf(edit)->text(), "DIESEL");
    edit->Properties().SetCharCase(TEditCharCase::ecLowerCase);
    EXPECT_EQ(LineOf(edit)->text(), "diesel");
}

// Choosing no item from code while the user types a text that is no item changes nothing: the
// editor has no item and no value already, so the typing stays and Tab takes it. A value that
// was an item goes, with the typing.
TEST_F(TextInputTest, NoItemChosenFromCodeLeavesTheTypingOfAnEditorWithoutAValue)
{
    auto* combo = Make<TcxComboBox>();
    combo->Properties().SetItems({"alpha", "beta", "gamma"});
    int valueChanges = 0;
    combo->Properties().OnEditValueChanged = [&valueChanges](TObject*) { ++valueChanges; };
    FocusOn(LineOf(combo));
    QTest::keyClicks(LineOf(combo), "zz");
    ASSERT_EQ(combo->ItemIndex(), -1);
    ASSERT_TRUE(combo->EditValue().IsNull());
    combo->SetItemIndex(-1);
    EXPECT_EQ(combo->Text(), "zz");
    EXPECT_TRUE(combo->Modified());
    EXPECT_EQ(valueChanges, 0);
    QTest::keyClick(LineOf(combo), Qt::Key_Tab);
    EXPECT_EQ(combo->EditValue().ToString(), "zz");

    combo->SetItemIndex(1);
    FocusOn(LineOf(combo));
    QTest::keyClick(LineOf(combo), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(LineOf(combo), "zz");
    combo->SetItemIndex(-1);
    EXPECT_EQ(combo->Text(), QString());
    EXPECT_TRUE(combo->EditValue().IsNull());
}

// Data whose length can change, as a field's size does when the dataset is opened again, and
// that can be closed.
class LengthData : public TcxCustomEditDefaultValuesProvider {
    PLATFORM_CLASS(LengthData, TcxCustomEditDefaultValuesProvider)
public:
    using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
    int DefaultMaxLength() const override { return length; }
    bool HasActiveData() const override { return active; }
    int length = 3;
    bool active = true;
};

class LengthBinding : public TcxEditDataBinding {
    PLATFORM_CLASS(LengthBinding, TcxEditDataBinding)
public:
    using TcxEditDataBinding::TcxEditDataBinding;
    TcxCustomEditDefaultValuesProviderClass DefaultValuesProviderClass() const override
    {
        return LengthData::StaticClass();
    }
};

class LengthTextEdit : public TcxTextEdit {
    PLATFORM_CLASS(LengthTextEdit, TcxTextEdit)
public:
    TcxEditDataBindingClass DataBindingClass() const override { return LengthBinding::StaticClass(); }

protected:
    using TcxTextEdit::TcxTextEdit;
};

// Typing keeps to the data's length, to its new length once the data says it changed, and with a
// repository item's properties as well as the editor's own.
TEST_F(TextInputTest, TypingKeepsToTheDatasLengthAsItChanges)
{
    auto* edit = Make<LengthTextEdit>();
    auto* data = dynamic_cast<LengthData*>(edit->DataBinding().DefaultValuesProvider());
    ASSERT_NE(data, nullptr);
    FocusOn(LineOf(edit));
    const auto retype = [&](const char* text) {
        QTest::keyClick(LineOf(edit), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(LineOf(edit), text);
        return edit->Text().toStdString();
    };
    EXPECT_EQ(retype("abcdefg"), "abc");
    data->length = 5;
    edit->DataBinding().DefaultValuesChanged();
    EXPECT_EQ(retype("abcdefg"), "abcde");
    TextRepositoryItem item;
    edit->SetRepositoryItem(&item);
    EXPECT_EQ(retype("uvwxyz"), "uvwxy");
    data->length = 7;
    edit->DataBinding().DefaultValuesChanged();
    EXPECT_EQ(retype("uvwxyz12"), "uvwxyz1");
    edit->SetRepositoryItem(nullptr);
}

// A host that shares a repository item's settings (a grid column does) and counts the notices of
// them it is given.
class ItemSharingHost : public IcxRepositoryItemSubscriber {
public:
    void RepositoryItemDropped(TcxEditRepositoryItem*) override {}
    void RepositoryItemPropertiesChanged(TcxEditRepositoryItem*) override { ++notices; }
    int notices = 0;
};

// A new length of one editor's data changes no setting of the repository item it shares: the
// editor follows its data, the host on the item is told nothing (it would lay itself out again for
// nothing) and the other editor keeps to its own data. A change of the item's settings still
// reaches the host.
TEST_F(TextInputTest, OneEditorsDataChangeIsNotSpreadToOthersSharingItsRepositoryItem)
{
    TextRepositoryItem item;
    ItemSharingHost host;
    item.AddListener(&host);
    auto* edit = Make<LengthTextEdit>();
    auto* sharer = Make<LengthTextEdit>();
    sharer->SetBounds(10, 60, 150, 21);
    auto* data = dynamic_cast<LengthData*>(edit->DataBinding().DefaultValuesProvider());
    auto* sharerData = dynamic_cast<LengthData*>(sharer->DataBinding().DefaultValuesProvider());
    ASSERT_NE(data, nullptr);
    ASSERT_NE(sharerData, nullptr);
    sharerData->length = 4;
    edit->SetRepositoryItem(&item);
    sharer->SetRepositoryItem(&item);
    const auto retype = [&](TcxTextEdit* typedInto) {
        FocusOn(LineOf(typedInto));
        QTest::keyClick(LineOf(typedInto), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(LineOf(typedInto), "abcdefgh");
        return typedInto->Text().toStdString();
    };
    struct Case {
        int length;
        const char* typed;
    };
    for (const Case& c : {Case{5, "abcde"}, Case{2, "ab"}, Case{7, "abcdefg"}}) {
        SCOPED_TRACE(c.length);
        host.notices = 0;
        data->length = c.length;
        edit->DataBinding().DefaultValuesChanged();
        EXPECT_EQ(host.notices, 0);
        EXPECT_EQ(retype(edit), c.typed);
        EXPECT_EQ(retype(sharer), "abcd");
    }
    host.notices = 0;
    static_cast<TcxTextEditProperties&>(item.Properties()).SetMaxLength(6);
    EXPECT_EQ(host.notices, 1);
    EXPECT_EQ(retype(edit), "abcdef");
    edit->SetRepositoryItem(nullptr);
    sharer->SetRepositoryItem(nullptr);
    item.RemoveListener(&host);
}

// Data already in edit (its record put there by another control): a focused editor the user edits
// counts as edited, even where the key changes no text, so leaving it posts what it shows.
class EditingStoringBinding : public StoringBinding {
    PLATFORM_CLASS(EditingStoringBinding, StoringBinding)
public:
    using StoringBinding::StoringBinding;
    bool IsInEditMode() const override { return true; }
};

class EditingDataTextEdit : public TcxTextEdit {
    PLATFORM_CLASS(EditingDataTextEdit, TcxTextEdit)
public:
    TcxEditDataBindingClass DataBindingClass() const override { return EditingStoringBinding::StaticClass(); }
    EditingStoringBinding& Binding() { return static_cast<EditingStoringBinding&>(DataBinding()); }

protected:
    using TcxTextEdit::TcxTextEdit;
};

TEST_F(TextInputTest, AFocusedEditorOnDataInEditPostsWhatTheUserEditedOnLeaving)
{
    struct Case {
        const char* road;
        int caret;
        std::function<void(QLineEdit*)> edit;
        const char* posted;
    };
    const std::vector<Case> cases = {
        {"a typed key", 2, [](QLineEdit* line) { QTest::keyClick(line, Qt::Key_C); }, "abc"},
        {"a paste",
         2,
         [](QLineEdit* line) {
             QGuiApplication::clipboard()->setText(QStringLiteral("xy"));
             QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
         },
         "abxy"},
        {"Backspace before the first character", 0, [](QLineEdit* line) { QTest::keyClick(line, Qt::Key_Backspace); },
         "ab"},
        {"Delete after the last character", 2, [](QLineEdit* line) { QTest::keyClick(line, Qt::Key_Delete); }, "ab"},
        {"undo with nothing to undo", 2, [](QLineEdit* line) { QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier); },
         "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        auto* edit = Make<EditingDataTextEdit>();
        edit->SetText("ab");
        FocusOn(LineOf(edit));
        LineOf(edit)->setCursorPosition(c.caret);
        ASSERT_FALSE(edit->ModifiedAfterEnter());
        c.edit(LineOf(edit));
        EXPECT_TRUE(edit->ModifiedAfterEnter());
        FocusOn(other);
        EXPECT_EQ(testsupport::JoinedLog(edit->Binding().stored), c.posted);
        delete edit;
    }
}

// An editor showing "ab" whose data is not active, with the focus in its line.
class TextInputWithoutActiveData : public TextInputTest {
protected:
    void SetUp() override
    {
        TextInputTest::SetUp();
        edit = Make<LengthTextEdit>();
        data = dynamic_cast<LengthData*>(edit->DataBinding().DefaultValuesProvider());
        ASSERT_NE(data, nullptr);
        edit->SetText("ab");
        data->active = false;
        edit->DataBinding().DefaultValuesChanged();
        FocusOn(LineOf(edit));
    }

    LengthTextEdit* edit = nullptr;
    LengthData* data = nullptr;
};

// Without active data the editor takes nothing from the user: no key, no paste, no cut (a cut only
// copies); once the data is active again it does.
TEST_F(TextInputWithoutActiveData, TakesNoUserTextUntilTheDataIsActive)
{
    QTest::keyClick(LineOf(edit), Qt::Key_End);
    QTest::keyClicks(LineOf(edit), "c");
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    QTest::keyClick(LineOf(edit), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(LineOf(edit), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(LineOf(edit), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "ab");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ab");
    // Nor by the program's clipboard messages.
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    edit->Perform(WM_PASTE);
    EXPECT_EQ(edit->Text(), "ab");
    QTest::keyClick(LineOf(edit), Qt::Key_A, Qt::ControlModifier);
    edit->Perform(WM_CUT);
    EXPECT_EQ(edit->Text(), "ab");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ab");
    data->active = true;
    edit->DataBinding().DefaultValuesChanged();
    QTest::keyClick(LineOf(edit), Qt::Key_End);
    QTest::keyClicks(LineOf(edit), "c");
    EXPECT_EQ(edit->Text(), "abc");
}

// An editor without active data that only takes the focus, or is typed at in vain, is not modified:
// a host posting modified editors has nothing to post from it.
TEST_F(TextInputWithoutActiveData, IsNotModifiedByTakingTheFocusOrAKeyInVain)
{
    EXPECT_FALSE(edit->ModifiedAfterEnter());
    QTest::keyClicks(LineOf(edit), "c");
    EXPECT_FALSE(edit->ModifiedAfterEnter());
    EXPECT_EQ(edit->Text(), "ab");
}

// An editor ruled by a repository item stores none of its own properties: the item's are the ones
// in force. Without the item it stores its own.
TEST_F(TextInputTest, AnEditorWithARepositoryItemStoresNoPropertiesOfItsOwn)
{
    auto* edit = Make<TcxTextEdit>();
    edit->Properties().SetMaxLength(7);
    TextRepositoryItem item;
    for (const bool withItem : {true, false}) {
        SCOPED_TRACE(withItem);
        edit->SetRepositoryItem(withItem ? &item : nullptr);
        platform::TMemoryStream stream;
        platform::TWriter(stream).WriteComponent(*edit);
        EXPECT_EQ(stream.Data().contains("MaxLength"), !withItem);
    }
}

// An editor whose repository item is taken away or destroyed follows its own properties again.
TEST_F(TextInputTest, WithoutItsRepositoryItemTheEditorFollowsItsOwnPropertiesAgain)
{
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed);
        auto* edit = Make<TcxTextEdit>();
        auto item = std::make_unique<TextRepositoryItem>();
        edit->SetRepositoryItem(item.get());
        if (destroyed)
            item.reset();
        else
            edit->SetRepositoryItem(nullptr);
        ASSERT_EQ(edit->RepositoryItem(), nullptr);
        edit->Properties().SetEchoMode(TcxEditEchoMode::eemPassword);
        EXPECT_EQ(LineOf(edit)->echoMode(), QLineEdit::Password);
        delete edit;
    }
}

// An item's settings made before it is given rule the editor at once, not only after their next
// change: given in place of the editor's own settings or of another item's.
TEST_F(TextInputTest, ARepositoryItemsSettingsRuleTheEditorFromItsAssignment)
{
    auto* edit = Make<TcxTextEdit>();
    edit->SetEditValue(Variant(QStringLiteral("secret")));
    const auto plain = std::make_unique<TextRepositoryItem>();
    const auto hidden = std::make_unique<TextRepositoryItem>();
    static_cast<TcxTextEditProperties&>(hidden->Properties()).SetEchoMode(TcxEditEchoMode::eemPassword);
    edit->SetRepositoryItem(hidden.get());
    EXPECT_EQ(LineOf(edit)->echoMode(), QLineEdit::Password);
    edit->SetRepositoryItem(plain.get());
    EXPECT_EQ(LineOf(edit)->echoMode(), QLineEdit::Normal);
    edit->SetRepositoryItem(hidden.get());
    EXPECT_EQ(LineOf(edit)->echoMode(), QLineEdit::Password);
    edit->SetRepositoryItem(nullptr);
    EXPECT_EQ(LineOf(edit)->echoMode(), QLineEdit::Normal);
}

// A repository item's change handlers hear every change of the editors using it, right after the
// editor's own: from the program, from typing and from leaving with Tab.
TEST_F(TextInputTest, ARepositoryItemsChangeHandlersFollowTheEditorsOwn)
{
    auto* edit = Make<TcxTextEdit>();
    std::vector<std::string> log;
    edit->Properties().OnChange = [&log](TObject*) { log.push_back("change"); };
    edit->Properties().OnEditValueChanged = [&log](TObject*) { log.push_back("value"); };
    const auto item = std::make_unique<TextRepositoryItem>();
    item->Properties().OnChange = [&log](TObject*) { log.push_back("item change"); };
    item->Properties().OnEditValueChanged = [&log](TObject*) { log.push_back("item value"); };
    edit->SetRepositoryItem(item.get());
    log.clear();
    edit->SetEditValue(Variant(QStringLiteral("Diesel")));
    EXPECT_EQ(testsupport::JoinedLog(log), "change | item change | value | item value");
    log.clear();
    FocusOn(LineOf(edit));
    QTest::keyClick(LineOf(edit), Qt::Key_End);
    QTest::keyClicks(LineOf(edit), "s");
    EXPECT_EQ(testsupport::JoinedLog(log), "change | item change");
    log.clear();
    QTest::keyClick(LineOf(edit), Qt::Key_Tab);
    EXPECT_EQ(testsupport::JoinedLog(log), "value | item value");
    EXPECT_EQ(edit->EditValue().ToString(), "Diesels");
    edit->SetRepositoryItem(nullptr);
}

// A text taken that is none of the lookup items is reported to the repository item in force as
// well as to the editor's own handler.
TEST_F(TextInputTest, ARepositoryItemHearsOfATextThatIsNoLookupItem)
{
    auto* edit = Make<TcxTextEdit>();
    std::vector<std::string> log;
    edit->Properties().OnNewLookupDisplayText = [&log](TObject*, const QString& text) {
        log.push_back("own " + text.toStdString());
    };
    const auto item = std::make_unique<TextRepositoryItem>();
    auto& itemProperties = static_cast<TcxTextEditProperties&>(item->Properties());
    itemProperties.SetLookupItems({"Apple", "Banana"});
    itemProperties.OnNewLookupDisplayText = [&log](TObject*, const QString& text) {
        log.push_back("item " + text.toStdString());
    };
    edit->SetRepositoryItem(item.get());
    FocusOn(LineOf(edit));
    QTest::keyClicks(LineOf(edit), "Kiwi");
    QTest::keyClick(LineOf(edit), Qt::Key_Tab);
    EXPECT_EQ(testsupport::JoinedLog(log), "item Kiwi | own Kiwi");
    edit->SetRepositoryItem(nullptr);
}

// A text the user puts in that the editor cannot take (no room left under MaxLength, an editor
// without a caret) leaves the text as it was and reports no change, focused or not.
TEST_F(TextInputTest, AnInsertionTheEditorCannotTakeChangesNothing)
{
    struct Case {
        const char* name;
        bool hideCursor;
        std::function<void(TcxTextEdit*)> put;
    };
    const Case cases[] = {
        {"pasted at the limit", false, [](TcxTextEdit* e) { e->PasteText(QStringLiteral("xyz")); }},
        {"dropped at the limit", false, [](TcxTextEdit* e) { Drop(LineOf(e), "xyz", QPoint(100, 5)); }},
        {"pasted without a caret", true, [](TcxTextEdit* e) { e->PasteText(QStringLiteral("xyz")); }},
        {"dropped without a caret", true, [](TcxTextEdit* e) { Drop(LineOf(e), "xyz", QPoint(100, 5)); }},
    };
    for (const bool focused : {false, true}) {
        for (const Case& c : cases) {
            auto* edit = Make<TcxTextEdit>();
            if (c.hideCursor)
                edit->Properties().SetHideCursor(true);
            else
                edit->Properties().SetMaxLength(5);
            edit->SetText("abcde");
            int changes = 0;
            edit->Properties().OnChange = [&changes](TObject*) { ++changes; };
            if (focused) {
                FocusOn(LineOf(edit));
                QTest::keyClick(LineOf(edit), Qt::Key_End);
            }
            c.put(edit);
            EXPECT_EQ(edit->Text(), "abcde") << c.name << " focused " << focused;
            EXPECT_EQ(changes, 0) << c.name << " focused " << focused;
            delete edit;
        }
    }
}

}  // namespace

// A paste or a drop that changes nothing (an empty clipboard, no room left under the maximum
// length) begins no editing: the permission is not asked and the editor stays unmodified.
TEST_F(TextInputTest, APasteThatChangesNothingAsksNothingAndMarksNothing)
{
    struct Road {
        const char* name;
        std::function<void(TcxTextEdit*, const QString&)> put;
    };
    const Road roads[] = {
        {"Ctrl+V", [](TcxTextEdit* e, const QString&) { QTest::keyClick(LineOf(e), Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert",
         [](TcxTextEdit* e, const QString&) { QTest::keyClick(LineOf(e), Qt::Key_Insert, Qt::ShiftModifier); }},
        {"paste message", [](TcxTextEdit* e, const QString&) { e->Perform(WM_PASTE); }},
        {"menu paste", [](TcxTextEdit* e, const QString&) { MenuCommand(LineOf(e), "Paste"); }},
        {"drop", [](TcxTextEdit* e, const QString& text) { Drop(LineOf(e), text, QPoint(100, 5)); }},
    };
    for (const Road& road : roads) {
        for (const bool full : {false, true}) {
            // The menu offers no paste and nothing is dropped without text.
            if (!full && (std::string(road.name) == "menu paste" || std::string(road.name) == "drop")) continue;
            SCOPED_TRACE(std::string(road.name) + (full ? " at the maximum length" : " of an empty clipboard"));
            auto* edit = Make<TcxTextEdit>();
            if (full) edit->Properties().SetMaxLength(4);
            edit->SetText("pump");
            int asks = 0;
            edit->OnEditing = [&asks](TObject*, bool&) { ++asks; };
            FocusOn(LineOf(edit));
            QTest::keyClick(LineOf(edit), Qt::Key_End);
            if (full)
                QApplication::clipboard()->setText(QStringLiteral("more"));
            else
                QApplication::clipboard()->clear();
            road.put(edit, QStringLiteral("more"));
            EXPECT_EQ(edit->Text(), "pump");
            EXPECT_EQ(asks, 0);
            EXPECT_FALSE(edit->ModifiedAfterEnter());
            delete edit;
        }
    }
}

// A character that cannot go in (no room left under the maximum length, a full mask template, a
// regular expression that takes no more) begins no editing, as a paste of nothing does: typed, given by a key with text or committed by
// an input method, it asks nothing, changes nothing and leaves the editor unmodified.
TEST_F(TextInputTest, ACharacterThatCannotGoInAsksNothingAndMarksNothing)
{
    struct Editor {
        const char* name;
        std::function<TcxCustomTextEdit*()> make;
        const char* text;
    };
    const Editor editors[] = {
        {"text edit at the maximum length",
         [this] {
             auto* e = Make<TcxTextEdit>();
             e->Properties().SetMaxLength(4);
             return e;
         },
         "pump"},
        {"mask edit without a mask at the maximum length",
         [this] {
             auto* e = Make<TcxMaskEdit>();
             e->Properties().SetMaxLength(4);
             return e;
         },
         "pump"},
        {"mask edit at the end of its full template",
         [this] {
             auto* e = Make<TcxMaskEdit>();
             e->Properties().SetMaskKind(TcxEditMaskKind::emkStandard);
             e->Properties().SetEditMask(QStringLiteral("0000;1;_"));
             return e;
         },
         "1234"},
        {"mask edit whose regular expression takes no more characters",
         [this] {
             auto* e = Make<TcxMaskEdit>();
             e->Properties().SetMaskKind(TcxEditMaskKind::emkRegExpr);
             e->Properties().SetEditMask(QStringLiteral("\\d\\d\\d\\d"));
             return e;
         },
         "1234"},
        {"mask edit whose regular expression with forced literals takes no more characters",
         [this] {
             auto* e = Make<TcxMaskEdit>();
             e->Properties().SetMaskKind(TcxEditMaskKind::emkRegExprEx);
             e->Properties().SetEditMask(QStringLiteral("\\d+-\\d\\d"));
             return e;
         },
         "12-34"},
    };
    struct Road {
        const char* name;
        std::function<void(QLineEdit*)> put;
    };
    const Road roads[] = {
        {"typed", [](QLineEdit* l) { QTest::keyClick(l, Qt::Key_5); }},
        {"key with text", [](QLineEdit* l) { KeyWithText(l, QStringLiteral("5")); }},
        {"input method", [](QLineEdit* l) { Commit(l, QStringLiteral("5")); }},
    };
    for (const Editor& e : editors) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(e.name) + ", " + road.name);
            TcxCustomTextEdit* edit = e.make();
            edit->SetEditValue(Variant(QString::fromLatin1(e.text)));
            int asks = 0;
            edit->OnEditing = [&asks](TObject*, bool&) { ++asks; };
            FocusOn(LineOf(edit));
            QTest::keyClick(LineOf(edit), Qt::Key_End);
            road.put(LineOf(edit));
            EXPECT_EQ(LineOf(edit)->text(), QString::fromLatin1(e.text));
            EXPECT_EQ(asks, 0);
            EXPECT_FALSE(edit->ModifiedAfterEnter());
            // With room again the editing begins, and the same character goes in.
            QTest::keyClick(LineOf(edit), Qt::Key_Home);
            QTest::keyClick(LineOf(edit), Qt::Key_Delete);
            road.put(LineOf(edit));
            EXPECT_TRUE(LineOf(edit)->text().startsWith(u'5')) << LineOf(edit)->text().toStdString();
            EXPECT_EQ(asks, 1);
            edit->OnEditing = nullptr;
            delete edit;
        }
    }
}

// In a template each place decides on the character for itself: one its place refuses (a letter
// where a digit goes, also where the caret stands on a literal and the next place is a digit's,
// or on a literal closing the template) begins no editing, typed, given by a key with text or
// committed by an input method. One the place takes asks once and goes in, in the letter case
// the place gives it.
TEST_F(TextInputTest, ATemplatePlaceAsksForTheEditingPermissionOnlyForACharacterItTakes)
{
    struct Row {
        const char* mask;
        const char* value;
        int selStart;
        int selLength;
        const char* put;
        const char* after;  // null: refused
    };
    const Row rows[] = {
        {"00-00;1;_", "12-34", 0, 1, "a", nullptr},
        {"00-00;1;_", "12-34", 0, 1, "5", "52-34"},
        {"00-00;1;_", "12-34", 2, 1, "a", nullptr},
        {"00-00;1;_", "12-34", 2, 1, "5", "12-54"},
        {"00-00;1;_", "12-34", 0, 5, "a", nullptr},
        {"00-00;1;_", "12-34", 0, 5, "5", "5_-__"},
        {"00-00;1;_", "12-34", 2, 3, "a", nullptr},
        {"00-00;1;_", "12-34", 2, 3, "5", "12-5_"},
        {"00-;1;_", "12-", 2, 1, "5", nullptr},
        {"LL;1;_", "ab", 1, 1, "5", nullptr},
        {">LL;1;_", "AB", 1, 1, "c", "AC"},
        {"<LL;1;_", "ab", 0, 1, "C", "cb"},
        {"#0;1;_", "-1", 0, 1, "+", "+1"},
        {"#0;1;_", "-1", 0, 1, "x", nullptr},
    };
    struct Road {
        const char* name;
        std::function<void(QLineEdit*, const QString&)> put;
    };
    const Road roads[] = {
        {"typed", [](QLineEdit* l, const QString& text) { QTest::keyClicks(l, text); }},
        {"key with text", [](QLineEdit* l, const QString& text) { KeyWithText(l, text); }},
        {"input method", [](QLineEdit* l, const QString& text) { Commit(l, text); }},
    };
    for (const Row& row : rows) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(row.mask) + " at " + std::to_string(row.selStart) + "+" +
                         std::to_string(row.selLength) + ", " + row.put + " " + road.name);
            auto* edit = Make<TcxMaskEdit>();
            edit->Properties().SetMaskKind(TcxEditMaskKind::emkStandard);
            edit->Properties().SetEditMask(QString::fromLatin1(row.mask));
            edit->SetEditValue(Variant(QString::fromLatin1(row.value)));
            int asks = 0;
            edit->OnEditing = [&asks](TObject*, bool&) { ++asks; };
            FocusOn(LineOf(edit));
            edit->SetSelStart(row.selStart);
            edit->SetSelLength(row.selLength);
            road.put(LineOf(edit), QString::fromLatin1(row.put));
            EXPECT_EQ(LineOf(edit)->text().toStdString(), row.after ? row.after : row.value);
            EXPECT_EQ(asks, row.after ? 1 : 0);
            EXPECT_EQ(edit->ModifiedAfterEnter(), row.after != nullptr);
            edit->OnEditing = nullptr;
            delete edit;
        }
    }
}
