// The editors built on the text edit change their text only through the edit session: a date's
// part typing, the drop-down calculator and the memo's own editing roads leave no change that
// bypassed it, and each still marks the editor modified.
#include "../edit/DropDownTestSupport.h"
#include "../edit/EditTestSupport.h"
#include "TextEditorsTestSupport.h"

#include "controls/editors/cxCalcEdit.h"
#include "controls/editors/cxDateEdit.h"
#include "controls/editors/cxMemo.h"

#include "platform/Forms.h"
#include "platform/SysUtils.h"

#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace cx;
using namespace platform;

namespace {

class EditorSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(100, 100, 400, 360);
        next = new QLineEdit(form.get());
        next->setGeometry(10, 300, 150, 21);
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override { form.reset(); }

    template <class T>
    T* Make(int height = 21)
    {
        auto* edit = CreateHeld<T>(form.get());
        edit->SetBounds(10, 10, 200, height);
        edit->Show();
        return edit;
    }
    static void FocusOn(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->hasFocus(); }));
    }

    edittest::EditUnits units;
    // The format controller reads the settings too: an earlier test may have left it on others.
    texteditorstest::LocaleFormats settings{TFormatSettings::Dot()};
    std::unique_ptr<TForm> form;
    QLineEdit* next = nullptr;
};

// Digits typed into the parts of a masked date and time are corrected per part by the editor; the
// corrected part goes in through the session as the user's typing, and leaving stores it in every
// locale's date order and clock (the US one with its AM and PM).
TEST_F(EditorSessionTest, DatePartTypingGoesThroughTheSession)
{
    for (const char* name : {"en_GB", "en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        texteditorstest::LocaleFormats locale(TFormatSettings::FromLocale(QLocale(QString::fromLatin1(name))));
        const std::unique_ptr<TcxDateEdit> edit(Make<TcxDateEdit>());
        edit->Properties().SetKind(ckDateTime);
        edit->Properties().SetInputKind(ikMask);
        edit->SetDate(EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 0, 0));
        QLineEdit* line = edit->InnerLineEdit()->LineEdit();
        FocusOn(line);
        const int hour = int(line->text().indexOf(QLatin1Char(' '))) + 1;
        ASSERT_GT(hour, 0);
        edit->SelectRange(hour, 1);
        QTest::keyClick(line, Qt::Key_7);
        edit->SelectRange(hour + 3, 1);
        QTest::keyClick(line, Qt::Key_9);  // minutes 90 cannot be: 09
        EXPECT_EQ(line->text().mid(hour, 5), QStringLiteral("07:09"));
        EXPECT_TRUE(edit->ModifiedAfterEnter());
        EXPECT_EQ(edit->EditSession().UnroutedChanges(), 0);
        FocusOn(next);
        EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 3, 5) + EncodeTime(7, 9, 0, 0));
    }
}

// The drop-down calculator shows its figures in the editor's text, and Escape puts the text from
// before back: both are the session's writes.
TEST_F(EditorSessionTest, TheCalculatorWritesThroughTheSession)
{
    auto* edit = Make<TcxCalcEdit>();
    dropdowntest::ShowWithDropDownFocused(*form, *edit);
    edit->SetValue(40);
    for (const Qt::Key closing : {Qt::Key_Return, Qt::Key_Escape}) {
        dropdowntest::OpenDropDownByF4(*edit);
        QTest::keyClicks(edit->Calculator(), "+2");
        EXPECT_EQ(edit->Text(), QStringLiteral("2"));
        EXPECT_TRUE(edit->ModifiedAfterEnter());
        QTest::keyClick(edit->Calculator(), closing);
        ASSERT_TRUE(testsupport::WaitUntil([edit] { return !edit->IsPopupOpen(); }));
        EXPECT_EQ(edit->Text(), QStringLiteral("42")) << int(closing);
        EXPECT_EQ(edit->EditSession().UnroutedChanges(), 0) << int(closing);
    }
}

// Every road of text into the memo - keys, Enter, Backspace, Ctrl+V, undo, a drop, an input
// method's commit - is the session's; a refused edit changes nothing.
TEST_F(EditorSessionTest, EveryRoadIntoTheMemoGoesThroughTheSession)
{
    struct Road {
        const char* name;
        std::function<void(QPlainTextEdit*)> put;
        const char* expected;
    };
    const Road roads[] = {
        {"keys", [](QPlainTextEdit* w) { QTest::keyClicks(w, "cd"); }, "abcd"},
        {"Enter", [](QPlainTextEdit* w) { QTest::keyClick(w, Qt::Key_Return); }, "ab\n"},
        {"Backspace", [](QPlainTextEdit* w) { QTest::keyClick(w, Qt::Key_Backspace); }, "a"},
        {"Ctrl+V",
         [](QPlainTextEdit* w) {
             QGuiApplication::clipboard()->setText("cd");
             QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
         },
         "abcd"},
        {"Ctrl+Z",
         [](QPlainTextEdit* w) {
             QTest::keyClicks(w, "c");
             QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
         },
         "ab"},
        {"drop",
         [](QPlainTextEdit* w) {
             edittest::DropText(w->viewport(), QStringLiteral("cd"),
                                w->viewport()->rect().bottomRight() - QPoint(2, 2));
         },
         "abcd"},
        {"input method",
         [](QPlainTextEdit* w) {
             QInputMethodEvent preedit("cd", {});
             QApplication::sendEvent(w, &preedit);
             QInputMethodEvent commit;
             commit.setCommitString("cd");
             QApplication::sendEvent(w, &commit);
         },
         "abcd"},
    };
    for (const Road& road : roads) {
        for (const bool refuse : {false, true}) {
            auto* memo = Make<TcxMemo>(80);
            memo->OnEditing = [refuse](TObject*, bool& canEdit) { canEdit = !refuse; };
            memo->SetText("ab");
            QPlainTextEdit* sheet = memo->InnerMemo()->PlainTextEdit();
            FocusOn(sheet);
            QTest::keyClick(sheet, Qt::Key_End, Qt::ControlModifier);
            road.put(sheet);
            EXPECT_EQ(memo->Text(), refuse ? "ab" : road.expected) << road.name << " refused " << refuse;
            EXPECT_EQ(memo->ModifiedAfterEnter(), !refuse) << road.name << " refused " << refuse;
            EXPECT_EQ(memo->EditSession().UnroutedChanges(), 0) << road.name << " refused " << refuse;
            delete memo;
        }
    }
}

}  // namespace
