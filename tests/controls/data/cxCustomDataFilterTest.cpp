// The controller's criteria through the component stream: "Active" and the conditions as the
// binary "Criteria", linked again to the items by their IDs.
#include "DataControllerTestSupport.h"

#include "platform/ComponentStreams.h"

#include <gtest/gtest.h>

#include <cstring>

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

// Where the binary "Criteria" block of a saved wrapper stream starts, after its size, and that size.
std::pair<qsizetype, qint32> CriteriaBlockAt(const QByteArray& saved)
{
    const QByteArray name = QByteArrayLiteral("Filter.Criteria\x0a");
    const qsizetype at = saved.indexOf(name) + name.size();
    qint32 size = 0;
    std::memcpy(&size, saved.constData() + at, sizeof size);
    return {at + qsizetype(sizeof size), size};
}

QByteArray CriteriaBlock(const QByteArray& saved)
{
    const auto [at, size] = CriteriaBlockAt(saved);
    return saved.mid(at, size);
}

// The saved wrapper stream with its "Criteria" block replaced.
QByteArray WithCriteriaBlock(const QByteArray& saved, const QByteArray& block)
{
    const auto [at, size] = CriteriaBlockAt(saved);
    const qint32 newSize = qint32(block.size());
    QByteArray result = saved.left(at - qsizetype(sizeof newSize));
    result.append(reinterpret_cast<const char*>(&newSize), sizeof newSize);
    return result + block + saved.mid(at + size);
}

// A stored criteria of two conditions in an OR group, and a controller filtering by a condition of
// its own that a bad block must not disturb.
class BadCriteriaBlock : public ::testing::Test {
protected:
    BadCriteriaBlock()
    {
        TcxDataFilterCriteria& f = source.C->Filter();
        f.Root()->ChangeBoolOperator(fboOr);
        f.NewCondition(nullptr, source.Columns[0].get(), foGreater, Variant(2), "2");
        f.NewCondition(nullptr, source.Columns[1].get(), foEqual, Variant("t0"), "t0");
        f.SetActive(true);
        platform::TMemoryStream stream;
        f.SaveToWrapper(stream);
        saved = stream.Data();
        block = CriteriaBlock(saved);

        target.C->Filter().NewCondition(nullptr, target.Columns[0].get(), foLess, Variant(2), "2");
        target.C->Filter().SetActive(true);
        target.C->OnUpdateControl = [this](TcxUpdateControlInfo&) { ++notices; };
        target.C->OnDataChanged = [this](TcxCustomDataController*) { ++notices; };
        expression = target.C->Filter().FilterExpression();
    }

    // Reads the stream into the target: a read error, and the target's filter as it was.
    void ExpectRefused(const QByteArray& bytes, const std::string& what)
    {
        SCOPED_TRACE(what);
        platform::TMemoryStream stream(bytes);
        EXPECT_THROW(target.C->Filter().LoadFromWrapper(stream), platform::EReadError);
        EXPECT_EQ(target.C->Filter().LockCount(), 0);
        EXPECT_EQ(target.C->Filter().FilterExpression(), expression);
        EXPECT_TRUE(target.C->Filter().Active());
        EXPECT_EQ(target.C->Info().RecordList(), (std::vector<int>{0, 1}));
        EXPECT_EQ(notices, 0);
    }

    Owner source, target;
    QByteArray saved, block;
    QString expression;
    int notices = 0;
};

TEST_F(BadCriteriaBlock, ATruncatedBlockKeepsTheConditions)
{
    ASSERT_GT(block.size(), 20);
    for (qsizetype length = 0; length < block.size(); ++length)
        ExpectRefused(WithCriteriaBlock(saved, block.left(length)), "cut to " + std::to_string(length) + " bytes");
}

TEST_F(BadCriteriaBlock, ACorruptBlockKeepsTheConditions)
{
    struct Corruption {
        const char* what;
        qsizetype offset;
        char byte;
    };
    // After the version header (4 bytes): the root's Boolean kind, its child count, the first
    // child's type and then the first condition's text signature.
    for (const Corruption& c : {Corruption{"version", 0, '\x7f'}, Corruption{"Boolean kind", 4, '\x09'},
                                Corruption{"child count", 8, '\x40'}, Corruption{"child type", 9, '\x05'},
                                Corruption{"text signature", 10, '\x33'}}) {
        QByteArray bad = block;
        bad[c.offset] = c.byte;
        ExpectRefused(WithCriteriaBlock(saved, bad), c.what);
    }
}

TEST_F(BadCriteriaBlock, TheWholeBlockReplacesTheConditions)
{
    platform::TMemoryStream stream(WithCriteriaBlock(saved, block));
    target.C->Filter().LoadFromWrapper(stream);
    EXPECT_EQ(target.C->Filter().FilterExpression(), source.C->Filter().FilterExpression());
    EXPECT_EQ(target.C->Info().RecordList(), (std::vector<int>{0, 2, 3}));
    EXPECT_GT(notices, 0);
}

}  // namespace
}  // namespace cxtest
