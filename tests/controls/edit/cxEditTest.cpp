#include "EditTestSupport.h"

#include "controls/edit/cxButtonEdit.h"
#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxEditConsts.h"

#include "SampleTextEdit.h"

#include "BeepCounter.h"
#include "StoredForm.h"
#include "TestSupport.h"

#include "platform/ApplicationCore.h"
#include "platform/ComponentStreams.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace edittest;
using sampleedit::SampleTextEdit;
using sampleedit::SampleTextProperties;

namespace {

// A form holding a sample text editor and a plain edit to move the focus to, shown and active;
// exceptions the event loop reports are collected.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TimerWindow()->SetManualClock(true);
        previousReporter = SetExceptionReporter([this](const std::string& className, const std::string& message) {
            reports.push_back(className + ": " + message);
        });
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 300, 200);
        edit = CreateHeld<SampleTextEdit>(form.get());
        edit->SetBounds(10, 10, 150, 21);
        other = new TEdit(form.get());
        other->SetBounds(10, 100, 80, 21);
        edit->Properties().OnChange = [this](TObject*) { ++changes; };
        edit->Properties().OnEditValueChanged = [this](TObject*) { ++valueChanges; };
    }
    void TearDown() override
    {
        form.reset();
        SetExceptionReporter(previousReporter);
    }
    void ShowActive()
    {
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void FocusEdit()
    {
        ShowActive();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, 10));
        ASSERT_TRUE(edit->hasFocus());
    }
    QWidget* FocusTarget() { return QApplication::focusWidget(); }
    // The user types into the editor and presses Tab to leave it.
    void TypeAndTab(const char* text)
    {
        FocusEdit();
        QTest::keyClicks(FocusTarget(), text);
        QTest::keyClick(FocusTarget(), Qt::Key_Tab);
    }
    // The pointer moves over the editor: the system's cursor with it.
    void PointAt(QWidget* widget, QPoint at)
    {
        auto* control = dynamic_cast<TControl*>(widget);
        TMouse::SetCursorPos(control->ClientToScreen({at.x(), at.y()}));
        QTest::mouseMove(widget, at);
    }
    // Invalid whenever the text holds "x".
    void RefuseTextWithX()
    {
        edit->Properties().OnValidate = [](TObject*, Variant& value, QString& errorText, bool& error) {
            if (!value.ToString().contains('x')) return;
            error = true;
            errorText = QStringLiteral("No x here");
        };
    }

    EditUnits units;
    platform::ExceptionReporter previousReporter;
    std::vector<std::string> reports;
    std::unique_ptr<TForm> form;
    SampleTextEdit* edit = nullptr;
    TEdit* other = nullptr;
    int changes = 0;
    int valueChanges = 0;
};

// ---- typing, Enter, Escape ------------------------------------------------------------------

// The data binding shows a value (a record's, as a data-aware host does) without making it the
// editor's value, and reads back what is shown.
TEST_F(EditTest, ItsDataBindingShowsAValueWithoutTakingIt)
{
    edit->SetEditValue(Variant(QStringLiteral("Old")));
    TcxEditDataBinding& binding = edit->DataBinding();
    EXPECT_EQ(binding.Edit(), edit);
    binding.ShowValue(Variant(QStringLiteral("Shown")));
    EXPECT_EQ(edit->Text(), "Shown");
    EXPECT_EQ(binding.DisplayValue().ToString(), "Shown");
    EXPECT_EQ(edit->EditValue().ToString(), "Old");
}

TEST_F(EditTest, TypingChangesTheTextAndMarksItModifiedButLeavesTheValueUntilValidated)
{
    FocusEdit();
    QTest::keyClicks(FocusTarget(), "Diesel");
    EXPECT_EQ(edit->Text(), "Diesel");
    EXPECT_TRUE(edit->ModifiedAfterEnter());
    EXPECT_TRUE(edit->Modified());
    EXPECT_TRUE(edit->EditValue().IsNull());
    EXPECT_EQ(changes, 6);
}

// A descendant hands the handlers its own reading of the text (a number clamped, a date written
// out). A handler that reports an error and leaves that reading gets the text the editor shows
// back; one that mends the value keeps its mend; one that reports nothing leaves the reading.
TEST_F(EditTest, ValidateHandlersThatRefuseGiveBackTheTextShown)
{
    struct Case {
        const char* name;
        bool error;
        const char* mend;  // nullptr: the handler leaves the value
        const char* after;
    };
    const Case cases[] = {
        {"refused as it was", true, nullptr, "typed"},
        {"refused and mended", true, "mended", "mended"},
        {"accepted", false, nullptr, "read"},
    };
    edit->SetEditValue(Variant(QStringLiteral("typed")));
    for (const Case& c : cases) {
        edit->Properties().OnValidate = [&c](TObject*, Variant& value, QString&, bool& error) {
            error = c.error;
            if (c.mend) value = Variant(QString::fromUtf8(c.mend));
        };
        Variant value(QStringLiteral("read"));
        QString errorText;
        bool error = false;
        edit->Properties().ValidateDisplayValue(value, errorText, edit, error);
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(value.ToString(), QString::fromUtf8(c.after)) << c.name;
    }
}

