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
    DBOwner owner(items.get(), {"ID", "NAME"}, QStringLiteral("ID"), true);
    TcxDBDataController& source = *owner.controller;
    source.DataModeSettings().SetSmartRefresh(true);
    source.DataModeSettings().SetGridModeBufferCount(7);
    source.SetDetailLinkFieldNames(QStringLiteral("ITEM_ID"));
    source.SetMasterLinkFieldNames(QStringLiteral("ID"));
    int asked = 0;
    source.OnHasDetailRecords = [&](TcxDBDataController*, int, const QString&, const Variant&, bool& has) {
        ++asked;
        has = true;
    };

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
    copy->SetLinkedDataSource(nullptr);
}

}  // namespace
