// The shell's common ground: size and date texts of the detail columns, the drag-and-drop
// settings with their stored form, and the drop source.
#include "ShellTestSupport.h"

#include "platform/ComponentStreams.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

namespace {

using namespace cx;

// Sizes are rounded up to whole kilobytes (1025 bytes gives 2 KB), grouped by threes with spaces,
// and right-aligned in 14 characters; a longer text such as "1 000 000 000 KB" is kept whole
// rather than cut.
TEST(ShellCommonTest, SizeTexts)
{
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "          0 KB"},         {1, "          1 KB"},           {1024, "          1 KB"},
        {1025, "          2 KB"},      {1500, "          2 KB"},        {1024 * 1000, "      1 000 KB"},
        {1234567LL * 1024, "  1 234 567 KB"}, {999999999LL * 1024, "999 999 999 KB"}, {1000000000LL * 1024, "1 000 000 000 KB"},
    };
    for (const auto& c : cases) {
        // Names the byte count of the failing row in the test output.
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ShellSizeText(c.bytes), c.text);
    }
}

TEST(ShellCommonTest, FileTimesThatCannotBeConvertedHaveNoValue)
{
    // A null date-time has no value, nor does a year below the range a date holds.
    EXPECT_FALSE(FileTimeToLocalDateTime(QDateTime()));
    EXPECT_FALSE(FileTimeToLocalDateTime(QDateTime(QDate(50, 1, 1), QTime(0, 0), Qt::UTC)));
    // The result counts days from 1899-12-30 with the time of day as a fraction, so noon of that
    // day is 0.5.
    const std::optional<platform::TDateTime> time = FileTimeToLocalDateTime(QDateTime(QDate(1899, 12, 30), QTime(12, 0), Qt::UTC));
    ASSERT_TRUE(time);
    EXPECT_DOUBLE_EQ(*time, 0.5);  // the tests run in UTC
    EXPECT_TRUE(FileTimeToLocalDateTime(QDateTime(QDate(1899, 12, 29), QTime(0, 0), Qt::UTC)));  // -1.0 is a date
    // The first and the last years a date holds.
    EXPECT_TRUE(FileTimeToLocalDateTime(QDateTime(QDate(100, 1, 1), QTime(12, 0), Qt::UTC)));
    EXPECT_TRUE(FileTimeToLocalDateTime(QDateTime(QDate(9999, 12, 31), QTime(12, 0), Qt::UTC)));
    EXPECT_FALSE(FileTimeToLocalDateTime(QDateTime(QDate(10000, 1, 1), QTime(12, 0), Qt::UTC)));
}

TEST(ShellCommonTest, EffectMasksAndTheDropSource)
{
    TcxDragDropSettings settings;
    int changes = 0;
    settings.OnSettingsChange = [&](platform::TObject*) { ++changes; };
    // Untouched settings offer move as the default effect and allow copy, move and link.
    EXPECT_EQ(settings.DefaultEffectMask(), DROPEFFECT_MOVE);
    EXPECT_EQ(settings.AllowedEffectMask(), DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    settings.SetDefaultDropEffect(deLink);
    // DropEffect is a bit set indexed by the effect enum, so this allows copy alone.
    settings.SetDropEffect(1u << deCopy);
    EXPECT_EQ(settings.DefaultEffectMask(), DROPEFFECT_LINK);
    EXPECT_EQ(settings.AllowedEffectMask(), DROPEFFECT_COPY);
    settings.SetAllowDragObjects(true);
    settings.SetAllowDragObjects(false);
    // Five setter calls give one notice in all: the effect setters give none, and the two
    // AllowDragObjects calls count once.
    EXPECT_EQ(changes, 1);

    // Escape cancels whatever the keys are. A held left or right button keeps the drag going, and
    // no button held (Shift alone) drops.
    const struct {
        bool escape;
        unsigned keys;
        TcxDragContinue answer;
    } cases[] = {
        {true, platform::MK_LBUTTON, TcxDragContinue::Cancel},
        {false, platform::MK_LBUTTON, TcxDragContinue::Continue},
        {false, platform::MK_RBUTTON, TcxDragContinue::Continue},
        {false, platform::MK_SHIFT, TcxDragContinue::Drop},
    };
    for (const auto& c : cases) EXPECT_EQ(TcxDropSource::QueryContinueDrag(c.escape, c.keys), c.answer);
}

// Assigning takes every setting of the source; a change of AllowDragObjects is told.
TEST(ShellCommonTest, AssigningDragDropSettingsTakesEveryOne)
{
    TcxDragDropSettings source;
    source.SetDefaultDropEffect(deCopy);
    source.SetDropEffect((1u << deCopy) | (1u << deLink));
    source.SetAllowDragObjects(false);
    source.SetScroll(true);
    TcxDragDropSettings settings;
    int changes = 0;
    settings.OnSettingsChange = [&](platform::TObject*) { ++changes; };
    // Four settings change here, but only one notice is expected.
    settings.Assign(&source);
    EXPECT_EQ(settings.DefaultDropEffect(), deCopy);
    EXPECT_EQ(settings.DropEffect(), (1u << deCopy) | (1u << deLink));
    EXPECT_FALSE(settings.AllowDragObjects());
    EXPECT_TRUE(settings.Scroll());
    EXPECT_EQ(changes, 1);
}

// Streams its settings as a persistent sub-object named "DragDrop", so their properties are
// written as "DragDrop.<name>".
class DragDropHolder : public platform::TComponent {
    PLATFORM_CLASS(DragDropHolder, platform::TComponent)
public:
    TcxDragDropSettings Settings;
    void DefineProperties(platform::TFiler& filer) override { filer.DefinePersistent("DragDrop", &Settings); }
};

TEST(ShellCommonTest, DragDropSettingsStoreWhatIsOffTheirDefaults)
{
    DragDropHolder holder;
    holder.Settings.SetDefaultDropEffect(deCopy);
    holder.Settings.SetDropEffect((1u << deCopy) | (1u << deLink));
    holder.Settings.SetAllowDragObjects(false);
    holder.Settings.SetScroll(true);
    platform::TMemoryStream stream;
    platform::TWriter(stream).WriteComponent(holder);
    EXPECT_TRUE(stream.Data().contains("DragDrop.DropEffect"));
    // Scroll was set yet is not written, so it does not survive a stream round trip.
    EXPECT_FALSE(stream.Data().contains("Scroll"));

    DragDropHolder copy;
    stream.SetPosition(0);
    platform::TReader(stream).ReadComponent(copy);
    EXPECT_EQ(copy.Settings.DefaultDropEffect(), deCopy);
    EXPECT_EQ(copy.Settings.DropEffect(), (1u << deCopy) | (1u << deLink));
    EXPECT_FALSE(copy.Settings.AllowDragObjects());
    // Read back from the stream, Scroll keeps its initial false value.
    EXPECT_FALSE(copy.Settings.Scroll());

    DragDropHolder defaults;
    platform::TMemoryStream empty;
    platform::TWriter(empty).WriteComponent(defaults);
    // A holder left at every default writes no DragDrop property at all.
    EXPECT_FALSE(empty.Data().contains("DragDrop."));
}

}  // namespace