TEST_F(EditTest, EnterValidatesAndTakesTheValueOnce)
{
    FocusEdit();
    QTest::keyClicks(FocusTarget(), "95");
    changes = valueChanges = 0;
    QTest::keyClick(FocusTarget(), Qt::Key_Return);
    EXPECT_EQ(edit->EditValue().ToString(), "95");
    EXPECT_TRUE(edit->Validated());
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(EditTest, WithoutValidateOnEnterEnterIsNotTheEditorsKey)
{
    edit->Properties().SetValidateOnEnter(false);
    FocusEdit();
    QTest::keyClicks(FocusTarget(), "95");
    QTest::keyClick(FocusTarget(), Qt::Key_Return);
    EXPECT_TRUE(edit->EditValue().IsNull());
}

TEST_F(EditTest, EscapeRestoresTheValueOfEntryAndLeavesNothingToPost)
{
    edit->SetEditValue(Variant(QStringLiteral("Petrol")));
    FocusEdit();
    QChar swallowed;
    edit->OnKeyPress = [&](TObject*, QChar& key) {
        if (key == QChar(0x1B)) swallowed = key;
    };
    QTest::keyClicks(FocusTarget(), "xx");
    ASSERT_EQ(edit->Text(), "Petrolxx");
    valueChanges = 0;
    QTest::keyClick(FocusTarget(), Qt::Key_Escape);
    EXPECT_EQ(edit->Text(), "Petrol");
    EXPECT_EQ(edit->EditValue().ToString(), "Petrol");
    EXPECT_FALSE(edit->Modified());
    EXPECT_FALSE(edit->ModifiedAfterEnter());
    EXPECT_TRUE(swallowed.isNull());  // the Escape character is not passed on
    // Leaving now posts nothing and validates nothing.
    RefuseTextWithX();
    QTest::keyClick(FocusTarget(), Qt::Key_Tab);
    EXPECT_TRUE(other->LineEdit()->hasFocus());
    EXPECT_TRUE(reports.empty());
}

// A form's Escape (a dialog's Cancel) is the form's while the editor has nothing to restore.
TEST_F(EditTest, EscapeIsTheFormsShortcutUnlessTheEditorHasAnEditToRestore)
{
    edit->SetEditValue(Variant(QStringLiteral("Petrol")));
    int cancels = 0;
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), form.get());
    QObject::connect(cancel, &QShortcut::activated, [&] { ++cancels; });
    FocusEdit();
    QTest::keyClick(FocusTarget(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    QTest::keyClicks(FocusTarget(), "xx");
    QTest::keyClick(FocusTarget(), Qt::Key_Escape);
    EXPECT_EQ(edit->Text(), "Petrol");
    EXPECT_EQ(cancels, 1);
    QTest::keyClick(FocusTarget(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 2);
}

// Escape with nothing to restore is an ordinary key: the editor's key handler hears its
// character; after a restore the character is swallowed, and the next Escape is heard again.
TEST_F(EditTest, EscapeWithNothingToRestoreReachesTheKeyHandler)
{
    edit->SetEditValue(Variant(QStringLiteral("Petrol")));
    int escapes = 0;
    edit->OnKeyPress = [&](TObject*, QChar& key) {
        if (key == QChar(0x1B)) ++escapes;
    };
    FocusEdit();
    QTest::keyClick(FocusTarget(), Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    QTest::keyClicks(FocusTarget(), "xx");
    QTest::keyClick(FocusTarget(), Qt::Key_Escape);
    EXPECT_EQ(edit->Text(), "Petrol");
    EXPECT_EQ(escapes, 1);
    QTest::keyClick(FocusTarget(), Qt::Key_Escape);
    EXPECT_EQ(escapes, 2);
}

// A host that sends the key messages itself: the Escape that restored swallows its character,
// and the next one is heard again.
TEST_F(EditTest, AnEscapeSentAsMessagesRestoresAndSwallowsItsCharacter)
{
    edit->SetEditValue(Variant(QStringLiteral("Petrol")));
    int escapes = 0;
    edit->OnKeyPress = [&](TObject*, QChar& key) {
        if (key == QChar(0x1B)) ++escapes;
    };
    FocusEdit();
    QTest::keyClicks(FocusTarget(), "xx");
    for (int round = 0; round < 2; ++round) {
        edit->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
        edit->Perform(WM_CHAR, 0x1B, 0);
    }
    EXPECT_EQ(edit->Text(), "Petrol");
    EXPECT_EQ(escapes, 1);
    // Only the one character that follows the restoring key is swallowed.
    QTest::keyClicks(FocusTarget(), "yy");
    edit->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    edit->Perform(WM_CHAR, 0x1B, 0);
    edit->Perform(WM_CHAR, 0x1B, 0);
    EXPECT_EQ(edit->Text(), "Petrol");
    EXPECT_EQ(escapes, 2);
}

// The keys the editor takes for itself (a button's click key, the clipboard's keys, Enter that
// validates) bring no character after them: the key handler and the text hear nothing.
TEST_F(EditTest, KeysTheEditorTakesBringNoCharacterAfterThem)
{
    edit->Properties().Buttons().AddButton()->SetDefault(true);
    std::vector<ushort> heard;
    edit->OnKeyPress = [&](TObject*, QChar& key) { heard.push_back(key.unicode()); };
    FocusEdit();
    QTest::keyClicks(FocusTarget(), "95");
    heard.clear();
    QTest::keyClick(FocusTarget(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(FocusTarget(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(FocusTarget(), Qt::Key_Return);
    EXPECT_TRUE(heard.empty()) << heard.size() << " characters, the first " << (heard.empty() ? 0 : heard[0]);
    EXPECT_EQ(edit->Text(), "95");
}

// Tab or Shift+Tab with no other control to go to leaves the editor focused, its caret in the line edit: the
// next key types.
TEST_F(EditTest, TabWithNowhereElseToGoKeepsTheEditorTyping)
{
    other->hide();
    FocusEdit();
    QWidget* line = FocusTarget();
    QTest::keyClick(line, Qt::Key_Tab);
    EXPECT_EQ(FocusTarget(), line);
    QTest::keyClick(line, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusTarget(), line);
    QTest::keyClicks(FocusTarget(), "ab");
    EXPECT_EQ(edit->Text(), "ab");
}

// A form's Enter (a dialog's OK) is the editor's only while Enter validates it.
TEST_F(EditTest, EnterIsTheFormsShortcutUnlessItValidatesTheEditor)
{
    int defaults = 0;
    auto* ok = new QShortcut(QKeySequence(Qt::Key_Return), form.get());
    QObject::connect(ok, &QShortcut::activated, [&] { ++defaults; });
    FocusEdit();
    QTest::keyClicks(FocusTarget(), "95");
    QTest::keyClick(FocusTarget(), Qt::Key_Return);
    EXPECT_EQ(edit->EditValue().ToString(), "95");
    EXPECT_EQ(defaults, 0);
    edit->Properties().SetValidateOnEnter(false);
    QTest::keyClick(FocusTarget(), Qt::Key_Return);
    EXPECT_EQ(defaults, 1);
}

// Data whose value the editor shows: Escape brings the data's value back.
class LinkedProvider : public TcxCustomEditDefaultValuesProvider {
    PLATFORM_CLASS(LinkedProvider, TcxCustomEditDefaultValuesProvider)
public:
    using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
    bool IsDataLinked() const override { return true; }
};

class LinkedBinding : public TcxEditDataBinding {
    PLATFORM_CLASS(LinkedBinding, TcxEditDataBinding)
public:
    using TcxEditDataBinding::TcxEditDataBinding;
    TcxCustomEditDefaultValuesProviderClass DefaultValuesProviderClass() const override
    {
        return LinkedProvider::StaticClass();
    }
};

class LinkedEdit : public SampleTextEdit {
    PLATFORM_CLASS(LinkedEdit, SampleTextEdit)
public:
    TcxEditDataBindingClass DataBindingClass() const override { return LinkedBinding::StaticClass(); }

protected:
    using SampleTextEdit::SampleTextEdit;
};

TEST_F(EditTest, EscapeInADataBoundEditorShowsTheDataAgainAndLeavesItModified)
{
    auto* linked = CreateHeld<LinkedEdit>(form.get());
    linked->SetBounds(10, 50, 150, 21);
    linked->SetEditValue(Variant(QStringLiteral("Petrol")));
    ShowActive();
    QTest::mouseClick(linked, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(linked->hasFocus());
    QTest::keyClicks(linked, "xx");
    QTest::keyClick(linked, Qt::Key_Escape);
    EXPECT_EQ(linked->Text(), "Petrol");
    EXPECT_EQ(linked->EditValue().ToString(), "Petrol");
    EXPECT_TRUE(linked->Modified());  // the data decides what is posted, not the editor
}

// Escape shows the data again but does not take the record out of edit: the binding still reports
// it edited, the next Escape is still the editor's (not the form's Cancel), and typing on asks for
// the permission to edit no second time.
TEST_F(EditTest, EscapeInADataBoundEditorKeepsTheRecordInEdit)
{
    auto* linked = CreateHeld<LinkedEdit>(form.get());
    linked->SetBounds(10, 50, 150, 21);
    linked->SetEditValue(Variant(QStringLiteral("Petrol")));
    int asked = 0;
    linked->OnEditing = [&](TObject*, bool&) { ++asked; };
    int cancels = 0;
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), form.get());
    QObject::connect(cancel, &QShortcut::activated, [&] { ++cancels; });
    ShowActive();
    QTest::mouseClick(linked, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(linked->hasFocus());
    QTest::keyClicks(linked, "xx");
    ASSERT_EQ(asked, 1);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        QTest::keyClick(linked, Qt::Key_Escape);
        EXPECT_EQ(linked->Text(), "Petrol");
        EXPECT_EQ(cancels, 0);
        EXPECT_TRUE(linked->DataBinding().IsInEditMode());
        EXPECT_TRUE(linked->DataBinding().IsDataModified());
        EXPECT_TRUE(linked->ModifiedAfterEnter());
    }
    QTest::keyClicks(linked, "y");
    EXPECT_EQ(linked->Text(), "Petroly");
    EXPECT_EQ(asked, 1);
}

// The data's value cleared by the clear key is what Escape shows again, not the value the data
// had before.
TEST_F(EditTest, EscapeInADataBoundEditorAfterTheClearKeyShowsTheClearedData)
{
    auto* linked = CreateHeld<LinkedEdit>(form.get());
    linked->SetBounds(10, 50, 150, 21);
    linked->Properties().SetClearKey(ShortCut(VK_DELETE, ssCtrl));
    linked->SetEditValue(Variant(QStringLiteral("Petrol")));
    ShowActive();
    QTest::mouseClick(linked, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(linked->hasFocus());
    QTest::keyClick(linked, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_TRUE(linked->EditValue().IsNull());
    QTest::keyClicks(linked, "xx");
    QTest::keyClick(linked, Qt::Key_Escape);
    EXPECT_EQ(linked->Text(), "");
    EXPECT_TRUE(linked->EditValue().IsNull());
}

// A binding that takes up its record once the form holding the editor is read, as a data-aware
// host's binding does when its source and field are known, and shows the record's value.
class RecordBinding : public TcxEditDataBinding {
    PLATFORM_CLASS(RecordBinding, TcxEditDataBinding)
public:
    using TcxEditDataBinding::TcxEditDataBinding;
    void BindingChanged() override { Edit()->SetEditValue(Variant(QStringLiteral("Diesel"))); }
};

class RecordEdit : public SampleTextEdit {
    PLATFORM_CLASS(RecordEdit, SampleTextEdit)
public:
    TcxEditDataBindingClass DataBindingClass() const override { return RecordBinding::StaticClass(); }

protected:
    using SampleTextEdit::SampleTextEdit;
};

// A bound editor takes up its record once its stored form is read: the record's value is shown
// without a change told to the handlers; the program's next value is heard as ever.
TEST_F(EditTest, AnEditorReadFromAStoredFormShowsItsRecordWithoutAChange)
{
    auto* written = CreateHeld<RecordEdit>(form.get());
    written->SetBounds(10, 50, 150, 21);
    platform::TMemoryStream stream(testsupport::StoredForm(*written));
    auto* read = CreateHeld<RecordEdit>(form.get());
    read->Properties().OnChange = [this](TObject*) { ++changes; };
    read->Properties().OnEditValueChanged = [this](TObject*) { ++valueChanges; };
    platform::TReader(stream).ReadComponent(*read);
    EXPECT_EQ(read->Text(), "Diesel");
    EXPECT_EQ(read->EditValue().ToString(), "Diesel");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(valueChanges, 0);
    changes = valueChanges = 0;
    read->SetEditValue(Variant(QStringLiteral("Super")));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(valueChanges, 1);
}

// Once the user has begun editing, the editor asks for the permission again only after it was
// left: each entry asks once, however many keys follow.
TEST_F(EditTest, EditingIsAskedForOncePerEntry)
{
    int asked = 0;
    edit->OnEditing = [&](TObject*, bool&) { ++asked; };
    FocusEdit();
    QTest::keyClicks(FocusTarget(), "Gas");
    QTest::keyClick(FocusTarget(), Qt::Key_Backspace);
    QGuiApplication::clipboard()->setText(QStringLiteral("s"));
    QTest::keyClick(FocusTarget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(FocusTarget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    QTest::keyClick(FocusTarget(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return other->LineEdit()->hasFocus(); }));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClicks(FocusTarget(), "ol");
    EXPECT_EQ(asked, 2);
}

// Data that takes digits only, as a number field does: the editor refuses every other character
// as it is typed, the space as well.
class DigitsProvider : public TcxCustomEditDefaultValuesProvider {
    PLATFORM_CLASS(DigitsProvider, TcxCustomEditDefaultValuesProvider)
public:
    using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
    bool AcceptsChar(QChar c) const override { return c.isDigit(); }
};

class DigitsBinding : public TcxEditDataBinding {
    PLATFORM_CLASS(DigitsBinding, TcxEditDataBinding)
public:
    using TcxEditDataBinding::TcxEditDataBinding;
    TcxCustomEditDefaultValuesProviderClass DefaultValuesProviderClass() const override
    {
        return DigitsProvider::StaticClass();
    }
};

class DigitsEdit : public SampleTextEdit {
    PLATFORM_CLASS(DigitsEdit, SampleTextEdit)
public:
    TcxEditDataBindingClass DataBindingClass() const override { return DigitsBinding::StaticClass(); }

protected:
    using SampleTextEdit::SampleTextEdit;
};

// The same with a repository item's properties in force: the data still refuses.
class SampleTextItem : public TcxEditRepositoryItem {
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return SampleTextProperties::StaticClass(); }
};

TEST_F(EditTest, CharactersTheDataRefusesAreNotTyped)
{
    SampleTextItem item;
    for (const bool withItem : {false, true}) {
        SCOPED_TRACE(withItem ? "a repository item's properties" : "its own properties");
        auto* digits = CreateHeld<DigitsEdit>(form.get());
        digits->SetBounds(10, 50, 150, 21);
        if (withItem) digits->SetRepositoryItem(&item);
        ShowActive();
        QTest::mouseClick(digits, Qt::LeftButton, {}, QPoint(20, 10));
        ASSERT_TRUE(digits->hasFocus());
        testsupport::BeepCounter beeps;
        QTest::keyClicks(FocusTarget(), "1 2x3");
        EXPECT_EQ(digits->Text(), "123");
        EXPECT_EQ(beeps.Beeps(), 2);  // each refused character is heard
        delete digits;
    }
}

// Data that may refuse editing: either refusal keeps a stand-alone editor from taking keys.
class GatedProvider : public TcxCustomEditDefaultValuesProvider {
    PLATFORM_CLASS(GatedProvider, TcxCustomEditDefaultValuesProvider)
public:
    using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
    bool CanBeginEditing() const override { return canBegin; }
    bool CanModifyData() const override { return canModify; }
    bool canBegin = true;
    bool canModify = true;
};

class GatedBinding : public TcxEditDataBinding {
    PLATFORM_CLASS(GatedBinding, TcxEditDataBinding)
public:
    using TcxEditDataBinding::TcxEditDataBinding;
    TcxCustomEditDefaultValuesProviderClass DefaultValuesProviderClass() const override
    {
        return GatedProvider::StaticClass();
    }
};

class GatedEdit : public SampleTextEdit {
    PLATFORM_CLASS(GatedEdit, SampleTextEdit)
public:
    TcxEditDataBindingClass DataBindingClass() const override { return GatedBinding::StaticClass(); }

protected:
    using SampleTextEdit::SampleTextEdit;
};

TEST_F(EditTest, KeysAreTakenOnlyWhenTheDataLetsEditingBeginAndModify)
{
    struct Case {
        bool canBegin, canModify;
        const char* expected;
    };
    for (const Case& c : {Case{true, true, "Gas12"}, Case{false, true, "Gas"}, Case{true, false, "Gas"}}) {
        SCOPED_TRACE(testing::Message() << "begin " << c.canBegin << " modify " << c.canModify);
        auto* gated = CreateHeld<GatedEdit>(form.get());
        gated->SetBounds(10, 50, 150, 21);
        gated->SetEditValue(Variant(QStringLiteral("Gas")));
        auto* provider = dynamic_cast<GatedProvider*>(gated->DataBinding().DefaultValuesProvider());
        ASSERT_NE(provider, nullptr);
        provider->canBegin = c.canBegin;
        provider->canModify = c.canModify;
        ShowActive();
        QTest::mouseClick(gated, Qt::LeftButton, {}, QPoint(20, 10));
        ASSERT_TRUE(gated->hasFocus());
        QTest::keyClick(FocusTarget(), Qt::Key_End);
        QTest::keyClicks(FocusTarget(), "12");
        EXPECT_EQ(gated->Text(), c.expected);
        // An editing key the data refuses is the host's.
        std::vector<std::uint16_t> handedBack;
        gated->OnAfterKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) { handedBack.push_back(key); };
        QTest::keyClick(FocusTarget(), Qt::Key_Delete);
        EXPECT_EQ(handedBack, c.canBegin && c.canModify ? std::vector<std::uint16_t>{}
                                                         : std::vector<std::uint16_t>{VK_DELETE});
        gated->OnAfterKeyDown = nullptr;
        gated->hide();
    }
}

// A number field whose own handler reads the text (it may take "12 kg") takes every character.
class SelfReadingDigitsProvider : public DigitsProvider {
    PLATFORM_CLASS(SelfReadingDigitsProvider, DigitsProvider)
public:
    using DigitsProvider::DigitsProvider;
    bool HasSetTextHandler() const override { return true; }
};

class SelfReadingDigitsBinding : public TcxEditDataBinding {
    PLATFORM_CLASS(SelfReadingDigitsBinding, TcxEditDataBinding)
public:
    using TcxEditDataBinding::TcxEditDataBinding;
    TcxCustomEditDefaultValuesProviderClass DefaultValuesProviderClass() const override
    {
        return SelfReadingDigitsProvider::StaticClass();
    }
};

class SelfReadingDigitsEdit : public SampleTextEdit {
    PLATFORM_CLASS(SelfReadingDigitsEdit, SampleTextEdit)
public:
    TcxEditDataBindingClass DataBindingClass() const override { return SelfReadingDigitsBinding::StaticClass(); }

protected:
    using SampleTextEdit::SampleTextEdit;
};

TEST_F(EditTest, AFieldThatReadsItsOwnTextTakesEveryCharacter)
{
    auto* field = CreateHeld<SelfReadingDigitsEdit>(form.get());
    field->SetBounds(10, 50, 150, 21);
    ShowActive();
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(FocusTarget(), "12 kg");
    EXPECT_EQ(field->Text(), "12 kg");
}

// An editor that tells neither change itself hears every value the program stores as a change,
// the same value again too: one change and one change of the value per store.
TEST_F(EditTest, AnEditorThatTellsNoChangeItselfHearsEveryStoredValue)
{
    edit->SetEditValue(Variant(QStringLiteral("Gas")));
    for (const char* stored : {"Gas", "Diesel", ""}) {
        SCOPED_TRACE(stored);
        changes = valueChanges = 0;
        edit->SetEditValue(*stored ? Variant(QString::fromLatin1(stored)) : Variant::Null());
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(valueChanges, 1);
    }
}

// ---- leaving --------------------------------------------------------------------------------

TEST_F(EditTest, TabOutWithValidInputTakesTheValueAndMovesOn)
{
    int entered = 0;
    edit->OnEnter = [&entered](TObject*) { ++entered; };
    FocusEdit();
    EXPECT_EQ(entered, 1);
    QTest::keyClicks(FocusTarget(), "Gas");
    // An editor that tells neither change itself hears each typed key as a change of the value.
    EXPECT_EQ(valueChanges, 3);
    EXPECT_EQ(changes, 3);
    changes = valueChanges = 0;
    QTest::keyClick(FocusTarget(), Qt::Key_Tab);
    EXPECT_TRUE(other->LineEdit()->hasFocus());
    EXPECT_EQ(edit->EditValue().ToString(), "Gas");
    EXPECT_FALSE(edit->ModifiedAfterEnter());
    EXPECT_EQ(valueChanges, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(reports.empty());
}

class StoringEdit : public SampleTextEdit {
    PLATFORM_CLASS(StoringEdit, SampleTextEdit)
public:
    TcxEditDataBindingClass DataBindingClass() const override { return StoringBinding::StaticClass(); }
    const std::vector<std::string>& Stored() const { return static_cast<StoringBinding&>(DataBinding()).stored; }
    void RefuseStores() { static_cast<StoringBinding&>(DataBinding()).refuse = true; }

protected:
    using SampleTextEdit::SampleTextEdit;
};

TEST_F(EditTest, LeavingAnEditorOnAFormPostsWhatWasTypedOnceAndAnUntouchedOneNothing)
{
    auto* bound = CreateHeld<StoringEdit>(form.get());
    bound->SetBounds(10, 50, 150, 21);
    ShowActive();
    QTest::mouseClick(bound, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(bound->hasFocus());
    QTest::keyClicks(FocusTarget(), "Gas");
    EXPECT_TRUE(bound->Stored().empty());  // typing alone posts nothing
    QTest::mouseClick(other->LineEdit(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return other->LineEdit()->hasFocus(); }));
    EXPECT_EQ(bound->Stored(), std::vector<std::string>{"Gas"});
    // In and out again without a change: nothing more.
    QTest::mouseClick(bound, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(bound->hasFocus());
    QTest::keyClick(FocusTarget(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !bound->hasFocus(); }));
    EXPECT_EQ(bound->Stored().size(), 1u);
}

// Data that refuses the value posted on leaving: the failure is reported, the editor keeps the
// focus with the text selected to be mended. The program's own post of an untouched editor stores
// nothing.
TEST_F(EditTest, AValueTheDataRefusesOnLeavingKeepsTheFocusWithTheTextSelected)
{
    auto* bound = CreateHeld<StoringEdit>(form.get());
    bound->SetBounds(10, 50, 150, 21);
    ShowActive();
    bound->PostEditValue(false);
    EXPECT_TRUE(bound->Stored().empty());
    QTest::mouseClick(bound, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(bound->hasFocus());
    QTest::keyClicks(FocusTarget(), "Gas");
    bound->RefuseStores();
    QTest::keyClick(FocusTarget(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return bound->hasFocus() && !bound->FocusNoticesHeld(); }));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(bound->AllSelected());
    EXPECT_TRUE(bound->Stored().empty());
}

TEST_F(EditTest, TabOutWithInvalidInputReportsTheErrorAndTheFocusComesBack)
{
    RefuseTextWithX();
    edit->Properties().SetBeepOnError(true);
    testsupport::BeepCounter beeps;
    int otherEntered = 0, editExits = 0;
    other->OnEnter = [&](TObject*) { ++otherEntered; };
    edit->OnExit = [&](TObject*) { ++editExits; };
    TypeAndTab("Tax");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return edit->hasFocus() && !edit->FocusNoticesHeld(); }));
    EXPECT_EQ(otherEntered, 0);  // the focus only passed through it
    EXPECT_EQ(editExits, 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("No x here"), std::string::npos);
    EXPECT_EQ(beeps.Beeps(), 1);
    EXPECT_TRUE(edit->EditValue().IsNull());
    EXPECT_TRUE(edit->ModifiedAfterEnter());
    EXPECT_TRUE(edit->AllSelected());
    // Mended, the input leaves.
    QTest::keyClick(FocusTarget(), Qt::Key_Backspace);
    QTest::keyClicks(FocusTarget(), "Gas");
    QTest::keyClick(FocusTarget(), Qt::Key_Tab);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return other->LineEdit()->hasFocus(); }));
    EXPECT_EQ(edit->EditValue().ToString(), "Gas");
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(otherEntered, 1);
    EXPECT_EQ(editExits, 1);
}

// An input refused without a message keeps the focus as silently: nothing is reported, the editor
// is not left, and the program's post is stopped.
TEST_F(EditTest, AnInputRefusedWithoutAMessageKeepsTheFocusSilently)
{
    edit->Properties().OnValidate = [](TObject*, Variant& value, QString& errorText, bool& error) {
        error = value.ToString().contains('x');
        errorText.clear();
    };
    int editExits = 0;
    edit->OnExit = [&](TObject*) { ++editExits; };
    TypeAndTab("Tax");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return edit->hasFocus() && !edit->FocusNoticesHeld(); }));
    EXPECT_EQ(editExits, 0);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(edit->ModifiedAfterEnter());
    EXPECT_THROW(edit->PostEditValue(true), EAbort);
    EXPECT_TRUE(edit->EditValue().IsNull());
    // The program's quiet check says no and takes nothing.
    EXPECT_FALSE(edit->ValidateEditContent(false));
    EXPECT_TRUE(edit->EditValue().IsNull());
    EXPECT_TRUE(edit->ModifiedAfterEnter());
}

