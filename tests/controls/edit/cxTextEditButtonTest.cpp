#include "EditTestSupport.h"
#include "StoredForm.h"

#include "controls/edit/cxButtonEdit.h"

#include "platform/ComponentStreams.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace edittest;

namespace {

class ButtonRepositoryItem : public TcxEditRepositoryItem {
    PLATFORM_CLASS(ButtonRepositoryItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItem::TcxEditRepositoryItem;
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxButtonEditProperties::StaticClass(); }
};

class ButtonEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 300, 200);
        edit = CreateHeld<TcxButtonEdit>(form.get());
        edit->SetBounds(10, 10, 150, 21);
        edit->Properties().OnButtonClick = [this](TObject*, int index) { clicks.push_back(index); };
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override { form.reset(); }
    // `written` stored as a form and read back into `read`.
    static void ReadBack(platform::TComponent& written, platform::TComponent& read)
    {
        platform::TMemoryStream stream(testsupport::StoredForm(written));
        platform::TReader(stream).ReadComponent(read);
    }

    EditUnits units;
    std::unique_ptr<TForm> form;
    TcxButtonEdit* edit = nullptr;
    std::vector<int> clicks;
};

// A stored form keeps the buttons of a button editor with every published setting, glyph and all;
// a glyph only read, and so empty, is not stored.
TEST_F(ButtonEditTest, AStoredFormKeepsEveryButtonSetting)
{
    edit->Properties().Buttons().Clear();
    edit->Properties().Buttons().AddButton()->SetKind(bkEllipsis);
    // Reading a button's glyph makes an empty one: that is no glyph to store.
    EXPECT_TRUE(edit->Properties().Buttons().ButtonAt(0)->Glyph().Empty());
    SetEveryButtonSetting(*edit->Properties().Buttons().AddButton());
    // The settings it has as a masked editor are stored with the buttons.
    edit->Properties().SetMaskKind(TcxEditMaskKind::emkRegExpr);
    edit->Properties().SetEditMask(QStringLiteral("\\d+"));
    auto* read = CreateHeld<TcxButtonEdit>(form.get());
    ReadBack(*edit, *read);
    const TcxEditButtons& buttons = read->Properties().Buttons();
    ASSERT_EQ(buttons.Count(), 2);
    EXPECT_EQ(buttons.ButtonAt(0)->Kind(), bkEllipsis);
    EXPECT_EQ(buttons.ButtonAt(0)->GlyphIfAny(), nullptr);
    ExpectEveryButtonSetting(*buttons.ButtonAt(1), clBtnText);
    EXPECT_EQ(read->Properties().MaskKind(), TcxEditMaskKind::emkRegExpr);
    EXPECT_EQ(read->Properties().EditMask(), QStringLiteral("\\d+"));
}

// Buttons all taken away stay away: an editor or a repository item read back from a stored form has
// none, not the ellipsis button a new one starts with.
TEST_F(ButtonEditTest, ButtonsAllTakenAwayStayAwayInAStoredForm)
{
    edit->Properties().Buttons().Clear();
    auto* read = CreateHeld<TcxButtonEdit>(form.get());
    ReadBack(*edit, *read);
    EXPECT_EQ(read->Properties().Buttons().Count(), 0);
    read->RefreshViewInfoAtCursor();
    EXPECT_EQ(read->EditViewInfo().ButtonCount(), 0);

    ButtonRepositoryItem written, readItem;
    written.Properties().Buttons().Clear();
    ReadBack(written, readItem);
    EXPECT_EQ(readItem.Properties().Buttons().Count(), 0);
    auto* user = CreateHeld<TcxButtonEdit>(form.get());
    user->SetRepositoryItem(&readItem);
    user->RefreshViewInfoAtCursor();
    EXPECT_EQ(user->EditViewInfo().ButtonCount(), 0);
    user->SetRepositoryItem(nullptr);
}

