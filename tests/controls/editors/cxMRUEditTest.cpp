#include "TestSupport.h"
#include "TextEditorsTestSupport.h"

#include "controls/edit/cxEdit_Repository.h"
#include "controls/editors/cxMRUEdit.h"

#include <QClipboard>
#include <QScopeGuard>

#include <vector>

using namespace cx;
using namespace platform;

namespace {

QStringList Items(const char* joined) { return QString::fromLatin1(joined).split(QLatin1Char(','), Qt::SkipEmptyParts); }

// The list after a text is accepted, and which items were announced as dropped (with the list as
// it stood when announced).
TEST(MRUEditProperties, AcceptedTextsGoToTheTop)
{
    struct Case {
        const char* name;
        const char* items;
        int maxCount;
        const char* text;
        const char* expected;
        std::vector<int> dropped;
    };
    const std::vector<Case> cases = {
        {"new text, list full", "c,b,a", 3, "d", "d,c,b", {3}},
        {"known text moves up, its case kept", "c,b,a", 3, "B", "b,c,a", {}},
        {"already first", "c,b,a", 3, "c", "c,b,a", {}},
        {"empty text", "c,b,a", 3, "", "c,b,a", {}},
        {"no limit", "c,b,a", 0, "d", "d,c,b,a", {}},
    };
    for (const Case& c : cases) {
        TcxMRUEditProperties properties(nullptr);
        properties.SetLookupItems(Items(c.items));
        properties.SetMaxItemCount(c.maxCount);
        std::vector<int> dropped;
        bool announcedWhileListed = true;
        properties.OnDeleteLookupItem = [&](TcxCustomMRUEditProperties* p, int index) {
            dropped.push_back(index);
            announcedWhileListed = announcedWhileListed && index < p->LookupItems().size();
        };
        properties.AddLookupItem(QString::fromLatin1(c.text));
        EXPECT_EQ(properties.LookupItems(), Items(c.expected)) << c.name;
        EXPECT_EQ(dropped, c.dropped) << c.name;
        EXPECT_TRUE(announcedWhileListed) << c.name;
    }
}

// Added with notice, a new text is announced through OnNewLookupDisplayText (the properties the
// sender) before it is listed; a known text or one added without notice is not.
TEST(MRUEditProperties, ANewTextAddedWithNoticeIsAnnouncedFirst)
{
    TcxMRUEditProperties properties(nullptr);
    properties.SetLookupItems(Items("c,b,a"));
    QStringList announced;
    properties.OnNewLookupDisplayText = [&](TObject* sender, const QString& text) {
        EXPECT_EQ(sender, &properties);
        EXPECT_FALSE(properties.LookupItems().contains(text)) << text.toStdString();
        announced << text;
    };
    properties.AddLookupItem(QStringLiteral("d"), true);
    properties.AddLookupItem(QStringLiteral("B"), true);
    properties.AddLookupItem(QStringLiteral("e"));
    EXPECT_EQ(announced, QStringList{QStringLiteral("d")});
    EXPECT_EQ(properties.LookupItems(), Items("e,b,d,c,a"));
    // Without a handler the text is listed all the same.
    TcxMRUEditProperties unwatched(nullptr);
    unwatched.AddLookupItem(QStringLiteral("d"), true);
    EXPECT_EQ(unwatched.LookupItems(), Items("d"));
}

// Settings of another kind of editor give an MRU editor what they have in common and keep its own.
TEST(MRUEditProperties, AssignedFromAnotherKindOfEditorKeepsItsOwnSettings)
{
    TcxMRUEditProperties properties(nullptr);
    properties.SetMaxItemCount(3);
    properties.SetShowEllipsis(false);
    auto text = TcxTextEditProperties::StaticClass()->CreateProperties(nullptr);
    text->SetImmediatePost(true);
    properties.Assign(text.get());
    EXPECT_TRUE(properties.ImmediatePost());
    EXPECT_EQ(properties.MaxItemCount(), 3);
    EXPECT_FALSE(properties.ShowEllipsis());
}

TEST(MRUEditProperties, MaxItemCountTrimsTheOldestFirst)
{
    TcxMRUEditProperties properties(nullptr);
    properties.SetLookupItems(Items("e,d,c,b,a"));
    std::vector<int> dropped;
    properties.OnDeleteLookupItem = [&](TcxCustomMRUEditProperties*, int index) { dropped.push_back(index); };
    properties.SetMaxItemCount(-5);
    EXPECT_EQ(properties.MaxItemCount(), 0);
    EXPECT_EQ(properties.LookupItems().size(), 5);
    properties.SetMaxItemCount(1);
    EXPECT_EQ(dropped, (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(properties.LookupItems(), Items("e"));
    {
        // A handler that drops the announced item itself loses no other.
        TcxMRUEditProperties self(nullptr);
        self.SetLookupItems(Items("c,b,a"));
        self.OnDeleteLookupItem = [](TcxCustomMRUEditProperties* p, int index) {
            QStringList items = p->LookupItems();
            items.removeAt(index);
            p->SetLookupItems(items);
        };
        self.SetMaxItemCount(2);
        EXPECT_EQ(self.LookupItems(), Items("c,b"));
    }

    // The list travels to another MRU edit's properties; the ellipsis is button 1.
    TcxMRUEditProperties other(nullptr);
    properties.CopyExtraStateTo(other);
    EXPECT_EQ(other.LookupItems(), Items("e"));
    // A copy made by Assign (a repository item's, a host's) trims through the same handler.
    TcxMRUEditProperties copy(nullptr);
    copy.Assign(&properties);
    copy.SetLookupItems(Items("y,z"));
    dropped.clear();
    copy.AddLookupItem(QStringLiteral("x"));
    EXPECT_EQ(dropped, (std::vector<int>{2, 1}));
    EXPECT_EQ(copy.LookupItems(), Items("x"));
    ASSERT_EQ(properties.Buttons().Count(), 2);
    EXPECT_EQ(properties.Buttons().ButtonAt(1)->Kind(), bkEllipsis);
    properties.SetShowEllipsis(false);
    EXPECT_FALSE(properties.Buttons().ButtonAt(1)->Visible());
}

// The glyph goes with the ellipsis button: on it while it shows, on the drop-down button otherwise.
TEST(MRUEditProperties, ButtonGlyphFollowsTheEllipsis)
{
    TcxMRUEditProperties properties(nullptr);
    TBitmap glyph(6, 4);
    glyph.Canvas().Brush().SetColor(clRed);
    glyph.Canvas().FillRect({0, 0, 6, 4});
    auto kinds = [&properties] {
        return std::vector<TcxEditButtonKind>{properties.Buttons().ButtonAt(0)->Kind(),
                                              properties.Buttons().ButtonAt(1)->Kind()};
    };
    auto glyphOn = [&properties](int index) {
        const TBitmap* g = properties.Buttons().ButtonAt(index)->GlyphIfAny();
        return g && !g->Empty() && g->Width() == 6;
    };
    EXPECT_EQ(properties.GlyphButtonIndex(), 1);
    properties.SetButtonGlyph(&glyph);
    EXPECT_EQ(kinds(), (std::vector<TcxEditButtonKind>{bkDown, bkGlyph}));
    EXPECT_TRUE(glyphOn(1));

    properties.SetShowEllipsis(false);
    EXPECT_EQ(properties.GlyphButtonIndex(), 0);
    EXPECT_EQ(kinds(), (std::vector<TcxEditButtonKind>{bkGlyph, bkEllipsis}));
    EXPECT_TRUE(glyphOn(0));
    EXPECT_FALSE(glyphOn(1));

    int changes = 0;
    properties.SetOwnerChangedHandler([&](TObject*) { ++changes; });
    properties.SetShowEllipsis(true);
    EXPECT_EQ(kinds(), (std::vector<TcxEditButtonKind>{bkDown, bkGlyph}));
    EXPECT_TRUE(glyphOn(1));
    EXPECT_FALSE(glyphOn(0));
    EXPECT_EQ(changes, 1) << "the ellipsis shown again is one change";
    properties.SetShowEllipsis(true);
    EXPECT_EQ(changes, 1) << "the same setting again is none";
    properties.SetOwnerChangedHandler(nullptr);

    properties.SetButtonGlyph(nullptr);
    EXPECT_EQ(kinds(), (std::vector<TcxEditButtonKind>{bkDown, bkEllipsis}));
    // An empty picture (a stored glyph cleared) is no glyph: the button still shows the ellipsis.
    const TBitmap empty;
    properties.SetButtonGlyph(&empty);
    EXPECT_EQ(kinds(), (std::vector<TcxEditButtonKind>{bkDown, bkEllipsis}));

    // A copy keeps which button carries the glyph.
    properties.SetShowEllipsis(false);
    properties.SetButtonGlyph(&glyph);
    TcxMRUEditProperties copy(nullptr);
    copy.Assign(&properties);
    EXPECT_EQ(copy.GlyphButtonIndex(), 0);
    EXPECT_EQ(copy.Buttons().ButtonAt(0)->Kind(), bkGlyph);
}

// A glyph put on the arrow by hand does not make it a glyph button while the ellipsis carries the
// editor's glyph.
TEST(MRUEditProperties, OnlyTheGlyphButtonShowsItsGlyph)
{
    TcxMRUEditProperties properties(nullptr);
    TBitmap glyph(6, 4);
    glyph.Canvas().Brush().SetColor(clRed);
    glyph.Canvas().FillRect({0, 0, 6, 4});
    properties.Buttons().ButtonAt(0)->SetGlyph(&glyph);
    properties.SetButtonGlyph(&glyph);
    EXPECT_EQ(properties.Buttons().ButtonAt(0)->Kind(), bkDown);
    EXPECT_EQ(properties.Buttons().ButtonAt(1)->Kind(), bkGlyph);
}

class MRUEditTest : public texteditorstest::EditorOnFormTest<TcxMRUEdit> {
protected:
    void TypeText(const QString& text)
    {
        Focus(Inner());
        QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Inner(), text);
    }
};

TEST_F(MRUEditTest, EnterAndLeavingRecordTheText)
{
    edit->Properties().SetImmediateDropDown(false);  // typing leaves the list closed
    edit->Properties().SetLookupItems(Items("Pump 1,Pump 2"));
    edit->Properties().SetMaxItemCount(3);
    TypeText(QStringLiteral("Pump 7"));
    EXPECT_EQ(edit->Properties().LookupItems(), Items("Pump 1,Pump 2"));  // typing alone records nothing
    QTest::keyClick(Inner(), Qt::Key_Return);
    EXPECT_EQ(edit->Properties().LookupItems(), Items("Pump 7,Pump 1,Pump 2"));

    TypeText(QStringLiteral("pump 2"));
    Focus(next);
    EXPECT_EQ(edit->Properties().LookupItems(), Items("Pump 2,Pump 7,Pump 1"));

    TypeText(QStringLiteral("Pump 9"));
    Focus(next);
    EXPECT_EQ(edit->Properties().LookupItems(), Items("Pump 9,Pump 2,Pump 7"));

    // A row chosen in the list goes to the top at once.
    Focus(Inner());
    edit->ChangeDroppedDown(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->IsPopupOpen(); }));
    edit->ChooseListRow(2);
    EXPECT_FALSE(edit->IsPopupOpen());
    EXPECT_EQ(edit->Text(), QStringLiteral("Pump 7"));
    EXPECT_EQ(edit->Properties().LookupItems(), Items("Pump 7,Pump 9,Pump 2"));
}

