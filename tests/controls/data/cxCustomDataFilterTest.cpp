// The controller's criteria through the component stream: "Active" and the conditions as the
// binary "Criteria", linked again to the items by their IDs.
#include "DataControllerTestSupport.h"

#include "platform/ComponentStreams.h"

#include <gtest/gtest.h>

namespace cxtest {
namespace {

using namespace cx;

struct Owner {
    std::unique_ptr<IdentifiedController> C = TcxCustomDataController::Create<IdentifiedController>();
    std::vector<std::unique_ptr<Column>> Columns;
    Owner()
    {
        for (TcxValueTypeClass type : {TcxIntegerValueType::Instance(), TcxStringValueType::Instance()}) {
            Columns.push_back(std::make_unique<Column>());
            C->RegisterItem(Columns.back().get());
            C->ChangeItemValueTypeClass(C->ItemCount() - 1, type);
        }
        C->ChangeRecordCount(4);
        for (int r = 0; r < 4; ++r) {
            C->WriteItemValue(r, 0, Variant(r));
            C->WriteItemValue(r, 1, Variant(QStringLiteral("t%1").arg(r % 2)));
        }
    }
};

TEST(DataFilterCriteriaStream, ActiveAndConditionsComeBackLinkedToTheItems)
{
    Owner source;
    TcxDataFilterCriteria& f = source.C->Filter();
    f.Root()->ChangeBoolOperator(fboOr);
    f.NewCondition(nullptr, source.Columns[0].get(), foGreater, Variant(2), "2");
    f.NewCondition(nullptr, source.Columns[1].get(), foEqual, Variant("t0"), "t0");
    f.SetActive(true);
    ASSERT_EQ(source.C->Info().RecordList(), (std::vector<int>{0, 2, 3}));
    platform::TMemoryStream stream;
    f.SaveToWrapper(stream);
    EXPECT_TRUE(stream.Data().contains("Filter.Active\x09"));
    EXPECT_TRUE(stream.Data().contains("Filter.Criteria\x0a"));

    Owner copy;
    stream.SetPosition(0);
    copy.C->Filter().LoadFromWrapper(stream);
    EXPECT_TRUE(copy.C->Filter().Active());
    EXPECT_EQ(copy.C->Filter().FilterExpression(), f.FilterExpression());
    EXPECT_EQ(copy.C->Filter().ConditionForItem(copy.Columns[1].get())->LinkedItem(), copy.C->Fields().FieldAt(1));
    EXPECT_EQ(copy.C->Info().RecordList(), (std::vector<int>{0, 2, 3}));
}

TEST(DataFilterCriteriaStream, AnInactiveEmptyCriteriaStoresNeitherProperty)
{
    Owner source;
    source.C->Filter().SetMaxValueListCount(5);  // something of the base, so that the wrapper writes
    // Written as a component of its own: saving through the wrapper stores even an empty filter.
    TFilterWrapper wrapper(nullptr);
    wrapper.SetFilter(&source.C->Filter());
    platform::TMemoryStream direct;
    platform::TWriter(direct).WriteComponent(wrapper);
    EXPECT_FALSE(direct.Data().contains("Filter.Active"));
    EXPECT_FALSE(direct.Data().contains("Filter.Criteria"));
    EXPECT_TRUE(direct.Data().contains("Filter.MaxValueListCount"));
}

TEST(DataFilterCriteriaStream, ABadCriteriaBlockIsAReadError)
{
    Owner owner;
    // A stream header of -3 names no known criteria stream version.
    const QByteArray bytes = QByteArray::fromHex("54504630" "0e") + "TFilterWrapper" + QByteArray::fromHex("00" "0f") + "Filter.Criteria"
                             + QByteArray::fromHex("0a" "04000000" "fdffffff" "00" "00");
    platform::TMemoryStream stream(bytes);
    EXPECT_THROW(owner.C->Filter().LoadFromWrapper(stream), platform::EReadError);
    EXPECT_EQ(owner.C->Filter().LockCount(), 0);
    owner.C->Filter().NewCondition(nullptr, owner.Columns[0].get(), foLess, Variant(1));
    owner.C->Filter().SetActive(true);
    EXPECT_EQ(owner.C->Info().RecordList(), (std::vector<int>{0}));
}

}  // namespace
}  // namespace cxtest