// A handler that refuses the input and mends it shows the mend, all of it selected to be typed over.
TEST_F(EditTest, ARefusedInputMendedByTheHandlerIsShownSelected)
{
    edit->Properties().OnValidate = [](TObject*, Variant& value, QString& errorText, bool& error) {
        if (!value.ToString().contains('x')) return;
        error = true;
        errorText = QStringLiteral("No x here");
        value = Variant(QStringLiteral("Tank"));
    };
    FocusEdit();
    QTest::keyClicks(FocusTarget(), "Tax");
    QTest::keyClick(FocusTarget(), Qt::Key_Return);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(edit->Text(), "Tank");
    EXPECT_TRUE(edit->AllSelected());
}

// While the program suppresses validation any input leaves, unchecked.
TEST_F(EditTest, WhileValidationIsSuppressedAnyInputLeaves)
{
    RefuseTextWithX();
    edit->SuppressValidation(true);
    TypeAndTab("Tax");
    EXPECT_TRUE(testsupport::WaitUntil([&] { return other->LineEdit()->hasFocus(); }));
    EXPECT_TRUE(reports.empty());
    edit->SuppressValidation(false);
}

// Suppressions nest: the input stays unchecked until the last one is lifted, then it is checked again.
TEST_F(EditTest, SuppressedValidationReturnsOnlyWithTheLastRelease)
{
    RefuseTextWithX();
    edit->SuppressValidation(false);  // a release with nothing suppressed releases nothing
    edit->SuppressValidation(true);
    edit->SuppressValidation(true);
    edit->SuppressValidation(false);
    TypeAndTab("Tax");
    EXPECT_TRUE(testsupport::WaitUntil([&] { return other->LineEdit()->hasFocus(); }));
    EXPECT_TRUE(reports.empty());
    edit->SuppressValidation(false);
    TypeAndTab("Max");
    EXPECT_EQ(reports.size(), 1u);
}

// An invalid input the user can no longer mend there (the editor was disabled under the typing)
// is reported on leaving and to the program's first post; a further post neither raises it again
// nor takes it.
TEST_F(EditTest, AnInvalidInputOfAnEditorThatCannotTakeTheFocusIsRaisedToTheProgramOnce)
{
    RefuseTextWithX();
    FocusEdit();
    QTest::keyClicks(FocusTarget(), "Tax");
    edit->SetEnabled(false);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !edit->hasFocus() && !edit->FocusNoticesHeld(); }));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("No x here"), std::string::npos);
    EXPECT_THROW(edit->PostEditValue(true), EcxEditValidationError);
    EXPECT_TRUE(edit->Validated());
    EXPECT_NO_THROW(edit->PostEditValue(true));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(edit->EditValue().IsNull());
    EXPECT_EQ(edit->Text(), "Tax");
}

// ---- clipboard ------------------------------------------------------------------------------

class ClipboardTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // Application shortcuts on the same keys must not take them from the editor.
        for (const QKeySequence::StandardKey keys : {QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo}) {
            auto* shortcut = new QShortcut(keys, form.get());
            shortcut->setContext(Qt::ApplicationShortcut);
            QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts; });
        }
    }
    int shortcuts = 0;
};