// A text the editor lists itself as it takes it is no unknown text: leaving with Tab or pressing
// Enter lists a new text, typed or pasted, without announcing it through OnNewLookupDisplayText.
TEST_F(MRUEditTest, ATextTakenIsListedWithoutBeingAnnouncedAsNew)
{
    edit->Properties().SetImmediateDropDown(false);
    QStringList announced;
    edit->Properties().OnNewLookupDisplayText = [&announced](TObject*, const QString& text) { announced << text; };
    const auto unhook = qScopeGuard([this] { edit->Properties().OnNewLookupDisplayText = nullptr; });
    struct Case {
        const char* name;
        const char* text;
        bool pasted;
        Qt::Key key;
    };
    // A text of its own per road: one the editor already holds would be no change to take.
    const std::vector<Case> cases = {
        {"typed, Tab", "Pump 7", false, Qt::Key_Tab},
        {"pasted, Tab", "Pump 8", true, Qt::Key_Tab},
        {"typed, Enter", "Pump 9", false, Qt::Key_Return},
    };
    for (const Case& c : cases) {
        edit->Properties().SetLookupItems(Items("Pump 1,Pump 2"));
        announced.clear();
        if (c.pasted) {
            QApplication::clipboard()->setText(QString::fromLatin1(c.text));
            Focus(Inner());
            QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
        } else {
            TypeText(QString::fromLatin1(c.text));
        }
        ASSERT_EQ(edit->Text(), QString::fromLatin1(c.text)) << c.name;
        QTest::keyClick(Inner(), c.key);
        if (c.key == Qt::Key_Tab) {
            EXPECT_TRUE(next->hasFocus()) << c.name;
        }
        EXPECT_EQ(edit->Properties().LookupItems(), QStringList({c.text, "Pump 1", "Pump 2"})) << c.name;
        EXPECT_EQ(announced, QStringList()) << c.name;
    }
}