// A button editor stores the style values about its buttons; the popup and gradient values are
// none of a button editor's, and a plain text editor stores none of them.
TEST_F(ButtonEditTest, StoresTheStylesButtonValuesOnly)
{
    auto* text = CreateHeld<TcxTextEdit>(form.get());
    const struct {
        const char* name;
        bool stored;
    } cases[] = {{"ButtonStyle", true},       {"ButtonTransparency", true}, {"GradientButtons", true},
                 {"PopupBorderStyle", false}, {"Gradient", false},          {"GradientDirection", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(edit->StoresStyleProperty(QString::fromLatin1(c.name), false), c.stored) << c.name;
        EXPECT_FALSE(text->StoresStyleProperty(QString::fromLatin1(c.name), false)) << c.name;
    }
}

// A button editor read back from a stored form has the state styles it was given there: its own
// colours and button look come back, and what a button editor does not store stays unset.
TEST_F(ButtonEditTest, AStoredFormKeepsTheEditorsStyles)
{
    edit->EditStyle().SetButtonStyle(btsFlat);
    edit->EditStyle().SetGradient(true);  // no value of a button editor's
    edit->Style().SetColor(clYellow);
    edit->StyleFocused().SetColor(clAqua);
    edit->StyleDisabled().SetTextColor(clMaroon);
    auto* read = CreateHeld<TcxButtonEdit>(form.get());
    ReadBack(*edit, *read);
    EXPECT_EQ(read->EditStyle().ButtonStyle(), btsFlat);
    EXPECT_FALSE(read->EditStyle().HasAssignedValue(svGradient));
    EXPECT_EQ(read->Style().Color(), clYellow);
    EXPECT_EQ(read->StyleFocused().Color(), clAqua);
    EXPECT_EQ(read->StyleDisabled().TextColor(), clMaroon);
    EXPECT_FALSE(read->StyleHot().AssignedValues());
    read->RefreshViewInfoAtCursor();
    EXPECT_EQ(read->EditViewInfo().BackgroundColor, ColorToRGB(clYellow));
}

TEST_F(ButtonEditTest, StartsWithOneDefaultEllipsisButton)
{
    ASSERT_EQ(edit->Properties().Buttons().Count(), 1);
    EXPECT_EQ(edit->Properties().Buttons().ButtonAt(0)->Kind(), bkEllipsis);
    EXPECT_TRUE(edit->Properties().Buttons().ButtonAt(0)->Default());
    EXPECT_EQ(edit->EditViewInfo().ButtonCount(), 1);
}

// Making one button the default takes it from the one that was (first, middle or last): the editor
// paints just that one as its default, and a stored form read back has just that one.
TEST_F(ButtonEditTest, MakingAButtonTheDefaultTakesItFromTheOneThatWas)
{
    const struct {
        int was;
        int becomes;
    } cases[] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
    for (const auto& c : cases) {
        TcxEditButtons& buttons = edit->Properties().Buttons();
        buttons.Clear();
        for (const QString& caption : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            TcxEditButton* button = buttons.AddButton();
            button->SetKind(bkText);
            button->SetCaption(caption);
        }
        buttons.ButtonAt(c.was)->SetDefault(true);
        buttons.ButtonAt(c.becomes)->SetDefault(true);

        auto* read = CreateHeld<TcxButtonEdit>(form.get());
        read->SetBounds(10, 40, 150, 21);
        ReadBack(*edit, *read);
        for (TcxButtonEdit* shown : {edit, read}) {
            const TcxEditButtons& own = shown->Properties().Buttons();
            ASSERT_EQ(own.Count(), 3);
            EXPECT_EQ(own.DefaultButton(), own.ButtonAt(c.becomes)) << c.was << "->" << c.becomes;
            shown->RefreshViewInfoAtCursor();
            const TcxCustomEditViewInfo& info = shown->EditViewInfo();
            ASSERT_EQ(info.ButtonCount(), 3);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(own.ButtonAt(i)->Default(), i == c.becomes) << c.was << "->" << c.becomes << " #" << i;
                EXPECT_EQ(info.Button(i).Default, info.Button(i).Index == c.becomes)
                    << c.was << "->" << c.becomes << " #" << i;
            }
        }
    }
}

// A host making an editor for a family's properties (a repository item's, a filter's) makes that
// family's editor.
TEST_F(ButtonEditTest, EachFamilysPropertiesMakeItsOwnEditor)
{
    const struct {
        const char* name;
        const TcxCustomEditProperties::TClass* properties;
        TcxCustomEditClass edit;
    } cases[] = {{"text", TcxTextEditProperties::StaticClass(), TcxTextEdit::StaticClass()},
                 {"mask", TcxMaskEditProperties::StaticClass(), TcxMaskEdit::StaticClass()},
                 {"button", TcxButtonEditProperties::StaticClass(), TcxButtonEdit::StaticClass()}};
    for (const auto& c : cases) EXPECT_EQ(c.properties->EditClass(), c.edit) << c.name;
}

