// The filter criteria reader on any bytes a stored filter may hold: it loads conditions or
// raises the stream error with its lock released, refuses counts the data cannot back and
// nesting deeper than any real filter. A loaded filter writes, reads and writes again to the
// same bytes, and its texts and evaluation raise nothing but variant errors.
#include "controls/data/cxFilter.h"

#include "../tests/controls/data/FilterTestSupport.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<cxtest::TestCriteria> MakeCriteria()
{
    auto criteria = std::make_unique<cxtest::TestCriteria>(3);
    criteria->AddField("Name", "Customer", 1, "CustName");
    criteria->AddField("Price", "Unit price", 2, "UnitPrice");
    criteria->AddField("Born", "Birthday", 0, "");
    criteria->AddRow({platform::Variant("O'Neil"), platform::Variant(12.5), platform::Variant::Null()});
    return criteria;
}

QByteArray Saved(cx::TcxFilterCriteria& criteria)
{
    platform::TMemoryStream out;
    criteria.SaveItems(out);
    return out.Data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto criteria = MakeCriteria();
    platform::TMemoryStream in(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        criteria->LoadItems(in);
    } catch (const platform::EReadError&) {
        if (criteria->LockCount() != 0) std::abort();
    }
    try {
        (void)criteria->FilterCaption();
        (void)criteria->FilterExpression();
        (void)criteria->MatchesRecord(0);
    } catch (const platform::EVariantError&) {
        // texts of array operands and comparisons that cannot be made raise variant errors
    }
    const QByteArray once = Saved(*criteria);
    auto again = MakeCriteria();
    platform::TMemoryStream copy(once);
    again->LoadItems(copy);
    if (Saved(*again) != once) std::abort();
    return 0;
}