// The text listed is the one the editor takes, as its validation leaves it, and like any text
// taken it is not announced as new; a text the validation refuses is not taken, nor listed.
TEST_F(MRUEditTest, TheTextListedIsTheOneTheValidationLeaves)
{
    edit->Properties().SetImmediateDropDown(false);
    QStringList announced;
    edit->Properties().OnNewLookupDisplayText = [&announced](TObject*, const QString& text) { announced << text; };
    // Pump numbers are kept with two digits; a pump without a number is refused.
    edit->Properties().OnValidate = [](TObject*, Variant& value, QString&, bool& error) {
        const QString text = value.ToString();
        error = text == QStringLiteral("Pump x");
        if (!error && text.size() == 6) value = Variant(text.left(5) + QLatin1Char('0') + text.mid(5));
    };
    const auto unhook = qScopeGuard([this] {
        edit->Properties().OnNewLookupDisplayText = nullptr;
        edit->Properties().OnValidate = nullptr;
    });
    struct Case {
        const char* name;
        const char* typed;
        Qt::Key key;
        const char* listed;
    };
    const std::vector<Case> cases = {
        {"completed, Tab", "Pump 7", Qt::Key_Tab, "Pump 07,Pump 01,Pump 02"},
        {"completed, Enter", "Pump 8", Qt::Key_Return, "Pump 08,Pump 01,Pump 02"},
        {"refused, Enter", "Pump x", Qt::Key_Return, "Pump 01,Pump 02"},
        {"refused, Tab", "Pump x", Qt::Key_Tab, "Pump 01,Pump 02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->Properties().SetLookupItems(Items("Pump 01,Pump 02"));
        announced.clear();
        TypeText(QString::fromLatin1(c.typed));
        QTest::keyClick(Inner(), c.key);
        EXPECT_EQ(edit->Properties().LookupItems().join(QLatin1Char(',')).toStdString(), c.listed);
        EXPECT_EQ(announced.join(QLatin1Char(',')).toStdString(), "");
        // A refused text stays for retyping, the focus with it.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !edit->FocusNoticesHeld(); }));
    }
    EXPECT_EQ(edit->Text(), QStringLiteral("Pump x"));
    EXPECT_TRUE(Inner()->hasFocus());
}

// Only an accepting close of the list records the text: Escape, F4 and Alt+Enter do not.
TEST_F(MRUEditTest, OnlyAcceptingRecordsTheText)
{
    edit->Properties().SetImmediateDropDown(false);
    edit->Properties().SetLookupItems(Items("Pump 1,Pump 2"));
    // A text the program put there is recorded by Enter, not by Alt+Enter.
    edit->SetEditValue(Variant(QStringLiteral("Pump 7")));
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(edit->Properties().LookupItems(), Items("Pump 1,Pump 2")) << "Alt+Enter";
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        TcxPopupCloseReason reason;
    };
    const std::vector<Case> cases = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, pcrCancel},
        {"F4", Qt::Key_F4, Qt::NoModifier, pcrToggle},
        {"Alt+Up", Qt::Key_Up, Qt::AltModifier, pcrToggle},
    };
    int closedBy = -1;
    edit->Properties().OnPopupClosed = [&](TObject*, int reason) { closedBy = reason; };
    for (const Case& c : cases) {
        TypeText(QStringLiteral("Pump 7"));
        edit->ChangeDroppedDown(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->IsPopupOpen(); })) << c.name;
        closedBy = -1;
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); })) << c.name;
        EXPECT_EQ(closedBy, int(c.reason)) << c.name;
        EXPECT_EQ(edit->Properties().LookupItems(), Items("Pump 1,Pump 2")) << c.name;
    }
    // Enter over the list's first row takes the row, not the typed text.
    TypeText(QStringLiteral("Pump 7"));
    edit->ChangeDroppedDown(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->IsPopupOpen(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_EQ(edit->Text(), QStringLiteral("Pump 1"));
    EXPECT_EQ(edit->Properties().LookupItems(), Items("Pump 1,Pump 2"));
    // Enter with no row highlighted accepts the typed text, the list open or closed.
    TypeText(QStringLiteral("Pump 7"));
    QTest::keyClick(Inner(), Qt::Key_Return);
    EXPECT_EQ(edit->Properties().LookupItems(), Items("Pump 7,Pump 1,Pump 2"));
    TypeText(QStringLiteral("Pump 8"));
    edit->ChangeDroppedDown(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->IsPopupOpen(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_EQ(edit->Text(), QStringLiteral("Pump 8"));
    EXPECT_EQ(edit->Properties().LookupItems(), Items("Pump 8,Pump 7,Pump 1,Pump 2"));
}

TEST_F(MRUEditTest, EllipsisButtonFiresItsOwnEvent)
{
    int ellipsis = 0, generic = 0;
    edit->Properties().OnEllipsisClick = [&](TObject* sender) {
        EXPECT_EQ(sender, edit);
        ++ellipsis;
    };
    edit->Properties().OnButtonClick = [&](TObject*, int) { ++generic; };
    edit->EnsureViewInfoReady();
    TcxCustomEditViewInfo& info = edit->EditViewInfo();
    QPoint centre;
    for (int i = 0; i < info.ButtonCount(); ++i)
        if (info.Button(i).Index == 1) {
            const TRect& r = info.Button(i).Bounds;
            centre = {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
        }
    ASSERT_FALSE(centre.isNull());
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(ellipsis, 1);
    EXPECT_EQ(generic, 0);
    // The ellipsis is the editor's default button: the click key runs it too.
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(ellipsis, 2);
    EXPECT_EQ(generic, 0);
}

// Assigned settings bring their ellipsis handler along.
TEST_F(MRUEditTest, AssignedSettingsBringTheirEllipsisHandler)
{
    TcxMRUEditProperties source(nullptr);
    int ellipsis = 0;
    source.OnEllipsisClick = [&ellipsis](TObject*) { ++ellipsis; };
    edit->Properties().Assign(&source);
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(ellipsis, 1);
}

// With a repository item, the editor's own ellipsis handler and the item's both run, the own one
// first.
TEST_F(MRUEditTest, TheOwnAndTheRepositoryItemsEllipsisHandlersBothRun)
{
    class MRUItem : public TcxEditRepositoryItem {
    public:
        TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxMRUEditProperties::StaticClass(); }
    };
    MRUItem item;
    edit->SetRepositoryItem(&item);
    auto& itemProperties = static_cast<TcxMRUEditProperties&>(item.Properties());
    QStringList calls;
    edit->Properties().OnEllipsisClick = [&](TObject* sender) {
        EXPECT_EQ(sender, edit);
        calls << "own";
    };
    itemProperties.OnEllipsisClick = [&](TObject* sender) {
        EXPECT_EQ(sender, edit);
        calls << "item";
    };
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(calls, QStringList({"own", "item"}));
    edit->SetRepositoryItem(nullptr);
}

}  // namespace