// Ctrl+Enter in the text clicks the default button and types nothing; with no default button it
// is an ordinary key the program hears.
TEST_F(ButtonEditTest, TheClickKeyClicksTheEllipsisButton)
{
    QLineEdit* line = edit->InnerLineEdit()->LineEdit();
    std::vector<std::uint16_t> keysDown;
    edit->OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) {
        if (key != VK_CONTROL) keysDown.push_back(key);
    };
    line->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(line, "ab");
    for (const bool hasDefault : {true, false}) {
        edit->Properties().Buttons().ButtonAt(0)->SetDefault(hasDefault);
        clicks.clear();
        keysDown.clear();
        QTest::keyClick(line, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(clicks, hasDefault ? std::vector<int>{0} : std::vector<int>{}) << hasDefault;
        EXPECT_EQ(keysDown, hasDefault ? std::vector<std::uint16_t>{} : std::vector<std::uint16_t>{VK_RETURN})
            << hasDefault;
        EXPECT_EQ(edit->Text(), "ab");
    }
}

// A disabled editor shows itself and its buttons disabled; enabled again, normal.
TEST_F(ButtonEditTest, ADisabledEditorShowsItselfAndItsButtonsDisabled)
{
    for (const bool enabled : {false, true}) {
        edit->SetEnabled(enabled);
        edit->RefreshViewInfoAtCursor();
        const TcxCustomEditViewInfo& info = edit->EditViewInfo();
        ASSERT_EQ(info.ButtonCount(), 1);
        EXPECT_EQ(info.Button(0).State, enabled ? ebsNormal : ebsDisabled) << enabled;
        EXPECT_EQ(bool(info.ContainerState & csfDisabled), !enabled) << enabled;
    }
}

// The buttons are drawn with a gradient as the editor's style asks for gradient buttons, in every
// state; the style's gradient of the editor's face has no say in it.
TEST_F(ButtonEditTest, TheButtonsGradientFollowsTheGradientButtonsValueInEveryState)
{
    for (const bool gradient : {false, true}) {
        for (const bool gradientButtons : {false, true}) {
            auto* button = CreateHeld<TcxButtonEdit>(form.get());
            if (gradient) button->EditStyle().SetGradient(true);
            if (gradientButtons) button->EditStyle().SetGradientButtons(true);
            EXPECT_EQ(static_cast<TcxCustomEditStyle&>(button->StyleDisabled()).GradientButtons(), gradientButtons);
            for (const bool enabled : {true, false}) {
                SCOPED_TRACE(::testing::Message() << "gradient " << gradient << ", gradient buttons "
                                                  << gradientButtons << ", enabled " << enabled);
                button->SetEnabled(enabled);
                button->RefreshViewInfoAtCursor();
                ASSERT_EQ(button->EditViewInfo().ButtonCount(), 1);
                EXPECT_EQ(button->EditViewInfo().Button(0).Gradient, gradientButtons);
            }
        }
    }
}

// An editor with a repository item raises its own OnButtonClick, then the item's.
TEST_F(ButtonEditTest, AButtonClickReachesTheEditorThenItsRepositoryItem)
{
    ButtonRepositoryItem item;
    item.Properties().OnButtonClick = [this](TObject* sender, int index) {
        EXPECT_EQ(sender, edit);
        clicks.push_back(100 + index);
    };
    edit->SetRepositoryItem(&item);
    QLineEdit* line = edit->InnerLineEdit()->LineEdit();
    line->setFocus();
    QApplication::processEvents();
    QTest::keyClick(line, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, (std::vector<int>{0, 100}));
    edit->SetRepositoryItem(nullptr);
}