TEST_F(ClipboardTest, CopyPasteCutAndUndoReachTheEditorNotTheApplication)
{
    FocusEdit();
    QTest::keyClicks(FocusTarget(), "Pump");
    QTest::keyClick(FocusTarget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Pump");
    QTest::keyClick(FocusTarget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "PumpPump");
    QTest::keyClick(FocusTarget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "Pump");
    QTest::keyClick(FocusTarget(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Pump");
    EXPECT_EQ(shortcuts, 0);
}

TEST_F(ClipboardTest, AReadOnlyEditorCopiesButNeitherPastesNorCuts)
{
    edit->SetEditValue(Variant(QStringLiteral("Fixed")));
    edit->Properties().SetReadOnly(true);
    FocusEdit();
    QGuiApplication::clipboard()->setText("other");
    QTest::keyClick(FocusTarget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "Fixed");
    QTest::keyClick(FocusTarget(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "Fixed");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Fixed");
    EXPECT_EQ(shortcuts, 0);
}

// Data already being edited elsewhere (a record in edit mode): the editor itself counts as edited
// only once it has the focus; an empty paste the program sends to it while another
// control has the focus leaves it unmodified.
class EditingDataBinding : public TcxEditDataBinding {
    PLATFORM_CLASS(EditingDataBinding, TcxEditDataBinding)
public:
    using TcxEditDataBinding::TcxEditDataBinding;
    bool IsInEditMode() const override { return true; }
};

class EditingDataEdit : public SampleTextEdit {
    PLATFORM_CLASS(EditingDataEdit, SampleTextEdit)
public:
    TcxEditDataBindingClass DataBindingClass() const override { return EditingDataBinding::StaticClass(); }

protected:
    using SampleTextEdit::SampleTextEdit;
};

TEST_F(ClipboardTest, AnEmptyPasteLeavesAnUnfocusedEditorUnmodified)
{
    auto* editing = CreateHeld<EditingDataEdit>(form.get());
    editing->SetBounds(10, 50, 150, 21);
    editing->SetEditValue(Variant(QStringLiteral("Petrol")));
    ShowActive();
    other->setFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return other->LineEdit()->hasFocus(); }));
    QGuiApplication::clipboard()->clear();
    editing->Perform(WM_PASTE);
    EXPECT_EQ(editing->Text(), "Petrol");
    EXPECT_FALSE(editing->ModifiedAfterEnter());
    QTest::mouseClick(editing, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(editing->hasFocus());
    editing->Perform(WM_PASTE);
    EXPECT_EQ(editing->Text(), "Petrol");
    EXPECT_TRUE(editing->ModifiedAfterEnter());
}

// Data that is read-only makes the editor read-only, its own ReadOnly set off or not: a paste
// changes nothing and a cut only copies.
class ReadOnlyDataBinding : public TcxEditDataBinding {
    PLATFORM_CLASS(ReadOnlyDataBinding, TcxEditDataBinding)
public:
    using TcxEditDataBinding::TcxEditDataBinding;
    bool IsDataReadOnly() const override { return true; }
};

class ReadOnlyDataEdit : public SampleTextEdit {
    PLATFORM_CLASS(ReadOnlyDataEdit, SampleTextEdit)
public:
    TcxEditDataBindingClass DataBindingClass() const override { return ReadOnlyDataBinding::StaticClass(); }

protected:
    using SampleTextEdit::SampleTextEdit;
};

TEST_F(ClipboardTest, AnEditorOnReadOnlyDataNeitherPastesNorCuts)
{
    for (const bool ownReadOnlyOff : {false, true}) {
        SCOPED_TRACE(testing::Message() << "own ReadOnly set off " << ownReadOnlyOff);
        auto* locked = CreateHeld<ReadOnlyDataEdit>(form.get());
        locked->SetBounds(10, 50, 150, 21);
        locked->SetEditValue(Variant(QStringLiteral("Fixed")));
        if (ownReadOnlyOff) locked->Properties().SetReadOnly(false);
        ShowActive();
        QTest::mouseClick(locked, Qt::LeftButton, {}, QPoint(20, 10));
        ASSERT_TRUE(locked->hasFocus());
        QGuiApplication::clipboard()->setText("other");
        QTest::keyClick(FocusTarget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(FocusTarget(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(locked->Text(), "Fixed");
        QTest::keyClick(FocusTarget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(FocusTarget(), Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(locked->Text(), "Fixed");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "Fixed");
        EXPECT_EQ(locked->EditValue().ToString(), "Fixed");
        delete locked;
    }
}

// The clear key and the click key are the focused editor's, not the application's shortcuts on
// the same keys.
TEST_F(ClipboardTest, TheClearAndClickKeysAreTheEditorsNotTheApplications)
{
    edit->Properties().SetClearKey(ShortCut(VK_DELETE, ssCtrl));
    edit->Properties().Buttons().AddButton()->SetDefault(true);
    int clicks = 0;
    edit->Properties().OnButtonClick = [&](TObject*, int) { ++clicks; };
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Return)}) {
        auto* shortcut = new QShortcut(keys, form.get());
        shortcut->setContext(Qt::ApplicationShortcut);
        QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts; });
    }
    edit->SetEditValue(Variant(QStringLiteral("Old")));
    FocusEdit();
    QTest::keyClick(FocusTarget(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(edit->EditValue().IsNull());
    QTest::keyClick(FocusTarget(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(shortcuts, 0);
}

// A click key of the editor's own is the editor's too, Enter or not.
TEST_F(ClipboardTest, AClickKeyOfItsOwnIsTheEditorsNotTheApplications)
{
    edit->Properties().SetClickKey(ShortCut('K', ssCtrl));
    edit->Properties().Buttons().AddButton()->SetDefault(true);
    int clicks = 0;
    edit->Properties().OnButtonClick = [&](TObject*, int) { ++clicks; };
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), form.get());
    shortcut->setContext(Qt::ApplicationShortcut);
    QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts; });
    FocusEdit();
    QTest::keyClick(FocusTarget(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(shortcuts, 0);
}

// An editor with no use of the navigation keys hands them back to its host (a grid moves on);
// it keeps every other key.
TEST_F(EditTest, TheNavigationKeysAndNoOthersGoBackToTheHost)
{
    std::vector<std::uint16_t> handedBack;
    edit->OnAfterKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) { handedBack.push_back(key); };
    FocusEdit();
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Left,
                              Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Insert, Qt::Key_A})
        QTest::keyClick(edit, key);
    EXPECT_EQ(handedBack, (std::vector<std::uint16_t>{VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT,
                                                      VK_DOWN}));
}

// An editor sized by its buttons keeps within the size limits the program set for it.
TEST_F(EditTest, AnEditorSizedByItsButtonsKeepsWithinItsSizeLimits)
{
    edit->Properties().SetButtonsViewMode(bvsButtonsAutoWidth);
    edit->Properties().Buttons().AddButton()->SetWidth(15);
    ShowActive();
    const int width = edit->Width(), height = edit->Height();
    ASSERT_LT(width, 100);
    const struct {
        const char* name;
        std::function<void(TSizeConstraints&)> limit;
        int width, height;
    } cases[] = {
        {"a minimum width", [](TSizeConstraints& c) { c.SetMinWidth(100); }, 100, height},
        {"a maximum width", [&](TSizeConstraints& c) { c.SetMaxWidth(width - 5); }, width - 5, height},
        {"a minimum height", [&](TSizeConstraints& c) { c.SetMinHeight(height + 7); }, width, height + 7},
        {"a maximum height", [&](TSizeConstraints& c) { c.SetMaxHeight(height - 3); }, width, height - 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSizeConstraints& limits = edit->Constraints();
        limits.SetMinWidth(0);
        limits.SetMaxWidth(0);
        limits.SetMinHeight(0);
        limits.SetMaxHeight(0);
        c.limit(limits);
        edit->Properties().Buttons().ButtonAt(0)->SetWidth(16);
        edit->Properties().Buttons().ButtonAt(0)->SetWidth(15);
        EXPECT_EQ(edit->Width(), c.width);
        EXPECT_EQ(edit->Height(), c.height);
    }
}

// A skinned editor takes its background from the skin for its state; a read-only one shows as
// read-only whether it has the focus or not, but a disabled one as disabled.
TEST_F(EditTest, ASkinnedEditorIsPaintedInTheColourOfItsState)
{
    const ScopedStateColourSkin skin;
    edit->Style().LookAndFeel().SetSkinName(ScopedStateColourSkin::kName);
    struct Case {
        const char* name;
        bool enabled, readOnly, focused;
        int kind;
    };
    const Case cases[] = {
        {"focused", true, false, true, 0},
        {"normal", true, false, false, 2},
        {"disabled", false, false, false, 1},
        {"read-only", true, true, false, 3},
        {"read-only, focused", true, true, true, 3},
        {"read-only, disabled", false, true, false, 1},
    };
    ShowActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->Properties().SetReadOnly(c.readOnly);
        edit->SetEnabled(c.enabled);
        if (c.focused) {
            FocusEdit();
        } else {
            other->SetFocus();
        }
        QApplication::processEvents();
        ASSERT_EQ(edit->Focused(), c.focused);
        const QImage image = edit->grab().toImage();
        EXPECT_EQ(image.pixel(edit->Width() - 12, edit->Height() / 2), ScopedStateColourSkin::Shown(c.kind));
    }
}

// An editor of a kind that keeps its place by its anchor: centred, its centre stays put.
class CentredEdit : public SampleTextEdit {
public:
    explicit CentredEdit(QWidget* parent) : SampleTextEdit(parent) {}

protected:
    bool AnchorsHorizontally() const override { return true; }
};

// Sized by its buttons, a centred editor grows and shrinks about its centre: back at its width
// it is back in its place, whether that width is odd or even.
TEST_F(EditTest, ACentredEditorSizedByItsButtonsKeepsItsCentre)
{
    auto* centred = CreateHeld<CentredEdit>(form.get());
    centred->SetBounds(40, 50, 100, 21);
    centred->Properties().SetButtonsViewMode(bvsButtonsAutoWidth);
    TcxEditButton* button = centred->Properties().Buttons().AddButton();
    button->SetWidth(15);
    centred->Properties().Alignment().SetHorz(taCenter);
    ShowActive();
    for (const int width : {15, 16, 15, 20, 16}) {
        SCOPED_TRACE(width);
        button->SetWidth(width);
        const int left = centred->Left(), own = centred->Width();
        button->SetWidth(width + 1);
        EXPECT_EQ(centred->Width(), own + 1);
        // The one pixel more goes on the left when the width turns odd, on the right when even.
        EXPECT_EQ(centred->Left(), left - (own + 1) % 2);
        button->SetWidth(width);
        EXPECT_EQ(centred->Width(), own);
        EXPECT_EQ(centred->Left(), left);
    }
}

// Auto-size turned back on gives the editor its own height at once; turned off, it keeps the
// height the program gives it.
TEST_F(EditTest, AutoSizeTurnedOnTakesTheEditorsOwnHeightAtOnce)
{
    ShowActive();
    const int ownHeight = edit->Height();
    edit->SetAutoSize(false);
    edit->SetBounds(10, 10, 150, ownHeight + 20);
    EXPECT_EQ(edit->Height(), ownHeight + 20);
    edit->SetAutoSize(true);
    EXPECT_EQ(edit->Height(), ownHeight);
}

// An auto-sized editor aligned to a side keeps the height the alignment gives it there: the top
// and bottom take their own height, the left, right and client sides the parent's.
TEST_F(EditTest, AnAutoSizedAlignedEditorKeepsTheHeightOfItsSide)
{
    ShowActive();
    const int ownHeight = edit->Height();
    const struct {
        TAlign align;
        bool ownHeight;
    } cases[] = {{TAlign::alTop, true}, {TAlign::alBottom, true}, {TAlign::alLeft, false},
                 {TAlign::alRight, false}, {TAlign::alClient, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.align));
        auto* panel = new TCustomControl(form.get());
        panel->SetBounds(170, 10, 120, 80);
        panel->Show();
        auto* aligned = CreateHeld<SampleTextEdit>(panel);
        // Sized by its buttons too: the side it is aligned to gives the width all the same.
        aligned->Properties().SetButtonsViewMode(bvsButtonsAutoWidth);
        aligned->Properties().Buttons().AddButton()->SetWidth(15);
        aligned->SetAlign(c.align);
        aligned->Show();
        QApplication::processEvents();
        EXPECT_TRUE(aligned->AutoSize());
        EXPECT_EQ(aligned->Height(), c.ownHeight ? ownHeight : 80);
        if (c.align != TAlign::alLeft && c.align != TAlign::alRight) {
            EXPECT_EQ(aligned->Width(), 120);
        }
        delete panel;
    }
}

// A host's own editor that wraps its text: the lines it needs, and so its height, depend on the
// width it is measured against.
class WrappedTextViewData : public sampleedit::SampleTextViewData {
    PLATFORM_CLASS(WrappedTextViewData, sampleedit::SampleTextViewData)
public:
    using SampleTextViewData::SampleTextViewData;
    TSize ContentSize(TcxCanvas& canvas, const Variant& value, const TcxEditSizeProperties& params) override
    {
        const TSize line = SampleTextViewData::ContentSize(canvas, value, params);
        const int lines = params.Width > 0 ? std::max(1, (line.cx + params.Width - 1) / params.Width) : 1;
        return {std::min(line.cx, std::max(params.Width, 1)), lines * line.cy};
    }
};

class WrappedTextProperties : public SampleTextProperties {
public:
    class TClass : public SampleTextProperties::TClass {
    public:
        using SampleTextProperties::TClass::TClass;
        TcxCustomEditViewDataClass ViewDataClass() const override { return WrappedTextViewData::StaticClass(); }
    };
    PLATFORM_CLASS(WrappedTextProperties, SampleTextProperties)

public:
    using SampleTextProperties::SampleTextProperties;
};

class WrappedTextEdit : public SampleTextEdit {
public:
    explicit WrappedTextEdit(QWidget* parent) : SampleTextEdit(parent) {}
    TcxCustomEditPropertiesClass PropertiesClass() const override { return WrappedTextProperties::StaticClass(); }
};

