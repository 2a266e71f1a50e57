// The shell's lists of item identifiers as they arrive in dropped or pasted data: any bytes either
// decode into well-formed lists or are refused whole, and never size anything by a count the data
// cannot back. Lists that decode encode back to the same bytes, and every item of every list is a
// payload an identifier may carry.
#include "controls/shell/cxShellCommon_IdList.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // A single list on its own, as an identifier read from elsewhere.
    const cx::TItemIDList single = cx::TItemIDList::FromBytes(bytes);
    if (!single.IsNil() && single.Bytes() != bytes) std::abort();

    const std::optional<std::vector<cx::TItemIDList>> lists = cx::DecodeIdLists(bytes);
    if (!lists) return 0;  // the answer to bad data
    if (cx::EncodeIdLists(*lists) != bytes) std::abort();
    for (const cx::TItemIDList& list : *lists) {
        if (list.IsNil()) std::abort();
        for (const cx::TcxShellItemData& item : cx::PidlItems(list))
            if (cx::TItemIDList::FromItem(item).IsNil()) std::abort();
    }
    return 0;
}