// A click on each button raises OnButtonClick with that button's index; a disabled button stays
// silent.
TEST_F(ButtonEditTest, AClickOnAButtonRaisesItsIndexUnlessDisabled)
{
    edit->Properties().Buttons().AddButton()->SetKind(bkDown);
    TcxEditButton* disabled = edit->Properties().Buttons().AddButton();
    disabled->SetKind(bkEllipsis);
    disabled->SetEnabled(false);
    edit->RefreshViewInfoAtCursor();
    ASSERT_EQ(edit->EditViewInfo().ButtonCount(), 3);
    const std::vector<std::pair<int, std::vector<int>>> rows = {{1, {1}}, {0, {0}}, {2, {}}, {1, {1}}};
    for (const auto& [button, expected] : rows) {
        clicks.clear();
        const TRect b = edit->EditViewInfo().Button(button).Bounds;
        ASSERT_FALSE(b.IsEmpty()) << "button " << button;
        const QPoint at((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
        TMouse::SetCursorPos(edit->ClientToScreen({at.x(), at.y()}));
        QTest::mouseMove(edit, at);
        QTest::mouseClick(edit, Qt::LeftButton, {}, at);
        EXPECT_EQ(clicks, expected) << "button " << button;
    }
}

// Behind a hidden button each shown button keeps its own enabled setting: it looks disabled and
// stays silent only when it is itself disabled.
TEST_F(ButtonEditTest, BehindAHiddenButtonEachButtonKeepsItsOwnEnabledSetting)
{
    TcxEditButtons& buttons = edit->Properties().Buttons();
    buttons.ButtonAt(0)->SetVisible(false);
    buttons.ButtonAt(0)->SetEnabled(false);
    const std::vector<bool> shownEnabled = {true, false, true, true};
    for (const bool enabled : shownEnabled) {
        TcxEditButton* button = buttons.AddButton();
        button->SetKind(bkEllipsis);
        button->SetEnabled(enabled);
    }
    edit->RefreshViewInfoAtCursor();
    ASSERT_EQ(edit->EditViewInfo().ButtonCount(), int(shownEnabled.size()));
    for (int shown = 0; shown < int(shownEnabled.size()); ++shown) {
        SCOPED_TRACE(::testing::Message() << "shown button " << shown);
        const int index = shown + 1;
        const bool enabled = shownEnabled[size_t(shown)];
        EXPECT_EQ(edit->EditViewInfo().Button(shown).Index, index);
        EXPECT_EQ(edit->EditViewInfo().Button(shown).State == ebsDisabled, !enabled);
        clicks.clear();
        const TRect b = edit->EditViewInfo().Button(shown).Bounds;
        ASSERT_FALSE(b.IsEmpty());
        const QPoint at((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
        TMouse::SetCursorPos(edit->ClientToScreen({at.x(), at.y()}));
        QTest::mouseMove(edit, at);
        QTest::mouseClick(edit, Qt::LeftButton, {}, at);
        EXPECT_EQ(clicks, enabled ? std::vector<int>{index} : std::vector<int>{});
        EXPECT_EQ(edit->EditViewInfo().Button(shown).State == ebsDisabled, !enabled);
    }
}

// Buttons copied from elsewhere (one button, the buttons, or all the properties, from a repository
// item's) leave the editor hearing its buttons: a button the program adds afterwards is laid out
// at once and clicks with its index.
TEST_F(ButtonEditTest, AButtonAddedAfterButtonsWereCopiedIsShownAndClicks)
{
    ButtonRepositoryItem item;
    TcxEditButton* source = item.Properties().Buttons().ButtonAt(0);
    source->SetKind(bkDown);
    const std::vector<std::pair<const char*, std::function<void(TcxButtonEditProperties&)>>> roads = {
        {"one button", [source](TcxButtonEditProperties& p) { p.Buttons().ButtonAt(0)->Assign(source); }},
        {"the buttons", [&item](TcxButtonEditProperties& p) { p.Buttons().Assign(&item.Properties().Buttons()); }},
        {"the properties", [&item](TcxButtonEditProperties& p) { p.Assign(&item.Properties()); }},
    };
    for (const auto& [road, copy] : roads) {
        SCOPED_TRACE(road);
        auto* copied = CreateHeld<TcxButtonEdit>(form.get());
        copied->SetBounds(10, 50, 150, 21);
        copied->Show();
        copy(copied->Properties());
        copied->Properties().OnButtonClick = [this](TObject*, int index) { clicks.push_back(index); };
        ASSERT_EQ(copied->Properties().Buttons().ButtonAt(0)->Kind(), bkDown);
        copied->Properties().Buttons().AddButton()->SetKind(bkEllipsis);
        QApplication::processEvents();
        ASSERT_EQ(copied->EditViewInfo().ButtonCount(), 2);
        clicks.clear();
        const TRect b = copied->EditViewInfo().Button(1).Bounds;
        ASSERT_FALSE(b.IsEmpty());
        const QPoint at((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
        TMouse::SetCursorPos(copied->ClientToScreen({at.x(), at.y()}));
        QTest::mouseMove(copied, at);
        QTest::mouseClick(copied, Qt::LeftButton, {}, at);
        EXPECT_EQ(clicks, std::vector<int>{1});
        delete copied;
    }
}

// A click reports the button's own index, a hidden button before it counted; a button held while
// the mouse moves over it clicks once, at the release.
TEST_F(ButtonEditTest, AClickReportsTheButtonsOwnIndexOnceAtTheRelease)
{
    edit->Properties().Buttons().ButtonAt(0)->SetVisible(false);
    edit->Properties().Buttons().AddButton()->SetKind(bkEllipsis);
    edit->RefreshViewInfoAtCursor();
    ASSERT_EQ(edit->EditViewInfo().ButtonCount(), 1);
    clicks.clear();
    const TRect b = edit->EditViewInfo().Button(0).Bounds;
    const QPoint at((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    TMouse::SetCursorPos(edit->ClientToScreen({at.x(), at.y()}));
    QTest::mouseMove(edit, at);
    QTest::mousePress(edit, Qt::LeftButton, {}, at);
    const QPoint beside = at + QPoint(1, 0);
    TMouse::SetCursorPos(edit->ClientToScreen({beside.x(), beside.y()}));
    QMouseEvent held(QEvent::MouseMove, QPointF(beside), QPointF(edit->mapToGlobal(beside)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &held);
    EXPECT_TRUE(clicks.empty());
    QTest::mouseRelease(edit, Qt::LeftButton, {}, beside);
    EXPECT_EQ(clicks, std::vector<int>{1});
}

// Over a button its own hint shows, the text editor's hint rules leaving the buttons alone.
TEST_F(ButtonEditTest, AButtonsHintShowsOverItsButton)
{
    edit->Properties().Buttons().ButtonAt(0)->SetHint(QStringLiteral("Browse|Chooses a file"));
    edit->SetText(QStringLiteral("a text far too long for the editor to show it whole"));
    edit->RefreshViewInfoAtCursor();
    const TRect b = edit->EditViewInfo().Button(0).Bounds;
    QString text;
    TRect rect;
    EXPECT_TRUE(edit->EditViewInfo().HintAt({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}, text, rect));
    EXPECT_EQ(text, "Browse");
    EXPECT_EQ(rect, b);
}

// A double click on a button is a click of the editor, of one read from a stored form as well.
TEST_F(ButtonEditTest, ADoubleClickOnAButtonClicksTheEditor)
{
    auto* read = CreateHeld<TcxButtonEdit>(form.get());
    ReadBack(*edit, *read);
    read->SetBounds(10, 50, 150, 21);
    for (TcxButtonEdit* editor : {edit, read}) {
        SCOPED_TRACE(editor == edit ? "made" : "read");
        int editorClicks = 0;
        editor->OnClick = [&editorClicks](TObject*) { ++editorClicks; };
        editor->RefreshViewInfoAtCursor();
        const TRect b = editor->EditViewInfo().Button(0).Bounds;
        const QPoint at((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
        TMouse::SetCursorPos(editor->ClientToScreen({at.x(), at.y()}));
        QTest::mouseMove(editor, at);
        QTest::mouseDClick(editor, Qt::LeftButton, {}, at);
        editor->OnClick = nullptr;
        EXPECT_EQ(editorClicks, 1);
    }
}

// Finalizing the unit takes the class out of the registry again.
TEST(ButtonEditUnit, FinalizationUndoesTheRegistration)
{
    EditUnits units;
    TcxRegisteredClasses& registry = EditPropertiesClassRegistry();
    {
        TUnitInitList unit({cxButtonEditUnit()});
        unit.InitializeAll();
        const int index = registry.IndexOfClass(TcxButtonEditProperties::StaticClass());
        ASSERT_GE(index, 0);
        // The name a repository offers the item under.
        EXPECT_EQ(registry.GetDescription(index), "ButtonEdit");
    }
    EXPECT_LT(registry.IndexOfClass(TcxButtonEditProperties::StaticClass()), 0);
}

// A host's button editor that paints itself as a copy of what it holds.
class CopyPaintedButtonEdit : public TcxButtonEdit {
    PLATFORM_CLASS(CopyPaintedButtonEdit, TcxButtonEdit)
protected:
    using TcxButtonEdit::TcxButtonEdit;
    bool PaintsAsCopy() const override { return true; }
};

// A widget's own painting (its children left out), once pending paints ran.
QImage OwnPainting(QWidget& widget)
{
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// A wide editor painted as a copy puts its button where the live editor of its size has it, and
// its text across the width left of the button.
TEST_F(ButtonEditTest, AnEditorPaintedAsACopyLaysOutAsTheLiveOneDoes)
{
    auto* copy = CreateHeld<CopyPaintedButtonEdit>(form.get());
    copy->SetBounds(10, 50, 150, 21);
    copy->Show();
    copy->SetEditValue(Variant(QStringLiteral("WWWW")));
    ASSERT_EQ(edit->EditViewInfo().ButtonCount(), 1);
    const TRect b = edit->EditViewInfo().Button(0).Bounds;
    const QRect button(b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top);
    ASSERT_GT(button.left(), 60);
    const QImage live = OwnPainting(*edit), copied = OwnPainting(*copy);
    EXPECT_EQ(copied.copy(button), live.copy(button));
    int darkPastTheHeight = 0;
    for (int y = 3; y < copied.height() - 3; ++y)
        for (int x = copied.height() + 4; x < button.left(); ++x) darkPastTheHeight += qGray(copied.pixel(x, y)) < 96;
    EXPECT_GT(darkPastTheHeight, 5);
    delete copy;
}

// Disabled, a caption button's caption is embossed in every unthemed look: drawn in the highlight
// a pixel lower right, then in the shadow, with nothing left in the text colour; enabled, it is
// the text colour. The live editor and a copy painted by its host show the same.
TEST_F(ButtonEditTest, ADisabledEditorEmbossesItsButtonsCaption)
{
    auto* copy = CreateHeld<CopyPaintedButtonEdit>(form.get());
    copy->SetBounds(10, 50, 150, 21);
    copy->Show();
    std::vector<TcxButtonEdit*> shown{edit, copy};
    for (TcxButtonEdit* one : shown) {
        TcxEditButtons& buttons = one->Properties().Buttons();
        buttons.Clear();
        TcxEditButton* button = buttons.AddButton();
        button->SetKind(bkText);
        button->SetCaption(QStringLiteral("Go"));
        button->SetWidth(30);
    }
    const QRgb text = ColorToQRgb(clBtnText), highlight = ColorToQRgb(clBtnHighlight),
               shadow = ColorToQRgb(clBtnShadow);
    for (const TcxEditButtonStyle style : {bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11}) {
        for (const bool enabled : {true, false}) {
            for (TcxButtonEdit* one : shown) {
                SCOPED_TRACE(::testing::Message() << "style " << int(style) << (enabled ? " enabled" : " disabled")
                                                  << (one == edit ? " live" : " copy"));
                one->EditStyle().SetButtonStyle(style);
                one->SetEnabled(enabled);
                const QImage image = OwnPainting(*one);
                ASSERT_EQ(one->EditViewInfo().ButtonCount(), 1);
                // Inside the button's frame, where only the caption is drawn over the face.
                const TRect b = InflateRect(one->EditViewInfo().Button(0).Bounds, -3, -3);
                int texts = 0, highlights = 0, shadows = 0;
                for (int y = b.Top; y < b.Bottom; ++y)
                    for (int x = b.Left; x < b.Right; ++x) {
                        const QRgb p = image.pixel(x, y);
                        texts += p == text;
                        highlights += p == highlight;
                        shadows += p == shadow;
                    }
                if (enabled) {
                    EXPECT_GT(texts, 0);
                    EXPECT_EQ(highlights, 0);
                } else {
                    EXPECT_EQ(texts, 0);
                    EXPECT_GT(highlights, 0);
                    EXPECT_GT(shadows, 0);
                }
            }
        }
    }
    delete copy;
}

}  // namespace