// An auto-sized editor with its buttons in the normal view keeps its width and is measured at
// it: content that wraps takes the height it needs at that width, whether the program sets the
// width or the side the editor is aligned to gives it.
TEST_F(EditTest, AnAutoSizedEditorIsMeasuredAtTheWidthItIsGiven)
{
    const QString text = QString(QStringLiteral("wrapped text ")).repeated(8);
    auto* panel = new TCustomControl(form.get());
    panel->SetBounds(10, 40, 280, 150);
    const struct {
        const char* name;
        TAlign align;
        std::function<void(TcxCustomEdit&, int)> giveWidth;
    } cases[] = {
        {"set by the program", TAlign::alNone, [](TcxCustomEdit& e, int width) { e.SetWidth(width); }},
        {"aligned to the top of a resized parent", TAlign::alTop,
         [panel](TcxCustomEdit&, int width) { panel->SetWidth(width); }},
    };
    ShowActive();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel->SetWidth(1500);
        auto* wrapped = CreateHeld<WrappedTextEdit>(panel);
        wrapped->SetBounds(0, 0, 1500, 21);
        wrapped->SetAlign(c.align);
        wrapped->Show();
        ASSERT_TRUE(wrapped->AutoSize());
        ASSERT_EQ(wrapped->Properties().ButtonsViewMode(), bvsNormal);
        wrapped->SetEditValue(Variant(text));
        QApplication::processEvents();
        const int oneLine = wrapped->Height();
        c.giveWidth(*wrapped, 150);
        EXPECT_EQ(wrapped->Width(), 150);
        const int narrow = wrapped->Height();
        EXPECT_GT(narrow, oneLine) << "wraps at its width";
        c.giveWidth(*wrapped, 1500);
        EXPECT_EQ(wrapped->Height(), oneLine) << "back on one line when wide enough";
        c.giveWidth(*wrapped, 150);
        EXPECT_EQ(wrapped->Height(), narrow) << "wraps again when narrowed";
        delete wrapped;
    }
}

// ---- keys of the properties -----------------------------------------------------------------

TEST_F(EditTest, TheClearKeyClearsTheValueWithOneChange)
{
    edit->Properties().SetClearKey(ShortCut(VK_DELETE, ssCtrl));
    edit->SetEditValue(Variant(QStringLiteral("Old")));
    FocusEdit();
    changes = valueChanges = 0;
    QTest::keyClick(FocusTarget(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(edit->EditValue().IsNull());
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(valueChanges, 1);
    EXPECT_EQ(changes, 1);
}

// With ImmediatePost the clear key posts the cleared value to the data at once; without, it waits
// for the editor to be left.
TEST_F(EditTest, TheClearKeyPostsAtOnceOnlyWithImmediatePost)
{
    for (const bool immediate : {false, true}) {
        SCOPED_TRACE(immediate);
        auto* bound = CreateHeld<StoringEdit>(form.get());
        bound->SetBounds(10, 50, 150, 21);
        bound->Properties().SetClearKey(ShortCut(VK_DELETE, ssCtrl));
        bound->Properties().SetImmediatePost(immediate);
        bound->SetEditValue(Variant(QStringLiteral("Old")));
        ShowActive();
        QTest::mouseClick(bound, Qt::LeftButton, {}, QPoint(20, 10));
        ASSERT_TRUE(bound->hasFocus());
        QTest::keyClick(FocusTarget(), Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(bound->Stored(), immediate ? std::vector<std::string>{"(null)"} : std::vector<std::string>{});
        EXPECT_TRUE(reports.empty());
        delete bound;
    }
}

// Entering, leaving and turning read-only clear only what the user edited: an editor holding the
// data's value stays unmodified through them.
TEST_F(EditTest, AnUnmodifiedEditorStaysUnmodifiedThroughEnteringLeavingAndReadOnly)
{
    edit->SetEditValue(Variant(QStringLiteral("Diesel")));
    ASSERT_FALSE(edit->Modified());
    FocusEdit();
    EXPECT_FALSE(edit->Modified()) << "entered";
    other->setFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return other->LineEdit()->hasFocus(); }));
    EXPECT_FALSE(edit->Modified()) << "left";
    edit->Properties().SetReadOnly(true);
    EXPECT_FALSE(edit->Modified()) << "read-only";
}

TEST_F(EditTest, TheClickKeyClicksTheDefaultButton)
{
    edit->Properties().Buttons().AddButton()->SetKind(bkEllipsis);
    edit->Properties().Buttons().AddButton()->SetDefault(true);
    std::vector<int> clicked;
    edit->Properties().OnButtonClick = [&](TObject*, int index) { clicked.push_back(index); };
    FocusEdit();
    QTest::keyClick(FocusTarget(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicked, std::vector<int>{1});
    EXPECT_EQ(edit->Text(), "");
}

// With a repository item, the click key clicks the item's default button: the editor's own handler
// hears it first, then the item's.
TEST_F(EditTest, AButtonClickReachesTheEditorsHandlerThenItsRepositoryItems)
{
    SampleTextItem item;
    item.Properties().Buttons().AddButton()->SetKind(bkEllipsis);
    item.Properties().Buttons().AddButton()->SetDefault(true);
    std::vector<std::string> heard;
    edit->Properties().OnButtonClick = [&](TObject*, int i) { heard.push_back("own " + std::to_string(i)); };
    item.Properties().OnButtonClick = [&](TObject*, int i) { heard.push_back("item " + std::to_string(i)); };
    edit->SetRepositoryItem(&item);
    FocusEdit();
    QTest::keyClick(FocusTarget(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(heard, (std::vector<std::string>{"own 1", "item 1"}));
    edit->SetRepositoryItem(nullptr);
}

// ---- buttons --------------------------------------------------------------------------------

TEST_F(EditTest, AClickOnAButtonPressesItAndClicksItOnRelease)
{
    edit->Properties().Buttons().AddButton()->SetKind(bkEllipsis);
    edit->Properties().Buttons().AddButton()->SetKind(bkDown);
    std::vector<int> clicked;
    edit->Properties().OnButtonClick = [&](TObject*, int index) { clicked.push_back(index); };
    ShowActive();
    edit->RefreshViewInfoAtCursor();
    const TRect ellipsis = edit->EditViewInfo().Button(0).Bounds;
    const QPoint at(ellipsis.Left + 3, ellipsis.Top + 3);
    PointAt(edit, at);
    QTest::mousePress(edit, Qt::LeftButton, {}, at);
    EXPECT_EQ(edit->EditViewInfo().Button(0).State, ebsPressed);
    EXPECT_TRUE(clicked.empty());
    QTest::mouseRelease(edit, Qt::LeftButton, {}, at);
    EXPECT_EQ(clicked, std::vector<int>{0});
    EXPECT_EQ(edit->EditViewInfo().Button(0).State, ebsSelected);
}

// A double click on a button is the button's, not the editor's double click.
TEST_F(EditTest, ADoubleClickOnAButtonIsNotTheEditorsDoubleClick)
{
    edit->Properties().Buttons().AddButton()->SetKind(bkEllipsis);
    int doubleClicks = 0;
    edit->OnDblClick = [&](TObject*) { ++doubleClicks; };
    ShowActive();
    edit->RefreshViewInfoAtCursor();
    const TRect ellipsis = edit->EditViewInfo().Button(0).Bounds;
    const QPoint onButton(ellipsis.Left + 3, ellipsis.Top + 3);
    PointAt(edit, onButton);
    QTest::mouseDClick(edit, Qt::LeftButton, {}, onButton);
    EXPECT_EQ(doubleClicks, 0);
    const QPoint onText(20, 10);
    PointAt(edit, onText);
    QTest::mouseDClick(edit, Qt::LeftButton, {}, onText);
    EXPECT_EQ(doubleClicks, 1);
}

// With a shadow the window is the editor and its shadow, offset down and right: the corners the
// shadow leaves free (top right, bottom left) show what lies beneath.
TEST_F(EditTest, AShadowedEditorsWindowLeavesTheCornersBesideItsShadowFree)
{
    edit->Style().SetShadow(true);
    ShowActive();
    edit->RefreshViewInfoAtCursor();
    const QRegion shown = edit->mask();
    ASSERT_FALSE(shown.isEmpty());
    const int w = edit->Width(), h = edit->Height();
    EXPECT_TRUE(shown.contains(QPoint(1, 1)));
    EXPECT_TRUE(shown.contains(QPoint(w - 1, h - 1)));
    EXPECT_FALSE(shown.contains(QPoint(1, h - 1)));
    EXPECT_FALSE(shown.contains(QPoint(w - 1, 1)));
}

TEST_F(EditTest, TheWindowKeepsItsButtonsAndItsBorder)
{
    edit->Properties().Buttons().AddButton()->SetKind(bkEllipsis);
    edit->Properties().Buttons().AddButton()->SetKind(bkDown);
    ShowActive();
    edit->RefreshViewInfoAtCursor();
    const QRegion shown = edit->mask().isEmpty() ? QRegion(edit->rect()) : edit->mask();
    for (int i = 0; i < 2; ++i) {
        const TRect b = edit->EditViewInfo().Button(i).Bounds;
        EXPECT_TRUE(QRegion(edittest::RectToQRect(b)).subtracted(shown).isEmpty()) << "button " << i;
    }
    EXPECT_TRUE(shown.contains(QPoint(0, 0)));
    EXPECT_TRUE(shown.contains(QPoint(edit->Width() - 1, edit->Height() - 1)));
}

// An editor a host makes for a cell and places over it shows the whole of its text box: nothing of
// the size it had while it was being made clips the box, not even once the cell is widened.
TEST(InPlaceEditTest, AFreshCellEditorsTextBoxIsNotClippedToItsFirstSize)
{
    EditUnits units;
    const struct {
        const char* name;
        std::function<TcxCustomEdit*(TForm*)> make;
    } families[] = {
        {"text", [](TForm* f) -> TcxCustomEdit* { return CreateHeld<TcxTextEdit>(f, true); }},
        {"combo", [](TForm* f) -> TcxCustomEdit* { return CreateHeld<TcxComboBox>(f, true); }},
        {"mask", [](TForm* f) -> TcxCustomEdit* { return CreateHeld<TcxMaskEdit>(f, true); }},
        {"button", [](TForm* f) -> TcxCustomEdit* { return CreateHeld<TcxButtonEdit>(f, true); }},
    };
    for (const auto& family : families) {
        SCOPED_TRACE(family.name);
        TForm form;
        form.SetBounds(0, 0, 400, 120);
        TcxCustomEdit* edit = family.make(&form);
        edit->SetBounds(10, 10, 150, 21);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        for (const int width : {150, 300}) {
            SCOPED_TRACE(width);
            edit->SetBounds(10, 10, width, 21);
            QApplication::processEvents();
            auto* inner = dynamic_cast<QWidget*>(edit->InnerEdit()->InnerControl());
            ASSERT_NE(inner, nullptr);
            ASSERT_GT(inner->width(), width / 2);
            // The text box's window shows all of the box.
            const QRegion shown = inner->mask().isEmpty() ? QRegion(inner->rect()) : inner->mask();
            EXPECT_TRUE((QRegion(inner->rect()) - shown).isEmpty())
                << shown.boundingRect().width() << " of " << inner->width();
        }
    }
}

// A host measuring the editor's border (to line its own frame up with it) reads each side from
// the rectangles the editor paints: the border lies between the bounds and the border rectangle,
// with the buttons inside it and the shadow added to the right and bottom.
TEST_F(EditTest, TheBorderExtentAHostReadsIsTheBorderOnEachSide)
{
    struct Case {
        TcxEditBorderStyle border;
        TcxLookAndFeelKind kind;
        bool native;
        bool buttons;
        bool shadow;
    };
    std::vector<Case> cases;
    for (TcxEditBorderStyle border : {ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat, ebsOffice11})
        for (TcxLookAndFeelKind kind : {lfFlat, lfStandard, lfUltraFlat, lfOffice11})
            for (bool buttons : {false, true}) cases.push_back({border, kind, false, buttons, false});
    for (bool buttons : {false, true}) {
        cases.push_back({ebsSingle, lfStandard, true, buttons, false});
        cases.push_back({ebsSingle, lfStandard, false, buttons, true});
        cases.push_back({ebsThick, lfUltraFlat, false, buttons, true});
    }
    ShowActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "border " << int(c.border) << ", look " << int(c.kind) << ", native "
                                          << c.native << ", buttons " << c.buttons << ", shadow " << c.shadow);
        edit->Properties().Buttons().Clear();
        if (c.buttons) edit->Properties().Buttons().AddButton()->SetKind(bkEllipsis);
        edit->Style().SetBorderStyle(c.border);
        edit->Style().SetShadow(c.shadow);
        edit->Style().LookAndFeel().SetKind(c.kind);
        edit->Style().LookAndFeel().SetNativeStyle(c.native);
        edit->RefreshViewInfoAtCursor();
        const TcxCustomEditViewInfo& vi = edit->EditViewInfo();
        TRect extent;
        edit->BorderExtent(extent);
        EXPECT_GE(extent.Left, 0);
        EXPECT_GE(extent.Top, 0);
        const int shadow = c.shadow ? kcxEditShadowSize : 0;
        EXPECT_EQ(extent.Right, extent.Left + shadow);
        EXPECT_EQ(extent.Bottom, extent.Top + shadow);
        EXPECT_EQ(extent.Left, vi.BorderRect.Left - vi.Bounds.Left);
        EXPECT_EQ(extent.Top, vi.BorderRect.Top - vi.Bounds.Top);
        EXPECT_EQ(extent.Right, vi.Bounds.Right - vi.BorderRect.Right);
        EXPECT_EQ(extent.Bottom, vi.Bounds.Bottom - vi.BorderRect.Bottom);
        const TRect inside{vi.Bounds.Left + extent.Left, vi.Bounds.Top + extent.Top, vi.Bounds.Right - extent.Right,
                           vi.Bounds.Bottom - extent.Bottom};
        EXPECT_TRUE(inside.Contains(vi.ClientRect.TopLeft()));
        EXPECT_LE(vi.ClientRect.Right, inside.Right);
        if (c.buttons) {
            EXPECT_LE(vi.Button(0).Bounds.Right, inside.Right);
        }
    }
}

TEST_F(EditTest, AReleaseAwayFromThePressedButtonDoesNotClickIt)
{
    edit->Properties().Buttons().AddButton()->SetKind(bkEllipsis);
    int clicks = 0;
    edit->Properties().OnButtonClick = [&](TObject*, int) { ++clicks; };
    ShowActive();
    edit->RefreshViewInfoAtCursor();
    const TRect button = edit->EditViewInfo().Button(0).Bounds;
    PointAt(edit, QPoint(button.Left + 3, button.Top + 3));
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(button.Left + 3, button.Top + 3));
    ASSERT_EQ(edit->EditViewInfo().Button(0).State, ebsPressed);
    PointAt(edit, QPoint(20, 10));
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks, 0);
}

