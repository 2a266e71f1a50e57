// One DB data controller assigned to another takes over its dataset, keys, links and data modes.
#include "DBDataTestSupport.h"

#include <gtest/gtest.h>

using namespace cx;
using namespace platform;
using dbdatatest::DBOwner;

namespace {

TEST(DBDataAssign, TakesOverTheDataSetKeysLinksAndModes)
{
    const auto backend = dbtest::MakeBackend(dbtest::Kind::Memory);
    auto items = backend->Items(4);
    // The trailing true turns grid mode on, which the copy must then report along with the smart
    // refresh and buffer count of 7 set next.
    DBOwner owner(items.get(), {"ID", "NAME"}, QStringLiteral("ID"), true);
    TcxDBDataController& source = *owner.controller;
    source.DataModeSettings().SetSmartRefresh(true);
    source.DataModeSettings().SetGridModeBufferCount(7);
    source.SetDetailLinkFieldNames(QStringLiteral("ITEM_ID"));
    source.SetMasterLinkFieldNames(QStringLiteral("ID"));
    int asked = 0;
    // The handler counts its calls and answers true, so calling the copy's handler below shows it
    // runs this same callable: asked becomes 1 and has turns true.
    source.OnHasDetailRecords = [&](TcxDBDataController*, int, const QString&, const Variant&, bool& has) {
        ++asked;
        has = true;
    };

    // Created outside any owner, so no DBOwner links or unlinks it; it gets its dataset only
    // through Assign.
    auto copy = TcxCustomDataController::Create<dbdatatest::DBController>();
    copy->Assign(&source);
    EXPECT_EQ(copy->LinkedDataSource(), &owner.source);
    EXPECT_EQ(copy->DataSet(), items.get());
    EXPECT_EQ(copy->RecordKeyFieldNames(), QStringLiteral("ID"));
    EXPECT_EQ(copy->DetailLinkFieldNames(), QStringLiteral("ITEM_ID"));
    EXPECT_EQ(copy->MasterLinkFieldNames(), QStringLiteral("ID"));
    EXPECT_TRUE(copy->DataModeSettings().GridMode());
    EXPECT_TRUE(copy->DataModeSettings().SmartRefresh());
    EXPECT_EQ(copy->DataModeSettings().GridModeBufferCount(), 7);
    ASSERT_TRUE(bool(copy->OnHasDetailRecords));
    bool has = false;
    copy->OnHasDetailRecords(copy.get(), 0, QStringLiteral("ITEM_ID"), Variant(1), has);
    EXPECT_TRUE(has);
    EXPECT_EQ(asked, 1);
    // Unlinks the copy from the owner's data source, as DBOwner's destructor does for its own
    // controller.
    copy->SetLinkedDataSource(nullptr);
}

// Copying a controller of no dataset takes its options but leaves the view its own dataset, keys,
// links, data modes and handler.
TEST(DBDataAssign, FromAControllerOfNoDataSetKeepsTheDataSetKeysLinksAndModes)
{
    const auto backend = dbtest::MakeBackend(dbtest::Kind::Memory);
    auto items = backend->Items(4);
    DBOwner owner(items.get(), {"ID", "NAME"}, QStringLiteral("ID"));
    TcxDBDataController& view = *owner.controller;
    view.DataModeSettings().SetSmartRefresh(true);
    view.SetDetailLinkFieldNames(QStringLiteral("ITEM_ID"));
    view.SetMasterLinkFieldNames(QStringLiteral("ID"));
    view.OnHasDetailRecords = [](TcxDBDataController*, int, const QString&, const Variant&, bool& has) { has = true; };
    // A plain test controller has no dataset, keys, links or DB data modes to give; only the
    // option flag set next differs from the view.
    auto plain = TcxCustomDataController::Create<cxtest::TestController>();
    plain->ChangeOptionFlags(plain->OptionFlags() | TcxCustomDataController::dcoAssignGroupingValues);
    // The flag comes over, while the view's data source, keys, links, smart refresh and handler
    // stay as they were, as the checks below show.
    view.Assign(plain.get());
    EXPECT_TRUE(view.OptionFlags() & TcxCustomDataController::dcoAssignGroupingValues);
    EXPECT_EQ(view.LinkedDataSource(), &owner.source);
    EXPECT_EQ(view.RecordKeyFieldNames(), QStringLiteral("ID"));
    EXPECT_EQ(view.DetailLinkFieldNames(), QStringLiteral("ITEM_ID"));
    EXPECT_EQ(view.MasterLinkFieldNames(), QStringLiteral("ID"));
    EXPECT_TRUE(view.DataModeSettings().SmartRefresh());
    EXPECT_TRUE(bool(view.OnHasDetailRecords));
    // The view still shows the four items' names, with the first row focused, after the assign.
    EXPECT_EQ(owner.Column(1), "*Item 0001 Item 0002 Item 0003 Item 0004");
}

}  // namespace
