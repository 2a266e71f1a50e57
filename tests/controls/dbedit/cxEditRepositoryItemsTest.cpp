#include "LookupTestSupport.h"

#include "platform/Forms.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace lookuptest;

namespace {

// Every typed item makes the properties of its row's class, publishes them with that type, and is
// found by name only while the unit is started.
TEST(EditRepositoryItems, EachItemClassMakesItsPropertiesAndIsRegisteredWhileItsUnitRuns)
{
    paintertest::PainterUnits painters;
    TUnitInitList base({cxGraphicsUnit(), cxEditUnit()});
    base.InitializeAll();
    ASSERT_FALSE(EditRepositoryItemClasses().empty());
    {
        TUnitInitList unit({cxEditRepositoryItemsUnit()});
        unit.InitializeAll();
        EXPECT_EQ(GetClass(QStringLiteral("TcxEditRepositoryItem")), TcxEditRepositoryItem::StaticClass());
        // Stored repositories name their items' classes: each of these loads.
        for (const char* name :
             {"TcxEditRepositoryTextItem", "TcxEditRepositoryMaskItem", "TcxEditRepositoryButtonItem",
              "TcxEditRepositoryImageItem", "TcxEditRepositoryComboBoxItem", "TcxEditRepositoryPopupItem",
              "TcxEditRepositoryCalcItem", "TcxEditRepositoryDateItem", "TcxEditRepositoryCurrencyItem",
              "TcxEditRepositorySpinItem", "TcxEditRepositoryMemoItem", "TcxEditRepositoryImageComboBoxItem",
              "TcxEditRepositoryCheckBoxItem", "TcxEditRepositoryHyperLinkItem", "TcxEditRepositoryRadioGroupItem",
              "TcxEditRepositoryLookupComboBoxItem", "TcxEditRepositoryBlobItem", "TcxEditRepositoryTimeItem",
              "TcxEditRepositoryMRUItem", "TcxEditRepositoryShellComboBoxItem"})
            EXPECT_NE(GetClass(QString::fromLatin1(name)), nullptr) << name;
        for (const TcxEditRepositoryItemRow& row : EditRepositoryItemClasses()) {
            SCOPED_TRACE(row.ItemClass->ClassName().toStdString());
            EXPECT_EQ(GetClass(row.ItemClass->ClassName()), row.ItemClass);
            TcxEditRepository repository;
            TcxEditRepositoryItem* item = repository.CreateItem(row.ItemClass);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->ClassType(), row.ItemClass);
            EXPECT_EQ(item->Properties().ClassType(), row.PropertiesClass);
        }
    }
    EXPECT_EQ(GetClass(QStringLiteral("TcxEditRepositoryItem")), nullptr);
    for (const TcxEditRepositoryItemRow& row : EditRepositoryItemClasses()) {
        EXPECT_EQ(GetClass(row.ItemClass->ClassName()), nullptr) << row.ItemClass->ClassName().toStdString();
    }
}

// Writing another editor's properties copies the common settings into the item's own object,
// which stays of the item's class and is what every later read answers.
TEST(EditRepositoryItems, AssigningOtherPropertiesKeepsTheItemsOwnObject)
{
    LookupUnits units;
    auto text = TcxTextEditProperties::StaticClass()->CreateProperties(nullptr);
    auto& textProperties = static_cast<TcxTextEditProperties&>(*text);
    textProperties.SetReadOnly(true);
    textProperties.SetCharCase(TEditCharCase::ecUpperCase);
    for (TcxEditRepositoryItemClass itemClass : {TcxEditRepositoryMaskItem::StaticClass(), TcxEditRepositoryButtonItem::StaticClass()}) {
        SCOPED_TRACE(itemClass->ClassName().toStdString());
        TcxEditRepository repository;
        TcxEditRepositoryItem* item = repository.CreateItem(itemClass);
        TcxCustomEditProperties* own = &item->Properties();
        item->SetProperties(textProperties);
        EXPECT_EQ(&item->Properties(), own);
        EXPECT_EQ(item->Properties().ClassType(), item->PropertiesClass());
        EXPECT_NE(item->PropertiesClass(), TcxTextEditProperties::StaticClass());
        EXPECT_TRUE(item->Properties().ReadOnly());
        EXPECT_EQ(static_cast<TcxCustomTextEditProperties&>(item->Properties()).CharCase(), TEditCharCase::ecUpperCase);
    }
}

}  // namespace

namespace {

// A shell combo box on a repository item lists in its popup tree what its own folder filter lets
// through and the item's filter then accepts; the item's filter is not asked about a folder the
// edit's own refused.
TEST(EditRepositoryItems, AShellComboBoxOnAnItemFiltersFoldersByItsOwnFilterThenTheItems)
{
    LookupUnits units;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8(name)));
    TForm form;
    form.SetBounds(0, 0, 300, 200);
    form.Show();
    TcxEditRepository repository;
    auto* item = static_cast<TcxEditRepositoryShellComboBoxItem*>(
        repository.CreateItem(TcxEditRepositoryShellComboBoxItem::StaticClass()));
    item->Properties().Root().SetCustomPath(dir.path());
    item->Properties().Root().SetBrowseFolder(bfCustomPath);
    const auto nameOf = [](const TcxShellFolder& folder) { return PidlLastItemData(folder.AbsoluteIdList())->Name; };
    QStringList askedByItem;
    item->Properties().OnAddFolder = [&](TObject*, const TcxShellFolder& folder, bool& canAdd) {
        askedByItem << nameOf(folder);
        canAdd = nameOf(folder) != "b";
    };
    auto* combo = CreateHeld<TcxShellComboBox>(&form);
    combo->Properties().OnAddFolder = [&](TObject*, const TcxShellFolder& folder, bool& canAdd) {
        canAdd = nameOf(folder) != "a";
    };
    combo->SetRepositoryItem(item);
    ASSERT_NE(combo->PopupTree(), nullptr);
    TcxInnerShellTreeView& tree = combo->PopupTree()->InnerTreeView();
    ASSERT_NE(tree.RootNode(), nullptr);
    tree.SetExpanded(tree.RootNode(), true);
    // The item worker lists the folder: its rows arrive with the event loop.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !tree.Busy() && tree.ItemsGatherer().Idle(); }));
    QCoreApplication::processEvents();
    QStringList shown;
    for (int i = 0; i < tree.RootNode()->ChildCount(); ++i) shown << tree.RootNode()->Child(i)->Text;
    EXPECT_EQ(shown, QStringList{"c"});
    EXPECT_TRUE(askedByItem.contains("b"));
    EXPECT_FALSE(askedByItem.contains("a"));
}

}  // namespace