// The pointer dragged off the pressed button and back with the left button still held presses it
// again, and the release there clicks it.
TEST_F(EditTest, APressedButtonLeftAndReturnedToIsPressedAgain)
{
    edit->Properties().Buttons().AddButton()->SetKind(bkEllipsis);
    int clicks = 0;
    edit->Properties().OnButtonClick = [&](TObject*, int) { ++clicks; };
    ShowActive();
    edit->RefreshViewInfoAtCursor();
    const TRect button = edit->EditViewInfo().Button(0).Bounds;
    const QPoint on(button.Left + 3, button.Top + 3);
    PointAt(edit, on);
    QTest::mousePress(edit, Qt::LeftButton, {}, on);
    ASSERT_EQ(edit->EditViewInfo().Button(0).State, ebsPressed);
    PointAt(edit, QPoint(20, 10));
    ASSERT_EQ(edit->EditViewInfo().Button(0).State, ebsNormal);
    PointAt(edit, on);
    EXPECT_EQ(edit->EditViewInfo().Button(0).State, ebsPressed);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, on);
    EXPECT_EQ(clicks, 1);
}

// A repaint that is no mouse event (the host restyles, a key is pressed) finds the pointer back on
// the button it pressed with the left button still held: that button shows pressed again,
// whichever of the editor's buttons it is.
TEST_F(EditTest, APressedButtonReturnedToShowsPressedAtARepaintThatIsNoMouseEvent)
{
    edit->Properties().Buttons().AddButton()->SetKind(bkEllipsis);
    edit->Properties().Buttons().AddButton()->SetKind(bkDown);
    ShowActive();
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        edit->RefreshViewInfoAtCursor();
        const TRect button = edit->EditViewInfo().Button(index).Bounds;
        const QPoint on(button.Left + 3, button.Top + 3);
        PointAt(edit, on);
        QTest::mousePress(edit, Qt::LeftButton, {}, on);
        ASSERT_EQ(edit->EditViewInfo().Button(index).State, ebsPressed);
        PointAt(edit, QPoint(20, 10));
        ASSERT_EQ(edit->EditViewInfo().Button(index).State, ebsNormal);
        // Back on the button without a move the editor hears.
        TMouse::SetCursorPos(edit->ClientToScreen({on.x(), on.y()}));
        edit->RefreshViewInfoAtCursor();
        EXPECT_EQ(edit->EditViewInfo().Button(index).State, ebsPressed);
        EXPECT_EQ(edit->EditViewInfo().PressedButton, index);
        QTest::mouseRelease(edit, Qt::LeftButton, {}, on);
    }
}

// ---- repository item ------------------------------------------------------------------------

TEST_F(EditTest, ARepositoryItemsPropertiesRuleUntilTheItemGoes)
{
    auto item = std::make_unique<TcxEditRepositoryItem>();
    EXPECT_THROW(edit->SetRepositoryItem(item.get()), EcxEditError);  // its properties are not the editor's kind
    class SampleItem : public TcxEditRepositoryItem {
    public:
        TcxCustomEditPropertiesClass PropertiesClass() const override { return SampleTextProperties::StaticClass(); }
    };
    auto sample = std::make_unique<SampleItem>();
    sample->Properties().SetReadOnly(true);
    edit->SetRepositoryItem(sample.get());
    EXPECT_EQ(&edit->EffectiveProperties(), &sample->Properties());
    EXPECT_TRUE(edit->IsReadOnlyNow());
    FocusEdit();
    QTest::keyClicks(FocusTarget(), "x");
    EXPECT_EQ(edit->Text(), "");
    // The item given properties that never made it read-only: typed keys and a paste go in.
    sample->SetProperties(SampleTextProperties(nullptr));
    EXPECT_FALSE(edit->IsReadOnlyNow());
    QTest::keyClicks(FocusTarget(), "x");
    QGuiApplication::clipboard()->setText(QStringLiteral("yz"));
    QTest::keyClick(FocusTarget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "xyz");
    sample->Properties().SetReadOnly(true);
    sample.reset();
    EXPECT_EQ(edit->RepositoryItem(), nullptr);
    EXPECT_FALSE(edit->IsReadOnlyNow());
}

// A repository freed frees every item it lists, whoever owns them (items read from a stored form
// are the form's): each editor bound to any of them is told and falls back to its own properties.
class SampleTextRepositoryItem : public TcxEditRepositoryItem {
    PLATFORM_CLASS(SampleTextRepositoryItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItem::TcxEditRepositoryItem;
    TcxCustomEditPropertiesClass PropertiesClass() const override { return SampleTextProperties::StaticClass(); }
};

TEST_F(EditTest, AFreedRepositoryLeavesEveryEditorOnItsOwnProperties)
{
    for (const bool formOwned : {false, true}) {
        SCOPED_TRACE(formOwned ? "items owned by the form" : "items owned by the repository");
        auto repository = std::make_unique<TcxEditRepository>();
        std::vector<SampleTextEdit*> editors;
        for (int i = 0; i < 3; ++i) {
            TcxEditRepositoryItem* item =
                formOwned ? repository->CreateItemOwnedBy(SampleTextRepositoryItem::StaticClass(), form.get())
                          : repository->CreateItem(SampleTextRepositoryItem::StaticClass());
            item->Properties().SetReadOnly(true);
            auto* bound = CreateHeld<SampleTextEdit>(form.get());
            bound->SetBounds(10, 50 + 25 * i, 150, 21);
            bound->SetRepositoryItem(item);
            ASSERT_TRUE(bound->IsReadOnlyNow());
            editors.push_back(bound);
        }
        repository.reset();
        // None of its items is left among the form's components.
        for (int c = 0; c < form->ComponentCount(); ++c)
            EXPECT_EQ(dynamic_cast<TcxEditRepositoryItem*>(form->Components(c)), nullptr);
        ShowActive();
        for (size_t i = 0; i < editors.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "editor bound to item " << i);
            SampleTextEdit* bound = editors[i];
            EXPECT_EQ(bound->RepositoryItem(), nullptr);
            EXPECT_EQ(&bound->EffectiveProperties(), &bound->Properties());
            EXPECT_FALSE(bound->IsReadOnlyNow());
            QTest::mouseClick(bound, Qt::LeftButton, {}, QPoint(20, 10));
            ASSERT_TRUE(bound->hasFocus());
            QTest::keyClicks(FocusTarget(), "ok");
            EXPECT_EQ(bound->Text(), "ok");
        }
        for (SampleTextEdit* bound : editors) delete bound;
    }
}

// An editor destroyed leaves its repository item: the item's later changes reach only the editors
// still using it.
TEST_F(EditTest, ADestroyedEditorLeavesItsRepositoryItem)
{
    class SampleItem : public TcxEditRepositoryItem {
    public:
        TcxCustomEditPropertiesClass PropertiesClass() const override { return SampleTextProperties::StaticClass(); }
    };
    SampleItem item;
    auto* second = CreateHeld<SampleTextEdit>(form.get());
    edit->SetRepositoryItem(&item);
    second->SetRepositoryItem(&item);
    EXPECT_EQ(item.ListenerCount(), 2);
    delete second;
    EXPECT_EQ(item.ListenerCount(), 1);
    item.Properties().SetReadOnly(true);
    EXPECT_TRUE(edit->IsReadOnlyNow());
    edit->SetRepositoryItem(nullptr);
    EXPECT_EQ(item.ListenerCount(), 0);
}

// The item it has given again changes nothing: a value validated already is not validated again.
TEST_F(EditTest, TheRepositoryItemItHasGivenAgainLeavesTheValueValidated)
{
    class SampleItem : public TcxEditRepositoryItem {
    public:
        TcxCustomEditPropertiesClass PropertiesClass() const override { return SampleTextProperties::StaticClass(); }
    };
    SampleItem item;
    edit->SetRepositoryItem(&item);
    int validations = 0;
    item.Properties().OnValidate = [&validations](TObject*, Variant&, QString&, bool&) { ++validations; };
    FocusEdit();
    QTest::keyClicks(FocusTarget(), "x");
    EXPECT_TRUE(edit->ValidateEditContent(true));
    EXPECT_EQ(validations, 1);
    edit->SetRepositoryItem(&item);
    EXPECT_TRUE(edit->ValidateEditContent(true));
    EXPECT_EQ(validations, 1);
    edit->SetRepositoryItem(nullptr);
}

// A host's editor that keeps in its stored form whether it uses the host's shared repository item,
// taking the item up or dropping it as the form is read.
class SharedItemEdit : public SampleTextEdit {
    PLATFORM_CLASS(SharedItemEdit, SampleTextEdit)
public:
    TcxEditRepositoryItem* shared = nullptr;
    void DefineProperties(platform::TFiler& filer) override
    {
        SampleTextEdit::DefineProperties(filer);
        filer.DefineProperty(
            QStringLiteral("UsesSharedItem"),
            [this](platform::TReader& r) { SetRepositoryItem(r.ReadBoolean() ? shared : nullptr); },
            [this](platform::TWriter& w) { w.WriteBoolean(RepositoryItem() != nullptr); }, true);
    }

protected:
    using SampleTextEdit::SampleTextEdit;
};

