// The variant stream reader on any bytes a stored filter or data file may hold: it reads values
// or raises the stream error, and never sizes anything by a count the data cannot back. Values it
// accepts write back to bytes that read and write again to the same bytes.
#include "controls/data/cxVariants.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

QByteArray WriteAll(const std::vector<platform::Variant>& values)
{
    platform::TMemoryStream out;
    for (const platform::Variant& v : values) cx::WriteStreamVariant(out, v);
    return out.Data();
}

std::vector<platform::Variant> ReadAll(const QByteArray& bytes)
{
    platform::TMemoryStream in(bytes);
    std::vector<platform::Variant> values;
    while (in.Remaining() > 0) values.push_back(cx::ReadStreamVariant(in));
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<platform::Variant> values;
    try {
        values = ReadAll(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const platform::EReadError&) {
        return 0;  // the answer to bad data
    }
    const QByteArray once = WriteAll(values);
    const QByteArray twice = WriteAll(ReadAll(once));
    if (once != twice) std::abort();
    return 0;
}
