// A copy of a windowed control keeps its native border unless the control itself declines it.
#include "controls/core/cxPaintCopy.h"

#include "platform/Controls.h"

#include <gtest/gtest.h>

using namespace cx;

namespace {

// Deriving from both the control and the border query lets CopyPaintsNativeBorder find the query
// on it. The constructor's flag is the query's only answer.
class FramedByCompanion : public platform::TCustomControl, public IcxPaintCopyBorderQuery {
public:
    explicit FramedByCompanion(bool paintsBorder) : m_paintsBorder(paintsBorder) {}
    bool PaintsNativeBorderInCopy() const override { return m_paintsBorder; }

private:
    bool m_paintsBorder;
};

TEST(PaintCopyBorder, OnlyAControlThatDeclinesLosesItsBorder)
{
    platform::TCustomControl plain;
    FramedByCompanion declines(false);
    FramedByCompanion keeps(true);
    struct Case {
        const char* name;
        const QObject* control;
        bool expected;
    };
    const Case cases[] = {
        {"without the query", &plain, true},
        {"declining", &declines, false},
        {"keeping", &keeps, true},
        {"no control", nullptr, true},
    };
    // Each case prints its name on failure. A control without the query and a null control both
    // keep the border; only the declining control loses it.
    for (const Case& c : cases) EXPECT_EQ(CopyPaintsNativeBorder(c.control), c.expected) << c.name;
}

}  // namespace