// An editor loaded answers to the properties in force once it is loaded: one that took up an item
// and dropped it again while loading follows its own properties (made read-only, it takes no more
// keys); one that took the item up from its stored form is untouched by its own properties, which
// are not in force (it still takes keys, and its validated value is not validated again).
TEST_F(EditTest, ALoadedEditorFollowsThePropertiesInForceAfterwards)
{
    SampleTextItem item;
    const struct {
        const char* road;
        std::function<void(SharedItemEdit&)> load;
        bool withItem;
        const char* text;
    } cases[] = {
        {"the item dropped while loading",
         [&item](SharedItemEdit& e) {
             e.BeginLoad();
             e.SetRepositoryItem(&item);
             e.SetRepositoryItem(nullptr);
             e.EndLoad();
         },
         false, "x"},
        {"the item taken up from the stored form",
         [this, &item](SharedItemEdit& e) {
             auto* written = CreateHeld<SharedItemEdit>(form.get());
             written->SetRepositoryItem(&item);
             platform::TMemoryStream stream(testsupport::StoredForm(*written));
             delete written;
             platform::TReader(stream).ReadComponent(e);
         },
         true, "xy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        auto* read = CreateHeld<SharedItemEdit>(form.get());
        read->SetBounds(10, 50, 150, 21);
        read->shared = &item;
        c.load(*read);
        ASSERT_EQ(read->RepositoryItem(), c.withItem ? &item : nullptr);
        int validations = 0;
        const auto count = [&validations](TObject*, Variant&, QString&, bool&) { ++validations; };
        read->Properties().OnValidate = count;
        item.Properties().OnValidate = count;
        ShowActive();
        QTest::mouseClick(read, Qt::LeftButton, {}, QPoint(20, 10));
        ASSERT_TRUE(read->hasFocus());
        QTest::keyClicks(FocusTarget(), "x");
        EXPECT_TRUE(read->ValidateEditContent(true));
        const int once = validations;
        ASSERT_GT(once, 0);
        read->Properties().SetReadOnly(true);
        EXPECT_TRUE(read->ValidateEditContent(true));
        EXPECT_EQ(validations, once);
        QTest::keyClicks(FocusTarget(), "y");
        EXPECT_EQ(read->Text(), c.text);
        item.Properties().OnValidate = nullptr;
        delete read;
    }
}

// The editor's own validation handler runs first, then its repository item's; both are handed
// the editor's general error text when the caller gave none, and either may refuse.
TEST_F(EditTest, ARepositoryItemsValidateHandlerRunsAfterTheEditorsOwn)
{
    class SampleItem : public TcxEditRepositoryItem {
    public:
        TcxCustomEditPropertiesClass PropertiesClass() const override { return SampleTextProperties::StaticClass(); }
    };
    SampleItem item;
    edit->SetRepositoryItem(&item);
    std::vector<QString> heard;
    edit->Properties().OnValidate = [&heard](TObject*, Variant&, QString& errorText, bool&) {
        heard.push_back("own: " + errorText);
    };
    item.Properties().OnValidate = [&heard](TObject*, Variant&, QString& errorText, bool& error) {
        heard.push_back("item: " + errorText);
        error = true;
    };
    edit->SetEditValue(Variant(QStringLiteral("shown")));
    Variant value(QStringLiteral("read"));
    QString errorText;
    bool error = false;
    edit->EffectiveProperties().ValidateDisplayValue(value, errorText, edit, error);
    const QString general = QString::fromUtf8(cxSEditValidateErrorText.Text);
    EXPECT_EQ(heard, (std::vector<QString>{"own: " + general, "item: " + general}));
    EXPECT_TRUE(error);
    EXPECT_EQ(value.ToString(), "shown");
    // Without a handler of its own, the editor still hears its item's.
    edit->Properties().OnValidate = nullptr;
    heard.clear();
    error = false;
    errorText.clear();
    edit->EffectiveProperties().ValidateDisplayValue(value, errorText, edit, error);
    EXPECT_EQ(heard, (std::vector<QString>{"item: " + general}));
    EXPECT_TRUE(error);
    // An item without a handler leaves the editor's own to decide.
    item.Properties().OnValidate = nullptr;
    edit->Properties().OnValidate = [&heard](TObject*, Variant&, QString&, bool& error) {
        heard.push_back("own");
        error = true;
    };
    heard.clear();
    error = false;
    edit->EffectiveProperties().ValidateDisplayValue(value, errorText, edit, error);
    EXPECT_EQ(heard, (std::vector<QString>{"own"}));
    EXPECT_TRUE(error);
}

// A repository item's change handlers are heard though the editor has none of its own.
TEST_F(EditTest, ARepositoryItemsValueChangeHandlerAloneIsHeard)
{
    class SampleItem : public TcxEditRepositoryItem {
    public:
        TcxCustomEditPropertiesClass PropertiesClass() const override { return SampleTextProperties::StaticClass(); }
    };
    SampleItem item;
    edit->Properties().OnEditValueChanged = nullptr;
    edit->Properties().OnChange = nullptr;
    edit->SetRepositoryItem(&item);
    int heard = 0, changes = 0;
    item.Properties().OnEditValueChanged = [&heard](TObject*) { ++heard; };
    item.Properties().OnChange = [&changes](TObject*) { ++changes; };
    edit->SetEditValue(Variant(QStringLiteral("Diesel")));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(changes, 1);
    FocusEdit();
    QTest::keyClicks(FocusTarget(), "x");
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(changes, 2);
    edit->SetRepositoryItem(nullptr);
}

// ---- making ---------------------------------------------------------------------------------

TEST_F(EditTest, TheClassHooksChooseTheFamilysClasses)
{
    EXPECT_EQ(edit->Properties().ClassType(), SampleTextProperties::StaticClass());
    EXPECT_EQ(edit->EditStyle().ClassType(), TcxEditStyle::StaticClass());
    EXPECT_EQ(edit->ViewInfo().ClassType(), TcxCustomEditViewInfo::StaticClass());
    EXPECT_EQ(edit->Properties().ClassType()->EditClass(), SampleTextEdit::StaticClass());
    EXPECT_TRUE(edit->AutoSize());
    EXPECT_TRUE(edit->TabStop());
}

// ---- in place -------------------------------------------------------------------------------

class InplaceTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        host = new TCustomControl(form.get());
        host->SetBounds(0, 40, 200, 40);
        cell = CreateHeld<SampleTextEdit>(host, true);
        cell->SetBounds(10, 5, 100, 19);
        cell->SetVisible(false);
        // The host activates its editor by a typed character or a click, as a grid does.
        host->SetTabStop(true);
        host->OnKeyPress = [this](TObject*, QChar& key) {
            cell->ActivateByKeyPress(key, data);
            key = QChar();
        };
        host->OnMouseDown = [this](TObject*, TMouseButton, TShiftState shift, int x, int y) {
            cell->ActivateByMouse(shift, x, y, data);
        };
    }
    void TypeIntoHost(Qt::Key key)
    {
        ShowActive();
        host->SetFocus();
        QTest::keyClick(host, key);
    }
    TCustomControl* host = nullptr;
    SampleTextEdit* cell = nullptr;
    TcxCustomEditData* data = nullptr;
};

// A host that activates its cell for a press the user has already let go of leaves the mouse
// free: the cell keeps no capture with no button down.
TEST_F(InplaceTest, ActivationForAReleasedPressLeavesTheMouseFree)
{
    ShowActive();
    cell->ActivateByMouse(ssLeft, 20, 10, data);
    ASSERT_TRUE(cell->isVisible());
    EXPECT_FALSE(cell->MouseCapture());
}

// A host's change handlers see its cell as edited while they run, also for a value the program
// gave; afterwards the cell is as unmodified as it was.
TEST_F(InplaceTest, ChangeHandlersSeeTheCellEditedOnlyWhileTheyRun)
{
    std::vector<std::string> seen;
    cell->Properties().OnChange = [&](TObject*) { seen.push_back(cell->ModifiedAfterEnter() ? "change edited" : "change"); };
    cell->Properties().OnEditValueChanged = [&](TObject*) {
        seen.push_back(cell->ModifiedAfterEnter() ? "value edited" : "value");
    };
    cell->SetEditValue(Variant(QStringLiteral("5")));
    EXPECT_EQ(seen, (std::vector<std::string>{"change edited", "value edited"}));
    EXPECT_FALSE(cell->ModifiedAfterEnter());
}

// A host's cell that shows a volume to two places unless it has the focus, and reads a value off
// what it shows, as the number editors do.
class RoundedVolumeCell : public SampleTextEdit {
    PLATFORM_CLASS(RoundedVolumeCell, SampleTextEdit)
protected:
    using SampleTextEdit::SampleTextEdit;
    void SyncDisplayFromEditValue() override
    {
        const QString value = EditValue().IsNull() ? QString() : EditValue().ToString();
        ShowDisplayValue(Variant(EditFocused() || value.isEmpty() ? value : QString::number(value.toDouble(), 'f', 2)));
    }
    Variant PendingEditValue() const override
    {
        return Text().isEmpty() ? Variant::Null() : Variant(Text());
    }
};

// The change handlers of a cell without the focus read the value it holds, not one read off its
// rounded text, though the cell counts as edited while they run.
TEST_F(InplaceTest, ChangeHandlersOfACellWithoutTheFocusReadTheValueItHolds)
{
    auto* volume = CreateHeld<RoundedVolumeCell>(host, true);
    volume->SetBounds(10, 5, 100, 19);
    std::vector<std::string> seen;
    volume->Properties().OnChange = [&](TObject*) {
        seen.push_back("change " + volume->EffectiveEditValue().ToString().toStdString());
    };
    volume->Properties().OnEditValueChanged = [&](TObject*) {
        seen.push_back("value " + volume->EffectiveEditValue().ToString().toStdString());
    };
    volume->SetEditValue(Variant(QStringLiteral("12.345")));
    ASSERT_FALSE(volume->EditFocused());
    ASSERT_EQ(volume->Text(), "12.35");
    EXPECT_EQ(seen, (std::vector<std::string>{"change 12.345", "value 12.345"}));
    EXPECT_EQ(volume->EffectiveEditValue().ToString(), "12.345");
}

// A cell keeps the size its host gives it, and selects its text on activation only when it can
// take the focus.
TEST_F(InplaceTest, ACellKeepsTheHostsSizeAndIsSelectedOnlyWhenFocused)
{
    cell->SetAutoSize(true);
    EXPECT_FALSE(cell->AutoSize());
    ShowActive();
    cell->SetEditValue(Variant(QStringLiteral("5")));
    cell->SetEnabled(false);
    cell->ActivateInplace(data);
    EXPECT_TRUE(cell->isVisible());
    EXPECT_FALSE(cell->hasFocus());
    EXPECT_FALSE(cell->AllSelected());
    cell->SetEnabled(true);
    cell->ActivateInplace(data);
    EXPECT_TRUE(cell->hasFocus());
    EXPECT_TRUE(cell->AllSelected());
}

// A host may keep a cell's edit data after the editor has gone: clearing it then is safe.
TEST_F(InplaceTest, EditDataOutlivingItsEditorIsClearedSafely)
{
    auto* gone = CreateHeld<SampleTextEdit>(host, true);
    TcxCustomEditData kept(gone);
    EXPECT_EQ(kept.Edit(), gone);
    delete gone;
    EXPECT_EQ(kept.Edit(), nullptr);
    kept.SetCleared(false);
    kept.Clear();
    EXPECT_TRUE(kept.Cleared());
}

TEST_F(InplaceTest, ActivationByAKeyShowsTheEditorFocusedWithThatKeyTyped)
{
    cell->SetEditValue(Variant(QStringLiteral("1")));
    TypeIntoHost(Qt::Key_7);
    EXPECT_TRUE(cell->isVisible());
    EXPECT_TRUE(cell->hasFocus());
    EXPECT_EQ(cell->Text(), "7");  // AutoSelect: the key replaces what was there
    EXPECT_FALSE(cell->AutoSize());
}

// A host that moves its open editor on to another cell (the other cell's edit data) activates it
// afresh: the key starts the new cell's text instead of going on with the last one's.
TEST_F(InplaceTest, AKeyForAnotherCellActivatesTheEditorAfresh)
{
    TcxCustomEditData firstCell(cell), secondCell(cell);
    data = &firstCell;
    cell->SetEditValue(Variant(QStringLiteral("1")));
    TypeIntoHost(Qt::Key_7);
    ASSERT_EQ(cell->Text(), "7");
    TcxCustomEditData* next = &secondCell;
    cell->SetEditValue(Variant(QStringLiteral("2")));
    cell->ActivateByKeyPress(QChar(u'5'), next);
    EXPECT_EQ(cell->Text(), "5");
    cell->ActivateByKeyPress(QChar(u'6'), next);
    EXPECT_EQ(cell->Text(), "56");
    cell->SetVisible(false);
    data = nullptr;
}

// A key whose text is several characters (a character outside the basic plane, a dead key's
// accent with its letter) activates the editor once and types all of them.
TEST_F(InplaceTest, ActivationByAKeyTypesItsWholeText)
{
    const char* texts[] = {"\xF0\x9F\x98\x80", "\u00B4a", "x\xF0\x9D\x84\x9Ey"};
    for (const char* utf8 : texts) {
        const QString text = QString::fromUtf8(utf8);
        cell->SetVisible(false);
        cell->SetEditValue(Variant(QStringLiteral("1")));
        ShowActive();
        host->SetFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return host->hasFocus(); }));
        QTest::sendKeyEvent(QTest::Press, host, Qt::Key_unknown, text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, host, Qt::Key_unknown, text, Qt::NoModifier);
        EXPECT_TRUE(cell->hasFocus()) << utf8;
        EXPECT_EQ(cell->Text(), text) << utf8;
        EXPECT_TRUE(cell->ModifiedAfterEnter()) << utf8;
    }
}

