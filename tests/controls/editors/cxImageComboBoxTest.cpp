// The image combo box: the edit value is the chosen item's value, the text its description, and
// keys move between the items by value, also between items that share a description.
#include "controls/editors/cxImageComboBox.h"

#include "../edit/DropDownTestSupport.h"
#include "../edit/EditTestSupport.h"

#include "platform/Forms.h"

#include "TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace cx;
using namespace platform;

namespace {

class ImageComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(100, 100, 400, 300);
        combo = CreateHeld<TcxImageComboBox>(form.get());
        combo->SetBounds(10, 10, 150, 21);
        TcxImageComboBoxProperties& p = combo->Properties();
        p.AddItem(QStringLiteral("One"), Variant(1));
        p.AddItem(QStringLiteral("Two"), Variant(2));
        p.AddItem(QStringLiteral("Two"), Variant(3));  // the same text, another value
        p.AddItem(QStringLiteral("Four"), Variant(4));
        p.SetDefaultDescription(QStringLiteral("(none)"));
        next = new QLineEdit(form.get());
        next->setGeometry(10, 200, 150, 21);
        dropdowntest::ShowWithDropDownFocused(*form, *combo);
    }
    void TearDown() override { form.reset(); }

    QLineEdit* Line() const { return dropdowntest::DropDownLine(*combo); }
    void Leave()
    {
        next->setFocus();
        QApplication::processEvents();
    }

    edittest::EditUnits units;
    std::unique_ptr<TForm> form;
    TcxImageComboBox* combo = nullptr;
    QLineEdit* next = nullptr;
};

TEST_F(ImageComboBoxTest, TheValueChoosesTheItemAndItsDescriptionShows)
{
    const struct {
        Variant value;
        int item;
        const char* text;
    } cases[] = {
        {Variant(2), 1, "Two"}, {Variant(3), 2, "Two"}, {Variant(99), -1, "(none)"}, {Variant::Null(), -1, "(none)"},
    };
    for (const auto& c : cases) {
        combo->SetEditValue(c.value);
        EXPECT_EQ(combo->ItemIndex(), c.item) << c.text;
        EXPECT_EQ(Line()->text(), QString::fromLatin1(c.text)) << c.item;
    }
}

TEST_F(ImageComboBoxTest, KeysMoveByItemsAndLeavingTakesTheItemsValue)
{
    combo->SetEditValue(Variant(2));
    QTest::keyClick(Line(), Qt::Key_Down);  // to the other "Two"
    EXPECT_EQ(combo->ItemIndex(), 2);
    Leave();
    EXPECT_EQ(combo->EditValue().ToInt(), 3);
    EXPECT_EQ(Line()->text(), QStringLiteral("Two"));
}

TEST_F(ImageComboBoxTest, ChoosingInTheOpenListWithEnterTakesTheValue)
{
    combo->SetEditValue(Variant(1));
    dropdowntest::OpenDropDownByF4(*combo);
    QTest::keyClick(Line(), Qt::Key_Down);
    QTest::keyClick(Line(), Qt::Key_Down);
    QTest::keyClick(Line(), Qt::Key_Down);
    QTest::keyClick(Line(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    // The form takes the activation back, and the editor its focus, on the event loop.
    ASSERT_TRUE(testsupport::WaitUntil([this] { return Line()->hasFocus(); }));
    Leave();
    EXPECT_EQ(combo->EditValue().ToInt(), 4);
    EXPECT_EQ(Line()->text(), QStringLiteral("Four"));
}

TEST_F(ImageComboBoxTest, ValuesWithoutAnItemAreNotEqual)
{
    const TcxImageComboBoxProperties& p = combo->Properties();
    EXPECT_TRUE(p.ValuesAreEqual(Variant(2), Variant(2)));
    EXPECT_FALSE(p.ValuesAreEqual(Variant(2), Variant(3)));  // the same description
    EXPECT_FALSE(p.ValuesAreEqual(Variant(98), Variant(99)));
}

}  // namespace
