// A filter criteria loaded from a component stream of its wrapper, on any bytes: it loads, or it
// raises the read error and is left exactly as it was (its stream written before and after is
// the same), whatever part of the stream was good.
#include "controls/data/cxFilter.h"

#include "../tests/controls/data/FilterTestSupport.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cxtest::TestCriteria criteria;
    const auto saved = [&criteria] {
        platform::TMemoryStream out;
        criteria.SaveToWrapper(out);
        return out.Data();
    };
    criteria.AddField("Name", "Customer", 1, "CustName");
    criteria.SetMaxValueListCount(7);
    criteria.SetPercentWildcard(u'*');
    const QByteArray before = saved();
    platform::TMemoryStream in(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        criteria.LoadFromWrapper(in);
    } catch (const platform::EReadError&) {
        if (criteria.LockCount() != 0 || saved() != before) std::abort();
    }
    return 0;
}