TEST_F(InplaceTest, ActivationByTheMouseThenASecondClickIsADoubleClick)
{
    ShowActive();
    int doubleClicks = 0;
    cell->OnDblClick = [&](TObject*) { ++doubleClicks; };
    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_TRUE(cell->isVisible());
    EXPECT_TRUE(cell->hasFocus());
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(20, 7));
    EXPECT_EQ(doubleClicks, 1);
    // Once the double-click time has passed, a click is only a click.
    cell->SetVisible(false);
    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(30, 12));
    ASSERT_TRUE(cell->isVisible());
    TimerWindow()->AdvanceClock(unsigned(DoubleClickInterval()) + 10);
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(20, 7));
    EXPECT_EQ(doubleClicks, 1);
}

// A second click soon after the activation that lands on a button of the cell presses the button
// once and is no double click of the cell, wherever the system's cursor is reported.
TEST_F(InplaceTest, ASecondClickOnAButtonAfterActivationIsNoDoubleClick)
{
    cell->Properties().Buttons().AddButton()->SetKind(bkEllipsis);
    ShowActive();
    int doubleClicks = 0, presses = 0;
    cell->OnDblClick = [&](TObject*) { ++doubleClicks; };
    cell->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(30, 12));
    ASSERT_TRUE(cell->isVisible());
    cell->RefreshViewInfoAtCursor();
    const QPoint onButton = [&] {
        const TPoint c = ButtonCentre(cell->EditViewInfo(), 0);
        return QPoint(c.X, c.Y);
    }();
    for (const bool pointerOnButton : {false, true}) {
        SCOPED_TRACE(pointerOnButton);
        cell->SetVisible(false);
        QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(30, 12));
        ASSERT_TRUE(cell->isVisible());
        // The system's cursor may lag behind the press it reports.
        PointAt(cell, pointerOnButton ? onButton : QPoint(20, 7));
        presses = doubleClicks = 0;
        QTest::mouseClick(cell, Qt::LeftButton, {}, onButton);
        EXPECT_EQ(doubleClicks, 0);
        EXPECT_EQ(presses, 1);
    }
}

// The host's click, given in the host's coordinates, lands where it was made in a cell placed well
// away from the host's corner: on the cell's button it presses the button.
TEST_F(InplaceTest, AClickThatActivatesACellLandsWhereItWasMadeOnTheHost)
{
    host->SetBounds(0, 40, 290, 60);
    cell->SetBounds(150, 30, 100, 19);
    cell->Properties().Buttons().AddButton()->SetKind(bkEllipsis);
    ShowActive();
    int clicks = 0;
    cell->Properties().OnButtonClick = [&](TObject*, int) { ++clicks; };
    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(170, 40));
    ASSERT_TRUE(cell->isVisible());
    ASSERT_EQ(clicks, 0);
    cell->RefreshViewInfoAtCursor();
    const TPoint onButton = ButtonCentre(cell->EditViewInfo(), 0);
    cell->SetVisible(false);
    const QPoint atHost(cell->Left() + onButton.X, cell->Top() + onButton.Y);
    QTest::mousePress(host, Qt::LeftButton, {}, atHost);
    ASSERT_TRUE(cell->isVisible());
    // The press the cell took goes on to it, as the window system sends the release there.
    QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(onButton.X, onButton.Y));
    EXPECT_EQ(clicks, 1);
}

TEST_F(InplaceTest, AFailingPostOfTheHostKeepsTheValueModifiedAndReachesTheHost)
{
    cell->OnPostEditValue = [](TObject*) { throw EcxEditError("The record is locked"); };
    TypeIntoHost(Qt::Key_5);
    ASSERT_TRUE(cell->Modified());
    EXPECT_THROW(cell->PostEditValue(), EcxEditError);
    EXPECT_TRUE(cell->Modified());
    EXPECT_FALSE(cell->IsPosting());
}

TEST_F(InplaceTest, EnterInACellWhoseHostRefusesThePostReportsItAndKeepsTheTypedValue)
{
    cell->OnPostEditValue = [](TObject*) { throw EcxEditError("The record is locked"); };
    TypeIntoHost(Qt::Key_5);
    QTest::keyClicks(cell, "0");
    QTest::keyClick(cell, Qt::Key_Return);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("The record is locked"), std::string::npos);
    EXPECT_EQ(cell->Text(), "50");
    EXPECT_TRUE(cell->Modified());
    EXPECT_TRUE(cell->hasFocus());
    // The host accepts it now: the next Enter posts and the value is no longer modified.
    int posts = 0;
    cell->OnPostEditValue = [&](TObject*) { ++posts; };
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(cell->Modified());
    EXPECT_EQ(cell->EditValue().ToString(), "50");
}

// Enter posts what was typed, and only that: a cell left untouched gives its host nothing to post.
TEST_F(InplaceTest, EnterPostsOnlyACellThatWasTypedInto)
{
    int posts = 0;
    cell->OnPostEditValue = [&](TObject*) { ++posts; };
    ShowActive();
    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(30, 12));
    ASSERT_TRUE(cell->isVisible());
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_EQ(posts, 0);
    QTest::keyClicks(cell, "5");
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(cell->EditValue().ToString(), "5");
    // Leaving a typed cell posts nothing itself: the host collects the value as it ends the editing.
    QTest::keyClicks(cell, "6");
    other->LineEdit()->setFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return other->LineEdit()->hasFocus(); }));
    EXPECT_EQ(posts, 1);
}

// A host asks its editor which keys it wants: a cell that shows its text itself asks for Tab, so
// the cell hears it; a text cell leaves Tab to its inner line, which does not want it either. In
// both, Tab goes on past the host (round to the form's first control) and Shift+Tab back to it.
TEST_F(InplaceTest, OnlyACellWithoutAnInnerEditAsksItsHostForTab)
{
    std::vector<std::unique_ptr<TcxCustomEditData>> heldData;  // the host's: they outlive its cells
    auto textCell = Create<TcxTextEdit>(host, true);
    textCell->SetBounds(10, 5, 100, 19);
    textCell->SetVisible(false);
    struct Case {
        const char* name;
        TcxCustomEdit* cell;
        unsigned dialogCode;
        bool hearsTab;
    };
    const Case cases[] = {
        {"a cell showing its text itself", cell, DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB, true},
        {"a text cell with an inner line", textCell.get(), DLGC_WANTALLKEYS | DLGC_WANTARROWS, false},
    };
    ShowActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unsigned(c.cell->Perform(WM_GETDLGCODE, VK_TAB)), c.dialogCode);
        int tabs = 0;
        c.cell->OnKeyDown = [&tabs](TObject*, std::uint16_t& key, TShiftState) {
            if (key == VK_TAB) ++tabs;
        };
        for (const bool back : {false, true}) {
            SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
            TcxCustomEditData* cellData = nullptr;
            c.cell->ActivateInplace(cellData);
            if (cellData) heldData.emplace_back(cellData);
            QApplication::processEvents();
            QWidget* focused = FocusTarget();
            ASSERT_TRUE(focused == c.cell || c.cell->isAncestorOf(focused));
            tabs = 0;
            if (back)
                QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(focused, Qt::Key_Tab);
            EXPECT_EQ(tabs, c.hearsTab ? 1 : 0);
            EXPECT_EQ(FocusTarget(), back ? static_cast<QWidget*>(host) : static_cast<QWidget*>(edit));
            c.cell->SetVisible(false);
        }
    }
    textCell.reset();
}

// ---- in a modal popup -----------------------------------------------------------------------

// A modal popup holding an editor and an OK button that takes no focus, so that only closing
// the popup asks the editor to give its input up.
class ModalPopupTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        popup = std::make_unique<TcxCustomPopupWindow>(other);
        popup->SetBounds(0, 0, 200, 70);
        field = CreateHeld<SampleTextEdit>(popup.get());
        field->SetBounds(4, 4, 150, 21);
        ok = new QPushButton(QStringLiteral("OK"), popup.get());
        ok->setGeometry(4, 36, 60, 24);
        ok->setFocusPolicy(Qt::NoFocus);
        QObject::connect(ok, &QPushButton::clicked, [this] { popup->SetModalResult(1); });
    }
    void TearDown() override
    {
        popup.reset();
        EditTest::TearDown();
    }
    void OpenAndType(const char* text)
    {
        ShowActive();
        popup->OpenPopupWithFocus(field);
        ASSERT_TRUE(popup->IsOpen());
        ASSERT_TRUE(QTest::qWaitForWindowActive(popup.get()));
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClicks(field, text);
    }
    std::unique_ptr<TcxCustomPopupWindow> popup;
    SampleTextEdit* field = nullptr;
    QPushButton* ok = nullptr;
};

TEST_F(ModalPopupTest, OkWithInvalidInputReportsTheErrorAndTheFormStaysOpen)
{
    field->Properties().OnValidate = [](TObject*, Variant& value, QString& errorText, bool& error) {
        error = value.ToString().contains('x');
        if (error) errorText = QStringLiteral("No x here");
    };
    OpenAndType("Tax");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->ModalResult(), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("No x here"), std::string::npos);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return field->hasFocus() && !field->FocusNoticesHeld(); }));
    EXPECT_TRUE(field->EditValue().IsNull());
    // Retyped over the selected input, OK closes with the value taken.
    EXPECT_TRUE(field->AllSelected());
    QTest::keyClicks(field, "Tag");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(popup->ModalResult(), 1);
    EXPECT_EQ(field->EditValue().ToString(), "Tag");
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ModalPopupTest, CancelClosesWithoutAskingTheEditor)
{
    int validations = 0;
    field->Properties().OnValidate = [&](TObject*, Variant&, QString& errorText, bool& error) {
        ++validations;
        error = true;
        errorText = QStringLiteral("Never valid");
    };
    OpenAndType("abc");
    popup->SetModalResult(2);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(validations, 0);
    EXPECT_TRUE(reports.empty());
}

// ---- change events --------------------------------------------------------------------------

TEST_F(EditTest, ChangesWhileEventsAreLockedFireOnceAtTheUnlock)
{
    edit->LockChangeEvents(true);
    edit->SetEditValue(Variant(QStringLiteral("a")));
    edit->SetEditValue(Variant(QStringLiteral("b")));
    EXPECT_EQ(changes, 0);
    edit->LockChangeEvents(false, false);
    EXPECT_EQ(changes, 0);
    // What an unlock dropped stays dropped: a lock without a change fires nothing.
    edit->LockChangeEvents(true);
    edit->LockChangeEvents(false);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(valueChanges, 0);
    edit->LockChangeEvents(true);
    edit->SetEditValue(Variant(QStringLiteral("c")));
    edit->LockChangeEvents(false);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(valueChanges, 1);
    // A lock inside a lock keeps what the outer one holds, for the outer unlock.
    edit->LockChangeEvents(true);
    edit->SetEditValue(Variant(QStringLiteral("d")));
    edit->LockChangeEvents(true);
    edit->LockChangeEvents(false);
    EXPECT_EQ(changes, 1);
    edit->LockChangeEvents(false);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(valueChanges, 2);
    // An unlock with nothing locked unlocks nothing: the next lock still holds the changes.
    edit->LockChangeEvents(false);
    edit->LockChangeEvents(true);
    edit->SetEditValue(Variant(QStringLiteral("e")));
    EXPECT_EQ(changes, 2);
    edit->LockChangeEvents(false);
    EXPECT_EQ(changes, 3);
}

TEST_F(EditTest, AWriteWhileTheValueIsLockedChangesNothing)
{
    edit->ChangeEditValueLock(true);
    edit->SetEditValue(Variant(42));
    edit->ChangeEditValueLock(false);
    EXPECT_TRUE(edit->EditValue().IsNull());
    EXPECT_EQ(changes, 0);
    // A release with nothing locked releases nothing: the next lock still holds the value.
    edit->ChangeEditValueLock(false);
    edit->ChangeEditValueLock(true);
    edit->SetEditValue(Variant(43));
    EXPECT_TRUE(edit->EditValue().IsNull());
    edit->ChangeEditValueLock(false);
}

}  // namespace
